// The five groups of a contour chart: its grid, its label fonts, what it shows, its elevation
// colouring and its data, one table per group.
#include "app/PropertiesWnd.h"

#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodeType.h"

#include <charconv>

namespace {

// One flag for the whole process. It starts as true, so both draw types are offered until
// SetWindows8OrLater says otherwise.
bool g_bWindows8OrLater = true;

// The cast checks nothing. Every getter in the tables below goes through it, so their rows may
// only be used with a node that is a contour chart; AddContourGroup makes sure of that with a
// dynamic_cast first.
CSvgNodePgTrendContour &Contour(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgTrendContour &>(node);
}

// rgb must point to at least three bytes, in the order red, green, blue.
RowValue Colour(const unsigned char *rgb) {
  return wxColour(rgb[0], rgb[1], rgb[2]);
}

// The two words must stay the same as the choices in SHOWN_ROW, or a row would show a value that
// its own list does not offer.
RowValue Shown(bool visible) {
  return CString(visible ? u"visible" : u"hidden");
}

// The fonts are known only at run time, so the font rows leave their fixed list empty and name
// this function instead.
std::vector<CString> FontChoices(CSvgNodeBase &, const RowContext &) {
  return InstalledFontFamilies();
}

// Limits only what the list offers. The DrawType row still shows the node's own value, so a chart
// set to "contour" reads "contour" even where the list holds just "solid".
std::vector<CString> DrawTypeChoices(CSvgNodeBase &, const RowContext &) {
  if (CPropertiesWnd::IsWindows8OrLater())
    return {u"contour", u"solid"};
  return {u"solid"};
}

// The label formats of the value: the decimals only for numbers.
constexpr int kValueNumber = 2;

// Every value in its shortest form that reads back as the same double, joined by ",".
RowValue DataText(CSvgNodeBase &node) {
  CSvgNodePgTrendContour &contour = Contour(node);
  const int *subdivision = contour.Get_subdivision();
  const double *values = contour.GetDatas();
  CString text;
  // Each subdivision is tested by itself, since the product would hide two negative ones: -1 times
  // -2 gives 2, and the loop would read values that do not exist.
  if (values == nullptr || subdivision[0] < 1 || subdivision[1] < 1)
    return text;
  const int cells = subdivision[0] * subdivision[1];
  for (int index = 0; index < cells; ++index) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot be too small
    // and the error code of to_chars needs no test.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, values[index]).ptr;
    if (index > 0)
      text += u",";
    // to_chars writes no closing zero, so the length comes from the end pointer. 1.23456789 keeps
    // its nine digits and 2.0 becomes "2".
    text += qm::FromUtf8(std::string_view(digits, end - digits));
  }
  return text;
}

// Every label, empty ones at the end included, joined by ","; empty without labels.
RowValue LabelText(CSvgNodeBase &node) {
  CSvgNodePgTrendContour &contour = Contour(node);
  const int *subdivision = contour.Get_subdivision();
  const int perCell = contour.Get_label_num();
  const CString *labels = contour.GetLabels();
  CString text;
  // Guards the product below as in DataText, with the labels per cell as a third factor.
  if (labels == nullptr || perCell < 1 || subdivision[0] < 1 || subdivision[1] < 1)
    return text;
  // 2 by 2 cells with 3 labels each give 12 entries. The count comes from the chart and not from
  // the texts, so the labels "a" and "" give "a,", and the comma shows that a second label exists.
  const int count = subdivision[0] * subdivision[1] * perCell;
  for (int index = 0; index < count; ++index) {
    if (index > 0)
      text += u",";
    text += labels[index];
  }
  return text;
}

// The getter is a bare member name pasted into the lambda, so it must be callable without
// arguments and its result must convert to RowValue. The nullptr is the row's condition; without
// one the row is shown for every contour chart.
#define FLOAT_ROW(name, getter, description)                                                       \
  PropertyRowSpec {                                                                                \
    name, RowKind::Float, {}, description, nullptr,                                                \
        [](CSvgNodeBase &node) -> RowValue { return Contour(node).getter(); }                      \
  }
// The getter must return a pointer to three colour bytes, as Colour reads them.
#define COLOUR_ROW(name, getter, description)                                                      \
  PropertyRowSpec {                                                                                \
    name, RowKind::Colour, {}, description, nullptr,                                               \
        [](CSvgNodeBase &node) { return Colour(Contour(node).getter()); }                          \
  }
// The braces leave the fixed choices empty; FontChoices at the end supplies them.
#define FONT_ROW(name, getter, description)                                                        \
  PropertyRowSpec {                                                                                \
    name, RowKind::Choice, {}, description, nullptr,                                               \
        [](CSvgNodeBase &node) -> RowValue { return Contour(node).getter(); }, 0, FontChoices      \
  }
// Takes no description, as the name serves as the help text too.
#define SHOWN_ROW(name, getter)                                                                    \
  PropertyRowSpec {                                                                                \
    name, RowKind::EditChoice, {u"visible", u"hidden"}, name, nullptr,                             \
        [](CSvgNodeBase &node) { return Shown(Contour(node).getter()); }                           \
  }

// Nine rows without a condition, so each contour chart shows them all. The two subdivision rows
// read the first and second element of the same array, whose product is the number of cells in
// DataText.
const PropertyRowSpec kContourRows[] = {
    {u"draw-shape",
     RowKind::EditChoice,
     {u"rect", u"circle"},
     u"draw shape를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(Contour(node).Get_draw_shape()); }},
    COLOUR_ROW(u"fill", Get_fill, u"배경 색상을 지정합니다."),
    FLOAT_ROW(u"fill-opacity", Get_fill_opacity, u"배경 투명도를 지정합니다."),
    COLOUR_ROW(u"grid-stroke", Get_grid_stroke, u"grid 선 색상을 지정합니다."),
    FLOAT_ROW(u"grid-stroke-width", Get_grid_stroke_width, u"grid 외곽선 굵기를 지정합니다."),
    FLOAT_ROW(u"grid-stroke-opacity", Get_grid_stroke_opacity, u"grid 외곽선 투명도를 지정합니다."),
    {u"subdivision_x",
     RowKind::Int,
     {},
     u"subdivision x",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Contour(node).Get_subdivision()[0]; }},
    {u"subdivision_y",
     RowKind::Int,
     {},
     u"subdivision y",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Contour(node).Get_subdivision()[1]; }},
    {u"label-num",
     RowKind::Int,
     {},
     u"label의 갯수",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Contour(node).Get_label_num(); }},
};

// A colour, a family and a size for the x axis, the y axis and the value, then the value's format.
// The last row has a condition: the group has eleven rows when the format is kValueNumber and ten
// otherwise.
const PropertyRowSpec kContourFontRows[] = {
    COLOUR_ROW(u"xaxis-font-color", Get_xaxis_font_color, u"x축 라벨 색상을 지정합니다."),
    FONT_ROW(u"xaxis-font-family", Get_xaxis_font_family,
             u"xaxis-font-family중 하나를 지정합니다."),
    FLOAT_ROW(u"xaxis-font-size", Get_xaxis_font_size, u"x축 font size를 지정합니다."),
    COLOUR_ROW(u"yaxis-font-color", Get_yaxis_font_color, u"y축 라벨 색상을 지정합니다."),
    FONT_ROW(u"yaxis-font-family", Get_yaxis_font_family,
             u"yaxis-font-family중 하나를 지정합니다."),
    FLOAT_ROW(u"yaxis-font-size", Get_yaxis_font_size, u"yaxis font size를 지정합니다."),
    COLOUR_ROW(u"value-font-color", Get_value_font_color, u"value 라벨 색상을 지정합니다."),
    FONT_ROW(u"value-font-family", Get_value_font_family,
             u"value-font-family중 하나를 지정합니다."),
    FLOAT_ROW(u"value-font-size", Get_value_font_size, u"value font size를 지정합니다."),
    {u"value-format",
     RowKind::Choice,
     {u"number", u"engineering unit"},
     u"값의 표현 방식을 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Contour(node).Get_value_format_text(); }},
    {u"value-decimal-point",
     RowKind::Int,
     {},
     u"소수점 자리수",
     [](CSvgNodeBase &node) { return Contour(node).Get_value_format() == kValueNumber; },
     [](CSvgNodeBase &node) -> RowValue { return Contour(node).Get_value_decimal_point(); }},
};

const PropertyRowSpec kContourGuiRows[] = {
    SHOWN_ROW(u"grid_visible", Get_grid_visible),
    SHOWN_ROW(u"outline_visible", Get_outline_visible),
    SHOWN_ROW(u"xaxis_visible", Get_xaxis_visible),
    SHOWN_ROW(u"yaxis_visible", Get_yaxis_visible),
    SHOWN_ROW(u"value_visible", Get_value_visible),
};

// DrawType takes its choices from DrawTypeChoices, so its fixed list is empty. solidType appears
// only when the draw type is exactly "solid"; the comparison minds case, so "Solid" hides the row.
const PropertyRowSpec kElevationRows[] = {
    {u"DrawType",
     RowKind::EditChoice,
     {},
     u"DrawType",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(Contour(node).Get_DrawType()); },
     0,
     DrawTypeChoices},
    {u"solidType",
     RowKind::EditChoice,
     {u"rect", u"circle"},
     u"DrawType",
     [](CSvgNodeBase &node) { return CString(Contour(node).Get_DrawType()) == u"solid"; },
     [](CSvgNodeBase &node) -> RowValue { return CString(Contour(node).Get_solid_type()); }},
    FLOAT_ROW(u"minElevation", Get_minElevation, u"minElevation"),
    FLOAT_ROW(u"maxElevation", Get_maxElevation, u"maxElevation"),
    {u"colorElevation",
     RowKind::Text,
     {},
     u"colorElevation",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(Contour(node).Get_colorElevation()); }},
};

// The whole array is one line of text in one row, so DataText and LabelText stand directly as the
// getters.
const PropertyRowSpec kDataRows[] = {
    {u"data", RowKind::Text, {}, u"data", nullptr, DataText},
    {u"label", RowKind::Text, {}, u"label", nullptr, LabelText},
};
#undef FLOAT_ROW
#undef COLOUR_ROW
#undef FONT_ROW
#undef SHOWN_ROW

// AddContourGroup appends the groups in this order, and tests find them by these captions.
const PropertyGroupSpec kContourGroups[] = {
    {u"Contour Properties", kContourRows},
    {u"Contour font Properties", kContourFontRows},
    {u"Contour gui Properties", kContourGuiRows},
    {u"Elevation Properties", kElevationRows},
    {u"Data Properties", kDataRows},
};

} // namespace

// The table has static storage, so the span stays valid after the return.
std::span<const PropertyGroupSpec> ContourGroups() {
  return kContourGroups;
}

bool CPropertiesWnd::IsWindows8OrLater() {
  return g_bWindows8OrLater;
}

// Read when DrawTypeChoices runs, so a list that has already been filled is not changed by this
// call. Tests that set it must put it back, as the flag outlives them.
void CPropertiesWnd::SetWindows8OrLater(bool answer) {
  g_bWindows8OrLater = answer;
}

// Two type codes share these groups. Both the code and the class must fit, as the getters cast
// without a check; for other nodes nothing is added. node must not be null, because its type is
// read first.
void CPropertiesWnd::AddContourGroup(CSvgNodeBase *node) {
  const int code = node->Get_pg_type();
  if ((code != DEF_NODE_PG_CONTOUR && code != DEF_NODE_PG_CONTOUR2) ||
      dynamic_cast<CSvgNodePgTrendContour *>(node) == nullptr)
    return;
  for (const PropertyGroupSpec &group : ContourGroups())
    AddRows(AppendGroup(group.caption), group.rows, *node);
}
