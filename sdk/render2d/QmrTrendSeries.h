#pragma once
// The render object of one trend series, made afresh for every frame of its trend: the
// series' samples become the figures of its type inside the trend's graph, with markers
// coloured and sized from the samples' elevation values; the trend's y view grows to fit the
// samples when it auto-scales, and the series' value under the bar is written back.
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/TrendSeriesFigures.h"

#include <array>
#include <memory>
#include <vector>

class CSvgNodePgTrend;
class CSvgNodePgTrendSeries;

// A stroke style of the trend charts: cap code 0 round, 256 square, else flat; join code 0
// round, 4096 bevel, else miter; miter limit 10; custom dashes from the "," text, an empty text
// read as "0". Null when no dash reads or the dashes cannot be stroked (solid).
std::unique_ptr<gfx::StrokeStyle> MakeTrendStrokeStyle(const gfx::Factory &factory, int cap,
                                                       int join, const CString &dashText);

class CQmrTrendSeries : public CQmrObject {
public:
  // Synchronises at once; the object is drawable only under a trend.
  CQmrTrendSeries(CSvgNodeBase *series, IRenderHost *engine);
  ~CQmrTrendSeries() override;

  bool SyncFromNode() override;
  // Builds the geometry once for the frame and draws it under the trend's transform.
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;
  bool UpdateGeometry() override;
  bool UpdateResources() override;
  void ReleaseResources() override;

  bool IsReady() const { return m_ready; }
  // The series' line of the last frame (null without one), in the trend's space.
  const std::shared_ptr<gfx::PathGeometry> &GetLineGeometry() const { return m_line; }
  const SeriesFigures &GetFigures() const { return m_figures; }
  SeriesDrawMode GetDrawMode() const { return m_mode; }
  float GetVolumeRangeMin() const { return m_rangeMin; }
  float GetVolumeRangeMax() const { return m_rangeMax; }

private:
  CSvgNodePgTrendSeries *Series() const;
  void ParseColorList(const CString &text);
  // The figures as one path geometry; null without figures.
  bool DrawsSharedMarkers() const;
  std::shared_ptr<gfx::PathGeometry> BuildPath(const std::vector<SeriesFigure> &figures) const;
  std::shared_ptr<gfx::PathGeometry> BuildMarkers(const std::vector<SeriesMarker> &markers,
                                                  const MarkerStyle &style) const;
  MarkerStyle MarkerStyleOf() const;

  CSvgNodePgTrend *m_trend = nullptr;
  SeriesDrawMode m_mode = kSeriesPlain;
  SeriesVolumeType m_volumeType = kVolumeNone;
  float m_rangeMin = 9;
  float m_rangeMax = 10;
  std::vector<std::array<unsigned char, 4>> m_colors;
  CString m_colorText;
  bool m_requested = false;
  bool m_ready = false;
  SeriesFigures m_figures;
  SeriesFrame m_frame;
  std::shared_ptr<gfx::PathGeometry> m_line;
  std::shared_ptr<gfx::PathGeometry> m_markers;
  std::unique_ptr<gfx::SolidColorBrush> m_seriesFill, m_seriesStroke, m_symbolFill, m_symbolStroke;
  std::unique_ptr<gfx::StrokeStyle> m_lineStyle, m_symbolStyle;
  bool m_stylesMade = false;
};
