/*
 * Keeps the active project in one atomic pointer, null until one is set; it does not own it.
 */
#include "sdk/page/PageProjectServices.h"

#include <atomic>

namespace {

std::atomic<CPageProjectServices *> g_activePageProject{nullptr};

} // namespace

CPageProjectServices *GetActivePageProject() {
  return g_activePageProject.load();
}

void SetActivePageProject(CPageProjectServices *project) {
  g_activePageProject.store(project);
}
