/*
 * Checks the type table against a second, hand-written copy of its codes, names and sizes, and
 * uses the same rows to send values through typed memory. For each row a block of three elements
 * is allocated, written, read back in two ways and freed. The other tests cover codes and names
 * outside the table and the fixed order of the basic types.
 */
#include "sdk/core/DataType.h"

#include "sdk/core/ElementValue.h"
#include "sdk/core/TypedMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct TypeRow {
  int code;
  const char16_t *name;
  int size;
  // Null marks the pointer types, which can't be written from text.
  const char16_t *text; // a value of the type written as text
};

// Every code of the table with a value that reads back to the same text.
const TypeRow kRows[] = {
    {0, u"int", 4, u"-123456"},
    {1, u"float", 4, u"1.5"},
    {2, u"double", 8, u"-2.25e+100"},
    {3, u"bool", 1, u"TRUE"},
    {4, u"string", 8, u"h\u00e9llo \U0001F600"},
    {8, u"char", 1, u"A"},
    {9, u"const char", 1, u"b"},
    {10, u"unsigned char", 1, u"z"},
    {11, u"wchar_t", 2, u"\u00e9"},
    {12, u"const wchar_t", 2, u"\uD55C"},
    {13, u"unsigned wchar_t", 2, u"Q"},
    {14, u"short", 2, u"-32768"},
    {15, u"const short", 2, u"32767"},
    {16, u"unsigned short", 2, u"1234"},
    {17, u"const int", 4, u"2147483647"},
    {18, u"unsigned int", 4, u"-1"},
    {19, u"long", 4, u"-2147483648"},
    {20, u"const long", 4, u"77"},
    {21, u"unsigned long", 4, u"5"},
    {22, u"long long", 8, u"-9223372036854775808"},
    {23, u"const long long", 8, u"9223372036854775807"},
    {24, u"unsigned long long", 8, u"42"},
    {25, u"const float", 4, u"0.125"},
    {26, u"const double", 8, u"3.14159"},
    {27, u"void*", 8, nullptr},
    {28, u"int*", 8, nullptr},
    {29, u"float*", 8, nullptr},
    {30, u"double*", 8, nullptr},
    {31, u"bool*", 8, nullptr},
    {32, u"short*", 8, nullptr},
    {33, u"long*", 8, nullptr},
    {34, u"longlong*", 8, nullptr},
};

TEST(DataType, EveryCodeHasItsNameSizeAndTextRoundTrip) {
  for (const TypeRow &row : kRows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(DataTypeCodeToName(row.code), row.name);
    EXPECT_EQ(DataTypeNameToCode(row.name), row.code);
    EXPECT_TRUE(IsDataTypeName(row.name));
    EXPECT_EQ(GetDataTypeSize(row.code), row.size);
    void *memory = AllocateValueMemory(row.code, nullptr, 3);
    ASSERT_NE(memory, nullptr);
    if (row.text) {
      // Index 2 is the last of three elements, so a wrong element size would put the value in the
      // wrong place.
      EXPECT_TRUE(ParseElementValue(memory, row.code, row.text, 2, {3}));
      EXPECT_EQ(FormatElementValue(memory, row.code, 2), row.text);
      // This reader takes a byte offset, hence 2 * size. It reads unsigned short as unsigned and
      // unsigned wchar_t as one byte, so those rows hold 1234 and "Q", which look the same under
      // both sets of rules; 65535 would show as -1 in the line above and as 65535 here.
      EXPECT_EQ(FormatValueAtOffset(memory, 2 * row.size, row.code), row.text);
    } else {
      EXPECT_FALSE(ParseElementValue(memory, row.code, u"1", 0, {3}));
      EXPECT_EQ(FormatElementValue(memory, row.code, 0), u"");
    }
    FreeValueMemory(memory, row.code, nullptr, 3);
  }
}

TEST(DataType, CodesWithoutNamesAndNamesWithoutCodes) {
  // 5 is the structure code, 6 and 7 are reserved, and -1 and 35 lie just outside the range of
  // codes.
  for (int code : {-1, 5, 6, 7, 35}) {
    EXPECT_EQ(GetDataTypeSize(code), -1) << code;
    EXPECT_EQ(DataTypeCodeToName(code), u"") << code;
  }
  // The near misses matter: "longlong*" is a table name, but "longlong" and "long long*" are not.
  for (const char16_t *name : {u"Int", u"longlong", u"", u"long long*", u"Pump"}) {
    EXPECT_EQ(DataTypeNameToCode(name), DEF_STRUCT);
    EXPECT_FALSE(IsDataTypeName(name));
  }
  EXPECT_EQ(PointerTargetDataType(DEF_SHORT_PTR), DEF_SHORT);
  EXPECT_EQ(PointerTargetDataType(DEF_VOID_PTR), -1);
}

// The declaration dialogs and the pin row offer these names in this order.
TEST(DataType, BasicTypesAreTheFiveDeclarableNamesInChoiceOrder) {
  // Written out instead of built from kBasicDataTypes, so that a change of order there fails the
  // test.
  const std::vector<CString> expected{u"bool", u"int", u"float", u"double", u"string"};
  EXPECT_EQ(BasicDataTypeNames(), expected);
  for (const CString &name : expected)
    EXPECT_TRUE(IsBasicDataTypeName(name)) << qm::ToUtf8(name);
  // "char" and "int*" are names in the table and still must not count as basic.
  for (const char16_t *name : {u"char", u"Int", u"struct", u"", u"int*", u"Pump"})
    EXPECT_FALSE(IsBasicDataTypeName(name)) << qm::ToUtf8(name);
}

} // namespace
