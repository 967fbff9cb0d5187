/*
 * Checks the 3D page handler: turning type names into ids and ids into nodes, binding children to
 * their parents' slots, and finding, renaming and deleting objects. Two tables drive the type
 * tests. The other tests share a fixture with one page; they build a tree, change it through the
 * handler and then compare the tree links, the slots and the id map, which have to agree after
 * each change. Reports, message boxes and logged engine calls show what a step announced besides
 * its return value.
 */
#include "sdk/x3d/X3DHandler.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/x3d/X3D_Background.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_Transform.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// One element name in three spellings, with the id that all three must give.
struct TypeRow {
  const char16_t *lower;
  const char16_t *upper;
  const char16_t *mixed;
  int type;
};

// The ids have gaps (18, 19, 26, 27, 29 and 33 are not used here), so a row's position is not its
// id: background is the 18th row but has id 20.
const std::vector<TypeRow> kNamedTypes = {
    {u"x3d", u"X3D", u"X3d", 1},
    {u"x3dchildnode", u"X3DCHILDNODE", u"X3DChildNode", 2},
    {u"x3dboundedobject", u"X3DBOUNDEDOBJECT", u"X3DBoundedObject", 3},
    {u"x3dgroupingnode", u"X3DGROUPINGNODE", u"X3DGroupingNode", 4},
    {u"group", u"GROUP", u"Group", 5},
    {u"scene", u"SCENE", u"Scene", 6},
    {u"x3dshapenode", u"X3DSHAPENODE", u"X3DShapeNode", 7},
    {u"shape", u"SHAPE", u"Shape", 8},
    {u"x3dappearancenode", u"X3DAPPEARANCENODE", u"X3DAppearanceNode", 9},
    {u"appearance", u"APPEARANCE", u"Appearance", 10},
    {u"x3dappearancechildnode", u"X3DAPPEARANCECHILDNODE", u"X3DAppearanceChildNode", 11},
    {u"x3dmaterialnode", u"X3DMATERIALNODE", u"X3DMaterialNode", 12},
    {u"material", u"MATERIAL", u"Material", 13},
    {u"x3dtransformnode", u"X3DTRANSFORMNODE", u"X3DTransformNode", 14},
    {u"transform", u"TRANSFORM", u"Transform", 15},
    {u"x3dgeometrynode", u"X3DGEOMETRYNODE", u"X3DGeometryNode", 16},
    {u"x3dspatialgeometrynode", u"X3DSPATIALGEOMETRYNODE", u"X3DSpatialGeometryNode", 17},
    {u"background", u"BACKGROUND", u"Background", 20},
    {u"box", u"BOX", u"Box", 21},
    {u"cone", u"CONE", u"Cone", 22},
    {u"cylinder", u"CYLINDER", u"Cylinder", 23},
    {u"sphere", u"SPHERE", u"Sphere", 24},
    {u"lineset", u"LINESET", u"LineSet", 25},
    {u"coordinate", u"COORDINATE", u"Coordinate", 28},
    {u"indexedfaceset", u"INDEXEDFACESET", u"IndexedFaceSet", 30},
    {u"normal", u"NORMAL", u"Normal", 31},
    {u"text", u"TEXT", u"Text", 32},
    {u"fontstyle", u"FONTSTYLE", u"FontStyle", 34},
    {u"billboard", u"BILLBOARD", u"Billboard", 35},
    {u"terrain", u"TERRAIN", u"Terrain", 36},
    {u"inline", u"INLINE", u"Inline", 37},
    {u"script", u"SCRIPT", u"Script", 38},
    {u"#text", u"#TEXT", u"#Text", 39},
    {u"#cdata-section", u"#CDATA-SECTION", u"#CData-Section", 40},
    {u"contour3d", u"CONTOUR3D", u"Contour3D", 41},
    {u"scatterchart", u"SCATTERCHART", u"ScatterChart", 42},
    {u"series", u"SERIES", u"Series", 43},
};

TEST(X3DHandlerTypes, NamesInAnyLetterCaseGiveTheirTypeAndOthersNone) {
  for (const TypeRow &row : kNamedTypes) {
    SCOPED_TRACE(qm::ToUtf8(CString(row.lower)));
    EXPECT_EQ(CX3DHandler::GetX3dObjectType(row.lower), row.type);
    EXPECT_EQ(CX3DHandler::GetX3dObjectType(row.upper), row.type);
    EXPECT_EQ(CX3DHandler::GetX3dObjectType(row.mixed), row.type);
  }
  // Near misses such as a cut name, an extra letter, an accented letter or a trailing space give
  // 0: the whole name has to match, and nothing is trimmed.
  for (const char16_t *name : {u"", u"svg", u"transforms", u"x3dbindablenode", u"#comment", u"bo",
                               u"boxx", u"x3dspatialgeometrynodes", u"sc\u00e9ne", u"box "})
    EXPECT_EQ(CX3DHandler::GetX3dObjectType(name), 0) << qm::ToUtf8(CString(name));
}

// Lower-casing follows the full case mapping: a few other letters become ASCII letters.
TEST(X3DHandlerTypes, LettersThatLowerToAsciiReachTheirType) {
  const std::vector<std::pair<const char16_t *, int>> rows = {
      {u"BAC\u212AGROUND", 20}, {u"\u0130nline", 37}, {u"L\u0130NESET", 25}, {u"\u212Ax3d", 0}};
  for (const auto &[name, type] : rows)
    EXPECT_EQ(CX3DHandler::GetX3dObjectType(name), type) << qm::ToUtf8(CString(name));
}

// Names are compared in their exact case, for example Scene but script. Type 39 has no row because
// the factory test handles it apart.
struct MadeRow {
  int type;
  const char16_t *name;
};

// Element names of the classes the factory builds, as their constructors set them.
const std::vector<MadeRow> kMadeTypes = {
    {1, u"x3d"},         {6, u"Scene"},           {8, u"Shape"},       {10, u"Appearance"},
    {13, u"Material"},   {15, u"Transform"},      {20, u"Background"}, {21, u"Box"},
    {22, u"Cone"},       {23, u"Cylinder"},       {24, u"Sphere"},     {25, u"LineSet"},
    {28, u"Coordinate"}, {30, u"IndexedFaceSet"}, {31, u"Normal"},     {32, u"Text"},
    {34, u"FontStyle"},  {35, u"Billboard"},      {36, u"Terrain"},    {37, u"Inline"},
    {38, u"script"},     {40, u"cdata"},          {41, u"Contour3D"},  {42, u"ScatterChart"},
    {43, u"Series"},
};

TEST(X3DHandlerTypes, FactoryBuildsEachClassAndRefusesTheRest) {
  // Collects the message boxes, so each refused id can be checked for exactly one box and its
  // text.
  qm::ScriptedAnswerer answers;
  CX3DHandler page;
  CX3D_Transform source;
  source.Set_translation(1, 2, 3);
  int refused = 0;
  // Goes one id past each end of the table, from -1 to 44, which makes 46 ids.
  for (int type = -1; type <= 44; ++type) {
    SCOPED_TRACE(type);
    const auto made = std::find_if(kMadeTypes.begin(), kMadeTypes.end(),
                                   [type](const MadeRow &row) { return row.type == type; });
    const std::size_t boxesBefore = answers.Messages().size();
    CX3DNodeBase *node = page.CreateX3dObjectType(type, nullptr);
    if (type == 39) {
      ASSERT_NE(node, nullptr) << "the text node is made, its element name is its own";
      EXPECT_EQ(node->Get_pg_type(), 39);
    } else if (made != kMadeTypes.end()) {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->Get_pg_type(), type);
      EXPECT_EQ(CString(node->Get_pg_nodename()), made->name);
      EXPECT_EQ(node->GetX3DHandler(), &page);
      EXPECT_EQ(node->GetParent(), nullptr);
    } else {
      EXPECT_EQ(node, nullptr);
      ASSERT_EQ(answers.Messages().size(), boxesBefore + 1);
      EXPECT_EQ(answers.Messages().back().text, u"error : not defined x3d object type.");
      ++refused;
    }
    // The node was made without a parent, so no tree owns it and the test has to free it.
    delete node;
  }
  // Of the 46 ids, 25 have a row in kMadeTypes and 39 is the text node, which leaves 20 refusals.
  EXPECT_EQ(refused, 46 - 26) << "ids 0, 2-5, 7, 9, 11, 12, 14, 16-19, 26, 27, 29, 33 and two "
                                 "outside the table";
  // A template is copied into the new node.
  auto *clone = static_cast<CX3D_Transform *>(page.CreateX3dObjectType(15, &source));
  EXPECT_EQ(clone->Get_translation()[2], 3.0f);
  delete clone;
}

class X3DHandlerTest : public X3DPageTest {
protected:
  // Takes the address of project, which belongs to the base class and therefore exists before the
  // page and outlives it.
  X3DTestPage page{&project};
};

// A child type put below a parent type, with the expected answer and report. A false answer does
// not prove that nothing was bound: 28 under 30 answers false without a report, yet the end of the
// test finds such a Coordinate in its parent's slot.
struct BindRow {
  int child;
  int parent;
  bool answer;
  const char *report; // null: none
};

TEST_F(X3DHandlerTest, BindingFillsTheParentsSlotOrReports) {
  const std::vector<BindRow> rows = {
      {10, 8, true, nullptr},
      {10, 15, false, "Could not set appearance node."},
      {13, 10, true, nullptr},
      {13, 8, false, "Could not set material node."},
      {21, 8, true, nullptr},
      {30, 8, true, nullptr},
      {41, 8, true, nullptr},
      {42, 15, false, "Could not set geometry node."},
      {36, 6, false, "Could not set geometry node."},
      {28, 25, false, nullptr},
      {28, 30, false, nullptr},
      {28, 8, false, nullptr},
      {31, 30, false, nullptr},
      {34, 32, false, nullptr},
      {32, 8, false, nullptr},
      {37, 8, false, nullptr},
      {15, 6, false, nullptr},
  };
  for (const BindRow &row : rows) {
    SCOPED_TRACE(std::to_string(row.child) + " under " + std::to_string(row.parent));
    // Counted before the two nodes are added, so a row without a report also shows that adding
    // them reports nothing.
    const std::size_t reportsBefore = Reports().size();
    // Each row gets a new parent, so a slot filled by an earlier row cannot change the answer.
    CX3DNodeBase *parent = page.Add(page.Scene(), row.parent);
    CX3DNodeBase *child = page.Add(parent, row.child);
    EXPECT_EQ(page.UpdateNodeAttribute(child), row.answer);
    const std::vector<std::string> reports = Reports();
    if (row.report != nullptr) {
      ASSERT_EQ(reports.size(), reportsBefore + 1);
      EXPECT_EQ(reports.back(), row.report);
    } else {
      EXPECT_EQ(reports.size(), reportsBefore);
    }
  }
  // The slots filled: a later child of one kind replaces the earlier one.
  CX3DNodeBase *shape = page.Add(page.Scene(), DEF_X3D_SHAPE);
  CX3DNodeBase *first = page.Add(shape, DEF_X3D_BOX);
  page.UpdateNodeAttribute(first);
  CX3DNodeBase *second = page.Add(shape, DEF_X3D_SPHERE);
  page.UpdateNodeAttribute(second);
  EXPECT_EQ(page.GetGeometryFromShape(shape), second);
  // The same pair as the row 32 under 8: the answer is false, and the Sphere keeps the slot.
  CX3DNodeBase *text = page.Add(shape, DEF_X3D_TEXT);
  page.UpdateNodeAttribute(text);
  EXPECT_EQ(page.GetGeometryFromShape(shape), second) << "a Text does not take the slot";
  CX3DNodeBase *faceSet = page.Add(shape, DEF_X3D_INDEXED_FACESET);
  CX3DNodeBase *coordinate = page.Add(faceSet, DEF_X3D_COORDINATE);
  page.UpdateNodeAttribute(coordinate);
  EXPECT_EQ(page.GetCoordinateFromIndexedFaceSet(faceSet), coordinate);
  // No Normal was added, so binding the Coordinate must leave the other slot null.
  EXPECT_EQ(static_cast<CX3D_IndexedFaceSet *>(faceSet)->Get_normal(), nullptr);
}

// Setting the id attribute of a Shape also enters the Shape in the page's id map. An id that is
// already in the map is refused before the node changes, which is why the second Shape still has
// an empty id afterwards.
TEST_F(X3DHandlerTest, IdMapKeepsTheFirstShapeOfAnId) {
  CX3DNodeBase *first = page.Add(page.Scene(), DEF_X3D_SHAPE);
  CX3DNodeBase *second = page.Add(page.Scene(), DEF_X3D_SHAPE);
  EXPECT_TRUE(page.UpdateAttribute(first, u"id", u"box1", false, false));
  EXPECT_TRUE(Reported("info : Add Object : box1"));
  EXPECT_FALSE(page.UpdateAttribute(second, u"id", u"box1", false, false));
  EXPECT_EQ(Reports().back(), "error : Exist Object Id ; box1");
  EXPECT_EQ(CString(second->Get_id()), u"");
  // The map already holds this id, and that is enough for a refusal even when the holder is the
  // same node. The entry itself survives, as the next lookup shows.
  EXPECT_FALSE(page.UpdateAttribute(first, u"id", u"box1", false, false)) << "its own id again";
  EXPECT_EQ(page.GetObjectFromMapList(u"box1"), first);
  EXPECT_EQ(page.GetObjectFromMapList(u"BOX1"), nullptr) << "ids are case-sensitive";

  // A new id leaves the old one free.
  EXPECT_TRUE(page.UpdateAttribute(first, u"id", u"box2", false, false));
  EXPECT_TRUE(Reported("info : Del Object : box1"));
  EXPECT_EQ(page.GetObjectFromMapList(u"box1"), nullptr);
  EXPECT_EQ(page.GetObjectFromMapList(u"box2"), first);
  EXPECT_FALSE(page.DelObjectFromMapList(u"gone"));
  EXPECT_EQ(Reports().back(), "error : Not Del Variable : gone");
  // The type narrows the search: the id belongs to a Shape, so asking for a Box with that id finds
  // nothing.
  EXPECT_EQ(page.GetObjectById(page.GetRootObject(), u"box2", DEF_X3D_SHAPE), first);
  EXPECT_EQ(page.GetObjectById(page.GetRootObject(), u"box2", DEF_X3D_BOX), nullptr);
  EXPECT_EQ(page.GetObjectById(first, u"box2", 0), nullptr) << "the parent itself is not searched";

  // A null object is announced in a message box and not in the report log, hence Boxes() here.
  EXPECT_FALSE(page.UpdateAttribute(nullptr, u"id", u"x", false, false));
  EXPECT_EQ(Boxes().back(), "The object is null. So update failed.");
}

// The engines know an object by its id, so a rename has to take the old name out of both engines
// and register each handler again under the new one. Within the removals the task engine comes
// first; the registrations follow the order of the functions in the script.
TEST_F(X3DHandlerTest, NewIdReregistersTheScriptsOfTheSubtree) {
  CX3DNodeBase *box = page.AddBoxObject(page.Scene(), u"old");
  CX3DNodeBase *shape = box->GetParent();
  page.AddScript(shape, u"function _onclick()\nend\nfunction _ontask()\nend\n");
  // Drops the calls made while the script was added, so that the lists below hold only those of
  // the rename.
  log.calls.clear();
  EXPECT_TRUE(page.UpdateAttribute(shape, u"id", u"new", false, true));
  const std::vector<EngineCall> removed = log.Only("remove");
  ASSERT_EQ(removed.size(), 2u);
  // A removal names the object under its old id and leaves the last two fields empty; there is one
  // for each engine, not one for each function.
  EXPECT_EQ(removed[0], (EngineCall{"task", "remove", "page3d", "old", "", ""}));
  EXPECT_EQ(removed[1], (EngineCall{"event", "remove", "page3d", "old", "", ""}));
  const std::vector<EngineCall> registered = log.Only("register");
  ASSERT_EQ(registered.size(), 2u);
  EXPECT_EQ(registered[0].engine, "event");
  EXPECT_EQ(registered[0].object, "new");
  EXPECT_EQ(registered[0].function, "_onclick");
  EXPECT_EQ(registered[1].engine, "task");
  EXPECT_EQ(registered[1].function, "_ontask");
  EXPECT_TRUE(page.GetModify());
  EXPECT_TRUE(project.GetModifyProject());
}

TEST_F(X3DHandlerTest, ObjectPathsReachShapeGeometryMaterialAndTransform) {
  // The id itself contains a dot, so a path has to be split at its last dot: a.b.translation means
  // object a.b and attribute translation. A split at the first dot would look for an object a,
  // which does not exist.
  CX3DNodeBase *box = page.AddBoxObject(page.Scene(), u"a.b");
  auto *transform = static_cast<CX3D_Transform *>(box->GetParent()->GetParent());
  // The attribute is looked for on several nodes of the object: translation is found on the
  // Transform two levels above the box, and isPickable on the Shape between them.
  EXPECT_TRUE(page.SetObjectAttribute(u"a.b.translation", u"1,2,3"));
  EXPECT_EQ(transform->Get_translation()[1], 2.0f);
  EXPECT_TRUE(page.SetObjectAttribute(u"a.b.isPickable", u"false"));
  EXPECT_FALSE(static_cast<CX3D_Shape *>(box->GetParent())->Get_isPickable());
  EXPECT_TRUE(page.SetObjectAttribute(u"a.b.size", u"4,5,6"));
  EXPECT_FALSE(page.SetObjectAttribute(u"a.b.nothing", u"1"));
  EXPECT_FALSE(page.SetObjectAttribute(u"a.translation", u"1,1,1")) << "no object a";
  // Without a dot, or with nothing before it, the path names no object and is refused.
  EXPECT_FALSE(page.SetObjectAttribute(u"translation", u"1,1,1"));
  EXPECT_FALSE(page.SetObjectAttribute(u".translation", u"1,1,1"));

  VariableStruct var;
  // The suffix picks one component: translation is 1,2,3 by now, so translation_y is 2, written
  // with six decimals.
  EXPECT_TRUE(page.GetAttributeFromShapeNode(static_cast<CX3D_Shape *>(box->GetParent()),
                                             u"translation_y", &var));
  EXPECT_EQ(CString(var.value), u"2.000000");

  // An Inline under a Transform takes the Transform's attributes.
  CX3DNodeBase *inlined = page.Create_Inline(nullptr, u"in1", u"other.x3d");
  auto *inlineTransform = static_cast<CX3D_Transform *>(inlined->GetParent());
  EXPECT_TRUE(page.SetObjectAttribute(u"in1.translation", u"7,8,9"));
  EXPECT_EQ(inlineTransform->Get_translation()[0], 7.0f);
  EXPECT_FALSE(page.SetObjectAttribute(u"in1.url", u"x.x3d")) << "only the Transform is asked";
}

TEST_F(X3DHandlerTest, BackgroundColourFindsAddsOrDoesNothing) {
  page.Set_background_color(0.1f, 0.2f, 0.3f);
  auto *made = dynamic_cast<CX3D_Background *>(page.Scene()->GetFirstChild());
  ASSERT_NE(made, nullptr) << "added as the Scene's first child";
  EXPECT_EQ(made->Get_skyColor()[2], 0.3f);
  // The second call has to find the node made by the first and recolour it, so the pointer kept in
  // made shows the new colour.
  page.Set_background_color(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(made->Get_skyColor()[0], 0.5f);
  EXPECT_EQ(made->GetNextSibling(), nullptr) << "no second Background";

  // A handler without any tree has nowhere to put a Background; the call just has to return.
  CX3DHandler bare;
  bare.Set_background_color(1, 1, 1);
  X3DTestPage sceneless(&project, u"sceneless");
  sceneless.DeleteObjectOnlyChild(sceneless.GetRootObject());
  // Cleared after the deletion, so that the last check tells about the colour call alone.
  sceneless.SetModify(false);
  sceneless.Set_background_color(1, 1, 1);
  EXPECT_EQ(sceneless.GetRootObject()->GetFirstChild(), nullptr);
  EXPECT_FALSE(sceneless.GetModify());
}

TEST_F(X3DHandlerTest, DeletionsOfTheRootAndOfStrangersAnswerFalse) {
  CX3DNodeBase *stranger = page.CreateX3dObjectType(DEF_X3D_SHAPE, nullptr);
  CX3DNodeBase *other = page.Add(page.Scene(), DEF_X3D_TRANSFORM);
  // Sets only the upward link: the node now points at a parent whose child list does not contain
  // it.
  stranger->SetParent(other);
  // Gives that parent a child of its own, so the search goes through a list and fails to find the
  // stranger in it.
  page.Add(other, DEF_X3D_SHAPE);
  EXPECT_FALSE(page.DeleteObjectWithChild(stranger)) << "its parent does not hold it";
  EXPECT_TRUE(page.GetModifyMemory());

  // The same mismatch with a parent that has no children at all, a case announced by a message
  // box.
  CX3DNodeBase *empty = page.Add(page.Scene(), DEF_X3D_TRANSFORM);
  CX3DNodeBase *orphan = page.CreateX3dObjectType(DEF_X3D_SHAPE, nullptr);
  orphan->SetParent(empty);
  EXPECT_FALSE(page.DeleteObjectWithChild(orphan));
  // The Korean part says that the child object could not be found.
  EXPECT_EQ(Boxes().back(), "DeleteObjectWithChild - 자식객체를 찾지 못하였습니다.");
  // A refused deletion leaves the node alive, and no tree holds these two, so the test frees them.
  delete stranger;
  delete orphan;

  // False does not mean that nothing happened: the root pointer is null afterwards, so a caller
  // must not go on using the old tree.
  EXPECT_FALSE(page.DeleteObjectWithChild(page.GetRootObject()));
  EXPECT_EQ(page.GetRootObject(), nullptr);
}

TEST_F(X3DHandlerTest, RandomDeletionsKeepSlotsAndMapOnTheTree) {
  // The standard fixes the output of mt19937 for a given seed, so a failing round can be repeated
  // with the same deletions.
  std::mt19937 random(20261215);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    X3DTestPage tree(&project, u"random");
    std::vector<CString> ids;
    for (int i = 0; i < 12; ++i) {
      CString id;
      id.Format(u"s%d", i);
      ids.push_back(id);
      CX3DNodeBase *parent = tree.Scene();
      // Boxes 2, 5, 8 and 11 go below the Transform of the box before them: the map answers with
      // the Shape, and its parent is the Transform. Deleting s1's Transform with its children
      // therefore has to remove s2 as well.
      if (i % 3 == 2)
        parent = tree.GetObjectFromMapList(ids[i - 1])->GetParent();
      CX3DNodeBase *box = tree.AddBoxObject(parent, id);
      // Boxes 0, 4 and 8 also get an IndexedFaceSet, which takes over the Shape's geometry slot
      // and has slots of its own for Coordinate and Normal.
      if (i % 4 == 0) {
        CX3DNodeBase *faceSet = tree.Add(box->GetParent(), DEF_X3D_INDEXED_FACESET);
        tree.UpdateNodeAttribute(faceSet);
        tree.UpdateNodeAttribute(tree.Add(faceSet, DEF_X3D_COORDINATE));
        tree.UpdateNodeAttribute(tree.Add(faceSet, DEF_X3D_NORMAL));
      }
      tree.AddScript(box->GetParent(), u"function _onclick()\nend\n");
    }
    for (int step = 0; step < 6; ++step) {
      // The list is built anew for each step, because the deletion before may have freed nodes
      // that an older list still points at.
      std::vector<CX3DNodeBase *> nodes;
      std::vector<CX3DNodeBase *> todo = {tree.Scene()};
      while (!todo.empty()) {
        CX3DNodeBase *node = todo.back();
        todo.pop_back();
        nodes.push_back(node);
        for (CX3DNodeBase *child = node->GetFirstChild(); child != nullptr;
             child = child->GetNextSibling())
          todo.push_back(child);
      }
      // With only the Scene left there is nothing to delete, and the modulo below would divide by
      // zero.
      if (nodes.size() < 2)
        break;
      // The walk puts the Scene at index 0, and the added 1 keeps it from being drawn, so the next
      // step still has a place to start. With 5 nodes the index is 1 to 4.
      CX3DNodeBase *victim = nodes[1 + random() % (nodes.size() - 1)];
      switch (random() % 3) {
      case 0:
        EXPECT_TRUE(tree.DeleteObjectWithChild(victim));
        break;
      case 1:
        // The victim can be any kind of node below the Scene, so no particular answer is expected.
        tree.DeleteShapeWithChild(victim);
        break;
      default:
        tree.DeleteObjectOnlyChild(victim);
        // Only the children go in this case, so the victim may still be read; after the other two
        // deletions it must not be touched.
        EXPECT_EQ(victim->GetFirstChild(), nullptr);
        break;
      }
      // The list of ids still has all twelve names, those of deleted boxes included.
      ExpectTreeConsistent(tree, ids);
    }
  }
}

TEST_F(X3DHandlerTest, LookupsFollowTheObjectStructure) {
  CX3DNodeBase *box = page.AddBoxObject(page.Scene(), u"b1");
  CX3DNodeBase *shape = box->GetParent();
  // A box object is a Transform holding a Shape holding the Box, so the lookups from the geometry
  // go up one or two levels, and the material is reached through the Shape's Appearance.
  EXPECT_EQ(page.GetShapeFromGeometry(box), shape);
  EXPECT_EQ(page.GetTransformFromGeometry(box), shape->GetParent());
  EXPECT_EQ(page.GetMaterialFromGeometry(box),
            page.GetMaterialFromAppearance(page.GetAppearanceFromShape(shape)));
  EXPECT_NE(page.GetMaterialFromGeometry(box), nullptr);
  EXPECT_EQ(page.GetShapeFromGeometry(shape), nullptr) << "a Shape is no geometry";
  EXPECT_EQ(page.SearchFirstNode(page.GetRootObject(), DEF_X3D_BOX), box);
  EXPECT_EQ(page.GetChildTailNode(shape), box);
  // An Inline counts as geometry here, although binding one under a Shape answers false in the
  // table above.
  EXPECT_TRUE(CX3DHandler::IsGeometryNode(page.Add(page.Scene(), DEF_X3D_INLINE)));
  EXPECT_FALSE(CX3DHandler::IsGeometryNode(page.Add(page.Scene(), DEF_X3D_COORDINATE)));

  // Starting from the Box, the deletion takes the whole object: its id leaves the map and its
  // Transform leaves the tree.
  EXPECT_TRUE(page.DeleteShapeWithChild(box));
  EXPECT_EQ(page.GetObjectFromMapList(u"b1"), nullptr);
  EXPECT_EQ(page.SearchFirstNode(page.GetRootObject(), DEF_X3D_TRANSFORM), nullptr);
}

} // namespace
