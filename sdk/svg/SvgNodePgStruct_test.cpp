/*
 * Checks what a pg-struct node accepts, saves and copies, with one node filled by attributes and a
 * second one filled by Clone.
 */
#include "sdk/svg/SvgNodePgStruct.h"

#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SvgNodePgStruct, SavesTypeAndDescButNeverAnId) {
  CSvgNodePgStruct node;
  EXPECT_EQ(node.Get_pg_type(), DEF_NODE_PG_STRUCT);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"pg-struct");
  EXPECT_TRUE(node.SetAttribute(u"id", u"s1"));
  EXPECT_TRUE(node.SetAttribute(u"type", u"motor"));
  EXPECT_EQ(SavedText(node), u" type=\"motor\" desc=\"\"");
  EXPECT_TRUE(node.SetAttribute(u"desc", u"a \"motor\""));
  EXPECT_EQ(SavedText(node), u" type=\"motor\" desc=\"a &quot;motor&quot;\"");
  // Neither the base nor this class takes the name, so the refusal must reach the caller.
  EXPECT_FALSE(node.SetAttribute(u"xlink:href", u"x"));

  CSvgNodePgStruct copy;
  copy.Clone(&node);
  EXPECT_EQ(std::u16string(copy.Get_desc()), u"a \"motor\"");
  EXPECT_EQ(std::u16string(copy.Get_type()), u"motor");

  // The field holds 64 units including the closing zero, so 100 characters are cut to 63.
  const std::u16string longDesc(100, u'd');
  copy.Set_desc(longDesc.c_str());
  EXPECT_EQ(std::u16string(copy.Get_desc()), longDesc.substr(0, 63));
}

} // namespace
