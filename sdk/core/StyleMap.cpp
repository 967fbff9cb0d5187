/*
 * Reads option texts in one pass, collecting characters into a key or a value, and looks up the
 * stored values.
 */
#include "sdk/core/StyleMap.h"

StyleMap ParseStyleMap(const CString &text) {
  StyleMap map;
  CString key;
  CString value;
  bool inValue = false;
  for (char16_t ch : text.View()) {
    switch (ch) {
    case u'\r':
    case u'\n':
      break;
    case u':':
      inValue = true;
      break;
    case u';':
      map.emplace(key, value);
      key.Empty();
      value.Empty();
      inValue = false;
      break;
    default:
      (inValue ? value : key).AppendChar(ch);
      break;
    }
  }
  // The loop stores a pair only at ';', so a last pair without one is stored here.
  if (!key.IsEmpty()) {
    map.emplace(key, value);
  }
  return map;
}

CString GetStyleMapValue(const StyleMap &map, const CString &key) {
  const auto found = map.find(key);
  return found == map.end() ? CString() : found->second;
}
