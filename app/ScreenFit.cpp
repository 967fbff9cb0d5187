/*
 * Limits a top-level window to the client area of one display, falling back to display 0 when
 * wxDisplay finds none.
 */
#include "app/ScreenFit.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace qm {

void FitWithinScreen(wxTopLevelWindow &window) {
  const wxWindow *placed = window.GetParent() != nullptr ? window.GetParent() : &window;
  const int index = wxDisplay::GetFromWindow(placed);
  const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
  window.SetMaxSize(area.GetSize());
  const wxSize size = window.GetSize();
  // Each axis shrinks separately: 1400 by 500 on a 1366 by 768 area becomes 1366 by 500.
  if (size.x > area.width || size.y > area.height)
    window.SetSize(std::min(size.x, area.width), std::min(size.y, area.height));
}

} // namespace qm
