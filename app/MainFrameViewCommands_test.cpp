#include "app/AppTestSupport.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/TreePaths.h"

#include "app/DlgNewItem.h"
#include "app/PropertiesWnd.h"
#include "app/QuillmarDoc.h"
#include "app/QuillmarView.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodeBase.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class ViewCommands : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    const fs::path project = m_program.Folder() / "project";
    fs::copy(fs::path(QM_FIXTURES_DIR) / "project", project, fs::copy_options::recursive);
    Frame().OpenProject(FromUtf8((project / "Demo.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());
  }

  CMainFrame &Frame() { return m_program.Frame(); }
  int DocumentCount() {
    return static_cast<int>(Frame().GetDocumentManager()->GetDocumentsVector().size());
  }
  // Opens a page and waits until its view is the active one and bound.
  CQuillmarView *OpenActive(const char16_t *page) {
    EXPECT_TRUE(Frame().OpenPageFile(page));
    return WaitActive(CString(u"picture\\") + page);
  }
  CQuillmarView *WaitActive(const CString &path) {
    CQuillmarView *found = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
      found = Frame().GetActiveEditorView();
      return found != nullptr && found->GetSdkView() != nullptr && found->GetPagePath() == path;
    }));
    return found;
  }
  std::string ZoomLabel() { return Frame().GetFrameStatusBar()->GetStatusText(2).utf8_string(); }

  StartedProgram m_program;
};

TEST_F(ViewCommands, TheSliderZoomsTheActiveViewAndFollowsItsZoom) {
  CQuillmarView *view = OpenActive(u"Main.svg");
  ASSERT_NE(view, nullptr);
  struct Case {
    int position;
    float scale;
    const char *label;
  } cases[] = {{0, 0.10f, "10%"}, {49, 0.982f, "98%"}, {50, 1.0f, "100%"}, {100, 4.0f, "400%"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.position);
    Frame().GetZoomSlider()->SetValue(c.position);
    wxCommandEvent moved(wxEVT_SLIDER, Frame().GetZoomSlider()->GetId());
    moved.SetEventObject(Frame().GetZoomSlider());
    Frame().GetZoomSlider()->ProcessWindowEvent(moved);
    EXPECT_NEAR(qmrGetZoomScale(view->GetSdkView()), c.scale, 1e-4);
    EXPECT_EQ(ZoomLabel(), c.label);
  }
  for (const auto &[scale, position] : {std::pair{2.5f, 75}, std::pair{0.55f, 25}}) {
    qmrSetZoomScale(view->GetSdkView(), scale);
    Frame().UpdateZoomIndicator();
    EXPECT_EQ(Frame().GetZoomSlider()->GetValue(), position) << scale;
  }
  Frame().OnZoom100();
  EXPECT_FLOAT_EQ(qmrGetZoomScale(view->GetSdkView()), 1.0f);
  EXPECT_EQ(Frame().GetZoomSlider()->GetValue(), 50);
  EXPECT_EQ(ZoomLabel(), "100%");
}

TEST_F(ViewCommands, PrevAndNextFollowThePageOrderAndOpenThePageByItsOwnName) {
  ASSERT_NE(OpenActive(u"Main.svg"), nullptr);
  bool known = false;
  EXPECT_FALSE(Frame().CanMovePage(false, known));
  EXPECT_TRUE(known);
  EXPECT_TRUE(Frame().CanMovePage(true, known));

  Frame().MovePage(true);
  CQuillmarView *second = WaitActive(u"picture\\Second.svg");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(DocumentCount(), 2);

  // Back to Main: its open view is activated, not opened again.
  Frame().MovePage(false);
  ASSERT_NE(WaitActive(u"picture\\Main.svg"), nullptr);
  EXPECT_EQ(DocumentCount(), 2);
  // A view whose name differs in case from the library's is the page's view too.
  second->SetPagePath(u"picture\\SECOND.svg");
  Frame().MovePage(true);
  EXPECT_NE(WaitActive(u"picture\\SECOND.svg"), nullptr);
  EXPECT_EQ(DocumentCount(), 2);
}

// A page shown again with a node picked shows that node's properties, not its root's.
TEST_F(ViewCommands, APageShownAgainShowsItsPickedNodesProperties) {
  CQuillmarView *main = OpenActive(u"Main.svg");
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(qmrSetSelectObject(main->GetSdkView(), u"lamp"));
  Frame().MovePage(true);
  ASSERT_NE(WaitActive(u"picture\\Second.svg"), nullptr);
  Frame().MovePage(false);
  ASSERT_NE(WaitActive(u"picture\\Main.svg"), nullptr);
  CSvgNodeBase *shown = Frame().GetPropertiesWnd()->GetCurrentNode();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(CString(shown->Get_id()), u"lamp");
}

// Ctrl+N repeats the frame's last open request: a create with no name makes nothing, and a
// create of a page that exists since leaves that page's file as it was.
TEST_F(ViewCommands, ARepeatedCreateMakesNoPageOverAnotherNorOfNoName) {
  const fs::path main = m_program.Folder() / "project" / "picture" / "Main.svg";
  const std::string before = ReadBytes(main);
  struct Row {
    const char16_t *name;
    std::vector<std::string> messages;
  };
  const Row rows[] = {{u"", {}}, {u"Main.svg", {"동일한 픽쳐 이름이 있습니다."}}};
  for (const Row &row : rows) {
    SCOPED_TRACE(ToUtf8(row.name));
    ScriptedAnswerer answers;
    OpenRequest &request = Frame().GetOpenRequest();
    request.kind = ProjectFileKind::Picture;
    request.mode = OpenMode::CreateNamed;
    request.is3D = 0;
    request.fileName = row.name;
    wxCommandEvent event(wxEVT_MENU, ID_FILE_NEW);
    Frame().ProcessWindowEvent(event);
    PumpPending();
    EXPECT_EQ(DocumentCount(), 0);
    std::vector<std::string> texts;
    for (const auto &message : answers.Messages())
      texts.push_back(ToUtf8(message.text));
    EXPECT_EQ(texts, row.messages);
  }
  EXPECT_EQ(ReadBytes(main), before);
  // The project shows no page of the picture folder itself.
  EXPECT_EQ(qmrGetSvgPageClass(u"picture\\"), nullptr);
}

// Ctrl+O: the file dialog of pages, and the page chosen shown in a view of its own.
TEST_F(ViewCommands, OpenShowsThePageChosenInTheFileDialog) {
  const fs::path page = m_program.Folder() / "project" / "picture" / "Second.svg";
  wxCommandEvent event(wxEVT_MENU, ID_FILE_OPEN);
  wxTEST_DIALOG(Frame().ProcessWindowEvent(event), ExpectFileChoice(page.string()));
  EXPECT_TRUE(PumpUntil([&] { return DocumentCount() == 1; }));
  EXPECT_TRUE(PumpUntil([&] {
    CQuillmarView *view = Frame().GetActiveEditorView();
    return view != nullptr && view->GetSdkView() != nullptr;
  }));
}

TEST_F(ViewCommands, ANew3DPictureOpensAViewUnlessItsNameIsTaken) {
  qmrSetModifyProject(false);
  {
    ScriptedAnswerer answers;
    wxTEST_DIALOG(Frame().OnNewX3DPicture(), ItemAnswer("Scene"));
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "동일한 픽쳐 이름이 있습니다.");
  }
  PumpPending();
  EXPECT_EQ(DocumentCount(), 0);
  EXPECT_FALSE(qmrGetModifyProject());
  wxTEST_DIALOG(Frame().OnNewX3DPicture(), ItemAnswer("New_Scene"));
  CQuillmarView *view = WaitActive(u"picture\\New_Scene.x3d");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPageFormat(), 1);
  // The project file's page list changed: the project autosaves its own copy too.
  EXPECT_TRUE(qmrGetModifyProject());
}

} // namespace
} // namespace qm::test
