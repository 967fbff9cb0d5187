/*
 * Checks the shared polyline and polygon node by setting attributes, reading them back through
 * getters or GetAttribute, and comparing the saved text. Most cases use a lone node; the last test
 * builds a small tree under an active project, because a gradient reference has to find another
 * node. The expected strings are put together from the constants below, which hold what a fresh
 * node writes, so a changed default shows up in many tests at once.
 */
#include "sdk/svg/SvgNodePoly.h"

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

// What the graphic base writes for an untouched node. The stroke width of 2 comes from the
// CSvgNodePoly constructor. OwnText relies on the length of this string.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"2\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";
const std::u16string kDefaultArrows =
    u" pg-begin-arrow-type=\"none\" pg-begin-arrow-size=\"5.00\" pg-begin-arrow-angle=\"60.00\""
    u" pg-begin-arrow-span=\"medium2\" pg-end-arrow-type=\"none\" pg-end-arrow-size=\"5.00\""
    u" pg-end-arrow-angle=\"60.00\" pg-end-arrow-span=\"medium2\"";
const std::u16string kDefaultFill = u" fill=\"rgb(0,174,238)\"";

// Cuts by length and does not compare what it removes. It fits nodes whose base attributes still
// have their defaults: an id or another stroke would change the length and move the cut into the
// wrong place. A saved text shorter than the constant makes substr throw.
std::u16string OwnText(CSvgNodePoly &node) {
  return SavedText(node).substr(kGraphicPieces.size());
}

// A node made as a polygon, the way the factory makes one.
void MakePolygon(CSvgNodePoly &node) {
  // The constructor has already made a polyline, so both type and name must be replaced;
  // SaveAttribute looks at the type alone.
  node.Set_pg_type(DEF_NODE_POLYGON);
  node.Set_pg_nodename(u"polygon");
}

TEST(SvgNodePoly, FreshPolylineAndPolygonSaveTheirOwnSets) {
  CSvgNodePoly polyline;
  EXPECT_EQ(polyline.Get_pg_type(), 15);
  EXPECT_EQ(std::u16string(polyline.Get_pg_nodename()), u"polyline");
  // The width is saved even though its present flag is off.
  EXPECT_FALSE(polyline.Get_b_stroke_width());
  EXPECT_EQ(SavedText(polyline), kGraphicPieces + u" points=\"\"" + kDefaultArrows);

  CSvgNodePoly polygon;
  MakePolygon(polygon);
  EXPECT_EQ(SavedText(polygon), kGraphicPieces + u" points=\"\"" + kDefaultFill);

  CSvgNodePoly other;
  // A type that is neither polyline nor polygon reaches no branch in SaveAttribute, leaving just
  // the base attributes.
  other.Set_pg_type(DEF_NODE_PATH);
  EXPECT_EQ(SavedText(other), kGraphicPieces);
}

TEST(SvgNodePoly, TypeDecidesWhatIsSavedWhateverIsHeld) {
  // The order matters near the end: "text" is accepted because "use-text" has switched the inner
  // text on before it. The points have uneven spaces and commas to show that they are kept as
  // written, without being parsed.
  const std::pair<const char16_t *, const char16_t *> attributes[] = {
      {u"points", u" 1,2  3,4 ,5 6"},
      {u"fill", u"red"},
      {u"fill-opacity", u"0.5"},
      {u"pattern-brush", u"circle"},
      {u"pg-begin-arrow-type", u"diamond"},
      {u"pg-end-arrow-span", u"small1"},
      {u"pg-end-arrow-size", u"9"},
      {u"use-text", u"true"},
      {u"text", u"t&1"}};
  CSvgNodePoly polyline;
  CSvgNodePoly polygon;
  MakePolygon(polygon);
  for (CSvgNodePoly *node : {&polyline, &polygon})
    for (const auto &[name, value] : attributes)
      EXPECT_TRUE(node->SetAttribute(name, value)) << qm::ToUtf8(CString(name));
  // Both nodes must hold the same values, including those their type does not save. In numbers,
  // "diamond" is arrow type 4 and "small1" is span 7.
  for (CSvgNodePoly *node : {&polyline, &polygon}) {
    EXPECT_EQ(node->Get_fill()[0], 255);
    EXPECT_TRUE(node->Get_b_fill() && node->Get_b_fill_opacity());
    EXPECT_EQ(node->Get_pg_begin_arrow_type(), 4);
    EXPECT_EQ(node->Get_pg_end_arrow_span(), 7);
  }
  // Fill and inner text are held but not written for this polyline, which stands in no page. The
  // arrow attributes that were not set appear with their defaults, and the size "9" is written as
  // 9.00.
  EXPECT_EQ(OwnText(polyline), u" points=\" 1,2  3,4 ,5 6\""
                               u" pg-begin-arrow-type=\"diamond\" pg-begin-arrow-size=\"5.00\""
                               u" pg-begin-arrow-angle=\"60.00\" pg-begin-arrow-span=\"medium2\""
                               u" pg-end-arrow-type=\"none\" pg-end-arrow-size=\"9.00\""
                               u" pg-end-arrow-angle=\"60.00\" pg-end-arrow-span=\"small1\"");
  // The arrows are left out here. Once the text is in use, its font, colour and alignment defaults
  // are written with it, and the "&" is escaped.
  EXPECT_EQ(OwnText(polygon),
            u" points=\" 1,2  3,4 ,5 6\" fill=\"rgb(255,0,0)\" fill-opacity=\"0.50\""
            u" pattern-brush=\"circle\" use-text=\"true\" text=\"t&amp;1\" font-family=\"Arial\""
            u" font-size=\"20.0\" font-style=\"normal\" text-color=\"rgb(0,0,0)\""
            u" text-opacity=\"1.00\" horizontal-align=\"center\" vertical-align=\"middle\"");
}

// Each row sets one attribute on a fresh polygon, checks the value in memory, then compares the
// saved text. The second step catches values that are stored without a present flag, or flagged
// when they should not be.
TEST(SvgNodePoly, SetAttributeTable) {
  using Check = std::function<void(CSvgNodePoly &)>;
  struct Case {
    const char16_t *name;
    const char16_t *value;
    Check check;
    std::u16string saved; // what a polygon writes after the graphic base
  };
  const Case cases[] = {
      {u"points", u"0,0 10,\"5\"",
       [](CSvgNodePoly &n) { EXPECT_EQ(std::u16string(n.Get_points()), u"0,0 10,\"5\""); },
       u" points=\"0,0 10,&quot;5&quot;\"" + kDefaultFill},
      // A paint that draws nothing: black with no opacity, which is then saved.
      {u"fill", u"none",
       [](CSvgNodePoly &n) {
         EXPECT_TRUE(n.Get_b_fill());
         EXPECT_EQ(n.Get_fill()[1], 0);
         EXPECT_EQ(n.Get_fill_opacity(), 0.0f);
       },
       u" points=\"\" fill=\"rgb(0,0,0)\" fill-opacity=\"0.00\""},
      {u"fill", u"rgba(10,20,30,0.5)",
       [](CSvgNodePoly &n) {
         // The alpha of 0.5 is not taken over: the opacity stays 1 without a present flag, so no
         // fill-opacity is saved.
         EXPECT_FLOAT_EQ(n.Get_fill_opacity(), 1);
         EXPECT_FALSE(n.Get_b_fill_opacity());
       },
       u" points=\"\" fill=\"rgb(10,20,30)\""},
      {u"fill", u"rgb(1)", [](CSvgNodePoly &n) { EXPECT_FALSE(n.Get_b_fill()); },
       u" points=\"\"" + kDefaultFill},
      {u"fill", u"url(#g1)", [](CSvgNodePoly &n) { EXPECT_FALSE(n.IsGradientFill()); },
       u" points=\"\"" + kDefaultFill},
      {u"fill-opacity", u"abc",
       [](CSvgNodePoly &n) {
         // Text that is no number reads as 0 and still sets the flag, so the zero opacity is
         // saved.
         EXPECT_FLOAT_EQ(n.Get_fill_opacity(), 0);
         EXPECT_TRUE(n.Get_b_fill_opacity());
       },
       u" points=\"\"" + kDefaultFill + u" fill-opacity=\"0.00\""},
      {u"pattern-brush", u"vertical", [](CSvgNodePoly &n) { EXPECT_EQ(n.Get_pattern_brush(), 3); },
       u" points=\"\"" + kDefaultFill + u" pattern-brush=\"vertical\""},
      {u"pattern-brush", u"zigzag", [](CSvgNodePoly &n) { EXPECT_EQ(n.Get_pattern_brush(), 0); },
       u" points=\"\"" + kDefaultFill},
      {u"pg-begin-arrow-type", u"Arrow",
       [](CSvgNodePoly &n) { EXPECT_FALSE(n.Get_b_pg_begin_arrow_type()); },
       u" points=\"\"" + kDefaultFill},
      {u"pg-begin-arrow-angle", u"45",
       [](CSvgNodePoly &n) { EXPECT_TRUE(n.Get_b_pg_begin_arrow_angle()); },
       u" points=\"\"" + kDefaultFill},
      {u"use-text", u"TRUE", [](CSvgNodePoly &n) { EXPECT_TRUE(n.Get_use_text()); },
       u" points=\"\"" + kDefaultFill +
           u" use-text=\"true\" text=\"\" font-family=\"Arial\" font-size=\"20.0\""
           u" font-style=\"normal\" text-color=\"rgb(0,0,0)\" text-opacity=\"1.00\""
           u" horizontal-align=\"center\" vertical-align=\"middle\""},
      {u"use-text", u"on", [](CSvgNodePoly &n) { EXPECT_FALSE(n.Get_use_text()); },
       u" points=\"\"" + kDefaultFill},
  };
  for (const Case &c : cases) {
    // Names the row in a failure message, since the rows share the same expectations.
    SCOPED_TRACE(qm::ToUtf8(CString(c.name)) + "=" + qm::ToUtf8(CString(c.value)));
    CSvgNodePoly node;
    MakePolygon(node);
    // True means that the name is known, not that the value was usable: "rgb(1)", "zigzag" and
    // "Arrow" also give true and leave the defaults in place.
    EXPECT_TRUE(node.SetAttribute(c.name, c.value));
    c.check(node);
    EXPECT_EQ(OwnText(node), c.saved);
  }
  CSvgNodePoly node;
  EXPECT_FALSE(node.SetAttribute(u"x1", u"1"));
  // The name is a text attribute, but use-text is off on a fresh node, so it is refused just like
  // the unknown "x1".
  EXPECT_FALSE(node.SetAttribute(u"font-size", u"9"));
}

// Writes through pValue and reads the node again, which shows that the pointer leads to the live
// value and not to a copy. The pointer must be cast to the stored type: CString for type 4 here,
// float for the arrow size. It is of use only while the node exists.
TEST(SvgNodePoly, GetAttributeGivesWritableAddresses) {
  CSvgNodePoly node;
  node.SetAttribute(u"points", u"1,1 2,2");
  VariableStruct points;
  ASSERT_TRUE(node.GetAttribute(u"points", &points));
  EXPECT_EQ(points.type, 4);
  EXPECT_EQ(CString(points.value), u"1,1 2,2");
  *static_cast<CString *>(points.pValue) = u"5,5";
  EXPECT_EQ(std::u16string(node.Get_points()), u"5,5");
  *static_cast<CString *>(points.pValue) = CString(u'1', 2048);
  // The points now hold 2048 characters. The value text carries a message in their place, so a
  // caller that needs long points has to read them through pValue.
  VariableStruct longPoints;
  node.GetAttribute(u"points", &longPoints);
  EXPECT_EQ(CString(longPoints.value), u"Value Data Too Long");

  VariableStruct fill;
  ASSERT_TRUE(node.GetAttribute(u"fill", &fill));
  *static_cast<CString *>(fill.pValue) = u"rgb(255,0,0)";
  // The fill was written as text through the address, yet Get_fill must give the matching colour
  // bytes, here 255 for red.
  EXPECT_EQ(node.Get_fill()[0], 255);

  VariableStruct opacity;
  // GetAttribute is asked with underscores, as in fill_opacity, where SetAttribute takes
  // fill-opacity.
  ASSERT_TRUE(node.GetAttribute(u"fill_opacity", &opacity));
  EXPECT_EQ(opacity.type, 1);
  EXPECT_EQ(CString(opacity.value), u"1.000000");
  VariableStruct brush;
  ASSERT_TRUE(node.GetAttribute(u"pattern_brush", &brush));
  EXPECT_EQ(brush.type, 0);
  EXPECT_EQ(CString(brush.value), u"0");

  VariableStruct span;
  // The marker shows which fields an arrow query fills: type and pValue are set, while the value
  // text stays "kept".
  span.SetValueText(u"kept");
  ASSERT_TRUE(node.GetAttribute(u"pg_end_arrow_span", &span));
  EXPECT_EQ(span.type, 4);
  EXPECT_EQ(CString(span.value), u"kept");
  *static_cast<CString *>(span.pValue) = u"large1";
  // The text written through the address must also be seen by the numeric getter, where "large1"
  // is 1.
  EXPECT_EQ(node.Get_pg_end_arrow_span(), 1);
  EXPECT_NE(SavedText(node).find(u"pg-end-arrow-span=\"large1\""), std::u16string::npos);
  VariableStruct size;
  ASSERT_TRUE(node.GetAttribute(u"pg_begin_arrow_size", &size));
  *static_cast<float *>(size.pValue) = 3;
  EXPECT_FLOAT_EQ(node.Get_pg_begin_arrow_size(), 3);

  VariableStruct text;
  // With use-text off, the text names are not answered and the query ends in the reset at the
  // bottom of GetAttribute: type -1 and a null address. The same query succeeds after use-text is
  // switched on.
  EXPECT_FALSE(node.GetAttribute(u"font_size", &text));
  EXPECT_EQ(text.pValue, nullptr);
  EXPECT_EQ(text.type, -1);
  node.SetAttribute(u"use-text", u"true");
  EXPECT_TRUE(node.GetAttribute(u"font_size", &text));
}

TEST(SvgNodePoly, CloneClearsArrowFlagsAndKeepsFillFlags) {
  CSvgNodePoly source;
  MakePolygon(source);
  source.SetAttribute(u"points", u"0,0 4,4");
  source.SetAttribute(u"fill", u"rgb(1,2,3)");
  source.SetAttribute(u"pattern-brush", u"rect");
  source.SetAttribute(u"pg-begin-arrow-size", u"8");
  VariableStruct type;
  // Changes the end arrow through its address instead of SetAttribute, so the clone is also tested
  // with a value that came in this way.
  source.GetAttribute(u"pg_end_arrow_type", &type);
  *static_cast<CString *>(type.pValue) = u"circle";
  CSvgNodePoly copy;
  // The source does not use its text, so this "own" must still be there after Clone.
  copy.Set_text(u"own");
  copy.Clone(&source);
  // The copy began as a polyline. CSvgNodePoly::Clone does not set type or name itself, so both
  // arrive through the base class.
  EXPECT_EQ(copy.Get_pg_type(), DEF_NODE_POLYGON);
  EXPECT_EQ(std::u16string(copy.Get_pg_nodename()), u"polygon");
  EXPECT_EQ(std::u16string(copy.Get_points()), u"0,0 4,4");
  EXPECT_EQ(copy.Get_fill()[2], 3);
  EXPECT_TRUE(copy.Get_b_fill());
  EXPECT_FALSE(copy.Get_b_fill_opacity());
  EXPECT_EQ(copy.Get_pattern_brush(), 1);
  EXPECT_FLOAT_EQ(copy.Get_pg_begin_arrow_size(), 8);
  EXPECT_EQ(copy.Get_pg_end_arrow_type(), 5);
  // The arrow values came over, 8 for the size and 5 for "circle", but without their present
  // flags.
  EXPECT_FALSE(copy.Get_b_pg_begin_arrow_size() || copy.Get_b_pg_end_arrow_type());
  EXPECT_EQ(std::u16string(copy.Get_text()), u"own");
  // Both nodes are polygons, which do not save arrows, so the cleared arrow flags make no
  // difference to this text.
  EXPECT_EQ(SavedText(copy), SavedText(source));

  source.SetAttribute(u"use-text", u"true");
  source.SetAttribute(u"horizontal-align", u"right");
  CSvgNodePoly withText;
  // Now the source uses its text, so Clone takes the whole text part, and "right" arrives as
  // alignment 2.
  withText.Clone(&source);
  EXPECT_EQ(withText.Get_horizontal_align(), 2);
  EXPECT_EQ(SavedText(withText), SavedText(source));
}

TEST(SvgNodePoly, FactoryMakesBothKindsAndUrlFillsTheShape) {
  CQMRProject project;
  // Set before the fill is read, because the message about a missing gradient is collected by the
  // active project.
  SetActiveProject(&project);
  CSvgHandler handler;
  CSvgNodeBase *parent = handler.CreateSvgObjectType(DEF_NODE_G, nullptr);
  CSvgNodeBase *gradient = handler.CreateSvgObjectType(DEF_NODE_LINEAR_GRADIENT, nullptr);
  gradient->Set_id(u"g1");
  // The gradient has its id and its place in the tree before the polygon refers to it. A lone node
  // given the same url gets no gradient, as the table above shows.
  handler.InsertObjectTail(parent, gradient);
  auto *polygon =
      dynamic_cast<CSvgNodePoly *>(handler.CreateSvgObjectType(DEF_NODE_POLYGON, nullptr));
  ASSERT_NE(polygon, nullptr);
  handler.InsertObjectTail(parent, polygon);
  EXPECT_EQ(std::u16string(polygon->Get_pg_nodename()), u"polygon");
  EXPECT_TRUE(polygon->SetAttribute(u"fill", u"url(#g1)"));
  ASSERT_TRUE(polygon->IsGradientFill());
  EXPECT_NE(SavedText(*polygon).find(u" fill=\"url(#g1)\""), std::u16string::npos);
  // An unknown id is accepted as a value but drops the gradient found before. The single report
  // afterwards also proves that the first, successful lookup reported nothing.
  EXPECT_TRUE(polygon->SetAttribute(u"fill", u"url(#g2)"));
  EXPECT_FALSE(polygon->IsGradientFill());
  ASSERT_EQ(project.GetReports().size(), 1u);
  EXPECT_EQ(project.GetReports()[0].message, u"error : Could not find Gradient Node.(g2)");

  // This node is not inserted into the tree, so the test owns it and the smart pointer deletes it.
  std::unique_ptr<CSvgNodeBase> polyline(handler.CreateSvgObjectType(DEF_NODE_POLYLINE, nullptr));
  EXPECT_EQ(std::u16string(polyline->Get_pg_nodename()), u"polyline");
  EXPECT_NE(dynamic_cast<CSvgNodePoly *>(polyline.get()), nullptr);
  // The gradient and the polygon hang under parent and go first; parent itself must still exist
  // for the second call.
  handler.DeleteObjectOnlyChild(parent);
  handler.DeleteObject(parent);
  // The project is a local object, so the global pointer to it is cleared before it goes out of
  // scope.
  SetActiveProject(nullptr);
}

} // namespace
