#pragma once
// Paths of project files as the program builds them from names: relative to the project folder
// and led by the folder of their kind, unless the name is already a full path.
#include "platform/String.h"

// True for a full path: one with a drive ("C:...") or, on this system, one from the root.
bool HoldsDrive(const CString &name);
// The kind's folder ("picture\") followed by the name, or the name itself when it holds a drive.
CString WithFolder(const char16_t *folder, const CString &name);
// The name without a leading folder, when it begins with it and is longer than it.
CString WithoutFolder(const char16_t *folder, const CString &name);
// The extension after the last '.', lower-cased; empty when there is none or it stands first.
CString ExtensionOf(const CString &path);
// Whether path lies inside folder, after every "." and ".." and link is resolved; the folder
// itself is not inside.
bool IsInsideFolder(const CString &path, const CString &folder);
