/*
 * Checks where the handles of preset shapes and arcs are placed, how they are drawn and hit, and
 * what a drag of an angle handle writes into the node's text. HandlePage supplies a rendered page
 * with one path. Placement tests call ComputeAdjustHandles directly or draw first, since hit tests
 * depend on the state a draw leaves behind. Drag tests copy segments into savedSegments, move a
 * handle, then render again and examine the records read from the new text. Preset placement is
 * also compared with a golden text.
 */
#include "sdk/render2d/QmrPath.h"
#include "tests/support/TreePaths.h"

#include "platform/Utf.h"
#include "sdk/render2d/PresetShape.h"
#include "sdk/svg/SvgExtShapeType.h"
#include "sdk/svg/SvgNodePath.h"
#include "tests/tools/GoldenText.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

using qm::test::Rgba;

// The 8-bit form of the fill colour in QmrPathHandles.cpp, whose green is 192/255; change both
// together.
constexpr Rgba kHandle{255, 192, 0, 255};

// A page with one path, drawn once so that its records and arc centres exist.
struct HandlePage : qm::test::RenderTestPage {
  CSvgNodePath *node = nullptr;
  // Created on the first DrawHandles from the engine's target and reused by later draws of the
  // same page.
  std::unique_ptr<gfx::SolidColorBrush> brush;

  HandlePage() : RenderTestPage(240, 200) {}
  CQmrPath *Path(const CString &d, const char16_t *kind = u"") {
    // Kept in the member because Select and Reread work on the node added last.
    node = static_cast<CSvgNodePath *>(Add(nullptr, DEF_NODE_PATH,
                                           {{u"d", d.GetString()},
                                            {u"fill", u"none"},
                                            {u"stroke", u"rgb(0,0,255)"},
                                            {u"data-type", kind}}));
    Render();
    return ObjectAs<CQmrPath>(node);
  }
  CQmrPath *Preset(int kind, PointF first, PointF second) {
    return Path(BuildPresetShapePathData(kind, first, second), ExtShapeTypeName(kind));
  }
  // Draws the handles inside a frame of the engine's target and reads the frame back.
  qm::test::Frame DrawHandles(CQmrPath *path, float radius = 5) {
    gfx::RenderTarget *target = engine.GetRenderTarget();
    if (brush == nullptr)
      target->CreateSolidColorBrush({0.2f, 0.8f, 0.2f, 1}, 1, brush);
    target->BeginDraw();
    target->Clear({1, 1, 1, 1});
    // Set by hand because this draw runs outside Render, and DrawAdjustHandles draws nothing when
    // the object has no target.
    path->target = target;
    EXPECT_TRUE(path->DrawAdjustHandles(brush.get(), radius));
    EXPECT_EQ(target->EndDraw(), gfx::Result::Ok);
    // The brush was created with green 0.8, while the handle colours have about 0.75 and 0, so
    // this shows that its colour was restored.
    EXPECT_FLOAT_EQ(brush->GetColor().g, 0.8f);
    qm::test::Frame frame;
    engine.GetWindowRenderTarget()->CopyFrame(frame.pixels, frame.size, frame.stride);
    return frame;
  }
  // Exactly one entry, as DrawAdjustHandles places adjust handles only for a selection of size
  // one.
  void Select() { engine.GetSelection().assign(1, node); }
  // Records as the node's text reads now.
  CQmrPath *Reread() {
    // The render brings the records up to date with the text; the object is then looked up again
    // instead of reusing the earlier pointer.
    Render();
    return ObjectAs<CQmrPath>(node);
  }
};

// Exact comparison, meant for points that are copied or written as whole numbers; computed points
// use EXPECT_NEAR.
bool Same(gfx::Point2F a, gfx::Point2F b) {
  return a.x == b.x && a.y == b.y;
}

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(v));
  // A tiny negative such as -0.001 prints as "-0.00". Folding it into "0.00" keeps rounding noise
  // from changing the golden text.
  return std::string(text) == "-0.00" ? "0.00" : text;
}

std::string Describe(const CQmrPath &path) {
  std::string out = std::string("flipX ") + (path.flipX ? "1" : "0") + " flipY " +
                    (path.flipY ? "1" : "0") + " handles";
  for (const gfx::Point2F &p : path.handlePoints)
    out += " (" + Number(p.x) + "," + Number(p.y) + ")";
  return out;
}

TEST(QmrPathHandlesTest, HandlesOfEveryPresetKindMatchTheirGolden) {
  struct Box {
    const char *name;
    PointF first, second;
  };
  // As the editor builds them: from the node's origin, mirrored by a negative extent.
  const Box boxes[] = {{"plain", {0, 0}, {200, 100}},
                       {"mirrored-x", {0, 0}, {-200, 100}},
                       {"mirrored-y", {0, 0}, {200, -100}}};
  std::ostringstream text;
  // 106 kinds in three boxes give 318 lines. The page is new for each line, so mirror flags and
  // the arrow's pending tip cannot carry over from the previous shape.
  for (int kind = 100; kind <= 205; ++kind)
    for (const Box &box : boxes) {
      HandlePage f;
      CQmrPath *path = f.Preset(kind, box.first, box.second);
      ASSERT_NE(path, nullptr) << kind;
      path->ComputeAdjustHandles(kind);
      text << kind << " " << qm::ToUtf8(ExtShapeTypeName(kind)) << " " << box.name << ": "
           << Describe(*path) << "\n";
    }
  // Compared once, after the loops, so a mismatch is judged on the complete table.
  qm::test::ExpectMatchesGoldenText(text.str(),
                                    QM_FIXTURES_DIR + "/render/path/preset_handles.txt");
}

// Points of a four-pointed star in the box (0,0)-(200,100) whose inner vertices lie `share`
// of the way from the centre to the box's ellipse; `upsideDown` mirrors it vertically.
CString FourPointStar(float share, bool upsideDown) {
  // d is cos 45 times share, the inner vertex's offset as a fraction of each radius. A share of
  // 0.5 gives 0.354, so the upper left one lies at about (64.64, 32.32).
  const float cx = 100, cy = 50, a = 100, b = 50, d = 0.70710678f * share;
  const float pts[8][2] = {
      {0, 50},   {cx - a * d, cy - b * d}, {100, 0},   {cx + a * d, cy - b * d},
      {200, 50}, {cx + a * d, cy + b * d}, {100, 100}, {cx - a * d, cy + b * d}};
  std::string text;
  for (int i = 0; i < 8; ++i) {
    // Mirrors about the middle of the box, y = 50, so the star stays within 0 to 100 and only the
    // vertical direction changes.
    const float y = upsideDown ? 100 - pts[i][1] : pts[i][1];
    text += (i == 0 ? "M" : " L") + Number(pts[i][0]) + "," + Number(y);
  }
  return CString(qm::Utf8ToUtf16(text + " Z"));
}

TEST(QmrPathHandlesTest, PlacesThePartsNumbers) {
  {
    HandlePage f;
    CQmrPath *path = f.Preset(100, {0, 0}, {200, 100});
    path->ComputeAdjustHandles(100);
    ASSERT_EQ(path->handlePoints.size(), 1u);
    // The handle must coincide exactly with the end of record 1, which lies at x = 180 in a box
    // 200 wide.
    EXPECT_TRUE(Same(path->handlePoints[0], path->segments[1].end));
    EXPECT_NEAR(path->handlePoints[0].x, 180, 0.01);
  }
  // handleY is 50 - 50 * rho, or 50 + 50 * rho upside down: 0.5 gives 25 or 75. The share of 0.01
  // expects rho 0.05 and 47.5, so the ratio has a lower limit.
  const struct {
    float share;
    bool upsideDown;
    float rho, handleY;
  } stars[] = {{0.5f, false, 0.5f, 25},
               {0.5f, true, 0.5f, 75},
               {1, false, 1, 0},
               {0.01f, false, 0.05f, 47.5f}};
  for (const auto &s : stars) {
    HandlePage f;
    CQmrPath *path = f.Path(FourPointStar(s.share, s.upsideDown), u"4Point Star");
    path->ComputeAdjustHandles(191);
    ASSERT_EQ(path->handlePoints.size(), 1u);
    // For a star, the first record's arcCentre.x holds the inner ratio and not a coordinate.
    EXPECT_NEAR(path->segments[0].arcCentre.x, s.rho, 1e-3) << s.share;
    EXPECT_NEAR(path->handlePoints[0].x, 100, 1e-3);
    EXPECT_NEAR(path->handlePoints[0].y, s.handleY, 0.05) << s.share;
    EXPECT_EQ(path->flipY, s.upsideDown);
  }
  // The handle of a callout sits on the end of one particular record, 10 or 13, which for this box
  // lies on the bottom edge, y = 100.
  const struct { int kind, segment; } callouts[] = {{201, 10}, {202, 13}};
  for (const auto &c : callouts) {
    HandlePage f;
    CQmrPath *path = f.Preset(c.kind, {0, 0}, {200, 100});
    path->ComputeAdjustHandles(c.kind);
    ASSERT_EQ(path->handlePoints.size(), 1u);
    EXPECT_TRUE(
        Same(path->handlePoints[0], SegmentEndPoint(path->segments[std::size_t(c.segment)])));
    EXPECT_NEAR(path->handlePoints[0].y, 100, 1e-3);
  }
  HandlePage plain;
  CQmrPath *path = plain.Path(u"M10,10 L100,10 L100,80 Z");
  // Selected on purpose: without a selection the list would stay empty whatever the kind, and the
  // test would prove nothing about plain paths.
  plain.Select();
  plain.DrawHandles(path);
  EXPECT_TRUE(path->handlePoints.empty());
  EXPECT_EQ(path->HitTestAdjustHandle({10, 10}), -1);
  EXPECT_EQ(path->HitTestAdjustHandle({100, 10}), -1);
}

TEST(QmrPathHandlesTest, HitRadiusAndHandlePixelsFollowTheZoom) {
  for (const float zoom : {1.0f, 2.0f}) {
    HandlePage f;
    ASSERT_TRUE(f.engine.SetZoomScale(zoom));
    CQmrPath *path = f.Preset(107, {20, 20}, {100, 80});
    f.Select();
    const qm::test::Frame frame = f.DrawHandles(path, 5);
    ASSERT_EQ(path->handlePoints.size(), 1u);
    const gfx::Point2F h = path->handlePoints[0];
    // The hit radius in node units: 5 at zoom 1 and 2.5 at zoom 2. The factors 0.99 and 1.01 below
    // test just inside and just outside it.
    const float r = 5 / zoom;
    EXPECT_EQ(path->HitTestAdjustHandle(h), 100);
    EXPECT_EQ(path->HitTestAdjustHandle({h.x + r * 0.99f, h.y}), 100) << zoom;
    EXPECT_EQ(path->HitTestAdjustHandle({h.x + r * 1.01f, h.y}), -1) << zoom;
    EXPECT_EQ(path->HitTestAdjustHandle({h.x, h.y + r * 0.7f}), 100) << zoom;
    // The handle is drawn 5 view pixels wide around its point's place in the view.
    const int vx = int(std::lround(h.x * zoom)), vy = int(std::lround(h.y * zoom));
    // The samples lie 2 and about 2.8 pixels from the centre, within the fill of radius 5. The one
    // 8 pixels below is past the outline and must show the white background.
    EXPECT_EQ(frame.At(vx, vy + 2), kHandle) << zoom;
    EXPECT_EQ(frame.At(vx - 2, vy + 2), kHandle) << zoom;
    EXPECT_EQ(frame.At(vx, vy + 8), (Rgba{255, 255, 255, 255})) << zoom;
    // Without a single selection no handle is placed or drawn.
    f.engine.GetSelection().clear();
    // Emptied first, so that a point found after the draw could only have been placed by that
    // draw.
    path->handlePoints.clear();
    const qm::test::Frame none = f.DrawHandles(path, 5);
    EXPECT_TRUE(path->handlePoints.empty());
    EXPECT_NE(none.At(vx, vy + 2), kHandle);
  }
}

// A circle of radius 50 about (100, 100); the arc runs clockwise on the screen.
TEST(QmrPathHandlesTest, AngleHandlesSitAtTheArcEndsAndAreHit) {
  HandlePage f;
  CQmrPath *path = f.Path(u"M150,100 A50,50 0 0,1 100,150", u"arc");
  // No Select is needed here, since the angle handles are drawn whatever the selection.
  const qm::test::Frame frame = f.DrawHandles(path, 5);
  EXPECT_EQ(path->HitTestAdjustHandle({150, 100}), 11);
  // Offset by (3, 3): 9 + 9 = 18 is within 5 squared, 25.
  EXPECT_EQ(path->HitTestAdjustHandle({153, 103}), 11);
  EXPECT_EQ(path->HitTestAdjustHandle({100, 150}), 12);
  EXPECT_EQ(path->HitTestAdjustHandle({100, 100}), -1);
  EXPECT_EQ(frame.At(150, 101), kHandle);
  EXPECT_EQ(frame.At(100, 149), kHandle);
  // Without an arc command there are no angle handles.
  HandlePage g;
  // "chord" still takes the angle handle branch, but its text has no arc command, so both handles
  // get zero radii and the former ends miss.
  CQmrPath *none = g.Path(u"M150,100 L100,150", u"chord");
  const qm::test::Frame empty = g.DrawHandles(none, 5);
  EXPECT_EQ(none->HitTestAdjustHandle({150, 100}), -1);
  EXPECT_EQ(none->HitTestAdjustHandle({100, 150}), -1);
  EXPECT_NE(empty.At(150, 101), kHandle);
}

gfx::Point2F OnCircle(float degrees) {
  // As y grows downwards, angles increase clockwise on the screen, as in Degrees: 0 is (150, 100)
  // and 90 is (100, 150).
  const double a = degrees * 3.14159265358979 / 180;
  return {float(100 + 50 * std::cos(a)), float(100 + 50 * std::sin(a))};
}

TEST(QmrPathHandlesTest, ArcDragsRewriteTheTextForTheNewAngle) {
  // With the start at 0, an arc's end at 200 spans 200 degrees and is large, while 170 is small.
  // With the end at 90, a start at 300 leaves 150 degrees, small, and one at 200 leaves 250,
  // large.
  const struct {
    const char16_t *kind;
    const char16_t *d;
    int handle;
    float degrees;
    bool large;
  } cases[] = {
      // The end of an arc past the half turn makes it large; a pie's same drag clears it.
      {u"arc", u"M150,100 A50,50 0 0,1 100,150", 12, 200, true},
      {u"arc", u"M150,100 A50,50 0 0,1 100,150", 12, 170, false},
      {u"chord", u"M150,100 A50,50 0 0,1 100,150 Z", 12, 200, true},
      {u"Pie", u"M100,100 L150,100 A50,50 0 1,1 100,50 Z", 12, 200, false},
      {u"Pie", u"M100,100 L150,100 A50,50 0 0,1 100,150 Z", 12, 170, true},
      // The start: N is measured from the end (90 degrees) round to the new start.
      {u"arc", u"M150,100 A50,50 0 0,1 100,150", 11, 300, false},
      {u"arc", u"M150,100 A50,50 0 0,1 100,150", 11, 200, true},
      {u"Pie", u"M100,100 L150,100 A50,50 0 0,1 100,150 Z", 11, 300, true},
  };
  for (const auto &c : cases) {
    HandlePage f;
    CQmrPath *path = f.Path(c.d, c.kind);
    // Stands for the button-down of a drag; MoveArcHandle returns without a change when there is
    // no saved arc.
    path->savedSegments = path->segments;
    const gfx::Point2F target = OnCircle(c.degrees);
    // The pointer lies beyond the circle on the same ray.
    path->MoveArcHandle({100 + (target.x - 100) * 1.5f, 100 + (target.y - 100) * 1.5f}, c.handle);
    const std::string d = qm::ToUtf8(CString(f.node->Get_d()));
    // Reading the text back checks what was written, not just the records changed in memory.
    path = f.Reread();
    int arc = -1;
    for (std::size_t i = 0; i < path->segments.size(); ++i)
      if (path->segments[i].kind == kPathArc)
        arc = int(i);
    ASSERT_GE(arc, 0) << d;
    const PathSegment &a = path->segments[std::size_t(arc)];
    EXPECT_EQ(a.arc.arcSize == gfx::ArcSize::Large, c.large) << d;
    const gfx::Point2F moved = c.handle == 12 ? a.arc.point : a.start;
    EXPECT_NEAR(moved.x, target.x, 0.01) << d;
    EXPECT_NEAR(moved.y, target.y, 0.01) << d;
    // A drag may change an end and the size flag, but not the radii or the direction of sweep.
    EXPECT_NEAR(a.arc.size.width, 50, 1e-4) << d;
    EXPECT_EQ(a.arc.sweepDirection, gfx::SweepDirection::Clockwise) << d;
  }
}

TEST(QmrPathHandlesTest, PieStartTurnsTheCommandAfterItsCentreIntoALine) {
  // Both spellings put the arc's start at (150, 100). At 30 degrees the start leaves that height,
  // which a horizontal command cannot express.
  for (const char16_t *d :
       {u"M100,100 H150 A50,50 0 0,1 100,150 Z", u"M100,100 h50 A50,50 0 0,1 100,150 Z"}) {
    HandlePage f;
    CQmrPath *path = f.Path(d, u"Pie");
    path->savedSegments = path->segments;
    path->MoveArcHandle(OnCircle(30), 11);
    path = f.Reread();
    ASSERT_GE(path->tokens.size(), 3u);
    // d[9] is the H or h. The line that replaces it must keep its case, so an absolute command
    // stays absolute and a relative one relative.
    EXPECT_EQ(path->tokens[1].letter, d[9] == u'H' ? u'L' : u'l') << qm::ToUtf8(d);
    EXPECT_EQ(path->segments[1].kind, kPathLine);
    // OnCircle(30) is about (143.30, 125); the tolerance covers the rounding of the written text.
    EXPECT_NEAR(path->segments[1].end.x, OnCircle(30).x, 0.01);
    EXPECT_NEAR(path->segments[1].end.y, OnCircle(30).y, 0.01);
    // The centre stays.
    EXPECT_TRUE(Same(path->segments[0].end, {100, 100}));
  }
}

TEST(QmrPathHandlesTest, ArcOfNoRadiusKeepsItsEnds) {
  for (const int handle : {11, 12}) {
    HandlePage f;
    // With radii of zero the pointer (20, 30) is ignored and the saved end is written again, for
    // either handle.
    CQmrPath *path = f.Path(u"M150,100 A0,0 0 0,1 100,150", u"arc");
    path->savedSegments = path->segments;
    path->MoveArcHandle({20, 30}, handle);
    const std::string d = qm::ToUtf8(CString(f.node->Get_d()));
    // Dividing by a zero radius could put "nan" into the text, and it would no longer read as a
    // path.
    EXPECT_EQ(d.find("nan"), std::string::npos) << d;
    path = f.Reread();
    ASSERT_EQ(path->segments.size(), 2u) << d;
    EXPECT_TRUE(Same(path->segments[0].end, {150, 100})) << d;
    EXPECT_TRUE(Same(path->segments[1].arc.point, {100, 150})) << d;
  }
}

TEST(QmrPathHandlesTest, ArcDragKeepsAFractionalRotation) {
  const struct {
    const char16_t *rotation;
    // A fractional rotation is written with two decimals and a whole one without. The spaces on
    // both sides make the search match the complete number, not part of another.
    const char *written;
  } cases[] = {{u"12.5", " 12.50 "}, {u"30", " 30 "}, {u"-7", " -7 "}};
  for (const auto &c : cases) {
    HandlePage f;
    const std::u16string d = u"M150,100 A50,50 " + std::u16string(c.rotation) + u" 0,1 100,150";
    CQmrPath *path = f.Path(CString(d.c_str()), u"arc");
    path->savedSegments = path->segments;
    path->MoveArcHandle(OnCircle(120), 12);
    const std::string text = qm::ToUtf8(CString(f.node->Get_d()));
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
  }
}

} // namespace
