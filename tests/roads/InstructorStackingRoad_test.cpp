// The instructor stacking road, on the example project: a watch window opened from the ribbon
// stays in front of the frame when the ribbon is clicked, and the Reset window opened from the
// ribbon then comes in front of the watch window (its amber table frame no longer shows within
// the Reset window).
#include "tests/roads/ProgramRoad.h"
#include "tests/support/TreePaths.h"

#include <optional>
#include <string>
#include <vector>

namespace qm::road {
namespace {

constexpr int kResetInstructor = 33211;
constexpr int kPopupWatcher = 33170;
// The frame the watch window draws around its table.
constexpr Rgb kWatchAmber = 0xFFBF28;

class InstructorStackingRoad : public ProgramRoad {
protected:
  // The watch window's amber frame shows within the area: at least a full side of it when it
  // is in front there.
  bool AmberShows(const Screenshot &shot, const Rect &area, int least) const {
    return shot.CountNear(kWatchAmber, area, 2) >= least;
  }
};

TEST_P(InstructorStackingRoad, TheWatchWindowStaysOverTheFrameAndTheResetWindowOverIt) {
  namespace fs = std::filesystem;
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

  // The Instructor Station category, its Popup Watcher: an empty watch window in front.
  const std::vector<Rect> tabs = TabLabels(m_x->Shot(), appButton);
  ASSERT_GE(tabs.size(), 2u) << "no tab labels beside the application button";
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs.back()));
  ClickTool(WaitForTool(kPopupWatcher, "Popup Watcher", "Analysis Monitoring", m_ribbon));
  const XWindow watcher = m_x->WaitForWindow("Watcher_1");
  ASSERT_NE(watcher, 0u) << m_program->Stderr();
  Rect watch;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        watch = m_x->Area(watcher);
        return watch.height > 100 && AmberShows(shot, watch, watch.height);
      },
      nullptr))
      << "the watch window's table does not show";
  Snap("01-watcher");

  // A click on the ribbon's Home tab: the frame takes the click, the watch window stays in
  // front of it.
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs.front()));
  WaitForTool(kTaskEdit, "Edit", "Task Operation", m_ribbon);
  EXPECT_TRUE(AmberShows(m_x->Shot(), watch, watch.height))
      << "the watch window went behind the frame";
  Snap("02-home");

  // Reset, from the Instructor Station category: its window comes in front of the watch window.
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs.back()));
  ClickTool(WaitForTool(kResetInstructor, "Reset", "Instructor Station", m_ribbon));
  const XWindow reset = m_x->WaitForWindow("Reset Event");
  ASSERT_NE(reset, 0u) << m_program->Stderr();
  Rect resetArea;
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        resetArea = m_x->Area(reset);
        return resetArea.height > 100 && !AmberShows(shot, resetArea, 1);
      },
      nullptr))
      << "the Reset window opened behind the watch window";
  Snap("03-reset");
  ASSERT_TRUE(m_x->WaitForFocus(reset));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Reset Event"));

  // The watch window is in front again where the Reset window was.
  EXPECT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) { return AmberShows(shot, watch, watch.height); }, nullptr))
      << "the watch window is gone from the front";
  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstructorStackingRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
