#pragma once
// The process-wide user-interface service. Windows may exist on one thread only (the UI
// thread), yet workers raise message boxes while the UI thread waits for them. So a call made
// off the UI thread is queued for the UI thread and the caller blocks until it has run; every
// wait of the UI thread on a worker is a PumpingWait, which runs queued calls while it waits.
// The GUI is reached through a UiHost; without one the service is headless: it prints message
// texts to stderr and answers the default button. Tests install a ScriptedAnswerer.
#include "platform/String.h"
#include "platform/Sync.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

// Message box flags: buttons, icon, default button, placement.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;
inline constexpr unsigned MB_SETFOREGROUND = 0x10000;
inline constexpr unsigned MB_TOPMOST = 0x40000;

// The button a message box answers with.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The GUI side of the service, implemented by the main program.
class UiHost {
public:
  virtual ~UiHost() = default;
  // Shows a modal message box and returns the button pressed. Called on the UI thread only.
  virtual int ShowMessageBox(const CString &text, const CString &caption, unsigned flags) = 0;
  // Runs task later on the UI thread from its event loop. Called from any thread.
  virtual void PostToUiThread(std::function<void()> task) = 0;
};

// Answers every message box of the process while it lives, in the calling thread, and records
// each one. Answers come from the script in order; once it is used up, the default button.
class ScriptedAnswerer {
public:
  struct Message {
    CString text;
    CString caption;
    unsigned flags;
  };

  ScriptedAnswerer();
  ScriptedAnswerer(const ScriptedAnswerer &) = delete;
  ScriptedAnswerer &operator=(const ScriptedAnswerer &) = delete;
  ~ScriptedAnswerer();

  void Push(int answer);
  std::vector<Message> Messages() const;
  int Answer(const CString &text, const CString &caption, unsigned flags);

private:
  mutable std::mutex m_mutex;
  std::deque<int> m_script;
  std::vector<Message> m_messages;
  ScriptedAnswerer *m_previous;
};

// Makes the calling thread the UI thread and installs host (nullptr: headless).
void InitialiseUi(UiHost *host = nullptr);
// Names the UI thread explicitly; a default id means none, and then every thread counts as
// the UI thread.
void SetUiThread(std::thread::id thread);
bool IsUiThread();
// Installs the GUI host (nullptr: headless) and returns the previous one.
UiHost *SetUiHost(UiHost *host);
UiHost *GetUiHost();

// The default button of a box with these flags.
int DefaultButton(unsigned flags);

// Shows a message box from any thread and returns the button pressed. With a host, a box
// raised off the UI thread is queued for it: an OK-only box answers IDOK at once, any other
// blocks until answered. Scripted and headless answers come on the calling thread.
int MessageBox(const CString &text, const CString &caption = CString(), unsigned flags = MB_OK);

// Runs call on the UI thread and returns once it has run (at once when already on it).
void InvokeOnUiThread(std::function<void()> call);
// Queues call for the UI thread without waiting.
void PostToUiThread(std::function<void()> call);
// Runs the queued calls; does nothing off the UI thread.
void RunPendingUiCalls();

// The pointer's last position on the screen, which the windows note from their pointer
// events: not every display server lets a program ask for it. (0, 0) before any. Any thread.
void NoteScreenPointer(int x, int y);
void GetScreenPointer(int &x, int &y);

// Waits for event like Event::Wait; on the UI thread it runs queued calls meanwhile.
WaitResult PumpingWait(Event &event, std::uint32_t milliseconds = INFINITE);

} // namespace qm
