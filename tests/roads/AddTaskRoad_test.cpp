// The Add Task road: a task module built outside the project, as a module author builds one
// (the system's C compiler and the public module header), added to the example project from
// the explorer's Add Task through its Browse, and the page's value counted by it while the
// tasks run. The road works on a copy of the example whose page scripts are taken out, so that
// the module alone moves the value it shows.
#include "tests/roads/ProgramRoad.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/TreePaths.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

namespace qm::road {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;

// The example's tank shell, the colour its page is found by.
constexpr Rgb kShell = 0xC8CCD2;
// The rows of the example's explorer, every branch open.
constexpr std::size_t kExampleRows = 14;

// The page file (UTF-16 with its byte-order mark) without its script elements.
void TakeOutScripts(const fs::path &page) {
  const std::string bytes = ReadBytes(page);
  std::u16string text;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    text += char16_t(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1])
                                                                << 8);
  // The page's texts are ASCII: a narrow copy is enough to find the elements in.
  std::string narrow(text.begin(), text.end());
  narrow = std::regex_replace(narrow, std::regex("<script[^>]*>[\\s\\S]*?</script>"), "");
  std::string out = bytes.substr(0, 2);
  for (const char c : narrow) {
    out += c;
    out += '\0';
  }
  std::ofstream(page, std::ios::binary) << out;
}

class AddTaskRoad : public ProgramRoad {};

TEST_P(AddTaskRoad, AModuleFromOutsideTheProjectCountsItsValue) {
  // The module, built where a person keeps downloads, with nothing but the module header.
  const fs::path outside = m_folder / "downloads";
  fs::create_directories(outside);
  const fs::path module = outside / "Counter.so";
  const std::string build = "gcc -std=c11 -shared -fPIC -o '" + module.string() + "' '" +
                            QM_SOURCE_DIR + "/examples/sdk/task/Counter.c' -I'" + QM_SOURCE_DIR +
                            "/sdk'";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;

  const fs::path copy = m_folder / "projects" / "plant";
  fs::copy(fs::path(QM_SOURCE_DIR) / "examples" / "plant", copy, fs::copy_options::recursive);
  TakeOutScripts(copy / "picture" / "overview.svg");
  Start({(copy / "plant.qmrp").string()});
  m_frame = m_x->WaitForWindow("plant.qmrp");
  ASSERT_NE(m_frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  m_area = m_x->Area(m_frame);

  // The page, found by its tank; its value texts stand below and right of it.
  ASSERT_NO_FATAL_FAILURE(OpenPageFromExplorer("overview", kExampleRows));
  std::optional<Rect> shell;
  const Rect beforePane{m_area.x, m_area.y, m_area.width * 4 / 5, m_area.height};
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        shell = BoxOf(shot, kShell, beforePane);
        return shell && shell->width > 40;
      },
      nullptr))
      << "the page does not show the tank";
  SetPage({m_area.x, shell->y, m_area.width, m_area.y + m_area.height - shell->y});
  // The flow's label and value: right of the tank and below it, left of the trend.
  const Rect flow{shell->x + shell->width, shell->y + shell->height, 3 * shell->width,
                  shell->height};
  Snap("01-page");

  // Add Task on the explorer's Task branch, its module browsed for outside the project.
  ASSERT_NO_FATAL_FAILURE(ExplorerCommand("t", 0, 1));
  const XWindow addTask = m_x->WaitForWindow("Add Task");
  ASSERT_NE(addTask, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(addTask));
  m_x->Keys({XK_Alt_L, XK_b});
  const XWindow chooser = m_x->WaitForWindow("Task Module");
  ASSERT_NE(chooser, 0u) << "Browse opened no file dialog";
  ASSERT_TRUE(m_x->WaitForFocus(chooser));
  // A typed path opens the chooser's location field.
  m_x->Type(module.string());
  Snap("02-browse");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForNoWindow("Task Module"));
  const fs::path installed = copy / "task" / "Counter" / "Counter.so";
  ASSERT_TRUE(m_x->WaitUntil([&] { return fs::exists(installed); }, installed.string()))
      << m_program->Stderr();
  EXPECT_EQ(ReadBytes(installed), ReadBytes(module));
  // The cycle is the field left to fill: its list opened, its first cycle taken, then OK.
  ASSERT_TRUE(m_x->WaitForFocus(addTask));
  Screenshot before = m_x->Shot();
  m_x->Keys({XK_Alt_L, XK_Down});
  ASSERT_TRUE(WaitForChange(before, m_area)) << "the cycle's list did not open";
  Snap("03-cycle");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForFocus(addTask));
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForNoWindow("Add Task")) << "Add Task did not take the module";
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));

  // Run: the module counts the value up on the page, step after step.
  before = m_x->Shot();
  const std::optional<Rect> run = TaskTool(kTaskRun, "Run");
  ASSERT_TRUE(run);
  ClickTool(*run);
  ASSERT_TRUE(WaitForChange(before, flow)) << "the value stood still";
  before = m_x->Shot();
  ASSERT_TRUE(WaitForChange(before, flow)) << "the value changed once only";
  Snap("04-counting");

  const std::optional<Rect> edit = TaskTool(kTaskEdit, "Edit");
  ASSERT_TRUE(edit);
  ClickTool(*edit);
  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, AddTaskRoad, ::testing::Values(ScreenSize{1920, 1080}), SizeName);

} // namespace
} // namespace qm::road
