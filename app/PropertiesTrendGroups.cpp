// The groups of a trend chart and of the title and legend a click on the chart selects: one
// table per group, each row's show-condition (flow, bar, position and value-type codes) a column.
#include "app/ChartPresets.h"
#include "app/CommandIds.h"
#include "app/PropertiesWnd.h"
#include "platform/WxText.h"

#include "sdk/core/AttributeEnums.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/TrendAttribute.h"

#include <algorithm>

namespace {

// An unchecked cast, as are the other helpers like it below. The rows built on it may be read only
// for a chart node; AddTrendGroup makes that test with Is before it hands the node to AddRows.
CSvgNodePgTrend &Trend(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrend &>(node);
}

// Reaches the stroke getters that charts, titles, legends, axes, graphs and series share, so one
// join or stroke row works for several node classes.
CSvgNodeGbase &Gbase(CSvgNodeBase &node) {
  return static_cast<CSvgNodeGbase &>(node);
}

// The common base of titles, legends and both axes: position, fill and font come from here. Graph
// and series rows read their fill through their own classes instead.
CSvgNodePgTrendPart &Part(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendPart &>(node);
}

// The layer that titles and legends share for x, y and the four gaps. Axis rows must not use it.
CSvgNodePgTrendBox &Box(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendBox &>(node);
}

CSvgNodePgTrendTitle &Title(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendTitle &>(node);
}

CSvgNodePgTrendLegend &Legend(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendLegend &>(node);
}

// Reads three bytes in red, green, blue order without a null test, so the getter must return at
// least three: {255, 128, 0} gives an orange. The RowValue return type lets a row's lambda return
// the call directly.
RowValue Colour(const unsigned char *rgb) {
  return wxColour(rgb[0], rgb[1], rgb[2]);
}

// Must give the same spelling as kVisibleHidden, so that the value shown is one of the row's
// choices.
RowValue Shown(bool visible) {
  return CString(visible ? u"visible" : u"hidden");
}

// The counterpart of Shown for rows whose choices are kOnOff; the two spellings have to stay
// equal.
RowValue OnOff(bool on) {
  return CString(on ? u"on" : u"off");
}

// The word of a code in a table of code and word; null when the code has none.
struct CodeWord {
  int code;
  const char16_t *word;
};

// Searches from the top, and the first row with the code wins. N is deduced from the array, so a
// table can grow without a count to maintain. With kSymbolWords, 3 gives "circle", while 4 matches
// no row and gives null.
template <std::size_t N> const char16_t *WordOf(const CodeWord (&words)[N], int code) {
  for (const CodeWord &row : words)
    if (row.code == code)
      return row.word;
  // Callers use this null in two ways: a show-condition tests for it to leave the row out, and
  // Word turns it into empty text.
  return nullptr;
}

// The label types of a legend's current value.
constexpr int kValueNumber = 2;
constexpr int kValueEngineeringUnit = 15;

// The words here and those in kJoins must match. A join code added to the node but not to this
// table makes HasJoinWord false, and the stroke-linejoin row is then left out.
const CodeWord kJoinWords[] = {
    {kLineJoinMiter, u"miter"}, {kLineJoinRound, u"round"}, {kLineJoinBevel, u"bevel"}};
// Covers codes 0 to 2. A node holding 3, say, gets no font-style row, because HasFontStyleWord
// looks the code up here.
const CodeWord kFontStyleWords[] = {{0, u"normal"}, {1, u"italic"}, {2, u"oblique"}};
// A title placed by a code other than these two gets no position row. A new placement needs an
// entry here and a word in the choices of the title's position row.
const CodeWord kTitlePositionWords[] = {{kTrendPositionTop, u"top"},
                                        {kTrendPositionCustom, u"custom"}};
// The six placements a legend can show. kTrendPositionCustom has no entry, so a legend with that
// code has no position row. The order need not follow the row's choices, since the two are matched
// by word.
const CodeWord kLegendPositionWords[] = {
    {kTrendPositionLeft, u"left"},       {kTrendPositionRight, u"right"},
    {kTrendPositionTop, u"top"},         {kTrendPositionBottom, u"bottom"},
    {kTrendPositionLeftTop, u"lefttop"}, {kTrendPositionRightTop, u"righttop"}};
// A legend whose value type is neither of these codes shows no current-value-type row, and no
// decimal-point row either, as that one needs kValueNumber.
const CodeWord kValueTypeWords[] = {{kValueNumber, u"number"},
                                    {kValueEngineeringUnit, u"engineering unit"}};

// Guards the CString from a null word. In the tables below each row that calls this has a
// show-condition on the same code table, so the empty text is a fallback for a value read without
// testing the condition.
RowValue Word(const char16_t *word) {
  return CString(word != nullptr ? word : u"");
}

// These lists stand above the row tables on purpose. Within one source file such globals are
// initialised in order of definition, so a table placed higher would read a vector that is not yet
// constructed.
const std::vector<const char16_t *> kVisibleHidden = {u"visible", u"hidden"};
const std::vector<const char16_t *> kOnOff = {u"on", u"off"};
const std::vector<const char16_t *> kJoins = {u"miter", u"round", u"bevel"};
const std::vector<const char16_t *> kFontStyles = {u"normal", u"italic", u"oblique"};
// Words and numbers are mixed because the node keeps its weight as text: "bold" and "700" are
// separate choices, and neither is converted to the other.
const std::vector<const char16_t *> kFontWeights = {
    u"normal", u"bold", u"bolder", u"lighter", u"100", u"200", u"300",
    u"400",    u"500",  u"600",    u"700",     u"800", u"900"};

// Serves two columns: as a show-condition it drops trend-cycle from a chart that does not flow,
// and as an enabling condition it governs duration.
bool FlowOn(CSvgNodeBase &node) {
  return Trend(node).Get_trend_flow();
}

// The exact opposite of FlowOn, so either duration or the pair xview-min and xview-max is enabled,
// and not both.
bool FlowOff(CSvgNodeBase &node) {
  return !Trend(node).Get_trend_flow();
}

// Used by the chart's and the title's stroke-linejoin rows, and by the series row together with
// IsBar. It must consult the same table as the row's value.
bool HasJoinWord(CSvgNodeBase &node) {
  return WordOf(kJoinWords, Gbase(node).Get_stroke_linejoin()) != nullptr;
}

// Goes through Part, so it fits titles, legends and axes but not a chart, graph or series.
bool HasFontStyleWord(CSvgNodeBase &node) {
  return WordOf(kFontStyleWords, Part(node).Get_font_style()) != nullptr;
}

// Asks for the families at each call instead of fixing them in the table. The node and context are
// ignored; the parameters are there to fit the row's choice-function column.
std::vector<CString> FontChoices(CSvgNodeBase &, const RowContext &) {
  return InstalledFontFamilies();
}

// A visibility row of the chart: the parts and the bar.
#define SHOWN_ROW(name, getter, description)                                                       \
  PropertyRowSpec {                                                                                \
    name, RowKind::Choice, kVisibleHidden, description, nullptr,                                   \
        [](CSvgNodeBase &node) { return Shown(Trend(node).getter()); }                             \
  }
// A double of the chart, shown in single precision.
#define TREND_FLOAT_ROW(name, getter, description, enabledWhen)                                    \
  PropertyRowSpec {                                                                                \
    name, RowKind::Float, {}, description, nullptr,                                                \
        [](CSvgNodeBase &node) -> RowValue { return float(Trend(node).getter()); }, 0, nullptr,    \
        {}, enabledWhen                                                                            \
  }

// Two rows depend on another setting of the same chart: trend-cycle is shown while the flow is on,
// and bar-position while the bar is visible. Changing trend-flow or bar-visible therefore changes
// which rows belong in the group.
const PropertyRowSpec kTrendPropertiesRows[] = {
    {u"trend-flow", RowKind::Choice, kOnOff, u"연속적인 그래프를 그려줍니다.", nullptr,
     [](CSvgNodeBase &node) { return OnOff(Trend(node).Get_trend_flow()); }},
    {u"trend-cycle",
     RowKind::Choice,
     {u"24", u"12", u"8", u"4", u"2", u"1"},
     u"trend의 자체 사이클을 설정합니다. 단 글로벌 사이클보다 높을 수 없습니다.",
     FlowOn,
     [](CSvgNodeBase &node) -> RowValue {
       // The cycle is a number in the node but the row's choices are words, so it is printed
       // first: 12 becomes "12", which equals the second choice.
       CString text;
       text.Format(u"%d", Trend(node).Get_trend_cycle());
       return text;
     }},
    SHOWN_ROW(u"title-visible", Get_TitleVisible,
              u"Title의 visible 또는 hidden 중 하나를 지정합니다."),
    SHOWN_ROW(u"legend-visible", Get_LegendVisible,
              u"Legend의 visible 또는 hidden 중 하나를 지정합니다."),
    SHOWN_ROW(u"xaxis-visible", Get_XaxisVisible,
              u"Xaxis의 visible 또는 hidden 중 하나를 지정합니다."),
    SHOWN_ROW(u"yaxis-visible", Get_YaxisVisible,
              u"Yaxis의 visible 또는 hidden 중 하나를 지정합니다."),
    SHOWN_ROW(u"graph-visible", Get_GraphVisible,
              u"graph의 visible 또는 hidden 중 하나를 지정합니다."),
    SHOWN_ROW(u"bar-visible", Get_bar_visible, u"bar의 visible 또는 hidden 중 하나를 지정합니다."),
    {u"bar-position",
     RowKind::Double,
     {},
     u"bar의 position값을 지정합니다.",
     [](CSvgNodeBase &node) { return Trend(node).Get_bar_visible(); },
     [](CSvgNodeBase &node) -> RowValue { return Trend(node).Get_bar_position(); }},
};

// AddTrendGroup recognises this group by the address of this array and sets the ribbon's colours
// at that point. If the table is split or replaced, that comparison has to follow. The stroke
// width is cut to a whole number here, 2.7 showing as 2, whereas titles and legends show it as a
// float.
const PropertyRowSpec kTrendBackgroundRows[] = {
    {u"fill",
     RowKind::Colour,
     {},
     u"채우기 색상을 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) { return Colour(Trend(node).Get_fill()); }},
    TREND_FLOAT_ROW(u"fill-opacity", Get_fill_opacity, u"Fill Color의 투명도를 지정합니다.",
                    nullptr),
    {u"stroke",
     RowKind::Colour,
     {},
     u"Stroke 색상을 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) { return Colour(Gbase(node).Get_stroke()); }},
    {u"stroke-opacity",
     RowKind::Float,
     {},
     u"Stroke Color의 투명도를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Gbase(node).Get_stroke_opacity(); }},
    {u"stroke-width",
     RowKind::Int,
     {},
     u"Stroke의 굵기를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return int(Gbase(node).Get_stroke_width()); },
     kRowSpin255},
    {u"stroke-linejoin", RowKind::Choice, kJoins, u"miter, round, 또는 bevel 중 하나를 지정합니다.",
     HasJoinWord,
     [](CSvgNodeBase &node) {
       // Not null when the row is shown, since HasJoinWord has found the same code in the same
       // table.
       return Word(WordOf(kJoinWords, Gbase(node).Get_stroke_linejoin()));
     }},
    {u"stroke-dasharray",
     RowKind::Text,
     {},
     u"stroke-dasharray를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(Gbase(node).Get_stroke_dasharray()); }},
};

// The high and low limits each have their own colour and opacity. No row has a condition, so the
// limits and colours stay listed while band-visible is "hidden".
const PropertyRowSpec kTrendBandRows[] = {
    SHOWN_ROW(u"band-visible", Get_band_visible,
              u"band의 visible 또는 hidden 중 하나를 지정합니다."),
    TREND_FLOAT_ROW(u"band-highlimit", Get_highlimit_band, u"band의 최대값을 지정합니다.", nullptr),
    {u"band-high-fill",
     RowKind::Colour,
     {},
     u"band 색상을 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) { return Colour(Trend(node).Get_band_high_fill()); }},
    TREND_FLOAT_ROW(u"band-high-opacity", Get_band_high_opacity, u"band 투명도를 지정합니다.",
                    nullptr),
    TREND_FLOAT_ROW(u"band-lowlimit", Get_lowlimit_band, u"band의 최소값을 지정합니다.", nullptr),
    {u"band-low-fill",
     RowKind::Colour,
     {},
     u"band 색상을 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) { return Colour(Trend(node).Get_band_low_fill()); }},
    TREND_FLOAT_ROW(u"band-low-opacity", Get_band_low_opacity, u"band 투명도를 지정합니다.",
                    nullptr),
};

// The flow conditions stand in the enabling column here, not in the show-condition column that
// trend-cycle uses. With the flow on, duration is enabled and the two x limits are not; with it
// off, the reverse. The y limits and auto-scale depend on neither.
const PropertyRowSpec kTrendAxisRows[] = {
    TREND_FLOAT_ROW(u"duration", Get_duration, u"flow상태에서 디스플레이 범위를 지정합니다.",
                    FlowOn),
    TREND_FLOAT_ROW(u"xview-min", Get_xview_min, u"x축의 최소값을 설정합니다.", FlowOff),
    TREND_FLOAT_ROW(u"xview-max", Get_xview_max, u"x축의 최대값을 설정합니다.", FlowOff),
    TREND_FLOAT_ROW(u"yview-min", Get_yview_min, u"y축의 최소값을 설정합니다.", nullptr),
    TREND_FLOAT_ROW(u"yview-max", Get_yview_max, u"y축의 최대값을 설정합니다.", nullptr),
    {u"auto-scale", RowKind::Choice, kOnOff, u"X,Y축의 값을 자동으로 조절해준다.", nullptr,
     [](CSvgNodeBase &node) { return OnOff(Trend(node).Get_auto_scale()); }},
};
#undef SHOWN_ROW
#undef TREND_FLOAT_ROW

// Each entry refers to a table above instead of holding its own rows, which is what lets
// AddTrendGroup compare row addresses. The tables must therefore last as long as this array, as
// namespace-scope constants do.
const PropertyGroupSpec kTrendChartGroups[] = {
    {u"Trend Properties", kTrendPropertiesRows},
    {u"Trend Background", kTrendBackgroundRows},
    {u"Trend BandProperties", kTrendBandRows},
    {u"Trend AxisProperties", kTrendAxisRows},
};

// A float of a title or legend.
#define PART_FLOAT_ROW(name, type, getter, description)                                            \
  PropertyRowSpec {                                                                                \
    name, RowKind::Float, {}, description, nullptr,                                                \
        [](CSvgNodeBase &node) -> RowValue { return type(node).getter(); }                         \
  }
// The type argument is the name of a cast helper, not of a class: with Gbase and Get_stroke the
// value becomes Colour(Gbase(node).Get_stroke()). The helper chosen must suit every node kind
// whose table uses the row.
#define PART_COLOUR_ROW(name, type, getter, description)                                           \
  PropertyRowSpec {                                                                                \
    name, RowKind::Colour, {}, description, nullptr,                                               \
        [](CSvgNodeBase &node) { return Colour(type(node).getter()); }                             \
  }
// Wraps the getter's text in CString, the type that Shown, OnOff and Word also give, so text rows
// and choice rows carry the same kind of value.
#define PART_TEXT_ROW(name, type, getter, description)                                             \
  PropertyRowSpec {                                                                                \
    name, RowKind::Text, {}, description, nullptr,                                                 \
        [](CSvgNodeBase &node) -> RowValue { return CString(type(node).getter()); }                \
  }

// Shared by the title, legend and both axis tables, so it may read the node through Part alone.
// The fixed choice list is empty because FontChoices supplies the names; the 0 before it fills the
// spin column and keeps the function in its right place.
const PropertyRowSpec kFontFamilyRow = {
    u"font-family",
    RowKind::Choice,
    {},
    u"font-family중 하나를 지정합니다.",
    nullptr,
    [](CSvgNodeBase &node) -> RowValue { return CString(Part(node).Get_font_family()); },
    0,
    FontChoices};
// One definition serves four tables, so a change of text or getter here shows on titles, legends
// and both axes alike.
const PropertyRowSpec kFontSizeRow =
    PART_FLOAT_ROW(u"font-size", Part, Get_font_size, u"font size를 지정합니다.");
// The condition and the value both look in kFontStyleWords: style 1 passes the condition and shows
// "italic", while an unlisted code leaves the row out.
const PropertyRowSpec kFontStyleRow = {
    u"font-style",
    RowKind::Choice,
    kFontStyles,
    u"normal, italic, 또는 oblique 중 하나를 지정합니다.",
    HasFontStyleWord,
    [](CSvgNodeBase &node) { return Word(WordOf(kFontStyleWords, Part(node).Get_font_style())); }};
// Needs no code table and no condition, because the node's weight is already text. It is an
// EditChoice row, unlike font-family and font-style, which are plain Choice rows.
const PropertyRowSpec kFontWeightRow = {
    u"font-weight",
    RowKind::EditChoice,
    kFontWeights,
    u"font weight중 하나를 지정합니다.",
    nullptr,
    [](CSvgNodeBase &node) -> RowValue { return CString(Part(node).Get_font_weight()); }};

// Titles differ from legends in offering "custom" as a position and in having a stroke-linejoin
// row. The x and y rows carry no condition, so they are listed whether the position is "top" or
// "custom".
const PropertyRowSpec kTrendTitleRows[] = {
    PART_FLOAT_ROW(u"x", Box, Get_x, u"x 좌표"),
    PART_FLOAT_ROW(u"y", Box, Get_y, u"x 좌표"),
    {u"position",
     RowKind::Choice,
     {u"top", u"custom"},
     u"제목의 위치를 지정해줍니다.",
     [](CSvgNodeBase &node) {
       // Tests the same table that the value below reads, so a title with an unlisted position
       // code has no row instead of one with an empty choice.
       return WordOf(kTitlePositionWords, Part(node).Get_position()) != nullptr;
     },
     [](CSvgNodeBase &node) {
       // With kTrendPositionCustom in the node this gives "custom", the second of the row's
       // choices.
       return Word(WordOf(kTitlePositionWords, Part(node).Get_position()));
     }},
    PART_COLOUR_ROW(u"fill", Part, Get_fill, u"점 모양의 색 지정"),
    PART_FLOAT_ROW(u"fill-opacity", Part, Get_fill_opacity, u"배경의 투명도를 지정합니다."),
    PART_COLOUR_ROW(u"stroke", Gbase, Get_stroke, u"점 모양의 테두리색 지정"),
    PART_FLOAT_ROW(u"stroke-opacity", Gbase, Get_stroke_opacity, u"외곽선의 투명도를 지정합니다."),
    PART_FLOAT_ROW(u"stroke-width", Gbase, Get_stroke_width, u"외곽선의 굵기를 지정합니다."),
    {u"stroke-linejoin", RowKind::Choice, kJoins, u"miter, round, 또는 bevel 중 하나를 지정합니다.",
     HasJoinWord,
     [](CSvgNodeBase &node) {
       // The same lookup as in the chart's background rows; Gbase makes it valid for a title as
       // well.
       return Word(WordOf(kJoinWords, Gbase(node).Get_stroke_linejoin()));
     }},
    PART_TEXT_ROW(u"stroke-dasharray", Gbase, Get_stroke_dasharray,
                  u"title의 외곽선 스타일을 지정합니다."),
    PART_TEXT_ROW(u"title", Title, Get_title, u"타이틀 텍스트"),
    PART_COLOUR_ROW(u"font-color", Part, Get_font_color, u"제목의 글자색상"),
    kFontFamilyRow,
    kFontSizeRow,
    kFontStyleRow,
    kFontWeightRow,
    PART_FLOAT_ROW(u"gap-left", Box, Get_gap_left, u"왼쪽 여백"),
    PART_FLOAT_ROW(u"gap-right", Box, Get_gap_right, u"오른쪽 여백"),
    PART_FLOAT_ROW(u"gap-top", Box, Get_gap_top, u"위쪽 여백"),
    PART_FLOAT_ROW(u"gap-bottom", Box, Get_gap_bottom, u"아래쪽 여백"),
};

// A count of decimals applies to a value shown as a number. With kValueEngineeringUnit, 15, in the
// legend this is false and the decimal-point row is left out.
bool IsNumberValueType(CSvgNodeBase &node) {
  return Legend(node).Get_current_value_type() == kValueNumber;
}

// Mixes three views of one node: Part for position, fill and font, Box for the four gaps, and
// Legend for what titles lack. A row moved to the title table must not read through Legend.
const PropertyRowSpec kTrendLegendRows[] = {
    {u"position",
     RowKind::Choice,
     {u"top", u"bottom", u"left", u"lefttop", u"right", u"righttop"},
     u"legend의 위치를 지정해줍니다.",
     [](CSvgNodeBase &node) {
       // False for a code such as kTrendPositionCustom, which titles can show but the legend's
       // choices do not contain.
       return WordOf(kLegendPositionWords, Part(node).Get_position()) != nullptr;
     },
     [](CSvgNodeBase &node) {
       // Compound placements are single words without a separator: kTrendPositionLeftTop gives
       // "lefttop", spelled exactly as in the choices.
       return Word(WordOf(kLegendPositionWords, Part(node).Get_position()));
     }},
    {u"current-value-display", RowKind::Choice, kOnOff,
     u"legend에서 현재값을 표시하는 기능을 수행합니다.", nullptr,
     [](CSvgNodeBase &node) { return OnOff(Legend(node).Get_current_value_display()); }},
    {u"current-value-type",
     RowKind::Choice,
     {u"number", u"engineering unit"},
     u"legend에서 현재값의 라벨 타입을 지정합니다.",
     [](CSvgNodeBase &node) {
       // Depends on the value type alone, not on current-value-display: the type can be shown
       // while the display is "off".
       return WordOf(kValueTypeWords, Legend(node).Get_current_value_type()) != nullptr;
     },
     [](CSvgNodeBase &node) {
       // Code 2 gives "number" and code 15 "engineering unit"; the gap between the codes is why
       // this is a lookup and not an index into the choices.
       return Word(WordOf(kValueTypeWords, Legend(node).Get_current_value_type()));
     }},
    {u"current-value-decimal-point",
     RowKind::Int,
     {},
     u"legend에서 현재값의 소수점 자리수를 지정합니다.",
     IsNumberValueType,
     [](CSvgNodeBase &node) -> RowValue { return Legend(node).Get_current_value_decimal_point(); }},
    PART_FLOAT_ROW(u"custom-x", Legend, Get_custom_x, u"legend x위치 미세조정"),
    PART_FLOAT_ROW(u"custom-y", Legend, Get_custom_y, u"legend y위치 미세조정"),
    PART_FLOAT_ROW(u"gap-left", Box, Get_gap_left, u"왼쪽 여백의 값."),
    PART_FLOAT_ROW(u"gap-right", Box, Get_gap_right, u"오른쪽 여백의 값."),
    PART_FLOAT_ROW(u"gap-top", Box, Get_gap_top, u"위쪽 여백의 값."),
    PART_FLOAT_ROW(u"gap-bottom", Box, Get_gap_bottom, u"아래쪽 여백의 값."),
    PART_FLOAT_ROW(u"gap-row", Legend, Get_gap_row, u"줄 사이 간격"),
    PART_FLOAT_ROW(u"gap-symbol-text", Legend, Get_gap_symbol_text, u"symbol과 text의 여백의 값."),
    PART_FLOAT_ROW(u"gap-series", Legend, Get_gap_series, u"symbol과 text의 여백의 값."),
    PART_FLOAT_ROW(u"gap-text-currentvalue", Legend, Get_gap_text_currentvalue,
                   u"text와 value 여백의 값."),
    PART_COLOUR_ROW(u"fill", Part, Get_fill, u"배경 색"),
    PART_FLOAT_ROW(u"fill-opacity", Part, Get_fill_opacity, u"배경 투명도"),
    PART_COLOUR_ROW(u"stroke", Gbase, Get_stroke, u"외곽선 색"),
    PART_FLOAT_ROW(u"stroke-opacity", Gbase, Get_stroke_opacity, u"외곽선의 투명도"),
    PART_FLOAT_ROW(u"stroke-width", Gbase, Get_stroke_width, u"외곽선의 굵기"),
    PART_TEXT_ROW(u"stroke-dasharray", Gbase, Get_stroke_dasharray, u"외곽선의 스타일."),
    PART_FLOAT_ROW(u"symbol-size", Legend, Get_symbol_size, u"심볼 크기"),
    PART_COLOUR_ROW(u"font-color", Part, Get_font_color, u"글꼴 색"),
    kFontFamilyRow,
    kFontSizeRow,
    kFontStyleRow,
    kFontWeightRow,
};
#undef PART_FLOAT_ROW
#undef PART_COLOUR_ROW
#undef PART_TEXT_ROW

// Covers what the x and y axis have in common, so the shared row macros below expand unchanged in
// both tables.
CSvgNodePgTrendAxis &Axis(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendAxis &>(node);
}

// An x axis sits above or below the graph. The left and right codes are absent, so an x axis
// carrying one of them gets no position row.
const CodeWord kXaxisPositionWords[] = {{kTrendPositionTop, u"top"},
                                        {kTrendPositionBottom, u"bottom"}};
// The y axis takes the other two sides. Keeping a table per axis stops either position row from
// showing a side its choices do not offer.
const CodeWord kYaxisPositionWords[] = {{kTrendPositionLeft, u"left"},
                                        {kTrendPositionRight, u"right"}};

// Compares with kValueNumber, the constant introduced for the legend's value type, so the two
// settings must go on using the same code for "number". A date format makes this false and removes
// the decimal-point row.
bool IsNumberLabel(CSvgNodeBase &node) {
  return Axis(node).Get_label_format() == kValueNumber;
}

// Returns the getter's value without a cast. A getter that returns a double is handled elsewhere
// by NARROW_ROW or TREND_FLOAT_ROW, which convert to float first.
#define AXIS_FLOAT_ROW(name, type, getter, description)                                            \
  PropertyRowSpec {                                                                                \
    name, RowKind::Float, {}, description, nullptr,                                                \
        [](CSvgNodeBase &node) -> RowValue { return type(node).getter(); }                         \
  }
// Used inside AXIS_SCALE_AND_LINE_ROWS, which is expanded where the axis tables name it. This
// definition has to stay in force until both tables have been written; the #undef lines come after
// them.
#define AXIS_COLOUR_ROW(name, type, getter, description)                                           \
  PropertyRowSpec {                                                                                \
    name, RowKind::Colour, {}, description, nullptr,                                               \
        [](CSvgNodeBase &node) { return Colour(type(node).getter()); }                             \
  }
// The rows of both axes after their position, up to their label format.
#define AXIS_SCALE_AND_LINE_ROWS                                                                   \
  {u"mainscale", RowKind::Choice,                                                                  \
   kOnOff,       u"주 눈금 표시여부를 설정합니다.",                                                \
   nullptr,      [](CSvgNodeBase &node) { return OnOff(Axis(node).Get_mainscale()); }},                                                      \
      AXIS_FLOAT_ROW(u"scale-length", Axis, Get_scale_length, u"주 눈금의 길이를 지정합니다."),    \
      AXIS_FLOAT_ROW(u"tick", Axis, Get_tick, u"축과 눈금사이의 간격을 지정합니다."),              \
      AXIS_COLOUR_ROW(u"fill", Part, Get_fill, u"배경 색상을 지정합니다."),                        \
      AXIS_FLOAT_ROW(u"fill-opacity", Part, Get_fill_opacity, u"배경의 투명도"),                   \
      AXIS_COLOUR_ROW(u"stroke", Gbase, Get_stroke, u"라인 색상을 지정합니다."),                   \
      AXIS_FLOAT_ROW(u"stroke-opacity", Gbase, Get_stroke_opacity, u"외곽선의 투명도"),            \
      AXIS_FLOAT_ROW(u"stroke-width", Gbase, Get_stroke_width, u"외곽선의 굵기"),                  \
      {u"stroke-dasharray",                                                                        \
       RowKind::Text,                                                                              \
       {},                                                                                         \
       u"외곽선의 스타일.",                                                                        \
       nullptr,                                                                                    \
       [](CSvgNodeBase &node) -> RowValue {                                                        \
         return CString(Gbase(node).Get_stroke_dasharray());                                       \
       }},                                                                                         \
      AXIS_COLOUR_ROW(u"font-color", Part, Get_font_color, u"라벨 색상을 지정합니다.")
// The rows of both axes after their label format.
#define AXIS_LABEL_ROWS                                                                            \
  {u"decimal-point",                                                                               \
   RowKind::Int,                                                                                   \
   {},                                                                                             \
   u"소수점 자리수",                                                                               \
   IsNumberLabel,                                                                                  \
   [](CSvgNodeBase &node) -> RowValue { return Axis(node).Get_decimal_point(); }},                 \
      kFontFamilyRow, kFontSizeRow, kFontStyleRow, kFontWeightRow

// The node supplies the format as text, so no code table is needed. Both axes use it although
// their choices differ; the text has to be spelled as in the choices of the axis concerned.
RowValue LabelFormat(CSvgNodeBase &node) {
  return CString(Axis(node).Get_label_format_text());
}

// The two shared macros surround the label-format row because its choices are the part that
// differs between the axes there. Each macro expands to several rows without a final comma, so the
// comma after its name in the table is required.
const PropertyRowSpec kTrendXaxisRows[] = {
    {u"position",
     RowKind::Choice,
     {u"top", u"bottom"},
     u"X축의 위치를 지정해줍니다.",
     [](CSvgNodeBase &node) {
       // Uses the x axis table, not the legend's larger one, where a left position would pass and
       // then show a word this row does not offer.
       return WordOf(kXaxisPositionWords, Part(node).Get_position()) != nullptr;
     },
     [](CSvgNodeBase &node) {
       // Reads the code again instead of reusing the condition's result: condition and value are
       // separate functions that share no state.
       return Word(WordOf(kXaxisPositionWords, Part(node).Get_position()));
     }},
    AXIS_SCALE_AND_LINE_ROWS,
    {u"label-format",
     RowKind::Choice,
     {u"text", u"number", u"yyyy-mm-dd", u"yyyy-mm", u"yyyy", u"yy-mm-dd", u"yy-mm", u"yy",
      u"hh:mm:ss.ms", u"hh:mm:ss", u"yyyy-mm-dd hh:mm:ss.ms", u"yyyy-mm-dd hh:mm:ss",
      u"yy-mm-dd hh:mm:ss.ms", u"yy-mm-dd hh:mm:ss"},
     u"X축의 라벨의 표현 방식을 지정합니다.",
     nullptr,
     LabelFormat},
    AXIS_LABEL_ROWS,
};

// Offers no date or time formats, unlike the x axis. Rows common to both axes belong in the
// macros, so that the two tables stay alike.
const PropertyRowSpec kTrendYaxisRows[] = {
    {u"position",
     RowKind::Choice,
     {u"left", u"right"},
     u"Y축의 위치를 지정해줍니다.",
     [](CSvgNodeBase &node) {
       // The opposite choice to the x axis: a top or bottom code finds no word here, and the row
       // is left out.
       return WordOf(kYaxisPositionWords, Part(node).Get_position()) != nullptr;
     },
     [](CSvgNodeBase &node) {
       // kTrendPositionRight gives "right", the second choice of this row.
       return Word(WordOf(kYaxisPositionWords, Part(node).Get_position()));
     }},
    AXIS_SCALE_AND_LINE_ROWS,
    {u"label-format",
     RowKind::Choice,
     {u"number", u"engineering unit"},
     u"Y축의 라벨의 표현 방식을 지정합니다.",
     nullptr,
     LabelFormat},
    AXIS_LABEL_ROWS,
};
#undef AXIS_FLOAT_ROW
#undef AXIS_COLOUR_ROW
#undef AXIS_SCALE_AND_LINE_ROWS
#undef AXIS_LABEL_ROWS

// Valid for a graph node itself, not for the chart that contains it; AddTrendGroup gets from one
// to the other with TrendGraphOf.
CSvgNodePgTrendGraph &Graph(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendGraph &>(node);
}

// The series rows test the type code through this cast as well, so even their show-conditions must
// be called with a series node.
CSvgNodePgTrendSeries &Series(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendSeries &>(node);
}

// A double of a graph or series, shown in single precision.
#define NARROW_ROW(name, type, getter, description)                                                \
  PropertyRowSpec {                                                                                \
    name, RowKind::Float, {}, description, nullptr,                                                \
        [](CSvgNodeBase &node) -> RowValue { return float(type(node).getter()); }                  \
  }
// An integer row with a spin control, the node's number with its fraction cut off.
#define SPIN_ROW(name, type, getter, description, spin)                                            \
  PropertyRowSpec {                                                                                \
    name, RowKind::Int, {}, description, nullptr,                                                  \
        [](CSvgNodeBase &node) -> RowValue { return int(type(node).getter()); }, spin              \
  }
// The same expansion as the colour rows of titles and axes, whose macros are no longer defined at
// this point. With Graph it reads the graph's own fill, with Gbase the shared stroke.
#define COLOUR_ROW(name, type, getter, description)                                                \
  PropertyRowSpec {                                                                                \
    name, RowKind::Colour, {}, description, nullptr,                                               \
        [](CSvgNodeBase &node) { return Colour(type(node).getter()); }                             \
  }
// Also carries values that are long or structured, such as a series' data, as plain text; nothing
// is parsed on the way to the row.
#define TEXT_ROW(name, type, getter, description)                                                  \
  PropertyRowSpec {                                                                                \
    name, RowKind::Text, {}, description, nullptr,                                                 \
        [](CSvgNodeBase &node) -> RowValue { return CString(type(node).getter()); }                \
  }

// Sizes and opacities held as doubles are narrowed, while stroke-opacity is written out because
// its Gbase getter needs no cast. The spin rows cut fractions off: a stroke width of 1.5 shows as
// 1, although the node still holds 1.5.
const PropertyRowSpec kTrendGraphRows[] = {
    NARROW_ROW(u"x", Graph, Get_x, u"그래프의 x위치"),
    NARROW_ROW(u"y", Graph, Get_y, u"그래프의 y위치"),
    NARROW_ROW(u"width", Graph, Get_width, u"그래프의 너비"),
    NARROW_ROW(u"height", Graph, Get_height, u"그래프의 높이"),
    SPIN_ROW(u"xaxis-count", Graph, Get_xaxis_count, u"X 그리드 개수", kRowSpin50),
    SPIN_ROW(u"xaxis-subcount", Graph, Get_xaxis_subcount, u"X 서브그리드 개수", kRowSpin50),
    SPIN_ROW(u"yaxis-count", Graph, Get_yaxis_count, u"Y 그리드 개수", kRowSpin50),
    SPIN_ROW(u"yaxis-subcount", Graph, Get_yaxis_subcount, u"Y 서브그리드 개수", kRowSpin50),
    COLOUR_ROW(u"fill", Graph, Get_fill, u"graph 배경색상을 지정합니다."),
    NARROW_ROW(u"fill-opacity", Graph, Get_fill_opacity, u"배경의 투명도를 지정합니다."),
    COLOUR_ROW(u"stroke", Gbase, Get_stroke, u"라인 색상을 지정합니다."),
    {u"stroke-opacity",
     RowKind::Float,
     {},
     u"Stroke Color의 투명도를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Gbase(node).Get_stroke_opacity(); }},
    TEXT_ROW(u"stroke-dasharray", Gbase, Get_stroke_dasharray, u"stroke-dasharray를 지정합니다."),
    SPIN_ROW(u"stroke-width", Gbase, Get_stroke_width, u"선의 굵기를 지정합니다.", kRowSpin5),
    COLOUR_ROW(u"grid-stroke", Graph, Get_grid_stroke, u"grid 라인 색상을 지정합니다."),
    NARROW_ROW(u"grid-stroke-opacity", Graph, Get_grid_stroke_opacity,
               u"grid Stroke Color의 투명도를 지정합니다."),
    TEXT_ROW(u"grid-stroke-dasharray", Graph, Get_grid_stroke_dasharray,
             u"grid stroke-dasharray를 지정합니다."),
    SPIN_ROW(u"grid-stroke-width", Graph, Get_grid_stroke_width, u"grid 선의 굵기를 지정합니다.",
             kRowSpin5),
};

// The series kinds: a bar (2) has no word of its own among the choices.
constexpr int kSeriesBar = 2;
// The same code as the "histogram" entry in kSeriesTypeWords; the two must change together, or
// histogram-interval would appear for another kind of series.
constexpr int kSeriesHistogram = 5;
// Codes and choices are in different orders: 3 is "area" here, but that word is the third choice
// after "scatter", whose code is 4. The lookup by word makes the orders independent.
const CodeWord kSeriesTypeWords[] = {{1, u"line"},      {3, u"area"}, {4, u"scatter"},
                                     {5, u"histogram"}, {6, u"stem"}, {7, u"stair"}};
// The symbol kinds: a star (4) has none.
const CodeWord kSymbolWords[] = {{1, u"rect"}, {2, u"triangle"}, {3, u"circle"}, {5, u"none"}};
// The flat cap is shown as "butt", so the constant's name and the word differ. A code outside
// these three leaves the stroke-linecap row out.
const CodeWord kCapWords[] = {
    {kLineCapFlat, u"butt"}, {kLineCapRound, u"round"}, {kLineCapSquare, u"square"}};

// Decides whether fill, fill-opacity and stroke-linejoin are shown. A histogram has type 5, not 2,
// so this is false for it and those three rows are left out.
bool IsBar(CSvgNodeBase &node) {
  return Series(node).Get_type() == kSeriesBar;
}

const PropertyRowSpec kTrendSeriesVariableRows[] = {
    TEXT_ROW(u"variable", Series, Get_variable, u"variable"),
};

// The rows follow the series type. Type 2 drops series-type and adds fill, fill-opacity and, with
// a known join, stroke-linejoin. Type 5 shows "histogram" and adds histogram-interval. Type 1
// shows "line" and gets none of these extra rows. The stroke and symbol rows do not test the type.
const PropertyRowSpec kTrendSeriesRows[] = {
    {u"series-type",
     RowKind::Choice,
     {u"line", u"scatter", u"area", u"histogram", u"stair", u"stem"},
     u"series의 종류를 지정합니다.",
     [](CSvgNodeBase &node) {
       // For a bar the lookup of 2 fails and the row is absent, so no choice is shown that would
       // misstate the type.
       return WordOf(kSeriesTypeWords, Series(node).Get_type()) != nullptr;
     },
     [](CSvgNodeBase &node) { return Word(WordOf(kSeriesTypeWords, Series(node).Get_type())); }},
    {u"histogram-interval",
     RowKind::Float,
     {},
     u"histogram의 bar모양 간격",
     [](CSvgNodeBase &node) { return Series(node).Get_type() == kSeriesHistogram; },
     [](CSvgNodeBase &node) -> RowValue { return float(Series(node).Get_histogram_interval()); }},
    {u"fill",
     RowKind::Colour,
     {},
     u"배경의 색을 지정합니다.",
     IsBar,
     [](CSvgNodeBase &node) { return Colour(Series(node).Get_fill()); }},
    {u"fill-opacity",
     RowKind::Float,
     {},
     u"배경의 투명도를 지정합니다.",
     IsBar,
     [](CSvgNodeBase &node) -> RowValue { return float(Series(node).Get_fill_opacity()); }},
    COLOUR_ROW(u"stroke", Gbase, Get_stroke, u"선 색상을 지정합니다."),
    {u"stroke-opacity",
     RowKind::Float,
     {},
     u"선 투명도",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Gbase(node).Get_stroke_opacity(); }},
    {u"stroke-width",
     RowKind::Float,
     {},
     u"선 굵기",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Gbase(node).Get_stroke_width(); }},
    {u"stroke-linejoin", RowKind::Choice, kJoins, u"miter, round, 또는 bevel 중 하나를 지정합니다.",
     [](CSvgNodeBase &node) { return IsBar(node) && HasJoinWord(node); },
     [](CSvgNodeBase &node) {
       // Reached for a bar whose join code has a word; the condition above joins both tests with
       // &&, so the join is not looked up for other types.
       return Word(WordOf(kJoinWords, Gbase(node).Get_stroke_linejoin()));
     }},
    {u"stroke-linecap",
     RowKind::Choice,
     {u"butt", u"round", u"square"},
     u"butt, round, 또는 square 중 하나를 지정합니다.",
     [](CSvgNodeBase &node) {
       // Unlike the join row, this one does not ask for a bar: a series of any type with a listed
       // cap code shows it.
       return WordOf(kCapWords, Gbase(node).Get_stroke_linecap()) != nullptr;
     },
     [](CSvgNodeBase &node) { return Word(WordOf(kCapWords, Gbase(node).Get_stroke_linecap())); }},
    TEXT_ROW(u"stroke-dasharray", Gbase, Get_stroke_dasharray, u"series의 선 스타일"),
    {u"symbol-type",
     RowKind::Choice,
     {u"none", u"circle", u"triangle", u"rect"},
     u"점의 모양 지정",
     [](CSvgNodeBase &node) {
       // A star, code 4, hides this row but not the symbol colour, stroke and size rows below.
       // "none", code 5, is a listed word, so the row remains and a symbol can be chosen again.
       return WordOf(kSymbolWords, Series(node).Get_symbol_type()) != nullptr;
     },
     [](CSvgNodeBase &node) { return Word(WordOf(kSymbolWords, Series(node).Get_symbol_type())); }},
    COLOUR_ROW(u"symbol-fill", Series, Get_symbol_fill, u"점 모양의 색 지정"),
    NARROW_ROW(u"symbol-fill-opacity", Series, Get_symbol_fill_opacity, u"점 모양의 투명도"),
    COLOUR_ROW(u"symbol-stroke", Series, Get_symbol_stroke, u"점 모양의 테두리색 지정"),
    NARROW_ROW(u"symbol-stroke-opacity", Series, Get_symbol_stroke_opacity,
               u"점 모양의 테두리색 투명도"),
    NARROW_ROW(u"symbol-stroke-width", Series, Get_symbol_stroke_width, u"점 모양 테두리 굵기"),
    TEXT_ROW(u"symbol-stroke-dasharray", Series, Get_symbol_stroke_dasharray,
             u"점 모양 테두리의 스타일"),
    SPIN_ROW(u"symbol-size-x", Series, Get_symbol_size_x, u"점 모양의 크기 지정", kRowSpin100),
    SPIN_ROW(u"symbol-size-y", Series, Get_symbol_size_y, u"점 모양의 크기 지정", kRowSpin100),
    {u"series-max-size",
     RowKind::Int,
     {},
     u"series의 최대 크기",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return int(Series(node).Get_series_max_size()); }},
    TEXT_ROW(u"data", Series, Get_Data, u"Data값을 보여줍니다."),
};

// The two type rows read their words straight from the node, so there is no code table to extend,
// but the choices must match the node's spelling. No row has a condition: the colour and volume
// limits are listed even when elevation-type is "none".
const PropertyRowSpec kElevationRows[] = {
    {u"elevation-type",
     RowKind::Choice,
     {u"none", u"color", u"volume", u"color+volume"},
     u"elevation 타입 지정",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(Series(node).Get_elevation_type()); }},
    {u"color-min",
     RowKind::Float,
     {},
     u"min - elevation",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Series(node).Get_color_min(); }},
    {u"color-max",
     RowKind::Float,
     {},
     u"max - elevation",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Series(node).Get_color_max(); }},
    TEXT_ROW(u"color-elevation", Series, Get_color_elevation, u"color - Elevation."),
    {u"volume-type",
     RowKind::Choice,
     {u"none", u"cx", u"cy", u"cx+cy", u"height", u"rotation", u"position-x", u"position-y"},
     u"volume 타입 지정",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(Series(node).Get_volume_type()); }},
    {u"volume-min",
     RowKind::Float,
     {},
     u"min - elevation",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Series(node).Get_volume_min(); }},
    {u"volume-max",
     RowKind::Float,
     {},
     u"max - elevation",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Series(node).Get_volume_max(); }},
    TEXT_ROW(u"volume-elevation", Series, Get_volume_elevation, u"volume - Elevation."),
    TEXT_ROW(u"elevation-data", Series, Get_elevation_data, u"color - Elevation."),
};
#undef NARROW_ROW
#undef SPIN_ROW
#undef COLOUR_ROW
#undef TEXT_ROW

// The variable has a group of its own ahead of the drawing settings. AddTrendSeriesGroup walks
// this array in order, so the order here is the order in which the groups are appended.
const PropertyGroupSpec kTrendSeriesGroups[] = {
    {u"TrendSeries Variable", kTrendSeriesVariableRows},
    {u"TrendSeries Properties", kTrendSeriesRows},
    {u"Elevation", kElevationRows},
};

// Both tests matter. The code separates kinds that could share a class, and the dynamic_cast
// proves the class that the unchecked helpers rely on afterwards. The code is compared first, so
// the cast is skipped for other kinds of node.
template <typename Node> bool Is(CSvgNodeBase &node, int code) {
  return node.Get_pg_type() == code && dynamic_cast<Node *>(&node) != nullptr;
}

// Takes the same three bytes as Colour but returns a plain wxColour, because the ribbon setters
// take a colour and not a RowValue.
wxColour ColourOf(const unsigned char *rgb) {
  return wxColour(rgb[0], rgb[1], rgb[2]);
}

} // namespace

// Gives a view of the constant table, with nothing copied or owned by the caller. The getters and
// conditions inside cast without a check, so they may be called only with a chart node. The
// accessors below follow the same rule for their own kinds.
std::span<const PropertyGroupSpec> TrendChartGroups() {
  return kTrendChartGroups;
}

// Returns rows without a caption, since a title has a single group; AddTrendTitleGroup supplies
// the heading.
std::span<const PropertyRowSpec> TrendTitleGroupRows() {
  return kTrendTitleRows;
}

// Read the rows with a legend node: a title would satisfy the Part and Box rows but not those that
// cast to Legend.
std::span<const PropertyRowSpec> TrendLegendGroupRows() {
  return kTrendLegendRows;
}

// These rows describe the graph node inside a chart; TrendChartGroups covers the chart around it.
std::span<const PropertyRowSpec> TrendGraphGroupRows() {
  return kTrendGraphRows;
}

// Returns groups and not rows because a series fills three captioned sections.
std::span<const PropertyGroupSpec> TrendSeriesGroups() {
  return kTrendSeriesGroups;
}

// Its rows cast to the common axis class, so it is the x axis table's positions and label formats
// that tie it to an x axis.
std::span<const PropertyRowSpec> TrendXaxisGroupRows() {
  return kTrendXaxisRows;
}

// Kept apart from the x axis rows because a position or format valid for one axis can be missing
// from the other's choices.
std::span<const PropertyRowSpec> TrendYaxisGroupRows() {
  return kTrendYaxisRows;
}

// The node is dereferenced at once, so it must not be null. Another kind of node adds nothing and
// leaves the ribbon as it was. For a chart, four groups are appended and the ribbon's colours are
// set along the way.
void CPropertiesWnd::AddTrendGroup(CSvgNodeBase *node) {
  if (!Is<CSvgNodePgTrend>(*node, DEF_NODE_PG_TREND))
    return;
  auto &trend = static_cast<CSvgNodePgTrend &>(*node);
  // Can be null, which is tested before the graph's colours are read; the chart's own rows and
  // buttons do not depend on it.
  CSvgNodePgTrendGraph *graph = TrendGraphOf(trend);
  IPropertiesHost *host = m_pHost;
  for (const PropertyGroupSpec &group : TrendChartGroups()) {
    // Done before the host is looked at, so a pane without a host still lists every group.
    AddRows(AppendGroup(group.caption), group.rows, *node);
    // An address comparison, not one of contents. It lets just the second of the four groups
    // through, so the ribbon is set once per call; the other groups go on to the next turn of the
    // loop.
    if (host == nullptr || group.rows.data() != kTrendBackgroundRows)
      continue;
    // Shows the chart's current fill on the button, the same bytes that the "fill" row of this
    // group has just read.
    host->SetRibbonColorButton(ID_TREND_FILL, ColourOf(trend.Get_fill()));
    host->SetRibbonColorButton(ID_TREND_OUTLINE, ColourOf(trend.Get_stroke()));
    if (graph != nullptr) {
      // The graph's colours go to buttons of their own. For a chart without a graph these two
      // calls are skipped and the buttons keep what they showed.
      host->SetRibbonColorButton(ID_GRAPH_FILL, ColourOf(graph->Get_fill()));
      host->SetRibbonColorButton(ID_GRAPH_OUTLINE, ColourOf(graph->Get_stroke()));
    }
  }
}

// Needs a non-null node, and does nothing for one that is not a title. It leaves the ribbon alone,
// unlike the chart and graph groups.
void CPropertiesWnd::AddTrendTitleGroup(CSvgNodeBase *node) {
  if (Is<CSvgNodePgTrendTitle>(*node, DEF_NODE_PG_TRENDTITLE))
    AddRows(AppendGroup(u"TrendTitle Properties"), TrendTitleGroupRows(), *node);
}

// The test comes before AppendGroup, so a node of another kind does not leave an empty caption in
// the grid.
void CPropertiesWnd::AddTrendLegendGroup(CSvgNodeBase *node) {
  if (Is<CSvgNodePgTrendLegend>(*node, DEF_NODE_PG_TRENDLEGEND))
    AddRows(AppendGroup(u"TrendLegend Properties"), TrendLegendGroupRows(), *node);
}

// Tests for the x axis class itself and not the common axis base: a y axis would pass the casts in
// these rows but have the wrong choices.
void CPropertiesWnd::AddTrendXaxisGroup(CSvgNodeBase *node) {
  if (Is<CSvgNodePgTrendXaxis>(*node, DEF_NODE_PG_TRENDXAXIS))
    AddRows(AppendGroup(u"TrendXaxis Properties"), TrendXaxisGroupRows(), *node);
}

// An x axis fails the code test here, so a single axis node cannot receive both axis groups.
void CPropertiesWnd::AddTrendYaxisGroup(CSvgNodeBase *node) {
  if (Is<CSvgNodePgTrendYaxis>(*node, DEF_NODE_PG_TRENDYAXIS))
    AddRows(AppendGroup(u"TrendYaxis Properties"), TrendYaxisGroupRows(), *node);
}

// One test at the top covers the three groups, because their rows all cast to the same series
// class or to its Gbase part.
void CPropertiesWnd::AddTrendSeriesGroup(CSvgNodeBase *node) {
  if (!Is<CSvgNodePgTrendSeries>(*node, DEF_NODE_PG_TRENDSERIES))
    return;
  // The groups are appended whatever the series type; the type decides through the row conditions
  // what "TrendSeries Properties" contains.
  for (const PropertyGroupSpec &group : TrendSeriesGroups())
    AddRows(AppendGroup(group.caption), group.rows, *node);
}

// Handles a graph that is itself the node shown, while AddTrendGroup reaches the graph from its
// chart.
void CPropertiesWnd::AddTrendGraphGroup(CSvgNodeBase *node) {
  if (!Is<CSvgNodePgTrendGraph>(*node, DEF_NODE_PG_TRENDGRAPH))
    return;
  // Precedes the host test, so the rows appear even where there is no ribbon to update.
  AddRows(AppendGroup(u"TrendGraph Properties"), TrendGraphGroupRows(), *node);
  if (IPropertiesHost *host = m_pHost) {
    auto &graph = static_cast<CSvgNodePgTrendGraph &>(*node);
    // Sets the same two buttons that AddTrendGroup sets from the chart's graph, so they show the
    // same colours whether the chart or its graph is selected. The chart's own fill and outline
    // buttons are left unchanged.
    host->SetRibbonColorButton(ID_GRAPH_FILL, ColourOf(graph.Get_fill()));
    host->SetRibbonColorButton(ID_GRAPH_OUTLINE, ColourOf(graph.Get_stroke()));
  }
}
