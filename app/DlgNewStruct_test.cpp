// The struct declaration dialog over a copy of the fixture project: adding, modifying and
// deleting members with their messages, the struct-name checks of both modes, and a struct
// built in the dialog passed to the project, saved, and listed again in modify mode.
#include "app/DlgNewStruct.h"

#include "tests/support/WindowTestSupport.h"

#include "app/DialogProject.h"
#include "platform/WxText.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

namespace {

using qm::test::ExpectMessageBox;

constexpr const char16_t *kGlobalFile = u"global\\Global.svg";

// Opens an add-mode dialog on the global file for each test, with helpers that type into its edits
// and read its list back as text.
class NewStructDialog : public qm::test::DialogProject {
protected:
  void SetUp() override {
    DialogProject::SetUp();
    // Opened after the base has its project ready, because the constructor reads the struct list
    // from it.
    m_dialog = Open();
  }
  void TearDown() override {
    // Destroy() makes the window delete itself, so the pointer gives it up first; otherwise it
    // would be deleted twice. The dialog goes before the project it was opened on.
    m_dialog.release()->Destroy();
    DialogProject::TearDown();
  }
  // Static and independent of m_dialog, so a test can open a second dialog. That test then has to
  // release and destroy it itself, as TearDown does for the first.
  static std::unique_ptr<CDlgNewStruct> Open() {
    std::unique_ptr<CDlgNewStruct> dialog(
        new CDlgNewStruct(nullptr, CDlgNewStruct::kItemHeaderFile, kGlobalFile));
    dialog->Show();
    return dialog;
  }
  void Fill(const char *type, const char *name, const char *initial = "",
            const char *description = "") {
    // A null type leaves the choice alone, which lets a test check the entry that was already
    // selected.
    if (type != nullptr)
      m_dialog->GetTypeList()->SetStringSelection(type);
    m_dialog->GetNameEdit()->SetValue(name);
    m_dialog->GetInitialEdit()->SetValue(initial);
    m_dialog->GetDescriptionEdit()->SetValue(description);
  }
  std::string Cell(long row, int column) const {
    return m_dialog->GetMemberRows()->GetItemText(row, column).utf8_string();
  }
  // Puts the whole list into one string, each row as type, variable, initial value and
  // description: "double speed=1.5/rpm;". One comparison then covers order, count and content.
  std::string Rows() const {
    std::string rows;
    for (long row = 0; row < m_dialog->GetMemberRows()->GetItemCount(); ++row)
      rows += Cell(row, 0) + " " + Cell(row, 1) + "=" + Cell(row, 2) + "/" + Cell(row, 3) + ";";
    return rows;
  }
  // Setting the state sends the selected event, so the row becomes the target of Modify too.
  void Select(long row) {
    m_dialog->GetMemberRows()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }

  std::unique_ptr<CDlgNewStruct> m_dialog;
};

TEST_F(NewStructDialog, AddKeepsTheTypeClearsTheEditsAndRefusesWhatIsMissingOrThere) {
  Fill(nullptr, "speed", "1.5", "rpm");
  m_dialog->OnAdd();
  EXPECT_EQ(m_dialog->GetNameEdit()->GetValue(), "");
  EXPECT_EQ(m_dialog->GetTypeList()->GetStringSelection(), "double");
  // The same variable with a dimension is a different name, so it is added.
  Fill(nullptr, "speed[2]");
  m_dialog->OnAdd();
  EXPECT_EQ(Rows(), "double speed=1.5/rpm;double speed[2]=/;");

  const struct Case {
    const char *type, *name, *message;
  } refused[] = {
      {"", "x", "No Variable Type selected."},
      {"int", "", "You have not set a Variable Name."},
      {"int", "speed[2]", "There are the same variables."},
  };
  for (const Case &c : refused) {
    // An empty name is not found, and selecting wxNOT_FOUND clears the choice; that is how the
    // first row gets a dialog without a type.
    m_dialog->GetTypeList()->SetSelection(m_dialog->GetTypeList()->FindString(c.type, true));
    // Each refused row has an initial value of "9", valid for an int, so the value cannot be what
    // is refused.
    Fill(nullptr, c.name, "9");
    wxTEST_DIALOG(m_dialog->OnAdd(), ExpectMessageBox(c.message, wxID_OK));
  }
  EXPECT_EQ(m_dialog->GetMembers().size(), 2u);
}

TEST_F(NewStructDialog, AnInitialValueMustBeAValueOfItsBasicType) {
  const struct Case {
    const char *type, *initial;
    bool taken;
  } cases[] = {
      {"int", "abc", false},    {"int", "12x", false},   {"int", "1.5", false},
      {"int", "-7", true},      {"int", " 3 ", true},    {"int", "", true},
      {"float", "2.5e3", true}, {"double", "pi", false}, {"bool", "yes", false},
      {"bool", "true", true},   {"bool", "0", true},     {"string", "abc", true},
  };
  int added = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.initial);
    // Each name is new to the list, so only the value can cause a refusal: the first row gets
    // m100, "-7" becomes m0, and "pi", after four additions, gets m104.
    const std::string name = "m" + std::to_string(added + (c.taken ? 0 : 100));
    Fill(c.type, name.c_str(), c.initial);
    if (c.taken) {
      m_dialog->OnAdd();
      ++added;
    } else {
      wxTEST_DIALOG(m_dialog->OnAdd(),
                    ExpectMessageBox(std::string(c.initial) +
                                         " - The initial value is not a value of type " + c.type +
                                         ".",
                                     wxID_OK));
      // What was typed stays for the user to correct.
      EXPECT_EQ(m_dialog->GetInitialEdit()->GetValue().utf8_string(), c.initial);
    }
    // Counts after every row, so a refused member that slipped in is noticed at once.
    EXPECT_EQ(int(m_dialog->GetMembers().size()), added);
  }
  // Modify checks the same way.
  m_dialog->OnRowClicked(0);
  // The name stays that of the clicked member, which leaves the value as the only fault.
  Fill("int", "m0", "abc");
  wxTEST_DIALOG(m_dialog->OnModify(),
                ExpectMessageBox("abc - The initial value is not a value of type int.", wxID_OK));
  // The refusal comes before the record or the row is written, so the first accepted value is
  // still there.
  EXPECT_EQ(Cell(0, 2), "-7");
}

TEST_F(NewStructDialog, ModifyChangesTheClickedMemberOnly) {
  Fill("int", "a");
  m_dialog->OnAdd();
  Fill("int", "b");
  m_dialog->OnAdd();
  // Without a click nothing changes and nothing is said.
  Fill("float", "c");
  // Type and name are both valid, so the call gets past those checks and ends at the missing
  // target.
  m_dialog->OnModify();
  EXPECT_EQ(Rows(), "int a=/;int b=/;");

  m_dialog->OnRowClicked(1);
  EXPECT_EQ(m_dialog->GetTarget()->GetLabel(), "Target : b");
  EXPECT_EQ(m_dialog->GetNameEdit()->GetValue(), "b");
  // The refused change also asks for the type float; the list compared below shows that none of it
  // was applied.
  Fill("float", "a");
  wxTEST_DIALOG(m_dialog->OnModify(), ExpectMessageBox("The same variable name exists.", wxID_OK));
  Fill("string", "b[3]", "x", "d");
  m_dialog->OnModify();
  EXPECT_EQ(Rows(), "int a=/;string b[3]=x/d;");
  // Unlike ADD, Modify leaves the edits filled.
  EXPECT_EQ(m_dialog->GetNameEdit()->GetValue(), "b[3]");
  // The target's name changed: a second modify finds nothing.
  Fill("bool", "z");
  m_dialog->OnModify();
  EXPECT_EQ(Rows(), "int a=/;string b[3]=x/d;");
}

TEST_F(NewStructDialog, DeleteAsksAndRemovesTheSelectedMember) {
  wxTEST_DIALOG(m_dialog->OnDelete(), ExpectMessageBox("No items selected.", wxID_OK));
  Fill("int", "a");
  m_dialog->OnAdd();
  Fill("int", "b");
  m_dialog->OnAdd();
  Select(0);
  // Answering no must leave both members in place.
  wxTEST_DIALOG(m_dialog->OnDelete(),
                ExpectMessageBox("a - Are you sure you want to remove the variable??", wxID_NO));
  EXPECT_EQ(m_dialog->GetMembers().size(), 2u);
  // Selected again, so the second question does not depend on the selection having survived the
  // first.
  Select(0);
  wxTEST_DIALOG(m_dialog->OnDelete(),
                ExpectMessageBox("a - Are you sure you want to remove the variable??", wxID_YES));
  EXPECT_EQ(Rows(), "int b=/;");
  // Stops here on a wrong count, since the next line reads the first record. Looking at the
  // records as well as the rows shows that both lost the same member.
  ASSERT_EQ(m_dialog->GetMembers().size(), 1u);
  EXPECT_EQ(std::u16string(m_dialog->GetMembers()[0]->name), u"b");
}

TEST_F(NewStructDialog, TheStructNameMustBeGivenAndDifferFromEveryType) {
  const struct Case {
    const char *name, *message;
  } refused[] = {
      {"", "Please specify a Struct Name."},
      {"int", "It has the same structure name."},
      {"Pump", "It has the same structure name."},
  };
  // "int" is a basic type and "Pump" a struct of the global file; both are refused because both
  // are entries of the type list.
  for (const Case &c : refused) {
    m_dialog->GetStructNameEdit()->SetValue(c.name);
    wxTEST_DIALOG(m_dialog->OnOK(), ExpectMessageBox(c.message, wxID_OK));
    EXPECT_TRUE(m_dialog->IsShown());
  }
  // An empty member list is accepted.
  m_dialog->GetStructNameEdit()->SetValue("Valve");
  // No message is expected, so the call runs without a dialog hook.
  m_dialog->OnOK();
  EXPECT_FALSE(m_dialog->IsShown());
  EXPECT_EQ(m_dialog->GetReturnCode(), wxID_OK);
}

TEST_F(NewStructDialog, ModifyModeListsTheMembersAndKeepsTheOldName) {
  m_dialog->SetModifyMode(u"Pump");
  EXPECT_EQ(m_dialog->GetTitle(), "Modify Struct");
  EXPECT_EQ(m_dialog->GetTypeList()->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(Rows(), "float speed=0/;int count=0/;");
  // A changed name is checked in modify mode as well; only the struct's own old name is let
  // through, as the next step shows.
  m_dialog->GetStructNameEdit()->SetValue("int");
  wxTEST_DIALOG(m_dialog->OnOK(), ExpectMessageBox("It has the same structure name.", wxID_OK));
  m_dialog->GetStructNameEdit()->SetValue("Pump");
  m_dialog->OnOK();
  EXPECT_FALSE(m_dialog->IsShown());

  // A second dialog is used, because the first has ended and already lists the members of Pump.
  std::unique_ptr<CDlgNewStruct> missing = Open();
  wxTEST_DIALOG(missing->SetModifyMode(u"Gone"),
                ExpectMessageBox("Failed to retrieve structure information declared in the "
                                 "file.(global\\Global.svg, Gone)",
                                 wxID_OK));
  // The failed lookup leaves the list empty, not half filled.
  EXPECT_EQ(missing->GetMemberRows()->GetItemCount(), 0);
  missing.release()->Destroy();
}

TEST_F(NewStructDialog, AStructBuiltHereIsSavedAndListedAgain) {
  m_dialog->GetStructNameEdit()->SetValue("Valve");
  Fill("int", "state", "1", "open");
  m_dialog->OnAdd();
  // A struct of the same file serves as a member type, and the dimension is typed as part of the
  // name.
  Fill("Pump", "pumps[2]");
  m_dialog->OnAdd();
  m_dialog->OnOK();
  ASSERT_EQ(m_dialog->GetReturnCode(), wxID_OK);
  // The dialog is hidden by now but not destroyed, so the records behind the member list are still
  // there for the library to read.
  ASSERT_TRUE(
      qmrAddGlobalStruct(kGlobalFile, m_dialog->GetStructName(), m_dialog->GetMemberList()));

  const std::string saved = Saved(qmrGetGlobalClass(kGlobalFile), "global/Global.svg");
  // The searches below start at this position, so a variable of a struct saved earlier in the file
  // cannot satisfy them.
  const std::size_t valve = saved.find("<pg-struct type=\"Valve\"");
  ASSERT_NE(valve, std::string::npos) << saved;
  EXPECT_NE(saved.find("variable=\"state\"", valve), std::string::npos) << saved;
  EXPECT_NE(saved.find("variable=\"pumps[2]\"", valve), std::string::npos) << saved;

  // A new dialog has no memory of the first, so its rows can only come from the project. This also
  // shows "pumps[2]" surviving the split into name and dimension.
  std::unique_ptr<CDlgNewStruct> again = Open();
  again->SetModifyMode(u"Valve");
  EXPECT_EQ(again->GetMemberRows()->GetItemText(0, 1), "state");
  EXPECT_EQ(again->GetMemberRows()->GetItemText(0, 2), "1");
  EXPECT_EQ(again->GetMemberRows()->GetItemText(1, 0), "Pump");
  EXPECT_EQ(again->GetMemberRows()->GetItemText(1, 1), "pumps[2]");
  again.release()->Destroy();
}

} // namespace
