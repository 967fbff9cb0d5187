/*
 * Holds the node classes to the shared id list by running the same checks over a table with one
 * row per class. Each row carries the expected id and element name and a function that makes a new
 * node, so the tests draw fresh nodes and share no node state. They check construction, serial
 * numbers, cloning and the matching of attribute names, then compare the casts by type code with
 * dynamic_cast. A new node class needs a row in the table, a changed id count and an entry in the
 * class list of the cast test.
 */
#include "sdk/x3d/X3DNodeType.h"

#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_Appearance.h"
#include "sdk/x3d/X3D_Background.h"
#include "sdk/x3d/X3D_Billboard.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "sdk/x3d/X3D_Cone.h"
#include "sdk/x3d/X3D_Contour.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_Cylinder.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_LineSet.h"
#include "sdk/x3d/X3D_Material.h"
#include "sdk/x3d/X3D_Normal.h"
#include "sdk/x3d/X3D_ScatterChart.h"
#include "sdk/x3d/X3D_Scene.h"
#include "sdk/x3d/X3D_Script.h"
#include "sdk/x3d/X3D_Series.h"
#include "sdk/x3d/X3D_Shape.h"
#include "sdk/x3d/X3D_SharpText.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "sdk/x3d/X3D_Terrain.h"
#include "sdk/x3d/X3D_Text.h"
#include "sdk/x3d/X3D_Transform.h"
#include "sdk/x3d/X3D_X3DAbstractNodes.h"
#include "sdk/x3d/X3D_X3DBoundedObject.h"
#include "sdk/x3d/X3D_X3DGeometryNode.h"
#include "sdk/x3d/X3D_X3DGroupingNode.h"
#include "sdk/x3d/X3D_x3d.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// One row of the table: the id and element name expected of a new node, and the function that
// makes one. Each call to make gives a separate node that the caller owns; name points at a string
// literal, so it needs no owner.
struct NodeKind {
  int type;
  const char16_t *name;
  std::function<std::unique_ptr<CX3DNodeBase>()> make;
};

// Hides the concrete class behind a common function type so that the rows fit one vector. The
// unique_ptr<Node> from the lambda converts to one of the base, which can delete the node because
// the base's destructor is virtual.
template <typename Node> std::function<std::unique_ptr<CX3DNodeBase>()> Maker() {
  return [] { return std::make_unique<Node>(); };
}

// Every class of the tree with the id and element name its constructor sets. Ids 38 and 40
// (script and its text) belong to the page's scripts.
const std::vector<NodeKind> &Kinds() {
  // Built at the first call and then shared by the tests. It holds makers and no nodes, so
  // building it draws no serial number and a test can't alter the nodes the next one gets.
  static const std::vector<NodeKind> kinds = {
      {DEF_X3D_NODE_BASE, u"none", Maker<CX3DNodeBase>()},
      {DEF_X3D_X3D, u"x3d", Maker<CX3D_x3d>()},
      {DEF_X3D_CHILD_NODE, u"X3DChildNode", Maker<CX3D_X3DChildNode>()},
      {DEF_X3D_BOUNDED_OBJECT, u"X3DBoundedObject", Maker<CX3D_X3DBoundedObject>()},
      {DEF_X3D_GROUPING_NODE, u"X3DGroupingNode", Maker<CX3D_X3DGroupingNode>()},
      {DEF_X3D_GROUP, u"Group", Maker<CX3D_Group>()},
      {DEF_X3D_SCENE, u"Scene", Maker<CX3D_Scene>()},
      {DEF_X3D_SHAPE_NODE, u"X3DShapeNode", Maker<CX3D_X3DShapeNode>()},
      {DEF_X3D_SHAPE, u"Shape", Maker<CX3D_Shape>()},
      {DEF_X3D_APPEARANCE_NODE, u"X3DAppearanceNode", Maker<CX3D_X3DAppearanceNode>()},
      {DEF_X3D_APPEARANCE, u"Appearance", Maker<CX3D_Appearance>()},
      {DEF_X3D_APPEARANCE_CHILD_NODE, u"X3DAppearanceChildNode",
       Maker<CX3D_X3DAppearanceChildNode>()},
      {DEF_X3D_MATERIAL_NODE, u"X3DMaterialNode", Maker<CX3D_X3DMaterialNode>()},
      {DEF_X3D_MATERIAL, u"Material", Maker<CX3D_Material>()},
      {DEF_X3D_TRANSFORM_NODE, u"X3DTransformNode", Maker<CX3D_X3DTransformNode>()},
      {DEF_X3D_TRANSFORM, u"Transform", Maker<CX3D_Transform>()},
      {DEF_X3D_GEOMETRY_NODE, u"X3DGeometryNode", Maker<CX3D_X3DGeometryNode>()},
      {DEF_X3D_SPATIAL_GEOMETRY_NODE, u"X3DSpatialGeometryNode",
       Maker<CX3D_X3DSpatialGeometryNode>()},
      {DEF_X3D_BINDABLE_NODE, u"X3DBindableNode", Maker<CX3D_X3DBindableNode>()},
      {DEF_X3D_BACKGROUND_NODE, u"X3DBackgroundNode", Maker<CX3D_X3DBackgroundNode>()},
      {DEF_X3D_BACKGROUND, u"Background", Maker<CX3D_Background>()},
      {DEF_X3D_BOX, u"Box", Maker<CX3D_Box>()},
      {DEF_X3D_CONE, u"Cone", Maker<CX3D_Cone>()},
      {DEF_X3D_CYLINDER, u"Cylinder", Maker<CX3D_Cylinder>()},
      {DEF_X3D_SPHERE, u"Sphere", Maker<CX3D_Sphere>()},
      {DEF_X3D_LINESET, u"LineSet", Maker<CX3D_LineSet>()},
      {DEF_X3D_GEOMETRIC_PROPERTY_NODE, u"X3DGeometricPropertyNode",
       Maker<CX3D_X3DGeometricPropertyNode>()},
      {DEF_X3D_COORDINATE_NODE, u"X3DCoordinateNode", Maker<CX3D_X3DCoordinateNode>()},
      {DEF_X3D_COORDINATE, u"Coordinate", Maker<CX3D_Coordinate>()},
      {DEF_X3D_COMPOSED_GEOMETRY_NODE, u"X3DComposedGeometryNode",
       Maker<CX3D_X3DComposedGeometryNode>()},
      {DEF_X3D_INDEXED_FACESET, u"IndexedFaceSet", Maker<CX3D_IndexedFaceSet>()},
      {DEF_X3D_NORMAL, u"Normal", Maker<CX3D_Normal>()},
      {DEF_X3D_TEXT, u"Text", Maker<CX3D_Text>()},
      {DEF_X3D_FONT_STYLE_NODE, u"X3DFontStyleNode", Maker<CX3D_X3DFontStyleNode>()},
      {DEF_X3D_FONT_STYLE, u"FontStyle", Maker<CX3D_FontStyle>()},
      {DEF_X3D_BILLBOARD, u"Billboard", Maker<CX3D_Billboard>()},
      {DEF_X3D_TERRAIN, u"Terrain", Maker<CX3D_Terrain>()},
      {DEF_X3D_INLINE, u"Inline", Maker<CX3D_Inline>()},
      {DEF_X3D_SHARP_TEXT, u"sharptext", Maker<CX3D_SharpText>()},
      {DEF_X3D_CONTOUR, u"Contour3D", Maker<CX3D_Contour>()},
      {DEF_X3D_SCATTER_CHART, u"ScatterChart", Maker<CX3D_ScatterChart>()},
      {DEF_X3D_SERIES, u"Series", Maker<CX3D_Series>()},
  };
  return kinds;
}

TEST(X3DNodeType, EveryClassSetsItsIdAndElementName) {
  std::set<int> ids;
  for (const NodeKind &kind : Kinds()) {
    SCOPED_TRACE(Utf8(kind.name));
    const std::unique_ptr<CX3DNodeBase> node = kind.make();
    EXPECT_EQ(node->Get_pg_type(), kind.type);
    EXPECT_EQ(std::u16string(node->Get_pg_nodename()), kind.name);
    // insert reports false for an id already in the set, so two rows with the same id fail here.
    EXPECT_TRUE(ids.insert(kind.type).second);
  }
  // Ids run from 0 to 43, which is 44 values; without 38 and 40 that leaves 42. A new id at the
  // end changes both this count and the maximum below.
  EXPECT_EQ(ids.size(), 42u);
  EXPECT_EQ(*ids.rbegin(), 43);
  EXPECT_EQ(DEF_X3D_SCRIPT, 38);
  EXPECT_EQ(DEF_X3D_CDATA, 40);
}

TEST(X3DNodeType, EachNodeAdvancesTheCounterByExactlyOneWhateverItsDepth) {
  for (const NodeKind &kind : Kinds()) {
    SCOPED_TRACE(Utf8(kind.name));
    // The order of these three declarations is the test: with before at 10, node must get 11 and
    // after 12. A class that drew a number at each level of its construction would put node more
    // than one ahead.
    const CX3DNodeBase before;
    const std::unique_ptr<CX3DNodeBase> node = kind.make();
    const CX3DNodeBase after;
    EXPECT_EQ(node->GetSystemID(), before.GetSystemID() + 1);
    EXPECT_EQ(after.GetSystemID(), node->GetSystemID() + 1);
  }
}

TEST(X3DNodeType, CloneKeepsTheSourceSerialNumberButNeverLinks) {
  for (const NodeKind &kind : Kinds()) {
    SCOPED_TRACE(Utf8(kind.name));
    // Declared ahead of source, so the linked nodes outlive it: locals are destroyed in reverse
    // order.
    CX3DNodeBase parent, child, sibling, owner;
    const std::unique_ptr<CX3DNodeBase> source = kind.make();
    source->SetSystemID(7);
    source->SetParent(&parent);
    source->SetFirstChild(&child);
    source->SetNextSibling(&sibling);
    source->SetPrevSibling(&sibling);
    source->SetInline(&owner);
    source->SetIndex(4);
    source->Set_id(u"src");
    const std::unique_ptr<CX3DNodeBase> clone = kind.make();
    clone->Clone(source.get());
    EXPECT_EQ(clone->GetSystemID(), 7);
    EXPECT_EQ(std::u16string(clone->Get_id()), u"src");
    // Links and index describe a place in one tree, so the clone starts without them although the
    // source has them set; the source's index 4 stays behind and the clone reads 0.
    EXPECT_EQ(clone->GetParent(), nullptr);
    EXPECT_EQ(clone->GetFirstChild(), nullptr);
    EXPECT_EQ(clone->GetNextSibling(), nullptr);
    EXPECT_EQ(clone->GetPrevSibling(), nullptr);
    EXPECT_EQ(clone->GetInline(), nullptr);
    EXPECT_EQ(clone->GetX3DHandler(), nullptr);
    EXPECT_EQ(clone->GetIndex(), 0);
  }
}

TEST(X3DNodeType, WrongCaseNamesAreRefusedByEveryClass) {
  for (const NodeKind &kind : Kinds()) {
    SCOPED_TRACE(Utf8(kind.name));
    const std::unique_ptr<CX3DNodeBase> node = kind.make();
    // The saved text is taken before and after, so a setter that returned false but still changed
    // a saved value would be noticed.
    const std::u16string saved = SavedX3DText(*node);
    EXPECT_FALSE(node->SetAttribute(u"ID", u"x"));
    VariableStruct var;
    EXPECT_FALSE(node->GetAttribute(u"ID", &var));
    EXPECT_EQ(var.type, -1);
    EXPECT_EQ(SavedX3DText(*node), saved);
  }
}

// Each class's IsNodeCode against the real class tree: a node of every class (the scripts'
// two included) is cast to each class by code and by run-time type.
template <typename Class> void ExpectCastAgrees(CX3DNodeBase *node) {
  // Comparing the pointers checks both directions. A code missing from Class::IsNodeCode gives
  // null where dynamic_cast finds the object; one too many trips the assert inside X3DNodeCast or,
  // with NDEBUG, gives a pointer where dynamic_cast gives null.
  EXPECT_EQ(X3DNodeCast<Class>(node), dynamic_cast<Class *>(node));
}

template <typename... Classes> void ExpectCodesMatchTheClassTree() {
  std::vector<std::unique_ptr<CX3DNodeBase>> nodes;
  for (const NodeKind &kind : Kinds())
    nodes.push_back(kind.make());
  // Kinds() leaves these two out, so they are added by hand, which makes 44 nodes.
  nodes.push_back(std::make_unique<CX3D_Script>());
  nodes.push_back(std::make_unique<CX3D_Cdata>());
  for (const std::unique_ptr<CX3DNodeBase> &node : nodes) {
    SCOPED_TRACE(Utf8(node->Get_pg_nodename()));
    (ExpectCastAgrees<Classes>(node.get()), ...);
  }
}

TEST(X3DNodeType, EveryCheckedCastAgreesWithTheClassTree) {
  // CX3D_ChartNode and CX3D_GridChartNode have no row in Kinds(), so they are checked only as cast
  // targets. With these 45 classes and 44 nodes the test makes 1980 comparisons.
  ExpectCodesMatchTheClassTree<
      CX3D_x3d, CX3D_X3DChildNode, CX3D_X3DBoundedObject, CX3D_X3DGroupingNode, CX3D_Group,
      CX3D_Scene, CX3D_X3DShapeNode, CX3D_Shape, CX3D_X3DAppearanceNode, CX3D_Appearance,
      CX3D_X3DAppearanceChildNode, CX3D_X3DMaterialNode, CX3D_Material, CX3D_X3DTransformNode,
      CX3D_Transform, CX3D_X3DGeometryNode, CX3D_X3DSpatialGeometryNode, CX3D_X3DBindableNode,
      CX3D_X3DBackgroundNode, CX3D_Background, CX3D_Box, CX3D_Cone, CX3D_Cylinder, CX3D_Sphere,
      CX3D_LineSet, CX3D_X3DGeometricPropertyNode, CX3D_X3DCoordinateNode, CX3D_Coordinate,
      CX3D_X3DComposedGeometryNode, CX3D_IndexedFaceSet, CX3D_Normal, CX3D_Text,
      CX3D_X3DFontStyleNode, CX3D_FontStyle, CX3D_Billboard, CX3D_Terrain, CX3D_Inline, CX3D_Script,
      CX3D_SharpText, CX3D_Cdata, CX3D_Contour, CX3D_ScatterChart, CX3D_Series, CX3D_ChartNode,
      CX3D_GridChartNode>();
}

TEST(X3DNodeType, CheckedCastOfNullIsNull) {
  // The static_cast selects the non-const overload; a bare nullptr would suit both pointer
  // overloads of X3DNodeCast and be ambiguous.
  EXPECT_EQ(X3DNodeCast<CX3D_Shape>(static_cast<CX3DNodeBase *>(nullptr)), nullptr);
  EXPECT_EQ(X3DNodeAs<CX3D_X3DGeometryNode>(static_cast<CX3DNodeBase *>(nullptr)), nullptr);
}

} // namespace
