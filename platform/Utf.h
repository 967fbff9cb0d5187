#pragma once
// UTF-8 <-> UTF-16. A surrogate pair becomes one 4-byte UTF-8 sequence; a lone surrogate and
// every invalid UTF-8 sequence (overlong, surrogate code point, beyond U+10FFFF, truncated)
// become U+FFFD.
#include "platform/Export.h"

#include <string>
#include <string_view>

namespace qm {

QM_EXPORT std::string Utf16ToUtf8(std::u16string_view text);
// Appends the UTF-8 of text to out, so a caller can reuse one buffer.
QM_EXPORT void AppendUtf16ToUtf8(std::string &out, std::u16string_view text);
QM_EXPORT std::u16string Utf8ToUtf16(std::string_view text);
// Puts the UTF-16 of text into out in place of what it held, so a caller can reuse one buffer.
QM_EXPORT void AssignUtf8ToUtf16(std::u16string &out, std::string_view text);

} // namespace qm
