#include "sdk/dialogs/DlgRuntimeDebug.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "platform/WindowStacking.h"
#include "sdk/dialogs/HostWindow.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <optional>
#include <utility>

namespace {

// The window's size in dialog units.
constexpr int kWidthDialogUnits = 543;
constexpr int kHeightDialogUnits = 150;

// The close box (and Escape) hides the window but leaves the shown flag: texts keep coming.
class RuntimeDebugDialog : public wxDialog {
public:
  RuntimeDebugDialog()
      : wxDialog(nullptr, wxID_ANY, "Runtime message", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX) {
    // Owned by the main window: it stays in front of the frame.
    qm::StackOver(this, MainWindow());
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
      if (!event.CanVeto()) {
        event.Skip();
        return;
      }
      event.Veto();
      Hide();
    });
  }
};

} // namespace

CDlgRuntimeDebug::CDlgRuntimeDebug() {
  m_pWindow = new RuntimeDebugDialog();
  m_pText = new wxTextCtrl(m_pWindow, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxHSCROLL | wxVSCROLL |
                               wxTE_DONTWRAP);
  // The control fills the client area at every size.
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pText, 1, wxEXPAND);
  m_pWindow->SetSizer(sizer);
  m_pWindow->SetSize(
      m_pWindow->ConvertDialogToPixels(wxSize(kWidthDialogUnits, kHeightDialogUnits)));
  m_running = true;
  m_thread = std::thread([this] { TextThreadProc(); });
}

CDlgRuntimeDebug::~CDlgRuntimeDebug() {
  m_running = false;
  m_wake.Set();
  // The text thread may be waiting for its append on this thread: run it meanwhile.
  qm::PumpingWait(m_done);
  m_thread.join();
  m_pText = nullptr;
  m_pWindow->Destroy();
}

void CDlgRuntimeDebug::Show(bool show) {
  if (show) {
    m_pWindow->Show();
    m_pWindow->Raise();
  } else {
    m_pWindow->Hide();
  }
  m_shown = show;
}

void CDlgRuntimeDebug::QueueText(const CString &text) {
  {
    std::lock_guard lock(m_pendingLock);
    if (m_pending.size() < kMaxPending)
      m_pending.push_back(text);
  }
  m_wake.Set();
}

std::size_t CDlgRuntimeDebug::GetPendingCount() const {
  std::lock_guard lock(m_pendingLock);
  return m_pending.size();
}

void CDlgRuntimeDebug::AppendText(const CString &text) {
  if (m_pText == nullptr)
    return;
  m_pText->SetInsertionPointEnd();
  m_pText->AppendText(wxString::FromUTF8(qm::ToUtf8(text)) + '\n');
  // The line after the last line feed is empty and counts as one.
  const int excess = m_pText->GetNumberOfLines() - 1 - kMaxLines;
  if (excess > 0)
    m_pText->Remove(0, m_pText->XYToPosition(0, excess));
  m_pText->ShowPosition(m_pText->GetLastPosition());
}

void CDlgRuntimeDebug::TextThreadProc() {
  while (m_running) {
    m_wake.Wait();
    m_wake.Reset();
    std::optional<CString> text;
    {
      std::lock_guard lock(m_pendingLock);
      if (!m_pending.empty()) {
        text = std::move(m_pending.front());
        m_pending.pop_front();
      }
    }
    if (!text)
      continue;
    qm::InvokeOnUiThread([this, &text] { AppendText(*text); });
    // The next pending text is taken without a new signal.
    m_wake.Set();
  }
  m_done.Set();
}
