#include "app/PropertiesWnd.h"

#include "app/WxText.h"

#include "platform/String.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/x3d/X3DNodeBase.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

namespace {

wxString TextOf(const char16_t *text) {
  return ToWx(CString(text != nullptr ? text : u""));
}

} // namespace

CPropertiesWnd::CPropertiesWnd(wxWindow *parent, wxWindowID id) : wxPanel(parent, id) {
  m_pGrid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pGrid, 1, wxEXPAND);
  SetSizer(sizer);
}

void CPropertiesWnd::Reset() {
  m_pNode = nullptr;
  m_pX3DNode = nullptr;
  m_pGrid->Clear();
  Layout();
  m_pGrid->Refresh();
}

void CPropertiesWnd::ShowSvgNode(CSvgNodeBase *node) {
  Reset();
  if (node == nullptr)
    return;
  m_pNode = node;
  m_pGrid->Append(new wxPropertyCategory("Object"));
  m_pGrid->Append(new wxStringProperty("id", "id", TextOf(node->Get_id())));
  m_pGrid->Append(new wxStringProperty("element", "element", TextOf(node->Get_pg_nodename())));
  m_pGrid->Append(new wxIntProperty("type", "type", node->Get_pg_type()));
}

void CPropertiesWnd::ShowX3DNode(CX3DNodeBase *node) {
  Reset();
  if (node == nullptr)
    return;
  m_pX3DNode = node;
  m_pGrid->Append(new wxPropertyCategory("Object"));
  m_pGrid->Append(new wxStringProperty("element", "element", TextOf(node->Get_pg_nodename())));
  m_pGrid->Append(new wxIntProperty("type", "type", node->Get_pg_type()));
}
