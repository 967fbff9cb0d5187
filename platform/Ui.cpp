#include "platform/Ui.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace qm {
namespace {

struct UiState {
  std::mutex mutex;
  std::deque<std::function<void()>> calls;
  // The events that pumping waits of the UI thread wait on now (nested waits stack up); a
  // queued call wakes them.
  std::vector<Event *> pumping;
  std::atomic<std::thread::id> uiThread{};
  std::atomic<UiHost *> host{nullptr};
  std::atomic<ScriptedAnswerer *> answerer{nullptr};
  std::mutex printMutex;
};

UiState &State() {
  static UiState state;
  return state;
}

void Enqueue(std::function<void()> call) {
  UiState &state = State();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.calls.push_back(std::move(call));
    // Under the lock: a pumping wait leaves the list under it before its event may die.
    for (Event *event : state.pumping) {
      event->Wake();
    }
  }
  // The event loop drains the queue when the UI thread is idle; a pumping wait drains it too.
  if (UiHost *host = state.host.load()) {
    host->PostToUiThread([] { RunPendingUiCalls(); });
  }
}

int PrintMessage(const CString &text, const CString &caption, unsigned flags) {
  UiState &state = State();
  std::lock_guard<std::mutex> lock(state.printMutex);
  const std::string line = caption.IsEmpty() ? ToUtf8(text) : ToUtf8(caption) + ": " + ToUtf8(text);
  std::fprintf(stderr, "%s\n", line.c_str());
  return DefaultButton(flags);
}

// Shows the box with whatever answers boxes now; host calls happen on the UI thread only.
int Present(const CString &text, const CString &caption, unsigned flags) {
  UiState &state = State();
  if (ScriptedAnswerer *answerer = state.answerer.load()) {
    return answerer->Answer(text, caption, flags);
  }
  if (UiHost *host = state.host.load()) {
    return host->ShowMessageBox(text, caption, flags);
  }
  return PrintMessage(text, caption, flags);
}

} // namespace

ScriptedAnswerer::ScriptedAnswerer() : m_previous(State().answerer.exchange(this)) {}

ScriptedAnswerer::~ScriptedAnswerer() {
  State().answerer.store(m_previous);
}

void ScriptedAnswerer::Push(int answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_script.push_back(answer);
}

std::vector<ScriptedAnswerer::Message> ScriptedAnswerer::Messages() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_messages;
}

int ScriptedAnswerer::Answer(const CString &text, const CString &caption, unsigned flags) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.push_back({text, caption, flags});
  if (m_script.empty()) {
    return DefaultButton(flags);
  }
  const int answer = m_script.front();
  m_script.pop_front();
  return answer;
}

void InitialiseUi(UiHost *host) {
  SetUiThread(std::this_thread::get_id());
  SetUiHost(host);
}

void SetUiThread(std::thread::id thread) {
  State().uiThread.store(thread);
}

bool IsUiThread() {
  const std::thread::id ui = State().uiThread.load();
  return ui == std::thread::id() || ui == std::this_thread::get_id();
}

UiHost *SetUiHost(UiHost *host) {
  return State().host.exchange(host);
}

UiHost *GetUiHost() {
  return State().host.load();
}

int DefaultButton(unsigned flags) {
  const unsigned type = flags & MB_TYPEMASK;
  const unsigned index = (flags & MB_DEFMASK) >> 8;
  if (type == MB_OKCANCEL) {
    return index == 1 ? IDCANCEL : IDOK;
  }
  if (type == MB_YESNO) {
    return index == 1 ? IDNO : IDYES;
  }
  if (type == MB_YESNOCANCEL) {
    return index == 1 ? IDNO : index == 2 ? IDCANCEL : IDYES;
  }
  return IDOK;
}

int MessageBox(const CString &text, const CString &caption, unsigned flags) {
  UiState &state = State();
  // Scripted answers and headless output need no window, so they answer on any thread.
  if (state.answerer.load() || !state.host.load() || IsUiThread()) {
    return Present(text, caption, flags);
  }
  if ((flags & MB_TYPEMASK) == MB_OK) {
    Enqueue([text, caption, flags] { Present(text, caption, flags); });
    return IDOK;
  }
  int answer = DefaultButton(flags);
  InvokeOnUiThread([&] { answer = Present(text, caption, flags); });
  return answer;
}

void InvokeOnUiThread(std::function<void()> call) {
  if (IsUiThread()) {
    call();
    return;
  }
  Event done(true);
  Enqueue([&] {
    call();
    done.Set();
  });
  done.Wait(INFINITE);
}

void PostToUiThread(std::function<void()> call) {
  Enqueue(std::move(call));
}

void RunPendingUiCalls() {
  if (!IsUiThread()) {
    return;
  }
  UiState &state = State();
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      if (state.calls.empty()) {
        return;
      }
      call = std::move(state.calls.front());
      state.calls.pop_front();
    }
    call();
  }
}

WaitResult PumpingWait(Event &event, std::uint32_t milliseconds) {
  if (!IsUiThread()) {
    return event.Wait(milliseconds);
  }
  UiState &state = State();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.pumping.push_back(&event);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  WaitResult result = WaitResult::TimedOut;
  for (;;) {
    // Calls queued after this run wake the wait below, so none waits for the event.
    RunPendingUiCalls();
    std::uint32_t slice = INFINITE;
    if (milliseconds != INFINITE) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        break;
      }
      slice = static_cast<std::uint32_t>(
          std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
    }
    bool woken = false;
    if (event.WaitOrWake(slice, woken) == WaitResult::Signalled) {
      result = WaitResult::Signalled;
      break;
    }
    if (!woken) {
      break;
    }
  }
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.pumping.erase(std::find(state.pumping.begin(), state.pumping.end(), &event));
  }
  return result;
}

namespace {
// Both coordinates in one value, so that a reader never mixes two events.
std::atomic<std::uint64_t> g_screenPointer{0};
} // namespace

void NoteScreenPointer(int x, int y) {
  g_screenPointer.store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 |
                        static_cast<std::uint32_t>(y));
}

void GetScreenPointer(int &x, int &y) {
  const std::uint64_t both = g_screenPointer.load();
  x = static_cast<std::int32_t>(static_cast<std::uint32_t>(both >> 32));
  y = static_cast<std::int32_t>(static_cast<std::uint32_t>(both));
}

} // namespace qm
