// The editing road: a new project made from the application menu, the program left with
// Ctrl+Q, started again on the project file and left through the application menu's Exit.
#include "tests/roads/ProgramProcess.h"
#include "tests/roads/RoadIcons.h"
#include "tests/roads/XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include <X11/keysym.h>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

struct ScreenSize {
  int width, height;
};

class EditingRoad : public ::testing::TestWithParam<ScreenSize> {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillmar-road-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    fs::create_directories(m_folder / "home");
    fs::create_directories(m_folder / "projects");
    fs::create_directories(m_folder / "shots");
    m_x = std::make_unique<XSession>(GetParam().width, GetParam().height,
                                     (m_folder / "home").string());
  }
  void TearDown() override {
    if (HasFailure() && m_x)
      Snap("zz-failure");
    m_program.reset();
    m_x.reset();
    if (!HasFailure())
      fs::remove_all(m_folder);
    else
      std::cerr << "road files kept in " << m_folder << "\n";
  }

  void Start(const std::vector<std::string> &arguments = {}) {
    m_program = std::make_unique<ProgramProcess>(
        QM_QUILLMAR, arguments,
        std::map<std::string, std::string>{{"HOME", (m_folder / "home").string()},
                                           {"DISPLAY", m_x->DisplayName()},
                                           {"NO_AT_BRIDGE", "1"}},
        m_folder.string());
  }
  void Snap(const std::string &name) {
    m_x->Shot().SavePng((m_folder / "shots" / (name + ".png")).string());
  }

  // The first place within the area where the command's picture shows, waited for.
  Rect WaitForIcon(int id, const std::string &label, int size, const Rect &within) {
    const Screenshot icon = CommandIcon(m_x->DisplayName(), id, label, size);
    std::vector<Rect> found;
    m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          found = shot.Find(icon, within, 8);
          return !found.empty();
        },
        nullptr);
    EXPECT_FALSE(found.empty()) << "the picture of command " << id << " is not on the screen";
    return found.empty() ? Rect{} : found.front();
  }
  // Waits until the area differs from how it looked before.
  bool WaitForChange(const Screenshot &before, const Rect &within) {
    return m_x->WaitForScreen(
        [&](const Screenshot &shot) { return shot.Changed(before, within).has_value(); }, nullptr);
  }

  // GLib's criticals and warnings on the program's standard error fail the road. The ribbon
  // prints some at start-up and on the application menu still: with QM_ROAD_GTK_CHECK=0 the
  // road reports them without failing.
  void ExpectQuietToolkit() {
    const std::vector<std::string> complaints = m_program->ToolkitComplaints();
    const char *check = std::getenv("QM_ROAD_GTK_CHECK");
    if (check != nullptr && std::string(check) == "0") {
      for (const std::string &line : complaints)
        std::cerr << "toolkit: " << line << "\n";
      return;
    }
    EXPECT_TRUE(complaints.empty())
        << complaints.size()
        << " toolkit complaints, the first: " << (complaints.empty() ? "" : complaints.front());
  }

  fs::path m_folder;
  std::unique_ptr<XSession> m_x;
  std::unique_ptr<ProgramProcess> m_program;
};

// The files under folder whose name ends so, in name order.
std::vector<fs::path> FilesEndingWith(const fs::path &folder, const std::string &ending) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() >= ending.size() &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST_P(EditingRoad, NewProjectQuitReopenExit) {
  Start();
  const XWindow frame = m_x->WaitForWindow("Quillmar for Pellucid");
  ASSERT_NE(frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(frame));
  const Rect area = m_x->Area(frame);
  // The application button: the program's own picture at the frame's top left.
  const Rect appButton = WaitForIcon(0, "Quillmar", 16, {area.x, area.y, 120, 80});
  Snap("01-started");

  // Application menu > New > New Project.
  Screenshot before = m_x->Shot();
  m_x->Click(appButton.CenterX(), appButton.CenterY());
  ASSERT_TRUE(WaitForChange(before, {area.x, appButton.y + appButton.height, 300, 200}));
  Snap("02-appmenu");
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Right});
  m_x->Keys({XK_Return});
  const XWindow newProject = m_x->WaitForWindow("New Project");
  ASSERT_NE(newProject, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(newProject));
  Snap("03-newproject");
  m_x->Type("roadproj");
  m_x->Keys({XK_Tab});
  m_x->Type((m_folder / "projects").string());
  // Past Browse... to OK.
  m_x->Keys({XK_Tab});
  m_x->Keys({XK_Tab});
  m_x->Keys({XK_space});
  const fs::path projectFolder = m_folder / "projects" / "roadproj";
  ASSERT_TRUE(WaitFor([&] { return !FilesEndingWith(projectFolder, ".qmrp").empty(); }))
      << m_program->Stderr();
  const fs::path projectFile = FilesEndingWith(projectFolder, ".qmrp").front();
  ASSERT_TRUE(m_x->WaitForNoWindow("New Project"));
  Snap("04-project");

  // Ctrl+Q leaves the program.
  m_x->Keys({XK_Control_L, XK_q});
  std::optional<int> status = m_program->WaitForExit(kHangBound);
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();

  // Started again on the project file: the project is back, named in the title.
  Start({projectFile.string()});
  const XWindow reopened = m_x->WaitForWindow("roadproj.qmrp");
  ASSERT_NE(reopened, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(reopened));
  const Rect again = m_x->Area(reopened);
  const Rect menuButton = WaitForIcon(0, "Quillmar", 16, {again.x, again.y, 120, 80});
  // Application menu > Exit, the last entry (Up from the top wraps to it).
  before = m_x->Shot();
  m_x->Click(menuButton.CenterX(), menuButton.CenterY());
  ASSERT_TRUE(WaitForChange(before, {again.x, menuButton.y + menuButton.height, 300, 200}));
  Snap("05-menu-again");
  m_x->Keys({XK_Up});
  m_x->Keys({XK_Return});
  status = m_program->WaitForExit(kHangBound);
  ASSERT_TRUE(status) << "File > Exit did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditingRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenSize> &info) {
                           return "s" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

} // namespace
} // namespace qm::road
