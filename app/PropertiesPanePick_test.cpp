#include "app/ExplorerFixture.h"

#include "app/PropertiesWnd.h"
#include "app/QuillmarView.h"

#include "platform/Ui.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"
#include "tests/tools/RenderTestTools.h"
#include "tests/tools/WindowCapture.h"

#include <wx/combo.h>
#include <wx/propgrid/propgrid.h>
#include <wx/uiaction.h>

#include <fstream>

namespace qm::test {
namespace {

using PanePick = ExplorerFixture;

// The renderer of a 3D page view.
COpenGLHandler *RendererOf(CQuillmarView &view) {
  IDraw3DView *window = view.GetSdkView()->GetDraw3DView();
  return window != nullptr ? dynamic_cast<COpenGLHandler *>(window->GetRenderer()) : nullptr;
}

wxWindow *PageWindow(CQuillmarView &view) {
  for (wxWindow *child : view.GetCanvas()->GetChildren())
    if (child->IsShown())
      return child;
  return nullptr;
}

// A box under its transform, with a material, as the project's scene.
void WriteBoxScene(const std::filesystem::path &project) {
  std::ofstream(project / "picture" / "Scene.x3d", std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D>\n<Scene>\n"
         "<Transform id=\"place\"><Shape id=\"box1\"><Appearance><Material "
         "diffuseColor=\"1,0,0\"/></Appearance><Box size=\"400,400,400\"/></Shape></Transform>\n"
         "</Scene>\n</X3D>\n";
  // The project read the scene at its start: it reads it again from the new text.
  qmrDeleteX3dPageFile(u"picture\\Scene.x3d");
  qmrLoadX3DPageFile(u"picture\\Scene.x3d");
}

TEST_F(PanePick, ABoxSelectedInThe3DViewShowsItsGroupsAndAnEditReachesTheFile) {
  WriteBoxScene(m_project);
  CQuillmarView *view = OpenByClick("Scene.x3d");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  CPropertiesWnd &pane = *Frame().GetPropertiesWnd();
  CX3DHandler *page = qmrGetX3DHandler(view->GetSdkView());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->GetObjectById(page->GetRootObject(), u"place", 0), nullptr);
  CX3DNodeBase *box = page->GetObjectById(page->GetRootObject(), u"box1", 0);
  ASSERT_NE(box, nullptr);
  // This program links the GL libraries as the main program does: the renderer's frames show
  // the lit box at the centre over the black background.
  COpenGLHandler *renderer = RendererOf(*view);
  ASSERT_NE(renderer, nullptr);
  wxWindow *shown = PageWindow(*view);
  const wxSize client = shown->GetClientSize();
  Rgba centre{}, corner{};
  const bool lit = PumpUntil([&] {
    if (renderer->GetFrameCount() == 0)
      return false;
    const auto capture = CaptureClient(shown);
    centre = capture.At(client.x / 2, client.y / 2);
    corner = capture.At(client.x - 4, 4);
    return centre.r > 100 && centre.g < 60;
  });
  EXPECT_TRUE(lit) << centre;
  EXPECT_EQ(corner, (Rgba{0, 0, 0, 255}));
  // A click on the box picks it; the view hands its shape to the pane.
  MoveMouseTo(shown, wxPoint(client.x / 2, client.y / 2));
  wxUIActionSimulator().MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return pane.GetCurrentX3DNode() == box; }))
      << "picked " << (pane.GetCurrentX3DNode() != nullptr ? "another node" : "nothing");
  wxPropertyGrid &grid = *pane.GetGrid();
  std::vector<std::string> groups;
  for (unsigned i = 0; i < grid.GetRoot()->GetChildCount(); ++i)
    groups.push_back(grid.GetRoot()->Item(i)->GetLabel().utf8_string());
  EXPECT_EQ(groups, (std::vector<std::string>{"(Box) Shape Properties", "(Material) Properties",
                                              "(Transform) Properties", "General Geometry",
                                              "(Box) Box Properties"}));
  wxPGProperty *size = grid.GetPropertyByLabel("size_x");
  ASSERT_NE(size, nullptr);
  grid.ChangePropertyValue(size, wxVariant(55.0));
  ASSERT_TRUE(PumpUntil([&] { return qmrIsModifyPage(view->GetSdkView()); }));
  wxCommandEvent save(wxEVT_MENU, ID_SAVE_FILE);
  save.SetEventObject(&Frame());
  Frame().ProcessWindowEvent(save);
  EXPECT_NE(FileText(m_project / "picture" / "Scene.x3d").find("size=\"55.000000,400.000000"),
            std::string::npos)
      << FileText(m_project / "picture" / "Scene.x3d");
  // The page's view closed: the pane no longer shows (or edits) its shape.
  wxDocument *doc = view->GetDocument();
  ASSERT_TRUE(doc->Close() && doc->DeleteAllViews());
  EXPECT_EQ(pane.GetCurrentX3DNode(), nullptr);
}

// The shown box deleted on the worker while the view's timer draws: the pane forgets it, and
// a later edit of its rows writes nothing.
TEST_F(PanePick, ABoxDeletedWhileTheViewDrawsIsForgotten) {
  WriteBoxScene(m_project);
  CQuillmarView *view = OpenByClick("Scene.x3d");
  ASSERT_NE(view, nullptr);
  COpenGLHandler *renderer = RendererOf(*view);
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return renderer->GetFrameCount() > 0; }));
  CX3DHandler *page = qmrGetX3DHandler(view->GetSdkView());
  ASSERT_NE(page, nullptr);
  CX3DNodeBase *shape = nullptr;
  RunWhileWorkerParked([&] { shape = page->GetObjectById(page->GetRootObject(), u"box1", 0); });
  ASSERT_NE(shape, nullptr);
  CPropertiesWnd &pane = *Frame().GetPropertiesWnd();
  pane.ShowX3DNode(shape);
  wxPGProperty *id = pane.GetGrid()->GetPropertyByLabel("id");
  ASSERT_NE(id, nullptr);
  const std::uint64_t frames = renderer->GetFrameCount();
  // The editor deletes a shape by its geometry, with the shape and its transform.
  CX3DNodeBase *box = nullptr;
  RunWhileWorkerParked([&] {
    for (CX3DNodeBase *child = shape->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
      if (child->Get_pg_type() == DEF_X3D_BOX)
        box = child;
  });
  ASSERT_NE(box, nullptr);
  qmrDelete3DObjectByNode(page, box);
  ASSERT_TRUE(PumpUntil([&] {
    CX3DNodeBase *found = nullptr;
    RunWhileWorkerParked([&] { found = page->GetObjectById(page->GetRootObject(), u"box1", 0); });
    return found == nullptr;
  }));
  ASSERT_TRUE(PumpUntil([&] { return pane.GetCurrentX3DNode() == nullptr; }));
  // Frames go on being drawn without the shape.
  ASSERT_TRUE(PumpUntil([&] { return renderer->GetFrameCount() > frames + 1; }));
  ScriptedAnswerer answers;
  pane.GetGrid()->ChangePropertyValue(id, wxVariant("renamed"));
  PumpPending();
  EXPECT_TRUE(answers.Messages().empty());
  EXPECT_EQ(qmrGet3DObjectById(page, u"renamed"), nullptr);
}

// After the explorer showed a global file's root, a shape clicked on a page shows its rows.
TEST_F(PanePick, AShapeClickedAfterTheGlobalFileShowsItsRows) {
  CPropertiesWnd &pane = *Frame().GetPropertiesWnd();
  ClickItem(Item({"Global", "Global.svg"}));
  ASSERT_TRUE(PumpUntil([&] { return pane.GetCurrentNode() != nullptr; }));
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  const auto shown = [&](const char *id) {
    CSvgNodeBase *node = pane.GetCurrentNode();
    return node != nullptr && ToUtf8(CString(node->Get_id())) == id &&
           pane.GetGrid()->GetRoot()->GetChildCount() > 0 && pane.GetGrid()->IsShownOnScreen();
  };
  ClickItem(Item({"Global", "Global.svg"}));
  ASSERT_TRUE(PumpUntil([&] { return shown("global"); }));
  // The lamp's middle at the page's own scale.
  ClickAt(PageWindow(*view), wxPoint(30, 30));
  EXPECT_TRUE(PumpUntil([&] { return shown("lamp"); }));
}

// A value chosen with the keys from a row's list: once the list closes, the page has the keys
// again (its shortcuts work), not the list's hidden popup.
TEST_F(PanePick, AValueChosenFromARowsListWithTheKeysGivesThePageItsKeysBack) {
  CPropertiesWnd &pane = *Frame().GetPropertiesWnd();
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  ClickAt(PageWindow(*view), wxPoint(30, 30));
  ASSERT_TRUE(PumpUntil([&] {
    CSvgNodeBase *node = pane.GetCurrentNode();
    return node != nullptr && ToUtf8(CString(node->Get_id())) == "lamp" &&
           pane.GetGrid()->GetPropertyByLabel("lock") != nullptr;
  }));
  wxPropertyGrid &grid = *pane.GetGrid();
  ASSERT_TRUE(grid.SelectProperty(grid.GetPropertyByLabel("lock"), true));
  auto *list = dynamic_cast<wxComboCtrl *>(grid.GetEditorControl());
  ASSERT_NE(list, nullptr);
  list->SetFocus();
  ASSERT_TRUE(
      PumpUntil([&] { return list->HasFocus() || list->IsDescendant(wxWindow::FindFocus()); }));
  PressKey(WXK_DOWN, wxMOD_ALT);
  ASSERT_TRUE(PumpUntil([&] { return list->IsPopupShown(); }));
  PressKey(WXK_DOWN);
  PressKey(WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return !list->IsPopupShown(); }));
  EXPECT_TRUE(PumpUntil([&] {
    wxWindow *focus = wxWindow::FindFocus();
    return focus != nullptr && view->GetCanvas()->IsDescendant(focus);
  }));
}

// Prev and Next activate the other page's open view: the pane shows what that page shows
// picked, else its own root, never the shape picked on the page left behind.
TEST_F(PanePick, PrevAndNextShowTheActivatedPagesOwnPickOrRootNotTheShapePickedOnTheOtherPage) {
  constexpr int kPrev = 33059;
  constexpr int kNext = 33060;
  CPropertiesWnd &pane = *Frame().GetPropertiesWnd();
  const auto shownId = [&] {
    CSvgNodeBase *node = pane.GetCurrentNode();
    return node != nullptr ? ToUtf8(CString(node->Get_id())) : std::string("<none>");
  };
  const auto move = [&](int command, const std::string &path) -> CQuillmarView * {
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(event);
    CQuillmarView *view = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
      view = Frame().GetActiveEditorView();
      return view != nullptr && ToUtf8(view->GetPagePath()) == path && PageWindow(*view) != nullptr;
    })) << path;
    return view;
  };
  CQuillmarView *main = OpenByClick("Main.svg");
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*main) != nullptr; }));
  // Next opens the second page's view; both stay open from here on.
  CQuillmarView *second = move(kNext, "picture\\Second.svg");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return shownId() == "second"; })) << shownId();
  struct Step {
    CQuillmarView *view;
    wxPoint click;
    const char *picked;
    int command;
    const char *to, *shown;
  };
  const Step steps[] = {
      // Main has nothing picked yet: its root.
      {second, wxPoint(50, 50), "dot", kPrev, "picture\\Main.svg", "main"},
      // Second still shows its dot picked.
      {main, wxPoint(30, 30), "lamp", kNext, "picture\\Second.svg", "dot"},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.picked);
    ClickAt(PageWindow(*step.view), step.click);
    ASSERT_TRUE(PumpUntil([&] { return shownId() == step.picked; })) << shownId();
    ASSERT_EQ(move(step.command, step.to), step.view == main ? second : main);
    EXPECT_TRUE(PumpUntil([&] {
      return shownId() == step.shown && pane.GetGrid()->GetRoot()->GetChildCount() > 0;
    })) << shownId();
  }
  EXPECT_EQ(DocumentCount(), 2);
}

} // namespace
} // namespace qm::test
