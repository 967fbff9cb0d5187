#include "app/FrameRibbon.h"

#include "app/MainFrame.h"

#include <wx/ribbon/page.h>

// The bar's least form: the Home page the frame returns to and the trend chart's Design page,
// hidden until a trend is selected. The full ribbon replaces this file.
bool BuildFrameRibbon(CMainFrame &frame, wxRibbonBar &bar) {
  FrameRibbonPages &pages = frame.RibbonPages();
  pages.home = new wxRibbonPage(&bar, wxID_ANY, "Home");
  pages.design = new wxRibbonPage(&bar, wxID_ANY, "Design");
  ShowRibbonPage(bar, pages.design, false);
  bar.SetActivePage(pages.home);
  return true;
}

void ShowRibbonPage(wxRibbonBar &bar, wxRibbonPage *page, bool show) {
  if (page == nullptr)
    return;
  const int index = bar.GetPageNumber(page);
  if (index != wxNOT_FOUND)
    bar.ShowPage(static_cast<size_t>(index), show);
}
