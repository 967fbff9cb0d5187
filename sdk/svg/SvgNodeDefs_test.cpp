/*
 * Checks that a new definitions node saves nothing until an attribute is set, and that the base's
 * Clone is enough to carry the id to a copy.
 */
#include "sdk/svg/SvgNodeDefs.h"

#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SvgNodeDefs, FreshNodeAndBaseAttributes) {
  CSvgNodeDefs node;
  EXPECT_EQ(node.Get_pg_type(), 8);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"defs");
  EXPECT_EQ(SavedText(node), u"");
  EXPECT_TRUE(node.SetAttribute(u"id", u"d"));
  EXPECT_EQ(SavedText(node), u" id=\"d\"");
  CSvgNodeDefs copy;
  copy.Clone(&node);
  EXPECT_EQ(std::u16string(copy.Get_id()), u"d");
  EXPECT_EQ(copy.Get_pg_type(), 8);
}

} // namespace
