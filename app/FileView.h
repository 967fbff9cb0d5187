#pragma once
// The project explorer pane: the project's files, symbols, variables and tasks as a tree. The
// frame docks it on the left; the tree is filled by the editor when a project opens.
#include <wx/panel.h>

class wxTreeCtrl;

class CFileView : public wxPanel {
public:
  CFileView(wxWindow *parent, wxWindowID id);

  wxTreeCtrl *GetTree() const { return m_pTree; }

private:
  wxTreeCtrl *m_pTree;
};
