#pragma once
// The devices of the project database: the master devices (which the device link connects to)
// and the slave devices (which report through the web server), each with its online state.
// ADD and DEL add and delete master devices, CON and DIS connect and disconnect them all, and
// the slave list's menu copies a device key or deletes the device. Modeless, without parent, on
// the user-interface thread; its close box ends it and the manager forgets it.
#include "platform/String.h"
#include "sdk/db/DBListWindows.h"

class CDBManager;
class CDlgDeviceAdd;
class wxButton;
class wxDialog;
class wxListCtrl;
class wxPoint;

class CDlgDeviceList : public IDBListWindow {
public:
  static constexpr int kDialogId = 1025;
  enum Control {
    kIdMasterList = 1008,
    kIdAdd = 1009,
    kIdDelete = 1010,
    kIdConnect = 1011,
    kIdDisconnect = 1012,
    kIdSlaveList = 1013,
    kIdKeyCopy = 32796,
    kIdSlaveDelete = 32797,
  };
  // A slave device heard from longer ago than this (or as far ahead) is offline.
  static constexpr long long kOnlineSeconds = 19;

  explicit CDlgDeviceList(CDBManager &owner);
  ~CDlgDeviceList() override;
  CDlgDeviceList(const CDlgDeviceList &) = delete;
  CDlgDeviceList &operator=(const CDlgDeviceList &) = delete;

  void Show() override;

  void FillDeviceLists();
  void FillSlaveList();
  // ADD: the form runs modally; on OK the device is added.
  void OnAddDevice();
  // Adds the form's device; its row ("Offline") is appended only when the manager took it.
  bool AddFrom(const CDlgDeviceAdd &form);
  void OnDeleteDevice();
  void OnConnect();
  void OnDisconnect();
  void OnDeviceKeyCopy();
  void OnSlaveDeviceDelete();
  // Whether a context menu opens at the screen point: only over the slave list.
  bool HasMenuAt(const wxPoint &screen) const;
  void OnClose();

  wxDialog *GetWindow() const;
  wxListCtrl *GetMasterList() const { return m_pMasterList; }
  wxListCtrl *GetSlaveList() const { return m_pSlaveList; }
  wxButton *GetButton(Control id) const;
  int GetSelectedMaster() const { return m_selectedMaster; }
  int GetSelectedSlave() const { return m_selectedSlave; }

private:
  class Window;
  void ShowConnected(bool connected);

  CDBManager &m_owner;
  Window *m_pWindow;
  wxListCtrl *m_pMasterList;
  wxListCtrl *m_pSlaveList;
  int m_selectedMaster = -1;
  int m_selectedSlave = -1;
};
