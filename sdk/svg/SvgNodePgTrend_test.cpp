/*
 * Tests the trend chart node, first as a store of attributes and then as a running chart. The
 * TrendChart fixture holds one chart, frees the children that a test hangs below it and records
 * the messages the chart raises. TrendRuntime adds an active project whose clock the test sets by
 * hand, and a series bound to a plain double. There each update reads the project time, moves the
 * visible time range and leaves a sample pending in the series; UpdateBufferData then moves it
 * into the data buffer. The view setters compare a new limit with the opposite one already stored,
 * so the order of calls decides which values are accepted.
 */
#include "sdk/svg/SvgNodePgTrend.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodePgTrendTestSupport.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The order is part of the expectation, as the comparison is made on the whole list. Times of the
// x view are in 100 ns units while the duration is in seconds: 300 s times 10,000,000 gives the
// xview-max of 3,000,000,000.
const AttributePieces kFreshTrend = {
    {u"x", u"0.000000"},
    {u"y", u"0.000000"},
    {u"width", u"0.000000"},
    {u"height", u"0.000000"},
    {u"fill", u"rgb(255,255,255)"},
    {u"fill-opacity", u"1.000000"},
    {u"trend-type", u"line"},
    {u"trend-flow", u"on"},
    {u"xview-max", u"3000000000.000000"},
    {u"xview-min", u"0.000000"},
    {u"duration", u"300.000000"},
    {u"yview-max", u"500.000000"},
    {u"yview-min", u"0.000000"},
    {u"auto-scale", u"on"},
    {u"direction", u"left-right"},
    {u"individual-yaxis", u"off"},
    {u"series-yaxis", u"off"},
    {u"ruler", u"off"},
    {u"title-visible", u"visible"},
    {u"legend-visible", u"visible"},
    {u"graph-visible", u"visible"},
    {u"xaxis-visible", u"visible"},
    {u"yaxis-visible", u"visible"},
    {u"band-visible", u"hidden"},
    {u"bar-visible", u"hidden"},
    {u"band-highlimit", u"375.000000"},
    {u"band-high-fill", u"rgb(255,0,0)"},
    {u"band-high-opacity", u"1.000000"},
    {u"band-high-width", u"2.000000"},
    {u"band-high-dasharray", u""},
    {u"band-lowlimit", u"125.000000"},
    {u"band-low-fill", u"rgb(0,0,255)"},
    {u"band-low-opacity", u"1.000000"},
    {u"band-low-width", u"2.000000"},
    {u"band-low-dasharray", u""},
    {u"interpolator", u"off"},
    {u"update-interval", u"1.000000"},
    {u"display-data", u"1000.000000"},
    {u"componentinit", u"false"},
    {u"trend-cycle", u"24"},
    {u"graph-xaxis-visible", u"visible"},
    {u"graph-yaxis-visible", u"visible"},
    {u"bar-position", u"0.000000"},
    {u"data-interval", u"1.000000"},
};

// A chart with series children, freed with it as the page tree would free them.
class TrendChart : public ::testing::Test {
protected:
  // Frees the direct children only, so a test that builds a deeper level must delete that itself.
  // The children must come from new.
  ~TrendChart() override {
    for (CSvgNodeBase *child = trend.GetFirstChild(); child;) {
      // Read before the delete, because the link lives in the node that is about to go.
      CSvgNodeBase *next = child->GetNextSibling();
      delete child;
      child = next;
    }
  }

  // Appends a child to the chart and passes its ownership to the fixture. The list is walked to
  // its end, so children keep the order in which they were added. The id is what "id.attribute"
  // addresses are matched against. The pointer comes back with its own type for further use.
  template <typename Node> Node *AddChild(Node *child, const char16_t *id) {
    child->Set_id(id);
    child->SetParent(&trend);
    CSvgNodeBase *last = trend.GetFirstChild();
    if (last == nullptr) {
      trend.SetFirstChild(child);
    } else {
      while (last->GetNextSibling() != nullptr)
        last = last->GetNextSibling();
      // Both directions are linked, as for a list that can be walked either way; a first child
      // needs no sibling links.
      last->SetNextSibling(child);
      child->SetPrevSibling(last);
    }
    return child;
  }

  CSvgNodePgTrend trend;
  // Collects the text of each message, also from other charts made in the same test. An empty list
  // therefore proves that a value was refused silently.
  qm::ScriptedAnswerer answerer;
};

TEST_F(TrendChart, FreshNodeSavesEveryAttributeInTableOrder) {
  EXPECT_EQ(trend.Get_pg_type(), DEF_NODE_PG_TREND);
  EXPECT_EQ(std::u16string(trend.Get_pg_nodename()), u"pg-trend");
  EXPECT_EQ(OwnPieces(SavedText(trend)), kFreshTrend);
  // The prefix stands before every piece.
  const std::u16string prefixed = SavedText(trend, u"\t");
  // The prefix comes in addition to the blank that opens each piece, hence the tab followed by a
  // space.
  EXPECT_NE(prefixed.find(u"\t trend-cycle=\"24\""), std::u16string::npos);
}

TEST_F(TrendChart, FreshNodePresentFlags) {
  // Every entry must be true: a plain one is a flag that is on in a fresh node, a negated one a
  // flag that must be off.
  const std::vector<std::pair<const char *, bool>> flags = {
      {"trend_type", trend.Get_b_trend_type()},
      {"trend_flow", trend.Get_b_trend_flow()},
      {"xview_max", trend.Get_b_xview_max()},
      {"xview_min", trend.Get_b_xview_min()},
      {"duration", trend.Get_b_duration()},
      {"yview_max", trend.Get_b_yview_max()},
      {"yview_min", trend.Get_b_yview_min()},
      {"auto_scale", trend.Get_b_auto_scale()},
      {"direction", trend.Get_b_direction()},
      {"individual", trend.Get_b_individual_yaxis()},
      {"ruler", trend.Get_b_ruler()},
      {"x", !trend.Get_b_x()},
      {"fill", !trend.Get_b_fill()},
      {"series_yaxis", !trend.Get_b_series_yaxis()},
      {"title", !trend.Get_b_TitleVisible()},
      {"band", !trend.Get_b_highlimit_band()},
      {"cycle", !trend.Get_b_trend_cycle()},
      {"update", !trend.Get_b_update_interval()},
  };
  for (const auto &[name, expected] : flags)
    EXPECT_TRUE(expected) << name;
  EXPECT_DOUBLE_EQ(trend.Get_interpolator_max(), 375);
  EXPECT_DOUBLE_EQ(trend.Get_interpolator_min(), 125);
}

TEST_F(TrendChart, SetAttributeReadsEachOwnName) {
  struct Case {
    const char16_t *name;
    const char16_t *value;
    std::function<bool(CSvgNodePgTrend &)> check;
  };
  // Some rows hide a rule. The unit in "12.5px" is dropped. Hex 10 and 30 are 16 and 48. The
  // opacity passes through a float, so 0.1 is compared with the widened 0.1f and not with the
  // double 0.1. The band limit and the cycle take their value but leave the present flag off. The
  // xview-max of -5 lies below the minimum 0, so the call answers true and the old maximum stays.
  const std::vector<Case> cases = {
      {u"x", u"12.5px", [](auto &t) { return t.Get_x() == 12.5 && t.Get_b_x(); }},
      {u"width", u"300", [](auto &t) { return t.Get_width() == 300 && t.Get_oldwidth() == 0; }},
      {u"fill", u"#102030",
       [](auto &t) { return t.Get_fill()[0] == 16 && t.Get_fill()[2] == 48 && t.Get_b_fill(); }},
      {u"fill-opacity", u"0.1",
       [](auto &t) { return t.Get_fill_opacity() == static_cast<double>(0.1f); }},
      {u"trend-flow", u"off", [](auto &t) { return !t.Get_trend_flow(); }},
      {u"trend-type", u"bar", [](auto &t) { return t.Get_trend_type() == 2; }},
      {u"direction", u"right-left", [](auto &t) { return t.Get_direction() == 2; }},
      {u"ruler", u"on", [](auto &t) { return t.Get_ruler(); }},
      {u"interpolator", u"on", [](auto &t) { return t.Get_interpolator(); }},
      {u"duration", u"60",
       [](auto &t) { return t.Get_duration() == 60 && t.Get_duration_change(); }},
      {u"band-highlimit", u"400",
       [](auto &t) { return t.Get_highlimit_band() == 400 && !t.Get_b_highlimit_band(); }},
      {u"band-low-dasharray", u"4 2",
       [](auto &t) { return std::u16string(t.Get_band_low_dasharray()) == u"4 2"; }},
      {u"display-data", u"200", [](auto &t) { return t.Get_display_buffer() == 200; }},
      {u"data-interval", u"5", [](auto &t) { return t.Get_Add_data_interval() == 5; }},
      {u"componentinit", u"true",
       [](auto &t) { return t.Get_TrendComponentInit() && t.Get_b_TrendComponentInit(); }},
      {u"trend-cycle", u"10",
       [](auto &t) { return t.Get_trend_cycle() == 10 && !t.Get_b_trend_cycle(); }},
      {u"bar-visible", u"visible", [](auto &t) { return t.Get_bar_visible(); }},
      {u"bar-position", u"7", [](auto &t) { return t.Get_bar_position() == 7; }},
      {u"graph-yaxis-visible", u"hidden", [](auto &t) { return !t.Get_graph_yaxis_visible(); }},
      {u"xview-max", u"-5", [](auto &t) { return t.Get_xview_max() == 3000000000.0; }},
      {u"xview-min", u"100", [](auto &t) { return t.Get_xview_min() == 100; }},
  };
  for (const Case &c : cases) {
    CSvgNodePgTrend node;
    // The distance from the start of the table gives the row number, counted from 0, for a failure
    // report. It works only because c is a reference into the table.
    SCOPED_TRACE(static_cast<int>(&c - cases.data()));
    EXPECT_TRUE(node.SetAttribute(c.name, c.value));
    EXPECT_TRUE(c.check(node));
  }
  EXPECT_FALSE(trend.SetAttribute(u"no-such-attribute", u"1"));
  // This name can be read through GetAttribute but has no text form to set.
  EXPECT_FALSE(trend.SetAttribute(u"display_count", u"1"));
  EXPECT_TRUE(answerer.Messages().empty());
}

TEST_F(TrendChart, WordsOtherThanTheTwoChangeNothingButAreHandled) {
  EXPECT_TRUE(trend.SetAttribute(u"title-visible", u"on"));
  EXPECT_TRUE(trend.Get_TitleVisible());
  // A word that is not understood leaves the present flag alone as well as the value.
  EXPECT_FALSE(trend.Get_b_TitleVisible());
  // Each switch has its own pair of words: this one knows "on" and "off", the title switch
  // "visible" and "hidden".
  EXPECT_TRUE(trend.SetAttribute(u"trend-flow", u"visible"));
  EXPECT_TRUE(trend.Get_trend_flow());
  // Case matters: "Bar" leaves the code at 1, the line chart, where "bar" would give 2.
  EXPECT_TRUE(trend.SetAttribute(u"trend-type", u"Bar"));
  EXPECT_EQ(trend.Get_trend_type(), 1);
  EXPECT_TRUE(trend.SetAttribute(u"title-visible", u"hidden"));
  EXPECT_FALSE(trend.Get_TitleVisible());
  EXPECT_TRUE(trend.Get_b_TitleVisible());
}

TEST_F(TrendChart, GetAttributeHandsOutTheMembers) {
  CSvgNodePgTrend &t = trend;
  // Returns the address of the member behind a name, or null for an unknown name. The caller must
  // cast it to the type listed in the table below.
  auto addressOf = [&](const char16_t *name) {
    VariableStruct var;
    t.GetAttribute(name, &var);
    return var.pValue;
  };
  // Type 0 is an int, 2 a double, 3 an on/off switch and 4 a CString. The chart holds x as a
  // double, so it answers 2 where the title and legend parts answer 1 for their floats.
  const std::vector<std::pair<const char16_t *, int>> cases = {
      {u"x", 2},
      {u"fill_opacity", 2},
      {u"trend_type", 0},
      {u"trend_flow", 3},
      {u"yview_max", 2},
      {u"direction", 0},
      {u"ruler", 3},
      {u"title_visible", 3},
      {u"bar_visible", 3},
      {u"fill", 4},
      {u"band_high_fill", 4},
      {u"band_high_dasharray", 4},
      {u"high_limit_band", 2},
      {u"low_limit_band", 2},
      {u"display_count", 2},
      {u"trend_cycle", 0},
      {u"bar_position", 2},
      {u"data_interval", 2},
      {u"series_higher_value", 2},
      {u"interpolator_max", 2},
      {u"update_interval", 2},
  };
  for (const auto &[name, type] : cases) {
    SCOPED_TRACE(std::u16string(name).size());
    VariableStruct var;
    EXPECT_TRUE(t.GetAttribute(name, &var));
    EXPECT_EQ(var.type, type);
    EXPECT_NE(var.pValue, nullptr);
  }
  // Writes through the addresses reach the members.
  *static_cast<double *>(addressOf(u"yview_max")) = 900;
  EXPECT_EQ(t.Get_yview_max(), 900);
  *static_cast<int *>(addressOf(u"trend_cycle")) = 5;
  EXPECT_EQ(t.Get_trend_cycle(), 5);
  *static_cast<CString *>(addressOf(u"fill")) = u"rgb(1,2,3)";
  // Only the text was overwritten, yet the colour follows, so the getter has to read the text
  // again when it has changed.
  EXPECT_EQ(t.Get_fill()[1], 2);
  VariableStruct unknown;
  // The reverse of display_count: componentinit can be set from text but is not handed out by
  // address.
  EXPECT_FALSE(t.GetAttribute(u"componentinit", &unknown));
  EXPECT_EQ(unknown.type, -1);
  EXPECT_EQ(unknown.pValue, nullptr);
  EXPECT_FALSE(t.GetAttribute(u"yview-max", &unknown));
}

TEST_F(TrendChart, ChildAddressesGoToTheChildOfThatId) {
  auto *first = AddChild(new CSvgNodePgTrendSeries, u"s1");
  auto *second = AddChild(new CSvgNodePgTrendSeries, u"s2");
  // The part before the dot picks the child, the rest is set on that child. The check on the first
  // series shows that its initial 15 is untouched.
  EXPECT_TRUE(trend.SetAttribute(u"s2.font-size", u"30"));
  EXPECT_EQ(second->Get_font_size(), 30);
  EXPECT_EQ(first->Get_font_size(), 15);
  EXPECT_FALSE(trend.SetAttribute(u"s3.font-size", u"30"));
  // The child's own refusal is passed back, so a known id with an unknown attribute also gives
  // false.
  EXPECT_FALSE(trend.SetAttribute(u"s1.no-such", u"30"));
  EXPECT_FALSE(trend.SetAttribute(u"S1.font-size", u"30"));

  VariableStruct var;
  ASSERT_TRUE(trend.GetAttribute(u"s1.font_size", &var));
  // A series keeps its font size as a double, so the write below needs a double pointer.
  EXPECT_EQ(var.type, 2);
  *static_cast<double *>(var.pValue) = 8;
  EXPECT_EQ(first->Get_font_size(), 8);
  VariableStruct missing;
  EXPECT_FALSE(trend.GetAttribute(u"s9.font_size", &missing));
  EXPECT_EQ(missing.type, -1);
  // A dot in first place is no child address.
  EXPECT_FALSE(trend.SetAttribute(u".font-size", u"1"));
}

TEST_F(TrendChart, YViewChecksRefuseCrossingValuesWithAMessage) {
  // 600 would lie above the maximum 500. The value is dropped with a message, but the answer is
  // still true because the name was handled.
  EXPECT_TRUE(trend.SetAttribute(u"yview-min", u"600"));
  EXPECT_EQ(trend.Get_yview_min(), 0);
  // Equal to the stored maximum and above the minimum 0, so no message is added and the count
  // stays at one.
  EXPECT_TRUE(trend.SetAttribute(u"yview-max", u"500"));
  ASSERT_EQ(answerer.Messages().size(), 1u);
  EXPECT_EQ(answerer.Messages()[0].text, u"Y축 최소값이 Y축 최대값보다 큽니다.");

  // -10 is below the minimum 0, so the maximum stays at 500 and the second message appears.
  trend.Set_yview_max(-10, true);
  EXPECT_EQ(trend.Get_yview_max(), 500);
  ASSERT_EQ(answerer.Messages().size(), 2u);
  EXPECT_EQ(answerer.Messages()[1].text, u"Y축 최대값이 Y축 최소값보다 작습니다.");
  trend.Set_yview_min(0, true); // equal: silent
  EXPECT_EQ(answerer.Messages().size(), 2u);

  // A saved view wholly below 0 loads with the file order max, then min.
  CSvgNodePgTrend loaded;
  // -50 is compared with the initial minimum 0 and refused, which is the third message. The -100
  // that follows is below the remaining maximum 500 and is taken, so the view ends up as -100 to
  // 500.
  loaded.SetAttribute(u"yview-max", u"-50");
  loaded.SetAttribute(u"yview-min", u"-100");
  EXPECT_EQ(loaded.Get_yview_min(), -100);
  EXPECT_EQ(loaded.Get_yview_max(), 500);
  EXPECT_EQ(answerer.Messages().size(), 3u);
}

TEST_F(TrendChart, XViewSettersRefuseCrossingValuesSilently) {
  // Above the initial maximum of 3,000,000,000, so it is dropped. Unlike the y view, the x view
  // raises no message.
  trend.Set_xview_min(4000000000.0, true);
  EXPECT_EQ(trend.Get_xview_min(), 0);
  // The arguments are minimum, then maximum. A crossed pair is refused as a whole; the ordered
  // pair below replaces both limits in one call.
  trend.Set_xview_minmax(10, 5);
  EXPECT_EQ(trend.Get_xview_max(), 3000000000.0);
  trend.Set_xview_minmax(5, 10);
  EXPECT_EQ(trend.Get_xview_min(), 5);
  EXPECT_EQ(trend.Get_xview_max(), 10);
  EXPECT_TRUE(answerer.Messages().empty());
}

TEST_F(TrendChart, DurationChangeDetection) {
  trend.Set_duration(300, true);
  EXPECT_TRUE(trend.Get_duration_change()); // the previous duration starts at 0
  // Each call compares with the duration of the call before: 0 to 300 is a change, 300 to 300 is
  // none and 300 to 120 is one again.
  trend.Set_duration(300, true);
  EXPECT_FALSE(trend.Get_duration_change());
  trend.Set_duration(120, false);
  EXPECT_TRUE(trend.Get_duration_change());
  // The last call passed false for present, so the flag is cleared although the change was
  // noticed.
  EXPECT_FALSE(trend.Get_b_duration());
}

TEST_F(TrendChart, SavedAttributesReadBackTheSame) {
  const std::vector<std::pair<const char16_t *, const char16_t *>> edits = {
      {u"trend-type", u"bar"},
      {u"direction", u"right-left"},
      {u"individual-yaxis", u"on"},
      {u"ruler", u"on"},
      {u"band-high-width", u"3"},
      {u"band-high-dasharray", u"5,5"},
      {u"band-low-width", u"4"},
      {u"interpolator", u"on"},
      {u"display-data", u"250"},
      {u"data-interval", u"2"},
      {u"graph-xaxis-visible", u"hidden"},
      {u"bar-position", u"12"},
      {u"fill", u"rgb(9,8,7)"},
      {u"yview-min", u"-20"},
      {u"trend-cycle", u"12"},
      {u"componentinit", u"true"},
  };
  for (const auto &[name, value] : edits)
    ASSERT_TRUE(trend.SetAttribute(name, value));
  const AttributePieces saved = OwnPieces(SavedText(trend));
  // Starts from the defaults, so an edited value that is not read back would show up as a default
  // in the second saved text. The pieces are applied in saved order, not in the order of the
  // edits.
  CSvgNodePgTrend reloaded;
  for (const auto &[name, value] : saved)
    EXPECT_TRUE(reloaded.SetAttribute(CString(name.c_str()), CString(value.c_str())))
        << std::string(name.begin(), name.end());
  EXPECT_EQ(OwnPieces(SavedText(reloaded)), saved);
  EXPECT_EQ(reloaded.Get_trend_type(), 2);
  EXPECT_EQ(reloaded.Get_Add_data_interval(), 2);
  EXPECT_EQ(reloaded.Get_display_buffer(), 250);
}

TEST_F(TrendChart, CloneCopiesThroughTheSetterRules) {
  CSvgNodePgTrend source;
  source.SetAttribute(u"width", u"550");
  source.SetAttribute(u"fill", u"rgb(1,2,3)");
  // The maximum has to be raised first, otherwise the source itself would refuse 600 against its
  // initial maximum 500.
  source.SetAttribute(u"yview-max", u"1000");
  source.SetAttribute(u"yview-min", u"600");
  source.SetAttribute(u"duration", u"60");
  source.SetAttribute(u"trend-type", u"bar");
  source.Set_Extended_flag(true);
  trend.SetAttribute(u"width", u"100");
  trend.Clone(&source);
  EXPECT_EQ(trend.Get_width(), 550);
  // Cloning goes through the width setter, which remembers the 100 this node had before it took
  // 550.
  EXPECT_EQ(trend.Get_oldwidth(), 100);
  EXPECT_EQ(trend.Get_fill()[2], 3);
  // yview-min is copied first against this node's maximum 500: refused with the message.
  EXPECT_EQ(trend.Get_yview_min(), 0);
  EXPECT_EQ(trend.Get_yview_max(), 1000);
  ASSERT_EQ(answerer.Messages().size(), 1u);
  EXPECT_EQ(trend.Get_duration(), 60);
  // Seen as a change because this chart had no earlier duration than the starting 0.
  EXPECT_TRUE(trend.Get_duration_change());
  EXPECT_EQ(trend.Get_trend_type(), 2);
  // The extended flag is state of the source alone and is not handed to the copy.
  EXPECT_FALSE(trend.Get_Extended_flag());
}

TEST_F(TrendChart, SeriesCountAndYAxisLists) {
  auto *scaled = AddChild(new CSvgNodePgTrendSeries, u"a");
  auto *plain = AddChild(new CSvgNodePgTrendSeries, u"b");
  auto *nested = AddChild(new CSvgNodePgTrend, u"inner");
  // Linked by hand because AddChild only hangs nodes below the fixture's own chart. It serves to
  // show that the series calls stop at direct children: the count is 2 without it, and hiding the
  // axes leaves it on.
  auto *deep = new CSvgNodePgTrendSeries;
  deep->SetParent(nested);
  nested->SetFirstChild(deep);
  EXPECT_EQ(trend.GetSeriesCount(), 2);

  scaled->Set_yaxis_max(90, true);
  scaled->Set_yaxis_min(-9, true);
  // With its scale off this series adds nothing to the lists.
  plain->Set_series_scale(false, true);
  trend.SelectedSeriesYaxis();
  // The second call is deliberate: the lists are added to and not rebuilt, so 90 and -9 each stand
  // there twice.
  trend.SelectedSeriesYaxis();
  EXPECT_EQ(trend.GetSeriesYaxisMaxList(), (std::vector<double>{90, 90}));
  EXPECT_EQ(trend.GetSeriesYaxisMinList(), (std::vector<double>{-9, -9}));

  trend.ShowAllSeriesYaxis();
  EXPECT_TRUE(plain->Get_series_scale());
  // Showing all axes switches the scale on but clears the present flag that the earlier setter
  // call had raised.
  EXPECT_FALSE(plain->Get_b_series_scale());
  trend.HideAllSeriesYaxis();
  EXPECT_FALSE(scaled->Get_series_scale());
  EXPECT_TRUE(deep->Get_series_scale());
  // The fixture frees direct children only, so this one is deleted here, and the inner chart's
  // link is cleared before that chart is deleted itself.
  delete deep;
  nested->SetFirstChild(nullptr);
}

// A chart driven by the project clock of the active project (elapsed-time mode).
class TrendRuntime : public TrendChart {
protected:
  TrendRuntime() {
    // The chart takes its time from the active project, so this must happen before the first
    // update.
    SetActiveProject(&project);
    series = AddChild(new CSvgNodePgTrendSeries, u"s");
    // Binds the series to the member value: type 2 tells it to read a double at that address, so
    // 42 is what it samples.
    series->GetVariableStruct()->type = 2;
    series->GetVariableStruct()->pValue = &value;
  }
  // Runs before the project member is destroyed, so that no dead project stays active for later
  // tests.
  ~TrendRuntime() override { SetActiveProject(nullptr); }

  // Project time t in 100 ns units is the counter in milliseconds times 10000.
  void UpdateAtMs(std::uint64_t ms) {
    // The clock must be set before the update that reads it. A counter of 5000 stands for
    // 50,000,000 units, or 5 s.
    project.SetProjectTimeCounter(ms);
    trend.UpdateInterface();
  }

  CQMRProject project;
  CSvgNodePgTrendSeries *series = nullptr;
  double value = 42;
};

TEST_F(TrendRuntime, UpdateMovesTheXViewAndSamples) {
  UpdateAtMs(1000000);
  // This makes 10,000,000,000 units. The view ends there and starts 300 s earlier, at
  // 7,000,000,000.
  const double t = 1000000.0 * 10000;
  EXPECT_EQ(trend.Get_xview_max(), t);
  EXPECT_EQ(trend.Get_xview_min(), t - 3000000000.0);
  // A fresh chart has this flag on; moving the view clears it, as the value now comes from the
  // clock.
  EXPECT_FALSE(trend.Get_b_xview_max());
  EXPECT_EQ(trend.Get_Runtrend(), static_cast<std::int64_t>(t));
  EXPECT_EQ(trend.Get_Starttrend(), static_cast<std::int64_t>(t));
  // A sample only waits here after an update. The stop on failure protects the index 0 used after
  // UpdateBufferData.
  ASSERT_EQ(series->GetPendingCount(), 1);
  series->UpdateBufferData();
  EXPECT_EQ((*series->Get_vdData())[0].x, t);
  EXPECT_EQ((*series->Get_vdData())[0].y, 42);
}

TEST_F(TrendRuntime, ANonFlowingChartNeitherMovesNorSamples) {
  trend.Set_trend_flow(false, true);
  UpdateAtMs(5000);
  EXPECT_EQ(trend.Get_xview_max(), 3000000000.0);
  EXPECT_EQ(trend.Get_xview_min(), 0);
  EXPECT_EQ(series->GetPendingCount(), 0);
}

TEST_F(TrendRuntime, UpdatesArePacedByTrendCycle) {
  UpdateAtMs(10000);
  // The default cycle of 24 asks for 1/24 s, about 41.67 ms, between updates. 40 ms is too soon
  // and adds no sample, while 42 ms is enough.
  UpdateAtMs(10040); // within 1/24 s
  EXPECT_EQ(series->GetPendingCount(), 1);
  UpdateAtMs(10042); // 41.67 ms after the first update
  EXPECT_EQ(series->GetPendingCount(), 2);
  // Time 0 always updates.
  UpdateAtMs(0);
  UpdateAtMs(0);
  EXPECT_EQ(series->GetPendingCount(), 4);
  // A cycle of 0 makes the interval infinite.
  trend.Set_trend_cycle(0);
  UpdateAtMs(900000);
  EXPECT_EQ(series->GetPendingCount(), 4);
}

TEST_F(TrendRuntime, ResetStartsANewHistory) {
  UpdateAtMs(2000);
  UpdateAtMs(3000);
  // The start is fixed by the first update; the second, at 3000 ms, leaves it at 20,000,000.
  EXPECT_EQ(trend.Get_Starttrend(), 2000 * 10000);
  // Moves the samples into the buffer first, so that the reset is seen to empty the buffer itself.
  series->UpdateBufferData();
  trend.Trendseries_reset();
  EXPECT_EQ(trend.Get_Runtrend(), 0);
  EXPECT_EQ(trend.Get_Starttrend(), 0);
  EXPECT_EQ(series->Get_DataCount(), 0);
  // Only 1 ms after the update at 3000, which the pace of 41.67 ms would otherwise turn away.
  UpdateAtMs(3001); // the last update time was cleared too
  EXPECT_EQ(trend.Get_Starttrend(), 3001 * 10000);
  EXPECT_EQ(series->GetPendingCount(), 1);
}

TEST(TrendRuntimeClock, SystemTimeModeReadsTheSystemClock) {
  CQMRProject project;
  project.SetTimeMode(ProjectTimeMode::System);
  const std::uint64_t before = static_cast<std::uint64_t>(qm::FileTimeNow());
  // The reference was taken first, so the project time cannot be smaller; equal is allowed because
  // the clock may not have ticked in between.
  EXPECT_GE(project.GetCurrentTime(), before);
  project.SetTimeMode(ProjectTimeMode::Elapsed);
  project.SetProjectTimeCounter(5250);
  EXPECT_EQ(project.GetCurrentTime(), 52500000u);
}

} // namespace
