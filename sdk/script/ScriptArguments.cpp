/*
 * Turns the argument text of a script call into a list of literal values without running any of
 * it. ParseScriptArguments answers empty text at once and hands the rest to an ArgumentReader,
 * which moves one position forward through the text. Read alternates between a value and a comma,
 * and the first character of a value picks the string, number or word reader. A reader that fails
 * makes the whole parse fail, so a caller gets either the full list or nullopt, never the values
 * read so far.
 */
#include "sdk/script/ScriptArguments.h"

#include "platform/StringNumber.h"

#include <string_view>

namespace {

bool IsBlank(char16_t ch) {
  return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

bool IsDigit(char16_t ch) {
  return ch >= u'0' && ch <= u'9';
}

bool IsHexDigit(char16_t ch) {
  return IsDigit(ch) || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

bool IsNameChar(char16_t ch) {
  return IsDigit(ch) || ch == u'_' || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

class ArgumentReader {
public:
  ArgumentReader(std::u16string_view text, bool javaScript)
      : m_text(text), m_javaScript(javaScript) {}

  std::optional<std::vector<ScriptValue>> Read() {
    std::vector<ScriptValue> values;
    SkipBlanks();
    // Blank text is a success with an empty list, which differs from nullopt.
    if (AtEnd())
      return values;
    for (;;) {
      ScriptValue value;
      if (!ReadValue(value))
        return std::nullopt;
      values.push_back(std::move(value));
      SkipBlanks();
      if (AtEnd())
        return values;
      if (m_text[m_pos] != u',')
        return std::nullopt;
      ++m_pos;
      SkipBlanks();
    }
  }

private:
  bool AtEnd() const { return m_pos >= m_text.size(); }

  void SkipBlanks() {
    while (!AtEnd() && IsBlank(m_text[m_pos]))
      ++m_pos;
  }

  bool ReadValue(ScriptValue &value) {
    const char16_t ch = m_text[m_pos];
    if (ch == u'"' || ch == u'\'')
      return ReadString(value);
    if (IsDigit(ch) || ch == u'-' || ch == u'+' || ch == u'.')
      return ReadNumber(value);
    return ReadWord(value);
  }

  // Fills value only when the closing quote is reached. An escape is consumed as a pair, so an
  // escaped quote is never compared with quote: 'it\'s' gives it's. A raw line break or an
  // unlisted escape fails.
  bool ReadString(ScriptValue &value) {
    const char16_t quote = m_text[m_pos++];
    CString text;
    while (!AtEnd()) {
      char16_t ch = m_text[m_pos++];
      if (ch == quote) {
        value.kind = ScriptValue::Kind::String;
        value.text = text;
        return true;
      }
      if (ch == u'\r' || ch == u'\n')
        return false;
      if (ch == u'\\') {
        if (AtEnd())
          return false;
        switch (m_text[m_pos++]) {
        case u'\\':
          ch = u'\\';
          break;
        case u'\'':
          ch = u'\'';
          break;
        case u'"':
          ch = u'"';
          break;
        case u'n':
          ch = u'\n';
          break;
        case u'r':
          ch = u'\r';
          break;
        case u't':
          ch = u'\t';
          break;
        default:
          return false;
        }
      }
      text += ch;
    }
    return false;
  }

  // A whole number token, checked character by character before it is converted.
  bool ReadNumber(ScriptValue &value) {
    const size_t start = m_pos;
    if (m_text[m_pos] == u'-' || m_text[m_pos] == u'+')
      ++m_pos;
    // Tells whether any digit was seen, so "-", "." and "0x" fail, while ".5" and "5." pass.
    bool digits = false;
    if (m_pos + 1 < m_text.size() && m_text[m_pos] == u'0' &&
        (m_text[m_pos + 1] == u'x' || m_text[m_pos + 1] == u'X')) {
      m_pos += 2;
      while (!AtEnd() && IsHexDigit(m_text[m_pos])) {
        ++m_pos;
        digits = true;
      }
    } else {
      while (!AtEnd() && IsDigit(m_text[m_pos])) {
        ++m_pos;
        digits = true;
      }
      if (!AtEnd() && m_text[m_pos] == u'.') {
        ++m_pos;
        while (!AtEnd() && IsDigit(m_text[m_pos])) {
          ++m_pos;
          digits = true;
        }
      }
      if (digits && !AtEnd() && (m_text[m_pos] == u'e' || m_text[m_pos] == u'E')) {
        ++m_pos;
        if (!AtEnd() && (m_text[m_pos] == u'-' || m_text[m_pos] == u'+'))
          ++m_pos;
        // Once an e is taken, digits must follow: 1e-3 passes and 1e- fails.
        bool exponent = false;
        while (!AtEnd() && IsDigit(m_text[m_pos])) {
          ++m_pos;
          exponent = true;
        }
        if (!exponent)
          return false;
      }
    }
    // A number may not run into a name: 12abc fails here, and so does 0x1p4, since the hexadecimal
    // loop stops at p.
    if (!digits || (!AtEnd() && IsNameChar(m_text[m_pos])))
      return false;
    const CString token(m_text.substr(start, m_pos - start));
    value.kind = ScriptValue::Kind::Number;
    // A decimal token holds no x, so finding one marks the token as hexadecimal. Such a value goes
    // through a 64-bit integer to double, and above 2^53 it may be rounded.
    const bool hex = token.Find(u'x') >= 0 || token.Find(u'X') >= 0;
    value.number =
        hex ? static_cast<double>(qm::ReadInt64(token, nullptr, 0)) : qm::ReadDouble(token);
    return true;
  }

  // Compares the whole run of name characters, so "trueish" is not true. A character such as "("
  // gives an empty word, which matches nothing and fails.
  bool ReadWord(ScriptValue &value) {
    const size_t start = m_pos;
    while (!AtEnd() && IsNameChar(m_text[m_pos]))
      ++m_pos;
    const std::u16string_view word = m_text.substr(start, m_pos - start);
    if (word == u"true" || word == u"false") {
      value.kind = ScriptValue::Kind::Boolean;
      value.boolean = word == u"true";
      return true;
    }
    if (m_javaScript ? (word == u"null" || word == u"undefined") : word == u"nil") {
      value.kind = ScriptValue::Kind::Nil;
      return true;
    }
    return false;
  }

  // Only a view: the text passed to the reader must outlive it.
  std::u16string_view m_text;
  bool m_javaScript;
  size_t m_pos = 0;
};

} // namespace

std::optional<std::vector<ScriptValue>> ParseScriptArguments(const CString &text, bool javaScript) {
  // Most calls pass no arguments at all.
  if (text.IsEmpty())
    return std::vector<ScriptValue>();
  return ArgumentReader(text.View(), javaScript).Read();
}
