/*
 * Turns numeric values and style strings into a chart on an SVG page. Build checks the kind and
 * takes one of two paths: a contour from a single two-dimensional value, or a trend chart with a
 * series for one value or for each x, y pair. The trend path creates the node, finds its parts,
 * fills the series, and only then chooses label decimals, because these depend on the view ranges
 * that filling sets. Layout and the page's size come last, once a chart exists.
 */
#include "sdk/dialogs/PlotChart.h"

#include "platform/StringNumber.h"
#include "sdk/core/StyleMap.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendPart.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/varix/VarixRandom.h"
#include "sdk/varix/VarixReport.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// Series type codes of the kinds that write one.
constexpr int kTypeArea = 3;
constexpr int kTypeScatter = 4;
constexpr int kTypeHistogram = 5;
constexpr int kTypeStem = 6;
constexpr int kTypeStair = 7;
constexpr int kSymbolCircle = 3;
// Series shorter than this get circle markers.
constexpr int kMarkerLimit = 30;

// The caller's kind codes, which are not the series type codes above: a histogram is kind 2 but
// type 5, an area kind 6 but type 3.
enum Kind {
  kPlot = 0,
  kStem = 1,
  kHistogram = 2,
  kContour = 3,
  kScatter = 4,
  kStair = 5,
  kArea = 6
};

unsigned char RandomComponent() {
  // The draw is scaled to 0 to 255 and truncated, so a half gives 127.
  return static_cast<unsigned char>(double(VarixRandomDraw()) / kVarixRandomMax * 255.0);
}

void RandomSymbolFill(CSvgNodePgTrendSeries &series) {
  // Drawn in separate statements because the order in which function arguments are evaluated is
  // unspecified; the same draws thus give the same colour with any compiler.
  const unsigned char red = RandomComponent();
  const unsigned char green = RandomComponent();
  const unsigned char blue = RandomComponent();
  series.Set_symbol_fill(red, green, blue, false);
}

void CircleMarkers(CSvgNodePgTrendSeries &series) {
  series.Set_symbol_type(kSymbolCircle, false);
  RandomSymbolFill(series);
  series.Set_symbol_stroke(255, 255, 255, false);
}

// The kind's series type and markers; the x of the first and last samples give a histogram's
// bar width.
void ApplyKind(CSvgNodePgTrendSeries &series, CSvgNodePgTrend &chart, int kind, double interval) {
  // A plain plot and a contour have no case here, so a plot keeps the type its series was made
  // with.
  switch (kind) {
  case kStem:
    series.Set_type(kTypeStem, false);
    CircleMarkers(series);
    break;
  case kHistogram:
    series.Set_type(kTypeHistogram, false);
    RandomSymbolFill(series);
    series.Set_symbol_stroke(255, 255, 255, false);
    // A single sample, or x values that fall or stay equal, gives no positive width, so 1.0 is
    // used instead.
    series.Set_histogram_interval(interval > 0 ? interval : 1.0);
    break;
  case kScatter:
    series.Set_type(kTypeScatter, false);
    series.Set_symbol_type(kSymbolCircle, true);
    chart.Set_trend_flow(false, true);
    break;
  case kStair:
    series.Set_type(kTypeStair, false);
    break;
  case kArea:
    series.Set_type(kTypeArea, false);
    break;
  default:
    break;
  }
}

void ApplyStyle(CSvgNodePgTrendSeries &series, const CString &style) {
  for (const auto &[key, value] : ParseStyleMap(style))
    if (!series.SetAttribute(key.GetString(), value.GetString())) {
      CString text;
      text.Format(u"error : Could not set attribute. %s:%s", key.GetString(), value.GetString());
      ReportVarixMessage(text);
    }
}

// A new series over n samples: all of them are kept, however many. The series trims its
// pending samples once they reach its bound, so the bound is raised past n first.
CSvgNodePgTrendSeries *NewSeries(CSvgHandler &page, CSvgNodePgTrend &chart, int number, int n) {
  CString id;
  id.Format(u"Series_%d", number);
  CSvgNodePgTrendSeries *series = page.AddTrendSeries(&chart, id.GetString());
  // The bound itself already counts as too small: 100 samples with a bound of 100 raise it to 101.
  if (series != nullptr && unsigned(n) >= series->Get_series_max_size())
    series->Set_series_max_size(unsigned(n) + 1, false);
  return series;
}

// The view range of one axis: the guarded setters take a minimum only below the current
// maximum, so a range wholly above the current maximum sets its maximum first.
template <typename SetMin, typename SetMax>
void SetRange(double min, double max, double currentMax, SetMin setMin, SetMax setMax) {
  // With a current maximum of 60, the range 100 to 200 sets 200 first, because 100 would be
  // refused above 60. The range -5 to 5 can set its minimum at once.
  if (min >= currentMax) {
    setMax(max);
    setMin(min);
  } else {
    setMin(min);
    setMax(max);
  }
}

void SetXRange(CSvgNodePgTrend &chart, double min, double max) {
  SetRange(
      min, max, chart.Get_xview_max(), [&](double v) { chart.Set_xview_min(v, false); },
      [&](double v) { chart.Set_xview_max(v, false); });
}

void SetYRange(CSvgNodePgTrend &chart, double min, double max) {
  SetRange(
      min, max, chart.Get_yview_max(), [&](double v) { chart.Set_yview_min(v, false); },
      [&](double v) { chart.Set_yview_max(v, false); });
}

// The decimals that the number labels of an axis from min in count steps to max need: those
// of the first label and of the step, each at most three significant digits past the step's
// leading one (a step of a third gives three).
int LabelDecimals(double min, double max, int count) {
  // For 0 to 6 in 5 steps the step is 1.2, so at most 2 decimals are tried and 1 is enough.
  const double step = count > 0 ? (max - min) / count : 0.0;
  // Returns before the logarithm, which has no finite value for a step of zero and none at all for
  // a negative one.
  if (!std::isfinite(step) || !std::isfinite(min) || step <= 0)
    return 0;
  // A step of 250 gives 0 and a third gives 3; the upper bound of 9 limits very small steps.
  const int most = std::clamp(2 - int(std::floor(std::log10(step))), 0, 9);
  const auto needs = [most](double value) {
    for (int decimals = 0; decimals < most; ++decimals) {
      const double scaled = std::fabs(value) * std::pow(10.0, decimals);
      // The tolerance grows with the value, so the binary rounding of a number such as 0.1 doesn't
      // ask for more decimals.
      if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, scaled))
        return decimals;
    }
    return most;
  };
  // The first label can need more than the step: from -0.5 in steps of 1, the step needs none but
  // the label needs one.
  return std::max(needs(step), needs(min));
}

// Null when there are fewer styles than series, which leaves the remaining series unstyled.
const CString *StyleOf(const std::vector<CString> &styles, std::size_t index) {
  return index < styles.size() ? &styles[index] : nullptr;
}

} // namespace

// Returns false for an unknown kind or when the page creates no chart; in both cases the page's
// root keeps its size.
bool CPlotChart::Build(CSvgHandler &page, int kind, const std::vector<Varix> &values,
                       const std::vector<CString> &styles, int width, int height) {
  if (!IsKnownKind(kind))
    return false;
  if (kind == kContour)
    BuildContourChart(page, values, styles, width, height);
  else
    BuildTrendChart(page, kind, values, styles, width, height);
  if (!HasChart())
    return false;
  LayoutChart(width, height);
  if (auto *root = NodeCast<CSvgNodeSvg>(page.GetRootObject())) {
    root->Set_width(float(width), true);
    root->Set_height(float(height), true);
  }
  return true;
}

void CPlotChart::BuildTrendChart(CSvgHandler &page, int kind, const std::vector<Varix> &values,
                                 const std::vector<CString> &styles, int width, int height) {
  m_pTrend = page.CreateTrend(nullptr, u"", 0, 0, float(width), float(height), 0, 0, 0, nullptr,
                              1.0f, nullptr, 0.0f, 0, 0, nullptr);
  if (m_pTrend == nullptr)
    return;
  CSvgNodePgTrend &chart = *m_pTrend;
  chart.Set_stroke_width(0, false);
  chart.Set_TrendComponentInit(false, true);
  chart.Set_Extended_flag(true);
  chart.Set_TitleVisible(false, false);
  chart.Set_XaxisVisible(true, false);
  chart.Set_YaxisVisible(true, false);
  chart.Set_LegendVisible(true, false);
  // These ranges remain when FillSeries returns before setting its own, as with three values.
  chart.Set_xview_min(0, false);
  chart.Set_xview_max(60, false);
  chart.Set_yview_min(0, false);
  chart.Set_yview_max(100, false);
  chart.Set_trend_flow(false, false);
  chart.Set_auto_scale(false, false);
  chart.Set_fill(30, 30, 30, false);
  static constexpr const char16_t *kColours[][2] = {
      {u"xaxis.font-color", u"#00af54"}, {u"xaxis.stroke", u"#ffbf28"},
      {u"yaxis.font-color", u"#00af54"}, {u"yaxis.stroke", u"#ffbf28"},
      {u"graph.stroke", u"#ffbf28"},     {u"graph.grid-stroke", u"#c0d899"},
      {u"legend.stroke", u"#808080"},    {u"legend.font-color", u"#00af54"},
  };
  for (const auto &[name, value] : kColours)
    chart.SetAttribute(name, value);
  chart.Set_LegendVisible(false, false);
  // Needs the created chart, and must come before the part pointers are used; a part that isn't
  // found stays null, so each use below is checked.
  FindParts();
  if (m_pXaxis != nullptr)
    m_pXaxis->Set_label_format(2, false);
  if (m_pGraph != nullptr)
    m_pGraph->Set_stroke_width(4, false);
  if (m_pLegend != nullptr)
    m_pLegend->Set_stroke_width(2, false);
  // Sets the view ranges that the decimals below are computed from.
  FillSeries(page, kind, values, styles);
  // Number labels carry the digits their step needs, not whole numbers only.
  if (m_pGraph != nullptr && m_pXaxis != nullptr)
    m_pXaxis->Set_decimal_point(
        LabelDecimals(chart.Get_xview_min(), chart.Get_xview_max(), m_pGraph->Get_xaxis_count()),
        false);
  if (m_pGraph != nullptr && m_pYaxis != nullptr)
    m_pYaxis->Set_decimal_point(
        LabelDecimals(chart.Get_yview_min(), chart.Get_yview_max(), m_pGraph->Get_yaxis_count()),
        false);
}

// Looks at direct children only and keeps the first of each kind. The legend is recognised by its
// type code, the others by their class.
void CPlotChart::FindParts() {
  for (CSvgNodeBase *child = m_pTrend->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (auto *graph = NodeCast<CSvgNodePgTrendGraph>(child); graph && !m_pGraph)
      m_pGraph = graph;
    else if (child->Get_pg_type() == DEF_NODE_PG_TRENDLEGEND && !m_pLegend)
      m_pLegend = NodeCast<CSvgNodePgTrendBox>(child);
    else if (auto *x = NodeCast<CSvgNodePgTrendXaxis>(child); x && !m_pXaxis)
      m_pXaxis = x;
    else if (auto *y = NodeCast<CSvgNodePgTrendYaxis>(child); y && !m_pYaxis)
      m_pYaxis = y;
  }
}

void CPlotChart::FillSeries(CSvgHandler &page, int kind, const std::vector<Varix> &values,
                            const std::vector<CString> &styles) {
  CSvgNodePgTrend &chart = *m_pTrend;
  const std::size_t count = values.size();
  // A single value is plotted against the sample numbers 1 to n. The samples 2, 5, 4 give x from 0
  // to 4 and y from -0.5 to 5.5.
  if (count == 1) {
    const Varix &y = values.front();
    m_caption = y.GetName();
    const int n = y.GetCount();
    CSvgNodePgTrendSeries *series = NewSeries(page, chart, 1, n);
    if (series == nullptr)
      return;
    if (n < kMarkerLimit)
      CircleMarkers(*series);
    // Ten samples give a bar width of 0.9; one sample gives 0, which ApplyKind replaces with 1.0.
    ApplyKind(*series, chart, kind, n > 0 ? double(n - 1) / n : 0.0);
    if (styles.size() == 1)
      ApplyStyle(*series, styles.front());
    // Both start at zero, so the y range includes zero even when every sample lies above or below
    // it.
    double min = 0, max = 0;
    for (int i = 0; i < n; ++i) {
      const double v = y.Get_flat(i);
      series->FlowSeriesAddData(i + 1, v);
      min = std::min(min, v);
      max = std::max(max, v);
    }
    SetXRange(chart, 0, n + 1);
    const double d = (max - min) / 10;
    SetYRange(chart, min - d, max + d);
    return;
  }
  // An odd count of three or more can't be paired, so no series is added and the caption isn't
  // extended.
  if (count % 2 != 0)
    return;
  // The seed has a resolution of one second, so builds within the same second start from the same
  // seed.
  VarixRandomSeed(std::uint32_t(std::time(nullptr)));
  double ymin = 0, ymax = 0, xmin = 0, xmax = 0;
  // The x range starts at the first plotted sample rather than at zero: x from 100 to 110 gives a
  // view from 99 to 111. The y range still includes zero.
  bool first = true;
  int number = 0;
  for (std::size_t k = 0; k + 1 < count; k += 2) {
    const Varix &x = values[k];
    const Varix &y = values[k + 1];
    // The caption is extended before the lengths are compared, so it also names the y value of a
    // pair that is then skipped.
    if (!m_caption.IsEmpty())
      m_caption += u", ";
    m_caption += y.GetName();
    const int n = y.GetCount();
    // Skipped before the number is raised, so styles follow the numbered series, not the pairs: if
    // the first pair is skipped, the second becomes Series_1 and takes the first style.
    if (x.GetCount() != n)
      continue;
    CSvgNodePgTrendSeries *series = NewSeries(page, chart, ++number, n);
    if (series == nullptr)
      continue;
    if (n < kMarkerLimit)
      CircleMarkers(*series);
    // Uses the first and last x only: ten samples from 0 to 9 give 0.9. Falling x gives a negative
    // width, which ApplyKind replaces.
    ApplyKind(*series, chart, kind, n > 0 ? (x.Get_flat(n - 1) - x.Get_flat(0)) / n : 0.0);
    if (const CString *style = StyleOf(styles, std::size_t(number - 1)))
      ApplyStyle(*series, *style);
    for (int j = 0; j < n; ++j) {
      const double px = x.Get_flat(j), py = y.Get_flat(j);
      series->FlowSeriesAddData(px, py);
      if (first) {
        xmin = xmax = px;
        first = false;
      }
      xmin = std::min(xmin, px);
      xmax = std::max(xmax, px);
      ymin = std::min(ymin, py);
      ymax = std::max(ymax, py);
    }
  }
  // A tenth of the extent is left free on each side.
  const double dx = (xmax - xmin) / 10;
  SetXRange(chart, xmin - dx, xmax + dx);
  const double dy = (ymax - ymin) / 10;
  SetYRange(chart, ymin - dy, ymax + dy);
}

void CPlotChart::BuildContourChart(CSvgHandler &page, const std::vector<Varix> &values,
                                   const std::vector<CString> &styles, int width, int height) {
  m_pContour = page.CreateTrendContour(nullptr, u"", 0, 0, float(width), float(height), 0, 0, 0,
                                       nullptr, 1.0f, nullptr, 0.0f, 0, 0, nullptr);
  if (m_pContour == nullptr)
    return;
  CSvgNodePgTrendContour &chart = *m_pContour;
  chart.Set_stroke_width(1, false);
  // Any other input leaves the contour without samples, but its styles are still applied.
  if (values.size() == 1 && values.front().GetShape().size() == 2) {
    const Varix &value = values.front();
    const std::vector<int> shape = value.GetShape();
    chart.Set_subdivision(shape[0], shape[1]);
    // A 3 by 4 value has 12 cells, filled in flat order from 0 to 11.
    const int cells = shape[0] * shape[1];
    double least = 0, greatest = 0;
    for (int i = 0; i < value.GetCount(); ++i) {
      const double v = value.Get_flat(i);
      // Starts from the first sample, so zero isn't forced into the range as it is in the trend
      // chart.
      least = i == 0 ? v : std::min(least, v);
      greatest = i == 0 ? v : std::max(greatest, v);
      // Each sample past the grid is reported and not stored, though it has already counted
      // towards the least and greatest.
      if (i >= cells) {
        ReportVarixMessage(u"error : SetValue over index(CSvgNodePgTrendContour)");
        continue;
      }
      chart.SetValue(v, i);
    }
    // Set before the styles are read, so that minElevation and maxElevation in a style override
    // the data's range.
    chart.Set_minElevation(float(least));
    chart.Set_maxElevation(float(greatest));
  }
  if (styles.size() == 1) {
    const StyleMap map = ParseStyleMap(styles.front());
    // Calls the setter only for a key with a non-empty value, so a missing key leaves the chart's
    // setting alone.
    const auto use = [&map](const char16_t *key, auto apply) {
      const CString value = GetStyleMapValue(map, key);
      if (!value.IsEmpty())
        apply(value);
    };
    use(u"draw-shape", [&](const CString &v) { chart.Set_draw_shape(v.GetString()); });
    use(u"DrawType", [&](const CString &v) { chart.Set_DrawType(v.GetString()); });
    use(u"solidType", [&](const CString &v) { chart.Set_solid_type(v.GetString()); });
    use(u"minElevation",
        [&](const CString &v) { chart.Set_minElevation(float(qm::ReadFloat(v.GetString()))); });
    use(u"maxElevation",
        [&](const CString &v) { chart.Set_maxElevation(float(qm::ReadFloat(v.GetString()))); });
    // Takes its own copy because the commas are replaced: "a,b" is passed on as "a;b".
    use(u"colorElevation", [&](CString v) {
      v.Replace(u",", u";");
      chart.Set_colorElevation(v.GetString());
    });
  }
  chart.Set_grid_visible(false);
}

// A contour fills the whole area; a trend chart also has its graph placed inside it, with room for
// the axes.
void CPlotChart::LayoutChart(int width, int height) {
  if (m_pContour != nullptr) {
    m_pContour->Set_x(0);
    m_pContour->Set_y(0);
    m_pContour->Set_width(float(width));
    m_pContour->Set_height(float(height));
    return;
  }
  if (m_pTrend == nullptr)
    return;
  m_pTrend->Set_x(0, false);
  m_pTrend->Set_y(0, false);
  m_pTrend->Set_width(width, true);
  m_pTrend->Set_height(height, true);
  if (m_pGraph != nullptr) {
    // For 800 by 600 and a legend 100 wide, the graph is 600 by 530 at (60, 30). That leaves 40
    // pixels besides the legend on the right and 40 below.
    const double legend = m_pLegend != nullptr ? m_pLegend->Get_width() : 0.0;
    m_pGraph->Set_x(60, false);
    m_pGraph->Set_y(30, false);
    m_pGraph->Set_width(width - legend - 100, false);
    m_pGraph->Set_height(height - 70, false);
  }
}
