// The scenario road: a new project with a page, its tasks frozen from the ribbon, the
// instructor station's scenario list opened from its ribbon category, a category and a
// scenario made there, the scenario's command window opened and Run; then its Add opens a
// command editor, the ribbon answers a click while the window is open, and its Close closes it.
#include "tests/roads/ProgramRoad.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm::road {
namespace {

constexpr int kScenarioTest = 33175;

class ScenarioRoad : public ProgramRoad {
protected:
  // A window of the program appears with the title and takes the keyboard.
  XWindow WaitForDialog(const std::string &title) {
    const XWindow window = m_x->WaitForWindow(title);
    EXPECT_NE(window, 0u) << "no window \"" << title << "\"\n" << m_program->Stderr();
    if (window != 0) {
      EXPECT_TRUE(m_x->WaitForFocus(window)) << title;
    }
    return window;
  }
  void Tabs(int count) {
    for (int i = 0; i < count; ++i)
      m_x->Keys({XK_Tab});
  }
};

TEST_P(ScenarioRoad, TheCommandWindowAnswersAfterRunWhileTheTasksAreFrozen) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  const Rect appButton = WaitForIcon(0, "Quillmar", 16, {m_area.x, m_area.y, 120, 80});

  // The tasks run, then frozen: the freeze is reported in the output pane below the page
  // (the status bar's simulation time at the frame's foot left out).
  const std::optional<Rect> run = TaskTool(kTaskRun, "Run");
  ASSERT_TRUE(run);
  ClickTool(*run);
  const std::optional<Rect> freeze = TaskTool(kTaskFreeze, "Freeze");
  ASSERT_TRUE(freeze);
  const int outputTop = m_page.y + m_page.height + 10;
  const Rect output{m_area.x, outputTop, m_area.width / 2,
                    m_area.y + m_area.height - 40 - outputTop};
  const Screenshot running = m_x->Shot();
  ClickTool(*freeze);
  ASSERT_TRUE(WaitForChange(running, output)) << "no report of the freeze";
  Snap("08-frozen");

  // The Instructor Station category: the last tab.
  const std::vector<Rect> tabs = TabLabels(m_x->Shot(), appButton);
  ASSERT_GE(tabs.size(), 2u) << "no tab labels beside the application button";
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs.back()));
  Snap("09-instructor");
  ClickTool(WaitForTool(kScenarioTest, "Scenario Based Test", "Instructor Station", m_ribbon));
  XWindow list = WaitForDialog("Scenario List");
  ASSERT_NE(list, 0u);
  Snap("10-list");

  // Create Category, past the tree, the description and Scenario Info.
  Tabs(3);
  m_x->Keys({XK_space});
  ASSERT_NE(WaitForDialog("Create Category"), 0u);
  m_x->Type("cat");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForNoWindow("Create Category"));
  ASSERT_TRUE(m_x->WaitForFocus(list));
  // Create Scenario, the next button; the category is chosen already.
  m_x->Keys({XK_Tab});
  m_x->Keys({XK_space});
  ASSERT_NE(WaitForDialog("Create Scenario"), 0u);
  // Past the category's entry and its drop-down button to the name.
  Tabs(2);
  m_x->Type("scene");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForNoWindow("Create Scenario"));
  ASSERT_TRUE(m_x->WaitForFocus(list));
  Snap("11-made");

  // Back to the tree: the category opened, the scenario below it activated.
  for (int i = 0; i < 4; ++i)
    m_x->Keys({XK_Shift_L, XK_Tab});
  const Rect listArea = m_x->Area(list);
  Screenshot before = m_x->Shot();
  m_x->Keys({XK_Down});
  ASSERT_TRUE(WaitForChange(before, listArea));
  before = m_x->Shot();
  m_x->Type("+");
  ASSERT_TRUE(WaitForChange(before, listArea));
  before = m_x->Shot();
  m_x->Keys({XK_Down});
  ASSERT_TRUE(WaitForChange(before, listArea));
  m_x->Keys({XK_Return});
  const XWindow commands = WaitForDialog("Scenario command list - scene");
  ASSERT_NE(commands, 0u);
  Snap("12-commands");

  // Run, past the command list.
  Tabs(1);
  m_x->Keys({XK_space});
  Snap("13-run");
  // Add, past Pause: a command editor.
  Tabs(2);
  m_x->Keys({XK_space});
  const XWindow editor = WaitForDialog("Add command");
  ASSERT_NE(editor, 0u) << "Add did not answer after Run";
  Snap("14-add");
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Add command")) << "the command editor stayed";

  // The ribbon answers while the command window is open: the Home tab shows its tools again.
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs.front()));
  WaitForTool(kTaskEdit, "Edit", "Task Operation", m_ribbon);
  Snap("15-home");

  // Close: the window goes. Escape presses it (it is the window's cancel button) from whichever
  // control the window gives the keyboard back to once a click activates it: a count of Tabs
  // from the clicked list raced the window handing its focus back to the last button pressed.
  const Rect commandArea = m_x->Area(commands);
  ASSERT_TRUE(m_x->FocusClick(commandArea.CenterX(), commandArea.CenterY()));
  ASSERT_TRUE(m_x->WaitForFocus(commands));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Scenario command list")) << "Close did not answer after Run";
  Snap("16-closed");

  // The list closed too, and the program left.
  ASSERT_TRUE(m_x->FocusClick(listArea.CenterX(), listArea.CenterY()));
  ASSERT_TRUE(m_x->WaitForFocus(list));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Scenario List"));
  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScenarioRoad, ::testing::Values(ScreenSize{1920, 1080}), SizeName);

} // namespace
} // namespace qm::road
