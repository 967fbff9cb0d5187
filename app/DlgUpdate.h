#pragma once
// The update offer at start-up: the installed versions beside the release text of a newer
// one, and on Update the download of its setup program into "Update" beside the program,
// which a 50 ms timer follows. The checked setup program is handed to the desktop's opener.
#include "app/UpdateCheck.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>

class wxGauge;
class wxTextCtrl;

enum : int {
  IDC_UPDATE_INSTALLED = 1032,
  IDC_UPDATE_RELEASE = 1033,
  IDC_UPDATE_PROGRESS = 1082,
};

inline constexpr char16_t kTextUpdateBusy[] =
    u"The previous operation is in progress. Please proceed after completing the work.";
inline constexpr char16_t kTextUpdateAskEnd[] =
    u"The previous operation is in progress. Please proceed after completing the work.\n"
    u"Are you sure you want to end the operation?";

class CDlgUpdate : public wxDialog {
public:
  using Opener = std::function<bool(const CString &path)>;

  // server: the update server's address text; majorVersion: the program's major number.
  CDlgUpdate(wxWindow *parent, const CString &server, unsigned majorVersion);
  ~CDlgUpdate() override;

  // Asks the server; true when a newer version is offered (the release text is then set).
  // Called before the dialog shows.
  bool CheckForUpdate();
  // The Update button.
  void OnUpdate();
  // True when the dialog may end: nothing runs, or the user chose to stop it (and it stopped
  // or the wait passed).
  bool ConfirmEnd();

  // Set before the dialog runs (tests use their own).
  void SetProgramFolder(const CString &folder) { m_programFolder = folder; }
  void SetOpener(Opener opener) { m_opener = std::move(opener); }
  void SetExtraCaFile(const CString &file) { m_server.extraCaFile = file; }
  void SetCloseWait(std::uint32_t milliseconds) { m_closeWaitMs = milliseconds; }

  const CString &GetInstalledText() const { return m_installedText; }
  const CString &GetReleaseText() const { return m_releaseText; }
  const CString &GetDestinationPath() const { return m_destinationPath; }
  const std::shared_ptr<UpdateDownloadState> &State() const { return m_state; }
  wxGauge *Progress() const { return m_progress; }

private:
  void OnInitDialog(wxInitDialogEvent &event);
  void OnProgressTimer(wxTimerEvent &event);
  void OnEndTimer(wxTimerEvent &event);
  void End(int code);

  CString m_serverAddress;
  CUpdateServer m_server;
  unsigned m_majorVersion;
  CString m_programFolder;
  CString m_installedText;
  CString m_releaseText;
  CString m_destinationPath;
  Opener m_opener;
  std::uint32_t m_closeWaitMs = 100000;
  std::shared_ptr<UpdateDownloadState> m_state;
  wxTimer m_progressTimer;
  wxTimer m_endTimer;

  wxTextCtrl *m_release = nullptr;
  wxTextCtrl *m_installed = nullptr;
  wxGauge *m_progress = nullptr;
};

// The start-up's offer: with an update server in the profile's "UpdateServer" and the machine
// online (or the server on this machine), runs the dialog; true when it started a setup program.
bool OfferUpdate(wxWindow *parent, const CString &server, unsigned majorVersion);
