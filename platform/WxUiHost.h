#pragma once
// The user-interface service's host over wxWidgets: message boxes are wx message dialogs
// (so wx/testing.h expectations answer them in tests) and posted calls run from the wx event
// loop. One per process, installed on the UI thread while a wx application runs.
#include "platform/Ui.h"

namespace qm {

class WxUiHost : public UiHost {
public:
  int ShowMessageBox(const CString &text, const CString &caption, unsigned flags) override;
  void PostToUiThread(std::function<void()> task) override;

  // Installs the process's wx host on the calling thread, which becomes the UI thread, unless
  // a host is installed already; false (nothing done) without a running wx application or off
  // its main thread.
  static bool InstallIfNone();
};

} // namespace qm
