// The page window's scroll bars as real window bars: shown while the zoomed page is larger
// than the window, moved by the pointer on the bar (the worker pans the page), and laid out
// again after a wheel zoom and a resize.
#include "sdk/view/DrawScrollView.h"

#include "sdk/project/QMRView.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "tests/support/PageWindowFixture.h"
#include "tests/support/WindowTestSupport.h"
#include "tests/tools/WindowCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace {

using qm::test::Frame;
using qm::test::PageWindow;
using qm::test::PumpUntil;

TEST(DrawScrollViewScrollTest, ABarShowsOnlyAPageLargerThanTheWindowAndWhereItIs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char *name;
    float extent, pan, visible;
    CDrawScrollView::ScrollBar bar;
  } cases[] = {
      {"smaller page", 300, 0, 480, {}},
      {"page of the window's size", 480, -10, 480, {}},
      {"within half a pixel", 480.4f, 0, 480, {}},
      {"larger page at its start", 960, 0, 480, {true, 0, 480, 960}},
      {"larger page panned", 960, -200.4f, 480, {true, 200, 480, 960}},
      {"panned past the start", 960, 50, 480, {true, 0, 480, 960}},
      {"panned past the end", 960, -900, 480, {true, 480, 480, 960}},
      {"no window", 960, 0, 0, {}},
      {"no number", nan, 0, 480, {}},
  };
  for (const Case &c : cases) {
    const CDrawScrollView::ScrollBar bar =
        CDrawScrollView::LayOutScrollBar(c.extent, c.pan, c.visible);
    EXPECT_EQ(bar.shown, c.bar.shown) << c.name;
    EXPECT_EQ(bar.position, c.bar.position) << c.name;
    EXPECT_EQ(bar.thumb, c.bar.thumb) << c.name;
    EXPECT_EQ(bar.range, c.bar.range) << c.name;
  }
}

// The window's bar of an axis as the native bar has it.
struct NativeBar {
  int position, thumb, range;
  bool operator==(const NativeBar &) const = default;
};

NativeBar Native(wxWindow *window, int orient) {
  return {window->GetScrollPos(orient), window->GetScrollThumb(orient),
          window->GetScrollRange(orient)};
}

// The page at zoom 2 in a 480 x 360 window, the bars laid out for the client size they leave.
struct ZoomedPage {
  PageWindow f{true, wxSize(480, 360)};
  wxWindow *canvas = nullptr;

  ZoomedPage() {
    canvas = f.window->GetWindow();
    EXPECT_TRUE(f.WaitUntilShown(wxSize(480, 360)));
    f.view->SetZoomScale(2);
    EXPECT_TRUE(PumpUntil([&] { return BarsFitTheClient(960, 720) && ShowsNewestFrame(); }))
        << Describe();
  }
  // The bars, the client and the engine's extent, for a failure.
  std::string Describe() const {
    const ViewExtent e = f.window->GetEngine()->GetViewExtent();
    const wxSize client = canvas->GetClientSize();
    std::string text =
        "client " + std::to_string(client.x) + "x" + std::to_string(client.y) + ", extent zoom " +
        std::to_string(e.zoomX) + " pan " + std::to_string(e.panX) + "," + std::to_string(e.panY) +
        " page " + std::to_string(e.pageWidth) + "x" + std::to_string(e.pageHeight) + " target " +
        std::to_string(e.targetWidth) + "x" + std::to_string(e.targetHeight);
    for (bool horizontal : {true, false}) {
      const CDrawScrollView::ScrollBar b = f.window->GetScrollBar(horizontal);
      const NativeBar n = Native(canvas, horizontal ? wxHORIZONTAL : wxVERTICAL);
      text += std::string(horizontal ? "; h " : "; v ") + (b.shown ? "shown " : "hidden ") +
              std::to_string(b.position) + "/" + std::to_string(b.thumb) + "/" +
              std::to_string(b.range) + " native " + std::to_string(n.position) + "/" +
              std::to_string(n.thumb) + "/" + std::to_string(n.range);
    }
    return text + (ShowsNewestFrame() ? "; newest frame shown" : "; newest frame not shown");
  }
  // Both bars shown with these ranges, their thumbs the client size.
  bool BarsFitTheClient(int width, int height) const {
    const wxSize client = canvas->GetClientSize();
    const CDrawScrollView::ScrollBar h = f.window->GetScrollBar(true);
    const CDrawScrollView::ScrollBar v = f.window->GetScrollBar(false);
    return h.shown && v.shown && h.range == width && v.range == height && h.thumb == client.x &&
           v.thumb == client.y &&
           Native(canvas, wxHORIZONTAL) == NativeBar{h.position, h.thumb, h.range} &&
           Native(canvas, wxVERTICAL) == NativeBar{v.position, v.thumb, v.range};
  }
  // The newest frame painted, and the screen showing it pixel for pixel.
  bool ShowsNewestFrame() const {
    if (!f.Shown(canvas->GetSize()))
      return false;
    const Frame shown = qm::test::CaptureClient(canvas);
    const Frame engine = f.EngineFrame();
    if (shown.size.width != engine.size.width || shown.size.height != engine.size.height)
      return false;
    for (int y = 0; y < int(shown.size.height); ++y)
      for (int x = 0; x < int(shown.size.width); ++x)
        if (shown.At(x, y) != engine.At(x, y))
          return false;
    return true;
  }
  // The bar's height (horizontal) or width: what the bar takes of the window.
  int BarSide(bool horizontal) const {
    const wxSize outer = canvas->GetSize();
    const wxSize client = canvas->GetClientSize();
    return horizontal ? outer.y - client.y : outer.x - client.x;
  }
  // Until a frame after the worker's pan is on screen and the bars agree with it.
  bool WaitForPan(const std::function<bool(const ViewExtent &)> &panned) {
    const auto settled = [&] {
      const ViewExtent extent = f.window->GetEngine()->GetViewExtent();
      const CDrawScrollView::ScrollBar h = f.window->GetScrollBar(true);
      const CDrawScrollView::ScrollBar v = f.window->GetScrollBar(false);
      return panned(extent) && h.position == int(-extent.panX) && v.position == int(-extent.panY) &&
             canvas->GetScrollPos(wxHORIZONTAL) == h.position &&
             canvas->GetScrollPos(wxVERTICAL) == v.position && ShowsNewestFrame();
    };
    // The worker pans the extent before it draws the panned frame: in between, the newest frame
    // on screen is still the one from before. Once every posted request has run, it is not.
    if (!PumpUntil(settled))
      return false;
    f.Barrier();
    return PumpUntil(settled);
  }
};

// What a page drawn at another pan may differ by: the edge pixels of its text, smoothed anew at
// the glyphs' new offset (a trough click on a loaded machine can repeat, which gives another
// offset: up to 27 pixels were seen), not the thousands a wrong shift gives.
constexpr std::size_t kFewPixels = 100;

// Pixels of the later capture that do not show the earlier one moved by (dx, dy), over the
// part both show.
std::size_t OffFromShifted(const Frame &before, const Frame &after, int dx, int dy) {
  std::size_t off = 0;
  for (int y = 0; y < int(after.size.height); ++y)
    for (int x = 0; x < int(after.size.width); ++x) {
      const int sx = x + dx, sy = y + dy;
      if (sx >= 0 && sy >= 0 && sx < int(before.size.width) && sy < int(before.size.height))
        off += after.At(x, y) != before.At(sx, sy);
    }
  return off;
}

TEST(DrawScrollViewScrollTest, AZoomedPageShowsBothBarsAndAClickInTheTroughShowsItsRightPart) {
  ZoomedPage p;
  ASSERT_TRUE(p.BarsFitTheClient(960, 720));
  const wxSize client = p.canvas->GetClientSize();
  EXPECT_LT(client.x, 480) << "the vertical bar takes its width of the window";
  EXPECT_LT(client.y, 360) << "the horizontal bar takes its height";
  const Frame before = qm::test::CaptureClient(p.canvas);

  // Right of the thumb, in the middle of the horizontal bar below the client area.
  qm::test::ClickAt(p.canvas, wxPoint(client.x * 7 / 8, client.y + p.BarSide(true) / 2));
  ASSERT_TRUE(p.WaitForPan([](const ViewExtent &e) { return e.panX < 0 && e.panY == 0; }));
  const int scrolled = p.f.window->GetScrollBar(true).position;
  EXPECT_GT(scrolled, 0);
  const Frame after = qm::test::CaptureClient(p.canvas);
  EXPECT_LT(OffFromShifted(before, after, scrolled, 0), kFewPixels);
  EXPECT_GT(OffFromShifted(before, after, 0, 0), 0u) << "the view shows another part";

  qm::test::ParkPointer();
}

TEST(DrawScrollViewScrollTest, DraggingTheVerticalThumbPansThePageAsFarAsTheThumbWent) {
  ZoomedPage p;
  ASSERT_TRUE(p.BarsFitTheClient(960, 720));
  const wxSize client = p.canvas->GetClientSize();
  const CDrawScrollView::ScrollBar v = p.f.window->GetScrollBar(false);
  // The thumb's middle, at the top of the track, dragged down by a quarter of the window.
  const int x = client.x + p.BarSide(false) / 2;
  const int thumbMiddle = client.y * v.thumb / v.range / 2 + 4;
  qm::test::DragWith(p.canvas, wxPoint(x, thumbMiddle), wxPoint(x, thumbMiddle + client.y / 4),
                     wxMOUSE_BTN_LEFT, 8);
  ASSERT_TRUE(p.WaitForPan([](const ViewExtent &e) { return e.panY < 0 && e.panX == 0; }));
  // A pixel of thumb travel is range / track pixels of page.
  const int position = p.f.window->GetScrollBar(false).position;
  EXPECT_GT(position, client.y / 4) << "the page moves further than the thumb";
  EXPECT_LE(position, v.range - v.thumb);
  qm::test::ParkPointer();
}

// An arrow of a bar (the native bar's one-pixel step) moves the page by a line, a tenth of what
// shows, both ways; the native bar shows the line's position.
TEST(DrawScrollViewScrollTest, AnArrowOfTheBarMovesThePageByALine) {
  ZoomedPage p;
  ASSERT_TRUE(p.BarsFitTheClient(960, 720));
  const CDrawScrollView::ScrollBar v = p.f.window->GetScrollBar(false);
  const int line = CDrawScrollView::LineStep(v);
  EXPECT_EQ(line, v.thumb / 10);
  struct Step {
    wxEventType type;
    int expected;
  } steps[] = {{wxEVT_SCROLLWIN_LINEDOWN, line},
               {wxEVT_SCROLLWIN_LINEDOWN, 2 * line},
               {wxEVT_SCROLLWIN_LINEUP, line}};
  for (const Step &step : steps) {
    const int native = p.canvas->GetScrollPos(wxVERTICAL);
    const int moved = step.type == wxEVT_SCROLLWIN_LINEDOWN ? native + 1 : native - 1;
    // What the native bar reports after its own step.
    p.canvas->SetScrollPos(wxVERTICAL, moved);
    wxScrollWinEvent event(step.type, moved, wxVERTICAL);
    event.SetEventObject(p.canvas);
    p.canvas->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(p.canvas->GetScrollPos(wxVERTICAL), step.expected);
    ASSERT_TRUE(p.WaitForPan([&](const ViewExtent &e) {
      return std::lround(-e.panY) == step.expected && e.panX == 0;
    })) << p.Describe();
  }
}

TEST(DrawScrollViewScrollTest, AWheelZoomAndAResizeLayTheBarsOutAgain) {
  ZoomedPage p;
  ASSERT_TRUE(p.BarsFitTheClient(960, 720));
  // One notch up zooms by 1.1 about the pointer; the wheel does not scroll the window.
  qm::test::TurnWheel(p.canvas, wxPoint(0, 0), 1);
  ASSERT_TRUE(PumpUntil([&] { return p.BarsFitTheClient(1056, 792) && p.ShowsNewestFrame(); }));
  EXPECT_FLOAT_EQ(p.f.view->GetZoomScale(), 2.2f);

  // A window larger than the zoomed page needs no bar: the whole window is the client.
  const wxSize large(1100, 800);
  p.f.frame->SetClientSize(large);
  p.f.window->PlaceWindow(0, 0, large.x, large.y);
  ASSERT_TRUE(PumpUntil([&] {
    return !p.f.window->GetScrollBar(true).shown && !p.f.window->GetScrollBar(false).shown &&
           p.canvas->GetClientSize() == large && p.f.Shown(large);
  }));
  // The native bars have nothing left to scroll.
  for (int orient : {wxHORIZONTAL, wxVERTICAL})
    EXPECT_LE(p.canvas->GetScrollRange(orient), p.canvas->GetScrollThumb(orient)) << orient;
}

// Zoomed back to a page of exactly the window's size, both bars go, although the client area
// that they leave is smaller than the page.
TEST(DrawScrollViewScrollTest, APageThatFitsTheWholeWindowLetsShownBarsGo) {
  ZoomedPage p;
  ASSERT_TRUE(p.BarsFitTheClient(960, 720));
  p.f.view->SetZoomScale(1);
  EXPECT_TRUE(PumpUntil([&] {
    return !p.f.window->GetScrollBar(true).shown && !p.f.window->GetScrollBar(false).shown &&
           p.canvas->GetClientSize() == wxSize(480, 360) && p.ShowsNewestFrame();
  })) << p.Describe();
}

// The view's zoom is read on the UI thread while the worker changes it: the read takes the
// engine's extent as the worker last left it, one of the zooms set, never a torn value (the
// ThreadSanitizer build sees any unguarded read).
TEST(DrawScrollViewScrollTest, TheZoomIsReadWhileTheWorkerChangesIt) {
  PageWindow f{true, wxSize(480, 360)};
  ASSERT_TRUE(f.WaitUntilShown(wxSize(480, 360)));
  IDirect2DHandler *engine = f.window->GetRenderEngine();
  std::atomic<bool> done = false;
  std::thread zooms([&] {
    for (int i = 0; i < 200; ++i)
      qmr::RunOnWorker(f.project.get(), [&] { engine->SetZoomScale(i % 2 == 0 ? 1.5f : 2.5f); });
    done = true;
  });
  int reads = 0;
  while (!done || reads == 0) {
    const float zoom = f.view->GetZoomScale();
    ASSERT_TRUE(zoom == 1.0f || zoom == 1.5f || zoom == 2.5f) << zoom;
    ++reads;
  }
  zooms.join();
  EXPECT_EQ(f.view->GetZoomScale(), 2.5f);
}

} // namespace
