#include "tests/roads/ProgramRoad.h"
#include "tests/support/TreePaths.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

namespace qm::road {

namespace fs = std::filesystem;

namespace {
constexpr Rgb kWhite = 0xFFFFFF;
} // namespace

std::string SizeName(const ::testing::TestParamInfo<ScreenSize> &info) {
  return "s" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

bool Ink(Rgb colour) {
  const int r = int(colour >> 16 & 0xFF), g = int(colour >> 8 & 0xFF), b = int(colour & 0xFF);
  return r * 3 + g * 6 + b < 100 * 10;
}

std::string AsciiOf(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
    if (*it != '\0')
      text.push_back(*it);
  return text;
}

std::optional<Rect> BoxOf(const Screenshot &shot, Rgb colour, const Rect &area) {
  int left = area.x + area.width, top = area.y + area.height, right = area.x - 1,
      bottom = area.y - 1;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (shot.At(x, y) == colour) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < left)
    return std::nullopt;
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

std::optional<Rect> SelectedRow(const Screenshot &shot, const Screenshot &before,
                                const Rect &area) {
  std::map<Rgb, int> blues;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      const Rgb colour = shot.At(x, y);
      const int r = int(colour >> 16 & 0xFF), b = int(colour & 0xFF);
      if (b > 150 && b - r > 80 && before.At(x, y) != colour)
        ++blues[colour];
    }
  if (blues.empty())
    return std::nullopt;
  const Rgb selection =
      std::max_element(blues.begin(), blues.end(), [](const auto &a, const auto &b) {
        return a.second < b.second;
      })->first;
  std::optional<Rect> found;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (shot.At(x, y) == selection && before.At(x, y) != selection) {
        if (!found) {
          found = Rect{x, y, 1, 1};
          continue;
        }
        const int right = std::max(found->x + found->width, x + 1);
        const int bottom = std::max(found->y + found->height, y + 1);
        found->x = std::min(found->x, x);
        found->y = std::min(found->y, y);
        found->width = right - found->x;
        found->height = bottom - found->y;
      }
  return found;
}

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

void ProgramRoad::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "quillmar-road-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  m_folder = pattern;
  fs::create_directories(m_folder / "home");
  fs::create_directories(m_folder / "projects");
  fs::create_directories(m_folder / "shots");
  m_x =
      std::make_unique<XSession>(GetParam().width, GetParam().height, (m_folder / "home").string());
}

void ProgramRoad::TearDown() {
  if (HasFailure() && m_x)
    Snap("zz-failure");
  // Every program the road started answers for its toolkit's complaints, whether or not the
  // road asked.
  if (m_program)
    ExpectQuietToolkit();
  m_program.reset();
  m_x.reset();
  if (!HasFailure() && std::getenv("QM_ROAD_KEEP") == nullptr)
    fs::remove_all(m_folder);
  else
    std::cerr << "road files kept in " << m_folder << "\n";
}

void ProgramRoad::Start(const std::vector<std::string> &arguments) {
  // The program before answers for its complaints before its log is written over.
  if (m_program)
    ExpectQuietToolkit();
  m_program = std::make_unique<ProgramProcess>(
      qm::test::tree::BinaryDir() + "/app/quillmar", arguments,
      std::map<std::string, std::string>{{"HOME", (m_folder / "home").string()},
                                         {"DISPLAY", m_x->DisplayName()},
                                         {"NO_AT_BRIDGE", "1"},
                                         // The road's desktop has no session bus: the file
                                         // chooser keeps its settings in memory, as GSettings
                                         // does without one, instead of asking dconf for it.
                                         {"GSETTINGS_BACKEND", "memory"}},
      m_folder.string());
}

void ProgramRoad::Snap(const std::string &name) {
  m_x->Shot().SavePng((m_folder / "shots" / (name + ".png")).string());
}

Rect ProgramRoad::WaitForPicture(const Screenshot &picture, const Rect &within,
                                 const std::string &what) {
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

Rect ProgramRoad::WaitForIcon(int id, const std::string &label, int size, const Rect &within) {
  return WaitForPicture(CommandIcon(m_x->DisplayName(), id, label, size), within,
                        "command " + std::to_string(id));
}

std::vector<Rect> ProgramRoad::WaitForTools(int id, const std::string &label,
                                            const std::string &panel, const Rect &within) {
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
  // The panel's popup opened once (a second press while it opens would close it again), the
  // pointer brought to the panel's icon before the press.
  if (found.empty() && !panels.empty()) {
    const Rect &folder = panels.front();
    m_x->MoveTo(folder.x + 2, folder.y + 2);
    m_x->MoveTo(folder.CenterX(), folder.CenterY());
    m_x->Click(folder.CenterX(), folder.CenterY());
    m_x->WaitForScreen(look, nullptr);
  }
  EXPECT_FALSE(found.empty()) << "the tool " << label << " is not on the screen";
  return found;
}

Rect ProgramRoad::WaitForTool(int id, const std::string &label, const std::string &panel,
                              const Rect &within) {
  const std::vector<Rect> found = WaitForTools(id, label, panel, within);
  return found.empty() ? Rect{} : found.front();
}

std::optional<Rect> ProgramRoad::TaskTool(int id, const std::string &label) {
  const Rect edit = WaitForTool(kTaskEdit, "Edit", "Task Operation", m_ribbon);
  if (id == kTaskEdit)
    return edit;
  for (const Rect &found : WaitForTools(id, label, "Task Operation", m_ribbon))
    if (found.x > edit.x && std::abs(found.y - edit.y) <= 4)
      return found;
  ADD_FAILURE() << "no " << label << " beside the task operation's Edit";
  return std::nullopt;
}

void ProgramRoad::ClickTool(const Rect &tool) {
  // The pointer comes to rest on the tool as a hand brings it (a step beside it, then onto it),
  // the button goes down and comes up once the tool shows the press: a click given the moment
  // the pointer came onto a tool of a panel was at times lost under load. The icon is opaque:
  // the light shows in the button's margin around it.
  const Rect margin{tool.x - 4, tool.y - 4, tool.width + 8, tool.height + 8};
  const auto [px, py] = m_x->Pointer();
  if (margin.Contains(px, py)) {
    // The pointer rests on the tool since its last click, which opened a window: the tool
    // stayed lit, and is pressed in the same look. The pointer leaves it first, and the tool
    // shows as it was before that click.
    m_x->MoveTo(m_area.CenterX(), m_area.CenterY());
    const auto unlit = m_toolLooks.find({tool.x, tool.y});
    if (unlit != m_toolLooks.end() &&
        !m_x->WaitForScreen(
            [&](const Screenshot &shot) { return !shot.Find(unlit->second, margin, 8).empty(); },
            nullptr))
      ADD_FAILURE() << "the tool at " << tool.x << "," << tool.y << " stays lit";
  }
  const Screenshot before = m_x->Shot();
  m_toolLooks[{tool.x, tool.y}] = before.Crop(margin);
  m_x->MoveTo(tool.x + 2, tool.y + 2);
  m_x->MoveTo(tool.CenterX(), tool.CenterY());
  m_x->Press();
  if (!WaitForChange(before, margin))
    ADD_FAILURE() << "the tool at " << tool.x << "," << tool.y << " did not go down";
  m_x->Release();
}

bool ProgramRoad::WaitForChange(const Screenshot &before, const Rect &within) {
  return m_x->WaitForScreen(
      [&](const Screenshot &shot) { return shot.Changed(before, within).has_value(); }, nullptr);
}

void ProgramRoad::ExpectQuietToolkit() {
  const std::vector<std::string> complaints = m_program->ToolkitComplaints();
  const char *check = std::getenv("QM_ROAD_GTK_CHECK");
  if (check != nullptr && std::string(check) == "0") {
    for (const std::string &line : complaints)
      std::cerr << "toolkit: " << line << "\n";
    return;
  }
  EXPECT_TRUE(complaints.empty()) << complaints.size() << " toolkit complaints, the first: "
                                  << (complaints.empty() ? "" : complaints.front());
}

void ProgramRoad::MakeNewProject(const std::string &name) {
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
  const Screenshot before = m_x->Shot();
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
  m_x->Type(name);
  m_x->Keys({XK_Tab});
  m_x->Type((m_folder / "projects").string());
  // Past Browse... to OK.
  m_x->Keys({XK_Tab});
  m_x->Keys({XK_Tab});
  m_x->Keys({XK_space});
  const fs::path projectFolder = m_folder / "projects" / name;
  ASSERT_TRUE(m_x->WaitUntil([&] { return !FilesEndingWith(projectFolder, ".qmrp").empty(); },
                             (m_folder / "projects").string()))
      << m_program->Stderr();
  m_projectFile = FilesEndingWith(projectFolder, ".qmrp").front();
  ASSERT_TRUE(m_x->WaitForNoWindow("New Project"));
  // The explorer is filled after the file is written: a letter typed to it before goes to an
  // empty tree. Waited for are the new project's rows, not the pane's first change, which may be
  // a part of its drawing.
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return ExplorerRows(shot).size() >= kNewProjectRows; },
      nullptr))
      << "the explorer shows no project";
  Snap("04-project");
}

void ProgramRoad::ExplorerCommand(const std::string &item, int down, int entry) {
  const Rect explorer{m_area.x, m_area.y, m_area.width / 4, m_area.height};
  // The explorer's empty end below its rows: a click on a row (at 1366x768 the middle of the
  // pane holds the Style row) at times lost the letter typed after it, and a click on a row of
  // a shown symbol or page would bring its canvas the keyboard.
  ASSERT_TRUE(m_x->FocusClick(m_area.x + 60, m_area.y + m_area.height * 3 / 4));
  // The keys go where the X server has the focus: after a dialog closed that is the frame only
  // once the window manager has handed it back.
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  Screenshot before = m_x->Shot();
  m_x->Type(item);
  ASSERT_TRUE(WaitForChange(before, explorer));
  for (int i = 0; i < down; ++i) {
    before = m_x->Shot();
    m_x->Keys({XK_Down});
    ASSERT_TRUE(WaitForChange(before, explorer));
  }
  before = m_x->Shot();
  m_x->Keys({XK_Shift_L, XK_F10});
  ASSERT_TRUE(WaitForChange(before, m_area));
  for (int i = 0; i < entry; ++i)
    m_x->Keys({XK_Down});
  m_x->Keys({XK_Return});
}

void ProgramRoad::PickTool(int id, const std::string &label) {
  const Rect tool = WaitForTool(id, label, "Object", m_ribbon);
  if (tool.y < m_page.y)
    ClickTool(tool);
  else
    ClickPopupTool(tool, "Object");
}

void ProgramRoad::ClickPopupTool(const Rect &tool, const std::string &popup) {
  // Taken before the click: once the popup has closed the place shows what lay beneath.
  const Screenshot picture = m_x->Shot().Crop(tool);
  ClickTool(tool);
  const Rect around{tool.x - 4, tool.y - 4, tool.width + 8, tool.height + 8};
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return shot.Find(picture, around, 8).empty(); }, nullptr))
      << "the " << popup << " popup stayed open after its command";
  // The tool's pressed look alone passed for the closing: the program closes the popup once
  // the click is handled and the window manager hands the keyboard back after that, so under
  // load the next drag went to the popup still over the page, or the next Ctrl+S to the popup
  // that still had the keyboard.
  ASSERT_TRUE(m_x->WaitForNoWindow(popup)) << "the " << popup << " popup stayed open";
  ASSERT_TRUE(m_x->WaitForFocus(m_frame)) << "the frame did not get the keyboard back";
}

void ProgramRoad::AddPicturePage(const std::string &name) {
  const fs::path projectFolder = m_projectFile.parent_path();
  Screenshot before;
  // The explorer, the frame's left pane: its Picture branch picked by typing its name, its
  // menu opened from the keyboard, Add New Picture Item.
  const Rect explorer{m_area.x, m_area.y, m_area.width / 4, m_area.height};
  // The explorer's empty end below its rows: a click on a row (at 1366x768 the middle of the
  // pane holds the Style row) at times lost the letter typed after it.
  ASSERT_TRUE(m_x->FocusClick(m_area.x + 60, m_area.y + m_area.height * 3 / 4));
  // The New Project dialog just closed: the keys reach the frame once it has the X focus.
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  before = m_x->Shot();
  m_x->Type("p");
  ASSERT_TRUE(WaitForChange(before, explorer));
  Snap("05-picked");
  before = m_x->Shot();
  m_x->Keys({XK_Shift_L, XK_F10});
  ASSERT_TRUE(WaitForChange(before, m_area));
  Snap("05-explorermenu");
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Return});
  const XWindow newItem = m_x->WaitForWindow("New Picture File");
  ASSERT_NE(newItem, 0u);
  ASSERT_TRUE(m_x->WaitForFocus(newItem));
  Snap("06-newitem");
  m_x->Type(name);
  // Return presses Create.
  m_x->Keys({XK_Return});
  const std::string file = name + ".svg";
  ASSERT_TRUE(m_x->WaitUntil([&] { return !FilesEndingWith(projectFolder, file).empty(); },
                             projectFolder.string()))
      << m_program->Stderr();
  m_pageFile = FilesEndingWith(projectFolder / "picture", file).front();
  // The page canvas, once the dialog has gone: the large page-coloured region that came with
  // the page, a good part of the frame (the tab's first drawing shows a smaller white band
  // above where the canvas goes).
  ASSERT_TRUE(m_x->WaitForNoWindow("New Picture File"));
  std::optional<Rect> canvas;
  m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        canvas = shot.LargestRegion(kWhite, m_area);
        return canvas && canvas->width > m_area.width / 3 && canvas->height > m_area.height / 3;
      },
      nullptr);
  Snap("07-page");
  ASSERT_TRUE(canvas && canvas->width > m_area.width / 3 && canvas->height > m_area.height / 3);
  SetPage(*canvas);
}

Rect ProgramRoad::PropertiesPane() const {
  const int left = m_page.x + m_page.width;
  return {left, m_page.y, m_area.x + m_area.width - left, m_area.y + m_area.height - m_page.y};
}

std::vector<GridRow>
ProgramRoad::WaitForGridRows(const Rect &area, bool dark,
                             const std::function<bool(const std::vector<GridRow> &)> &ok) {
  std::vector<GridRow> rows;
  m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        rows = GridRows(shot, area, dark);
        return ok(rows);
      },
      nullptr);
  return rows;
}

void ProgramRoad::WriteEventScript(const GridRow &row, const std::vector<std::string> &lines) {
  const Rect pane = PropertiesPane();
  Screenshot before = m_x->Shot();
  m_x->Click(m_area.x + m_area.width - 60, row.y + row.height / 2);
  ASSERT_TRUE(WaitForChange(before, {pane.x, row.y, pane.width, row.height}));
  before = m_x->Shot();
  m_x->Keys({XK_F4});
  ASSERT_TRUE(WaitForChange(before, pane));
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Return});
  const XWindow editor = m_x->WaitForWindow("Script Editor");
  ASSERT_NE(editor, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(editor));
  const Rect area = m_x->Area(editor);
  // The editor fills in the function's frame after it shows; the typing comes after that. The
  // window is mapped before it draws: until then the frame beneath shows through it, whose ink
  // passed for the editor's, and Ctrl+A came before the editor's text (the lines typed then
  // went after its frame). The editor's text stands on its white page.
  const Rect firstLines{area.x, area.y + 50, area.width / 2, 120};
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        long white = 0, ink = 0;
        for (int y = firstLines.y; y < firstLines.y + firstLines.height; ++y)
          for (int x = firstLines.x; x < firstLines.x + firstLines.width; ++x) {
            const Rgb colour = shot.At(x, y);
            white += colour == 0xFFFFFF ? 1 : 0;
            ink += Ink(colour) ? 1 : 0;
          }
        return white * 10 > long(firstLines.width) * firstLines.height * 6 && ink > 0;
      },
      nullptr))
      << "the script editor never drew its text";
  Snap("script-editor");
  // Each line typed once the editor shows the one before.
  ASSERT_TRUE(m_x->FocusClick(area.CenterX(), area.y + 120));
  before = m_x->Shot();
  m_x->Keys({XK_Control_L, XK_a});
  ASSERT_TRUE(WaitForChange(before, firstLines)) << "Ctrl+A selected nothing in the editor";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    before = m_x->Shot();
    if (i > 0)
      m_x->Keys({XK_Return});
    m_x->Type(lines[i]);
    ASSERT_TRUE(WaitForChange(before, firstLines)) << lines[i];
  }
  Snap("script");
  // Accept: the right one of the two buttons below the editor.
  m_x->Click(area.x + area.width - 58, area.y + area.height - 124);
  ASSERT_TRUE(m_x->WaitForNoWindow("Script Editor"));
}

void ProgramRoad::SetPage(const Rect &canvas) {
  m_page = canvas;
  m_ribbon = {m_area.x, m_area.y, m_area.width, m_page.y - m_area.y};
}

std::pair<int, int> ProgramRoad::At(double fx, double fy) const {
  return {m_page.x + int(m_page.width * fx), m_page.y + int(m_page.height * fy)};
}

std::vector<Rect> ProgramRoad::ExplorerRows(const Screenshot &shot) const {
  // The tree is the grey left pane: its empty end below the rows (above the 3/4 of the frame's
  // height; the output pane below is as grey) gives its columns, the grey column at its left
  // edge its top (a long name reaches the right edge).
  const Rect end{m_area.x, m_area.y + m_area.height * 5 / 8, m_area.width / 4, m_area.height / 8};
  const std::optional<Rect> empty = shot.LargestRegion(kPaneGround, end);
  if (!empty)
    return {};
  const int edge = empty->x + 1;
  int top = empty->y;
  while (top > m_area.y && shot.At(edge, top - 1) == kPaneGround)
    --top;
  std::vector<Rect> rows;
  for (int y = top; y < empty->y; ++y) {
    int from = -1, to = -1;
    for (int x = empty->x; x < empty->x + empty->width; ++x)
      if (const Rgb c = shot.At(x, y);
          (c >> 16 & 0xFF) >= 200 && (c >> 8 & 0xFF) >= 200 && (c & 0xFF) >= 200) {
        from = from < 0 ? x : from;
        to = x;
      }
    if (from < 0)
      continue;
    // A letter's lines a pixel or two apart are one row; rows stand further apart.
    if (!rows.empty() && y - (rows.back().y + rows.back().height) <= 3) {
      Rect &last = rows.back();
      const int right = std::max(last.x + last.width, to + 1);
      last.x = std::min(last.x, from);
      last.width = right - last.x;
      last.height = y + 1 - last.y;
    } else {
      rows.push_back({from, y, to + 1 - from, 1});
    }
  }
  return rows;
}

void ProgramRoad::OpenPageFromExplorer(const std::string &name, std::size_t projectRows) {
  // Only the explorer is watched: the output pane below it changes as the project loads.
  const Rect explorer{m_area.x, m_area.y, m_area.width / 4, m_area.height * 3 / 4};
  // The tree shows the whole project first: a click that came while the program was still
  // loading it waited in the queue, and the tree drawn late with its first row selected passed
  // for the typed pick.
  std::vector<Rect> rows;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        rows = ExplorerRows(shot);
        return rows.size() >= projectRows;
      },
      nullptr))
      << "the explorer shows no project";
  // Below the rows (a click on a row opens what it names).
  ASSERT_TRUE(m_x->FocusClick(m_area.x + 60, m_area.y + m_area.height * 3 / 4 - 10));
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  const Screenshot before = m_x->Shot();
  m_x->Type(name);
  // The page's row, below the project's own, turns to the selection's colour.
  const int below = rows.front().y + rows.front().height;
  std::optional<Rect> row;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        row = SelectedRow(shot, before, explorer);
        return row && row->height >= 10 && row->height <= 40 && row->y >= below;
      },
      nullptr))
      << "typing " << name << " selected no row of the explorer";
  m_x->Click(row->x + 20, row->CenterY());
}

bool ProgramRoad::QuickAccessShows(const Screenshot &shot, int id) {
  const Rect strip{m_area.x, m_area.y, 200, 40};
  return !shot.Find(CommandIcon(m_x->DisplayName(), id, "", 16), strip, 8).empty();
}

std::optional<int> ProgramRoad::QuitSavingChanges() {
  const std::vector<XWindow> shown = m_x->FindWindows("");
  const auto question = [&]() -> XWindow {
    for (XWindow window : m_x->FindWindows(""))
      if (std::find(shown.begin(), shown.end(), window) == shown.end())
        return window;
    return 0;
  };
  m_x->Keys({XK_Control_L, XK_q});
  // The program's windows go before the process ends: its end is watched too, as the X
  // server's last event may come while it still runs.
  m_x->WaitUntilOrReadable([&] { return !m_program->Running() || question() != 0; },
                           m_program->EndedFd());
  if (const XWindow asked = question(); asked != 0 && m_program->Running()) {
    Snap("quit-question");
    EXPECT_TRUE(m_x->WaitForFocus(asked));
    m_x->Keys({XK_Return});
  }
  return m_program->WaitForExit(kHangBound);
}

std::vector<Rect> ProgramRoad::TabLabels(const Screenshot &shot, const Rect &appButton) const {
  std::vector<Rect> labels;
  const int top = appButton.y, bottom = appButton.y + appButton.height;
  const auto inkAt = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (Ink(shot.At(x, y)))
        return true;
    return false;
  };
  constexpr int kGap = 12;
  for (int x = appButton.x + appButton.width + 4; x < m_area.x + m_area.width * 3 / 4; ++x) {
    if (!inkAt(x))
      continue;
    if (!labels.empty() && x - (labels.back().x + labels.back().width) < kGap)
      labels.back().width = x + 1 - labels.back().x;
    else
      labels.push_back({x, top, 1, bottom - top});
  }
  return labels;
}

void ProgramRoad::ClickTab(const Rect &label) {
  const Screenshot before = m_x->Shot();
  m_x->MoveTo(label.CenterX() + 2, label.CenterY());
  m_x->Click(label.CenterX(), label.CenterY());
  ASSERT_TRUE(WaitForChange(before, {m_ribbon.x, label.y + label.height + 4, m_ribbon.width,
                                     m_ribbon.height - label.height - 4}))
      << "the ribbon did not change to the tab at " << label.x;
}

} // namespace qm::road
