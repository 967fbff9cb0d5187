/*
 * Pins the choice of a context menu and the contents of several menus. The first test lists paths
 * from the project item downwards, turns them round with LineageOf and compares the chosen popup.
 * The second builds menus and flattens them with Labels into one line of text, so that order,
 * nesting, separators and command ids are checked in a single comparison. Both need no window, as
 * they work on texts and wxMenu objects alone.
 */
#include "app/ExplorerPopup.h"

#include "app/FileView.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <memory>
#include <string>

namespace {

// The path reads top down because that is easier to write; its length less one is the depth being
// tested.
struct Row {
  std::vector<const char16_t *> path; // from the project item down to the item
  int data;
  ExplorerPopup expected;
};

// ChooseExplorerPopup wants the item first and the project last, hence the reverse walk: {"Demo",
// "Picture", "Main.svg"} becomes {"Main.svg", "Picture", "Demo"}.
std::vector<CString> LineageOf(const std::vector<const char16_t *> &path) {
  std::vector<CString> lineage;
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    lineage.emplace_back(*it);
  return lineage;
}

TEST(ExplorerPopup, IsChosenByDepthAndTheExactTextsOfTheAncestors) {
  // The rows that expect None guard the borders of the rules: other case ("picture"), the built-in
  // logic task, a global item without a data value, a bare ".svg", a header file, a symbol under
  // another task and a path that is too deep.
  const Row rows[] = {
      {{u"Demo"}, 0, ExplorerPopup::Project},
      {{u"Demo", u"Global"}, 0, ExplorerPopup::Global},
      {{u"Demo", u"Picture"}, 0, ExplorerPopup::Picture},
      {{u"Demo", u"Style"}, 0, ExplorerPopup::Style},
      {{u"Demo", u"Task"}, 0, ExplorerPopup::Task},
      {{u"Demo", u"Library"}, 0, ExplorerPopup::None},
      {{u"Demo", u"picture"}, 0, ExplorerPopup::None},
      {{u"Demo", u"Library", u"Hmi"}, 0, ExplorerPopup::Hmi},
      {{u"Demo", u"Library", u"Logic"}, 0, ExplorerPopup::Logic},
      {{u"Demo", u"Global", u"Global.svg"}, 0, ExplorerPopup::GlobalSub},
      {{u"Demo", u"Picture", u"Main.svg"}, 0, ExplorerPopup::PictureSub},
      {{u"Demo", u"Style", u"Style.qmrr"}, 0, ExplorerPopup::StyleSub},
      {{u"Demo", u"Task", u"coretask"}, 0, ExplorerPopup::TaskSub},
      {{u"Demo", u"Task", u"logic_svg"}, 0, ExplorerPopup::None},
      {{u"Demo", u"Library", u"Hmi", u"Hmi.svg"}, 0, ExplorerPopup::HmiSub},
      {{u"Demo", u"Library", u"Logic", u"Logic.svg"}, 0, ExplorerPopup::LogicSub},
      {{u"Demo", u"Global", u"Global.svg", u"int level"},
       kItemDataVariable,
       ExplorerPopup::GlobalSubVar},
      {{u"Demo", u"Global", u"Global.svg", u"Pump"},
       kItemDataStruct,
       ExplorerPopup::GlobalSubStruct},
      {{u"Demo", u"Global", u"Global.svg", u"f"}, 0, ExplorerPopup::None},
      {{u"Demo", u"Task", u"coretask", u"a.svg"}, 0, ExplorerPopup::TaskSubLib},
      {{u"Demo", u"Task", u"coretask", u".svg"}, 0, ExplorerPopup::None},
      {{u"Demo", u"Task", u"coretask", u"task.h"}, 0, ExplorerPopup::None},
      {{u"Demo", u"Library", u"Logic", u"Logic.svg", u"Gain"}, 0, ExplorerPopup::LogicSubSymbol},
      {{u"Demo", u"Library", u"Hmi", u"Hmi.svg", u"Lamp"}, 0, ExplorerPopup::HmiSubSymbol},
      {{u"Demo", u"Task", u"coretask", u"a.svg", u"Node1"}, 0, ExplorerPopup::TaskSubLibSymbol},
      {{u"Demo", u"Task", u"other", u"a.svg", u"Node1"}, 0, ExplorerPopup::None},
      {{u"Demo", u"Style", u"Style.qmrr", u"button.red", u"x"}, 0, ExplorerPopup::None},
  };
  for (const Row &row : rows) {
    const std::vector<CString> lineage = LineageOf(row.path);
    EXPECT_EQ(ChooseExplorerPopup(lineage, row.data), row.expected)
        << qm::ToUtf8(lineage.front()) << " at depth " << lineage.size() - 1;
  }
  // An empty lineage has no item to index, so it must be answered before the depth is worked out.
  EXPECT_EQ(ChooseExplorerPopup({}, 0), ExplorerPopup::None);
}

// The labels of a menu in order, nested popups in brackets, separators as "-".
std::string Labels(const wxMenu &menu) {
  // Submenus recurse, and the offset is added back, so the text shows the real command ids: menu
  // id 16440 prints as 32824.
  std::string out;
  for (const wxMenuItem *item : menu.GetMenuItems()) {
    if (!out.empty())
      out += "|";
    if (item->IsSeparator())
      out += "-";
    else if (item->IsSubMenu())
      out += item->GetItemLabel().utf8_string() + "[" + Labels(*item->GetSubMenu()) + "]";
    else
      out += std::to_string(item->GetId() + kExplorerMenuIdOffset) + " " +
             item->GetItemLabelText().utf8_string();
  }
  return out;
}

TEST(ExplorerPopup, MenusHoldTheirCommandsInOrderWithNestedPopups) {
  // The numbers are written out rather than taken from the constants, so a changed command id
  // shows up here too.
  const std::pair<ExplorerPopup, const char *> rows[] = {
      {ExplorerPopup::Project, "32824 Save Solution|-|Add[32821 New Item...|Existing Item...["
                               "32841 Picture File...|32842 HMI Library File...|32843 Logic "
                               "Library File...|32844 Style File...|32845 Global File...]]|-|"
                               "32829 Properties|-|32825 Close Solution"},
      {ExplorerPopup::PictureSub, "32927 Save Picture Item|32880 Open Picture|-|32872 Remove "
                                  "Picture Item|33155 Rename"},
      {ExplorerPopup::GlobalSub, "33139 Refresh Global Item|-|32932 Save Global Item|32870 "
                                 "Remove Global Item|-|33162 New Struct|-|32929 Add Global "
                                 "Variable|33075 Add Global Function|33154 Rename"},
      {ExplorerPopup::TaskSubLib,
       "33166 New Node|33167 New Link|-|33164 Save Library|33165 Remove Library"},
  };
  for (const auto &[popup, labels] : rows) {
    // The caller owns the menu; the unique_ptr frees it together with its submenus.
    std::unique_ptr<wxMenu> menu(NewExplorerPopupMenu(popup));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Labels(*menu), labels);
  }
  EXPECT_EQ(NewExplorerPopupMenu(ExplorerPopup::None), nullptr);
}

} // namespace
