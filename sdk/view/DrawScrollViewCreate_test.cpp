// The drawing tools and the align command through a real page window with its worker: the
// tool chosen through the C API, a real pointer drag on the canvas, the new shape in the saved
// page file, both host callbacks and undo; alignment as one undo step.
#include "sdk/view/DrawScrollView.h"

#include "sdk/project/DataEventHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeRect.h"
#include "tests/support/PageWindowFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

const wxSize kSize(480, 360);

// The callbacks are plain functions without a context argument, so what they hear lands in
// globals. One lock covers both lists, because the tests poll them while callbacks may be writing.
std::mutex gMutex;
std::vector<int> gTools;
std::vector<CSvgNodeBase *> gSelected;

void HearTool(int tool, CQMRProject *) {
  std::lock_guard lock(gMutex);
  gTools.push_back(tool);
}

// Each report replaces the one before, so the size of the list is the number of nodes in the
// latest selection and not a running total. A null list counts as an empty selection.
void HearSelection(QmrPtrList *list, CSvgNodeBase *) {
  std::lock_guard lock(gMutex);
  gSelected.clear();
  for (int i = 0; list != nullptr && i < list->count; ++i)
    gSelected.push_back(static_cast<CSvgNodeBase *>(list->items[i]));
}

// The previous project is read by a member initializer, before the constructor body makes the
// fixture's project the active one. The destructor body runs before the members are destroyed, so
// the fixture's project is no longer active when it goes away.
struct CreateWindow {
  qm::test::PageWindow f{true, kSize};
  CQMRProject *previous = GetActiveProject();
  CreateWindow() {
    SetActiveProject(f.project.get());
    {
      // The globals outlive a test, so they are emptied before the callbacks are set; a leftover
      // entry would satisfy the next wait too early.
      std::lock_guard lock(gMutex);
      gTools.clear();
      gSelected.clear();
    }
    qmrSetCallBackSelectToolBar(&HearTool);
    qmrSetCallBackSelectEvent(&HearSelection);
    EXPECT_TRUE(f.WaitUntilShown(kSize));
  }
  ~CreateWindow() { SetActiveProject(previous); }
  // The result is written through a reference to a local, which relies on RunOnWorker coming back
  // only after the call has run. T has to be named at the call, as it cannot be deduced from a
  // lambda.
  template <typename T> T OnWorker(const std::function<T()> &read) {
    T value{};
    qmr::RunOnWorker(f.project.get(), [&] { value = read(); });
    return value;
  }
  // Walks the sibling chain on the worker and gives null for a root without children. Comparing
  // the result before and after an edit shows whether a node was appended.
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
  // Both reports are awaited, as the test reads both lists next: the tool's change and a selection
  // of exactly one node.
  ASSERT_TRUE(qm::test::PumpUntil([] {
    std::lock_guard lock(gMutex);
    return !gTools.empty() && gSelected.size() == 1;
  }));
  w.f.Barrier();
  // The cast is made before the kind is known. Until the kind check below has passed, the pointer
  // is only compared and asked for its type.
  auto *rect = static_cast<CSvgNodeRect *>(w.LastChild());
  ASSERT_NE(rect, lastBefore);
  ASSERT_EQ(rect->Get_pg_type(), DEF_NODE_RECT);
  {
    std::lock_guard lock(gMutex);
    // Comparing the whole list also proves that the tool was reported once only, with -1, the same
    // value the project then gives for its selected tool.
    EXPECT_EQ(gTools, std::vector<int>{-1});
    EXPECT_EQ(gSelected[0], rect);
  }
  EXPECT_EQ(w.f.project->GetSelectTool(), -1);
  // The drag covers 80 by 60 window pixels, and the node stores page units, so the zoom divides
  // them: at a zoom of 0.5 the rectangle would be 160 by 120.
  const float zoom = w.OnWorker<float>([&w] { return w.f.window->GetEngine()->GetZoomX(); });
  EXPECT_NEAR(rect->Get_width(), 80 / zoom, 1e-3);
  EXPECT_NEAR(rect->Get_height(), 60 / zoom, 1e-3);
  EXPECT_EQ(w.f.page.GetEventHandle()->GetEventCount(), steps + 1);

  // The saved page holds the rectangle as drawn.
  qm::test::TempFolder folder("qm-create");
  const std::string path = (folder.Path() / "page.svg").string();
  // The id is the link between the two copies of the page: the loaded one has nodes of its own, so
  // the pointer cannot be looked for there.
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
  // The rectangle's pointer is left alone from here on, as undo took the node off the page; only
  // the last child is compared.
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
  // The leftmost of the four drawn corners, whichever it is after a rotation or flip. Rendering
  // first makes the corners follow the node's present position.
  const auto left = [&w](CSvgNodeBase *n) {
    return w.OnWorker<float>([&] {
      CDirect2DHandler *engine = w.f.window->GetEngine();
      engine->Render();
      const std::array<gfx::Point2F, 4> c = engine->GetNodeCorners(n);
      return std::min(std::min(c[0].x, c[1].x), std::min(c[2].x, c[3].x));
    });
  };
  const float leftA = left(a), leftB = left(b);
  // A precondition of the test: shapes that already share a left edge would pass the alignment
  // check without being moved.
  ASSERT_NE(leftA, leftB);
  const auto *ga = static_cast<CSvgNodeGbase *>(a);
  const auto *gb = static_cast<CSvgNodeGbase *>(b);
  const float xa = ga->Get_pg_xtranslate(), xb = gb->Get_pg_xtranslate();
  const std::size_t steps = w.f.page.GetEventHandle()->GetEventCount();
  // The selection is written straight into the engine, on the worker that owns its use, so no
  // click or drag adds to the undo history.
  qmr::RunOnWorker(w.f.project.get(), [&] { w.f.window->GetEngine()->GetSelection() = {a, b}; });
  // Spacing needs three targets: with two nothing moves and nothing is recorded.
  qmrSetSelectAlign(w.f.view, 6);
  w.f.Barrier();
  EXPECT_FLOAT_EQ(left(a), leftA);
  EXPECT_FLOAT_EQ(left(b), leftB);
  EXPECT_EQ(w.f.page.GetEventHandle()->GetEventCount(), steps);
  // Kind 0 lines up the left edges on the leftmost one: with edges at 100 and 140, both end at
  // 100.
  qmrSetSelectAlign(w.f.view, 0);
  w.f.Barrier();
  EXPECT_NEAR(left(a), std::min(leftA, leftB), 0.01);
  EXPECT_NEAR(left(b), std::min(leftA, leftB), 0.01);
  EXPECT_EQ(w.f.page.GetEventHandle()->GetEventCount(), steps + 1);
  w.f.view->SetEditUndo();
  w.f.Barrier();
  EXPECT_FLOAT_EQ(ga->Get_pg_xtranslate(), xa);
  EXPECT_FLOAT_EQ(gb->Get_pg_xtranslate(), xb);
  // The alignment was the only step to undo, which also confirms that the refused spacing left
  // none behind.
  EXPECT_FALSE(w.f.page.GetEventHandle()->GetCanUndo());
}

TEST(DrawScrollViewCreateTest, ShiftClickedShapesDragTogetherInOneUndoStep) {
  CreateWindow w;
  wxWindow *canvas = w.f.window->GetWindow();
  const auto node = [&w](const char16_t *id) {
    return static_cast<CSvgNodeGbase *>(w.OnWorker<CSvgNodeBase *>(
        [&] { return w.f.page.GetObjectById(w.f.page.GetRootObject(), id, 0); }));
  };
  CSvgNodeGbase *a = node(u"solid");
  CSvgNodeGbase *b = node(u"pattern1");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The midpoint of two opposite corners, cut to whole pixels and then shifted: corners at (100,
  // 100) and (200, 160) give (155, 133).
  const auto centre = [&w](CSvgNodeBase *n) {
    return w.OnWorker<wxPoint>([&] {
      CDirect2DHandler *engine = w.f.window->GetEngine();
      engine->Render();
      const std::array<gfx::Point2F, 4> c = engine->GetNodeCorners(n);
      // Beside the centre, where the rotation centre's handle is.
      return wxPoint(int((c[0].x + c[2].x) / 2) + 5, int((c[0].y + c[2].y) / 2) + 3);
    });
  };
  const wxPoint at = centre(a), other = centre(b);
  const auto heard = [](std::size_t count) {
    return qm::test::PumpUntil([count] {
      std::lock_guard lock(gMutex);
      return gSelected.size() == count;
    });
  };
  // Has to run before an action whose report has the same size as the last one. Before the drag
  // the list already holds two nodes, so without this the wait for two would end at once.
  const auto forget = [] {
    std::lock_guard lock(gMutex);
    gSelected.clear();
  };
  qm::test::ClickAt(canvas, at);
  ASSERT_TRUE(heard(1));
  forget();
  wxUIActionSimulator keys;
  keys.KeyDown(WXK_SHIFT);
  qm::test::ClickAt(canvas, other);
  keys.KeyUp(WXK_SHIFT);
  ASSERT_TRUE(heard(2));
  // The drag below must start with Shift up, so the test waits until the released key shows in the
  // key state.
  ASSERT_TRUE(qm::test::PumpUntil([] { return !wxGetKeyState(WXK_SHIFT); }));
  w.f.Barrier();
  // Positions and step count are taken after the clicks, so that the differences below belong to
  // the drag alone.
  const float xa = a->Get_pg_xtranslate(), ya = a->Get_pg_ytranslate();
  const float xb = b->Get_pg_xtranslate(), yb = b->Get_pg_ytranslate();
  const std::size_t steps = w.f.page.GetEventHandle()->GetEventCount();
  forget();
  qm::test::DragWith(canvas, at, at + wxPoint(30, 20), wxMOUSE_BTN_LEFT);
  ASSERT_TRUE(heard(2));
  w.f.Barrier();
  // Both moved by the same amount, saved with the page, in one step that undo takes back.
  const float dx = a->Get_pg_xtranslate() - xa, dy = a->Get_pg_ytranslate() - ya;
  // Only the direction is checked for the first shape, as the distance in page units depends on
  // the zoom; the second shape is then held to the same distance.
  EXPECT_GT(dx, 0);
  EXPECT_GT(dy, 0);
  EXPECT_NEAR(b->Get_pg_xtranslate() - xb, dx, 1e-3);
  EXPECT_NEAR(b->Get_pg_ytranslate() - yb, dy, 1e-3);
  EXPECT_EQ(w.f.page.GetEventHandle()->GetEventCount(), steps + 1);
  qm::test::TempFolder folder("qm-drag");
  const std::string path = (folder.Path() / "page.svg").string();
  ASSERT_TRUE(
      w.OnWorker<bool>([&] { return w.f.page.SaveSvgFile(qm::FromUtf8(path).GetString()); }));
  CSvgHandler saved;
  ASSERT_TRUE(qm::test::LoadPageFile(saved, path));
  for (const auto &[id, x] : {std::pair{u"solid", xa + dx}, std::pair{u"pattern1", xb + dx}}) {
    auto *again = static_cast<CSvgNodeGbase *>(saved.GetObjectById(saved.GetRootObject(), id, 0));
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->Get_pg_xtranslate(), x, 0.01);
  }
  w.f.view->SetEditUndo();
  w.f.Barrier();
  // The nodes are looked up again by id after the undo. One axis of each shape is compared, x for
  // the first and y for the second.
  EXPECT_FLOAT_EQ(node(u"solid")->Get_pg_xtranslate(), xa);
  EXPECT_FLOAT_EQ(node(u"pattern1")->Get_pg_ytranslate(), yb);
}

} // namespace
