/*
 * Checks how a project's tag table, the variables and pins of its loaded pages, and the database
 * file stay consistent with one another. The fixture writes two SVG documents to a temporary
 * folder, loads them and starts the database; a test then adds rows, binds or changes them, and
 * compares the addresses held by the pages with those in the table. Pins and page lookups point
 * straight at tag memory, so a retype, deletion or regeneration has to reach the pages too. The
 * tests on the worker fixture arrange for the project worker and the database worker to wait for
 * each other, and require both to finish.
 */
#include "sdk/project/QMRProject.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/FinishWithin.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Each element serves a lookup below. The use v1 of valve yields the tag variable v1.speed, while
// the rect r1 is an object that is not a use. The use d1 of pump supplies the pin x. The script in
// the group "scripted" mentions @K1.x, which is why retyping that tag reports the group as
// recompiled.
constexpr const char *kPicture = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="page" quillmar-version="" width="800" height="600">
	<defs id="defs1">
		<symbol id="valve" width="20" height="20">
			<pg-attribute type="int" variable="speed" initial="3"></pg-attribute>
		</symbol>
		<symbol id="pump" width="20" height="20">
			<pg-pin variable="x" type="int" pin-type="input"></pg-pin>
		</symbol>
	</defs>
	<use id="v1" xlink:href="#valve" x="100" y="100"></use>
	<rect id="r1" x="0" y="0" width="5" height="5"></rect>
	<pg-attribute type="double" variable="level" initial="1.5"></pg-attribute>
	<pg-attribute type="int" variable="arr[3]" initial="{1,2,3}"></pg-attribute>
	<g id="dev">
		<use id="d1" xlink:href="#pump" x="0" y="0"></use>
	</g>
	<g id="scripted">
		<script type="text/lua"><![CDATA[
function _onclick()
	x = "@K1.x"
end
]]></script>
	</g>
</svg>
)";

// The variable starts as true so that the later change to false shows up in the tag.
constexpr const char *kGlobal = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="global" quillmar-version="">
	<pg-attribute type="bool" variable="run" initial="true"></pg-attribute>
</svg>
)";

class ProjectDBTest : public ::testing::Test {
protected:
  // Checks here are EXPECT, since the ASSERT macros return from the function and cannot be used in
  // a constructor. The pages are loaded before the database opens.
  explicit ProjectDBTest(bool worker = false)
      : m_folder("qm_projectdb"), m_project(nullptr, worker) {
    // The trailing slash matters: the database folder is formed by appending "db/" directly to
    // this text.
    const CString root = qm::FromUtf8(m_folder.Path().string() + "/");
    fs::create_directories(m_folder.Path() / "picture");
    fs::create_directories(m_folder.Path() / "global");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // page is loaded.
    std::ofstream(m_folder.Path() / "picture" / "a.svg") << kPicture;
    std::ofstream(m_folder.Path() / "global" / "g.svg") << kGlobal;
    m_project.SetProjectPath(root);
    // The name is also the system id of the project's own tags: variable level becomes the tag
    // @P.level.
    m_project.SetProjectName(u"P");
    m_project.GetPageHandler().SetFolder(root);
    m_project.GetGlobalHandler().SetFolder(root);
    // Tags name their page with this same backslash spelling, so the page column of a row has to
    // match it.
    m_page = m_project.GetPageHandler().LoadSvgPageFile(u"picture\\a.svg");
    m_global = m_project.GetGlobalHandler().LoadGlobalFile(u"global\\g.svg");
    CDBManager &db = m_project.GetDBManager();
    EXPECT_TRUE(db.OpenLocalDB(root + u"db/"));
    db.Start();
  }
  CDBManager &DB() { return m_project.GetDBManager(); }
  // A failed ASSERT here leaves only this helper; the calling test goes on. The fixed "false"
  // turns history off, so a test that needs a history table calls AddVariable itself.
  void AddTag(const CString &sysId, const CString &page, const CString &type,
              const CString &variable, const CString &value) {
    ASSERT_EQ(DB().AddVariable(sysId, page, type, variable, value, u"", u"false", u""), DB_DONE);
  }
  // Compares whole messages, so the expected text must match to the last character.
  bool Reported(const CString &text) const {
    for (const auto &report : m_project.GetReports())
      if (report.message == text)
        return true;
    return false;
  }
  // A symbol instance on the page whose pin "x" works on the device tag "@K1.x".
  CSvgNodePgPin *DevicePin() {
    CSvgNodeBase *use = m_page->GetObjectFromMapList(u"d1");
    EXPECT_NE(use, nullptr);
    // The device K1 must already be in the table, because its record is looked up below and handed
    // to the symbol; the tests add its tag x first as well.
    use->SetAttribute(u"interface", u"true");
    use->SetAttribute(u"interface-id", u"K1");
    CSvgNodeBase *symbol = use != nullptr ? use->GetFirstChild() : nullptr;
    EXPECT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->Get_pg_type(), DEF_NODE_SYMBOL);
    // The pin is the only child that the pump symbol declares, so the first child is the pin.
    auto *pin = NodeAs<CSvgNodePgPin>(symbol->GetFirstChild());
    EXPECT_TRUE(NodeAs<CSvgNodeSymbol>(symbol)->UpdateInterfaceDevice(symbol, u"K1",
                                                                      DB().FindSlaveDevice(u"K1")));
    return pin;
  }

  qm::ScriptedAnswerer m_answers;
  // Declared before the project, so it is destroyed after it: the folder outlives the open
  // database.
  qm::test::TempFolder m_folder;
  CQMRProject m_project;
  CSvgHandler *m_page = nullptr;
  CSvgHandler *m_global = nullptr;
};

TEST_F(ProjectDBTest, TagsBindToTheVariablesTheyMirror) {
  ASSERT_NE(m_page, nullptr);
  ASSERT_NE(m_global, nullptr);
  // The first four rows have a matching variable. The later ones miss in different ways: r1 is no
  // use, ghost is no object, missing is absent from the global document, and other\z.svg is not a
  // loaded page.
  AddTag(u"P", u"global\\g.svg", u"bool", u"run", u"true");
  AddTag(u"P", u"picture\\a.svg", u"double", u"level", u"0");
  AddTag(u"P", u"picture\\a.svg", u"int", u"v1.speed", u"0");
  AddTag(u"P", u"picture\\a.svg", u"int", u"arr[3]", u"0;0;0");
  AddTag(u"P", u"picture\\a.svg", u"int", u"none", u"0");
  AddTag(u"P", u"picture\\a.svg", u"int", u"r1.x", u"0");
  AddTag(u"P", u"picture\\a.svg", u"int", u"ghost.x", u"0");
  AddTag(u"P", u"global\\g.svg", u"int", u"missing", u"0");
  AddTag(u"P", u"other\\z.svg", u"int", u"z", u"0");
  ASSERT_EQ(DB().AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  // Page and variable name match the page's level, but the system id is a device, so this tag must
  // stay unbound.
  AddTag(u"K1", u"picture\\a.svg", u"int", u"level", u"0");
  DB().ConnectDBNodes(DB().GetTagMap());

  EXPECT_EQ(DB().FindTag(u"@P.run")->pNode, m_global->GetVariableFromMapList(u"run"));
  EXPECT_EQ(DB().FindTag(u"@P.level")->pNode, m_page->GetVariableFromMapList(u"level"));
  CSvgNodeBase *use = m_page->GetObjectFromMapList(u"v1");
  ASSERT_NE(use, nullptr);
  // For v1.speed the bound node is the variable in the symbol under the use v1, reached through
  // the instance and not through the defs.
  CSvgNodeBase *member =
      NodeAs<CSvgNodeSymbol>(use->GetFirstChild())->GetVariableFromMapList(u"speed");
  ASSERT_NE(member, nullptr);
  ASSERT_NE(DB().FindTag(u"@P.v1.speed"), nullptr);
  EXPECT_EQ(DB().FindTag(u"@P.v1.speed")->pNode, member);
  EXPECT_EQ(DB().FindTag(u"@K1.level")->pNode, nullptr);
  EXPECT_FALSE(DB().FindTag(u"@K1.level")->bound);
  EXPECT_TRUE(Reported(u"error : Could not find use node : r1"));
  EXPECT_TRUE(Reported(u"error : Could not get db connect node : ghost.x"));
  EXPECT_TRUE(Reported(u"warning : Could not get db connect node : missing"));
  EXPECT_TRUE(Reported(u"error : unknown page name : P, z"));

  // Values travel both ways: a set reaches the page variable, a history pass the tag.
  EXPECT_EQ(DB().Setvalue(u"@P.level", u"4.5"), DB_DONE);
  auto *level = NodeAs<CSvgNodePgAttribute>(m_page->GetVariableFromMapList(u"level"));
  EXPECT_EQ(qm::ToUtf8(CString(level->GetValue(0))), "4.5");
  // The node now holds 6.25 while the tag was last set to 4.5, so the check after the history pass
  // can only succeed if the value was copied from the page.
  level->SetValue(u"6.25", 0);
  auto *run = NodeAs<CSvgNodePgAttribute>(m_global->GetVariableFromMapList(u"run"));
  run->SetValue(u"false", 0);
  m_project.SetTimeMode(ProjectTimeMode::System);
  DB().WriteHistory(true);
  // The pass writes a double with six decimals, so 6.25 becomes "6.250000".
  EXPECT_EQ(qm::ToUtf8(DB().FindTag(u"@P.level")->value), "6.250000");
  EXPECT_EQ(qm::ToUtf8(DB().FindTag(u"@P.run")->value), "false");
  CString text;
  int type = -1;
  DB().Getvalue(u"@P.arr", text, type);
  // The page's initial {1,2,3} wins over the row's "0;0;0", and each element is followed by a
  // semicolon, the last one included.
  EXPECT_EQ(qm::ToUtf8(text), "1;2;3;");
}

TEST_F(ProjectDBTest, PagesResolveDeviceTagsThroughTheProject) {
  ASSERT_EQ(DB().AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  AddTag(u"K1", u"", u"int", u"x", u"42");
  VariableStruct var;
  m_page->GetVariablePointer(nullptr, CString(), u"@K1.x", &var, true);
  // Compares addresses, not values: the page gets the tag's own memory, not a copy.
  EXPECT_EQ(var.pValue, DB().FindTag(u"@K1.x")->pValue);
  VariableStruct unknown;
  m_page->GetVariablePointer(nullptr, CString(), u"@K1.y", &unknown, true);
  EXPECT_EQ(unknown.pValue, nullptr);
  CSvgNodePgPin *pin = DevicePin();
  EXPECT_EQ(pin->GetValuePointer(), DB().FindTag(u"@K1.x")->pValue);
  // The pump pin declares no initial value; 42 comes from the tag's row.
  EXPECT_EQ(qm::ToUtf8(CString(pin->GetValue(0))), "42");
}

TEST_F(ProjectDBTest, DeletingOrRetypingATagLeavesNoPinOnItsMemory) {
  ASSERT_EQ(DB().AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  AddTag(u"K1", u"", u"int", u"x", u"42");
  CSvgNodePgPin *pin = DevicePin();

  // The first argument is the key of the existing tag, and the rest describe the row that replaces
  // it. Going from int to double also changes the type the pin must report.
  ASSERT_EQ(DB().ModifyVariable(u"@K1.x", u"K1", u"", u"double", u"x", u"2.5", u"", u"false", u""),
            DB_DONE);
  // Looked up again after the change, since the record and its memory may have been replaced.
  const DBDataStruct *retyped = DB().FindTag(u"@K1.x");
  ASSERT_NE(retyped, nullptr);
  EXPECT_EQ(pin->GetValuePointer(), retyped->pValue) << "bound again to the new memory";
  EXPECT_EQ(pin->GetVariableType(), DEF_DOUBLE);
  EXPECT_EQ(qm::ToUtf8(CString(pin->GetValue(0))), "2.5");
  EXPECT_TRUE(Reported(u"warning : Tag deleted or modified (@K1.x), Relative object(scripted) "
                       u"recompiled."));

  ASSERT_EQ(DB().DeleteVariable(u"K1", u"x"), DB_DONE);
  EXPECT_EQ(DB().FindTag(u"@K1.x"), nullptr);
  // Only the link to the value goes with the tag; the link to the device stays until the device
  // itself is deleted.
  EXPECT_EQ(pin->GetValuePointer(), nullptr);
  EXPECT_EQ(pin->GetSlaveDevice(), DB().FindSlaveDevice(u"K1")) << "still the device's pin";
  // Reading the pin reads no freed memory (the sanitizer build checks this).
  EXPECT_EQ(qm::ToUtf8(CString(pin->GetValue(0))), "2.5");
}

TEST_F(ProjectDBTest, RegeneratingTheTagsRebindsPinsAndDeviceLists) {
  ASSERT_EQ(DB().AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  AddTag(u"K1", u"", u"int", u"x", u"42");
  AddTag(u"P", u"picture\\a.svg", u"double", u"level", u"0");
  CSvgNodePgPin *pin = DevicePin();
  // Records fetched before this call must not be used after it, so the tags are looked up again.
  DB().GenerateDB();
  const DBDataStruct *reloaded = DB().FindTag(u"@K1.x");
  ASSERT_NE(reloaded, nullptr) << "device tags stay in the table";
  // Page tags come from the page scan: the added row went, the page's variable came back.
  const DBDataStruct *level = DB().FindTag(u"@P.level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->pNode, m_page->GetVariableFromMapList(u"level"));
  EXPECT_EQ(qm::ToUtf8(level->history), "false");
  EXPECT_EQ(pin->GetValuePointer(), reloaded->pValue);
  // The device keeps its own map of variables, which must point to the very record in the tag
  // table after the reload.
  EXPECT_EQ(DB().FindSlaveDevice(u"K1")->variables.at(u"x"), reloaded);
}

TEST_F(ProjectDBTest, OnlyTheOwnerDeletesASlaveDevice) {
  ASSERT_EQ(DB().AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  // History is "true" here, which creates the table HISTORY_K1_x that the deletion has to drop.
  ASSERT_EQ(DB().AddVariable(u"K1", u"", u"int", u"x", u"1", u"", u"true", u""), DB_DONE);
  CSvgNodePgPin *pin = DevicePin();
  m_project.GetReports();

  // The user comes first here, whereas DeleteSlaveDeviceSync takes the device first. Both are
  // text, so swapped arguments would still compile.
  EXPECT_EQ(DB().DeleteSlaveDevice(u"lee", u"K1"), DB_WRONG_DEVICE_OWNER);
  EXPECT_NE(DB().FindSlaveDevice(u"K1"), nullptr);
  EXPECT_NE(DB().FindTag(u"@K1.x"), nullptr);
  EXPECT_NE(pin->GetValuePointer(), nullptr) << "nothing was posted to the pages";
  {
    // A separate connection reads what is in the file, not what the manager holds in memory. The
    // block ends its lifetime before the deletion.
    qm::SqliteDatabase before;
    before.Open(DB().GetDBFolder() + u"data_table.db");
    EXPECT_EQ(
        before.GetTable(u"SELECT * FROM sqlite_master WHERE name = 'HISTORY_K1_x'").RowCount(), 1);
  }
  EXPECT_EQ(DB().DeleteSlaveDevice(u"kim", u"K9"), DB_DEVICE_NOT_FOUND);

  EXPECT_EQ(DB().DeleteSlaveDeviceSync(u"K1", u"kim"), DB_DONE);
  EXPECT_EQ(DB().FindSlaveDevice(u"K1"), nullptr);
  EXPECT_EQ(DB().FindTag(u"@K1.x"), nullptr);
  EXPECT_EQ(pin->GetValuePointer(), nullptr);
  EXPECT_EQ(pin->GetSlaveDevice(), nullptr);
  // d1 is named because DevicePin gave that use the interface id K1.
  EXPECT_TRUE(
      Reported(u"warning : Device key deleted (K1), So use(d1) object interface id set to null."));
  qm::SqliteDatabase peer;
  peer.Open(DB().GetDBFolder() + u"data_table.db");
  // K1 was the only device, so the whole list must be empty.
  EXPECT_EQ(peer.GetTable(u"SELECT * FROM SLAVE_DEVICE_LIST").RowCount(), 0);
  EXPECT_EQ(peer.GetTable(u"SELECT * FROM DATA_TABLE WHERE SYSID = 'K1'").RowCount(), 0);
  EXPECT_EQ(peer.GetTable(u"SELECT * FROM sqlite_master WHERE name = 'HISTORY_K1_x'").RowCount(),
            0);
  EXPECT_EQ(peer.GetTable(u"SELECT * FROM LOG_HISTORY WHERE MESSAGE = 'DELETE : DEVICE(kim=>K1)'")
                .RowCount(),
            1);
}

class ProjectDBWorkerTest : public ProjectDBTest {
protected:
  // With the worker on, posted requests run on a thread other than the test's.
  ProjectDBWorkerTest() : ProjectDBTest(true) {}
};

// The project worker waits for the database (a history reset) while the database worker waits
// for the project worker (the pages letting go of a device): both finish.
TEST_F(ProjectDBWorkerTest, HistoryResetOnTheProjectWorkerDuringADeviceDeletion) {
  ASSERT_EQ(DB().AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  ASSERT_EQ(DB().AddVariable(u"K1", u"", u"int", u"x", u"1", u"", u"true", u""), DB_DONE);
  qm::Event started(true);
  std::atomic<bool> overlapped{false};
  const std::function<void()> reset = [&] {
    started.Set();
    // The reset starts once the database worker waits here for the pages (its request queued).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The running request is not counted, so the count leaves 0 only when the deletion queues its
    // own. The deadline keeps the worker from spinning forever if that never happens.
    while (m_project.GetQueuedRequestCount() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    overlapped = m_project.GetQueuedRequestCount() > 0;
    DB().ResetHistorySync();
  };
  ASSERT_TRUE(m_project.PostRequest(kRequestDatabaseWork, &reset, nullptr, nullptr, nullptr));
  // The deletion may start only once the worker is busy in the reset; otherwise the worker could
  // serve the pages' request first and the two waits would not overlap.
  ASSERT_EQ(started.Wait(60000), qm::WaitResult::Signalled);
  auto deletion =
      std::async(std::launch::async, [&] { return DB().DeleteSlaveDeviceSync(u"K1", u"kim"); });
  ASSERT_EQ(deletion.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(deletion.get(), DB_DONE);
  // Without this check the test could pass although the two waits never met.
  EXPECT_TRUE(overlapped.load());
  EXPECT_EQ(DB().FindSlaveDevice(u"K1"), nullptr);
  // The worker leaves the reset, which lives on this stack, before the test ends.
  m_project.SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
}

// Runs the deletion of one tag when the database worker dispatches it.
class TagDeletingServer : public IDBWebServer {
public:
  explicit TagDeletingServer(CDBManager &db) : m_db(db) {}
  void DispatchRequest(int, void *, const CString &) override {
    result = m_db.DeleteVariable(u"P", u"x");
  }
  void CloseClient(void *) override {}
  void AddClient(void *) override {}
  void Stop() override {}

  // Stays -1 until the dispatch has run. Atomic, because the database worker writes it and the
  // test thread reads it.
  std::atomic<int> result{-1};

private:
  CDBManager &m_db;
};

// The database restarts on the project worker (as a load does) while the database worker
// deletes a tag, whose change waits for the pages on the project worker: the restart runs that
// change while it waits for the database worker to stop, and both finish.
TEST_F(ProjectDBWorkerTest, ARestartOnTheProjectWorkerDuringATagDeletion) {
  AddTag(u"P", u"", u"int", u"x", u"1");
  ASSERT_NE(DB().FindTag(u"@P.x"), nullptr);
  // The first event tells that the project worker is inside the hold; the second lets it leave.
  qm::Event holding(true), gate(true);
  const std::function<void()> hold = [&] {
    holding.Set();
    gate.Wait();
  };
  ASSERT_TRUE(m_project.PostRequest(kRequestDatabaseWork, &hold, nullptr, nullptr, nullptr));
  // Counted from here, the queue holds only the restart and the deletion's change: a hold not
  // yet taken by the worker would stand in for the change and let the restart run too early.
  ASSERT_EQ(holding.Wait(60000), qm::WaitResult::Signalled);
  const std::function<void()> restart = [&] { DB().Start(); };
  auto restarted = std::make_shared<RequestCompletion>();
  ASSERT_TRUE(m_project.PostRequest(kRequestDatabaseWork, &restart, nullptr, nullptr, nullptr,
                                    nullptr, restarted));
  TagDeletingServer server(DB());
  ASSERT_TRUE(DB().PostRequest(DBRequest::kWebRequest, 0, &server, nullptr, CString(), nullptr));
  // The deletion's change queues behind the restart.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (m_project.GetQueuedRequestCount() < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  // The two are the restart and the deletion's change. With only one queued, opening the gate
  // would let the restart run without the change it has to serve.
  ASSERT_EQ(m_project.GetQueuedRequestCount(), 2u);
  qm::test::FinishWithin(std::chrono::seconds(60), "the restart", [&] {
    // Frees the worker, which takes the restart next while the change still waits behind it.
    gate.Set();
    restarted->GetEvent().Wait();
  });
  EXPECT_EQ(restarted->GetState(), RequestState::Done);
  // The restart waits for the database worker to stop, so the deletion has stored its result by
  // now.
  EXPECT_EQ(server.result.load(), DB_DONE);
  EXPECT_EQ(DB().FindTag(u"@P.x"), nullptr);
  // The hold, the restart and the events live on this stack, so the worker must be past them
  // before the test returns.
  m_project.SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
}

} // namespace
