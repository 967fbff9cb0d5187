#pragma once
// The project's download cache: which source each file of the project's cache folder came
// from, kept in "cache.db" in that folder, together with the trend series' sample tables.
// Closing deletes the cache folder, so the cache lives only while its project is open.
// The operations may be called from several threads; they take turns on one connection.
#include "platform/Sqlite.h"
#include "platform/String.h"

#include <functional>
#include <mutex>
#include <utility>

class CCacheDB {
public:
  // The folder of the project that owns the cache, asked each time the cache is opened (the
  // project gets its folder after it has made its cache).
  using ProjectFolder = std::function<CString()>;

  // A cache of a project may only delete a folder inside the folder projectFolder gives (none
  // while it gives an empty path); a cache without one may delete any folder named "cache".
  explicit CCacheDB(ProjectFolder projectFolder = {}) : m_projectFolder(std::move(projectFolder)) {}
  CCacheDB(const CCacheDB &) = delete;
  CCacheDB &operator=(const CCacheDB &) = delete;
  ~CCacheDB();

  // Creates the folder (a path ending with a separator) and opens or creates its "cache.db"
  // with the table CACHE. An empty folder leaves the cache closed. A cache already open is
  // closed first. Throws qm::SqliteException when the database cannot be opened.
  void Open(const CString &folder);
  // Closes the database, then deletes the cache folder with its contents when it is a folder
  // named "cache" inside the project folder (never an empty, relative or top-level path).
  void Close();
  bool IsOpened() const;
  // The cache folder; empty when the cache is not open.
  CString GetFolder() const;

  // The local file recorded last for the source; empty when none. The operations below throw
  // qm::SqliteException when SQLite refuses them (a closed cache, a database without CACHE).
  CString GetCacheTarget(const CString &source);
  bool AddCacheEntry(const CString &source, const CString &target);
  bool DeleteCacheEntry(const CString &source);
  // Runs the first step of the caller's statement, discarding any row it gives.
  bool ExecuteSql(const CString &sql);
  // The same for a statement with parameters, to which bind gives their values.
  bool ExecuteSql(const CString &sql, const std::function<void(qm::SqliteStatement &)> &bind);
  bool IsTableExist(const CString &table);

private:
  bool MayDelete(const CString &folder) const;

  ProjectFolder m_projectFolder;
  mutable std::mutex m_mutex;
  CString m_folder;
  bool m_opened = false;
  bool m_deleteOnClose = false;
  qm::SqliteDatabase m_db;
};

// Creates every folder along the path; folders that exist or cannot be made are passed over.
void CreateDirectoryPath(const CString &path);

// Deletes what a pattern of the form "<folder>\*.*" (or "<folder>\*") names: every entry of
// the folder with its contents, then the folder. False when the folder is missing, the pattern
// names only some entries, or something could not be deleted. Empty, relative and root folders
// are refused.
bool DeleteFolderTree(const CString &pattern);
