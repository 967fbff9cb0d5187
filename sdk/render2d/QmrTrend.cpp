/*
 * Draws a trend chart from its node and the part nodes below it: frame, graph with grid, bands and
 * series, axes, position bar, legend and title. SyncFromNode takes over the engine's resources,
 * finds the parts and may place a new graph; Draw then rebuilds the series objects, resources and
 * geometry for every frame. Resources come before geometry because the layout measures text with
 * the cached formats. The layout's boxes and lines become geometries, and a null geometry or brush
 * makes Draw skip that piece. Brushes, stroke styles and formats are cached and remade only when
 * their inputs change or they were released.
 */
#include "sdk/render2d/QmrTrend.h"

#include "sdk/core/LabelFormat.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>

namespace {

bool SameBytes(const unsigned char *a, const unsigned char *b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Any code other than 0 and 1 counts as oblique.
gfx::FontStyle StyleOf(int code) {
  return code == 0   ? gfx::FontStyle::Normal
         : code == 1 ? gfx::FontStyle::Italic
                     : gfx::FontStyle::Oblique;
}

// Rectangle uses this to turn a NaN or infinite layout result into a null geometry, which Draw
// then passes over.
bool Finite(const gfx::RectF &r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
         std::isfinite(r.bottom);
}

} // namespace

// Keeps the brush while its three colour bytes and opacity are unchanged, so calling this every
// frame costs little.
void CQmrTrend::CachedBrush::Refresh(gfx::RenderTarget *target, const unsigned char *color,
                                     float opacity) {
  if (brush != nullptr && SameBytes(rgb, color) && alpha == opacity)
    return;
  // Dropped before the new one is made: with no target or a failed creation the brush stays null,
  // and the next call tries again even if the colour is the same.
  brush = nullptr;
  std::copy(color, color + 3, rgb);
  alpha = opacity;
  if (target != nullptr)
    target->CreateSolidColorBrush({color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, 1},
                                  opacity, brush);
}

// The cache test reads made and not the pointer, so a null style returned for these inputs is kept
// as the answer and not asked for again.
void CQmrTrend::CachedStroke::Refresh(const gfx::Factory *factory, int lineCap, int lineJoin,
                                      const CString &dashText) {
  if (made && cap == lineCap && join == lineJoin && dash == dashText)
    return;
  cap = lineCap;
  join = lineJoin;
  dash = dashText;
  // Without a factory nothing counts as made, so a later call with one still builds the style.
  made = factory != nullptr;
  style = made ? MakeTrendStrokeStyle(*factory, lineCap, lineJoin, dashText) : nullptr;
}

// Rebuilds the format when a font property differs or when there is none. A missing factory or
// failed creation leaves it null, which also makes the next call retry.
void CQmrTrend::CachedFormat::Refresh(const gfx::TextFactory *factory, const CString &fontFamily,
                                      float fontSize, int fontStyle, const CString &fontWeight) {
  if (format != nullptr && family == fontFamily && size == fontSize && style == fontStyle &&
      weight == fontWeight)
    return;
  family = fontFamily;
  size = fontSize;
  style = fontStyle;
  weight = fontWeight;
  format = nullptr;
  if (factory != nullptr)
    factory->CreateTextFormat(fontFamily.View(), FontWeightFromText(fontWeight.View()),
                              StyleOf(fontStyle), fontSize, u"ko", format);
}

CQmrTrend::CQmrTrend(CSvgNodeBase *drawnNode, IRenderHost *owner) {
  InitRenderObject(drawnNode, owner, DEF_NODE_PG_TREND);
}

CQmrTrend::~CQmrTrend() = default;

CSvgNodePgTrend *CQmrTrend::Trend() const {
  return NodeCast<CSvgNodePgTrend>(node);
}

// The old objects are thrown away and one is made for each series node found now. Draw calls this
// too, so added or removed series show in the next frame, and a pointer to a series object must
// not be kept across frames.
void CQmrTrend::CreateSeriesObjects() {
  DeleteSeriesObjects();
  for (CSvgNodePgTrendSeries *s : FindTrendSeries(Trend()))
    m_series.push_back(std::make_unique<CQmrTrendSeries>(s, engine));
}

bool CQmrTrend::SyncFromNode() {
  CSvgNodePgTrend *trend = Trend();
  if (trend == nullptr)
    return false;
  TakeEngineResources();
  m_drawable = true;
  // UpdateGeometry does nothing unless this flag is set, and it clears the flag when it is done.
  updateFlag = true;
  // Passed on to the layout by UpdateGeometry, so the layout can tell a run from here apart from
  // one made while drawing.
  m_synchronising = true;
  CQmrObject::SyncFromNode();
  m_parts = FindTrendParts(trend);
  CreateSeriesObjects();
  UpdateResources();
  UpdateGeometry();
  // First placement of the graph between title, axes and legend. It uses sizes that the layout has
  // just measured, so it must follow UpdateGeometry. The geometry made above still has the old
  // graph position; Draw computes it anew.
  if (trend->Get_TrendComponentInit() && m_parts.graph != nullptr) {
    const double titleHeight = m_layout.titleBox.bottom - m_layout.titleBox.top;
    // With the trend at x 0, a tick of 10, a scale length of 5 and wy 20, the graph starts at 0 +
    // 15 + 22 = 37. A legend at 300 then leaves a width of 300 - 37 - 10 = 253.
    const double gx =
        trend->Get_x() +
        (m_parts.yaxis ? m_parts.yaxis->Get_tick() + m_parts.yaxis->Get_scale_length() : 0) +
        1.1 * m_layout.wy;
    // Without a legend, the graph extends towards the right edge of the trend.
    const double legendX =
        m_parts.legend ? m_parts.legend->Get_x() : trend->Get_x() + trend->Get_width();
    m_parts.graph->Set_x(gx, true);
    m_parts.graph->Set_y(trend->Get_y() + titleHeight + 10, true);
    m_parts.graph->Set_width(legendX - gx - 10, true);
    // For a trend 200 high with a title of 30 and hx 15, this gives 200 - 30 - 18 - 20 = 132.
    m_parts.graph->Set_height(trend->Get_height() - titleHeight - 1.2 * m_layout.hx - 20, true);
  }
  // Cleared so that a later synchronisation does not overwrite a graph position changed since. The
  // second argument passes on the current b_ value.
  trend->Set_TrendComponentInit(false, trend->Get_b_TrendComponentInit());
  m_synchronising = false;
  return true;
}

// Uses the trend node unchecked; UpdateResources tests it before calling. A part that is absent
// has its caches left as they were.
void CQmrTrend::UpdateBrushes() {
  CSvgNodePgTrend *t = Trend();
  m_frameFill.Refresh(target, t->Get_fill(), static_cast<float>(t->Get_fill_opacity()));
  m_frameStroke.Refresh(target, t->Get_stroke(), t->Get_stroke_opacity());
  if (auto *p = m_parts.title) {
    m_titleFill.Refresh(target, p->Get_fill(), p->Get_fill_opacity());
    m_titleStroke.Refresh(target, p->Get_stroke(), p->Get_stroke_opacity());
  }
  if (auto *p = m_parts.legend) {
    m_legendFill.Refresh(target, p->Get_fill(), p->Get_fill_opacity());
    m_legendStroke.Refresh(target, p->Get_stroke(), p->Get_stroke_opacity());
  }
  if (auto *p = m_parts.xaxis)
    m_xStroke.Refresh(target, p->Get_stroke(), p->Get_stroke_opacity());
  if (auto *p = m_parts.yaxis)
    m_yStroke.Refresh(target, p->Get_stroke(), p->Get_stroke_opacity());
  if (auto *g = m_parts.graph) {
    m_graphFill.Refresh(target, g->Get_fill(), static_cast<float>(g->Get_fill_opacity()));
    m_graphStroke.Refresh(target, g->Get_stroke(), g->Get_stroke_opacity());
    m_grid.Refresh(target, g->Get_grid_stroke(), static_cast<float>(g->Get_grid_stroke_opacity()));
  }
  m_highBand.Refresh(target, t->Get_band_high_fill(),
                     static_cast<float>(t->Get_band_high_opacity()));
  m_lowBand.Refresh(target, t->Get_band_low_fill(), static_cast<float>(t->Get_band_low_opacity()));

  auto style = [&](CachedStroke &cache, CSvgNodeGbase *part) {
    if (part != nullptr)
      cache.Refresh(factory, part->Get_stroke_linecap(), part->Get_stroke_linejoin(),
                    CString(part->Get_stroke_dasharray()));
  };
  style(m_frameStyle, t);
  style(m_titleStyle, m_parts.title);
  style(m_legendStyle, m_parts.legend);
  style(m_xStyle, m_parts.xaxis);
  style(m_yStyle, m_parts.yaxis);
  style(m_graphStyle, m_parts.graph);
  // The grid takes only its dashes from the node. Its cap and join are the same fixed codes that
  // the position bar and the legend lines use.
  if (m_parts.graph != nullptr)
    m_gridStyle.Refresh(factory, 512, 8192, CString(m_parts.graph->Get_grid_stroke_dasharray()));
}

void CQmrTrend::UpdateTextResources() {
  auto text = [&](CachedBrush &brush, CachedFormat &format, CSvgNodePgTrendPart *part) {
    if (part == nullptr)
      return;
    // Font colours are used at full opacity; the parts' fill and stroke opacities do not affect
    // their text.
    brush.Refresh(target, part->Get_font_color(), 1);
    format.Refresh(writeFactory, CString(part->Get_font_family()), part->Get_font_size(),
                   part->Get_font_style(), CString(part->Get_font_weight()));
  };
  text(m_titleFont, m_titleFormat, m_parts.title);
  text(m_legendFont, m_legendFormat, m_parts.legend);
  text(m_xFont, m_xFormat, m_parts.xaxis);
  text(m_yFont, m_yFormat, m_parts.yaxis);
}

bool CQmrTrend::UpdateResources() {
  if (Trend() == nullptr)
    return true;
  UpdateBrushes();
  UpdateTextResources();
  return true;
}

// Gives null without a factory, for coordinates that are not finite, or when creation fails.
std::shared_ptr<gfx::Geometry> CQmrTrend::Rectangle(const gfx::RectF &rect) const {
  std::shared_ptr<gfx::RectangleGeometry> out;
  if (factory == nullptr || !Finite(rect) ||
      !gfx::Succeeded(factory->CreateRectangleGeometry(rect, out)))
    return nullptr;
  return out;
}

// Each line becomes an open figure of its own in a single path, so separate segments such as grid
// lines are stroked with one call and are not joined. An empty list gives null.
std::shared_ptr<gfx::Geometry> CQmrTrend::Lines(const std::vector<TrendLine> &lines) const {
  std::shared_ptr<gfx::PathGeometry> path;
  std::unique_ptr<gfx::GeometrySink> sink;
  if (lines.empty() || factory == nullptr || !gfx::Succeeded(factory->CreatePathGeometry(path)) ||
      !gfx::Succeeded(path->Open(sink)))
    return nullptr;
  for (const TrendLine &line : lines) {
    sink->BeginFigure(line.from, gfx::FigureBegin::Filled);
    sink->AddLine(line.to);
    sink->EndFigure(gfx::FigureEnd::Open);
  }
  // A path can be used only after its sink has closed without error, so a failed close gives null
  // as well.
  return gfx::Succeeded(sink->Close()) ? path : nullptr;
}

bool CQmrTrend::UpdateGeometry() {
  CSvgNodePgTrend *trend = Trend();
  if (!updateFlag || trend == nullptr)
    return true;
  m_parts = FindTrendParts(trend);
  // The cast holds because CreateSeriesObjects makes these objects from series nodes only.
  std::vector<CSvgNodePgTrendSeries *> series;
  for (const auto &object : m_series)
    series.push_back(static_cast<CSvgNodePgTrendSeries *>(object->node));
  // The formats may be null here if they could not be created; the layout gets them as they are.
  const TrendFonts fonts{writeFactory, m_titleFormat.format.get(), m_legendFormat.format.get(),
                         m_xFormat.format.get(), m_yFormat.format.get()};
  m_layout.Run(m_parts, series, fonts, m_synchronising);
  const gfx::RectF &f = m_layout.frame;
  // Clockwise from the top left; Draw maps these four points into viewCorners.
  nodeCorners[0] = {f.left, f.top};
  nodeCorners[1] = {f.right, f.top};
  nodeCorners[2] = {f.right, f.bottom};
  nodeCorners[3] = {f.left, f.bottom};
  m_frameGeometry = Rectangle(f);
  // Title, legend and bands that the layout does not show get a null geometry, so an outline from
  // an earlier run cannot be drawn.
  m_titleGeometry = m_layout.titleShown ? Rectangle(m_layout.titleBox) : nullptr;
  m_legendGeometry = m_layout.legendShown ? Rectangle(m_layout.legendBox) : nullptr;
  m_xPath = Lines(m_layout.xAxisPath);
  m_yPath = Lines(m_layout.yAxisPath);
  m_xArea = Rectangle(m_layout.xLabelArea);
  m_yArea = Rectangle(m_layout.yLabelArea);
  m_graphGeometry = Rectangle(m_layout.graph);
  m_gridPath = Lines(m_layout.grid);
  m_highBandGeometry = m_layout.bandShown ? Rectangle(m_layout.highBand) : nullptr;
  m_lowBandGeometry = m_layout.bandShown ? Rectangle(m_layout.lowBand) : nullptr;
  updateFlag = false;
  return true;
}

// Lets go of the drawing resources of the trend and its series but keeps the nodes and cache keys,
// so the next Draw can build everything again.
void CQmrTrend::ReleaseResources() {
  CQmrObject::ReleaseResources();
  // Clearing the pointer is enough: Refresh treats a null brush as out of date even when colour
  // and opacity match.
  for (CachedBrush *b :
       {&m_frameFill, &m_frameStroke, &m_titleFill, &m_titleStroke, &m_legendFill, &m_legendStroke,
        &m_xStroke, &m_yStroke, &m_graphFill, &m_graphStroke, &m_grid, &m_highBand, &m_lowBand,
        &m_titleFont, &m_legendFont, &m_xFont, &m_yFont})
    b->brush = nullptr;
  for (CachedStroke *s : {&m_frameStyle, &m_titleStyle, &m_legendStyle, &m_xStyle, &m_yStyle,
                          &m_graphStyle, &m_gridStyle}) {
    // For stroke styles made must be reset too, since Refresh would otherwise accept the null
    // style as current.
    s->style = nullptr;
    s->made = false;
  }
  for (CachedFormat *f : {&m_titleFormat, &m_legendFormat, &m_xFormat, &m_yFormat})
    f->format = nullptr;
  // The text layouts are dropped with the formats they were measured from; the layout run in the
  // next Draw has to supply them again.
  m_layout.titleLayout = nullptr;
  m_layout.xLabels.clear();
  m_layout.yLabels.clear();
  for (const auto &object : m_series)
    object->ReleaseResources();
}

bool CQmrTrend::Draw(const gfx::Matrix3x2 &parentTransform) {
  CSvgNodePgTrend *trend = Trend();
  if (!m_drawable || trend == nullptr)
    return false;
  if (!HoldTarget())
    return false;
  SetRenderTransform(parentTransform);
  CreateSeriesObjects();
  // Visibility decides only whether anything is painted. A hidden trend still refreshes its
  // resources, geometry and view corners and returns true.
  const bool visible = IsEffectivelyVisible();
  // Set on every frame, so the layout follows changed nodes and series without a separate notice.
  updateFlag = true;
  UpdateResources();
  UpdateGeometry();
  if (visible && m_frameGeometry != nullptr) {
    gfx::LayerParameters frameLayer;
    // Everything up to the matching PopLayer at the end is clipped to the frame, including the
    // axes, legend and title.
    frameLayer.geometricMask = m_frameGeometry.get();
    target->PushLayer(frameLayer);
    if (m_frameFill.brush)
      target->FillGeometry(*m_frameGeometry, *m_frameFill.brush);
    if (m_frameStroke.brush)
      target->DrawGeometry(*m_frameGeometry, *m_frameStroke.brush, trend->Get_stroke_width(),
                           m_frameStyle.style.get());
    m_frameGeometry->GetBounds(&renderTransform, viewBounds);
    if (trend->Get_GraphVisible() && m_graphGeometry != nullptr) {
      // A second, inner layer clips the grid, bands and series to the graph. It must be popped
      // before the axes are drawn, as their lines and labels lie outside it.
      gfx::LayerParameters graphLayer;
      graphLayer.geometricMask = m_graphGeometry.get();
      target->PushLayer(graphLayer);
      if (m_layout.graphLaidOut) {
        if (m_graphFill.brush)
          target->FillGeometry(*m_graphGeometry, *m_graphFill.brush);
        if (m_graphStroke.brush)
          target->DrawGeometry(*m_graphGeometry, *m_graphStroke.brush,
                               m_parts.graph->Get_stroke_width(), m_graphStyle.style.get());
        if (m_gridPath && m_grid.brush)
          target->DrawGeometry(*m_gridPath, *m_grid.brush,
                               static_cast<float>(m_parts.graph->Get_grid_stroke_width()),
                               m_gridStyle.style.get());
      }
      // The bands are drawn only as a pair, above the grid and below the series.
      if (trend->Get_band_visible() && m_highBandGeometry && m_lowBandGeometry) {
        if (m_highBand.brush)
          target->FillGeometry(*m_highBandGeometry, *m_highBand.brush);
        if (m_lowBand.brush)
          target->FillGeometry(*m_lowBandGeometry, *m_lowBand.brush);
      }
      if (m_layout.seriesDrawable)
        for (const auto &object : m_series) {
          // These objects were made earlier in this frame, so each is given the target before it
          // draws.
          object->target = target;
          object->Draw(renderTransform);
        }
      // A series draws with a transform of its own, so the trend's is put back before the axes,
      // legend and title use the target.
      target->SetTransform(renderTransform);
      target->PopLayer();
    }
    // The labels depend on the axis line: without a path or stroke brush they are left out too.
    if (trend->Get_XaxisVisible() && m_layout.xaxisLaidOut && m_xPath && m_xStroke.brush) {
      target->DrawGeometry(*m_xPath, *m_xStroke.brush, m_parts.xaxis->Get_stroke_width(),
                           m_xStyle.style.get());
      if (m_xFont.brush)
        for (const TrendLabel &label : m_layout.xLabels)
          target->DrawTextLayout({label.box.left, label.box.top}, *label.layout, *m_xFont.brush);
    }
    if (trend->Get_YaxisVisible() && m_layout.yaxisLaidOut && m_yPath && m_yStroke.brush) {
      target->DrawGeometry(*m_yPath, *m_yStroke.brush, m_parts.yaxis->Get_stroke_width(),
                           m_yStyle.style.get());
      if (m_yFont.brush)
        for (const TrendLabel &label : m_layout.yLabels)
          target->DrawTextLayout({label.box.left, label.box.top}, *label.layout, *m_yFont.brush);
    }
    // Drawn after the graph's layer is closed and before the legend and title, so those two cover
    // the bar where they overlap it.
    if (trend->Get_bar_visible())
      DrawBar();
    // A trend without series shows no legend box at all, not an empty one.
    if (trend->Get_LegendVisible() && m_layout.legendShown && m_legendGeometry &&
        !m_series.empty()) {
      if (m_legendFill.brush)
        target->FillGeometry(*m_legendGeometry, *m_legendFill.brush);
      if (m_legendStroke.brush)
        target->DrawGeometry(*m_legendGeometry, *m_legendStroke.brush,
                             m_parts.legend->Get_stroke_width(), m_legendStyle.style.get());
      DrawLegendEntries();
    }
    if (trend->Get_TitleVisible() && m_layout.titleShown && m_titleGeometry) {
      if (m_titleFill.brush)
        target->FillGeometry(*m_titleGeometry, *m_titleFill.brush);
      if (m_titleStroke.brush)
        target->DrawGeometry(*m_titleGeometry, *m_titleStroke.brush,
                             m_parts.title->Get_stroke_width(), m_titleStyle.style.get());
      if (m_layout.titleLayout && m_titleFont.brush)
        target->DrawTextLayout({m_layout.titleBox.left + m_parts.title->Get_gap_left(),
                                m_layout.titleBox.top + m_parts.title->Get_gap_top()},
                               *m_layout.titleLayout, *m_titleFont.brush);
    }
    target->PopLayer();
  }
  // Runs for hidden trends as well, unlike viewBounds, which is set only when the frame is
  // painted.
  for (int i = 0; i < 4; ++i)
    viewCorners[i] = renderTransform.TransformPoint(nodeCorners[i]);
  return true;
}

// Draws a dashed vertical line across the graph at the bar's position. Draw has already checked
// the trend node and holds the target.
void CQmrTrend::DrawBar() {
  CSvgNodePgTrend *t = Trend();
  const double xmin = t->Get_xview_min(), xmax = t->Get_xview_max(), at = t->Get_bar_position();
  // The comparison is written so that a NaN position or limit also returns. The range must be
  // accepted before the division by xmax - xmin below.
  if (!(xmin <= at && at <= xmax) || !HasAxisRange(xmin, xmax - xmin) || factory == nullptr)
    return;
  const gfx::RectF &g = m_layout.graph;
  // Linear mapping of the view onto the graph: for a graph from 50 to 250, a view from 0 to 100
  // and a position of 25, x is 50 + 200 * 25 / 100 = 100.
  const float x = static_cast<float>(g.left + (g.right - g.left) * (at - xmin) / (xmax - xmin));
  std::shared_ptr<gfx::Geometry> line = Lines({{{x, g.bottom}, {x, g.top}}});
  std::unique_ptr<gfx::SolidColorBrush> brush;
  target->CreateSolidColorBrush({138 / 255.0f, 163 / 255.0f, 1, 1}, 1, brush);
  std::unique_ptr<gfx::StrokeStyle> style = MakeTrendStrokeStyle(*factory, 512, 8192, u"2");
  if (line && brush)
    target->DrawGeometry(*line, *brush, 2, style.get());
}

// Writes a line sample, a symbol, the id and a value for each series, using the cell sizes that
// the layout measured. It also writes font heights and widths back into the legend node, so
// drawing changes that node.
void CQmrTrend::DrawLegendEntries() {
  CSvgNodePgTrend *t = Trend();
  CSvgNodePgTrendLegend *legend = m_parts.legend;
  if (t->Get_width() == 0 || t->Get_height() == 0 || m_series.empty() || legend == nullptr ||
      writeFactory == nullptr || m_legendFormat.format == nullptr)
    return;
  LegendMetrics m;
  m.legendX = legend->Get_x();
  m.legendY = legend->Get_y();
  m.symbolSize = legend->Get_symbol_size();
  m.nameWidth = m_layout.nameWidth;
  m.nameHeight = m_layout.nameHeight;
  m.valueWidth = m_layout.valueWidth;
  m.valueHeight = m_layout.valueHeight;
  const TrendGap gap = legend->Get_gap();
  m.gapLeft = gap.left;
  m.gapTop = gap.top;
  m.gapRow = legend->Get_gap_row();
  m.gapSymbolText = legend->Get_gap_symbol_text();
  m.gapTextValue = legend->Get_gap_text_currentvalue();
  m.gapSeries = legend->Get_gap_series();
  const int position = legend->Get_position();
  // Legends above or below the graph are filled across; those in other positions are not.
  const bool across = position == kTrendPositionTop || position == kTrendPositionBottom;
  // The result is read below with the index of the series, so it must hold one place for each
  // entry in m_series.
  const auto places =
      PlaceLegendEntries(m, m_layout.legendGrid, across, static_cast<int>(m_series.size()));
  // The legend shows the values at the bar only while the bar is visible and inside the view;
  // otherwise it shows the current values.
  const bool atBar = t->Get_bar_visible() && t->Get_xview_min() <= t->Get_bar_position() &&
                     t->Get_bar_position() <= t->Get_xview_max();
  // Only the legend's format is needed to measure names and values, so the other formats stay
  // null.
  const TrendFonts fonts{writeFactory, nullptr, m_legendFormat.format.get(), nullptr, nullptr};
  const float s = static_cast<float>(m.symbolSize);
  for (size_t k = 0; k < m_series.size(); ++k) {
    auto *series = static_cast<CSvgNodePgTrendSeries *>(m_series[k]->node);
    const LegendEntryPlace &place = places[k];
    std::unique_ptr<gfx::SolidColorBrush> brush;
    const unsigned char *stroke = series->Get_stroke();
    target->CreateSolidColorBrush({stroke[0] / 255.0f, stroke[1] / 255.0f, stroke[2] / 255.0f, 1},
                                  1, brush);
    std::unique_ptr<gfx::StrokeStyle> style =
        factory ? MakeTrendStrokeStyle(*factory, 512, 8192, CString(series->Get_stroke_dasharray()))
                : nullptr;
    const CString value =
        FormatLabelValue(legend->Get_current_value_type(),
                         atBar ? series->Get_bar_value() : series->Get_current_value(),
                         legend->Get_current_value_decimal_point());
    float w, h;
    // The id is centred in the common name height: with nameHeight 20, a text 16 high and textY
    // 100, it is drawn at 102.
    if (auto layout = MeasureTrendText(fonts, fonts.legend, CString(series->Get_id()), w, h)) {
      legend->Set_font_height(h);
      if (m_legendFont.brush)
        target->DrawTextLayout({static_cast<float>(place.nameX),
                                static_cast<float>(place.textY + (m.nameHeight - h) / 2)},
                               *layout, *m_legendFont.brush);
    }
    if (auto layout = MeasureTrendText(fonts, fonts.legend, value, w, h)) {
      // Overwrites the height stored for the id, so the node ends up with that of the last text
      // measured.
      legend->Set_font_height(h);
      if (m_legendFont.brush)
        target->DrawTextLayout({static_cast<float>(place.valueX),
                                static_cast<float>(place.textY + (m.valueHeight - h) / 2)},
                               *layout, *m_legendFont.brush);
    }
    // Only the line and symbol need this brush; the texts above are already drawn.
    if (brush == nullptr)
      continue;
    const float left = static_cast<float>(place.symbolLeft);
    const float top = static_cast<float>(place.symbolTop);
    // The sample line crosses the middle of the symbol's square in the series' stroke colour. It
    // has to come before SetColor, which turns the same brush to the symbol's fill.
    target->DrawLine({left, top + s / 2}, {left + s, top + s / 2}, *brush, 1.5f, style.get());
    const unsigned char *fill = series->Get_symbol_fill();
    brush->SetColor({fill[0] / 255.0f, fill[1] / 255.0f, fill[2] / 255.0f, 1});
    switch (series->Get_symbol_type()) {
    case 1:
      // A centred square: with s 20 it covers 6 to 14 in both directions.
      target->FillRectangle({left + 0.3f * s, top + 0.3f * s, left + 0.7f * s, top + 0.7f * s},
                            *brush);
      break;
    case 3:
      // A circle of radius 0.2 s, so 4 for a symbol size of 20.
      target->FillEllipse({{left + s / 2, top + s / 2}, 0.2f * s, 0.2f * s}, *brush);
      break;
    case 2: {
      std::shared_ptr<gfx::PathGeometry> path;
      std::unique_ptr<gfx::GeometrySink> sink;
      if (factory && gfx::Succeeded(factory->CreatePathGeometry(path)) &&
          gfx::Succeeded(path->Open(sink))) {
        // A triangle with its tip up: for s 20 the points are (10, 4), (14, 14) and (6, 14) from
        // the symbol's corner.
        sink->BeginFigure({left + 0.5f * s, top + 0.2f * s}, gfx::FigureBegin::Filled);
        sink->AddLine({left + 0.7f * s, top + 0.7f * s});
        sink->AddLine({left + 0.3f * s, top + 0.7f * s});
        sink->EndFigure(gfx::FigureEnd::Closed);
        if (gfx::Succeeded(sink->Close()))
          target->FillGeometry(*path, *brush);
      }
      break;
    }
    // Any other type leaves the line sample without a symbol.
    default:
      break;
    }
  }
  // Stores the larger of the name and value cells over the whole legend, unlike the height set
  // inside the loop, which is that of a single text.
  legend->Set_font_highest_width(static_cast<float>(std::max(m.nameWidth, m.valueWidth)));
  legend->Set_font_highest_height(static_cast<float>(std::max(m.nameHeight, m.valueHeight)));
}
