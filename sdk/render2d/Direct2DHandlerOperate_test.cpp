// The engine's pointer in operation mode on the selection test page: gesture sequences to the
// script handlers they run (through the page's event engine), the hand cursor, and the
// pressed, hovered and click-target state.
#include "sdk/render2d/Direct2DHandler.h"

#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/tools/SelectTestPage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qm::test::IdOf;
using qm::test::SelectTestPage;

struct OperatedPage : SelectTestPage {
  CQMRProject project;
  EngineLog log;
  CSvgNodeBase *label = nullptr;

  OperatedPage() {
    InstallRecordingEngines(project, log);
    page.SetProjectClass(&project);
    page.SetPageName(u"page1");
    engine.SetProject(&project);
    label = qm::test::AddNode(page, nullptr, DEF_NODE_TEXT,
                              {{u"id", u"label"},
                               {u"x", u"220"},
                               {u"y", u"120"},
                               {u"font-size", u"20"},
                               {u"font-family", u"DejaVu Sans"},
                               {u"stroke", u"rgb(0,0,0)"}});
    static_cast<CSvgNodeText *>(label)->Set_text(u"Label", true);
    const std::initializer_list<const char16_t *> all = {
        u"_onclick",     u"_onmousedown", u"_onmouseup",   u"_onmousemove",
        u"_onmouseover", u"_onmouseout",  u"_onmousewheel"};
    Script(Node("back"), all);
    Script(Node("front"), all);
    // The group reacts to clicks; its member only to hovering.
    Script(Node("outer"), {u"_onclick"});
    Script(Node("o1"), {u"_onmouseover", u"_onmouseout"});
    Script(Node("inst/part"), {u"_onmouseover", u"_onmouseout", u"_onmousedown", u"_onclick"});
    Script(Node("inst/field"), {u"_onmouseover", u"_onmouseout"});
    Script(Node("inst")->GetFirstChild(), {u"_onmousedown"});
    Script(Node("ghost"), all);
    Script(label, {u"_onmousedown", u"_onfocusin"});
    Script(Root(), {u"_onclick", u"_onmouseup", u"_onmousewheel"});
    engine.SetEditOperationMode(false);
    qm::test::RenderFrame(engine);
    log.calls.clear();
  }
  void Script(CSvgNodeBase *node, std::initializer_list<const char16_t *> functions) {
    ASSERT_NE(node, nullptr);
    for (const char16_t *name : functions) {
      const CString text = CString(u"function ") + name + u"() end";
      ASSERT_TRUE(page.SetEventScript(node, name, text, u"text/lua")) << qm::ToUtf8(name);
    }
  }
  // "object:function" for each handler run since the last call, in order; the page's own
  // script has no object name and is shown as "page".
  std::string Heard() {
    project.ExecutePendingRequests();
    std::string text;
    for (const EngineCall &call : log.Only("execute"))
      text += (text.empty() ? "" : " ") + (call.object.empty() ? "page" : call.object) + ":" +
              call.function;
    log.calls.clear();
    return text;
  }
  // "d x y" press, "u x y" release, "m x y" move, "w delta x y" wheel, "t" a press on the
  // middle of the text node.
  void Play(const std::string &gestures) {
    std::istringstream in(gestures);
    for (std::string g; in >> g;) {
      int x = 0, y = 0, delta = 0;
      if (g == "w")
        in >> delta;
      if (g == "t") {
        const gfx::Point2F *corners = engine.FindRenderObject(label)->viewCorners;
        x = int((corners[0].x + corners[2].x) / 2);
        y = int((corners[0].y + corners[2].y) / 2);
        engine.OnLButtonDown(x, y);
        continue;
      }
      in >> x >> y;
      if (g == "d")
        engine.OnLButtonDown(x, y);
      else if (g == "u")
        engine.OnLButtonUp(x, y);
      else if (g == "m")
        engine.OnMouseMove(x, y);
      else if (g == "w")
        engine.OnMouseWheel(std::int16_t(delta), x, y);
    }
  }
};

struct OperateCase {
  const char *gestures;
  const char *heard;
  int cursor;          // after the gestures
  const char *hovered; // "none" for none
};

class OperateTableTest : public ::testing::TestWithParam<OperateCase> {};

TEST_P(OperateTableTest, GesturesRunTheHandlersOfTheNodesUnderThePointer) {
  const OperateCase &c = GetParam();
  OperatedPage f;
  f.Play(c.gestures);
  EXPECT_EQ(f.Heard(), c.heard);
  EXPECT_EQ(f.engine.GetCursorKind(), c.cursor);
  EXPECT_EQ(IdOf(f.engine.GetHoveredNode()), c.hovered);
}

INSTANTIATE_TEST_SUITE_P(
    SelectPage, OperateTableTest,
    ::testing::Values(
        // Press on one object, release on another: the pressed one follows the pointer.
        OperateCase{"d 50 50 m 120 50 u 120 50",
                    "back:_onmousedown front:_onmouseover back:_onmousemove front:_onmousemove "
                    "front:_onclick page:_onclick front:_onmouseup page:_onmouseup",
                    2, "front"},
        // Released over empty canvas: the page root takes the click and the release.
        OperateCase{"d 380 290 u 380 290", "page:_onclick page:_onmouseup", 0, "none"},
        // A member without click handlers in a group with one shows the hand.
        OperateCase{"m 170 30", "o1:_onmouseover", 2, "o1"},
        OperateCase{"m 170 30 m 380 290", "o1:_onmouseover o1:_onmouseout", 1, "none"},
        // From one part of an instance to the other: out to the first, over to the second.
        // The edit box is hit itself, so the symbol's press handler gives it the hand.
        OperateCase{"m 30 170 m 30 210",
                    "inst.part:_onmouseover inst.part:_onmouseout inst.field:_onmouseover", 2,
                    "field"},
        OperateCase{"m 30 170", "inst.part:_onmouseover", 2, "part"},
        // The instance's handlers run once, through its symbol, never from the instance node.
        OperateCase{"d 30 170 u 30 170",
                    "inst.part:_onmousedown inst:_onmousedown inst.part:_onclick page:_onclick "
                    "page:_onmouseup",
                    0, "none"},
        // A hidden node is passed over: the root under it takes the events.
        OperateCase{"m 320 240 d 320 240 u 320 240", "page:_onclick page:_onmouseup", 1, "none"},
        // A press on a text node gives it the focus too.
        OperateCase{"t", "label:_onmousedown label:_onfocusin", 0, "none"},
        // The wheel goes to the hovered node, or to the page root.
        OperateCase{"w 120 380 290", "page:_onmousewheel", 0, "none"},
        OperateCase{"m 50 50 w -120 50 50",
                    "back:_onmouseover back:_onmousemove back:_onmousewheel page:_onmousewheel", 2,
                    "back"}));

TEST(Direct2DHandlerOperateTest, ThePressedNodeHoldsUntilTheRelease) {
  OperatedPage f;
  f.Play("d 50 50");
  EXPECT_EQ(IdOf(f.engine.GetPressedNode()), "back");
  EXPECT_TRUE(f.engine.GetLeftDrag());
  EXPECT_EQ(f.Selected(), "back");
  f.Play("m 380 290");
  EXPECT_EQ(f.Heard(), "back:_onmousedown back:_onmousemove");
  f.Play("u 380 290");
  EXPECT_EQ(f.engine.GetPressedNode(), nullptr);
  EXPECT_FALSE(f.engine.GetLeftDrag());
  f.Heard();
  f.Play("m 50 50");
  EXPECT_EQ(f.Heard(), "back:_onmouseover back:_onmousemove");
}

TEST(Direct2DHandlerOperateTest, TheWheelKeepsItsDeltaForTheScripts) {
  OperatedPage f;
  const struct {
    int delta;
    bool panWheel;
    float zoom;
  } cases[] = {{120, false, 1.0f}, {-120, false, 1.0f}, {120, true, 1.1f}};
  for (const auto &c : cases) {
    f.engine.SetZoomScale(1);
    f.engine.SetDefaultWheelControl(c.panWheel);
    EXPECT_EQ(f.engine.OnMouseWheel(std::int16_t(c.delta), 380, 290), 1);
    EXPECT_FLOAT_EQ(f.project.GetMouseWheelDelta(), float(c.delta));
    EXPECT_FLOAT_EQ(f.engine.GetZoomX(), c.zoom);
    EXPECT_EQ(f.Heard(), "page:_onmousewheel");
  }
}

TEST(Direct2DHandlerOperateTest, EditModeRunsNoHandler) {
  OperatedPage f;
  f.engine.SetEditOperationMode(true);
  f.Play("m 50 50 d 50 50 u 50 50 w 120 50 50");
  f.engine.FireMouseEvent(0, f.Node("back"), false);
  EXPECT_EQ(f.Heard(), "");
  EXPECT_EQ(f.engine.GetHoveredNode(), nullptr);
  EXPECT_EQ(f.engine.GetPressedNode(), nullptr);
}

TEST(Direct2DHandlerOperateTest, OnlyAPressStartsAnEditBoxsInput) {
  OperatedPage f;
  f.Play("m 30 210");
  EXPECT_FALSE(f.engine.GetTextEditing());
  f.Play("d 30 210");
  EXPECT_TRUE(f.engine.GetTextEditing());
  EXPECT_EQ(IdOf(f.engine.GetEditedText()), "field");
  EXPECT_EQ(f.Selected(), "field");
  f.Play("u 30 210 d 50 50");
  EXPECT_FALSE(f.engine.GetTextEditing());
  EXPECT_EQ(f.engine.GetEditedText(), nullptr);
}

std::vector<std::string> gHeardSelections;

void RecordSelection(QmrPtrList *list, CSvgNodeBase *root) {
  std::vector<CSvgNodeBase *> nodes;
  for (int i = 0; list != nullptr && i < list->count; ++i)
    nodes.push_back(static_cast<CSvgNodeBase *>(list->items[i]));
  gHeardSelections.push_back(qm::test::IdsOf(nodes) + "|" + IdOf(root));
}

TEST(Direct2DHandlerOperateTest, TheReleaseTellsTheHostWhatIsSelected) {
  OperatedPage f;
  gHeardSelections.clear();
  f.project.SetCallBackSelectEvent(&RecordSelection);
  f.Play("d 170 30 u 170 30 d 380 290 u 380 290");
  EXPECT_EQ(gHeardSelections, (std::vector<std::string>{"outer|none", "|select"}));
}

} // namespace
