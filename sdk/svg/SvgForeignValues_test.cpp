/*
 * Checks the value readers with tables of input texts and the results expected for them, one test
 * for each kind of value. Colours are compared as text through Shown, opacities and lengths as
 * optional numbers, where an empty one means the text must be refused. Declaration blocks are
 * checked field by field.
 */
#include "sdk/svg/SvgForeignValues.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

std::string Shown(const std::optional<CString> &text) {
  return text ? qm::ToUtf8(*text) : std::string("(none)");
}

TEST(SvgForeignValues, ColoursReadAsSvgReadsThem) {
  // The rows cover rounding (10% is 25.5, so 26), values held to the range, hues below zero, and
  // both hex forms with alpha. An alpha of 1 or FF has to vanish from the result, giving
  // "rgb(...)".
  const struct {
    const char16_t *text;
    const char *expected; // "(none)": the page's reader takes the text as it is
  } cases[] = {
      {u"rgb(82.75%, 82.43%, 82.51%)", "rgb(211,210,210)"},
      {u"rgb(10%,50%,90%)", "rgb(26,128,230)"},
      {u"rgb(300,-20,127.6)", "rgb(255,0,128)"},
      {u"rgba(255, 0, 0, 0.5)", "rgba(255,0,0,0.5)"},
      {u"rgb(0 0 255 / 25%)", "rgba(0,0,255,0.25)"},
      {u"rgba(1,2,3,1)", "rgb(1,2,3)"},
      {u"hsl(120, 100%, 25%)", "rgb(0,128,0)"},
      {u"HSL(0,100%,50%)", "rgb(255,0,0)"},
      {u"hsl(30 80% 60%)", "rgb(235,153,71)"},
      {u"hsl(-120, 100%, 50%)", "rgb(0,0,255)"},
      {u"hsla(240, 100%, 50%, 0.5)", "rgba(0,0,255,0.5)"},
      {u"hsl(0, 0%, 100%)", "rgb(255,255,255)"},
      {u" Gray ", "rgb(128,128,128)"},
      {u"green", "rgb(0,128,0)"},
      {u"purple", "rgb(128,0,128)"},
      {u"red", "(none)"},
      {u"#f80", "(none)"},
      {u"#f808", "rgba(255,136,0,0.5333)"},
      {u"#11223380", "rgba(17,34,51,0.502)"},
      {u"#2060C0FF", "rgb(32,96,192)"},
      {u"#12g4", "(none)"},
      {u"#1234567", "(none)"},
      {u"none", "(none)"},
      {u"url(#g)", "(none)"},
      {u"rgb(1,2)", "(none)"},
      {u"hsl(a,b,c)", "(none)"},
      {u"rgb(1px,2,3)", "(none)"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Shown(ForeignColorText(CString(c.text))), c.expected) << qm::ToUtf8(CString(c.text));
  // A leading blank and other case are allowed, but the whole word has to be there.
  EXPECT_TRUE(IsCurrentColorText(u" currentcolor"));
  EXPECT_FALSE(IsCurrentColorText(u"current"));
}

TEST(SvgForeignValues, OpacitiesAsNumbersOrPercentages) {
  // Values beyond the range are held to it, so "150%" is 1 and "-1" is 0, while "0.5px" is refused
  // for its unit.
  const struct {
    const char16_t *text;
    std::optional<double> opacity;
  } cases[] = {{u"0.25", 0.25}, {u"50%", 0.5}, {u" 40 % ", 0.4}, {u"150%", 1},
               {u"-1", 0},      {u"half", {}}, {u"", {}},        {u"0.5px", {}}};
  // The doubles are compared exactly, which works because 40 / 100 gives the same double as the
  // literal 0.4.
  for (const auto &c : cases)
    EXPECT_EQ(ForeignOpacity(CString(c.text)), c.opacity) << qm::ToUtf8(CString(c.text));
}

TEST(SvgForeignValues, LengthsInPixels) {
  const struct {
    const char16_t *text;
    std::optional<double> pixels;
  } cases[] = {
      {u"12", 12},   {u"12px", 12},      {u"1in", 96},   {u"2.54cm", 96}, {u"25.4mm", 96},
      {u"72pt", 96}, {u"1pc", 16},       {u"1.5em", 15}, {u"2ex", 10},    {u" 3 em ", 30},
      {u"50%", {}},  {u"3furlongs", {}}, {u"em", {}},    {u"", {}},
  };
  // With a font size of 10, 1.5em is 15 and 2ex is 2 * 5 = 10. "em" alone is refused because no
  // number stands before it.
  for (const auto &c : cases)
    EXPECT_EQ(ForeignLength(CString(c.text), 10), c.pixels) << qm::ToUtf8(CString(c.text));
}

TEST(SvgForeignValues, TransformsLoseTheirCssUnits) {
  EXPECT_EQ(ForeignTransformText(u"translate(10px, 2.5px) rotate(30deg)"),
            CString(u"translate(10, 2.5) rotate(30)"));
  EXPECT_EQ(ForeignTransformText(u"scale(2)"), CString(u"scale(2)"));
}

TEST(SvgForeignValues, DeclarationsKeepBlanksAndParentheses) {
  // Six pieces go in and four come out: "empty:" has no value and ":x" no name. The ';' inside
  // translate() must not add a seventh.
  const auto declarations = ForeignDeclarations(
      u" font-family : Liberation Sans ; transform: translate(1px; 2px) ;fill:red !important;"
      u"stroke-dasharray:5 3;empty:;:x");
  // Stops the test on a wrong count, since the lines below would index past the end of the vector.
  ASSERT_EQ(declarations.size(), 4u);
  EXPECT_EQ(declarations[0].name, CString(u"font-family"));
  EXPECT_EQ(declarations[0].value, CString(u"Liberation Sans"));
  EXPECT_EQ(declarations[1].value, CString(u"translate(1px; 2px)"));
  EXPECT_EQ(declarations[2].value, CString(u"red"));
  EXPECT_TRUE(declarations[2].important);
  EXPECT_FALSE(declarations[0].important);
  EXPECT_EQ(declarations[3].value, CString(u"5 3"));
}

} // namespace
