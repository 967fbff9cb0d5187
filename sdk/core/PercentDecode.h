#pragma once
// The "%XX" escapes of URL text, as browsers send them.
#include "platform/String.h"

// The text with each "%XX" escape (two hexadecimal digits) replaced by its byte, once, and the
// bytes read as UTF-8; a "%" not followed by two hexadecimal digits stays as it is.
CString PercentDecode(const CString &text);
