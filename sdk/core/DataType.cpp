/*
 * Answers questions about data-type codes from one constant table of code, name and byte size.
 * Both lookups scan the table from the top and hand back a row or null, and the functions that
 * need a row's contents turn null into their own "not found" value. The list of basic types comes
 * from the header and is translated to names through the same table, so each spelling is kept in
 * one place. Pointer codes are recognised by number, outside the table.
 */
#include "sdk/core/DataType.h"

namespace {

struct DataTypeRow {
  int code;
  const char16_t *name;
  // Fixed byte counts rather than sizeof, so long takes 4 bytes and wchar_t 2 whatever the
  // compiler uses.
  int size;
};

constexpr DataTypeRow kTypes[] = {
    {DEF_INT, u"int", 4},
    {DEF_FLOAT, u"float", 4},
    {DEF_DOUBLE, u"double", 8},
    {DEF_BOOL, u"bool", 1},
    {DEF_STRING, u"string", 8},
    {DEF_CHAR, u"char", 1},
    {DEF_CONST_CHAR, u"const char", 1},
    {DEF_UNSIGNED_CHAR, u"unsigned char", 1},
    {DEF_WCHAR_T, u"wchar_t", 2},
    {DEF_CONST_WCHAR_T, u"const wchar_t", 2},
    {DEF_UNSIGNED_WCHAR_T, u"unsigned wchar_t", 2},
    {DEF_SHORT, u"short", 2},
    {DEF_CONST_SHORT, u"const short", 2},
    {DEF_UNSIGNED_SHORT, u"unsigned short", 2},
    {DEF_CONST_INT, u"const int", 4},
    {DEF_UNSIGNED_INT, u"unsigned int", 4},
    {DEF_LONG, u"long", 4},
    {DEF_CONST_LONG, u"const long", 4},
    {DEF_UNSIGNED_LONG, u"unsigned long", 4},
    {DEF_LONG_LONG, u"long long", 8},
    {DEF_CONST_LONG_LONG, u"const long long", 8},
    {DEF_UNSIGNED_LONG_LONG, u"unsigned long long", 8},
    {DEF_CONST_FLOAT, u"const float", 4},
    {DEF_CONST_DOUBLE, u"const double", 8},
    {DEF_VOID_PTR, u"void*", 8},
    {DEF_INT_PTR, u"int*", 8},
    {DEF_FLOAT_PTR, u"float*", 8},
    {DEF_DOUBLE_PTR, u"double*", 8},
    {DEF_BOOL_PTR, u"bool*", 8},
    {DEF_SHORT_PTR, u"short*", 8},
    {DEF_LONG_PTR, u"long*", 8},
    {DEF_LONGLONG_PTR, u"longlong*", 8},
};

// Compares codes instead of indexing, because the rows are not in code order and 5, 6 and 7 have
// no row.
const DataTypeRow *FindByCode(int code) {
  for (const DataTypeRow &row : kTypes)
    if (row.code == code)
      return &row;
  return nullptr;
}

const DataTypeRow *FindByName(const CString &name) {
  for (const DataTypeRow &row : kTypes)
    if (name == row.name)
      return &row;
  return nullptr;
}

} // namespace

int GetDataTypeSize(int code) {
  const DataTypeRow *row = FindByCode(code);
  return row ? row->size : -1;
}

CString DataTypeCodeToName(int code) {
  const DataTypeRow *row = FindByCode(code);
  return row ? CString(row->name) : CString();
}

int DataTypeNameToCode(const CString &name) {
  const DataTypeRow *row = FindByName(name);
  // Unknown text such as "Int" also comes out as a structure here; IsDataTypeName tells whether
  // the text was in the table.
  return row ? row->code : DEF_STRUCT;
}

std::vector<CString> BasicDataTypeNames() {
  std::vector<CString> names;
  for (DataTypeCode code : kBasicDataTypes)
    names.push_back(DataTypeCodeToName(code));
  return names;
}

bool IsBasicDataTypeName(const CString &name) {
  for (DataTypeCode code : kBasicDataTypes)
    if (name == DataTypeCodeToName(code))
      return true;
  return false;
}

bool IsDataTypeName(const CString &name) {
  return FindByName(name) != nullptr;
}

bool IsPointerDataType(int code) {
  // Relies on the pointer codes forming one unbroken run; a pointer code added outside it would be
  // missed.
  return code >= DEF_VOID_PTR && code <= DEF_LONGLONG_PTR;
}

int PointerTargetDataType(int code) {
  switch (code) {
  case DEF_INT_PTR:
    return DEF_INT;
  case DEF_FLOAT_PTR:
    return DEF_FLOAT;
  case DEF_DOUBLE_PTR:
    return DEF_DOUBLE;
  case DEF_BOOL_PTR:
    return DEF_BOOL;
  case DEF_SHORT_PTR:
    return DEF_SHORT;
  case DEF_LONG_PTR:
    return DEF_LONG;
  case DEF_LONGLONG_PTR:
    return DEF_LONG_LONG;
  default:
    return -1;
  }
}
