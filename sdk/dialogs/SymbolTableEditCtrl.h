#pragma once
// The symbol table's two small modal dialogs: the pop-up value editor of a bulk set and the
// hidden-transfer text of a pin.
#include "platform/String.h"

#include <wx/dialog.h>

class wxTextCtrl;

// A borderless strip at a screen position with one value field: Enter confirms, Escape or a
// press outside cancels, a press on the strip drags it.
class SymbolTableEditCtrl : public wxDialog {
public:
  static constexpr int kDialogId = 1125;
  static constexpr int kEditId = 1123;
  SymbolTableEditCtrl(wxWindow *parent, wxPoint screen, const CString &value);
  CString GetValueText() const;
  wxTextCtrl *GetEdit() const { return m_pEdit; }

private:
  void OnLeftDown(wxMouseEvent &event);
  void OnMotion(wxMouseEvent &event);
  void OnLeftUp(wxMouseEvent &event);

  wxTextCtrl *m_pEdit;
  wxPoint m_dragStart;
  bool m_bDragging = false;
};

class CDlgHiddenTransfer : public wxDialog {
public:
  static constexpr int kDialogId = 1096;
  static constexpr int kEditId = 1099;
  CDlgHiddenTransfer(wxWindow *parent, const CString &text);
  // The text as OK left it (the opening text before).
  CString GetText() const { return m_strText; }
  wxTextCtrl *GetEdit() const { return m_pEdit; }
  bool TransferDataFromWindow() override;

private:
  wxTextCtrl *m_pEdit;
  CString m_strText;
};
