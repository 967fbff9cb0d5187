#include "tests/roads/XSession.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

// Xlib last: its macros (None, Status, Bool) would clash with the headers above.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XI2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/record.h>

namespace qm::road {
namespace {

pid_t Spawn(const std::vector<std::string> &arguments, const std::vector<std::string> &env,
            int keepFd = -1) {
  std::vector<std::string> argText = arguments;
  std::vector<char *> argv;
  for (std::string &text : argText)
    argv.push_back(text.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
  if (pid == 0) {
    for (const std::string &entry : env) {
      const std::size_t equals = entry.find('=');
      setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    // Quiet unless it fails: its output would bury the road's.
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr)
      _exit(126);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd)
        close(fd);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0)
    return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

std::string ReadTitle(Display *display, XWindow window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && type == utf8)
    title.assign(reinterpret_cast<char *>(data), count);
  if (data != nullptr)
    XFree(data);
  if (!title.empty())
    return title;
  char *name = nullptr;
  if (XFetchName(display, window, &name) && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

// The client windows under window (those with WM_STATE, as the window manager reparents them),
// shown on screen.
void CollectClients(Display *display, XWindow window, std::vector<XWindow> &clients) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  XWindow root = 0, parent = 0;
  XWindow *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count))
    return;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, children[i], wmState, 0, 1, False, AnyPropertyType, &type, &format,
                       &items, &after, &data);
    if (data != nullptr)
      XFree(data);
    if (type != 0) {
      // A title set after the window shows is then reported to the waits.
      XSelectInput(display, children[i], PropertyChangeMask);
      clients.push_back(children[i]);
    } else
      CollectClients(display, children[i], clients);
  }
  if (children != nullptr)
    XFree(children);
}

// A window vanishing between the tree query and the attribute read is no error of the road.
int IgnoreErrors(Display *, XErrorEvent *) {
  return 0;
}

std::uint32_t Read32(const unsigned char *at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

} // namespace

// Watches a folder and every folder below it, including those made while it watches.
class FolderWatch {
public:
  explicit FolderWatch(const std::string &folder) {
    if (folder.empty())
      return;
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
      throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
    Add(folder);
  }
  ~FolderWatch() {
    if (m_fd >= 0)
      close(m_fd);
  }
  FolderWatch(const FolderWatch &) = delete;
  FolderWatch &operator=(const FolderWatch &) = delete;
  int Fd() const { return m_fd; }
  // Reads what happened, watching the folders that were made.
  void Drain() {
    alignas(inotify_event) char buffer[4096];
    ssize_t length = 0;
    while ((length = read(m_fd, buffer, sizeof buffer)) > 0)
      for (char *at = buffer; at < buffer + length;) {
        const auto *event = reinterpret_cast<const inotify_event *>(at);
        const auto folder = m_folders.find(event->wd);
        if ((event->mask & IN_ISDIR) && event->len > 0 && folder != m_folders.end())
          Add(folder->second + "/" + event->name);
        at += sizeof(inotify_event) + event->len;
      }
  }

private:
  void Add(const std::string &folder) {
    const int wd = inotify_add_watch(m_fd, folder.c_str(),
                                     IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE);
    if (wd >= 0)
      m_folders[wd] = folder;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
      if (entry.is_directory(error))
        Add(entry.path().string());
  }

  int m_fd = -1;
  std::map<int, std::string> m_folders;
};

// Whether the press sent last has gone on to where it ends. A press on a program's window goes
// first to the window manager (its grab on the client window, which holds the pointer), and goes
// on once the window manager replays it (AllowEvents with ReplayPointer); a press the window
// manager does not hold reaches the program at once, and GTK stamps its window with the press's
// time
// (_NET_WM_USER_TIME) as it reads it; one on the window manager's own windows or the root ends
// there. The recorded deliveries and requests show each. Only what comes of a press sent after
// since counts.
struct XSession::PressWatch {
  unsigned long idMask = 0;
  unsigned long windowManager = 0;
  unsigned long userTime = 0;
  std::uint32_t since = 0;
  bool waiting = false;
  bool held = false;

  // The server's clock in milliseconds wraps: later is less than half its round ahead.
  bool Since(std::uint32_t time) const { return time - since < 0x80000000u; }

  void Take(const XRecordInterceptData &data) {
    const unsigned char *bytes = data.data;
    const unsigned long length = data.data_len * 4;
    const bool fromWindowManager = data.id_base == windowManager;
    if (data.category == XRecordFromServer && length >= 32 && (bytes[0] & 0x7F) == ButtonPress &&
        fromWindowManager && Since(Read32(bytes + 4))) {
      const unsigned long owner = Read32(bytes + 12) & idMask;
      if (owner == 0 || owner == windowManager)
        waiting = false;
      else
        held = true;
    } else if (data.category == XRecordFromClient && length >= 8 && bytes[0] == X_AllowEvents &&
               bytes[1] == ReplayPointer && fromWindowManager && held) {
      waiting = false;
    } else if (data.category == XRecordFromClient && length >= 28 && bytes[0] == X_ChangeProperty &&
               !fromWindowManager && Read32(bytes + 8) == userTime && bytes[16] == 32 &&
               Read32(bytes + 20) == 1 && Since(Read32(bytes + 24))) {
      waiting = false;
    }
  }

  static void Intercepted(XPointer closure, XRecordInterceptData *data) {
    auto *watch = reinterpret_cast<PressWatch *>(closure);
    if (watch->waiting)
      watch->Take(*data);
    XRecordFreeData(data);
  }
};

XSession::XSession(int width, int height, const std::string &home)
    : m_width(width), m_height(height) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    throw std::runtime_error("pipe failed");
  m_server =
      Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
             std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
            {}, pipeFds[1]);
  close(pipeFds[1]);
  // The server writes its display number once it accepts clients.
  std::string number;
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(pipeFds[0]);
  if (number.empty()) {
    Stop(m_server);
    throw std::runtime_error("Xvfb did not start");
  }
  m_name = ":" + number;
  m_display = XOpenDisplay(m_name.c_str());
  if (m_display == nullptr) {
    Stop(m_server);
    throw std::runtime_error("cannot open display " + m_name);
  }
  XSetErrorHandler(IgnoreErrors);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
    throw std::runtime_error("the X server has no XTest");

  if (!XDamageQueryExtension(m_display, &event, &error))
    throw std::runtime_error("the X server has no DAMAGE");
  // What a wait wakes on: windows coming and going, the root's properties and any drawing.
  XSelectInput(m_display, DefaultRootWindow(m_display),
               SubstructureNotifyMask | PropertyChangeMask);
  m_damage = XDamageCreate(m_display, DefaultRootWindow(m_display), XDamageReportNonEmpty);

  m_windowManager = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + m_name, "HOME=" + home});
  // A window manager that runs announces itself on the root window.
  const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
  XWindow checkWindow = 0;
  const bool up = WaitUntil([&] {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, XA_WINDOW,
                       &type, &format, &items, &after, &data);
    if (data != nullptr && items == 1)
      checkWindow = *reinterpret_cast<unsigned long *>(data);
    if (data != nullptr)
      XFree(data);
    return items == 1;
  });
  if (!up)
    throw std::runtime_error("openbox did not come up on " + m_name);

  m_press = std::make_unique<PressWatch>();
  m_press->idMask = XRecordIdBaseMask(m_display);
  m_press->windowManager = checkWindow & m_press->idMask;
  m_press->userTime = XInternAtom(m_display, "_NET_WM_USER_TIME", False);
  if (!XRecordQueryVersion(m_display, &major, &minor))
    throw std::runtime_error("the X server has no RECORD");
  // The presses the server delivers to every client, every client's property changes and its
  // letting go of a held pointer.
  XRecordRange *ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
  ranges[0]->delivered_events = {ButtonPress, ButtonPress};
  ranges[0]->core_requests = {X_ChangeProperty, X_ChangeProperty};
  ranges[1]->core_requests = {X_AllowEvents, X_AllowEvents};
  XRecordClientSpec clients = XRecordAllClients;
  m_recordContext = XRecordCreateContext(m_display, 0, &clients, 1, ranges, 2);
  XFree(ranges[0]);
  XFree(ranges[1]);
  // A window of the road's own whose property changes tell the server's time.
  m_clock = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, InputOnly,
                          CopyFromParent, 0, nullptr);
  XSelectInput(m_display, m_clock, PropertyChangeMask);
  Sync();
  m_record = XOpenDisplay(m_name.c_str());
  if (m_recordContext == 0 || m_record == nullptr ||
      !XRecordEnableContextAsync(m_record, m_recordContext, &PressWatch::Intercepted,
                                 reinterpret_cast<XPointer>(m_press.get())))
    throw std::runtime_error("cannot record the events of " + m_name);
}

XSession::~XSession() {
  if (m_recordContext != 0) {
    XRecordDisableContext(m_display, m_recordContext);
    XRecordFreeContext(m_display, m_recordContext);
    Sync();
  }
  if (m_record != nullptr)
    XCloseDisplay(m_record);
  if (m_display != nullptr)
    XCloseDisplay(m_display);
  Stop(m_windowManager);
  Stop(m_server);
}

void XSession::Sync() const {
  XSync(m_display, False);
}

bool XSession::WaitUntil(const std::function<bool()> &check, const std::string &folder,
                         std::chrono::seconds bound) const {
  FolderWatch files(folder);
  return Wait(
      check, files.Fd(), [&] { files.Drain(); }, -1, bound);
}

bool XSession::WaitUntilOrReadable(const std::function<bool()> &check, int readable,
                                   std::chrono::seconds bound) const {
  return Wait(check, -1, {}, readable, bound);
}

bool XSession::Wait(const std::function<bool()> &check, int folderFd,
                    const std::function<void()> &drain, int readable,
                    std::chrono::seconds bound) const {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!check()) {
    // The bound holds also while the screen never rests (a view that draws all the time).
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    // Events read already (the check's own requests read them too) are the changes since the
    // check began; only with none waiting does the wait sleep.
    if (XEventsQueued(m_display, QueuedAfterFlush) == 0) {
      // A descriptor below zero is left out of the poll.
      pollfd watched[3] = {
          {ConnectionNumber(m_display), POLLIN, 0}, {folderFd, POLLIN, 0}, {readable, POLLIN, 0}};
      poll(watched, 3, static_cast<int>(left.count()));
      if (folderFd >= 0)
        drain();
    }
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
    }
    // Drawing is reported again only once the damage seen so far is taken away.
    XDamageSubtract(m_display, m_damage, None, None);
    XFlush(m_display);
  }
  return true;
}

std::vector<XWindow> XSession::FindWindows(const std::string &title) const {
  std::vector<XWindow> clients;
  CollectClients(m_display, DefaultRootWindow(m_display), clients);
  std::vector<XWindow> found;
  for (XWindow window : clients)
    if (ReadTitle(m_display, window).find(title) != std::string::npos)
      found.push_back(window);
  return found;
}

XWindow XSession::WaitForWindow(const std::string &title, std::chrono::seconds bound) const {
  XWindow window = 0;
  WaitUntil(
      [&] {
        const std::vector<XWindow> found = FindWindows(title);
        window = found.empty() ? 0 : found.front();
        return window != 0;
      },
      {}, bound);
  return window;
}

bool XSession::WaitForNoWindow(const std::string &title, std::chrono::seconds bound) const {
  return WaitUntil([&] { return FindWindows(title).empty(); }, {}, bound);
}

std::string XSession::Title(XWindow window) const {
  return ReadTitle(m_display, window);
}

Rect XSession::Area(XWindow window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(m_display, window, &attributes);
  int x = 0, y = 0;
  XWindow child = 0;
  XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

XWindow XSession::ActiveWindow() const {
  const Atom active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  XWindow window = 0;
  if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), active, 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr && count == 1 && format == 32)
    window = *reinterpret_cast<unsigned long *>(data);
  if (data != nullptr)
    XFree(data);
  return window;
}

bool XSession::WaitForFocus(XWindow window, std::chrono::seconds bound) const {
  return WaitUntil(
      [&] {
        XWindow focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        // Up from the focused window to the root: inside window or not.
        while (focus != 0 && focus != PointerRoot && focus != DefaultRootWindow(m_display)) {
          if (focus == window)
            return true;
          XWindow root = 0, parent = 0;
          XWindow *children = nullptr;
          unsigned int count = 0;
          if (!XQueryTree(m_display, focus, &root, &parent, &children, &count))
            return false;
          if (children != nullptr)
            XFree(children);
          focus = parent;
        }
        return false;
      },
      {}, bound);
}

Screenshot XSession::Shot() const {
  XImage *image = XGetImage(m_display, DefaultRootWindow(m_display), 0, 0, unsigned(m_width),
                            unsigned(m_height), AllPlanes, ZPixmap);
  if (image == nullptr)
    throw std::runtime_error("XGetImage failed");
  std::vector<Rgb> pixels(std::size_t(m_width) * m_height);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x)
      pixels[std::size_t(y) * m_width + x] = Rgb(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return Screenshot(m_width, m_height, std::move(pixels));
}

bool XSession::WaitForScreen(const std::function<bool(const Screenshot &)> &check, Screenshot *last,
                             std::chrono::seconds bound) const {
  Screenshot shot;
  const bool met = WaitUntil(
      [&] {
        shot = Shot();
        return check(shot);
      },
      {}, bound);
  if (last != nullptr)
    *last = std::move(shot);
  return met;
}

std::pair<int, int> XSession::Pointer() const {
  XWindow root = 0, child = 0;
  int x = 0, y = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &windowX, &windowY,
                &mask);
  return {x, y};
}

void XSession::MoveTo(int x, int y) {
  XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
  Sync();
}

unsigned long XSession::ServerTime() {
  const Atom clock = XInternAtom(m_display, "QM_ROAD_CLOCK", False);
  XChangeProperty(m_display, m_clock, clock, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(m_display, m_clock, PropertyChangeMask, &event);
  return event.xproperty.time;
}

void XSession::PressDelivered(unsigned button) {
  // The window manager holds only the buttons it binds on a program's window (the left, middle
  // and right ones); a wheel's press goes on at once.
  if (button > 3) {
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    Sync();
    return;
  }
  // The press's time is later than that of every input before it, so that the program's answer
  // to a key or a click before, read late, is not taken for this press's: the server's clock is
  // read until it has moved on.
  const unsigned long before = ServerTime();
  std::uint32_t since = static_cast<std::uint32_t>(ServerTime());
  while (since == before)
    since = static_cast<std::uint32_t>(ServerTime());
  m_press->since = since;
  m_press->held = false;
  m_press->waiting = true;
  XTestFakeButtonEvent(m_display, button, True, CurrentTime);
  Sync();
  // The server reports nothing to this client when the window manager lets a press go on: the
  // recorded deliveries are read as they come, up to the hang bound.
  const auto end = std::chrono::steady_clock::now() + kHangBound;
  while (m_press->waiting) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      m_press->waiting = false;
      throw std::runtime_error("no client took the press of button " + std::to_string(button));
    }
    pollfd connection{ConnectionNumber(m_record), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
    XRecordProcessReplies(m_record);
  }
}

void XSession::Click(int x, int y, unsigned button) {
  MoveTo(x, y);
  PressDelivered(button);
  XTestFakeButtonEvent(m_display, button, False, CurrentTime);
  Sync();
}

bool XSession::FocusClick(int x, int y, std::chrono::seconds bound) {
  Click(x, y);
  // The pointer can be taken only once no client holds it: the window manager has replayed the
  // press to the program and the release has ended the program's own hold of it. Nothing is
  // reported to this client when a grab ends, so the pointer is asked again every few
  // milliseconds (each ask a round trip) up to the bound.
  const auto end = std::chrono::steady_clock::now() + bound;
  for (;;) {
    if (XGrabPointer(m_display, DefaultRootWindow(m_display), False, 0, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime) == GrabSuccess) {
      XUngrabPointer(m_display, CurrentTime);
      Sync();
      return true;
    }
    if (std::chrono::steady_clock::now() >= end)
      return false;
    pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
    poll(&connection, 1, 2);
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
    }
    // As in the waits: the drawing seen is taken away so that the next is reported.
    XDamageSubtract(m_display, m_damage, None, None);
  }
}

void XSession::Press(unsigned button) {
  PressDelivered(button);
}

void XSession::Release(unsigned button) {
  XTestFakeButtonEvent(m_display, button, False, CurrentTime);
  Sync();
}

void XSession::DoubleClick(int x, int y) {
  Click(x, y);
  Click(x, y);
}

void XSession::Drag(int fromX, int fromY, int toX, int toY) {
  MoveTo(fromX, fromY);
  PressDelivered(1);
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i)
    MoveTo(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
  XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
  Sync();
}

void XSession::Keys(std::initializer_list<XKeySym> keys) {
  Keys(std::vector<XKeySym>(keys));
}

void XSession::Keys(const std::vector<XKeySym> &keys) {
  std::vector<KeyCode> codes;
  for (XKeySym key : keys)
    codes.push_back(XKeysymToKeycode(m_display, key));
  for (KeyCode code : codes)
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
  for (auto code = codes.rbegin(); code != codes.rend(); ++code)
    XTestFakeKeyEvent(m_display, *code, False, CurrentTime);
  Sync();
}

void XSession::KeysReleasedInOrder(std::initializer_list<XKeySym> keys) {
  std::vector<KeyCode> codes;
  for (XKeySym key : keys)
    codes.push_back(XKeysymToKeycode(m_display, key));
  for (KeyCode code : codes)
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
  for (KeyCode code : codes)
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
  Sync();
}

void XSession::Type(const std::string &text) {
  const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
  for (const char c : text) {
    const KeySym symbol = c == ' ' ? XK_space : KeySym(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(m_display, symbol);
    if (code == 0)
      throw std::runtime_error(std::string("no key types '") + c + "'");
    // The keysym at index 1 of the key is its shifted one.
    const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != symbol;
    if (shifted)
      XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shifted)
      XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
  }
  Sync();
}

} // namespace qm::road
