/*
 * Checks the type code and element name, and that the base alone stores "id" and "class" and saves
 * them in that order.
 */
#include "sdk/svg/SvgNodeClipPath.h"

#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SvgNodeClipPath, WritesItsElementNameAndId) {
  CSvgNodeClipPath node;
  EXPECT_EQ(node.Get_pg_type(), 43);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"clipPath");
  EXPECT_TRUE(node.SetAttribute(u"id", u"clip1"));
  EXPECT_TRUE(node.SetAttribute(u"class", u"a.b"));
  EXPECT_EQ(std::u16string(node.Get_id()), u"clip1");
  EXPECT_EQ(SavedText(node), u" id=\"clip1\" class=\"a.b\"");
}

} // namespace
