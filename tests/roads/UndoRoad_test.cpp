// The undo road: ten mixed edits of a new picture page (shapes drawn with the ribbon's tools,
// moves by the arrows and by the mouse, a paste, a delete, a lock), the page saved with Ctrl+S
// after each; then each undone with Ctrl+Z and each redone with Ctrl+Y, saved after every step:
// the file after an undo is the file before that edit, the file after a redo the file after it.
#include "tests/roads/ProgramRoad.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

constexpr int kLineTool = 32785;
constexpr int kEllipseTool = 32789;
constexpr int kRectangleTool = 32790;
constexpr Rgb kWhite = 0xFFFFFF;

std::string ReadFile(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A page file that is whole: it parses (in the encoding its mark names) and holds its root
// element.
bool IsWholePage(const std::string &text) {
  pugi::xml_document document;
  return document.load_buffer(text.data(), text.size()) && document.child("svg");
}

// The page's text in UTF-8, for a failure's message.
std::string Shown(const std::string &text) {
  pugi::xml_document document;
  if (!document.load_buffer(text.data(), text.size()))
    return "(not a whole page)";
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

class UndoRoad : public ProgramRoad {
protected:
  // The page's tab strip, where the tab's title takes a "*" while the page holds a change not
  // yet saved, found from the frame's layout: the panes start on one row below the ribbon
  // (the explorer's top edge, above its caption and its tree), and the strip runs from there
  // to the canvas, which lies below the strip once the tab shows (before, the canvas's first
  // drawing reaches up to the panes' top). Only the strip is watched: the handles of a shape
  // near the canvas's top edge change nothing there.
  void FindTabStrip() {
    constexpr Rgb kTree = 0x505050, kPaneEdge = 0xA5A5A3;
    const int column = m_area.x + 4;
    std::optional<Rect> canvas;
    int paneTop = 0;
    const bool found = m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          // The tree's margin from the middle of its pane up to the tree's top edge.
          int tree = m_area.y + m_area.height / 2;
          if (shot.At(column, tree) != kTree)
            return false;
          while (tree > m_area.y && shot.At(column, tree - 1) == kTree)
            --tree;
          paneTop = tree;
          while (paneTop > m_area.y && shot.At(column, paneTop) != kPaneEdge)
            --paneTop;
          canvas = shot.LargestRegion(kWhite, m_area);
          return paneTop > m_area.y && canvas && canvas->width > m_area.width / 3 &&
                 canvas->y > tree;
        },
        nullptr);
    ASSERT_TRUE(found) << "no tab strip above the canvas";
    SetPage(*canvas);
    m_tabStrip = {canvas->x, paneTop, 300, canvas->y - 1 - paneTop};
  }
  // The leftmost and rightmost columns of the strip that show ink: the tab title's first
  // letter and the right edge of the close box after it.
  std::optional<std::pair<int, int>> InkColumns(const Screenshot &shot) const {
    std::optional<std::pair<int, int>> columns;
    for (int x = m_tabStrip.x; x < m_tabStrip.x + m_tabStrip.width; ++x)
      for (int y = m_tabStrip.y; y < m_tabStrip.y + m_tabStrip.height; ++y)
        if (Ink(shot.At(x, y))) {
          columns = std::pair{columns ? columns->first : x, x};
          break;
        }
    return columns;
  }
  // The strip as it shows the saved page: its tab's title, without a mark, drawn.
  void KeepCleanTab() {
    ASSERT_TRUE(m_x->WaitForScreen(
        [&](const Screenshot &shot) {
          m_cleanTab = shot;
          m_cleanInk = InkColumns(shot);
          return m_cleanInk.has_value();
        },
        nullptr))
        << "the tab shows no title";
  }
  // How far right of where it was saved the tab's close box shows: nothing unless the strip shows
  // the saved tab's title start in its ink and nothing changed outside the tab (whose shading and
  // text follow its width and state). A popup over the strip, or a redrawing of the strip,
  // changes other places.
  std::optional<int> CloseBoxMoved(const Screenshot &shot) const {
    const std::optional<std::pair<int, int>> ink = InkColumns(shot);
    if (!ink || ink->first != m_cleanInk->first)
      return std::nullopt;
    const std::optional<Rect> changed = shot.Changed(m_cleanTab, m_tabStrip);
    if (changed && (changed->x < ink->first - 12 || changed->x + changed->width > ink->second + 12))
      return std::nullopt;
    for (int x = ink->first; x < ink->first + 40; ++x)
      for (int y = m_tabStrip.y; y < m_tabStrip.y + m_tabStrip.height; ++y)
        if (Ink(shot.At(x, y)) != Ink(m_cleanTab.At(x, y)))
          return std::nullopt;
    return ink->second - m_cleanInk->second;
  }
  // The tab's title has taken its "*": the close box after it has moved right by the width of
  // one character.
  bool ShowsMark(const Screenshot &shot) const {
    const std::optional<int> moved = CloseBoxMoved(shot);
    return moved && *moved >= 3 && *moved <= 24;
  }
  // The title is as saved: the close box back in its place.
  bool ShowsNoMark(const Screenshot &shot) const { return CloseBoxMoved(shot) == 0; }
  // Does what changes the page and waits until the tab shows the mark (the edit is done).
  void Change(const std::function<void()> &action, const std::string &what) {
    action();
    if (!HasFatalFailure()) {
      EXPECT_TRUE(
          m_x->WaitForScreen([&](const Screenshot &shot) { return ShowsMark(shot); }, nullptr))
          << what << ": the tab shows no mark";
    }
  }
  // Ctrl+S, then a wait until the file holds a whole page for which check holds and the tab's
  // mark has gone; the text read.
  std::optional<std::string> SaveUntil(const std::function<bool(const std::string &)> &check) {
    m_x->Keys({XK_Control_L, XK_s});
    std::string text;
    const bool saved = m_x->WaitUntil(
        [&] {
          text = ReadFile(m_pageFile);
          return IsWholePage(text) && check(text);
        },
        m_pageFile.parent_path().string());
    if (!saved)
      return std::nullopt;
    EXPECT_TRUE(
        m_x->WaitForScreen([&](const Screenshot &shot) { return ShowsNoMark(shot); }, nullptr))
        << "the tab keeps its mark after the save";
    return text;
  }
  void Draw(int tool, const char *label, double fx0, double fy0, double fx1, double fy1) {
    // Where the Object panel is folded, its popup opens over the tab strip: PickTool waits until
    // it has closed, so that the drawing starts on the canvas.
    ASSERT_NO_FATAL_FAILURE(PickTool(tool, label));
    const auto [x0, y0] = At(fx0, fy0);
    const auto [x1, y1] = At(fx1, fy1);
    const Screenshot before = m_x->Shot();
    m_x->Drag(x0, y0, x1, y1);
    ASSERT_TRUE(WaitForChange(before, {x0, y0, x1 - x0 + 1, y1 - y0 + 1})) << label;
  }
  Rect m_tabStrip;
  Screenshot m_cleanTab;
  std::optional<std::pair<int, int>> m_cleanInk;

  void ClickAt(double fx, double fy) {
    const auto [x, y] = At(fx, fy);
    const Screenshot before = m_x->Shot();
    m_x->Click(x, y);
    WaitForChange(before, m_page);
  }
};

TEST_P(UndoRoad, TenEditsUndoneAndRedoneOneByOneGiveTheFilesOfTheirSteps) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  ASSERT_NO_FATAL_FAILURE(FindTabStrip());
  // The page as the editor writes it before any edit.
  m_x->Keys({XK_Control_L, XK_s});
  ASSERT_TRUE(m_x->WaitUntil([&] { return IsWholePage(ReadFile(m_pageFile)); },
                             m_pageFile.parent_path().string()));
  std::vector<std::string> files{ReadFile(m_pageFile)};
  ASSERT_NO_FATAL_FAILURE(KeepCleanTab());

  struct Edit {
    const char *name;
    std::function<void()> make;
  };
  const Edit edits[] = {
      {"rectangle drawn", [&] { Draw(kRectangleTool, "Rectangle", 0.1, 0.1, 0.3, 0.3); }},
      {"ellipse drawn", [&] { Draw(kEllipseTool, "Ellipse", 0.4, 0.1, 0.6, 0.3); }},
      {"line drawn", [&] { Draw(kLineTool, "Line", 0.7, 0.1, 0.9, 0.3); }},
      {"rectangle moved right",
       [&] {
         ClickAt(0.2, 0.2);
         m_x->Keys({XK_Right});
       }},
      {"rectangle moved down", [&] { m_x->Keys({XK_Down}); }},
      {"rectangle copied and pasted",
       [&] {
         m_x->Keys({XK_Control_L, XK_c});
         m_x->Keys({XK_Control_L, XK_v});
       }},
      {"pasted copy deleted", [&] { m_x->Keys({XK_Delete}); }},
      {"ellipse dragged",
       [&] {
         const auto [x0, y0] = At(0.5, 0.2);
         const auto [x1, y1] = At(0.5, 0.5);
         const Screenshot before = m_x->Shot();
         m_x->Drag(x0, y0, x1, y1);
         WaitForChange(before, m_page);
       }},
      {"ellipse locked",
       [&] {
         m_x->Keys({XK_Control_L, XK_l});
       }},
      {"second rectangle drawn", [&] { Draw(kRectangleTool, "Rectangle", 0.1, 0.6, 0.3, 0.8); }},
  };
  for (const Edit &edit : edits) {
    SCOPED_TRACE(edit.name);
    ASSERT_NO_FATAL_FAILURE(Change(edit.make, edit.name));
    const std::optional<std::string> saved =
        SaveUntil([&](const std::string &text) { return text != files.back(); });
    ASSERT_TRUE(saved) << "the saved page did not change";
    files.push_back(*saved);
  }
  Snap("10-edited");
  // The locked ellipse is written locked.
  pugi::xml_document last;
  ASSERT_TRUE(last.load_buffer(files.back().data(), files.back().size()));
  EXPECT_STREQ(last.select_node("//ellipse").node().attribute("lock").value(), "true");

  // Each Ctrl+Z gives back the file of the step before; Ctrl+S after it writes that file.
  const auto expectSaved = [&](const std::string &expected, const std::string &what) {
    std::string last;
    const std::optional<std::string> saved = SaveUntil([&](const std::string &text) {
      last = text;
      return text == expected;
    });
    EXPECT_TRUE(saved) << what << ": the saved page\n"
                       << Shown(last) << "\nis not the page of that step\n"
                       << Shown(expected);
  };
  for (std::size_t step = files.size() - 1; step > 0; --step) {
    Change([&] { m_x->Keys({XK_Control_L, XK_z}); }, "Ctrl+Z");
    expectSaved(files[step - 1], std::string("undo of ") + edits[step - 1].name);
  }
  Snap("11-undone");
  for (std::size_t step = 1; step < files.size(); ++step) {
    Change([&] { m_x->Keys({XK_Control_L, XK_y}); }, "Ctrl+Y");
    expectSaved(files[step], std::string("redo of ") + edits[step - 1].name);
  }
  Snap("12-redone");

  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, UndoRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
