#include "app/AppTestSupport.h"

#include "app/DlgRemoveFile.h"
#include "app/FileView.h"
#include "app/QuillmarView.h"
#include "app/ViewTree.h"
#include "app/WxText.h"

#include "sdk/project/QmrApi.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/testing.h>

#include <filesystem>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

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
    fs::copy(fs::path(QM_FIXTURES_DIR) / "project", m_project, fs::copy_options::recursive);
    Frame().OpenProject(FromUtf8((m_project / "Demo.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());
  }

  CMainFrame &Frame() { return m_program.Frame(); }
  CFileView &Explorer() { return *Frame().GetFileView(); }
  wxTreeItemId Item(std::initializer_list<const char *> texts) {
    wxTreeItemId item = Explorer().GetTree()->GetRootItem();
    for (const char *text : texts)
      item = Explorer().FindChildByText(item, FromUtf8(text));
    return item;
  }
  void Run(std::initializer_list<const char *> texts, int command) {
    const wxTreeItemId item = Item(texts);
    ASSERT_TRUE(item.IsOk());
    Explorer().GetTree()->SelectItem(item);
    Explorer().RunFrameItemCommand(command);
  }
  std::vector<CQuillmarView *> Views() {
    std::vector<CQuillmarView *> views;
    for (wxDocument *doc : Frame().GetDocumentManager()->GetDocumentsVector())
      if (auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView()))
        views.push_back(view);
    return views;
  }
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
  Explorer().FillHmiBranch(Frame().GetProject());
  Run({"Library", "Hmi", "Hmi.svg", "Other"}, 32919);
  EXPECT_TRUE(WaitForSymbolView("Other"));

  Run({"Library", "Hmi", "Hmi.svg", "Other"}, 32923);
  EXPECT_TRUE(PumpUntil([&] { return Views().empty(); }));
  EXPECT_FALSE(Item({"Library", "Hmi", "Hmi.svg", "Other"}).IsOk());
  EXPECT_TRUE(Item({"Library", "Hmi", "Hmi.svg", "Lamp"}).IsOk());
}

TEST_F(ExplorerFrameCommands, RemovePictureItemTakesThePageOutOfTheBranchAndKeepsTheFile) {
  ASSERT_TRUE(Item({"Picture", "Second.svg"}).IsOk());
  wxTEST_DIALOG(Run({"Picture", "Second.svg"}, 32872), RemoveWith(CDlgRemoveFile::kIdRemove));
  EXPECT_FALSE(Item({"Picture", "Second.svg"}).IsOk());
  EXPECT_TRUE(Item({"Picture", "Main.svg"}).IsOk());
  EXPECT_TRUE(fs::exists(m_project / "picture" / "Second.svg"));
}

} // namespace
} // namespace qm::test
