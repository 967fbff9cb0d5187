#pragma once
// One X display of a road's own: an Xvfb server of the asked size that picks a free display
// number, a window manager on it (openbox), and the hands and eyes of a person at it: windows
// found by their titles, the screen read back, the pointer moved and clicked and the keyboard
// typed through the XTest extension. Nothing here talks to the program other than through the
// X server.
#include "tests/roads/Screenshot.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

using Display = struct _XDisplay;
using XWindow = unsigned long;
using XKeySym = unsigned long;

namespace qm::road {

// A hang's bound: generous, as the roads run on a loaded machine.
inline constexpr std::chrono::seconds kHangBound{120};

class XSession {
public:
  // Starts the server and the window manager (home is the window manager's HOME); throws when
  // either does not come up.
  XSession(int width, int height, const std::string &home);
  ~XSession();
  XSession(const XSession &) = delete;
  XSession &operator=(const XSession &) = delete;

  // ":N", for the program's DISPLAY.
  const std::string &DisplayName() const { return m_name; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Top-level client windows shown on screen whose title (_NET_WM_NAME, else WM_NAME)
  // contains the text, and the first of them that appears within the bound (0 when none).
  std::vector<XWindow> FindWindows(const std::string &title) const;
  XWindow WaitForWindow(const std::string &title, std::chrono::seconds bound = kHangBound) const;
  // Waits until no shown window's title contains the text; false at the bound.
  bool WaitForNoWindow(const std::string &title, std::chrono::seconds bound = kHangBound) const;
  std::string Title(XWindow window) const;
  // The window's area in root coordinates.
  Rect Area(XWindow window) const;
  // The window the window manager names active (_NET_ACTIVE_WINDOW); 0 when none.
  XWindow ActiveWindow() const;
  // Waits until the window (or a window inside it) has the keyboard focus, as a person waits
  // for a new window to be active before typing into it; false at the bound.
  bool WaitForFocus(XWindow window, std::chrono::seconds bound = kHangBound) const;

  // Waits until check holds, asking it again whenever something may have changed: the screen's
  // pixels, the windows on it, a property of the root (the active window), or, given a folder,
  // a file in it or below it. False at the bound.
  bool WaitUntil(const std::function<bool()> &check, const std::string &folder = {},
                 std::chrono::seconds bound = kHangBound) const;

  // As WaitUntil, asking again also once the descriptor turns readable (a process's pidfd
  // when it ends, which the X server does not report).
  bool WaitUntilOrReadable(const std::function<bool()> &check, int readable,
                           std::chrono::seconds bound = kHangBound) const;

  Screenshot Shot() const;
  // Waits until check holds for a fresh screenshot; the last one taken is returned in last.
  bool WaitForScreen(const std::function<bool(const Screenshot &)> &check, Screenshot *last,
                     std::chrono::seconds bound = kHangBound) const;

  void MoveTo(int x, int y);
  // Where the pointer is, in root coordinates.
  std::pair<int, int> Pointer() const;
  // Each press below returns once the X server has handed it to the program (or to the window
  // manager, for its own decorations and the bare desktop): the window manager holds a press on
  // a program's window until it has focused and raised it, and what the road sends meanwhile
  // (the release, the moves of a drag) is held with it and comes out at the pointer's last
  // place, so a click turned into a drag. The release and the moves go only after that.
  // Throws when no client gets the press within the hang bound.
  void Click(int x, int y, unsigned button = 1);
  void DoubleClick(int x, int y);
  // A click whose keys follow: returns once the window manager has handed the click on to the
  // program. The window manager holds a click on a window (its pointer grab) until it has
  // focused and raised that window, and keys sent meanwhile reach the program before the click
  // does. False at the bound; not for a click that opens a menu, which keeps the pointer.
  bool FocusClick(int x, int y, std::chrono::seconds bound = kHangBound);
  // The button pressed or released where the pointer is, for a press held until the screen
  // shows it.
  void Press(unsigned button = 1);
  void Release(unsigned button = 1);
  // Press at from, moves in steps, release at to.
  void Drag(int fromX, int fromY, int toX, int toY);
  // The keys pressed in order and released in reverse (a chord such as Control+S).
  void Keys(std::initializer_list<XKeySym> keys);
  void Keys(const std::vector<XKeySym> &keys);
  // The keys pressed in order and released in the same order: the modifier of a chord let go
  // before its letter, as a quick hand and xdotool's "key ctrl+c" do.
  void KeysReleasedInOrder(std::initializer_list<XKeySym> keys);
  // Each character of the text (printable ASCII) typed as its key, with Shift where the
  // keyboard needs it.
  void Type(const std::string &text);

private:
  void Sync() const;
  // The button pressed, waited for until the press has been delivered (see Click).
  void PressDelivered(unsigned button);
  // The X server's time now, read from a property change of a window of the road's own.
  unsigned long ServerTime();
  bool Wait(const std::function<bool()> &check, int folderFd, const std::function<void()> &drain,
            int readable, std::chrono::seconds bound) const;

  int m_width, m_height;
  pid_t m_server = -1;
  pid_t m_windowManager = -1;
  std::string m_name;
  Display *m_display = nullptr;
  unsigned long m_damage = 0;
  // The RECORD extension's view of the events the server delivers to its clients, read on a
  // connection of its own.
  Display *m_record = nullptr;
  XWindow m_clock = 0;
  unsigned long m_recordContext = 0;
  struct PressWatch;
  std::unique_ptr<PressWatch> m_press;
};

} // namespace qm::road
