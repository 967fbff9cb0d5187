/*
 * Checks how a page handler creates style classes, sets local styles, and makes and finds
 * gradients. The tests build small node trees on the fixture's page, call the handler, and then
 * compare both the returned value and the tree. The modified flag is cleared before some calls, so
 * that the check after them shows what the call itself did. Refused calls are checked for what
 * they leave behind: the earlier style, an empty root or an error text in the project's reports.
 */
#include "sdk/svg/SvgHandler.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeStop.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Copies the three colour bytes into an array so that a test can compare them by value. The stop
// must not be null.
std::array<int, 3> StopColour(CSvgNodeStop *stop) {
  const unsigned char *fill = stop->Get_fill();
  return {fill[0], fill[1], fill[2]};
}

// The members are built in the order they are declared and destroyed in reverse. The page takes
// the project's address, so the project has to stand before it.
class StyleTest : public ::testing::Test {
protected:
  CSvgNodeBase *Root() { return page.GetRootObject(); }
  // The style classes of the page's sheet, as their rule heads.
  std::vector<CString> Classes() {
    // Looks only at the root's first child, and gives an empty list if that is no style node or
    // has no child. The list follows the order of the items in the sheet.
    std::vector<CString> heads;
    CSvgNodeBase *style = Root()->GetFirstChild();
    if (style == nullptr || style->Get_pg_type() != DEF_NODE_STYLE || !style->GetFirstChild())
      return heads;
    for (CSvgNodeBase *item = style->GetFirstChild()->GetFirstChild(); item;
         item = item->GetNextSibling())
      heads.emplace_back(static_cast<CSvgNodeResource *>(item)->GetStyleValue(false));
    return heads;
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Style, u"resource\\styles.qmrr"};
};

TEST_F(StyleTest, ClassesGoToTheSheetMadeOnFirstUse) {
  page.Add(nullptr, DEF_NODE_RECT, u"r1");
  // Adding the rectangle may already have marked the page, so the flag is cleared to make the next
  // check tell about CreateStyle alone.
  page.SetModify(false);
  EXPECT_TRUE(page.CreateStyle(u"button.red"));
  EXPECT_TRUE(page.GetModify());
  CSvgNodeBase *style = Root()->GetFirstChild();
  ASSERT_NE(style, nullptr);
  ASSERT_EQ(style->Get_pg_type(), DEF_NODE_STYLE);
  ASSERT_NE(style->GetFirstChild(), nullptr);
  EXPECT_EQ(style->GetFirstChild()->Get_pg_type(), DEF_NODE_SHARP_TEXT);

  EXPECT_TRUE(page.CreateStyle(u"plain"));
  EXPECT_TRUE(page.CreateStyle(u"a.b.c"));
  EXPECT_TRUE(page.CreateStyle(u"button.red"));
  EXPECT_TRUE(page.CreateStyle(u"..lead.name"));
  const std::vector<CString> heads = Classes();
  // Five calls succeeded, one of them before the list of four, and "button.red" was given twice.
  // Five heads show that repeated names are kept as separate items.
  ASSERT_EQ(heads.size(), 5u);
  const char16_t *expected[] = {u"button.red { ", u".plain { ", u"a.b { ", u"button.red { ",
                                u"lead.name { "};
  // Only the start of each rule is compared, up to and including the opening brace; the
  // declarations after it are left out.
  for (size_t i = 0; i < heads.size(); ++i)
    EXPECT_EQ(heads[i].Left(CString(expected[i]).GetLength()), expected[i]) << i;
  // One sheet only, still the root's first child.
  EXPECT_EQ(Root()->GetFirstChild(), style);
  EXPECT_EQ(style->GetNextSibling()->Get_pg_type(), DEF_NODE_RECT);
}

TEST_F(StyleTest, ASheetWithoutTextTakesNothing) {
  page.Add(nullptr, DEF_NODE_STYLE, u"");
  // The sheet node exists but has no text child, so there is nowhere to append and none is made.
  EXPECT_FALSE(page.CreateStyle(u"x.y"));
  EXPECT_EQ(Root()->GetFirstChild()->GetFirstChild(), nullptr);
  // A handler with no root fails on the other path, where the style node would have to be created
  // first.
  CSvgHandler empty;
  EXPECT_FALSE(empty.CreateStyle(u"x.y"));
}

// Covers the refusals by node kind, a style that is set, a style that does not parse, and the
// removal by empty text. Their order matters, since the failed parse is checked against the style
// set before it.
TEST_F(StyleTest, LocalStyleOfGraphicNodesOnly) {
  auto *rect = static_cast<CSvgNodeRect *>(page.Add(nullptr, DEF_NODE_RECT, u"r1"));
  CSvgNodeBase *defs = page.Add(nullptr, DEF_NODE_DEFS, u"");
  CSvgNodeBase *pin = page.Pin(nullptr, u"int", u"p");
  EXPECT_FALSE(page.SetObjectResource(defs, u"fill:rgb(1,2,3)"));
  EXPECT_FALSE(page.SetObjectResource(pin, u"fill:rgb(1,2,3)"));
  EXPECT_FALSE(page.SetObjectResource(nullptr, u"fill:rgb(1,2,3)"));

  page.SetModify(false);
  EXPECT_TRUE(page.SetObjectResource(rect, u"fill:rgb(1,2,3);stroke-width:2"));
  EXPECT_TRUE(page.GetModify());
  CSvgNodeResource *style = rect->Get_pg_local_style();
  ASSERT_NE(style, nullptr);
  // The inline text names neither a class nor a rule, so only the dot between the two is left.
  EXPECT_EQ(CString(style->Get_pg_nodename()), u".");
  EXPECT_EQ(style->Get_stroke_width(), 2);
  // Keeps the text of the style, so that the refused call below is checked for its contents as
  // well as for the pointer.
  const CString kept = rect->GetStyleValue(true);

  EXPECT_FALSE(page.SetObjectResource(rect, u"this is : not ; : a style"));
  EXPECT_EQ(rect->Get_pg_local_style(), style);
  EXPECT_EQ(rect->GetStyleValue(true), kept);

  page.SetModify(false);
  EXPECT_TRUE(page.SetObjectResource(rect, u""));
  EXPECT_EQ(rect->Get_pg_local_style(), nullptr);
  EXPECT_TRUE(page.GetModify());
}

TEST_F(StyleTest, GradientsOfBothKindsWithTwoStops) {
  struct Case {
    int code;
    const char16_t *element;
  };
  // Both kinds go into the same page under the same id, which CreateGradient does not refuse.
  for (const Case &c : {Case{DEF_NODE_LINEAR_GRADIENT, u"linearGradient"},
                        Case{DEF_NODE_RADIAL_GRADIENT, u"radialGradient"}}) {
    page.SetModify(false);
    CSvgNodeGradient *gradient =
        page.CreateGradient(nullptr, c.code, u"G1", u"rgb(255,0,0)", u"rgb(0,0,255)");
    ASSERT_NE(gradient, nullptr);
    EXPECT_TRUE(page.GetModify());
    EXPECT_EQ(gradient->Get_pg_type(), c.code);
    EXPECT_EQ(CString(gradient->Get_pg_nodename()), c.element);
    EXPECT_EQ(gradient->GetParent(), Root());
    EXPECT_EQ(gradient->GetGradientStopCount(), 2);
    auto *first = static_cast<CSvgNodeStop *>(gradient->GetFirstChild());
    ASSERT_NE(first, nullptr);
    auto *second = static_cast<CSvgNodeStop *>(first->GetNextSibling());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetNextSibling(), nullptr);
    // The offsets are on a scale of 0 to 100, not 0 to 1.
    EXPECT_EQ(first->Get_offset(), 0);
    EXPECT_EQ(second->Get_offset(), 100);
    EXPECT_EQ(StopColour(first), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(StopColour(second), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(first->Get_stop_opacity(), 1);
    EXPECT_EQ(second->Get_stop_opacity(), 1);
  }
  // The overload without a parent leaves the gradient outside the tree, so the test has to delete
  // it itself, stops included.
  CSvgNodeGradient *loose =
      page.CreateGradient(DEF_NODE_LINEAR_GRADIENT, u"G2", u"rgb(1,1,1)", u"rgb(2,2,2)");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetParent(), nullptr);
  page.DeleteBufferObjectWithChild(loose);
}

TEST_F(StyleTest, GradientRefusals) {
  EXPECT_EQ(page.CreateGradient(nullptr, DEF_NODE_STOP, u"G", u"red", u"blue"), nullptr);
  EXPECT_EQ(ReportTexts(project).back(), u"error : CreateGradient type is unknown type.");
  EXPECT_EQ(page.CreateGradient(nullptr, DEF_NODE_LINEAR_GRADIENT, u"", u"red", u"blue"), nullptr);
  EXPECT_EQ(ReportTexts(project).back(), u"error : CreateGradient id is empty.");
  // A null id takes the same way out as an empty one.
  EXPECT_EQ(page.CreateGradient(DEF_NODE_RADIAL_GRADIENT, nullptr, u"red", u"blue"), nullptr);
  // Each refusal comes before the insertion, so the root still has no child.
  EXPECT_EQ(Root()->GetFirstChild(), nullptr);
  CSvgHandler empty;
  // Code and id are good here. The call fails only because neither a parent nor a root is there to
  // take the gradient, which is then deleted again.
  EXPECT_EQ(empty.CreateGradient(nullptr, DEF_NODE_LINEAR_GRADIENT, u"G", u"red", u"blue"),
            nullptr);
}

// "g1" stands before the shape with a rectangle in between, "g2" stands after it, and "inDefs" is
// a child of a preceding sibling. Only the first is found, and "G1" shows that letter case counts.
TEST_F(StyleTest, GradientsAreFoundOnlyAmongPrecedingSiblings) {
  CSvgNodeBase *defs = page.Add(nullptr, DEF_NODE_DEFS, u"");
  page.CreateGradient(defs, DEF_NODE_LINEAR_GRADIENT, u"inDefs", u"red", u"blue");
  CSvgNodeGradient *before =
      page.CreateGradient(nullptr, DEF_NODE_RADIAL_GRADIENT, u"g1", u"red", u"blue");
  page.Add(nullptr, DEF_NODE_RECT, u"between");
  CSvgNodeBase *shape = page.Add(nullptr, DEF_NODE_RECT, u"shape");
  page.CreateGradient(nullptr, DEF_NODE_LINEAR_GRADIENT, u"g2", u"red", u"blue");
  EXPECT_EQ(page.GetGradientNode(shape, u"g1"), before);
  EXPECT_EQ(page.GetGradientNode(shape, u"g2"), nullptr);
  EXPECT_EQ(page.GetGradientNode(shape, u"inDefs"), nullptr);
  EXPECT_EQ(page.GetGradientNode(shape, u"G1"), nullptr);
  EXPECT_EQ(page.GetGradientNode(nullptr, u"g1"), nullptr);
}

// The gradient made by the attribute belongs to the node and not to the page tree, so it has no
// parent. Its id is the node's id with "_GRAD" added: "r1" gives "r1_GRAD".
TEST_F(StyleTest, SwitchingTheGradientOnGivesTheNodeItsOwn) {
  auto *rect = static_cast<CSvgNodeRect *>(page.Add(nullptr, DEF_NODE_RECT, u"r1"));
  EXPECT_TRUE(rect->SetAttribute(u"gradient", u"true"));
  CSvgNodeGradient *own = rect->GetGradientNode();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetParent(), nullptr);
  EXPECT_EQ(CString(own->Get_id()), u"r1_GRAD");
  EXPECT_EQ(own->Get_pg_type(), DEF_NODE_LINEAR_GRADIENT);
  EXPECT_EQ(own->GetGraphicNode(), rect);
  ASSERT_NE(own->GetFirstChild(), nullptr);
  EXPECT_EQ(StopColour(static_cast<CSvgNodeStop *>(own->GetFirstChild())),
            (std::array<int, 3>{255, 255, 0}));
  EXPECT_EQ(own->GetGradientStopCount(), 2);
  // Switching on again keeps the gradient the node has; off drops it.
  EXPECT_TRUE(rect->SetAttribute(u"gradient", u"true"));
  EXPECT_EQ(rect->GetGradientNode(), own);
  EXPECT_TRUE(rect->SetAttribute(u"gradient", u"false"));
  EXPECT_EQ(rect->GetGradientNode(), nullptr);
}

TEST_F(StyleTest, AFillReferenceCopiesTheGradientBeforeTheShape) {
  CSvgNodeGradient *gradient =
      page.CreateGradient(nullptr, DEF_NODE_LINEAR_GRADIENT, u"sky", u"rgb(0,0,255)", u"white");
  // The rectangle is added after the gradient, which makes the gradient one of its preceding
  // siblings.
  auto *rect = static_cast<CSvgNodeRect *>(page.Add(nullptr, DEF_NODE_RECT, u"r1"));
  EXPECT_TRUE(rect->SetAttribute(u"fill", u"url(#sky)"));
  CSvgNodeGradient *own = rect->GetGradientNode();
  ASSERT_NE(own, nullptr);
  // The node holds a copy under the same id. The copy has no parent, yet it belongs to the same
  // page handler.
  EXPECT_NE(own, gradient);
  EXPECT_EQ(CString(own->Get_id()), u"sky");
  EXPECT_EQ(own->GetGradientStopCount(), 2);
  EXPECT_EQ(own->GetParent(), nullptr);
  EXPECT_EQ(own->GetSvgHandler(), &page);
}

} // namespace
