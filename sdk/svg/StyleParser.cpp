#include "sdk/svg/StyleParser.h"

#include "sdk/core/AttributeEnums.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/StyleDeclarations.h"
#include "sdk/svg/SvgNodeResource.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Declarations read exactly as the resource reads the attribute of the same name.
constexpr std::u16string_view kAttributeNames[] = {
    u"stroke-width", u"stroke-linecap", u"stroke-linejoin", u"visibility",
    u"fill-opacity", u"stroke-opacity", u"font-family",     u"font-size",
    u"text-anchor",  u"baseline-shift", u"font-weight",     u"alignment-baseline"};

// The colour of value in bytes; a text the colour parser rejects leaves the bytes as they were.
void ReadColor(const CString &value, unsigned char *bytes) {
  unsigned char parsed[4] = {bytes[0], bytes[1], bytes[2], 255};
  if (ParseColorValue(value, parsed) >= 0)
    std::copy_n(parsed, 3, bytes);
}

// Applies one declaration; false for a name that is not a style property.
bool ApplyDeclaration(CSvgNodeResource &res, const StyleDeclaration &declaration) {
  const std::u16string_view name = declaration.name.View();
  const CString &value = declaration.value;
  unsigned char bytes[3];
  if (name == u"fill") {
    std::copy_n(res.Get_fill(), 3, bytes);
    ReadColor(value, bytes);
    res.Set_fill(bytes[0], bytes[1], bytes[2], true);
  } else if (name == u"stroke") {
    std::copy_n(res.Get_stroke(), 3, bytes);
    ReadColor(value, bytes);
    res.Set_stroke(bytes[0], bytes[1], bytes[2], true);
  } else if (name == u"color") {
    std::copy_n(res.Get_color(), 3, bytes);
    ReadColor(value, bytes);
    res.Set_color(bytes[0], bytes[1], bytes[2], true);
  } else if (name == u"background-color") {
    std::copy_n(res.Get_background_color(), 3, bytes);
    ReadColor(value, bytes);
    res.Set_background_color(bytes[0], bytes[1], bytes[2], true);
  } else if (name == u"stroke-dasharray") {
    res.Set_stroke_dasharray(value, true);
  } else if (name == u"font-style") {
    if (const auto code = MatchFontStyle(value))
      res.Set_font_style(*code, true);
  } else if (std::find(std::begin(kAttributeNames), std::end(kAttributeNames), name) !=
             std::end(kAttributeNames)) {
    res.SetAttribute(declaration.name, value);
  } else {
    return false;
  }
  return true;
}

} // namespace

CStyleParser::CStyleParser() = default;

CStyleParser::~CStyleParser() {
  m_rules.clear();
  m_inline.reset();
}

CStyleParser &CStyleParser::ParseStyleSheet(CString text) {
  for (const CString &rule : SplitStyleSheet(text))
    ParseStyleRule(rule);
  return *this;
}

bool CStyleParser::ParseStyleRule(CString text) {
  // A page's classes are found as "element.class": a selector naming no class can never be
  // found, and its declarations, read as a whole text, would not read back as saved.
  const int dot = text.Find(u'.');
  const int brace = text.Find(u'{');
  if (dot < 0 || (brace >= 0 && brace < dot))
    return true;
  const StyleRuleText rule = SplitStyleRule(text);
  auto res = std::make_unique<CSvgNodeResource>();
  res->Set_res_class(rule.res_class);
  res->Set_res_name(rule.res_name);
  if (ParseStyleDeclarations(res.get(), rule.declarations))
    m_rules.push_back(std::move(res));
  return true;
}

CSvgNodeResource *CStyleParser::ParseInlineStyle(CString text) {
  m_inline.reset();
  auto res = std::make_unique<CSvgNodeResource>();
  if (ParseStyleDeclarations(res.get(), text))
    m_inline = std::move(res);
  return m_inline.get();
}

bool ParseStyleDeclarations(CSvgNodeResource *resource, CString text) {
  if (resource == nullptr)
    return false;
  bool recognised = false;
  for (const StyleDeclaration &declaration : SplitStyleDeclarations(text))
    if (ApplyDeclaration(*resource, declaration))
      recognised = true;
  return recognised;
}
