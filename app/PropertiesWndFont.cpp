// The font group of a text node and the inner-text group of the shapes that carry a text; both
// show their font on the ribbon.
#include "app/CommandIds.h"
#include "app/PropertiesWnd.h"

#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgText.h"

namespace {

// Unchecked cast, valid just for nodes that really are CSvgNodeText. AddFontGroup verifies this
// before it hands kFontRows a node, and any other user of those rows must do the same.
CSvgNodeText &TextNode(CSvgNodeBase &node) {
  return static_cast<CSvgNodeText &>(node);
}

// The inner text of a shape of the text group's kinds (checked by the builder).
CSvgText &TextPart(CSvgNodeBase &node) {
  // Each class is cast to its own type first and then converted to its CSvgText base, which lets
  // the compiler adjust the address; a direct cast from CSvgNodeBase could not do that.
  switch (node.Get_pg_type()) {
  case DEF_NODE_POLYGON:
    return static_cast<CSvgNodePoly &>(node);
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
    return static_cast<CSvgNodeEllipse &>(node);
  case DEF_NODE_PATH:
    return static_cast<CSvgNodePath &>(node);
  // Every kind not named above is treated as a rectangle, so a kind added to TextPartOf must be
  // added here too, or its rows would read the node as the wrong class.
  default:
    return static_cast<CSvgNodeRect &>(node);
  }
}

// The checked counterpart of TextPart: null for a kind without inner text and for a node whose
// class does not fit its kind. AddTextGroup calls it first, which is what makes the unchecked
// casts in kTextRows valid.
CSvgText *TextPartOf(CSvgNodeBase &node) {
  switch (node.Get_pg_type()) {
  case DEF_NODE_POLYGON:
    return dynamic_cast<CSvgNodePoly *>(&node);
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
    return dynamic_cast<CSvgNodeEllipse *>(&node);
  case DEF_NODE_RECT:
    return dynamic_cast<CSvgNodeRect *>(&node);
  case DEF_NODE_PATH:
    return dynamic_cast<CSvgNodePath *>(&node);
  default:
    return nullptr;
  }
}

// The two words must match kTrueFalse, the choices of the rows that show them.
RowValue Flag(bool on) {
  return CString(on ? u"true" : u"false");
}

// The name of a code counted from first in names; empty for a code outside them.
RowValue NameOf(std::initializer_list<const char16_t *> names, int code, int first) {
  // With first 3, code 4 gives index 1, the second name; code 2 gives -1 and code 6 gives 3, both
  // outside three names, so neither reads past the list.
  const int at = code - first;
  return CString(at >= 0 && at < int(names.size()) ? names.begin()[at] : u"");
}

// Ignores the node and the context: the choices depend on the installed fonts alone, so they are
// asked for at run time instead of being listed in the table.
std::vector<CString> FontChoices(CSvgNodeBase &, const RowContext &) {
  return InstalledFontFamilies();
}

// With InterfaceOff this splits the rows: a node in interface mode has the variable and its
// format, any other node has the plain text, never both.
bool InterfaceOn(CSvgNodeBase &node) {
  return TextNode(node).Get_interface();
}

bool InterfaceOff(CSvgNodeBase &node) {
  return !TextNode(node).Get_interface();
}

bool UsesText(CSvgNodeBase &node) {
  return TextPart(node).Get_use_text();
}

// The lists are built at start-up in the order they are written, so they must stay above the row
// tables that use them.
const std::vector<const char16_t *> kTrueFalse = {u"true", u"false"};
const std::vector<const char16_t *> kFontStyles = {u"normal", u"italic", u"oblique"};
const std::vector<const char16_t *> kFontWeights = {
    u"normal", u"bold", u"bolder", u"lighter", u"100", u"200", u"300",
    u"400",    u"500",  u"600",    u"700",     u"800", u"900"};
// Also the filter for the text-decoration row of kFontRows: a word added here is both offered as a
// choice and accepted when read.
const std::vector<const char16_t *> kDecorations = {u"none", u"underline", u"line-through"};
const char16_t *const kFamilyDescription = u"font-family중 하나를 지정합니다.";
const char16_t *const kSizeDescription = u"font size를 지정합니다.";
const char16_t *const kStyleDescription = u"normal, italic, 또는 oblique 중 하나를 지정합니다.";
const char16_t *const kWeightDescription = u"font weight중 하나를 지정합니다.";
const char16_t *const kAlignDescription = u"start, middle, 또는 end 중 하나를 지정합니다.";

// Rows of a text node, in the order given. The entry before each reader is the row's condition,
// nullptr where it has none. The readers go through TextNode and so rely on the check in
// AddFontGroup.
const PropertyRowSpec kFontRows[] = {
    {u"interface", RowKind::Choice, kTrueFalse, u"interface 모드를 설정합니다.", nullptr,
     [](CSvgNodeBase &node) { return Flag(TextNode(node).Get_interface()); }},
    {u"variable",
     RowKind::Text,
     {},
     u"variable을 설정합니다.",
     InterfaceOn,
     [](CSvgNodeBase &node) -> RowValue { return CString(TextNode(node).Get_variable()); }},
    {u"variable-format",
     RowKind::Text,
     {},
     u"variable_format을 설정합니다.",
     InterfaceOn,
     [](CSvgNodeBase &node) -> RowValue { return CString(TextNode(node).Get_variable_format()); }},
    {u"text",
     RowKind::Text,
     {},
     u"TEXT를 입력합니다.",
     InterfaceOff,
     [](CSvgNodeBase &node) -> RowValue { return TextNode(node).Get_text(); }},
    {u"font-family",
     RowKind::Choice,
     {},
     kFamilyDescription,
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(TextNode(node).Get_font_family()); },
     0,
     FontChoices},
    {u"font-size",
     RowKind::Float,
     {},
     kSizeDescription,
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return TextNode(node).Get_font_size(); }},
    {u"font-style", RowKind::Choice, kFontStyles, kStyleDescription, nullptr,
     [](CSvgNodeBase &node) {
       // The code is an index into these names: 1 reads as italic. They repeat kFontStyles, and a
       // spelling that differs would leave the row with a value outside its choices.
       return NameOf({u"normal", u"italic", u"oblique"}, TextNode(node).Get_font_style(), 0);
     }},
    {u"font-weight", RowKind::EditChoice, kFontWeights, kWeightDescription, nullptr,
     [](CSvgNodeBase &node) -> RowValue { return CString(TextNode(node).Get_font_weight()); }},
    {u"text-anchor",
     RowKind::Choice,
     {u"start", u"middle", u"end"},
     kAlignDescription,
     nullptr,
     [](CSvgNodeBase &node) {
       return NameOf({u"start", u"middle", u"end"}, TextNode(node).Get_text_anchor(), 0);
     }},
    {u"baseline-shift",
     RowKind::Int,
     {},
     u"Baseline Shift를 지정합니다.",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue { return TextNode(node).Get_baseline_shift(); },
     kRowSpin1000},
    {u"text-decoration", RowKind::Choice, kDecorations,
     u"none, underline, line-through 중 하나를 지정합니다.", nullptr,
     [](CSvgNodeBase &node) -> RowValue {
       // Only the exact keywords show; anything else reads as none.
       const CString text(TextNode(node).Get_text_decoration());
       // The whole text has to equal one word, so "underline line-through" matches neither and
       // falls through to none.
       for (const char16_t *word : kDecorations)
         if (text == word)
           return text;
       return CString(u"none");
     }},
};

// Rows of a shape's inner text. All but use-text depend on UsesText, so use-text must stay
// unconditional: it is the row that can switch the others on again.
const PropertyRowSpec kTextRows[] = {
    {u"use-text", RowKind::Choice, kTrueFalse, u"use text", nullptr,
     [](CSvgNodeBase &node) { return Flag(TextPart(node).Get_use_text()); }},
    {u"text",
     RowKind::Text,
     {},
     u"TEXT를 입력합니다.",
     UsesText,
     [](CSvgNodeBase &node) -> RowValue { return CString(TextPart(node).Get_text()); }},
    {u"font-family",
     RowKind::Choice,
     {},
     kFamilyDescription,
     UsesText,
     [](CSvgNodeBase &node) -> RowValue { return CString(TextPart(node).Get_font_family()); },
     0,
     FontChoices},
    {u"font-size",
     RowKind::Float,
     {},
     kSizeDescription,
     UsesText,
     [](CSvgNodeBase &node) -> RowValue { return TextPart(node).Get_font_size(); }},
    {u"font-style", RowKind::Choice, kFontStyles, kStyleDescription, UsesText,
     [](CSvgNodeBase &node) {
       return NameOf({u"normal", u"italic", u"oblique"}, TextPart(node).Get_font_style(), 0);
     }},
    {u"font-weight", RowKind::EditChoice, kFontWeights, kWeightDescription, UsesText,
     [](CSvgNodeBase &node) -> RowValue { return CString(TextPart(node).Get_font_weight()); }},
    {u"text-color",
     RowKind::Colour,
     {},
     u"채우기 색상을 지정합니다.",
     UsesText,
     [](CSvgNodeBase &node) -> RowValue {
       // Three bytes in the order red, green, blue; the pointer is read without a test, so the
       // getter must always supply them.
       const unsigned char *rgb = TextPart(node).Get_text_color();
       return wxColour(rgb[0], rgb[1], rgb[2]);
     }},
    {u"text-opacity",
     RowKind::Float,
     {},
     u"Color의 투명도를 지정합니다.",
     UsesText,
     [](CSvgNodeBase &node) -> RowValue { return TextPart(node).Get_text_opacity(); }},
    {u"horizontal-align",
     RowKind::Choice,
     {u"left", u"center", u"right"},
     kAlignDescription,
     UsesText,
     [](CSvgNodeBase &node) {
       return NameOf({u"left", u"center", u"right"}, TextPart(node).Get_horizontal_align(), 0);
     }},
    {u"vertical-align",
     RowKind::Choice,
     {u"top", u"middle", u"bottom"},
     kAlignDescription,
     UsesText,
     [](CSvgNodeBase &node) {
       // Vertical codes start at 3, after the horizontal 0 to 2: 3 is top, 4 middle, 5 bottom.
       // With 0 as the start, top would read as the fallback.
       return NameOf({u"top", u"middle", u"bottom"}, TextPart(node).Get_vertical_align(), 3);
     }},
};

} // namespace

// The span points at a table that lives as long as the program, so callers may keep it. Its rows
// still need a node that passed AddFontGroup's test.
std::span<const PropertyRowSpec> FontGroupRows() {
  return kFontRows;
}

std::span<const PropertyRowSpec> TextGroupRows() {
  return kTextRows;
}

void CPropertiesWnd::AddFontGroup(CSvgNodeBase *node) {
  // Kind and class are both tested, since TextNode casts without a check in every row reader and
  // in the ribbon calls below.
  if (node->Get_pg_type() != DEF_NODE_TEXT || dynamic_cast<CSvgNodeText *>(node) == nullptr)
    return;
  AddRows(AppendGroup(u"Font"), FontGroupRows(), *node);
  // The host is optional: without one the group is still built and just the ribbon is left alone.
  if (IPropertiesHost *host = m_pHost) {
    host->SetRibbonFontName(CString(TextNode(*node).Get_font_family()));
    host->SetRibbonFontSize(TextNode(*node).Get_font_size());
  }
}

// Adds the inner-text group and then copies its font and colour to the ribbon. Unlike AddFontGroup
// it also sets the colour button, as this text has a colour of its own.
void CPropertiesWnd::AddTextGroup(CSvgNodeBase *node) {
  CSvgText *text = TextPartOf(*node);
  if (text == nullptr)
    return;
  AddRows(AppendGroup(u"Text"), TextGroupRows(), *node);
  IPropertiesHost *host = m_pHost;
  // The group is added before this test, so a shape with its text switched off still offers
  // use-text, while the ribbon keeps what it showed before.
  if (host == nullptr || !text->Get_use_text())
    return;
  host->SetRibbonFontName(CString(text->Get_font_family()));
  host->SetRibbonFontSize(text->Get_font_size());
  const unsigned char *rgb = text->Get_text_color();
  host->SetRibbonColorButton(ID_FONT_COLOR, wxColour(rgb[0], rgb[1], rgb[2]));
}
