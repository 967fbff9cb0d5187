/*
 * Runs the connector's tag methods on a database and checks the outcome through m_peer, which
 * reads and prepares rows and tables directly, and through the reports collected by m_project. The
 * fixture opens the databases before each test, so a test starts by adding its own rows. Most
 * checks concern what happens to a tag's history table when its row is added, loaded, changed or
 * deleted.
 */
#include "sdk/db/DBConnector.h"

#include "sdk/core/TypedMemory.h"
#include "tests/support/DBTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The base class supplies the connector, the peer and query helpers such as Cell, Number, Columns
// and TableExists.
class DBConnectorTagsTest : public ::testing::Test, protected qm::test::DBConnectorTestBase {
protected:
  void SetUp() override { OpenBoth(); }

  // The argument order differs from ModifyTagRow: the fields that decide about the history come
  // first, and value, page and mode are optional at the end.
  int Modify(const CString &former, const CString &sysId, const CString &type,
             const CString &variable, const CString &history, const CString &description,
             const CString &value = u"", const CString &page = u"", const CString &mode = u"") {
    return m_connector.ModifyTagRow(former, sysId, page, type, variable, value, mode, history,
                                    description);
  }
  // The name goes into the SQL unquoted, so it has to be a plain identifier.
  int Rows(const CString &table) { return Number(u"SELECT count(*) FROM " + table); }
};

// The 2 by 3 dimension gives six elements and so the columns VALUE_0 to VALUE_5, while the id
// drops the dimension.
TEST_F(DBConnectorTagsTest, DeviceArrayWithHistory) {
  ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"level[2][3]", u"1;2", u"m", u"true",
                                  u"tank level"),
            DB_DONE);
  const qm::SqliteTable row = m_peer.GetTable(u"SELECT * FROM DATA_TABLE");
  ASSERT_EQ(row.RowCount(), 1);
  EXPECT_EQ(row.GetText(0, u"TAGID"), u"@K1.level");
  EXPECT_EQ(row.GetText(0, u"VARIABLE"), u"level[2][3]");
  EXPECT_EQ(row.GetText(0, u"SYSID"), u"K1");
  EXPECT_EQ(row.GetText(0, u"MODE"), u"m");
  EXPECT_EQ(row.GetText(0, u"HISTORY"), u"true");
  EXPECT_EQ(Columns(u"HISTORY_K1_level"),
            (std::vector<CString>{u"TIME", u"VALUE_0", u"VALUE_1", u"VALUE_2", u"VALUE_3",
                                  u"VALUE_4", u"VALUE_5"}));
}

TEST_F(DBConnectorTagsTest, AddStartsWithAnEmptyHistory) {
  // The extra column and the old row must both vanish, which shows that the table is made anew and
  // not merely emptied.
  m_peer.Exec(u"CREATE TABLE HISTORY_K1_a (TIME DATETIME, VALUE char, EXTRA char);"
              u"INSERT INTO HISTORY_K1_a VALUES ('t', '1', 'x')");
  ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"a", u"", u"", u"true", u""), DB_DONE)
      << (m_project.Reports().empty() ? "" : qm::ToUtf8(m_project.Reports()[0]));
  EXPECT_EQ(Rows(u"HISTORY_K1_a"), 0);
  EXPECT_EQ(Columns(u"HISTORY_K1_a"), (std::vector<CString>{u"TIME", u"VALUE"}));
  // Without a size, or with a size below 2, the table has one value column.
  ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"one[1]", u"", u"", u"true", u""), DB_DONE);
  EXPECT_EQ(Columns(u"HISTORY_K1_one"), (std::vector<CString>{u"TIME", u"VALUE"}));
  // The bracket comes first, so nothing is split off and the id carries the whole text.
  ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"[x][2]", u"", u"", u"false", u""), DB_DONE);
  EXPECT_EQ(Cell(u"SELECT TAGID FROM DATA_TABLE WHERE VARIABLE = '[x][2]'"), u"@K1.[x][2]");
}

// The rows cover an array, a second row with the same id, a recording tag without a table, and
// history written as "TRUE".
TEST_F(DBConnectorTagsTest, LoadFillsRecordsAndKeepsTheFirstOfADuplicate) {
  m_peer.Exec(u"INSERT INTO DATA_TABLE (SYSID, PAGENAME, MODE, TYPE, TAGID, VARIABLE, VALUE, "
              u"HISTORY, DESCRIPTION) VALUES "
              u"('P', 'picture\\main.svg', '', 'int', '@P.level', 'level[2][2]', '1;2;3', "
              u"'false', 'first'),"
              u"('P', 'picture\\other.svg', '', 'double', '@P.level', 'level', '9', 'false', "
              u"'second'),"
              u"('K1', NULL, NULL, 'string', '@K1.name', 'name', 'pump', 'true', NULL),"
              u"('K1', '', '', 'bool', '@K1.on', 'on', 'TRUE', 'TRUE', '')");
  DBDataMap tags;
  m_connector.LoadDataTable(tags);
  // Four rows with one repeated id leave three records.
  ASSERT_EQ(tags.size(), 3u);
  const DBDataStruct &level = *tags.at(u"@P.level");
  EXPECT_EQ(level.description, u"first");
  EXPECT_EQ(level.key, u"P.level[2][2]");
  EXPECT_EQ(level.variable, u"level");
  EXPECT_EQ(level.dimension, u"[2][2]");
  EXPECT_EQ(level.count, 4);
  EXPECT_EQ(level.type, DEF_INT);
  EXPECT_EQ(level.pageName, u"picture\\main.svg");
  std::int32_t third = 0;
  // Elements are four bytes wide, so offset 8 is the third one, filled from the 3 in "1;2;3".
  std::memcpy(&third, static_cast<const char *>(level.pValue) + 8, 4);
  EXPECT_EQ(third, 3);
  ASSERT_NE(level.pOldValue, nullptr);
  const DBDataStruct &name = *tags.at(u"@K1.name");
  // A NULL page name is read as an empty string.
  EXPECT_EQ(name.pageName, u"");
  EXPECT_EQ(GetStringSlot(name.pValue), u"pump");
  // Recording without a table: off in memory, the row unchanged.
  EXPECT_EQ(name.history, u"false");
  EXPECT_EQ(Cell(u"SELECT HISTORY FROM DATA_TABLE WHERE TAGID = '@K1.name'"), u"true");
  // "TRUE" is not the exact "true" that loading looks for, so the text stays and no warning
  // appears for this tag.
  EXPECT_EQ(tags.at(u"@K1.on")->history, u"TRUE");
  const std::vector<CString> reports = m_project.Reports();
  // Reports follow the row order: the duplicate is the second row, the missing table belongs to
  // the third.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], u"error : Exist Object TagId ; @P.level");
  EXPECT_EQ(reports[1], u"warning : history table set true @K1.name, but history table not exist.");
}

// The cases form a chain, each starting from the tag the one before left behind. The element count
// case passes "float" because the type case has just set it, so reordering them changes what they
// test.
TEST_F(DBConnectorTagsTest, ModifyKeepsHistoryWhileTheRecordedShapeStays) {
  ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"level[3]", u"", u"", u"true", u""),
            DB_DONE);
  // Leaves exactly one row, so afterwards 1 means the table was kept and 0 that it was made again.
  auto fill = [&] {
    m_peer.Exec(u"DELETE FROM HISTORY_K1_level; INSERT INTO HISTORY_K1_level (TIME) VALUES ('t')");
  };
  const struct {
    const char *name;
    std::function<int()> change;
    const char16_t *table;
    int rows; // -1: no table
  } cases[] = {
      {"description",
       [&] { return Modify(u"@K1.level", u"K1", u"int", u"level[3]", u"true", u"d"); },
       u"HISTORY_K1_level", 1},
      {"value, page and mode",
       [&] {
         // The former id carries an index on purpose: it is cut off before the ids are compared,
         // so the history is still kept.
         return Modify(u"@K1.level[2]", u"K1", u"int", u"level[3]", u"true", u"d", u"4;5;6",
                       u"picture\\p.svg", u"m");
       },
       u"HISTORY_K1_level", 1},
      {"shape of the same size",
       [&] { return Modify(u"@K1.level", u"K1", u"int", u"level[1][3]", u"true", u"d"); },
       u"HISTORY_K1_level", 1},
      {"type", [&] { return Modify(u"@K1.level", u"K1", u"float", u"level[3]", u"true", u"d"); },
       u"HISTORY_K1_level", 0},
      {"element count",
       [&] { return Modify(u"@K1.level", u"K1", u"float", u"level[4]", u"true", u"d"); },
       u"HISTORY_K1_level", 0},
      {"rename", [&] { return Modify(u"@K1.level", u"K1", u"float", u"depth[4]", u"true", u"d"); },
       u"HISTORY_K1_depth", 0},
      {"recording off",
       [&] { return Modify(u"@K1.depth", u"K1", u"float", u"depth[4]", u"false", u"d"); },
       u"HISTORY_K1_depth", -1},
      {"recording on again",
       [&] { return Modify(u"@K1.depth", u"K1", u"float", u"depth[4]", u"true", u"d"); },
       u"HISTORY_K1_depth", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The tag is called level up to the rename and depth after it, so the row goes into whichever
    // table exists.
    if (TableExists(u"HISTORY_K1_level"))
      fill();
    if (TableExists(u"HISTORY_K1_depth"))
      m_peer.Exec(u"INSERT INTO HISTORY_K1_depth (TIME) VALUES ('t')");
    EXPECT_EQ(c.change(), DB_DONE);
    if (c.rows < 0) {
      EXPECT_FALSE(TableExists(c.table));
    } else {
      // Stops here when the table is missing, since counting its rows would then make no sense.
      ASSERT_TRUE(TableExists(c.table));
      EXPECT_EQ(Rows(c.table), c.rows);
    }
  }
  // The rename has to remove the table of the old name as well as create the new one.
  EXPECT_FALSE(TableExists(u"HISTORY_K1_level"));
  EXPECT_EQ(Number(u"SELECT count(*) FROM DATA_TABLE"), 1);
  EXPECT_EQ(Cell(u"SELECT TAGID || ' ' || VARIABLE || ' ' || TYPE FROM DATA_TABLE"),
            u"@K1.depth depth[4] float");
  EXPECT_TRUE(m_project.Reports().empty());
}

// The index in the former id does not limit the change to one element; the row of "@K1.level" is
// updated.
TEST_F(DBConnectorTagsTest, ModifyWithAnIndexedFormerIdChangesTheWholeTag) {
  ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"level[4]", u"", u"", u"false", u""),
            DB_DONE);
  EXPECT_EQ(Modify(u"@K1.level[3]", u"K1", u"int", u"level[4]", u"false", u"new"), DB_DONE);
  EXPECT_EQ(Cell(u"SELECT DESCRIPTION FROM DATA_TABLE WHERE TAGID = '@K1.level'"), u"new");
  // The start of an id is not enough: "@K1.lev" matches no row.
  EXPECT_EQ(Modify(u"@K1.lev", u"K1", u"int", u"level[4]", u"false", u"x"), DB_TAG_NOT_FOUND);
  // A table that would pass the column limit is not made on change either.
  EXPECT_EQ(Modify(u"@K1.level", u"K1", u"int", u"level[2001]", u"true", u""), DB_DONE);
  // The change itself succeeds, but the stored history is switched off because no table was made.
  EXPECT_EQ(Cell(u"SELECT HISTORY FROM DATA_TABLE"), u"false");
  EXPECT_FALSE(TableExists(u"HISTORY_K1_level"));
}

// A refused rename must leave the rows and the history tables as they were.
TEST_F(DBConnectorTagsTest, ModifyRefusesARenameOntoAnotherTagsId) {
  ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"a", u"1", u"", u"true", u"first"), DB_DONE);
  ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"b", u"2", u"", u"false", u"second"),
            DB_DONE);
  ASSERT_EQ(m_connector.AddTagRow(u"K2", u"", u"int", u"a", u"3", u"", u"false", u"third"),
            DB_DONE);
  // This row would be lost if the target's table were dropped or rebuilt before the refusal.
  m_peer.Exec(u"INSERT INTO HISTORY_K1_a (TIME) VALUES ('t')");
  // Joins the compared columns of the tags into one string, so a single comparison shows a change
  // in them.
  const CString rows = u"SELECT group_concat(SYSID || TAGID || VARIABLE || VALUE || HISTORY || "
                       u"DESCRIPTION, ';') FROM DATA_TABLE";
  const CString before = Cell(rows);
  // Onto another tag by a new name, by a new system id, and by both.
  const struct {
    // In the last case "b[2]" still clashes with b, because the dimension is not part of the id.
    const char16_t *former, *sysId, *variable;
  } cases[] = {{u"@K1.b", u"K1", u"a"}, {u"@K2.a", u"K1", u"a"}, {u"@K2.a", u"K1", u"b[2]"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.former) + u" -> " + c.sysId + u"." + c.variable));
    // Without this a report from an earlier case could satisfy the check below.
    m_project.ClearReports();
    EXPECT_EQ(Modify(c.former, c.sysId, u"float", c.variable, u"true", u"changed"), DB_EXIST_TAG);
    EXPECT_EQ(Cell(rows), before);
    EXPECT_EQ(Rows(u"HISTORY_K1_a"), 1);
    // The text ends after the system id because the targets differ in name but all belong to K1.
    EXPECT_TRUE(m_project.Reported(u"error : Exist Object TagId ; @K1."));
  }
  // The refused calls asked for recording, yet the former tags got no tables.
  EXPECT_FALSE(TableExists(u"HISTORY_K1_b"));
  EXPECT_FALSE(TableExists(u"HISTORY_K2_a"));
}

// Tags a and b should go. The others stay for one reason each: c has no page, d belongs to another
// system, and the system id of e differs in case.
TEST_F(DBConnectorTagsTest, RegenerationRemovesOnlyThePagesTags) {
  const struct {
    const char16_t *sysId, *page, *variable, *history;
  } rows[] = {
      {u"Plant", u"picture\\a.svg", u"a", u"true"},
      {u"Plant", u"global\\g.svg", u"b", u"TRUE"},
      {u"Plant", u"", u"c", u"true"},
      {u"K1", u"", u"d", u"true"},
      {u"plant", u"picture\\a.svg", u"e", u"false"},
  };
  for (const auto &row : rows)
    ASSERT_EQ(m_connector.AddTagRow(row.sysId, row.page, u"int", row.variable, u"", u"",
                                    row.history, u""),
              DB_DONE);
  // Adding b with "TRUE" makes no table, since adding looks for the exact "true". It is made by
  // hand to show that deletion ignores the case.
  m_peer.Exec(u"CREATE TABLE HISTORY_Plant_b (TIME DATETIME not null, VALUE char)");
  m_connector.DeleteProjectTags(u"Plant");
  EXPECT_EQ(Cell(u"SELECT group_concat(TAGID, ' ') FROM DATA_TABLE"), u"@Plant.c @K1.d @plant.e");
  EXPECT_FALSE(TableExists(u"HISTORY_Plant_a"));
  EXPECT_FALSE(TableExists(u"HISTORY_Plant_b"));
  EXPECT_TRUE(TableExists(u"HISTORY_Plant_c"));
  EXPECT_TRUE(TableExists(u"HISTORY_K1_d"));
  // Both calls fill the same list, so the result also shows that the method appends.
  std::vector<CString> variables;
  m_connector.GetDeviceVariables(u"K1", variables);
  m_connector.GetDeviceVariables(u"Plant", variables);
  EXPECT_EQ(variables, (std::vector<CString>{u"d", u"c"}));
}

// The second delete names the array without its size and still means the same id, which is gone by
// then.
TEST_F(DBConnectorTagsTest, DeleteDropsTheTagsTable) {
  ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"a[2]", u"", u"", u"true", u""), DB_DONE);
  EXPECT_EQ(m_connector.DeleteTagRow(u"K1", u"a[2]"), DB_DONE);
  EXPECT_FALSE(TableExists(u"HISTORY_K1_a"));
  EXPECT_EQ(Number(u"SELECT count(*) FROM DATA_TABLE"), 0);
  EXPECT_EQ(m_connector.DeleteTagRow(u"K1", u"a"), DB_TAG_NOT_FOUND);
}

} // namespace
