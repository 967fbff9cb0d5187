#include "app/ExplorerFixture.h"
#include "tests/support/TreePaths.h"

#include "app/DlgName.h"
#include "app/DlgNewItem.h"
#include "app/DlgRemoveFile.h"

#include "platform/Ui.h"

#include <wx/modalhook.h>
#include <wx/testing.h>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The fixture project with a registered task whose folder holds a logic library of a node
// symbol "Block" and a link symbol "Wire".
class ExplorerTaskCommands : public ExplorerFixture {
protected:
  void SetUp() override {
    ExplorerFixture::SetUp();
    m_taskFolder = m_project / "task" / kTask;
    fs::create_directories(m_taskFolder);
    fs::copy_file(fs::path(QM_TASKMODULES_DIR) / "recorder.so", m_taskFolder / (kTask + ".so"));
    std::ofstream(m_taskFolder / "Control.svg")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg id=\"logic_library\" width=\"400\" height=\"300\">\n<defs>\n"
           "<symbol id=\"Wire\" type=\"link\" width=\"60\" height=\"40\"></symbol>\n"
           "<symbol id=\"Block\" type=\"node\" width=\"60\" height=\"40\"></symbol>\n"
           "</defs>\n</svg>\n";
    ASSERT_TRUE(qmrAddTask(FromUtf8(kTask), FromUtf8(kTask + ".so"), u"100", -1,
                           u"THREAD_PRIORITY_NORMAL"));
    Explorer().FillTaskBranch(qmrGetActiveProject());
    ASSERT_TRUE(Item({"Task", kTask.c_str(), "Control.svg"}).IsOk());
  }

  // The command of a popup on the item at that path, as the popup's menu sends it.
  void Run(std::initializer_list<const char *> path, int command) {
    const wxTreeItemId item = Item(path);
    ASSERT_TRUE(item.IsOk());
    Explorer().MakeCurrent(item);
    wxCommandEvent event(wxEVT_MENU, command - kExplorerMenuIdOffset);
    event.SetEventObject(&Explorer());
    Explorer().ProcessWindowEvent(event);
  }
  // The texts and images of the item's children, in order.
  std::string Children(std::initializer_list<const char *> path) {
    const wxTreeItemId parent = Item(path);
    std::string out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = Tree().GetFirstChild(parent, cookie); child.IsOk();
         child = Tree().GetNextChild(parent, cookie))
      out += Text(child) + ":" + std::to_string(Tree().GetItemImage(child)) + " ";
    return out;
  }
  CString LibraryPath() const { return FromUtf8("task\\" + kTask + "\\Control.svg"); }
  std::string SymbolType(const char *symbol) {
    const char16_t *type = qmrLogicGetSymbolType(LibraryPath(), FromUtf8(symbol));
    return type != nullptr ? ToUtf8(CString(type)) : std::string();
  }

  const std::string kTask = "pumpctl";
  fs::path m_taskFolder;
};

// The name dialog answered with a name and OK, checking its prompt; the dialog reads its edit
// when asked.
DriveModal<CDlgName> NameAnswer(std::string prompt, std::string name) {
  return DriveModal<CDlgName>([prompt, name](CDlgName *dialog) {
    EXPECT_NE(dialog->FindWindow(CDlgName::kIdPrompt), nullptr);
    EXPECT_EQ(dialog->FindWindow(CDlgName::kIdPrompt)->GetLabel().utf8_string(), prompt);
    dialog->GetNameEdit()->SetValue(wxString::FromUTF8(name));
    return wxID_OK;
  });
}

TEST_F(ExplorerTaskCommands, NewNodeAndLinkAddTheirItemsAndARefusedNameAddsNone) {
  const std::initializer_list<const char *> library = {"Task", "pumpctl", "Control.svg"};
  wxTEST_DIALOG(Run(library, 33166), NameAnswer("Node Name :", "Valve"));
  EXPECT_EQ(SymbolType("Valve"), "node");
  // The new item is hot, among its sorted siblings, and its library is marked modified.
  const wxTreeItemId valve = Item({"Task", "pumpctl", "Control.svg", "Valve"});
  ASSERT_TRUE(valve.IsOk());
  EXPECT_EQ(Tree().GetHotItem(), valve);
  EXPECT_TRUE(Explorer().HasModifiedMark(Item(library)));
  // The new symbol opens in its library's view.
  EXPECT_TRUE(PumpUntil([&] {
    CQuillmarView *view = Frame().GetActiveEditorView();
    return view != nullptr && view->GetSdkView() != nullptr &&
           ToUtf8(view->GetSymbolName()) == "Valve";
  }));

  wxTEST_DIALOG(Run(library, 33167), NameAnswer("Link Name :", "Pipe"));
  EXPECT_EQ(SymbolType("Pipe"), "link");
  EXPECT_EQ(Children(library), "Block:7 Pipe:8 Valve:7 Wire:8 ");

  // A name the library already holds is refused: no second item.
  ScriptedAnswerer answers;
  wxTEST_DIALOG(Run(library, 33166), NameAnswer("Node Name :", "Block"));
  wxTEST_DIALOG(Run(library, 33167), NameAnswer("Link Name :", "Wire"));
  EXPECT_EQ(Children(library), "Block:7 Pipe:8 Valve:7 Wire:8 ");
  // Cancelled, nothing is asked of the library.
  wxTEST_DIALOG(Run(library, 33166), DriveModal<CDlgName>([](CDlgName *dialog) {
                  dialog->GetNameEdit()->SetValue("Never");
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(SymbolType("Never"), "");
  EXPECT_EQ(Children(library), "Block:7 Pipe:8 Valve:7 Wire:8 ");
}

TEST_F(ExplorerTaskCommands, DeleteItemRemovesTheSymbolAndSaveLibraryWritesWhatIsLeft) {
  const std::initializer_list<const char *> library = {"Task", "pumpctl", "Control.svg"};
  Run({"Task", "pumpctl", "Control.svg", "Wire"}, 33169);
  EXPECT_FALSE(Item({"Task", "pumpctl", "Control.svg", "Wire"}).IsOk());
  EXPECT_EQ(SymbolType("Wire"), "");
  EXPECT_EQ(SymbolType("Block"), "node");
  EXPECT_TRUE(Explorer().HasModifiedMark(Item(library)));

  ScriptedAnswerer answers;
  Run(library, 33164);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text),
            "task\\pumpctl\\Control.svg (Logic 라이브러리를 저장하였습니다.)");
  EXPECT_FALSE(Explorer().HasModifiedMark(Item(library)));
  const std::string saved = FileText(m_taskFolder / "Control.svg");
  EXPECT_NE(saved.find("\"Block\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("\"Wire\""), std::string::npos) << saved;
}

TEST_F(ExplorerTaskCommands, NewLibraryFileMakesTheFileInTheTasksFolderWithBlanksAsUnderscores) {
  // The name dialog lets blanks at the ends through only.
  wxTEST_DIALOG(Run({"Task", "pumpctl"}, 33163), ItemAnswer("my_lib "));
  EXPECT_TRUE(Item({"Task", "pumpctl", "my_lib_.svg"}).IsOk());
  EXPECT_NE(qmrGetLogicClass(u"task\\pumpctl\\my_lib_.svg"), nullptr);
  // The library is new and empty: a node can be added to it at once, and its save writes the
  // file into the task's folder.
  wxTEST_DIALOG(Run({"Task", "pumpctl", "my_lib_.svg"}, 33166), NameAnswer("Node Name :", "Mix"));
  EXPECT_EQ(Children({"Task", "pumpctl", "my_lib_.svg"}), "Mix:7 ");
  ScriptedAnswerer answers;
  Run({"Task", "pumpctl", "my_lib_.svg"}, 33164);
  EXPECT_NE(FileText(m_taskFolder / "my_lib_.svg").find("\"Mix\""), std::string::npos);
}

TEST_F(ExplorerTaskCommands, RemoveLibraryCancelsRemovesOrDeletesTheFile) {
  struct Row {
    int button;
    bool listed; // still in the project and the tree
    bool onDisk; // the file is still there
    std::size_t messages;
  };
  const Row rows[] = {
      {wxID_CANCEL, true, true, 0},
      {CDlgRemoveFile::kIdRemove, false, true, 1},
      {CDlgRemoveFile::kIdDelete, false, false, 1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.button);
    if (!Item({"Task", "pumpctl", "Control.svg"}).IsOk()) {
      // Registered again as a task's library is found: by the task branch's fill.
      ASSERT_TRUE(qmrRemoveTask(u"pumpctl"));
      ASSERT_TRUE(qmrAddTask(u"pumpctl", u"pumpctl.so", u"100", -1, u"THREAD_PRIORITY_NORMAL"));
      Explorer().FillTaskBranch(qmrGetActiveProject());
    }
    ScriptedAnswerer answers;
    wxTEST_DIALOG(Run({"Task", "pumpctl", "Control.svg"}, 33165),
                  DriveModal<CDlgRemoveFile>([&](CDlgRemoveFile *dialog) {
                    EXPECT_NE(ToUtf8(dialog->GetMessage()).find("task\\pumpctl\\Control.svg"),
                              std::string::npos);
                    return PressDialogButton(dialog, row.button);
                  }));
    EXPECT_EQ(Item({"Task", "pumpctl", "Control.svg"}).IsOk(), row.listed);
    EXPECT_EQ(qmrGetLogicClass(LibraryPath()) != nullptr, row.listed);
    EXPECT_EQ(fs::exists(m_taskFolder / "Control.svg"), row.onDisk);
    ASSERT_EQ(answers.Messages().size(), row.messages);
    if (row.messages != 0) {
      EXPECT_EQ(ToUtf8(answers.Messages()[0].text),
                "task\\pumpctl\\Control.svg (Logic 라이브러리를 제거하였습니다.)");
    }
  }
}

TEST_F(ExplorerTaskCommands, RemoveLibraryClosesTheLibrarysView) {
  Run({"Task", "pumpctl", "Control.svg", "Block"}, 33168);
  ASSERT_TRUE(PumpUntil([&] {
    CQuillmarView *view = Frame().GetActiveEditorView();
    return view != nullptr && view->GetSdkView() != nullptr;
  }));
  ScriptedAnswerer answers;
  wxTEST_DIALOG(Run({"Task", "pumpctl", "Control.svg"}, 33165),
                DriveModal<CDlgRemoveFile>([](CDlgRemoveFile *dialog) {
                  return PressDialogButton(dialog, CDlgRemoveFile::kIdRemove);
                }));
  EXPECT_TRUE(PumpUntil([&] { return DocumentCount() == 0; }));
  EXPECT_EQ(qmrGetLogicClass(LibraryPath()), nullptr);
}

TEST_F(ExplorerTaskCommands, RemoveTaskAsksAndNoKeepsTheTask) {
  ScriptedAnswerer answers;
  answers.Push(IDNO);
  Run({"Task", "pumpctl"}, 33153);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "Are you want to remove task(pumpctl)?");
  EXPECT_EQ(answers.Messages()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
  EXPECT_TRUE(Item({"Task", "pumpctl"}).IsOk());

  answers.Push(IDYES);
  Run({"Task", "pumpctl"}, 33153);
  EXPECT_FALSE(Item({"Task", "pumpctl"}).IsOk());
  EXPECT_TRUE(Item({"Task", "logic_svg"}).IsOk());
  EXPECT_EQ(qmrGetLogicClass(LibraryPath()), nullptr);
}

} // namespace
} // namespace qm::test
