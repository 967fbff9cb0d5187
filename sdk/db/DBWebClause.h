#pragma once
// The clause a browser sends with a table query ("option") or a row deletion ("targetVal"),
// read by a small grammar and written again from the table's own column names, with every
// literal a bound parameter. No other text of a request reaches SQLite.
//
//   clause    := [ (WHERE | AND) condition { (AND | OR) condition } ]
//                [ ORDER BY key { , key } ] [ LIMIT integer [ OFFSET integer ] ]
//   condition := column (= | <> | != | < | <= | > | >= | LIKE) literal
//              | column BETWEEN literal AND literal
//   key       := column [ ASC | DESC ]
//   literal   := 'text' (a quote doubled inside) | number
//
// Keywords and column names ignore ASCII letter case; a column is a bare name or a name in
// double quotes. A deletion takes the conditions only.
#include "platform/Sqlite.h"
#include "platform/String.h"

#include <cstdint>
#include <variant>
#include <vector>

class CDBWebClause {
public:
  enum class Form { Query, Deletion };

  // Reads text against the table's columns; false (and an empty clause) when the text is
  // outside the grammar of the form or names another column.
  bool Parse(const CString &text, const std::vector<CString> &columns, Form form);

  // The conditions as SQL in parentheses, empty without conditions.
  const CString &Conditions() const { return m_conditions; }
  // " ORDER BY ..." and " LIMIT ? OFFSET ?" as present, else empty.
  const CString &Tail() const { return m_tail; }
  // Binds the literals of Conditions and then those of Tail from parameter first on; returns
  // the next free parameter number.
  int Bind(qm::SqliteStatement &statement, int first) const;

private:
  using Literal = std::variant<std::int64_t, double, CString>;

  CString m_conditions;
  CString m_tail;
  std::vector<Literal> m_values;
};
