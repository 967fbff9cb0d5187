#pragma once
// The tab of one editor window in the main frame: it shows one view of one document and routes
// commands through that view first.
#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

using CChildFrameBase = wxDocChildFrameAny<wxAuiMDIChildFrame, wxAuiMDIParentFrame>;

class CChildFrame : public CChildFrameBase {
public:
  CChildFrame(wxDocument *doc, wxView *view, wxAuiMDIParentFrame *parent, const wxString &title);
  // The tab goes without the notebook's close event: the frame looks at its tabs again.
  ~CChildFrame() override;

#ifdef __WXGTK__
  // The tab is a child window, not a GTK window: the top-level realisation would treat its
  // widget as one (GTK criticals on every tab shown) and set decorations it cannot have.
  void GTKHandleRealized() override {
    wxNonOwnedWindow::GTKHandleRealized();
  }
#endif
};
