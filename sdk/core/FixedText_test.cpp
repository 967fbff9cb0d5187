/*
 * Checks the copying into fixed-width fields and the FixedText field built on it. The same table
 * of texts runs through the array form, the pointer form, and a field before and after its address
 * was taken, since all must cut alike. The later tests follow the address from Data(), which has
 * to stay the same through every Set and assignment.
 */
#include "sdk/core/FixedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

TEST(FixedText, CopiesWhatFitsBeforeTheTerminator) {
  const struct {
    const char16_t *text;
    std::u16string expected;
  } cases[] = {
      {u"abc", u"abc"}, {u"abcd", u"abcd"}, {u"abcde", u"abcd"}, {u"", u""}, {nullptr, u""},
  };
  for (const auto &c : cases) {
    // Five units hold four characters and the terminator, so "abcd" just fits and "abcde" loses
    // its last character.
    char16_t field[5];
    std::fill(std::begin(field), std::end(field), u'x');
    CopyFixedText(field, c.text);
    EXPECT_EQ(std::u16string(field), c.expected);
    // The pointer form with the same capacity writes the same.
    char16_t other[5];
    std::fill(std::begin(other), std::end(other), u'x');
    CopyFixedText(other, std::size(other), c.text);
    EXPECT_EQ(std::u16string(other), c.expected);
  }
}

TEST(FixedText, ACapacityOfOneHoldsOnlyTheTerminator) {
  // The second unit lies outside the stated capacity of 1 and must keep its 'y'.
  char16_t field[2] = {u'x', u'y'};
  CopyFixedText(field, 1, u"abc");
  EXPECT_EQ(field[0], u'\0');
  EXPECT_EQ(field[1], u'y');
}

} // namespace

namespace {

TEST(FixedTextField, ReadsEmptyUntilWrittenAndCutsAsCopyFixedText) {
  FixedText<5> unwritten;
  EXPECT_EQ(std::u16string(unwritten.Text()), u"");
  EXPECT_TRUE(unwritten.IsEmpty());
  const struct {
    const char16_t *text;
    std::u16string expected;
  } cases[] = {
      {u"abc", u"abc"}, {u"abcd", u"abcd"}, {u"abcde", u"abcd"}, {u"", u""}, {nullptr, u""},
  };
  for (const auto &c : cases) {
    FixedText<5> set;
    set.Set(c.text);
    EXPECT_EQ(std::u16string(set.Text()), c.expected);
    EXPECT_EQ(set.IsEmpty(), c.expected.empty());
    // The same cut once the whole field is in use.
    FixedText<5> pinned;
    // Taking the address switches the field to its full storage, so the Set below goes through the
    // other branch.
    pinned.Data();
    pinned.Set(c.text);
    EXPECT_EQ(std::u16string(pinned.Text()), c.expected);
  }
}

TEST(FixedTextField, AddressHandedOutStaysAndHoldsWhatIsWrittenThroughIt) {
  FixedText<8> field;
  field.Set(u"ab");
  char16_t *address = field.Data();
  // The text set before the address was taken is kept in the whole field.
  EXPECT_EQ(std::u16string(address), u"ab");
  // Fills all seven usable units; the terminator in the eighth is the writer's own duty.
  std::fill(address, address + 7, u'x');
  address[7] = u'\0';
  EXPECT_EQ(std::u16string(field.Text()), u"xxxxxxx");
  EXPECT_EQ(field.Text(), address);
  // Shorter, longer and empty texts must all be written in place, without releasing the storage.
  for (const char16_t *text : {u"", u"a much longer text", u"c"}) {
    field.Set(text);
    EXPECT_EQ(field.Data(), address);
  }
  EXPECT_EQ(std::u16string(address), u"c");
  // Setting the field's own text leaves it as it is.
  field.Set(field.Text());
  EXPECT_EQ(std::u16string(field.Text()), u"c");
}

TEST(FixedTextField, CopiesHoldTheTextAtTheirOwnAddress) {
  FixedText<8> source;
  // copy writes four units and no terminator; the text still ends because Data() hands out
  // zero-filled storage.
  std::u16string(u"text").copy(source.Data(), 4);
  FixedText<8> copy(source);
  EXPECT_EQ(std::u16string(copy.Text()), u"text");
  EXPECT_NE(copy.Text(), source.Text());
  FixedText<8> assigned;
  char16_t *address = assigned.Data();
  assigned = source;
  // The target was already pinned, so assignment copies the text into its storage and earlier
  // pointers stay valid.
  EXPECT_EQ(assigned.Data(), address);
  EXPECT_EQ(std::u16string(address), u"text");
  // Assigning an empty field empties the text but keeps the storage, so address may still be read.
  assigned = FixedText<8>();
  EXPECT_EQ(std::u16string(address), u"");
}

} // namespace
