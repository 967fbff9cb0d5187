/*
 * Exercises CSvgText through its attribute names and its saved text. Saved turns the written bytes
 * back into a string, against which the tests compare whole saves or single pieces. Between them
 * the tests cover the use-text switch, the attribute names and keywords, the save and read round
 * trip, and writes made through the addresses that GetTextAttribute gives out.
 */
#include "sdk/svg/SvgText.h"

#include "sdk/core/VariableStruct.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Collects a save in memory and joins its bytes in pairs, low byte first, into UTF-16 units: 0x41
// 0x00 becomes "A". The loop condition leaves out an odd last byte instead of reading past the
// end.
std::u16string Saved(CSvgText &text, const char16_t *prefix = u"") {
  qm::MemoryWriter out;
  text.SaveTextAttribute(&out, prefix);
  const auto &bytes = out.Bytes();
  std::u16string result;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    result.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return result;
}

// There is no font-weight here, because an empty weight is not written.
const std::u16string kDefaultSave =
    u" use-text=\"true\" text=\"\" font-family=\"Arial\" font-size=\"20.0\" font-style=\"normal\""
    u" text-color=\"rgb(0,0,0)\" text-opacity=\"1.00\" horizontal-align=\"center\""
    u" vertical-align=\"middle\"";

TEST(SvgText, OffByDefaultAndSilentWhileOff) {
  CSvgText text;
  EXPECT_FALSE(text.Get_use_text());
  EXPECT_EQ(std::u16string(text.Get_font_family()), u"Arial");
  EXPECT_FLOAT_EQ(text.Get_font_size(), 20);
  EXPECT_EQ(text.Get_horizontal_align(), 1);
  EXPECT_EQ(text.Get_vertical_align(), 4);
  EXPECT_FALSE(text.SetTextAttribute(u"text-color", u"red"));
  EXPECT_EQ(text.Get_text_color()[0], 0);
  VariableStruct var;
  // An arbitrary type set beforehand shows that the refused call leaves var untouched.
  var.type = 77;
  EXPECT_FALSE(text.GetTextAttribute(u"text", &var));
  EXPECT_EQ(var.type, 77);
  EXPECT_EQ(Saved(text), u"");
  // Switching on shows plain defaults: the "red" offered while off was dropped, not kept for
  // later.
  text.Set_use_text(true);
  EXPECT_EQ(Saved(text), kDefaultSave);
}

TEST(SvgText, SetTextAttributeTable) {
  struct Case {
    const char16_t *name;
    const char16_t *value;
    bool accepted;
    const char16_t *readName;
    // The type GetTextAttribute reports; in these cases it is 4 for texts and the colour, 1 for
    // floats and 0 for integer codes.
    int type;
    std::u16string readValue;
    std::u16string piece; // expected in the save
  };
  // Accepted does not mean changed: "bold" as a font-style and "justify" as an alignment answer
  // true and leave the defaults, while "big" as a font-size reads as 0. The last two names are
  // refused, so their pieces show the save unaffected.
  const Case cases[] = {
      {u"text", u"a \"b\"\nc<d>&", true, u"textContent", 4, u"a \"b\"\nc<d>&",
       u" text=\"a &quot;b&quot;&#10;c&lt;d&gt;&amp;\""},
      {u"font-family", u"Noto Sans", true, u"font_family", 4, u"Noto Sans",
       u" font-family=\"Noto Sans\""},
      {u"font-weight", u"bold", true, u"font_weight", 4, u"bold", u" font-weight=\"bold\""},
      {u"font-size", u"12.25", true, u"font_size", 1, u"12.250000", u" font-size=\"12.2\""},
      {u"font-size", u"big", true, u"font_size", 1, u"0.000000", u" font-size=\" 0.0\""},
      {u"text-opacity", u"0.5", true, u"text_opacity", 1, u"0.500000", u" text-opacity=\"0.50\""},
      {u"font-style", u"italic", true, u"font_style", 0, u"1", u" font-style=\"italic\""},
      {u"font-style", u"bold", true, u"font_style", 0, u"0", u" font-style=\"normal\""},
      {u"text-color", u"rgb(1,2,3)", true, u"text_color", 4, u"rgb(1,2,3)",
       u" text-color=\"rgb(1,2,3)\""},
      {u"horizontal-align", u"right", true, u"horizontal_align", 0, u"2",
       u" horizontal-align=\"right\""},
      {u"horizontal-align", u"justify", true, u"horizontal_align", 0, u"1",
       u" horizontal-align=\"center\""},
      {u"vertical-align", u"bottom", true, u"vertical_align", 0, u"5",
       u" vertical-align=\"bottom\""},
      {u"Text", u"x", false, nullptr, 0, u"", u" text=\"\""},
      {u"use-text", u"true", false, nullptr, 0, u"", u" use-text=\"true\""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.name)) + "=" + qm::ToUtf8(CString(c.value)));
    // A new text for each case keeps one case's values out of the next.
    CSvgText text;
    text.Set_use_text(true);
    EXPECT_EQ(text.SetTextAttribute(c.name, c.value), c.accepted);
    // Refused names have no readName, and their check goes straight to the save.
    if (c.readName != nullptr) {
      VariableStruct var;
      ASSERT_TRUE(text.GetTextAttribute(c.readName, &var));
      EXPECT_EQ(var.type, c.type);
      EXPECT_NE(var.pValue, nullptr);
      EXPECT_EQ(std::u16string(var.value), c.readValue);
    }
    EXPECT_NE(Saved(text).find(c.piece), std::u16string::npos);
  }
}

// A text reads as centred and middle when its alignments are missing, so left and top are
// written too: a saved left, top text reads back as left, top.
TEST(SvgText, LeftAndTopAreWrittenAndReadBack) {
  CSvgText text;
  text.Set_use_text(true);
  text.SetTextAttribute(u"horizontal-align", u"left");
  text.SetTextAttribute(u"vertical-align", u"top");
  const std::u16string saved = Saved(text, u"\t");
  // Searching backwards from position 0 can match only at the start, so this proves that use-text
  // comes first, after the tab prefix.
  EXPECT_EQ(saved.rfind(u"\t use-text=\"true\"", 0), 0u);
  // Cuts out what stands between the quotes after the name. A missing attribute gives an empty
  // text, which matches no keyword, so the defaults would remain and the checks below would fail.
  const auto value = [&](std::u16string_view name) {
    const std::u16string key = std::u16string(name) + u"=\"";
    const size_t at = saved.find(key);
    if (at == std::u16string::npos)
      return std::u16string();
    const size_t start = at + key.size();
    return saved.substr(start, saved.find(u'"', start) - start);
  };
  // A new text starts at 1 and 4, so the 0 and 3 expected below can come only from the saved
  // words.
  CSvgText read;
  read.Set_use_text(true);
  read.SetTextAttribute(u"horizontal-align", CString(value(u"horizontal-align").c_str()));
  read.SetTextAttribute(u"vertical-align", CString(value(u"vertical-align").c_str()));
  EXPECT_EQ(read.Get_horizontal_align(), 0) << qm::ToUtf8(CString(saved.c_str()));
  EXPECT_EQ(read.Get_vertical_align(), 3);
}

TEST(SvgText, AddressesAreWritableAndColourTextIsReparsed) {
  CSvgText text;
  text.Set_use_text(true);
  VariableStruct var;
  ASSERT_TRUE(text.GetTextAttribute(u"text_color", &var));
  // The colour text is empty until a colour is given, although the colour bytes already read as
  // black.
  EXPECT_EQ(std::u16string(var.value), u"");
  *static_cast<CString *>(var.pValue) = u"rgb(4,5,6)";
  // The getter notices that the text was changed through the address and parses it before it
  // returns the bytes.
  EXPECT_EQ(text.Get_text_color()[0], 4);
  EXPECT_EQ(text.Get_text_color()[2], 6);
  ASSERT_TRUE(text.GetTextAttribute(u"text_opacity", &var));
  *static_cast<float *>(var.pValue) = 0.25f;
  EXPECT_FLOAT_EQ(text.Get_text_opacity(), 0.25f);
  EXPECT_FLOAT_EQ(text.Get_font_size(), 20);
  ASSERT_TRUE(text.GetTextAttribute(u"vertical_align", &var));
  *static_cast<int *>(var.pValue) = 5;
  EXPECT_EQ(text.Get_vertical_align(), 5);
  // Setting the bytes renews the text too, so the next description shows the new colour.
  text.Set_text_color(7, 8, 9);
  ASSERT_TRUE(text.GetTextAttribute(u"text_color", &var));
  EXPECT_EQ(std::u16string(var.value), u"rgb(7,8,9)");
  // Descriptions go by the underscore names; the hyphen form belongs to reading and saving.
  EXPECT_FALSE(text.GetTextAttribute(u"text-color", &var));
  // Two parts make no colour: the name is accepted, yet the 7 set above stays.
  EXPECT_TRUE(text.SetTextAttribute(u"text-color", u"rgb(1,2)"));
  EXPECT_EQ(text.Get_text_color()[0], 7);
}

TEST(SvgText, KeepsValuesWhileOffAndCopiesByValue) {
  CSvgText text;
  text.Set_use_text(true);
  text.SetTextAttribute(u"text", u"hello");
  // Switching off hides the values without clearing them, so "hello" is back once the text is on
  // again.
  text.Set_use_text(false);
  EXPECT_EQ(Saved(text), u"");
  text.Set_use_text(true);
  EXPECT_NE(Saved(text).find(u" text=\"hello\""), std::u16string::npos);
  // Equal saves show that the copy took over the use-text switch along with the values, since a
  // copy that was off would save nothing.
  CSvgText copy(text);
  EXPECT_EQ(Saved(copy), Saved(text));
}

} // namespace
