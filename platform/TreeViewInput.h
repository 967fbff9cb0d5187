#pragma once
// The native tree view under a wx tree list or data view reports no mouse presses to wx: this
// taps them before the view handles them.
#include <wx/gdicmn.h>

#include <functional>

class wxWindow;

namespace qm {

struct TreeViewPress {
  enum Kind { kLeftDown, kRightDown, kDoubleClick };
  Kind kind;
  wxPoint screen;
  bool control;
  bool shift;
};

// Calls press for each left, right and left double press on the view (the window a
// wxDataViewCtrl is) before the view sees it; press returns true to keep it from the view.
// False when the window holds no native tree view. The tap lives as long as the view.
bool TapTreeViewPresses(wxWindow *view, std::function<bool(const TreeViewPress &)> press);

} // namespace qm
