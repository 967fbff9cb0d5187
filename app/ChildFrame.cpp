#include "app/ChildFrame.h"

#include "app/MainFrame.h"

CChildFrame::CChildFrame(wxDocument *doc, wxView *view, wxAuiMDIParentFrame *parent,
                         const wxString &title)
    : CChildFrameBase(doc, view, parent, wxID_ANY, title) {}

CChildFrame::~CChildFrame() {
  if (CMainFrame *frame = CMainFrame::Instance(); frame != nullptr && !frame->IsBeingDeleted())
    frame->CallAfter([frame] { frame->UpdateBanner(); });
}
