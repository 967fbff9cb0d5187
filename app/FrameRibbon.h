#pragma once
// Where the main frame meets its ribbon. The frame makes the bar and calls BuildFrameRibbon
// once while it is created; the builder fills the bar with the main ribbon, hands the frame its
// content, and names in frame.RibbonPages() the pages the frame shows, hides and activates and
// the font name and size boxes it keeps in step.
#include <wx/ribbon/bar.h>

class CMainFrame;

// False when the ribbon could not be built: the frame is then not created.
bool BuildFrameRibbon(CMainFrame &frame, wxRibbonBar &bar);
// Shows or hides one page of the bar; a null page is ignored.
void ShowRibbonPage(wxRibbonBar &bar, wxRibbonPage *page, bool show);
