#pragma once
// The runtime message window: a modeless window without parent that shows the project's report
// texts as they arise. Any thread queues a text; a text thread of the window's own moves the
// queued texts into the window's text control, one at a time, each on the user-interface thread.
#include "platform/String.h"
#include "platform/Sync.h"
#include "sdk/project/ViewWindows.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

class wxDialog;
class wxTextCtrl;

class CDlgRuntimeDebug : public IDlgRuntimeDebug {
public:
  // Texts waiting beyond this many are dropped.
  static constexpr std::size_t kMaxPending = 5000;
  // The control keeps the newest this many lines.
  static constexpr int kMaxLines = 10000;

  // Makes the window, hidden, and starts the text thread. User-interface thread only.
  CDlgRuntimeDebug();
  // Stops the text thread (running the user-interface calls it waits for), then destroys the
  // window. User-interface thread only.
  ~CDlgRuntimeDebug() override;
  CDlgRuntimeDebug(const CDlgRuntimeDebug &) = delete;
  CDlgRuntimeDebug &operator=(const CDlgRuntimeDebug &) = delete;

  // Shows (hides) the window and sets (clears) the shown flag that lets the project queue.
  void Show(bool show) override;
  bool GetShown() const override { return m_shown.load(); }
  // Any thread: keeps a copy when fewer than kMaxPending wait, and wakes the text thread.
  void QueueText(const CString &text) override;

  // Adds the text and a line feed at the end of the control and scrolls to it; drops the
  // oldest lines beyond kMaxLines. Nothing without a control. User-interface thread only.
  void AppendText(const CString &text);

  wxDialog *GetWindow() const { return m_pWindow; }
  wxTextCtrl *GetTextCtrl() const { return m_pText; }
  std::size_t GetPendingCount() const;
  // Whether the text thread's wake event is set now.
  bool IsWakeSet() { return m_wake.Wait(0) == qm::WaitResult::Signalled; }

private:
  void TextThreadProc();

  wxDialog *m_pWindow = nullptr;
  wxTextCtrl *m_pText = nullptr;
  mutable std::mutex m_pendingLock;
  std::deque<CString> m_pending;
  std::atomic<bool> m_shown{false};
  std::atomic<bool> m_running{false};
  // Manual reset: the text thread clears it before each take and sets it after each append,
  // so a burst is drained without lost wake-ups.
  qm::Event m_wake{true};
  qm::Event m_done{true};
  std::thread m_thread;
};
