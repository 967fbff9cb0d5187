/*
 * Sends numbered requests to a CQMRProject and checks what each one leaves behind: the calls made
 * on windows and engines, the runtime flag, recording, the task mode, changes to page nodes, and
 * the state the poster gets back. RecordingWindows logs window and engine calls as text, and
 * Take() returns that log and empties it, so leftovers must be taken before a request whose calls
 * are compared. Most tests send from the test thread and look at the outcome at once. The
 * rendezvous tests instead start a project with a worker and check how queued requests are ordered
 * around a part that runs while the worker is parked.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/TaskManager.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeText.h"
#include "tests/support/ParkedWorker.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Two adjacent 32-bit integers, since a request receives only an untyped address and the layout
// must fit what it reads there. P(3, 4) is logged as "3 4", so x comes first.
struct Point {
  std::int32_t x, y;
};

// One slot value as a poster passes it.
struct Slot {
  // Selects the member that Get() exposes. None is the default, so a slot written as {} in a table
  // is posted as a null pointer.
  enum Kind { None, Int, Float, Bool, Short, PointValue, Text } kind = None;
  std::int32_t i = 0;
  float f = 0;
  bool b = false;
  std::int16_t s = 0;
  Point p{};
  std::u16string text;
  // Returns an address inside this Slot, so the Slot must outlive the request that reads it. I(5)
  // gives the address of an int holding 5, and a default Slot gives null.
  const void *Get() const {
    switch (kind) {
    case Int:
      return &i;
    case Float:
      return &f;
    case Bool:
      return &b;
    case Short:
      return &s;
    case PointValue:
      return &p;
    case Text:
      // Text is posted as a pointer to its characters, not as the address of the string object,
      // unlike the other kinds, which give the address of the value.
      return text.c_str();
    default:
      return nullptr;
    }
  }
};
// Sets kind and value together, as the makers below do, so that Get() cannot expose a member still
// at its default. The maker has to match the type the code reads, because nothing in the posted
// pointer tells an int from a float.
Slot I(std::int32_t v) {
  Slot slot;
  slot.kind = Slot::Int;
  slot.i = v;
  return slot;
}
Slot F(float v) {
  Slot slot;
  slot.kind = Slot::Float;
  slot.f = v;
  return slot;
}
Slot B(bool v) {
  Slot slot;
  slot.kind = Slot::Bool;
  slot.b = v;
  return slot;
}
// Kept apart from I() because the wheel code 40 is posted with a 16-bit delta, such as -120.
Slot S(std::int16_t v) {
  Slot slot;
  slot.kind = Slot::Short;
  slot.s = v;
  return slot;
}
Slot P(std::int32_t x, std::int32_t y) {
  Slot slot;
  slot.kind = Slot::PointValue;
  slot.p = {x, y};
  return slot;
}
// Copies the characters into the Slot, so the posted pointer does not depend on the argument. The
// argument must not be null, since a string cannot be assigned from a null pointer.
Slot T(const char16_t *v) {
  Slot slot;
  slot.kind = Slot::Text;
  slot.text = v;
  return slot;
}

// One table row: a request code, its three slots in posting order and the complete log expected
// from it. An empty log would mean that the code must call nothing.
struct Case {
  int code;
  Slot first, second, third;
  Calls calls;
};

// The members depend on their order. The project is declared last and so destroyed first, while
// the recorder that its windows write to still exists.
class ExecutorTest : public ::testing::Test {
protected:
  // Posts the slots and hands back only the final state. Temporary slots such as I(1) live until
  // the calling expression ends, so their addresses stay valid for the whole request.
  RequestState Send(int code, const Slot &first, const Slot &second, const Slot &third,
                    const void *target) {
    return project.SendRequest(code, first.Get(), second.Get(), third.Get(), target).state;
  }

  qm::ScriptedAnswerer answers;
  RecordingWindows windows;
  CQMRProject project;
};

// Compares the whole log per code, so an extra, missing or reordered call fails as well. The rows
// show that input flags are set before the event is passed on, and that a missing flags slot
// counts as 0, as for code 33. Code 34 is posted with 0xAC00 and logged in decimal: 10 * 4096 + 12
// * 256 = 44032.
TEST_F(ExecutorTest, WindowCodesReachTheirWindowAndEngineOperations) {
  const std::vector<Case> cases = {
      {3, I(1), P(3, 4), {}, {"engine.SetInputFlags 1", "engine.OnLButtonDown 3 4"}},
      {4, I(5), P(3, 4), {}, {"engine.SetInputFlags 5", "engine.OnLButtonUp 3 4"}},
      {5, I(1), P(3, 4), {}, {"engine.SetInputFlags 1", "engine.OnMouseMove 3 4"}},
      {6,
       I(1),
       P(3, 4),
       {},
       {"engine.SetInputFlags 1", "engine.OnLButtonDblClk 3 4", "engine.Render"}},
      {7, I(640), I(480), {}, {"engine.Resize 640 480", "engine.Render"}},
      {19, T(u"Valve"), {}, {}, {"engine.SetDrawComponent Valve"}},
      {27, {}, {}, {}, {"engine.Render"}},
      {30, {}, {}, {}, {"window.OnEditDelete"}},
      {31, {}, {}, {}, {"window.OnEditDelete"}},
      {32, I(65), {}, I(4), {"engine.SetInputFlags 4", "engine.OnKeyDown 65"}},
      {33, I(65), {}, {}, {"engine.SetInputFlags 0", "engine.OnKeyUp 65"}},
      {34, I(0xAC00), {}, I(36), {"engine.SetInputFlags 36", "engine.OnChar 44032"}},
      {35, I(7), I(9), {}, {"engine.SetInputFlags 0", "engine.OnImeComposition 7 9"}},
      {36, {}, {}, {}, {"engine.SetCompositionState 0"}},
      {37, {}, {}, {}, {"engine.SetCompositionState -1"}},
      {38, {}, P(5, 6), {}, {"engine.BeginPan 5 6", "engine.Render"}},
      {39, {}, {}, {}, {"engine.EndPan", "engine.Render"}},
      {40, {}, S(-120), P(5, 6), {"engine.OnMouseWheel -120 5 6", "engine.Render"}},
      {43, {}, {}, {}, {"window.OnGroup", "engine.Render"}},
      {44, {}, {}, {}, {"window.OnUnGroup", "engine.Render"}},
      {45, {}, {}, {}, {"window.OnBringToFront", "engine.Render"}},
      {46, {}, {}, {}, {"window.OnBringToBack", "engine.Render"}},
      {47, {}, {}, {}, {"window.OnBringForward", "engine.Render"}},
      {48, {}, {}, {}, {"window.OnSendBackward", "engine.Render"}},
      {49, {}, {}, {}, {"window.MoveSelectionUp 3", "engine.Render"}},
      {50, {}, {}, {}, {"window.MoveSelectionDown 3", "engine.Render"}},
      {51, {}, {}, {}, {"window.MoveSelectionLeft 3", "engine.Render"}},
      {52, {}, {}, {}, {"window.MoveSelectionRight 3", "engine.Render"}},
      {53, {}, {}, {}, {"window.OnEditCopy"}},
      {54, {}, {}, {}, {"window.OnEditCut", "engine.Render"}},
      {55, {}, {}, {}, {"window.OnEditPaste", "engine.Render"}},
      {56, {}, {}, {}, {"window.ApplyEditUndo", "engine.Render"}},
      {69, I(2), {}, {}, {"window.ApplySelectAlign 2"}},
      {70, F(45.5f), {}, {}, {"window.ApplySelectRotation 45.5"}},
      {71, I(1), {}, {}, {"window.ApplySelectFlip 1"}},
      {72, T(u"Arial"), {}, {}, {"window.ApplySelectFontname Arial"}},
      {73, F(12.5f), {}, {}, {"window.ApplySelectFontsize 12.5"}},
      {74, T(u"#ff0000"), {}, {}, {"window.ApplySelectFontcolor #ff0000"}},
      {75, {}, {}, {}, {"window.ApplySelectFontIncrease"}},
      {76, {}, {}, {}, {"window.ApplySelectFontDecrease"}},
      {77, B(true), {}, {}, {"window.ApplySelectFontBold true"}},
      {78, B(true), {}, {}, {"window.ApplySelectFontItalic true"}},
      {115, B(true), {}, {}, {"window.ApplySelectFontUnderline true"}},
      {79, T(u"#00ff00"), {}, {}, {"window.ApplySelectFillcolor #00ff00"}},
      {80, T(u"0.5"), {}, {}, {"window.ApplySelectFillOpacity 0.5"}},
      {81, T(u"#0000ff"), {}, {}, {"window.ApplySelectLinecolor #0000ff"}},
      {82, T(u"0.25"), {}, {}, {"window.ApplySelectLineOpacity 0.25"}},
      {83, F(2.5f), {}, {}, {"window.ApplySelectLineWidth 2.5"}},
  };
  CQMRView *view = project.CreateView(nullptr);
  IDrawScrollView *window = view->GetDrawScrollView();
  for (const Case &c : cases) {
    // Drops whatever was logged before this row, for example while the view was created, so that
    // the comparison sees the calls of this code alone.
    windows.Take();
    EXPECT_EQ(Send(c.code, c.first, c.second, c.third, window), RequestState::Done) << c.code;
    EXPECT_EQ(windows.Take(), c.calls) << c.code;
  }
}

// This window is built directly on the log and belongs to no view. Each input code must then log
// nothing and still end as Done, because a poster waits for that state whether or not there was
// work to do.
TEST_F(ExecutorTest, WithoutAnEngineTheWindowInputIsSkippedAndThePosterReleased) {
  RecordingWindows::Window bare(windows.log);
  for (int code : {3, 4, 5, 6, 7, 19, 27, 32, 38, 40})
    EXPECT_EQ(Send(code, I(1), P(1, 1), P(1, 1), &bare), RequestState::Done) << code;
  EXPECT_TRUE(windows.Take().empty());
  EXPECT_EQ(Send(kRequestGroup, {}, {}, {}, &bare), RequestState::Done);
  EXPECT_EQ(windows.Take(), Calls{"window.OnGroup"}) << "the window's own commands still run";
}

TEST_F(ExecutorTest, CopyAndCutTakeTheSelectionOfATextEditedInPlace) {
  CQMRView *view = project.CreateView(nullptr);
  RecordingWindows::Window &window = RecordingWindows::WindowOf(view);
  window.engine.editing = true;
  // The two entries are the ends of the text selection. Equal ends, here 2 and 2, select nothing,
  // so copying falls back to the window's own command. Moving the second end to 5 makes the same
  // request go to the engine.
  window.engine.selection[0] = window.engine.selection[1] = 2;
  Send(kRequestCopy, {}, {}, {}, &window);
  EXPECT_EQ(windows.Take(), Calls{"window.OnEditCopy"}) << "an empty selection copies the window's";
  window.engine.selection[1] = 5;
  Send(kRequestCopy, {}, {}, {}, &window);
  EXPECT_EQ(windows.Take(), Calls{"engine.CopyToClipboard"});
  // Cutting changes the edited text and is followed by a render, while the copy above changes
  // nothing and renders nothing.
  Send(kRequestCut, {}, {}, {}, &window);
  EXPECT_EQ(windows.Take(), (Calls{"engine.CutToClipboard", "engine.Render"}));
}

TEST_F(ExecutorTest, RedoReplaysTheEditAndSelectsWhatItTouched) {
  TestPage page(&project, ProjectFileKind::Picture, u"picture\\p.svg");
  CQMRView *view = project.CreateView(nullptr);
  RecordingWindows::Window &window = RecordingWindows::WindowOf(view);
  // Redo finds the page through the window it is sent to, so the window has to show this page
  // before the request.
  window.page = &page;
  CSvgNodeBase *rect = page.Add(nullptr, DEF_NODE_RECT, u"r");
  page.GetEventHandle()->AddCreateEvent(rect);
  // Undoing the recorded creation takes the node off the page again and leaves one edit to redo.
  // The assertion below makes sure that a node found after the request was brought back by the
  // redo.
  page.GetEventHandle()->Undo();
  ASSERT_EQ(page.GetObjectById(page.GetRootObject(), u"r", 0), nullptr);
  windows.Take();
  EXPECT_EQ(Send(kRequestRedo, {}, {}, {}, &window), RequestState::Done);
  EXPECT_NE(page.GetObjectById(page.GetRootObject(), u"r", 0), nullptr);
  // The order matters: the engine's render objects are reset after the page has changed, then the
  // one recreated node is selected, and the render comes last so that it shows both.
  EXPECT_EQ(windows.Take(),
            (Calls{"engine.SetRenderObjectReset", "engine.SelectNodeList 1", "engine.Render"}));
}

// Editor or runtime shell, runtime flag, task mode and the guard of the code: what the
// operation sees and what is left after it.
TEST_F(ExecutorTest, EditGuardsStopOrKeepTheRuntimeAsTheModeAsks) {
  // Where the task manager goes from each mode when asked for edit (0) or freeze (1).
  const int afterEdit[4] = {0, 0, 2, 0};
  // Both tables are indexed by the mode before the request. Mode 3 goes to 0 when asked for edit
  // and to 1 when asked for freeze, while mode 2 stays at 2 either way.
  const int afterFreeze[4] = {0, 1, 2, 1};
  // The mode changes that bring a new project to modes 0 to 3. Mode 1 is reached by running first
  // and then freezing; the assertion in the loop confirms that each road ends at its index.
  const std::vector<QmrTaskMode> roads[4] = {
      {}, {QMR_MODE_RUN, QMR_MODE_FREEZE}, {QMR_MODE_STEP}, {QMR_MODE_RUN}};
  struct Guarded {
    // 'E' asks for edit from mode 1 upwards and 'F' for freeze from mode 2 upwards. 'T' and '-'
    // are expected to change neither flag, recording nor mode.
    char guard;
    int code;
  };
  const Guarded codes[] = {{'E', 30}, {'F', 43}, {'T', 130}, {'-', 27}};
  for (bool runtimeShell : {false, true})
    for (bool running : {false, true})
      for (int mode = 0; mode < 4; ++mode)
        for (const Guarded &g : codes) {
          // A new project for each of the 2 * 2 * 4 * 4 = 64 combinations, so that no mode, flag
          // or recording state carries over from the one before.
          CQMRProject tested;
          CQMRView *view = tested.CreateView(nullptr);
          // The page view's code attaches a page the project holds.
          tested.GetPageHandler().NewPageFile(u"picture\\none.svg");
          // A running scheduler answers the guard's freeze at once.
          tested.GetTaskManager().StartScheduler();
          for (QmrTaskMode step : roads[mode])
            tested.GetTaskManager().SetMode(step, 24, true);
          ASSERT_EQ(tested.GetTaskManager().GetMode(), mode);
          // Shell, flag and recording are set after the mode changes, so that nothing those
          // changes did to them can reach the request.
          tested.SetRuntimeMode(runtimeShell);
          tested.SetRuntimeFlag(running);
          tested.GetDBManager().SetRecording(true);
          // The flag starts as the opposite of what an unguarded code should see, and recording
          // starts as false. If the probe never ran, the combinations in which nothing is stopped
          // would fail.
          bool flagDuring = !running, recordingDuring = false;
          // The log calls the probe while the operation is making its recorded call, which shows
          // the state the operation itself sees and not only what is left afterwards.
          windows.log.probe = [&] {
            flagDuring = tested.GetRuntimeFlag();
            recordingDuring = tested.GetDBManager().GetRecording();
          };
          // Code 130 is sent to the view and the other codes to its scroll view. The cast is
          // needed because the two pointer types have no common type of their own in a conditional
          // expression.
          const void *target =
              g.code == 130 ? static_cast<const void *>(view) : view->GetDrawScrollView();
          tested.SendRequest(g.code, u"picture\\none.svg", nullptr, nullptr, target);
          // The probe refers to variables of this pass. It has to go before they do, or a call
          // logged while the project is torn down would write to dead variables.
          windows.log.probe = nullptr;

          // Works out the expected result for one combination. In the editor, guard 'F' at mode 3
          // stops recording, clears the flag and ends in mode 1. At mode 1 the same guard leaves
          // recording and mode alone but still clears the flag. In the runtime shell nothing
          // changes.
          const bool editor = !runtimeShell;
          bool stops = false;
          int modeAfter = mode;
          if (editor && g.guard == 'E') {
            stops = mode >= 1;
            modeAfter = stops ? afterEdit[mode] : mode;
          } else if (editor && g.guard == 'F') {
            stops = mode >= 2;
            modeAfter = stops ? afterFreeze[mode] : mode;
          }
          // The flag does not depend on the mode: in the editor both guards clear it even when
          // there is nothing to stop.
          const bool flagOff = editor && (g.guard == 'E' || g.guard == 'F');
          const std::string where = std::string(runtimeShell ? "shell" : "editor") +
                                    (running ? " running" : " stopped") + " mode " +
                                    std::to_string(mode) + " guard " + g.guard;
          EXPECT_EQ(flagDuring, running && !flagOff) << where;
          EXPECT_EQ(recordingDuring, !stops) << where;
          // The same values as during the operation, because a guard does not put flag, recording
          // or mode back once the operation is over.
          EXPECT_EQ(tested.GetRuntimeFlag(), running && !flagOff) << where;
          EXPECT_EQ(tested.GetDBManager().GetRecording(), !stops) << where;
          EXPECT_EQ(tested.GetTaskManager().GetMode(), modeAfter) << where;
          // The recorder is shared by all combinations, so its log is emptied before the next
          // project starts.
          windows.Take();
        }
}

// Target and slots are all null, so the codes have nothing to work on. The wait has no limit: a
// code that did not release its poster would hang here instead of failing an expectation.
TEST_F(ExecutorTest, EveryWaitedCodeReleasesItsPosterWithoutTargetOrArgument) {
  const int waited[] = {3,   4,   5,   6,   19,  30,  53,  54,  55,  56, 57,  17,
                        18,  20,  21,  60,  61,  100, 129, 8,   63,  67, 107, 108,
                        109, 110, 111, 114, 121, 128, 130, 131, 132, 64, 200, 204,
                        205, 206, 211, 213, 214, 217, 218, 221, 226, 227};
  // A marker given as the result address. It must survive each request, since a code without a
  // target has no result to write.
  int untouched = 12345;
  for (int code : waited) {
    const CQMRProject::RequestOutcome outcome =
        project.SendRequest(code, nullptr, nullptr, nullptr, nullptr, qm::INFINITE, &untouched);
    EXPECT_EQ(outcome.state, RequestState::Done) << code;
    EXPECT_EQ(untouched, 12345) << code;
  }
  // For codes the executor does not handle, the poster is told Unknown, which keeps them apart
  // from known codes that found nothing to do.
  for (int code : {13, 91, 116, 2, 134, 199, 228})
    EXPECT_EQ(project.SendRequest(code, nullptr, nullptr, nullptr, nullptr).state,
              RequestState::Unknown)
        << code;
}

TEST_F(ExecutorTest, ScriptOperationModeRunsTheLoadEventsOnlyAfterReports) {
  const bool off = false, on = true;
  EXPECT_EQ(project.SendRequest(kRequestScriptOperationMode, &on, nullptr, nullptr, nullptr).state,
            RequestState::Done);
  EXPECT_TRUE(project.GetRuntimeFlag());
  // Both marks are set while the mode is on. Switching off and on again is then the step that has
  // to find and use them.
  project.GetDBManager().SetTagsChanged(true);
  project.GetPageHandler().SetModifyMemory(true);
  project.SendRequest(kRequestScriptOperationMode, &off, nullptr, nullptr, nullptr);
  EXPECT_FALSE(project.GetRuntimeFlag());
  EXPECT_TRUE(project.GetDBManager().GetTagsChanged()) << "switching off keeps the reports";
  project.SendRequest(kRequestScriptOperationMode, &on, nullptr, nullptr, nullptr);
  EXPECT_TRUE(project.GetRuntimeFlag());
  // Switching on uses up both marks, so that a later switch finds only what was reported since.
  EXPECT_FALSE(project.GetDBManager().GetTagsChanged());
  EXPECT_FALSE(project.GetPageHandler().GetModifyMemory());
}

// The third slot says whether the poster waits, and it decides only how the poster is let go. The
// mode change is carried out either way.
TEST_F(ExecutorTest, TaskOperationModeReleasesOnlyAWaitingPoster) {
  const std::int32_t run = 3, steps = 24;
  const bool wait = true, noWait = false;
  EXPECT_EQ(project.SendRequest(kRequestTaskOperationMode, &run, &steps, &noWait, nullptr).state,
            RequestState::Dropped)
      << "freed without its event";
  // The state was Dropped and yet the mode did change, so for this code Dropped must not be read
  // as "not executed".
  EXPECT_EQ(project.GetTaskManager().GetMode(), 3);
  const std::int32_t edit = 0;
  EXPECT_EQ(project.SendRequest(kRequestTaskOperationMode, &edit, &steps, &wait, nullptr).state,
            RequestState::Done);
  EXPECT_EQ(project.GetTaskManager().GetMode(), 0);
}

// A template of each drawing type, as the creators' posters build them.
std::unique_ptr<CSvgNodeBase> Template(int type) {
  std::unique_ptr<CSvgNodeBase> node;
  switch (type) {
  case DEF_NODE_LINE:
    node = std::make_unique<CSvgNodeLine>();
    break;
  case DEF_NODE_POLYLINE:
  case DEF_NODE_POLYGON:
    node = std::make_unique<CSvgNodePoly>();
    break;
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
    node = std::make_unique<CSvgNodeEllipse>();
    break;
  case DEF_NODE_RECT:
    node = std::make_unique<CSvgNodeRect>();
    break;
  case DEF_NODE_TEXT:
    node = std::make_unique<CSvgNodeText>();
    break;
  case DEF_NODE_IMAGE:
    node = std::make_unique<CSvgNodeImage>();
    break;
  case DEF_NODE_PG_EDITBOX:
    node = std::make_unique<CSvgNodePgEditBox>();
    break;
  case DEF_NODE_PATH:
    node = std::make_unique<CSvgNodePath>();
    break;
  default:
    // Other types get a rectangle object that carries the foreign type number. The create test
    // uses this with DEF_NODE_G to post a type that creation does not know.
    node = std::make_unique<CSvgNodeRect>();
    break;
  }
  // The class alone does not settle the type: polyline and polygon share one class, as do circle
  // and ellipse. The type is therefore set on every node, after the switch.
  node->Set_pg_type(type);
  return node;
}

// Fills one template per type, posts it with the page as target and receives the created node
// through the result address. The new node must match the template in type, id, translation and
// listed attributes.
TEST_F(ExecutorTest, CreateDrawingObjectMakesTheTemplatesNodeWithTheFixedStyle) {
  TestPage page(&project, ProjectFileKind::Picture, u"picture\\p.svg");
  struct Made {
    int type;
    std::vector<std::pair<const char16_t *, const char16_t *>> attributes;
  };
  const Made cases[] = {
      {DEF_NODE_LINE, {{u"x1", u"1"}, {u"y1", u"2"}, {u"x2", u"3"}, {u"y2", u"4"}}},
      {DEF_NODE_POLYLINE, {{u"points", u"0,0 10,10"}}},
      {DEF_NODE_POLYGON, {{u"points", u"0,0 10,0 10,10"}}},
      {DEF_NODE_CIRCLE, {{u"cx", u"5"}, {u"cy", u"6"}, {u"r", u"7"}}},
      {DEF_NODE_ELLIPSE, {{u"cx", u"5"}, {u"cy", u"6"}, {u"rx", u"7"}, {u"ry", u"8"}}},
      {DEF_NODE_RECT, {{u"x", u"10"}, {u"y", u"20"}, {u"width", u"30"}, {u"height", u"40"}}},
      {DEF_NODE_TEXT, {{u"x", u"1"}, {u"y", u"2"}}},
      {DEF_NODE_IMAGE, {{u"x", u"1"}, {u"width", u"3"}, {u"height", u"4"}}},
      {DEF_NODE_PG_EDITBOX, {{u"x", u"1"}, {u"width", u"3"}, {u"height", u"4"}}},
      {DEF_NODE_PATH, {{u"d", u"M 0 0 L 10 10"}}},
  };
  for (const Made &c : cases) {
    std::unique_ptr<CSvgNodeBase> source = Template(c.type);
    source->Set_id(u"made");
    for (const auto &[name, value] : c.attributes)
      source->SetAttribute(name, value);
    // Casting to a reference throws if the template is not a graphic node, so a wrong template
    // ends the test here instead of being passed on.
    dynamic_cast<CSvgNodeGbase &>(*source).Set_pg_xtranslate(11, true);
    CSvgNodeBase *created = nullptr;
    EXPECT_EQ(project
                  .SendRequest(kRequestCreate, source.get(), nullptr, nullptr, &page, qm::INFINITE,
                               &created)
                  .state,
              RequestState::Done);
    ASSERT_NE(created, nullptr) << c.type;
    EXPECT_EQ(created->Get_pg_type(), c.type);
    EXPECT_EQ(CString(created->Get_id()), u"made");
    auto *graphic = dynamic_cast<CSvgNodeGbase *>(created);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->Get_pg_xtranslate(), 11.0f) << c.type;
    if (c.type != DEF_NODE_PG_EDITBOX && c.type != DEF_NODE_PG_TREND) {
      EXPECT_EQ(graphic->Get_stroke_opacity(), 1.0f) << c.type;
      EXPECT_EQ(graphic->Get_stroke_linecap(), 512) << c.type;
      EXPECT_EQ(graphic->Get_stroke_linejoin(), c.type == DEF_NODE_PATH ? 0 : 8192) << c.type;
    }
    for (const auto &[name, value] : c.attributes) {
      // Both nodes are read back, rather than comparing with the text that was set, because
      // reading can reformat a number: an x set as "6" reads as "6.000000".
      VariableStruct made, asked;
      created->GetAttribute(name, &made);
      source->GetAttribute(name, &asked);
      EXPECT_EQ(CString(made.value), CString(asked.value)) << c.type;
    }
    if (c.type == DEF_NODE_TEXT) {
      EXPECT_EQ(static_cast<CSvgNodeText *>(created)->Get_font_size(), 20.0f);
    }
    // Each template uses the id "made", so the node has to leave the page before the next type is
    // created under the same id.
    page.DeleteObjectWithChild(created);
  }
  // The page's address serves only as a recognisable non-null marker and is never used as a node.
  // It shows that the result was left untouched, which a null start value could not tell from a
  // null written by the request.
  CSvgNodeBase *kept = reinterpret_cast<CSvgNodeBase *>(&page);
  std::unique_ptr<CSvgNodeBase> unknown = Template(DEF_NODE_G);
  EXPECT_EQ(
      project
          .SendRequest(kRequestCreate, unknown.get(), nullptr, nullptr, &page, qm::INFINITE, &kept)
          .state,
      RequestState::Done);
  EXPECT_EQ(kept, reinterpret_cast<CSvgNodeBase *>(&page)) << "an unknown type leaves the result";
}

TEST_F(ExecutorTest, CreateObjectAtViewAsksTheWindowOfA2DViewOnly) {
  CQMRView *view2D = project.CreateView(nullptr);
  CQMRView *view3D = project.CreateView(nullptr, 1);
  std::unique_ptr<CSvgNodeBase> image = Template(DEF_NODE_IMAGE);
  image->SetAttribute(u"xlink:href", u"a.png");
  // A non-null marker, so that finding null afterwards proves that the request wrote its result.
  CSvgNodeBase *made = reinterpret_cast<CSvgNodeBase *>(view2D);
  // Makes the recording window answer the creation with null. The 2D case therefore passes the
  // window's own answer on, while the log shows that the window was asked.
  RecordingWindows::WindowOf(view2D).created = nullptr;
  project.SendRequest(kRequestCreateAtView, image.get(), nullptr, nullptr, view2D, qm::INFINITE,
                      &made);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(windows.Take(), Calls{"window.CreateImage a.png"});
  // Set again because the first request left null here, which would hide a missing write in the 3D
  // case.
  made = reinterpret_cast<CSvgNodeBase *>(view2D);
  project.SendRequest(kRequestCreateAtView, image.get(), nullptr, nullptr, view3D, qm::INFINITE,
                      &made);
  EXPECT_EQ(made, nullptr) << "a 3D view makes nothing";
  EXPECT_TRUE(windows.Take().empty());
}

} // namespace

namespace {

using Parked = qm::test::ParkedWorker;

TEST(ExecutorRendezvous, ARequestPostedDuringAPartRunsAfterTheFinish) {
  RecordingWindows windows;
  CQMRProject project(nullptr, true);
  auto posted = std::make_shared<RequestCompletion>();
  // Starts as Done so that the Pending expected below can only have been read inside the part.
  RequestState duringPart = RequestState::Done;
  ASSERT_TRUE(project.Rendezvous(kRequestCreateView, [&] {
    project.CreateView(nullptr);
    // Posts from a thread that is neither the worker nor the one in the rendezvous. Joining it at
    // once makes sure that the request is queued before the short wait begins.
    std::thread third([&] {
      project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr, nullptr, posted);
    });
    third.join();
    // A worker that left its park would run the request now: give it the time to show.
    EXPECT_EQ(posted->GetEvent().Wait(50), qm::WaitResult::TimedOut);
    duringPart = posted->GetState();
  }));
  EXPECT_EQ(duringPart, RequestState::Pending) << "the worker stays parked";
  // A long limit instead of an endless wait, so that a lost request fails the test and does not
  // hang it.
  EXPECT_EQ(posted->GetEvent().Wait(60000), qm::WaitResult::Signalled);
  EXPECT_EQ(posted->GetState(), RequestState::Done);
  EXPECT_EQ(project.GetViews().size(), 1u);
}

TEST(ExecutorRendezvous, DestroyingTheRuntimeViewDropsTheRequestsBehindIt) {
  CQMRProject project(nullptr, true);
  auto before = std::make_shared<RequestCompletion>();
  auto behind = std::make_shared<RequestCompletion>();
  std::thread destroyer;
  bool partRan = false;
  {
    // Holds the worker while the queue is filled in a fixed order: barrier, destruction, barrier.
    // The end of the block lets the worker go, and only then are the three taken up.
    Parked parked(project);
    project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr, nullptr, before);
    destroyer = std::thread(
        [&] { project.Rendezvous(kRequestDestroyRuntimeView, [&] { partRan = true; }); });
    // Waits until the destroyer's request is queued behind the first barrier. Without this, the
    // last barrier could get in ahead of the destruction and be run instead of dropped.
    while (project.GetQueuedRequestCount() < 2)
      std::this_thread::yield();
    project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr, nullptr, behind);
  }
  destroyer.join();
  EXPECT_EQ(before->GetState(), RequestState::Done);
  EXPECT_TRUE(partRan);
  EXPECT_EQ(behind->GetState(), RequestState::Dropped) << "released, not left waiting";
}

} // namespace

namespace {

// The members build on each other in this order: the page needs the project and the rectangle
// needs the page. Destruction runs the other way, so the page goes before its project.
class PageCodesTest : public ::testing::Test {
protected:
  // Looks the node up by id on each call, so it shows the page as it is now and never uses a
  // pointer to a deleted node. A missing id gives "none", and numbers carry six decimals.
  std::string X(const char16_t *id) {
    CSvgNodeBase *node = page.GetObjectById(page.GetRootObject(), id, 0);
    if (node == nullptr)
      return "none";
    VariableStruct var;
    node->GetAttribute(u"x", &var);
    return qm::ToUtf8(CString(var.value));
  }

  qm::ScriptedAnswerer answers;
  RecordingWindows windows;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\p.svg"};
  CSvgNodeBase *rect = page.Add(nullptr, DEF_NODE_RECT, u"r1");
};

TEST_F(PageCodesTest, AttributeCodesChangeAndReadTheNode) {
  // This code names node and attribute in one text, "r1.x". The next one takes the node pointer
  // and the attribute name in separate slots.
  project.SendRequest(kRequestSetObjectAttribute, u"r1.x", u"5", nullptr, &page);
  EXPECT_EQ(X(u"r1"), "5.000000");
  project.SendRequest(kRequestUpdateAttribute, rect, u"x", u"6", &page);
  EXPECT_EQ(X(u"r1"), "6.000000");
  bool written = false;
  // Page and node travel inside the record, which is why the request has no target. Success is
  // reported through the pointer to written.
  AttributeSyncRecord record{&page, rect, false, false, &written};
  EXPECT_EQ(project.SendRequest(kRequestUpdateAttributeSync, &record, u"x", u"7", nullptr).state,
            RequestState::Done);
  EXPECT_TRUE(written);
  EXPECT_EQ(X(u"r1"), "7.000000");
  VariableStruct var;
  project.SendRequest(kRequestGetAttribute, rect, u"x", &var, &page);
  EXPECT_EQ(qm::ToUtf8(CString(var.value)), "7.000000");
  CSvgNodeBase *found = nullptr;
  project.SendRequest(kRequestGetObjectById, u"r1", nullptr, nullptr, &page, qm::INFINITE, &found);
  EXPECT_EQ(found, rect);
}

TEST_F(PageCodesTest, DeletionsTellTheViewsShowingThePage) {
  CQMRView *showing = project.CreateView(nullptr);
  CQMRView *other = project.CreateView(nullptr);
  // Only this view's window shows the page. Both views write to the same log, so a reset sent to
  // the other one as well would raise the count above 3.
  RecordingWindows::WindowOf(showing).page = &page;
  page.Add(nullptr, DEF_NODE_RECT, u"r2");
  page.Add(nullptr, DEF_NODE_RECT, u"r3");
  windows.Take();
  project.SendRequest(kRequestDeleteObjectByName, u"r1", nullptr, nullptr, &page);
  EXPECT_EQ(X(u"r1"), "none");
  project.SendRequest(kRequestDeleteObject, page.GetObjectById(page.GetRootObject(), u"r2", 0),
                      nullptr, nullptr, &page);
  EXPECT_EQ(X(u"r2"), "none");
  project.SendRequest(kRequestDeleteAllObjects, nullptr, nullptr, nullptr, &page);
  EXPECT_EQ(X(u"r3"), "none");
  EXPECT_EQ(windows.Take(), Calls(3, "engine.SetRenderObjectReset"))
      << "only the view showing the page, once per deletion";
  (void)other;
}

TEST_F(PageCodesTest, ScriptsSeriesAndSymbolsComeBackAsResults) {
  project.SendRequest(kRequestSetLuaEventScript, rect, u"_onclick", u"function _onclick() end",
                      &page);
  EXPECT_NE(CString(page.GetEventScript(rect, u"_onclick")), u"");
  // Starts as a valid node, so that null afterwards must have been written by the request. The
  // symbol below is checked in the same way.
  CSvgNodeBase *series = rect;
  project.SendRequest(kRequestAddTrendSeries, rect, nullptr, u"level", &page, qm::INFINITE,
                      &series);
  EXPECT_EQ(series, nullptr) << "a node that is no trend gives null";
  CSvgNodeBase *symbol = rect;
  project.SendRequest(kRequestGetSymbolNode, u"NoSuchSymbol", nullptr, nullptr, &page, qm::INFINITE,
                      &symbol);
  EXPECT_EQ(symbol, nullptr);
}

} // namespace
