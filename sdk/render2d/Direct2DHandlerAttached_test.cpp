// Link lines following what they end on through the engine's drags, keys and vertex drags,
// with the undo step of the drag; and pin placement on a page and in a symbol.
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/Ui.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An instance "gate" at (100, 100) showing a 40 x 40 box with a pin whose circle is at
// (40, 20); the line "wire" from (10, 120) ends on the pin, at (140, 120) in the view.
struct LinkedPage {
  qm::test::RenderTestPage f{400, 300};
  CSvgNodeUse *use = nullptr;
  CSvgNodePoly *line = nullptr;

  LinkedPage() {
    use = static_cast<CSvgNodeUse *>(
        f.Add(nullptr, DEF_NODE_USE, {{u"translate-x", u"100"}, {u"translate-y", u"100"}}));
    use->Set_id(u"gate");
    use->Set_type(u"logic_svg");
    auto *symbol = static_cast<CSvgNodeSymbol *>(f.Add(use, DEF_NODE_SYMBOL));
    use->SetTargetSymbol(symbol);
    f.Add(symbol, DEF_NODE_RECT,
          {{u"x", u"0"},
           {u"y", u"0"},
           {u"width", u"40"},
           {u"height", u"40"},
           {u"fill", u"rgb(0,0,255)"}});
    auto *pin = static_cast<CSvgNodePgPin *>(f.Add(symbol, DEF_NODE_PG_PIN));
    f.Add(pin, DEF_NODE_CIRCLE, {{u"cx", u"40"}, {u"cy", u"20"}, {u"r", u"3"}});
    line = static_cast<CSvgNodePoly *>(
        f.Add(nullptr, DEF_NODE_POLYLINE,
              {{u"points", u"10,120 140,120"}, {u"stroke", u"rgb(0,0,0)"}, {u"fill", u"none"}}));
    line->Set_id(u"wire");
    auto *link = static_cast<CSvgNodePgLink *>(f.Add(line, DEF_NODE_PG_LINK));
    // The connection is made from both sides: the link names the instance and the pin, and the pin
    // lists the link. AttachedEnd reads the first, while UpdateAttachedLinks starts from the pin's
    // list and would not find the line without the second.
    link->SetToObject(use);
    link->SetToPin(pin);
    pin->AddLinkObject(link);
    // Hit tests and link updates work on render objects, which exist once the page has been drawn.
    f.Render();
  }
  std::string Points() { return qm::ToUtf8(CString(line->Get_points())); }
  // The saved attributes of the instance and of the line, found again by id (undo and redo
  // make the nodes anew).
  std::u16string MovedText() {
    std::u16string text;
    for (const char16_t *id : {u"gate", u"wire"}) {
      CSvgNodeBase *node = f.page.GetObjectById(f.page.GetRootObject(), id, 0);
      // A node that is not found adds a line of its own, so a lost node changes the text instead
      // of dropping out of the comparison.
      text += node != nullptr ? SavedText(*node) + u"\n" : u"gone\n";
    }
    return text;
  }
};

// The drag goes from (120,110) to (140,130), so the instance moves by 20 both ways, from 100 to
// 120. The pin's circle at (40,20) then lies at (160,140), and since that is no longer level with
// the line's start at (10,120) the route gains a corner at (160,120). The move of the instance and
// the new route have to share one undo step.
TEST(Direct2DHandlerAttachedTest, ADraggedInstanceTakesItsLineEndAlongInOneUndoStep) {
  LinkedPage p;
  CDataEventHandler &events = *p.f.page.GetEventHandle();
  const std::u16string before = p.MovedText();
  const std::size_t steps = events.GetEventCount();
  p.f.engine.OnLButtonDown(120, 110);
  ASSERT_EQ(p.f.engine.GetSelectList(), std::vector<CSvgNodeBase *>{p.use});
  p.f.engine.OnMouseMove(130, 120);
  p.f.engine.OnMouseMove(140, 130);
  p.f.engine.OnLButtonUp(140, 130);
  EXPECT_FLOAT_EQ(p.use->Get_pg_xtranslate(), 120);
  EXPECT_EQ(p.Points(), "10.000000,120.000000 160.000000,120.000000 160.000000,140.000000");
  ASSERT_EQ(events.GetEventCount(), steps + 1);
  const std::u16string after = p.MovedText();
  EXPECT_NE(after, before);
  // The engine lets go of its edit state and render objects before the undo, because undo and redo
  // replace the nodes these refer to. From here on p.use and p.line must not be used; MovedText
  // looks the nodes up by id.
  p.f.engine.ResetRenderEditState();
  p.f.engine.SetRenderObjectReset();
  events.Undo();
  EXPECT_EQ(p.MovedText(), before);
  events.Redo();
  EXPECT_EQ(p.MovedText(), after);
}

// The points are compared as text, so a re-route to the same place that merely wrote the numbers
// differently would fail here too.
TEST(Direct2DHandlerAttachedTest, AClickOnTheInstanceLeavesTheLineAsStored) {
  LinkedPage p;
  const std::string points = p.Points();
  p.f.engine.OnLButtonDown(120, 110);
  p.f.engine.OnLButtonUp(120, 110);
  EXPECT_EQ(p.Points(), points);
  EXPECT_EQ(p.f.page.GetEventHandle()->GetEventCount(), 0u);
}

TEST(Direct2DHandlerAttachedTest, AnArrowReleaseReroutesTheLinesOfTheMovedInstance) {
  LinkedPage p;
  // The owner view moves the selection as the page window does: by one unit on the release.
  struct Mover : RecordingWindows::Window {
    using RecordingWindows::Window::Window;
    CSvgNodeGbase *node = nullptr;
    // Moves the node at the Finish step alone, so the press of the key changes nothing and the
    // re-routing has to come after the release.
    void MoveSelectionRight(SelectionMoveStep mode) override {
      if (mode == SelectionMoveStep::Finish)
        node->Set_pg_xtranslate(node->Get_pg_xtranslate() + 1, false);
    }
  };
  RecordingWindows::Log log;
  Mover owner(log);
  owner.node = p.use;
  p.f.engine.SetOwnerView(&owner);
  p.f.engine.GetSelection() = {p.use};
  p.f.engine.OnKeyDown(39);
  p.f.engine.OnKeyUp(39);
  // The pin goes from 140 to 141 and stays level with the line's start, so the line needs no
  // corner.
  EXPECT_EQ(p.Points(), "10.000000,120.000000 141.000000,120.000000");
}

// Two reasons to leave a line alone, one per pass: first the render object is marked as moving
// whole, then the link is hidden. The update is called directly on an instance that has not moved,
// so the check rests on the stored text staying as it was.
TEST(Direct2DHandlerAttachedTest, LinesThatMoveWholeOrAreHiddenStay) {
  for (const bool hidden : {false, true}) {
    LinkedPage p;
    const std::string points = p.Points();
    auto *link = static_cast<CSvgNodePgLink *>(p.line->GetFirstChild());
    link->Set_hidden(hidden);
    p.f.engine.Render();
    if (!hidden)
      p.f.ObjectAs<CQmrPolygon>(p.line)->movesWhole = true;
    p.f.engine.UpdateAttachedLinks(p.use, true, false);
    EXPECT_EQ(p.Points(), points) << hidden;
  }
}

// On an ordinary page the press brings up a message, ends the pin mode and leaves neither a node
// nor an undo step. In a symbol being edited the same gesture adds a pin with one circle, records
// one step and ends the mode.
TEST(Direct2DHandlerAttachedTest, APinIsPlacedOnlyInASymbolSelectedAndRecordedOnce) {
  {
    // Stands before the page so that it is in place to take the message the press brings up.
    qm::ScriptedAnswerer answers;
    LinkedPage p;
    const int children = p.f.ChildCount();
    p.f.engine.SetSelConnectionPin(true);
    p.f.engine.OnLButtonDown(200, 200);
    p.f.engine.OnLButtonUp(200, 200);
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(answers.Messages()[0].text, CString(u"Picture Drawing is not support Pin Object."));
    EXPECT_FALSE(p.f.engine.GetSelConnectionPin());
    EXPECT_EQ(p.f.ChildCount(), children);
    EXPECT_EQ(p.f.page.GetEventHandle()->GetEventCount(), 0u);
  }
  qm::test::RenderTestPage f{400, 300};
  auto *defs = f.Add(nullptr, DEF_NODE_DEFS);
  auto *symbol = f.Add(defs, DEF_NODE_SYMBOL);
  symbol->Set_id(u"Valve");
  f.Add(symbol, DEF_NODE_RECT, {{u"width", u"40"}, {u"height", u"40"}});
  ASSERT_TRUE(f.engine.SetDrawComponent(u"Valve"));
  f.Render();
  f.engine.SetSelConnectionPin(true);
  // The expected centre is worked out through the engine's own mapping, as the view of an edited
  // symbol need not match page units.
  const gfx::Point2F at = f.engine.ViewToPage({200, 150});
  f.engine.OnLButtonDown(200, 150);
  f.engine.OnMouseMove(200, 150);
  f.engine.OnLButtonUp(200, 150);
  EXPECT_FALSE(f.engine.GetSelConnectionPin());
  // The symbol already holds a rectangle, so the new pin is its second child.
  CSvgNodeBase *pin = symbol->GetFirstChild()->GetNextSibling();
  ASSERT_NE(pin, nullptr);
  ASSERT_EQ(pin->Get_pg_type(), DEF_NODE_PG_PIN);
  auto *circle = static_cast<CSvgNodeEllipse *>(pin->GetFirstChild());
  EXPECT_FLOAT_EQ(circle->Get_cx(), at.x);
  EXPECT_FLOAT_EQ(circle->Get_cy(), at.y);
  // The circle is selected, not the pin that holds it.
  EXPECT_EQ(f.engine.GetSelectList(), std::vector<CSvgNodeBase *>{circle});
  EXPECT_EQ(f.page.GetEventHandle()->GetEventCount(), 1u);
}

// The order matters: a click selects the line, the double click turns on point editing, and a
// frame is drawn before the press on a vertex. That press at (100,20) must report handle 1, the
// middle point counted from 0.
TEST(Direct2DHandlerAttachedTest, AVertexDragInPointEditModeMovesThatPointOnly) {
  qm::test::RenderTestPage f{400, 300};
  auto *poly = static_cast<CSvgNodePoly *>(f.Add(
      nullptr, DEF_NODE_POLYLINE,
      {{u"points", u"20,20 100,20 100,100"}, {u"stroke", u"rgb(0,0,0)"}, {u"fill", u"none"}}));
  f.Render();
  f.engine.OnLButtonDown(60, 20);
  f.engine.OnLButtonUp(60, 20);
  f.engine.OnLButtonDblClk(60, 20);
  ASSERT_TRUE(f.engine.IsPointEditPolyline(poly));
  f.Render();
  f.engine.OnLButtonDown(100, 20);
  ASSERT_EQ(f.engine.GetHitHandle(), 1);
  // Two moves show that the steps do not add up: the point ends at the pointer, (120,40), and its
  // neighbours keep their places.
  f.engine.OnMouseMove(110, 30);
  f.engine.OnMouseMove(120, 40);
  f.engine.OnLButtonUp(120, 40);
  EXPECT_EQ(qm::ToUtf8(CString(poly->Get_points())),
            "20.000000,20.000000 120.000000,40.000000 100.000000,100.000000");
}

} // namespace
