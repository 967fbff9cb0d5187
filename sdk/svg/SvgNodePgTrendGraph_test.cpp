/*
 * Checks the plot area node through its public interface: defaults, attribute names in both
 * spellings, in-place edits, saving, reloading and cloning. Most checks compare the saved text,
 * which covers many values at once. Present flags and position flags do not appear in that text,
 * so they are read through their getters.
 */
#include "sdk/svg/SvgNodePgTrendGraph.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/TrendTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the base class writes for a fresh node, placed ahead of the plot area's own attributes
// because SaveAttribute calls the base first. The stroke width of 4 comes from the plot area's
// constructor.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"4\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";

// The whole text is compared, so a change in attribute order, spacing or number format fails here.
// The flags checked first show that values are written even when they are not marked present.
TEST(SvgNodePgTrendGraph, FreshNodeSavesEveryAttribute) {
  CSvgNodePgTrendGraph graph;
  EXPECT_EQ(graph.Get_pg_type(), DEF_NODE_PG_TRENDGRAPH);
  EXPECT_EQ(std::u16string(graph.Get_pg_nodename()), u"pg-trendgraph");
  EXPECT_FALSE(graph.Get_b_stroke_width());
  EXPECT_FALSE(graph.Get_b_x());
  EXPECT_EQ(SavedText(graph),
            kGraphicPieces +
                u" x=\"0.000000\" y=\"0.000000\" width=\"0.000000\" height=\"0.000000\""
                u" fill=\"rgb(255,255,255)\" fill-opacity=\"0.000000\" grid-stroke=\"rgb(0,0,0)\""
                u" grid-stroke-opacity=\"1.000000\" grid-stroke-width=\"1.000000\""
                u" grid-stroke-dasharray=\"\" xaxis-count=\"5\" yaxis-count=\"5\""
                u" xaxis-subcount=\"5\" yaxis-subcount=\"5\"");
}

TEST(SvgNodePgTrendGraph, SetAttributeReadsEveryOwnName) {
  struct Case {
    const char16_t *name;
    const char16_t *value;
    const char16_t *saved;
  };
  // Some rows pin edge cases: "abc" reads as 0, a count of -2 is kept as it is, and the hex pairs
  // 10, 20 and 30 become 16, 32 and 48. The leading space in each expected piece keeps " width="
  // from matching inside "stroke-width=".
  const Case cases[] = {
      {u"x", u"12.5", u" x=\"12.500000\""},
      {u"y", u"7", u" y=\"7.000000\""},
      {u"width", u"300", u" width=\"300.000000\""},
      {u"height", u"abc", u" height=\"0.000000\""},
      {u"fill", u"#102030", u" fill=\"rgb(16,32,48)\""},
      {u"fill-opacity", u"0.5", u" fill-opacity=\"0.500000\""},
      {u"grid-stroke", u"red", u" grid-stroke=\"rgb(255,0,0)\""},
      {u"grid-stroke-opacity", u"0.25", u" grid-stroke-opacity=\"0.250000\""},
      {u"grid-stroke-width", u"3", u" grid-stroke-width=\"3.000000\""},
      {u"grid-stroke-dasharray", u"4 2", u" grid-stroke-dasharray=\"4 2\""},
      {u"xaxis-count", u"8", u" xaxis-count=\"8\""},
      {u"yaxis-count", u"-2", u" yaxis-count=\"-2\""},
      {u"xaxis-subcount", u"10", u" xaxis-subcount=\"10\""},
      {u"yaxis-subcount", u"3", u" yaxis-subcount=\"3\""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.name));
    // A new node for each row, so a value set by an earlier row cannot make a later one pass.
    CSvgNodePgTrendGraph graph;
    EXPECT_TRUE(graph.SetAttribute(c.name, c.value));
    EXPECT_NE(SavedText(graph).find(c.saved), std::u16string::npos);
  }
  CSvgNodePgTrendGraph graph;
  graph.SetAttribute(u"width", u"20");
  EXPECT_TRUE(graph.Get_b_width());
  EXPECT_FALSE(graph.Get_b_height());
  // The plot area routes no child addresses and knows no other names.
  EXPECT_FALSE(graph.SetAttribute(u"graph.width", u"5"));
  EXPECT_FALSE(graph.SetAttribute(u"grid_stroke_width", u"5"));
  EXPECT_FALSE(graph.SetAttribute(u"title", u"x"));
  // The refused names must leave the earlier width of 20 untouched, including "graph.width", which
  // ends in a name the node does know.
  EXPECT_EQ(graph.Get_width(), 20.0);
}

TEST(SvgNodePgTrendGraph, GridStrokeWidthIsKeptAtSinglePrecision) {
  CSvgNodePgTrendGraph graph;
  graph.SetAttribute(u"grid-stroke-width", u"0.1");
  // 0.1 has no exact binary form, so the float widened to double differs from the double 0.1. The
  // fill opacity below takes the table route and keeps the double.
  EXPECT_EQ(graph.Get_grid_stroke_width(), static_cast<double>(0.1f));
  EXPECT_NE(graph.Get_grid_stroke_width(), 0.1);
  EXPECT_TRUE(graph.Get_b_grid_stroke_width());
  graph.SetAttribute(u"fill-opacity", u"0.1");
  EXPECT_EQ(graph.Get_fill_opacity(), 0.1);
}

TEST(SvgNodePgTrendGraph, GetAttributeHandsOutMembers) {
  CSvgNodePgTrendGraph graph;
  struct Case {
    const char16_t *name;
    int type;
    const void *address;
  };
  // The type codes follow the member: 2 for a double, 0 for an int, and 4 for both plain text and
  // colours.
  const Case cases[] = {
      {u"x", 2, nullptr},           {u"grid_stroke_opacity", 2, nullptr},
      {u"xaxis_count", 0, nullptr}, {u"yaxis_subcount", 0, nullptr},
      {u"fill", 4, nullptr},        {u"grid_stroke_dasharray", 4, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.name));
    VariableStruct var;
    EXPECT_TRUE(graph.GetAttribute(c.name, &var));
    EXPECT_EQ(var.type, c.type);
    EXPECT_NE(var.pValue, nullptr);
  }
  VariableStruct count;
  // Stops the test on failure, since the next statement writes through the returned pointer.
  ASSERT_TRUE(graph.GetAttribute(u"yaxis_count", &count));
  *static_cast<int *>(count.pValue) = 9;
  EXPECT_EQ(graph.Get_yaxis_count(), 9);
  VariableStruct hyphen;
  // The hyphenated spelling belongs to SetAttribute, so this lookup fails and must leave the
  // cleared result.
  EXPECT_FALSE(graph.GetAttribute(u"yaxis-count", &hyphen));
  EXPECT_EQ(hyphen.type, -1);
  EXPECT_EQ(hyphen.pValue, nullptr);
}

// No setter runs when the text is assigned through the pointer, so the getter itself has to notice
// the change and parse it.
TEST(SvgNodePgTrendGraph, ColourTextWrittenInPlaceIsReadAtTheNextGet) {
  CSvgNodePgTrendGraph graph;
  VariableStruct var;
  ASSERT_TRUE(graph.GetAttribute(u"grid_stroke", &var));
  *static_cast<CString *>(var.pValue) = u"rgb(1,2,3)";
  const unsigned char *rgb = graph.Get_grid_stroke();
  EXPECT_EQ(rgb[0], 1);
  EXPECT_EQ(rgb[1], 2);
  EXPECT_EQ(rgb[2], 3);
  // A colour the parser rejects keeps the colour that was there.
  graph.Set_fill(9, 8, 7, true);
  EXPECT_TRUE(graph.SetAttribute(u"fill", u"rgb(1,2)"));
  EXPECT_EQ(graph.Get_fill()[0], 9);
}

TEST(SvgNodePgTrendGraph, SubCountsSurviveSaveAndReload) {
  TrendTestPage page;
  auto *graph = static_cast<CSvgNodePgTrendGraph *>(
      page.CreateSvgObjectType(DEF_NODE_PG_TRENDGRAPH, nullptr));
  // 10 and 2 differ from the default 5 and from each other, so a lost sub-count or a swap of the
  // two axes would show.
  graph->SetAttribute(u"xaxis-subcount", u"10");
  graph->SetAttribute(u"yaxis-subcount", u"2");
  graph->SetAttribute(u"grid-stroke-dasharray", u"3,1");
  CSvgHandler loaded;
  auto *copy = dynamic_cast<CSvgNodePgTrendGraph *>(ReloadThroughPage(page, graph, loaded));
  // The cast gives null if the reloaded node has another type, and the checks below dereference
  // it.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy->Get_id()), u"graph");
  EXPECT_EQ(copy->Get_xaxis_subcount(), 10);
  EXPECT_EQ(copy->Get_yaxis_subcount(), 2);
  EXPECT_EQ(std::u16string(copy->Get_grid_stroke_dasharray()), u"3,1");
  EXPECT_EQ(SavedText(*copy), SavedText(*graph));
}

TEST(SvgNodePgTrendGraph, CloneCopiesAttributesButNotPositionFlags) {
  CSvgNodePgTrendGraph source;
  source.SetAttribute(u"x", u"5");
  source.SetAttribute(u"fill", u"blue");
  source.SetAttribute(u"xaxis-subcount", u"7");
  source.Set_x_flag(true);
  source.Set_height_flag(true);
  CSvgNodePgTrendGraph copy;
  copy.Clone(&source);
  EXPECT_EQ(SavedText(copy), SavedText(source));
  // Equal saved text does not prove that the present flag was copied, so it is checked by itself.
  EXPECT_TRUE(copy.Get_b_x());
  EXPECT_FALSE(copy.Get_x_flag());
  EXPECT_FALSE(copy.Get_height_flag());
}

} // namespace
