// The shared library's windows: its factory is registered while the library is loaded.
#include "sdk/view/ViewWindowFactory.h"

namespace {

struct Registration {
  CViewWindowFactory factory;
  Registration() { SetViewWindowFactory(&factory); }
  ~Registration() {
    if (GetViewWindowFactory() == &factory)
      SetViewWindowFactory(nullptr);
  }
};

const Registration g_registration;

} // namespace
