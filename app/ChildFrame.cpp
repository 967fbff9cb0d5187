#include "app/ChildFrame.h"

#include "app/MainFrame.h"

CChildFrame::CChildFrame(wxDocument *doc, wxView *view, wxAuiMDIParentFrame *parent,
                         const wxString &title) {
  // Made here rather than by the base's constructor, so that the realisation during creation
  // already runs this class's own.
  Create(doc, view, parent, wxID_ANY, title);
}

CChildFrame::~CChildFrame() {
  if (CMainFrame *frame = CMainFrame::Instance(); frame != nullptr && !frame->IsBeingDeleted())
    frame->CallAfter([frame] { frame->UpdateBanner(); });
}
