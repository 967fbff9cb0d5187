/*
 * Checks the task table and the exchange of tags through export files, using real SQLite files in
 * a temporary folder. Writes go through a manager made without a thread of its own, and the
 * results are read back through a second connection or through the manager's own lookups. The
 * exchange tests build on the same fixture, which opens the local database before they start the
 * manager. Their import sources are either a fresh export or tables written by hand in SQL.
 */
#include "sdk/db/DBManager.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "tests/support/DBTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The member order matters: m_dbFolder is built from m_folder, and m_manager takes m_project.
// Destruction runs in reverse, so the manager goes while its folder and project still exist.
class DBManagerTasksTest : public ::testing::Test {
protected:
  DBManagerTasksTest()
      : m_folder("qm_dbtasks"), m_dbFolder(qm::FromUtf8((m_folder.Path() / "db").string()) + u"/"),
        m_manager(m_project, false) {
    EXPECT_TRUE(m_manager.OpenLocalDB(m_dbFolder));
  }
  // Opens a connection of its own on each call, so it sees what is stored in the file and not
  // state the manager holds. Rows come in rowid order, as in LoadTaskInfo.
  qm::SqliteTable Rows() {
    qm::SqliteDatabase peer;
    peer.Open(m_dbFolder + u"quilmlar.db");
    return peer.GetTable(u"SELECT TASKID, TASK_MODULE, TASK_CYCLE, ACTIVE, CPU, PRIORITY FROM "
                         u"TASKINFO ORDER BY rowid");
  }
  CString Cell(int row, int column) { return Rows().GetText(row, column); }

  qm::test::TempFolder m_folder;
  CString m_dbFolder;
  qm::test::DBTestProject m_project;
  CDBManager m_manager;
};

// OpenLocalDB on a new folder has already put one row into TASKINFO. The other task tests count on
// that "logic_svg" row being at index 0.
TEST_F(DBManagerTasksTest, ANewProjectLoadsTheDefaultTask) {
  std::vector<TaskInfoRow> rows;
  ASSERT_TRUE(m_manager.LoadTaskInfo(rows));
  ASSERT_EQ(rows.size(), 1u);
  const TaskInfoRow &task = rows[0];
  EXPECT_EQ(task.taskId, u"logic_svg");
  EXPECT_EQ(task.module, u"logic_svg");
  EXPECT_EQ(task.cycle, 24);
  EXPECT_EQ(task.active, 1);
  EXPECT_EQ(task.cpu, 0);
  EXPECT_EQ(task.priority, u"THREAD_PRIORITY_NORMAL");
}

// The table holds logic_svg, motor, logic_svg, late and nulls in that order. The load stops at the
// third row, so two rows return and late is not reached.
TEST_F(DBManagerTasksTest, ADuplicateTaskIdEndsTheLoad) {
  m_manager.AddTaskInfo(u" motor ", u"motor.so", 12, 0, 2, u"THREAD_PRIORITY_HIGHEST");
  m_manager.AddTaskInfo(u"logic_svg", u"again", 1, 1, 1, u"");
  m_manager.AddTaskInfo(u"late", u"late", 1, 1, 1, u"");
  {
    qm::SqliteDatabase peer;
    peer.Open(m_dbFolder + u"quilmlar.db");
    // Only TASKID is given, so the row shows what LoadTaskInfo makes of columns without a value.
    peer.Exec(u"INSERT INTO TASKINFO (TASKID) VALUES ('nulls')");
  }
  std::vector<TaskInfoRow> rows;
  EXPECT_TRUE(m_manager.LoadTaskInfo(rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].taskId, u"logic_svg");
  EXPECT_EQ(rows[0].module, u"logic_svg") << "the first row stays";
  EXPECT_EQ(rows[1].taskId, u"motor") << "texts are trimmed";
  EXPECT_TRUE(m_project.Reported(u"error : Taskid is duplication logic_svg"));

  // Removes both logic_svg rows, since the WHERE clause matches by id. The empty id deletes
  // nothing, which leaves motor, late and nulls: three rows, with nulls at index 2.
  m_manager.DeleteTaskInfo(u"logic_svg");
  m_manager.DeleteTaskInfo(u"");
  std::vector<TaskInfoRow> after;
  EXPECT_TRUE(m_manager.LoadTaskInfo(after));
  ASSERT_EQ(after.size(), 3u);
  const TaskInfoRow &nulls = after[2];
  EXPECT_EQ(nulls.taskId, u"nulls");
  EXPECT_EQ(nulls.cycle, 0);
  EXPECT_EQ(nulls.module, u"");
}

// The cases share one row and run in order. The last two use keys in the wrong case and expect the
// values left by earlier cases, 48 and 3, so reordering the list can break them.
TEST_F(DBManagerTasksTest, PropertiesUpdateTheirColumn) {
  const struct {
    const char16_t *key;
    const char16_t *value;
    // Index into the SELECT list of Rows(), where 0 is TASKID.
    int column;
    const char16_t *stored;
  } cases[] = {
      {u"task_module", u"m2", 1, u"m2"},
      {u"cycle", u"48", 2, u"48"},
      {u"active", u"false", 3, u"0"},
      {u"active", u"true", 3, u"1"},
      {u"active", u"1", 3, u"0"},
      {u"active", u"In", 3, u"1"},
      {u"active", u"TRUE", 3, u"0"},
      {u"CPU", u"3", 4, u"3"},
      {u"priority", u"THREAD_PRIORITY_LOWEST", 5, u"THREAD_PRIORITY_LOWEST"},
      {u"Cycle", u"99", 2, u"48"},
      {u"cpu", u"9", 4, u"3"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.key) + u"=" + c.value));
    m_manager.UpdateTaskInfo(u"logic_svg", c.key, c.value);
    EXPECT_EQ(Cell(0, c.column), c.stored);
  }
  EXPECT_EQ(Rows().RowCount(), 1);
}

class DBManagerExchangeTest : public DBManagerTasksTest {
protected:
  DBManagerExchangeTest() { m_manager.Start(); }
  CString File(const char *name) { return qm::FromUtf8((m_folder.Path() / name).string()); }
};

TEST_F(DBManagerExchangeTest, ExportThenImportRestoresTypesArraysAndValues) {
  ASSERT_EQ(m_manager.AddVariable(u"P", u"picture\\a.svg", u"int", u"a[2][2]", u"1;2;3;4", u"",
                                  u"true", u"grid"),
            DB_DONE);
  ASSERT_EQ(
      m_manager.AddVariable(u"P", u"global\\g.svg", u"string", u"s", u"hello", u"", u"false", u""),
      DB_DONE);
  ASSERT_EQ(m_manager.AddVariable(u"K1", u"", u"double", u"d", u"2.5", u"", u"false", u""),
            DB_DONE);
  const CString file = File("export.db");
  ASSERT_TRUE(m_manager.ExportDataTable(file));
  {
    qm::SqliteDatabase peer;
    peer.Open(file);
    // Compares the stored CREATE statement letter for letter, so a changed column, type or blank
    // in the exported table fails here.
    EXPECT_EQ(
        peer.GetTable(u"SELECT sql FROM sqlite_master WHERE name = 'DATA_TABLE'").GetText(0, 0),
        u"CREATE TABLE DATA_TABLE (SYSID char not null, PAGENAME char, TYPE char(16) not null, "
        u"TAGID char(255) not null, VARIABLE char(255) not null, VALUE char, HISTORY char, "
        u"DESCRIPTION char(255))");
    const qm::SqliteTable rows =
        peer.GetTable(u"SELECT SYSID, TYPE, TAGID, VARIABLE, VALUE, HISTORY FROM DATA_TABLE ORDER "
                      u"BY TAGID");
    ASSERT_EQ(rows.RowCount(), 2) << "no device tags";
    EXPECT_EQ(rows.GetText(0, 2), u"@P.a");
    EXPECT_EQ(rows.GetText(0, 3), u"a[2][2]");
    // The array was added with "true" for its history, yet the exported row holds "false"; the tag
    // imported below has the same value.
    EXPECT_EQ(rows.GetText(0, 5), u"false");
    EXPECT_EQ(rows.GetText(1, 1), u"string");
  }
  // Into another project: the same tags come back whole.
  qm::test::TempFolder other("qm_dbimport");
  qm::test::DBTestProject project;
  // The target has a folder and a project of its own, so the tags found in it can only have come
  // through the file.
  CDBManager target(project, false);
  ASSERT_TRUE(target.OpenLocalDB(qm::FromUtf8((other.Path() / "db").string()) + u"/"));
  target.Start();
  target.ImportDataTable(file);
  const DBDataStruct *a = target.FindTag(u"@P.a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->type, DEF_INT);
  // The dimensions [2][2] give 2 * 2 = 4 elements, one for each value in the list.
  EXPECT_EQ(a->count, 4);
  EXPECT_EQ(a->dimension, u"[2][2]");
  EXPECT_EQ(a->history, u"false");
  EXPECT_EQ(a->description, u"grid");
  CString text;
  int type = -1;
  EXPECT_EQ(target.Getvalue(u"@P.a", text, type), DB_DONE);
  // The joined text puts ";" after the last element too, so it has one separator more than the
  // text that was added.
  EXPECT_EQ(text, u"1;2;3;4;");
  EXPECT_EQ(target.Getvalue(u"@P.s", text, type), DB_DONE);
  EXPECT_EQ(text, u"hello");
  EXPECT_EQ(target.FindTag(u"@K1.d"), nullptr);
}

// The existing table has a single column and a single row, so both a replaced schema and an added
// row would show.
TEST_F(DBManagerExchangeTest, ExportNeverOverwritesAnExistingTable) {
  ASSERT_EQ(m_manager.AddVariable(u"P", u"", u"int", u"x", u"1", u"", u"false", u""), DB_DONE);
  const CString file = File("held.db");
  {
    qm::SqliteDatabase peer;
    peer.Open(file);
    peer.Exec(u"CREATE TABLE DATA_TABLE (VARIABLE char); INSERT INTO DATA_TABLE VALUES ('mine');");
  }
  EXPECT_FALSE(m_manager.ExportDataTable(file));
  EXPECT_TRUE(m_project.Reported(u"error : Export db already has a db table (DATA_TABLE)"));
  qm::SqliteDatabase peer;
  peer.Open(file);
  const qm::SqliteTable rows = peer.GetTable(u"SELECT * FROM DATA_TABLE");
  ASSERT_EQ(rows.RowCount(), 1);
  EXPECT_EQ(rows.ColumnCount(), 1);
  EXPECT_EQ(rows.GetText(0, 0), u"mine");
}

TEST_F(DBManagerExchangeTest, ImportTakesOtherProjectsAndSkipsRefusedRows) {
  const CString file = File("source.db");
  {
    qm::SqliteDatabase peer;
    peer.Open(file);
    // MODE is a column the exported layout lacks, and TAGID holds bare names such as 'x'. The tags
    // are still expected under ids that start with "@" and the system id.
    peer.Exec(
        u"CREATE TABLE DATA_TABLE (SYSID char not null, PAGENAME char, MODE char(16), TYPE "
        u"char(16) not null, TAGID char(255) not null, VARIABLE char(255) not null, VALUE "
        u"char, HISTORY char, DESCRIPTION char(255));"
        u"INSERT INTO DATA_TABLE VALUES ('Other Plant', 'picture\\a.svg', 'm', 'int', 'x', "
        u"'x', '5', 'false', '');"
        u"INSERT INTO DATA_TABLE VALUES ('P', '', '', 'bool', 'b', 'b', 'true', 'false', '');"
        u"INSERT INTO DATA_TABLE VALUES ('P', '', '', 'bool', 'b', 'b', 'false', 'false', '');"
        u"INSERT INTO DATA_TABLE VALUES ('P', '', NULL, 'int', 'y', 'y', '2', NULL, NULL);");
  }
  m_manager.ImportDataTable(file);
  const DBDataStruct *x = m_manager.FindTag(u"@Other_Plant.x");
  ASSERT_NE(x, nullptr) << "blanks of the system id become \"_\"";
  EXPECT_EQ(x->pageName, u"picture\\a.svg");
  ASSERT_NE(m_manager.FindTag(u"@P.b"), nullptr);
  EXPECT_EQ(m_manager.FindTag(u"@P.b")->value, u"true") << "the refused duplicate is skipped";
  EXPECT_NE(m_manager.FindTag(u"@P.y"), nullptr) << "the import goes on after a refusal";

  qm::ScriptedAnswerer answers;
  const CString empty = File("empty.db");
  m_manager.ImportDataTable(empty);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text, u"Import db does not db table (DATA_TABLE) ");
}

// A tag the data table holds must never outgrow what a tag may be, nor carry a name that no
// statement can name again: such rows are refused with a report, the others come in.
TEST_F(DBManagerExchangeTest, ImportRefusesHugeArraysAndNamesHoldingNul) {
  const CString file = File("hostile.db");
  {
    qm::SqliteDatabase peer;
    peer.Open(file);
    // The limit counts elements over all dimensions: wide has 2 * 32769 = 65538 and is refused,
    // while most has exactly 65536 and comes in.
    peer.Exec(u"CREATE TABLE DATA_TABLE (SYSID char not null, PAGENAME char, TYPE char(16) not "
              u"null, TAGID char(255) not null, VARIABLE char(255) not null, VALUE char, HISTORY "
              u"char, DESCRIPTION char(255));"
              u"INSERT INTO DATA_TABLE VALUES ('P', '', 'int', 'huge', 'huge[67108864]', '', "
              u"'false', '');"
              u"INSERT INTO DATA_TABLE VALUES ('P', '', 'int', 'wide', 'wide[2][32769]', '', "
              u"'false', '');"
              u"INSERT INTO DATA_TABLE VALUES ('P', '', 'int', 'most', 'most[65536]', '', "
              u"'false', '');"
              u"INSERT INTO DATA_TABLE VALUES ('P', '', 'int', 'n', 'n' || char(0) || 'x', '1', "
              u"'false', '');"
              u"INSERT INTO DATA_TABLE VALUES ('Q' || char(0), '', 'int', 'q', 'q', '1', "
              u"'false', '');");
  }
  m_manager.ImportDataTable(file);
  EXPECT_EQ(m_manager.FindTag(u"@P.huge"), nullptr);
  EXPECT_EQ(m_manager.FindTag(u"@P.wide"), nullptr);
  ASSERT_NE(m_manager.FindTag(u"@P.most"), nullptr);
  EXPECT_EQ(m_manager.FindTag(u"@P.most")->count, 65536);
  EXPECT_TRUE(
      m_project.Reported(u"error : Import tag has more than 65536 elements : huge[67108864]"));
  EXPECT_TRUE(
      m_project.Reported(u"error : Import tag has more than 65536 elements : wide[2][32769]"));
  // Two rows carry a NUL, one in the variable n and one in the system id Q. The report text is the
  // same for both, so the reports are counted.
  int refusedNames = 0;
  for (const auto &report : m_project.Reports())
    refusedNames += report == u"error : Import tag name holds a NUL character";
  EXPECT_EQ(refusedNames, 2);
  // The length is passed because a view made from the bare literal would end at the NUL. "@P.n",
  // the NUL and "x" make 6 characters.
  EXPECT_EQ(m_manager.FindTag(CString(std::u16string_view(u"@P.n\0x", 6))), nullptr);
  EXPECT_EQ(m_manager.FindTag(CString(std::u16string_view(u"@Q\0.q", 5))), nullptr);
}

// A row already holding a NUL in its name (a database written before imports refused them)
// can still be deleted.
TEST_F(DBManagerExchangeTest, ATagNamedWithNulIsDeleted) {
  const CString sysId(std::u16string_view(u"P\0s", 3));
  const CString variable(std::u16string_view(u"v\0w", 3));
  ASSERT_EQ(m_manager.AddVariable(sysId, u"", u"int", variable, u"1", u"", u"false", u""), DB_DONE);
  // Joins to 1 + 3 + 1 + 3 = 8 characters with both NULs kept; a cut at the first NUL would look
  // up a different id.
  const CString tagId = u"@" + sysId + u"." + variable;
  ASSERT_NE(m_manager.FindTag(tagId), nullptr);
  EXPECT_EQ(m_manager.DeleteVariable(sysId, variable), DB_DONE);
  EXPECT_EQ(m_manager.FindTag(tagId), nullptr);
  EXPECT_EQ(m_manager.DeleteVariable(sysId, variable), DB_TAG_NOT_FOUND);
}

} // namespace
