#pragma once
// The data types of typed values: codes, type names and element sizes.
#include "platform/Export.h"
#include "platform/String.h"

#include <cstdint>
#include <vector>

// A data-type code; -1 means no type.
using DataTypeCode = std::int32_t;

inline constexpr DataTypeCode DEF_INT = 0;
inline constexpr DataTypeCode DEF_FLOAT = 1;
inline constexpr DataTypeCode DEF_DOUBLE = 2;
inline constexpr DataTypeCode DEF_BOOL = 3;
inline constexpr DataTypeCode DEF_STRING = 4;
inline constexpr DataTypeCode DEF_STRUCT = 5;
inline constexpr DataTypeCode DEF_CHAR = 8;
inline constexpr DataTypeCode DEF_CONST_CHAR = 9;
inline constexpr DataTypeCode DEF_UNSIGNED_CHAR = 10;
inline constexpr DataTypeCode DEF_WCHAR_T = 11;
inline constexpr DataTypeCode DEF_CONST_WCHAR_T = 12;
inline constexpr DataTypeCode DEF_UNSIGNED_WCHAR_T = 13;
inline constexpr DataTypeCode DEF_SHORT = 14;
inline constexpr DataTypeCode DEF_CONST_SHORT = 15;
inline constexpr DataTypeCode DEF_UNSIGNED_SHORT = 16;
inline constexpr DataTypeCode DEF_CONST_INT = 17;
inline constexpr DataTypeCode DEF_UNSIGNED_INT = 18;
inline constexpr DataTypeCode DEF_LONG = 19;
inline constexpr DataTypeCode DEF_CONST_LONG = 20;
inline constexpr DataTypeCode DEF_UNSIGNED_LONG = 21;
inline constexpr DataTypeCode DEF_LONG_LONG = 22;
inline constexpr DataTypeCode DEF_CONST_LONG_LONG = 23;
inline constexpr DataTypeCode DEF_UNSIGNED_LONG_LONG = 24;
inline constexpr DataTypeCode DEF_CONST_FLOAT = 25;
inline constexpr DataTypeCode DEF_CONST_DOUBLE = 26;
inline constexpr DataTypeCode DEF_VOID_PTR = 27;
inline constexpr DataTypeCode DEF_INT_PTR = 28;
inline constexpr DataTypeCode DEF_FLOAT_PTR = 29;
inline constexpr DataTypeCode DEF_DOUBLE_PTR = 30;
inline constexpr DataTypeCode DEF_BOOL_PTR = 31;
inline constexpr DataTypeCode DEF_SHORT_PTR = 32;
inline constexpr DataTypeCode DEF_LONG_PTR = 33;
inline constexpr DataTypeCode DEF_LONGLONG_PTR = 34;

// The types a variable or pin is declared with besides structures, in the order choice lists
// offer them.
inline constexpr DataTypeCode kBasicDataTypes[] = {DEF_BOOL, DEF_INT, DEF_FLOAT, DEF_DOUBLE,
                                                   DEF_STRING};

// Byte size of one element; -1 for structures (5), the reserved 6 and 7 and unknown codes.
QM_EXPORT int GetDataTypeSize(int code);
// The type name of a code; empty for 5, 6, 7 and unknown codes.
QM_EXPORT CString DataTypeCodeToName(int code);
// The code of a type name (exact, case-sensitive); 5 (a structure name) for any other text.
int DataTypeNameToCode(const CString &name);
// The names of kBasicDataTypes, in its order.
QM_EXPORT std::vector<CString> BasicDataTypeNames();
// True when the text names one of kBasicDataTypes.
QM_EXPORT bool IsBasicDataTypeName(const CString &name);
// True when the text is one of the type names of the table.
bool IsDataTypeName(const CString &name);
// True for the pointer codes 27 to 34.
bool IsPointerDataType(int code);
// The code a pointer points at (28 -> 0, 29 -> 1, 30 -> 2, 31 -> 3, 32 -> 14, 33 -> 19,
// 34 -> 22); -1 for void* and for codes that are not pointers.
int PointerTargetDataType(int code);
