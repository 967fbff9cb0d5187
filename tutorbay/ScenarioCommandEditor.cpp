/*
 * Edits one scenario command in a dialog and hands the result to the parent scenario window. The
 * constructor builds the controls and fills the lists for a new command; LoadCommand, called
 * afterwards, fills in an existing one and switches to modify mode. Fields that do not belong to
 * the chosen type are locked whenever a type list closes. Accepting builds a fresh command from
 * the fields, passes it to the parent and then reports the editor as closed.
 */
#include "tutorbay/ScenarioCommandEditor.h"

#include "platform/WxText.h"
#include "tutorbay/DialogControls.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/ScenarioWindow.h"
#include "tutorbay/ValueText.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tutorbay {

namespace {

// The methods find their controls by these ids instead of keeping pointers, so each id must be
// unique within the dialog.
constexpr int kDescriptionEdit = 1061;
constexpr int kStartTimeEdit = 1129;
constexpr int kCommandTypeCombo = 1130;
constexpr int kVariableEdit = 1060;
constexpr int kSetValueTypeCombo = 1132;
constexpr int kDurationEdit = 1064;
constexpr int kInitialEdit = 1065;
constexpr int kFinalEdit = 1066;
constexpr int kTriggerCombo = 1073;
constexpr int kCategoryCombo = 1133;
constexpr int kFunctionCombo = 1071;

// These words are data as well as labels: ShowCommandType, ShowSetValueType, LoadCommand and
// OnAccept compare or select by the same spelling.
const char *const kCommandTypes[] = {"setvalue", "eventtrigger", "malfunction"};
const char *const kSetValueTypes[] = {"analog", "digital"};

// A text field becomes read-only, so its text can still be selected and copied, while other
// controls are disabled. The id must belong to an existing child, since the pointer is used
// without a test.
void SetLocked(wxWindow *dialog, int id, bool locked) {
  wxWindow *control = dialog->FindWindow(id);
  if (auto *edit = wxDynamicCast(control, wxTextCtrl))
    edit->SetEditable(!locked);
  else
    control->Enable(!locked);
}

// Selects the first entry that begins with the name, ignoring case, else the first entry.
void SelectName(wxComboBox *combo, const CString &name) {
  // An empty list is left without a selection.
  if (!SelectByPrefix(combo, name) && combo->GetCount())
    combo->SetSelection(0);
}

// The grid has two columns, so the label and the control must be added as a pair. The combo is not
// read-only, so its value may be typed text as well as a list entry.
wxComboBox *AddCombo(wxWindow *dialog, wxFlexGridSizer *grid, int id, const char *label) {
  grid->Add(new wxStaticText(dialog, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  auto *combo = new wxComboBox(dialog, id, wxString(), wxDefaultPosition, wxSize(200, -1), 0,
                               nullptr, wxCB_DROPDOWN);
  grid->Add(combo, 1, wxEXPAND);
  return combo;
}

void AddEdit(wxWindow *dialog, wxFlexGridSizer *grid, int id, const char *label) {
  grid->Add(new wxStaticText(dialog, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxTextCtrl(dialog, id, wxString(), wxDefaultPosition, wxSize(200, -1)), 1,
            wxEXPAND);
}

wxFlexGridSizer *Grid() {
  auto *grid = new wxFlexGridSizer(2, 4, 4);
  grid->AddGrowableCol(1);
  return grid;
}

wxStaticBoxSizer *Group(wxWindow *dialog, const char *label, wxFlexGridSizer *grid) {
  auto *group = new wxStaticBoxSizer(wxVERTICAL, dialog, label);
  group->Add(grid, 1, wxEXPAND | wxALL, 4);
  return group;
}

} // namespace

// All controls must exist before the lists are filled, because the fill and lock helpers look them
// up by id. The type lists start on "setvalue" and "analog".
CDlgAddCommand::CDlgAddCommand(CDlgScenarioInfo *parent, const CString &key)
    : wxDialog(parent, 1029, "Add command"), m_parent(parent), m_key(key) {
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  wxFlexGridSizer *common = Grid();
  AddEdit(this, common, kDescriptionEdit, "Description");
  AddEdit(this, common, kStartTimeEdit, "Start Time(sec)");
  wxComboBox *type = AddCombo(this, common, kCommandTypeCombo, "Command Type");
  sizer->Add(common, 0, wxEXPAND | wxALL, 6);
  wxFlexGridSizer *setValue = Grid();
  AddEdit(this, setValue, kVariableEdit, "Variable");
  wxComboBox *setType = AddCombo(this, setValue, kSetValueTypeCombo, "Set Value Type");
  AddEdit(this, setValue, kDurationEdit, "Duration(Sec)");
  AddEdit(this, setValue, kInitialEdit, "Initial Value");
  AddEdit(this, setValue, kFinalEdit, "Final Value");
  sizer->Add(Group(this, "Set value", setValue), 0, wxEXPAND | wxALL, 6);
  wxFlexGridSizer *trigger = Grid();
  wxComboBox *triggers = AddCombo(this, trigger, kTriggerCombo, "Ttigger Name");
  sizer->Add(Group(this, "Event Trigger", trigger), 0, wxEXPAND | wxALL, 6);
  wxFlexGridSizer *malfunction = Grid();
  wxComboBox *categories = AddCombo(this, malfunction, kCategoryCombo, "Category");
  AddCombo(this, malfunction, kFunctionCombo, "Function Name");
  sizer->Add(Group(this, "Malfunction", malfunction), 0, wxEXPAND | wxALL, 6);
  sizer->Add(OkCancelRow(this, "Add", "Cancel"), 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);

  for (const char *text : kCommandTypes)
    type->Append(text);
  type->SetSelection(0);
  for (const char *text : kSetValueTypes)
    setType->Append(text);
  setType->SetSelection(0);
  // Trigger names come from the event trigger window. If it is not registered, the list stays
  // empty; the malfunction categories below work the same way.
  if (CDlgEventTrigger *window = Registry().eventTrigger)
    for (const auto &[name, record] : window->Engine().Records())
      triggers->Append(ToWx(name));
  if (triggers->GetCount())
    triggers->SetSelection(0);
  if (CDlgMalFunctionList *list = Registry().malfunctionList)
    for (const auto &[name, category] : list->Engine().Categories())
      categories->Append(ToWx(name));
  if (categories->GetCount()) {
    categories->SetSelection(0);
    // Fills the function list for the category just selected, so that the two lists agree from the
    // start.
    FillMalfunctionNames(FromWx(categories->GetValue()));
  }
  // Brings the locks in line with the first command type, selected above. All five set-value
  // fields are open, which also suits the "analog" preselection.
  ShowCommandType("setvalue");

  Bind(wxEVT_BUTTON, &CDlgAddCommand::OnAccept, this, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { Finish(); }, wxID_CANCEL);
  // Closing the window acts like Cancel: the parent is told, but receives no command.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { Finish(); });
  // The close-up event comes when the drop-down list closes, so typing into a combo does not
  // change the locks or refill the function list.
  type->Bind(wxEVT_COMBOBOX_CLOSEUP, &CDlgAddCommand::OnCommandTypeCloseUp, this);
  setType->Bind(wxEVT_COMBOBOX_CLOSEUP, &CDlgAddCommand::OnSetValueTypeCloseUp, this);
  categories->Bind(wxEVT_COMBOBOX_CLOSEUP, &CDlgAddCommand::OnMalfunctionCategoryCloseUp, this);
}

// An unknown category returns before Clear, so the function list keeps its earlier names.
// Otherwise the list is replaced and its first name selected.
void CDlgAddCommand::FillMalfunctionNames(const CString &category) {
  const auto definitions = FindMalfunctionCategory(category);
  if (!definitions)
    return;
  wxComboBox *names = ComboOf(this, kFunctionCombo);
  names->Clear();
  for (const auto &[name, record] : *definitions)
    names->Append(ToWx(name));
  if (names->GetCount())
    names->SetSelection(0);
}

// Opens or locks the whole set-value group; the finer split between analog and digital belongs to
// ShowSetValueType.
void CDlgAddCommand::LockSetValue(bool locked) {
  for (int id : {kVariableEdit, kSetValueTypeCombo, kDurationEdit, kInitialEdit, kFinalEdit})
    SetLocked(this, id, locked);
}

// Leaves only the fields of the given type open. Each branch sets every type-specific control, so
// the result does not depend on the type shown before; a text that is none of the three changes
// nothing.
void CDlgAddCommand::ShowCommandType(const wxString &type) {
  if (type == "setvalue") {
    LockSetValue(false);
    for (int id : {kTriggerCombo, kCategoryCombo, kFunctionCombo})
      SetLocked(this, id, true);
  } else if (type == "eventtrigger") {
    LockSetValue(true);
    SetLocked(this, kTriggerCombo, false);
    SetLocked(this, kCategoryCombo, true);
    SetLocked(this, kFunctionCombo, true);
  } else if (type == "malfunction") {
    LockSetValue(true);
    SetLocked(this, kTriggerCombo, true);
    SetLocked(this, kCategoryCombo, false);
    SetLocked(this, kFunctionCombo, false);
  }
}

// A digital value has no duration or initial value, so those two are locked; the final value is
// open for both kinds. The variable and the type combo are not touched.
void CDlgAddCommand::ShowSetValueType(const wxString &type) {
  if (type == "analog") {
    for (int id : {kDurationEdit, kInitialEdit, kFinalEdit})
      SetLocked(this, id, false);
  } else if (type == "digital") {
    SetLocked(this, kDurationEdit, true);
    SetLocked(this, kInitialEdit, true);
    SetLocked(this, kFinalEdit, false);
  }
}

void CDlgAddCommand::OnCommandTypeCloseUp(wxCommandEvent &) {
  wxComboBox *combo = ComboOf(this, kCommandTypeCombo);
  // Without a selection the index would be wxNOT_FOUND, which GetString must not be given.
  if (combo->GetSelection() != wxNOT_FOUND)
    ShowCommandType(combo->GetString(combo->GetSelection()));
}

void CDlgAddCommand::OnSetValueTypeCloseUp(wxCommandEvent &) {
  wxComboBox *combo = ComboOf(this, kSetValueTypeCombo);
  if (combo->GetSelection() != wxNOT_FOUND)
    ShowSetValueType(combo->GetString(combo->GetSelection()));
}

// Picking a category again also rebuilds the function list and moves its selection back to the
// first name.
void CDlgAddCommand::OnMalfunctionCategoryCloseUp(wxCommandEvent &) {
  wxComboBox *combo = ComboOf(this, kCategoryCombo);
  if (combo->GetSelection() != wxNOT_FOUND)
    FillMalfunctionNames(FromWx(combo->GetString(combo->GetSelection())));
}

// Fills only the fields of the command's own type and sets the locks to match. It relies on the
// lists the constructor has already filled.
void CDlgAddCommand::LoadCommand(const ScenarioCommand &command) {
  // Keeps the whole command because OnAccept needs its order number, which no field shows.
  m_command = command;
  SetEditText(this, kDescriptionEdit, command.description);
  SetEditText(this, kStartTimeEdit, IntegerText(command.startTime));
  wxComboBox *type = ComboOf(this, kCommandTypeCombo);
  if (command.commandType == kCommandTrigger) {
    SelectName(type, u"eventtrigger");
    // SelectName falls back to the first entry, so a stored trigger that is no longer listed shows
    // another name.
    SelectName(ComboOf(this, kTriggerCombo), command.triggerName);
    ShowCommandType("eventtrigger");
  } else if (command.commandType == kCommandMalfunction) {
    SelectName(type, u"malfunction");
    SelectName(ComboOf(this, kCategoryCombo), command.malfunctionCategory);
    wxComboBox *names = ComboOf(this, kFunctionCombo);
    // Cleared before the lookup, unlike in FillMalfunctionNames: for an unknown category the list
    // ends up empty instead of showing the names the constructor put there.
    names->Clear();
    if (const auto definitions = FindMalfunctionCategory(command.malfunctionCategory)) {
      for (const auto &[name, record] : *definitions)
        names->Append(ToWx(name));
      SelectName(names, command.malfunctionName);
    }
    ShowCommandType("malfunction");
  } else {
    SelectName(type, u"setvalue");
    SetEditText(this, kVariableEdit, command.variable);
    // Must come before ShowSetValueType, because it opens all five set-value fields; in the
    // reverse order a digital command would end with its duration and initial value open.
    ShowCommandType("setvalue");
    wxComboBox *setType = ComboOf(this, kSetValueTypeCombo);
    if (command.setValueType == kSetDigital) {
      SelectName(setType, u"digital");
      SetEditText(this, kFinalEdit, command.finalValue);
      ShowSetValueType("digital");
    } else {
      SelectName(setType, u"analog");
      SetEditText(this, kDurationEdit, IntegerText(command.duration));
      SetEditText(this, kInitialEdit, FormatNumber("%f", command.initial));
      SetEditText(this, kFinalEdit, command.finalValue);
      ShowSetValueType("analog");
    }
  }
  // The button was created with the label "Add"; its id stays wxID_OK, so OnAccept still handles
  // it.
  FindWindow(wxID_OK)->SetLabel("Modify");
  m_modifyMode = 1;
}

// Builds the command from defaults rather than from the loaded one, so fields of another type do
// not carry over. If a malfunction is changed to a trigger, its category and name end up empty.
void CDlgAddCommand::OnAccept(wxCommandEvent &) {
  ScenarioCommand command;
  // The loaded order number is kept, so the parent receives a modified command under its old
  // number.
  command.orderNumber = m_command.orderNumber;
  command.description = EditText(this, kDescriptionEdit);
  command.startTime = static_cast<int>(ReadInteger(EditText(this, kStartTimeEdit)));
  const wxString type = ComboOf(this, kCommandTypeCombo)->GetValue();
  if (type == "eventtrigger") {
    command.commandType = kCommandTrigger;
    command.triggerName = FromWx(ComboOf(this, kTriggerCombo)->GetValue());
  } else if (type == "malfunction") {
    command.commandType = kCommandMalfunction;
    command.malfunctionCategory = FromWx(ComboOf(this, kCategoryCombo)->GetValue());
    command.malfunctionName = FromWx(ComboOf(this, kFunctionCombo)->GetValue());
  } else if (type == "setvalue") {
    command.variable = EditText(this, kVariableEdit);
    // Resolved here so that the parent receives a command with its record filled in.
    command.variableRecord = ResolveVariable(command.variable);
    const wxString setType = ComboOf(this, kSetValueTypeCombo)->GetValue();
    // Analog is already the default of setValueType. For digital, text left in the locked duration
    // and initial fields is ignored and both stay 0.
    if (setType == "analog") {
      command.duration = static_cast<int>(ReadInteger(EditText(this, kDurationEdit)));
      command.initial = ReadNumber(EditText(this, kInitialEdit));
      command.finalValue = EditText(this, kFinalEdit);
    } else if (setType == "digital") {
      command.setValueType = kSetDigital;
      command.finalValue = EditText(this, kFinalEdit);
    }
  }
  // The mode is 1 only after LoadCommand, so a dialog that was never loaded adds.
  if (m_modifyMode == 1)
    m_parent->ModifyCommand(command);
  else
    m_parent->AddCommand(command);
  Finish();
}

// Only sends the parent a message with this dialog; it neither hides nor destroys it. Each handler
// calls it last, so nothing here uses the dialog after the parent has been told.
void CDlgAddCommand::Finish() {
  SendInstructorMessage(m_parent, kCommandEditorClosed, this);
}

} // namespace tutorbay
