// The editing road: a new project made from the application menu, the program left with
// Ctrl+Q, started again on the project file and left through the application menu's Exit.
#include "tests/roads/ProgramRoad.h"
#include "tests/support/TreePaths.h"

#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

// Ribbon commands found by their pictures.
constexpr int kLineTool = 32785;
constexpr int kEllipseTool = 32789;
constexpr int kRectangleTool = 32790;
constexpr int kTextTool = 32791;
constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kRed = 0xFF0000;
constexpr Rgb kGreen = 0x00FF00;
// A new rectangle's fill, as the properties pane shows it in the fill row's swatch.
constexpr Rgb kNewFill = 0x00AEEE;

// A page file read back: its elements by name.
struct SavedPage {
  pugi::xml_document document;
  bool loaded = false;

  explicit SavedPage(const fs::path &file) { loaded = bool(document.load_file(file.c_str())); }
  std::vector<pugi::xml_node> All(const char *name) const {
    std::vector<pugi::xml_node> nodes;
    for (const pugi::xpath_node &node : document.select_nodes((std::string("//") + name).c_str()))
      nodes.push_back(node.node());
    return nodes;
  }
  int Count(const char *name) const { return loaded ? int(All(name).size()) : -1; }
  // A node's place on the page: its x and y moved by its transform's translation.
  static std::pair<double, double> Place(const pugi::xml_node &node) {
    double tx = 0, ty = 0;
    const std::string transform = node.attribute("transform").value();
    if (const auto at = transform.find("translate("); at != std::string::npos)
      std::sscanf(transform.c_str() + at, "translate(%lf,%lf", &tx, &ty);
    return {tx + node.attribute("x").as_double(), ty + node.attribute("y").as_double()};
  }
  // The texts' characters, each trimmed.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const pugi::xml_node &node : All("text")) {
      std::string text = node.child_value();
      text.erase(0, text.find_first_not_of(" \t\r\n"));
      text.erase(text.find_last_not_of(" \t\r\n") + 1);
      texts.push_back(text);
    }
    return texts;
  }
};

class EditingRoad : public ProgramRoad {};

TEST_P(EditingRoad, NewProjectQuitReopenExit) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  const fs::path projectFile = m_projectFile;
  // The new project's www/ is a copy of the web pages beside the program.
  const fs::path shipped = fs::path(qm::test::tree::BinaryDir()) / "app" / "www";
  ASSERT_TRUE(fs::exists(shipped / "index.html"));
  for (const fs::directory_entry &page : fs::directory_iterator(shipped)) {
    const auto bytes = [](const fs::path &file) {
      std::ifstream in(file, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(projectFile.parent_path() / "www" / page.path().filename()), bytes(page.path()))
        << page.path().filename();
  }
  Screenshot before;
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

// Shapes drawn with the ribbon's tools on a new picture page, one clicked and deleted from the
// keyboard, the page saved with Ctrl+S: the saved page holds the shapes left.
class DrawingRoad : public EditingRoad {};

TEST_P(DrawingRoad, DrawsDeletesAndSaves) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  const fs::path projectFolder = m_projectFile.parent_path();
  const fs::path pageFile = m_pageFile;
  const Rect page = m_page;
  const Rect ribbon = m_ribbon;
  Screenshot before;

  // The shapes, each drawn by its tool; each leaves its pixels on the canvas.
  struct Stroke {
    int tool;
    const char *label;
    double x0, y0, x1, y1;
  };
  const Stroke strokes[] = {{kRectangleTool, "Rectangle", 0.1, 0.1, 0.3, 0.3},
                            {kEllipseTool, "Ellipse", 0.4, 0.1, 0.6, 0.3},
                            {kLineTool, "Line", 0.7, 0.1, 0.9, 0.3}};
  for (const Stroke &stroke : strokes) {
    SCOPED_TRACE(stroke.label);
    const Rect tool = WaitForTool(stroke.tool, stroke.label, "Object", ribbon);
    ClickTool(tool);
    const auto [x0, y0] = At(stroke.x0, stroke.y0);
    const auto [x1, y1] = At(stroke.x1, stroke.y1);
    before = m_x->Shot();
    m_x->Drag(x0, y0, x1, y1);
    ASSERT_TRUE(WaitForChange(before, {x0, y0, x1 - x0 + 1, y1 - y0 + 1}));
  }
  Snap("08-shapes");

  // A click on the rectangle's inside selects it; Delete removes it from the canvas.
  const auto [rx, ry] = At(0.2, 0.2);
  before = m_x->Shot();
  m_x->Click(rx, ry);
  ASSERT_TRUE(WaitForChange(before, page));
  before = m_x->Shot();
  m_x->Keys({XK_Delete});
  ASSERT_TRUE(m_x->WaitForScreen([&](const Screenshot &shot) { return shot.At(rx, ry) == kWhite; },
                                 nullptr))
      << "Delete left the rectangle on the canvas";
  Snap("09-deleted");

  // Ctrl+S writes the page: the ellipse and the line, no rectangle.
  m_x->Keys({XK_Control_L, XK_s});
  const auto count = [&](const char *name) {
    pugi::xml_document document;
    if (!document.load_file(pageFile.c_str()))
      return -1;
    int n = 0;
    for (const pugi::xpath_node &node : document.select_nodes((std::string("//") + name).c_str()))
      n += node.node() ? 1 : 0;
    return n;
  };
  ASSERT_TRUE(m_x->WaitUntil([&] { return count("ellipse") == 1 && count("line") == 1; },
                             projectFolder.string()))
      << "the saved page holds " << count("ellipse") << " ellipses, " << count("line") << " lines";
  EXPECT_EQ(count("rect"), 0);
  ExpectQuietToolkit();
}

// Road a on a new picture page: a text typed in place, a rectangle clicked and moved with the
// arrows, copied, pasted, cut, the cut undone and done again, its fill typed into the properties
// pane and typed again over the field's text selected with Ctrl+A; saved with Ctrl+S, the
// program left with Ctrl+Q and started on the project file: the page opens as it was left.
TEST_P(DrawingRoad, TypesMovesCopiesUndoesColoursAndReopens) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  const fs::path projectFolder = m_projectFile.parent_path();
  const Rect page = m_page;
  Screenshot before;
  // Ctrl+S, then a wait until the saved page holds what check asks.
  const auto saveUntil = [&](const std::function<bool(const SavedPage &)> &check) {
    m_x->Keys({XK_Control_L, XK_s});
    return m_x->WaitUntil([&] { return check(SavedPage(m_pageFile)); }, projectFolder.string());
  };

  // The text tool, a click on the canvas, the characters typed: they show where the click was.
  ClickTool(WaitForTool(kTextTool, "Text", "Object", m_ribbon));
  const auto [tx, ty] = At(0.6, 0.6);
  before = m_x->Shot();
  m_x->Click(tx, ty);
  ASSERT_TRUE(WaitForChange(before, page));
  // The properties pane shows the new text's rows before the text takes the keys, as a person
  // sees it do before typing.
  const Rect pane{page.x + page.width, m_area.y, m_area.x + m_area.width - page.x - page.width,
                  m_area.height};
  ASSERT_TRUE(WaitForChange(before, pane)) << "the pane does not show the new text";
  before = m_x->Shot();
  m_x->Type("Hello");
  const Rect typed{tx, ty - 40, 160, 80};
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return shot.CountNear(0x000000, typed, 60) > 40; }, nullptr))
      << "the typed characters do not show";
  Snap("10-typed");

  // A rectangle; a click on it selects it (the text's editing ends).
  ClickTool(WaitForTool(kRectangleTool, "Rectangle", "Object", m_ribbon));
  const auto [x0, y0] = At(0.1, 0.1);
  const auto [x1, y1] = At(0.3, 0.3);
  before = m_x->Shot();
  m_x->Drag(x0, y0, x1, y1);
  ASSERT_TRUE(WaitForChange(before, {x0, y0, x1 - x0 + 1, y1 - y0 + 1}));
  const auto [rx, ry] = At(0.2, 0.2);
  m_x->Click(rx, ry);
  std::pair<double, double> placed;
  ASSERT_TRUE(saveUntil([&](const SavedPage &saved) {
    if (saved.Count("rect") != 1 || saved.Texts() != std::vector<std::string>{"Hello"})
      return false;
    placed = SavedPage::Place(saved.All("rect").front());
    return true;
  })) << "the saved page does not hold one rectangle and the text \"Hello\"";

  // Three presses of Right and two of Down move it by as many units.
  for (int i = 0; i < 3; ++i)
    m_x->Keys({XK_Right});
  for (int i = 0; i < 2; ++i)
    m_x->Keys({XK_Down});
  std::pair<double, double> moved;
  EXPECT_TRUE(saveUntil([&](const SavedPage &saved) {
    if (saved.Count("rect") != 1)
      return false;
    moved = SavedPage::Place(saved.All("rect").front());
    return moved != placed;
  }));
  EXPECT_EQ(moved, (std::pair{placed.first + 3, placed.second + 2}));

  // Ctrl+C and Ctrl+V: a second rectangle; Ctrl+X takes the pasted one away; Ctrl+Z brings it
  // back and Ctrl+Y takes it again.
  struct Step {
    std::initializer_list<XKeySym> keys;
    int rectangles;
  };
  const Step steps[] = {{{XK_Control_L, XK_c}, 1},
                        {{XK_Control_L, XK_v}, 2},
                        {{XK_Control_L, XK_x}, 1},
                        {{XK_Control_L, XK_z}, 2},
                        {{XK_Control_L, XK_y}, 1}};
  for (const Step &step : steps) {
    m_x->Keys(step.keys);
    EXPECT_TRUE(saveUntil([&](const SavedPage &saved) {
      return saved.Count("rect") == step.rectangles;
    })) << "after key "
        << *std::next(step.keys.begin()) << " the saved page holds "
        << SavedPage(m_pageFile).Count("rect") << " rectangles, not " << step.rectangles;
  }
  Snap("11-edited");

  // The rectangle clicked, its fill row found in the properties pane by the fill's swatch, the
  // new colour typed there: the rectangle turns red. The file may be ahead of the screen: the
  // pane must first have let the cut rectangle go, or its stale fill row would take the typing.
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<Rect> stale = shot.LargestRegion(kNewFill, pane);
        return !stale || stale->width < 8 || stale->height < 8;
      },
      nullptr))
      << "the pane still shows a rectangle after the redone cut";
  const auto [mx, my] = At(0.2, 0.2);
  m_x->Click(mx + 3, my + 2);
  std::optional<Rect> swatch;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        swatch = shot.LargestRegion(kNewFill, pane);
        return swatch && swatch->width >= 8 && swatch->height >= 8;
      },
      nullptr))
      << "the properties pane shows no fill row";
  ASSERT_TRUE(m_x->FocusClick(swatch->x + swatch->width + 20, swatch->CenterY()));
  before = m_x->Shot();
  m_x->Type("ff0000");
  ASSERT_TRUE(WaitForChange(before, pane));
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return shot.At(mx + 3, my + 2) == kRed; }, nullptr))
      << "the typed fill did not reach the rectangle";
  Snap("12-filled");

  // Ctrl+A in the fill's field selects the field's text (not the page's shapes): the colour
  // typed over it replaces it, and the rectangle turns green.
  // The pane shows the new colour in the row's swatch before its field is clicked again.
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<Rect> red = shot.LargestRegion(kRed, pane);
        return red && red->width >= 8 && red->height >= 8;
      },
      nullptr));
  const Rect field{swatch->x + swatch->width, swatch->y - 4, pane.x + pane.width - swatch->x,
                   swatch->height + 8};
  before = m_x->Shot();
  m_x->Click(swatch->x + swatch->width + 20, swatch->CenterY());
  ASSERT_TRUE(WaitForChange(before, field));
  m_x->Keys({XK_End});
  before = m_x->Shot();
  m_x->Keys({XK_Control_L, XK_a});
  ASSERT_TRUE(WaitForChange(before, field)) << "Ctrl+A showed no selection in the field";
  m_x->Type("00ff00");
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return shot.At(mx + 3, my + 2) == kGreen; }, nullptr))
      << "Ctrl+A in the fill's field did not select its text";

  // A click on an empty place of the canvas leaves nothing selected; the page is saved.
  const auto [ex, ey] = At(0.9, 0.9);
  before = m_x->Shot();
  m_x->Click(ex, ey);
  ASSERT_TRUE(WaitForChange(before, page)) << "the rectangle's selection stays";
  EXPECT_TRUE(saveUntil([&](const SavedPage &saved) {
    const std::vector<pugi::xml_node> rects = saved.All("rect");
    if (rects.size() != 1)
      return false;
    const std::string fill = rects.front().attribute("fill").value();
    return fill.find("0,255,0") != std::string::npos || fill.find("00ff00") != std::string::npos;
  })) << "the saved rectangle is not green";
  EXPECT_EQ(SavedPage(m_pageFile).Texts(), std::vector<std::string>{"Hello"})
      << "the saved page holds other texts than the one typed (an empty text is a failed one)";

  std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();

  // Started again on the project file, the page opened from the explorer by its name: the green
  // rectangle and the text show where they were.
  Start({m_projectFile.string()});
  const XWindow reopened = m_x->WaitForWindow("roadproj.qmrp");
  ASSERT_NE(reopened, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(reopened));
  const Rect explorer{m_area.x, m_area.y, m_area.width / 4, m_area.height};
  before = m_x->Shot();
  m_x->Click(m_area.x + 60, m_area.CenterY());
  ASSERT_TRUE(WaitForChange(before, explorer));
  // The page the project names as active may already be open and its item picked, so the
  // typed name may change nothing in the explorer: what counts is the page shown after Return.
  m_x->Type("page1");
  m_x->Keys({XK_Return});
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        return shot.At(mx + 3, my + 2) == kGreen && shot.CountNear(0x000000, typed, 60) > 40;
      },
      nullptr))
      << "the reopened page does not show the green rectangle and the text";
  Snap("13-reopened");
  status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program started again";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditingRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

// The small screen folds the ribbon's Object panel: its tools are picked in the panel's popup.
INSTANTIATE_TEST_SUITE_P(Sizes, DrawingRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
