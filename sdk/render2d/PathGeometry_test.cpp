/*
 * Follows path text through the whole pipeline: a string is split into commands, the commands
 * become absolute segment records and figures, and the figures go into a sink or into one geometry
 * each that is then probed with points. Two small helpers run the first stages for most tests, and
 * a third prints the commands back as text so that a whole split compares as one string. The arc
 * and arrow helpers are fed hand-built records instead, which keeps the splitter out of their
 * results. Each test builds its own data, so the tests can run in any order; inside one, each
 * stage needs the result of the stage before it.
 */
#include "sdk/render2d/PathGeometry.h"

#include "platform/Utf.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using qm::gfx::ArcSize;
using qm::gfx::Matrix3x2;
using qm::gfx::Point2F;
using qm::gfx::SweepDirection;

namespace {

// Drops the success flag, so malformed text simply gives the commands before the fault. Tests that
// care about the fault call SplitPathData themselves.
PathData Split(std::u16string_view text) {
  PathData data;
  SplitPathData(text, data);
  return data;
}

// With no map the coordinates stay as read, and the identity arc frame puts arc centres in the
// same space as the path's points.
PathOutline Outline(std::u16string_view text, const PathPointMap &map = {}) {
  PathData data;
  SplitPathData(text, data);
  PathOutline outline;
  BuildPathOutline(data.commands, map, Matrix3x2::Identity(), outline);
  return outline;
}

// Letters and argument texts of the commands, "M[10,10] L[20,20]".
std::string Describe(const PathData &data) {
  std::string out;
  for (const PathCommand &command : data.commands) {
    if (!out.empty())
      out += ' ';
    out += char(command.letter);
    // A close command has no arguments and prints as "z[]", so it still shows up in the
    // comparison.
    out += '[' + Utf8(command.text) + ']';
  }
  return out;
}

TEST(PathDataSplit, FollowsTheGrammarOfSvgPathData) {
  struct Case {
    std::u16string text;
    std::string commands;
  };
  // Each row pins one rule. The leading 5 in the second row comes before any command letter and is
  // dropped, while the spaces inside "1 , 2" survive because only the ends of a set are trimmed.
  // Repeated sets after M or m come out as L or l, keeping the case. "no commands here" does
  // contain command letters, c being the first, but none of them may open a path ahead of a move.
  const Case cases[] = {
      {u"M10,10 L20,20 z", "M[10,10] L[20,20] z[]"},
      {u"5M0,0 L 1 , 2", "M[0,0] L[1 , 2]"},
      {u"M 0 0 L 10 10 20 20", "M[0 0] L[10 10] L[20 20]"},
      {u"M 0 0 10 10", "M[0 0] L[10 10]"},
      {u"m1 1 2 2 3 3", "m[1 1] l[2 2] l[3 3]"},
      {u"L1 2 3 4", ""}, // a first command other than a move
      {u"M0,0L1 2 3 4", "M[0,0] L[1 2] L[3 4]"},
      {u"M10-5", "M[10-5]"},
      {u"M0.5.5", "M[0.5.5]"},
      {u"M0 0A10 10 0 1120 20", "M[0 0] A[10 10 0 1120 20]"},
      {u"M 1e1,-2.5e0 L 20,20", "M[1e1,-2.5e0] L[20,20]"},
      {u"M0,0H1V1H0z M0.125,0.125V0.875H0.875V0.125z",
       "M[0,0] H[1] V[1] H[0] z[] M[0.125,0.125] V[0.875] H[0.875] V[0.125] z[]"},
      {u"", ""},
      {u"no commands here", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Describe(Split(c.text)), c.commands) << qm::ToUtf8(CString(c.text.c_str()));
}

// A minus sign or a second decimal point starts a new number without a separator. Arc flags are
// one character each, so "1120 20" reads as 1, 1, 20, 20. Exact comparison works because every
// value here has an exact binary form.
TEST(PathDataSplit, ReadsNumbersAndPackedFlagsAsSvgDoes) {
  const PathData minus = Split(u"M10-5");
  ASSERT_EQ(minus.commands.size(), 1u);
  EXPECT_EQ(minus.commands[0].args[0], 10);
  EXPECT_EQ(minus.commands[0].args[1], -5);

  const PathData dots = Split(u"M0.5.5");
  EXPECT_EQ(dots.commands[0].args[0], 0.5);
  EXPECT_EQ(dots.commands[0].args[1], 0.5);

  const PathData arc = Split(u"M0 0A10 10 30 1120 20");
  ASSERT_EQ(arc.commands.size(), 2u);
  const double expected[] = {10, 10, 30, 1, 1, 20, 20};
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(arc.commands[1].args[k], expected[k]) << k;
}

// Positions count characters of the original text, skipped blanks included. In "M0,0 L10 10 20
// M5,5" the first line set is complete, so the fault is the lone 20 at index 12 and not the L at
// 5. Splitting does not resume at the valid M5,5; it stays in the tail.
TEST(PathDataSplit, StopsBeforeAMalformedCommandAndKeepsTheRestAsTail) {
  struct Case {
    std::u16string text;
    std::string commands;
    int position;
    std::string tail;
  };
  const Case cases[] = {
      {u"M0,0 L10,10 L20", "M[0,0] L[10,10]", 12, "L20"},
      {u"M0,0 L10 10 20 M5,5", "M[0,0] L[10 10]", 12, "20 M5,5"},
      {u"M0 0 A10 10 0 2 1 5 5 L1,1", "M[0 0]", 5, "A10 10 0 2 1 5 5 L1,1"},
      {u"M0 0 L1e999 0", "M[0 0]", 5, "L1e999 0"},
      {u"M0,0 L1,x", "M[0,0]", 5, "L1,x"},
      {u"M0,0 L1,2 Z 5", "M[0,0] L[1,2] Z[]", 12, "5"},
      {u"L 5 5", "", 0, "L 5 5"},
      {u"  h5 M0,0", "", 2, "h5 M0,0"},
  };
  for (const Case &c : cases) {
    PathData data;
    EXPECT_FALSE(SplitPathData(c.text, data));
    EXPECT_EQ(Describe(data), c.commands);
    EXPECT_EQ(data.errorPosition, c.position);
    EXPECT_EQ(Utf8(data.tail), c.tail);
    EXPECT_NE(data.errorReason, nullptr);
  }
  PathData clean;
  EXPECT_TRUE(SplitPathData(u"M0,0 L1,1", clean));
  EXPECT_FALSE(clean.IsMalformed());
}

// Five commands give four records, since the close adds a flag to its figure and no record. The
// figure's range is [1, 4) because the move at index 0 only sets the start. From (10,10), l5,0
// reaches (15,10), v5 reaches (15,15) and h-5 reaches (10,15).
TEST(PathOutline, ResolvesRelativeCommandsAndFillsOnlyClosedFigures) {
  const PathOutline open = Outline(u"M0,0 L10,0 L10,10");
  ASSERT_EQ(open.figures.size(), 1u);
  EXPECT_FALSE(open.figures[0].closed);
  EXPECT_FALSE(open.hasClosedFigure);
  EXPECT_TRUE(Outline(u"M0,0 L10,0 L10,10 Z").hasClosedFigure);

  const PathOutline rel = Outline(u"M10,10 l5,0 v5 h-5 z");
  ASSERT_EQ(rel.segments.size(), 4u);
  const int kinds[] = {kPathMove, kPathLine, kPathVertical, kPathHorizontal};
  const Point2F ends[] = {{10, 10}, {15, 10}, {15, 15}, {10, 15}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rel.segments[i].kind, kinds[i]);
    EXPECT_EQ(rel.segments[i].end.x, ends[i].x) << i;
    EXPECT_EQ(rel.segments[i].end.y, ends[i].y) << i;
    EXPECT_EQ(rel.segments[i].relative, i > 0);
  }
  EXPECT_EQ(rel.segments[2].start.x, 15);
  EXPECT_EQ(rel.segments[2].start.y, 10);
  ASSERT_EQ(rel.figures.size(), 1u);
  EXPECT_TRUE(rel.figures[0].closed);
  EXPECT_EQ(rel.figures[0].firstSegment, 1);
  EXPECT_EQ(rel.figures[0].endSegment, 4);

  const PathOutline two = Outline(u"M 0 0 L 10 10 20 20");
  ASSERT_EQ(two.segments.size(), 3u);
  EXPECT_EQ(two.segments[2].kind, kPathLine);
  EXPECT_EQ(two.segments[2].start.x, 10);
  EXPECT_EQ(two.segments[2].end.x, 20);

  const PathOutline exp = Outline(u"M 1e1,-2.5e0 L 20,20");
  EXPECT_EQ(exp.segments[0].end.x, 10);
  EXPECT_EQ(exp.segments[0].end.y, -2.5f);

  EXPECT_TRUE(Outline(u"L 5 5").segments.empty());
  EXPECT_TRUE(Outline(u"").figures.empty());
}

// The first control point is the previous curve's last control mirrored about the current point.
// For S that is 2*(10,0) - (10,10) = (10,-10), for T it is 2*(10,0) - (5,10) = (15,-10).
TEST(PathOutline, ReflectsControlPointsOfSmoothCurves) {
  const PathOutline s = Outline(u"M0,0 C 0,10 10,10 10,0 S 20,-10 20,0");
  ASSERT_EQ(s.segments.size(), 3u);
  EXPECT_EQ(s.segments[2].kind, kPathSmoothCubic);
  EXPECT_EQ(s.segments[2].cubic.point1.x, 10);
  EXPECT_EQ(s.segments[2].cubic.point1.y, -10);

  const PathOutline t = Outline(u"M0,0 Q5,10 10,0 T20,0");
  EXPECT_EQ(t.segments[2].kind, kPathSmoothQuadratic);
  EXPECT_EQ(t.segments[2].quad.point1.x, 15);
  EXPECT_EQ(t.segments[2].quad.point1.y, -10);

  // Without a curve before it, a smooth curve starts its control at the current point.
  const PathOutline plain = Outline(u"M10,10 S20,0 30,10");
  EXPECT_EQ(plain.segments[1].cubic.point1.x, 10);
  EXPECT_EQ(plain.segments[1].cubic.point1.y, 10);
}

TEST(PathOutline, ClosesEmptyFiguresAndRestartsAtTheSubpathStart) {
  for (const char16_t *text : {u"M10,10 z", u"M10,10 Z"}) {
    const PathOutline empty = Outline(text);
    ASSERT_EQ(empty.figures.size(), 1u);
    EXPECT_TRUE(empty.figures[0].closed);
    EXPECT_EQ(empty.figures[0].firstSegment, empty.figures[0].endSegment);
  }
  // The close returns the current point to (1,1), so l5,5 ends at (6,6) and not at (15,15). It
  // also opens a second figure although no move precedes it.
  const PathOutline after = Outline(u"M1,1 L10,1 L10,10 z l5,5");
  ASSERT_EQ(after.figures.size(), 2u);
  EXPECT_EQ(after.figures[1].start.x, 1);
  EXPECT_EQ(after.segments.back().end.x, 6);
  EXPECT_EQ(after.segments.back().end.y, 6);
}

TEST(PathOutline, MapsEveryPointReadAndStopsAtNonFiniteOnes) {
  const PathOutline doubled = Outline(u"M1,1 L2,3", [](Point2F p) {
    return Point2F{2 * p.x, 2 * p.y};
  });
  // The start is the previous end already mapped, and it must not go through the map again: 1
  // becomes 2, not 4.
  EXPECT_EQ(doubled.segments[1].start.x, 2);
  EXPECT_EQ(doubled.segments[1].end.y, 6);

  // An arc's radii take the map's scale, not its offset.
  const PathOutline arc = Outline(u"M0,0 A5,4 0 0,1 10,0", [](Point2F p) {
    return Point2F{2 * p.x + 100, 3 * p.y + 7};
  });
  // Scaled only, the radii are 2*5 = 10 and 3*4 = 12; with the offset they would be 110 and 19.
  // The end point does take the offset: 2*10 + 100 = 120.
  EXPECT_EQ(arc.segments[1].arc.size.width, 10);
  EXPECT_EQ(arc.segments[1].arc.size.height, 12);
  EXPECT_EQ(arc.segments[1].arc.point.x, 120);

  // 3e38 still fits a float, but the relative line resolves to 6e38, which does not. Command 1 is
  // therefore refused, and the valid L1,1 after it is not drawn either.
  const PathOutline overflow = Outline(u"M3e38,0 l3e38,0 L1,1");
  EXPECT_EQ(overflow.stoppedAt, 1);
  EXPECT_EQ(overflow.segments.size(), 1u);
  // 1e300 is a valid double, so the splitter accepts it and the fault appears only here, unlike
  // 1e999, which already ends the split.
  const PathOutline big = Outline(u"M0,0 L1e300,0");
  EXPECT_EQ(big.stoppedAt, 1);
}

// The chord of 20 equals the full width of the ellipse, so the centre must lie halfway along it at
// (10,0). The bounds cover the whole ellipse, 10 either side and 5 above and below, not just the
// half that is drawn.
TEST(PathOutline, ArcRecordsCarryFlagsAndTheWholeEllipse) {
  const PathOutline arc = Outline(u"M0 0 A 10 5 0 1 1 20 0");
  ASSERT_EQ(arc.segments.size(), 2u);
  const PathSegment &a = arc.segments[1];
  EXPECT_EQ(a.kind, kPathArc);
  EXPECT_EQ(a.arc.rotationAngle, 0);
  EXPECT_EQ(a.arc.arcSize, ArcSize::Large);
  EXPECT_EQ(a.arc.sweepDirection, SweepDirection::Clockwise);
  EXPECT_NEAR(a.arcEllipseBounds.left, 0, 0.05);
  EXPECT_NEAR(a.arcEllipseBounds.top, -5, 0.05);
  EXPECT_NEAR(a.arcEllipseBounds.right, 20, 0.05);
  EXPECT_NEAR(a.arcEllipseBounds.bottom, 5, 0.05);
  EXPECT_NEAR(a.arcCentre.x, 10, 0.05);
  EXPECT_NEAR(a.arcCentre.y, 0, 0.05);
}

TEST(PathGeometryHelpers, ArcMidpoints) {
  struct Case {
    Point2F start, end;
    SweepDirection sweep;
    Point2F centre, mid;
  };
  // With y pointing down, clockwise from the top of the circle goes to its right side. The middle
  // of that quarter is at 45 degrees: 50 + 50*0.7071 = 85.36 and 50 - 35.36 = 14.64.
  const Case cases[] = {
      {{50, 0}, {100, 50}, SweepDirection::Clockwise, {50, 50}, {85.36f, 14.64f}},
      {{50, 100}, {0, 50}, SweepDirection::Clockwise, {50, 50}, {14.64f, 85.36f}},
      {{0, 50}, {100, 50}, SweepDirection::Clockwise, {50, 50}, {50, 0}},
  };
  for (const Case &c : cases) {
    PathSegment s;
    s.kind = kPathArc;
    s.start = c.start;
    // The end is given in arc.point alone; the record's `end` stays at zero, so the computation
    // has to read the arc's own point.
    s.arc.point = c.end;
    s.arc.size = {50, 50};
    s.arc.sweepDirection = c.sweep;
    ComputeArcCentreAndMidpoint(s, Matrix3x2::Identity());
    EXPECT_NEAR(s.arcCentre.x, c.centre.x, 0.01);
    EXPECT_NEAR(s.arcCentre.y, c.centre.y, 0.01);
    EXPECT_NEAR(s.arcMidPoint.x, c.mid.x, 0.01);
    EXPECT_NEAR(s.arcMidPoint.y, c.mid.y, 0.01);
  }
  // The centre is taken in the frame's space and the midpoint in the record's own.
  PathSegment s;
  s.kind = kPathArc;
  s.start = {50, 0};
  s.arc.point = {100, 50};
  s.arc.size = {50, 50};
  s.arc.sweepDirection = SweepDirection::Clockwise;
  // The shift moves the centre from (50,50) to (60,70), while the midpoint keeps x = 85.36.
  ComputeArcCentreAndMidpoint(s, Matrix3x2::Translation(10, 20));
  EXPECT_NEAR(s.arcCentre.x, 60, 0.01);
  EXPECT_NEAR(s.arcCentre.y, 70, 0.01);
  EXPECT_NEAR(s.arcMidPoint.x, 85.36, 0.01);
}

TEST(PathGeometryHelpers, RayEllipsePoints) {
  // Lies outside every ellipse tested, so it cannot be mistaken for a computed point. It is
  // expected when the target equals the centre, as the ray then has no direction.
  const Point2F fallback{-7, -7};
  struct Case {
    Point2F target;
    float rx, ry;
    Point2F expected;
  };
  const Case cases[] = {
      {{10, 0}, 5, 3, {5, 0}},
      {{-10, 0}, 5, 3, {-5, 0}},
      {{0, -10}, 5, 3, {0, -3}},
      {{0, 10}, 5, 3, {0, 3}},
      {{0, 0}, 5, 3, fallback},
      {{10, 10}, 5, 5, {3.5355f, 3.5355f}},
      {{-10, -10}, 5, 5, {-3.5355f, -3.5355f}},
  };
  for (const Case &c : cases) {
    const Point2F p = RayEllipsePoint({0, 0}, c.target, fallback, c.rx, c.ry);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3);
  }
  const Point2F off = RayEllipsePoint({100, 50}, {110, 60}, fallback, 5, 5);
  EXPECT_NEAR(off.x, 103.5355, 1e-2);
  EXPECT_NEAR(off.y, 53.5355, 1e-2);
}

// Builds the two records the arrow helper expects, a move and then an arc, with the start repeated
// in both. A radius of 0 serves as the straight shaft.
std::vector<PathSegment> ArrowShaft(Point2F s, Point2F e, float rx,
                                    SweepDirection sweep = SweepDirection::Clockwise) {
  std::vector<PathSegment> segments(2);
  segments[0].kind = kPathMove;
  segments[0].end = s;
  segments[1].kind = kPathArc;
  segments[1].start = s;
  segments[1].arc.point = e;
  segments[1].arc.size = {rx, rx};
  segments[1].arc.sweepDirection = sweep;
  return segments;
}

// The same state is passed through three calls on purpose. The first puts the base at 100 - 12 =
// 88. With the point at 95 only 5 units remain before the end, so the head shrinks to 5. Moving
// the point back to 50 does not restore 12, so a caller that wants the full length again has to
// start from a fresh state.
TEST(PathGeometryHelpers, ArrowBasePointsShortenTheHeadForGood) {
  ArrowHeadState arrow;
  const auto straight = ArrowShaft({0, 0}, {100, 0}, 0);
  ASSERT_TRUE(ComputeArrowBasePoint(straight, {50, 0}, true, {}, arrow));
  EXPECT_NEAR(arrow.tip.x, 88, 1e-4);
  EXPECT_NEAR(arrow.tip.y, 0, 1e-4);
  ASSERT_TRUE(ComputeArrowBasePoint(straight, {95, 0}, true, {}, arrow));
  EXPECT_EQ(arrow.length, 5);
  EXPECT_NEAR(arrow.tip.x, 95, 1e-4);
  ASSERT_TRUE(ComputeArrowBasePoint(straight, {50, 0}, true, {}, arrow));
  EXPECT_EQ(arrow.length, 5);
  EXPECT_NEAR(arrow.tip.x, 95, 1e-4);

  // A curved shaft: a half circle of radius 50 from (0, 0) to (100, 0) about (50, 0); the
  // base lies on the circle at chord distance 12 from the end.
  ArrowHeadState curved;
  const auto arc = ArrowShaft({0, 0}, {100, 0}, 50);
  ASSERT_TRUE(ComputeArrowBasePoint(arc, {50, -50}, true, {}, curved));
  EXPECT_EQ(curved.length, 12);
  const double fromCentre = std::hypot(curved.tip.x - 50.0, curved.tip.y - 0.0);
  EXPECT_NEAR(fromCentre, 50, 1e-3);
  EXPECT_NEAR(std::hypot(curved.tip.x - 100.0, curved.tip.y - 0.0), 12, 1e-3);
  EXPECT_LT(curved.tip.y, 0); // on the upper half, where the clockwise shaft arrives from
  ArrowHeadState given;
  // Given the centre directly, the result must match the circle found through (0,0), (50,-50) and
  // (100,0), which has the same centre (50,0).
  ASSERT_TRUE(ComputeArrowBasePoint(arc, {50, -50}, false, {50, 0}, given));
  EXPECT_NEAR(given.tip.x, curved.tip.x, 1e-3);
  EXPECT_NEAR(given.tip.y, curved.tip.y, 1e-3);

  ArrowHeadState untouched;
  EXPECT_FALSE(ComputeArrowBasePoint({}, {1, 1}, true, {}, untouched));
  EXPECT_EQ(untouched.length, 12);
}

TEST(PathGeometryHelpers, HitBandIsTenOverZoomAndOpenFiguresAreNeverFilled) {
  // The transform places the figures and the separate zoom sizes the band, so both have to
  // describe the same scale.
  const Matrix3x2 zoom2 = Matrix3x2::Scale(2, 2);
  const auto closed = BuildSubpathGeometries(Outline(u"M0,0 L100,0 L100,100 Z"));
  const auto open = BuildSubpathGeometries(Outline(u"M0,0 L100,0 L100,100"));
  ASSERT_EQ(closed.size(), 1u);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_FALSE(closed[0].open);
  EXPECT_TRUE(open[0].open);
  // Path (80, 20) lies inside the triangle, 20 units from every stroke.
  EXPECT_TRUE(HitTestSubpaths(closed, {160, 40}, zoom2, 2));
  EXPECT_FALSE(HitTestSubpaths(open, {160, 40}, zoom2, 2));
  // The band reaches 2.5 path units (5 view pixels at zoom 2) either side of the line.
  EXPECT_TRUE(HitTestSubpaths(open, {100, 4.8f}, zoom2, 2));
  EXPECT_FALSE(HitTestSubpaths(open, {100, 5.2f}, zoom2, 2));
  EXPECT_TRUE(HitTestSubpaths(open, {100, -4.8f}, zoom2, 2));
  EXPECT_FALSE(HitTestSubpaths({}, {100, 0}, zoom2, 2));
  // Two figures: one per subpath, the second found after the first misses.
  const auto both = BuildSubpathGeometries(Outline(u"M0,0 L10,0 M0,50 L100,50 L100,100 Z"));
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(both[0].open);
  EXPECT_FALSE(both[1].open);
  // View (180,120) is path (90,60), inside the closed triangle and far from the short open line of
  // the first figure.
  EXPECT_TRUE(HitTestSubpaths(both, {180, 120}, zoom2, 2));
}

TEST(PathOutline, EmitsIntoASinkWithBoundsOfTheFigures) {
  const PathOutline outline = Outline(u"M10,10 h20 v30 z M100,100 Q110,120 120,100");
  qm::gfx::PathGeometry geometry;
  std::unique_ptr<qm::gfx::GeometrySink> sink;
  ASSERT_EQ(geometry.Open(sink), qm::gfx::Result::Ok);
  // Emitting leaves the sink open, so the caller closes it before asking the geometry for figures
  // or bounds.
  EmitPathFigures(outline, *sink);
  ASSERT_EQ(sink->Close(), qm::gfx::Result::Ok);
  EXPECT_EQ(geometry.GetFigureCount(), 2);
  qm::gfx::RectF b;
  ASSERT_EQ(geometry.GetBounds(nullptr, b), qm::gfx::Result::Ok);
  EXPECT_NEAR(b.left, 10, 0.01);
  EXPECT_NEAR(b.top, 10, 0.01);
  EXPECT_NEAR(b.right, 120, 0.01);
  // The curve peaks halfway between its ends and its control point: 0.25*100 + 0.5*120 + 0.25*100
  // = 110. Bounds taken from control points would give 120.
  EXPECT_NEAR(b.bottom, 110, 0.2);
}

TEST(PathDataSplit, LargeTextsSplitInOnePass) {
  std::u16string text = u"M0,0";
  for (int i = 0; i < 100000; ++i)
    text += u" L" + std::u16string(1, char16_t(u'0' + i % 10)) + u",1";
  PathData data;
  ASSERT_TRUE(SplitPathData(text, data));
  EXPECT_EQ(data.commands.size(), 100001u);
  PathOutline outline;
  BuildPathOutline(data.commands, {}, Matrix3x2::Identity(), outline);
  EXPECT_EQ(outline.segments.size(), 100001u);

  // About 1 MB in one command: the argument sets are cut into commands, none is lost.
  std::u16string big = u"M0 0 L";
  // Each set adds 10 characters, which gives 104857 line commands besides the move.
  while (big.size() < (1u << 20))
    big += u"12.5 7.25 ";
  ASSERT_TRUE(SplitPathData(big, data));
  EXPECT_GT(data.commands.size(), 100000u);
  EXPECT_EQ(Utf8(data.commands.back().text), "12.5 7.25");
}

} // namespace
