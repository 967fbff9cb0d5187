// The 3D page road: a 3D picture page made from the explorer in a new project, a box placed with
// the ribbon's tool and drawn lit, picked by a click and recoloured in the properties pane (an
// edit that the disabled Undo and Ctrl+Z leave, as a 3D page keeps no history; the pane's list
// gives the page its keys back, so Ctrl+W asks to save the edited page), a sphere and a cone
// beside it, the page saved from the ribbon, closed with Ctrl+W and opened again from the
// explorer, the program left with Ctrl+Q and started on the project file, where the page opens
// drawn.
#include "tests/roads/ProgramRoad.h"

#include <algorithm>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

constexpr int kBoxTool = 33089;
constexpr int kConeTool = 33090;
constexpr int kSphereTool = 33092;
constexpr int kSaveFile = 33137;
constexpr int kUndo = 57643;
constexpr int kRedo = 57644;

// The bounding box of the lit pixels within the area (every channel above the grid's and the
// sky's), with their count: the shapes drawn there.
struct Lit {
  std::optional<Rect> bounds;
  int count = 0;
};
Lit LitPixels(const Screenshot &shot, const Rect &area) {
  Lit lit;
  int left = area.x + area.width, top = area.y + area.height, right = area.x - 1,
      bottom = area.y - 1;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, shot.Height()); ++y)
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, shot.Width()); ++x) {
      const Rgb pixel = shot.At(x, y);
      if (((pixel >> 16) & 0xFF) < 100 || ((pixel >> 8) & 0xFF) < 100 || (pixel & 0xFF) < 100)
        continue;
      ++lit.count;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  if (lit.count > 0)
    lit.bounds = Rect{left, top, right - left + 1, bottom - top + 1};
  return lit;
}

// Lit as a shape facing the light at changing angles: many of its lit pixels near its brightest
// grey and many clearly darker.
bool ShowsTwoShades(const Screenshot &shot, const Rect &area) {
  std::vector<int> greys;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, shot.Height()); ++y)
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, shot.Width()); ++x) {
      const Rgb pixel = shot.At(x, y);
      const int red = int((pixel >> 16) & 0xFF), green = int((pixel >> 8) & 0xFF),
                blue = int(pixel & 0xFF);
      if (red >= 100 && green >= 100 && blue >= 100)
        greys.push_back(std::min({red, green, blue}));
    }
  if (greys.empty())
    return false;
  const int brightest = *std::max_element(greys.begin(), greys.end());
  const auto near =
      std::count_if(greys.begin(), greys.end(), [&](int grey) { return grey >= brightest - 8; });
  const auto darker =
      std::count_if(greys.begin(), greys.end(), [&](int grey) { return grey <= brightest - 30; });
  return near >= 20 && darker >= 20;
}

// A point of the view's empty background, away from the shapes in the middle: the centre of a
// black square of 9 pixels there.
std::pair<int, int> EmptySky(const Screenshot &shot, const Rect &view, const Rect &shapes) {
  for (int y = view.y + 8; y + 9 < view.y + view.height; y += 3)
    for (int x = view.x + 8; x + 9 < view.x + view.width; x += 3)
      if (!shapes.Contains(x, y) && !shapes.Contains(x + 8, y + 8) &&
          shot.CountNear(0x000000, {x, y, 9, 9}, 0) == 9 * 9)
        return {x + 4, y + 4};
  return {view.x + 10, view.y + 10};
}

class ThreeDRoad : public ProgramRoad {
protected:
  // A click into the 3D view held until the view shows its effect within the area (a shape
  // made, picked or let go), as a hand holds the button for a moment.
  void ClickView(int x, int y, const Rect &effect) {
    m_x->MoveTo(x, y);
    const Screenshot before = m_x->Shot();
    m_x->Press();
    if (!WaitForChange(before, effect))
      ADD_FAILURE() << "the view did not answer the press at " << x << "," << y;
    m_x->Release();
  }

  void ClickSky(const Rect &effect) {
    const auto [x, y] = EmptySky(m_x->Shot(), m_view, m_centre);
    ClickView(x, y, effect);
  }

  Rect m_view, m_centre;
};

TEST_P(ThreeDRoad, BoxPickedRecolouredReopenedAndSaved) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject("road3d"));
  const Rect area = m_area;
  const fs::path projectFolder = m_projectFile.parent_path();
  const fs::path projectFile = m_projectFile;
  Screenshot before;

  // The explorer's Picture branch, its menu from the keyboard, Add 3D Picture Item.
  const Rect explorer{area.x, area.y, area.width / 4, area.height};
  before = m_x->Shot();
  m_x->Click(area.x + 60, area.CenterY());
  ASSERT_TRUE(WaitForChange(before, explorer));
  before = m_x->Shot();
  m_x->Type("p");
  ASSERT_TRUE(WaitForChange(before, explorer));
  before = m_x->Shot();
  m_x->Keys({XK_Shift_L, XK_F10});
  ASSERT_TRUE(WaitForChange(before, area));
  Snap("05-menu");
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Return});
  const XWindow newItem = m_x->WaitForWindow("New 3D Picture File");
  ASSERT_NE(newItem, 0u);
  ASSERT_TRUE(m_x->WaitForFocus(newItem));
  before = m_x->Shot();
  m_x->Type("scene");
  m_x->Keys({XK_Tab});
  m_x->Keys({XK_space});
  ASSERT_TRUE(m_x->WaitForNoWindow("New 3D Picture File"));
  ASSERT_TRUE(m_x->WaitUntil([&] { return !FilesEndingWith(projectFolder, "scene.x3d").empty(); },
                             projectFolder.string()));
  const Rect middle{area.x + area.width / 3, area.y + area.height / 3, area.width / 3,
                    area.height / 3};
  ASSERT_TRUE(WaitForChange(before, middle));
  Snap("06-page");
  const Rect ribbon{area.x, area.y, area.width, area.height / 6};
  // The view: the sky above the grid is the largest black region of the frame.
  std::optional<Rect> sky;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        sky = shot.LargestRegion(0x000000, area);
        return sky && sky->width > 300;
      },
      nullptr));
  const Rect view{sky->x, sky->y, sky->width, (area.y + area.height * 2 / 3) - sky->y};
  const Rect pane{view.x + view.width, area.y + area.height / 6,
                  area.x + area.width - view.x - view.width, area.height / 2};
  // The wheel brings the camera nearer, a batch of notches at a time.
  const auto zoom = [&] {
    for (int batch = 0; batch < 9; ++batch) {
      const Screenshot shown = m_x->Shot();
      for (int notch = 0; notch < 10; ++notch)
        m_x->Click(view.CenterX(), view.CenterY(), 4);
      ASSERT_TRUE(WaitForChange(shown, view));
    }
  };
  zoom();
  Snap("07-zoomed");
  const Rect boxTool = WaitForTool(kBoxTool, "Box", "Object", ribbon);
  ClickTool(boxTool);
  // The shapes stand at the origin, in the middle of the view.
  const Rect centre{view.x + view.width / 4, view.y + view.height / 4, view.width / 2,
                    view.height / 2};
  m_view = view;
  m_centre = centre;
  ClickSky(centre);
  Lit box;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        box = LitPixels(shot, centre);
        return box.count > 400;
      },
      nullptr));
  Snap("07-box");
  const std::optional<Rect> boxArea = box.bounds;
  // Lit: its top and its front face the light at different angles and show in two greys.
  const Screenshot boxShot = m_x->Shot();
  EXPECT_GT(boxShot.CountNear(0xDCDCDC, *boxArea, 8), 100);
  EXPECT_GT(boxShot.CountNear(0xAAAAAA, *boxArea, 8), 50);
  // The new box is picked: the pane shows its rows, the diffuse colour's swatch among them.
  // A click on the sky leaves the page's own rows there; a click on the box brings its back.
  std::optional<Rect> swatch;
  const auto showsSwatch = [&](Rgb colour) {
    return [&, colour](const Screenshot &shot) {
      swatch = shot.LargestRegion(colour, pane);
      return swatch && swatch->width >= 8 && swatch->height >= 8;
    };
  };
  ASSERT_TRUE(m_x->WaitForScreen(showsSwatch(0xCCCCCC), nullptr));
  ClickSky(*boxArea);
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return !showsSwatch(0xCCCCCC)(shot); }, nullptr));
  Snap("08-unpicked");
  // A sphere and a cone from their tools: each is made at the origin, inside the box, and picked
  // (the pane shows its grey); the arrow keys carry it out to one side, where it shows lit once
  // let go. Then a click on the box picks it again.
  const Rect leftOfBox{centre.x, centre.y, boxArea->x - 3 - centre.x, centre.height};
  const Rect rightOfBox{boxArea->x + boxArea->width + 3, centre.y,
                        centre.x + centre.width - boxArea->x - boxArea->width - 3, centre.height};
  // The cone's picture is also the contour's: of the tools that show it, the cone's is the one
  // beside the box's.
  const auto ToolNearest = [&](int id, const std::string &label, const Rect &within,
                               const Rect &near) {
    const Rect first = WaitForTool(id, label, "Object", within);
    const Screenshot shot = m_x->Shot();
    const Rect below{within.x, within.y, within.width, m_x->Height() - within.y};
    Rect nearest = first;
    const auto distance = [&](const Rect &r) {
      return std::abs(r.CenterX() - near.CenterX()) + std::abs(r.CenterY() - near.CenterY());
    };
    for (const int size : {32, 16})
      for (const Rect &found :
           shot.Find(CommandIcon(m_x->DisplayName(), id, label, size), below, 8))
        if (distance(found) < distance(nearest))
          nearest = found;
    return nearest;
  };
  struct Added {
    int tool;
    const char *label;
    XKeySym key;
  };
  std::vector<Rect> sides;
  for (const Added &shape :
       {Added{kSphereTool, "Sphere", XK_Left}, Added{kConeTool, "Cone", XK_Right}}) {
    ClickTool(ToolNearest(shape.tool, shape.label, ribbon, boxTool));
    ClickSky(centre);
    ASSERT_TRUE(m_x->WaitForScreen(showsSwatch(0xCCCCCC), nullptr)) << shape.label;
    for (int step = 0; step < 16; ++step)
      m_x->Keys({shape.key});
    // A click on the sky lets it go, so that its green outline leaves its lit sides in view.
    ClickSky(centre);
    // Out and lit: the side it went to shows its lit pixels in two shades.
    std::optional<Rect> side;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          for (const Rect &half : {leftOfBox, rightOfBox}) {
            const bool taken = std::any_of(sides.begin(), sides.end(),
                                           [&](const Rect &other) { return other.x == half.x; });
            if (!taken && LitPixels(shot, half).count >= 100 && ShowsTwoShades(shot, half)) {
              side = half;
              return true;
            }
          }
          return false;
        },
        nullptr))
        << "the " << shape.label << " did not come out of the box lit in two shades";
    sides.push_back(*side);
  }
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_NE(sides[0].x, sides[1].x) << "the sphere and the cone went the same way";
  Snap("11-three-shapes");
  // Lit where each stands: the box in the middle, the sphere and the cone to its sides.
  const auto drawsAllThree = [&](const Screenshot &shot) {
    return LitPixels(shot, *boxArea).count > 300 && LitPixels(shot, sides[0]).count >= 100 &&
           LitPixels(shot, sides[1]).count >= 100;
  };
  EXPECT_TRUE(drawsAllThree(m_x->Shot()));
  ClickView(boxArea->CenterX(), boxArea->CenterY(), *boxArea);
  ASSERT_TRUE(m_x->WaitForScreen(showsSwatch(0xCCCCCC), nullptr));
  Snap("08-picked");
  const Rect swatchAt = *swatch;
  before = m_x->Shot();
  m_x->Click(swatch->x + swatch->width + 30, swatch->CenterY());
  ASSERT_TRUE(WaitForChange(before, pane));
  Snap("09-row");
  // Its list's first entry, the automatic colour, lights the box brighter than before.
  const int greyFront = LitPixels(m_x->Shot(), *boxArea).count;
  m_x->Keys({XK_Alt_L, XK_Down});
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return shot.Changed(before, pane).has_value(); }, nullptr));
  m_x->Keys({XK_Up});
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        return shot.CountNear(0xDCDCDC, *boxArea, 2) < greyFront / 10 &&
               LitPixels(shot, *boxArea).count >= greyFront / 2;
      },
      nullptr))
      << "the box kept its colour";
  Snap("10-recoloured");
  // A 3D page keeps no history: the quick-access Undo and Redo stay disabled after the edit,
  // and Ctrl+Z leaves the box in its new colour (the saved page below holds it).
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        return !QuickAccessShows(shot, kUndo) && !QuickAccessShows(shot, kRedo);
      },
      nullptr))
      << "the quick-access Undo or Redo shows enabled on a 3D page";
  m_x->Keys({XK_Control_L, XK_z});

  // The list closed on Return and gave the page its keys back: Ctrl+W of the edited page asks
  // whether to save it, and Escape (Cancel) keeps the tab with the box.
  m_x->Keys({XK_Control_L, XK_w});
  const XWindow question = m_x->WaitForWindow("Quillmar");
  ASSERT_NE(question, 0u) << "Ctrl+W of the edited page asked nothing";
  ASSERT_TRUE(m_x->WaitForFocus(question));
  Snap("11-asked");
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Quillmar"));
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  EXPECT_GE(LitPixels(m_x->Shot(), *boxArea).count, greyFront / 2) << "Cancel closed the page";

  // Saved with the ribbon's Save*: the page file holds the box in its new colour, the sphere
  // and the cone.
  const fs::path pageFile = FilesEndingWith(projectFolder, "scene.x3d").front();
  ClickTool(WaitForTool(kSaveFile, "Save*", "File", ribbon));
  ASSERT_TRUE(m_x->WaitUntil(
      [&] {
        const std::string text = AsciiOf(pageFile);
        return text.find("<Box") != std::string::npos &&
               text.find("<Sphere") != std::string::npos && text.find("<Cone") != std::string::npos;
      },
      projectFolder.string()))
      << AsciiOf(pageFile);
  const std::string saved = AsciiOf(pageFile);
  int greys = 0;
  for (std::size_t at = saved.find("0.800000,0.800000,0.800000"); at != std::string::npos;
       at = saved.find("0.800000,0.800000,0.800000", at + 1))
    ++greys;
  EXPECT_EQ(greys, 2) << "the sphere and the cone are grey, the box is not";

  // Ctrl+W, with the keys in the page's view, closes the page's tab: the view goes and the pane
  // lets the box's rows go with it.
  ClickSky(*boxArea);
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return !showsSwatch(0xCCCCCC)(shot); }, nullptr));
  ClickView(boxArea->CenterX(), boxArea->CenterY(), *boxArea);
  // The box's rows again, its diffuse swatch where the grey one was, in its new, lighter colour.
  Rgb boxColour = 0xCCCCCC;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        boxColour = shot.At(swatchAt.CenterX(), swatchAt.CenterY());
        const bool light = ((boxColour >> 16) & 0xFF) > 0xCC && ((boxColour >> 8) & 0xFF) > 0xCC &&
                           (boxColour & 0xFF) > 0xCC;
        return light && showsSwatch(boxColour)(shot);
      },
      nullptr));
  m_x->Keys({XK_Control_L, XK_w});
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        return shot.CountNear(0x000000, view, 0) < view.width * view.height / 100 &&
               !showsSwatch(boxColour)(shot);
      },
      nullptr))
      << "Ctrl+W left the page or its rows";
  Snap("12-closed");

  // The explorer opens it again (its name typed into the explorer, a click on its row), drawn as
  // it was once the wheel brings the camera near again.
  const auto openFromExplorer = [&] {
    Screenshot shown = m_x->Shot();
    m_x->Click(area.x + 60, area.y + area.height * 3 / 4);
    ASSERT_TRUE(WaitForChange(shown, explorer));
    const Screenshot typed = m_x->Shot();
    m_x->Type("scene");
    ASSERT_TRUE(WaitForChange(typed, explorer));
    m_x->Keys({XK_Escape});
    // The explorer opens a page on a click on its row: the row the search chose, which shows in
    // the theme's selection blue (around the name's letters).
    std::optional<Rect> row;
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          row = shot.LargestRegion(0x3584E4, explorer, &typed);
          return row && row->width >= 30;
        },
        nullptr));
    m_x->Click(row->CenterX(), row->CenterY());
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          return shot.CountNear(0x000000, view, 0) > view.width * view.height / 4;
        },
        nullptr))
        << "the page did not open";
    zoom();
    ASSERT_TRUE(m_x->WaitForScreen(drawsAllThree, nullptr)) << "the reopened page is not drawn";
  };
  openFromExplorer();
  Snap("13-reopened");

  // Ctrl+Q leaves the program (saving the project where it asks); started again on the project
  // file, the program shows it, opens the page from the explorer and draws it, and leaves again.
  std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
  Start({projectFile.string()});
  const XWindow again = m_x->WaitForWindow("road3d.qmrp");
  ASSERT_NE(again, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(again));
  // The explorer lists the project once it is loaded, its root row chosen.
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        const std::optional<Rect> root = shot.LargestRegion(0x3584E4, explorer);
        return root && root->width >= 30;
      },
      nullptr));
  Snap("15-restarted");
  openFromExplorer();
  Snap("16-drawn-after-restart");
  m_x->Keys({XK_Control_L, XK_q});
  status = m_program->WaitForExit(kHangBound);
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program started on the project";
  EXPECT_EQ(*status, 0) << m_program->Stderr();

  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThreeDRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
