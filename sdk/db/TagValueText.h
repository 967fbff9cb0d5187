#pragma once
// The text of one element of a database tag's current value.
#include "platform/String.h"

struct DBDataStruct;

// Element position of the record's current value block as text: int "%d", float and double
// "%f", bool "TRUE" for the byte 1 and "FALSE" otherwise, string as it is. Empty for a null
// record, a record without value memory, any other type code, or a position outside the
// record's elements (one element when its count is below 2).
CString FormatTagValueElement(const DBDataStruct *record, int position);
