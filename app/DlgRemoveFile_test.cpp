// The remove dialog's three answers, Escape among them, and the name prompt's text read back.
#include "app/DlgRemoveFile.h"

#include "tests/support/WindowTestSupport.h"

#include "app/DlgName.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

// Shows the dialog modeless, so a test can press buttons and read the result without being held in
// ShowModal.
class RemoveFileDialog : public ::testing::Test {
protected:
  RemoveFileDialog() : m_dialog(new CDlgRemoveFile(nullptr, u"Tank.svg")) { m_dialog->Show(); }
  // A top-level wx window is deleted through Destroy, so the unique_ptr gives up the pointer first
  // and does not delete it as well.
  ~RemoveFileDialog() override { m_dialog.release()->Destroy(); }

  // Sends the button event straight to the button, with no mouse or focus involved.
  void Click(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(m_dialog->FindWindow(id));
    m_dialog->FindWindow(id)->ProcessWindowEvent(click);
  }

  std::unique_ptr<CDlgRemoveFile> m_dialog;
};

TEST_F(RemoveFileDialog, TheMessageNamesTheItemTwice) {
  EXPECT_EQ(m_dialog->GetMessage(),
            CString(u"Tank.svg(을)를 제거하려면 [REMOVE]를 선택하세요. \nTank.svg(을)를 "
                    u"영구적으로 삭제하려면 [DELETE]를 선택하십시요."));
  // No button has been pressed yet: the initial answer is to do nothing.
  EXPECT_EQ(m_dialog->GetChoice(), CDlgRemoveFile::kNothing);
}

TEST_F(RemoveFileDialog, EachButtonEndsWithOkAndItsChoice) {
  struct Case {
    int id, choice;
  } const cases[] = {{CDlgRemoveFile::kIdRemove, CDlgRemoveFile::kRemove},
                     {CDlgRemoveFile::kIdDelete, CDlgRemoveFile::kDelete},
                     {wxID_CANCEL, CDlgRemoveFile::kNothing}};
  for (const Case &c : cases) {
    // The previous round hid the dialog and left wxID_OK behind; both are reset so that each case
    // proves its own effect.
    m_dialog->Show();
    m_dialog->SetReturnCode(0);
    Click(c.id);
    EXPECT_FALSE(m_dialog->IsShown());
    EXPECT_EQ(m_dialog->GetReturnCode(), wxID_OK);
    EXPECT_EQ(m_dialog->GetChoice(), c.choice);
  }
}

TEST_F(RemoveFileDialog, EscapeAnswersDoNothingWithOk) {
  // Records kDelete first, so the kNothing expected at the end can only come from Escape.
  Click(CDlgRemoveFile::kIdDelete);
  m_dialog->Show();
  m_dialog->SetReturnCode(0);
  m_dialog->Raise();
  m_dialog->FindWindow(CDlgRemoveFile::kIdRemove)->SetFocus();
  // The key press goes to the active window, so sending it earlier could miss the dialog.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return m_dialog->IsActive(); }));
  qm::test::PressKey(WXK_ESCAPE);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return !m_dialog->IsShown(); }));
  EXPECT_EQ(m_dialog->GetReturnCode(), wxID_OK);
  EXPECT_EQ(m_dialog->GetChoice(), CDlgRemoveFile::kNothing);
}

TEST(NameDialog, ShowsThePromptAndReturnsTheTextUnchecked) {
  std::unique_ptr<CDlgName> dialog(new CDlgName(nullptr, u"Link Name :"));
  auto *label = dynamic_cast<wxStaticText *>(dialog->FindWindow(CDlgName::kIdPrompt));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetLabel(), "Link Name :");
  // The spaces and the dash show that nothing is trimmed or rejected.
  dialog->GetNameEdit()->SetValue(" 1-a ");
  EXPECT_EQ(dialog->GetEnteredName(), CString(u" 1-a "));
  dialog.release()->Destroy();
}

// Return in the name box presses New, the dialog's default button.
TEST(NameDialog, ReturnInTheNameBoxPressesNew) {
  std::unique_ptr<CDlgName> dialog(new CDlgName(nullptr, u"Node Name :"));
  // Shown modeless, the dialog ends without a return code: the press of New is what tells.
  bool pressed = false;
  dialog->Bind(
      wxEVT_BUTTON,
      [&](wxCommandEvent &event) {
        pressed = true;
        // Skipping lets the dialog's own OK handling go on and close it.
        event.Skip();
      },
      wxID_OK);
  dialog->Show();
  dialog->Raise();
  dialog->GetNameEdit()->SetFocus();
  ASSERT_TRUE(qm::test::PumpUntil(
      [&] { return dialog->IsActive() && wxWindow::FindFocus() == dialog->GetNameEdit(); }));
  qm::test::TypeText("pump");
  // Typed keys arrive through the event loop, so Return waits until the whole word is in the box.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return dialog->GetEnteredName() == CString(u"pump"); }));
  qm::test::PressKey(WXK_RETURN);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return !dialog->IsShown(); }));
  EXPECT_TRUE(pressed);
  dialog.release()->Destroy();
}

} // namespace
