#pragma once
// The instructor dialogs' reading and writing of their controls by id.
#include "platform/String.h"

class wxBoxSizer;
class wxPoint;
class wxComboBox;
class wxString;
class wxTextCtrl;
class wxWindow;

namespace tutorbay {

// "%d" of the value.
CString IntegerText(int value);
wxTextCtrl *EditOf(const wxWindow *dialog, int id);
wxComboBox *ComboOf(const wxWindow *dialog, int id);
CString EditText(const wxWindow *dialog, int id);
// Shows the text without a change event.
void SetEditText(const wxWindow *dialog, int id, const CString &text);
// The default OK button and the Cancel button of a dialog, in a row, with these labels.
wxBoxSizer *OkCancelRow(wxWindow *dialog, const wxString &okLabel, const wxString &cancelLabel);
// Selects the first entry that begins with the text, ignoring case; false when none does.
bool SelectByPrefix(wxComboBox *combo, const CString &text);
// Moves the top-level window there, and back there once if the window manager puts it
// elsewhere when it first shows: a window under the never shown host is otherwise placed over
// that host's unknown place.
void PlaceAt(wxWindow *window, const wxPoint &where);

} // namespace tutorbay
