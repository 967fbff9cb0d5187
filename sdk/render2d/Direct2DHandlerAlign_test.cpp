// Alignment and even spacing of the engine's selection: rectangles placed in page units, drawn
// at a zoom, aligned, and their translations and present flags read back.
#include "sdk/render2d/Direct2DHandler.h"

#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the engine's alignment over small pages and checks where the nodes end up. The table test
// builds a fresh page for a case, sets the zoom, adds the rectangles, renders, fills the selection
// in the listed order and then calls SetSelectAlign; the render comes first because alignment
// works on the drawn extents. Two more tests build their selections by hand, one with nodes that
// take no part and one with a group. Moves are read back as translations in page units, along with
// the flag that makes the page save them.
struct Box {
  float x, y, w, h;
};

// The three lists run in parallel: moves[i] and flagged[i] belong to boxes[i], whatever order the
// engine sorts its spans into. A flag can be set beside a move of 0, since centring and spacing
// shift a node without first checking that it has to move.
struct AlignCase {
  const char *name;
  float zoom;
  int mode;
  std::vector<Box> boxes;    // selected in this order
  std::vector<float> moves;  // the translation along the mode's axis afterwards
  std::vector<bool> flagged; // whether that translation's present flag is set
};

// The attribute strings are locals, so the pointers from c_str() are good just until this function
// returns. The cast relies on the node type asked for in the same call.
CSvgNodeGbase *AddRect(qm::test::RenderTestPage &f, const Box &b) {
  const std::u16string x = qm::FromUtf8(std::to_string(b.x)).GetString();
  const std::u16string y = qm::FromUtf8(std::to_string(b.y)).GetString();
  const std::u16string w = qm::FromUtf8(std::to_string(b.w)).GetString();
  const std::u16string h = qm::FromUtf8(std::to_string(b.h)).GetString();
  return static_cast<CSvgNodeGbase *>(
      f.Add(nullptr, DEF_NODE_RECT,
            {{u"x", x.c_str()}, {u"y", y.c_str()}, {u"width", w.c_str()}, {u"height", h.c_str()}}));
}

TEST(Direct2DHandlerAlignTest, EdgesCentresAndGapsMoveTheSelectionInPageUnits) {
  // Extents are in view units and moves in page units: at zoom 2, left edges of 10 and 40 differ
  // by 30, which Shift divides by the zoom to give -15. For the middles the centres are 5 and 50,
  // the reference 27.5 and the moves 22.5 and -22.5. In the first gaps case the running correction
  // is -10 at the second box and 0 again at the third, which is shifted by 0 and so still gets its
  // flag; the lowest box is not shifted.
  const AlignCase cases[] = {
      // Left edges at 10, 40 and 70 view units at zoom 2.
      {"left",
       2,
       0,
       {{5, 0, 10, 10}, {20, 0, 10, 10}, {35, 0, 10, 10}},
       {0, -15, -30},
       {false, true, true}},
      {"right",
       2,
       2,
       {{5, 0, 10, 10}, {20, 0, 10, 10}, {35, 0, 10, 10}},
       {30, 15, 0},
       {true, true, false}},
      {"centres",
       2,
       1,
       {{5, 0, 10, 10}, {20, 0, 10, 10}, {35, 0, 10, 10}},
       {15, 0, -15},
       {true, true, true}},
      {"top", 1, 3, {{0, 30, 10, 10}, {20, 10, 10, 20}}, {-20, 0}, {true, false}},
      {"middles", 1, 4, {{0, 0, 10, 10}, {20, 40, 10, 20}}, {22.5f, -22.5f}, {true, true}},
      {"bottom", 1, 5, {{0, 30, 10, 10}, {20, 10, 10, 20}}, {0, 10}, {false, true}},
      // Gaps of 10 and 30 become two of 20: only the middle one moves.
      {"gaps",
       1,
       6,
       {{0, 0, 10, 10}, {20, 0, 10, 10}, {60, 0, 10, 10}},
       {0, 10, 0},
       {false, true, true}},
      {"gaps in any order",
       1,
       6,
       {{60, 0, 10, 10}, {0, 0, 10, 10}, {20, 0, 10, 10}},
       {0, 0, 10},
       {true, false, true}},
      {"gaps at zoom 2",
       2,
       7,
       {{0, 0, 10, 10}, {0, 20, 10, 10}, {0, 60, 10, 10}},
       {0, 10, 0},
       {false, true, true}},
      // Overlaps give negative gaps whose average is kept: -20 and 10 become -5 and -5.
      {"overlaps",
       1,
       6,
       {{0, 0, 40, 10}, {20, 0, 30, 10}, {60, 0, 10, 10}},
       {0, 15, 0},
       {false, true, true}},
      {"two spaced", 1, 6, {{0, 0, 10, 10}, {50, 0, 10, 10}}, {0, 0}, {false, true}},
      {"one spaced", 1, 6, {{0, 0, 10, 10}}, {0}, {false}},
      {"unknown mode", 1, 8, {{0, 0, 10, 10}, {50, 0, 10, 10}}, {0, 0}, {false, false}},
  };
  for (const AlignCase &c : cases) {
    qm::test::RenderTestPage f(400, 300);
    f.engine.SetZoomScale(c.zoom);
    std::vector<CSvgNodeGbase *> nodes;
    for (const Box &b : c.boxes)
      nodes.push_back(AddRect(f, b));
    f.Render();
    f.engine.GetSelection().assign(nodes.begin(), nodes.end());
    f.engine.SetSelectAlign(c.mode);
    // The same choice of axis as the engine makes. Mode 8 counts as vertical here, but both axes
    // are compared with 0 for it.
    const bool horizontal = c.mode <= 2 || c.mode == 6;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const float moved =
          horizontal ? nodes[i]->Get_pg_xtranslate() : nodes[i]->Get_pg_ytranslate();
      const bool flag =
          horizontal ? nodes[i]->Get_b_pg_xtranslate() : nodes[i]->Get_b_pg_ytranslate();
      EXPECT_NEAR(moved, c.moves[i], 1e-4) << c.name << " #" << i;
      EXPECT_EQ(flag, c.flagged[i]) << c.name << " #" << i;
      // The other axis is left alone.
      EXPECT_EQ(horizontal ? nodes[i]->Get_pg_ytranslate() : nodes[i]->Get_pg_xtranslate(), 0)
          << c.name;
    }
  }
}

TEST(Direct2DHandlerAlignTest, DefsAndTrendPartsInTheSelectionAreLeftOut) {
  qm::test::RenderTestPage f(400, 300);
  CSvgNodeGbase *a = AddRect(f, {10, 0, 10, 10});
  CSvgNodeGbase *b = AddRect(f, {40, 0, 10, 10});
  CSvgNodeBase *defs = f.Add(nullptr, DEF_NODE_DEFS);
  CSvgNodePgTrend *trend = f.page.CreateTrend(nullptr, u"", 0, 0, 200, 100, 0, 0, 0, nullptr, 1,
                                              nullptr, 1, 0, 0, nullptr);
  ASSERT_NE(trend, nullptr);
  CSvgNodeBase *part = trend->GetFirstChild();
  ASSERT_NE(part, nullptr);
  // Makes sure the trend's first child is one of its parts and not an ordinary shape, which would
  // rightly be aligned.
  ASSERT_GE(part->Get_pg_type(), DEF_NODE_PG_TRENDSERIES);
  f.Render();
  const float partBefore = static_cast<CSvgNodeGbase *>(part)->Get_pg_xtranslate();
  f.engine.GetSelection() = {defs, part, a, b};
  f.engine.SetSelectAlign(0);
  // The reference is a's own left edge at 10, so a stays and b goes from 40 to 10.
  EXPECT_FLOAT_EQ(a->Get_pg_xtranslate(), 0);
  EXPECT_FLOAT_EQ(b->Get_pg_xtranslate(), -30);
  EXPECT_EQ(static_cast<CSvgNodeGbase *>(part)->Get_pg_xtranslate(), partBefore);
  // The move shows up in the saved text because Shift passes true for the present flag.
  EXPECT_NE(SavedText(*b).find(u"translate(-30,0)"), std::u16string::npos);
}

TEST(Direct2DHandlerAlignTest, GroupsAndInstancesAlignByTheBoxOfTheirParts) {
  qm::test::RenderTestPage f(400, 300);
  CSvgNodeGbase *rect = AddRect(f, {10, 0, 10, 10});
  auto *group = static_cast<CSvgNodeGbase *>(f.Add(nullptr, DEF_NODE_G));
  f.Add(group, DEF_NODE_RECT, {{u"x", u"50"}, {u"y", u"0"}, {u"width", u"5"}, {u"height", u"5"}});
  f.Add(group, DEF_NODE_RECT, {{u"x", u"70"}, {u"y", u"0"}, {u"width", u"5"}, {u"height", u"5"}});
  f.Render();
  f.engine.GetSelection() = {group, rect};
  f.engine.SetSelectAlign(2);
  // The group's box ends at 75: the rectangle's right edge at 20 follows it.
  EXPECT_FLOAT_EQ(rect->Get_pg_xtranslate(), 55);
  // The group already lies at the reference, and edge alignment skips Shift for such a node, so
  // its flag stays unset.
  EXPECT_FALSE(group->Get_b_pg_xtranslate());
}

} // namespace
