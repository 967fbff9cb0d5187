// The project's side of 3D pages: the list of open 3D page documents and the script entry
// points through which their script text nodes reach the three engines.
#include "sdk/project/QMRProject.h"

#include "sdk/project/ScriptRouting.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "sdk/x3d/X3D_Script.h"

#include <algorithm>

ScriptLanguage LanguageOf(CX3D_Cdata *cdata) {
  const auto *script =
      cdata != nullptr ? dynamic_cast<const CX3D_Script *>(cdata->GetParent()) : nullptr;
  if (script == nullptr)
    return ScriptLanguage::None;
  return CString(script->Get_type()) == u"text/javascript" ? ScriptLanguage::JavaScript
                                                           : ScriptLanguage::Lua;
}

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
  ScriptEngineFront *engine = EngineOf(cdata, *m_taskScript, *m_javaScript);
  if (engine == nullptr)
    return false;
  cdata->SetScriptname(object);
  return engine->RegisterScript(cdata, page, object, function, text);
}

bool CQMRProject::RegisterX3DEventScript(CX3D_Cdata *cdata, const CString &page,
                                         const CString &object, const CString &function,
                                         const CString &text) {
  ScriptEngineFront *engine = EngineOf(cdata, *m_eventScript, *m_javaScript);
  if (engine == nullptr)
    return false;
  cdata->SetScriptname(object);
  return engine->RegisterScript(cdata, page, object, function, text);
}

void CQMRProject::RemoveX3DTaskScript(CX3D_Cdata *cdata, const CString &page,
                                      const CString &object) {
  RemoveFrom(cdata, *m_taskScript, *m_javaScript, page, object, CString());
}

void CQMRProject::RemoveX3DEventScript(CX3D_Cdata *cdata, const CString &page,
                                       const CString &object, const CString &function) {
  RemoveFrom(cdata, *m_eventScript, *m_javaScript, page, object, function);
}

void CQMRProject::AddX3DTaskFunctionList(CX3D_Cdata *cdata, const CString &page,
                                         const CString &object, const CString &function) {
  if (ScriptEngineFront *engine = EngineOf(cdata, *m_taskScript, *m_javaScript))
    engine->UpdateFunctionList(page, object, function, true);
}

void CQMRProject::AddX3DEventFunctionList(CX3D_Cdata *cdata, const CString &page,
                                          const CString &object, const CString &function) {
  if (ScriptEngineFront *engine = EngineOf(cdata, *m_eventScript, *m_javaScript))
    engine->UpdateFunctionList(page, object, function, true);
}

CString CQMRProject::ExecuteX3DScriptEvent(CX3D_Cdata *cdata, const CString &page,
                                           const CString &object, const CString &function) {
  ScriptEngineFront *engine = EngineOf(cdata, *m_taskScript, *m_javaScript);
  return engine != nullptr ? engine->ExecuteFunction(page, object, function, CString()) : CString();
}

CString CQMRProject::ExecuteX3DScriptFunctionAsync(CX3D_Cdata *cdata, const CString &page,
                                                   const CString &object, const CString &function,
                                                   const CString &arguments) {
  return PostScriptCall(*this, cdata, page, object, function, arguments);
}
