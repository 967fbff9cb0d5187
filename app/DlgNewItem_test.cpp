// The new-item dialog: caption and extension from the caller, the name rules with their
// messages, and the item name with blanks and tabs turned to "_".
#include "app/DlgNewItem.h"

#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

namespace {

using qm::test::ExpectMessageBox;

// Each test gets a fresh dialog, shown without a modal loop so that OnOK can be called directly.
class NewItemDialog : public ::testing::Test {
protected:
  NewItemDialog() : m_dialog(new CDlgNewItem(nullptr, u"New Style File", u".qmrr")) {
    m_dialog->Show();
  }
  ~NewItemDialog() override { m_dialog.release()->Destroy(); }

  std::unique_ptr<CDlgNewItem> m_dialog;
};

TEST_F(NewItemDialog, TheCallersCaptionAndExtensionAreShown) {
  EXPECT_EQ(m_dialog->GetTitle(), "New Style File");
  EXPECT_FALSE(m_dialog->GetOKButton()->IsEnabled());
  // SetValue sends the text event that updates the button.
  m_dialog->GetNameEdit()->SetValue("x");
  EXPECT_TRUE(m_dialog->GetOKButton()->IsEnabled());
  m_dialog->GetNameEdit()->SetValue("");
  EXPECT_FALSE(m_dialog->GetOKButton()->IsEnabled());
}

// The cases cover the three messages: nothing left after trimming, a first character that is not
// an ASCII letter, and a bad character further on. "a b" fails because trimming does not touch
// inner blanks.
TEST_F(NewItemDialog, ARefusedNameShowsItsMessageAndKeepsTheDialogOpen) {
  struct Case {
    const char *name, *message;
  } const cases[] = {
      {" \t ", "Input name is empty."},
      {"1ab", "Name is invalided."},
      {"_ab", "Name is invalided."},
      {"한글", "Name is invalided."},
      {"a-b", "Name is invalided. special letters included."},
      {"a.b", "Name is invalided. special letters included."},
      {"a b", "Name is invalided. special letters included."},
  };
  for (const Case &c : cases) {
    m_dialog->GetNameEdit()->SetValue(wxString::FromUTF8(c.name));
    wxTEST_DIALOG(m_dialog->OnOK(), ExpectMessageBox(c.message, wxID_OK));
    EXPECT_TRUE(m_dialog->IsShown()) << c.name;
  }
}

// Blanks at either end pass the check but stay in the name, so "a_9" with a tab after it becomes
// "a_9_.qmrr".
TEST_F(NewItemDialog, LeadingBlanksPassAndBecomeUnderscores) {
  struct Case {
    const char *name, *item;
  } const cases[] = {{"  ab", "__ab.qmrr"}, {"a_9\t", "a_9_.qmrr"}, {"Pump", "Pump.qmrr"}};
  for (const Case &c : cases) {
    // An accepted name hid the dialog in the previous round, so it is shown again; otherwise the
    // hidden check below would prove nothing.
    m_dialog->Show();
    m_dialog->GetNameEdit()->SetValue(c.name);
    m_dialog->OnOK();
    EXPECT_FALSE(m_dialog->IsShown()) << c.name;
    EXPECT_EQ(m_dialog->GetItemName(), qm::FromUtf8(c.item));
    EXPECT_EQ(m_dialog->GetItemName(), qm::FromUtf8(c.item)) << "asked twice";
  }
}

} // namespace
