#include "addinhall/Addinhall.h"

#include "addinhall/DlgAddinhall.h"

#include "platform/File.h"

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/config.h>

namespace {

// The folder of this library, ending with a separator; empty when it cannot be told.
CString LibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&ShowAddinhall), &info) == 0 || info.dli_fname == nullptr)
    return CString();
  const qm::PathParts parts = qm::SplitPath(qm::FromUtf8(info.dli_fname));
  return parts.drive + parts.folder;
}

} // namespace

void ShowAddinhall(void) {
  wxString server;
  if (wxConfigBase *config = wxConfigBase::Get())
    config->Read("PluginListServer", &server);
  qm::addin::CDlgAddinhall dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr,
                                  LibraryFolder(), qm::FromUtf8(server.utf8_string()));
  dialog.ShowModal();
}
