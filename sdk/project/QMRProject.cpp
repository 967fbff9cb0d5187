// The project's core: the registered pages, the project path, the change of the project's time
// mode and the task objects. Loading, scripts, tags, views and the runtime are in the other
// QMRProject files; the reports are kept by MessageReports, the time by ProjectClock.
#include "sdk/project/QMRProject.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "sdk/core/CacheDB.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/TaskManager.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/script/FunctionHandler.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"
#include "sdk/svg/StructRegistry.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgWindow.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<CQMRProject *> g_activeProject{nullptr};
std::atomic<ProjectNetworkMaker> g_networkMaker{nullptr};

std::unique_ptr<IProjectNetwork> MakeNetwork(CQMRProject &project) {
  const ProjectNetworkMaker maker = g_networkMaker.load();
  return maker != nullptr ? maker(project) : nullptr;
}

// The longest the worker waits for a post before it looks at the tick and the autosave.
constexpr std::uint32_t kWorkerWait = 10;

} // namespace

ProjectNetworkMaker SetProjectNetworkMaker(ProjectNetworkMaker maker) {
  return g_networkMaker.exchange(maker);
}

CQMRProject::CQMRProject(void *hostWindow, bool startWorker)
    : m_structRegistry(std::make_unique<CStructRegistry>(this)),
      m_cacheDB(std::make_unique<CCacheDB>([this] { return GetProjectPath(); })),
      m_eventScript(std::make_unique<CScriptParsing>(this)),
      m_taskScript(std::make_unique<CScriptParsing>(this)),
      m_javaScript(std::make_unique<CScriptParsingJS>(this)),
      m_taskManager(std::make_unique<CTaskManager>(this)),
      m_pFunctionHandler(std::make_unique<CFunctionHandler>()), m_pHostWindow(hostWindow),
      m_network(MakeNetwork(*this)), m_nLastTick(qm::MonotonicTicks()),
      m_nLastAutoSave(m_nLastTick), m_pageHandler(std::make_unique<CDataPageHandler>(this)),
      m_resourceHandler(std::make_unique<CDataResourceHandler>(this)),
      m_logicHandler(std::make_unique<CDataLogicHandler>(this)),
      m_hmiHandler(std::make_unique<CDataHmiHandler>(this)),
      m_globalHandler(std::make_unique<CDataGlobalHandler>(this)),
      m_externalPageHandler(std::make_unique<CDataPageHandler>(this)),
      m_dbManager(std::make_unique<CDBManager>(*this, startWorker)), m_bHasWorker(startWorker) {
  SetEngineOuterLocks(&m_pageHandler->GetLock());
  if (startWorker) {
    m_bRunning.store(true);
    m_worker = qm::StartThread(
        [this] {
          m_workerId.store(std::this_thread::get_id());
          while (m_bRunning.load())
            RunWorkerPass(kWorkerWait);
        },
        qm::ThreadPriority::TimeCritical);
  }
}

CQMRProject::~CQMRProject() {
  CQMRProject *self = this;
  if (g_activeProject.compare_exchange_strong(self, nullptr))
    SetActivePageProject(nullptr);
  // A script that never ends would hold the worker and the engines' locks forever.
  m_eventScript->Interrupt();
  m_taskScript->Interrupt();
  m_javaScript->Interrupt();
  // The task threads end first: they read pages and may wait for the worker.
  m_taskManager->CloseTasks();
  if (m_worker.joinable()) {
    m_bRunning.store(false);
    m_requestQueue.Wake();
    m_worker.join();
  }
  ClearRequests();
  // The servers stop on the database worker, so they go before it.
  m_network.reset();
  m_dbManager.reset();
  m_pRuntimeView.reset();
  m_externalPageHandler.reset();
  m_globalHandler.reset();
  m_hmiHandler.reset();
  m_logicHandler.reset();
  m_resourceHandler.reset();
  m_pageHandler.reset();
  // The page list's lock went with it; the engines, destroyed after this, take theirs alone.
  SetEngineOuterLocks(nullptr);
  {
    std::lock_guard lock(m_viewMutex);
    m_views.clear();
  }
  std::vector<CSvgHandler *> pages;
  {
    std::lock_guard lock(m_pageMutex);
    pages.swap(m_pages);
  }
  for (CSvgHandler *page : pages)
    page->SetProjectClass(nullptr);
  std::vector<CX3DHandler *> pages3D;
  {
    std::lock_guard lock(m_pageMutex);
    pages3D.swap(m_x3dPages);
  }
  for (CX3DHandler *page : pages3D)
    page->SetProjectClass(nullptr);
}

void CQMRProject::RegisterPage(CSvgHandler *page) {
  std::lock_guard lock(m_pageMutex);
  if (page != nullptr && std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end())
    m_pages.push_back(page);
}

void CQMRProject::UnregisterPage(CSvgHandler *page) {
  std::lock_guard lock(m_pageMutex);
  std::erase(m_pages, page);
}

void CQMRProject::ForEachPage(const std::function<void(CSvgHandler &)> &visit) {
  std::lock_guard lock(m_pageMutex);
  // By index: a visit may close a page of this thread, which shortens the list.
  for (std::size_t i = 0; i < m_pages.size(); ++i)
    visit(*m_pages[i]);
}

CString CQMRProject::GetProjectPath() const {
  std::lock_guard lock(m_mutex);
  return m_projectPath;
}

void CQMRProject::SetProjectPath(const CString &folder) {
  CString path = folder;
  if (!path.IsEmpty() && path[path.GetLength() - 1] != u'\\' && path[path.GetLength() - 1] != u'/')
    path += u'\\';
  std::lock_guard lock(m_mutex);
  m_projectPath = path;
}

bool CQMRProject::ConfirmTimeMode(const CString &value) {
  const ProjectTimeMode mode =
      value == u"System Time" ? ProjectTimeMode::System : ProjectTimeMode::Elapsed;
  if (mode == m_clock.GetMode())
    return true;
  if (qm::MessageBox(u"시간 설정 모드가 변경되었습니다. 히스토리 데이터와 차트의 데이터가 모두 "
                     u"초기화 됩니다.",
                     CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) != qm::IDYES)
    return false;
  m_clock.SwitchMode(mode);
  // The recorded history is cleared by the project database once it is part of the project.
  m_pageHandler->ResetTrend();
  m_externalPageHandler->ResetTrend();
  return true;
}

CSvgNodeBase *CQMRProject::FindTaskObject(const CString &id) const {
  return m_taskManager->FindTaskObject(id);
}

bool CQMRProject::AddTaskObject(const CString &taskId, CSvgNodeBase *node) {
  return m_taskManager->AddTaskObject(taskId, node);
}

bool CQMRProject::DeleteTaskObject(const CString &taskId, CSvgNodeBase *node) {
  return m_taskManager->DeleteTaskObject(taskId, node);
}

double *CQMRProject::GetTaskTimeStep(const CString &taskId) {
  TaskStruct *task = m_taskManager->GetTask(taskId);
  return task != nullptr ? &task->dt : nullptr;
}

CQMRProject *GetActiveProject() {
  return g_activeProject.load();
}

void SetActiveProject(CQMRProject *project) {
  g_activeProject.store(project);
  SetActivePageProject(project);
}

CVarixProjectServices *GetActiveVarixProject() {
  return GetActiveProject();
}
