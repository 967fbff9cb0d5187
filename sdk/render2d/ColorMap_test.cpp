#include "sdk/render2d/ColorMap.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

// Found by GoogleTest through the colour's own namespace.
static void PrintTo(const RgbaColor &c, std::ostream *out) {
  *out << '(' << int{c.red} << ',' << int{c.green} << ',' << int{c.blue} << ',' << int{c.alpha}
       << ')';
}

namespace {

RgbaColor Hsl(std::int32_t hue, float saturation, float lightness, unsigned char alpha = 255) {
  unsigned char bytes[4];
  HslToRgb(bytes, HslColor{hue, saturation, lightness, alpha});
  return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

ContourColorMap Built(const char16_t *text) {
  ContourColorMap map;
  map.Build(text);
  return map;
}

struct LookupCase {
  const char16_t *text;
  float value; // elevations 0 to 10
  RgbaColor expected;
};

class ColorMapLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ColorMapLookupTest, GivesColourOfValue) {
  const LookupCase &c = GetParam();
  const ContourColorMap map = Built(c.text);
  EXPECT_EQ(map.GetColor(c.value, 0, 10), c.expected) << "value " << c.value;
}

constexpr const char16_t *kThreeStops = u"rgb(10,50,120);rgb(15,75,165);rgb(30,110,200);";

INSTANTIATE_TEST_SUITE_P(
    Forms, ColorMapLookupTest,
    ::testing::Values(
        // Three stops make two intervals; the last stop only from t = 1 on; no blending.
        LookupCase{kThreeStops, 0, {10, 50, 120, 255}},
        LookupCase{kThreeStops, 4.9f, {10, 50, 120, 255}},
        LookupCase{kThreeStops, 5, {15, 75, 165, 255}},
        LookupCase{kThreeStops, 9.99f, {15, 75, 165, 255}},
        LookupCase{kThreeStops, 10, {30, 110, 200, 255}},
        LookupCase{kThreeStops, 20, {30, 110, 200, 255}},
        LookupCase{kThreeStops, -3, {10, 50, 120, 255}},
        LookupCase{u"rgb(1,2,3)", 7, {1, 2, 3, 255}},
        // Stop forms of an RGB list.
        LookupCase{u"rgba(255,0,0,0.5)", 0, {255, 0, 0, 127}},
        LookupCase{u"rgb(0,0,0);#FF8000", 10, {255, 128, 0, 255}},
        LookupCase{u"rgb(300,0,0)", 0, {44, 0, 0, 255}},
        LookupCase{u"rgb(1,2,3);red", 10, {255, 0, 0, 255}},
        // The list kind comes from the lower-cased first word, the stop's form from its own
        // first token, compared as written: "Rgb(1,2,3)" is looked up as a colour name.
        LookupCase{u"Rgb(1,2,3)", 0, {0, 0, 0, 255}},
        LookupCase{u"RGBA(1,2,3,1)", 0, {1, 2, 3, 255}},
        // A stop with a missing component holds no colour.
        LookupCase{u"rgb(1,2)", 0, {0, 0, 0, 255}},
        // HSL lists: only hsl and hsla stops have colours.
        LookupCase{u"hsl(120,100,50);rgb(9,9,9)", 0, Hsl(120, 100, 50)},
        LookupCase{u"hsl(120,100,50);rgb(9,9,9)", 10, {0, 0, 0, 255}},
        LookupCase{u"HSLA(240,100,50,0.5)", 3, Hsl(240, 100, 50, 127)},
        // Gradients: the first word is lower-cased.
        LookupCase{u"HSL_ELEVATION_R(0,0,0:100)", 5, Hsl(0, 0, 50)},
        LookupCase{u"hsl_elevation_r(300:0,100,50)", 5, Hsl(330, 100, 50)},
        LookupCase{u"hsl_elevation_r(300:0,100,50)", 10, Hsl(360, 100, 50)},
        LookupCase{u"hsl_elevation_l(0:180,50,90:50)", 5, Hsl(-90, 50, 70)},
        LookupCase{u"hsl_elevation_l(0:180,50,90:50)", 10, Hsl(-180, 50, 50)},
        LookupCase{u"hsla_elevation_r(0,100,50,255:0)", 5, Hsl(0, 100, 50, 127)},
        // A missing channel keeps the kind with all ranges 0: lightness 0 is black.
        LookupCase{u"hsl_elevation_r(120)", 5, {0, 0, 0, 255}},
        LookupCase{u"rgb_elevation(0:255,0,100:0)", 5, {127, 0, 50, 255}},
        // Channels keep their low byte: 256 wraps to 0.
        LookupCase{u"rgb_elevation(0:256,0,0)", 10, {0, 0, 0, 255}},
        LookupCase{u"rgba_elevation(0:255,0,0,255:0)", 0, {0, 0, 0, 255}},
        LookupCase{u"rgba_elevation(0:255,0,0,255:0)", 5, {127, 0, 0, 127}},
        LookupCase{u"rgba_elevation(0:255,0,0,255:0)", 10, {255, 0, 0, 0}},
        // No map: opaque black.
        LookupCase{u"", 5, {0, 0, 0, 255}}));

TEST(ColorMapTest, RgbStopParsesHexadecimalPairsAndKeepsLowBytes) {
  ColorStop stop;
  stop.ParseRgb(u"#00ff10");
  EXPECT_EQ(stop.GetKind(), ColorStop::kRgb);
  EXPECT_EQ(stop.GetColor(), (RgbaColor{0, 255, 16, 255}));
  ColorStop named;
  named.ParseRgb(u"navy");
  EXPECT_EQ(named.GetColor(), (RgbaColor{0, 0, 128, 255}));
  ColorStop missing;
  missing.ParseRgb(u"rgba(1,2,3)");
  EXPECT_EQ(missing.GetKind(), ColorStop::kNone);
  ColorStop other;
  other.ParseHsl(u"rgb(1,2,3)");
  EXPECT_EQ(other.GetKind(), ColorStop::kNone);
}

TEST(ColorMapTest, TextsNamingNoFormChangeNothing) {
  ContourColorMap map = Built(u"rgb(1,2,3);rgb(4,5,6)");
  for (const char16_t *text : {u"#FF0000", u"red", u"", u"   ", u"hsv(1,2,3)"}) {
    map.Build(text);
    EXPECT_EQ(map.GetKind(), kColorMapRgbList);
    ASSERT_EQ(map.GetStops().size(), 2u);
    EXPECT_EQ(map.GetColor(10, 0, 10), (RgbaColor{4, 5, 6, 255}));
  }
  // A gradient leaves the stops in memory, without effect.
  map.Build(u"rgb_elevation(10,20,30)");
  EXPECT_EQ(map.GetKind(), kColorMapRgbElevation);
  EXPECT_EQ(map.GetStops().size(), 2u);
  EXPECT_EQ(map.GetColor(0, 0, 10), (RgbaColor{10, 20, 30, 255}));
  // A later list replaces them.
  map.Build(u"rgb(7,7,7)");
  EXPECT_EQ(map.GetStops().size(), 1u);
}

TEST(ColorMapTest, GradientRangesAreReadPerChannel) {
  const ContourColorMap map = Built(u"hsla_elevation_l(80:40,80,50:80,10:20)");
  EXPECT_EQ(map.GetKind(), kColorMapHslaElevationL);
  EXPECT_EQ(map.GetFirstRange().start, 80);
  EXPECT_EQ(map.GetFirstRange().end, 40);
  EXPECT_EQ(map.GetSecondRange().start, 80.0f);
  EXPECT_EQ(map.GetSecondRange().end, 80.0f);
  EXPECT_EQ(map.GetThirdRange().start, 50.0f);
  EXPECT_EQ(map.GetThirdRange().end, 80.0f);
  EXPECT_EQ(map.GetAlphaRange().start, 10);
  EXPECT_EQ(map.GetAlphaRange().end, 20);
  // A missing alpha channel zeroes all eight numbers.
  const ContourColorMap cut = Built(u"rgba_elevation(1:2,3:4,5:6)");
  EXPECT_EQ(cut.GetKind(), kColorMapRgbaElevation);
  EXPECT_EQ(cut.GetFirstRange().end, 0);
  EXPECT_EQ(cut.GetThirdRange().start, 0.0f);
}

TEST(ColorMapTest, EqualElevationsGiveTheStartColour) {
  EXPECT_EQ(Built(kThreeStops).GetColor(5, 3, 3), (RgbaColor{10, 50, 120, 255}));
  EXPECT_EQ(Built(u"rgb_elevation(20:255,0,0)").GetColor(99, 3, 3), (RgbaColor{20, 0, 0, 255}));
}

TEST(ColorMapTest, HugeAndNonFiniteFractionsSaturate) {
  // Runs clean under UBSan: every float-to-integer conversion is held at the 32-bit limits.
  const float huge = std::numeric_limits<float>::max();
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const char16_t *text :
       {kThreeStops, u"hsl_elevation_r(300:0,100,50)", u"hsla_elevation_l(0:180,50,90:50,0:255)",
        u"rgba_elevation(0:255,0:255,0:255,0:255)",
        u"hsl_elevation_r(-2147483648:2147483647,1,1)"}) {
    const ContourColorMap map = Built(text);
    for (float value : {huge, -huge, inf, -inf, nan})
      (void)map.GetColor(value, 0, 1e-30f);
  }
  EXPECT_EQ(Built(kThreeStops).GetColor(huge, 0, 1e-30f), (RgbaColor{30, 110, 200, 255}));
  EXPECT_EQ(Built(kThreeStops).GetColor(-huge, 0, 1e-30f), (RgbaColor{10, 50, 120, 255}));
  EXPECT_EQ(SaturatingInt32(1e300), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(SaturatingInt32(-1e300), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(SaturatingInt32(std::nan("")), 0);
  EXPECT_EQ(SaturatingInt32(-2.9), -2);
}

} // namespace
