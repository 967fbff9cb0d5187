#pragma once
// The started program with a copy of the fixture project loaded and the explorer filled as the
// project open fills it; for the explorer's and the editor views' window tests.
#include "app/AppTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/FileView.h"
#include "app/QuillmarView.h"
#include "app/ViewTree.h"
#include "platform/WxText.h"

#include "sdk/quillmar/QmrApi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace qm::test {

class ExplorerFixture : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_project = m_program.Folder() / "project";
    std::filesystem::copy(std::filesystem::path(QM_FIXTURES_DIR) / "project", m_project,
                          std::filesystem::copy_options::recursive);
    ASSERT_TRUE(qmrLoadProjectFile(FromUtf8((m_project / "Demo.qmrp").string())));
    Explorer().DeleteAllItems();
    Explorer().FillProjectTree(qmrGetActiveProject());
  }

  CMainFrame &Frame() { return m_program.Frame(); }
  CFileView &Explorer() { return *Frame().GetFileView(); }
  CViewTree &Tree() { return *Explorer().GetTree(); }

  // The item at a path of texts from the project item ("Picture", "Main.svg").
  wxTreeItemId Item(std::initializer_list<const char *> texts) {
    wxTreeItemId item = Tree().GetRootItem();
    for (const char *text : texts)
      item = Explorer().FindChildByText(item, FromUtf8(text));
    return item;
  }
  // A real click in the middle of an item's label.
  void ClickItem(const wxTreeItemId &item, int button = wxMOUSE_BTN_LEFT) {
    Tree().EnsureVisible(item);
    PumpPending();
    wxRect rect;
    ASSERT_TRUE(Tree().GetBoundingRect(item, rect, true));
    ClickAt(&Tree(), rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2), button);
  }
  std::string Text(const wxTreeItemId &item) {
    return item.IsOk() ? Tree().GetItemText(item).utf8_string() : std::string("<none>");
  }
  int DocumentCount() {
    return static_cast<int>(Frame().GetDocumentManager()->GetDocumentsVector().size());
  }
  std::string ActiveTitle() {
    wxAuiMDIChildFrame *child = Frame().GetActiveChild();
    return child != nullptr ? child->GetTitle().utf8_string() : std::string();
  }
  // A file's text as UTF-8; the library writes project files as UTF-16 with a byte order mark.
  std::string FileText(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string raw = bytes.str();
    if (raw.size() < 2 || static_cast<unsigned char>(raw[0]) != 0xFF ||
        static_cast<unsigned char>(raw[1]) != 0xFE)
      return raw;
    std::u16string text((raw.size() - 2) / 2, u'\0');
    std::memcpy(text.data(), raw.data() + 2, text.size() * 2);
    return ToUtf8(CString(text.c_str()));
  }
  // Opens a page's view through the explorer's click and waits until it is bound.
  CQuillmarView *OpenByClick(const char *page) {
    ClickItem(Item({"Picture", page}));
    const std::string path = std::string("picture\\") + page;
    EXPECT_TRUE(PumpUntil([&] {
      CQuillmarView *view = Frame().GetActiveEditorView();
      return view != nullptr && view->GetSdkView() != nullptr &&
             ToUtf8(view->GetPagePath()) == path;
    }));
    return Frame().GetActiveEditorView();
  }

  // The page puts the drawing tool back once it has handled the release that ends a shape or
  // drops an instance; a simulated release is only queued when the drag or click returns.
  static bool ToolPutBack();

  StartedProgram m_program;
  std::filesystem::path m_project;
};

} // namespace qm::test
