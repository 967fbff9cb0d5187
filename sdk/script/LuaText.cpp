/*
 * Scans Lua source character by character and answers questions about it without running or
 * parsing it. Comment removal and value counting step over quoted strings with SkipString, so that
 * dashes and commas inside quotes are not mistaken for code. No state is kept between calls;
 * comment removal edits its own copy and returns it. Value counting does not recognise comments,
 * so they must be gone from the text before it.
 */
#include "sdk/script/LuaText.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace {

bool IsNameChar(char16_t ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
         ch == u'_';
}

// The position after the quoted string that opens at start; the text's end when it is open.
int SkipString(const CString &text, int start) {
  const char16_t quote = text[start];
  int i = start + 1;
  // A backslash takes the next character with it, so an escaped quote does not end the string.
  // That step can pass the end of the text, which the min below corrects: for the four characters
  // "a\" the scan goes 1, 2, 4 and the result is 4, not 5.
  while (i < text.GetLength() && text[i] != quote && text[i] != u'\n')
    i += text[i] == u'\\' ? 2 : 1;
  return std::min(i + 1, text.GetLength());
}

// The level of the long bracket ("[[", "[=[", "[==[", ...) that opens at start; -1 for none.
int LongBracketLevel(const CString &text, int start) {
  if (start >= text.GetLength() || text[start] != u'[')
    return -1;
  int i = start + 1;
  while (i < text.GetLength() && text[i] == u'=')
    ++i;
  // For "[==[" at 0 the scan stops at 3 and gives 3 - 0 - 1 = 2; "[=x" gives -1.
  return i < text.GetLength() && text[i] == u'[' ? i - start - 1 : -1;
}

// The position after the close of the long bracket of that level that opens at start; -1 when
// the text has no such close.
int LongBracketEnd(const CString &text, int start, int level) {
  std::u16string close(u"]");
  close.append(static_cast<std::size_t>(level), u'=');
  close += u']';
  // The search starts behind the opener, which is as long as the close: in "[=[a]=]" it starts at
  // 3, finds 4 and returns 7.
  const int found = text.Find(close.c_str(), start + level + 2);
  return found < 0 ? -1 : found + level + 2;
}

} // namespace

CString RemoveLuaComments(const CString &text) {
  CString result = text;
  int i = 0;
  while (i + 1 < result.GetLength()) {
    const char16_t ch = result[i];
    if (ch == u'"' || ch == u'\'') {
      i = SkipString(result, i);
      continue;
    }
    if (const int level = LongBracketLevel(result, i); level >= 0) {
      // A long string keeps everything up to its own close, "--" included.
      const int close = LongBracketEnd(result, i, level);
      i = close < 0 ? result.GetLength() : close;
      continue;
    }
    if (ch != u'-' || result[i + 1] != u'-') {
      ++i;
      continue;
    }
    int end;
    // Lua ends a line at a carriage return as at a line feed.
    int lineEnd = result.Find(u'\n', i);
    const int carriageReturn = result.Find(u'\r', i);
    if (carriageReturn >= 0 && (lineEnd < 0 || carriageReturn < lineEnd))
      lineEnd = carriageReturn;
    const int level = LongBracketLevel(result, i + 2);
    if (level >= 0 && result.GetLength() - (i + 2) >= 3) {
      const int close = LongBracketEnd(result, i + 2, level);
      // With the close at 9 and the line feed at 11, as in "--[[ a ]] b", the comment ends at 11.
      // With the line feed at 6 and the close at 11 it spans lines and ends at 11, right after its
      // close.
      end = close < 0 || (lineEnd >= 0 && lineEnd > close) ? lineEnd : close;
    } else {
      end = lineEnd;
    }
    if (end < 0)
      end = result.GetLength();
    // The line feeds of a comment spanning lines stay, so lines keep their numbers.
    CString breaks;
    for (int k = i; k < end; ++k)
      if (result[k] == u'\n')
        breaks += u'\n';
    // The deletion moves the following text to i, so the scan resumes behind the inserted line
    // feeds; the loop condition reads the changed length anew.
    result.Delete(i, end - i);
    result.Insert(i, breaks);
    i += breaks.GetLength();
  }
  return result;
}

// The flag any tells a bare return from one value, as neither has a comma. For " f(a, b), 'x,y'"
// depth hides the first comma and SkipString the last, which leaves one comma and gives 2.
int CountReturnValues(const CString &text, int from) {
  int depth = 0;
  int commas = 0;
  bool any = false;
  for (int i = from; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'\n' || (ch == u';' && depth == 0))
      break;
    if (ch == u'"' || ch == u'\'') {
      // One short of the position after the string, because the loop adds one.
      i = SkipString(text, i) - 1;
      any = true;
      continue;
    }
    if (IsNameChar(ch) && (i == 0 || !IsNameChar(text[i - 1]))) {
      int end = i;
      while (end < text.GetLength() && IsNameChar(text[end]))
        ++end;
      const CString word = text.Mid(i, end - i);
      // Whole words are compared, so a variable "ending" does not stop the count, and the depth
      // test lets the "end" in "f(function() end, 2)" pass.
      if (depth == 0 &&
          (word == u"end" || word == u"else" || word == u"elseif" || word == u"until"))
        break;
      any = true;
      i = end - 1;
      continue;
    }
    if (ch == u'(' || ch == u'{' || ch == u'[')
      ++depth;
    else if (ch == u')' || ch == u'}' || ch == u']')
      --depth;
    else if (ch == u',' && depth == 0)
      ++commas;
    if (ch != u' ' && ch != u'\t' && ch != u'\r')
      any = true;
  }
  return any ? commas + 1 : 0;
}

bool IsLuaKeyword(const CString &text) {
  static constexpr std::u16string_view kKeywords[] = {
      u"and",      u"break",  u"do",   u"else", u"elseif", u"end",  u"false", u"for",
      u"function", u"goto",   u"if",   u"in",   u"local",  u"nil",  u"not",   u"or",
      u"repeat",   u"return", u"then", u"true", u"until",  u"while"};
  return std::find(std::begin(kKeywords), std::end(kKeywords), text.View()) != std::end(kKeywords);
}

// Reserved words pass as well, since just the characters are tested; IsLuaKeyword tells them
// apart.
bool IsLuaName(const CString &text) {
  if (text.IsEmpty() || (text[0] >= u'0' && text[0] <= u'9'))
    return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (!IsNameChar(text[i]))
      return false;
  return true;
}

CString LuaQuoted(const CString &text) {
  CString quoted(u'"');
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    switch (ch) {
    case u'"':
      quoted += u"\\\"";
      break;
    case u'\\':
      quoted += u"\\\\";
      break;
    // A quoted Lua literal cannot hold a raw line break, so it is written as an escape.
    case u'\n':
      quoted += u"\\n";
      break;
    case u'\r':
      quoted += u"\\r";
      break;
    case u'\0':
      quoted += u"\\0";
      break;
    default:
      quoted += ch;
    }
  }
  return quoted + u"\"";
}

int FindAssignment(const CString &text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] != u'=')
      continue;
    // Both characters of "==" are passed at once; otherwise the second would look like an
    // assignment in the next round.
    if (i + 1 < text.GetLength() && text[i + 1] == u'=') {
      ++i;
      continue;
    }
    if (i > 0 && (text[i - 1] == u'~' || text[i - 1] == u'<' || text[i - 1] == u'>'))
      continue;
    return i;
  }
  return -1;
}
