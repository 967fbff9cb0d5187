#include "app/QuillmarApp.h"

#include "app/AboutDlg.h"
#include "app/DlgUpdate.h"
#include "app/MainFrame.h"
#include "app/QuillmarDoc.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "platform/WxUiHost.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/stc/stc.h>

namespace {

// The look the frame always starts with; a stored one is written, never restored.
constexpr int kForcedLook = 216;

} // namespace

CQuillmarApp::CQuillmarApp(wxString profilePath) : m_profilePath(std::move(profilePath)) {}

CQuillmarApp::~CQuillmarApp() {
  ExitInstance();
}

bool CQuillmarApp::InitInstance(const std::vector<wxString> &args) {
  qm::WxUiHost::InstallIfNone();

  if (wxStyledTextCtrl::GetLibraryVersionInfo().GetVersionString().empty()) {
    qm::MessageBox(u"Can't find Scintilla DLL 'SciLexer.dll'.", CString(), qm::MB_ICONERROR);
    return false;
  }

  m_profile = m_profilePath.empty()
                  ? std::make_unique<wxFileConfig>("Quillmar")
                  : std::make_unique<wxFileConfig>("Quillmar", wxEmptyString, m_profilePath,
                                                   wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  m_nAppLook = static_cast<int>(m_profile->ReadLong("ApplicationLook", 219));
  m_profile->DeleteGroup(kWorkspaceGroup);

  m_docManager = std::make_unique<CQuillmarDocManager>();

  m_pFrame = new CMainFrame;
  if (!m_pFrame->Create(m_docManager.get())) {
    qm::MessageBox(u"Mainframe initialize failed.", CString(), qm::MB_ICONERROR);
    m_pFrame->Destroy();
    m_pFrame = nullptr;
    return false;
  }
  m_pFrame->SetRecentProjectsStore(m_profile.get());
  m_nAppLook = kForcedLook;
  m_profile->Write("ApplicationLook", static_cast<long>(m_nAppLook));
  m_profile->Flush();

  m_pFrame->GetCommandHandlers().Add(ID_APP_ABOUT, [this](wxCommandEvent &) { OnAppAbout(); });
  if (wxTheApp != nullptr)
    wxTheApp->SetTopWindow(m_pFrame);
  m_pFrame->Show();
  m_pFrame->LayoutRibbon();
  m_pFrame->InitializeWorkspace();
  // A setup program that was started replaces this program: the frame closes.
  if (OfferUpdate(m_pFrame, qm::FromUtf8(m_profile->Read("UpdateServer", "").utf8_string()),
                  static_cast<unsigned>(m_pFrame->GetMajorVersion()))) {
    m_pFrame->Close();
    return true;
  }
  // The display's whole work area also where no window manager carries out the maximise.
  m_pFrame->SetSize(wxGetClientDisplayRect());
  m_pFrame->Maximize();
  // One argument names a project to open; any other count is ignored.
  if (args.size() == 1) {
    wxFileName file(args[0]);
    file.MakeAbsolute();
    m_pFrame->OpenProject(FromWx(file.GetFullPath()));
  }
  return true;
}

void CQuillmarApp::OnAppAbout() {
  CAboutDlg about(m_pFrame, m_profile->Read("ManualAddress", ""));
  about.ShowModal();
}

int CQuillmarApp::ExitInstance() {
  if (m_profile)
    m_profile->Flush();
  return 0;
}
