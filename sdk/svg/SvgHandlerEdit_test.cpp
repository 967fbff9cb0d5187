/*
 * Exercises structural edits on an SVG page: z-order moves, grouping and ungrouping, deletion by
 * name or href, attribute writes, deep copies, and copy and paste. The tests build a small node
 * tree through a shared page fixture, call an edit method of the page, then read back the child
 * order, the id map, the modified flags and the recorded message boxes or project reports. Nodes
 * are held as raw pointers, so loops that clear the page build their nodes again for each case.
 * The copy and paste tests extend the same fixture with a group and a rectangle and hold copy
 * buffers by shared pointer.
 */
#include "sdk/svg/SvgHandler.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgCopyBuffer.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeTransform.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using NodeList = CSvgHandler::NodeList;

// GoogleTest constructs a new fixture for each test, so a test starts with its own project, page
// and message record. Within one test these are shared, and the recorded boxes add up from call to
// call.
class EditTest : public ::testing::Test {
protected:
  // Walks direct children only; nodes nested in a group do not appear, so a test must look inside
  // the group separately.
  std::vector<CString> ChildIds(CSvgNodeBase *parent) {
    std::vector<CString> ids;
    for (CSvgNodeBase *c = parent->GetFirstChild(); c; c = c->GetNextSibling())
      ids.emplace_back(c->Get_id());
    return ids;
  }
  // Checks parent and sibling links of the child list besides its order.
  void ExpectChildren(CSvgNodeBase *parent, const std::vector<CString> &ids) {
    EXPECT_EQ(ChildIds(parent), ids);
    // The first child must have a null previous sibling and each later one must point at the node
    // visited just before it. A move that repairs only the forward links therefore fails here even
    // when the ids come out in the right order.
    CSvgNodeBase *prev = nullptr;
    for (CSvgNodeBase *c = parent->GetFirstChild(); c; c = c->GetNextSibling()) {
      EXPECT_EQ(c->GetParent(), parent);
      EXPECT_EQ(c->GetPrevSibling(), prev);
      prev = c;
    }
  }
  CSvgNodeBase *Root() { return page.GetRootObject(); }
  // Rectangles A, B, C, D under the root, in the maps.
  std::vector<CSvgNodeBase *> FourRects() {
    std::vector<CSvgNodeBase *> nodes;
    // Creation order gives the indexes used by the tests: 0 is A, 1 is B, 2 is C and 3 is D.
    for (const char16_t *id : {u"A", u"B", u"C", u"D"})
      nodes.push_back(page.Add(nullptr, DEF_NODE_RECT, id));
    page.MapAll();
    return nodes;
  }

  // Member order matters: page is given the address of project, so project has to be constructed
  // before it and destroyed after it. The answerer comes first and so outlives both.
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
};

// The selection may arrive in any order. C, A, B comes back as A, B, C, because the result follows
// the sibling order of the tree.
TEST_F(EditTest, SortingFollowsDocumentOrderAndDropsDuplicates) {
  const auto n = FourRects();
  NodeList sorted;
  page.SortingList(&sorted, {n[2], n[0], n[1]});
  EXPECT_EQ(sorted, (NodeList{n[0], n[1], n[2]}));
  EXPECT_TRUE(BoxTexts(answers).empty());

  NodeList once;
  // D is passed twice but kept once. The repeat is reported in a box rather than refused, and the
  // remaining nodes are still sorted.
  page.SortingList(&once, {n[3], n[1], n[3]});
  EXPECT_EQ(once, (NodeList{n[1], n[3]}));
  EXPECT_EQ(BoxTexts(answers), std::vector<CString>{u"Group Index Error"});
}

// Each case applies one move to a fresh A, B, C, D and compares the whole sibling order, so nodes
// that were not selected are checked too.
TEST_F(EditTest, ZOrderMoves) {
  struct Case {
    const char *name;
    std::vector<int> selected;
    std::function<void(const NodeList &)> move;
    std::vector<CString> order;
  };
  // The selected numbers index A to D. Sending A and C to the back puts each at the start in turn,
  // so C ends up before A: C, A, B, D. Forward must begin with the last selected node: C passes D,
  // then B passes D, giving A, D, B, C. Beginning with B would swap B and C and then swap them
  // back. Backward runs the other way: B passes A, then C passes A.
  const Case cases[] = {
      {"front",
       {0, 2},
       [&](const NodeList &l) { page.SetObjectBringtofront(l); },
       {u"B", u"D", u"A", u"C"}},
      {"back",
       {0, 2},
       [&](const NodeList &l) { page.SetObjectBringtoback(l); },
       {u"C", u"A", u"B", u"D"}},
      {"forward",
       {1, 2},
       [&](const NodeList &l) { page.SetObjectBringforward(l); },
       {u"A", u"D", u"B", u"C"}},
      {"backward",
       {1, 2},
       [&](const NodeList &l) { page.SetObjectSendbackward(l); },
       {u"B", u"C", u"A", u"D"}},
      {"forward one",
       {1},
       [&](const NodeList &l) { page.SetObjectBringforward(l); },
       {u"A", u"C", u"B", u"D"}},
      {"backward one",
       {1},
       [&](const NodeList &l) { page.SetObjectSendbackward(l); },
       {u"B", u"A", u"C", u"D"}},
      {"forward at the end stays",
       {2, 3},
       [&](const NodeList &l) { page.SetObjectBringforward(l); },
       {u"A", u"B", u"C", u"D"}},
      {"backward at the start stays",
       {0, 1},
       [&](const NodeList &l) { page.SetObjectSendbackward(l); },
       {u"A", u"B", u"C", u"D"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the page ends the life of the previous case's nodes, so the pointers are fetched
    // again below instead of being kept across cases.
    page.DeleteAllObject();
    const auto n = FourRects();
    NodeList list;
    for (int i : c.selected)
      list.push_back(n[i]);
    // Cleared after the nodes are built, so that the flag checked below can only come from the
    // move.
    page.SetModify(false);
    c.move(list);
    ExpectChildren(Root(), c.order);
    // This also holds for the two cases whose order stays the same: a move call marks the page
    // even when the selection is already at the end it moves towards.
    EXPECT_TRUE(page.GetModify());
  }
}

// The second argument is the sibling to land next to: A is put after C, giving B, C, A, D. A null
// sibling for the move by previous puts D at the very start.
TEST_F(EditTest, SiblingMovesRefuseABrokenList) {
  const auto n = FourRects();
  EXPECT_TRUE(page.MoveObjectByNext(n[0], n[2]));
  ExpectChildren(Root(), {u"B", u"C", u"A", u"D"});
  EXPECT_TRUE(page.MoveObjectByPrev(n[3], nullptr));
  ExpectChildren(Root(), {u"D", u"B", u"C", u"A"});
  // The root has no sibling list to move in. This refusal is silent, since the box list checked
  // below holds only the message of the next call.
  EXPECT_FALSE(page.MoveObjectByNext(Root(), nullptr));
  // A node that is neither first nor linked to a previous sibling.
  n[2]->SetPrevSibling(nullptr);
  // C still has B before it in the list, but its back link is now null. The page refuses to move
  // it because a node without a previous sibling has to be its parent's first child.
  EXPECT_FALSE(page.MoveObjectByNext(n[2], nullptr));
  EXPECT_EQ(BoxTexts(answers), std::vector<CString>{u"잘못된 노드의 경로입니다."});
  // Puts back the true link: the order at this point is D, B, C, A, so B precedes C.
  n[2]->SetPrevSibling(n[1]);
}

TEST_F(EditTest, GroupingMovesTheSelectionToTheFront) {
  const auto n = FourRects();
  page.SetModify(false);
  // The selection is given as C, A, yet the group holds A, C: children keep document order, not
  // selection order. The group itself goes after the remaining siblings, and it can be found by
  // its new id at once.
  CSvgNodeBase *group = page.SetGroupEvent({n[2], n[0]});
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Get_pg_type(), DEF_NODE_G);
  ExpectChildren(Root(), {u"B", u"D", CString(group->Get_id())});
  ExpectChildren(group, {u"A", u"C"});
  EXPECT_EQ(page.GetObjectFromMapList(group->Get_id()), group);
  EXPECT_TRUE(page.GetModify());
}

// One logic component refuses the whole selection: no group is made, the ordinary rectangle A
// stays where it was, and the user gets a message.
TEST_F(EditTest, LogicComponentsAreNotGrouped) {
  const auto n = FourRects();
  CSvgNodeUse *logic = page.Use(nullptr, u"L1");
  logic->Set_type(u"logic_svg");
  EXPECT_EQ(page.SetGroupEvent({n[0], logic}), nullptr);
  EXPECT_EQ(BoxTexts(answers),
            std::vector<CString>{
                u"Info : Logic Component could not grouping! Logic Component are included."});
  ExpectChildren(Root(), {u"A", u"B", u"C", u"D", u"L1"});
}

// The corners of a rectangle on screen, drawn with its own transform under the given parents.
std::vector<qm::gfx::Point2F> ScreenCorners(CSvgNodeRect &rect,
                                            const std::vector<CSvgNodeGbase *> &parents) {
  // Matrices are multiplied from the inside out: the rectangle's own transform applies first, then
  // each parent in the order given. Parents must therefore be listed from the nearest to the
  // outermost.
  qm::gfx::Matrix3x2 world = NodeTransform(rect);
  for (CSvgNodeGbase *parent : parents)
    world = world * NodeTransform(*parent);
  const float x = rect.Get_x(), y = rect.Get_y(), w = rect.Get_width(), h = rect.Get_height();
  std::vector<qm::gfx::Point2F> corners;
  for (qm::gfx::Point2F p : {qm::gfx::Point2F{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}})
    corners.push_back(world.TransformPoint(p));
  // The corners always come in the same order, so two results can be compared index by index.
  return corners;
}

// Ungrouping has to fold the group's transform into each child. Comparing screen corners before
// and after tests the combined effect without fixing how it is split between translation, rotation
// and scale.
TEST_F(EditTest, UngroupKeepsChildrenWhereTheyWereOnScreen) {
  // The cases fill these fields by position: translation, rotation in degrees, scale, then centre.
  // Reordering them would silently change the cases.
  struct Transform {
    float tx, ty, rotation, sx, sy, cx, cy;
  };
  struct Case {
    const char *name;
    Transform group, child;
  };
  // The uneven group scale is paired with a child that has no rotation. Over a turned child it
  // would skew the rectangle, and translation, rotation and scale together cannot express a skew.
  // A mirror is still expressible, because mirroring a turn of 10 degrees equals a turn of -10
  // degrees applied to the mirrored shape.
  const Case cases[] = {
      {"translated, rotated and scaled group", {10, 20, 30, 2, 2, 0, 0}, {1, 1, 0, 1, 1, 0, 0}},
      {"centred group over a turned child",
       {-5, 40, 45, 1.5f, 1.5f, 20, 10},
       {3, -2, 60, 0.5f, 2, 5, 5}},
      {"uneven group scale over an upright child",
       {0, 0, 90, 3, 0.5f, 0, 0},
       {7, 7, 0, 1, 1, 2, 2}},
      {"mirrored group", {100, 0, 0, -1, 1, 0, 0}, {5, 5, 10, 1, 1, 0, 0}},
  };
  const auto apply = [](CSvgNodeGbase &node, const Transform &t) {
    node.Set_pg_xtranslate(t.tx, false);
    node.Set_pg_ytranslate(t.ty, false);
    node.Set_pg_rotation(t.rotation, false);
    node.Set_pg_xscale(t.sx, false);
    node.Set_pg_yscale(t.sy, false);
    node.Set_pg_xcenter(t.cx, false);
    node.Set_pg_ycenter(t.cy, false);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    page.DeleteAllObject();
    page.Add(nullptr, DEF_NODE_RECT, u"before");
    auto *group = static_cast<CSvgNodeGbase *>(page.Add(nullptr, DEF_NODE_G, u"G"));
    page.Add(nullptr, DEF_NODE_RECT, u"after");
    auto *rect = static_cast<CSvgNodeRect *>(page.Add(group, DEF_NODE_RECT, u"R"));
    page.Add(group, DEF_NODE_RECT, u"R2");
    page.Add(group, DEF_NODE_SCRIPT, u"S");
    page.MapAll();
    rect->Set_x(2);
    rect->Set_y(3);
    rect->Set_width(40);
    rect->Set_height(10);
    apply(*group, c.group);
    apply(*rect, c.child);
    // Must be taken before ungrouping, which rewrites the rectangle's transform and removes the
    // group.
    const auto expected = ScreenCorners(*rect, {group});

    NodeList released;
    page.SetModify(false);
    page.SetUnGroupEvent({group}, &released);
    EXPECT_TRUE(page.GetModify());
    // The children take the group's own place between its neighbours, in their old order, instead
    // of going to the end of the root.
    ExpectChildren(Root(), {u"before", u"R", u"R2", u"after"});
    // Only R and R2 are released. The script child S is neither handed back nor moved to the root.
    EXPECT_EQ(released.size(), 2u);
    EXPECT_EQ(page.GetObjectFromMapList(u"G"), nullptr);
    // The child is moved, not copied: the id still leads to the same object, which is why rect may
    // be used after the group has gone.
    EXPECT_EQ(page.GetObjectFromMapList(u"R"), rect);

    // No parents are passed now, so the rectangle's own transform alone has to give the earlier
    // corners. The tolerance allows for float rounding in the recomputed transform.
    const auto actual = ScreenCorners(*rect, {});
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << "corner " << i;
      EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << "corner " << i;
    }
    // The absorbed transform is written when the page is saved.
    EXPECT_TRUE(rect->Get_b_pg_xtranslate() && rect->Get_b_pg_ytranslate());
    EXPECT_TRUE(rect->Get_b_pg_rotation() && rect->Get_b_pg_xscale() && rect->Get_b_pg_yscale());
    // The child keeps its own centre, so any difference caused by the group's centre has to end up
    // in the translation.
    EXPECT_EQ(rect->Get_pg_xcenter(), c.child.cx);
  }
}

TEST_F(EditTest, UngroupOfTheExampleGroup) {
  auto *group = static_cast<CSvgNodeGbase *>(page.Add(nullptr, DEF_NODE_G, u"G"));
  auto *rect = static_cast<CSvgNodeRect *>(page.Add(group, DEF_NODE_RECT, u"R"));
  group->Set_pg_xtranslate(10, true);
  group->Set_pg_ytranslate(20, true);
  group->Set_pg_xscale(2, true);
  group->Set_pg_yscale(2, true);
  group->Set_pg_rotation(30, true);
  rect->Set_pg_xtranslate(1, true);
  rect->Set_pg_ytranslate(1, true);
  NodeList released;
  page.SetUnGroupEvent({group}, &released);
  // The child's own offset turns and grows with the group: (1, 1) rotated by 30 degrees and
  // doubled, then moved by (10, 20).
  const double c = std::cos(std::acos(-1.0) / 6), s = std::sin(std::acos(-1.0) / 6);
  // One sixth of pi is 30 degrees, so c is about 0.866 and s is 0.5. The expected translation is
  // then about 10.732 across and 22.732 down.
  EXPECT_NEAR(rect->Get_pg_xtranslate(), 10 + 2 * (c - s), 1e-4);
  EXPECT_NEAR(rect->Get_pg_ytranslate(), 20 + 2 * (s + c), 1e-4);
  EXPECT_NEAR(rect->Get_pg_xscale(), 2, 1e-5);
  EXPECT_NEAR(rect->Get_pg_yscale(), 2, 1e-5);
  EXPECT_NEAR(rect->Get_pg_rotation(), 30, 1e-4);
}

// Ungrouping acts on a selection of exactly one group. A plain rectangle and a pair of groups are
// both left alone, with nothing released.
TEST_F(EditTest, UngroupDoesNothingForOtherSelections) {
  const auto n = FourRects();
  CSvgNodeBase *g1 = page.Add(nullptr, DEF_NODE_G, u"G1");
  CSvgNodeBase *g2 = page.Add(nullptr, DEF_NODE_G, u"G2");
  page.Add(g1, DEF_NODE_RECT, u"in1");
  NodeList released;
  page.SetUnGroupEvent({n[0]}, &released);
  page.SetUnGroupEvent({g1, g2}, &released);
  EXPECT_TRUE(released.empty());
  ExpectChildren(Root(), {u"A", u"B", u"C", u"D", u"G1", u"G2"});
}

// With no drawable child there is nothing to release: the script goes away together with its
// group, and A and B become neighbours with intact links.
TEST_F(EditTest, UngroupOfAScriptOnlyGroupRemovesBoth) {
  page.Add(nullptr, DEF_NODE_RECT, u"A");
  CSvgNodeBase *group = page.Add(nullptr, DEF_NODE_G, u"G");
  page.Add(nullptr, DEF_NODE_RECT, u"B");
  page.Add(group, DEF_NODE_SCRIPT, u"S");
  page.MapAll();
  NodeList released;
  page.SetUnGroupEvent({group}, &released);
  EXPECT_TRUE(released.empty());
  ExpectChildren(Root(), {u"A", u"B"});
}

// Covers names with a star at the start, at the end, at both places and alone, as well as exact
// names. A run of stars works like one star.
TEST_F(EditTest, DeletionByNamePatterns) {
  struct Case {
    const char16_t *name;
    bool result;
    std::vector<CString> left;
  };
  // The defs node survives even where the pattern fits its id, as with "*_x" and "*". For "a*",
  // both a_x and the node literally named a*b go. The nested "inner" does not show in the root's
  // list, so its case is judged by the result alone. An empty name matches nothing and returns
  // false.
  const Case cases[] = {
      {u"*_x", true, {u"defs_x", u"a*b", u"b"}},
      {u"***_x", true, {u"defs_x", u"a*b", u"b"}},
      {u"a*", true, {u"defs_x", u"b", u"c_x"}},
      {u"a*b*", true, {u"defs_x", u"a_x", u"b", u"c_x"}},
      {u"*", true, {u"defs_x"}},
      {u"b", true, {u"defs_x", u"a_x", u"a*b", u"c_x"}},
      {u"inner", true, {u"defs_x", u"a_x", u"a*b", u"b", u"c_x"}},
      {u"nothing", false, {u"defs_x", u"a_x", u"a*b", u"b", u"c_x"}},
      {u"", false, {u"defs_x", u"a_x", u"a*b", u"b", u"c_x"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    page.DeleteAllObject();
    page.Add(nullptr, DEF_NODE_DEFS, u"defs_x");
    page.Add(nullptr, DEF_NODE_RECT, u"a_x");
    page.Add(nullptr, DEF_NODE_RECT, u"a*b");
    CSvgNodeBase *b = page.Add(nullptr, DEF_NODE_G, u"b");
    page.Add(b, DEF_NODE_RECT, u"inner");
    page.Add(nullptr, DEF_NODE_RECT, u"c_x");
    page.MapAll();
    // The result tells whether something was deleted, so a name that fits no node gives false and
    // leaves the tree as it was.
    EXPECT_EQ(page.DeleteObjectByName(c.name), c.result);
    EXPECT_EQ(ChildIds(Root()), c.left);
  }
}

// The instances store "#Valve", and the argument matches with or without the hash. The search goes
// down into groups: u2 is removed from g, but the emptied group stays, and u3 stays because it
// refers to another symbol.
TEST_F(EditTest, DeletionByHrefWithOrWithoutHash) {
  for (const char16_t *href : {u"Valve", u"#Valve"}) {
    page.DeleteAllObject();
    CSvgNodeUse *u1 = page.Use(nullptr, u"u1");
    u1->Set_href(u"#Valve");
    CSvgNodeBase *group = page.Add(nullptr, DEF_NODE_G, u"g");
    CSvgNodeUse *u2 = page.Use(group, u"u2");
    u2->Set_href(u"#Valve");
    CSvgNodeUse *u3 = page.Use(nullptr, u"u3");
    u3->Set_href(u"#Pump");
    page.MapAll();
    page.DeleteObjectByHref(Root(), href);
    EXPECT_EQ(ChildIds(Root()), (std::vector<CString>{u"g", u"u3"}));
    EXPECT_EQ(group->GetFirstChild(), nullptr);
  }
}

// An address is a node id, a dot and an attribute name. The node is found through the id map, so a
// rectangle nested in a group is reached by its id alone.
TEST_F(EditTest, AttributeByAddress) {
  CSvgNodeBase *group = page.Add(nullptr, DEF_NODE_G, u"g");
  auto *rect = static_cast<CSvgNodeRect *>(page.Add(group, DEF_NODE_RECT, u"r1"));
  page.MapAll();
  page.SetModify(false);
  project.SetModifyProject(false);
  EXPECT_TRUE(page.SetObjectAttribute(u"r1.width", u"42"));
  EXPECT_EQ(rect->Get_width(), 42);
  // A script's write as the page runs marks nothing for saving.
  EXPECT_FALSE(page.GetModify());
  EXPECT_FALSE(project.GetModifyProject());
  // An empty id, an address without a dot and an id that is not on the page are each refused with
  // false.
  EXPECT_FALSE(page.SetObjectAttribute(u".width", u"1"));
  EXPECT_FALSE(page.SetObjectAttribute(u"r1", u"1"));
  EXPECT_FALSE(page.SetObjectAttribute(u"r2.width", u"1"));
  // A new id moves the node in the map.
  EXPECT_TRUE(page.SetObjectAttribute(u"r1.id", u"r9"));
  EXPECT_EQ(page.GetObjectFromMapList(u"r9"), rect);
  EXPECT_EQ(page.GetObjectFromMapList(u"r1"), nullptr);
}

// An edit box binds to a page variable as a text does: its interface and variable rows write
// through the page, which binds it; only a bound box saves its binding.
TEST_F(EditTest, AnEditBoxBindsToThePageVariableItNames) {
  CSvgNodePgAttribute *speed = page.Variable(nullptr, u"float", u"speed", u"2.5");
  auto *box = static_cast<CSvgNodePgEditBox *>(page.Add(nullptr, DEF_NODE_PG_EDITBOX, u"box"));
  page.MapAll();
  const auto saved = [&] { return SavedText(*box); };
  // The saved text before binding serves as the baseline; the later checks compare against it, so
  // they do not depend on the box's other attributes.
  const std::u16string unbound = saved();
  EXPECT_EQ(unbound.find(u"interface"), std::u16string::npos);
  EXPECT_TRUE(page.UpdateAttribute(box, u"interface", u"true", false, false));
  EXPECT_TRUE(page.UpdateAttribute(box, u"variable", u"#speed", false, false));
  // The box points at the variable's own value storage rather than at a copy of it.
  EXPECT_EQ(box->GetBoundVariable().pValue, speed->GetValuePointer());
  EXPECT_EQ(saved(), unbound + u" interface=\"true\" variable=\"#speed\"");
  // A name without its "#" binds nothing and says how to write it.
  EXPECT_TRUE(page.UpdateAttribute(box, u"variable", u"speed", false, false));
  EXPECT_EQ(box->GetBoundVariable().pValue, nullptr);
  const std::vector<CString> reports = ReportTexts(project);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(),
            CString(u"error : speed - Interface first char must # character. Write \"#speed\"."));
  // Interface off forgets the binding and writes none.
  EXPECT_TRUE(page.UpdateAttribute(box, u"interface", u"false", false, false));
  EXPECT_TRUE(box->Get_variable().IsEmpty());
  EXPECT_EQ(saved(), unbound);
}

// Copies made without a parent stay outside the tree, and the test releases them itself. The flags
// decide whether a copy carries the source's system id and where it is placed.
TEST_F(EditTest, DeepCopyKeepsIdsAndLinksItsSubtree) {
  CSvgNodeBase *group = page.Add(nullptr, DEF_NODE_G, u"g");
  page.Add(group, DEF_NODE_RECT, u"r1");
  page.Add(group, DEF_NODE_RECT, u"r2");
  // With false, true, false the copy has a system id of its own but keeps the visible ids of the
  // whole subtree.
  CSvgNodeBase *copy = page.CopyGroupObject(group, nullptr, false, true, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetParent(), nullptr);
  EXPECT_EQ(CString(copy->Get_id()), u"g");
  EXPECT_NE(copy->GetSystemID(), group->GetSystemID());
  ExpectChildren(copy, {u"r1", u"r2"});
  page.DeleteBufferObjectWithChild(copy);

  CSvgNodeBase *holder = page.Add(nullptr, DEF_NODE_G, u"holder");
  // With all flags true the copy goes inside the holder and shares the source's system id.
  CSvgNodeBase *kept = page.CopyGroupObject(group, holder, true, true, true);
  EXPECT_EQ(kept->GetSystemID(), group->GetSystemID());
  ExpectChildren(holder, {u"g"});
  ExpectChildren(kept, {u"r1", u"r2"});
  // The same holder with false, true, false gives a different place: the copy becomes a sibling
  // after the holder at root level, not its child.
  page.CopyGroupObject(group, holder, false, true, false);
  ExpectChildren(Root(), {u"g", u"holder", u"g"});
  EXPECT_EQ(page.CopyGroupObject(nullptr, nullptr, false, true, false), nullptr);

  // This CDATA node sits directly under the root instead of in a script, so copying it raises a
  // message.
  CSvgNodeBase *stray = page.Add(nullptr, DEF_NODE_CDATA, u"");
  page.DeleteBufferObjectWithChild(page.CopyGroupObject(stray, nullptr, false, true, false));
  EXPECT_EQ(
      BoxTexts(answers),
      std::vector<CString>{u"The CDATA SECTION contains arguments other than script arguments."});
}

// Restoring writes the stored state back into the live nodes instead of replacing them, so
// pointers and map entries held elsewhere stay valid.
TEST_F(EditTest, RestoreFromACopyAndFromAnotherShape) {
  CSvgNodeBase *group = page.Add(nullptr, DEF_NODE_G, u"g");
  auto *rect = static_cast<CSvgNodeRect *>(page.Add(group, DEF_NODE_RECT, u"r1"));
  page.MapAll();
  rect->Set_width(5);
  CSvgNodeBase *stored = page.CopyGroupObject(group, nullptr, false, true, true);
  rect->Set_width(99);
  // The result is false here even though the width returns from 99 to 5, and it is false for the
  // mismatched tree below as well. The two outcomes differ only in the report.
  EXPECT_FALSE(page.CloneObjectWithChild(group, stored));
  EXPECT_EQ(rect->Get_width(), 5);
  EXPECT_EQ(page.GetObjectFromMapList(u"r1"), rect);

  CSvgNodeBase *other = page.CopyGroupObject(group, nullptr, false, true, true);
  // The extra line gives the stored tree one child more than the live group, which is enough for
  // the restore to report a structural difference.
  page.InsertObjectTail(other, page.CreateSvgObjectType(DEF_NODE_LINE, nullptr));
  EXPECT_FALSE(page.CloneObjectWithChild(group, other));
  EXPECT_EQ(ReportTexts(project).back(),
            u"error : The source and target tree structures are different when performing undo.");
  EXPECT_EQ(page.GetObjectFromMapList(u"g"), group);
  page.DeleteBufferObjectWithChild(stored);
  page.DeleteBufferObjectWithChild(other);
}

// Adds a starting tree to the edit fixture: group g holding r1, and r2 beside it. The base class
// is constructed first, so the page is ready when this constructor uses it.
class CopyPasteTest : public EditTest {
protected:
  CopyPasteTest() {
    group = page.Add(nullptr, DEF_NODE_G, u"g");
    page.Add(group, DEF_NODE_RECT, u"r1");
    rect = static_cast<CSvgNodeRect *>(page.Add(nullptr, DEF_NODE_RECT, u"r2"));
    page.MapAll();
  }
  CSvgNodeBase *group = nullptr;
  CSvgNodeRect *rect = nullptr;
};

TEST_F(CopyPasteTest, TwoPastesGiveTwoIndependentSetsAtTheViewsOffsets) {
  const std::shared_ptr<const CSvgCopyBuffer> buffer = page.SetCopyObject({group, rect});
  ASSERT_EQ(buffer->GetNodes().size(), 2u);
  EXPECT_EQ(page.GetCopyObjectList(), buffer);
  // Nodes in the buffer belong to no parent and no page, which lets them outlive the page they
  // were copied from.
  for (CSvgNodeBase *copy : buffer->GetNodes()) {
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetSvgHandler(), nullptr);
  }
  page.SetModify(false);
  const NodeList first = page.SetPasteObject(nullptr, *buffer, 15);
  const NodeList second = page.SetPasteObject(nullptr, *buffer, 30);
  EXPECT_TRUE(page.GetModify());
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  // The sources have no translation of their own, so each pasted node's translation equals the
  // offset of its paste: 15 for the first, 30 for the second.
  for (const NodeList *pasted : {&first, &second}) {
    const float offset = pasted == &first ? 15 : 30;
    for (CSvgNodeBase *node : *pasted) {
      auto *graphic = static_cast<CSvgNodeGbase *>(node);
      EXPECT_EQ(node->GetParent(), Root());
      EXPECT_EQ(node->GetSvgHandler(), &page);
      EXPECT_EQ(graphic->Get_pg_xtranslate(), offset);
      EXPECT_EQ(graphic->Get_pg_ytranslate(), offset);
      EXPECT_TRUE(graphic->Get_b_pg_xtranslate() && graphic->Get_b_pg_ytranslate());
      EXPECT_EQ(page.GetObjectFromMapList(node->Get_id()), node);
    }
  }
  // New ids for every pasted node and the nodes inside pasted groups.
  std::set<std::u16string> ids;
  // Nine nodes: the two sources, four pasted nodes, and the child inside the original group and
  // inside each pasted group. If one id were repeated, the set would be smaller than the array.
  const CSvgNodeBase *all[] = {group,
                               rect,
                               first[0],
                               first[1],
                               second[0],
                               second[1],
                               first[0]->GetFirstChild(),
                               second[0]->GetFirstChild(),
                               group->GetFirstChild()};
  for (const CSvgNodeBase *node : all)
    ids.emplace(const_cast<CSvgNodeBase *>(node)->Get_id());
  EXPECT_EQ(ids.size(), std::size(all));
  EXPECT_NE(first[0]->GetFirstChild(), second[0]->GetFirstChild());
  // Pasting copies out of the buffer and leaves its nodes unattached, so the same buffer can be
  // pasted again.
  EXPECT_EQ(buffer->GetNodes()[0]->GetParent(), nullptr);
}

TEST_F(CopyPasteTest, PastingAfterTheSourcePageClosedOrCopiedAgain) {
  // Allocated on the heap so that the page can be destroyed in the middle of the test, while the
  // buffer is still held.
  auto *source = new TestPage(&project, ProjectFileKind::Picture, u"picture\\other.svg");
  CSvgNodeBase *shape = source->Add(nullptr, DEF_NODE_RECT, u"s1");
  auto *graphic = static_cast<CSvgNodeGbase *>(shape);
  CSvgNodeGradient *gradient =
      source->CreateGradient(DEF_NODE_LINEAR_GRADIENT, u"s1_GRAD", u"rgb(1,2,3)", u"rgb(4,5,6)");
  graphic->SetGradientNode(gradient);
  source->MapAll();
  // The shared copy list of the views holds the buffer; the page copies something else and
  // then closes.
  std::shared_ptr<const CSvgCopyBuffer> shared = source->SetCopyObject({shape});
  // A second copy gives the page a new buffer, and the removal then drops that one too. The first
  // buffer stays alive only through the shared pointer taken above.
  source->SetCopyObject({shape});
  source->RemoveCopyObject();
  delete source;
  SetActiveProject(&project);

  const NodeList pasted = page.SetPasteObject(nullptr, *shared, 15);
  ASSERT_EQ(pasted.size(), 1u);
  auto *copy = static_cast<CSvgNodeGbase *>(pasted[0]);
  // The gradient travels with the shape and is created anew in the destination page, with both of
  // its colour stops.
  ASSERT_NE(copy->GetGradientNode(), nullptr);
  EXPECT_EQ(copy->GetGradientNode()->GetSvgHandler(), &page);
  EXPECT_EQ(copy->GetGradientNode()->GetGradientStopCount(), 2);
  // Drops the last reference to the buffer. The pasted node must not depend on it.
  shared.reset();
  EXPECT_EQ(copy->GetParent(), Root());
}

TEST_F(CopyPasteTest, LinkLinesNeedBothEndsAndPinGraphicsStandForTheirPins) {
  CSvgNodeUse *a = page.Use(nullptr, u"ua");
  CSvgNodeUse *b = page.Use(nullptr, u"ub");
  CSvgNodeBase *line = page.Add(nullptr, DEF_NODE_POLYLINE, u"line");
  auto *link = static_cast<CSvgNodePgLink *>(page.Add(line, DEF_NODE_PG_LINK, u"link"));
  // Bound as the link factories bind: each end's instance knows the link.
  link->SetFromObject(a);
  link->SetToObject(b);
  a->AddLinkObject(link);
  b->AddLinkObject(link);
  CSvgNodePgPin *pin = page.Pin(nullptr, u"int", u"p");
  CSvgNodeBase *pinGraphic = page.Add(pin, DEF_NODE_CIRCLE, u"pg");
  page.MapAll();

  // The line needs both of its ends in the selection. With only one of them it is left out, so the
  // buffer holds just the instance.
  EXPECT_TRUE(page.SetCopyObject({line, a})->GetNodes().size() == 1u);
  const auto both = page.SetCopyObject({a, line, b});
  ASSERT_EQ(both->GetNodes().size(), 3u);
  // The line is second, as in the selection, although it comes after both instances in the tree:
  // the buffer keeps selection order.
  EXPECT_EQ(both->GetNodes()[1]->Get_pg_type(), DEF_NODE_POLYLINE);

  // Selecting the circle copies the pin that owns it, because the graphic is only the pin's
  // visible part.
  const auto pinCopy = page.SetCopyObject({pinGraphic});
  ASSERT_EQ(pinCopy->GetNodes().size(), 1u);
  EXPECT_EQ(pinCopy->GetNodes()[0]->Get_pg_type(), DEF_NODE_PG_PIN);
  const NodeList pasted = page.SetPasteObject(nullptr, *pinCopy, 15);
  ASSERT_EQ(pasted.size(), 1u);
  auto *pastedPin = static_cast<CSvgNodePgPin *>(pasted[0]);
  // The graphic moves, the pin takes a new variable name.
  auto *moved = static_cast<CSvgNodeGbase *>(pastedPin->GetFirstChild());
  EXPECT_EQ(moved->Get_pg_xtranslate(), 15);
  EXPECT_NE(CString(pastedPin->Get_variable()), u"p");
  // The new variable name starts with the old one and an underscore, which keeps it apart from the
  // source pin's variable.
  EXPECT_EQ(CString(pastedPin->Get_variable()).Left(2), u"p_");
}

// The search covers the listed nodes and their descendants. Type 0 accepts any type, another type
// must match as well as the id, ids are case sensitive, and a null list finds nothing.
TEST_F(CopyPasteTest, FindingByIdInAList) {
  const NodeList list = {group, rect};
  EXPECT_EQ(page.GetObjectFromListById(u"r1", &list, 0), group->GetFirstChild());
  EXPECT_EQ(page.GetObjectFromListById(u"r1", &list, DEF_NODE_RECT), group->GetFirstChild());
  EXPECT_EQ(page.GetObjectFromListById(u"r1", &list, DEF_NODE_LINE), nullptr);
  EXPECT_EQ(page.GetObjectFromListById(u"r2", &list, 0), rect);
  EXPECT_EQ(page.GetObjectFromListById(u"g", &list, DEF_NODE_G), group);
  EXPECT_EQ(page.GetObjectFromListById(u"R2", &list, 0), nullptr);
  EXPECT_EQ(page.GetObjectFromListById(u"r2", nullptr, 0), nullptr);
}

// A copied instance refers to its symbol by name only, and pasting looks that name up again in the
// receiving page.
TEST_F(CopyPasteTest, PastedUsesFindTheirSymbolInThePage) {
  CSvgNodeBase *defs = page.Add(nullptr, DEF_NODE_DEFS, u"");
  auto *symbol = static_cast<CSvgNodeSymbol *>(page.Add(defs, DEF_NODE_SYMBOL, u"Valve"));
  CSvgNodeUse *use = page.CreateUse(nullptr, u"v1", 0, 0, u"Valve", u"hmi", 0, 0, 0);
  ASSERT_NE(use, nullptr);
  ASSERT_EQ(use->GetTargetSymbol(), symbol);
  const auto buffer = page.SetCopyObject({use});
  // The copy keeps no pointer into the page it came from.
  EXPECT_EQ(static_cast<CSvgNodeUse *>(buffer->GetNodes()[0])->GetTargetSymbol(), nullptr);
  const NodeList pasted = page.SetPasteObject(nullptr, *buffer, 15);
  ASSERT_EQ(pasted.size(), 1u);
  auto *copy = static_cast<CSvgNodeUse *>(pasted[0]);
  EXPECT_EQ(copy->GetTargetSymbol(), symbol);
  ASSERT_NE(copy->GetSymbolChild(), nullptr);
  // The instance content must be built once. A further sibling here would mean that the copied
  // content was kept next to newly built content.
  EXPECT_EQ(copy->GetSymbolChild()->GetNextSibling(), nullptr);
  EXPECT_NE(CString(copy->Get_id()), u"v1");
}

// Every edit of the page's structure marks the page and the project modified.
TEST_F(EditTest, EveryEditMarksThePageModified) {
  struct Case {
    const char *name;
    std::function<void(const std::vector<CSvgNodeBase *> &)> edit;
  };
  // The selections are chosen so that each edit has something to do, for example A forward and C
  // backward. In the paste case the temporary buffer lives until the end of the full expression,
  // so it is still valid during the paste.
  const Case cases[] = {
      {"front", [&](const auto &n) { page.SetObjectBringtofront({n[0]}); }},
      {"back", [&](const auto &n) { page.SetObjectBringtoback({n[2]}); }},
      {"forward", [&](const auto &n) { page.SetObjectBringforward({n[0]}); }},
      {"backward", [&](const auto &n) { page.SetObjectSendbackward({n[2]}); }},
      {"next", [&](const auto &n) { page.MoveObjectByNext(n[0], n[1]); }},
      {"prev", [&](const auto &n) { page.MoveObjectByPrev(n[2], n[0]); }},
      {"group",
       [&](const auto &n) {
         page.SetGroupEvent({n[0], n[1]});
       }},
      {"delete", [&](const auto &n) { page.DeleteObjectEvent({n[3]}); }},
      {"by name", [&](const auto &) { page.DeleteObjectByName(u"B"); }},
      {"by pattern", [&](const auto &) { page.DeleteObjectByName(u"*"); }},
      {"paste",
       [&](const auto &n) { page.SetPasteObject(nullptr, *page.SetCopyObject({n[0]}), 15); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    page.DeleteAllObject();
    const auto n = FourRects();
    // Both flags are cleared after the setup, so building the rectangles cannot satisfy the checks
    // below.
    page.SetModify(false);
    project.SetModifyProject(false);
    c.edit(n);
    EXPECT_TRUE(page.GetModify());
    EXPECT_TRUE(project.GetModifyProject());
  }
}

} // namespace
