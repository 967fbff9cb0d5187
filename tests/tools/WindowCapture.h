#pragma once
// A window's client area read back from the X server, as a render-test Frame (premultiplied
// BGRA, opaque): what the screen shows, so a window test compares it with the frame the engine
// drew or with a golden PNG. The window must be shown, unobscured and on screen; the capture
// first waits until the X server has carried out every drawing request sent so far.
#include "tests/tools/RenderTestTools.h"

#include <wx/window.h>

namespace qm::test {

// The client area; an empty frame when it cannot be read.
Frame CaptureClient(wxWindow *window);
// A rectangle of the screen.
Frame CaptureScreen(int x, int y, int width, int height);

} // namespace qm::test
