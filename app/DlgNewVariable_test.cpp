// The global-variable dialog over a copy of the fixture project: the name rules, the look-up of
// existing and vanished names, a struct's declaration, and a modify passed to the project
// keeping the initial value of a variable whose type stays.
#include "app/DlgNewVariable.h"

#include "tests/support/WindowTestSupport.h"

#include "app/DialogProject.h"
#include "platform/WxText.h"

#include "sdk/svg/SvgNodePgAttribute.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

namespace {

using qm::test::ExpectMessageBox;

constexpr const char16_t *kGlobalFile = u"global\\Global.svg";

// Gives the tests an add-mode dialog over the project that DialogProject sets up. It is shown
// modeless, so a test can call OnOK directly and then look at whether it closed.
class NewVariableDialog : public qm::test::DialogProject {
protected:
  void SetUp() override {
    // The project must be there before the dialog is built: the type list is expected to hold the
    // file's structs straight after construction.
    DialogProject::SetUp();
    m_dialog.reset(new CDlgNewVariable(nullptr, CDlgNewVariable::kItemHeaderFile, kGlobalFile));
    m_dialog->Show();
  }
  void TearDown() override {
    // A wxWidgets top-level window is deleted through Destroy, so the pointer gives up ownership
    // first; otherwise unique_ptr would delete the window a second time.
    m_dialog.release()->Destroy();
    DialogProject::TearDown();
  }
  // Selecting an entry from code sends no choice event, so the handler is called by hand to bring
  // the declaration up to date.
  void ChooseType(const char *type) {
    ASSERT_TRUE(m_dialog->GetTypeList()->SetStringSelection(type));
    m_dialog->OnTypeChanged();
  }
  bool Ended() const { return !m_dialog->IsShown() && m_dialog->GetReturnCode() == wxID_OK; }

  std::unique_ptr<CDlgNewVariable> m_dialog;
};

// An empty name, a leading digit and empty brackets all pass. Among the faults, "a]" and "a[2"
// share the message for the closing bracket, while "a[[1]" blames the opening one. The trailing
// blanks in the bracket messages belong to the compared text.
TEST(VariableNameRules, EachFaultHasItsMessage) {
  struct Case {
    const char16_t *name, *fault;
  } const cases[] = {
      {u"", u""},
      {u"level", u""},
      {u"9_a", u""},
      {u"rate[2][3]", u""},
      {u"[]", u""},
      {u"a b", u"Variable name is not a invalid"},
      {u"a-b", u"Variable name is not a invalid"},
      {u"a[x]", u"Variable name is not a invalid - array"},
      {u"a[[1]", u"Variable name is not a invalid - [ "},
      {u"a]", u"Variable name is not a invalid - ] "},
      {u"a[2", u"Variable name is not a invalid - ] "},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CDlgNewVariable::CheckVariableName(c.name), CString(c.fault))
        << qm::ToUtf8(CString(c.name));
}

// Five basic types come first, so the struct from the global file sits at index 5.
TEST_F(NewVariableDialog, AddModeOffersTheBasicTypesThenTheFilesStructs) {
  wxChoice *types = m_dialog->GetTypeList();
  ASSERT_EQ(types->GetCount(), 6u);
  EXPECT_EQ(types->GetStringSelection(), "double");
  EXPECT_EQ(types->GetString(5), "Pump");
  EXPECT_EQ(m_dialog->GetTitle(), "Add Variable");
}

TEST_F(NewVariableDialog, AStructTypeShowsItsDeclarationAndABasicTypeItsName) {
  ChooseType("Pump");
  EXPECT_EQ(m_dialog->GetDeclaration(),
            CString(u"struct Pump\r\n{\tfloat speed; //\r\n\tint count; //\r\n};"));
  // A wxTextCtrl hands back plain "\n" line ends, so the box's text differs from GetDeclaration in
  // its line breaks alone.
  EXPECT_EQ(m_dialog->GetDeclarationBox()->GetValue(),
            "struct Pump\n{\tfloat speed; //\n\tint count; //\n};");
  ChooseType("string");
  EXPECT_EQ(m_dialog->GetDeclaration(), CString(u"string"));
}

// Outer blanks are dropped before the check, but the inner one in "a b" is a fault. The look-up
// also cuts the dimensions, so " level[4] " collides with the existing "level" and the message
// shows the shortened name.
TEST_F(NewVariableDialog, AddingTrimsTheNameAndRefusesOneInUse) {
  const struct Case {
    const char *name, *message;
  } refused[] = {
      {"  a b ", "Variable name is not a invalid"},
      {"level", "level - Variable is already existed."},
      {" level[4] ", "level - Variable is already existed."},
  };
  for (const Case &c : refused) {
    m_dialog->GetNameEdit()->SetValue(c.name);
    // wxTEST_DIALOG answers the message box in place of a user and fails when none appears.
    wxTEST_DIALOG(m_dialog->OnOK(), ExpectMessageBox(c.message, wxID_OK));
    EXPECT_TRUE(m_dialog->IsShown()) << c.name;
  }
  m_dialog->GetNameEdit()->SetValue("  flow[2] ");
  m_dialog->GetInitialEdit()->SetValue("{1,2}");
  m_dialog->OnOK();
  ASSERT_TRUE(Ended());
  // The accepted name keeps its dimensions; the node is found below under "flow" without them.
  EXPECT_EQ(m_dialog->GetVariableName(), CString(u"flow[2]"));
  EXPECT_EQ(m_dialog->GetType(), CString(u"double"));
  EXPECT_TRUE(qmrAddGlobalVariable(kGlobalFile, m_dialog->GetVariableName(), m_dialog->GetType(),
                                   m_dialog->GetInitialValue(), m_dialog->GetDescription()));
  EXPECT_NE(qmrGetGlobalVariableNode(u"flow"), nullptr);
}

TEST_F(NewVariableDialog, AnEmptyNamePassesTheDialog) {
  m_dialog->OnOK();
  EXPECT_TRUE(Ended());
}

// Add mode refuses a name that exists, while modify mode refuses when the previous name no longer
// does. The message again carries the name without "[2]".
TEST_F(NewVariableDialog, ModifyingAVanishedVariableIsRefused) {
  m_dialog->SetModifyMode(u"int", u"gone[2]");
  wxTEST_DIALOG(m_dialog->OnOK(),
                ExpectMessageBox("gone - Could not find previous variable name.", wxID_OK));
  EXPECT_TRUE(m_dialog->IsShown());
}

// Renames "level" to "height" with type int unchanged. The modify call takes no initial value, so
// the "7" found afterwards was carried over from the variable itself.
TEST_F(NewVariableDialog, AModifyKeepingTheTypeKeepsTheInitialValue) {
  m_dialog->SetModifyMode(u"int", u"level");
  EXPECT_EQ(m_dialog->GetTitle(), "Modify Variable");
  EXPECT_EQ(m_dialog->GetTypeList()->GetStringSelection(), "int");
  EXPECT_EQ(m_dialog->GetNameEdit()->GetValue(), "level");
  m_dialog->GetNameEdit()->SetValue("height");
  m_dialog->GetDescriptionEdit()->SetValue("tank");
  m_dialog->OnOK();
  ASSERT_TRUE(Ended());
  ASSERT_TRUE(qmrModifyGlobalVariable(kGlobalFile, m_dialog->GetPreviousName(), m_dialog->GetType(),
                                      m_dialog->GetVariableName(), m_dialog->GetDescription()));
  auto *height = dynamic_cast<CSvgNodePgAttribute *>(qmrGetGlobalVariableNode(u"height"));
  // Covers both a missing node and one of another class, as dynamic_cast gives null for either.
  ASSERT_NE(height, nullptr);
  EXPECT_EQ(CString(height->Get_initial()), CString(u"7"));
  const std::string saved = Saved(qmrGetGlobalClass(kGlobalFile), "global/Global.svg");
  EXPECT_NE(saved.find("variable=\"height\" initial=\"7\" desc=\"tank\""), std::string::npos)
      << saved;

  // A new type starts empty.
  ASSERT_TRUE(qmrModifyGlobalVariable(kGlobalFile, u"height", u"double", u"height", u""));
  // Looked up again, so the check does not rest on the earlier node surviving the second modify.
  height = dynamic_cast<CSvgNodePgAttribute *>(qmrGetGlobalVariableNode(u"height"));
  ASSERT_NE(height, nullptr);
  EXPECT_EQ(CString(height->Get_initial()), CString());
}

} // namespace
