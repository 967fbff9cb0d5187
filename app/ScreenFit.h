#pragma once
// A window that would open taller or wider than the screen it opens on (a 768-pixel screen
// under a window manager that does not pull windows back onto the screen) is held within the
// screen's work area: its buttons and fields stay reachable.
class wxTopLevelWindow;

namespace qm {

// The window's largest size becomes the work area of the screen it (or its parent) is on, and
// a larger present size shrinks to it. The toolkit keeps to the largest size when it sizes the
// window itself (a file chooser's remembered size).
void FitWithinScreen(wxTopLevelWindow &window);

} // namespace qm
