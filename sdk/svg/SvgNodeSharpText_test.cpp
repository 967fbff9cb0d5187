/*
 * Checks that a text-content node keeps one stored string, reachable by getter or by address, and
 * writes it as escaped character data. What is saved depends on the parent at the moment of
 * saving: without one, or under a style node, nothing comes out.
 */
#include "sdk/svg/SvgNodeSharpText.h"

#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SvgNodeSharpText, FreshNode) {
  CSvgNodeSharpText node;
  EXPECT_EQ(node.Get_pg_type(), 6);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"#text");
  EXPECT_EQ(std::u16string(node.Get_text()), u"");
  EXPECT_EQ(SavedText(node), u"");
}

TEST(SvgNodeSharpText, SavesEscapedTextUnderItsParentOnly) {
  CSvgNodeBase group;
  CSvgNodeSharpText node;
  node.Set_id(u"not-written");
  node.Set_text(u"a<b & c>d \"q\"");
  EXPECT_EQ(SavedText(node), u"");
  node.SetParent(&group);
  // The tab prefix leaves no trace in the output and quotes stay as they are; just a line break
  // goes before the text.
  EXPECT_EQ(SavedText(node, u"\t\t"), u"\na&lt;b &amp; c&gt;d \"q\"");
  group.Set_pg_type(DEF_NODE_STYLE);
  EXPECT_EQ(SavedText(node), u"");
}

TEST(SvgNodeSharpText, AttributesAreTheBases) {
  CSvgNodeSharpText node;
  EXPECT_TRUE(node.SetAttribute(u"id", u"t1"));
  EXPECT_FALSE(node.SetAttribute(u"text", u"x"));
  EXPECT_EQ(std::u16string(node.Get_text()), u"");
}

TEST(SvgNodeSharpText, CloneCopiesTheText) {
  CSvgNodeSharpText source;
  source.Set_text(u"value");
  source.Set_id(u"s");
  CSvgNodeSharpText target;
  target.Clone(&source);
  EXPECT_EQ(std::u16string(target.Get_text()), u"value");
  EXPECT_EQ(std::u16string(target.Get_id()), u"s");
  // Writing into the target's buffer shows that the clone owns its characters.
  target.Get_text()[0] = u'V';
  EXPECT_EQ(std::u16string(source.Get_text()), u"value");
}

TEST(SvgNodeSharpText, TextObjectIsTheStoredText) {
  CSvgNodeBase group;
  CSvgNodeSharpText node;
  node.SetParent(&group);
  node.Set_text(u"old");
  CString *text = node.GetTextObject();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text->View()), u"old");
  *text = u"a longer <new> text";
  EXPECT_EQ(std::u16string(node.Get_text()), u"a longer <new> text");
  EXPECT_EQ(SavedText(node), u"\na longer &lt;new&gt; text");
  // The longer text must not move the string object, since callers hold its address.
  EXPECT_EQ(node.GetTextObject(), text);
}

} // namespace
