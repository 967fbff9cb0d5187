/*
 * Holds the settings of a trend chart and moves its time window while it runs. One table in
 * VisitFields ties names to members and presence flags, and both SetAttribute and GetAttribute
 * search it; names that need a check or a side effect on reading go through setters instead.
 * Dotted names are passed on to a child with the id before the dot. UpdateInterface follows the
 * project clock at the pace of the trend cycle, shifts the x view and then gives the time to the
 * series children. The x view limits and the run times are written with StoreShared.
 */
#include "sdk/svg/SvgNodePgTrend.h"

#include "platform/StringNumber.h"
#include "sdk/core/Notice.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeType.h"

#include <string_view>

namespace {

// The clock and the x view limits count in units of a ten-millionth of a second, while the
// duration is in seconds. A duration of 60 becomes 600,000,000 units.
constexpr double kUnitsPerSecond = 10000000.0;

// "child id.attribute": a '.' after the first character.
bool IsChildAddress(std::u16string_view name) {
  // The search starts at index 1, so "s1.fill" is an address and ".fill" is not. "s1." counts as
  // well, with an empty attribute name.
  return name.size() > 1 && name.find(u'.', 1) != std::u16string_view::npos;
}

// Offers "child id.attribute" to each direct child of that id in turn; true once one takes it.
template <typename Offer>
bool OfferToChildren(CSvgNodeBase *parent, std::u16string_view name, Offer &&offer) {
  // Only the first dot splits: "s1.a.b" gives the id "s1" and the attribute "a.b", and the child
  // deals with the rest.
  const size_t dot = name.find(u'.');
  const std::u16string_view id = name.substr(0, dot);
  const CString attribute(name.substr(dot + 1));
  // Ids need not be unique: when one child refuses, the search goes on to the next one with the
  // same id.
  for (CSvgNodeBase *child = parent->GetFirstChild(); child; child = child->GetNextSibling())
    if (std::u16string_view(child->Get_id()) == id && offer(child, attribute))
      return true;
  return false;
}

double ReadNumber(const char16_t *value) {
  // A null value reads as 0, so it still passes through the checks of the setter that gets it.
  return value != nullptr ? qm::ReadDouble(value) : 0.0;
}

} // namespace

CSvgNodePgTrend::CSvgNodePgTrend()
    : m_dLowLimitBand(static_cast<float>(500 * 0.25)),
      m_dInterpolatorMax(static_cast<float>(500 * 0.75)),
      m_dInterpolatorMin(static_cast<float>(500 * 0.25)) {
  // The low band limit and the interpolator range start at a quarter and three quarters of 500,
  // that is 125 and 375, both exact as float.
  Set_pg_type(DEF_NODE_PG_TREND);
  Set_pg_nodename(SharedText<u"pg-trend">());
  m_fill.Set(255, 255, 255);
  m_bandHighFill.Set(255, 0, 0);
  m_bandLowFill.Set(0, 0, 255);
}

CSvgNodePgTrend::~CSvgNodePgTrend() = default;

// Builds the rows, hands them to the visitor and returns its answer. The list lives only during
// that call, so a visitor must not keep it. A row holds the name for reading, the name for
// GetAttribute, the member, and where needed its presence flag and the words for true and false.
// The two names can differ in more than the hyphen: "display-data" is answered as "display_count".
template <typename Visit> bool CSvgNodePgTrend::VisitFields(Visit &&visit) {
  // Rows without a read name are read by SetAttribute itself (setters with checks, flags
  // that a write clears); rows without a key are not answered by GetAttribute.
  return visit({
      {u"x", u"x", &m_dX, &m_bX},
      {u"y", u"y", &m_dY, &m_bY},
      {nullptr, u"width", &m_dWidth},
      {nullptr, u"height", &m_dHeight},
      {u"fill", u"fill", &m_fill, &m_bFill},
      {nullptr, u"fill_opacity", &m_dFillOpacity},
      {nullptr, u"trend_type", &m_nTrendType},
      {u"trend-flow", u"trend_flow", &m_bTrendFlow, &m_bbTrendFlow},
      {nullptr, u"xview_max", &m_dXviewMax},
      {nullptr, u"xview_min", &m_dXviewMin},
      {nullptr, u"duration", &m_dDuration},
      {nullptr, u"yview_max", &m_dYviewMax},
      {nullptr, u"yview_min", &m_dYviewMin},
      {u"auto-scale", u"auto_scale", &m_bAutoScale, &m_bbAutoScale},
      {nullptr, u"direction", &m_nDirection},
      {u"individual-yaxis", u"individual_yaxis", &m_bIndividualYaxis, &m_bbIndividualYaxis},
      {u"series-yaxis", u"series_yaxis", &m_bSeriesYaxis, &m_bbSeriesYaxis},
      {u"ruler", u"ruler", &m_bRuler, &m_bbRuler},
      {u"title-visible", u"title_visible", &m_bTitleVisible, &m_bbTitleVisible, u"visible",
       u"hidden"},
      {u"legend-visible", u"legend_visible", &m_bLegendVisible, &m_bbLegendVisible, u"visible",
       u"hidden"},
      {u"graph-visible", u"graph_visible", &m_bGraphVisible, &m_bbGraphVisible, u"visible",
       u"hidden"},
      {u"xaxis-visible", u"xaxis_visible", &m_bXaxisVisible, &m_bbXaxisVisible, u"visible",
       u"hidden"},
      {u"yaxis-visible", u"yaxis_visible", &m_bYaxisVisible, &m_bbYaxisVisible, u"visible",
       u"hidden"},
      {u"band-visible", u"band_visible", &m_bBandVisible, &m_bbBandVisible, u"visible", u"hidden"},
      {u"bar-visible", u"bar_visible", &m_bBarVisible, nullptr, u"visible", u"hidden"},
      {nullptr, u"high_limit_band", &m_dHighLimitBand},
      {u"band-high-fill", u"band_high_fill", &m_bandHighFill, &m_bBandHighFill},
      {nullptr, u"band_high_opacity", &m_dBandHighOpacity},
      {u"band-high-width", u"band_high_width", &m_dBandHighWidth, &m_bBandHighWidth},
      {u"band-high-dasharray", u"band_high_dasharray", &m_strBandHighDashArray,
       &m_bBandHighDashArray},
      {nullptr, u"low_limit_band", &m_dLowLimitBand},
      {u"band-low-fill", u"band_low_fill", &m_bandLowFill, &m_bBandLowFill},
      {nullptr, u"band_low_opacity", &m_dBandLowOpacity},
      {u"band-low-width", u"band_low_width", &m_dBandLowWidth, &m_bBandLowWidth},
      {u"band-low-dasharray", u"band_low_dasharray", &m_strBandLowDashArray, &m_bBandLowDashArray},
      {u"interpolator", u"interpolator", &m_bInterpolator, &m_bbInterpolator},
      {nullptr, u"update_interval", &m_dUpdateInterval},
      {u"display-data", u"display_count", &m_dDisplayCount, &m_bDisplayCount},
      {u"componentinit", nullptr, &m_bComponentInit, &m_bbComponentInit, u"true", u"false"},
      {u"trend-cycle", u"trend_cycle", &m_nTrendCycle},
      {u"graph-xaxis-visible", nullptr, &m_bGraphXaxisVisible, &m_bbGraphXaxisVisible, u"visible",
       u"hidden"},
      {u"graph-yaxis-visible", nullptr, &m_bGraphYaxisVisible, &m_bbGraphYaxisVisible, u"visible",
       u"hidden"},
      {u"bar-position", u"bar_position", &m_dBarPosition},
      {nullptr, u"data_interval", &m_dDataInterval},
      {nullptr, u"series_higher_value", &m_dSeriesHigherValue},
      {nullptr, u"series_lower_value", &m_dSeriesLowerValue},
      {nullptr, u"interpolator_max", &m_dInterpolatorMax},
      {nullptr, u"interpolator_min", &m_dInterpolatorMin},
  });
}

bool CSvgNodePgTrend::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // A dotted name is settled here either way: when no child takes it the result is false, and the
  // table is not tried.
  if (IsChildAddress(key))
    return OfferToChildren(this, key, [value](CSvgNodeBase *child, const CString &attribute) {
      return child->SetAttribute(attribute, value);
    });
  if (VisitFields([&](std::initializer_list<TrendField> fields) {
        return SetTrendField(fields, key, value);
      }))
    return true;

  // What the table did not take goes through setters from here on. The names from width to
  // yview-min pass true as the presence flag; the band limits, band opacities and the two
  // intervals pass false.
  const double number = ReadNumber(value);
  const std::u16string_view text = value != nullptr ? value : u"";
  if (key == u"width") {
    Set_width(number, true);
  } else if (key == u"height") {
    Set_height(number, true);
  } else if (key == u"fill-opacity") {
    Set_fill_opacity(static_cast<float>(number), true);
  } else if (key == u"trend-type") {
    // Any other word leaves the type as it was, yet the attribute still counts as taken. The same
    // holds for "direction" below.
    if (text == u"line" || text == u"bar")
      StoreTrendValue(m_nTrendType, m_bTrendType, text == u"line" ? 1 : 2, true);
  } else if (key == u"direction") {
    if (text == u"left-right" || text == u"right-left")
      StoreTrendValue(m_nDirection, m_bDirection, text == u"left-right" ? 1 : 2, true);
  } else if (key == u"xview-max") {
    Set_xview_max(number, true);
  } else if (key == u"xview-min") {
    Set_xview_min(number, true);
  } else if (key == u"duration") {
    Set_duration(number, true);
  } else if (key == u"yview-max") {
    Set_yview_max(number, true);
  } else if (key == u"yview-min") {
    Set_yview_min(number, true);
  } else if (key == u"band-highlimit") {
    Set_highlimit_band(number, false);
  } else if (key == u"band-high-opacity") {
    Set_band_high_opacity(number, false);
  } else if (key == u"band-lowlimit") {
    Set_lowlimit_band(number, false);
  } else if (key == u"band-low-opacity") {
    Set_band_low_opacity(number, false);
  } else if (key == u"update-interval") {
    Set_update_interval(number, false);
  } else if (key == u"data-interval") {
    Set_Add_data_interval(number, false);
  } else {
    return false;
  }
  return true;
}

bool CSvgNodePgTrend::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  // With a null name or target nothing is written, not even the "not found" marks set at the end.
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  // An address that no child answers skips the table and falls through to the "not found" marks.
  if (IsChildAddress(key)) {
    if (OfferToChildren(this, key, [var](CSvgNodeBase *child, const CString &attribute) {
          return child->GetAttribute(attribute, var);
        }))
      return true;
  } else if (VisitFields([&](std::initializer_list<TrendField> fields) {
               return DescribeTrendField(fields, key, var);
             })) {
    return true;
  }
  // Type -1 with a null pointer marks a failed lookup, so a target that is used again does not
  // keep the result of an earlier one.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

// Writes the names that SetAttribute reads, with hyphens, and not the underscore names of
// GetAttribute. The presence flags are not consulted, so a value that was never set is written
// with its default.
void CSvgNodePgTrend::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  auto number = [&](const char16_t *name, double value) {
    WriteAttribute(file, prefix, name, TrendNumberText(u"%f", value));
  };
  auto word = [&](const char16_t *name, bool value, const char16_t *yes, const char16_t *no) {
    WriteAttribute(file, prefix, name, value ? yes : no);
  };
  auto onOff = [&](const char16_t *name, bool value) { word(name, value, u"on", u"off"); };
  // These words are the pair given in the field table for the same names; a word changed here must
  // be changed there too, or a saved page is not read back.
  auto shown = [&](const char16_t *name, bool value) { word(name, value, u"visible", u"hidden"); };
  number(u"x", m_dX);
  number(u"y", m_dY);
  number(u"width", m_dWidth);
  number(u"height", m_dHeight);
  WriteAttribute(file, prefix, u"fill", TrendColorText(m_fill));
  number(u"fill-opacity", m_dFillOpacity);
  // Only 1 and 2 have a word in the file, "line" and "bar"; for any other number the attribute is
  // left out. The direction below follows the same rule.
  if (m_nTrendType == 1 || m_nTrendType == 2)
    WriteAttribute(file, prefix, u"trend-type", m_nTrendType == 1 ? u"line" : u"bar");
  onOff(u"trend-flow", m_bTrendFlow);
  // While the trend flows, UpdateInterface moves these limits, so the file gets the window as it
  // stands at the moment of saving.
  number(u"xview-max", Get_xview_max());
  number(u"xview-min", Get_xview_min());
  number(u"duration", m_dDuration);
  number(u"yview-max", m_dYviewMax);
  number(u"yview-min", m_dYviewMin);
  onOff(u"auto-scale", m_bAutoScale);
  if (m_nDirection == 1 || m_nDirection == 2)
    WriteAttribute(file, prefix, u"direction", m_nDirection == 1 ? u"left-right" : u"right-left");
  onOff(u"individual-yaxis", m_bIndividualYaxis);
  onOff(u"series-yaxis", m_bSeriesYaxis);
  onOff(u"ruler", m_bRuler);
  shown(u"title-visible", m_bTitleVisible);
  shown(u"legend-visible", m_bLegendVisible);
  shown(u"graph-visible", m_bGraphVisible);
  shown(u"xaxis-visible", m_bXaxisVisible);
  shown(u"yaxis-visible", m_bYaxisVisible);
  shown(u"band-visible", m_bBandVisible);
  shown(u"bar-visible", m_bBarVisible);
  number(u"band-highlimit", m_dHighLimitBand);
  WriteAttribute(file, prefix, u"band-high-fill", TrendColorText(m_bandHighFill));
  number(u"band-high-opacity", m_dBandHighOpacity);
  number(u"band-high-width", m_dBandHighWidth);
  WriteAttribute(file, prefix, u"band-high-dasharray", m_strBandHighDashArray);
  number(u"band-lowlimit", m_dLowLimitBand);
  WriteAttribute(file, prefix, u"band-low-fill", TrendColorText(m_bandLowFill));
  number(u"band-low-opacity", m_dBandLowOpacity);
  number(u"band-low-width", m_dBandLowWidth);
  WriteAttribute(file, prefix, u"band-low-dasharray", m_strBandLowDashArray);
  onOff(u"interpolator", m_bInterpolator);
  number(u"update-interval", m_dUpdateInterval);
  number(u"display-data", m_dDisplayCount);
  word(u"componentinit", m_bComponentInit, u"true", u"false");
  WriteAttribute(file, prefix, u"trend-cycle", TrendNumberText(u"%d", m_nTrendCycle));
  // Read by SetAttribute, so written too: a page read and saved again keeps them.
  shown(u"graph-xaxis-visible", m_bGraphXaxisVisible);
  shown(u"graph-yaxis-visible", m_bGraphYaxisVisible);
  number(u"bar-position", m_dBarPosition);
  number(u"data-interval", m_dDataInterval);
}

// Copies each value with its presence flag, so the clone also knows which settings were given.
// Values with a setter mostly go through it, and its checks and side effects then apply to this
// node.
void CSvgNodePgTrend::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePgTrend *>(source);
  // A source of another class has given its base part above and has nothing more to copy.
  if (other == nullptr)
    return;
  Set_x(other->m_dX, other->m_bX);
  Set_y(other->m_dY, other->m_bY);
  // The setter also moves this node's former width into m_dOldWidth; the source's old width is not
  // copied. The height works the same way.
  Set_width(other->m_dWidth, other->m_bWidth);
  Set_height(other->m_dHeight, other->m_bHeight);
  const unsigned char *fill = other->Get_fill();
  Set_fill(fill[0], fill[1], fill[2], other->m_bFill);
  Set_fill_opacity(static_cast<float>(other->m_dFillOpacity), other->m_bFillOpacity);
  StoreTrendValue(m_nTrendType, m_bTrendType, other->m_nTrendType, other->m_bTrendType);
  Set_trend_flow(other->m_bTrendFlow, other->m_bbTrendFlow);
  Set_xview_max(other->Get_xview_max(), other->m_bXviewMax);
  Set_xview_min(other->Get_xview_min(), other->m_bXviewMin);
  // Besides the value this updates the change flag, measured against this node's own previous
  // duration and not the source's.
  Set_duration(other->m_dDuration, other->m_bDuration);
  Set_yview_min(other->m_dYviewMin, other->m_bYviewMin);
  Set_yview_max(other->m_dYviewMax, other->m_bYviewMax);
  Set_auto_scale(other->m_bAutoScale, other->m_bbAutoScale);
  StoreTrendValue(m_nDirection, m_bDirection, other->m_nDirection, other->m_bDirection);
  StoreTrendValue(m_bIndividualYaxis, m_bbIndividualYaxis, other->m_bIndividualYaxis,
                  other->m_bbIndividualYaxis);
  Set_series_yaxis(other->m_bSeriesYaxis, other->m_bbSeriesYaxis);
  StoreTrendValue(m_bRuler, m_bbRuler, other->m_bRuler, other->m_bbRuler);
  Set_TitleVisible(other->m_bTitleVisible, other->m_bbTitleVisible);
  Set_LegendVisible(other->m_bLegendVisible, other->m_bbLegendVisible);
  Set_GraphVisible(other->m_bGraphVisible, other->m_bbGraphVisible);
  Set_XaxisVisible(other->m_bXaxisVisible, other->m_bbXaxisVisible);
  Set_YaxisVisible(other->m_bYaxisVisible, other->m_bbYaxisVisible);
  Set_graph_xaxis_visible(other->m_bGraphXaxisVisible, other->m_bbGraphXaxisVisible);
  Set_graph_yaxis_visible(other->m_bGraphYaxisVisible, other->m_bbGraphYaxisVisible);
  Set_band_visible(other->m_bBandVisible, other->m_bbBandVisible);
  Set_bar_visible(other->m_bBarVisible);
  Set_bar_position(other->m_dBarPosition);
  Set_highlimit_band(other->m_dHighLimitBand, other->m_bHighLimitBand);
  const unsigned char *high = other->Get_band_high_fill();
  Set_band_high_fill(high[0], high[1], high[2], other->m_bBandHighFill);
  Set_band_high_opacity(other->m_dBandHighOpacity, other->m_bBandHighOpacity);
  StoreTrendValue(m_dBandHighWidth, m_bBandHighWidth, other->m_dBandHighWidth,
                  other->m_bBandHighWidth);
  StoreTrendValue(m_strBandHighDashArray, m_bBandHighDashArray, other->m_strBandHighDashArray,
                  other->m_bBandHighDashArray);
  Set_lowlimit_band(other->m_dLowLimitBand, other->m_bLowLimitBand);
  const unsigned char *low = other->Get_band_low_fill();
  Set_band_low_fill(low[0], low[1], low[2], other->m_bBandLowFill);
  Set_band_low_opacity(other->m_dBandLowOpacity, other->m_bBandLowOpacity);
  StoreTrendValue(m_dBandLowWidth, m_bBandLowWidth, other->m_dBandLowWidth, other->m_bBandLowWidth);
  StoreTrendValue(m_strBandLowDashArray, m_bBandLowDashArray, other->m_strBandLowDashArray,
                  other->m_bBandLowDashArray);
  StoreTrendValue(m_bInterpolator, m_bbInterpolator, other->m_bInterpolator,
                  other->m_bbInterpolator);
  Set_update_interval(other->m_dUpdateInterval, other->m_bUpdateInterval);
  StoreTrendValue(m_dDisplayCount, m_bDisplayCount, other->m_dDisplayCount, other->m_bDisplayCount);
  Set_TrendComponentInit(other->m_bComponentInit, other->m_bbComponentInit);
  Set_trend_cycle(other->m_nTrendCycle);
  Set_Add_data_interval(other->m_dDataInterval, other->m_bDataInterval);
  Set_serieshigher_value(other->m_dSeriesHigherValue, other->m_bSeriesHigherValue);
  Set_serieslower_value(other->m_dSeriesLowerValue, other->m_bSeriesLowerValue);
}

// The old width is taken on each call, even when nothing changes. From 100, setting 200 leaves 100
// as the old width, and setting 200 again leaves 200.
void CSvgNodePgTrend::Set_width(double value, bool present) {
  m_dOldWidth = m_dWidth;
  StoreTrendValue(m_dWidth, m_bWidth, value, present);
}

void CSvgNodePgTrend::Set_height(double value, bool present) {
  m_dOldHeight = m_dHeight;
  StoreTrendValue(m_dHeight, m_bHeight, value, present);
}

void CSvgNodePgTrend::Set_fill(unsigned char red, unsigned char green, unsigned char blue,
                               bool present) {
  m_fill.Set(red, green, blue);
  m_bFill = present;
}

void CSvgNodePgTrend::Set_band_high_fill(unsigned char red, unsigned char green, unsigned char blue,
                                         bool present) {
  m_bandHighFill.Set(red, green, blue);
  m_bBandHighFill = present;
}

void CSvgNodePgTrend::Set_band_low_fill(unsigned char red, unsigned char green, unsigned char blue,
                                        bool present) {
  m_bandLowFill.Set(red, green, blue);
  m_bBandLowFill = present;
}

// A maximum that is not above the current minimum is dropped without notice, and the presence flag
// stays too. The order of calls therefore counts: from 0 to 10, setting the minimum 20 and then
// the maximum 30 ends at 0 to 30, while the other order ends at 20 to 30.
void CSvgNodePgTrend::Set_xview_max(double value, bool present) {
  if (value > Get_xview_min()) {
    StoreShared(m_dXviewMax, value);
    m_bXviewMax = present;
  }
}

// The counterpart check against the current maximum; an equal value is refused as well, so the
// single setters never close the window to zero width.
void CSvgNodePgTrend::Set_xview_min(double value, bool present) {
  if (value < Get_xview_max()) {
    StoreShared(m_dXviewMin, value);
    m_bXviewMin = present;
  }
}

// Checks the two limits only against each other, so the window can jump to a range that the single
// setters would refuse step by step. Equal limits pass, and the presence flags stay as they were.
void CSvgNodePgTrend::Set_xview_minmax(double min, double max) {
  if (min > max)
    return;
  StoreShared(m_dXviewMin, min);
  StoreShared(m_dXviewMax, max);
}

void CSvgNodePgTrend::Set_duration(double value, bool present) {
  StoreTrendValue(m_dDuration, m_bDuration, value, present);
  // The flag tells whether this call brought a new duration, not whether there ever was one. Going
  // from 30 to 60 sets it, and setting 60 once more clears it.
  m_bDurationChange = value != m_dPreviousDuration;
  if (m_bDurationChange)
    m_dPreviousDuration = value;
}

// A maximum below the minimum is refused with a notice to the user, an equal one without any. In
// both cases the old value and its flag stay.
void CSvgNodePgTrend::Set_yview_max(double value, bool present) {
  if (value > m_dYviewMin)
    StoreTrendValue(m_dYviewMax, m_bYviewMax, value, present);
  else if (value < m_dYviewMin)
    ShowNotice(u"Y축 최대값이 Y축 최소값보다 작습니다.");
}

// The mirror of Set_yview_max: above the maximum gives a notice, equal to it is dropped silently.
void CSvgNodePgTrend::Set_yview_min(double value, bool present) {
  if (value < m_dYviewMax)
    StoreTrendValue(m_dYviewMin, m_bYviewMin, value, present);
  else if (value > m_dYviewMax)
    ShowNotice(u"Y축 최소값이 Y축 최대값보다 큽니다.");
}

// Counted afresh on each call among the direct children, so there is no stored number to keep in
// step when series come or go.
int CSvgNodePgTrend::GetSeriesCount() const {
  int count = 0;
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_TRENDSERIES)
      ++count;
  return count;
}

void CSvgNodePgTrend::UpdateInterface() {
  CPageProjectServices *project = GetActivePageProject();
  if (project == nullptr)
    return;
  const auto now = static_cast<std::int64_t>(project->GetCurrentTime());
  // With the flow off nothing moves, and m_nLastUpdate stays as well, so the time spent switched
  // off counts towards the next interval.
  if (!m_bTrendFlow)
    return;
  // A cycle of 0 gives an infinite interval, a negative one a negative interval.
  const double interval = 1.0 / m_nTrendCycle * kUnitsPerSecond;
  // A clock reading of 0 passes whatever the interval is. With the infinite interval of a zero
  // cycle it is the only reading that does.
  if (static_cast<double>(now - m_nLastUpdate) < interval && now != 0)
    return;
  m_nLastUpdate = now;
  const auto time = static_cast<double>(now);
  // The maximum moves first, because the minimum is then checked against the maximum just stored.
  // At 100 seconds with a duration of 60 and a minimum below the clock, the window becomes
  // 400,000,000 to 1,000,000,000 units. Each limit that moves loses its presence flag, as it no
  // longer comes from an attribute.
  if (time > Get_xview_min()) {
    StoreShared(m_dXviewMax, time);
    m_bXviewMax = false;
  }
  const double start = time - m_dDuration * kUnitsPerSecond;
  // A duration of 0 or less puts the start at or past the clock; with the maximum just moved to
  // the clock, the minimum then stays where it was.
  if (Get_xview_max() > start) {
    StoreShared(m_dXviewMin, start);
    m_bXviewMin = false;
  }
  StoreShared(m_nRunTrend, now);
  // The start time is stored on the first step and kept until Trendseries_reset; 0 stands for "not
  // started", while m_nRunTrend follows each step.
  if (m_nStartTrend == 0)
    StoreShared(m_nStartTrend, now);
  // The series come last, so they see the window already moved, and all of them get the same time.
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodePgTrendSeries *series = NodeCast<CSvgNodePgTrendSeries>(child))
      series->UpdateInterface(time);
}

// Reaches only direct children; for one that is no series the cast gives null and it is passed
// over.
void CSvgNodePgTrend::ShowAllSeriesYaxis() {
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodePgTrendSeries *series = NodeCast<CSvgNodePgTrendSeries>(child))
      series->Set_series_scale(true, false);
}

void CSvgNodePgTrend::HideAllSeriesYaxis() {
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodePgTrendSeries *series = NodeCast<CSvgNodePgTrendSeries>(child))
      series->Set_series_scale(false, false);
}

// Collects the y ranges of the series whose scale is switched on. Maximum and minimum are pushed
// together, so the same index in both lists belongs to the same series, in child order. New
// entries go behind those already there.
void CSvgNodePgTrend::SelectedSeriesYaxis() {
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling()) {
    CSvgNodePgTrendSeries *series = NodeCast<CSvgNodePgTrendSeries>(child);
    if (series == nullptr || !series->Get_series_scale())
      continue;
    m_seriesYaxisMax.push_back(series->Get_yaxis_max());
    m_seriesYaxisMin.push_back(series->Get_yaxis_min());
  }
}

// Puts the run back to "not started": with the start at 0 the next step of UpdateInterface stores
// a new one, and with m_nLastUpdate at 0 the next interval is measured from zero. The x view
// limits and the duration are left alone; each series then resets its own part.
void CSvgNodePgTrend::Trendseries_reset() {
  StoreShared(m_nRunTrend, std::int64_t{0});
  StoreShared(m_nStartTrend, std::int64_t{0});
  m_nLastUpdate = 0;
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodePgTrendSeries *series = NodeCast<CSvgNodePgTrendSeries>(child))
      series->Trendseries_reset();
}
