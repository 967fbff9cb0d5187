#include "app/ExplorerFixture.h"

#include "app/QuillmarDoc.h"

#include <wx/aui/tabmdi.h>

namespace qm::test {
namespace {

using EditorRoad = ExplorerFixture;

int CountOf(const std::string &text, const std::string &what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// The library's page window on the view's canvas.
wxWindow *PageWindow(CQuillmarView &view) {
  for (wxWindow *child : view.GetCanvas()->GetChildren())
    if (child->IsShown())
      return child;
  return nullptr;
}

void SendCommand(wxWindow &frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&frame);
  frame.ProcessWindowEvent(event);
}

TEST_F(EditorRoad, AClickOpensThePageADragDrawsARectSavedAndARenameFollows) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(ActiveTitle(), "Main.svg");
  EXPECT_EQ(view->GetPageKind(), kPageKindPicture);
  EXPECT_EQ(Frame().GetLastActiveEditorView(), view);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));

  // Draw with the rectangle tool, then save the page through the view's command.
  qmrSetEditOperationMode(view->GetSdkView(), true);
  qmrSetSelectToolBar(19, nullptr, nullptr);
  DragWith(PageWindow(*view), wxPoint(300, 200), wxPoint(420, 300), wxMOUSE_BTN_LEFT, 8);
  const std::filesystem::path main = m_project / "picture" / "Main.svg";
  ASSERT_EQ(CountOf(FileText(main), "<rect"), 2);
  ASSERT_TRUE(PumpUntil([&] { return qmrIsModifyPage(view->GetSdkView()); }));
  SendCommand(Frame(), ID_SAVE_FILE);
  EXPECT_EQ(CountOf(FileText(main), "<rect"), 3);
  EXPECT_FALSE(qmrIsModifyPage(view->GetSdkView()));

  // Rename the page in the tree: the file, its record and the tab follow.
  const wxTreeItemId item = Item({"Picture", "Main.svg"});
  Explorer().MakeCurrent(item);
  Explorer().BeginRenameByBranch();
  ASSERT_EQ(Explorer().GetRenameKind(), RenameKind::Page);
  ASSERT_NE(Tree().GetEditControl(), nullptr);
  Tree().GetEditControl()->SetValue("Home");
  Tree().EndEditLabel(item, false);
  ASSERT_TRUE(PumpUntil([&] { return Text(item) == "Home.svg"; }));
  EXPECT_TRUE(std::filesystem::exists(m_project / "picture" / "Home.svg"));
  EXPECT_FALSE(std::filesystem::exists(main));
  EXPECT_EQ(ToUtf8(view->GetPagePath()), "picture\\Home.svg");
  EXPECT_EQ(ActiveTitle(), "Home.svg");
  EXPECT_TRUE(PumpUntil([] { return qmrGetPageClass(u"picture\\Home.svg") != nullptr; }));
}

} // namespace
} // namespace qm::test
