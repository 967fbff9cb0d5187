/*
 * Shows the manager's master and slave devices in two list controls and passes the user's commands
 * on to the manager or to the active project's network. The manager's maps are the source of the
 * rows: a fill clears a list and reads its map under the tag lock, and the commands read the id or
 * key back from the text of the selected row. The wxDialog is a separate object that points back
 * to its CDlgDeviceList; closing it goes through OnClose to the manager, and the destructor cuts
 * that pointer before the window is destroyed.
 */
#include "sdk/dialogs/DlgDeviceList.h"

#include "platform/Clipboard.h"
#include "platform/Sync.h"
#include "platform/Ui.h"
#include "platform/WindowStacking.h"
#include "platform/WxText.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DlgDeviceAdd.h"
#include "sdk/dialogs/HostWindow.h"
#include "sdk/project/QMRProject.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

namespace {

struct ColumnRow {
  const char *header;
  int width;
};
// The order of the entries is the column order, and the texts given to AppendRow must follow it.
constexpr ColumnRow kMasterColumns[] = {{"CONNECTED", 100}, {"DEVICE ID", 100},
                                        {"TYPE", 100},      {"IP", 150},
                                        {"PORT", 65},       {"DESCRIPTION", 150}};
constexpr ColumnRow kSlaveColumns[] = {{"CONNECTED", 100},
                                       {"DEVICE KEY", 100},
                                       {"DEVICE NAME", 100},
                                       {"OWNER", 100},
                                       {"DESCRIPTION", 150}};
// Column 1 holds the device id in the master list and the device key in the slave list, so one
// constant serves both.
constexpr int kIdColumn = 1;
constexpr int kOwnerColumn = 3;

struct ButtonRow {
  int id;
  const char *caption;
  const char *tooltip;
};
constexpr ButtonRow kButtons[] = {
    {CDlgDeviceList::kIdAdd, "ADD", "Add Device Item."},
    {CDlgDeviceList::kIdDelete, "DEL", "Delete Device Item.."},
    {CDlgDeviceList::kIdConnect, "CON", "Connect Device Item.."},
    {CDlgDeviceList::kIdDisconnect, "DIS", nullptr},
};

// A row whose first text is its state: online rows blue on green, the others white on black.
void AppendRow(wxListCtrl *list, const std::vector<CString> &texts) {
  // The item count is the index after the last row, so the new row goes to the end. The texts must
  // hold at least the state, which becomes column 0; the loop fills the rest from 1.
  const long row = list->GetItemCount();
  list->InsertItem(row, ToWx(texts[0]));
  for (size_t column = 1; column < texts.size(); ++column)
    list->SetItem(row, static_cast<long>(column), ToWx(texts[column]));
  // The colour hangs on the exact text, so callers must pass "Online" in just this spelling.
  const bool online = texts[0] == u"Online";
  list->SetItemTextColour(row, online ? wxColour(0, 0, 255) : *wxWHITE);
  list->SetItemBackgroundColour(row, online ? wxColour(0, 255, 0) : *wxBLACK);
}

void Notice(const char16_t *text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// The search starts before the first row (-1) and gives -1 when nothing is selected. The lists
// allow a single selection, so the first hit is the only one.
int SelectedRow(const wxListCtrl *list) {
  return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

} // namespace

class CDlgDeviceList::Window : public wxDialog {
public:
  explicit Window(CDlgDeviceList *owner)
      : wxDialog(nullptr, kDialogId, "Device information", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                     wxCLOSE_BOX),
        owner(owner) {
    SetBackgroundColour(wxColour(50, 50, 50));
    // Owned by the main window: it stays in front of the frame.
    qm::StackOver(this, MainWindow());
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
      // The owner is null once the CDlgDeviceList is gone; a close event arriving then gets the
      // default handling. Otherwise the event is not skipped, and the owner decides how the window
      // ends.
      if (this->owner == nullptr) {
        event.Skip();
        return;
      }
      this->owner->OnClose();
    });
    // Escape acts as the close box: the window has no Cancel button for the dialog's own Escape
    // handling to press.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
      // Escape together with a modifier key is passed on like other keys.
      if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
        Close();
      else
        event.Skip();
    });
  }
  CDlgDeviceList *owner;
};

CDlgDeviceList::CDlgDeviceList(CDBManager &owner) : m_owner(owner), m_pWindow(new Window(this)) {
  auto *top = new wxBoxSizer(wxVERTICAL);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  for (const ButtonRow &row : kButtons) {
    auto *button = new wxButton(m_pWindow, row.id, row.caption);
    if (row.tooltip)
      button->SetToolTip(row.tooltip);
    buttons->Add(button, 0, wxALL, 4);
  }
  top->Add(buttons, 0, wxALL, 4);
  auto *lists = new wxBoxSizer(wxHORIZONTAL);
  // Builds one labelled list and returns it. The columns parameter is generic so that each table
  // keeps its own array length for the loop, six entries for the masters and five for the slaves.
  const auto side = [&](int labelId, const char *label, int listId, const auto &columns) {
    auto *column = new wxBoxSizer(wxVERTICAL);
    auto *text = new wxStaticText(m_pWindow, labelId, label);
    text->SetForegroundColour(*wxWHITE);
    column->Add(text, 0, wxALL, 4);
    auto *list =
        new wxListCtrl(m_pWindow, listId, wxDefaultPosition, m_pWindow->FromDIP(wxSize(440, 300)),
                       wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    for (const ColumnRow &row : columns)
      list->AppendColumn(row.header, wxLIST_FORMAT_LEFT, row.width);
    column->Add(list, 1, wxEXPAND | wxALL, 4);
    lists->Add(column, 1, wxEXPAND);
    return list;
  };
  m_pMasterList = side(1014, "Quillmar device list (master)", kIdMasterList, kMasterColumns);
  m_pSlaveList = side(1015, "Quillmar device list (slave)", kIdSlaveList, kSlaveColumns);
  top->Add(lists, 1, wxEXPAND);
  m_pWindow->SetSizerAndFit(top);

  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnAddDevice(); }, kIdAdd);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnDeleteDevice(); }, kIdDelete);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnConnect(); }, kIdConnect);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnDisconnect(); }, kIdDisconnect);
  m_pWindow->Bind(
      wxEVT_MENU, [this](wxCommandEvent &) { OnDeviceKeyCopy(); }, kIdKeyCopy);
  m_pWindow->Bind(
      wxEVT_MENU, [this](wxCommandEvent &) { OnSlaveDeviceDelete(); }, kIdSlaveDelete);
  m_pWindow->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent &event) {
    // A menu asked for from the keyboard carries no position, so the mouse position stands in for
    // it.
    const wxPoint at =
        event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    if (!HasMenuAt(at))
      return;
    wxMenu menu;
    menu.Append(kIdKeyCopy, "Device Key Copy");
    menu.Append(kIdSlaveDelete, "Device Delete");
    // PopupMenu takes client coordinates while the event gives screen ones. It returns after the
    // menu is dismissed, so the menu can live on the stack, and the choice reaches the two
    // wxEVT_MENU handlers bound above.
    m_pWindow->PopupMenu(&menu, m_pWindow->ScreenToClient(at));
  });
  // Makes a handler that stores the list's current selection in the given member. It is bound to
  // both selecting and deselecting, so the member goes back to -1 when no row is left selected.
  const auto track = [](wxListCtrl *list, int &selected) {
    return [list, &selected](wxListEvent &event) {
      selected = SelectedRow(list);
      event.Skip();
    };
  };
  m_pMasterList->Bind(wxEVT_LIST_ITEM_SELECTED, track(m_pMasterList, m_selectedMaster));
  m_pMasterList->Bind(wxEVT_LIST_ITEM_DESELECTED, track(m_pMasterList, m_selectedMaster));
  m_pSlaveList->Bind(wxEVT_LIST_ITEM_SELECTED, track(m_pSlaveList, m_selectedSlave));
  m_pSlaveList->Bind(wxEVT_LIST_ITEM_DESELECTED, track(m_pSlaveList, m_selectedSlave));

  CQMRProject *project = GetActiveProject();
  // Without a project or a network the link counts as disconnected and CON is shown.
  IProjectNetwork *network = project ? project->GetNetwork() : nullptr;
  ShowConnected(network && network->IsDevicesConnected());
  FillDeviceLists();
}

CDlgDeviceList::~CDlgDeviceList() {
  // Must come first: destroying a top-level window is deferred, so events can still reach it after
  // this object is gone.
  m_pWindow->owner = nullptr;
  m_pWindow->Hide();
  m_pWindow->Destroy();
}

void CDlgDeviceList::Show() {
  m_pWindow->Show();
}

wxDialog *CDlgDeviceList::GetWindow() const {
  return m_pWindow;
}

// The id must be one of the four button ids, since the cast does not check what kind of window was
// found.
wxButton *CDlgDeviceList::GetButton(Control id) const {
  return static_cast<wxButton *>(m_pWindow->FindWindow(id));
}

// Keeps exactly one of CON and DIS visible. The new layout is needed because a hidden button takes
// no room in its sizer.
void CDlgDeviceList::ShowConnected(bool connected) {
  GetButton(kIdConnect)->Show(!connected);
  GetButton(kIdDisconnect)->Show(connected);
  m_pWindow->Layout();
}

void CDlgDeviceList::FillDeviceLists() {
  m_pMasterList->DeleteAllItems();
  {
    // The lock covers only this block, so it is released before FillSlaveList takes it itself.
    qm::ScopedLock lock(m_owner.GetTagLock());
    for (const auto &[key, device] : m_owner.GetMasterDeviceMap())
      if (!key.IsEmpty() && device)
        AppendRow(m_pMasterList, {device->online ? u"Online" : u"Offline", device->sysId,
                                  device->type, device->ip, device->port, device->description});
  }
  FillSlaveList();
}

void CDlgDeviceList::FillSlaveList() {
  m_pSlaveList->DeleteAllItems();
  // Read once, so all rows are judged against the same moment.
  const long long now = DeviceClockSeconds();
  qm::ScopedLock lock(m_owner.GetTagLock());
  for (const auto &[key, device] : m_owner.GetSlaveDeviceMap()) {
    if (key.IsEmpty() || !device)
      continue;
    const long long apart = now - device->lastContact;
    // The distance is tested in both directions: 19 seconds ago is online, 20 ago is offline, and
    // so is a contact 20 seconds ahead, where apart is -20.
    const bool online = apart <= kOnlineSeconds && -apart <= kOnlineSeconds;
    AppendRow(m_pSlaveList, {online ? u"Online" : u"Offline", device->key, device->name,
                             device->owner, device->description});
  }
}

bool CDlgDeviceList::AddFrom(const CDlgDeviceAdd &form) {
  if (!m_owner.AddMasterDevice(form.GetDeviceId(), form.GetDeviceType(), form.GetIp(),
                               form.GetPort(), form.GetDescription()))
    return false;
  // The row goes to the end without a refill, so the other rows and their selection stay as they
  // are.
  AppendRow(m_pMasterList, {u"Offline", form.GetDeviceId(), form.GetDeviceType(), form.GetIp(),
                            form.GetPort(), form.GetDescription()});
  return true;
}

void CDlgDeviceList::OnAddDevice() {
  CDlgDeviceAdd form(m_pWindow);
  if (form.ShowModal() == wxID_OK)
    AddFrom(form);
}

void CDlgDeviceList::OnDeleteDevice() {
  // The row the list shows selected, not the last one an event reported: refilling the list
  // clears its selection without telling.
  m_selectedMaster = SelectedRow(m_pMasterList);
  if (m_selectedMaster < 0 || m_selectedMaster >= m_pMasterList->GetItemCount()) {
    Notice(u"Select delete item.");
    return;
  }
  // The id is copied out of the row before the refill below removes it.
  const CString id = FromWx(m_pMasterList->GetItemText(m_selectedMaster, kIdColumn));
  CString question;
  question.Format(u"Do you want delete %s device.", id);
  if (qm::MessageBox(question, CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) != qm::IDYES)
    return;
  m_owner.DeleteMasterDevice(id);
  FillDeviceLists();
}

void CDlgDeviceList::OnConnect() {
  if (CQMRProject *project = GetActiveProject(); project && project->GetNetwork())
    project->GetNetwork()->ConnectDevices(true);
  // The buttons follow the request. The rows keep their state texts until the next fill.
  ShowConnected(true);
}

void CDlgDeviceList::OnDisconnect() {
  if (CQMRProject *project = GetActiveProject(); project && project->GetNetwork())
    project->GetNetwork()->ConnectDevices(false);
  ShowConnected(false);
}

// Without a selected row it returns silently and the clipboard keeps its content.
void CDlgDeviceList::OnDeviceKeyCopy() {
  m_selectedSlave = SelectedRow(m_pSlaveList);
  if (m_selectedSlave < 0 || m_selectedSlave >= m_pSlaveList->GetItemCount())
    return;
  qm::SetClipboardText(m_pSlaveList->GetItemText(m_selectedSlave, kIdColumn).utf8_string());
}

void CDlgDeviceList::OnSlaveDeviceDelete() {
  m_selectedSlave = SelectedRow(m_pSlaveList);
  if (m_selectedSlave < 0 || m_selectedSlave >= m_pSlaveList->GetItemCount())
    return;
  const CString key = FromWx(m_pSlaveList->GetItemText(m_selectedSlave, kIdColumn));
  // The manager needs the owner as well as the key to delete a slave device, so both are taken
  // from the row.
  const CString owner = FromWx(m_pSlaveList->GetItemText(m_selectedSlave, kOwnerColumn));
  CString question;
  // The question warns that the related variables and history tables are removed together with the
  // device.
  question.Format(u"%s - 슬래이브 디바이스 리스트 제거를 수행하시겠습니까? 관련 변수 및 히스토리 "
                  u"테이블도 함께 제거 됩니다.",
                  key);
  if (qm::MessageBox(question, CString(),
                     qm::MB_YESNO | qm::MB_ICONQUESTION | qm::MB_TOPMOST | qm::MB_SETFOREGROUND) !=
      qm::IDYES)
    return;
  // Only a result of 1 refills the list; after another result the rows stay.
  if (m_owner.DeleteSlaveDeviceSync(key, owner) == 1)
    FillSlaveList();
}

bool CDlgDeviceList::HasMenuAt(const wxPoint &screen) const {
  return m_pSlaveList->GetScreenRect().Contains(screen);
}

void CDlgDeviceList::OnClose() {
  m_pWindow->Hide();
  // The manager frees this window after the handler has returned.
  m_owner.CloseListWindow(DBListKind::DeviceList);
}
