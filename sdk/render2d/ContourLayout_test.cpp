#include "sdk/render2d/ContourLayout.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using qm::gfx::ColorF;
using qm::gfx::GradientMeshPatch;
using qm::gfx::Point2F;

// Red carries the value: 0 to 255 over the elevations 0 to 255.
class ContourLayoutTest : public ::testing::Test {
protected:
  ContourLayoutTest() { map.Build(u"rgb_elevation(0:255,0,0)"); }

  // Grid values v(i, j) = 10 i + j + 1, stored at i * ny + j.
  static std::vector<double> Grid(int nx, int ny) {
    std::vector<double> values;
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        values.push_back(10.0 * i + j + 1);
    return values;
  }

  static void ExpectRed(const ColorF &color, double value) {
    EXPECT_FLOAT_EQ(color.r, static_cast<float>(static_cast<int>(value)) / 255.0f);
    EXPECT_FLOAT_EQ(color.a, 1.0f);
  }

  // The 16 points of a straight patch over x0..x1 and the lower edge y0 up to y1.
  static void ExpectRectPoints(const GradientMeshPatch &p, float x0, float x1, float y0, float y1) {
    const float cw = x1 - x0, ch = y0 - y1;
    const Point2F expected[16] = {{x0, y0},
                                  {x0 + cw / 3, y0},
                                  {x1 - cw / 3, y0},
                                  {x1, y0},
                                  {x0, y0 - ch / 3},
                                  {x0 + cw / 2, y0 - ch / 2},
                                  {x1 - cw / 2, y0 - ch / 2},
                                  {x1, y0 - ch / 3},
                                  {x0, y1 + ch / 3},
                                  {x0 + cw / 2, y1 + ch / 2},
                                  {x1 - cw / 2, y1 + ch / 2},
                                  {x1, y1 + ch / 3},
                                  {x0, y1},
                                  {x0 + cw / 3, y1},
                                  {x1 - cw / 3, y1},
                                  {x1, y1}};
    const Point2F *points = &p.point00;
    for (int k = 0; k < 16; ++k) {
      EXPECT_NEAR(points[k].x, expected[k].x, 1e-4) << "point " << k / 4 << k % 4;
      EXPECT_NEAR(points[k].y, expected[k].y, 1e-4) << "point " << k / 4 << k % 4;
    }
  }

  ContourColorMap map;
  ContourColoring coloring{&map, 0, 255};
  ContourBox box{10, 20, 90, 60};
};

TEST_F(ContourLayoutTest, RectPatchesRunColumnByColumnWithRowsUpward) {
  const std::vector<double> values = Grid(3, 2);
  const auto patches = BuildRectPatches(box, 3, 2, values.data(), coloring);
  ASSERT_EQ(patches.size(), 2u);
  ASSERT_EQ(ContourRectPatchCount(3, 2), 2);
  // Column 0, then column 1; the lower edge is the box's bottom (row 0).
  ExpectRectPoints(patches[0], 10, 55, 80, 20);
  ExpectRectPoints(patches[1], 55, 100, 80, 20);
  ExpectRed(patches[0].color00, 1);  // v(0,0)
  ExpectRed(patches[0].color03, 11); // v(1,0)
  ExpectRed(patches[0].color30, 2);  // v(0,1)
  ExpectRed(patches[0].color33, 12); // v(1,1)
  ExpectRed(patches[1].color00, 11);
  ExpectRed(patches[1].color33, 22);
}

TEST_F(ContourLayoutTest, DegenerateGridsGiveOnePatchOrFullSizeBands) {
  const std::vector<double> one = Grid(1, 1);
  auto patches = BuildRectPatches(box, 1, 1, one.data(), coloring);
  ASSERT_EQ(patches.size(), 1u);
  ExpectRectPoints(patches[0], 10, 100, 80, 20);
  for (const ColorF *c :
       {&patches[0].color00, &patches[0].color03, &patches[0].color30, &patches[0].color33})
    ExpectRed(*c, 1);

  // One column of four rows: three full-width bands shading upward.
  const std::vector<double> column = Grid(1, 4);
  patches = BuildRectPatches(box, 1, 4, column.data(), coloring);
  ASSERT_EQ(patches.size(), 3u);
  for (int j = 0; j < 3; ++j) {
    ExpectRectPoints(patches[j], 10, 100, 80 - 20.0f * j, 60 - 20.0f * j);
    ExpectRed(patches[j].color00, j + 1);
    ExpectRed(patches[j].color03, j + 1);
    ExpectRed(patches[j].color30, j + 2);
    ExpectRed(patches[j].color33, j + 2);
  }

  // One row of four columns: three full-height bands shading left to right.
  const std::vector<double> row = Grid(4, 1);
  patches = BuildRectPatches(box, 4, 1, row.data(), coloring);
  ASSERT_EQ(patches.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ExpectRectPoints(patches[i], 10 + 30.0f * i, 40 + 30.0f * i, 80, 20);
    ExpectRed(patches[i].color00, 10 * i + 1);
    ExpectRed(patches[i].color30, 10 * i + 1);
    ExpectRed(patches[i].color03, 10 * i + 11);
    ExpectRed(patches[i].color33, 10 * i + 11);
  }
  EXPECT_TRUE(BuildRectPatches(box, 0, 3, row.data(), coloring).empty());
  EXPECT_EQ(ContourRectPatchCount(-1, 3), 0);
}

TEST_F(ContourLayoutTest, MeshColoursTakeRawValues) {
  // 300 lies above the maximum elevation: the map sees t above 1 (its red wraps to 44).
  const double values[] = {300};
  const auto patches = BuildRectPatches(box, 1, 1, values, coloring);
  ExpectRed(patches[0].color00, 44);
}

TEST_F(ContourLayoutTest, PolarGridOfThreeByFourHasEightQuarterPatches) {
  const ContourBox square{0, 0, 100, 100};
  const std::vector<double> values = Grid(3, 4);
  const auto patches = BuildPolarPatches(square, 3, 4, values.data(), coloring);
  ASSERT_EQ(patches.size(), 8u);
  ASSERT_EQ(ContourPolarPatchCount(3, 4), 8);
  // The innermost ring's inner edge collapses to the centre.
  for (int j = 0; j < 4; ++j) {
    const GradientMeshPatch &inner = patches[j * 2];
    for (const Point2F *p : {&inner.point30, &inner.point31, &inner.point32, &inner.point33}) {
      EXPECT_NEAR(p->x, 50, 1e-4);
      EXPECT_NEAR(p->y, 50, 1e-4);
    }
  }
  // Ring 1, sector 0: the outer quarter from the top (-90) to the right (0), radius 50, its
  // control points 0.52 of the way toward the tangents' crossing (100, 0).
  const GradientMeshPatch &p = patches[1];
  EXPECT_NEAR(p.point00.x, 50, 1e-4);
  EXPECT_NEAR(p.point00.y, 0, 1e-4);
  EXPECT_NEAR(p.point01.x, 76, 1e-4);
  EXPECT_NEAR(p.point01.y, 0, 1e-4);
  EXPECT_NEAR(p.point02.x, 100, 1e-4);
  EXPECT_NEAR(p.point02.y, 24, 1e-4);
  EXPECT_NEAR(p.point03.x, 100, 1e-4);
  EXPECT_NEAR(p.point03.y, 50, 1e-4);
  // Rows between: radii 25 + 25/3 * 2 and 25 + 25/3 along the edges and at the thirds.
  EXPECT_NEAR(p.point10.y, 50 - (25 + 50.0 / 3), 1e-4);
  EXPECT_NEAR(p.point20.y, 50 - (25 + 25.0 / 3), 1e-4);
  EXPECT_NEAR(p.point30.y, 25, 1e-4);
  // Inner ring 1 arc: the quarter at radius 25 with the same factor.
  EXPECT_NEAR(p.point31.x, 50 + 0.52 * 25, 1e-4);
  EXPECT_NEAR(p.point31.y, 25, 1e-4);
  // Corners: outer start v(2,0), outer end v(2,1), inner start v(1,0), inner end v(1,1).
  ExpectRed(p.color00, 21);
  ExpectRed(p.color03, 22);
  ExpectRed(p.color30, 11);
  ExpectRed(p.color33, 12);
  // The last sector shades toward sector 0.
  const GradientMeshPatch &last = patches[3 * 2 + 1];
  ExpectRed(last.color00, 24);
  ExpectRed(last.color03, 21);
  ExpectRed(last.color33, 11);
  EXPECT_TRUE(PatchesAreFinite(patches));
}

TEST_F(ContourLayoutTest, TwoSectorsAreHalfEllipsesWithControlsAside) {
  // A box twice as wide as high: rx = 2 r.
  const ContourBox wide{0, 0, 200, 100};
  const std::vector<double> values = Grid(2, 2);
  const auto patches = BuildPolarPatches(wide, 2, 2, values.data(), coloring);
  ASSERT_EQ(patches.size(), 2u);
  const double aside = 1.33333333333 * 100;
  EXPECT_NEAR(patches[0].point01.x, 100 + aside, 1e-3);
  EXPECT_NEAR(patches[0].point01.y, 0, 1e-4);
  EXPECT_NEAR(patches[0].point02.x, 100 + aside, 1e-3);
  EXPECT_NEAR(patches[0].point02.y, 100, 1e-4);
  EXPECT_NEAR(patches[1].point01.x, 100 - aside, 1e-3);
  EXPECT_NEAR(patches[1].point01.y, 100, 1e-4);
  EXPECT_NEAR(patches[1].point02.x, 100 - aside, 1e-3);
  EXPECT_NEAR(patches[1].point02.y, 0, 1e-4);
  // The outer ring touches the box: its horizontal radius is W / 2.
  EXPECT_NEAR(PolarPoint(wide, 50, 0).x, 200, 1e-4);
}

TEST_F(ContourLayoutTest, PolarGridWithOneRingOrSectorIsRectangular) {
  const std::vector<double> values = Grid(1, 3);
  const auto polar = BuildPolarPatches(box, 1, 3, values.data(), coloring);
  const auto rect = BuildRectPatches(box, 1, 3, values.data(), coloring);
  ASSERT_EQ(polar.size(), 2u);
  EXPECT_EQ(ContourPolarPatchCount(1, 3), 2);
  EXPECT_EQ(ContourPolarPatchCount(4, 1), 3);
  for (size_t k = 0; k < polar.size(); ++k)
    EXPECT_EQ(polar[k].point33.y, rect[k].point33.y);
}

TEST_F(ContourLayoutTest, FlatBoxGivesNoFiniteMesh) {
  const ContourBox flat{0, 0, 100, 0};
  const std::vector<double> values = Grid(3, 4);
  EXPECT_FALSE(PatchesAreFinite(BuildPolarPatches(flat, 3, 4, values.data(), coloring)));
}

TEST_F(ContourLayoutTest, SolidCellsCountRowsFromTheBottom) {
  const ContourBox cells{0, 0, 80, 40};
  const qm::gfx::RectF cell = ContourCellRect(cells, 4, 2, 1, 0);
  EXPECT_FLOAT_EQ(cell.left, 20);
  EXPECT_FLOAT_EQ(cell.top, 20);
  EXPECT_FLOAT_EQ(cell.right, 40);
  EXPECT_FLOAT_EQ(cell.bottom, 40);
  EXPECT_FLOAT_EQ(ContourCellRect(cells, 4, 2, 3, 1).top, 0);
}

TEST(ContourCircleLabelTest, LabelsSitOutsideTheEllipse) {
  const Point2F q{100, 100};
  struct Case {
    float angle;
    Point2F origin;
  } cases[] = {{-90, {95, 90}}, {-30, {100, 90}}, {0, {100, 95}},  {60, {100, 100}},
               {90, {95, 100}}, {150, {90, 100}}, {180, {90, 95}}, {210, {90, 90}}};
  for (const Case &c : cases) {
    const Point2F origin = CircleLabelOrigin(q, c.angle, 10, 10);
    EXPECT_EQ(origin.x, c.origin.x) << c.angle;
    EXPECT_EQ(origin.y, c.origin.y) << c.angle;
  }
}

} // namespace

namespace {

TEST(ContourChangeTrackerTest, RebuildsOnNewValuesKeysAndCounts) {
  ContourChangeTracker tracker;
  ContourLayoutKey key;
  key.box = {0, 0, 100, 100};
  key.nx = 3;
  key.ny = 3;
  std::vector<double> values(9, 1.0);
  EXPECT_TRUE(tracker.Update(values.data(), 9, key));  // first: no copy yet
  EXPECT_FALSE(tracker.Update(values.data(), 9, key)); // the same values again
  values[4] = 2;
  EXPECT_TRUE(tracker.Update(values.data(), 9, key));
  EXPECT_EQ(tracker.GetValues()[4], 2);
  EXPECT_FALSE(tracker.Update(values.data(), 9, key));
  // New counts: the copy takes the new size.
  std::vector<double> bigger(20, 0.0);
  key.nx = 4;
  key.ny = 5;
  EXPECT_TRUE(tracker.Update(bigger.data(), 20, key));
  EXPECT_EQ(tracker.GetValues().size(), 20u);
  key.colorElevation = u"rgb(1,2,3)";
  EXPECT_TRUE(tracker.Update(bigger.data(), 20, key));
  EXPECT_FALSE(tracker.Update(bigger.data(), 20, key));
  EXPECT_EQ(ContourDrawModeOf(u"contour rect", u"circle"), kContourMesh);
  EXPECT_EQ(ContourDrawModeOf(u"solid", u"circle"), kContourSolidCircle);
  EXPECT_EQ(ContourDrawModeOf(u"solid", u"rect"), kContourSolidRect);
}

} // namespace
