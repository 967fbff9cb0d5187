#pragma once
// The count of changes of the live value ranges (sdk/core/LiveValueRanges.h). Read under a
// LiveValueRanges::Reader it holds still until the reader goes: a check of an address made at
// an equal count still holds, since every Enter and Leave counts one change.
#include <cstdint>

std::uint64_t LiveValueRangesStamp();
