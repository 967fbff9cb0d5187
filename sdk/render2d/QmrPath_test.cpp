/*
 * Renders small in-memory SVG pages through the Direct2D handler and checks what becomes of their
 * path nodes: pixels, parsed segments, bounds, hit tests, rewritten text and project reports. The
 * tests build a page, add nodes and render it before they look up a render object, and after
 * setting new path text they render again so that the object reads it. Sample points are chosen to
 * lie clearly on a stroke, inside a fill or on bare background. The last test instead compares a
 * whole sheet of shapes with a stored image.
 */
#include "sdk/render2d/QmrPath.h"
#include "tests/support/TreePaths.h"

#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"
#include "sdk/render2d/PresetShape.h"
#include "sdk/svg/SvgExtShapeType.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using qm::test::Rgba;

// The bare page colour, so a white sample means that nothing was drawn there.
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// The engine holds a pointer to the page and the page one to the project. Members are destroyed in
// reverse order, so the declaration order lets each outlive its user; keep it when adding members.
struct PathPage {
  CQMRProject project;
  CSvgHandler page;
  CDirect2DHandler engine;

  explicit PathPage(int width = 200, int height = 100)
      : engine(std::uint32_t(width), std::uint32_t(height)) {
    EXPECT_TRUE(qm::test::LoadPageText(
        page, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"" + std::to_string(width) +
                  "\" height=\"" + std::to_string(height) + "\"></svg>\n"));
    page.SetProjectClass(&project);
    engine.SetSvgHandler(&page);
  }
  // The defaults give fill and stroke different pure colours, so one pixel tells which of them was
  // drawn. The id p1 is what PathReports filters by, and an empty kind makes a plain path.
  CSvgNodePath *Path(const char16_t *d, const char16_t *kind = u"",
                     const char16_t *fill = u"rgb(255,0,0)") {
    return static_cast<CSvgNodePath *>(qm::test::AddNode(page, nullptr, DEF_NODE_PATH,
                                                         {{u"id", u"p1"},
                                                          {u"d", d},
                                                          {u"fill", fill},
                                                          {u"stroke", u"rgb(0,0,255)"},
                                                          {u"stroke-width", u"2"},
                                                          {u"data-type", kind}}));
  }
  // Null when the engine has no render object for the node or when it is of another class.
  CQmrPath *Object(CSvgNodeBase *node) {
    return dynamic_cast<CQmrPath *>(engine.FindRenderObject(node));
  }
  qm::test::Frame Render() {
    // Starting at -1 makes the check fail as well when RenderFrame leaves the result unset.
    int result = -1;
    qm::test::Frame frame = qm::test::RenderFrame(engine, &result);
    EXPECT_EQ(result, 0);
    return frame;
  }
};

// The reports about the test's path (the page makes others of its own).
std::vector<CQMRProject::Report> PathReports(const CQMRProject &project) {
  std::vector<CQMRProject::Report> out;
  for (const CQMRProject::Report &r : project.GetReports())
    if (r.object.View() == u"p1")
      out.push_back(r);
  return out;
}

// The point (150, 40) lies inside the triangle, whose slanted side is at about y = 77 for x = 150.
// The point (100, 20) lies on the top edge, where the stroke of width 2 covers y 19 to 21.
TEST(QmrPathTest, OpenPathsAreOnlyStrokedAndClosedOnesFilled) {
  {
    PathPage f;
    f.Path(u"M20,20 L180,20 L180,90");
    const qm::test::Frame frame = f.Render();
    EXPECT_EQ(frame.At(150, 40), kWhite);
    EXPECT_EQ(frame.At(100, 20), kBlue);
    ASSERT_NE(f.Object(f.page.GetRootObject()->GetFirstChild()), nullptr);
    EXPECT_FALSE(f.Object(f.page.GetRootObject()->GetFirstChild())->hasClosedFigure);
  }
  {
    PathPage f;
    f.Path(u"M20,20 L180,20 L180,90 Z");
    const qm::test::Frame frame = f.Render();
    EXPECT_EQ(frame.At(150, 40), kRed);
    EXPECT_EQ(frame.At(100, 20), kBlue);
  }
}

// In edit mode the inside of the hidden path must show something that is neither background nor
// its own red fill. With edit mode off, both the inside and the stroke position must stay white.
TEST(QmrPathTest, HiddenOpenPathShowsThePlaceholderOnlyInEditMode) {
  PathPage f;
  CSvgNodePath *path = f.Path(u"M20,20 L180,20 L180,90");
  path->Set_visibility(false, true);
  const qm::test::Frame edit = f.Render();
  EXPECT_NE(edit.At(150, 40), kWhite);
  EXPECT_NE(edit.At(150, 40), kRed);
  f.engine.SetEditOperationMode(false);
  const qm::test::Frame run = f.Render();
  EXPECT_EQ(run.At(150, 40), kWhite);
  EXPECT_EQ(run.At(100, 20), kWhite);
}

// Coordinates after the first pair of an L continue as further lines. The text therefore gives
// three records, one move and two lines, and a sample is taken on each line.
TEST(QmrPathTest, RepeatedArgumentSetsDrawEachSegment) {
  PathPage f;
  CSvgNodePath *path = f.Path(u"M20 20 L100 20 100 80", u"", u"none");
  const qm::test::Frame frame = f.Render();
  EXPECT_EQ(frame.At(60, 20), kBlue);
  EXPECT_EQ(frame.At(100, 50), kBlue);
  EXPECT_EQ(f.Object(path)->segments.size(), 3u);
}

// The last L has one number where it needs two. Counted from 0, that L is character 15 of the
// text, which is the position the report must name. Three renders of the same text may add only
// one report.
TEST(QmrPathTest, MalformedTextDrawsItsPrefixWarnsOnceAndKeepsItsTail) {
  PathPage f;
  CSvgNodePath *path = f.Path(u"M20,50 L180,50 L90", u"", u"none");
  for (int i = 0; i < 3; ++i) {
    const qm::test::Frame frame = f.Render();
    EXPECT_EQ(frame.At(100, 50), kBlue);
  }
  const auto reports = PathReports(f.project);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].object, u"p1");
  EXPECT_NE(reports[0].message.View().find(u"position 15"), std::u16string_view::npos)
      << qm::ToUtf8(reports[0].message);
  CQmrPath *object = f.Object(path);
  object->savedSegments = object->segments;
  // Scaling y by 2 about the origin turns 50 into 100 and leaves x alone. The readable segments
  // are written anew with two decimals, while the unreadable tail L90 is carried over as it stood.
  object->ScaleSegments({0, 0}, {1, 2}, {0, 0});
  EXPECT_EQ(CString(path->Get_d()), u"M20.00,100.00 L180.00,100.00 L90");
  // A new malformed text is reported again.
  path->Set_d(u"M0,0 A5,5 0 2 1 9,9", true);
  // An arc flag may only be 0 or 1, so the 2 makes this text malformed too.
  f.Render();
  EXPECT_EQ(PathReports(f.project).size(), 2u);
  // A first command other than a move draws nothing.
  path->Set_d(u"L 5 5", true);
  f.Render();
  // The geometry of the previous text must be gone, not kept, when nothing of the new text can be
  // drawn.
  EXPECT_EQ(object->geometry, nullptr);
  EXPECT_FALSE(object->UpdateGeometry());
}

// The chord from x 50 to 70 equals twice the radius 10, so the centre is (60, 50) and the whole
// ellipse spans y 45 to 55. The arc itself runs over the upper half only. A plain path still
// reports 55 as its bottom, whereas an arrow reports 50.
TEST(QmrPathTest, ArcBoundsCoverTheWholeEllipseExceptForTheArrow) {
  PathPage f;
  CSvgNodePath *plain = f.Path(u"M50 50 A 10 5 0 1 1 70 50", u"", u"none");
  f.Render();
  CQmrPath *object = f.Object(plain);
  EXPECT_NEAR(object->nodeCorners[0].y, 45, 0.05);
  EXPECT_NEAR(object->nodeCorners[2].y, 55, 0.05);
  ASSERT_EQ(object->segments.size(), 2u);
  EXPECT_NEAR(object->segments[1].arcCentre.x, 60, 0.05);

  PathPage g;
  CSvgNodePath *arrow = g.Path(u"M50 50 A 10 5 0 1 1 70 50", u"Arrow", u"none");
  g.Render();
  EXPECT_NEAR(g.Object(arrow)->nodeCorners[2].y, 50, 0.05);
}

// Both pages use the same text, so the differing pixel comes from the data-type alone. Under
// even-odd filling a point covered by two parts counts as outside, which leaves the hole in the
// plain path.
TEST(QmrPathTest, MultiPartPresetsFillEachFigureOnItsOwn) {
  const CString d = BuildPresetShapePathData(160, {0, 0}, {200, 100});
  // The slash crosses the upper bar at (112, 30): one figure alone there would be even-odd.
  PathPage plain;
  plain.Path(d);
  EXPECT_EQ(plain.Render().At(112, 30), kWhite);
  PathPage preset;
  CSvgNodePath *path = preset.Path(d, u"Not Equal");
  EXPECT_EQ(preset.Render().At(112, 30), kRed);
  CQmrPath *object = preset.Object(path);
  EXPECT_EQ(object->subpaths.size(), 3u);
  // Hit testing must agree with the filling: the overlap counts as inside, the gap between the
  // bars at the left does not.
  EXPECT_TRUE(object->HitTest(112, 30, 1));
  EXPECT_FALSE(object->HitTest(10, 50, 1));
}

// With y pointing down, a turn by 90 degrees takes (10, 0) to (0, 10). One negative scale mirrors
// the node, so the same angle must turn the other way and give y = -10.
TEST(QmrPathTest, RotatedCornersFollowTheNodeAndMirrorWithOneNegativeScale) {
  PathPage f;
  CSvgNodePath *path = f.Path(u"M0,0 L10,0");
  f.Render();
  CQmrPath *object = f.Object(path);
  const gfx::Point2F r = object->RotatePoint({10, 0}, 90, {0, 0});
  EXPECT_NEAR(r.x, 0, 1e-5);
  EXPECT_NEAR(r.y, 10, 1e-5);
  path->Set_pg_xscale(-1, true);
  const gfx::Point2F m = object->RotatePoint({10, 0}, 90, {0, 0});
  EXPECT_NEAR(m.y, -10, 1e-5);
}

// Both paths sit in a symbol below a use node that is scaled by 2. Comparing the geometry pointers
// between two frames shows whether the geometry was rebuilt.
TEST(QmrPathTest, ScaledInstancesRebuildPlainPathsButNotUnchangedArcs) {
  PathPage f;
  CSvgNodeBase *use = qm::test::AddNode(f.page, nullptr, DEF_NODE_USE);
  CSvgNodeBase *symbol = qm::test::AddNode(f.page, use, DEF_NODE_SYMBOL);
  auto *plain = static_cast<CSvgNodePath *>(
      qm::test::AddNode(f.page, symbol, DEF_NODE_PATH, {{u"d", u"M10,10 L50,10"}}));
  auto *arc = static_cast<CSvgNodePath *>(
      qm::test::AddNode(f.page, symbol, DEF_NODE_PATH,
                        {{u"d", u"M10,50 A20,20 0 0,1 50,50"}, {u"data-type", u"arc"}}));
  static_cast<CSvgNodeGbase *>(use)->Set_pg_xpos_scale(2);
  f.Render();
  CQmrPath *p = f.Object(plain);
  CQmrPath *a = f.Object(arc);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(a, nullptr);
  // These copies keep the first geometries alive, so a rebuilt one cannot be allocated at the same
  // address and pass for the old one.
  const auto plainFirst = p->geometry;
  const auto arcFirst = a->geometry;
  f.Render();
  EXPECT_NE(p->geometry, plainFirst);
  EXPECT_EQ(a->geometry, arcFirst);
  // Outside an instance an unchanged path keeps its geometry.
  PathPage g;
  CSvgNodePath *top = g.Path(u"M10,10 L50,10");
  g.Render();
  const auto kept = g.Object(top)->geometry;
  g.Render();
  EXPECT_EQ(g.Object(top)->geometry, kept);
}

// An edit rewrites the text from records changed in place; setting the text back to what was
// last read (an undo) must read it again rather than keep the edited records.
TEST(QmrPathTest, TextSetBackAfterAnEditIsReadAgain) {
  PathPage f;
  const CString original = BuildPresetShapePathData(100, {0, 0}, {200, 100});
  CSvgNodePath *path = f.Path(original, u"Snip Single Corner Rectangle");
  f.Render();
  CQmrPath *object = f.Object(path);
  object->ComputeAdjustHandles(100);
  object->MovePresetHandle(100, {180, 0}, {160, 0}, 100, original);
  // Without a real change of the text, setting the original back would prove nothing.
  ASSERT_NE(CString(path->Get_d()), original);
  path->Set_d(original, true);
  f.Render();
  ASSERT_GE(object->segments.size(), 3u);
  // These are the corner's numbers in the original text, not those left by the handle drag.
  EXPECT_FLOAT_EQ(object->segments[1].end.x, 180);
  EXPECT_FLOAT_EQ(object->segments[2].end.y, 16.7f);
  object->savedSegments = object->segments;
  // Halving y takes the bottom edge from 100 to 50. Reading 100 below shows that the text was
  // parsed again after this kind of edit as well.
  object->ScaleSegments({0, 0}, {1, 0.5f}, {0, 0});
  path->Set_d(original, true);
  f.Render();
  EXPECT_FLOAT_EQ(object->segments[3].end.y, 100);
}

// All preset kinds in a grid of 100 x 70 cells, their shapes in 80 x 50 boxes.
TEST(QmrPathTest, ContactSheetOfEveryPresetMatchesItsGolden) {
  constexpr int kColumns = 11, kCell = 100, kRowHeight = 70;
  // Rounds up to whole rows: 106 kinds in 11 columns give 116 / 11 = 10 rows, a sheet of 1100 x
  // 700.
  const int rows = (106 + kColumns - 1) / kColumns;
  PathPage f(kColumns * kCell, rows * kRowHeight);
  for (int kind = 100; kind <= 205; ++kind) {
    // Cells fill row by row. Kind 160 has index 60, so it goes to column 5 and row 5, and its
    // shape starts at (510, 360), 10 units inside its cell.
    const int i = kind - 100;
    const std::u16string x = qm::Utf8ToUtf16(std::to_string(i % kColumns * kCell + 10));
    const std::u16string y = qm::Utf8ToUtf16(std::to_string(i / kColumns * kRowHeight + 10));
    const CString d = BuildPresetShapePathData(kind, {0, 0}, {80, 50});
    qm::test::AddNode(f.page, nullptr, DEF_NODE_PATH,
                      {{u"d", d},
                       {u"fill", u"rgb(255,200,0)"},
                       {u"stroke", u"rgb(0,0,160)"},
                       {u"stroke-width", u"1"},
                       {u"data-type", ExtShapeTypeName(kind)},
                       {u"translate-x", x.c_str()},
                       {u"translate-y", y.c_str()}});
  }
  const qm::test::Frame frame = f.Render();
  const std::string path = QM_FIXTURES_DIR + "/render/path/preset_contact_sheet.png";
  // With QM_WRITE_GOLDEN set, the sheet becomes the new reference and the test is skipped, because
  // comparing it with itself would say nothing.
  if (std::getenv("QM_WRITE_GOLDEN")) {
    ASSERT_TRUE(frame.Save(path));
    GTEST_SKIP() << "wrote " << path;
  }
  std::unique_ptr<gfx::Bitmap> golden;
  ASSERT_EQ(gfx::Bitmap::LoadFromFile(path, golden), gfx::Result::Ok) << path;
  gfx::BitmapLock lock(*golden);
  // The loop below indexes both images by the frame's size, so a smaller reference would be read
  // past its end.
  ASSERT_EQ(lock.Size().width, frame.size.width);
  ASSERT_EQ(lock.Size().height, frame.size.height);
  int differing = 0;
  for (std::uint32_t py = 0; py < frame.size.height; ++py)
    for (std::uint32_t px = 0; px < frame.size.width; ++px) {
      // Each image is stepped by its own stride, as their rows may be padded differently.
      const std::uint8_t *g = lock.Data() + py * lock.Stride() + px * 4;
      const std::uint8_t *n = frame.pixels.data() + py * frame.stride + px * 4;
      for (int c = 0; c < 4; ++c)
        if (std::abs(int(g[c]) - int(n[c])) > 8) {
          // A pixel counts once, however many of its channels are off by more than 8. Small
          // differences in edge smoothing thus pass, and fewer than 50 larger ones are tolerated.
          ++differing;
          break;
        }
    }
  EXPECT_LT(differing, 50) << "pixels differing from " << path;
}

} // namespace
