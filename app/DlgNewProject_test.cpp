// The new-project dialog: OK follows both edits, a folder pick, the location's trailing
// backslashes, each refusal keeping the dialog open, and the answer read back after IDOK.
#include "app/DlgNewProject.h"

#include "tests/support/WindowTestSupport.h"

#include "platform/WxText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using qm::test::ExpectMessageBox;

// Both windowed and modal tests share this fixture; each test gets its own folder and dialog, so
// no state passes between them.
class NewProjectDialog : public ::testing::Test {
protected:
  // Shown without a modal loop, so a test can call handlers directly and read IsShown()
  // afterwards. A dialog that was never shown would already look closed.
  NewProjectDialog() : m_dialog(std::make_unique<CDlgNewProject>(nullptr)) { m_dialog->Show(); }
  ~NewProjectDialog() override { m_dialog->Destroy(); }

  // The folder's path as a CString, ready to compare with what the dialog returns.
  CString Location() const { return qm::FromUtf8(m_folder.Path().string()); }
  // Types both edits as the user does (each change is an edit notification).
  void Type(const std::string &name, const std::string &location) {
    // ChangeValue would set the text without sending a text event, and code that waits for an edit
    // would not run.
    m_dialog->GetSolutionNameEdit()->SetValue(wxString::FromUTF8(name));
    m_dialog->GetLocationEdit()->SetValue(wxString::FromUTF8(location));
  }
  // Both halves are needed: hidden tells that the dialog closed, the return code that it closed
  // through OK.
  bool Ended() const { return !m_dialog->IsShown() && m_dialog->GetReturnCode() == wxID_OK; }

  // Declared before the dialog, so it is made first and removed last.
  qm::test::TempFolder m_folder{"qm_newproject"};
  std::unique_ptr<CDlgNewProject> m_dialog;
};

TEST_F(NewProjectDialog, OkIsEnabledExactlyWhenBothEditsHoldText) {
  EXPECT_FALSE(m_dialog->GetOKButton()->IsEnabled());
  // The rows run on one dialog, so OK has to turn on from a disabled state. Only emptiness counts
  // here: a single blank in each edit is text enough.
  struct Case {
    const char *name, *location;
    bool enabled;
  } const cases[] = {{"a", "", false}, {"", "/x", false}, {"a", "/x", true}, {" ", " ", true}};
  for (const Case &c : cases) {
    Type(c.name, c.location);
    EXPECT_EQ(m_dialog->GetOKButton()->IsEnabled(), c.enabled) << c.name << "|" << c.location;
  }
}

TEST_F(NewProjectDialog, APickedFolderBecomesTheLocationAndEnablesOk) {
  m_dialog->GetSolutionNameEdit()->SetValue("Plant");
  // With the name already typed, the pick alone has to complete the pair and enable OK.
  m_dialog->SetPickedFolder(Location());
  EXPECT_EQ(FromWx(m_dialog->GetLocationEdit()->GetValue()), Location());
  EXPECT_TRUE(m_dialog->GetOKButton()->IsEnabled());
}

TEST_F(NewProjectDialog, TrailingBackslashesAreDroppedFromTheLocation) {
  // The literal holds two backslashes, so dropping just one would leave the location unequal to
  // the folder.
  Type("Plant", m_folder.Path().string() + "\\\\");
  m_dialog->OnOK();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(m_dialog->GetLocation(), Location());
  EXPECT_EQ(m_dialog->GetSolutionName(), CString(u"Plant"));
}

TEST_F(NewProjectDialog, EachRefusalShowsItsMessageAndKeepsTheDialogOpen) {
  // Gives the name "Taken" a folder to collide with.
  std::filesystem::create_directory(m_folder.Path() / "Taken");
  struct Case {
    std::string name, location, message;
  } const cases[] = {
      {"Plant", (m_folder.Path() / "missing").string(), "Project Directory is not Exist."},
      // A missing location is reported before the name is looked at.
      {"..", (m_folder.Path() / "missing").string(), "Project Directory is not Exist."},
      {"Taken", m_folder.Path().string(), "동일한 프로젝트 솔루션 디렉토리가 있습니다."},
      {"a\\b", m_folder.Path().string(), "Solution Name is invalid."},
      {"a/b", m_folder.Path().string(), "Solution Name is invalid."},
      {".", m_folder.Path().string(), "Solution Name is invalid."},
      {"..", m_folder.Path().string(), "Solution Name is invalid."},
  };
  for (const Case &c : cases) {
    Type(c.name, c.location);
    // The box is answered by the test hook; the test fails if no box comes up or its text differs.
    wxTEST_DIALOG(m_dialog->OnOK(), ExpectMessageBox(c.message, wxID_OK));
    EXPECT_TRUE(m_dialog->IsShown()) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(m_folder.Path().parent_path() / "b"));
}

TEST_F(NewProjectDialog, TheOkButtonEndsTheModalRunWithTheAnswer) {
  // The fixture has already shown the dialog; it is hidden so that ShowModal() starts from a
  // closed one.
  m_dialog->Hide();
  class Drive : public wxExpectModalBase<CDlgNewProject, Drive> {
  public:
    explicit Drive(std::string location) : m_location(std::move(location)) {}

  protected:
    // Runs in place of the modal loop, and its result becomes the result of ShowModal(). It
    // therefore returns the code that the click on OK has just set.
    int OnInvoked(CDlgNewProject *dialog) const override {
      dialog->GetSolutionNameEdit()->SetValue("  Plant One");
      dialog->GetLocationEdit()->SetValue(wxString::FromUTF8(m_location));
      wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
      click.SetEventObject(dialog->GetOKButton());
      dialog->GetOKButton()->ProcessWindowEvent(click);
      return dialog->GetReturnCode();
    }

  private:
    std::string m_location;
  };
  int answer = 0;
  wxTEST_DIALOG(answer = m_dialog->ShowModal(), Drive(m_folder.Path().string() + "\\"));
  EXPECT_EQ(answer, wxID_OK);
  // The name is kept as typed, blanks included.
  EXPECT_EQ(m_dialog->GetSolutionName(), CString(u"  Plant One"));
  EXPECT_EQ(m_dialog->GetLocation(), Location());
}

// Return in an edit presses OK, the dialog's default button, once both edits hold text.
TEST_F(NewProjectDialog, ReturnInAnEditPressesOk) {
  Type("Plant", m_folder.Path().string());
  m_dialog->Raise();
  m_dialog->GetSolutionNameEdit()->SetFocus();
  // Key presses go to the focused window, and activation may take a few turns of the event loop.
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    return m_dialog->IsActive() && wxWindow::FindFocus() == m_dialog->GetSolutionNameEdit();
  }));
  qm::test::PressKey(WXK_RETURN);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return !m_dialog->IsShown(); }));
  EXPECT_TRUE(Ended());
  EXPECT_EQ(m_dialog->GetSolutionName(), CString(u"Plant"));
}

} // namespace
