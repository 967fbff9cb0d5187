#pragma once
// The text of a number a page saves with a printf pattern ("%4.2f", "%g"), as the general
// formatter gives it.
#include <string>

// The patterns of one "%W.Pf" or "%W.Pg" conversion are printed in place, without the general
// formatter; any other pattern and the non-finite values go through CString::Format. Short
// texts take no allocation.
std::u16string SavedNumberText(const char16_t *format, float value);
