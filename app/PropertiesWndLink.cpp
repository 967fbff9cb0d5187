// The groups of the logic page's links and pins, shown for the shape that draws them.
#include "app/PropertiesWnd.h"

#include "platform/WxText.h"

#include "sdk/core/DataType.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/propgrid/propgrid.h>

namespace {

// The cast is unchecked; AddLinkGroup proves the class before it adds any row that reads through
// it.
CSvgNodePgLink &Link(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgLink &>(node);
}

// Unchecked too, and covered by the dynamic_cast in AddPinGroup.
CSvgNodePgPin &Pin(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgPin &>(node);
}

// Turns a null text into an empty value, so a missing attribute shows as a blank row.
RowValue Text(const char16_t *text) {
  return CString(text != nullptr ? text : u"");
}

// A link without a struct name gets no struct row at all, rather than a blank one.
bool HasStruct(CSvgNodeBase &node) {
  return !CString(Link(node).Get_struct()).IsEmpty();
}

// The getter is a bare member name pasted into a lambda of its own for each row. This form is for
// getters that return text and passes the result through Text to catch null; the next one is for
// numbers.
#define LINK_TEXT_ROW(name, getter, description, present)                                          \
  PropertyRowSpec {                                                                                \
    name, RowKind::Text, {}, description, present,                                                 \
        [](CSvgNodeBase &node) { return Text(Link(node).getter()); }                               \
  }
#define LINK_FLOAT_ROW(name, getter)                                                               \
  PropertyRowSpec {                                                                                \
    name, RowKind::Float, {}, u"", nullptr,                                                        \
        [](CSvgNodeBase &node) -> RowValue { return Link(node).getter(); }                         \
  }
// Row names double as attribute names: after an edit UpdateNodeProperty makes the link its target
// and writes the value under the row's name.
const PropertyRowSpec kLinkRows[] = {
    {u"id", RowKind::Text, {}, u"ID를 지정합니다.", nullptr,
     [](CSvgNodeBase &node) { return Text(node.Get_id()); }},
    {u"type", RowKind::Text, {}, u"TYPE을 지정합니다.", nullptr,
     [](CSvgNodeBase &node) { return Text(node.Get_type()); }},
    LINK_TEXT_ROW(u"from-id", Get_from_id, u"FROM ID를 지정합니다.", nullptr),
    LINK_TEXT_ROW(u"param-from", Get_param_from, u"param-from를 지정합니다.", nullptr),
    LINK_TEXT_ROW(u"to-id", Get_to_id, u"TO ID를 지정합니다.", nullptr),
    LINK_TEXT_ROW(u"param-to", Get_param_to, u"param-to를 지정합니다.", nullptr),
    LINK_TEXT_ROW(u"struct", Get_struct, u"구조체의 이름을 지정합니다.", HasStruct),
    LINK_FLOAT_ROW(u"from-posx", Get_from_posx),
    LINK_FLOAT_ROW(u"from-posy", Get_from_posy),
    LINK_FLOAT_ROW(u"to-posx", Get_to_posx),
    LINK_FLOAT_ROW(u"to-posy", Get_to_posy),
};
#undef LINK_FLOAT_ROW
#undef LINK_TEXT_ROW

// Basic types come first, then the page's structs. If the structs of an external task cannot be
// found, StructNamesOfPage reports it and the basic types are still offered.
std::vector<CString> PinTypeChoices(CSvgNodeBase &node, const RowContext &) {
  std::vector<CString> names = BasicDataTypeNames();
  for (CString &name : StructNamesOfPage(node))
    names.push_back(std::move(name));
  return names;
}

// Serves as the value of the auto row and as the presence test of the two auto- rows. They appear
// or vanish after an edit because "auto" is among the names that rebuild the tab.
bool IsAuto(CSvgNodeBase &node) {
  return Pin(node).Get_auto();
}

// The name of the pin's value group; the builder fills it with the pin's value rows.
const char16_t *const kInitialGroup = u"initial";

// The initial entry has neither getter nor child rows here; AddPinGroup fills it afterwards. Edits
// below it set a pin value by name, while those of the other rows are written as attributes of the
// pin.
const PropertyRowSpec kPinRows[] = {
    {u"type", RowKind::EditChoice, {}, u"초기값을 지정합니다.", nullptr,
     [](CSvgNodeBase &node) { return Text(node.Get_type()); }, 0, PinTypeChoices},
    {u"variable", RowKind::Text, {}, u"핀 이름을 지정합니다.", nullptr,
     [](CSvgNodeBase &node) -> RowValue {
       // The array dimension is appended to the name, so "speed" with the dimension text "[4]" is
       // shown as "speed[4]".
       CString text;
       text.Format(u"%s%s", CString(Pin(node).Get_variable()), Pin(node).GetArrayDimension());
       return text;
     }},
    {u"desc", RowKind::Text, {}, u"핀 설명을 지정합니다.", nullptr,
     [](CSvgNodeBase &node) { return Text(Pin(node).Get_desc()); }},
    {u"pin-type", RowKind::Choice, {u"input", u"output", u"const"}, u"핀 타입을 지정합니다.",
     nullptr, [](CSvgNodeBase &node) { return Text(Pin(node).Get_pin_type()); }},
    {kInitialGroup, RowKind::Group, {}, u"", nullptr, nullptr},
    {u"auto", RowKind::Choice, {u"true", u"false"}, u"Set auto flag info.", nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(IsAuto(node) ? u"true" : u"false"); }},
    {u"auto-interface", RowKind::Text, {}, u"Set auto-interface info.", IsAuto,
     [](CSvgNodeBase &node) { return Text(Pin(node).Get_auto_interface()); }},
    {u"auto-datatype", RowKind::Text, {}, u"Set auto-datatype info.", IsAuto,
     [](CSvgNodeBase &node) { return Text(Pin(node).Get_auto_datatype()); }},
    {u"unit", RowKind::Text, {}, u"Set unit info.", nullptr,
     [](CSvgNodeBase &node) { return Text(Pin(node).Get_unit()); }},
};

} // namespace

// Refers to a static table, so the span stays valid for the whole run; the same holds for
// PinGroupRows.
std::span<const PropertyRowSpec> LinkGroupRows() {
  return kLinkRows;
}

std::span<const PropertyRowSpec> PinGroupRows() {
  return kPinRows;
}

// Receives the first child of the shown node, which the caller has tested for null. Kind code and
// class must both match, or no heading is added.
void CPropertiesWnd::AddLinkGroup(CSvgNodeBase *firstChild) {
  if (firstChild->Get_pg_type() != DEF_NODE_PG_LINK ||
      dynamic_cast<CSvgNodePgLink *>(firstChild) == nullptr)
    return;
  // The heading is a key: UpdateNodeProperty redirects an edit to the link only when the row's
  // group has exactly this text.
  AddRows(AppendGroup(u"LINK Properties"), LinkGroupRows(), *firstChild);
}

// Receives the parent of the shown shape, whose kind code the caller has already tested; the class
// test here is what makes the casts in Pin valid.
void CPropertiesWnd::AddPinGroup(CSvgNodeBase *pin) {
  if (dynamic_cast<CSvgNodePgPin *>(pin) == nullptr)
    return;
  // UpdateNodeProperty compares this heading too, to send edits to the pin instead of the shape.
  wxPGProperty *group = AppendGroup(u"PIN Properties");
  AddRows(group, PinGroupRows(), *pin);
  // Must run after AddRows, which creates the row being looked for. It is found by label, so it
  // may stand anywhere in kPinRows, but UpdateNodeProperty also expects the text "initial" as the
  // first level of these value rows.
  for (unsigned i = 0; i < group->GetChildCount(); ++i)
    if (group->Item(i)->GetLabel() == ToWx(CString(kInitialGroup)))
      AddVariableValueItems(group->Item(i), pin, CString());
}
