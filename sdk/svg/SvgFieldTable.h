#pragma once
// The table through which a node's GetAttribute answers its simple members: each row names the
// key a caller asks by and the member whose address and value text the answer carries.
#include "platform/String.h"
#include "sdk/svg/SvgColorText.h"

#include <initializer_list>
#include <string_view>
#include <variant>

struct VariableStruct;

// A member a table row answers: float 1, double 2, int 0, bool 3, text and colour text 4.
using SvgFieldMember = std::variant<float *, double *, int *, bool *, CString *, SvgColorText *>;

// One row: the key and the member; rows not answered for this node's kind are left out by
// answered = false.
struct SvgField {
  std::u16string_view key;
  SvgFieldMember value;
  bool answered = true;
};

// Points var at the member and writes its value text; a colour answers as its text.
void DescribeMember(VariableStruct *var, const SvgFieldMember &member);
// Describes the member of the answered row whose key is name. False, leaving var alone, when no
// row answers that key.
bool DescribeField(std::initializer_list<SvgField> fields, std::u16string_view name,
                   VariableStruct *var);

// Points var at a double its owner holds: type 2, value text "%f".
void DescribeValue(VariableStruct *var, double *value);
