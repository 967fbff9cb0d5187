/*
 * Runs the explorer's item commands in a started program on a copy of the fixture project, then
 * checks the tree, the open editor views and the files on disk. A test names an item by the texts
 * on its path; Run selects it and calls RunFrameItemCommand directly, so the menu and its bindings
 * are not involved. Views appear and vanish while events are processed, so the tests pump events
 * until the expected state is reached. SetUp must have started the program and opened the project
 * before the frame or explorer is used.
 */
#include "app/AppTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/DlgRemoveFile.h"
#include "app/FileView.h"
#include "app/QuillmarView.h"
#include "app/ViewTree.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/testing.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Answers the remove dialog in the user's place: under wxTEST_DIALOG wxWidgets calls OnInvoked
// instead of running the dialog, and ShowModal returns its result.
class RemoveWith : public wxExpectModalBase<CDlgRemoveFile> {
public:
  explicit RemoveWith(int answer) : m_answer(answer) {}

protected:
  int OnInvoked(CDlgRemoveFile *dialog) const override {
    return PressDialogButton(dialog, m_answer);
  }

private:
  int m_answer;
};

class ExplorerFrameCommands : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_project = m_program.Folder() / "project";
    // The tests save into the project, so they work on a recursive copy and leave the fixture
    // unchanged.
    fs::copy(fs::path(QM_FIXTURES_DIR) / "project", m_project, fs::copy_options::recursive);
    Frame().OpenProject(FromUtf8((m_project / "Demo.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());
  }

  CMainFrame &Frame() { return m_program.Frame(); }
  CFileView &Explorer() { return *Frame().GetFileView(); }
  wxTreeItemId Item(std::initializer_list<const char *> texts) {
    // Each text is looked up only among the children of the item before it, so a path has to name
    // every level below the root.
    wxTreeItemId item = Explorer().GetTree()->GetRootItem();
    for (const char *text : texts)
      item = Explorer().FindChildByText(item, FromUtf8(text));
    return item;
  }
  // Returns void because ASSERT_TRUE needs that. A failed assertion ends only this helper; the
  // calling test goes on.
  void Run(std::initializer_list<const char *> texts, int command) {
    const wxTreeItemId item = Item(texts);
    ASSERT_TRUE(item.IsOk());
    Explorer().GetTree()->SelectItem(item);
    Explorer().RunFrameItemCommand(command);
  }
  std::vector<CQuillmarView *> Views() {
    std::vector<CQuillmarView *> views;
    // The cast skips documents whose first view is missing or of another class.
    for (wxDocument *doc : Frame().GetDocumentManager()->GetDocumentsVector())
      if (auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView()))
        views.push_back(view);
    return views;
  }
  // Exactly one view is required, so opening another symbol of the same library passes only if no
  // second view stays beside the first.
  bool WaitForSymbolView(const char *symbol) {
    return PumpUntil([&] {
      const std::vector<CQuillmarView *> views = Views();
      return views.size() == 1 && views[0]->GetSdkView() != nullptr &&
             ToUtf8(views[0]->GetSymbolName()) == symbol &&
             ToUtf8(views[0]->GetPagePath()) == "library\\hmi\\Hmi.svg";
    });
  }

  StartedProgram m_program;
  fs::path m_project;
};

TEST_F(ExplorerFrameCommands, OpenEditSwitchesTheOpenLibraryViewAndDeleteItemClosesItFirst) {
  Run({"Library", "Hmi", "Hmi.svg", "Lamp"}, 32919);
  ASSERT_TRUE(WaitForSymbolView("Lamp"));
  ASSERT_TRUE(qmrHmiCreateSymbol(u"library\\hmi\\Hmi.svg", u"Other"));
  // The symbol was created through the library and not by an explorer command, so the branch must
  // be refilled before Item can find it.
  Explorer().FillHmiBranch(Frame().GetProject());
  Run({"Library", "Hmi", "Hmi.svg", "Other"}, 32919);
  EXPECT_TRUE(WaitForSymbolView("Other"));

  // Other is the symbol on show, so its view has to go with it, while its sibling Lamp keeps its
  // item.
  Run({"Library", "Hmi", "Hmi.svg", "Other"}, 32923);
  EXPECT_TRUE(PumpUntil([&] { return Views().empty(); }));
  EXPECT_FALSE(Item({"Library", "Hmi", "Hmi.svg", "Other"}).IsOk());
  EXPECT_TRUE(Item({"Library", "Hmi", "Hmi.svg", "Lamp"}).IsOk());
}

TEST_F(ExplorerFrameCommands, RemovePictureItemTakesThePageOutOfTheBranchAndKeepsTheFile) {
  ASSERT_TRUE(Item({"Picture", "Second.svg"}).IsOk());
  wxTEST_DIALOG(Run({"Picture", "Second.svg"}, 32872), RemoveWith(CDlgRemoveFile::kIdRemove));
  // Items are looked up afresh by text, since removing a page refreshes the branch and earlier ids
  // may no longer hold.
  EXPECT_FALSE(Item({"Picture", "Second.svg"}).IsOk());
  EXPECT_TRUE(Item({"Picture", "Main.svg"}).IsOk());
  EXPECT_TRUE(fs::exists(m_project / "picture" / "Second.svg"));
}

TEST_F(ExplorerFrameCommands, AModifiedItemShowsBoldItsTextStaysAndSavesClearTheMark) {
  CFileView &explorer = Explorer();
  const wxTreeItemId root = explorer.GetTree()->GetRootItem();
  // This id is used throughout the test; deleting a symbol takes out only the child item, so the
  // library's stays valid.
  const wxTreeItemId library = Item({"Library", "Hmi", "Hmi.svg"});
  ASSERT_TRUE(library.IsOk());
  EXPECT_FALSE(explorer.HasModifiedMark(root));
  EXPECT_FALSE(explorer.HasModifiedMark(library));

  // Deleting a symbol marks its library; the item's text, which the commands read, stays.
  ScriptedAnswerer answers;
  Run({"Library", "Hmi", "Hmi.svg", "Lamp"}, 32923);
  EXPECT_FALSE(Item({"Library", "Hmi", "Hmi.svg", "Lamp"}).IsOk());
  EXPECT_TRUE(explorer.HasModifiedMark(library));
  EXPECT_EQ(explorer.GetTree()->GetItemText(library).utf8_string(), "Hmi.svg");
  // The project's mark is set by hand, so that the library's save below can be seen to leave it
  // alone.
  explorer.UpdateModifiedMark(true);
  EXPECT_TRUE(explorer.HasModifiedMark(root));

  // Its save finds the file by that text and clears the library's mark only.
  Run({"Library", "Hmi", "Hmi.svg"}, 32894);
  ASSERT_FALSE(answers.Messages().empty());
  EXPECT_EQ(ToUtf8(answers.Messages().back().text),
            "library\\hmi\\Hmi.svg (HMI 라이브러리를 저장하였습니다.)");
  std::ifstream saved(m_project / "library" / "hmi" / "Hmi.svg", std::ios::binary);
  std::ostringstream bytes;
  bytes << saved.rdbuf();
  // The library writes UTF-16: the symbol's id would read 'L', 0, 'a', 0 ...
  EXPECT_EQ(bytes.str().find(std::string("L\0a\0m\0p\0", 8)), std::string::npos);
  EXPECT_EQ(bytes.str().find("Lamp"), std::string::npos);
  EXPECT_FALSE(explorer.HasModifiedMark(library));
  EXPECT_TRUE(explorer.HasModifiedMark(root));

  // Saving the project clears every mark.
  explorer.UpdateItemModifiedMark(library, true);
  Frame().SaveProject();
  EXPECT_FALSE(explorer.HasModifiedMark(root));
  EXPECT_FALSE(explorer.HasModifiedMark(library));
}

TEST_F(ExplorerFrameCommands, AddConnectionPinArmsTheActiveViewsPinMode) {
  // Without an editor view the command does nothing.
  Run({"Library", "Logic", "Logic.svg", "Gain"}, 32943);
  Run({"Library", "Logic", "Logic.svg", "Gain"}, 32915);
  // The SDK view is awaited as well as the document's view, because the pin mode is asked of the
  // SDK view.
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<CQuillmarView *> views = Views();
    return views.size() == 1 && views[0]->GetSdkView() != nullptr;
  }));
  CQMRView *view = Views()[0]->GetSdkView();
  // Also shows that the earlier run, made with no view open, left nothing armed for this one.
  EXPECT_FALSE(qmrIsEnableConnectionPin(view));
  Run({"Library", "Logic", "Logic.svg", "Gain"}, 32943);
  EXPECT_TRUE(qmrIsEnableConnectionPin(view));
}

} // namespace
} // namespace qm::test
