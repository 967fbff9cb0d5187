#include "sdk/script/JsText.h"

CString RemoveJsLineComments(const CString &text) {
  CString out;
  char16_t quote = 0;
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t ch = text[i];
    if (quote != 0) {
      out += ch;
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
