/*
 * Checks that a style node stores and saves only what its base knows: "type" is accepted and
 * written, "media" is refused both ways.
 */
#include "sdk/svg/SvgNodeStyle.h"

#include "sdk/core/VariableStruct.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SvgNodeStyle, FreshNodeAndBaseAttributesOnly) {
  CSvgNodeStyle node;
  EXPECT_EQ(node.Get_pg_type(), 5);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"style");
  EXPECT_EQ(SavedText(node), u"");
  EXPECT_TRUE(node.SetAttribute(u"type", u"text/css"));
  EXPECT_FALSE(node.SetAttribute(u"media", u"screen"));
  // The refused "media" must leave no trace in the saved attributes.
  EXPECT_EQ(SavedText(node), u" type=\"text/css\"");
  VariableStruct var;
  EXPECT_TRUE(node.GetAttribute(u"type", &var));
  EXPECT_EQ(std::u16string(var.value), u"text/css");
  EXPECT_FALSE(node.GetAttribute(u"media", &var));
}

TEST(SvgNodeStyle, CloneCopiesBaseData) {
  CSvgNodeStyle source;
  source.Set_id(u"st");
  source.Set_type(u"text/css");
  CSvgNodeStyle target;
  target.Clone(&source);
  EXPECT_EQ(std::u16string(target.Get_id()), u"st");
  EXPECT_EQ(std::u16string(target.Get_type()), u"text/css");
  // The type code is still the style node's after the base's Clone has run.
  EXPECT_EQ(target.Get_pg_type(), 5);
}

} // namespace
