/*
 * Scans JavaScript source character by character and answers with copies or with positions in the
 * given text. Most scans hand a quote to SkipJsString, so that delimiters and brackets inside
 * strings do not count; RemoveJsLineComments tracks the open quote itself because it copies as it
 * goes. Where nesting matters, a bracket depth is kept, and JsValueEnd adds the line break rule of
 * LineBreakEndsValue.
 */
#include "sdk/script/JsText.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsJsBlank(char16_t ch) {
  return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

// True when a line break after a value ends its statement, as JavaScript inserts a semicolon
// there: the value so far is complete (it ends in no operator), and the next line does not go
// on with it (it starts with no operator, call, member or index; "++" and "--" start a new
// statement).
bool LineBreakEndsValue(const CString &text, int valueStart, int lineBreak) {
  // Closing brackets are absent here because they can complete a value. "!", "~" and "{" are
  // absent from the second set because they begin a new statement.
  constexpr std::u16string_view kContinuesBefore = u"+-*/%&|^!~<>=?:,.([{";
  constexpr std::u16string_view kContinuesAfter = u"+-*/%&|^<>=?:,.([";
  int before = lineBreak - 1;
  while (before >= valueStart && IsJsBlank(text[before]))
    --before;
  // A break before any value text ends nothing: in "x =\n5" the value is still to come.
  if (before < valueStart || kContinuesBefore.find(text[before]) != std::u16string_view::npos)
    return false;
  int after = lineBreak + 1;
  while (after < text.GetLength() && IsJsBlank(text[after]))
    ++after;
  if (after >= text.GetLength())
    return true;
  const char16_t next = text[after];
  // Must precede the lookup below, which would take the "+" for a continuation: "b\n+ c" goes on,
  // "b\n++c" does not.
  if ((next == u'+' || next == u'-') && after + 1 < text.GetLength() && text[after + 1] == next)
    return true;
  return kContinuesAfter.find(next) == std::u16string_view::npos;
}

} // namespace

CString RemoveJsLineComments(const CString &text) {
  CString out;
  char16_t quote = 0;
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t ch = text[i];
    if (quote != 0) {
      out += ch;
      // The character after a backslash is copied unexamined, so an escaped quote does not close
      // the string. An unescaped line feed closes an ordinary string, but not a template text.
      if (ch == u'\\' && i + 1 < length)
        out += text[++i];
      else if (ch == quote || (ch == u'\n' && quote != u'`'))
        quote = 0;
      continue;
    }
    if (ch == u'"' || ch == u'\'' || ch == u'`') {
      quote = ch;
      out += ch;
      continue;
    }
    if (ch == u'/' && i + 1 < length && text[i + 1] == u'/') {
      // Stops on the line feed, which is written below and passed by the loop's own step; a
      // comment at the end of the text adds none.
      while (i < length && text[i] != u'\n')
        ++i;
      if (i < length)
        out += u'\n';
      continue;
    }
    out += ch;
  }
  return out;
}

CString JsQuoted(const CString &text, char16_t quote) {
  CString out;
  out += quote;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    // The backslash goes in first and the character follows through the last branch below. Line
    // breaks become escapes, as a raw one would end the literal.
    if (ch == quote || ch == u'\\')
      out += u'\\';
    if (ch == u'\n')
      out += u"\\n";
    else if (ch == u'\r')
      out += u"\\r";
    else if (ch == 0x2028 || ch == 0x2029)
      out.AppendFormat(u"\\u%04x", static_cast<unsigned>(ch));
    else
      out += ch;
  }
  out += quote;
  return out;
}

bool IsJsName(const CString &text) {
  if (text.IsEmpty() || (text[0] >= u'0' && text[0] <= u'9'))
    return false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    if (!((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
          ch == u'_' || ch == u'$'))
      return false;
  }
  return true;
}

CString JsMemberPath(const CString &holder, const CString &member) {
  // Holder "my page" with member "1st" gives globalThis["my page"]["1st"], while page1 with x
  // gives page1.x.
  const CString head = IsJsName(holder) ? holder : u"globalThis[" + JsQuoted(holder, u'"') + u"]";
  return IsJsName(member) ? head + u"." + member : head + u"[" + JsQuoted(member, u'"') + u"]";
}

int SkipJsString(const CString &text, int start) {
  // start must be the position of the opening quote, which decides what closes the string.
  const char16_t quote = text[start];
  int i = start + 1;
  while (i < text.GetLength() && text[i] != quote) {
    if (quote != u'`' && text[i] == u'\n')
      return i; // an ordinary string ends at its line at the latest
    // An escape at the very end steps past the text, which the limit below brings back to the
    // length.
    i += text[i] == u'\\' ? 2 : 1;
  }
  return std::min(i + 1, text.GetLength());
}

std::vector<CString> SplitJsStatements(const CString &text) {
  std::vector<CString> statements;
  int start = 0;
  for (int i = 0; i < text.GetLength();) {
    const char16_t ch = text[i];
    if (ch == u'"' || ch == u'\'' || ch == u'`') {
      i = SkipJsString(text, i);
    } else if (ch == u';') {
      statements.push_back(text.Mid(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  // The rest is added even when empty: "a;b;" gives "a", "b" and "", so there is always at least
  // one piece.
  statements.push_back(text.Mid(start));
  return statements;
}

CString JoinJsStatements(const std::vector<CString> &statements) {
  CString out;
  for (size_t i = 0; i < statements.size(); ++i) {
    if (i > 0)
      out += u';';
    out += statements[i];
  }
  return out;
}

bool IsJsQuote(char16_t ch) {
  return ch == u'"' || ch == u'\'' || ch == u'`';
}

std::vector<JsWord> JsWords(const CString &text, std::u16string_view delimiters) {
  std::vector<JsWord> words;
  int i = 0;
  const int length = text.GetLength();
  while (i < length) {
    const char16_t ch = text[i];
    if (IsJsQuote(ch)) {
      i = SkipJsString(text, i);
      continue;
    }
    if (delimiters.find(ch) != std::u16string_view::npos) {
      ++i;
      continue;
    }
    // A word runs through its brackets: flow[i + 1] is one word, and i a word inside it.
    const int start = i;
    int depth = 0;
    // Holds the content range of each outermost bracket; one that is never closed keeps the text's
    // length as its end.
    std::vector<std::pair<int, int>> brackets;
    while (i < length) {
      const char16_t c = text[i];
      if (IsJsQuote(c)) {
        // A quote ends a word only outside brackets; inside them the string belongs to the word.
        if (depth == 0)
          break;
        i = SkipJsString(text, i);
        continue;
      }
      if (c == u'[' && depth++ == 0)
        brackets.push_back({i + 1, length});
      else if (c == u']' && depth > 0 && --depth == 0)
        brackets.back().second = i;
      else if (depth == 0 && delimiters.find(c) != std::u16string_view::npos)
        break;
      ++i;
    }
    words.push_back({start, i - start});
    // Inner words follow their outer word and overlap it, with starts moved by the bracket's
    // position. With blank and "+" as delimiters, flow[i + 1] gives start 0 length 11, then i at 5
    // and 1 at 9.
    for (const auto &[open, close] : brackets)
      for (const JsWord &inner : JsWords(text.Mid(open, close - open), delimiters))
        words.push_back({open + inner.start, inner.length});
  }
  return words;
}

bool IsJsObjectKey(const CString &text, const JsWord &word) {
  const auto blank = [](char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
  };
  int before = word.start - 1;
  while (before >= 0 && blank(text[before]))
    --before;
  int after = word.start + word.length;
  while (after < text.GetLength() && blank(text[after]))
    ++after;
  // In {a: 1, b: c} the words a and b are keys; c is not, since ":" stands before it.
  return before >= 0 && (text[before] == u'{' || text[before] == u',') &&
         after < text.GetLength() && text[after] == u':';
}

int JsValueEnd(const CString &text, int at) {
  // In "f(a,\nb)\nc = 1" the first line feed lies inside the call and the second, at 7, ends the
  // value. A ";" does not stop this scan, so statements need splitting beforehand.
  int depth = 0;
  for (int i = at; i < text.GetLength();) {
    const char16_t ch = text[i];
    if (IsJsQuote(ch)) {
      i = SkipJsString(text, i);
      continue;
    }
    if (ch == u'(' || ch == u'[' || ch == u'{')
      ++depth;
    else if ((ch == u')' || ch == u']' || ch == u'}') && depth-- == 0)
      return i;
    else if (ch == u'\n' && depth == 0 && LineBreakEndsValue(text, at, i))
      return i;
    ++i;
  }
  return text.GetLength();
}
