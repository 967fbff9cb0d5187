/*
 * Exercises the exports that reload, open and close windows, with factories that log or count
 * calls in place of real windows. The first fixture makes a project active, with and without a
 * worker, and its tests compare the log that Take hands over and empties; they call Take after
 * their setup so that only the calls under test remain. Later tests cover window threads, whose
 * opening and freeing wait until the pending UI calls are run, and task help passed on to a loaded
 * module.
 */
#include "sdk/quillmar/QmrApi.h"

#include "platform/Ui.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/TaskModuleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The recording factory with table windows, the equation editor and the transfer dialog.
class ServiceWindows : public RecordingWindows {
public:
  // RemoveAllTable goes to the shared log because its order against the reload matters.
  // CloseAllTable is counted per window instead, so that a test can tell which views were reached.
  struct TableWindow : RecordingWindows::Window {
    using Window::Window;
    void RemoveAllTable() override { Add("window.RemoveAllTable"); }
    void CloseAllTable() override { ++closedAll; }
    int closedAll = 0;
  };
  // The cast holds only for a view whose window was made by CreateDrawScrollView below, which
  // makes nothing but TableWindow objects.
  static TableWindow &TablesOf(CQMRView *view) {
    return static_cast<TableWindow &>(WindowOf(view));
  }
  // Writes to the owner's log even while being destroyed, so the factory must outlive each editor
  // it made.
  struct Editor : IDlgEquationEditor {
    explicit Editor(ServiceWindows &owner) : owner(owner) {}
    ~Editor() override { owner.log.Add("editor.Destroyed"); }
    void Show() override { owner.log.Add("editor.Show"); }
    ServiceWindows &owner;
  };

  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *) override {
    return std::make_unique<TableWindow>(log);
  }
  std::unique_ptr<IDlgEquationEditor> CreateEquationEditor(void *parent) override {
    // Logging whether the parent is kHost shows that the project passes its own host window on to
    // the editor.
    log.Add(Entry("factory.CreateEquationEditor", parent == kHost ? "host" : "other"));
    return std::make_unique<Editor>(*this);
  }
  bool ShowTransferPropertyDialog(CSvgNodeBase *link) override {
    log.Add(Entry("factory.ShowTransferPropertyDialog", link));
    return true;
  }

  // Only the address is used: it gives a non-null host handle that no other object shares.
  static inline int hostWindow = 0;
  static inline void *const kHost = &hostWindow;
};

// Runs each test against an active project built on the host handle. The parameter is passed to
// the project as its worker flag.
class ServiceWindowsTest : public ::testing::TestWithParam<bool> {
protected:
  // With and without a worker: the window work happens on the test's thread either way.
  ServiceWindowsTest() : project(ServiceWindows::kHost, GetParam()) { SetActiveProject(&project); }
  // The body runs before the members are destroyed, so the active pointer is cleared while the
  // project still exists.
  ~ServiceWindowsTest() override { SetActiveProject(nullptr); }

  // Members are destroyed in reverse order, so the project goes first and can still log to windows
  // while it frees its editor.
  qm::ScriptedAnswerer answers;
  ServiceWindows windows;
  CQMRProject project;
};

// The tables must go before the page is read again, hence the fixed order of the two log entries.
// The queue count of 0 at the end shows that no request was left behind.
TEST_P(ServiceWindowsTest, ReloadDropsTheTablesThenOffersThePage) {
  CQMRView *view = project.CreateView(nullptr, 0);
  CQMRView *view3D = project.CreateView(nullptr, 1);
  windows.Take();
  qmrReloadPicture(view);
  EXPECT_EQ(windows.Take(), (Calls{"window.RemoveAllTable", "window.ReloadPicture"}));
  // A 3D view has neither tables nor a page to reload; a null view posts nothing.
  qmrReloadPicture(view3D);
  qmrReloadPicture(nullptr);
  EXPECT_TRUE(windows.Take().empty());
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
}

// The last plain view is created after the symbol-editing view and the 3D view, so its count of 1
// proves that the walk goes on past the views it skips.
TEST_P(ServiceWindowsTest, CloseAllTableSkipsSymbolEditingAnd3DViews) {
  CQMRView *plain = project.CreateView(nullptr, 0);
  CQMRView *symbol = project.CreateView(nullptr, 0);
  project.CreateView(nullptr, 1);
  CQMRView *other = project.CreateView(nullptr, 0);
  RecordingWindows::WindowOf(symbol).componentMode = true;
  qmrCloseAllTable();
  EXPECT_EQ(ServiceWindows::TablesOf(plain).closedAll, 1);
  EXPECT_EQ(ServiceWindows::TablesOf(symbol).closedAll, 0);
  EXPECT_EQ(ServiceWindows::TablesOf(other).closedAll, 1);
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
}

TEST_P(ServiceWindowsTest, TheEquationEditorIsMadeOnceAndShownEachTime) {
  qmrShowEquationEditor();
  qmrShowEquationEditor();
  EXPECT_EQ(windows.Take(),
            (Calls{"factory.CreateEquationEditor host", "editor.Show", "editor.Show"}));
  // The direct calls return the editor, which the export does not, and so can show that one object
  // is reused. They log two more shows, which the next Take discards.
  IDlgEquationEditor *editor = project.ShowEquationEditor();
  EXPECT_NE(editor, nullptr);
  EXPECT_EQ(project.ShowEquationEditor(), editor);
  windows.Take();

  // Closing the project file destroys it; the next call makes a new one.
  EXPECT_TRUE(qmrCloseProjectFile());
  EXPECT_EQ(windows.Take(), Calls{"editor.Destroyed"});
  qmrShowEquationEditor();
  EXPECT_EQ(windows.Take(), (Calls{"factory.CreateEquationEditor host", "editor.Show"}));
}

// One valid pair opens the dialog. Then each condition is broken alone: a node that is not a link,
// a 3D view, a null view and a null link; none of them may reach the factory.
TEST_P(ServiceWindowsTest, TheTransferDialogIsForALinkOfA2DView) {
  CQMRView *view = project.CreateView(nullptr, 0);
  CQMRView *view3D = project.CreateView(nullptr, 1);
  CSvgNodeBase link, rect;
  link.Set_pg_type(DEF_NODE_PG_LINK);
  rect.Set_pg_type(DEF_NODE_RECT);
  windows.Take();
  qmrShowTransferProperty(view, &link);
  EXPECT_EQ(windows.Take(), Calls{"factory.ShowTransferPropertyDialog node"});
  qmrShowTransferProperty(view, &rect);
  qmrShowTransferProperty(view3D, &link);
  qmrShowTransferProperty(nullptr, &link);
  qmrShowTransferProperty(view, nullptr);
  EXPECT_TRUE(windows.Take().empty());
}

// The database's list windows, counted by kind.
class CountedLists : public IDBListWindowFactory {
public:
  // Holds no reference to its factory, so a list window that the project keeps may outlive the
  // CountedLists object in the test.
  struct Window : IDBListWindow {
    void Show() override {}
  };
  // Installs itself and remembers the factory it replaced, which the destructor puts back. Such
  // objects must therefore be destroyed in the reverse order of their creation.
  CountedLists() : m_previous(SetDBListWindowFactory(this)) {}
  ~CountedLists() override { SetDBListWindowFactory(m_previous); }
  std::unique_ptr<IDBListWindow> CreateListWindow(DBListKind kind, CDBManager &) override {
    // The kind is used directly as an index, so its value must lie between 0 and 2.
    ++made[static_cast<int>(kind)];
    return std::make_unique<Window>();
  }
  int made[3] = {0, 0, 0};

private:
  IDBListWindowFactory *m_previous;
};

// Each list is asked for twice but made once. Closing the project file drops the windows, so the
// next request for the tag list raises its count from 1 to 2.
TEST_P(ServiceWindowsTest, TheListsOpenOnceUntilTheProjectFileCloses) {
  CountedLists lists;
  for (int i = 0; i < 2; ++i) {
    qmrShowTagList();
    qmrShowDeviceList();
    qmrShowUserList();
  }
  EXPECT_EQ(lists.made[0], 1);
  EXPECT_EQ(lists.made[1], 1);
  EXPECT_EQ(lists.made[2], 1);
  EXPECT_TRUE(qmrCloseProjectFile());
  EXPECT_FALSE(project.GetDBManager().HasListWindow(DBListKind::TagList));
  qmrShowTagList();
  EXPECT_EQ(lists.made[0], 2);
}

// Bool supplies false and true, so each TEST_P above runs twice.
INSTANTIATE_TEST_SUITE_P(Worker, ServiceWindowsTest, ::testing::Bool());

// Uses no fixture, so no project is active. Each export must return without making a window,
// counting a list or showing a message.
TEST(ServiceWindowsNoProjectTest, NothingHappensWithoutAProject) {
  qm::ScriptedAnswerer answers;
  ServiceWindows windows;
  CSvgNodeBase link;
  link.SetSystemID(DEF_NODE_PG_LINK);
  qmrReloadPicture(nullptr);
  qmrCloseAllTable();
  qmrShowEquationEditor();
  qmrShowTransferProperty(nullptr, &link);
  CountedLists lists;
  qmrShowTagList();
  qmrShowDeviceList();
  qmrShowUserList();
  EXPECT_EQ(lists.made[0] + lists.made[1] + lists.made[2], 0);
  EXPECT_TRUE(windows.Take().empty());
  EXPECT_TRUE(answers.Messages().empty());
}

// A plot or table window that logs what the UI thread does with it.
class LoggedThread : public IWindowThread {
public:
  // Keeps a reference to the log and writes to it from the destructor, so the log must outlive the
  // object, even when freeing is put off to a pending UI call.
  LoggedThread(std::vector<std::string> &log, std::string name) : log(log), name(std::move(name)) {}
  ~LoggedThread() override { log.push_back(name + ".freed"); }
  void Open() override { log.push_back(name + ".Open"); }
  void DestroyWindow() override { log.push_back(name + ".DestroyWindow"); }
  std::vector<std::string> &log;
  std::string name;
};

class WindowThreadTest : public ::testing::Test {
protected:
  // Makes the test's own thread the UI thread, so that UI calls made from another thread wait
  // until the test runs them.
  WindowThreadTest() { qm::SetUiThread(std::this_thread::get_id()); }
  ~WindowThreadTest() override {
    // Calls still pending may hold windows that log when freed, so they are run while the log and
    // the project exist. The default thread id set afterwards names no thread.
    qm::RunPendingUiCalls();
    qm::SetUiThread(std::thread::id());
  }
  std::unique_ptr<IWindowThread> Thread(const char *name) {
    return std::make_unique<LoggedThread>(log, name);
  }

  qm::ScriptedAnswerer answers;
  std::vector<std::string> log;
  CQMRProject project;
};

TEST_F(WindowThreadTest, WindowsOpenOnTheUiThreadAndCloseWithTheProject) {
  // Scripts open the windows from the worker; the windows open when the UI thread gets there.
  std::thread script([&] {
    project.CreatePlotThread(Thread("plot"));
    project.CreateMathTableThread(Thread("table"));
    project.CreatePlotThread(nullptr);
  });
  // After the join the script has made all its calls, so an empty log shows that opening was left
  // to the UI thread. The null window is not counted: two plot calls give a count of 1.
  script.join();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(project.GetPlotThreadCount(), 1u);
  EXPECT_EQ(project.GetTableThreadCount(), 1u);
  qm::RunPendingUiCalls();
  EXPECT_EQ(log, (Calls{"plot.Open", "table.Open"}));
  log.clear();

  // Closed on the UI thread, the windows go at once (before the project drops their pages);
  // the objects are freed afterwards.
  project.CloseActiveProject();
  EXPECT_EQ(project.GetPlotThreadCount(), 0u);
  EXPECT_EQ(project.GetTableThreadCount(), 0u);
  EXPECT_EQ(log, (Calls{"plot.DestroyWindow", "table.DestroyWindow"}));
  qm::RunPendingUiCalls();
  EXPECT_EQ(log, (Calls{"plot.DestroyWindow", "table.DestroyWindow", "plot.freed", "table.freed"}));
}

// The lookup goes by pointer within the plot list alone, so a table window is not found there and
// stays in its own list.
TEST_F(WindowThreadTest, APlotClosingLeavesTheListOnceAndIsHandedBack) {
  std::unique_ptr<IWindowThread> made = Thread("p");
  IWindowThread *p = made.get();
  project.CreatePlotThread(std::move(made));
  made = Thread("table");
  IWindowThread *table = made.get();
  project.CreateMathTableThread(std::move(made));
  qm::RunPendingUiCalls();
  log.clear();
  EXPECT_EQ(project.ClosePlotThread(table), nullptr);
  EXPECT_EQ(project.ClosePlotThread(nullptr), nullptr);
  EXPECT_EQ(project.GetTableThreadCount(), 1u);

  std::shared_ptr<IWindowThread> closing = project.ClosePlotThread(p);
  EXPECT_EQ(closing.get(), p);
  EXPECT_EQ(project.GetPlotThreadCount(), 0u);
  // A second close before the window went finds nothing.
  EXPECT_EQ(project.ClosePlotThread(p), nullptr);
  // One message for each failed close: the table pointer, the null pointer and the second close of
  // p.
  ASSERT_EQ(answers.Messages().size(), 3u);
  for (const auto &message : answers.Messages()) {
    EXPECT_EQ(message.text, u"Could not find Plot dialog.");
    EXPECT_EQ(message.flags, qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
  }
  // The project destroys nothing itself: the window goes when its caller lets go.
  qm::RunPendingUiCalls();
  EXPECT_TRUE(log.empty());
  closing.reset();
  // No DestroyWindow entry comes before the freeing, since closing a plot this way only takes it
  // off the list.
  EXPECT_EQ(log, Calls{"p.freed"});
}

class TaskHelpTest : public qm::test::TaskProjectTest {};

// Of the three help calls only the first arrives. The second module does not record the call, and
// "Helped" does not match the lower-case id, so the list grows by exactly one.
TEST_F(TaskHelpTest, TheHelpReachesTheModuleThatHasIt) {
  Install("helped", "recorder", "helped.so");
  Install("bare", "ontask_only", "bare.so");
  ASSERT_TRUE(tasks().AddTask(u"helped", u"helped.so", u"24", -1, u"THREAD_PRIORITY_NORMAL"));
  ASSERT_TRUE(tasks().AddTask(u"bare", u"bare.so", u"24", -1, u"THREAD_PRIORITY_NORMAL"));
  // Counted after both tasks are added, so that calls made while loading do not disturb the
  // comparison.
  const std::size_t before = ModuleCalls().size();
  project->ShowTaskHelp(u"helped", u"pump.speed");
  project->ShowTaskHelp(u"bare", u"pump.speed");
  project->ShowTaskHelp(u"Helped", u"pump.speed");
  const std::vector<std::string> calls = ModuleCalls();
  ASSERT_EQ(calls.size(), before + 1);
  EXPECT_EQ(calls.back(), "OnShowHelp pump.speed");
}

} // namespace
