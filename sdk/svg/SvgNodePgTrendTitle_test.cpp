/*
 * Exercises the title and legend parts of a trend chart as nodes of their own, then as children of
 * a chart. Values go in through SetAttribute, the typed setters or the address that GetAttribute
 * hands out, and come back through the getters and the saved text. The last three tests follow the
 * parts through Clone, a save and reload by a page, and the chart's "id.attribute" addressing.
 * SetAttribute takes names with hyphens and GetAttribute names with underscores, and a text
 * written through an address takes effect at the next getter call.
 */
#include "sdk/svg/SvgNodePgTrendTitle.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/TrendTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Both parts save these pieces ahead of their own attributes. The fresh-node tests compare the
// whole saved string, so a change of order or number format fails them as well as a changed
// default.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"1\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";

// Returns the node's own text member, not a copy, so an assignment to the result changes the node
// without going through SetAttribute. Pass only names answered with type 4: the expectations
// report a mismatch but do not stop the cast and the dereference after them.
CString &TextAt(CSvgNodeBase &node, const char16_t *name) {
  VariableStruct var;
  EXPECT_TRUE(node.GetAttribute(name, &var));
  EXPECT_EQ(var.type, 4);
  return *static_cast<CString *>(var.pValue);
}

TEST(SvgNodePgTrendTitle, FreshTitleSavesEveryAttribute) {
  CSvgNodePgTrendTitle title;
  EXPECT_EQ(title.Get_pg_type(), DEF_NODE_PG_TRENDTITLE);
  EXPECT_EQ(std::u16string(title.Get_pg_nodename()), u"pg-trendtitle");
  EXPECT_EQ(SavedText(title),
            kGraphicPieces +
                u" x=\"0.000000\" y=\"0.000000\" width=\"0.000000\" height=\"0.000000\""
                u" position=\"top\" fill=\"rgb(255,255,255)\" fill-opacity=\"0.000000\""
                u" title=\"Title\" font-color=\"rgb(0,0,0)\" font-family=\"arial\""
                u" font-size=\"15.0\" font-weight=\"normal\" font-style=\"normal\""
                u" gap-left=\"2.000000\" gap-right=\"2.000000\" gap-top=\"2.000000\""
                u" gap-bottom=\"2.000000\" text-height=\"0.000000\"");
}

TEST(SvgNodePgTrendLegend, FreshLegendSavesEveryAttribute) {
  CSvgNodePgTrendLegend legend;
  EXPECT_EQ(legend.Get_pg_type(), DEF_NODE_PG_TRENDLEGEND);
  EXPECT_EQ(std::u16string(legend.Get_pg_nodename()), u"pg-trendlegend");
  // The flag is off, yet the string below contains stroke-width, so saving writes an attribute
  // with its default even when nobody set it.
  EXPECT_FALSE(legend.Get_b_stroke_width());
  EXPECT_EQ(SavedText(legend),
            kGraphicPieces +
                u" x=\"0.000000\" y=\"0.000000\" width=\"0.000000\" height=\"0.000000\""
                u" position=\"righttop\" gap-left=\"5.000000\" gap-right=\"5.000000\""
                u" gap-top=\"5.000000\" gap-bottom=\"5.000000\" gap-row=\"5.000000\""
                u" gap-symbol-text=\"5.000000\" gap-text-currentvalue=\"5.000000\""
                u" gap-series=\"5.000000\" fill=\"rgb(255,255,255)\" fill-opacity=\"0.000000\""
                u" symbol-size=\"16.000000\" font-color=\"rgb(0,0,0)\" font-family=\"arial\""
                u" font-size=\"12.0\" angle=\"0.000000\" font-style=\"normal\""
                u" font-weight=\"normal\" font-height=\"0.000000\""
                u" font-highest-width=\"0.000000\" font-highest-height=\"0.000000\""
                u" current-value-decimal-point=\"2\" custom-x=\"0.000000\" custom-y=\"0.000000\""
                u" current-value-display=\"off\" current-value-type=\"number\"");
}

// SetAttribute answers true for a known name even when the word means nothing to the node; the
// code then stays as it was. For the title "left" is such a word, so the result is the initial 3
// and "top" is saved.
TEST(SvgNodePgTrendTitle, PositionWordsAndTheirSavedForms) {
  struct Case {
    const char16_t *word;
    int code;
    const char16_t *saved; // null: no position attribute
  };
  const Case cases[] = {
      {u"top", 3, u" position=\"top\""},          {u"bottom", 5, u" position=\"bottom\""},
      {u"default", 10, u" position=\"default\""}, {u"custom", 6785, u" position=\"custom\""},
      {u"left", 3, u" position=\"top\""},         {u"Top", 3, u" position=\"top\""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.word));
    // A new node for each word, so that a word without meaning shows the initial code and not the
    // one left by the row before.
    CSvgNodePgTrendTitle title;
    EXPECT_TRUE(title.SetAttribute(u"position", c.word));
    EXPECT_EQ(title.Get_position(), c.code);
    EXPECT_NE(SavedText(title).find(c.saved), std::u16string::npos);
  }
  // The same words and codes for the legend, which also knows the sides and corners.
  const Case legendCases[] = {
      {u"top", 3, u" position=\"top\""},          {u"bottom", 5, u" position=\"bottom\""},
      {u"left", 0, u" position=\"left\""},        {u"right", 2, u" position=\"right\""},
      {u"lefttop", 8, u" position=\"lefttop\""},  {u"righttop", 9, u" position=\"righttop\""},
      {u"custom", 6785, u" position=\"custom\""}, {u"default", 9, u" position=\"righttop\""}};
  // "default" is a word of the title only. The legend keeps its initial 9 and saves "righttop".
  for (const Case &c : legendCases) {
    SCOPED_TRACE(qm::ToUtf8(c.word));
    CSvgNodePgTrendLegend legend;
    EXPECT_TRUE(legend.SetAttribute(u"position", c.word));
    EXPECT_EQ(legend.Get_position(), c.code);
    EXPECT_NE(SavedText(legend).find(c.saved), std::u16string::npos);
  }
}

// Covers the other way in: the text member is overwritten and the getter turns it into a code. One
// node serves a whole run of words, so the order of the rows matters: "bottom" is expected to give
// 10 because "Default" came just before it.
TEST(SvgNodePgTrendTitle, PositionAndFontStyleTextsWrittenInPlace) {
  CSvgNodePgTrendTitle title;
  struct Case {
    const char16_t *text;
    int code;
  };
  // Title positions take three letter cases; other words leave the code.
  for (const Case &c : {Case{u"CUSTOM", 6785}, Case{u"Default", 10}, Case{u"bottom", 10},
                        Case{u"TOP", 3}, Case{u"Custom", 6785}}) {
    // "bottom" gives 5 through SetAttribute but changes nothing here, as this path knows only top,
    // default and custom.
    TextAt(title, u"position") = c.text;
    EXPECT_EQ(title.Get_position(), c.code) << qm::ToUtf8(c.text);
  }
  // The font style knows only the three lower-case words.
  for (const Case &c :
       {Case{u"italic", 1}, Case{u"Italic", 0}, Case{u"oblique", 2}, Case{u"bold", 0}}) {
    // Unlike a position, an unknown style word does not keep the old code: "Italic" after "italic"
    // drops from 1 to 0, and "bold" after "oblique" from 2 to 0.
    TextAt(title, u"font_style") = c.text;
    EXPECT_EQ(title.Get_font_style(), c.code) << qm::ToUtf8(c.text);
  }
  // Legend positions are lower case only.
  CSvgNodePgTrendLegend legend;
  // The upper-case word is not recognised, so the initial 9 stays; the lower-case one below gives
  // 8.
  TextAt(legend, u"position") = u"LEFTTOP";
  EXPECT_EQ(legend.Get_position(), 9);
  TextAt(legend, u"position") = u"lefttop";
  EXPECT_EQ(legend.Get_position(), 8);
  TextAt(legend, u"current_value_type") = u"engineering unit";
  EXPECT_EQ(legend.Get_current_value_type(), 15);
  // The value type knows more words than number and engineering unit: "yy" has code 8 of its own.
  TextAt(legend, u"current_value_type") = u"yy";
  EXPECT_EQ(legend.Get_current_value_type(), 8);
  TextAt(legend, u"current_value_display") = u"on";
  EXPECT_TRUE(legend.Get_current_value_display());
  // Neither "on" nor "off", so the true set by the preceding "on" remains.
  TextAt(legend, u"current_value_display") = u"maybe";
  EXPECT_TRUE(legend.Get_current_value_display());
}

TEST(SvgNodePgTrendTitle, AttributesAreReadAndAnswered) {
  CSvgNodePgTrendTitle title;
  EXPECT_TRUE(title.SetAttribute(u"title", u"Boiler <1>"));
  EXPECT_TRUE(title.SetAttribute(u"font-size", u"18.3"));
  EXPECT_TRUE(title.SetAttribute(u"font-color", u"#00ff00"));
  // The name is accepted, but the capitalised word sets neither the style nor its present flag.
  EXPECT_TRUE(title.SetAttribute(u"font-style", u"Italic"));
  EXPECT_EQ(title.Get_font_style(), 0);
  EXPECT_FALSE(title.Get_b_font_style());
  EXPECT_TRUE(title.SetAttribute(u"font-style", u"oblique"));
  EXPECT_EQ(title.Get_font_style(), 2);
  // A part does not take its own id as a prefix; the chart removes "title." before it passes the
  // rest on.
  EXPECT_FALSE(title.SetAttribute(u"title.font-size", u"3"));
  EXPECT_FALSE(title.SetAttribute(u"symbol-size", u"3"));
  const std::u16string saved = SavedText(title);
  // Angle brackets have to be escaped on saving, since the text stands inside a markup attribute.
  EXPECT_NE(saved.find(u" title=\"Boiler &lt;1&gt;\""), std::u16string::npos);
  EXPECT_NE(saved.find(u" font-size=\"18.3\""), std::u16string::npos);
  // A colour given in hex form is saved in the rgb form, so saved text need not repeat the input.
  EXPECT_NE(saved.find(u" font-color=\"rgb(0,255,0)\""), std::u16string::npos);
  EXPECT_NE(saved.find(u" font-style=\"oblique\""), std::u16string::npos);

  struct Case {
    const char16_t *name;
    int type;
  };
  // Type 1 stands for a float member and type 4 for a CString. The caller must cast the address
  // accordingly.
  for (const Case &c : {Case{u"x", 1}, Case{u"font_size", 1}, Case{u"gap_left", 1},
                        Case{u"title", 4}, Case{u"fill", 4}, Case{u"position", 4}}) {
    VariableStruct var;
    EXPECT_TRUE(title.GetAttribute(c.name, &var)) << qm::ToUtf8(c.name);
    EXPECT_EQ(var.type, c.type) << qm::ToUtf8(c.name);
  }
  VariableStruct gap;
  // Must stop the test on failure, because the next line writes through the address.
  ASSERT_TRUE(title.GetAttribute(u"gap_left", &gap));
  *static_cast<float *>(gap.pValue) = 9;
  EXPECT_EQ(title.Get_gap_left(), 9.0f);
  VariableStruct hyphen;
  // The hyphen form belongs to SetAttribute only. A refused name leaves type -1 and a null
  // address, which a caller can test.
  EXPECT_FALSE(title.GetAttribute(u"gap-left", &hyphen));
  EXPECT_EQ(hyphen.type, -1);
  EXPECT_EQ(hyphen.pValue, nullptr);
}

TEST(SvgNodePgTrendTitle, OneGapFlagForAllFourGaps) {
  for (const char16_t *name : {u"gap-left", u"gap-right", u"gap-top", u"gap-bottom"}) {
    // New nodes for each name prove that any one of the four gaps raises the common flag by
    // itself.
    CSvgNodePgTrendTitle title;
    CSvgNodePgTrendLegend legend;
    EXPECT_FALSE(title.Get_b_gap());
    EXPECT_TRUE(title.SetAttribute(name, u"4"));
    EXPECT_TRUE(legend.SetAttribute(name, u"4"));
    EXPECT_TRUE(title.Get_b_gap()) << qm::ToUtf8(name);
    EXPECT_TRUE(legend.Get_b_gap()) << qm::ToUtf8(name);
  }
  CSvgNodePgTrendTitle title;
  // Four different values, set in another order than the fields are checked, so that two swapped
  // sides would show.
  title.Set_gap_left(1, true);
  title.Set_gap_top(2, true);
  title.Set_gap_right(3, true);
  title.Set_gap_bottom(4, true);
  const TrendGap gap = title.Get_gap();
  EXPECT_EQ(gap.left, 1.0f);
  EXPECT_EQ(gap.right, 3.0f);
  EXPECT_EQ(gap.top, 2.0f);
  EXPECT_EQ(gap.bottom, 4.0f);
}

TEST(SvgNodePgTrendTitle, ClonesCopyTheirAttributes) {
  CSvgNodePgTrendLegend legend;
  legend.SetAttribute(u"gap-series", u"7");
  legend.SetAttribute(u"gap-text-currentvalue", u"9");
  legend.SetAttribute(u"current-value-display", u"on");
  legend.SetAttribute(u"custom-x", u"3");
  // The font height and the flag below are working state of the renderer, not settings. The copy
  // must keep its own 0 and false.
  legend.Set_font_height(11);
  legend.Set_flag(true);
  CSvgNodePgTrendLegend legendCopy;
  legendCopy.Clone(&legend);
  EXPECT_EQ(legendCopy.Get_gap_series(), 7.0f);
  EXPECT_EQ(legendCopy.Get_gap_text_currentvalue(), 9.0f);
  EXPECT_TRUE(legendCopy.Get_current_value_display());
  EXPECT_EQ(legendCopy.Get_custom_x(), 3.0f);
  EXPECT_EQ(legendCopy.Get_font_height(), 0.0f);
  EXPECT_FALSE(legendCopy.Get_flag());

  CSvgNodePgTrendTitle title;
  title.SetAttribute(u"position", u"custom");
  title.SetAttribute(u"fill", u"rgb(1,2,3)");
  title.SetAttribute(u"title", u"T");
  title.SetTextHeight(20);
  title.Set_x_flag(true);
  CSvgNodePgTrendTitle titleCopy;
  titleCopy.Clone(&title);
  EXPECT_EQ(titleCopy.Get_position(), 6785);
  // The present flag travels with the position, so the copy knows that the value was set
  // explicitly.
  EXPECT_TRUE(titleCopy.Get_b_position());
  EXPECT_EQ(std::u16string(titleCopy.Get_title()), u"T");
  EXPECT_EQ(titleCopy.Get_fill()[2], 3);
  EXPECT_EQ(titleCopy.GetTextHeight(), 0.0f);
  EXPECT_FALSE(titleCopy.Get_x_flag());
}

TEST(SvgNodePgTrendTitle, SavedAttributesAreReadBackByAPageLoad) {
  {
    TrendTestPage page;
    auto *title = static_cast<CSvgNodePgTrendTitle *>(
        page.CreateSvgObjectType(DEF_NODE_PG_TRENDTITLE, nullptr));
    // The page gives the new part the id "title", the name under which a chart addresses it.
    EXPECT_EQ(std::u16string(title->Get_id()), u"title");
    title->SetAttribute(u"position", u"custom");
    title->SetAttribute(u"title", u"Flow & level");
    // The measured height is part of the saved text, so 14 survives a reload although Clone leaves
    // it out.
    title->SetTextHeight(14);
    CSvgHandler loaded;
    // The cast fails with null if loading created another kind of node, hence the stop below
    // before the copy is used.
    auto *copy = dynamic_cast<CSvgNodePgTrendTitle *>(ReloadThroughPage(page, title, loaded));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Get_position(), 6785);
    EXPECT_EQ(std::u16string(copy->Get_title()), u"Flow & level");
    EXPECT_EQ(copy->GetTextHeight(), 14.0f);
    // Comparing the complete texts also covers the attributes that are not checked one by one.
    EXPECT_EQ(SavedText(*copy), SavedText(*title));
  }
  TrendTestPage page;
  auto *legend = static_cast<CSvgNodePgTrendLegend *>(
      page.CreateSvgObjectType(DEF_NODE_PG_TRENDLEGEND, nullptr));
  legend->SetAttribute(u"position", u"lefttop");
  legend->SetAttribute(u"current-value-display", u"on");
  legend->SetAttribute(u"current-value-type", u"engineering unit");
  legend->SetAttribute(u"current-value-decimal-point", u"4");
  legend->Set_font_highest_width(33);
  CSvgHandler loaded;
  auto *copy = dynamic_cast<CSvgNodePgTrendLegend *>(ReloadThroughPage(page, legend, loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Get_position(), 8);
  EXPECT_TRUE(copy->Get_current_value_display());
  EXPECT_EQ(copy->Get_current_value_type(), 15);
  EXPECT_EQ(copy->Get_current_value_decimal_point(), 4);
  EXPECT_EQ(copy->Get_font_highest_width(), 33.0f);
  EXPECT_EQ(SavedText(*copy), SavedText(*legend));
}

// The chart hands "id.attribute" to the part of that id.
TEST(SvgNodePgTrendTitle, ChartRoutesChildAddressesToItsParts) {
  CSvgHandler page;
  std::unique_ptr<CSvgNodeBase> trend(page.CreateSvgObjectType(DEF_NODE_PG_TREND, nullptr));
  ASSERT_NE(trend, nullptr);
  CSvgNodeBase *parts[] = {page.CreateSvgObjectType(DEF_NODE_PG_TRENDTITLE, nullptr),
                           page.CreateSvgObjectType(DEF_NODE_PG_TRENDLEGEND, nullptr),
                           page.CreateSvgObjectType(DEF_NODE_PG_TRENDXAXIS, nullptr),
                           page.CreateSvgObjectType(DEF_NODE_PG_TRENDYAXIS, nullptr),
                           page.CreateSvgObjectType(DEF_NODE_PG_TRENDGRAPH, nullptr)};
  for (CSvgNodeBase *part : parts)
    page.InsertObjectTail(trend.get(), part);
  // The indexes follow the creation order in the array above; moving an entry there makes these
  // static casts wrong.
  auto *title = static_cast<CSvgNodePgTrendTitle *>(parts[0]);
  auto *legend = static_cast<CSvgNodePgTrendLegend *>(parts[1]);
  auto *yaxis = static_cast<CSvgNodePgTrendYaxis *>(parts[3]);
  auto *graph = static_cast<CSvgNodePgTrendGraph *>(parts[4]);

  EXPECT_TRUE(trend->SetAttribute(u"title.title", u"Pressure"));
  EXPECT_EQ(std::u16string(title->Get_title()), u"Pressure");
  EXPECT_TRUE(trend->SetAttribute(u"legend.symbol-size", u"20"));
  EXPECT_EQ(legend->Get_symbol_size(), 20.0f);
  EXPECT_TRUE(trend->SetAttribute(u"yaxis.position", u"right"));
  EXPECT_EQ(yaxis->Get_position(), 2);
  EXPECT_TRUE(trend->SetAttribute(u"graph.xaxis-count", u"12"));
  EXPECT_EQ(graph->Get_xaxis_count(), 12);
  // A part refuses names it does not know, and ids are compared exactly.
  EXPECT_FALSE(trend->SetAttribute(u"title.symbol-size", u"20"));
  EXPECT_FALSE(trend->SetAttribute(u"Title.title", u"x"));

  VariableStruct var;
  // The part after the dot goes to the child unchanged, so reading needs the underscore form here
  // too. Type 1 permits the float write that follows.
  ASSERT_TRUE(trend->GetAttribute(u"xaxis.scale_length", &var));
  EXPECT_EQ(var.type, 1);
  *static_cast<float *>(var.pValue) = 8;
  EXPECT_EQ(static_cast<CSvgNodePgTrendXaxis *>(parts[2])->Get_scale_length(), 8.0f);
  VariableStruct missing;
  EXPECT_FALSE(trend->GetAttribute(u"graph.scale_length", &missing));

  for (CSvgNodeBase *part : parts)
    delete part;
  // The chart outlives its parts by a moment and is destroyed at the end of the test, so it must
  // not still point at the deleted nodes.
  trend->SetFirstChild(nullptr);
}

} // namespace
