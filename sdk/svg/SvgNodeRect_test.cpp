/*
 * Checks the rectangle node through its public calls and through the exact text it saves. Most
 * tests set values, then compare the saved text with pieces built from the constants below, so a
 * change of attribute order, number format or default shows up here. The nodes are either built
 * directly or made by a CSvgHandler where the type, the tree or a gradient lookup matters. The
 * last test also sets the active project, which is global state and has to be reset.
 */
#include "sdk/svg/SvgNodeRect.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Saved text that comes before the rectangle's own attributes while stroke and transform keep
// their defaults.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"2\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";
const std::u16string kZeroBox = u" x=\"0\" y=\"0\" width=\"0\" height=\"0\" rx=\"0\" ry=\"0\"";
const std::u16string kDefaultFill = u" fill=\"rgb(0,174,238)\" fill-opacity=\"1\"";

// Cuts the leading part off by length without comparing it. It therefore fits only nodes whose
// stroke, transform and other base attributes still save as kGraphicPieces;
// FreshRectSavesItsBoxAndDefaultFill compares that part in full.
std::u16string OwnText(CSvgNodeRect &node) {
  return SavedText(node).substr(kGraphicPieces.size());
}

// The fractions are chosen so that rounding goes both ways: 10.4 becomes 10, while 19.6 becomes 20
// and 9.5 becomes 10.
void SetCorners(CSvgNodeRect &node) {
  node.Set_points({10.4f, 20}, {110, 19.6f}, {110, 80}, {9.5f, 80});
}

TEST(SvgNodeRect, FreshRectSavesItsBoxAndDefaultFill) {
  CSvgNodeRect node;
  EXPECT_EQ(node.Get_pg_type(), 19);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"rect");
  EXPECT_FLOAT_EQ(node.Get_stroke_width(), 2);
  // The default width of 2 is saved, yet it does not count as explicitly set.
  EXPECT_FALSE(node.Get_b_stroke_width());
  EXPECT_EQ(SavedText(node), kGraphicPieces + kZeroBox + kDefaultFill);
}

TEST(SvgNodeRect, SetAttributeTable) {
  using Check = std::function<void(CSvgNodeRect &)>;
  // One attribute to set, a check on the getter, and the text the node must save afterwards.
  struct Case {
    const char16_t *name;
    const char16_t *value;
    Check check;
    std::u16string saved;
  };
  // Several rows hold values that are accepted by name but change nothing: "rgb(1,2)" has too few
  // parts, and url(#g1) names a gradient that this loose node cannot find, so both keep the
  // default fill. The rgba row saves 0.498039 because alpha 0.5 is kept as the byte 127, and 127 /
  // 255 = 0.498039. The "100px" row shows that the number is read up to the unit.
  const Case cases[] = {
      {u"x", u"12.5", [](CSvgNodeRect &n) { EXPECT_FLOAT_EQ(n.Get_x(), 12.5f); },
       u" x=\"12.5\" y=\"0\" width=\"0\" height=\"0\" rx=\"0\" ry=\"0\"" + kDefaultFill},
      {u"y", u"abc", [](CSvgNodeRect &n) { EXPECT_FLOAT_EQ(n.Get_y(), 0); },
       kZeroBox + kDefaultFill},
      {u"width", u"100px", [](CSvgNodeRect &n) { EXPECT_FLOAT_EQ(n.Get_width(), 100); },
       u" x=\"0\" y=\"0\" width=\"100\" height=\"0\" rx=\"0\" ry=\"0\"" + kDefaultFill},
      {u"height", u"0.125", [](CSvgNodeRect &n) { EXPECT_FLOAT_EQ(n.Get_height(), 0.125f); },
       u" x=\"0\" y=\"0\" width=\"0\" height=\"0.125\" rx=\"0\" ry=\"0\"" + kDefaultFill},
      {u"rx", u"4", [](CSvgNodeRect &n) { EXPECT_FLOAT_EQ(n.Get_rx(), 4); },
       u" x=\"0\" y=\"0\" width=\"0\" height=\"0\" rx=\"4\" ry=\"0\"" + kDefaultFill},
      {u"ry", u"-3", [](CSvgNodeRect &n) { EXPECT_FLOAT_EQ(n.Get_ry(), -3); },
       u" x=\"0\" y=\"0\" width=\"0\" height=\"0\" rx=\"0\" ry=\"-3\"" + kDefaultFill},
      {u"fill", u"#ff0000", [](CSvgNodeRect &n) { EXPECT_EQ(n.Get_fill()[0], 255); },
       kZeroBox + u" fill=\"rgb(255,0,0)\" fill-opacity=\"1\""},
      {u"fill", u"rgba(10,20,30,0.5)",
       [](CSvgNodeRect &n) { EXPECT_NEAR(n.Get_fill_opacity(), 0.5f, 0.01f); },
       kZeroBox + u" fill=\"rgb(10,20,30)\" fill-opacity=\"0.498039\""},
      {u"fill", u"rgb(1,2)", [](CSvgNodeRect &n) { EXPECT_EQ(n.Get_fill()[0], 0); },
       kZeroBox + kDefaultFill},
      {u"fill", u"url(#g1)", [](CSvgNodeRect &n) { EXPECT_FALSE(n.IsGradientFill()); },
       kZeroBox + kDefaultFill},
      {u"fill-opacity", u"0.3",
       [](CSvgNodeRect &n) { EXPECT_FLOAT_EQ(n.Get_fill_opacity(), 0.3f); },
       kZeroBox + u" fill=\"rgb(0,174,238)\" fill-opacity=\"0.3\""},
      {u"pattern-brush", u"cross", [](CSvgNodeRect &n) { EXPECT_EQ(n.Get_pattern_brush(), 4); },
       kZeroBox + kDefaultFill + u" pattern-brush=\"cross\""},
      {u"use-text", u"True", [](CSvgNodeRect &n) { EXPECT_TRUE(n.Get_use_text()); },
       kZeroBox + kDefaultFill +
           u" use-text=\"true\" text=\"\" font-family=\"Arial\" font-size=\"20.0\""
           u" font-style=\"normal\" text-color=\"rgb(0,0,0)\" text-opacity=\"1.00\""
           u" horizontal-align=\"center\" vertical-align=\"middle\""},
  };
  // Each row gets a fresh node, so no value carries over into the next row's saved text.
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.name)) + "=" + qm::ToUtf8(CString(c.value)));
    CSvgNodeRect node;
    EXPECT_TRUE(node.SetAttribute(c.name, c.value));
    c.check(node);
    EXPECT_EQ(OwnText(node), c.saved);
  }
  // Names the rectangle does not know are refused. That includes "points", although the
  // free-corner type saves an attribute of that name; corners are set through Set_points.
  CSvgNodeRect node;
  EXPECT_FALSE(node.SetAttribute(u"cx", u"1"));
  EXPECT_FALSE(node.SetAttribute(u"points", u"1,2"));
}

TEST(SvgNodeRect, FreeCornersAreSavedAsPolygonPoints) {
  CSvgHandler handler;
  // The handler gives the node both its type and the element name "polygon"; the constructor alone
  // would leave it a "rect".
  std::unique_ptr<CSvgNodeBase> made(handler.CreateSvgObjectType(DEF_NODE_POLYRECT, nullptr));
  auto *node = dynamic_cast<CSvgNodeRect *>(made.get());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Get_pg_type(), DEF_NODE_POLYRECT);
  EXPECT_EQ(std::u16string(node->Get_pg_nodename()), u"polygon");
  node->Set_id(u"");
  // This x must not appear in the saved text below, because the free-corner type writes its points
  // in place of the box.
  node->SetAttribute(u"x", u"5");
  node->SetAttribute(u"fill-opacity", u"0.5");
  SetCorners(*node);
  EXPECT_EQ(std::u16string(node->Get_points_string()), u"10,20 110,20 110,80 10,80");
  EXPECT_EQ(OwnText(*node),
            u" points=\"10,20 110,20 110,80 10,80\" fill=\"rgb(0,174,238)\" fill-opacity=\"0.5\"");
  // Building the rounded text must leave the stored corner exact.
  EXPECT_FLOAT_EQ(node->Get_points()[1].y, 19.6f);

  // With a type that is neither of the rectangle's two, only the base class attributes remain.
  node->Set_pg_type(DEF_NODE_G);
  EXPECT_EQ(SavedText(*node), kGraphicPieces);
}

// Writes through the returned address and asks again, which proves that the pointer leads to the
// member itself and not to a copy. GetAttribute spells the name "fill_opacity", while SetAttribute
// takes "fill-opacity".
TEST(SvgNodeRect, GetAttributeGivesWritableAddresses) {
  CSvgNodeRect node;
  const char16_t *numbers[] = {u"x", u"y", u"width", u"height", u"rx", u"ry", u"fill_opacity"};
  for (const char16_t *name : numbers) {
    SCOPED_TRACE(qm::ToUtf8(CString(name)));
    VariableStruct var;
    ASSERT_TRUE(node.GetAttribute(name, &var));
    // Type 1 goes with a float behind pValue, type 4 with a CString and type 0 with an int; the
    // casts in this test rely on that pairing.
    EXPECT_EQ(var.type, 1);
    *static_cast<float *>(var.pValue) = 2.5f;
    VariableStruct again;
    node.GetAttribute(name, &again);
    EXPECT_EQ(CString(again.value), u"2.500000");
  }
  EXPECT_FLOAT_EQ(node.Get_height(), 2.5f);
  VariableStruct fill;
  ASSERT_TRUE(node.GetAttribute(u"fill", &fill));
  EXPECT_EQ(fill.type, 4);
  *static_cast<CString *>(fill.pValue) = u"rgb(255,0,0)";
  // The fill is exposed as text, so the new colour shows up in the bytes only because Get_fill
  // takes the changed text into account.
  EXPECT_EQ(node.Get_fill()[0], 255);
  EXPECT_EQ(node.Get_fill()[2], 0);
  VariableStruct brush;
  ASSERT_TRUE(node.GetAttribute(u"pattern_brush", &brush));
  EXPECT_EQ(brush.type, 0);
  *static_cast<int *>(brush.pValue) = 7;
  EXPECT_EQ(node.Get_pattern_brush(), 7);
  VariableStruct unknown;
  // A failed lookup must also reset the result, so that a caller cannot write through an old
  // pointer.
  EXPECT_FALSE(node.GetAttribute(u"cx", &unknown));
  EXPECT_EQ(unknown.pValue, nullptr);
  EXPECT_EQ(unknown.type, -1);
}

TEST(SvgNodeRect, CloneCopiesTypeGeometryCornersAndFill) {
  CSvgNodeRect source;
  source.Set_pg_type(DEF_NODE_POLYRECT);
  source.Set_pg_nodename(u"polygon");
  source.SetAttribute(u"width", u"40");
  source.SetAttribute(u"fill", u"rgb(1,2,3)");
  source.SetAttribute(u"pattern-brush", u"slash");
  SetCorners(source);
  CSvgNodeRect copy;
  // Gives the copy a text of its own, to show that cloning a source without use-text leaves it
  // alone. The saved texts still match, since an unused text is not written.
  copy.Set_text(u"own");
  copy.Clone(&source);
  EXPECT_EQ(copy.Get_pg_type(), DEF_NODE_POLYRECT);
  EXPECT_FLOAT_EQ(copy.Get_width(), 40);
  EXPECT_FLOAT_EQ(copy.Get_points()[3].x, 9.5f);
  EXPECT_EQ(copy.Get_pattern_brush(), 5);
  EXPECT_EQ(std::u16string(copy.Get_text()), u"own");
  EXPECT_EQ(SavedText(copy), SavedText(source));

  // Once the source uses its text, the text settings must come across too, here the font size of
  // 12.
  source.SetAttribute(u"use-text", u"true");
  source.SetAttribute(u"font-size", u"12");
  CSvgNodeRect withText;
  withText.Clone(&source);
  EXPECT_FLOAT_EQ(withText.Get_font_size(), 12);
  EXPECT_EQ(SavedText(withText), SavedText(source));
}

// A url fill is resolved by looking for the id among the nodes, so the gradient is inserted into
// the same tree before the fill is set.
TEST(SvgNodeRect, UrlFillFindsAGradientOnThePage) {
  CQMRProject project;
  SetActiveProject(&project);
  CSvgHandler handler;
  CSvgNodeBase *parent = handler.CreateSvgObjectType(DEF_NODE_G, nullptr);
  CSvgNodeBase *gradient = handler.CreateSvgObjectType(DEF_NODE_RADIAL_GRADIENT, nullptr);
  // The quote in the id checks both directions: it must be found as it stands in the url and come
  // out as &quot; in the saved attribute.
  gradient->Set_id(u"g\"1");
  handler.InsertObjectTail(parent, gradient);
  auto *rect = static_cast<CSvgNodeRect *>(handler.CreateSvgObjectType(DEF_NODE_RECT, nullptr));
  handler.InsertObjectTail(parent, rect);
  EXPECT_TRUE(rect->SetAttribute(u"fill", u"url(#g\"1)"));
  ASSERT_TRUE(rect->IsGradientFill());
  EXPECT_EQ(rect->GetGradientType(), DEF_NODE_RADIAL_GRADIENT);
  // The plain colour stays behind the gradient; 238 is the blue of the default fill.
  EXPECT_EQ(rect->Get_fill()[2], 238);
  EXPECT_NE(SavedText(*rect).find(u" fill=\"url(#g&quot;1)\""), std::u16string::npos);
  EXPECT_TRUE(project.GetReports().empty());
  // Children go first, then the parent itself.
  handler.DeleteObjectOnlyChild(parent);
  handler.DeleteObject(parent);
  // The project is a local variable, so the global pointer has to be cleared before it goes out of
  // scope.
  SetActiveProject(nullptr);
}

} // namespace
