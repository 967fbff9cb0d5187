// The runtime road: a global variable, a text bound to it and a Lua view script that counts it
// up, made in a new project through the explorer, the properties pane and the script editor;
// the runtime started from the ribbon, its window opened, clicked and closed from the ribbon,
// the runtime stopped. The road reads the drawn number as a person does, by
// comparing its digits with the digits 0 to 9 written on the same page.
#include "tests/roads/ProgramRoad.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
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
constexpr int kTextTool = 32791;
constexpr int kRuntimeOpen = 33071;
constexpr int kRuntimeClose = 33138;
constexpr Rgb kWhite = 0xFFFFFF;

// One character of a drawn line of text: its ink's box and the share of ink in each cell of a
// grid laid over the box.
struct Glyph {
  static constexpr int kColumns = 5, kRows = 7;
  Rect box;
  std::array<double, kColumns * kRows> cells{};
};

// The runs of rows (top, bottom exclusive) of the area that hold ink.
std::vector<std::pair<int, int>> InkBands(const Screenshot &shot, const Rect &area) {
  std::vector<std::pair<int, int>> bands;
  for (int y = area.y; y < area.y + area.height; ++y) {
    bool ink = false;
    for (int x = area.x; x < area.x + area.width && !ink; ++x)
      ink = Ink(shot.At(x, y));
    if (!ink)
      continue;
    if (!bands.empty() && bands.back().second == y)
      bands.back().second = y + 1;
    else
      bands.emplace_back(y, y + 1);
  }
  return bands;
}

// The character whose ink stands in the columns x to end (exclusive) of the band.
Glyph Measure(const Screenshot &shot, int x, int end, std::pair<int, int> band) {
  Glyph glyph;
  int top = band.second, bottom = band.first;
  for (int y = band.first; y < band.second; ++y)
    for (int cx = x; cx < end; ++cx)
      if (Ink(shot.At(cx, y))) {
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
  glyph.box = {x, top, end - x, std::max(1, bottom - top)};
  for (int row = 0; row < Glyph::kRows; ++row)
    for (int column = 0; column < Glyph::kColumns; ++column) {
      const int x0 = x + glyph.box.width * column / Glyph::kColumns;
      const int x1 = std::max(x0 + 1, x + glyph.box.width * (column + 1) / Glyph::kColumns);
      const int y0 = glyph.box.y + glyph.box.height * row / Glyph::kRows;
      const int y1 = std::max(y0 + 1, glyph.box.y + glyph.box.height * (row + 1) / Glyph::kRows);
      int ink = 0, all = 0;
      for (int cy = y0; cy < y1; ++cy)
        for (int cx = x0; cx < x1; ++cx, ++all)
          ink += Ink(shot.At(cx, cy)) ? 1 : 0;
      glyph.cells[std::size_t(row * Glyph::kColumns + column)] = double(ink) / all;
    }
  return glyph;
}

// The characters of the band, left to right: runs of columns with ink.
std::vector<Glyph> Glyphs(const Screenshot &shot, const Rect &area, std::pair<int, int> band) {
  const auto inkAt = [&](int x) {
    for (int y = band.first; y < band.second; ++y)
      if (Ink(shot.At(x, y)))
        return true;
    return false;
  };
  std::vector<Glyph> glyphs;
  for (int x = area.x; x < area.x + area.width; ++x) {
    if (!inkAt(x))
      continue;
    int end = x;
    while (end < area.x + area.width && inkAt(end))
      ++end;
    glyphs.push_back(Measure(shot, x, end, band));
    x = end;
  }
  return glyphs;
}

// A page drawn scaled down lets neighbouring digits touch ("44" in one run of ink): a run wider
// than any single digit is cut into as many digits as its width holds.
std::vector<Glyph> SplitTouching(const Screenshot &shot, std::pair<int, int> band,
                                 const std::vector<Glyph> &number,
                                 const std::vector<Glyph> &digits) {
  int widest = 0;
  double mean = 0;
  for (const Glyph &digit : digits) {
    widest = std::max(widest, digit.box.width);
    mean += double(digit.box.width) / double(digits.size());
  }
  std::vector<Glyph> split;
  for (const Glyph &glyph : number) {
    const int parts = glyph.box.width * 10 > widest * 14
                          ? std::max(2, int(std::lround(glyph.box.width / mean)))
                          : 1;
    for (int part = 0; part < parts; ++part)
      split.push_back(parts == 1
                          ? glyph
                          : Measure(shot, glyph.box.x + glyph.box.width * part / parts,
                                    glyph.box.x + glyph.box.width * (part + 1) / parts, band));
  }
  return split;
}

double Distance(const Glyph &a, const Glyph &b) {
  double d = 0;
  for (std::size_t i = 0; i < a.cells.size(); ++i)
    d += std::abs(a.cells[i] - b.cells[i]);
  // A narrow one is told from a wide one by its shape's proportions.
  return d +
         4.0 * std::abs(double(a.box.width) / a.box.height - double(b.box.width) / b.box.height);
}

// The number drawn in a line of text inside the area, read against the digits 0 to 9 of the
// line below it (the first such pair of lines from the top); nothing when there is none.
std::optional<long> ReadNumber(const Screenshot &shot, const Rect &area) {
  const std::vector<std::pair<int, int>> bands = InkBands(shot, area);
  for (std::size_t line = 0; line + 1 < bands.size(); ++line) {
    const std::vector<Glyph> digits = Glyphs(shot, area, bands[line + 1]);
    if (digits.size() != 10)
      continue;
    const std::vector<Glyph> number =
        SplitTouching(shot, bands[line], Glyphs(shot, area, bands[line]), digits);
    if (number.empty() || number.size() > 9)
      continue;
    int widest = 0;
    for (const Glyph &digit : digits)
      widest = std::max(widest, digit.box.width);
    long value = 0;
    bool read = true;
    for (const Glyph &glyph : number) {
      // A glyph of another size is no digit of this page's text (a window over it, say), nor
      // is a run wider than every digit that the split above left whole.
      if (std::abs(glyph.box.height - digits[0].box.height) > 2 || glyph.box.width > widest + 2) {
        read = false;
        break;
      }
      std::size_t best = 0;
      for (std::size_t d = 1; d < digits.size(); ++d)
        if (Distance(glyph, digits[d]) < Distance(glyph, digits[best]))
          best = d;
      value = value * 10 + long(best);
    }
    if (read)
      return value;
  }
  return std::nullopt;
}

class RuntimeRoad : public ProgramRoad {
protected:
  // A text written with the text tool where the pointer clicks.
  void WriteText(int x, int y, const std::string &text) {
    ASSERT_NO_FATAL_FAILURE(PickTool(kTextTool, "Text"));
    // The typing starts once the new text shows its marks.
    const Rect near{x - 20, y - 60, 300, 100};
    Screenshot before = m_x->Shot();
    m_x->Click(x, y);
    ASSERT_TRUE(WaitForChange(before, near)) << "no text began at the click";
    before = m_x->Shot();
    m_x->Type(text);
    ASSERT_TRUE(WaitForChange(before, near)) << "the text was not drawn";
    m_x->Keys({XK_Escape});
  }

  // A value typed into a row of the grid: its value cell clicked, the text typed over the
  // value, Return.
  void TypeValue(const GridRow &row, const std::string &text) {
    const int x = m_area.x + m_area.width - 30;
    const Screenshot before = m_x->Shot();
    m_x->Click(x, row.y + row.height / 2);
    ASSERT_TRUE(
        WaitForChange(before, {PropertiesPane().x, row.y, PropertiesPane().width, row.height}));
    m_x->Keys({XK_Control_L, XK_a});
    m_x->Type(text);
    m_x->Keys({XK_Return});
  }

  // The Runtime panel's tool that opens the runtime window: the rightmost of the pictures like
  // it (Reset of the Condition panel looks the same).
  void OpenRuntimeWindow() {
    const std::vector<Rect> found = WaitForTools(kRuntimeOpen, "Runtime", "Runtime", m_ribbon);
    ASSERT_FALSE(found.empty());
    ClickTool(*std::max_element(found.begin(), found.end(),
                                [](const Rect &a, const Rect &b) { return a.x < b.x; }));
  }

  // A large top-level window of the program other than the frame: the runtime window.
  // The runtime window once it is mapped and has drawn its page: until then the screen still
  // shows the frame beneath it, whose number the reader would take for the window's. The
  // page's left margin, inside its border, is its plain background, where the frame has its
  // ribbon and explorer.
  XWindow WaitForRuntimeWindow() {
    XWindow found = 0;
    m_x->WaitUntil([&] {
      for (XWindow window : m_x->FindWindows("")) {
        const Rect area = m_x->Area(window);
        if (window != m_frame && area.width >= 400 && area.height >= 300) {
          found = window;
          return true;
        }
      }
      return false;
    });
    if (found == 0)
      return 0;
    const Rect area = m_x->Area(found);
    const bool drawn = m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          const Rgb corner = shot.At(area.x + 8, area.y + 8);
          for (int y = area.y + 8; y < area.y + area.height / 2; ++y)
            for (int x = area.x + 8; x < area.x + 48; ++x)
              if (shot.At(x, y) != corner)
                return false;
          return true;
        },
        nullptr, kHangBound);
    EXPECT_TRUE(drawn) << "the runtime window never drew its page";
    return drawn ? found : 0;
  }
  bool Shown(XWindow window) const {
    const std::vector<XWindow> windows = m_x->FindWindows("");
    return std::find(windows.begin(), windows.end(), window) != windows.end();
  }

  // The number read in the area once it satisfies check (given the number and the time it was
  // read); nothing at the bound.
  struct Reading {
    long value;
    Clock::time_point at;
  };
  std::optional<Reading> WaitForNumber(const Rect &area,
                                       const std::function<bool(const Reading &)> &check,
                                       std::chrono::seconds bound = kHangBound) {
    std::optional<Reading> reading;
    const bool found = m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          const std::optional<long> value = ReadNumber(shot, area);
          if (!value)
            return false;
          reading = Reading{*value, Clock::now()};
          return check(*reading);
        },
        nullptr, bound);
    return found ? reading : std::nullopt;
  }
  // The number's growth per second over at least three seconds of the wall clock, after a
  // first reading; it must grow.
  double CountRate(const Rect &area, const std::string &where) {
    const std::optional<Reading> first = WaitForNumber(area, [](const Reading &) { return true; });
    EXPECT_TRUE(first) << "no number to read in " << where;
    if (!first)
      return 0;
    const std::optional<Reading> last = WaitForNumber(area, [&](const Reading &r) {
      return r.at - first->at >= std::chrono::seconds(3) && r.value != first->value;
    });
    EXPECT_TRUE(last) << "the number in " << where << " stood still at " << first->value;
    if (!last)
      return 0;
    EXPECT_GT(last->value, first->value) << where;
    const double seconds = std::chrono::duration<double>(last->at - first->at).count();
    const double rate = double(last->value - first->value) / seconds;
    std::cerr << where << ": " << first->value << " to " << last->value << " in " << seconds
              << " s, " << rate << " a second\n";
    return rate;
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

  // Brings the frame over the runtime window with a click on a part of it that window leaves
  // free (the output pane's right end), or with Alt+Tab when that window covers it.
  void RaiseFrame(XWindow runtime) {
    const Rect covered = m_x->Area(runtime);
    const int right = m_area.x + m_area.width;
    if (covered.x + covered.width < right - 10)
      m_x->Click((covered.x + covered.width + right) / 2, m_area.y + m_area.height - 60);
    else {
      // The window manager's switcher shows on Alt+Tab and ends, choosing the frame, with the
      // next Alt it sees released.
      const Screenshot before = m_x->Shot();
      m_x->Keys({XK_Alt_L, XK_Tab});
      WaitForChange(before, covered);
      m_x->Keys({XK_Alt_L});
    }
    ASSERT_TRUE(m_x->WaitUntil([&] { return m_x->ActiveWindow() == m_frame; }));
  }
};

TEST_P(RuntimeRoad, ABoundTextCountsInTheRuntimeWindow) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  const fs::path projectFolder = m_projectFile.parent_path();

  // The global variable: Add Global Variable (the fifth entry of its menu) on global.svg, the
  // row below the Global branch.
  ASSERT_NO_FATAL_FAILURE(ExplorerCommand("g", 1, 5));
  const XWindow addVariable = m_x->WaitForWindow("Add Variable");
  ASSERT_NE(addVariable, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(addVariable));
  Snap("03-addvariable");
  m_x->Keys({XK_Tab});
  m_x->Type("cnt");
  m_x->Keys({XK_Tab});
  m_x->Type("0");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForNoWindow("Add Variable"));

  // The picture page.
  Screenshot before;
  ASSERT_NO_FATAL_FAILURE(ExplorerCommand("p", 0, 1));
  const XWindow newItem = m_x->WaitForWindow("New Picture File");
  ASSERT_NE(newItem, 0u);
  ASSERT_TRUE(m_x->WaitForFocus(newItem));
  m_x->Type("page1");
  m_x->Keys({XK_Tab});
  m_x->Keys({XK_space});
  ASSERT_TRUE(m_x->WaitUntil([&] { return !FilesEndingWith(projectFolder, "page1.svg").empty(); },
                             projectFolder.string()))
      << m_program->Stderr();
  const fs::path pageFile = FilesEndingWith(projectFolder, "page1.svg").front();
  ASSERT_TRUE(m_x->WaitForNoWindow("New Picture File"));
  std::optional<Rect> canvas;
  m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        canvas = shot.LargestRegion(kWhite, m_area);
        // The whole canvas, not the first part of it drawn: more than half the frame's width.
        return canvas && canvas->width > m_area.width / 2 && canvas->height > m_area.height / 3;
      },
      nullptr);
  ASSERT_TRUE(canvas);
  // The white region may take in the white top of the page's tab above the canvas: the canvas
  // starts below the last row that is not white at its right end.
  {
    const Screenshot shot = m_x->Shot();
    const int right = canvas->x + canvas->width - 5;
    int top = canvas->y;
    for (int y = canvas->y; y < canvas->y + 60; ++y)
      if (shot.At(right, y) != kWhite)
        top = y + 1;
    SetPage({canvas->x, top, canvas->width, canvas->height - (top - canvas->y)});
  }
  // Inside the page's border.
  const Rect page{m_page.x + 3, m_page.y + 3, m_page.width - 6, m_page.height - 6};
  Snap("04-page");

  // The counter above the digits it is read by.
  ASSERT_NO_FATAL_FAILURE(WriteText(m_page.x + 100, m_page.y + 60, "5"));
  ASSERT_NO_FATAL_FAILURE(WriteText(m_page.x + 100, m_page.y + 160, "0123456789"));
  ASSERT_NO_FATAL_FAILURE(PickTool(kSelectTool, "Select"));
  // A click on the empty page lets the last text go.
  m_x->Click(m_page.x + m_page.width * 3 / 4, m_page.y + m_page.height * 3 / 4);
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return ReadNumber(shot, page) == 5; }, nullptr))
      << "the texts do not read as 5 over the digits in " << page.x << "," << page.y << " "
      << page.width << "x" << page.height;
  Snap("05-texts");

  // The counter picked; its interface turned on and its variable named in the properties pane
  // (the Font category's first two rows).
  // The pane follows each pick when the program has handled it: the page's rows, for the click
  // on the empty page above, may come only after this click. They have three categories too,
  // the second with two rows; a text's second (Pen) has three.
  const auto textRows = [](const std::vector<GridRow> &found) {
    const int pen = Category(found, 1);
    return pen > 0 && Category(found, 2) == pen + 4;
  };
  before = m_x->Shot();
  m_x->Click(m_page.x + 104, m_page.y + 55);
  ASSERT_TRUE(WaitForChange(before, PropertiesPane()));
  std::vector<GridRow> rows = WaitForGridRows(PropertiesPane(), true, textRows);
  ASSERT_TRUE(textRows(rows)) << "the properties pane does not show the text's rows";
  int font = Category(rows, 2);
  ASSERT_LT(std::size_t(font + 2), rows.size());
  // The interface on, the pane builds the rows again with the variable's rows below it in
  // place of the text's: until the label there has changed (the list of the choices drops
  // over the values only), the rows the pane still shows are those it is about to take away.
  const GridRow below = rows[std::size_t(font + 2)];
  before = m_x->Shot();
  ASSERT_NO_FATAL_FAILURE(TypeValue(rows[std::size_t(font + 1)], "true"));
  ASSERT_TRUE(WaitForChange(
      before, {PropertiesPane().x, below.y, PropertiesPane().width / 3, below.height}))
      << "the pane shows no variable row after the interface was turned on";
  rows = WaitForGridRows(PropertiesPane(), true,
                         [](const std::vector<GridRow> &found) { return Category(found, 2) > 0; });
  font = Category(rows, 2);
  ASSERT_NO_FATAL_FAILURE(TypeValue(rows[std::size_t(font + 2)], "#cnt"));
  Snap("06-bound");

  // Its events: the view script added from the ontaskview row (the second row above the last
  // category, User Function), written in the script editor.
  const Rect events = WaitForPicture(ArtIcon(m_x->DisplayName(), "wxART_EXECUTABLE_FILE", 16, 15),
                                     PropertiesPane(), "the Events tool");
  before = m_x->Shot();
  m_x->Click(events.CenterX(), events.CenterY());
  // The event rows: the script type's category and row, then the events' category.
  rows = WaitForGridRows(PropertiesPane(), true, [](const std::vector<GridRow> &found) {
    return found.size() > 3 && found[0].category && !found[1].category && found[2].category;
  });
  // Down to the last category with the one row below it; where the pane is too short for
  // them, the wheel over the pane scrolls it there, a notch at a time, and leaves the page
  // canvas as it was.
  const auto toTheLast = [](const std::vector<GridRow> &found) {
    for (int i = int(found.size()) - 1; i >= 3; --i)
      if (found[std::size_t(i)].category)
        return i == int(found.size()) - 2;
    return false;
  };
  // The digits' line, the lowest ink of the page: a wheel that zoomed or scrolled the page
  // would move it.
  const auto digitsLine = [&] {
    const Screenshot shot = m_x->Shot();
    const std::vector<std::pair<int, int>> bands = InkBands(shot, page);
    if (bands.empty())
      return std::pair<std::pair<int, int>, std::size_t>{};
    return std::pair{bands.back(), Glyphs(shot, page, bands.back()).size()};
  };
  const auto unscrolled = digitsLine();
  const int wheelY = rows[1].y + rows[1].height / 2;
  for (int notch = 0; notch < 40 && !toTheLast(rows); ++notch) {
    before = m_x->Shot();
    m_x->Click(PropertiesPane().CenterX(), wheelY, 5);
    ASSERT_TRUE(WaitForChange(before, PropertiesPane())) << "the wheel did not scroll the pane";
    rows = WaitForGridRows(PropertiesPane(), true,
                           [](const std::vector<GridRow> &found) { return found.size() > 3; });
  }
  rows = WaitForGridRows(PropertiesPane(), true, toTheLast);
  ASSERT_TRUE(toTheLast(rows)) << "the pane does not show the last event rows";
  EXPECT_EQ(digitsLine(), unscrolled) << "the wheel over the pane moved the page";
  Snap("07-events");
  ASSERT_NO_FATAL_FAILURE(
      WriteEventScript(rows[rows.size() - 4], {"function _ontaskview()", "cnt = cnt + 1", "end"}));

  // The selection let go (a click on the empty page), then Run: the project is saved, and the
  // counter counts in the page's editor view, one a tick.
  m_x->Click(m_page.x + m_page.width * 3 / 4, m_page.y + m_page.height * 3 / 4);
  ASSERT_TRUE(WaitForNumber(page, [](const Reading &r) { return r.value == 0; }))
      << "the bound text does not show the variable's 0";
  ASSERT_NO_FATAL_FAILURE(PressTaskTool(kTaskRun, "Run"));
  ASSERT_TRUE(m_x->WaitUntil(
      [&] {
        const std::string text = AsciiOf(pageFile);
        return text.find("variable=\"#cnt\"") != std::string::npos &&
               text.find("_ontaskview") != std::string::npos &&
               text.find("cnt = cnt + 1") != std::string::npos;
      },
      projectFolder.string()))
      << "the saved page holds no bound text with its view script";
  Snap("09-running");
  const double editorRate = CountRate(page, "the editor");
  // One a tick of 33 ms: about 30 a second, well below it on a loaded machine.
  EXPECT_GT(editorRate, 5.0);
  EXPECT_LT(editorRate, 45.0);

  // The runtime window from the ribbon: the counter counts there too.
  ASSERT_NO_FATAL_FAILURE(OpenRuntimeWindow());
  XWindow runtime = WaitForRuntimeWindow();
  ASSERT_NE(runtime, 0u) << m_program->Stderr();
  // The window takes the new page's 1920 pixels as far as the screen allows, and the page is
  // scaled into it. The number is read in the page's corner: beside a page scaled to the
  // window's height the window's own background shows, which the reader would take for ink.
  const Rect runtimeWindow = m_x->Area(runtime);
  EXPECT_GE(runtimeWindow.width, std::min(1920, m_x->Width()) - 20)
      << "the runtime window is narrower than the page";
  Rect runtimeArea{runtimeWindow.x, runtimeWindow.y, runtimeWindow.width / 2,
                   runtimeWindow.height / 2};
  Snap("10-runtime");
  CountRate(runtimeArea, "the runtime window");

  // A click inside the runtime window leaves it over the frame and active: it goes on
  // counting there.
  const std::optional<Reading> beforeClick =
      WaitForNumber(runtimeArea, [](const Reading &) { return true; });
  ASSERT_TRUE(beforeClick);
  m_x->Click(runtimeArea.x + runtimeArea.width * 3 / 4, runtimeArea.y + runtimeArea.height * 3 / 4);
  ASSERT_TRUE(WaitForNumber(runtimeArea, [&](const Reading &r) {
    return r.value > beforeClick->value + 10;
  })) << "the runtime window went under the frame after a click inside it";
  EXPECT_EQ(m_x->ActiveWindow(), runtime);
  Snap("11-clicked");

  // Closed from the ribbon: the window goes, the runtime runs on in the editor.
  ASSERT_NO_FATAL_FAILURE(RaiseFrame(runtime));
  ClickTool(WaitForTool(kRuntimeClose, "Close", "Runtime", m_ribbon));
  ASSERT_TRUE(m_x->WaitUntil([&] { return !Shown(runtime); })) << "the runtime window stayed";
  Snap("12-closed");
  CountRate(page, "the editor after the runtime window closed");

  // Opened again from the ribbon: a window of the size it had at first, counting again.
  ASSERT_NO_FATAL_FAILURE(OpenRuntimeWindow());
  runtime = WaitForRuntimeWindow();
  ASSERT_NE(runtime, 0u) << m_program->Stderr();
  const Rect reopened = m_x->Area(runtime);
  Snap("13-reopened");
  EXPECT_EQ(reopened.width, runtimeWindow.width) << "the reopened runtime window's width";
  EXPECT_EQ(reopened.height, runtimeWindow.height) << "the reopened runtime window's height";
  CountRate({reopened.x, reopened.y, reopened.width / 2, reopened.height / 2},
            "the reopened runtime window");
  ASSERT_NO_FATAL_FAILURE(RaiseFrame(runtime));
  ClickTool(WaitForTool(kRuntimeClose, "Close", "Runtime", m_ribbon));
  ASSERT_TRUE(m_x->WaitUntil([&] { return !Shown(runtime); }))
      << "the reopened runtime window stayed";

  // Stopped from the ribbon (the task operation's Edit): the number stands still.
  ASSERT_NO_FATAL_FAILURE(PressTaskTool(kTaskEdit, "Edit"));
  bool still = false;
  for (int attempt = 0; attempt < 20 && !still; ++attempt) {
    const std::optional<Reading> now = WaitForNumber(page, [](const Reading &) { return true; });
    ASSERT_TRUE(now);
    still = !WaitForNumber(
        page, [&](const Reading &r) { return r.value != now->value; }, std::chrono::seconds(3));
  }
  EXPECT_TRUE(still) << "the number still counts after Stop";
  Snap("14-stopped");

  // Ctrl+Q; a question whether to save the project is answered with its default, Yes.
  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

// At 1366x768 the properties pane's event rows are reached by scrolling it with the wheel.
INSTANTIATE_TEST_SUITE_P(Sizes, RuntimeRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
