// The start question road: the example project started from the command line beside an
// autosave copy of its project file; the program asks whether to read the copy in a box in the
// middle of the screen, in front of the frame; No (Escape) opens the project itself.
#include "tests/roads/ProgramRoad.h"
#include "tests/support/TreePaths.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace qm::road {
namespace {

class StartQuestionRoad : public ProgramRoad {};

TEST_P(StartQuestionRoad, TheAutosaveQuestionOpensInTheMiddleOfTheScreen) {
  namespace fs = std::filesystem;
  const fs::path copy = m_folder / "projects" / "plant";
  fs::copy(fs::path(QM_SOURCE_DIR) / "examples" / "plant", copy, fs::copy_options::recursive);
  m_projectFile = copy / "plant.qmrp";
  fs::copy_file(m_projectFile, copy / "plant.qmrp~");
  Start({m_projectFile.string()});

  // The box: the small window titled by the program's name (the frame is titled so too until
  // the project opens), shown in full.
  XWindow box = 0;
  Rect area;
  ASSERT_TRUE(m_x->WaitUntil([&] {
    for (XWindow window : m_x->FindWindows("Quillmar")) {
      const Rect found = m_x->Area(window);
      if (found.width > 100 && found.width < 700 && found.height > 40 && found.height < 300) {
        box = window;
        area = found;
        return true;
      }
    }
    return false;
  })) << "no question at start-up\n"
      << m_program->Stderr();
  Snap("01-question");
  // It settles in the middle of the screen, not at its top-left corner.
  EXPECT_TRUE(m_x->WaitUntil([&] {
    area = m_x->Area(box);
    return std::abs(area.CenterX() - m_x->Width() / 2) <= 40 &&
           std::abs(area.CenterY() - m_x->Height() / 2) <= 80;
  })) << "the question is at "
      << area.x << "," << area.y << " (" << area.width << "x" << area.height << ")";
  // It has the keyboard, in front of the frame: No, by Escape.
  ASSERT_TRUE(m_x->WaitForFocus(box));
  m_x->Keys({XK_Escape});
  m_frame = m_x->WaitForWindow("plant.qmrp");
  ASSERT_NE(m_frame, 0u) << "the project did not open after No\n" << m_program->Stderr();
  Snap("02-opened");
  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartQuestionRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
