// The group of an edit box: its binding to a variable, its font, text and colour, its behaviour
// flags, alignment and frame; its font and text colour also go to the ribbon.
#include "app/CommandIds.h"
#include "app/PropertiesWnd.h"

#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeType.h"

namespace {

// Unchecked, so the rows below may only be used with an edit box; AddEditBoxGroup tests the class
// before it adds them.
CSvgNodePgEditBox &EditBox(CSvgNodeBase &node) {
  return static_cast<CSvgNodePgEditBox &>(node);
}

// The words must match the choices of FLAG_ROW and of the interface row.
RowValue Flag(bool on) {
  return CString(on ? u"true" : u"false");
}

// The word of a code counted from first in words; empty for any other code.
RowValue WordOf(std::initializer_list<const char16_t *> words, int code, int first) {
  // With first 3, code 4 gives index 1 and so the second word; code 2 gives -1 and code 6 gives 3,
  // both outside three words, so the text is empty.
  const int index = code - first;
  // size() is unsigned; the cast keeps the comparison between signed numbers.
  if (index < 0 || index >= int(words.size()))
    return CString();
  return CString(words.begin()[index]);
}

std::vector<CString> FontChoices(CSvgNodeBase &, const RowContext &) {
  return InstalledFontFamilies();
}

const char16_t *const kFlagDescription = u"true 또는 false 중 하나를 지정합니다.";
const char16_t *const kAlignDescription = u"start, middle, 또는 end 중 하나를 지정합니다.";

// The getter's name is pasted into the lambda, so it must be callable without arguments and give a
// bool.
#define FLAG_ROW(name, getter)                                                                     \
  PropertyRowSpec {                                                                                \
    name, RowKind::Choice, {u"true", u"false"}, kFlagDescription, nullptr,                         \
        [](CSvgNodeBase &node) { return Flag(EditBox(node).getter()); }                            \
  }

// The condition of the variable row: a box that is not bound has no such row.
bool InterfaceOn(CSvgNodeBase &node) {
  return EditBox(node).Get_interface();
}

// The rows appear in this order. There are 23, of which a box with its interface off shows 22, as
// variable is the one row with a condition. A new row changes the count that the tests expect.
const PropertyRowSpec kEditBoxRows[] = {
    // A bound box shows its variable and gives it what an operator types, as a text shows its.
    {u"interface",
     RowKind::Choice,
     {u"true", u"false"},
     u"interface 모드를 설정합니다.",
     nullptr,
     [](CSvgNodeBase &node) { return Flag(EditBox(node).Get_interface()); }},
    {u"variable",
     RowKind::Text,
     {},
     u"variable을 설정합니다.",
     InterfaceOn,
     [](CSvgNodeBase &node) -> RowValue { return EditBox(node).Get_variable(); }},
    {u"font-family",
     RowKind::Choice,
     {},
     u"font-family중 하나를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(EditBox(node).Get_font_family()); },
     0,
     FontChoices},
    {u"font-size",
     RowKind::Float,
     {},
     u"font size를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return EditBox(node).Get_font_size(); }},
    {u"font-style",
     RowKind::Choice,
     {u"normal", u"italic", u"oblique"},
     u"normal, italic, 또는 oblique 중 하나를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) {
       // The order of the words is the order of the codes from 0: normal, italic, oblique.
       // Reordering them would show the wrong style.
       return WordOf({u"normal", u"italic", u"oblique"}, EditBox(node).Get_font_style(), 0);
     }},
    {u"font-weight",
     RowKind::EditChoice,
     {u"normal", u"bold", u"bolder", u"lighter", u"100", u"200", u"300", u"400", u"500", u"600",
      u"700", u"800", u"900"},
     u"font weight중 하나를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(EditBox(node).Get_font_weight()); }},
    {u"text",
     RowKind::Text,
     {},
     u"TEXT를 입력합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return EditBox(node).Get_text(); }},
    {u"text-color",
     RowKind::Colour,
     {},
     u"채우기 색상을 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue {
       const unsigned char *rgb = EditBox(node).Get_text_color();
       return wxColour(rgb[0], rgb[1], rgb[2]);
     }},
    FLAG_ROW(u"disabled", Get_disabled),
    FLAG_ROW(u"multiline", Get_multiline),
    FLAG_ROW(u"password", Get_password),
    FLAG_ROW(u"read-only", Get_read_only),
    FLAG_ROW(u"want-return", Get_want_return),
    {u"horizontal-align",
     RowKind::Choice,
     {u"left", u"center", u"right"},
     kAlignDescription,
     nullptr,
     [](CSvgNodeBase &node) {
       // Codes 0, 1 and 2 are left, center and right.
       return WordOf({u"left", u"center", u"right"}, EditBox(node).Get_horizontal_align(), 0);
     }},
    {u"vertical-align",
     RowKind::Choice,
     {u"top", u"middle", u"bottom"},
     kAlignDescription,
     nullptr,
     [](CSvgNodeBase &node) {
       // The vertical codes go on where the horizontal ones end: 3 is top, 4 is middle, 5 is
       // bottom. Hence the 3 as first; with 0, a box at the top would show "bottom" by mistake,
       // wait for no error and hide the other two as empty.
       return WordOf({u"top", u"middle", u"bottom"}, EditBox(node).Get_vertical_align(), 3);
     }},
    FLAG_ROW(u"border", Get_border),
    FLAG_ROW(u"number", Get_number),
    FLAG_ROW(u"lowercase", Get_lowercase),
    FLAG_ROW(u"uppercase", Get_uppercase),
    FLAG_ROW(u"static-edge", Get_static_edge),
    FLAG_ROW(u"auto-scroll", Get_auto_scroll),
    FLAG_ROW(u"horizontal-scroll", Get_horizontal_scroll),
    FLAG_ROW(u"vertical-scroll", Get_vertical_scroll),
};
#undef FLAG_ROW

} // namespace

// The span points into a table with static storage, so callers may keep it.
std::span<const PropertyRowSpec> EditBoxGroupRows() {
  return kEditBoxRows;
}

// Adds the group only when both the type code and the class are those of an edit box. node must
// not be null, as its type is read even when the cast gives null.
void CPropertiesWnd::AddEditBoxGroup(CSvgNodeBase *node) {
  auto *box = dynamic_cast<CSvgNodePgEditBox *>(node);
  if (node->Get_pg_type() != DEF_NODE_PG_EDITBOX || box == nullptr)
    return;
  AddRows(AppendGroup(u"Edit Box"), EditBoxGroupRows(), *node);
  // Without a host the rows are still shown and only the ribbon is left alone. With one, font
  // name, size and text colour are sent each time the group is added, so the ribbon follows the
  // box on show.
  if (IPropertiesHost *host = m_pHost) {
    host->SetRibbonFontName(CString(box->Get_font_family()));
    host->SetRibbonFontSize(box->Get_font_size());
    const unsigned char *rgb = box->Get_text_color();
    host->SetRibbonColorButton(ID_FONT_COLOR, wxColour(rgb[0], rgb[1], rgb[2]));
  }
}
