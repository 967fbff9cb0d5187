#include "sdk/core/ColorParser.h"

#include "sdk/core/NamedColors.h"
#include "tests/support/Utf8Text.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using Bytes = std::array<unsigned char, 4>;

struct ColorCase {
  const char16_t *text;
  int result;
  Bytes bytes; // starts as {9, 9, 9, 9}: untouched bytes stay 9
};

class ParseColorValueTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ParseColorValueTest, ReadsText) {
  const ColorCase &c = GetParam();
  Bytes bytes{9, 9, 9, 9};
  EXPECT_EQ(ParseColorValue(c.text, bytes.data()), c.result) << Utf8(c.text);
  EXPECT_EQ(bytes, c.bytes) << Utf8(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParseColorValueTest,
    ::testing::Values(
        // Functional rgb: separators are ',', blank and parentheses, runs count as one.
        ColorCase{u"rgb(255, 128, 0)", 3, {255, 128, 0, 9}},
        ColorCase{u"rgb(255,128,0)", 3, {255, 128, 0, 9}},
        ColorCase{u"RGB 255 128 0", 3, {255, 128, 0, 9}},
        ColorCase{u"  rgb ( 1 ,, 2 ) 3 ", 3, {1, 2, 3, 9}},
        ColorCase{u"rgb(1,2,3,4)", 3, {1, 2, 3, 9}},
        // The form pages write, and texts that differ from it by one character.
        ColorCase{u"rgb(0,119,189)", 3, {0, 119, 189, 9}},
        ColorCase{u"RGB(1,22,255)", 3, {1, 22, 255, 9}},
        ColorCase{u"rgb(999,0,0)", 3, {231, 0, 0, 9}}, ColorCase{u"rgb(0001,0,0)", 3, {1, 0, 0, 9}},
        ColorCase{u"rgb(1,2,3))", 3, {1, 2, 3, 9}}, ColorCase{u"rgb(1,2,3", 3, {1, 2, 3, 9}},
        ColorCase{u"rgb(,1,2,3)", 3, {1, 2, 3, 9}}, ColorCase{u"rgb(1,2,)", -1, {9, 9, 9, 9}},
        // Low eight bits, no clamping; numbers read by leading digits.
        ColorCase{u"rgb(256,0,0)", 3, {0, 0, 0, 9}},
        ColorCase{u"rgb(-1,511,7.9)", 3, {255, 255, 7, 9}},
        ColorCase{u"rgb(100%,50%,x)", 3, {100, 50, 0, 9}},
        // Missing components: -1 and nothing written.
        ColorCase{u"rgb(255,0)", -1, {9, 9, 9, 9}}, ColorCase{u"rgb()", -1, {9, 9, 9, 9}},
        ColorCase{u"rgba(255,0,0)", -1, {9, 9, 9, 9}},
        // rgba: alpha is the number times 255, truncated.
        ColorCase{u"rgba(255,0,0,0.5)", 4, {255, 0, 0, 127}},
        ColorCase{u"RGBA(1 2 3 1)", 4, {1, 2, 3, 255}},
        ColorCase{u"rgba(1,2,3,0)", 4, {1, 2, 3, 0}},
        // Alpha keeps the low eight bits; beyond the integer range it gives 0.
        ColorCase{u"rgba(1,2,3,2)", 4, {1, 2, 3, 254}},
        ColorCase{u"rgba(1,2,3,1e300)", 4, {1, 2, 3, 0}},
        ColorCase{u"rgba(1,2,3,nan)", 4, {1, 2, 3, 0}},
        // The keyword is case-sensitive: Rgb is read as a colour name.
        ColorCase{u"Rgb(255,0,0)", 3, {0, 0, 0, 9}},
        // Hexadecimal: pairs by position, either case.
        ColorCase{u"#FF8000", 3, {255, 128, 0, 9}}, ColorCase{u"#ff8000", 3, {255, 128, 0, 9}},
        ColorCase{u"#0a0B0c", 3, {10, 11, 12, 9}},
        // Three digits: each digit doubled.
        ColorCase{u"#abc", 3, {0xaa, 0xbb, 0xcc, 9}}, ColorCase{u"#fff", 3, {255, 255, 255, 9}},
        ColorCase{u"#f80", 3, {255, 136, 0, 9}}, ColorCase{u"#F80", 3, {255, 136, 0, 9}},
        ColorCase{u"#000", 3, {0, 0, 0, 9}},
        // Three characters that are not all hexadecimal digits keep the pairs by position.
        ColorCase{u"#1g2", 3, {1, 2, 0, 9}},
        // A non-hexadecimal character ends its pair's number.
        ColorCase{u"#zz1g00", 3, {0, 1, 0, 9}}, ColorCase{u"#", 3, {0, 0, 0, 9}},
        // Names.
        ColorCase{u"red", 3, {255, 0, 0, 9}}, ColorCase{u"Red", 3, {255, 0, 0, 9}},
        ColorCase{u"gray", 3, {190, 190, 190, 9}}, ColorCase{u"GRAY", 3, {190, 190, 190, 9}},
        ColorCase{u"grey", 3, {190, 190, 190, 9}}, ColorCase{u"lightGray", 3, {211, 211, 211, 9}},
        ColorCase{u"grey0", 3, {0, 0, 0, 9}}, ColorCase{u"grey100", 3, {255, 255, 255, 9}},
        // Unknown, empty, untrimmed and "none" give black and 3.
        ColorCase{u"nosuchcolour", 3, {0, 0, 0, 9}}, ColorCase{u"", 3, {0, 0, 0, 9}},
        ColorCase{u"none", 3, {0, 0, 0, 9}}, ColorCase{u" red", 3, {0, 0, 0, 9}}));

TEST(IsNoPaintTextTest, NamesTheTwoPaintsThatDrawNothing) {
  EXPECT_TRUE(IsNoPaintText(u"none"));
  EXPECT_TRUE(IsNoPaintText(u"transparent"));
  for (const char16_t *text : {u"", u"None", u" none", u"black", u"rgb(0,0,0)", u"#000"})
    EXPECT_FALSE(IsNoPaintText(text));
}

// Every byte value of each channel is written in decimal without leading zeros, and reads
// back as the same bytes.
TEST(ColorToRgbTextTest, WritesEveryByteAndReadsBack) {
  for (int value = 0; value < 256; ++value) {
    const unsigned char color[3] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(255 - value),
                                    static_cast<unsigned char>(value / 2)};
    const std::string expected = "rgb(" + std::to_string(value) + "," +
                                 std::to_string(255 - value) + "," + std::to_string(value / 2) +
                                 ")";
    const CString text = ColorToRgbText(color);
    ASSERT_EQ(Utf8(text), expected);
    Bytes read = {9, 9, 9, 9};
    ASSERT_EQ(ParseColorValue(text, read.data()), 3) << expected;
    EXPECT_EQ(read[0], color[0]);
    EXPECT_EQ(read[1], color[1]);
    EXPECT_EQ(read[2], color[2]);
  }
}

// Colours asked for again, between others that take their place in the recent texts, still
// give their own text; the same colour asked twice in a row shares one text.
TEST(ColorToRgbTextTest, ColoursAskedAgainGiveTheirOwnText) {
  for (int round = 0; round < 3; ++round)
    for (int value = 0; value < 256; value += 5) {
      const unsigned char color[3] = {static_cast<unsigned char>(value), 119,
                                      static_cast<unsigned char>(255 - value)};
      const std::string expected =
          "rgb(" + std::to_string(value) + ",119," + std::to_string(255 - value) + ")";
      const CString text = ColorToRgbText(color);
      ASSERT_EQ(Utf8(text), expected);
      EXPECT_EQ(ColorToRgbText(color).GetString(), text.GetString()) << expected;
    }
}

struct NamedRow {
  const char16_t *name;
  int red;
  int green;
  int blue;
};

class NamedColorTest : public ::testing::TestWithParam<NamedRow> {};

TEST_P(NamedColorTest, HasTheRowOfTheX11Table) {
  const NamedRow &row = GetParam();
  Bytes bytes{9, 9, 9, 9};
  LookupNamedColor(row.name, bytes.data());
  EXPECT_EQ(bytes,
            (Bytes{static_cast<unsigned char>(row.red), static_cast<unsigned char>(row.green),
                   static_cast<unsigned char>(row.blue), 9}))
      << Utf8(row.name);
}

INSTANTIATE_TEST_SUITE_P(
    TellingRows, NamedColorTest,
    ::testing::Values(
        NamedRow{u"black", 0, 0, 0}, NamedRow{u"white", 255, 255, 255},
        NamedRow{u"grey", 190, 190, 190}, NamedRow{u"dimgrey", 105, 105, 105},
        NamedRow{u"dimgray", 105, 105, 105}, NamedRow{u"lightgrey", 211, 211, 211},
        NamedRow{u"grey0", 0, 0, 0}, NamedRow{u"grey1", 3, 3, 3}, NamedRow{u"grey2", 5, 5, 5},
        NamedRow{u"grey50", 127, 127, 127}, NamedRow{u"gray100", 255, 255, 255},
        NamedRow{u"green", 0, 255, 0}, NamedRow{u"maroon", 176, 48, 96},
        NamedRow{u"purple", 160, 32, 240}, NamedRow{u"royalblue", 65, 105, 225},
        NamedRow{u"royalblue1", 72, 118, 255}, NamedRow{u"royalblue2", 67, 110, 238},
        NamedRow{u"royalblue3", 58, 95, 205}, NamedRow{u"royalblue4", 39, 64, 139},
        NamedRow{u"royalblue5", 0, 34, 102}, NamedRow{u"aqua", 0, 255, 255},
        NamedRow{u"lemonchiffon", 255, 250, 205}, NamedRow{u"lemonchiffon1", 255, 250, 205},
        NamedRow{u"lemonchiffon2", 238, 233, 191}, NamedRow{u"lemonchiffon3", 205, 201, 165},
        NamedRow{u"lemonchiffon4", 139, 137, 112}, NamedRow{u"slategrey", 112, 128, 144},
        NamedRow{u"SlateGray", 112, 128, 144}, NamedRow{u"navyblue", 0, 0, 128},
        // Names whose X11 spelling has blanks are stored without them only.
        NamedRow{u"navy blue", 0, 0, 0},
        // Left out of the table: they read as black.
        NamedRow{u"darkgrey", 0, 0, 0}, NamedRow{u"darkgray", 0, 0, 0},
        NamedRow{u"darkblue", 0, 0, 0}, NamedRow{u"darkcyan", 0, 0, 0},
        NamedRow{u"darkmagenta", 0, 0, 0}, NamedRow{u"darkred", 0, 0, 0},
        NamedRow{u"lightgreen", 0, 0, 0}));

TEST(NamedColorTableTest, HoldsUniqueLowerCaseGreyNamesInOrder) {
  const auto table = NamedColorTable();
  EXPECT_EQ(table.size(), 546u);
  std::set<std::u16string> names;
  std::u16string previous;
  for (const NamedColor &entry : table) {
    const std::u16string name(entry.name);
    EXPECT_TRUE(names.insert(name).second) << Utf8(entry.name) << " twice";
    EXPECT_LT(previous, name) << "sorted for the lookup";
    EXPECT_EQ(name.find(u"gray"), std::u16string::npos) << Utf8(entry.name);
    for (char16_t ch : name) {
      EXPECT_FALSE(ch == u' ' || (ch >= u'A' && ch <= u'Z')) << Utf8(entry.name);
    }
    previous = name;
  }
}

TEST(NamedColorTableTest, EveryNameIsFoundByTheLookup) {
  for (const NamedColor &entry : NamedColorTable()) {
    Bytes bytes{9, 9, 9, 9};
    LookupNamedColor(entry.name, bytes.data());
    EXPECT_EQ(bytes, (Bytes{entry.red, entry.green, entry.blue, 9})) << Utf8(entry.name);
  }
}

struct HslCase {
  HslColor hsl;
  Bytes bytes;
};

class HslToRgbTest : public ::testing::TestWithParam<HslCase> {};

TEST_P(HslToRgbTest, ConvertsAndCopiesAlpha) {
  Bytes bytes{9, 9, 9, 9};
  EXPECT_EQ(HslToRgb(bytes.data(), GetParam().hsl), bytes.data());
  EXPECT_EQ(bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Model, HslToRgbTest,
                         ::testing::Values(HslCase{{0, 0, 50, 7}, {127, 127, 127, 7}},
                                           HslCase{{200, 0, 100, 0}, {255, 255, 255, 0}},
                                           HslCase{{0, 100, 50, 255}, {255, 0, 0, 255}},
                                           HslCase{{120, 100, 50, 1}, {0, 255, 0, 1}},
                                           HslCase{{240, 100, 50, 1}, {0, 0, 255, 1}},
                                           HslCase{{60, 100, 25, 1}, {127, 127, 0, 1}},
                                           HslCase{{180, 50, 75, 1}, {159, 223, 223, 1}},
                                           HslCase{{360, 100, 50, 1}, {255, 0, 0, 1}},
                                           // Out-of-range percentages are held to the byte range.
                                           HslCase{{0, 0, 250, 1}, {255, 255, 255, 1}},
                                           HslCase{{0, 0, -20, 1}, {0, 0, 0, 1}},
                                           HslCase{{0, 100, 150, 1}, {255, 255, 255, 1}}));

struct RgbToHslCase {
  Bytes bytes;
  int hue;
  float saturation;
  float lightness;
};

TEST(RgbToHslTest, ConvertsByTheMaximumChannel) {
  const RgbToHslCase cases[] = {
      {{128, 128, 128, 7}, 0, 0.0f, 50.196f},    // grey: no hue, no saturation
      {{255, 0, 0, 1}, 0, 100.0f, 50.0f},        // red is the maximum
      {{0, 255, 0, 1}, 120, 100.0f, 50.0f},      // green
      {{0, 0, 255, 1}, 240, 100.0f, 50.0f},      // blue
      {{255, 0, 128, 1}, 329, 100.0f, 50.0f},    // negative fraction wraps by one turn
      {{159, 223, 223, 1}, 180, 50.0f, 74.902f}, // lightness above 0.5: the second form
      {{200, 100, 50, 1}, 20, 60.0f, 49.020f},   // lightness below 0.5: the first form
  };
  for (const RgbToHslCase &c : cases) {
    const HslColor hsl = RgbToHsl(c.bytes.data());
    EXPECT_EQ(hsl.hue, c.hue) << int(c.bytes[0]) << "," << int(c.bytes[1]) << ","
                              << int(c.bytes[2]);
    EXPECT_NEAR(hsl.saturation, c.saturation, 0.01f);
    EXPECT_NEAR(hsl.lightness, c.lightness, 0.01f);
    EXPECT_EQ(hsl.alpha, c.bytes[3]);
  }
}

TEST(HueToRgbChannelTest, FollowsTheFourRanges) {
  EXPECT_FLOAT_EQ(HueToRgbChannel(0.2f, 0.8f, 0.1f), 0.2f + 0.6f * 6 * 0.1f);
  EXPECT_FLOAT_EQ(HueToRgbChannel(0.2f, 0.8f, 0.3f), 0.8f);
  EXPECT_FLOAT_EQ(HueToRgbChannel(0.2f, 0.8f, 0.6f), 0.2f + 0.6f * (2.0f / 3 - 0.6f) * 6);
  EXPECT_FLOAT_EQ(HueToRgbChannel(0.2f, 0.8f, 0.9f), 0.2f);
  // Out of range once each way.
  EXPECT_FLOAT_EQ(HueToRgbChannel(0.2f, 0.8f, -0.7f), 0.8f);
  EXPECT_FLOAT_EQ(HueToRgbChannel(0.2f, 0.8f, 1.1f), 0.2f + 0.6f * 6 * 0.1f);
}

} // namespace
