// The save-as road: on a new picture page a polyline and a polygon ended with Enter and the
// keypad's Enter, a rectangle copied and pasted with Ctrl+C and Ctrl+V (Control let go before
// the letter, and after a click on the page's tab), the page saved under a new name from the
// application menu and the project saved: the project file names the page below the project
// folder wherever it names it, and the program started again on it shows the page as it was.
// The foreign-page road: a drawing from another tool (its size in points over a viewBox) takes
// a rectangle where the pointer drags it.
#include "tests/roads/ProgramRoad.h"

#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

constexpr int kPolylineTool = 32786;
constexpr int kPolygonTool = 32787;
constexpr int kRectangleTool = 32790;
// A new rectangle's fill.
constexpr Rgb kNewFill = 0x00AEEE;

// The elements of that name in a saved page, valid until the next call; empty when the page
// does not read.
std::vector<pugi::xml_node> Elements(const fs::path &file, const char *name) {
  static pugi::xml_document document;
  std::vector<pugi::xml_node> nodes;
  if (!document.load_file(file.c_str()))
    return nodes;
  for (const pugi::xpath_node &node : document.select_nodes((std::string("//") + name).c_str()))
    nodes.push_back(node.node());
  return nodes;
}

// The number of x,y pairs of a points text.
int PointCount(const pugi::xml_node &node) {
  std::istringstream in(node.attribute("points").value());
  int count = 0;
  for (std::string pair; in >> pair;)
    count += pair.find(',') != std::string::npos ? 1 : 0;
  return count;
}

// The text written as the program writes its project files: UTF-16LE after a byte order mark
// (ASCII text here).
void WriteUtf16(const fs::path &file, const std::string &text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.put(char(0xFF));
  out.put(char(0xFE));
  for (const char c : text) {
    out.put(c);
    out.put('\0');
  }
}

class SaveAsRoad : public ProgramRoad {
protected:
  // The application menu opened from its button and the entry so many rows down chosen.
  void AppMenuEntry(int down) {
    const Rect appButton = WaitForIcon(0, "Quillmar", 16, {m_area.x, m_area.y, 120, 80});
    const Screenshot before = m_x->Shot();
    m_x->Click(appButton.CenterX(), appButton.CenterY());
    ASSERT_TRUE(WaitForChange(before, {m_area.x, appButton.y + appButton.height, 300, 200}));
    for (int i = 0; i < down; ++i)
      m_x->Keys({XK_Down});
    m_x->Keys({XK_Return});
  }
  // Clicks that draw a multi-press shape through the points (fractions of the canvas), each
  // press once the line to its point follows the pointer.
  void ClickPoints(const std::vector<std::pair<double, double>> &points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto [x, y] = At(points[i].first, points[i].second);
      if (i > 0) {
        const auto [px, py] = At(points[i - 1].first, points[i - 1].second);
        const Screenshot before = m_x->Shot();
        m_x->MoveTo(x, y);
        const Rect between{std::min(x, px) - 2, std::min(y, py) - 2, std::abs(x - px) + 5,
                           std::abs(y - py) + 5};
        ASSERT_TRUE(WaitForChange(before, between)) << "no line follows the pointer to point " << i;
      }
      m_x->Click(x, y);
    }
  }
};

TEST_P(SaveAsRoad, EnterEndsShapesTheClipboardKeysCopyAndSaveAsKeepsTheProjectWhole) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  ASSERT_NO_FATAL_FAILURE(AddPicturePage("alpha"));
  const fs::path projectFolder = m_projectFile.parent_path();
  const fs::path alpha = m_pageFile;
  Screenshot before;

  // A polyline ended by Enter, a polygon by the keypad's Enter: each is selected once ended.
  const struct {
    int tool;
    const char *label;
    XKeySym enter;
    std::vector<std::pair<double, double>> points;
  } shapes[] = {{kPolylineTool, "Polyline", XK_Return, {{0.1, 0.1}, {0.3, 0.1}, {0.3, 0.3}}},
                {kPolygonTool, "Polygon", XK_KP_Enter, {{0.5, 0.1}, {0.7, 0.1}, {0.7, 0.3}}}};
  for (const auto &shape : shapes) {
    SCOPED_TRACE(shape.label);
    ASSERT_NO_FATAL_FAILURE(PickTool(shape.tool, shape.label));
    ASSERT_NO_FATAL_FAILURE(ClickPoints(shape.points));
    // The last press fixed the last point; Enter takes the line that follows the pointer away.
    const auto [lx, ly] = At(shape.points.back().first, shape.points.back().second);
    before = m_x->Shot();
    m_x->MoveTo(lx + 40, ly + 40);
    ASSERT_TRUE(WaitForChange(before, {lx - 2, ly - 2, 45, 45}));
    before = m_x->Shot();
    m_x->Keys({shape.enter});
    ASSERT_TRUE(WaitForChange(before, {lx - 2, ly - 2, 45, 45})) << "Enter left the shape open";
  }
  Snap("10-shapes");
  m_x->Keys({XK_Control_L, XK_s});
  ASSERT_TRUE(m_x->WaitUntil(
      [&] {
        // Each reading of the page lets the nodes of the one before go.
        const auto lines = Elements(alpha, "polyline");
        const bool line = lines.size() == 1 && PointCount(lines[0]) == 3;
        const auto gons = Elements(alpha, "polygon");
        return line && gons.size() == 1 && PointCount(gons[0]) == 3;
      },
      projectFolder.string()))
      << "the saved page does not hold a polyline and a polygon of three points each";

  // A rectangle, picked by a click; Ctrl+C and Ctrl+V with Control let go before the letter
  // paste a second one, and after a click on the page's tab a third.
  ASSERT_NO_FATAL_FAILURE(PickTool(kRectangleTool, "Rectangle"));
  const auto [x0, y0] = At(0.2, 0.5);
  const auto [x1, y1] = At(0.3, 0.6);
  before = m_x->Shot();
  m_x->Drag(x0, y0, x1, y1);
  ASSERT_TRUE(WaitForChange(before, {x0, y0, x1 - x0 + 1, y1 - y0 + 1}));
  const auto [rx, ry] = At(0.25, 0.55);
  m_x->Click(rx, ry);
  const auto rects = [&] { return Elements(alpha, "rect").size(); };
  const auto saveUntilRects = [&](std::size_t count) {
    m_x->Keys({XK_Control_L, XK_s});
    return m_x->WaitUntil([&] { return rects() == count; }, projectFolder.string());
  };
  ASSERT_TRUE(saveUntilRects(1));
  m_x->KeysReleasedInOrder({XK_Control_L, XK_c});
  m_x->KeysReleasedInOrder({XK_Control_L, XK_v});
  EXPECT_TRUE(saveUntilRects(2)) << "Ctrl+C, Ctrl+V made " << rects() << " rectangles";
  // The tab's label stands in the strip above the canvas, at its left end.
  ASSERT_TRUE(m_x->FocusClick(m_page.x + 40, m_page.y - 14));
  m_x->Keys({XK_Control_L, XK_c});
  m_x->Keys({XK_Control_L, XK_v});
  EXPECT_TRUE(saveUntilRects(3)) << "after a click on the tab Ctrl+C, Ctrl+V made " << rects()
                                 << " rectangles";
  Snap("11-pasted");

  // Application menu > Save as ...: the name offered is the page's without its extension, which
  // the dialog's filter gives; the name typed over it is saved as gamma.svg.
  ASSERT_NO_FATAL_FAILURE(AppMenuEntry(7));
  const XWindow saveAs = m_x->WaitForWindow("Save As");
  ASSERT_NE(saveAs, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(saveAs));
  const Rect dialog = m_x->Area(saveAs);
  EXPECT_GE(dialog.y, 0) << "the file dialog's top is off the screen";
  EXPECT_LE(dialog.y + dialog.height, m_x->Height()) << "the file dialog is taller than the screen";
  Snap("12-saveas");
  m_x->Type("gamma");
  m_x->Keys({XK_Return});
  const fs::path gamma = projectFolder / "picture" / "gamma.svg";
  ASSERT_TRUE(m_x->WaitUntil([&] { return rects() == 3 && Elements(gamma, "rect").size() == 3; },
                             projectFolder.string()))
      << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForNoWindow("Save As"));
  EXPECT_FALSE(fs::exists(projectFolder / "picture" / "gamma.svg.svg"));

  // Application menu > Save Project: the project names gamma.svg below its folder, as the page
  // to show at the start too, and no longer alpha.svg.
  const std::string folderText = projectFolder.string();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  ASSERT_NO_FATAL_FAILURE(AppMenuEntry(5));
  std::string project;
  ASSERT_TRUE(m_x->WaitUntil(
      [&] {
        project = AsciiOf(m_projectFile);
        return project.find("gamma") != std::string::npos;
      },
      projectFolder.string()))
      << project;
  EXPECT_NE(project.find("<pg-picture xlink:href=\"picture\\gamma.svg\"/>"), std::string::npos)
      << project;
  EXPECT_NE(project.find("<activate-view xlink:href=\"picture\\gamma.svg\"/>"), std::string::npos)
      << project;
  EXPECT_EQ(project.find("alpha"), std::string::npos) << project;
  EXPECT_EQ(project.find(folderText), std::string::npos) << project;

  std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();

  // Started again on the project: the page to show at the start is gamma.svg, with its shapes.
  Start({m_projectFile.string()});
  const XWindow reopened = m_x->WaitForWindow("roadproj.qmrp");
  ASSERT_NE(reopened, 0u) << m_program->Stderr();
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return shot.At(rx, ry) == kNewFill; }, nullptr))
      << "the project started again does not show gamma.svg's rectangle";
  Snap("13-reopened");
  EXPECT_EQ(m_program->Stderr().find("Svg Handler is NULL"), std::string::npos)
      << m_program->Stderr();
  // Application menu > Close Project: the title is the program's again.
  ASSERT_TRUE(m_x->WaitForFocus(reopened));
  ASSERT_NO_FATAL_FAILURE(AppMenuEntry(3));
  EXPECT_NE(m_x->WaitForWindow("Quillmar for Pellucid"), 0u)
      << "the title still names the closed project";
  EXPECT_TRUE(m_x->WaitForNoWindow("roadproj.qmrp"));
  status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program started again";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

class ForeignPageRoad : public SaveAsRoad {};

TEST_P(ForeignPageRoad, ARectangleLandsWhereThePointerDragsIt) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  const fs::path projectFolder = m_projectFile.parent_path();
  m_x->Keys({XK_Control_L, XK_q});
  std::optional<int> status = m_program->WaitForExit(kHangBound);
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";

  // The drawing: 282 points square (376 pixels) over a viewBox of 282 units, with a black
  // square in its top left quarter; the project lists it.
  {
    std::ofstream page(projectFolder / "picture" / "drawn.svg");
    page << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"282pt\" height=\"282pt\" "
            "viewBox=\"0 0 282 282\">\n"
            "<rect x=\"0\" y=\"0\" width=\"282\" height=\"282\" fill=\"#ffffff\"/>\n"
            "<rect x=\"0\" y=\"0\" width=\"30\" height=\"30\" fill=\"#000000\"/>\n"
            "</svg>\n";
  }
  std::string project = AsciiOf(m_projectFile);
  const std::size_t end = project.rfind("</svg>");
  ASSERT_NE(end, std::string::npos) << project;
  project.insert(end, "\t<pg-picture xlink:href=\"picture\\drawn.svg\"/>\n");
  // The byte order mark read as two bytes of its own goes: it is written again.
  project.erase(0, project.find('<'));
  WriteUtf16(m_projectFile, project);

  Start({m_projectFile.string()});
  m_frame = m_x->WaitForWindow("roadproj.qmrp");
  ASSERT_NE(m_frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  m_area = m_x->Area(m_frame);
  ASSERT_NO_FATAL_FAILURE(OpenPageFromExplorer("drawn", kNewProjectRows + 1));
  // The drawing's black square (30 units, 40 pixels) marks its top left corner.
  std::optional<Rect> corner;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        corner = shot.LargestRegion(0x000000, m_area);
        return corner && corner->width >= 36 && corner->width <= 44 && corner->height >= 36;
      },
      nullptr))
      << "the drawing does not show";
  const int ox = corner->x, oy = corner->y;
  SetPage({ox, oy, 376, 376});
  Snap("10-drawing");

  // A rectangle dragged from 60,60 to 180,140 pixels of the drawing covers that box on the
  // screen and is saved in the drawing's units (three quarters of a pixel each).
  ASSERT_NO_FATAL_FAILURE(PickTool(kRectangleTool, "Rectangle"));
  Screenshot before = m_x->Shot();
  m_x->Drag(ox + 60, oy + 60, ox + 180, oy + 140);
  ASSERT_TRUE(WaitForChange(before, {ox + 60, oy + 60, 121, 81}));
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        return shot.At(ox + 70, oy + 70) == kNewFill && shot.At(ox + 170, oy + 130) == kNewFill &&
               shot.At(ox + 200, oy + 160) != kNewFill;
      },
      nullptr))
      << "the rectangle does not cover the dragged box";
  Snap("11-drawn");
  const fs::path drawn = projectFolder / "picture" / "drawn.svg";
  m_x->Keys({XK_Control_L, XK_s});
  pugi::xml_node made;
  ASSERT_TRUE(m_x->WaitUntil(
      [&] {
        const std::vector<pugi::xml_node> rects = Elements(drawn, "rect");
        if (rects.size() != 3)
          return false;
        made = rects.back();
        return true;
      },
      projectFolder.string()));
  double tx = 0, ty = 0;
  const std::string transform = made.attribute("transform").value();
  if (const auto at = transform.find("translate("); at != std::string::npos)
    std::sscanf(transform.c_str() + at, "translate(%lf,%lf", &tx, &ty);
  EXPECT_NEAR(tx + made.attribute("x").as_double(), 45, 1.5) << transform;
  EXPECT_NEAR(ty + made.attribute("y").as_double(), 45, 1.5) << transform;
  EXPECT_NEAR(made.attribute("width").as_double(), 90, 1.5);
  EXPECT_NEAR(made.attribute("height").as_double(), 60, 1.5);
  status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program started again";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

// The small screen folds the ribbon's Object panel: its tools are picked in the panel's popup.
INSTANTIATE_TEST_SUITE_P(Sizes, SaveAsRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, ForeignPageRoad, ::testing::Values(ScreenSize{1366, 768}),
                         SizeName);

} // namespace
} // namespace qm::road
