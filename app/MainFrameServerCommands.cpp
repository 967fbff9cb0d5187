// The main frame's commands around the library's servers and lists, the instructor station's
// windows, the plug-in manager and the snapshots of the project's initial conditions.
#include "app/CommandIds.h"
#include "app/MainFrame.h"

#include "app/DlgReset.h"
#include "app/DlgSnap.h"
#include "app/ProjectFiles.h"
#include "app/PropertiesWnd.h"
#include "platform/WxText.h"

#include "addinhall/Addinhall.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "tutorbay/Tutorbay.h"

#include <wx/utils.h>

namespace {

struct PlainCommand {
  int command;
  void (*run)();
  bool needsProject;
};
constexpr PlainCommand kPlainCommands[] = {
    {ID_USER_LIST, qmrShowUserList, false},
    {ID_TAG_LIST, qmrShowTagList, false},
    {ID_DEVICE_LIST, qmrShowDeviceList, false},
    {ID_POPUP_WATCHER, ShowWatcher, true},
    {ID_WATCHER_LIST, ShowWatcherList, true},
    {ID_EVENT_TRIGGER, ShowEventTrigger, true},
    {ID_MALFUNCTION, ShowMalfunction, true},
    {ID_SCENARIO, ShowScenario, true},
    {ID_INSTRUCTOR_SNAP, ShowSnapInstructor, true},
    {ID_INSTRUCTOR_RESET, ShowResetInstructor, true},
};

// An IPv4 address of four 0-255 fields, or a host name of letters, digits, '-' and '.'.
bool IsHostText(const CString &host) {
  if (host.IsEmpty() || host.GetLength() > 253)
    return false;
  for (int i = 0; i < host.GetLength(); ++i) {
    const char16_t ch = host[i];
    if (!((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
          ch == u'-' || ch == u'.'))
      return false;
  }
  return true;
}

bool IsPortText(const CString &port) {
  if (port.IsEmpty() || port.GetLength() > 5)
    return false;
  int value = 0;
  for (int i = 0; i < port.GetLength(); ++i) {
    if (port[i] < u'0' || port[i] > u'9')
      return false;
    value = value * 10 + (port[i] - u'0');
  }
  return value >= 1 && value <= 65535;
}

} // namespace

void CMainFrame::BindServerCommands() {
  for (const PlainCommand &row : kPlainCommands) {
    m_commands.Add(row.command, [run = row.run](wxCommandEvent &) { run(); });
    if (row.needsProject)
      m_commands.AddRule(row.command,
                         [this](wxUpdateUIEvent &event) { event.Enable(m_bProjectLoaded); });
  }
  // The plug-in manager that cannot reach its server tells so from its start and ends at once:
  // the window manager saw it go before it had handed it the keyboard, and gave the keyboard to
  // no window. The frame asks for it back.
  m_commands.Add(ID_PLUGIN_MANAGER, [this](wxCommandEvent &) {
    ShowAddinhall();
    Raise();
  });
  m_commands.Add(ID_WEB_START, [](wxCommandEvent &) {
    if (!qmrIsWebServerStart())
      qmrWebServerStart();
  });
  m_commands.Add(ID_WEB_STOP, [](wxCommandEvent &) {
    if (qmrIsWebServerStart())
      qmrWebServerStop();
  });
  m_commands.Add(ID_LINK_START, [](wxCommandEvent &) {
    if (!qmrIsQmrServerStart())
      qmrLinkServerStart();
  });
  m_commands.Add(ID_LINK_STOP, [](wxCommandEvent &) {
    if (qmrIsQmrServerStart())
      qmrLinkServerStop();
  });
  m_commands.AddRule(ID_WEB_START,
                     [](wxUpdateUIEvent &event) { event.Check(qmrIsWebServerStart()); });
  m_commands.AddRule(ID_WEB_STOP,
                     [](wxUpdateUIEvent &event) { event.Check(!qmrIsWebServerStart()); });
  m_commands.AddRule(ID_LINK_START,
                     [](wxUpdateUIEvent &event) { event.Check(qmrIsQmrServerStart()); });
  m_commands.AddRule(ID_LINK_STOP,
                     [](wxUpdateUIEvent &event) { event.Check(!qmrIsQmrServerStart()); });
  m_commands.Add(ID_WWW, [this](wxCommandEvent &) { OpenWebStartPage(); });
  m_commands.Add(ID_SNAP, [this](wxCommandEvent &) { TakeSnapshot(false); });
  m_commands.Add(ID_RESET, [this](wxCommandEvent &) { TakeSnapshot(true); });
}

CString CMainFrame::WebStartPageAddress(const CString &address, const CString &port) {
  CString host = address;
  host.Trim();
  // The server listens on every address for an empty or any-address setting: the browser
  // asks the loopback one.
  if (host.IsEmpty() || host == CString(u"0.0.0.0") || !IsHostText(host))
    host = u"127.0.0.1";
  CString number = port;
  number.Trim();
  if (!IsPortText(number))
    number = u"8080";
  CString url;
  url.Format(u"http://%s:%s/www/index.html", host.GetString(), number.GetString());
  return url;
}

void CMainFrame::OpenWebStartPage() {
  if (!qmrIsWebServerStart()) {
    if (qm::MessageBox(u"The web server has not been started. Do you want to start the web server?",
                       CString(), qm::MB_OKCANCEL | qm::MB_ICONQUESTION) != qm::IDOK)
      return;
    qmrWebServerStart();
  }
  // The port the server listens on: an empty setting lets the system pick it.
  CString port = CString(qmrGetConfiguration(u"WebServerPort"));
  if (const int listening = qmrGetWebServerPort(); listening != 0)
    port.Format(u"%d", listening);
  const CString url = WebStartPageAddress(CString(qmrGetConfiguration(u"WebServerIP")), port);
  if (m_browserOpener)
    m_browserOpener(url);
  else
    wxLaunchDefaultBrowser(ToWx(url));
}

void CMainFrame::TakeSnapshot(bool reset) {
  if (CString(qmrGetProjectFullName()).IsEmpty()) {
    qm::MessageBox(u"프로젝트가 로드되어 있지 않습니다.", CString(), qm::MB_OK | qm::MB_TOPMOST);
    return;
  }
  CString name;
  if (reset) {
    CDlgReset dialog(this);
    if (dialog.ShowModal() != wxID_OK)
      return;
    name = dialog.GetFileName();
  } else {
    CDlgSnap dialog(this);
    if (dialog.ShowModal() != wxID_OK)
      return;
    name = dialog.GetFileName();
  }
  // The name becomes a file of the "IC" folder: no folder of its own.
  if (!IsPlainProjectName(name)) {
    CString text;
    text.Format(u"%s : the name must be a plain file name.", name.GetString());
    qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_ICONERROR);
    return;
  }
  const int mode = qmrGetTaskOperationMode();
  if (mode == 2 || mode == 3)
    qmrSetTaskOperationMode(QMR_MODE_FREEZE, 24, true);
  const CString file = name + u".ic";
  if (reset) {
    qmrSetResetFile(file);
    m_pPropertiesWnd->ShowSvgNode(m_pSelectedNode);
  } else {
    qmrSetSnapFile(file);
  }
}
