#pragma once
// Window managers keep a dialog that names no owner above every other window of its program, so
// that a window owned by the main frame can never come in front of it. A window without an
// owner is therefore marked as an ordinary top-level window: it and the owned windows stack by
// activation, each owned one above its owner.

class wxTopLevelWindow;

namespace qm {

// Marks the window, not yet shown, as an ordinary top-level window for the window manager.
void StackAsOwnerless(wxTopLevelWindow *window);
// True when the window is marked so.
bool StacksAsOwnerless(const wxTopLevelWindow *window);

} // namespace qm
