#pragma once
// The drawing object of a 3D scatter chart: every Series child places its points in the chart
// box by the chart's axis ranges and draws them as points, cubes or pyramids, optionally on
// stems or bars and labelled; then the chart's outline, grid and axis labels. The colour list
// keeps the alpha its colours give; it and the volume range are read again only when their
// texts change, and serve the series in turn.
#include "sdk/view/QMR3D_Chart.h"

class CX3D_ScatterChart;
class CX3D_Series;

class QM_EXPORT CQMR3D_ScatterChart : public CQMR3D_Chart {
public:
  CQMR3D_ScatterChart();
  // Nothing without a node; without series only the chart frame.
  void Draw() override;

  // The volume range from the first two numbers of a ";"- or ","-separated text; false, with
  // the error reported to the active project, when the text has fewer than two.
  bool UpdateVolumeElevation(const CString &text);
  // The value clamped to the bounds and scaled into the volume range; the volume minimum when
  // the bounds are not in order.
  float GetVolumeByValue(float value, float minimum, float maximum) const;

  float GetVolumeMinimum() const { return m_fVolumeMin; }
  float GetVolumeMaximum() const { return m_fVolumeMax; }

private:
  struct Space;
  void DrawSeries(CX3D_Series &series, const Space &space);
  // The chart's outline, grid and axis labels, and the selection.
  void DrawFrame(CX3D_ScatterChart &chart, const Space &space);

  CString m_strVolumeText;
  float m_fVolumeMin = 0.0f;
  float m_fVolumeMax = 0.0f;
};
