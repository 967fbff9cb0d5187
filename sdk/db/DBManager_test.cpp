/*
 * Runs the database manager on real SQLite files in a temporary folder and compares what it holds
 * in memory with what a second connection reads from the same file. The tests call OpenLocalDB
 * first, which brings up quilmlar.db with its devices and configuration; Start then brings up
 * data_table.db in the same folder with the tags. Where a test prepares rows itself, the preparing
 * connection sits in a scope of its own, so it is closed before the manager under test opens the
 * file.
 */
#include "sdk/db/DBManager.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "tests/support/DBTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class DBManagerTest : public ::testing::Test {
protected:
  // The path ends in a slash because LocalPath and DataPath append the bare file name. m_folder
  // must stay declared above m_dbFolder, since members are built in declaration order and this
  // text is made from it.
  DBManagerTest()
      : m_folder("qm_dbmanager"),
        m_dbFolder(qm::FromUtf8((m_folder.Path() / "db").string()) + u"/") {}

  CString LocalPath() const { return m_dbFolder + u"quilmlar.db"; }
  CString DataPath() const { return m_dbFolder + u"data_table.db"; }

  // The fields follow SYSTEMTIME order, in which the third is the day of the week: Tuesday (2), 15
  // December 2026, 10:20:30.400.
  qm::ManualClock m_clock{qm::SystemTimeToFileTime({2026, 12, 2, 15, 10, 20, 30, 400}).value()};
  qm::test::TempFolder m_folder;
  CString m_dbFolder;
  qm::test::DBTestProject m_project;
};

TEST_F(DBManagerTest, NewLocalDatabaseHasItsThreeTablesAndTheDefaultTask) {
  CDBManager manager(m_project, false);
  ASSERT_TRUE(manager.OpenLocalDB(m_dbFolder));
  EXPECT_EQ(manager.GetDBFolder(), m_dbFolder);
  EXPECT_TRUE(manager.GetConfigurationList().empty());
  qm::SqliteDatabase peer;
  peer.Open(LocalPath());
  // sqlite_master keeps the text of each CREATE statement, and its rowid order is the order of
  // creation here, so the checks fix both the wording and the sequence of the tables.
  const qm::SqliteTable schema =
      peer.GetTable(u"SELECT name, sql FROM sqlite_master ORDER BY rowid");
  ASSERT_EQ(schema.RowCount(), 3);
  EXPECT_EQ(schema.GetText(0, 1), u"CREATE TABLE MASTER_DEVICE_LIST (SYSID char not null, TYPE "
                                  u"char, IP char, PORT char, DESCRIPTION char)");
  EXPECT_EQ(schema.GetText(1, 1),
            u"CREATE TABLE CONFIGURATION (ATTRIBUTE char not null, VALUE char)");
  EXPECT_EQ(schema.GetText(2, 1), u"CREATE TABLE TASKINFO (TASKID char not null, TASK_MODULE "
                                  u"char, TASK_CYCLE INTEGER, ACTIVE INTEGER, CPU INTEGER, "
                                  u"PRIORITY char)");
  const qm::SqliteTable tasks = peer.GetTable(u"SELECT * FROM TASKINFO");
  ASSERT_EQ(tasks.RowCount(), 1);
  const char16_t *const row[] = {u"logic_svg", u"logic_svg", u"24",
                                 u"1",         u"0",         u"THREAD_PRIORITY_NORMAL"};
  for (int column = 0; column < 6; ++column)
    EXPECT_EQ(tasks.GetText(0, column), row[column]);
  // GetText reads a stored number and a stored string alike, so only typeof shows that the cycle
  // is kept as an integer.
  EXPECT_EQ(peer.GetTable(u"SELECT typeof(TASK_CYCLE) FROM TASKINFO").GetText(0, 0), u"integer");
}

TEST_F(DBManagerTest, ExistingLocalDatabaseLoadsDevicesAndItemsTrimmed) {
  {
    // This manager only creates the tables; the rows are added once it is gone, so the second
    // manager has to load them from an existing file.
    CDBManager first(m_project, false);
    ASSERT_TRUE(first.OpenLocalDB(m_dbFolder));
  }
  {
    qm::SqliteDatabase peer;
    peer.Open(LocalPath());
    // SYSID has no unique constraint, so M2 can appear twice: four device rows become three map
    // entries. The blanks around values and keys are there to be trimmed on loading.
    peer.Exec(u"INSERT INTO MASTER_DEVICE_LIST VALUES (' M1 ', ' PLC ', ' 10.0.0.1 ', '502 ', "
              u"' line ');"
              u"INSERT INTO MASTER_DEVICE_LIST VALUES ('M2', 'Quillmar', '', '', '');"
              u"INSERT INTO MASTER_DEVICE_LIST VALUES ('M3', 'modbus', '', '', '');"
              u"INSERT INTO MASTER_DEVICE_LIST VALUES ('M2', 'iot', 'later', '', '');"
              u"INSERT INTO CONFIGURATION VALUES (' WebServerUse ', ' true ');"
              u"INSERT INTO CONFIGURATION VALUES ('TimeMode', NULL);");
  }
  CDBManager manager(m_project, false);
  ASSERT_TRUE(manager.OpenLocalDB(m_dbFolder));
  const auto &devices = manager.GetMasterDeviceMap();
  ASSERT_EQ(devices.size(), 3u);
  const MasterDeviceStruct &plc = *devices.at(u"M1");
  EXPECT_EQ(CString(plc.type), u"plc");
  EXPECT_EQ(plc.kind, 3);
  EXPECT_EQ(CString(plc.ip), u"10.0.0.1");
  EXPECT_EQ(CString(plc.port), u"502");
  EXPECT_EQ(CString(plc.description), u"line");
  EXPECT_EQ(devices.at(u"M2")->kind, 2) << "a later row of a SYSID replaces the earlier";
  EXPECT_EQ(CString(devices.at(u"M2")->ip), u"later");
  EXPECT_EQ(devices.at(u"M3")->kind, 0);
  EXPECT_EQ(manager.GetConfiguration(u"WebServerUse"), u"true");
  // A NULL value loads as empty text but its key still counts, which is why the list below has two
  // entries.
  EXPECT_EQ(manager.GetConfiguration(u"TimeMode"), u"");
  EXPECT_EQ(manager.GetConfigurationList().size(), 2u);
}

TEST_F(DBManagerTest, MasterDeviceFieldsAreCutToTheirSize) {
  const MasterDeviceStruct device(CString(u'x', 100), u"IOT", u"", u"", CString(u'd', 3000));
  // Overlong text is shortened without an error: 100 characters become 63 and 3000 become 2047.
  // Two ids that differ only after character 63 would therefore read the same.
  EXPECT_EQ(CString(device.sysId).GetLength(), 63);
  EXPECT_EQ(CString(device.description).GetLength(), 2047);
  EXPECT_EQ(device.kind, 2);
}

TEST_F(DBManagerTest, ConfigurationKeys) {
  CDBManager manager(m_project, false);
  ASSERT_TRUE(manager.OpenLocalDB(m_dbFolder));
  // The cases run in order on one manager, and the checks after the loop depend on what the last
  // accepted case left for each key. DB values are compared trimmed and in lower case, and an
  // empty value is accepted for a key that exists but not for a new one.
  const struct {
    const char16_t *key;
    const char16_t *value;
    bool stored;
    const char16_t *report; // null: none
  } cases[] = {
      {u"DB", u"  MongoDB ", false, u"mongodb not support."},
      {u"DB", u"MSSQL", false, u"mssql not support."},
      {u"DB", u"Oracle\t", false, u"oracle not support."},
      {u"DB", u"postgres", true, nullptr},
      {u"DB", u" SQLite ", true, nullptr},
      {u"WebServerUse", u"true", true, nullptr},
      {u"webserveruse", u"false", true, nullptr},
      {u"WebServerUse", u"", true, nullptr},
      {u"NewKey", u"", false, nullptr},
      {u"", u"x", false, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.key) + u"=" + c.value));
    // Reports pile up in the project, so they are cleared to let the count below concern this case
    // alone.
    m_project.ClearReports();
    EXPECT_EQ(manager.SetConfiguration(c.key, c.value), c.stored);
    const std::vector<CString> reports = m_project.Reports();
    if (c.report != nullptr) {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0], c.report);
    } else {
      EXPECT_TRUE(reports.empty());
    }
  }
  EXPECT_EQ(manager.GetConfiguration(u"DB"), u" SQLite ") << "stored as given";
  EXPECT_EQ(manager.GetConfiguration(u"WebServerUse"), u"");
  EXPECT_EQ(manager.GetConfiguration(u"webserveruse"), u"false") << "keys are case-sensitive";
  EXPECT_EQ(manager.GetConfiguration(u"NewKey"), u"");
  qm::SqliteDatabase peer;
  peer.Open(LocalPath());
  const qm::SqliteTable rows =
      peer.GetTable(u"SELECT ATTRIBUTE, VALUE FROM CONFIGURATION ORDER BY rowid");
  // Setting a key again updates its row: two accepted DB values leave one row, still first in
  // rowid order. The refused keys leave no row, so DB and the two spellings of WebServerUse make
  // three.
  ASSERT_EQ(rows.RowCount(), 3);
  EXPECT_EQ(rows.GetText(0, 0), u"DB");
  EXPECT_EQ(rows.GetText(0, 1), u" SQLite ");
  EXPECT_EQ(rows.GetText(1, 1), u"");
  EXPECT_EQ(rows.GetText(2, 0), u"webserveruse");
}

TEST_F(DBManagerTest, ConfigurationValueStaysValidUntilChanged) {
  CDBManager manager(m_project, false);
  ASSERT_TRUE(manager.OpenLocalDB(m_dbFolder));
  ASSERT_TRUE(manager.SetConfiguration(u"TimeMode", u"System Time"));
  // Held as a reference on purpose. The thirty keys added next would expose storage that moves its
  // values as it grows.
  const CString &held = manager.GetConfiguration(u"TimeMode");
  for (int i = 0; i < 30; ++i) {
    CString key;
    key.Format(u"Key%d", i);
    manager.SetConfiguration(key, u"v");
  }
  EXPECT_EQ(held, u"System Time");
}

TEST_F(DBManagerTest, EmptyFolderShowsTheMessageAndOpensNothing) {
  // Must exist before OpenLocalDB runs, since it takes the message box that would otherwise wait
  // for a user.
  qm::ScriptedAnswerer answers;
  CDBManager manager(m_project, false);
  EXPECT_FALSE(manager.OpenLocalDB(u""));
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, u"Local DB could not loaded. quilmlar.db");
  EXPECT_NE(messages[0].flags & qm::MB_TOPMOST, 0u);
  // Start after a failed OpenLocalDB must report an error and leave the connector closed. With an
  // empty folder the bare name data_table.db would resolve to the working folder, hence the file
  // check below.
  manager.Start();
  EXPECT_TRUE(m_project.Reported(u"error : CDBManager::Start"));
  EXPECT_FALSE(manager.GetConnector().IsOpened());
  EXPECT_FALSE(fs::exists("data_table.db")) << "never in the working folder";
}

TEST_F(DBManagerTest, StartLoadsTagsAndDevicesAndLinksThem) {
  {
    CDBConnector connector(m_project);
    // The connector opens its file before a manager has used this folder, so the test makes the
    // folder itself.
    fs::create_directories(qm::NativePath(m_dbFolder));
    ASSERT_TRUE(connector.Open(DataPath()));
    ASSERT_EQ(connector.AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
    // The system id K1 equals the key of the slave device added above; that match links the tag to
    // the device. The tag below belongs to P, which has no device.
    ASSERT_EQ(connector.AddTagRow(u"K1", u"", u"int", u"speed", u"7", u"", u"false", u""), DB_DONE);
    ASSERT_EQ(connector.AddTagRow(u"P", u"picture\\a.svg", u"double", u"level[2]", u"1;2", u"",
                                  u"true", u""),
              DB_DONE);
  }
  CDBManager manager(m_project, false);
  ASSERT_TRUE(manager.OpenLocalDB(m_dbFolder));
  manager.Start();
  EXPECT_TRUE(manager.GetConnector().IsOpened());
  EXPECT_TRUE(manager.GetRecording());
  ASSERT_NE(manager.FindTag(u"@K1.speed"), nullptr);
  // The row was written as level[2] with the values 1;2, but the tag is found by its name without
  // the element count.
  ASSERT_NE(manager.FindTag(u"@P.level"), nullptr);
  SlaveDeviceStruct *device = manager.FindSlaveDevice(u"K1");
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->variables.size(), 1u);
  EXPECT_EQ(device->variables.at(u"speed"), manager.FindTag(u"@K1.speed"));
  // bound and pNode are separate results: the page tag ends up bound although its node is null,
  // while the device tag is left out altogether.
  manager.ConnectDBNodes(manager.GetTagMap());
  EXPECT_FALSE(manager.FindTag(u"@K1.speed")->bound) << "a device tag is never bound";
  EXPECT_TRUE(manager.FindTag(u"@P.level")->bound);
  EXPECT_EQ(manager.FindTag(u"@P.level")->pNode, nullptr) << "no page holds it";
  manager.FreeMaps();
  EXPECT_EQ(manager.FindTag(u"@K1.speed"), nullptr);
  EXPECT_EQ(manager.FindSlaveDevice(u"K1"), nullptr);
  EXPECT_TRUE(manager.GetMasterDeviceMap().empty());
}

TEST_F(DBManagerTest, StartOutsideSystemTimeEmptiesTheHistoryTables) {
  CDBManager manager(m_project, false);
  ASSERT_TRUE(manager.OpenLocalDB(m_dbFolder));
  manager.Start();
  ASSERT_EQ(manager.AddVariable(u"P", u"picture\\a.svg", u"int", u"x", u"1", u"", u"true", u""),
            DB_DONE);
  manager.GetConnector().InsertHistoryValue(u"HISTORY_P_x", 1, u"1");
  qm::SqliteDatabase peer;
  peer.Open(DataPath());
  // The statement lives only for the call, so no unfinished read stays open on the file when Start
  // runs again.
  auto rows = [&] {
    qm::SqliteStatement count = peer.Prepare(u"SELECT count(*) FROM HISTORY_P_x");
    count.Step();
    return count.GetInt(0);
  };
  manager.Start();
  EXPECT_EQ(rows(), 1) << "system time keeps history across starts";
  // The time mode is the only thing changed between the two starts, so the emptied table can be
  // put down to it. Outside system time the stamps count elapsed run time, which old rows would
  // not share with a new run.
  m_project.m_systemTime = false;
  manager.Start();
  EXPECT_EQ(rows(), 0);
}

} // namespace
