// The logic drop road: the example project opened from the command line, its Source giving 7,
// its picture page opened from the explorer; a Gain taken from the properties pane's Logic
// palette and dropped onto the page's Source. The example's library has no task module of its
// own, so nothing accepts a glue: the Gain is placed beside the Source's other joins, unjoined.
// A link drawn with the ribbon's Transfer tool from the Source's output pin to the new Gain's
// input pin joins them, and once the tasks ran the Gain's input holds the Source's 7.
// The logic undo road: the example's chain made three long (Source -> Gain -> a second Gain),
// the middle Gain picked and deleted with the Delete key, which takes both its link lines, and
// Ctrl+Z brings all three back, the quick-access Undo and Redo following: saved, each link holds
// both its ends, and once the tasks ran the values travel along both links.
#include "tests/roads/ProgramRoad.h"
#include "tests/support/TreePaths.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

// The example's logic blocks are filled so, in the palette and on the page.
constexpr Rgb kBlock = 0xFAF0C8;
// The tank's water, which the page's script moves while the tasks run.
constexpr Rgb kWater = 0x1E6EE6;
constexpr int kTransfer = 32958;
constexpr int kUndo = 57643;
constexpr int kRedo = 57644;
// The properties pane's mode box, right below its tabs.
constexpr Rgb kModeBox = 0x505050;
// The rows of the example's explorer, every branch open.
constexpr std::size_t kExampleRows = 14;

// The blocks of that colour within the area, in reading order: the boxes of its pixels, split
// where a row or a column holds none.
std::vector<Rect> Blocks(const Screenshot &shot, const Rect &area) {
  std::vector<Rect> found;
  const std::optional<Rect> all = BoxOf(shot, kBlock, area);
  if (!all)
    return found;
  const auto columnHas = [&](int x) { return BoxOf(shot, kBlock, {x, all->y, 1, all->height}); };
  for (int x = all->x; x < all->x + all->width;) {
    if (!columnHas(x)) {
      ++x;
      continue;
    }
    int end = x;
    while (end < all->x + all->width && columnHas(end))
      ++end;
    for (int y = all->y; y < all->y + all->height;) {
      if (!BoxOf(shot, kBlock, {x, y, end - x, 1})) {
        ++y;
        continue;
      }
      int bottom = y;
      while (bottom < all->y + all->height && BoxOf(shot, kBlock, {x, bottom, end - x, 1}))
        ++bottom;
      found.push_back(*BoxOf(shot, kBlock, {x, y, end - x, bottom - y}));
      y = bottom;
    }
    x = end;
  }
  std::sort(found.begin(), found.end(), [](const Rect &a, const Rect &b) {
    return std::pair{a.y, a.x} < std::pair{b.y, b.x};
  });
  return found;
}

// The page file (UTF-16, as pages are written) with the ASCII text replaced once; false when
// it does not hold the text.
bool ReplaceInPage(const fs::path &file, const std::string &text, const std::string &with) {
  const auto wide = [](const std::string &ascii) {
    std::string bytes;
    for (const char c : ascii) {
      bytes.push_back(c);
      bytes.push_back('\0');
    }
    return bytes;
  };
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t at = bytes.find(wide(text));
  if (at == std::string::npos)
    return false;
  bytes.replace(at, wide(text).size(), wide(with));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  return true;
}

int Count(const std::string &text, const std::string &word) {
  int n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++n;
  return n;
}

struct Point {
  int x, y;
};

class LogicDropRoad : public ProgramRoad {};
class LogicUndoRoad : public ProgramRoad {};

TEST_P(LogicDropRoad, AGainDroppedOnTheSourceAndLinkedToItTakesItsValue) {
  const fs::path example = fs::path(QM_SOURCE_DIR) / "examples" / "plant";
  const fs::path copy = m_folder / "projects" / "plant";
  fs::copy(example, copy, fs::copy_options::recursive);
  const fs::path page = copy / "picture" / "overview.svg";
  ASSERT_TRUE(
      ReplaceInPage(page, "<pg-set-pin variable=\"#out\" shape=\"\" type=\"float\" value=\"0\"/>",
                    "<pg-set-pin variable=\"#out\" shape=\"\" type=\"float\" value=\"7\"/>"))
      << "the example's Source gives no value to change";
  Start({(copy / "plant.qmrp").string()});
  m_frame = m_x->WaitForWindow("plant.qmrp");
  ASSERT_NE(m_frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  m_area = m_x->Area(m_frame);

  // The picture page found in the explorer by its name and opened.
  ASSERT_NO_FATAL_FAILURE(OpenPageFromExplorer("overview", kExampleRows));
  const Rect beforePane{m_area.x, m_area.y, m_area.width * 3 / 4, m_area.height};
  std::optional<Rect> blocks;
  // The two blocks show whole, with room below them for a Gain.
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        blocks = BoxOf(shot, kBlock, beforePane);
        return blocks && blocks->height >= 36 &&
               blocks->y + blocks->height < m_area.y + m_area.height * 3 / 5;
      },
      nullptr))
      << "the logic blocks do not show whole";
  Snap("02-page");
  // The page's Source, the left one of the two blocks.
  const Rect source =
      *BoxOf(m_x->Shot(), kBlock, {blocks->x, blocks->y, blocks->width / 2, blocks->height});

  // The pane's Logic tab, the second label of the tab row above the pane's dark mode box.
  const Screenshot pane = m_x->Shot();
  const int column = m_area.x + m_area.width - 100;
  int box = m_area.y;
  while (box < m_area.y + m_area.height / 2 && pane.At(column, box) != kModeBox)
    ++box;
  ASSERT_LT(box, m_area.y + m_area.height / 2) << "no mode box in the properties pane";
  int left = column;
  while (left > m_area.x && pane.At(left - 1, box + 2) == kModeBox)
    --left;
  const Rect paneArea{left - 2, m_area.y, m_area.x + m_area.width - left + 2, m_area.height};
  // The ribbon is what stands above the pane's tabs.
  SetPage({m_area.x, box - 30, paneArea.x - m_area.x, m_area.y + m_area.height - (box - 30)});
  std::vector<std::pair<int, int>> labels;
  for (int x = paneArea.x; x < paneArea.x + paneArea.width; ++x) {
    bool ink = false;
    for (int y = box - 25; y <= box - 15 && !ink; ++y)
      ink = Ink(pane.At(x, y));
    if (!ink)
      continue;
    if (!labels.empty() && x - labels.back().second <= 5)
      labels.back().second = x;
    else
      labels.push_back({x, x});
  }
  std::erase_if(labels, [](const std::pair<int, int> &l) { return l.second - l.first < 10; });
  ASSERT_GE(labels.size(), 2u) << "the pane's tab row shows no second label";
  m_x->Click((labels[1].first + labels[1].second) / 2, box - 20);

  // The palette's icons: Source's and Gain's blocks, in the library's order.
  std::vector<Rect> icons;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        icons = Blocks(shot, {paneArea.x, box, paneArea.width, paneArea.height - (box - m_area.y)});
        return icons.size() == 2;
      },
      nullptr))
      << "the Logic palette does not show the library's two blocks";
  Snap("03-palette");
  const Rect gain = icons[1];
  m_x->MoveTo(gain.x + 1, gain.y + 1);
  m_x->Click(gain.CenterX(), gain.CenterY());
  // The instance follows the pointer over the page and is dropped so that it covers the
  // Source's lower right quarter: both its pins lie outside the Source.
  const int dropX = source.CenterX() + source.width / 2,
            dropY = source.CenterY() + source.height * 3 / 4;
  Screenshot before = m_x->Shot();
  m_x->MoveTo(dropX - 5, dropY - 5);
  m_x->MoveTo(dropX, dropY);
  ASSERT_TRUE(WaitForChange(before, beforePane)) << "no instance under the pointer";
  before = m_x->Shot();
  m_x->Click(dropX, dropY);
  ASSERT_TRUE(WaitForChange(before, paneArea)) << "the pane does not show the new instance";
  Snap("04-dropped");

  // Saved: a second Gain, the example's own link as it was. The example's library belongs to no
  // task module, and the built-in logic task has no transfer check to accept a glue: the Gain
  // stays unglued, and a link is what joins it.
  m_x->Keys({XK_Control_L, XK_s});
  ASSERT_TRUE(m_x->WaitUntil([&] { return Count(AsciiOf(page), "xlink:href=\"#Gain\"") == 2; },
                             copy.string()))
      << "the saved page holds no second Gain";
  const std::string saved = AsciiOf(page);
  std::string dropped;
  const std::regex gains("<use id=\"([^\"]+)\"[^>]*xlink:href=\"#Gain\"");
  for (std::sregex_iterator it(saved.begin(), saved.end(), gains), end; it != end; ++it)
    if ((*it)[1] != "gain1")
      dropped = (*it)[1];
  ASSERT_FALSE(dropped.empty()) << "the new Gain has no id of its own";
  EXPECT_EQ(Count(saved, "interface-id"), 0) << "the Gain was glued";
  EXPECT_EQ(Count(saved, "<pg-link"), 1);

  // The Transfer tool, a press on the Source's output pin and one on the new Gain's input pin.
  const int height = source.height;
  const Point from{source.x + source.width - 1, source.CenterY()},
      to{dropX - source.width / 2, dropY};
  ClickTool(WaitForTool(kTransfer, "Transfer", "Connection Pin & Link", m_ribbon));
  before = m_x->Shot();
  m_x->Click(from.x, from.y);
  m_x->MoveTo(to.x - 5, to.y + height);
  m_x->MoveTo(to.x, to.y);
  ASSERT_TRUE(WaitForChange(before, beforePane)) << "no link follows the pointer";
  before = m_x->Shot();
  m_x->Click(to.x, to.y);
  ASSERT_TRUE(WaitForChange(before, beforePane)) << "the link did not end";
  Snap("05-linked");
  m_x->Keys({XK_Control_L, XK_s});
  const std::regex joined("<pg-link[^>]*from-id=\"source1\" param-from=\"out\" to-id=\"" + dropped +
                          "\" param-to=\"in\"");
  ASSERT_TRUE(
      m_x->WaitUntil([&] { return std::regex_search(AsciiOf(page), joined); }, copy.string()))
      << "the saved page holds no link from the Source's out to the new Gain's in";
  // Joined in the editor, the input still holds its own value: the tasks carry the Source's.
  const std::regex unset("<use id=\"" + dropped +
                         "\"[^>]*>\\s*<pg-set-pin variable=\"#in\"[^>]*value=\"0\"");
  EXPECT_TRUE(std::regex_search(AsciiOf(page), unset)) << "the new Gain's input is not 0";

  // Run from the ribbon until the tank's water moves (the tasks ticked), then Edit: saved, the
  // new Gain's input holds the Source's 7.
  const std::optional<Rect> water = BoxOf(m_x->Shot(), kWater, beforePane);
  ASSERT_TRUE(water) << "the page shows no water";
  const std::optional<Rect> runTool = TaskTool(kTaskRun, "Run");
  ASSERT_TRUE(runTool);
  ClickTool(*runTool);
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<Rect> now = BoxOf(shot, kWater, beforePane);
        return now && now->height != water->height;
      },
      nullptr))
      << "the tasks do not run";
  Snap("06-running");
  const std::optional<Rect> editTool = TaskTool(kTaskEdit, "Edit");
  ASSERT_TRUE(editTool);
  ClickTool(*editTool);
  m_x->Keys({XK_Control_L, XK_s});
  const std::regex carried("<use id=\"" + dropped +
                           "\"[^>]*>\\s*<pg-set-pin variable=\"#in\"[^>]*value=\"7\"");
  EXPECT_TRUE(
      m_x->WaitUntil([&] { return std::regex_search(AsciiOf(page), carried); }, copy.string()))
      << "the new Gain's input did not take the Source's 7";

  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

TEST_P(LogicUndoRoad, UndoOfADeletedMiddleInstanceBringsBackItsLinksWithBothEnds) {
  const fs::path example = fs::path(QM_SOURCE_DIR) / "examples" / "plant";
  const fs::path copy = m_folder / "projects" / "plant";
  fs::copy(example, copy, fs::copy_options::recursive);
  const fs::path page = copy / "picture" / "overview.svg";
  // The Source gives 9 and the Gain puts out 5; a second Gain right of the first, linked to it.
  ASSERT_TRUE(
      ReplaceInPage(page, "<pg-set-pin variable=\"#out\" shape=\"\" type=\"float\" value=\"0\"/>",
                    "<pg-set-pin variable=\"#out\" shape=\"\" type=\"float\" value=\"9\"/>"));
  ASSERT_TRUE(ReplaceInPage(
      page, "<pg-set-pin variable=\"#out\" shape=\"\" type=\"float\" value=\"0\"/>\n\t</use>",
      "<pg-set-pin variable=\"#out\" shape=\"\" type=\"float\" value=\"5\"/>\n\t</use>"));
  ASSERT_TRUE(ReplaceInPage(
      page, "</pg-link>\n\t</polyline>",
      "</pg-link>\n\t</polyline>\n"
      "\t<use id=\"gain2\" type=\"logic_svg\" transform=\"translate(460,400) rotate(0) "
      "scale(1, 1)\" xlink:href=\"#Gain\" x=\"0.00\" y=\"0.00\">\n"
      "\t\t<pg-set-pin variable=\"#in\" shape=\"\" type=\"float\" value=\"0\"/>\n"
      "\t\t<pg-set-pin variable=\"#out\" shape=\"\" type=\"float\" value=\"0\"/>\n\t</use>\n"
      "\t<polyline id=\"line2\" stroke=\"rgb(0,0,0)\" stroke-width=\"2\" "
      "transform=\"translate(340,420) rotate(0) scale(1, 1)\" points=\"0,0 120,0\">\n"
      "\t\t<pg-link id=\"link2\" type=\"logic_svg\" from-id=\"gain1\" param-from=\"out\" "
      "to-id=\"gain2\" param-to=\"in\"></pg-link>\n\t</polyline>"))
      << "the example's page has no link line to follow";
  Start({(copy / "plant.qmrp").string()});
  m_frame = m_x->WaitForWindow("plant.qmrp");
  ASSERT_NE(m_frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  m_area = m_x->Area(m_frame);

  ASSERT_NO_FATAL_FAILURE(OpenPageFromExplorer("overview", kExampleRows));
  const Rect beforePane{m_area.x, m_area.y, m_area.width * 3 / 4, m_area.height};
  std::vector<Rect> blocks;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        blocks = Blocks(shot, beforePane);
        return blocks.size() == 3 && blocks[1].height >= 36;
      },
      nullptr))
      << "the three logic blocks do not show";
  Snap("02-chain");
  const Rect middle = blocks[1];
  SetPage({m_area.x, m_area.y, beforePane.width, m_area.height});

  // The middle Gain picked and deleted: its block goes, and with it both lines on its pins.
  Screenshot before = m_x->Shot();
  m_x->Click(middle.CenterX(), middle.CenterY());
  ASSERT_TRUE(WaitForChange(before, m_area)) << "the pick shows nothing";
  before = m_x->Shot();
  m_x->Keys({XK_Delete});
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return Blocks(shot, beforePane).size() == 2; }, nullptr))
      << "Delete did not take the middle Gain";
  Snap("03-deleted");
  // The quick-access Undo stands enabled now, Redo not.
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        return QuickAccessShows(shot, kUndo) && !QuickAccessShows(shot, kRedo);
      },
      nullptr))
      << "the quick-access Undo is not enabled after the delete";
  m_x->Keys({XK_Control_L, XK_s});
  ASSERT_TRUE(m_x->WaitUntil(
      [&] {
        return Count(AsciiOf(page), "<pg-link") == 0 && Count(AsciiOf(page), "\"gain1\"") == 0;
      },
      copy.string()))
      << "the saved page still holds the middle Gain or a line on its pins";

  // Ctrl+Z: the Gain and both lines come back, each link with both its ends.
  m_x->Keys({XK_Control_L, XK_z});
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return Blocks(shot, beforePane).size() == 3; }, nullptr))
      << "Ctrl+Z did not bring the middle Gain back";
  Snap("04-undone");
  // Nothing more to undo: the quick-access Undo is disabled and Redo enabled.
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        return !QuickAccessShows(shot, kUndo) && QuickAccessShows(shot, kRedo);
      },
      nullptr))
      << "the quick-access Undo and Redo do not follow the history";
  m_x->Keys({XK_Control_L, XK_s});
  ASSERT_TRUE(m_x->WaitUntil([&] { return Count(AsciiOf(page), "<pg-link") == 2; }, copy.string()))
      << "the saved page does not hold both links again";
  const std::string saved = AsciiOf(page);
  EXPECT_TRUE(std::regex_search(saved, std::regex("<pg-link[^>]*from-id=\"source1\" "
                                                  "param-from=\"out\" to-id=\"gain1\" "
                                                  "param-to=\"in\"")))
      << "the Source's link lost an end";
  EXPECT_TRUE(std::regex_search(saved, std::regex("<pg-link[^>]*from-id=\"gain1\" "
                                                  "param-from=\"out\" to-id=\"gain2\" "
                                                  "param-to=\"in\"")))
      << "the second Gain's link lost an end";
  EXPECT_EQ(Count(saved, "-id=\"\""), 0) << "a link end was left empty";

  // Run until the tank's water moves, then Edit: saved, both inputs took what their links carry.
  const std::optional<Rect> water = BoxOf(m_x->Shot(), kWater, beforePane);
  ASSERT_TRUE(water) << "the page shows no water";
  const std::optional<Rect> runTool = TaskTool(kTaskRun, "Run");
  ASSERT_TRUE(runTool);
  ClickTool(*runTool);
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<Rect> now = BoxOf(shot, kWater, beforePane);
        return now && now->height != water->height;
      },
      nullptr))
      << "the tasks do not run";
  Snap("05-running");
  const std::optional<Rect> editTool = TaskTool(kTaskEdit, "Edit");
  ASSERT_TRUE(editTool);
  ClickTool(*editTool);
  m_x->Keys({XK_Control_L, XK_s});
  const auto input = [](const std::string &id, const std::string &value) {
    return std::regex("<use id=\"" + id + "\"[^>]*>\\s*<pg-set-pin variable=\"#in\"[^>]*value=\"" +
                      value + "\"");
  };
  EXPECT_TRUE(m_x->WaitUntil(
      [&] {
        const std::string now = AsciiOf(page);
        return std::regex_search(now, input("gain1", "9")) &&
               std::regex_search(now, input("gain2", "5"));
      },
      copy.string()))
      << "the values did not travel along the restored links";

  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LogicDropRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LogicUndoRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
