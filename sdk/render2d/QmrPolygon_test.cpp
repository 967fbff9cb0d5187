#include "sdk/render2d/QmrPolygon.h"

#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using qm::test::Rgba;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

CSvgNodePoly *Poly(qm::test::RenderTestPage &f, int code, const char16_t *points,
                   std::initializer_list<std::pair<const char16_t *, const char16_t *>> more = {}) {
  auto *poly = static_cast<CSvgNodePoly *>(
      f.Add(nullptr, code,
            {{u"points", points}, {u"fill", u"rgb(255,0,0)"}, {u"stroke", u"rgb(0,0,255)"}}));
  // Applied after the node is in the page, so these can add to the fill and stroke above or
  // replace them.
  for (const auto &[name, value] : more)
    f.page.UpdateAttribute(poly, CString(name), CString(value), false, false);
  return poly;
}

TEST(QmrPolygonTest, OnePairDrawsNothingAndTwoDrawOneSegment) {
  qm::test::RenderTestPage f;
  CSvgNodePoly *one = Poly(f, DEF_NODE_POLYLINE, u"0,0");
  CSvgNodePoly *two = Poly(f, DEF_NODE_POLYLINE, u"20,50 180,50");
  const qm::test::Frame frame = f.Render();
  auto *single = f.ObjectAs<CQmrPolygon>(one);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->pointCount, 1);
  EXPECT_EQ(single->geometry, nullptr);
  // With a single point there is no geometry, and Draw reports that by returning false instead of
  // failing.
  EXPECT_FALSE(single->Draw(gfx::Matrix3x2()));
  EXPECT_EQ(frame.At(100, 50), kBlue);
  EXPECT_EQ(f.ObjectAs<CQmrPolygon>(two)->points.size(), 2u);
  // An empty first coordinate keeps the old geometry.
  const auto kept = f.ObjectAs<CQmrPolygon>(two)->geometry;
  two->Set_points(u",5 10,10", false);
  f.Render();
  EXPECT_EQ(f.ObjectAs<CQmrPolygon>(two)->geometry, kept);
}

TEST(QmrPolygonTest, PolygonsCloseAndFillPolylinesNever) {
  qm::test::RenderTestPage f;
  Poly(f, DEF_NODE_POLYGON, u"10,10 90,10 90,90 10,10");
  Poly(f, DEF_NODE_POLYLINE, u"110,10 190,10 190,90");
  // (70, 25) and (170, 25) lie at matching places inside the two triangles. Both nodes have a red
  // fill, so the white pixel shows that the polyline ignores its own.
  const qm::test::Frame frame = f.Render();
  EXPECT_EQ(frame.At(70, 25), kRed);
  EXPECT_EQ(frame.At(170, 25), kWhite);
  // The open polyline has no closing edge from its last point back to its first.
  EXPECT_EQ(frame.At(150, 50), kWhite);
}

TEST(QmrPolygonTest, ArrowHeadsFollowTypeAndSpan) {
  struct Case {
    const char16_t *type;
    const char16_t *span;
    float length; // along the line
  };
  // At size 10 the length depends on both type and span: a medium2 arrow is 10 long, while a
  // medium2 diamond reaches back only 5 from the end.
  const Case cases[] = {{u"arrow", u"large1", 15},
                        {u"line arrow", u"medium2", 10},
                        {u"stealth arrow", u"small3", 7},
                        {u"diamond", u"medium2", 5},
                        {u"arrow", u"medium2", 10}};
  for (const Case &c : cases) {
    qm::test::RenderTestPage f;
    CSvgNodePoly *poly = Poly(f, DEF_NODE_POLYLINE, u"20,50 180,50",
                              {{u"pg-end-arrow-type", c.type},
                               {u"pg-end-arrow-span", c.span},
                               {u"pg-end-arrow-size", u"10"}});
    f.Render();
    auto *object = f.ObjectAs<CQmrPolygon>(poly);
    ASSERT_NE(object->endArrowPath, nullptr) << qm::ToUtf8(CString(c.type));
    gfx::RectF head{};
    ASSERT_EQ(object->endArrowPath->GetBounds(nullptr, head), gfx::Result::Ok);
    // The line runs to the right and ends at x 180, so the left edge of the head's bounds gives
    // its length: 165 for the large1 arrow.
    EXPECT_NEAR(180 - head.left, c.length, 0.6) << qm::ToUtf8(CString(c.type));
    EXPECT_EQ(object->beginArrowPath, nullptr);
  }
  // A circle head of span 2 is twice as long along the line as across it, on a slanted line.
  qm::test::RenderTestPage f;
  CSvgNodePoly *poly = Poly(f, DEF_NODE_POLYLINE, u"20,20 100,80",
                            {{u"pg-begin-arrow-type", u"circle"},
                             {u"pg-begin-arrow-span", u"large2"},
                             {u"pg-begin-arrow-size", u"20"}});
  f.page.UpdateAttribute(poly, CString(u"stroke-width"), CString(u"1"), false, false);
  const qm::test::Frame frame = f.Render();
  auto *object = f.ObjectAs<CQmrPolygon>(poly);
  ASSERT_NE(object->beginArrowEllipse, nullptr);
  EXPECT_EQ(object->beginArrowEllipse->GetEllipse().radiusX, 20);
  EXPECT_EQ(object->beginArrowEllipse->GetEllipse().radiusY, 10);
  // Along the line (0.8, 0.6) the head reaches 18 from the tip; across it, not 12.
  EXPECT_EQ(frame.At(20 - 14, 20 - 11), kBlue);
  // Relative to the tip, (8, -10) is 0.4 along the line and 12.8 across it, outside the radius of
  // 10. The blue pixel at (-14, -11) is 17.8 back along the line and within the radius of 20. An
  // ellipse that was not rotated with the line would miss that one.
  EXPECT_EQ(frame.At(20 + 8, 20 - 10), kWhite);
}

TEST(QmrPolygonTest, HiddenPolylineIsDashedLightGreyInEditModeOnly) {
  qm::test::RenderTestPage f;
  CSvgNodePoly *poly = Poly(f, DEF_NODE_POLYLINE, u"20,50 180,50",
                            {{u"stroke-width", u"2"},
                             {u"pg-end-arrow-type", u"arrow"},
                             {u"pg-end-arrow-span", u"medium2"},
                             {u"pg-end-arrow-size", u"10"}});
  poly->Set_visibility(false, true);
  const qm::test::Frame edit = f.Render();
  int grey = 0, white = 0;
  // Stops well before the head, which covers about x 170 to 180. Both colours must turn up more
  // than 20 times: grey alone would be a solid line, white alone no line. The upper bound of 250
  // keeps white out of the grey count.
  for (int x = 30; x < 160; ++x) {
    const Rgba c = edit.At(x, 50);
    grey += c.r == c.g && c.g == c.b && c.r > 120 && c.r < 250;
    white += c == kWhite;
  }
  EXPECT_GT(grey, 20);
  EXPECT_GT(white, 20);
  // The head keeps the stroke colour.
  EXPECT_EQ(edit.At(176, 50), kBlue);
  f.engine.SetEditOperationMode(false);
  const qm::test::Frame run = f.Render();
  EXPECT_EQ(run.At(100, 50), kWhite);
  EXPECT_EQ(run.At(176, 50), kWhite);
}

// A hidden link between two instances whose route and direct connection run through different
// pixels: the route follows y 80, x 100 and y 20, while the direct connection lies on y 50.
struct LinkedPage {
  qm::test::RenderTestPage f{200, 100};
  CSvgNodeBase *from = nullptr;
  CSvgNodeBase *to = nullptr;
  CSvgNodePoly *line = nullptr;
  CSvgNodePgLink *link = nullptr;

  // The line comes first in the page, so that it goes before the instances it names.
  LinkedPage() {
    line = Poly(f, DEF_NODE_POLYLINE, u"20,80 100,80 100,20 160,20");
    link = static_cast<CSvgNodePgLink *>(f.Add(line, DEF_NODE_PG_LINK));
    from = Instance(u"20");
    to = Instance(u"160");
    link->SetFromObject(from);
    link->SetToObject(to);
    link->Set_hidden(true);
  }
  CSvgNodeBase *Instance(const char16_t *x) {
    CSvgNodeBase *use =
        f.Add(nullptr, DEF_NODE_USE, {{u"translate-x", x}, {u"translate-y", u"50"}});
    // The symbol stays empty, so the instance paints nothing over the pixels that are sampled.
    f.Add(use, DEF_NODE_SYMBOL);
    return use;
  }
};

TEST(QmrPolygonTest, HiddenLinkIsNotDrawnAndPreviewsWithoutTouchingTheNode) {
  LinkedPage p;
  const qm::test::Frame unselected = p.f.Render();
  // (60, 80) is on the route and (90, 50) on the direct connection; with nothing selected neither
  // may show.
  EXPECT_EQ(unselected.At(60, 80), kWhite);
  EXPECT_EQ(unselected.At(90, 50), kWhite);
  // Taken before the preview is drawn, to compare with the node's text afterwards.
  const CString points(p.line->Get_points());
  const CString dashes(p.line->Get_stroke_dasharray());
  p.f.engine.GetSelection().push_back(p.from);
  // The second pass would expose a preview that altered the node or the object in the first.
  for (int frame = 0; frame < 2; ++frame) {
    const qm::test::Frame selected = p.f.Render();
    // The straight preview runs from (20, 50) to (160, 50) in dashes; the route stays unseen.
    int grey = 0;
    for (int x = 30; x < 150; ++x) {
      const Rgba c = selected.At(x, 50);
      grey += c.r == c.g && c.g == c.b && c.r < 200;
    }
    EXPECT_GT(grey, 20);
    EXPECT_EQ(selected.At(60, 80), kWhite);
  }
  EXPECT_EQ(CString(p.line->Get_points()), points);
  EXPECT_EQ(CString(p.line->Get_stroke_dasharray()), dashes);
  // The stroke is still blue although the preview was drawn in grey.
  EXPECT_EQ(p.line->Get_stroke()[0], 0);
  EXPECT_EQ(p.line->Get_stroke()[2], 255);
  // A shown link draws its route.
  p.link->Set_hidden(false);
  const qm::test::Frame shown = p.f.Render();
  EXPECT_EQ(shown.At(60, 80), kBlue);
}

} // namespace

namespace {

TEST(QmrPolygonTest, InstanceGluedToALinkLineShowsItsGlueLineToThePointAlongIt) {
  // The instance comes first in the page, so that it goes before the link it is glued to; the
  // line's render object exists from the second frame on.
  qm::test::RenderTestPage f;
  auto *use = static_cast<CSvgNodeUse *>(
      f.Add(nullptr, DEF_NODE_USE, {{u"translate-x", u"90"}, {u"translate-y", u"20"}}));
  CSvgNodeBase *symbol = f.Add(use, DEF_NODE_SYMBOL);
  f.Add(symbol, DEF_NODE_RECT, {{u"width", u"20"}, {u"height", u"20"}, {u"fill", u"rgb(255,0,0)"}});
  CSvgNodePoly *line = Poly(f, DEF_NODE_POLYLINE, u"20,80 180,80");
  auto *link = static_cast<CSvgNodePgLink *>(f.Add(line, DEF_NODE_PG_LINK));
  use->SetToLink(link);
  // Half of the line from x 20 to x 180 is x 100, straight below the centre of the instance.
  use->Set_glue_pos(0.5f);
  f.Render();
  const qm::test::Frame frame = f.Render();
  // The dashed line runs from the instance's centre (100, 30) down to (100, 80) on the line.
  int glue = 0;
  // Starts below the rectangle, which ends at y 40, and stops above the line at y 80. Requiring
  // more red than blue leaves out the blue stroke as well.
  for (int y = 45; y < 76; ++y) {
    const Rgba c = frame.At(100, y);
    glue += c != kWhite && c.r > c.b;
  }
  EXPECT_GT(glue, 5);
  // (140, 55) is halfway from the instance's centre (100, 30) to the line's end (180, 80), so a
  // glue line aimed at the end instead of the glue point would pass through it.
  EXPECT_EQ(frame.At(140, 55), kWhite);
}

} // namespace
