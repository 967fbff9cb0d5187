/*
 * Reads the newer rows of a history table through one SELECT assembled from checked parts. The
 * table name is matched against the file's own schema and the tail is parsed into a small
 * structure, from which fixed SQL text is written; the time and the row limit are bound as values.
 * Refusals surface as the same exception type as SQLite's own errors.
 */
#include "sdk/db/DBReader.h"

#include "platform/File.h"
#include "platform/Utf.h"
#include "sdk/core/JsonBuilder.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace {

const char16_t *const kCreateStatements[] = {
    u"CREATE TABLE USER_INFO (USERID char not null, NAME char, PASSWORD char);",
    u"CREATE TABLE SLAVE_DEVICE_LIST (DEVICE_NAME char not null, DEVICE_KEY char, OWNER char, "
    u"DESCRIPTION char);",
    u"CREATE TABLE DATA_TABLE (SYSID char not null, PAGENAME char, MODE char(16), TYPE char(16) "
    u"not null, TAGID char(255) not null, VARIABLE char(255) not null, VALUE char, HISTORY char, "
    u"DESCRIPTION char(255));",
    u"CREATE TABLE LOG_HISTORY (TIME DATETIME not null, MESSAGE char);",
};

[[noreturn]] void Refuse(const std::string &why) {
  throw qm::SqliteException(SQLITE_ERROR, why);
}

// What a tail asks for: the order and the row limit.
struct Tail {
  bool ordered = false;
  bool descending = false;
  // Kept optional so that LIMIT 0, which returns no rows, differs from having no limit.
  std::optional<std::int64_t> limit;
};

bool IsWord(const CString &token, const char16_t *word) {
  return token.CompareNoCase(word) == 0;
}

// Each clause moves i past the tokens it accepts, and a remainder is refused. "ORDER BY TIME DESC
// LIMIT 2" moves i to 3, 4 and then 6, the token count; "LIMIT 1 OFFSET 1" stops at 2 of 4.
Tail ParseTail(const CString &text) {
  std::vector<CString> tokens;
  int pos = 0;
  // Tokenize sets pos to -1 when no token is left, so pos ends the loop, not the token's text.
  for (CString token = text.Tokenize(u" \t\r\n", pos); pos >= 0;
       token = text.Tokenize(u" \t\r\n", pos))
    tokens.push_back(token);
  Tail tail;
  std::size_t i = 0;
  if (i < tokens.size() && IsWord(tokens[i], u"ORDER")) {
    if (i + 2 >= tokens.size() || !IsWord(tokens[i + 1], u"BY") || !IsWord(tokens[i + 2], u"TIME"))
      Refuse("history query: the order must be ORDER BY TIME");
    tail.ordered = true;
    i += 3;
    if (i < tokens.size() && IsWord(tokens[i], u"DESC")) {
      tail.descending = true;
      ++i;
    }
  }
  if (i < tokens.size() && IsWord(tokens[i], u"LIMIT")) {
    if (i + 1 >= tokens.size())
      Refuse("history query: LIMIT needs a row count");
    const std::string count = qm::Utf16ToUtf8(std::u16string_view(tokens[i + 1]));
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), n);
    // The number must fill the whole token: "1;" stops early, "-1" parses but is negative, and an
    // overflow sets error.
    if (error != std::errc() || end != count.data() + count.size() || n < 0)
      Refuse("history query: LIMIT needs a row count");
    tail.limit = n;
    i += 2;
  }
  if (i != tokens.size())
    Refuse("history query: the tail may only order by TIME and limit the rows");
  return tail;
}

bool IsTimeTable(const CString &name) {
  return qm::SameIdentifier(name, u"LOG_HISTORY") || qm::SameIdentifier(name.Left(8), u"HISTORY_");
}

} // namespace

CDBReader::CDBReader(const CString &path) : m_strPath(path) {
  m_bOpen = Open(path);
}

CDBReader::~CDBReader() {
  m_db.Close();
}

bool CDBReader::Open(const CString &path) {
  try {
    // Asked before opening, because opening creates a missing file and the answer would then be
    // true every time.
    const bool existed = qm::FileExists(path);
    m_db.Open(path);
    if (!existed) {
      for (const char16_t *statement : kCreateStatements)
        m_db.Exec(statement);
    }
    return true;
  } catch (const qm::SqliteException &) {
    m_db.Close();
    return false;
  }
}

void CDBReader::SelectSince(const CString &table, const CString &time, const CString &tail,
                            std::vector<CString> &list) {
  if (!m_db.IsOpen())
    throw qm::SqliteException(1000, "Null Virtual Machine pointer");
  CString name = table;
  name.Trim();
  if (!IsTimeTable(name))
    Refuse("history query: not a history table");
  qm::SqliteStatement find = m_db.Prepare(
      u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE;");
  find.Bind(1, name);
  if (!find.Step())
    Refuse("history query: no such table");
  // From here on the name as the file spells it is used, not the caller's text.
  const CString stored = find.GetText(0);
  const Tail parsed = ParseTail(tail);

  CString sql = u"SELECT * FROM " + qm::QuoteIdentifier(stored) + u" WHERE TIME > ?1";
  if (parsed.ordered)
    sql += parsed.descending ? u" ORDER BY TIME DESC" : u" ORDER BY TIME";
  if (parsed.limit)
    sql += u" LIMIT ?2";
  qm::SqliteStatement select = m_db.Prepare(sql + u";");
  select.Bind(1, time);
  if (parsed.limit)
    select.Bind(2, *parsed.limit);
  int valueColumn = -1;
  // Stops one column short so that column + 1 exists. In a table of TIME, VALUE_0, VALUE_1 it
  // picks column 1.
  for (int column = 0; column + 1 < select.ColumnCount(); ++column) {
    if (qm::SameIdentifier(select.ColumnName(column), u"TIME")) {
      valueColumn = column + 1;
      break;
    }
  }
  while (select.Step()) {
    const CString value = valueColumn >= 0 ? select.GetText(valueColumn) : CString();
    CString line = u"\"" + CJsonBuilder::Escape(value) + u"\",";
    line.Trim();
    list.push_back(line);
  }
}
