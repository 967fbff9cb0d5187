#pragma once
// Test fixture: the started program with a copy of the fixture project whose Second.svg holds
// trend charts and a contour chart and whose Scene.x3d holds a scatter chart
// (tests/fixtures/chart), each page opened in its own view on first use. A derived fixture may
// name another chart page of that folder to stand as Second.svg.
#include "app/AppTestSupport.h"
#include "app/MainFrame.h"
#include "app/QuillmarView.h"
#include "platform/WxText.h"
#include "tests/support/TreePaths.h"

#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_ScatterChart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qm::test {

class ChartProject : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_project = m_program.Folder() / "project";
    namespace fs = std::filesystem;
    fs::copy(fs::path(QM_FIXTURES_DIR) / "project", m_project, fs::copy_options::recursive);
    const fs::path charts = fs::path(QM_FIXTURES_DIR) / "chart";
    fs::copy_file(charts / m_secondPage, m_project / "picture" / "Second.svg",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(charts / "Scene.x3d", m_project / "picture" / "Scene.x3d",
                  fs::copy_options::overwrite_existing);
    Frame().OpenProject(FromUtf8((m_project / "Demo.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());
  }

  CMainFrame &Frame() { return m_program.Frame(); }
  // Opens the picture page and waits until its view is the active one and bound.
  CQuillmarView *OpenView(const char16_t *page) {
    EXPECT_TRUE(Frame().OpenPageFile(page));
    const CString path = CString(u"picture\\") + page;
    CQuillmarView *view = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
      view = Frame().GetActiveEditorView();
      return view != nullptr && view->GetSdkView() != nullptr && view->GetPagePath() == path;
    }));
    return view;
  }
  CSvgHandler *Page() {
    if (m_page == nullptr)
      m_page = qmrGetSvgHandler(OpenView(u"Second.svg")->GetSdkView());
    return m_page;
  }
  CX3DHandler *Scene() {
    if (m_scene == nullptr)
      m_scene = qmrGetX3DHandler(OpenView(u"Scene.x3d")->GetSdkView());
    return m_scene;
  }
  template <typename Node> Node *Svg(const char16_t *id) {
    return dynamic_cast<Node *>(qmrGetObjectById(Page(), id));
  }
  // The scene's scatter chart.
  CX3D_ScatterChart *Chart() {
    for (CX3DNodeBase *node = qmrGetX3DRootNode(Scene()); node != nullptr;
         node = node->GetFirstChild())
      for (CX3DNodeBase *sibling = node; sibling != nullptr; sibling = sibling->GetNextSibling())
        if (auto *chart = X3DNodeCast<CX3D_ScatterChart>(sibling))
          return chart;
    return nullptr;
  }
  // Clicks the page window of the view at the page point and waits until the node is the
  // view's single selection.
  bool SelectByClick(CQuillmarView *view, wxPoint point, CSvgNodeBase *node) {
    wxWindow *page = PageWindow(view);
    if (page == nullptr)
      return false;
    ClickAt(page, point);
    return PumpUntil([&] { return qmrGetSelectSingleObject(view->GetSdkView()) == node; });
  }
  // The library's page window on the view's canvas once it is on the screen.
  wxWindow *PageWindow(CQuillmarView *view) {
    wxWindow *page = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
      for (wxWindow *child : view->GetCanvas()->GetChildren())
        if (child->IsShownOnScreen())
          page = child;
      return page != nullptr;
    }));
    return page;
  }
  // The page file as saved, its UTF-16 text narrowed to its ASCII characters.
  std::string Saved(const char *page) {
    std::ifstream in(m_project / "picture" / page, std::ios::binary);
    std::string text;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
      if (*it != 0)
        text += *it;
    return text;
  }

  // The fixture page copied as Second.svg.
  const char *m_secondPage = "Second.svg";
  StartedProgram m_program;
  std::filesystem::path m_project;
  CSvgHandler *m_page = nullptr;
  CX3DHandler *m_scene = nullptr;
};

} // namespace qm::test
