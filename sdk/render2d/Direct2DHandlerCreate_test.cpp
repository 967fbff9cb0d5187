// Creation with a drawing tool through the engine's press, moves and release on a real page
// with a project: the element and attributes each tool leaves, the least extent, the click
// defaults, the multi-press shapes and the keys that end them, the keys typed into a new text,
// the create records and the two host callbacks.
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/Ui.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/render2d/PresetShape.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Plays mouse and key gestures into the engine on a page with a project and compares what the
// tools leave behind. ToolPage joins page, project and callbacks and draws once; a test then
// chooses a tool on the project, plays a gesture string and turns the resulting node into text
// with Describe. The tool has to be chosen before the press, since the engine asks the project for
// it as a gesture begins. The two callbacks write to global lists that a new ToolPage empties, so
// a test must read them before it makes another.
constexpr int kPie = 208;

// Global because the project takes plain function pointers, which carry no state of their own.
std::vector<int> gTools;
std::vector<std::string> gSelections;

void RecordTool(int tool, CQMRProject *) {
  gTools.push_back(tool);
}

// Writes the length of the list, with the node's type added when it holds exactly one: a lone
// rectangle gives "1:" and its type number, two nodes give "2". A null list gives "none", and a
// root passed along adds "|root", so an expected text without that ending also checks that no root
// came.
void RecordSelection(QmrPtrList *list, CSvgNodeBase *root) {
  std::string heard = list != nullptr ? std::to_string(list->count) : "none";
  if (list != nullptr && list->count == 1)
    heard += ":" + std::to_string(static_cast<CSvgNodeBase *>(list->items[0])->Get_pg_type());
  gSelections.push_back(heard + (root != nullptr ? "|root" : ""));
}

// Stream output drops trailing zeros, so 60 stays "60" and 37.5 stays "37.5", which keeps the
// expected texts short.
std::string Num(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// The element a tool made, by what its tool writes, and where it was placed.
std::string Describe(CSvgNodeBase *node) {
  if (node == nullptr)
    return "none";
  std::string text;
  switch (node->Get_pg_type()) {
  case DEF_NODE_LINE: {
    auto *n = static_cast<CSvgNodeLine *>(node);
    text = "line " + Num(n->Get_x2()) + " " + Num(n->Get_y2());
    break;
  }
  // A circle carries r as well as both radii; all three are written out so that a tool that sets
  // just one of them is noticed.
  case DEF_NODE_CIRCLE: {
    auto *n = static_cast<CSvgNodeEllipse *>(node);
    text = "circle " + Num(n->Get_r()) + " " + Num(n->Get_rx()) + " " + Num(n->Get_ry());
    break;
  }
  case DEF_NODE_ELLIPSE: {
    auto *n = static_cast<CSvgNodeEllipse *>(node);
    text = "ellipse " + Num(n->Get_rx()) + " " + Num(n->Get_ry());
    break;
  }
  case DEF_NODE_RECT: {
    auto *n = static_cast<CSvgNodeRect *>(node);
    text = "rect " + Num(n->Get_width()) + " " + Num(n->Get_height());
    break;
  }
  case DEF_NODE_PG_EDITBOX: {
    auto *n = static_cast<CSvgNodePgEditBox *>(node);
    text = "editbox " + Num(n->Get_width()) + " " + Num(n->Get_height());
    break;
  }
  case DEF_NODE_PG_CONTOUR:
  case DEF_NODE_PG_CONTOUR2: {
    // Both contour types share this class, and the draw shape at the end tells them apart.
    auto *n = static_cast<CSvgNodePgTrendContour *>(node);
    text = "contour " + Num(n->Get_width()) + " " + Num(n->Get_height()) + " " +
           qm::ToUtf8(CString(n->Get_draw_shape()));
    break;
  }
  case DEF_NODE_PATH:
    text = "path " + qm::ToUtf8(CString(static_cast<CSvgNodePath *>(node)->Get_d()));
    break;
  case DEF_NODE_POLYLINE:
  case DEF_NODE_POLYGON:
    // The points are taken as stored: the first pair reads "0,0" and later ones have six decimals,
    // so the expected texts mix the two forms.
    text = std::string(node->Get_pg_type() == DEF_NODE_POLYLINE ? "polyline " : "polygon ") +
           qm::ToUtf8(CString(static_cast<CSvgNodePoly *>(node)->Get_points()));
    break;
  default:
    text = "type " + std::to_string(node->Get_pg_type());
  }
  // The translation is read through the base class for whichever type was found, so a node passed
  // in must derive from CSvgNodeGbase.
  auto *g = static_cast<CSvgNodeGbase *>(node);
  return text + " @" + Num(g->Get_pg_xtranslate()) + "," + Num(g->Get_pg_ytranslate());
}

struct ToolPage {
  qm::test::RenderTestPage f{400, 300};
  CQMRProject project;
  qm::ScriptedAnswerer answers;

  // The project is attached before a gesture can ask it for a tool, and the frame comes last so
  // that it is drawn with the zoom and pan of the case.
  explicit ToolPage(float zoom = 1, float panX = 0, float panY = 0) {
    gTools.clear();
    gSelections.clear();
    project.SetCallBackSelectToolBar(&RecordTool);
    project.SetCallBackSelectEvent(&RecordSelection);
    f.engine.SetProject(&project);
    f.engine.SetZoomScale(zoom);
    f.engine.SetPan(panX, panY);
    f.Render();
  }
  CDataEventHandler &Events() { return *f.page.GetEventHandle(); }
  CSvgNodeBase *Last() { return f.LastChild(); }
  int Children() { return f.ChildCount(); }
  // "d x y" press, "m x y" move, "u x y" release, "k code" a key pressed and released.
  void Play(const std::string &gestures) {
    // The letter decides how many numbers follow: one for k, s and f, two for the rest. The unused
    // 0 after s and f is needed, because without it the read of x would fail on the next letter
    // and the rest of the string would not be played.
    std::istringstream in(gestures);
    for (std::string g; in >> g;) {
      int x = 0, y = 0;
      in >> x;
      if (g == "k") {
        f.engine.OnKeyDown(x);
        f.engine.OnKeyUp(x);
        continue;
      }
      if (g == "s") {
        // "s 0": the host's selection tool, chosen from the ribbon.
        project.SetSelectTool(-1, CString(), CString());
        continue;
      }
      if (g == "f") {
        // "f 0": a frame the window draws meanwhile.
        f.Render();
        continue;
      }
      in >> y;
      // Besides the gestures listed above, "c x y" is a double click and "r x y" a press of the
      // right button. An unknown letter uses up its two numbers and does nothing.
      if (g == "d")
        f.engine.OnLButtonDown(x, y);
      else if (g == "m")
        f.engine.OnMouseMove(x, y);
      else if (g == "u")
        f.engine.OnLButtonUp(x, y);
      else if (g == "c")
        f.engine.OnLButtonDblClk(x, y);
      else if (g == "r")
        f.engine.OnRButtonDown(x, y);
    }
  }
};

// One gesture with a tool, the view it is played in and the text Describe must give for the node
// made.
struct ToolCase {
  int tool;
  float zoom, panX, panY;
  const char *gestures;
  const char *expected;
};

// The press fixes the place and the drag the size. With zoom 2 and a pan of 10 and 20, a press at
// (100,80) lies at (100 - 10) / 2 = 45 and (80 - 20) / 2 = 30, and a drag of 60 by 40 gives 30 by
// 20. A drag of -4 across is under the least extent and becomes 10, while -30 is kept. The click's
// default is a view size too: 100 at zoom 1 but 50 page units at zoom 2.
TEST(Direct2DHandlerCreateTest, EachToolLeavesItsElementAtThePressOneCreateStepAndTheSelection) {
  const ToolCase cases[] = {
      {DEF_NODE_LINE, 1, 0, 0, "d 100 80 m 130 90 m 160 120 u 160 120", "line 60 40 @100,80"},
      {DEF_NODE_CIRCLE, 1, 0, 0, "d 100 80 m 160 120 u 160 120", "circle 60 60 60 @100,80"},
      {DEF_NODE_ELLIPSE, 1, 0, 0, "d 100 80 m 40 120 u 40 120", "ellipse 60 40 @100,80"},
      {DEF_NODE_RECT, 1, 0, 0, "d 100 80 m 160 120 u 160 120", "rect 60 40 @100,80"},
      {DEF_NODE_PG_EDITBOX, 1, 0, 0, "d 100 80 m 160 120 u 160 120", "editbox 60 40 @100,80"},
      {DEF_NODE_PG_CONTOUR, 1, 0, 0, "d 100 80 m 160 120 u 160 120", "contour 60 40 rect @100,80"},
      {DEF_NODE_PG_CONTOUR2, 1, 0, 0, "d 100 80 m 160 120 u 160 120",
       "contour 60 40 circle @100,80"},
      {kPie, 1, 0, 0, "d 100 80 m 200 140 u 200 140",
       "path M50.0000,30.0000 L0.0000,30.0000 A50.0000,30.0000 0 1,0 50.0000,0.0000 Z @100,80"},
      {206, 1, 0, 0, "d 100 80 m 105 85 u 105 85",
       "path M0.0000,0.0000 A20.0000,20.0000 0 0,1 20.0000,20.0000 @100,80"},
      // At zoom 2 with a pan, sizes are in page units and the press is placed on the page.
      {DEF_NODE_RECT, 2, 10, 20, "d 100 80 m 160 120 u 160 120", "rect 30 20 @45,30"},
      {DEF_NODE_LINE, 2, 10, 20, "d 100 80 m 40 60 u 40 60", "line -30 -10 @45,30"},
      {kPie, 2, 10, 20, "d 100 80 m 300 200 u 300 200",
       "path M50.0000,30.0000 L0.0000,30.0000 A50.0000,30.0000 0 1,0 50.0000,0.0000 Z @45,30"},
      // The least extent of 10: a small drag becomes +10, a larger one keeps its sign.
      {DEF_NODE_RECT, 1, 0, 0, "d 100 80 m 96 120 u 96 120", "rect 10 40 @100,80"},
      {DEF_NODE_RECT, 1, 0, 0, "d 100 80 m 70 120 u 70 120", "rect -30 40 @100,80"},
      {DEF_NODE_CIRCLE, 1, 0, 0, "d 100 80 m 103 80 u 103 80", "circle 10 10 10 @100,80"},
      // A click without movement gives the default extent.
      {DEF_NODE_RECT, 1, 0, 0, "d 100 80 u 100 80", "rect 100 100 @100,80"},
      {DEF_NODE_PG_EDITBOX, 1, 0, 0, "d 100 80 u 100 80", "editbox 150 30 @100,80"},
      {DEF_NODE_RECT, 2, 10, 20, "d 100 80 u 100 80", "rect 50 50 @45,30"},
  };
  for (const ToolCase &c : cases) {
    ToolPage t(c.zoom, c.panX, c.panY);
    // Counted after the page is set up, so that just the steps of the gesture are compared.
    const std::size_t steps = t.Events().GetEventCount();
    t.project.SetSelectTool(c.tool, CString(), CString());
    t.Play(c.gestures);
    CSvgNodeBase *made = t.Last();
    EXPECT_EQ(Describe(made), c.expected) << c.tool << " " << c.gestures;
    EXPECT_EQ(t.Events().GetEventCount(), steps + 1) << c.tool;
    ASSERT_EQ(t.f.engine.GetSelection().size(), 1u);
    EXPECT_EQ(t.f.engine.GetSelection()[0], made);
    EXPECT_EQ(t.project.GetSelectTool(), -1);
    // Heard once, with -1, when the engine gives the tool back. The choice made by the test itself
    // is not reported.
    EXPECT_EQ(gTools, std::vector<int>{-1}) << c.tool;
    EXPECT_EQ(gSelections.back(), "1:" + std::to_string(made->Get_pg_type())) << c.tool;
  }
}

// A drawing from another tool sizes its root in points and draws its content in viewBox units
// (282pt over a viewBox of 282 is 376 pixels): a shape drawn on it lands under the pointer, at
// every zoom, and is sized in the units the page draws it in.
TEST(Direct2DHandlerCreateTest, ShapesOnAPageWithAViewBoxLandUnderThePointer) {
  // The view is 400 by 300 pixels over a viewBox of 300 by 225, so a pixel is 0.75 units at zoom
  // 1. The press at (120,80) lies at (90,60) and the drag of 100 by 80 pixels measures 75 by 60;
  // at zoom 2 these halve to (45,30) and 37.5 by 30.
  const struct {
    int tool;
    float zoom;
    const char *gestures;
    const char *expected;
  } cases[] = {
      {DEF_NODE_RECT, 1, "d 120 80 m 220 160 u 220 160", "rect 75 60 @90,60"},
      {DEF_NODE_RECT, 2, "d 120 80 m 220 160 u 220 160", "rect 37.5 30 @45,30"},
      {DEF_NODE_LINE, 1, "d 120 80 m 160 120 u 160 120", "line 30 30 @90,60"},
      {DEF_NODE_POLYLINE, 1, "d 120 80 m 160 80 u 160 80 d 160 80 k 27",
       "polyline 0,0 30.000000,0.000000 @90,60"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.gestures);
    // Built by hand because ToolPage has no way to pass a viewBox to its page.
    qm::test::RenderTestPage f{400, 300, "viewBox=\"0 0 300 225\""};
    CQMRProject project;
    f.engine.SetProject(&project);
    f.engine.SetZoomScale(c.zoom);
    f.Render();
    project.SetSelectTool(c.tool, CString(), CString());
    std::istringstream in(c.gestures);
    for (std::string g; in >> g;) {
      int x = 0, y = 0;
      in >> x;
      if (g == "k") {
        f.engine.OnKeyDown(x);
        f.engine.OnKeyUp(x);
        continue;
      }
      in >> y;
      if (g == "d")
        f.engine.OnLButtonDown(x, y);
      else if (g == "m")
        f.engine.OnMouseMove(x, y);
      else
        f.engine.OnLButtonUp(x, y);
      // Draws after each mouse gesture, as a window would, so a press or move that depends on the
      // last frame is covered. The branch for keys skips this.
      f.Render();
    }
    EXPECT_EQ(Describe(f.LastChild()), c.expected);
  }
}

// The drag is level, so its height is 0. For kind 100 a width of -5 grows to -20 and one of 5 to
// 20, while the height of 0 comes out as -20; kind 119 gives 20 by 20 even for the drag to the
// left. A width of 60 is above the least extent and is kept.
TEST(Direct2DHandlerCreateTest, PresetShapesKeepTheSignOfASmallDragButTheSquareKindDoesNot) {
  struct Case {
    int kind;
    int dx;
    float w, h;
  } cases[] = {{100, -5, -20, -20}, {119, -5, 20, 20}, {100, 5, 20, -20}, {100, 60, 60, -20}};
  for (const Case &c : cases) {
    ToolPage t;
    t.project.SetSelectTool(c.kind, CString(), CString());
    const int x = 100 + c.dx;
    t.Play("d 100 80 m " + std::to_string(x) + " 80 u " + std::to_string(x) + " 80");
    auto *path = static_cast<CSvgNodePath *>(t.Last());
    ASSERT_EQ(path->Get_pg_type(), DEF_NODE_PATH);
    // The tool's number is stored on the path as its kind.
    EXPECT_EQ(path->GetExtType(), c.kind);
    // The expected path comes from the same builder the product offers, so this checks the extent
    // and kind handed to it and not the path text itself.
    EXPECT_EQ(CString(path->Get_d()), BuildPresetShapePathData(c.kind, {0, 0}, {c.w, c.h}))
        << c.kind << " " << c.dx;
  }
}

// Undo has to take the node away and redo has to bring back one that saves to the same text, for
// dragged shapes and for those made by a click.
TEST(Direct2DHandlerCreateTest, UndoAndRedoOfACreationGiveBackTheSavedElement) {
  // A click's default extent is part of what is recorded.
  const struct {
    int tool;
    const char *gestures;
  } cases[] = {{DEF_NODE_RECT, "d 100 80 m 150 130 u 150 130"},
               {DEF_NODE_LINE, "d 100 80 m 150 130 u 150 130"},
               {DEF_NODE_ELLIPSE, "d 100 80 m 150 130 u 150 130"},
               {kPie, "d 100 80 m 150 130 u 150 130"},
               {DEF_NODE_RECT, "d 100 80 u 100 80"},
               {DEF_NODE_PG_EDITBOX, "d 100 80 u 100 80"}};
  for (const auto &[tool, gestures] : cases) {
    ToolPage t;
    t.project.SetSelectTool(tool, CString(), CString());
    t.Play(gestures);
    // Text is kept instead of the pointer, since the node does not survive the undo; Last() finds
    // its successor after the redo.
    const std::u16string saved = SavedText(*t.Last());
    const int children = t.Children();
    // Drops the render objects before the undo removes the node they were made for.
    t.f.engine.SetRenderObjectReset();
    t.Events().Undo();
    EXPECT_EQ(t.Children(), children - 1) << tool;
    t.Events().Redo();
    ASSERT_EQ(t.Children(), children) << tool;
    EXPECT_EQ(SavedText(*t.Last()), saved) << tool;
  }
}

// A press fixes the point under the pointer and a move draws the next one out, so the third press
// at (150,130) is what makes the last corner stay. After a single click there is one point, too
// few for a line, and Escape or Enter drops the shape. Delete drops it however many points it has.
TEST(Direct2DHandlerCreateTest, PolylinePressesAddPointsUntilEscapeKeepsThemRecordedOnce) {
  struct Case {
    int tool;
    const char *gestures;
    const char *expected; // "gone" when the key drops the shape
  } cases[] = {
      {DEF_NODE_POLYLINE, "d 100 80 m 150 80 u 150 80 d 150 80 m 150 130 u 150 130 d 150 130 k 27",
       "polyline 0,0 50.000000,0.000000 50.000000,50.000000 @100,80"},
      {DEF_NODE_POLYGON, "d 100 80 m 150 80 u 150 80 d 150 80 m 150 130 u 150 130 d 150 130 k 27",
       "polygon 0,0 50.000000,0.000000 50.000000,50.000000 @100,80"},
      // Enter, the keypad's as well (both reach the engine as 13), ends it as Escape does.
      {DEF_NODE_POLYLINE, "d 100 80 m 150 80 u 150 80 d 150 80 m 150 130 u 150 130 d 150 130 k 13",
       "polyline 0,0 50.000000,0.000000 50.000000,50.000000 @100,80"},
      {DEF_NODE_POLYGON, "d 100 80 m 150 80 u 150 80 d 150 80 m 150 130 u 150 130 d 150 130 k 13",
       "polygon 0,0 50.000000,0.000000 50.000000,50.000000 @100,80"},
      {DEF_NODE_POLYLINE, "d 100 80 u 100 80 k 27", "gone"},
      {DEF_NODE_POLYLINE, "d 100 80 u 100 80 k 13", "gone"},
      {DEF_NODE_POLYLINE, "d 100 80 m 150 80 u 150 80 d 150 80 m 150 130 k 46", "gone"},
  };
  for (const Case &c : cases) {
    ToolPage t;
    const int before = t.Children();
    const std::size_t steps = t.Events().GetEventCount();
    t.project.SetSelectTool(c.tool, CString(), CString());
    t.Play(c.gestures);
    // These hold whether the shape was kept or dropped: the key leaves no node in the making and
    // gives the tool back.
    EXPECT_EQ(t.f.engine.GetCreatingNode(), nullptr) << c.gestures;
    EXPECT_FALSE(t.f.engine.GetCreationInProgress());
    EXPECT_EQ(t.project.GetSelectTool(), -1);
    // A dropped shape must leave no trace: no child, no undo step and nothing selected.
    if (std::string(c.expected) == "gone") {
      EXPECT_EQ(t.Children(), before) << c.gestures;
      EXPECT_EQ(t.Events().GetEventCount(), steps) << c.gestures;
      EXPECT_TRUE(t.f.engine.GetSelection().empty());
      continue;
    }
    EXPECT_EQ(Describe(t.Last()), c.expected);
    EXPECT_EQ(t.Events().GetEventCount(), steps + 1) << c.gestures;
    ASSERT_EQ(t.f.engine.GetSelection().size(), 1u);
    EXPECT_EQ(t.f.engine.GetSelection()[0], t.Last());
    EXPECT_EQ(gSelections.back(), "1:" + std::to_string(c.tool));
  }
}

// The toolkit reports a double click as press, release, double click, release: the first press
// fixed the last point and the double click ends the shape there, as the right button and the
// selection tool also do.
TEST(Direct2DHandlerCreateTest, DoubleClickRightButtonOrTheSelectionToolEndAPolylineInProgress) {
  // The gesture stops with a corner drawn out but not yet fixed; the cases add the press at
  // (150,130) that fixes it and then their own way of ending the shape.
  constexpr const char *drawn = "d 100 80 m 150 80 u 150 80 d 150 80 m 150 130 u 150 130 ";
  struct Case {
    int tool;
    std::string gestures;
  } cases[] = {
      {DEF_NODE_POLYLINE, std::string(drawn) + "d 150 130 u 150 130 c 150 130 u 150 130"},
      {DEF_NODE_POLYGON, std::string(drawn) + "d 150 130 u 150 130 c 150 130 u 150 130"},
      {DEF_NODE_POLYLINE, std::string(drawn) + "d 150 130 u 150 130 r 150 130"},
      // Then the pointer moves with no button held and a click lands away from the shape.
      {DEF_NODE_POLYLINE, std::string(drawn) + "d 150 130 u 150 130 s 0 m 300 260 d 400 300"},
  };
  // The same three points are expected in each case. That shows the double click adds no second
  // point at (150,130), and that with the selection tool chosen the move to (300,260) does not
  // pull the last point along.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.gestures);
    ToolPage t;
    const std::size_t steps = t.Events().GetEventCount();
    t.project.SetSelectTool(c.tool, CString(), CString());
    t.Play(c.gestures);
    const std::string name = c.tool == DEF_NODE_POLYGON ? "polygon" : "polyline";
    EXPECT_EQ(Describe(t.Last()), name + " 0,0 50.000000,0.000000 50.000000,50.000000 @100,80");
    EXPECT_EQ(t.f.engine.GetCreatingNode(), nullptr);
    EXPECT_FALSE(t.f.engine.GetCreationInProgress());
    EXPECT_EQ(t.project.GetSelectTool(), -1);
    EXPECT_EQ(t.Events().GetEventCount(), steps + 1);
  }
}

// The press at (200,100) does two things: it ends the polyline and starts the rectangle. The
// corner at (150,130) was drawn out but not fixed by a press, so the polyline keeps two points.
// Each shape gets its own undo step, and the selection ends up with the rectangle alone.
TEST(Direct2DHandlerCreateTest, AnotherToolEndsAPolylineInProgressAndDrawsItsOwnShape) {
  ToolPage t;
  const int before = t.Children();
  const std::size_t steps = t.Events().GetEventCount();
  t.project.SetSelectTool(DEF_NODE_POLYLINE, CString(), CString());
  t.Play("d 100 80 m 150 80 u 150 80 d 150 80 m 150 130 u 150 130");
  // Taken now, since Last() gives the rectangle once that has been added.
  CSvgNodeBase *polyline = t.Last();
  t.project.SetSelectTool(DEF_NODE_RECT, CString(), CString());
  t.Play("d 200 100 m 260 140 u 260 140");
  ASSERT_EQ(t.Children(), before + 2);
  EXPECT_EQ(Describe(polyline), "polyline 0,0 50.000000,0.000000 @100,80");
  EXPECT_EQ(Describe(t.Last()), "rect 60 40 @200,100");
  EXPECT_EQ(t.Events().GetEventCount(), steps + 2);
  EXPECT_FALSE(t.f.engine.GetCreationInProgress());
  EXPECT_EQ(t.project.GetSelectTool(), -1);
  ASSERT_EQ(t.f.engine.GetSelection().size(), 1u);
  EXPECT_EQ(t.f.engine.GetSelection()[0], t.Last());
}

TEST(Direct2DHandlerCreateTest, AClickOnTheNewShapeLeavesItWhereItIsWhenThePointerMovesOn) {
  // The click in its middle lands on its centre marker or its body, with the selection tool
  // taken back by the engine or chosen again from the ribbon: the move after the release drags
  // nothing.
  const char *clicks[] = {"d 130 100 u 130 100 m 300 250", "s 0 d 130 100 u 130 100 m 300 250",
                          "d 120 90 u 120 90 m 300 250",
                          "s 0 f 0 d 130 100 f 0 u 130 100 f 0 m 300 250"};
  // The rectangle covers 100 to 160 by 80 to 120, so (130,100) is its exact middle and (120,90) a
  // spot on its body. The gestures end with a far move after the release, which would carry the
  // shape along if the engine still believed a button was down.
  for (const char *click : clicks) {
    SCOPED_TRACE(click);
    ToolPage t;
    t.project.SetSelectTool(DEF_NODE_RECT, CString(), CString());
    t.Play("d 100 80 m 160 120 u 160 120 f 0");
    // Counted after the creation, so that a step recorded by the click would show.
    const std::size_t steps = t.Events().GetEventCount();
    t.Play(click);
    EXPECT_EQ(Describe(t.Last()), "rect 60 40 @100,80");
    EXPECT_EQ(t.Events().GetEventCount(), steps);
    ASSERT_EQ(t.f.engine.GetSelection().size(), 1u);
  }
}

// Unlike the drawn shapes, a trend is complete on the press: the tool is given back, the node
// selected and the step recorded before a move or release arrives. The press at 100 with zoom 2
// and a pan of 10 gives the translation 45.
TEST(Direct2DHandlerCreateTest, ATrendIsPlacedWholeByThePressWithItsFirstSeries) {
  ToolPage t(2, 10, 20);
  const std::size_t steps = t.Events().GetEventCount();
  t.project.SetSelectTool(DEF_NODE_PG_TREND, CString(), CString());
  t.Play("d 100 80");
  auto *trend = static_cast<CSvgNodePgTrend *>(t.Last());
  ASSERT_EQ(trend->Get_pg_type(), DEF_NODE_PG_TREND);
  EXPECT_FLOAT_EQ(trend->Get_pg_xtranslate(), 45);
  EXPECT_TRUE(trend->Get_b_TrendComponentInit());
  EXPECT_EQ(t.project.GetSelectTool(), -1);
  EXPECT_EQ(gTools, std::vector<int>{-1});
  EXPECT_EQ(t.f.engine.GetCreatingNode(), nullptr);
  ASSERT_EQ(t.f.engine.GetSelection().size(), 1u);
  EXPECT_EQ(t.f.engine.GetSelection()[0], trend);
  EXPECT_EQ(t.Events().GetEventCount(), steps + 1);
  CSvgNodePgTrendSeries *series = nullptr;
  // The series is searched for by type, so the test does not depend on its place among the trend's
  // children.
  for (CSvgNodeBase *c = trend->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
    if (c->Get_pg_type() == DEF_NODE_PG_TRENDSERIES)
      series = static_cast<CSvgNodePgTrendSeries *>(c);
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(CString(series->Get_id()), u"Series1");
  // The rest of the gesture arrives with nothing in the making and must not record a second step.
  t.Play("m 160 120 u 160 120");
  EXPECT_EQ(t.Events().GetEventCount(), steps + 1);
}

// Here a move with no button held already makes the node, which then follows the pointer; the
// press and release only settle it. The symbol's circle is centred on its origin, so the
// translation equals the pointer's position.
TEST(Direct2DHandlerCreateTest, TheInstanceToolShowsTheInstanceFromTheFirstMoveAndKeepsItsDrop) {
  ToolPage t;
  CSvgNodeBase *defs = t.f.Add(nullptr, DEF_NODE_DEFS);
  CSvgNodeBase *symbol = t.f.Add(defs, DEF_NODE_SYMBOL);
  symbol->Set_id(u"Lamp");
  t.f.Add(symbol, DEF_NODE_CIRCLE, {{u"cx", u"0"}, {u"cy", u"0"}, {u"r", u"8"}});
  const int before = t.Children();
  const std::size_t steps = t.Events().GetEventCount();
  t.project.SetSelectTool(DEF_NODE_USE, u"Lamp", u"");
  t.Play("m 120 90");
  ASSERT_EQ(t.Children(), before + 1);
  auto *use = static_cast<CSvgNodeUse *>(t.Last());
  ASSERT_EQ(use->Get_pg_type(), DEF_NODE_USE);
  EXPECT_EQ(t.f.engine.GetCreatingNode(), use);
  t.Play("m 140 100");
  EXPECT_FLOAT_EQ(use->Get_pg_xtranslate(), 140);
  EXPECT_FLOAT_EQ(use->Get_pg_ytranslate(), 100);
  // While the instance follows the pointer its translation is not flagged as present; the drop
  // sets both flags. That is the difference between a preview and a placed node.
  EXPECT_FALSE(use->Get_b_pg_xtranslate());
  t.Play("d 140 100 u 140 100");
  EXPECT_EQ(t.Children(), before + 1);
  EXPECT_TRUE(use->Get_b_pg_xtranslate() && use->Get_b_pg_ytranslate());
  // One step for the whole gesture: the node that appeared on the first move is recorded when it
  // is dropped.
  EXPECT_EQ(t.Events().GetEventCount(), steps + 1);
  EXPECT_EQ(t.project.GetSelectTool(), -1);
  ASSERT_EQ(t.f.engine.GetSelection().size(), 1u);
  EXPECT_EQ(t.f.engine.GetSelection()[0], use);
}

// An instance lands with the middle of its drawing at the pointer, also when the symbol draws
// away from its own origin (a body drawn in the middle of the symbol editor), at any zoom.
TEST(Direct2DHandlerCreateTest, AnInstanceLandsWithItsDrawingAroundThePointer) {
  // The symbol's rectangle is 60 by 40. Placed at (-30,-20) it is centred on the symbol's origin,
  // the plain case; at (200,150) its middle lies at (230,170), so at zoom 2 a pointer at (120,90)
  // needs a translation of 60 - 230 = -170 and 45 - 170 = -125.
  struct Case {
    const char16_t *x, *y;
    float zoom;
  };
  const Case cases[] = {
      {u"-30", u"-20", 1}, {u"200", u"150", 1}, {u"900", u"700", 1}, {u"200", u"150", 2}};
  for (const Case &c : cases) {
    ToolPage t(c.zoom);
    CSvgNodeBase *defs = t.f.Add(nullptr, DEF_NODE_DEFS);
    CSvgNodeBase *symbol = t.f.Add(defs, DEF_NODE_SYMBOL);
    symbol->Set_id(u"Node");
    t.f.Add(symbol, DEF_NODE_RECT,
            {{u"x", c.x}, {u"y", c.y}, {u"width", u"60"}, {u"height", u"40"}});
    t.project.SetSelectTool(DEF_NODE_USE, u"Node", u"");
    // The bounds are compared with the pointer at zoom 2 as well, so they are taken in view units.
    const auto middle = [&](CSvgNodeBase *use) {
      const gfx::RectF box = t.f.engine.GetNodeBounds(use);
      return gfx::Point2F{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    };
    t.Play("m 120 90");
    CSvgNodeBase *use = t.f.engine.GetCreatingNode();
    ASSERT_NE(use, nullptr);
    // The bounds are measured on the drawn instance, so a frame is needed after the node appears
    // and again after it has moved.
    t.f.Render();
    EXPECT_NEAR(middle(use).x, 120, 1) << qm::ToUtf8(CString(c.x));
    EXPECT_NEAR(middle(use).y, 90, 1);
    t.Play("m 150 110 d 150 110 u 150 110");
    t.f.Render();
    EXPECT_NEAR(middle(use).x, 150, 1) << qm::ToUtf8(CString(c.x));
    EXPECT_NEAR(middle(use).y, 110, 1);
    EXPECT_TRUE(static_cast<CSvgNodeGbase *>(use)->Get_b_pg_xtranslate());
  }
}

// The symbol id matches nothing on the page, so this also covers an instance that has nothing to
// show. The key's release follows its press in Play and must find nothing left to drop.
TEST(Direct2DHandlerCreateTest, EscapeOrDeleteWithAnInstanceInProgressDropsIt) {
  const int keys[] = {27, 46};
  for (int key : keys) {
    ToolPage t;
    const int before = t.Children();
    t.project.SetSelectTool(DEF_NODE_USE, u"Missing", u"");
    t.Play("m 120 90 m 130 95 k " + std::to_string(key));
    EXPECT_EQ(t.Children(), before) << key;
    EXPECT_EQ(t.f.engine.GetCreatingNode(), nullptr);
    EXPECT_EQ(t.project.GetSelectTool(), -1);
    // The render object has to go together with its node; the frame after this would otherwise
    // meet an object whose node is gone.
    EXPECT_EQ(t.f.engine.GetRenderObjectCount(), 0u) << key;
    t.f.Render();
  }
}

// While a symbol is being edited it takes the place of the page as parent, so the rectangle is
// looked for among the symbol's children and not with Last().
TEST(Direct2DHandlerCreateTest, UnderAnEditedSymbolTheNewShapeGoesIntoTheSymbol) {
  ToolPage t;
  CSvgNodeBase *defs = t.f.Add(nullptr, DEF_NODE_DEFS);
  CSvgNodeBase *symbol = t.f.Add(defs, DEF_NODE_SYMBOL);
  symbol->Set_id(u"Valve");
  ASSERT_TRUE(t.f.engine.SetDrawComponent(u"Valve"));
  t.project.SetSelectTool(DEF_NODE_RECT, CString(), CString());
  t.Play("d 100 80 m 160 120 u 160 120");
  ASSERT_NE(symbol->GetFirstChild(), nullptr);
  EXPECT_EQ(Describe(symbol->GetFirstChild()), "rect 60 40 @100,80");
}

TEST(Direct2DHandlerCreateTest,
     ANewTextTakesTheKeysTypedRightAfterItsReleaseThoughDrawnWhileSized) {
  // A shape is selected first; between the press and the release a frame is drawn or the
  // press moves.
  const struct {
    int tool;
    const char *gestures;
  } cases[] = {
      {DEF_NODE_TEXT, "d 100 80 u 100 80"},
      {DEF_NODE_TEXT, "d 100 80 f 0 u 100 80"},
      {DEF_NODE_TEXT, "d 100 80 m 100 80 u 100 80"},
      {DEF_NODE_TEXT, "d 100 80 f 0 u 100 80 f 0"},
      {DEF_NODE_PG_EDITBOX, "d 100 80 f 0 u 100 80"},
      {DEF_NODE_PG_EDITBOX, "d 100 80 m 100 80 u 100 80"},
  };
  // The earlier selection matters: the typed keys must go to the new text and not to the rectangle
  // selected before it. The frames and the move without distance are there because drawing the
  // half-made node must not stop it from taking keys.
  for (const auto &c : cases) {
    ToolPage t;
    t.f.Add(nullptr, DEF_NODE_RECT,
            {{u"x", u"250"},
             {u"y", u"200"},
             {u"width", u"40"},
             {u"height", u"40"},
             {u"fill", u"rgb(0,0,255)"}});
    t.f.Render();
    // A click inside the rectangle, which covers 250 to 290 by 200 to 240.
    t.Play("d 260 210 u 260 210");
    ASSERT_EQ(t.f.engine.GetSelection().size(), 1u);
    t.project.SetSelectTool(c.tool, CString(), CString());
    t.Play(c.gestures);
    // Sent straight after the gesture, with no frame in between unless the case asks for one, so
    // the new text must be ready for typing as soon as the release returns.
    for (char16_t unit : std::u16string(u"abc"))
      t.f.engine.OnChar(unit);
    CSvgNodeBase *made = t.Last();
    ASSERT_EQ(made->Get_pg_type(), c.tool) << c.gestures;
    auto *object = t.f.ObjectAs<CQmrText>(made);
    ASSERT_NE(object, nullptr);
    // Equality, not a search, so a placeholder left in front of the typed letters or a lost first
    // key would fail.
    EXPECT_EQ(std::u16string(object->GetNodeText().View()), u"abc") << c.tool << " " << c.gestures;
  }
}

} // namespace
