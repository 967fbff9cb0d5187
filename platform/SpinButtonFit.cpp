#include "platform/SpinButtonFit.h"

#include <gtk/gtk.h>
#include <wx/window.h>

#include <string>

namespace qm {

namespace {

constexpr const char *kFitted = "qm-fitted";
// A widget's own provider styles only the widget's node, not its parts' nodes: the rules are
// the screen's, above the theme and the program's rules of one widget.
constexpr const char *kFittedRule =
    "{ min-height: 0px; padding-top: 0px; padding-bottom: 0px; margin-top: 0px;"
    " margin-bottom: 0px; }";

GtkCssProvider *AddRule(const std::string &selector) {
  GtkCssProvider *provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, (selector + kFittedRule).c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_USER);
  return provider;
}

} // namespace

void MakeFittedSpinButton(const std::function<wxWindow *()> &make) {
  static GtkCssProvider *const marked =
      AddRule("spinbutton.qm-fitted, spinbutton.qm-fitted entry, spinbutton.qm-fitted button ");
  (void)marked;
  // The button is measured while it is made, before it can be marked: meanwhile every spin
  // button is fitted.
  GtkCssProvider *making = AddRule("spinbutton, spinbutton entry, spinbutton button ");
  wxWindow *button = make();
  if (button != nullptr && button->GetHandle() != nullptr)
    gtk_style_context_add_class(gtk_widget_get_style_context(button->GetHandle()), kFitted);
  gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                               GTK_STYLE_PROVIDER(making));
  g_object_unref(making);
}

} // namespace qm
