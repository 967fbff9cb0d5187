/*
 * Runs one shared check over the three reference nodes, covering construction, attributes, saved
 * text, cloning and length limits. Passing type code and element name separately catches a class
 * registered with another's values.
 */
#include "sdk/svg/SvgNodePgHmi.h"

#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

template <typename Node> void CheckReferenceNode(int code, const char16_t *element) {
  Node node;
  EXPECT_EQ(node.Get_pg_type(), code);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), element);
  // An unset reference must write no attribute, not an empty one.
  EXPECT_EQ(SavedText(node), u"");
  node.SetAttribute(u"id", u"r1");
  EXPECT_EQ(SavedText(node), u" id=\"r1\"");
  EXPECT_TRUE(node.SetAttribute(u"xlink:href", u"library\\hmi\\pumps.svg"));
  EXPECT_EQ(SavedText(node), u" id=\"r1\" xlink:href=\"library\\hmi\\pumps.svg\"");
  // The base refuses desc for these nodes, and href without its prefix is not accepted as a short
  // form.
  EXPECT_FALSE(node.SetAttribute(u"desc", u"x"));
  EXPECT_FALSE(node.SetAttribute(u"href", u"x"));

  Node copy;
  copy.Clone(&node);
  EXPECT_EQ(std::u16string(copy.Get_xlink_href()), u"library\\hmi\\pumps.svg");
  EXPECT_EQ(std::u16string(copy.Get_id()), u"r1");

  // 2000 characters go into an array of 1024, so 1023 remain beside the terminator.
  const std::u16string longPath(2000, u'p');
  copy.Set_xlink_href(longPath.c_str());
  EXPECT_EQ(std::u16string(copy.Get_xlink_href()).size(), 1023u);
  copy.Set_xlink_href(nullptr);
  EXPECT_EQ(SavedText(copy), u" id=\"r1\"");
}

TEST(SvgNodePgReference, HmiLogicAndResourceNodes) {
  CheckReferenceNode<CSvgNodePgHmi>(DEF_NODE_PG_HMI, u"pg-hmi");
  CheckReferenceNode<CSvgNodePgLogic>(DEF_NODE_PG_LOGIC, u"pg-logic");
  CheckReferenceNode<CSvgNodePgResource>(DEF_NODE_PG_RESOURCE, u"pg-resource");
}

TEST(SvgNodePgReference, ReferencesAreEscapedWhenSaved) {
  CSvgNodePgLogic node;
  node.Set_xlink_href(u"a&b\"c.svg");
  EXPECT_EQ(SavedText(node), u" xlink:href=\"a&amp;b&quot;c.svg\"");
}

} // namespace
