// The trend road: a global variable made through the explorer and counted up by a Lua view
// script of a rectangle, a trend chart drawn with the ribbon's Chart tool and given a series
// bound to the variable in its Series Setup dialog, the runtime started from the ribbon: the
// series' line shows in the chart and moves as the samples come in. Saved, the page holds the
// chart with its bound series.
#include "tests/roads/ProgramRoad.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>

namespace qm::road {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSelectTool = 32776;
constexpr int kRectangleTool = 32790;
constexpr int kChartTool = 32793;
constexpr int kAddData = 33054;
constexpr Rgb kWhite = 0xFFFFFF;

// The first series of a chart is drawn red; its antialiased edges are red enough too.
bool SeriesRed(Rgb colour) {
  const int r = int(colour >> 16 & 0xFF), g = int(colour >> 8 & 0xFF), b = int(colour & 0xFF);
  return r > 180 && g < 110 && b < 110;
}

// The places of the series' pixels in the area, row by row.
std::vector<int> SeriesPixels(const Screenshot &shot, const Rect &area) {
  std::vector<int> places;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (SeriesRed(shot.At(x, y)))
        places.push_back((y - area.y) * area.width + (x - area.x));
  return places;
}

class TrendRoad : public ProgramRoad {
protected:
  // The Chart tool chosen. Its letter picture is also that of Contour Circle, two rows below
  // it, and of Circle Arrow in the Object panel, above Pie: it is the one with another of its
  // kind straight below it. Where the ribbon has folded the Ext Object panel, the panel's
  // icon opens it first.
  void PickChartTool() {
    const Screenshot small = CommandIcon(m_x->DisplayName(), kChartTool, "Chart", 16);
    const Screenshot folded = CommandIcon(m_x->DisplayName(), 0, "Ext Object", 16);
    const Rect below{m_ribbon.x, m_ribbon.y, m_ribbon.width, m_x->Height() - m_ribbon.y};
    std::optional<Rect> tool;
    const auto look = [&](const Screenshot &shot) {
      const std::vector<Rect> found = shot.Find(small, below, 8);
      for (const Rect &top : found)
        if (std::count_if(found.begin(), found.end(), [&](const Rect &other) {
              return std::abs(other.x - top.x) <= 2 && other.y > top.y &&
                     other.y - top.y <= 2 * (top.height + 12);
            }) == 1) {
          tool = top;
          return true;
        }
      return false;
    };
    std::vector<Rect> panels;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          panels = shot.Find(folded, m_ribbon, 8);
          return look(shot) || !panels.empty();
        },
        nullptr))
        << "neither the Chart tool nor its folded panel is on the screen";
    const bool opened = !tool;
    if (opened) {
      const Rect &folder = panels.front();
      m_x->MoveTo(folder.x + 2, folder.y + 2);
      m_x->MoveTo(folder.CenterX(), folder.CenterY());
      m_x->Click(folder.CenterX(), folder.CenterY());
      ASSERT_TRUE(m_x->WaitForScreen(look, nullptr)) << "the Ext Object popup shows no Chart";
    }
    if (opened)
      ClickPopupTool(*tool, "Ext Object");
    else
      ClickTool(*tool);
  }

  // A tool of the Task Operation panel pressed; on a small screen it is in the folded panel's
  // popup.
  void PressTaskTool(int id, const std::string &label) {
    const std::optional<Rect> pressed = TaskTool(id, label);
    if (!pressed)
      return;
    if (pressed->y - m_area.y < m_ribbon.height * 3 / 4)
      ClickTool(*pressed);
    else
      ClickPopupTool(*pressed, "Task Operation");
  }

  // The selected shape's view script written: the ontaskview row of the pane's events (the
  // second row above the last category) given a new function, whose body the script editor
  // takes.
  void WriteViewScript(const std::vector<std::string> &lines) {
    const Rect events = WaitForPicture(ArtIcon(m_x->DisplayName(), "wxART_EXECUTABLE_FILE", 16, 15),
                                       PropertiesPane(), "the Events tool");
    m_x->Click(events.CenterX(), events.CenterY());
    std::vector<GridRow> rows =
        WaitForGridRows(PropertiesPane(), true, [](const std::vector<GridRow> &found) {
          return found.size() > 3 && found[0].category && !found[1].category && found[2].category;
        });
    const auto toTheLast = [](const std::vector<GridRow> &found) {
      for (int i = int(found.size()) - 1; i >= 3; --i)
        if (found[std::size_t(i)].category)
          return i == int(found.size()) - 2;
      return false;
    };
    // Where the pane is too short for the events, the wheel over it scrolls them up.
    const int wheelY = rows[1].y + rows[1].height / 2;
    for (int notch = 0; notch < 40 && !toTheLast(rows); ++notch) {
      const Screenshot before = m_x->Shot();
      m_x->Click(PropertiesPane().CenterX(), wheelY, 5);
      ASSERT_TRUE(WaitForChange(before, PropertiesPane())) << "the wheel did not scroll the pane";
      rows = WaitForGridRows(PropertiesPane(), true,
                             [](const std::vector<GridRow> &found) { return found.size() > 3; });
    }
    rows = WaitForGridRows(PropertiesPane(), true, toTheLast);
    ASSERT_TRUE(toTheLast(rows)) << "the pane does not show the last event rows";
    Snap("06-events");
    ASSERT_NO_FATAL_FAILURE(WriteEventScript(rows[rows.size() - 4], lines));
  }

  // The series' pixels in the area once check holds for them; nothing at the bound.
  std::optional<std::vector<int>>
  WaitForSeries(const Rect &area, const std::function<bool(const std::vector<int> &)> &check) {
    std::vector<int> places;
    if (!m_x->WaitForScreen(
            [&](const Screenshot &shot) {
              places = SeriesPixels(shot, area);
              return check(places);
            },
            nullptr))
      return std::nullopt;
    return places;
  }
};

TEST_P(TrendRoad, ABoundTrendLineMovesAtRuntime) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  const fs::path projectFolder = m_projectFile.parent_path();

  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  const fs::path pageFile = m_pageFile;
  // The white region may take in the white top of the page's tab above the canvas: the canvas
  // starts below the last row that is not white at its right end.
  {
    const Screenshot shot = m_x->Shot();
    const int right = m_page.x + m_page.width - 5;
    int top = m_page.y;
    for (int y = m_page.y; y < m_page.y + 60; ++y)
      if (shot.At(right, y) != kWhite)
        top = y + 1;
    SetPage({m_page.x, top, m_page.width, m_page.height - (top - m_page.y)});
  }
  // The global variable, made once the page is there: Add Global Variable (the fifth entry of its
  // menu) on global.svg, the row below the Global branch.
  ASSERT_NO_FATAL_FAILURE(ExplorerCommand("g", 1, 5));
  const XWindow addVariable = m_x->WaitForWindow("Add Variable");
  ASSERT_NE(addVariable, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(addVariable));
  m_x->Keys({XK_Tab});
  m_x->Type("cnt");
  m_x->Keys({XK_Tab});
  m_x->Type("0");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForNoWindow("Add Variable"));

  Screenshot before;

  // The rectangle that carries the counting script, at the page's left.
  ASSERT_NO_FATAL_FAILURE(PickTool(kRectangleTool, "Rectangle"));
  {
    const auto [x0, y0] = At(0.05, 0.1);
    const auto [x1, y1] = At(0.2, 0.3);
    before = m_x->Shot();
    m_x->Drag(x0, y0, x1, y1);
    ASSERT_TRUE(WaitForChange(before, {x0, y0, x1 - x0 + 1, y1 - y0 + 1}));
  }

  // The rectangle picked; its view script counts the variable up and round, so the line
  // rises and falls.
  ASSERT_NO_FATAL_FAILURE(PickTool(kSelectTool, "Select"));
  {
    // The new rectangle may still be picked: it is let go first, with a click on the empty page.
    const auto [ex, ey] = At(0.12, 0.8);
    before = m_x->Shot();
    m_x->Click(ex, ey);
    ASSERT_TRUE(WaitForChange(before, PropertiesPane())) << "the pane still shows the rectangle";
    const auto [rx, ry] = At(0.12, 0.2);
    before = m_x->Shot();
    m_x->Click(rx, ry);
    ASSERT_TRUE(WaitForChange(before, PropertiesPane())) << "the pane does not show the rectangle";
  }
  ASSERT_NO_FATAL_FAILURE(
      WriteViewScript({"function _ontaskview()", "cnt = (cnt + 1) % 60", "end"}));

  // The chart, placed with the Chart tool on the page's right part: it shows a first series
  // with sample points, picked, and the ribbon shows its Design category.
  ASSERT_NO_FATAL_FAILURE(PickChartTool());
  const auto [cx0, cy0] = At(0.3, 0.1);
  const auto [cx1, cy1] = At(0.9, 0.7);
  before = m_x->Shot();
  m_x->Drag(cx0, cy0, cx1, cy1);
  Rect chart;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<Rect> drawn = shot.Changed(before, m_page);
        if (!drawn || SeriesPixels(shot, *drawn).size() <= 20)
          return false;
        chart = *drawn;
        return true;
      },
      nullptr))
      << "the Chart tool drew no chart with a series";
  const std::vector<int> samplePoints = SeriesPixels(m_x->Shot(), chart);
  Snap("08-chart");

  // Add Data, pressed while the new chart is the selection the Design category shows (the
  // rectangle was the last shape clicked), opens the Series Setup dialog on that chart; its
  // first series picked in the list, its rows show in the grid over the dialog's right half,
  // the variable typed into the Variable group's row.
  ClickTool(WaitForTool(kAddData, "Add Data", "Select Data", m_ribbon));
  const XWindow setup = m_x->WaitForWindow("Series Setup");
  ASSERT_NE(setup, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(setup));
  const Rect dialog = m_x->Area(setup);
  const Rect grid{dialog.x + dialog.width / 2 - 16, dialog.y + 42, dialog.width / 2,
                  dialog.height - 91};
  Snap("09-setup");
  // The list's first row, below its header.
  m_x->Click(dialog.x + 40, grid.y + 36);
  std::vector<GridRow> rows = WaitForGridRows(grid, false, [](const std::vector<GridRow> &found) {
    const int variable = Category(found, 1);
    return variable > 0 && std::size_t(variable + 1) < found.size();
  });
  const int variableCategory = Category(rows, 1);
  ASSERT_GT(variableCategory, 0) << "the Series Setup grid shows no Variable group";
  const GridRow variable = rows[std::size_t(variableCategory + 1)];
  Snap("10-series");
  // The typing waits for the cell's editor, its focus frame in the value column.
  const Rect value{grid.x + grid.width * 55 / 100, variable.y, grid.width * 45 / 100,
                   variable.height};
  m_x->Click(grid.x + grid.width * 3 / 4, variable.y + variable.height / 2);
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        for (int y = value.y; y < value.y + value.height; ++y)
          for (int x = value.x; x < value.x + value.width; ++x) {
            const Rgb colour = shot.At(x, y);
            if ((colour & 0xFF) > 150 && int(colour >> 16 & 0xFF) < 120)
              return true;
          }
        return false;
      },
      nullptr))
      << "the variable's value cell opened no editor";
  m_x->Type("cnt");
  m_x->Keys({XK_Return});
  // The value stands in the cell once the editor has taken it.
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        for (int y = value.y; y < value.y + value.height; ++y)
          for (int x = value.x; x < value.x + value.width; ++x)
            if (Ink(shot.At(x, y)))
              return true;
        return false;
      },
      nullptr))
      << "the variable's value cell stayed empty";
  Snap("11-bound");
  // OK, the left one of the two buttons at the dialog's bottom right, each some 85 pixels wide.
  m_x->Click(dialog.x + dialog.width - 135, dialog.y + dialog.height - 24);
  ASSERT_TRUE(m_x->WaitForNoWindow("Series Setup"));

  // The selection let go, then Run: the project is saved with the chart's bound series.
  // The chart's category goes with its tab, and the Home tab's panels (Task Operation among
  // them) show again at once. The chart is 550 x 300 whatever the drag: on a small screen it
  // reaches the page's bottom right, so the click goes below the rectangle, at the page's left.
  {
    const auto [ex, ey] = At(0.12, 0.8);
    const Screenshot before = m_x->Shot();
    m_x->Click(ex, ey);
    ASSERT_TRUE(WaitForChange(before, m_ribbon))
        << "the chart stayed picked after the Series Setup dialog";
  }
  // Bound, the chart drops its sample points: what stays red is its legend's symbol.
  const std::optional<std::vector<int>> legend =
      WaitForSeries(chart, [&](const std::vector<int> &places) { return places != samplePoints; });
  ASSERT_TRUE(legend) << "the bound chart still shows its sample points";
  ASSERT_NO_FATAL_FAILURE(PressTaskTool(kTaskRun, "Run"));
  const auto savedChart = [&] {
    const std::string text = AsciiOf(pageFile);
    return text.find("<pg-trend ") != std::string::npos &&
           text.find("<pg-trendseries ") != std::string::npos &&
           text.find("variable=\"cnt\"") != std::string::npos &&
           text.find("cnt = (cnt + 1) % 60") != std::string::npos;
  };
  ASSERT_TRUE(m_x->WaitUntil(savedChart, projectFolder.string()))
      << "the saved page holds no chart with a series bound to cnt";

  // The line shows beside the legend's symbol, and moves: its pixels differ from one look to
  // the next, for some seconds.
  const auto line = [&](const std::vector<int> &places) {
    std::vector<int> drawn;
    std::set_difference(places.begin(), places.end(), legend->begin(), legend->end(),
                        std::back_inserter(drawn));
    return drawn;
  };
  const std::optional<std::vector<int>> first = WaitForSeries(
      chart, [&](const std::vector<int> &places) { return line(places).size() > 10; });
  ASSERT_TRUE(first) << "the chart never drew its series";
  Snap("11-running");
  const Clock::time_point firstAt = Clock::now();
  int moves = 0;
  std::vector<int> last = line(*first);
  while (moves < 3 || Clock::now() - firstAt < std::chrono::seconds(3)) {
    const std::optional<std::vector<int>> next =
        WaitForSeries(chart, [&](const std::vector<int> &places) {
          const std::vector<int> drawn = line(places);
          return drawn.size() > 10 && drawn != last;
        });
    ASSERT_TRUE(next) << "the chart's line stood still after " << moves << " moves";
    last = line(*next);
    ++moves;
  }
  Snap("12-moved");
  std::cerr << "the line moved " << moves << " times in "
            << std::chrono::duration<double>(Clock::now() - firstAt).count() << " s\n";

  // Stopped from the ribbon (the task operation's Edit), saved with Ctrl+S: the page keeps the
  // chart and its binding; so it does after Ctrl+Q.
  ASSERT_NO_FATAL_FAILURE(PressTaskTool(kTaskEdit, "Edit"));
  const fs::file_time_type savedAt = fs::last_write_time(pageFile);
  m_x->Keys({XK_Control_L, XK_s});
  ASSERT_TRUE(
      m_x->WaitUntil([&] { return fs::last_write_time(pageFile) != savedAt && savedChart(); },
                     projectFolder.string()))
      << "Ctrl+S did not write the page with its chart";
  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  EXPECT_TRUE(savedChart()) << "the page lost its chart or its binding on leaving";
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrendRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
