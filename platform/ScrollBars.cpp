/*
 * Turns off GTK's overlay scrolling where the window's native widget is a scrolled window, and
 * returns false elsewhere.
 */
#include "platform/ScrollBars.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace qm {

bool KeepScrollBarsBeside(wxWindow *window) {
  gpointer widget = window ? window->GetHandle() : nullptr;
  if (widget == nullptr || !GTK_IS_SCROLLED_WINDOW(widget))
    return false;
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
  return true;
}

} // namespace qm
