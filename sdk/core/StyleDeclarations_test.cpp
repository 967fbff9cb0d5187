/*
 * Pins the text splitting of style sheets with tables of input and expected parts, run through the
 * three functions separately. The tables include odd input, such as a name without a value or a
 * stray brace, because the splitters report no errors and pass on what they cut. Declarations are
 * compared as an ordered list of pairs, so a lost, added or reordered pair fails.
 */
#include "sdk/core/StyleDeclarations.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Copies each name and value into a standard string, so the result does not depend on the
// temporary vector it is called with.
Pairs ToPairs(const std::vector<StyleDeclaration> &declarations) {
  Pairs pairs;
  for (const StyleDeclaration &d : declarations) {
    pairs.emplace_back(std::u16string(d.name.View()), std::u16string(d.value.View()));
  }
  return pairs;
}

struct DeclarationCase {
  const char16_t *text;
  Pairs pairs;
};

class SplitDeclarationsTest : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(SplitDeclarationsTest, GivesPairsInOrder) {
  EXPECT_EQ(ToPairs(SplitStyleDeclarations(GetParam().text)), GetParam().pairs);
}

// A name runs to the next ':', so whatever a value leaves behind joins it: rgb(10, 20, 30) ends at
// its first blank as rgb(10, and the rest becomes the name 20, 30);stroke. A closing brace after
// the last ';' has no ':' behind it and comes out as a pair named } with no value.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitDeclarationsTest,
    ::testing::Values(
        DeclarationCase{u"fill:red;stroke-width:none",
                        {{u"fill", u"red"}, {u"stroke-width", u"none"}}},
        DeclarationCase{u"stroke:#0000ff; stroke-width:2;}",
                        {{u"stroke", u"#0000ff"}, {u"stroke-width", u"2"}, {u"}", u""}}},
        // Blanks around names and before values are dropped; a value ends at its first blank.
        DeclarationCase{u"  fill :  red ;font-size:12", {{u"fill", u"red"}, {u"font-size", u"12"}}},
        DeclarationCase{u"font-family:Arial Black;fill:blue",
                        {{u"font-family", u"Arial"}, {u"Black;fill", u"blue"}}},
        DeclarationCase{u"fill:rgb(10, 20, 30);stroke:red",
                        {{u"fill", u"rgb(10,"}, {u"20, 30);stroke", u"red"}}},
        DeclarationCase{u"fill:rgb(10,20,30);stroke:red",
                        {{u"fill", u"rgb(10,20,30)"}, {u"stroke", u"red"}}},
        // A duplicate name stays a second pair: the later one is applied last.
        DeclarationCase{u"fill:red;fill:blue", {{u"fill", u"red"}, {u"fill", u"blue"}}},
        // An empty name is dropped with its value; a name without ':' has no value.
        DeclarationCase{u":red;fill:blue", {{u"fill", u"blue"}}},
        DeclarationCase{u"fill", {{u"fill", u""}}}, DeclarationCase{u"fill:", {{u"fill", u""}}},
        // A ';' left over after a value that ended at a blank does not spoil the next name.
        DeclarationCase{u"fill:red ; stroke:blue", {{u"fill", u"red"}, {u"stroke", u"blue"}}},
        DeclarationCase{u"foo;fill:red", {{u"foo;fill", u"red"}}}, DeclarationCase{u"", {}},
        // An empty value keeps the next declaration whole.
        DeclarationCase{u"stroke-dasharray:;background-color:rgb(255,255,49);",
                        {{u"stroke-dasharray", u""}, {u"background-color", u"rgb(255,255,49)"}}},
        DeclarationCase{u"stroke-dasharray: ; fill:red",
                        {{u"stroke-dasharray", u""}, {u"fill", u"red"}}},
        DeclarationCase{u"fill:red; stroke: }", {{u"fill", u"red"}, {u"stroke", u""}, {u"}", u""}}},
        DeclarationCase{u"   ", {}}));

// The second rule loses its line feed and tab. The run }}} counts as one cut, and the line feed
// and blank after it, given a '}' and trimmed, leave the third entry.
TEST(StyleSheetSplitTest, CutsRulesAtClosingBraces) {
  const std::vector<CString> rules =
      SplitStyleSheet(u".a {fill:red;}\n\trect.b {stroke:#0000ff; stroke-width:2;}}}\n ");
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0], u".a {fill:red;}");
  EXPECT_EQ(rules[1], u"rect.b {stroke:#0000ff; stroke-width:2;}");
  EXPECT_EQ(rules[2], u"}") << "the trailing chunk is passed on";
  EXPECT_TRUE(SplitStyleSheet(u"").empty());
}

struct RuleCase {
  const char16_t *text;
  const char16_t *res_class;
  const char16_t *res_name;
  const char16_t *declarations;
};

class SplitRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SplitRuleTest, SplitsSelectorAndDeclarations) {
  const RuleCase &c = GetParam();
  const StyleRuleText rule = SplitStyleRule(c.text);
  EXPECT_EQ(rule.res_class, c.res_class);
  EXPECT_EQ(rule.res_name, c.res_name);
  EXPECT_EQ(rule.declarations, c.declarations);
}

// Only the first '.' divides, so g.a.b gives g and a.b. Without a '.' the class part and the
// declarations are both the whole text, while the name still stops at '{'. The selector parts are
// trimmed but the declarations keep their blanks and closing brace.
INSTANTIATE_TEST_SUITE_P(
    Selectors, SplitRuleTest,
    ::testing::Values(RuleCase{u".a {fill:red;}", u"", u"a", u"fill:red;}"},
                      RuleCase{u"rect.b {stroke:#0000ff;}", u"rect", u"b", u"stroke:#0000ff;}"},
                      RuleCase{u" text . warn { x:1 }", u"text", u"warn", u" x:1 }"},
                      RuleCase{u"rect.b", u"rect", u"b", u""},
                      RuleCase{u"rect {fill:red;}", u"rect {fill:red;}", u"rect",
                               u"rect {fill:red;}"},
                      RuleCase{u"g.a.b {fill:red;}", u"g", u"a.b", u"fill:red;}"},
                      RuleCase{u"}", u"}", u"}", u"}"}));

} // namespace
