#pragma once
// The user profiles of the project database: one row per profile (COUNT, NAME, USER ID) in the
// database's order, ADD (the add-user form, then the manager's registration) and DEL (after a
// question, the manager's forced removal). Modeless, without parent, on the user-interface
// thread; its close box ends it and the manager forgets it.
#include "platform/String.h"
#include "sdk/db/DBListWindows.h"

#include <vector>

class CDBManager;
class CDlgAddUser;
class wxDialog;
class wxListCtrl;
struct UserLoginInfo;

class CDlgUserList : public IDBListWindow {
public:
  static constexpr int kDialogId = 1035;
  enum Control { kIdList = 1008, kIdAdd = 1017, kIdDelete = 1018 };

  explicit CDlgUserList(CDBManager &owner);
  ~CDlgUserList() override;
  CDlgUserList(const CDlgUserList &) = delete;
  CDlgUserList &operator=(const CDlgUserList &) = delete;

  void Show() override;

  // Reads the profiles (a database other than SQLite gives none) and fills the rows.
  void Refill();
  void FillUserList(std::vector<UserLoginInfo> &users);
  // ADD: the form runs modally; on Add the profile is registered and the outcome reported.
  void OnAddUser();
  // Registers the form's profile and empties its password fields; the manager's result.
  int RegisterFrom(CDlgAddUser &form);
  // DEL: nothing without a selected row.
  void OnRemoveUser();
  void OnClose();

  wxDialog *GetWindow() const;
  wxListCtrl *GetList() const { return m_pList; }
  int GetSelectedRow() const { return m_selected; }

private:
  class Window;

  CDBManager &m_owner;
  Window *m_pWindow;
  wxListCtrl *m_pList;
  int m_selected = -1;
};
