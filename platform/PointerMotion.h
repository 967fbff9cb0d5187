#pragma once
// The toolkit reports pointer motion to a window as hints, and drops the moves it takes for
// stale once the pointer has been read again. When a press elsewhere is slow to handle (a
// palette pick that hands the work to a page), the moves that carried the pointer over the
// window during it are dropped that way, and a pointer that then rests brings the window no
// motion at all: it came in only as the press's grab ended.

#include <wx/gdicmn.h>

#include <functional>

class wxWindow;

namespace qm {

// Calls moved with the pointer's place in the window's client pixels each time the pointer
// comes into the window as a grab ends (a press elsewhere released over it), and has the
// toolkit go on reporting its motion. The hook lives as long as the window.
void HearPointerEntries(wxWindow *window, std::function<void(wxPoint)> moved);

} // namespace qm
