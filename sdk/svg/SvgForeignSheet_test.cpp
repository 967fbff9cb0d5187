/*
 * Checks ForeignStyleSheet from the outside: each test adds sheet texts, parses a small SVG
 * document with pugixml and asks what value one element gets for a property. Shown does that
 * lookup by id and turns the answer into plain text, so expectations are strings such as "red",
 * "red !" for an important value or "(none)". The tests go from the order of the cascade through
 * single selectors and importance to long selectors over a deep tree.
 */
#include "sdk/svg/SvgForeignSheet.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace {

// The sheet's value of the property for the element of that id in the document.
std::string Shown(const ForeignStyleSheet &sheet, const pugi::xml_document &doc, const char *id,
                  const char16_t *property = u"fill") {
  // find_node gives the first node that passes the test. Nodes without an id attribute, such as
  // comments, read as an empty string here and so match none of the ids asked for.
  const pugi::xml_node element = doc.find_node(
      [&](const pugi::xml_node &n) { return std::string(n.attribute("id").value()) == id; });
  // ASSERT_TRUE needs a function returning void, so a wrong id is only reported here and the
  // lookup goes on with a null node.
  EXPECT_TRUE(element) << id;
  const auto value = sheet.Value(element, CString(property));
  if (!value)
    return "(none)";
  return qm::ToUtf8(value->value) + (value->important ? " !" : "");
}

TEST(SvgForeignSheet, RulesMatchBySpecificityThenOrder) {
  ForeignStyleSheet sheet;
  EXPECT_TRUE(sheet.IsEmpty());
  // The print block's rule comes after "rect { fill: red }" and weighs the same, so "plain" would
  // read black if at-rules were not passed over.
  sheet.Add(u"/* a comment { fill: black } */ rect { fill: red; stroke: blue }\n"
            u".a { fill: green } rect.a.b, circle { fill: gold }\n"
            u"#x { fill: white } * { stroke-width: 2 } g rect { fill: pink }\n"
            u"@media print { rect { fill: black } } .a { fill: lime }");
  EXPECT_FALSE(sheet.IsEmpty());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(R"(<svg>
    <rect id="plain"/><rect id="a" class="a"/><rect id="ba" class="b  a"/><circle id="c"/>
    <rect id="x" class="a b"/><path id="p"/><g><rect id="in-g"/></g></svg>)"));
  EXPECT_EQ(Shown(sheet, doc, "plain"), "red");
  // The later of two class rules of the same weight wins.
  EXPECT_EQ(Shown(sheet, doc, "a"), "lime");
  // The two classes and the type of "rect.a.b" outweigh the single class of the later ".a { fill:
  // lime }". The class attribute has them in the other order and two blanks apart, which must not
  // matter.
  EXPECT_EQ(Shown(sheet, doc, "ba"), "gold");
  EXPECT_EQ(Shown(sheet, doc, "c"), "gold");
  // One id outweighs the two classes and a type of "rect.a.b", which matches this element too.
  EXPECT_EQ(Shown(sheet, doc, "x"), "white");
  // Only the universal rule matches the path, and it declares no fill.
  EXPECT_EQ(Shown(sheet, doc, "p"), "(none)");
  // Two types, "g rect", outweigh the one of "rect".
  EXPECT_EQ(Shown(sheet, doc, "in-g"), "pink");
  EXPECT_EQ(Shown(sheet, doc, "p", u"stroke-width"), "2");
  // The cascade runs for each property apart: the fill of "a" comes from a class rule, its stroke
  // still from the weaker "rect" rule.
  EXPECT_EQ(Shown(sheet, doc, "a", u"stroke"), "blue");
}

TEST(SvgForeignSheet, SelectorsOfAttributesAndCombinators) {
  // Rows expecting "(none)" hold either a selector that reads but must not match, such as
  // [lang|=e] on "en-GB", where the part before '-' has to be equal as a whole, or one that cannot
  // be read, such as "rect." or "> rect". The comma inside the quotes of [k="a,b"] must not split
  // the list.
  const struct {
    const char16_t *rule;
    const char *id;
    const char *expected;
  } cases[] = {
      {u"[k] { fill: red }", "k1", "red"},
      {u"[k] { fill: red }", "none", "(none)"},
      {u"[k=two] { fill: red }", "k2", "red"},
      {u"[ k = 'two' ] { fill: red }", "k2", "red"},
      {u"[k=\"two\"] { fill: red }", "k1", "(none)"},
      {u"[list~=b] { fill: red }", "list", "red"},
      {u"[list~=\"a b\"] { fill: red }", "list", "(none)"},
      {u"[lang|=en] { fill: red }", "lang", "red"},
      {u"[lang|=e] { fill: red }", "lang", "(none)"},
      {u"[k^=pre] { fill: red }", "pre", "red"},
      {u"[k$=fix] { fill: red }", "pre", "red"},
      {u"[k*=efi] { fill: red }", "pre", "red"},
      {u"[k^=''] { fill: red }", "pre", "(none)"},
      {u"g > rect { fill: red }", "child", "red"},
      {u"g.outer > rect { fill: red }", "grandchild", "(none)"},
      {u"svg g rect { fill: red }", "grandchild", "red"},
      {u"g.outer rect { fill: red }", "grandchild", "red"},
      {u"g.outer > g > rect { fill: red }", "grandchild", "red"},
      {u"g.outer>g>rect{fill:red}", "grandchild", "red"},
      {u"g.inner > g > rect { fill: red }", "grandchild", "(none)"},
      {u"rect + circle { fill: red }", "after", "red"},
      {u"rect + circle { fill: red }", "later", "(none)"},
      {u"rect ~ circle { fill: red }", "later", "red"},
      {u"* > * { fill: red }", "child", "red"},
      {u"rect:first-child { fill: red }", "child", "(none)"},
      {u"svg|rect { fill: red }", "child", "(none)"},
      {u"[k=\"a,b\"], rect { fill: red }", "child", "red"},
      {u"[unclosed { fill: red }", "k1", "(none)"},
      {u"rect. { fill: red }", "child", "(none)"},
      {u"> rect { fill: red }", "child", "(none)"},
  };
  pugi::xml_document doc;
  // The comment between the last rect and "after" must not break the '+' relation, as only
  // elements count as siblings. The path keeps "later" from being adjacent, so only '~' reaches
  // it.
  ASSERT_TRUE(doc.load_string(R"(<svg>
    <rect id="k1" k="one"/><rect id="k2" k="two"/><rect id="none"/>
    <rect id="list" list="a  b c"/><rect id="lang" lang="en-GB"/><rect id="pre" k="prefix"/>
    <g class="outer"><rect id="child"/><g class="inner"><rect id="grandchild"/></g></g>
    <rect/><!-- a comment --><circle id="after"/><path/><circle id="later"/></svg>)"));
  for (const auto &c : cases) {
    // A new sheet for each row, since Add would otherwise pile the rules up and an earlier row
    // could match.
    ForeignStyleSheet sheet;
    sheet.Add(c.rule);
    EXPECT_EQ(Shown(sheet, doc, c.id), c.expected) << qm::ToUtf8(c.rule) << " on " << c.id;
  }
}

TEST(SvgForeignSheet, ImportantStandsAboveSpecificity) {
  ForeignStyleSheet sheet;
  // Red stands before a plain blue in its own block and against an id rule, and still wins by
  // importance. Where both sides are important, specificity decides the stroke, and order the
  // opacity.
  sheet.Add(u".a { fill: red !important; fill: blue } #x { fill: green }\n"
            u"#x { stroke: black !important } rect { stroke: white !IMPORTANT }\n"
            u".a { opacity: 0.5 !important } .a { opacity: 0.25 !important }");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(R"(<svg><rect id="x" class="a"/></svg>)"));
  EXPECT_EQ(Shown(sheet, doc, "x"), "red !");
  EXPECT_EQ(Shown(sheet, doc, "x", u"stroke"), "black !");
  EXPECT_EQ(Shown(sheet, doc, "x", u"opacity"), "0.25 !");
}

// A chain of descendant selectors over a deep tree is decided without walking every path.
TEST(SvgForeignSheet, LongDescendantChainsOverDeepTrees) {
  std::u16string rule;
  for (int i = 0; i < 30; ++i)
    rule += u"g ";
  // With its 30 ancestors this selector has 31 compounds and must still work; the one below has 34
  // and must be dropped.
  rule += u"rect { fill: red } ";
  std::string rule32;
  for (int i = 0; i < 33; ++i)
    rule32 += "g ";
  ForeignStyleSheet sheet;
  sheet.Add(CString(rule));
  sheet.Add(CString(qm::Utf8ToUtf16(rule32 + "rect { stroke: red }")));
  std::string text = "<svg>";
  for (int i = 0; i < 200; ++i)
    text += "<g>";
  text += "<rect id=\"deep\"/><circle id=\"miss\"/>";
  for (int i = 0; i < 200; ++i)
    text += "</g>";
  text += "</svg>";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text.c_str()));
  EXPECT_EQ(Shown(sheet, doc, "deep"), "red");
  // A selector of more compounds than any drawing needs is left out.
  EXPECT_EQ(Shown(sheet, doc, "deep", u"stroke"), "(none)");
  EXPECT_EQ(Shown(sheet, doc, "miss"), "(none)");
}

} // namespace
