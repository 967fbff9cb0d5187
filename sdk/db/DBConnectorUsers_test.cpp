/*
 * Runs the user, slave device and log calls of CDBConnector against a real SQLite database. Calls
 * go through m_connector, while m_peer looks at the tables directly and plants rows that the
 * connector would not write itself. Each test gets a new fixture, so the counts of users and log
 * lines start from what that test adds. Return codes are checked together with what a call leaves
 * behind, as a refused call must change neither the tables nor the caller's data.
 */
#include "sdk/db/DBConnector.h"

#include "platform/Time.h"
#include "tests/support/DBTestSupport.h"

#include <gtest/gtest.h>

namespace {

// SetUp opens the database for both connections before each test, so the bodies can use
// m_connector and m_peer at once.
class DBConnectorUsersTest : public ::testing::Test, protected qm::test::DBConnectorTestBase {
protected:
  void SetUp() override { OpenBoth(); }

  CString StoredPassword(const CString &userId) {
    qm::SqliteStatement select = m_peer.Prepare(u"SELECT PASSWORD FROM USER_INFO WHERE USERID = ?");
    select.Bind(1, userId);
    return select.Step() ? select.GetText(0) : CString(u"<none>");
  }
  // AddUser writes no log line, so the count reflects logins, logouts and deletions.
  int LogLines() { return Number(u"SELECT count(*) FROM LOG_HISTORY"); }
};

TEST_F(DBConnectorUsersTest, PasswordsAreStoredAsSaltedHashesOnly) {
  // The umlauts take the password through the UTF-8 conversion, and the blank shows that it is not
  // trimmed or split.
  const CString password = u"pässwörd 1";
  ASSERT_EQ(m_connector.AddUser(u"kim", u"Kim", password, u"user"), DB_DONE);
  ASSERT_EQ(m_connector.AddUser(u"lee", u"Lee", password, u"user"), DB_DONE);
  const CString kim = StoredPassword(u"kim");
  const CString lee = StoredPassword(u"lee");
  // Ten characters: a dollar sign, the eight of argon2id and another dollar sign.
  EXPECT_EQ(kim.Left(10), u"$argon2id$");
  EXPECT_EQ(kim.Find(password), -1);
  EXPECT_EQ(kim.Find(u"pässwörd"), -1);
  // Salted: one password stored twice gives two texts, and both verify.
  EXPECT_NE(kim, lee);
  UserLoginInfo info;
  EXPECT_EQ(m_connector.LoginUser(u"kim", password, info), DB_DONE);
  EXPECT_EQ(info.userId, u"kim");
  EXPECT_EQ(info.name, u"Kim");
  // LoginUser does not set this field, so it is still the default.
  EXPECT_EQ(info.profileImage, u"");
  EXPECT_EQ(m_connector.LoginUser(u"lee", password, info), DB_DONE);
  // Nothing reported carries the password.
  for (const CString &report : m_project.Reports())
    EXPECT_EQ(report.Find(password), -1);
}

TEST_F(DBConnectorUsersTest, WrongPasswordIsRefusedWithoutALogLine) {
  ASSERT_EQ(m_connector.AddUser(u"kim", u"Kim", u"secret", u"user"), DB_DONE);
  // Filled beforehand, so that a refused login writing into info would be noticed.
  UserLoginInfo info{u"before", u"before", u""};
  // Near misses on purpose: other case, a trailing blank, nothing, and the user id itself.
  for (const char16_t *wrong : {u"Secret", u"secret ", u"", u"kim"}) {
    EXPECT_EQ(m_connector.LoginUser(u"kim", wrong, info), DB_WRONG_PASSWORD);
    EXPECT_EQ(m_connector.DeleteUser(u"kim", wrong, false), DB_WRONG_PASSWORD);
  }
  EXPECT_EQ(info.userId, u"before");
  // Four wrong passwords, each tried for login and deletion, make eight refusals and no line.
  EXPECT_EQ(LogLines(), 0);
  EXPECT_EQ(Number(u"SELECT count(*) FROM USER_INFO"), 1);
  // Registering the id again keeps the first password.
  EXPECT_EQ(m_connector.AddUser(u"kim", u"Other", u"other", u"admin"), DB_EXIST_USER);
  // The refused registration must not have replaced the hash either.
  EXPECT_EQ(m_connector.LoginUser(u"kim", u"other", info), DB_WRONG_PASSWORD);
  EXPECT_EQ(m_connector.LoginUser(u"kim", u"secret", info), DB_DONE);
  // The one line comes from the single login that succeeded.
  EXPECT_EQ(LogLines(), 1);
}

TEST_F(DBConnectorUsersTest, AStoredHashVerifiesForItsOwnUserOnly) {
  ASSERT_EQ(m_connector.AddUser(u"kim", u"Kim", u"secret", u"user"), DB_DONE);
  ASSERT_EQ(m_connector.AddUser(u"lee", u"Lee", u"mine", u"user"), DB_DONE);
  // Gives lee the very hash of kim. The check for lee then hashes lee\0secret, while the stored
  // hash was made from kim\0secret.
  m_peer.Exec(u"UPDATE USER_INFO SET PASSWORD = (SELECT PASSWORD FROM USER_INFO WHERE USERID = "
              u"'kim') WHERE USERID = 'lee'");
  UserLoginInfo info;
  EXPECT_EQ(m_connector.LoginUser(u"lee", u"secret", info), DB_WRONG_PASSWORD);
  // Lee's own password fails too, since the hash that belonged to it has been overwritten.
  EXPECT_EQ(m_connector.LoginUser(u"lee", u"mine", info), DB_WRONG_PASSWORD);
  EXPECT_EQ(m_connector.LoginUser(u"kim", u"secret", info), DB_DONE);
}

TEST_F(DBConnectorUsersTest, OtherStoredFormsNeverVerifyButForcedRemovalWorks) {
  // Planted directly, as AddUser stores nothing but fresh hashes. The long text has 400 hex digits
  // and fails the length check in VerifyPassword; the argon2i one is short enough to reach
  // libsodium and is refused there.
  m_peer.Exec(u"INSERT INTO USER_INFO (USERID, NAME, PASSWORD, ADMIN) VALUES "
              u"('plain', 'P', 'secret', 'user'), ('empty', 'E', '', 'user'), "
              u"('nulled', 'N', NULL, 'user'), ('long', 'L', hex(randomblob(200)), 'user'), "
              u"('argon2i', 'A', '$argon2i$v=19$m=4096,t=3,p=1$c2FsdHNhbHQ$aGFzaA', 'user')");
  UserLoginInfo info;
  const char16_t *const users[] = {u"plain", u"empty", u"nulled", u"long", u"argon2i"};
  for (const char16_t *user : users) {
    // For the user "plain" the stored text equals the password given, so comparing the two as
    // plain texts would let it in.
    EXPECT_EQ(m_connector.LoginUser(user, u"secret", info), DB_WRONG_PASSWORD) << qm::ToUtf8(user);
    EXPECT_EQ(m_connector.LoginUser(user, u"", info), DB_WRONG_PASSWORD) << qm::ToUtf8(user);
    EXPECT_EQ(m_connector.DeleteUser(user, u"secret", false), DB_WRONG_PASSWORD);
  }
  EXPECT_EQ(LogLines(), 0);
  // The user list dialog removes a user whatever the stored password is.
  for (const char16_t *user : users)
    EXPECT_EQ(m_connector.DeleteUser(user, u"administrator", true), DB_DONE);
  EXPECT_EQ(Number(u"SELECT count(*) FROM USER_INFO"), 0);
  // One DELETE line for each of the five forced removals.
  EXPECT_EQ(LogLines(), 5);
}

// The names sort differently from the ids: Adam, Mia, Zed stands for lee, park, kim. A list
// ordered by USERID would fail here.
TEST_F(DBConnectorUsersTest, WithdrawLogoutAndList) {
  ASSERT_EQ(m_connector.AddUser(u"kim", u"Zed", u"a", u"user"), DB_DONE);
  ASSERT_EQ(m_connector.AddUser(u"lee", u"Adam", u"b", u"admin"), DB_DONE);
  ASSERT_EQ(m_connector.AddUser(u"park", u"Mia", u"c", u"user"), DB_DONE);
  std::vector<UserLoginInfo> users;
  m_connector.GetUserList(users);
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].userId, u"lee");
  EXPECT_EQ(users[1].userId, u"park");
  EXPECT_EQ(users[2].name, u"Zed");
  // Lee never logged in, and the logout is accepted and logged all the same.
  EXPECT_EQ(m_connector.LogoutUser(u"lee"), DB_DONE);
  EXPECT_EQ(m_connector.DeleteUser(u"kim", u"a", false), DB_DONE);
  EXPECT_EQ(m_connector.DeleteUser(u"kim", u"a", false), DB_USER_NOT_FOUND);
  EXPECT_EQ(m_connector.DeleteUser(u"KIM", u"a", true), DB_USER_NOT_FOUND);
  // Two lines in the order of the calls; the deletions that found no user add none.
  EXPECT_EQ(Cell(u"SELECT group_concat(MESSAGE, '|') FROM LOG_HISTORY"),
            u"LOGOUT : USER(lee)|DELETE : USER(kim)");
  EXPECT_EQ(Number(u"SELECT count(*) FROM USER_INFO"), 2);
}

TEST_F(DBConnectorUsersTest, LogLinesCarryTheWallClocksDateInSimulationTime) {
  // A project five seconds into its simulation time, on a day of the wall clock.
  m_project.m_systemTime = false;
  // File time counts in units of 100 ns, so 10000000 make one second and this is five seconds.
  m_project.m_fixedTime = 5 * 10000000ull;
  // The third value is the day of the week, 1 for Monday; the day of the month is the 28 after it.
  const qm::SystemTime day{2026, 12, 1, 28, 22, 40, 5, 250};
  // Stands in for the wall clock, so the expected stamps below are exact.
  qm::ManualClock clock(*qm::SystemTimeToFileTime(day));
  ASSERT_EQ(m_connector.AddUser(u"kim", u"Kim", u"pw", u"user"), DB_DONE);
  UserLoginInfo info;
  ASSERT_EQ(m_connector.LoginUser(u"kim", u"pw", info), DB_DONE);
  // 5.250 s plus 1.500 s gives the 06.750 of the second line.
  clock.AdvanceMilliseconds(1500);
  ASSERT_EQ(m_connector.LogoutUser(u"kim"), DB_DONE);
  EXPECT_EQ(
      Cell(u"SELECT group_concat(TIME || ' ' || MESSAGE, '|') FROM LOG_HISTORY"),
      u"2026-12-28 22:40:05.250 LOGIN : USER(kim)|2026-12-28 22:40:06.750 LOGOUT : USER(kim)");
}

TEST_F(DBConnectorUsersTest, ValuesAreBoundNeverSpliced) {
  // Written to close a quoted value and its bracket and to start a statement of its own, should it
  // ever be pasted into the SQL text.
  const CString hostile = u"x'); DROP TABLE USER_INFO; --";
  ASSERT_EQ(m_connector.AddUser(hostile, hostile, hostile, u"user"), DB_DONE);
  UserLoginInfo info;
  EXPECT_EQ(m_connector.LoginUser(hostile, hostile, info), DB_DONE);
  EXPECT_EQ(info.name, hostile);
  EXPECT_EQ(m_connector.AddSlaveDevice(hostile, hostile, hostile, hostile), DB_DONE);
  // sqlite_master has one row per schema entry, so a dropped table would change the number.
  EXPECT_EQ(Number(u"SELECT count(*) FROM sqlite_master"), 5);
  EXPECT_EQ(Cell(u"SELECT DEVICE_KEY FROM SLAVE_DEVICE_LIST"), hostile);
}

TEST_F(DBConnectorUsersTest, SlaveDevicesLoadByKey) {
  ASSERT_EQ(m_connector.AddSlaveDevice(u"kim", u"pump", u"K1", u"first"), DB_DONE);
  ASSERT_EQ(m_connector.AddSlaveDevice(u"lee", u"valve", u"K2", u""), DB_DONE);
  // AddSlaveDevice would refuse the second K1, so it is planted directly, with the values in the
  // order name, key, owner, description.
  m_peer.Exec(u"INSERT INTO SLAVE_DEVICE_LIST VALUES ('pump 2', 'K1', 'park', 'later')");
  SlaveDeviceMap devices;
  m_connector.LoadSlaveDevices(devices);
  // Three rows give two entries, and K1 must hold the later row.
  ASSERT_EQ(devices.size(), 2u);
  const SlaveDeviceStruct &k1 = *devices.at(u"K1");
  EXPECT_EQ(k1.key, u"K1");
  EXPECT_EQ(k1.name, u"pump 2");
  EXPECT_EQ(k1.owner, u"park");
  EXPECT_EQ(k1.description, u"later");
  EXPECT_EQ(devices.at(u"K2")->owner, u"lee");
  // K2 is used because K1 now has two rows, which DeviceRowCheck answers with DB_SYSTEM_ERROR.
  EXPECT_EQ(m_connector.DeleteSlaveDevice(u"lee", u"K2"), DB_DONE);
  EXPECT_EQ(m_connector.DeleteSlaveDevice(u"lee", u"K2"), DB_DEVICE_NOT_FOUND);
}

} // namespace
