/*
 * Draws contours into GL feedback and compares the recorded triangles, lines and labels, and the
 * kept face list, with counts worked out by hand. Contour builds a cube-shaped grid with its frame
 * and labels switched off, so that just the cell faces are recorded; tests switch parts on again
 * where they need them. Hide marks a point on the node, which reaches the list only with the next
 * Draw or SetDrawDataList.
 */
#include "sdk/view/QMR3D_Contour.h"

#include "platform/gl/OffscreenSurface.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_Contour.h"
#include "tests/support/X3DPageTestSupport.h"
#include "tests/tools/GLFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qm::test::CaptureFeedback;
using qm::test::Feedback;

// Over 0 to 100 the two colours have the bounds 0 and 50, so 0 is blue while anything above 0 is
// already red.
constexpr const char16_t *kTwoColors = u"rgb(0,0,255);rgb(255,0,0)";

class ContourDrawing : public X3DPageTest {
protected:
  void SetUp() override {
    // Comes before the label lists and any drawing, since GL calls need a current context.
    surface = qm::gl::OffscreenSurface::Create(qm::test::kFeedbackSize, qm::test::kFeedbackSize);
    ASSERT_NE(surface, nullptr);
    qm::test::MakeLabelProbeLists();
  }
  // A solid n x n x n contour of 100 x 100, height 100 over 0..100, every value 0, no frame.
  CQMR3D_Contour *Contour(int n) {
    CX3DNodeBase *node =
        page.Create_Contour3D(nullptr, u"", 100, 100, float(n), float(n), float(n));
    // Kept in the fixture, so Hide and the tests' own changes act on the contour made last.
    contour = X3DNodeAs<CX3D_Contour>(node);
    contour->SetAttribute(u"height", u"100");
    contour->SetAttribute(u"colorElevation", kTwoColors);
    contour->SetAttribute(u"solid", u"true");
    for (const char16_t *flag :
         {u"outline_visible", u"grid_visible", u"xyaxis_visible", u"zaxis_visible"})
      contour->SetAttribute(flag, u"hidden");
    std::fill(contour->GetDatas(), contour->GetDatas() + contour->GetDataCount(), 0.0);
    return dynamic_cast<CQMR3D_Contour *>(renderer.CreateRenderObject(node));
  }
  void Hide(int i, int j, int k) {
    // One count serves for two axes because Contour gives all three the same number of points.
    const int n = int(contour->Get_subdivision()[1]);
    contour->Get_HideIndices()[(i * n + j) * n + k] = true;
  }
  // The faces flagged over the whole list.
  static int Faces(const CQMR3D_Contour &chart) {
    int faces = 0;
    for (const CQMR3D_Contour::DrawData &entry : chart.GetDrawDataList())
      faces += std::count(entry.faces.begin(), entry.faces.end(), 1);
    return faces;
  }
  // Null when the cell is not listed, either hidden or without an outer face. The pointer holds
  // until the list is next rebuilt.
  static const CQMR3D_Contour::DrawData *Entry(const CQMR3D_Contour &chart, int index) {
    for (const CQMR3D_Contour::DrawData &entry : chart.GetDrawDataList())
      if (entry.index == index)
        return &entry;
    return nullptr;
  }

  // Declared first and so destroyed last, after the page and the renderer that draw on it.
  std::unique_ptr<qm::gl::OffscreenSurface> surface;
  X3DTestPage page{&project};
  COpenGLHandler renderer{nullptr, nullptr};
  CX3D_Contour *contour = nullptr;
};

TEST_F(ContourDrawing, TheOuterFacesOfTheVisibleCellsAreListedAndDrawn) {
  struct Case {
    int n;
    std::vector<std::array<int, 3>> hidden;
    std::size_t cells;
    int faces;
  };
  // With n points per axis there are (n - 1)^3 cells and 6 * (n - 1)^2 border faces: 8 and 24 for
  // n = 3, 27 and 54 for n = 4. In the third case the list stays at 26 because the centre cell
  // enters it as the hidden one leaves, and the faces are 54 - 1 + 5 = 58.
  const Case cases[] = {
      {3, {}, 8, 24},           // every cell on the border: a closed cube
      {4, {}, 26, 54},          // the centre cell has no outer face
      {4, {{2, 1, 1}}, 26, 58}, // one face goes with the cell, five of its neighbours show
      {4, {{0, 0, 0}}, 25, 54}, // a corner cell: three faces go, three show
      {4, {{3, 3, 3}}, 26, 54}, // a point that is no cell's first corner hides nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.n * 1000 + int(c.hidden.size()));
    CQMR3D_Contour *chart = Contour(c.n);
    for (const auto &[i, j, k] : c.hidden)
      Hide(i, j, k);
    const Feedback drawn = CaptureFeedback([chart] { chart->Draw(); });
    EXPECT_EQ(chart->GetDrawDataList().size(), c.cells);
    EXPECT_EQ(Faces(*chart), c.faces);
    // Feedback reports each quad as two triangles.
    EXPECT_EQ(drawn.triangles.size(), std::size_t(2 * c.faces));
    EXPECT_NEAR(drawn.Low(0), 0, 0.01);
    EXPECT_NEAR(drawn.High(2), 100, 0.01);
  }
}

TEST_F(ContourDrawing, HidingAPointFlagsTheFaceItsNeighbourTurnsToIt) {
  CQMR3D_Contour *chart = Contour(4);
  Hide(2, 1, 1);
  // Called directly, as the list depends on the node alone and needs no drawing.
  chart->SetDrawDataList();
  EXPECT_EQ(Entry(*chart, (2 * 4 + 1) * 4 + 1), nullptr) << "cell (2,1,1) is not visible";
  const CQMR3D_Contour::DrawData *centre = Entry(*chart, (1 * 4 + 1) * 4 + 1);
  ASSERT_NE(centre, nullptr);
  // The centre cell (1,1,1), index 21, is enclosed until its +x neighbour is hidden; then only
  // that face is flagged.
  EXPECT_EQ(centre->faces, (std::array<std::uint8_t, 6>{0, 1, 0, 0, 0, 0}));
  const CQMR3D_Contour::DrawData *below = Entry(*chart, (2 * 4 + 1) * 4 + 0);
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->faces, (std::array<std::uint8_t, 6>{0, 1, 0, 0, 1, 1}))
      << "cell (2,1,0) keeps its +x and -z border faces and shows +z";
}

TEST_F(ContourDrawing, NewValuesRecolourWithoutRebuildingWhileHidingRebuilds) {
  CQMR3D_Contour *chart = Contour(3);
  Feedback drawn = CaptureFeedback([chart] { chart->Draw(); });
  EXPECT_EQ(chart->GetDrawDataBuilds(), 1);
  ASSERT_FALSE(drawn.triangles.empty());
  EXPECT_NEAR(drawn.triangles[0][0].b, 1, 0.01) << "0 of 0..100 takes the first colour";

  // 90 lies above both bounds, 0 and 50, so the search falls through to the last colour. The
  // hidden flags are untouched, so the build count must stay at 1.
  std::fill(contour->GetDatas(), contour->GetDatas() + contour->GetDataCount(), 90.0);
  drawn = CaptureFeedback([chart] { chart->Draw(); });
  EXPECT_EQ(chart->GetDrawDataBuilds(), 1);
  EXPECT_NEAR(drawn.triangles[0][0].r, 1, 0.01) << "90 takes the second";

  Hide(0, 0, 0);
  drawn = CaptureFeedback([chart] { chart->Draw(); });
  EXPECT_EQ(chart->GetDrawDataBuilds(), 2);
  // Hiding the corner cell removes its three border faces and uncovers one on each of three
  // neighbours, so 24 faces remain and only the build count shows the change.
  EXPECT_EQ(drawn.triangles.size(), std::size_t(2 * (24 - 3 + 3)));
  // A further frame with the same flags must reuse the list.
  CaptureFeedback([chart] { chart->Draw(); });
  EXPECT_EQ(chart->GetDrawDataBuilds(), 2);
}

TEST_F(ContourDrawing, EachCornerTakesTheColourOfItsOwnValue) {
  CQMR3D_Contour *chart = Contour(3);
  // Values above 50 on the top layer only.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      contour->GetDatas()[(i * 3 + j) * 3 + 2] = 80;
  const Feedback drawn = CaptureFeedback([chart] { chart->Draw(); });
  // Guards against a pass with no triangles, where the loop would check nothing. Side faces that
  // reach the top have red and blue corners, so a single colour per face would fail.
  int checked = 0;
  for (const auto &triangle : drawn.triangles)
    for (const qm::test::FeedbackVertex &v : triangle) {
      const bool top = v.z > 99;
      EXPECT_NEAR(v.r, top ? 1 : 0, 0.01) << v.z;
      EXPECT_NEAR(v.b, top ? 0 : 1, 0.01) << v.z;
      ++checked;
    }
  EXPECT_GT(checked, 0);
}

TEST_F(ContourDrawing, WithoutValuesOrWithAFlatGridNothingIsDrawnNotEvenTheFrame) {
  CQMR3D_Contour *chart = Contour(3);
  contour->SetAttribute(u"outline_visible", u"visible");
  contour->SetAttribute(u"zaxis_visible", u"visible");
  // Shows that frame lines are drawn while the grid is valid, so their absence below comes from
  // the changed grid. One point along z leaves no cells.
  EXPECT_FALSE(CaptureFeedback([chart] { chart->Draw(); }).lines.empty());
  contour->Set_subdivision(3, 3, 1);
  Feedback drawn = CaptureFeedback([chart] { chart->Draw(); });
  EXPECT_TRUE(drawn.triangles.empty() && drawn.lines.empty() && drawn.labels.empty());
  contour->RemoveDataPointer();
  drawn = CaptureFeedback([chart] { chart->Draw(); });
  EXPECT_TRUE(drawn.triangles.empty() && drawn.lines.empty() && drawn.labels.empty());
}

TEST_F(ContourDrawing, HeightAndGridLabelsStandAtTheBoxCornersAndGridLines) {
  CQMR3D_Contour *chart = Contour(3);
  contour->SetAttribute(u"zaxis_visible", u"visible");
  contour->SetAttribute(u"xyaxis_visible", u"visible");
  contour->SetAttribute(u"minElevation", u"-50");
  const Feedback drawn = CaptureFeedback([chart] { chart->Draw(); });
  // Six heights at four corners, then three point labels along x and three along y: 30 in all.
  EXPECT_EQ(drawn.labels.size(), 6u * 4 + 3 + 3);
  // Levels from -50 to 100 in fifths of the height 100.
  EXPECT_TRUE(drawn.HasLabel("-50.00", -5, -5, 0));
  // n = 3 of 5: -50 + 3 * 150 / 5 = 40 at height 60, and 105 is the size 100 plus the margin of 5.
  EXPECT_TRUE(drawn.HasLabel("40.00", 105, -5, 60));
  EXPECT_TRUE(drawn.HasLabel("100.00", 105, 105, 100));
  EXPECT_TRUE(drawn.HasLabel("100.00", -5, 105, 100));
  // Point 2 stands at 2 * 50 = 100, as three points span the size of 100.
  EXPECT_TRUE(drawn.HasLabel("(2,0)", 100, -8, 0));
  EXPECT_TRUE(drawn.HasLabel("(0,1)", -8, 50, 0));
}

} // namespace
