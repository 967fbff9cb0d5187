#pragma once
// The program started in-process for a window test: its own start-up on a profile of the test's
// own, the main frame shown, the library's project made; closed and gone when the test ends.
#include "tests/support/WindowTestSupport.h"

#include "app/DlgNewItem.h"
#include "app/MainFrame.h"
#include "app/QuillmarApp.h"

#include "platform/String.h"
#include "tests/support/TempFolder.h"

#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace qm::test {

// Presses a dialog's button as a click does, so that the dialog's own checks run; the dialog's
// return code after it (0 while the dialog stays open).
inline int PressDialogButton(wxDialog *dialog, int id) {
  wxWindow *button = dialog->FindWindow(id);
  EXPECT_NE(button, nullptr) << "no button " << id;
  if (button == nullptr)
    return wxID_CANCEL;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
  return dialog->GetReturnCode();
}

// Names the new item in the new-item dialog and presses OK.
class ItemAnswer : public wxExpectModalBase<CDlgNewItem> {
public:
  explicit ItemAnswer(std::string name) : m_name(std::move(name)) {}

protected:
  int OnInvoked(CDlgNewItem *dialog) const override {
    dialog->GetNameEdit()->SetValue(wxString::FromUTF8(m_name));
    return PressDialogButton(dialog, wxID_OK);
  }

private:
  std::string m_name;
};

// The expectation of a modal dialog of that class, which the test drives as the user would;
// the dialog ends with what drive returns (PressDialogButton's code, say).
template <class Dialog> class DriveModal : public wxExpectModalBase<Dialog> {
public:
  explicit DriveModal(std::function<int(Dialog *)> drive) : m_drive(std::move(drive)) {}

protected:
  int OnInvoked(Dialog *dialog) const override { return m_drive(dialog); }

private:
  std::function<int(Dialog *)> m_drive;
};

class StartedProgram {
public:
  // profileText: what the profile file holds before the start.
  explicit StartedProgram(const std::string &profileText = std::string())
      : m_folder("qm_app"), m_profile(m_folder.Path() / "Quillmar.ini") {
    std::ofstream(m_profile) << profileText;
    m_app = std::make_unique<CQuillmarApp>(wxString::FromUTF8(m_profile.string()));
  }
  ~StartedProgram() { Close(); }

  bool Start() { return m_app->InitInstance({}) && m_app->GetMainFrame() != nullptr; }

  // Closes the frame as the user does and waits until it is gone.
  void Close() {
    if (CMainFrame *frame = CMainFrame::Instance()) {
      frame->Close(true);
      EXPECT_TRUE(PumpUntil([] { return CMainFrame::Instance() == nullptr; }));
    }
  }

  CMainFrame &Frame() const { return *m_app->GetMainFrame(); }
  CQuillmarApp &App() const { return *m_app; }
  const std::filesystem::path &ProfilePath() const { return m_profile; }
  const std::filesystem::path &Folder() const { return m_folder.Path(); }

private:
  TempFolder m_folder;
  std::filesystem::path m_profile;
  std::unique_ptr<CQuillmarApp> m_app;
};

} // namespace qm::test
