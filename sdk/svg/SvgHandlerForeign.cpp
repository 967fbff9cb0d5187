// Drawings made by other tools: the values their files leave to SVG's rules (initial values,
// inheritance, transform lists, percentage sizes) turned into what the page model holds.
#include "sdk/svg/SvgHandler.h"

#include "platform/StringNumber.h"
#include "platform/Utf.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/StyleDeclarations.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeTransform.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// The presentation attributes that pass from an element to its children, with the values an
// element takes when neither it nor an ancestor gives them.
struct InheritedAttribute {
  const char16_t *name;
  const char16_t *initial;
};
constexpr InheritedAttribute kFill{u"fill", u"black"};
constexpr InheritedAttribute kFillOpacity{u"fill-opacity", u"1"};
constexpr InheritedAttribute kStroke{u"stroke", u"none"};
constexpr InheritedAttribute kStrokeOpacity{u"stroke-opacity", u"1"};
constexpr InheritedAttribute kStrokeWidth{u"stroke-width", u"1"};

// A paint with its opacity.
constexpr struct {
  const InheritedAttribute *paint;
  const InheritedAttribute *opacity;
} kPaints[] = {{&kFill, &kFillOpacity}, {&kStroke, &kStrokeOpacity}};

// An attribute's text, none when the element does not carry it.
std::optional<CString> AttributeText(const pugi::xml_node &element, const char *name) {
  const pugi::xml_attribute attribute = element.attribute(name);
  if (!attribute)
    return std::nullopt;
  return CString(qm::Utf8ToUtf16(attribute.value()));
}

// What an element gives for a name: its inline style's declaration (the last one), which
// stands above the attribute, else the attribute; none for neither and for "inherit".
// fromAttribute tells that the attribute decided.
std::optional<CString> OwnValue(const pugi::xml_node &element, const char16_t *name,
                                bool *fromAttribute = nullptr) {
  std::optional<CString> value;
  const CString style(qm::Utf8ToUtf16(element.attribute("style").value()));
  for (const StyleDeclaration &declaration : SplitStyleDeclarations(style))
    if (declaration.name == name)
      value = declaration.value;
  if (fromAttribute != nullptr)
    *fromAttribute = !value;
  if (!value)
    value = AttributeText(element, qm::ToUtf8(name).c_str());
  if (!value)
    return std::nullopt;
  if (*value == u"inherit")
    return std::nullopt;
  return value;
}

// True when the element's attribute decides the value, so reading the attributes set it.
bool SetByAttribute(const pugi::xml_node &element, const char16_t *name) {
  bool fromAttribute = false;
  return OwnValue(element, name, &fromAttribute) && fromAttribute;
}

// The value of the element itself or of its nearest ancestor that gives one, else the initial.
CString ComputedValue(const pugi::xml_node &element, const InheritedAttribute &attribute) {
  for (pugi::xml_node e = element; e.type() == pugi::node_element; e = e.parent())
    if (std::optional<CString> value = OwnValue(e, attribute.name))
      return *value;
  return attribute.initial;
}

// The opacity a paint draws with: none for a paint that draws nothing, the opacity (held to
// 0..1) times the alpha of an rgba colour.
double PaintOpacity(const CString &paint, const CString &opacityText) {
  if (IsNoPaintText(paint))
    return 0;
  double opacity = std::clamp(qm::ReadDouble(opacityText), 0.0, 1.0);
  unsigned char color[4] = {0, 0, 0, 255};
  if (ParseColorValue(paint, color) == 4)
    opacity *= color[3] / 255.0;
  return opacity;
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

} // namespace

bool CSvgHandler::IsForeignDocument(const pugi::xml_node &dom) {
  for (const pugi::xml_node &top : dom.root().children())
    if (top.type() == pugi::node_element)
      return !top.attribute("quillmar-version");
  return true;
}

void CSvgHandler::ApplyForeignValues(const pugi::xml_node &dom, CSvgNodeBase *node) {
  auto *graphic = NodeCast<CSvgNodeGbase>(node);
  if (graphic == nullptr)
    return;
  for (const auto &paint : kPaints) {
    const CString color = ComputedValue(dom, *paint.paint);
    if (!SetByAttribute(dom, paint.paint->name))
      node->SetAttribute(paint.paint->name, color);
    const double opacity = PaintOpacity(color, ComputedValue(dom, *paint.opacity));
    node->SetAttribute(paint.opacity->name, qm::DoubleToText(opacity));
  }
  if (!SetByAttribute(dom, kStrokeWidth.name))
    node->SetAttribute(kStrokeWidth.name, ComputedValue(dom, kStrokeWidth));

  if (std::optional<CString> transform = AttributeText(dom, "transform")) {
    if (!IsPageTransformText(*transform)) {
      // A list that breaks the syntax is no transform at all.
      const qm::gfx::Matrix3x2 matrix =
          ParseSvgTransformList(*transform).value_or(qm::gfx::Matrix3x2::Identity());
      if (!SetNodeTransform(*graphic, matrix))
        m_inexactTransformIds.push_back(CString(node->Get_id()));
    }
  }

  if (node == m_pRootObject) {
    auto *root = NodeAs<CSvgNodeSvg>(node);
    // A size left out or given in percent is a share of the viewBox.
    if (const auto viewBox = ViewBoxSize(dom)) {
      const auto percent = [&](const char *name) -> std::optional<double> {
        const std::optional<CString> text = AttributeText(dom, name);
        if (!text)
          return 100.0;
        if (text->View().ends_with(u"%"))
          return qm::ReadDouble(*text);
        return std::nullopt;
      };
      if (const std::optional<double> share = percent("width"))
        root->Set_width(static_cast<float>(*share * viewBox->first / 100.0), true);
      if (const std::optional<double> share = percent("height"))
        root->Set_height(static_cast<float>(*share * viewBox->second / 100.0), true);
    }
  }
}

void CSvgHandler::ReportInexactTransforms() {
  if (m_inexactTransformIds.empty())
    return;
  CString ids;
  for (const CString &id : m_inexactTransformIds)
    ids += (ids.IsEmpty() ? CString() : CString(u", ")) + id;
  CString message;
  message.Format(u"warning : transform kept as the nearest translate, rotate and scale (%s)", ids);
  ReportToProject(this, message);
}
