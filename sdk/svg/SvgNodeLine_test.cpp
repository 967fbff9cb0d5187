/*
 * Checks the line node by setting attributes by name, reading them back through getters and
 * present flags, and comparing the saved text. The expected text is built from fixed pieces in the
 * order of saving, so a change of number format or order shows up in several tests. Other tests
 * write through the addresses that GetAttribute returns and then call the getters, which covers
 * the late parsing of type and span texts. Each test creates its own nodes, so the tests do not
 * depend on their order.
 */
#include "sdk/svg/SvgNodeLine.h"

#include "sdk/core/VariableStruct.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The part that the base class writes ahead of the coordinates. The stroke width appears in it
// although its present flag is down on a fresh line.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"2\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";

// Type code 0 is written as "none" and span code 5 as "medium2"; 5 and 60 get two decimals.
const std::u16string kDefaultArrows =
    u" pg-begin-arrow-type=\"none\" pg-begin-arrow-size=\"5.00\" pg-begin-arrow-angle=\"60.00\""
    u" pg-begin-arrow-span=\"medium2\" pg-end-arrow-type=\"none\" pg-end-arrow-size=\"5.00\""
    u" pg-end-arrow-angle=\"60.00\" pg-end-arrow-span=\"medium2\"";

// The pieces must be joined in the order in which CSvgNodeLine::SaveAttribute writes them.
std::u16string LineText(const std::u16string &coordinates, const std::u16string &arrows) {
  return kGraphicPieces + coordinates + arrows;
}

const std::u16string kZeroCoordinates = u" x1=\"0.00\" x2=\"0.00\" y1=\"0.00\" y2=\"0.00\"";

TEST(SvgNodeLine, FreshLineSavesCoordinatesAndDefaultArrows) {
  CSvgNodeLine line;
  // Compares with the number and not with DEF_NODE_LINE, so a renumbered constant fails here.
  EXPECT_EQ(line.Get_pg_type(), 13);
  EXPECT_EQ(std::u16string(line.Get_pg_nodename()), u"line");
  EXPECT_FLOAT_EQ(line.Get_stroke_width(), 2);
  EXPECT_FALSE(line.Get_b_stroke_width());
  EXPECT_EQ(line.Get_pg_begin_arrow_type(), 0);
  EXPECT_EQ(line.Get_pg_end_arrow_span(), 5);
  EXPECT_FLOAT_EQ(line.Get_pg_end_arrow_size(), 5);
  EXPECT_FLOAT_EQ(line.Get_pg_begin_arrow_angle(), 60);
  EXPECT_EQ(SavedText(line), LineText(kZeroCoordinates, kDefaultArrows));
}

TEST(SvgNodeLine, CoordinatesSaveInTheirOwnOrder) {
  CSvgNodeLine line;
  // Each value tries another reading: 123.456 is rounded on saving, -0.5 gains a decimal, "abc"
  // holds no number and "12px" has a tail.
  const std::pair<const char16_t *, const char16_t *> attributes[] = {
      {u"x1", u"123.456"}, {u"y1", u"-0.5"}, {u"x2", u"abc"}, {u"y2", u"12px"}};
  for (const auto &[name, value] : attributes)
    EXPECT_TRUE(line.SetAttribute(name, value));
  // The flag of x2 is up too, although "abc" was read as 0: it tells that the attribute was given,
  // not that it made sense.
  EXPECT_TRUE(line.Get_b_x1() && line.Get_b_y1() && line.Get_b_x2() && line.Get_b_y2());
  EXPECT_FLOAT_EQ(line.Get_x2(), 0);
  EXPECT_FLOAT_EQ(line.Get_y2(), 12);
  EXPECT_EQ(SavedText(line),
            LineText(u" x1=\"123.46\" x2=\"0.00\" y1=\"-0.50\" y2=\"12.00\"", kDefaultArrows));
}

// Sets one attribute on a fresh line per case and compares the getter, the flag and the whole
// saved text, so a value that landed on the wrong end or field would show.
TEST(SvgNodeLine, SetAttributeTable) {
  using Check = std::function<void(CSvgNodeLine &)>;
  struct Case {
    const char16_t *name;
    const char16_t *value;
    Check check;
    std::u16string arrows; // the saved arrow pieces
  };
  const Case cases[] = {
      {u"pg-begin-arrow-type", u"stealth arrow",
       [](CSvgNodeLine &n) {
         EXPECT_EQ(n.Get_pg_begin_arrow_type(), 3);
         EXPECT_TRUE(n.Get_b_pg_begin_arrow_type());
       },
       u" pg-begin-arrow-type=\"stealth arrow\" pg-begin-arrow-size=\"5.00\""
       u" pg-begin-arrow-angle=\"60.00\" pg-begin-arrow-span=\"medium2\""
       u" pg-end-arrow-type=\"none\" pg-end-arrow-size=\"5.00\" pg-end-arrow-angle=\"60.00\""
       u" pg-end-arrow-span=\"medium2\""},
      {u"pg-begin-arrow-type", u"Arrow",
       [](CSvgNodeLine &n) {
         // Words match by exact letters, so the capital A finds no entry and the default code
         // stays with its flag down.
         EXPECT_EQ(n.Get_pg_begin_arrow_type(), 0);
         EXPECT_FALSE(n.Get_b_pg_begin_arrow_type());
       },
       kDefaultArrows},
      {u"pg-end-arrow-type", u"triangle",
       [](CSvgNodeLine &n) { EXPECT_FALSE(n.Get_b_pg_end_arrow_type()); }, kDefaultArrows},
      {u"pg-end-arrow-type", u"circle",
       [](CSvgNodeLine &n) {
         EXPECT_EQ(n.Get_pg_end_arrow_type(), 5);
         EXPECT_TRUE(n.Get_b_pg_end_arrow_type());
       },
       u" pg-begin-arrow-type=\"none\" pg-begin-arrow-size=\"5.00\" pg-begin-arrow-angle=\"60.00\""
       u" pg-begin-arrow-span=\"medium2\" pg-end-arrow-type=\"circle\" pg-end-arrow-size=\"5.00\""
       u" pg-end-arrow-angle=\"60.00\" pg-end-arrow-span=\"medium2\""},
      {u"pg-begin-arrow-span", u"large3",
       [](CSvgNodeLine &n) {
         EXPECT_EQ(n.Get_pg_begin_arrow_span(), 3);
         EXPECT_TRUE(n.Get_b_pg_begin_arrow_span());
       },
       u" pg-begin-arrow-type=\"none\" pg-begin-arrow-size=\"5.00\" pg-begin-arrow-angle=\"60.00\""
       u" pg-begin-arrow-span=\"large3\" pg-end-arrow-type=\"none\" pg-end-arrow-size=\"5.00\""
       u" pg-end-arrow-angle=\"60.00\" pg-end-arrow-span=\"medium2\""},
      {u"pg-end-arrow-span", u"huge",
       [](CSvgNodeLine &n) {
         // An unknown span keeps 5, the default, and not 0, which is no span code.
         EXPECT_EQ(n.Get_pg_end_arrow_span(), 5);
         EXPECT_FALSE(n.Get_b_pg_end_arrow_span());
       },
       kDefaultArrows},
      {u"pg-begin-arrow-size", u"8.25",
       [](CSvgNodeLine &n) {
         EXPECT_FLOAT_EQ(n.Get_pg_begin_arrow_size(), 8.25f);
         EXPECT_TRUE(n.Get_b_pg_begin_arrow_size());
       },
       u" pg-begin-arrow-type=\"none\" pg-begin-arrow-size=\"8.25\" pg-begin-arrow-angle=\"60.00\""
       u" pg-begin-arrow-span=\"medium2\" pg-end-arrow-type=\"none\" pg-end-arrow-size=\"5.00\""
       u" pg-end-arrow-angle=\"60.00\" pg-end-arrow-span=\"medium2\""},
      {u"pg-end-arrow-angle", u"30deg",
       [](CSvgNodeLine &n) {
         // The number is read up to the first letter, as with coordinates.
         EXPECT_FLOAT_EQ(n.Get_pg_end_arrow_angle(), 30);
         EXPECT_TRUE(n.Get_b_pg_end_arrow_angle());
       },
       u" pg-begin-arrow-type=\"none\" pg-begin-arrow-size=\"5.00\" pg-begin-arrow-angle=\"60.00\""
       u" pg-begin-arrow-span=\"medium2\" pg-end-arrow-type=\"none\" pg-end-arrow-size=\"5.00\""
       u" pg-end-arrow-angle=\"30.00\" pg-end-arrow-span=\"medium2\""},
  };
  for (const Case &c : cases) {
    // Puts the name and value of the case into a failure message, since all cases share the same
    // checks below.
    SCOPED_TRACE(qm::ToUtf8(CString(c.name)) + "=" + qm::ToUtf8(CString(c.value)));
    CSvgNodeLine line;
    // True even for "Arrow", "triangle" and "huge": the result tells that the name is known, and a
    // refused word shows only in the flag.
    EXPECT_TRUE(line.SetAttribute(c.name, c.value));
    c.check(line);
    EXPECT_EQ(SavedText(line), LineText(kZeroCoordinates, c.arrows));
  }
}

TEST(SvgNodeLine, UnknownNamesAreRefusedByBothDirections) {
  CSvgNodeLine line;
  EXPECT_FALSE(line.SetAttribute(u"x3", u"1"));
  // Names are case-sensitive as well.
  EXPECT_FALSE(line.SetAttribute(u"X1", u"1"));
  // Has a valid arrow prefix, so it is refused at the remaining part "color" and not for want of a
  // matching prefix, as x3 is.
  EXPECT_FALSE(line.SetAttribute(u"pg-begin-arrow-color", u"red"));
  VariableStruct var;
  // Starts with a non-null pointer, so that the null below proves that the failed call reset it.
  var.pValue = &var;
  EXPECT_FALSE(line.GetAttribute(u"x3", &var));
  EXPECT_EQ(var.pValue, nullptr);
  EXPECT_EQ(var.type, -1);
}

TEST(SvgNodeLine, GetAttributeGivesWritableAddresses) {
  CSvgNodeLine line;
  line.SetAttribute(u"x1", u"4");
  VariableStruct var;
  ASSERT_TRUE(line.GetAttribute(u"x1", &var));
  EXPECT_EQ(var.type, 1);
  // A coordinate also fills the value text, with six decimals; the arrow sizes and angles below
  // leave that text alone.
  EXPECT_EQ(CString(var.value), u"4.000000");
  *static_cast<float *>(var.pValue) = 9;
  // Writing through the address skips Set_x1, yet the getter sees the 9 at once because it reads
  // the same field.
  EXPECT_FLOAT_EQ(line.Get_x1(), 9);

  const std::pair<const char16_t *, std::function<float(CSvgNodeLine &)>> floats[] = {
      {u"pg_begin_arrow_size", [](CSvgNodeLine &n) { return n.Get_pg_begin_arrow_size(); }},
      {u"pg_begin_arrow_angle", [](CSvgNodeLine &n) { return n.Get_pg_begin_arrow_angle(); }},
      {u"pg_end_arrow_size", [](CSvgNodeLine &n) { return n.Get_pg_end_arrow_size(); }},
      {u"pg_end_arrow_angle", [](CSvgNodeLine &n) { return n.Get_pg_end_arrow_angle(); }}};
  for (const auto &[name, getter] : floats) {
    SCOPED_TRACE(qm::ToUtf8(CString(name)));
    VariableStruct sized;
    // A marker text that the call must leave in place.
    sized.SetValueText(u"untouched");
    ASSERT_TRUE(line.GetAttribute(name, &sized));
    EXPECT_EQ(sized.type, 1);
    EXPECT_EQ(CString(sized.value), u"untouched");
    *static_cast<float *>(sized.pValue) = 7.5f;
    // 7.5 is neither the default size 5 nor the default angle 60, so it can come only from the
    // write above.
    EXPECT_FLOAT_EQ(getter(line), 7.5f);
  }
}

TEST(SvgNodeLine, CodeTextsWrittenThroughTheirAddressAreReadLazily) {
  CSvgNodeLine line;
  // Stores code 1 and leaves the text alone, which the empty text below confirms.
  line.SetAttribute(u"pg-begin-arrow-type", u"arrow");
  VariableStruct var;
  var.SetValueText(u"kept");
  ASSERT_TRUE(line.GetAttribute(u"pg_begin_arrow_type", &var));
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(CString(var.value), u"kept");
  auto *text = static_cast<CString *>(var.pValue);
  EXPECT_TRUE(text->IsEmpty()); // the written text stays empty until someone writes it
  // Nothing was written yet, so the text equals the last parsed one and the code from SetAttribute
  // stands.
  EXPECT_EQ(line.Get_pg_begin_arrow_type(), 1);
  *text = u"diamond";
  // The new text differs from the last parsed one, so this getter call parses it and replaces 1 by
  // 4.
  EXPECT_EQ(line.Get_pg_begin_arrow_type(), 4);
  // Still up from SetAttribute; parsing a written text does not touch the flag.
  EXPECT_TRUE(line.Get_b_pg_begin_arrow_type());
  EXPECT_NE(SavedText(line).find(u"pg-begin-arrow-type=\"diamond\""), std::u16string::npos);
  *text = u"xyz";
  // A text written in place falls back to 0 when unknown, while an unknown word given to
  // SetAttribute would have kept the 4.
  EXPECT_EQ(line.Get_pg_begin_arrow_type(), 0);

  const std::pair<const char16_t *, std::function<int(CSvgNodeLine &)>> spans[] = {
      {u"pg_begin_arrow_span", [](CSvgNodeLine &n) { return n.Get_pg_begin_arrow_span(); }},
      {u"pg_end_arrow_span", [](CSvgNodeLine &n) { return n.Get_pg_end_arrow_span(); }}};
  for (const auto &[name, getter] : spans) {
    CSvgNodeLine other;
    // Compares pointers, not letters; this works because name refers to the very pointer stored in
    // the array.
    other.SetAttribute(name == spans[0].first ? u"pg-begin-arrow-span" : u"pg-end-arrow-span",
                       u"small1");
    VariableStruct span;
    ASSERT_TRUE(other.GetAttribute(name, &span));
    EXPECT_EQ(getter(other), 7);
    *static_cast<CString *>(span.pValue) = u"large2";
    EXPECT_EQ(getter(other), 2);
    *static_cast<CString *>(span.pValue) = u"xyz";
    // The fallback of a span is medium2, code 5, and not the 2 it held before.
    EXPECT_EQ(getter(other), 5);
  }
  // Covers the remaining text, the end type, on a line whose code was never set before.
  CSvgNodeLine endType;
  VariableStruct type;
  ASSERT_TRUE(endType.GetAttribute(u"pg_end_arrow_type", &type));
  *static_cast<CString *>(type.pValue) = u"line arrow";
  EXPECT_EQ(endType.Get_pg_end_arrow_type(), 2);
}

TEST(SvgNodeLine, CloneTakesValuesAndClearsEveryFlag) {
  CSvgNodeLine source;
  source.SetAttribute(u"id", u"L1");
  source.SetAttribute(u"x1", u"1");
  source.SetAttribute(u"y2", u"4");
  source.SetAttribute(u"pg-end-arrow-size", u"9");
  source.SetAttribute(u"pg-begin-arrow-angle", u"45");
  VariableStruct var;
  source.GetAttribute(u"pg_end_arrow_type", &var);
  *static_cast<CString *>(var.pValue) = u"diamond"; // reaches the copy through the lazy getter
  source.SetAttribute(u"pg-begin-arrow-span", u"small3");

  CSvgNodeLine copy;
  copy.Clone(&source);
  // The id is copied by the base class, ahead of the line's own fields.
  EXPECT_EQ(std::u16string(copy.Get_id()), u"L1");
  EXPECT_FLOAT_EQ(copy.Get_x1(), 1);
  EXPECT_FLOAT_EQ(copy.Get_y2(), 4);
  EXPECT_FLOAT_EQ(copy.Get_pg_end_arrow_size(), 9);
  EXPECT_FLOAT_EQ(copy.Get_pg_begin_arrow_angle(), 45);
  EXPECT_EQ(copy.Get_pg_end_arrow_type(), 4);
  EXPECT_EQ(copy.Get_pg_begin_arrow_span(), 9);
  // The source had most of these flags up, so they were cleared and not copied.
  EXPECT_FALSE(copy.Get_b_x1() || copy.Get_b_y2() || copy.Get_b_pg_end_arrow_size() ||
               copy.Get_b_pg_begin_arrow_angle() || copy.Get_b_pg_begin_arrow_span() ||
               copy.Get_b_pg_end_arrow_type());
  VariableStruct copied;
  copy.GetAttribute(u"pg_end_arrow_type", &copied);
  // The diamond came over as a code only; the text of the copy was never written.
  EXPECT_TRUE(static_cast<CString *>(copied.pValue)->IsEmpty());
  // Compares from the x1 piece onwards, so only coordinates and arrows count and the base part is
  // left out.
  EXPECT_EQ(SavedText(copy).substr(SavedText(copy).find(u" x1=")),
            SavedText(source).substr(SavedText(source).find(u" x1=")));
}

// Type codes run from 0 to 5 and span codes from 1 to 9, so 42 and 0 both lie outside. The integer
// setters store them unchecked, and saving writes "none" and "medium2" in their place.
TEST(SvgNodeLine, CodesOutsideTheTablesSaveAsTheReaderDefaults) {
  CSvgNodeLine line;
  line.Set_pg_begin_arrow_type(42, true);
  line.Set_pg_end_arrow_span(0, true);
  EXPECT_EQ(SavedText(line), LineText(kZeroCoordinates, kDefaultArrows));
}

TEST(SvgNodeLine, AttributeValuesAreEscapedWithThePrefix) {
  CSvgNodeLine line;
  line.SetAttribute(u"id", u"a\"<b>&");
  const std::u16string saved = SavedText(line, u"\t");
  // Searching backwards from position 0 can match only at the very start, so the id must be the
  // first attribute saved.
  EXPECT_EQ(saved.rfind(u"\t id=\"a&quot;&lt;b&gt;&amp;\"", 0), 0u);
  // The prefix stands before each attribute and not just once at the front.
  EXPECT_NE(saved.find(u"\t x1=\"0.00\"\t x2="), std::u16string::npos);
}

} // namespace
