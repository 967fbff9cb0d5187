// The hit tests of the engine on a small page: overlaps, nested groups, an instance with an
// edit box, a locked shape, a hidden link line, a thin line at zoom 2 and a singular scale.
#include "sdk/render2d/Direct2DHandler.h"

#include "sdk/render2d/QmrObject.h"
#include "tests/tools/RenderTestPage.h"
#include "tests/tools/SelectTestPage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using qm::test::IdOf;
using qm::test::SelectTestPage;

struct HitCase {
  float zoom;
  bool editing;
  float x, y; // view pixels
  const char *result;
  const char *part;    // the instance part recorded, "none" for none
  const char *lastHit; // the last node that took the point, "none" when none did
};

class HitTableTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTableTest, FindsTheTopmostSelectableNodeAndRecordsThePart) {
  const HitCase &c = GetParam();
  SelectTestPage f(c.zoom);
  f.engine.SetEditOperationMode(c.editing);
  CSvgNodeBase *hit = f.engine.HitTestSelectable({c.x, c.y}, f.Root());
  EXPECT_EQ(IdOf(hit), c.result);
  EXPECT_EQ(IdOf(f.engine.GetHitPart()), c.part);
  EXPECT_EQ(IdOf(f.engine.GetHitNode()), c.lastHit);
}

INSTANTIATE_TEST_SUITE_P(
    SelectPage, HitTableTest,
    ::testing::Values(HitCase{1, true, 50, 50, "back", "none", "back"},
                      // The later of two overlapping shapes is drawn on top and hit.
                      HitCase{1, true, 95, 50, "front", "none", "front"},
                      // A hidden link's line takes the point and gives nothing, over "back" too.
                      HitCase{1, true, 60, 80, "none", "none", "wire"},
                      HitCase{1, true, 60, 86, "back", "none", "back"},
                      // Parts of nested groups answer for themselves.
                      HitCase{1, true, 170, 30, "o1", "none", "o1"},
                      HitCase{1, true, 230, 30, "i1", "none", "i1"},
                      // An instance answers for its part; its edit box answers for itself.
                      HitCase{1, true, 30, 170, "inst", "part", "part"},
                      HitCase{1, true, 30, 210, "field", "none", "field"},
                      HitCase{1, false, 30, 170, "inst", "part", "part"},
                      HitCase{1, false, 30, 210, "field", "none", "field"},
                      // A locked shape is hit while editing, so that it can be unlocked,
                      // and never in operation; a singular one is never hit.
                      HitCase{1, true, 170, 170, "locked", "none", "locked"},
                      HitCase{1, false, 170, 170, "none", "none", "none"},
                      HitCase{1, true, 320, 170, "none", "none", "none"},
                      // A hidden shape is hit while editing only.
                      HitCase{1, true, 320, 240, "ghost", "none", "ghost"},
                      HitCase{1, false, 320, 240, "none", "none", "none"},
                      // A line takes 1.5 units either side at zoom 1 (width 1 + 2), and 1.25
                      // units (2.5 view pixels) at zoom 2 (width 1 / 2 + 2).
                      HitCase{1, true, 100, 251, "thin", "none", "thin"},
                      HitCase{1, true, 100, 253, "none", "none", "none"},
                      HitCase{2, true, 200, 502, "thin", "none", "thin"},
                      HitCase{2, true, 200, 504, "none", "none", "none"},
                      HitCase{2, true, 100, 100, "back", "none", "back"},
                      HitCase{1, true, 380, 290, "none", "none", "none"}));

TEST(Direct2DHandlerHitTest, FindNodeAtIgnoresLocksHidingAndInstances) {
  SelectTestPage f;
  const struct {
    float x, y;
    const char *id;
  } cases[] = {{60, 80, "wire"},    {170, 170, "locked"}, {30, 170, "part"},
               {320, 240, "ghost"}, {95, 50, "front"},    {380, 290, "none"}};
  for (const auto &c : cases) {
    CSvgNodeBase *found = f.engine.FindNodeAt({c.x, c.y}, f.Root());
    EXPECT_EQ(IdOf(found), c.id) << c.x << "," << c.y;
    if (std::string(c.id) == "part") {
      EXPECT_EQ(found, f.Node("inst/part"));
    }
  }
  EXPECT_EQ(f.engine.FindNodeAt({50, 50}, nullptr), nullptr);
}

TEST(Direct2DHandlerHitTest, FindNodeInRectUsesTheSameRulesWithoutRecordingAHit) {
  SelectTestPage f;
  const struct {
    gfx::RectF rect;
    const char *id;
  } cases[] = {{{40, 40, 60, 60}, "back"},     {{120, 45, 125, 55}, "front"},
               {{160, 160, 180, 180}, "none"}, {{15, 160, 20, 165}, "inst"},
               {{15, 205, 20, 210}, "field"},  {{160, 20, 170, 30}, "o1"},
               {{350, 100, 360, 110}, "none"}, {{305, 155, 315, 165}, "none"}};
  for (const auto &c : cases)
    EXPECT_EQ(IdOf(f.engine.FindNodeInRect(c.rect, f.Root())), c.id)
        << c.rect.left << "," << c.rect.top;
  EXPECT_EQ(f.engine.GetHitNode(), nullptr);
  EXPECT_EQ(f.engine.GetHitPart(), nullptr);
}

TEST(Direct2DHandlerHitTest, TheNodeUnderCreationIsSkipped) {
  SelectTestPage f;
  f.engine.SetCreatingNode(f.Node("front"));
  EXPECT_EQ(IdOf(f.engine.HitTestSelectable({95, 50}, f.Root())), "back");
  EXPECT_EQ(IdOf(f.engine.FindNodeAt({95, 50}, f.Root())), "back");
}

TEST(Direct2DHandlerHitTest, SymbolEditingSearchesTheEditedSymbol) {
  SelectTestPage f;
  ASSERT_TRUE(f.engine.SetDrawComponent(u"Box"));
  CSvgNodeBase *root = f.engine.GetSearchRoot();
  ASSERT_NE(root, f.Root());
  CSvgNodeBase *hit = f.engine.HitTestSelectable({20, 20}, root);
  EXPECT_EQ(IdOf(hit), "part");
  EXPECT_EQ(hit->GetParent(), root);
}

TEST(Direct2DHandlerHitTest, TheBoxPreCheckHoldsEveryPointTheExactTestHits) {
  for (const float zoom : {1.0f, 2.0f, 0.5f}) {
    qm::test::RenderTestPage f(400, 300);
    f.engine.SetZoomScale(zoom);
    const std::vector<CSvgNodeBase *> nodes = {
        f.Add(nullptr, DEF_NODE_RECT,
              {{u"x", u"20"},
               {u"y", u"20"},
               {u"width", u"60"},
               {u"height", u"30"},
               {u"rotate", u"30"},
               {u"center-x", u"50"},
               {u"center-y", u"35"}}),
        f.Add(nullptr, DEF_NODE_ELLIPSE,
              {{u"cx", u"150"},
               {u"cy", u"60"},
               {u"rx", u"40"},
               {u"ry", u"15"},
               {u"scale-x", u"-1.5"},
               {u"rotate", u"45"}}),
        f.Add(nullptr, DEF_NODE_POLYLINE,
              {{u"points", u"20,120 120,125 20,130"}, {u"stroke-width", u"6"}}),
        f.Add(nullptr, DEF_NODE_LINE,
              {{u"x1", u"150"},
               {u"y1", u"120"},
               {u"x2", u"250"},
               {u"y2", u"180"},
               {u"stroke-width", u"3"}}),
        f.Add(nullptr, DEF_NODE_PATH, {{u"d", u"M 260 20 Q 300 0 340 40 L 300 80 Z"}}),
        f.Add(nullptr, DEF_NODE_PATH, {{u"d", u"M 260 120 C 280 90 320 150 340 120"}}),
        f.Add(nullptr, DEF_NODE_POLYGON, {{u"points", u"40,200 100,260 10,250"}}),
        f.Add(nullptr, DEF_NODE_TEXT, {{u"x", u"150"}, {u"y", u"220"}}),
    };
    f.Render();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-10, 410 * zoom), y(-10, 310 * zoom);
    int hits = 0, rejected = 0;
    for (int i = 0; i < 4000; ++i) {
      const gfx::Point2F p{x(random), y(random)};
      for (CSvgNodeBase *node : nodes) {
        const bool may = f.engine.MayHitObject(p, node);
        const bool hit = f.engine.HitTestObject(p, node);
        EXPECT_TRUE(may || !hit) << "zoom " << zoom << " type " << node->Get_pg_type() << " at "
                                 << p.x << "," << p.y;
        hits += hit;
        rejected += !may;
      }
    }
    // Points that hit and points the box test turns away both occur.
    EXPECT_GT(hits, 100) << zoom;
    EXPECT_GT(rejected, 4000 * 6) << zoom;
  }
}

} // namespace
