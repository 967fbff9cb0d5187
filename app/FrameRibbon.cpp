#include "app/FrameRibbon.h"

#include "app/MainFrame.h"

#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>

// The bar's least form: the Home page the frame returns to, with the font boxes the frame
// keeps in step, and the trend chart's Design page, hidden until a trend is selected. The full
// ribbon replaces this file.
bool BuildFrameRibbon(CMainFrame &frame, wxRibbonBar &bar) {
  FrameRibbonPages &pages = frame.RibbonPages();
  pages.home = new wxRibbonPage(&bar, wxID_ANY, "Home");
  auto *font = new wxRibbonPanel(pages.home, wxID_ANY, "Font");
  wxArrayString faces = wxFontEnumerator::GetFacenames();
  faces.Sort();
  pages.fontName =
      new wxComboBox(font, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(160, -1), faces);
  const wxString sizes[] = {"8", "9", "10", "10.5", "11", "12", "14", "16", "18", "20", "24"};
  pages.fontSize = new wxComboBox(font, wxID_ANY, "10", wxDefaultPosition, wxSize(60, -1),
                                  std::size(sizes), sizes);
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(pages.fontName, 0, wxALL, 2);
  row->Add(pages.fontSize, 0, wxALL, 2);
  font->SetSizer(row);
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
