/*
 * Fills the fixed-size UTF-16 fields of a descriptor and ties it to a value held elsewhere. The
 * text setters share one bounded copy but treat text that is too long differently: a name is cut,
 * a value gives way to a notice, a dimension is refused. Each DescribeValue overload stores the
 * caller's pointer and formats the text once, so a later write through pValue leaves that text
 * stale until the value is described again.
 */
#include "sdk/core/VariableStruct.h"

#include "platform/String.h"

#include <algorithm>
#include <string_view>

namespace {

// Copies at most capacity - 1 units and terminates; returns the units copied.
size_t CopyTruncated(char16_t *dest, size_t capacity, std::u16string_view text) {
  // The capacity must be at least 1, as 0 would wrap to the largest size_t and lift the bound.
  const size_t n = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), n, dest);
  dest[n] = u'\0';
  return n;
}

std::u16string_view View(const char16_t *text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace

VariableStruct::VariableStruct()
    : name{}, type(-1), pValue(nullptr), value{}, count(0), dimension{}, pStructItem(nullptr),
      pMemberItem(nullptr), size(0) {
  CopyTruncated(value, std::size(value), u"N/A");
}

void VariableStruct::SetValueText(const char16_t *text) {
  const std::u16string_view view = View(text);
  // Strictly less, to leave a unit for the terminator: 2047 units fit, 2048 do not.
  if (view.size() < std::size(value))
    CopyTruncated(value, std::size(value), view);
  else
    CopyTruncated(value, std::size(value), u"Value Data Too Long");
}

void VariableStruct::SetNameText(const char16_t *text) {
  CopyTruncated(name, std::size(name), View(text));
}

bool VariableStruct::SetDimensionText(const char16_t *text) {
  const std::u16string_view view = View(text);
  if (view.size() >= std::size(dimension)) {
    dimension[0] = u'\0';
    return false;
  }
  CopyTruncated(dimension, std::size(dimension), view);
  return true;
}

void DescribeValue(VariableStruct *var, int *value) {
  var->type = 0;
  var->pValue = value;
  CString text;
  text.Format(u"%d", *value);
  var->SetValueText(text);
}

void DescribeValue(VariableStruct *var, float *value) {
  var->type = 1;
  var->pValue = value;
  CString text;
  text.Format(u"%f", *value);
  var->SetValueText(text);
}

void DescribeValue(VariableStruct *var, bool *value) {
  var->type = 3;
  var->pValue = value;
  var->SetValueText(*value ? u"true" : u"false");
}

void DescribeValue(VariableStruct *var, CString *text) {
  var->type = 4;
  var->pValue = text;
  var->SetValueText(*text);
}
