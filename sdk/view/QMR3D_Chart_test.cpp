/*
 * Checks how colour texts become colour lists, and compares rendered terrain, contour and scatter
 * pages with stored images. The fixture loads a page, hands it to a renderer and copies the front
 * buffer after a frame; the tests overwrite values or attributes on the loaded nodes in between.
 * Load must come before Draw, since it gives the renderer its page.
 */
#include "sdk/view/QMR3D_Chart.h"
#include "tests/support/TreePaths.h"

#include "platform/gfx/FrontBuffer.h"
#include "sdk/project/QMRProject.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/view/QMR3D_Contour.h"
#include "sdk/view/QMR3D_ScatterChart.h"
#include "sdk/view/QMR3D_Terrain.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_Contour.h"
#include "sdk/x3d/X3D_Terrain.h"
#include "tests/support/X3DPageTestSupport.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr int kSize = 256;

using qm::test::Frame;
using qm::test::Rgba;

TEST(ChartColors, ScatterEntriesKeepTheirAlphaGridChartEntriesDropIt) {
  // Four pieces, of which the blank one is skipped, leave three entries. The alpha 0.5 becomes
  // 127, since 127.5 is cut and not rounded.
  const CString text = u"rgba(10,20,30,0.5); #ffffff ;; rgb(1)";
  CQMR3D_ScatterChart scatter;
  scatter.UpdateColorList(text);
  EXPECT_EQ(scatter.GetColorList(), (std::vector<CQMR3D_Chart::Color>{
                                        {10, 20, 30, 127}, {255, 255, 255, 255}, {1, 1, 1, 255}}))
      << "an unreadable colour keeps the entry's first bytes";
  CQMR3D_Terrain terrain;
  terrain.UpdateColorList(text);
  EXPECT_EQ(terrain.GetColorList(), (std::vector<CQMR3D_Chart::Color>{
                                        {10, 20, 30, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}));
}

// Frames of the chart fixture pages drawn by a renderer of 256 x 256 at a nearer eye, outside
// edit mode (no editing grid).
class ChartFrames : public X3DPageTest {
protected:
  ChartFrames() {
    renderer.SetFrontBuffer(frontBuffer);
    renderer.Resize(kSize, kSize);
    renderer.SetEditMode(false);
    COpenGLHandler::Camera camera;
    camera.eye[2] = -520;
    camera.rotation[0] = -60;
    camera.rotation[2] = -25;
    renderer.SetCamera(camera);
  }
  // Runs before the members are destroyed, so the chart has let go of the project by then.
  ~ChartFrames() override { chart.SetProjectClass(nullptr); }

  CX3DNodeBase *Load(const std::string &name) {
    chart.SetProjectClass(&project);
    EXPECT_TRUE(chart.LoadX3dFile(qm::FromUtf8(kFolder + name), ProjectFileKind::Picture));
    renderer.SetX3DHandler(&chart);
    // The shape is looked up by the file name up to its first dot, "terrain" for terrain.x3d, so a
    // fixture page must name its shape after its file. The chart node itself is the shape's tail
    // child; null when the name is not found.
    CX3DNodeBase *shape = chart.GetObjectFromMapList(qm::FromUtf8(name.substr(0, name.find('.'))));
    return shape != nullptr ? chart.GetChildTailNode(shape) : nullptr;
  }
  // The second frame: the first meets the page's Background.
  Frame Draw() {
    renderer.DrawFrame();
    EXPECT_TRUE(renderer.DrawFrame());
    Frame frame;
    frontBuffer->Copy(frame.pixels, frame.size, frame.stride);
    return frame;
  }
  static void ExpectGolden(const Frame &frame, const std::string &name) {
    const qm::test::GoldenComparison golden = qm::test::CompareWithGolden(frame, kFolder + name, 4);
    EXPECT_TRUE(golden.Matches()) << name << ": " << golden.offPixels << " of " << golden.pixels;
  }

  static inline const std::string kFolder = std::string(QM_FIXTURES_DIR) + "/x3d/render/";
  CX3DHandler chart;
  std::shared_ptr<qm::gfx::FrontBuffer> frontBuffer = std::make_shared<qm::gfx::FrontBuffer>();
  // Declared last and so destroyed first, while the page and the front buffer it was given still
  // exist.
  COpenGLHandler renderer{nullptr, &project};
};

TEST_F(ChartFrames, EachTerrainAndElevationTypeMatchesItsGolden) {
  auto *terrain = X3DNodeCast<CX3D_Terrain>(Load("terrain.x3d"));
  ASSERT_NE(terrain, nullptr);
  // A ridge along x over a slope along y, from below the range to above it.
  double *values = terrain->GetDatas();
  ASSERT_NE(values, nullptr);
  // Five by four values, the second index running fastest. They span about -12 at i = 4, j = 0 to
  // about 120 at i = 2, j = 3.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j)
      values[i * 4 + j] = -10 + 30 * j + 40 * std::sin(double(i) * 0.8);
  // The sky (0.2, 0.2, 0.3), each channel rounded to the nearest byte.
  const Rgba sky{51, 51, 77, 255};
  // The twelve frames share one node and one renderer, so a drawing object that kept the type of
  // an earlier frame would fail here.
  for (const char *type : {"contour", "bar", "contour bar", "point"})
    for (const char *elevation : {"color+height", "color", "height"}) {
      SCOPED_TRACE(std::string(type) + " " + elevation);
      terrain->SetAttribute(u"terrainType", qm::FromUtf8(type));
      terrain->SetAttribute(u"elevationType", qm::FromUtf8(elevation));
      const Frame frame = Draw();
      EXPECT_EQ(frame.At(2, 2), sky);
      std::string name = std::string("terrain_") + type + "_" + elevation + ".png";
      // "contour bar" with "color+height" becomes terrain_contour_bar_color_height.png.
      for (char &c : name)
        if (c == ' ' || c == '+')
          c = '_';
      ExpectGolden(frame, name);
    }
}

TEST_F(ChartFrames, AContourWithAHiddenPointMatchesItsGolden) {
  auto *contour = X3DNodeCast<CX3D_Contour>(Load("contour.x3d"));
  ASSERT_NE(contour, nullptr);
  ASSERT_NE(contour->Get_HideIndices(), nullptr);
  // Point (2,2,2) of the 4 x 4 x 4 grid has index 42.
  EXPECT_TRUE(contour->Get_HideIndices()[(2 * 4 + 2) * 4 + 2]) << "the page hides (2,2,2)";
  double *values = contour->GetDatas();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k)
        values[(i * 4 + j) * 4 + k] = 11.0 * (i + j + k);
  // The values run from 0 at the first corner to 99 at the opposite one, equal along each diagonal
  // layer.
  ExpectGolden(Draw(), "contour.png");
  CQMR3D_Base *object = renderer.FindRenderObject(contour);
  ASSERT_NE(dynamic_cast<CQMR3D_Contour *>(object), nullptr);
  // The pick name found at the centre pixel must lead back to the same object the node lookup
  // gave.
  EXPECT_EQ(renderer.FindRenderObjectByPickName(renderer.PickObject(kSize / 2, kSize / 2)), object)
      << "the cube under the centre is picked";
}

TEST_F(ChartFrames, AScatterChartOfEverySymbolTypeAndFormatMatchesItsGolden) {
  CX3DNodeBase *scatter = Load("scatter.x3d");
  ASSERT_NE(scatter, nullptr);
  ExpectGolden(Draw(), "scatter.png");
  EXPECT_NE(dynamic_cast<CQMR3D_ScatterChart *>(renderer.FindRenderObject(scatter)), nullptr);
  EXPECT_EQ(renderer.GetRenderObjectCount(), 1u) << "its series get no drawing object";
}

} // namespace
