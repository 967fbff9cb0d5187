#include "app/ChildFrame.h"

CChildFrame::CChildFrame(wxDocument *doc, wxView *view, wxAuiMDIParentFrame *parent,
                         const wxString &title)
    : CChildFrameBase(doc, view, parent, wxID_ANY, title) {}
