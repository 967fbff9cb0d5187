// The tag trend road, on the example project: the tag list opened from the ribbon, its tags
// made from the project's variables (DB G, answered Yes), the first tag chosen and CHA pressed:
// the pop-up trend shows in front of the tag list; a click on the tag list brings the list in
// front, and activating the trend again (Alt+Tab) brings the trend back in front of it.
#include "tests/roads/ProgramRoad.h"
#include "tests/support/TreePaths.h"

#include <optional>
#include <string>
#include <vector>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

constexpr int kTagList = 33129;
// The trend's ground and its plot area's, in the theme it opens with.
constexpr Rgb kTrendGround = 0x262626;
constexpr Rgb kPlotGround = 0x181717;
// The tag list's own ground around its buttons.
constexpr Rgb kTableGround = 0x323232;
// The tag list's image buttons: 60 pixels wide, 5 apart from 5 in; DB G the first, CHA the
// seventh, their middles 35 pixels down.
constexpr int kGenerateX = 5 + 30;
constexpr int kChartX = 5 + 6 * 65 + 30;
constexpr int kButtonY = 35;

class TagTrendRoad : public ProgramRoad {
protected:
  // The trend's grounds fill most of the trend window's middle: it is in front there.
  bool TrendInFront(const Screenshot &shot, const Rect &trend) const {
    const Rect middle{trend.x + trend.width / 4, trend.y + trend.height / 4, trend.width / 2,
                      trend.height / 2};
    return shot.CountNear(kTrendGround, middle, 2) + shot.CountNear(kPlotGround, middle, 2) >
           middle.width * middle.height / 2;
  }
};

TEST_P(TagTrendRoad, ThePopUpTrendComesInFrontOfTheTagList) {
  const fs::path copy = m_folder / "projects" / "plant";
  fs::copy(fs::path(QM_SOURCE_DIR) / "examples" / "plant", copy, fs::copy_options::recursive);
  m_projectFile = copy / "plant.qmrp";
  Start({m_projectFile.string()});
  m_frame = m_x->WaitForWindow("plant.qmrp");
  ASSERT_NE(m_frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  m_area = m_x->Area(m_frame);
  const Rect appButton = WaitForIcon(0, "Quillmar", 16, {m_area.x, m_area.y, 120, 80});
  // No page is open: the ribbon is the band of the frame's top above the panes.
  m_ribbon = {m_area.x, m_area.y, m_area.width, appButton.y - m_area.y + 130};

  // System/Database, the third tab: DB Show opens the tag list.
  const std::vector<Rect> tabs = TabLabels(m_x->Shot(), appButton);
  ASSERT_GE(tabs.size(), 3u) << "no tab labels beside the application button";
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs[2]));
  ClickTool(WaitForTool(kTagList, "DB Show", "Database", m_ribbon));
  const XWindow table = m_x->WaitForWindow("DB TABLE");
  ASSERT_NE(table, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(table));
  // Shown where the window manager placed it: its dark ground in its corner there.
  Rect list;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        list = m_x->Area(table);
        return shot.At(list.x + 2, list.y + 2) == kTableGround &&
               shot.At(list.x + list.width - 3, list.y + 2) == kTableGround;
      },
      nullptr))
      << "the tag list is not drawn";
  Snap("01-table");

  // DB G asks before it makes the tags; Enter answers Yes. The rows show in the list.
  ASSERT_TRUE(m_x->FocusClick(list.x + kGenerateX, list.y + kButtonY));
  ASSERT_TRUE(m_x->WaitUntil([&] {
    const XWindow active = m_x->ActiveWindow();
    return active != 0 && active != table;
  })) << "DB G asked nothing";
  const Rect rows{list.x + 10, list.y + 100, list.width - 20, 40};
  Screenshot before = m_x->Shot();
  m_x->Keys({XK_Return});
  ASSERT_TRUE(WaitForChange(before, rows)) << "no tag rows";
  ASSERT_TRUE(m_x->WaitForFocus(table));
  Snap("02-tags");

  // The first tag chosen from the keyboard in the list, then CHA: the trend of that tag.
  ASSERT_TRUE(m_x->FocusClick(list.CenterX(), list.y + list.height - 20));
  before = m_x->Shot();
  m_x->Keys({XK_Home});
  ASSERT_TRUE(WaitForChange(before, rows)) << "no row chosen";
  m_x->Click(list.x + kChartX, list.y + kButtonY);
  const XWindow trend = m_x->WaitForWindow("@plant.");
  ASSERT_NE(trend, 0u) << m_program->Stderr();
  Rect chart;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        chart = m_x->Area(trend);
        return TrendInFront(shot, chart);
      },
      nullptr))
      << "the trend opened behind the tag list";
  Snap("03-trend");

  // A click on the tag list beside the trend: the list comes in front of it.
  const int besideX = chart.x - list.x > list.x + list.width - (chart.x + chart.width)
                          ? (list.x + chart.x) / 2
                          : (chart.x + chart.width + list.x + list.width) / 2;
  ASSERT_TRUE(m_x->FocusClick(besideX, list.y + list.height - 20));
  ASSERT_TRUE(m_x->WaitForFocus(table));
  ASSERT_TRUE(m_x->WaitForScreen([&](const Screenshot &shot) { return !TrendInFront(shot, chart); },
                                 nullptr))
      << "the tag list stays behind the trend";
  Snap("04-list-in-front");

  // Alt+Tab back to the trend: it comes in front again.
  before = m_x->Shot();
  m_x->Keys({XK_Alt_L, XK_Tab});
  WaitForChange(before, chart);
  m_x->Keys({XK_Alt_L});
  ASSERT_TRUE(m_x->WaitForFocus(trend)) << "Alt+Tab did not activate the trend";
  EXPECT_TRUE(m_x->WaitForScreen([&](const Screenshot &shot) { return TrendInFront(shot, chart); },
                                 nullptr))
      << "the activated trend stays behind the tag list";
  Snap("05-trend-in-front");

  // The frame's output pane clicked, for Ctrl+Q.
  ASSERT_TRUE(m_x->FocusClick(m_area.x + m_area.width - 40, m_area.y + m_area.height - 60));
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TagTrendRoad, ::testing::Values(ScreenSize{1920, 1080}), SizeName);

} // namespace
} // namespace qm::road
