/*
 * Tests the history pass and the reading, emptying and rebuilding of the history tables. Tags are
 * added under the system P, Pass moves a hand-driven clock by one second and calls WriteHistory,
 * and a second SQLite connection counts and reads the rows of tables such as HISTORY_P_x. The
 * clock has to move between passes, because a pass at an unchanged time writes nothing.
 */
#include "sdk/db/DBManager.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "tests/support/DBTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

class DBManagerHistoryTest : public ::testing::Test {
protected:
  DBManagerHistoryTest()
      : m_folder("qm_dbhistory"),
        m_dbFolder(qm::FromUtf8((m_folder.Path() / "db").string()) + u"/"),
        m_manager(m_project, false) {
    EXPECT_TRUE(m_manager.OpenLocalDB(m_dbFolder));
    m_manager.Start();
    m_peer.Open(m_dbFolder + u"data_table.db");
  }
  void Add(const CString &type, const CString &variable, const CString &value,
           const CString &history = u"true") {
    ASSERT_EQ(m_manager.AddVariable(u"P", u"", type, variable, value, u"", history, u""), DB_DONE);
  }
  int Rows(const CString &table) {
    qm::SqliteStatement count = m_peer.Prepare(u"SELECT count(*) FROM " + table);
    count.Step();
    return count.GetInt(0);
  }
  // One pass one second later on the process clock.
  void Pass(bool force = false) {
    m_clock.AdvanceMilliseconds(1000);
    m_manager.WriteHistory(force);
  }

  // The third number is the day of the week, so the clock starts at 2026-12-15 10:20:30.400 and a
  // first Pass records at 10:20:31.400.
  qm::ManualClock m_clock{qm::SystemTimeToFileTime({2026, 12, 2, 15, 10, 20, 30, 400}).value()};
  qm::test::TempFolder m_folder;
  CString m_dbFolder;
  qm::test::DBTestProject m_project;
  CDBManager m_manager;
  // Opened after the manager has set up its databases, and declared last so that it goes before
  // the manager and the folder do.
  qm::SqliteDatabase m_peer;
};

TEST_F(DBManagerHistoryTest, AnUnchangedScalarGetsTheForcedRowOnly) {
  Add(u"int", u"x", u"5");
  Add(u"int", u"quiet", u"5", u"TRUE");
  // The new scalar is both due and forced here, which still makes one row; the next two passes
  // find nothing changed.
  Pass(true);
  Pass();
  Pass();
  EXPECT_EQ(Rows(u"HISTORY_P_x"), 1);
  EXPECT_EQ(m_manager.SetTagElementValue(m_manager.FindTag(u"@P.x"), u"6", 0), DB_DONE);
  Pass();
  Pass();
  EXPECT_EQ(Rows(u"HISTORY_P_x"), 2);
  const qm::SqliteTable rows =
      m_peer.GetTable(u"SELECT TIME, VALUE FROM HISTORY_P_x ORDER BY TIME");
  EXPECT_EQ(rows.GetText(0, 0), u"2026-12-15 10:20:31.400");
  EXPECT_EQ(rows.GetText(1, 1), u"6");
  EXPECT_EQ(
      m_peer.GetTable(u"SELECT name FROM sqlite_master WHERE name = 'HISTORY_P_quiet'").RowCount(),
      0)
      << "HISTORY in capitals records nothing";
}

// A tag of no page changes only when it is written. A scalar made with History checked gets the
// row of its value at the next pass, as the scalars at the start do; a modification's new value
// is recorded once, for a scalar and an array.
TEST_F(DBManagerHistoryTest, AMadeScalarAndAModifiedTagRecordTheirValueOnce) {
  Add(u"float", u"level", u"12.5");
  Add(u"int", u"m[2]", u"1;2");
  Pass();
  Pass();
  EXPECT_EQ(Rows(u"HISTORY_P_level"), 1);
  EXPECT_EQ(Rows(u"HISTORY_P_m"), 0) << "an array records changes only";
  ASSERT_EQ(m_manager.ModifyVariable(u"@P.level", u"P", u"", u"float", u"level", u"55", u"",
                                     u"true", u""),
            DB_DONE);
  ASSERT_EQ(
      m_manager.ModifyVariable(u"@P.m", u"P", u"", u"int", u"m[2]", u"3;4", u"", u"true", u""),
      DB_DONE);
  Pass();
  Pass();
  EXPECT_EQ(Rows(u"HISTORY_P_level"), 2);
  EXPECT_EQ(Rows(u"HISTORY_P_m"), 1);
  const qm::SqliteTable rows =
      m_peer.GetTable(u"SELECT VALUE FROM HISTORY_P_level ORDER BY TIME DESC");
  // Compared as a number, because a float is stored as text with decimals.
  EXPECT_EQ(std::stod(qm::ToUtf8(rows.GetText(0, 0))), 55.0);
}

TEST_F(DBManagerHistoryTest, TheClockStandingStillWritesNothing) {
  Add(u"int", u"x", u"5");
  Pass(true);
  // One time unit past the last pass is already a new time, so the pass with 6 writes a row. The
  // value 7 has to wait, since the two passes after it, one of them forced, meet the same time.
  m_project.m_fixedTime.store(m_project.GetCurrentTime() + 1);
  m_manager.SetTagElementValue(m_manager.FindTag(u"@P.x"), u"6", 0);
  m_manager.WriteHistory(false);
  m_manager.SetTagElementValue(m_manager.FindTag(u"@P.x"), u"7", 0);
  m_manager.WriteHistory(false);
  m_manager.WriteHistory(true);
  EXPECT_EQ(Rows(u"HISTORY_P_x"), 2) << "one pass at the new time, none while it stands";
  // Zero hands the time back to the moving clock, and the next pass records the 7 left waiting.
  m_project.m_fixedTime.store(0);
  Pass();
  EXPECT_EQ(Rows(u"HISTORY_P_x"), 3);
  EXPECT_EQ(m_manager.FindTag(u"@P.x")->value, u"7");
}

TEST_F(DBManagerHistoryTest, ArraysRecordOnlyWhenAnElementChanged) {
  Add(u"int", u"a[3]", u"1;2;3");
  Pass(true);
  EXPECT_EQ(Rows(u"HISTORY_P_a"), 0) << "an array is not forced";
  m_manager.Setvalue(u"@P.a[2]", u"9");
  Pass();
  Pass();
  EXPECT_EQ(Rows(u"HISTORY_P_a"), 1);
  m_manager.Setvalue(u"@P.a[0]", u"4");
  Pass();
  EXPECT_EQ(Rows(u"HISTORY_P_a"), 2);
  // A row holds the whole array, here 4, 2, 9 after both changes, not just the element that
  // changed.
  const qm::SqliteTable last = m_peer.GetTable(
      u"SELECT VALUE_0, VALUE_1, VALUE_2 FROM HISTORY_P_a ORDER BY TIME DESC LIMIT 1");
  EXPECT_EQ(last.GetText(0, 0), u"4");
  EXPECT_EQ(last.GetText(0, 2), u"9");
}

TEST_F(DBManagerHistoryTest, ANaNIsWrittenAtEveryPass) {
  Add(u"float", u"f", u"0");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Written straight into the tag's memory. A NaN is unequal to itself, so each pass sees a
  // change: three passes, three rows.
  std::memcpy(m_manager.FindTag(u"@P.f")->pValue, &nan, sizeof nan);
  Pass();
  Pass();
  Pass();
  EXPECT_EQ(Rows(u"HISTORY_P_f"), 3);
}

TEST_F(DBManagerHistoryTest, ReadingTheLastFiveMinutes) {
  Add(u"int", u"x", u"0");
  Add(u"int", u"a[2]", u"0;0");
  // Round i sets both values to i and runs its pass i + 1 minutes after the start: 0 at
  // 10:21:30.400, 7 at 10:28:30.400. The 300 seconds before the last row therefore reach back to
  // the value 2 at 10:23:30.400.
  for (int i = 0; i < 8; ++i) {
    CString value;
    value.Format(u"%d", i);
    m_manager.Setvalue(u"@P.x", value);
    m_manager.Setvalue(u"@P.a[1]", value);
    m_clock.AdvanceMilliseconds(60000);
    m_manager.WriteHistory(false);
  }
  CString end = u"0";
  CString out;
  ASSERT_EQ(m_manager.ReadHistory(u"@P.x", u"300", end, out), DB_DONE);
  EXPECT_EQ(end, u"2026-12-15 10:28:30.400");
  // Rows at 10:23:30 .. 10:28:30, both ends included, the newest first.
  EXPECT_LT(out.Find(u"10:28:30.400"), out.Find(u"10:27:30.400"));
  EXPECT_NE(out.Find(u"10:23:30.400"), -1);
  EXPECT_EQ(out.Find(u"10:22:30.400"), -1);
  CString element;
  CString fixedEnd = u"2026-12-15 10:23:30.400";
  // The window runs from 10:23:00.400 to 10:23:30.400 and holds the row with 2; the row with 1
  // lies at 10:22:30.400.
  ASSERT_EQ(m_manager.ReadHistory(u"@P.a[1]", u"30", fixedEnd, element), DB_DONE);
  EXPECT_EQ(fixedEnd, u"2026-12-15 10:23:30.400") << "an end given stays as given";
  EXPECT_NE(element.Find(u"\"2\""), -1);
  EXPECT_EQ(element.Find(u"\"1\""), -1) << qm::ToUtf8(element);
  EXPECT_EQ(m_manager.GetHistoryData(u"@P.x"), out);
  CString unchanged = u"kept";
  EXPECT_EQ(m_manager.ReadHistory(u"@P.none", u"300", end, unchanged), DB_TAG_NOT_FOUND);
  EXPECT_EQ(unchanged, u"kept");
}

TEST_F(DBManagerHistoryTest, HistoryTimesParse) {
  // Times count units of 100 nanoseconds from the start of 1601, so 5.25 seconds past it are
  // 52500000. A text without a valid date gives 0.
  const struct {
    const char16_t *text;
    std::int64_t time;
  } cases[] = {
      {u"2026-12-02 15:10:20.400",
       qm::SystemTimeToFileTime({2026, 12, 2, 2, 15, 10, 20, 400}).value()},
      {u"2026/12/2", qm::SystemTimeToFileTime({2026, 12, 2, 2, 0, 0, 0, 0}).value()},
      {u"1601-01-01 00:00:05.250", 52500000},
      {u"not a date", 0},
      {u"2026-13-01", 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ParseHistoryTime(c.text), c.time) << qm::ToUtf8(c.text);
}

TEST_F(DBManagerHistoryTest, ResetAndRebuildEmptyTheTables) {
  Add(u"int", u"x", u"0");
  Pass(true);
  m_manager.ResetHistorySync();
  EXPECT_EQ(Rows(u"HISTORY_P_x"), 0);
  Pass(true);
  // Answers the question box in the order pushed: the no leaves the one row in place, the yes
  // empties the table.
  qm::ScriptedAnswerer answers;
  answers.Push(qm::IDNO);
  m_manager.RebuildHistoryTables();
  EXPECT_EQ(Rows(u"HISTORY_P_x"), 1);
  answers.Push(qm::IDYES);
  m_manager.RebuildHistoryTables();
  EXPECT_EQ(Rows(u"HISTORY_P_x"), 0);
  EXPECT_EQ(answers.Messages()[0].text,
            u"History table create, Previous data all clean. Update history table?");
}

} // namespace
