/*
 * Checks the vertices found on an outline, the placement of a marker at one of them, and the
 * reading of "url(#id)" references. Outlines are drawn through a geometry sink by a callback in
 * each table row, and markers are bare nodes given attributes directly, so no page or render
 * target is involved. The two table tests trace the row's name, so that a failure tells which case
 * it came from.
 */
#include "sdk/render2d/SvgMarkers.h"

#include "platform/gfx/Factory.h"
#include "platform/gfx/PathGeometry.h"
#include "sdk/svg/SvgNodeBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gfx = qm::gfx;

namespace {

// The figures callback begins and ends its own figures but must leave the sink open, since it is
// closed here. The checks are EXPECT because gtest's ASSERT macros need a function that returns
// void.
std::shared_ptr<gfx::PathGeometry> Path(const std::function<void(gfx::GeometrySink &)> &figures) {
  gfx::Factory factory;
  std::shared_ptr<gfx::PathGeometry> path;
  std::unique_ptr<gfx::GeometrySink> sink;
  EXPECT_EQ(factory.CreatePathGeometry(path), gfx::Result::Ok);
  EXPECT_EQ(path->Open(sink), gfx::Result::Ok);
  figures(*sink);
  EXPECT_EQ(sink->Close(), gfx::Result::Ok);
  return path;
}

TEST(SvgMarkers, VerticesTakeTheWayTheOutlineRunsAndBisectAtCorners) {
  const struct {
    const char *name;
    std::function<void(gfx::GeometrySink &)> figures;
    std::vector<MarkerVertex> vertices;
  } cases[] = {
      {"an open polyline",
       [](gfx::GeometrySink &s) {
         s.BeginFigure({0, 0}, gfx::FigureBegin::Hollow);
         s.AddLine({10, 0});
         s.AddLine({10, 10});
         s.EndFigure(gfx::FigureEnd::Open);
       },
       {{{0, 0}, 0, MarkerPosition::Start},
        {{10, 0}, 45, MarkerPosition::Mid},
        {{10, 10}, 90, MarkerPosition::End}}},
      {"a closed triangle: its first and last vertex bisect the closing and the first side",
       [](gfx::GeometrySink &s) {
         s.BeginFigure({0, 0}, gfx::FigureBegin::Filled);
         s.AddLine({10, 0});
         s.AddLine({10, 10});
         // Closing adds the side from (10,10) back to (0,0), which runs at -135 degrees. With the
         // first side at 0 the bisector is -67.5; at (10,10) the ways 90 and 225 (the same as
         // -135) give 157.5. The start is listed again as the End, so three corners make four
         // vertices.
         s.EndFigure(gfx::FigureEnd::Closed);
       },
       {{{0, 0}, -67.5, MarkerPosition::Start},
        {{10, 0}, 45, MarkerPosition::Mid},
        {{10, 10}, 157.5, MarkerPosition::Mid},
        {{0, 0}, -67.5, MarkerPosition::End}}},
      {"a curve: the ways to and from its control points",
       [](gfx::GeometrySink &s) {
         s.BeginFigure({0, 0}, gfx::FigureBegin::Hollow);
         // Control points are no vertices but set the angles: the way from (0,0) to (0,10) is 90,
         // the way from (10,10) to (10,0) is -90.
         s.AddBezier({{0, 10}, {10, 10}, {10, 0}});
         s.EndFigure(gfx::FigureEnd::Open);
       },
       {{{0, 0}, 90, MarkerPosition::Start}, {{10, 0}, -90, MarkerPosition::End}}},
      {"two subpaths: the end of the first and the start of the second are inner vertices",
       [](gfx::GeometrySink &s) {
         s.BeginFigure({0, 0}, gfx::FigureBegin::Hollow);
         s.AddLine({10, 0});
         s.EndFigure(gfx::FigureEnd::Open);
         // The jump from (10,0) to (20,0) is no segment, so neither side of it is bisected: the
         // angles stay 0 and 90.
         s.BeginFigure({20, 0}, gfx::FigureBegin::Hollow);
         s.AddLine({20, 10});
         s.EndFigure(gfx::FigureEnd::Open);
       },
       {{{0, 0}, 0, MarkerPosition::Start},
        {{10, 0}, 0, MarkerPosition::Mid},
        {{20, 0}, 90, MarkerPosition::Mid},
        {{20, 10}, 90, MarkerPosition::End}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MarkerVertex> got = MarkerVertices(*Path(c.figures));
    // Stops the test on a wrong count, as the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.vertices.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(got[i].at.x, c.vertices[i].at.x);
      EXPECT_FLOAT_EQ(got[i].at.y, c.vertices[i].at.y);
      // Angles are compared as plain numbers, not modulo 360: -202.5 would fail where 157.5 is
      // expected.
      EXPECT_NEAR(got[i].angle, c.vertices[i].angle, 1e-9);
      EXPECT_EQ(got[i].position, c.vertices[i].position);
    }
  }
}

TEST(SvgMarkers, PlacementPutsTheReferencePointOnTheVertex) {
  struct Attribute {
    const char16_t *name, *value;
  };
  const struct {
    const char *name;
    std::vector<Attribute> attributes;
    MarkerVertex vertex;
    // A content point and where it lands.
    gfx::Point2F content, user;
    bool clipped;
  } cases[] = {
      {"a viewBox at half scale, stroke-width units, reversed at the start",
       {{u"viewBox", u"0 0 20 20"},
        {u"markerWidth", u"10"},
        {u"markerHeight", u"10"},
        {u"refX", u"5"},
        {u"refY", u"5"},
        {u"orient", u"auto-start-reverse"}},
       {{100, 50}, 0, MarkerPosition::Start},
       {15, 5},
       {90, 50},
       true},
      {"the same at the end keeps the way of the outline",
       {{u"viewBox", u"0 0 20 20"},
        {u"markerWidth", u"10"},
        {u"markerHeight", u"10"},
        {u"refX", u"5"},
        {u"refY", u"5"},
        {u"orient", u"auto-start-reverse"}},
       {{100, 50}, 0, MarkerPosition::End},
       {15, 5},
       {110, 50},
       true},
      {"user units, a fixed angle that ignores the way, overflow shown",
       {{u"markerUnits", u"userSpaceOnUse"},
        {u"refX", u"1"},
        {u"orient", u"90deg"},
        {u"overflow", u"visible"}},
       {{10, 10}, 45, MarkerPosition::Mid},
       {2, 0},
       {10, 11},
       false},
      {"an angle in turns",
       {{u"markerUnits", u"userSpaceOnUse"}, {u"orient", u"0.5turn"}},
       {{10, 10}, 45, MarkerPosition::Mid},
       {1, 0},
       {9, 10},
       true},
      {"an angle in radians",
       {{u"markerUnits", u"userSpaceOnUse"}, {u"orient", u"-1.5707963rad"}},
       {{10, 10}, 45, MarkerPosition::Mid},
       {1, 0},
       {10, 9},
       true},
      {"no orient: no rotation, the 3 by 3 default viewport",
       {{u"refX", u"1"}, {u"refY", u"1"}},
       {{10, 10}, 45, MarkerPosition::Mid},
       {2, 1},
       {12, 10},
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CSvgNodeBase marker;
    for (const Attribute &a : c.attributes)
      marker.KeepAttribute(a.name, a.value);
    // The stroke width of 2 scales the cases without userSpaceOnUse. In the first, the content
    // point is 10 right of the reference point; the viewBox halves that, the stroke doubles it,
    // and the reversed start turns it left, from 100 to 90. In the last, without a viewBox, 1 unit
    // becomes 2, so x is 12.
    const std::optional<MarkerPlacement> placed = PlaceMarker(marker, c.vertex, 2);
    ASSERT_TRUE(placed);
    const gfx::Point2F at = placed->content.TransformPoint(c.content);
    // The tolerance leaves room for single-precision coordinates and for the rounded radian value
    // of one case.
    EXPECT_NEAR(at.x, c.user.x, 1e-4);
    EXPECT_NEAR(at.y, c.user.y, 1e-4);
    EXPECT_EQ(placed->clipped, c.clipped);
  }
  CSvgNodeBase empty;
  // Only the width is set, so a zero width alone has to be enough to give no placement.
  empty.KeepAttribute(u"markerWidth", u"0");
  EXPECT_FALSE(PlaceMarker(empty, {}, 1)) << "a marker of no width draws nothing";
}

TEST(SvgMarkers, ReferencesAreReadFromUrlsOnly) {
  EXPECT_EQ(ReferencedUrlId(u"url(#a)"), u"a");
  // Blanks and quotes inside the parentheses are dropped along with the fallback colour, while a
  // bare "#c" below is no reference.
  EXPECT_EQ(ReferencedUrlId(u"url( '#b' ) red"), u"b");
  EXPECT_EQ(ReferencedUrlId(u"none"), u"");
  EXPECT_EQ(ReferencedUrlId(u"#c"), u"");
}

} // namespace
