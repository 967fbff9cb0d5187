// The run-design roads: a copy of the example project run as a designer tries it, and left. A
// run changes no file of the design: scripts and tasks run, a setpoint is typed into the edit
// box bound to it in the runtime window (the pump follows it), the runtime window is closed by
// the window manager, the tasks frozen, the project saved and the program left. Every file is
// byte for byte the copy's but the project file, which gains the page that was open and the
// runtime window that the runtime window's first opening adds to a project without one. Opened
// again, the project runs with its designed setpoint. The second road runs the page's scripts and
// quits with Ctrl+Q: nothing is asked, no file changes.
#include "tests/roads/ProgramRoad.h"
#include "tests/support/TreePaths.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

// The example's colours: the tank's shell and its water, the pump's rotor while it runs and
// while it stands.
constexpr Rgb kShell = 0xC8CCD2;
constexpr Rgb kWater = 0x1E6EE6;
constexpr Rgb kRunning = 0x28C828;
constexpr Rgb kStanding = 0x969696;
// The rows of the example's explorer, every branch open.
constexpr std::size_t kExampleRows = 14;
// The ribbon's tools: the Script taskview panel's Run, the Runtime panel's Runtime.
constexpr int kScriptRun = 33149;
constexpr int kRuntimeOpen = 33071;
// The example page's size and its setpoint box (x, y, width, height in page units).
constexpr double kPageWidth = 1920, kPageHeight = 1080;
constexpr double kBoxX = 320, kBoxY = 280, kBoxWidth = 100, kBoxHeight = 34;

// The bytes of every file under the folder, by its path inside it. The project's databases and
// caches and the palettes' symbol pictures are made again by every load (the example has none
// committed): they are left out.
std::map<std::string, std::string> FilesOf(const fs::path &folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    const std::string name = fs::relative(entry.path(), folder).string();
    if (name.starts_with("db/") || name.starts_with("cache/") ||
        name.find("/icon/") != std::string::npos)
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

// The names whose bytes differ between the two sets, or that only one of them has.
std::vector<std::string> Differing(const std::map<std::string, std::string> &a,
                                   const std::map<std::string, std::string> &b) {
  std::vector<std::string> names;
  for (const auto &[name, bytes] : a)
    if (const auto found = b.find(name); found == b.end() || found->second != bytes)
      names.push_back(name);
  for (const auto &[name, bytes] : b)
    if (!a.contains(name))
      names.push_back(name);
  return names;
}

class RunDesignFixture : public ProgramRoad {
protected:
  // The example copied, the program started on it and its picture page opened from the
  // explorer, the page taken from the tank down.
  void OpenExample() {
    const fs::path example = fs::path(QM_SOURCE_DIR) / "examples" / "plant";
    m_copy = m_folder / "projects" / "plant";
    fs::copy(example, m_copy, fs::copy_options::recursive);
    m_designed = FilesOf(m_copy);
    ASSERT_FALSE(m_designed.empty()) << "no example in " << example;
    Start({(m_copy / "plant.qmrp").string()});
    m_frame = m_x->WaitForWindow("plant.qmrp");
    ASSERT_NE(m_frame, 0u) << m_program->Stderr();
    ASSERT_TRUE(m_x->WaitForFocus(m_frame));
    m_area = m_x->Area(m_frame);
    ASSERT_NO_FATAL_FAILURE(OpenPageFromExplorer("overview", kExampleRows));
    const Rect beforePane{m_area.x, m_area.y, m_area.width * 4 / 5, m_area.height};
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          m_shell = BoxOf(shot, kShell, beforePane);
          return m_shell && m_shell->width > 20 && BoxOf(shot, kWater, *m_shell).has_value();
        },
        nullptr))
        << "the page does not show the tank with its water";
    SetPage({m_area.x, m_shell->y, m_area.width, m_area.y + m_area.height - m_shell->y});
    Snap("01-page");
  }

  // A tool of the Task Operation panel pressed; on a small screen the tools are in the folded
  // panel's popup.
  void PressTaskTool(int id, const std::string &label) {
    const std::optional<Rect> pressed = TaskTool(id, label);
    if (!pressed)
      return;
    // The ribbon's own tools stand in its upper part, a popup's below it.
    if (pressed->y - m_area.y < m_ribbon.height * 3 / 4)
      ClickTool(*pressed);
    else
      ClickPopupTool(*pressed, "Task Operation");
  }

  // The Script taskview panel's Run: the leftmost of the Run pictures (the Task Operation
  // panel's Run, when it shows, stands right of it).
  void RunScripts() {
    const std::vector<Rect> found = WaitForTools(kScriptRun, "Run", "Script taskview", m_ribbon);
    ASSERT_FALSE(found.empty());
    ClickTool(*std::min_element(found.begin(), found.end(),
                                [](const Rect &a, const Rect &b) { return a.x < b.x; }));
  }

  // The water's height leaves the one it has now: the level moves. An empty tank (the level
  // just past its top, back at 0) shows no water, which counts as a height of 0.
  void WaitForTheLevelToMove(const Rect &shell, const std::string &where) {
    const auto height = [&](const Screenshot &shot) {
      const std::optional<Rect> water = BoxOf(shot, kWater, shell);
      return water ? water->height : 0;
    };
    const int start = height(m_x->Shot());
    EXPECT_TRUE(
        m_x->WaitForScreen([&](const Screenshot &shot) { return height(shot) != start; }, nullptr))
        << "the level stands still in " << where;
  }

  // The Runtime panel's tool that opens the runtime window: the rightmost of the pictures like
  // it (Reset of the Condition panel looks the same). The window once it has drawn the tank.
  XWindow OpenRuntimeWindow() {
    const std::vector<Rect> found = WaitForTools(kRuntimeOpen, "Runtime", "Runtime", m_ribbon);
    EXPECT_FALSE(found.empty());
    if (found.empty())
      return 0;
    ClickTool(*std::max_element(found.begin(), found.end(),
                                [](const Rect &a, const Rect &b) { return a.x < b.x; }));
    XWindow runtime = 0;
    m_x->WaitUntil([&] {
      for (XWindow window : m_x->FindWindows(""))
        if (window != m_frame && m_x->Area(window).width >= 300) {
          runtime = window;
          return true;
        }
      return false;
    });
    if (runtime == 0)
      return 0;
    const Rect area = m_x->Area(runtime);
    EXPECT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          const std::optional<Rect> shell = BoxOf(shot, kShell, area);
          return shell && BoxOf(shot, kWater, *shell).has_value();
        },
        nullptr))
        << "the runtime window does not show the tank";
    return runtime;
  }

  // Ctrl+Q; the program must end without asking anything. Its exit status.
  std::optional<int> QuitAskingNothing() {
    const std::vector<XWindow> shown = m_x->FindWindows("");
    m_x->Keys({XK_Control_L, XK_q});
    m_x->WaitUntilOrReadable(
        [&] {
          if (!m_program->Running())
            return true;
          for (XWindow window : m_x->FindWindows(""))
            if (std::find(shown.begin(), shown.end(), window) == shown.end())
              return true;
          return false;
        },
        m_program->EndedFd());
    if (m_program->Running()) {
      Snap("quit-question");
      ADD_FAILURE() << "Ctrl+Q asked a question after a run";
      m_x->Keys({XK_Escape});
    }
    return m_program->WaitForExit(kHangBound);
  }

  fs::path m_copy;
  std::map<std::string, std::string> m_designed;
  std::optional<Rect> m_shell;
};

class RunDesignRoad : public RunDesignFixture {};
class RunQuitRoad : public RunDesignFixture {};

TEST_P(RunDesignRoad, ARunLeavesTheDesignAsItWas) {
  ASSERT_NO_FATAL_FAILURE(OpenExample());
  const fs::path projectFile = m_copy / "plant.qmrp";

  // The page's scripts run: the level moves in the editor's page.
  ASSERT_NO_FATAL_FAILURE(RunScripts());
  ASSERT_NO_FATAL_FAILURE(WaitForTheLevelToMove(*m_shell, "the editor"));
  Snap("02-scripts");

  // The tasks run, which saves the project first: the project file is written again with the
  // page that is open, and no page is written.
  const fs::file_time_type written = fs::last_write_time(projectFile);
  ASSERT_NO_FATAL_FAILURE(PressTaskTool(kTaskRun, "Run"));
  ASSERT_TRUE(
      m_x->WaitUntil([&] { return fs::last_write_time(projectFile) != written; }, m_copy.string()))
      << "Run did not save the project";
  EXPECT_EQ(Differing(m_designed, FilesOf(m_copy)), std::vector<std::string>{"plant.qmrp"})
      << "Run's save wrote what the run made";
  EXPECT_NE(AsciiOf(projectFile).find("<activate-view xlink:href=\"picture\\overview.svg\"/>"),
            std::string::npos);
  Snap("03-tasks");

  // The runtime window: titled by its page, its frame within the screen.
  const XWindow runtime = OpenRuntimeWindow();
  ASSERT_NE(runtime, 0u) << m_program->Stderr();
  EXPECT_EQ(m_x->Title(runtime), "overview");
  const Rect window = m_x->Area(runtime);
  EXPECT_GE(window.x, 0);
  EXPECT_GE(window.y, 0);
  EXPECT_LE(window.x + window.width, m_x->Width());
  EXPECT_LE(window.y + window.height, m_x->Height());
  Snap("04-runtime");

  // The setpoint typed into its box: the page is scaled into the window by the smaller of
  // its two scales. A click on the box starts the input; its text goes, "0" is typed.
  const double scale = std::min(window.width / kPageWidth, window.height / kPageHeight);
  const int boxX = window.x + int((kBoxX + kBoxWidth / 2) * scale);
  const int boxY = window.y + int((kBoxY + kBoxHeight / 2) * scale);
  ASSERT_TRUE(m_x->FocusClick(boxX, boxY));
  m_x->Keys({XK_End});
  for (int i = 0; i < 12; ++i)
    m_x->Keys({XK_BackSpace});
  m_x->Type("0");
  // The bound setpoint took it: the pump stands while the tank is below half full, where it
  // ran with the designed setpoint.
  const std::optional<Rect> shell = BoxOf(m_x->Shot(), kShell, window);
  ASSERT_TRUE(shell) << "no tank in the runtime window";
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<Rect> water = BoxOf(shot, kWater, *shell);
        return water && water->height * 10 < shell->height * 4 &&
               !BoxOf(shot, kRunning, window).has_value() &&
               BoxOf(shot, kStanding, window).has_value();
      },
      nullptr))
      << "the pump does not follow the typed setpoint";
  Snap("05-typed");

  // The window manager closes the runtime window (Alt+F4 with it active).
  ASSERT_TRUE(m_x->WaitUntil([&] { return m_x->ActiveWindow() == runtime; }));
  m_x->Keys({XK_Alt_L, XK_F4});
  ASSERT_TRUE(m_x->WaitUntil([&] {
    const std::vector<XWindow> windows = m_x->FindWindows("");
    return std::find(windows.begin(), windows.end(), runtime) == windows.end();
  })) << "the runtime window stayed";
  ASSERT_TRUE(m_x->WaitUntil([&] { return m_x->ActiveWindow() == m_frame; }));

  // Frozen, then the project saved from the application menu: its fifth entry.
  ASSERT_NO_FATAL_FAILURE(PressTaskTool(kTaskFreeze, "Freeze"));
  const fs::file_time_type frozen = fs::last_write_time(projectFile);
  const Rect appButton = WaitForIcon(0, "Quillmar", 16, {m_area.x, m_area.y, 120, 80});
  const Screenshot before = m_x->Shot();
  m_x->Click(appButton.CenterX(), appButton.CenterY());
  ASSERT_TRUE(WaitForChange(before, {m_area.x, appButton.y + appButton.height, 300, 200}));
  for (int i = 0; i < 5; ++i)
    m_x->Keys({XK_Down});
  Snap("06-savemenu");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(
      m_x->WaitUntil([&] { return fs::last_write_time(projectFile) != frozen; }, m_copy.string()))
      << "Save Project did not save the project";

  // Left; nothing is asked, and every file is as designed but the project file, which holds
  // the page that was open and the runtime window that the runtime window's first opening adds
  // to a project without one, a window of the page's size.
  const std::optional<int> status = QuitAskingNothing();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  std::map<std::string, std::string> after = FilesOf(m_copy);
  EXPECT_EQ(Differing(m_designed, after), std::vector<std::string>{"plant.qmrp"});
  const std::string project = AsciiOf(projectFile);
  EXPECT_NE(project.find("<pg-window id=\"window\""), std::string::npos) << project;
  EXPECT_NE(project.find("xlink:href=\"picture\\overview.svg\""), std::string::npos) << project;

  // Opened again (the page that was open opens with it): the page holds the designed setpoint,
  // and the pump runs below half full.
  ExpectQuietToolkit();
  Start({projectFile.string()});
  m_frame = m_x->WaitForWindow("plant.qmrp");
  ASSERT_NE(m_frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  EXPECT_NE(
      AsciiOf(m_copy / "picture" / "overview.svg").find("variable=\"setpoint\" initial=\"50\""),
      std::string::npos);
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return BoxOf(shot, kWater, *m_shell).has_value(); }, nullptr))
      << "the reopened project does not show its page";
  ASSERT_NO_FATAL_FAILURE(RunScripts());
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<Rect> water = BoxOf(shot, kWater, *m_shell);
        return water && water->height * 10 < m_shell->height * 4 &&
               BoxOf(shot, kRunning, m_area).has_value();
      },
      nullptr))
      << "the reopened project's pump does not run below its designed setpoint";
  Snap("07-reopened");
  const std::optional<int> second = QuitAskingNothing();
  ASSERT_TRUE(second) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*second, 0) << m_program->Stderr();
  EXPECT_EQ(Differing(after, FilesOf(m_copy)), std::vector<std::string>{});
  ExpectQuietToolkit();
}

TEST_P(RunQuitRoad, RunThenCtrlQAsksNothingAndChangesNoFile) {
  ASSERT_NO_FATAL_FAILURE(OpenExample());
  ASSERT_NO_FATAL_FAILURE(RunScripts());
  ASSERT_NO_FATAL_FAILURE(WaitForTheLevelToMove(*m_shell, "the editor"));
  Snap("02-running");
  const std::optional<int> status = QuitAskingNothing();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  EXPECT_EQ(Differing(m_designed, FilesOf(m_copy)), std::vector<std::string>{});
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, RunDesignRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, RunQuitRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
