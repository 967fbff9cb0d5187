#pragma once
// Shapes of array values: dimension texts "[d1][d2]", subscript texts "[i][j]" and slice texts
// "[a:b][]", with row-major element order (the last subscript varies fastest).
#include "platform/Export.h"
#include "platform/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The most elements one array value may have; larger shapes are refused as malformed.
inline constexpr std::int64_t kMaxArrayElements = std::int64_t(1) << 26;
// SubscriptsToFlatIndex reads at most this many sizes and subscripts.
inline constexpr std::size_t kMaxFlatIndexEntries = 20;

// Appends the sizes of a dimension text to sizes and returns their product; -1 as soon as a
// size is below 1 or the product passes kMaxArrayElements (sizes read before stay appended).
int ParseArrayDimensions(const CString &text, std::vector<int> &sizes);
// Appends every subscript of the text to indices, unchecked.
QM_EXPORT void ParseArrayIndices(const CString &text, std::vector<int> &indices);
// Product of the sizes, 1 for an empty list; 0 when a size is below 1 or the product passes
// kMaxArrayElements.
int MultiplyDimensions(const std::vector<int> &sizes);
// Element count of a dimension text; 1 without sizes; 0 for a size below 1 or too many elements.
int CountArrayElements(const CString &text);
// Subscript text of a flat offset; the indices are also appended to indices when given.
QM_EXPORT CString FlatIndexToSubscripts(const std::vector<int> &sizes, int offset,
                                        std::vector<int> *indices = nullptr);
// "[%d]" per index; empty for an empty list.
CString FormatArrayIndices(const std::vector<int> &indices);
// Row-major offset of a subscript text; 0 on any error (size below 1, negative subscript,
// counts that differ, more than 20 entries, an offset beyond 32 bits). A subscript is not
// compared with its size: callers that address memory check the range.
int SubscriptsToFlatIndex(const CString &dimensions, const CString &subscripts);
// Row-major offset of indices within sizes; 0 when the lists differ in length or the offset
// passes 32 bits.
int SubscriptVectorToFlatIndex(std::vector<int> sizes, std::vector<int> indices);
// Reads a slice text into first and last indices per entry ([] gives -1 for both); true when
// the text ends with a complete bracketed entry (or is empty).
bool ParseArraySlice(const CString &text, std::vector<int> &first, std::vector<int> &last);
