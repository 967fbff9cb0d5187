/*
 * Lists the user profiles of a database in a window and passes additions and removals on to the
 * CDBManager, after which Refill reads the rows anew. The list control is the only copy of the
 * rows; m_selected follows its selection events. The nested Window is the actual wxDialog and
 * points back to its CDlgUserList. Closing runs from the window through OnClose to the manager,
 * and the destructor cuts the back pointer before it destroys the window.
 */
#include "sdk/dialogs/DlgUserList.h"

#include "platform/Ui.h"
#include "platform/WindowStacking.h"
#include "platform/WxText.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DlgAddUser.h"
#include "sdk/dialogs/HostWindow.h"
#include "sdk/project/QMRProject.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace {

struct ColumnRow {
  const char *header;
  int width;
};
// The position here is the column index, so USER ID, the third, is kUserIdColumn 2. FillUserList
// and OnRemoveUser rely on this order.
constexpr ColumnRow kColumns[] = {{"COUNT", 80}, {"NAME", 100}, {"USER ID", 150}};
constexpr int kUserIdColumn = 2;

} // namespace

class CDlgUserList::Window : public wxDialog {
public:
  explicit Window(CDlgUserList *owner)
      : wxDialog(nullptr, kDialogId, "User list", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
        owner(owner) {
    SetBackgroundColour(wxColour(50, 50, 50));
    // Owned by the main window, as the windows it owns: it stays in front of the frame, and
    // they come in front of each other as they are activated.
    qm::StackOver(this, MainWindow());
    // While an owner exists the event is not skipped, so wxWidgets' default close handling stays
    // out and the owner decides. Inside the lambda this->owner means the member, not the
    // constructor's parameter.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
      if (this->owner == nullptr) {
        event.Skip();
        return;
      }
      this->owner->OnClose();
    });
    // Escape acts as the close box: the window has no Cancel button for the dialog's own Escape
    // handling to press.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
      if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
        Close();
      else
        event.Skip();
    });
  }
  CDlgUserList *owner;
};

CDlgUserList::CDlgUserList(CDBManager &owner) : m_owner(owner), m_pWindow(new Window(this)) {
  auto *top = new wxBoxSizer(wxVERTICAL);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  auto *add = new wxButton(m_pWindow, kIdAdd, "ADD");
  add->SetToolTip("Add user profile");
  buttons->Add(add, 0, wxALL, 4);
  buttons->Add(new wxButton(m_pWindow, kIdDelete, "DEL"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALL, 4);
  m_pList =
      new wxListCtrl(m_pWindow, kIdList, wxDefaultPosition, m_pWindow->FromDIP(wxSize(480, 220)),
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  for (const ColumnRow &column : kColumns)
    m_pList->AppendColumn(column.header, wxLIST_FORMAT_LEFT, column.width);
  top->Add(m_pList, 1, wxEXPAND | wxALL, 8);
  m_pWindow->SetSizerAndFit(top);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnAddUser(); }, kIdAdd);
  m_pWindow->Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnRemoveUser(); }, kIdDelete);
  // Asks the control instead of trusting the event's row, so one handler serves both events; with
  // nothing selected GetNextItem gives -1.
  const auto selection = [this](wxListEvent &event) {
    m_selected = static_cast<int>(m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    event.Skip();
  };
  m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, selection);
  m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, selection);
  Refill();
}

CDlgUserList::~CDlgUserList() {
  // Destroy only queues a top-level window for deletion, so the window outlives this object for a
  // while. With owner cleared first, a late close event takes the default path instead of reaching
  // a dead owner.
  m_pWindow->owner = nullptr;
  m_pWindow->Hide();
  m_pWindow->Destroy();
}

wxDialog *CDlgUserList::GetWindow() const {
  return m_pWindow;
}

void CDlgUserList::Show() {
  m_pWindow->Show();
}

void CDlgUserList::Refill() {
  // For another kind of database the vector stays empty, and filling from it clears the rows.
  std::vector<UserLoginInfo> users;
  if (m_owner.GetConnector().GetDatabaseKind() == CDBConnector::kSqlite)
    m_owner.GetConnector().GetUserList(users);
  FillUserList(users);
}

// Replaces all rows and empties the caller's vector. COUNT is the row index plus one, so row 0
// shows 1.
void CDlgUserList::FillUserList(std::vector<UserLoginInfo> &users) {
  m_pList->DeleteAllItems();
  long row = 0;
  for (const UserLoginInfo &user : users) {
    m_pList->InsertItem(row, wxString::Format("%ld", row + 1));
    m_pList->SetItem(row, 1, ToWx(user.name));
    m_pList->SetItem(row, kUserIdColumn, ToWx(user.userId));
    ++row;
  }
  users.clear();
}

// The password must be read before ForgetPassword empties it. A result of 1 means success; the
// rows are read again either way.
int CDlgUserList::RegisterFrom(CDlgAddUser &form) {
  const int result = m_owner.RegisterUser(form.GetUserId(), form.GetUserName(), form.GetPassword(),
                                          form.IsAdmin() ? u"admin" : u"user");
  form.ForgetPassword();
  if (CQMRProject *project = GetActiveProject())
    project->ReportMessage(result == 1 ? u"Register user complete." : u"Register user fail.",
                           CString());
  Refill();
  return result;
}

void CDlgUserList::OnAddUser() {
  CDlgAddUser form(m_pWindow);
  if (form.ShowModal() == wxID_OK)
    RegisterFrom(form);
  // Covers the cancelled form; after OK, RegisterFrom has already emptied the fields.
  form.ForgetPassword();
}

void CDlgUserList::OnRemoveUser() {
  // Rejects both -1, for no selection, and an index past the end, such as 2 when two rows are
  // left.
  if (m_selected < 0 || m_selected >= m_pList->GetItemCount())
    return;
  // Taken before the question, so the profile removed is the one the user was asked about.
  const CString userId = FromWx(m_pList->GetItemText(m_selected, kUserIdColumn));
  CString question;
  question.Format(u"Do you want remove user profile (%s).", userId);
  if (qm::MessageBox(question, CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) != qm::IDYES)
    return;
  m_owner.RemoveUser(userId, CString(), true);
  Refill();
}

void CDlgUserList::OnClose() {
  // Hidden at once, since the window itself is freed only later.
  m_pWindow->Hide();
  // The manager frees this window after the handler has returned.
  m_owner.CloseListWindow(DBListKind::UserList);
}
