/*
 * Keeps a trend window's time position, span and follow state, and passes the resulting ranges to
 * the trend node. Times are held in whole seconds, with the position counted from the first
 * update, and are turned into ticks when the x view is set. Follow refreshes the range until a
 * scroll to an earlier time stops it; Resume or a scroll to the end starts it again.
 */
#include "sdk/dialogs/DBTrendControls.h"

#include "sdk/svg/SvgNodePgTrend.h"

#include <cmath>

namespace {

constexpr double kTicksPerSecond = 1e7;
constexpr const char16_t *kMaxBelowMin = u"Y축 최대값이 Y축 최소값보다 작습니다.";
constexpr const char16_t *kMinAboveMax = u"Y축 최소값이 Y축 최대값보다 큽니다.";

} // namespace

bool CDBTrendControls::Follow(std::int64_t firstUpdate, std::int64_t lastUpdate) {
  if (!m_bFollow)
    return false;
  // Integer division drops the part below a second: 16000000009 ticks become 1600.
  m_nStart = firstUpdate / static_cast<std::int64_t>(kTicksPerSecond);
  m_nEnd = lastUpdate / static_cast<std::int64_t>(kTicksPerSecond);
  m_nPosition = m_nEnd - m_nStart;
  return true;
}

void CDBTrendControls::ScrollTo(Scroll action, int thumb) {
  const auto whole = static_cast<std::int64_t>(std::trunc(m_dSpan));
  std::int64_t q = m_nPosition;
  double span = static_cast<double>(whole);
  switch (action) {
  // With a span of 7.5 a line moves by 1.5 cut to 1 second, and a page by 7.
  case Scroll::LineLeft:
    q -= static_cast<std::int64_t>(std::trunc(m_dSpan / 5));
    break;
  case Scroll::LineRight:
    q += static_cast<std::int64_t>(std::trunc(m_dSpan / 5));
    break;
  case Scroll::PageLeft:
    q -= whole;
    break;
  case Scroll::PageRight:
    q += whole;
    break;
  case Scroll::ThumbTrack:
    q = thumb;
    span = m_dSpan;
    break;
  case Scroll::Other:
    return;
  }
  // The position marks the right edge of the view; the span reaches back from it.
  const double at = static_cast<double>(m_nStart + q);
  m_trend.Set_xview_minmax((at - span) * kTicksPerSecond, at * kTicksPerSecond);
  m_nPosition = q;
  // With start 1000 and end 1600, position 588 stops following and 612 resumes it.
  m_bFollow = m_nStart + q >= m_nEnd;
  m_trend.Set_trend_flow(m_bFollow, false);
}

void CDBTrendControls::SetSpan(double seconds) {
  m_dSpan = seconds;
  m_trend.Set_duration(seconds, false);
}

void CDBTrendControls::Zoom(bool in) {
  const double min = m_trend.Get_xview_min();
  const double max = m_trend.Get_xview_max();
  // Zooming in keeps three fifths of the width, zooming out makes it seven fifths.
  const double d = (max - min) / 5;
  const double margin = in ? -d : d;
  SetSpan((max - min + 2 * margin) / kTicksPerSecond);
  if (max + margin >= min - margin)
    m_trend.Set_xview_minmax(min - margin, max + margin);
}

const char16_t *CDBTrendControls::StepYMax(bool up) {
  const double step = (m_trend.Get_yview_max() - m_trend.Get_yview_min()) / 5;
  return SetYMax(m_trend.Get_yview_max() + (up ? step : -step));
}

const char16_t *CDBTrendControls::StepYMin(bool up) {
  const double step = (m_trend.Get_yview_max() - m_trend.Get_yview_min()) / 5;
  return SetYMin(m_trend.Get_yview_min() + (up ? step : -step));
}

const char16_t *CDBTrendControls::SetYMax(double value) {
  if (value < m_trend.Get_yview_min())
    return kMaxBelowMin;
  m_trend.Set_yview_max(value, false);
  return nullptr;
}

const char16_t *CDBTrendControls::SetYMin(double value) {
  if (value > m_trend.Get_yview_max())
    return kMinAboveMax;
  m_trend.Set_yview_min(value, false);
  return nullptr;
}

void CDBTrendControls::Resume() {
  m_bFollow = true;
  m_trend.Set_trend_flow(true, false);
}
