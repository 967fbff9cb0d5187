/*
 * Thin path helpers that pass their work to the platform's file functions and keep no state
 * themselves.
 */
#include "sdk/core/FilePath.h"

#include "platform/File.h"

bool PathHasDrive(const CString &path) {
  return !qm::SplitPath(path).drive.IsEmpty();
}

CString GetPathExtension(const CString &path) {
  return qm::SplitPath(path).extension;
}

void DeleteMatchingFiles(const CString &folder, const CString &pattern) {
  qm::DeleteMatchingFiles(folder + pattern);
}
