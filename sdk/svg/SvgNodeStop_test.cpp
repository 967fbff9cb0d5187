/*
 * Checks the gradient stop's two views of its colour, the three bytes and the stop-color text, and
 * how they meet in the saved style. Get_fill parses the text again once it differs from the copy
 * last parsed, while Set_fill and Set_style change the bytes alone. Saving goes through Get_style,
 * which rebuilds the style from bytes and opacity. The stops here belong to no page, so offsets
 * are read and saved as plain numbers with two decimals.
 */
#include "sdk/svg/SvgNodeStop.h"

#include "sdk/core/VariableStruct.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<int> Fill(CSvgNodeStop &stop) {
  const unsigned char *bytes = stop.Get_fill();
  return {bytes[0], bytes[1], bytes[2]};
}

// The class has no getter for this text, so it is read through the address that GetAttribute hands
// out.
std::u16string StopColorText(CSvgNodeStop &stop) {
  VariableStruct var;
  EXPECT_TRUE(stop.GetAttribute(u"stop_color", &var));
  return std::u16string(static_cast<CString *>(var.pValue)->View());
}

TEST(SvgNodeStop, FreshStopIsGreyAndSavesItsElement) {
  CSvgNodeStop stop;
  EXPECT_EQ(stop.Get_pg_type(), 46);
  EXPECT_EQ(std::u16string(stop.Get_pg_nodename()), u"stop");
  EXPECT_EQ(stop.GetGraphicNode(), nullptr);
  EXPECT_EQ(Fill(stop), (std::vector<int>{128, 128, 128}));
  EXPECT_EQ(StopColorText(stop), u"rgb(128,128,128)");
  EXPECT_EQ(SavedText(stop),
            u"<stop offset=\"0.00\" style=\"stop-color:rgb(128,128,128);stop-opacity:1.00\"/>");
  EXPECT_EQ(
      SavedText(stop, u"\n\t\t"),
      u"\n\t\t<stop offset=\"0.00\" style=\"stop-color:rgb(128,128,128);stop-opacity:1.00\"/>");
}

// One SetAttribute call on a fresh stop, with its expected answer, the style saved afterwards and
// a further check of the state.
struct StopCase {
  const char16_t *name;
  const char16_t *value;
  bool result;
  const char16_t *style; // the style text saved afterwards
  std::function<void(CSvgNodeStop &)> check;
};

TEST(SvgNodeStop, SetAttributeTable) {
  // Offset 40 stays 40 here; on a page drawn by SVG's rules the same text would be a fraction, 40
  // * 100, held to 100. Names must match exactly: "stop_color" is a name for GetAttribute and is
  // refused here, as is "Offset" with its capital.
  const StopCase cases[] = {
      {u"offset", u"40", true, u"stop-color:rgb(128,128,128);stop-opacity:1.00",
       [](CSvgNodeStop &s) { EXPECT_FLOAT_EQ(s.Get_offset(), 40.0f); }},
      {u"style", u" stop-color : rgb(1, 2, 3) ;; stop-opacity: 0.5 ; other:1", true,
       u"stop-color:rgb(1,2,3);stop-opacity:0.50",
       [](CSvgNodeStop &s) {
         // Each piece is cut at its first colon and trimmed on both sides, so the blanks do no
         // harm; "other" matches no known name and is passed over.
         EXPECT_EQ(Fill(s), (std::vector<int>{1, 2, 3}));
         EXPECT_FLOAT_EQ(s.Get_stop_opacity(), 0.5f);
         EXPECT_EQ(StopColorText(s), u"rgb(128,128,128)") << "style leaves the stop-color text";
       }},
      {u"style", u"stop-color:rgb(1,2)", true, u"stop-color:rgb(128,128,128);stop-opacity:1.00",
       [](CSvgNodeStop &s) {
         // The colour parser rejects two components, so the grey the stop started with remains.
         EXPECT_EQ(Fill(s), (std::vector<int>{128, 128, 128}));
       }},
      {u"stop-color", u"rgb(1,2,3)", true, u"stop-color:rgb(1,2,3);stop-opacity:1.00",
       [](CSvgNodeStop &s) { EXPECT_EQ(StopColorText(s), u"rgb(1,2,3)"); }},
      {u"stop-color", u"#ff0000", true, u"stop-color:rgb(255,0,0);stop-opacity:1.00",
       [](CSvgNodeStop &s) {
         EXPECT_EQ(Fill(s), (std::vector<int>{255, 0, 0}));
       }},
      // A rejected colour keeps the bytes but is still the stop-color text.
      {u"stop-color", u"rgb(1)", true, u"stop-color:rgb(128,128,128);stop-opacity:1.00",
       [](CSvgNodeStop &s) { EXPECT_EQ(StopColorText(s), u"rgb(1)"); }},
      {u"stop-opacity", u"0.25", true, u"stop-color:rgb(128,128,128);stop-opacity:0.25",
       [](CSvgNodeStop &s) { EXPECT_FLOAT_EQ(s.Get_stop_opacity(), 0.25f); }},
      {u"id", u"s1", true, u"stop-color:rgb(128,128,128);stop-opacity:1.00",
       [](CSvgNodeStop &s) { EXPECT_EQ(std::u16string(s.Get_id()), u"s1"); }},
      {u"stop_color", u"red", false, u"stop-color:rgb(128,128,128);stop-opacity:1.00",
       [](CSvgNodeStop &s) { EXPECT_EQ(StopColorText(s), u"rgb(128,128,128)"); }},
      {u"Offset", u"5", false, u"stop-color:rgb(128,128,128);stop-opacity:1.00",
       [](CSvgNodeStop &s) { EXPECT_FLOAT_EQ(s.Get_offset(), 0.0f); }},
  };
  for (const StopCase &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.name) + u"=" + c.value));
    CSvgNodeStop stop;
    EXPECT_EQ(stop.SetAttribute(c.name, c.value), c.result);
    // The check runs before saving, so it sees the state that SetAttribute left, not one refreshed
    // by Get_style.
    c.check(stop);
    const std::u16string saved = SavedText(stop);
    EXPECT_NE(saved.find(u"style=\"" + std::u16string(c.style) + u"\"/>"), std::u16string::npos)
        << qm::ToUtf8(CString(saved.c_str()));
  }
}

TEST(SvgNodeStop, GetAttributeHandsOutWritableAddresses) {
  CSvgNodeStop stop;
  stop.Set_offset(25.0f);
  VariableStruct var;
  ASSERT_TRUE(stop.GetAttribute(u"offset", &var));
  EXPECT_EQ(var.type, 1);
  // The value text is a copy made at the time of the call; the write through pValue below reaches
  // the member itself.
  EXPECT_EQ(std::u16string(var.value), u"25.000000");
  *static_cast<float *>(var.pValue) = 60.0f;
  EXPECT_FLOAT_EQ(stop.Get_offset(), 60.0f);

  ASSERT_TRUE(stop.GetAttribute(u"stop_opacity", &var));
  EXPECT_EQ(var.type, 1);
  *static_cast<float *>(var.pValue) = 0.5f;
  EXPECT_FLOAT_EQ(stop.Get_stop_opacity(), 0.5f);

  // A colour text written through its address reaches the colour and the saved style.
  ASSERT_TRUE(stop.GetAttribute(u"stop_color", &var));
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(std::u16string(var.value), u"rgb(128,128,128)");
  *static_cast<CString *>(var.pValue) = u"blue";
  // The assignment alone changes no byte. Get_fill sees that the text differs from the copy last
  // parsed, and only then reads blue into the bytes.
  EXPECT_EQ(Fill(stop), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(SavedText(stop),
            u"<stop offset=\"60.00\" style=\"stop-color:rgb(0,0,255);stop-opacity:0.50\"/>");

  // GetAttribute hands out the stored style without rebuilding it. The text is current here
  // because SavedText has just called Get_style.
  ASSERT_TRUE(stop.GetAttribute(u"style", &var));
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(std::u16string(var.value), u"stop-color:rgb(0,0,255);stop-opacity:0.50");

  // A text without a colon has no name, so colour and opacity stay, but the raw text is kept until
  // the next Get_style. At 3000 characters it is answered with a notice in place of the value.
  stop.Set_style(CString(u's', 3000));
  ASSERT_TRUE(stop.GetAttribute(u"style", &var));
  EXPECT_EQ(std::u16string(var.value), u"Value Data Too Long");

  // A name that fails must also clear the type and address left by the successful call before it.
  for (const char16_t *name : {u"stop-color", u"fill", u"opacity"}) {
    EXPECT_FALSE(stop.GetAttribute(name, &var));
    EXPECT_EQ(var.type, -1);
    EXPECT_EQ(var.pValue, nullptr);
  }
  ASSERT_TRUE(stop.GetAttribute(u"pg-type", &var));
  EXPECT_EQ(std::u16string(var.value), u"46");
}

TEST(SvgNodeStop, SettersOfTheColourLeaveTheStopColorText) {
  CSvgNodeStop stop;
  stop.SetAttribute(u"stop-color", u"rgb(1,2,3)");
  stop.Set_fill(9, 8, 7);
  // Set_fill leaves the stop-color text equal to its parsed copy, so Get_fill has no reason to
  // parse again and 9,8,7 survives.
  EXPECT_EQ(Fill(stop), (std::vector<int>{9, 8, 7}));
  EXPECT_EQ(StopColorText(stop), u"rgb(1,2,3)");
  stop.Set_style(u"stop-color:red");
  EXPECT_EQ(Fill(stop), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(StopColorText(stop), u"rgb(1,2,3)");
  // Setting the style from its own text keeps it.
  stop.Set_style(stop.Get_style());
  EXPECT_EQ(std::u16string(stop.Get_style()), u"stop-color:rgb(255,0,0);stop-opacity:1.00");
}

TEST(SvgNodeStop, CloneCopiesOffsetOpacityAndColourOnly) {
  CSvgNodeStop source;
  source.Set_id(u"s");
  source.Set_offset(33.0f);
  source.SetAttribute(u"stop-color", u"rgb(1,2,3)");
  source.Set_stop_opacity(0.4f);
  int shape = 0;
  // Nothing here reads through this pointer; any address other than null shows that Clone leaves
  // the graphic node behind.
  source.SetGraphicNode(reinterpret_cast<CSvgNodeGbase *>(&shape));

  CSvgNodeStop copy;
  const int serial = copy.GetSystemID();
  copy.Clone(&source);
  EXPECT_EQ(copy.GetSystemID(), serial);
  EXPECT_EQ(std::u16string(copy.Get_id()), u"s");
  EXPECT_FLOAT_EQ(copy.Get_offset(), 33.0f);
  EXPECT_FLOAT_EQ(copy.Get_stop_opacity(), 0.4f);
  // The colour reaches the copy inside the source's style text, which Set_style parses into bytes;
  // that is why the copy's own stop-color text is still the initial grey. The opacity is in that
  // text too, and 0.4 returns unchanged from "0.40".
  EXPECT_EQ(Fill(copy), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(StopColorText(copy), u"rgb(128,128,128)");
  EXPECT_EQ(copy.GetGraphicNode(), nullptr);
  EXPECT_EQ(SavedText(copy), SavedText(source));
}

// The offset and opacity fit in two decimals, so the saved form loses nothing: 12.5 becomes
// "12.50" and reads back as 12.5.
TEST(SvgNodeStop, SavedStopReadsBack) {
  CSvgNodeStop stop;
  stop.Set_offset(12.5f);
  stop.Set_fill(10, 20, 30);
  stop.Set_stop_opacity(0.75f);
  CSvgNodeStop read;
  read.SetAttribute(u"offset", u"12.50");
  read.SetAttribute(u"style", stop.Get_style());
  EXPECT_EQ(SavedText(read), SavedText(stop));
  EXPECT_EQ(Fill(read), (std::vector<int>{10, 20, 30}));
}

} // namespace
