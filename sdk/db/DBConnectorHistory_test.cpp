/*
 * Checks the life of history tables: how they are named, created, filled, read by range, cleared,
 * rebuilt and dropped. The tests act through m_connector and use m_peer to run SQL directly,
 * either to look at the stored result or to lay down rows and tables that the connector would not
 * have made itself. Records are built with two equal value blocks, so a test has to alter the
 * current block before an array insert writes anything. m_project collects the reported messages,
 * and several tests end by requiring that there are none.
 */
#include "sdk/db/DBConnector.h"

#include "sdk/core/TextConvert.h"
#include "sdk/core/TypedMemory.h"
#include "tests/support/DBTestSupport.h"
#include "tests/support/JsonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// ReadHistoryRange joins its objects with commas only, so the brackets turn them into an array. An
// empty answer parses as an array of size 0.
Json::Value ParseRows(const CString &objects) {
  return qm::test::ParseJson(u"[" + objects + u"]");
}

// Each test starts with OpenBoth, so m_connector and m_peer are ready before its first line. The
// helpers below keep the tag rows and records short to write.
class DBConnectorHistoryTest : public ::testing::Test, protected qm::test::DBConnectorTestBase {
protected:
  void SetUp() override { OpenBoth(); }

  // By default this adds a recording int tag, which also creates its history table. An array is
  // asked for through the variable, as in "level[4]".
  int AddTag(const CString &sysId, const CString &variable, const CString &history = u"true",
             const CString &type = u"int") {
    return m_connector.AddTagRow(sysId, u"", type, variable, u"", u"", history, u"");
  }
  CString RowHistory(const CString &tagId) {
    qm::SqliteStatement select = m_peer.Prepare(u"SELECT HISTORY FROM DATA_TABLE WHERE TAGID = ?");
    select.Bind(1, tagId);
    return select.Step() ? select.GetText(0) : CString(u"<none>");
  }
  // A tag record as the manager holds it: both value blocks made from the value text.
  std::unique_ptr<DBDataStruct> Record(const CString &tagId, DataTypeCode type, int count,
                                       const CString &value = u"") {
    auto record = std::make_unique<DBDataStruct>();
    record->tagId = tagId;
    record->type = type;
    record->count = count;
    record->value = value;
    record->history = u"true";
    // The fields above must be set first, because the value blocks are made from the record's
    // type, count and value.
    CreateVariable(record.get());
    CreateOldVariable(record.get());
    return record;
  }
  // Copies the current block over the previous one, as the history writer does after a call.
  static void Remember(DBDataStruct &record) {
    // A count of 0 is a single value, so one element is still copied.
    CopyValueMemory(record.pOldValue, record.pValue, record.type, nullptr,
                    record.count < 2 ? 1 : record.count);
  }
  // Rows numbered 0..count-1 into a single-value table, one second apart from the time base.
  void FillRows(const CString &table, int count) {
    // One transaction around all inserts spares a commit for each of up to 3000 rows.
    m_peer.Exec(u"BEGIN");
    qm::SqliteStatement insert =
        m_peer.Prepare(u"INSERT INTO " + qm::QuoteIdentifier(table) + u" VALUES (?, ?)");
    for (int i = 0; i < count; ++i) {
      // Row i is stamped i seconds after the time base, so its value can be worked out from its
      // TIME and the other way round.
      insert.Bind(1, FormatDBTime(std::uint64_t(i) * qm::kFileTimeUnitsPerSecond));
      CString value;
      value.Format(u"%d", i);
      insert.Bind(2, value);
      insert.Execute();
      // The statement must be reset before it can be bound and run again for the next row.
      insert.Reset();
    }
    m_peer.Exec(u"COMMIT");
  }
};

TEST_F(DBConnectorHistoryTest, OneNameRuleForEveryOperation) {
  // System id "Line" and variable "a.b" make the tag id "@Line.a.b", and both dots become
  // underscores in the table name.
  ASSERT_EQ(AddTag(u"Line", u"a.b"), DB_DONE);
  EXPECT_TRUE(TableExists(u"HISTORY_Line_a_b"));
  EXPECT_EQ(Columns(u"HISTORY_Line_a_b"), (std::vector<CString>{u"TIME", u"VALUE"}));
  // The time counts in units of 100 nanoseconds from the start of 1601, so 10000 is one
  // millisecond and reads back as 00:00:00.001.
  m_connector.InsertHistoryValue(HistoryTableName(u"@Line.a.b"), 10000, u"7");
  EXPECT_EQ(Cell(u"SELECT TIME || '=' || VALUE FROM HISTORY_Line_a_b"),
            u"1601-01-01 00:00:00.001=7");
  // The to-time equals the row's own TIME, so a result also shows that the upper bound is
  // included.
  EXPECT_NE(m_connector.ReadHistoryRange(u"HISTORY_Line_a_b", u"VALUE", u"1601-01-01 00:00:00.000",
                                         u"1601-01-01 00:00:00.001"),
            u"");
  // Switching the record off must reach the same table that adding the tag created, by the same
  // name rule.
  auto record = Record(u"@Line.a.b", DEF_INT, 0);
  record->history = u"false";
  m_connector.SetTagHistory(record.get());
  EXPECT_FALSE(TableExists(u"HISTORY_Line_a_b"));
  EXPECT_EQ(RowHistory(u"@Line.a.b"), u"false");
  EXPECT_TRUE(m_project.Reports().empty());
}

TEST_F(DBConnectorHistoryTest, EachTableHasItsTimeIndexAndRangeReadsUseIt) {
  ASSERT_EQ(AddTag(u"K1", u"level[4]"), DB_DONE);
  EXPECT_EQ(Cell(u"SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = "
                 u"'IDX_HISTORY_K1_level'"),
            u"HISTORY_K1_level");
  // The plan is asked for the very text that ReadHistoryRange runs, so a change to that statement
  // is checked here too.
  qm::SqliteStatement plan = m_peer.Prepare(u"EXPLAIN QUERY PLAN " +
                                            HistoryRangeStatement(u"HISTORY_K1_level", u"VALUE_3"));
  CString details;
  while (plan.Step())
    details += plan.GetText(CString(u"detail")) + u"\n";
  EXPECT_NE(details.Find(u"USING INDEX IDX_HISTORY_K1_level"), -1) << qm::ToUtf8(details);
  // A temporary B-tree in the plan would mean that SQLite sorts the rows itself instead of reading
  // them in index order.
  EXPECT_EQ(details.Find(u"TEMP B-TREE"), -1) << qm::ToUtf8(details);
}

TEST_F(DBConnectorHistoryTest, OlderTablesGetTheirIndexWhenTheirTagLoads) {
  // The rows and tables are written by hand, so neither table has the index that
  // CreateHistoryTable adds. The second has no TIME column, so no index on TIME can be made for
  // it.
  m_peer.Exec(u"INSERT INTO DATA_TABLE (SYSID, TYPE, TAGID, VARIABLE, HISTORY) VALUES "
              u"('K1', 'int', '@K1.a', 'a', 'true'), ('K1', 'int', '@K1.b', 'b', 'true');"
              u"CREATE TABLE HISTORY_K1_a (TIME DATETIME not null, VALUE char);"
              u"CREATE TABLE HISTORY_K1_b (OTHER char);");
  DBDataMap tags;
  m_connector.LoadDataTable(tags);
  EXPECT_EQ(Number(u"SELECT count(*) FROM sqlite_master WHERE name = 'IDX_HISTORY_K1_a'"), 1);
  // A table without TIME loads without an index and is reported; its tag still loads.
  EXPECT_TRUE(m_project.Reported(u"error : "));
  // Both tags are in the map: the failed index of one table stops neither its own tag nor the
  // other.
  EXPECT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags.at(u"@K1.a")->history, u"true");
}

TEST_F(DBConnectorHistoryTest, CollidingTagsNeverShareATable) {
  // The first pair meets because "." becomes "_", the second because the names differ only in
  // letter case, which SQLite ignores.
  const struct {
    const char16_t *firstSys, *firstVar, *secondSys, *secondVar, *table;
  } pairs[] = {
      {u"A", u"b_c", u"A_b", u"c", u"HISTORY_A_b_c"},
      {u"P", u"x", u"p", u"X", u"HISTORY_P_x"},
  };
  for (const auto &pair : pairs) {
    SCOPED_TRACE(qm::ToUtf8(pair.table));
    m_project.ClearReports();
    const CString first = u"@" + CString(pair.firstSys) + u"." + pair.firstVar;
    const CString second = u"@" + CString(pair.secondSys) + u"." + pair.secondVar;
    ASSERT_EQ(AddTag(pair.firstSys, pair.firstVar), DB_DONE);
    // This one row is the witness: if any later step dropped or remade the shared table, the count
    // at the end of the loop would not be 1.
    m_connector.InsertHistoryValue(pair.table, 1, u"kept");
    // Add with history: the row is stored without it.
    EXPECT_EQ(AddTag(pair.secondSys, pair.secondVar), DB_DONE);
    // Adding answers DB_DONE although recording is refused, so the refusal shows only in the
    // stored HISTORY and in the report.
    EXPECT_EQ(RowHistory(second), u"false");
    EXPECT_TRUE(m_project.Reported(u"error : history of " + second));
    // Modify and switch-on are refused the same way.
    EXPECT_EQ(m_connector.ModifyTagRow(second, pair.secondSys, u"", u"int", pair.secondVar, u"",
                                       u"", u"true", u"changed"),
              DB_DONE);
    EXPECT_EQ(RowHistory(second), u"false");
    // Record sets history to "true", so this call asks for recording and is refused. It leaves
    // "false" in the record, which makes the next call with it a switch-off.
    auto record = Record(second, DEF_INT, 0);
    m_connector.SetTagHistory(record.get());
    EXPECT_EQ(record->history, u"false");
    EXPECT_EQ(RowHistory(second), u"false");
    // Switching the second off or deleting it leaves the first's table alone.
    m_connector.SetTagHistory(record.get());
    EXPECT_EQ(m_connector.DeleteTagRow(pair.secondSys, pair.secondVar), DB_DONE);
    // The switch-off found the table but also its earlier owner, so the table and its row had to
    // stay.
    EXPECT_EQ(Number(u"SELECT count(*) FROM " + CString(pair.table)), 1);
    EXPECT_EQ(RowHistory(first), u"true");
  }
}

TEST_F(DBConnectorHistoryTest, CollidingRowsOfOlderFiles) {
  // Both rows say 'true' for one table, a state that AddTagRow refuses to create and that is
  // therefore inserted directly.
  m_peer.Exec(u"INSERT INTO DATA_TABLE (SYSID, TYPE, TAGID, VARIABLE, HISTORY) VALUES "
              u"('A', 'int', '@A.b_c', 'b_c', 'true'), ('A_b', 'int', '@A_b.c', 'c', 'true');"
              u"CREATE TABLE HISTORY_A_b_c (TIME DATETIME not null, VALUE char);"
              u"INSERT INTO HISTORY_A_b_c VALUES ('t', '1');");
  DBDataMap tags;
  m_connector.LoadDataTable(tags);
  // The row inserted first has the lower rowid and keeps the table; the later tag is loaded with
  // recording off.
  EXPECT_EQ(tags.at(u"@A.b_c")->history, u"true");
  EXPECT_EQ(tags.at(u"@A_b.c")->history, u"false");
  EXPECT_TRUE(m_project.Reported(u"warning : history table set true @A_b.c, but history table "
                                 u"not exist."));
  // The later row cannot take the table over: changing its description keeps it off, and
  // changing the first's description keeps the first's rows.
  EXPECT_EQ(m_connector.ModifyTagRow(u"@A_b.c", u"A_b", u"", u"int", u"c", u"", u"", u"true", u"d"),
            DB_DONE);
  EXPECT_EQ(RowHistory(u"@A_b.c"), u"false");
  EXPECT_EQ(m_connector.ModifyTagRow(u"@A.b_c", u"A", u"", u"int", u"b_c", u"", u"", u"true", u"d"),
            DB_DONE);
  // Only the description changed, so the table was not made anew and the row 't' is still in it.
  EXPECT_EQ(Number(u"SELECT count(*) FROM HISTORY_A_b_c"), 1);
  // A rebuild keeps one table for the pair and turns the other tag off for good.
  m_peer.Exec(u"UPDATE DATA_TABLE SET HISTORY = 'true'");
  // Rows and records are both set back to "true", so the rebuild has to settle the clash again by
  // itself.
  for (auto &[id, record] : tags)
    record->history = u"true";
  m_project.ClearReports();
  m_connector.RebuildHistoryTables(tags);
  // The rebuild decides by map order, and "@A.b_c" comes before "@A_b.c".
  EXPECT_EQ(tags.at(u"@A.b_c")->history, u"true");
  EXPECT_EQ(tags.at(u"@A_b.c")->history, u"false");
  EXPECT_EQ(RowHistory(u"@A_b.c"), u"false");
  EXPECT_TRUE(m_project.Reported(u"error : history of @A_b.c"));
  EXPECT_TRUE(TableExists(u"HISTORY_A_b_c"));
  // The table is there but empty, as the rebuild drops and creates it even for the tag that keeps
  // it.
  EXPECT_EQ(Number(u"SELECT count(*) FROM HISTORY_A_b_c"), 0);
}

TEST_F(DBConnectorHistoryTest, ArraysUpTo1999ElementsRecord) {
  EXPECT_EQ(kMaxHistoryArrayElements, 1999);
  // The largest allowed array: 1999 value columns and TIME make 2000. Numbering starts at 0, so
  // the last column is VALUE_1998.
  ASSERT_EQ(AddTag(u"K1", u"big[1999]"), DB_DONE);
  EXPECT_EQ(Columns(u"HISTORY_K1_big").size(), 2000u);
  EXPECT_EQ(Columns(u"HISTORY_K1_big").back(), u"VALUE_1998");
  EXPECT_TRUE(m_project.Reports().empty());

  // 2000 elements would need 2001 columns: add, modify, switch-on and rebuild all refuse.
  ASSERT_EQ(AddTag(u"K1", u"huge[2000]"), DB_DONE);
  EXPECT_EQ(RowHistory(u"@K1.huge"), u"false");
  EXPECT_FALSE(TableExists(u"HISTORY_K1_huge"));
  EXPECT_TRUE(m_project.Reported(u"error : history of @K1.huge"));
  // The dimensions multiply: 40 times 50 is 2000, one above the limit. The table that the tag had
  // with 1999 elements has to go as well.
  EXPECT_EQ(m_connector.ModifyTagRow(u"@K1.big", u"K1", u"", u"int", u"big[40][50]", u"", u"",
                                     u"true", u""),
            DB_DONE);
  EXPECT_EQ(RowHistory(u"@K1.big"), u"false");
  EXPECT_FALSE(TableExists(u"HISTORY_K1_big"));
  // The record asks for "true" with 2000 elements, so SetTagHistory has to refuse it and write
  // "false" back into it.
  auto record = Record(u"@K1.huge", DEF_INT, 2000);
  m_connector.SetTagHistory(record.get());
  EXPECT_EQ(record->history, u"false");
  EXPECT_FALSE(TableExists(u"HISTORY_K1_huge"));
  // RebuildHistoryTables tests the size in its own loop and does not go through MayRecord, so it
  // needs its own case.
  DBDataMap tags;
  tags.emplace(u"@K1.huge", Record(u"@K1.huge", DEF_INT, 2000));
  m_connector.RebuildHistoryTables(tags);
  EXPECT_EQ(tags.at(u"@K1.huge")->history, u"false");
  EXPECT_FALSE(TableExists(u"HISTORY_K1_huge"));
}

TEST_F(DBConnectorHistoryTest, ArrayRowsOnlyWhenAnElementChanged) {
  ASSERT_EQ(AddTag(u"K1", u"n[3]"), DB_DONE);
  ASSERT_EQ(AddTag(u"K1", u"s[2]", u"true", u"string"), DB_DONE);
  ASSERT_EQ(AddTag(u"K1", u"f[2]", u"true", u"float"), DB_DONE);
  auto ints = Record(u"@K1.n", DEF_INT, 3, u"1;2;3");
  m_connector.InsertHistoryArray(u"HISTORY_K1_n", 1, ints.get());
  // Both blocks were made from "1;2;3", so nothing differs and no row is written.
  EXPECT_EQ(Number(u"SELECT count(*) FROM HISTORY_K1_n"), 0);
  std::int32_t changed = 20;
  // Byte 4 is where element 1 of the 32-bit array starts. The row must then hold all three
  // elements, not only the changed one.
  std::memcpy(static_cast<char *>(ints->pValue) + 4, &changed, 4);
  m_connector.InsertHistoryArray(u"HISTORY_K1_n", 2, ints.get());
  EXPECT_EQ(Cell(u"SELECT VALUE_0 || ',' || VALUE_1 || ',' || VALUE_2 FROM HISTORY_K1_n"),
            u"1,20,3");
  // After the copy the blocks are equal again, so the third call adds nothing and the count stays
  // 1.
  Remember(*ints);
  m_connector.InsertHistoryArray(u"HISTORY_K1_n", 3, ints.get());
  EXPECT_EQ(Number(u"SELECT count(*) FROM HISTORY_K1_n"), 1);

  auto texts = Record(u"@K1.s", DEF_STRING, 2, u"a;b");
  m_connector.InsertHistoryArray(u"HISTORY_K1_s", 1, texts.get());
  // The second string slot is changed through SetStringSlot, since a slot holds a string and must
  // not be overwritten as raw bytes.
  SetStringSlot(static_cast<char *>(texts->pValue) + sizeof(CString), u"b!");
  m_connector.InsertHistoryArray(u"HISTORY_K1_s", 2, texts.get());
  EXPECT_EQ(Cell(u"SELECT VALUE_0 || VALUE_1 FROM HISTORY_K1_s"), u"ab!");

  auto floats = Record(u"@K1.f", DEF_FLOAT, 2, u"1.5;2");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The same NaN goes into both blocks. Their bytes are equal, yet each of the three calls has to
  // write a row, because a NaN counts as changed every time.
  std::memcpy(floats->pValue, &nan, sizeof nan);
  std::memcpy(floats->pOldValue, &nan, sizeof nan);
  for (int call = 0; call < 3; ++call)
    m_connector.InsertHistoryArray(u"HISTORY_K1_f", call, floats.get());
  EXPECT_EQ(Number(u"SELECT count(*) FROM HISTORY_K1_f"), 3);
  EXPECT_EQ(Cell(u"SELECT VALUE_1 FROM HISTORY_K1_f"), u"2.000000");
  EXPECT_TRUE(m_project.Reports().empty());
}

TEST_F(DBConnectorHistoryTest, LongRangesAreThinnedNewestFirst) {
  // The cases sit on both sides of the limits: 2000 is the last count read in full, 2999 still has
  // stride 2 and keeps 1500, and 3000 is the first with stride 3 and keeps 1000.
  const struct {
    int rows;
    int kept;
    int stride;
  } cases[] = {{1500, 1500, 1}, {2000, 2000, 1}, {2500, 1250, 2}, {2999, 1500, 2}, {3000, 1000, 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rows);
    CString variable;
    variable.Format(u"t%d", c.rows);
    ASSERT_EQ(AddTag(u"K1", variable), DB_DONE);
    const CString table = HistoryTableName(u"@K1." + variable);
    FillRows(table, c.rows);
    // The range spans nearly all of 1601 while the longest table covers only 3000 seconds, so all
    // rows lie inside it and only the thinning reduces them.
    const Json::Value rows = ParseRows(m_connector.ReadHistoryRange(
        table, u"VALUE", u"1601-01-01 00:00:00.000", u"1601-12-31 00:00:00.000"));
    ASSERT_EQ(static_cast<int>(rows.size()), c.kept);
    // Steps of 97 sample the answer instead of checking each object. With 2500 rows and stride 2,
    // object 97 must be row 2499 - 194 = 2305.
    for (int k = 0; k < c.kept; k += 97) {
      const int row = c.rows - 1 - k * c.stride;
      EXPECT_EQ(rows[k]["VALUE"].asString(), std::to_string(row));
      EXPECT_EQ(rows[k]["TIME"].asString(),
                CStringToStdString(FormatDBTime(std::uint64_t(row) * qm::kFileTimeUnitsPerSecond)));
    }
  }
}

TEST_F(DBConnectorHistoryTest, RangeBoundsColumnsAndMissingTables) {
  ASSERT_EQ(AddTag(u"K1", u"level[4]"), DB_DONE);
  // The previous block keeps its zeros for the whole test, as Remember is not called, so 10, 20
  // and 30 each count as a change and give three rows.
  auto record = Record(u"@K1.level", DEF_INT, 4, u"0;0;0;0");
  std::int32_t four = 4;
  for (int t = 1; t <= 3; ++t) {
    four = t * 10;
    // Byte 12 is the start of element 3, whose column is VALUE_3.
    std::memcpy(static_cast<char *>(record->pValue) + 12, &four, 4);
    m_connector.InsertHistoryArray(u"HISTORY_K1_level",
                                   std::uint64_t(t) * qm::kFileTimeUnitsPerSecond, record.get());
  }
  // The bounds are exactly the times of rows 2 and 3. Both must come back, newest first, and the
  // row at one second must not.
  const CString objects = m_connector.ReadHistoryRange(
      u"HISTORY_K1_level", u"VALUE_3", u"1601-01-01 00:00:02.000", u"1601-01-01 00:00:03.000");
  const Json::Value rows = ParseRows(objects);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["TIME"].asString(), "1601-01-01 00:00:03.000");
  EXPECT_EQ(rows[0]["VALUE"].asString(), "30");
  EXPECT_EQ(rows[1]["VALUE"].asString(), "20");
  // The JSON key is VALUE whichever column was read, so a reader need not know the element's
  // number.
  EXPECT_FALSE(rows[0].isMember("VALUE_3"));
  // Four elements end at VALUE_3, so VALUE_4 is one past the last column.
  EXPECT_EQ(m_connector.ReadHistoryRange(u"HISTORY_K1_level", u"VALUE_4", u"", u"9"), u"");
  // The column text is compared as a whole with the real column names, matches none and gives an
  // empty answer without running a range query.
  EXPECT_EQ(
      m_connector.ReadHistoryRange(u"HISTORY_K1_level", u"TIME\" FROM USER_INFO --", u"", u"9"),
      u"");
  EXPECT_EQ(m_connector.ReadHistoryRange(u"HISTORY_K1_none", u"VALUE", u"", u"9"), u"");
  EXPECT_TRUE(m_project.Reports().empty());
}

TEST_F(DBConnectorHistoryTest, SwitchRebuildAndClear) {
  ASSERT_EQ(AddTag(u"K1", u"a"), DB_DONE);
  // This tag starts with recording off and therefore without a table, so that the switch-on below
  // has one to create.
  ASSERT_EQ(AddTag(u"K1", u"b[2]", u"false"), DB_DONE);
  m_connector.InsertHistoryValue(u"HISTORY_K1_a", 1, u"1");
  // Switching on a tag whose table exists keeps its rows.
  auto a = Record(u"@K1.a", DEF_INT, 0);
  m_connector.SetTagHistory(a.get());
  EXPECT_EQ(Number(u"SELECT count(*) FROM HISTORY_K1_a"), 1);
  auto b = Record(u"@K1.b", DEF_INT, 2);
  m_connector.SetTagHistory(b.get());
  EXPECT_EQ(RowHistory(u"@K1.b"), u"true");
  EXPECT_EQ(Columns(u"HISTORY_K1_b"), (std::vector<CString>{u"TIME", u"VALUE_0", u"VALUE_1"}));
  m_connector.ClearTable(u"HISTORY_K1_a");
  EXPECT_EQ(Number(u"SELECT count(*) FROM HISTORY_K1_a"), 0);
  // Clearing a table that does not exist must stay silent; the check for no reports at the end
  // covers it.
  m_connector.ClearTable(u"HISTORY_K1_none");
  // A fresh row is needed so that the count of 0 after the rebuild proves the rebuild emptied the
  // table, not the ClearTable above.
  m_connector.InsertHistoryValue(u"HISTORY_K1_a", 1, u"1");
  DBDataMap tags;
  // The map takes over both records, so a and b are null from here on and the records are reached
  // through the map.
  tags.emplace(u"@K1.a", std::move(a));
  tags.emplace(u"@K1.b", std::move(b));
  // The record is switched off only in memory; the rebuild goes by the record and has to drop the
  // table.
  tags.at(u"@K1.b")->history = u"false";
  m_connector.RebuildHistoryTables(tags);
  EXPECT_EQ(Number(u"SELECT count(*) FROM HISTORY_K1_a"), 0);
  EXPECT_FALSE(TableExists(u"HISTORY_K1_b"));
  EXPECT_TRUE(m_project.Reports().empty());
}

TEST_F(DBConnectorHistoryTest, ATableWithWrongColumnsIsReportedAndTheWorkGoesOn) {
  // The table is made directly with a column name that the connector does not use, so its inserts
  // fail inside SQLite.
  m_peer.Exec(u"CREATE TABLE HISTORY_K1_odd (TIME DATETIME, OTHER char)");
  m_connector.InsertHistoryValue(u"HISTORY_K1_odd", 1, u"1");
  EXPECT_TRUE(m_project.Reported(u"error : table HISTORY_K1_odd has no column named VALUE"));
  auto record = Record(u"@K1.odd", DEF_INT, 2, u"1;2");
  std::int32_t five = 5;
  // Element 0 must differ from the previous block, or InsertHistoryArray would return before it
  // prepares a statement and no error would appear.
  std::memcpy(record->pValue, &five, 4);
  // The earlier message is cleared so that the next check can only be met by the array insert.
  m_project.ClearReports();
  m_connector.InsertHistoryArray(u"HISTORY_K1_odd", 1, record.get());
  EXPECT_TRUE(m_project.Reported(u"error : table HISTORY_K1_odd has no column named VALUE_0"));
  m_connector.InsertHistoryValue(u"HISTORY_K1_missing", 1, u"1");
  EXPECT_TRUE(m_project.Reported(u"error : no such table: HISTORY_K1_missing"));
  // After three failed inserts a normal tag must still be created and record, which shows that the
  // errors left the connector usable.
  EXPECT_EQ(AddTag(u"K1", u"fine"), DB_DONE);
  m_connector.InsertHistoryValue(u"HISTORY_K1_fine", 1, u"1");
  EXPECT_EQ(Number(u"SELECT count(*) FROM HISTORY_K1_fine"), 1);
}

} // namespace
