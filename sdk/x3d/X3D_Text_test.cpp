/*
 * Checks that a text node's string survives being set, answered, saved and cloned, with attention
 * to characters that XML reserves and to strings too long to answer. The font-style pointer is
 * checked to start null and to stay out of cloning.
 */
#include "sdk/x3d/X3D_Text.h"

#include "platform/Xml.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_Text>;

TEST(X3DText, NewTextSavesNothing) {
  CX3D_Text text;
  EXPECT_EQ(text.Get_pg_type(), 32);
  EXPECT_EQ(std::u16string(text.Get_pg_nodename()), u"Text");
  EXPECT_EQ(SavedX3DText(text, u"\t"), u"");
  EXPECT_EQ(text.Get_fontStyle(), nullptr);
}

TEST(X3DText, AttributeTable) {
  CheckX3DAttributeTable<CX3D_Text>({
      Row{u"string", u"Pump 1", [](auto &n) { EXPECT_EQ(n.Get_string(), u"Pump 1"); }, nullptr, 4,
          u"Pump 1", u"string=\"Pump 1\"", true},
      Row{u"string", u"", nullptr, nullptr, 4, u"", nullptr, true},
      Row{u"string", u"a & b < \"c\"", nullptr, nullptr, 4, u"a & b < \"c\"",
          u"string=\"a &amp; b &lt; &quot;c&quot;\"", true},
  });
}

TEST(X3DText, EscapedStringReadsBackUnchanged) {
  CX3D_Text text;
  text.Set_string(u"x & y <z>");
  const std::u16string saved = SavedX3DText(text);
  qm::XmlDocument xml;
  // Saving yields attribute lines only, so they are wrapped in an element to make a document the
  // parser accepts. Reading it back shows that the escapes undo to the same text.
  ASSERT_EQ(xml.LoadText(u"<Text " + CString(std::u16string_view(saved)) + u"/>"),
            qm::XmlLoadStatus::Ok);
  EXPECT_EQ(qm::FromUtf8(xml.Root().attribute("string").value()), u"x & y <z>");
}

TEST(X3DText, LongStringIsAnsweredTooLong) {
  CX3D_Text text;
  // At 2048 characters the answer keeps the string type, 4, but carries a fixed message in place
  // of the text.
  text.Set_string(CString(u's', 2048));
  const X3DAnswer answer = AskX3D(text, u"string");
  EXPECT_EQ(answer.type, 4);
  EXPECT_EQ(answer.text, u"Value Data Too Long");
}

TEST(X3DText, CloneLeavesTheFontStyleSlot) {
  CX3D_FontStyle font;
  CX3D_Text source;
  source.Set_string(u"s");
  source.Set_fontStyle(&font);
  CX3D_Text clone;
  clone.Clone(&source);
  EXPECT_EQ(clone.Get_string(), u"s");
  // The clone must not point at a font-style node that belongs to the source's tree.
  EXPECT_EQ(clone.Get_fontStyle(), nullptr);
}

} // namespace
