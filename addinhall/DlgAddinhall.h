#pragma once
// The plug-in manager's dialog: the list server's plug-ins, a clicked plug-in's release, and
// its installation or update by the install thread, which a 50 ms timer follows.
#include "addinhall/PluginCatalog.h"
#include "addinhall/PluginInstaller.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

class wxButton;
class wxGauge;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

namespace qm::addin {

// The dialog's control ids.
enum : int {
  ID_ADDIN_CLOSE = 1,
  ID_ADDIN_LIST = 5000,
  ID_ADDIN_DESCRIPTION = 5003,
  ID_ADDIN_INSTALL = 5004,
  ID_ADDIN_UPDATE = 5005,
  ID_ADDIN_PROGRESS = 5006,
  ID_ADDIN_STATUS = 5007,
};

inline constexpr char16_t kTextConnectFailed[] =
    u"Failed to connect to plugin manager server. Please try again.";
inline constexpr char16_t kTextBusy[] =
    u"The previous operation is in progress. Please proceed after completing the work.";
inline constexpr char16_t kTextAskEnd[] =
    u"The previous operation is in progress. Please proceed after completing the work.\n"
    u"Are you sure you want to end the operation?";

class CDlgAddinhall : public wxDialog {
public:
  // moduleFolder ends with a separator; listServer is the list server's base URL.
  CDlgAddinhall(wxWindow *parent, const CString &moduleFolder, const CString &listServer);
  ~CDlgAddinhall() override;

  // Fills the list from the server; false (after the failure box) ends the dialog.
  bool LoadPluginList();
  void InitListColumns();
  // A click on the list at row (-1: below the rows).
  void OnClickPluginList(long row);
  void LoadReleaseInfo(const PluginListEntry &entry);
  void OnInstall();
  void OnUpdate();
  // True when the dialog may end (nothing runs, or the user chose to stop it).
  bool ConfirmEnd();

  // The trusted authorities of the dialog's requests (tests use their own); empty: the
  // system's. Set before the dialog is shown.
  void SetExtraCaFile(const CString &file) { m_extraCaFile = file; }
  // How long closing waits for a stopped installation.
  void SetCloseWait(std::uint32_t milliseconds) { m_closeWaitMs = milliseconds; }

  const PluginListEntry *SelectedEntry() const { return m_selected; }
  const std::vector<PluginListEntry> &Entries() const { return m_entries; }
  const ReleaseInfo &Release() const { return m_release; }
  // Shared with the install thread, which may outlive the dialog.
  const std::shared_ptr<InstallState> &State() const { return m_state; }
  bool TimerRunning() const { return m_timer.IsRunning(); }

private:
  void OnInitDialog(wxInitDialogEvent &event);
  void OnListMouseUp(wxMouseEvent &event);
  void OnTimer(wxTimerEvent &event);
  void OnCloseButton(wxCommandEvent &event);
  void OnClose(wxCloseEvent &event);
  void StartInstall();
  void End(int code);

  const PluginListEntry *m_selected = nullptr;
  std::vector<PluginListEntry> m_entries;
  CString m_moduleFolder;
  CString m_listServer;
  CString m_extraCaFile;
  ReleaseInfo m_release;
  bool m_updateAvailable = false;
  bool m_installAvailable = false;
  std::shared_ptr<InstallState> m_state;
  std::uint32_t m_closeWaitMs = 100000;
  wxTimer m_timer;

  wxListCtrl *m_list = nullptr;
  wxTextCtrl *m_description = nullptr;
  wxButton *m_install = nullptr;
  wxButton *m_update = nullptr;
  wxGauge *m_progress = nullptr;
  wxStaticText *m_status = nullptr;
};

} // namespace qm::addin
