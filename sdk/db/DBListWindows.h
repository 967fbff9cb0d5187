#pragma once
// The list windows of the project database that hosts open (the tag table, the device list and
// the user list), as the database sees them. The dialog layer above implements them and
// registers a factory; without one the lists open nothing.
#include <memory>

class CDBManager;

enum class DBListKind { TagList, DeviceList, UserList };

// One modeless list window; its owner is the database manager that made it.
class IDBListWindow {
public:
  virtual ~IDBListWindow() = default;
  virtual void Show() = 0;
};

class IDBListWindowFactory {
public:
  virtual ~IDBListWindowFactory() = default;
  // The window of that kind over the manager, not shown yet; null where there is none.
  virtual std::unique_ptr<IDBListWindow> CreateListWindow(DBListKind kind, CDBManager &owner) = 0;
};

// The factory that the dialog layer registers (null: none); returns the previous one.
IDBListWindowFactory *SetDBListWindowFactory(IDBListWindowFactory *factory);
IDBListWindowFactory *GetDBListWindowFactory();
