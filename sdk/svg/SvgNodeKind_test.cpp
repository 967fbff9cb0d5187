/*
 * Holds the table of node kinds against the classes behind it. Walks over every row make a node
 * and compare its code, graphic flag, element name and casts with what the row says, while
 * hand-written lists and counts catch a row that is wrong in itself. The last test covers the
 * casts by code directly, with null, plain, derived and const nodes.
 */
#include "sdk/svg/SvgNodeKind.h"

#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeClipPath.h"
#include "sdk/svg/SvgNodeDefs.h"
#include "sdk/svg/SvgNodeDesc.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeG.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgHmi.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgSetPin.h"
#include "sdk/svg/SvgNodePgStruct.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodePgWindow.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeScript.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeStyle.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Carries a list of types and no data, so that a function template can deduce the whole list from
// one argument.
template <typename... T> struct ClassList {};

using AllNodeClasses =
    ClassList<CSvgNodeSvg, CSvgNodePgResource, CSvgNodePgLogic, CSvgNodePgHmi, CSvgNodeStyle,
              CSvgNodeSharpText, CSvgNodeCdata, CSvgNodeDefs, CSvgNodeSymbol, CSvgNodeDesc,
              CSvgNodeGbase, CSvgNodeG, CSvgNodeLine, CSvgNodePoly, CSvgNodeEllipse, CSvgNodeRect,
              CSvgNodeText, CSvgNodeImage, CSvgNodePgEditBox, CSvgNodeUse, CSvgNodePgTrend,
              CSvgNodePgTrendContour, CSvgNodePgTrendSeries, CSvgNodePgTrendPart,
              CSvgNodePgTrendBox, CSvgNodePgTrendTitle, CSvgNodePgTrendLegend, CSvgNodePgTrendAxis,
              CSvgNodePgTrendXaxis, CSvgNodePgTrendYaxis, CSvgNodePgTrendGraph, CSvgNodePgPin,
              CSvgNodePgLink, CSvgNodePath, CSvgNodeScript, CSvgNodeResource,
              CSvgNodePgSetAttribute, CSvgNodePgAttribute, CSvgNodePgStruct, CSvgNodePgWindow,
              CSvgNodeClipPath, CSvgNodeGradient, CSvgNodeStop, CSvgNodePgSetPin>;

// For every class: the code cast accepts the node exactly when the node is of that class.
template <typename... T> void ExpectCastsAgreeWithClasses(CSvgNodeBase *node, ClassList<T...>) {
  (
      [&] {
        // The check below is one line for all classes, so the trace is what tells which class
        // failed.
        SCOPED_TRACE(typeid(T).name());
        // Comparing two yes-or-no answers fails both when the code cast accepts too much and when
        // it accepts too little. Base classes are in the list as well, so a use node must also be
        // accepted as a CSvgNodeGbase.
        EXPECT_EQ(NodeCast<T>(node) != nullptr, dynamic_cast<T *>(node) != nullptr);
      }(),
      ...);
}

// Runs each row through the factory and then tries the made node against every class in the list,
// so a new kind is covered once its class is listed.
TEST(SvgNodeKind, EveryKindMakesANodeOfItsCodeWhoseCastsMatchItsClass) {
  for (const SvgNodeKind &kind : NodeKinds()) {
    SCOPED_TRACE(kind.code);
    const std::unique_ptr<CSvgNodeBase> node = MakeNodeOfCode(kind.code);
    ASSERT_NE(node, nullptr);
    // Without a maker the factory gives a plain base node, whose code is not the row's, so the
    // remaining checks do not apply.
    if (kind.make == nullptr) {
      EXPECT_EQ(node->Get_pg_type(), DEF_NODE_UNKNOWN);
      continue;
    }
    EXPECT_EQ(node->Get_pg_type(), kind.code);
    EXPECT_EQ(IsGraphicNodeCode(kind.code), kind.graphic);
    // A text's run holds a text's values but is drawn by its text, not as a node of its own.
    EXPECT_EQ(dynamic_cast<CSvgNodeGbase *>(node.get()) != nullptr,
              kind.graphic || kind.code == DEF_NODE_TSPAN);
    // The second argument is an empty object; only its type matters.
    ExpectCastsAgreeWithClasses(node.get(), AllNodeClasses{});
  }
}

TEST(SvgNodeKind, GraphicCodesAreTheGraphicBaseFamily) {
  // Codes outside the table, and the plain base node's code, are never graphic.
  for (int code : {-1, DEF_NODE_UNKNOWN, 14, DEF_NODE_TSPAN, DEF_NODE_TSPAN + 1, 63, 64, 1000})
    EXPECT_FALSE(IsGraphicNodeCode(code)) << code;
  // Collected through IsGraphicNodeCode rather than from the flag, so the look-up by code is
  // tested along with the table.
  std::set<int> graphic;
  for (const SvgNodeKind &kind : NodeKinds())
    if (IsGraphicNodeCode(kind.code))
      graphic.insert(kind.code);
  // Written out by hand instead of being taken from the table, so changing a graphic flag there
  // fails until this list agrees.
  const std::set<int> expected = {DEF_NODE_SVG,
                                  DEF_NODE_SYMBOL,
                                  DEF_NODE_GBASE,
                                  DEF_NODE_G,
                                  DEF_NODE_LINE,
                                  DEF_NODE_POLYLINE,
                                  DEF_NODE_POLYGON,
                                  DEF_NODE_CIRCLE,
                                  DEF_NODE_ELLIPSE,
                                  DEF_NODE_RECT,
                                  DEF_NODE_POLYRECT,
                                  DEF_NODE_TEXT,
                                  DEF_NODE_IMAGE,
                                  DEF_NODE_PG_EDITBOX,
                                  DEF_NODE_USE,
                                  DEF_NODE_PG_TREND,
                                  DEF_NODE_PG_CONTOUR,
                                  DEF_NODE_PG_CONTOUR2,
                                  DEF_NODE_PG_TRENDSERIES,
                                  DEF_NODE_PG_TRENDTITLE,
                                  DEF_NODE_PG_TRENDLEGEND,
                                  DEF_NODE_PG_TRENDXAXIS,
                                  DEF_NODE_PG_TRENDYAXIS,
                                  DEF_NODE_PG_TRENDGRAPH,
                                  DEF_NODE_PATH};
  EXPECT_EQ(graphic, expected);
}

TEST(SvgNodeKind, ElementNamesReadAsTheirKindAndNameTheMadeNode) {
  // Views into the table's own literals, which outlive the set.
  std::set<std::u16string_view> seen;
  int codes = 0;
  for (const SvgNodeKind &kind : NodeKinds()) {
    // Compares addresses, not contents. If two rows shared a code, the index would keep the later
    // one and the earlier row would fail here.
    EXPECT_EQ(FindNodeKind(kind.code), &kind);
    // Counted before the skip below, so kinds without an element name are included in the total.
    ++codes;
    if (kind.element.empty())
      continue;
    SCOPED_TRACE(kind.code);
    // The second part of the result is false when the name was already in the set. Such a
    // duplicate would leave the later kind unreachable, as the walk stops at the first match.
    EXPECT_TRUE(seen.insert(kind.element).second) << "element read as two kinds";
    EXPECT_EQ(NodeCodeOfElement(kind.element), kind.code);
    // A clip path keeps an element name of its own.
    if (kind.code != DEF_NODE_CLIPPATH) {
      // The made node is a temporary that lives until the comparison is done, so the view of its
      // name is still valid.
      EXPECT_EQ(std::u16string_view(MakeNodeOfCode(kind.code)->Get_pg_nodename()), kind.element);
    }
  }
  EXPECT_EQ(codes, DEF_NODE_TSPAN - 1); // every code from 1 on but the unused 14
  // A rectangle with free corners is saved as a polygon, which reads back as a polygon.
  EXPECT_EQ(std::u16string_view(MakeNodeOfCode(DEF_NODE_POLYRECT)->Get_pg_nodename()), u"polygon");
  // The root is made apart from the element walk; other names are unknown.
  for (std::u16string_view name : {u"svg", u"", u"Rect", u"foreignObject", u"clip-path"})
    EXPECT_EQ(NodeCodeOfElement(name), DEF_NODE_UNKNOWN);
  // A gap inside the table, then a code just below its range and one just above it: each takes a
  // different way to null.
  EXPECT_EQ(FindNodeKind(14), nullptr);
  EXPECT_EQ(FindNodeKind(-1), nullptr);
  EXPECT_EQ(FindNodeKind(DEF_NODE_TSPAN + 1), nullptr);
  // The factory does not pass that null on; it answers with a plain node.
  EXPECT_EQ(MakeNodeOfCode(999)->Get_pg_type(), DEF_NODE_UNKNOWN);
}

TEST(SvgNodeCast, RefusesNullPlainAndOtherCodes) {
  // The cast gives the null a node type, which a bare nullptr would not offer for deduction.
  EXPECT_EQ(NodeCast<CSvgNodeUse>(static_cast<CSvgNodeBase *>(nullptr)), nullptr);
  CSvgNodeBase plain;
  // A plain node is not taken for a graphic one, although the graphic class derives from it.
  EXPECT_EQ(NodeCast<CSvgNodeGbase>(&plain), nullptr);
  CSvgNodeUse use;
  EXPECT_EQ(NodeCast<CSvgNodeUse>(&use), &use);
  // Asking for a base class of the node succeeds, so the casts follow the class family and not
  // just one equal code.
  EXPECT_EQ(NodeAs<CSvgNodeGbase>(&use), &use);
  EXPECT_EQ(NodeCast<CSvgNodeSymbol>(&use), nullptr);
  const CSvgNodeBase *constant = &use;
  // A pointer to a const node is accepted as well and leads to the same object.
  EXPECT_EQ(NodeCast<CSvgNodeUse>(constant), &use);
  // The checked cast passes a null node through and stops on a node of another code.
  EXPECT_EQ(NodeAs<CSvgNodeUse>(static_cast<CSvgNodeBase *>(nullptr)), nullptr);
  // In a debug build the statement must end the process, which the test framework runs apart from
  // this one; with NDEBUG it is merely executed.
  EXPECT_DEBUG_DEATH((void)NodeAs<CSvgNodeSymbol>(&use), "");
}

} // namespace
