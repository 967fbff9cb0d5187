/*
 * Pins down how shape, subscript and slice texts are read, including malformed ones, through
 * tables of inputs and expected results. The offset tests run in both directions, from subscripts
 * to offset and back, over the same 3 by 4 shape. Several cases fix behaviour that callers must
 * allow for, such as lists that are appended to and subscripts that are not checked against their
 * size.
 */
#include "sdk/core/Dimension.h"

#include <gtest/gtest.h>

namespace {

struct DimensionCase {
  const char16_t *text;
  int parsed; // ParseArrayDimensions
  // What the list holds afterwards, which on failure is the sizes read before the bad one.
  std::vector<int> sizes;
  int counted; // CountArrayElements
};

TEST(Dimension, ParsesDimensionTexts) {
  // Brackets act only as separators, so unbalanced ones still parse, and "[]" holds no token and
  // counts as one element. "[100000][100000]" fails at the second size, since the product of 10^10
  // passes the cap, and keeps the first.
  const DimensionCase cases[] = {
      {u"[3][4]", 12, {3, 4}, 12},
      {u"[ 3 ][ 4 ]", 12, {3, 4}, 12},
      {u"3][4", 12, {3, 4}, 12},
      {u"[[3]]]4", 12, {3, 4}, 12},
      {u"", 1, {}, 1},
      {u"[]", 1, {}, 1},
      {u"[5x]", 5, {5}, 5},
      {u"[0]", -1, {}, 0},
      {u"[-2]", -1, {}, 0},
      {u"[x]", -1, {}, 0},
      {u"[2][0][3]", -1, {2}, 0},
      {u"[100000][100000]", -1, {100000}, 0},
      {u"[99999999999]", -1, {}, 0},
  };
  for (const DimensionCase &c : cases) {
    std::vector<int> sizes;
    // The same failure shows as -1 here and as 0 from CountArrayElements.
    EXPECT_EQ(ParseArrayDimensions(c.text, sizes), c.parsed) << qm::ToUtf8(CString(c.text));
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(CountArrayElements(c.text), c.counted);
  }
}

TEST(Dimension, AppendsToOutputLists) {
  std::vector<int> sizes{7};
  // The product covers only the sizes read by this call: 2, not 7 * 2.
  EXPECT_EQ(ParseArrayDimensions(u"[2]", sizes), 2);
  EXPECT_EQ(sizes, (std::vector<int>{7, 2}));
  std::vector<int> indices{1};
  ParseArrayIndices(u"[-1][ 8 ][x]", indices);
  // Subscripts are taken as they come: -1 is kept and "x" reads as 0.
  EXPECT_EQ(indices, (std::vector<int>{1, -1, 8, 0}));
}

TEST(Dimension, MultipliesWithinTheCap) {
  EXPECT_EQ(MultiplyDimensions({}), 1);
  EXPECT_EQ(MultiplyDimensions({3, 4, 5}), 60);
  EXPECT_EQ(MultiplyDimensions({3, 0}), 0);
  EXPECT_EQ(MultiplyDimensions({65536, 65536}), 0);
  // 2^13 * 2^13 is exactly the cap of 2^26, which is still allowed.
  EXPECT_EQ(MultiplyDimensions({1 << 13, 1 << 13}), 1 << 26);
}

struct FlatCase {
  const char16_t *dimensions;
  const char16_t *subscripts;
  int offset;
};

TEST(Dimension, FlatIndexOfSubscriptTexts) {
  // An expected 0 can be a real offset or a refusal. The long case has 21 entries, one over the
  // limit, and ends in subscript 1, so it would give 1 if it were accepted. The last case needs an
  // offset far beyond 32 bits.
  const FlatCase cases[] = {
      {u"[3][4]", u"[2][1]", 9},
      {u"[3][4]", u"[0][0]", 0},
      {u"[4][3][2]", u"[1][2][1]", 11},
      {u"[3][4]", u"[1][2]", 6},
      {u"[3][4]", u"[2]", 0},
      {u"[3][4]", u"[2][-1]", 0},
      {u"[0][4]", u"[0][1]", 0},
      {u"[3][4]", u"[5][0]", 20},
      {u"", u"", 0},
      {u"[2][2][2][2][2][2][2][2][2][2][2][2][2][2][2][2][2][2][2][2][2]",
       u"[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][1]", 0},
      {u"[2000000000][2000000000]", u"[1999999999][0]", 0},
  };
  for (const FlatCase &c : cases)
    EXPECT_EQ(SubscriptsToFlatIndex(c.dimensions, c.subscripts), c.offset)
        << qm::ToUtf8(CString(c.dimensions)) << qm::ToUtf8(CString(c.subscripts));
  EXPECT_EQ(SubscriptVectorToFlatIndex({3, 4}, {2, 1}), 9);
  EXPECT_EQ(SubscriptVectorToFlatIndex({3, 4}, {2}), 0);
  EXPECT_EQ(SubscriptVectorToFlatIndex({}, {}), 0);
}

TEST(Dimension, SubscriptsOfFlatOffsetsRoundTrip) {
  const std::vector<int> sizes{3, 4};
  for (int offset = 0; offset < 12; ++offset) {
    std::vector<int> indices;
    const CString text = FlatIndexToSubscripts(sizes, offset, &indices);
    EXPECT_EQ(text, FormatArrayIndices(indices));
    EXPECT_EQ(SubscriptsToFlatIndex(u"[3][4]", text), offset);
  }
  EXPECT_EQ(FlatIndexToSubscripts(sizes, 9), u"[2][1]");
  EXPECT_EQ(FlatIndexToSubscripts(sizes, 0), u"[0][0]");
  EXPECT_EQ(FlatIndexToSubscripts({2, 3}, 4), u"[1][1]");
  // Offset 13 lies past the 12 elements: 13 / 4 = 3 with 1 left over, and the first subscript
  // simply runs on.
  EXPECT_EQ(FlatIndexToSubscripts(sizes, 13), u"[3][1]");
  EXPECT_EQ(FlatIndexToSubscripts({}, 5), u"");
  EXPECT_EQ(FormatArrayIndices({}), u"");
}

struct SliceCase {
  const char16_t *text;
  bool complete;
  std::vector<int> first;
  std::vector<int> last;
};

TEST(Dimension, ReadsSliceTexts) {
  const SliceCase cases[] = {
      {u"[1:2][]", true, {1, -1}, {2, -1}},
      {u"[2]", true, {2}, {2}},
      {u"[1:5]", true, {1}, {5}},
      {u"[ 1 : 5 ]", true, {1}, {5}},
      {u"[]", true, {-1}, {-1}},
      {u"[:]", true, {-1}, {-1}},
      {u"[:5]", true, {5}, {5}},
      {u"", true, {}, {}},
      {u"[2:]", false, {}, {}},
      {u"[1:2", false, {}, {}},
      {u"[2]x", false, {2}, {2}},
      {u"[0][3:4]", true, {0, 3}, {0, 4}},
  };
  for (const SliceCase &c : cases) {
    // Fresh lists for each case, because the parser appends to them.
    std::vector<int> first, last;
    EXPECT_EQ(ParseArraySlice(c.text, first, last), c.complete) << qm::ToUtf8(CString(c.text));
    EXPECT_EQ(first, c.first) << qm::ToUtf8(CString(c.text));
    EXPECT_EQ(last, c.last) << qm::ToUtf8(CString(c.text));
  }
}

} // namespace
