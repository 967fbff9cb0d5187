/*
 * Runs the cache against real folders and database files below a temporary root. The tests follow
 * a cache from opening through its rows and statements to closing, and look at the disk to see
 * whether its folder is gone. Many cases concern which folders closing may delete, depending on
 * the folder's name, its place and the project that owns the cache. The rest cover use from
 * several threads and the two free folder functions.
 */
#include "sdk/core/CacheDB.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder path as the system writes it: backslashes, ending with one.
CString SystemFolder(const fs::path &path) {
  // For example "/tmp/x" becomes "\tmp\x\", so the cache has to turn it back into a native path
  // itself.
  CString text = qm::FromUtf8(path.string());
  text.Replace(u'/', u'\\');
  return text + u"\\";
}

class CacheDBTest : public ::testing::Test {
protected:
  qm::test::TempFolder m_folder{"qm_cache"};
  // Declared after the temporary folder because members are initialised in that order and this one
  // reads its path.
  const fs::path m_root = m_folder.Path();
};

TEST_F(CacheDBTest, EmptyFolderLeavesCacheClosed) {
  CCacheDB cache;
  cache.Open(CString());
  EXPECT_FALSE(cache.IsOpened());
  EXPECT_EQ(cache.GetFolder(), u"");
  // Closing a cache that holds no folder must leave the disk alone.
  cache.Close();
  EXPECT_TRUE(fs::exists(m_root));
}

TEST_F(CacheDBTest, RowsAreFoundBySource) {
  CCacheDB cache;
  // Neither "project" nor "cache" exists yet; Open makes the whole path.
  cache.Open(SystemFolder(m_root / "project" / "cache"));
  ASSERT_TRUE(cache.IsOpened());
  EXPECT_TRUE(fs::exists(m_root / "project" / "cache" / "cache.db"));

  const CString source = u"http://host:8080/img/a.png";
  EXPECT_EQ(cache.GetCacheTarget(source), u"");
  EXPECT_TRUE(cache.AddCacheEntry(source, u"a"));
  EXPECT_EQ(cache.GetCacheTarget(source), u"a");
  // This adds a second row for the same source, and the lookup must give the later "b".
  EXPECT_TRUE(cache.AddCacheEntry(source, u"b"));
  EXPECT_EQ(cache.GetCacheTarget(source), u"b");
  EXPECT_TRUE(cache.AddCacheEntry(u"http://host/other.png", u"c"));

  // Both rows of the source go at once; if only one did, the next lookup would still find "a" or
  // "b".
  EXPECT_TRUE(cache.DeleteCacheEntry(source));
  EXPECT_EQ(cache.GetCacheTarget(source), u"");
  EXPECT_EQ(cache.GetCacheTarget(u"http://host/other.png"), u"c");

  // The quotes and the SQL inside this text must be stored as plain characters, which works
  // because the values are bound and not pasted into the statement.
  const CString quoted = u"http://host/it's; DELETE FROM CACHE; --\".png";
  EXPECT_TRUE(cache.AddCacheEntry(quoted, u"file 'q'.png"));
  EXPECT_EQ(cache.GetCacheTarget(quoted), u"file 'q'.png");
  EXPECT_EQ(cache.GetCacheTarget(u"http://host/other.png"), u"c");
  cache.Close();
  EXPECT_FALSE(cache.IsOpened());
}

TEST_F(CacheDBTest, RunsCallersStatementsAndFindsTables) {
  CCacheDB cache;
  cache.Open(SystemFolder(m_root / "project" / "cache"));
  EXPECT_TRUE(cache.IsTableExist(u"CACHE"));
  EXPECT_FALSE(cache.IsTableExist(u"SERIES_1"));
  // As a bound value this is just an odd table name; pasted into the query it would make the
  // condition true.
  EXPECT_FALSE(cache.IsTableExist(u"x' OR '1'='1"));
  EXPECT_TRUE(cache.ExecuteSql(u"CREATE TABLE SERIES_1 (t double, v double)"));
  EXPECT_TRUE(cache.ExecuteSql(u"INSERT INTO SERIES_1 VALUES (1, 2)"));
  // A statement that yields rows is accepted too; its first row is dropped.
  EXPECT_TRUE(cache.ExecuteSql(u"SELECT * FROM SERIES_1"));
  EXPECT_TRUE(cache.IsTableExist(u"SERIES_1"));
  EXPECT_THROW(cache.ExecuteSql(u"INSERT INTO NOWHERE VALUES (1)"), qm::SqliteException);
}

TEST_F(CacheDBTest, ExistingDatabaseWithoutTableIsOpenedAsItIs) {
  const fs::path folder = m_root / "project" / "cache";
  fs::create_directories(folder);
  {
    // The inner scope ends this connection before the cache opens the same file.
    qm::SqliteDatabase db;
    db.Open(qm::FromUtf8((folder / "cache.db").string()));
    db.Exec(u"CREATE TABLE OTHER (x)");
  }
  CCacheDB cache;
  cache.Open(SystemFolder(folder));
  EXPECT_TRUE(cache.IsOpened());
  // The file existed before Open, so the table was not added, and the lookup below has nothing to
  // read from.
  EXPECT_FALSE(cache.IsTableExist(u"CACHE"));
  EXPECT_THROW(cache.GetCacheTarget(u"s"), qm::SqliteException);
}

TEST_F(CacheDBTest, CloseDeletesTheCacheFolder) {
  const fs::path folder = m_root / "project" / "cache";
  CCacheDB cache;
  cache.Open(SystemFolder(folder));
  // A nested folder with a file shows that the deletion goes down the tree and isn't limited to
  // direct entries.
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "img1.png") << "x";
  std::ofstream(folder / "sub" / "img2.png") << "y";
  cache.Close();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(m_root / "project"));
  EXPECT_EQ(cache.GetFolder(), u"");

  // The folder is made again after closing; the second Close no longer remembers it and must leave
  // it.
  fs::create_directories(folder);
  cache.Close();
  EXPECT_TRUE(fs::exists(folder));
}

TEST_F(CacheDBTest, DestructorClosesAndDeletes) {
  const fs::path folder = m_root / "project" / "cache";
  {
    CCacheDB cache;
    cache.Open(SystemFolder(folder));
    cache.AddCacheEntry(u"s", u"t");
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(CacheDBTest, CloseDeletesOnlyACacheFolderInsideTheProject) {
  CString projectFolder = SystemFolder(m_root / "projA");
  // Captures the variable by reference, so the cache sees its value at the time it asks.
  const CCacheDB::ProjectFolder owner = [&projectFolder] { return projectFolder; };
  struct Case {
    const char *name;
    CCacheDB::ProjectFolder owner;
    fs::path folder;
    bool deleted;
  };
  // The project folder itself is already refused for its name, which isn't "cache". A nullptr
  // owner makes an empty function, so only the name and the place of the folder count; an owner
  // that returns an empty path forbids deletion altogether.
  const Case cases[] = {
      {"cache of the owning project", owner, m_root / "projA" / "cache", true},
      {"cache of another project", owner, m_root / "projB" / "cache", false},
      {"folder not named cache", owner, m_root / "projA" / "images", false},
      {"project folder itself", owner, m_root / "projA", false},
      {"owner without a folder yet", [] { return CString(); }, m_root / "projD" / "cache", false},
      {"cache without owner", nullptr, m_root / "projC" / "cache", true},
      {"other folder without owner", nullptr, m_root / "projC" / "pictures", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CCacheDB cache(c.owner);
    cache.Open(SystemFolder(c.folder));
    ASSERT_TRUE(cache.IsOpened());
    // The extra file makes the folder hold more than the database when it is closed.
    std::ofstream(c.folder / "kept.txt") << "x";
    cache.Close();
    EXPECT_EQ(!fs::exists(c.folder), c.deleted);
  }
}

TEST_F(CacheDBTest, OwnerIsAskedForItsFolderWhenTheCacheOpens) {
  CString projectFolder;
  CCacheDB cache([&projectFolder] { return projectFolder; });
  // The project gets its folder only after the cache was constructed, so a path read in the
  // constructor would still be empty.
  projectFolder = SystemFolder(m_root / "moved");
  const fs::path folder = m_root / "moved" / "cache";
  cache.Open(SystemFolder(folder));
  // Emptying the path before Close shows that the permission was settled in Open; asking again now
  // would keep the folder.
  projectFolder.Empty();
  cache.Close();
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(CacheDBTest, RelativeFolderIsNeverDeleted) {
  const fs::path previous = fs::current_path();
  // The relative path is resolved against the current folder, so this puts "cache" below the
  // temporary root.
  fs::current_path(m_root);
  {
    CCacheDB cache;
    cache.Open(u"cache\\");
    EXPECT_TRUE(cache.IsOpened());
    cache.Close();
  }
  // Restored before the fixture removes the temporary folder, and so that later tests start from
  // the usual place.
  fs::current_path(previous);
  EXPECT_TRUE(fs::exists(m_root / "cache" / "cache.db"));
}

TEST_F(CacheDBTest, ThreadsShareTheConnection) {
  CCacheDB cache;
  cache.Open(SystemFolder(m_root / "project" / "cache"));
  std::vector<std::thread> threads;
  // Four threads add 25 rows each, 100 in all, and every source is distinct, so each thread can
  // expect to read back exactly what it wrote.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 25; ++i) {
        CString source;
        source.Format(u"http://host/%d/%d.png", t, i);
        cache.AddCacheEntry(source, source.Mid(12));
        EXPECT_EQ(cache.GetCacheTarget(source), source.Mid(12));
      }
    });
  }
  // All threads are joined before the last lookup and before the cache they refer to is destroyed.
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(cache.GetCacheTarget(u"http://host/3/24.png"), u"3/24.png");
}

TEST_F(CacheDBTest, FolderHelpers) {
  const fs::path deep = m_root / "a" / "b" / "c";
  CreateDirectoryPath(SystemFolder(deep));
  EXPECT_TRUE(fs::is_directory(deep));
  std::ofstream(deep / "f.txt") << "x";

  // A missing folder, a pattern for some entries only and an empty pattern are each refused, and
  // the file must survive all three.
  EXPECT_FALSE(DeleteFolderTree(SystemFolder(m_root / "missing") + u"*.*"));
  EXPECT_FALSE(DeleteFolderTree(SystemFolder(m_root / "a") + u"*.png"));
  EXPECT_FALSE(DeleteFolderTree(CString()));
  EXPECT_TRUE(fs::exists(deep / "f.txt"));
  // The whole tree goes, including "a" itself and not just what it contains.
  EXPECT_TRUE(DeleteFolderTree(SystemFolder(m_root / "a") + u"*.*"));
  EXPECT_FALSE(fs::exists(m_root / "a"));
}

} // namespace
