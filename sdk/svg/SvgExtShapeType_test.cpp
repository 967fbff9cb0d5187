/*
 * Checks the preset shape names against their codes in both directions, including the exact stored
 * spellings and the values just outside the range.
 */
#include "sdk/svg/SvgExtShapeType.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(SvgExtShapeType, EveryCodeRoundTripsThroughItsName) {
  std::set<std::u16string> names;
  for (int code = kExtShapeTypeFirst; code <= kExtShapeTypeLast; ++code) {
    SCOPED_TRACE(code);
    const char16_t *name = ExtShapeTypeName(code);
    // Fatal on failure, because the lines below build a string from the pointer.
    ASSERT_NE(name, nullptr);
    EXPECT_LT(std::u16string(name).size(), 64u);
    names.insert(name);
    EXPECT_EQ(ExtShapeTypeCode(name), code);
  }
  // 208 - 100 + 1 = 109 codes, so a smaller set would mean that two codes share a name.
  EXPECT_EQ(names.size(), 109u);
}

TEST(SvgExtShapeType, LandmarksKeepTheirStoredSpelling) {
  // Spellings such as "Diamon", "Dicision" and the lower-case "arc" are the stored ones; tidying
  // them would break the match with names in page files.
  const struct {
    int code;
    const char16_t *name;
  } cases[] = {{100, u"Snip Single Corner Rectangle"},
               {107, u"Isosceles Triangle"},
               {111, u"Diamon"},
               {138, u"Double Bracket"},
               {142, u"left Brace"},
               {144, u"Arrow"},
               {145, u"Striped Right Arrow"},
               {155, u"Plus"},
               {161, u"Flowchart::Process"},
               {163, u"Flowchart::Dicision"},
               {189, u"Explosion 1"},
               {191, u"4Point Star"},
               {201, u"Rectangular Callouts"},
               {206, u"arc"},
               {207, u"chord"},
               {208, u"Pie"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(std::u16string(ExtShapeTypeName(c.code)), c.name);
  }
}

TEST(SvgExtShapeType, OnlyExactNamesAndPresetCodesAreKnown) {
  // Near misses: corrected spelling, other case, a trailing space, empty text and a longer name.
  // The answer 0 lies outside the preset codes, so it can mean "unknown".
  for (const char16_t *name : {u"Diamond", u"pie", u"Arc", u"Chord", u"Flowchart::Decision",
                               u"Left Brace", u"Pie ", u"", u"Snip Single Corner Rectangle2"})
    EXPECT_EQ(ExtShapeTypeCode(name), 0);
  for (int code : {-1, 0, 99, 209, 1000})
    EXPECT_EQ(ExtShapeTypeName(code), nullptr) << code;
}

} // namespace
