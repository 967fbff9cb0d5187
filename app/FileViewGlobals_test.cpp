// The explorer's global file commands through their popup items, with the dialogs they open
// driven as the user would: the files' variables and structs change and the branch shows it.
#include "app/CommandIds.h"
#include "app/ExplorerFixture.h"

#include "app/DlgNewStruct.h"
#include "app/DlgNewVariable.h"
#include "app/DlgScriptEditor.h"

#include "platform/Ui.h"
#include "sdk/svg/SvgNodeBase.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

namespace qm::test {
namespace {

// Sends the commands as menu events, so the bindings and the popup's id shift are tested along
// with the handlers.
class ExplorerGlobalCommands : public ExplorerFixture {
protected:
  // The popup's item of command on the item, as the menu sends it when chosen.
  void Choose(std::initializer_list<const char *> path, int command) {
    const wxTreeItemId item = Item(path);
    ASSERT_TRUE(item.IsOk());
    Tree().SelectItem(item);
    // The popup's items carry the command less kExplorerMenuIdOffset, so the id is shifted in the
    // same way to take the route of a real choice.
    wxCommandEvent event(wxEVT_MENU, command - kExplorerMenuIdOffset);
    event.SetEventObject(&Explorer());
    // The event is handled before this returns, including any modal dialog, so wxTEST_DIALOG can
    // wrap the whole call and the tree can be checked right after it.
    Explorer().ProcessWindowEvent(event);
  }
  // Takes the whole item text, so a variable is asked for with its type, as in "int level".
  bool Listed(const char *text) { return Item({"Global", "Global.svg", text}).IsOk(); }
  // Writes the library's loaded document to disk and reads it back, so the tests see what the
  // library holds; it does not show that a command saved anything. A failed save is reported with
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string Saved() {
    EXPECT_TRUE(qmrSaveSvgFile(qmrGetGlobalClass(u"global\\Global.svg"),
                               FromUtf8((m_project / "global" / "Global.svg").string())));
    return FileText(m_project / "global" / "Global.svg");
  }
};

TEST_F(ExplorerGlobalCommands, AddGlobalVariableAddsWhatTheDialogTakesAndCancelNothing) {
  wxTEST_DIALOG(Choose({"Global", "Global.svg"}, ID_ADD_GLOBAL_VARIABLE),
                DriveModal<CDlgNewVariable>([](CDlgNewVariable *dialog) {
                  EXPECT_EQ(dialog->GetTitle(), "Add Variable");
                  dialog->GetTypeList()->SetStringSelection("float");
                  // Choosing an entry from code sends no event in wxWidgets, so the dialog's
                  // handler is called by hand.
                  dialog->OnTypeChanged();
                  dialog->GetNameEdit()->SetValue("rate[2]");
                  dialog->GetInitialEdit()->SetValue("1.5,2.5");
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_TRUE(Listed("float rate[2]"));
  // Shown in place: the file the variable went into is open.
  EXPECT_TRUE(Tree().IsExpanded(Item({"Global", "Global.svg"})));
  const std::string saved = Saved();
  EXPECT_NE(saved.find("variable=\"rate[2]\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("1.5,2.5"), std::string::npos) << saved;

  wxTEST_DIALOG(Choose({"Global", "Global.svg"}, ID_ADD_GLOBAL_VARIABLE),
                DriveModal<CDlgNewVariable>([](CDlgNewVariable *dialog) {
                  dialog->GetNameEdit()->SetValue("unwanted");
                  // Returning the id without pressing a button is enough: it becomes ShowModal's
                  // result, and the handler returns before it reaches the library.
                  return wxID_CANCEL;
                }));
  EXPECT_FALSE(Listed("double unwanted"));
}

TEST_F(ExplorerGlobalCommands, ModifyVariableRenamesItKeepingItsInitialValue) {
  wxTEST_DIALOG(Choose({"Global", "Global.svg", "int level"}, ID_MODIFY_VARIABLE),
                DriveModal<CDlgNewVariable>([](CDlgNewVariable *dialog) {
                  EXPECT_EQ(dialog->GetTitle(), "Modify Variable");
                  // Both fields come from splitting the item's text "int level".
                  EXPECT_EQ(dialog->GetTypeList()->GetStringSelection(), "int");
                  EXPECT_EQ(dialog->GetNameEdit()->GetValue(), "level");
                  dialog->GetNameEdit()->SetValue("depth");
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_FALSE(Listed("int level"));
  EXPECT_TRUE(Listed("int depth"));
  const std::string saved = Saved();
  const std::size_t depth = saved.find("variable=\"depth\"");
  // Must stop the test on a miss, since the next search computes its start from this position.
  ASSERT_NE(depth, std::string::npos) << saved;
  // The search starts 40 characters before the name, so the initial value is found even when it is
  // written ahead of the variable attribute. The type stayed int, so the 7 has to survive the
  // rename.
  EXPECT_NE(saved.find("initial=\"7\"", depth - 40), std::string::npos) << saved;
}

TEST_F(ExplorerGlobalCommands, NewAndModifyStructGoThroughTheStructDialog) {
  wxTEST_DIALOG(Choose({"Global", "Global.svg"}, ID_NEW_STRUCT),
                DriveModal<CDlgNewStruct>([](CDlgNewStruct *dialog) {
                  dialog->GetStructNameEdit()->SetValue("Valve");
                  dialog->GetTypeList()->SetStringSelection("int");
                  dialog->GetNameEdit()->SetValue("state");
                  // The member is entered first and added to the list, then the dialog is
                  // confirmed.
                  dialog->OnAdd();
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_TRUE(Listed("Valve"));
  EXPECT_TRUE(Tree().IsExpanded(Item({"Global", "Global.svg"})));

  wxTEST_DIALOG(Choose({"Global", "Global.svg", "Pump"}, ID_MODIFY_STRUCT),
                DriveModal<CDlgNewStruct>([](CDlgNewStruct *dialog) {
                  EXPECT_EQ(dialog->GetStructNameEdit()->GetValue(), "Pump");
                  EXPECT_EQ(dialog->GetMemberRows()->GetItemCount(), 2);
                  // Only the name is changed; the two members must come through the rename
                  // untouched.
                  dialog->GetStructNameEdit()->SetValue("Blower");
                  return PressDialogButton(dialog, wxID_OK);
                }));
  EXPECT_FALSE(Listed("Pump"));
  EXPECT_TRUE(Listed("Blower"));
  const std::string saved = Saved();
  EXPECT_NE(saved.find("<pg-struct type=\"Valve\""), std::string::npos) << saved;
  const std::size_t blower = saved.find("<pg-struct type=\"Blower\"");
  ASSERT_NE(blower, std::string::npos) << saved;
  // Searching from the renamed element on keeps a speed that stands earlier in the file from
  // satisfying the check.
  EXPECT_NE(saved.find("variable=\"speed\"", blower), std::string::npos) << saved;
}

TEST_F(ExplorerGlobalCommands, RefusalsAreTold) {
  // Items the library does not know, as a stale tree holds.
  Tree().AppendItem(Item({"Global"}), "Ghost.svg");
  Tree().AppendItem(Item({"Global", "Global.svg"}), "broken");
  ScriptedAnswerer answers;
  // One word yields no variable name, so the refusal comes before a dialog is made; that is why
  // this call has no wxTEST_DIALOG around it.
  Choose({"Global", "Global.svg", "broken"}, ID_MODIFY_VARIABLE);
  // Ghost.svg is only an item in the tree. The dialog is filled in and accepted, here and for the
  // struct below, so the refusal comes from the library call that follows it.
  wxTEST_DIALOG(Choose({"Global", "Ghost.svg"}, ID_ADD_GLOBAL_VARIABLE),
                DriveModal<CDlgNewVariable>([](CDlgNewVariable *dialog) {
                  dialog->GetNameEdit()->SetValue("lost");
                  return PressDialogButton(dialog, wxID_OK);
                }));
  wxTEST_DIALOG(Choose({"Global", "Ghost.svg"}, ID_NEW_STRUCT),
                DriveModal<CDlgNewStruct>([](CDlgNewStruct *dialog) {
                  dialog->GetStructNameEdit()->SetValue("Lost");
                  dialog->GetNameEdit()->SetValue("x");
                  dialog->OnAdd();
                  return PressDialogButton(dialog, wxID_OK);
                }));
  std::vector<std::string> texts;
  for (const ScriptedAnswerer::Message &message : answers.Messages())
    texts.push_back(ToUtf8(message.text));
  // The whole list is compared, so a missing, extra or reordered message fails the test.
  EXPECT_EQ(texts,
            (std::vector<std::string>{"Invalid variable type.", "Could not create global variable.",
                                      "Lost - Failed to add structure definition."}));
}

TEST_F(ExplorerGlobalCommands, AnArrayVariableIsModifiedAndDeletedByItsNameWithItsDimensions) {
  ASSERT_TRUE(qmrAddGlobalVariable(u"global\\Global.svg", u"speed[4]", u"double", u"", u""));
  // The variable was added behind the explorer's back, so the branch is refilled to give it an
  // item.
  Explorer().FillGlobalBranch(qmrGetActiveProject());
  ASSERT_TRUE(Listed("double speed[4]"));
  wxTEST_DIALOG(Choose({"Global", "Global.svg", "double speed[4]"}, ID_MODIFY_VARIABLE),
                DriveModal<CDlgNewVariable>([](CDlgNewVariable *dialog) {
                  EXPECT_EQ(dialog->GetTypeList()->GetStringSelection(), "double");
                  // The dimensions must reach the dialog as part of the name, since speed alone
                  // would not name this variable.
                  EXPECT_EQ(dialog->GetNameEdit()->GetValue(), "speed[4]");
                  return PressDialogButton(dialog, wxID_CANCEL);
                }));
  EXPECT_TRUE(Listed("double speed[4]"));
  ScriptedAnswerer answers;
  Choose({"Global", "Global.svg", "double speed[4]"}, ID_DELETE_GLOBAL_VARIABLE);
  // An empty list shows that the delete neither asked for confirmation nor reported a failure.
  EXPECT_TRUE(answers.Messages().empty());
  EXPECT_FALSE(Listed("double speed[4]"));
  EXPECT_TRUE(Listed("int level"));
  // The struct Pump's member of the same name stays.
  const std::string saved = Saved();
  // The bracketed name must be gone from the file, while the plain speed inside the struct is
  // looked for separately.
  EXPECT_EQ(saved.find("speed[4]"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<pg-attribute type=\"float\" variable=\"speed\""), std::string::npos)
      << saved;
}

TEST_F(ExplorerGlobalCommands, AddGlobalFunctionOpensANewFunctionInTheLanguageOfTheFilesScript) {
  struct Row {
    const char *script; // the type of the file's script; none without one
    const char *language;
  };
  // The rows cover a file without a script, a type that matches only after trimming and lowering,
  // an exact Lua type, and a plain "javascript", which is not the full type and so gives Lua.
  const Row rows[] = {
      {nullptr, "text/lua"},
      {" Text/JavaScript ", "text/javascript"},
      {"text/lua", "text/lua"},
      {"javascript", "text/lua"},
  };
  const std::filesystem::path file = m_project / "global" / "Global.svg";
  ScriptedAnswerer answers; // whatever the reopening or a closing editor asks
  for (const Row &row : rows) {
    SCOPED_TRACE(row.language);
    // The stream is a temporary, so the file is closed at the end of this statement, before
    // OpenProject reads it.
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<svg id=\"global\" width=\"400\" height=\"300\">\n"
                        << (row.script == nullptr ? std::string()
                                                  : std::string("<script type=\"") + row.script +
                                                        "\"><![CDATA[\n]]></script>\n")
                        << "</svg>\n";
    // Opening the project again makes the library load the file just rewritten; otherwise the
    // previous row's script would decide the language.
    Frame().OpenProject(FromUtf8((m_project / "Demo.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());
    Choose({"Global", "Global.svg"}, ID_ADD_GLOBAL_FUNCTION);
    ASSERT_EQ(Frame().GetScriptEditors().size(), 1u);
    CDlgScriptEditor *editor = Frame().GetScriptEditors().front();
    EXPECT_EQ(ToUtf8(editor->GetLanguage()), row.language);
    EXPECT_EQ(ToUtf8(editor->GetEventName()), "UserFunction");
    EXPECT_EQ(ToUtf8(editor->GetNodeId()), "global");
    // The editor must work on the loaded document's own root node, not on a copy.
    EXPECT_EQ(editor->GetNode(), qmrGetObjectRoot(qmrGetGlobalClass(u"global\\Global.svg")));
    editor->Close();
    // Waits for the editor to leave the frame's list, because the next row expects to find exactly
    // one.
    ASSERT_TRUE(PumpUntil([&] { return Frame().GetScriptEditors().empty(); }));
  }
  // A file the library has not loaded opens nothing.
  Tree().AppendItem(Item({"Global"}), "Ghost.svg");
  // The library returns no document for this path, so the command ends before it reaches the host.
  Choose({"Global", "Ghost.svg"}, ID_ADD_GLOBAL_FUNCTION);
  EXPECT_TRUE(Frame().GetScriptEditors().empty());
}

} // namespace
} // namespace qm::test
