/*
 * Checks that a script node starts as Lua, saves its type beside its other attributes, and takes
 * another language from an attribute or a clone.
 */
#include "sdk/svg/SvgNodeScript.h"

#include "sdk/core/VariableStruct.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SvgNodeScript, FreshNodeIsLuaAndSavesItsType) {
  CSvgNodeScript node;
  EXPECT_EQ(node.Get_pg_type(), 37);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"script");
  EXPECT_EQ(SavedText(node), u" type=\"text/lua\"");
}

TEST(SvgNodeScript, TypeAttributeReplacesTheLanguage) {
  CSvgNodeScript node;
  EXPECT_TRUE(node.SetAttribute(u"type", u"text/javascript"));
  EXPECT_TRUE(node.SetAttribute(u"id", u"s1"));
  EXPECT_EQ(SavedText(node), u" id=\"s1\" type=\"text/javascript\"");
  VariableStruct var;
  // The descriptor addresses the node's own type text, so writing through it changes the language.
  ASSERT_TRUE(node.GetAttribute(u"type", &var));
  *static_cast<CString *>(var.pValue) = u"text/lua";
  EXPECT_EQ(std::u16string(node.Get_type()), u"text/lua");
}

TEST(SvgNodeScript, CloneTakesTheSourceLanguage) {
  CSvgNodeScript source;
  source.Set_type(u"text/javascript");
  // Starts as Lua, so the other language can only come from the source.
  CSvgNodeScript target;
  target.Clone(&source);
  EXPECT_EQ(std::u16string(target.Get_type()), u"text/javascript");
}

} // namespace
