// The shared library's windows and dialogs: its factory is registered while the library is
// loaded.
#include "sdk/dialogs/DialogWindowFactory.h"

namespace {

struct Registration {
  CDialogWindowFactory factory;
  Registration() { SetViewWindowFactory(&factory); }
  ~Registration() {
    if (GetViewWindowFactory() == &factory)
      SetViewWindowFactory(nullptr);
  }
};

const Registration g_registration;

} // namespace
