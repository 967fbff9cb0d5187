#pragma once
// The project-properties dialog: an empty page with OK and Cancel, shown and discarded.
#include <wx/dialog.h>

class CDlgProjectProperties : public wxDialog {
public:
  explicit CDlgProjectProperties(wxWindow *parent);
};
