/*
 * Checks how a root svg node keeps its attributes, writes them back as text, maps a view box onto
 * its page and copies itself. The tests fill nodes through SetAttribute or the typed setters, then
 * compare getters or the text from SavedText. Expected text is put together in the order the node
 * writes it: graphic attributes, fixed head lines, then lines for what was set.
 */
#include "sdk/svg/SvgNodeSvg.h"

#include "sdk/core/VariableStruct.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"1\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";
// The first newline ends the run of graphic attributes; the later ones close their own line, so
// the lines of a case can be appended as they are.
const std::u16string kHeadLines = u"\n\tquillmar-version=\"\"\n"
                                  u"\txmlns=\"http://www.w3.org/2000/svg\"\n"
                                  u"\txmlns:xlink=\"http://www.w3.org/1999/xlink\"\n";

TEST(SvgNodeSvg, FreshRootWritesVersionAndNamespacesOnly) {
  CSvgNodeSvg node;
  EXPECT_EQ(node.Get_pg_type(), 1);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"svg");
  EXPECT_FALSE(node.Get_b_width());
  EXPECT_EQ(SavedText(node), kGraphicPieces + kHeadLines);
}

TEST(SvgNodeSvg, SetAttributeTable) {
  struct Case {
    const char16_t *name;
    const char16_t *value;
    std::u16string lines; // written after the head lines
  };
  // Widths come back as whole numbers, so 1920.6 is written as 1921, and reading 600px stops at
  // the unit. The path is accepted but adds no line to the saved text.
  const Case cases[] = {
      {u"pg-classname", u"page", u"\tpg-classname=\"page\"\n"},
      {u"pg-name", u"P&\"1\"", u"\tpg-name=\"P&amp;&quot;1&quot;\"\n"},
      {u"pg-libraryname", u"lib<a>", u"\tpg-libraryname=\"lib&lt;a&gt;\"\n"},
      {u"pg-create-time", u"2026-12-15 05:00", u"\tpg-create-time=\"2026-12-15 05:00\"\n"},
      {u"pg-path", u"c:\\p\\", u""},
      {u"width", u"800", u"\twidth=\"800\"\n"},
      {u"width", u"15", u"\twidth=\"15\"\n"},
      {u"width", u"1920.6", u"\twidth=\"1921\"\n"},
      {u"height", u"600px", u"\theight=\"600\"\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.name)));
    CSvgNodeSvg node;
    EXPECT_TRUE(node.SetAttribute(c.name, c.value));
    EXPECT_EQ(SavedText(node), kGraphicPieces + kHeadLines + c.lines);
  }
  // The version and namespace lines are fixed text, so setting them is refused; rotate is accepted
  // and ends up in the node's rotation.
  CSvgNodeSvg node;
  EXPECT_FALSE(node.SetAttribute(u"quillmar-version", u"1"));
  EXPECT_FALSE(node.SetAttribute(u"xmlns", u"x"));
  EXPECT_TRUE(node.SetAttribute(u"rotate", u"5"));
  EXPECT_FLOAT_EQ(node.Get_pg_rotation(), 5);
}

TEST(SvgNodeSvg, KeepsTextsAndSizeInMemory) {
  CSvgNodeSvg node;
  node.SetAttribute(u"pg-path", u"c:\\work\\");
  node.SetAttribute(u"pg-create-time", u"t0");
  node.SetAttribute(u"height", u"10");
  EXPECT_EQ(std::u16string(node.Get_pg_path()), u"c:\\work\\");
  EXPECT_EQ(std::u16string(node.Get_pg_create_time()), u"t0");
  EXPECT_FLOAT_EQ(node.Get_height(), 10);
  EXPECT_TRUE(node.Get_b_height());
  // Long texts are cut: 100 characters leave 63 of a name, 2000 leave 1023 of a library name.
  node.SetAttribute(u"pg-name", std::u16string(100, u'n').c_str());
  EXPECT_EQ(std::u16string(node.Get_pg_name()).size(), 63u);
  node.SetAttribute(u"pg-libraryname", std::u16string(2000, u'l').c_str());
  EXPECT_EQ(std::u16string(node.Get_pg_libraryname()).size(), 1023u);
}

TEST(SvgNodeSvg, SavesIdentityAndSizeInOrderWithPrefix) {
  CSvgNodeSvg node;
  // The flag decides about saving, not storing: width 100 gets a line, height 50 gets none. The
  // class name is set last but written first, so the order of calls does not show in the output.
  node.Set_width(100, true);
  node.Set_height(50, false);
  node.Set_pg_create_time(u"t");
  node.Set_pg_classname(u"c");
  EXPECT_EQ(SavedText(node),
            kGraphicPieces + kHeadLines +
                u"\tpg-classname=\"c\"\n\tpg-create-time=\"t\"\n\twidth=\"100\"\n");
  const std::u16string prefixed = SavedText(node, u"#");
  EXPECT_NE(prefixed.find(u"#\n\tquillmar-version"), std::u16string::npos);
  EXPECT_NE(prefixed.find(u"#\twidth"), std::u16string::npos);
}

TEST(SvgNodeSvg, KeepsTheDrawingsViewBoxAndRules) {
  CSvgNodeSvg node;
  node.Set_width(120, true);
  node.Set_height(80, true);
  EXPECT_TRUE(node.SetAttribute(u"viewBox", u"0 0 60 60"));
  EXPECT_TRUE(node.SetAttribute(u"preserveAspectRatio", u"xMinYMax slice"));
  EXPECT_TRUE(node.SetAttribute(u"pg-drawing-rules", u"svg"));
  EXPECT_TRUE(node.Get_svg_rules());
  // A drawing by SVG's rules keeps its size as a number, fractions included.
  node.Set_height(80.25f, true);
  EXPECT_EQ(SavedText(node),
            kGraphicPieces + kHeadLines +
                u"\twidth=\"120\"\n\theight=\"80.25\"\n\tviewBox=\"0 0 60 60\"\n"
                u"\tpreserveAspectRatio=\"xMinYMax slice\"\n\tpg-drawing-rules=\"svg\"\n");
  CSvgNodeSvg copy;
  copy.Clone(&node);
  EXPECT_EQ(SavedText(copy), SavedText(node));
  // Another word is no rule of drawing.
  EXPECT_TRUE(node.SetAttribute(u"pg-drawing-rules", u"own"));
  EXPECT_FALSE(node.Get_svg_rules());
}

TEST(SvgNodeSvg, ViewBoxMapsOntoThePageByAspectRatio) {
  // With meet, a 60 x 60 box is drawn 80 wide on the 120 wide page; the 40 left over give a shift
  // of 0, 20 or 40 for xMin, xMid and xMax. With slice it is drawn 120 high on 80, and YMid shifts
  // it by half the excess, -20. The box's origin is scaled and subtracted as well: an origin of 10
  // at scale 2 adds -20.
  const struct {
    const char16_t *viewBox;
    const char16_t *aspect;
    qm::gfx::Matrix3x2 expected;
  } cases[] = {
      // A 120 x 80 page: meet scales by 80 / 60, slice by 120 / 60.
      {u"0 0 60 60", u"", {4.0f / 3, 0, 0, 4.0f / 3, 20, 0}},
      {u"0 0 60 60", u"xMinYMin meet", {4.0f / 3, 0, 0, 4.0f / 3, 0, 0}},
      {u"0 0 60 60", u"xMaxYMid", {4.0f / 3, 0, 0, 4.0f / 3, 40, 0}},
      {u"0 0 60 60", u"defer xMidYMid slice", {2, 0, 0, 2, 0, -20}},
      {u"10 10 60 60", u"xMaxYMin slice", {2, 0, 0, 2, -20, -20}},
      {u"10,20,60,40", u"xMidYMax slice", {2, 0, 0, 2, -20, -40}},
      {u"0 0 60 60", u"none", {2, 0, 0, 4.0f / 3, 0, 0}},
      // No viewBox, one of no size or too few numbers: identity.
      {u"", u"", {}},
      {u"0 0 0 60", u"", {}},
      {u"0 0 60", u"", {}},
  };
  for (const auto &c : cases) {
    CSvgNodeSvg node;
    node.Set_width(120, true);
    node.Set_height(80, true);
    node.SetAttribute(u"viewBox", c.viewBox);
    node.SetAttribute(u"preserveAspectRatio", c.aspect);
    const qm::gfx::Matrix3x2 m = node.ViewBoxTransform();
    const float got[] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
    const float want[] = {c.expected.m11, c.expected.m12, c.expected.m21,
                          c.expected.m22, c.expected.dx,  c.expected.dy};
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(got[i], want[i], 1e-4) << "element " << i;
  }
}

TEST(SvgNodeSvg, ReadsGraphicAttributes) {
  CSvgNodeSvg node;
  VariableStruct var;
  EXPECT_TRUE(node.GetAttribute(u"stroke_width", &var));
  EXPECT_EQ(var.type, 1);
  // The size cannot be read by name here, and the failed call also clears the pointer that the
  // successful call before it left in var.
  EXPECT_FALSE(node.GetAttribute(u"width", &var));
  EXPECT_EQ(var.pValue, nullptr);
}

TEST(SvgNodeSvg, CloneCopiesTextsSizeAndFlags) {
  CSvgNodeSvg source;
  source.SetAttribute(u"pg-classname", u"project");
  source.SetAttribute(u"pg-path", u"p");
  source.SetAttribute(u"width", u"640");
  source.SetAttribute(u"stroke-width", u"2");
  CSvgNodeSvg target;
  // The target starts with a height of its own to show that Clone replaces the size and its flags
  // instead of merging them.
  target.Set_height(9, true);
  target.Clone(&source);
  EXPECT_EQ(std::u16string(target.Get_pg_classname()), u"project");
  EXPECT_EQ(std::u16string(target.Get_pg_path()), u"p");
  EXPECT_FLOAT_EQ(target.Get_width(), 640);
  EXPECT_TRUE(target.Get_b_width());
  EXPECT_FALSE(target.Get_b_height());
  EXPECT_FLOAT_EQ(target.Get_height(), 0);
  EXPECT_FLOAT_EQ(target.Get_stroke_width(), 2);
  EXPECT_EQ(SavedText(target), SavedText(source));
}

} // namespace
