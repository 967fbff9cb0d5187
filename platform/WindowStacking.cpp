/*
 * Sets and reads GTK's transient-for link between wx top-level windows, and tells when a window
 * has been laid out. StackingOwner reads back from GTK what StackOver set, so the link is not
 * stored a second time here.
 */
#include "platform/WindowStacking.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace qm {

void StackOver(wxTopLevelWindow *window, wxWindow *owner) {
  wxWindow *top = owner != nullptr ? wxGetTopLevelParent(owner) : nullptr;
  // A window cannot be transient for itself; null clears any earlier owner.
  if (top == window)
    top = nullptr;
  gtk_window_set_transient_for(GTK_WINDOW(window->GetHandle()),
                               top != nullptr ? GTK_WINDOW(top->GetHandle()) : nullptr);
}

wxTopLevelWindow *StackingOwner(const wxTopLevelWindow *window) {
  GtkWindow *owner = gtk_window_get_transient_for(GTK_WINDOW(window->GetHandle()));
  if (owner == nullptr)
    return nullptr;
  for (wxWindow *top : wxTopLevelWindows)
    if (top->GetHandle() == GTK_WIDGET(owner))
      return static_cast<wxTopLevelWindow *>(top);
  return nullptr;
}

bool IsPlacedOnScreen(const wxTopLevelWindow *window) {
  GtkWidget *widget = window->GetHandle();
  GdkWindow *gdk = gtk_widget_get_window(widget);
  if (gdk == nullptr || !gdk_window_is_viewable(gdk))
    return false;
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  // A window of 600x400 whose widget is still allocated 200x200 has not been laid out yet.
  return allocation.width == width && allocation.height == height;
}

} // namespace qm
