// The pane's style class mode: one class of a style resource file, a row per style item it
// carries, and the lists that add a missing item or delete a present one.
#include "app/PropertiesWnd.h"

#include "app/ChoiceTextProperty.h"
#include "app/StyleItemDefaults.h"
#include "platform/WxText.h"

#include "platform/Ui.h"

#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/propgrid/propgrid.h>

namespace {

// The cast is unchecked, so the readers in kClassRows may be handed nothing but a
// CSvgNodeResource; AddResourceClassGroups ensures this by passing the class itself.
CSvgNodeResource &Style(CSvgNodeBase &node) {
  return static_cast<CSvgNodeResource &>(node);
}

RowValue Colour(const unsigned char *rgb) {
  return wxColour(rgb[0], rgb[1], rgb[2]);
}

// Pairs a keyword with the number the class holds for it. The tables turn numbers into row texts,
// and UpdateResourceItem also searches kFontStyles the other way, from text to number.
struct Code {
  const char16_t *name;
  int code;
};
constexpr Code kCaps[] = {{u"butt", 512}, {u"round", 0}, {u"square", 256}};
constexpr Code kJoins[] = {{u"miter", 8192}, {u"round", 0}, {u"bevel", 4096}};
constexpr Code kAnchors[] = {{u"start", 0}, {u"middle", 1}, {u"end", 2}};
constexpr Code kFontStyles[] = {{u"normal", 0}, {u"italic", 1}, {u"oblique", 2}};

// Takes the first entry with the code: 256 in kCaps gives "square". A code outside the table gives
// an empty text, so the result holds a CString in either case and std::get<CString> on it cannot
// throw.
template <std::size_t N> RowValue NameOf(const Code (&codes)[N], int code) {
  for (const Code &entry : codes)
    if (entry.code == code)
      return CString(entry.name);
  return CString();
}

// Makes a row's presence test from the class's flag for that item. AddResourceClassGroups uses the
// same test to choose between the add and the delete list.
#define ITEM(flag) [](CSvgNodeBase &node) { return Style(node).flag(); }

// The names are keys as well as labels: they fill the two lists, come back as row.value when an
// item is chosen there, and as row.name when a row is edited. Table order is also list order.
// stroke-width is cut to a whole number, so 2.7 shows as 2, and font-family gets its choices from
// a function when the row is built, not from the table.
const PropertyRowSpec kClassRows[] = {
    {u"color", RowKind::Colour, {}, u"색상을 지정합니다.", ITEM(Get_b_color),
     [](CSvgNodeBase &node) { return Colour(Style(node).Get_color()); }},
    {u"fill", RowKind::Colour, {}, u"채우기 색상을 지정합니다.", ITEM(Get_b_fill),
     [](CSvgNodeBase &node) { return Colour(Style(node).Get_fill()); }},
    {u"fill-opacity", RowKind::Float, {}, u"Fill Color의 투명도를 지정합니다.",
     ITEM(Get_b_fill_opacity),
     [](CSvgNodeBase &node) { return RowValue(Style(node).Get_fill_opacity()); }},
    {u"stroke", RowKind::Colour, {}, u"채우기 색상을 지정합니다.", ITEM(Get_b_stroke),
     [](CSvgNodeBase &node) { return Colour(Style(node).Get_stroke()); }},
    {u"stroke-opacity", RowKind::Float, {}, u"Color의 투명도를 지정합니다.",
     ITEM(Get_b_stroke_opacity),
     [](CSvgNodeBase &node) { return RowValue(Style(node).Get_stroke_opacity()); }},
    {u"stroke-width", RowKind::Int, {}, u"Stroke의 굵기를 지정합니다.", ITEM(Get_b_stroke_width),
     [](CSvgNodeBase &node) { return RowValue(int(Style(node).Get_stroke_width())); },
     kRowSpin255},
    {u"stroke-linecap", RowKind::Choice, {u"butt", u"round", u"square"},
     u"butt, round, 또는 square 중 하나를 지정합니다.", ITEM(Get_b_stroke_linecap),
     [](CSvgNodeBase &node) { return NameOf(kCaps, Style(node).Get_stroke_linecap()); }},
    {u"stroke-linejoin", RowKind::Choice, {u"miter", u"round", u"bevel"},
     u"miter, round, 또는 bevel 중 하나를 지정합니다.", ITEM(Get_b_stroke_linejoin),
     [](CSvgNodeBase &node) { return NameOf(kJoins, Style(node).Get_stroke_linejoin()); }},
    {u"stroke-dasharray", RowKind::Text, {}, u"stroke-dasharray를 지정합니다.",
     ITEM(Get_b_stroke_dasharray),
     [](CSvgNodeBase &node) { return RowValue(CString(Style(node).Get_stroke_dasharray())); }},
    {u"font-family", RowKind::Choice, {}, u"font-family중 하나를 지정합니다.",
     ITEM(Get_b_font_family),
     [](CSvgNodeBase &node) { return RowValue(CString(Style(node).Get_font_family())); }, 0,
     [](CSvgNodeBase &, const RowContext &) { return InstalledFontFamilies(); }},
    {u"font-size", RowKind::Float, {}, u"font size를 지정합니다.", ITEM(Get_b_font_size),
     [](CSvgNodeBase &node) { return RowValue(Style(node).Get_font_size()); }},
    {u"text-anchor", RowKind::Choice, {u"start", u"middle", u"end"},
     u"start, middle, 또는 end 중 하나를 지정합니다.", ITEM(Get_b_text_anchor),
     [](CSvgNodeBase &node) { return NameOf(kAnchors, Style(node).Get_text_anchor()); }},
    {u"baseline-shift", RowKind::Int, {}, u"Baseline Shift를 지정합니다.",
     ITEM(Get_b_baseline_shift),
     [](CSvgNodeBase &node) { return RowValue(Style(node).Get_baseline_shift()); },
     kRowSpin1000},
    {u"font-style", RowKind::Choice, {u"normal", u"italic", u"oblique"},
     u"normal, italic, 또는 oblique 중 하나를 지정합니다.", ITEM(Get_b_font_style),
     [](CSvgNodeBase &node) { return NameOf(kFontStyles, Style(node).Get_font_style()); }},
    {u"font-weight", RowKind::EditChoice,
     {u"normal", u"bold", u"bolder", u"lighter", u"100", u"200", u"300", u"400", u"500", u"600",
      u"700", u"800", u"900"},
     u"font weight중 하나를 지정합니다.", ITEM(Get_b_font_weight),
     [](CSvgNodeBase &node) { return RowValue(CString(Style(node).Get_font_weight())); }},
};

#undef ITEM

constexpr const char16_t *kItemDescription = u"아이템을 선택 합니다.";

} // namespace

void CPropertiesWnd::ShowResourceClass(const CString &file, const CString &className) {
  // The mode is entered before the lookups, so an unknown file or class still leaves the pane in
  // this mode, with no groups added and no message.
  EnterMode(kModeResource, file, className);
  CSvgHandler *handler = qmrGetResourceClass(file);
  if (handler == nullptr)
    return;
  // Finding the class and reading its rows happen in one parked stretch, so the pointer found is
  // not used across a point where the worker runs again.
  RunWhileWorkerParked([&] {
    CSvgNodeResource *style = handler->GetExternalClass(className);
    if (style == nullptr)
      return;
    SetCurrentNode(style);
    AddResourceClassGroups(style);
  });
  m_pGrid->Refresh();
}

// Builds the whole grid anew, both on first show and after an item is added or deleted. Rows
// fetched earlier are gone afterwards and must be looked up again.
void CPropertiesWnd::AddResourceClassGroups(CSvgNodeResource *style) {
  ClearGrid();
  CString caption;
  caption.Format(u"%s.%s", style->Get_res_class(), style->Get_res_name());
  wxPGProperty *group = AppendGroup(caption);
  wxPGProperty *addGroup = AppendGroup(u"Add style item");
  wxPGProperty *deleteGroup = AppendGroup(u"Delete style item");
  auto *add = new ChoiceTextProperty("Add item", addGroup->GetName() + ".Add item", "<Add>");
  auto *remove =
      new ChoiceTextProperty("Delete item", deleteGroup->GetName() + ".Delete item", "<Delete>");
  for (ChoiceTextProperty *list : {add, remove})
    list->SetHelpString(ToWx(CString(kItemDescription)));
  // Puts each item into exactly one list. For a class carrying just fill, the delete list gets
  // fill and the add list the other 14 names.
  for (const PropertyRowSpec &spec : kClassRows)
    (spec.present(*style) ? remove : add)->AddOption(ToWx(CString(spec.name)));
  AddRows(group, kClassRows, *style);
  GetGrid()->AppendIn(addGroup, add);
  GetGrid()->AppendIn(deleteGroup, remove);
}

void CPropertiesWnd::UpdateResourceStyle(CSvgNodeBase *node, const EditedRow &row) {
  // The cast also covers a null node, which yields null and returns before the node's type is
  // asked.
  auto *style = dynamic_cast<CSvgNodeResource *>(node);
  if (style == nullptr || node->Get_pg_type() != DEF_NODE_STYLE_ITEM)
    return;
  // The class's attribute takes neither a dash array nor a slanted font style: both are set
  // on the class itself.
  if (row.name == u"stroke-dasharray" || row.name == u"font-style") {
    UpdateResourceItem(*style, row);
    return;
  }
  // "Add item" and "Delete item" are not attributes of the class; any other row that gets here is
  // written the way a normal node's property is.
  if (row.name != u"Add item" && row.name != u"Delete item") {
    UpdateNodeProperty(node, row);
    return;
  }
  RunWhileWorkerParked([&] {
    // The pane may have moved to another node since the edit was made; the change is then dropped
    // instead of rebuilding the grid for the wrong class.
    if (GetCurrentNode() != node)
      return;
    // Here row.value is the chosen item's name and the last argument tells adding from deleting.
    // The rebuild after it moves the name to the other list and brings back the "<Add>" and
    // "<Delete>" texts.
    SetStyleItemDefault(*style, row.value, row.name == u"Add item");
    AddResourceClassGroups(style);
  });
}

void CPropertiesWnd::UpdateResourceItem(CSvgNodeResource &style, const EditedRow &row) {
  // Stays -1 when the text is none of the three keywords, which is also the usual case for a dash
  // array; the check below therefore tests the row's name too.
  int fontStyle = -1;
  for (const Code &entry : kFontStyles)
    if (row.value == entry.name)
      fontStyle = entry.code;
  if (row.name == u"font-style" && fontStyle < 0) {
    CString message;
    message.Format(u"Could not update property value - %s=%s", row.name.GetString(),
                   row.value.GetString());
    qm::MessageBox(message, CString(), qm::MB_OK);
    // The row is looked up after the message and may be missing by then. If it is there, it gets
    // back the style the class still holds, since nothing has been written.
    if (wxPGProperty *shown = FindRow(row))
      shown->SetValueFromString(
          ToWx(std::get<CString>(NameOf(kFontStyles, style.Get_font_style()))));
    return;
  }
  RunWhileWorkerParked([&] {
    if (GetCurrentNode() != &style)
      return;
    if (row.name == u"font-style")
      style.Set_font_style(fontStyle, true);
    else
      style.Set_stroke_dasharray(row.value, true);
    // Setting the value on the class directly leaves the style file to be marked as changed here,
    // if the class has one.
    if (CSvgHandler *file = style.GetSvgHandler())
      file->SetModify(true);
  });
}
