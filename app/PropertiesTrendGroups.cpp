// The groups of a trend chart and of the title and legend a click on the chart selects: one
// table per group, each row's show-condition (flow, bar, position and value-type codes) a column.
#include "app/MainFrame.h"
#include "app/PropertiesWnd.h"
#include "app/WxText.h"

#include "sdk/core/AttributeEnums.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/TrendAttribute.h"

#include <wx/fontenum.h>

#include <algorithm>

namespace {

CSvgNodePgTrend &Trend(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrend &>(node);
}

CSvgNodeGbase &Gbase(CSvgNodeBase &node) {
  return static_cast<CSvgNodeGbase &>(node);
}

CSvgNodePgTrendPart &Part(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendPart &>(node);
}

CSvgNodePgTrendBox &Box(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendBox &>(node);
}

CSvgNodePgTrendTitle &Title(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendTitle &>(node);
}

CSvgNodePgTrendLegend &Legend(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendLegend &>(node);
}

RowValue Colour(const unsigned char *rgb) {
  return wxColour(rgb[0], rgb[1], rgb[2]);
}

RowValue Shown(bool visible) {
  return CString(visible ? u"visible" : u"hidden");
}

RowValue OnOff(bool on) {
  return CString(on ? u"on" : u"off");
}

// The word of a code in a table of code and word; null when the code has none.
struct CodeWord {
  int code;
  const char16_t *word;
};

template <std::size_t N> const char16_t *WordOf(const CodeWord (&words)[N], int code) {
  for (const CodeWord &row : words)
    if (row.code == code)
      return row.word;
  return nullptr;
}

// The label types of a legend's current value.
constexpr int kValueNumber = 2;
constexpr int kValueEngineeringUnit = 15;

const CodeWord kJoinWords[] = {
    {kLineJoinMiter, u"miter"}, {kLineJoinRound, u"round"}, {kLineJoinBevel, u"bevel"}};
const CodeWord kFontStyleWords[] = {{0, u"normal"}, {1, u"italic"}, {2, u"oblique"}};
const CodeWord kTitlePositionWords[] = {{kTrendPositionTop, u"top"},
                                        {kTrendPositionCustom, u"custom"}};
const CodeWord kLegendPositionWords[] = {
    {kTrendPositionLeft, u"left"},       {kTrendPositionRight, u"right"},
    {kTrendPositionTop, u"top"},         {kTrendPositionBottom, u"bottom"},
    {kTrendPositionLeftTop, u"lefttop"}, {kTrendPositionRightTop, u"righttop"}};
const CodeWord kValueTypeWords[] = {{kValueNumber, u"number"},
                                    {kValueEngineeringUnit, u"engineering unit"}};

RowValue Word(const char16_t *word) {
  return CString(word != nullptr ? word : u"");
}

const std::vector<const char16_t *> kVisibleHidden = {u"visible", u"hidden"};
const std::vector<const char16_t *> kOnOff = {u"on", u"off"};
const std::vector<const char16_t *> kJoins = {u"miter", u"round", u"bevel"};
const std::vector<const char16_t *> kFontStyles = {u"normal", u"italic", u"oblique"};
const std::vector<const char16_t *> kFontWeights = {
    u"normal", u"bold", u"bolder", u"lighter", u"100", u"200", u"300",
    u"400",    u"500",  u"600",    u"700",     u"800", u"900"};

bool FlowOn(CSvgNodeBase &node) {
  return Trend(node).Get_trend_flow();
}

bool FlowOff(CSvgNodeBase &node) {
  return !Trend(node).Get_trend_flow();
}

bool HasJoinWord(CSvgNodeBase &node) {
  return WordOf(kJoinWords, Gbase(node).Get_stroke_linejoin()) != nullptr;
}

bool HasFontStyleWord(CSvgNodeBase &node) {
  return WordOf(kFontStyleWords, Part(node).Get_font_style()) != nullptr;
}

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

const PropertyRowSpec kTrendPropertiesRows[] = {
    {u"trend-flow", RowKind::Choice, kOnOff, u"연속적인 그래프를 그려줍니다.", nullptr,
     [](CSvgNodeBase &node) { return OnOff(Trend(node).Get_trend_flow()); }},
    {u"trend-cycle",
     RowKind::Choice,
     {u"24", u"12", u"8", u"4", u"2", u"1"},
     u"trend의 자체 사이클을 설정합니다. 단 글로벌 사이클보다 높을 수 없습니다.",
     FlowOn,
     [](CSvgNodeBase &node) -> RowValue {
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
       return Word(WordOf(kJoinWords, Gbase(node).Get_stroke_linejoin()));
     }},
    {u"stroke-dasharray",
     RowKind::Text,
     {},
     u"stroke-dasharray를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(Gbase(node).Get_stroke_dasharray()); }},
};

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
#define PART_COLOUR_ROW(name, type, getter, description)                                           \
  PropertyRowSpec {                                                                                \
    name, RowKind::Colour, {}, description, nullptr,                                               \
        [](CSvgNodeBase &node) { return Colour(type(node).getter()); }                             \
  }
#define PART_TEXT_ROW(name, type, getter, description)                                             \
  PropertyRowSpec {                                                                                \
    name, RowKind::Text, {}, description, nullptr,                                                 \
        [](CSvgNodeBase &node) -> RowValue { return CString(type(node).getter()); }                \
  }

const PropertyRowSpec kFontFamilyRow = {
    u"font-family",
    RowKind::Choice,
    {},
    u"font-family중 하나를 지정합니다.",
    nullptr,
    [](CSvgNodeBase &node) -> RowValue { return CString(Part(node).Get_font_family()); },
    0,
    FontChoices};
const PropertyRowSpec kFontSizeRow =
    PART_FLOAT_ROW(u"font-size", Part, Get_font_size, u"font size를 지정합니다.");
const PropertyRowSpec kFontStyleRow = {
    u"font-style",
    RowKind::Choice,
    kFontStyles,
    u"normal, italic, 또는 oblique 중 하나를 지정합니다.",
    HasFontStyleWord,
    [](CSvgNodeBase &node) { return Word(WordOf(kFontStyleWords, Part(node).Get_font_style())); }};
const PropertyRowSpec kFontWeightRow = {
    u"font-weight",
    RowKind::EditChoice,
    kFontWeights,
    u"font weight중 하나를 지정합니다.",
    nullptr,
    [](CSvgNodeBase &node) -> RowValue { return CString(Part(node).Get_font_weight()); }};

const PropertyRowSpec kTrendTitleRows[] = {
    PART_FLOAT_ROW(u"x", Box, Get_x, u"x 좌표"),
    PART_FLOAT_ROW(u"y", Box, Get_y, u"x 좌표"),
    {u"position",
     RowKind::Choice,
     {u"top", u"custom"},
     u"제목의 위치를 지정해줍니다.",
     [](CSvgNodeBase &node) {
       return WordOf(kTitlePositionWords, Part(node).Get_position()) != nullptr;
     },
     [](CSvgNodeBase &node) {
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

bool IsNumberValueType(CSvgNodeBase &node) {
  return Legend(node).Get_current_value_type() == kValueNumber;
}

const PropertyRowSpec kTrendLegendRows[] = {
    {u"position",
     RowKind::Choice,
     {u"top", u"bottom", u"left", u"lefttop", u"right", u"righttop"},
     u"legend의 위치를 지정해줍니다.",
     [](CSvgNodeBase &node) {
       return WordOf(kLegendPositionWords, Part(node).Get_position()) != nullptr;
     },
     [](CSvgNodeBase &node) {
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
       return WordOf(kValueTypeWords, Legend(node).Get_current_value_type()) != nullptr;
     },
     [](CSvgNodeBase &node) {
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

CSvgNodePgTrendAxis &Axis(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendAxis &>(node);
}

const CodeWord kXaxisPositionWords[] = {{kTrendPositionTop, u"top"},
                                        {kTrendPositionBottom, u"bottom"}};
const CodeWord kYaxisPositionWords[] = {{kTrendPositionLeft, u"left"},
                                        {kTrendPositionRight, u"right"}};

bool IsNumberLabel(CSvgNodeBase &node) {
  return Axis(node).Get_label_format() == kValueNumber;
}

#define AXIS_FLOAT_ROW(name, type, getter, description)                                            \
  PropertyRowSpec {                                                                                \
    name, RowKind::Float, {}, description, nullptr,                                                \
        [](CSvgNodeBase &node) -> RowValue { return type(node).getter(); }                         \
  }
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

RowValue LabelFormat(CSvgNodeBase &node) {
  return CString(Axis(node).Get_label_format_text());
}

const PropertyRowSpec kTrendXaxisRows[] = {
    {u"position",
     RowKind::Choice,
     {u"top", u"bottom"},
     u"X축의 위치를 지정해줍니다.",
     [](CSvgNodeBase &node) {
       return WordOf(kXaxisPositionWords, Part(node).Get_position()) != nullptr;
     },
     [](CSvgNodeBase &node) {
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

const PropertyRowSpec kTrendYaxisRows[] = {
    {u"position",
     RowKind::Choice,
     {u"left", u"right"},
     u"Y축의 위치를 지정해줍니다.",
     [](CSvgNodeBase &node) {
       return WordOf(kYaxisPositionWords, Part(node).Get_position()) != nullptr;
     },
     [](CSvgNodeBase &node) {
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

template <typename Node> bool Is(CSvgNodeBase &node, int code) {
  return node.Get_pg_type() == code && dynamic_cast<Node *>(&node) != nullptr;
}

// The first child of the chart that is its graph area; null when it has none.
CSvgNodePgTrendGraph *GraphOf(CSvgNodeBase &trend) {
  for (CSvgNodeBase *child = trend.GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_TRENDGRAPH)
      return dynamic_cast<CSvgNodePgTrendGraph *>(child);
  return nullptr;
}

wxColour ColourOf(const unsigned char *rgb) {
  return wxColour(rgb[0], rgb[1], rgb[2]);
}

} // namespace

std::span<const PropertyGroupSpec> TrendChartGroups() {
  return kTrendChartGroups;
}

std::span<const PropertyRowSpec> TrendTitleGroupRows() {
  return kTrendTitleRows;
}

std::span<const PropertyRowSpec> TrendLegendGroupRows() {
  return kTrendLegendRows;
}

std::span<const PropertyRowSpec> TrendXaxisGroupRows() {
  return kTrendXaxisRows;
}

std::span<const PropertyRowSpec> TrendYaxisGroupRows() {
  return kTrendYaxisRows;
}

const std::vector<CString> &InstalledFontFamilies() {
  static const std::vector<CString> families = [] {
    wxArrayString names = wxFontEnumerator::GetFacenames();
    names.Sort();
    std::vector<CString> list;
    list.reserve(names.size());
    for (const wxString &name : names)
      if (!name.StartsWith("@"))
        list.push_back(FromWx(name));
    return list;
  }();
  return families;
}

void CPropertiesWnd::AddTrendGroup(CSvgNodeBase *node) {
  if (!Is<CSvgNodePgTrend>(*node, DEF_NODE_PG_TREND))
    return;
  auto &trend = static_cast<CSvgNodePgTrend &>(*node);
  CSvgNodePgTrendGraph *graph = GraphOf(trend);
  CMainFrame *frame = CMainFrame::Instance();
  for (const PropertyGroupSpec &group : TrendChartGroups()) {
    AddRows(AppendGroup(group.caption), group.rows, *node);
    if (frame == nullptr || group.rows.data() != kTrendBackgroundRows)
      continue;
    frame->SetRibbonColorButton(33177, ColourOf(trend.Get_fill()));
    frame->SetRibbonColorButton(33178, ColourOf(trend.Get_stroke()));
    if (graph != nullptr) {
      frame->SetRibbonColorButton(33185, ColourOf(graph->Get_fill()));
      frame->SetRibbonColorButton(33186, ColourOf(graph->Get_stroke()));
    }
  }
}

void CPropertiesWnd::AddTrendTitleGroup(CSvgNodeBase *node) {
  if (Is<CSvgNodePgTrendTitle>(*node, DEF_NODE_PG_TRENDTITLE))
    AddRows(AppendGroup(u"TrendTitle Properties"), TrendTitleGroupRows(), *node);
}

void CPropertiesWnd::AddTrendLegendGroup(CSvgNodeBase *node) {
  if (Is<CSvgNodePgTrendLegend>(*node, DEF_NODE_PG_TRENDLEGEND))
    AddRows(AppendGroup(u"TrendLegend Properties"), TrendLegendGroupRows(), *node);
}

void CPropertiesWnd::AddTrendXaxisGroup(CSvgNodeBase *node) {
  if (Is<CSvgNodePgTrendXaxis>(*node, DEF_NODE_PG_TRENDXAXIS))
    AddRows(AppendGroup(u"TrendXaxis Properties"), TrendXaxisGroupRows(), *node);
}

void CPropertiesWnd::AddTrendYaxisGroup(CSvgNodeBase *node) {
  if (Is<CSvgNodePgTrendYaxis>(*node, DEF_NODE_PG_TRENDYAXIS))
    AddRows(AppendGroup(u"TrendYaxis Properties"), TrendYaxisGroupRows(), *node);
}
