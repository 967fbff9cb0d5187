/*
 * Holds the tables of contour chart presets and line dash patterns, and moves between preset
 * numbers and chart settings. The Apply and Text functions turn a number into settings, and the
 * Find functions compare a chart's current settings with the same tables, so a chart stores no
 * preset number. In both directions -1 stands for custom: a finder returns it when nothing
 * matches, and passing it on selects the caller's own layout or palette text. TrendGraphOf is
 * separate and searches a trend chart's children.
 */
#include "app/ChartPresets.h"

#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodeType.h"

namespace {

struct LayoutRow {
  const char16_t *drawType;
  ContourLayout layout;
};

// The row index is the preset number, so moving a row renumbers the presets. The flags are grid,
// outline, axes and values. Rows 6 to 11 repeat the flags of rows 0 to 5 with the other draw type:
// 4 and 10 both show grid, outline and values without axes. All rows differ, so a chart can match
// at most one.
constexpr LayoutRow kLayouts[kContourLayoutPresetCount] = {
    {u"solid", {false, false, true, false}},   {u"solid", {false, false, false, true}},
    {u"solid", {false, false, true, true}},    {u"solid", {true, true, true, false}},
    {u"solid", {true, true, false, true}},     {u"solid", {true, true, true, true}},
    {u"contour", {false, false, true, false}}, {u"contour", {false, false, false, true}},
    {u"contour", {false, false, true, true}},  {u"contour", {true, true, true, false}},
    {u"contour", {true, true, false, true}},   {u"contour", {true, true, true, true}},
};

// Stored exactly as written, preset 6's doubled parenthesis included: charts saved with it
// must still be recognised.
constexpr const char16_t *kPalettes[kContourPalettePresetCount] = {
    u"rgb(10,50,120);rgb(15,75,165);rgb(30,110,200);rgb(60,160,240);rgb(80,180,250);rgb(130,210,255);rgb(160,240,255);rgb(200,250,255);rgb(230,255,255);rgb(255,250,220);rgb(255,232,120);rgb(255,192,60);rgb(255,160,0);rgb(255,96,0);rgb(255,50,0);rgb(225,20,0);rgb(192,0,0);rgb(165,0,0)",
    u"hsl_elevation_r(0,0,0:100)",
    u"hsl_elevation_l(80:40,80,50:80)",
    u"hsl_elevation_r(90:190,50,80:60)",
    u"hsl_elevation_r(180:240,50,80:60)",
    u"hsl_elevation_l(0:180,50,90:50)",
    u"hsl_elevation_r(0:70,100,50))",
    u"hsl_elevation_r(60:150,100,50)",
    u"hsl_elevation_r(150:220,100,50)",
    u"hsl_elevation_r(210:250,100,50)",
    u"hsl_elevation_r(250:310,100,50)",
    u"hsl_elevation_r(300:0,100,50)",
    u"hsl_elevation_r(0,0:100,80:50)",
    u"hsl_elevation_r(30,0:100,80:50)",
    u"hsl_elevation_r(60,0:100,80:50)",
    u"hsl_elevation_r(90,0:100,80:50)",
    u"hsl_elevation_r(120,0:100,80:50)",
    u"hsl_elevation_r(150,0:100,80:50)",
    u"hsl_elevation_r(180,0:100,80:50)",
    u"hsl_elevation_r(210,0:100,80:50)",
    u"hsl_elevation_r(240,0:100,80:50)",
    u"hsl_elevation_r(270,0:100,80:50)",
    u"hsl_elevation_r(300,0:100,80:50)",
    u"hsl_elevation_r(330,0:100,80:50)",
    u"hsl_elevation_r(0,100,0:100)",
    u"hsl_elevation_r(30,100,0:100)",
    u"hsl_elevation_r(60,100,0:100)",
    u"hsl_elevation_r(90,100,0:100)",
    u"hsl_elevation_r(120,100,0:100)",
    u"hsl_elevation_r(150,100,0:100)",
    u"hsl_elevation_r(180,100,0:100)",
    u"hsl_elevation_r(210,100,0:100)",
    u"hsl_elevation_r(240,100,0:100)",
    u"hsl_elevation_r(270,100,0:100)",
    u"hsl_elevation_r(300,100,0:100)",
    u"hsl_elevation_r(330,100,0:100)",
};

// Both axes follow the one axes flag, which FindContourLayoutPreset relies on. The draw type is
// left alone so that a custom layout can share this function.
void SetLayout(CSvgNodePgTrendContour &chart, const ContourLayout &layout) {
  chart.Set_grid_visible(layout.grid);
  chart.Set_outline_visible(layout.outline);
  chart.Set_xaxis_visible(layout.axes);
  chart.Set_yaxis_visible(layout.axes);
  chart.Set_value_visible(layout.values);
}

} // namespace

// Looks at direct children only and stops at the first one of the graph type. If that node is not
// of the expected class, the cast gives null and later siblings are not tried.
CSvgNodePgTrendGraph *TrendGraphOf(CSvgNodeBase &trend) {
  for (CSvgNodeBase *child = trend.GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_TRENDGRAPH)
      return dynamic_cast<CSvgNodePgTrendGraph *>(child);
  return nullptr;
}

CString DashPatternText(int n) {
  static constexpr const char16_t *kPatterns[] = {u"",      u"1,1,1",   u"2,2,2",      u"2,1,2,1",
                                                  u"3,3,3", u"3,1,3,1", u"3,1,1,3,1,1"};
  // Item n uses entry n - 1, so 4 gives "2,1,2,1" and 7 the last entry. The bound 7 is the table's
  // length and has to change with it. An empty result alone does not tell the solid item 1 from a
  // number out of range.
  return n >= 1 && n <= 7 ? CString(kPatterns[n - 1]) : CString();
}

void ApplyContourLayoutPreset(CSvgNodePgTrendContour &chart, int n, const ContourLayout &custom) {
  if (n == -1) {
    // custom is read only in this branch; for a numbered preset the caller may pass anything.
    SetLayout(chart, custom);
  } else if (n >= 0 && n < kContourLayoutPresetCount) {
    chart.Set_DrawType(kLayouts[n].drawType);
    SetLayout(chart, kLayouts[n].layout);
  }
}

// Compares every setting that a preset writes, so changing a single one by hand turns the result
// into -1. Grid and outline are equal in all rows, for example, so a chart with a grid but no
// outline never matches.
int FindContourLayoutPreset(CSvgNodePgTrendContour &chart) {
  // The axes count only when both agree, as every preset sets them together.
  if (chart.Get_xaxis_visible() != chart.Get_yaxis_visible())
    return -1;
  // Held as a CString so that the comparison below is by text, not by pointer. A draw type outside
  // the table, such as "contour rect", matches no row.
  const CString drawType(chart.Get_DrawType());
  for (int n = 0; n < kContourLayoutPresetCount; ++n) {
    const ContourLayout &layout = kLayouts[n].layout;
    if (drawType == CString(kLayouts[n].drawType) && chart.Get_grid_visible() == layout.grid &&
        chart.Get_outline_visible() == layout.outline &&
        chart.Get_xaxis_visible() == layout.axes && chart.Get_value_visible() == layout.values)
      return n;
  }
  return -1;
}

CString ContourPaletteText(int n, const CString &custom) {
  if (n == -1)
    return custom;
  // Both bounds are tested before the table is read, so 36 or -2 gives an empty text rather than
  // reading outside it.
  return n >= 0 && n < kContourPalettePresetCount ? CString(kPalettes[n]) : CString();
}

// The text is compared whole and nothing is parsed, so a palette that differs in one character or
// in letter case counts as custom. Editing an entry in the table therefore stops charts that hold
// the old text from being recognised.
int FindContourPalettePreset(CSvgNodePgTrendContour &chart) {
  const CString text(chart.Get_colorElevation());
  for (int n = 0; n < kContourPalettePresetCount; ++n)
    if (text == CString(kPalettes[n]))
      return n;
  return -1;
}
