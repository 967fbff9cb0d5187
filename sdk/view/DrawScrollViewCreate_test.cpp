// The drawing tools and the align command through a real page window with its worker: the
// tool chosen through the C API, a real pointer drag on the canvas, the new shape in the saved
// page file, both host callbacks and undo; alignment as one undo step.
#include "sdk/view/DrawScrollView.h"

#include "sdk/project/DataEventHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApi.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeRect.h"
#include "tests/support/PageWindowFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

const wxSize kSize(480, 360);

std::mutex gMutex;
std::vector<int> gTools;
std::vector<CSvgNodeBase *> gSelected;

void HearTool(int tool, CQMRProject *) {
  std::lock_guard lock(gMutex);
  gTools.push_back(tool);
}

void HearSelection(QmrPtrList *list, CSvgNodeBase *) {
  std::lock_guard lock(gMutex);
  gSelected.clear();
  for (int i = 0; list != nullptr && i < list->count; ++i)
    gSelected.push_back(static_cast<CSvgNodeBase *>(list->items[i]));
}

struct CreateWindow {
  qm::test::PageWindow f{true, kSize};
  CQMRProject *previous = GetActiveProject();
  CreateWindow() {
    SetActiveProject(f.project.get());
    {
      std::lock_guard lock(gMutex);
      gTools.clear();
      gSelected.clear();
    }
    qmrSetCallBackSelectToolBar(&HearTool);
    qmrSetCallBackSelectEvent(&HearSelection);
    EXPECT_TRUE(f.WaitUntilShown(kSize));
  }
  ~CreateWindow() { SetActiveProject(previous); }
  template <typename T> T OnWorker(const std::function<T()> &read) {
    T value{};
    qmr::RunOnWorker(f.project.get(), [&] { value = read(); });
    return value;
  }
  CSvgNodeBase *LastChild() {
    return OnWorker<CSvgNodeBase *>([this] {
      CSvgNodeBase *last = nullptr;
      for (CSvgNodeBase *c = f.page.GetRootObject()->GetFirstChild(); c != nullptr;
           c = c->GetNextSibling())
        last = c;
      return last;
    });
  }
};

TEST(DrawScrollViewCreateTest, ARectangleDrawnWithTheToolIsSavedSelectedAndUndone) {
  CreateWindow w;
  CSvgNodeBase *lastBefore = w.LastChild();
  const std::size_t steps = w.f.page.GetEventHandle()->GetEventCount();
  qmrSetSelectToolBar(DEF_NODE_RECT, u"", u"");
  ASSERT_EQ(w.f.project->GetSelectTool(), DEF_NODE_RECT);
  qm::test::DragWith(w.f.window->GetWindow(), wxPoint(60, 200), wxPoint(140, 260),
                     wxMOUSE_BTN_LEFT);
  ASSERT_TRUE(qm::test::PumpUntil([] {
    std::lock_guard lock(gMutex);
    return !gTools.empty() && gSelected.size() == 1;
  }));
  w.f.Barrier();
  auto *rect = static_cast<CSvgNodeRect *>(w.LastChild());
  ASSERT_NE(rect, lastBefore);
  ASSERT_EQ(rect->Get_pg_type(), DEF_NODE_RECT);
  {
    std::lock_guard lock(gMutex);
    EXPECT_EQ(gTools, std::vector<int>{-1});
    EXPECT_EQ(gSelected[0], rect);
  }
  EXPECT_EQ(w.f.project->GetSelectTool(), -1);
  const float zoom = w.OnWorker<float>([&w] { return w.f.window->GetEngine()->GetZoomX(); });
  EXPECT_NEAR(rect->Get_width(), 80 / zoom, 1e-3);
  EXPECT_NEAR(rect->Get_height(), 60 / zoom, 1e-3);
  EXPECT_EQ(w.f.page.GetEventHandle()->GetEventCount(), steps + 1);

  // The saved page holds the rectangle as drawn.
  qm::test::TempFolder folder("qm-create");
  const std::string path = (folder.Path() / "page.svg").string();
  const CString id = rect->Get_id();
  ASSERT_TRUE(
      w.OnWorker<bool>([&] { return w.f.page.SaveSvgFile(qm::FromUtf8(path).GetString()); }));
  CSvgHandler saved;
  ASSERT_TRUE(qm::test::LoadPageFile(saved, path));
  auto *again =
      static_cast<CSvgNodeRect *>(saved.GetObjectById(saved.GetRootObject(), id.GetString(), 0));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->Get_pg_type(), DEF_NODE_RECT);
  EXPECT_NEAR(again->Get_width(), rect->Get_width(), 0.01);
  EXPECT_NEAR(again->Get_pg_xtranslate(), rect->Get_pg_xtranslate(), 0.01);

  w.f.view->SetEditUndo();
  w.f.Barrier();
  EXPECT_EQ(w.LastChild(), lastBefore);
}

TEST(DrawScrollViewCreateTest, AlignmentThroughTheViewIsOneUndoStep) {
  CreateWindow w;
  CSvgNodeBase *a = w.OnWorker<CSvgNodeBase *>(
      [&] { return w.f.page.GetObjectById(w.f.page.GetRootObject(), u"arrow1_4", 0); });
  CSvgNodeBase *b = w.OnWorker<CSvgNodeBase *>(
      [&] { return w.f.page.GetObjectById(w.f.page.GetRootObject(), u"arrow1_5", 0); });
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const auto left = [&w](CSvgNodeBase *n) {
    return w.OnWorker<float>([&] {
      CDirect2DHandler *engine = w.f.window->GetEngine();
      engine->Render();
      const std::array<gfx::Point2F, 4> c = engine->GetNodeCorners(n);
      return std::min(std::min(c[0].x, c[1].x), std::min(c[2].x, c[3].x));
    });
  };
  const float leftA = left(a), leftB = left(b);
  ASSERT_NE(leftA, leftB);
  const auto *ga = static_cast<CSvgNodeGbase *>(a);
  const auto *gb = static_cast<CSvgNodeGbase *>(b);
  const float xa = ga->Get_pg_xtranslate(), xb = gb->Get_pg_xtranslate();
  const std::size_t steps = w.f.page.GetEventHandle()->GetEventCount();
  qmr::RunOnWorker(w.f.project.get(), [&] { w.f.window->GetEngine()->GetSelection() = {a, b}; });
  qmrSetSelectAlign(w.f.view, 0);
  w.f.Barrier();
  EXPECT_NEAR(left(a), std::min(leftA, leftB), 0.01);
  EXPECT_NEAR(left(b), std::min(leftA, leftB), 0.01);
  EXPECT_EQ(w.f.page.GetEventHandle()->GetEventCount(), steps + 1);
  w.f.view->SetEditUndo();
  w.f.Barrier();
  EXPECT_FLOAT_EQ(ga->Get_pg_xtranslate(), xa);
  EXPECT_FLOAT_EQ(gb->Get_pg_xtranslate(), xb);
  EXPECT_FALSE(w.f.page.GetEventHandle()->GetCanUndo());
}

} // namespace
