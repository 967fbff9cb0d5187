/*
 * Checks that presets written to a contour chart are recognised again, and that settings near a
 * preset but not equal to it are not. The layout and palette tests apply values to a real chart
 * node and then ask the finders for the number. The tests reuse one chart through several steps,
 * so the order of the steps matters: each starts from what the previous one left. The dash
 * patterns need no chart and are compared as text.
 */
#include "app/ChartPresets.h"

#include "platform/String.h"
#include "sdk/svg/SvgNodePgTrendContour.h"

#include <gtest/gtest.h>

namespace {

TEST(ContourPresets, EveryLayoutAppliedIsFoundAgainWithItsDrawTypeAndFlags) {
  struct Row {
    const char *drawType;
    bool grid, outline, axes, values;
  };
  // A second copy of the layout table, written out because the original is local to its source
  // file. A deliberate change to a preset has to be made in both places.
  const Row rows[kContourLayoutPresetCount] = {
      {"solid", false, false, true, false},   {"solid", false, false, false, true},
      {"solid", false, false, true, true},    {"solid", true, true, true, false},
      {"solid", true, true, false, true},     {"solid", true, true, true, true},
      {"contour", false, false, true, false}, {"contour", false, false, false, true},
      {"contour", false, false, true, true},  {"contour", true, true, true, false},
      {"contour", true, true, false, true},   {"contour", true, true, true, true},
  };
  // The chart is shared by all rounds, so a flag that a preset failed to write would keep its
  // value from the round before. Going from 5 to 6, for instance, must change the draw type and
  // clear grid, outline and values.
  CSvgNodePgTrendContour chart;
  for (int n = 0; n < kContourLayoutPresetCount; ++n) {
    SCOPED_TRACE(n);
    ApplyContourLayoutPreset(chart, n, {});
    EXPECT_EQ(qm::ToUtf8(CString(chart.Get_DrawType())), rows[n].drawType);
    EXPECT_EQ(chart.Get_grid_visible(), rows[n].grid);
    EXPECT_EQ(chart.Get_outline_visible(), rows[n].outline);
    EXPECT_EQ(chart.Get_xaxis_visible(), rows[n].axes);
    EXPECT_EQ(chart.Get_yaxis_visible(), rows[n].axes);
    EXPECT_EQ(chart.Get_value_visible(), rows[n].values);
    EXPECT_EQ(FindContourLayoutPreset(chart), n);
  }
}

TEST(ContourPresets, CustomAndUnknownLayoutsAndTheAxesApart) {
  CSvgNodePgTrendContour chart;
  // Preset 5 turns every flag on, so that the clearing in the next step can be seen.
  ApplyContourLayoutPreset(chart, 5, {});
  // -1 applies the custom flags, the draw type stays; the default custom layout clears all.
  ApplyContourLayoutPreset(chart, -1, {});
  EXPECT_EQ(qm::ToUtf8(CString(chart.Get_DrawType())), "solid");
  EXPECT_FALSE(chart.Get_grid_visible() || chart.Get_outline_visible() ||
               chart.Get_xaxis_visible() || chart.Get_yaxis_visible() || chart.Get_value_visible());
  // Also sets up the next check: grid and axes are on here and must still be on after the call
  // with 12.
  ApplyContourLayoutPreset(chart, -1, {true, false, true, false});
  EXPECT_EQ(FindContourLayoutPreset(chart), -1) << "solid with grid but no outline";
  // Numbers outside the presets change nothing.
  ApplyContourLayoutPreset(chart, 12, {});
  EXPECT_TRUE(chart.Get_grid_visible() && chart.Get_xaxis_visible());
  ApplyContourLayoutPreset(chart, 0, {});
  EXPECT_EQ(FindContourLayoutPreset(chart), 0);
  // Preset 0 shows both axes, so hiding one leaves a state that no preset can produce.
  chart.Set_yaxis_visible(false);
  EXPECT_EQ(FindContourLayoutPreset(chart), -1) << "one axis shown";
  // Brings the second axis back, so that the draw type is the only difference in the last check.
  ApplyContourLayoutPreset(chart, 0, {});
  chart.Set_DrawType(u"contour rect");
  EXPECT_EQ(FindContourLayoutPreset(chart), -1);
}

TEST(ContourPresets, PalettesAreFoundByTheirExactText) {
  CSvgNodePgTrendContour chart;
  EXPECT_EQ(qm::ToUtf8(ContourPaletteText(6, u"")), "hsl_elevation_r(0:70,100,50))");
  EXPECT_EQ(qm::ToUtf8(ContourPaletteText(-1, u"mine")), "mine");
  // Each text must lead back to its own number, which also proves that no two palettes are the
  // same, since the finder returns the first match.
  for (int n = 0; n < kContourPalettePresetCount; ++n) {
    chart.Set_colorElevation(ContourPaletteText(n, u""));
    EXPECT_EQ(FindContourPalettePreset(chart), n);
  }
  chart.Set_colorElevation(u"hsl_elevation_r(0:70,100,50)");
  EXPECT_EQ(FindContourPalettePreset(chart), -1) << "preset 6 without its second parenthesis";
  // This is preset 1 with capitals at the front, which shows that letter case counts.
  chart.Set_colorElevation(u"HSL_elevation_r(0,0,0:100)");
  EXPECT_EQ(FindContourPalettePreset(chart), -1);
}

TEST(DashPatterns, NumberTheLineListItemsFromOne) {
  // Indexed by item number from 0 to 8. The empty texts at 0 and 8 are for numbers out of range,
  // while the one at 1 is the solid line.
  const char *patterns[] = {"", "", "1,1,1", "2,2,2", "2,1,2,1", "3,3,3", "3,1,3,1", "3,1,1,3,1,1", ""};
  for (int n = 0; n <= 8; ++n)
    EXPECT_EQ(qm::ToUtf8(DashPatternText(n)), patterns[n]) << n;
}

} // namespace
