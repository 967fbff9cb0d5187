/*
 * Checks that structure texts survive the trip from text to memory and back. The first two tests
 * call the splitting and quoting functions directly; the others declare a structure with the
 * fixture, write fields into memory with SetStructValueFields and compare what GetStructValueText
 * gives. The index next has to be set back to 0 before a new field list, since the writer leaves
 * it behind the last field it used.
 */
#include "sdk/svg/StructValueText.h"

#include "sdk/core/TypedMemory.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Fields(const char16_t *text, const char16_t *separators, bool stop) {
  std::vector<std::u16string> result;
  for (const CString &field : SplitValueFields(CString(text), separators, stop))
    result.emplace_back(field.View());
  return result;
}

using List = std::vector<std::u16string>;

TEST(StructValueText, SplitsFieldsAndKeepsQuotedOnesWhole) {
  const struct {
    const char16_t *text;
    const char16_t *separators;
    bool stop;
    List fields;
  } cases[] = {
      {u"1;2, 3", u",;", true, {u"1", u"2", u"3"}},
      {u"1,,2", u",;", true, {u"1", u"2"}},
      {u"1, ,2", u",;", true, {u"1"}},
      {u"1, ,2", u",", false, {u"1", u"", u"2"}},
      {u"\"a,b;c\",2", u",;", true, {u"\"a,b;c\"", u"2"}},
      {u" \"say \"hi\"\" ; 3", u",;", true, {u"\"say \"hi\"\"", u"3"}},
      {u"\"\",5", u",;", true, {u"\"\"", u"5"}},
      {u"\"open,1", u",;", true, {u"\"open", u"1"}},
  };
  for (const auto &c : cases) {
    // A failure is marked with the length of the case's text, so the first case shows 6.
    SCOPED_TRACE(std::u16string(c.text).size());
    EXPECT_EQ(Fields(c.text, c.separators, c.stop), c.fields);
  }
}

TEST(StructValueText, QuotesOnlyWhatTheReaderWouldLose) {
  EXPECT_EQ(QuoteValueFieldIfNeeded(u"abc"), u"abc");
  EXPECT_EQ(QuoteValueFieldIfNeeded(u""), u"\"\"");
  EXPECT_EQ(QuoteValueFieldIfNeeded(u"a,b"), u"\"a,b\"");
  EXPECT_EQ(QuoteValueFieldIfNeeded(u"x;"), u"\"x;\"");
  EXPECT_EQ(QuoteValueFieldIfNeeded(u" pad"), u"\" pad\"");
  EXPECT_EQ(QuoteValueFieldIfNeeded(u"{b}"), u"\"{b}\"");
  EXPECT_EQ(UnquoteValueField(u"\"a,b\""), u"a,b");
  EXPECT_EQ(UnquoteValueField(u"\""), u"\"");
  EXPECT_EQ(StripValueBraces(u"{{1,2}}"), u"1,2");
}

class StructValueTextWalk : public ValueNodeTest {};

TEST_F(StructValueTextWalk, TextsWithSeparatorsSurviveARoundTrip) {
  StructItem *inner = Declare(u"Inner", {ValueMember(DEF_INT, u"int", u"k")});
  // The members lead the walk through its different branches: scalar, character array, string,
  // string array, nested structure array and untyped pointer.
  StructItem *item = Declare(
      u"Mixed",
      {ValueMember(DEF_INT, u"int", u"a"), ValueMember(DEF_WCHAR_T, u"wchar_t", u"w", u"[12]"),
       ValueMember(DEF_STRING, u"string", u"s"),
       ValueMember(DEF_STRING, u"string", u"list", u"[2]"),
       ValueMember(DEF_STRUCT, u"Inner", u"in", u"[2]", u"", inner),
       ValueMember(DEF_VOID_PTR, u"void", u"*param"), ValueMember(DEF_DOUBLE, u"double", u"d")});
  void *value = AllocateValueMemory(DEF_STRUCT, item, 1);
  std::vector<CString> fields =
      SplitValueFields(u"7,\"a,b;c\",\"x, y\",\"p;q\",\"\",3,4,ignored,2.5", u",;", true);
  int next = 0;
  SetStructValueFields(value, item->size, item, 0, fields, &next);
  // One field each for a, w and s, two for list, two for the k of the nested pair, then param and
  // d: 9. The pointer's field is used up though nothing is stored.
  EXPECT_EQ(next, 9);
  const CString text = GetStructValueText(value, item->size, item, 0);
  EXPECT_EQ(std::u16string(text.View()), u"7,\"a,b;c\",\"x, y\",\"p;q\",\"\",3,4,0,2.5");
  // A live address in the untyped pointer never reaches the text.
  void *address = &next;
  // Members are packed, so param starts after 4 + 24 + 8 + 16 + 8 = 60 bytes, with 2-byte wide
  // characters and 8-byte string slots. A changed member list moves this offset.
  std::memcpy(static_cast<unsigned char *>(value) + 60, &address, sizeof address);
  EXPECT_EQ(GetStructValueText(value, item->size, item, 0), text);

  void *copy = AllocateValueMemory(DEF_STRUCT, item, 1);
  // The text made from the first value now fills a fresh one, so the text form is tested against
  // its own reader.
  fields = SplitValueFields(text, u",;", true);
  next = 0;
  SetStructValueFields(copy, item->size, item, 0, fields, &next);
  EXPECT_EQ(GetStructValueText(copy, item->size, item, 0).View(), text.View());
  FreeValueMemory(copy, DEF_STRUCT, item, 1);
  FreeValueMemory(value, DEF_STRUCT, item, 1);
}

TEST_F(StructValueTextWalk, CharacterArraysReadBackWhatWasWrittenFromThem) {
  StructItem *item = Declare(u"Ids", {ValueMember(DEF_WCHAR_T, u"wchar_t", u"id", u"[4]"),
                                      ValueMember(DEF_CHAR, u"char", u"tag", u"[4]", u"abc"),
                                      ValueMember(DEF_INT, u"int", u"n")});
  void *value = AllocateValueMemory(DEF_STRUCT, item, 1);
  // Texts as long as their arrays (written from arrays filled without a terminator), longer
  // ones, and a short one over a longer initial value.
  const struct {
    const char16_t *text;
    const char16_t *readBack;
  } cases[] = {{u"\"ABCD\",\"wxyz\",1", u"\"ABCD\",\"wxyz\",1"},
               {u"\"ABCDEF\",\"uvwxyz\",2", u"\"ABCD\",\"uvwx\",2"},
               {u"\"A\",\"w\",3", u"\"A\",\"w\",3"}};
  // The cases share one value, so each starts on what the case before it stored: the third writes
  // "A" and "w" over "ABCD" and "uvwx" and must not show their remains.
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.text)));
    std::vector<CString> fields = SplitValueFields(c.text, u",;", true);
    int next = 0;
    SetStructValueFields(value, item->size, item, 0, fields, &next);
    const CString text = GetStructValueText(value, item->size, item, 0);
    EXPECT_EQ(qm::ToUtf8(text), qm::ToUtf8(CString(c.readBack)));
    // Writing the text back a second time must change nothing: the cut texts "ABCD" and "uvwx"
    // fill their arrays and stay as they are.
    fields = SplitValueFields(text, u",;", true);
    next = 0;
    SetStructValueFields(value, item->size, item, 0, fields, &next);
    EXPECT_EQ(qm::ToUtf8(GetStructValueText(value, item->size, item, 0)), qm::ToUtf8(text));
  }
  FreeValueMemory(value, DEF_STRUCT, item, 1);
}

TEST_F(StructValueTextWalk, MembersOutsideTheBlockAreLeftAlone) {
  StructItem *item =
      Declare(u"Two", {ValueMember(DEF_INT, u"int", u"a"), ValueMember(DEF_INT, u"int", u"b")});
  // The 99 would be overwritten if the limit were ignored: b needs bytes 4 to 7, and 4 + 4 > 4.
  // Its field is still taken, so next ends at 2.
  int block[2] = {0, 99};
  std::vector<CString> fields = {u"1", u"2"};
  int next = 0;
  // Only the first member lies inside a block of 4 bytes.
  SetStructValueFields(block, 4, item, 0, fields, &next);
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(block[1], 99);
  EXPECT_EQ(GetStructValueText(block, 4, item, 0), u"1");
}

} // namespace
