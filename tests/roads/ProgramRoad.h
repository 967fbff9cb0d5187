#pragma once
// What a road does as a person at the program: a display of its own, the program started on
// it, a new project made from the application menu, ribbon tools found by their pictures and
// pressed, the screen waited on. Each road derives its fixture from ProgramRoad.
#include "tests/roads/ProgramProcess.h"
#include "tests/roads/RoadIcons.h"
#include "tests/roads/XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <X11/keysym.h>

namespace qm::road {

struct ScreenSize {
  int width, height;
};

inline std::string SizeName(const ::testing::TestParamInfo<ScreenSize> &info) {
  return "s" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The files under folder whose name ends so, in name order.
inline std::vector<std::filesystem::path> FilesEndingWith(const std::filesystem::path &folder,
                                                          const std::string &ending) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() >= ending.size() &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

class ProgramRoad : public ::testing::TestWithParam<ScreenSize> {
protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillmar-road-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    std::filesystem::create_directories(m_folder / "home");
    std::filesystem::create_directories(m_folder / "projects");
    std::filesystem::create_directories(m_folder / "shots");
    m_x = std::make_unique<XSession>(GetParam().width, GetParam().height,
                                     (m_folder / "home").string());
  }
  void TearDown() override {
    if (HasFailure() && m_x)
      Snap("zz-failure");
    m_program.reset();
    m_x.reset();
    if (!HasFailure())
      std::filesystem::remove_all(m_folder);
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

  // The first place within the area where the picture shows, waited for.
  Rect WaitForPicture(const Screenshot &picture, const Rect &within, const std::string &what) {
    std::vector<Rect> found;
    m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          found = shot.Find(picture, within, 8);
          return !found.empty();
        },
        nullptr);
    EXPECT_FALSE(found.empty()) << "the picture of " << what << " is not on the screen";
    return found.empty() ? Rect{} : found.front();
  }
  Rect WaitForIcon(int id, const std::string &label, int size, const Rect &within) {
    return WaitForPicture(CommandIcon(m_x->DisplayName(), id, label, size), within,
                          "command " + std::to_string(id));
  }
  // Every place where a ribbon tool shows, large or small as the ribbon shows it; where the
  // ribbon has folded the tool's panel to its icon, the panel's icon opens it first.
  std::vector<Rect> WaitForTools(int id, const std::string &label, const std::string &panel,
                                 const Rect &within) {
    const Screenshot large = CommandIcon(m_x->DisplayName(), id, label, 32);
    const Screenshot small = CommandIcon(m_x->DisplayName(), id, label, 16);
    const Screenshot folded = CommandIcon(m_x->DisplayName(), 0, panel, 16);
    std::vector<Rect> found, panels;
    const Rect below{within.x, within.y, within.width, m_x->Height() - within.y};
    const auto look = [&](const Screenshot &shot) {
      for (const Screenshot *icon : {&large, &small})
        if (found = shot.Find(*icon, below, 8); !found.empty())
          return true;
      return false;
    };
    m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          panels = shot.Find(folded, within, 8);
          return look(shot) || !panels.empty();
        },
        nullptr);
    // The panel's popup opened once (a second press while it opens would close it again),
    // the pointer brought to the panel's icon before the press.
    if (found.empty() && !panels.empty()) {
      const Rect &panel = panels.front();
      m_x->MoveTo(panel.x + 2, panel.y + 2);
      m_x->MoveTo(panel.CenterX(), panel.CenterY());
      m_x->Click(panel.CenterX(), panel.CenterY());
      m_x->WaitForScreen(look, nullptr);
    }
    EXPECT_FALSE(found.empty()) << "the tool " << label << " is not on the screen";
    return found;
  }
  Rect WaitForTool(int id, const std::string &label, const std::string &panel, const Rect &within) {
    const std::vector<Rect> found = WaitForTools(id, label, panel, within);
    return found.empty() ? Rect{} : found.front();
  }
  // Presses a ribbon tool as a hand does: the pointer comes to rest on it and the tool lights
  // up before the button goes down. The bar takes a press only on the tool it saw the pointer
  // over, and a pointer that jumps in from another window may bring it no motion at all.
  void ClickTool(const Rect &tool) {
    const Screenshot before = m_x->Shot();
    m_x->MoveTo(tool.x + 2, tool.y + 2);
    m_x->MoveTo(tool.CenterX(), tool.CenterY());
    // The icon is opaque: the light shows in the button's margin around it.
    if (!WaitForChange(before, {tool.x - 4, tool.y - 4, tool.width + 8, tool.height + 8}))
      ADD_FAILURE() << "the tool at " << tool.x << "," << tool.y << " did not light up";
    m_x->Click(tool.CenterX(), tool.CenterY());
  }
  // Waits until the area differs from how it looked before.
  bool WaitForChange(const Screenshot &before, const Rect &within) {
    return m_x->WaitForScreen(
        [&](const Screenshot &shot) { return shot.Changed(before, within).has_value(); }, nullptr);
  }

  // GLib's criticals and warnings on the program's standard error fail the road; with
  // QM_ROAD_GTK_CHECK=0 the road reports them without failing.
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

  // The program started, a new project made from the application menu (its file in
  // m_projectFile, the frame in m_frame, its area in m_area).
  void MakeNewProject() {
    Start();
    m_frame = m_x->WaitForWindow("Quillmar for Pellucid");
    ASSERT_NE(m_frame, 0u) << m_program->Stderr();
    ASSERT_TRUE(m_x->WaitForFocus(m_frame));
    m_area = m_x->Area(m_frame);
    const Rect &area = m_area;
    // The application button: the program's own picture at the frame's top left.
    const Rect appButton = WaitForIcon(0, "Quillmar", 16, {area.x, area.y, 120, 80});
    Snap("01-started");

    // Application menu > New > New Project.
    Screenshot before = m_x->Shot();
    m_x->Click(appButton.CenterX(), appButton.CenterY());
    ASSERT_TRUE(WaitForChange(before, {area.x, appButton.y + appButton.height, 300, 200}));
    m_x->Keys({XK_Down});
    m_x->Keys({XK_Right});
    m_x->Keys({XK_Return});
    const XWindow newProject = m_x->WaitForWindow("New Project");
    ASSERT_NE(newProject, 0u) << m_program->Stderr();
    ASSERT_TRUE(m_x->WaitForFocus(newProject));
    m_x->Type("roadproj");
    m_x->Keys({XK_Tab});
    m_x->Type((m_folder / "projects").string());
    // Past Browse... to OK.
    m_x->Keys({XK_Tab});
    m_x->Keys({XK_Tab});
    m_x->Keys({XK_space});
    const std::filesystem::path projectFolder = m_folder / "projects" / "roadproj";
    ASSERT_TRUE(m_x->WaitUntil([&] { return !FilesEndingWith(projectFolder, ".qmrp").empty(); },
                               (m_folder / "projects").string()))
        << m_program->Stderr();
    m_projectFile = FilesEndingWith(projectFolder, ".qmrp").front();
    ASSERT_TRUE(m_x->WaitForNoWindow("New Project"));
    Snap("02-project");
  }

  std::filesystem::path m_folder;
  XWindow m_frame = 0;
  Rect m_area;
  std::filesystem::path m_projectFile;
  std::unique_ptr<XSession> m_x;
  std::unique_ptr<ProgramProcess> m_program;
};

} // namespace qm::road
