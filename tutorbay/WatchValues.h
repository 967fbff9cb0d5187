#pragma once
// What the watch window reads of a variable descriptor: dimension texts, character arrays as text,
// and writes into a structure member named by its path. Structure descriptions are read by their
// fields.
#include "platform/String.h"

#include <cstdint>
#include <vector>

struct StructItem;
struct StructMemberItem;

namespace tutorbay {

// The characters at value + offset up to the first zero, never past limit bytes: 8 to 10 as
// UTF-8, 11 to 13 as UTF-16; empty for other codes or a null value.
CString CharArrayText(const void *value, std::size_t offset, int code, std::size_t limit);
// "[2][3]" gives {2, 3}; empty when a size is below 1 or the text is not bracketed sizes.
std::vector<int> ParseDimensions(const CString &text);
int ElementCount(const std::vector<int> &dimensions);
// "[1][2]" of the flat index in row-major order.
CString SubscriptsOf(const std::vector<int> &dimensions, int index);
// Stores the text into the member that the path ("m.rpm", "a[2]") names inside the structure
// value of size bytes; false, nothing written, for a path it cannot follow.
bool SetStructMemberByPath(const StructItem *structure, const CString &path, const CString &text,
                           void *value, std::size_t size);

} // namespace tutorbay
