/*
 * Drives the engine's view and reads it back: wheel zoom, panning by drag or scroll, the mapping
 * of pointer positions, and the extent other threads may read. Most tests take the engine from a
 * RenderTestPage, change zoom or pan, and compare the getters with worked values. A view point is
 * the page point times the zoom plus the pan, and the expected numbers follow from that. Where a
 * project is attached, it receives the wheel delta and the reports of refused zooms.
 */
#include "sdk/render2d/Direct2DHandler.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// The page point under a view point, by the engine's current zoom and pan.
gfx::Point2F PageUnder(const CDirect2DHandler &engine, float x, float y) {
  // Inverts view = page * zoom + pan. With pan 13 and zoom 1, view x 120 is page x 107. The zoom
  // must not be zero.
  return {(x - engine.GetPanX()) / engine.GetZoomX(), (y - engine.GetPanY()) / engine.GetZoomY()};
}

TEST(Direct2DHandlerViewTest, WheelZoomsAboutThePointerAndZeroZoomsOut) {
  qm::test::RenderTestPage f;
  f.engine.SetPan(13, -7);
  const gfx::Point2F before = PageUnder(f.engine, 120, 45);
  EXPECT_EQ(f.engine.OnMouseWheel(120, 120, 45), 1);
  EXPECT_FLOAT_EQ(f.engine.GetZoomX(), 1.1f);
  EXPECT_FLOAT_EQ(f.engine.GetZoomY(), 1.1f);
  gfx::Point2F after = PageUnder(f.engine, 120, 45);
  // Page point (107, 52) has to stay under the pointer, so at zoom 1.1 the pan becomes about (2.3,
  // -12.2). The tolerance allows for float rounding in that sum.
  EXPECT_NEAR(after.x, before.x, 1e-4);
  EXPECT_NEAR(after.y, before.y, 1e-4);
  // A delta of zero takes the step down, factor 0.9, and the zoom goes from 1.1 to 0.99.
  EXPECT_EQ(f.engine.OnMouseWheel(0, 120, 45), 1);
  EXPECT_FLOAT_EQ(f.engine.GetZoomX(), 1.1f * 0.9f);
  after = PageUnder(f.engine, 120, 45);
  EXPECT_NEAR(after.x, before.x, 1e-4);
  EXPECT_NEAR(after.y, before.y, 1e-4);
}

TEST(Direct2DHandlerViewTest, TenStepsUpAndTenDownLeaveTheProductOfTheFactors) {
  qm::test::RenderTestPage f;
  for (int i = 0; i < 10; ++i)
    f.engine.OnMouseWheel(120, 0, 0);
  for (int i = 0; i < 10; ++i)
    f.engine.OnMouseWheel(-120, 0, 0);
  // The steps multiply, so one up and one down leave 1.1 * 0.9 = 0.99 and ten pairs about 0.904,
  // not 1.
  EXPECT_NEAR(f.engine.GetZoomX(), std::pow(0.99, 10), 1e-5);
}

TEST(Direct2DHandlerViewTest, WheelWithoutAPageDoesNothing) {
  CDirect2DHandler engine(100, 100);
  // The answer 0 means that no page took the wheel; with a page it is 1, even where only the delta
  // is stored.
  EXPECT_EQ(engine.OnMouseWheel(120, 10, 10), 0);
  EXPECT_EQ(engine.GetZoomX(), 1);
}

TEST(Direct2DHandlerViewTest, OperationModeWithoutPanAndWheelStoresTheDeltaOnly) {
  qm::test::RenderTestPage f;
  CQMRProject project;
  f.engine.SetProject(&project);
  f.engine.SetEditOperationMode(false);
  EXPECT_EQ(f.engine.OnMouseWheel(-240, 50, 50), 1);
  EXPECT_EQ(project.GetMouseWheelDelta(), -240);
  EXPECT_EQ(f.engine.GetZoomX(), 1);
  EXPECT_EQ(f.engine.GetPanX(), 0);
  // A middle-button drag does not pan either.
  f.engine.BeginPan(10, 10);
  // In edit mode this drag would pan by (20, 30).
  f.engine.OnMouseMove(30, 40);
  EXPECT_EQ(f.engine.GetPanX(), 0);
  // With the runtime flag it zooms and pans as in the editor.
  f.engine.SetRuntimePanWheel(true);
  f.engine.OnMouseWheel(120, 50, 50);
  EXPECT_FLOAT_EQ(f.engine.GetZoomX(), 1.1f);
  // The new delta replaces the -240 stored before; the two are not summed.
  EXPECT_EQ(project.GetMouseWheelDelta(), 120);
}

TEST(Direct2DHandlerViewTest, MiddleButtonDragPansByViewPixels) {
  qm::test::RenderTestPage f;
  // A zoom other than 1 shows that the drag is neither multiplied nor divided by it.
  ASSERT_TRUE(f.engine.SetZoomScale(3));
  f.engine.BeginPan(10, 10);
  f.engine.OnMouseMove(30, 5);
  f.engine.OnMouseMove(35, 15);
  // x goes 10, 30, 35 and y goes 10, 5, 15, so the pan is the whole way from the press: (25, 5).
  EXPECT_EQ(f.engine.GetPanX(), 25);
  EXPECT_EQ(f.engine.GetPanY(), 5);
  f.engine.EndPan();
  f.engine.OnMouseMove(80, 80);
  EXPECT_EQ(f.engine.GetPanX(), 25);
}

TEST(Direct2DHandlerViewTest, PointerPositionsMapIntoPageAndObjectSpace) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *group = f.Add(nullptr, DEF_NODE_G, {{u"translate-x", u"4"}});
  ASSERT_TRUE(f.engine.SetZoomScale(2));
  // The group's render object is looked up below, and render objects come into being with a frame.
  f.Render();
  const gfx::Point2F page = f.engine.ViewToPage({10, 6});
  EXPECT_EQ(page.x, 5);
  EXPECT_EQ(page.y, 3);
  CQmrObject *object = f.Object(group);
  const gfx::Point2F local = f.engine.ViewToLocal({10, 6}, *object);
  // Page point (5, 3) less the group's translation of 4 in x gives (1, 3).
  EXPECT_EQ(local.x, 1);
  EXPECT_EQ(local.y, 3);
  // A singular transform maps every point to the origin.
  object->renderTransform = {0, 0, 0, 0, 5, 5};
  const gfx::Point2F singular = f.engine.ViewToLocal({10, 6}, *object);
  EXPECT_EQ(singular.x, 0);
  EXPECT_EQ(singular.y, 0);
}

TEST(Direct2DHandlerViewTest, ZoomOfZeroNegativeOrNotFiniteIsRefusedAndReported) {
  qm::test::RenderTestPage f;
  CQMRProject project;
  f.engine.SetProject(&project);
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_FALSE(f.engine.SetZoomScale(bad));
    EXPECT_EQ(f.engine.GetZoomX(), 1);
  }
  // Each refusal adds its own report, four for the four values.
  EXPECT_EQ(project.GetReports().size(), 4u);
  // The wheel still works from the kept zoom.
  f.engine.OnMouseWheel(120, 0, 0);
  EXPECT_FLOAT_EQ(f.engine.GetZoomX(), 1.1f);
}

} // namespace

TEST(Direct2DHandlerViewTest, AFrameHandsOverThePageAndTargetSizesWithTheZoomAndPan) {
  qm::test::RenderTestPage f(300, 150);
  ASSERT_TRUE(f.engine.SetZoomScale(2));
  f.engine.SetPan(-40, -10);
  f.Render();
  const ViewExtent extent = f.engine.GetViewExtent();
  EXPECT_EQ(extent.zoomX, 2);
  EXPECT_EQ(extent.zoomY, 2);
  EXPECT_EQ(extent.panX, -40);
  EXPECT_EQ(extent.panY, -10);
  EXPECT_EQ(extent.pageWidth, 300);
  EXPECT_EQ(extent.pageHeight, 150);
  EXPECT_EQ(extent.targetWidth, 300);
  EXPECT_EQ(extent.targetHeight, 150);
  // A scroll pans one axis to the position and keeps the other.
  f.engine.ScrollTo(true, 120);
  // The pan is the negated scroll position, and the extent shows it without another frame.
  EXPECT_EQ(f.engine.GetViewExtent().panX, -120);
  EXPECT_EQ(f.engine.GetViewExtent().panY, -10);
  f.engine.ScrollTo(false, 75);
  EXPECT_EQ(f.engine.GetViewExtent().panX, -120);
  EXPECT_EQ(f.engine.GetViewExtent().panY, -75);
  f.engine.ScrollTo(false, std::numeric_limits<float>::quiet_NaN());
  // A position that is not a number leaves the pan as it was.
  EXPECT_EQ(f.engine.GetPanY(), -75);
}

// The thread that drives the engine pans while another reads the handed-over extent: every
// read sees one pan whole, never the x of one and the y of another.
TEST(Direct2DHandlerViewTest, AnotherThreadReadsOnePanWhole) {
  qm::test::RenderTestPage f;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 1; i <= 20000; ++i) {
      // Each pan keeps y at -2 times x, as does the initial (0, 0), so an extent such as (5, -8)
      // can only mix two pans. These whole numbers are exact in float.
      f.engine.SetPan(float(i), float(-2 * i));
      if (i % 1000 == 0)
        f.engine.Render();
    }
    done.store(true);
  });
  int torn = 0;
  while (!done.load()) {
    const ViewExtent extent = f.engine.GetViewExtent();
    // Adds one for each extent that breaks the ratio.
    torn += extent.panY != -2 * extent.panX;
  }
  worker.join();
  EXPECT_EQ(torn, 0);
  // The join comes first, so the last pan, with i at 20000, is certain to be in place.
  EXPECT_EQ(f.engine.GetViewExtent().panX, 20000);
}
