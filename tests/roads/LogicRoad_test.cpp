// The logic road: in a new project a logic library made from the explorer, a node symbol added
// to it and drawn in the symbol editor (a body and two connection pins placed with the ribbon's
// Connection Pin tool), the library saved; on a picture page two instances placed from the
// properties pane's Logic palette where the pointer clicks, a link drawn with the ribbon's
// Transfer tool from a pin of one to a pin of the other, the page saved; the program left and
// started on the project file: the instances and the link are back in the files and on the
// screen, and the explorer lists the symbol under its library, from where it opens again; the
// project closed right away asks nothing, and opened again from Recent Documents lists it still.
#include "tests/roads/ProgramRoad.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

constexpr int kRectangleTool = 32790;
constexpr int kConnectionPin = 33033;
constexpr int kTransfer = 32958;
constexpr Rgb kWhite = 0xFFFFFF;
// The symbol editor shows a symbol on the dark grey around a page.
constexpr Rgb kSymbolGround = kPaneGround;
// The node's body as dragged in the symbol editor (pixels at the zoom of 100 %).
constexpr int kBodyWidth = 120, kBodyHeight = 80;

int Count(const std::string &text, const std::string &word) {
  int n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++n;
  return n;
}

struct Point {
  int x, y;
};

class LogicRoad : public ProgramRoad {
protected:
  // A name typed into a dialog of that title, then its OK.
  void NameInDialog(const std::string &title, const std::string &name, bool tabToOk) {
    const XWindow dialog = m_x->WaitForWindow(title);
    ASSERT_NE(dialog, 0u) << m_program->Stderr();
    ASSERT_TRUE(m_x->WaitForFocus(dialog));
    m_x->Type(name);
    if (tabToOk) {
      m_x->Keys({XK_Tab});
      m_x->Keys({XK_space});
    } else {
      m_x->Keys({XK_Return});
    }
    ASSERT_TRUE(m_x->WaitForNoWindow(title));
  }
  // The canvas of the tab shown: the largest region of its ground colour, once it fills most
  // of the frame, its top below the white top of the page's tab.
  void WaitForCanvas(Rgb ground) {
    std::optional<Rect> canvas;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          canvas = shot.LargestRegion(ground, m_area);
          return canvas && canvas->width > m_area.width / 2 && canvas->height > m_area.height / 3;
        },
        nullptr))
        << "no canvas shows";
    const Screenshot shot = m_x->Shot();
    const int right = canvas->x + canvas->width - 5;
    int top = canvas->y;
    for (int y = canvas->y; y < canvas->y + 60; ++y)
      if (shot.At(right, y) != ground)
        top = y + 1;
    Rect page = *canvas;
    page.height -= top - page.y;
    page.y = top;
    SetPage(page);
  }
  // The frame's right part beside the canvas, from the frame's top: the pane with its tabs.
  Rect Pane() const {
    const int left = m_page.x + m_page.width;
    return {left, m_area.y, m_area.x + m_area.width - left, m_area.height};
  }

  // The pane's Logic tab, the one after the Properties tab: the second label of the tab row
  // clicked. The tabs stand right above the Properties tab's dark mode box, as the pane first
  // shows it (once the pane shows an instance's rows, other dark rows come below the box).
  void OpenLogicTab() {
    const Rect pane = Pane();
    if (!m_propertiesTab) {
      const Screenshot shot = m_x->Shot();
      int box = -1;
      for (int y = m_page.y - 40; y < m_page.y + 120 && box < 0; ++y)
        if (shot.At(pane.CenterX(), y) == kSymbolGround)
          box = y;
      ASSERT_GT(box, 0) << "no mode box below the pane's tabs";
      m_propertiesTab = Point{pane.x + 15, box - 20};
    }
    // The labels are the runs of ink columns along the tab row, a letter's gap apart.
    const Screenshot before = m_x->Shot();
    std::vector<std::pair<int, int>> labels;
    for (int x = pane.x; x < pane.x + pane.width; ++x) {
      bool ink = false;
      for (int y = m_propertiesTab->y - 5; y <= m_propertiesTab->y + 5 && !ink; ++y)
        ink = Ink(before.At(x, y));
      if (!ink)
        continue;
      if (!labels.empty() && x - labels.back().second <= 5)
        labels.back().second = x;
      else
        labels.push_back({x, x});
    }
    std::erase_if(labels, [](const std::pair<int, int> &l) { return l.second - l.first < 10; });
    ASSERT_GE(labels.size(), 2u) << "the pane's tab row shows no second label";
    m_x->Click((labels[1].first + labels[1].second) / 2, m_propertiesTab->y);
    ASSERT_TRUE(WaitForChange(before, pane)) << "the pane's Logic tab did not show";
  }

  // The place where the body's colour shows about the point: a region of that colour of most
  // of the body's size (a selection's marks cover its edges), inside a square about it.
  std::optional<Rect> BodyAround(const Screenshot &shot, Point at) const {
    const Rect near{at.x - kBodyWidth, at.y - kBodyHeight, 2 * kBodyWidth, 2 * kBodyHeight};
    std::optional<Rect> found = shot.LargestRegion(m_bodyColour, near);
    if (found && (found->width < kBodyWidth * 4 / 5 || found->height < kBodyHeight * 4 / 5))
      return std::nullopt;
    return found;
  }
  // A link between the pins: drawn pixels, neither the page's white nor the body's colour, on
  // one of the two right-angled routes between them (it leaves the first pin across or down).
  bool LinkShows(const Screenshot &shot, Point from, Point to) const {
    const auto drawn = [&](int x, int y) {
      for (int d = -2; d <= 2; ++d)
        for (const auto &[px, py] : {std::pair{x + d, y}, std::pair{x, y + d}})
          if (const Rgb c = shot.At(px, py); c != kWhite && c != m_bodyColour)
            return true;
      return false;
    };
    const int midX = (from.x + to.x) / 2, midY = (from.y + to.y) / 2;
    return (drawn(midX, from.y) && drawn(to.x, midY)) || (drawn(from.x, midY) && drawn(midX, to.y));
  }

  // The explorer of the project opened lists the symbol under its library: the library's row,
  // picked by its name, opened with "+" shows one row more right below it; typing the symbol's
  // name picks that row, and a click on it opens the symbol in the symbol editor with its body.
  void OpenSymbolFromExplorer(XWindow frame, const std::string &snapName) {
    ASSERT_TRUE(m_x->FocusClick(m_area.x + 60, m_area.y + m_area.height * 3 / 4));
    ASSERT_TRUE(m_x->WaitForFocus(frame));
    // The tree as the opened project fills it, not the closed one's still on the screen.
    std::vector<Rect> rows;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          rows = ExplorerRows(shot);
          return rows.size() >= 10;
        },
        nullptr))
        << "the explorer shows no project tree";
    const Rect explorer{m_area.x, m_area.y, m_area.width / 4, m_area.height};
    Screenshot before = m_x->Shot();
    m_x->Type("lib1");
    ASSERT_TRUE(WaitForChange(before, explorer));
    m_x->Type("+");
    std::vector<Rect> expanded;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          expanded = ExplorerRows(shot);
          return expanded.size() == rows.size() + 1;
        },
        nullptr))
        << "the library's row opened on no symbol: " << rows.size() << " rows before, "
        << expanded.size() << " after";
    std::size_t added = 0;
    // The rows below move down by one, each to the place of the one below it: the new row is the
    // first that differs from the one that stood at its place before, by its place or its indent.
    while (added < rows.size() && std::abs(expanded[added].y - rows[added].y) <= 2 &&
           std::abs(expanded[added].x - rows[added].x) <= 2)
      ++added;
    ASSERT_GT(added, 0u);
    const Rect symbolRow = expanded[added];
    // The row below the library's, and indented further than it.
    EXPECT_GT(symbolRow.x, expanded[added - 1].x) << "the new row is not under the library's";
    before = m_x->Shot();
    m_x->Type("node1");
    const Rect rowBand{explorer.x, symbolRow.y - 2, explorer.width, symbolRow.height + 4};
    ASSERT_TRUE(WaitForChange(before, rowBand)) << "typing node1 did not pick the new row";
    m_x->Click(symbolRow.CenterX(), symbolRow.CenterY());
    // The body on the editor's ground, not an instance on the white page, in the frame's part left
    // of the pane, whose Logic palette shows the body's colour too.
    const Rect editor{m_area.x, m_area.y, m_area.width * 3 / 4, m_area.height};
    EXPECT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          const std::optional<Rect> body = shot.LargestRegion(m_bodyColour, editor);
          return body && body->width >= kBodyWidth * 4 / 5 && body->height >= kBodyHeight * 4 / 5 &&
                 body->y > editor.y + 5 && shot.At(body->CenterX(), body->y - 5) == kSymbolGround &&
                 shot.At(body->CenterX(), body->y + body->height + 5) == kSymbolGround;
        },
        nullptr))
        << "the symbol editor does not show node1's body";
    Snap(snapName);
  }

  Rgb m_bodyColour = 0;
  std::optional<Point> m_propertiesTab;
};

TEST_P(LogicRoad, PinnedInstancesLinkedSavedAndReopened) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  const fs::path projectFolder = m_projectFile.parent_path();

  // The logic library: Add New Logic Library on the explorer's Logic branch (the row below
  // Hmi), then Add Node (the second entry) on the new library below it.
  ASSERT_NO_FATAL_FAILURE(ExplorerCommand("h", 1, 1));
  ASSERT_NO_FATAL_FAILURE(NameInDialog("New Logic Library File", "lib1", true));
  Snap("03-library");
  ASSERT_NO_FATAL_FAILURE(ExplorerCommand("h", 2, 2));
  ASSERT_NO_FATAL_FAILURE(NameInDialog("Name", "node1", false));
  // The new symbol opens in the symbol editor.
  ASSERT_NO_FATAL_FAILURE(WaitForCanvas(kSymbolGround));
  Snap("04-symbol");

  // The node's body, a rectangle dragged in the symbol editor; its colour is what its
  // instances show.
  ASSERT_NO_FATAL_FAILURE(PickTool(kRectangleTool, "Rectangle"));
  const int bx = m_page.x + 200, by = m_page.y + 150, bw = kBodyWidth, bh = kBodyHeight;
  Screenshot before = m_x->Shot();
  m_x->Drag(bx, by, bx + bw, by + bh);
  ASSERT_TRUE(WaitForChange(before, m_page));
  // Its colour away from the middle, where the selection marks its centre.
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        m_bodyColour = shot.At(bx + bw / 4, by + bh / 4);
        const std::optional<Rect> body = shot.LargestRegion(m_bodyColour, m_page);
        return m_bodyColour != kSymbolGround && body && body->width > bw / 3 &&
               body->height > bh / 3;
      },
      nullptr))
      << "no body drawn";
  Snap("05-body");

  // A connection pin on the middle of each side edge, each placed with the ribbon's Connection
  // Pin tool.
  for (const int px : {bx, bx + bw}) {
    ClickTool(WaitForTool(kConnectionPin, "Connection Pin", "Connection Pin & Link", m_ribbon));
    before = m_x->Shot();
    m_x->Click(px, by + bh / 2);
    ASSERT_TRUE(WaitForChange(before, {px - 10, by + bh / 2 - 10, 20, 20}))
        << "no pin placed at " << px;
    // The pin's mark stands over the body's edge.
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          const Rgb mark = shot.At(px, by + bh / 2);
          return mark != m_bodyColour && mark != kSymbolGround;
        },
        nullptr))
        << "no pin shows at " << px;
  }
  Snap("06-pins");
  m_x->Keys({XK_Control_L, XK_s});
  const fs::path library = projectFolder / "library" / "logic" / "lib1.svg";
  ASSERT_TRUE(m_x->WaitUntil(
      [&] {
        const std::string text = AsciiOf(library);
        return Count(text, "<pg-pin") == 2 && text.find("id=\"node1\"") != std::string::npos;
      },
      projectFolder.string()))
      << "the saved library holds no node1 with two pins";

  // The picture page.
  ASSERT_NO_FATAL_FAILURE(ExplorerCommand("p", 0, 1));
  ASSERT_NO_FATAL_FAILURE(NameInDialog("New Picture File", "page1", true));
  ASSERT_TRUE(m_x->WaitUntil([&] { return !FilesEndingWith(projectFolder, "page1.svg").empty(); },
                             projectFolder.string()))
      << m_program->Stderr();
  const fs::path pageFile = FilesEndingWith(projectFolder, "page1.svg").front();
  ASSERT_NO_FATAL_FAILURE(WaitForCanvas(kWhite));
  Snap("07-page");

  // Two instances from the Logic palette (its symbol's picture shows the body's colour), each
  // placed with a click: the instance shows around the point clicked, the first one too.
  const Point at[] = {{m_page.x + m_page.width / 4, m_page.y + m_page.height / 3},
                      {m_page.x + m_page.width / 2, m_page.y + m_page.height * 2 / 3}};
  for (const Point &click : at) {
    ASSERT_NO_FATAL_FAILURE(OpenLogicTab());
    std::optional<Rect> icon;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          icon = shot.LargestRegion(m_bodyColour, Pane());
          return icon && icon->width > 4;
        },
        nullptr))
        << "no node1 in the Logic palette";
    m_x->MoveTo(icon->x + 1, icon->y + 1);
    m_x->Click(icon->CenterX(), icon->CenterY());
    // The instance follows the pointer over the page until the click.
    before = m_x->Shot();
    m_x->MoveTo(click.x - 5, click.y - 5);
    m_x->MoveTo(click.x, click.y);
    ASSERT_TRUE(WaitForChange(before, m_page)) << "no instance under the pointer";
    const Screenshot beforeDrop = m_x->Shot();
    m_x->Click(click.x, click.y);
    // The pane shows the new instance's rows.
    ASSERT_TRUE(WaitForChange(beforeDrop, Pane())) << "the pane does not show the instance";
    std::optional<Rect> placed;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          placed = BodyAround(shot, click);
          return placed && std::abs(placed->CenterX() - click.x) <= 3 &&
                 std::abs(placed->CenterY() - click.y) <= 3;
        },
        nullptr))
        << "the instance is not around the click at " << click.x << "," << click.y
        << (placed ? " (its body is at " + std::to_string(placed->x) + "," +
                         std::to_string(placed->y) + ")"
                   : std::string(" (no body near it)"));
  }
  Snap("08-instances");

  // The link tool from the ribbon, a press on the first instance's right pin and one on the
  // second's left pin: the link shows between them.
  const Point from{at[0].x + kBodyWidth / 2, at[0].y}, to{at[1].x - kBodyWidth / 2, at[1].y};
  ClickTool(WaitForTool(kTransfer, "Transfer", "Connection Pin & Link", m_ribbon));
  before = m_x->Shot();
  m_x->Click(from.x, from.y);
  m_x->MoveTo(to.x - 5, to.y - 5);
  m_x->MoveTo(to.x, to.y);
  ASSERT_TRUE(WaitForChange(before, m_page)) << "no link follows the pointer";
  m_x->Click(to.x, to.y);
  ASSERT_TRUE(m_x->WaitForScreen([&](const Screenshot &shot) { return LinkShows(shot, from, to); },
                                 nullptr))
      << "no link between the pins";
  Snap("09-link");

  // Saved: two instances of node1, each with its two pins.
  m_x->Keys({XK_Control_L, XK_s});
  ASSERT_TRUE(m_x->WaitUntil(
      [&] {
        const std::string text = AsciiOf(pageFile);
        return Count(text, "xlink:href=\"#node1\"") == 2 && Count(text, "<pg-set-pin") == 4 &&
               Count(text, "<pg-link") == 1;
      },
      projectFolder.string()))
      << "the saved page holds no two instances of node1 with a link";
  // The link names both instances and both pins.
  const std::string saved = AsciiOf(pageFile);
  for (const char *end : {"from-id", "to-id", "param-from", "param-to"})
    EXPECT_TRUE(std::regex_search(saved, std::regex(std::string(end) + "=\"[^\"]+\"")))
        << "the link's " << end << " is empty";

  std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();

  // Started again on the project file, the page opened from the explorer by its name: the
  // instances and the link show where they were, and the files hold them still.
  Start({m_projectFile.string()});
  const XWindow reopened = m_x->WaitForWindow("roadproj.qmrp");
  ASSERT_NE(reopened, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(reopened));
  ASSERT_TRUE(m_x->FocusClick(m_area.x + 60, m_area.CenterY()));
  // The page the project names as active may already be open and its item picked, so the
  // typed name may change nothing in the explorer: what counts is the page shown after Return.
  m_x->Type("page1");
  m_x->Keys({XK_Return});
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        for (const Point &click : at) {
          const std::optional<Rect> body = BodyAround(shot, click);
          if (!body || std::abs(body->CenterX() - click.x) > 3 ||
              std::abs(body->CenterY() - click.y) > 3)
            return false;
        }
        return LinkShows(shot, from, to);
      },
      nullptr))
      << "the reopened page does not show the two instances and their link";
  Snap("10-reopened");
  const std::string reread = AsciiOf(pageFile);
  EXPECT_EQ(Count(reread, "xlink:href=\"#node1\""), 2);
  EXPECT_EQ(Count(AsciiOf(library), "<pg-pin"), 2);

  ASSERT_NO_FATAL_FAILURE(OpenSymbolFromExplorer(reopened, "11-symbol-reopened"));

  // Closed right after it was opened (nothing changed since), the project asks nothing; opened
  // again from the application menu's Recent Documents, its explorer lists the symbol still.
  const Rect appButton = WaitForIcon(0, "Quillmar", 16, {m_area.x, m_area.y, 120, 80});
  const std::vector<XWindow> shown = m_x->FindWindows("");
  const auto asked = [&] {
    for (XWindow window : m_x->FindWindows(""))
      if (std::find(shown.begin(), shown.end(), window) == shown.end())
        return window;
    return XWindow{0};
  };
  before = m_x->Shot();
  m_x->Click(appButton.CenterX(), appButton.CenterY());
  ASSERT_TRUE(WaitForChange(before, {m_area.x, appButton.y + appButton.height, 300, 200}));
  // New, Open, Close Project.
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Return});
  // The closed project leaves the frame's title.
  ASSERT_TRUE(m_x->WaitUntil([&] { return asked() != 0 || m_x->FindWindows("roadproj").empty(); }));
  EXPECT_EQ(asked(), 0u) << "closing the project right after it was opened asks to save it";
  if (asked() != 0) {
    Snap("12-close-question");
    m_x->Keys({XK_Return});
  }
  ASSERT_TRUE(m_x->WaitForNoWindow("roadproj"));
  ASSERT_TRUE(m_x->WaitForScreen([&](const Screenshot &shot) { return ExplorerRows(shot).empty(); },
                                 nullptr))
      << "the explorer still shows the closed project";
  Snap("12-closed");
  before = m_x->Shot();
  m_x->Click(appButton.CenterX(), appButton.CenterY());
  ASSERT_TRUE(WaitForChange(before, {m_area.x, appButton.y + appButton.height, 300, 200}));
  // From the menu's end: Exit, then Recent Documents above it, its first entry.
  m_x->Keys({XK_Up});
  m_x->Keys({XK_Up});
  m_x->Keys({XK_Right});
  m_x->Keys({XK_Return});
  ASSERT_NE(m_x->WaitForWindow("roadproj.qmrp"), 0u) << m_program->Stderr();
  ASSERT_NO_FATAL_FAILURE(OpenSymbolFromExplorer(reopened, "13-symbol-recent"));

  status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program started again";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LogicRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
