/*
 * Checks how an SVG page handler builds nodes from type codes, links them into a tree, moves,
 * finds and deletes them, and keeps the page's own fields and modified flags. Nodes are joined by
 * parent, first-child and sibling links, and most tree tests edit through the handler and then
 * walk those links to compare them with an expected order. Deletion tests use heap nodes that bump
 * a shared counter when destroyed, so a count tells which part of a tree was freed. Nodes on the
 * stack serve only where the handler must not free them. A root that is set by hand belongs to the
 * handler, which deletes it when it is destroyed.
 */
#include "sdk/svg/SvgHandler.h"

#include "tests/support/TempFolder.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeDesc.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Counts its destructions, so a test sees which nodes a deletion freed.
class CountedNode : public CSvgNodeBase {
public:
  // The counter must outlive the node, because the destructor writes through the pointer. Tests
  // therefore declare it before the handler, whose teardown may still free nodes.
  explicit CountedNode(int *deaths, const char16_t *id = u"") : m_deaths(deaths) { Set_id(id); }
  ~CountedNode() override { ++*m_deaths; }

private:
  // Not owned; the nodes of one test share the same counter.
  int *m_deaths;
};

// Gives the tests a root without reading a page file.
class RootedHandler : public CSvgHandler {
public:
  // Overwrites the pointer without freeing the root it replaces, so an earlier root has to be
  // destroyed first. The new root must come from new or the factory, since DestorySvgHandler
  // deletes it.
  void SetRoot(CSvgNodeBase *root) { m_pRootObject = root; }
  using CSvgHandler::GetSvgObjectType;
};

// Follows next links only, so a wrong parent or previous link does not show here, and a cycle
// would keep it from ending.
std::vector<CSvgNodeBase *> Children(CSvgNodeBase *parent) {
  std::vector<CSvgNodeBase *> list;
  for (CSvgNodeBase *c = parent->GetFirstChild(); c; c = c->GetNextSibling())
    list.push_back(c);
  return list;
}

// Checks the link invariants of parent's child list against the expected order.
void ExpectChildren(CSvgNodeBase *parent, const std::vector<CSvgNodeBase *> &expected) {
  // The forward order is compared first; the loop below then checks the back links, which this
  // comparison cannot see.
  EXPECT_EQ(Children(parent), expected);
  // Starting from null also requires the first child to have no previous sibling.
  CSvgNodeBase *prev = nullptr;
  for (CSvgNodeBase *c = parent->GetFirstChild(); c; c = c->GetNextSibling()) {
    EXPECT_EQ(c->GetParent(), parent);
    EXPECT_EQ(c->GetPrevSibling(), prev);
    prev = c;
  }
}

// Sorts the codes from -1 to 49 into three groups: those with a class of their own, those that
// give a plain base node, and the rest, which must give null. A new node type has to be added to
// the first table, or its code fails as an unexpected non-null result.
TEST(SvgHandlerFactory, EveryTypeCode) {
  // Codes whose class exists, with the element name its constructor gives.
  const std::map<int, std::u16string> built = {{DEF_NODE_SHARP_TEXT, u"#text"},
                                               {DEF_NODE_CDATA, u"#cdata-section"},
                                               {DEF_NODE_PG_EDITBOX, u"pg-editbox"},
                                               {DEF_NODE_IMAGE, u"image"},
                                               {DEF_NODE_DEFS, u"defs"},
                                               {DEF_NODE_DESC, u"desc"},
                                               {DEF_NODE_SCRIPT, u"script"},
                                               {DEF_NODE_CLIPPATH, u"clipPath"},
                                               {DEF_NODE_STYLE_ITEM, u"style_item"},
                                               {DEF_NODE_LINEAR_GRADIENT, u"linearGradient"},
                                               {DEF_NODE_RADIAL_GRADIENT, u"radialGradient"},
                                               {DEF_NODE_STOP, u"stop"},
                                               {DEF_NODE_SVG, u"svg"},
                                               {DEF_NODE_STYLE, u"style"},
                                               {DEF_NODE_G, u"g"},
                                               {DEF_NODE_TEXT, u"text"},
                                               {DEF_NODE_PATH, u"path"},
                                               {DEF_NODE_LINE, u"line"},
                                               {DEF_NODE_POLYLINE, u"polyline"},
                                               {DEF_NODE_POLYGON, u"polygon"},
                                               {DEF_NODE_CIRCLE, u"circle"},
                                               {DEF_NODE_ELLIPSE, u"ellipse"},
                                               {DEF_NODE_RECT, u"rect"},
                                               {DEF_NODE_POLYRECT, u"polygon"},
                                               {DEF_NODE_PG_TREND, u"pg-trend"},
                                               {DEF_NODE_PG_TRENDSERIES, u"pg-trendseries"},
                                               {DEF_NODE_PG_CONTOUR, u"pg-trend-contour"},
                                               {DEF_NODE_PG_CONTOUR2, u"pg-trend-contour"},
                                               {DEF_NODE_PG_TRENDTITLE, u"pg-trendtitle"},
                                               {DEF_NODE_PG_TRENDLEGEND, u"pg-trendlegend"},
                                               {DEF_NODE_PG_TRENDXAXIS, u"pg-trendxaxis"},
                                               {DEF_NODE_PG_TRENDYAXIS, u"pg-trendyaxis"},
                                               {DEF_NODE_PG_TRENDGRAPH, u"pg-trendgraph"},
                                               {DEF_NODE_PG_RESOURCE, u"pg-resource"},
                                               {DEF_NODE_PG_LOGIC, u"pg-logic"},
                                               {DEF_NODE_PG_HMI, u"pg-hmi"},
                                               {DEF_NODE_PG_PIN, u"pg-pin"},
                                               {DEF_NODE_PG_LINK, u"pg-link"},
                                               {DEF_NODE_PG_ATTRIBUTE, u"pg-attribute"},
                                               {DEF_NODE_PG_STRUCT, u"pg-struct"},
                                               {DEF_NODE_SYMBOL, u"symbol"},
                                               {DEF_NODE_USE, u"use"},
                                               {DEF_NODE_PG_SET_ATTRIBUTE, u"pg-set-attribute"},
                                               {DEF_NODE_PG_SET_PIN, u"pg-set-pin"},
                                               {DEF_NODE_TSPAN, u"tspan"}};
  // The trend parts have fixed ids; every other node gets a new one.
  const std::map<int, std::u16string> fixedIds = {{DEF_NODE_PG_TRENDTITLE, u"title"},
                                                  {DEF_NODE_PG_TRENDLEGEND, u"legend"},
                                                  {DEF_NODE_PG_TRENDXAXIS, u"xaxis"},
                                                  {DEF_NODE_PG_TRENDYAXIS, u"yaxis"},
                                                  {DEF_NODE_PG_TRENDGRAPH, u"graph"}};
  // Codes made as a plain base node, which keeps code 0.
  const std::set<int> plain = {-1, DEF_NODE_UNKNOWN, DEF_NODE_GBASE, 14, DEF_NODE_PG_WINDOW, 49};
  // One handler serves the whole loop, so the back pointer of each node can be compared with its
  // address. It is declared outside the loop and thus outlives the nodes.
  CSvgHandler handler;
  for (int code = -1; code <= 49; ++code) {
    SCOPED_TRACE(code);
    // A node fresh from the factory has no parent and is not in the handler's tree, so the caller
    // has to free it.
    std::unique_ptr<CSvgNodeBase> node(handler.CreateSvgObjectType(code, nullptr));
    if (built.count(code)) {
      // Stops the test on null, because the next lines dereference the node.
      ASSERT_NE(node, nullptr);
      // The name alone would not be enough: polygon and pg-trend-contour each belong to two codes,
      // and only the code tells those nodes apart.
      EXPECT_EQ(node->Get_pg_type(), code);
      EXPECT_EQ(std::u16string(node->Get_pg_nodename()), built.at(code));
    } else if (plain.count(code)) {
      ASSERT_NE(node, nullptr);
      // typeid on the dereferenced pointer gives the dynamic type, so a derived class would fail
      // here even if it reported code 0.
      EXPECT_EQ(typeid(*node), typeid(CSvgNodeBase));
      EXPECT_EQ(node->Get_pg_type(), 0);
      EXPECT_EQ(std::u16string(node->Get_pg_nodename()), u"none");
    } else {
      EXPECT_EQ(node, nullptr);
      // There is no node to look at, so the shared checks below are skipped.
      continue;
    }
    // rfind with position 0 can match only at the start of the string, so a result of 0 means the
    // id begins with ID_. The rest of a generated id is left unchecked.
    if (fixedIds.count(code))
      EXPECT_EQ(std::u16string(node->Get_id()), fixedIds.at(code));
    else
      EXPECT_EQ(std::u16string(node->Get_id()).rfind(u"ID_", 0), 0u);
    // Creation sets the handler link but no tree links; these come only with an insert.
    EXPECT_EQ(node->GetSvgHandler(), &handler);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(node->GetNextSibling(), nullptr);
  }
}

// The codes stand as plain numbers, so renumbering a constant makes this test fail instead of
// moving along with it. A name shared by two types, such as polygon, can yield only one of their
// codes, so the other type is never reached by name.
TEST(SvgHandlerTypeTable, ElementNamesMapToCodes) {
  const std::pair<const char16_t *, int> cases[] = {
      {u"pg-resource", 2},
      {u"pg-logic", 3},
      {u"pg-hmi", 4},
      {u"style", 5},
      {u"#text", 6},
      {u"#cdata-section", 7},
      {u"defs", 8},
      {u"symbol", 9},
      {u"desc", 10},
      {u"g", 12},
      {u"line", 13},
      {u"polyline", 15},
      {u"polygon", 16},
      {u"circle", 17},
      {u"ellipse", 18},
      {u"rect", 19},
      {u"text", 21},
      {u"image", 22},
      {u"pg-editbox", 23},
      {u"use", 24},
      {u"pg-trend", 25},
      {u"pg-trend-contour", 26},
      {u"pg-trendseries", 28},
      {u"pg-trendtitle", 29},
      {u"pg-trendlegend", 30},
      {u"pg-trendxaxis", 31},
      {u"pg-trendyaxis", 32},
      {u"pg-trendgraph", 33},
      {u"pg-pin", 34},
      {u"pg-link", 35},
      {u"path", 36},
      {u"script", 37},
      {u"pg-set-attribute", 39},
      {u"pg-attribute", 40},
      {u"pg-struct", 41},
      {u"clipPath", 43},
      {u"linearGradient", 44},
      {u"radialGradient", 45},
      {u"stop", 46},
      {u"pg-set-pin", 47},
      // Never made by name, other letter case, and names outside the table.
      {u"svg", 0},
      {u"style_item", 0},
      {u"clip-path", 0},
      {u"Rect", 0},
      {u"#comment", 0},
      {u"", 0},
      {u"none", 0},
  };
  // RootedHandler is used for its using-declaration, which makes GetSvgObjectType callable from
  // here.
  RootedHandler handler;
  for (const auto &[name, code] : cases)
    EXPECT_EQ(handler.GetSvgObjectType(name), code) << qm::ToUtf8(name);
}

// The factory first makes a node with a generated id and then copies the source over it, so the id
// of the source wins. The system id is not copied and stays distinct, which keeps a lookup by
// system id from confusing a copy with its source.
TEST(SvgHandlerFactory, SourceIsClonedOverTheNewId) {
  CSvgHandler handler;
  CSvgNodeDesc source;
  source.Set_id(u"d1");
  source.Set_text(u"about");
  std::unique_ptr<CSvgNodeBase> copy(handler.CreateSvgObjectType(DEF_NODE_DESC, &source));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy->Get_id()), u"d1");
  // The cast relies on the type code alone choosing the class, whatever the class of the source
  // is.
  EXPECT_EQ(std::u16string(static_cast<CSvgNodeDesc *>(copy.get())->Get_text()), u"about");
  EXPECT_NE(copy->GetSystemID(), source.GetSystemID());
  EXPECT_EQ(copy->GetSvgHandler(), &handler);

  // A source of another class gives only its base part.
  CSvgNodeBase plain;
  plain.Set_id(u"p");
  std::unique_ptr<CSvgNodeBase> mixed(handler.CreateSvgObjectType(DEF_NODE_DESC, &plain));
  EXPECT_EQ(std::u16string(mixed->Get_id()), u"p");
  // The plain source has no text to give, so the copy keeps the empty text it was made with.
  EXPECT_EQ(std::u16string(static_cast<CSvgNodeDesc *>(mixed.get())->Get_text()), u"");
}

TEST(SvgHandlerTree, InsertOperations) {
  CSvgHandler handler;
  // These nodes live on the stack, which works only because inserting takes no ownership and a
  // node's destructor does not delete its children.
  CSvgNodeBase parent, a, b, c, d, e;
  // A null parent is refused by all four inserts, and the node stays free to be inserted further
  // down.
  EXPECT_FALSE(handler.InsertObjectTail(nullptr, &a));
  EXPECT_FALSE(handler.InsertobjectHead(nullptr, &a));
  EXPECT_FALSE(handler.InsertObjectNext(nullptr, nullptr, &a));
  EXPECT_FALSE(handler.InsertObjectPrev(nullptr, nullptr, &a));
  // The list grows as b, then a b, then a b d, then a b c d, then e a b c d. The step that adds d
  // passes no sibling to InsertObjectNext, which then appends at the end.
  EXPECT_TRUE(handler.InsertObjectTail(&parent, &b));
  EXPECT_TRUE(handler.InsertobjectHead(&parent, &a));
  EXPECT_TRUE(handler.InsertObjectNext(&parent, nullptr, &d));
  EXPECT_TRUE(handler.InsertObjectNext(&parent, &b, &c));
  EXPECT_TRUE(handler.InsertObjectPrev(&parent, &a, &e));
  ExpectChildren(&parent, {&e, &a, &b, &c, &d});
  EXPECT_EQ(d.GetNextSibling(), nullptr);
  EXPECT_EQ(handler.GetChildHeadNode(&parent), &e);
  EXPECT_EQ(handler.GetChildTailNode(&parent), &d);
  // A node without children and a null node both give null, so a caller cannot tell them apart by
  // the result.
  EXPECT_EQ(handler.GetChildTailNode(&a), nullptr);
  EXPECT_EQ(handler.GetChildTailNode(nullptr), nullptr);
  EXPECT_EQ(handler.GetChildHeadNode(nullptr), nullptr);
}

// The setters on the nodes change links without the handler taking part, so the last child found
// by an earlier append may no longer be the last. An append that trusted a remembered tail without
// checking it would link d behind the detached c, or f behind d instead of e.
TEST(SvgHandlerTree, TailAppendFollowsLinkEditsMadeOutsideTheHandler) {
  CSvgHandler handler;
  CSvgNodeBase parent, a, b, c, d, e, f, g;
  for (CSvgNodeBase *node : {&a, &b, &c})
    handler.InsertObjectTail(&parent, node);
  // The last child cut off by hand.
  b.SetNextSibling(nullptr);
  // Clearing c's own links as well leaves nothing in c that still names the parent or b.
  c.SetPrevSibling(nullptr);
  c.SetParent(nullptr);
  handler.InsertObjectTail(&parent, &d);
  ExpectChildren(&parent, {&a, &b, &d});
  // A child linked after the last by hand, its parent set last.
  d.SetNextSibling(&e);
  // At this point d already leads to e while e has no parent yet; the append must cope with a
  // child that was joined in this order.
  e.SetPrevSibling(&d);
  e.SetParent(&parent);
  handler.InsertObjectTail(&parent, &f);
  ExpectChildren(&parent, {&a, &b, &d, &e, &f});
  EXPECT_EQ(handler.GetChildTailNode(&parent), &f);
  // The children dropped by hand.
  parent.SetFirstChild(nullptr);
  // The old children still point at the parent, but with no first child the list counts as empty.
  EXPECT_EQ(handler.GetChildTailNode(&parent), nullptr);
  handler.InsertObjectTail(&parent, &g);
  ExpectChildren(&parent, {&g});
  // A leftover link to f, the tail before the list was dropped, would show here.
  EXPECT_EQ(g.GetPrevSibling(), nullptr);
}

// Walking from the first child on every append would take about 200 million steps for 20000
// children (20000 * 19999 / 2). Only the order is asserted; a slow append shows up as a long run,
// not as a failure.
TEST(SvgHandlerTree, WideParentKeepsTheOrderOfAppends) {
  CSvgHandler handler;
  CSvgNodeBase parent;
  // Sized once and never grown, because the links hold the addresses of the elements.
  std::vector<CSvgNodeBase> children(20000);
  for (CSvgNodeBase &child : children)
    handler.InsertObjectTail(&parent, &child);
  std::vector<CSvgNodeBase *> expected;
  for (CSvgNodeBase &child : children)
    expected.push_back(&child);
  ExpectChildren(&parent, expected);
  EXPECT_EQ(handler.GetChildTailNode(&parent), &children.back());
}

TEST(SvgHandlerTree, DefsNodeIsFoundDepthFirstFromTheNodeItself) {
  CSvgHandler handler;
  CSvgNodeBase root, group, shape;
  // Made by the factory so that it carries the type code and element name of a defs node, unlike
  // the plain nodes around it.
  std::unique_ptr<CSvgNodeBase> defs(handler.CreateSvgObjectType(DEF_NODE_DEFS, nullptr));
  handler.InsertObjectTail(&root, &shape);
  handler.InsertObjectTail(&root, &group);
  handler.InsertObjectTail(&group, defs.get());
  // The search passes the childless shape, enters group and finds defs one level down. The start
  // node itself counts as a match, as the next check shows.
  EXPECT_EQ(handler.GetDefsNode(&root), defs.get());
  EXPECT_EQ(handler.GetDefsNode(defs.get()), defs.get());
  EXPECT_EQ(handler.GetDefsNode(&shape), nullptr);
  EXPECT_EQ(handler.GetDefsNode(nullptr), nullptr);
}

TEST(SvgHandlerTree, JumpLinkObjectMovesNodes) {
  // Records the messages the handler raises, so the test can compare their texts and also prove
  // that a successful move raises none.
  qm::ScriptedAnswerer answers;
  CSvgHandler handler;
  CSvgNodeBase from, to, a, b, c, x;
  for (CSvgNodeBase *n : {&a, &b, &c})
    handler.InsertObjectTail(&from, n);
  handler.InsertObjectTail(&to, &x);

  // Without a sibling the node goes to the end of the target list.
  EXPECT_TRUE(handler.JumpLinkObject(&to, nullptr, &from, &a));
  ExpectChildren(&from, {&b, &c});
  ExpectChildren(&to, {&x, &a});
  // With a sibling the node goes directly after it: x a becomes x c a.
  EXPECT_TRUE(handler.JumpLinkObject(&to, &x, &from, &c));
  ExpectChildren(&from, {&b});
  ExpectChildren(&to, {&x, &c, &a});
  EXPECT_TRUE(answers.Messages().empty());

  // Two different failures follow: first a missing target parent, then a node that is not among
  // the children of the source parent. Their messages differ only in the case of one letter, which
  // tells the two apart.
  EXPECT_FALSE(handler.JumpLinkObject(nullptr, nullptr, &from, &b));
  CSvgNodeBase loose;
  EXPECT_FALSE(handler.JumpLinkObject(&to, nullptr, &from, &loose));
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, u"error : Jump Link object.");
  EXPECT_EQ(messages[1].text, u"error : Jump Link Object.");
  // A refused move must leave the source list as it was; unlinking b before checking the target
  // would lose it.
  ExpectChildren(&from, {&b});
}

TEST(SvgHandlerDelete, WithChildDeletesSubtreeAndUnlinks) {
  int deaths = 0;
  CSvgHandler handler;
  CSvgNodeBase parent;
  auto *a = new CountedNode(&deaths);
  auto *b = new CountedNode(&deaths);
  auto *c = new CountedNode(&deaths);
  auto *grandchild = new CountedNode(&deaths);
  for (CSvgNodeBase *n : {a, b, c})
    handler.InsertObjectTail(&parent, n);
  handler.InsertObjectTail(b, grandchild);

  EXPECT_TRUE(handler.DeleteObjectWithChild(b));
  // b and its grandchild are gone, while the siblings on both sides of b are now joined to each
  // other.
  EXPECT_EQ(deaths, 2);
  ExpectChildren(&parent, {a, c});
  // Deleting marks both flags; inserting alone sets neither, as the next test shows.
  EXPECT_TRUE(handler.GetModify());
  EXPECT_TRUE(handler.GetModifyMemory());
  // Removes the first child and then the only one left, so the parent's first-child link has to be
  // moved and finally cleared.
  EXPECT_TRUE(handler.DeleteObjectWithChild(a));
  EXPECT_TRUE(handler.DeleteObjectWithChild(c));
  EXPECT_EQ(parent.GetFirstChild(), nullptr);
  EXPECT_EQ(deaths, 4);
  EXPECT_FALSE(handler.DeleteObjectWithChild(nullptr));
}

// A node can name a parent that does not list it. The handler must notice this before it frees
// anything, because here the node is on the stack and still has a child.
TEST(SvgHandlerDelete, NodeMissingFromItsParentsListChangesNothing) {
  qm::ScriptedAnswerer answers;
  int deaths = 0;
  CSvgHandler handler;
  CSvgNodeBase parent, listed;
  handler.InsertObjectTail(&parent, &listed);
  CountedNode stray(&deaths);
  auto *child = new CountedNode(&deaths);
  handler.InsertObjectTail(&stray, child);
  // Sets only the upward link; the child list of the parent stays as it was.
  stray.SetParent(&parent);

  // This parent has other children, so the search runs through them and fails without a message.
  // With the childless parent further down, the same call also reports a message.
  EXPECT_FALSE(handler.DeleteObjectWithChild(&stray));
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(stray.GetFirstChild(), child);
  EXPECT_FALSE(handler.GetModify());
  EXPECT_FALSE(handler.GetModifyMemory());
  EXPECT_TRUE(answers.Messages().empty());

  CSvgNodeBase empty;
  stray.SetParent(&empty);
  EXPECT_FALSE(handler.DeleteObjectWithChild(&stray));
  EXPECT_EQ(stray.GetFirstChild(), child);
  ASSERT_EQ(answers.Messages().size(), 1u);
  // The text says that the child object was not found.
  EXPECT_EQ(answers.Messages()[0].text, u"DeleteObjectWithChild - 자식객체를 찾지 못하였습니다.");
  stray.SetParent(nullptr);
  // Frees the heap child, which would leak otherwise. The count reaches 1 and not 2, because stray
  // itself is destroyed only at the end of the test.
  handler.DeleteObjectOnlyChild(&stray);
  EXPECT_EQ(deaths, 1);
}

TEST(SvgHandlerDelete, DeletingTheRootClearsIt) {
  int deaths = 0;
  RootedHandler handler;
  auto *root = new CountedNode(&deaths);
  handler.InsertObjectTail(root, new CountedNode(&deaths));
  handler.SetRoot(root);
  // The result is false although both nodes were freed, so false does not always mean that nothing
  // happened. After this call the caller must not use the root again.
  EXPECT_FALSE(handler.DeleteObjectWithChild(root));
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(handler.GetRootObject(), nullptr);
}

TEST(SvgHandlerDelete, AllObjectKeepsTheRootAndDestroyFreesTheTree) {
  int deaths = 0;
  RootedHandler handler;
  auto *root = new CountedNode(&deaths);
  handler.SetRoot(root);
  for (int i = 0; i < 3; ++i)
    handler.InsertObjectTail(root, new CountedNode(&deaths));
  // Puts one node a level deeper, so the count shows that whole subtrees go and not just the
  // direct children.
  handler.InsertObjectTail(root->GetFirstChild(), new CountedNode(&deaths));
  handler.DeleteAllObject();
  // Three children and one grandchild are freed; the root stays and can take new children.
  EXPECT_EQ(deaths, 4);
  EXPECT_EQ(handler.GetRootObject(), root);
  EXPECT_EQ(root->GetFirstChild(), nullptr);
  handler.InsertObjectTail(root, new CountedNode(&deaths));
  handler.DestorySvgHandler();
  // The four from before, plus the new child and the root.
  EXPECT_EQ(deaths, 6);
  EXPECT_EQ(handler.GetRootObject(), nullptr);
}

// From the page path the handler also derives a side file with the extension dat, and it drops the
// copy of each whose name ends in a tilde. The real files must survive.
TEST(SvgHandlerDelete, DestroyRemovesTheAutosaveCopy) {
  const qm::test::TempFolder folder("svg-handler");
  const std::filesystem::path page = folder.Path() / "page.svg";
  const std::filesystem::path autosave = folder.Path() / "page.svg~";
  const std::filesystem::path side = folder.Path() / "page.dat";
  const std::filesystem::path sideAutosave = folder.Path() / "page.dat~";
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the handler exists.
  std::ofstream(page) << "page";
  std::ofstream(autosave) << "copy";
  std::ofstream(side) << "side";
  std::ofstream(sideAutosave) << "side copy";
  {
    // The block ends the handler's life before the checks; its destructor does the removal.
    CSvgHandler handler;
    handler.SetSvgFileName(qm::FromUtf8(page.string()));
    EXPECT_EQ(qm::ToUtf8(handler.GetSvgFileName()), page.string());
  }
  EXPECT_TRUE(std::filesystem::exists(page));
  EXPECT_TRUE(std::filesystem::exists(side));
  EXPECT_FALSE(std::filesystem::exists(autosave));
  EXPECT_FALSE(std::filesystem::exists(sideAutosave));
}

// Buffer subtrees hang outside the handler's root. Clearing one frees everything below the top
// node and keeps the top, while deleting it takes the top as well.
TEST(SvgHandlerDelete, BufferObjects) {
  int deaths = 0;
  CSvgHandler handler;
  auto *top = new CountedNode(&deaths);
  auto *child = new CountedNode(&deaths);
  handler.InsertObjectTail(top, child);
  handler.InsertObjectTail(child, new CountedNode(&deaths));
  handler.MemoryBufferClear(top);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(top->GetFirstChild(), nullptr);
  handler.InsertObjectTail(top, new CountedNode(&deaths));
  EXPECT_TRUE(handler.DeleteBufferObjectWithChild(top));
  EXPECT_EQ(deaths, 4);
  // Null counts as success here, whereas DeleteObjectWithChild returns false for it.
  EXPECT_TRUE(handler.DeleteBufferObjectWithChild(nullptr));
  handler.DeleteBufferObject(new CountedNode(&deaths));
  EXPECT_EQ(deaths, 5);
  EXPECT_TRUE(handler.GetModify());
}

// Runs random edits on the real tree and on a simple model of it, then compares the two. A link
// left wrong by one operation can stay hidden until a later one uses it, which the short fixed
// cases above may not reach.
TEST(SvgHandlerTree, RandomInsertMoveAndDeleteKeepLinksConsistent) {
  int deaths = 0;
  RootedHandler handler;
  auto *root = new CountedNode(&deaths);
  handler.SetRoot(root);
  // The seed is fixed, but a failing run need not repeat exactly: the picks go through maps
  // ordered by node address, and the distributions may differ between standard libraries.
  std::mt19937 rng(20261215);
  // The model: every live node with its expected children in order.
  std::map<CSvgNodeBase *, std::vector<CSvgNodeBase *>> model{{root, {}}};
  // Holds no entry for the root, so picking from this map can never choose the root for a move or
  // a delete.
  std::map<CSvgNodeBase *, CSvgNodeBase *> parentOf;
  int created = 1;
  // Needs a container with at least one entry, since size() - 1 would wrap around on an empty one.
  auto pick = [&](auto &container) {
    auto it = container.begin();
    std::advance(it, std::uniform_int_distribution<size_t>(0, container.size() - 1)(rng));
    return it->first;
  };
  for (int step = 0; step < 3000; ++step) {
    const int op = std::uniform_int_distribution<int>(0, 9)(rng);
    // Seven of ten draws insert, so the tree tends to grow. Below three nodes every draw inserts,
    // which keeps parentOf from being empty when the other branches pick from it.
    if (op < 7 || model.size() < 3) {
      CSvgNodeBase *parent = pick(model);
      // The reference stays valid when the new node gets its own entry further down, because
      // std::map does not move its elements.
      auto &kids = model[parent];
      auto *node = new CountedNode(&deaths);
      ++created;
      // The range includes kids.size(), which stands for no sibling.
      const size_t at = std::uniform_int_distribution<size_t>(0, kids.size())(rng);
      CSvgNodeBase *sibling = at < kids.size() ? kids[at] : nullptr;
      switch (op % 4) {
      case 0:
        handler.InsertObjectTail(parent, node);
        kids.push_back(node);
        break;
      case 1:
        handler.InsertobjectHead(parent, node);
        kids.insert(kids.begin(), node);
        break;
      case 2:
        handler.InsertObjectNext(parent, sibling, node);
        kids.insert(sibling ? kids.begin() + at + 1 : kids.end(), node);
        break;
      default:
        handler.InsertObjectPrev(parent, sibling, node);
        // Without a sibling InsertObjectPrev appends at the end, just like InsertObjectNext, and
        // does not put the node at the head.
        kids.insert(sibling ? kids.begin() + at : kids.end(), node);
        break;
      }
      // Creates an empty child list, which makes the new node a possible parent in later steps.
      model[node];
      parentOf[node] = parent;
    } else if (op == 9) {
      CSvgNodeBase *node = pick(parentOf);
      // Gathers the node and everything below it, because moving a node under its own descendant
      // would cut the branch off from the root and close it into a cycle.
      std::set<CSvgNodeBase *> subtree{node};
      std::vector<CSvgNodeBase *> walk{node};
      // Uses an index because the vector grows during the loop, which could invalidate iterators.
      for (size_t i = 0; i < walk.size(); ++i)
        for (CSvgNodeBase *k : model[walk[i]])
          if (subtree.insert(k).second)
            walk.push_back(k);
      CSvgNodeBase *target = pick(model);
      // Gives up the step, including the periodic comparison at the end of the loop.
      if (subtree.count(target))
        continue;
      CSvgNodeBase *oldParent = parentOf[node];
      auto &from = model[oldParent];
      // Must come before the sibling is chosen. If target and old parent are the same, the node
      // could otherwise be picked as its own sibling. Example: with children p q r and p moving,
      // the model holds q r; choosing q gives q p r.
      from.erase(std::find(from.begin(), from.end(), node));
      auto &to = model[target];
      const size_t at = std::uniform_int_distribution<size_t>(0, to.size())(rng);
      CSvgNodeBase *sibling = at < to.size() ? to[at] : nullptr;
      ASSERT_TRUE(handler.JumpLinkObject(target, sibling, oldParent, node));
      to.insert(sibling ? to.begin() + at + 1 : to.end(), node);
      parentOf[node] = target;
    } else {
      CSvgNodeBase *node = pick(parentOf);
      // Lists the whole subtree from the model before the deletion, as the nodes cannot be read
      // afterwards.
      std::vector<CSvgNodeBase *> doomed{node};
      for (size_t i = 0; i < doomed.size(); ++i)
        for (CSvgNodeBase *k : model[doomed[i]])
          doomed.push_back(k);
      auto &siblings = model[parentOf[node]];
      siblings.erase(std::find(siblings.begin(), siblings.end(), node));
      ASSERT_TRUE(handler.DeleteObjectWithChild(node));
      // The nodes are freed by now and the pointers serve only as map keys. Their entries have to
      // go, because a later allocation may get the same address.
      for (CSvgNodeBase *d : doomed) {
        model.erase(d);
        parentOf.erase(d);
      }
    }
    // Comparing the whole tree at each step would be slow, so it is done every hundredth step and
    // once more at the end.
    if (step % 100 == 0)
      for (auto &[parent, kids] : model)
        ExpectChildren(parent, kids);
  }
  for (auto &[parent, kids] : model)
    ExpectChildren(parent, kids);
  // The root counts among the created and among the live nodes, so the difference is exactly the
  // number of nodes that had to be freed. A leak or a double delete breaks the equality.
  EXPECT_EQ(deaths, created - static_cast<int>(model.size()));
}

class SvgHandlerLookup : public ::testing::Test {
protected:
  // root: a(g) { b, c(use) { symbol { b } } }, b
  void SetUp() override {
    // The first pair fixes the element type of the list, and the braces after it convert to that
    // type. Three nodes share the id b, so the lookups must choose by position, path or type.
    for (auto [node, id] :
         {std::pair{&a, u"a"}, {&b, u"b"}, {&c, u"c"}, {&sym, u"sym"}, {&inner, u"b"}, {&b2, u"b"}})
      node->Set_id(id);
    // The nodes are plain base objects with a type set by hand, so a lookup that filters by type
    // has to go by the code and not by the class.
    a.Set_pg_type(DEF_NODE_G);
    c.Set_pg_type(DEF_NODE_USE);
    sym.Set_pg_type(DEF_NODE_SYMBOL);
    b2.Set_pg_type(DEF_NODE_RECT);
    handler.InsertObjectTail(&root, &a);
    handler.InsertObjectTail(&a, &b);
    handler.InsertObjectTail(&a, &c);
    handler.InsertObjectTail(&c, &sym);
    handler.InsertObjectTail(&sym, &inner);
    handler.InsertObjectTail(&root, &b2);
    root.Set_id(u"root");
  }
  CSvgHandler handler;
  CSvgNodeBase root, a, b, c, sym, inner, b2;
};

TEST_F(SvgHandlerLookup, ById) {
  // Type 0 accepts any type, so the first match in depth-first order wins, which is the b inside
  // a. Asking for a rect passes over that one and the inner b and reaches b2.
  EXPECT_EQ(handler.GetObjectById(&root, u"b", 0), &b);
  EXPECT_EQ(handler.GetObjectById(&root, u"b", DEF_NODE_RECT), &b2);
  // The start node is not compared, only what lies below it.
  EXPECT_EQ(handler.GetObjectById(&root, u"root", 0), nullptr);
  EXPECT_EQ(handler.GetObjectById(&root, u"B", 0), nullptr);
  EXPECT_EQ(handler.GetObjectById(&root, u"sym", 0), &sym);
  EXPECT_EQ(handler.GetObjectById(nullptr, u"b", 0), nullptr);
}

TEST_F(SvgHandlerLookup, ByFullId) {
  EXPECT_EQ(handler.GetObjectByFullId(&root, u"a", 0), &a);
  EXPECT_EQ(handler.GetObjectByFullId(&root, u"a.b", 0), &b);
  // Each part of the path normally names a direct child. Below a use node the symbol is stepped
  // over: the parent of inner is sym, yet the path goes from c straight to b.
  EXPECT_EQ(handler.GetObjectByFullId(&root, u"a.c.b", 0), &inner);
  // sym lies two levels below a, and a part of the path does not search deeper than its own level.
  EXPECT_EQ(handler.GetObjectByFullId(&root, u"a.sym", 0), nullptr);
  EXPECT_EQ(handler.GetObjectByFullId(&root, u"a.x", 0), nullptr);
  // Finds the direct child of the root and not the b inside a, which GetObjectById returns for the
  // same id.
  EXPECT_EQ(handler.GetObjectByFullId(&root, u"b", 0), &b2);
  // The leading dot makes an empty first part, which matches no child.
  EXPECT_EQ(handler.GetObjectByFullId(&root, u".a", 0), nullptr);
  EXPECT_EQ(handler.GetObjectByFullId(&b, u"x", 0), nullptr);
  EXPECT_EQ(handler.GetObjectByFullId(nullptr, u"a", 0), nullptr);
}

TEST_F(SvgHandlerLookup, BySystemId) {
  // Unlike the lookup by id, this one includes the start node.
  EXPECT_EQ(handler.GetObjectBySystemID(&root, root.GetSystemID()), &root);
  EXPECT_EQ(handler.GetObjectBySystemID(&root, inner.GetSystemID()), &inner);
  // The node exists in the tree, but outside the branch that is searched.
  EXPECT_EQ(handler.GetObjectBySystemID(&a, b2.GetSystemID()), nullptr);
  EXPECT_EQ(handler.GetObjectBySystemID(nullptr, 1), nullptr);
}

TEST(SvgHandlerPageSize, ReadsAndWritesTheRootOnly) {
  RootedHandler handler;
  // Without a root there is nowhere to keep the size, so the value is dropped and both getters
  // answer 0.
  handler.SetSvgWidth(800);
  EXPECT_EQ(handler.GetSvgWidth(), 0);
  EXPECT_EQ(handler.GetSvgHeight(), 0);

  handler.SetRoot(handler.CreateSvgObjectType(DEF_NODE_G, nullptr));
  // A root that is not an svg node is treated like no root at all.
  handler.SetSvgWidth(800);
  EXPECT_EQ(handler.GetSvgWidth(), 0);
  // Frees the g root first, since SetRoot would only overwrite the pointer and leak it.
  handler.DestorySvgHandler();

  auto *root = static_cast<CSvgNodeSvg *>(handler.CreateSvgObjectType(DEF_NODE_SVG, nullptr));
  handler.SetRoot(root);
  root->SetAttribute(u"height", u"600");
  EXPECT_FLOAT_EQ(handler.GetSvgHeight(), 600);
  // Setting the height as an attribute must not mark the width as given; that flag turns true only
  // once the width itself is set.
  EXPECT_FALSE(root->Get_b_width());
  handler.SetSvgWidth(1024.5f);
  handler.SetSvgHeight(480);
  EXPECT_FLOAT_EQ(handler.GetSvgWidth(), 1024.5f);
  EXPECT_FLOAT_EQ(root->Get_width(), 1024.5f);
  EXPECT_TRUE(root->Get_b_width());
  EXPECT_FLOAT_EQ(handler.GetSvgHeight(), 480);
}

// The mark travels one way: setting it on the page also sets it on the project, but clearing it on
// the page leaves the project marked, since other changes may still be unsaved there.
TEST(SvgHandlerModify, PageEditsMarkTheProjectWhichOnlyTheProjectClears) {
  // Has no project attached, so SetModify must work without one.
  CSvgHandler alone;
  alone.SetModify(true);
  EXPECT_TRUE(alone.GetModify());

  // Declared before the handler, which keeps a pointer to it, and so destroyed after it.
  CQMRProject project;
  RootedHandler handler;
  handler.SetProjectClass(&project);
  handler.SetModify(false);
  EXPECT_FALSE(project.GetModifyProject());
  handler.SetModify(true);
  EXPECT_TRUE(project.GetModifyProject());
  handler.SetModify(false);
  EXPECT_FALSE(handler.GetModify());
  EXPECT_TRUE(project.GetModifyProject());

  // A deletion marks both, like any edit.
  project.SetModifyProject(false);
  auto *root = handler.CreateSvgObjectType(DEF_NODE_SVG, nullptr);
  handler.SetRoot(root);
  handler.InsertObjectTail(root, handler.CreateSvgObjectType(DEF_NODE_G, nullptr));
  handler.DeleteAllObject();
  EXPECT_TRUE(handler.GetModify());
  EXPECT_TRUE(project.GetModifyProject());
}

TEST(SvgHandlerFields, NewHandlerIsEmpty) {
  CSvgHandler handler;
  EXPECT_EQ(handler.GetRootObject(), nullptr);
  EXPECT_EQ(handler.GetProjectClass(), nullptr);
  EXPECT_EQ(std::u16string(handler.GetPageName()), u"");
  EXPECT_EQ(std::u16string(handler.GetRelativeFileName()), u"");
  EXPECT_EQ(std::u16string(handler.GetInternetAddress()), u"");
  EXPECT_EQ(std::u16string(handler.GetExternalTaskName()), u"");
  EXPECT_EQ(std::u16string(handler.GetExternalTaskLibraryName()), u"");
  EXPECT_EQ(handler.GetSvgFileType(), ProjectFileKind::Picture);
  EXPECT_FALSE(handler.GetLoadingStatus());
  EXPECT_EQ(handler.GetArrayFileHandle(), nullptr);
  EXPECT_EQ(handler.GetScriptAsynchro(), nullptr);
  EXPECT_FALSE(handler.GetScriptStatus());
  EXPECT_FALSE(handler.GetExternalSvgflag());
  // False although the library name is empty, so this is not derived from the text: a later test
  // sets an empty name and gets true.
  EXPECT_FALSE(handler.IsExternalTaskLibrary());
  EXPECT_FALSE(handler.GetModify());
  EXPECT_FALSE(handler.GetModifyMemory());
}

TEST(SvgHandlerFields, FixedTextsKeepWhatFitsBeforeTheTerminator) {
  struct Case {
    const char *name;
    void (CSvgHandler::*set)(const char16_t *);
    const char16_t *(CSvgHandler::*get)() const;
    // Counted in UTF-16 units, without the terminator.
    size_t capacity;
  };
  const Case cases[] = {
      {"page name", &CSvgHandler::SetPageName, &CSvgHandler::GetPageName, 63},
      {"relative file name", &CSvgHandler::SetRelativeFileName, &CSvgHandler::GetRelativeFileName,
       259},
      {"internet address", &CSvgHandler::SetInternetAddress, &CSvgHandler::GetInternetAddress, 259},
      {"task library name", &CSvgHandler::SetExternalTaskLibraryName,
       &CSvgHandler::GetExternalTaskLibraryName, 63},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CSvgHandler handler;
    // The character takes one UTF-16 unit but three bytes in UTF-8, so a limit counted in bytes
    // would cut the text too early and fail.
    const std::u16string fits(c.capacity, u'\uD55C');
    (handler.*c.set)(fits.c_str());
    EXPECT_EQ(std::u16string((handler.*c.get)()), fits);
    (handler.*c.set)((fits + u"xyz").c_str());
    // The three extra letters are dropped from the end, and the text is neither refused nor
    // cleared.
    EXPECT_EQ(std::u16string((handler.*c.get)()), fits);
    (handler.*c.set)(u"picture\\main");
    // A short text after a full one must leave nothing of the old text behind.
    EXPECT_EQ(std::u16string((handler.*c.get)()), u"picture\\main");
    (handler.*c.set)(nullptr);
    EXPECT_EQ(std::u16string((handler.*c.get)()), u"");
  }
}

// The page's file name is the handler's own record, not a field of the page: a path cut to
// a width would save the page elsewhere, so it is held whole.
TEST(SvgHandlerFields, TheSvgFileNameIsHeldWhole) {
  CSvgHandler handler;
  // With 610 units this is far beyond the 259 that the longest fixed texts hold.
  const std::u16string path = u"/" + std::u16string(600, u'\uD55C') + u"/page.svg";
  handler.SetSvgFileName(path.c_str());
  EXPECT_EQ(std::u16string(handler.GetSvgFileName()), path);
  handler.SetSvgFileName(nullptr);
  EXPECT_EQ(std::u16string(handler.GetSvgFileName()), u"");
}

TEST(SvgHandlerFields, ExternalTaskAndScriptFlags) {
  CSvgHandler handler;
  // Setting the name turns the flag on, even when the name is empty.
  handler.SetExternalTaskLibraryName(u"");
  EXPECT_TRUE(handler.IsExternalTaskLibrary());

  handler.SetExternalTaskName(u"Pump");
  // The getter hands out the handler's own buffer and not a copy, so a write through it changes
  // what the next call returns.
  char16_t *buffer = handler.GetExternalTaskName();
  buffer[0] = u'L';
  EXPECT_EQ(std::u16string(handler.GetExternalTaskName()), u"Lump");
  handler.SetExternalTaskName(nullptr);
  EXPECT_EQ(std::u16string(handler.GetExternalTaskName()), u"");

  handler.SetExternalSvgflag(true);
  handler.SetScriptStatus(true);
  EXPECT_TRUE(handler.GetExternalSvgflag());
  EXPECT_TRUE(handler.GetScriptStatus());
  // None of these setters counts as an edit of the page.
  EXPECT_FALSE(handler.GetModify());
}

} // namespace
