#pragma once
// The descriptor through which a typed value is handed to scripts, pins, servers, task modules
// and hosts. Hosts and task modules fill and read it by layout, so its fields, their order and
// their widths are fixed (natural alignment, 64-bit pointers, 32-bit int).
#include "platform/Export.h"

#include <cstddef>
#include <cstdint>

class CString;
struct StructItem;
struct StructMemberItem;

struct QM_EXPORT VariableStruct {
  VariableStruct();

  // Copies the text into `value` when it has at most 2047 characters, else writes
  // "Value Data Too Long" there.
  void SetValueText(const char16_t *text);
  // Copies at most 63 characters of the text into `name`.
  void SetNameText(const char16_t *text);
  // Copies the dimension text when it fits (1023 characters); false and an empty field otherwise.
  bool SetDimensionText(const char16_t *text);

  char16_t name[64];
  int32_t type;
  void *pValue;
  char16_t value[2048];
  int32_t count;
  char16_t dimension[1024];
  StructItem *pStructItem;
  StructMemberItem *pMemberItem;
  int32_t size;
};

static_assert(sizeof(void *) == 8 && sizeof(int) == 4, "the descriptor assumes 64-bit pointers");
static_assert(offsetof(VariableStruct, name) == 0);
static_assert(offsetof(VariableStruct, type) == 128);
static_assert(offsetof(VariableStruct, pValue) == 136);
static_assert(offsetof(VariableStruct, value) == 144);
static_assert(offsetof(VariableStruct, count) == 4240);
static_assert(offsetof(VariableStruct, dimension) == 4244);
static_assert(offsetof(VariableStruct, pStructItem) == 6296);
static_assert(offsetof(VariableStruct, pMemberItem) == 6304);
static_assert(offsetof(VariableStruct, size) == 6312);
static_assert(sizeof(VariableStruct) == 6320);

// Point var at a value its owner holds (writes through pValue reach the owner) and give its
// text: int "%d" (type 0), float "%f" (type 1), bool "true"/"false" (type 3), string (type 4).
void DescribeValue(VariableStruct *var, int *value);
void DescribeValue(VariableStruct *var, float *value);
void DescribeValue(VariableStruct *var, bool *value);
void DescribeValue(VariableStruct *var, CString *text);
