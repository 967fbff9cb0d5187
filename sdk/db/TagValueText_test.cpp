/*
 * The tests build a record, let CreateVariable make its value block from the semicolon-separated
 * text, and compare the formatted element with the expected text. Further tests cover records
 * without a block and type codes that have no text form. Those last ones allocate the block
 * directly, so the empty result cannot come from the null check.
 */
#include "sdk/db/TagValueText.h"

#include "sdk/core/DataType.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/db/DBDataStruct.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

struct ElementCase {
  const char *name;
  DataTypeCode type;
  int count;
  const char16_t *value;
  int position;
  int boolByte; // stored over the element when not -1
  const char16_t *expected;
};

class TagValueTextTest : public ::testing::TestWithParam<ElementCase> {};

TEST_P(TagValueTextTest, FormatsElementByType) {
  const ElementCase &c = GetParam();
  DBDataStruct record;
  record.type = c.type;
  record.count = c.count;
  record.value = c.value;
  CreateVariable(&record);
  // The position serves as a byte offset, which fits because a bool element is one byte. Writing
  // the byte directly allows values such as 2, which must read as FALSE.
  if (c.boolByte >= 0)
    static_cast<std::uint8_t *>(record.pValue)[c.position] = static_cast<std::uint8_t>(c.boolByte);
  EXPECT_EQ(FormatTagValueElement(&record, c.position), c.expected);
}

// Counts 0 and 1 both mean a single element: DoubleLarge reads position 0 with count 0, while
// PastSingle asks for position 1 and gets empty text.
INSTANTIATE_TEST_SUITE_P(
    Elements, TagValueTextTest,
    ::testing::Values(
        ElementCase{"Int", DEF_INT, 0, u"-17", 0, -1, u"-17"},
        ElementCase{"IntArray", DEF_INT, 3, u"1;2;3", 2, -1, u"3"},
        ElementCase{"Float", DEF_FLOAT, 1, u"2.5", 0, -1, u"2.500000"},
        ElementCase{"Double", DEF_DOUBLE, 2, u"1;0.1", 1, -1, u"0.100000"},
        ElementCase{"DoubleLarge", DEF_DOUBLE, 0, u"-1234567.25", 0, -1, u"-1234567.250000"},
        ElementCase{"BoolOne", DEF_BOOL, 0, u"", 0, 1, u"TRUE"},
        ElementCase{"BoolZero", DEF_BOOL, 2, u"1;1", 1, 0, u"FALSE"},
        ElementCase{"BoolTwo", DEF_BOOL, 0, u"", 0, 2, u"FALSE"},
        ElementCase{"String", DEF_STRING, 2, u"a;\uD55C \uAE00", 1, -1, u"\uD55C \uAE00"},
        ElementCase{"StructType", DEF_STRUCT, 0, u"1", 0, -1, u""},
        ElementCase{"PastTheEnd", DEF_INT, 3, u"1;2;3", 3, -1, u""},
        ElementCase{"PastSingle", DEF_DOUBLE, 0, u"1", 1, -1, u""},
        ElementCase{"Negative", DEF_STRING, 2, u"a;b", -1, -1, u""}),
    [](const ::testing::TestParamInfo<ElementCase> &info) { return info.param.name; });

TEST(TagValueTextTest, NullRecordOrMissingMemoryGivesEmptyText) {
  EXPECT_EQ(FormatTagValueElement(nullptr, 0), u"");
  // This record never passes through CreateVariable, so it has a type but no value block.
  DBDataStruct record;
  record.type = DEF_INT;
  EXPECT_EQ(FormatTagValueElement(&record, 0), u"");
}

class OtherTypeTest : public ::testing::TestWithParam<DataTypeCode> {};

// The record holds a real block (an 8-byte zeroed one, enough for either code), so only the
// type code keeps the text empty.
TEST_P(OtherTypeTest, TypeCodeWithoutTextGivesEmptyText) {
  DBDataStruct record;
  record.type = GetParam();
  record.pValue = AllocateValueMemory(DEF_LONG_LONG, nullptr, 1);
  ASSERT_NE(record.pValue, nullptr);
  // 65 is the letter A in ASCII, so reading the block as a character would give visible text and
  // fail the check.
  static_cast<std::uint8_t *>(record.pValue)[0] = 65;
  EXPECT_EQ(FormatTagValueElement(&record, 0), u"");
}

INSTANTIATE_TEST_SUITE_P(Codes, OtherTypeTest, ::testing::Values(DEF_STRUCT, DEF_LONG, DEF_CHAR));

} // namespace
