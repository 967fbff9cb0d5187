/*
 * Shows the manager's tag map as a virtual list: m_rows holds a text copy of the tags, List draws
 * straight from those rows, and Window hosts the list, the buttons and the close handling.
 * Commands go to the manager first, and the rows are patched or rebuilt afterwards, with the
 * refresh timer stopped while tags are added, modified, deleted, imported or regenerated. A
 * running timer rewrites the value column from the manager. Records and value buffers are shared
 * with the database worker, so the code here reads them under the manager's tag lock. Both wx
 * windows can outlive the CDlgDBTable object for a moment, so each keeps an owner pointer that the
 * destructor clears.
 */
#include "sdk/dialogs/DlgDBTable.h"

#include "platform/Format.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "platform/WindowStacking.h"
#include "sdk/core/Dimension.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBDataStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DlgDBItemAdd.h"
#include "sdk/dialogs/DlgDBList.h"
#include "sdk/dialogs/DrawnImages.h"
#include "sdk/dialogs/HostWindow.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <mutex>

namespace {

// Dialog units, scaled by ConvertDialogToPixels with the window's font; the list margins below are
// plain pixels.
constexpr int kWidthDialogUnits = 617;
constexpr int kHeightDialogUnits = 306;
// The list's place in the client area: below the buttons, a margin each side.
constexpr int kListLeft = 5;
constexpr int kListTop = 70;
constexpr unsigned kNotice = qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND;
constexpr unsigned kQuestion =
    qm::MB_YESNO | qm::MB_ICONQUESTION | qm::MB_TOPMOST | qm::MB_SETFOREGROUND;
// Editing puts the task modules into edit mode first, waiting for them; running or stepping
// tasks are only frozen while a form changes tags.
constexpr int kEditTaskSteps = 24;

struct ColumnRow {
  const char *header;
  int width;
};
// The order must match enum Column, because the list's column number is used directly as the index
// into Row::texts. VALID has width 0: it is not seen, but its text decides the grey colouring in
// OnGetItemAttr.
constexpr ColumnRow kColumns[CDlgDBTable::kColumnCount] = {
    {"HISTORY/SYSTEM", 100}, {"PAGENAME", 170}, {"TYPE", 65},         {"TAGID", 200},
    {"VARIABLE", 200},       {"VALUE", 100},    {"DESCRIPTION", 150}, {"VALID", 0},
};

struct ButtonRow {
  int id;
  const char *caption;
  const char *tooltip;
  bool visible;
};
constexpr ButtonRow kButtons[] = {
    {CDlgDBTable::kIdHistoryTables, "C H T", "Create History Table.", false},
    {CDlgDBTable::kIdGenerate, "DB G", "Create DB Table.", true},
    {CDlgDBTable::kIdAdd, "+", "Add DB Item.", true},
    {CDlgDBTable::kIdDelete, "-", "Delete DB Item..", true},
    {CDlgDBTable::kIdModify, "MOD", "Modify DB Item..", true},
    {CDlgDBTable::kIdImport, "IMP", "Import DB Item..", true},
    {CDlgDBTable::kIdExport, "EXP", "Export DB Item..", true},
    {CDlgDBTable::kIdChart, "CHA", "Show Chart.", true},
    {CDlgDBTable::kIdHistoryList, "LIST", "Show List.", true},
};

// A type number outside 0 to 5 gives an empty text instead of reading past the table.
const char16_t *TypeName(int type) {
  static const char16_t *const kNames[] = {u"int",  u"float",  u"double",
                                           u"bool", u"string", u"struct"};
  return type >= 0 && type < 6 ? kNames[type] : u"";
}

// The text before the first "[" (all of it without one).
CString WithoutSuffix(const CString &text) {
  // "@S.A[3]" gives "@S.A", the form in which tags are looked up in the manager; a text that
  // starts with "[" gives an empty one.
  const int open = text.Find(u'[');
  return open < 0 ? text : text.Left(open);
}

// An array tag's id (a "[" after its first character) with the subscripts of element 0.
bool FirstElementOf(const CString &text, CString &element) {
  const int open = text.Find(u'[');
  // Rejects both a missing bracket (-1) and one at position 0, which would leave no name in front
  // of the subscripts.
  if (open < 1)
    return false;
  // For "@S.A[3]" the bracket is at 4: "[3]" is parsed into sizes, and "@S.A" is kept as the name
  // for the element's subscripts.
  std::vector<int> sizes;
  ParseArrayDimensions(text.Mid(open), sizes);
  element = text.Left(open) + FlatIndexToSubscripts(sizes, 0);
  return true;
}

void SetTaskModulesToEditMode() {
  qmrSetTaskOperationMode(QMR_MODE_EDIT, kEditTaskSteps, true);
}

} // namespace

// A virtual list stores no texts or ticks of its own; wx asks the overrides below whenever it
// paints. A change to m_rows therefore shows only after a refresh, and the item count has to be
// kept equal to the number of rows.
class CDlgDBTable::List : public wxListCtrl {
public:
  List(wxWindow *parent, CDlgDBTable *owner)
      : wxListCtrl(parent, kIdList, wxDefaultPosition, wxDefaultSize,
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES),
        owner(owner) {
    m_invalid.SetTextColour(wxColour(200, 200, 200));
    m_invalid.SetBackgroundColour(wxColour(128, 128, 128));
  }
  // The rows are the owner's; a list that outlives its owner (until wx deletes it) has none.
  const Row *RowAt(long item) const {
    return owner != nullptr && item >= 0 && std::size_t(item) < owner->m_rows.size()
               ? &owner->m_rows[std::size_t(item)]
               : nullptr;
  }
  wxString OnGetItemText(long item, long column) const override {
    const Row *row = RowAt(item);
    return row != nullptr && column >= 0 && column < kColumnCount
               ? wxString::FromUTF8(qm::ToUtf8(row->texts[std::size_t(column)]))
               : wxString();
  }
  // The tick drawn is Row::checked, so a click changes nothing on screen until OnCheckChanged has
  // set that field.
  bool OnGetItemIsChecked(long item) const override {
    const Row *row = RowAt(item);
    return row != nullptr && row->checked;
  }
  wxItemAttr *OnGetItemAttr(long item) const override {
    const Row *row = RowAt(item);
    // Compares with the text AppendTagRow wrote; a null result means the default look.
    return row != nullptr && row->texts[kColValid] == u"INVALID" ? &m_invalid : nullptr;
  }
  CDlgDBTable *owner;
  // Mutable because the const override has to return a non-const pointer to it. wx only borrows
  // the pointer, so the attribute must live as long as the list.
  mutable wxItemAttr m_invalid;
};

class CDlgDBTable::Window : public wxDialog {
public:
  explicit Window(CDlgDBTable *owner)
      : wxDialog(nullptr, wxID_ANY, "DB TABLE", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                     wxCLOSE_BOX),
        owner(owner) {
    SetBackgroundColour(wxColour(50, 50, 50));
    // Owned by the main window, as the windows it owns: it stays in front of the frame, and
    // they come in front of each other as they are activated.
    qm::StackOver(this, MainWindow());
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
      // Without an owner the event goes on to wx's own handling. With one it is not skipped, so
      // that the manager alone decides when the window is destroyed.
      if (this->owner == nullptr) {
        event.Skip();
        return;
      }
      this->owner->OnClose();
    });
    // Escape acts as the close box; Enter does nothing.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
      if (event.GetKeyCode() == WXK_ESCAPE) {
        if (this->owner != nullptr)
          this->owner->OnClose();
        return;
      }
      if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
        return;
      // The hook sees keys before the focused control does; without this call the list and buttons
      // would get no keyboard input.
      event.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
      event.Skip();
      PlaceList();
    });
  }
  void PlaceList() {
    // Size events can arrive before the constructor has made the list, and a minimised window has
    // no useful client size.
    if (owner == nullptr || owner->m_pList == nullptr || IsIconized())
      return;
    // A client area of 800 by 500 gives a list of 790 by 425 at (5, 70).
    const wxSize client = GetClientSize();
    // A window not yet given its size is smaller than the margins.
    owner->m_pList->SetSize(kListLeft, kListTop, std::max(0, client.x - 2 * kListLeft),
                            std::max(0, client.y - kListTop - kListLeft));
  }
  CDlgDBTable *owner;
};

// The window comes first as parent of the controls, and the rows are filled only once the list
// exists, since FillTagList sets its item count. Setting the size here sends size events while
// m_pList is still null, which PlaceList ignores.
CDlgDBTable::CDlgDBTable(CDBManager &owner) : m_owner(owner), m_pWindow(new Window(this)) {
  m_pWindow->SetSize(
      m_pWindow->ConvertDialogToPixels(wxSize(kWidthDialogUnits, kHeightDialogUnits)));
  m_pList = new List(m_pWindow, this);
  m_pList->EnableCheckBoxes(true);
  for (int column = 0; column < kColumnCount; ++column)
    m_pList->AppendColumn(kColumns[column].header, wxLIST_FORMAT_LEFT, kColumns[column].width);
  int x = kListLeft;
  for (const ButtonRow &row : kButtons) {
    // The height is 70 - 2 * 5 = 60, so a button spans 5 to 65 and leaves a margin of 5 above the
    // list.
    auto *button = new wxButton(m_pWindow, row.id, wxString::FromUTF8(row.caption),
                                wxPoint(x, kListLeft), wxSize(60, kListTop - 2 * kListLeft));
    button->SetWindowStyleFlag(wxBORDER_NONE);
    SetCaptionImages(*button, false);
    button->SetToolTip(row.tooltip);
    button->Show(row.visible);
    // A hidden button takes no room: "C H T" and "DB G" are both placed at x = 5, then "+" at 70
    // and "-" at 135.
    if (row.visible)
      x += 60 + kListLeft;
  }
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnAdd(); }, kIdAdd);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnModify(); }, kIdModify);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnImport(); }, kIdImport);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnExport(); }, kIdExport);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnHistoryList(); }, kIdHistoryList);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnDelete(); }, kIdDelete);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnGenerate(); }, kIdGenerate);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnChart(); }, kIdChart);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { m_owner.RebuildHistoryTables(); }, kIdHistoryTables);
  // A double click on a row is MOD.
  m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent &) { OnModify(); });
  m_pList->Bind(wxEVT_LIST_ITEM_CHECKED,
                [this](wxListEvent &event) { OnCheckChanged(event.GetIndex(), true); });
  m_pList->Bind(wxEVT_LIST_ITEM_UNCHECKED,
                [this](wxListEvent &event) { OnCheckChanged(event.GetIndex(), false); });
  // Needed once by hand, because the size events sent before the list was made did not place it.
  m_pWindow->PlaceList();
  // The window receives the ticks, but the timer is not its child: the destructor deletes it.
  m_pTimer = new wxTimer(m_pWindow);
  m_pWindow->Bind(wxEVT_TIMER, [this](wxTimerEvent &) { RefreshValues(); });
  FillTagList();
  StartRefresh();
}

CDlgDBTable::~CDlgDBTable() {
  // The timer goes first, as its tick handler uses this object and its rows.
  m_pTimer->Stop();
  delete m_pTimer;
  // A history list reads the manager: none outlives the tag list.
  for (const wxWeakRef<CDlgDBList> &list : m_historyLists)
    if (list)
      list->Destroy();
  // Destroy() on a top-level window is deferred, so events and paints may still come after this
  // object is gone. With the owners cleared, the handlers and RowAt find nothing to use.
  m_pWindow->owner = nullptr;
  m_pList->owner = nullptr;
  m_pList->SetItemCount(0);
  m_pWindow->Hide();
  m_pWindow->Destroy();
}

void CDlgDBTable::Show() {
  m_pWindow->Show();
}

wxDialog *CDlgDBTable::GetWindow() const {
  return m_pWindow;
}

wxListCtrl *CDlgDBTable::GetList() const {
  return m_pList;
}

bool CDlgDBTable::IsRefreshRunning() const {
  return m_pTimer->IsRunning();
}

void CDlgDBTable::StopRefresh() {
  m_pTimer->Stop();
}

void CDlgDBTable::StartRefresh() {
  m_pTimer->Start(kRefreshMilliseconds);
}

// Call this after adding or removing rows: a stale count would make the list show too few rows or
// blank ones.
void CDlgDBTable::UpdateList() {
  m_pList->SetItemCount(long(m_rows.size()));
  m_pList->Refresh();
}

void CDlgDBTable::FillTagList() {
  m_rows.clear();
  {
    // The database worker changes the map and the value buffers meanwhile.
    std::lock_guard lock(m_owner.GetTagLock());
    for (const auto &[key, record] : m_owner.GetTags())
      if (!key.IsEmpty() && record != nullptr)
        AppendTagRow(record.get());
  }
  // AppendTagRow updates the list after each row, so this call matters when the map holds no tags
  // and the count must drop to zero.
  UpdateList();
}

// Copies the record's texts, so the row stays usable if the record later goes. Both callers here
// hold the tag lock, because the worker may change the record during the copy.
void CDlgDBTable::AppendTagRow(const DBDataStruct *record) {
  if (record == nullptr)
    return;
  Row row;
  row.texts[kColSystem] = record->sysId;
  row.texts[kColPage] = record->pageName;
  row.texts[kColType] = TypeName(record->type);
  // The dimension is part of the shown id and variable, as in "@S.A[3]". Code that looks the tag
  // up must first remove it with WithoutSuffix.
  row.texts[kColTagId] = record->tagId + record->dimension;
  row.texts[kColVariable] = record->variable + record->dimension;
  row.texts[kColValue] = record->value;
  row.texts[kColDescription] = record->description;
  // Set when the row is made; RefreshValues rewrites only the value column.
  row.texts[kColValid] = record->pValue != nullptr ? u"VALID" : u"INVALID";
  row.checked = record->history == u"true";
  m_rows.push_back(std::move(row));
  UpdateList();
}

// Does nothing without an active project or while scripts are not operating, so the last values
// stay on show. Otherwise one lock covers the whole pass over the rows.
void CDlgDBTable::RefreshValues() {
  if (qmrGetActiveProject() == nullptr || !qmrGetScriptOperationMode())
    return;
  std::lock_guard lock(m_owner.GetTagLock());
  for (Row &row : m_rows) {
    const CString &tagId = row.texts[kColTagId];
    CString element, text;
    int type = 0;
    // An array shows only its first element: if element 0 of "@S.A[3]" is 7, the cell reads "7,
    // ...".
    if (FirstElementOf(tagId, element)) {
      m_owner.Getvalue(element, text, type);
      row.texts[kColValue] = text + u", ...";
    } else {
      m_owner.Getvalue(tagId, text, type);
      row.texts[kColValue] = text;
    }
  }
  m_pList->Refresh();
}

// Walks the selection from before the first item (-1) until wx returns -1. The indexes come out in
// ascending order, which OnDelete relies on.
std::vector<long> CDlgDBTable::SelectedRows() const {
  std::vector<long> rows;
  for (long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
       item = m_pList->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(item);
  return rows;
}

// Works in two locked steps with the questions between them: the first copies out what the
// questions need, the second applies the change. Row::checked is written on each refusal too,
// since the list draws its tick from there.
void CDlgDBTable::OnCheckChanged(long index, bool checked) {
  if (index < 0 || std::size_t(index) >= m_rows.size())
    return;
  Row &row = m_rows[std::size_t(index)];
  const CString tagId = WithoutSuffix(row.texts[kColTagId]);
  if (tagId.IsEmpty())
    return;
  int count = 0;
  bool recording = false;
  {
    std::lock_guard lock(m_owner.GetTagLock());
    const DBDataStruct *record = m_owner.FindTag(tagId);
    if (record == nullptr)
      return;
    // Copied out because the record pointer must not be used once the lock is released.
    count = record->count;
    recording = record->history == u"true";
  }
  // No lock is held while a box waits for the user.
  if (checked && count > kMaxHistoryElements) {
    // An array of exactly 2000 elements is still accepted; one of 2001 gets here and its tick is
    // taken back.
    row.checked = false;
    m_pList->RefreshItem(index);
    qm::MessageBox(u"Maximum array size is 2000.", CString(), qm::MB_OK);
    return;
  }
  // Asked only when recording is on and the tick is being removed; switching history on needs no
  // confirmation.
  if (recording && !checked &&
      qm::MessageBox(u"History unchecked. Exist history table, Do you want continue?\n"
                     u"Previous history table drop.",
                     CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) == qm::IDNO) {
    row.checked = true;
    m_pList->RefreshItem(index);
    return;
  }
  std::lock_guard lock(m_owner.GetTagLock());
  // Looked up again, as the tag may have gone while the question was open.
  DBDataStruct *record = m_owner.FindTag(tagId);
  if (record == nullptr)
    return;
  row.checked = checked;
  record->history = checked ? u"true" : u"false";
  // Only with an SQLite database is the connector told of the change; with another kind just the
  // record's flag is set.
  if (m_owner.GetConnector().GetDatabaseKind() == CDBConnector::kSqlite)
    m_owner.GetConnector().SetTagHistory(record);
  m_pList->RefreshItem(index);
}

int CDlgDBTable::AddItem(const CString &system, const CString &type, const CString &variable,
                         const CString &value, bool history, const CString &description) {
  const int result = m_owner.AddVariable(system, CString(), type, variable, value, CString(),
                                         history ? u"true" : u"false", description);
  if (result == DB_DONE) {
    StopRefresh();
    {
      std::lock_guard lock(m_owner.GetTagLock());
      // The row is built from the manager's new record, not from the arguments. System "S" and
      // variable "A[3]" give the key "@S.A"; if no record is found, no row is added.
      AppendTagRow(m_owner.FindTag(u"@" + system + u"." + WithoutSuffix(variable)));
    }
    StartRefresh();
  }
  return result;
}

int CDlgDBTable::ModifyItem(const CString &formerTagId, const CString &system, const CString &type,
                            const CString &variable, const CString &value, bool history,
                            const CString &description) {
  // Numeric values are brought to the form their type can hold: for int "12abc" becomes "12" and
  // "abc" becomes "0"; for double "1.5" becomes "1.500000". Float passes through single precision,
  // so "123456789" becomes "123456792.000000". Other types keep the text as typed.
  CString normalised = value;
  const std::string text = qm::ToUtf8(value);
  if (type == u"int")
    normalised.Format(u"%d", std::atoi(text.c_str()));
  else if (type == u"float")
    normalised.Format(u"%f", double(float(std::atof(text.c_str()))));
  else if (type == u"double")
    normalised.Format(u"%f", std::atof(text.c_str()));
  const int result =
      m_owner.ModifyVariable(formerTagId, system, CString(), type, variable, normalised, CString(),
                             history ? u"true" : u"false", description);
  if (result == DB_DONE) {
    StopRefresh();
    // The row to patch is the first selected one, not one searched by formerTagId, so the
    // selection must not move between opening the form and this call.
    const std::vector<long> selected = SelectedRows();
    if (!selected.empty()) {
      Row &row = m_rows[std::size_t(selected.front())];
      row.checked = history;
      row.texts[kColSystem] = system;
      row.texts[kColPage] = CString();
      row.texts[kColType] = type;
      row.texts[kColTagId] = u"@" + system + u"." + WithoutSuffix(variable);
      row.texts[kColVariable] = variable;
      row.texts[kColValue] = normalised;
      row.texts[kColDescription] = description;
      m_pList->RefreshItem(selected.front());
    }
    StartRefresh();
  }
  return result;
}

// A second call while tasks are held does nothing, so the modes saved by the first are not
// overwritten.
void CDlgDBTable::HoldTasksForEdit() {
  if (m_heldTasks)
    return;
  // Edit mode would stop the runtime, and a later run would start its clock and history anew.
  m_heldTasks.emplace();
  // If nothing was frozen, the holder is dropped at once, so ResumeHeldTasks later has nothing to
  // undo, and edit mode is set instead.
  if (!m_heldTasks->Froze()) {
    m_heldTasks.reset();
    SetTaskModulesToEditMode();
  }
}

void CDlgDBTable::ResumeHeldTasks() {
  m_heldTasks.reset();
}

// Unlike OnModify, no hold is taken before the form opens. The call after ShowModal releases one
// taken while the form was up, and does nothing if there is none.
void CDlgDBTable::OnAdd() {
  CDlgDBItemAdd form(this);
  form.ShowModal();
  ResumeHeldTasks();
}

void CDlgDBTable::OnModify() {
  const std::vector<long> selected = SelectedRows();
  if (selected.empty()) {
    qm::MessageBox(u"Select the list column", CString(), kNotice);
    return;
  }
  // Several selected rows are ignored without a message; only an empty selection gets one.
  if (selected.size() > 1)
    return;
  HoldTasksForEdit();
  const Row &row = m_rows[std::size_t(selected.front())];
  // The form gets copies, because ModifyItem rewrites the row itself when the change succeeds.
  CDlgDBItemAdd::Item item;
  item.history = row.checked;
  item.system = row.texts[kColSystem];
  item.pageName = row.texts[kColPage];
  item.type = row.texts[kColType];
  item.tagId = WithoutSuffix(row.texts[kColTagId]);
  item.variable = row.texts[kColVariable];
  item.description = row.texts[kColDescription];
  {
    std::lock_guard lock(m_owner.GetTagLock());
    int type = 0;
    // The value is read afresh rather than taken from the row, whose text may be a tick old and
    // for an array is only the shortened "7, ..." form.
    m_owner.Getvalue(item.tagId, item.value, type);
  }
  CDlgDBItemAdd form(this, item);
  form.ShowModal();
  ResumeHeldTasks();
}

namespace {

constexpr const char *kDatabaseFilter = "sqlite (*.db)|*.db|All Files(*.*)|*.*";

// The database file the user chose; empty when cancelled.
CString ChooseDatabaseFile(long style) {
  wxFileDialog dialog(nullptr, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                      kDatabaseFilter, style);
  // Cancelling gives an empty path, on which import and export return before touching the timer.
  if (dialog.ShowModal() != wxID_OK)
    return CString();
  return qm::FromUtf8(dialog.GetPath().utf8_string());
}

} // namespace

void CDlgDBTable::OnImport() {
  const CString path = ChooseDatabaseFile(wxFD_OPEN);
  if (path.IsEmpty())
    return;
  StopRefresh();
  m_owner.ImportDataTable(path);
  // An import can change any number of tags, so the rows are rebuilt rather than patched; OnExport
  // leaves them as they are.
  FillTagList();
  StartRefresh();
}

void CDlgDBTable::OnExport() {
  const CString path = ChooseDatabaseFile(wxFD_SAVE);
  if (path.IsEmpty())
    return;
  StopRefresh();
  m_owner.ExportDataTable(path);
  StartRefresh();
}

void CDlgDBTable::OnDelete() {
  SetTaskModulesToEditMode();
  const std::vector<long> selected = SelectedRows();
  CString list;
  for (long index : selected)
    list += m_rows[std::size_t(index)].texts[kColTagId] + u",";
  CString question;
  question.Format(u"Delete selected item? \n(%s)", list.GetString());
  if (qm::MessageBox(question, CString(), kQuestion) == qm::IDNO)
    return;
  StopRefresh();
  long removed = 0;
  for (long index : selected) {
    // Each erased row moves the later ones up by one. With rows 2, 5 and 6 selected, the positions
    // erased are 2, then 5 - 1 = 4, then 6 - 2 = 4.
    const std::size_t at = std::size_t(index - removed);
    const Row &row = m_rows[at];
    // The row is erased only after the manager has deleted the tag. The first failure ends the
    // loop: rows already removed stay removed, the remaining ones are kept.
    if (m_owner.DeleteVariable(row.texts[kColSystem], row.texts[kColVariable]) != DB_DONE) {
      CString notice;
      notice.Format(u"%s - Could not find tagid from database memory",
                    row.texts[kColTagId].GetString());
      qm::MessageBox(notice, CString(), kNotice);
      break;
    }
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(at));
    ++removed;
  }
  // wx keeps the selection by position, so after the rows move up the old marks would fall on
  // other tags. It is cleared before the item count shrinks.
  for (long index : SelectedRows())
    m_pList->SetItemState(index, 0, wxLIST_STATE_SELECTED);
  UpdateList();
  StartRefresh();
}

// The timer is restarted whatever the answer; edit mode, regeneration and the rebuilt rows follow
// only when the user agrees.
void CDlgDBTable::OnGenerate() {
  StopRefresh();
  if (qm::MessageBox(u"If you process this procedure, all database cleared. \nAnd then global "
                     u"variable and logic object are regenerating database. \n\nDo you want "
                     u"processing?",
                     CString(), kQuestion) != qm::IDNO) {
    SetTaskModulesToEditMode();
    m_owner.GenerateDB();
    FillTagList();
  }
  StartRefresh();
}

void CDlgDBTable::OnChart() {
  const std::vector<long> selected = SelectedRows();
  if (selected.empty()) {
    qm::MessageBox(u"Select the list column", CString(), kNotice);
    return;
  }
  CString names;
  if (selected.size() == 1) {
    names = m_rows[std::size_t(selected.front())].texts[kColTagId];
    CString element;
    // A single array tag is charted by its first element; a plain tag keeps its id.
    if (FirstElementOf(names, element))
      names = element;
  } else {
    for (long index : selected)
      names += u" " + m_rows[std::size_t(index)].texts[kColTagId];
    // Several tags are passed as one text separated by spaces, "@S.A @S.B"; the trim removes the
    // space put before the first.
    names.Trim();
  }
  qmrCreatePopupTrend(0, names.GetString(), 0, 0, 0, 0);
}

void CDlgDBTable::OnHistoryList() {
  const std::vector<long> selected = SelectedRows();
  if (selected.size() != 1) {
    qm::MessageBox(u"Select the list column", CString(), kNotice);
    return;
  }
  auto *list = new CDlgDBList(
      m_owner, WithoutSuffix(m_rows[std::size_t(selected.front())].texts[kColTagId]));
  // Only a weak reference is kept: it turns null when the list window is destroyed on its own, and
  // the destructor destroys those still there.
  m_historyLists.emplace_back(list);
  list->Show();
}

void CDlgDBTable::OnClose() {
  // This object lives on until the manager frees it, so the ticks are stopped now rather than left
  // to the destructor.
  StopRefresh();
  m_pWindow->Hide();
  // The manager frees this window after the handler has returned.
  m_owner.CloseListWindow(DBListKind::TagList);
}
