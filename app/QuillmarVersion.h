#pragma once
// Versions of the program's files, as the about box and the update check read them.
#include "platform/String.h"

#include <wx/string.h>

// "%d.%d.%d.%d" of the file's version note; sets major to its first number. The empty text,
// major unchanged, for a file without a version.
CString GetFileVersionText(const wxString &path, int &major);

// The file of the Quillmar library the program runs with; empty when it cannot be told.
wxString GetLibraryFilePath();
