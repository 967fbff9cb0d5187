/*
 * Keeps the values of one trend plot area and moves them between three forms: attribute text,
 * pointers to the members, and saved attributes. SetAttribute takes hyphenated names and
 * GetAttribute underscored ones, and both let the base class try the name before this class's own
 * table. Every own value is paired with a present flag, which the setters and SetAttribute record
 * beside it. Saving and cloning run the base class step first; saving writes the values whatever
 * their flags say, while cloning carries the flags along.
 */
#include "sdk/svg/SvgNodePgTrendGraph.h"

#include "platform/StringNumber.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeType.h"

#include <string_view>

// The false given with the stroke width of 4 leaves that width marked as not present, though it is
// still the value that gets saved.
CSvgNodePgTrendGraph::CSvgNodePgTrendGraph() {
  Set_pg_type(DEF_NODE_PG_TRENDGRAPH);
  Set_pg_nodename(SharedText<u"pg-trendgraph">());
  Set_stroke_width(4, false);
  // Writing the channels directly leaves m_bPresentFill false, so the white counts as a default
  // and not as a value somebody set.
  m_fill.rgb[0] = m_fill.rgb[1] = m_fill.rgb[2] = 255;
}

CSvgNodePgTrendGraph::~CSvgNodePgTrendGraph() = default;

void CSvgNodePgTrendGraph::Set_fill(unsigned char red, unsigned char green, unsigned char blue,
                                    bool present) {
  m_fill.Set(red, green, blue);
  m_bPresentFill = present;
}

void CSvgNodePgTrendGraph::Set_grid_stroke(unsigned char red, unsigned char green,
                                           unsigned char blue, bool present) {
  m_gridStroke.Set(red, green, blue);
  m_bPresentGridStroke = present;
}

void CSvgNodePgTrendGraph::Set_grid_stroke_dasharray(const char16_t *text, bool present) {
  m_strGridStrokeDashArray = text;
  m_bPresentGridStrokeDashArray = present;
}

// A source of another node type still gives its base class values; the cast then yields null and
// the plot area's own values stay as they were.
void CSvgNodePgTrendGraph::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePgTrendGraph *>(source);
  if (other == nullptr)
    return;
  Set_x(other->m_dX, other->m_bPresentX);
  Set_y(other->m_dY, other->m_bPresentY);
  Set_width(other->m_dWidth, other->m_bPresentWidth);
  Set_height(other->m_dHeight, other->m_bPresentHeight);
  // Read through the getter and not from m_fill.rgb, so that a colour text changed in place in the
  // source is parsed before the channels are copied.
  const unsigned char *fill = other->Get_fill();
  Set_fill(fill[0], fill[1], fill[2], other->m_bPresentFill);
  Set_fill_opacity(other->m_dFillOpacity, other->m_bPresentFillOpacity);
  const unsigned char *grid = other->Get_grid_stroke();
  Set_grid_stroke(grid[0], grid[1], grid[2], other->m_bPresentGridStroke);
  Set_grid_stroke_opacity(other->m_dGridStrokeOpacity, other->m_bPresentGridStrokeOpacity);
  Set_grid_stroke_width(other->m_dGridStrokeWidth, other->m_bPresentGridStrokeWidth);
  Set_grid_stroke_dasharray(other->m_strGridStrokeDashArray, other->m_bPresentGridStrokeDashArray);
  Set_xaxis_count(other->m_nXaxisCount, other->m_bPresentXaxisCount);
  Set_yaxis_count(other->m_nYaxisCount, other->m_bPresentYaxisCount);
  Set_xaxis_subcount(other->m_nXaxisSubcount, other->m_bPresentXaxisSubcount);
  Set_yaxis_subcount(other->m_nYaxisSubcount, other->m_bPresentYaxisSubcount);
}

// The caller receives the address of the live member, so a write through it changes the node at
// once but leaves the matching present flag alone. The pointer is good only while the node exists.
bool CSvgNodePgTrendGraph::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  if (DescribeTrendField({{nullptr, u"x", &m_dX},
                          {nullptr, u"y", &m_dY},
                          {nullptr, u"width", &m_dWidth},
                          {nullptr, u"height", &m_dHeight},
                          {nullptr, u"fill", &m_fill},
                          {nullptr, u"fill_opacity", &m_dFillOpacity},
                          {nullptr, u"grid_stroke", &m_gridStroke},
                          {nullptr, u"grid_stroke_opacity", &m_dGridStrokeOpacity},
                          {nullptr, u"grid_stroke_width", &m_dGridStrokeWidth},
                          {nullptr, u"grid_stroke_dasharray", &m_strGridStrokeDashArray},
                          {nullptr, u"xaxis_count", &m_nXaxisCount},
                          {nullptr, u"yaxis_count", &m_nYaxisCount},
                          {nullptr, u"xaxis_subcount", &m_nXaxisSubcount},
                          {nullptr, u"yaxis_subcount", &m_nYaxisSubcount}},
                         name, var))
    return true;
  // Reached when neither the base class nor the table knows the name; the caller then finds type
  // -1 and a null pointer instead of values left from an earlier lookup.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

// True means the name was recognised, not that the value was usable: a fill of "rgb(1,2)" returns
// true and keeps the old colour.
bool CSvgNodePgTrendGraph::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  // Built only after the null check, because a string view cannot be made from a null pointer.
  const std::u16string_view key(name);
  // Taken before the table, whose row would store the full double: "0.1" becomes 0.1f here, while
  // fill-opacity keeps 0.1. A null value is read as empty text.
  if (key == u"grid-stroke-width") {
    // Kept at single precision, as the property pages edit it.
    Set_grid_stroke_width(static_cast<float>(qm::ReadDouble(value ? value : u"")), true);
    return true;
  }
  // The second name in each row is null because the underscored spellings are for GetAttribute
  // only; "grid_stroke_width" is therefore refused here.
  return SetTrendField(
      {{u"x", nullptr, &m_dX, &m_bPresentX},
       {u"y", nullptr, &m_dY, &m_bPresentY},
       {u"width", nullptr, &m_dWidth, &m_bPresentWidth},
       {u"height", nullptr, &m_dHeight, &m_bPresentHeight},
       {u"fill", nullptr, &m_fill, &m_bPresentFill},
       {u"fill-opacity", nullptr, &m_dFillOpacity, &m_bPresentFillOpacity},
       {u"grid-stroke", nullptr, &m_gridStroke, &m_bPresentGridStroke},
       {u"grid-stroke-opacity", nullptr, &m_dGridStrokeOpacity, &m_bPresentGridStrokeOpacity},
       {u"grid-stroke-dasharray", nullptr, &m_strGridStrokeDashArray,
        &m_bPresentGridStrokeDashArray},
       {u"xaxis-count", nullptr, &m_nXaxisCount, &m_bPresentXaxisCount},
       {u"yaxis-count", nullptr, &m_nYaxisCount, &m_bPresentYaxisCount},
       {u"xaxis-subcount", nullptr, &m_nXaxisSubcount, &m_bPresentXaxisSubcount},
       {u"yaxis-subcount", nullptr, &m_nYaxisSubcount, &m_bPresentYaxisSubcount}},
      key, value);
}

// Numbers go out with six decimals, so 12.5 is saved as "12.500000" and anything finer than that
// is lost on reload.
void CSvgNodePgTrendGraph::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  WriteAttribute(file, prefix, u"x", TrendNumberText(u"%f", m_dX));
  WriteAttribute(file, prefix, u"y", TrendNumberText(u"%f", m_dY));
  WriteAttribute(file, prefix, u"width", TrendNumberText(u"%f", m_dWidth));
  WriteAttribute(file, prefix, u"height", TrendNumberText(u"%f", m_dHeight));
  // Colours are saved in one form however they were entered: "#102030" comes out as
  // "rgb(16,32,48)".
  WriteAttribute(file, prefix, u"fill", TrendColorText(m_fill));
  WriteAttribute(file, prefix, u"fill-opacity", TrendNumberText(u"%f", m_dFillOpacity));
  WriteAttribute(file, prefix, u"grid-stroke", TrendColorText(m_gridStroke));
  WriteAttribute(file, prefix, u"grid-stroke-opacity",
                 TrendNumberText(u"%f", m_dGridStrokeOpacity));
  WriteAttribute(file, prefix, u"grid-stroke-width", TrendNumberText(u"%f", m_dGridStrokeWidth));
  WriteAttribute(file, prefix, u"grid-stroke-dasharray", m_strGridStrokeDashArray);
  WriteAttribute(file, prefix, u"xaxis-count", TrendNumberText(u"%d", m_nXaxisCount));
  WriteAttribute(file, prefix, u"yaxis-count", TrendNumberText(u"%d", m_nYaxisCount));
  // The sub-counts are saved too, so a reloaded page keeps its sub-grid.
  WriteAttribute(file, prefix, u"xaxis-subcount", TrendNumberText(u"%d", m_nXaxisSubcount));
  WriteAttribute(file, prefix, u"yaxis-subcount", TrendNumberText(u"%d", m_nYaxisSubcount));
}
