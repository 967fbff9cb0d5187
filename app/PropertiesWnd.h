#pragma once
// The properties pane: the object the user selected, as a property grid. It shows what the
// frame asks for; the full property groups of each object kind grow with the editor.
#include <wx/panel.h>

class CSvgNodeBase;
class CX3DNodeBase;
class wxPropertyGrid;

class CPropertiesWnd : public wxPanel {
public:
  CPropertiesWnd(wxWindow *parent, wxWindowID id);

  // Null clears the grid.
  void ShowSvgNode(CSvgNodeBase *node);
  void ShowX3DNode(CX3DNodeBase *node);
  // Shows nothing: the object becomes none and the grid is emptied.
  void Reset();

  CSvgNodeBase *GetCurrentNode() const { return m_pNode; }
  CX3DNodeBase *GetCurrentX3DNode() const { return m_pX3DNode; }
  wxPropertyGrid *GetGrid() const { return m_pGrid; }

private:
  CSvgNodeBase *m_pNode = nullptr;
  CX3DNodeBase *m_pX3DNode = nullptr;
  wxPropertyGrid *m_pGrid;
};
