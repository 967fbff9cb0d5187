/*
 * Turns row specs into wxPropertyGrid rows and reads edited rows back as attribute text. MakeRow
 * takes a spec and a node, gets the node's value through the spec's function and passes it to
 * MakeValueRow, which picks the property class by kind; MakeRow then adds choices, help text and
 * the greyed state. RowValueText goes the other way, telling the property classes apart by
 * dynamic_cast. The only state kept between calls is the font family list.
 */
#include "app/PropertyRowTable.h"

#include "app/ChoiceTextProperty.h"
#include "app/FontFamilies.h"
#include "app/SpinRowEditor.h"
#include "platform/WxText.h"
#include "sdk/dialogs/QmrColourProperty.h"

#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

namespace {

// The result refers into the value or to a static empty text, so it must not outlive the value.
const CString &TextOf(const RowValue &value) {
  static const CString empty;
  const CString *text = std::get_if<CString>(&value);
  return text != nullptr ? *text : empty;
}

// The spin controls of integer rows, one row per flag.
struct SpinRange {
  unsigned flag;
  int min;
  int max;
};
// The flags are separate bits and every entry is tested, so if several are set the last match here
// decides the range.
const SpinRange kSpinRanges[] = {{kRowSpin255, 0, 255},
                                 {kRowSpin5, 1, 5},
                                 {kRowSpin50, 1, 50},
                                 {kRowSpin100, 1, 100},
                                 {kRowSpin10000, 1, 10000},
                                 {kRowSpin1000, 0, 1000},
                                 {kRowSpinCoord, -99999999, 99999999},
                                 {kRowSpinSize, 0, 999999}};

} // namespace

// Numeric and colour kinds need the matching alternative in the value, or std::get throws; text
// and choice kinds show an empty text instead.
wxPGProperty *MakeValueRow(RowKind kind, unsigned flags, const RowValue &value,
                           const wxString &label, const wxString &name) {
  switch (kind) {
  case RowKind::Int: {
    auto *row = new wxIntProperty(label, name, std::get<int>(value));
    for (const SpinRange &spin : kSpinRanges)
      if ((flags & spin.flag) != 0) {
        row->SetEditor(SpinRowEditor::Get());
        row->SetAttribute(wxPG_ATTR_MIN, spin.min);
        row->SetAttribute(wxPG_ATTR_MAX, spin.max);
      }
    return row;
  }
  case RowKind::Float:
  case RowKind::Double: {
    const double number =
        kind == RowKind::Float ? double(std::get<float>(value)) : std::get<double>(value);
    auto *row = new wxFloatProperty(label, name, number);
    row->SetAttribute(wxPG_FLOAT_PRECISION, 6);
    return row;
  }
  case RowKind::Colour:
    return new QmrColourProperty(label, name, std::get<wxColour>(value));
  case RowKind::Choice:
  case RowKind::EditChoice: {
    auto *row = new ChoiceTextProperty(label, name, ToWx(TextOf(value)));
    row->AllowEdit(kind == RowKind::EditChoice);
    return row;
  }
  case RowKind::Text:
  case RowKind::Group:
    break;
  }
  return new wxStringProperty(label, name, ToWx(TextOf(value)));
}

// The range tests depend on the numeric order of the DEF_NODE codes.
bool IsGraphicKind(int code) {
  return code == DEF_NODE_SVG || code == DEF_NODE_SYMBOL ||
         (code >= DEF_NODE_GBASE && code <= DEF_NODE_LINE) ||
         (code >= DEF_NODE_POLYLINE && code <= DEF_NODE_PG_TRENDGRAPH) || code == DEF_NODE_PATH;
}

wxPGProperty *MakeRow(const PropertyRowSpec &spec, CSvgNodeBase &node, const RowContext &context,
                      const wxString &prefix) {
  const wxString label = ToWx(CString(spec.name));
  const wxString name = prefix + "." + label;
  // Must come before the value is read, since a group's value function is null.
  if (spec.kind == RowKind::Group)
    return new wxPropertyCategory(label, name);
  wxPGProperty *row = MakeValueRow(spec.kind, spec.flags, spec.value(node), label, name);
  if (auto *choices = dynamic_cast<ChoiceTextProperty *>(row)) {
    for (const char16_t *choice : spec.choices)
      choices->AddOption(ToWx(CString(choice)));
    if (spec.choicesOf != nullptr)
      for (const CString &choice : spec.choicesOf(node, context))
        choices->AddOption(ToWx(choice));
  }
  row->SetHelpString(ToWx(CString(spec.description)));
  // The flag wins: with kRowDisabled set, the node is not asked.
  if ((spec.flags & kRowDisabled) != 0 || (spec.enabled != nullptr && !spec.enabled(node)))
    row->Enable(false);
  return row;
}

CString RowValueText(wxPGProperty *row) {
  const wxVariant value = row->GetValue();
  // FromCDouble writes a point whatever the locale, so 2.5 gives "2.500000".
  if (dynamic_cast<wxFloatProperty *>(row) != nullptr)
    return FromWx(wxString::FromCDouble(value.GetDouble(), 6));
  if (dynamic_cast<wxIntProperty *>(row) != nullptr)
    return FromWx(wxString::Format("%ld", value.GetLong()));
  wxVariant shown = row->GetValue();
  return FromWx(row->ValueToString(shown));
}

const std::vector<CString> &InstalledFontFamilies() {
  // Filled on the first call and kept, so families installed later do not appear until a restart.
  static const std::vector<CString> families = [] {
    std::vector<CString> list;
    for (const wxString &name : FontFamilyNames())
      list.push_back(FromWx(name));
    return list;
  }();
  return families;
}
