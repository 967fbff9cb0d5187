// The left button in edit mode on the selection test page: gesture sequences through the
// engine's press, move and release to the translation, rotation, centre, line ends and sizes
// they write, the present flags while dragging and after, and the band.
#include "sdk/render2d/Direct2DHandler.h"

#include "sdk/project/DataEventHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/render2d/PresetShape.h"
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/QmrPath.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/svg/SvgExtShapeType.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodeRect.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/tools/RenderTestPage.h"
#include "tests/tools/ScrolledEditBox.h"
#include "tests/tools/SelectTestPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qm::test::SelectTestPage;

CSvgNodeGbase *G(CSvgNodeBase *node) {
  return static_cast<CSvgNodeGbase *>(node);
}

// "d x y" press, "m x y" move, "u x y" release, "s" Shift held for what follows, "n" no key
// held.
void Play(SelectTestPage &f, const std::string &gestures) {
  std::istringstream in(gestures);
  for (std::string g; in >> g;) {
    if (g == "s" || g == "n") {
      f.engine.SetInputFlags(g == "s" ? 4 : 0);
      continue;
    }
    int x = 0, y = 0;
    in >> x >> y;
    if (g == "d")
      f.engine.OnLButtonDown(x, y);
    else if (g == "m")
      f.engine.OnMouseMove(x, y);
    else if (g == "u")
      f.engine.OnLButtonUp(x, y);
  }
  f.engine.SetInputFlags(0);
}

TEST(Direct2DHandlerEditTest, TenPixelsAtZoomTwoMoveFiveUnitsAndSetTheFlagsAtTheRelease) {
  SelectTestPage f(2);
  Play(f, "d 100 100 m 105 100 m 110 104");
  CSvgNodeGbase *back = G(f.Node("back"));
  EXPECT_EQ(f.Selected(), "back");
  EXPECT_FLOAT_EQ(back->Get_pg_xtranslate(), 5);
  EXPECT_FLOAT_EQ(back->Get_pg_ytranslate(), 2);
  EXPECT_FALSE(back->Get_b_pg_xtranslate());
  EXPECT_TRUE(f.engine.GetModifyOpen());
  Play(f, "u 110 104");
  EXPECT_TRUE(back->Get_b_pg_xtranslate());
  EXPECT_TRUE(back->Get_b_pg_ytranslate());
  EXPECT_FALSE(f.engine.GetModifyOpen());
}

std::vector<std::string> gHeard;

void RecordSelection(QmrPtrList *list, CSvgNodeBase *root) {
  std::vector<CSvgNodeBase *> nodes;
  for (int i = 0; list != nullptr && i < list->count; ++i)
    nodes.push_back(static_cast<CSvgNodeBase *>(list->items[i]));
  gHeard.push_back(qm::test::IdsOf(nodes) + "|" + qm::test::IdOf(root));
}

// Each move step follows the selection, the press and the render objects as they are at that
// step, however the steps before it found them.
TEST(Direct2DHandlerEditTest, AMoveStepTakesTheSelectionPressAndObjectsOfItsMoment) {
  SelectTestPage f;
  Play(f, "d 50 50 u 50 50 s d 170 30 u 170 30 n");
  const std::vector<CSvgNodeBase *> both = f.engine.GetSelectList();
  ASSERT_EQ(both.size(), 2u);
  CSvgNodeGbase *a = G(both[0]), *b = G(both[1]);
  const float ax = a->Get_pg_xtranslate(), bx = b->Get_pg_xtranslate();
  const float ay = a->Get_pg_ytranslate(), by = b->Get_pg_ytranslate();
  const auto expectMoved = [&](float ma, float mb, const char *when) {
    EXPECT_FLOAT_EQ(a->Get_pg_xtranslate(), ax + ma) << when;
    EXPECT_FLOAT_EQ(b->Get_pg_xtranslate(), bx + mb) << when;
    EXPECT_FLOAT_EQ(a->Get_pg_ytranslate(), ay + 10) << when;
    EXPECT_FLOAT_EQ(b->Get_pg_ytranslate(), by + 10) << when;
  };
  // The second drag starts from where the first left the shapes.
  Play(f, "d 170 30 m 180 40 u 180 40 d 180 40 m 185 40");
  expectMoved(15, 15, "second drag");
  f.engine.GetSelection().assign(1, b);
  Play(f, "m 190 40");
  expectMoved(15, 20, "one dropped from the selection");
  f.engine.GetSelection().assign(both.begin(), both.end());
  Play(f, "m 195 40");
  expectMoved(25, 25, "taken back");
  // A render object made anew holds no drag of its own: its node stays.
  ASSERT_TRUE(f.engine.DeleteRenderObject(b, false));
  ASSERT_TRUE(f.engine.CreateRenderObject(b));
  Play(f, "m 200 40");
  expectMoved(30, 25, "a new render object");
}

// A locked shape in the selection stays where it is and keeps its size, whatever is dragged.
TEST(Direct2DHandlerEditTest, ADragLeavesALockedShapeOfTheSelectionInPlace) {
  const struct {
    const char *gestures;
    bool backMoves;
  } cases[] = {
      // The locked shape clicked, then "back" added: a drag of either moves "back" alone.
      {"d 170 170 u 170 170 s d 50 50 u 50 50 n d 50 50 m 60 60 u 60 60", true},
      {"d 170 170 u 170 170 s d 50 50 u 50 50 n d 170 170 m 180 180 u 180 180", true},
      // Alone: neither its body nor its corner handle changes it.
      {"d 170 170 u 170 170 d 170 170 m 180 185 u 180 185", false},
      {"d 170 170 u 170 170 d 190 190 m 200 210 u 200 210", false},
  };
  for (const auto &c : cases) {
    SelectTestPage f;
    auto *locked = static_cast<CSvgNodeRect *>(f.Node("locked"));
    ASSERT_TRUE(locked->GetLock());
    Play(f, c.gestures);
    EXPECT_EQ(f.engine.GetSelectList().front(), locked) << c.gestures;
    EXPECT_FLOAT_EQ(locked->Get_pg_xtranslate(), 0) << c.gestures;
    EXPECT_FLOAT_EQ(locked->Get_pg_ytranslate(), 0) << c.gestures;
    EXPECT_FLOAT_EQ(locked->Get_width(), 40) << c.gestures;
    EXPECT_FLOAT_EQ(locked->Get_height(), 40) << c.gestures;
    EXPECT_FLOAT_EQ(G(f.Node("back"))->Get_pg_xtranslate(), c.backMoves ? 10 : 0) << c.gestures;
  }
}

TEST(Direct2DHandlerEditTest, AClickWithoutMovementOpensNoChangeButTellsTheHost) {
  SelectTestPage f;
  CQMRProject project;
  gHeard.clear();
  project.SetCallBackSelectEvent(&RecordSelection);
  f.engine.SetProject(&project);
  Play(f, "d 50 50");
  EXPECT_FALSE(f.engine.GetModifyOpen());
  Play(f, "m 50 50 u 50 50 d 380 290 u 380 290");
  EXPECT_FALSE(f.engine.GetModifyOpen());
  EXPECT_FLOAT_EQ(G(f.Node("back"))->Get_pg_xtranslate(), 0);
  EXPECT_EQ(gHeard, (std::vector<std::string>{"back|none", "|select"}));
}

TEST(Direct2DHandlerEditTest, ABandFromEmptySpaceSelectsWhatLiesInside) {
  SelectTestPage f;
  Play(f, "d 140 90 m 100 50 m 65 15 u 65 15");
  EXPECT_EQ(f.Selected(), "front");
}

TEST(Direct2DHandlerEditTest, ARotationThroughTheNegativeXAxisTurnsOnlyFromThere) {
  SelectTestPage f;
  // The instance (origin 10,150, centre at its origin) shows its knob at (40, 130).
  Play(f, "d 30 170 u 30 170");
  ASSERT_EQ(f.Selected(), "inst");
  CSvgNodeGbase *inst = G(f.Node("inst"));
  const struct {
    int x, y;
    float rotation;
  } steps[] = {
      {40, 130, 0},
      // Onto the negative x axis of the centre: no step, and none from there either.
      {-10, 150, 0},
      {-10, 170, 0},
      // From (-20, 20) to (0, 20) about the centre: a quarter of a half turn back.
      {10, 170, -45},
  };
  f.engine.OnLButtonDown(40, 130);
  ASSERT_EQ(f.engine.GetHitHandle(), 13);
  for (const auto &s : steps) {
    f.engine.OnMouseMove(s.x, s.y);
    EXPECT_NEAR(inst->Get_pg_rotation(), s.rotation, 1e-3) << s.x << "," << s.y;
    EXPECT_FALSE(inst->Get_b_pg_rotation());
  }
  f.engine.OnLButtonUp(10, 170);
  EXPECT_TRUE(inst->Get_b_pg_rotation());
}

// A handle's point in view pixels: the tracker keeps it in the node's own space.
gfx::Point2F HandleInView(SelectTestPage &f, CSvgNodeBase *node, const float (&handle)[4]) {
  return f.engine.FindRenderObject(node)->renderTransform.TransformPoint({handle[0], handle[1]});
}

TEST(Direct2DHandlerEditTest, AMirroredShapeTurnsTheWayThePointerTurnsOnScreen) {
  // The same quarter turn of the pointer about each rectangle's centre as it stands on screen.
  float turned[2] = {};
  for (const bool mirrored : {false, true}) {
    SelectTestPage f;
    CSvgNodeGbase *back = G(f.Node("back"));
    if (mirrored)
      back->Set_pg_xscale(-1, true);
    f.engine.SelectNodeList({back});
    qm::test::RenderFrame(f.engine);
    const CQmrObject *object = f.engine.FindRenderObject(back);
    const gfx::Point2F knob = HandleInView(f, back, object->rotateHandle);
    const gfx::Point2F centre = HandleInView(f, back, object->centreHandle);
    const gfx::Point2F arm{knob.x - centre.x, knob.y - centre.y};
    f.engine.OnLButtonDown(int(std::lround(knob.x)), int(std::lround(knob.y)));
    ASSERT_EQ(f.engine.GetHitHandle(), 13) << mirrored;
    // Clockwise on screen (y down): the arm (x, y) becomes (-y, x).
    const gfx::Point2F to{centre.x - arm.y, centre.y + arm.x};
    f.engine.OnMouseMove(int(std::lround(to.x)), int(std::lround(to.y)));
    f.engine.OnLButtonUp(int(std::lround(to.x)), int(std::lround(to.y)));
    turned[mirrored] = back->Get_pg_rotation();
  }
  EXPECT_NEAR(turned[0], 90, 1.5);
  EXPECT_NEAR(turned[1], turned[0], 1e-2);
}

TEST(Direct2DHandlerEditTest, TheRotationCentreFollowsThePointerAndIsMarkedAtTheRelease) {
  SelectTestPage f;
  CSvgNodeGbase *back = G(f.Node("back"));
  f.engine.SelectNodeList({back});
  qm::test::RenderFrame(f.engine);
  const float x = back->Get_pg_xcenter(), y = back->Get_pg_ycenter();
  const gfx::Point2F at = HandleInView(f, back, f.engine.FindRenderObject(back)->centreHandle);
  const int px = int(std::lround(at.x)), py = int(std::lround(at.y));
  f.engine.OnLButtonDown(px, py);
  ASSERT_EQ(f.engine.GetHitHandle(), 14);
  f.engine.OnMouseMove(px + 4, py + 2);
  f.engine.OnMouseMove(px + 10, py + 6);
  EXPECT_FALSE(back->Get_b_pg_xcenter());
  f.engine.OnLButtonUp(px + 10, py + 6);
  EXPECT_FLOAT_EQ(back->Get_pg_xcenter(), x + 10);
  EXPECT_FLOAT_EQ(back->Get_pg_ycenter(), y + 6);
  EXPECT_TRUE(back->Get_b_pg_xcenter());
  EXPECT_FLOAT_EQ(back->Get_pg_xtranslate(), 0);
}

TEST(Direct2DHandlerEditTest, ALineEndFollowsThePointer) {
  SelectTestPage f;
  Play(f, "d 100 250 u 100 250 d 200 250 m 210 240 u 210 240");
  auto *line = static_cast<CSvgNodeLine *>(f.Node("thin"));
  EXPECT_FLOAT_EQ(line->Get_x1(), 20);
  EXPECT_FLOAT_EQ(line->Get_x2(), 210);
  EXPECT_FLOAT_EQ(line->Get_y2(), 240);
}

TEST(Direct2DHandlerEditTest, ACornerHandleDragResizesFromTheSavedBox) {
  SelectTestPage f;
  // Two steps: each scales from the box at the press, so the last one alone counts.
  Play(f, "d 50 50 u 50 50 d 110 90 m 130 120 m 120 100 u 120 100");
  auto *back = static_cast<CSvgNodeRect *>(f.Node("back"));
  EXPECT_FLOAT_EQ(back->Get_x(), 10);
  EXPECT_FLOAT_EQ(back->Get_width(), 110);
  EXPECT_FLOAT_EQ(back->Get_height(), 90);
  EXPECT_EQ(f.engine.GetHitHandle(), -1);
}

// Every node's saved attributes in document order: what the page file would hold.
std::u16string PageText(CSvgNodeBase *node) {
  std::u16string text = SavedText(*node) + u"\n";
  for (CSvgNodeBase *c = node->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
    text += PageText(c);
  return text;
}

TEST(Direct2DHandlerEditTest, ADragIsOneUndoStepAndAClickNone) {
  const struct {
    const char *gestures;
    int steps;
  } cases[] = {
      {"d 50 50 u 50 50", 0},
      {"d 50 50 m 50 50 u 50 50", 0},
      {"d 50 50 m 60 70 m 80 90 u 80 90", 1},
      // Shift+click two shapes, then drag both.
      {"d 50 50 u 50 50 s d 170 30 u 170 30 n d 170 30 m 180 40 u 180 40", 1},
      // Corner handle, rotation knob and line end.
      {"d 50 50 u 50 50 d 110 90 m 130 120 u 130 120", 1},
      {"d 30 170 u 30 170 d 40 130 m 60 140 u 60 140", 1},
      {"d 100 250 u 100 250 d 200 250 m 210 240 u 210 240", 1},
  };
  for (const auto &c : cases) {
    SelectTestPage f;
    CDataEventHandler &events = *f.page.GetEventHandle();
    const std::u16string before = PageText(f.Root());
    const std::size_t steps = events.GetEventCount();
    Play(f, c.gestures);
    EXPECT_FALSE(f.engine.GetModifyOpen()) << c.gestures;
    ASSERT_EQ(events.GetEventCount(), steps + c.steps) << c.gestures;
    if (c.steps == 0) {
      EXPECT_EQ(PageText(f.Root()), before) << c.gestures;
      continue;
    }
    const std::u16string after = PageText(f.Root());
    EXPECT_NE(after, before) << c.gestures;
    f.engine.ResetRenderEditState();
    f.engine.SetRenderObjectReset();
    events.Undo();
    EXPECT_EQ(PageText(f.Root()), before) << c.gestures;
    events.Redo();
    EXPECT_EQ(PageText(f.Root()), after) << c.gestures;
  }
}

constexpr int kPie = 208;
constexpr int kPresetSmiley = 131;

// A selected preset path from (20, 20) of 160 x 100, drawn so that its handles are placed.
struct PresetPage {
  qm::test::RenderTestPage f{300, 200};
  CSvgNodePath *node = nullptr;
  explicit PresetPage(int kind) {
    // A pie is drawn by its tool as a centre, a radius and an arc.
    const CString d = kind == kPie ? CString(u"M100,70 L20,70 A80,50 0 1,0 100,20 Z")
                                   : BuildPresetShapePathData(kind, {20, 20}, {160, 100});
    node = static_cast<CSvgNodePath *>(f.Add(nullptr, DEF_NODE_PATH,
                                             {{u"d", d.GetString()},
                                              {u"fill", u"none"},
                                              {u"stroke", u"rgb(0,0,255)"},
                                              {u"data-type", ExtShapeTypeName(kind)}}));
    f.Render();
    f.engine.GetSelection().assign(1, node);
    f.Render();
  }
  CQmrPath &Path() { return *f.ObjectAs<CQmrPath>(node); }
  std::string D() { return qm::ToUtf8(CString(node->Get_d())); }
};

TEST(Direct2DHandlerEditTest, AngleAndAdjustHandlesDragThroughTheEngineAsThePathMovesThem) {
  // A pie's angle handles and the adjust handles of four presets, the arrow's four among them
  // and the smiley's mouth.
  for (const int kind : {kPie, 100, 101, kPresetArrow, kPresetSmiley}) {
    PresetPage probe(kind);
    ASSERT_EQ(probe.node->GetExtType(), kind);
    const CQmrPath &drawn = probe.Path();
    const std::vector<gfx::Point2F> handles =
        kind == kPie ? std::vector<gfx::Point2F>{{drawn.angleHandle11[0], drawn.angleHandle11[1]},
                                                 {drawn.angleHandle12[0], drawn.angleHandle12[1]}}
                     : drawn.handlePoints;
    ASSERT_FALSE(handles.empty()) << kind;
    for (const gfx::Point2F at : handles) {
      PresetPage byEngine(kind), byPath(kind);
      const int handle = byEngine.f.engine.HitTestHandle(at, byEngine.node);
      ASSERT_TRUE(handle == 11 || handle == 12 || handle >= 100) << kind << " " << handle;
      const gfx::Point2F steps[] = {{at.x + 6, at.y + 4}, {at.x + 15, at.y + 10}};
      byEngine.f.engine.OnLButtonDown(int(at.x), int(at.y));
      ASSERT_EQ(byEngine.f.engine.GetHitHandle(), handle) << kind;
      for (const gfx::Point2F p : steps)
        byEngine.f.engine.OnMouseMove(int(p.x), int(p.y));
      byEngine.f.engine.OnLButtonUp(int(steps[1].x), int(steps[1].y));
      // The same steps straight on the path object from the geometry kept at the press: each
      // move, then the release again.
      byPath.f.engine.SnapshotGroupGeometry(byPath.node);
      const gfx::Point2F start{float(int(at.x)), float(int(at.y))};
      for (const gfx::Point2F p : {steps[0], steps[1], steps[1]}) {
        const gfx::Point2F pointer{float(int(p.x)), float(int(p.y))};
        if (handle < 100)
          byPath.Path().MoveArcHandle(pointer, handle);
        else
          byPath.Path().MovePresetHandle(kind, start, pointer, handle,
                                         CString(byPath.node->Get_d()));
        byPath.f.Render();
      }
      EXPECT_NE(byEngine.D(), probe.D()) << kind << " " << handle;
      EXPECT_EQ(byEngine.D(), byPath.D()) << kind << " " << handle;
    }
  }
}

constexpr qm::test::Rgba kTrackerGreen{0, 176, 80, 255};

TEST(Direct2DHandlerEditTest, ALoneCurvedArrowOutsideAGroupShowsAndAnswersOnlyItsAdjustHandles) {
  const auto trackerCorner = [](PresetPage &p) {
    const gfx::RectF box = p.Path().trackerBox;
    // The top-right corner: the arrow's start and arc end lie on the other two of its diagonal.
    return p.Path().renderTransform.TransformPoint({box.right, box.top});
  };
  {
    PresetPage arrow(kPresetArrow);
    EXPECT_EQ(arrow.Path().handlePoints.size(), 4u);
    for (std::size_t i = 0; i < arrow.Path().handlePoints.size(); ++i)
      EXPECT_EQ(arrow.f.engine.HitTestHandle(arrow.Path().handlePoints[i], arrow.node),
                100 + int(i));
    // No corner handle is drawn or grabbed, and the press there starts no resize.
    const gfx::Point2F corner = trackerCorner(arrow);
    EXPECT_EQ(arrow.f.engine.HitTestHandle(corner, arrow.node), -1);
    const qm::test::Rgba there = arrow.f.Render().At(int(corner.x), int(corner.y));
    EXPECT_FALSE(qm::test::Near(there, kTrackerGreen, 3)) << there;
  }
  {
    // Beside a second selected node the arrow gets its tracker back.
    PresetPage arrow(kPresetArrow);
    CSvgNodeBase *other =
        arrow.f.Add(nullptr, DEF_NODE_RECT,
                    {{u"x", u"250"}, {u"y", u"150"}, {u"width", u"20"}, {u"height", u"20"}});
    arrow.f.Render();
    arrow.f.engine.GetSelection() = {arrow.node, other};
    arrow.f.Render();
    const gfx::Point2F corner = trackerCorner(arrow);
    EXPECT_EQ(arrow.f.engine.HitTestHandle(corner, arrow.node), 2);
    const qm::test::Rgba there = arrow.f.Render().At(int(corner.x), int(corner.y));
    EXPECT_TRUE(qm::test::Near(there, kTrackerGreen, 3)) << there;
  }
  {
    // A kind other than the arrow keeps its tracker when alone.
    PresetPage block(100);
    EXPECT_EQ(block.f.engine.HitTestHandle(trackerCorner(block), block.node), 2);
  }
}

// A scrolled edit box at (20, 20), selected.
struct ScrolledBoxPage {
  qm::test::RenderTestPage f{300, 200};
  CSvgNodePgEditBox *box = nullptr;
  ScrolledBoxPage() {
    box = qm::test::AddScrolledEditBox(f.page, u"20", u"20");
    f.Render();
    f.engine.GetSelection().assign(1, box);
    f.Render();
  }
  CQmrText &Text() { return *f.ObjectAs<CQmrText>(box); }
  CQmrScrollBar &Bar() { return *Text().verticalBar; }
  // The middle of a part of the bar, in view pixels.
  gfx::Point2F View(const gfx::RectF &part) {
    return Text().renderTransform.TransformPoint(
        {(part.left + part.right) / 2, (part.top + part.bottom) / 2});
  }
};

TEST(Direct2DHandlerEditTest, AThumbDraggedInAnEditBoxScrollsItsTextAndMovesNothing) {
  ScrolledBoxPage p;
  ASSERT_NE(p.Text().verticalBar, nullptr);
  CDataEventHandler &events = *p.f.page.GetEventHandle();
  const std::size_t steps = events.GetEventCount();
  const gfx::Point2F at = p.View(p.Bar().thumb);
  const float track = p.Bar().Track(), range = p.Bar().max - p.Bar().min;
  ASSERT_GT(track, 0);
  p.f.engine.OnLButtonDown(int(at.x), int(at.y));
  p.f.engine.OnMouseMove(int(at.x) + 3, int(at.y) + 10);
  p.f.engine.OnMouseMove(int(at.x) + 5, int(at.y) + 20);
  // The thumb follows the pointer's vertical offset only, in the bar's range.
  const float expected = p.Bar().Clamp(20 / track * range);
  EXPECT_FLOAT_EQ(p.Bar().pos, expected);
  EXPECT_FLOAT_EQ(p.Text().scrollY, expected);
  EXPECT_FALSE(p.f.engine.GetTextEditing());
  p.f.engine.OnLButtonUp(int(at.x) + 5, int(at.y) + 20);
  EXPECT_FLOAT_EQ(p.box->Get_pg_xtranslate(), 0);
  EXPECT_FLOAT_EQ(p.box->Get_pg_ytranslate(), 0);
  EXPECT_EQ(events.GetEventCount(), steps) << "scrolling is no change of the page";
  // After the release the pointer no longer holds the thumb: a drag by the frame moves the box.
  p.f.Render();
  const float kept = p.Bar().pos;
  p.f.engine.OnLButtonDown(20, 40);
  p.f.engine.OnMouseMove(30, 40);
  p.f.engine.OnLButtonUp(30, 40);
  EXPECT_FLOAT_EQ(p.Bar().pos, kept);
  EXPECT_FLOAT_EQ(p.box->Get_pg_xtranslate(), 10);
}

TEST(Direct2DHandlerEditTest, APressOnAScrollArrowStepsTheBarOnce) {
  ScrolledBoxPage pressed, stepped;
  ASSERT_NE(pressed.Text().verticalBar, nullptr);
  const gfx::Point2F at = pressed.View(pressed.Bar().secondArrow);
  pressed.f.engine.OnLButtonDown(int(at.x), int(at.y));
  pressed.f.engine.OnMouseMove(int(at.x), int(at.y) + 15);
  pressed.f.engine.OnLButtonUp(int(at.x), int(at.y) + 15);
  stepped.Bar().hitCode = CQmrScrollBar::kSecondArrow;
  stepped.Text().OnScrollBarClick();
  EXPECT_GT(stepped.Bar().pos, 0);
  EXPECT_FLOAT_EQ(pressed.Bar().pos, stepped.Bar().pos);
  EXPECT_FLOAT_EQ(pressed.box->Get_pg_ytranslate(), 0);
  // A hover over the bar is no press: it steps nothing.
  const float kept = pressed.Bar().pos;
  EXPECT_TRUE(pressed.f.engine.HitTestObject(at, pressed.box));
  EXPECT_FLOAT_EQ(pressed.Bar().pos, kept);
}

TEST(Direct2DHandlerEditTest, ADragPassingOverAScrollBarStillMovesTheSelection) {
  // A group of a scrolled box and a square, dragged by the square across the box's thumb.
  qm::test::RenderTestPage f{300, 200};
  CSvgNodeBase *group = f.Add(nullptr, DEF_NODE_G);
  CSvgNodePgEditBox *box = qm::test::AddScrolledEditBox(f.page, u"20", u"20", group);
  f.Add(group, DEF_NODE_RECT,
        {{u"x", u"250"}, {u"y", u"150"}, {u"width", u"20"}, {u"height", u"20"}});
  f.Render();
  f.engine.SelectNodeList({group});
  f.Render();
  auto *text = f.ObjectAs<CQmrText>(box);
  ASSERT_NE(text->verticalBar, nullptr);
  const gfx::RectF &t = text->verticalBar->thumb;
  const gfx::Point2F thumb =
      text->renderTransform.TransformPoint({(t.left + t.right) / 2, (t.top + t.bottom) / 2});
  f.engine.OnLButtonDown(260, 160);
  f.engine.OnMouseMove(int(thumb.x), int(thumb.y));
  f.engine.OnMouseMove(int(thumb.x), int(thumb.y) + 20);
  f.engine.OnLButtonUp(int(thumb.x), int(thumb.y) + 20);
  EXPECT_FLOAT_EQ(G(group)->Get_pg_xtranslate(), float(int(thumb.x) - 260));
  EXPECT_FLOAT_EQ(G(group)->Get_pg_ytranslate(), float(int(thumb.y) + 20 - 160));
  EXPECT_EQ(text->verticalBar->pos, 0);
}

} // namespace
