/*
 * Builds small pages through CSvgHandler and checks what edits of attributes, ids and text leave
 * in the nodes, in the page's lookups and in the messages shown or reported. Style sheet text
 * becomes rule nodes under its text node, and class edits then point shapes at those rules. The
 * order of calls matters: a page gets its project and its root first, then nodes are inserted, and
 * values are set on them last, because ids, classes and clip paths depend on the node's place in
 * the tree.
 */
#include "sdk/svg/SvgHandler.h"

#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeClipPath.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeStyle.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class AttributeTest : public ValueNodeTest {
protected:
  void SetUp() override {
    ValueNodeTest::SetUp();
    // UpdateGraphicAttribute reports an unresolved clip path only when the page has a project, so
    // the Reported check further down depends on this call.
    page.SetProjectClass(&project);
  }

  // Inserts the node before setting its id, because UpdateNodeId takes a node without a parent for
  // a root and returns true without applying the id. A null id skips the update, and the node
  // keeps what it was made with.
  CSvgNodeBase *Add(CSvgNodeBase *parent, int code, const char16_t *id) {
    CSvgNodeBase *node = page.CreateSvgObjectType(code, nullptr);
    page.InsertObjectTail(parent, node);
    if (id != nullptr)
      page.UpdateAttribute(node, u"id", id, false, false);
    return node;
  }

  CSvgHandler page;
};

TEST_F(AttributeTest, NewPagesTakeTheirKindSizeStyleAndDefs) {
  struct Case {
    ProjectFileKind kind;
    bool defs;
  };
  for (const Case &c :
       {Case{ProjectFileKind::Picture, false}, Case{ProjectFileKind::HmiLibrary, true},
        Case{ProjectFileKind::LogicLibrary, true}, Case{ProjectFileKind::Global, false}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    CSvgHandler fresh;
    fresh.SetProjectClass(&project);
    // The project is shared by the four cases, so its mark is cleared each time; otherwise the
    // mark left by one kind would satisfy the check for the next.
    project.SetModifyProject(false);
    ASSERT_TRUE(fresh.NewSvgFile(u"/projects/p/pages/Main.svg", c.kind));
    EXPECT_TRUE(fresh.GetModify());
    EXPECT_TRUE(project.GetModifyProject());
    EXPECT_EQ(fresh.GetSvgFileType(), c.kind);
    EXPECT_EQ(qm::Utf16ToUtf8(fresh.GetPageName()), "Main");
    EXPECT_EQ(fresh.GetSvgWidth(), 1920.0f);
    EXPECT_EQ(fresh.GetSvgHeight(), 1080.0f);
    auto *root = static_cast<CSvgNodeSvg *>(fresh.GetRootObject());
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->Get_pg_local_style(), nullptr);
    EXPECT_NE(root->GetStyleValue(true).Find(u"stroke-dasharray:1,1,1"), -1);
    // "year-month-day h:m:s.ms" with no zero padding.
    const std::string created = qm::Utf16ToUtf8(root->Get_pg_create_time());
    EXPECT_EQ(std::count(created.begin(), created.end(), '-'), 2) << created;
    EXPECT_EQ(std::count(created.begin(), created.end(), ':'), 2) << created;
    CSvgNodeBase *first = root->GetFirstChild();
    // A root with no child at all counts as having no defs, the same as a root whose first child
    // is some other node.
    EXPECT_EQ(first != nullptr && first->Get_pg_type() == DEF_NODE_DEFS, c.defs);
  }
}

// Looks rules up again after each kind of change, so a lookup that held on to an earlier answer
// would fail here.
TEST_F(AttributeTest, ClassLookUpFollowsEditsOfTheStyleSheet) {
  page.NewSvgFile(u"page.svg", ProjectFileKind::Picture);
  CSvgNodeBase *root = page.GetRootObject();
  CSvgNodeBase *style = Add(root, DEF_NODE_STYLE, nullptr);
  CSvgNodeBase *text = Add(style, DEF_NODE_SHARP_TEXT, nullptr);
  // The parsed rules are appended in sheet order as children of the text node itself, not of the
  // style node, so the stroke 1,2,3 rule is the first child and the 4,5,6 rule its next sibling.
  page.UpdateAttributeText(text, u"rect.a { stroke:rgb(1,2,3); } rect.a { stroke:rgb(4,5,6); }",
                           false);
  CSvgNodeResource *first = page.GetExternalClass(u"rect.a");
  ASSERT_NE(first, nullptr);
  // The first of two rules with one key answers.
  EXPECT_EQ(first, text->GetFirstChild());
  EXPECT_EQ(page.GetExternalClass(u"rect.b"), nullptr);

  // Added by the page, renamed by setters and through the handed-out address, deleted.
  page.CreateStyle(u"rect.b");
  auto *added = page.GetExternalClass(u"rect.b");
  ASSERT_NE(added, nullptr);
  added->Set_res_name(u"c");
  EXPECT_EQ(page.GetExternalClass(u"rect.b"), nullptr);
  EXPECT_EQ(page.GetExternalClass(u"rect.c"), added);
  // Overwrites the single character c with d in place and leaves the terminator alone. No setter
  // runs, so the lookup has to notice the new name without being told.
  std::u16string(u"d").copy(added->Get_res_name(), 1);
  EXPECT_EQ(page.GetExternalClass(u"rect.c"), nullptr);
  EXPECT_EQ(page.GetExternalClass(u"rect.d"), added);
  // The sibling is fetched before the deletion, since first must not be used afterwards.
  CSvgNodeBase *second = first->GetNextSibling();
  EXPECT_TRUE(page.DeleteObjectWithChild(first));
  EXPECT_EQ(page.GetExternalClass(u"rect.a"), second);
  EXPECT_TRUE(page.DeleteObjectWithChild(style));
  EXPECT_EQ(page.GetExternalClass(u"rect.a"), nullptr);
  EXPECT_EQ(page.GetExternalClass(u"rect.d"), nullptr);
}

TEST_F(AttributeTest, ClassesStylesAndClipPathsResolveOnThePage) {
  page.NewSvgFile(u"page.svg", ProjectFileKind::Picture);
  CSvgNodeBase *root = page.GetRootObject();
  CSvgNodeBase *style = Add(root, DEF_NODE_STYLE, nullptr);
  CSvgNodeBase *text = Add(style, DEF_NODE_SHARP_TEXT, nullptr);
  page.UpdateAttributeText(text, u"rect.frame { stroke:rgb(10,20,30); }", false);
  // The clip path goes in before any shape names it, because outside loading the name is resolved
  // at once against the tree as it stands.
  CSvgNodeBase *clip = Add(root, DEF_NODE_CLIPPATH, u"clip1");
  auto *rect = static_cast<CSvgNodeGbase *>(Add(root, DEF_NODE_RECT, u"r1"));

  EXPECT_EQ(page.GetStyleNode(root), style);
  CSvgNodeResource *rule = page.GetExternalClass(u"rect.frame");
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(page.GetExternalClass(u"rect.other"), nullptr);

  EXPECT_TRUE(page.UpdateAttribute(rect, u"class", u"rect.frame", false, false));
  EXPECT_EQ(rect->Get_pg_external_class(), rule);
  EXPECT_EQ(qm::Utf16ToUtf8(rect->Get_class()), "rect.frame");
  for (const char16_t *cleared : {u"none", u""}) {
    // Sets the class again on each pass, so that the empty text is also tested against a shape
    // that has a rule to lose.
    page.UpdateAttribute(rect, u"class", u"rect.frame", false, false);
    EXPECT_TRUE(page.UpdateAttribute(rect, u"class", cleared, false, false));
    EXPECT_EQ(rect->Get_pg_external_class(), nullptr);
    EXPECT_EQ(qm::Utf16ToUtf8(rect->Get_class()), "");
  }

  // A text that is no style is shown and leaves the node's own style as it was.
  ASSERT_TRUE(page.UpdateAttribute(rect, u"style", u"fill:rgb(1,2,3)", false, false));
  CSvgNodeResource *own = rect->Get_pg_local_style();
  ASSERT_NE(own, nullptr);
  // The text is not empty, so the failure is shown as well as returned; an empty style would fail
  // silently or remove the node's own.
  EXPECT_FALSE(page.UpdateAttribute(rect, u"style", u"}}}", false, false));
  EXPECT_EQ(rect->Get_pg_local_style(), own);
  EXPECT_TRUE(Shown(u"}}} : 로컬 스타일 정보를 로드하지 못하였습니다."));

  EXPECT_TRUE(page.UpdateAttribute(rect, u"clip-path", u"url(#clip1)", false, false));
  EXPECT_EQ(rect->Get_pg_clip_path(), clip);
  EXPECT_EQ(page.GetExternalClipPath(u"url(#clip1)"), clip);
  // The space before the hash makes the name miss clip1. The update still returns true, but it
  // replaces the clip path resolved above with null and reports the text as given.
  EXPECT_TRUE(page.UpdateAttribute(rect, u"clip-path", u"url( #clip1)", false, false));
  EXPECT_EQ(rect->Get_pg_clip_path(), nullptr);
  EXPECT_TRUE(Reported(u"waring : could not find clip-path url( #clip1)\n"));
}

// A page keeps a class as CSS writes it, class="alarm" for the rule .alarm; a text with a dot,
// as files written before held, still names its rule exactly.
TEST_F(AttributeTest, AClassNameSelectsItsRuleAsInCss) {
  page.NewSvgFile(u"page.svg", ProjectFileKind::Picture);
  CSvgNodeBase *root = page.GetRootObject();
  CSvgNodeBase *text = Add(Add(root, DEF_NODE_STYLE, nullptr), DEF_NODE_SHARP_TEXT, nullptr);
  page.UpdateAttributeText(text,
                           u".alarm { fill:rgb(0,192,0); } .warn { fill:rgb(1,1,1); } "
                           u"rect.warn { fill:rgb(2,2,2); } rect.only { fill:rgb(3,3,3); }",
                           false);
  struct Case {
    int code;
    const char16_t *className;
    const char16_t *rule; // "class.name" of the rule selected, null for none
  };
  // For warn, both .warn and rect.warn exist: a rect takes the one naming its element, while an
  // ellipse falls back to .warn. The name only has just a rect rule, so an ellipse gets none.
  const Case cases[] = {
      {DEF_NODE_RECT, u"alarm", u".alarm"},        {DEF_NODE_RECT, u".alarm", u".alarm"},
      {DEF_NODE_RECT, u"warn", u"rect.warn"},      {DEF_NODE_ELLIPSE, u"warn", u".warn"},
      {DEF_NODE_ELLIPSE, u"only", nullptr},        {DEF_NODE_RECT, u"only", u"rect.only"},
      {DEF_NODE_RECT, u"rect.warn", u"rect.warn"}, {DEF_NODE_RECT, u"missing", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.className));
    auto *shape = static_cast<CSvgNodeGbase *>(Add(root, c.code, nullptr));
    ASSERT_TRUE(page.UpdateAttribute(shape, u"class", c.className, false, false));
    // The class text is kept as written even when it selects no rule, as with missing.
    EXPECT_EQ(qm::Utf16ToUtf8(shape->Get_class()), qm::Utf16ToUtf8(c.className));
    EXPECT_EQ(shape->Get_pg_external_class(),
              c.rule != nullptr ? page.GetExternalClass(c.rule) : nullptr);
  }
}

TEST_F(AttributeTest, IdsAndPinShapesFollowEditsInTheMaps) {
  page.NewSvgFile(u"page.svg", ProjectFileKind::Picture);
  CSvgNodeBase *root = page.GetRootObject();
  CSvgNodeBase *rect = Add(root, DEF_NODE_RECT, u"r1");
  EXPECT_EQ(page.GetObjectById(root, u"r1", 0), rect);
  // Add has already registered the node through UpdateNodeId, so this registers it once more; the
  // renamed node must still be found.
  page.AddMapList(rect);
  ASSERT_TRUE(page.UpdateAttribute(rect, u"id", u"r2", false, false));
  EXPECT_EQ(qm::Utf16ToUtf8(rect->Get_id()), "r2");
  EXPECT_EQ(page.GetObjectById(root, u"r2", 0), rect);
  // The root's id is never replaced.
  const std::string rootId = qm::Utf16ToUtf8(root->Get_id());
  page.UpdateAttribute(root, u"id", u"other", false, false);
  EXPECT_EQ(qm::Utf16ToUtf8(root->Get_id()), rootId);

  auto *pin = static_cast<CSvgNodePgPin *>(Add(root, DEF_NODE_PG_PIN, nullptr));
  page.UpdateAttribute(pin, u"type", u"int", false, false);
  // The part from the bracket on, [10], gives ten elements.
  page.UpdateAttribute(pin, u"variable", u"samples[10]", false, false);
  EXPECT_EQ(pin->GetArraySize(), 10);
  pin->Set_initial(u"1,2,3");
  // The same shape keeps the value and its initial text; another shape re-makes both.
  page.UpdateAttribute(pin, u"variable", u"other[10]", false, false);
  EXPECT_EQ(qm::Utf16ToUtf8(pin->Get_initial()), "1,2,3");
  page.UpdateAttribute(pin, u"variable", u"single", false, false);
  EXPECT_EQ(pin->GetArraySize(), 1);
  EXPECT_EQ(qm::Utf16ToUtf8(pin->Get_initial()), "");
  EXPECT_NE(pin->GetValuePointer(), nullptr);
}

TEST_F(AttributeTest, TextStaysAsReadAndCharacterDataOnlyUnderScripts) {
  page.NewSvgFile(u"page.svg", ProjectFileKind::Picture);
  CSvgNodeBase *text = Add(page.GetRootObject(), DEF_NODE_SHARP_TEXT, nullptr);
  // The parent is the root rather than a style node, so the text is stored without being parsed as
  // a sheet, and its entity is not decoded.
  page.UpdateAttributeText(text, u"a &lt; b & c", false);
  EXPECT_EQ(qm::Utf16ToUtf8(static_cast<CSvgNodeSharpText *>(text)->Get_text()), "a &lt; b & c");

  CSvgNodeBase *stray = Add(page.GetRootObject(), DEF_NODE_CDATA, nullptr);
  // The parent is not a script node, so the update shows the notice and returns before storing the
  // text.
  page.UpdateAttributeText(stray, u"x = 1", false);
  EXPECT_TRUE(Shown(u"CDATA SECTION에 스크립트 인자가 아닌 다른인자가 들어왔습니다."));
}

} // namespace
