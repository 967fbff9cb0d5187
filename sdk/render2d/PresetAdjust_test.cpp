/*
 * Drags the adjust handles of preset shapes and checks the path text and records that come out. A
 * page holds one path node; its text is set, drawn and given handles, then a drag rewrites the
 * text, and a further render turns that text back into records. Some tests compare numbers read
 * back this way, others look at the dragged object directly. The order matters: handles are placed
 * from drawn records, and the saved records must be taken before a drag begins. The checks run
 * from a golden text over the ruled kinds, through single limits and chains of drags, to random
 * input.
 */
#include "sdk/render2d/PresetAdjust.h"
#include "tests/support/TreePaths.h"

#include "platform/Utf.h"
#include "sdk/render2d/PresetShape.h"
#include "sdk/render2d/QmrPath.h"
#include "sdk/svg/SvgExtShapeType.h"
#include "sdk/svg/SvgNodePath.h"
#include "tests/tools/GoldenText.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

// A page with one preset shape of a kind; its text can be set again and a handle dragged.
struct AdjustPage : qm::test::RenderTestPage {
  int kind;
  CSvgNodePath *node = nullptr;

  // The node starts with an empty path, so a test must call Reset or ResetBox before it drags; the
  // handles do not exist until then.
  explicit AdjustPage(int presetKind) : RenderTestPage(240, 200), kind(presetKind) {
    node = static_cast<CSvgNodePath *>(Add(nullptr, DEF_NODE_PATH,
                                           {{u"d", u"M0,0 z"},
                                            {u"fill", u"none"},
                                            {u"stroke", u"rgb(0,0,255)"},
                                            {u"data-type", ExtShapeTypeName(presetKind)}}));
  }
  CQmrPath *Object() { return ObjectAs<CQmrPath>(node); }
  // Sets the text, draws it and places the handles; the drag starts from these records.
  CQmrPath *Reset(const CString &d) {
    // The order is fixed: the render builds the records from the new text, the handles are
    // computed from those records, and the copy is taken last so that it matches both.
    node->Set_d(d, true);
    Render();
    CQmrPath *path = Object();
    path->ComputeAdjustHandles(kind);
    path->savedSegments = path->segments;
    return path;
  }
  // The box runs from the origin to second, so a negative x gives a shape mirrored to the left, as
  // {-200, 100} does.
  CQmrPath *ResetBox(PointF second) {
    return Reset(BuildPresetShapePathData(kind, {0, 0}, second));
  }
  // Moves the handle and returns the node's text as UTF-8. It does not render, so the object still
  // holds the state the drag left; call Reread for records parsed from the text.
  std::string Drag(int handle, gfx::Point2F start, gfx::Point2F pointer) {
    Object()->MovePresetHandle(kind, start, pointer, handle, CString(node->Get_d()));
    return qm::ToUtf8(CString(node->Get_d()));
  }
  // The records as the written text reads back.
  CQmrPath *Reread() {
    Render();
    return Object();
  }
};

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(v));
  return std::string(text) == "-0.00" ? "0.00" : text;
}

std::string Point(gfx::Point2F p) {
  return "(" + Number(p.x) + "," + Number(p.y) + ")";
}

// The kinds with a rule, and the handle numbers each rule uses (empty: any number).
const std::set<int> kAnyHandle = {100, 107, 109, 110, 113, 114, 116, 128, 129, 130,
                                  131, 132, 148, 157, 191, 192, 193, 194, 195, 196,
                                  197, 198, 199, 200, 201, 202, 203, 204, 205};
const std::set<int> kTwoHandles = {101, 102, 103, 105, 106, 119, 120, 121, 142,
                                   143, 145, 149, 150, 151, 152, 153, 154, 159};
const std::set<int> kOneHandle = {104, 122, 123, 124, 125, 126, 135, 137,
                                  138, 139, 140, 141, 146, 147, 155};

// Kind 144 stands in none of the sets because it takes four handle numbers, 100 to 103; UsesHandle
// treats it apart in the same way.
bool HasRule(int kind) {
  return kAnyHandle.count(kind) || kTwoHandles.count(kind) || kOneHandle.count(kind) || kind == 144;
}

// Tells whether a drag with this number may change the shape. For the first set the answer is true
// whatever the number, even one with no handle point behind it.
bool UsesHandle(int kind, int handle) {
  if (kAnyHandle.count(kind))
    return true;
  if (kTwoHandles.count(kind))
    return handle == 100 || handle == 101;
  if (kOneHandle.count(kind))
    return handle == 100;
  return kind == 144 && handle >= 100 && handle <= 103;
}

// Writes one line per kind, orientation, handle and pointer, so a changed rule shows up as a
// changed line in the fixture. Adding a kind to the sets, or a pointer below, changes the expected
// text too.
TEST(PresetAdjustTest, EveryRuledKindAndHandleMatchesTheFixture) {
  std::ostringstream text;
  const gfx::Point2F far[2] = {{-1000, -1000}, {1000, 1000}};
  for (int kind = 100; kind <= 205; ++kind) {
    if (!HasRule(kind))
      continue;
    AdjustPage f(kind);
    for (const bool mirrored : {false, true}) {
      const float sx = mirrored ? -1 : 1;
      const PointF box{200 * sx, 100};
      // The count comes from the shape itself, so each handle the shape offers is dragged; a ruled
      // kind without handles fails here instead of dropping out of the text unnoticed.
      const std::size_t handles = f.ResetBox(box)->handlePoints.size();
      ASSERT_GT(handles, 0u) << kind;
      for (std::size_t i = 0; i < handles; ++i) {
        // The first pointer lies a quarter of the way from the handle to the box's centre: a
        // handle at (180, 0) in the plain box gives (160, 12.5).
        const gfx::Point2F h = f.ResetBox(box)->handlePoints[i];
        // Inside the shape, at the box's corners (the limits of most rules), far outside.
        std::vector<gfx::Point2F> pointers = {{h.x + (100 * sx - h.x) / 4, h.y + (50 - h.y) / 4}};
        if (!mirrored)
          pointers.insert(pointers.end(), {{100, 50}, {0, 0}, {200, 100}});
        // The far points are flipped with the box, so a mirrored drag leaves the shape on the same
        // side as the plain one.
        for (const gfx::Point2F &p : far)
          pointers.push_back({p.x * sx, p.y});
        for (const gfx::Point2F &p : pointers) {
          // The previous drag rewrote the text, so the shape is built again; otherwise the result
          // would depend on the order of the pointers.
          f.ResetBox(box);
          const std::string d = f.Drag(100 + int(i), h, p);
          text << kind << (mirrored ? " mirrored" : " plain") << " h" << 100 + i << " " << Point(p)
               << ": " << d << "\n";
        }
      }
    }
  }
  qm::test::ExpectMatchesGoldenText(text.str(), QM_FIXTURES_DIR + "/render/path/preset_adjust.txt");
}

float Dist(gfx::Point2F a, gfx::Point2F b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// One drag and the numbers it must give. The handle is a number from 100 up, and handle - 100 is
// its index in handlePoints. The check gets a path it may change, as the star cases compute the
// handles again.
struct EdgeCase {
  const char *name;
  int kind;
  PointF box;
  int handle;
  gfx::Point2F pointer;
  std::function<void(CQmrPath &)> check;
};

// The records after the drag, as its text reads back; R(k) the point of record k.
#define R(k) path.segments[k].end
// A curve's end is read from point3 of its cubic, so checks use E for curve records and R for the
// others. Both macros expect a variable called path in scope.
#define E(k) path.segments[k].cubic.point3

TEST(PresetAdjustTest, EdgeCasesGiveTheRulesNumbers) {
  const EdgeCase cases[] = {
      {"snip stops at half the height",
       100,
       {200, 100},
       100,
       {-500, 0},
       [](CQmrPath &path) {
         // The pointer asks for a cut of 700, but the limit is half the smaller side, 100 / 2 =
         // 50. That puts the top point at 200 - 50 = 150 and the side point at 50.
         EXPECT_FLOAT_EQ(R(1).x, 150);
         EXPECT_FLOAT_EQ(R(2).y, 50);
       }},
      {"snip 0 right of the edge",
       100,
       {200, 100},
       100,
       {300, 0},
       [](CQmrPath &path) {
         EXPECT_FLOAT_EQ(R(1).x, 200);
         EXPECT_FLOAT_EQ(R(2).y, 0);
       }},
      {"mirrored snip",
       100,
       {-200, 100},
       100,
       {-190, 0},
       [](CQmrPath &path) {
         // Mirrored, the cut is measured from the edge at -200: -190 is 10 away, so the side point
         // is 10 down. In the next case -20 would mean 180, which is held to 50 and gives -150.
         EXPECT_FLOAT_EQ(R(1).x, -190);
         EXPECT_FLOAT_EQ(R(2).y, 10);
       }},
      {"mirrored snip at its limit",
       100,
       {-200, 100},
       100,
       {-20, 0},
       [](CQmrPath &path) { EXPECT_FLOAT_EQ(R(1).x, -150); }},
      {"diagonal snips stop at m and stay symmetric",
       102,
       {200, 100},
       101,
       {50, 0},
       [](CQmrPath &path) {
         // Moving one handle changes both opposite corners: the cut of 50 appears as 200 - 50 on
         // the right and as 50 on the left.
         EXPECT_FLOAT_EQ(R(1).x, 150);
         EXPECT_FLOAT_EQ(R(5).x, 50);
         EXPECT_FLOAT_EQ(R(2).y, 50);
         EXPECT_FLOAT_EQ(R(6).y, 50);
       }},
      {"round corner's controls in the side middles",
       104,
       {200, 100},
       100,
       {180, 0},
       [](CQmrPath &path) {
         // The pointer 20 from the edge gives a corner of 20. Its control points lie halfway to
         // the box corner, at (180 + 200) / 2 = 190 across and 20 / 2 = 10 down.
         EXPECT_FLOAT_EQ(R(1).x, 180);
         EXPECT_FLOAT_EQ(E(2).y, 20);
         EXPECT_FLOAT_EQ(path.segments[2].cubic.point1.x, 190);
         EXPECT_FLOAT_EQ(path.segments[2].cubic.point2.y, 10);
       }},
      {"square top corners",
       105,
       {200, 100},
       100,
       {300, 0},
       [](CQmrPath &path) {
         // A pointer beyond the right edge means a radius of 0, so the ends of both top curves
         // fall on the box corners.
         EXPECT_FLOAT_EQ(R(1).x, 200);
         EXPECT_FLOAT_EQ(E(2).y, 0);
         EXPECT_FLOAT_EQ(R(0).x, 0);
         EXPECT_FLOAT_EQ(E(8).x, 0);
       }},
      {"apex above the left corner",
       107,
       {200, 100},
       100,
       {-50, 0},
       [](CQmrPath &path) { EXPECT_FLOAT_EQ(R(1).x, 0); }},
      {"tear tip into the centre",
       113,
       {200, 100},
       100,
       {50, 10},
       [](CQmrPath &path) {
         // The pointer is left of the centre, and the tip goes no further than the centre itself,
         // (100, 50).
         EXPECT_FLOAT_EQ(E(2).x, 100);
         EXPECT_FLOAT_EQ(E(2).y, 50);
       }},
      {"octagon cuts stop at half the smaller side",
       116,
       {200, 100},
       100,
       {500, 0},
       [](CQmrPath &path) {
         // The cut is held to 100 / 2 = 50 and shows on three records: 50 from the left, 200 - 50
         // = 150 and 50 down.
         EXPECT_FLOAT_EQ(R(1).x, 50);
         EXPECT_FLOAT_EQ(R(2).x, 150);
         EXPECT_FLOAT_EQ(R(3).y, 50);
       }},
      {"block arc band of no thickness",
       119,
       {200, 100},
       101,
       {100, -100},
       [](CQmrPath &path) {
         // The inner arc takes the outer radii, 200 / 2 and 100 / 2, so the band has no thickness
         // and its inner end meets the outer one at the top.
         EXPECT_NEAR(path.segments[3].arc.size.width, 100, 1e-3);
         EXPECT_NEAR(path.segments[3].arc.size.height, 50, 1e-3);
         EXPECT_NEAR(R(2).x, 100, 1e-3);
         EXPECT_NEAR(R(2).y, 0, 1e-3);
       }},
      {"block arc inner radii 20 and 0",
       119,
       {100, 60},
       101,
       {60, 30},
       [](CQmrPath &path) {
         // The outer radii are 50 and 30, and the band takes the same thickness from both. At 30
         // the smaller one is used up: 50 - 30 = 20 and 30 - 30 = 0.
         EXPECT_NEAR(path.segments[3].arc.size.width, 20, 1e-3);
         EXPECT_NEAR(path.segments[3].arc.size.height, 0, 1e-3);
       }},
      {"stripe above the top",
       122,
       {200, 100},
       100,
       {50, -50},
       [](CQmrPath &path) {
         // The pointer's -50 is held to the top edge, and the stripe's other end reaches the full
         // width.
         EXPECT_FLOAT_EQ(R(0).y, 0);
         EXPECT_FLOAT_EQ(R(1).x, 200);
       }},
      {"donut ring equals the outer one",
       126,
       {200, 100},
       100,
       {0, 50},
       [](CQmrPath &path) {
         // The inner ring's records begin at 6, so record 6 is compared with 0, 8 with 2 and 9
         // with 3.
         EXPECT_NEAR(R(6).x, R(0).x, 1e-3);
         EXPECT_NEAR(E(8).x, E(2).x, 1e-3);
         EXPECT_NEAR(E(9).y, E(3).y, 1e-3);
       }},
      {"donut ring shrinks to the centre",
       126,
       {200, 100},
       100,
       {150, 50},
       [](CQmrPath &path) {
         // The pointer has passed the centre, so the ring collapses onto (100, 50) and does not
         // turn inside out.
         EXPECT_NEAR(R(6).x, 100, 1e-3);
         EXPECT_NEAR(E(8).x, 100, 1e-3);
         EXPECT_NEAR(E(9).y, 50, 1e-3);
       }},
      {"can top at least 5 high",
       128,
       {200, 100},
       100,
       {100, 0},
       [](CQmrPath &path) {
         // The lid keeps a height of 5 even with the pointer on the top edge; record 0 starts at
         // its middle, 2.5.
         EXPECT_NEAR(E(1).y, 5, 1e-3);
         EXPECT_NEAR(R(0).y, 2.5, 1e-3);
       }},
      {"cube depth reaches the whole side",
       129,
       {100, 100},
       100,
       {0, 500},
       [](CQmrPath &path) {
         // The depth is held to the side of 100, so the front face starts at the bottom and has no
         // width left.
         EXPECT_FLOAT_EQ(R(0).y, 100);
         EXPECT_FLOAT_EQ(R(2).x, 0);
       }},
      {"sun disc at the left edge",
       132,
       {200, 100},
       100,
       {0, 50},
       [](CQmrPath &path) {
         // The disc's reach is held to 0.75 of the smaller side, 75, so its left point is at 100 -
         // 75 = 25. The ray tips, six records apart for a quarter turn, stay on the box.
         EXPECT_NEAR(R(0).x, 25, 1e-3);
         EXPECT_NEAR(R(6).x, 200, 1e-3);
         EXPECT_NEAR(R(12).y, 0, 1e-3);
       }},
      {"sun disc at the centre",
       132,
       {200, 100},
       100,
       {100, 50},
       [](CQmrPath &path) {
         // With the pointer on the centre the disc still keeps 4 units to the left, 100 - 96,
         // while the ray tips stay on the box.
         EXPECT_NEAR(R(0).x, 96, 1e-3);
         EXPECT_NEAR(R(18).x, 0, 1e-3);
       }},
      {"fold at least 5",
       137,
       {200, 100},
       100,
       {200, 100},
       [](CQmrPath &path) {
         // The pointer on the corner asks for no fold; the least fold of 5 gives 200 - 5 and 100 -
         // 5.
         EXPECT_FLOAT_EQ(R(3).x, 195);
         EXPECT_FLOAT_EQ(R(2).y, 95);
       }},
      {"brace curls stop at a quarter of the smaller span",
       139,
       {100, 100},
       100,
       {0, 500},
       // A quarter of the smaller of the height (100) and the span R6.e to R12 (82.2).
       [](CQmrPath &path) { EXPECT_NEAR(R(0).x - R(2).x, 20.55, 1e-3); }},
      {"left brace point stays above the top",
       142,
       {200, 100},
       100,
       {0, -50},
       [](CQmrPath &path) {
         // The curls lose all their height, so their curves end at the y they start from, and the
         // point is at 50 although the pointer went to -50.
         EXPECT_FLOAT_EQ(E(3).y, 50);
         EXPECT_FLOAT_EQ(E(1).y, R(0).y);
         EXPECT_FLOAT_EQ(R(5).y, E(6).y);
       }},
      {"notch keeps the head's slope",
       148,
       {200, 100},
       101,
       {100, 0},
       [](CQmrPath &path) {
         EXPECT_FLOAT_EQ(R(4).x, 100);
         // The notch point must lie on a line through record 6 parallel to the head's edge between
         // records 4 and 3, so its x follows from its y and that edge's slope.
         EXPECT_NEAR(R(7).x, R(6).x + (R(7).y - R(6).y) * (R(3).x - R(4).x) / (R(3).y - R(4).y),
                     1e-3);
       }},
      {"up arrow head fills the height",
       151,
       {200, 100},
       100,
       {0, 500},
       [](CQmrPath &path) { EXPECT_FLOAT_EQ(R(0).y, R(4).y); }},
      {"equal bars limited to half the width",
       159,
       {100, 300},
       100,
       {0, -500},
       [](CQmrPath &path) { EXPECT_FLOAT_EQ(R(3).y - R(0).y, 50); }},
      {"multiply arms of no width",
       157,
       {200, 100},
       100,
       {50, 0},
       [](CQmrPath &path) {
         // Records 0 and 1 are the two corners of one arm's end, so they coincide when the arm has
         // no width.
         EXPECT_NEAR(R(0).x, R(1).x, 1e-3);
         EXPECT_NEAR(R(0).y, R(1).y, 1e-3);
       }},
      {"straight arrow tail stays straight",
       144,
       {200, 100},
       100,
       {-20, 10},
       [](CQmrPath &path) {
         // A radius of 0 marks a straight arrow. Moving the tail must leave it at 0 while the tail
         // goes exactly to the pointer.
         EXPECT_FLOAT_EQ(path.segments[1].arc.size.width, 0);
         EXPECT_FLOAT_EQ(R(0).x, -20);
         EXPECT_FLOAT_EQ(R(0).y, 10);
       }},
      {"arrow bulge bends it on a circle",
       144,
       {200, 100},
       101,
       {150, 20},
       [](CQmrPath &path) {
         const PathSegment &arc = path.segments[1];
         // Stops here if the arrow stayed straight, since the distances below mean something for a
         // real radius alone.
         ASSERT_GT(arc.arc.size.width, 0);
         EXPECT_NEAR(Dist(arc.arcCentre, R(0)), arc.arc.size.width, 0.05);
         EXPECT_NEAR(Dist(arc.arcCentre, arc.arc.point), arc.arc.size.width, 0.05);
       }},
      {"star at the top tip: the full radii",
       191,
       {200, 100},
       100,
       {100, -50},
       [](CQmrPath &path) {
         // For a star, arcCentre.x of record 0 holds the ratio of the inner points, not a centre.
         // ComputeAdjustHandles measures it from the records, so it is called on the reread path
         // first.
         path.ComputeAdjustHandles(191);
         EXPECT_NEAR(path.segments[0].arcCentre.x, 1, 1e-3);
       }},
      {"star at the centre: ratio 0.05",
       191,
       {200, 100},
       100,
       {100, 50},
       [](CQmrPath &path) {
         // The pointer on the centre would give a ratio of 0; the rule keeps at least 0.05.
         path.ComputeAdjustHandles(191);
         EXPECT_NEAR(path.segments[0].arcCentre.x, 0.05, 1e-3);
       }},
      {"tail from the bottom's right half",
       201,
       {200, 100},
       100,
       {150, 200},
       [](CQmrPath &path) {
         // The tip is on the pointer, and the tail's feet are 25 to either side of it, at 175 and
         // 125.
         EXPECT_FLOAT_EQ(R(10).x, 150);
         EXPECT_FLOAT_EQ(R(10).y, 200);
         EXPECT_NEAR(R(9).x, 175, 1e-3);
         EXPECT_NEAR(R(11).x, 125, 1e-3);
         EXPECT_EQ(path.calloutTipSegment, 10);
         // The sides without a tail still own a slot of records. There the tip record lies on the
         // point before it, so the record count is the same wherever the tail is.
         for (int slot : {1, 5, 13}) {
           EXPECT_FLOAT_EQ(R(slot + 1).x, R(slot).x) << slot;
           EXPECT_FLOAT_EQ(R(slot + 1).y, R(slot).y) << slot;
         }
       }},
      {"pointer above the centre: right side's upper half",
       201,
       {200, 100},
       100,
       {100, -50},
       [](CQmrPath &path) {
         EXPECT_FLOAT_EQ(R(6).y, -50);
         // The tail's foot is at 44.45 - 33.3375 = 11.1125, and the tip index 6 shows that the
         // right side's upper slot was chosen.
         EXPECT_NEAR(R(5).y, 44.45f - 3 * 11.1125f, 1e-3);
         EXPECT_EQ(path.calloutTipSegment, 6);
       }},
      {"rounded callout corners a quarter of the smaller half",
       202,
       {200, 100},
       100,
       {150, 200},
       [](CQmrPath &path) {
         EXPECT_NEAR(R(0).y, 11.1125, 1e-3);
         EXPECT_NEAR(E(1).x, 11.1125, 1e-3);
       }},
      {"smallest bubble on the pointer",
       204,
       {200, 100},
       100,
       {-50, 150},
       [](CQmrPath &path) {
         // Records 0 and 2 end at opposite sides of the bubble, so the middle of their x values is
         // its centre, and record 0 lies at the centre's height.
         EXPECT_NEAR((R(0).x + E(2).x) / 2, -50, 1e-3);
         EXPECT_NEAR(R(0).y, 150, 1e-3);
       }},
  };
  for (const EdgeCase &c : cases) {
    SCOPED_TRACE(c.name);
    AdjustPage f(c.kind);
    const CQmrPath *before = f.ResetBox(c.box);
    // Guards the index on the next line, so a shape that lost a handle fails under its name.
    ASSERT_GT(before->handlePoints.size(), std::size_t(c.handle - 100));
    const gfx::Point2F start = before->handlePoints[std::size_t(c.handle - 100)];
    const std::string d = f.Drag(c.handle, start, c.pointer);
    SCOPED_TRACE(d);
    // The index set by the drag is taken before the reread and put back after it, so the callout
    // checks see the drag's own result.
    const int tip = f.Object()->calloutTipSegment;
    CQmrPath *path = f.Reread();
    path->calloutTipSegment = tip;
    c.check(*path);
  }
}

#undef R
#undef E

// Drags one after another, each from the records as the last one's text reads back, as the
// engine's frames give them.
struct DragSequence : AdjustPage {
  using AdjustPage::AdjustPage;
  // Unlike Drag alone, this renders the new text, places the handles again and saves the records.
  // The next step therefore starts from what the text could carry, and rounding or lost state
  // would show.
  CQmrPath *Step(int handle, gfx::Point2F start, gfx::Point2F pointer) {
    Drag(handle, start, pointer);
    CQmrPath *path = Reread();
    path->ComputeAdjustHandles(kind);
    path->savedSegments = path->segments;
    return path;
  }
};

bool IsLarge(const PathSegment &s) {
  return s.arc.arcSize == gfx::ArcSize::Large;
}

// The arc runs over the top from the left, (0, 50), to the right. A start below the middle makes
// it longer than half a turn, a start above makes it shorter, and the size flags of the outer arc
// (record 1) and inner arc (record 3) must change together.
TEST(PresetAdjustTest, BlockArcStartCrossesTheHalfTurnButNotTheEnd) {
  DragSequence f(119);
  CQmrPath *path = f.ResetBox({200, 100});
  ASSERT_FALSE(IsLarge(path->segments[1]));
  path = f.Step(100, {0, 50}, {50, 100});
  EXPECT_TRUE(IsLarge(path->segments[1]));
  EXPECT_TRUE(IsLarge(path->segments[3]));
  path = f.Step(100, {0, 50}, {50, 0});
  EXPECT_FALSE(IsLarge(path->segments[1]));
  EXPECT_FALSE(IsLarge(path->segments[3]));
  // On the ellipse (radii 100 and 50) towards the pointer: t = sqrt(2000) along (-1, -1).
  EXPECT_NEAR(Dist(path->segments[0].end, {100 - 44.72136f, 50 - 44.72136f}), 0, 0.01);
  // Within 0.02 of the band's end, and across it, nothing moves.
  for (const gfx::Point2F p : {gfx::Point2F{200, 49.9f}, gfx::Point2F{200, 50.5f}}) {
    // Copied again for each pointer, because the step replaces the records that path shows.
    const std::vector<PathSegment> before = path->segments;
    path = f.Step(100, {0, 50}, p);
    EXPECT_NEAR(Dist(path->segments[0].end, before[0].end), 0, 1e-3) << p.y;
    EXPECT_EQ(IsLarge(path->segments[1]), IsLarge(before[1])) << p.y;
  }
}

// Each ray has a tip at record 3k + 6 and base points at 3k + 7 and 3k + 8. Resizing the disc may
// move the base points along their lines from the centre, but not the tips.
TEST(PresetAdjustTest, SunBasePointsKeepTheirDirections) {
  DragSequence f(132);
  CQmrPath *path = f.ResetBox({200, 100});
  const std::vector<PathSegment> before = path->segments;
  const gfx::Point2F c{100, 50};
  // The ratio is the disc's reach over its largest reach, 0.75 * 100 = 75. The pointer at x = 40
  // is 60 from the centre and so gives 60 / 75 = 0.8.
  const float g = 100, s0 = (c.x - before[0].end.x) / (0.75f * g);
  path = f.Step(100, {50, 50}, {40, 50});
  const float s = (c.x - path->segments[0].end.x) / (0.75f * g);
  EXPECT_NEAR(s, 60 / 75.0f, 1e-4);
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(Dist(path->segments[3 * k + 6].end, before[3 * k + 6].end), 0, 1e-3) << k;
    for (int j = 7; j <= 8; ++j) {
      const gfx::Point2F a = before[3 * k + j].end, b = path->segments[3 * k + j].end;
      const gfx::Point2F u{a.x - c.x, a.y - c.y}, v{b.x - c.x, b.y - c.y};
      // A cross product of 0 puts the old and new base points on one line through the centre; the
      // positive dot product below rules out the opposite side, and the distances must scale as
      // the ratio did.
      EXPECT_NEAR(u.x * v.y - u.y * v.x, 0, 0.05) << k << " " << j;
      EXPECT_GT(u.x * v.x + u.y * v.y, 0) << k << " " << j;
      EXPECT_NEAR(Dist(b, c) / Dist(a, c), s / s0, 1e-3) << k << " " << j;
    }
  }
}

TEST(PresetAdjustTest, BracePointShrinksItsCurlsForGood) {
  DragSequence f(142);
  CQmrPath *path = f.ResetBox({200, 100});
  path = f.Step(100, {0, 50}, {0, 90});
  EXPECT_FLOAT_EQ(path->segments[3].cubic.point3.y, 90);
  // With the point at 90, just 10 is left to the bottom, and two curls share it: 10 / 2 = 5.
  EXPECT_NEAR(path->segments[0].end.y - path->segments[1].cubic.point3.y, 5, 1e-3);
  path = f.Step(100, {0, 90}, {0, 50});
  EXPECT_FLOAT_EQ(path->segments[3].cubic.point3.y, 50);
  // Moving the point back does not restore the curls, since the drag reads their size from the
  // records and these now hold 5.
  EXPECT_NEAR(path->segments[0].end.y - path->segments[1].cubic.point3.y, 5, 1e-3);
}

TEST(PresetAdjustTest, ArrowBentOntoItsChordStaysStraight) {
  DragSequence f(144);
  CQmrPath *path = f.ResetBox({200, 100});
  // (100, 50) is the middle of the chord from (0, 0) to (200, 100), so pulling it away bends the
  // arrow and the next step, back onto the chord, must give a radius of exactly 0.
  path = f.Step(101, {100, 50}, {150, 20});
  ASSERT_GT(path->segments[1].arc.size.width, 0);
  path = f.Step(101, {150, 20}, {100, 50});
  EXPECT_EQ(path->segments[1].arc.size.width, 0);
  path = f.Step(100, {0, 0}, {-30, 10});
  EXPECT_EQ(path->segments[1].arc.size.width, 0);
  EXPECT_TRUE(path->segments[0].end.x == -30 && path->segments[0].end.y == 10);
  path = f.Step(102, {200, 100}, {220, 90});
  EXPECT_EQ(path->segments[1].arc.size.width, 0);
  EXPECT_TRUE(path->segments[1].arc.point.x == 220 && path->segments[1].arc.point.y == 90);
  // The head's length is the pointer's distance from the tip.
  f.Drag(103, {200, 100}, {190, 70});
  // The tip is now at (220, 90) and the pointer at (190, 70), so the length is hypot(30, 20),
  // about 36.06. It is read from the dragged object, with no reread in between.
  EXPECT_NEAR(f.Object()->arrowHeadLength, std::hypot(30.0f, 20.0f), 1e-3);
}

TEST(PresetAdjustTest, FivePointStarAtItsCentreShrinksToAThirtieth) {
  DragSequence f(192);
  CQmrPath *path = f.ResetBox({200, 100});
  const std::vector<PathSegment> before = path->segments;
  const gfx::Point2F r0 = before[0].end, r5 = before[5].end, top = before[2].end;
  // Tip 0 and inner point 5 lie opposite each other, so the line through them crosses the centre;
  // c is where it meets the vertical through the top tip.
  const gfx::Point2F c{top.x, r0.y + (top.x - r0.x) * (r0.y - r5.y) / (r0.x - r5.x)};
  path = f.Step(100, {100, 30}, c);
  for (int k = 0; k < 5; ++k) {
    // The inner point 2k + 1 is measured against the outer tip opposite it, five records on: for k
    // = 2, point 5 pairs with tip 0.
    const float across = Dist(before[std::size_t((2 * k + 1 + 5) % 10)].end, c);
    EXPECT_NEAR(Dist(path->segments[std::size_t(2 * k + 1)].end, c), across / 30, 1e-3) << k;
  }
}

// Compares exactly, because records that were left alone must keep the same floats, and a NaN
// counts as a difference. The start point and arcCentre are not compared.
bool SameGeometry(const PathSegment &a, const PathSegment &b) {
  const auto same = [](gfx::Point2F p, gfx::Point2F q) { return p.x == q.x && p.y == q.y; };
  return a.kind == b.kind && same(a.end, b.end) && same(a.cubic.point1, b.cubic.point1) &&
         same(a.cubic.point2, b.cubic.point2) && same(a.cubic.point3, b.cubic.point3) &&
         same(a.arc.point, b.arc.point) && a.arc.size.width == b.arc.size.width &&
         a.arc.size.height == b.arc.size.height && a.arc.arcSize == b.arc.arcSize;
}

TEST(PresetAdjustTest, RecordsThatDoNotMatchTheTemplateAreLeftAlone) {
  const struct {
    const char *name;
    int kind;
    const char16_t *d;
    int handle;
  } cases[] = {
      {"too few records", 100, u"M0,0 L180,0 L200,16.7", 100},
      {"a curve where a line was", 100, u"M0,0 L180,0 C190,0 200,10 200,16.7 L200,100 L0,100 Z",
       100},
      {"a star too short", 191, u"M0,50 L64,32 L100,0 L135,32", 100},
      {"a callout too short", 201, u"M0,0 L30,0 L30,0 L80,0 L200,0 L200,50", 100},
      {"a teardrop of no width", 113, nullptr, 100},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    AdjustPage f(c.kind);
    const CString d =
        c.d != nullptr ? CString(c.d) : BuildPresetShapePathData(c.kind, {0, 0}, {0, 100});
    // This must be a copy: the drag works on the object's own records, and a reference would
    // compare them with themselves.
    const std::vector<PathSegment> before = f.Reset(d)->segments;
    const std::string written = f.Drag(c.handle, {0, 0}, {150, 40});
    EXPECT_EQ(written.find("nan"), std::string::npos) << written;
    const std::vector<PathSegment> &after = f.Object()->segments;
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
      EXPECT_TRUE(SameGeometry(before[i], after[i])) << i;
  }
  // A star whose ratio was never measured (0) keeps its inner points.
  AdjustPage star(191);
  CQmrPath *path = star.ResetBox({200, 100});
  // Cleared after ResetBox, because that call computes the handles and would measure the ratio
  // again.
  path->segments[0].arcCentre.x = 0;
  const std::vector<PathSegment> before = path->segments;
  star.Drag(100, {100, 40}, {100, 20});
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_TRUE(SameGeometry(before[i], star.Object()->segments[i])) << i;
}

bool Finite(gfx::Point2F p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// Random drags over every kind, mirrored and flat boxes and shortened texts: every number
// written is finite, every point record starts where the one before it ends, and kinds without
// a rule, handles a rule does not use and shortened texts keep their geometry.
TEST(PresetAdjustTest, RandomDragsKeepTheTextSound) {
  // The fixed seed makes a failure repeatable with the same standard library; the distributions
  // may give other numbers in another one.
  std::mt19937 random(46);
  const auto uniform = [&random](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  const auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  int checkedKept = 0, changed = 0;
  for (int round = 0; round < 600; ++round) {
    const int kind = pick(100, 205);
    PointF box{uniform(-300, 300), uniform(-300, 300)};
    // Half of the rounds get a box flat in one direction, which tries divisions by a width or
    // height of 0.
    switch (pick(0, 3)) {
    case 0:
      box.x = 0;
      break;
    case 1:
      box.y = 0;
      break;
    default:
      break;
    }
    std::u16string d(BuildPresetShapePathData(kind, {0, 0}, box).View());
    const bool shortened = pick(0, 3) == 0;
    if (shortened) {
      // Cut before a command letter other than the first, dropping at least one record.
      std::vector<std::size_t> letters;
      // The search starts at 1, so the opening move is kept. Cutting just before a letter leaves
      // whole commands and so a valid, shorter path.
      for (std::size_t i = 1; i < d.size(); ++i)
        if (std::u16string_view(u"MLHVCSAmlhvcsa").find(d[i]) != std::u16string_view::npos)
          letters.push_back(i);
      if (letters.empty())
        continue;
      d.resize(letters[std::size_t(pick(0, int(letters.size()) - 1))]);
    }
    SCOPED_TRACE(std::to_string(kind) + " " + qm::ToUtf8(CString(d.c_str())));
    AdjustPage f(kind);
    CQmrPath *path = f.Reset(CString(d.c_str()));
    const std::vector<PathSegment> before = path->segments;
    // The handle number is drawn apart from the start point and may have no handle behind it,
    // which is how unused numbers get tested.
    const int handle = pick(100, 105);
    const gfx::Point2F start =
        path->handlePoints.empty()
            ? gfx::Point2F{0, 0}
            : path->handlePoints[std::size_t(pick(0, int(path->handlePoints.size()) - 1))];
    const std::string written = f.Drag(handle, start, {uniform(-400, 600), uniform(-400, 600)});
    for (const char *bad : {"nan", "inf", "NAN", "INF"})
      EXPECT_EQ(written.find(bad), std::string::npos) << written;
    // The drag changes the object's records in place, so path already shows the result and nothing
    // is rendered here.
    const std::vector<PathSegment> &after = path->segments;
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      const PathSegment &s = after[i];
      EXPECT_TRUE(Finite(s.end) && Finite(s.cubic.point1) && Finite(s.cubic.point2) &&
                  Finite(s.cubic.point3) && Finite(s.arc.point))
          << i;
      // The range test relies on the order of the kind constants. The first record is left out
      // because it has no record before it.
      if (i > 0 && s.kind >= kPathMove && s.kind <= kPathSmoothCubic) {
        const gfx::Point2F end = SegmentEndPoint(after[i - 1]);
        EXPECT_TRUE(s.start.x == end.x && s.start.y == end.y) << i;
      }
    }
    // A shortened text no longer matches its kind's template, so even a ruled kind with a valid
    // handle must leave it alone.
    const bool keeps = !HasRule(kind) || !UsesHandle(kind, handle) || shortened;
    bool same = true;
    for (std::size_t i = 0; i < after.size(); ++i)
      same = same && SameGeometry(before[i], after[i]);
    if (keeps) {
      EXPECT_TRUE(same) << "handle " << handle;
      ++checkedKept;
    } else if (!same) {
      // A drag that should be able to move something is counted, not required to: a limit or a
      // flat box may leave it where it was.
      ++changed;
    }
  }
  // The rounds reached both sides of the property.
  EXPECT_GT(checkedKept, 100);
  // Without these counts the test would still pass if drags did nothing at all, or if no round
  // reached the cases that must stay unchanged.
  EXPECT_GT(changed, 100);
}

} // namespace
