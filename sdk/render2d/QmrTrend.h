#pragma once
// The render object of a trend chart: a box holding a title, a legend, two axes and a graph in
// which its series are drawn, each by a series object made afresh every frame. The layout is
// redone every frame; brushes, stroke styles and text formats are kept with the values they
// were made from and remade only when those change.
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/QmrTrendSeries.h"
#include "sdk/render2d/TrendLayoutPass.h"

#include <memory>
#include <vector>

class CSvgNodePgTrend;

class CQmrTrend : public CQmrObject {
public:
  CQmrTrend(CSvgNodeBase *node, IRenderHost *engine);
  ~CQmrTrend() override;

  bool SyncFromNode() override;
  bool Draw(const gfx::Matrix3x2 &parentTransform) override;
  bool UpdateGeometry() override;
  bool UpdateResources() override;
  // Everything made on the render target, the series objects' resources too.
  void ReleaseResources() override;

  // Editing of the chart's parts. A part click selects the title, legend, an axis, a series
  // or the graph; handles 21 to 28 resize the selected part's box.
  enum ElementHandle { kHandleFirst = 21, kHandleLast = 28 };
  // Whether a view point lies on the chart's frame.
  bool HitTest(gfx::Point2F viewPoint) const;
  // Selects the part under a view point; false (nothing selected) for none or while other
  // objects are selected too.
  bool HitTestPart(gfx::Point2F viewPoint);
  // The dashed outline and the handles of the selected part; false for a selected series.
  bool DrawSelectionHandles(gfx::SolidColorBrush &brush, float handleSize);
  // The handle drawn last under a local point, -1 for none.
  int HitTestElement(gfx::Point2F localPoint) const;
  // Resizes the selected part's start box by the engine's active handle; false without one.
  bool DragElement(gfx::Point2F delta);
  // Moves the selected part from its start box, or the whole chart without one.
  void MoveElement(gfx::Point2F delta, bool setMark);
  // The chart's new corners (top-left, top-right, bottom-right, bottom-left, local): the graph
  // keeps its distances to the edges.
  void ResizeToRect(const gfx::Point2F corners[4], const gfx::Point2F tracker[4], bool setMark);
  // What a press keeps: the boxes of the last layout and the chart's translation.
  void SaveStartBoxes();

  bool partSelected = false;
  bool partClickedAgain = false;
  gfx::RectF startFrame, startTitle, startLegend, startGraph, selectedPartBox;
  gfx::Point2F startTranslation;
  gfx::RectF elementHandles[8];
  bool elementHandleShown[8] = {};
  gfx::Point2F dragTracker[4];

  void CreateSeriesObjects();
  void DeleteSeriesObjects() { m_series.clear(); }

  // The last layout, for the editing members, tests and the benchmark.
  const TrendLayoutPass &GetLayout() const { return m_layout; }
  const std::vector<std::unique_ptr<CQmrTrendSeries>> &GetSeriesObjects() const { return m_series; }
  // The chart's frame in node space (null before the first layout): what a click hits.
  const std::shared_ptr<gfx::Geometry> &GetChartGeometry() const { return m_frameGeometry; }

private:
  struct CachedBrush {
    unsigned char rgb[3] = {};
    float alpha = -1;
    std::unique_ptr<gfx::SolidColorBrush> brush;
    void Refresh(gfx::RenderTarget *target, const unsigned char *color, float opacity);
  };
  struct CachedStroke {
    int cap = -1;
    int join = -1;
    CString dash;
    bool made = false;
    std::unique_ptr<gfx::StrokeStyle> style;
    void Refresh(const gfx::Factory *factory, int lineCap, int lineJoin, const CString &dashText);
  };
  struct CachedFormat {
    CString family;
    float size = -1;
    int style = -1;
    CString weight;
    std::unique_ptr<gfx::TextFormat> format;
    void Refresh(const gfx::TextFactory *factory, const CString &family, float size, int style,
                 const CString &weight);
  };

  CSvgNodePgTrend *Trend() const;
  // The box of a part node in the last layout.
  gfx::RectF PartBox(CSvgNodeBase *part) const;
  void UpdateBrushes();
  void UpdateTextResources();
  std::shared_ptr<gfx::Geometry> Rectangle(const gfx::RectF &rect) const;
  std::shared_ptr<gfx::Geometry> Lines(const std::vector<TrendLine> &lines) const;
  void DrawLegendEntries();
  void DrawBar();

  TrendParts m_parts;
  std::vector<std::unique_ptr<CQmrTrendSeries>> m_series;
  TrendLayoutPass m_layout;
  bool m_drawable = false;
  bool m_synchronising = true;
  CachedBrush m_frameFill, m_frameStroke, m_titleFill, m_titleStroke, m_legendFill, m_legendStroke,
      m_xStroke, m_yStroke, m_graphFill, m_graphStroke, m_grid, m_highBand, m_lowBand;
  CachedBrush m_titleFont, m_legendFont, m_xFont, m_yFont;
  CachedStroke m_frameStyle, m_titleStyle, m_legendStyle, m_xStyle, m_yStyle, m_graphStyle,
      m_gridStyle;
  CachedFormat m_titleFormat, m_legendFormat, m_xFormat, m_yFormat;
  std::shared_ptr<gfx::Geometry> m_frameGeometry, m_titleGeometry, m_legendGeometry, m_xPath,
      m_yPath, m_xArea, m_yArea, m_graphGeometry, m_gridPath, m_highBandGeometry, m_lowBandGeometry;
};
