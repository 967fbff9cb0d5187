#pragma once
// The pane's toolbar: sort, properties tab, events tab and variables tab. Its commands go to
// the pane that owns it, never through the frame.
#include <wx/toolbar.h>

inline constexpr int ID_SORTPROPERTIES = 151;
inline constexpr int ID_PROPERTIES_TAB = 152;
inline constexpr int ID_EVENT_TAB = 153;
inline constexpr int ID_VARIABLE_TAB = 32952;
inline constexpr int ID_PROPERTIES_TOOLBAR = 183;

class CPropertiesToolBar : public wxToolBar {
public:
  // The four buttons, in order; their commands reach owner's handler of wxEVT_TOOL.
  CPropertiesToolBar(wxWindow *parent, wxEvtHandler *owner);

private:
  wxEvtHandler *m_pOwner;
};
