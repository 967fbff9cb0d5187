/*
 * Stores the geometry of a circle or an ellipse and combines it with the graphic base, a fill and
 * an optional inner text. Reading and setting an attribute try these parts in turn, starting with
 * the base, and stop at the first that knows the name. The type code decides which radii can be
 * read, while setting and saving treat all five numbers alike. Saving writes the parts in a fixed
 * order: base, geometry, fill, inner text.
 */
#include "sdk/svg/SvgNodeEllipse.h"

#include "platform/StringNumber.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgNodeType.h"

#include <string_view>

// Attribute names are compared with views whose lengths are known when compiled.
using namespace std::string_view_literals;

CSvgNodeEllipse::CSvgNodeEllipse() {
  Set_pg_nodename(SharedText<u"ellipse">());
  Set_pg_type(DEF_NODE_ELLIPSE);
  // Starts with a width of 2 but leaves it marked as not present, so a default can be told from a
  // width that was given.
  Set_stroke_width(2, false);
}

CSvgNodeEllipse::~CSvgNodeEllipse() = default;

void CSvgNodeEllipse::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodeEllipse *>(source);
  if (other == nullptr)
    return;
  m_fCx = other->m_fCx;
  m_fCy = other->m_fCy;
  m_fRx = other->m_fRx;
  m_fRy = other->m_fRy;
  m_fR = other->m_fR;
  CopyFill(*other);
  m_bPresentCx = other->m_bPresentCx;
  m_bPresentCy = other->m_bPresentCy;
  m_bPresentRx = other->m_bPresentRx;
  m_bPresentRy = other->m_bPresentRy;
  m_bPresentR = other->m_bPresentR;
  if (other->Get_use_text()) {
    // The cast limits the assignment to the CSvgText part, so the geometry and fill copied above
    // are not touched.
    static_cast<CSvgText &>(*this) = *other;
    const unsigned char *color = other->Get_text_color();
    Set_text_color(color[0], color[1], color[2]);
  }
}

bool CSvgNodeEllipse::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  const bool circle = Get_pg_type() == DEF_NODE_CIRCLE;
  const bool ellipse = Get_pg_type() == DEF_NODE_ELLIPSE;
  // The third entry says whether the name applies to this type code. On a circle "rx" is therefore
  // passed over and ends in the refusal at the bottom.
  if (DescribeField({{u"cx", &m_fCx, circle || ellipse},
                     {u"cy", &m_fCy, circle || ellipse},
                     {u"rx", &m_fRx, ellipse},
                     {u"ry", &m_fRy, ellipse},
                     {u"r", &m_fR, circle}},
                    key, var))
    return true;
  if (DescribeFill(key, var) || GetTextAttribute(name, var))
    return true;
  // A refused name leaves no address behind, so a caller that reuses its struct cannot write
  // through one from an earlier query.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodeEllipse::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // A view of the value; a text is made only where one is kept.
  const char16_t *text = value != nullptr ? value : u"";
  const struct {
    std::u16string_view name;
    float *field;
    bool *present;
  } numbers[] = {{u"cx"sv, &m_fCx, &m_bPresentCx},
                 {u"cy"sv, &m_fCy, &m_bPresentCy},
                 {u"rx"sv, &m_fRx, &m_bPresentRx},
                 {u"ry"sv, &m_fRy, &m_bPresentRy},
                 {u"r"sv, &m_fR, &m_bPresentR}};
  for (const auto &entry : numbers) {
    if (key == entry.name) {
      // The present flag is set even when the value holds no number: "abc" stores 0 and still
      // counts as given.
      Store(*entry.field, *entry.present, static_cast<float>(qm::ReadFloat(text)), true);
      return true;
    }
  }
  if (ReadFill(*this, key, text, false))
    return true;
  // Must be handled whether or not the inner text is in use, since the text attributes are refused
  // until it is. "TRUE" turns it on; another word, such as "yes", turns it off.
  if (key == u"use-text"sv) {
    Set_use_text(CString(text).MakeLower() == u"true");
    return true;
  }
  return SetTextAttribute(name, value);
}

void CSvgNodeEllipse::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  // The present flags are not consulted, so values that were never set are written as "0.00". Two
  // decimals are kept: 123.456 is saved as "123.46".
  WriteAttribute(file, prefix, u"cx", NumberText(u"%4.2f", m_fCx));
  WriteAttribute(file, prefix, u"cy", NumberText(u"%4.2f", m_fCy));
  WriteAttribute(file, prefix, u"rx", NumberText(u"%4.2f", m_fRx));
  WriteAttribute(file, prefix, u"ry", NumberText(u"%4.2f", m_fRy));
  WriteAttribute(file, prefix, u"r", NumberText(u"%4.2f", m_fR));
  for (const auto &[fillKey, fillText] : SavedFill(*this, u"%4.2f", true))
    WriteAttribute(file, prefix, fillKey, fillText);
  SaveTextAttribute(file, prefix);
}
