/*
 * Checks the text node from outside: attributes go in through SetAttribute, or through the
 * addresses that GetAttribute hands out, and come back through the getters, the present flags and
 * the saved attribute string. Comparing the whole saved string shows an unwanted change in another
 * piece as well as the wanted one. Tests of "#text" children use a node in a page, which deletes
 * those children. Tests of the variable format bind the descriptor to a value by hand, run
 * UpdateInterface, and read the corrected pattern, the captured message boxes and the reports left
 * in the active project.
 */
#include "sdk/svg/SvgNodeText.h"

#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/core/ElementValue.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeKind.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The pieces saved ahead of the text's own ones. The comparison is exact, so the blank inside
// "scale(1, 1)" and the missing one in "translate(0,0)" both count.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,0,0)\" stroke-opacity=\"1\" stroke-width=\"1\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";

// Defaults in saving order. Decimals differ by piece: two for positions and fill opacity, one for
// the font size, six for the two heights. The interface pieces are absent because a fresh node has
// its interface flag off.
const std::u16string kTextPieces =
    u" x=\"0.00\" y=\"0.00\" dx=\"0.00\" dy=\"0.00\" font-family=\"Arial\" font-size=\"20.0\""
    u" font-weight=\"\" font-style=\"normal\" text-anchor=\"start\" baseline-shift=\"0\""
    u" baseline-height=\"0.000000\" fill=\"rgb(0,0,0)\" fill-opacity=\"1.00\" pg-line-count=\"1\""
    u" pg-oneline-height=\"0.000000\" text-decoration=\"none\"";

// The saved text with one default piece replaced.
std::u16string SavedWith(const std::u16string &from, const std::u16string &to) {
  // Just the first match is replaced, so a piece whose value also occurs earlier needs its name:
  // the default fill colour equals the stroke colour that stands before it. An empty from is found
  // at 0 and, with an empty to, leaves the defaults, which is how a case says that nothing changes
  // in the saved text.
  std::u16string text = kGraphicPieces + kTextPieces;
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::u16string::npos) << Utf8(from.c_str());
  if (at != std::u16string::npos)
    text.replace(at, from.size(), to);
  return text;
}

// A text node that belongs to a page, whose "#text" children the page deletes.
class TextNodeInPage : public ::testing::Test {
protected:
  // A destructor body runs before the members are destroyed, so the page and the node both still
  // exist while the children are deleted.
  ~TextNodeInPage() override { handler.DeleteObjectOnlyChild(&node); }
  // Declared ahead of node so that it is destroyed after it, since SetUp gives the node its
  // address.
  CSvgHandler handler;
  CSvgNodeText node;
  void SetUp() override { node.SetSvgHandler(&handler); }
};

TEST(SvgNodeText, FreshNodeWritesEveryPiece) {
  CSvgNodeText node;
  EXPECT_EQ(node.Get_pg_type(), 21);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"text");
  EXPECT_FALSE(node.Get_b_stroke());
  // Type -1, a null address and "N/A" together are the unbound state. Get_variable_struct creates
  // the descriptor on this first call.
  EXPECT_EQ(node.Get_variable_struct()->type, -1);
  EXPECT_EQ(node.Get_variable_struct()->pValue, nullptr);
  EXPECT_EQ(std::u16string(node.Get_variable_struct()->value), u"N/A");
  // Get_text gives the empty text without a child, while GetAttribute for "text" would add one.
  EXPECT_EQ(node.Get_text(), u"");
  EXPECT_EQ(SavedText(node), kGraphicPieces + kTextPieces);
}

TEST(SvgNodeText, SetAttributeTable) {
  using Check = std::function<void(CSvgNodeText &)>;
  struct Case {
    const char16_t *name;
    const char16_t *value;
    Check check;
    // Both are empty where the saved text must stay at its defaults.
    std::u16string from, to; // the saved piece that changes
  };
  // Rows with a less obvious result: "abc" for y still sets the present flag and leaves 0. An
  // unknown font-style or an unfinished colour leaves its flag false. In "-3%3.9" the digits on
  // both sides of the percent sign join and the fraction is cut, not rounded, giving -33. 1e30 is
  // held at the largest int. "TRUE" counts as true despite its case. A variable set without the
  // interface flag is accepted but not saved.
  const Case cases[] = {
      {u"x", u"12.345", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_x()); }, u" x=\"0.00\"",
       u" x=\"12.35\""},
      {u"y", u"abc", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_y()); }, u"", u""},
      {u"dx", u"-1.5", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_dx()); }, u" dx=\"0.00\"",
       u" dx=\"-1.50\""},
      {u"dy", u"2", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_dy()); }, u" dy=\"0.00\"",
       u" dy=\"2.00\""},
      {u"font-family", u"A\"B&C", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_font_family()); },
       u"\"Arial\"", u"\"A&quot;B&amp;C\""},
      {u"font-size", u"0", [](CSvgNodeText &n) { EXPECT_FLOAT_EQ(n.Get_font_size(), 10); },
       u"\"20.0\"", u"\"10.0\""},
      {u"font-size", u"-3", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_font_size()); }, u"\"20.0\"",
       u"\"10.0\""},
      {u"font-weight", u"bold", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_font_weight()); },
       u"font-weight=\"\"", u"font-weight=\"bold\""},
      {u"font-style", u"oblique", [](CSvgNodeText &n) { EXPECT_EQ(n.Get_font_style(), 2); },
       u"\"normal\"", u"\"oblique\""},
      {u"font-style", u"bold", [](CSvgNodeText &n) { EXPECT_FALSE(n.Get_b_font_style()); }, u"",
       u""},
      {u"text-anchor", u"middle", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_text_anchor()); },
       u"\"start\"", u"\"middle\""},
      {u"text-anchor", u"left", [](CSvgNodeText &n) { EXPECT_EQ(n.Get_text_anchor(), 0); }, u"",
       u""},
      {u"baseline-shift", u"-3%3.9",
       [](CSvgNodeText &n) { EXPECT_EQ(n.Get_baseline_shift(), -33); }, u"shift=\"0\"",
       u"shift=\"-33\""},
      {u"baseline-shift", u"1e30", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_baseline_shift()); },
       u"shift=\"0\"", u"shift=\"2147483647\""},
      {u"fill", u"rgb(1,2,3)", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_fill()); },
       u" fill=\"rgb(0,0,0)\"", u" fill=\"rgb(1,2,3)\""},
      {u"fill", u"rgb(1,2", [](CSvgNodeText &n) { EXPECT_FALSE(n.Get_b_fill()); }, u"", u""},
      {u"fill-opacity", u"0.5", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_b_fill_opacity()); },
       u"\"1.00\"", u"\"0.50\""},
      {u"text-decoration", u"underline", [](CSvgNodeText &) {}, u"\"none\"", u"\"underline\""},
      {u"interface", u"TRUE", [](CSvgNodeText &n) { EXPECT_TRUE(n.Get_interface()); }, u"\"none\"",
       u"\"none\" interface=\"true\" variable=\"\" variable-format=\"\""},
      {u"variable", u"#a<b", [](CSvgNodeText &n) { EXPECT_FALSE(n.Get_interface()); }, u"", u""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.name) + "=" + Utf8(c.value));
    // A new node for each row, because the expected string allows just one piece to differ from
    // the defaults.
    CSvgNodeText node;
    // True means that the name is known; rows with an unusable value expect it too.
    EXPECT_TRUE(node.SetAttribute(c.name, c.value));
    c.check(node);
    EXPECT_EQ(SavedText(node), SavedWith(c.from, c.to));
  }
  CSvgNodeText node;
  // A name that the element does not have is refused, and names are case-sensitive, so "Font-size"
  // is not "font-size".
  EXPECT_FALSE(node.SetAttribute(u"points", u"1"));
  EXPECT_FALSE(node.SetAttribute(u"Font-size", u"1"));
}

// A run goes on from the run before it where it has no position of its own, so it writes
// only the positions it was given; a text writes all four.
TEST(SvgNodeText, RunWritesOnlyItsGivenPositions) {
  struct Case {
    std::vector<std::pair<const char16_t *, const char16_t *>> given;
    std::u16string positions;
  };
  const Case cases[] = {
      {{}, u""},
      {{{u"x", u"10"}}, u" x=\"10.00\""},
      {{{u"dy", u"-6"}}, u" dy=\"-6.00\""},
      {{{u"y", u"4"}, {u"dx", u"2.5"}}, u" y=\"4.00\" dx=\"2.50\""},
      {{{u"x", u"1"}, {u"y", u"2"}, {u"dx", u"3"}, {u"dy", u"4"}},
       u" x=\"1.00\" y=\"2.00\" dx=\"3.00\" dy=\"4.00\""},
  };
  // Must match the position part of kTextPieces exactly: find would otherwise give npos, and
  // replace would then throw std::out_of_range.
  const std::u16string allFour = u" x=\"0.00\" y=\"0.00\" dx=\"0.00\" dy=\"0.00\"";
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.positions.c_str()));
    // The default constructor makes a "text", as the first test shows, so a run has to come from
    // its node code.
    std::unique_ptr<CSvgNodeBase> made = MakeNodeOfCode(DEF_NODE_TSPAN);
    // A run is the same class as a text, and the cast confirms that before the text's own methods
    // are used.
    auto *run = dynamic_cast<CSvgNodeText *>(made.get());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(std::u16string(run->Get_pg_nodename()), u"tspan");
    for (const auto &[name, value] : c.given)
      EXPECT_TRUE(run->SetAttribute(name, value));
    std::u16string expected = kGraphicPieces + kTextPieces;
    expected.replace(expected.find(allFour), allFour.size(), c.positions);
    EXPECT_EQ(SavedText(*run), expected);
  }
  // The contrast to the first case: given no position either, a text still writes its four zeros.
  CSvgNodeText text;
  EXPECT_EQ(SavedText(text), kGraphicPieces + kTextPieces);
}

TEST(SvgNodeText, InterfaceTextsAreEscapedAndDroppedWithTheFlag) {
  CSvgNodeText node;
  node.SetAttribute(u"interface", u"true");
  node.SetAttribute(u"variable", u"#a&b");
  node.SetAttribute(u"variable-format", u"<%d\">");
  // Saving escapes the markup characters: the pattern <%d"> has its angle brackets and its quote
  // replaced, and the ampersand in the variable is replaced too, while "#" and "%" stay as they
  // are.
  EXPECT_EQ(SavedText(node), kGraphicPieces + kTextPieces +
                                 u" interface=\"true\" variable=\"#a&amp;b\""
                                 u" variable-format=\"&lt;%d&quot;&gt;\"");
  // Bound by hand, so that the checks below can tell an unbinding from a descriptor that was never
  // bound.
  int value = 3;
  node.Get_variable_struct()->type = 0;
  node.Get_variable_struct()->pValue = &value;
  // Any way of switching the flag off has to drop the texts and the binding with it; here the word
  // "no" is read as false.
  node.SetAttribute(u"interface", u"no");
  EXPECT_FALSE(node.Get_interface());
  EXPECT_EQ(std::u16string(node.Get_variable()), u"");
  EXPECT_EQ(std::u16string(node.Get_variable_format()), u"");
  EXPECT_EQ(node.Get_variable_struct()->pValue, nullptr);
  EXPECT_EQ(node.Get_variable_struct()->type, -1);
  EXPECT_EQ(SavedText(node), kGraphicPieces + kTextPieces);
}

TEST(SvgNodeText, GetAttributeCodesAndWritableAddresses) {
  CSvgNodeText node;
  // The type code tells what pValue points at and so which cast is right: 1 is a float, 3 a bool
  // and 4 a CString in the checks below.
  VariableStruct var;
  const struct {
    const char16_t *name;
    float CSvgNodeText::*unused;
    std::function<float(CSvgNodeText &)> get;
  } floats[] = {{u"x", nullptr, [](CSvgNodeText &n) { return n.Get_x(); }},
                {u"y", nullptr, [](CSvgNodeText &n) { return n.Get_y(); }},
                {u"dx", nullptr, [](CSvgNodeText &n) { return n.Get_dx(); }},
                {u"dy", nullptr, [](CSvgNodeText &n) { return n.Get_dy(); }},
                {u"fill_opacity", nullptr, [](CSvgNodeText &n) { return n.Get_fill_opacity(); }},
                {u"font_size", nullptr, [](CSvgNodeText &n) { return n.Get_font_size(); }}};
  for (const auto &f : floats) {
    SCOPED_TRACE(Utf8(f.name));
    ASSERT_TRUE(node.GetAttribute(f.name, &var));
    EXPECT_EQ(var.type, 1);
    *static_cast<float *>(var.pValue) = 7.5f;
    EXPECT_FLOAT_EQ(f.get(node), 7.5f);
    // Asked again because var.value is a text made at the time of the call; the write through
    // pValue does not update it. 7.5 appears there with six decimals.
    ASSERT_TRUE(node.GetAttribute(f.name, &var));
    EXPECT_EQ(std::u16string(var.value), u"7.500000");
  }

  // Texts written through their addresses are re-read by the lazy getters.
  ASSERT_TRUE(node.GetAttribute(u"fill", &var));
  EXPECT_EQ(var.type, 4);
  *static_cast<CString *>(var.pValue) = u"rgb(4,5,6)";
  // The write changed just the text. Get_fill sees that and parses it again before giving the
  // bytes, whose index 2 is blue, here 6.
  EXPECT_EQ(node.Get_fill()[2], 6);
  ASSERT_TRUE(node.GetAttribute(u"font_style", &var));
  // The style text starts empty although the style itself is 0, normal; the two meet when the
  // getter re-reads a changed text.
  EXPECT_EQ(std::u16string(var.value), u"");
  *static_cast<CString *>(var.pValue) = u"italic";
  EXPECT_EQ(node.Get_font_style(), 1);
  ASSERT_TRUE(node.GetAttribute(u"text_anchor", &var));
  *static_cast<CString *>(var.pValue) = u"end";
  EXPECT_EQ(node.Get_text_anchor(), 2);
  *static_cast<CString *>(var.pValue) = u"END";
  // The words are case-sensitive, and an unknown one falls back to 0, start, instead of keeping
  // the 2 read just before.
  EXPECT_EQ(node.Get_text_anchor(), 0);

  // GetAttribute spells these names with underscores where SetAttribute uses hyphens;
  // "text-decoration" is the exception and keeps its hyphen.
  const struct {
    const char16_t *name;
    std::function<std::u16string(CSvgNodeText &)> get;
  } texts[] = {
      {u"font_family", [](CSvgNodeText &n) { return std::u16string(n.Get_font_family()); }},
      {u"font_weight", [](CSvgNodeText &n) { return std::u16string(n.Get_font_weight()); }},
      {u"text-decoration", [](CSvgNodeText &n) { return std::u16string(n.Get_text_decoration()); }},
      {u"variable", [](CSvgNodeText &n) { return std::u16string(n.Get_variable()); }},
      {u"variable_format",
       [](CSvgNodeText &n) { return std::u16string(n.Get_variable_format()); }}};
  for (const auto &t : texts) {
    SCOPED_TRACE(Utf8(t.name));
    ASSERT_TRUE(node.GetAttribute(t.name, &var));
    EXPECT_EQ(var.type, 4);
    *static_cast<CString *>(var.pValue) = u"written";
    EXPECT_EQ(t.get(node), u"written");
  }
  // The room for the copied value depends on the attribute: 65 characters of decoration give the
  // notice instead of the text, while 2047 characters of font family still come back whole.
  node.Set_text_decoration(std::u16string(65, u'u').c_str());
  ASSERT_TRUE(node.GetAttribute(u"text-decoration", &var));
  EXPECT_EQ(std::u16string(var.value), u"Value Data Too Long");
  node.Set_font_family(std::u16string(2047, u'f').c_str(), false);
  ASSERT_TRUE(node.GetAttribute(u"font_family", &var));
  EXPECT_EQ(std::u16string(var.value).size(), 2047u);

  ASSERT_TRUE(node.GetAttribute(u"interface", &var));
  EXPECT_EQ(var.type, 3);
  EXPECT_EQ(std::u16string(var.value), u"false");
  *static_cast<bool *>(var.pValue) = true;
  EXPECT_TRUE(node.Get_interface());

  // The stroke width belongs to the graphic base, so this name has to be passed on to it.
  ASSERT_TRUE(node.GetAttribute(u"stroke_width", &var));
  for (const char16_t *name : {u"text_decoration", u"font-size", u"baseline_shift", u"bogus"}) {
    SCOPED_TRACE(Utf8(name));
    // A non-null address is planted first, so the null check below proves that a failed lookup
    // clears the descriptor.
    var.pValue = &var;
    EXPECT_FALSE(node.GetAttribute(name, &var));
    EXPECT_EQ(var.type, -1);
    EXPECT_EQ(var.pValue, nullptr);
  }
}

TEST_F(TextNodeInPage, TextContentLivesInSharpTextChildren) {
  VariableStruct var;
  ASSERT_TRUE(node.GetAttribute(u"textContent", &var));
  EXPECT_EQ(var.type, 4);
  ASSERT_NE(node.GetFirstChild(), nullptr);
  EXPECT_EQ(node.GetFirstChild()->Get_pg_type(), DEF_NODE_SHARP_TEXT);
  // rfind with position 0 can match just at the start, so this asks whether the id begins with
  // "ID_".
  EXPECT_EQ(std::u16string(node.GetFirstChild()->Get_id()).rfind(u"ID_", 0), 0u);
  EXPECT_EQ(node.GetFirstChild()->GetParent(), &node);

  ASSERT_TRUE(node.SetAttribute(u"text", u"hello"));
  EXPECT_EQ(node.Get_text(), u"hello");
  ASSERT_TRUE(node.GetAttribute(u"text", &var));
  EXPECT_EQ(std::u16string(var.value), u"hello");
  EXPECT_EQ(node.GetFirstChild()->GetNextSibling(), nullptr) << "no second child is added";

  // Every "#text" child takes the text; other children keep theirs.
  auto *other = handler.CreateSvgObjectType(DEF_NODE_DESC, nullptr);
  auto *second =
      static_cast<CSvgNodeSharpText *>(handler.CreateSvgObjectType(DEF_NODE_SHARP_TEXT, nullptr));
  // With the description node at the head, the first child is no longer a "#text", and Get_text
  // has to look past it.
  handler.InsertobjectHead(&node, other);
  handler.InsertObjectTail(&node, second);
  node.Set_text(u"both", false);
  EXPECT_EQ(node.Get_text(), u"both");
  EXPECT_EQ(std::u16string(second->Get_text()), u"both");
}

TEST_F(TextNodeInPage, BindingInAPageNamesTheDescriptorAfterThePath) {
  // 70 characters exceed what the descriptor's name holds: the first 63 are kept, without the
  // leading "#". The name is filled in even though no variable gets bound.
  const std::u16string path(70, u'p');
  node.Set_variable((u"#" + path).c_str());
  node.UpdateInterface();
  EXPECT_EQ(std::u16string(node.Get_variable_struct()->name), path.substr(0, 63));
  EXPECT_EQ(node.Get_variable_struct()->pValue, nullptr);
}

TEST(SvgNodeText, SetTextOnChildlessNodeAddsFirstChild) {
  CSvgNodeText node;
  node.Set_text(u"solo", true);
  ASSERT_NE(node.GetFirstChild(), nullptr);
  EXPECT_EQ(node.Get_text(), u"solo");
  EXPECT_EQ(node.GetFirstChild()->GetParent(), &node);
  // The node is in no page here, so the test deletes the added child itself.
  delete node.GetFirstChild();
}

TEST(SvgNodeText, CloneCopiesValuesWithoutFlagsOrBinding) {
  CSvgNodeText source;
  for (auto [name, value] : std::vector<std::pair<const char16_t *, const char16_t *>>{
           {u"x", u"1"},
           {u"y", u"2"},
           {u"dx", u"3"},
           {u"dy", u"4"},
           {u"font-family", u"Mono"},
           {u"font-weight", u"bold"},
           {u"baseline-shift", u"5"},
           {u"fill", u"rgb(7,8,9)"},
           {u"fill-opacity", u"0.5"},
           {u"text-decoration", u"underline"},
           {u"interface", u"true"},
           {u"variable", u"#v"},
           {u"variable-format", u"%d"},
           {u"stroke-width", u"3"}})
    ASSERT_TRUE(source.SetAttribute(name, value));
  source.Set_baseline_height(6);
  source.Set_pg_textLineCount(4);
  source.Set_pg_Oneline_height(9);
  VariableStruct var;
  // Style and anchor are changed through their texts, and no getter runs before Clone. The clone
  // must still end with 1 for both, so a change not yet re-read may not be lost.
  source.GetAttribute(u"font_style", &var);
  *static_cast<CString *>(var.pValue) = u"italic";
  source.GetAttribute(u"text_anchor", &var);
  *static_cast<CString *>(var.pValue) = u"middle";
  int bound = 1;
  source.Get_variable_struct()->type = 0;
  source.Get_variable_struct()->pValue = &bound;

  CSvgNodeText clone;
  clone.Clone(&source);
  EXPECT_FLOAT_EQ(clone.Get_x(), 1);
  EXPECT_FLOAT_EQ(clone.Get_dy(), 4);
  EXPECT_EQ(std::u16string(clone.Get_font_family()), u"Mono");
  EXPECT_EQ(clone.Get_font_style(), 1);
  EXPECT_EQ(clone.Get_text_anchor(), 1);
  EXPECT_EQ(clone.Get_baseline_shift(), 5);
  EXPECT_FLOAT_EQ(clone.Get_baseline_height(), 6);
  EXPECT_EQ(clone.Get_fill()[0], 7);
  EXPECT_FLOAT_EQ(clone.Get_stroke_width(), 3);
  EXPECT_TRUE(clone.Get_interface());
  EXPECT_EQ(std::u16string(clone.Get_variable()), u"#v");
  EXPECT_EQ(std::u16string(clone.Get_variable_format()), u"%d");
  EXPECT_EQ(clone.Get_variable_struct()->pValue, nullptr);
  // Line count and one-line height return to their defaults of 1 and 0, whereas the baseline
  // height of 6 is copied.
  EXPECT_EQ(clone.Get_pg_textLineCount(), 1);
  EXPECT_FLOAT_EQ(clone.Get_pg_Oneline_height(), 0);
  EXPECT_FALSE(clone.Get_b_x() || clone.Get_b_y() || clone.Get_b_dx() || clone.Get_b_dy() ||
               clone.Get_b_font_family() || clone.Get_b_font_size() || clone.Get_b_font_weight() ||
               clone.Get_b_font_style() || clone.Get_b_text_anchor() ||
               clone.Get_b_baseline_shift() || clone.Get_b_fill() || clone.Get_b_fill_opacity());
  // The source has no children either, so this shows just that cloning creates none.
  EXPECT_EQ(clone.GetFirstChild(), nullptr);

  CSvgNodeText small;
  small.Set_font_size(-1, true);
  EXPECT_FLOAT_EQ(small.Get_font_size(), 10);
  CSvgNodeText fromSmall;
  fromSmall.Clone(&small);
  EXPECT_FLOAT_EQ(fromSmall.Get_font_size(), 10);
}

// The format check of a bound node: pattern in, corrected pattern and message boxes out.
class VariableFormat : public ::testing::Test {
protected:
  void SetUp() override { SetActiveProject(&project); }
  // TearDown runs before the fixture's members are destroyed, so the active project is reset while
  // project still exists.
  void TearDown() override { SetActiveProject(nullptr); }
  // Binds the node to value of code and runs the check on pattern.
  void Check(int code, void *value, const char16_t *pattern) {
    // The flag comes first, since switching it off would empty the two texts. The whole binding is
    // set again on each call because the correction table reuses one node for its rows.
    node.Set_interface(true);
    node.Set_variable(u"#tag");
    node.Set_variable_format(pattern);
    node.Get_variable_struct()->type = code;
    node.Get_variable_struct()->pValue = value;
    node.UpdateInterface();
  }
  CQMRProject project;
  CSvgNodeText node;
  int intValue = 42;
  double doubleValue = 2.5;
  CString stringValue = u"pump";
};

TEST_F(VariableFormat, CorrectionTable) {
  const char16_t *kMismatchInt =
      u"error : It does not match the variable format. automatic change output type";
  const char16_t *kMismatch = u"error : It does not match the variable format.";
  const char16_t *kTwo = u"error : variable-format have 2 or more output format.";
  const char16_t *kOnlyNumber =
      u"error : only input number and comma between the percent sign and the output format.";
  const char16_t *kOneComma =
      u"error : only input a comma between the percent sign and the output format.";
  struct Case {
    // 0 goes with an int, 2 with a double and 4 with a CString; the value passed to Check must be
    // of that type.
    int code;
    const char16_t *pattern;
    const char16_t *corrected;
    std::vector<const char16_t *> boxes;
    const char16_t *shown; // the bound value through the corrected pattern; empty: refused
  };
  // In "a%b%" the "b" and the second percent sign are each dropped with a box, then the end is
  // reached and "d" is added: "a%d". A second conversion turns into a literal percent sign, so
  // "%d%d" shows "42%". Losing its second dot makes "%1.2.3d" into "%1.23d", a precision of 23
  // digits. A string's width goes when the letter was right, "%10s" to "%s", but stays when the
  // letter is replaced, "<%5d>" to "<%5s>".
  const Case cases[] = {
      {0, u"%5.2f", u"%5.2d", {kMismatchInt}, u"   42"},
      {0, u"%ld", u"%d", {kOnlyNumber}, u"42"},
      {0, u"%", u"%d", {}, u"42"},
      {0, u"a%b%", u"a%d", {kOnlyNumber, kOnlyNumber}, u"a42"},
      {0, u"plain", u"plain", {}, u""},
      {0, u"%d%d", u"%d%%", {kTwo}, u"42%"},
      {0, u"%d%%", u"%d%%", {}, u"42%"},
      {0, u"%1.2.3d", u"%1.23d", {kOneComma}, u"00000000000000000000042"},
      {0, u"%n", u"%d", {kMismatchInt}, u"42"},
      {0, u"T=%x C", u"T=%x C", {}, u"T=2a C"},
      {2, u"%s", u"%f", {kMismatch}, u"2.500000"},
      {2, u"%.1e", u"%.1e", {}, u"2.5e+00"},
      {2, u"%", u"%f", {}, u"2.500000"},
      {4, u"%10s", u"%s", {}, u"pump"},
      {4, u"%d", u"%s", {kMismatch}, u"pump"},
      {4, u"<%5d>", u"<%5s>", {kMismatch}, u"< pump>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.pattern));
    // Made anew for each row, so the messages counted below belong to this pattern alone.
    qm::ScriptedAnswerer answers;
    void *value = c.code == 0   ? static_cast<void *>(&intValue)
                  : c.code == 2 ? static_cast<void *>(&doubleValue)
                                : static_cast<void *>(&stringValue);
    Check(c.code, value, c.pattern);
    EXPECT_EQ(std::u16string(node.Get_variable_format()), c.corrected);
    const auto messages = answers.Messages();
    // Stops the test on a mismatch, because the loop indexes c.boxes by the message count.
    ASSERT_EQ(messages.size(), c.boxes.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
      EXPECT_EQ(messages[i].text, c.boxes[i]);
      EXPECT_NE(messages[i].flags & qm::MB_ICONERROR, 0u);
    }
    // A silent correction also makes the format count as not valid: "%" becomes "%d" without a
    // box, yet the flag is false.
    EXPECT_EQ(node.Get_format_vaildation(), std::u16string(c.pattern) == c.corrected);
    EXPECT_EQ(Utf8(FormatValueWithPattern(value, c.code, node.Get_variable_format())),
              Utf8(c.shown));
  }
}

TEST_F(VariableFormat, FloatToIntKeepsPatternWithWarningAndIsRefusedWhenShown) {
  qm::ScriptedAnswerer answers;
  // Unlike "%s", which is corrected to "%f" for a double, an integer letter is left in place. The
  // user gets a warning in the project's reports instead of a box, and the mismatch is refused
  // later, when the value is formatted.
  Check(2, &doubleValue, u"%d");
  EXPECT_EQ(std::u16string(node.Get_variable_format()), u"%d");
  EXPECT_TRUE(answers.Messages().empty());
  const auto reports = project.GetReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message,
            u"warning : Data loss can occur when automatic transfer from float, double to int.");
  EXPECT_EQ(reports[0].object, CString(node.Get_id()));
  CString reason;
  EXPECT_EQ(FormatValueWithPattern(&doubleValue, 2, node.Get_variable_format(), &reason), u"");
  EXPECT_FALSE(reason.IsEmpty());
}

TEST_F(VariableFormat, UnknownTypeStopsWithOneNoIconBox) {
  qm::ScriptedAnswerer answers;
  // The stray "l" is dropped with the first box before the letter is reached. At "d" the unknown
  // type gives the second box and ends the check, so "%x" is left untouched.
  Check(-1, &intValue, u"%l5d%x");
  EXPECT_EQ(std::u16string(node.Get_variable_format()), u"%5d%x");
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, u"알수없는 인자의 업데이트 인터페이스 함수 호출입니다.");
  // The mask covers the icon bits, so a zero result means that the box has no icon at all.
  EXPECT_EQ(messages[1].flags & qm::MB_ICONMASK, 0u);
  EXPECT_FALSE(node.Get_format_vaildation());
}

TEST_F(VariableFormat, OtherTypesPassLettersOver) {
  qm::ScriptedAnswerer answers;
  // For this type code the letter is neither corrected nor complained about.
  Check(5, &intValue, u"%d");
  EXPECT_EQ(std::u16string(node.Get_variable_format()), u"%d");
  EXPECT_TRUE(answers.Messages().empty());
}

TEST_F(VariableFormat, BindingNeedsHashAndValue) {
  qm::ScriptedAnswerer answers;
  node.Set_variable(u"tag");
  // "%f" would be corrected to "%d" for an int, so finding it unchanged after each step below
  // proves that the check did not run.
  node.Set_variable_format(u"%f");
  node.Get_variable_struct()->type = 0;
  node.Get_variable_struct()->pValue = &intValue;
  node.UpdateInterface();
  EXPECT_EQ(std::u16string(node.Get_variable_format()), u"%f") << "no check without #";

  node.Set_variable(u"#tag");
  node.Get_variable_struct()->pValue = nullptr;
  node.UpdateInterface();
  EXPECT_EQ(std::u16string(node.Get_variable_format()), u"%f") << "no check when unbound";

  node.Set_variable(u"");
  node.Get_variable_struct()->pValue = &intValue;
  node.UpdateInterface();
  EXPECT_EQ(std::u16string(node.Get_variable_format()), u"%f") << "no check without variable";

  const auto reports = project.GetReports();
  // Three attempts but two reports: the missing "#" and the null address are each reported, an
  // empty variable is passed over in silence.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message,
            u"error : tag - Interface first char must # character. Write \"#tag\".");
  EXPECT_EQ(reports[1].message, u"error : tag - Could not find variable.");
  EXPECT_EQ(reports[1].object, CString(node.Get_id()));
  EXPECT_TRUE(answers.Messages().empty());

  // Now everything needed for the check is in place, with the address still set from the step
  // before. An empty pattern stays empty: a letter is added just after a percent sign.
  node.Set_variable(u"#tag");
  node.Set_variable_format(u"");
  node.UpdateInterface();
  EXPECT_EQ(std::u16string(node.Get_variable_format()), u"");
}

TEST_F(TextNodeInPage, TextDescriptorWritesThroughToTheTextChild) {
  node.Set_text(u"before", false);
  // Both names must lead to the same child, so the second round starts from the text typed in the
  // first.
  for (const char16_t *name : {u"text", u"textContent"}) {
    SCOPED_TRACE(qm::ToUtf8(CString(name)));
    VariableStruct var;
    ASSERT_TRUE(node.GetAttribute(name, &var));
    EXPECT_EQ(var.type, 4);
    ASSERT_NE(var.pValue, nullptr);
    EXPECT_EQ(std::u16string(static_cast<CString *>(var.pValue)->View()), node.Get_text().View());
    *static_cast<CString *>(var.pValue) = CString(u"typed ") + name;
    const std::u16string expected = std::u16string(u"typed ") + name;
    EXPECT_EQ(std::u16string(node.Get_text().View()), expected);
    VariableStruct again;
    ASSERT_TRUE(node.GetAttribute(u"text", &again));
    // The descriptor points at the child's own text, not at a copy, so asking again gives the same
    // address.
    EXPECT_EQ(again.pValue, var.pValue);
    EXPECT_EQ(std::u16string(again.value), expected);
    ASSERT_NE(node.GetFirstChild(), nullptr);
    // The child saves its characters after a line break, which shows that the write reached what
    // is saved and not just the getter.
    EXPECT_EQ(SavedText(*node.GetFirstChild()), u"\n" + expected);
  }
  EXPECT_EQ(node.GetFirstChild()->GetNextSibling(), nullptr);
}

} // namespace
