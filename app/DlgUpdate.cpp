/*
 * Drives the update offer from the first question to the opened setup program. CheckForUpdate has
 * to come first: it sets the server address that OnUpdate later posts to, and fills both text
 * boxes. OnUpdate works out the paths and starts the download, which reports through the shared
 * UpdateDownloadState. The progress timer polls that state until result leaves -1; a one-shot
 * timer then opens the file on result 1 and ends the dialog. Cancelling raises a flag in the same
 * state and waits a limited time for done.
 */
#include "app/DlgUpdate.h"

#include "app/QuillmarVersion.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Http.h"
#include "platform/Ui.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

constexpr int kProgressTimerId = 1;
constexpr int kEndTimerId = 2;
constexpr int kProgressPeriodMs = 50;
constexpr int kEndDelayMs = 1000;
constexpr unsigned kBoxFlags = qm::MB_TOPMOST | qm::MB_SETFOREGROUND;

bool OpenWithDesktopHandler(const CString &path) {
  return wxLaunchDefaultApplication(ToWx(path));
}

CString VersionOf(const CString &path) {
  int major = 0;
  return GetFileVersionText(ToWx(path), major);
}

} // namespace

CDlgUpdate::CDlgUpdate(wxWindow *parent, const CString &server, unsigned majorVersion)
    : wxDialog(parent, wxID_ANY, "Update"), m_serverAddress(server), m_majorVersion(majorVersion),
      m_programFolder(qm::ExecutableFolder()), m_opener(&OpenWithDesktopHandler),
      m_state(std::make_shared<UpdateDownloadState>()), m_progressTimer(this, kProgressTimerId),
      m_endTimer(this, kEndTimerId) {
  const long readOnly = wxTE_MULTILINE | wxTE_READONLY;
  auto *releaseBox = new wxStaticBoxSizer(wxVERTICAL, this, "New version released.");
  releaseBox->Add(new wxStaticText(releaseBox->GetStaticBox(), wxID_ANY, "Update Version info"));
  m_release = new wxTextCtrl(releaseBox->GetStaticBox(), IDC_UPDATE_RELEASE, wxEmptyString,
                             wxDefaultPosition, wxDefaultSize, readOnly);
  releaseBox->Add(m_release, 1, wxEXPAND | wxTOP, 4);
  auto *installedBox = new wxStaticBoxSizer(wxVERTICAL, this, "Installed Version");
  installedBox->Add(
      new wxStaticText(installedBox->GetStaticBox(), wxID_ANY, "Current Version info"));
  m_installed = new wxTextCtrl(installedBox->GetStaticBox(), IDC_UPDATE_INSTALLED, wxEmptyString,
                               wxDefaultPosition, wxDefaultSize, readOnly);
  installedBox->Add(m_installed, 1, wxEXPAND | wxTOP, 4);
  m_progress = new wxGauge(this, IDC_UPDATE_PROGRESS, 100);
  m_progress->Hide();
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(m_progress, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  buttons->Add(new wxButton(this, wxID_OK, "Update"), 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  auto *top = new wxBoxSizer(wxVERTICAL);
  top->Add(releaseBox, 3, wxEXPAND | wxALL, 6);
  top->Add(installedBox, 2, wxEXPAND | wxALL, 6);
  top->Add(buttons, 0, wxEXPAND | wxALL, 4);
  SetSizer(top);
  SetSize(ConvertDialogToPixels(wxSize(359, 219)));

  Bind(wxEVT_INIT_DIALOG, &CDlgUpdate::OnInitDialog, this);
  Bind(wxEVT_TIMER, &CDlgUpdate::OnProgressTimer, this, kProgressTimerId);
  Bind(wxEVT_TIMER, &CDlgUpdate::OnEndTimer, this, kEndTimerId);
  // These handlers do not skip their events, so wxDialog's own OK and Cancel handling, which would
  // end the dialog at once, does not run.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnUpdate(); }, wxID_OK);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent &) {
        if (ConfirmEnd())
          End(wxID_CANCEL);
      },
      wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) {
    if (ConfirmEnd())
      End(wxID_CANCEL);
  });
}

CDlgUpdate::~CDlgUpdate() {
  m_progressTimer.Stop();
  m_endTimer.Stop();
}

void CDlgUpdate::OnInitDialog(wxInitDialogEvent &event) {
  event.Skip();
  m_state->result = -1;
}

bool CDlgUpdate::CheckForUpdate() {
  const CString program = qm::FromUtf8(wxStandardPaths::Get().GetExecutablePath().utf8_string());
  // Built before the server is asked, so GetInstalledText has its text even when no release is
  // offered.
  m_installedText.Format(u"- Quillmar Version : %s\r\n- Quillmar library Version : %s",
                         VersionOf(program).GetString(),
                         VersionOf(FromWx(GetLibraryFilePath())).GetString());
  if (!m_server.SetUpdateServer(m_serverAddress))
    return false;
  CString path;
  path.Format(u"/check_quillmar_ver.php?ver=%s&version_type=%s", VersionOf(program).GetString(),
              kVersionType);
  if (!ReleaseTextOfReply(m_server.HttpPostQuery(path), m_releaseText))
    return false;
  m_release->ChangeValue(ToWx(m_releaseText));
  m_installed->ChangeValue(ToWx(m_installedText));
  return true;
}

void CDlgUpdate::OnUpdate() {
  // busy holds from the start of a download to its end, so a second press gets a message instead
  // of a second job on the same state.
  if (m_state->busy) {
    qm::MessageBox(kTextUpdateBusy, CString(), qm::MB_OK | kBoxFlags);
    return;
  }
  CString query;
  query.Format(u"/utility.php?utility=%s&version_type=%s", u"quillmar_download", kVersionType);
  CString base = m_server.HttpPostQuery(query);
  base.Trim(u'/');
  query.Format(u"/get_ver.php?major_version=%d&version_type=%s&program_version=%s",
               static_cast<int>(m_majorVersion), kVersionType, u"x64");
  CString version = m_server.HttpPostQuery(query);
  version.Trim();
  if (base.IsEmpty()) {
    End(wxID_CANCEL);
    return;
  }
  UpdateDownloadJob job;
  job.url.Format(u"%s/quillmar_setup_%s_st.exe", base.GetString(), version.GetString());
  m_destinationPath.Format(u"%sUpdate/quillmar_setup_%s_st.exe", m_programFolder.GetString(),
                           version.GetString());
  job.destination = m_destinationPath;
  job.extraCaFile = m_server.extraCaFile;

  m_progress->Show();
  m_progress->SetRange(100);
  m_progress->SetValue(0);
  Layout();
  // The state is reused from run to run, so it is reset before the timer or the job reads it. An
  // old result would end the dialog on the first ticks, and a done still set would let
  // ConfirmEnd's wait pass at once.
  m_state->percent = 0;
  m_state->cancel = false;
  m_state->result = -1;
  m_state->busy = true;
  m_state->done.Reset();
  m_progressTimer.Start(kProgressPeriodMs);
  // A base that is no web address or a version that is no plain name fails as a download.
  if (!IsHttpUrl(base) || !IsPlainVersion(version) ||
      !qm::MakeFolderPath(m_programFolder + u"Update/")) {
    // Leaves by the same way as a failed download. result changes only after the message box is
    // answered, so the running timer cannot close the dialog beneath it; OnProgressTimer then sees
    // 0 and OnEndTimer cancels.
    m_destinationPath = CString();
    qm::MessageBox(kTextDownloadFailed, CString(), qm::MB_OK | qm::MB_TOPMOST);
    m_state->result = 0;
    m_state->busy = false;
    m_state->done.Set();
    return;
  }
  StartUpdateDownload(m_state, std::move(job));
}

void CDlgUpdate::OnProgressTimer(wxTimerEvent &) {
  // Keeps the value within the gauge's range, so 130 would show as 100.
  m_progress->SetValue(std::clamp(m_state->percent.load(), 0, 100));
  m_progress->Refresh();
  if (m_state->result == -1)
    return;
  m_progressTimer.Stop();
  m_endTimer.StartOnce(kEndDelayMs);
}

void CDlgUpdate::OnEndTimer(wxTimerEvent &) {
  if (m_state->result != 1) {
    End(wxID_CANCEL);
    return;
  }
  m_progress->SetValue(100);
  m_opener(m_destinationPath);
  End(wxID_OK);
}

bool CDlgUpdate::ConfirmEnd() {
  if (!m_state->busy)
    return true;
  if (qm::MessageBox(kTextUpdateAskEnd, CString(),
                     qm::MB_YESNO | qm::MB_ICONQUESTION | kBoxFlags) != qm::IDYES)
    return false;
  // The flag asks the job to stop, and the wait gives it up to m_closeWaitMs, by default 100000 ms
  // or 100 seconds. The dialog may end even when that time runs out.
  m_state->cancel = true;
  qm::PumpingWait(m_state->done, m_closeWaitMs);
  return true;
}

void CDlgUpdate::End(int code) {
  m_progressTimer.Stop();
  m_endTimer.Stop();
  // EndModal is valid only while ShowModal runs; a dialog opened with Show gets its return code
  // and is hidden instead.
  if (IsModal())
    EndModal(code);
  else {
    SetReturnCode(code);
    Hide();
  }
}

bool OfferUpdate(wxWindow *parent, const CString &server, unsigned majorVersion) {
  CUpdateServer address;
  // A server on this machine needs no network, so a loopback address skips the online test.
  if (!address.SetUpdateServer(server) || (!address.IsLoopback() && !qm::IsOnline()))
    return false;
  CDlgUpdate dialog(parent, server, majorVersion);
  // Asked before the dialog shows: when nothing is newer it never does.
  return dialog.CheckForUpdate() && dialog.ShowModal() == wxID_OK;
}
