/*
 * Checks a trend series node, both on its own and inside a page. The plain tests build a bare
 * series and look at its saved attributes, the codes its words turn into and the addresses
 * GetAttribute hands out. The fixture tests hang a series under a chart under the page root,
 * because variable lookup, error reports and the effect of scatter on the chart depend on those
 * surroundings. Values are often set by one route and read by another, such as saved text fed into
 * a second node. The last test sends a series through a page file and compares the text saved
 * before and after.
 */
#include "sdk/svg/SvgNodePgTrendSeries.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodePgTrendTestSupport.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/TrendTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The saved pieces are compared with this list as a whole sequence, so a new attribute, a moved
// one or a changed default must be mirrored here at the same place. Numbers appear as they are
// saved, for example 15.000000 for the font size.
const AttributePieces kFreshSeries = {
    {u"variable", u""},
    {u"series-max-size", u"5000"},
    {u"series-type", u"line"},
    {u"fill", u"rgb(180,180,180)"},
    {u"fill-opacity", u"1.000000"},
    {u"symbol-type", u"none"},
    {u"symbol-fill", u"rgb(0,0,0)"},
    {u"symbol-fill-opacity", u"1.000000"},
    {u"symbol-stroke", u"rgb(0,0,0)"},
    {u"symbol-stroke-opacity", u"1.000000"},
    {u"symbol-stroke-width", u"1.000000"},
    {u"symbol-stroke-dasharray", u""},
    {u"symbol-size-x", u"9.000000"},
    {u"symbol-size-y", u"9.000000"},
    {u"mainscale-label", u"on"},
    {u"font-family", u"arial"},
    {u"font-format", u"number"},
    {u"font-color", u"rgb(0,0,0)"},
    {u"font-size", u"15.000000"},
    {u"font-style", u"normal"},
    {u"series-scale", u"on"},
    {u"yaxis-max", u"0.000000"},
    {u"yaxis-min", u"0.000000"},
    {u"date", u"0"},
    {u"histogram-interval", u"1.000000"},
    {u"data", u""},
};

// Wraps a raw text so that EXPECT_EQ compares characters; two bare pointers would be compared by
// address.
std::u16string Text(const char16_t *text) {
  return text;
}

// A series in a chart on a page of a project, freed with the page.
class SeriesOnPage : public ::testing::Test {
protected:
  // The project is attached first and the tree is built from the top down, so the series already
  // has a chart and a root above it when a test body starts.
  SeriesOnPage() {
    page.SetProjectClass(&project);
    trend = static_cast<CSvgNodePgTrend *>(page.CreateSvgObjectType(DEF_NODE_PG_TREND, nullptr));
    page.InsertObjectTail(page.GetRootObject(), trend);
    series = static_cast<CSvgNodePgTrendSeries *>(
        page.CreateSvgObjectType(DEF_NODE_PG_TRENDSERIES, nullptr));
    page.InsertObjectTail(trend, series);
  }

  // A page variable of the type at the root, registered in the page's maps.
  CSvgNodePgAttribute *AddVariable(const char16_t *type, const char16_t *name) {
    // CreateVariable takes no arguments, so the type and name have to be on the node before it
    // runs. The returned pointer is borrowed, since the node now hangs in the page's tree.
    auto *variable = static_cast<CSvgNodePgAttribute *>(
        page.CreateSvgObjectType(DEF_NODE_PG_ATTRIBUTE, nullptr));
    variable->Set_type(type);
    variable->Set_variable(name);
    variable->CreateVariable();
    page.InsertObjectTail(page.GetRootObject(), variable);
    page.AddMapList(variable);
    return variable;
  }

  // Copies the messages in the order the project holds them, so a test can take the latest one
  // with back().
  std::vector<CString> Reports() const {
    std::vector<CString> texts;
    for (const auto &report : project.GetReports())
      texts.push_back(report.message);
    return texts;
  }

  // Declared before the page because members are destroyed in reverse order: the page, which was
  // given this project's address, goes first.
  CQMRProject project;
  TrendTestPage page;
  CSvgNodePgTrend *trend = nullptr;
  CSvgNodePgTrendSeries *series = nullptr;
  qm::ScriptedAnswerer answerer;
};

TEST(TrendSeries, FreshNodeSavesEveryAttributeInTableOrder) {
  CSvgNodePgTrendSeries series;
  EXPECT_EQ(series.Get_pg_type(), DEF_NODE_PG_TRENDSERIES);
  EXPECT_EQ(Text(series.Get_pg_nodename()), u"pg-trendseries");
  // The width of 2 is a default, which is why its flag stays false.
  EXPECT_EQ(series.Get_stroke_width(), 2);
  EXPECT_FALSE(series.Get_b_stroke_width());
  EXPECT_EQ(OwnPieces(SavedText(series)), kFreshSeries);
  EXPECT_EQ(series.Get_DataCount(), 0);
  // Room is reserved while the series is still empty: at least 5500 samples, 500 more than the
  // default series-max-size of 5000.
  EXPECT_GE(series.Get_vdData()->capacity(), 5500u);
  EXPECT_EQ(series.Get_sysID(), u"");
  // A type of -1 stands for a descriptor that is bound to nothing.
  EXPECT_EQ(series.GetVariableStruct()->type, -1);
}

TEST(TrendSeries, ElevationBlockFollowsOnlyForAnElevationType) {
  CSvgNodePgTrendSeries series;
  // Even when "none" is set explicitly, the saved text ends with data and no elevation block
  // follows.
  series.Set_elevation_type(u"none");
  EXPECT_EQ(OwnPieces(SavedText(series)).back().first, u"data");
  series.Set_elevation_type(u"color");
  const AttributePieces pieces = OwnPieces(SavedText(series));
  // The ten names are matched from the end of the saved list, so attributes added further up do
  // not disturb this test.
  const std::vector<std::u16string> tail = {
      u"data",       u"elevation-type", u"color-min",        u"color-max",   u"color-elevation",
      u"volume-min", u"volume-max",     u"volume-elevation", u"volume-type", u"elevation-data"};
  // Stops the test on a short list, where the unsigned subtraction below would wrap around to a
  // huge index.
  ASSERT_GE(pieces.size(), tail.size());
  for (size_t i = 0; i < tail.size(); ++i)
    EXPECT_EQ(pieces[pieces.size() - tail.size() + i].first, tail[i]);
  // Six from the end is index 4 of the ten names, color-elevation. In the same way 3 from the end
  // is volume-elevation and 2 from the end is volume-type.
  EXPECT_EQ(pieces[pieces.size() - 6].second,
            u"rgb(10,50,120);rgb(15,75,165);rgb(30,110,200);rgb(60,160,240);rgb(80,180,250);"
            u"rgb(130,210,255);rgb(160,240,255);rgb(200,250,255);rgb(230,255,255);"
            u"rgb(255,250,220);rgb(255,232,120);rgb(255,192,60);rgb(255,160,0);rgb(255,96,0);"
            u"rgb(255,50,0);rgb(225,20,0);rgb(192,0,0);rgb(165,0,0)");
  EXPECT_EQ(pieces[pieces.size() - 3].second, u"8;9");
  EXPECT_EQ(pieces[pieces.size() - 2].second, u"cx+cy");
}

TEST(TrendSeries, EnumerationsReadAndSaveTheirNames) {
  struct Case {
    const char16_t *name;
    const char16_t *value;
    // Each case brings its own getter, so one loop can cover attributes that are read through
    // different methods.
    std::function<int(CSvgNodePgTrendSeries &)> code;
    int expected;
  };
  // Words are matched with their case here: "area" gives 3 but "Area" gives 1. Unknown words such
  // as "hexagon" or "bold" are still accepted, so SetAttribute returns true for these rows too and
  // only the code tells them apart.
  const std::vector<Case> cases = {
      {u"series-type", u"area", [](auto &s) { return s.Get_type(); }, 3},
      {u"series-type", u"bar", [](auto &s) { return s.Get_type(); }, 2},
      {u"series-type", u"stair", [](auto &s) { return s.Get_type(); }, 7},
      {u"series-type", u"Area", [](auto &s) { return s.Get_type(); }, 1},
      {u"symbol-type", u"star", [](auto &s) { return s.Get_symbol_type(); }, 4},
      {u"symbol-type", u"triangle", [](auto &s) { return s.Get_symbol_type(); }, 2},
      {u"symbol-type", u"hexagon", [](auto &s) { return s.Get_symbol_type(); }, 5},
      {u"font-format", u"text", [](auto &s) { return s.Get_font_format(); }, 1},
      {u"font-style", u"oblique", [](auto &s) { return s.Get_font_style(); }, 2},
      {u"font-style", u"bold", [](auto &s) { return s.Get_font_style(); }, 0},
  };
  for (const Case &c : cases) {
    // The distance from the first case is its index, which a failure message then shows.
    SCOPED_TRACE(static_cast<int>(&c - cases.data()));
    CSvgNodePgTrendSeries series;
    EXPECT_TRUE(series.SetAttribute(c.name, c.value));
    EXPECT_EQ(c.code(series), c.expected);
    // The saved form reads back to the same code.
    CSvgNodePgTrendSeries reloaded;
    // Every saved pair is replayed, not just the one under test, so a later attribute that
    // overwrote the code would be noticed as well.
    for (const auto &[name, value] : OwnPieces(SavedText(series)))
      reloaded.SetAttribute(CString(name.c_str()), CString(value.c_str()));
    EXPECT_EQ(c.code(reloaded), c.expected);
  }
}

// GetAttribute hands out the address of a text, and the getter turns whatever was written there
// into a code. Lower-case, capitalised and upper-case words are understood, unlike in
// SetAttribute.
TEST(TrendSeries, EnumerationTextsWrittenThroughTheirAddresses) {
  CSvgNodePgTrendSeries series;
  VariableStruct var;
  ASSERT_TRUE(series.GetAttribute(u"symbol_type", &var));
  ASSERT_EQ(var.type, 4);
  // The address is fetched once and written five times on the same series. After "star" has given
  // 4, the odd spelling "cIRCLE" gives 1, so an unknown text does not keep the previous code.
  auto *text = static_cast<CString *>(var.pValue);
  for (const auto &[word, code] : std::vector<std::pair<const char16_t *, int>>{
           {u"CIRCLE", 3}, {u"Triangle", 2}, {u"star", 4}, {u"cIRCLE", 1}, {u"None", 5}}) {
    *text = word;
    EXPECT_EQ(series.Get_symbol_type(), code);
  }
  ASSERT_TRUE(series.GetAttribute(u"font_format", &var));
  *static_cast<CString *>(var.pValue) = u"hh:mm:ss";
  EXPECT_EQ(series.Get_font_format(), 10);
  ASSERT_TRUE(series.GetAttribute(u"font_style", &var));
  *static_cast<CString *>(var.pValue) = u"italic";
  EXPECT_EQ(series.Get_font_style(), 1);
}

TEST(TrendSeries, SwitchesAndNumbers) {
  CSvgNodePgTrendSeries series;
  EXPECT_TRUE(series.SetAttribute(u"series-scale", u"off"));
  EXPECT_FALSE(series.Get_series_scale());
  EXPECT_TRUE(series.Get_b_series_scale());
  // A word other than on and off is accepted but changes nothing, so the switch stays off from the
  // step before.
  EXPECT_TRUE(series.SetAttribute(u"series-scale", u"yes"));
  EXPECT_FALSE(series.Get_series_scale());
  EXPECT_TRUE(series.SetAttribute(u"series-scale", u"on"));
  EXPECT_TRUE(series.Get_series_scale());
  // One attribute fills both directions: 4 becomes the x size and the y size.
  EXPECT_TRUE(series.SetAttribute(u"symbol-size", u"4"));
  EXPECT_EQ(series.Get_symbol_size_x(), 4);
  EXPECT_EQ(series.Get_symbol_size_y(), 4);
  EXPECT_TRUE(series.SetAttribute(u"histogram-interval", u"2.5"));
  VariableStruct var;
  // The names differ by route: the value is set as "histogram-interval" but its address is found
  // under "interval".
  ASSERT_TRUE(series.GetAttribute(u"interval", &var));
  EXPECT_EQ(*static_cast<double *>(var.pValue), 2.5);
  ASSERT_TRUE(series.GetAttribute(u"symbol_size", &var));
  void *sizeAddress = var.pValue;
  ASSERT_TRUE(series.GetAttribute(u"symbol_size_x", &var));
  // The undivided size and the x size share one address, so a write through either name lands in
  // the same place.
  EXPECT_EQ(sizeAddress, var.pValue);
  EXPECT_TRUE(series.SetAttribute(u"series-max-size", u"300"));
  EXPECT_EQ(series.Get_series_max_size(), 300u);
  // Attributes are set by their hyphenated names, and the underscored spelling is refused.
  EXPECT_FALSE(series.SetAttribute(u"series_scale", u"on"));
  VariableStruct none;
  // The maximum size can be set but has no address to hand out, and the failed lookup leaves a
  // descriptor of type -1 with a null pointer.
  EXPECT_FALSE(series.GetAttribute(u"series_max_size", &none));
  EXPECT_EQ(none.type, -1);
  EXPECT_EQ(none.pValue, nullptr);
  // The system id is made at the first own attribute.
  CString sysID;
  sysID.Format(u"Series_%d", series.GetSystemID());
  EXPECT_EQ(series.Get_sysID(), sysID);
}

// 1e300 lies far beyond the largest float, about 3.4e38, so it comes back as infinity. 0.1 comes
// back as the nearest float, which is why it is compared with 0.1f and not with the double.
TEST(TrendSeries, VolumeAndColourLimitsAreNarrowedToFloat) {
  CSvgNodePgTrendSeries series;
  series.Set_volume_max(1e300);
  EXPECT_TRUE(std::isinf(series.Get_volume_max()));
  series.Set_color_min(0.1);
  EXPECT_EQ(series.Get_color_min(), 0.1f);
}

TEST_F(SeriesOnPage, ScatterStopsTheChartFromFlowing) {
  // Without a flowing chart at the start, the check for a stopped one below would prove nothing.
  ASSERT_TRUE(trend->Get_trend_flow());
  EXPECT_TRUE(series->SetAttribute(u"series-type", u"scatter"));
  EXPECT_EQ(series->Get_type(), 4);
  // No symbol type was set, yet scatter brings along code 3, the one the word circle gives.
  EXPECT_EQ(series->Get_symbol_type(), 3);
  EXPECT_FALSE(trend->Get_trend_flow());
  EXPECT_TRUE(trend->Get_b_trend_flow());
  // While scatter, fill and symbol fill go together.
  series->Set_fill(1, 2, 3, true);
  EXPECT_EQ(series->Get_symbol_fill()[2], 3);
  // Once the type is 1 the link is gone: a symbol fill of 7 leaves the fill's red at the 1 set
  // before.
  series->Set_type(1, true);
  series->Set_symbol_fill(7, 7, 7, true);
  EXPECT_EQ(series->Get_fill()[0], 1);
}

// "#level[2]" is taken apart: the mark is dropped from the stored text, "[2]" becomes the index
// and "level" the descriptor's name.
TEST_F(SeriesOnPage, BindingStripsTheMarkAndKeepsTheIndex) {
  CSvgNodePgAttribute *level = AddVariable(u"double", u"level[4]");
  // Two samples are loaded first, so that the empty data after binding is a real change.
  series->SetAttribute(u"data", u"1,2 3,4");
  ASSERT_EQ(series->Get_DataCount(), 2);
  series->Set_variable(u"#level[2]", true);
  EXPECT_EQ(Text(series->Get_variable()), u"level[2]");
  EXPECT_EQ(series->GetVariableIndex(), u"[2]");
  EXPECT_EQ(Text(series->GetVariableStruct()->name), u"level");
  // The address is the one the variable node itself gives. The index is not folded into it, so
  // whoever reads element 2 has to apply "[2]" separately.
  EXPECT_EQ(series->GetVariableStruct()->pValue, level->GetValuePointer());
  EXPECT_EQ(series->GetVariableStruct()->type, 2);
  // Binding empties the data and the samples.
  EXPECT_EQ(Text(series->Get_Data()), u"");
  EXPECT_EQ(series->Get_DataCount(), 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SeriesOnPage, AMissingVariableIsReportedAndLeavesNoAddress) {
  AddVariable(u"int", u"first");
  // A successful binding comes first, so the null address afterwards shows that the old one was
  // cleared and not merely never set.
  series->Set_variable(u"first", true);
  ASSERT_NE(series->GetVariableStruct()->pValue, nullptr);
  series->Set_variable(u"#missing", true);
  EXPECT_EQ(series->GetVariableStruct()->pValue, nullptr);
  ASSERT_FALSE(Reports().empty());
  // The message names the variable without its leading mark.
  EXPECT_EQ(Reports().back(), u"error : Could not find series variable (missing)");
  // A name the descriptor cannot hold whole binds nothing.
  const CString longName(u'v', 64);
  // The 64-character name is registered on the page, so the refused binding comes from its length
  // and not from a missing variable.
  AddVariable(u"int", longName);
  series->Set_variable(longName, true);
  EXPECT_EQ(series->GetVariableStruct()->pValue, nullptr);
}

// The page has no variable called "tag", and the series still takes over the name, index and
// address: this route does no lookup.
TEST_F(SeriesOnPage, SetVariableStructTakesTheDescriptorAsItIs) {
  VariableStruct var;
  var.SetNameText(u"tag");
  var.SetDimensionText(u"[3]");
  double value = 0;
  var.type = 2;
  var.pValue = &value;
  series->SetVariableStruct(var);
  EXPECT_EQ(Text(series->Get_variable()), u"tag");
  EXPECT_EQ(series->GetVariableIndex(), u"[3]");
  EXPECT_EQ(series->GetVariableStruct()->pValue, &value);
}

TEST_F(SeriesOnPage, WebFormNamesTheVariableThroughTheSymbol) {
  series->Set_variable(u"speed", false);
  qm::MemoryWriter out;
  series->SaveAttributeWeb(&out, u"");
  std::u16string web;
  // The writer holds two bytes per character, low byte first. The bound i + 1 keeps a lone last
  // byte from being read as half of a pair.
  for (size_t i = 0; i + 1 < out.Bytes().size(); i += 2)
    web.push_back(static_cast<char16_t>(out.Bytes()[i] | (out.Bytes()[i + 1] << 8)));
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins with these lines.
  EXPECT_EQ(web.rfind(u"\tvariable=\"speed\"\n\tseries-max-size=\"5000\"\n", 0), 0u);
  // The web form writes "interval" where the page form writes "histogram-interval", and data
  // follows it directly.
  EXPECT_NE(web.find(u"\tinterval=\"1.000000\"\n\tdata=\"\""), std::u16string::npos);
  EXPECT_EQ(web.find(u"\tstroke="), std::u16string::npos); // no graphic-base attributes

  auto *symbol = page.CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr);
  symbol->Set_id(u"Pump");
  page.InsertObjectTail(page.GetRootObject(), symbol);
  auto *chart =
      static_cast<CSvgNodePgTrend *>(page.CreateSvgObjectType(DEF_NODE_PG_TREND, nullptr));
  page.InsertObjectTail(symbol, chart);
  auto *inner = static_cast<CSvgNodePgTrendSeries *>(
      page.CreateSvgObjectType(DEF_NODE_PG_TRENDSERIES, nullptr));
  page.InsertObjectTail(chart, inner);
  // Inside a symbol the variable is saved with the symbol's object name in front, so "level"
  // becomes that name, a dot and "level".
  inner->Set_variable(u"level", false);
  qm::MemoryWriter symbolOut;
  inner->SaveAttributeWeb(&symbolOut, u"  ");
  std::u16string inSymbol;
  for (size_t i = 0; i + 1 < symbolOut.Bytes().size(); i += 2)
    inSymbol.push_back(
        static_cast<char16_t>(symbolOut.Bytes()[i] | (symbolOut.Bytes()[i + 1] << 8)));
  // The name is asked from the page, so the test does not depend on how it is derived from the id
  // "Pump".
  const std::u16string expected =
      u"  \tvariable=\"" + std::u16string(page.GetObjectName(symbol).View()) + u".level\"\n";
  EXPECT_EQ(inSymbol.rfind(expected, 0), 0u);
  // An empty name would reduce the expected text to ".level", so the check above has meaning only
  // together with this one.
  EXPECT_NE(page.GetObjectName(symbol), u"");
}

TEST_F(SeriesOnPage, CloneBindsAndCopiesDataOnlyFromANonFlowingChart) {
  series->SetAttribute(u"data", u"1,2 3,4");
  series->Set_symbol_size_x(9);
  series->Set_symbol_size_y(4);
  series->SetAttribute(u"font-style", u"italic");
  // The volume minimum of 5 is set as a counterexample: the copy below still has 0, so cloning
  // leaves this value behind.
  series->Set_volume_min(5);
  auto *copy = static_cast<CSvgNodePgTrendSeries *>(
      page.CreateSvgObjectType(DEF_NODE_PG_TRENDSERIES, series));
  EXPECT_EQ(copy->Get_symbol_size_x(), 9);
  EXPECT_EQ(copy->Get_symbol_size_y(), 4);
  EXPECT_EQ(copy->Get_font_style(), 1);
  EXPECT_EQ(copy->Get_volume_min(), 0);
  EXPECT_EQ(copy->Get_DataCount(), 0); // the source's chart flows
  // The copy was never inserted into the tree, so it is deleted by hand.
  page.DeleteObject(copy);

  // With the chart no longer flowing, the same clone call also carries the data text, and its two
  // samples are there again.
  trend->Set_trend_flow(false, true);
  copy = static_cast<CSvgNodePgTrendSeries *>(
      page.CreateSvgObjectType(DEF_NODE_PG_TRENDSERIES, series));
  EXPECT_EQ(Text(copy->Get_Data()), u"1,2 3,4");
  EXPECT_EQ(copy->Get_DataCount(), 2);
  page.DeleteObject(copy);
}

TEST(TrendSeriesPageFile, EveryAttributeComesBackFromThePageFile) {
  TrendTestPage writer;
  auto *chart = writer.CreateSvgObjectType(DEF_NODE_PG_TREND, nullptr);
  auto *written = static_cast<CSvgNodePgTrendSeries *>(
      writer.CreateSvgObjectType(DEF_NODE_PG_TRENDSERIES, nullptr));
  writer.InsertObjectTail(chart, written);
  // An elevation type is part of the list because the elevation block, elevation-data included, is
  // saved only with one.
  for (const auto &[name, value] :
       std::vector<std::pair<const char16_t *, const char16_t *>>{{u"series-type", u"bar"},
                                                                  {u"symbol-type", u"star"},
                                                                  {u"histogram-interval", u"3"},
                                                                  {u"font-format", u"text"},
                                                                  {u"elevation-type", u"color"},
                                                                  {u"data", u"0,80 500000000,100"},
                                                                  {u"elevation-data", u"5,6 7"}})
    ASSERT_TRUE(written->SetAttribute(name, value));
  // Taken before the reload, as the reference for the final comparison of all attributes, order
  // included.
  const AttributePieces saved = OwnPieces(SavedText(*written));

  CSvgHandler loaded;
  CSvgNodeBase *loadedChart = ReloadThroughPage(writer, chart, loaded);
  ASSERT_NE(loadedChart, nullptr);
  ASSERT_EQ(loadedChart->Get_pg_type(), DEF_NODE_PG_TREND);
  // The cast is checked, so a child of another type ends the test instead of being read as a
  // series.
  auto *series = dynamic_cast<CSvgNodePgTrendSeries *>(loadedChart->GetFirstChild());
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->Get_type(), 2);
  EXPECT_EQ(series->Get_symbol_type(), 4);
  EXPECT_EQ(series->Get_histogram_interval(), 3);
  // Without a variable the data text and its samples stay.
  ASSERT_EQ(series->Get_DataCount(), 2);
  EXPECT_EQ((*series->Get_vdData())[1].x, 500000000);
  // Elevation pairs go to the samples in order: "5,6" belongs to the first sample, and its second
  // number ends up in z2.
  EXPECT_EQ((*series->Get_vdData())[0].z2, 6);
  EXPECT_EQ(OwnPieces(SavedText(*series)), saved);
}

} // namespace
