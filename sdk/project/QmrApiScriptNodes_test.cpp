/*
 * Two kinds of export are driven here. Those that only post are called with made-up handles, and
 * the queued request is popped and compared slot by slot; those that wait for an answer run
 * against real pages, views and libraries, whose attributes, reports and window calls are read
 * afterwards. Every test makes its own project, but the active project is global, so several tests
 * clear it at the end and use that to check what the exports do without one. Nothing runs a posted
 * request behind a test's back: it stays in the queue until the test pops it.
 */
#include "sdk/quillmar/QmrApi.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Box.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Opaque handles are enough: the exports only post them for the worker.
CSvgHandler *const kPage = reinterpret_cast<CSvgHandler *>(0x1000);
// Each handle has its own value, so a page and a node that traded slots would fail the pointer
// comparisons. None points to an object, so they suit only calls whose request stays queued or
// that return before using the page.
CX3DHandler *const kPage3D = reinterpret_cast<CX3DHandler *>(0x2000);
CSvgNodeBase *const kNode = reinterpret_cast<CSvgNodeBase *>(0x3000);
CX3DNodeBase *const kNode3D = reinterpret_cast<CX3DNodeBase *>(0x4000);

// A null slot becomes a marker text, since a string cannot be built from a null pointer; a missing
// text then fails the comparison with something readable.
CString Text(const void *slot) {
  return slot != nullptr ? CString(static_cast<const char16_t *>(slot)) : CString(u"(null)");
}

TEST(NodeApiTest, SettersAndDeletionsPostTheirSlotsForTheWorker) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  SetActiveProject(&project);
  const struct Case {
    const char *name;
    std::function<void()> call;
    int code;
    // The target is the request's page slot. It is compared in each row, also when null: a picture
    // change names its view by text and travels without a page.
    const void *target, *node;
    // A row with a node leaves the first text null, because the node then takes the first slot and
    // the texts move to the second and third. SetAttribute has "r1.fill", "red" in slots one and
    // two; SetAttributeByNode has kNode, "fill", "red".
    const char16_t *first, *second, *third;
  } cases[] = {
      {"SetAttribute", [] { qmrSetAttribute(kPage, u"r1.fill", u"red"); }, 15, kPage, nullptr,
       u"r1.fill", u"red", nullptr},
      {"SetAttributeByNode", [] { qmrSetAttributeByNode(kPage, kNode, u"fill", u"red"); }, 16,
       kPage, kNode, nullptr, u"fill", u"red"},
      {"SetAttribute3D", [] { qmrSetAttribute3D(kPage3D, u"b.size", u"1 1 1"); }, 219, kPage3D,
       nullptr, u"b.size", u"1 1 1", nullptr},
      {"SetAttribute3DByNode", [] { qmrSetAttribute3DByNode(kPage3D, kNode3D, u"size", u"2 2 2"); },
       216, kPage3D, kNode3D, nullptr, u"size", u"2 2 2"},
      {"SetSymbolValue", [] { qmrSetSymbolValue(kPage, u"u1.level", u"3"); }, 58, kPage, nullptr,
       u"u1.level", u"3", nullptr},
      {"SetSymbolValueByNode", [] { qmrSetSymbolValueByNode(kPage, kNode, u"level", u"4"); }, 59,
       kPage, kNode, nullptr, u"level", u"4"},
      {"SetGlobalValue", [] { qmrSetGlobalValue(kPage, u"g", u"5"); }, 10, kPage, nullptr, u"g",
       u"5", nullptr},
      {"SetVariableValue", [] { qmrSetVariableValue(kPage, u"v", u"6"); }, 62, kPage, nullptr, u"v",
       u"6", nullptr},
      {"SetUseInterface", [] { qmrSetUseInterface(kPage, u"u1.x", u"@t"); }, 23, kPage, nullptr,
       u"u1.x", u"@t", nullptr},
      {"SetUseInterfaceByNode", [] { qmrSetUseInterfaceByNode(kPage, kNode, u"x", u"@t"); }, 24,
       kPage, kNode, nullptr, u"x", u"@t"},
      {"DeleteObjectByName", [] { qmrDeleteObjectByName(kPage, u"r1"); }, 11, kPage, nullptr, u"r1",
       nullptr, nullptr},
      {"DeleteObjectByNode", [] { qmrDeleteObjectByNode(kPage, kNode); }, 12, kPage, kNode, nullptr,
       nullptr, nullptr},
      {"DeleteAllObject", [] { qmrDeleteAllObject(kPage); }, 14, kPage, nullptr, nullptr, nullptr,
       nullptr},
      {"Delete3DObjectByNode", [] { qmrDelete3DObjectByNode(kPage3D, kNode3D); }, 220, kPage3D,
       kNode3D, nullptr, nullptr, nullptr},
      {"ChangePictureAsync", [] { qmrChangePictureAsync(u"main", u"picture\\B.svg"); }, 9, nullptr,
       nullptr, u"main", u"picture\\B.svg", nullptr},
  };
  for (const Case &c : cases) {
    c.call();
    std::unique_ptr<ProjectRequest> posted = project.PopRequest();
    ASSERT_NE(posted, nullptr) << c.name;
    // The second pop must find the queue empty, which proves that one call posts exactly one
    // request and that no row leaves something for the next.
    EXPECT_EQ(project.PopRequest(), nullptr) << c.name;
    EXPECT_EQ(posted->nCode, c.code) << c.name;
    EXPECT_EQ(posted->pTarget, c.target) << c.name;
    // A null column means that the slot is not compared, not that it has to be null.
    if (c.node != nullptr) {
      EXPECT_EQ(posted->pFirst, c.node) << c.name;
    }
    if (c.first != nullptr) {
      EXPECT_EQ(Text(posted->pFirst), c.first) << c.name;
    }
    if (c.second != nullptr) {
      EXPECT_EQ(Text(posted->pSecond), c.second) << c.name;
    }
    if (c.third != nullptr) {
      EXPECT_EQ(Text(posted->pThird), c.third) << c.name;
    }
  }

  // The interface attributes carry the page in their first slot.
  qmrSetUseAttribute_interface_id(kPage, kNode, u"K1");
  std::unique_ptr<ProjectRequest> posted = project.PopRequest();
  ASSERT_NE(posted, nullptr);
  EXPECT_EQ(posted->nCode, 125);
  EXPECT_EQ(posted->pFirst, kPage);
  EXPECT_EQ(posted->pSecond, kNode);
  EXPECT_EQ(Text(posted->pThird), u"K1");

  // A null page or text posts nothing.
  qmrSetAttribute(nullptr, u"r1.fill", u"red");
  // Each of these calls has one null argument and is otherwise complete, so a single missing check
  // would leave a request in the queue.
  qmrSetAttributeByNode(kPage, kNode, nullptr, u"red");
  qmrDeleteObjectByNode(nullptr, kNode);
  qmrSetUseAttribute_interface(kPage, nullptr, u"true");
  EXPECT_EQ(project.PopRequest(), nullptr);
  // The project object lives on after it stops being the active one, so its queue can still be
  // asked whether anything arrived.
  SetActiveProject(nullptr);
  qmrSetAttribute(kPage, u"r1.fill", u"red");
  EXPECT_EQ(project.PopRequest(), nullptr);
  // With no active project the look-ups return null before they touch the page, which is why the
  // made-up handle does no harm here.
  EXPECT_EQ(qmrGetObjectById(kPage, u"r1"), nullptr);
  EXPECT_EQ(qmrAddTrendSeriesByNode(kPage, kNode, u"s"), nullptr);
}

// Reads the attribute from the node itself instead of through the getter export, so a write is
// checked without relying on a second export.
std::string AttributeText(CSvgNodeBase *node, const char16_t *name) {
  VariableStruct value{};
  node->GetAttribute(name, &value);
  return qm::ToUtf8(CString(value.value));
}

TEST(NodeApiTest, SynchronousWritesAnswerWhatThePageDidAndRecordUndoWhenAsked) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page(&project, ProjectFileKind::Picture, u"picture\\p.svg");
  CSvgNodeBase *rect = page.Add(nullptr, DEF_NODE_RECT, u"r1");
  EXPECT_TRUE(qmrSetAttributeByNodeSync(&page, rect, u"x", u"7", false, false));
  // The text "7" comes back as "7.000000" because the attribute is kept as a number and printed
  // with six decimals.
  EXPECT_EQ(AttributeText(rect, u"x"), "7.000000");
  // The write asked for no undo record, so this step has nothing of it to take back and x stays at
  // 7.
  page.GetEventHandle()->Undo();
  EXPECT_EQ(AttributeText(rect, u"x"), "7.000000") << "nothing recorded without undo";
  // This write goes from 7 to 9 with undo asked for, so the next Undo must bring back 7 and not
  // the value from before the first write.
  EXPECT_TRUE(qmrSetAttributeByNodeSync(&page, rect, u"x", u"9", true, false));
  EXPECT_EQ(AttributeText(rect, u"x"), "9.000000");
  page.GetEventHandle()->Undo();
  EXPECT_EQ(AttributeText(rect, u"x"), "7.000000") << "the write was recorded for undo";
  EXPECT_FALSE(qmrSetAttributeByNodeSync(&page, rect, u"style", u"no such style", false, false))
      << "the page's refusal comes back";
  // The export does not check the node itself, so this request is still sent; the answer flag
  // starts as false and turns true only if the write is reported as done. The null page in the
  // next call is stopped before a request is made.
  EXPECT_FALSE(qmrSetAttributeByNodeSync(&page, nullptr, u"x", u"1", false, false));
  EXPECT_FALSE(qmrSetAttributeByNodeSync(nullptr, rect, u"x", u"1", false, false));

  X3DTestPage page3D(&project);
  CX3DNodeBase *box = page3D.Add(page3D.Scene(), DEF_X3D_BOX, u"b1");
  EXPECT_TRUE(qmrSetAttribute3DByNodeSync(&page3D, box, u"size", u"1 2 3", false, false));
  // Index 1 is the second of the three sizes "1 2 3", a value that differs from its neighbours, so
  // a shifted parse would show.
  EXPECT_EQ(static_cast<CX3D_Box *>(box)->Get_size()[1], 2.0f);
  EXPECT_FALSE(qmrSetAttribute3DByNodeSync(nullptr, box, u"size", u"1 1 1", false, false));
  // A write that waits must not leave its request behind in the queue.
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);

  SetActiveProject(nullptr);
  EXPECT_FALSE(qmrSetAttributeByNodeSync(&page, rect, u"x", u"1", false, false));
  EXPECT_EQ(AttributeText(rect, u"x"), "7.000000");
}

// An id or name longer than a descriptor reads back (2047 characters) is refused: the call
// fails, the page keeps what it had, and the project hears which export refused what.
TEST(NodeApiTest, TooLongIdsAndNamesAreRefusedWithAReport) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page(&project, ProjectFileKind::Picture, u"picture\\p.svg");
  CSvgNodeBase *rect = page.Add(nullptr, DEF_NODE_RECT, u"r1");
  X3DTestPage page3D(&project);
  CX3DNodeBase *box = page3D.Add(page3D.Scene(), DEF_X3D_BOX, u"b1");
  // These two lengths sit on either side of the limit: 2047 characters is the last length taken
  // and 2048 the first refused.
  const std::u16string longest(2047, u'a');
  const std::u16string tooLong(2048, u'a');
  // Picks out the length refusals by their wording, so other reports from the project do not upset
  // the counts. The list grows over the whole test, and the loop below looks at its growth.
  const auto refusals = [&] {
    std::vector<std::string> texts;
    for (const CQMRProject::Report &report : project.GetReports())
      if (CString(report.message).Find(u"at most 2047 are taken") >= 0)
        texts.push_back(qm::ToUtf8(report.message));
    return texts;
  };
  struct Case {
    const char *what;
    std::function<bool()> call; // whether the call answered success
    const char *report;         // the refusal's report, or null for none
  };
  const std::vector<Case> cases = {
      {"an id of 2047 characters",
       [&] { return qmrSetAttributeByNodeSync(&page, rect, u"id", longest.c_str(), false, false); },
       nullptr},
      {"an id of 2048 characters",
       [&] { return qmrSetAttributeByNodeSync(&page, rect, u"id", tooLong.c_str(), false, false); },
       "error : qmrSetAttributeByNodeSync - the id has 2048 characters; at most 2047 are taken."},
      {"a name of 2048 characters",
       [&] { return qmrSetAttributeByNodeSync(&page, rect, tooLong.c_str(), u"1", false, false); },
       "error : qmrSetAttributeByNodeSync - the name has 2048 characters; at most 2047 are taken."},
      {"a 3D id of 2048 characters",
       [&] {
         return qmrSetAttribute3DByNodeSync(&page3D, box, u"id", tooLong.c_str(), false, false);
       },
       "error : qmrSetAttribute3DByNodeSync - the id has 2048 characters; at most 2047 are taken."},
      {"a rectangle with an id of 2048 characters",
       [&] { return qmrCreateRect(&page, tooLong.c_str(), 0, 0, 1, 1, 0, 0) != nullptr; },
       "error : qmrCreateRect - the id has 2048 characters; at most 2047 are taken."},
      {"a posted rectangle with an id of 2048 characters",
       [&] {
         // This export returns nothing, so the queue stands in for its answer: a request waiting
         // there would count as success. The queue therefore has to be empty when this row starts.
         qmrCreateRectAsync(&page, tooLong.c_str(), 0, 0, 1, 1, 0, 0);
         return project.GetQueuedRequestCount() != 0;
       },
       "error : qmrCreateRectAsync - the id has 2048 characters; at most 2047 are taken."},
      {"a box with an id of 2048 characters",
       [&] { return qmrCreate3DBox(&page3D, tooLong.c_str(), 1, 0, 0, 0) != nullptr; },
       "error : qmrCreate3DBox - the id has 2048 characters; at most 2047 are taken."},
      {"a variable of a name of 2048 characters",
       [&] {
         VariableStruct var{};
         // Type and pointer start with values that a refusal must overwrite. The call counts as
         // failed only when the type is -1 and the pointer is null, so a variable left untouched
         // would be taken for a success.
         var.type = 0;
         var.pValue = &var;
         qmrGetVariablePointer(&page, tooLong.c_str(), &var);
         return var.type != -1 || var.pValue != nullptr;
       },
       "error : qmrGetVariablePointer - the name has 2048 characters; at most 2047 are taken."},
  };
  for (const Case &c : cases) {
    const std::size_t before = refusals().size();
    const bool succeeded = c.call();
    const std::vector<std::string> heard = refusals();
    // A row without an expected report must succeed and a row with one must fail, so the report
    // column decides both checks.
    EXPECT_EQ(succeeded, c.report == nullptr) << c.what;
    // The count must grow by one for a refusal and by none otherwise. It is an assertion because
    // the last element is read next.
    ASSERT_EQ(heard.size(), before + (c.report != nullptr ? 1 : 0)) << c.what;
    if (c.report != nullptr) {
      EXPECT_EQ(heard.back(), c.report) << c.what;
    }
  }
  // The first row gave the rectangle the 2047 character id, and the second row's refused id must
  // not have replaced it.
  EXPECT_EQ(CString(rect->Get_id()), CString(longest.c_str())) << "the refused id left no trace";
  EXPECT_EQ(CString(box->Get_id()), u"b1");
  EXPECT_EQ(page.GetObjectById(page.GetRootObject(), CString(tooLong.c_str()), 0), nullptr)
      << "no rectangle was made";
}

TEST(NodeApiTest, ComponentsShowALibrarySymbolInA2DView) {
  qm::ScriptedAnswerer answers;
  // Declared before the project so that it is destroyed after it, and the views' windows can still
  // use it while the project goes.
  RecordingWindows windows;
  CQMRProject project;
  SetActiveProject(&project);
  CSvgHandler *logic = project.GetLogicHandler().NewLogicFile(u"logic\\pumps.svg", false);
  CSvgHandler *hmi = project.GetHmiHandler().NewHmiFile(u"hmi\\valves.svg");
  ASSERT_NE(logic, nullptr);
  ASSERT_NE(hmi, nullptr);
  CQMRView *flat = project.CreateView(nullptr);
  // The second argument makes this a view of type 1, which the component exports turn down because
  // they accept type 0 only.
  CQMRView *deep = project.CreateView(nullptr, 1);
  auto &window = RecordingWindows::WindowOf(flat);
  // Throws away what creating the views recorded, so the next comparison sees only the calls of
  // the export.
  windows.Take();

  EXPECT_TRUE(qmrSetLogicComponent(flat, u"logic\\pumps.svg", u"pump"));
  EXPECT_EQ(window.GetPage(), logic);
  EXPECT_EQ(window.engine.page, logic);
  // The order matters: window and engine get the library first, and only then is the component
  // named, since the engine looks for it in the document it holds.
  EXPECT_EQ(windows.Take(),
            (std::vector<std::string>{"window.SetPage page", "engine.SetSvgHandler page",
                                      "engine.SetDrawComponent pump"}));
  EXPECT_TRUE(qmrSetHmiComponent(flat, u"hmi\\valves.svg", u"valve"));
  EXPECT_EQ(window.engine.page, hmi);
  windows.Take();

  EXPECT_TRUE(qmrSetHmiComponent(flat, u"hmi\\missing.svg", u"valve"))
      << "an HMI file that is not loaded leaves the view without a page";
  // The look-up gave null, and that null was passed on to the engine in place of the valve library
  // set just before.
  EXPECT_EQ(window.engine.page, nullptr);
  windows.Take();
  // The logic export checks its library before it touches the window, so this call fails with a
  // report where the HMI export answers true.
  EXPECT_FALSE(qmrSetLogicComponent(flat, u"logic\\missing.svg", u"pump"));
  ASSERT_FALSE(project.GetReports().empty());
  EXPECT_EQ(qm::ToUtf8(project.GetReports().back().message),
            "error : Set logic component(pump). logic\\missing.svg - Could not find svg file.");
  EXPECT_FALSE(qmrSetLogicComponent(deep, u"logic\\pumps.svg", u"pump")) << "a 3D view";
  EXPECT_FALSE(qmrSetHmiComponent(nullptr, u"hmi\\valves.svg", u"valve"));
  // One check covers the three refused calls above: the missing logic file, the 3D view and the
  // null view must not have reached any window.
  EXPECT_TRUE(windows.Take().empty());
  SetActiveProject(nullptr);
  EXPECT_FALSE(qmrSetLogicComponent(flat, u"logic\\pumps.svg", u"pump"));
}

} // namespace
