/*
 * Shows two small dialogs that each edit one text value. The first is a strip without a caption,
 * placed at a screen point: it captures the mouse when shown, so a press outside reaches it and
 * cancels, while a press on it starts a drag. Enter ends it with OK, and the text is read straight
 * from its field. It closes through EndModal, so it has to be run modally. The second has OK and
 * Cancel buttons and copies its field into a string on OK.
 */
#include "sdk/dialogs/SymbolTableEditCtrl.h"

#include "platform/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

SymbolTableEditCtrl::SymbolTableEditCtrl(wxWindow *parent, wxPoint screen, const CString &value)
    : wxDialog(parent, kDialogId, wxString(), screen, wxDefaultSize, wxBORDER_SIMPLE) {
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  auto *label = new wxStaticText(this, wxID_ANY, "Modify the value of the selected item.");
  row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER, and Enter could not
  // accept the value here.
  m_pEdit = new wxTextCtrl(this, kEditId, ToWx(value), wxDefaultPosition,
                           ConvertDialogToPixels(wxSize(60, 13)), wxTE_PROCESS_ENTER);
  row->Add(m_pEdit, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  SetSizerAndFit(row);
  Move(screen);
  m_pEdit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { EndModal(wxID_OK); });
  // Mouse events don't propagate to the parent, so the label needs the handlers too. They convert
  // positions through the event's own window.
  for (wxWindow *window : {static_cast<wxWindow *>(this), static_cast<wxWindow *>(label)}) {
    window->Bind(wxEVT_LEFT_DOWN, &SymbolTableEditCtrl::OnLeftDown, this);
    window->Bind(wxEVT_MOTION, &SymbolTableEditCtrl::OnMotion, this);
    window->Bind(wxEVT_LEFT_UP, &SymbolTableEditCtrl::OnLeftUp, this);
  }
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent &) { m_bDragging = false; });
  Bind(wxEVT_SHOW, [this](wxShowEvent &event) {
    // The strip watches presses outside itself until one comes.
    if (event.IsShown() && !HasCapture())
      CaptureMouse();
    m_pEdit->SetFocus();
    event.Skip();
  });
}

CString SymbolTableEditCtrl::GetValueText() const {
  return FromWx(m_pEdit->GetValue());
}

void SymbolTableEditCtrl::OnLeftDown(wxMouseEvent &event) {
  wxWindow *window = static_cast<wxWindow *>(event.GetEventObject());
  const wxPoint screen = window->ClientToScreen(event.GetPosition());
  // Released first because the window must not capture the mouse twice, and a closing dialog must
  // not keep it.
  if (HasCapture())
    ReleaseMouse();
  if (!GetScreenRect().Contains(screen)) {
    EndModal(wxID_CANCEL);
    return;
  }
  // A press on the strip moves it, as its caption would.
  m_bDragging = true;
  // With the strip at (100, 100), a press at (130, 110) stores (30, 10); moving the pointer to
  // (150, 115) then puts the strip at (120, 105).
  m_dragStart = screen - GetPosition();
  CaptureMouse();
}

void SymbolTableEditCtrl::OnMotion(wxMouseEvent &event) {
  if (!m_bDragging)
    return;
  wxWindow *window = static_cast<wxWindow *>(event.GetEventObject());
  Move(window->ClientToScreen(event.GetPosition()) - m_dragStart);
}

void SymbolTableEditCtrl::OnLeftUp(wxMouseEvent &) {
  if (!m_bDragging)
    return;
  m_bDragging = false;
  // The capture may already be lost, and releasing one that isn't held is an error in wxWidgets.
  if (HasCapture())
    ReleaseMouse();
}

CDlgHiddenTransfer::CDlgHiddenTransfer(wxWindow *parent, const CString &text)
    : wxDialog(parent, kDialogId, "Set Hidden Transfer"), m_strText(text) {
  auto *top = new wxBoxSizer(wxVERTICAL);
  m_pEdit = new wxTextCtrl(this, kEditId, ToWx(text), wxDefaultPosition,
                           ConvertDialogToPixels(wxSize(290, 14)));
  top->Add(m_pEdit, 0, wxEXPAND | wxALL, 8);
  top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
}

// wxWidgets calls this when OK is pressed, and true lets the dialog close. After Cancel the string
// still holds the text passed in.
bool CDlgHiddenTransfer::TransferDataFromWindow() {
  m_strText = FromWx(m_pEdit->GetValue());
  return true;
}
