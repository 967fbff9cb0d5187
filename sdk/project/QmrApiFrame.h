#pragma once
// The calling frame that the exports of the C API share: the synchronous and the bounded wait
// with its time-out report, the results of requests read as the export's own type, and the
// list views that exports hand to hosts.
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApi.h"

#include <any>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace qmr {

// How long a bounded export waits, in milliseconds (10000 unless a test shortens it); returns
// the previous limit.
std::uint32_t SetBoundedWaitLimit(std::uint32_t milliseconds);
std::uint32_t GetBoundedWaitLimit();

// Posts the request and waits at most the bounded limit, answering the worker's message boxes
// meanwhile (CQMRProject::SendRequest, which runs the request on the caller on the project's
// worker and for a project without one). On time-out the text goes to the host's
// debug-message callback (with "") and the open debug window, and the outcome is TimedOut;
// the request stays queued and writes its late result into its own completion.
CQMRProject::RequestOutcome SendBounded(CQMRProject &project, const char16_t *timeoutText, int code,
                                        const void *first, const void *second, const void *third,
                                        const void *target = nullptr);

// Runs work on the project's worker and waits for it without limit, answering the worker's
// message boxes meanwhile: the worker's drawing and editing never meet it. On the worker and
// in a project without one it runs in place (after the requests queued before it); without a
// project, on the caller. False, and work did not run, when the request was dropped or refused.
bool RunOnWorker(CQMRProject *project, const std::function<void()> &work);

// The result of a request that ran, as T; failure when it did not run (dropped with the
// queue, refused, timed out, unknown code) or gave nothing of that type. A pointer result may
// also come as void*.
template <typename T> T ResultOf(const CQMRProject::RequestOutcome &outcome, T failure = T{}) {
  if (outcome.state != RequestState::Done)
    return failure;
  if (const T *value = std::any_cast<T>(&outcome.result))
    return *value;
  if constexpr (std::is_pointer_v<T>)
    if (void *const *value = std::any_cast<void *>(&outcome.result))
      return static_cast<T>(*value);
  return failure;
}
// True once the request ran; whether its own operation succeeded is not asked.
inline bool Ran(const CQMRProject::RequestOutcome &outcome) {
  return outcome.state == RequestState::Done;
}

// The longest id or name the exports take: what a variable descriptor's text field reads back.
inline constexpr int kMaxTextLength = 2047;
// Whether the text (null: empty) has at most kMaxTextLength characters; else reports "error :
// <export> - the <what> has <n> characters; at most 2047 are taken." to the project and false.
bool CheckTextLength(CQMRProject &project, const char16_t *exportName, const char16_t *what,
                     const char16_t *text);

// The list exports, each with one view per project.
enum class ListSlot {
  PageList,
  HmiList,
  LogicList,
  ResourceList,
  GlobalList,
  HmiSymbolList,
  LogicSymbolList,
  GlobalVariableList,
  StructList,
  HeaderFileList,
  SelectEvent,
  Count
};
// Replaces the project's view of that export by the items (and whatever they point into,
// kept alive in keep) and returns it; valid until the next call for the same slot or a drop.
QmrPtrList *KeepList(CQMRProject *project, ListSlot slot, std::vector<void *> items,
                     std::any keep = {});
// The texts that exports return, each with one copy per project.
enum class TextSlot {
  ProjectName,
  ProjectFullName,
  ProjectPath,
  ProjectType,
  Configuration,
  ScriptResult,
  Count
};
// Replaces the project's copy of that export's text and returns it; valid as a list view is.
const char16_t *KeepText(CQMRProject *project, TextSlot slot, const CString &text);
// Drops every view and text of the project: its files were loaded, closed or it is destroyed.
void DropLists(CQMRProject *project);

// A host's input list as the items it holds; empty for null.
template <typename T> std::vector<T *> ItemsOf(const QmrPtrList *list) {
  std::vector<T *> items;
  if (list == nullptr || list->items == nullptr)
    return items;
  for (int32_t i = 0; i < list->count; ++i)
    items.push_back(static_cast<T *>(list->items[i]));
  return items;
}

} // namespace qmr
