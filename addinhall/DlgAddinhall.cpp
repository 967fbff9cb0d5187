/*
 * Shows the plug-ins of a list server, fetches the release behind a clicked row and hands its
 * installation to a separate thread. A click fills m_release and m_selected, and StartInstall
 * builds the thread's job from them. Dialog and thread then meet only in the shared m_state: the
 * timer copies its percentage and status to the controls, busy blocks a second start, and cancel
 * and done serve closing. Both ways of closing pass through ConfirmEnd before End.
 */
#include "addinhall/DlgAddinhall.h"

#include "addinhall/PluginVersion.h"

#include "platform/File.h"
#include "platform/Http.h"
#include "platform/Ui.h"
#include "platform/WxText.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace qm::addin {

namespace {

constexpr int kTimerId = 1;
constexpr int kTimerPeriodMs = 50;
constexpr unsigned kBoxFlags = MB_TOPMOST | MB_SETFOREGROUND;

} // namespace

CDlgAddinhall::CDlgAddinhall(wxWindow *parent, const CString &moduleFolder,
                             const CString &listServer)
    : wxDialog(parent, wxID_ANY, "Plugin Manager"), m_moduleFolder(moduleFolder),
      m_listServer(listServer), m_state(std::make_shared<InstallState>()), m_timer(this, kTimerId) {
  m_list = new wxListCtrl(this, ID_ADDIN_LIST, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  m_description = new wxTextCtrl(this, ID_ADDIN_DESCRIPTION, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY);
  m_install = new wxButton(this, ID_ADDIN_INSTALL, "INSTALL");
  m_update = new wxButton(this, ID_ADDIN_UPDATE, "UPDATE");
  m_progress = new wxGauge(this, ID_ADDIN_PROGRESS, 100);
  m_status = new wxStaticText(this, ID_ADDIN_STATUS, "Static");
  auto *close = new wxButton(this, ID_ADDIN_CLOSE, "Close");
  close->SetDefault();

  auto *panes = new wxBoxSizer(wxHORIZONTAL);
  panes->Add(m_list, 2, wxEXPAND | wxALL, 5);
  panes->Add(m_description, 3, wxEXPAND | wxALL, 5);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(m_install, 0, wxALL, 5);
  buttons->Add(m_update, 0, wxALL, 5);
  buttons->Add(m_progress, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  buttons->Add(close, 0, wxALL, 5);
  auto *top = new wxBoxSizer(wxVERTICAL);
  top->Add(panes, 1, wxEXPAND);
  top->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  top->Add(buttons, 0, wxEXPAND);
  SetSizer(top);
  // The size is given in dialog units, so it follows the dialog's font.
  SetSize(ConvertDialogToPixels(wxSize(501, 261)));

  Bind(wxEVT_INIT_DIALOG, &CDlgAddinhall::OnInitDialog, this);
  Bind(wxEVT_TIMER, &CDlgAddinhall::OnTimer, this, kTimerId);
  Bind(wxEVT_BUTTON, &CDlgAddinhall::OnCloseButton, this, ID_ADDIN_CLOSE);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnInstall(); }, ID_ADDIN_INSTALL);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnUpdate(); }, ID_ADDIN_UPDATE);
  // Handles the title bar's close as well, so that it asks during an installation just as the
  // Close button does. The dialog stays open unless End is reached.
  Bind(wxEVT_CLOSE_WINDOW, &CDlgAddinhall::OnClose, this);
  // Clicks reach the list's rows window, also below the last row.
  for (wxWindow *child : m_list->GetChildren())
    if (!wxString(child->GetClassInfo()->GetClassName()).Contains("Header"))
      child->Bind(wxEVT_LEFT_UP, &CDlgAddinhall::OnListMouseUp, this);
}

// The timer's owner is this dialog, so it must not tick any more once destruction begins.
CDlgAddinhall::~CDlgAddinhall() {
  m_timer.Stop();
}

// Skip lets the base class do its own initialisation too. Both action buttons stay disabled until
// a click has loaded a release that allows them.
void CDlgAddinhall::OnInitDialog(wxInitDialogEvent &event) {
  event.Skip();
  m_progress->Hide();
  m_install->Disable();
  m_update->Disable();
  if (LoadPluginList()) {
    InitListColumns();
    return;
  }
  MessageBox(kTextConnectFailed, CString(), MB_OK | kBoxFlags);
  // Ends once the modal loop runs.
  CallAfter([this] { End(wxID_CANCEL); });
}

// False when the machine is offline, the reply is empty or it does not parse. A loopback server
// needs no network, so the online check is passed over for it. A valid reply without plug-ins is
// still a success and leaves an empty list.
bool CDlgAddinhall::LoadPluginList() {
  if (!IsLoopbackUrl(m_listServer) && !IsOnline())
    return false;
  const std::string reply = PluginListHttpPost(m_listServer, u"/plugin_list.php", m_extraCaFile);
  if (reply.empty())
    return false;
  return ParsePluginList(reply, true, m_entries);
}

// Column 0 must hold the plug-in name unchanged, because OnClickPluginList finds the entry again
// by that text.
void CDlgAddinhall::InitListColumns() {
  m_list->AppendColumn("Plugin Name", wxLIST_FORMAT_LEFT, 150);
  m_list->AppendColumn("Version", wxLIST_FORMAT_LEFT, 110);
  for (const PluginListEntry &entry : m_entries) {
    const long row = m_list->InsertItem(m_list->GetItemCount(), ToWx(entry.pluginName));
    m_list->SetItem(row, 1, ToWx(entry.version));
  }
}

// Skip keeps the list's own selection handling alive. A point that is not on an item is passed on
// as -1, which clears the current selection.
void CDlgAddinhall::OnListMouseUp(wxMouseEvent &event) {
  event.Skip();
  int flags = 0;
  const long row = m_list->HitTest(event.GetPosition(), flags);
  OnClickPluginList((flags & wxLIST_HITTEST_ONITEM) != 0 ? row : -1);
}

// Everything from the previous click is reset first, so a failed request or a click on empty space
// leaves empty texts and disabled buttons instead of an older release.
void CDlgAddinhall::OnClickPluginList(long row) {
  m_release = ReleaseInfo();
  m_progress->Hide();
  m_installAvailable = false;
  m_updateAvailable = false;
  m_selected = nullptr;
  if (row >= 0 && row < m_list->GetItemCount()) {
    // The lookup goes by name, not by row, so duplicates lead to the first entry. With rows
    // "three", "none", "three", a click on row 2 selects entry 0.
    const CString name = FromWx(m_list->GetItemText(row, 0));
    for (const PluginListEntry &entry : m_entries) {
      if (entry.pluginName == name) {
        LoadReleaseInfo(entry);
        // Points into m_entries, so that vector must not be refilled while the selection is in
        // use. It is set even when the release could not be loaded.
        m_selected = &entry;
        break;
      }
    }
  }
  CString text = u"PLUGIN NAME : " + m_release.name + u"\r\n";
  text += u"TAG NAME : " + m_release.tag + u"\r\n\r\n";
  text += u"URL : " + m_release.pageUrl + u"\r\n\r\n";
  text += u"Plugin Info : " + m_release.notes + u"\r\n\r\n";
  text += u"File list ...\r\n";
  for (const ReleaseAsset &asset : m_release.assets)
    text += asset.name + u"\r\n";
  m_description->ChangeValue(ToWx(text));
  m_install->Enable(m_installAvailable);
  m_update->Enable(m_updateAvailable);
  Layout();
}

// Changes the two availability flags only when request and parsing both succeed. A failed request
// shows its error text, while an empty or unusable reply ends here silently, with the flags still
// false from the click.
void CDlgAddinhall::LoadReleaseInfo(const PluginListEntry &entry) {
  std::string reply;
  const std::uint32_t error = HttpRequestText(entry.address, u"GET", {}, reply, m_extraCaFile);
  if (error != 0) {
    MessageBox(FormatInternetError(error), CString(), MB_OK | kBoxFlags);
    return;
  }
  if (reply.empty() || !ParseReleaseInfo(reply, m_release))
    return;
  const Availability availability =
      CheckInstalledVersion(m_moduleFolder, entry.pluginName, m_release.tag);
  m_installAvailable = availability.install;
  m_updateAvailable = availability.update;
}

void CDlgAddinhall::OnInstall() {
  if (m_state->busy) {
    MessageBox(kTextBusy, CString(), MB_OK | kBoxFlags);
    return;
  }
  StartInstall();
}

// The busy check has to come before the removal, or a running installation could lose the folder
// it is working on. Removing the old folder first keeps files that the new release no longer has
// from staying behind.
void CDlgAddinhall::OnUpdate() {
  if (m_state->busy) {
    MessageBox(kTextBusy, CString(), MB_OK | kBoxFlags);
    return;
  }
  if (m_selected != nullptr)
    RemovePluginFolder(m_moduleFolder, m_selected->pluginName);
  StartInstall();
}

// The order matters. busy is set before the timer starts, because a tick that finds it false stops
// the timer. done is reset before the thread starts, because a signal left from an earlier run
// would end the wait in ConfirmEnd at once.
void CDlgAddinhall::StartInstall() {
  m_progress->Show();
  m_progress->SetRange(100);
  Layout();
  m_state->percent = 0;
  m_state->busy = true;
  m_timer.Start(kTimerPeriodMs);
  m_state->done.Reset();
  InstallJob job;
  job.moduleFolder = m_moduleFolder;
  job.listServer = m_listServer;
  job.extraCaFile = m_extraCaFile;
  if (m_selected != nullptr) {
    job.pluginName = m_selected->pluginName;
    job.releaseAddress = m_selected->address;
    job.assets = m_release.assets;
    StartPluginInstall(m_state, std::move(job));
    return;
  }
  // Nothing selected: the thread has nothing to do.
  m_state->busy = false;
  // Signals completion as the thread would, so that nobody waits for a job that was not started.
  // The next tick sees busy cleared and stops the timer.
  m_state->done.Set();
}

void CDlgAddinhall::OnTimer(wxTimerEvent &) {
  m_progress->SetValue(std::clamp(m_state->percent.load(), 0, 100));
  m_progress->Refresh();
  m_status->SetLabel(ToWx(m_state->Status()));
  // The end of the job is recognised by busy alone, so the gauge jumps to 100 after a cancelled
  // job as well.
  if (!m_state->busy) {
    m_progress->SetValue(100);
    m_timer.Stop();
  }
}

// With No the dialog and the installation carry on. With Yes the thread is asked to stop and gets
// up to m_closeWaitMs, by default 100000 ms, to signal done. The dialog ends even when that time
// runs out, which is why the state is shared.
bool CDlgAddinhall::ConfirmEnd() {
  if (!m_state->busy)
    return true;
  if (MessageBox(kTextAskEnd, CString(), MB_YESNO | MB_ICONQUESTION | kBoxFlags) != IDYES)
    return false;
  m_state->cancel = true;
  PumpingWait(m_state->done, m_closeWaitMs);
  return true;
}

void CDlgAddinhall::OnCloseButton(wxCommandEvent &) {
  if (ConfirmEnd())
    End(wxID_OK);
}

void CDlgAddinhall::OnClose(wxCloseEvent &) {
  if (ConfirmEnd())
    End(wxID_CANCEL);
}

// EndModal is valid only while a modal loop runs. A dialog opened with Show gets its return code
// set and is hidden instead, and its creator still has to destroy it.
void CDlgAddinhall::End(int code) {
  m_timer.Stop();
  if (IsModal())
    EndModal(code);
  else {
    SetReturnCode(code);
    Hide();
  }
}

} // namespace qm::addin
