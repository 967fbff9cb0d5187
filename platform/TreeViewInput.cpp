/*
 * Hooks GTK's button-press-event on the native tree view behind a wx window and hands each
 * matching press to a callback. The callback's answer is returned to GTK, where TRUE ends the
 * event before the view's own handling. A heap copy of the callback serves as the signal's user
 * data.
 */
#include "platform/TreeViewInput.h"

#include <gtk/gtk.h>
#include <wx/window.h>

#include <memory>

namespace qm {

namespace {

using PressHandler = std::function<bool(const TreeViewPress &)>;

bool IsTreeView(gpointer widget) {
  return widget && GTK_IS_TREE_VIEW(widget);
}

gboolean OnButtonPress(GtkWidget *, GdkEvent *event, gpointer data) {
  const auto &press = *static_cast<PressHandler *>(data);
  guint button = 0;
  GdkModifierType state = GdkModifierType(0);
  gdouble x = 0, y = 0;
  if (!gdk_event_get_button(event, &button) || !gdk_event_get_root_coords(event, &x, &y))
    return FALSE;
  gdk_event_get_state(event, &state);
  const GdkEventType type = gdk_event_get_event_type(event);
  TreeViewPress tapped{TreeViewPress::kLeftDown, wxPoint(static_cast<int>(x), static_cast<int>(y)),
                       (state & GDK_CONTROL_MASK) != 0, (state & GDK_SHIFT_MASK) != 0};
  // GDK sends both plain presses of a double click before the 2BUTTON event, so the callback sees
  // two kLeftDown and then kDoubleClick.
  if (type == GDK_BUTTON_PRESS && button == 1)
    tapped.kind = TreeViewPress::kLeftDown;
  else if (type == GDK_BUTTON_PRESS && button == 3)
    tapped.kind = TreeViewPress::kRightDown;
  else if (type == GDK_2BUTTON_PRESS && button == 1)
    tapped.kind = TreeViewPress::kDoubleClick;
  else
    return FALSE;
  return press(tapped) ? TRUE : FALSE;
}

void DropHandler(gpointer data, GClosure *) {
  delete static_cast<PressHandler *>(data);
}

} // namespace

bool TapTreeViewPresses(wxWindow *view, std::function<bool(const TreeViewPress &)> press) {
  // The handle may be a container around the tree view; one level is unwrapped, no more.
  gpointer widget = view ? view->GetHandle() : nullptr;
  if (widget && !IsTreeView(widget) && GTK_IS_BIN(widget))
    widget = gtk_bin_get_child(GTK_BIN(widget));
  if (!IsTreeView(widget))
    return false;
  // The closure owns the copied callback: GLib calls DropHandler when the connection goes, at the
  // latest with the widget.
  g_signal_connect_data(widget, "button-press-event", G_CALLBACK(OnButtonPress),
                        new PressHandler(std::move(press)), DropHandler, GConnectFlags(0));
  return true;
}

} // namespace qm
