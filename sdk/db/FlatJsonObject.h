#pragma once
// The flat JSON objects that web clients and devices send: "{ "name":"value", ... }" read by
// splitting at "," and at the first ":" of each piece, quotes trimmed. Names and values holding
// "," or ":" cannot be carried; nested objects and arrays are not recognised.
#include "platform/String.h"

#include <functional>

// Calls pair(name, value) for each piece holding ":" after its first character, in order, until
// pair answers false; calls malformed() for each other piece.
void SplitFlatObject(const CString &text,
                     const std::function<bool(const CString &, const CString &)> &pair,
                     const std::function<void()> &malformed);
