// Users and their passwords, slave devices and the log.
#include "sdk/db/DBConnector.h"

#include "platform/Time.h"
#include "sdk/db/DBProjectServices.h"

#include <sodium.h>

#include <functional>
#include <optional>
#include <string>

namespace {

// What a password hash is made of: the user id, a NUL and the password, in UTF-8, so that a
// stored hash verifies for its own user only.
std::string HashInput(const CString &userId, const CString &password) {
  // Takes the id first, then the NUL, so the border between the two parts counts: id "ab" with
  // password "c" gives ab\0c, id "a" with "bc" gives a\0bc. Joined directly, both would be "abc"
  // and one hash would serve both. HashPassword and VerifyPassword must build the same bytes, so a
  // change here invalidates stored hashes.
  std::string input = qm::ToUtf8(userId);
  input += '\0';
  input += qm::ToUtf8(password);
  return input;
}

// sodium_init returns 0 on the first success, 1 when the library was already set up and -1 on
// failure, hence the >= 0. The static runs it once per process, and a failure is remembered: later
// calls to HashPassword give nullopt and VerifyPassword answers false.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// A salted argon2id hash ("$argon2id$..."); nullopt when libsodium cannot make one.
std::optional<CString> HashPassword(const CString &userId, const CString &password) {
  if (!SodiumReady())
    return std::nullopt;
  std::string input = HashInput(userId, password);
  // STRBYTES counts the closing NUL, so the buffer can be read as a C string afterwards.
  char hash[crypto_pwhash_STRBYTES];
  // The salt and both limits become part of the text. Verification reads them from there, so
  // raising the limits changes new hashes and leaves stored ones valid.
  const int rc =
      crypto_pwhash_str(hash, input.data(), input.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE);
  // Wiped before rc is looked at, so the joined password bytes are cleared on failure as well. The
  // caller's CString is not touched.
  sodium_memzero(input.data(), input.size());
  if (rc != 0)
    return std::nullopt;
  return qm::FromUtf8(hash);
}

// Whether the stored text is a hash of this user id and password; any other text never is.
bool VerifyPassword(const CString &stored, const CString &userId, const CString &password) {
  if (!SodiumReady())
    return false;
  const std::string hash = qm::ToUtf8(stored);
  // A hash fits into STRBYTES together with its NUL, so a text of that length or more cannot be
  // one and is refused before libsodium sees it.
  if (hash.size() >= crypto_pwhash_STRBYTES)
    return false;
  std::string input = HashInput(userId, password);
  const bool verified = crypto_pwhash_str_verify(hash.c_str(), input.data(), input.size()) == 0;
  sodium_memzero(input.data(), input.size());
  return verified;
}

// The format must hold exactly one %s, which takes a.
CString FormatLine(const char16_t *format, const CString &a) {
  CString line;
  line.Format(format, a);
  return line;
}

} // namespace

// Takes no lock itself: AddLog locks m_mutex first, and the other callers here run it inside
// RunCoded.
void CDBConnector::WriteLog(const CString &line) {
  qm::SqliteStatement insert =
      m_db.Prepare(u"INSERT INTO LOG_HISTORY (TIME, MESSAGE) VALUES (?, ?);");
  // A log line says when it happened: the wall clock's date, also while the project counts
  // simulation time from its start.
  insert.Bind(1, FormatDBTime(static_cast<std::uint64_t>(qm::FileTimeNow())));
  insert.Bind(2, line);
  insert.Execute();
}

// Hands body a result with exactly one row, so body may read row 0 without a check. What body
// returns becomes the result; with no row or several, body is not run.
int CDBConnector::WithUserRow(const CString &userId,
                              const std::function<int(const qm::SqliteTable &)> &body) {
  return RunCoded([&]() -> int {
    qm::SqliteStatement select = m_db.Prepare(u"SELECT * FROM USER_INFO WHERE USERID = ?;");
    select.Bind(1, userId);
    // The query has no LIMIT, so that a second row with the same id shows up as DB_SYSTEM_ERROR
    // instead of the first one being taken silently.
    const qm::SqliteTable rows = m_db.GetTable(select);
    if (rows.RowCount() == 0)
      return DB_USER_NOT_FOUND;
    if (rows.RowCount() > 1)
      return DB_SYSTEM_ERROR;
    return body(rows);
  });
}

// The id is looked up before the costly hash is made, and a known id returns without changing its
// row. The level is stored as given; LookUpLevel later tells "admin" and "user" from any other
// text.
int CDBConnector::AddUser(const CString &userId, const CString &name, const CString &password,
                          const CString &level) {
  return RunCoded([&] {
    if (Count(u"SELECT count(*) FROM USER_INFO WHERE USERID = ?;", {userId}) > 0)
      return DB_EXIST_USER;
    const std::optional<CString> hash = HashPassword(userId, password);
    if (!hash) {
      // Nothing has been inserted at this point, so a failed hash leaves no user without a usable
      // password.
      Report(u"error : the password of a new user could not be protected.");
      return DB_SYSTEM_ERROR;
    }
    qm::SqliteStatement insert =
        m_db.Prepare(u"INSERT INTO USER_INFO (USERID, NAME, PASSWORD, ADMIN) VALUES (?, ?, ?, ?);");
    insert.Bind(1, userId);
    insert.Bind(2, name);
    insert.Bind(3, *hash);
    insert.Bind(4, level);
    insert.Execute();
    return DB_DONE;
  });
}

// With force the password is not looked at, so a user whose stored text can never verify is still
// removable. An unknown id gives DB_USER_NOT_FOUND either way.
int CDBConnector::DeleteUser(const CString &userId, const CString &password, bool force) {
  return WithUserRow(userId, [&](const qm::SqliteTable &rows) {
    if (!force && !VerifyPassword(rows.GetText(0, u"PASSWORD"), userId, password))
      return DB_WRONG_PASSWORD;
    // The removal and its log line belong together: the savepoint is released after both
    // statements have run.
    qm::SqliteSavepoint savepoint(m_db);
    qm::SqliteStatement remove = m_db.Prepare(u"DELETE FROM USER_INFO WHERE USERID = ?;");
    remove.Bind(1, userId);
    remove.Execute();
    WriteLog(FormatLine(u"DELETE : USER(%s)", userId));
    savepoint.Release();
    return DB_DONE;
  });
}

// Works in three steps: fetch the hash, check the password, then write the log line and fill info.
// The last step reads the row again, so a user removed in the meantime gives DB_USER_NOT_FOUND.
// Until then info is untouched.
int CDBConnector::LoginUser(const CString &userId, const CString &password, UserLoginInfo &info) {
  CString hash;
  const int found = ReadLoginHash(userId, hash);
  if (found == DB_DONE && !CheckLoginPassword(hash, userId, password))
    return DB_WRONG_PASSWORD;
  if (found != DB_DONE) {
    // ReadLoginHash has put a substitute into hash for this case. The outcome of the check is
    // dropped, since found is returned whatever it says.
    if (found == DB_USER_NOT_FOUND)
      CheckLoginPassword(hash, userId, password);
    return found;
  }
  return CompleteLogin(userId, info);
}

int CDBConnector::ReadLoginHash(const CString &userId, CString &hash) {
  const int result = WithUserRow(userId, [&](const qm::SqliteTable &rows) {
    hash = rows.GetText(0, u"PASSWORD");
    return DB_DONE;
  });
  // An unknown user costs one password check too, so that the time of the answer does not tell
  // which user ids exist.
  if (result == DB_USER_NOT_FOUND) {
    // Made at the first unknown user and then kept for the process.
    static const CString unknownUserHash = HashPassword(CString(), CString()).value_or(CString());
    hash = unknownUserHash;
  }
  return result;
}

bool CDBConnector::CheckLoginPassword(const CString &hash, const CString &userId,
                                      const CString &password) {
  return VerifyPassword(hash, userId, password);
}

// Fills the id, as the row spells it, and the name; the other fields of info keep the caller's
// values. The log line goes first, so an insert that throws leaves info unchanged.
int CDBConnector::CompleteLogin(const CString &userId, UserLoginInfo &info) {
  return WithUserRow(userId, [&](const qm::SqliteTable &rows) {
    WriteLog(FormatLine(u"LOGIN : USER(%s)", userId));
    info.userId = rows.GetText(0, u"USERID");
    info.name = rows.GetText(0, u"NAME");
    return DB_DONE;
  });
}

// Requires just that the user exists: a LOGOUT line is written without asking for an earlier
// LOGIN.
int CDBConnector::LogoutUser(const CString &userId) {
  return WithUserRow(userId, [&](const qm::SqliteTable &) {
    WriteLog(FormatLine(u"LOGOUT : USER(%s)", userId));
    return DB_DONE;
  });
}

// Appends to users without clearing it, so a caller that reuses a vector must empty it first.
void CDBConnector::GetUserList(std::vector<UserLoginInfo> &users) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  Guarded([&] {
    qm::SqliteStatement select =
        m_db.Prepare(u"SELECT USERID, NAME FROM USER_INFO ORDER BY NAME ASC;");
    while (select.Step())
      users.push_back({select.GetText(0), select.GetText(1), CString()});
  });
}

// The key's uniqueness rests on this count; the table itself accepts a second row with the same
// key. The owner is not compared with USER_INFO.
int CDBConnector::AddSlaveDevice(const CString &owner, const CString &name, const CString &key,
                                 const CString &description) {
  return RunCoded([&] {
    if (Count(u"SELECT count(*) FROM SLAVE_DEVICE_LIST WHERE DEVICE_KEY = ?;", {key}) > 0)
      return DB_EXIST_DEVICE_KEY;
    qm::SqliteStatement insert =
        m_db.Prepare(u"INSERT INTO SLAVE_DEVICE_LIST (DEVICE_NAME, DEVICE_KEY, OWNER, DESCRIPTION) "
                     u"VALUES (?, ?, ?, ?);");
    insert.Bind(1, name);
    insert.Bind(2, key);
    insert.Bind(3, owner);
    insert.Bind(4, description);
    insert.Execute();
    return DB_DONE;
  });
}

// The codes are tested in order: no row, several rows, then another owner. DB_DONE therefore means
// one row with this key, belonging to owner.
int CDBConnector::DeviceRowCheck(const CString &owner, const CString &key) {
  qm::SqliteStatement select =
      m_db.Prepare(u"SELECT OWNER FROM SLAVE_DEVICE_LIST WHERE DEVICE_KEY = ?;");
  select.Bind(1, key);
  const qm::SqliteTable rows = m_db.GetTable(select);
  if (rows.RowCount() == 0)
    return DB_DEVICE_NOT_FOUND;
  if (rows.RowCount() > 1)
    return DB_SYSTEM_ERROR;
  if (rows.GetText(0, 0) != owner)
    return DB_WRONG_DEVICE_OWNER;
  return DB_DONE;
}

int CDBConnector::CheckSlaveDevice(const CString &owner, const CString &key) {
  return RunCoded([&] { return DeviceRowCheck(owner, key); });
}

int CDBConnector::DeleteSlaveDevice(const CString &owner, const CString &key) {
  return RunCoded([&]() -> int {
    const int check = DeviceRowCheck(owner, key);
    if (check != DB_DONE)
      return check;
    qm::SqliteSavepoint savepoint(m_db);
    // Deleting by key alone is enough, because the check has just found a single row with it and
    // the right owner.
    qm::SqliteStatement remove =
        m_db.Prepare(u"DELETE FROM SLAVE_DEVICE_LIST WHERE DEVICE_KEY = ?;");
    remove.Bind(1, key);
    remove.Execute();
    CString line;
    line.Format(u"DELETE : DEVICE(%s=>%s)", owner, key);
    WriteLog(line);
    savepoint.Release();
    return DB_DONE;
  });
}

// Entries already in devices stay unless a row has the same key. Rows come in rowid order, so of
// two rows with one key the later replaces the earlier.
void CDBConnector::LoadSlaveDevices(SlaveDeviceMap &devices) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  Guarded([&] {
    const qm::SqliteTable rows = m_db.GetTable(u"SELECT * FROM SLAVE_DEVICE_LIST ORDER BY rowid;");
    for (int row = 0; row < rows.RowCount(); ++row) {
      auto device = std::make_unique<SlaveDeviceStruct>();
      device->key = rows.GetText(row, u"DEVICE_KEY");
      device->name = rows.GetText(row, u"DEVICE_NAME");
      device->owner = rows.GetText(row, u"OWNER");
      device->description = rows.GetText(row, u"DESCRIPTION");
      // std::move is only a cast here; the pointer is taken over by the assignment, after
      // device->key has been read for the index.
      devices[device->key] = std::move(device);
    }
  });
}

// The entry for callers outside this class's own operations: it adds the lock and the guard that
// WriteLog leaves to its callers.
void CDBConnector::AddLog(const CString &line) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  Guarded([&] { WriteLog(line); });
}
