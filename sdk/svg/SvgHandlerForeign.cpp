// Drawings made by other tools: the values their files leave to SVG's rules (initial values,
// inheritance, the cascade of styles, transform lists, units, percentage sizes) turned into
// what the page model holds.
#include "sdk/svg/SvgHandler.h"

#include "platform/StringNumber.h"
#include "platform/Utf.h"
#include "sdk/core/ColorParser.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgForeignSheet.h"
#include "sdk/svg/SvgForeignValues.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeG.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeTransform.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The presentation attributes that pass from an element to its children, with the values an
// element takes when neither it nor an ancestor gives them (none: the node's own default).
struct InheritedAttribute {
  const char16_t *name;
  const char16_t *initial;
};
constexpr InheritedAttribute kFill{u"fill", u"black"};
constexpr InheritedAttribute kFillOpacity{u"fill-opacity", u"1"};
constexpr InheritedAttribute kStroke{u"stroke", u"none"};
constexpr InheritedAttribute kStrokeOpacity{u"stroke-opacity", u"1"};
constexpr InheritedAttribute kStrokeWidth{u"stroke-width", u"1"};
constexpr InheritedAttribute kColor{u"color", u"black"};

// A paint with its opacity.
constexpr struct {
  const InheritedAttribute *paint;
  const InheritedAttribute *opacity;
} kPaints[] = {{&kFill, &kFillOpacity}, {&kStroke, &kStrokeOpacity}};

// Inherited values the nodes read as SVG writes them, for every drawn node and for texts.
constexpr InheritedAttribute kPassed[] = {
    {u"fill-rule", nullptr},        {u"clip-rule", nullptr},         {u"stroke-linecap", nullptr},
    {u"stroke-linejoin", u"miter"}, {u"stroke-miterlimit", nullptr}, {u"visibility", nullptr}};
constexpr InheritedAttribute kTextPassed[] = {
    {u"font-family", nullptr}, {u"font-style", nullptr}, {u"text-anchor", nullptr}};

// The side of the viewport a percentage of a length is taken of: its width, its height or its
// diagonal over the square root of two.
enum class Axis { Width, Height, Diagonal };

// Geometry attributes that take a length, so a unit other than the pixel is converted, with
// the side their percentages are of.
constexpr struct {
  const char *name;
  Axis axis;
} kLengthAttributes[] = {{"x", Axis::Width},       {"y", Axis::Height},  {"width", Axis::Width},
                         {"height", Axis::Height}, {"cx", Axis::Width},  {"cy", Axis::Height},
                         {"r", Axis::Diagonal},    {"rx", Axis::Width},  {"ry", Axis::Height},
                         {"x1", Axis::Width},      {"y1", Axis::Height}, {"x2", Axis::Width},
                         {"y2", Axis::Height},     {"dx", Axis::Width},  {"dy", Axis::Height}};

// The font size of a drawing that gives none, as librsvg takes it.
constexpr double kInitialFontSize = 12;

// An attribute's text, none when the element does not carry it.
std::optional<CString> AttributeText(const pugi::xml_node &element, const char *name) {
  const pugi::xml_attribute attribute = element.attribute(name);
  if (!attribute)
    return std::nullopt;
  return CString(qm::Utf8ToUtf16(attribute.value()));
}

// Where a value of an element came from.
enum class Origin { Style, Sheet, Attribute };

// What an element gives for a name, by CSS's cascade: an important declaration of its inline
// style, then one of the style sheets' rules, then the inline style's others, then the rules'
// others, then the attribute; none for neither and for "inherit".
std::optional<CString> OwnValue(const pugi::xml_node &element, const char16_t *name,
                                const ForeignStyleSheet *sheet, Origin *origin = nullptr) {
  std::optional<ForeignDeclaration> inlineValue;
  const CString style(qm::Utf8ToUtf16(element.attribute("style").value()));
  for (const ForeignDeclaration &declaration : ForeignDeclarations(style))
    if (declaration.name == name &&
        (declaration.important || !inlineValue || !inlineValue->important))
      inlineValue = declaration;
  std::optional<ForeignDeclaration> sheetValue;
  if (sheet != nullptr && !sheet->IsEmpty())
    sheetValue = sheet->Value(element, CString(name));
  std::optional<CString> value;
  Origin from = Origin::Attribute;
  if (inlineValue && (inlineValue->important || !sheetValue || !sheetValue->important)) {
    value = inlineValue->value;
    from = Origin::Style;
  } else if (sheetValue) {
    value = sheetValue->value;
    from = Origin::Sheet;
  } else {
    value = AttributeText(element, qm::ToUtf8(name).c_str());
  }
  if (origin != nullptr)
    *origin = from;
  if (!value || *value == u"inherit")
    return std::nullopt;
  return value;
}

// The value of the element itself or of its nearest ancestor that gives one, else the initial
// (none without one).
std::optional<CString> ComputedValue(const pugi::xml_node &element,
                                     const InheritedAttribute &attribute,
                                     const ForeignStyleSheet *sheet) {
  for (pugi::xml_node e = element; e.type() == pugi::node_element; e = e.parent())
    if (std::optional<CString> value = OwnValue(e, attribute.name, sheet))
      return value;
  if (attribute.initial == nullptr)
    return std::nullopt;
  return CString(attribute.initial);
}

// The font weight of an element as a number: its own, "bolder" and "lighter" a step from the
// parent's as CSS steps them, else the parent's; 400 for the root's when it gives none.
int FontWeight(const pugi::xml_node &element, const ForeignStyleSheet *sheet) {
  const pugi::xml_node parent = element.parent();
  const auto inherited = [&] {
    return parent.type() == pugi::node_element ? FontWeight(parent, sheet) : 400;
  };
  const std::optional<CString> own = OwnValue(element, u"font-weight", sheet);
  if (!own || own->IsEmpty())
    return inherited();
  const std::u16string_view text = own->View();
  if (text == u"normal")
    return 400;
  if (text == u"bold")
    return 700;
  if (text == u"bolder") {
    const int from = inherited();
    return from < 400 ? 400 : from < 600 ? 700 : 900;
  }
  if (text == u"lighter") {
    const int from = inherited();
    return from < 600 ? 100 : from < 800 ? 400 : 700;
  }
  const double number = qm::ReadDouble(*own);
  return number >= 1 && number <= 1000 ? int(number) : inherited();
}

// A paint text as the node reads it: currentColor resolved to the element's colour, SVG's
// colour forms rewritten.
CString PaintText(const pugi::xml_node &element, const CString &paint,
                  const ForeignStyleSheet *sheet) {
  CString text = paint;
  if (IsCurrentColorText(text))
    text = ComputedValue(element, kColor, sheet).value_or(CString(kColor.initial));
  return ForeignColorText(text).value_or(text);
}

// The font size of an element in pixels: em, ex and percentages of the parent's.
double FontSize(const pugi::xml_node &element, const ForeignStyleSheet *sheet) {
  const pugi::xml_node parent = element.parent();
  const auto inherited = [&] {
    return parent.type() == pugi::node_element ? FontSize(parent, sheet) : kInitialFontSize;
  };
  const std::optional<CString> own = OwnValue(element, u"font-size", sheet);
  if (!own)
    return inherited();
  if (own->View().ends_with(u"%"))
    return inherited() * qm::ReadDouble(*own) / 100;
  const bool relative = own->Find(u"em") >= 0 || own->Find(u"ex") >= 0;
  const std::optional<double> size = ForeignLength(*own, relative ? inherited() : 0);
  return size && *size > 0 ? *size : inherited();
}

// The opacity a paint draws with: none for a paint that draws nothing, the opacity (held to
// 0..1) times the alpha of an rgba colour.
double PaintOpacity(const CString &paint, const CString &opacityText) {
  if (IsNoPaintText(paint))
    return 0;
  double opacity = ForeignOpacity(opacityText).value_or(1.0);
  unsigned char color[4] = {0, 0, 0, 255};
  if (ParseColorValue(paint, color) == 4)
    opacity *= color[3] / 255.0;
  return opacity;
}

// An element's own opacity, held to 0..1; 1 without one.
double OwnOpacity(const pugi::xml_node &element, const ForeignStyleSheet *sheet) {
  const std::optional<CString> own = OwnValue(element, u"opacity", sheet);
  return own ? ForeignOpacity(*own).value_or(1.0) : 1.0;
}

// The product of the opacities of the element and its ancestors, which applies to every paint
// below them; without the groups' when groups are drawn together and composited with theirs.
double PaintsOpacity(const pugi::xml_node &element, const ForeignStyleSheet *sheet,
                     bool groupsComposited) {
  double opacity = 1;
  for (pugi::xml_node e = element; e.type() == pugi::node_element; e = e.parent())
    if (!groupsComposited || std::string_view(e.name()) != "g")
      opacity *= OwnOpacity(e, sheet);
  return opacity;
}

// A family list as the text engine takes it: the families between commas, without the quotes
// CSS may put around a name.
CString FontFamilyList(const CString &value) {
  CString list;
  int pos = 0;
  for (CString family = value.Tokenize(u",", pos); pos >= 0; family = value.Tokenize(u",", pos)) {
    family.Trim();
    const int length = family.GetLength();
    if (length >= 2 && (family[0] == u'\'' || family[0] == u'"') && family[length - 1] == family[0])
      family = family.Mid(1, length - 2).Trim();
    if (!family.IsEmpty())
      list += (list.IsEmpty() ? CString() : CString(u",")) + family;
  }
  return list;
}

// The text of every style element of the document, gathered into one sheet.
std::shared_ptr<ForeignStyleSheet> GatherStyleSheets(const pugi::xml_node &any) {
  auto sheet = std::make_shared<ForeignStyleSheet>();
  struct Walker : pugi::xml_tree_walker {
    ForeignStyleSheet *sheet;
    bool for_each(pugi::xml_node &node) override {
      if (node.type() != pugi::node_element || std::string_view(node.name()) != "style")
        return true;
      const std::string_view type = node.attribute("type").value();
      if (!type.empty() && type != "text/css")
        return true;
      std::string text;
      for (const pugi::xml_node &child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
          text += child.value();
      sheet->Add(CString(qm::Utf8ToUtf16(text)));
      return true;
    }
  } walker;
  walker.sheet = sheet.get();
  any.root().traverse(walker);
  return sheet;
}

// Whether the element is in SVG's namespace, by a default or a prefixed declaration on it.
bool InSvgNamespace(const pugi::xml_node &element) {
  const std::string_view name = element.name();
  const std::size_t colon = name.find(':');
  const std::string declaration =
      colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
  return std::string_view(element.attribute(declaration.c_str()).value()) ==
         "http://www.w3.org/2000/svg";
}

pugi::xml_node DocumentElement(const pugi::xml_node &any) {
  for (const pugi::xml_node &top : any.root().children())
    if (top.type() == pugi::node_element)
      return top;
  return {};
}

// Width and height of the root's viewBox ("min-x min-y width height"); nothing without one.
std::optional<std::pair<float, float>> ViewBoxSize(const pugi::xml_node &root) {
  const CString text = AttributeText(root, "viewBox").value_or(CString());
  double numbers[4];
  int pos = 0;
  for (double &number : numbers) {
    const CString token = text.Tokenize(u", \t\r\n", pos);
    if (pos < 0)
      return std::nullopt;
    number = qm::ReadDouble(token);
  }
  return std::pair{static_cast<float>(numbers[2]), static_cast<float>(numbers[3])};
}

// Whether the child of a switch has its conditions hold: no extension asked for (none is
// known) and, when it names languages, English among them.
bool ConditionsHold(const pugi::xml_node &element) {
  if (element.attribute("requiredExtensions"))
    return false;
  const pugi::xml_attribute languages = element.attribute("systemLanguage");
  if (!languages)
    return true;
  const CString list(qm::Utf8ToUtf16(languages.value()));
  int pos = 0;
  for (CString language = list.Tokenize(u", \t\r\n", pos); pos >= 0;
       language = list.Tokenize(u", \t\r\n", pos))
    if (language.MakeLower() == u"en" || language.Left(3) == u"en-")
      return true;
  return false;
}

// Whether the element hides itself and all it holds: it is not displayed, or it is a child of
// a switch after the first whose conditions hold.
bool HidesItself(const pugi::xml_node &e, const ForeignStyleSheet *sheet) {
  const std::optional<CString> display = OwnValue(e, u"display", sheet);
  if (display && display->View() == u"none")
    return true;
  const pugi::xml_node parent = e.parent();
  if (parent.type() == pugi::node_element && std::string_view(parent.name()) == "switch") {
    pugi::xml_node chosen = parent.first_child();
    while (chosen && (chosen.type() != pugi::node_element || !ConditionsHold(chosen)))
      chosen = chosen.next_sibling();
    if (chosen != e)
      return true;
  }
  return false;
}

// Whether the element is a shape of a negative size.
bool HasNegativeSize(const pugi::xml_node &element) {
  static constexpr const char *kRectSizes[] = {"width", "height"};
  static constexpr const char *kRadii[] = {"r", "rx", "ry"};
  const std::string_view name = element.name();
  std::span<const char *const> sizes;
  if (name == "rect")
    sizes = kRectSizes;
  else if (name == "circle" || name == "ellipse")
    sizes = kRadii;
  for (const char *size : sizes)
    if (const std::optional<CString> text = AttributeText(element, size))
      if (ForeignLength(*text, 0).value_or(0) < 0)
        return true;
  return false;
}

// A points list of numbers split by blanks, commas or nothing but a sign, as pairs "x,y"
// between blanks; an odd number at the end is left out, as SVG leaves it.
CString PointsText(const CString &text) {
  std::vector<double> numbers;
  const char16_t *at = text.GetString();
  while (*at != 0) {
    if (*at == u' ' || *at == u',' || *at == u'\t' || *at == u'\r' || *at == u'\n') {
      ++at;
      continue;
    }
    const char16_t *end = at;
    const double value = qm::ReadDouble(at, &end);
    if (end == at)
      break;
    numbers.push_back(value);
    at = end;
  }
  CString points;
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
    points += (i == 0 ? CString() : CString(u" ")) + qm::DoubleToText(numbers[i]) + u"," +
              qm::DoubleToText(numbers[i + 1]);
  return points;
}

// The size percentages of lengths are taken of: the root's viewBox, else its width and height
// (100 for one that is left out or is no length).
std::pair<double, double> ViewportSize(const pugi::xml_node &any) {
  const pugi::xml_node root = DocumentElement(any);
  if (const auto box = ViewBoxSize(root); box && box->first > 0 && box->second > 0)
    return *box;
  const auto side = [&](const char *name) {
    const std::optional<CString> text = AttributeText(root, name);
    const std::optional<double> length =
        text ? ForeignLength(*text, kInitialFontSize) : std::nullopt;
    return length && *length > 0 ? *length : 100.0;
  };
  return {side("width"), side("height")};
}

// The number a text is made of, blanks around it aside; none for any other text.
std::optional<double> PlainNumber(std::u16string_view text) {
  const CString held(text);
  const char16_t *start = held.GetString();
  const char16_t *end = start;
  const double value = qm::ReadDouble(start, &end);
  if (end == start || !std::isfinite(value))
    return std::nullopt;
  for (; *end != 0; ++end)
    if (*end != u' ' && *end != u'\t')
      return std::nullopt;
  return value;
}

// Whether the text is a list of numbers split by blanks or commas, and holds one at least.
bool IsNumberList(const CString &text) {
  int pos = 0;
  bool any = false;
  for (CString token = text.Tokenize(u", \t\r\n", pos); pos >= 0;
       token = text.Tokenize(u", \t\r\n", pos)) {
    if (!PlainNumber(token.View()))
      return false;
    any = true;
  }
  return any;
}

// A length in user units: a number with a unit, or a percentage of the viewport's side; none
// for a text that is neither.
std::optional<double> UserLength(const pugi::xml_node &dom, const CString &text, double fontSize,
                                 Axis axis) {
  const std::u16string_view view = text.View();
  if (!view.ends_with(u"%"))
    return ForeignLength(text, fontSize);
  const std::optional<double> share = PlainNumber(view.substr(0, view.size() - 1));
  if (!share)
    return std::nullopt;
  const auto [width, height] = ViewportSize(dom);
  const double side = axis == Axis::Width    ? width
                      : axis == Axis::Height ? height
                                             : std::sqrt((width * width + height * height) / 2);
  return *share * side / 100;
}

// The dash list with commas between its lengths in user units, as the stroke reader splits it;
// none for "none".
std::optional<CString> DashText(const pugi::xml_node &dom, const CString &text, double fontSize) {
  if (text == u"none")
    return std::nullopt;
  CString dashes = text;
  dashes.Replace(u' ', u',');
  CString joined;
  int pos = 0;
  for (CString token = dashes.Tokenize(u",", pos); pos >= 0; token = dashes.Tokenize(u",", pos)) {
    const std::optional<double> length = UserLength(dom, token, fontSize, Axis::Diagonal);
    joined += (joined.IsEmpty() ? CString() : CString(u",")) +
              (length ? qm::DoubleToText(*length) : token);
  }
  return joined;
}

// The inherited values beyond the paints (rules, caps, joins, dashes, visibility, the text's
// font and anchor) and lengths with units, each as the node reads it.
void ApplyPresentation(const pugi::xml_node &dom, CSvgNodeBase *node, double fontSize,
                       const ForeignStyleSheet *sheet, bool isRoot) {
  for (const InheritedAttribute &passed : kPassed)
    if (std::optional<CString> value = ComputedValue(dom, passed, sheet))
      node->SetAttribute(passed.name, *value);
  if (std::optional<CString> dashes = ComputedValue(dom, {u"stroke-dasharray", nullptr}, sheet))
    if (std::optional<CString> list = DashText(dom, *dashes, fontSize))
      node->SetAttribute(u"stroke-dasharray", *list);
  if (node->Get_pg_type() == DEF_NODE_TEXT || node->Get_pg_type() == DEF_NODE_TSPAN) {
    for (const InheritedAttribute &passed : kTextPassed)
      if (std::optional<CString> value = ComputedValue(dom, passed, sheet))
        node->SetAttribute(passed.name, passed.name == std::u16string_view(u"font-family")
                                            ? FontFamilyList(*value)
                                            : *value);
    node->SetAttribute(u"font-size", qm::DoubleToText(fontSize));
    const std::optional<CString> weight = ComputedValue(dom, {u"font-weight", nullptr}, sheet);
    if (weight)
      node->SetAttribute(u"font-weight", CString(qm::DoubleToText(FontWeight(dom, sheet))));
  }
  if (isRoot)
    return;
  if (node->Get_pg_type() == DEF_NODE_POLYGON || node->Get_pg_type() == DEF_NODE_POLYLINE)
    if (const std::optional<CString> points = AttributeText(dom, "points"))
      node->SetAttribute(u"points", PointsText(*points));
  const bool isText = node->Get_pg_type() == DEF_NODE_TEXT || node->Get_pg_type() == DEF_NODE_TSPAN;
  for (const auto &attribute : kLengthAttributes)
    if (std::optional<CString> text = AttributeText(dom, attribute.name)) {
      // A text's position lists place it by their first length, as the node holds one.
      if (isText) {
        int pos = 0;
        text = text->Tokenize(u", \t\r\n", pos);
      }
      const std::optional<double> length = UserLength(dom, *text, fontSize, attribute.axis);
      if (length && *length != qm::ReadDouble(*text))
        node->SetAttribute(qm::Utf8ToUtf16(attribute.name).c_str(), qm::DoubleToText(*length));
    }
  // A rectangle given one corner radius rounds its corners by it both ways.
  if (auto *rect = NodeCast<CSvgNodeRect>(node);
      rect != nullptr && rect->Get_pg_type() == DEF_NODE_RECT) {
    const bool rx = AttributeText(dom, "rx").has_value(), ry = AttributeText(dom, "ry").has_value();
    if (rx && !ry)
      rect->Set_ry(rect->Get_rx());
    else if (ry && !rx)
      rect->Set_rx(rect->Get_ry());
  }
}

// A gradient stop's colour and opacity as SVG cascades them (neither is inherited): black and
// 1 when not given, currentColor resolved, the alpha of an rgba colour folded into the opacity.
void ApplyStopValues(const pugi::xml_node &dom, CSvgNodeBase &stop,
                     const ForeignStyleSheet *sheet) {
  CString color = OwnValue(dom, u"stop-color", sheet).value_or(CString(u"black"));
  color = PaintText(dom, color, sheet);
  const std::optional<CString> opacityText = OwnValue(dom, u"stop-opacity", sheet);
  double opacity = opacityText ? ForeignOpacity(*opacityText).value_or(1.0) : 1.0;
  unsigned char rgba[4] = {0, 0, 0, 255};
  if (ParseColorValue(color, rgba) == 4)
    opacity *= rgba[3] / 255.0;
  stop.SetAttribute(u"stop-color", color);
  stop.SetAttribute(u"stop-opacity", qm::DoubleToText(std::clamp(opacity, 0.0, 1.0)));
}

} // namespace

bool CSvgHandler::IsForeignDocument(const pugi::xml_node &dom) {
  for (const pugi::xml_node &top : dom.root().children())
    if (top.type() == pugi::node_element)
      return !top.attribute("quillmar-version");
  return true;
}

bool CSvgHandler::DrawsBySvgRules(const pugi::xml_node &dom) {
  const pugi::xml_node root = DocumentElement(dom);
  return InSvgNamespace(root) ||
         std::string_view(root.attribute("pg-drawing-rules").value()) == "svg";
}

bool CSvgHandler::IsKeptUnreadAttribute(std::u16string_view name) {
  // Folded into the paints, the transform and the nodes' values when read, and written by the
  // nodes as they hold them.
  static constexpr std::u16string_view kCascaded[] = {u"style",
                                                      u"class",
                                                      u"transform",
                                                      u"opacity",
                                                      u"fill",
                                                      u"fill-opacity",
                                                      u"fill-rule",
                                                      u"stroke",
                                                      u"stroke-opacity",
                                                      u"stroke-width",
                                                      u"stroke-linecap",
                                                      u"stroke-linejoin",
                                                      u"stroke-dasharray",
                                                      u"color",
                                                      u"clip-rule",
                                                      u"visibility",
                                                      u"font-family",
                                                      u"font-size",
                                                      u"font-weight",
                                                      u"font-style",
                                                      u"text-anchor",
                                                      u"stop-color",
                                                      u"stop-opacity"};
  return std::find(std::begin(kCascaded), std::end(kCascaded), name) == std::end(kCascaded);
}

void CSvgHandler::ApplyForeignValues(const pugi::xml_node &dom, CSvgNodeBase *node) {
  if (node->Get_pg_type() == DEF_NODE_STOP) {
    if (CSvgNodeSvg::PageDrawsBySvgRules(*node))
      ApplyStopValues(dom, *node, m_readNotes.GetSheet());
    return;
  }
  auto *graphic = NodeCast<CSvgNodeGbase>(node);
  if (graphic == nullptr) {
    // A marker shows what lies outside its viewport by the overflow a style may give it, a
    // mask is read by its mask-type: kept as the attributes, as the style of an element the
    // page does not read is not.
    const std::u16string_view element = node->Get_pg_nodename();
    const char16_t *property = element == u"marker" ? u"overflow"
                               : element == u"mask" ? u"mask-type"
                                                    : nullptr;
    Origin from = Origin::Attribute;
    if (property != nullptr && DrawsBySvgRules(dom))
      if (const std::optional<CString> value =
              OwnValue(dom, property, m_readNotes.GetSheet(), &from);
          value && from != Origin::Attribute)
        node->KeepAttribute(property, *value);
    return;
  }
  if (node == m_pRootObject || m_readNotes.GetSheet() == nullptr)
    m_readNotes.SetSheet(GatherStyleSheets(dom));
  const ForeignStyleSheet *sheet = m_readNotes.GetSheet();
  // A drawing by SVG's rules composites each group with its opacity as a whole.
  const bool svgRules = InSvgNamespace(DocumentElement(dom));
  if (auto *group = NodeCast<CSvgNodeG>(node); group != nullptr && svgRules)
    group->Set_group_opacity(static_cast<float>(OwnOpacity(dom, sheet)));
  const double groupOpacity = PaintsOpacity(dom, sheet, svgRules);
  for (const auto &paint : kPaints) {
    const CString color = PaintText(dom, *ComputedValue(dom, *paint.paint, sheet), sheet);
    // A gradient reference the attribute gave was followed when it was read.
    if (!color.View().starts_with(u"url") || !dom.attribute(qm::ToUtf8(paint.paint->name).c_str()))
      node->SetAttribute(paint.paint->name, color);
    const double opacity =
        PaintOpacity(color, *ComputedValue(dom, *paint.opacity, sheet)) * groupOpacity;
    node->SetAttribute(paint.opacity->name, qm::DoubleToText(opacity));
  }
  const double fontSize = FontSize(dom, sheet);
  const CString width = *ComputedValue(dom, kStrokeWidth, sheet);
  const CString widthText = qm::DoubleToText(
      UserLength(dom, width, fontSize, Axis::Diagonal).value_or(qm::ReadDouble(width)));
  node->SetAttribute(kStrokeWidth.name, widthText);
  if (svgRules && node != m_pRootObject)
    NoteInheritedValues(dom, *graphic, sheet, widthText, groupOpacity);
  // Pages written for this system without their version mark (outside SVG's namespace) take
  // the paints and widths above only; their root's style is the page's, not their nodes'.
  if (svgRules) {
    ApplyPresentation(dom, node, fontSize, sheet, node == m_pRootObject);
    if (CSvgNodeResource *style = graphic->Get_pg_local_style())
      style->MarkCascadedOnRead();
  }

  // References the page does not draw, and the display, given by a style, are kept as
  // attributes, as the style is not: other readers still apply them, and so does this reader.
  for (const char16_t *name :
       {u"filter", u"mask", u"marker-start", u"marker-mid", u"marker-end", u"display"}) {
    Origin from = Origin::Attribute;
    if (std::optional<CString> value = OwnValue(dom, name, sheet, &from);
        value && from != Origin::Attribute)
      node->KeepAttribute(name, *value);
  }
  // The marker shorthand is a property of styles only: it stands for the three markers that
  // the style does not give themselves.
  if (Origin from = Origin::Attribute;
      std::optional<CString> all = OwnValue(dom, u"marker", sheet, &from))
    if (from != Origin::Attribute)
      for (const char16_t *name : {u"marker-start", u"marker-mid", u"marker-end"})
        if (Origin own = Origin::Attribute;
            !OwnValue(dom, name, sheet, &own) || own == Origin::Attribute)
          node->KeepAttribute(name, *all);

  // A text's rotate list that is not all numbers is in error, and rotates nothing.
  if (svgRules && (node->Get_pg_type() == DEF_NODE_TEXT || node->Get_pg_type() == DEF_NODE_TSPAN))
    if (const std::optional<CString> rotate = AttributeText(dom, "rotate");
        rotate && !IsNumberList(*rotate))
      graphic->Set_pg_rotation(0, false);
  Origin origin = Origin::Attribute;
  if (std::optional<CString> transform = OwnValue(dom, u"transform", sheet, &origin)) {
    // The attribute in this system's own form was read as its values already.
    if (origin != Origin::Attribute || !IsPageTransformText(*transform)) {
      // A list that breaks the syntax is no transform at all.
      const qm::gfx::Matrix3x2 matrix = ParseSvgTransformList(ForeignTransformText(*transform))
                                            .value_or(qm::gfx::Matrix3x2::Identity());
      if (!SetNodeTransform(*graphic, matrix))
        m_readNotes.NoteInexactTransform(CString(node->Get_id()));
    }
  }

  if (node == m_pRootObject) {
    auto *root = NodeAs<CSvgNodeSvg>(node);
    // A drawing in SVG's namespace is drawn by SVG's rules; pages written for this system
    // without their version mark keep the page's own.
    root->Set_svg_rules(InSvgNamespace(dom));
    // A size given in percent is a share of the viewBox; one left out follows the other by
    // the viewBox's aspect, or is the viewBox's when both are left out.
    if (const auto viewBox = ViewBoxSize(dom)) {
      const auto percent = [&](const char *name) -> std::optional<double> {
        const std::optional<CString> text = AttributeText(dom, name);
        if (!text)
          return 100.0;
        if (text->View().ends_with(u"%"))
          return qm::ReadDouble(*text);
        return std::nullopt;
      };
      const bool width = dom.attribute("width"), height = dom.attribute("height");
      if (const std::optional<double> share = percent("width"))
        root->Set_width(static_cast<float>(*share * viewBox->first / 100.0), true);
      if (const std::optional<double> share = percent("height"))
        root->Set_height(static_cast<float>(*share * viewBox->second / 100.0), true);
      if (viewBox->first > 0 && viewBox->second > 0) {
        if (width && !height)
          root->Set_height(root->Get_width() * viewBox->second / viewBox->first, true);
        else if (height && !width)
          root->Set_width(root->Get_height() * viewBox->first / viewBox->second, true);
      }
    }
  }
}

void CSvgHandler::NoteInheritedValues(const pugi::xml_node &dom, CSvgNodeGbase &node,
                                      const ForeignStyleSheet *sheet, const CString &strokeWidth,
                                      double paintsOpacity) {
  // An opacity of the element's own is folded into its paints' opacities, so a paint it
  // changes is no longer the one inherited.
  const bool composited = NodeCast<CSvgNodeG>(&node) != nullptr;
  const bool ownOpacity = !composited && OwnOpacity(dom, sheet) != 1;
  const bool text = node.Get_pg_type() == DEF_NODE_TEXT || node.Get_pg_type() == DEF_NODE_TSPAN;
  std::uint8_t inherited = 0;
  if (!text && !ownOpacity && !OwnValue(dom, kFill.name, sheet) &&
      !OwnValue(dom, kFillOpacity.name, sheet))
    inherited |= CSvgNodeGbase::kInheritsFill;
  if (!ownOpacity && !OwnValue(dom, kStroke.name, sheet) &&
      !OwnValue(dom, kStrokeOpacity.name, sheet))
    inherited |= CSvgNodeGbase::kInheritsStroke;
  if (!OwnValue(dom, kStrokeWidth.name, sheet))
    inherited |= CSvgNodeGbase::kInheritsStrokeWidth;
  node.SetInheritedValues(inherited);
  if (node.Get_pg_type() != DEF_NODE_USE)
    return;
  CSvgReadNotes::UseValues values;
  const auto passed = [&](const InheritedAttribute &paint, const InheritedAttribute &opacity,
                          double &drawn) -> std::optional<CString> {
    const CString color = PaintText(dom, *ComputedValue(dom, paint, sheet), sheet);
    if (color.View().starts_with(u"url"))
      return std::nullopt;
    drawn = PaintOpacity(color, *ComputedValue(dom, opacity, sheet)) * paintsOpacity;
    return color;
  };
  values.fill = passed(kFill, kFillOpacity, values.fillOpacity);
  // A use holds no fill of its own but writes the one it passes on, so the saved page passes
  // it on again.
  if (values.fill) {
    node.KeepAttribute(kFill.name, *values.fill);
    node.KeepAttribute(kFillOpacity.name, qm::DoubleToText(values.fillOpacity));
  }
  values.stroke = passed(kStroke, kStrokeOpacity, values.strokeOpacity);
  values.strokeWidth = strokeWidth;
  m_readNotes.NoteUseValues(NodeAs<CSvgNodeUse>(&node), std::move(values));
}

void CSvgHandler::ReadSavedInheritedValues(const pugi::xml_node &dom, CSvgNodeBase *node) {
  auto *graphic = NodeCast<CSvgNodeGbase>(node);
  if (graphic == nullptr || node == m_pRootObject)
    return;
  const auto inherits = [&](const char *name) {
    return std::string_view(dom.attribute(name).value()) == "inherit";
  };
  std::uint8_t inherited = 0;
  // Groups write no fill: theirs is always the inherited one.
  if (inherits("fill") || !dom.attribute("fill"))
    inherited |= CSvgNodeGbase::kInheritsFill;
  if (inherits("stroke"))
    inherited |= CSvgNodeGbase::kInheritsStroke;
  if (inherits("stroke-width"))
    inherited |= CSvgNodeGbase::kInheritsStrokeWidth;
  graphic->SetInheritedValues(inherited);
  if (node->Get_pg_type() != DEF_NODE_USE)
    return;
  // A saved use gives the values it passes on as it stores them; its fill it keeps.
  CSvgReadNotes::UseValues values;
  if (const std::optional<CString> fill = AttributeText(dom, "fill")) {
    values.fill = *fill;
    values.fillOpacity =
        ForeignOpacity(AttributeText(dom, "fill-opacity").value_or(CString(u"1"))).value_or(1.0);
    node->KeepAttribute(kFill.name, *fill);
    node->KeepAttribute(kFillOpacity.name, qm::DoubleToText(values.fillOpacity));
  }
  if (!std::string_view(dom.attribute("stroke").value()).starts_with("url"))
    values.stroke = ColorToRgbText(graphic->Get_stroke());
  values.strokeOpacity = graphic->Get_stroke_opacity();
  values.strokeWidth = qm::DoubleToText(graphic->Get_stroke_width());
  m_readNotes.NoteUseValues(NodeAs<CSvgNodeUse>(node), std::move(values));
}

void CSvgHandler::PassUseValues(CSvgNodeUse *use, CSvgNodeBase *original, CSvgNodeBase *copy) {
  const CSvgReadNotes::UseValues *values = m_readNotes.GetUseValues(use);
  if (values == nullptr)
    return;
  bool definition = false;
  for (CSvgNodeBase *up = original; up != nullptr && !definition; up = up->GetParent())
    definition = up->Get_pg_type() == DEF_NODE_DEFS || up->Get_pg_type() == DEF_NODE_SYMBOL;
  if (!definition)
    return;
  struct Passing {
    bool fill, stroke, width;
  };
  const auto pass = [&](auto &self, CSvgNodeBase *from, CSvgNodeBase *to, Passing passing) -> void {
    if (from->Get_pg_type() != to->Get_pg_type())
      return;
    auto *source = NodeCast<CSvgNodeGbase>(from);
    if (source != nullptr) {
      const std::uint8_t inherited = source->GetInheritedValues();
      passing.fill = passing.fill && (inherited & CSvgNodeGbase::kInheritsFill) != 0;
      passing.stroke = passing.stroke && (inherited & CSvgNodeGbase::kInheritsStroke) != 0;
      passing.width = passing.width && (inherited & CSvgNodeGbase::kInheritsStrokeWidth) != 0;
      source->MarkWritesInherited((passing.fill ? CSvgNodeGbase::kInheritsFill : 0) |
                                  (passing.stroke ? CSvgNodeGbase::kInheritsStroke : 0) |
                                  (passing.width ? CSvgNodeGbase::kInheritsStrokeWidth : 0));
      if (passing.fill) {
        to->SetAttribute(kFill.name, *values->fill);
        to->SetAttribute(kFillOpacity.name, qm::DoubleToText(values->fillOpacity));
      }
      if (passing.stroke) {
        to->SetAttribute(kStroke.name, *values->stroke);
        to->SetAttribute(kStrokeOpacity.name, qm::DoubleToText(values->strokeOpacity));
      }
      if (passing.width)
        to->SetAttribute(kStrokeWidth.name, values->strokeWidth);
    }
    for (CSvgNodeBase *a = from->GetFirstChild(), *b = to->GetFirstChild(); a && b;
         a = a->GetNextSibling(), b = b->GetNextSibling())
      self(self, a, b, passing);
  };
  pass(pass, original, copy, {values->fill.has_value(), values->stroke.has_value(), true});
}

void CSvgHandler::MarkLeftOut(const pugi::xml_node &dom, CSvgNodeBase *node) {
  // An element draws nothing of itself when it or one above it hides, or when it is a shape of
  // a negative size. The tree is read from the root down, so the notes hold whether those
  // above hide: each element's display is read once, not again for every element below it.
  const ForeignStyleSheet *sheet = m_readNotes.GetSheet();
  const pugi::xml_node parent = dom.parent();
  std::optional<bool> above = m_readNotes.HiddenAt(parent.internal_object());
  if (!above) {
    above = false;
    for (pugi::xml_node e = parent; e.type() == pugi::node_element && !*above; e = e.parent())
      above = HidesItself(e, sheet);
  }
  const bool hidden = *above || HidesItself(dom, sheet);
  m_readNotes.NoteHiding(dom.internal_object(), hidden);
  if (auto *graphic = NodeCast<CSvgNodeGbase>(node); graphic != nullptr && node != m_pRootObject)
    graphic->SetLeftOut(hidden || HasNegativeSize(dom));
}

void CSvgHandler::ReportInexactTransforms() {
  if (!m_readNotes.HasInexactTransforms())
    return;
  const CString ids = m_readNotes.InexactTransformList();
  CString message;
  message.Format(u"warning : transform kept as a matrix, as it shears; an edit of its translate, "
                 u"rotate or scale keeps their nearest and drops the shear (%s)",
                 ids);
  ReportToProject(this, message);
}
