/*
 * Checks what a project does for the code around it: it keeps reports, normalises its folder path,
 * acts as the active project, owns a download cache and gives a database its time and a place for
 * its errors. Each test builds its own project. Two of them end a project's life early, because
 * the effect of its destructor is what they look at. The cache and database tests use real files
 * in a temporary folder, declared first so that it outlives the projects and connections that work
 * in it.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Sqlite.h"
#include "platform/Time.h"
#include "sdk/core/CacheDB.h"
#include "sdk/db/DBConnector.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 401 is the first report plus 4 threads of 100. The first is made before a thread starts, so it
// must be at index 0; the others are all alike, so the order in which the threads got in does not
// matter.
TEST(QMRProjectTest, RecordsReportsFromAnyThread) {
  CQMRProject project;
  project.ReportMessage(u"error : first", u"#ID_1");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&project] {
      for (int i = 0; i < 100; ++i)
        project.ReportMessage(u"info : worker", CString());
    });
  }
  // Joined before the reports are read, so that the count is final.
  for (std::thread &thread : threads)
    thread.join();
  const auto reports = project.GetReports();
  ASSERT_EQ(reports.size(), 401u);
  EXPECT_EQ(reports[0].message, u"error : first");
  EXPECT_EQ(reports[0].object, u"#ID_1");
  EXPECT_EQ(reports[400].message, u"info : worker");
}

// Five reports too many push out the texts "0" to "4", which leaves "5" as the oldest.
TEST(QMRProjectTest, KeepsOnlyTheNewestReports) {
  CQMRProject project;
  for (std::size_t i = 0; i < CQMRProject::kReportsKept + 5; ++i) {
    CString text;
    text.Format(u"%d", static_cast<int>(i));
    project.ReportMessage(text, CString());
  }
  const auto reports = project.GetReports();
  ASSERT_EQ(reports.size(), CQMRProject::kReportsKept);
  EXPECT_EQ(reports.front().message, u"5");
}

// A separator is added only where one is missing, and a path that ends in a slash does not get a
// backslash as well. The empty path stays empty and does not turn into a lone separator.
TEST(QMRProjectTest, ProjectPathEndsWithSeparator) {
  struct Case {
    const char16_t *given;
    const char16_t *kept;
  };
  const Case cases[] = {
      {u"C:\\Projects\\Plant\\", u"C:\\Projects\\Plant\\"},
      {u"C:\\Projects\\Plant", u"C:\\Projects\\Plant\\"},
      {u"/home/op/plant/", u"/home/op/plant/"},
      {u"", u""},
  };
  CQMRProject project;
  EXPECT_EQ(project.GetProjectPath(), u"");
  for (const Case &c : cases) {
    project.SetProjectPath(c.given);
    EXPECT_EQ(project.GetProjectPath(), c.kept);
  }
}

// A project that dies must clear the active pointer only if it is the active one. The unrelated
// project is destroyed while the other is active, and must leave it in place.
TEST(QMRProjectTest, ActiveProjectIsClearedWhenDestroyed) {
  auto project = std::make_unique<CQMRProject>();
  CQMRProject other;
  SetActiveProject(project.get());
  EXPECT_EQ(GetActiveProject(), project.get());
  project.reset();
  EXPECT_EQ(GetActiveProject(), nullptr);
  SetActiveProject(&other);
  { CQMRProject unrelated; }
  EXPECT_EQ(GetActiveProject(), &other);
  SetActiveProject(nullptr);
}

// The destructor deletes the cache folder only where it lies inside the project's folder. The
// inner scopes end the projects, so that the result on disk can be checked after them.
TEST(QMRProjectTest, OwnsItsDownloadCache) {
  const qm::test::TempFolder temp("qm_project_cache");
  const fs::path folder = temp.Path() / "project";
  const fs::path other = temp.Path() / "other" / "cache";
  {
    CQMRProject project;
    // The cache has to be opened explicitly; a new project has none open.
    EXPECT_FALSE(project.GetCacheDB().IsOpened());
    project.SetProjectPath(qm::FromUtf8(folder.string()));
    CString cache;
    // The project path already ends with a separator, so the folder name follows directly.
    cache.Format(u"%scache\\", project.GetProjectPath());
    project.GetCacheDB().Open(cache);
    EXPECT_TRUE(project.GetCacheDB().IsOpened());
    EXPECT_TRUE(fs::exists(folder / "cache" / "cache.db"));
  }
  // Only the cache folder goes with the project; the folder around it stays.
  EXPECT_FALSE(fs::exists(folder / "cache"));
  EXPECT_TRUE(fs::exists(folder));
  // A cache folder outside the project's folder is not the project's to delete.
  {
    CQMRProject project;
    project.SetProjectPath(qm::FromUtf8(folder.string()));
    project.GetCacheDB().Open(qm::FromUtf8(other.string()) + u"/");
  }
  EXPECT_TRUE(fs::exists(other / "cache.db"));
}

// The project is what its database reports to: log lines carry the wall clock's date in either
// time mode (a run time is no date), and database errors reach the project's reports.
TEST(QMRProjectTest, ServesItsDatabaseReportsAndTime) {
  // The third field is the day of the week, 2 for Tuesday. The clock stands still, so both log
  // lines must carry the same time.
  qm::ManualClock clock(qm::SystemTimeToFileTime({2026, 12, 2, 15, 8, 0, 0, 250}).value());
  qm::test::TempFolder folder("qm_project_db");
  const CString path = qm::FromUtf8((folder.Path() / "data_table.db").string());
  CQMRProject project;
  CDBConnector connector(project);
  ASSERT_TRUE(connector.Open(path));
  project.SetTimeMode(ProjectTimeMode::System);
  connector.AddLog(u"system time");
  project.SetTimeMode(ProjectTimeMode::Elapsed);
  // Were the run time used for the log, the second line would read 1601-01-01 00:00:05.250 and not
  // the clock's date.
  project.SetProjectTimeCounter(5250);
  connector.AddLog(u"run time");
  // A second connection reads the file, so the rows must really have been written by AddLog and
  // not just held in the first connection.
  qm::SqliteDatabase peer;
  peer.Open(path);
  const qm::SqliteTable log =
      peer.GetTable(u"SELECT TIME, MESSAGE FROM LOG_HISTORY ORDER BY rowid");
  ASSERT_EQ(log.RowCount(), 2);
  EXPECT_EQ(log.GetText(0, 0), u"2026-12-15 08:00:00.250");
  EXPECT_EQ(log.GetText(1, 0), u"2026-12-15 08:00:00.250");
  EXPECT_EQ(log.GetText(1, 1), u"run time");
  // No report so far, so the one counted below can only come from the failed insert.
  EXPECT_TRUE(project.GetReports().empty());
  // Dropping the table behind the connector's back makes its next insert fail. AddLog returns as
  // usual, and the failure shows only as a report, with "error : " ahead of the database's text.
  peer.Exec(u"DROP TABLE LOG_HISTORY");
  connector.AddLog(u"lost");
  const std::vector<CQMRProject::Report> reports = project.GetReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, u"error : no such table: LOG_HISTORY");
}

} // namespace
