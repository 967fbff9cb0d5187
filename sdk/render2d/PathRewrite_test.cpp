/*
 * Runs path texts through parsing, scaling and rewriting, and compares the text or the records
 * that come out. A text is split into commands and turned into records; a scaling maps a saved
 * copy of the records into the live ones, and the rewrite puts the live records back into the
 * commands in order. Some tests change a live record by hand before the rewrite, to reach
 * non-finite numbers or a chosen arc centre. Others parse the written text again, since relative
 * numbers and short decimals must not move a point. The arrow tests check the geometry of the
 * refitted arc and head as well as the text.
 */
#include "sdk/render2d/PathRewrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using qm::gfx::ArcSize;
using qm::gfx::Matrix3x2;
using qm::gfx::Point2F;

namespace {

// Keeps the commands next to the records built from them: the rewrite walks both in step, so
// records from another text would land in the wrong commands.
struct Parsed {
  PathData data;
  PathOutline outline;
};

Parsed Parse(std::u16string_view text) {
  Parsed p;
  SplitPathData(text, p.data);
  BuildPathOutline(p.data.commands, {}, Matrix3x2::Identity(), p.outline);
  return p;
}

// Scales the records of `text` the way an edit does and returns the rewritten text.
std::string Scaled(std::u16string_view text, const PathScaling &scaling) {
  Parsed p = Parse(text);
  // The scaling takes its input from this copy and writes into the outline. As both have the same
  // size, the live records are overwritten entry by entry and not replaced first.
  std::vector<PathSegment> saved = p.outline.segments;
  ScalePathSegments(saved, p.outline.segments, scaling);
  return qm::ToUtf8(RewritePathText(p.data.commands, p.outline.segments, {}, p.data.tail));
}

// Scales each axis about the anchor: with anchor (10,0) and scale (2,1), x = 0 goes to 10 + (0 -
// 10) * 2 = -10 and x = 20 goes to 30. The lambda holds copies of its arguments because it
// outlives this call.
PathScaling AboutAnchor(Point2F anchor, Point2F scale, bool ancestor = false) {
  PathScaling s;
  s.point = [anchor, scale](Point2F p) {
    return Point2F{anchor.x + (p.x - anchor.x) * scale.x, anchor.y + (p.y - anchor.y) * scale.y};
  };
  s.radii = scale;
  s.ancestorSpace = ancestor;
  return s;
}

TEST(PathRewrite, WritesScaledRecordsWithTwoDecimals) {
  struct Case {
    std::u16string text;
    PathScaling scaling;
    std::string expected;
  };
  // The point map only shifts while the radii factors double, which shows that arc radii follow
  // `radii` and not `point`: radii 10,10 become 20,20 while the end 20,0 becomes 25,7.
  PathScaling inInstance;
  inInstance.point = [](Point2F p) { return Point2F{p.x + 5, p.y + 7}; };
  inInstance.radii = {2, 2};
  // A cubic's text ends in a blank and the join adds another, hence the two blanks before Z and S.
  // In "m5,5 l10,0" doubled, the points become (10,10) and (30,10), so the relative line is
  // written as 20,0. In ancestor space H and V become L, h becomes l, and both coordinates are
  // written. An incomplete tail such as "L20" is not scaled.
  const Case cases[] = {
      {u"M0,0 L10,0 L10,10", AboutAnchor({0, 0}, {2, 3}), "M0.00,0.00 L20.00,0.00 L20.00,30.00"},
      {u"m5,5 l10,0", AboutAnchor({0, 0}, {2, 2}), "m10.00,10.00 l20.00,0.00"},
      {u"M0,0 H10 V5 h5", AboutAnchor({0, 0}, {2, 2}, true),
       "M0.00,0.00 L20.00,0.00 L20.00,10.00 l10.00,0.00"},
      {u"M0,0 H10 V5 h5", AboutAnchor({0, 0}, {2, 2}), "M0.00,0.00 H20.00 V10.00 h10.00"},
      {u"M0,0 C1,1 2,2 3,3 Z", {}, "M0.00,0.00 C1.00,1.00 2.00,2.00 3.00,3.00  Z"},
      {u"M0,0 C0,10 10,10 10,0 S20,-10 20,0", AboutAnchor({0, 0}, {1, 2}),
       "M0.00,0.00 C0.00,20.00 10.00,20.00 10.00,0.00  S20.00,-20.00 20.00,0.00 "},
      {u"M0,0 Q5,10 10,0 T20,0", AboutAnchor({10, 0}, {2, 1}),
       "M-10.00,0.00 Q0.00,10.00 10.00,0.00 T30.00,0.00"},
      {u"M0,0 A10,5 30 0,1 20,0", {}, "M0.00,0.00 A10.00,5.00 30 0,1 20.00,0.00"},
      {u"M0,0 A10,5 30.7 1,0 20,0", {}, "M0.00,0.00 A10.00,5.00 30.70 1,0 20.00,0.00"},
      {u"M0,0 A10,10 0 0,1 20,0", inInstance, "M5.00,7.00 A20.00,20.00 0 0,1 25.00,7.00"},
      {u"M0,0 L1 2 3 4", {}, "M0.00,0.00 L1.00,2.00 L3.00,4.00"},
      {u"M10,10 L20,10 z l5,5", {}, "M10.00,10.00 L20.00,10.00 z l5.00,5.00"},
      {u"M0,0 L10,10 L20", AboutAnchor({0, 0}, {2, 2}), "M0.00,0.00 L20.00,20.00 L20"},
      {u"M0,0 L10,10 20 M1,1", AboutAnchor({0, 0}, {2, 2}), "M0.00,0.00 L20.00,20.00 20 M1,1"},
      // Numbers that two decimals would change keep the digits they need.
      {u"M0,0 L-0.001,0", {}, "M0.00,0.00 L-0.001,0.00"},
      {u"M0,0 A10,5 30.005 0,1 20,0", {}, "M0.00,0.00 A10.00,5.00 30.005 0,1 20.00,0.00"},
      // After a close the current point is the figure's start again.
      {u"M0,50 L100,7 V130 Z H10", AboutAnchor({0, 0}, {1, 1}, true),
       "M0.00,50.00 L100.00,7.00 L100.00,130.00 Z L10.00,50.00"},
      {u"M0,50 L100,7 V130 z v10 h5", AboutAnchor({0, 0}, {2, 2}),
       "M0.00,100.00 L200.00,14.00 V260.00 z v20.00 h10.00"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Scaled(c.text, c.scaling), c.expected) << qm::ToUtf8(CString(c.text.c_str()));
}

// Rewriting the records of a text and reading the result gives the same commands: a second
// rewrite writes the same text.
TEST(PathRewrite, RewriteReachesAFixedPointAtOnce) {
  // In the text starting at 30000001 the move's record holds 30000000, the nearest float. The
  // first l0.3,0.7 was read to 30000001.7, recorded as 30000002, so the rewrite gives a y offset
  // of 2.00. Reading that reaches 30000002 exactly, and the second rewrite has nothing left to
  // correct.
  for (const char16_t *text :
       {u"m0,0 l-0.001 0", u"M0,0 A10,5 30.005 0,1 20,0", u"M1e-7,3.333333 l0.125,-1e-3 h1e-9",
        u"m10,10 l5,0 v5 h-5 z M0,0 c1,2 3,4 5,6 s1,1 2,2 q1,1 2,0 t3,0 a5,4 10.015 1,1 4,4",
        // Relative numbers after a point where float steps by 2, and tiny ones next to it.
        u"m5,5 h10 v10 h-10 z m20,0 l1e-7,30333333 c0.1,.2 0,.3 0.4,1",
        u"M0,30000001 l0.3,0.7 l0.3,0.7 v0.9 h1e-30 q0.5,0.5 1,1 t0.5,0.5",
        u"m3e7,3e7 l-3e7,-3e7 l1e-30,1e-30 a1,1 0 0,1 1e-20,0.1",
        // A number below the float range is a negative zero as a record.
        u"m20,-7.331e-72 l0.33,0.1 L-1e-60,-1e-50"}) {
    SCOPED_TRACE(qm::ToUtf8(CString(text)));
    Parsed first = Parse(text);
    const CString once = RewritePathText(first.data.commands, first.outline.segments, {}, {});
    Parsed second = Parse(once.View());
    ASSERT_FALSE(second.data.IsMalformed()) << qm::ToUtf8(once);
    const CString twice = RewritePathText(second.data.commands, second.outline.segments, {}, {});
    EXPECT_EQ(qm::ToUtf8(twice), qm::ToUtf8(once));
  }
}

// Relative numbers are written from the point the reader reaches, not from the records' float
// points, so that the text reads back as the same points also far from the origin.
TEST(PathRewrite, RelativeNumbersReadBackAsTheSamePoints) {
  // In the 1e8 text the last long line ends near 2.8 while its origin reads back as 1e8. The
  // offset has to be written as -99999997.20; rounded to float it would be -100000000 and the
  // point would land on 0.
  for (const char16_t *text :
       {u"m20,30333338 c0.1,.2 0,.3 0.4,1 l0.1,0.1", u"M0,30000001 l0.3,0.7 l0.3,0.7 v0.9 h0.1",
        u"m1e8,1e8 l0.5,0.5 s0.7,0.7 2.3,2.3 l-1e8,-1e8 l0.001,0.001",
        u"m0.1,0.2 l0.1,0.2 l0.1,0.2 l0.1,0.2 l0.1,0.2 l0.1,0.2 l0.1,0.2 l0.1,0.2"}) {
    SCOPED_TRACE(qm::ToUtf8(CString(text)));
    Parsed first = Parse(text);
    const std::vector<PathSegment> before = first.outline.segments;
    const CString once = RewritePathText(first.data.commands, first.outline.segments, {}, {});
    const Parsed again = Parse(once.View());
    // An assertion that stops the test, because the loop below indexes both vectors by the same i.
    ASSERT_EQ(again.outline.segments.size(), before.size()) << qm::ToUtf8(once);
    for (std::size_t i = 0; i < before.size(); ++i) {
      const Point2F a = SegmentEndPoint(before[i]), b = SegmentEndPoint(again.outline.segments[i]);
      // Compared exactly, without a tolerance: the offsets are chosen so that the reader's sum
      // rounds to the very same float.
      EXPECT_EQ(a.x, b.x) << i << " " << qm::ToUtf8(once);
      EXPECT_EQ(a.y, b.y) << i << " " << qm::ToUtf8(once);
    }
  }
}

TEST(PathRewrite, KeepsTheOldTextOfARecordThatIsNotFinite) {
  Parsed p = Parse(u"M0,0 L10,10 L20,20");
  // The record's text fails as a whole, so y stays in its old form too. The next L is absolute and
  // is therefore written without regard to the point before it.
  p.outline.segments[1].end.x = std::numeric_limits<float>::infinity();
  EXPECT_EQ(qm::ToUtf8(RewritePathText(p.data.commands, p.outline.segments, {}, {})),
            "M0.00,0.00 L10,10 L20.00,20.00");
  p = Parse(u"M0,0 A5,5 0 0,1 10,0");
  // The radii and the end point are finite and do get written, but into a local text that is
  // dropped when the rotation fails; the command keeps "5,5" and not "5.00,5.00".
  p.outline.segments[1].arc.rotationAngle = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(qm::ToUtf8(RewritePathText(p.data.commands, p.outline.segments, {}, {})),
            "M0.00,0.00 A5,5 0 0,1 10,0");
}

TEST(PathRewrite, RewrittenTextParsesBackToTheSameRecords) {
  Parsed p =
      Parse(u"m10,10 l5,0 v5 h-5 z M0,0 c1,2 3,4 5,6 s1,1 2,2 q1,1 2,0 t3,0 a5,4 10 1,1 4,4");
  const std::vector<PathSegment> before = p.outline.segments;
  const CString text = RewritePathText(p.data.commands, p.outline.segments, {}, {});
  const Parsed again = Parse(text.View());
  ASSERT_FALSE(again.data.IsMalformed());
  ASSERT_EQ(again.outline.segments.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    const Point2F a = SegmentEndPoint(before[i]), b = SegmentEndPoint(again.outline.segments[i]);
    EXPECT_EQ(again.outline.segments[i].kind, before[i].kind) << i;
    EXPECT_EQ(again.outline.segments[i].relative, before[i].relative) << i;
    EXPECT_NEAR(a.x, b.x, 0.011) << i;
    EXPECT_NEAR(a.y, b.y, 0.011) << i;
  }
  // The back mapping takes the points out of an instance's position scale.
  Parsed q = Parse(u"M2,4 L6,8");
  EXPECT_EQ(qm::ToUtf8(RewritePathText(q.data.commands, q.outline.segments,
                                       [](Point2F p) {
                                         return Point2F{p.x / 2, p.y / 4};
                                       },
                                       {})),
            "M1.00,1.00 L3.00,2.00");
  // Radii go through the map as differences, so its offset cancels: (0,0) maps to (-50,-7/3) and
  // (10,12) to (-45,5/3), which leaves 5 and 4. The end point takes the whole map, from (120,7) to
  // (10,0).
  Parsed arc = Parse(u"M100,7 A10,12 0 0,1 120,7");
  EXPECT_EQ(qm::ToUtf8(RewritePathText(arc.data.commands, arc.outline.segments,
                                       [](Point2F p) {
                                         return Point2F{(p.x - 100) / 2, (p.y - 7) / 3};
                                       },
                                       {})),
            "M0.00,0.00 A5.00,4.00 0 0,1 10.00,0.00");
}

TEST(PathRewrite, ArcCentreFollowsTheGivenRule) {
  Parsed p = Parse(u"M0,0 A10,10 0 0,1 20,0");
  std::vector<PathSegment> saved = p.outline.segments;
  PathScaling s = AboutAnchor({0, 0}, {2, 2});
  // The rule runs before the live record is overwritten, so `live` still holds the centre from
  // before this scaling. `s` is captured by reference and must stay alive through the call.
  s.arcCentre = [&s](PathSegment &from, const PathSegment &live) {
    from.arcCentre = live.arcCentre; // refreshed from the live record first
    return s.point(from.arcCentre);
  };
  // Set on the live record after the copy was taken, so a result of (20,6) proves that the rule
  // read the live centre (10,3) and then scaled it.
  p.outline.segments[1].arcCentre = {10, 3};
  ScalePathSegments(saved, p.outline.segments, s);
  EXPECT_EQ(saved[1].arcCentre.x, 10);
  EXPECT_EQ(p.outline.segments[1].arcCentre.x, 20);
  EXPECT_EQ(p.outline.segments[1].arcCentre.y, 6);
  // An empty saved list must return before the sizes are compared, or the live records would be
  // replaced by the empty list.
  std::vector<PathSegment> none;
  ScalePathSegments(none, p.outline.segments, s);
  EXPECT_EQ(p.outline.segments.size(), 2u);
}

// The arrow preset's records: a move, the shaft's arc, a move to its end and the two wings.
Parsed Arrow(std::u16string_view text) {
  // The closing z yields no record, which leaves five; with fewer, the head would not be rebuilt.
  Parsed p = Parse(text);
  EXPECT_EQ(p.outline.segments.size(), 5u);
  return p;
}

TEST(PathRewrite, ArrowKeepsACircularShaftAndRebuildsItsHead) {
  // The shaft is a half circle with its midpoint at (50,-50). Doubling x gives the ends (0,0) and
  // (200,0) and the midpoint (100,-50). A circle through these has its centre at (100,k) with (k +
  // 50)² = 100² + k², so k = 75 and the radius is 125.
  Parsed p = Arrow(u"M0,0 A50,50 0 0,1 100,0 M100,0 L90,5 L90,-5 z");
  const std::vector<PathSegment> saved = p.outline.segments;
  ArrowHeadState arrow;
  ScaleArrowSegments(
      saved, p.outline.segments,
      [](Point2F q) {
        return Point2F{2 * q.x, q.y};
      },
      arrow);
  const PathSegment &arc = p.outline.segments[1];
  EXPECT_NEAR(arc.arc.point.x, 200, 1e-4);
  EXPECT_NEAR(arc.arcMidPoint.x, 100, 1e-3);
  EXPECT_NEAR(arc.arcMidPoint.y, -50, 1e-3);
  EXPECT_NEAR(arc.arcCentre.x, 100, 1e-3);
  EXPECT_NEAR(arc.arcCentre.y, 75, 1e-3);
  EXPECT_NEAR(arc.arc.size.width, 125, 1e-3);
  EXPECT_EQ(arc.arc.size.width, arc.arc.size.height);
  // Both squared distances from the midpoint to the ends are 12500; their sum of 25000 is below
  // the squared chord of 40000, so the arc is small.
  EXPECT_EQ(arc.arc.arcSize, ArcSize::Small);
  EXPECT_EQ(arrow.length, 12);
  // The base lies on the circle, 12 from the end; the wings straddle it across the chord.
  EXPECT_NEAR(std::hypot(arrow.tip.x - 100.0, arrow.tip.y - 75.0), 125, 1e-2);
  EXPECT_NEAR(std::hypot(arrow.tip.x - 200.0, arrow.tip.y), 12, 1e-3);
  // The second wing is the first mirrored through `tip`, so their mean is `tip` and each lies 12 *
  // tan(pi/8), about 4.97, away from it.
  const Point2F b1 = p.outline.segments[3].end, b2 = p.outline.segments[4].end;
  EXPECT_EQ(p.outline.segments[2].end.x, arc.arc.point.x);
  EXPECT_NEAR((b1.x + b2.x) / 2, arrow.tip.x, 1e-3);
  EXPECT_NEAR((b1.y + b2.y) / 2, arrow.tip.y, 1e-3);
  EXPECT_NEAR(std::hypot(b1.x - arrow.tip.x, b1.y - arrow.tip.y), 12 * std::tan(M_PI / 8), 1e-3);

  // A short shaft shortens the head to half the distance from the moved midpoint to the end.
  Parsed small = Arrow(u"M0,0 A10,10 0 0,1 20,0 M20,0 L15,2 L15,-2 z");
  const std::vector<PathSegment> savedSmall = small.outline.segments;
  ArrowHeadState shortened;
  ScaleArrowSegments(
      savedSmall, small.outline.segments,
      [](Point2F q) {
        return Point2F{2 * q.x, q.y};
      },
      shortened);
  // The moved midpoint is (20,-10) and the end (40,0), about 22.36 apart, so the head length is
  // about 11.18.
  const Point2F n = small.outline.segments[1].arcMidPoint;
  EXPECT_NEAR(shortened.length, std::hypot(n.x - 40.0, n.y) / 2, 1e-3);
  EXPECT_LT(shortened.length, 12);
  const std::string text =
      qm::ToUtf8(RewritePathText(small.data.commands, small.outline.segments, {}, small.data.tail));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; it
  // stops before the wings' computed coordinates.
  EXPECT_EQ(text.rfind("M0.00,0.00 A25.00,25.00 0 0,1 40.00,0.00 M40.00,0.00 L", 0), 0u) << text;
}

} // namespace
