/*
 * Helpers that find a dialog's child control by its id, carry text between the controls and
 * CString, build the button row, pick a combo box entry and hold a window at a position. EditText
 * and SetEditText go through EditOf, whose cast is unchecked, so the id must belong to a text
 * control of that dialog. Only PlaceAt leaves something behind: event handlers bound to the
 * window.
 */
#include "tutorbay/DialogControls.h"

#include "platform/WxText.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>

namespace tutorbay {

CString IntegerText(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

wxTextCtrl *EditOf(const wxWindow *dialog, int id) {
  return static_cast<wxTextCtrl *>(dialog->FindWindow(id));
}

wxComboBox *ComboOf(const wxWindow *dialog, int id) {
  return static_cast<wxComboBox *>(dialog->FindWindow(id));
}

CString EditText(const wxWindow *dialog, int id) {
  return FromWx(EditOf(dialog, id)->GetValue());
}

void SetEditText(const wxWindow *dialog, int id, const CString &text) {
  EditOf(dialog, id)->ChangeValue(ToWx(text));
}

wxBoxSizer *OkCancelRow(wxWindow *dialog, const wxString &okLabel, const wxString &cancelLabel) {
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  auto *ok = new wxButton(dialog, wxID_OK, okLabel);
  ok->SetDefault();
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(dialog, wxID_CANCEL, cancelLabel), 0, wxALL, 4);
  return buttons;
}

bool SelectByPrefix(wxComboBox *combo, const CString &text) {
  const wxString prefix = ToWx(text).Lower();
  for (unsigned item = 0; item < combo->GetCount(); ++item) {
    // Both sides are lowered, so "pu" finds "Pump 1". The order of the entries decides: "Pump 1"
    // selects "Pump 10" if that comes first.
    if (combo->GetString(item).Lower().StartsWith(prefix)) {
      combo->SetSelection(static_cast<int>(item));
      return true;
    }
  }
  return false;
}

void PlaceAt(wxWindow *window, const wxPoint &where) {
  window->Move(where);
  // The first move after showing is the window manager's placement; later ones are the user's.
  auto placing = std::make_shared<bool>(false);
  // Each show event arms the flag the two handlers share; hiding leaves it as it is.
  window->Bind(wxEVT_SHOW, [placing](wxShowEvent &event) {
    event.Skip();
    if (event.IsShown())
      *placing = true;
  });
  window->Bind(wxEVT_MOVE, [window, where, placing](wxMoveEvent &event) {
    event.Skip();
    if (!*placing)
      return;
    *placing = false;
    // The flag is already cleared here, so the move event caused by this correction starts no
    // further one.
    if (window->GetPosition() != where)
      window->Move(where);
  });
}

} // namespace tutorbay
