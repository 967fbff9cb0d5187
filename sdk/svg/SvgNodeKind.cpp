/*
 * Keeps one constant table of node kinds and answers every question about a kind from it. A page
 * file's element becomes a node in two steps: NodeCodeOfElement walks the table for the name's
 * code, and MakeNodeOfCode finds the row of that code, runs its maker and stamps the code on the
 * node. Look-ups by code go through an index built on first use. A new kind needs a row with a
 * code and a non-empty element name no other row has, and a code above DEF_NODE_TSPAN also needs a
 * higher kCodeLimit.
 */
#include "sdk/svg/SvgNodeKind.h"

#include "sdk/svg/SvgNodeBase.h"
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

#include <array>

namespace {

// The common return type lets makers of different classes share one function pointer type in the
// table. The node keeps the element name its constructor gave it.
template <typename T> std::unique_ptr<CSvgNodeBase> Make() {
  return std::make_unique<T>();
}

// One class serves several kinds; the element name it saves follows the kind.
template <typename T, const char16_t *Element> std::unique_ptr<CSvgNodeBase> MakeNamed() {
  // Each pair of class and element is its own function with its own static, so the name is built
  // once per kind.
  static const CString name(Element);
  auto node = std::make_unique<T>();
  node->Set_pg_nodename(name);
  return node;
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char16_t kPolygon[] = u"polygon";
constexpr char16_t kCircle[] = u"circle";
constexpr char16_t kRadialGradient[] = u"radialGradient";
constexpr char16_t kTspan[] = u"tspan";

// An empty element marks a kind that no name reads as, and a null maker one that gets a plain base
// node. Several rows may share a class: CSvgNodePoly serves both polyline and polygon, told apart
// by code and name.
constexpr SvgNodeKind kNodeKinds[] = {
    {DEF_NODE_SVG, u"", true, Make<CSvgNodeSvg>},
    {DEF_NODE_PG_RESOURCE, u"pg-resource", false, Make<CSvgNodePgResource>},
    {DEF_NODE_PG_LOGIC, u"pg-logic", false, Make<CSvgNodePgLogic>},
    {DEF_NODE_PG_HMI, u"pg-hmi", false, Make<CSvgNodePgHmi>},
    {DEF_NODE_STYLE, u"style", false, Make<CSvgNodeStyle>},
    {DEF_NODE_SHARP_TEXT, u"#text", false, Make<CSvgNodeSharpText>},
    {DEF_NODE_CDATA, u"#cdata-section", false, Make<CSvgNodeCdata>},
    {DEF_NODE_DEFS, u"defs", false, Make<CSvgNodeDefs>},
    {DEF_NODE_SYMBOL, u"symbol", true, Make<CSvgNodeSymbol>},
    {DEF_NODE_DESC, u"desc", false, Make<CSvgNodeDesc>},
    {DEF_NODE_GBASE, u"", true, nullptr},
    {DEF_NODE_G, u"g", true, Make<CSvgNodeG>},
    {DEF_NODE_LINE, u"line", true, Make<CSvgNodeLine>},
    {DEF_NODE_POLYLINE, u"polyline", true, Make<CSvgNodePoly>},
    {DEF_NODE_POLYGON, u"polygon", true, MakeNamed<CSvgNodePoly, kPolygon>},
    {DEF_NODE_CIRCLE, u"circle", true, MakeNamed<CSvgNodeEllipse, kCircle>},
    {DEF_NODE_ELLIPSE, u"ellipse", true, Make<CSvgNodeEllipse>},
    {DEF_NODE_RECT, u"rect", true, Make<CSvgNodeRect>},
    // A rectangle with free corners is saved as, and read back as, a polygon.
    {DEF_NODE_POLYRECT, u"", true, MakeNamed<CSvgNodeRect, kPolygon>},
    {DEF_NODE_TEXT, u"text", true, Make<CSvgNodeText>},
    {DEF_NODE_IMAGE, u"image", true, Make<CSvgNodeImage>},
    {DEF_NODE_PG_EDITBOX, u"pg-editbox", true, Make<CSvgNodePgEditBox>},
    {DEF_NODE_USE, u"use", true, Make<CSvgNodeUse>},
    {DEF_NODE_PG_TREND, u"pg-trend", true, Make<CSvgNodePgTrend>},
    {DEF_NODE_PG_CONTOUR, u"pg-trend-contour", true, Make<CSvgNodePgTrendContour>},
    {DEF_NODE_PG_CONTOUR2, u"", true, Make<CSvgNodePgTrendContour>},
    {DEF_NODE_PG_TRENDSERIES, u"pg-trendseries", true, Make<CSvgNodePgTrendSeries>},
    {DEF_NODE_PG_TRENDTITLE, u"pg-trendtitle", true, Make<CSvgNodePgTrendTitle>},
    {DEF_NODE_PG_TRENDLEGEND, u"pg-trendlegend", true, Make<CSvgNodePgTrendLegend>},
    {DEF_NODE_PG_TRENDXAXIS, u"pg-trendxaxis", true, Make<CSvgNodePgTrendXaxis>},
    {DEF_NODE_PG_TRENDYAXIS, u"pg-trendyaxis", true, Make<CSvgNodePgTrendYaxis>},
    {DEF_NODE_PG_TRENDGRAPH, u"pg-trendgraph", true, Make<CSvgNodePgTrendGraph>},
    {DEF_NODE_PG_PIN, u"pg-pin", false, Make<CSvgNodePgPin>},
    {DEF_NODE_PG_LINK, u"pg-link", false, Make<CSvgNodePgLink>},
    {DEF_NODE_PATH, u"path", true, Make<CSvgNodePath>},
    {DEF_NODE_SCRIPT, u"script", false, Make<CSvgNodeScript>},
    {DEF_NODE_STYLE_ITEM, u"", false, Make<CSvgNodeResource>},
    {DEF_NODE_PG_SET_ATTRIBUTE, u"pg-set-attribute", false, Make<CSvgNodePgSetAttribute>},
    {DEF_NODE_PG_ATTRIBUTE, u"pg-attribute", false, Make<CSvgNodePgAttribute>},
    {DEF_NODE_PG_STRUCT, u"pg-struct", false, Make<CSvgNodePgStruct>},
    {DEF_NODE_PG_WINDOW, u"", false, nullptr},
    {DEF_NODE_CLIPPATH, u"clipPath", false, Make<CSvgNodeClipPath>},
    {DEF_NODE_LINEAR_GRADIENT, u"linearGradient", false, Make<CSvgNodeGradient>},
    {DEF_NODE_RADIAL_GRADIENT, u"radialGradient", false,
     MakeNamed<CSvgNodeGradient, kRadialGradient>},
    {DEF_NODE_STOP, u"stop", false, Make<CSvgNodeStop>},
    {DEF_NODE_PG_SET_PIN, u"pg-set-pin", false, Make<CSvgNodePgSetPin>},
    // A run is drawn by its text, so it is no graphic node of its own.
    {DEF_NODE_TSPAN, u"tspan", false, MakeNamed<CSvgNodeText, kTspan>},
};

// Above every code of the table.
constexpr int kCodeLimit = DEF_NODE_TSPAN + 1;

} // namespace

// The table is static, so the span and pointers to its rows stay valid for the whole run.
std::span<const SvgNodeKind> NodeKinds() {
  return kNodeKinds;
}

// Codes outside 0 to kCodeLimit - 1 are turned away before the index is read, so a negative or too
// large code gives null.
const SvgNodeKind *FindNodeKind(int code) {
  static const auto byCode = [] {
    // Starts with all entries null, so a code without a row stays null. Were two rows to share a
    // code, the later would win.
    std::array<const SvgNodeKind *, kCodeLimit> kinds{};
    for (const SvgNodeKind &kind : kNodeKinds)
      kinds[kind.code] = &kind;
    return kinds;
  }();
  return code >= 0 && code < kCodeLimit ? byCode[code] : nullptr;
}

// A code without a row counts as not graphic.
bool IsGraphicNodeCode(int code) {
  const SvgNodeKind *kind = FindNodeKind(code);
  return kind != nullptr && kind->graphic;
}

int NodeCodeOfElement(std::u16string_view element) {
  // Must come before the walk: the root's row has an empty element, so an empty name would
  // otherwise read as DEF_NODE_SVG.
  if (element.empty())
    return DEF_NODE_UNKNOWN;
  // A link of another tool's drawing draws as the group of its children; the node keeps the
  // element name it was read with, and the link's target is kept with it.
  if (element == u"a")
    return DEF_NODE_G;
  // The match is exact and minds case, so Rect is not rect.
  for (const SvgNodeKind &kind : kNodeKinds)
    if (kind.element == element)
      return kind.code;
  return DEF_NODE_UNKNOWN;
}

std::unique_ptr<CSvgNodeBase> MakeNodeOfCode(int code) {
  const SvgNodeKind *kind = FindNodeKind(code);
  // The caller gets a node in any case, never null. The row is tested before its maker, since an
  // unknown code has no row to read.
  if (kind == nullptr || kind->make == nullptr)
    return std::make_unique<CSvgNodeBase>();
  std::unique_ptr<CSvgNodeBase> node = kind->make();
  // Set after making, because a maker does not know its code: MakeNamed gives a polygon its name,
  // and only this line gives it its code.
  node->Set_pg_type(code);
  return node;
}
