#pragma once
// A symbol pane: the symbols of one library kind (1 HMI, 2 logic) that the user places on
// pages. The frame docks two of them; their lists are filled by the editor.
#include <wx/panel.h>

class wxListBox;

class CObjectToolBar : public wxPanel {
public:
  CObjectToolBar(wxWindow *parent, wxWindowID id, int kind);

  int GetKind() const { return m_kind; }
  wxListBox *GetSymbolList() const { return m_pList; }

private:
  int m_kind;
  wxListBox *m_pList;
};
