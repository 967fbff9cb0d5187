/*
 * Runs the same checks over the page root and three grouping types, none of which adds an
 * attribute. The root derives straight from the node base, while the others inherit the bounded
 * object's attributes, and the expected results split along that line.
 */
#include "sdk/x3d/X3D_X3DGroupingNode.h"

#include "sdk/x3d/X3D_x3d.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct FieldlessCase {
  std::function<std::unique_ptr<CX3DNodeBase>()> make;
  int type;
  const char16_t *name;
  // True for types that accept "render"; it selects both the expected SetAttribute result and the
  // expected text.
  bool bounded;
};

TEST(X3DGroupingNode, FieldlessStructureNodesSaveNothingByDefaultAndTakeTheirBaseAttributes) {
  const FieldlessCase cases[] = {
      {[] { return std::make_unique<CX3D_x3d>(); }, 1, u"x3d", false},
      {[] { return std::make_unique<CX3D_X3DGroupingNode>(); }, 4, u"X3DGroupingNode", true},
      {[] { return std::make_unique<CX3D_Group>(); }, 5, u"Group", true},
      {[] { return std::make_unique<CX3D_X3DTransformNode>(); }, 14, u"X3DTransformNode", true},
  };
  for (const FieldlessCase &c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    std::unique_ptr<CX3DNodeBase> node = c.make();
    EXPECT_EQ(node->Get_pg_type(), c.type);
    EXPECT_EQ(std::u16string(node->Get_pg_nodename()), c.name);
    EXPECT_EQ(SavedX3DText(*node, u"\t"), u"");
    EXPECT_TRUE(node->SetAttribute(u"id", u"n"));
    EXPECT_EQ(node->SetAttribute(u"render", u"false"), c.bounded);
    const std::u16string expected =
        c.bounded ? u"\t\tid=\"n\"\n\t\trender=\"false\"\n" : u"\t\tid=\"n\"\n";
    EXPECT_EQ(SavedX3DText(*node, u"\t"), expected);
    // The clone starts with render true, so matching text proves that Clone carried the false
    // value over.
    std::unique_ptr<CX3DNodeBase> clone = c.make();
    clone->Clone(node.get());
    EXPECT_EQ(SavedX3DText(*clone, u"\t"), expected);
  }
}

} // namespace
