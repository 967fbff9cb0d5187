#pragma once
// The question before a file leaves the project: remove it only from the project, delete it
// from the disk too, or cancel.
#include "platform/String.h"

#include <wx/dialog.h>

// What ShowModal returns besides wxID_CANCEL.
inline constexpr int kRemoveFileRemove = wxID_HIGHEST + 701;
inline constexpr int kRemoveFileDelete = wxID_HIGHEST + 702;

class CDlgRemoveFile : public wxDialog {
public:
  CDlgRemoveFile(wxWindow *parent, const CString &fileName);
};
