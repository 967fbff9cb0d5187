#pragma once
// The library's window factory with its dialogs: the view layer's page windows, plus the
// runtime message window and the runtime pop-up frame. Like the page windows, the dialogs are
// made only while a wx application runs and only on its user-interface thread.
#include "sdk/view/ViewWindowFactory.h"

class CDialogWindowFactory : public CViewWindowFactory {
public:
  std::unique_ptr<IDlgRuntimeDebug> CreateRuntimeDebug() override;
  // The frame takes no parent: the host's window is not used.
  std::unique_ptr<IPopupDialog> CreatePopupDialog(void *parent) override;
};
