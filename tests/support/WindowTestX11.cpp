// The simulated input that goes to the X server directly: the wheel (wxUIActionSimulator has
// none), whose notches are test-extension presses of buttons 4 (up) and 5 (down) as a real
// wheel sends them, and the pointer parked in the screen's corner.
#include "tests/support/WindowTestSupport.h"

#include <wx/utils.h>

// Xlib last: its macros (None, Status, Bool) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qm::test {

void ParkPointer() {
  Display *display = wxGetX11Display();
  const int screen = DefaultScreen(display);
  XTestFakeMotionEvent(display, screen, DisplayWidth(display, screen) - 1,
                       DisplayHeight(display, screen) - 1, CurrentTime);
  XFlush(display);
  PumpPending();
}

void TurnWheel(wxWindow *window, wxPoint client, int notches) {
  MoveMouseTo(window, client);
  Display *display = wxGetX11Display();
  const unsigned button = notches > 0 ? 4 : 5;
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
  }
  XFlush(display);
}

} // namespace qm::test
