#include "sdk/dialogs/HostWindow.h"

#include <wx/app.h>
#include <wx/toplevel.h>

namespace {

// Compares addresses only: the pointer is never read before it is found among the windows.
wxWindow *Find(wxWindow *window, const void *wanted) {
  if (static_cast<const void *>(window) == wanted)
    return window->IsBeingDeleted() ? nullptr : window;
  for (wxWindow *child : window->GetChildren())
    if (wxWindow *found = Find(child, wanted))
      return found;
  return nullptr;
}

} // namespace

wxWindow *LiveWindow(void *window) {
  if (window == nullptr)
    return nullptr;
  for (wxWindow *top : wxTopLevelWindows)
    if (wxWindow *found = Find(top, window))
      return found;
  return nullptr;
}

wxWindow *MainWindow() {
  return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}
