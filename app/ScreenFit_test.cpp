// A dialog made larger than its screen is held within the screen's work area when shown.
#include "app/ScreenFit.h"

#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>

namespace {

TEST(ScreenFit, ADialogLargerThanTheScreenIsShownWithinIt) {
  const wxRect area = wxDisplay(0u).GetClientArea();
  auto *dialog = new wxDialog(nullptr, wxID_ANY, "Large", wxDefaultPosition,
                              wxSize(area.width + 200, area.height + 300));
  qm::FitWithinScreen(*dialog);
  dialog->Show();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return dialog->IsShownOnScreen(); }));
  EXPECT_LE(dialog->GetSize().y, area.height);
  EXPECT_LE(dialog->GetSize().x, area.width);
  // A window that fits keeps its size.
  auto *small = new wxDialog(nullptr, wxID_ANY, "Small", wxDefaultPosition, wxSize(300, 200));
  qm::FitWithinScreen(*small);
  EXPECT_EQ(small->GetSize(), wxSize(300, 200));
  small->Destroy();
  dialog->Destroy();
}

} // namespace
