#include "sdk/script/LuaText.h"

namespace {

bool IsNameChar(char16_t ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
         ch == u'_';
}

// The position after the quoted string that opens at start; the text's end when it is open.
int SkipString(const CString &text, int start) {
  const char16_t quote = text[start];
  int i = start + 1;
  while (i < text.GetLength() && text[i] != quote && text[i] != u'\n')
    i += text[i] == u'\\' ? 2 : 1;
  return std::min(i + 1, text.GetLength());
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
    if (ch != u'-' || result[i + 1] != u'-') {
      ++i;
      continue;
    }
    int end;
    const int lineEnd = result.Find(u'\n', i);
    if (result.GetLength() - (i + 2) >= 3 && result[i + 2] == u'[' && result[i + 3] == u'[') {
      const int close = result.Find(u"]]", i);
      end = close < 0 || lineEnd > close ? lineEnd : close + 2;
    } else {
      end = lineEnd;
    }
    if (end < 0)
      end = result.GetLength();
    result.Delete(i, end - i);
  }
  return result;
}

int CountReturnValues(const CString &text, int from) {
  int depth = 0;
  int commas = 0;
  bool any = false;
  for (int i = from; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'\n' || (ch == u';' && depth == 0))
      break;
    if (ch == u'"' || ch == u'\'') {
      i = SkipString(text, i) - 1;
      any = true;
      continue;
    }
    if (IsNameChar(ch) && (i == 0 || !IsNameChar(text[i - 1]))) {
      int end = i;
      while (end < text.GetLength() && IsNameChar(text[end]))
        ++end;
      const CString word = text.Mid(i, end - i);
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
