#pragma once
// The attributes of a gradient in a drawing drawn by SVG's rules, kept as the texts they were
// read as: its geometry, units, transform, spread and the reference to the gradient it takes
// what it leaves out from.
#include "platform/Export.h"
#include "platform/String.h"

#include <optional>
#include <string_view>

class QM_EXPORT SvgGradientAttributes {
public:
  // Keeps the text when name is one of a gradient's attributes; false, nothing kept, otherwise.
  bool Read(std::u16string_view name, const CString &text);
  // The text of the attribute; null when it was not given.
  const CString *Find(std::u16string_view name) const;
  // ` name="text"` for each given attribute, in one fixed order, the texts escaped for XML.
  CString SavedText() const;
  // Takes from other each attribute not given here that a gradient inherits through a
  // reference: units, transform and spread always, the geometry only from the same kind.
  void InheritFrom(const SvgGradientAttributes &other, bool sameKind);
  // The id that "href" (or else "xlink:href") refers to, without its '#'; empty without one.
  CString ReferencedId() const;

private:
  static constexpr int kCount = 15;
  std::optional<CString> m_texts[kCount];
};
