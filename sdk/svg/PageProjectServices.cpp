/*
 * Keeps two process-wide pointers, the active project and the maker of page histories, in atomics
 * so threads can swap and read them without a lock; the project is not owned or deleted here.
 */
#include "sdk/svg/PageProjectServices.h"

#include <atomic>
#include <cassert>

namespace {

std::atomic<CPageProjectServices *> g_activePageProject{nullptr};
std::atomic<PageHistoryFactory> g_historyFactory{nullptr};

} // namespace

CPageProjectServices *GetActivePageProject() {
  return g_activePageProject.load();
}

void SetActivePageProject(CPageProjectServices *project) {
  g_activePageProject.store(project);
}

void SetPageHistoryFactory(PageHistoryFactory factory) {
  g_historyFactory.store(factory);
}

std::unique_ptr<CPageHistory> CreatePageHistory(CSvgHandler *page) {
  const PageHistoryFactory factory = g_historyFactory.load();
  // The project layer registers its maker before any page is made.
  assert(factory != nullptr);
  // With asserts compiled out, a missing maker yields a null history.
  return factory != nullptr ? factory(page) : nullptr;
}
