/*
 * Edits a struct declaration in memory: a struct name and a list of member records; the project is
 * read but not changed here. The handlers copy the edits into string fields with ReadControls,
 * check them, change the records and the list rows together, and use WriteControls where the edits
 * must show something new. Members are found by their name, dimensions included, not by their row.
 * SetModifyMode, if wanted, follows the constructor and loads an existing struct. Once OnOK has
 * accepted the name, the caller takes the records through GetMemberList.
 */
#include "app/DlgNewStruct.h"

#include "platform/WxText.h"

#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <iterator>

namespace {

// A zero-based position in the type list, not a type code: it means "double" only while
// BasicDataTypeNames() puts that name fourth.
constexpr int kDefaultType = 3; // "double"

struct ColumnRow {
  const char *title;
  int width;
};
// Kept in the order of the Column enum. The constructor inserts these by position and ShowRow
// writes by enum value, so a new order here alone would put texts under the wrong titles.
constexpr ColumnRow kColumns[] = {
    {"Type", 80}, {"Variable", 109}, {"Initial", 109}, {"Description", 109}};

// Capacities of the member record's texts, terminator included.
constexpr int kShortText = int(std::size(StructMemberDecl{}.name));
constexpr int kLongText = int(std::size(StructMemberDecl{}.initial));

// Cuts the text to N - 1 units and always ends it with a terminator: in a field of 4, "speed"
// becomes "spe". N comes from the array itself, so a plain pointer does not compile.
template <std::size_t N> void CopyText(char16_t (&field)[N], const CString &text) {
  const std::size_t length = std::min<std::size_t>(std::size_t(text.GetLength()), N - 1);
  std::copy_n(text.GetString(), length, field);
  field[length] = u'\0';
}

void Notice(const CString &text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// Whether an initial value text is a value of the basic type: the number reading stores what
// it can read and drops the rest, so "abc" would silently become 0. Empty texts keep the
// type's default; struct and string members take any text.
bool FitsBasicType(const CString &type, CString text) {
  // The text is a copy, so blanks around a value are ignored here but stay in what the user typed.
  text.Trim();
  if (text.IsEmpty())
    return true;
  const char16_t *start = text.GetString();
  const char16_t *end = start;
  // These four names are checked; any other type takes the last branch and accepts any text. A
  // bool must match one of six spellings exactly, so "True" is refused.
  if (type == u"int")
    qm::ReadInt64(start, &end);
  else if (type == u"float" || type == u"double")
    qm::ReadDouble(start, &end);
  else if (type == u"bool")
    return text == u"true" || text == u"false" || text == u"TRUE" || text == u"FALSE" ||
           text == u"1" || text == u"0";
  else
    return true;
  // Something must have been read and nothing may be left over: for an int, "abc" reads nothing,
  // while "12x" and "1.5" stop at the "x" and the ".".
  return end != start && *end == u'\0';
}

} // namespace

// Builds add mode. The type list has to be filled before the default entry is selected, since the
// selection is an index into it.
CDlgNewStruct::CDlgNewStruct(wxWindow *parent, int itemKind, const CString &headerFile)
    : wxDialog(parent, 324, "New Struct"), m_nItemKind(itemKind), m_strHeaderFile(headerFile) {
  // The controls are children of the dialog and wxWidgets deletes them with it, so these pointers
  // are never deleted here. The order of creation is also the Tab order.
  m_pType = new wxChoice(this, kIdType);
  m_pName = new wxTextCtrl(this, kIdName);
  m_pInitial = new wxTextCtrl(this, kIdInitial);
  m_pDescription = new wxTextCtrl(this, kIdDescription);
  // The record holds no more than this; longer input cannot be typed, so nothing is cut.
  m_pName->SetMaxLength(kShortText - 1);
  m_pInitial->SetMaxLength(kLongText - 1);
  m_pDescription->SetMaxLength(kLongText - 1);
  m_pStructName = new wxTextCtrl(this, kIdStructName);
  m_pStructName->SetMaxLength(kShortText - 1);
  auto *add = new wxButton(this, kIdAdd, "ADD");
  auto *modify = new wxButton(this, kIdModify, "Modify");
  auto *remove = new wxButton(this, kIdDelete, "DELETE");
  m_pMembers = new wxListCtrl(this, kIdMembers, wxDefaultPosition, wxSize(420, 200),
                              wxLC_REPORT | wxLC_SINGLE_SEL);
  m_pTarget = new wxStaticText(this, kIdTarget, "--");
  m_pOK = new wxButton(this, wxID_OK, "OK");
  m_pOK->SetDefault();
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");

  auto *grid = new wxFlexGridSizer(2, wxSize(6, 6));
  grid->AddGrowableCol(1);
  const auto row = [&](const char *label, wxWindow *control) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
  };
  row("Struct Name :", m_pStructName);
  row("Variable Type :", m_pType);
  row("Variable Name :", m_pName);
  row("Initial Value :", m_pInitial);
  row("Description :", m_pDescription);
  auto *edits = new wxBoxSizer(wxHORIZONTAL);
  edits->Add(add);
  edits->Add(modify, 0, wxLEFT, 6);
  edits->Add(remove, 0, wxLEFT, 6);
  edits->Add(m_pTarget, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 12);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(m_pOK);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxEXPAND | wxALL, 8);
  column->Add(edits, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(m_pMembers, 1, wxEXPAND | wxALL, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);

  for (const CString &type : BasicDataTypeNames())
    m_pType->Append(ToWx(type));
  // The structs of the header file become types for members. OnOK also searches this list, so it
  // decides which struct names count as taken. A null list adds nothing.
  if (m_nItemKind == kItemHeaderFile) {
    const QmrPtrList *structs = qmrGetStructListByFile(m_strHeaderFile);
    for (int i = 0; structs != nullptr && i < structs->count; ++i)
      m_pType->Append(ToWx(static_cast<const StructItem *>(structs->items[i])->name));
  }
  for (int i = 0; i < int(std::size(kColumns)); ++i)
    m_pMembers->InsertColumn(i, kColumns[i].title, wxLIST_FORMAT_LEFT, kColumns[i].width);
  m_pType->SetSelection(kDefaultType);

  add->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnAdd(); });
  modify->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnModify(); });
  remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnDelete(); });
  // The event follows the selection, so moving through the rows with the keyboard changes the
  // target as well.
  m_pMembers->Bind(wxEVT_LIST_ITEM_SELECTED,
                   [this](wxListEvent &event) { OnRowClicked(int(event.GetIndex())); });
  // The handler does not skip the event, so wxDialog's own handling of wxID_OK does not run and a
  // refusal in OnOK leaves the dialog open.
  m_pOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); });
}

CDlgNewStruct::~CDlgNewStruct() = default;

// Meant for one call on a fresh dialog: rows and records are appended and nothing is cleared
// first. If the struct cannot be found, the dialog still enters modify mode, with an empty list.
void CDlgNewStruct::SetModifyMode(const CString &structName) {
  m_bModify = true;
  m_strOldStructName = structName;
  m_strStructName = structName;
  if (m_nItemKind == kItemHeaderFile) {
    if (const StructItem *item = qmrGetStructItemByFile(m_strHeaderFile, structName)) {
      for (const StructMemberItem &member : item->members) {
        auto record = std::make_unique<StructMemberDecl>();
        // The record has one text for name and dimensions: "pumps" with "[2]" is listed and edited
        // as "pumps[2]".
        CString name = member.name;
        name += member.dimensionText;
        CopyText(record->typeName, member.typeName);
        CopyText(record->name, name);
        CopyText(record->initial, member.initial);
        CopyText(record->desc, member.desc);
        // The row is filled first, because the move below leaves record null.
        AppendRow(*record);
        m_members.push_back(std::move(record));
      }
    } else {
      CString text;
      text.Format(u"Failed to retrieve structure information declared in the file.(%s, %s)",
                  m_strHeaderFile.GetString(), structName.GetString());
      Notice(text);
    }
  }
  SetTitle("Modify Struct");
  m_pOK->SetLabel("Accept");
  // No type is preselected here; clicking a row selects that member's type, and until then
  // CheckTypeAndName refuses.
  m_pType->SetSelection(wxNOT_FOUND);
  WriteControls();
}

// Rebuilds the pointer array at each call. The records stay owned by m_members, and the array and
// the list are fields, so the result outlives the call; a later call reuses both.
const QmrPtrList *CDlgNewStruct::GetMemberList() {
  m_memberPointers.clear();
  for (const auto &member : m_members)
    m_memberPointers.push_back(member.get());
  m_memberList.count = int32_t(m_memberPointers.size());
  m_memberList.items = m_memberPointers.data();
  return &m_memberList;
}

// The type is not read here; CheckTypeAndName takes it straight from the choice.
void CDlgNewStruct::ReadControls() {
  m_strName = FromWx(m_pName->GetValue());
  m_strInitial = FromWx(m_pInitial->GetValue());
  m_strDescription = FromWx(m_pDescription->GetValue());
  m_strStructName = FromWx(m_pStructName->GetValue());
}

// ChangeValue sends no text event, so filling the edits is not taken for typing. All four are
// overwritten, so a handler must call ReadControls first or lose what was typed.
void CDlgNewStruct::WriteControls() {
  m_pName->ChangeValue(ToWx(m_strName));
  m_pInitial->ChangeValue(ToWx(m_strInitial));
  m_pDescription->ChangeValue(ToWx(m_strDescription));
  m_pStructName->ChangeValue(ToWx(m_strStructName));
}

// Works on the strings of the last ReadControls. It stops at the first failed check, so the user
// sees one message at a time, and type is filled even when a later check fails.
bool CDlgNewStruct::CheckTypeAndName(CString &type) {
  type = FromWx(m_pType->GetStringSelection());
  if (type.IsEmpty()) {
    Notice(u"No Variable Type selected.");
    return false;
  }
  if (m_strName.IsEmpty()) {
    Notice(u"You have not set a Variable Name.");
    return false;
  }
  if (!FitsBasicType(type, m_strInitial)) {
    CString text;
    text.Format(u"%s - The initial value is not a value of type %s.", m_strInitial.GetString(),
                type.GetString());
    Notice(text);
    return false;
  }
  return true;
}

void CDlgNewStruct::ShowRow(long row, const StructMemberDecl &member) {
  m_pMembers->SetItem(row, kColType, ToWx(member.typeName));
  m_pMembers->SetItem(row, kColVariable, ToWx(member.name));
  m_pMembers->SetItem(row, kColInitial, ToWx(member.initial));
  m_pMembers->SetItem(row, kColDescription, ToWx(member.desc));
}

// Inserting at the current count puts the row last, where push_back puts the record.
void CDlgNewStruct::AppendRow(const StructMemberDecl &member) {
  const long row = m_pMembers->InsertItem(m_pMembers->GetItemCount(), wxString());
  ShowRow(row, member);
}

// Compares the whole text, so "speed" and "speed[2]" are different members. The pointer stays good
// while other members are added, since the vector holds pointers and not the records themselves.
StructMemberDecl *CDlgNewStruct::FindMember(const CString &name) {
  for (const auto &member : m_members)
    if (name == member->name)
      return member.get();
  return nullptr;
}

void CDlgNewStruct::OnAdd() {
  ReadControls();
  CString type;
  // A failed check leaves the edits as typed, ready to correct.
  if (!CheckTypeAndName(type))
    return;
  if (FindMember(m_strName) != nullptr) {
    Notice(u"There are the same variables.");
  } else {
    auto record = std::make_unique<StructMemberDecl>();
    CopyText(record->typeName, type);
    CopyText(record->name, m_strName);
    CopyText(record->initial, m_strInitial);
    CopyText(record->desc, m_strDescription);
    AppendRow(*record);
    m_members.push_back(std::move(record));
  }
  // Reached after an addition and after a duplicate alike: the three member edits are cleared,
  // while the type and the struct name stay for the next member.
  m_strName.Empty();
  m_strInitial.Empty();
  m_strDescription.Empty();
  WriteControls();
}

void CDlgNewStruct::OnRowClicked(int row) {
  // The index comes from an event and may be -1 when no row is meant.
  if (row < 0 || row >= m_pMembers->GetItemCount())
    return;
  m_nClickedRow = row;
  // Picks up the struct name as typed; without it the WriteControls below would put an older one
  // back. The three member strings are replaced right after.
  ReadControls();
  m_strName = FromWx(m_pMembers->GetItemText(row, kColVariable));
  m_strInitial = FromWx(m_pMembers->GetItemText(row, kColInitial));
  m_strDescription = FromWx(m_pMembers->GetItemText(row, kColDescription));
  const wxString type = m_pMembers->GetItemText(row, kColType);
  // A case-sensitive search. When the type is not in the list, the choice keeps its entry and the
  // row still becomes the target.
  const int entry = m_pType->FindString(type, true);
  if (entry != wxNOT_FOUND) {
    m_pType->SetSelection(entry);
  } else {
    CString text;
    text.Format(u"%s - Data type does not exist.", FromWx(type).GetString());
    Notice(text);
  }
  // OnModify finds its record by this name, so an edited name does not change which member is
  // meant.
  m_strTargetName = m_strName;
  CString target;
  target.Format(u"Target : %s", m_strTargetName.GetString());
  m_pTarget->SetLabel(ToWx(target));
  WriteControls();
}

void CDlgNewStruct::OnModify() {
  ReadControls();
  CString type;
  if (!CheckTypeAndName(type))
    return;
  // Before a row is clicked the target name is empty, which no member added here can have, so
  // Modify ends without a message.
  StructMemberDecl *target = FindMember(m_strTargetName);
  if (target == nullptr)
    return;
  // Keeping the name is allowed, taking another member's is not: with members a and b and b as
  // target, "b" and "b[3]" pass and "a" is refused.
  if (m_strName != m_strTargetName && FindMember(m_strName) != nullptr) {
    Notice(u"The same variable name exists.");
    return;
  }
  CopyText(target->typeName, type);
  CopyText(target->name, m_strName);
  CopyText(target->initial, m_strInitial);
  CopyText(target->desc, m_strDescription);
  // Deletions may have shortened the list since the click, so the row is checked again.
  if (m_nClickedRow >= 0 && m_nClickedRow < m_pMembers->GetItemCount())
    ShowRow(m_nClickedRow, *target);
}

void CDlgNewStruct::OnDelete() {
  // Delete goes by the row selected now, not by the target of Modify. The search from -1 gives the
  // first selected row, or -1 if there is none.
  const long row = m_pMembers->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  const CString name = row >= 0 ? FromWx(m_pMembers->GetItemText(row, kColVariable)) : CString();
  if (name.IsEmpty()) {
    Notice(u"No items selected.");
    return;
  }
  CString question;
  question.Format(u"%s - Are you sure you want to remove the variable??", name.GetString());
  // Anything but a yes keeps the member.
  if (qm::MessageBox(question, CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) != qm::IDYES)
    return;
  const auto found = std::find_if(m_members.begin(), m_members.end(),
                                  [&](const auto &member) { return name == member->name; });
  if (found == m_members.end()) {
    Notice(u"There are no items removed in memory.");
    return;
  }
  // Record and row go together; otherwise the list and GetMemberList would show different members.
  m_members.erase(found);
  m_pMembers->DeleteItem(row);
}

void CDlgNewStruct::OnOK() {
  ReadControls();
  if (m_strStructName.IsEmpty()) {
    Notice(u"Please specify a Struct Name.");
    return;
  }
  // The type list already holds the struct being modified, so its unchanged name must skip the
  // search: with "Pump" loaded, "Pump" passes and "int" is refused.
  if (!m_bModify || m_strStructName != m_strOldStructName)
    if (m_pType->FindString(ToWx(m_strStructName), true) != wxNOT_FOUND) {
      Notice(u"It has the same structure name.");
      return;
    }
  // EndDialog merely hides a dialog that is not modal, so the return code is set here for that
  // case too.
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
