// The explorer's global file commands through their popup items, with the dialogs they open
// driven as the user would: the files' variables and structs change and the branch shows it.
#include "app/ExplorerFixture.h"

#include "app/DlgNewStruct.h"
#include "app/DlgNewVariable.h"

#include "platform/Ui.h"
#include "sdk/svg/SvgNodeBase.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

namespace qm::test {
namespace {

class ExplorerGlobalCommands : public ExplorerFixture {
protected:
  // The popup's item of command on the item, as the menu sends it when chosen.
  void Choose(std::initializer_list<const char *> path, int command) {
    const wxTreeItemId item = Item(path);
    ASSERT_TRUE(item.IsOk());
    Tree().SelectItem(item);
    wxCommandEvent event(wxEVT_MENU, command - kExplorerMenuIdOffset);
    event.SetEventObject(&Explorer());
    Explorer().ProcessWindowEvent(event);
  }
  bool Listed(const char *text) { return Item({"Global", "Global.svg", text}).IsOk(); }
  std::string Saved() {
    EXPECT_TRUE(qmrSaveSvgFile(qmrGetGlobalClass(u"global\\Global.svg"),
                               FromUtf8((m_project / "global" / "Global.svg").string())));
    return FileText(m_project / "global" / "Global.svg");
  }
};

TEST_F(ExplorerGlobalCommands, AddGlobalVariableAddsWhatTheDialogTakesAndCancelNothing) {
  wxTEST_DIALOG(Choose({"Global", "Global.svg"}, kCmdAddGlobalVariable),
                DriveModal<CDlgNewVariable>([](CDlgNewVariable *dialog) {
                  EXPECT_EQ(dialog->GetTitle(), "Add Variable");
                  dialog->GetTypeList()->SetStringSelection("float");
                  dialog->OnTypeChanged();
                  dialog->GetNameEdit()->SetValue("rate[2]");
                  dialog->GetInitialEdit()->SetValue("1.5,2.5");
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_TRUE(Listed("float rate[2]"));
  const std::string saved = Saved();
  EXPECT_NE(saved.find("variable=\"rate[2]\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("1.5,2.5"), std::string::npos) << saved;

  wxTEST_DIALOG(Choose({"Global", "Global.svg"}, kCmdAddGlobalVariable),
                DriveModal<CDlgNewVariable>([](CDlgNewVariable *dialog) {
                  dialog->GetNameEdit()->SetValue("unwanted");
                  return wxID_CANCEL;
                }));
  EXPECT_FALSE(Listed("double unwanted"));
}

TEST_F(ExplorerGlobalCommands, ModifyVariableRenamesItKeepingItsInitialValue) {
  wxTEST_DIALOG(Choose({"Global", "Global.svg", "int level"}, kCmdModifyVariable),
                DriveModal<CDlgNewVariable>([](CDlgNewVariable *dialog) {
                  EXPECT_EQ(dialog->GetTitle(), "Modify Variable");
                  EXPECT_EQ(dialog->GetTypeList()->GetStringSelection(), "int");
                  EXPECT_EQ(dialog->GetNameEdit()->GetValue(), "level");
                  dialog->GetNameEdit()->SetValue("depth");
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_FALSE(Listed("int level"));
  EXPECT_TRUE(Listed("int depth"));
  const std::string saved = Saved();
  const std::size_t depth = saved.find("variable=\"depth\"");
  ASSERT_NE(depth, std::string::npos) << saved;
  EXPECT_NE(saved.find("initial=\"7\"", depth - 40), std::string::npos) << saved;
}

TEST_F(ExplorerGlobalCommands, NewAndModifyStructGoThroughTheStructDialog) {
  wxTEST_DIALOG(Choose({"Global", "Global.svg"}, kCmdNewStruct),
                DriveModal<CDlgNewStruct>([](CDlgNewStruct *dialog) {
                  dialog->GetStructNameEdit()->SetValue("Valve");
                  dialog->GetTypeList()->SetStringSelection("int");
                  dialog->GetNameEdit()->SetValue("state");
                  dialog->OnAdd();
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_TRUE(Listed("Valve"));

  wxTEST_DIALOG(Choose({"Global", "Global.svg", "Pump"}, kCmdModifyStruct),
                DriveModal<CDlgNewStruct>([](CDlgNewStruct *dialog) {
                  EXPECT_EQ(dialog->GetStructNameEdit()->GetValue(), "Pump");
                  EXPECT_EQ(dialog->GetMemberRows()->GetItemCount(), 2);
                  dialog->GetStructNameEdit()->SetValue("Blower");
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_FALSE(Listed("Pump"));
  EXPECT_TRUE(Listed("Blower"));
  const std::string saved = Saved();
  EXPECT_NE(saved.find("<pg-struct type=\"Valve\""), std::string::npos) << saved;
  const std::size_t blower = saved.find("<pg-struct type=\"Blower\"");
  ASSERT_NE(blower, std::string::npos) << saved;
  EXPECT_NE(saved.find("variable=\"speed\"", blower), std::string::npos) << saved;
}

TEST_F(ExplorerGlobalCommands, RefusalsAreTold) {
  // Items the library does not know, as a stale tree holds.
  Tree().AppendItem(Item({"Global"}), "Ghost.svg");
  Tree().AppendItem(Item({"Global", "Global.svg"}), "broken");
  ScriptedAnswerer answers;
  Choose({"Global", "Global.svg", "broken"}, kCmdModifyVariable);
  wxTEST_DIALOG(Choose({"Global", "Ghost.svg"}, kCmdAddGlobalVariable),
                DriveModal<CDlgNewVariable>([](CDlgNewVariable *dialog) {
                  dialog->GetNameEdit()->SetValue("lost");
                  return PressDialogButton(dialog, wxID_OK);
                }));
  wxTEST_DIALOG(Choose({"Global", "Ghost.svg"}, kCmdNewStruct),
                DriveModal<CDlgNewStruct>([](CDlgNewStruct *dialog) {
                  dialog->GetStructNameEdit()->SetValue("Lost");
                  dialog->GetNameEdit()->SetValue("x");
                  dialog->OnAdd();
                  return PressDialogButton(dialog, wxID_OK);
                }));
  std::vector<std::string> texts;
  for (const ScriptedAnswerer::Message &message : answers.Messages())
    texts.push_back(ToUtf8(message.text));
  EXPECT_EQ(texts, (std::vector<std::string>{"Invalid variable type.",
                                             "Could not create global variable.",
                                             "Lost - Failed to add structure definition."}));
}

} // namespace
} // namespace qm::test
