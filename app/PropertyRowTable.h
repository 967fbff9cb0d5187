#pragma once
// The rows of a property group as a table: each row's name (the attribute it edits), kind,
// choices, description, the condition under which the node shows it and how its value is read
// from the node. Builders add a table's rows; tests read the same tables.
#include "platform/String.h"

#include <wx/colour.h>

#include <span>
#include <string_view>
#include <variant>
#include <vector>

class CSvgHandler;
class CSvgNodeBase;
class CSvgNodeGradient;
class wxPGProperty;

// What builders need of the project that only a request to the worker gives: gathered before
// the rows are built while the worker is parked.
struct RowContext {
  std::vector<CSvgHandler *> styleFiles; // the project's style files, in list order
};

enum class RowKind {
  Text,       // a text
  Int,        // a 32-bit integer
  Float,      // single precision, written "%f"
  Double,     // double precision, written "%f"
  Choice,     // choices only, typing switched off
  EditChoice, // choices offered, typed text accepted
  Colour,     // red, green, blue with "기본값" and "기타..."
  Group,      // a nested group of rows
};

enum RowFlags : unsigned {
  kRowDisabled = 1, // shown greyed, not editable
  // An integer row with a spin control over the range the flag names.
  kRowSpin255 = 2,     // 0 to 255
  kRowSpin5 = 4,       // 1 to 5
  kRowSpin50 = 8,      // 1 to 50
  kRowSpin100 = 16,    // 1 to 100
  kRowSpin10000 = 32,  // 1 to 10000
  kRowSpin1000 = 64,   // 0 to 1000
  kRowSpinCoord = 128, // -99999999 to 99999999
  kRowSpinSize = 256,  // 0 to 999999
};

using RowValue = std::variant<CString, int, float, double, wxColour>;

struct PropertyRowSpec {
  const char16_t *name;
  RowKind kind;
  std::vector<const char16_t *> choices;
  const char16_t *description;
  // Whether the node shows the row; null: always.
  bool (*present)(CSvgNodeBase &node);
  // The value shown; null for a sub-group.
  RowValue (*value)(CSvgNodeBase &node);
  unsigned flags = 0;
  // Choices that depend on the node, after the fixed ones; null: none.
  std::vector<CString> (*choicesOf)(CSvgNodeBase &node, const RowContext &context) = nullptr;
  // A sub-group's rows.
  std::span<const PropertyRowSpec> children = {};
  // Whether the row can be edited for the node (greyed otherwise); null: as flags say.
  bool (*enabled)(CSvgNodeBase &node) = nullptr;
};

// A value row of that kind (not a group) holding the value, without choices or description.
wxPGProperty *MakeValueRow(RowKind kind, unsigned flags, const RowValue &value,
                           const wxString &label, const wxString &name);
// The grid row of a spec with the node's value; its wx name is unique under prefix. A sub-group
// comes empty: its rows go in once it is in the grid (a category takes children only there).
wxPGProperty *MakeRow(const PropertyRowSpec &spec, CSvgNodeBase &node, const RowContext &context,
                      const wxString &prefix);
// The row's value as attribute text: texts and choices as shown, integers decimal, floats "%f"
// in the C locale, colours rrggbb.
CString RowValueText(wxPGProperty *row);

// The group tables of the node property tab.
std::span<const PropertyRowSpec> GeneralGroupRows();
std::span<const PropertyRowSpec> TransformGroupRows();
std::span<const PropertyRowSpec> StyleClassGroupRows();
// The groups of a trend chart and of its parts, by caption.
struct PropertyGroupSpec {
  const char16_t *caption;
  std::span<const PropertyRowSpec> rows;
};
std::span<const PropertyGroupSpec> TrendChartGroups();
std::span<const PropertyRowSpec> TrendTitleGroupRows();
std::span<const PropertyRowSpec> TrendLegendGroupRows();
std::span<const PropertyRowSpec> TrendXaxisGroupRows();
std::span<const PropertyRowSpec> TrendYaxisGroupRows();
std::span<const PropertyRowSpec> TrendGraphGroupRows();
std::span<const PropertyGroupSpec> TrendSeriesGroups();
std::span<const PropertyGroupSpec> ContourGroups();
std::span<const PropertyRowSpec> EditBoxGroupRows();
// The geometry group of a node kind ("Layout", "Path-Layout" for a path); an empty caption and
// no rows for the kinds without one.
struct LayoutGroupSpec {
  const char16_t *caption;
  std::span<const PropertyRowSpec> rows;
};
LayoutGroupSpec LayoutGroupOf(CSvgNodeBase &node);
// The fill of the filled shapes: "gradient" and, without a gradient, the plain fill rows.
std::span<const PropertyRowSpec> BrushGroupRows();
// An edit box's fill.
std::span<const PropertyRowSpec> EditBoxBrushRows();
// Rows of a gradient node and of one of its stops.
std::span<const PropertyRowSpec> GradientGroupRows();
std::span<const PropertyRowSpec> GradientStopRows();
// A gradient coordinate (x1 to fy) of a page drawn by SVG's rules as its row shows it: percent
// of the shape's box for a fraction or a percentage, the number as read in user space; SVG's
// initial value when left out. And the attribute text for a number typed into the row, in the
// same form.
double SvgGradientRowNumber(const CSvgNodeGradient &gradient, std::u16string_view name);
CString SvgGradientRowText(const CSvgNodeGradient &gradient, std::u16string_view name,
                           const CString &typed);
std::span<const PropertyRowSpec> PenGroupRows();
std::span<const PropertyRowSpec> ArrowGroupRows();
// A text node's text or variable and its font; the inner text of a shape.
std::span<const PropertyRowSpec> FontGroupRows();
std::span<const PropertyRowSpec> TextGroupRows();
// Rows of a link and of a pin (the pin's value rows are added beside them).
std::span<const PropertyRowSpec> LinkGroupRows();
std::span<const PropertyRowSpec> PinGroupRows();
// The struct names a node's page can use: an external task library's from its task's header
// files (a message when the task is unknown), any other page's from the project's globals.
std::vector<CString> StructNamesOfPage(CSvgNodeBase &node);
// The program's font family list (FontFamilyNames) as texts.
const std::vector<CString> &InstalledFontFamilies();

// The graphic kinds (derived from CSvgNodeGbase): 1, 9, 11 to 13, 15 to 33, 36.
bool IsGraphicKind(int code);
