/*
 * Splits a text into tokens and turns each into one list entry, in order, so a text without tokens
 * gives an empty list.
 */
#include "sdk/x3d/X3DNumberList.h"

#include "sdk/x3d/X3DAttribute.h"

namespace {

constexpr const char16_t *kSeparators = u", \t\n";

template <typename Read> void ForEachToken(const CString &text, Read read) {
  // The end shows in pos, not in the token: a negative pos after Tokenize ends the loop before
  // read sees the text returned with it.
  int pos = 0;
  for (CString token = text.Tokenize(kSeparators, pos); pos >= 0;
       token = text.Tokenize(kSeparators, pos))
    read(token);
}

} // namespace

std::vector<float> ReadX3DFloatList(const CString &text) {
  std::vector<float> values;
  ForEachToken(text, [&values](const CString &token) { values.push_back(ReadX3DNumber(token)); });
  return values;
}

std::vector<std::uint32_t> ReadX3DIndexList(const CString &text, std::uint32_t faceEnd) {
  std::vector<std::uint32_t> indices;
  ForEachToken(text, [&indices, faceEnd](const CString &token) {
    // With faceEnd 99, "0 1 2 -1" gives 0, 1, 2, 99; a -2 would become 4294967294.
    const int value = ReadX3DInteger(token);
    indices.push_back(value == -1 ? faceEnd : static_cast<std::uint32_t>(value));
  });
  return indices;
}
