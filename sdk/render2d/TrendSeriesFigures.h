#pragma once
// The figures of one trend series, free of any render target: its samples walked newest first
// and mapped into the graph rectangle as the figures of its series type, the points of its
// markers, the value under the bar and the y view grown to fit the samples; and the pieces of
// marker drawing (colour from the colour list, volume size range, marker outlines).
#include "platform/String.h"
#include "platform/gfx/Types.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"

#include <vector>

// Series type codes and draw modes of a series node.
enum SeriesType {
  kSeriesLine = 1,
  kSeriesArea = 3,
  kSeriesScatter = 4,
  kSeriesHistogram = 5,
  kSeriesStem = 6,
  kSeriesStair = 7
};
enum SeriesDrawMode {
  kSeriesPlain = 0,
  kSeriesColor = 1,
  kSeriesVolume = 2,
  kSeriesColorVolume = 3
};
enum SeriesVolumeType {
  kVolumeNone = 0,
  kVolumeCx = 1,
  kVolumeCy = 2,
  kVolumeCxCy = 3,
  kVolumeHeight = 4,
  kVolumeRotation = 5,
  kVolumePositionX = 6,
  kVolumePositionY = 7
};

// "color" 1, "volume" 2, "color+volume" 3, anything else 0; exact comparison.
SeriesDrawMode ParseSeriesDrawMode(const CString &text);
// "cx" 1, "cy" 2, "cx+cy" 3, "height" 4, "rotation" 5, "position-x" 6, "position-y" 7, else 0.
SeriesVolumeType ParseSeriesVolumeType(const CString &text);

// The x and y view of the trend and its graph rectangle (x, y, width, height).
struct SeriesFrame {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  double gx = 0, gy = 0, gw = 0, gh = 0;
  // True when both views have a finite, non-zero range and the graph is finite.
  bool Maps() const;
  double PixelX(double x) const { return gx + (x - xmin) * gw / (xmax - xmin); }
  double PixelY(double y) const { return gy + (ymax - y) * gh / (ymax - ymin); }
  bool InView(const POINTD &s) const {
    return xmin <= s.x && s.x <= xmax && ymin <= s.y && s.y <= ymax;
  }
};

struct SeriesFigure {
  std::vector<qm::gfx::Point2F> points; // the first begins the figure, the rest are lines
  bool closed = false;
};

// A marker's centre in graph pixels with its volume and elevation value.
struct SeriesMarker {
  qm::gfx::Point2F centre;
  double volume = 0;
  double elevation = 0;
};

struct SeriesFigureInput {
  int type = kSeriesLine;
  SeriesDrawMode mode = kSeriesPlain;
  bool flow = false;
  bool autoScale = false;
  bool barVisible = false;
  double barPosition = 0;
  double histogramInterval = 1;
  // Whether the shared markers are collected (they are drawn only with a symbol).
  bool markers = true;
  // Whether a line's dense pixel columns are reduced to their runs' extremes (only for solid
  // strokes: the reduction shortens the path and so would shift a dash pattern).
  bool columnRuns = false;
  SeriesFrame frame;
};

struct SeriesFigures {
  std::vector<SeriesFigure> figures;       // the line geometry
  std::vector<SeriesMarker> sharedMarkers; // one shared geometry, volume 0
  std::vector<SeriesMarker> ownMarkers;    // scatter markers coloured or sized one by one
  bool barValueSet = false;                // the bar is visible: its value was reset to 0
  double barValue = 0;
  double ymax = 0; // the y view after auto-scaling (only ever grown)
  double ymin = 0;
};

// Walks the samples (oldest first in the vector) from the newest back to the oldest (a line is
// one figure from the newest point, repeated, to the oldest); a chart
// that does not flow starts at the oldest sample right of the view when the newest lies there.
// Nothing is built without samples or when the frame does not map; points that do not map to
// finite pixels are left out.
SeriesFigures BuildSeriesFigures(const std::vector<POINTD> &samples, const SeriesFigureInput &in);

// The colour list entry for the elevation: the first whose threshold min + i * (max - min) / m
// is at or above it, else the last; -1 for an empty list.
int SeriesColorIndex(float elevation, float colorMin, float colorMax, int count);

// Reads "min;max" or "min,max" (a separator after the first character) into the range; false,
// leaving it, for any other text.
bool ParseVolumeRange(const CString &text, float &min, float &max);

// A marker's outline around its centre: a closed polygon (rect, triangle) or, for a circle,
// the start point followed by four cubic Béziers of three points each. Empty for other types.
struct MarkerOutline {
  bool curves = false;
  std::vector<qm::gfx::Point2F> points;
};
struct MarkerStyle {
  int symbolType = 5;
  double width = 9; // symbol size in x and y
  double height = 9;
  SeriesDrawMode mode = kSeriesPlain;
  SeriesVolumeType volumeType = kVolumeNone;
  float volumeMin = 0, volumeMax = 100; // the node's volume limits
  float rangeMin = 9, rangeMax = 10;    // the size range of the volume elevation text
  bool unitSized = false;               // a scatter series in a trend: sizes in view units
};
MarkerOutline BuildMarkerOutline(const MarkerStyle &style, const SeriesFrame &frame,
                                 qm::gfx::Point2F centre, double volume);
