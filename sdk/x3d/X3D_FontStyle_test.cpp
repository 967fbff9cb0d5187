/*
 * Checks a font style node through its attributes: what a new node saves, how a value that was set
 * reads back and is saved, and which attributes drop out when empty. The defaults seen in the
 * first test explain the last one, where only the size is left.
 */
#include "sdk/x3d/X3D_FontStyle.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_FontStyle>;

TEST(X3DFontStyle, NewFontStyleSavesFamilySizeStyleAndJustify) {
  CX3D_FontStyle font;
  EXPECT_EQ(font.Get_pg_type(), 34);
  EXPECT_EQ(std::u16string(font.Get_pg_nodename()), u"FontStyle");
  // Attribute lines stand one tab deeper than the indent passed in, so one tab gives two.
  EXPECT_EQ(SavedX3DText(font, u"\t"), u"\t\tfamily=\"Arial\"\n\t\tsize=\"10.000000\"\n"
                                       u"\t\tstyle=\"PLAIN\"\n\t\tjustify=\"MIDDLE\"\n");
}

TEST(X3DFontStyle, AttributeTable) {
  // A size that is no number, such as "big", is accepted and becomes 0. horizontal is missing from
  // a new node's save but is written once it is false.
  CheckX3DAttributeTable<CX3D_FontStyle>({
      Row{u"family", u"Noto Sans CJK KR", nullptr, nullptr, 4, u"Noto Sans CJK KR",
          u"family=\"Noto Sans CJK KR\"", true},
      Row{u"size", u"24", [](auto &n) { EXPECT_FLOAT_EQ(n.Get_size(), 24.0f); }, nullptr, 1,
          u"24.000000", u"size=\"24.000000\"", true},
      Row{u"size", u"big", nullptr, nullptr, 1, u"0.000000", u"size=\"0.000000\"", true},
      Row{u"style", u"BOLD", nullptr, nullptr, 4, u"BOLD", u"style=\"BOLD\"", true},
      Row{u"justify", u"BEGIN", nullptr, nullptr, 4, u"BEGIN", u"justify=\"BEGIN\"", true},
      Row{u"horizontal", u"False", [](auto &n) { EXPECT_FALSE(n.Get_horizontal()); }, nullptr, 3,
          u"false", u"horizontal=\"false\"", true},
  });
}

TEST(X3DFontStyle, EmptyTextsAreNotSaved) {
  CX3D_FontStyle font;
  font.SetAttribute(u"family", u"");
  font.SetAttribute(u"style", u"");
  font.SetAttribute(u"justify", u"");
  EXPECT_EQ(SavedX3DText(font), u"\tsize=\"10.000000\"\n");
}

} // namespace
