/*
 * Edits the local style of an SVG node in a property grid, working on a private copy taken from
 * the node when the dialog is built. The table of attributes ties each name to its kind of row,
 * and that kind decides both how the value is shown and how changed text is read back. Attributes
 * present in the copy get a row and an entry in the delete list, the others an entry in the add
 * list. A changed value is written straight into the copy, while adding or deleting an attribute
 * also rebuilds the whole grid.
 */
#include "app/DlgStyle.h"

#include "app/ChoiceTextProperty.h"
#include "app/SpinRowEditor.h"
#include "app/StyleItemDefaults.h"
#include "platform/WxText.h"
#include "sdk/dialogs/QmrColourProperty.h"

#include "platform/StringNumber.h"
#include "sdk/core/ColorParser.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeResource.h"

#include <wx/button.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <iterator>

namespace {

// The kind selects a case in MakeRow and another in WriteRow, so a new kind needs both. Without
// one in MakeRow the property stays null and is then dereferenced. Width and Shift are both
// whole-number spin rows but differ in range and in the type stored.
enum class RowKind { Colour, Float, Width, Choice, Text, Shown, Shift, Weight };

struct Code {
  const char *name;
  int code;
};
// The codes are neither consecutive nor in list order, so rows are matched by value and never by
// position: picking "square" stores 256, and "round" is 0 in both lists.
constexpr Code kCaps[] = {{"butt", 512}, {"round", 0}, {"square", 256}};
constexpr Code kJoins[] = {{"miter", 8192}, {"round", 0}, {"bevel", 4096}};
constexpr Code kAnchors[] = {{"start", 0}, {"middle", 1}, {"end", 2}};
constexpr Code kFontStyles[] = {{"normal", 0}, {"italic", 1}, {"oblique", 2}};
// These are suggestions only. The weight is kept as text and its row can be typed into, so a value
// outside the list is accepted too.
constexpr const char *kWeights[] = {"normal", "bold", "bolder", "lighter", "100", "200", "300",
                                    "400",    "500",  "600",    "700",     "800", "900"};

// One row per attribute the dialog edits, in grid order.
enum Attribute {
  // The enumerators index kRows, so both must be kept in the same order; swapping two in one place
  // only would show one attribute's value under another's name.
  kBackgroundColor,
  kColor,
  kFill,
  kFillOpacity,
  kStroke,
  kStrokeOpacity,
  kStrokeWidth,
  kLinecap,
  kLinejoin,
  kDasharray,
  kFontFamily,
  kFontSize,
  kTextAnchor,
  kBaselineShift,
  kFontStyle,
  kFontWeight,
  kAttributeCount
};
// codes and codeCount are filled in for Choice rows alone. The loops trust codeCount, so it must
// equal the length of the array.
struct AttributeRow {
  const char16_t *name;
  RowKind kind;
  const char *description;
  const Code *codes = nullptr;
  int codeCount = 0;
};
// The array's size is fixed by kAttributeCount, so a forgotten row is no compile error but an
// entry with a null name at the end. The name also serves as the property's name in the grid and
// as the key for setting defaults.
const AttributeRow kRows[kAttributeCount] = {
    {u"background-color", RowKind::Colour, "색상을 지정합니다."},
    {u"color", RowKind::Colour, "색상을 지정합니다."},
    {u"fill", RowKind::Colour, "채우기 색상을 지정합니다."},
    {u"fill-opacity", RowKind::Float, "Fill Color의 투명도를 지정합니다."},
    {u"stroke", RowKind::Colour, ""},
    {u"stroke-opacity", RowKind::Float, "Color의 투명도를 지정합니다."},
    {u"stroke-width", RowKind::Width, "Stroke의 굵기를 지정합니다."},
    {u"stroke-linecap", RowKind::Choice, "butt, round, 또는 square 중 하나를 지정합니다.", kCaps,
     3},
    {u"stroke-linejoin", RowKind::Choice, "miter, round, 또는 bevel 중 하나를 지정합니다.", kJoins,
     3},
    {u"stroke-dasharray", RowKind::Text, "stroke-dasharray를 지정합니다."},
    {u"font-family", RowKind::Shown, "font-family중 하나를 지정합니다."},
    {u"font-size", RowKind::Float, "font size를 지정합니다."},
    {u"text-anchor", RowKind::Choice, "start, middle, 또는 end 중 하나를 지정합니다.", kAnchors, 3},
    {u"baseline-shift", RowKind::Shift, "Baseline Shift를 지정합니다."},
    {u"font-style", RowKind::Choice, "normal, italic, 또는 oblique 중 하나를 지정합니다.",
     kFontStyles, 3},
    {u"font-weight", RowKind::Weight, "font weight중 하나를 지정합니다."},
};
constexpr const char *kItemDescription = "아이템을 선택 합니다.";

// Exact match on the name; -1 for anything that is not a style attribute, which callers use to
// ignore the request.
int AttributeOf(const CString &name) {
  for (int i = 0; i < kAttributeCount; ++i)
    if (name == kRows[i].name)
      return i;
  return -1;
}

// Decides whether an attribute gets a row or is offered for adding. An attribute without a case
// here would count as absent and never get a row.
bool IsPresent(CSvgNodeResource &r, int attribute) {
  switch (attribute) {
  case kBackgroundColor:
    return r.Get_b_background_color();
  case kColor:
    return r.Get_b_color();
  case kFill:
    return r.Get_b_fill();
  case kFillOpacity:
    return r.Get_b_fill_opacity();
  case kStroke:
    return r.Get_b_stroke();
  case kStrokeOpacity:
    return r.Get_b_stroke_opacity();
  case kStrokeWidth:
    return r.Get_b_stroke_width();
  case kLinecap:
    return r.Get_b_stroke_linecap();
  case kLinejoin:
    return r.Get_b_stroke_linejoin();
  case kDasharray:
    return r.Get_b_stroke_dasharray();
  case kFontFamily:
    return r.Get_b_font_family();
  case kFontSize:
    return r.Get_b_font_size();
  case kTextAnchor:
    return r.Get_b_text_anchor();
  case kBaselineShift:
    return r.Get_b_baseline_shift();
  case kFontStyle:
    return r.Get_b_font_style();
  case kFontWeight:
    return r.Get_b_font_weight();
  default:
    return false;
  }
}

// To be called for Colour rows only, since any other attribute silently falls through to the
// stroke colour. The first three bytes are read as red, green and blue.
const unsigned char *ColourOf(CSvgNodeResource &r, int attribute) {
  switch (attribute) {
  case kBackgroundColor:
    return r.Get_background_color();
  case kColor:
    return r.Get_color();
  case kFill:
    return r.Get_fill();
  default:
    return r.Get_stroke();
  }
}

// Attributes not named here yield the font size, so a new Float row needs its own case, and one in
// WriteRow as well.
float FloatOf(CSvgNodeResource &r, int attribute) {
  switch (attribute) {
  case kFillOpacity:
    return r.Get_fill_opacity();
  case kStrokeOpacity:
    return r.Get_stroke_opacity();
  case kStrokeWidth:
    return r.Get_stroke_width();
  default:
    return r.Get_font_size();
  }
}

int CodeOf(CSvgNodeResource &r, int attribute) {
  switch (attribute) {
  case kLinecap:
    return r.Get_stroke_linecap();
  case kLinejoin:
    return r.Get_stroke_linejoin();
  case kTextAnchor:
    return r.Get_text_anchor();
  default:
    return r.Get_font_style();
  }
}

// Has the same cases as CodeOf, with font-style as the default in both. A new Choice attribute
// must be added to the two together, or its row would show and overwrite the font style.
void SetCode(CSvgNodeResource &r, int attribute, int code) {
  switch (attribute) {
  case kLinecap:
    r.Set_stroke_linecap(code, true);
    break;
  case kLinejoin:
    r.Set_stroke_linejoin(code, true);
    break;
  case kTextAnchor:
    r.Set_text_anchor(code, true);
    break;
  default:
    r.Set_font_style(code, true);
    break;
  }
}

void SetColour(CSvgNodeResource &r, int attribute, const unsigned char *rgb) {
  switch (attribute) {
  case kBackgroundColor:
    r.Set_background_color(rgb[0], rgb[1], rgb[2], true);
    break;
  case kColor:
    r.Set_color(rgb[0], rgb[1], rgb[2], true);
    break;
  case kFill:
    r.Set_fill(rgb[0], rgb[1], rgb[2], true);
    break;
  default:
    r.Set_stroke(rgb[0], rgb[1], rgb[2], true);
    break;
  }
}

// The grid row of a present attribute; null for a code outside its list.
wxPGProperty *MakeRow(CSvgNodeResource &r, int attribute) {
  const AttributeRow &row = kRows[attribute];
  // Used as both label and name. The change handler gets the attribute back from the name, so it
  // has to stay equal to the one in the table.
  const wxString name = ToWx(row.name);
  wxPGProperty *property = nullptr;
  switch (row.kind) {
  case RowKind::Colour: {
    const unsigned char *rgb = ColourOf(r, attribute);
    property = new QmrColourProperty(name, name, wxColour(rgb[0], rgb[1], rgb[2]));
    break;
  }
  case RowKind::Float:
    property = new wxFloatProperty(name, name, FloatOf(r, attribute));
    break;
  case RowKind::Width:
    // The stored width is a float and the row holds whole numbers, so 2.7 is shown as 2. The copy
    // keeps 2.7 until the row itself is changed.
    property = new wxIntProperty(name, name, long(r.Get_stroke_width()));
    property->SetAttribute(wxPG_ATTR_MIN, 0);
    property->SetAttribute(wxPG_ATTR_MAX, 255);
    property->SetEditor(SpinRowEditor::Get());
    break;
  case RowKind::Shift:
    property = new wxIntProperty(name, name, r.Get_baseline_shift());
    property->SetAttribute(wxPG_ATTR_MIN, 0);
    property->SetAttribute(wxPG_ATTR_MAX, 1000);
    property->SetEditor(SpinRowEditor::Get());
    break;
  case RowKind::Choice: {
    const int code = CodeOf(r, attribute);
    wxPGChoices choices;
    bool known = false;
    // Fills the choices and at the same time checks that the current code is among them. A line
    // cap code of 7, for example, matches none of 512, 0 and 256, and the attribute gets no row.
    for (int i = 0; i < row.codeCount; ++i) {
      choices.Add(row.codes[i].name, row.codes[i].code);
      known = known || row.codes[i].code == code;
    }
    if (!known)
      return nullptr;
    // The initial value is the code itself, not its index in the list, because the choices were
    // added with the codes as their values.
    property = new wxEnumProperty(name, name, choices, code);
    break;
  }
  case RowKind::Text:
    property = new wxStringProperty(name, name, ToWx(r.Get_stroke_dasharray()));
    break;
  case RowKind::Shown:
    property = new wxStringProperty(name, name, ToWx(r.Get_font_family()));
    // The family is displayed but cannot be edited, and WriteRow ignores this kind accordingly.
    property->ChangeFlag(wxPG_PROP_READONLY, true);
    break;
  case RowKind::Weight: {
    auto *weight = new ChoiceTextProperty(name, name, ToWx(r.Get_font_weight()));
    for (const char *option : kWeights)
      weight->AddOption(option);
    weight->AllowEdit(true);
    property = weight;
    break;
  }
  }
  property->SetHelpString(wxString::FromUTF8(row.description));
  return property;
}

// Node kinds that carry a local style.
bool CarriesLocalStyle(int code) {
  // The accepted codes have gaps: 10, 14, 34 and 35, for instance, are refused although their
  // neighbours are not all so.
  return code == 1 || code == 9 || code == 11 || code == 12 || code == 13 ||
         (code >= 15 && code <= 33) || code == 36;
}

} // namespace

CDlgStyle::CDlgStyle(wxWindow *parent, CSvgNodeBase *node)
    : wxDialog(parent, 338, "Style", wxDefaultPosition, wxSize(420, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pNode(node), m_pResource(std::make_unique<CSvgNodeResource>()) {
  m_pGrid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxPG_DEFAULT_STYLE | wxPG_SPLITTER_AUTO_CENTER);
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  m_pGrid->SetFont(font);
  // The standard ids let wxDialog close itself with OK or Cancel as the result, without handlers
  // of its own here.
  auto *accept = new wxButton(this, wxID_OK, "Accept");
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(accept);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(m_pGrid, 1, wxEXPAND);
  column->Add(buttons, 0, wxEXPAND | wxALL, 12);
  SetSizer(column);
  Layout();

  // The cast gives null for a null node or one of another class, so the type is asked only of a
  // valid node. When any of the conditions fails, the copy stays as constructed and the dialog
  // still opens.
  if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(node))
    if (CarriesLocalStyle(node->Get_pg_type()) && graphic->Get_pg_local_style() != nullptr)
      m_pResource->Clone(graphic->Get_pg_local_style());
  BuildGrid();
  m_pGrid->Bind(wxEVT_PG_CHANGED, &CDlgStyle::OnPropertyChanged, this);
}

// Defined here, where CSvgNodeResource is a complete type, as the unique_ptr needs to delete it.
CDlgStyle::~CDlgStyle() = default;

void CDlgStyle::BuildGrid() {
  // Clearing deletes every property, so no pointer to a row may be kept across a rebuild.
  m_pGrid->Clear();
  auto *style = new wxPropertyCategory("<New Style>");
  auto *addGroup = new wxPropertyCategory("Add style item");
  auto *deleteGroup = new wxPropertyCategory("Delete style item");
  // The two selectors are made anew with their placeholder texts, so after each rebuild they show
  // "<Add>" and "<Delete>" again and not the last pick.
  auto *add = new ChoiceTextProperty("Add item", "Add item", "<Add>");
  auto *remove = new ChoiceTextProperty("Delete item", "Delete item", "<Delete>");
  add->AllowEdit(false);
  remove->AllowEdit(false);
  add->SetHelpString(wxString::FromUTF8(kItemDescription));
  remove->SetHelpString(wxString::FromUTF8(kItemDescription));
  // One pass fills the rows and both selectors, but the grid needs the style category before its
  // children, so the rows wait here.
  std::vector<wxPGProperty *> rows;
  for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
    if (IsPresent(*m_pResource, attribute)) {
      if (wxPGProperty *row = MakeRow(*m_pResource, attribute))
        rows.push_back(row);
      // Offered even when MakeRow returned null: an attribute whose value cannot be shown can
      // still be deleted.
      remove->AddOption(ToWx(kRows[attribute].name));
    } else {
      add->AddOption(ToWx(kRows[attribute].name));
    }
  }
  m_pGrid->Append(style);
  for (wxPGProperty *row : rows)
    m_pGrid->AppendIn(style, row);
  m_pGrid->Append(addGroup);
  m_pGrid->AppendIn(addGroup, add);
  m_pGrid->Append(deleteGroup);
  m_pGrid->AppendIn(deleteGroup, remove);
}

void CDlgStyle::AddItem(const CString &name) {
  // Text that names no attribute, such as the placeholder "<Add>", is dropped here and leaves the
  // grid as it is.
  const int attribute = AttributeOf(name);
  if (attribute < 0)
    return;
  SetStyleItemDefault(*m_pResource, name, true);
  // The rebuild gives the attribute its row and moves its name from the add list to the delete
  // list.
  BuildGrid();
}

void CDlgStyle::DeleteItem(const CString &name) {
  const int attribute = AttributeOf(name);
  if (attribute < 0)
    return;
  // The same call as in AddItem with the flag false; the rebuild then takes the row away and
  // offers the name for adding again.
  SetStyleItemDefault(*m_pResource, name, false);
  BuildGrid();
}

// Turns the row's text into the attribute's own type. The set of present attributes does not
// change, so no rebuild is needed.
void CDlgStyle::WriteRow(const CString &name, const CString &text) {
  const int attribute = AttributeOf(name);
  if (attribute < 0)
    return;
  CSvgNodeResource &r = *m_pResource;
  switch (kRows[attribute].kind) {
  case RowKind::Colour: {
    // Room for four components, though only three are used. The text is parsed with "#" put in
    // front, and a result below 3 leaves the old colour in place.
    unsigned char rgb[4] = {0, 0, 0, 0};
    if (ParseColorValue(u"#" + text, rgb) >= 3)
      SetColour(r, attribute, rgb);
    break;
  }
  case RowKind::Float: {
    const float value = float(qm::ReadDouble(text));
    if (attribute == kFillOpacity)
      r.Set_fill_opacity(value, true);
    else if (attribute == kStrokeOpacity)
      r.Set_stroke_opacity(value, true);
    else
      r.Set_font_size(value, true);
    break;
  }
  case RowKind::Width:
    // The word "none" is taken as a width of 0 instead of being read as a number.
    r.Set_stroke_width(text == u"none" ? 0.0f : float(qm::ReadDouble(text)), true);
    break;
  case RowKind::Shift:
    // The conversion cuts toward zero, so 12.9 becomes 12.
    r.Set_baseline_shift(int(qm::ReadDouble(text)), true);
    break;
  case RowKind::Choice:
    // Maps the chosen text back to its code, for example "bevel" to 4096. Text that matches no
    // entry changes nothing.
    for (int i = 0; i < kRows[attribute].codeCount; ++i)
      if (text == qm::FromUtf8(kRows[attribute].codes[i].name))
        SetCode(r, attribute, kRows[attribute].codes[i].code);
    break;
  case RowKind::Text:
    r.Set_stroke_dasharray(text, true);
    break;
  case RowKind::Shown:
    break;
  case RowKind::Weight:
    r.Set_font_weight(text, true);
    break;
  }
}

void CDlgStyle::OnPropertyChanged(wxPropertyGridEvent &event) {
  wxPGProperty *property = event.GetProperty();
  if (property == nullptr)
    return;
  // The name, not the label, tells the rows apart. "Add item" and "Delete item" below must be
  // spelled as in BuildGrid, or a pick would end in WriteRow and be ignored there.
  const CString name = FromWx(property->GetName());
  CString text = FromWx(property->GetValueAsString());
  // A colour row supplies its own text in place of the grid's general value string, in the form
  // WriteRow expects behind the "#".
  if (auto *colour = dynamic_cast<QmrColourProperty *>(property))
    text = FromWx(colour->GetText());
  // The grid is rebuilt after the event: the changed row may not go while it is reported.
  if (name == u"Add item")
    CallAfter([this, text] { AddItem(text); });
  else if (name == u"Delete item")
    CallAfter([this, text] { DeleteItem(text); });
  else
    WriteRow(name, text);
}
