/*
 * Tests the circle and ellipse node in two settings. The plain tests use a node without a page and
 * check attributes, the saved text, cloning and the addresses handed out by GetAttribute, which
 * must lead back into the node. The fixture tests put the shape on a page behind a gradient,
 * because a "url(#...)" fill is looked up among the siblings before the shape. There the project
 * collects the reports of failed lookups.
 */
#include "sdk/svg/SvgNodeEllipse.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// What the graphic base writes for an untouched node. The stroke width of 2 comes from the
// ellipse's constructor.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"2\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";
// Both kinds of radius appear, since saving does not look at the type code.
const std::u16string kZeroGeometry = u" cx=\"0.00\" cy=\"0.00\" rx=\"0.00\" ry=\"0.00\" r=\"0.00\"";
const std::u16string kDefaultFill = u" fill=\"rgb(0,174,238)\" fill-opacity=\"1.00\"";

// What the ellipse writes after the graphic base.
std::u16string OwnText(CSvgNodeEllipse &node) {
  // Cuts by length and does not compare, so it is valid only while the node's graphic attributes
  // keep their defaults. A changed stroke or transform would shift the cut.
  return SavedText(node).substr(kGraphicPieces.size());
}

TEST(SvgNodeEllipse, FreshEllipseSavesZeroGeometryAndDefaultFill) {
  CSvgNodeEllipse node;
  EXPECT_EQ(node.Get_pg_type(), 18);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"ellipse");
  // The width is saved as 2 although it was never given; the flag is what tells the two cases
  // apart.
  EXPECT_FALSE(node.Get_b_stroke_width());
  EXPECT_FALSE(node.Get_use_text());
  EXPECT_EQ(SavedText(node), kGraphicPieces + kZeroGeometry + kDefaultFill);
}

TEST(SvgNodeEllipse, SetAttributeTable) {
  using Check = std::function<void(CSvgNodeEllipse &)>;
  struct Case {
    const char16_t *name;
    const char16_t *value;
    Check check;
    std::u16string saved; // what the ellipse writes after the graphic base
  };
  // Each row sets one attribute on a new node. The geometry rows cover a unit after the number
  // ("3px" gives 3), a negative radius that is kept, and rounding to two decimals. The rows for
  // "rgb(1,2)", "Cross" and a gradient address without a page show values that are accepted by
  // name but leave the default.
  const Case cases[] = {
      {u"cx", u"10.5",
       [](CSvgNodeEllipse &n) {
         EXPECT_FLOAT_EQ(n.Get_cx(), 10.5f);
         EXPECT_TRUE(n.Get_b_cx());
       },
       u" cx=\"10.50\" cy=\"0.00\" rx=\"0.00\" ry=\"0.00\" r=\"0.00\"" + kDefaultFill},
      {u"cy", u"3px", [](CSvgNodeEllipse &n) { EXPECT_TRUE(n.Get_b_cy()); },
       u" cx=\"0.00\" cy=\"3.00\" rx=\"0.00\" ry=\"0.00\" r=\"0.00\"" + kDefaultFill},
      {u"rx", u"abc",
       [](CSvgNodeEllipse &n) {
         // Text without a number reads as 0, yet the attribute counts as given.
         EXPECT_FLOAT_EQ(n.Get_rx(), 0);
         EXPECT_TRUE(n.Get_b_rx());
       },
       kZeroGeometry + kDefaultFill},
      {u"ry", u"-2", [](CSvgNodeEllipse &n) { EXPECT_TRUE(n.Get_b_ry()); },
       u" cx=\"0.00\" cy=\"0.00\" rx=\"0.00\" ry=\"-2.00\" r=\"0.00\"" + kDefaultFill},
      {u"r", u"123.456", [](CSvgNodeEllipse &n) { EXPECT_TRUE(n.Get_b_r()); },
       u" cx=\"0.00\" cy=\"0.00\" rx=\"0.00\" ry=\"0.00\" r=\"123.46\"" + kDefaultFill},
      {u"fill", u"rgb(255,0,0)",
       [](CSvgNodeEllipse &n) {
         EXPECT_TRUE(n.Get_b_fill());
         EXPECT_EQ(n.Get_fill()[0], 255);
       },
       kZeroGeometry + u" fill=\"rgb(255,0,0)\" fill-opacity=\"1.00\""},
      // A paint that draws nothing: black with no opacity.
      {u"fill", u"none",
       [](CSvgNodeEllipse &n) {
         EXPECT_TRUE(n.Get_b_fill());
         EXPECT_EQ(n.Get_fill()[2], 0);
         // "none" is kept as an opacity of 0 with its flag set, so it is saved as a colour and an
         // opacity and not as the word.
         EXPECT_EQ(n.Get_fill_opacity(), 0.0f);
         EXPECT_TRUE(n.Get_b_fill_opacity());
       },
       kZeroGeometry + u" fill=\"rgb(0,0,0)\" fill-opacity=\"0.00\""},
      {u"fill", u"rgba(10,20,30,0.5)",
       [](CSvgNodeEllipse &n) {
         // The colour part of "rgba" is used but its alpha of 0.5 is not: the opacity stays 1 and
         // is not marked as given.
         EXPECT_FLOAT_EQ(n.Get_fill_opacity(), 1);
         EXPECT_FALSE(n.Get_b_fill_opacity());
       },
       kZeroGeometry + u" fill=\"rgb(10,20,30)\" fill-opacity=\"1.00\""},
      {u"fill", u"rgb(1,2)", [](CSvgNodeEllipse &n) { EXPECT_FALSE(n.Get_b_fill()); },
       kZeroGeometry + kDefaultFill},
      {u"fill", u"url(#g1)", [](CSvgNodeEllipse &n) { EXPECT_FALSE(n.IsGradientFill()); },
       kZeroGeometry + kDefaultFill},
      {u"fill-opacity", u"0.25", [](CSvgNodeEllipse &n) { EXPECT_TRUE(n.Get_b_fill_opacity()); },
       kZeroGeometry + u" fill=\"rgb(0,174,238)\" fill-opacity=\"0.25\""},
      {u"pattern-brush", u"back-slash",
       [](CSvgNodeEllipse &n) { EXPECT_EQ(n.Get_pattern_brush(), 6); },
       kZeroGeometry + kDefaultFill + u" pattern-brush=\"back-slash\""},
      {u"pattern-brush", u"Cross", [](CSvgNodeEllipse &n) { EXPECT_EQ(n.Get_pattern_brush(), 0); },
       kZeroGeometry + kDefaultFill},
      {u"use-text", u"TRUE", [](CSvgNodeEllipse &n) { EXPECT_TRUE(n.Get_use_text()); },
       kZeroGeometry + kDefaultFill +
           u" use-text=\"true\" text=\"\" font-family=\"Arial\" font-size=\"20.0\""
           u" font-style=\"normal\" text-color=\"rgb(0,0,0)\" text-opacity=\"1.00\""
           u" horizontal-align=\"center\" vertical-align=\"middle\""},
      {u"use-text", u"yes", [](CSvgNodeEllipse &n) { EXPECT_FALSE(n.Get_use_text()); },
       kZeroGeometry + kDefaultFill},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.name)) + "=" + qm::ToUtf8(CString(c.value)));
    CSvgNodeEllipse node;
    // True means that the name is known, not that the value could be used.
    EXPECT_TRUE(node.SetAttribute(c.name, c.value));
    c.check(node);
    EXPECT_EQ(OwnText(node), c.saved);
  }
}

TEST(SvgNodeEllipse, InnerTextNamesNeedUseText) {
  CSvgNodeEllipse node;
  // "text" is refused while the inner text is off and accepted below once "use-text" is true, so
  // the order of attributes matters when a node is read.
  EXPECT_FALSE(node.SetAttribute(u"text", u"A<B"));
  // Names are case-sensitive; "Cx" is not "cx".
  EXPECT_FALSE(node.SetAttribute(u"Cx", u"1"));
  EXPECT_TRUE(node.SetAttribute(u"use-text", u"true"));
  EXPECT_TRUE(node.SetAttribute(u"text", u"A<B"));
  EXPECT_NE(SavedText(node).find(u" text=\"A&lt;B\""), std::u16string::npos);
  VariableStruct var;
  // The text is set as "text" but read as "textContent". The value read is the plain text; the
  // escaped form exists in the saved output alone.
  EXPECT_TRUE(node.GetAttribute(u"textContent", &var));
  EXPECT_EQ(CString(var.value), u"A<B");
}

TEST(SvgNodeEllipse, CircleAndEllipseAnswerTheirOwnRadii) {
  const struct {
    int type;
    const char16_t *name;
    bool answered;
  } cases[] = {{DEF_NODE_ELLIPSE, u"rx", true}, {DEF_NODE_ELLIPSE, u"ry", true},
               {DEF_NODE_ELLIPSE, u"r", false}, {DEF_NODE_CIRCLE, u"r", true},
               {DEF_NODE_CIRCLE, u"rx", false}, {DEF_NODE_CIRCLE, u"ry", false},
               {DEF_NODE_CIRCLE, u"cx", true},  {DEF_NODE_ELLIPSE, u"cy", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.name)) + " of " + std::to_string(c.type));
    CSvgNodeEllipse node;
    // Changing the type code is enough to make the same object behave as a circle.
    node.Set_pg_type(c.type);
    // Setting succeeds for every row, including radii the type does not answer; the type matters
    // for reading alone.
    EXPECT_TRUE(node.SetAttribute(c.name, u"6"));
    VariableStruct var;
    EXPECT_EQ(node.GetAttribute(c.name, &var), c.answered);
    if (c.answered) {
      // Type 1 goes with the address of a float, and its value text has six decimals.
      EXPECT_EQ(var.type, 1);
      EXPECT_EQ(CString(var.value), u"6.000000");
      *static_cast<float *>(var.pValue) = 8;
      // The first struct holds a text made earlier, so a second query is needed to see the 8
      // written through the address.
      VariableStruct again;
      node.GetAttribute(c.name, &again);
      EXPECT_EQ(CString(again.value), u"8.000000");
    } else {
      // The refusal must clear the address and set the type to -1, so that the result cannot be
      // taken for a usable field.
      EXPECT_EQ(var.pValue, nullptr);
      EXPECT_EQ(var.type, -1);
    }
  }
}

TEST(SvgNodeEllipse, FillAddressesAreWritable) {
  CSvgNodeEllipse node;
  VariableStruct var;
  ASSERT_TRUE(node.GetAttribute(u"fill", &var));
  // Type 4 goes with the address of a CString, unlike the float and int fields further down.
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(CString(var.value), u"rgb(0,174,238)");
  *static_cast<CString *>(var.pValue) = u"rgb(255,0,0)";
  // The colour was written as text through the address, and the numeric getter must reflect it:
  // "rgb(255,0,0)" gives 255 and 0 here.
  EXPECT_EQ(node.Get_fill()[0], 255);
  EXPECT_EQ(node.Get_fill()[1], 0);
  EXPECT_NE(SavedText(node).find(u" fill=\"rgb(255,0,0)\""), std::u16string::npos);
  *static_cast<CString *>(var.pValue) = CString(u'x', 2048);
  // A text of 2048 characters is too long for the value, so the query returns a fixed message in
  // its place.
  VariableStruct longFill;
  node.GetAttribute(u"fill", &longFill);
  EXPECT_EQ(CString(longFill.value), u"Value Data Too Long");

  VariableStruct opacity;
  // The reading name has an underscore, while the same attribute is set and saved as
  // "fill-opacity".
  ASSERT_TRUE(node.GetAttribute(u"fill_opacity", &opacity));
  EXPECT_EQ(opacity.type, 1);
  EXPECT_EQ(CString(opacity.value), u"1.000000");
  *static_cast<float *>(opacity.pValue) = 0.5f;
  EXPECT_FLOAT_EQ(node.Get_fill_opacity(), 0.5f);

  node.SetAttribute(u"pattern-brush", u"triangle");
  VariableStruct brush;
  ASSERT_TRUE(node.GetAttribute(u"pattern_brush", &brush));
  // Type 0 goes with the address of an int; "triangle" is stored as the number 8.
  EXPECT_EQ(brush.type, 0);
  EXPECT_EQ(CString(brush.value), u"8");
  *static_cast<int *>(brush.pValue) = 2;
  EXPECT_EQ(node.Get_pattern_brush(), 2);
}

TEST(SvgNodeEllipse, CloneKeepsEveryFlagAndTheInnerTextOnlyWhenUsed) {
  CSvgNodeEllipse source;
  source.Set_pg_type(DEF_NODE_CIRCLE);
  source.Set_pg_nodename(u"circle");
  source.SetAttribute(u"cx", u"3");
  source.SetAttribute(u"r", u"7");
  // Sets a colour without marking it as present, to prove that cloning copies the flag and does
  // not raise it merely because a value was copied.
  source.Set_fill(1, 2, 3, false);
  source.SetAttribute(u"fill-opacity", u"0.4");
  source.SetAttribute(u"pattern-brush", u"rect");
  CSvgNodeEllipse copy;
  // The source does not use its inner text, so the clone must leave this one alone.
  copy.Set_text(u"own");
  copy.Clone(&source);
  EXPECT_EQ(copy.Get_pg_type(), DEF_NODE_CIRCLE);
  EXPECT_EQ(std::u16string(copy.Get_pg_nodename()), u"circle");
  EXPECT_TRUE(copy.Get_b_cx() && copy.Get_b_r() && copy.Get_b_fill_opacity());
  EXPECT_FALSE(copy.Get_b_cy() || copy.Get_b_rx() || copy.Get_b_ry() || copy.Get_b_fill());
  EXPECT_EQ(copy.Get_fill()[2], 3);
  EXPECT_EQ(copy.Get_pattern_brush(), 1);
  EXPECT_EQ(std::u16string(copy.Get_text()), u"own");
  // "own" does not disturb the comparison, because the inner text is not saved while it is off.
  EXPECT_EQ(SavedText(copy), SavedText(source));

  source.SetAttribute(u"use-text", u"true");
  source.SetAttribute(u"text", u"label");
  source.SetAttribute(u"text-color", u"rgb(9,8,7)");
  // Changes the colour through the address after it was set by name, so the clone must show the
  // later 4,5,6 and not 9,8,7.
  VariableStruct color;
  source.GetAttribute(u"text_color", &color);
  *static_cast<CString *>(color.pValue) = u"rgb(4,5,6)";
  CSvgNodeEllipse withText;
  withText.Clone(&source);
  EXPECT_TRUE(withText.Get_use_text());
  EXPECT_EQ(std::u16string(withText.Get_text()), u"label");
  EXPECT_EQ(withText.Get_text_color()[0], 4);
  EXPECT_EQ(SavedText(withText), SavedText(source));
}

// A page with a gradient "g1" (two stops) in front of the shape under test.
class EllipseOnPage : public ::testing::Test {
protected:
  void SetUp() override {
    // Must come before the tests set a fill, because a failed gradient lookup is reported to the
    // project.
    SetActiveProject(&m_project);
    m_parent = m_handler.CreateSvgObjectType(DEF_NODE_G, nullptr);
    m_gradient = static_cast<CSvgNodeGradient *>(
        m_handler.CreateSvgObjectType(DEF_NODE_LINEAR_GRADIENT, nullptr));
    m_gradient->Set_id(u"g1");
    // The stops get different offsets, so a copy that lost or swapped them would be noticed.
    for (const char16_t *offset : {u"0", u"100"}) {
      CSvgNodeBase *stop = m_handler.CreateSvgObjectType(DEF_NODE_STOP, nullptr);
      stop->SetAttribute(u"offset", offset);
      m_handler.InsertObjectTail(m_gradient, stop);
    }
    // The gradient goes in before the shape, since the lookup covers preceding siblings alone; the
    // other order would make every gradient test fail.
    m_handler.InsertObjectTail(m_parent, m_gradient);
    m_shape =
        static_cast<CSvgNodeEllipse *>(m_handler.CreateSvgObjectType(DEF_NODE_ELLIPSE, nullptr));
    m_shape->Set_id(u"e1");
    m_handler.InsertObjectTail(m_parent, m_shape);
  }
  void TearDown() override {
    // Empties the group before deleting the group itself. The node pointers of the fixture are not
    // valid after this.
    m_handler.DeleteObjectOnlyChild(m_parent);
    m_handler.DeleteObject(m_parent);
    // Clears the active project while m_project still exists; the fixture's members are destroyed
    // after TearDown, and the global pointer would otherwise be left dangling.
    SetActiveProject(nullptr);
  }

  // Declared before the handler, so it is destroyed after it.
  CQMRProject m_project;
  CSvgHandler m_handler;
  CSvgNodeBase *m_parent = nullptr;
  CSvgNodeGradient *m_gradient = nullptr;
  CSvgNodeEllipse *m_shape = nullptr;
};

TEST_F(EllipseOnPage, UrlFillTakesADetachedCopyOfTheGradient) {
  m_shape->SetAttribute(u"fill", u"rgb(5,6,7)");
  // The extra ")" is deliberate: the id must still be read as "g1".
  EXPECT_TRUE(m_shape->SetAttribute(u"fill", u"url(#g1))"));
  CSvgNodeGradient *copy = m_shape->GetGradientNode();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, m_gradient);
  EXPECT_EQ(std::u16string(copy->Get_id()), u"g1");
  // The copy stands outside the page tree. It has no parent and knows its shape through
  // GetGraphicNode instead.
  EXPECT_EQ(copy->GetParent(), nullptr);
  EXPECT_EQ(copy->GetGraphicNode(), m_shape);
  ASSERT_NE(copy->GetFirstChild(), nullptr);
  ASSERT_NE(copy->GetFirstChild()->GetNextSibling(), nullptr);
  // The stops are copied too and not shared, so a change to the page's gradient does not reach the
  // shape's copy.
  EXPECT_NE(copy->GetFirstChild(), m_gradient->GetFirstChild());
  EXPECT_FLOAT_EQ(
      static_cast<CSvgNodeStop *>(copy->GetFirstChild()->GetNextSibling())->Get_offset(),
      static_cast<CSvgNodeStop *>(m_gradient->GetFirstChild()->GetNextSibling())->Get_offset());
  // The earlier colour remains stored under the gradient, although saving now writes the
  // gradient's address.
  EXPECT_EQ(m_shape->Get_fill()[0], 5);
  EXPECT_NE(SavedText(*m_shape).find(u" fill=\"url(#g1)\" fill-opacity=\"1.00\""),
            std::u16string::npos);
  EXPECT_TRUE(m_project.GetReports().empty());

  CSvgNodeEllipse clone;
  clone.Clone(m_shape);
  ASSERT_NE(clone.GetGradientNode(), nullptr);
  // A cloned shape gets its own gradient copy, so neither shape depends on the other's lifetime.
  EXPECT_NE(clone.GetGradientNode(), copy);
}

TEST_F(EllipseOnPage, MissingGradientIsReportedAndDropsTheOldOne) {
  ASSERT_TRUE(m_shape->SetAttribute(u"fill", u"url(#g1)"));
  ASSERT_TRUE(m_shape->IsGradientFill());
  // The name "fill" is known, so the call returns true even though the lookup fails; the failure
  // shows in the report and in the lost gradient.
  EXPECT_TRUE(m_shape->SetAttribute(u"fill", u"url(#nothere)"));
  EXPECT_FALSE(m_shape->IsGradientFill());
  const auto reports = m_project.GetReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, u"error : Could not find Gradient Node.(nothere)");
  EXPECT_EQ(reports[0].object, u"#e1");
  // With the gradient gone, the shape falls back to its stored colour, here the default.
  EXPECT_NE(SavedText(*m_shape).find(u" fill=\"rgb(0,174,238)\""), std::u16string::npos);
}

TEST_F(EllipseOnPage, OnlyPrecedingSiblingsAreSearched) {
  CSvgNodeEllipse *later =
      static_cast<CSvgNodeEllipse *>(m_handler.CreateSvgObjectType(DEF_NODE_ELLIPSE, nullptr));
  // At the head of the group the new shape stands before "g1". The gradient is on the same page
  // but not among its preceding siblings, so the lookup fails with one report.
  m_handler.InsertobjectHead(m_parent, later);
  later->SetAttribute(u"fill", u"url(#g1)");
  EXPECT_FALSE(later->IsGradientFill());
  EXPECT_EQ(m_project.GetReports().size(), 1u);
}

} // namespace
