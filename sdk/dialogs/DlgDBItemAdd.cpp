/*
 * Builds the tag form's controls, keeps the tag id text in step with the system and variable
 * fields, and hands the checked values to the owning tag list. Both constructors run Build first,
 * since it creates the controls and the button that they then fill and rename. From then on text
 * events lead to UpdateTagId, a chosen type to OnTypeChosen and the OK button to OnOK. There
 * m_modify decides whether the owner changes the tag kept in m_item or adds a new one.
 */
#include "sdk/dialogs/DlgDBItemAdd.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/db/DBConnector.h"
#include "sdk/dialogs/DlgDBTable.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kWidthDialogUnits = 237;
constexpr int kHeightDialogUnits = 196;
constexpr unsigned kNotice = qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND;
// A manager result the form reports: failure.
constexpr int kResultFailed = 5;
constexpr int kResultExists = 13;

// Each type's default initial value.
struct TypeDefault {
  const char *type, *value;
};
// OnTypeChosen looks the chosen name up here; a type without a row would leave the value field as
// it is.
constexpr TypeDefault kTypeDefaults[] = {
    {"int", "0"}, {"bool", "true"}, {"float", "1.0"}, {"double", "1.0"}, {"string", "text"},
};

void Notice(const char16_t *text) {
  qm::MessageBox(text, CString(), kNotice);
}

} // namespace

CDlgDBItemAdd::CDlgDBItemAdd(CDlgDBTable *owner)
    : wxDialog(nullptr, wxID_ANY, "DB Item Add"), m_pOwner(owner) {
  Build();
  const char16_t *name = qmrGetProjectName();
  m_pSystem->ChangeValue(ToWx(name != nullptr ? CString(name) : CString()));
  // ChangeValue sends no text event, so the first tag id has to be made by hand: project P with no
  // variable yet gives "@P.".
  UpdateTagId();
  FindWindow(wxID_OK)->SetLabel("Add");
}

CDlgDBItemAdd::CDlgDBItemAdd(CDlgDBTable *owner, const Item &item)
    : wxDialog(nullptr, wxID_ANY, "DB Item Modify"), m_pOwner(owner), m_modify(true), m_item(item) {
  Build();
  m_pSystem->ChangeValue(ToWx(item.system));
  m_pVariable->ChangeValue(ToWx(item.variable));
  m_pValue->ChangeValue(ToWx(item.value));
  m_pHistory->SetValue(item.history);
  m_pDescription->ChangeValue(ToWx(item.description));
  // Taken from the row and not rebuilt, so the id follows the fields only once the system or the
  // variable is edited.
  m_pTagId->ChangeValue(ToWx(item.tagId));
  // A type the box doesn't offer, such as struct, gives wxNOT_FOUND here. That leaves nothing
  // selected, and OnOK then stops at its type check.
  m_pType->SetSelection(m_pType->FindString(ToWx(item.type), true));
  FindWindow(wxID_OK)->SetLabel("Modify");
}

void CDlgDBItemAdd::Build() {
  SetBackgroundColour(wxColour(50, 50, 50));
  auto *grid = new wxFlexGridSizer(2, wxSize(6, 6));
  grid->AddGrowableCol(1);
  // The grid has two columns and fills cell by cell, so each label must be followed by exactly one
  // control or the later rows shift.
  const auto label = [&](const char *text) {
    auto *shown = new wxStaticText(this, wxID_ANY, text);
    shown->SetForegroundColour(*wxWHITE);
    grid->Add(shown, 0, wxALIGN_CENTER_VERTICAL);
  };
  const auto edit = [&](const char *text, int id, long style = 0) {
    label(text);
    auto *control = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, style);
    grid->Add(control, 1, wxEXPAND);
    return control;
  };
  m_pSystem = edit("System ", kIdSystem);
  m_pVariable = edit("Variable ", kIdVariable);
  label("Type ");
  wxArrayString types;
  for (const CString &type : BasicDataTypeNames())
    types.Add(ToWx(type));
  m_pType = new wxComboBox(this, kIdType, wxString(), wxDefaultPosition, wxDefaultSize, types,
                           wxCB_READONLY | wxCB_SORT);
  grid->Add(m_pType, 1, wxEXPAND);
  m_pValue = edit("Init value", kIdValue);
  label("History");
  m_pHistory = new wxCheckBox(this, kIdHistory, wxString());
  grid->Add(m_pHistory);
  m_pDescription = edit("Description", kIdDescription);
  m_pTagId = edit("Tag ID", kIdTagId, wxTE_READONLY);

  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "Add"));
  buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 1, wxEXPAND | wxALL, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizer(column);
  SetSize(ConvertDialogToPixels(wxSize(kWidthDialogUnits, kHeightDialogUnits)));

  // The handlers are bound after the fields exist, because UpdateTagId reads the system and
  // variable and writes the tag id whichever of them changed.
  m_pSystem->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { UpdateTagId(); });
  m_pVariable->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { UpdateTagId(); });
  m_pType->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &) { OnTypeChosen(); });
  // The event isn't skipped, so wxDialog's own OK handling, which would close the form, doesn't
  // run. OnOK alone decides when the form ends.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); }, wxID_OK);
}

void CDlgDBItemAdd::UpdateTagId() {
  CString tagId;
  tagId.Format(u"@%s.%s", FromWx(m_pSystem->GetValue()).GetString(),
               FromWx(m_pVariable->GetValue()).GetString());
  m_pTagId->ChangeValue(ToWx(tagId));
}

void CDlgDBItemAdd::OnTypeChosen() {
  const wxString type = m_pType->GetStringSelection();
  for (const TypeDefault &row : kTypeDefaults)
    if (type == row.type)
      m_pValue->ChangeValue(row.value);
}

void CDlgDBItemAdd::OnOK() {
  const CString system = FromWx(m_pSystem->GetValue());
  const CString variable = FromWx(m_pVariable->GetValue());
  const CString type = FromWx(m_pType->GetStringSelection());
  const CString value = FromWx(m_pValue->GetValue());
  const CString description = FromWx(m_pDescription->GetValue());
  const CString tagId = FromWx(m_pTagId->GetValue());
  const bool history = m_pHistory->GetValue();
  // Find gives -1 without a bracket, and the history check needs at least one character before it.
  // For "h[40][50]" this is 1, so Mid passes on "[40][50]", which is 2000 elements and still
  // within the limit.
  const int open = variable.Find(u'[');
  struct Check {
    bool failed;
    const char16_t *message;
  };
  // Listed in the order they are reported. The whole table is worked out before the loop, so the
  // history row has to guard its own Mid call with open >= 1.
  const Check checks[] = {
      {system.IsEmpty(), u"System is empty. Input the system."},
      {variable.IsEmpty(), u"Variable is empty. Input the variable."},
      {type.IsEmpty(), u"Variable type is not selected. Select the variable type."},
      {value.IsEmpty(), u"Init value is empty. Input the init value."},
      {tagId.IsEmpty(), u"error. Tagid is empty."},
      {history && open >= 1 &&
           CountArrayElements(variable.Mid(open)) > CDlgDBTable::kMaxHistoryElements,
       u"error. History option, Arrary varialbe max dimension size is under 2000. Uncheck "
       u"history."},
  };
  for (const Check &check : checks)
    if (check.failed) {
      Notice(check.message);
      return;
    }
  if (m_pOwner == nullptr)
    return;
  // Reached only after every check has passed, and before the owner is asked to modify or add.
  m_pOwner->HoldTasksForEdit();
  if (m_modify) {
    // The id the row had at opening goes along with the new texts, so the owner can find the tag
    // even when its system or variable was edited.
    const int result =
        m_pOwner->ModifyItem(m_item.tagId, system, type, variable, value, history, description);
    if (result == DB_DONE)
      EndDialog(wxID_OK);
    else if (result == kResultFailed)
      Notice(u"Modify error.");
    return;
  }
  // No result ends the form in add mode; the fields keep their texts for the next tag.
  const int result = m_pOwner->AddItem(system, type, variable, value, history, description);
  if (result == DB_DONE)
    Notice(u"Add variable complete.");
  else if (result == kResultExists)
    Notice(u"Exist variable.");
  else if (result == kResultFailed)
    Notice(u"Add error.");
}
