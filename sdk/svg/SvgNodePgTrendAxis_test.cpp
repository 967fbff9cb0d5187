/*
 * Checks the two axis nodes through their attribute interface: the text a fresh node saves, the
 * words each axis accepts, edits made in place through handed-out addresses, cloning, and a save
 * and reload through a page. FreshAxisPieces builds the expected text of an untouched axis, and
 * TextAt gives a test the node's own string to overwrite. Most checks compare against the saved
 * text, so they depend on attribute order and number formats as well as on values.
 */
#include "sdk/svg/SvgNodePgTrendAxis.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/TrendTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The attributes written by the base class, which SaveAttribute calls first, so they precede the
// axis's own.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"1\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";

// Only the position and format words differ between the two fresh axes. The pieces must stand in
// the order in which SaveAttribute writes them.
std::u16string FreshAxisPieces(const std::u16string &position, const std::u16string &format) {
  return kGraphicPieces + u" position=\"" + position +
         u"\" mainscale=\"on\" scale-length=\"5.000000\" subscale=\"off\""
         u" subscale-length=\"2.000000\" tick=\"0.000000\" fill=\"rgb(255,255,255)\""
         u" fill-opacity=\"0.000000\" label-visible=\"on\" font-family=\"arial\" label-format=\"" +
         format +
         u"\" font-color=\"rgb(0,0,0)\" font-size=\"12.0\" font-style=\"normal\""
         u" font-weight=\"normal\" decimal-point=\"0\" unit-visible=\"on\" unit=\"\""
         u" font-width=\"0.000000\" font-height=\"0.000000\"";
}

// Returns a reference into the node, so assigning to it edits the node in place without
// SetAttribute. The checks are EXPECT because gtest's ASSERT macros need a function that returns
// void.
CString &TextAt(CSvgNodeBase &node, const char16_t *name) {
  VariableStruct var;
  EXPECT_TRUE(node.GetAttribute(name, &var));
  EXPECT_EQ(var.type, 4);
  return *static_cast<CString *>(var.pValue);
}

TEST(SvgNodePgTrendAxis, FreshAxesSaveEveryAttribute) {
  CSvgNodePgTrendXaxis x;
  CSvgNodePgTrendYaxis y;
  EXPECT_EQ(x.Get_pg_type(), DEF_NODE_PG_TRENDXAXIS);
  EXPECT_EQ(y.Get_pg_type(), DEF_NODE_PG_TRENDYAXIS);
  EXPECT_EQ(std::u16string(x.Get_pg_nodename()), u"pg-trendxaxis");
  EXPECT_EQ(std::u16string(y.Get_pg_nodename()), u"pg-trendyaxis");
  // The constructor defaults show up as words here: position 5 and format 10 for x, 0 and 2 for y.
  EXPECT_EQ(SavedText(x), FreshAxisPieces(u"bottom", u"hh:mm:ss"));
  EXPECT_EQ(SavedText(y), FreshAxisPieces(u"left", u"number"));
}

TEST(SvgNodePgTrendAxis, EachAxisReadsOnlyItsOwnWords) {
  struct Case {
    bool xAxis;
    const char16_t *name;
    const char16_t *value;
    int position;
    int format;
  };
  // The last two columns are the state after the call. A refused word therefore shows the
  // defaults, 5 and 10 for x or 0 and 2 for y, as "Top" does, because SetAttribute takes only the
  // lower-case word.
  const Case cases[] = {
      {true, u"position", u"top", 3, 10},
      {true, u"position", u"left", 5, 10},
      {true, u"position", u"Top", 5, 10},
      {false, u"position", u"right", 2, 2},
      {false, u"position", u"bottom", 0, 2},
      {true, u"label-format", u"yyyy", 5, 5},
      {true, u"label-format", u"text", 5, 1},
      {true, u"label-format", u"engineering unit", 5, 10},
      {false, u"label-format", u"engineering unit", 0, 15},
      {false, u"label-format", u"yyyy", 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.value));
    // New nodes for each case, so that an accepted word cannot hide a later refusal.
    CSvgNodePgTrendXaxis x;
    CSvgNodePgTrendYaxis y;
    // One operand is cast to the shared base because the conditional operator needs a common type
    // for the two axes.
    CSvgNodePgTrendAxis &axis = c.xAxis ? static_cast<CSvgNodePgTrendAxis &>(x) : y;
    // True is expected for refused words as well, since the name itself is known.
    EXPECT_TRUE(axis.SetAttribute(c.name, c.value));
    EXPECT_EQ(axis.Get_position(), c.position);
    EXPECT_EQ(axis.Get_label_format(), c.format);
  }
}

TEST(SvgNodePgTrendAxis, SettingsAreReadWithTheirFlags) {
  // One axis serves all rows, so values build up. The last row relies on this: "bold" is no font
  // style and the italic of the row before must remain.
  CSvgNodePgTrendYaxis axis;
  struct Case {
    const char16_t *name;
    const char16_t *value;
    const char16_t *saved;
  };
  const Case cases[] = {
      {u"mainscale", u"off", u" mainscale=\"off\""},
      {u"subscale", u"on", u" subscale=\"on\""},
      {u"label-visible", u"hidden", u" label-visible=\"on\""},
      {u"unit-visible", u"off", u" unit-visible=\"off\""},
      {u"scale-length", u"7.5", u" scale-length=\"7.500000\""},
      {u"tick", u"x", u" tick=\"0.000000\""},
      {u"font-size", u"9", u" font-size=\" 9.0\""},
      {u"decimal-point", u"3", u" decimal-point=\"3\""},
      {u"fill", u"red", u" fill=\"rgb(255,0,0)\""},
      {u"unit", u"m³/h", u" unit=\"m³/h\""},
      {u"font-style", u"italic", u" font-style=\"italic\""},
      {u"font-style", u"bold", u" font-style=\"italic\""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.name));
    EXPECT_TRUE(axis.SetAttribute(c.name, c.value));
    // The leading space in each expected piece keeps " scale-length=" from matching inside
    // "subscale-length=".
    EXPECT_NE(SavedText(axis).find(c.saved), std::u16string::npos);
  }
  EXPECT_EQ(axis.Get_fill()[0], 255);
  EXPECT_EQ(std::u16string(TextAt(axis, u"fill")), u"rgb(255,0,0)");
  EXPECT_TRUE(axis.Get_b_mainscale());
  // "hidden" is not one of the on and off words, so neither the value nor its presence flag
  // changed.
  EXPECT_FALSE(axis.Get_b_label_visible());
  EXPECT_TRUE(axis.Get_b_font_style());
  // Neither a prefixed name nor the underscored spelling used by GetAttribute is accepted for
  // setting.
  EXPECT_FALSE(axis.SetAttribute(u"yaxis.tick", u"1"));
  EXPECT_FALSE(axis.SetAttribute(u"scale_length", u"1"));
}

TEST(SvgNodePgTrendAxis, TextsWrittenInPlaceAreMappedAtTheNextGet) {
  CSvgNodePgTrendXaxis x;
  TextAt(x, u"position") = u"TOP";
  EXPECT_EQ(x.Get_position(), 3);
  TextAt(x, u"position") = u"left";
  // "left" means nothing to an x axis, so the 3 from "TOP" stays.
  EXPECT_EQ(x.Get_position(), 3);
  TextAt(x, u"position") = u"Bottom";
  EXPECT_EQ(x.Get_position(), 5);

  // An x axis with an engineering-unit format names it "number" and saves no format.
  TextAt(x, u"label_format") = u"engineering unit";
  // The in-place path parses any label format, even one that SetAttribute would refuse on this
  // axis.
  EXPECT_EQ(x.Get_label_format(), 15);
  EXPECT_EQ(std::u16string(x.Get_label_format_text()), u"number");
  EXPECT_EQ(SavedText(x).find(u"label-format="), std::u16string::npos);
  TextAt(x, u"label_format") = u"whatever";
  // An unknown text written in place becomes number, code 2, whereas SetAttribute would have kept
  // the old code.
  EXPECT_EQ(x.Get_label_format(), 2);
  // The edit above was taken up by the last get, so this code is not overridden by the text.
  x.Set_label_format(12, true);
  EXPECT_EQ(std::u16string(x.Get_label_format_text()), u"yyyy-mm-dd hh:mm:ss");

  CSvgNodePgTrendYaxis y;
  y.Set_label_format(10, true);
  EXPECT_EQ(std::u16string(y.Get_label_format_text()), u"");
  y.Set_label_format(15, true);
  EXPECT_EQ(std::u16string(y.Get_label_format_text()), u"engineering unit");
  TextAt(y, u"position") = u"RIGHT";
  // The y axis has no upper-case spellings, unlike the x axis with "TOP".
  EXPECT_EQ(y.Get_position(), 0);
  TextAt(y, u"font_style") = u"oblique";
  EXPECT_EQ(y.Get_font_style(), 2);
  // A position without a word of its axis is not saved.
  y.Set_position(3, true);
  EXPECT_EQ(SavedText(y).find(u"position="), std::u16string::npos);
}

TEST(SvgNodePgTrendAxis, GetAttributeNamesUseUnderscores) {
  CSvgNodePgTrendXaxis axis;
  VariableStruct hyphen;
  EXPECT_FALSE(axis.GetAttribute(u"scale-length", &hyphen));
  // A failed lookup must also reset the result.
  EXPECT_EQ(hyphen.type, -1);
  EXPECT_EQ(hyphen.pValue, nullptr);
  VariableStruct var;
  ASSERT_TRUE(axis.GetAttribute(u"scale_length", &var));
  EXPECT_EQ(var.type, 1);
  *static_cast<float *>(var.pValue) = 6;
  // The write through the address reaches the node at once, with no setter involved.
  EXPECT_EQ(axis.Get_scale_length(), 6.0f);
  struct Case {
    const char16_t *name;
    int type;
  };
  // The types seen here are 0 for int, 1 for float, 3 for bool and 4 for text; colours and the
  // label format are handed out as text.
  for (const Case &c : {Case{u"mainscale", 3}, Case{u"decimal_point", 0}, Case{u"unit", 4},
                        Case{u"font_color", 4}, Case{u"label_format", 4}, Case{u"tick", 1}}) {
    VariableStruct field;
    EXPECT_TRUE(axis.GetAttribute(c.name, &field)) << qm::ToUtf8(c.name);
    EXPECT_EQ(field.type, c.type) << qm::ToUtf8(c.name);
  }
  VariableStruct measurement;
  EXPECT_FALSE(axis.GetAttribute(u"font_width", &measurement));
}

TEST(SvgNodePgTrendAxis, CloneKeepsItsOwnMeasurements) {
  CSvgNodePgTrendYaxis source;
  source.SetAttribute(u"position", u"right");
  source.SetAttribute(u"unit", u"bar");
  source.SetAttribute(u"font-color", u"blue");
  // Set on the source only, so the 0 checked in the copy shows that Clone leaves measurements
  // alone.
  source.Set_font_width(37.5);
  CSvgNodePgTrendYaxis copy;
  copy.Clone(&source);
  EXPECT_EQ(copy.Get_position(), 2);
  EXPECT_TRUE(copy.Get_b_position());
  EXPECT_EQ(std::u16string(copy.Get_unit()), u"bar");
  EXPECT_EQ(copy.Get_font_color()[2], 255);
  EXPECT_EQ(copy.Get_font_width(), 0.0f);
}

TEST(SvgNodePgTrendAxis, SavedAttributesAreReadBackByAPageLoad) {
  TrendTestPage page;
  auto *axis = static_cast<CSvgNodePgTrendXaxis *>(
      page.CreateSvgObjectType(DEF_NODE_PG_TRENDXAXIS, nullptr));
  EXPECT_EQ(std::u16string(axis->Get_id()), u"xaxis");
  axis->SetAttribute(u"position", u"top");
  axis->SetAttribute(u"label-format", u"yy-mm-dd hh:mm:ss.ms");
  axis->SetAttribute(u"subscale", u"on");
  // Quotes in the value check that it survives being written inside a quoted attribute.
  axis->SetAttribute(u"unit", u"\"s\"");
  // Unlike Clone, saving does carry the measurements.
  axis->Set_font_width(21);
  axis->Set_font_height(13);
  CSvgHandler loaded;
  auto *copy = dynamic_cast<CSvgNodePgTrendXaxis *>(ReloadThroughPage(page, axis, loaded));
  // ASSERT stops the test here, because the lines below dereference copy.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Get_position(), 3);
  EXPECT_EQ(copy->Get_label_format(), 13);
  EXPECT_EQ(std::u16string(copy->Get_unit()), u"\"s\"");
  EXPECT_EQ(copy->Get_font_width(), 21.0f);
  EXPECT_EQ(SavedText(*copy), SavedText(*axis));
}

} // namespace
