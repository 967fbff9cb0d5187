// Real input events on a page window: each becomes its request (code, flags, point, wait) and
// the host's callback (client or screen coordinates); Escape and Enter of keys reach the
// parent; the clipboard keys of a running page; the render timer's rules; a held worker.
#include "sdk/view/DrawScrollView.h"

#include "platform/Sync.h"
#include "sdk/view/ViewWindowFactory.h"
#include "sdk/view/WindowsInput.h"
#include "tests/support/PageWindowFixture.h"
#include "tests/support/ParkedWorker.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qm::test::PumpUntil;
using namespace qm::view;

// Every request, command and callback of the window as one line, in order.
std::vector<std::string> g_log;

// Commands are recorded from the worker as well as input from the window's side, so a test that
// expects a command calls Barrier() before it reads the log.
void Record(std::string line) {
  g_log.push_back(std::move(line));
}

// A page window that writes each input request it posts ("3 flags=1 40,50 wait") and the
// commands the worker runs on it into the log, then does what the window does.
class RecordingView : public CDrawScrollView {
public:
  using CDrawScrollView::CDrawScrollView;

protected:
  // The line is written before the base class posts, so a request stands ahead of its host
  // callback in the log and appears there even while the worker is held.
  void PostInput(const InputRequest &r) override {
    std::ostringstream line;
    line << r.code << " flags=" << r.flags;
    // Codes 32 to 34 are key down, key up and char, which carry their values in wParam and lParam;
    // the pointer requests carry a point instead.
    if (r.code >= 32 && r.code <= 34)
      line << " " << r.wParam << "," << r.lParam;
    else
      line << " " << r.x << "," << r.y;
    if (r.code == 40)
      line << " delta=" << r.delta;
    // A request posted without waiting gets no suffix, so "38 flags=16 60,70" in an expected list
    // also asserts that the handler did not wait.
    line << (r.wait == Wait::Infinite ? " wait" : r.wait == Wait::Bounded ? " bounded" : "");
    Record(line.str());
    CDrawScrollView::PostInput(r);
  }

public:
  // Both the render timer and OnChar come through here, so timer lines can fall between input
  // lines whenever events are pumped. Input() filters them out for that reason.
  void RequestRender() override {
    Record("render");
    CDrawScrollView::RequestRender();
  }
  // The three edit commands stop here and do not reach the base class: the log shows that a
  // command arrived, while page and clipboard stay as they were.
  void OnEditCopy() override { Record("copy"); }
  void OnEditCut() override { Record("cut"); }
  void OnEditPaste() override { Record("paste"); }
};

class RecordingFactory : public CViewWindowFactory {
public:
  // The cast from void* adjusts nothing, so the caller must have passed a pointer that was a
  // wxWindow* when it was converted.
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *window) override {
    return std::make_unique<RecordingView>(static_cast<wxWindow *>(window));
  }
};

// A whole float prints without a decimal point, so 40.0f becomes "40" and "cb.move 40,50" can be
// compared as plain text.
std::string Point(const char *name, float x, float y) {
  std::ostringstream line;
  line << name << " " << x << "," << y;
  return line.str();
}

// The mouse callbacks receive two coordinates and no context pointer, which is why these functions
// write to a global log.
void OnLDown(float x, float y) {
  Record(Point("cb.ldown", x, y));
}
void OnLUp(float x, float y) {
  Record(Point("cb.lup", x, y));
}
void OnRDown(float x, float y) {
  Record(Point("cb.rdown", x, y));
}
void OnRUp(float x, float y) {
  Record(Point("cb.rup", x, y));
}
void OnMDown(float x, float y) {
  Record(Point("cb.mdown", x, y));
}
void OnMUp(float x, float y) {
  Record(Point("cb.mup", x, y));
}
void OnMove(float x, float y) {
  Record(Point("cb.move", x, y));
}
void OnDbl(float x, float y) {
  Record(Point("cb.dbl", x, y));
}
void OnWheel(float delta, float x, float y) {
  std::ostringstream line;
  line << "cb.wheel " << delta << " " << x << "," << y;
  Record(line.str());
}

// A recording page window of 300 x 200 with every host callback set, the log empty and the
// pointer resting at (5, 5) of the window.
struct InputWindow {
  // Declared before the page window, which is given its address: members are built in this order
  // and destroyed in reverse, so the factory outlives its user.
  RecordingFactory factory;
  qm::test::PageWindow f{true, wxSize(300, 200), &factory};
  wxWindow *canvas;

  // The order matters: callbacks first, then a shown and focused window, then a real move whose
  // callback proves that events arrive. EXPECT is used since a fatal ASSERT returns from the
  // function, which a constructor does not allow.
  InputWindow() : canvas(f.window->GetWindow()) {
    using Slot = IDrawScrollView::MouseSlot;
    f.window->SetMouseCallBack(Slot::LButtonDown, OnLDown);
    f.window->SetMouseCallBack(Slot::LButtonUp, OnLUp);
    f.window->SetMouseCallBack(Slot::RButtonDown, OnRDown);
    f.window->SetMouseCallBack(Slot::RButtonUp, OnRUp);
    f.window->SetMouseCallBack(Slot::MButtonDown, OnMDown);
    f.window->SetMouseCallBack(Slot::MButtonUp, OnMUp);
    f.window->SetMouseCallBack(Slot::MouseMove, OnMove);
    f.window->SetMouseCallBack(Slot::LButtonDblClk, OnDbl);
    f.window->SetMouseWheelCallBack(OnWheel);
    EXPECT_TRUE(f.WaitUntilShown(wxSize(300, 200)));
    // Simulated key presses go to the focused window, so the key tests depend on this.
    canvas->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return canvas->HasFocus(); }));
    // This also makes (5, 5) the recorded screen point, so a later move to the same place is
    // dropped by OnMouseMove.
    qm::test::MoveMouseTo(canvas, wxPoint(5, 5));
    EXPECT_TRUE(PumpUntil([&] { return Has("cb.move 5,5"); }));
    g_log.clear();
  }
  // A line left over from one window could otherwise satisfy the next constructor's wait for
  // "cb.move 5,5" too early.
  ~InputWindow() { g_log.clear(); }
  // Compares whole lines: "3 flags=1 40,50" does not match the entry "3 flags=1 40,50 wait".
  static bool Has(const std::string &line) {
    for (const std::string &entry : g_log)
      if (entry == line)
        return true;
    return false;
  }
  // The log without the timer's renders.
  static std::vector<std::string> Input() {
    std::vector<std::string> input;
    for (const std::string &entry : g_log)
      if (entry != "render")
        input.push_back(entry);
    return input;
  }
};

using Lines = std::vector<std::string>;

struct PointerCase {
  const char *name;
  std::function<void(wxWindow *)> act;
  // The log line the case ends with.
  std::string last;
  // The complete input log in order, without renders, so an extra request fails the case as a
  // missing one does.
  Lines expected;
};

TEST(DrawScrollViewInputTest, PointerEventsBecomeTheirRequestsAndCallbacks) {
  const int down = wxMOUSE_BTN_LEFT;
  // A release handler first calls OnMouseMove with the release point. Here the pointer is already
  // there, so that move is dropped and no second "5" line appears before "4" or "39". The flags
  // describe the state at each event: the left press has 1, the middle press 16, and both releases
  // 0.
  const std::vector<PointerCase> cases = {
      {"left click",
       [&](wxWindow *w) { qm::test::ClickAt(w, wxPoint(40, 50), down); },
       "cb.lup 40,50",
       {"5 flags=0 40,50 bounded", "cb.move 40,50", "3 flags=1 40,50 wait", "cb.ldown 40,50",
        "4 flags=0 40,50 wait", "cb.lup 40,50"}},
      {"middle press and release",
       [&](wxWindow *w) { qm::test::ClickAt(w, wxPoint(60, 70), wxMOUSE_BTN_MIDDLE); },
       "cb.mup 60,70",
       {"5 flags=0 60,70 bounded", "cb.move 60,70", "38 flags=16 60,70", "cb.mdown 60,70",
        "39 flags=0 60,70", "cb.mup 60,70"}},
      {"wheel notch up",
       [&](wxWindow *w) { qm::test::TurnWheel(w, wxPoint(80, 90), 1); },
       "cb.wheel 120 80,90",
       {"5 flags=0 80,90 bounded", "cb.move 80,90", "40 flags=0 80,90 delta=120",
        "cb.wheel 120 80,90"}},
      {"wheel notch down",
       [&](wxWindow *w) { qm::test::TurnWheel(w, wxPoint(81, 90), -1); },
       "cb.wheel -120 81,90",
       {"5 flags=0 81,90 bounded", "cb.move 81,90", "40 flags=0 81,90 delta=-120",
        "cb.wheel -120 81,90"}},
  };
  for (const PointerCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case puts the pointer back at (5, 5), so the first move of the case is
    // a real one.
    InputWindow w;
    c.act(w.canvas);
    // Simulated input arrives through the event loop, so the log is compared once the closing
    // callback has been seen.
    ASSERT_TRUE(PumpUntil([&] { return InputWindow::Has(c.last); }));
    EXPECT_EQ(InputWindow::Input(), c.expected);
  }
}

TEST(DrawScrollViewInputTest, ShiftAndControlAreInThePointerFlags) {
  InputWindow w;
  wxUIActionSimulator simulator;
  // The move is finished before the modifiers go down, so the click adds its press and release at
  // a point already reached.
  qm::test::MoveMouseTo(w.canvas, wxPoint(30, 30));
  ASSERT_TRUE(PumpUntil([&] { return InputWindow::Has("cb.move 30,30"); }));
  simulator.KeyDown(WXK_SHIFT);
  simulator.KeyDown(WXK_CONTROL);
  simulator.MouseClick();
  simulator.KeyUp(WXK_CONTROL);
  simulator.KeyUp(WXK_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return InputWindow::Has("cb.lup 30,30"); }));
  // 13 is 1 for the left button plus 4 and 8 for the two modifiers; at the release the button's 1
  // is gone and 12 remains.
  EXPECT_TRUE(InputWindow::Has("3 flags=13 30,30 wait")) << testing::PrintToString(g_log);
  EXPECT_TRUE(InputWindow::Has("4 flags=12 30,30 wait")) << testing::PrintToString(g_log);
}

TEST(DrawScrollViewInputTest, RightButtonCallbackGetsScreenCoordinates) {
  InputWindow w;
  // Away from the screen's origin the two coordinate systems differ: client (20, 30) is screen (50
  // + 20, 40 + 30) = (70, 70).
  w.f.frame->Move(50, 40);
  ASSERT_TRUE(PumpUntil([&] { return w.canvas->GetScreenPosition() == wxPoint(50, 40); }));
  qm::test::ClickAt(w.canvas, wxPoint(20, 30), wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return InputWindow::Has("cb.rup 20,30"); }));
  // Moving the frame and the pointer may log moves first, so just the last two lines are compared.
  // The press reports screen coordinates, the release client coordinates.
  const Lines input = InputWindow::Input();
  // No request for the right button.
  EXPECT_EQ(Lines(input.end() - 2, input.end()), (Lines{"cb.rdown 70,70", "cb.rup 20,30"}));
}

TEST(DrawScrollViewInputTest, MoveToTheSameScreenPointMakesNothing) {
  InputWindow w;
  wxMouseEvent move(wxEVT_MOTION);
  move.SetPosition(wxPoint(5, 5));
  move.SetEventObject(w.canvas);
  // ProcessEvent runs the handler before it returns, so no pumping is needed. This first move
  // repeats the resting point and is dropped; of the two moves to (6, 5) below, the first passes
  // and the second is dropped.
  w.canvas->GetEventHandler()->ProcessEvent(move);
  move.SetPosition(wxPoint(6, 5));
  w.canvas->GetEventHandler()->ProcessEvent(move);
  w.canvas->GetEventHandler()->ProcessEvent(move);
  EXPECT_EQ(InputWindow::Input(), (Lines{"5 flags=0 6,5 bounded", "cb.move 6,5"}));
}

TEST(DrawScrollViewInputTest, AReleaseAwayFromTheLastMoveCarriesTheDragThere) {
  // The toolkit can fold a drag's last motion into its release: a pan or a drag must still end
  // under the pointer, so the release point is moved to first, once.
  struct Case {
    wxEventType release;
    std::string request;
    std::string callback;
  };
  const std::vector<Case> cases = {
      {wxEVT_MIDDLE_UP, "39 flags=0 9,7", "cb.mup 9,7"},
      {wxEVT_LEFT_UP, "4 flags=0 9,7 wait", "cb.lup 9,7"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.request);
    InputWindow w;
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(5, 5));
    move.SetEventObject(w.canvas);
    w.canvas->GetEventHandler()->ProcessEvent(move);
    g_log.clear();
    wxMouseEvent release(c.release);
    release.SetPosition(wxPoint(9, 7));
    release.SetEventObject(w.canvas);
    w.canvas->GetEventHandler()->ProcessEvent(release);
    // The second release at the same point shows the "once": its leading move is dropped, so it
    // adds its request and callback alone.
    w.canvas->GetEventHandler()->ProcessEvent(release);
    EXPECT_EQ(InputWindow::Input(), (Lines{"5 flags=0 9,7 bounded", "cb.move 9,7", c.request,
                                           c.callback, c.request, c.callback}));
  }
}

TEST(DrawScrollViewInputTest, KeysAndCharactersAreVirtualKeysAndUtf16Units) {
  InputWindow w;
  qm::test::PressKey('a');
  ASSERT_TRUE(PumpUntil([&] { return InputWindow::Input().size() >= 3; }));
  ASSERT_TRUE(PumpUntil([&] { return InputWindow::Has("33 flags=0 65,-1073741823"); }));
  const Lines input = InputWindow::Input();
  // Key down and key up carry the virtual key 65 ('A'), while the char carries 97 ('a'). The
  // release parameter 0xC0000001, read as a signed 32-bit number, is -1073741823.
  EXPECT_EQ(input, (Lines{"32 flags=0 65,1", "34 flags=0 97,1", "33 flags=0 65,-1073741823"}));
  // A character past U+FFFF, as committed input-method text brings it: two units.
  g_log.clear();
  wxKeyEvent character(wxEVT_CHAR);
  // Less 0x10000 this is 0x10B9F. Its upper ten bits, 0x42, give 0xD842 = 55362 and its lower ten,
  // 0x39F, give 0xDF9F = 57247.
  character.m_uniChar = 0x20B9F;
  character.m_keyCode = WXK_NONE;
  character.SetEventObject(w.canvas);
  w.canvas->GetEventHandler()->ProcessEvent(character);
  // The raw log can be compared, renders included, because no events are pumped after the clear:
  // both renders come from OnChar, one after each unit.
  EXPECT_EQ(g_log, (Lines{"34 flags=0 55362,1", "render", "34 flags=0 57247,1", "render"}));
}

TEST(DrawScrollViewInputTest, VirtualKeysOfSpecialKeys) {
  struct Row {
    int wxCode;
    int virtualKey;
  };
  // Letters map to their upper case, so 'z' gives 'Z', and an event without a key code gives 0.
  for (const Row row : {Row{WXK_F1, 0x70}, Row{WXK_F12, 0x7B}, Row{WXK_LEFT, 0x25},
                        Row{WXK_DELETE, 0x2E}, Row{WXK_RETURN, 0x0D}, Row{WXK_ESCAPE, 0x1B},
                        Row{WXK_NUMPAD5, 0x65}, Row{'z', 'Z'}, Row{'7', '7'}, Row{';', 0xBA},
                        Row{WXK_SHIFT, 0x10}, Row{WXK_CONTROL, 0x11}, Row{WXK_NONE, 0}}) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = row.wxCode;
    EXPECT_EQ(VirtualKey(key), row.virtualKey) << row.wxCode;
  }
}

// Escape and Enter go to the parent for the key and char events, not for the mouse.
TEST(DrawScrollViewInputTest, EscapeAndEnterReachTheParentForKeysOnly) {
  InputWindow w;
  Lines parent;
  // wxWidgets does not propagate these key events to parents by itself, so what the frame receives
  // is the copy made by SendKeyToParent. The type is captured by value because each handler
  // outlives its loop step.
  for (const auto &type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR})
    w.f.frame->Bind(type, [&, type](wxKeyEvent &event) {
      parent.push_back((type == wxEVT_KEY_DOWN ? "down "
                        : type == wxEVT_KEY_UP ? "up "
                                               : "char ") +
                       std::to_string(event.GetKeyCode()));
    });
  qm::test::PressKey(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return parent.size() == 3; }));
  EXPECT_EQ(parent, (Lines{"down 27", "char 27", "up 27"}));
  // OnKey tells the parent before it posts the request; waiting for the release line keeps it out
  // of the log cleared for Enter.
  ASSERT_TRUE(PumpUntil([&] { return InputWindow::Has("33 flags=0 27,-1073741823"); }));
  // Enter's char: first the parent, then request 34, then a render.
  parent.clear();
  g_log.clear();
  qm::test::PressKey(WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return parent.size() == 3; }));
  ASSERT_TRUE(PumpUntil([&] { return InputWindow::Has("33 flags=0 13,-1073741823"); }));
  EXPECT_EQ(parent, (Lines{"down 13", "char 13", "up 13"}));
  const Lines input = g_log;
  const auto at = std::find(input.begin(), input.end(), "34 flags=0 13,1");
  ASSERT_NE(at, input.end());
  // Read from the unfiltered log, since OnChar asks for the render directly after posting the
  // character.
  EXPECT_EQ(*(at + 1), "render");
  // A click at the point whose flags are 13 (Shift, Control, left) sends the parent nothing.
  parent.clear();
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  // The coordinates are also the codes of Enter (13) and Escape (27), so neither flags nor
  // position may be taken for a key.
  press.SetPosition(wxPoint(13, 27));
  press.SetShiftDown(true);
  press.SetControlDown(true);
  press.SetEventObject(w.canvas);
  w.canvas->GetEventHandler()->ProcessEvent(press);
  EXPECT_TRUE(InputWindow::Has("3 flags=13 13,27 wait"));
  EXPECT_TRUE(parent.empty());
}

struct ClipboardCase {
  bool editing;
  int key;
  Lines expected;
};

// The command is made at the letter's release. For a running page, X and V expect an empty list:
// OnKey recognises the chord and returns, so not even the key-up request 33 is posted.
TEST(DrawScrollViewInputTest, ClipboardKeysOfARunningPageOnlyCopy) {
  const std::vector<ClipboardCase> cases = {
      {true, 'C', {"copy"}},  {true, 'X', {"cut"}}, {true, 'V', {"paste"}},
      {false, 'C', {"copy"}}, {false, 'X', {}},     {false, 'V', {}},
  };
  for (const ClipboardCase &c : cases) {
    SCOPED_TRACE(std::string(c.editing ? "editing " : "running ") + char(c.key));
    InputWindow w;
    w.f.view->SetEditOperationMode(c.editing);
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = c.key;
    down.SetControlDown(true);
    down.SetEventObject(w.canvas);
    w.canvas->GetEventHandler()->ProcessEvent(down);
    w.f.Barrier();
    // Drops the press's own request 32, leaving just what the release causes.
    g_log.clear();
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = c.key;
    up.SetControlDown(true);
    up.SetEventObject(w.canvas);
    w.canvas->GetEventHandler()->ProcessEvent(up);
    // The facade's command runs on the worker, so its log line is certain to be there after this
    // wait.
    w.f.Barrier();
    EXPECT_EQ(InputWindow::Input(), c.expected);
  }
}

// Control let go a moment before the letter (as xdotool's "key ctrl+c" and a quick hand do):
// the letter's release still makes the chord's command; a letter pressed without Control does
// not, nor a release whose press went elsewhere (a host's accelerator that made the command).
TEST(DrawScrollViewInputTest, ClipboardChordCountsFromTheLettersPress) {
  // The press decides. With Control down it stores the letter, and Control's own release leaves
  // that stored; without Control it stores 0, so a release with Control held finds no match and is
  // posted as an ordinary key up.
  const struct {
    bool controlAtPress, controlAtRelease;
    int key;
    Lines expected;
  } cases[] = {
      {true, false, 'C', {"copy"}}, {true, false, 'V', {"paste"}}, {true, false, 'X', {"cut"}},
      {false, false, 'V', {}},      {false, true, 'V', {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(1, char(c.key)) + (c.controlAtPress ? " pressed with Control" : ""));
    InputWindow w;
    // The letter's press, Control's own release when it goes first, the letter's release.
    const struct {
      wxEventType type;
      int code;
      bool control;
    } events[] = {{wxEVT_KEY_DOWN, c.key, c.controlAtPress},
                  {wxEVT_KEY_UP, c.controlAtRelease ? 0 : int(WXK_CONTROL), false},
                  {wxEVT_KEY_UP, c.key, c.controlAtRelease}};
    for (const auto &e : events) {
      // Code 0 marks the cases where Control is still held at the letter's release, so it has no
      // release event of its own to send.
      if (e.code == 0)
        continue;
      wxKeyEvent key(e.type);
      key.m_keyCode = e.code;
      key.SetControlDown(e.control);
      key.SetEventObject(w.canvas);
      w.canvas->GetEventHandler()->ProcessEvent(key);
    }
    w.f.Barrier();
    // The ordinary key requests differ from case to case, so only the clipboard commands are kept
    // for the comparison.
    Lines clipboard;
    for (const std::string &entry : InputWindow::Input())
      if (entry == "copy" || entry == "cut" || entry == "paste")
        clipboard.push_back(entry);
    EXPECT_EQ(clipboard, c.expected);
  }
}

TEST(DrawScrollViewInputTest, HeldWorkerTimesTheMoveOutAndTheHandlerGoesOn) {
  InputWindow w;
  // Static, so that the lambda below can use it without a capture and still convert to a plain
  // function pointer.
  static std::vector<std::string> messages;
  messages.clear();
  w.f.project->SetCallBackDebugMessage([](const char16_t *text, const char16_t *) {
    messages.push_back(qm::ToUtf8(CString(text)));
  });
  // A low limit keeps the wait for the parked worker short; the call returns the former limit,
  // which is put back below.
  const std::uint32_t previous = qmr::SetBoundedWaitLimit(50);
  {
    qm::test::ParkedWorker parked(*w.f.project);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(70, 80));
    move.SetEventObject(w.canvas);
    // Returns once the bounded wait has run out, so the message and the callback can be checked at
    // once, with the worker still parked.
    w.canvas->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(messages, (Lines{"OnMouseMove function timeout."}));
    // The handler went on to the callback while the request stays queued.
    EXPECT_TRUE(InputWindow::Has("cb.move 70,80"));
    EXPECT_GE(w.f.project->GetQueuedRequestCount(), 1u);
  }
  qmr::SetBoundedWaitLimit(previous);
  // Released, the late request runs into its own completion record.
  w.f.Barrier();
  EXPECT_EQ(w.f.project->GetQueuedRequestCount(), 0u);
  w.f.project->SetCallBackDebugMessage(nullptr);
}

TEST(DrawScrollViewInputTest, RenderTimerAsksOnlyForAShownActivePage) {
  InputWindow w;
  // Shows first that the timer does ask for renders in the normal state; without this the absences
  // checked below would prove nothing.
  ASSERT_TRUE(PumpUntil([&] { return InputWindow::Has("render"); }));
  const auto ticks = [&] { return w.f.window->GetTimerTicks(); };
  // "no page" has to stay last: the end of the loop undoes component mode and deactivation but
  // does not attach the page again.
  for (const char *state : {"component mode", "inactive", "no page"}) {
    SCOPED_TRACE(state);
    if (std::string(state) == "component mode")
      w.f.window->SetComponentMode(true);
    else if (std::string(state) == "inactive")
      w.f.window->DeActivateView();
    else
      qmr::RunOnWorker(w.f.project.get(), [&] { w.f.window->DetachPage(&w.f.page); });
    const std::uint64_t start = ticks();
    g_log.clear();
    // The timer keeps ticking in all three states. Two more counted ticks show that it ran and
    // chose not to ask, rather than that too little time had passed.
    ASSERT_TRUE(PumpUntil([&] { return ticks() >= start + 2; }));
    EXPECT_FALSE(InputWindow::Has("render"));
    w.f.window->SetComponentMode(false);
    w.f.window->ActivateView();
  }
}

} // namespace
