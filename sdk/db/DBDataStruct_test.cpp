/*
 * Checks how value texts turn into the typed blocks of a tag record. Most tests build a Tag, which
 * creates both blocks from one text, and then read the raw memory back with At, Ints or
 * GetStringSlot. Tests about messages set up a ScriptedAnswerer first and compare the texts it
 * collected. The refill tests change the value text afterwards and set one block at a time, which
 * shows that the two blocks are independent.
 */
#include "sdk/db/DBDataStruct.h"

#include "platform/Ui.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/TypedMemory.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A tag record of type and count whose two blocks are created from value.
struct Tag {
  // Type, count and value must be in place before the two calls, which read them to size and fill
  // the blocks. The blocks are freed by the record's destructor.
  Tag(DataTypeCode type, int count, const char16_t *value) {
    record.type = type;
    record.count = count;
    record.value = value;
    CreateVariable(&record);
    CreateOldVariable(&record);
  }
  DBDataStruct record;
};

// T has to be the type the element was stored as, since its size also gives the offset: bools are
// read as std::uint8_t and ints as std::int32_t.
template <typename T> T At(const void *block, int index) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char *>(block) + std::int64_t(index) * sizeof(T),
              sizeof(T));
  return value;
}

std::vector<std::int32_t> Ints(const void *block, int count) {
  std::vector<std::int32_t> values;
  for (int i = 0; i < count; ++i)
    values.push_back(At<std::int32_t>(block, i));
  return values;
}

std::vector<CString> MessageTexts(const qm::ScriptedAnswerer &answers) {
  std::vector<CString> texts;
  for (const auto &message : answers.Messages())
    texts.push_back(message.text);
  return texts;
}

TEST(DBDataStructTest, StartsUnboundOfNoTypeWithoutMemory) {
  const DBDataStruct record;
  // A new record counts as bound although it has no node yet.
  EXPECT_TRUE(record.bound);
  EXPECT_EQ(record.pNode, nullptr);
  EXPECT_EQ(record.type, -1);
  EXPECT_EQ(record.count, 0);
  EXPECT_EQ(record.pValue, nullptr);
  EXPECT_EQ(record.pOldValue, nullptr);
  EXPECT_TRUE(record.tagId.IsEmpty() && record.historyTable.IsEmpty());
}

TEST(DBDataStructTest, SingleValuesFillBothBlocks) {
  // Counts 0 and 1 both mean a single value, so the cases here use either. The comparison with 0.1
  // can be exact, because text and literal round to the same double.
  const Tag number(DEF_DOUBLE, 0, u"0.1");
  EXPECT_EQ(At<double>(number.record.pValue, 0), 0.1);
  EXPECT_EQ(At<double>(number.record.pOldValue, 0), 0.1);

  // Numbers are read as far as they go: leading blanks are skipped and the "x" ends the number
  // without an error.
  const Tag real(DEF_FLOAT, 1, u" 2.5x");
  EXPECT_EQ(At<float>(real.record.pValue, 0), 2.5f);

  const Tag integer(DEF_INT, 1, u"-42abc");
  EXPECT_EQ(At<std::int32_t>(integer.record.pOldValue, 0), -42);

  // A single string is taken whole: the semicolon does not split it and its outer blanks stay,
  // unlike in an array.
  const Tag text(DEF_STRING, 0, u" a;b ");
  EXPECT_EQ(GetStringSlot(text.record.pValue), u" a;b ");
  EXPECT_EQ(GetStringSlot(text.record.pOldValue), u" a;b ");
}

struct BoolCase {
  const char16_t *value;
  int count;
  std::uint8_t expected; // of element 0
};

class BoolTextTest : public ::testing::TestWithParam<BoolCase> {};

TEST_P(BoolTextTest, OnlyZeroAndFalseAreFalse) {
  // The count selects the path: below 2 the whole text is compared, from 2 on only the first
  // trimmed piece.
  const Tag tag(DEF_BOOL, GetParam().count, GetParam().value);
  EXPECT_EQ(At<std::uint8_t>(tag.record.pValue, 0), GetParam().expected);
  EXPECT_EQ(At<std::uint8_t>(tag.record.pOldValue, 0), GetParam().expected);
}

// Only "0" and "false" give 0, so "no", "2" and the empty text are true. In "  false ;1" the
// blanks are trimmed from the piece before it is compared.
INSTANTIATE_TEST_SUITE_P(Texts, BoolTextTest,
                         ::testing::Values(BoolCase{u"", 0, 1}, BoolCase{u"False", 1, 0},
                                           BoolCase{u"0", 0, 0}, BoolCase{u"no", 1, 1},
                                           BoolCase{u"true", 1, 1}, BoolCase{u"2", 1, 1},
                                           BoolCase{u"  false ;1", 2, 0},
                                           BoolCase{u"FALSE;0", 2, 0}, BoolCase{u"yes;0", 2, 1}));

TEST(DBDataStructTest, SingleBoolLowersTheValueText) {
  const Tag tag(DEF_BOOL, 0, u"TRUE");
  EXPECT_EQ(tag.record.value, u"true");
  // Array pieces ignore case as well, but each is a copy, so the record's text keeps its capitals.
  const Tag array(DEF_BOOL, 2, u"TRUE;False");
  EXPECT_EQ(array.record.value, u"TRUE;False");
  EXPECT_EQ(At<std::uint8_t>(array.record.pValue, 1), 0);
}

TEST(DBDataStructTest, ArrayPiecesSkipEmptyOnesAndExtraOnes) {
  // The empty piece takes no element, so 2 lands in element 1 and not in element 2. The last two
  // elements get no piece and still read as 0 from the allocation.
  const Tag gaps(DEF_INT, 4, u"1;;2;");
  EXPECT_EQ(Ints(gaps.record.pValue, 4), (std::vector<std::int32_t>{1, 2, 0, 0}));
  EXPECT_EQ(Ints(gaps.record.pOldValue, 4), (std::vector<std::int32_t>{1, 2, 0, 0}));

  // The fifth piece has no element and is dropped.
  const Tag extra(DEF_INT, 4, u"1;2;3;4;5");
  EXPECT_EQ(Ints(extra.record.pValue, 4), (std::vector<std::int32_t>{1, 2, 3, 4}));

  const Tag doubles(DEF_DOUBLE, 3, u" 1.5 ; -2e3");
  EXPECT_EQ(At<double>(doubles.record.pValue, 0), 1.5);
  EXPECT_EQ(At<double>(doubles.record.pValue, 1), -2000.0);
  EXPECT_EQ(At<double>(doubles.record.pValue, 2), 0.0);
}

TEST(DBDataStructTest, StringPiecesLoseOuterBlanksOnly) {
  const Tag tag(DEF_STRING, 3, u"  a b ; c");
  EXPECT_EQ(GetStringSlot(tag.record.pValue), u"a b");
  // A string element takes a slot of 8 bytes, so elements 1 and 2 start at offsets 8 and 16.
  EXPECT_EQ(GetStringSlot(static_cast<char *>(tag.record.pValue) + 8), u"c");
  EXPECT_EQ(GetStringSlot(static_cast<char *>(tag.record.pOldValue) + 16), u"");
}

TEST(DBDataStructTest, StructGetsNoMemoryAndNoMessage) {
  // Has to exist before the records, because a message would be shown while they are being
  // created.
  qm::ScriptedAnswerer answers;
  const Tag single(DEF_STRUCT, 1, u"x");
  const Tag array(DEF_STRUCT, 4, u"1;2");
  EXPECT_EQ(single.record.pValue, nullptr);
  EXPECT_EQ(array.record.pOldValue, nullptr);
  EXPECT_TRUE(answers.Messages().empty());
}

TEST(DBDataStructTest, UnknownTypeShowsOneMessagePerCreatingCall) {
  qm::ScriptedAnswerer answers;
  // Two records with two creating calls each give four messages, in the order of the calls. Code
  // 22 with count 3 shows that arrays are refused in the same way.
  const Tag tag(-1, 0, u"5");
  const Tag array(22, 3, u"5");
  EXPECT_EQ(tag.record.pValue, nullptr);
  EXPECT_EQ(array.record.pOldValue, nullptr);
  const std::vector<CString> expected{
      u"DBManager::CreateVariable() : Requested unknow variable type create.",
      u"DBManager::CreateOldVariable() : Requested unknow variable type create.",
      u"DBManager::CreateVariable() : Requested unknow variable type create.",
      u"DBManager::CreateOldVariable() : Requested unknow variable type create."};
  EXPECT_EQ(MessageTexts(answers), expected);
  EXPECT_EQ(answers.Messages()[0].flags, qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
}

TEST(DBDataStructTest, CountBeyondValueMemoryLeavesTagWithoutValue) {
  // One element more than value memory allows: the allocation is refused and both pointers stay
  // null.
  const Tag tag(DEF_STRING, static_cast<int>(kMaxArrayElements + 1), u"a;b");
  EXPECT_EQ(tag.record.pValue, nullptr);
  EXPECT_EQ(tag.record.pOldValue, nullptr);
}

TEST(DBDataStructTest, SetInitialValueRefillsAndKeepsElementsWithoutPiece) {
  Tag tag(DEF_INT, 3, u"1;2;3");
  // Changing the text alone leaves the blocks as they are; only the call below writes, and only to
  // the current one. The single piece "9" sets element 0, while 2 and 3 keep their old values.
  tag.record.value = u"9";
  SetInitialValue(&tag.record);
  EXPECT_EQ(Ints(tag.record.pValue, 3), (std::vector<std::int32_t>{9, 2, 3}));
  EXPECT_EQ(Ints(tag.record.pOldValue, 3), (std::vector<std::int32_t>{1, 2, 3}));
  // Leading empty pieces are skipped too, so 7 goes to element 0 and 8 to element 1, not to
  // elements 2 and 3.
  tag.record.value = u";;7;8";
  SetInitialOldValue(&tag.record);
  EXPECT_EQ(Ints(tag.record.pOldValue, 3), (std::vector<std::int32_t>{7, 8, 3}));

  Tag text(DEF_STRING, 1, u"old");
  text.record.value = u"new";
  SetInitialValue(&text.record);
  EXPECT_EQ(GetStringSlot(text.record.pValue), u"new");
  EXPECT_EQ(GetStringSlot(text.record.pOldValue), u"old");
}

TEST(DBDataStructTest, SetInitialValueWithoutMemoryShowsMessage) {
  qm::ScriptedAnswerer answers;
  // A plain record is used because a Tag would already have created both blocks.
  DBDataStruct record;
  record.type = DEF_INT;
  record.count = 4;
  record.value = u"1";
  SetInitialValue(&record);
  SetInitialOldValue(&record);
  const std::vector<CString> expected{
      u"DBManager::SetInitialValue() : Memory is not allocated.",
      u"DBManager::SetInitialOldValue() : Memory is not allocated."};
  EXPECT_EQ(MessageTexts(answers), expected);
  EXPECT_EQ(record.pValue, nullptr);
}

TEST(DBDataStructTest, ReleaseValueMemoryFreesAndNullsBothBlocks) {
  Tag tag(DEF_STRING, 2, u"first;second");
  // The release has to come while the type is still DEF_STRING, the type the blocks were allocated
  // with.
  tag.record.ReleaseValueMemory();
  EXPECT_EQ(tag.record.pValue, nullptr);
  EXPECT_EQ(tag.record.pOldValue, nullptr);
  // The type may change once the blocks are gone; the new ones follow it.
  tag.record.type = DEF_INT;
  CreateVariable(&tag.record);
  CreateOldVariable(&tag.record);
  // The value text is still "first;second"; neither piece starts with a number, so both elements
  // are read as 0.
  EXPECT_EQ(Ints(tag.record.pValue, 2), (std::vector<std::int32_t>{0, 0}));
}

} // namespace
