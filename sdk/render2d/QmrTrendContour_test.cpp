/*
 * Loads a page holding one contour chart, renders it off screen and checks both the pixels and
 * what the chart's render object reports: patches, cells, label records and rebuild count. Tests
 * call Load first, change the node between frames through its setters, and call Render to make the
 * change show. Pixel positions are worked out by hand from the box, which spans x 20 to 140 and y
 * 20 to 100. A second, parameterised suite reuses the same fixture to compare whole frames with
 * stored pictures.
 */
#include "sdk/render2d/QmrTrendContour.h"
#include "tests/support/TreePaths.h"

#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestTools.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using qm::test::Frame;
using qm::test::Rgba;

constexpr Rgba kWhite{255, 255, 255, 255};
// Must match the fill attribute in ContourPage. Blue leaves the red channel to the values, so a
// pixel tells the box's fill from a cell.
constexpr Rgba kFill{0, 0, 255, 255};

// A contour chart at (20, 20), 120 x 80, on a 200 x 150 page. Red carries the value over the
// elevations 0..255; grid, outline and axis labels are off unless the attributes say so.
std::string ContourPage(const std::string &attributes) {
  // The caller's attributes follow the defaults, so a test that names one again, such as
  // outline_visible, relies on the later one taking effect.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"200\" height=\"150\">"
         "<pg-trend-contour id=\"C\" x=\"20\" y=\"20\" width=\"120\" height=\"80\" "
         "fill=\"rgb(0,0,255)\" fill-opacity=\"1\" stroke=\"rgb(0,0,0)\" stroke-width=\"1\" "
         "minElevation=\"0\" maxElevation=\"255\" colorElevation=\"rgb_elevation(0:255,0,0)\" "
         "grid_visible=\"hidden\" outline_visible=\"hidden\" xaxis_visible=\"hidden\" "
         "yaxis_visible=\"hidden\" value_visible=\"hidden\" " +
         attributes + "/></svg>\n";
}

// The framework makes a new fixture for each test, so rebuild counts start from zero every time.
class ContourRenderTest : public ::testing::Test {
protected:
  // A failed ASSERT leaves this helper only; the engine gets the page just when it parsed and its
  // first child is a contour node.
  void Load(const std::string &attributes) {
    ASSERT_TRUE(qm::test::LoadPageText(page, ContourPage(attributes)));
    contour = NodeCast<CSvgNodePgTrendContour>(page.GetRootObject()->GetFirstChild());
    ASSERT_NE(contour, nullptr);
    engine.SetSvgHandler(&page);
  }
  Frame Render() {
    // Starts at -1 so that a frame which never reports a result fails the check for 0.
    int result = -1;
    Frame frame = qm::test::RenderFrame(engine, &result);
    EXPECT_EQ(result, 0);
    return frame;
  }
  // The cast is unchecked and rests on the node being a contour; the first test compares the
  // object's kind with DEF_NODE_PG_CONTOUR.
  CQmrTrendContour *Object() {
    return static_cast<CQmrTrendContour *>(engine.FindRenderObject(contour));
  }

  // Declared before the engine, which holds a pointer to it: members are destroyed in reverse
  // order, so the page outlives the engine.
  CSvgHandler page;
  CSvgNodePgTrendContour *contour = nullptr;
  // The same size as the page in ContourPage, so the tests can use page coordinates as pixel
  // coordinates.
  CDirect2DHandler engine{200, 150};
};

TEST_F(ContourRenderTest, SinglePointMeshPaintsTheWholeBoxInItsRawColour) {
  // 500 lies above the maximum: the mesh passes it unclamped (t 1.96, red's low byte 244).
  Load("subdivision=\"1,1\" data=\"500\"");
  const Frame frame = Render();
  ASSERT_NE(Object(), nullptr);
  EXPECT_EQ(Object()->kind, DEF_NODE_PG_CONTOUR);
  EXPECT_TRUE(Object()->HasMesh());
  EXPECT_TRUE(qm::test::Near(frame.At(80, 60), Rgba{244, 0, 0, 255}));
  EXPECT_TRUE(qm::test::Near(frame.At(22, 22), Rgba{244, 0, 0, 255}));
  // Left of and above the box, then right of its edge at x 140: the single colour must not spill
  // over.
  EXPECT_EQ(frame.At(10, 10), kWhite);
  EXPECT_EQ(frame.At(150, 60), kWhite);
}

TEST_F(ContourRenderTest, OneRowOfFourShadesFullHeightBands) {
  // Four points across 120 units stand 40 apart and leave three patches between them.
  Load("subdivision=\"4,1\" data=\"0,255,0,255\"");
  const Frame frame = Render();
  ASSERT_EQ(Object()->GetPatches().size(), 3u);
  // Band edges at x 20, 60, 100, 140: dark, red, dark, red.
  EXPECT_LE(frame.At(21, 60).r, 12);
  // Pixel centres lie half a unit in: x 59.5 is 39.5 / 40 of the way to red, about 252. In the
  // same way x 21.5 gives about 10, which is why the limits leave a slack of 12.
  EXPECT_GE(frame.At(59, 30).r, 243);
  EXPECT_LE(frame.At(100, 90).r, 12);
  EXPECT_NEAR(frame.At(40, 60).r, 128, 12);
}

TEST_F(ContourRenderTest, SolidCellsClampToTheElevationsAndEllipsesShowTheFill) {
  // Values run up a column before the next column starts, so element i * 2 + j belongs to column
  // i, row j, with row 0 at the bottom.
  Load("subdivision=\"2,2\" data=\"500,0,0,100\" DrawType=\"solid\" solidType=\"rect\"");
  Frame frame = Render();
  ASSERT_EQ(Object()->GetCells().size(), 4u);
  // Column 0 row 0 (bottom left) is 500, clamped to 255; row 1 (top left) is 0.
  EXPECT_EQ(frame.At(40, 80), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(frame.At(40, 40), (Rgba{0, 0, 0, 255}));
  // Element 3 is column 1, row 1, the top right cell. A solid cell has one flat colour, so the
  // comparison can be exact.
  EXPECT_EQ(frame.At(110, 40), (Rgba{100, 0, 0, 255}));
  contour->Set_solid_type(u"circle");
  frame = Render();
  // Ellipses: the box's fill shows in the cells' corners.
  EXPECT_EQ(frame.At(21, 99), kFill);
  // The middle of the bottom left cell, x 20 to 80 and y 60 to 100, which its ellipse covers.
  EXPECT_EQ(frame.At(50, 80), (Rgba{255, 0, 0, 255}));
}

TEST_F(ContourRenderTest, RebuildsOnlyWhenValuesLayoutOrTheUpdateFlagAsk) {
  Load("subdivision=\"3,3\" data=\"1,2,3,4,5,6,7,8,9\"");
  Render();
  EXPECT_EQ(Object()->GetRebuildCount(), 1); // the first frame always builds
  Render();
  EXPECT_EQ(Object()->GetRebuildCount(), 1);
  contour->Set_data(u"1,2,3,4,5,6,7,8,9");
  Render();
  EXPECT_EQ(Object()->GetRebuildCount(), 1); // the same values again
  // One altered value is enough to ask for a rebuild.
  contour->SetValue(50, 4);
  Render();
  EXPECT_EQ(Object()->GetRebuildCount(), 2);
  // The flag forces a rebuild although no value changed, and the frame clears it; otherwise the
  // next Render would count a fourth.
  contour->Set_Data_Update(true);
  Render();
  EXPECT_EQ(Object()->GetRebuildCount(), 3);
  EXPECT_FALSE(contour->Get_Data_Update());
  Render();
  EXPECT_EQ(Object()->GetRebuildCount(), 3);
  // The data text is left as it was while the grid grows to 20 points: the new layout alone must
  // cause the rebuild. Its 4 by 5 points enclose 3 * 4 = 12 patches.
  contour->Set_subdivision(4, 5);
  Render();
  EXPECT_EQ(Object()->GetRebuildCount(), 4);
  EXPECT_EQ(Object()->GetPatches().size(), 12u);
}

TEST_F(ContourRenderTest, CountsBelowOneDrawTheFrameOnly) {
  Load("subdivision=\"0,3\" outline_visible=\"visible\"");
  const Frame frame = Render();
  EXPECT_EQ(frame.At(80, 60), kFill);
  // This pixel covers x 20 to 21 and the black outline reaches 20.5, so about half of the blue is
  // left.
  EXPECT_LT(frame.At(20, 60).b, 200); // the outline, half a pixel each side of x 20
  EXPECT_TRUE(Object()->GetPatches().empty());
}

TEST_F(ContourRenderTest, CircleSectorsAndPolarMesh) {
  // Two rings of three sectors; sector 0 spans -90..30 (upper right), 1 the bottom, 2 the
  // upper left. The circle draws no box fill.
  Load("draw-shape=\"circle\" subdivision=\"2,3\" data=\"10,20,30,110,120,130\" "
       "DrawType=\"solid\" solidType=\"rect\"");
  Frame frame = Render();
  ASSERT_EQ(Object()->GetCells().size(), 6u);
  // Relative to the centre (80, 60) and the radii 60 and 40, this point lies at about 0.28 of the
  // radius, inside the ring border at 0.5, and at about -48 degrees.
  EXPECT_EQ(frame.At(88, 50), (Rgba{10, 0, 0, 255}));  // inner ring, sector 0
  // Values run round a ring before the next ring starts: ring 1, sector 1 is element 1 * 3 + 1 =
  // 4, which holds 120.
  EXPECT_EQ(frame.At(80, 90), (Rgba{120, 0, 0, 255})); // outer ring, sector 1
  EXPECT_EQ(frame.At(40, 45), (Rgba{130, 0, 0, 255})); // outer ring, sector 2
  EXPECT_EQ(frame.At(21, 21), kWhite);                 // outside the ellipse
  // A frame without rebuild repaints the cached sectors.
  frame = Render();
  EXPECT_EQ(frame.At(80, 90), (Rgba{120, 0, 0, 255}));
  // The polar mesh of three rings and four sectors.
  contour->Set_DrawType(u"contour");
  contour->Set_subdivision(3, 4);
  frame = Render();
  // The angle closes on itself, so four sectors give four patches per gap between rings: 2 * 4 =
  // 8. The rect shape would have one fewer that way.
  EXPECT_EQ(Object()->GetPatches().size(), 8u);
  EXPECT_TRUE(Object()->HasMesh());
  EXPECT_EQ(frame.At(21, 21), kWhite);
}

TEST_F(ContourRenderTest, HiddenChartsClearTheUpdateFlagAndShowThePlaceholderInEditMode) {
  Load("subdivision=\"2,2\" data=\"255,255,255,255\" visibility=\"hidden\"");
  contour->Set_Data_Update(true);
  Frame frame = Render();
  // A hidden chart must clear the flag too, though none of its values are painted.
  EXPECT_FALSE(contour->Get_Data_Update());
  EXPECT_NE(frame.At(80, 60), (Rgba{255, 0, 0, 255}));
  EXPECT_NE(frame.At(80, 60), kWhite); // the hidden-object checker
  contour->Set_draw_shape(u"circle");
  frame = Render();
  // The placeholder belongs to the rect shape; a hidden circle leaves the same pixel untouched.
  EXPECT_EQ(frame.At(80, 60), kWhite);
}

TEST_F(ContourRenderTest, DrawsTheSamePixelsAfterTheDeviceIsLost) {
  Load("subdivision=\"3,3\" data=\"0,50,100,150,200,250,30,60,90\" grid_visible=\"visible\" "
       "outline_visible=\"visible\" xaxis_visible=\"visible\" yaxis_visible=\"visible\" "
       "value_visible=\"visible\"");
  const Frame before = Render();
  engine.GetRenderTarget()->MarkDeviceLost();
  // The frame that meets the lost device is not compared; the next one must be complete again.
  Render();
  const Frame after = Render();
  // Sizes are asserted first; the pixels must then agree byte for byte, with no tolerance.
  ASSERT_EQ(before.pixels.size(), after.pixels.size());
  EXPECT_EQ(before.pixels, after.pixels);
}

TEST_F(ContourRenderTest, SolidCellsShowTheTwoLabelsOfTheirOwnPoint) {
  Load("subdivision=\"4,2\" label-num=\"2\" DrawType=\"solid\" solidType=\"rect\" "
       "value-font-size=\"9\"");
  CString labels;
  // Builds "a,b,c" up to "p", one letter for each of the 4 * 2 * 2 = 16 label elements, so no two
  // labels are alike.
  for (int k = 0; k < 16; ++k)
    labels += (k ? u"," : u"") + CString(std::u16string(1, char16_t(u'a' + k)));
  contour->Set_label(labels);
  Render();
  const auto &records = Object()->GetLabelRecords();
  ASSERT_EQ(records.size(), 16u);
  // Cell (i, j) holds elements (i * 2 + j) * 2 and the next, one above the other.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) {
      const qm::gfx::RectF cell = ContourCellRect({20, 20, 120, 80}, 4, 2, i, j);
      // The last cell, (3, 1), starts at (3 * 2 + 1) * 2 = 14 and so uses records 14 and 15.
      const int first = (i * 2 + j) * 2;
      for (int k = 0; k < 2; ++k) {
        const qm::gfx::RectF &r = records[first + k].rect;
        EXPECT_GE(r.left, cell.left);
        EXPECT_LE(r.right, cell.right);
        EXPECT_GE(r.top, cell.top);
        EXPECT_LE(r.bottom, cell.bottom);
      }
      EXPECT_LT(records[first].rect.top, records[first + 1].rect.top);
    }
}

TEST_F(ContourRenderTest, SectorLabelsSitAtTheMiddleOfEachSector) {
  Load("draw-shape=\"circle\" subdivision=\"2,3\" data=\"0,0,0,0,0,0\" DrawType=\"solid\" "
       "yaxis_visible=\"visible\" yaxis-font-size=\"12\"");
  const Frame frame = Render();
  // Counts the pixels that are not white in a rectangle with both ends included. The sectors are
  // inked as well, so the rectangles have to keep clear of the ellipse.
  auto inked = [&](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        count += frame.At(x, y) != kWhite;
    return count;
  };
  // 90 degrees: centred below the ellipse's bottom (80, 100); -30: right of and above
  // (132, 40); 210: left of and above (28, 40).
  EXPECT_GT(inked(72, 101, 88, 118), 0);
  // Sector 0 spans -90 to 30 degrees, so its middle is -30: x 80 + 60 * cos 30 = 132, y 60 - 40 *
  // sin 30 = 40.
  EXPECT_GT(inked(132, 24, 148, 39), 0);
  EXPECT_GT(inked(12, 24, 27, 39), 0);
  // Nothing to the left of the ellipse at mid height (180 degrees holds no label here).
  EXPECT_EQ(inked(0, 52, 18, 68), 0);
}

TEST_F(ContourRenderTest, CircleOfOneRingDrawsBandsOverTheBox) {
  Load("draw-shape=\"circle\" subdivision=\"1,3\" data=\"255,255,255\"");
  const Frame frame = Render();
  EXPECT_EQ(Object()->GetPatches().size(), 2u);
  // This corner lies in the box but outside the ellipse, so red here shows that one ring is
  // painted as plain bands.
  EXPECT_TRUE(qm::test::Near(frame.At(22, 22), Rgba{255, 0, 0, 255}));
}

TEST_F(ContourRenderTest, ResizeToRectSetsTheBox) {
  Load("subdivision=\"1,1\" data=\"0\"");
  Render();
  const qm::gfx::Point2F corners[4] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
  // The object writes the corners back to its node: width 110 - 10 = 100, height 70 - 20 = 50.
  Object()->ResizeToRect(corners);
  EXPECT_EQ(contour->Get_x(), 10);
  EXPECT_EQ(contour->Get_y(), 20);
  EXPECT_EQ(contour->Get_width(), 100);
  EXPECT_EQ(contour->Get_height(), 50);
}

} // namespace

namespace {

// One golden picture per shape and mode (no text, so fonts do not enter), compared within a
// channel tolerance. QM_UPDATE_GOLDENS=1 writes them again.
struct GoldenCase {
  // Serves as the picture's file name and as the test's name suffix, so it must be unique and use
  // letters, digits and underscores only.
  const char *name;
  const char *attributes;
};

class ContourGoldenTest : public ContourRenderTest,
                          public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ContourGoldenTest, MatchesItsGoldenPicture) {
  const GoldenCase &c = GetParam();
  // A case that brings its own subdivision gets no default grid, so the two never meet in one tag.
  const bool ownGrid = std::string(c.attributes).find("subdivision") != std::string::npos;
  Load(std::string(ownGrid ? ""
                           : "subdivision=\"4,3\" "
                             "data=\"0,40,80,120,160,200,240,20,60,100,140,180\" ") +
       "grid_visible=\"visible\" outline_visible=\"visible\" " + c.attributes);
  const Frame frame = Render();
  const std::string path = std::string(QM_FIXTURES_DIR) + "/render/contour/" + c.name + ".png";
  // After saving, the test goes on to load the file and compare it, so an update run also checks
  // that the picture was written readably.
  if (std::getenv("QM_UPDATE_GOLDENS") != nullptr) {
    ASSERT_TRUE(frame.Save(path));
  }
  std::unique_ptr<qm::gfx::Bitmap> golden;
  ASSERT_EQ(qm::gfx::Bitmap::LoadFromFile(path, golden), qm::gfx::Result::Ok) << path;
  qm::gfx::BitmapLock lock(*golden);
  // The loop below reads both pictures by the frame's size, so a golden of another size must stop
  // the test here.
  ASSERT_EQ(lock.Size().width, frame.size.width);
  ASSERT_EQ(lock.Size().height, frame.size.height);
  Frame expected{lock.Size(), lock.Stride(),
                 std::vector<std::uint8_t>(lock.Data(), lock.Data() + std::size_t(lock.Stride()) *
                                                                          lock.Size().height)};
  // Differing pixels are counted and reported once, rather than as up to 30000 separate failures.
  int different = 0;
  for (int y = 0; y < int(frame.size.height); ++y)
    for (int x = 0; x < int(frame.size.width); ++x)
      different += !qm::test::Near(frame.At(x, y), expected.At(x, y), 3);
  EXPECT_EQ(different, 0) << c.name;
}

// The last case has two rings of one sector, which closes a full turn on its own.
INSTANTIATE_TEST_SUITE_P(
    ShapesAndModes, ContourGoldenTest,
    ::testing::Values(
        GoldenCase{"rect_mesh", "draw-shape=\"rect\" DrawType=\"contour\""},
        GoldenCase{"rect_solid", "draw-shape=\"rect\" DrawType=\"solid\" solidType=\"rect\""},
        GoldenCase{"rect_ellipses", "draw-shape=\"rect\" DrawType=\"solid\" solidType=\"circle\""},
        GoldenCase{"circle_mesh", "draw-shape=\"circle\" DrawType=\"contour\""},
        GoldenCase{"circle_sectors", "draw-shape=\"circle\" DrawType=\"solid\" solidType=\"rect\""},
        GoldenCase{"circle_one_sector",
                   "draw-shape=\"circle\" DrawType=\"solid\" subdivision=\"2,1\" data=\"60,200\""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
