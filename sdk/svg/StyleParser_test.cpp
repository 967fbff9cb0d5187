/*
 * Checks style sheets, inline styles and single declarations by parsing them and writing the
 * resulting resources out again with GetStyleValue. Expected styles are therefore in the writer's
 * own order and number format, not in the form that was parsed. GetStyleValue(true) gives the bare
 * declarations and GetStyleValue(false) a whole rule with selector and braces; the round trip
 * tests feed each form back to the parser entry that reads it.
 */
#include "sdk/svg/StyleParser.h"

#include "sdk/svg/SvgNodeResource.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct ParsedRule {
  std::u16string res_class;
  std::u16string res_name;
  std::u16string style; // the inline form: what is set, with its values
  bool operator==(const ParsedRule &) const = default;
};

// GoogleTest finds this through the namespace of ParsedRule, so it has to stay in the same one.
// The texts are turned into UTF-8 because a narrow stream does not print char16_t strings.
std::ostream &operator<<(std::ostream &out, const ParsedRule &rule) {
  return out << qm::ToUtf8(CString(rule.res_class.c_str())) << "."
             << qm::ToUtf8(CString(rule.res_name.c_str())) << " {"
             << qm::ToUtf8(CString(rule.style.c_str())) << "}";
}

std::vector<ParsedRule> Rules(const CStyleParser &parser) {
  std::vector<ParsedRule> rules;
  for (const auto &res : parser.GetRuleList())
    rules.push_back({res->Get_res_class(), res->Get_res_name(), res->GetStyleValue(true)});
  return rules;
}

struct SheetCase {
  const char16_t *text;
  std::vector<ParsedRule> rules;
};

class StyleSheetTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(StyleSheetTest, GivesTheValidRulesInOrder) {
  // A new parser for each case, since ParseStyleSheet appends to the rule list and does not clear
  // it.
  CStyleParser parser;
  EXPECT_EQ(&parser.ParseStyleSheet(GetParam().text), &parser);
  EXPECT_EQ(Rules(parser), GetParam().rules);
}

// A sheet that sets just fill is written back with its opacity beside it, 1.00 when none was
// given.
const char16_t kRed[] = u"fill:rgb(255,0,0);fill-opacity:1.00;";

// Two things decide whether a rule survives: the '.' test on its selector and the result of
// ParseStyleDeclarations. In p {x:1.5} a '.' exists but comes after the '{', so the rule is
// dropped before its declarations are read; .c {foo:1;} passes that test and is dropped because no
// name is recognised. The .k rule stays, since a known name counts even when its value is refused.
INSTANTIATE_TEST_SUITE_P(
    Sheets, StyleSheetTest,
    ::testing::Values(
        SheetCase{u".a {fill:red;}\n\trect.b {stroke:#0000ff; stroke-width:2;}",
                  {{u"", u"a", kRed},
                   {u"rect", u"b", u"stroke:rgb(0,0,255);stroke-opacity:1.00;stroke-width:2.00;"}}},
        // Rules without a recognised declaration are dropped; the others keep their order.
        SheetCase{u".c {foo:1;} .d {fill:red} .e {}", {{u"", u"d", kRed}}},
        // A keyword outside its table leaves the property unset but the rule stands.
        SheetCase{u".k {stroke-linecap:bogus;text-anchor:left;font-style:bold;visibility:none;"
                  u"stroke-linejoin:Round}",
                  {{u"", u"k", u""}}},
        // The later of two declarations of one property wins.
        SheetCase{u".dup {fill:red;fill:#0000ff;stroke-width:1;stroke-width:3}",
                  {{u"", u"dup", u"fill:rgb(0,0,255);fill-opacity:1.00;stroke-width:3.00;"}}},
        // Class parts: element before the first '.', the rest up to '{' as the name.
        SheetCase{u"rect.warn{fill:red} g.x.y {fill:red} .only {fill:red}",
                  {{u"rect", u"warn", kRed}, {u"g", u"x.y", kRed}, {u"", u"only", kRed}}},
        // Without a '.', the selector stays in the first name and nothing is recognised.
        SheetCase{u"text {fill:red}", {}},
        // Nor when a later declaration is one: a rule that names no class is dropped.
        SheetCase{u"text { stroke:(1,2); fill:red } p {x:1.5}", {}},
        // White space around selectors, names and values.
        SheetCase{u"\n\t  rect . b  {\n\t  fill :  red ;  stroke-width :\t2 ; }\n\t\n",
                  {{u"rect", u"b", u"fill:rgb(255,0,0);fill-opacity:1.00;stroke-width:2.00;"}}},
        // A value ends at its first blank.
        SheetCase{u".f {font-family:Arial Black;}", {{u"", u"f", u"font-family:Arial;"}}},
        SheetCase{u"", {}}, SheetCase{u" } }} ", {}}));

struct DeclarationCase {
  const char16_t *text;
  bool recognised;
  const char16_t *style;
};

class DeclarationsTest : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclarationsTest, FillTheResource) {
  CSvgNodeResource res;
  EXPECT_EQ(ParseStyleDeclarations(&res, GetParam().text), GetParam().recognised);
  EXPECT_EQ(std::u16string(res.GetStyleValue(true)), GetParam().style);
}

// The written order is the resource's, not the input's: font-size, text-anchor and font-weight
// come back with font-weight first. Values are normalised too, so 14 becomes 14.000000, -3.7%
// loses its fraction towards zero and becomes -3, and collapse comes back as visible. The names
// id, class and type are not in ApplyDeclaration's list, and Fill differs from fill by case, so
// that text gives false and sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Declarations, DeclarationsTest,
    ::testing::Values(
        DeclarationCase{u"fill:none", true, u"fill:rgb(0,0,0);fill-opacity:1.00;"},
        // A colour the parser rejects still sets the flag; the colour stays as it was.
        DeclarationCase{u"stroke:rgb(1,2)", true, u"stroke:rgb(255,255,255);stroke-opacity:1.00;"},
        DeclarationCase{u"color:#010203;background-color:rgb(4,5,6)", true,
                        u"color:rgb(1,2,3);background-color:rgb(4,5,6);"},
        DeclarationCase{u"stroke-dasharray:5,3", true, u"stroke-dasharray:5,3;"},
        DeclarationCase{u"stroke-width:none", true, u"stroke-width:0.00;"},
        DeclarationCase{u"stroke-linecap:square;stroke-linejoin:bevel", true,
                        u"stroke-linecap:square;stroke-linejoin:bevel;"},
        DeclarationCase{u"visibility:collapse", true, u"visibility:visible;"},
        DeclarationCase{u"visibility:hidden", true, u"visibility:hidden;"},
        DeclarationCase{u"font-style:italic", true, u"font-style:italic;"},
        DeclarationCase{u"font-style:oblique", true, u"font-style:oblique;"},
        DeclarationCase{u"baseline-shift:-3.7%", true, u"baseline-shift:-3;"},
        DeclarationCase{u"font-size:14;text-anchor:middle;font-weight:bold", true,
                        u"font-weight:bold;font-size:14.000000;text-anchor:middle;"},
        DeclarationCase{u"alignment-baseline:hanging", true, u"alignment-baseline:hanging;"},
        // Opacities alone are set but written only beside their colour.
        DeclarationCase{u"fill-opacity:0.5;fill:red", true,
                        u"fill:rgb(255,0,0);fill-opacity:0.50;"},
        // Names are case-sensitive; base attribute names are not style properties.
        DeclarationCase{u"Fill:red;id:x;class:y;type:z", false, u""},
        DeclarationCase{u"", false, u""}));

TEST(StyleParserInline, ReplacesTheInlineResource) {
  CStyleParser parser;
  CSvgNodeResource *first = parser.ParseInlineStyle(u"fill:red;stroke-width:none");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(parser.GetInlineStyle(), first);
  EXPECT_EQ(std::vector<int>(first->Get_fill(), first->Get_fill() + 3),
            (std::vector<int>{255, 0, 0}));
  // The text none is no number, yet the declaration counts as given: the width reads 0 and its
  // flag is set.
  EXPECT_FLOAT_EQ(first->Get_stroke_width(), 0.0f);
  EXPECT_TRUE(first->Get_b_stroke_width());

  // ParseInlineStyle deletes the old resource before it parses, so first is dangling from here on
  // and must not be read. A new resource is filled each time, which is why the earlier fill is not
  // set in it.
  CSvgNodeResource *second = parser.ParseInlineStyle(u"stroke:blue");
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->Get_b_fill());

  // The old resource is gone before the text is found to hold nothing known, so the result is null
  // rather than the stroke resource from the call above.
  EXPECT_EQ(parser.ParseInlineStyle(u"foo:bar"), nullptr);
  EXPECT_EQ(parser.GetInlineStyle(), nullptr);
  EXPECT_TRUE(parser.GetRuleList().empty());
}

TEST(StyleParserRule, AlwaysAnswersTrue) {
  CStyleParser parser;
  // The return value does not tell whether a rule was kept; the list does, and it holds just the
  // second rule.
  EXPECT_TRUE(parser.ParseStyleRule(u".c {foo:1;}"));
  EXPECT_TRUE(parser.ParseStyleRule(u"rect.b {fill:red}"));
  EXPECT_EQ(Rules(parser), (std::vector<ParsedRule>{{u"rect", u"b", kRed}}));
}

TEST(StyleParserRule, LongSelectorPartsAreCut) {
  CStyleParser parser;
  // The 80 characters are more than a resource keeps of a name; the first 63 remain and the rule
  // itself is still accepted.
  const std::u16string name(80, u'n');
  parser.ParseStyleRule(CString((u"." + name + u" {fill:red}").c_str()));
  ASSERT_EQ(parser.GetRuleList().size(), 1u);
  EXPECT_EQ(std::u16string(parser.GetRuleList()[0]->Get_res_name()), name.substr(0, 63));
}

TEST(StyleParserRoundTrip, BothFormsReadBackAsWritten) {
  CSvgNodeResource res;
  res.Set_res_class(u"text");
  res.Set_res_name(u"label");
  // The true passed last to each setter marks the property as set, as the parser does for the
  // declarations it applies.
  res.Set_visibility(false, true);
  res.Set_fill(1, 2, 3, true);
  res.Set_fill_opacity(0.5f, true);
  res.Set_stroke(4, 5, 6, true);
  res.Set_stroke_width(2.0f, true);
  res.Set_stroke_linecap(256, true);
  res.Set_stroke_linejoin(0, true);
  res.Set_stroke_dasharray(u"4,2", true);
  res.Set_color(7, 8, 9, true);
  res.Set_font_family(u"Verdana", true);
  res.Set_font_size(12.5f, true);
  res.Set_text_anchor(2, true);
  res.Set_baseline_shift(-3, true);
  res.Set_font_style(1, true);
  res.Set_background_color(10, 11, 12, true);
  // The inline form is the yardstick for both readings below, so a property lost on either way
  // shows as a different text.
  const std::u16string expected = res.GetStyleValue(true);

  CStyleParser parser;
  parser.ParseStyleSheet(CString(res.GetStyleValue(false)));
  ASSERT_EQ(parser.GetRuleList().size(), 1u);
  CSvgNodeResource &rule = *parser.GetRuleList()[0];
  EXPECT_EQ(std::u16string(rule.Get_res_class()), u"text");
  EXPECT_EQ(std::u16string(rule.Get_res_name()), u"label");
  EXPECT_EQ(std::u16string(rule.GetStyleValue(true)), expected);
  EXPECT_EQ(rule.Get_font_style(), 1);

  CSvgNodeResource *inlineStyle = parser.ParseInlineStyle(CString(expected.c_str()));
  ASSERT_NE(inlineStyle, nullptr);
  EXPECT_EQ(std::u16string(inlineStyle->GetStyleValue(true)), expected);
}

// What a CSS reader sees of a rule text: the declarations between the braces, each ended by a
// ';', as name and value with no blank inside.
std::vector<std::pair<std::u16string, std::u16string>> CssDeclarations(std::u16string_view rule) {
  const std::size_t open = rule.find(u'{');
  const std::size_t close = rule.rfind(u'}');
  std::vector<std::pair<std::u16string, std::u16string>> found;
  // Without the order test, close - open - 1 could wrap to a huge unsigned length.
  if (open == std::u16string_view::npos || close == std::u16string_view::npos || close < open)
    return found;
  std::u16string_view body = rule.substr(open + 1, close - open - 1);
  while (!body.empty()) {
    const std::size_t end = body.find(u';');
    // With no ';' left, end is npos and substr takes all that remains, so an unended last piece is
    // still checked.
    std::u16string_view piece = body.substr(0, end);
    while (!piece.empty() && piece.front() == u' ')
      piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == u' ')
      piece.remove_suffix(1);
    if (!piece.empty()) {
      const std::size_t colon = piece.find(u':');
      EXPECT_NE(colon, std::u16string_view::npos) << "no ':' in " << qm::ToUtf8(CString(piece));
      // If a ';' were missing between two declarations, both would land in one piece with the
      // blank between them, as in fill:red stroke:blue. A value that holds a blank fails here as
      // well.
      EXPECT_EQ(piece.find(u' '), std::u16string_view::npos)
          << "declaration not ended by ';': " << qm::ToUtf8(CString(piece));
      if (colon != std::u16string_view::npos)
        found.emplace_back(piece.substr(0, colon), piece.substr(colon + 1));
    }
    if (end == std::u16string_view::npos)
      break;
    body.remove_prefix(end + 1);
  }
  return found;
}

TEST(StyleParserRoundTrip, RulesOfAStyleFileAreCssDeclarations) {
  CSvgNodeResource res;
  res.Set_res_name(u"alarm");
  res.Set_fill(0, 192, 0, true);
  res.Set_stroke(1, 2, 3, true);
  res.Set_font_size(12.0f, true);
  const std::u16string rule = res.GetStyleValue(false);
  EXPECT_EQ(rule.substr(0, 9), u".alarm { ");
  EXPECT_EQ(rule.substr(rule.size() - 2), u" }");
  const auto declarations = CssDeclarations(rule);
  // The fill and the stroke each bring their opacity, and font-size makes five. The assertion
  // stops the test before the indexing below could run past a shorter list.
  ASSERT_EQ(declarations.size(), 5u) << qm::ToUtf8(CString(rule.c_str()));
  EXPECT_EQ(declarations[0].first, u"fill");
  EXPECT_EQ(declarations[0].second, u"rgb(0,192,0)");
  EXPECT_EQ(declarations[1].first, u"fill-opacity");
  EXPECT_EQ(declarations[1].second, u"1.00");

  // Our reader gives back the same resource.
  CStyleParser parser;
  parser.ParseStyleSheet(CString(rule.c_str()));
  ASSERT_EQ(parser.GetRuleList().size(), 1u);
  EXPECT_EQ(std::u16string(parser.GetRuleList()[0]->GetStyleValue(false)), rule);
}

TEST(StyleParserRoundTrip, AnEmptyDashArrayKeepsTheDeclarationsAfterIt) {
  // A page made solid after its colour was chosen: the colour follows the empty dash array.
  CSvgNodeResource res;
  res.Set_stroke_dasharray(u"1,1,1", true);
  res.Set_background_color(255, 255, 49, true);
  // The dash array is emptied but still passed as set, and the colour set before this call must
  // not be lost when the texts are read back.
  res.Set_stroke_dasharray(u"", true);
  const std::u16string inlineText = res.GetStyleValue(true);
  const std::u16string rule = res.GetStyleValue(false);

  CStyleParser parser;
  CSvgNodeResource *read = parser.ParseInlineStyle(CString(inlineText.c_str()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::u16string(read->Get_stroke_dasharray()), u"");
  ASSERT_TRUE(read->Get_b_background_color());
  EXPECT_EQ(read->Get_background_color()[2], 49);
  EXPECT_EQ(std::u16string(read->GetStyleValue(true)), inlineText);

  // The inline resource is kept apart from the rule list, so the same parser ends with one rule.
  parser.ParseStyleSheet(CString(rule.c_str()));
  ASSERT_EQ(parser.GetRuleList().size(), 1u);
  EXPECT_EQ(std::u16string(parser.GetRuleList()[0]->GetStyleValue(false)), rule);
}

} // namespace
