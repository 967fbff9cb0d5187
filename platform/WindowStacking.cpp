#include "platform/WindowStacking.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace qm {

void StackAsOwnerless(wxTopLevelWindow *window) {
  gtk_window_set_type_hint(GTK_WINDOW(window->GetHandle()), GDK_WINDOW_TYPE_HINT_NORMAL);
}

bool StacksAsOwnerless(const wxTopLevelWindow *window) {
  return gtk_window_get_type_hint(GTK_WINDOW(window->GetHandle())) == GDK_WINDOW_TYPE_HINT_NORMAL;
}

} // namespace qm
