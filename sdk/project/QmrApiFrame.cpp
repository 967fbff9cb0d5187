/*
 * Pins the C records of the API to the library's own structs at compile time, and keeps the state
 * that outlives a single export call: the limit for bounded waits and, for each project, the lists
 * and texts last handed to a host. The request helpers go through the project's SendRequest, and a
 * timeout becomes a message to the project. KeepList and KeepText build the new object first, swap
 * it into the shared map under one mutex and return a pointer into it, which holds until the same
 * slot is filled again or DropLists runs.
 */
#include "sdk/project/QmrApiFrame.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/StructMemberDeclaration.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// Hosts read these records by the C declarations of QmrApi.h.
#define QMR_SAME_FIELD(c, cpp, field) static_assert(offsetof(c, field) == offsetof(cpp, field))
// The size check can catch a field appended to one side only, which the offset checks below it
// would miss.
static_assert(sizeof(QmrVariableStruct) == sizeof(VariableStruct));
// The text field needs one element more than the longest text, for the terminator: 2047 + 1 =
// 2048.
static_assert(qmr::kMaxTextLength + 1 == sizeof(VariableStruct::value) / sizeof(char16_t));
QMR_SAME_FIELD(QmrVariableStruct, VariableStruct, name);
QMR_SAME_FIELD(QmrVariableStruct, VariableStruct, type);
QMR_SAME_FIELD(QmrVariableStruct, VariableStruct, pValue);
QMR_SAME_FIELD(QmrVariableStruct, VariableStruct, value);
QMR_SAME_FIELD(QmrVariableStruct, VariableStruct, count);
QMR_SAME_FIELD(QmrVariableStruct, VariableStruct, dimension);
QMR_SAME_FIELD(QmrVariableStruct, VariableStruct, pStructItem);
QMR_SAME_FIELD(QmrVariableStruct, VariableStruct, pMemberItem);
QMR_SAME_FIELD(QmrVariableStruct, VariableStruct, size);
static_assert(sizeof(QmrStructMemberDeclaration) == sizeof(StructMemberDeclaration));
QMR_SAME_FIELD(QmrStructMemberDeclaration, StructMemberDeclaration, typeName);
QMR_SAME_FIELD(QmrStructMemberDeclaration, StructMemberDeclaration, name);
QMR_SAME_FIELD(QmrStructMemberDeclaration, StructMemberDeclaration, initial);
QMR_SAME_FIELD(QmrStructMemberDeclaration, StructMemberDeclaration, desc);
// The page record's documents are owning pointers, each one plain pointer wide.
static_assert(sizeof(std::unique_ptr<CSvgHandler>) == sizeof(void *));
static_assert(sizeof(QmrPageFileStruct) == sizeof(PageFileStruct));
QMR_SAME_FIELD(QmrPageFileStruct, PageFileStruct, szAttributeName);
QMR_SAME_FIELD(QmrPageFileStruct, PageFileStruct, szFileName);
QMR_SAME_FIELD(QmrPageFileStruct, PageFileStruct, nKind);
QMR_SAME_FIELD(QmrPageFileStruct, PageFileStruct, pSvgHandler);
QMR_SAME_FIELD(QmrPageFileStruct, PageFileStruct, pX3DHandler);
QMR_SAME_FIELD(QmrPageFileStruct, PageFileStruct, bLoadState);
#undef QMR_SAME_FIELD

namespace qmr {
namespace {

// Atomic, so a limit set on one thread is seen by the next bounded send on another without a lock.
std::atomic<std::uint32_t> g_boundedWaitLimit{CQMRProject::kRequestWaitLimit};

// The view points into items of the same object, so the object lives on the heap and is replaced
// whole, never edited after it was handed out.
struct ListView {
  std::vector<void *> items;
  std::any keep;
  QmrPtrList view{};
};

// What one project's exports handed out.
struct KeptForHost {
  // Indexed by the slot's number, with Count as the size; an entry stays null until its export is
  // first called.
  std::array<std::unique_ptr<ListView>, static_cast<std::size_t>(ListSlot::Count)> lists;
  std::array<std::unique_ptr<CString>, static_cast<std::size_t>(TextSlot::Count)> texts;
};

// Guards the map alone; hosts read the returned views and texts without it.
std::mutex g_listMutex;
std::map<CQMRProject *, KeptForHost> g_lists;

} // namespace

std::uint32_t SetBoundedWaitLimit(std::uint32_t milliseconds) {
  return g_boundedWaitLimit.exchange(milliseconds);
}

std::uint32_t GetBoundedWaitLimit() {
  return g_boundedWaitLimit.load();
}

// A text of 2047 characters passes without a message; one of 2048 is reported and refused.
bool CheckTextLength(CQMRProject &project, const char16_t *exportName, const char16_t *what,
                     const char16_t *text) {
  const std::size_t length = text != nullptr ? std::char_traits<char16_t>::length(text) : 0;
  if (length <= std::size_t(kMaxTextLength))
    return true;
  CString message;
  // The format takes an int, so a longer length is capped at INT32_MAX before the cast.
  message.Format(u"error : %s - the %s has %d characters; at most %d are taken.", exportName, what,
                 int(std::min<std::size_t>(length, INT32_MAX)), kMaxTextLength);
  project.ReportMessage(message, CString());
  return false;
}

// Only a timeout is reported here; other outcomes go back to the caller without a message.
RequestOutcome SendBounded(CViewProjectServices &project, const char16_t *timeoutText, int code,
                           const void *first, const void *second, const void *third,
                           const void *target) {
  RequestOutcome outcome =
      project.SendRequest(code, first, second, third, target, GetBoundedWaitLimit());
  if (outcome.state == RequestState::TimedOut)
    project.ReportMessage(timeoutText, CString());
  return outcome;
}

// Work run in place returns true without an outcome to look at, and that includes a null project;
// otherwise the result is read from the request's outcome.
bool RunOnWorker(CViewProjectServices *project, const std::function<void()> &work) {
  // The worker itself, or the thread it is parked for, runs the work in place.
  if (project == nullptr || project->HoldsWorker()) {
    work();
    return true;
  }
  return Ran(project->SendRequest(kRequestViewWork, &work, nullptr, nullptr, nullptr));
}

QmrPtrList *KeepList(CQMRProject *project, ListSlot slot, std::vector<void *> items,
                     std::any keep) {
  auto view = std::make_unique<ListView>();
  view->items = std::move(items);
  view->keep = std::move(keep);
  view->view.count = static_cast<int32_t>(view->items.size());
  // An empty vector may still return a non-null data pointer, so hosts are given an explicit null.
  // The address is taken after the move, from the vector that stays in the view.
  view->view.items = view->items.empty() ? nullptr : view->items.data();
  QmrPtrList *list = &view->view;
  // Declared outside the locked block, so the old view and whatever its keep member owns are
  // destroyed after the mutex is released.
  std::unique_ptr<ListView> previous;
  {
    std::lock_guard lock(g_listMutex);
    previous =
        std::exchange(g_lists[project].lists[static_cast<std::size_t>(slot)], std::move(view));
  }
  return list;
}

const char16_t *KeepText(CQMRProject *project, TextSlot slot, const CString &text) {
  auto kept = std::make_unique<CString>(text);
  // Points into the kept copy, not the caller's text; moving the unique_ptr into the map leaves
  // the CString where it is.
  const char16_t *chars = kept->GetString();
  std::unique_ptr<CString> previous;
  {
    std::lock_guard lock(g_listMutex);
    previous =
        std::exchange(g_lists[project].texts[static_cast<std::size_t>(slot)], std::move(kept));
  }
  return chars;
}

// Entries are keyed by address, so dropping them also keeps a later project at the same address
// from inheriting them. A project without an entry is no error.
void DropLists(CQMRProject *project) {
  std::lock_guard lock(g_listMutex);
  g_lists.erase(project);
}

} // namespace qmr
