#include "app/QuillmarVersion.h"

#include "platform/ModuleVersion.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/quillmar/QmrTaskModule.h"

#include <dlfcn.h>

// The program's own version, carried in its file like a task module's.
QMR_MODULE_VERSION(1, 0, 0, 0);

CString GetFileVersionText(const wxString &path, int &major) {
  const qm::ModuleVersion version = qm::ReadModuleVersion(qm::FromUtf8(path.utf8_string()));
  if (!version.found)
    return CString();
  major = static_cast<int>(version.numbers[0]);
  return qm::ModuleVersionText(version);
}

wxString GetLibraryFilePath() {
  // The file that holds one of the library's exports.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&qmrGetProjectName), &info) == 0 || info.dli_fname == nullptr)
    return wxString();
  return wxString::FromUTF8(info.dli_fname);
}
