#pragma once
// The application object: it starts the program (profile, the editor library check, the main
// frame and its workspace) and ends it. The wx application of the program owns one; tests make
// their own and run the same start-up inside their wx application.
#include <wx/string.h>

#include <memory>
#include <vector>

class CMainFrame;
class wxDocManager;
class wxFileConfig;

class CQuillmarApp {
public:
  // profilePath: the profile file; empty for the user's "Quillmar" profile.
  explicit CQuillmarApp(wxString profilePath = wxString());
  ~CQuillmarApp();
  CQuillmarApp(const CQuillmarApp &) = delete;
  CQuillmarApp &operator=(const CQuillmarApp &) = delete;

  // The start-up; false (after its message box) when the program cannot run. args are the
  // command-line arguments after the program's path.
  bool InitInstance(const std::vector<wxString> &args);
  int ExitInstance();

  CMainFrame *GetMainFrame() const { return m_pFrame; }
  wxFileConfig *GetProfile() const { return m_profile.get(); }
  int GetApplicationLook() const { return m_nAppLook; }

  // The about command (57664): the about box, modally.
  void OnAppAbout();

private:
  wxString m_profilePath;
  std::unique_ptr<wxFileConfig> m_profile;
  std::unique_ptr<wxDocManager> m_docManager;
  CMainFrame *m_pFrame = nullptr;
  int m_nAppLook = 219;
};

// The profile's group that holds the stored window layout; deleted at every start, so each
// start begins from the layout built in code.
inline constexpr const char *kWorkspaceGroup = "Workspace";
