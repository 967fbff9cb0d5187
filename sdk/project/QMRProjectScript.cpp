// The project's script entry points: the pages reach the three script engines through these,
// and the script functions post their work and look pages and globals up through the rest.
// Every engine entry takes the page lock before the engine's own (a load registers scripts
// under the page lock; binding and running scripts look pages and variables up under it).
#include "sdk/project/QMRProject.h"

#include "sdk/page/ScriptText.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/ScriptRouting.h"
#include "sdk/script/CreationRecords.h"
#include "sdk/x3d/X3DHandler.h"

#include <cstdint>

// A null argument keeps the engine already in place, so a caller can replace one and leave the
// others. The lock is then set on all three again, because a new engine does not have it yet.
void CQMRProject::SetScriptEngines(std::unique_ptr<CScriptParsing> event,
                                   std::unique_ptr<CScriptParsing> task,
                                   std::unique_ptr<CScriptParsingJS> javaScript) {
  if (event)
    m_eventScript = std::move(event);
  if (task)
    m_taskScript = std::move(task);
  if (javaScript)
    m_javaScript = std::move(javaScript);
  // Registrations enter an engine under the page lock, so every entry takes it first.
  SetEngineOuterLocks(&m_pageHandler->GetLock());
}

// All three engines must exist by now, since each is dereferenced here. They share the one lock
// passed in, which SetScriptEngines takes from the page handler.
void CQMRProject::SetEngineOuterLocks(std::recursive_mutex *lock) {
  for (ScriptEngineFront *engine : std::initializer_list<ScriptEngineFront *>{
           m_eventScript.get(), m_taskScript.get(), m_javaScript.get()})
    engine->SetOuterLock(lock);
}

// Lua goes to the task engine, JavaScript to the engine that event scripts use as well. A node for
// which EngineOf finds no engine is refused before the object name is stored, so its script name
// stays as it was.
bool CQMRProject::RegisterTaskScript(CScriptTextNode *cdata, const CString &page,
                                     const CString &object, const CString &function,
                                     const CString &text) {
  ScriptEngineFront *engine = EngineOf(cdata, *m_taskScript, *m_javaScript);
  if (engine == nullptr)
    return false;
  cdata->SetScriptname(object);
  return engine->RegisterScript(cdata, page, object, function, text);
}

// Lua goes to the event engine here. The script name keeps the latest registration: a node
// registered as a task for o1 and then as an event for o2 ends up with o2.
bool CQMRProject::RegisterEventScript(CScriptTextNode *cdata, const CString &page,
                                      const CString &object, const CString &function,
                                      const CString &text) {
  ScriptEngineFront *engine = EngineOf(cdata, *m_eventScript, *m_javaScript);
  if (engine == nullptr)
    return false;
  cdata->SetScriptname(object);
  return engine->RegisterScript(cdata, page, object, function, text);
}

// Goes to the JavaScript engine whatever the language of the node, without asking EngineOf.
CString CQMRProject::TranslateFunctionForWeb(CScriptTextNode *cdata, const CString &page,
                                             const CString &object, const CString &function,
                                             const CString &text) {
  return m_javaScript->TranslateFunctionForWeb(cdata, page, object, function, text);
}

// Unlike registration, this works without a node: with null, RemoveFrom asks the Lua engine and
// then the JavaScript one, as the language can't be told. The function is passed empty, so the
// removal names just the page and the object.
void CQMRProject::RemoveTaskScript(CScriptTextNode *cdata, const CString &page,
                                   const CString &object) {
  RemoveFrom(cdata, *m_taskScript, *m_javaScript, page, object, CString());
}

// Null is handled as in RemoveTaskScript, but with the event engine, and the function to remove is
// named.
void CQMRProject::RemoveEventScript(CScriptTextNode *cdata, const CString &page,
                                    const CString &object, const CString &function) {
  RemoveFrom(cdata, *m_eventScript, *m_javaScript, page, object, function);
}

void CQMRProject::RemovePageScripts(const CString &page) {
  m_javaScript->RemoveScript(page, CString(), CString());
  m_taskScript->RemoveScript(page, CString(), CString());
  m_javaScript->RemoveScript(page, CString(), CString());
  m_eventScript->RemoveScript(page, CString(), CString());
}

// The final true asks for the function to be added to the list. A node without an engine is passed
// over silently.
void CQMRProject::AddTaskFunctionList(CScriptTextNode *cdata, const CString &page,
                                      const CString &object, const CString &function) {
  if (ScriptEngineFront *engine = EngineOf(cdata, *m_taskScript, *m_javaScript))
    engine->UpdateFunctionList(page, object, function, true);
}

void CQMRProject::AddEventFunctionList(CScriptTextNode *cdata, const CString &page,
                                       const CString &object, const CString &function) {
  if (ScriptEngineFront *engine = EngineOf(cdata, *m_eventScript, *m_javaScript))
    engine->UpdateFunctionList(page, object, function, true);
}

// Runs at once, without the request queue. Lua runs in the task engine here, whereas calls posted
// through ExecuteScriptFunctionAsync run it in the event engine. A node without an engine gives an
// empty string, so an empty result does not prove that anything ran.
CString CQMRProject::ExecuteScriptEvent(CScriptTextNode *cdata, const CString &page,
                                        const CString &object, const CString &function) {
  ScriptEngineFront *engine = EngineOf(cdata, *m_taskScript, *m_javaScript);
  return engine != nullptr ? engine->ExecuteFunction(page, object, function, CString()) : CString();
}

// The script has not run when this returns; ExecutePendingRequests runs the posted calls in the
// order they came. A null node is reported as an error and reaches no engine.
CString CQMRProject::ExecuteScriptFunctionAsync(CScriptTextNode *cdata, const CString &page,
                                                const CString &object, const CString &function,
                                                const CString &arguments) {
  return PostScriptCall(*this, cdata, page, object, function, arguments);
}

CString CQMRProject::ExecuteLuaText(const CString &text) {
  const CString result = m_eventScript->ExecuteString(text);
  // Taken after the script has finished, so m_mutex is not held while script code runs.
  std::lock_guard lock(m_mutex);
  m_scriptResult = result;
  return result;
}

CString CQMRProject::ExecuteJavaScriptText(const CString &text) {
  const CString result = m_javaScript->ExecuteString(text);
  std::lock_guard lock(m_mutex);
  m_scriptResult = result;
  return result;
}

CString CQMRProject::GetLastScriptResult() const {
  std::lock_guard lock(m_mutex);
  return m_lastScriptResult;
}

bool CQMRProject::RegisterScriptById(const CString &page, const CString &id,
                                     const CString &function, const CString &text,
                                     const char16_t *type) {
  // Held from the lookup to the end, so the record can't be removed by another thread that takes
  // the page lock while its document is being changed.
  qm::ScopedLock lock(m_pageHandler->GetLock());
  PageFileStruct *record = m_pageHandler->FindPageByName(page);
  if (record == nullptr)
    return false;
  // With an id the SVG page lacks, the function lands in the page's own script.
  if (CSvgHandler *document = record->pSvgHandler.get())
    document->SetEventScript(document->GetObjectById(document->GetRootObject(), id, 0), function,
                             text, type);
  // A 3D page finds the object in its id map; an id it lacks sets nothing.
  if (CX3DHandler *scene = record->pX3DHandler.get())
    if (CX3DNodeBase *node = scene->GetObjectFromMapList(id))
      scene->SetEventScript(node, function, text, type);
  // True means that the page was found, even if a 3D page had no object with the id.
  return true;
}

// Serves SVG pages; a record without an SVG document gives false. The node is used as it is, with
// no check that it belongs to the named page, so the caller has to pass one that does.
bool CQMRProject::RegisterScriptByNode(const CString &page, CSvgNodeBase *node,
                                       const CString &function, const CString &text,
                                       const char16_t *type) {
  if (node == nullptr)
    return false;
  qm::ScopedLock lock(m_pageHandler->GetLock());
  PageFileStruct *record = m_pageHandler->FindPageByName(page);
  if (record == nullptr || record->pSvgHandler == nullptr)
    return false;
  record->pSvgHandler->SetEventScript(node, function, text, type);
  return true;
}

// Takes over the record. With a page, it travels on as the request's first value; without one,
// nothing is posted and it has to be freed here, as no one else would do it.
void CQMRProject::PostCreateRecord(CSvgHandler *page, CSvgNodeBase *record) {
  if (page == nullptr)
    FreeCreationRecord(record);
  else
    PostRequest(kRequestCreateAsync, record, nullptr, nullptr, page);
}

// Ownership works as in PostCreateRecord.
void CQMRProject::PostCreate3DRecord(CX3DHandler *page, CX3DNodeBase *record) {
  if (page == nullptr)
    FreeCreationRecord(record);
  else
    PostRequest(kRequest3DCreateAsync, record, nullptr, nullptr, page);
}

// The page pointer goes in the last slot, after the address, the value and an unused third slot.
void CQMRProject::PostSetObjectAttribute(CSvgHandler *page, const CString &address,
                                         const CString &value) {
  PostRequest(kRequestSetObjectAttribute, address.GetString(), value.GetString(), nullptr, page);
}

void CQMRProject::PostSetObjectAttribute3D(CX3DHandler *page, const CString &address,
                                           const CString &value) {
  PostRequest(kRequest3DSetObjectAttribute, address.GetString(), value.GetString(), nullptr, page);
}

// All four slots are text here. The last one holds the script, where the attribute requests hold a
// page pointer, so a slot can be read correctly only by way of the request code.
void CQMRProject::PostRegisterLuaScriptById(const CString &page, const CString &id,
                                            const CString &event, const CString &script) {
  PostRequest(kRequestRegisterLuaById, page.GetString(), id.GetString(), event.GetString(),
              script.GetString());
}

void CQMRProject::PostRegisterJavaScriptById(const CString &page, const CString &id,
                                             const CString &event, const CString &script) {
  PostRequest(kRequestRegisterJavaScriptById, page.GetString(), id.GetString(), event.GetString(),
              script.GetString());
}

namespace {

// The page-file requests name the kind of file first, by its number.
constexpr auto kPictureKind = static_cast<std::int32_t>(ProjectFileKind::Picture);

} // namespace

// The view id comes first and no file kind is sent, unlike the load and remove requests below.
void CQMRProject::PostChangePicture(const CString &viewId, const CString &pageFile) {
  PostRequest(kRequestChangePictureAsync, viewId.GetString(), pageFile.GetString(), nullptr,
              nullptr);
}

// The kind is passed by address. The constant has static storage, so the pointer stays valid after
// this returns, which a local variable's would not.
void CQMRProject::PostLoadPicture(const CString &pageFile) {
  PostRequest(kRequestLoadFile, &kPictureKind, pageFile.GetString(), nullptr, nullptr);
}

void CQMRProject::PostRemovePicture(const CString &pageFile) {
  PostRequest(kRequestDeleteFile, &kPictureKind, pageFile.GetString(), nullptr, nullptr);
}

// No lock is taken at this level, neither for this lookup nor for the two global variable calls
// below.
CX3DHandler *CQMRProject::GetX3dPageClass(const char16_t *fileName) {
  return m_pageHandler->GetX3dPageClass(fileName);
}

CSvgNodeBase *CQMRProject::GetGlobalVariableNode(const char16_t *path) {
  return m_globalHandler->GetGlobalVariableNode(path);
}

bool CQMRProject::AddGlobalVariable(const char16_t *fileName, const char16_t *type,
                                    const char16_t *name, const char16_t *initial,
                                    const char16_t *description) {
  return m_globalHandler->AddGlobalVariable(fileName, type, name, initial, description);
}
