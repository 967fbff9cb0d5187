#pragma once
// The pane's property grid: one page with the pane's colours, and the pane that owns it.
#include <wx/propgrid/manager.h>

class CPropertiesWnd;

class CUserMFCPropertyGridCtrl : public wxPropertyGridManager {
public:
  CUserMFCPropertyGridCtrl(wxWindow *parent, wxWindowID id);

  void SetOwnerPane(CPropertiesWnd *owner) { m_pOwner = owner; }
  CPropertiesWnd *GetOwnerPane() const { return m_pOwner; }

private:
  CPropertiesWnd *m_pOwner = nullptr;
};
