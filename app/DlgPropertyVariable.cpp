/*
 * Collects a variable's type, name, initial value and description and hands them to the page that
 * the node belongs to. The constructor fills the type list with the basic types and the struct
 * names of the global files, then places the dialog near the pointer. Accept reads the controls,
 * applies the change through RunWhileWorkerParked, and closes the dialog only if the page took it
 * or there was no node or page to apply it to.
 */
#include "app/DlgPropertyVariable.h"

#include "app/PropertiesWnd.h"
#include "platform/WxText.h"

#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// How far left of the pointer the dialog opens.
constexpr int kLeftOfMouse = 300;

} // namespace

CDlgPropertyVariable::CDlgPropertyVariable(wxWindow *parent, CSvgNodeBase *node, bool modify,
                                           const CString &type, const CString &previousName,
                                           const CString &initial, const CString &description)
    : wxDialog(parent, 325, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED),
      m_bModify(modify), m_pNode(node), m_strType(type), m_strPreviousName(previousName) {
  m_pType = new wxChoice(this, kIdType);
  m_pVariable =
      new wxTextCtrl(this, kIdVariable, ToWx(previousName), wxDefaultPosition, wxSize(200, -1));
  m_pInitial = new wxTextCtrl(this, kIdInitial, ToWx(initial));
  m_pDescription = new wxTextCtrl(this, kIdDescription, ToWx(description));
  auto *accept = new wxButton(this, wxID_OK, "Accept");
  accept->SetDefault();
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");

  auto *grid = new wxFlexGridSizer(2, wxSize(6, 6));
  grid->AddGrowableCol(1);
  const auto row = [&](const char *label, wxWindow *control) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
  };
  row("Type", m_pType);
  row("Variable", m_pVariable);
  row("Initial Value", m_pInitial);
  row("Description", m_pDescription);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(accept);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxEXPAND | wxALL, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);

  for (const CString &basic : BasicDataTypeNames())
    m_pType->Append(ToWx(basic));
  const QmrPtrList *globals = qmrGetGlobalList();
  // A null list from either call counts as empty, so the choice then offers fewer types or just
  // the basic ones.
  for (int i = 0; globals != nullptr && i < globals->count; ++i) {
    const auto *file = static_cast<const QmrSvgFileStruct *>(globals->items[i]);
    const QmrPtrList *structs = qmrGetStructListByFile(file->szFileName);
    for (int j = 0; structs != nullptr && j < structs->count; ++j)
      m_pType->Append(ToWx(static_cast<const StructItem *>(structs->items[j])->name));
  }
  // A type that is not in the list, such as the empty one when adding, leaves nothing selected,
  // and Accept then reads an empty type.
  for (unsigned i = 0; i < m_pType->GetCount(); ++i)
    if (FromWx(m_pType->GetString(i)) == type)
      m_pType->SetSelection(int(i));
  PlaceAtMouse();
  // The handler does not skip the event, so wxDialog's own OK handling does not run and a refused
  // change can leave the dialog open.
  accept->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnAccept(); });
}

void CDlgPropertyVariable::PlaceAtMouse() {
  const wxPoint mouse = wxGetMousePosition();
  const wxRect screen = wxDisplay(0u).GetGeometry();
  int y = mouse.y;
  // Opens above the pointer when there is no room below: a pointer at 900, a height of 250 and a
  // bottom of 1079 give 1150, so y becomes 650.
  if (y + GetSize().y > screen.GetBottom())
    y -= GetSize().y;
  Move(mouse.x - kLeftOfMouse, y);
}

void CDlgPropertyVariable::End() {
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}

void CDlgPropertyVariable::OnAccept() {
  if (m_pNode == nullptr) {
    End();
    return;
  }
  const CString name = FromWx(m_pVariable->GetValue());
  const CString initial = FromWx(m_pInitial->GetValue());
  const CString description = FromWx(m_pDescription->GetValue());
  m_strType = FromWx(m_pType->GetStringSelection());
  // Stays false when the worker refused the rendezvous: nothing was applied.
  bool done = false;
  RunWhileWorkerParked([&] {
    CSvgHandler *page = m_pNode->GetSvgHandler();
    // Having no page leaves nothing to change, which counts as done and lets the dialog close.
    done = page == nullptr;
    if (page == nullptr)
      return;
    // The old name goes along with the new one because the name box may hold a rename.
    done = m_bModify ? page->ModifyPgAttribute(m_pNode, m_strPreviousName, name, m_strType, initial)
                     : page->AddPgAttribute(m_pNode, name, m_strType, initial, description);
  });
  if (done)
    End();
}
