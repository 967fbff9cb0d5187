/*
 * Keeps one series of a trend chart: the project variable it plots, its data text, and its
 * drawing, symbol, font and elevation settings. Attribute text goes first to the base class, then
 * to the field table of VisitFields, and last to a chain of names whose setters do more than store
 * a value. Reading and answering attributes share that table, while the page and web savers share
 * two lists of name and value pairs. The type must be set before the fills and the symbol type,
 * and the variable before the data, because the earlier setter changes what the later one stores.
 */
#include "sdk/svg/SvgNodePgTrendSeries.h"

#include "platform/StringNumber.h"
#include "sdk/core/AttributeEnums.h"
#include "sdk/core/LabelFormat.h"
#include "sdk/core/SharedText.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeType.h"

#include <optional>
#include <string_view>

namespace {

// Default of color-elevation: eighteen colours from dark blue through pale tones to dark red. The
// literals join into one string, so each piece but the last must end in a semicolon to keep the
// colours apart.
constexpr char16_t kColorRamp[] =
    u"rgb(10,50,120);rgb(15,75,165);rgb(30,110,200);rgb(60,160,240);rgb(80,180,250);"
    u"rgb(130,210,255);rgb(160,240,255);rgb(200,250,255);rgb(230,255,255);rgb(255,250,220);"
    u"rgb(255,232,120);rgb(255,192,60);rgb(255,160,0);rgb(255,96,0);rgb(255,50,0);"
    u"rgb(225,20,0);rgb(192,0,0);rgb(165,0,0)";

// These two codes must follow the name tables: "scatter" stands at index 3 of kSeriesTypes, hence
// 4, and "circle" at index 2 of kSymbolTypes, hence 3. Reordering a table means changing them too.
constexpr int kScatter = 4;
constexpr int kSymbolCircle = 3;

// The names of the series types (codes 1 to 7) and symbol types (codes 1 to 5), in code order.
constexpr std::u16string_view kSeriesTypes[] = {u"line",      u"bar",  u"area", u"scatter",
                                                u"histogram", u"stem", u"stair"};
constexpr std::u16string_view kSymbolTypes[] = {u"rect", u"triangle", u"circle", u"star", u"none"};

// Gives the one-based place of an exact, case-sensitive match: "bar" at index 1 gives 2. No match
// gives nullopt, which lets the caller keep its old code.
template <size_t N>
std::optional<int> CodeOf(const std::u16string_view (&names)[N], std::u16string_view text) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == text)
      return static_cast<int>(i) + 1;
  return std::nullopt;
}

// The reverse of CodeOf. A code outside the table, such as 0 or 8 for the seven series types,
// gives null, and the savers then leave the attribute out. Returning data() as a C string works
// because the table entries are views of whole literals, which end in a null character.
template <size_t N> const char16_t *NameOf(const std::u16string_view (&names)[N], int code) {
  return code >= 1 && code <= static_cast<int>(N) ? names[code - 1].data() : nullptr;
}

// A name in lower case, with a capital first letter or in capitals ("circle", "Circle",
// "CIRCLE").
template <size_t N>
std::optional<int> CodeOfAnyCase(const std::u16string_view (&names)[N], const CString &text) {
  CString lower = text;
  lower.MakeLower();
  const std::optional<int> code = CodeOf(names, lower.View());
  if (!code)
    return std::nullopt;
  // Built from the lower-case form, so the capitalised form is "C" from the upper text plus
  // "ircle" from the lower one.
  CString upper = lower;
  upper.MakeUpper();
  const CString capital = upper.Left(1) + lower.Mid(1);
  // The search used lower case, so a mixed spelling such as "cIRcle" gets this far with code 3 and
  // is turned down here.
  if (text == lower || text == capital || text == upper)
    return code;
  return std::nullopt;
}

// Accepts null, so the result of GetParent can be passed straight in. Callers check with it before
// they cast the parent to CSvgNodePgTrend.
bool IsTrendChart(CSvgNodeBase *node) {
  return node != nullptr && node->Get_pg_type() == DEF_NODE_PG_TREND;
}

} // namespace

CSvgNodePgTrendSeries::CSvgNodePgTrendSeries()
    : m_strFontFamily(u"arial"), m_strColorElevation(kColorRamp), m_strVolumeElevation(u"8;9"),
      m_strVolumeType(u"cx+cy") {
  Set_pg_type(DEF_NODE_PG_TRENDSERIES);
  Set_pg_nodename(SharedText<u"pg-trendseries">());
  // The false marks the width as a default, not as a value that was given.
  Set_stroke_width(2, false);
  m_fill.Set(180, 180, 180);
  m_symbolFill.Set(0, 0, 0);
  m_symbolStroke.Set(0, 0, 0);
  m_fontColor.Set(0, 0, 0);
  // Reserves a tenth more room than the maximum series size: a maximum of 1000 reserves 1100
  // samples.
  m_samples.reserve(static_cast<size_t>(m_nSeriesMaxSize * 1.1));
}

CSvgNodePgTrendSeries::~CSvgNodePgTrendSeries() = default;

// The single table behind SetAttribute and GetAttribute. A row holds the name read from a page,
// the key answered to callers, the member and, where there is one, its present flag. The two names
// may differ: "histogram-interval" is read, but "interval" is answered. The list lives only during
// the visit call, so a visitor must not keep it. A field whose setter does extra work, such as
// fill, needs a null read name, or the table would store it past that setter.
template <typename Visit> bool CSvgNodePgTrendSeries::VisitFields(Visit &&visit) {
  // Rows without a read name are read by SetAttribute itself (setters with side effects);
  // rows without a key are not answered by GetAttribute.
  return visit({
      {nullptr, u"variable", &m_strVariable},
      {nullptr, u"fill", &m_fill},
      {u"fill-opacity", u"fill_opacity", &m_dFillOpacity, &m_bFillOpacity},
      {nullptr, u"symbol_type", &m_symbolTypeText.text},
      {nullptr, u"symbol_fill", &m_symbolFill},
      {u"symbol-fill-opacity", u"symbol_fill_opacity", &m_dSymbolFillOpacity,
       &m_bSymbolFillOpacity},
      {u"symbol-stroke", u"symbol_stroke", &m_symbolStroke, &m_bSymbolStroke},
      {u"symbol-stroke-opacity", u"symbol_stroke_opacity", &m_dSymbolStrokeOpacity,
       &m_bSymbolStrokeOpacity},
      {u"symbol-stroke-width", u"symbol_stroke_width", &m_dSymbolStrokeWidth,
       &m_bSymbolStrokeWidth},
      {u"symbol-stroke-dasharray", u"symbol_stroke_dasharray", &m_strSymbolStrokeDashArray,
       &m_bSymbolStrokeDashArray},
      {u"symbol-size-x", u"symbol_size_x", &m_dSymbolSizeX},
      {nullptr, u"symbol_size", &m_dSymbolSizeX},
      {u"symbol-size-y", u"symbol_size_y", &m_dSymbolSizeY},
      {u"mainscale-label", u"mainscale_label", &m_bMainscaleLabel, &m_bbMainscaleLabel},
      {u"font-family", u"font_family", &m_strFontFamily, &m_bFontFamily},
      {nullptr, u"font_format", &m_fontFormatText.text},
      {u"font-color", u"font_color", &m_fontColor, &m_bFontColor},
      {u"font-size", u"font_size", &m_dFontSize, &m_bFontSize},
      {nullptr, u"font_style", &m_fontStyleText.text},
      {u"series-scale", u"series_scale", &m_bSeriesScale, &m_bbSeriesScale},
      {u"yaxis-max", u"yaxis_max", &m_dYaxisMax, &m_bYaxisMax},
      {u"yaxis-min", u"yaxis_min", &m_dYaxisMin, &m_bYaxisMin},
      {u"date", nullptr, &m_nDate},
      {nullptr, u"data", &m_strData},
      {u"elevation-type", u"elevation_type", &m_strElevationType},
      {u"color-min", u"color_min", &m_dColorMin},
      {u"color-max", u"color_max", &m_dColorMax},
      {u"color-elevation", u"color_elevation", &m_strColorElevation},
      {u"volume-min", u"volume_min", &m_dVolumeMin},
      {u"volume-max", u"volume_max", &m_dVolumeMax},
      {u"volume-elevation", u"volume_elevation", &m_strVolumeElevation},
      {u"volume-type", u"volume_type", &m_strVolumeType},
      {nullptr, u"elevation_data", &m_strElevationData},
      {u"histogram-interval", u"interval", &m_dHistogramInterval},
  });
}

// The result says whether the name is known, not whether the value was usable: "series-type" with
// the value "pie" returns true and leaves the type as it was. Names taken by the base class do not
// reach the code below.
bool CSvgNodePgTrendSeries::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  // Gives a series without an ID one made from its system number, such as "Series_7". This happens
  // before the name is looked up, so even a name that is then refused causes it.
  if (m_strSysID.IsEmpty())
    m_strSysID.Format(u"Series_%d", GetSystemID());
  const std::u16string_view key(name);
  if (VisitFields([&](std::initializer_list<TrendField> fields) {
        return SetTrendField(fields, key, value);
      }))
    return true;

  const CString text(value);
  if (key == u"variable") {
    Set_variable(text, true);
  } else if (key == u"series-max-size") {
    Set_series_max_size(static_cast<unsigned int>(qm::ReadInt(text)), true);
  } else if (key == u"series-type") {
    if (const std::optional<int> code = CodeOf(kSeriesTypes, text.View()))
      Set_type(*code, true);
  } else if (key == u"fill" || key == u"symbol-fill") {
    // Reads into a local first, so text that cannot be read leaves the stored colour alone. The
    // setters are used because they keep the two fills equal on a scatter series.
    TrendColor color;
    if (color.Read(text)) {
      if (key == u"fill")
        Set_fill(color.rgb[0], color.rgb[1], color.rgb[2], true);
      else
        Set_symbol_fill(color.rgb[0], color.rgb[1], color.rgb[2], true);
    }
  } else if (key == u"symbol-type") {
    if (const std::optional<int> code = CodeOf(kSymbolTypes, text.View()))
      Set_symbol_type(*code, true);
  } else if (key == u"font-format") {
    if (text == u"text" || text == u"number")
      Set_font_format(text == u"text" ? 1 : 2, true);
  } else if (key == u"font-style") {
    if (const std::optional<int> style = MatchFontStyle(text))
      Set_font_style(*style, true);
  } else if (key == u"symbol-size") {
    // One number sets both sizes. The savers write the two sizes apart, so unequal ones survive a
    // save.
    m_dSymbolSizeX = m_dSymbolSizeY = qm::ReadDouble(text);
  } else if (key == u"data") {
    Set_Data(text, true);
  } else if (key == u"elevation-data") {
    Set_elevation_data(text);
  } else {
    return false;
  }
  return true;
}

bool CSvgNodePgTrendSeries::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  if (VisitFields([&](std::initializer_list<TrendField> fields) {
        return DescribeTrendField(fields, key, var);
      }))
    return true;
  // Clears the caller's descriptor for an unknown name, so it cannot be taken for the result of an
  // earlier query.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

// Builds the pairs in the order both savers write them. Type, symbol, font format and font style
// go through their getters, so a text changed in place is taken up before it is saved.
std::vector<CSvgNodePgTrendSeries::SavedPiece> CSvgNodePgTrendSeries::DrawingAttributes() {
  const auto number = [](double value) { return TrendNumberText(u"%f", value); };
  const auto onOff = [](bool value) { return CString(value ? u"on" : u"off"); };
  std::vector<SavedPiece> pieces;
  pieces.emplace_back(u"series-max-size",
                      TrendNumberText(u"%d", static_cast<int>(m_nSeriesMaxSize)));
  // Written before symbol-type on purpose: reading "scatter" under a chart selects the circle, and
  // the symbol-type that follows puts the saved symbol back.
  if (const char16_t *type = NameOf(kSeriesTypes, Get_type()))
    pieces.emplace_back(u"series-type", type);
  pieces.emplace_back(u"fill", TrendColorText(m_fill));
  pieces.emplace_back(u"fill-opacity", number(m_dFillOpacity));
  if (const char16_t *symbol = NameOf(kSymbolTypes, Get_symbol_type()))
    pieces.emplace_back(u"symbol-type", symbol);
  pieces.emplace_back(u"symbol-fill", TrendColorText(m_symbolFill));
  pieces.emplace_back(u"symbol-fill-opacity", number(m_dSymbolFillOpacity));
  pieces.emplace_back(u"symbol-stroke", TrendColorText(m_symbolStroke));
  pieces.emplace_back(u"symbol-stroke-opacity", number(m_dSymbolStrokeOpacity));
  pieces.emplace_back(u"symbol-stroke-width", number(m_dSymbolStrokeWidth));
  pieces.emplace_back(u"symbol-stroke-dasharray", m_strSymbolStrokeDashArray);
  pieces.emplace_back(u"symbol-size-x", number(m_dSymbolSizeX));
  pieces.emplace_back(u"symbol-size-y", number(m_dSymbolSizeY));
  pieces.emplace_back(u"mainscale-label", onOff(m_bMainscaleLabel));
  pieces.emplace_back(u"font-family", m_strFontFamily);
  // Codes other than 1 and 2 have no word that SetAttribute would accept, so nothing is written
  // for them.
  const int format = Get_font_format();
  if (format == 1 || format == 2)
    pieces.emplace_back(u"font-format", format == 1 ? u"text" : u"number");
  pieces.emplace_back(u"font-color", TrendColorText(m_fontColor));
  pieces.emplace_back(u"font-size", number(m_dFontSize));
  pieces.emplace_back(u"font-style", TrendFontStyleWord(Get_font_style()));
  pieces.emplace_back(u"series-scale", onOff(m_bSeriesScale));
  pieces.emplace_back(u"yaxis-max", number(m_dYaxisMax));
  pieces.emplace_back(u"yaxis-min", number(m_dYaxisMin));
  pieces.emplace_back(u"date", TrendNumberText(u"%d", m_nDate));
  return pieces;
}

// With an empty type or "none" the list is empty, so the colour and volume limits are not saved
// either, even if they were changed.
std::vector<CSvgNodePgTrendSeries::SavedPiece> CSvgNodePgTrendSeries::ElevationAttributes() {
  if (m_strElevationType.IsEmpty() || m_strElevationType == u"none")
    return {};
  const auto number = [](double value) { return TrendNumberText(u"%f", value); };
  return {{u"elevation-type", m_strElevationType},     {u"color-min", number(m_dColorMin)},
          {u"color-max", number(m_dColorMax)},         {u"color-elevation", m_strColorElevation},
          {u"volume-min", number(m_dVolumeMin)},       {u"volume-max", number(m_dVolumeMax)},
          {u"volume-elevation", m_strVolumeElevation}, {u"volume-type", m_strVolumeType},
          {u"elevation-data", m_strElevationData}};
}

void CSvgNodePgTrendSeries::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  // Goes ahead of the data because reading a variable name empties the data.
  WriteAttribute(file, prefix, u"variable", m_strVariable);
  for (const auto &[name, value] : DrawingAttributes())
    WriteAttribute(file, prefix, name, value);
  // Read by SetAttribute, so written too: a page read and saved again keeps it.
  WriteAttribute(file, prefix, u"histogram-interval", TrendNumberText(u"%f", m_dHistogramInterval));
  WriteAttribute(file, prefix, u"data", m_strData);
  for (const auto &[name, value] : ElevationAttributes())
    WriteAttribute(file, prefix, name, value);
}

// The web form differs from SaveAttribute: it leaves out the base class attributes, escapes the
// values itself, shortens histogram-interval to "interval" and may qualify the variable name. A
// series without a parent gets no variable attribute.
void CSvgNodePgTrendSeries::SaveAttributeWeb(qm::Writer *file, const char16_t *prefix) {
  // The tab also separates the attributes written without a line feed, from the data on, which
  // would otherwise run together.
  const CString lead = CString(prefix) + u"\t";
  auto put = [&](const char16_t *name, const CString &value, bool lineFeed) {
    WriteText(file, lead + name + u"=\"" + EscapeXml(value) + (lineFeed ? u"\"\n" : u"\""));
  };
  if (CSvgNodeBase *chart = GetParent()) {
    CSvgNodeBase *holder = chart->GetParent();
    CSvgHandler *page = GetSvgHandler();
    // For a chart placed directly in a symbol, the symbol's object name goes in front: "Level" in
    // the symbol "Tank1" becomes "Tank1.Level". Without a page there is no way to get that name,
    // so the plain one is written.
    if (holder != nullptr && holder->Get_pg_type() == DEF_NODE_SYMBOL && page != nullptr)
      put(u"variable", page->GetObjectName(holder) + u"." + m_strVariable, true);
    else
      put(u"variable", m_strVariable, true);
  }
  for (const auto &[name, value] : DrawingAttributes())
    put(name, value, true);
  put(u"interval", TrendNumberText(u"%f", m_dHistogramInterval), true);
  put(u"data", m_strData, false);
  for (const auto &[name, value] : ElevationAttributes())
    put(name, value, false);
}

// Copies through the setters, so their side effects run on this node as well and the order of the
// calls matters. Fields with a text that can change in place are read through the source's
// getters.
void CSvgNodePgTrendSeries::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePgTrendSeries *>(source);
  // A source of another node type gives only its base class part.
  if (other == nullptr)
    return;
  // Has to come before the data, since setting a variable that is not empty clears the data text.
  Set_variable(other->m_strVariable, other->m_bVariable);
  CSvgNodeBase *chart = other->GetParent();
  // The data text is copied only from a series whose parent is a trend chart with trend flow off.
  // In the other cases, a source without a parent included, the copy keeps the data left by
  // Set_variable.
  if (IsTrendChart(chart) && !NodeAs<CSvgNodePgTrend>(chart)->Get_trend_flow())
    Set_Data(other->m_strData, other->m_bData);
  // Has to come before the symbol type: for a scatter series under a chart it selects the circle,
  // which the source's own symbol then replaces. It also turns off trend flow on the chart this
  // copy belongs to.
  Set_type(other->Get_type(), other->m_bType);
  const unsigned char *fill = other->Get_fill();
  Set_fill(fill[0], fill[1], fill[2], other->m_bFill);
  Set_fill_opacity(other->m_dFillOpacity, other->m_bFillOpacity);
  Set_symbol_type(other->Get_symbol_type(), other->m_bSymbolType);
  const unsigned char *symbolFill = other->Get_symbol_fill();
  Set_symbol_fill(symbolFill[0], symbolFill[1], symbolFill[2], other->m_bSymbolFill);
  Set_symbol_fill_opacity(other->m_dSymbolFillOpacity, other->m_bSymbolFillOpacity);
  const unsigned char *stroke = other->Get_symbol_stroke();
  Set_symbol_stroke(stroke[0], stroke[1], stroke[2], other->m_bSymbolStroke);
  Set_symbol_stroke_opacity(other->m_dSymbolStrokeOpacity, other->m_bSymbolStrokeOpacity);
  Set_symbol_stroke_dasharray(other->m_strSymbolStrokeDashArray, other->m_bSymbolStrokeDashArray);
  Set_symbol_size_x(other->m_dSymbolSizeX);
  Set_symbol_size_y(other->m_dSymbolSizeY);
  Set_mainscale_label(other->m_bMainscaleLabel, other->m_bbMainscaleLabel);
  Set_font_family(other->m_strFontFamily, other->m_bFontFamily);
  Set_font_format(other->Get_font_format(), other->m_bFontFormat);
  const unsigned char *font = other->Get_font_color();
  Set_font_color(font[0], font[1], font[2], other->m_bFontColor);
  Set_font_size(other->m_dFontSize, other->m_bFontSize);
  Set_font_style(other->Get_font_style(), other->m_bFontStyle);
  Set_series_scale(other->m_bSeriesScale, other->m_bbSeriesScale);
  Set_yaxis_max(other->m_dYaxisMax, other->m_bYaxisMax);
  Set_yaxis_min(other->m_dYaxisMin, other->m_bYaxisMin);
  Set_series_max_size(other->m_nSeriesMaxSize, other->m_bSeriesMaxSize);
  Set_histogram_interval(other->m_dHistogramInterval);
  Set_elevation_type(other->m_strElevationType);
  Set_color_min(other->Get_color_min());
  Set_color_max(other->Get_color_max());
  Set_color_elevation(other->m_strColorElevation);
  Set_volume_elevation(other->m_strVolumeElevation);
  Set_elevation_data(other->m_strElevationData);
  Set_volume_type(other->m_strVolumeType);
}

// Splits the name and looks up its variable. "#Level[3]" is kept as "Level[3]", with "[3]" as the
// index and "Level" as the name to look up. An empty text returns early: the old index, binding
// and data stay.
void CSvgNodePgTrendSeries::Set_variable(const char16_t *text, bool present) {
  // A copy first: the text may be this node's own buffer.
  m_strVariable = CString(text);
  m_bVariable = present;
  if (m_strVariable.IsEmpty())
    return;
  if (m_strVariable[0] == u'#')
    m_strVariable.Delete(0);
  const int bracket = m_strVariable.Find(u'[');
  CString baseName = m_strVariable;
  // A bracket at position 0 leaves no name in front of it, so such a text counts as having no
  // index.
  if (bracket > 0) {
    m_strVariableIndex = m_strVariable.Mid(bracket);
    baseName = m_strVariable.Left(bracket);
  } else {
    m_strVariableIndex.Empty();
  }
  // A series that does not yet belong to a page keeps its name but is not bound here.
  if (GetSvgHandler() != nullptr)
    BindVariable(baseName);
  // The old samples text belongs to the previous variable, so it is dropped even when the name is
  // the same as before.
  Set_Data(u"", true);
}

// Needs a page, which Set_variable checks before calling. Success shows in the descriptor's
// pValue; the lookup's own return value is not used.
void CSvgNodePgTrendSeries::BindVariable(const CString &baseName) {
  CSvgHandler *page = GetSvgHandler();
  // A fresh descriptor, so a failed lookup never leaves the address of an earlier variable.
  VariableStruct *variable = m_variable.Get();
  *variable = VariableStruct();
  // A name the descriptor cannot hold whole would be cut into the name of another variable.
  if (baseName.GetLength() < static_cast<int>(std::size(variable->name))) {
    // The strict comparison leaves room for the end character: a name array of 64 would take at
    // most 63 characters.
    variable->SetNameText(baseName);
    page->GetVariablePointer(this, CString(), baseName, variable, true);
  }
  // Covers both a failed lookup and a name too long to try, as each leaves pValue null. While the
  // page is loading, no message is sent.
  if (variable->pValue == nullptr && !page->GetLoadingStatus()) {
    CString message;
    message.Format(u"error : Could not find series variable (%s)", m_strVariable);
    ReportToProject(GetSvgHandler(), message);
  }
}

// Takes over a descriptor that is already filled in: name and dimension are copied as they are,
// with no lookup, no removal of "#" and no clearing of the data, unlike Set_variable.
void CSvgNodePgTrendSeries::SetVariableStruct(VariableStruct variable) {
  m_variable.Assign(variable);
  m_strVariable = variable.name;
  m_strVariableIndex = variable.dimension;
}

// Scatter affects the whole chart, as trend flow is switched off on the parent and not on the
// series. Without a parent nothing happens, not even the change of symbol.
void CSvgNodePgTrendSeries::ApplyScatter() {
  CSvgNodeBase *chart = GetParent();
  if (chart == nullptr)
    return;
  Set_symbol_type(kSymbolCircle, true);
  if (IsTrendChart(chart))
    NodeAs<CSvgNodePgTrend>(chart)->Set_trend_flow(false, true);
}

// Stores the code without a range check. Setting scatter again selects the circle again, so a
// different symbol has to be set afterwards.
void CSvgNodePgTrendSeries::Set_type(int code, bool present) {
  StoreTrendValue(m_nType, m_bType, code, present);
  if (code == kScatter)
    ApplyScatter();
}

int CSvgNodePgTrendSeries::Get_symbol_type() {
  // A changed text with an unknown word falls back to 1, "rect", whereas SetAttribute keeps the
  // old symbol for such a word. "Circle" gives 3 here, but SetAttribute accepts only "circle".
  if (m_symbolTypeText.Changed())
    m_nSymbolType = CodeOfAnyCase(kSymbolTypes, m_symbolTypeText.text).value_or(1);
  return m_nSymbolType;
}

void CSvgNodePgTrendSeries::Set_symbol_type(int code, bool present) {
  StoreTrendValue(m_nSymbolType, m_bSymbolType, code, present);
}

int CSvgNodePgTrendSeries::Get_font_format() {
  // The text is parsed only after a change, so a code stored by Set_font_format holds until then.
  if (m_fontFormatText.Changed())
    m_nFontFormat = ParseLabelFormat(m_fontFormatText.text);
  return m_nFontFormat;
}

void CSvgNodePgTrendSeries::Set_font_format(int code, bool present) {
  StoreTrendValue(m_nFontFormat, m_bFontFormat, code, present);
}

int CSvgNodePgTrendSeries::Get_font_style() {
  if (m_fontStyleText.Changed())
    m_nFontStyle = ParseFontStyle(m_fontStyleText.text);
  return m_nFontStyle;
}

void CSvgNodePgTrendSeries::Set_font_style(int code, bool present) {
  StoreTrendValue(m_nFontStyle, m_bFontStyle, code, present);
}

// On a scatter series the fill and the symbol fill are one colour, so setting either changes both,
// with the present flag. The other colour is written directly because calling Set_symbol_fill,
// which mirrors back, would make the two setters call each other without end.
void CSvgNodePgTrendSeries::Set_fill(unsigned char red, unsigned char green, unsigned char blue,
                                     bool present) {
  m_fill.Set(red, green, blue);
  m_bFill = present;
  if (m_nType == kScatter) {
    m_symbolFill.Set(red, green, blue);
    m_bSymbolFill = present;
  }
}

// The mirror of Set_fill: on a scatter series the later of the two calls decides both colours. The
// test uses the type at the time of the call, so a later change to scatter does not bring unequal
// fills together.
void CSvgNodePgTrendSeries::Set_symbol_fill(unsigned char red, unsigned char green,
                                            unsigned char blue, bool present) {
  m_symbolFill.Set(red, green, blue);
  m_bSymbolFill = present;
  if (m_nType == kScatter) {
    m_fill.Set(red, green, blue);
    m_bFill = present;
  }
}

// The outline stays separate from both fills, on a scatter series too.
void CSvgNodePgTrendSeries::Set_symbol_stroke(unsigned char red, unsigned char green,
                                              unsigned char blue, bool present) {
  m_symbolStroke.Set(red, green, blue);
  m_bSymbolStroke = present;
}

void CSvgNodePgTrendSeries::Set_font_color(unsigned char red, unsigned char green,
                                           unsigned char blue, bool present) {
  m_fontColor.Set(red, green, blue);
  m_bFontColor = present;
}

// The CString is built before the store begins, so the text may point into this node's own buffer.
void CSvgNodePgTrendSeries::Set_symbol_stroke_dasharray(const char16_t *text, bool present) {
  StoreTrendValue(m_strSymbolStrokeDashArray, m_bSymbolStrokeDashArray, CString(text), present);
}

void CSvgNodePgTrendSeries::Set_font_family(const char16_t *text, bool present) {
  StoreTrendValue(m_strFontFamily, m_bFontFamily, CString(text), present);
}
