/*
 * Hands a page's scripts to the project, choosing its task or event entry point by the function's
 * name, and lists the functions a script node holds. Where the project is null, a notice is shown
 * and nothing is registered, listed or removed.
 */
#include "sdk/page/PageScriptWalk.h"

#include "sdk/core/Notice.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/page/SvgEvent.h"

// System functions come before user functions. The pointers lead into the node's own lists, so
// they hold only while those lists stay unchanged.
std::vector<const ScriptFunction *> FunctionsOf(CScriptTextNode &cdata) {
  std::vector<const ScriptFunction *> functions;
  for (const ScriptFunction &function : *cdata.GetSystemFunctionList())
    functions.push_back(&function);
  for (const ScriptFunction &function : *cdata.GetUserFunctionList())
    functions.push_back(&function);
  return functions;
}

bool RegisterPageFunction(CPageProjectServices *project, CScriptTextNode *cdata,
                          const CString &page, const CString &object, const CString &name,
                          const CString &text) {
  if (project == nullptr) {
    ShowNotice(u"Could not get project handle. Register Script");
    return false;
  }
  // Only the name made from kOnTask counts as a task script.
  if (name == EventFunction(kOnTask))
    return project->RegisterTaskScript(cdata, page, object, name, text);
  return project->RegisterEventScript(cdata, page, object, name, text);
}

void AddPageFunctionList(CPageProjectServices *project, CScriptTextNode *cdata, const CString &page,
                         const CString &object, const CString &name) {
  if (project == nullptr)
    ShowNotice(u"Could not get project handle. Add function");
  else if (name == EventFunction(kOnTask))
    project->AddTaskFunctionList(cdata, page, object, name);
  else
    project->AddEventFunctionList(cdata, page, object, name);
}

void RemoveObjectScripts(CPageProjectServices *project, CScriptTextNode *cdata, const CString &page,
                         const CString &object) {
  if (project == nullptr) {
    ShowNotice(u"Could not get project handle. Delete Script");
    return;
  }
  // No function name is given here to tell the two kinds apart, so both are removed.
  project->RemoveTaskScript(cdata, page, object);
  project->RemoveEventScript(cdata, page, object, CString());
}
