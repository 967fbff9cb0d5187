#include "app/QuillmarVersion.h"

#include "platform/ModuleVersion.h"
#include "sdk/project/QmrTaskModule.h"

// The program's own version, carried in its file like a task module's.
QMR_MODULE_VERSION(1, 0, 0, 0);

CString GetFileVersionText(const wxString &path, int &major) {
  const qm::ModuleVersion version = qm::ReadModuleVersion(qm::FromUtf8(path.utf8_string()));
  if (!version.found)
    return CString();
  major = static_cast<int>(version.numbers[0]);
  return qm::ModuleVersionText(version);
}
