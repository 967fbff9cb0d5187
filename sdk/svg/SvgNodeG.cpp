/*
 * Keeps a group's box, function label and opacity on top of what the graphic base holds. Reading,
 * setting and saving go to the base first, and a name it turns down is then looked up here.
 * Setting a box number also raises its presence flag, and saving writes just the box numbers whose
 * flag is up. Whether opacity is accepted depends on the page, so the same call can succeed on one
 * page and fail on another.
 */
#include "sdk/svg/SvgNodeG.h"

#include "platform/StringNumber.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <iterator>
#include <string_view>

// Attribute names are compared with views whose lengths are known when compiled.
using namespace std::string_view_literals;

CSvgNodeG::CSvgNodeG() {
  Set_pg_type(DEF_NODE_G);
  Set_pg_nodename(SharedText<u"g">());
}

CSvgNodeG::~CSvgNodeG() = default;

void CSvgNodeG::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  // A source of another kind gives only what the base copied; the group's own fields then keep the
  // values they had.
  auto *other = dynamic_cast<CSvgNodeG *>(source);
  if (other == nullptr)
    return;
  std::copy(std::begin(other->m_szFunction), std::end(other->m_szFunction),
            std::begin(m_szFunction));
  m_fX = other->m_fX;
  m_fY = other->m_fY;
  m_fWidth = other->m_fWidth;
  m_fHeight = other->m_fHeight;
  m_bPresentX = other->m_bPresentX;
  m_bPresentY = other->m_bPresentY;
  m_bPresentWidth = other->m_bPresentWidth;
  m_bPresentHeight = other->m_bPresentHeight;
  m_fGroupOpacity = other->m_fGroupOpacity;
}

bool CSvgNodeG::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  // The variable gets the member's address, so a caller can change the box through it. That write
  // leaves the presence flag alone, and a number without its flag is not saved.
  return DescribeField(
      {{u"x", &m_fX}, {u"y", &m_fY}, {u"width", &m_fWidth}, {u"height", &m_fHeight}}, key, var);
}

bool CSvgNodeG::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"pg-function"sv) {
    CopyText(m_szFunction, std::size(m_szFunction), value);
    return true;
  }
  // Only a page drawn by SVG's rules composites its groups; other pages keep no opacity.
  if (key == u"opacity"sv && CSvgNodeSvg::PageDrawsBySvgRules(*this)) {
    // A value of -2 becomes 0 and 7 becomes 1; since 1 is the default, that one is not written
    // back.
    m_fGroupOpacity = std::clamp(static_cast<float>(qm::ReadDouble(value)), 0.0f, 1.0f);
    return true;
  }
  struct Field {
    std::u16string_view name;
    float *value;
    bool *present;
  };
  const Field fields[] = {{u"x", &m_fX, &m_bPresentX},
                          {u"y", &m_fY, &m_bPresentY},
                          {u"width", &m_fWidth, &m_bPresentWidth},
                          {u"height", &m_fHeight, &m_bPresentHeight}};
  for (const Field &field : fields) {
    if (key == field.name) {
      *field.value = static_cast<float>(qm::ReadFloat(CString(value)));
      *field.present = true;
      return true;
    }
  }
  // Opacity on a page not drawn by SVG's rules ends here too, refused like an unknown name.
  return false;
}

void CSvgNodeG::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  const struct {
    const char16_t *name;
    float value;
    bool present;
  } box[] = {{u"x", m_fX, m_bPresentX},
             {u"y", m_fY, m_bPresentY},
             {u"width", m_fWidth, m_bPresentWidth},
             {u"height", m_fHeight, m_bPresentHeight}};
  for (const auto &field : box) {
    if (!field.present)
      continue;
    CString text;
    // Two decimals are kept, so 12.345 is saved as 12.35.
    text.Format(u"%4.2f", field.value);
    WriteAttribute(file, prefix, field.name, text);
  }
  if (m_szFunction[0] != u'\0')
    WriteAttribute(file, prefix, u"pg-function", CString(m_szFunction));
  if (m_fGroupOpacity != 1)
    WriteAttribute(file, prefix, u"opacity", qm::DoubleToText(m_fGroupOpacity));
}
