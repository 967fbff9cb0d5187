#pragma once
// Window managers keep a dialog that names no owner, or whose owner is never shown, above every
// other window of its program, so that nothing the program opens later can come in front of
// it. A tool window that is to stay in front of the main frame without hiding the rest of the
// program names the frame (or the window that opened it) as its owner: it then stays above
// that owner, and the windows of one owner stack among themselves as they are activated. The
// owner is a stacking relation only: closing it does not destroy the window.

class wxTopLevelWindow;
class wxWindow;

namespace qm {

// Makes the top-level window that holds owner the window's owner for the window manager; a null
// owner, or one inside the window itself, leaves the window without one.
void StackOver(wxTopLevelWindow *window, wxWindow *owner);
// The window's owner for the window manager, or null.
wxTopLevelWindow *StackingOwner(const wxTopLevelWindow *window);
// True once the window is on the screen and laid out at the size the window manager gave it; a
// window shown a moment ago is not yet, and a dialog centred on it would be centred on where
// it was before the window manager placed it.
bool IsPlacedOnScreen(const wxTopLevelWindow *window);

} // namespace qm
