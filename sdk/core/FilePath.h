#pragma once
// Path tests of system paths (Windows form) and clearing of files by pattern.
#include "platform/String.h"

// True when the path begins with a drive ("C:..."); relative, rooted and network paths have none.
bool PathHasDrive(const CString &path);
// The extension of the path's last component with its dot; empty when there is none.
CString GetPathExtension(const CString &path);
// Deletes every file that matches folder + pattern (joined as given, e.g. a folder and
// "\*.json"); folders that match and failed deletions are skipped.
void DeleteMatchingFiles(const CString &folder, const CString &pattern);
