// The style-class road: on a new project a style file and its class ".alarm" made from the
// explorer, the class given a green fill in the properties pane, a rectangle drawn and given
// the class there: the rectangle turns green; saved, left, started again: still green.
#include "tests/roads/ProgramRoad.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

constexpr int kRectangleTool = 32790;
// The toolkit's highlight of the selected row of a tree.
constexpr Rgb kSelection = 0x3584E4;
// The properties pane's shades: its margin and a caption, a row's cells.
constexpr Rgb kLabelShade = 0x323232;
constexpr Rgb kValueShade = 0x1E1E1E;
constexpr Rgb kAlarmGreen = 0x00C000;
// The explorer tree's background.
constexpr Rgb kTree = 0x505050;

// The declarations of the rule of that selector in a style sheet's text, each "name:value"
// with the blanks taken out; nothing when the rule is missing or is not valid CSS (a
// declaration without its colon, or two run together without the ";" between them).
std::optional<std::vector<std::string>> CssRule(const std::string &sheet,
                                                const std::string &selector) {
  std::size_t at = sheet.find(selector);
  while (at != std::string::npos &&
         sheet.find_first_not_of(" \t\r\n", at + selector.size()) != sheet.find('{', at))
    at = sheet.find(selector, at + 1);
  if (at == std::string::npos)
    return std::nullopt;
  const std::size_t open = sheet.find('{', at), close = sheet.find('}', open);
  if (close == std::string::npos)
    return std::nullopt;
  std::vector<std::string> declarations;
  std::string body = sheet.substr(open + 1, close - open - 1);
  std::erase_if(body, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  for (std::size_t from = 0; from < body.size();) {
    std::size_t end = body.find(';', from);
    if (end == std::string::npos)
      end = body.size();
    const std::string declaration = body.substr(from, end - from);
    const std::size_t colon = declaration.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == declaration.size() ||
        declaration.find(':', colon + 1) != std::string::npos)
      return std::nullopt;
    declarations.push_back(declaration);
    from = end + 1;
  }
  return declarations;
}

class StyleClassRoad : public ProgramRoad {
protected:
  Rect Pane() const {
    return {m_page.x + m_page.width, m_area.y, m_area.x + m_area.width - m_page.x - m_page.width,
            m_area.height};
  }
  // Where the grid's rows are told apart: its left margin (a caption's shade, left of the
  // expander buttons) and the start of the label column, before a row label's text (a
  // caption's text may reach it).
  static std::pair<int, int> Probes(const Rect &pane) { return {pane.x + 8, pane.x + 26}; }
  // The group captions of the pane, top to bottom.
  static std::vector<Rect> Captions(const Screenshot &shot, const Rect &pane) {
    std::vector<Rect> captions;
    const auto [margin, value] = Probes(pane);
    for (int y = pane.y; y < pane.y + pane.height; ++y) {
      const bool caption = shot.At(margin, y) == kLabelShade && shot.At(value, y) != kValueShade;
      if (caption && (captions.empty() || captions.back().y + captions.back().height < y))
        captions.push_back({pane.x + 8, y, pane.width - 16, 1});
      else if (caption)
        captions.back().height = y - captions.back().y + 1;
    }
    return captions;
  }
  // The value cells of the properties pane's rows, top to bottom: where the grid's margin shows
  // the caption's shade and the label column the cells' (group captions are of one shade
  // across).
  static std::vector<Rect> ValueCells(const Screenshot &shot, const Rect &pane) {
    std::vector<Rect> cells;
    const auto [margin, value] = Probes(pane);
    for (int y = pane.y; y < pane.y + pane.height; ++y) {
      const bool row = shot.At(margin, y) == kLabelShade && shot.At(value, y) == kValueShade;
      if (row && (cells.empty() || cells.back().y + cells.back().height < y))
        cells.push_back({pane.x + pane.width / 2, y, pane.width / 2 - 4, 1});
      else if (row)
        cells.back().height = y - cells.back().y + 1;
    }
    return cells;
  }
  Rect Explorer() const { return {m_area.x, m_area.y, m_area.width / 4, m_area.height}; }
  // The explorer's tree: its top edge, found from the middle of its pane up its margin.
  std::optional<int> TreeTop(const Screenshot &shot) const {
    const Rect explorer = Explorer();
    int top = explorer.y + explorer.height / 2;
    if (shot.At(m_area.x + 4, top) != kTree)
      return std::nullopt;
    while (top > explorer.y && shot.At(m_area.x + 4, top - 1) == kTree)
      --top;
    return top;
  }
  // The lowest row of the tree that shows anything: the bottom of its last item. The items
  // follow each other down from the tree's top a few lines apart (their texts, icons and the
  // lines between them); what shows farther below is no item: a menu closed over the tree
  // leaves its picture there until the tree draws itself again, which a busy program does late.
  std::optional<int> LowestItemRow(const Screenshot &shot) const {
    constexpr int kGap = 12;
    const std::optional<int> top = TreeTop(shot);
    if (!top)
      return std::nullopt;
    std::optional<int> lowest;
    for (int y = *top; y < m_area.y + m_area.height && shot.At(m_area.x + 4, y) == kTree &&
                       (!lowest || y - *lowest <= kGap);
         ++y)
      for (int x = m_area.x + 4; x < m_area.x + 150; ++x)
        if (shot.At(x, y) != kTree) {
          lowest = y;
          break;
        }
    return lowest;
  }
  // The tree given the keys and its root selected with Home, waited for: the tree's search
  // starts from the selected row, and from the root any item typed is a move away (an item
  // typed while selected already changes nothing).
  bool SelectExplorerRoot() {
    const Rect explorer = Explorer();
    // The root's row is the tree's first: its highlight starts within a few pixels of the top.
    const auto rootSelected = [&](const Screenshot &shot) {
      const std::optional<int> top = TreeTop(shot);
      const std::optional<Rect> root = shot.LargestRegion(kSelection, explorer);
      return top && root && root->y < *top + 8;
    };
    // The explorer's empty end below its rows gives the tree the keys (a click on the selected
    // row starts editing its name). After a dialog closed the keys go to the frame only once the
    // window manager has handed it the X focus back.
    if (!m_x->FocusClick(m_area.x + 60, m_area.y + m_area.height * 3 / 4) ||
        !m_x->WaitForFocus(m_frame))
      return false;
    m_x->Keys({XK_Home});
    return m_x->WaitForScreen(rootSelected, nullptr);
  }
  // The explorer item whose text starts so, picked by typing it from the root. What comes next
  // waits for the effect of a later key: the letters before the last may highlight an item
  // above it ("Style" for "styles").
  bool PickExplorerItem(const std::string &item) {
    if (!SelectExplorerRoot())
      return false;
    m_x->Type(item);
    return true;
  }
  // The explorer item whose text starts so picked by typing it, its context menu opened from
  // the keyboard and its entry at that place taken.
  void ExplorerCommand(const std::string &item, int downs) {
    ASSERT_TRUE(PickExplorerItem(item)) << "the explorer's root cannot be selected";
    const Screenshot before = m_x->Shot();
    m_x->Keys({XK_Shift_L, XK_F10});
    // The menu, opened after the typed letters were taken, reaches over the canvas (the
    // explorer's highlight moves within the explorer's pane).
    ASSERT_TRUE(WaitForChange(before, m_page)) << "no menu for " << item;
    Snap("menu-" + item);
    for (int i = 0; i < downs; ++i)
      m_x->Keys({XK_Down});
    m_x->Keys({XK_Return});
  }
};

TEST_P(StyleClassRoad, ClassMadeAppliedSavedAndReopened) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  const fs::path projectFolder = m_projectFile.parent_path();

  // Explorer > Style > Add New Style Item...: the style file "styles".
  // The tree's last row now (Style's), for the rows added below it.
  const std::optional<int> styleRow = LowestItemRow(m_x->Shot());
  ASSERT_TRUE(styleRow);
  ASSERT_NO_FATAL_FAILURE(ExplorerCommand("style", 1));
  const XWindow newFile = m_x->WaitForWindow("New Style File");
  ASSERT_NE(newFile, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(newFile));
  m_x->Type("styles");
  m_x->Keys({XK_Tab});
  m_x->Keys({XK_space});
  ASSERT_TRUE(m_x->WaitUntil([&] { return !FilesEndingWith(projectFolder, "styles.qmrr").empty(); },
                             projectFolder.string()))
      << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForNoWindow("New Style File"));
  Snap("20-stylefile");
  // The style file's menu > Add Style: the class "alarm".
  // The file's row under Style, once the tree takes it: its last row.
  std::optional<int> fileRow;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        fileRow = LowestItemRow(shot);
        return fileRow && *fileRow > *styleRow + 10;
      },
      nullptr))
      << "the explorer does not list the style file";
  ASSERT_NO_FATAL_FAILURE(ExplorerCommand("styles", 2));
  const XWindow name = m_x->WaitForWindow("Name");
  ASSERT_NE(name, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(name));
  m_x->Type("alarm");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForNoWindow("Name"));
  // The tree takes the class's row after the dialog has gone (and selects its file again):
  // waited for before the tree is used.
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<int> lowest = LowestItemRow(shot);
        return lowest && *lowest > *fileRow + 10;
      },
      nullptr))
      << "the explorer does not list the class";
  // The class shows under its file; a click on it shows it in the properties pane.
  // The class's row is the tree's last (its text starts with a dot, which the tree's search by
  // typing does not take): End highlights it, the tree below it empty.
  ASSERT_TRUE(SelectExplorerRoot());
  m_x->Keys({XK_End});
  std::optional<Rect> item;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<int> top = TreeTop(shot);
        const std::optional<int> lowest = LowestItemRow(shot);
        item = shot.LargestRegion(kSelection, Explorer());
        // The highlight reaches down to the tree's last row (a region of the highlight's one
        // colour may lie above or below the text within it).
        if (!top || !lowest || !item || item->y < *top + 8)
          return false;
        for (int x = m_area.x + 4; x < m_area.x + 150; ++x)
          if (shot.At(x, *lowest) != kTree)
            return shot.At(x, *lowest) == kSelection;
        return false;
      },
      nullptr))
      << "the explorer does not list the class under its file";
  Snap("22-class");
  Screenshot before = m_x->Shot();
  m_x->Click(item->CenterX(), item->CenterY());
  const Rect pane = Pane();
  ASSERT_TRUE(WaitForChange(before, pane));
  Snap("23-classpane");
  // The class's one row lists the items to add: fill, typed into it.
  std::vector<Rect> cells;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        cells = ValueCells(shot, pane);
        return cells.size() == 2;
      },
      nullptr))
      << "the pane shows " << cells.size() << " rows for the class";
  before = m_x->Shot();
  m_x->Click(cells[0].CenterX(), cells[0].CenterY());
  ASSERT_TRUE(WaitForChange(before, cells[0]));
  m_x->Type("fill");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        cells = ValueCells(shot, pane);
        return cells.size() == 3;
      },
      nullptr))
      << "the class took no fill row";
  Snap("24-fillrow");
  // The fill row's value typed over: the class's fill is green.
  before = m_x->Shot();
  m_x->Click(cells[0].x + cells[0].width / 2, cells[0].CenterY());
  ASSERT_TRUE(WaitForChange(before, cells[0]));
  m_x->Keys({XK_End});
  m_x->Keys({XK_Control_L, XK_a});
  m_x->Type("00c000");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<Rect> swatch = shot.LargestRegion(kAlarmGreen, pane);
        return swatch && swatch->width >= 8 && swatch->height >= 8;
      },
      nullptr))
      << "the fill row does not show the green";
  Snap("25-green");

  // A rectangle drawn and clicked: the pane shows its rows instead of the class's. (The drawing
  // itself may already have brought them, before or after the click.)
  const Screenshot classRows = m_x->Shot();
  ClickTool(WaitForTool(kRectangleTool, "Rectangle", "Object", m_ribbon));
  const auto [x0, y0] = At(0.1, 0.1);
  const auto [x1, y1] = At(0.3, 0.3);
  before = m_x->Shot();
  m_x->Drag(x0, y0, x1, y1);
  ASSERT_TRUE(WaitForChange(before, {x0, y0, x1 - x0 + 1, y1 - y0 + 1}));
  const auto [rx, ry] = At(0.2, 0.2);
  m_x->Click(rx, ry);
  ASSERT_TRUE(WaitForChange(classRows, pane));
  Snap("26-rect");
  // Every group folded by a double click on its caption, then "Style & Class" (the sixth)
  // unfolded: its rows show, the second its class.
  std::vector<Rect> captions;
  const auto look = [&](const Screenshot &shot) {
    captions = Captions(shot, pane);
    // A caption is a row high; the gaps between dark rows are a pixel or two. A caption's text
    // may cut through the probe: pieces a few pixels apart are one.
    std::erase_if(captions, [](const Rect &found) { return found.height < 2; });
    for (std::size_t i = 1; i < captions.size();)
      if (captions[i].y - (captions[i - 1].y + captions[i - 1].height) <= 3) {
        captions[i - 1].height = captions[i].y + captions[i].height - captions[i - 1].y;
        captions.erase(captions.begin() + long(i));
      } else {
        ++i;
      }
    std::erase_if(captions, [](const Rect &found) { return found.height < 8; });
    cells = ValueCells(shot, pane);
  };
  // The caption row right above the first row that follows a caption (folded captions touch
  // each other and are found as one).
  const auto unfolded = [&](int pitch) -> std::optional<Rect> {
    for (const Rect &caption : captions)
      for (const Rect &cell : cells)
        if (cell.y > caption.y && cell.y <= caption.y + caption.height + 4)
          return Rect{caption.x, cell.y - pitch, caption.width, pitch - 4};
    return std::nullopt;
  };
  // The rows' pitch, from the first group's adjacent rows: folded captions touch each other.
  look(m_x->Shot());
  ASSERT_GE(cells.size(), 2u);
  const int pitch = cells[1].y - cells[0].y;
  // Each fold is waited for until the group's first row has gone from below its caption, and
  // the folding ends on a pane that shows its captions and no rows: a pane caught between two
  // of its drawings, or still scrolling its last groups into view, shows neither.
  for (;;) {
    std::optional<Rect> open;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          look(shot);
          open = unfolded(pitch);
          return open ||
                 (cells.empty() && !captions.empty() && captions.front().height >= pitch * 6);
        },
        nullptr))
        << "the rectangle's groups do not show folded";
    if (!open)
      break;
    m_x->DoubleClick(open->CenterX(), open->CenterY());
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          look(shot);
          return std::none_of(cells.begin(), cells.end(), [&](const Rect &cell) {
            return cell.y > open->y && cell.y <= open->y + pitch + 4;
          });
        },
        nullptr))
        << "a group does not fold";
  }
  ASSERT_FALSE(captions.empty()) << "the rectangle's groups are not shown";
  ASSERT_GE(captions.front().height, pitch * 6) << "the rectangle has fewer groups";
  const Rect styleCaption = captions.front();
  m_x->DoubleClick(styleCaption.CenterX(), styleCaption.y + pitch * 11 / 2);
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        look(shot);
        return cells.size() == 2;
      },
      nullptr))
      << "the style and class group shows " << cells.size() << " rows";
  Snap("27-folded");
  // The class row's list: below "none" the class.
  before = m_x->Shot();
  m_x->Click(cells[1].CenterX(), cells[1].CenterY());
  ASSERT_TRUE(WaitForChange(before, cells[1]));
  Snap("28-classlist");
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return shot.At(rx, ry) == kAlarmGreen; }, nullptr))
      << "the rectangle does not take the class's green";
  Snap("29-classed");

  // Ctrl+S: the page names the class.
  const fs::path pageFile = m_pageFile;
  m_x->Keys({XK_Control_L, XK_s});
  EXPECT_TRUE(m_x->WaitUntil(
      [&] {
        const std::string page = AsciiOf(pageFile);
        return page.find("class=\".alarm\"") != std::string::npos ||
               page.find("class=\"alarm\"") != std::string::npos;
      },
      projectFolder.string()))
      << "the saved page does not name the class: " << AsciiOf(pageFile);
  // Ctrl+Q, its question answered Yes: the style file holds the class as a CSS rule.
  std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  const fs::path styleFile = FilesEndingWith(projectFolder, "styles.qmrr").front();
  const std::string style = AsciiOf(styleFile);
  const std::optional<std::vector<std::string>> rule = CssRule(style, ".alarm");
  ASSERT_TRUE(rule) << "the style file holds no valid rule .alarm: " << style;
  EXPECT_NE(std::find(rule->begin(), rule->end(), "fill:rgb(0,192,0)"), rule->end()) << style;
  ExpectQuietToolkit();

  // Started again on the project file, the page opened from the explorer: the rectangle is
  // green.
  Start({m_projectFile.string()});
  const XWindow reopened = m_x->WaitForWindow("roadproj.qmrp");
  ASSERT_NE(reopened, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(reopened));
  ASSERT_TRUE(PickExplorerItem("page1"));
  m_x->Keys({XK_Return});
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return shot.At(rx, ry) == kAlarmGreen; }, nullptr))
      << "the reopened page does not show the rectangle green";
  Snap("30-reopened");
  status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program started again";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, StyleClassRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
