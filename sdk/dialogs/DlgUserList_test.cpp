// The user list and the add-user form as real windows over a SQLite project database: the
// form's checks in order, registration with the level and the outcome reports, rows numbered in
// name order, DEL with and without a row, one list per manager, and the password kept out of
// every report, box and row.
#include "sdk/dialogs/DlgUserList.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "platform/WindowStacking.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/dialogs/DlgAddUser.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/TagDatabase.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

// The value occurs in no user id, name or message used here, so finding it in a report, box or row
// can only mean that the password got out.
const char kSecret[] = "Tr0ub4dor&3";

// Global because the project's callback is a plain function pointer and carries no fixture; the
// fixture's constructor empties it, so one test never sees another's reports.
std::vector<std::string> g_debugTexts;

// Joins both texts with a bar, so a report with an empty second text reads "Register user
// complete.|" and a password passed in either part would be found.
void RecordDebug(const char16_t *message, const char16_t *extra) {
  g_debugTexts.push_back(qm::ToUtf8(CString(message)) + "|" + qm::ToUtf8(CString(extra)));
}

// Members are destroyed in reverse order: the database goes first, then the project, then the
// answerer.
class UserList : public ::testing::Test {
protected:
  UserList() {
    g_debugTexts.clear();
    project.SetCallBackDebugMessage(&RecordDebug);
    SetActiveProject(&project);
  }
  // The destructor's body runs before the members go, so the active project is unset while project
  // still exists.
  ~UserList() override { SetActiveProject(nullptr); }

  static void Fill(CDlgAddUser &form, const char *userId, const char *name, const char *password,
                   const char *confirm, bool admin = false) {
    // ChangeValue sets the text without sending a text event, so filling the form runs no
    // handlers; the lookup by id relies on each control existing.
    const auto set = [&](int id, const char *text) {
      static_cast<wxTextCtrl *>(form.FindWindow(id))->ChangeValue(wxString::FromUTF8(text));
    };
    set(CDlgAddUser::kIdUserId, userId);
    set(CDlgAddUser::kIdName, name);
    set(CDlgAddUser::kIdPassword, password);
    set(CDlgAddUser::kIdConfirm, confirm);
    static_cast<wxCheckBox *>(form.FindWindow(CDlgAddUser::kIdAdmin))->SetValue(admin);
  }
  // Passes the form's own checks first, then hands it to the list as an accepted dialog would be.
  // The result is 1 for an added user. The password must be empty afterwards whether registration
  // succeeded or failed, since the duplicate case comes through here too.
  int Register(CDlgUserList &list, const char *userId, const char *name, bool admin = false) {
    CDlgAddUser form(list.GetWindow());
    Fill(form, userId, name, kSecret, kSecret, admin);
    EXPECT_TRUE(form.OnOK());
    const int result = list.RegisterFrom(form);
    EXPECT_TRUE(form.GetPassword().IsEmpty()) << "the form forgets the password";
    return result;
  }
  // One string per row from its first three columns (number, name, id), such as "1|Amy|amy@x", so
  // that order and content are compared together.
  static std::vector<std::string> Rows(wxListCtrl *list) {
    std::vector<std::string> rows;
    for (long row = 0; row < list->GetItemCount(); ++row)
      rows.push_back((list->GetItemText(row, 0) + "|" + list->GetItemText(row, 1) + "|" +
                      list->GetItemText(row, 2))
                         .utf8_string());
    return rows;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto &message : answerer.Messages())
      texts.push_back(qm::ToUtf8(message.text));
    return texts;
  }

  qm::ScriptedAnswerer answerer;
  CQMRProject project{nullptr, false};
  qm::test::TagDatabase db{"qm_dlg_users"};
};

// Each case gets one check further than the case before it. The third has both an empty password
// and a differing confirmation, so its message shows which check comes first; "secretA" against
// "secreta" shows that the comparison respects case.
TEST_F(UserList, TheFormChecksItsFieldsInOrder) {
  struct Case {
    const char *userId, *name, *password, *confirm;
    const char *message;
  } cases[] = {
      {"", "", "", "", "User ID is empty. Input the User Id."},
      {"amy@x", "", "", "", "User Name is empty. Input the User Name."},
      {"amy@x", "Amy", "", "x", "Password is empty. Input the password."},
      {"amy@x", "Amy", "secretA", "", "Confirm password is empty. Input the confirm password."},
      {"amy@x", "Amy", "secretA", "secreta", "Confirm password wrong value."},
      {"amy@x", "Amy", "secretA", "secretA", nullptr},
  };
  CDlgAddUser form(nullptr);
  form.Show();
  for (const Case &test : cases) {
    // The answerer gathers messages over all cases, so each case is measured from the count before
    // it.
    const size_t before = answerer.Messages().size();
    Fill(form, test.userId, test.name, test.password, test.confirm);
    EXPECT_EQ(form.OnOK(), test.message == nullptr);
    if (test.message) {
      // Fatal on a wrong count, because BoxTexts().back() needs at least one message and would
      // otherwise show an earlier case's text.
      ASSERT_EQ(answerer.Messages().size(), before + 1);
      EXPECT_EQ(BoxTexts().back(), test.message);
    } else {
      EXPECT_EQ(answerer.Messages().size(), before);
    }
  }
}

TEST_F(UserList, AddedProfilesAreCountedInNameOrderWithTheirLevel) {
  CDlgUserList list(db.manager);
  list.Show();
  // Registered as Zed, Amy, Bob, so neither insertion order nor its reverse gives the expected
  // rows.
  EXPECT_EQ(Register(list, "zed@x", "Zed"), 1);
  EXPECT_EQ(Register(list, "amy@x", "Amy", true), 1);
  EXPECT_EQ(Register(list, "bob@x", "Bob"), 1);
  EXPECT_EQ(Rows(list.GetList()),
            (std::vector<std::string>{"1|Amy|amy@x", "2|Bob|bob@x", "3|Zed|zed@x"}));
  CDBConnector &connector = db.manager.GetConnector();
  // The level is read in two steps: GetUserLevel looks the user up and GetLastUserLevel returns
  // what that lookup found, so each pair must stay together.
  connector.GetUserLevel(u"amy@x");
  EXPECT_EQ(connector.GetLastUserLevel(), 1) << "admin";
  connector.GetUserLevel(u"bob@x");
  EXPECT_EQ(connector.GetLastUserLevel(), 2) << "user";

  // Only "not 1" is required of a refused duplicate; the failure report below confirms the
  // outcome.
  EXPECT_NE(Register(list, "amy@x", "Amy again"), 1) << "the id exists";
  const std::vector<std::string> reports = {"Register user complete.|", "Register user complete.|",
                                            "Register user complete.|", "Register user fail.|"};
  EXPECT_EQ(g_debugTexts, reports);
  for (const std::string &text : g_debugTexts)
    EXPECT_EQ(text.find(kSecret), std::string::npos);
  for (const std::string &text : BoxTexts())
    EXPECT_EQ(text.find(kSecret), std::string::npos);
  for (const std::string &row : Rows(list.GetList()))
    EXPECT_EQ(row.find(kSecret), std::string::npos);
}

// The modal form filled by the expectation and left with Add.
class ExpectAddUser : public wxExpectModalBase<CDlgAddUser, ExpectAddUser> {
protected:
  // Called in place of the modal loop. It runs OnOK itself so that the form's checks are passed,
  // then returns the code that ShowModal gives to its caller.
  int OnInvoked(CDlgAddUser *form) const override {
    static_cast<wxTextCtrl *>(form->FindWindow(CDlgAddUser::kIdUserId))->ChangeValue("cy@x");
    static_cast<wxTextCtrl *>(form->FindWindow(CDlgAddUser::kIdName))->ChangeValue("Cy");
    static_cast<wxTextCtrl *>(form->FindWindow(CDlgAddUser::kIdPassword))->ChangeValue(kSecret);
    static_cast<wxTextCtrl *>(form->FindWindow(CDlgAddUser::kIdConfirm))->ChangeValue(kSecret);
    EXPECT_TRUE(form->OnOK());
    return wxID_OK;
  }
};

TEST_F(UserList, AddRunsTheFormAndDelRemovesTheSelectedProfileAfterAsking) {
  CDlgUserList list(db.manager);
  list.Show();
  // The macro fails the test if OnAddUser shows no such dialog, and keeps a real modal loop from
  // blocking the run.
  wxTEST_DIALOG(list.OnAddUser(), ExpectAddUser());
  ASSERT_EQ(Rows(list.GetList()), (std::vector<std::string>{"1|Cy|cy@x"}));

  list.OnRemoveUser();
  EXPECT_TRUE(answerer.Messages().empty()) << "no row selected: no question";
  EXPECT_EQ(list.GetList()->GetItemCount(), 1);

  list.GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  // The selection reaches the list through events, so the test pumps until GetSelectedRow reports
  // row 0; removing earlier could still find no row.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return list.GetSelectedRow() == 0; }));
  // Answers are queued before the call because the question is answered within it. No must keep
  // the row, and the same selection then serves for Yes.
  answerer.Push(qm::IDNO);
  list.OnRemoveUser();
  EXPECT_EQ(list.GetList()->GetItemCount(), 1);
  answerer.Push(qm::IDYES);
  list.OnRemoveUser();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Do you want remove user profile (cy@x).",
                                                  "Do you want remove user profile (cy@x)."}));
  EXPECT_EQ(list.GetList()->GetItemCount(), 0);
  EXPECT_EQ(answerer.Messages().back().flags, qm::MB_YESNO | qm::MB_ICONQUESTION);
}

TEST_F(UserList, TheManagerKeepsOneListUntilItsCloseBox) {
  CDBListDialogFactory factory;
  // The factory is a local, so the previous one is put back at the end of the test, before this
  // one goes out of scope.
  IDBListWindowFactory *previous = SetDBListWindowFactory(&factory);
  // Counts shown windows only: a closed window can stay in wxTopLevelWindows until its pending
  // deletion is carried out.
  const auto shownLists = [] {
    int count = 0;
    for (wxWindow *window : wxTopLevelWindows)
      count += window->IsShown() && window->GetLabel() == "User list" ? 1 : 0;
    return count;
  };
  db.manager.ShowUserList();
  ASSERT_TRUE(db.manager.HasListWindow(DBListKind::UserList));
  // A second request while the list is open must not make a second window.
  db.manager.ShowUserList();
  EXPECT_EQ(shownLists(), 1);
  wxWindow *window = nullptr;
  for (wxWindow *top : wxTopLevelWindows)
    if (top->IsShown() && top->GetLabel() == "User list")
      window = top;
  ASSERT_NE(window, nullptr);
  window->Close();
  // The manager lets go within Close itself, while the window's disappearance is pumped for.
  EXPECT_FALSE(db.manager.HasListWindow(DBListKind::UserList));
  EXPECT_TRUE(qm::test::PumpUntil([&] { return shownLists() == 0; }));
  db.manager.CloseListWindows();
  SetDBListWindowFactory(previous);
}

// The manager's windows are made without a parent and stay in front of the program's main
// window: it owns them (a dialog owned by no window would stay above every window of the
// program, and one owned by none would fall behind the frame at its next click).
TEST_F(UserList, TheManagersListsAreOwnedByTheMainWindow) {
  CDBListDialogFactory factory;
  IDBListWindowFactory *previous = SetDBListWindowFactory(&factory);
  wxFrame *main = qm::test::NewTestFrame(wxSize(300, 200));
  wxWindow *previousMain = wxTheApp->GetTopWindow();
  // The lists' owner is expected to be the application's top window, so the test frame takes that
  // place until the end.
  wxTheApp->SetTopWindow(main);
  const struct {
    void (CDBManager::*show)();
    const char *title;
  } lists[] = {{&CDBManager::ShowTagList, "DB TABLE"},
               {&CDBManager::ShowUserList, "User list"},
               {&CDBManager::ShowDeviceList, "Device information"}};
  // Each list is opened through a member pointer and found again by its title; all three stay open
  // until CloseListWindows.
  for (const auto &[show, title] : lists) {
    SCOPED_TRACE(title);
    (db.manager.*show)();
    wxTopLevelWindow *window = nullptr;
    for (wxWindow *top : wxTopLevelWindows)
      if (top->IsShown() && top->GetLabel() == title)
        window = static_cast<wxTopLevelWindow *>(top);
    ASSERT_NE(window, nullptr);
    // Parent and stacking owner are separate: wxWidgets destroys a parent's children with it,
    // whereas the owner checked next only concerns stacking.
    EXPECT_EQ(window->GetParent(), nullptr) << "the frame's closing must not destroy it";
    EXPECT_EQ(qm::StackingOwner(window), main);
  }
  db.manager.CloseListWindows();
  wxTheApp->SetTopWindow(previousMain);
  SetDBListWindowFactory(previous);
}

// Escape in the user and device lists closes them as their close boxes do: the manager lets
// the window go.
TEST_F(UserList, EscapeClosesTheUserAndDeviceListsAsTheirCloseBoxes) {
  CDBListDialogFactory factory;
  IDBListWindowFactory *previous = SetDBListWindowFactory(&factory);
  const struct {
    DBListKind kind;
    const char *title;
  } lists[] = {{DBListKind::UserList, "User list"}, {DBListKind::DeviceList, "Device information"}};
  // The first list has been let go before the second opens, so each pass tests one window's own
  // key handling.
  for (const auto &[kind, title] : lists) {
    SCOPED_TRACE(title);
    if (kind == DBListKind::UserList)
      db.manager.ShowUserList();
    else
      db.manager.ShowDeviceList();
    wxWindow *window = nullptr;
    for (wxWindow *top : wxTopLevelWindows)
      if (top->IsShown() && top->GetLabel() == title)
        window = top;
    ASSERT_NE(window, nullptr);
    // The keys go where the pointer is: no window manager hands the new window the focus.
    wxWindow *list = window->FindWindowByName("listCtrl");
    // Falls back to the window's first child when nothing in it is named "listCtrl".
    wxWindow *target = list != nullptr ? list : window->GetChildren().GetFirst()->GetData();
    qm::test::MoveMouseTo(target, wxPoint(5, 5));
    target->SetFocus();
    // The key is pressed only once the focus has arrived; otherwise it could go to another window.
    ASSERT_TRUE(qm::test::PumpUntil([&] { return wxWindow::FindFocus() == target; }));
    qm::test::PressKey(WXK_ESCAPE);
    EXPECT_TRUE(qm::test::PumpUntil([&] { return !db.manager.HasListWindow(kind); }));
  }
  db.manager.CloseListWindows();
  SetDBListWindowFactory(previous);
}

} // namespace
