/*
 * Turns a filter text into SQL conditions and a tail in which column names come from a given list
 * and values are left as question marks. Tokenize splits the text, Parser walks the tokens once
 * from left to right, and Parse keeps the result only if both succeed. Literals are collected in
 * the order of their question marks, conditions first and tail second, so a statement must place
 * the two texts in that order for Bind to match them.
 */
#include "sdk/db/DBWebClause.h"

#include <charconv>
#include <optional>
#include <string>

namespace {

// Word is bare text and may be a keyword or a column; Column is text in double quotes and can only
// be a column, so a column named like a keyword can still be reached.
enum class TokenKind { Word, Column, Text, Number, Operator, Comma };

struct Token {
  TokenKind kind;
  CString text; // the word, the column name, the text literal's value or the operator
  // Kept as narrow characters because std::from_chars reads char.
  std::string number;
};

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Reads [+-]digits[.digits][(e|E)[+-]digits] at pos into number; false when no digit follows.
bool ReadNumber(const CString &text, int &pos, std::string &number) {
  // Works on a copy, so pos moves only on success. The loops have no length test; they rely on the
  // index just past the last character reading as zero.
  int at = pos;
  if (text[at] == u'+' || text[at] == u'-')
    number += static_cast<char>(text[at++]);
  if (!IsDigit(text[at]))
    return false;
  while (IsDigit(text[at]))
    number += static_cast<char>(text[at++]);
  // The point is taken only with a digit after it. In "1." the number ends at 1, and Tokenize then
  // refuses the point.
  if (text[at] == u'.' && IsDigit(text[at + 1])) {
    number += static_cast<char>(text[at++]);
    while (IsDigit(text[at]))
      number += static_cast<char>(text[at++]);
  }
  if (text[at] == u'e' || text[at] == u'E') {
    // Looks ahead before taking the e: "2e5" is one number, while "2e" gives the number 2 and the
    // word e.
    int exponent = at + 1;
    if (text[exponent] == u'+' || text[exponent] == u'-')
      ++exponent;
    if (IsDigit(text[exponent])) {
      number += static_cast<char>(text[at]);
      for (at = at + 1; at < exponent; ++at)
        number += static_cast<char>(text[at]);
      while (IsDigit(text[at]))
        number += static_cast<char>(text[at++]);
    }
  }
  pos = at;
  return true;
}

// Text between quote characters at pos, the quote doubled inside; false when it does not end.
bool ReadQuoted(const CString &text, int &pos, char16_t quote, CString &out) {
  for (int at = pos + 1; at < text.GetLength(); ++at) {
    if (text[at] != quote) {
      // For 'it''s' the doubled quote adds one quote and skips its partner, giving it's; a single
      // quote ends the text.
      out += text[at];
    } else if (text[at + 1] == quote) {
      out += quote;
      ++at;
    } else {
      pos = at + 1;
      return true;
    }
  }
  return false;
}

// The tokens of the text; nullopt at the first character the grammar has no place for.
std::optional<std::vector<Token>> Tokenize(const CString &text) {
  std::vector<Token> tokens;
  int pos = 0;
  const int length = text.GetLength();
  while (pos < length) {
    const char16_t c = text[pos];
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      ++pos;
    } else if (IsAsciiLetter(c) || c == u'_') {
      const int start = pos;
      while (IsAsciiLetter(text[pos]) || IsDigit(text[pos]) || text[pos] == u'_')
        ++pos;
      tokens.push_back({TokenKind::Word, text.Mid(start, pos - start), {}});
    } else if (c == u'"' || c == u'\'') {
      Token token{c == u'"' ? TokenKind::Column : TokenKind::Text, CString(), {}};
      if (!ReadQuoted(text, pos, c, token.text))
        return std::nullopt;
      tokens.push_back(std::move(token));
    } else if (IsDigit(c) || c == u'+' || c == u'-') {
      // A sign is read only as the start of a number, as there is no arithmetic: "a -1" is a word
      // and the number -1, and a lone minus is refused.
      Token token{TokenKind::Number, CString(), {}};
      if (!ReadNumber(text, pos, token.number))
        return std::nullopt;
      tokens.push_back(std::move(token));
    } else if (c == u',') {
      tokens.push_back({TokenKind::Comma, CString(u","), {}});
      ++pos;
    } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
      // Two-character operators are tried first, or "<=" would split into "<" and "=". At the end
      // of the text Mid returns one character, which matches none of them.
      const CString two = text.Mid(pos, 2);
      if (two == u"<=" || two == u">=" || two == u"<>" || two == u"!=") {
        tokens.push_back({TokenKind::Operator, two, {}});
        pos += 2;
      } else if (c == u'!') {
        return std::nullopt;
      } else {
        tokens.push_back({TokenKind::Operator, CString(c), {}});
        ++pos;
      }
    } else {
      // Brackets, semicolons and points outside numbers end up here, so no later step has to deal
      // with them.
      return std::nullopt;
    }
  }
  return tokens;
}

// Holds references to the tokens and the columns, so both must outlive it. Methods may have
// appended SQL or values before they return false; Parse clears these.
class Parser {
public:
  Parser(const std::vector<Token> &tokens, const std::vector<CString> &columns)
      : m_tokens(tokens), m_columns(columns) {}

  bool Clause(CDBWebClause::Form form, CString &conditions, CString &tail,
              std::vector<std::variant<std::int64_t, double, CString>> &values) {
    m_values = &values;
    // The leading WHERE or AND is dropped, so the conditions come out the same with either. An
    // empty text is accepted and yields no conditions.
    if (Keyword(u"WHERE") || Keyword(u"AND")) {
      if (!Conditions(conditions))
        return false;
    }
    // In other forms ORDER and LIMIT stay unread, and the final test then refuses the text.
    if (form == CDBWebClause::Form::Query) {
      if (Keyword(u"ORDER")) {
        if (!Keyword(u"BY") || !OrderKeys(tail))
          return false;
      }
      if (Keyword(u"LIMIT")) {
        if (!Count(tail, u" LIMIT ?"))
          return false;
        if (Keyword(u"OFFSET") && !Count(tail, u" OFFSET ?"))
          return false;
      }
    }
    return m_next == m_tokens.size();
  }

private:
  const Token *Peek() const { return m_next < m_tokens.size() ? &m_tokens[m_next] : nullptr; }

  // Moves on only when the word matches, so callers can try one keyword after another.
  bool Keyword(const char16_t *word) {
    const Token *token = Peek();
    if (token == nullptr || token->kind != TokenKind::Word ||
        !qm::SameIdentifier(token->text, word))
      return false;
    ++m_next;
    return true;
  }

  // The quoted stored name of the column the next token names.
  bool Column(CString &sql) {
    const Token *token = Peek();
    if (token == nullptr || (token->kind != TokenKind::Word && token->kind != TokenKind::Column))
      return false;
    for (const CString &column : m_columns) {
      if (!column.IsEmpty() && qm::SameIdentifier(column, token->text)) {
        // Writes the name from the list, not the spelling in the text. Empty list entries are
        // passed over, so "" never names a column.
        sql += qm::QuoteIdentifier(column);
        ++m_next;
        return true;
      }
    }
    return false;
  }

  bool Literal() {
    const Token *token = Peek();
    if (token == nullptr)
      return false;
    if (token->kind == TokenKind::Text) {
      m_values->emplace_back(token->text);
    } else if (token->kind == TokenKind::Number) {
      const char *first = token->number.data();
      const char *last = first + token->number.size();
      // from_chars accepts a leading minus but not a plus.
      if (*first == '+')
        ++first;
      std::int64_t integer = 0;
      double real = 0;
      // An integer is tried first and must use up the whole token: 7 stays an integer, while 7.5
      // stops at the point and becomes a double. Digits too many for 64 bits also become a double;
      // 1e999 fits neither and is refused.
      if (auto [end, ec] = std::from_chars(first, last, integer); ec == std::errc() && end == last)
        m_values->emplace_back(integer);
      else if (auto [end2, ec2] = std::from_chars(first, last, real);
               ec2 == std::errc() && end2 == last)
        m_values->emplace_back(real);
      else
        return false;
    } else {
      return false;
    }
    ++m_next;
    return true;
  }

  bool Condition(CString &sql) {
    if (!Column(sql))
      return false;
    if (Keyword(u"BETWEEN")) {
      sql += u" BETWEEN ? AND ?";
      // The AND between the bounds is consumed here, so Conditions sees only an AND that joins two
      // conditions. Evaluation from left to right stores the lower bound before the upper.
      return Literal() && Keyword(u"AND") && Literal();
    }
    if (Keyword(u"LIKE")) {
      sql += u" LIKE ?";
      return Literal();
    }
    const Token *token = Peek();
    if (token == nullptr || token->kind != TokenKind::Operator)
      return false;
    sql += u' ' + token->text + u" ?";
    ++m_next;
    return Literal();
  }

  bool Conditions(CString &sql) {
    // The brackets keep an OR together when a caller joins the result to a condition of its own: a
    // = 1 OR b = 2 becomes (a = ? OR b = ?), with the names quoted.
    sql = u"(";
    if (!Condition(sql))
      return false;
    for (;;) {
      if (Keyword(u"AND"))
        sql += u" AND ";
      else if (Keyword(u"OR"))
        sql += u" OR ";
      else
        break;
      if (!Condition(sql))
        return false;
    }
    sql += u')';
    return true;
  }

  bool OrderKeys(CString &sql) {
    sql += u" ORDER BY ";
    for (;;) {
      if (!Column(sql))
        return false;
      if (Keyword(u"ASC"))
        sql += u" ASC";
      else if (Keyword(u"DESC"))
        sql += u" DESC";
      const Token *token = Peek();
      // Without a comma the list is finished; after one, the loop demands another column, so a
      // trailing comma is refused.
      if (token == nullptr || token->kind != TokenKind::Comma)
        return true;
      sql += u", ";
      ++m_next;
    }
  }

  // A non-negative integer bound where the text says.
  bool Count(CString &sql, const char16_t *text) {
    const Token *token = Peek();
    if (token == nullptr || token->kind != TokenKind::Number || token->number[0] == '-' ||
        token->number[0] == '+')
      return false;
    const char *first = token->number.data();
    const char *last = first + token->number.size();
    std::int64_t count = 0;
    // Only plain digits pass: 1.5 and 1e2 are number tokens too, but the integer parse stops
    // before their end.
    if (auto [end, ec] = std::from_chars(first, last, count); ec != std::errc() || end != last)
      return false;
    m_values->emplace_back(count);
    sql += text;
    ++m_next;
    return true;
  }

  const std::vector<Token> &m_tokens;
  const std::vector<CString> &m_columns;
  std::vector<std::variant<std::int64_t, double, CString>> *m_values = nullptr;
  std::size_t m_next = 0;
};

} // namespace

bool CDBWebClause::Parse(const CString &text, const std::vector<CString> &columns, Form form) {
  m_conditions.Empty();
  m_tail.Empty();
  m_values.clear();
  const std::optional<std::vector<Token>> tokens = Tokenize(text);
  if (tokens && Parser(*tokens, columns).Clause(form, m_conditions, m_tail, m_values))
    return true;
  // A failed parse may have left half a condition and some values, so everything is emptied again
  // and the object then stands for no filter.
  m_conditions.Empty();
  m_tail.Empty();
  m_values.clear();
  return false;
}

// first is the parameter index of the first literal, and the return value is the next free one:
// three values from index 2 take 2, 3 and 4, and 5 is returned. SQLite numbers a plain question
// mark one above the highest so far, so parameters placed ahead of the clause must account for the
// indexes below first.
int CDBWebClause::Bind(qm::SqliteStatement &statement, int first) const {
  for (const Literal &value : m_values) {
    std::visit([&](const auto &v) { statement.Bind(first, v); }, value);
    ++first;
  }
  return first;
}
