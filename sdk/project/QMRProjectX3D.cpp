// The project's side of 3D pages: the list of open 3D page documents and the script entry
// points through which their script text nodes reach the three engines.
#include "sdk/project/QMRProject.h"

#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "sdk/x3d/X3D_Script.h"

#include <algorithm>

namespace {

// The engine of the text node's script element: "text/javascript" the JavaScript engine, any
// other type the given Lua engine; null for a node outside a script element.
ScriptEngineFront *X3DEngineOf(CX3D_Cdata *cdata, CScriptParsing &lua, CScriptParsingJS &js) {
  const auto *script =
      cdata != nullptr ? dynamic_cast<const CX3D_Script *>(cdata->GetParent()) : nullptr;
  if (script == nullptr)
    return nullptr;
  if (CString(script->Get_type()) == u"text/javascript")
    return &js;
  return &lua;
}

// Removes from the node's engine; from both for a node outside a script element.
void RemoveX3DFrom(CX3D_Cdata *cdata, CScriptParsing &lua, CScriptParsingJS &js,
                   const CString &page, const CString &object, const CString &function) {
  ScriptEngineFront *engine = X3DEngineOf(cdata, lua, js);
  if (engine != &js)
    lua.RemoveScript(page, object, function);
  if (engine != &lua)
    js.RemoveScript(page, object, function);
}

} // namespace

void CQMRProject::RegisterX3DPage(CX3DHandler *page) {
  std::lock_guard lock(m_pageMutex);
  if (page != nullptr && std::find(m_x3dPages.begin(), m_x3dPages.end(), page) == m_x3dPages.end())
    m_x3dPages.push_back(page);
}

void CQMRProject::UnregisterX3DPage(CX3DHandler *page) {
  std::lock_guard lock(m_pageMutex);
  std::erase(m_x3dPages, page);
}

void CQMRProject::ForEachX3DPage(const std::function<void(CX3DHandler &)> &visit) {
  std::lock_guard lock(m_pageMutex);
  // By index: a visit may close a page of this thread, which shortens the list.
  for (std::size_t i = 0; i < m_x3dPages.size(); ++i)
    visit(*m_x3dPages[i]);
}

bool CQMRProject::RegisterX3DTaskScript(CX3D_Cdata *cdata, const CString &page,
                                        const CString &object, const CString &function,
                                        const CString &text) {
  ScriptEngineFront *engine = X3DEngineOf(cdata, *m_taskScript, *m_javaScript);
  if (engine == nullptr)
    return false;
  cdata->SetScriptname(object);
  return engine->RegisterScript(cdata, page, object, function, text);
}

bool CQMRProject::RegisterX3DEventScript(CX3D_Cdata *cdata, const CString &page,
                                         const CString &object, const CString &function,
                                         const CString &text) {
  ScriptEngineFront *engine = X3DEngineOf(cdata, *m_eventScript, *m_javaScript);
  if (engine == nullptr)
    return false;
  cdata->SetScriptname(object);
  return engine->RegisterScript(cdata, page, object, function, text);
}

void CQMRProject::RemoveX3DTaskScript(CX3D_Cdata *cdata, const CString &page,
                                      const CString &object) {
  RemoveX3DFrom(cdata, *m_taskScript, *m_javaScript, page, object, CString());
}

void CQMRProject::RemoveX3DEventScript(CX3D_Cdata *cdata, const CString &page,
                                       const CString &object, const CString &function) {
  RemoveX3DFrom(cdata, *m_eventScript, *m_javaScript, page, object, function);
}

void CQMRProject::AddX3DTaskFunctionList(CX3D_Cdata *cdata, const CString &page,
                                         const CString &object, const CString &function) {
  if (ScriptEngineFront *engine = X3DEngineOf(cdata, *m_taskScript, *m_javaScript))
    engine->UpdateFunctionList(page, object, function, true);
}

void CQMRProject::AddX3DEventFunctionList(CX3D_Cdata *cdata, const CString &page,
                                          const CString &object, const CString &function) {
  if (ScriptEngineFront *engine = X3DEngineOf(cdata, *m_eventScript, *m_javaScript))
    engine->UpdateFunctionList(page, object, function, true);
}

CString CQMRProject::ExecuteX3DScriptEvent(CX3D_Cdata *cdata, const CString &page,
                                           const CString &object, const CString &function) {
  ScriptEngineFront *engine = X3DEngineOf(cdata, *m_taskScript, *m_javaScript);
  return engine != nullptr ? engine->ExecuteFunction(page, object, function, CString()) : CString();
}

CString CQMRProject::ExecuteX3DScriptFunctionAsync(CX3D_Cdata *cdata, const CString &page,
                                                   const CString &object, const CString &function,
                                                   const CString &arguments) {
  if (cdata == nullptr) {
    CString message;
    message.Format(u"error : pagename=%s, scriptname=%s, funcname=%s Could not find cdata object.",
                   page.GetString(), object.GetString(), function.GetString());
    ReportMessage(message, u"#" + object);
    return CString();
  }
  ScriptEngineFront *engine = X3DEngineOf(cdata, *m_eventScript, *m_javaScript);
  if (engine == nullptr)
    return CString();
  const int request = engine == m_javaScript.get() ? kRequestJavaScriptCall : kRequestLuaCall;
  PostRequest(request, page.GetString(), object.GetString(), function.GetString(),
              arguments.GetString());
  return CString();
}
