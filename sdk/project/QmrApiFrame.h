#pragma once
// The calling frame that the exports of the C API share: the waits on the worker and the results
// of requests read as the export's own type (WorkerCalls.h), the text checks, and the list views
// that exports hand to hosts.
#include "platform/String.h"
#include "sdk/project/WorkerCalls.h"
#include "sdk/quillmar/QmrApi.h"

#include <any>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

class CQMRProject;

namespace qmr {

// How long a bounded export waits, in milliseconds (10000 unless a test shortens it); returns
// the previous limit.
std::uint32_t SetBoundedWaitLimit(std::uint32_t milliseconds);
std::uint32_t GetBoundedWaitLimit();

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
