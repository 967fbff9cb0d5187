#pragma once
// The system clipboard, callable from any thread. With the wx host installed (a running wx
// application) every call runs on the UI thread through the UI service and reaches the
// toolkit's clipboard; the caller waits for it. Headless the clipboard is the process's own:
// text only, shared by every thread.
#include <string>

namespace qm {

// Puts UTF-8 text on the clipboard in place of what it held; false when it could not be opened.
bool SetClipboardText(const std::string &utf8);
// The clipboard's text as UTF-8; false (text emptied) when it holds none.
bool GetClipboardText(std::string &utf8);
// Whether it holds text, or an image.
bool ClipboardHasText();
bool ClipboardHasImage();
// Empties the clipboard.
void EmptyClipboard();

} // namespace qm
