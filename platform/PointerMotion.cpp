#include "platform/PointerMotion.h"

#include <gtk/gtk.h>
#include <wx/window.h>

#include <utility>

namespace qm {

namespace {

using Moved = std::function<void(wxPoint)>;

gboolean OnEnter(GtkWidget *, GdkEventCrossing *event, gpointer data) {
  // A pointer that comes in by itself brings its own moves.
  if (event->mode != GDK_CROSSING_UNGRAB)
    return FALSE;
  GdkSeat *seat = gdk_display_get_default_seat(gdk_window_get_display(event->window));
  GdkDevice *pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr)
    return FALSE;
  // Reading the place also re-arms the hints for the moves that follow.
  int x = 0, y = 0;
  gdk_window_get_device_position(event->window, pointer, &x, &y, nullptr);
  (*static_cast<Moved *>(data))(wxPoint(x, y));
  return FALSE;
}

void Forget(gpointer data, GClosure *) {
  delete static_cast<Moved *>(data);
}

} // namespace

void HearPointerEntries(wxWindow *window, std::function<void(wxPoint)> moved) {
  if (window == nullptr)
    return;
  // The pointer comes into the client area's own widget (inside the scroll frame, where the
  // window has one).
  GtkWidget *widget = window->m_wxwindow != nullptr ? window->m_wxwindow : window->GetHandle();
  if (widget == nullptr)
    return;
  g_signal_connect_data(widget, "enter-notify-event", G_CALLBACK(OnEnter),
                        new Moved(std::move(moved)), Forget, GConnectFlags(0));
}

} // namespace qm
