#pragma once
// Window tests: real wx windows under the test run's X server (Xvfb, GDK_BACKEND=x11).
//
// A window-test program links qm_window_test_main instead of gtest_main: it starts one wx
// application for the whole program, installs the user-interface service's wx host (so message
// boxes are wx dialogs and posted calls run from the wx loop), turns wx assertion failures into
// test failures and runs the tests inside an active event loop. Under ctest each test of such a
// program gets an X display of its own (a "display" resource of scripts/test's pool), so no two
// of them move one pointer or overlap windows.
//
// Waiting: PumpUntil runs the event loop until the condition holds, bounded only by a limit
// that a hang reaches; a test waits for the event it means, never for a fixed time.
//
//   wxFrame *frame = qm::test::NewTestFrame(wxSize(300, 200));
//   ASSERT_TRUE(qm::test::PumpUntil([&] { return painted; }));
//   qm::test::ClickAt(canvas, wxPoint(10, 20));
//
// Modal dialogs: wxTEST_DIALOG of wx/testing.h, through this header's hook class. An expected
// dialog is answered by its expectation; an unexpected one is closed with Cancel (it never
// blocks the test) and fails the test, as does an expected one that never came. A dialog shown
// outside any wxTEST_DIALOG (a worker's late box too) fails the test and is closed the same way.
//
//   wxTEST_DIALOG(answer = qm::MessageBox(u"Save?", u"", qm::MB_YESNO),
//                 wxExpectModal<wxMessageDialog>(wxID_NO));
//
// Pixels: CaptureClient (tests/tools/WindowCapture.h) reads a window's client area back from
// the X server into a render-test Frame.
#ifdef _WX_TESTING_H_
#error "include tests/support/WindowTestSupport.h before wx/testing.h: it names the hook class"
#endif
#define wxTEST_DIALOG_HOOK_CLASS qm::test::DialogHook

#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

// Only a hang waits this long.
inline constexpr std::chrono::milliseconds kHangLimit{60000};

// Runs the event loop (wx events, posted wx calls and the UI service's queued calls) until
// done() holds; false when the limit passed first. done() is checked before any wait.
bool PumpUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = kHangLimit);
// Runs what is pending now without waiting.
void PumpPending();

// A top-level frame at the screen's top-left corner whose client area has the size, shown,
// mapped and sized once this returns, with the pointer parked away from it; deleted when the
// test ends (or earlier by the test).
wxFrame *NewTestFrame(wxSize clientSize);
// Waits until the window is shown on screen with the client size; a top-level window also until
// the X server holds it at that size and the toolkit has laid it out there.
bool WaitForClientSize(wxWindow *window, wxSize clientSize);

// Moves the pointer to the screen's bottom-right corner, away from every test frame.
void ParkPointer();

// Real input through wxUIActionSimulator (the X server's test extension): points are in the
// window's client pixels. Each call returns once the events are sent; the test pumps until its
// handler has seen them.
void MoveMouseTo(wxWindow *window, wxPoint client);
void PressButton(int button = wxMOUSE_BTN_LEFT);
void ReleaseButton(int button = wxMOUSE_BTN_LEFT);
void ClickAt(wxWindow *window, wxPoint client, int button = wxMOUSE_BTN_LEFT);
void DoubleClickAt(wxWindow *window, wxPoint client);
// Presses at from, moves to to in steps, releases.
void DragWith(wxWindow *window, wxPoint from, wxPoint to, int button, int steps = 4);
void TurnWheel(wxWindow *window, wxPoint client, int notches);
// A key pressed and released with the modifiers (wxMOD_*), the window having the focus.
void PressKey(int keyCode, int modifiers = wxMOD_NONE);
void TypeText(const char *text);

// The modal-dialog hook of wxTEST_DIALOG: expectation failures are test failures at the
// macro's line; a dialog no expectation takes is closed with Cancel.
class DialogHook : public wxTestingModalHook {
public:
  DialogHook(const char *file, int line, const char *func)
      : wxTestingModalHook(file, line, func), m_file(file), m_line(line) {}

protected:
  int Enter(wxDialog *dialog) override {
    const int answer = wxTestingModalHook::Enter(dialog);
    return answer != wxID_NONE ? answer : wxID_CANCEL;
  }
  void ReportFailure(const wxString &message) override {
    ADD_FAILURE_AT(m_file, m_line) << message.utf8_string();
  }

private:
  const char *m_file;
  int m_line;
};

// The expectation of a message box of exactly that text (UTF-8), answered with the wx id. Every
// box carries a title (the toolkit would show an untitled one as "Unnamed").
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
public:
  ExpectMessageBox(std::string text, int answer) : m_text(std::move(text)), m_answer(answer) {}

protected:
  int OnInvoked(wxMessageDialog *dialog) const override {
    EXPECT_EQ(dialog->GetMessage().utf8_string(), m_text);
    EXPECT_FALSE(dialog->GetTitle().empty()) << "the box \"" << m_text << "\" has no title";
    return m_answer;
  }
  wxString GetDefaultDescription() const override {
    return "message box \"" + wxString::FromUTF8(m_text) + "\"";
  }

private:
  std::string m_text;
  int m_answer;
};

// The expectation of a file chooser in which the user picks the path (UTF-8) and confirms.
// The native chooser learns a path through its own events, which are run until it reports it.
class ExpectFileChoice : public wxExpectModalBase<wxFileDialog, ExpectFileChoice> {
public:
  explicit ExpectFileChoice(std::string path) : m_path(wxString::FromUTF8(path)) {}

protected:
  int OnInvoked(wxFileDialog *dialog) const override {
    dialog->SetPath(m_path);
    EXPECT_TRUE(PumpUntil([&] { return dialog->GetPath() == m_path; })) << dialog->GetPath();
    return wxID_OK;
  }
  wxString GetDefaultDescription() const override { return "file chooser \"" + m_path + "\""; }

private:
  wxString m_path;
};

// The expectation of the colour dialog opening at start, in which the user picks chosen and
// confirms; without chosen the user cancels. The pick is made in the native chooser, which the
// dialog reads its colour back from when it is confirmed.
class ExpectColourChoice : public wxExpectModalBase<wxColourDialog, ExpectColourChoice> {
public:
  explicit ExpectColourChoice(const wxColour &start, const wxColour &chosen = wxColour())
      : m_start(start), m_chosen(chosen) {}

protected:
  int OnInvoked(wxColourDialog *dialog) const override;
  wxString GetDefaultDescription() const override { return "colour dialog"; }

private:
  wxColour m_start;
  wxColour m_chosen;
};

// While one lives, modal dialogs are shown for real: for tests that run a dialog modally and
// drive it themselves from a queued call. UI thread only.
class ModalDialogsDriven {
public:
  ModalDialogsDriven();
  ~ModalDialogsDriven();
  ModalDialogsDriven(const ModalDialogsDriven &) = delete;
  ModalDialogsDriven &operator=(const ModalDialogsDriven &) = delete;
};

// While one lives, the warnings and criticals that GTK and GLib log are kept (as "domain:
// message") instead of printed: a test asserts that a window made or used none. UI thread
// only; one at a time.
class ToolkitMessages {
public:
  ToolkitMessages();
  ~ToolkitMessages();
  ToolkitMessages(const ToolkitMessages &) = delete;
  ToolkitMessages &operator=(const ToolkitMessages &) = delete;

  const std::vector<std::string> &Get() const { return m_messages; }

private:
  std::vector<std::string> m_messages;
  // GLib's handler before this one (a GLogFunc, no data of its own), put back at the end.
  void (*m_previous)() = nullptr;
};

// The main of a window-test program: the wx application around the tests' run.
int RunWindowTests(int argc, char **argv);

} // namespace qm::test
