/*
 * Asks for the type, name, initial value and description of a variable and ends with wxID_OK only
 * if the name is well formed and its presence in the project suits the mode: absent when adding,
 * present when modifying. The project is only queried here, not changed. Choosing a type builds a
 * declaration text for the disabled box. The handlers call ReadControls before WriteControls,
 * because the latter overwrites the edits from the string fields. SetModifyMode, if wanted,
 * follows the constructor.
 */
#include "app/DlgNewVariable.h"

#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A position in the type list, so it depends on the order of BasicDataTypeNames(), whose names are
// added first.
constexpr int kDefaultType = 3; // "double"

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Covers ASCII letters, digits, the underscore and the array brackets. Whether the brackets pair
// up is left to CheckVariableName.
bool IsNameCharacter(char16_t c) {
  return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
         c == u'[' || c == u']';
}

void Notice(const CString &text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// A multi-line box shows line breaks as "\n".
wxString Shown(CString text) {
  // Changes a copy; the stored declaration keeps its "\r\n" breaks.
  text.Replace(u"\r\n", u"\n");
  return ToWx(text);
}

} // namespace

CDlgNewVariable::CDlgNewVariable(wxWindow *parent, int itemKind, const CString &headerFile)
    : wxDialog(parent, 323, "Add Variable"), m_nItemKind(itemKind), m_strHeaderFile(headerFile) {
  m_pType = new wxChoice(this, kIdType);
  m_pName = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(240, -1));
  m_pInitial = new wxTextCtrl(this, kIdInitial);
  m_pDescription = new wxTextCtrl(this, kIdDescription);
  m_pDeclaration = new wxTextCtrl(this, kIdDeclaration, wxString(), wxDefaultPosition,
                                  wxSize(-1, 140), wxTE_MULTILINE);
  // The box only displays what OnTypeChanged builds, so it takes no typing.
  m_pDeclaration->Disable();
  m_pOK = new wxButton(this, wxID_OK, "Add");
  m_pOK->SetDefault();
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");

  auto *grid = new wxFlexGridSizer(2, wxSize(6, 6));
  grid->AddGrowableCol(1);
  const auto row = [&](int id, const char *label, wxWindow *control) {
    grid->Add(new wxStaticText(this, id, wxString::FromUTF8(label)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
  };
  row(1027, "변수형식", m_pType);
  row(1029, "변수이름", m_pName);
  row(1030, "초기값", m_pInitial);
  row(1031, "주석", m_pDescription);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(m_pOK);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, 1026, wxString::FromUTF8("전역변수 추가 마법사 시작")), 0,
              wxALL, 8);
  column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(m_pDeclaration, 1, wxEXPAND | wxALL, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);

  for (const CString &type : BasicDataTypeNames())
    m_pType->Append(ToWx(type));
  if (m_nItemKind == kItemHeaderFile) {
    // The result may be null, in which case only the basic types are offered.
    const QmrPtrList *structs = qmrGetStructListByFile(m_strHeaderFile);
    for (int i = 0; structs != nullptr && i < structs->count; ++i)
      m_pType->Append(ToWx(static_cast<const StructItem *>(structs->items[i])->name));
  }
  // Selecting from code sends no wxEVT_CHOICE, so OnTypeChanged does not run for the default
  // entry.
  m_pType->SetSelection(kDefaultType);
  WriteControls();

  m_pType->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { OnTypeChanged(); });
  // The event is not skipped, so wxDialog does not close the dialog by itself when OnOK refuses.
  m_pOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); });
}

void CDlgNewVariable::SetModifyMode(const CString &type, const CString &name) {
  m_bModify = true;
  m_strType = type;
  m_strName = name;
  // OnOK looks the variable up by this name, because ReadControls overwrites m_strName with
  // whatever has been typed since.
  m_strPreviousName = name;
  // A type that is not in the list leaves the default entry selected.
  for (unsigned i = 0; i < m_pType->GetCount(); ++i)
    if (FromWx(m_pType->GetString(i)) == type)
      m_pType->SetSelection(int(i));
  SetTitle("Modify Variable");
  m_pOK->SetLabel("Modify");
  WriteControls();
}

void CDlgNewVariable::ReadControls() {
  m_strName = FromWx(m_pName->GetValue());
  m_strInitial = FromWx(m_pInitial->GetValue());
  m_strDescription = FromWx(m_pDescription->GetValue());
}

void CDlgNewVariable::WriteControls() {
  m_pName->ChangeValue(ToWx(m_strName));
  m_pInitial->ChangeValue(ToWx(m_strInitial));
  m_pDescription->ChangeValue(ToWx(m_strDescription));
  m_pDeclaration->ChangeValue(Shown(m_strDeclaration));
}

void CDlgNewVariable::OnTypeChanged() {
  // Saves what was typed so far; the WriteControls at the end would otherwise replace it with
  // older text.
  ReadControls();
  const CString type = FromWx(m_pType->GetStringSelection());
  if (IsBasicDataTypeName(type)) {
    m_strDeclaration = type;
  } else if (const StructItem *item = qmrGetStructItemByFile(m_strHeaderFile, type)) {
    CString text;
    text.Format(u"struct %s\r\n{", item->name.GetString());
    // Each member gives its type, its name with dimensions and its description after "//", such as
    // "int count; //total". Initial values are left out.
    for (const StructMemberItem &member : item->members)
      text.AppendFormat(u"\t%s %s%s; //%s\r\n", member.typeName.GetString(),
                        member.name.GetString(), member.dimensionText.GetString(),
                        member.desc.GetString());
    text += u"};";
    m_strDeclaration = text;
  } else {
    // The declaration is not touched on this path, so the box keeps the text of the earlier type.
    CString text;
    text.Format(u"Failed to retrieve structure information declared in the file.(%s, %s)",
                m_strHeaderFile.GetString(), type.GetString());
    Notice(text);
  }
  WriteControls();
}

// Returns an empty text for an accepted name, otherwise the message to show. One flag follows the
// brackets from left to right: "a[2][3]" passes, "a[[" fails at the second "[", "a]" at the "]",
// and "a[x]" at the "x".
CString CDlgNewVariable::CheckVariableName(const CString &name) {
  bool inBrackets = false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (!IsNameCharacter(c))
      return u"Variable name is not a invalid";
    if (c == u'[') {
      if (inBrackets)
        return u"Variable name is not a invalid - [ ";
      inBrackets = true;
    } else if (c == u']') {
      if (!inBrackets)
        return u"Variable name is not a invalid - ] ";
      inBrackets = false;
    } else if (inBrackets && !IsDigit(c)) {
      return u"Variable name is not a invalid - array";
    }
  }
  // The text ended inside a bracket, as in "a[2".
  if (inBrackets)
    return u"Variable name is not a invalid - ] ";
  return CString();
}

// Gives the name the project is asked for, without blanks and without the array part: "pumps[2]"
// becomes "pumps".
CString CDlgNewVariable::LookupName(const CString &name) {
  CString key = name;
  key.Remove(u' ');
  const int bracket = key.Find(u'[');
  // Above zero, not from zero, so a leading bracket does not reduce the key to an empty text.
  if (bracket > 0)
    key = key.Left(bracket);
  return key;
}

void CDlgNewVariable::OnOK() {
  m_strType = FromWx(m_pType->GetStringSelection());
  ReadControls();
  // Done before the check, since a blank is not a name character: blanks around the name are
  // forgiven, blanks inside it are refused.
  m_strName.Trim();
  const CString fault = CheckVariableName(m_strName);
  if (!fault.IsEmpty()) {
    Notice(fault);
    return;
  }
  // Adding asks whether the new name is free; modifying asks whether the variable is still there
  // under its old name.
  const CString key = LookupName(m_bModify ? m_strPreviousName : m_strName);
  const bool exists = qmrGetGlobalVariableNode(key) != nullptr;
  CString text;
  if (!m_bModify && exists) {
    text.Format(u"%s - Variable is already existed.", key.GetString());
    Notice(text);
    return;
  }
  if (m_bModify && !exists) {
    text.Format(u"%s - Could not find previous variable name.", key.GetString());
    Notice(text);
    return;
  }
  // Puts the trimmed name in the edit, so it matches the stored string.
  m_pName->ChangeValue(ToWx(m_strName));
  // EndDialog sets no return code when the dialog is not modal, so it is set beforehand.
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
