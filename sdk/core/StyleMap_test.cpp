/*
 * Checks the key:value parser by flattening its map into a list of pairs and comparing that with a
 * table, so both the kept entries and their order are tested; a separate test covers lookup.
 */
#include "sdk/core/StyleMap.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

Pairs ToPairs(const StyleMap &map) {
  Pairs pairs;
  for (const auto &[key, value] : map) {
    pairs.emplace_back(std::u16string(key.View()), std::u16string(value.View()));
  }
  return pairs;
}

struct MapCase {
  const char16_t *text;
  Pairs pairs;
};

class ParseStyleMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(ParseStyleMapTest, SplitsPairs) {
  EXPECT_EQ(ToPairs(ParseStyleMap(GetParam().text)), GetParam().pairs);
}

// In t:10:20; the second ':' is dropped and the digits join into 1020. In ;; both pairs have an
// empty key, and the second is ignored because the first already holds it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseStyleMapTest,
    ::testing::Values(MapCase{u"a:1;b:2", {{u"a", u"1"}, {u"b", u"2"}}},
                      MapCase{u"a:1;a:2", {{u"a", u"1"}}}, MapCase{u"a:1", {{u"a", u"1"}}},
                      MapCase{u"t:10:20;", {{u"t", u"1020"}}},
                      MapCase{u"c:li\r\nne;", {{u"c", u"line"}}}, MapCase{u"a: b", {{u"a", u" b"}}},
                      MapCase{u" k :v", {{u" k ", u"v"}}},
                      // Sorted by code unit: capitals first.
                      MapCase{u"b:1;B:2;a:3", {{u"B", u"2"}, {u"a", u"3"}, {u"b", u"1"}}},
                      // An empty key is kept when a ';' ends it, not at the end.
                      MapCase{u":x;", {{u"", u"x"}}}, MapCase{u":x", {}},
                      MapCase{u"flag;", {{u"flag", u""}}}, MapCase{u"", {}},
                      MapCase{u";;", {{u"", u""}}}));

// Lookup is case-sensitive, so Color misses color, and a missing key reads as an empty text, just
// like a key stored without a value.
TEST(StyleMapTest, GetValueOfPresentAndMissingKeys) {
  const StyleMap map = ParseStyleMap(u"color:red;width:2");
  EXPECT_EQ(GetStyleMapValue(map, u"color"), u"red");
  EXPECT_EQ(GetStyleMapValue(map, u"width"), u"2");
  EXPECT_TRUE(GetStyleMapValue(map, u"Color").IsEmpty());
  EXPECT_TRUE(GetStyleMapValue(map, u"missing").IsEmpty());
}

} // namespace
