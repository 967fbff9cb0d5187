// The text parsers of the core: the first byte picks one, the rest (UTF-8) is its text.
// Besides not failing, subscripts written for an offset must read back as that offset.
#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/StyleDeclarations.h"
#include "sdk/core/StyleMap.h"
#include "sdk/svg/StyleParser.h"
#include "sdk/core/TransformParser.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Styles(const CString &text) {
  CStyleParser parser;
  parser.ParseStyleSheet(text);
  parser.ParseInlineStyle(text);
  for (const CString &rule : SplitStyleSheet(text)) {
    const StyleRuleText parts = SplitStyleRule(rule);
    SplitStyleDeclarations(parts.declarations);
  }
  const StyleMap map = ParseStyleMap(text);
  if (!map.empty())
    GetStyleMapValue(map, map.begin()->first);
}

void Colour(const CString &text) {
  unsigned char color[4] = {1, 2, 3, 4};
  const int count = ParseColorValue(text, color);
  if (count != 3 && count != 4 && count != -1)
    std::abort();
  ColorToRgbText(color);
  const HslColor hsl = RgbToHsl(color);
  HslToRgb(color, hsl);
}

void Numbers(const CString &text) {
  float translateX, translateY, rotate, scaleX, scaleY;
  ParseTransformAttribute(text, translateX, translateY, rotate, scaleX, scaleY);
  float values[4] = {};
  ParseVec2f(text, values);
  ParseVec3f(text, values);
  ParseVec4f(text, values);
  int integers[2] = {};
  ParseVec2i(text, integers);
}

// The text is a dimension text, then '|' and a subscript text.
void Dimensions(const CString &text) {
  const int bar = text.Find(u'|');
  const CString dimensions = bar < 0 ? text : text.Left(bar);
  const CString subscripts = bar < 0 ? CString() : text.Mid(bar + 1);
  std::vector<int> sizes;
  const int count = ParseArrayDimensions(dimensions, sizes);
  CountArrayElements(dimensions);
  std::vector<int> indices;
  ParseArrayIndices(subscripts, indices);
  FormatArrayIndices(indices);
  SubscriptsToFlatIndex(dimensions, subscripts);
  SubscriptVectorToFlatIndex(sizes, indices);
  std::vector<int> first, last;
  ParseArraySlice(subscripts, first, last);
  // A flat index of more dimensions than it reads is 0 by rule, not a round trip.
  if (count < 1 || sizes.empty() || sizes.size() > kMaxFlatIndexEntries)
    return;
  for (const int offset : {0, count / 2, count - 1}) {
    const CString written = FlatIndexToSubscripts(sizes, offset);
    if (SubscriptsToFlatIndex(dimensions, written) != offset) {
      std::fprintf(stderr, "offset %d of %s written as %s reads back as %d\n", offset,
                   qm::ToUtf8(dimensions).c_str(), qm::ToUtf8(written).c_str(),
                   SubscriptsToFlatIndex(dimensions, written));
      std::abort();
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  const qm::ScriptedAnswerer answers;
  const CString text = qm::FromUtf8(qm::fuzz::AsText(data + 1, size - 1));
  switch (data[0] % 4) {
  case 0:
    Styles(text);
    break;
  case 1:
    Colour(text);
    break;
  case 2:
    Numbers(text);
    break;
  default:
    Dimensions(text);
  }
  return 0;
}
