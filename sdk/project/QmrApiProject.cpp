// The lifecycle exports of the C API: the widget flag, the live projects and the active one,
// loading and closing a project file.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

namespace {

std::atomic<bool> g_widgetProject{false};

// The projects that qmrCreateProject made and qmrDestoryProject has not destroyed: a host's
// stale pointer is refused rather than followed.
std::mutex g_liveMutex;
std::set<CQMRProject *> g_liveProjects;

bool IsLive(CQMRProject *project) {
  std::lock_guard lock(g_liveMutex);
  return g_liveProjects.contains(project);
}

} // namespace

extern "C" {

void qmrSetWidgetProject(void) {
  g_widgetProject.store(true);
}

CQMRProject *qmrCreateProject(QmrWindow hostWindow) {
  auto project = std::make_unique<CQMRProject>(hostWindow, !g_widgetProject.load());
  CQMRProject *created = project.release();
  {
    std::lock_guard lock(g_liveMutex);
    g_liveProjects.insert(created);
  }
  SetActiveProject(created);
  return created;
}

void qmrDestoryProject(CQMRProject *project) {
  SetActiveProject(nullptr);
  {
    std::lock_guard lock(g_liveMutex);
    if (g_liveProjects.erase(project) == 0)
      return;
  }
  qmr::DropLists(project);
  delete project;
}

bool qmrSetActiveProject(CQMRProject *project) {
  if (CQMRProject *active = GetActiveProject(); active != nullptr && active->GetRuntimeFlag())
    active->SetRuntimeFlag(false);
  if (project == nullptr || !IsLive(project))
    return false;
  SetActiveProject(project);
  return true;
}

CQMRProject *qmrGetActiveProject(void) {
  return GetActiveProject();
}

bool qmrLoadProjectFile(const char16_t *fileName) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || fileName == nullptr)
    return false;
  qmr::DropLists(project);
  if (!project->HasWorker())
    return project->LoadProject(CString(fileName));
  return qmr::ResultOf<bool>(
      project->SendRequest(kRequestLoadProject, fileName, nullptr, nullptr, nullptr));
}

bool qmrCloseProjectFile(void) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return false;
  bool result = false;
  project->Rendezvous(kRequestCloseProject, [&result] {
    if (CQMRProject *active = GetActiveProject()) {
      qmr::DropLists(active);
      result = active->CloseActiveProject();
    }
  });
  return result;
}

} // extern "C"
