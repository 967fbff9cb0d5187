// The general group of every node, the transform group of the drawable kinds and the style and
// class group of the graphic kinds.
#include "app/PropertiesWnd.h"

#include "app/TaskHeaderFiles.h"
#include "platform/WxText.h"

#include "sdk/core/StructItem.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeStyle.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include "platform/Ui.h"

#include <wx/propgrid/propgrid.h>

#include <optional>
#include <utility>

namespace {

const char16_t *const kVisibilityDescription = u"visible 또는 hidden 중 하나를 지정합니다.";

// The kind code read here drives most presence tests below, often with a dynamic_cast as a second
// check.
int KindOf(CSvgNodeBase &node) {
  return node.Get_pg_type();
}

// The cast is unchecked, so a row may read through it only after its presence test or its group's
// builder has proved the class; AddTransformGroup and AddStyleClassGroup do that with a
// dynamic_cast before adding rows.
CSvgNodeGbase &Gbase(CSvgNodeBase &node) {
  return static_cast<CSvgNodeGbase &>(node);
}

// Unchecked as well: the pg- rows that call it are guarded by IsSvg.
CSvgNodeSvg &Root(CSvgNodeBase &node) {
  return static_cast<CSvgNodeSvg &>(node);
}

// Unchecked as well: callers test IsInterfaceUse first.
CSvgNodeUse &Use(CSvgNodeBase &node) {
  return static_cast<CSvgNodeUse &>(node);
}

// A null text from a getter becomes an empty value, so the row is still shown but blank.
RowValue Text(const char16_t *text) {
  return CString(text != nullptr ? text : u"");
}

// The two words must stay equal to the choices listed by the interface and lock rows, or the
// current value would match no entry.
RowValue Flag(bool on) {
  return CString(on ? u"true" : u"false");
}

// The kind code names the class; a node whose class does not match its code shows no rows
// of that class.
template <typename Node> bool Is(CSvgNodeBase &node, int code) {
  return KindOf(node) == code && dynamic_cast<Node *>(&node) != nullptr;
}

bool IsSvg(CSvgNodeBase &node) {
  return Is<CSvgNodeSvg>(node, DEF_NODE_SVG);
}

// A node that carries the svg code but is of another class counts as not svg, so it gets the id
// row and none of the pg- rows.
bool IsNotSvg(CSvgNodeBase &node) {
  return !IsSvg(node);
}

// Keeps class from being listed twice: graphic kinds get their class row, with a list of rules,
// from kStyleClassRows.
bool IsOutsideGraphicKinds(CSvgNodeBase &node) {
  return !IsGraphicKind(KindOf(node));
}

bool IsInterfaceUse(CSvgNodeBase &node) {
  return Is<CSvgNodeUse>(node, DEF_NODE_USE) && CString(node.Get_type()) != u"hmi";
}

// The order matters, as IsInterfaceUse proves the class that Use then casts to. The row comes and
// goes with the flag because UpdateNodeProperty rebuilds the tab after an edit of interface.
bool IsInterfaceUseWithFlag(CSvgNodeBase &node) {
  return IsInterfaceUse(node) && Use(node).Get_interface();
}

// A symbol of an external task library or of a logic library: it has a struct.
bool HasStructRow(CSvgNodeBase &node) {
  // The handler is tested here because the next line dereferences it; a symbol without a page gets
  // no struct row.
  if (!Is<CSvgNodeSymbol>(node, DEF_NODE_SYMBOL) || node.GetSvgHandler() == nullptr)
    return false;
  CSvgHandler &page = *node.GetSvgHandler();
  return page.IsExternalTaskLibrary() || page.GetSvgFileType() == ProjectFileKind::LogicLibrary;
}

bool IsLinkSymbol(CSvgNodeBase &node) {
  return Is<CSvgNodeSymbol>(node, DEF_NODE_SYMBOL) && CString(node.Get_type()) == u"link";
}

// Decides both the visibility and the lock row. The class test comes first, so a true result also
// means that Gbase may be used on the node.
bool HasVisibility(CSvgNodeBase &node) {
  const int code = KindOf(node);
  if (dynamic_cast<CSvgNodeGbase *>(&node) == nullptr)
    return false;
  // The range test depends on the numeric order of the kind codes: a kind numbered between
  // DEF_NODE_POLYLINE and DEF_NODE_PG_CONTOUR2 gets these rows without being named here.
  return code == DEF_NODE_G || code == DEF_NODE_LINE ||
         (code >= DEF_NODE_POLYLINE && code <= DEF_NODE_PG_CONTOUR2) || code == DEF_NODE_PATH;
}

// Appends to names and keeps what is already there, so a caller can collect several files in turn.
// A file without a list adds nothing, and a name found in two files appears twice.
void AddStructNames(const char16_t *headerFile, std::vector<CString> &names) {
  const QmrPtrList *list = qmrGetStructListByFile(headerFile);
  if (list == nullptr)
    return;
  for (int i = 0; i < list->count; ++i)
    names.push_back(static_cast<const StructItem *>(list->items[i])->name);
}

// The list starts with an empty entry, so a symbol can be set back to no struct. That entry
// remains even when StructNamesOfPage finds nothing.
std::vector<CString> StructChoices(CSvgNodeBase &node, const RowContext &) {
  std::vector<CString> names{CString()};
  for (CString &name : StructNamesOfPage(node))
    names.push_back(std::move(name));
  return names;
}

// The stroke is read as three bytes in the order red, green, blue.
RowValue StrokeColour(CSvgNodeBase &node) {
  const unsigned char *rgb = Gbase(node).Get_stroke();
  return wxColour(rgb[0], rgb[1], rgb[2]);
}

// Child rows of the Pen entry in kGeneralRows. They have no presence test of their own, since
// IsLinkSymbol on that entry decides for the whole group.
const PropertyRowSpec kLinkPenRows[] = {
    {u"stroke", RowKind::Colour, {}, u"라인 색상을 지정합니다.", nullptr, StrokeColour},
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
};

// Each entry gives, in order, the name, kind, fixed choices, description, presence test and value
// getter, then optionally flags, a function that builds choices, and child rows. The names are
// also keys: UpdateNodeProperty compares them and passes them on as attribute names, so renaming a
// row changes what an edit writes. The interface-id row shows at most the first 63 characters.
const PropertyRowSpec kGeneralRows[] = {
    {u"id",
     RowKind::Text,
     {},
     u"객체의 이름을 지정합니다.",
     IsNotSvg,
     [](CSvgNodeBase &node) { return Text(node.Get_id()); }},
    {u"class",
     RowKind::Text,
     {},
     u"클래스 이름을 지정합니다.",
     IsOutsideGraphicKinds,
     [](CSvgNodeBase &node) { return Text(node.Get_class()); }},
    {u"type",
     RowKind::Text,
     {},
     u"설명을 지정합니다.",
     IsOutsideGraphicKinds,
     [](CSvgNodeBase &node) { return Text(node.Get_type()); }},
    {u"interface",
     RowKind::Choice,
     {u"true", u"false"},
     u"true 또는 false 중 하나를 지정합니다.",
     IsInterfaceUse,
     [](CSvgNodeBase &node) { return Flag(Use(node).Get_interface()); }},
    {u"interface-id",
     RowKind::Text,
     {},
     u"",
     IsInterfaceUseWithFlag,
     [](CSvgNodeBase &node) -> RowValue { return Use(node).Get_interface_id().Left(63); }},
    {u"pg-classname",
     RowKind::Text,
     {},
     u"",
     IsSvg,
     [](CSvgNodeBase &node) { return Text(Root(node).Get_pg_classname()); },
     kRowDisabled},
    {u"pg-name",
     RowKind::Text,
     {},
     u"",
     IsSvg,
     [](CSvgNodeBase &node) { return Text(Root(node).Get_pg_name()); },
     kRowDisabled},
    {u"pg-libraryname",
     RowKind::Text,
     {},
     u"",
     IsSvg,
     [](CSvgNodeBase &node) { return Text(Root(node).Get_pg_libraryname()); },
     kRowDisabled},
    {u"pg-create-time",
     RowKind::Text,
     {},
     u"",
     IsSvg,
     [](CSvgNodeBase &node) { return Text(Root(node).Get_pg_create_time()); },
     kRowDisabled},
    {u"struct",
     RowKind::EditChoice,
     {},
     u"구조체의 이름을 지정합니다.",
     HasStructRow,
     [](CSvgNodeBase &node) -> RowValue {
       // HasStructRow has already proved that the node is a CSvgNodeSymbol.
       return static_cast<CSvgNodeSymbol &>(node).Get_struct();
     },
     0,
     StructChoices},
    {u"Pen", RowKind::Group, {}, u"", IsLinkSymbol, nullptr, 0, nullptr, kLinkPenRows},
    {u"visibility",
     RowKind::EditChoice,
     {u"visible", u"hidden"},
     kVisibilityDescription,
     HasVisibility,
     [](CSvgNodeBase &node) -> RowValue {
       return CString(Gbase(node).Get_visibility() ? u"visible" : u"hidden");
     }},
    {u"lock",
     RowKind::Choice,
     {u"true", u"false"},
     kVisibilityDescription,
     HasVisibility,
     [](CSvgNodeBase &node) { return Flag(Gbase(node).GetLock()); }},
};

// Lines have no rotate row; the other transform rows apply to them too.
bool HasRotate(CSvgNodeBase &node) {
  return KindOf(node) != DEF_NODE_LINE;
}

// The getter is passed as a bare member name and pasted into a lambda of its own for each row. The
// lambda goes through Gbase, so these rows may be used only for nodes that AddTransformGroup lets
// through.
#define TRANSFORM_ROW(name, getter, description, present)                                          \
  PropertyRowSpec {                                                                                \
    name, RowKind::Float, {}, description, present,                                                \
        [](CSvgNodeBase &node) -> RowValue { return Gbase(node).getter(); }                        \
  }
const PropertyRowSpec kTransformRows[] = {
    TRANSFORM_ROW(u"translate-x", Get_pg_xtranslate, u"X축의 좌표 변환값을 지정합니다.", nullptr),
    TRANSFORM_ROW(u"translate-y", Get_pg_ytranslate, u"Y축의 좌표 변환값을 지정합니다.", nullptr),
    TRANSFORM_ROW(u"rotate", Get_pg_rotation, u"좌표의 회전 변환값을 지정합니다.", HasRotate),
    TRANSFORM_ROW(u"scale-x", Get_pg_xscale, u"X축의 scale 변환값을 지정합니다.", nullptr),
    TRANSFORM_ROW(u"scale-y", Get_pg_yscale, u"Y축의 scale 변환값을 지정합니다.", nullptr),
    TRANSFORM_ROW(u"center-x", Get_pg_xcenter, u"X축의 Center 값을 지정합니다.", nullptr),
    TRANSFORM_ROW(u"center-y", Get_pg_ycenter, u"Y축의 Center 값을 지정합니다.", nullptr),
};
#undef TRANSFORM_ROW

// Selects both the value shown in the style row and the commands offered there, so the two agree
// when the tab is built.
bool HasLocalStyle(CSvgNodeBase &node) {
  return Gbase(node).Get_pg_local_style() != nullptr;
}

// These entries are commands, not style values. EditStyleChoice compares them letter by letter and
// EditLocalStyle puts them back after the dialog, so a changed text must be changed in all three
// places.
std::vector<CString> StyleChoices(CSvgNodeBase &node, const RowContext &) {
  if (!HasLocalStyle(node))
    return {u"<Add> style"};
  return {u"<Modify> style", u"<Delete> style"};
}

// The style classes under the page's style element offered to the node: "%s.%s" of element
// part and class name, when the element part is empty or the node's name.
void AddStyleClass(CSvgNodeResource &resource, const CString &element,
                   std::vector<CString> &choices) {
  // For a rect node, a rule with part "rect" and name "alarm" is offered as "rect.alarm" and one
  // with part "circle" is skipped. With an empty part the rule is offered to every element, as
  // ".alarm".
  const CString part(resource.GetResClass());
  if (!part.IsEmpty() && part != element)
    return;
  CString choice;
  // The dot is needed even when the part is empty: UpdateNodeProperty drops everything up to the
  // first dot, so both "rect.alarm" and ".alarm" are written as "alarm".
  choice.Format(u"%s.%s", part, CString(resource.GetResName()));
  choices.push_back(choice);
}

// The style classes of the page's style element offered to the node: "%s.%s" of element part
// and class name, when the element part is empty or the node's name. The page keeps them under
// the style element's text.
void AddStyleClasses(CSvgHandler *page, CSvgNodeBase &node, std::vector<CString> &choices) {
  // A null page is accepted, so ClassChoices can pass a node's handler without testing it.
  if (page == nullptr || page->GetRootObject() == nullptr)
    return;
  CSvgNodeStyle *style = page->GetStyleNode(page->GetRootObject());
  if (style == nullptr)
    return;
  const CString element(node.Get_pg_nodename());
  // Rules sit two levels down, as children of the style element's children. The kind code alone
  // justifies the cast to CSvgNodeResource, so other children must be skipped.
  for (CSvgNodeBase *text = style->GetFirstChild(); text != nullptr; text = text->GetNextSibling())
    for (CSvgNodeBase *item = text->GetFirstChild(); item != nullptr; item = item->GetNextSibling())
      if (item->Get_pg_type() == DEF_NODE_STYLE_ITEM)
        AddStyleClass(*static_cast<CSvgNodeResource *>(item), element, choices);
}

// Rules from the style files come first, then those of the node's own page. Duplicates are kept,
// so a rule present in both is listed twice.
std::vector<CString> ClassChoices(CSvgNodeBase &node, const RowContext &context) {
  std::vector<CString> choices;
  for (CSvgHandler *file : context.styleFiles)
    AddStyleClasses(file, node, choices);
  AddStyleClasses(node.GetSvgHandler(), node, choices);
  return choices;
}

// Both rows read through Gbase without a presence test and rely on the checks in
// AddStyleClassGroup.
const PropertyRowSpec kStyleClassRows[] = {
    {u"style",
     RowKind::Choice,
     {},
     u"",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue {
       return HasLocalStyle(node) ? Gbase(node).GetStyleValue(true) : CString(u"none");
     },
     0,
     StyleChoices},
    {u"class",
     RowKind::Choice,
     {u"none"},
     u"",
     nullptr,
     [](CSvgNodeBase &node) -> RowValue {
       // The rule the class selects, named as the list offers it; a class no rule answers to
       // shows as written.
       if (const CSvgNodeResource *rule = Gbase(node).Get_pg_external_class()) {
         // Uses the same format as AddStyleClass, so the value shown equals an entry of the list.
         CString key;
         key.Format(u"%s.%s", rule->GetResClass(), rule->GetResName());
         return key;
       }
       // An empty class is shown as "none", which is the fixed choice of this row.
       const CString text(node.Get_class());
       return text.IsEmpty() ? CString(u"none") : text;
     },
     0,
     ClassChoices},
};

} // namespace

// A page of an external task library takes its names from the header files of that task; any other
// page, or a node without one, takes them from the files in the global list. StructChoices and
// PinTypeChoices both call it while a row's choices are built, so a failed lookup opens its
// message box at that moment.
std::vector<CString> StructNamesOfPage(CSvgNodeBase &node) {
  std::vector<CString> names;
  CSvgHandler *page = node.GetSvgHandler();
  if (page != nullptr && page->IsExternalTaskLibrary()) {
    const CString task(page->GetExternalTaskName());
    const std::optional<std::vector<CString>> headers = TaskHeaderFiles(task);
    // No value means the lookup failed and is reported. An empty list of headers is a valid answer
    // and gives no names without a message.
    if (!headers) {
      CString message;
      message.Format(u"error : The structure information of the task can not be found.(%s)", task);
      qm::MessageBox(message, CString(), qm::MB_OK);
      return names;
    }
    for (const CString &header : *headers)
      AddStructNames(header, names);
    return names;
  }
  if (const QmrPtrList *globals = qmrGetGlobalList())
    for (int i = 0; i < globals->count; ++i)
      AddStructNames(static_cast<const QmrSvgFileStruct *>(globals->items[i])->szFileName, names);
  return names;
}

// The span refers to a static table, so it stays valid for the whole run and the caller owns
// nothing. The two functions below work the same way.
std::span<const PropertyRowSpec> GeneralGroupRows() {
  return kGeneralRows;
}

std::span<const PropertyRowSpec> TransformGroupRows() {
  return kTransformRows;
}

std::span<const PropertyRowSpec> StyleClassGroupRows() {
  return kStyleClassRows;
}

// Dereferences the node at once, so it must not be null. For a use element the caption also names
// its target: node name "use" and href "#valve" give "(use-#valve) Properties".
void CPropertiesWnd::AddGeneralGroup(CSvgNodeBase *node) {
  CString caption;
  if (Is<CSvgNodeUse>(*node, DEF_NODE_USE))
    caption.Format(u"(%s-%s) Properties", CString(node->Get_pg_nodename()),
                   static_cast<CSvgNodeUse *>(node)->Get_href());
  else
    caption.Format(u"(%s) Properties", CString(node->Get_pg_nodename()));
  AddRows(AppendGroup(caption), GeneralGroupRows(), *node);
}

// Returns before AppendGroup for other kinds, so no empty heading is left in the grid. Unlike
// HasVisibility, it accepts the whole code range from DEF_NODE_GBASE to DEF_NODE_LINE.
void CPropertiesWnd::AddTransformGroup(CSvgNodeBase *node) {
  const int code = node->Get_pg_type();
  if (dynamic_cast<CSvgNodeGbase *>(node) == nullptr ||
      !((code >= DEF_NODE_GBASE && code <= DEF_NODE_LINE) ||
        (code >= DEF_NODE_POLYLINE && code <= DEF_NODE_PG_CONTOUR2) || code == DEF_NODE_PATH))
    return;
  AddRows(AppendGroup(u"Transform"), TransformGroupRows(), *node);
}

// The two contour kinds get no such group even if they count as graphic. The heading is also a
// key: UpdateNodeProperty strips the element part of a class only when the row's group is "Style &
// Class".
void CPropertiesWnd::AddStyleClassGroup(CSvgNodeBase *node) {
  const int code = node->Get_pg_type();
  if (dynamic_cast<CSvgNodeGbase *>(node) == nullptr || !IsGraphicKind(code) ||
      code == DEF_NODE_PG_CONTOUR || code == DEF_NODE_PG_CONTOUR2)
    return;
  AddRows(AppendGroup(u"Style & Class"), StyleClassGroupRows(), *node);
}
