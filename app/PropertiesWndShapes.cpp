// The geometry, fill, pen and arrow groups of the drawn shapes: one table per group and kind,
// each row named as the attribute it writes.
#include "app/CommandIds.h"
#include "app/PropertiesWnd.h"

#include "platform/StringNumber.h"
#include "sdk/core/AttributeEnums.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeG.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <wx/propgrid/propgrid.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A coordinate as the whole number a number row shows: cut toward zero, held inside int.
int Whole(double value) {
  // NaN and the infinities have no whole number, and converting them to int is undefined, so they
  // show as 0.
  if (!std::isfinite(value))
    return 0;
  // 3.9 gives 3 and -3.9 gives -3. Clamping comes before the cast because converting a double
  // beyond int's range is undefined; 3e9 therefore shows as 2147483647. Both limits are exact as
  // doubles.
  return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Reads three bytes in the order red, green, blue; the pointer must not be null.
RowValue Colour(const unsigned char *rgb) {
  return wxColour(rgb[0], rgb[1], rgb[2]);
}

// Turns a null word, which the lookups below return for a code they do not know, into an empty
// text, so the row shows blank.
RowValue Word(const char16_t *word) {
  return CString(word != nullptr ? word : u"");
}

// An unchecked cast. The caller must have settled the class first, through IsA or a test built on
// it such as IsFilledShape or HasPen; a wrong class here is undefined behaviour.
template <typename Node> Node &As(CSvgNodeBase &node) {
  return static_cast<Node &>(node);
}

// A float field of a node that keeps it only behind its attribute operations (the group).
float FieldOf(CSvgNodeBase &node, const char16_t *name) {
  // The node hands out a pointer to the field, which is read as a float, so name must be an
  // attribute held as one. An attribute the node does not offer reads as 0.
  VariableStruct var{};
  if (!node.GetAttribute(name, &var) || var.pValue == nullptr)
    return 0;
  return *static_cast<const float *>(var.pValue);
}

// Help texts shared by several tables. They are plain constant pointers, so they are ready before
// the tables below are built at start-up.
const char16_t *const kX = u"X축의 좌표를 지정합니다.";
const char16_t *const kY = u"Y축의 좌표를 지정합니다.";
const char16_t *const kWidth = u"폭을 지정합니다.";
const char16_t *const kHeight = u"높이를 지정합니다.";

// Builds a whole-number row from a getter of Node. The null in the presence place leaves the row
// without a condition of its own, so the choice of table decides whether it appears. Node must be
// the class that KindLayout checks for that table.
#define NUMBER_ROW(name, Node, getter, description)                                                \
  PropertyRowSpec {                                                                                \
    name, RowKind::Int, {}, description, nullptr,                                                  \
        [](CSvgNodeBase &node) -> RowValue { return Whole(As<Node>(node).getter()); },             \
        kRowSpinCoord                                                                              \
  }
// The one name serves as label and as the attribute read, so the two cannot drift apart.
#define FIELD_ROW(name, description)                                                               \
  PropertyRowSpec {                                                                                \
    name, RowKind::Int, {}, description, nullptr,                                                  \
        [](CSvgNodeBase &node) -> RowValue { return Whole(FieldOf(node, name)); }, kRowSpinCoord   \
  }
// For attributes that are shown as text, such as a list of points or a path, where no single
// number would do.
#define TEXT_ROW(name, Node, getter, description)                                                  \
  PropertyRowSpec {                                                                                \
    name, RowKind::Text, {}, description, nullptr,                                                 \
        [](CSvgNodeBase &node) -> RowValue { return CString(As<Node>(node).getter()); }            \
  }
// The box of the kinds placed by x, y, width and height.
#define BOX_ROWS(Node)                                                                             \
  NUMBER_ROW(u"x", Node, Get_x, kX), NUMBER_ROW(u"y", Node, Get_y, kY),                            \
      NUMBER_ROW(u"width", Node, Get_width, kWidth),                                               \
      NUMBER_ROW(u"height", Node, Get_height, kHeight)

const PropertyRowSpec kRootLayout[] = {NUMBER_ROW(u"width", CSvgNodeSvg, Get_width, kWidth),
                                       NUMBER_ROW(u"height", CSvgNodeSvg, Get_height, kHeight)};
// The group's position is reached through GetAttribute, unlike the other kinds here, which have
// getters.
const PropertyRowSpec kGLayout[] = {FIELD_ROW(u"x", kX), FIELD_ROW(u"y", kY)};
const PropertyRowSpec kLineLayout[] = {
    NUMBER_ROW(u"x1", CSvgNodeLine, Get_x1, u"X1의 좌표를 지정합니다."),
    NUMBER_ROW(u"y1", CSvgNodeLine, Get_y1, u"Y1의 좌표를 지정합니다."),
    NUMBER_ROW(u"x2", CSvgNodeLine, Get_x2, u"X2의 좌표를 지정합니다."),
    NUMBER_ROW(u"y2", CSvgNodeLine, Get_y2, u"Y2의 좌표를 지정합니다.")};
const PropertyRowSpec kPolyLayout[] = {
    TEXT_ROW(u"points", CSvgNodePoly, Get_points, u"좌표점을 지정합니다.")};
// Shows the same attribute as kPolyLayout, but a polyrect is a CSvgNodeRect with another getter,
// so it cannot share that table.
const PropertyRowSpec kPolyRectLayout[] = {
    TEXT_ROW(u"points", CSvgNodeRect, Get_points_string, u"좌표점을 지정합니다.")};
// A circle is held in the same class as an ellipse; the kind's code alone decides whether one
// radius or two are shown.
const PropertyRowSpec kCircleLayout[] = {
    NUMBER_ROW(u"cx", CSvgNodeEllipse, Get_cx, kX), NUMBER_ROW(u"cy", CSvgNodeEllipse, Get_cy, kY),
    NUMBER_ROW(u"r", CSvgNodeEllipse, Get_r, u"반지름을 지정합니다.")};
const PropertyRowSpec kEllipseLayout[] = {
    NUMBER_ROW(u"cx", CSvgNodeEllipse, Get_cx, kX), NUMBER_ROW(u"cy", CSvgNodeEllipse, Get_cy, kY),
    NUMBER_ROW(u"rx", CSvgNodeEllipse, Get_rx, u"X축의 반지름을 지정합니다."),
    NUMBER_ROW(u"ry", CSvgNodeEllipse, Get_ry, u"Y축의 반지름을 지정합니다.")};
const PropertyRowSpec kRectLayout[] = {
    NUMBER_ROW(u"x", CSvgNodeRect, Get_x, kX),
    NUMBER_ROW(u"y", CSvgNodeRect, Get_y, kY),
    NUMBER_ROW(u"rx", CSvgNodeRect, Get_rx, u"rx의 값을 지정합니다."),
    NUMBER_ROW(u"ry", CSvgNodeRect, Get_ry, u"ry의 값을 지정합니다."),
    NUMBER_ROW(u"width", CSvgNodeRect, Get_width, kWidth),
    NUMBER_ROW(u"height", CSvgNodeRect, Get_height, kHeight)};
const PropertyRowSpec kTextLayout[] = {NUMBER_ROW(u"x", CSvgNodeText, Get_x, kX),
                                       NUMBER_ROW(u"y", CSvgNodeText, Get_y, kY),
                                       NUMBER_ROW(u"dx", CSvgNodeText, Get_dx, kWidth),
                                       NUMBER_ROW(u"dy", CSvgNodeText, Get_dy, kHeight)};
const PropertyRowSpec kImageLayout[] = {
    BOX_ROWS(CSvgNodeImage),
    TEXT_ROW(u"href", CSvgNodeImage, Get_href, u"image의 링크 정보를 지정합니다.")};
// This and the next two tables list the same four rows but stay apart, because each reader casts
// to the class named in it.
const PropertyRowSpec kEditBoxLayout[] = {BOX_ROWS(CSvgNodePgEditBox)};
const PropertyRowSpec kTrendLayout[] = {BOX_ROWS(CSvgNodePgTrend)};
const PropertyRowSpec kContourLayout[] = {BOX_ROWS(CSvgNodePgTrendContour)};
const PropertyRowSpec kPathLayout[] = {
    TEXT_ROW(u"d", CSvgNodePath, Get_d, u"PATH의 좌표를 지정합니다.")};

#undef BOX_ROWS
#undef FIELD_ROW
#undef NUMBER_ROW

// The layout of each kind, with the check that the node is of the class its code names.
struct KindLayout {
  int code;
  // Guards the casts in rows: the code alone does not prove which class the node is.
  bool (*isClass)(CSvgNodeBase &node);
  const char16_t *caption;
  // A view of one of the static tables above, which must outlive it.
  std::span<const PropertyRowSpec> rows;
};
template <typename Node> bool IsA(CSvgNodeBase &node) {
  return dynamic_cast<Node *>(&node) != nullptr;
}
// Searched from the top for the node's code. A new kind needs an entry whose class check matches
// the class its row table casts to. Kinds of one class may share a table, as polyline and polygon
// do.
const KindLayout kKindLayouts[] = {
    {DEF_NODE_SVG, IsA<CSvgNodeSvg>, u"Layout", kRootLayout},
    {DEF_NODE_G, IsA<CSvgNodeG>, u"Layout", kGLayout},
    {DEF_NODE_LINE, IsA<CSvgNodeLine>, u"Layout", kLineLayout},
    {DEF_NODE_POLYLINE, IsA<CSvgNodePoly>, u"Layout", kPolyLayout},
    {DEF_NODE_POLYGON, IsA<CSvgNodePoly>, u"Layout", kPolyLayout},
    {DEF_NODE_CIRCLE, IsA<CSvgNodeEllipse>, u"Layout", kCircleLayout},
    {DEF_NODE_ELLIPSE, IsA<CSvgNodeEllipse>, u"Layout", kEllipseLayout},
    {DEF_NODE_RECT, IsA<CSvgNodeRect>, u"Layout", kRectLayout},
    {DEF_NODE_POLYRECT, IsA<CSvgNodeRect>, u"Layout", kPolyRectLayout},
    {DEF_NODE_TEXT, IsA<CSvgNodeText>, u"Layout", kTextLayout},
    {DEF_NODE_IMAGE, IsA<CSvgNodeImage>, u"Layout", kImageLayout},
    {DEF_NODE_PG_EDITBOX, IsA<CSvgNodePgEditBox>, u"Layout", kEditBoxLayout},
    {DEF_NODE_PG_TREND, IsA<CSvgNodePgTrend>, u"Layout", kTrendLayout},
    {DEF_NODE_PG_CONTOUR, IsA<CSvgNodePgTrendContour>, u"Layout", kContourLayout},
    {DEF_NODE_PG_CONTOUR2, IsA<CSvgNodePgTrendContour>, u"Layout", kContourLayout},
    {DEF_NODE_PATH, IsA<CSvgNodePath>, u"Path-Layout", kPathLayout},
};

// ---- Brush.

// The shapes with a fill of their own, of the class their code names.
bool IsFilledShape(CSvgNodeBase &node) {
  // Both the code and the class must fit, since ReadFill goes by the code and then casts without a
  // check. A polyline is not listed and so gets no Brush group.
  switch (node.Get_pg_type()) {
  case DEF_NODE_POLYGON:
    return IsA<CSvgNodePoly>(node);
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
    return IsA<CSvgNodeEllipse>(node);
  case DEF_NODE_RECT:
  case DEF_NODE_POLYRECT:
    return IsA<CSvgNodeRect>(node);
  case DEF_NODE_PATH:
    return IsA<CSvgNodePath>(node);
  default:
    return false;
  }
}

// Calls read with the filled shape as its own class (a node IsFilledShape accepted).
template <typename Read> RowValue ReadFill(CSvgNodeBase &node, Read read) {
  // read is a generic lambda, compiled once for each class named here, so one row definition
  // serves shapes whose fill getters are called on different classes.
  switch (node.Get_pg_type()) {
  case DEF_NODE_POLYGON:
    return read(As<CSvgNodePoly>(node));
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
    return read(As<CSvgNodeEllipse>(node));
  case DEF_NODE_PATH:
    return read(As<CSvgNodePath>(node));
  // Stands for rect and polyrect, the kinds left after IsFilledShape. A kind newly accepted there
  // needs a case here as well, or it would be cast to a rect.
  default:
    return read(As<CSvgNodeRect>(node));
  }
}

// Null means the shape has a plain fill. The node must be a CSvgNodeGbase.
CSvgNodeGradient *GradientOf(CSvgNodeBase &node) {
  return As<CSvgNodeGbase>(node).GetGradientNode();
}

// Decides the gradient row's value and also whether the fill, opacity and pattern rows appear, so
// those rows and a "true" in the gradient row exclude each other.
bool PlainFill(CSvgNodeBase &node) {
  return GradientOf(node) == nullptr;
}

// Has to stand above kBrushRows: objects in one source file are initialised in the order they are
// defined, and the table reads this vector while it is being built.
const std::vector<const char16_t *> kTrueFalse = {u"true", u"false"};
const char16_t *const kFillDescription = u"채우기 색상을 지정합니다.";
const char16_t *const kFillOpacityDescription = u"Fill Color의 투명도를 지정합니다.";

// AddBrushGroup takes the ribbon's colour from index 1, so fill must stay the second row. With a
// gradient set, just the gradient row is left here and the details follow in a category of their
// own.
const PropertyRowSpec kBrushRows[] = {
    {u"gradient", RowKind::Choice, kTrueFalse, u"true 또는 false 중 하나를 지정합니다.", nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(PlainFill(node) ? u"false" : u"true"); }},
    {u"fill",
     RowKind::Colour,
     {},
     kFillDescription,
     PlainFill,
     [](CSvgNodeBase &node) {
       return ReadFill(node, [](auto &shape) { return Colour(shape.Get_fill()); });
     }},
    {u"fill-opacity",
     RowKind::Float,
     {},
     kFillOpacityDescription,
     PlainFill,
     [](CSvgNodeBase &node) {
       return ReadFill(node, [](auto &shape) -> RowValue { return shape.Get_fill_opacity(); });
     }},
    {u"pattern-brush",
     RowKind::Choice,
     {u"none", u"rect", u"horizontal", u"vertical", u"cross", u"slash", u"back-slash", u"circle",
      u"triangle"},
     u"",
     PlainFill,
     [](CSvgNodeBase &node) {
       // The code is shown by the word PatternBrushTypeToString gives for it, which should be one
       // of the choices listed above.
       return ReadFill(node, [](auto &shape) -> RowValue {
         return PatternBrushTypeToString(shape.Get_pattern_brush());
       });
     }},
};

// fill must stay first: AddBrushGroup reads the ribbon's colour from index 0. An edit box has no
// gradient row, so neither row has a condition.
const PropertyRowSpec kEditBoxBrushRows[] = {
    {u"fill",
     RowKind::Colour,
     {},
     kFillDescription,
     nullptr,
     [](CSvgNodeBase &node) { return Colour(As<CSvgNodePgEditBox>(node).Get_fill()); }},
    {u"fill-opacity",
     RowKind::Float,
     {},
     kFillOpacityDescription,
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return As<CSvgNodePgEditBox>(node).Get_fill_opacity(); }},
};

// Used as a presence test on the gradient node itself, not on the shape it fills. Together with
// IsRadial it shows just the coordinates that belong to the gradient's type.
bool IsLinear(CSvgNodeBase &gradient) {
  return gradient.Get_pg_type() == DEF_NODE_LINEAR_GRADIENT;
}

bool IsRadial(CSvgNodeBase &gradient) {
  return gradient.Get_pg_type() == DEF_NODE_RADIAL_GRADIENT;
}

// A page drawn by SVG's rules keeps a gradient's coordinates as the texts it read.
RowValue GradientCoordinate(CSvgNodeBase &node, std::u16string_view name, float own) {
  // own is the number the node holds and is shown as it is, cut to whole, on other pages. On a
  // page drawn by SVG's rules own is ignored and the number comes from the attribute's text.
  auto &gradient = As<CSvgNodeGradient>(node);
  if (!CSvgNodeSvg::PageDrawsBySvgRules(gradient))
    return Whole(own);
  // Rounded first, so that a fraction such as 0.29 is not cut to 28 percent.
  return Whole(std::round(SvgGradientRowNumber(gradient, name) * 1e6) / 1e6);
}

// name chooses the text to read under SVG's rules and getter the node's own number, so both must
// mean the same coordinate.
#define GRADIENT_ROW(name, getter, description, present)                                           \
  PropertyRowSpec {                                                                                \
    name, RowKind::Int, {}, description, present, [](CSvgNodeBase &node) -> RowValue {             \
      return GradientCoordinate(node, name, As<CSvgNodeGradient>(node).getter());                  \
    }                                                                                              \
  }
// These rows are read from the gradient node; AddBrushGroup passes that node and not the shape.
const PropertyRowSpec kGradientRows[] = {
    {u"gradient-type",
     RowKind::Choice,
     {u"linearGradient", u"radialGradient"},
     u"linearGradient 또는 radialGradient 중 하나를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue {
       // Code 0 shows as "none"; apart from that, a code other than the linear one shows as
       // radial.
       const int code = node.Get_pg_type();
       return CString(
           code == 0 ? u"none"
                     : (code == DEF_NODE_LINEAR_GRADIENT ? u"linearGradient" : u"radialGradient"));
     }},
    {u"stop-count",
     RowKind::Int,
     {},
     u"stop의 개수를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue {
       // The type is tested before the cast; a node of another type shows 0 stops.
       return IsLinear(node) || IsRadial(node) ? As<CSvgNodeGradient>(node).GetGradientStopCount()
                                               : 0;
     }},
    GRADIENT_ROW(u"x1", Get_x1, u"x1값을 지정합니다.", IsLinear),
    GRADIENT_ROW(u"y1", Get_y1, u"y1값을 지정합니다.", IsLinear),
    GRADIENT_ROW(u"x2", Get_x2, u"x2값을 지정합니다.", IsLinear),
    GRADIENT_ROW(u"y2", Get_y2, u"y2값을 지정합니다.", IsLinear),
    GRADIENT_ROW(u"cx", Get_cx, u"cx값을 지정합니다.", IsRadial),
    GRADIENT_ROW(u"cy", Get_cy, u"cy값을 지정합니다.", IsRadial),
    GRADIENT_ROW(u"r", Get_r, u"r값을 지정합니다.", IsRadial),
    GRADIENT_ROW(u"fx", Get_fx, u"fx값을 지정합니다.", IsRadial),
    GRADIENT_ROW(u"fy", Get_fy, u"fy값을 지정합니다.", IsRadial),
};
#undef GRADIENT_ROW

// Read from one stop node at a time. The offset is cut to a whole number, so 33.7 shows as 33.
const PropertyRowSpec kStopRows[] = {
    {u"stop-color",
     RowKind::Colour,
     {},
     kFillDescription,
     nullptr,
     [](CSvgNodeBase &node) { return Colour(As<CSvgNodeStop>(node).Get_fill()); }},
    {u"offset",
     RowKind::Int,
     {},
     u"Offset값을 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Whole(As<CSvgNodeStop>(node).Get_offset()); }},
    {u"stop-opacity",
     RowKind::Float,
     {},
     u"stop-opacity값을 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return As<CSvgNodeStop>(node).Get_stop_opacity(); }},
};

// ---- Pen and arrows.

CSvgNodeGbase &Gbase(CSvgNodeBase &node) {
  // Unchecked, so the pen rows may be read just from a node that HasPen accepted.
  return As<CSvgNodeGbase>(node);
}

// Texts and edit boxes draw no line ends or corners.
bool HasLineEnds(CSvgNodeBase &node) {
  // Presence test of the cap, join and dash rows; colour, opacity and width of the stroke remain
  // for these two kinds.
  const int code = node.Get_pg_type();
  return code != DEF_NODE_TEXT && code != DEF_NODE_PG_EDITBOX;
}

// Null for an unknown code is deliberate: Word turns it into an empty row instead of showing a
// wrong cap.
const char16_t *CapWord(int code) {
  switch (code) {
  case kLineCapFlat:
    return u"butt";
  case kLineCapRound:
    return u"round";
  case kLineCapSquare:
    return u"square";
  default:
    return nullptr;
  }
}

const char16_t *JoinWord(int code) {
  switch (code) {
  case kLineJoinMiter:
    return u"miter";
  case kLineJoinRound:
    return u"round";
  case kLineJoinBevel:
    return u"bevel";
  default:
    return nullptr;
  }
}

// stroke must stay first, since AddPenGroup reads the ribbon's outline colour from index 0. The
// width is a Float row here and keeps its fraction.
const PropertyRowSpec kPenRows[] = {
    {u"stroke",
     RowKind::Colour,
     {},
     u"라인 색상을 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) { return Colour(Gbase(node).Get_stroke()); }},
    {u"stroke-opacity",
     RowKind::Float,
     {},
     u"Stroke Color의 투명도를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Gbase(node).Get_stroke_opacity(); }},
    {u"stroke-width",
     RowKind::Float,
     {},
     u"Stroke의 굵기를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return Gbase(node).Get_stroke_width(); }},
    {u"stroke-linecap",
     RowKind::Choice,
     {u"butt", u"round", u"square"},
     u"butt, round, 또는 square 중 하나를 지정합니다.",
     HasLineEnds,
     [](CSvgNodeBase &node) { return Word(CapWord(Gbase(node).Get_stroke_linecap())); }},
    {u"stroke-linejoin",
     RowKind::Choice,
     {u"miter", u"round", u"bevel"},
     u"miter, round, 또는 bevel 중 하나를 지정합니다.",
     HasLineEnds,
     [](CSvgNodeBase &node) { return Word(JoinWord(Gbase(node).Get_stroke_linejoin())); }},
    {u"stroke-dasharray",
     RowKind::Text,
     {},
     u"stroke-dasharray를 지정합니다.",
     HasLineEnds,
     [](CSvgNodeBase &node) -> RowValue { return CString(Gbase(node).Get_stroke_dasharray()); }},
};

// The position is the code, counted from 0: code 4 is "diamond". Reordering the words would change
// what a stored code shows.
const std::vector<const char16_t *> kArrowTypes = {u"none",          u"arrow",   u"line arrow",
                                                   u"stealth arrow", u"diamond", u"circle"};
// Counted from 1, unlike the types: code 5 is at position 4, "medium2".
const std::vector<const char16_t *> kArrowSpans = {u"large1",  u"large2",  u"large3",
                                                   u"medium1", u"medium2", u"medium3",
                                                   u"small1",  u"small2",  u"small3"};

// The name of a code counted from first in names; empty for a code outside them.
RowValue NameOf(const std::vector<const char16_t *> &names, int code, int first) {
  // With first 1, code 0 gives position -1 and so an empty text. Both ends are checked because the
  // code comes straight from the node.
  const int at = code - first;
  return Word(at >= 0 && at < int(names.size()) ? names[at] : nullptr);
}

// Reads an arrow value of a line or a polyline (the arrow group's kinds).
template <typename Read> RowValue ReadArrow(CSvgNodeBase &node, Read read) {
  // Whatever is not a line is taken for a polyline, so AddArrowGroup must let no other kind
  // through.
  if (node.Get_pg_type() == DEF_NODE_LINE)
    return read(As<CSvgNodeLine>(node));
  return read(As<CSvgNodePoly>(node));
}

// expression is pasted into a generic lambda and may use its parameter, shape; it has to compile
// for both CSvgNodeLine and CSvgNodePoly. The choices are passed as named vectors because the
// preprocessor would split a braced list at its commas.
#define ARROW_ROW(name, kind, choices, description, flags, expression)                             \
  PropertyRowSpec {                                                                                \
    name, kind, choices, description, nullptr,                                                     \
        [](CSvgNodeBase &node) {                                                                   \
          return ReadArrow(node, [](auto &shape) -> RowValue { return expression; });              \
        },                                                                                         \
        flags                                                                                      \
  }
// Types are looked up from 0 and spans from 1; the last argument of NameOf must follow the list it
// goes with.
const PropertyRowSpec kArrowRows[] = {
    ARROW_ROW(u"pg-begin-arrow-type", RowKind::Choice, kArrowTypes, u"라인 시작 화살표 모양.", 0,
              NameOf(kArrowTypes, shape.Get_pg_begin_arrow_type(), 0)),
    ARROW_ROW(u"pg-begin-arrow-size", RowKind::Int, {}, u"라인 시작 화살표 크기", kRowSpinSize,
              Whole(shape.Get_pg_begin_arrow_size())),
    ARROW_ROW(u"pg-begin-arrow-span", RowKind::Choice, kArrowSpans, u"라인 시작 화살표 모양.", 0,
              NameOf(kArrowSpans, shape.Get_pg_begin_arrow_span(), 1)),
    ARROW_ROW(u"pg-end-arrow-type", RowKind::Choice, kArrowTypes, u"라인 끝의 화살표 모양.", 0,
              NameOf(kArrowTypes, shape.Get_pg_end_arrow_type(), 0)),
    ARROW_ROW(u"pg-end-arrow-size", RowKind::Int, {}, u"라인 끝의 화살표 크기", kRowSpinSize,
              Whole(shape.Get_pg_end_arrow_size())),
    ARROW_ROW(u"pg-end-arrow-span", RowKind::Choice, kArrowSpans, u"라인 끝의 화살표 모양.", 0,
              NameOf(kArrowSpans, shape.Get_pg_end_arrow_span(), 1)),
};
#undef ARROW_ROW

bool HasPen(CSvgNodeBase &node) {
  const int code = node.Get_pg_type();
  // The range takes in each kind numbered from polyline to text, so it depends on the order of the
  // DEF_NODE codes; a code placed between them gets a pen too, provided its class passes the check
  // below.
  const bool kind = code == DEF_NODE_LINE || (code >= DEF_NODE_POLYLINE && code <= DEF_NODE_TEXT) ||
                    code == DEF_NODE_PG_EDITBOX || code == DEF_NODE_PG_CONTOUR ||
                    code == DEF_NODE_PG_CONTOUR2 || code == DEF_NODE_PATH;
  // The class check is what makes the cast in Gbase valid for the rows.
  return kind && IsA<CSvgNodeGbase>(node);
}

// Throws std::bad_variant_access if the value is not a colour, so it is used just on the fill and
// stroke rows.
wxColour ColourOf(const RowValue &value) {
  return std::get<wxColour>(value);
}

} // namespace

// Gives the first entry that fits both code and class. Without one the rows are empty, which
// AddLayoutGroup takes as a sign to add no group.
LayoutGroupSpec LayoutGroupOf(CSvgNodeBase &node) {
  for (const KindLayout &layout : kKindLayouts)
    if (layout.code == node.Get_pg_type() && layout.isClass(node))
      return {layout.caption, layout.rows};
  return {u"", {}};
}

// The span points into a table that lives as long as the program, so callers may keep it.
std::span<const PropertyRowSpec> BrushGroupRows() {
  return kBrushRows;
}

std::span<const PropertyRowSpec> EditBoxBrushRows() {
  return kEditBoxBrushRows;
}

std::span<const PropertyRowSpec> GradientGroupRows() {
  return kGradientRows;
}

std::span<const PropertyRowSpec> GradientStopRows() {
  return kStopRows;
}

namespace {

// SVG's initial value of each coordinate; fx and fy fall back to cx and cy.
const char16_t *InitialCoordinate(std::u16string_view name) {
  // With x1 at 0% and x2 at 100%, a linear gradient without coordinates runs from left to right.
  if (name == u"x2")
    return u"100%";
  if (name == u"cx" || name == u"cy" || name == u"r")
    return u"50%";
  return u"0%";
}

// Returns a reference, either into attributes or to initial, so both must outlive the result;
// callers keep initial in a local variable and must not pass a temporary. With cx given as "30%"
// and no fx, asking for fx gives "30%". The recursion goes one step deep, as cx and cy have no
// fallback of their own.
const CString &CoordinateText(const SvgGradientAttributes &attributes, std::u16string_view name,
                              const CString &initial) {
  if (const CString *given = attributes.Find(name))
    return *given;
  if (name == u"fx" || name == u"fy")
    return CoordinateText(attributes, name == u"fx" ? u"cx" : u"cy", initial);
  return initial;
}

// Needs the exact word. Missing units, or other ones, count as coordinates relative to the filled
// shape's box.
bool InUserSpace(const SvgGradientAttributes &attributes) {
  const CString *units = attributes.Find(u"gradientUnits");
  return units != nullptr && *units == u"userSpaceOnUse";
}

} // namespace

double SvgGradientRowNumber(const CSvgNodeGradient &gradient, std::u16string_view name) {
  const SvgGradientAttributes &attributes = gradient.SvgAttributes();
  const CString initial(InitialCoordinate(name));
  const CString &text = CoordinateText(attributes, name, initial);
  const double number = qm::ReadDouble(text);
  // A percentage shows its number, so "50%" gives 50. A plain number is a fraction of the box and
  // is scaled, 0.5 to 50, unless the gradient is in user space, where 120 stays 120.
  return text.View().ends_with(u"%") || InUserSpace(attributes) ? number : number * 100;
}

// The way back from SvgGradientRowNumber: gives the text to store for a number typed into the row.
CString SvgGradientRowText(const CSvgNodeGradient &gradient, std::u16string_view name,
                           const CString &typed) {
  const SvgGradientAttributes &attributes = gradient.SvgAttributes();
  const CString initial(InitialCoordinate(name));
  // The form of the present text is kept. In user space a coordinate of "120" takes a typed 40 as
  // "40", while one of "30%" takes it as "40%". Otherwise the row shows percent, so the sign is
  // added.
  if (InUserSpace(attributes) && !CoordinateText(attributes, name, initial).View().ends_with(u"%"))
    return typed;
  return typed + u"%";
}

std::span<const PropertyRowSpec> PenGroupRows() {
  return kPenRows;
}

std::span<const PropertyRowSpec> ArrowGroupRows() {
  return kArrowRows;
}

void CPropertiesWnd::AddLayoutGroup(CSvgNodeBase *node) {
  const LayoutGroupSpec layout = LayoutGroupOf(*node);
  // Tested first so that a kind without a layout does not get an empty group.
  if (!layout.rows.empty())
    AddRows(AppendGroup(layout.caption), layout.rows, *node);
}

// Adds the group and hands the shown fill to the ribbon when there is a host. An edit box is
// handled first because it has rows of its own and is not among the filled shapes.
void CPropertiesWnd::AddBrushGroup(CSvgNodeBase *node) {
  IPropertiesHost *host = m_pHost;
  if (node->Get_pg_type() == DEF_NODE_PG_EDITBOX && IsA<CSvgNodePgEditBox>(*node)) {
    AddRows(AppendGroup(u"Brush"), EditBoxBrushRows(), *node);
    if (host != nullptr)
      host->SetRibbonFillColor(ColourOf(kEditBoxBrushRows[0].value(*node)));
    return;
  }
  // Must come before GradientOf and the brush rows, which cast the node without a check.
  if (!IsFilledShape(*node))
    return;
  wxPGProperty *brush = AppendGroup(u"Brush");
  AddRows(brush, BrushGroupRows(), *node);
  CSvgNodeGradient *gradient = GradientOf(*node);
  // Just a plain fill has one colour to give the ribbon; with a gradient the ribbon's fill is left
  // alone.
  if (gradient == nullptr) {
    if (host != nullptr)
      host->SetRibbonFillColor(ColourOf(kBrushRows[1].value(*node)));
    return;
  }
  // The category is named after its parent, which keeps its name apart from others in the grid;
  // the stops below extend it in turn. The grid owns the new category once it is appended.
  wxPGProperty *rows = GetGrid()->AppendIn(
      brush, new wxPropertyCategory("Gradient", brush->GetName() + ".Gradient"));
  AddRows(rows, GradientGroupRows(), *gradient);
  int n = 0;
  for (CSvgNodeBase *child = gradient->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    // Children that are not stops are passed over before the counter moves, so the labels have no
    // gaps: a stop, another node and a stop give "stop 1" and "stop 2".
    if (child->Get_pg_type() != DEF_NODE_STOP || !IsA<CSvgNodeStop>(*child))
      continue;
    const wxString label = wxString::Format("stop %d", ++n);
    wxPGProperty *stop =
        GetGrid()->AppendIn(rows, new wxPropertyCategory(label, rows->GetName() + "." + label));
    AddRows(stop, GradientStopRows(), *child);
  }
}

void CPropertiesWnd::AddPenGroup(CSvgNodeBase *node) {
  // Guards both the rows and the direct read of kPenRows below, which cast to CSvgNodeGbase.
  if (!HasPen(*node))
    return;
  AddRows(AppendGroup(u"Pen"), PenGroupRows(), *node);
  if (IPropertiesHost *host = m_pHost)
    host->SetRibbonColorButton(ID_SHAPE_OUTLINE, ColourOf(kPenRows[0].value(*node)));
}

void CPropertiesWnd::AddArrowGroup(CSvgNodeBase *node) {
  const int code = node->Get_pg_type();
  // Code and class are both tested because ReadArrow chooses its cast by the code alone. A polygon
  // shares the polyline's class but is closed, and gets no arrows.
  if ((code == DEF_NODE_LINE && IsA<CSvgNodeLine>(*node)) ||
      (code == DEF_NODE_POLYLINE && IsA<CSvgNodePoly>(*node)))
    AddRows(AppendGroup(u"Arrow"), ArrowGroupRows(), *node);
}
