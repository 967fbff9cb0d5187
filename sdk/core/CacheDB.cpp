/*
 * Keeps the table of downloaded files in an SQLite database inside the cache folder and removes
 * that folder on closing. Open decides whether the folder may be deleted and Close acts on that
 * decision, so the two share the stored folder and flag. The row and statement methods prepare a
 * fresh statement on the shared connection for each call, holding one mutex throughout.
 */
#include "sdk/core/CacheDB.h"

#include "platform/File.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char16_t *kCacheFile = u"cache.db";
constexpr const char16_t *kCreateTable =
    u"CREATE TABLE CACHE (source_http char(255) not null, target_file char(255) not null);";

// The native folder of a folder path, without a trailing separator.
fs::path FolderOf(const CString &folder) {
  fs::path native = qm::NativePath(folder).lexically_normal();
  // A path ending with a separator has an empty last part, so "/p/cache/" is cut to "/p/cache" and
  // its filename is then "cache".
  if (!native.has_filename())
    native = native.parent_path();
  return native;
}

// Seen from /p/projA, /p/projA/cache is "cache" and inside; /p/projB/cache is "../projB/cache" and
// outside. The folder itself gives ".", and paths that can't be related give an empty result; both
// count as outside.
bool IsInside(const fs::path &inner, const fs::path &outer) {
  const fs::path relative = inner.lexically_relative(outer);
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

} // namespace

CCacheDB::~CCacheDB() {
  Close();
}

void CCacheDB::Open(const CString &folder) {
  // This has to run before the lock is taken below, because Close locks the same mutex, which is
  // not recursive.
  Close();
  CreateDirectoryPath(folder);
  if (folder.IsEmpty())
    return;
  std::lock_guard lock(m_mutex);
  // Set before the database is opened: if that throws, the next Close still knows the folder.
  m_folder = folder;
  m_deleteOnClose = MayDelete(folder);
  const CString file = folder + kCacheFile;
  // Asked before opening, since opening creates the file. A database that was already there is
  // left as it is, even without the table.
  const bool existed = qm::FileExists(file);
  m_db.Open(file);
  if (!existed) {
    qm::SqliteStatement query =
        m_db.Prepare(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'CACHE'");
    if (query.Step() && query.GetInt(0) == 0)
      m_db.Exec(kCreateTable);
  }
  m_opened = true;
}

void CCacheDB::Close() {
  std::lock_guard lock(m_mutex);
  // The database is closed first because its file lies in the folder deleted next.
  if (m_opened)
    m_db.Close();
  m_opened = false;
  if (!m_folder.IsEmpty()) {
    if (m_deleteOnClose)
      DeleteFolderTree(m_folder + u"*.*");
    // With the folder forgotten, a second Close deletes nothing, even if the folder has been made
    // again.
    m_folder.Empty();
    m_deleteOnClose = false;
  }
}

// Runs with the mutex held by Open, so the project's callback must not call this cache.
bool CCacheDB::MayDelete(const CString &folder) const {
  const fs::path native = FolderOf(folder);
  if (!native.is_absolute() || native.filename() != "cache")
    return false;
  const fs::path parent = native.parent_path();
  // Refuses a folder directly under the root: "/cache" has the parent "/", whose relative part is
  // empty.
  if (parent.relative_path().empty())
    return false;
  if (!m_projectFolder)
    return true;
  const CString projectPath = m_projectFolder();
  return !projectPath.IsEmpty() && IsInside(native, FolderOf(projectPath));
}

bool CCacheDB::IsOpened() const {
  std::lock_guard lock(m_mutex);
  return m_opened;
}

CString CCacheDB::GetFolder() const {
  std::lock_guard lock(m_mutex);
  return m_folder;
}

CString CCacheDB::GetCacheTarget(const CString &source) {
  std::lock_guard lock(m_mutex);
  qm::SqliteStatement query = m_db.Prepare(u"SELECT target_file FROM CACHE WHERE source_http = ?");
  query.Bind(1, source);
  CString target;
  // Adding never replaces a row, so a source can have several; the last one the query gives is
  // kept.
  while (query.Step())
    target = query.GetText(0);
  return target;
}

bool CCacheDB::AddCacheEntry(const CString &source, const CString &target) {
  std::lock_guard lock(m_mutex);
  qm::SqliteStatement insert =
      m_db.Prepare(u"INSERT INTO CACHE (source_http, target_file) VALUES (?, ?)");
  insert.Bind(1, source);
  insert.Bind(2, target);
  insert.Execute();
  return true;
}

bool CCacheDB::DeleteCacheEntry(const CString &source) {
  std::lock_guard lock(m_mutex);
  qm::SqliteStatement remove = m_db.Prepare(u"DELETE FROM CACHE WHERE source_http = ?");
  remove.Bind(1, source);
  remove.Execute();
  return true;
}

bool CCacheDB::ExecuteSql(const CString &sql) {
  std::lock_guard lock(m_mutex);
  qm::SqliteStatement statement = m_db.Prepare(sql);
  statement.Step();
  return true;
}

bool CCacheDB::ExecuteSql(const CString &sql,
                          const std::function<void(qm::SqliteStatement &)> &bind) {
  std::lock_guard lock(m_mutex);
  qm::SqliteStatement statement = m_db.Prepare(sql);
  // The callback runs under the lock and must not call back into the cache.
  bind(statement);
  statement.Step();
  return true;
}

bool CCacheDB::IsTableExist(const CString &table) {
  std::lock_guard lock(m_mutex);
  qm::SqliteStatement query =
      m_db.Prepare(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
  query.Bind(1, table);
  return query.Step() && query.GetInt(0) > 0;
}

void CreateDirectoryPath(const CString &path) {
  if (!path.IsEmpty())
    qm::MakeFolderPath(path);
}

bool DeleteFolderTree(const CString &pattern) {
  const qm::PathParts parts = qm::SplitPath(pattern);
  // Only a pattern for all entries passes; "*.png" is refused before anything is touched.
  const CString name = parts.name + parts.extension;
  if (name != u"*.*" && name != u"*")
    return false;
  const CString folder = parts.drive + parts.folder;
  if (folder.IsEmpty() || !qm::FolderExists(folder))
    return false;
  return qm::DeleteFolderTree(folder);
}
