/*
 * Drives the tool and mode commands through a started program's main frame, sending them as menu
 * events and then reading back the frame's checks and the library's state. The first test goes
 * through the tools and a fallback reported by the library. The second opens a copied project and
 * follows the task modes, using the presence of the project file to tell whether a command saved,
 * then switches the scripts on and off.
 */
#include "app/AppTestSupport.h"
#include "tests/support/TreePaths.h"

#include "app/HostCallbacks.h"
#include "platform/WxText.h"

#include "sdk/quillmar/QmrApi.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

struct ToolRow {
  int command;
  int tool;
};
// Plain numbers stand here instead of the program's constants, so changing the value of a command
// id or a tool number makes the test fail.
constexpr ToolRow kTools[] = {{32776, -1},  {32785, 13},  {32786, 15}, {32787, 16},
                              {32788, 17},  {32789, 18},  {32790, 19}, {32791, 21},
                              {33056, 23},  {32793, 25},  {33144, 26}, {33145, 27},
                              {33057, 144}, {33058, 208}, {32958, 35}, {32792, 22}};

// ProcessWindowEvent runs the handler before it returns, so the effects within the frame can be
// checked straight after.
void SendCommand(CMainFrame &frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&frame);
  frame.ProcessWindowEvent(event);
}

TEST(ToolCommands, SetTheToolNumberAndCheckOnlyTheirButtonTheLibrarysFallbackMovesTheCheck) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  // The image tool asks for its picture too: here the choice is cancelled.
  int choices = 0;
  // The empty path counts as a cancelled choice, and no modal dialog opens to block the test.
  frame.SetFileChooser([&](const CString &) {
    ++choices;
    return CString();
  });
  EXPECT_EQ(CMainFrame::ToolOfCommand(57600), -2);
  for (const ToolRow &row : kTools) {
    SCOPED_TRACE(row.command);
    EXPECT_EQ(CMainFrame::ToolOfCommand(row.command), row.tool);
    SendCommand(frame, row.command);
    EXPECT_EQ(frame.GetCurrentTool(), row.tool);
    // Going through the whole table also proves that the previous tool's button lost its check.
    for (const ToolRow &other : kTools)
      EXPECT_EQ(frame.IsCommandChecked(other.command), other.command == row.command)
          << other.command;
  }
  // One choice after the whole loop means that only the image tool asked for a file.
  EXPECT_EQ(choices, 1);
  SendCommand(frame, 32790);
  ASSERT_TRUE(frame.IsCommandChecked(32790));
  // The library falls back to the select tool.
  SelectToolBarCallBack(-1, nullptr);
  EXPECT_TRUE(frame.IsCommandChecked(32776));
  EXPECT_FALSE(frame.IsCommandChecked(32790));
}

TEST(OperationModes, RunSavesAndRunsFreezeStepAndEditOnlySetTheModeScriptsRunAndFreeze) {
  StartedProgram program;
  ASSERT_TRUE(program.Start());
  CMainFrame &frame = program.Frame();
  // No project loaded: edit mode and stopped scripts are checked.
  EXPECT_TRUE(frame.IsCommandChecked(32946));
  EXPECT_TRUE(frame.IsCommandChecked(33148));
  EXPECT_FALSE(frame.IsCommandChecked(33149));

  // The test deletes and rewrites the project file, so it works on a copy and leaves the fixture
  // intact.
  const fs::path project = program.Folder() / "project";
  fs::copy(fs::path(QM_FIXTURES_DIR) / "project", project, fs::copy_options::recursive);
  frame.OpenProject(FromUtf8((project / "Demo.qmrp").string()));
  ASSERT_TRUE(frame.IsProjectLoaded());

  struct Step {
    int command;
    int mode;
    bool saves;
  } steps[] = {{32949, 3, true}, {32947, 1, false}, {32949, 3, true}, {32946, 0, false}};
  for (const Step &step : steps) {
    SCOPED_TRACE(step.command);
    // With the file gone, only a save can bring it back, which makes its existence the sign of
    // one.
    fs::remove(project / "Demo.qmrp");
    SendCommand(frame, step.command);
    // The mode changes some time after the command returns, so events are pumped until it arrives.
    ASSERT_TRUE(PumpUntil([&] { return qmrGetTaskOperationMode() == step.mode; }));
    EXPECT_EQ(fs::exists(project / "Demo.qmrp"), step.saves);
    for (const int command : {32946, 32947, 32948, 32949})
      EXPECT_EQ(frame.IsCommandChecked(command), command == step.command) << command;
    if (step.command != 32947)
      continue;
    // Step from freeze runs one cycle of ticks (the project time moves on) and freezes again;
    // it saves nothing.
    const std::uint64_t frozen = qmrGetCurrentTime();
    SendCommand(frame, 32948);
    // The mode is already 1 before the step, so that test alone could pass at once; the advanced
    // time shows that the step really ran.
    ASSERT_TRUE(
        PumpUntil([&] { return qmrGetCurrentTime() > frozen && qmrGetTaskOperationMode() == 1; }));
    EXPECT_FALSE(fs::exists(project / "Demo.qmrp"));
  }

  // The script mode is read back without pumping, unlike the task mode.
  SendCommand(frame, 33149);
  EXPECT_TRUE(qmrGetScriptOperationMode());
  EXPECT_TRUE(frame.IsCommandChecked(33149));
  EXPECT_FALSE(frame.IsCommandChecked(33148));
  SendCommand(frame, 33148);
  EXPECT_FALSE(qmrGetScriptOperationMode());
  EXPECT_TRUE(frame.IsCommandChecked(33148));
}

} // namespace
} // namespace qm::test
