#pragma once
// Readers of the number lists of point-based geometry: tokens separated by commas, spaces,
// tabs and line feeds (runs count as one; a carriage return is no separator).
#include "platform/String.h"

#include <cstdint>
#include <vector>

// One float per token (0 for a token that is no number).
std::vector<float> ReadX3DFloatList(const CString &text);
// One index per token, read as a decimal integer; -1 becomes faceEnd, any other value is
// taken as unsigned.
std::vector<std::uint32_t> ReadX3DIndexList(const CString &text, std::uint32_t faceEnd);
