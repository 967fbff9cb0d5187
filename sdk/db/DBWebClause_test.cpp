/*
 * The tests drive a clause through Parse and then read back what it rebuilt: the condition SQL,
 * the tail SQL and the bound literals. Accepted texts are compared with the exact SQL expected,
 * and refused texts must leave both strings empty. The last test goes one step further and runs a
 * real SQLite statement, because the order and type of the literals show only once Bind has filled
 * its parameters.
 */
#include "sdk/db/DBWebClause.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The cases write these names in mixed letter case, so upper case in the expected SQL shows that a
// name comes from this list and not from the request text.
const std::vector<CString> kColumns = {u"NAME", u"VALUE", u"TIME"};

TEST(DBWebClause, RebuildsAcceptedClausesFromTheColumns) {
  // In the BETWEEN case the first AND after TIME joins the two bounds and does not start a new
  // condition, so one column takes two parameters there.
  const struct {
    const char16_t *text;
    const char16_t *conditions;
    const char16_t *tail;
  } cases[] = {
      {u"", u"", u""},
      {u"  ", u"", u""},
      {u"WHERE name = 'a'", u"(\"NAME\" = ?)", u""},
      {u"and \"Name\"<>'a' or VALUE>=-1.5e3", u"(\"NAME\" <> ? OR \"VALUE\" >= ?)", u""},
      {u"WHERE NAME LIKE 'a%' AND TIME BETWEEN '1' AND '2' OR VALUE != 3",
       u"(\"NAME\" LIKE ? AND \"TIME\" BETWEEN ? AND ? OR \"VALUE\" != ?)", u""},
      {u"WHERE VALUE<1 ORDER BY time DESC, name LIMIT 10 OFFSET 20", u"(\"VALUE\" < ?)",
       u" ORDER BY \"TIME\" DESC, \"NAME\" LIMIT ? OFFSET ?"},
      {u"order by VALUE asc", u"", u" ORDER BY \"VALUE\" ASC"},
      {u"LIMIT 5", u"", u" LIMIT ?"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.text));
    CDBWebClause clause;
    ASSERT_TRUE(clause.Parse(c.text, kColumns, CDBWebClause::Form::Query));
    EXPECT_EQ(clause.Conditions(), c.conditions);
    EXPECT_EQ(clause.Tail(), c.tail);
  }
}

TEST(DBWebClause, RefusesEverythingElse) {
  // Several texts begin with a valid clause and fail later, at a trailing comment, semicolon or
  // control character, so the whole text has to fit the grammar. Others are valid SQLite outside
  // it, such as rowid, IN and blob literals.
  const char16_t *const texts[] = {
      u"UNION SELECT * FROM USER_INFO",
      u"; DROP TABLE DATA_TABLE",
      u"WHERE 1=1 --",
      u"WHERE NAME = 'a' --",
      u"WHERE NAME = 'a';",
      u"WHERE NAME = 'a",
      u"WHERE NAME = \"VALUE\"",
      u"WHERE NAME = VALUE",
      u"WHERE NAME = (SELECT 1)",
      u"WHERE NAME IN ('a')",
      u"WHERE NAME == 'a'",
      u"WHERE NAME = 'a' AND",
      u"WHERE NAME BETWEEN 'a'",
      u"WHERE OTHER = 'a'",
      u"WHERE rowid = 1",
      u"WHERE NAME = x'41'",
      u"WHERE NAME = ?",
      u"WHERE NAME = :p",
      u"WHERE",
      u"1=1 OR 1=1",
      u"ORDER BY 1",
      u"ORDER NAME",
      u"ORDER BY NAME, ",
      u"LIMIT -1",
      u"LIMIT 1.5",
      u"LIMIT 99999999999999999999",
      u"LIMIT 1 OFFSET",
      u"LIMIT 1 ORDER BY NAME",
      u"WHERE NAME = 'a' WHERE VALUE = 1",
      u"WHERE NAME = 1e",
      u"WHERE NAME = 'a' COLLATE NOCASE",
      u"WHERE \"NAME\"\"\" = 'a'",
      u"WHERE NAME = 'a' /* */",
      u"WHERE NAME = 'a'\x01",
  };
  for (const char16_t *text : texts) {
    CDBWebClause clause;
    EXPECT_FALSE(clause.Parse(text, kColumns, CDBWebClause::Form::Query)) << qm::ToUtf8(text);
    // A refusal after a valid first condition must not leave that condition behind.
    EXPECT_EQ(clause.Conditions(), u"");
    EXPECT_EQ(clause.Tail(), u"");
  }
  CDBWebClause deletion;
  EXPECT_TRUE(deletion.Parse(u"WHERE NAME = 'a'", kColumns, CDBWebClause::Form::Deletion));
  EXPECT_FALSE(
      deletion.Parse(u"WHERE NAME = 'a' ORDER BY NAME", kColumns, CDBWebClause::Form::Deletion));
  EXPECT_FALSE(deletion.Parse(u"LIMIT 1", kColumns, CDBWebClause::Form::Deletion));
}

TEST(DBWebClause, LiteralsAreBoundInOrder) {
  qm::test::TempFolder folder("qm_web_clause");
  qm::SqliteDatabase db;
  db.Open(qm::FromUtf8((folder.Path() / "x.db").string()));
  CDBWebClause clause;
  ASSERT_TRUE(clause.Parse(u"WHERE NAME = 'it''s \"x\"' OR VALUE BETWEEN -2 AND 2.5 "
                           u"ORDER BY NAME LIMIT 3 OFFSET 4",
                           kColumns, CDBWebClause::Form::Query));
  // The plain ? takes number 1. Parameters count from 1 but result columns from 0, so GetDouble(2)
  // below reads ?3.
  qm::SqliteStatement select = db.Prepare(u"SELECT ?, typeof(?2), ?3, typeof(?3), ?4, ?5");
  // Five literals fill parameters 1 to 5 (the text, -2, 2.5, 3 and 4), which makes 6 the next free
  // number.
  EXPECT_EQ(clause.Bind(select, 1), 6);
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.GetText(0), u"it's \"x\"");
  EXPECT_EQ(select.GetText(1), u"integer");
  EXPECT_EQ(select.GetDouble(2), 2.5);
  EXPECT_EQ(select.GetText(3), u"real");
  EXPECT_EQ(select.GetInt(4), 3);
  EXPECT_EQ(select.GetInt(5), 4);
}

} // namespace
