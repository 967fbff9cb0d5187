#include "app/PagePaths.h"

#include "platform/File.h"

bool HoldsDrive(const CString &name) {
  return !qm::SplitPath(name).drive.IsEmpty() || (!name.IsEmpty() && name[0] == u'/');
}

CString WithFolder(const char16_t *folder, const CString &name) {
  if (HoldsDrive(name))
    return name;
  return CString(folder) + name;
}

CString WithoutFolder(const char16_t *folder, const CString &name) {
  const CString prefix(folder);
  if (name.GetLength() > prefix.GetLength() && name.Left(prefix.GetLength()) == prefix)
    return name.Mid(prefix.GetLength());
  return name;
}
