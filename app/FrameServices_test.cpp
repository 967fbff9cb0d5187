/*
 * Checks the font size and zoom conversions as plain functions, then drives the frame of a started
 * program to see that its ribbon font boxes and its kept font values change together. Each font
 * test starts its own program, so a size or name set in one does not reach the next.
 */
#include "app/AppTestSupport.h"

#include "platform/Ui.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>

namespace qm::test {
namespace {

TEST(FrameServices, FontSizesShowWithoutTrailingZeros) {
  struct Row {
    float size;
    const char *text;
  };
  // These sizes have exact binary values, so widening the float for "%g" adds no stray digits.
  const Row rows[] = {{10.5f, "10.5"}, {12.0f, "12"}, {8.0f, "8"}, {9.25f, "9.25"}, {72.0f, "72"}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ToUtf8(FormatFontSize(row.size)), row.text);
  }
}

TEST(FrameServices, TheZoomSliderMapsToPercentagesAndBack) {
  struct Row {
    int position;
    double percent;
    const char *text;
  };
  // Two straight lines meet at position 50. Below it a step is 90/50 = 1.8 points, so 49 gives
  // 98.2; from there on a step is 300/50 = 6 points, so 51 gives 106.
  const Row rows[] = {
      {0, 10.0, "10%"},    {25, 55.0, "55%"},   {49, 98.2, "98%"},    {50, 100.0, "100%"},
      {51, 106.0, "106%"}, {75, 250.0, "250%"}, {100, 400.0, "400%"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.position);
    EXPECT_DOUBLE_EQ(ZoomFromSlider(row.position), row.percent);
    EXPECT_EQ(SliderFromZoom(row.percent), row.position);
    EXPECT_EQ(ToUtf8(FormatZoomText(ZoomFromSlider(row.position))), row.text);
  }
  // Both ends are clamped: 5% works out at about -2.8 and 800% at about 166.7 before the limit of
  // 0 to 100 is applied.
  EXPECT_EQ(SliderFromZoom(5.0), 0);
  EXPECT_EQ(SliderFromZoom(800.0), 100);
}

class FrameFonts : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    // The frame's font setters return at once while their box is not on the screen, so a test that
    // ran earlier would set nothing.
    ASSERT_TRUE(PumpUntil([&] { return SizeBox()->IsShownOnScreen(); }));
  }
  wxComboBox *SizeBox() { return m_program.Frame().GetMainRibbon()->GetFontSizeCombo(); }
  wxComboBox *NameBox() { return m_program.Frame().GetMainRibbon()->GetFontCombo(); }

  StartedProgram m_program;
};

TEST_F(FrameFonts, TheSizeBoxShowsTheKeptSize) {
  m_program.Frame().SetRibbonFontSize(10.5f);
  EXPECT_EQ(SizeBox()->GetValue().utf8_string(), "10.5");
  EXPECT_FLOAT_EQ(m_program.Frame().GetRibbonFontSize(), 10.5f);
  m_program.Frame().SetRibbonFontSize(12.0f);
  EXPECT_EQ(SizeBox()->GetValue().utf8_string(), "12");
}

TEST_F(FrameFonts, AHiddenSizeBoxKeepsTheOldSize) {
  SizeBox()->Hide();
  m_program.Frame().SetRibbonFontSize(14.0f);
  // 10 is the size kept from the start: the setter left before it stored 14.
  EXPECT_FLOAT_EQ(m_program.Frame().GetRibbonFontSize(), 10.0f);
}

TEST_F(FrameFonts, AnInstalledFontIsTakenAMissingOneWarnsOnceAndKeepsThePrevious) {
  ASSERT_TRUE(wxFontEnumerator::IsValidFacename("Liberation Sans"));
  // Made before the first name is set, so that a warning from either call would be recorded.
  qm::ScriptedAnswerer answers;
  m_program.Frame().SetRibbonFontName(u"Liberation Sans");
  EXPECT_EQ(NameBox()->GetValue().utf8_string(), "Liberation Sans");
  EXPECT_EQ(ToUtf8(m_program.Frame().GetRibbonFontName()), "Liberation Sans");
  EXPECT_TRUE(answers.Messages().empty());

  m_program.Frame().SetRibbonFontName(u"No Such Face");
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(ToUtf8(messages[0].text), "The font 'No Such Face' is not available on your system!");
  EXPECT_EQ(messages[0].flags & qm::MB_ICONMASK, qm::MB_ICONWARNING);
  // The frame writes its kept name back into the box after the warning.
  EXPECT_EQ(NameBox()->GetValue().utf8_string(), "Liberation Sans");
  EXPECT_EQ(ToUtf8(m_program.Frame().GetRibbonFontName()), "Liberation Sans");
}

} // namespace
} // namespace qm::test
