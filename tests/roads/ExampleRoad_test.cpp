// The example road: the example project of examples/ opened as a newcomer opens it, from the
// command line, its picture page opened from the explorer, the runtime started from the
// ribbon; the tank's water rises on the screen as the page's Lua script raises the level and a
// JavaScript script sets the water from it, and the pump's JavaScript script shows it running;
// and the example restored from its autosave copy asks to be saved when the program is left.
// The road works on a copy: the example's files stay as they are committed.
#include "tests/roads/ProgramRoad.h"
#include "tests/support/TreePaths.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

// The example's colours: the tank's shell and its water, the pump's rotor while it runs.
constexpr Rgb kShell = 0xC8CCD2;
constexpr Rgb kWater = 0x1E6EE6;
constexpr Rgb kRunning = 0x28C828;
// The rows of the example's explorer, every branch open.
constexpr std::size_t kExampleRows = 14;

// The bytes of every file under the folder, by its path inside it.
std::map<std::string, std::string> FilesOf(const fs::path &folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[fs::relative(entry.path(), folder).string()] = {std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>()};
    }
  return files;
}

class ExampleRoad : public ProgramRoad {
protected:
  // A tool of the Task Operation panel pressed (at this size the panel is never folded).
  void PressTaskTool(int id, const std::string &label) {
    const std::optional<Rect> tool = TaskTool(id, label);
    ASSERT_TRUE(tool);
    ClickTool(*tool);
  }
};

TEST_P(ExampleRoad, TheExampleRunsAndItsTankFills) {
  const fs::path example = fs::path(QM_SOURCE_DIR) / "examples" / "plant";
  const std::map<std::string, std::string> committed = FilesOf(example);
  ASSERT_FALSE(committed.empty()) << "no example in " << example;
  const fs::path copy = m_folder / "projects" / "plant";
  fs::copy(example, copy, fs::copy_options::recursive);

  // Started on the project file, as the README's run command starts it.
  Start({(copy / "plant.qmrp").string()});
  m_frame = m_x->WaitForWindow("plant.qmrp");
  ASSERT_NE(m_frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  m_area = m_x->Area(m_frame);
  Snap("01-started");

  // The picture page found in the explorer by its name and opened: the tank shows.
  ASSERT_NO_FATAL_FAILURE(OpenPageFromExplorer("overview", kExampleRows));
  std::optional<Rect> shell;
  // The page's tank, left of the properties pane: the pane's HMI palette shows the library's
  // own tank picture, at times before the page opens.
  const Rect beforePane{m_area.x, m_area.y, m_area.width * 4 / 5, m_area.height};
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        shell = BoxOf(shot, kShell, beforePane);
        return shell && shell->width > 40 && BoxOf(shot, kWater, *shell).has_value();
      },
      nullptr))
      << "the page does not show the tank with its water";
  Snap("02-page");
  // The page taken from the tank down, so that the ribbon is the frame's part above it.
  SetPage({m_area.x, shell->y, m_area.width, m_area.y + m_area.height - shell->y});
  const Rect water = *BoxOf(m_x->Shot(), kWater, *shell);

  // Run: the level rises from 0 and the water with it: its height leaves the one the page was
  // saved with, then grows (it falls back to empty when the tank is full, and grows again).
  ASSERT_NO_FATAL_FAILURE(PressTaskTool(kTaskRun, "Run"));
  std::optional<Rect> level;
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        level = BoxOf(shot, kWater, *shell);
        return level && level->height != water.height;
      },
      nullptr))
      << "the water stood still at " << water.height << " pixels";
  ASSERT_TRUE(level);
  const int risen = level->height;
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        level = BoxOf(shot, kWater, *shell);
        return level && level->height > risen && level->y + level->height == water.y + water.height;
      },
      nullptr))
      << "the water did not rise from " << risen << " pixels";
  // The pump's JavaScript view script shows it running while the tank is below half full.
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return BoxOf(shot, kRunning, m_area).has_value(); }, nullptr))
      << "the pump does not show it runs";
  Snap("03-running");

  // Stopped from the ribbon, then left with Ctrl+Q, the running project's changes saved into
  // the copy.
  ASSERT_NO_FATAL_FAILURE(PressTaskTool(kTaskEdit, "Edit"));
  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
  EXPECT_EQ(FilesOf(example), committed) << "the committed example was changed";
}

// The example as a crash leaves it, with the autosave copy of its project file beside it:
// started on the project, the program offers the copy; taken, the project holds work no save
// has kept, so Ctrl+Q asks whether to save it, and Yes saves it and takes the copy away.
TEST_P(ExampleRoad, AProjectRestoredFromItsCopyAsksToBeSavedAtTheEnd) {
  const fs::path copy = m_folder / "projects" / "plant";
  fs::copy(fs::path(QM_SOURCE_DIR) / "examples" / "plant", copy, fs::copy_options::recursive);
  fs::copy_file(copy / "plant.qmrp", copy / "plant.qmrp~");
  const std::vector<XWindow> before = m_x->FindWindows("");
  // A window shown since the list was taken whose title is none of the frame's (the frame's
  // "Quillmar for ..." before the project, its file after; the offer carries the program's name).
  const auto newWindow = [&](const std::vector<XWindow> &shown) -> XWindow {
    for (XWindow window : m_x->FindWindows(""))
      if (std::find(shown.begin(), shown.end(), window) == shown.end()) {
        const std::string title = m_x->Title(window);
        if (!title.empty() && title.rfind("Quillmar for", 0) != 0 &&
            title.find("plant.qmrp") == std::string::npos)
          return window;
      }
    return 0;
  };

  Start({(copy / "plant.qmrp").string()});
  XWindow offer = 0;
  ASSERT_TRUE(m_x->WaitUntil([&] { return (offer = newWindow(before)) != 0; }))
      << "the copy was not offered: " << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(offer));
  Snap("01-offered");
  // Its default answer, Yes, takes the copy.
  m_x->Keys({XK_Return});
  m_frame = m_x->WaitForWindow("plant.qmrp");
  ASSERT_NE(m_frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  Snap("02-restored");

  const std::vector<XWindow> shown = m_x->FindWindows("");
  m_x->Keys({XK_Control_L, XK_q});
  XWindow question = 0;
  m_x->WaitUntilOrReadable(
      [&] { return !m_program->Running() || (question = newWindow(shown)) != 0; },
      m_program->EndedFd());
  ASSERT_NE(question, 0u) << "Ctrl+Q left the restored project without asking";
  ASSERT_TRUE(m_x->WaitForFocus(question));
  Snap("03-asked");
  m_x->Keys({XK_Return});
  const std::optional<int> status = m_program->WaitForExit(kHangBound);
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  EXPECT_FALSE(fs::exists(copy / "plant.qmrp~"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExampleRoad, ::testing::Values(ScreenSize{1920, 1080}), SizeName);

} // namespace
} // namespace qm::road
