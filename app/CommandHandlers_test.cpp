#include "app/AppTestSupport.h"

#include "app/CommandHandlers.h"
#include "app/CommandIds.h"
#include "app/CommandWays.h"
#include "app/QuillmarView.h"
#include "app/RibbonCommandTable.h"
#include "tests/support/TreePaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace qm::test {
namespace {

// Every command a row of the ribbon's table carries, with the row's label for the message.
std::map<int, std::string> RibbonCommands() {
  std::map<int, std::string> commands;
  const auto add = [&](int id, const char *label) {
    if (id != 0)
      commands.emplace(id, label != nullptr ? label : "");
  };
  for (const ribbon::ElementRow &row : ribbon::Elements())
    if (row.kind != ribbon::Kind::Label && row.kind != ribbon::Kind::Separator &&
        row.kind != ribbon::Kind::ToolSpacer)
      add(row.id, row.label);
  for (const ribbon::HiddenRow &row : ribbon::HiddenElements())
    add(row.id, row.label);
  for (const ribbon::MenuTable &menu : ribbon::Menus())
    for (const ribbon::MenuRow &row : menu.rows)
      add(row.id, row.label);
  for (const ribbon::AppMenuRow &row : ribbon::ApplicationMenu())
    if (row.kind == ribbon::Kind::Button)
      add(row.id, row.label);
  for (const int id : ribbon::QuickAccess())
    add(id, "quick access");
  for (const ribbon::ColourButtonRow &button : ribbon::ColourButtons())
    for (const ribbon::ExtraRow &row : button.extras)
      if (row.kind != ribbon::Kind::Separator)
        add(row.id, row.label);
  for (const ribbon::ListRow &row : ribbon::ListButtons()) {
    add(row.id, row.label);
    add(row.moreId, "more lines");
  }
  return commands;
}

// How many parts answer a command: the frame's parts and the application on the frame, the
// active editor view, the ribbon itself.
int HandlersOf(const CMainFrame &frame, int id) {
  return frame.GetCommandHandlers().CountOf(id) + (CQuillmarView::RunsCommand(id) ? 1 : 0) +
         (CMainRibbon::RunsCommand(id) ? 1 : 0);
}

// Every id the program names in its header of command ids, by name.
std::map<std::string, int> NamedIds() {
  std::ifstream header(qm::test::tree::SourceDir() + "/app/CommandIds.h");
  const std::regex definition(R"(inline constexpr int (ID_\w+) = (\d+);)");
  std::map<std::string, int> ids;
  for (std::string line; std::getline(header, line);)
    if (std::smatch match; std::regex_search(line, match, definition))
      ids.emplace(match[1], std::stoi(match[2]));
  return ids;
}

TEST(CommandHandlers, EveryCommandOfTheRibbonHasExactlyOneHandler) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  const std::map<int, std::string> commands = RibbonCommands();
  ASSERT_GT(commands.size(), 150u);
  for (const auto &[id, label] : commands)
    EXPECT_EQ(HandlersOf(program.Frame(), id), 1) << id << " \"" << label << "\"";

  // Each id has a row of the table of ways a person reaches it (the road walks them), or a row
  // that says why none does.
  const std::map<std::string, int> ids = NamedIds();
  ASSERT_GT(ids.size(), 250u);
  for (const auto &[name, id] : ids) {
    bool reached = false, reason = false;
    for (const commandways::Row &row : commandways::Rows())
      if (row.id == id) {
        reached = reached || row.way != commandways::Way::Nowhere;
        reason = reason || (row.way == commandways::Way::Nowhere && row.sees[0] != '\0');
      }
    EXPECT_TRUE(reached || reason) << name << " has no way in the table";
  }
}

TEST(CommandHandlers, CountTheHandlersBoundThroughThemAndRunThem) {
  wxEvtHandler target;
  CCommandHandlers handlers(target);
  int runs = 0;
  handlers.Add(ID_SNAP, [&](wxCommandEvent &) { ++runs; });
  handlers.AddRule(ID_SNAP, [&](wxUpdateUIEvent &event) { event.Enable(false); });
  EXPECT_EQ(handlers.CountOf(ID_SNAP), 1);
  EXPECT_EQ(handlers.CountOf(ID_RESET), 0);

  wxCommandEvent command(wxEVT_MENU, ID_SNAP);
  EXPECT_TRUE(target.ProcessEvent(command));
  EXPECT_EQ(runs, 1);
  wxCommandEvent other(wxEVT_MENU, ID_RESET);
  EXPECT_FALSE(target.ProcessEvent(other));
  wxUpdateUIEvent update(ID_SNAP);
  target.ProcessEvent(update);
  EXPECT_FALSE(update.GetEnabled());
}

} // namespace
} // namespace qm::test
