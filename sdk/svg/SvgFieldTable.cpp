/*
 * Answers a named attribute by finding its table row and pointing the descriptor at the member
 * itself, so the member's owner must outlive that use.
 */
#include "sdk/svg/SvgFieldTable.h"

#include "sdk/core/VariableStruct.h"

#include <type_traits>

void DescribeMember(VariableStruct *var, const SvgFieldMember &member) {
  std::visit(
      [var](auto *field) {
        // A colour hands out the address of its text, not its bytes; SvgColorText::Get parses what
        // is written there.
        if constexpr (std::is_same_v<decltype(field), SvgColorText *>)
          DescribeValue(var, &field->text);
        else
          DescribeValue(var, field);
      },
      member);
}

bool DescribeField(std::initializer_list<SvgField> fields, std::u16string_view name,
                   VariableStruct *var) {
  if (var == nullptr)
    return false;
  for (const SvgField &field : fields) {
    if (field.answered && field.key == name) {
      DescribeMember(var, field.value);
      return true;
    }
  }
  return false;
}

void DescribeValue(VariableStruct *var, double *value) {
  CString text;
  // "%f" gives six decimals: 0.25 becomes "0.250000".
  text.Format(u"%f", *value);
  var->type = 2;
  var->pValue = value;
  var->SetValueText(text);
}
