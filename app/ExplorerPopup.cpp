#include "app/ExplorerPopup.h"

#include <wx/menu.h>

#include <span>
#include <vector>

namespace {

// One menu entry: a command with its label, a separator (id 0), or the start (id -1) and end
// (id -2) of a nested popup.
struct Entry {
  int id;
  const char *label;
};

constexpr int kSeparator = 0;
constexpr int kNestedBegin = -1;
constexpr int kNestedEnd = -2;

// Static arrays: a braced list returned from here would not outlive the return.
std::span<const Entry> EntriesOf(ExplorerPopup popup) {
  switch (popup) {
  case ExplorerPopup::Project: {
    static constexpr Entry entries[] = {{32824, "Save Solution"},
                                        {kSeparator, ""},
                                        {kNestedBegin, "Add"},
                                        {32821, "New Item..."},
                                        {kNestedBegin, "Existing Item..."},
                                        {32841, "Picture File..."},
                                        {32842, "HMI Library File..."},
                                        {32843, "Logic Library File..."},
                                        {32844, "Style File..."},
                                        {32845, "Global File..."},
                                        {kNestedEnd, ""},
                                        {kNestedEnd, ""},
                                        {kSeparator, ""},
                                        {32829, "Properties"},
                                        {kSeparator, ""},
                                        {32825, "Close Solution"}};
    return entries;
  }
  case ExplorerPopup::Global: {
    static constexpr Entry entries[] = {{32856, "Add New Global Item..."},
                                        {32845, "Add Existing Global Item..."}};
    return entries;
  }
  case ExplorerPopup::Picture: {
    static constexpr Entry entries[] = {{32859, "Add New Picture Item..."},
                                        {32841, "Add Existing Picture Item..."},
                                        {33085, "Add 3D Picture Item..."}};
    return entries;
  }
  case ExplorerPopup::Style: {
    static constexpr Entry entries[] = {{32862, "Add New Style Item..."},
                                        {32844, "Add Existing Style Item..."}};
    return entries;
  }
  case ExplorerPopup::Hmi: {
    static constexpr Entry entries[] = {{32865, "Add New Hmi Library"},
                                        {32842, "Add Existing Hmi Library"}};
    return entries;
  }
  case ExplorerPopup::Logic: {
    static constexpr Entry entries[] = {{32867, "Add New Logic Library"},
                                        {32843, "Add Existing Logic Library"}};
    return entries;
  }
  case ExplorerPopup::GlobalSub: {
    static constexpr Entry entries[] = {{kCmdRefreshGlobalItem, "Refresh Global Item"},
                                        {kSeparator, ""},
                                        {32932, "Save Global Item"},
                                        {32870, "Remove Global Item"},
                                        {kSeparator, ""},
                                        {33162, "New Struct"},
                                        {kSeparator, ""},
                                        {32929, "Add Global Variable"},
                                        {33075, "Add Global Function"},
                                        {33154, "Rename"}};
    return entries;
  }
  case ExplorerPopup::PictureSub: {
    static constexpr Entry entries[] = {{32927, "Save Picture Item"},
                                        {32880, "Open Picture"},
                                        {kSeparator, ""},
                                        {32872, "Remove Picture Item"},
                                        {33155, "Rename"}};
    return entries;
  }
  case ExplorerPopup::StyleSub: {
    static constexpr Entry entries[] = {{33035, "Save Style"},        {33034, "Add Style"},
                                        {33036, "Open Style"},        {kSeparator, ""},
                                        {32874, "Remove Style Item"}, {33156, "Rename"}};
    return entries;
  }
  case ExplorerPopup::HmiSub: {
    static constexpr Entry entries[] = {{32894, "Save HMI Library"},   {kSeparator, ""},
                                        {32903, "Add Symbol"},         {kSeparator, ""},
                                        {32876, "Remove HMI Library"}, {33157, "Rename"}};
    return entries;
  }
  case ExplorerPopup::LogicSub: {
    static constexpr Entry entries[] = {
        {32896, "Save Logic Library"},   {kSeparator, ""}, {32899, "Add Node"}, {kSeparator, ""},
        {32878, "Remove Logic Library"}, {33158, "Rename"}};
    return entries;
  }
  case ExplorerPopup::LogicSubSymbol: {
    static constexpr Entry entries[] = {{32915, "Open/Edit"}, {32916, "Delete Item"},
                                        {kSeparator, ""},     {33140, "Duplicate Symbol"},
                                        {kSeparator, ""},     {32943, "Add Connection Pin"},
                                        {kSeparator, ""},     {32917, "Properties"},
                                        {33159, "Rename"}};
    return entries;
  }
  case ExplorerPopup::HmiSubSymbol: {
    static constexpr Entry entries[] = {
        {32919, "Open/Edit"}, {32923, "Delete Item"}, {kSeparator, ""}, {33141, "Duplicate Symbol"},
        {kSeparator, ""},     {32922, "Properties"},  {33160, "Rename"}};
    return entries;
  }
  case ExplorerPopup::GlobalSubVar: {
    static constexpr Entry entries[] = {{kCmdDeleteVariable, "Delete Variable"},
                                        {32939, "Modify Variable"}};
    return entries;
  }
  case ExplorerPopup::GlobalSubStruct: {
    static constexpr Entry entries[] = {{kCmdDeleteStruct, "Delete Struct"},
                                        {32937, "Modify Struct"}};
    return entries;
  }
  case ExplorerPopup::Task: {
    static constexpr Entry entries[] = {{33132, "Add Task"}};
    return entries;
  }
  case ExplorerPopup::TaskSub: {
    static constexpr Entry entries[] = {
        {33153, "Remove Task"}, {kSeparator, ""}, {33163, "New Library File"}};
    return entries;
  }
  case ExplorerPopup::TaskSubLib: {
    static constexpr Entry entries[] = {{33166, "New Node"},
                                        {33167, "New Link"},
                                        {kSeparator, ""},
                                        {33164, "Save Library"},
                                        {33165, "Remove Library\t"}};
    return entries;
  }
  case ExplorerPopup::TaskSubLibSymbol: {
    static constexpr Entry entries[] = {{33168, "Open/Edit"}, {33169, "Delete Item"}};
    return entries;
  }
  case ExplorerPopup::None:
    break;
  }
  return {};
}

} // namespace

ExplorerPopup ChooseExplorerPopup(const std::vector<CString> &lineage, int itemData) {
  if (lineage.empty())
    return ExplorerPopup::None;
  const int depth = static_cast<int>(lineage.size()) - 1;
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

wxMenu *NewExplorerPopupMenu(ExplorerPopup popup) {
  if (popup == ExplorerPopup::None)
    return nullptr;
  std::vector<wxMenu *> open{new wxMenu};
  std::vector<const char *> openLabels;
  for (const Entry &entry : EntriesOf(popup)) {
    if (entry.id == kSeparator) {
      open.back()->AppendSeparator();
    } else if (entry.id == kNestedBegin) {
      open.push_back(new wxMenu);
      openLabels.push_back(entry.label);
    } else if (entry.id == kNestedEnd) {
      wxMenu *nested = open.back();
      open.pop_back();
      open.back()->AppendSubMenu(nested, wxString::FromUTF8(openLabels.back()));
      openLabels.pop_back();
    } else {
      open.back()->Append(entry.id - kExplorerMenuIdOffset, wxString::FromUTF8(entry.label));
    }
  }
  return open.front();
}
