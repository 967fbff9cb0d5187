#pragma once
// Option texts of the form key:value;key:value read into a sorted map (the plot windows read
// the style texts of their series and contour plots with it).
#include "platform/String.h"

#include <map>

// Ordered by case-sensitive comparison of the UTF-16 code units.
using StyleMap = std::map<CString, CString>;

// Splits at ';' into pairs and each pair at ':' into key and value; every ':' is dropped, line
// breaks are skipped and blanks kept. A pair with an empty key is kept only when its ';' ends
// it; the first value of a key wins.
StyleMap ParseStyleMap(const CString &text);

// The value stored for key, or an empty text.
CString GetStyleMapValue(const StyleMap &map, const CString &key);
