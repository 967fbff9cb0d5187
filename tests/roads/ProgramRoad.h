#pragma once
// What a road does as a person at the program: a display of its own, the program started on
// it, a new project made from the application menu, a picture page added from the explorer,
// ribbon tools found by their pictures and pressed, the screen waited on. Each road derives its
// fixture from ProgramRoad.
#include "tests/roads/ProgramProcess.h"
#include "tests/roads/PropertyGrid.h"
#include "tests/roads/RoadIcons.h"
#include "tests/roads/XSession.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <X11/keysym.h>

namespace qm::road {

// The ground of the explorer and of the symbol editor around a symbol.
inline constexpr Rgb kPaneGround = 0x505050;
// The explorer's rows of a new project: the project, Task, logic_svg, Global, global.svg,
// Library, Hmi, Logic, Picture and Style.
inline constexpr std::size_t kNewProjectRows = 10;

// The Task Operation panel's tools.
inline constexpr int kTaskEdit = 32946;
inline constexpr int kTaskFreeze = 32947;
inline constexpr int kTaskRun = 32949;

struct ScreenSize {
  int width, height;
};

// "s1366x768" for the test's name.
std::string SizeName(const ::testing::TestParamInfo<ScreenSize> &info);

// Dark enough to be the ink of a text: what is darker than the page's grey border, as the
// program's black texts and the ribbon's tab labels are.
bool Ink(Rgb colour);

// The printable text of a file the program writes in UTF-16 (as pages are written): its bytes
// without the zeros, enough to look for ASCII words in it.
std::string AsciiOf(const std::filesystem::path &file);

// The box of the pixels of exactly that colour within the area; nothing when there are none.
std::optional<Rect> BoxOf(const Screenshot &shot, Rgb colour, const Rect &area);

// The box of the row the explorer selected since before: the toolkit marks it in its selection
// colour, the commonest strong blue among the pixels that changed (the tree itself is grey).
std::optional<Rect> SelectedRow(const Screenshot &shot, const Screenshot &before, const Rect &area);

// The files under folder whose name ends so, in name order.
std::vector<std::filesystem::path> FilesEndingWith(const std::filesystem::path &folder,
                                                   const std::string &ending);

class ProgramRoad : public ::testing::TestWithParam<ScreenSize> {
protected:
  // A folder of the road's own (its files kept after a failure, or with QM_ROAD_KEEP set) and
  // a display of the parameter's size.
  void SetUp() override;
  void TearDown() override;

  // The program started on the road's display with the road's HOME.
  void Start(const std::vector<std::string> &arguments = {});
  // The screen saved as shots/<name>.png in the road's folder.
  void Snap(const std::string &name);

  // The first place within the area where the picture shows, waited for.
  Rect WaitForPicture(const Screenshot &picture, const Rect &within, const std::string &what);
  Rect WaitForIcon(int id, const std::string &label, int size, const Rect &within);
  // Every place where a ribbon tool shows, large or small as the ribbon shows it; where the
  // ribbon has folded the tool's panel to its icon, the panel's icon opens it first.
  std::vector<Rect> WaitForTools(int id, const std::string &label, const std::string &panel,
                                 const Rect &within);
  Rect WaitForTool(int id, const std::string &label, const std::string &panel, const Rect &within);
  // Presses a ribbon tool as a hand does: the pointer comes to rest on it, the button goes down,
  // and comes up once the tool shows it.
  void ClickTool(const Rect &tool);
  // Whether the quick-access toolbar beside the application button shows the command's button
  // enabled: its picture as the ribbon draws it (a disabled button shows it dimmed).
  bool QuickAccessShows(const Screenshot &shot, int id);
  // Waits until the area differs from how it looked before.
  bool WaitForChange(const Screenshot &before, const Rect &within);
  // The properties pane: the frame's right part beside the page canvas, from the canvas's top.
  Rect PropertiesPane() const;
  // The rows of the property grid in the area once they satisfy ok (a grid lays itself out
  // after a pick); the last rows found at the bound.
  std::vector<GridRow> WaitForGridRows(const Rect &area, bool dark,
                                       const std::function<bool(const std::vector<GridRow> &)> &ok);
  // The script of an event row of the properties pane written: its value cell clicked, F4 opens
  // its list, the entry below the first (a new function) opens the script editor, whose text
  // the lines replace; Accept.
  void WriteEventScript(const GridRow &row, const std::vector<std::string> &lines);
  // A tool of the Task Operation panel: the one right of its Edit on Edit's row (the Script
  // taskview panel shows the same pictures), Edit itself for Edit's id. Nothing, with a
  // failure, when it is not there.
  std::optional<Rect> TaskTool(int id, const std::string &label);

  // GLib's criticals and warnings on the program's standard error fail the road; with
  // QM_ROAD_GTK_CHECK=0 the road reports them without failing.
  void ExpectQuietToolkit();

  // The program started, a new project of that name made from the application menu (its file
  // in m_projectFile, the frame in m_frame, its area in m_area).
  void MakeNewProject(const std::string &name = "roadproj");
  // A new picture page of that name added from the explorer and shown (its file in m_pageFile,
  // its canvas's area in m_page, the ribbon's above it in m_ribbon).
  void AddPicturePage(const std::string &name = "page1");
  // The explorer: its item picked by typing its name's first letter and going down so many
  // rows, its menu opened from the keyboard and the entry at that place chosen.
  void ExplorerCommand(const std::string &item, int down, int entry);
  // A drawing tool of the Object panel chosen, in the folded panel's popup on a small screen.
  void PickTool(int id, const std::string &label);
  // A tool of a folded panel's popup clicked: the popup closes once its command is chosen (the
  // tool's picture leaves the place it held, the popup named so goes) and the frame has the
  // keyboard again. For a command that opens no window of its own.
  void ClickPopupTool(const Rect &tool, const std::string &popup);
  // The page canvas found on the screen: its area in m_page, the ribbon's above it in m_ribbon.
  void SetPage(const Rect &canvas);
  // A point of the canvas at fractions of its size.
  std::pair<int, int> At(double fx, double fy) const;
  // The ribbon's tab labels in the row of the application button, left to right: runs of
  // columns with ink, words closer than a tab's gap taken together. The bar's own buttons
  // (fold, help) at the row's right end are left out.
  std::vector<Rect> TabLabels(const Screenshot &shot, const Rect &appButton) const;
  // A tab chosen with a click on its label; the panels below the tabs change.
  void ClickTab(const Rect &label);
  // The explorer's rows from its top down, each the box of its white letters (the tree's
  // ground is the frame's dark grey).
  std::vector<Rect> ExplorerRows(const Screenshot &shot) const;
  // A page of the project the program was started on opened from the explorer as a person
  // does once the tree shows the project's rows: a click below them gives it the keyboard, the
  // page's name typed selects its row, a click on that row opens it.
  void OpenPageFromExplorer(const std::string &name, std::size_t projectRows);
  // Ctrl+Q, as a person leaves the program; where it asks whether to save the project's
  // changes, the default answer (Yes) is given. The program's exit status, nothing at the bound.
  std::optional<int> QuitSavingChanges();

  std::filesystem::path m_folder;
  XWindow m_frame = 0;
  Rect m_area;
  std::filesystem::path m_projectFile;
  std::filesystem::path m_pageFile;
  Rect m_page, m_ribbon;
  std::unique_ptr<XSession> m_x;
  // Each ribbon tool's look with the pointer away from it, by its place.
  std::map<std::pair<int, int>, Screenshot> m_toolLooks;
  std::unique_ptr<ProgramProcess> m_program;
};

} // namespace qm::road
