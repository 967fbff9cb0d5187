#include "sdk/db/FlatJsonObject.h"

void SplitFlatObject(const CString &text,
                     const std::function<bool(const CString &, const CString &)> &pair,
                     const std::function<void()> &malformed) {
  CString body = text;
  body.TrimLeft(u'{');
  body.TrimRight(u'}');
  body.Trim();
  int pos = 0;
  for (CString token = body.Tokenize(u",", pos); pos >= 0; token = body.Tokenize(u",", pos)) {
    token.Trim();
    const int colon = token.Find(u':');
    if (colon <= 0) {
      malformed();
      continue;
    }
    CString name = token.Left(colon);
    CString value = token.Mid(colon + 1);
    name.TrimRight(u'"');
    name.TrimLeft(u'"');
    value.TrimRight(u'"');
    value.TrimLeft(u'"');
    if (!pair(name, value))
      return;
  }
}
