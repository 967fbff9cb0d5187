/*
 * Renders small pages and checks the result from outside: the pixels of the frame, the render
 * objects made for the nodes, and what reaches the project or the user. A test usually loads a
 * page from text, hands it over with SetSvgHandler and calls Render, because the target and the
 * render objects are made by the first frame with a page. Render answers 0 for a drawn frame and 1
 * when there is no page. Reports are read from a project attached before the calls that cause
 * them.
 */
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/Ui.h"
#include "platform/gfx/Counters.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

namespace {

using qm::test::AddNode;
using qm::test::Rgba;

// The desk colour, seen wherever the page does not cover the target.
constexpr Rgba kBackground{64, 64, 64, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Wraps the body in a whole document. The default 60 by 40 page is smaller than the 80 by 60
// engines below, so desk shows to its right and beneath it.
std::string Page(const std::string &body, const std::string &size = "width=\"60\" height=\"40\"") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg " + size + ">" + body + "</svg>\n";
}

TEST(Direct2DHandlerTest, WithoutAPageAFrameAnswersOneAndMakesNoTarget) {
  CDirect2DHandler engine(80, 60);
  const gfx::CreationCounts start = gfx::GetCreationCounts();
  EXPECT_EQ(engine.Render(), 1);
  // The counts are running totals, so only the difference over the call tells what this frame
  // made.
  const gfx::CreationCounts made = gfx::GetCreationCounts() - start;
  for (std::uint64_t count : made.counts)
    EXPECT_EQ(count, 0u);
  EXPECT_EQ(engine.GetRenderTarget(), nullptr);
  EXPECT_EQ(engine.GetRenderObjectCount(), 0u);
}

TEST(Direct2DHandlerTest, NullPageWarnsOncePerCallAndDrawsNothing) {
  CQMRProject project;
  CDirect2DHandler engine(80, 60);
  engine.SetProject(&project);
  engine.SetSvgHandler(nullptr);
  engine.SetSvgHandler(nullptr);
  const auto reports = project.GetReports();
  // The same warning is reported again for the second call, not merged with the first.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message.View(), u"warning : Svg Handler is NULL Pointer.");
  EXPECT_EQ(engine.Render(), 1);
}

TEST(Direct2DHandlerTest, FrameClearsGreyAndFillsThePageWhite) {
  CSvgHandler page;
  ASSERT_TRUE(qm::test::LoadPageText(page, Page("")));
  CDirect2DHandler engine(80, 60);
  engine.SetSvgHandler(&page);
  // Neither of Render's answers, so a result that was not written would show.
  int result = -1;
  const qm::test::Frame frame = qm::test::RenderFrame(engine, &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(frame.size.width, 80u);
  EXPECT_EQ(frame.At(5, 5), kWhite);
  // The last pixel of the page, which covers x 0 to 59 and y 0 to 39.
  EXPECT_EQ(frame.At(59, 39), kWhite);
  EXPECT_EQ(frame.At(61, 5), kBackground);
  EXPECT_EQ(frame.At(5, 41), kBackground);
}

TEST(Direct2DHandlerTest, ZoomAndPanMoveThePage) {
  CSvgHandler page;
  ASSERT_TRUE(qm::test::LoadPageText(page, Page("")));
  CDirect2DHandler engine(200, 100);
  engine.SetSvgHandler(&page);
  ASSERT_TRUE(engine.SetZoomScale(2));
  engine.SetPan(10, 0);
  const qm::test::Frame frame = qm::test::RenderFrame(engine);
  // At zoom 2 and pan 10 the page spans x from 10 to 10 + 60 * 2 = 130 and y from 0 to 80; the
  // samples stand one pixel to either side of the x edges.
  EXPECT_EQ(frame.At(9, 5), kBackground);
  EXPECT_EQ(frame.At(11, 5), kWhite);
  EXPECT_EQ(frame.At(129, 79), kWhite);
  EXPECT_EQ(frame.At(131, 5), kBackground);
}

TEST(Direct2DHandlerTest, RenderObjectsAreMadeOncePerDrawableNodeAndDefsAreSkipped) {
  CSvgHandler page;
  ASSERT_TRUE(qm::test::LoadPageText(page, Page("")));
  CSvgNodeBase *defs = AddNode(page, nullptr, DEF_NODE_DEFS);
  CSvgNodeBase *hiddenGroup = AddNode(page, defs, DEF_NODE_G);
  CSvgNodeBase *group = AddNode(page, nullptr, DEF_NODE_G);
  CSvgNodeBase *inner = AddNode(page, group, DEF_NODE_G);
  // A clipPath that is not the first child is walked like any node.
  CSvgNodeBase *laterClip = AddNode(page, group, DEF_NODE_CLIPPATH);
  CSvgNodeBase *clipped = AddNode(page, laterClip, DEF_NODE_G);
  CDirect2DHandler engine(80, 60);
  engine.SetSvgHandler(&page);
  ASSERT_EQ(engine.Render(), 0);
  EXPECT_EQ(engine.FindRenderObject(hiddenGroup), nullptr);
  ASSERT_NE(engine.FindRenderObject(group), nullptr);
  CQmrObject *innerObject = engine.FindRenderObject(inner);
  ASSERT_NE(innerObject, nullptr);
  // The inner group's parent stands directly under the root, so it is both the top node and the
  // container.
  EXPECT_EQ(innerObject->topNode, group);
  EXPECT_EQ(innerObject->containerNode, group);
  EXPECT_NE(engine.FindRenderObject(clipped), nullptr);
  // The three are group, inner and clipped. The defs, the group inside it and the clipPath itself
  // have none.
  EXPECT_EQ(engine.GetRenderObjectCount(), 3u);
  ASSERT_EQ(engine.Render(), 0);
  // A later frame reuses the object, so the pointer stays good from frame to frame.
  EXPECT_EQ(engine.FindRenderObject(inner), innerObject);
  // Setting a page drops the render objects, even when it is the same page; innerObject must not
  // be used after this.
  engine.SetSvgHandler(&page);
  EXPECT_EQ(engine.GetRenderObjectCount(), 0u);
}

TEST(Direct2DHandlerTest, LookupOfANodeKindWithoutRenderObjectsShowsTheMessage) {
  qm::ScriptedAnswerer answers;
  CSvgHandler page;
  ASSERT_TRUE(qm::test::LoadPageText(page, Page("")));
  CSvgNodeBase *defs = AddNode(page, nullptr, DEF_NODE_DEFS);
  CDirect2DHandler engine(80, 60);
  engine.SetSvgHandler(&page);
  // A null node is answered quietly; the message is for a real node of a kind that has no render
  // object.
  EXPECT_EQ(engine.GetRenderObj(nullptr), nullptr);
  EXPECT_TRUE(answers.Messages().empty());
  EXPECT_EQ(engine.GetRenderObj(defs), nullptr);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text.View(), u"잘못된 GetRenderObj 함수 호출 입니다.");
}

} // namespace

namespace {

int g_toolHeard = 0;

TEST(Direct2DHandlerTest, ResetToolClearsTheProjectsToolAndTellsTheHost) {
  CQMRProject project;
  project.SetSelectTool(7, u"rect", u"shapes/rect.svg");
  // With 100 added, the reset tool -1 is heard as 99, which differs from the initial 0 and from
  // the 107 of tool 7.
  project.SetCallBackSelectToolBar([](int tool, CQMRProject *) { g_toolHeard = tool + 100; });
  CDirect2DHandler engine(10, 10);
  engine.SetProject(&project);
  EXPECT_EQ(engine.GetSelectToolItem().View(), u"rect");
  EXPECT_EQ(engine.GetSelectToolSource().View(), u"shapes/rect.svg");
  engine.ResetTool();
  EXPECT_EQ(project.GetSelectTool(), -1);
  EXPECT_EQ(g_toolHeard, 99);
}

TEST(Direct2DHandlerTest, ResizeThatTheTargetRefusesIsReportedAndKeepsTheSize) {
  CQMRProject project;
  CSvgHandler page;
  ASSERT_TRUE(qm::test::LoadPageText(page, Page("")));
  CDirect2DHandler engine(80, 60);
  engine.SetProject(&project);
  engine.SetSvgHandler(&page);
  // The frame makes the target, so that the resize has one to refuse it.
  ASSERT_EQ(engine.Render(), 0);
  engine.Resize(40000, 60);
  const auto reports = project.GetReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message.View(), u"error : 40000 60 resize error");
  // The refused size is not taken over: the target keeps the width it was made with.
  EXPECT_EQ(engine.GetRenderTarget()->GetPixelSize().width, 80u);
}

} // namespace
