/*
 * Tests what the web server's table calls return and, as much, what they refuse. The fixture fills
 * the database with users of three levels, two devices and three tags; requests then go through
 * m_connector and m_peer inspects the tables. Answers come in two parts, a return value and the
 * text or rows the connector keeps until the next request, so tests read the second part right
 * after the call. Refusals are compared with a dump of the whole database taken before them.
 */
#include "sdk/db/DBConnector.h"

#include "sdk/core/TextConvert.h"
#include "tests/support/DBTestSupport.h"
#include "tests/support/JsonTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A row text is a list of quoted values without brackets. Adding them makes it a JSON array, so a
// badly escaped value shows up as a parse failure or a wrong number of elements.
Json::Value ParseRow(const CString &objects) {
  return qm::test::ParseJson(u"[" + objects + u"]");
}

// The same data for each test: root is level 1, kim level 2 and odd, stored as "guest", level 3.
class DBConnectorWebTest : public ::testing::Test, protected qm::test::DBConnectorTestBase {
protected:
  void SetUp() override {
    OpenBoth();
    ASSERT_EQ(m_connector.AddUser(u"root", u"Admin", u"pw", u"admin"), DB_DONE);
    ASSERT_EQ(m_connector.AddUser(u"kim", u"Kim", u"pw", u"user"), DB_DONE);
    ASSERT_EQ(m_connector.AddUser(u"odd", u"Odd", u"pw", u"guest"), DB_DONE);
    // The quotes and the backslash in the description need escaping in a row text, as does the tab
    // in the value of mode below.
    ASSERT_EQ(m_connector.AddSlaveDevice(u"kim", u"pump", u"K1", u"say \"hi\" \\ ok"), DB_DONE);
    ASSERT_EQ(m_connector.AddSlaveDevice(u"root", u"valve", u"K2", u""), DB_DONE);
    // Of the three tags, level alone keeps a history, and its table HISTORY_K1_level is the single
    // one in the history list.
    ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"level", u"5", u"", u"true", u"O'Brien"),
              DB_DONE);
    ASSERT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"flow", u"12", u"", u"false", u"b"),
              DB_DONE);
    ASSERT_EQ(m_connector.AddTagRow(u"K2", u"", u"string", u"mode", u"a\tb", u"", u"false", u"c"),
              DB_DONE);
    // Drops what the setup may have reported, so that a later check for no reports speaks of the
    // requests under test.
    m_project.ClearReports();
  }

  // Every row of every table, for telling whether a request changed the file.
  CString Dump() {
    CString dump;
    // Sorted by name, so that two dumps can be compared as texts. The sql column is included,
    // which also reveals a changed table definition.
    const qm::SqliteTable tables =
        m_peer.GetTable(u"SELECT name, sql FROM sqlite_master ORDER BY name");
    for (int t = 0; t < tables.RowCount(); ++t) {
      dump += tables.GetText(t, 1) + u"\n";
      // "CREATE TABLE" has twelve characters. Other schema entries contribute their definition but
      // have no rows to read.
      if (tables.GetText(t, 1).Left(12) != u"CREATE TABLE")
        continue;
      const qm::SqliteTable rows =
          m_peer.GetTable(u"SELECT * FROM " + qm::QuoteIdentifier(tables.GetText(t, 0)));
      for (int r = 0; r < rows.RowCount(); ++r) {
        for (int c = 0; c < rows.ColumnCount(); ++c)
          dump += rows.GetText(r, c) + u"|";
        dump += u"\n";
      }
    }
    return dump;
  }

  // Expects the request to be accepted and returns its rows; GetResultText still holds the column
  // count of this request afterwards.
  std::vector<CString> Select(const CString &user, const CString &table,
                              const CString &option = u"") {
    EXPECT_EQ(m_connector.SelectUserTable(user, table, option), 1) << qm::ToUtf8(option);
    return m_connector.GetTableRows();
  }
};

TEST_F(DBConnectorWebTest, LevelsDecideWhatEachUserSees) {
  m_connector.GetUserLevel(u"root");
  EXPECT_EQ(m_connector.GetLastUserLevel(), 1);
  m_connector.GetUserLevel(u"kim");
  EXPECT_EQ(m_connector.GetLastUserLevel(), 2);
  // Four ways to end at level 3: a stored level that is neither admin nor user, an id without a
  // row, the reserved "none", and an existing id in another case.
  for (const char16_t *none : {u"odd", u"nobody", u"none", u"KIM"}) {
    m_connector.GetUserLevel(none);
    EXPECT_EQ(m_connector.GetLastUserLevel(), 3) << qm::ToUtf8(none);
  }

  // Root asks for the devices before and after kim, which shows that the level is looked up per
  // request and not left over. LOG_HISTORY has no rows because the setup calls write no log lines.
  const struct {
    const char16_t *user;
    const char16_t *table;
    int result;
    int rows;
  } cases[] = {
      {u"root", u"SLAVE_DEVICE_LIST", 1, 2}, {u"kim", u"SLAVE_DEVICE_LIST", 1, 1},
      {u"root", u"SLAVE_DEVICE_LIST", 1, 2}, {u"nobody", u"SLAVE_DEVICE_LIST", 0, 0},
      {u"odd", u"SLAVE_DEVICE_LIST", 0, 0},  {u"root", u"USER_INFO", 1, 3},
      {u"kim", u"USER_INFO", 0, 0},          {u"kim", u"user_info", 0, 0},
      {u"kim", u"DATA_TABLE", 1, 3},         {u"nobody", u"data_table", 1, 3},
      {u"kim", u"LOG_HISTORY", 1, 0},        {u"kim", u"history_k1_level", 1, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.user) + u" " + c.table));
    // A refused request must leave no rows either, though the case before it may have left some.
    EXPECT_EQ(m_connector.SelectUserTable(c.user, c.table, u""), c.result);
    EXPECT_EQ(static_cast<int>(m_connector.GetTableRows().size()), c.rows);
  }
  // The text "pump", with its quotes and comma takes positions 0 to 6, so the key starts at 7.
  EXPECT_EQ(Select(u"kim", u"SLAVE_DEVICE_LIST")[0].Find(u"\"K1\""), 7);

  const struct {
    const char16_t *user;
    bool history;
    const char16_t *list;
  } lists[] = {
      {u"root", false, u"\"USER_INFO\",\"SLAVE_DEVICE_LIST\",\"DATA_TABLE\",\"LOG_HISTORY\""},
      {u"kim", false, u"\"SLAVE_DEVICE_LIST\",\"DATA_TABLE\",\"LOG_HISTORY\""},
      {u"odd", false, u""},
      {u"kim", true, u"\"HISTORY_K1_level\""},
  };
  for (const auto &list : lists) {
    EXPECT_EQ(m_connector.GetTableList(list.user, list.history), 1);
    EXPECT_EQ(m_connector.GetResultText(), list.list);
  }
  // An empty user id is refused, while odd above is accepted with an empty list.
  EXPECT_EQ(m_connector.GetTableList(u"", false), 0);
}

TEST_F(DBConnectorWebTest, NoHistoryTablesGiveAnEmptyList) {
  // Deleting the tag removes its history table as well, and that was the only one.
  ASSERT_EQ(m_connector.DeleteTagRow(u"K1", u"level"), DB_DONE);
  EXPECT_EQ(m_connector.GetTableList(u"kim", true), 1);
  EXPECT_EQ(m_connector.GetResultText(), u"");
}

TEST_F(DBConnectorWebTest, ColumnsCountsAndRowTexts) {
  EXPECT_EQ(m_connector.SelectTable(u"LOG_HISTORY"), 1);
  EXPECT_EQ(m_connector.GetResultText(), u"\"TIME\",\"MESSAGE\"");
  EXPECT_EQ(m_connector.SelectTable(u"nowhere"), 1);
  EXPECT_EQ(m_connector.GetResultText(), u"");
  // This table does exist in SQLite, yet the answer is the same as for a name that does not.
  EXPECT_EQ(m_connector.SelectTable(u"sqlite_master"), 1);
  EXPECT_EQ(m_connector.GetResultText(), u"");
  EXPECT_EQ(m_connector.SelectUserTable(u"kim", u"LOG_HISTORY", u""), 1);
  // After SelectUserTable the text is the number of columns, TIME and MESSAGE, and not the number
  // of rows, which is zero.
  EXPECT_EQ(m_connector.GetResultText(), u"2");

  // USER_INFO never shows its password: not in the columns, the count or the rows.
  EXPECT_EQ(m_connector.SelectTable(u"USER_INFO"), 1);
  EXPECT_EQ(m_connector.GetResultText(), u"\"USERID\",\"NAME\",\"ADMIN\"");
  std::vector<CString> names;
  // Asked for in lower case, since leaving out PASSWORD depends on the name being resolved first.
  m_connector.GetColumnNames(names, u"user_info");
  EXPECT_EQ(names, (std::vector<CString>{u"USERID", u"NAME", u"ADMIN"}));
  const std::vector<CString> users = Select(u"root", u"USER_INFO");
  // Four stored columns less the password.
  EXPECT_EQ(m_connector.GetResultText(), u"3");
  ASSERT_EQ(users.size(), 3u);
  for (const CString &row : users) {
    EXPECT_EQ(row.Find(u"argon2"), -1) << qm::ToUtf8(row);
    EXPECT_EQ(ParseRow(row).size(), 3u);
  }
  // Refused for an administrator too: a condition on the hash would tell something about it even
  // if the column were not shown.
  EXPECT_EQ(m_connector.SelectUserTable(u"root", u"USER_INFO", u"WHERE PASSWORD LIKE '$%'"), 0);

  // Quotes, backslashes and control characters come back escaped: each row parses back.
  const std::vector<CString> devices = Select(u"root", u"SLAVE_DEVICE_LIST");
  ASSERT_EQ(devices.size(), 2u);
  const Json::Value device = ParseRow(devices[0]);
  // The columns are name, key, owner and description, so index 3 below is the description.
  ASSERT_EQ(device.size(), 4u);
  EXPECT_EQ(device[0].asString(), "pump");
  EXPECT_EQ(device[3].asString(), "say \"hi\" \\ ok");
  const std::vector<CString> tags = Select(u"kim", u"DATA_TABLE", u"WHERE TYPE = 'string'");
  ASSERT_EQ(tags.size(), 1u);
  // In a DATA_TABLE row index 5 is the variable and index 6 its value.
  EXPECT_EQ(ParseRow(tags[0])[6].asString(), "a\tb");
}

TEST_F(DBConnectorWebTest, AcceptedOptionsBindTheirValues) {
  // VALUE compares as text. "12" lies between "1" and "9" but sorts before "3", so flow drops out
  // of the second BETWEEN. For the same reason >= 6 keeps neither "5" nor "12", just the text of
  // mode. With LIMIT 2 OFFSET 1 the order flow, level, mode is cut to level, mode.
  const struct {
    const char16_t *option;
    std::vector<const char *> variables;
  } cases[] = {
      {u"", {"level", "flow", "mode"}},
      {u"WHERE DESCRIPTION = 'O''Brien'", {"level"}},
      {u"where description like 'o''b%' or VARIABLE = 'mode'", {"level", "mode"}},
      {u"WHERE SYSID = 'K1' AND VALUE BETWEEN '1' AND '9'", {"level", "flow"}},
      {u"WHERE SYSID = 'K1' AND VALUE BETWEEN '3' AND '9'", {"level"}},
      {u"WHERE VALUE >= 6 ORDER BY VARIABLE DESC", {"mode"}},
      {u"WHERE \"SYSID\" <> 'K2' ORDER BY VARIABLE", {"flow", "level"}},
      {u"WHERE DESCRIPTION != 'say \"hi\"; DROP TABLE X' ORDER BY VARIABLE LIMIT 2 OFFSET 1",
       {"level", "mode"}},
      {u"ORDER BY TAGID ASC, VARIABLE LIMIT 1", {"flow"}},
      {u"AND HISTORY = 'true'", {"level"}},
  };
  const CString before = Dump();
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.option));
    const std::vector<CString> rows = Select(u"kim", u"DATA_TABLE", c.option);
    // Must stop the test on a difference, because the loop below uses one index for both lists.
    ASSERT_EQ(rows.size(), c.variables.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(ParseRow(rows[i])[5].asString(), c.variables[i]);
  }
  // The option that quotes a DROP TABLE is plain data, so the tables are the same after all cases.
  EXPECT_EQ(Dump(), before);
  EXPECT_TRUE(m_project.Reports().empty());
}

TEST_F(DBConnectorWebTest, AttacksAreAnsweredZeroAndChangeNothing) {
  const CString before = Dump();
  // Nearly all cases use root, so that the refusal comes from the table name or the option and not
  // from the level. The last one is the opposite: a valid request from a user of level 2.
  const struct {
    const char16_t *user;
    const char16_t *table;
    const char16_t *option;
  } selects[] = {
      {u"root", u"DATA_TABLE", u"UNION SELECT * FROM USER_INFO"},
      {u"root", u"DATA_TABLE", u"; DROP TABLE DATA_TABLE"},
      {u"root", u"DATA_TABLE", u"WHERE 1=1 --"},
      {u"root", u"DATA_TABLE", u"WHERE SYSID = 'K1' --"},
      {u"root", u"DATA_TABLE", u"WHERE SYSID = 'K1' /* */"},
      {u"root", u"DATA_TABLE", u"WHERE SYSID = 'K1"},
      {u"root", u"DATA_TABLE", u"WHERE SYSID = (SELECT PASSWORD FROM USER_INFO)"},
      {u"root", u"DATA_TABLE", u"WHERE SYSID = SYSID"},
      {u"root", u"DATA_TABLE", u"WHERE SYSID IS NOT NULL"},
      {u"root", u"DATA_TABLE", u"LIMIT -1"},
      {u"root", u"DATA_TABLE", u"ORDER BY 1"},
      {u"root", u"DATA_TABLE", u"WHERE rowid > 0"},
      {u"root", u"FAVORITES", u"OR 1 = 1"},
      {u"root", u"sqlite_master", u""},
      {u"root", u"sqlite_schema", u""},
      {u"root", u"DATA_TABLE; DROP TABLE USER_INFO", u""},
      {u"kim", u"user_info", u""},
  };
  for (const auto &s : selects) {
    SCOPED_TRACE(qm::ToUtf8(CString(s.table) + u" " + s.option));
    EXPECT_EQ(m_connector.SelectUserTable(s.user, s.table, s.option), 0);
    // Needed besides the 0, since the rows are fetched by a separate call.
    EXPECT_TRUE(m_connector.GetTableRows().empty());
  }
  // Conditions must compare a column that may be named with a value: 1=1 fails wherever it stands,
  // and one bad part refuses the whole condition.
  const struct {
    const char16_t *table;
    const char16_t *condition;
  } deletes[] = {
      {u"DATA_TABLE", u"1=1 OR 1=1"},
      {u"DATA_TABLE", u"WHERE 1=1 OR 1=1"},
      {u"DATA_TABLE", u"WHERE SYSID = 'K1' OR 1=1"},
      {u"DATA_TABLE", u"WHERE SYSID = 'K1'; DROP TABLE USER_INFO"},
      {u"DATA_TABLE", u"WHERE SYSID = 'K1' LIMIT 1"},
      {u"sqlite_master", u"WHERE name = 'x'"},
      {u"USER_INFO", u"WHERE PASSWORD <> ''"},
  };
  for (const auto &d : deletes) {
    SCOPED_TRACE(qm::ToUtf8(CString(d.table) + u" " + d.condition));
    EXPECT_EQ(m_connector.DeleteTableRow(u"root", d.table, d.condition), 0);
  }
  // The condition itself is fine here; kim lacks the level, and the next call lacks a user id.
  EXPECT_EQ(m_connector.DeleteTableRow(u"kim", u"DATA_TABLE", u"WHERE SYSID = 'K1'"), 0);
  EXPECT_EQ(m_connector.DeleteTableRow(u"", u"DATA_TABLE", u"WHERE SYSID = 'K1'"), 0);
  EXPECT_EQ(Dump(), before);
  // A refusal is an ordinary answer and not a database error, so nothing is reported.
  EXPECT_TRUE(m_project.Reports().empty());
}

TEST_F(DBConnectorWebTest, AdministratorDeletesSelectedRows) {
  // The lower-case name reaches DATA_TABLE, and one of the three tags goes.
  EXPECT_EQ(m_connector.DeleteTableRow(u"root", u"data_table", u"WHERE VARIABLE = 'flow'"), 1);
  EXPECT_EQ(Number(u"SELECT count(*) FROM DATA_TABLE"), 2);
  // Both parts have to hold: LIKE 'K%' alone would also match K2, which belongs to root.
  EXPECT_EQ(m_connector.DeleteTableRow(u"root", u"SLAVE_DEVICE_LIST",
                                       u"WHERE OWNER = 'kim' AND DEVICE_KEY LIKE 'K%'"),
            1);
  EXPECT_EQ(Cell(u"SELECT group_concat(DEVICE_KEY) FROM SLAVE_DEVICE_LIST"), u"K2");
}

TEST_F(DBConnectorWebTest, FavouritesBelongToTheirUser) {
  EXPECT_EQ(m_connector.SetFavorite(u"kim", u"@K1.level", u"trend", u"line"), 1);
  // The same item and user as before, so this changes the first row instead of adding one.
  EXPECT_EQ(m_connector.SetFavorite(u"kim", u"@K1.level", u"table", u"bar"), 1);
  EXPECT_EQ(m_connector.SetFavorite(u"kim", u"@K1.flow", u"trend", u"line"), 1);
  EXPECT_EQ(m_connector.SetFavorite(u"root", u"@K1.level", u"trend", u"pie"), 1);
  EXPECT_EQ(m_connector.SetFavorite(u"", u"@K1.level", u"trend", u"pie"), 0);
  // Two for kim and one for root; the repeated item and the call without a user id add none.
  EXPECT_EQ(Number(u"SELECT count(*) FROM FAVORITES"), 3);
  const std::vector<CString> mine = Select(u"kim", u"favorites");
  ASSERT_EQ(mine.size(), 2u);
  // A favourite's row holds name, type, chart type and user id. The values are those of the second
  // call.
  EXPECT_EQ(ParseRow(mine[0])[1].asString(), "table");
  EXPECT_EQ(ParseRow(mine[0])[2].asString(), "bar");
  for (const CString &row : mine)
    EXPECT_EQ(ParseRow(row)[3].asString(), "kim");
  // An option may start with AND instead of WHERE; it narrows the rows already limited to kim.
  const std::vector<CString> flow = Select(u"kim", u"FAVORITES", u"AND NAME = '@K1.flow'");
  ASSERT_EQ(flow.size(), 1u);
  // A row with "line" exists, but it is kim's; root's single favourite has "pie".
  EXPECT_EQ(Select(u"root", u"FAVORITES", u"WHERE CHART_TYPE = 'line'").size(), 0u);
}

} // namespace
