// The engine's fixture page: every arrow head, dash text and cap, the fills, the images, a clip
// path of two circles, rotated and scaled groups, position-scaled instances, a glue line and
// a dashed page border, checked at probed pixels and against a golden image.
#include "sdk/render2d/Direct2DHandler.h"
#include "tests/support/TreePaths.h"

#include "platform/String.h"
#include "sdk/project/QMRProject.h"
#include "sdk/render2d/QmrLine.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/tools/RenderTestPage.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qm::test::Rgba;

const std::string kFixtures = QM_FIXTURES_DIR + "/render/";

struct EnginePage {
  CQMRProject project;
  CSvgHandler page;
  CDirect2DHandler engine{480, 360};

  EnginePage() {
    project.SetProjectPath(qm::FromUtf8(QM_FIXTURES_DIR));
    page.SetProjectClass(&project);
    EXPECT_TRUE(qm::test::LoadPageFile(page, kFixtures + "engine.svg"));
    engine.SetProject(&project);
    qm::test::CompleteEngineFixturePage(page);
    engine.SetSvgHandler(&page);
  }
  ~EnginePage() { page.SetProjectClass(nullptr); }
};

TEST(Direct2DHandlerPageTest, FixturePageAtProbedPixels) {
  EnginePage f;
  int result = -1;
  qm::test::RenderFrame(f.engine, &result);
  const qm::test::Frame frame = qm::test::RenderFrame(f.engine, &result);
  ASSERT_EQ(result, 0);
  const Rgba page{250, 250, 250, 255};
  const Rgba red{200, 0, 0, 255};
  // The page fill and its navy dashed border (width 4 on the edge: 2 pixels inside).
  EXPECT_EQ(frame.At(470, 100), page);
  int border = 0;
  for (int x = 0; x < 480; ++x)
    border += frame.At(x, 1) == Rgba{0, 0, 128, 255};
  EXPECT_GT(border, 250); // dashes 8 on, 4 off in stroke widths: two thirds of the edge
  EXPECT_LT(border, 400);
  // Arrow heads: filled types 1, 3 and 4 at their tips, the line arrow open, circles filled.
  EXPECT_EQ(frame.At(17, 18), red); // arrow, large1: 9 long, filled
  EXPECT_EQ(frame.At(17, 50), red); // diamond
  EXPECT_EQ(frame.At(14, 82), red); // circle head centred on the end point
  EXPECT_NE(frame.At(20, 36), red); // line arrow: no fill between the wings
  // Dashes at width 2: "" and ",," solid, "4,2" with gaps.
  EXPECT_EQ(frame.At(32, 108), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(frame.At(182, 108), (Rgba{0, 0, 0, 255}));
  int gaps = 0;
  for (int x = 314; x < 350; ++x)
    gaps += frame.At(x, 108) == page;
  EXPECT_GT(gaps, 4);
  // A square cap reaches one pixel past the end at x 100, a flat one stops at x 150.
  EXPECT_EQ(frame.At(100, 108), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(frame.At(150, 108), page);
  // Fills: solid, a pattern tile, the linear gradient's two ends, the radial centre.
  EXPECT_EQ(frame.At(26, 145), (Rgba{0, 128, 255, 255}));
  // Yellow at x 352 to red at x 392: green falls by 255 / 40 a pixel.
  EXPECT_TRUE(qm::test::Near(frame.At(355, 145), Rgba{255, 233, 0, 255}, 3)) << frame.At(355, 145);
  EXPECT_TRUE(qm::test::Near(frame.At(389, 145), Rgba{255, 16, 0, 255}, 3)) << frame.At(389, 145);
  EXPECT_TRUE(qm::test::Near(frame.At(430, 145), Rgba{255, 255, 255, 255}, 12))
      << frame.At(430, 145);
  // Images: PNG halves, JPEG green, the natural-size copy 40 x 20, the missing placeholder.
  EXPECT_EQ(frame.At(20, 185), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(frame.At(60, 185), (Rgba{0, 0, 255, 255}));
  EXPECT_TRUE(qm::test::Near(frame.At(110, 185), Rgba{0, 160, 0, 255}, 3));
  EXPECT_TRUE(qm::test::Near(frame.At(185, 185), Rgba{0, 160, 0, 255}, 3));
  EXPECT_EQ(frame.At(195, 185), page);
  const Rgba hidden = frame.At(215, 180);
  EXPECT_EQ(hidden.r, hidden.g);
  EXPECT_NE(hidden, page);
  // Clip path of two circles: inside one of them the image shows, outside both the page.
  EXPECT_EQ(frame.At(320, 230), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(frame.At(372, 230), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(frame.At(302, 210), page);
  EXPECT_EQ(frame.At(346, 209), page);
  // A group turned by 30 degrees and one scaled (2, 0.5) about the circle's centre.
  EXPECT_EQ(frame.At(60 + 20, 260 + 11), (Rgba{255, 0, 255, 255}));
  EXPECT_EQ(frame.At(60 + 20, 260 - 11), page);
  EXPECT_EQ(frame.At(150 + 22, 260), (Rgba{0, 160, 160, 255}));
  EXPECT_EQ(frame.At(150, 260 + 8), page);
  // Position-scaled instances: centre and radii double in x about the instance origin, so the
  // circle spans 224 to 256; the mirrored one is flipped about the centre of its parts, its
  // bar on the left.
  EXPECT_EQ(frame.At(225, 310), (Rgba{255, 128, 0, 255}));
  EXPECT_EQ(frame.At(222, 310), page);
  EXPECT_EQ(frame.At(260, 310), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(frame.At(380 + 5, 310), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(frame.At(380 + 45, 310), (Rgba{255, 128, 0, 255}));
  // The mirrored instance is glued to the other: a dotted brown line joins their centres.
  int glue = 0;
  for (int x = 270; x < 370; ++x) {
    const Rgba c = frame.At(x, 310);
    glue += c != page && c.r > c.g && c.g > c.b;
  }
  EXPECT_GT(glue, 30);
}

TEST(Direct2DHandlerPageTest, FixturePageMatchesItsGolden) {
  EnginePage f;
  qm::test::RenderFrame(f.engine);
  const qm::test::Frame frame = qm::test::RenderFrame(f.engine);
  const qm::test::GoldenComparison c = qm::test::CompareWithGolden(frame, kFixtures + "engine.png");
  EXPECT_TRUE(c.readable);
  EXPECT_TRUE(c.Matches()) << c.offPixels << " of " << c.pixels << " pixels off";
}

} // namespace
