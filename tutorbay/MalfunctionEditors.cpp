/*
 * Shows a malfunction record in a dialog's controls and turns the edited controls back into a
 * record for the category window that owns the dialog. Each dialog is built with its fields and
 * handlers first, then may be filled from a record, of which it keeps a copy. OK works on a second
 * copy, so fields without a control pass through unchanged and a refused entry alters nothing. The
 * finished record goes to the owner, and only then does the dialog hide and send its closing
 * message. The Close button and the window's own close event go straight to that message.
 */
#include "tutorbay/MalfunctionEditors.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "tutorbay/DialogControls.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/MalfunctionWindow.h"
#include "tutorbay/ValueText.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <initializer_list>

namespace tutorbay {

namespace {

// One labelled control of an editor's grid.
struct Field {
  int id;
  const char *label;
  enum Kind { kEdit, kReadOnly, kCombo } kind;
};

// Lays the fields out in a two-column grid with the OK and "Close" buttons below.
void BuildEditor(wxDialog *dialog, std::initializer_list<Field> fields, const char *okLabel) {
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  auto *grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  for (const Field &field : fields) {
    grid->Add(new wxStaticText(dialog, wxID_ANY, wxString::FromUTF8(field.label)), 0,
              wxALIGN_CENTER_VERTICAL);
    wxWindow *control = nullptr;
    // The combo box lacks the read-only style, so any text can be typed into it; the OK handlers
    // must cope with text that is none of the items.
    if (field.kind == Field::kCombo)
      control = new wxComboBox(dialog, field.id, wxString(), wxDefaultPosition, wxSize(200, -1));
    else
      control = new wxTextCtrl(dialog, field.id, wxString(), wxDefaultPosition, wxSize(200, -1),
                               field.kind == Field::kReadOnly ? wxTE_READONLY : 0);
    grid->Add(control, 1, wxEXPAND);
  }
  sizer->Add(grid, 1, wxEXPAND | wxALL, 6);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  auto *ok = new wxButton(dialog, wxID_OK, okLabel);
  ok->SetDefault();
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(dialog, wxID_CANCEL, "Close"), 0, wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_RIGHT);
  dialog->SetSizerAndFit(sizer);
}

// Both bounds are included: for 0 to 100 the text 100 passes and 100.5 does not. A range of 0 to 0
// accepts only 0; it does not mean unlimited.
bool InRange(const MalfunctionRecord &record, const CString &text) {
  const double value = ReadNumber(text);
  return value >= record.minimum && value <= record.maximum;
}

// The definition editor's controls.
constexpr int kName = 1031, kType = 1093, kDescription = 1032, kVariable = 1033, kDelay = 1037,
              kDuration = 1034, kInitial = 1036, kFinal = 1035, kRecover = 1091, kUnit = 1092,
              kMinimum = 1038, kMaximum = 1039, kTrueText = 1040, kFalseText = 1041;

// The analog insertion dialog's controls.
constexpr int kInsName = 1096, kInsRecover = 1095, kInsDescription = 1097, kInsVariable = 1098,
              kInsType = 1099, kInsCurrent = 1100, kInsDelay = 1102, kInsDuration = 1103,
              kInsInitial = 1104, kInsFinal = 1105, kInsUnit = 1106, kInsMinimum = 1107,
              kInsMaximum = 1108;

// The digital insertion dialog's controls.
constexpr int kBoolName = 1109, kBoolRecover = 1110, kBoolDescription = 1111, kBoolVariable = 1112,
              kBoolDelay = 1113, kBoolCurrent = 1114, kBoolSet = 1115, kBoolTrue = 1116,
              kBoolFalse = 1117;

} // namespace

CDlgMalFunctionInfo::CDlgMalFunctionInfo(CDlgMalFunction *owner, const CString &key)
    : wxDialog(owner, 1023, "Create MalFunction"), m_owner(owner), m_key(key) {
  BuildEditor(this,
              {{kName, "Name", Field::kEdit},
               {kType, "Function Type", Field::kCombo},
               {kDescription, "Description", Field::kEdit},
               {kVariable, "Variable", Field::kEdit},
               {kDelay, "Delay(sec)", Field::kEdit},
               {kDuration, "Duration(sec)", Field::kEdit},
               {kInitial, "Initial Value", Field::kEdit},
               {kFinal, "Final Value", Field::kEdit},
               {kRecover, "Recover able", Field::kCombo},
               {kUnit, "Unit", Field::kEdit},
               {kMinimum, "Min value", Field::kEdit},
               {kMaximum, "Max Value", Field::kEdit},
               {kTrueText, "Show True Value", Field::kEdit},
               {kFalseText, "Show False Value", Field::kEdit}},
              "Create");
  wxComboBox *type = ComboOf(this, kType);
  type->Append("Analog");
  type->Append("Digital");
  type->SetSelection(0);
  wxComboBox *recover = ComboOf(this, kRecover);
  // SetModify selects by index, so Recover must stay item 0 and Disable item 1.
  recover->Append("Recover");
  recover->Append("Disable");
  recover->SetSelection(0);
  // Typing alone sends neither event. A typed type therefore reaches the edit fields when the list
  // closes up or an item is chosen, while OnOk reads the text itself in any case.
  type->Bind(wxEVT_COMBOBOX, &CDlgMalFunctionInfo::OnTypeChosen, this);
  type->Bind(wxEVT_COMBOBOX_CLOSEUP, &CDlgMalFunctionInfo::OnTypeChosen, this);
  Bind(wxEVT_BUTTON, &CDlgMalFunctionInfo::OnOk, this, wxID_OK);
  // Handled without Skip, so the dialog's default cancel handling does not run and the owner still
  // gets the closing message.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { SendClosed(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgMalFunctionInfo::OnClose, this);
}

// Switches the editor from creating to modifying: it fills the controls, relabels the button and
// sets the mode that makes OnOk call UpdateDefinition. Numbers are shown with %g, so 100 appears
// as 100 here, while the insertion dialog's %f shows 100.000000.
void CDlgMalFunctionInfo::SetModify(MalfunctionRecord record) {
  m_record = std::move(record);
  const MalfunctionRecord &r = m_record;
  SetEditText(this, kName, r.name);
  // The name is the definition's key: a changed one would match nothing.
  EditOf(this, kName)->SetEditable(false);
  // Type 0 is analog and any other value counts as digital, for which duration and initial value
  // stay blank and locked.
  const bool analog = r.functionType == 0;
  SelectByPrefix(ComboOf(this, kType), analog ? CString(u"analog") : CString(u"digital"));
  if (analog) {
    SetEditText(this, kDuration, IntegerText(r.duration));
    SetEditText(this, kInitial, FormatNumber("%g", r.initial));
  }
  SetEditText(this, kFinal, r.finalValue);
  EditOf(this, kDuration)->SetEditable(analog);
  EditOf(this, kInitial)->SetEditable(analog);
  EditOf(this, kFinal)->SetEditable(true);
  SetEditText(this, kDescription, r.description);
  SetEditText(this, kVariable, r.variable);
  SetEditText(this, kDelay, IntegerText(r.delay));
  SetEditText(this, kUnit, r.unit);
  SetEditText(this, kMinimum, FormatNumber("%g", r.minimum));
  SetEditText(this, kMaximum, FormatNumber("%g", r.maximum));
  SetEditText(this, kTrueText, r.trueText);
  SetEditText(this, kFalseText, r.falseText);
  ComboOf(this, kRecover)->SetSelection(r.recoveryMode == 1 ? 1 : 0);
  static_cast<wxButton *>(FindWindow(wxID_OK))->SetLabel("Modify");
  CString caption;
  caption.Format(u"Modify function - %s", r.name);
  SetTitle(ToWx(caption));
  m_mode = 1;
}

// Keeps the rule of SetModify that duration and initial value are editable only for analog. A text
// that is neither type leaves both fields as they were.
void CDlgMalFunctionInfo::OnTypeChosen(wxCommandEvent &) {
  const wxString type = ComboOf(this, kType)->GetValue().Lower();
  if (type == "analog" || type == "digital") {
    EditOf(this, kDuration)->SetEditable(type == "analog");
    EditOf(this, kInitial)->SetEditable(type == "analog");
  }
}

void CDlgMalFunctionInfo::OnOk(wxCommandEvent &) {
  // Starting from the kept record carries over what has no control here. In create mode that is a
  // default record.
  MalfunctionRecord r = m_record;
  r.name = EditText(this, kName);
  r.description = EditText(this, kDescription);
  r.variable = EditText(this, kVariable);
  // Looked up again because the variable's name may have been changed; the old descriptor would
  // belong to the former variable.
  r.variableRecord = ResolveVariable(r.variable);
  r.delay = static_cast<int>(ReadInteger(EditText(this, kDelay)));
  CString type = FromWx(ComboOf(this, kType)->GetValue());
  type.MakeLower();
  // A text that is neither type leaves function type, duration, initial and final value as in the
  // kept record. For a new definition with the type "neither", a typed 5, 1.5 and 9 are dropped.
  // Digital reads the final value but keeps the record's duration and initial value.
  if (type == u"analog") {
    r.functionType = 0;
    r.duration = static_cast<int>(ReadInteger(EditText(this, kDuration)));
    r.initial = ReadNumber(EditText(this, kInitial));
    r.finalValue = EditText(this, kFinal);
  } else if (type == u"digital") {
    r.functionType = 1;
    r.finalValue = EditText(this, kFinal);
  }
  CString recover = FromWx(ComboOf(this, kRecover)->GetValue());
  recover.MakeLower();
  if (recover == u"recover")
    r.recoveryMode = 0;
  else if (recover == u"disable")
    r.recoveryMode = 1;
  r.unit = EditText(this, kUnit);
  r.minimum = ReadNumber(EditText(this, kMinimum));
  r.maximum = ReadNumber(EditText(this, kMaximum));
  r.trueText = EditText(this, kTrueText);
  r.falseText = EditText(this, kFalseText);
  if (m_mode == 1)
    m_owner->UpdateDefinition(r);
  else
    m_owner->AddDefinition(r);
  SendClosed();
}

void CDlgMalFunctionInfo::OnClose(wxCloseEvent &) {
  SendClosed();
}

// Hides first, so the dialog leaves the screen at once even if its destruction is deferred. The
// message is handled before the call returns, so callers make this their last step; its pointer
// tells the owner which dialog has closed.
void CDlgMalFunctionInfo::SendClosed() {
  Hide();
  SendInstructorMessage(m_owner, kDefinitionEditorClosed, this);
}

CDlgMalfunctionInsert::CDlgMalfunctionInsert(CDlgMalFunction *owner, const CString &key)
    : wxDialog(owner, 10021, "Insert Malfunction"), m_owner(owner), m_key(key) {
  BuildEditor(this,
              {{kInsName, "Name", Field::kReadOnly},
               {kInsRecover, "Recover able", Field::kReadOnly},
               {kInsDescription, "Description", Field::kReadOnly},
               {kInsVariable, "Variable", Field::kReadOnly},
               {kInsType, "Insert Type", Field::kReadOnly},
               {kInsCurrent, "Current Value", Field::kReadOnly},
               {kInsDelay, "Delay(sec)", Field::kEdit},
               {kInsDuration, "Duration(sec)", Field::kEdit},
               {kInsInitial, "Initial Value", Field::kEdit},
               {kInsFinal, "Final Value", Field::kEdit},
               {kInsUnit, "Unit", Field::kReadOnly},
               {kInsMinimum, "Min Value", Field::kReadOnly},
               {kInsMaximum, "Max Value", Field::kReadOnly}},
              "Insert");
  Bind(wxEVT_BUTTON, &CDlgMalfunctionInsert::OnOk, this, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { SendClosed(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgMalfunctionInsert::OnClose, this);
}

// Fills the dialog for an analog malfunction, or for a digital one whose final value is a number.
// The digital case leaves duration and initial value blank and locked, and OnOk then checks the
// final value alone.
void CDlgMalfunctionInsert::SetRecord(MalfunctionRecord record) {
  m_record = std::move(record);
  const MalfunctionRecord &r = m_record;
  SetEditText(this, kInsName, r.name);
  SetEditText(this, kInsRecover, RecoveryModeText(r.recoveryMode));
  SetEditText(this, kInsDescription, r.description);
  SetEditText(this, kInsVariable, r.variable);
  const bool analog = r.functionType == 0;
  SetEditText(this, kInsType, analog ? CString(u"analog") : CString(u"digital"));
  if (analog) {
    SetEditText(this, kInsDuration, IntegerText(r.duration));
    SetEditText(this, kInsInitial, FormatNumber("%f", r.initial));
  }
  SetEditText(this, kInsFinal, r.finalValue);
  EditOf(this, kInsDuration)->SetEditable(analog);
  EditOf(this, kInsInitial)->SetEditable(analog);
  SetEditText(this, kInsDelay, IntegerText(r.delay));
  // An unresolved variable has no value to read, so the field stays blank. The value is read once
  // here and does not follow later changes.
  if (r.variableRecord.pValue)
    SetEditText(this, kInsCurrent,
                FormatElementValue(r.variableRecord.pValue, r.variableRecord.type));
  SetEditText(this, kInsUnit, r.unit);
  SetEditText(this, kInsMinimum, FormatNumber("%f", r.minimum));
  SetEditText(this, kInsMaximum, FormatNumber("%f", r.maximum));
}

void CDlgMalfunctionInsert::OnOk(wxCommandEvent &) {
  // Changes go into a local copy. When the final value is refused after the initial one was
  // accepted, the stored record is still the one first given.
  MalfunctionRecord r = m_record;
  r.delay = static_cast<int>(ReadInteger(EditText(this, kInsDelay)));
  const CString finalText = EditText(this, kInsFinal);
  if (r.functionType == 0) {
    r.duration = static_cast<int>(ReadInteger(EditText(this, kInsDuration)));
    const CString initialText = EditText(this, kInsInitial);
    // The first failing check ends the attempt with one message and leaves the dialog open with
    // its text. In a range of 0 to 100, an initial value of 100.5 is refused before the final
    // value is looked at.
    if (!InRange(r, initialText)) {
      qm::MessageBox(u"입력한 Initial value 값이 최소값 최대값의 범위를 벗어났습니다.");
      return;
    }
    r.initial = ReadNumber(initialText);
    if (!InRange(r, finalText)) {
      qm::MessageBox(u"입력한 Final value 값이 최소값 최대값의 범위를 벗어났습니다.");
      return;
    }
  } else if (!InRange(r, finalText)) {
    qm::MessageBox(u"입력한 Set value 값이 최소값 최대값의 범위를 벗어났습니다.");
    return;
  }
  r.finalValue = finalText;
  m_owner->ApplyInsertion(r);
  SendClosed();
}

void CDlgMalfunctionInsert::OnClose(wxCloseEvent &) {
  SendClosed();
}

void CDlgMalfunctionInsert::SendClosed() {
  Hide();
  // Sent for digital records shown here too: the message names the kind of dialog, not the
  // function type.
  SendInstructorMessage(m_owner, kAnalogInsertClosed, this);
}

CDlgMalfunctionboolinsert::CDlgMalfunctionboolinsert(CDlgMalFunction *owner, const CString &key)
    : wxDialog(owner, 10022, "Insert bool function"), m_owner(owner), m_key(key) {
  BuildEditor(this,
              {{kBoolName, "Name", Field::kReadOnly},
               {kBoolRecover, "Recover able", Field::kReadOnly},
               {kBoolDescription, "Description", Field::kReadOnly},
               {kBoolVariable, "Variable", Field::kReadOnly},
               {kBoolDelay, "Delay(sec)", Field::kEdit},
               {kBoolCurrent, "Current Value", Field::kReadOnly},
               {kBoolSet, "Set Value", Field::kCombo},
               {kBoolTrue, "True Value", Field::kReadOnly},
               {kBoolFalse, "False Value", Field::kReadOnly}},
              "Insert");
  Bind(wxEVT_BUTTON, &CDlgMalfunctionboolinsert::OnOk, this, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { SendClosed(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgMalfunctionboolinsert::OnClose, this);
}

// Call it once per dialog, since each call appends two more items to the set value's list.
void CDlgMalfunctionboolinsert::SetRecord(MalfunctionRecord record) {
  m_record = std::move(record);
  const MalfunctionRecord &r = m_record;
  wxComboBox *set = ComboOf(this, kBoolSet);
  // The true text is item 0 and the false text item 1, and both must be there before the
  // selection. A final value "off" picks "OFF"; one that matches neither falls back to the true
  // text.
  set->Append(ToWx(r.trueText));
  set->Append(ToWx(r.falseText));
  if (!SelectByPrefix(set, r.finalValue))
    set->SetSelection(0);
  SetEditText(this, kBoolName, r.name);
  SetEditText(this, kBoolRecover, RecoveryModeText(r.recoveryMode));
  SetEditText(this, kBoolDescription, r.description);
  SetEditText(this, kBoolVariable, r.variable);
  SetEditText(this, kBoolDelay, IntegerText(r.delay));
  if (r.variableRecord.pValue) {
    // The formatted value is compared with TRUE and then translated into the definition's own
    // display text. Any other result shows the false text.
    const bool isTrue =
        FormatElementValue(r.variableRecord.pValue, r.variableRecord.type) == u"TRUE";
    SetEditText(this, kBoolCurrent, isTrue ? r.trueText : r.falseText);
  }
  SetEditText(this, kBoolTrue, r.trueText);
  SetEditText(this, kBoolFalse, r.falseText);
}

void CDlgMalfunctionboolinsert::OnOk(wxCommandEvent &) {
  MalfunctionRecord r = m_record;
  r.delay = static_cast<int>(ReadInteger(EditText(this, kBoolDelay)));
  const CString chosen = FromWx(ComboOf(this, kBoolSet)->GetValue());
  // The match is exact, letter case included. With the texts ON and OFF, a typed "on" or "maybe"
  // matches neither, so the record's own final value, such as "off", is inserted without a
  // message.
  if (chosen == r.trueText)
    r.finalValue = r.trueText;
  else if (chosen == r.falseText)
    r.finalValue = r.falseText;
  m_owner->ApplyInsertion(r);
  SendClosed();
}

void CDlgMalfunctionboolinsert::OnClose(wxCloseEvent &) {
  SendClosed();
}

void CDlgMalfunctionboolinsert::SendClosed() {
  Hide();
  SendInstructorMessage(m_owner, kDigitalInsertClosed, this);
}

} // namespace tutorbay
