#include "sdk/core/TransformParser.h"

#include "platform/Ui.h"

#include <array>
#include <gtest/gtest.h>
#include <string_view>

namespace {

struct TransformCase {
  const char16_t *text;
  std::array<float, 5> expected; // translate x, y, rotate, scale x, y
};

class TransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformTest, ReadsTranslateRotateScale) {
  std::array<float, 5> out{-9, -9, -9, -9, -9};
  ParseTransformAttribute(GetParam().text, out[0], out[1], out[2], out[3], out[4]);
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TransformTest,
    ::testing::Values(
        TransformCase{u"translate(10, 20) rotate(30) scale(2, 3)", {10, 20, 30, 2, 3}},
        // The order of the parts does not matter: nothing is composed.
        TransformCase{u"scale(2,3) translate(10,20) rotate(30)", {10, 20, 30, 2, 3}},
        TransformCase{u"rotate(30)scale(2 3)translate(10 20)", {10, 20, 30, 2, 3}},
        TransformCase{u"", {0, 0, 0, 1, 1}}, TransformCase{u"translate(5)", {5, 0, 0, 1, 1}},
        // Runs of delimiters count as one, at either end too. A tab is no delimiter: a number
        // may start with one, and "\trotate" is no keyword but a number (0) of translate.
        TransformCase{u" ,() ", {0, 0, 0, 1, 1}},
        TransformCase{u"((translate,,(3 ,, 4)))  ", {3, 4, 0, 1, 1}},
        TransformCase{u"translate(\t1,2)\trotate(5)", {1, 5, 0, 1, 1}},
        TransformCase{u"scale(2)", {0, 0, 0, 2, 1}},
        TransformCase{u"translate(1.5e1,-2.25)", {15, -2.25f, 0, 1, 1}},
        // Every later number of translate goes to y; rotate keeps its last number.
        TransformCase{u"translate(1,2,3)", {1, 3, 0, 1, 1}},
        TransformCase{u"rotate(45, 10, 20)", {0, 0, 20, 1, 1}},
        // A repeated keyword starts again with x.
        TransformCase{u"translate(1,2) translate(7)", {7, 2, 0, 1, 1}},
        // Numbers before the first keyword are dropped; keywords are case-sensitive.
        TransformCase{u"4 5 rotate(6)", {0, 0, 6, 1, 1}},
        TransformCase{u"Translate(4,5)", {0, 0, 0, 1, 1}},
        // Other transform functions are read as numbers of the current keyword.
        TransformCase{u"translate(1,2) matrix(1 0 0 1 5 6)", {1, 6, 0, 1, 1}},
        TransformCase{u"skewX(30) scale(2,2)", {0, 0, 0, 2, 2}},
        TransformCase{u"rotate(10) skewX(30)", {0, 0, 30, 1, 1}},
        // Written back by the graphic nodes with all five numbers.
        TransformCase{u"translate(0.5,0.25) rotate(90) scale(1,-1)", {0.5f, 0.25f, 90, 1, -1}}));

class VectorTest : public ::testing::Test {
protected:
  qm::ScriptedAnswerer answers;
};

TEST_F(VectorTest, ReadsThreeFloatsWhateverTheSeparators) {
  for (const char16_t *text : {u"1 2 3", u"1,2,3", u"1, 2, 3", u" ,1,,2  3 4"}) {
    float v[3] = {0, 0, 0};
    ParseVec3f(text, v);
    EXPECT_FLOAT_EQ(v[0], 1);
    EXPECT_FLOAT_EQ(v[1], 2);
    EXPECT_FLOAT_EQ(v[2], 3);
  }
  EXPECT_TRUE(answers.Messages().empty());
}

TEST_F(VectorTest, MissingNumberKeepsTheRestAndShowsOneMessage) {
  float v[3] = {7, 7, 7};
  ParseVec3f(u"1 2", v);
  EXPECT_FLOAT_EQ(v[0], 1);
  EXPECT_FLOAT_EQ(v[1], 2);
  EXPECT_FLOAT_EQ(v[2], 7);
  float w[4] = {7, 7, 7, 7};
  ParseVec4f(u"", w);
  EXPECT_FLOAT_EQ(w[0], 7);
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, u"error : missed vector data.");
  EXPECT_NE(messages[0].flags & qm::MB_TOPMOST, 0u);
  EXPECT_NE(messages[0].flags & qm::MB_SETFOREGROUND, 0u);
  EXPECT_EQ(messages[0].flags & qm::MB_TYPEMASK, qm::MB_OK);
}

// A view ends where it ends, though the characters after it hold more numbers; a text ends at
// its NUL whatever the form it comes in.
TEST_F(VectorTest, ReadsOnlyTheCharactersOfTheText) {
  constexpr std::u16string_view kFour = u"1 2 3 4";
  float v[3] = {7, 7, 7};
  ParseVec3f(kFour.substr(0, 3), v);
  EXPECT_FLOAT_EQ(v[0], 1);
  EXPECT_FLOAT_EQ(v[1], 2);
  EXPECT_FLOAT_EQ(v[2], 7);
  const char16_t cut[] = u"5 6\0 7";
  float w[3] = {7, 7, 7};
  ParseVec3f(cut, w);
  EXPECT_FLOAT_EQ(w[1], 6);
  EXPECT_FLOAT_EQ(w[2], 7);
  float x[3] = {7, 7, 7};
  ParseVec3f(static_cast<const char16_t *>(nullptr), x);
  EXPECT_FLOAT_EQ(x[0], 7);
  EXPECT_EQ(answers.Messages().size(), 3u);
}

TEST_F(VectorTest, OtherWidthsAndIntegers) {
  float two[2] = {0, 0};
  ParseVec2f(u"0.5 -1e2 9", two);
  EXPECT_FLOAT_EQ(two[0], 0.5f);
  EXPECT_FLOAT_EQ(two[1], -100.0f);
  float four[4] = {0, 0, 0, 0};
  ParseVec4f(u"0 1 0 1.57", four);
  EXPECT_FLOAT_EQ(four[3], 1.57f);
  int ints[2] = {0, 0};
  ParseVec2i(u"4 5.9", ints);
  EXPECT_EQ(ints[0], 4);
  EXPECT_EQ(ints[1], 5);
  ParseVec2i(u"x 12abc", ints);
  EXPECT_EQ(ints[0], 0);
  EXPECT_EQ(ints[1], 12);
  EXPECT_TRUE(answers.Messages().empty());
}

} // namespace
