/*
 * Stores a gradient's attributes as unparsed texts, in slots that run parallel to the table kRows.
 * Reading, saving and inheriting all go by that table, so its flags decide what passes from one
 * gradient to another. ReferencedId tells the caller which gradient to look up, and InheritFrom
 * then fills the gaps from it.
 */
#include "sdk/svg/SvgGradientAttributes.h"

#include "sdk/svg/SvgNodeBase.h"

namespace {

struct AttributeRow {
  const char16_t *name;
  // Inherited through a reference only from a gradient of the same kind.
  bool geometry;
  // The reference itself, never inherited.
  bool reference;
};

// A row's place is its slot in m_texts and also its place in SavedText, so a new row needs kCount
// raised with it.
constexpr AttributeRow kRows[] = {
    {u"x1", true, false},
    {u"y1", true, false},
    {u"x2", true, false},
    {u"y2", true, false},
    {u"cx", true, false},
    {u"cy", true, false},
    {u"r", true, false},
    {u"fx", true, false},
    {u"fy", true, false},
    {u"fr", true, false},
    {u"gradientUnits", false, false},
    {u"gradientTransform", false, false},
    {u"spreadMethod", false, false},
    {u"href", false, true},
    {u"xlink:href", false, true},
};

int RowOf(std::u16string_view name) {
  for (int i = 0; i < int(std::size(kRows)); ++i)
    if (name == kRows[i].name)
      return i;
  return -1;
}

} // namespace

bool SvgGradientAttributes::Read(std::u16string_view name, const CString &text) {
  static_assert(std::size(kRows) == kCount);
  const int row = RowOf(name);
  if (row < 0)
    return false;
  // A second Read of the same name replaces the first. An empty text still counts as given and so
  // blocks inheritance.
  m_texts[row] = text;
  return true;
}

const CString *SvgGradientAttributes::Find(std::u16string_view name) const {
  const int row = RowOf(name);
  // The pointer leads into this object and must not be used after it is gone.
  return row >= 0 && m_texts[row] ? &*m_texts[row] : nullptr;
}

CString SvgGradientAttributes::SavedText() const {
  CString text;
  for (int i = 0; i < kCount; ++i)
    if (m_texts[i]) {
      CString piece;
      piece.Format(u" %s=\"%s\"", kRows[i].name, CSvgNodeBase::EscapeXml(*m_texts[i]));
      text += piece;
    }
  return text;
}

// Fills only empty slots, so along a chain of references the nearest gradient has to be applied
// first for its values to win.
void SvgGradientAttributes::InheritFrom(const SvgGradientAttributes &other, bool sameKind) {
  for (int i = 0; i < kCount; ++i)
    if (!m_texts[i] && other.m_texts[i] && !kRows[i].reference && (sameKind || !kRows[i].geometry))
      m_texts[i] = other.m_texts[i];
}

CString SvgGradientAttributes::ReferencedId() const {
  // A given "href" decides alone, even when it holds no '#' reference and the result is empty.
  const CString *link = Find(u"href");
  if (link == nullptr)
    link = Find(u"xlink:href");
  if (link == nullptr)
    return {};
  CString id = *link;
  id.Trim();
  return id.View().starts_with(u"#") ? id.Mid(1) : CString();
}
