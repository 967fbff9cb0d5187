#include "app/ObjectToolBar.h"

#include <wx/listbox.h>
#include <wx/sizer.h>

CObjectToolBar::CObjectToolBar(wxWindow *parent, wxWindowID id, int kind)
    : wxPanel(parent, id), m_kind(kind) {
  m_pList = new wxListBox(this, wxID_ANY);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pList, 1, wxEXPAND);
  SetSizer(sizer);
}
