/*
 * Exercises the edit box through its public calls and checks the results with getters, descriptors
 * and the saved attribute text. Expected saves are put together from the base class's pieces and
 * the box's own, so a changed default or a changed order shows up as a text difference. The
 * descriptor tests write through pValue and read back with getters, which proves that the
 * addresses are live. The text tests follow one string as it moves between the "#text" child and
 * the password field.
 */
#include "sdk/svg/SvgNodePgEditBox.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The base class's part of a save, which comes before the box's own. The stroke colour and width
// are the ones the box's constructor sets, so a change there has to be repeated here.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(50,50,50)\" stroke-opacity=\"1\" stroke-width=\"2\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";
// The box's own part for a fresh node. Radii, font weight, flags, alignments and border are
// missing because SaveAttribute skips them at their defaults.
const std::u16string kDefaultPieces =
    u" x=\"0.00\" y=\"0.00\" width=\"0.00\" height=\"0.00\" fill=\"rgb(200,200,200)\""
    u" fill-opacity=\"1.00\" font-family=\"Arial\" font-size=\"20.0\" font-style=\"normal\""
    u" text-color=\"rgb(0,0,0)\"";

std::u16string Value(const VariableStruct &var) {
  return std::u16string(var.value);
}

// An edit box whose children (made by the box itself) are freed with it, as the page tree
// would free them.
class SvgNodePgEditBox : public ::testing::Test {
protected:
  // This body runs before the fixture's members are destroyed, so both boxes can still be walked.
  ~SvgNodePgEditBox() override {
    for (CSvgNodeBase *node : {&box, &other}) {
      CSvgNodeBase *child = node->GetFirstChild();
      while (child != nullptr) {
        // The link is read before the delete, since a freed child can no longer be asked for its
        // sibling.
        CSvgNodeBase *next = child->GetNextSibling();
        // The foreign node is a member of the fixture and not a heap object, so deleting it here
        // would be an error.
        if (child != &foreign)
          delete child;
        child = next;
      }
    }
  }

  // Follows the forward links from the first child, so size and order check those links; back
  // links and parents need expectations of their own.
  std::vector<CSvgNodeBase *> Children() const {
    std::vector<CSvgNodeBase *> children;
    for (CSvgNodeBase *c = box.GetFirstChild(); c; c = c->GetNextSibling())
      children.push_back(c);
    return children;
  }

  CSvgNodePgEditBox box;
  CSvgNodePgEditBox other;
  // A plain base node that a test can link in as a child that is not a "#text" node.
  CSvgNodeBase foreign;
};

TEST_F(SvgNodePgEditBox, FreshNodeDefaultsAndSavedText) {
  EXPECT_EQ(box.Get_pg_type(), DEF_NODE_PG_EDITBOX);
  EXPECT_EQ(std::u16string(box.Get_pg_nodename()), u"pg-editbox");
  // The constructor gives the stroke a colour and a width without marking them as set.
  EXPECT_FALSE(box.Get_b_stroke());
  EXPECT_FALSE(box.Get_b_stroke_width());
  EXPECT_EQ(box.Get_fill()[0], 200);
  EXPECT_EQ(box.Get_fill()[2], 200);
  EXPECT_EQ(box.Get_text_color()[1], 0);
  EXPECT_FLOAT_EQ(box.Get_font_size(), 20);
  EXPECT_EQ(std::u16string(box.Get_font_family()), u"Arial");
  EXPECT_EQ(std::u16string(box.Get_font_weight()), u"");
  EXPECT_EQ(box.Get_font_style(), 0);
  EXPECT_EQ(box.Get_horizontal_align(), 0);
  EXPECT_EQ(box.Get_vertical_align(), 3);
  EXPECT_TRUE(box.Get_border());
  const std::vector<std::function<bool()>> offFlags = {
      [&] { return box.Get_disabled(); },          [&] { return box.Get_multiline(); },
      [&] { return box.Get_password(); },          [&] { return box.Get_read_only(); },
      [&] { return box.Get_want_return(); },       [&] { return box.Get_number(); },
      [&] { return box.Get_lowercase(); },         [&] { return box.Get_uppercase(); },
      [&] { return box.Get_static_edge(); },       [&] { return box.Get_auto_scroll(); },
      [&] { return box.Get_horizontal_scroll(); }, [&] { return box.Get_vertical_scroll(); }};
  for (const auto &flag : offFlags)
    EXPECT_FALSE(flag());
  // Building a box makes no child; the first text or text descriptor does.
  EXPECT_EQ(box.GetFirstChild(), nullptr);
  EXPECT_EQ(SavedText(box), kGraphicPieces + kDefaultPieces);
}

// One attribute set on a fresh box. The check proves that the value reached its field, and the
// saved text proves that no other saved attribute changed with it.
struct SetCase {
  const char16_t *name;
  const char16_t *value;
  std::function<bool(CSvgNodePgEditBox &)> check;
  std::u16string saved; // the edit box's own pieces after the change
};

TEST_F(SvgNodePgEditBox, SetAttributeTable) {
  using B = CSvgNodePgEditBox;
  // The pieces that follow the geometry. A radius is saved between the geometry and this tail, and
  // flags and alignments come after it, which is why the rows below join the parts in different
  // ways.
  const std::u16string tail =
      u" fill=\"rgb(200,200,200)\" fill-opacity=\"1.00\" font-family=\"Arial\""
      u" font-size=\"20.0\" font-style=\"normal\" text-color=\"rgb(0,0,0)\"";
  const std::u16string zero = u" x=\"0.00\" y=\"0.00\" width=\"0.00\" height=\"0.00\"";
  // Rows with unusable values still expect SetAttribute to return true. "Center" works because
  // alignments are lowered first, while "Italic" does not because font styles are compared as
  // written. A radius of -1 reaches the getter but is missing from the save.
  const SetCase cases[] = {
      {u"x", u"12.5px", [](B &b) { return b.Get_x() == 12.5f; },
       u" x=\"12.50\" y=\"0.00\" width=\"0.00\" height=\"0.00\"" + tail},
      {u"height", u"abc", [](B &b) { return b.Get_height() == 0; }, zero + tail},
      {u"rx", u"3", [](B &b) { return b.Get_rx() == 3; }, zero + u" rx=\"3.00\"" + tail},
      {u"ry", u"-1", [](B &b) { return b.Get_ry() == -1; }, zero + tail},
      {u"fill", u"red", [](B &b) { return b.Get_fill()[0] == 255 && b.Get_fill()[1] == 0; },
       zero + u" fill=\"rgb(255,0,0)\" fill-opacity=\"1.00\" font-family=\"Arial\""
              u" font-size=\"20.0\" font-style=\"normal\" text-color=\"rgb(0,0,0)\""},
      {u"fill", u"rgb(1,2)", [](B &b) { return b.Get_fill()[0] == 200; }, zero + tail},
      {u"text-color", u"#0000ff", [](B &b) { return b.Get_text_color()[2] == 255; },
       zero + u" fill=\"rgb(200,200,200)\" fill-opacity=\"1.00\" font-family=\"Arial\""
              u" font-size=\"20.0\" font-style=\"normal\" text-color=\"rgb(0,0,255)\""},
      {u"fill-opacity", u"0.5", [](B &b) { return b.Get_fill_opacity() == 0.5f; },
       zero + u" fill=\"rgb(200,200,200)\" fill-opacity=\"0.50\" font-family=\"Arial\""
              u" font-size=\"20.0\" font-style=\"normal\" text-color=\"rgb(0,0,0)\""},
      {u"font-family", u"A&B", [](B &b) { return std::u16string(b.Get_font_family()) == u"A&B"; },
       zero + u" fill=\"rgb(200,200,200)\" fill-opacity=\"1.00\" font-family=\"A&amp;B\""
              u" font-size=\"20.0\" font-style=\"normal\" text-color=\"rgb(0,0,0)\""},
      {u"font-size", u"-3", [](B &b) { return b.Get_font_size() == 10; },
       zero + u" fill=\"rgb(200,200,200)\" fill-opacity=\"1.00\" font-family=\"Arial\""
              u" font-size=\"10.0\" font-style=\"normal\" text-color=\"rgb(0,0,0)\""},
      {u"font-size", u"abc", [](B &b) { return b.Get_font_size() == 10; },
       zero + u" fill=\"rgb(200,200,200)\" fill-opacity=\"1.00\" font-family=\"Arial\""
              u" font-size=\"10.0\" font-style=\"normal\" text-color=\"rgb(0,0,0)\""},
      {u"font-weight", u"bold", [](B &b) { return std::u16string(b.Get_font_weight()) == u"bold"; },
       zero + u" fill=\"rgb(200,200,200)\" fill-opacity=\"1.00\" font-family=\"Arial\""
              u" font-size=\"20.0\" font-weight=\"bold\" font-style=\"normal\""
              u" text-color=\"rgb(0,0,0)\""},
      {u"font-style", u"oblique", [](B &b) { return b.Get_font_style() == 2; },
       zero + u" fill=\"rgb(200,200,200)\" fill-opacity=\"1.00\" font-family=\"Arial\""
              u" font-size=\"20.0\" font-style=\"oblique\" text-color=\"rgb(0,0,0)\""},
      {u"font-style", u"Italic", [](B &b) { return b.Get_font_style() == 0; }, zero + tail},
      {u"font-style", u"bold", [](B &b) { return b.Get_font_style() == 0; }, zero + tail},
      {u"disabled", u"TRUE", [](B &b) { return b.Get_disabled(); },
       zero + tail + u" disabled=\"true\""},
      {u"disabled", u"1", [](B &b) { return !b.Get_disabled(); }, zero + tail},
      {u"read-only", u"true", [](B &b) { return b.Get_read_only(); },
       zero + tail + u" read-only=\"true\""},
      {u"want-return", u"True", [](B &b) { return b.Get_want_return(); },
       zero + tail + u" want-return=\"true\""},
      {u"multiline", u"true", [](B &b) { return b.Get_multiline(); },
       zero + tail + u" multiline=\"true\""},
      {u"password", u"true", [](B &b) { return b.Get_password(); },
       zero + tail + u" password=\"true\""},
      {u"horizontal-align", u"Center", [](B &b) { return b.Get_horizontal_align() == 1; },
       zero + tail + u" horizontal-align=\"center\""},
      {u"text-align", u"right", [](B &b) { return b.Get_horizontal_align() == 2; },
       zero + tail + u" horizontal-align=\"right\""},
      {u"text-align", u"justify", [](B &b) { return b.Get_horizontal_align() == 0; }, zero + tail},
      {u"vertical-align", u"bottom", [](B &b) { return b.Get_vertical_align() == 5; },
       zero + tail + u" vertical-align=\"bottom\""},
      {u"border", u"FALSE", [](B &b) { return !b.Get_border(); },
       zero + tail + u" border=\"false\""},
      {u"border", u"true", [](B &b) { return b.Get_border(); }, zero + tail},
      {u"number", u"true", [](B &b) { return b.Get_number(); }, zero + tail + u" number=\"true\""},
      {u"lowercase", u"true", [](B &b) { return b.Get_lowercase(); },
       zero + tail + u" lowercase=\"true\""},
      {u"uppercase", u"true", [](B &b) { return b.Get_uppercase(); },
       zero + tail + u" uppercase=\"true\""},
      {u"static-edge", u"true", [](B &b) { return b.Get_static_edge(); },
       zero + tail + u" static-edge=\"true\""},
      {u"auto-scroll", u"true", [](B &b) { return b.Get_auto_scroll(); },
       zero + tail + u" auto-scroll=\"true\""},
      {u"horizontal-scroll", u"true", [](B &b) { return b.Get_horizontal_scroll(); },
       zero + tail + u" horizontal-scroll=\"true\""},
      {u"vertical-scroll", u"true", [](B &b) { return b.Get_vertical_scroll(); },
       zero + tail + u" vertical-scroll=\"true\""},
  };
  for (const auto &c : cases) {
    // The name is narrowed character by character for the trace, which is enough because these
    // names are plain ASCII.
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    // A new node for each row keeps earlier changes out of the saved text. The fixture does not
    // free this node's children, so a "text" row, which would create one, does not belong in this
    // table.
    CSvgNodePgEditBox node;
    EXPECT_TRUE(node.SetAttribute(c.name, c.value));
    EXPECT_TRUE(c.check(node));
    EXPECT_EQ(SavedText(node), kGraphicPieces + c.saved);
  }
  // The underscore spelling belongs to GetAttribute; setting knows the hyphenated name.
  EXPECT_FALSE(box.SetAttribute(u"font_size", u"3"));
  EXPECT_FALSE(box.SetAttribute(u"unknown", u"3"));
  // This name is taken by the base class, and setting it by attribute marks the width as set,
  // unlike the constructor's default.
  EXPECT_TRUE(box.SetAttribute(u"stroke-width", u"4"));
  EXPECT_TRUE(box.Get_b_stroke_width());
}

TEST_F(SvgNodePgEditBox, SavesFlagsAndAlignmentsInOrder) {
  // The typed setters store codes without a range check. Alignments 7 and 9 differ from the
  // defaults 3 and 0, so they are written, and they match no named case, so they come out as "top"
  // and "left".
  box.Set_vertical_align(7);
  box.Set_horizontal_align(9);
  box.Set_font_style(5);
  box.Set_vertical_scroll(true);
  box.Set_disabled(true);
  box.Set_border(false);
  const std::u16string saved = SavedText(box);
  // The scroll flag was set before the disabled flag, yet it is saved last: the order comes from
  // SaveAttribute and not from the calls.
  EXPECT_EQ(saved.substr(saved.find(u" text-color")),
            u" text-color=\"rgb(0,0,0)\" disabled=\"true\" horizontal-align=\"left\""
            u" vertical-align=\"top\" border=\"false\" vertical-scroll=\"true\"");
}

TEST_F(SvgNodePgEditBox, GetAttributeCodesAndWritableAddresses) {
  struct Case {
    const char16_t *name;
    int type;
    std::u16string value;
  };
  // The type codes follow the field: 0 for int, 1 for float, 3 for bool and 4 for text. A fresh
  // colour has an empty text even though its bytes are set, and "stroke_width" is answered by the
  // base class.
  const Case cases[] = {
      {u"x", 1, u"0.000000"},          {u"rx", 1, u"0.000000"},
      {u"font_size", 1, u"20.000000"}, {u"fill_opacity", 1, u"1.000000"},
      {u"font_style", 0, u"0"},        {u"horizontal_align", 0, u"0"},
      {u"vertical_align", 0, u"3"},    {u"border", 3, u"true"},
      {u"disabled", 3, u"false"},      {u"vertical_scroll", 3, u"false"},
      {u"read_only", 3, u"false"},     {u"font_family", 4, u"Arial"},
      {u"font_weight", 4, u""},        {u"fill", 4, u""},
      {u"text_color", 4, u""},         {u"stroke_width", 1, u"2.000000"},
  };
  for (const auto &c : cases) {
    VariableStruct var;
    EXPECT_TRUE(box.GetAttribute(c.name, &var));
    EXPECT_EQ(var.type, c.type);
    EXPECT_NE(var.pValue, nullptr);
    EXPECT_EQ(Value(var), c.value);
  }
  VariableStruct var;
  // The hyphenated name is unknown here, and the failure has to reset both the type and the
  // address.
  EXPECT_FALSE(box.GetAttribute(u"font-size", &var));
  EXPECT_EQ(var.type, -1);
  EXPECT_EQ(var.pValue, nullptr);

  // The cast must match the type code, because pValue is untyped: float for 1, int for 0, bool for
  // 3 and CString for 4.
  ASSERT_TRUE(box.GetAttribute(u"width", &var));
  *static_cast<float *>(var.pValue) = 40;
  EXPECT_FLOAT_EQ(box.Get_width(), 40);
  ASSERT_TRUE(box.GetAttribute(u"vertical_align", &var));
  *static_cast<int *>(var.pValue) = 5;
  EXPECT_EQ(box.Get_vertical_align(), 5);
  ASSERT_TRUE(box.GetAttribute(u"multiline", &var));
  *static_cast<bool *>(var.pValue) = true;
  EXPECT_TRUE(box.Get_multiline());
  ASSERT_TRUE(box.GetAttribute(u"font_family", &var));
  *static_cast<CString *>(var.pValue) = u"Noto";
  EXPECT_EQ(std::u16string(box.Get_font_family()), u"Noto");
}

TEST_F(SvgNodePgEditBox, ColourTextsAreReparsedWhenWrittenInPlace) {
  VariableStruct var;
  ASSERT_TRUE(box.GetAttribute(u"fill", &var));
  EXPECT_EQ(Value(var), u"");
  // An empty colour text does not count as a change, so the default bytes stay.
  EXPECT_EQ(box.Get_fill()[0], 200);
  *static_cast<CString *>(var.pValue) = u"rgb(1,2,3)";
  // No call announces the write above; the getter notices the changed text and parses it again.
  EXPECT_EQ(box.Get_fill()[0], 1);
  EXPECT_EQ(box.Get_fill()[1], 2);
  EXPECT_EQ(box.Get_fill()[2], 3);
  box.SetAttribute(u"fill", u"red");
  ASSERT_TRUE(box.GetAttribute(u"fill", &var));
  // Set_fill writes the text anew from the bytes, so "red" comes back in its rgb form.
  EXPECT_EQ(Value(var), u"rgb(255,0,0)");

  ASSERT_TRUE(box.GetAttribute(u"text_color", &var));
  *static_cast<CString *>(var.pValue) = u"#102030";
  // "#102030" splits into 0x10, 0x20 and 0x30, which the save below shows as 16, 32 and 48.
  EXPECT_EQ(box.Get_text_color()[0], 0x10);
  EXPECT_EQ(box.Get_text_color()[2], 0x30);
  EXPECT_NE(SavedText(box).find(u"text-color=\"rgb(16,32,48)\""), std::u16string::npos);
}

TEST_F(SvgNodePgEditBox, TextLivesInTheTextChild) {
  box.Set_text(u"first");
  ASSERT_EQ(Children().size(), 1u);
  // The box had no children, so Set_text made this one and linked it as the first.
  auto *child = dynamic_cast<CSvgNodeSharpText *>(box.GetFirstChild());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetParent(), &box);
  // Searching backwards from position 0 can match just at the start, so this is a prefix test.
  EXPECT_EQ(std::u16string(child->Get_id()).rfind(u"ID_", 0), 0u);
  EXPECT_EQ(std::u16string(child->Get_text()), u"first");
  EXPECT_EQ(std::u16string(box.Get_text().View()), u"first");
  // A second text goes into the existing child, which is why the pointer taken above still shows
  // it.
  EXPECT_TRUE(box.SetAttribute(u"text", u"second"));
  EXPECT_EQ(std::u16string(child->Get_text()), u"second");
  VariableStruct var;
  ASSERT_TRUE(box.GetAttribute(u"textContent", &var));
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(Value(var), u"second");
  EXPECT_EQ(Children().size(), 1u);
}

TEST_F(SvgNodePgEditBox, SetTextWithoutATextChildStoresNothing) {
  // The node is linked by hand, so the box has a child before it is given a text.
  box.SetFirstChild(&foreign);
  foreign.SetParent(&box);
  // Set_text creates a child just for a box without children; here it finds no "#text" child to
  // fill.
  box.Set_text(u"lost");
  EXPECT_EQ(std::u16string(box.Get_text().View()), u"");
  VariableStruct var;
  // Describing the text does add the missing child, and adds it last, so the foreign node stays
  // first.
  ASSERT_TRUE(box.GetAttribute(u"text", &var));
  EXPECT_EQ(Value(var), u"");
  const auto children = Children();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0], &foreign);
  EXPECT_EQ(children[1]->Get_pg_type(), DEF_NODE_SHARP_TEXT);
  EXPECT_EQ(children[1]->GetPrevSibling(), &foreign);
  EXPECT_EQ(children[1]->GetParent(), &box);
}

TEST_F(SvgNodePgEditBox, PasswordTextNeverLeavesTheBox) {
  box.Set_text(u"secret1");
  // The text was already in the child, so switching the flag on has to take it out of there.
  box.SetAttribute(u"password", u"true");
  auto *child = dynamic_cast<CSvgNodeSharpText *>(box.GetFirstChild());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(std::u16string(child->Get_text()), u"");
  EXPECT_EQ(std::u16string(box.Get_text().View()), u"secret1");

  box.Set_text(u"secret2");
  EXPECT_EQ(std::u16string(child->Get_text()), u"");
  // The text could reach a file through either node, so both saves are searched.
  EXPECT_EQ(SavedText(*child).find(u"secret"), std::u16string::npos);
  EXPECT_EQ(SavedText(box).find(u"secret"), std::u16string::npos);

  VariableStruct var;
  ASSERT_TRUE(box.GetAttribute(u"text", &var));
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(Value(var), u"");
  ASSERT_NE(var.pValue, nullptr);
  // The value text is empty, but the address leads to the real password text, and a write through
  // it changes what Get_text returns.
  EXPECT_EQ(std::u16string(static_cast<CString *>(var.pValue)->View()), u"secret2");
  *static_cast<CString *>(var.pValue) = u"typed";
  EXPECT_EQ(std::u16string(box.Get_text().View()), u"typed");

  // Switching the flag off puts the text back into the same child; that child was emptied and not
  // removed, so the pointer is still good.
  box.Set_password(false);
  EXPECT_EQ(std::u16string(child->Get_text()), u"typed");
  EXPECT_EQ(std::u16string(box.Get_text().View()), u"typed");
}

TEST_F(SvgNodePgEditBox, CloneCopiesSettingsNotTheText) {
  other.Set_x(1);
  other.Set_y(2);
  other.Set_rx(3);
  other.Set_ry(4);
  other.Set_width(5);
  other.Set_height(6);
  other.SetAttribute(u"fill", u"rgb(9,8,7)");
  other.SetAttribute(u"text-color", u"rgb(1,1,1)");
  VariableStruct var;
  // No getter is called after this in-place change, so Clone itself has to pick up 4,5,6.
  ASSERT_TRUE(other.GetAttribute(u"fill", &var));
  *static_cast<CString *>(var.pValue) = u"rgb(4,5,6)";
  other.Set_fill_opacity(0.25f);
  other.Set_font_family(u"Noto");
  other.Set_font_size(-1);
  other.Set_font_weight(u"bold");
  other.Set_font_style(1);
  other.Set_want_return(true);
  other.Set_horizontal_align(2);
  other.Set_vertical_align(4);
  other.Set_border(false);
  other.Set_vertical_scroll(true);
  other.Set_text(u"not copied");
  other.Set_id(u"src");

  box.Clone(&other);
  EXPECT_EQ(std::u16string(box.Get_id()), u"src");
  // The source has a "#text" child by now; the clone gets none.
  EXPECT_EQ(box.GetFirstChild(), nullptr);
  EXPECT_EQ(box.Get_fill()[0], 4);
  ASSERT_TRUE(box.GetAttribute(u"fill", &var));
  EXPECT_EQ(Value(var), u"rgb(4,5,6)");
  EXPECT_FLOAT_EQ(box.Get_font_size(), 10);
  // The saves match although just one box has a text, so SavedText covers a node's own attributes
  // and leaves its children out.
  EXPECT_EQ(SavedText(box), SavedText(other));
}

TEST_F(SvgNodePgEditBox, TextDescriptorWritesThroughToTheTextChild) {
  VariableStruct var;
  // The box is still empty, so this request creates the child that the descriptor points into.
  ASSERT_TRUE(box.GetAttribute(u"text", &var));
  EXPECT_EQ(var.type, 4);
  ASSERT_NE(var.pValue, nullptr);
  auto *child = dynamic_cast<CSvgNodeSharpText *>(box.GetFirstChild());
  ASSERT_NE(child, nullptr);
  // The address is that of the child's own text object and not of a copy, so the write below shows
  // up in Get_text.
  EXPECT_EQ(var.pValue, child->GetTextObject());
  *static_cast<CString *>(var.pValue) = u"typed";
  EXPECT_EQ(std::u16string(box.Get_text().View()), u"typed");
  VariableStruct again;
  ASSERT_TRUE(box.GetAttribute(u"textContent", &again));
  // The other name leads to the same child, and no second one is created.
  EXPECT_EQ(again.pValue, var.pValue);
  EXPECT_EQ(Value(again), u"typed");
  EXPECT_EQ(SavedText(*child), u"\ntyped");

  // Once the box hides its text, the child's address no longer reaches it.
  box.Set_password(true);
  VariableStruct hidden;
  ASSERT_TRUE(box.GetAttribute(u"text", &hidden));
  // The descriptor now points at the password field; the older one still points into the emptied
  // child.
  EXPECT_NE(hidden.pValue, var.pValue);
  EXPECT_EQ(Value(hidden), u"");
  EXPECT_EQ(SavedText(*child).find(u"typed"), std::u16string::npos);
  EXPECT_EQ(std::u16string(box.Get_text().View()), u"typed");
  EXPECT_EQ(Children().size(), 1u);
}

} // namespace
