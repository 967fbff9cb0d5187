#include "tests/support/WindowTestSupport.h"

#include "platform/Ui.h"
#include "platform/WxUiHost.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm::test {
namespace {

// The frames the tests made, deleted when each test ends.
std::vector<wxWeakRef<wxFrame>> &TestFrames() {
  static std::vector<wxWeakRef<wxFrame>> frames;
  return frames;
}

wxUIActionSimulator &Simulator() {
  static wxUIActionSimulator simulator;
  return simulator;
}

class DeleteTestFrames : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo &) override {
    for (wxWeakRef<wxFrame> &frame : TestFrames())
      if (frame)
        frame->Destroy();
    TestFrames().clear();
    // Destroyed top-level windows go at idle time.
    PumpPending();
  }
};

// Asked after every wxTEST_DIALOG hook (the newest hook is asked first): a dialog shown outside
// any expectation, such as a worker's message box that arrives after its test's expectation
// ended, would wait for a click that never comes. It fails the running test and is closed with
// Cancel instead.
int &DrivenModalScopes() {
  static int scopes = 0;
  return scopes;
}

class UnexpectedDialogHook : public wxModalDialogHook {
protected:
  int Enter(wxDialog *dialog) override {
    if (DrivenModalScopes() > 0)
      return wxID_NONE;
    wxString what = dialog->GetClassInfo()->GetClassName();
    if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
      what = "message box \"" + box->GetMessage() + "\"";
    ADD_FAILURE() << "A " << what.utf8_string() << " was shown outside any expected dialog.";
    return wxID_CANCEL;
  }
  void Exit(wxDialog *) override {}
};

} // namespace

ModalDialogsDriven::ModalDialogsDriven() {
  ++DrivenModalScopes();
}

ModalDialogsDriven::~ModalDialogsDriven() {
  --DrivenModalScopes();
}

void PumpPending() {
  if (wxTheApp == nullptr)
    return;
  wxEventLoopBase *loop = wxEventLoopBase::GetActive();
  for (int i = 0; i < 1000 && loop != nullptr && loop->Pending(); ++i)
    loop->Dispatch();
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
  qm::RunPendingUiCalls();
}

bool PumpUntil(const std::function<bool()> &done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (wxTheApp != nullptr) {
      wxTheApp->ProcessPendingEvents();
      wxTheApp->ProcessIdle();
    }
    qm::RunPendingUiCalls();
    if (done())
      return true;
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    // Waits for the next event (a posted call wakes the loop); the slice only bounds a wait on
    // the UI service's queue, which does not wake the wx loop without a host.
    if (wxEventLoopBase *loop = wxEventLoopBase::GetActive())
      loop->DispatchTimeout(10);
  }
}

namespace {

// Whether the toolkit has given the top-level window the size wx last asked for. wx reports the
// asked size at once, while the X server carries the resize out later; until its answer comes,
// the toolkit may lay the window out again at the size the server still holds, which sends size
// events with that old size after the new one (a loaded machine left a test's frame two sizes
// behind).
bool ToolkitHoldsSize(wxWindow *window, wxSize clientSize) {
  if (!window->IsTopLevel())
    return true;
  GtkAllocation outer, client;
  gtk_widget_get_allocation(window->m_widget, &outer);
  gtk_widget_get_allocation(window->m_wxwindow, &client);
  GdkWindow *onServer = gtk_widget_get_window(window->m_widget);
  return onServer != nullptr && gdk_window_get_width(onServer) == outer.width &&
         gdk_window_get_height(onServer) == outer.height && client.width == clientSize.x &&
         client.height == clientSize.y;
}

} // namespace

bool WaitForClientSize(wxWindow *window, wxSize clientSize) {
  return PumpUntil([&] {
    return window->IsShownOnScreen() && window->GetClientSize() == clientSize &&
           ToolkitHoldsSize(window, clientSize);
  });
}

wxFrame *NewTestFrame(wxSize clientSize) {
  // The pointer starts away from the frame: no hover of its content, no stray moves.
  ParkPointer();
  auto *frame = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0), wxDefaultSize,
                            wxDEFAULT_FRAME_STYLE & ~wxRESIZE_BORDER);
  frame->SetClientSize(clientSize);
  frame->Show();
  TestFrames().push_back(frame);
  EXPECT_TRUE(WaitForClientSize(frame, clientSize)) << "the frame never came on screen";
  return frame;
}

void MoveMouseTo(wxWindow *window, wxPoint client) {
  // The toolkit lays a window out a moment after it is shown: until then its parts are not where
  // they go, the point is read off the old places and the server's press is routed by them. A
  // window laid out already is pointed at without pumping.
  wxWindow *top = wxGetTopLevelParent(window);
  const auto laidOut = [top] { return ToolkitHoldsSize(top, top->GetClientSize()); };
  if (top != nullptr && !laidOut()) {
    EXPECT_TRUE(PumpUntil(laidOut)) << "the window was never laid out at its size";
  }
  Simulator().MouseMove(window->ClientToScreen(client));
}

void PressButton(int button) {
  Simulator().MouseDown(button);
}

void ReleaseButton(int button) {
  Simulator().MouseUp(button);
}

void ClickAt(wxWindow *window, wxPoint client, int button) {
  MoveMouseTo(window, client);
  Simulator().MouseClick(button);
}

void DoubleClickAt(wxWindow *window, wxPoint client) {
  MoveMouseTo(window, client);
  Simulator().MouseDblClick();
}

void DragWith(wxWindow *window, wxPoint from, wxPoint to, int button, int steps) {
  MoveMouseTo(window, from);
  Simulator().MouseDown(button);
  for (int i = 1; i <= steps; ++i)
    MoveMouseTo(window, from + (to - from) * i / steps);
  Simulator().MouseUp(button);
}

void PressKey(int keyCode, int modifiers) {
  Simulator().Char(keyCode, modifiers);
}

void TypeText(const char *text) {
  Simulator().Text(text);
}

namespace {

// Its options are the tests' own: none for wx to parse.
class WindowTestApp : public wxApp {
public:
  bool OnInit() override { return true; }
};

} // namespace

namespace {

// ctest hands a test its "display" resource as CTEST_RESOURCE_GROUP_0_DISPLAY="id:99,slots:1";
// that display replaces $DISPLAY. Without resources (no spec, or run by hand) $DISPLAY stays.
void UseAllocatedDisplay() {
  const char *groups = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
  const char *display = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAY");
  if (!groups || !display)
    return;
  std::string_view text(display);
  constexpr std::string_view kId = "id:";
  if (!text.starts_with(kId))
    return;
  text.remove_prefix(kId.size());
  std::string number(text.substr(0, text.find(',')));
  if (!number.empty())
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
}

} // namespace

int RunWindowTests(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests))
    return RUN_ALL_TESTS();
  // GTK chooses its backend at start-up; the X server's test extension and its read-back
  // need X11.
  ::setenv("GDK_BACKEND", "x11", 1);
  UseAllocatedDisplay();
  wxApp::SetInstance(new WindowTestApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "window tests: no wx application (is an X server running?)\n");
    return 1;
  }
  wxSetAssertHandler([](const wxString &file, int line, const wxString &func,
                        const wxString &condition, const wxString &message) {
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << condition.utf8_string() << " in "
                                          << func.utf8_string() << ": " << message.utf8_string();
  });
  testing::UnitTest::GetInstance()->listeners().Append(new DeleteTestFrames);
  int result = 0;
  {
    UnexpectedDialogHook unexpected;
    unexpected.Register();
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    qm::WxUiHost::InstallIfNone();
    result = RUN_ALL_TESTS();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}

int ExpectColourChoice::OnInvoked(wxColourDialog *dialog) const {
  EXPECT_EQ(dialog->GetColourData().GetColour(), m_start);
  if (!m_chosen.IsOk())
    return wxID_CANCEL;
    // The window library's dialog on GTK 3 is the toolkit's colour selection dialog, and on OK it
    // reads the colour back from its selection: the pick is made there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GtkColorSelection *selection = GTK_COLOR_SELECTION(
      gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(dialog->m_widget)));
  const GdkRGBA rgba{m_chosen.Red() / 255.0, m_chosen.Green() / 255.0, m_chosen.Blue() / 255.0,
                     m_chosen.Alpha() / 255.0};
  gtk_color_selection_set_current_rgba(selection, &rgba);
#pragma GCC diagnostic pop
  return wxID_OK;
}

ToolkitMessages::ToolkitMessages() {
  const GLogFunc previous = g_log_set_default_handler(
      [](const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer self) {
        if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0)
          static_cast<ToolkitMessages *>(self)->m_messages.push_back(
              std::string(domain != nullptr ? domain : "") + ": " + message);
      },
      this);
  m_previous = reinterpret_cast<void (*)()>(previous);
}

ToolkitMessages::~ToolkitMessages() {
  g_log_set_default_handler(reinterpret_cast<GLogFunc>(m_previous), nullptr);
}

} // namespace qm::test
