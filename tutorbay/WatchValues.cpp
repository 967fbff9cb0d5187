/*
 * Turns raw variable memory and dimension texts into what a watch row needs, and stores a text
 * into a structure member found by its path. Array positions are row-major throughout:
 * SubscriptsOf turns a flat index into subscripts, and SetStructMemberByPath does the reverse to
 * find a byte offset.
 */
#include "tutorbay/WatchValues.h"

#include "platform/Utf.h"
#include "sdk/core/StructItem.h"
#include "tutorbay/ValueText.h"

#include <cstring>
#include <string>

namespace tutorbay {

CString CharArrayText(const void *value, std::size_t offset, int code, std::size_t limit) {
  if (!value || offset >= limit)
    return CString();
  const auto *start = static_cast<const unsigned char *>(value) + offset;
  const std::size_t bytes = limit - offset;
  if (code >= 8 && code <= 10) {
    // Text that fills its array has no terminator, so the search ends at the limit.
    const std::size_t length = strnlen(reinterpret_cast<const char *>(start), bytes);
    return CString(
        qm::Utf8ToUtf16(std::string_view(reinterpret_cast<const char *>(start), length)));
  }
  if (code >= 11 && code <= 13) {
    std::u16string text;
    // A single byte left at the end is ignored. The copy through memcpy allows an offset that is
    // not aligned for char16_t.
    for (std::size_t at = 0; at + 2 <= bytes; at += 2) {
      char16_t unit;
      std::memcpy(&unit, start + at, 2);
      if (!unit)
        break;
      text.push_back(unit);
    }
    return CString(text);
  }
  return CString();
}

namespace {

// Bracketed integers, each at least the minimum; empty when the text is anything else.
std::vector<int> ParseBracketed(const CString &text, int minimum) {
  std::vector<int> dimensions;
  const std::u16string_view view = text.View();
  std::size_t at = 0;
  while (at < view.size()) {
    if (view[at] != u'[')
      return {};
    const std::size_t close = view.find(u']', at);
    if (close == std::u16string_view::npos)
      return {};
    const int size =
        static_cast<int>(ReadInteger(CString(std::u16string(view.substr(at + 1, close - at - 1)))));
    if (size < minimum)
      return {};
    dimensions.push_back(size);
    at = close + 1;
  }
  return dimensions;
}

} // namespace

std::vector<int> ParseDimensions(const CString &text) {
  // The minimum of 1 also turns away "[x]", which reads as 0.
  return ParseBracketed(text, 1);
}

int ElementCount(const std::vector<int> &dimensions) {
  int count = 1;
  for (int size : dimensions)
    count *= size;
  // {2, 3} gives 6. No dimensions give 0, not 1, so a loop over the elements of a plain value does
  // not run.
  return dimensions.empty() ? 0 : count;
}

CString SubscriptsOf(const std::vector<int> &dimensions, int index) {
  std::vector<int> subscripts(dimensions.size());
  // The last subscript varies fastest: for {2, 3} and index 4, 4 % 3 gives 1, then 4 / 3 = 1 and 1
  // % 2 gives 1, so the text is "[1][1]".
  for (std::size_t d = dimensions.size(); d-- > 0;) {
    subscripts[d] = index % dimensions[d];
    index /= dimensions[d];
  }
  CString text;
  for (int subscript : subscripts)
    text.AppendFormat(u"[%d]", subscript);
  return text;
}

bool SetStructMemberByPath(const StructItem *structure, const CString &path, const CString &text,
                           void *value, std::size_t size) {
  if (!structure || !value)
    return false;
  std::size_t offset = 0;
  const std::u16string_view view = path.View();
  std::size_t start = 0;
  while (structure) {
    std::size_t end = view.find(u'.', start);
    if (end == std::u16string_view::npos)
      end = view.size();
    const std::u16string_view part = view.substr(start, end - start);
    const std::size_t bracket = part.find(u'[');
    const std::u16string_view name = part.substr(0, bracket);
    std::size_t memberOffset = 0;
    const StructMemberItem *member = nullptr;
    // A member's offset is the sum of the sizes listed before it, so the description must follow
    // the memory order and its sizes must cover any padding.
    for (const StructMemberItem &candidate : structure->members) {
      if (candidate.name.View() == name) {
        member = &candidate;
        break;
      }
      memberOffset += static_cast<std::size_t>(candidate.size);
    }
    if (!member)
      return false;
    offset += memberOffset;
    const bool lastPart = end == view.size();
    if (bracket != std::u16string_view::npos) {
      // Subscripts start at 0, hence the lower minimum. Malformed brackets give an empty list,
      // which the count check below refuses for an array.
      const std::vector<int> index =
          ParseBracketed(CString(std::u16string(part.substr(bracket))), 0);
      if (index.size() != member->dimensions.size())
        return false;
      int flat = 0;
      for (std::size_t d = 0; d < index.size(); ++d) {
        const int subscript = index[d];
        if (subscript >= member->dimensions[d])
          return false;
        // For [1][2] in a [2][3] array, flat goes from 0 to 1 and then to 1 * 3 + 2 = 5.
        flat = flat * member->dimensions[d] + subscript;
      }
      offset += static_cast<std::size_t>(flat) * static_cast<std::size_t>(member->elementSize);
    }
    if (lastPart) {
      const std::size_t bytes = bracket != std::u16string_view::npos
                                    ? static_cast<std::size_t>(member->elementSize)
                                    : static_cast<std::size_t>(member->size);
      // A structure cannot be stored from one text, and the write must end within the size bytes
      // of the value.
      if (member->type == 5 || offset + bytes > size)
        return false;
      const bool whole = bracket == std::u16string_view::npos;
      // With its dimensions a whole character array takes as much text as fits; a single element
      // takes one character.
      return ParseElementValue(static_cast<unsigned char *>(value) + offset, member->type, text,
                               whole ? member->dimensions : std::vector<std::int32_t>{});
    }
    if (member->type != 5)
      return false;
    // A member with no nested description ends the loop, and the path fails.
    structure = member->nestedType;
    start = end + 1;
  }
  return false;
}

} // namespace tutorbay
