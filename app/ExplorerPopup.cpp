/*
 * Picks and builds the context menus of a project tree. ChooseExplorerPopup turns the item's
 * depth, the texts on its way up to the project item and its data value into an ExplorerPopup.
 * NewExplorerPopupMenu takes that value, reads the matching flat list from EntriesOf and builds a
 * wxMenu, using two stacks to nest submenus. The two steps share no state, so a menu can be chosen
 * or built on its own. A new popup needs an enumerator, a list in EntriesOf and a branch in the
 * choice; a new command must also lie in the id range the header declares.
 */
#include "app/ExplorerPopup.h"
#include "app/CommandIds.h"

#include <wx/menu.h>

#include <span>
#include <vector>

namespace {

// One menu entry: a command with its label, a separator (id 0), or the start (id -1) and end
// (id -2) of a nested popup.
struct Entry {
  // The reserved ids 0, -1 and -2 mark structure and carry no command, so a real command may not
  // use them. The label counts for commands and for kNestedBegin, where it becomes the submenu's
  // title; separators and kNestedEnd leave it empty.
  int id;
  const char *label;
};

constexpr int kSeparator = 0;
constexpr int kNestedBegin = -1;
constexpr int kNestedEnd = -2;

// Static arrays: a braced list returned from here would not outlive the return.
std::span<const Entry> EntriesOf(ExplorerPopup popup) {
  // The switch has no default, so a compiler that warns about unhandled enumerators points at a
  // popup without a list. At run time such a value would reach the empty span at the end and give
  // an empty menu rather than null.
  switch (popup) {
  case ExplorerPopup::Project: {
    // Nesting is written flat: "Add" opens a level, "Existing Item..." opens a second one inside
    // it, and the two kNestedEnd rows close them innermost first. Begins and ends must balance. A
    // missing end would leave its submenu unattached to its parent, and one too many would pop the
    // root menu itself.
    static constexpr Entry entries[] = {{ID_SAVE_PROJECT, "Save Solution"},
                                        {kSeparator, ""},
                                        {kNestedBegin, "Add"},
                                        {ID_NEW_FILE, "New Item..."},
                                        {kNestedBegin, "Existing Item..."},
                                        {ID_ADD_EXISTING_PICTURE, "Picture File..."},
                                        {ID_ADD_EXISTING_HMI_LIBRARY, "HMI Library File..."},
                                        {ID_ADD_EXISTING_LOGIC_LIBRARY, "Logic Library File..."},
                                        {ID_ADD_EXISTING_STYLE, "Style File..."},
                                        {ID_ADD_EXISTING_GLOBAL, "Global File..."},
                                        {kNestedEnd, ""},
                                        {kNestedEnd, ""},
                                        {kSeparator, ""},
                                        {ID_PROJECT_PROPERTIES, "Properties"},
                                        {kSeparator, ""},
                                        {ID_CLOSE_PROJECT, "Close Solution"}};
    return entries;
  }
  case ExplorerPopup::Global: {
    static constexpr Entry entries[] = {{ID_ADD_NEW_GLOBAL, "Add New Global Item..."},
                                        {ID_ADD_EXISTING_GLOBAL, "Add Existing Global Item..."}};
    return entries;
  }
  case ExplorerPopup::Picture: {
    static constexpr Entry entries[] = {{ID_ADD_NEW_PICTURE, "Add New Picture Item..."},
                                        {ID_ADD_EXISTING_PICTURE, "Add Existing Picture Item..."},
                                        {ID_NEW_3D_PICTURE, "Add 3D Picture Item..."}};
    return entries;
  }
  case ExplorerPopup::Style: {
    static constexpr Entry entries[] = {{ID_ADD_NEW_STYLE, "Add New Style Item..."},
                                        {ID_ADD_EXISTING_STYLE, "Add Existing Style Item..."}};
    return entries;
  }
  case ExplorerPopup::Hmi: {
    static constexpr Entry entries[] = {{ID_ADD_NEW_HMI_LIBRARY, "Add New Hmi Library"},
                                        {ID_ADD_EXISTING_HMI_LIBRARY, "Add Existing Hmi Library"}};
    return entries;
  }
  case ExplorerPopup::Logic: {
    static constexpr Entry entries[] = {
        {ID_ADD_NEW_LOGIC_LIBRARY, "Add New Logic Library"},
        {ID_ADD_EXISTING_LOGIC_LIBRARY, "Add Existing Logic Library"}};
    return entries;
  }
  case ExplorerPopup::GlobalSub: {
    // The menu builder copies rows in this order, and the order of ids and labels is pinned by a
    // test, so moving a row means changing the expected text there as well.
    static constexpr Entry entries[] = {{ID_REFRESH_GLOBAL, "Refresh Global Item"},
                                        {kSeparator, ""},
                                        {ID_SAVE_GLOBAL, "Save Global Item"},
                                        {ID_REMOVE_GLOBAL, "Remove Global Item"},
                                        {kSeparator, ""},
                                        {ID_NEW_STRUCT, "New Struct"},
                                        {kSeparator, ""},
                                        {ID_ADD_GLOBAL_VARIABLE, "Add Global Variable"},
                                        {ID_ADD_GLOBAL_FUNCTION, "Add Global Function"},
                                        {ID_RENAME_GLOBAL, "Rename"}};
    return entries;
  }
  case ExplorerPopup::PictureSub: {
    static constexpr Entry entries[] = {{ID_SAVE_PICTURE, "Save Picture Item"},
                                        {ID_OPEN_PICTURE, "Open Picture"},
                                        {kSeparator, ""},
                                        {ID_REMOVE_PICTURE, "Remove Picture Item"},
                                        {ID_RENAME_PICTURE, "Rename"}};
    return entries;
  }
  case ExplorerPopup::StyleSub: {
    static constexpr Entry entries[] = {
        {ID_SAVE_STYLE, "Save Style"},          {ID_ADD_STYLE, "Add Style"},
        {ID_OPEN_STYLE, "Open Style"},          {kSeparator, ""},
        {ID_REMOVE_STYLE, "Remove Style Item"}, {ID_RENAME_STYLE, "Rename"}};
    return entries;
  }
  case ExplorerPopup::HmiSub: {
    static constexpr Entry entries[] = {{ID_SAVE_HMI_LIBRARY, "Save HMI Library"},
                                        {kSeparator, ""},
                                        {ID_ADD_HMI_SYMBOL, "Add Symbol"},
                                        {kSeparator, ""},
                                        {ID_REMOVE_HMI_LIBRARY, "Remove HMI Library"},
                                        {ID_RENAME_HMI_LIBRARY, "Rename"}};
    return entries;
  }
  case ExplorerPopup::LogicSub: {
    static constexpr Entry entries[] = {{ID_SAVE_LOGIC_LIBRARY, "Save Logic Library"},
                                        {kSeparator, ""},
                                        {ID_ADD_LOGIC_NODE, "Add Node"},
                                        {kSeparator, ""},
                                        {ID_REMOVE_LOGIC_LIBRARY, "Remove Logic Library"},
                                        {ID_RENAME_LOGIC_LIBRARY, "Rename"}};
    return entries;
  }
  case ExplorerPopup::LogicSubSymbol: {
    static constexpr Entry entries[] = {{ID_OPEN_LOGIC_SYMBOL, "Open/Edit"},
                                        {ID_DELETE_LOGIC_SYMBOL, "Delete Item"},
                                        {kSeparator, ""},
                                        {ID_DUPLICATE_LOGIC_SYMBOL, "Duplicate Symbol"},
                                        {kSeparator, ""},
                                        {ID_ADD_LOGIC_CONNECTION_PIN, "Add Connection Pin"},
                                        {kSeparator, ""},
                                        {ID_LOGIC_SYMBOL_PROPERTIES, "Properties"},
                                        {ID_RENAME_LOGIC_SYMBOL, "Rename"}};
    return entries;
  }
  case ExplorerPopup::HmiSubSymbol: {
    static constexpr Entry entries[] = {{ID_OPEN_HMI_SYMBOL, "Open/Edit"},
                                        {ID_DELETE_HMI_SYMBOL, "Delete Item"},
                                        {kSeparator, ""},
                                        {ID_DUPLICATE_HMI_SYMBOL, "Duplicate Symbol"},
                                        {kSeparator, ""},
                                        {ID_HMI_SYMBOL_PROPERTIES, "Properties"},
                                        {ID_RENAME_HMI_SYMBOL, "Rename"}};
    return entries;
  }
  case ExplorerPopup::GlobalSubVar: {
    static constexpr Entry entries[] = {{ID_DELETE_GLOBAL_VARIABLE, "Delete Variable"},
                                        {ID_MODIFY_VARIABLE, "Modify Variable"}};
    return entries;
  }
  case ExplorerPopup::GlobalSubStruct: {
    static constexpr Entry entries[] = {{ID_DELETE_STRUCT, "Delete Struct"},
                                        {ID_MODIFY_STRUCT, "Modify Struct"}};
    return entries;
  }
  case ExplorerPopup::Task: {
    static constexpr Entry entries[] = {{ID_ADD_TASK, "Add Task"}};
    return entries;
  }
  case ExplorerPopup::TaskSub: {
    static constexpr Entry entries[] = {{ID_REMOVE_TASK, "Remove Task"},
                                        {kSeparator, ""},
                                        {ID_NEW_TASK_LIBRARY, "New Library File"}};
    return entries;
  }
  case ExplorerPopup::TaskSubLib: {
    static constexpr Entry entries[] = {{ID_NEW_TASK_NODE, "New Node"},
                                        {ID_NEW_TASK_LINK, "New Link"},
                                        {kSeparator, ""},
                                        {ID_SAVE_TASK_LIBRARY, "Save Library"},
                                        {ID_REMOVE_TASK_LIBRARY, "Remove Library\t"}};
    return entries;
  }
  case ExplorerPopup::TaskSubLibSymbol: {
    static constexpr Entry entries[] = {{ID_OPEN_TASK_SYMBOL, "Open/Edit"},
                                        {ID_DELETE_TASK_SYMBOL, "Delete Item"}};
    return entries;
  }
  // None has an empty list of its own, but NewExplorerPopupMenu returns null for it before asking,
  // so callers can tell "no menu" from a menu without rows.
  case ExplorerPopup::None:
    break;
  }
  return {};
}

} // namespace

// The depth is one less than the number of texts, so {"Main.svg", "Picture", "Demo"} has depth 2
// and index 1 is the parent. Anything that matches no branch falls through to None, as does a
// depth above 4. The project item is recognised by its depth alone, since its text is the
// project's own name.
ExplorerPopup ChooseExplorerPopup(const std::vector<CString> &lineage, int itemData) {
  if (lineage.empty())
    return ExplorerPopup::None;
  const int depth = static_cast<int>(lineage.size()) - 1;
  // The generation counts upwards from the item: 0 is the item, 1 its parent. It must not exceed
  // the depth, because the vector is indexed unchecked; the cases below keep to this by asking for
  // at most depth - 1.
  const auto is = [&](int generation, const char16_t *text) {
    return lineage[generation] == CString(text);
  };
  switch (depth) {
  case 0:
    return ExplorerPopup::Project;
  case 1:
    if (is(0, u"Global"))
      return ExplorerPopup::Global;
    if (is(0, u"Picture"))
      return ExplorerPopup::Picture;
    if (is(0, u"Style"))
      return ExplorerPopup::Style;
    if (is(0, u"Task"))
      return ExplorerPopup::Task;
    break;
  // "Library" is missing from depth 1 on purpose of structure: it holds just the Hmi and Logic
  // branches, which get their own menus here, one level further down.
  case 2:
    if (is(1, u"Library") && is(0, u"Hmi"))
      return ExplorerPopup::Hmi;
    if (is(1, u"Library") && is(0, u"Logic"))
      return ExplorerPopup::Logic;
    if (is(1, u"Global"))
      return ExplorerPopup::GlobalSub;
    if (is(1, u"Picture"))
      return ExplorerPopup::PictureSub;
    if (is(1, u"Style"))
      return ExplorerPopup::StyleSub;
    // The built-in logic task cannot be removed from here.
    if (is(1, u"Task") && !is(0, u"logic_svg"))
      return ExplorerPopup::TaskSub;
    break;
  // Here the text alone is not enough, since a variable and a struct can both sit below a global
  // file. The data value separates them: 6 is a variable and 5 a struct, the values of
  // kItemDataVariable and kItemDataStruct. For a task's file the search for ".svg" starts at index
  // 1, so "a.svg" is found at 1 and passes, while ".svg" and "task.h" give no match.
  case 3:
    if (is(2, u"Library") && is(1, u"Hmi"))
      return ExplorerPopup::HmiSub;
    if (is(2, u"Library") && is(1, u"Logic"))
      return ExplorerPopup::LogicSub;
    if (is(2, u"Global") && itemData == 6)
      return ExplorerPopup::GlobalSubVar;
    if (is(2, u"Global") && itemData == 5)
      return ExplorerPopup::GlobalSubStruct;
    // Task libraries are told from header files by their extension after a real name.
    if (is(2, u"Task") && lineage[0].Find(u".svg", 1) > 0)
      return ExplorerPopup::TaskSubLib;
    break;
  // The item's own text plays no part at this depth, because symbols have free names. For tasks
  // the grandparent must be "coretask"; symbols below another task get no menu.
  case 4:
    if (is(3, u"Library") && is(2, u"Logic"))
      return ExplorerPopup::LogicSubSymbol;
    if (is(3, u"Library") && is(2, u"Hmi"))
      return ExplorerPopup::HmiSubSymbol;
    if (is(3, u"Task") && is(2, u"coretask"))
      return ExplorerPopup::TaskSubLibSymbol;
    break;
  default:
    break;
  }
  return ExplorerPopup::None;
}

// Walks the flat list once and keeps the chain of menus still being filled, so rows land in the
// innermost open one.
wxMenu *NewExplorerPopupMenu(ExplorerPopup popup) {
  if (popup == ExplorerPopup::None)
    return nullptr;
  // The root menu stays at the front and the menu being filled at the back. For the Project popup
  // the stack grows from 1 to 3 at "Existing Item..." and is back at 1 after the two ends.
  // openLabels is one shorter, as the root has no title.
  std::vector<wxMenu *> open{new wxMenu};
  std::vector<const char *> openLabels;
  for (const Entry &entry : EntriesOf(popup)) {
    if (entry.id == kSeparator) {
      open.back()->AppendSeparator();
    } else if (entry.id == kNestedBegin) {
      open.push_back(new wxMenu);
      openLabels.push_back(entry.label);
    } else if (entry.id == kNestedEnd) {
      // The submenu is attached when it closes, not when it opens, and its title waits on
      // openLabels until then. AppendSubMenu hands the submenu to its parent, so deleting the root
      // later frees the whole tree of menus.
      wxMenu *nested = open.back();
      open.pop_back();
      open.back()->AppendSubMenu(nested, wxString::FromUTF8(openLabels.back()));
      openLabels.pop_back();
    } else {
      // The offset brings the id into the range wx accepts: 32824 for "Save Solution" becomes
      // 32824 - 16384 = 16440. Whoever handles the chosen item must add the same offset again.
      open.back()->Append(entry.id - kExplorerMenuIdOffset, wxString::FromUTF8(entry.label));
    }
  }
  // With balanced lists this is the one menu left on the stack, and ownership passes to the
  // caller.
  return open.front();
}
