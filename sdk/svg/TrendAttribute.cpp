/*
 * Keeps chart attributes in step between page text, typed members and descriptors. A caller passes
 * its table of TrendField rows; FindField picks a row by attribute name for SetTrendField or by
 * key for DescribeTrendField, and the row's variant decides how its member is read or described.
 * The remaining functions turn stored values back into text.
 */
#include "sdk/svg/TrendAttribute.h"

#include "platform/StringNumber.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/VariableStruct.h"

#include <type_traits>

// Compares with the text seen at the last call, so a fresh object whose text is still empty
// reports no change.
bool TrendCodeText::Changed() {
  if (text == parsed)
    return false;
  parsed = text;
  return true;
}

namespace {

const TrendField *FindField(std::initializer_list<TrendField> fields, std::u16string_view name,
                            bool byKey) {
  for (const TrendField &field : fields) {
    const char16_t *fieldName = byKey ? field.key : field.attribute;
    // A null name marks a row that is not served in this direction; it must be skipped before the
    // comparison, which cannot take a null pointer.
    if (fieldName != nullptr && name == fieldName)
      return &field;
  }
  return nullptr;
}

// Writes the member of one field from a page text; false when the text changes nothing.
bool ReadField(const TrendField &field, const char16_t *value) {
  // A null value is read as empty text.
  const char16_t *text = value != nullptr ? value : u"";
  // One overload per member type of the variant: std::visit does not compile when an alternative
  // has no matching overload.
  struct Reader {
    const TrendField &field;
    const char16_t *text;
    bool operator()(float *member) const {
      *member = static_cast<float>(qm::ReadDouble(text));
      return true;
    }
    bool operator()(double *member) const {
      *member = qm::ReadDouble(text);
      return true;
    }
    bool operator()(int *member) const {
      *member = qm::ReadInt(text);
      return true;
    }
    // An unknown word returns false, so SetTrendField leaves both the member and its present flag
    // as they were.
    bool operator()(bool *member) const {
      const std::u16string_view word(text);
      if (word == field.trueWord)
        *member = true;
      else if (word == field.falseWord)
        *member = false;
      else
        return false;
      return true;
    }
    bool operator()(CString *member) const {
      *member = text;
      return true;
    }
    bool operator()(TrendColor *member) const { return member->Read(CString(text)); }
  };
  return std::visit(Reader{field, text}, field.value);
}

} // namespace

bool SetTrendField(std::initializer_list<TrendField> fields, std::u16string_view name,
                   const char16_t *value) {
  const TrendField *field = FindField(fields, name, false);
  if (field == nullptr)
    return false;
  // The member is written first, and the flag follows only on success; nothing here clears a flag
  // again.
  if (ReadField(*field, value) && field->present != nullptr)
    *field->present = true;
  // True means that the name is known, even if the text was refused.
  return true;
}

bool DescribeTrendField(std::initializer_list<TrendField> fields, std::u16string_view name,
                        VariableStruct *var) {
  const TrendField *field = FindField(fields, name, true);
  if (field == nullptr || var == nullptr)
    return false;
  DescribeMember(var, field->value);
  return true;
}

// The pattern must fit the argument type, so "%4.1f" belongs here and "%d" to the int overload;
// 2.5 with "%4.1f" gives " 2.5".
CString TrendNumberText(const char16_t *format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

CString TrendNumberText(const char16_t *format, int value) {
  CString text;
  text.Format(format, value);
  return text;
}

CString TrendColorText(TrendColor &color) {
  return ColorToRgbText(color.Get());
}

const char16_t *TrendFontStyleWord(int code) {
  return code == 1 ? u"italic" : code == 2 ? u"oblique" : u"normal";
}
