// The plot road: the example project opened from the command line, the equation editor opened
// from the Instructor Station category and its template calculated, which opens a plot window
// and, after it and over it, a table window; the plot brought to the front with a click, and
// Escape closes it as its close box does; Escape closes the table window too.
#include "tests/roads/ProgramRoad.h"
#include "tests/support/TreePaths.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

constexpr int kEquationEditor = 33151;

class PlotRoad : public ProgramRoad {
protected:
  // The windows shown now that were not shown before.
  std::vector<XWindow> NewWindows(const std::vector<XWindow> &before) const {
    std::vector<XWindow> added;
    for (XWindow window : m_x->FindWindows(""))
      if (std::find(before.begin(), before.end(), window) == before.end())
        added.push_back(window);
    return added;
  }
  bool Shown(XWindow window) const {
    const std::vector<XWindow> all = m_x->FindWindows("");
    return std::find(all.begin(), all.end(), window) != all.end();
  }
};

TEST_P(PlotRoad, EscapeClosesThePlotAndTableWindowsOfACalculation) {
  const fs::path copy = m_folder / "projects" / "plant";
  fs::copy(fs::path(QM_SOURCE_DIR) / "examples" / "plant", copy, fs::copy_options::recursive);
  Start({(copy / "plant.qmrp").string()});
  m_frame = m_x->WaitForWindow("plant.qmrp");
  ASSERT_NE(m_frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  m_area = m_x->Area(m_frame);
  // The explorer lists the project once it is loaded, its root row chosen.
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return ExplorerRows(shot).size() >= 14; }, nullptr));
  const Rect appButton = WaitForIcon(0, "Quillmar", 16, {m_area.x, m_area.y, 120, 80});
  const std::vector<Rect> tabs = TabLabels(m_x->Shot(), appButton);
  ASSERT_GE(tabs.size(), 2u) << "no tab labels beside the application button";
  // No page is open: the ribbon is the frame's top sixth.
  m_ribbon = {m_area.x, m_area.y, m_area.width, m_area.height / 6};
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs.back()));
  ClickTool(WaitForTool(kEquationEditor, "Equation Editor", "Analysis Monitoring", m_ribbon));
  const XWindow editor = m_x->WaitForWindow("Equation Editor");
  ASSERT_NE(editor, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(editor));
  Snap("02-editor");

  // Calculation, the button below the editor's text at its left: the template plots and
  // tabulates the cosines.
  const std::vector<XWindow> before = m_x->FindWindows("");
  const Rect editorArea = m_x->Area(editor);
  m_x->Click(editorArea.x + 80, editorArea.y + editorArea.height - 29);
  std::vector<XWindow> added;
  ASSERT_TRUE(m_x->WaitUntil([&] {
    added = NewWindows(before);
    return added.size() >= 2;
  })) << "the calculation opened no plot and table windows";
  ASSERT_EQ(added.size(), 2u);
  // The plot window is the wider of the two; the table opens after it, over it.
  const bool firstWider = m_x->Area(added[0]).width > m_x->Area(added[1]).width;
  const XWindow plot = firstWider ? added[0] : added[1];
  const XWindow table = firstWider ? added[1] : added[0];
  Snap("03-plot-and-table");

  // A click on the chart beside the table, on the side where more of the plot shows, brings
  // the plot to the front with the keyboard.
  const Rect plotArea = m_x->Area(plot);
  const Rect tableArea = m_x->Area(table);
  const int leftOfTable = tableArea.x - plotArea.x;
  const int rightOfTable = plotArea.x + plotArea.width - (tableArea.x + tableArea.width);
  ASSERT_GE(std::max(leftOfTable, rightOfTable), 10) << "the table hides the whole plot";
  const int pickX = leftOfTable >= rightOfTable ? plotArea.x + leftOfTable / 2
                                                : plotArea.x + plotArea.width - rightOfTable / 2;
  ASSERT_TRUE(m_x->FocusClick(pickX, plotArea.y + plotArea.height / 2));
  ASSERT_TRUE(m_x->WaitForFocus(plot));
  Snap("04-plot-in-front");

  // Escape in the plot window closes it, as its close box does.
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitUntil([&] { return !Shown(plot); })) << "Escape left the plot window";
  Snap("05-plot-closed");

  // Escape closes the table window as well.
  ASSERT_TRUE(m_x->FocusClick(tableArea.x + tableArea.width / 2, tableArea.y + 40));
  ASSERT_TRUE(m_x->WaitForFocus(table));
  m_x->Keys({XK_Escape});
  EXPECT_TRUE(m_x->WaitUntil([&] { return !Shown(table); })) << "Escape left the table window";

  // The frame takes the keys back with a click into the explorer below its rows, and Ctrl+Q
  // leaves the program.
  ASSERT_TRUE(m_x->FocusClick(m_area.x + 60, m_area.y + m_area.height * 3 / 4 - 10));
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));

  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlotRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
