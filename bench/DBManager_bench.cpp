// The database manager's history pass and history reads, each beside its anchor in SQLite:
// - a pass over 1000 recording scalar tags and 10 recording arrays of 100, every value
//   changed, against inserting the same rows in one transaction with prepared statements
//   (ratio_to_bulk_insert, goal at most 2);
// - ReadHistory of the newest 1000 of 100 000 rows against the same read of a 1000-row table
//   (ratio_to_small_table, goal at most 1.5), and of the whole range against stepping a bare
//   prepared SELECT over it (ratio_to_bare_select, goal at most 2).
#include "AnchorRatio.h"
#include "TickIntervals.h"

#include "platform/File.h"
#include "platform/Sqlite.h"
#include "sdk/db/DBManager.h"
#include "tests/support/DBTestSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kScalars = 1000;
constexpr int kArrays = 10;
constexpr int kArraySize = 100;

// A manager on a fresh folder, its tags recording; the project time is fixed by the caller.
struct Store {
  qm::test::TempFolder folder{"qm_dbbench"};
  qm::test::DBTestProject project;
  CString dbFolder = qm::FromUtf8((folder.Path() / "db").string()) + u"/";
  std::unique_ptr<CDBManager> manager = std::make_unique<CDBManager>(project, false);

  Store() {
    manager->OpenLocalDB(dbFolder);
    manager->Start();
  }
  void Advance() { project.m_fixedTime.store(project.m_fixedTime.load() + 10000000); }
};

void ChangeEveryValue(CDBManager &manager, int step) {
  for (auto &[tagId, tag] : manager.GetTagMap()) {
    const int count = tag->count < 2 ? 1 : tag->count;
    auto *values = static_cast<std::int32_t *>(tag->pValue);
    for (int i = 0; i < count; ++i) {
      const std::int32_t value = step + i;
      std::memcpy(values + i, &value, sizeof value);
    }
  }
}

void BM_HistoryPass(benchmark::State &state) {
  Store store;
  for (int i = 0; i < kScalars; ++i) {
    CString name;
    name.Format(u"t%d", i);
    store.manager->AddVariable(u"P", u"", u"int", name, u"0", u"", u"true", u"");
  }
  for (int i = 0; i < kArrays; ++i) {
    CString name;
    name.Format(u"a%d[%d]", i, kArraySize);
    store.manager->AddVariable(u"P", u"", u"int", name, u"0", u"", u"true", u"");
  }
  store.project.m_fixedTime.store(qm::FileTimeNow());
  int step = 1;
  // The anchor: the same 1010 rows, one transaction, one prepared insert per table.
  qm::SqliteDatabase anchor;
  anchor.Open(qm::FromUtf8((store.folder.Path() / "anchor.db").string()));
  std::vector<CString> inserts;
  for (int i = 0; i < kScalars; ++i) {
    CString table;
    table.Format(u"S%d", i);
    anchor.Exec(u"CREATE TABLE " + table + u" (TIME char, VALUE char)");
    inserts.push_back(u"INSERT INTO " + table + u" (TIME, VALUE) VALUES (?, ?)");
  }
  for (int i = 0; i < kArrays; ++i) {
    CString table, columns = u"TIME char", names = u"TIME", places = u"?";
    table.Format(u"A%d", i);
    for (int k = 0; k < kArraySize; ++k) {
      CString column;
      column.Format(u"VALUE_%d", k);
      columns += u", " + column + u" char";
      names += u", " + column;
      places += u", ?";
    }
    anchor.Exec(u"CREATE TABLE " + table + u" (" + columns + u")");
    inserts.push_back(u"INSERT INTO " + table + u" (" + names + u") VALUES (" + places + u")");
  }
  int anchorStep = 0;
  auto bulkInsert = [&] {
    ++anchorStep;
    const CString stamp = FormatDBTime(static_cast<std::uint64_t>(qm::FileTimeNow()));
    qm::SqliteSavepoint savepoint(anchor);
    for (std::size_t t = 0; t < inserts.size(); ++t) {
      qm::SqliteStatement insert = anchor.Prepare(inserts[t]);
      insert.Bind(1, stamp);
      const int values = t < kScalars ? 1 : kArraySize;
      for (int k = 0; k < values; ++k) {
        CString value;
        value.Format(u"%d", anchorStep + k);
        insert.Bind(k + 2, value);
      }
      insert.Execute();
    }
    savepoint.Release();
  };
  RunAgainstAnchor(
      state, "ratio_to_bulk_insert",
      [&] {
        ChangeEveryValue(*store.manager, ++step);
        store.Advance();
        store.manager->WriteHistory(false);
      },
      bulkInsert);
}
BENCHMARK(BM_HistoryPass)->Unit(benchmark::kMillisecond)->Iterations(20);

// A store with one recording int tag "@P.x" whose history table holds rows, one per second.
void FillHistory(Store &store, const CString &variable, int rows) {
  store.manager->AddVariable(u"P", u"", u"int", variable, u"0", u"", u"true", u"");
  const CString table = HistoryTableName(u"@P." + variable);
  qm::SqliteDatabase peer;
  peer.Open(store.dbFolder + u"data_table.db");
  qm::SqliteSavepoint savepoint(peer);
  qm::SqliteStatement insert =
      peer.Prepare(u"INSERT INTO " + qm::QuoteIdentifier(table) + u" (TIME, VALUE) VALUES (?, ?)");
  const std::uint64_t first = static_cast<std::uint64_t>(qm::FileTimeNow());
  for (int i = 0; i < rows; ++i) {
    CString value;
    value.Format(u"%d", i);
    insert.Reset();
    insert.Bind(1, FormatDBTime(first + std::uint64_t(i) * 10000000));
    insert.Bind(2, value);
    insert.Execute();
  }
  savepoint.Release();
  store.project.m_fixedTime.store(first + std::uint64_t(rows - 1) * 10000000);
}

void BM_ReadNewestThousand(benchmark::State &state) {
  Store store;
  FillHistory(store, u"big", 100000);
  FillHistory(store, u"small", 1000);
  auto read = [&](const CString &path) {
    CString end = u"0";
    CString out;
    store.manager->ReadHistory(path, u"999", end, out);
    benchmark::DoNotOptimize(out.GetLength());
  };
  RunAgainstAnchor(
      state, "ratio_to_small_table", [&] { read(u"@P.big"); }, [&] { read(u"@P.small"); });
}
BENCHMARK(BM_ReadNewestThousand)->Unit(benchmark::kMillisecond);

void BM_ReadWholeRange(benchmark::State &state) {
  Store store;
  FillHistory(store, u"big", 100000);
  qm::SqliteDatabase peer;
  peer.Open(store.dbFolder + u"data_table.db");
  RunAgainstAnchor(
      state, "ratio_to_bare_select",
      [&] {
        CString end = u"0";
        CString out;
        store.manager->ReadHistory(u"@P.big", u"100000", end, out);
        benchmark::DoNotOptimize(out.GetLength());
      },
      [&] {
        qm::SqliteStatement select =
            peer.Prepare(u"SELECT TIME, VALUE FROM HISTORY_P_big ORDER BY TIME DESC");
        std::int64_t length = 0;
        while (select.Step())
          length += select.GetText(0).GetLength() + select.GetText(1).GetLength();
        benchmark::DoNotOptimize(length);
      });
}
BENCHMARK(BM_ReadWholeRange)->Unit(benchmark::kMillisecond);

// The threaded worker's history cycle with one recording tag: each pass asks the project for
// its time once, which this project counts. Six seconds per iteration.
class CountingProject : public qm::test::DBTestProject {
public:
  std::uint64_t GetCurrentTime() override {
    m_asked.fetch_add(1);
    return DBTestProject::GetCurrentTime();
  }
  std::atomic<std::uint64_t> m_asked{0};
};

void BM_HistoryCycleInterval(benchmark::State &state) {
  std::vector<double> intervals;
  for (auto _ : state) {
    qm::test::TempFolder folder{"qm_dbcycle"};
    CountingProject project;
    CDBManager manager(project, true);
    manager.OpenLocalDB(qm::FromUtf8((folder.Path() / "db").string()) + u"/");
    manager.Start();
    manager.AddVariable(u"P", u"", u"int", u"x", u"0", u"", u"true", u"");
    SampleIntervals([&] { return project.m_asked.load(); }, std::chrono::seconds(6), intervals);
  }
  ReportIntervals(state, intervals, 1000);
}
BENCHMARK(BM_HistoryCycleInterval)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
