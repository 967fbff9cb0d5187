#pragma once
// Struct types: the records of one structure type and its members. Values of a type are packed:
// members follow one another in declaration order with no padding, each element of an array
// member at the member's element size, nested structures inline.
#include "platform/String.h"

#include <cstdint>
#include <vector>

struct StructItem;

struct StructMemberItem {
  // Number of elements: the product of the dimensions (1 for a scalar member).
  int GetElementCount() const;

  std::int32_t type = -1; // data-type code, 5 for a nested structure
  CString typeName;       // declared type; for a pointer member the type without the star
  std::int32_t size = 0;  // total bytes: element size times element count
  std::int32_t elementSize = 0;
  CString name;    // without dimensions; a pointer member keeps its leading '&' or '*'
  CString initial; // initial-value text
  StructItem *nestedType = nullptr; // borrowed; the member's type when type is 5
  CString dimensionText;            // "[2][3]"; empty for a scalar
  std::vector<std::int32_t> dimensions;
  CString desc;
  CString unit;
  bool readOnly = false;
  bool visible = true;
  std::uint8_t color[3] = {0, 0, 0};
  CString min;
  CString max;
};

struct StructItem {
  CString name;
  CString file;          // key of the declaring file, lower case
  std::int32_t size = 0; // bytes of one value: the sum of the member sizes
  std::vector<StructMemberItem> members;
  bool derived = false; // declared with "QmrObject" as its base
};
