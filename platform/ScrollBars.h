#pragma once
// GTK lays a window's scroll bars over its content and shows them only while the pointer moves
// there: a page window's bars must show where the page is all the time, beside the content.
class wxWindow;

namespace qm {

// The window's scroll bars take their own strips beside its client area and stay shown while
// they have something to scroll. False when the window has no native scrolled window.
bool KeepScrollBarsBeside(wxWindow *window);

} // namespace qm
