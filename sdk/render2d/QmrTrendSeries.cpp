/*
 * Draws one data series of a trend chart: its line, area or histogram, and its markers.
 * Synchronising only collects resources and checks that the parent is a trend; the geometry is
 * built by Draw, which first parses the drawing mode, since the choice of markers and the figures
 * depend on it. UpdateGeometry maps the samples through the trend's view range into the graph's
 * rectangle and may write a bar value to the series and a wider y view to the trend. Brushes and
 * stroke styles are kept until ReleaseResources, while the paths are replaced on each Draw.
 */
#include "sdk/render2d/QmrTrendSeries.h"

#include "sdk/core/ColorParser.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/render2d/TrendLayoutPass.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>

namespace {

gfx::ColorF ByteColor(const unsigned char *rgb) {
  return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1};
}

// The colour itself has alpha 1; transparency comes in only through the opacity. Without a target
// the result is empty, which is why Draw tests each brush before using it.
std::unique_ptr<gfx::SolidColorBrush> MakeBrush(gfx::RenderTarget *target, const unsigned char *rgb,
                                                double opacity) {
  std::unique_ptr<gfx::SolidColorBrush> brush;
  if (target != nullptr)
    target->CreateSolidColorBrush(ByteColor(rgb), static_cast<float>(opacity), brush);
  return brush;
}

void AddOutline(gfx::GeometrySink &sink, const MarkerOutline &outline) {
  if (outline.points.empty())
    return;
  sink.BeginFigure(outline.points[0], gfx::FigureBegin::Filled);
  if (outline.curves) {
    // After the start point, curves come in groups of three: two control points and an end. 13
    // points give four curves, at k = 1, 4, 7 and 10; an incomplete last group is left out.
    for (size_t k = 1; k + 2 < outline.points.size(); k += 3)
      sink.AddBezier({outline.points[k], outline.points[k + 1], outline.points[k + 2]});
  } else {
    for (size_t k = 1; k < outline.points.size(); ++k)
      sink.AddLine(outline.points[k]);
  }
  sink.EndFigure(gfx::FigureEnd::Closed);
}

// Empty text is read like "0", so the stroke style and the columnRuns test in UpdateGeometry both
// see the same list for the two spellings.
std::vector<float> TrendDashes(const CString &dashText) {
  return ReadDashArray(dashText.IsEmpty() ? u"0" : static_cast<const char16_t *>(dashText));
}

} // namespace

// Returns null when the dash list is empty or holds a negative, infinite or NaN value; Draw hands
// that null on to DrawGeometry. Cap and join numbers outside the listed ones fall back to flat and
// miter instead of failing.
std::unique_ptr<gfx::StrokeStyle> MakeTrendStrokeStyle(const gfx::Factory &factory, int cap,
                                                       int join, const CString &dashText) {
  const std::vector<float> dashes = TrendDashes(dashText);
  // Written as !(d >= 0) because this is also true for NaN, which d < 0 would let through.
  if (dashes.empty() || std::any_of(dashes.begin(), dashes.end(),
                                    [](float d) { return !(d >= 0) || !std::isfinite(d); }))
    return nullptr;
  gfx::StrokeStyleProperties props;
  props.startCap = props.endCap = props.dashCap = cap == 0     ? gfx::CapStyle::Round
                                                  : cap == 256 ? gfx::CapStyle::Square
                                                               : gfx::CapStyle::Flat;
  props.lineJoin = join == 0      ? gfx::LineJoin::Round
                   : join == 4096 ? gfx::LineJoin::Bevel
                                  : gfx::LineJoin::Miter;
  props.miterLimit = 10;
  props.dashStyle = gfx::DashStyle::Custom;
  props.dashOffset = 0;
  std::unique_ptr<gfx::StrokeStyle> style;
  factory.CreateStrokeStyle(props, dashes.data(), static_cast<int>(dashes.size()), style);
  return style;
}

CQmrTrendSeries::CQmrTrendSeries(CSvgNodeBase *series, IRenderHost *owner) {
  InitRenderObject(series, owner, DEF_NODE_PG_TRENDSERIES);
  SyncFromNode();
}

CQmrTrendSeries::~CQmrTrendSeries() = default;

// Gives null when the node is not a series, so the entry points check the result before they use
// it.
CSvgNodePgTrendSeries *CQmrTrendSeries::Series() const {
  return NodeCast<CSvgNodePgTrendSeries>(node);
}

// The result is what Draw later tests as m_ready. The engine's resources are taken first, because
// UpdateResources works from the target and the factory.
bool CQmrTrendSeries::SyncFromNode() {
  TakeEngineResources();
  m_trend = node != nullptr ? NodeCast<CSvgNodePgTrend>(node->GetParent()) : nullptr;
  m_requested = true;
  UpdateResources();
  // The geometry is built once a frame, by Draw; here only whether there is a trend to map it.
  m_ready = m_trend != nullptr && Series() != nullptr;
  return m_ready;
}

// Runs on synchronising and again in every Draw. Only what is still missing gets created, so a
// changed fill or dash text shows up only after ReleaseResources or in a new object.
bool CQmrTrendSeries::UpdateResources() {
  CSvgNodePgTrendSeries *s = Series();
  if (s == nullptr || target == nullptr)
    return true;
  // The paths go each time, so this has to run before UpdateGeometry; the other way round it would
  // throw away the new ones.
  m_line = nullptr;
  m_markers = nullptr;
  // The object lives one frame: what its synchronisation made serves its drawing too.
  if (m_seriesFill == nullptr)
    m_seriesFill = MakeBrush(target, s->Get_fill(), s->Get_fill_opacity());
  if (m_seriesStroke == nullptr)
    m_seriesStroke = MakeBrush(target, s->Get_stroke(), s->Get_stroke_opacity());
  if (m_symbolFill == nullptr)
    m_symbolFill = MakeBrush(target, s->Get_symbol_fill(), s->Get_symbol_fill_opacity());
  if (m_symbolStroke == nullptr)
    m_symbolStroke = MakeBrush(target, s->Get_symbol_stroke(), s->Get_symbol_stroke_opacity());
  // A flag is needed because a null style is a valid result for an unusable dash list, so the
  // pointers can't tell whether the styles were made.
  if (factory != nullptr && !m_stylesMade) {
    m_lineStyle = MakeTrendStrokeStyle(*factory, s->Get_stroke_linecap(), s->Get_stroke_linejoin(),
                                       CString(s->Get_stroke_dasharray()));
    // Markers take no cap or join from the node: 0 selects round caps, and 8192 ends in the miter
    // branch.
    m_symbolStyle =
        MakeTrendStrokeStyle(*factory, 0, 8192, CString(s->Get_symbol_stroke_dasharray()));
    m_stylesMade = true;
  }
  return true;
}

void CQmrTrendSeries::ReleaseResources() {
  CQmrObject::ReleaseResources();
  m_line = nullptr;
  m_markers = nullptr;
  m_seriesFill = nullptr;
  m_seriesStroke = nullptr;
  m_symbolFill = nullptr;
  m_symbolStroke = nullptr;
  m_lineStyle = nullptr;
  m_symbolStyle = nullptr;
  // Cleared together with the styles; left set, the next UpdateResources would never make them
  // again.
  m_stylesMade = false;
}

void CQmrTrendSeries::ParseColorList(const CString &text) {
  m_colors.clear();
  int at = 0;
  for (CString piece = text.Tokenize(u";", at); at >= 0; piece = text.Tokenize(u";", at)) {
    piece.Trim();
    // Each entry starts as opaque black and is stored whatever the parser returns. A piece it
    // leaves untouched therefore still takes its place, and the indexes of the later colours don't
    // shift.
    std::array<unsigned char, 4> color{0, 0, 0, 255};
    ParseColorValue(piece, color.data());
    m_colors.push_back(color);
  }
}

// Used both to build the shared path and to draw it, so m_mode must not change between the two.
// The series is not checked here; callers have done that.
bool CQmrTrendSeries::DrawsSharedMarkers() const {
  // Shared markers are drawn only with a symbol and outside the colour modes.
  return Series()->Get_symbol_type() != 5 && m_mode != kSeriesColor && m_mode != kSeriesColorVolume;
}

// Mixes node attributes with what Draw has parsed, so it is valid only after the mode and volume
// type are set. Outside the volume modes the range may be left from an earlier parse, with the
// volume type at kVolumeNone.
MarkerStyle CQmrTrendSeries::MarkerStyleOf() const {
  CSvgNodePgTrendSeries *s = Series();
  MarkerStyle style;
  style.symbolType = s->Get_symbol_type();
  style.width = s->Get_symbol_size_x();
  style.height = s->Get_symbol_size_y();
  style.mode = m_mode;
  style.volumeType = m_volumeType;
  style.volumeMin = s->Get_volume_min();
  style.volumeMax = s->Get_volume_max();
  style.rangeMin = m_rangeMin;
  style.rangeMax = m_rangeMax;
  style.unitSized = s->Get_type() == kSeriesScatter && m_trend != nullptr;
  return style;
}

std::shared_ptr<gfx::PathGeometry>
CQmrTrendSeries::BuildPath(const std::vector<SeriesFigure> &figures) const {
  std::shared_ptr<gfx::PathGeometry> path;
  std::unique_ptr<gfx::GeometrySink> sink;
  // The order matters: the path is opened only once it has been created, and each failure ends in
  // null, which Draw takes as nothing to draw.
  if (figures.empty() || factory == nullptr || !gfx::Succeeded(factory->CreatePathGeometry(path)) ||
      !gfx::Succeeded(path->Open(sink)))
    return nullptr;
  // Open figures that start where the last one ended are stroked as one run: the same outline
  // as two-point figures, stroked several times faster.
  bool open = false;
  gfx::Point2F end{};
  for (const SeriesFigure &figure : figures) {
    if (figure.points.empty())
      continue;
    const gfx::Point2F start = figure.points[0];
    // Figures A-B and B-C become one run A-B-C with a single begin and end. The comparison is
    // exact, so a start that differs by a rounding error opens a new figure, and a closed figure
    // is never joined to the run before it.
    const bool continues = open && !figure.closed && start.x == end.x && start.y == end.y;
    if (!continues) {
      if (open)
        sink->EndFigure(gfx::FigureEnd::Open);
      sink->BeginFigure(start, gfx::FigureBegin::Filled);
    }
    for (size_t k = 1; k < figure.points.size(); ++k)
      sink->AddLine(figure.points[k]);
    // The end is stored for closed figures too, but with open false it can't continue anything.
    end = figure.points.back();
    open = !figure.closed;
    if (figure.closed)
      sink->EndFigure(gfx::FigureEnd::Closed);
  }
  if (open)
    sink->EndFigure(gfx::FigureEnd::Open);
  return gfx::Succeeded(sink->Close()) ? path : nullptr;
}

std::shared_ptr<gfx::PathGeometry>
CQmrTrendSeries::BuildMarkers(const std::vector<SeriesMarker> &markers,
                              const MarkerStyle &style) const {
  std::shared_ptr<gfx::PathGeometry> path;
  std::unique_ptr<gfx::GeometrySink> sink;
  if (markers.empty() || factory == nullptr || !gfx::Succeeded(factory->CreatePathGeometry(path)) ||
      !gfx::Succeeded(path->Open(sink)))
    return nullptr;
  // All markers share one path, so they may overlap. With the alternate rule the overlap of two
  // markers would become a hole; winding fills it when both outlines turn the same way. The mode
  // has to be set before the first figure begins.
  sink->SetFillMode(gfx::FillMode::Winding);
  for (const SeriesMarker &marker : markers)
    AddOutline(*sink, BuildMarkerOutline(style, m_frame, marker.centre, marker.volume));
  return gfx::Succeeded(sink->Close()) ? path : nullptr;
}

// Builds once per request: the flag is cleared at the end, and a second call returns at once until
// Draw sets it again.
bool CQmrTrendSeries::UpdateGeometry() {
  CSvgNodePgTrendSeries *s = Series();
  if (!m_requested)
    return true;
  if (m_trend == nullptr || s == nullptr)
    return false;
  // Pending sample data are brought in first, because the figures below are built from Get_vdData.
  s->UpdateBufferData();
  if (s->IsSereisDataChanged())
    s->Set_Data(s->Get_Data(), s->Get_b_Data());
  m_line = nullptr;
  m_markers = nullptr;
  // Emptied before the early return below, so a chart without a graph doesn't redraw the single
  // markers of an earlier build.
  m_figures = {};
  const TrendParts parts = FindTrendParts(m_trend);
  // Without a graph there is no rectangle to map the samples into: nothing is drawn.
  if (parts.graph == nullptr) {
    m_requested = false;
    return true;
  }
  SeriesFigureInput in;
  in.type = s->Get_type();
  in.mode = m_mode;
  in.flow = m_trend->Get_trend_flow();
  in.autoScale = m_trend->Get_auto_scale();
  in.barVisible = m_trend->Get_bar_visible();
  in.barPosition = m_trend->Get_bar_position();
  in.histogramInterval = s->Get_histogram_interval();
  in.markers = DrawsSharedMarkers();
  const std::vector<float> dashes = TrendDashes(CString(s->Get_stroke_dasharray()));
  // True only for an undashed line: "0" passes, while a list such as 4, 2 does not.
  in.columnRuns = std::all_of(dashes.begin(), dashes.end(), [](float d) { return d == 0; });
  // First the x and y view limits, then the graph's rectangle. This copy is taken before the view
  // can grow below, and the markers use it too, so lines and markers of one frame share the same
  // scale.
  m_frame = {m_trend->Get_xview_min(), m_trend->Get_xview_max(), m_trend->Get_yview_min(),
             m_trend->Get_yview_max(), parts.graph->Get_x(),     parts.graph->Get_y(),
             parts.graph->Get_width(), parts.graph->Get_height()};
  in.frame = m_frame;
  m_figures = BuildSeriesFigures(*s->Get_vdData(), in);
  if (m_figures.barValueSet)
    s->Set_bar_value(m_figures.barValue);
  // The grown view maps the samples from the next frame on.
  if (m_figures.ymax > m_trend->Get_yview_max())
    m_trend->Set_yview_max(m_figures.ymax, m_trend->Get_b_yview_max());
  if (m_figures.ymin < m_trend->Get_yview_min())
    m_trend->Set_yview_min(m_figures.ymin, m_trend->Get_b_yview_min());
  m_line = BuildPath(m_figures.figures);
  if (in.markers)
    m_markers = BuildMarkers(m_figures.sharedMarkers, MarkerStyleOf());
  m_requested = false;
  return true;
}

bool CQmrTrendSeries::Draw(const gfx::Matrix3x2 &parentTransform) {
  CSvgNodePgTrendSeries *s = Series();
  if (!m_ready || s == nullptr)
    return false;
  // Looked up again instead of relying on the synchronised pointer, since the geometry reads the
  // trend's view and graph through it.
  m_trend = NodeCast<CSvgNodePgTrend>(node->GetParent());
  if (m_trend == nullptr)
    return false;
  if (!HoldTarget())
    return false;
  SetRenderTransform(parentTransform);
  // Must come before UpdateGeometry, DrawsSharedMarkers and MarkerStyleOf, which all read the
  // mode.
  m_mode = ParseSeriesDrawMode(CString(s->Get_elevation_type()));
  m_volumeType = kVolumeNone;
  if (m_mode == kSeriesColor || m_mode == kSeriesColorVolume) {
    const CString text = s->Get_color_elevation();
    // The list is parsed again only when its text differs from the last one; otherwise m_colors
    // still holds the right entries.
    if (text != m_colorText) {
      ParseColorList(text);
      m_colorText = text;
    }
  }
  if (m_mode == kSeriesVolume || m_mode == kSeriesColorVolume) {
    ParseVolumeRange(CString(s->Get_volume_elevation()), m_rangeMin, m_rangeMax);
    m_volumeType = ParseSeriesVolumeType(CString(s->Get_volume_type()));
  }
  // Requests a rebuild on every draw, so changed samples, view limits or graph position take
  // effect without any notification.
  m_requested = true;
  UpdateResources();
  UpdateGeometry();

  const int type = s->Get_type();
  const float strokeWidthOf = s->Get_stroke_width();
  // A scatter series has no connecting line and goes straight to its markers. A histogram is drawn
  // from the same path, but with the symbol brushes and the symbol stroke width.
  if (m_line != nullptr && type != kSeriesScatter) {
    if (type == kSeriesHistogram) {
      if (m_symbolFill)
        target->FillGeometry(*m_line, *m_symbolFill);
      if (m_symbolStroke)
        target->DrawGeometry(*m_line, *m_symbolStroke, s->Get_symbol_stroke_width(),
                             m_symbolStyle.get());
    } else {
      // The area is filled before the stroke, so the line stays visible on top.
      if (type == kSeriesArea && m_seriesFill)
        target->FillGeometry(*m_line, *m_seriesFill);
      if (m_seriesStroke)
        target->DrawGeometry(*m_line, *m_seriesStroke, strokeWidthOf, m_lineStyle.get());
    }
  }
  if (DrawsSharedMarkers() && m_markers != nullptr) {
    if (m_symbolFill)
      target->FillGeometry(*m_markers, *m_symbolFill);
    if (m_symbolStroke)
      target->DrawGeometry(*m_markers, *m_symbolStroke, s->Get_symbol_stroke_width(),
                           m_symbolStyle.get());
  }
  // Scatter markers coloured or sized one by one.
  const MarkerStyle style = MarkerStyleOf();
  for (const SeriesMarker &marker : m_figures.ownMarkers) {
    // Each marker gets a path of its own, because the fill colour can change from one to the next.
    auto path = BuildMarkers({marker}, style);
    if (path == nullptr)
      continue;
    if ((m_mode == kSeriesColor || m_mode == kSeriesColorVolume) && m_symbolFill) {
      // The marker's elevation is placed between the series' colour limits to choose an entry; the
      // list size is passed along so that the index can be kept within m_colors.
      const int index = SeriesColorIndex(static_cast<float>(marker.elevation), s->Get_color_min(),
                                         s->Get_color_max(), static_cast<int>(m_colors.size()));
      if (index >= 0) {
        const auto &c = m_colors[index];
        m_symbolFill->SetColor({c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f});
      }
    }
    if (m_symbolFill)
      target->FillGeometry(*path, *m_symbolFill);
    if (m_symbolStroke)
      target->DrawGeometry(*path, *m_symbolStroke, s->Get_symbol_stroke_width(),
                           m_symbolStyle.get());
  }
  return true;
}
