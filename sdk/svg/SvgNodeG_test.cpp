/*
 * Checks a group node by setting attributes from text, then comparing what it saves, reads back or
 * hands to a copy. Many expectations are the text a fresh node writes plus the pieces a test
 * added, so a change in the base's output shows up in several tests at once. The opacity test
 * builds a real page, because that attribute is accepted or refused by the page's drawing rules.
 */
#include "sdk/svg/SvgNodeG.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Starts with a space, as each saved attribute does, so a test can append its own pieces directly.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"1\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";

TEST(SvgNodeG, FreshNodeWritesOnlyGraphicPieces) {
  CSvgNodeG node;
  EXPECT_EQ(node.Get_pg_type(), 12);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"g");
  EXPECT_EQ(SavedText(node), kGraphicPieces);
}

TEST(SvgNodeG, SetAttributeTable) {
  struct Case {
    const char16_t *name;
    const char16_t *value;
    bool accepted;
    const char16_t *readName; // attribute read back, or null
    std::u16string readValue;
    std::u16string extra; // pieces after the graphic ones
  };
  // Text without a number, such as abc, reads as 0 yet counts as given, so y is still written.
  // Names are case-sensitive, which is why Width is refused. A null read name skips the read.
  const Case cases[] = {
      {u"width", u"12.345", true, u"width", u"12.345000", u" width=\"12.35\""},
      {u"x", u"3", true, u"x", u"3.000000", u" x=\"3.00\""},
      {u"y", u"abc", true, u"y", u"0.000000", u" y=\"0.00\""},
      {u"height", u"-1.5e1", true, u"height", u"-15.000000", u" height=\"-15.00\""},
      {u"pg-function", u"pump & <valve>", true, nullptr, u"",
       u" pg-function=\"pump &amp; &lt;valve&gt;\""},
      {u"lock", u"1", true, nullptr, u"", u" lock=\"true\""}, // the graphic base answers first
      {u"Width", u"3", false, nullptr, u"", u""},
      {u"fill", u"red", false, nullptr, u"", u""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.name)));
    CSvgNodeG node;
    EXPECT_EQ(node.SetAttribute(c.name, c.value), c.accepted);
    if (c.readName != nullptr) {
      VariableStruct var;
      ASSERT_TRUE(node.GetAttribute(c.readName, &var));
      EXPECT_EQ(var.type, 1);
      EXPECT_EQ(std::u16string(var.value), c.readValue);
    }
    EXPECT_EQ(SavedText(node), kGraphicPieces + c.extra);
  }
}

// A group's opacity is composited only on a page drawn by SVG's rules; elsewhere it is not read,
// so such pages save as before.
TEST(SvgNodeG, OpacityIsKeptOnlyOnAPageDrawnBySvgRules) {
  struct Case {
    bool svgRules;
    const char16_t *value;
    float opacity;
    std::u16string written; // the last piece written, empty for none
  };
  // 0.3 has no exact float, so its row checks that the short text comes back. Values out of range
  // are clamped, and a result of 1 is left unwritten.
  const Case cases[] = {
      {false, u"0.5", 1, u""},
      {true, u"0.5", 0.5f, u" opacity=\"0.5\""},
      {true, u"0.3", 0.3f, u" opacity=\"0.3\""},
      {true, u"1", 1, u""},
      {true, u"-2", 0, u" opacity=\"0\""},
      {true, u"7", 1, u""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.value)) + (c.svgRules ? " by SVG's rules" : ""));
    CSvgHandler page;
    ASSERT_TRUE(page.NewSvgFile(u"", ProjectFileKind::Picture));
    // The rule is set on the root before the group gets its opacity, since the group consults its
    // page at that moment.
    NodeAs<CSvgNodeSvg>(page.GetRootObject())->Set_svg_rules(c.svgRules);
    CSvgNodeBase *made = page.CreateSvgObjectType(DEF_NODE_G, nullptr);
    ASSERT_TRUE(page.InsertObjectTail(page.GetRootObject(), made));
    auto *group = NodeAs<CSvgNodeG>(made);
    EXPECT_EQ(group->SetAttribute(u"opacity", c.value), c.svgRules);
    EXPECT_EQ(group->Get_group_opacity(), c.opacity);
    const std::u16string saved = SavedText(*group);
    // The leading space in the search keeps stroke-opacity, which the base writes, from matching.
    EXPECT_EQ(saved.find(u" opacity=\"") != std::u16string::npos, !c.written.empty())
        << qm::ToUtf8(CString(saved.c_str()));
    // An empty piece ends any text, so the rows that write nothing rest on the check before this
    // one.
    EXPECT_TRUE(saved.ends_with(c.written));
    CSvgNodeG copy;
    copy.Clone(group);
    EXPECT_EQ(copy.Get_group_opacity(), c.opacity);
  }
}

TEST(SvgNodeG, SavesBoxInOrderAndFunctionLast) {
  CSvgNodeG node;
  node.SetAttribute(u"pg-function", u"f");
  node.SetAttribute(u"height", u"4");
  node.SetAttribute(u"x", u"1");
  EXPECT_EQ(SavedText(node), kGraphicPieces + u" x=\"1.00\" height=\"4.00\" pg-function=\"f\"");
  node.SetAttribute(u"pg-function", std::u16string(100, u'a').c_str());
  VariableStruct var;
  EXPECT_FALSE(node.GetAttribute(u"pg-function", &var));
  EXPECT_EQ(var.type, -1);
  EXPECT_EQ(var.pValue, nullptr);
  // The 100 letters are cut to 63, which leaves the last of the 64 units for the terminator.
  EXPECT_NE(SavedText(node).find(u"pg-function=\"" + std::u16string(63, u'a') + u"\""),
            std::u16string::npos);
}

TEST(SvgNodeG, BoxAddressesAreWritable) {
  CSvgNodeG node;
  node.SetAttribute(u"y", u"1");
  VariableStruct var;
  // Setting y first raised its presence flag; without it the value written through the address
  // would not be saved.
  ASSERT_TRUE(node.GetAttribute(u"y", &var));
  *static_cast<float *>(var.pValue) = 8.5f;
  ASSERT_TRUE(node.GetAttribute(u"y", &var));
  EXPECT_EQ(std::u16string(var.value), u"8.500000");
  EXPECT_EQ(SavedText(node), kGraphicPieces + u" y=\"8.50\"");
}

TEST(SvgNodeG, CloneCopiesBoxFunctionAndFlags) {
  CSvgNodeG source;
  source.SetAttribute(u"id", u"g1");
  source.SetAttribute(u"width", u"5");
  source.SetAttribute(u"pg-function", u"fn");
  source.SetAttribute(u"rotate", u"15");
  source.SetLock(true);
  CSvgNodeG target;
  target.Clone(&source);
  // The lock is not copied; apart from it the two save alike.
  EXPECT_FALSE(target.GetLock());
  target.SetLock(true);
  EXPECT_EQ(SavedText(target), SavedText(source));
  target.SetLock(false);
  EXPECT_EQ(std::u16string(target.Get_id()), u"g1");
  CSvgNodeG empty;
  // Cloning a fresh node has to reset the presence flags and the label as well, or the old width
  // would still be saved.
  target.Clone(&empty);
  EXPECT_EQ(SavedText(target), kGraphicPieces);
}

} // namespace
