// The canvas size dialog: the current size and its orientation at opening, presets in both
// orientations, "Custom" after a preset, radio buttons replacing typed values, and a field that
// is no number.
#include "app/DlgCanvasSize.h"

#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

using qm::test::ExpectMessageBox;

// Holds a landscape 800 x 600 dialog shown without a modal loop, so the tests can call its
// handlers directly and read the results.
class CanvasSizeDialog : public ::testing::Test {
protected:
  CanvasSizeDialog() : m_dialog(new CDlgCanvasSize(nullptr, 800.0f, 600.0f)) { m_dialog->Show(); }
  // wxWidgets windows are to be ended with Destroy, not delete, so the unique_ptr gives up the
  // pointer first.
  ~CanvasSizeDialog() override { m_dialog.release()->Destroy(); }

  void Choose(const char *preset) {
    ASSERT_TRUE(m_dialog->GetPresetList()->SetStringSelection(preset));
    // Selecting from code sends no choice event, so the handler is called by hand.
    m_dialog->OnPresetChanged();
  }
  void Accept() {
    m_dialog->OnOK();
    ASSERT_EQ(m_dialog->GetReturnCode(), wxID_OK);
  }

  std::unique_ptr<CDlgCanvasSize> m_dialog;
};

TEST_F(CanvasSizeDialog, OpeningShowsTheCurrentSizeUnderCustom) {
  EXPECT_EQ(m_dialog->GetPresetList()->GetStringSelection(), "Custom");
  // Eight presets and "Custom".
  EXPECT_EQ(m_dialog->GetPresetList()->GetCount(), 9u);
  EXPECT_TRUE(m_dialog->GetLandscape()->GetValue());
  EXPECT_FALSE(m_dialog->GetPortrait()->GetValue());
  Accept();
  EXPECT_EQ(m_dialog->GetWidth(), 800.0f);
  EXPECT_EQ(m_dialog->GetHeight(), 600.0f);
}

// A page taller than wide opens with "Portrait" checked and keeps its size; "Landscape" turns it.
TEST(CanvasSizeDialogOfATallPage, OpensInPortraitAndLandscapeMakesItWide) {
  auto *dialog = new CDlgCanvasSize(nullptr, 1080.0f, 1920.0f);
  EXPECT_TRUE(dialog->GetPortrait()->GetValue());
  EXPECT_FALSE(dialog->GetLandscape()->GetValue());
  EXPECT_EQ(dialog->GetWidthEdit()->GetValue(), "1080");
  EXPECT_EQ(dialog->GetHeightEdit()->GetValue(), "1920");
  // The stored sides sort into 1920 and 1080; landscape gives the longer one to the width.
  dialog->OnOrientation(1);
  EXPECT_EQ(dialog->GetWidthEdit()->GetValue(), "1920");
  EXPECT_EQ(dialog->GetHeightEdit()->GetValue(), "1080");
  dialog->Destroy();
}

TEST_F(CanvasSizeDialog, APresetIsWideInLandscapeAndTallInPortrait) {
  Choose("On-screen Show (16:9)");
  Accept();
  EXPECT_EQ(m_dialog->GetWidth(), 960.0f);
  EXPECT_EQ(m_dialog->GetHeight(), 540.0189f);
  // The accepted dialog is only hidden, so its controls and handlers still work.
  m_dialog->OnOrientation(0);
  EXPECT_TRUE(m_dialog->GetPortrait()->GetValue());
  Accept();
  EXPECT_EQ(m_dialog->GetWidth(), 540.0189f);
  EXPECT_EQ(m_dialog->GetHeight(), 960.0f);
  // "Custom" now restores the preset's size, still tall.
  m_dialog->GetWidthEdit()->SetValue("1");
  // The stored size is still the preset's 960 x 540.0189 and the orientation still 0, so the typed
  // "1" is replaced by 540.0189.
  Choose("Custom");
  Accept();
  EXPECT_EQ(m_dialog->GetWidth(), 540.0189f);
  EXPECT_EQ(m_dialog->GetHeight(), 960.0f);
}

TEST_F(CanvasSizeDialog, ARadioReplacesATypedWidthAndOtherSizesComeAsTyped) {
  Choose("A3 Paper (297x420 mm)");
  m_dialog->GetWidthEdit()->SetValue("800");
  // The dialog is already in landscape; choosing the same orientation again still rewrites the
  // fields.
  m_dialog->OnOrientation(1);
  Accept();
  EXPECT_EQ(m_dialog->GetWidth(), 1344.0001f);
  EXPECT_EQ(m_dialog->GetHeight(), 1008.00006f);

  m_dialog->GetWidthEdit()->SetValue(" 1234.5 ");
  Accept();
  EXPECT_EQ(m_dialog->GetWidth(), 1234.5f);
  // The three texts fail at different points of the parse: nothing but blanks, characters left
  // over, and no number at all.
  for (const char *wrong : {"", "12px", "abc"}) {
    // The accepted OK before the loop hid the dialog, so it must be shown again for the IsShown
    // check to tell anything.
    m_dialog->Show();
    m_dialog->GetHeightEdit()->SetValue(wrong);
    wxTEST_DIALOG(m_dialog->OnOK(), ExpectMessageBox("Please enter a number.", wxID_OK));
    EXPECT_TRUE(m_dialog->IsShown()) << wrong;
  }
}

} // namespace
