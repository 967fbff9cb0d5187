/*
 * Turns the names that scripts use into the keys and paths that the project works with; the page
 * finders build their key with ScriptPageKey, and ProjectFilePath lets HasDrivePart decide.
 */
#include "sdk/script/FunctionsSupport.h"

#include "platform/File.h"
#include "sdk/page/ProjectFileKind.h"
#include "sdk/script/ScriptProjectServices.h"

CString ScriptPageKey(const CString &pageName, bool x3d) {
  return CString(u"picture\\") + pageName + (x3d ? u".x3d" : u".svg");
}

CSvgHandler *FindScriptPage(CScriptProjectServices &project, const CString &pageName) {
  return project.GetHandlerOfKind(ProjectFileKind::Picture,
                                  ScriptPageKey(pageName, false).GetString());
}

CX3DHandler *FindScriptX3DPage(CScriptProjectServices &project, const CString &pageName) {
  return project.GetX3dPageClass(ScriptPageKey(pageName, true).GetString());
}

bool HasDrivePart(const CString &name) {
  if (!name.IsEmpty() && name[0] == u'/')
    return true;
  return !qm::SplitPath(name).drive.IsEmpty();
}

// The join adds no separator, so the project path must end in one: "/p/" and "horn.wav" give
// "/p/horn.wav".
CString ProjectFilePath(CScriptProjectServices &project, const CString &name) {
  return HasDrivePart(name) ? name : project.GetProjectPath() + name;
}
