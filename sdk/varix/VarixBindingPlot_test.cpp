/*
 * Runs the chart and table functions from Lua and checks what they hand to the window interface
 * and what they report. The fixture puts a recording object in place of the registered windows,
 * and a setup script creates the values the tests share. Each chunk's calls land in the recorder's
 * lists, which are then compared with the expected series, names, kinds and titles. Recorder and
 * report list persist within a test, so the tests clear the one or note the length of the other
 * before a call.
 */
#include "sdk/varix/VarixWindows.h"

#include "sdk/project/QMRProject.h"
#include "sdk/script/InterfaceLua.h"
#include "sdk/varix/VarixBinding.h"
#include "tests/support/VarixTestSupport.h"

#include <lua5.3/lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using qm::test::VarixTest;

// Records what the plot and table functions hand over.
struct RecordingWindows : IVarixWindows {
  // One chart request. The series lie flat as x, y, x, y, with one name for each accepted triple,
  // so series is twice as long as names in that form.
  struct Plot {
    std::vector<Varix> series;
    std::vector<CString> names;
    VarixPlotKind kind;
  };
  // Despite the name no thread is started: the call is recorded before it returns, so a test can
  // inspect it right after RunChunk.
  void CreatePlotThread(CQMRProject *project, std::vector<Varix> series, std::vector<CString> names,
                        VarixPlotKind kind) override {
    EXPECT_EQ(project, GetActiveProject());
    plots.push_back({std::move(series), std::move(names), kind});
  }
  void CreateMathTableThread(CQMRProject *project, std::vector<Varix> values) override {
    EXPECT_EQ(project, GetActiveProject());
    tables.push_back(std::move(values));
  }
  std::vector<Plot> plots;
  // One entry for each table window, itself a list because the interface takes several values;
  // varix.Table passes one.
  std::vector<std::vector<Varix>> tables;
};

// Starts with the mark of a varix value but was not created by the library. A handle to it must
// still be refused as "not varix", which shows that the mark alone does not make a value live.
// Static storage keeps the address valid for the whole run.
std::int32_t g_forgedMark[16] = {kVarixIdMark};

int Forged(lua_State *state) {
  lua_pushlightuserdata(state, g_forgedMark);
  return 1;
}

class VarixPlotTest : public VarixTest {
protected:
  // SetVarixWindows returns the object it replaces, which is kept so that the destructor can put
  // it back.
  VarixPlotTest() : m_previous(SetVarixWindows(&m_windows)) {
    // Registered ahead of Initialize so that the setup chunk can call Forged.
    m_project.GetFunctionHandler().RegisterFunction(u"Forged", &Forged);
    EXPECT_TRUE(m_lua.Initialize(&m_project));
    // The shapes are chosen for the checks: x and y are [4], r is [1][4], z is [3] and g is
    // [2][2]. nilres is the null handle a failed function answers, which counts as light userdata,
    // unlike Lua's nil.
    EXPECT_TRUE(m_lua.RunChunk(u"x = varix.new('{1,2,3,4}') y = varix.new('{5.0,6,7,8}')\n"
                               u"r = varix.new('{{1,2,3,4}}') z = varix.new('{1,2,3}')\n"
                               u"g = varix.new('{{1,2},{3,4}}') nilres = varix.Abs(nil)\n"
                               u"fake = Forged()",
                               u"setup"));
  }
  // Runs before the members are destroyed, so the global pointer does not outlive m_windows.
  ~VarixPlotTest() override { SetVarixWindows(m_previous); }

  RecordingWindows m_windows;
  IVarixWindows *m_previous;
  CInterfaceLua m_lua;
};

// The argument forms of the chart functions: which calls open a window, with which series,
// names and kind, and which texts they report.
TEST_F(VarixPlotTest, ChartArgumentForms) {
  // Two traces: Plot(x, y, 'a', x, z, 'b') has six arguments, hence two triples; the second pairs
  // [4] with [3], is reported and skipped, and leaves 2 series and the name "a". Plot() has 0
  // arguments, which also divides by three, so an empty chart opens.
  struct Case {
    const char16_t *call;
    // Plot and the other charts differ on a bad pair: Plot(1, x) still opens an empty window,
    // Stem(1, x) opens none and reports.
    int windows;       // windows opened (0 or 1)
    // Counts single values, not pairs: two accepted triples make 4.
    int series;        // values in the window's series list
    const char *names; // the window's names joined by ","
    VarixPlotKind kind;
    const char *report; // the last report, "" for none
  } cases[] = {
      {u"varix.Plot(x, y, 'a', x, y, 'b')", 1, 4, "a,b", VarixPlotKind::Plot, ""},
      {u"varix.Plot(x, y, 'a', x, z, 'b')", 1, 2, "a", VarixPlotKind::Plot,
       "error : plot data shape is not equal(x, y)."},
      {u"varix.Plot(x, y, 7, nilres, y, 'n', 1, y, 'k')", 1, 2, "7", VarixPlotKind::Plot, ""},
      {u"varix.Plot(x, y, 'a', fake, y, 'f')", 1, 2, "a", VarixPlotKind::Plot,
       "error : input data is not varix."},
      {u"varix.Plot()", 1, 0, "", VarixPlotKind::Plot, ""},
      {u"varix.Plot(x, y, 'a', x)", 0, 0, "", VarixPlotKind::Plot,
       "error : Could not create plot chart."},
      {u"varix.Plot(1, x)", 1, 0, "", VarixPlotKind::Plot, ""},
      {u"varix.Plot(r, x)", 1, 2, "", VarixPlotKind::Plot, ""},
      {u"varix.Plot(x, z)", 1, 0, "", VarixPlotKind::Plot,
       "error : plot data shape is not equal(x, y)."},
      {u"varix.Plot(y)", 1, 1, "", VarixPlotKind::Plot, ""},
      {u"varix.Plot(fake)", 1, 0, "", VarixPlotKind::Plot, "error : input data is not varix."},
      {u"varix.Stem(1, x)", 0, 0, "", VarixPlotKind::Stem, "error : input param is wrong format."},
      {u"varix.Stem(nilres, x)", 0, 0, "", VarixPlotKind::Stem, ""},
      {u"varix.Stem(x, fake)", 0, 0, "", VarixPlotKind::Stem, "error : input data is not varix."},
      {u"varix.Stem(y)", 1, 1, "", VarixPlotKind::Stem, ""},
      {u"varix.Histogram(x, z)", 0, 0, "", VarixPlotKind::Histogram,
       "error : histogram data shape is not equal(x, y)."},
      {u"varix.Histogram(x, y)", 1, 2, "", VarixPlotKind::Histogram, ""},
      {u"varix.Stair(x, z, 's')", 1, 0, "", VarixPlotKind::Stair,
       "error : stair data shape is not equal(x, y)."},
      {u"varix.Scatter(x)", 0, 0, "", VarixPlotKind::Scatter,
       "error : Could not create scatter chart."},
      {u"varix.Scatter(x, z)", 0, 0, "", VarixPlotKind::Scatter,
       "error : plot data shape is not equal(x, y)."},
      {u"varix.Scatter(x, y)", 1, 2, "", VarixPlotKind::Scatter, ""},
      {u"varix.Area(x, y, 'p', x, z, 'q')", 1, 2, "p", VarixPlotKind::Area,
       "error : area data shape is not equal(x, y)."},
      {u"varix.Area(y)", 0, 0, "", VarixPlotKind::Area, "error : Could not create area chart."},
      {u"varix.Contour(g, 'heights')", 1, 1, "heights", VarixPlotKind::Contour, ""},
      {u"varix.Contour(g, {})", 1, 1, "", VarixPlotKind::Contour, ""},
      {u"varix.Contour(fake)", 1, 0, "", VarixPlotKind::Contour,
       "error : input data is not varix."},
      {u"varix.Contour()", 0, 0, "", VarixPlotKind::Contour,
       "error : Could not create contour chart."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.call));
    m_windows.plots.clear();
    // Reports accumulate across the cases, so a new one is recognised by growth of the list.
    const std::size_t reportsBefore = Reports().size();
    // select('#', ...) counts the results of the call, which tells "nothing pushed" from a pushed
    // nil; n must be 0.
    ASSERT_TRUE(
        m_lua.RunChunk((u"n = select('#', " + std::u16string(c.call) + u")").c_str(), u"test"));
    EXPECT_EQ(qm::ToUtf8(m_lua.ExecuteLuaScript(u"n", {})), "0") << "charts push nothing";
    // An assertion, because the code below takes plots.back(), which needs a non-empty list.
    ASSERT_EQ(static_cast<int>(m_windows.plots.size()), c.windows);
    const auto reports = Reports();
    EXPECT_EQ(reports.size() > reportsBefore ? qm::ToUtf8(reports.back()) : std::string(),
              c.report);
    if (c.windows == 0)
      continue;
    const RecordingWindows::Plot &plot = m_windows.plots.back();
    EXPECT_EQ(static_cast<int>(plot.series.size()), c.series);
    std::string names;
    for (const CString &name : plot.names)
      names += (names.empty() ? "" : ",") + qm::ToUtf8(name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(plot.kind, c.kind);
  }
}

// The windows get copies made at the call: a script may change or remove its value at once.
TEST_F(VarixPlotTest, TablesAndChartsKeepCopiesOfTheirValues) {
  // The order is the point: g is shown first, then its element 0 becomes 99, then it is removed. A
  // window holding a reference would see 99 or a dead value.
  ASSERT_TRUE(m_lua.RunChunk(u"varix.Name(g, ' grid ') varix.Table(g) varix.Plot(x, y, 'xy')\n"
                             u"varix.SetFlat(g, 99, 0) varix.Remove(g)",
                             u"test"));
  ASSERT_EQ(m_windows.tables.size(), 1u);
  ASSERT_EQ(m_windows.tables[0].size(), 1u);
  const Varix &shown = m_windows.tables[0][0];
  EXPECT_EQ(shown.GetName(), u" grid ") << "names are not trimmed";
  EXPECT_EQ(shown.GetShape(), (std::vector<int>{2, 2}));
  EXPECT_EQ(Values(shown), (std::vector<double>{1, 2, 3, 4}));
  ASSERT_EQ(m_windows.plots.size(), 1u);
  // series[1] is y, the second value of the triple.
  EXPECT_EQ(Values(m_windows.plots[0].series[1]), (std::vector<double>{5, 6, 7, 8}));

  // A wrong count and a forged handle are reported, while the null handle and a plain string pass
  // silently without a window.
  struct Case {
    const char16_t *call;
    const char *report;
  } cases[] = {
      {u"varix.Table()", "error : Could not create Table. Too many parameters input."},
      {u"varix.Table(x, y)", "error : Could not create Table. Too many parameters input."},
      {u"varix.Table(fake)", "error : input data is not varix. "},
      {u"varix.Table(x)", ""},
      {u"varix.Table(nilres)", ""},
      {u"varix.Table('x')", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.call));
    const std::size_t reportsBefore = Reports().size();
    ASSERT_TRUE(m_lua.RunChunk(c.call, u"test"));
    const auto reports = Reports();
    EXPECT_EQ(reports.size() > reportsBefore ? qm::ToUtf8(reports.back()) : std::string(),
              c.report);
  }
  // The list was not cleared since the first chunk: one entry is from Table(g), the other from
  // Table(x).
  EXPECT_EQ(m_windows.tables.size(), 2u) << "only Table(x) opened one more";

  // Results carry their function's fixed title; made and reshaped values keep "NoName".
  m_windows.tables.clear();
  ASSERT_TRUE(m_lua.RunChunk(u"varix.Table(varix.Sum(x)) varix.Table(varix.Mean(r, 'column'))\n"
                             u"varix.Table(varix.Reshape(x, '[2][2]')) "
                             u"varix.Table(varix.Det(varix.new('{{2.0,1},{1,3.0}}')))\n"
                             u"varix.Table(varix.Inverse(varix.new('{{2.0,0},{0,4.0}}')))",
                             u"test"));
  // Titles are gathered in call order, so each expected text matches one Table call; Reshape is
  // the third and supplies "NoName".
  std::vector<std::string> titles;
  for (const auto &values : m_windows.tables)
    titles.push_back(qm::ToUtf8(values.at(0).GetName()));
  EXPECT_EQ(titles, (std::vector<std::string>{"Sumation All", "Mean Column", "NoName",
                                              "Determinent", "Inverse Matricx"}));
}

} // namespace
