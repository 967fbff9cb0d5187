/*
 * Checks that an inline node saves its url even when empty and reads it back as given; no file is
 * loaded here.
 */
#include "sdk/x3d/X3D_Inline.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_Inline>;

TEST(X3DInline, NewInlineSavesAnEmptyUrl) {
  CX3D_Inline node;
  EXPECT_EQ(node.Get_pg_type(), 37);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"Inline");
  EXPECT_EQ(SavedX3DText(node, u"\t"), u"\t\turl=\"\"\n");
}

TEST(X3DInline, AttributeTable) {
  // The ampersand is escaped in the saved text only; the value read back is still "a&b.x3d".
  CheckX3DAttributeTable<CX3D_Inline>({
      Row{u"url", u"model\\pump.x3d",
          [](auto &n) { EXPECT_EQ(std::u16string(n.Get_url()), u"model\\pump.x3d"); }, nullptr, 4,
          u"model\\pump.x3d", u"url=\"model\\pump.x3d\"", true},
      Row{u"url", u"a&b.x3d", nullptr, nullptr, 4, u"a&b.x3d", u"url=\"a&amp;b.x3d\"", true},
  });
}

} // namespace
