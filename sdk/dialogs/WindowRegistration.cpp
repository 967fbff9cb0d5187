// The shared library's windows and dialogs: their factories are registered while the library
// is loaded.
#include "sdk/dialogs/DialogWindowFactory.h"

namespace {

struct Registration {
  CDialogWindowFactory factory;
  CDBListDialogFactory lists;
  CVarixDialogWindows varix;
  Registration() {
    SetViewWindowFactory(&factory);
    SetDBListWindowFactory(&lists);
    previousVarix = SetVarixWindows(&varix);
  }
  ~Registration() {
    if (GetViewWindowFactory() == &factory)
      SetViewWindowFactory(nullptr);
    if (GetDBListWindowFactory() == &lists)
      SetDBListWindowFactory(nullptr);
    SetVarixWindows(previousVarix);
  }
  IVarixWindows *previousVarix = nullptr;
};

const Registration g_registration;

} // namespace
