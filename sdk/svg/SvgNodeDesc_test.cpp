/*
 * Tests the description node through its accepted names, its saved form, the length limit and
 * cloning. Text is changed both through the setter and directly in the buffer, and both ways must
 * show up when saving.
 */
#include "sdk/svg/SvgNodeDesc.h"

#include "sdk/core/VariableStruct.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SvgNodeDesc, FreshNode) {
  CSvgNodeDesc node;
  EXPECT_EQ(node.Get_pg_type(), 10);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"desc");
  EXPECT_EQ(std::u16string(node.Get_text()), u"");
  EXPECT_EQ(SavedText(node), u"");
}

TEST(SvgNodeDesc, KnowsOnlyTextAndItsId) {
  struct Case {
    const char16_t *name;
    const char16_t *value;
    bool accepted;
    std::u16string text, saved;
  };
  const Case cases[] = {
      {u"text", u"Pump <A> & \"B\"", true, u"Pump <A> & \"B\"",
       u" text=\"Pump &lt;A&gt; &amp; &quot;B&quot;\""},
      {u"text", nullptr, true, u"", u""},
      {u"id", u"d1", true, u"", u" id=\"d1\""},
      {u"class", u"a.b", false, u"", u""},
      {u"type", u"t", false, u"", u""},
      {u"Text", u"x", false, u"", u""},
  };
  // A new node for each row keeps an accepted value from leaking into the next one.
  for (const Case &c : cases) {
    CSvgNodeDesc node;
    EXPECT_EQ(node.SetAttribute(c.name, c.value), c.accepted);
    EXPECT_EQ(std::u16string(node.Get_text()), c.text);
    EXPECT_EQ(std::u16string(node.Get_id()), std::u16string_view(c.name) == u"id" ? c.value : u"");
    EXPECT_EQ(SavedText(node), c.saved);
  }
}

TEST(SvgNodeDesc, SavesBasePiecesFirstAndCutsLongText) {
  CSvgNodeDesc node;
  node.Set_id(u"d1");
  node.Set_text(u"t");
  EXPECT_EQ(SavedText(node, u"\t"), u"\t id=\"d1\"\t text=\"t\"");
  // The field has 2048 units and one is kept for the terminator, so 3000 characters are cut to
  // 2047.
  node.Set_text(CString(u'x', 3000));
  EXPECT_EQ(std::u16string(node.Get_text()).size(), 2047u);
}

TEST(SvgNodeDesc, ReadsBaseAttributesAndTextArrayIsWritable) {
  CSvgNodeDesc node;
  VariableStruct var;
  // "text" can be set by name but not read by name; the base's names, such as "pg-type", can be
  // read.
  EXPECT_FALSE(node.GetAttribute(u"text", &var));
  EXPECT_TRUE(node.GetAttribute(u"pg-type", &var));
  EXPECT_EQ(std::u16string(var.value), u"10");
  // Writes straight into the node's buffer, so the test must place the terminator itself.
  node.Get_text()[0] = u'Q';
  node.Get_text()[1] = u'\0';
  EXPECT_EQ(SavedText(node), u" text=\"Q\"");
}

TEST(SvgNodeDesc, CloneCopiesTextAndBase) {
  CSvgNodeDesc source;
  source.Set_id(u"s");
  source.Set_text(u"hello");
  CSvgNodeDesc target;
  // The system id belongs to the object, not to its content, so cloning must leave it alone.
  const int serial = target.GetSystemID();
  target.Clone(&source);
  EXPECT_EQ(std::u16string(target.Get_text()), u"hello");
  EXPECT_EQ(std::u16string(target.Get_id()), u"s");
  EXPECT_EQ(target.GetSystemID(), serial);
}

} // namespace
