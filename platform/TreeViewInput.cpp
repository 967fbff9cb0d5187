#include "platform/TreeViewInput.h"

#include <glib-object.h>
#include <wx/window.h>

#include <cstring>
#include <memory>

// The few GDK and GTK 3 entry points the tap calls (the toolkit wx runs on is linked; its
// development headers are not needed for these).
extern "C" {
gboolean gdk_event_get_button(const void *event, guint *button);
int gdk_event_get_event_type(const void *event);
gboolean gdk_event_get_root_coords(const void *event, gdouble *x, gdouble *y);
gboolean gdk_event_get_state(const void *event, guint *state);
void *gtk_bin_get_child(void *bin);
}

namespace qm {

namespace {

constexpr int kGdkButtonPress = 4;
constexpr int kGdkDoubleButtonPress = 5;
constexpr guint kGdkShiftMask = 1u << 0;
constexpr guint kGdkControlMask = 1u << 2;

using PressHandler = std::function<bool(const TreeViewPress &)>;

bool IsTreeView(gpointer widget) {
  return widget && G_IS_OBJECT(widget) &&
         std::strcmp(G_OBJECT_TYPE_NAME(widget), "GtkTreeView") == 0;
}

gboolean OnButtonPress(gpointer, gpointer event, gpointer data) {
  const auto &press = *static_cast<PressHandler *>(data);
  guint button = 0;
  guint state = 0;
  gdouble x = 0, y = 0;
  if (!gdk_event_get_button(event, &button) || !gdk_event_get_root_coords(event, &x, &y))
    return FALSE;
  gdk_event_get_state(event, &state);
  const int type = gdk_event_get_event_type(event);
  TreeViewPress tapped{TreeViewPress::kLeftDown, wxPoint(static_cast<int>(x), static_cast<int>(y)),
                       (state & kGdkControlMask) != 0, (state & kGdkShiftMask) != 0};
  if (type == kGdkButtonPress && button == 1)
    tapped.kind = TreeViewPress::kLeftDown;
  else if (type == kGdkButtonPress && button == 3)
    tapped.kind = TreeViewPress::kRightDown;
  else if (type == kGdkDoubleButtonPress && button == 1)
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
  gpointer widget = view ? view->GetHandle() : nullptr;
  if (widget && !IsTreeView(widget) && G_IS_OBJECT(widget) &&
      g_type_is_a(G_OBJECT_TYPE(widget), g_type_from_name("GtkBin")))
    widget = gtk_bin_get_child(widget);
  if (!IsTreeView(widget))
    return false;
  g_signal_connect_data(widget, "button-press-event", G_CALLBACK(OnButtonPress),
                        new PressHandler(std::move(press)), DropHandler, GConnectFlags(0));
  return true;
}

} // namespace qm
