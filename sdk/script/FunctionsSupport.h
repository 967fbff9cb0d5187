#pragma once
// What the script function families share: the page that a script names by its page name,
// and the project file that a script names by a relative or full file name.
#include "platform/String.h"

class CScriptProjectServices;
class CSvgHandler;
class CX3DHandler;

// "picture\" + page name + ".svg" (".x3d" for a 3D page): the key the project files a picture
// page under.
CString ScriptPageKey(const CString &pageName, bool x3d);
// The SVG (3D) page of that page name, letter case ignored; null when the project has none.
CSvgHandler *FindScriptPage(CScriptProjectServices &project, const CString &pageName);
CX3DHandler *FindScriptX3DPage(CScriptProjectServices &project, const CString &pageName);

// A name with a drive ("C:") or a leading separator names its file itself; any other name,
// a bare one included, lies below the project folder.
bool HasDrivePart(const CString &name);
CString ProjectFilePath(CScriptProjectServices &project, const CString &name);
