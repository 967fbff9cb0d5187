// The page window's scroll bars: they show which part of a page larger than the window is in
// view, and moving one pans the engine on the worker.
#include "sdk/view/DrawScrollView.h"

#include "sdk/project/RequestTable.h"
#include "sdk/project/ViewProjectServices.h"
#include "sdk/render2d/Direct2DHandler.h"

#include <wx/window.h>

#include <algorithm>
#include <cmath>

CDrawScrollView::ScrollBar CDrawScrollView::LayOutScrollBar(float extent, float pan,
                                                            float visible) {
  ScrollBar bar;
  if (!std::isfinite(extent) || !std::isfinite(pan) || !std::isfinite(visible))
    return bar;
  // Within half a pixel the page fits: rounding must not show a bar.
  const int range = int(std::lround(std::max(extent, 0.0f)));
  const int thumb = int(std::lround(std::max(visible, 0.0f)));
  if (thumb <= 0 || range <= thumb)
    return bar;
  bar.shown = true;
  bar.range = range;
  bar.thumb = thumb;
  // A page panned past its edge shows the bar at that end.
  bar.position = std::clamp(int(std::lround(-pan)), 0, range - thumb);
  return bar;
}

bool CDrawScrollView::UpdateScrollBars() {
  if (m_pCanvas == nullptr || !m_pEngine)
    return false;
  bool cameOrWent = false;
  const ViewExtent extent = m_pEngine->GetViewExtent();
  ScrollBar laid[] = {
      LayOutScrollBar(extent.pageWidth * extent.zoomX, extent.panX, extent.targetWidth),
      LayOutScrollBar(extent.pageHeight * extent.zoomY, extent.panY, extent.targetHeight)};
  // A page that fits the whole window needs no bar. Laid out for the client area that shown
  // bars leave, it would keep them: each bar's strip makes the other one needed.
  const wxSize whole = m_pCanvas->GetSize();
  if (LayOutScrollBar(extent.pageWidth * extent.zoomX, 0, float(whole.x)).shown == false &&
      LayOutScrollBar(extent.pageHeight * extent.zoomY, 0, float(whole.y)).shown == false)
    laid[0] = laid[1] = ScrollBar{};
  for (int i = 0; i < 2; ++i) {
    BarState &state = m_bars[std::size_t(i)];
    const int orient = i == 0 ? wxHORIZONTAL : wxVERTICAL;
    ScrollBar bar = laid[i];
    if (state.awaiting) {
      if (bar.shown && bar.position != state.awaited)
        bar.position = std::clamp(state.awaited, 0, bar.range - bar.thumb);
      else
        state.awaiting = false;
    }
    if (bar.shown == state.bar.shown && bar.position == state.bar.position &&
        bar.thumb == state.bar.thumb && bar.range == state.bar.range)
      continue;
    cameOrWent = cameOrWent || bar.shown != state.bar.shown;
    state.bar = bar;
    if (bar.shown)
      m_pCanvas->SetScrollbar(orient, bar.position, bar.thumb, bar.range);
    else
      m_pCanvas->SetScrollbar(orient, 0, 0, 0);
  }
  FollowClientSize();
  return cameOrWent;
}

int CDrawScrollView::LineStep(const ScrollBar &bar) {
  return std::max(1, bar.thumb / 10);
}

void CDrawScrollView::OnScroll(wxScrollWinEvent &event) {
  const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
  BarState &state = m_bars[horizontal ? 0 : 1];
  // A canvas being destroyed may still move its bars; the view's requests are gone by then.
  if (!state.bar.shown || !m_pEngine || IsReleased())
    return;
  // Whatever else moved it (the trough, the thumb, the keys), the native bar already shows its
  // new position, stepping or gliding there; setting it here would stop the glide.
  const ScrollBar &bar = state.bar;
  const wxEventType type = event.GetEventType();
  int asked = event.GetPosition();
  // The native bar steps a pixel for an arrow: a line of the page is a tenth of what shows.
  const bool line = type == wxEVT_SCROLLWIN_LINEUP || type == wxEVT_SCROLLWIN_LINEDOWN;
  if (line)
    asked = bar.position + (type == wxEVT_SCROLLWIN_LINEUP ? -1 : 1) * LineStep(bar);
  const int position = std::clamp(asked, 0, bar.range - bar.thumb);
  if (line)
    m_pCanvas->SetScrollPos(horizontal ? wxHORIZONTAL : wxVERTICAL, position);
  if (position == bar.position)
    return;
  state.bar.position = position;
  state.awaiting = true;
  state.awaited = position;
  const float value = float(position);
  if (IsWidgetMode()) {
    m_pEngine->ScrollTo(horizontal, value);
    m_pEngine->Render();
    return;
  }
  m_pProject->PostRequest(horizontal ? kRequestScrollHorizontal : kRequestScrollVertical, &value,
                          nullptr, nullptr, this);
}

void CDrawScrollView::ForgetAwaitedScrolls() {
  for (BarState &state : m_bars)
    state.awaiting = false;
}
