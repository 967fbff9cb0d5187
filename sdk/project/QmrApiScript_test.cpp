/*
 * These tests follow script text from the C API to where it ends up: a request in the project's
 * queue, a call noted in the engine log, or a report when the text is not understood. The fixture
 * makes its project the active one and offers helpers that drain reports and requests, so a test
 * first discards what its setup caused and then looks only at its own call. The navigation tests
 * at the end need no scripts; they build small 2D and 3D trees and compare the nodes that the
 * exports return with the ones they built.
 */
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ScriptCommand.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Appearance.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_Shape.h"
#include "tests/support/ScriptPageTestSupport.h"
#include "tests/support/ViewWindowsTestSupport.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Adds the active project and two draining helpers to the script page fixture. Both helpers change
// state: a second call in a row gives an empty list, so a result that is needed twice has to be
// kept.
class ScriptApiTest : public ScriptPageTest {
protected:
  ScriptApiTest() { SetActiveProject(&project); }
  // The pages go before the engine log that their scripts report their removal to.
  ~ScriptApiTest() override {
    project.GetPageHandler().RemoveAllPages();
    // The base destructor runs after this body, so the global pointer is cleared while the project
    // is still there.
    SetActiveProject(nullptr);
  }

  // The texts reported so far, then forgets them.
  std::vector<CString> Reports() {
    std::vector<CString> texts;
    for (const auto &report : project.GetReports())
      texts.push_back(report.message);
    // The project's own list is only read, so texts handed out earlier are cut off here. With 3
    // seen and 5 in the list, the first 3 go, 2 are returned and the counter becomes 5.
    texts.erase(texts.begin(), texts.begin() + static_cast<long>(m_seen));
    m_seen += texts.size();
    return texts;
  }
  // The requests posted and not yet run, oldest first, taken out of the queue.
  std::vector<std::unique_ptr<ProjectRequest>> Posted() {
    std::vector<std::unique_ptr<ProjectRequest>> requests;
    // A null request marks the end of the queue.
    while (auto request = project.PopRequest())
      requests.push_back(std::move(request));
    return requests;
  }

  // How many of the project's reports have been handed out. It holds only as long as the project's
  // list grows and is not cleared during a test.
  std::size_t m_seen = 0;
};

TEST_F(ScriptApiTest, ExecuteStringPostsCallsAndAssignmentsAndReportsTheRest) {
  CSvgHandler *page = project.GetPageHandler().NewPageFile(u"picture\\P.svg");
  ASSERT_NE(page, nullptr);
  // Drops whatever making the page reported, since each case below counts its reports exactly.
  Reports();
  const struct {
    const char16_t *text;
    int code; // 0: nothing posted
    const char16_t *first, *second;
    const char16_t *report;
  } cases[] = {
      {u"rect1.blink(1, 'on')", 25, u"rect1.blink(1, 'on')", nullptr, nullptr},
      {u"level=42", 62, u"level", u"42", nullptr},
      {u" level = 4 ", 62, u" level ", u" 4 ", nullptr},
      // "(" is looked for first: an assignment whose value holds one is a call.
      {u"f(x=1)", 0, nullptr, nullptr,
       u"error : ExecuteString - A call needs a function name and literal argument values "
       u"(picture\\P.svg, f(x=1))"},
      {u"v=max(1,2)", 0, nullptr, nullptr,
       u"error : ExecuteString - A call needs a function name and literal argument values "
       u"(picture\\P.svg, v=max(1,2))"},
      {u"go(os.exit())", 0, nullptr, nullptr,
       u"error : ExecuteString - A call needs a function name and literal argument values "
       u"(picture\\P.svg, go(os.exit()))"},
      {u"a.b c(1)", 0, nullptr, nullptr,
       u"error : ExecuteString - A call needs a function name and literal argument values "
       u"(picture\\P.svg, a.b c(1))"},
      {u"(f)", 0, nullptr, nullptr,
       u"error : ExecuteString - Unknown command (picture\\P.svg, (f))"},
      {u"=1", 0, nullptr, nullptr, u"error : ExecuteString - Unknown command (picture\\P.svg, =1)"},
      {u"level", 0, nullptr, nullptr,
       u"error : ExecuteString - Unknown command (picture\\P.svg, level)"},
  };
  // A call travels whole in the first slot, while an assignment is split at the equals sign:
  // "level=42" becomes "level" and "42". Blanks are kept, so " level = 4 " gives " level " and " 4
  // ".
  for (const auto &c : cases) {
    qmrExecuteString(u"picture\\P.svg", c.text);
    auto posted = Posted();
    const std::vector<CString> reports = Reports();
    // A refused text must do two things: leave the queue empty and give exactly one report, which
    // names the page and the text.
    if (c.code == 0) {
      EXPECT_TRUE(posted.empty()) << qm::ToUtf8(c.text);
      ASSERT_EQ(reports.size(), 1u) << qm::ToUtf8(c.text);
      EXPECT_EQ(reports[0], c.report);
      continue;
    }
    EXPECT_TRUE(reports.empty()) << qm::ToUtf8(c.text);
    ASSERT_EQ(posted.size(), 1u) << qm::ToUtf8(c.text);
    EXPECT_EQ(posted[0]->nCode, c.code);
    // The caller passed a file name, and the request must carry the page that the name stands for.
    EXPECT_EQ(posted[0]->pTarget, page);
    EXPECT_EQ(CString(static_cast<const char16_t *>(posted[0]->pFirst)), c.first);
    if (c.second != nullptr) {
      EXPECT_EQ(CString(static_cast<const char16_t *>(posted[0]->pSecond)), c.second);
    }
  }

  // With an unknown page the report is about the page, although the command itself has the form of
  // a call.
  qmrExecuteString(u"picture\\Missing.svg", u"f()");
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(Reports(), (std::vector<CString>{u"error : ExecuteString - Could not get svg handle "
                                             u"(picture\\Missing.svg, f())"}));
}

TEST_F(ScriptApiTest, TheProjectRunsACommandOnThePageAtOnce) {
  CSvgHandler *page = project.GetPageHandler().NewPageFile(u"picture\\P.svg");
  ASSERT_NE(page, nullptr);
  Reports();
  page->SetEventScript(page->GetRootObject(), u"go", u"function go(a) end", u"text/lua");
  // Setting the script may post and report on its own account, so both lists are emptied before
  // the command under test.
  Posted();
  Reports();
  // The page takes the call at once and posts it to its engine.
  project.ExecuteString(u"picture\\P.svg", u"go('x')");
  auto posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]->nCode, kRequestLuaCall);
  // A script call uses the slots differently from the page requests: the function name is in the
  // third and the argument text, quotes included, takes the target slot, where a page would
  // otherwise be.
  EXPECT_EQ(CString(static_cast<const char16_t *>(posted[0]->pThird)), u"go");
  EXPECT_EQ(CString(static_cast<const char16_t *>(posted[0]->pTarget)), u"'x'");
  Reports();
  // Three commands that must post nothing: an argument that is itself a call and so no literal, a
  // text with neither parenthesis nor equals sign, and an assignment, which the export would have
  // queued.
  project.ExecuteString(u"picture\\P.svg", u"go(io.open('x'))");
  project.ExecuteString(u"picture\\P.svg", u"nothing");
  project.ExecuteString(u"picture\\P.svg", u"level=3");
  EXPECT_TRUE(Take("execute").empty());
  EXPECT_TRUE(Posted().empty());
  const std::vector<CString> reports = Reports();
  // Only the first two reports are judged, so the count is a lower bound; it also guards the two
  // index reads that follow.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_NE(reports[0].Find(u"A call needs a function name"), -1);
  EXPECT_NE(reports[1].Find(u"Unknown command"), -1);
}

TEST_F(ScriptApiTest, WidgetFunctionCallsTheNodesFunctionWithLiteralArguments) {
  FakeWindows windows;
  ScriptTestPage page(&project);
  CSvgNodeBase *rect = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"rect1");
  CQMRView *view = project.CreateView(nullptr, 0);
  // The cast holds because the fake windows were in place before the view was created and supplied
  // its window.
  auto *window = static_cast<FakeWindows::Window *>(view->GetDrawScrollView());
  // The export is given a view and no page, so the page has to be reachable through the view's
  // window.
  window->page = &page;
  log.calls.clear();

  // The blanks around the text must go, while the arguments stay as written: name "blink",
  // arguments "1, 'on'".
  qmrWidgetFunctionByNode(view, rect, u"  blink(1, 'on')  ");
  EXPECT_EQ(Take("execute"),
            (std::vector<EngineCall>{{"event", "execute", "page1", "rect1", "blink", "1, 'on'"}}));
  // The svg root calls the page's own function; a text without parentheses calls nothing.
  qmrWidgetFunctionByNode(view, page.GetRootObject(), u"init()");
  // The empty id in the log shows that the call was made for the page and not for a single object.
  EXPECT_EQ(Take("execute"),
            (std::vector<EngineCall>{{"event", "execute", "page1", "", "init", ""}}));
  windows.events.clear();
  qmrWidgetFunctionByNode(view, rect, u"blink");
  EXPECT_TRUE(Take("execute").empty());
  // Every call redraws the view (at once without a worker).
  EXPECT_EQ(windows.events, (std::vector<std::string>{"render"}));
  // The window still points to the local page, so the view is removed while that page exists.
  project.RemoveView(view);
}

TEST_F(ScriptApiTest, ScriptsAndFunctionsArePostedWithTheirTexts) {
  ScriptTestPage page(&project);
  CSvgNodeBase *rect = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r");
  qmrExecuteFunction(&page, u"f(1)");
  qmrExecuteFunctionByNode(&page, rect, u"g()");
  qmrSetLuaScriptByNode(&page, rect, u"_onclick", u"function _onclick() end");
  qmrRegisterJavaScriptById(u"picture\\P.svg", u"r", u"_onclick", u"function _onclick() {}");
  // The result says only that the script was handed over; it has not run yet, as its request is
  // still in the queue below.
  EXPECT_TRUE(qmrRegisterLuaScript(u"x = 1"));
  auto posted = Posted();
  // Five calls, five requests, in the order of the calls; the indexes below depend on it.
  ASSERT_EQ(posted.size(), 5u);
  EXPECT_EQ(posted[0]->nCode, 25);
  EXPECT_EQ(posted[1]->nCode, 26);
  EXPECT_EQ(posted[1]->pFirst, rect);
  EXPECT_EQ(CString(static_cast<const char16_t *>(posted[1]->pSecond)), u"g()");
  EXPECT_EQ(posted[2]->nCode, 89);
  EXPECT_EQ(CString(static_cast<const char16_t *>(posted[2]->pThird)), u"function _onclick() end");
  EXPECT_EQ(posted[3]->nCode, 101);
  // This request names page, object, event and script by text, so it needs all four slots and the
  // script ends up in the target.
  EXPECT_EQ(CString(static_cast<const char16_t *>(posted[3]->pTarget)), u"function _onclick() {}");
  EXPECT_EQ(posted[4]->nCode, 93);

  // A null node shows its box and posts nothing.
  qmrExecuteFunctionByNode(&page, nullptr, u"g()");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Object Node Handle is Null."}));
  EXPECT_TRUE(Posted().empty());
  SetActiveProject(nullptr);
  EXPECT_FALSE(qmrRegisterLuaScript(u"x = 1"));
}

TEST_F(ScriptApiTest, ExpressionsGiveTheProjectsResultTextUntilTheNextOne) {
  // The text is copied at once, because the project keeps only its latest result and the next
  // expression replaces it.
  const CString lua = qmrExecuteLuaScript(u"return 1 + 1");
  EXPECT_EQ(lua, u"return 1 + 1"); // the recording engine answers the text itself
  const char16_t *js = qmrExecuteJavaScript(u"6 * 7");
  EXPECT_EQ(CString(js), u"6 * 7");
  const std::vector<EngineCall> ran = Take("string");
  ASSERT_EQ(ran.size(), 2u);
  // The log tells the two languages apart: the Lua text must reach the "event" engine and the
  // JavaScript text the "js" engine.
  EXPECT_EQ(ran[0].engine, "event");
  EXPECT_EQ(ran[1].engine, "js");
  EXPECT_EQ(project.GetLastScriptResult(), u"6 * 7");
}

TEST(NodeNavigationTest, WalksThe2DTree) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  ScriptTestPage page(&project);
  CSvgNodeBase *a = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"a");
  CSvgNodeBase *b = page.Add(page.GetRootObject(), DEF_NODE_G, u"b");
  // The tree is now root with children a and b, and c below b, which gives each direction both a
  // hit and an end to run into.
  CSvgNodeBase *c = page.Add(b, DEF_NODE_RECT, u"c");
  EXPECT_EQ(qmrGetObjectRoot(&page), page.GetRootObject());
  EXPECT_EQ(qmrGetObjectFirstChild(page.GetRootObject()), a);
  EXPECT_EQ(qmrGetObjectNext(a), b);
  EXPECT_EQ(qmrGetObjectPrev(b), a);
  EXPECT_EQ(qmrGetObjectPrev(a), nullptr);
  EXPECT_EQ(qmrGetObjectParent(c), b);
  EXPECT_EQ(qmrGetObjectFirstChild(c), nullptr);
  EXPECT_EQ(qmrGetObjectRoot(nullptr), nullptr);
  EXPECT_EQ(qmrGetObjectParent(nullptr), nullptr);
}

TEST(NodeNavigationTest, WalksThe3DTree) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  X3DTestPage page(&project);
  CX3DNodeBase *box = page.AddBoxObject(page.Scene(), u"b1");
  // The helper builds a full object around the box, so its parent is the shape and the shape's
  // parent the transform. These plain parent links are the yardstick for the exports.
  CX3DNodeBase *shape = box->GetParent();
  CX3DNodeBase *transform = shape->GetParent();
  CX3DNodeBase *appearance = qmrGetAppearanceFromShape(&page, shape);
  ASSERT_NE(appearance, nullptr);
  EXPECT_EQ(appearance->Get_pg_type(), DEF_X3D_APPEARANCE);
  EXPECT_EQ(qmrGetGeometryFromShape(&page, shape), box);
  CX3DNodeBase *material = qmrGetMaterialFromAppearance(&page, appearance);
  ASSERT_NE(material, nullptr);
  // From the box the way leads up to its shape and down through the appearance, and must end at
  // the same material node as the direct step above.
  EXPECT_EQ(qmrGetMaterialFromGeometry(&page, box), material);
  EXPECT_EQ(qmrGetShapeFromGeometry(&page, box), shape);
  EXPECT_EQ(qmrGetTransformFromGeometry(&page, box), transform);
  // A Shape whose parent is no Transform, a node of the wrong kind, a null page.
  CX3DNodeBase *looseShape = page.Add(page.Scene(), DEF_X3D_SHAPE);
  // This box hangs on a shape placed directly in the scene, so the climb finds a shape but no
  // transform above it and must answer null instead of the scene.
  CX3DNodeBase *looseBox = page.Add(looseShape, DEF_X3D_BOX);
  page.UpdateNodeAttribute(looseBox);
  EXPECT_EQ(qmrGetTransformFromGeometry(&page, looseBox), nullptr);
  EXPECT_EQ(qmrGetAppearanceFromShape(&page, box), nullptr);
  EXPECT_EQ(qmrGetCoordinateFromLineSet(&page, box), nullptr);
  EXPECT_EQ(qmrGetGeometryFromShape(nullptr, shape), nullptr);
}

} // namespace
