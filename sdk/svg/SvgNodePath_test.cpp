/*
 * Exercises a path node through its attribute interface: text goes in by SetAttribute, typed
 * getters and descriptors show what was kept, and SavedText shows what would be written back.
 * PathPieces composes the expected text, so a changed default or writing order shows up in many
 * tests at once. Most tests use nodes that stand alone. The last two place the path on a page
 * beside a gradient with a project active, because a url fill is looked up on the page and a miss
 * is reported to the project.
 */
#include "sdk/svg/SvgNodePath.h"

#include "platform/String.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The stroke and transform run that opens the saved text of a path with default graphics. The
// stroke-width row of the table cuts it at " transform" to put another width in front, so the
// transform pieces have to stay last.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"2\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";

// Puts the expected text together in writing order: graphic pieces, d, fill, middle, data-type.
// The middle part holds what may stand between fill and data-type, such as fill-opacity, and
// brings its own leading blank. Values go in as they are, so d must be passed already escaped.
std::u16string PathPieces(const std::u16string &d = u"",
                          const std::u16string &fill = u"rgb(0,174,238)",
                          const std::u16string &middle = u"", const std::u16string &type = u"") {
  return kGraphicPieces + u" d=\"" + d + u"\" fill=\"" + fill + u"\"" + middle + u" data-type=\"" +
         type + u"\"";
}

TEST(SvgNodePath, FreshPathWritesEmptyDataAndDataType) {
  CSvgNodePath node;
  EXPECT_EQ(node.Get_pg_type(), 36);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"path");
  // The width 2 is a default in force while its presence flag is still off. The saved text carries
  // it all the same.
  EXPECT_FLOAT_EQ(node.Get_stroke_width(), 2);
  EXPECT_FALSE(node.Get_b_stroke_width());
  EXPECT_EQ(node.GetExtType(), 0);
  EXPECT_EQ(std::u16string(node.GetExtTypeString()), u"");
  EXPECT_FALSE(node.Get_b_fill() || node.Get_b_fill_opacity() || node.Get_b_d());
  EXPECT_EQ(SavedText(node), PathPieces());
  // The prefix goes in front of the blank that opens an attribute, so "\n\t" gives "\n\t stroke=".
  // With start position 0, rfind can match only at the very beginning, which makes it a
  // begins-with check.
  const std::u16string prefixed = SavedText(node, u"\n\t");
  EXPECT_EQ(prefixed.rfind(u"\n\t stroke=", 0), 0u);
  EXPECT_NE(prefixed.find(u"\n\t d=\"\"\n\t fill="), std::u16string::npos);
  EXPECT_NE(prefixed.find(u"\n\t data-type=\"\""), std::u16string::npos);
}

// SetAttribute must return true for every row, also where the value is not taken ("Cross",
// "rgb(1,2"). The result says that the name is known, not that the value was stored.
TEST(SvgNodePath, SetAttributeTable) {
  using Check = std::function<void(CSvgNodePath &)>;
  struct Case {
    const char16_t *name;
    const char16_t *value;
    Check check;
    // An empty text skips the comparison. The use-text row needs this, because its saved text runs
    // on into the inner text attributes.
    std::u16string saved;
  };
  // Some rows pin down how odd input is read. The alpha of rgba(10,20,30,0.5) is dropped and the
  // opacity stays 1, an unclosed rgb leaves the colour alone, and "Cross" differs from "cross" by
  // case. "Diamon" and "Flowchart::Dicision" are the spellings that match a preset; "Diamond"
  // matches none and leaves code 0 with an empty text.
  const Case cases[] = {
      {u"d", u"M 0 0 L 10 10 Z",
       [](CSvgNodePath &n) {
         EXPECT_EQ(std::u16string(n.Get_d()), u"M 0 0 L 10 10 Z");
         EXPECT_TRUE(n.Get_b_d());
       },
       PathPieces(u"M 0 0 L 10 10 Z")},
      {u"d", u"M\"<&>", [](CSvgNodePath &) {}, PathPieces(u"M&quot;&lt;&amp;&gt;")},
      {u"fill", u"rgb(1,2,3)",
       [](CSvgNodePath &n) {
         EXPECT_EQ(n.Get_fill()[2], 3);
         EXPECT_TRUE(n.Get_b_fill());
       },
       PathPieces(u"", u"rgb(1,2,3)")},
      {u"fill", u"rgba(10,20,30,0.5)",
       [](CSvgNodePath &n) { EXPECT_FLOAT_EQ(n.Get_fill_opacity(), 1); },
       PathPieces(u"", u"rgb(10,20,30)")},
      {u"fill", u"rgb(1,2", [](CSvgNodePath &n) { EXPECT_FALSE(n.Get_b_fill()); }, PathPieces()},
      {u"fill", u"url(#g1)",
       [](CSvgNodePath &n) {
         // A node without a page has nowhere to find g1, so the fill keeps its default colour and
         // no gradient is attached.
         EXPECT_FALSE(n.Get_b_fill());
         EXPECT_EQ(n.GetGradientNode(), nullptr);
       },
       PathPieces()},
      {u"fill-opacity", u"0.5abc",
       [](CSvgNodePath &n) {
         // The number is read up to the first character that does not fit: "0.5abc" gives 0.5,
         // saved with two decimals as 0.50. The text "none" in the next row has no leading number
         // and gives 0.
         EXPECT_FLOAT_EQ(n.Get_fill_opacity(), 0.5f);
         EXPECT_TRUE(n.Get_b_fill_opacity());
       },
       PathPieces(u"", u"rgb(0,174,238)", u" fill-opacity=\"0.50\"")},
      {u"fill-opacity", u"none", [](CSvgNodePath &n) { EXPECT_FLOAT_EQ(n.Get_fill_opacity(), 0); },
       PathPieces(u"", u"rgb(0,174,238)", u" fill-opacity=\"0.00\"")},
      {u"pattern-brush", u"cross", [](CSvgNodePath &n) { EXPECT_EQ(n.Get_pattern_brush(), 4); },
       PathPieces(u"", u"rgb(0,174,238)", u" pattern-brush=\"cross\"")},
      {u"pattern-brush", u"Cross", [](CSvgNodePath &n) { EXPECT_EQ(n.Get_pattern_brush(), 0); },
       PathPieces()},
      {u"data-type", u"Diamon", [](CSvgNodePath &n) { EXPECT_EQ(n.GetExtType(), 111); },
       PathPieces(u"", u"rgb(0,174,238)", u"", u"Diamon")},
      {u"data-type", u"Flowchart::Dicision",
       [](CSvgNodePath &n) { EXPECT_EQ(n.GetExtType(), 163); },
       PathPieces(u"", u"rgb(0,174,238)", u"", u"Flowchart::Dicision")},
      {u"data-type", u"Diamond", [](CSvgNodePath &n) { EXPECT_EQ(n.GetExtType(), 0); },
       PathPieces()},
      {u"stroke-width", u"3", [](CSvgNodePath &n) { EXPECT_TRUE(n.Get_b_stroke_width()); },
       u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"3\"" +
           PathPieces().substr(kGraphicPieces.find(u" transform"))},
      {u"use-text", u"TRUE", [](CSvgNodePath &n) { EXPECT_TRUE(n.Get_use_text()); }, u""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.name) + "=" + Utf8(c.value));
    // A new node for each row keeps one row's value out of the next row's saved text.
    CSvgNodePath node;
    EXPECT_TRUE(node.SetAttribute(c.name, c.value));
    c.check(node);
    if (!c.saved.empty()) {
      EXPECT_EQ(SavedText(node), c.saved);
    }
  }
}

TEST(SvgNodePath, InnerTextAttributesNeedUseText) {
  CSvgNodePath node;
  // While use-text is off, the inner text attributes are unknown to the path, so the same call
  // that succeeds below is refused here.
  EXPECT_FALSE(node.SetAttribute(u"text", u"hello"));
  EXPECT_FALSE(node.SetAttribute(u"points", u"1,2"));
  ASSERT_TRUE(node.SetAttribute(u"use-text", u"true"));
  EXPECT_TRUE(node.SetAttribute(u"text", u"a<b"));
  EXPECT_EQ(std::u16string(node.Get_text()), u"a<b");
  const std::u16string saved = SavedText(node);
  EXPECT_EQ(saved.find(PathPieces()), 0u);
  // 30 is the length of the expected piece, which directly follows the path's own attributes.
  EXPECT_EQ(saved.substr(PathPieces().size(), 30), u" use-text=\"true\" text=\"a&lt;b\"");
  // "yes" is accepted as a call but does not count as true, so it switches the inner text off and
  // its attributes vanish from the saved text.
  ASSERT_TRUE(node.SetAttribute(u"use-text", u"yes"));
  EXPECT_FALSE(node.Get_use_text());
  EXPECT_EQ(SavedText(node), PathPieces());
}

TEST(SvgNodePath, ExtTypeCodeAndTextMoveSeparately) {
  CSvgNodePath node;
  node.SetExtType(145);
  EXPECT_EQ(std::u16string(node.GetExtTypeString()), u"Striped Right Arrow");
  // 0 is no preset code, so the name written for 145 stays. The saved data-type then still shows
  // that name, because it comes from the text and not from the code.
  node.SetExtType(0);
  EXPECT_EQ(node.GetExtType(), 0);
  EXPECT_EQ(SavedText(node), PathPieces(u"", u"rgb(0,174,238)", u"", u"Striped Right Arrow"));

  node.SetParsingExtType(u"Pie");
  EXPECT_EQ(node.GetExtType(), 208);
  // Names match by case: "pie" misses "Pie", which empties the text but leaves code 208 from the
  // call before.
  node.SetParsingExtType(u"pie");
  EXPECT_EQ(node.GetExtType(), 208);
  EXPECT_EQ(std::u16string(node.GetExtTypeString()), u"");
  node.SetParsingExtType(u"arc");
  EXPECT_EQ(node.GetExtType(), 206);
  node.SetParsingExtType(u"chord");
  EXPECT_EQ(node.GetExtType(), 207);
  // 80 units cannot fit the 64-unit text buffer. The result is the same as for an unknown name:
  // code 207 stays and the text is emptied.
  node.SetParsingExtType(CString(std::u16string(80, u'x')));
  EXPECT_EQ(node.GetExtType(), 207);
  EXPECT_EQ(std::u16string(node.GetExtTypeString()), u"");

  CSvgNodePath plain;
  plain.SetExtTypeString(u"Heart");
  EXPECT_EQ(plain.GetExtType(), 0);
  EXPECT_EQ(SavedText(plain), PathPieces(u"", u"rgb(0,174,238)", u"", u"Heart"));
  // Of 100 units 63 are kept, which leaves the last place of the 64-unit buffer for the
  // terminator.
  plain.SetExtTypeString(std::u16string(100, u'y').c_str());
  EXPECT_EQ(std::u16string(plain.GetExtTypeString()), std::u16string(63, u'y'));
}

// The descriptor hands out the address of the node's own field, so a write through pValue changes
// the node without a setter. Names are asked for with underscores here (fill_opacity), where the
// table above sets them with hyphens.
TEST(SvgNodePath, GetAttributeCodesAndWritableAddresses) {
  CSvgNodePath node;
  VariableStruct var;
  ASSERT_TRUE(node.GetAttribute(u"fill", &var));
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(std::u16string(var.value), u"rgb(0,174,238)");
  *static_cast<CString *>(var.pValue) = u"rgb(9,8,7)";
  // The colour channels follow the text just written through the descriptor, so they are worked
  // out from the stored text when asked for.
  EXPECT_EQ(node.Get_fill()[0], 9);
  EXPECT_EQ(SavedText(node), PathPieces(u"", u"rgb(9,8,7)"));

  ASSERT_TRUE(node.GetAttribute(u"fill_opacity", &var));
  EXPECT_EQ(var.type, 1);
  // A descriptor shows a float with six decimals, while the saved attribute has two.
  EXPECT_EQ(std::u16string(var.value), u"1.000000");
  *static_cast<float *>(var.pValue) = 0.25f;
  EXPECT_FLOAT_EQ(node.Get_fill_opacity(), 0.25f);

  ASSERT_TRUE(node.GetAttribute(u"pattern_brush", &var));
  EXPECT_EQ(var.type, 0);
  EXPECT_EQ(std::u16string(var.value), u"0");
  *static_cast<int *>(var.pValue) = 7;
  EXPECT_EQ(node.Get_pattern_brush(), 7);

  // 2048 units are too long for the descriptor's text field, which then holds a notice instead.
  // The address is still valid, so long data has to be read through pValue.
  node.Set_d(std::u16string(2048, u'L').c_str(), true);
  ASSERT_TRUE(node.GetAttribute(u"d", &var));
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(std::u16string(var.value), u"Value Data Too Long");
  *static_cast<CString *>(var.pValue) = u"M 1 1";
  EXPECT_EQ(std::u16string(node.Get_d()), u"M 1 1");

  ASSERT_TRUE(node.GetAttribute(u"stroke_width", &var));
  EXPECT_EQ(var.type, 1);

  for (const char16_t *name : {u"data_type", u"font_size", u"nothing"}) {
    SCOPED_TRACE(Utf8(name));
    // A non-null address beforehand proves that a refused name clears it, so a caller is not left
    // with the address from an earlier query.
    var.pValue = &var;
    EXPECT_FALSE(node.GetAttribute(name, &var));
    EXPECT_EQ(var.type, -1);
    EXPECT_EQ(var.pValue, nullptr);
  }
  // font_size was refused in the loop only because the inner text was off; with it on, the same
  // name is found.
  node.Set_use_text(true);
  ASSERT_TRUE(node.GetAttribute(u"font_size", &var));
  EXPECT_EQ(var.type, 1);
}

TEST(SvgNodePath, CloneCopiesShapeAndSetsDataFlag) {
  CSvgNodePath source;
  // The flag is left off here on purpose: the clone must have it on whatever the source holds.
  source.Set_d(u"M 0 0", false);
  source.SetAttribute(u"fill", u"rgb(5,6,7)");
  source.SetAttribute(u"fill-opacity", u"0.5");
  source.SetAttribute(u"pattern-brush", u"slash");
  source.SetExtType(145);
  // Code 145 and the text "Heart" do not belong together, which shows that Clone copies both as
  // they stand and derives neither from the other.
  source.SetExtTypeString(u"Heart");
  source.SetAttribute(u"stroke-width", u"4");
  source.SetLock(true);

  CSvgNodePath clone;
  clone.Set_use_text(false);
  // 33 marks the clone's own text settings. The source does not use its inner text, so the value
  // must survive the copy.
  clone.Set_font_size(33);
  clone.Clone(&source);
  EXPECT_EQ(std::u16string(clone.Get_d()), u"M 0 0");
  EXPECT_TRUE(clone.Get_b_d());
  EXPECT_EQ(clone.Get_fill()[1], 6);
  EXPECT_TRUE(clone.Get_b_fill());
  EXPECT_FLOAT_EQ(clone.Get_fill_opacity(), 0.5f);
  EXPECT_TRUE(clone.Get_b_fill_opacity());
  EXPECT_EQ(clone.Get_pattern_brush(), 5);
  EXPECT_EQ(clone.GetExtType(), 145);
  EXPECT_EQ(std::u16string(clone.GetExtTypeString()), u"Heart");
  EXPECT_FLOAT_EQ(clone.Get_stroke_width(), 4);
  EXPECT_FALSE(clone.GetLock());
  EXPECT_FLOAT_EQ(clone.Get_font_size(), 33) << "inner text not in use is not copied";

  source.Set_use_text(true);
  source.SetAttribute(u"text", u"label");
  source.SetAttribute(u"text-color", u"rgb(1,1,1)");
  CSvgNodePath withText;
  withText.Clone(&source);
  EXPECT_TRUE(withText.Get_use_text());
  EXPECT_EQ(std::u16string(withText.Get_text()), u"label");
  EXPECT_EQ(withText.Get_text_color()[0], 1);
  VariableStruct var;
  ASSERT_TRUE(withText.GetAttribute(u"text_color", &var));
  EXPECT_EQ(std::u16string(var.value), u"rgb(1,1,1)");
}

TEST(SvgNodePath, GradientFillIsSavedAsReferenceAndCloned) {
  CSvgNodePath source;
  auto *gradient = new CSvgNodeGradient;
  gradient->Set_id(u"g1");
  // The path owns the gradient from here on, so the test does not delete it. The clone must hold a
  // separate object with the same id, or both paths would free one gradient.
  source.SetGradientNode(gradient);
  EXPECT_EQ(SavedText(source), PathPieces(u"", u"url(#g1)"));
  CSvgNodePath clone;
  clone.Clone(&source);
  ASSERT_NE(clone.GetGradientNode(), nullptr);
  EXPECT_NE(clone.GetGradientNode(), gradient);
  EXPECT_EQ(SavedText(clone), PathPieces(u"", u"url(#g1)"));
}

// A page with a radial gradient "g1" in front of the path under test.
class PathOnPage : public ::testing::Test {
protected:
  void SetUp() override {
    // The project is made active first, so that reports raised while the page is built or changed
    // reach m_project.
    SetActiveProject(&m_project);
    m_parent = m_handler.CreateSvgObjectType(DEF_NODE_G, nullptr);
    m_gradient = m_handler.CreateSvgObjectType(DEF_NODE_RADIAL_GRADIENT, nullptr);
    m_gradient->Set_id(u"g1");
    m_handler.InsertObjectTail(m_parent, m_gradient);
    m_path = static_cast<CSvgNodePath *>(m_handler.CreateSvgObjectType(DEF_NODE_PATH, nullptr));
    m_path->Set_id(u"p1");
    m_handler.InsertObjectTail(m_parent, m_path);
  }
  void TearDown() override {
    // Children go before their parent, and both before the project is withdrawn. The active
    // project must be reset here, since m_project is destroyed after this method and the global
    // pointer would outlive it.
    m_handler.DeleteObjectOnlyChild(m_parent);
    m_handler.DeleteObject(m_parent);
    SetActiveProject(nullptr);
  }

  CQMRProject m_project;
  CSvgHandler m_handler;
  CSvgNodeBase *m_parent = nullptr;
  CSvgNodeBase *m_gradient = nullptr;
  CSvgNodePath *m_path = nullptr;
};

TEST_F(PathOnPage, UrlFillTakesACopyOfThePageGradient) {
  m_path->SetAttribute(u"fill", u"rgb(5,6,7)");
  EXPECT_TRUE(m_path->SetAttribute(u"fill", u"url(#g1)"));
  CSvgNodeGradient *copy = m_path->GetGradientNode();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, m_gradient);
  EXPECT_EQ(copy->Get_pg_type(), DEF_NODE_RADIAL_GRADIENT);
  // The copy belongs to the path alone and hangs in no tree, so deleting the page's gradient does
  // not touch it.
  EXPECT_EQ(copy->GetParent(), nullptr);
  // The plain colour stays stored beneath the gradient; saving prefers the url while a gradient is
  // attached.
  EXPECT_EQ(m_path->Get_fill()[0], 5);
  EXPECT_NE(SavedText(*m_path).find(u" fill=\"url(#g1)\""), std::u16string::npos);
  EXPECT_TRUE(m_project.GetReports().empty());
}

// A failed lookup still returns true. It removes the gradient of the earlier fill, so the saved
// text falls back to the plain colour, and it files one report that names the path by its id.
TEST_F(PathOnPage, MissingGradientIsReportedAndDropsTheOldOne) {
  ASSERT_TRUE(m_path->SetAttribute(u"fill", u"url(#g1)"));
  ASSERT_NE(m_path->GetGradientNode(), nullptr);
  EXPECT_TRUE(m_path->SetAttribute(u"fill", u"url(#nothere)"));
  EXPECT_EQ(m_path->GetGradientNode(), nullptr);
  const auto reports = m_project.GetReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, u"error : Could not find Gradient Node.(nothere)");
  EXPECT_EQ(reports[0].object, u"#p1");
  EXPECT_NE(SavedText(*m_path).find(u" fill=\"rgb(0,174,238)\""), std::u16string::npos);
}

} // namespace
