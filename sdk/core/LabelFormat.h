#pragma once
// The label format of chart axes, legends, series and contour values: its keywords and the
// label text of a number by format code.
#include "platform/String.h"

// "text" 1, "number" 2, "yyyy-mm-dd" 3, "yyyy-mm" 4, "yyyy" 5, "yy-mm-dd" 6, "yy-mm" 7, "yy" 8,
// "hh:mm:ss.ms" 9, "hh:mm:ss" 10, "yyyy-mm-dd hh:mm:ss.ms" 11, "yyyy-mm-dd hh:mm:ss" 12,
// "yy-mm-dd hh:mm:ss.ms" 13, "yy-mm-dd hh:mm:ss" 14, "engineering unit" 15; exact comparison,
// any other text 2.
int ParseLabelFormat(const CString &text);
// The keyword of a label format code 1 to 15; null for any other code.
const char16_t *LabelFormatWord(int code);

// The label of value by format code: 1 up to 20 significant digits, 2 the given count of
// decimals, 3 to 14 parts of the date-time text of the value taken as a file time, 15 "%0.2e";
// any other code gives an empty text.
CString FormatLabelValue(int code, double value, int decimals);
