/*
 * Drives a style resource through its setters, through SetAttribute and through Clone, and
 * compares the style text it then writes with exact strings. Nearly every check ends in one of
 * three outputs: the inline form, the rule form, or the saved line, which is the rule form escaped
 * behind a prefix. Values and present flags are checked apart from the text, because a property
 * can hold a value that the text leaves out. The tests share no state; table rows also start from
 * a fresh resource, so text left by one property cannot hide a fault in another.
 */
#include "sdk/svg/SvgNodeResource.h"

#include "sdk/core/VariableStruct.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The returned pointer addresses text kept in the resource, which the next GetStyleValue call
// replaces, so the text is copied into a string here.
std::u16string Inline(CSvgNodeResource &res) {
  return res.GetStyleValue(true);
}

std::u16string Rule(CSvgNodeResource &res) {
  return res.GetStyleValue(false);
}

// Turns a colour into a vector so that one expectation covers its three components; the pointer
// must reach at least three bytes.
std::vector<int> Bytes(const unsigned char *bytes) {
  return {bytes[0], bytes[1], bytes[2]};
}

TEST(SvgNodeResource, FreshResourceIsEmptyInBothForms) {
  CSvgNodeResource res;
  // The node code is compared as a plain number, so renumbering the constant fails here instead of
  // passing unnoticed.
  EXPECT_EQ(res.Get_pg_type(), 38);
  EXPECT_EQ(std::u16string(res.Get_pg_nodename()), u"style_item");
  EXPECT_EQ(Inline(res), u"");
  // With class and name empty only the dot between them remains. One blank follows the opening
  // brace and one precedes the closing brace, which makes two when no property stands between.
  EXPECT_EQ(Rule(res), u". {  }");
  // The blank after the prefix is written even when the prefix is empty, hence the leading blank
  // here and the tab followed by a blank in the next check.
  EXPECT_EQ(SavedText(res), u" . {  }\n");
  EXPECT_EQ(SavedText(res, u"\t"), u"\t . {  }\n");
  // The defaults can be read although their present flags are clear, which is why the texts above
  // hold none of them.
  EXPECT_TRUE(res.Get_visibility());
  EXPECT_EQ(Bytes(res.Get_fill()), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Bytes(res.Get_stroke()), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(Bytes(res.Get_color()), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(Bytes(res.Get_background_color()), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(std::u16string(res.Get_font_family()), u"Arial");
  EXPECT_FLOAT_EQ(res.Get_font_size(), 10.0f);
  EXPECT_FLOAT_EQ(res.Get_stroke_width(), 1.0f);
  // 512 is 0x200 (butt) and 8192 is 0x2000 (miter). The defaults are not zero, because zero means
  // round for both caps and joins.
  EXPECT_EQ(res.Get_stroke_linecap(), 512);
  EXPECT_EQ(res.Get_stroke_linejoin(), 8192);
}

TEST(SvgNodeResource, FillOnlyInBothForms) {
  CSvgNodeResource res;
  res.Set_fill(10, 20, 30, true);
  // The opacity appears although only the fill was set: a present fill brings its opacity along,
  // here the default 1.0 with two decimals.
  EXPECT_EQ(Inline(res), u"fill:rgb(10,20,30);fill-opacity:1.00;");
  res.Set_res_class(u"rect");
  res.Set_res_name(u"warn");
  // Each property ends in a semicolon and a blank, and the closing brace has a blank of its own,
  // so two blanks stand before it.
  EXPECT_EQ(Rule(res), u"rect.warn { fill:rgb(10,20,30); fill-opacity:1.00;  }");
  EXPECT_EQ(SavedText(res), u" rect.warn { fill:rgb(10,20,30); fill-opacity:1.00;  }\n");
}

TEST(SvgNodeResource, EveryPropertyInItsOrder) {
  CSvgNodeResource res;
  res.Set_visibility(false, true);
  res.Set_fill(1, 2, 3, true);
  res.Set_fill_opacity(0.5f, true);
  res.Set_stroke(4, 5, 6, true);
  // The flag is false on purpose. The value must still be written as 0.25, since the stroke colour
  // is present and decides for its opacity.
  res.Set_stroke_opacity(0.25f, false);
  res.Set_stroke_width(2.0f, true);
  res.Set_stroke_linecap(0, true);
  res.Set_stroke_linejoin(4096, true);
  res.Set_stroke_dasharray(u"4,2", true);
  res.Set_color(7, 8, 9, true);
  res.Set_font_family(u"Verdana", true);
  res.Set_font_weight(u"bold", true);
  res.Set_alignment_baseline(u"middle", true);
  res.Set_font_size(12.5f, true);
  res.Set_text_anchor(2, true);
  res.Set_baseline_shift(-3, true);
  res.Set_font_style(1, true);
  res.Set_background_color(10, 11, 12, true);
  // Number formats differ by property: opacities and stroke width have two decimals, font size has
  // six (12.5 gives 12.500000), and the baseline shift is a whole number with its sign.
  EXPECT_EQ(Inline(res), u"visibility:hidden;fill:rgb(1,2,3);fill-opacity:0.50;"
                         u"stroke:rgb(4,5,6);stroke-opacity:0.25;stroke-width:2.00;"
                         u"stroke-linecap:round;stroke-linejoin:bevel;stroke-dasharray:4,2;"
                         u"color:rgb(7,8,9);font-family:Verdana;font-weight:bold;"
                         u"alignment-baseline:middle;font-size:12.500000;text-anchor:end;"
                         u"baseline-shift:-3;font-style:italic;background-color:rgb(10,11,12);");
}

// The last row of each list is a code without a keyword, which must be written as the default one:
// 7 gives butt, 1 gives miter, 9 gives start and 5 gives normal.
TEST(SvgNodeResource, KeywordCodesAndTheirFallbacks) {
  const std::pair<int, const char16_t *> caps[] = {{512, u"stroke-linecap:butt;"},
                                                   {0, u"stroke-linecap:round;"},
                                                   {256, u"stroke-linecap:square;"},
                                                   {7, u"stroke-linecap:butt;"}};
  for (const auto &[code, text] : caps) {
    CSvgNodeResource res;
    res.Set_stroke_linecap(code, true);
    EXPECT_EQ(Inline(res), text);
  }
  const std::pair<int, const char16_t *> joins[] = {{8192, u"stroke-linejoin:miter;"},
                                                    {0, u"stroke-linejoin:round;"},
                                                    {4096, u"stroke-linejoin:bevel;"},
                                                    {1, u"stroke-linejoin:miter;"}};
  for (const auto &[code, text] : joins) {
    CSvgNodeResource res;
    res.Set_stroke_linejoin(code, true);
    EXPECT_EQ(Inline(res), text);
  }
  const std::pair<int, const char16_t *> anchors[] = {{0, u"text-anchor:start;"},
                                                      {1, u"text-anchor:middle;"},
                                                      {2, u"text-anchor:end;"},
                                                      {9, u"text-anchor:start;"}};
  for (const auto &[code, text] : anchors) {
    CSvgNodeResource res;
    res.Set_text_anchor(code, true);
    EXPECT_EQ(Inline(res), text);
  }
  const std::pair<int, const char16_t *> styles[] = {{0, u"font-style:normal;"},
                                                     {1, u"font-style:italic;"},
                                                     {2, u"font-style:oblique;"},
                                                     {5, u"font-style:normal;"}};
  for (const auto &[code, text] : styles) {
    CSvgNodeResource res;
    res.Set_font_style(code, true);
    EXPECT_EQ(Inline(res), text);
  }
}

// One call of SetAttribute and what must follow from it. The result tells only whether the name is
// known: a known name with a refused value answers true and leaves inlineText empty. The check
// function looks at values and flags that the text cannot show.
struct SetCase {
  const char16_t *name;
  const char16_t *value;
  bool result;
  const char16_t *inlineText; // what the resource then writes inline
  std::function<void(CSvgNodeResource &)> check;
};

TEST(SvgNodeResource, SetAttributeTable) {
  // Several rows fix how values are read: the alpha of rgba(1,2,3,0.5) does not reach the fill
  // opacity, a stroke width of "none" is 0, and "2.5px" and "50%" lose their units. A baseline
  // shift of -3.7 is cut toward zero to -3, and 1e30 is held at 2147483647, the largest 32-bit
  // int.
  const SetCase cases[] = {
      {u"fill", u"#0a141e", true, u"fill:rgb(10,20,30);fill-opacity:1.00;",
       [](CSvgNodeResource &r) {
         // The hex digits are read in pairs: 0a is 10, 14 is 20 and 1e is 30.
         EXPECT_EQ(Bytes(r.Get_fill()), (std::vector<int>{10, 20, 30}));
         EXPECT_TRUE(r.Get_b_fill());
       }},
      {u"fill", u"rgba(1,2,3,0.5)", true, u"fill:rgb(1,2,3);fill-opacity:1.00;",
       [](CSvgNodeResource &r) { EXPECT_TRUE(r.Get_b_fill()); }},
      // Too few components: the colour parser rejects the text.
      {u"fill", u"rgb(1,2)", true, u"",
       [](CSvgNodeResource &r) {
         // A rejected colour must leave both the flag and the default bytes as they were, even
         // though SetAttribute answers true.
         EXPECT_FALSE(r.Get_b_fill());
         EXPECT_EQ(Bytes(r.Get_fill()), (std::vector<int>{0, 0, 0}));
       }},
      {u"stroke", u"blue", true, u"stroke:rgb(0,0,255);stroke-opacity:1.00;",
       [](CSvgNodeResource &r) { EXPECT_TRUE(r.Get_b_stroke()); }},
      {u"stroke", u"rgb(9)", true, u"",
       [](CSvgNodeResource &r) { EXPECT_FALSE(r.Get_b_stroke()); }},
      {u"color", u"red", true, u"color:rgb(255,0,0);",
       [](CSvgNodeResource &r) {
         EXPECT_EQ(Bytes(r.Get_color()), (std::vector<int>{255, 0, 0}));
       }},
      {u"stroke-width", u"none", true, u"stroke-width:0.00;",
       [](CSvgNodeResource &r) { EXPECT_FLOAT_EQ(r.Get_stroke_width(), 0.0f); }},
      {u"stroke-width", u"2.5px", true, u"stroke-width:2.50;",
       [](CSvgNodeResource &r) { EXPECT_TRUE(r.Get_b_stroke_width()); }},
      {u"stroke-linecap", u"round", true, u"stroke-linecap:round;",
       [](CSvgNodeResource &r) { EXPECT_EQ(r.Get_stroke_linecap(), 0); }},
      {u"stroke-linecap", u"square", true, u"stroke-linecap:square;",
       [](CSvgNodeResource &r) { EXPECT_EQ(r.Get_stroke_linecap(), 256); }},
      {u"stroke-linecap", u"Round", true, u"",
       [](CSvgNodeResource &r) {
         // Keywords are matched by letter case, so "Round" is unknown and the cap stays at the
         // default 512 (butt).
         EXPECT_EQ(r.Get_stroke_linecap(), 512);
         EXPECT_FALSE(r.Get_b_stroke_linecap());
       }},
      {u"stroke-linejoin", u"bevel", true, u"stroke-linejoin:bevel;",
       [](CSvgNodeResource &r) { EXPECT_EQ(r.Get_stroke_linejoin(), 4096); }},
      {u"stroke-linejoin", u"round", true, u"stroke-linejoin:round;",
       [](CSvgNodeResource &r) { EXPECT_EQ(r.Get_stroke_linejoin(), 0); }},
      {u"stroke-linejoin", u"bogus", true, u"",
       [](CSvgNodeResource &r) { EXPECT_FALSE(r.Get_b_stroke_linejoin()); }},
      {u"visibility", u"hidden", true, u"visibility:hidden;",
       [](CSvgNodeResource &r) { EXPECT_FALSE(r.Get_visibility()); }},
      {u"visibility", u"collapse", true, u"visibility:visible;",
       [](CSvgNodeResource &r) {
         // "collapse" is a known keyword that counts as visible and sets the flag, whereas "none"
         // in the next row is unknown and leaves the flag clear.
         EXPECT_TRUE(r.Get_visibility());
         EXPECT_TRUE(r.Get_b_visibility());
       }},
      {u"visibility", u"none", true, u"",
       [](CSvgNodeResource &r) { EXPECT_FALSE(r.Get_b_visibility()); }},
      // The opacities are written only beside their colour.
      {u"fill-opacity", u"0.5", true, u"",
       [](CSvgNodeResource &r) {
         // The inline text is empty for this row, so only the getters can show that the opacity
         // was kept.
         EXPECT_FLOAT_EQ(r.Get_fill_opacity(), 0.5f);
         EXPECT_TRUE(r.Get_b_fill_opacity());
       }},
      {u"stroke-opacity", u".25", true, u"",
       [](CSvgNodeResource &r) {
         EXPECT_FLOAT_EQ(r.Get_stroke_opacity(), 0.25f);
         EXPECT_TRUE(r.Get_b_stroke_opacity());
       }},
      {u"font-size", u"12", true, u"font-size:12.000000;",
       [](CSvgNodeResource &r) { EXPECT_FLOAT_EQ(r.Get_font_size(), 12.0f); }},
      {u"font-family", u"Arial Black", true, u"font-family:Arial Black;",
       [](CSvgNodeResource &r) { EXPECT_TRUE(r.Get_b_font_family()); }},
      {u"font-weight", u"bold", true, u"font-weight:bold;",
       [](CSvgNodeResource &r) { EXPECT_EQ(std::u16string(r.Get_font_weight()), u"bold"); }},
      {u"alignment-baseline", u"middle", true, u"alignment-baseline:middle;",
       [](CSvgNodeResource &r) { EXPECT_TRUE(r.Get_b_alignment_baseline()); }},
      {u"text-anchor", u"middle", true, u"text-anchor:middle;",
       [](CSvgNodeResource &r) { EXPECT_EQ(r.Get_text_anchor(), 1); }},
      {u"text-anchor", u"end", true, u"text-anchor:end;",
       [](CSvgNodeResource &r) { EXPECT_EQ(r.Get_text_anchor(), 2); }},
      {u"text-anchor", u"left", true, u"",
       [](CSvgNodeResource &r) { EXPECT_FALSE(r.Get_b_text_anchor()); }},
      {u"baseline-shift", u"50%", true, u"baseline-shift:50;",
       [](CSvgNodeResource &r) { EXPECT_EQ(r.Get_baseline_shift(), 50); }},
      {u"baseline-shift", u"-3.7", true, u"baseline-shift:-3;",
       [](CSvgNodeResource &r) { EXPECT_EQ(r.Get_baseline_shift(), -3); }},
      {u"baseline-shift", u"1e30", true, u"baseline-shift:2147483647;",
       [](CSvgNodeResource &r) { EXPECT_TRUE(r.Get_b_baseline_shift()); }},
      {u"font-style", u"normal", true, u"font-style:normal;",
       [](CSvgNodeResource &r) { EXPECT_TRUE(r.Get_b_font_style()); }},
      {u"font-style", u"italic", true, u"",
       [](CSvgNodeResource &r) { EXPECT_FALSE(r.Get_b_font_style()); }},
      // Names a style sheet knows but an attribute does not, other letter case, base names.
      {u"stroke-dasharray", u"4,2", false, u"",
       [](CSvgNodeResource &r) { EXPECT_FALSE(r.Get_b_stroke_dasharray()); }},
      {u"background-color", u"red", false, u"",
       [](CSvgNodeResource &r) { EXPECT_FALSE(r.Get_b_background_color()); }},
      {u"Fill", u"red", false, u"", [](CSvgNodeResource &r) { EXPECT_FALSE(r.Get_b_fill()); }},
      {u"id", u"r1", true, u"",
       [](CSvgNodeResource &r) { EXPECT_EQ(std::u16string(r.Get_id()), u"r1"); }},
  };
  for (const SetCase &c : cases) {
    // The rows share the same assertions, so the trace puts the name and value of the failing row
    // into the message.
    SCOPED_TRACE(qm::ToUtf8(CString(c.name) + u"=" + c.value));
    CSvgNodeResource res;
    EXPECT_EQ(res.SetAttribute(c.name, c.value), c.result);
    // Runs before any style text is built, so it sees the state as SetAttribute left it.
    c.check(res);
    const std::u16string text = c.inlineText;
    EXPECT_EQ(Inline(res), text);
    // The rule form is the inline one with a blank after each ';'.
    std::u16string rule;
    // No value in the table contains a semicolon, so each one ends a property:
    // "color:rgb(255,0,0);" becomes the same text with one blank behind it. An empty text stays
    // empty and gives the bare rule of a fresh resource.
    for (char16_t unit : text) {
      rule += unit;
      if (unit == u';')
        rule += u' ';
    }
    EXPECT_EQ(SavedText(res), u" . { " + rule + u" }\n");
  }
}

TEST(SvgNodeResource, SavedRuleIsEscapedForXmlText) {
  CSvgNodeResource res;
  res.Set_res_name(u"a&b");
  res.Set_font_family(u"<Sans>", true);
  // Class and name are escaped along with the properties. Of the two semicolons after "gt", the
  // first closes the entity and the second ends the property.
  EXPECT_EQ(SavedText(res), u" .a&amp;b { font-family:&lt;Sans&gt;;  }\n");
  // The inline form comes back unescaped; escaping belongs to saving the rule.
  EXPECT_EQ(Inline(res), u"font-family:<Sans>;");
}

TEST(SvgNodeResource, FixedTextsAreCutAt63Characters) {
  CSvgNodeResource res;
  // The arrays hold 64 units and the last is kept for the terminating zero, so 63 of these 100
  // characters remain. One setter with a present flag and one without are tried.
  const std::u16string longText(100, u'x');
  res.Set_res_class(longText.c_str());
  res.Set_font_weight(longText.c_str(), true);
  EXPECT_EQ(std::u16string(res.Get_res_class()), longText.substr(0, 63));
  EXPECT_EQ(std::u16string(res.Get_font_weight()), longText.substr(0, 63));
  res.Set_res_name(nullptr);
  EXPECT_EQ(std::u16string(res.Get_res_name()), u"");
}

TEST(SvgNodeResource, GetAttributeAnswersOnlyTheBaseNames) {
  CSvgNodeResource res;
  res.Set_id(u"r");
  VariableStruct var;
  ASSERT_TRUE(res.GetAttribute(u"id", &var));
  // The descriptor gives the address of the node's own id text, so the assignment below changes
  // the node without calling a setter.
  EXPECT_EQ(var.type, 4);
  *static_cast<CString *>(var.pValue) = u"r2";
  EXPECT_EQ(std::u16string(res.Get_id()), u"r2");
  ASSERT_TRUE(res.GetAttribute(u"pg-type", &var));
  EXPECT_EQ(std::u16string(var.value), u"38");
  for (const char16_t *name : {u"fill", u"font_size", u"res_name"}) {
    EXPECT_FALSE(res.GetAttribute(name, &var));
    // The same descriptor still holds the answer for pg-type when the loop starts, so a refused
    // name has to reset its type and pointer.
    EXPECT_EQ(var.type, -1);
    EXPECT_EQ(var.pValue, nullptr);
  }
}

TEST(SvgNodeResource, CloneCopiesValuesAndExactlyThePresentFlags) {
  CSvgNodeResource source;
  source.Set_id(u"s");
  source.Set_res_class(u"rect");
  source.Set_res_name(u"warn");
  source.Set_fill(1, 2, 3, true);
  // The bytes are given with the flag clear. The copy must take over both, so a clone that skips
  // absent properties, or marks what it copies as present, fails.
  source.Set_stroke(4, 5, 6, false);
  source.Set_font_size(20.0f, false);
  source.Set_font_family(u"Verdana", true);
  source.Set_stroke_linejoin(0, true);
  source.Set_background_color(7, 8, 9, false);
  source.Set_visibility(false, false);

  CSvgNodeResource copy;
  // A colour given to the copy before must not win over the cloned colour.
  copy.Set_fill(200, 200, 200, false);
  // The system ID belongs to the object, not to its content, so Clone must leave it alone.
  const int serial = copy.GetSystemID();
  copy.Clone(&source);
  EXPECT_EQ(copy.GetSystemID(), serial);
  EXPECT_EQ(std::u16string(copy.Get_id()), u"s");
  EXPECT_EQ(std::u16string(copy.Get_res_class()), u"rect");
  EXPECT_EQ(std::u16string(copy.Get_res_name()), u"warn");
  EXPECT_EQ(Bytes(copy.Get_fill()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Bytes(copy.Get_stroke()), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Bytes(copy.Get_background_color()), (std::vector<int>{7, 8, 9}));
  EXPECT_FLOAT_EQ(copy.Get_font_size(), 20.0f);
  // Visibility is true by default, so false can only have come from the source, although its flag
  // is clear.
  EXPECT_FALSE(copy.Get_visibility());
  EXPECT_TRUE(copy.Get_b_fill());
  EXPECT_TRUE(copy.Get_b_font_family());
  EXPECT_TRUE(copy.Get_b_stroke_linejoin());
  EXPECT_FALSE(copy.Get_b_stroke());
  EXPECT_FALSE(copy.Get_b_font_size());
  EXPECT_FALSE(copy.Get_b_background_color());
  EXPECT_FALSE(copy.Get_b_visibility());
  EXPECT_EQ(Rule(copy), Rule(source));
  // The order is fixed by the resource, not by the calls: the font family was set before the line
  // join but is written after it.
  EXPECT_EQ(Rule(copy), u"rect.warn { fill:rgb(1,2,3); fill-opacity:1.00; stroke-linejoin:round; "
                        u"font-family:Verdana;  }");

  // A source of another class gives only the base part.
  CSvgNodeBase plain;
  plain.Set_id(u"p");
  CSvgNodeResource other;
  other.Set_fill(5, 5, 5, true);
  other.Clone(&plain);
  EXPECT_EQ(std::u16string(other.Get_id()), u"p");
  // The fill given before the clone survives, so a foreign source neither clears nor resets the
  // style properties.
  EXPECT_TRUE(other.Get_b_fill());
}

} // namespace
