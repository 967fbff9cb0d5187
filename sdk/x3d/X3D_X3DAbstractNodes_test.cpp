/*
 * Runs one set of checks over six abstract node types, held in a table of factories and expected
 * values. Every node is handled through a CX3DNodeBase pointer, so the calls take the route that
 * code knowing only the base would take. A bare node must save nothing, accept the two base
 * attributes, refuse a foreign one and pass its state to a clone.
 */
#include "sdk/x3d/X3D_X3DAbstractNodes.h"

#include "sdk/x3d/X3D_X3DGeometryNode.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct AbstractCase {
  std::function<std::unique_ptr<CX3DNodeBase>()> make;
  int type;
  const char16_t *name;
};

TEST(X3DAbstractNodes, BareObjectsShowTheirAbstractNameAndKeepBaseOperations) {
  const AbstractCase cases[] = {
      {[] { return std::make_unique<CX3D_X3DChildNode>(); }, 2, u"X3DChildNode"},
      {[] { return std::make_unique<CX3D_X3DAppearanceNode>(); }, 9, u"X3DAppearanceNode"},
      {[] { return std::make_unique<CX3D_X3DAppearanceChildNode>(); }, 11,
       u"X3DAppearanceChildNode"},
      {[] { return std::make_unique<CX3D_X3DGeometricPropertyNode>(); }, 26,
       u"X3DGeometricPropertyNode"},
      {[] { return std::make_unique<CX3D_X3DCoordinateNode>(); }, 27, u"X3DCoordinateNode"},
      {[] { return std::make_unique<CX3D_X3DFontStyleNode>(); }, 33, u"X3DFontStyleNode"},
  };
  for (const AbstractCase &c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    std::unique_ptr<CX3DNodeBase> node = c.make();
    EXPECT_EQ(node->Get_pg_type(), c.type);
    EXPECT_EQ(std::u16string(node->Get_pg_nodename()), c.name);
    // Empty here, so the text compared further down can come only from the SetAttribute calls in
    // between.
    EXPECT_EQ(SavedX3DText(*node), u"");
    EXPECT_TRUE(node->SetAttribute(u"id", u"a"));
    EXPECT_TRUE(node->SetAttribute(u"metadata", u"m"));
    // "solid" belongs to the geometry nodes; a refused name must also leave no line in the saved
    // text.
    EXPECT_FALSE(node->SetAttribute(u"solid", u"false"));
    EXPECT_EQ(SavedX3DText(*node), u"\tid=\"a\"\n\tmetadata=\"m\"\n");
    std::unique_ptr<CX3DNodeBase> clone = c.make();
    clone->Clone(node.get());
    EXPECT_EQ(SavedX3DText(*clone), SavedX3DText(*node));
    EXPECT_EQ(clone->GetSystemID(), node->GetSystemID());
  }
}

} // namespace
