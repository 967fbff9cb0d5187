#include "app/ChildFrame.h"

#include "app/EditorViewHost.h"
#include "app/QuillmarDoc.h"

CChildFrame::CChildFrame(wxDocument *doc, wxView *view, wxAuiMDIParentFrame *parent,
                         const wxString &title) {
  // Made here rather than by the base's constructor, so that the realisation during creation
  // already runs this class's own.
  Create(doc, view, parent, wxID_ANY, title);
}

CChildFrame::~CChildFrame() {
  IEditorViewHost *host = CQuillmarDocManager::ViewHost();
  if (host == nullptr)
    return;
  if (wxAuiMDIParentFrame *frame = host->GetTabFrame(); !frame->IsBeingDeleted())
    frame->CallAfter([host] { host->UpdateBanner(); });
}
