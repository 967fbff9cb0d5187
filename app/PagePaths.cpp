/*
 * Handles project file names as plain text when adding or removing a folder or reading an
 * extension. The file system is consulted only for the containment test, which resolves both paths
 * first.
 */
#include "app/PagePaths.h"

#include "platform/File.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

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
  // The comparison is case-sensitive: "picture\Main.svg" loses "picture\", but "Picture\Main.svg"
  // stays whole.
  if (name.GetLength() > prefix.GetLength() && name.Left(prefix.GetLength()) == prefix)
    return name.Mid(prefix.GetLength());
  return name;
}

CString ExtensionOf(const CString &path) {
  const int dot = path.ReverseFind(u'.');
  if (dot <= 0)
    return CString();
  CString extension = path.Mid(dot + 1);
  extension.MakeLower();
  return extension;
}

bool IsInsideFolder(const CString &path, const CString &folder) {
  std::error_code failed;
  const std::filesystem::path file =
      std::filesystem::weakly_canonical(qm::NativePath(path), failed);
  // A path that cannot be resolved counts as outside.
  if (failed)
    return false;
  const std::filesystem::path root =
      std::filesystem::weakly_canonical(qm::NativePath(folder), failed);
  if (failed || root.empty())
    return false;
  // Whole components are compared, so "/a/bc" is not inside "/a/b", though its text begins that
  // way.
  const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  // The root's own path may end with an empty component for its trailing separator.
  return (rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty())) &&
         file != root;
}
