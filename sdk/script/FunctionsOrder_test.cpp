/*
 * Checks the four script functions that change the drawing order of page objects, first through
 * Lua and then through JavaScript. A test runs a script line, compares the messages it reported
 * with the expected list, then reads the order of the siblings back with Children, where the first
 * id lies at the back and the last in front. Within a test the calls build on the order that the
 * call before left, so a step can't be moved or dropped alone. The root starts with a, b, c and
 * g1.
 */
#include "sdk/script/FunctionsOrder.h"

#include "sdk/svg/SvgNodeBase.h"
#include "tests/support/ScriptFunctionTestSupport.h"

namespace {

class OrderFunctionsTest : public ScriptFunctionTest {
protected:
  // The ids of the children of the node with that id (the root for an empty id).
  std::string Children(const char16_t *id = u"") {
    // An empty id takes the root itself. Other ids are looked up from the root and must exist in
    // the page, as the loop uses the result at once.
    CSvgNodeBase *parent =
        *id == u'\0' ? page->GetRootObject() : page->GetObjectById(page->GetRootObject(), id, 0);
    std::string ids;
    for (CSvgNodeBase *child = parent->GetFirstChild(); child; child = child->GetNextSibling())
      ids += (ids.empty() ? "" : " ") + qm::ToUtf8(CString(child->Get_id()));
    return ids;
  }
};

TEST_F(OrderFunctionsTest, FrontAndBackTakeTheListInOrder) {
  EXPECT_EQ(Children(), "a b c g1");
  // Moving a to the end gives b c g1 a, then moving b gives c g1 a b.
  EXPECT_EQ(Run("BringToFrontObject('main', 'o', 'a, b')"), std::vector<std::string>{});
  EXPECT_EQ(Children(), "c g1 a b") << "the node listed last ends in front";
  // a goes to the start first and b then goes before it. The blanks, the ";" and the capitals of
  // the page name make no difference.
  EXPECT_EQ(Run("SendToBackObject('MAIN', 'o', ' a ;b')"), std::vector<std::string>{});
  EXPECT_EQ(Children(), "b a c g1") << "the node listed last ends at the back";
  EXPECT_EQ(Run("BringToFrontObject('main', 'o', 'x')"), std::vector<std::string>{});
  EXPECT_EQ(Children(u"g1"), "y g2 x") << "a nested object moves among its own siblings";
  EXPECT_EQ(Children(), "b a c g1");
}

TEST_F(OrderFunctionsTest, OneStepMovesKeepSiblingRunsTogether) {
  // Moved singly, a and b would undo each other: b a c g1, then a b c g1. As a run they pass c
  // together.
  Run("BringForwardObject('main', 'o', 'a,b')");
  EXPECT_EQ(Children(), "c a b g1");
  Run("SendBackwardObject('main', 'o', 'c')");
  EXPECT_EQ(Children(), "c a b g1") << "the first child stays first";
  Run("BringForwardObject('main', 'o', 'g1;deep')");
  EXPECT_EQ(Children(), "c a b g1") << "the last child stays last";
  EXPECT_EQ(Children(u"g2"), "deep");
  // g2 passes y inside g1 and b passes a at the root, so one list can move objects of different
  // parents. The empty entries at its end are skipped.
  Run("SendBackwardObject('main', 'o', 'g2, b,,;')");
  EXPECT_EQ(Children(u"g1"), "x g2 y");
  EXPECT_EQ(Children(), "c b a g1");
}

TEST_F(OrderFunctionsTest, WrongCountsPagesAndIdsAreReported) {
  // The count includes the page and the object: 2 means that the id list is missing, 4 that one
  // argument is too many.
  EXPECT_EQ(Run("BringToFrontObject('main', 'o')"),
            std::vector<std::string>{"error : Parameter number is wrong(2). BringToFrontObject "
                                     "parameter is only one."});
  EXPECT_EQ(Run("SendToBackObject('main', 'o', 'a', 'b')"),
            std::vector<std::string>{"error : Parameter number is wrong(4). SendToBackObject "
                                     "parameter is only one."});
  EXPECT_EQ(Run("SendBackwardObject('nopage', 'o', 'a')"),
            std::vector<std::string>{"error : SendBackwardObject function not found svg "
                                     "file(picture\\nopage.svg)."});
  EXPECT_EQ(Children(), "a b c g1");
  EXPECT_EQ(Run("BringForwardObject('main', 'o', 'A; a')"),
            std::vector<std::string>{"error : BringForwardObject function not found Object ID(A)."})
      << "ids keep their letter case";
  EXPECT_EQ(Children(), "b a c g1") << "the found id still moves";
  // Nothing but separators and blanks makes an empty list, which gives neither a message nor a
  // move.
  EXPECT_EQ(Run("BringToFrontObject('main', 'o', ' ,;, ')"), std::vector<std::string>{});
  EXPECT_EQ(Children(), "b a c g1");
}

TEST_F(OrderFunctionsTest, JavaScriptReordersTheSameWay) {
  EXPECT_EQ(JsRun("BringToFrontObject('main', 'o', 'a, b')"), std::vector<std::string>{});
  EXPECT_EQ(Children(), "c g1 a b");
  EXPECT_EQ(JsRun("SendToBackObject('MAIN', 'o', ' a ;b')"), std::vector<std::string>{});
  EXPECT_EQ(Children(), "b a c g1");
  EXPECT_EQ(JsRun("BringForwardObject('main', 'o', 'b,a')"), std::vector<std::string>{});
  EXPECT_EQ(Children(), "c b a g1") << "a sibling run moves as one";
  // x is the first child of g1 and deep the only child of g2, so neither has a place to move back
  // to.
  EXPECT_EQ(JsRun("SendBackwardObject('main', 'o', 'x;deep')"), std::vector<std::string>{});
  EXPECT_EQ(Children(u"g1"), "x y g2") << "the first child stays first";
  EXPECT_EQ(JsRun("BringToFrontObject('main', 'o')"),
            std::vector<std::string>{"error : Parameter number is wrong(2). BringToFrontObject "
                                     "parameter is only one."});
  EXPECT_EQ(JsRun("SendToBackObject('main', 'o', 'a', 'b')"),
            std::vector<std::string>{"error : Parameter number is wrong(4). SendToBackObject "
                                     "parameter is only one."});
  EXPECT_EQ(JsRun("BringForwardObject('nopage', 'o', 'a')"),
            std::vector<std::string>{"error : BringForwardObject function not found svg "
                                     "file(picture\\nopage.svg)."});
  EXPECT_EQ(JsRun("SendBackwardObject('main', 'o', 'C')"),
            std::vector<std::string>{"error : SendBackwardObject function not found Object ID(C)."})
      << "ids keep their letter case";
  EXPECT_EQ(Children(), "c b a g1");
  // The call gives no value to the script but still moves c to the front.
  EXPECT_EQ(JsValue("String(BringToFrontObject('main', 'o', 'c'))"), "undefined");
  EXPECT_EQ(Children(), "b a g1 c");
}

} // namespace
