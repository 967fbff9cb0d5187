#pragma once
// Texts read in place, as views into the string that holds them: the tokens CString::Tokenize
// copies out, and the numbers of the StringNumber readers, each bounded by the view.
#include "platform/Export.h"

#include <cstdint>
#include <string_view>

namespace qm {

// The token CString::Tokenize gives, as a view into text: the next run of characters not in
// delims at or after pos; pos moves one past it, or to -1 (with an empty view) at the end.
QM_EXPORT std::u16string_view NextToken(std::u16string_view text, const char16_t *delims,
                                        int &pos) noexcept;

// ReadDouble and ReadLong of the characters of s alone, as of a string that ends with them.
QM_EXPORT double ReadDouble(std::u16string_view s);
QM_EXPORT std::int32_t ReadLong(std::u16string_view s, int base);

} // namespace qm
