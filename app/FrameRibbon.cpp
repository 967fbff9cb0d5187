/*
 * Fills the bar, then copies the ribbon's page and combo pointers into the frame's page record and
 * hands the ribbon itself over.
 */
#include "app/FrameRibbon.h"

#include "app/MainFrame.h"
#include "app/MainRibbon.h"

#include <wx/ribbon/page.h>

bool BuildFrameRibbon(CMainFrame &frame, wxRibbonBar &bar) {
  std::unique_ptr<CMainRibbon> ribbon = FillMainRibbon(&bar);
  if (ribbon == nullptr)
    return false;
  FrameRibbonPages &pages = frame.RibbonPages();
  // The lookups go through ribbon, so they must come before the move that gives it to the frame.
  pages.fontName = ribbon->GetFontCombo();
  pages.fontSize = ribbon->GetFontSizeCombo();
  pages.home = ribbon->GetCategory(ribbon::kHome);
  pages.home3D = ribbon->GetCategory(ribbon::kHome3D);
  pages.design = ribbon->GetCategory(ribbon::kDesign);
  pages.contourRect = ribbon->GetCategory(ribbon::kContourRect);
  pages.contourCircle = ribbon->GetCategory(ribbon::kContourCircle);
  bar.SetActivePage(pages.home);
  frame.SetMainRibbon(std::move(ribbon));
  return true;
}

void ShowRibbonPage(wxRibbonBar &bar, wxRibbonPage *page, bool show) {
  if (page == nullptr)
    return;
  const int index = bar.GetPageNumber(page);
  // Without this test the -1 of wxNOT_FOUND would become a huge page index in the cast.
  if (index != wxNOT_FOUND)
    bar.ShowPage(static_cast<size_t>(index), show);
}
