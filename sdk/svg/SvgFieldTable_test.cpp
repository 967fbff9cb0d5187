/*
 * Checks that a table row fills the descriptor with the type, address and text of its member, and
 * that a refused request leaves the type and address alone. One struct supplies a member of every
 * kind a row can hold.
 */
#include "sdk/svg/SvgFieldTable.h"

#include "sdk/core/VariableStruct.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct Members {
  // 2.5 and 0.25 are exact in binary, so their six-decimal texts are exact too.
  float width = 2.5f;
  double ratio = 0.25;
  int style = 3;
  bool shown = true;
  CString label{u"pump"};
  SvgColorText color{1, 2, 3};
};

TEST(SvgFieldTable, EachMemberKindAnswersItsTypeAddressAndText) {
  Members m;
  // The constructor sets only the bytes and leaves the text empty, and the text is what a colour
  // row answers with.
  m.color.text = u"rgb(1,2,3)";
  struct Case {
    std::u16string_view key;
    int type;
    void *address;
    std::u16string_view text;
  } cases[] = {{u"width", 1, &m.width, u"2.500000"}, {u"ratio", 2, &m.ratio, u"0.250000"},
               {u"style", 0, &m.style, u"3"},        {u"shown", 3, &m.shown, u"true"},
               {u"label", 4, &m.label, u"pump"},     {u"color", 4, &m.color.text, u"rgb(1,2,3)"}};
  for (const Case &c : cases) {
    VariableStruct var;
    // Fatal on failure, so the checks below do not read a descriptor that was not filled.
    ASSERT_TRUE(DescribeField({{u"width", &m.width},
                               {u"ratio", &m.ratio},
                               {u"style", &m.style},
                               {u"shown", &m.shown},
                               {u"label", &m.label},
                               {u"color", &m.color}},
                              c.key, &var));
    EXPECT_EQ(var.type, c.type);
    EXPECT_EQ(var.pValue, c.address);
    EXPECT_EQ(std::u16string_view(var.value), c.text);
  }
}

TEST(SvgFieldTable, RowsNotAnsweredAndUnknownKeysLeaveTheDescriptorAlone) {
  Members m;
  VariableStruct var;
  // 77 is none of the types 0 to 4 that a row can give, so any write to the type would show.
  var.type = 77;
  var.pValue = &m;
  // Three refusals in turn: a row switched off, a key differing in case, and a null descriptor.
  EXPECT_FALSE(DescribeField({{u"width", &m.width, false}}, u"width", &var));
  EXPECT_FALSE(DescribeField({{u"width", &m.width}}, u"Width", &var));
  EXPECT_FALSE(DescribeField({{u"width", &m.width}}, u"width", nullptr));
  EXPECT_EQ(var.type, 77);
  EXPECT_EQ(var.pValue, &m);
  // The first answered row of a key wins, so a kind can hide a row another kind answers.
  EXPECT_TRUE(DescribeField({{u"r", &m.width, false}, {u"r", &m.ratio}}, u"r", &var));
  EXPECT_EQ(var.pValue, &m.ratio);
}

} // namespace
