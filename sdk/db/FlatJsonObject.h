#pragma once
// The flat JSON objects that web clients and devices send: "{ "name":"value", ... }" whose
// members are strings, numbers, booleans or null. A text jsoncpp reads as such an object gives
// its members in the order written. Devices also send texts that are no JSON ("devicekey:K1",
// members without braces, stray pieces); those, and objects with a repeated name, a nested value
// or a trailing comma, are read piece by piece as they always were: split at "," and at the
// first ":" of each piece, quotes trimmed.
#include "platform/String.h"

#include <functional>

// Calls pair(name, value) for each member, in order, until pair answers false; a number,
// boolean or null comes as written. In a text that is no flat JSON object, a piece without ":"
// after its first character is malformed: malformed() is called for it and the next one follows.
void ReadFlatObject(const CString &text,
                    const std::function<bool(const CString &, const CString &)> &pair,
                    const std::function<void()> &malformed);
