#pragma once
// The preset shape kinds a path can carry in its "data-type" attribute: codes 100 to 208, each
// with its name as page files spell it (case included).
#include "platform/Export.h"

#include <string_view>

inline constexpr int kExtShapeTypeFirst = 100;
inline constexpr int kExtShapeTypeLast = 208;

// The name of a preset code; null for a code outside 100 to 208.
QM_EXPORT const char16_t *ExtShapeTypeName(int code);
// The code of a preset name compared exactly (case and whole text); 0 when no name is equal.
int ExtShapeTypeCode(std::u16string_view name);
