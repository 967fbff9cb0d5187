/*
 * Checks a trend series' samples in three places: texts turned into samples, runtime values that
 * pass through the pending list into the sample list, and rows in a real SQLite cache database.
 * The first fixture makes its project the active one, which lets the tests read back reports from
 * a series without a page. The second puts the series on a page of a project with an open cache
 * and sets one attribute first, because the table name is the id made then. Runtime samples reach
 * the sample list only through UpdateBufferData, so the tests call it in place of drawing.
 */
#include "platform/Sqlite.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/CacheDB.h"
#include "sdk/core/DataType.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::pair<double, double>> Points(CSvgNodePgTrendSeries &series) {
  std::vector<std::pair<double, double>> points;
  for (const POINTD &sample : *series.Get_vdData())
    points.emplace_back(sample.x, sample.y);
  return points;
}

// A series whose reports go to a project of its own (active while it lives).
class SeriesSamples : public ::testing::Test {
protected:
  SeriesSamples() {
    // The series has no page, so its reports reach this project by its being the active one. The
    // id matters because the messages quote it.
    SetActiveProject(&project);
    series.Set_id(u"S1");
  }
  // The body runs before the members are destroyed, so the project is no longer the active one
  // when it goes.
  ~SeriesSamples() override { SetActiveProject(nullptr); }

  std::vector<CString> Reports() const {
    std::vector<CString> texts;
    for (const auto &report : project.GetReports())
      texts.push_back(report.message);
    return texts;
  }

  // Runtime samples 1..count in a row, without drawing.
  void AddRuntimeSamples(int count, int first = 1) {
    for (int i = first; i < first + count; ++i)
      series.FlowSeriesAddData(i, i * 10);
  }

  CQMRProject project;
  CSvgNodePgTrendSeries series;
  // Collects the notices that a series raises through ShowNotice.
  qm::ScriptedAnswerer answerer;
};

TEST_F(SeriesSamples, DataTextParser) {
  struct Case {
    const char16_t *text;
    std::vector<std::pair<double, double>> points;
    const char16_t *report; // null: none
  };
  // Positions count from 0 and name the offending separator. "1,2,3" fails at its second comma,
  // index 3, yet keeps (1, 2); "1,2  3,4" fails at the second space, index 4. In the fourth row
  // "-2e1" reads as -20, "abc" as 0 and "4x" as 4, so an odd number is not a format error.
  const std::vector<Case> cases = {
      {u"0,80 500000000,100 1000000000,200 1500000000,500 2000000000,300 2500000000,400",
       {{0, 80}, {5e8, 100}, {1e9, 200}, {1.5e9, 500}, {2e9, 300}, {2.5e9, 400}},
       nullptr},
      {u"1,2 3,4", {{1, 2}, {3, 4}}, nullptr},
      {u"1,2 3,4 ", {{1, 2}, {3, 4}}, nullptr},
      {u"1.5,-2e1 abc,4x", {{1.5, -20}, {0, 4}}, nullptr},
      {u"1,2,3", {{1, 2}}, u"Trend Series(S1) data Wrong Format.(Position : 3)"},
      {u"1 2", {}, u"Trend Series(S1) data Wrong Format.(Position : 1)"},
      {u"1,2  3,4", {{1, 2}}, u"Trend Series(S1) data Wrong Format.(Position : 4)"},
      {u",1", {}, u"Trend Series(S1) data Wrong Format.(Position : 0)"},
      {u"", {}, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases.data()));
    CSvgNodePgTrendSeries node;
    node.Set_id(u"S1");
    // Puts a sample in place first, so the case with the empty text shows that it clears the list.
    node.Set_Data(u"9,9", true);
    const size_t before = project.GetReports().size();
    node.Set_Data(c.text, true);
    EXPECT_EQ(Points(node), c.points);
    EXPECT_FALSE(node.IsSereisDataChanged());
    const std::vector<CString> reports = Reports();
    if (c.report == nullptr) {
      EXPECT_EQ(reports.size(), before);
    } else {
      ASSERT_EQ(reports.size(), before + 1);
      EXPECT_EQ(reports.back(), c.report);
    }
  }
}

TEST_F(SeriesSamples, TheSameDataTextIsParsedOnce) {
  series.Set_Data(u"1,2 3,4", true);
  // Mode 0 changes y from 2 to 7; a second parse of the same text would bring back the 2.
  series.SeriesDataChange(0, 0, u"7");
  series.Set_Data(u"1,2 3,4", false);
  EXPECT_EQ(Points(series)[0].second, 7); // not rebuilt
  EXPECT_FALSE(series.Get_b_Data());
  // A text written in place is seen as changed until it is parsed.
  series.Get_Data()[0] = u'5';
  EXPECT_TRUE(series.IsSereisDataChanged());
  // Passes the series its own buffer, which Set_Data must copy before it assigns. The first
  // character is now 5, so the sample becomes (5, 2).
  series.Set_Data(series.Get_Data(), false);
  EXPECT_EQ(Points(series)[0], std::make_pair(5.0, 2.0));
}

TEST_F(SeriesSamples, ElevationTextParser) {
  struct Case {
    const char16_t *data;
    const char16_t *elevation;
    std::vector<std::pair<double, double>> values;
    int overSize;
  };
  // Each space moves on one sample. "5  7" therefore skips the middle one, and in " 4,5 " the
  // leading space already uses up the only sample, so 4,5 is one value too many. The trailing
  // space in "1 2 3 4 " adds no third report, because an empty token is ignored.
  const std::vector<Case> cases = {
      {u"1,1 2,2", u"5,6 7", {{5, 6}, {7, 0}}, 0},
      {u"1,1 2,2 3,3", u"5  7", {{5, 0}, {0, 0}, {7, 0}}, 0},
      {u"1,1 2,2", u"1 2 3", {{1, 0}, {2, 0}}, 1},
      {u"1,1 2,2", u"1 2 3 4 ", {{1, 0}, {2, 0}}, 2},
      {u"1,1", u" 4,5 ", {{0, 0}}, 1},
      {u"1,1", u"4,5", {{4, 5}}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases.data()));
    CSvgNodePgTrendSeries node;
    node.Set_id(u"S1");
    node.Set_Data(c.data, true);
    const size_t before = project.GetReports().size();
    node.Set_elevation_data(c.elevation);
    std::vector<std::pair<double, double>> values;
    for (const POINTD &sample : *node.Get_vdData())
      values.emplace_back(sample.z1, sample.z2);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(project.GetReports().size(), before + c.overSize);
    if (c.overSize > 0) {
      EXPECT_EQ(Reports().back(), u"error : Trend elevation value over size. (S1)");
    }
  }
}

TEST_F(SeriesSamples, ElevationIsReappliedToNewDataAndClearedByAnEmptyText) {
  series.Set_Data(u"1,1 2,2", true);
  series.Set_elevation_data(u"3,4 5,6");
  series.Set_Data(u"7,7 8,8 9,9", true);
  EXPECT_EQ((*series.Get_vdData())[1].z2, 6);
  // The text has two values for three samples; the third keeps its zeros.
  EXPECT_EQ((*series.Get_vdData())[2].z1, 0);
  series.Set_elevation_data(u"");
  EXPECT_EQ((*series.Get_vdData())[0].z1, 0);
  EXPECT_EQ((*series.Get_vdData())[1].z2, 0);
}

TEST_F(SeriesSamples, PendingListIsCutWhenItReachesTheBound) {
  series.Set_series_max_size(10, true);
  AddRuntimeSamples(9);
  EXPECT_EQ(series.GetPendingCount(), 9);
  // Reaching 10 triggers the cut to 9, which drops sample 1; the eleventh does the same and drops
  // sample 2. That is why the oldest one below is 3.
  AddRuntimeSamples(1, 10); // the tenth in a row
  EXPECT_EQ(series.GetPendingCount(), 9);
  AddRuntimeSamples(1, 11);
  EXPECT_EQ(series.GetPendingCount(), 9);
  series.UpdateBufferData();
  EXPECT_EQ(Points(series).front().first, 3);
  EXPECT_EQ(Points(series).back().first, 11);
  EXPECT_EQ(series.Get_current_value(), 110);
  EXPECT_EQ(series.GetPendingCount(), 0);
}

TEST_F(SeriesSamples, SampleListIsCutWhenItExceedsTheBound) {
  struct Case {
    unsigned int bound;
    const char16_t *data; // samples already in the list
    int runtime;          // samples moved in by one drawing
    size_t left;
    double oldest;
  };
  const std::vector<Case> cases = {
      {10, u"1,1 2,2 3,3 4,4 5,5", 7, 9, 4},  // 12 moved in: the newest 9
      {10, u"1,1 2,2 3,3 4,4 5,5", 5, 10, 1}, // exactly 10: left whole
      {1, u"1,1 2,2", 0, 0, 0},               // a cut of a one-sample bound empties
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases.data()));
    CSvgNodePgTrendSeries node;
    // The bound goes first, because setting it also trims the samples: after Set_Data, the last
    // case would lose one sample here and end with 1 instead of 0.
    node.Set_series_max_size(c.bound, true);
    node.Set_Data(c.data, true); // the data text is not cut
    // Here x starts at 100, which tells runtime samples from those of the text. Seven stay under
    // the bound of 10, so the pending list is not cut beforehand.
    for (int i = 0; i < c.runtime; ++i)
      node.FlowSeriesAddData(100 + i, 0);
    node.UpdateBufferData();
    ASSERT_EQ(static_cast<size_t>(node.Get_DataCount()), c.left);
    if (c.left > 0) {
      EXPECT_EQ(node.Get_vdData()->front().x, c.oldest);
    }
  }
  // With a bound of 1 the first runtime sample already empties the pending list.
  series.Set_series_max_size(1, true);
  AddRuntimeSamples(1);
  EXPECT_EQ(series.GetPendingCount(), 0);
}

TEST_F(SeriesSamples, NewBoundKeepsTheNewestSamplesAndReservesRoom) {
  series.Set_Data(u"1,1 2,2 3,3 4,4 5,5", true);
  series.Set_series_max_size(3, false);
  // Exactly 3 remain, not 90 % of 3, which would be 2.
  EXPECT_EQ(Points(series), (std::vector<std::pair<double, double>>{{3, 3}, {4, 4}, {5, 5}}));
  series.Set_series_max_size(20000, true);
  EXPECT_GE(series.Get_vdData()->capacity(), 22000u);
  // A bound read from a file does not turn into a giant reservation.
  EXPECT_TRUE(series.SetAttribute(u"series-max-size", u"-1"));
  // The -1 wraps to the largest unsigned value, while the room asked for stops at 1048576 samples.
  EXPECT_EQ(series.Get_series_max_size(), 4294967295u);
  EXPECT_LT(series.Get_vdData()->capacity(), 4294967295u);
}

TEST_F(SeriesSamples, SeriesDataChangeEditsOneSample) {
  series.Set_Data(u"1,2 3,4", true);
  series.SeriesDataChange(1, 1, u"30");
  series.SeriesDataChange(0, 0, u"-2");
  // This call and the next two must change nothing: an index past the end, a negative index and an
  // unknown mode.
  series.SeriesDataChange(2, 0, u"9");
  series.SeriesDataChange(-1, 0, u"9");
  series.SeriesDataChange(0, 2, u"9");
  EXPECT_EQ(Points(series), (std::vector<std::pair<double, double>>{{1, -2}, {30, 4}}));
}

TEST_F(SeriesSamples, ResetsEmptyBothListsAndKeepTheText) {
  series.Set_Data(u"1,2 3,4", true);
  AddRuntimeSamples(3);
  series.Trendseries_reset();
  EXPECT_EQ(series.Get_DataCount(), 0);
  EXPECT_EQ(series.GetPendingCount(), 0);
  EXPECT_EQ(std::u16string(series.Get_Data()), u"1,2 3,4");
  AddRuntimeSamples(2);
  series.UpdateBufferData();
  series.DataClear();
  EXPECT_EQ(series.Get_DataCount(), 0);
  // Clearing a vector keeps its memory, so the room for the default bound, 5000 * 1.1, is still
  // there.
  EXPECT_GE(series.Get_vdData()->capacity(), 5500u);
}

TEST_F(SeriesSamples, RuntimeSamplingByDataType) {
  struct Case {
    int type;
    std::vector<std::uint8_t> bytes;
    double expected;
  };
  auto bytesOf = [](auto value) {
    std::vector<std::uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
  };
  // A wrong width would show: 2^40 has zeros in its low 32 bits and would read as 0 if cut to an
  // int, and 1e300 does not fit a float.
  const std::vector<Case> cases = {
      {DEF_INT, bytesOf(std::int32_t{-7}), -7},
      {DEF_UNSIGNED_LONG, bytesOf(std::int32_t{-1}), -1},
      {DEF_FLOAT, bytesOf(2.5f), 2.5},
      {DEF_CONST_DOUBLE, bytesOf(1e300), 1e300},
      {DEF_BOOL, bytesOf(std::uint8_t{1}), 1},
      {DEF_SHORT, bytesOf(std::int16_t{-300}), -300},
      {DEF_LONG_LONG, bytesOf(std::int64_t{1} << 40), static_cast<double>(std::int64_t{1} << 40)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    CSvgNodePgTrendSeries node;
    std::vector<std::uint8_t> memory = c.bytes;
    // Filling the descriptor by hand binds the series without a lookup through a page. The memory
    // must outlive the UpdateInterface call.
    node.GetVariableStruct()->type = c.type;
    node.GetVariableStruct()->pValue = memory.data();
    node.UpdateInterface(1234);
    node.UpdateBufferData();
    ASSERT_EQ(node.Get_DataCount(), 1);
    EXPECT_EQ(node.Get_vdData()->front().x, 1234);
    EXPECT_EQ(node.Get_vdData()->front().y, c.expected);
    EXPECT_EQ(node.Get_current_value(), c.expected);
  }
}

TEST_F(SeriesSamples, PointerVariablesAreFollowedToTheirValue) {
  double target = 0.123456789;
  bool flag = true;
  const std::vector<std::tuple<int, void *, double>> cases = {
      {DEF_DOUBLE_PTR, &target, 0.123456789}, {DEF_BOOL_PTR, &flag, 1}, {DEF_INT_PTR, nullptr, 0}};
  for (const auto &[type, pointer, expected] : cases) {
    SCOPED_TRACE(type);
    CSvgNodePgTrendSeries node;
    // pValue gets the address of slot, which in turn holds the address of the value. With a null
    // slot a sample is still taken, with y 0.
    void *slot = pointer;
    node.GetVariableStruct()->type = type;
    node.GetVariableStruct()->pValue = &slot;
    node.UpdateInterface(1);
    node.UpdateBufferData();
    ASSERT_EQ(node.Get_DataCount(), 1);
    EXPECT_EQ(node.Get_vdData()->front().y, expected);
  }
}

TEST_F(SeriesSamples, UnsupportedVariablesTakeNoSamples) {
  CString text = u"abc";
  series.UpdateInterface(1);
  EXPECT_EQ(series.GetPendingCount(), 0); // unbound
  series.GetVariableStruct()->type = DEF_STRING;
  series.GetVariableStruct()->pValue = &text;
  series.UpdateInterface(1);
  series.UpdateInterface(2);
  EXPECT_EQ(series.GetPendingCount(), 0);
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[1],
            u"error : trend series variable, String data is not support trend interface.");
  // A struct is passed over without report or notice, whereas the code -1 shows a notice.
  series.GetVariableStruct()->type = DEF_STRUCT;
  series.UpdateInterface(3);
  series.GetVariableStruct()->type = -1;
  series.UpdateInterface(4);
  EXPECT_EQ(series.GetPendingCount(), 0);
  EXPECT_EQ(Reports().size(), 2u);
  ASSERT_EQ(answerer.Messages().size(), 1u);
  EXPECT_EQ(answerer.Messages()[0].text, u"알수없는 인자의 업데이트 인터페이스 함수 호출입니다.");
}

TEST_F(SeriesSamples, SamplingDrawingAndResettingOnThreeThreads) {
  double value = 1;
  series.GetVariableStruct()->type = DEF_DOUBLE;
  series.GetVariableStruct()->pValue = &value;
  series.Set_series_max_size(50, true);
  std::atomic<bool> stop{false};
  std::thread sampler([&] {
    for (int i = 0; i < 20000; ++i)
      series.UpdateInterface(i);
    stop = true;
  });
  std::thread resetter([&] {
    while (!stop)
      series.Trendseries_reset();
  });
  // This thread draws, and reads the current value as the legend does.
  int drawn = 0;
  double current = 0;
  while (!stop) {
    series.UpdateBufferData();
    // A count taken after a move is within the bound, because the move and the cut happen under
    // one lock.
    drawn = std::max(drawn, series.Get_DataCount());
    current = std::max(current, series.Get_current_value());
  }
  sampler.join();
  resetter.join();
  // Moves what the threads left pending. A reset may have emptied everything, so only an upper
  // limit can be checked.
  series.UpdateBufferData();
  EXPECT_LE(series.Get_DataCount(), 50);
  EXPECT_LE(drawn, 50);
  // An upper limit again, since the loop may have ended before it saw a sample. After the join the
  // value must be 1, as resets do not touch it.
  EXPECT_LE(current, 1.0);
  EXPECT_EQ(series.Get_current_value(), 1.0);
}

// A series on a page of a project whose cache database is a real SQLite file.
class SeriesTables : public ::testing::Test {
protected:
  void SetUp() override {
    CString folder = qm::FromUtf8((m_root / "cache").string());
    project.GetCacheDB().Open(folder + u"/");
    // ASSERT macros return from the function they stand in, so this needs SetUp rather than the
    // constructor.
    ASSERT_TRUE(project.GetCacheDB().IsOpened());
    page.SetProjectClass(&project);
    series.SetSvgHandler(&page);
    series.SetAttribute(u"font-size", u"15"); // makes the system id
    table = series.Get_sysID();
  }
  // Closes the database before the members, the temporary folder among them, are destroyed.
  void TearDown() override { project.GetCacheDB().Close(); }

  // The rows of the series' table as (ID, x, y), read through a second connection.
  std::vector<std::tuple<int, double, double>> Rows() {
    qm::SqliteDatabase db;
    db.Open(qm::FromUtf8((m_root / "cache" / "cache.db").string()));
    qm::SqliteStatement query = db.Prepare(u"SELECT ID, x, y FROM \"" + table + u"\" ORDER BY ID");
    std::vector<std::tuple<int, double, double>> rows;
    while (query.Step())
      rows.emplace_back(query.GetInt(0), query.GetDouble(1), query.GetDouble(2));
    return rows;
  }

  // Must stay ahead of m_root, which is initialised from it, and ahead of the project whose
  // database lies in it, so that it is destroyed after both.
  qm::test::TempFolder m_folder{"qm_trend"};
  const fs::path m_root = m_folder.Path();
  CQMRProject project;
  CSvgHandler page;
  CSvgNodePgTrendSeries series;
  CString table;
};

TEST_F(SeriesTables, RowsAreInsertedChangedClearedAndDropped) {
  ASSERT_EQ(table.Left(7), u"Series_");
  EXPECT_TRUE(series.CreateTable(table));
  EXPECT_TRUE(project.GetCacheDB().IsTableExist(table));
  EXPECT_FALSE(series.CreateTable(table)); // SQLite refuses a second table of that name
  EXPECT_TRUE(series.InsertData({1.5, 2, 0, 0}));
  EXPECT_TRUE(series.InsertData({0, 7, 0, 0}));
  EXPECT_TRUE(series.InsertData({3, 0, 0, 0}));
  EXPECT_EQ(Rows(),
            (std::vector<std::tuple<int, double, double>>{{1, 1.5, 2}, {2, 0, 7}, {3, 3, 0}}));

  EXPECT_TRUE(series.ChangeData(0, 1, u"9"));
  EXPECT_TRUE(series.ChangeData(2, 0, u"-4"));
  EXPECT_TRUE(series.ChangeData(1, 3, u"8")); // lowest bit set: x
  EXPECT_EQ(Rows(),
            (std::vector<std::tuple<int, double, double>>{{1, 9, 2}, {2, 8, 7}, {3, 3, -4}}));

  // Every row goes, those with a zero x or y too, and the row numbers start at 1 again.
  EXPECT_TRUE(series.ClearTable(table));
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(series.InsertData({5, 6, 0, 0}));
  EXPECT_EQ(Rows(), (std::vector<std::tuple<int, double, double>>{{1, 5, 6}}));

  EXPECT_TRUE(series.DropTable(table));
  EXPECT_FALSE(project.GetCacheDB().IsTableExist(table));
  EXPECT_FALSE(series.DropTable(table));
  EXPECT_FALSE(series.ClearTable(table));
  EXPECT_FALSE(series.InsertData({1, 1, 0, 0})); // no table: SQLite refuses, reported as false
}

TEST_F(SeriesTables, OnlyTheSeriesOwnTableNamesAreUsed) {
  // Tried in turn: a real table of the cache, no digits, a letter after the digit, a quote that
  // would end the quoted name, the wrong case, an empty name and eleven digits.
  for (const char16_t *name :
       {u"CACHE", u"Series_", u"Series_1x", u"Series_1\"; DROP TABLE CACHE; --", u"series_1", u"",
        u"Series_12345678901"}) {
    SCOPED_TRACE(std::string(qm::ToUtf8(name)));
    EXPECT_FALSE(series.CreateTable(name));
    EXPECT_FALSE(series.DropTable(name));
    EXPECT_FALSE(series.ClearTable(name));
  }
  EXPECT_FALSE(series.CreateTable(nullptr));
  EXPECT_TRUE(project.GetCacheDB().IsTableExist(u"CACHE"));
  // A series whose id was never made has no table to write.
  CSvgNodePgTrendSeries fresh;
  // The page has an open cache, so the missing id alone makes the two calls false.
  fresh.SetSvgHandler(&page);
  EXPECT_FALSE(fresh.InsertData({1, 1, 0, 0}));
  EXPECT_FALSE(fresh.ChangeData(0, 0, u"1"));
}

TEST_F(SeriesTables, NoPageProjectOrOpenCacheGivesFalse) {
  CSvgNodePgTrendSeries alone;
  // Gives the series an id, so that its table name passes the name check and the missing page or
  // project decides the result.
  alone.SetAttribute(u"font-size", u"1");
  EXPECT_FALSE(alone.CreateTable(alone.Get_sysID()));
  CSvgHandler noProject;
  alone.SetSvgHandler(&noProject);
  EXPECT_FALSE(alone.CreateTable(alone.Get_sysID()));
  // The name and the page still hold for this series; only the cache is closed.
  project.GetCacheDB().Close();
  EXPECT_FALSE(series.CreateTable(table));
  EXPECT_FALSE(series.InsertData({1, 1, 0, 0}));
}

} // namespace
