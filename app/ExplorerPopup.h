#pragma once
// The explorer's context menus: which popup an item gets from its depth and the texts of its
// ancestors, and the popups themselves.
#include "app/CommandIds.h"
#include "platform/String.h"

#include <vector>

class wxMenu;

enum class ExplorerPopup {
  None = -1,
  Project,
  Global,
  Picture,
  Style,
  Hmi,
  Logic,
  GlobalSub,
  PictureSub,
  StyleSub,
  HmiSub,
  LogicSub,
  LogicSubSymbol,
  HmiSubSymbol,
  GlobalSubVar,
  GlobalSubStruct,
  Task,
  TaskSub,
  TaskSubLib,
  TaskSubLibSymbol
};

// lineage holds the item's text first, then its parent's, up to the project item; itemData is
// the item's data value. Texts compare exactly.
ExplorerPopup ChooseExplorerPopup(const std::vector<CString> &lineage, int itemData);

// A new menu with the popup's items in order; null for None. The caller owns it. wx menu ids
// stop below 0x7fff, so the items carry their command less kExplorerMenuIdOffset; the pane
// turns a chosen item back into its command.
wxMenu *NewExplorerPopupMenu(ExplorerPopup popup);
inline constexpr int kExplorerMenuIdOffset = 0x4000;
inline constexpr int kExplorerMenuIdFirst = ID_NEW_FILE - kExplorerMenuIdOffset;
inline constexpr int kExplorerMenuIdLast = ID_DELETE_TASK_SYMBOL - kExplorerMenuIdOffset;
