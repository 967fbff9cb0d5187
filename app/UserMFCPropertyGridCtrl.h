#pragma once
// The pane's property grid: one page with the pane's colours, and the pane that owns it.
#include <wx/propgrid/manager.h>

class CPropertiesWnd;

class CUserMFCPropertyGridCtrl : public wxPropertyGridManager {
public:
  CUserMFCPropertyGridCtrl(wxWindow *parent, wxWindowID id);

  void SetOwnerPane(CPropertiesWnd *owner) { m_pOwner = owner; }
  CPropertiesWnd *GetOwnerPane() const { return m_pOwner; }

protected:
  // The manager places its description box by subtraction from its own size: smaller than the
  // box, it gives the box's texts negative sizes, which GTK refuses with a critical. It keeps at
  // least that size (a pane made smaller clips it).
  void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
  void OnFirstSize(wxSizeEvent &event);

  CPropertiesWnd *m_pOwner = nullptr;
};
