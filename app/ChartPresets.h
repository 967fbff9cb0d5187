#pragma once
// The chart presets the ribbon's galleries offer: the dash patterns of the line lists, and the
// contour chart's layout and palette presets with the finders that tell which one a chart shows;
// and the graph area of a trend chart.
#include "platform/String.h"

class CSvgNodeBase;
class CSvgNodePgTrendContour;
class CSvgNodePgTrendGraph;

// The first child of the trend chart that is its graph area; null when it has none.
CSvgNodePgTrendGraph *TrendGraphOf(CSvgNodeBase &trend);

inline constexpr int kContourLayoutPresetCount = 12;
inline constexpr int kContourPalettePresetCount = 36;

// The dash pattern of line list item n (1 solid, as empty text; 2 to 7 the patterns; any other
// n empty text).
CString DashPatternText(int n);

// The visibility a layout preset gives a contour chart (grid, outline, axes, values).
struct ContourLayout {
  bool grid;
  bool outline;
  bool axes;
  bool values;
};

// Applies layout preset n (0 to 11) to the chart: its draw type and its flags, the two axes
// together. -1 applies the custom layout and leaves the draw type; any other n does nothing.
void ApplyContourLayoutPreset(CSvgNodePgTrendContour &chart, int n, const ContourLayout &custom);
// The layout preset whose draw type and flags the chart holds, or -1.
int FindContourLayoutPreset(CSvgNodePgTrendContour &chart);
// The palette text of preset n (0 to 35); -1 gives the custom text, any other n an empty text.
CString ContourPaletteText(int n, const CString &custom);
// The palette preset whose text equals the chart's exactly, or -1.
int FindContourPalettePreset(CSvgNodePgTrendContour &chart);
