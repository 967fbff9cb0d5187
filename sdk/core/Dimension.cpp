/*
 * Translates between bracketed texts, lists of numbers and flat row-major offsets. Texts are split
 * at the brackets into whole numbers, and the offset functions weight each subscript by the
 * product of the sizes after it. Products are formed in 64 bits and checked against the element
 * cap or the 32-bit range before they are narrowed. Slices have their own character-by-character
 * reader, because an empty entry has a meaning there, while splitting at brackets drops it.
 */
#include "sdk/core/Dimension.h"

#include "platform/StringNumber.h"

#include <climits>

namespace {

// A token of a dimension or subscript text, trimmed and read as a whole number.
int ReadWholeNumber(const CString &token) {
  // A copy is trimmed because the token is const; the trim lets "[ 3 ]" read as 3.
  CString text = token;
  text.Trim();
  return qm::ReadLong(text);
}

std::vector<int> ReadBracketTokens(const CString &text) {
  std::vector<int> values;
  int pos = 0;
  for (CString token = text.Tokenize(u"[]", pos); pos >= 0; token = text.Tokenize(u"[]", pos))
    values.push_back(ReadWholeNumber(token));
  return values;
}

// Product of sizes after position k (the row-major stride); saturates past kMaxArrayElements.
std::int64_t Stride(const std::vector<int> &sizes, size_t k) {
  std::int64_t stride = 1;
  for (size_t l = k + 1; l < sizes.size(); ++l) {
    // A size below 1 turns the stride into 0, which callers must not divide by.
    stride *= sizes[l] > 0 ? sizes[l] : 0;
    // Stopping here keeps the running product small enough that the next multiplication by a
    // 32-bit size can't overflow 64 bits.
    if (stride > kMaxArrayElements)
      return kMaxArrayElements + 1;
  }
  return stride;
}

int FlatIndex(const std::vector<int> &sizes, const std::vector<int> &indices) {
  if (sizes.size() != indices.size())
    return 0;
  std::int64_t offset = 0;
  for (size_t k = 0; k < sizes.size(); ++k) {
    // For sizes 4, 3, 2 the strides are 6, 2 and 1, so subscripts 1, 2, 1 give 6 + 4 + 1 = 11.
    offset += std::int64_t(indices[k]) * Stride(sizes, k);
    if (offset > INT_MAX || offset < INT_MIN)
      return 0;
  }
  return static_cast<int>(offset);
}

} // namespace

int ParseArrayDimensions(const CString &text, std::vector<int> &sizes) {
  std::int64_t count = 1;
  int pos = 0;
  for (CString token = text.Tokenize(u"[]", pos); pos >= 0; token = text.Tokenize(u"[]", pos)) {
    const int size = ReadWholeNumber(token);
    if (size < 1)
      return -1;
    count *= size;
    // Tested after every factor, so count is at most 2^26 before the next multiplication and the
    // final cast to int loses nothing.
    if (count > kMaxArrayElements)
      return -1;
    sizes.push_back(size);
  }
  return static_cast<int>(count);
}

void ParseArrayIndices(const CString &text, std::vector<int> &indices) {
  for (int index : ReadBracketTokens(text))
    indices.push_back(index);
}

int MultiplyDimensions(const std::vector<int> &sizes) {
  std::int64_t count = 1;
  for (int size : sizes) {
    if (size < 1)
      return 0;
    count *= size;
    if (count > kMaxArrayElements)
      return 0;
  }
  return static_cast<int>(count);
}

int CountArrayElements(const CString &text) {
  std::vector<int> sizes;
  const int count = ParseArrayDimensions(text, sizes);
  return count < 0 ? 0 : count;
}

CString FlatIndexToSubscripts(const std::vector<int> &sizes, int offset,
                              std::vector<int> *indices) {
  CString text;
  std::int64_t remainder = offset;
  for (size_t j = 0; j < sizes.size(); ++j) {
    const std::int64_t stride = Stride(sizes, j);
    // Dividing by the stride peels off one subscript and the remainder goes on to the next: with
    // sizes 3 and 4, offset 9 gives 9 / 4 = 2, then 1, so "[2][1]". The first subscript is not
    // limited by its size, so 13 gives "[3][1]".
    const int index = stride > 0 ? static_cast<int>(remainder / stride) : 0;
    if (stride > 0)
      remainder %= stride;
    text.AppendFormat(u"[%d]", index);
    if (indices)
      indices->push_back(index);
  }
  return text;
}

CString FormatArrayIndices(const std::vector<int> &indices) {
  CString text;
  for (int index : indices)
    text.AppendFormat(u"[%d]", index);
  return text;
}

int SubscriptsToFlatIndex(const CString &dimensions, const CString &subscripts) {
  const std::vector<int> sizes = ReadBracketTokens(dimensions);
  const std::vector<int> indices = ReadBracketTokens(subscripts);
  if (sizes.size() > kMaxFlatIndexEntries || indices.size() > kMaxFlatIndexEntries)
    return 0;
  for (int size : sizes)
    if (size < 1)
      return 0;
  // Subscripts are only checked for a negative sign; [5][0] in [3][4] passes and gives 20.
  for (int index : indices)
    if (index < 0)
      return 0;
  return FlatIndex(sizes, indices);
}

int SubscriptVectorToFlatIndex(std::vector<int> sizes, std::vector<int> indices) {
  return FlatIndex(sizes, indices);
}

bool ParseArraySlice(const CString &text, std::vector<int> &first, std::vector<int> &last) {
  CString token;
  // -1 stands for "no first index read" within the current entry.
  int firstIndex = -1;
  bool complete = true;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'[') {
      firstIndex = -1;
      complete = false;
    } else if (c == u':') {
      token.Trim();
      if (token.IsEmpty()) {
        firstIndex = -1;
      } else {
        firstIndex = ReadWholeNumber(token);
        token.Empty();
      }
      complete = false;
    } else if (c == u']') {
      token.Trim();
      // A first index without a last one, as in "[2:]", ends the parse; entries read earlier stay
      // in the lists.
      if (token.IsEmpty() && firstIndex != -1)
        return false;
      if (token.IsEmpty()) {
        first.push_back(-1);
        last.push_back(-1);
      } else {
        const int lastIndex = ReadWholeNumber(token);
        // A single number, or one after a bare colon, serves as both ends: "[2]" gives 2 and 2,
        // "[:5]" gives 5 and 5.
        if (firstIndex == -1)
          firstIndex = lastIndex;
        first.push_back(firstIndex);
        last.push_back(lastIndex);
      }
      token.Empty();
      complete = true;
    } else {
      token += c;
      // Text after the last bracket leaves this false, so "[2]x" is reported as incomplete
      // although its entry was stored.
      complete = false;
    }
  }
  return complete;
}
