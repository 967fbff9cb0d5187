/*
 * Checks that character content is written only under a parent, survives an XML parser after
 * escaping, is limited in length, and is not carried along by Clone.
 */
#include "sdk/x3d/X3D_SharpText.h"

#include "platform/Xml.h"
#include "sdk/x3d/X3D_Text.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(X3DSharpText, WritesNothingWithoutAParent) {
  CX3D_SharpText node;
  EXPECT_EQ(node.Get_pg_type(), 39);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"sharptext");
  node.Set_text(u"content");
  EXPECT_EQ(SavedX3DText(node, u"\t"), u"");
}

TEST(X3DSharpText, WritesEscapedTextWithoutIndentUnderAParent) {
  CX3D_Text parent;
  CX3D_SharpText node;
  node.SetParent(&parent);
  node.Set_text(u"a & b < c > \"d\"");
  // Double quotes stay as they are, since they need escaping only inside attribute values.
  EXPECT_EQ(SavedX3DText(node, u"\t\t"), u"a &amp; b &lt; c &gt; \"d\"\n");

  qm::XmlDocument xml;
  ASSERT_EQ(xml.LoadText(u"<e>" + CString(std::u16string_view(SavedX3DText(node))) + u"</e>"),
            qm::XmlLoadStatus::Ok);
  // The line feed that saving appends becomes part of the content when the element is read back.
  EXPECT_EQ(qm::FromUtf8(xml.Root().text().get()), u"a & b < c > \"d\"\n");
}

TEST(X3DSharpText, TextIsCutAtItsBufferAndNotCloned) {
  CX3D_SharpText node;
  node.Set_text(CString(u't', 5000));
  EXPECT_EQ(CString(node.Get_text()), CString(u't', 2047));
  // A text of exactly 2047 characters is kept whole; 5000 characters are cut to that length.
  node.Set_text(CString(u'u', 2047));
  EXPECT_EQ(CString(node.Get_text()).GetLength(), 2047);
  node.Set_id(u"s1");
  CX3D_SharpText clone;
  clone.Clone(&node);
  EXPECT_EQ(std::u16string(clone.Get_text()), u"");
  EXPECT_EQ(std::u16string(clone.Get_id()), u"s1");
  EXPECT_FALSE(node.SetAttribute(u"text", u"x"));
}

} // namespace
