/*
 * Checks how long the manager keeps its list windows, using a factory whose windows write to a
 * shared log. The test thread acts as the UI thread, so a window that CloseListWindow hands to
 * PostToUiThread is freed only when the test calls RunPendingUiCalls. The log therefore shows
 * whether a window was shown, freed at once or freed later.
 */
#include "sdk/db/DBManager.h"

#include "platform/Ui.h"
#include "tests/support/DBTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// List windows that log their kind as they are made, shown and freed.
class LoggedLists : public IDBListWindowFactory {
public:
  struct Window : IDBListWindow {
    Window(LoggedLists &owner, std::string name) : owner(owner), name(std::move(name)) {}
    // Writes to the owner's log, so the LoggedLists must outlive its windows, also those still
    // waiting in a posted call.
    ~Window() override { owner.log.push_back(name + ".freed"); }
    void Show() override { owner.log.push_back(name + ".Show"); }
    LoggedLists &owner;
    std::string name;
  };
  LoggedLists() : m_previous(SetDBListWindowFactory(this)) {}
  ~LoggedLists() override { SetDBListWindowFactory(m_previous); }
  std::unique_ptr<IDBListWindow> CreateListWindow(DBListKind kind, CDBManager &manager) override {
    owners.push_back(&manager);
    // Indexed by the numeric value of DBListKind, so the order must follow the enumerators.
    static const char *const kNames[] = {"tags", "devices", "users"};
    return std::make_unique<Window>(*this, kNames[static_cast<int>(kind)]);
  }
  std::vector<std::string> log;
  std::vector<CDBManager *> owners;

private:
  IDBListWindowFactory *m_previous;
};

using Calls = std::vector<std::string>;

class DBListWindowTest : public ::testing::Test {
protected:
  DBListWindowTest() { qm::SetUiThread(std::this_thread::get_id()); }
  ~DBListWindowTest() override {
    // Posted closures may still hold a window whose destructor writes to lists; they run here,
    // before the members are destroyed.
    qm::RunPendingUiCalls();
    qm::SetUiThread(std::thread::id());
  }
  qm::test::DBTestProject project;
  LoggedLists lists;
};

TEST_F(DBListWindowTest, EachListIsMadeOnceWhileItIsOpen) {
  CDBManager manager(project, false);
  manager.ShowTagList();
  manager.ShowTagList();
  manager.ShowDeviceList();
  manager.ShowUserList();
  manager.ShowUserList();
  EXPECT_EQ(lists.log, (Calls{"tags.Show", "devices.Show", "users.Show"}));
  EXPECT_EQ(lists.owners, (std::vector<CDBManager *>{&manager, &manager, &manager}));
  lists.log.clear();

  // The user list closes itself: forgotten at once, freed once its handler has returned.
  manager.CloseListWindow(DBListKind::UserList);
  EXPECT_FALSE(manager.HasListWindow(DBListKind::UserList));
  EXPECT_TRUE(lists.log.empty());
  qm::RunPendingUiCalls();
  EXPECT_EQ(lists.log, Calls{"users.freed"});
  // Nothing is open under this kind, so the call posts nothing, and the next show makes a new
  // window.
  manager.CloseListWindow(DBListKind::UserList);
  manager.ShowUserList();
  EXPECT_EQ(lists.log, (Calls{"users.freed", "users.Show"}));
  lists.log.clear();

  manager.CloseListWindows();
  EXPECT_EQ(lists.log, (Calls{"tags.freed", "devices.freed", "users.freed"}));
  EXPECT_FALSE(manager.HasListWindow(DBListKind::TagList));
}

TEST_F(DBListWindowTest, TheManagerTakesItsOpenListsWithItAndNoFactoryOpensNone) {
  {
    CDBManager manager(project, false);
    manager.ShowDeviceList();
  }
  // The manager's scope has ended, and its window was freed straight away, without a pending UI
  // call.
  EXPECT_EQ(lists.log, (Calls{"devices.Show", "devices.freed"}));

  SetDBListWindowFactory(nullptr);
  CDBManager manager(project, false);
  manager.ShowTagList();
  EXPECT_FALSE(manager.HasListWindow(DBListKind::TagList));
  SetDBListWindowFactory(&lists);
}

} // namespace
