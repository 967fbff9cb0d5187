// The pointer requests as the page window posts them to its project (press 3, release 4,
// move 5, each with the mouse flags first), run by the worker on the window's real engine,
// and what the C API then reads back: the selection through the host's callback, the hit
// node, pin arming and the local position.
#include "sdk/view/DrawScrollView.h"

#include "platform/Ui.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/RequestTable.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "tests/support/PageWindowFixture.h"
#include "tests/tools/ScrolledEditBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

const wxSize kSize(480, 360);
constexpr std::uint32_t kShift = 4;

std::mutex gMutex;
std::vector<CSvgNodeBase *> gSelected;
int gHeard = 0;

void HearSelection(QmrPtrList *list, CSvgNodeBase *) {
  std::lock_guard lock(gMutex);
  gSelected.clear();
  for (int i = 0; list != nullptr && i < list->count; ++i)
    gSelected.push_back(static_cast<CSvgNodeBase *>(list->items[i]));
  ++gHeard;
}

struct PointerWindow {
  qm::test::PageWindow f{true, kSize};
  CQMRProject *previous = GetActiveProject();
  PointerWindow() {
    SetActiveProject(f.project.get());
    {
      std::lock_guard lock(gMutex);
      gSelected.clear();
      gHeard = 0;
    }
    qmrSetCallBackSelectEvent(&HearSelection);
    EXPECT_TRUE(f.WaitUntilShown(kSize));
  }
  ~PointerWindow() {
    qmrSetCallBackSelectEvent(nullptr);
    SetActiveProject(previous);
  }
  // One pointer request, waited for as the window waits for its presses.
  void Send(int code, std::uint32_t flags, int x, int y) {
    const QmrPoint point{x, y};
    f.project->SendRequest(code, &flags, &point, nullptr, f.window);
  }
  void Click(std::uint32_t flags, int x, int y) {
    Send(kRequestLButtonDown, flags, x, y);
    Send(kRequestLButtonUp, flags, x, y);
  }
  std::vector<CSvgNodeBase *> Selected() {
    std::lock_guard lock(gMutex);
    return gSelected;
  }
  int Heard() {
    std::lock_guard lock(gMutex);
    return gHeard;
  }
  CSvgNodeGbase *Node(const char16_t *id) {
    CSvgNodeBase *node = nullptr;
    qmr::RunOnWorker(f.project.get(),
                     [&] { node = f.page.GetObjectById(f.page.GetRootObject(), id, 0); });
    return static_cast<CSvgNodeGbase *>(node);
  }
};

TEST(DrawScrollViewPointer, RequestsWithShiftSelectAndDragOnTheRealEngine) {
  PointerWindow w;
  CSvgNodeGbase *solid = w.Node(u"solid");
  CSvgNodeGbase *pattern = w.Node(u"pattern1");
  ASSERT_NE(solid, nullptr);
  ASSERT_NE(pattern, nullptr);
  // At zoom 2 the circles of radius 12 at (26, 145) and (66, 145) stand at (52, 290) and
  // (132, 290); each press lands 10 px right of a centre, clear of the centre's handle.
  qmrSetZoomScale(w.f.view, 2);
  w.f.Barrier();
  const QmrPointF local = qmrGetLocalPosition(w.f.view, {52, 290});
  EXPECT_FLOAT_EQ(local.x, 26);
  EXPECT_FLOAT_EQ(local.y, 145);

  w.Click(0, 62, 290);
  EXPECT_EQ(w.Selected(), (std::vector<CSvgNodeBase *>{solid}));
  EXPECT_TRUE(qmrIsSelectObject(w.f.view));
  EXPECT_EQ(qmrGetSelectSingleObject(w.f.view), solid);
  w.Click(kShift, 142, 290);
  EXPECT_EQ(w.Selected(), (std::vector<CSvgNodeBase *>{solid, pattern}));
  EXPECT_EQ(qmrGetSelectSingleObject(w.f.view), pattern);
  // Without Shift a press on a selected shape keeps both for the drag: 20 px are 10 units.
  CDataEventHandler &events = *w.f.page.GetEventHandle();
  const std::size_t steps = events.GetEventCount();
  w.Send(kRequestLButtonDown, 0, 62, 290);
  w.Send(kRequestMouseMove, 0, 72, 290);
  w.Send(kRequestMouseMove, 0, 82, 300);
  w.Send(kRequestLButtonUp, 0, 82, 300);
  EXPECT_FLOAT_EQ(solid->Get_pg_xtranslate(), 10);
  EXPECT_FLOAT_EQ(solid->Get_pg_ytranslate(), 5);
  EXPECT_FLOAT_EQ(pattern->Get_pg_xtranslate(), 10);
  EXPECT_FLOAT_EQ(pattern->Get_pg_ytranslate(), 5);
  EXPECT_EQ(events.GetEventCount(), steps + 1);
  EXPECT_EQ(w.Selected(), (std::vector<CSvgNodeBase *>{solid, pattern}));
  // Shift on a selected shape takes it out; a press on empty page without Shift clears.
  w.Click(kShift, 162, 300);
  EXPECT_EQ(w.Selected(), (std::vector<CSvgNodeBase *>{solid}));
  const int heard = w.Heard();
  w.Click(0, 400, 40);
  EXPECT_TRUE(w.Selected().empty());
  EXPECT_GT(w.Heard(), heard);
  EXPECT_FALSE(qmrIsSelectObject(w.f.view));
}

TEST(DrawScrollViewPointer, PinArmedOnAPictureIsRefusedAtThePress) {
  PointerWindow w;
  qm::ScriptedAnswerer answers;
  CDataEventHandler &events = *w.f.page.GetEventHandle();
  const std::size_t steps = events.GetEventCount();
  ASSERT_TRUE(qmrSelConnectionPin(w.f.view));
  EXPECT_TRUE(qmrIsEnableConnectionPin(w.f.view));
  w.Click(0, 400, 40);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text, CString(u"Picture Drawing is not support Pin Object."));
  EXPECT_FALSE(qmrIsEnableConnectionPin(w.f.view));
  EXPECT_EQ(events.GetEventCount(), steps);
}

TEST(DrawScrollViewPointer, AThumbDraggedWithTheRealPointerScrollsTheBoxAndMovesNothing) {
  PointerWindow w;
  CSvgNodePgEditBox *box = nullptr;
  qmr::RunOnWorker(w.f.project.get(), [&] {
    box = qm::test::AddScrolledEditBox(w.f.page, u"200", u"150");
    w.f.window->GetEngine()->Render();
  });
  ASSERT_NE(box, nullptr);
  // What the bar shows, read on the worker that draws it.
  struct Bar {
    bool made = false;
    wxPoint thumb;
    float pos = 0, expected = 0;
  };
  const auto bar = [&](float offset) {
    Bar b;
    qmr::RunOnWorker(w.f.project.get(), [&] {
      auto *text = dynamic_cast<CQmrText *>(w.f.window->GetEngine()->FindRenderObject(box));
      if (text == nullptr || text->verticalBar == nullptr)
        return;
      const CQmrScrollBar &v = *text->verticalBar;
      const gfx::RectF &t = v.thumb;
      const gfx::Point2F at =
          text->renderTransform.TransformPoint({(t.left + t.right) / 2, (t.top + t.bottom) / 2});
      b = {true, wxPoint(int(at.x), int(at.y)), v.pos,
           v.Clamp(offset / v.Track() * (v.max - v.min))};
    });
    return b;
  };
  const Bar before = bar(0);
  ASSERT_TRUE(before.made);
  EXPECT_EQ(before.pos, 0);
  wxWindow *canvas = w.f.window->GetWindow();
  qm::test::DragWith(canvas, before.thumb, before.thumb + wxPoint(0, 24), wxMOUSE_BTN_LEFT);
  // The release calls the host back; by then the thumb has followed the whole 24 px.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return w.Heard() > 0; }));
  w.f.Barrier();
  const Bar after = bar(24);
  EXPECT_GT(after.expected, 0);
  EXPECT_FLOAT_EQ(after.pos, after.expected);
  EXPECT_FLOAT_EQ(box->Get_pg_xtranslate(), 0);
  EXPECT_FLOAT_EQ(box->Get_pg_ytranslate(), 0);
  EXPECT_FALSE(w.f.page.GetEventHandle()->GetCanUndo());
}

} // namespace
