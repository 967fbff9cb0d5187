#include "platform/WxUiHost.h"

#include "platform/WindowStacking.h"
#include "platform/WxText.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/toplevel.h>

namespace qm {
namespace {

long DialogStyle(unsigned flags) {
  long style = 0;
  switch (flags & MB_TYPEMASK) {
  case MB_OKCANCEL:
    style |= wxOK | wxCANCEL;
    break;
  case MB_YESNO:
    style |= wxYES_NO;
    break;
  case MB_YESNOCANCEL:
    style |= wxYES_NO | wxCANCEL;
    break;
  default:
    style |= wxOK;
    break;
  }
  switch (flags & MB_ICONMASK) {
  case MB_ICONERROR:
    style |= wxICON_ERROR;
    break;
  case MB_ICONQUESTION:
    style |= wxICON_QUESTION;
    break;
  case MB_ICONWARNING:
    style |= wxICON_WARNING;
    break;
  case MB_ICONINFORMATION:
    style |= wxICON_INFORMATION;
    break;
  default:
    break;
  }
  // The default button: wx marks only No and Cancel; Yes and OK are its defaults already.
  const int button = DefaultButton(flags);
  if (button == IDNO)
    style |= wxNO_DEFAULT;
  else if (button == IDCANCEL && (flags & MB_TYPEMASK) != MB_OK)
    style |= wxCANCEL_DEFAULT;
  if (flags & MB_TOPMOST)
    style |= wxSTAY_ON_TOP;
  return style;
}

int Answer(int wxAnswer, unsigned flags) {
  switch (wxAnswer) {
  case wxID_OK:
    return IDOK;
  case wxID_CANCEL:
    return IDCANCEL;
  case wxID_YES:
    return IDYES;
  case wxID_NO:
    return IDNO;
  default:
    // A dialog closed otherwise answers as its close box does: Cancel where there is one.
    return (flags & MB_TYPEMASK) == MB_YESNO ? IDNO
           : (flags & MB_TYPEMASK) == MB_OK  ? IDOK
                                             : IDCANCEL;
  }
}

// The window a box belongs above: the innermost modal dialog while one runs (a form's refusal
// must not open behind the form), else the active top-level window, else the main window.
wxWindow *BoxParent() {
  wxWindow *parent = nullptr;
  for (wxWindow *window : wxTopLevelWindows)
    if (auto *dialog = wxDynamicCast(window, wxDialog);
        dialog != nullptr && dialog->IsModal() && dialog->IsShown())
      parent = dialog;
  if (parent == nullptr)
    if (wxWindow *active = wxGetActiveWindow())
      parent = wxGetTopLevelParent(active);
  if (parent == nullptr && wxTheApp != nullptr)
    parent = wxTheApp->GetTopWindow();
  return parent;
}

} // namespace

int WxUiHost::ShowMessageBox(const CString &text, const CString &caption, unsigned flags) {
  // A box without a caption of its own carries the program's name, as the toolkit would
  // otherwise title it "Unnamed".
  const wxString title =
      caption.IsEmpty() && wxTheApp != nullptr ? wxTheApp->GetAppDisplayName() : ToWx(caption);
  wxWindow *parent = BoxParent();
  // A box is centred on its parent where the window manager placed it. A question at start-up
  // (an autosave copy of the project named on the command line) comes before the frame is
  // there, and would be centred on the frame's first corner of the screen: without a parent the
  // window manager places it, in the middle of the screen, and it stays in front of the frame.
  long style = DialogStyle(flags);
  if (parent != nullptr &&
      !IsPlacedOnScreen(static_cast<wxTopLevelWindow *>(wxGetTopLevelParent(parent)))) {
    parent = nullptr;
    // Else the toolkit takes the main window as the parent all the same.
    style |= wxDIALOG_NO_PARENT;
  }
  wxMessageDialog dialog(parent, ToWx(text), title, style);
  return Answer(dialog.ShowModal(), flags);
}

void WxUiHost::PostToUiThread(std::function<void()> task) {
  if (wxTheApp != nullptr)
    wxTheApp->CallAfter([task = std::move(task)] { task(); });
}

bool WxUiHost::InstallIfNone() {
  if (wxTheApp == nullptr || !wxIsMainThread())
    return false;
  if (GetUiHost() != nullptr)
    return true;
  static WxUiHost host;
  InitialiseUi(&host);
  return true;
}

} // namespace qm
