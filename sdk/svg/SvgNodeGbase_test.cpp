/*
 * Pins what a graphic base node stores, reports and saves, using nodes built directly in memory.
 * Values go in through attribute text, typed setters or addresses handed out by GetAttribute, and
 * come back out through getters and through SavedText, which the tests compare whole against one
 * shared default text. The later tests cover ownership: the local style and fill gradient belong
 * to the node, the clip path does not, and Clone copies some of this state and leaves the rest.
 * Nodes are made afresh for each test, so no test depends on the order of another.
 */
#include "sdk/svg/SvgNodeGbase.h"

#include "platform/Ui.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeClipPath.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeStop.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The save of an untouched node, six attributes in fixed order. Tests append to it or prefix it,
// so a change in the writer's order or number format shows up in nearly all of them at once.
const std::u16string kDefaultPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"1\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";

// The defaults are written although no presence flag is set. The cap flag 0x200 and join flag 0
// are defaults too, but they give no text in the save, because those two are written only when
// marked present.
TEST(SvgNodeGbase, FreshNodeWritesSixGraphicPieces) {
  CSvgNodeGbase node;
  EXPECT_EQ(node.Get_pg_type(), 11);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"GBASE");
  EXPECT_TRUE(node.Get_visibility());
  EXPECT_EQ(node.Get_stroke()[0], 0);
  EXPECT_EQ(node.Get_stroke()[1], 119);
  EXPECT_EQ(node.Get_stroke()[2], 189);
  EXPECT_EQ(node.Get_stroke_linecap(), 0x200);
  EXPECT_EQ(node.Get_stroke_linejoin(), 0);
  EXPECT_FLOAT_EQ(node.Get_pg_xpos_scale(), 1);
  EXPECT_FALSE(node.GetLock());
  EXPECT_FALSE(node.IsGradientFill());
  EXPECT_EQ(SavedText(node), kDefaultPieces);
}

// Runs one attribute per row through SetAttribute, then checks the stored value and the full save.
// SetAttribute must return true in every row, even for a value it ignores, such as visibility
// "bogus" or stroke "rgb(1,2)": the result tells whether the name is known, not whether the value
// was taken.
TEST(SvgNodeGbase, SetAttributeTable) {
  using Check = std::function<void(CSvgNodeGbase &)>;
  // A row fills either extra or saved. When saved is empty the expected text is the default pieces
  // plus extra, so a row with both empty states that the save is unchanged.
  struct Case {
    const char16_t *name;
    const char16_t *value;
    Check check;
    std::u16string extra; // pieces written after the default ones
    std::u16string saved; // the whole save, when the default pieces change
  };
  // Letter case counts for some values and not for others: "Round" is ignored as a line cap, while
  // "TRUE" turns the lock on. The flip rows show that "1" and "true" are both accepted, and both
  // are saved as "true".
  const Case cases[] = {
      {u"visibility", u"hidden",
       [](CSvgNodeGbase &n) {
         EXPECT_FALSE(n.Get_visibility());
         // Hiding the node leaves the presence flag alone; the save writes visibility because the
         // node is hidden, not because the attribute was given.
         EXPECT_FALSE(n.Get_b_visibility());
       },
       u"", u" visibility=\"hidden\"" + kDefaultPieces},
      {u"visibility", u"bogus", [](CSvgNodeGbase &n) { EXPECT_TRUE(n.Get_visibility()); }, u"",
       u""},
      {u"stroke", u"rgb(1,2,3)",
       [](CSvgNodeGbase &n) {
         EXPECT_TRUE(n.Get_b_stroke());
         EXPECT_EQ(n.Get_stroke()[2], 3);
       },
       u"",
       u" stroke=\"rgb(1,2,3)\" stroke-opacity=\"1\" stroke-width=\"1\""
       u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\""},
      {u"stroke", u"rgb(1,2)", [](CSvgNodeGbase &n) { EXPECT_FALSE(n.Get_b_stroke()); }, u"", u""},
      {u"stroke-width", u"2.5px",
       [](CSvgNodeGbase &n) {
         // The unit suffix is dropped: "2.5px" is stored as 2.5 and saved without a unit.
         EXPECT_FLOAT_EQ(n.Get_stroke_width(), 2.5f);
         EXPECT_TRUE(n.Get_b_stroke_width());
       },
       u"",
       u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"2.5\""
       u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\""},
      {u"transform", u"translate(10,20) rotate(45)",
       [](CSvgNodeGbase &n) {
         EXPECT_FLOAT_EQ(n.Get_pg_xtranslate(), 10);
         EXPECT_FLOAT_EQ(n.Get_pg_rotation(), 45);
         EXPECT_FLOAT_EQ(n.Get_pg_yscale(), 1);
         // One transform text marks all five separate values present, including the scales this
         // text doesn't name, which keep their default of 1. The centre isn't part of the
         // transform and stays unmarked.
         EXPECT_TRUE(n.Get_b_pg_xtranslate() && n.Get_b_pg_ytranslate() && n.Get_b_pg_rotation() &&
                     n.Get_b_pg_xscale() && n.Get_b_pg_yscale());
         EXPECT_FALSE(n.Get_b_pg_xcenter());
       },
       u"",
       u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"1\""
       u" transform=\"translate(10,20) rotate(45) scale(1, 1)\" pg-xcenter=\"0\" "
       u"pg-ycenter=\"0\""},
      {u"rotate", u"30",
       [](CSvgNodeGbase &n) {
         EXPECT_FLOAT_EQ(n.Get_pg_rotation(), 30);
         // The single "rotate" attribute stores the angle without marking it present, unlike
         // "transform" above. The angle still reaches the save, since the transform is written
         // regardless of the flags.
         EXPECT_FALSE(n.Get_b_pg_rotation());
       },
       u"",
       u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"1\""
       u" transform=\"translate(0,0) rotate(30) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\""},
      {u"center-y", u"7",
       [](CSvgNodeGbase &n) {
         EXPECT_FLOAT_EQ(n.Get_pg_ycenter(), 7);
         EXPECT_TRUE(n.Get_b_pg_ycenter());
       },
       u"",
       u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"1\""
       u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"7\""},
      {u"stroke-linecap", u"round",
       [](CSvgNodeGbase &n) {
         // Round is flag 0, a real value, so zero can't stand for "not given"; the presence flag
         // carries that.
         EXPECT_EQ(n.Get_stroke_linecap(), 0);
         EXPECT_TRUE(n.Get_b_stroke_linecap());
       },
       u" stroke-linecap=\"round\"", u""},
      {u"stroke-linecap", u"Round",
       [](CSvgNodeGbase &n) { EXPECT_FALSE(n.Get_b_stroke_linecap()); }, u"", u""},
      {u"stroke-linejoin", u"bevel",
       [](CSvgNodeGbase &n) { EXPECT_EQ(n.Get_stroke_linejoin(), 0x1000); },
       u" stroke-linejoin=\"bevel\"", u""},
      {u"stroke-dasharray", u"4 \"2\"",
       [](CSvgNodeGbase &n) { EXPECT_EQ(std::u16string(n.Get_stroke_dasharray()), u"4 \"2\""); },
       u" stroke-dasharray=\"4 &quot;2&quot;\"", u""},
      {u"onclick", u"_onclick()",
       [](CSvgNodeGbase &n) { EXPECT_EQ(std::u16string(n.Get_onclick()), u"_onclick()"); },
       u" onclick=\"_onclick()\"", u""},
      {u"onmousewheel", u"a<b",
       [](CSvgNodeGbase &n) { EXPECT_EQ(std::u16string(n.Get_onmousewheel()), u"a<b"); },
       u" onmousewheel=\"a&lt;b\"", u""},
      {u"pg-xpos-scale", u"2", [](CSvgNodeGbase &n) { EXPECT_FLOAT_EQ(n.Get_pg_xpos_scale(), 2); },
       u" pg-xpos-scale=\"2\"", u""},
      {u"lock", u"TRUE", [](CSvgNodeGbase &n) { EXPECT_TRUE(n.GetLock()); }, u" lock=\"true\"",
       u""},
      {u"lock", u"yes", [](CSvgNodeGbase &n) { EXPECT_FALSE(n.GetLock()); }, u"", u""},
      {u"pg-flip-vertical", u"1", [](CSvgNodeGbase &n) { EXPECT_TRUE(n.Get_pg_flip_vertical()); },
       u" pg-flip-vertical=\"true\"", u""},
      {u"pg-flip-horizontal", u"true",
       [](CSvgNodeGbase &n) { EXPECT_TRUE(n.Get_pg_flip_horizontal()); },
       u" pg-flip-horizontal=\"true\"", u""},
      {u"id", u"r1", [](CSvgNodeGbase &n) { EXPECT_EQ(std::u16string(n.Get_id()), u"r1"); }, u"",
       u" id=\"r1\"" + kDefaultPieces},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.name) + "=" + Utf8(c.value));
    // A new node per row keeps a value set by one row out of the save expected by the next.
    CSvgNodeGbase node;
    EXPECT_TRUE(node.SetAttribute(c.name, c.value));
    c.check(node);
    EXPECT_EQ(SavedText(node), c.saved.empty() ? kDefaultPieces + c.extra : c.saved);
  }
}

// Names are matched with letter case, "fill" is not an attribute of this base, and a null name is
// refused rather than read. "style" and "clip-path" are the odd pair: they return true, yet raise
// an error message and store nothing, so the save stays at the defaults.
TEST(SvgNodeGbase, RefusesUnknownNamesAndWarnsOnStyleAndClipPath) {
  // Has to exist before the SetAttribute calls, as it collects the messages they raise.
  qm::ScriptedAnswerer answers;
  CSvgNodeGbase node;
  EXPECT_FALSE(node.SetAttribute(u"Stroke", u"red"));
  EXPECT_FALSE(node.SetAttribute(u"fill", u"red"));
  EXPECT_FALSE(node.SetAttribute(nullptr, u"x"));
  EXPECT_TRUE(node.SetAttribute(u"style", u"fill:red"));
  EXPECT_TRUE(node.SetAttribute(u"clip-path", u"url(#c)"));
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, u"error: Gbase::SetAttribute... style");
  EXPECT_EQ(messages[1].text, u"error: Gbase::SetAttribute... clip-path");
  // Masked to two bits, so the test leaves the other message box flags open.
  EXPECT_EQ(messages[0].flags & (qm::MB_TOPMOST | qm::MB_SETFOREGROUND),
            qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
  EXPECT_EQ(SavedText(node), kDefaultPieces);
}

// The flag value and its presence are separate: 0x100 is returned by the getter at once, but is
// saved as "square" only after it is set again with present true.
TEST(SvgNodeGbase, LineCapFlagSetterWithoutPresenceWritesNoCap) {
  CSvgNodeGbase node;
  node.Set_stroke_linecap(0x100, false);
  EXPECT_EQ(node.Get_stroke_linecap(), 0x100);
  EXPECT_EQ(SavedText(node), kDefaultPieces);
  node.Set_stroke_linecap(0x100, true);
  node.Set_stroke_linejoin(0x2000, true);
  EXPECT_EQ(SavedText(node),
            kDefaultPieces + u" stroke-linecap=\"square\" stroke-linejoin=\"miter\"");
}

// The type code tells the caller how to cast pValue: 0 is an integer, 1 a float, 3 a bool and 4 a
// CString. Names use "_" for "-" here, though "pg-type" is also found in its dashed form.
TEST(SvgNodeGbase, GetAttributeCodesAndAddresses) {
  CSvgNodeGbase node;
  node.Set_stroke_width(2, true);
  struct Case {
    const char16_t *name;
    int type;
    void *address;
    std::u16string value;
  };
  const Case cases[] = {
      {u"visibility", 3, nullptr, u"true"},
      {u"translate_x", 1, nullptr, u"0.000000"},
      {u"scale_y", 1, nullptr, u"1.000000"},
      {u"stroke_width", 1, nullptr, u"2.000000"},
      {u"stroke", 4, nullptr, u""}, // empty until a stroke is set
      {u"stroke_linecap", 4, nullptr, u""},
      {u"stroke_dasharray", 4, nullptr, u""},
      {u"pg_ypos_scale", 1, nullptr, u"1.000000"},
      {u"pg-type", 0, nullptr, u"11"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    VariableStruct var;
    ASSERT_TRUE(node.GetAttribute(c.name, &var));
    EXPECT_EQ(var.type, c.type);
    EXPECT_NE(var.pValue, nullptr);
    EXPECT_EQ(std::u16string(var.value), c.value);
  }
  VariableStruct var;
  // The address is that of the node's own field, not of a copy, so a write through it takes effect
  // without a setter call. The cast must match the type code.
  node.GetAttribute(u"stroke_width", &var);
  *static_cast<float *>(var.pValue) = 4;
  EXPECT_FLOAT_EQ(node.Get_stroke_width(), 4);
  node.GetAttribute(u"visibility", &var);
  *static_cast<bool *>(var.pValue) = false;
  EXPECT_FALSE(node.Get_visibility());
  // Each name misses for its own reason: the dashed form of a graphic name, a value this base
  // lacks, a gradient attribute without a gradient, and two attributes that can be set but not
  // read this way.
  for (const char16_t *name : {u"stroke-width", u"fill", u"gradient.x1", u"lock", u"onclick"}) {
    SCOPED_TRACE(Utf8(name));
    VariableStruct miss;
    EXPECT_FALSE(node.GetAttribute(name, &miss));
    EXPECT_EQ(miss.type, -1);
    EXPECT_EQ(miss.pValue, nullptr);
  }
}

// Writing a CString through its address bypasses the setters, so the parsed bytes and flags are
// out of date until a getter notices the changed text and parses it again. The dash array has no
// parsed form and simply returns the new text.
TEST(SvgNodeGbase, TextsWrittenThroughAddressesAreReparsedByGetters) {
  CSvgNodeGbase node;
  VariableStruct var;
  ASSERT_TRUE(node.GetAttribute(u"stroke", &var));
  EXPECT_EQ(std::u16string(var.value), u"");
  *static_cast<CString *>(var.pValue) = u"rgb(1,2,3)";
  EXPECT_EQ(node.Get_stroke()[0], 1);
  EXPECT_EQ(node.Get_stroke()[1], 2);
  EXPECT_EQ(node.Get_stroke()[2], 3);
  ASSERT_TRUE(node.GetAttribute(u"stroke_linecap", &var));
  *static_cast<CString *>(var.pValue) = u"square";
  EXPECT_EQ(node.Get_stroke_linecap(), 0x100);
  ASSERT_TRUE(node.GetAttribute(u"stroke_linejoin", &var));
  *static_cast<CString *>(var.pValue) = u"bevel";
  EXPECT_EQ(node.Get_stroke_linejoin(), 0x1000);
  *static_cast<CString *>(var.pValue) = u"unknown";
  // Unknown text written in place gives 0x2000, the flag saved as "miter", instead of keeping the
  // earlier bevel.
  EXPECT_EQ(node.Get_stroke_linejoin(), 0x2000);
  ASSERT_TRUE(node.GetAttribute(u"stroke_dasharray", &var));
  *static_cast<CString *>(var.pValue) = u"5,5";
  EXPECT_EQ(std::u16string(node.Get_stroke_dasharray()), u"5,5");
}

// The script text only decides between set and empty; what is stored is the function name with
// "()" added. A name without the leading underscore, such as "onload", changes nothing.
TEST(SvgNodeGbase, EventScriptSetsOnlyKnownHandlers) {
  CSvgNodeGbase node;
  node.SetEventScript(u"_onclick", u"function _onclick() end");
  EXPECT_EQ(std::u16string(node.Get_onclick()), u"_onclick()");
  node.SetEventScript(u"_onclick", u"");
  EXPECT_EQ(std::u16string(node.Get_onclick()), u"");
  node.SetEventScript(u"_onmousewheel", u"x");
  EXPECT_EQ(std::u16string(node.Get_onmousewheel()), u"_onmousewheel()");
  node.SetEventScript(u"_ontask", u"x");
  node.SetEventScript(u"_ontaskview", u"x");
  node.SetEventScript(u"onload", u"x");
  EXPECT_EQ(std::u16string(node.Get_ontask()), u"");
  EXPECT_EQ(std::u16string(node.Get_ontaskview()), u"");
  EXPECT_EQ(std::u16string(node.Get_onload()), u"");
  // 2000 units are cut to 1023, which leaves room for the terminator in the 1024-unit field.
  node.Set_onload(CString(u'x', 2000));
  EXPECT_EQ(std::u16string(node.Get_onload()).size(), 1023u);
}

TEST(SvgNodeGbase, LocalStyleIsOwnedAndSavedInline) {
  CSvgNodeGbase node;
  auto *style = new CSvgNodeResource;
  style->Set_fill(10, 20, 30, true);
  node.Set_pg_local_style(style);
  // Setting the held resource again must not destroy it, or the checks below would read freed
  // memory.
  node.Set_pg_local_style(style);
  EXPECT_EQ(node.Get_pg_local_style(), style);
  EXPECT_EQ(node.GetStyleValue(true), u"fill:rgb(10,20,30);fill-opacity:1.00;");
  EXPECT_EQ(SavedText(node), kDefaultPieces + u" style=\"fill:rgb(10,20,30);fill-opacity:1.00;\"");
  // This destroys the first resource, so style must not be used from here on. The new one has no
  // values and therefore adds no style attribute to the save.
  node.Set_pg_local_style(new CSvgNodeResource);
  EXPECT_EQ(SavedText(node), kDefaultPieces);
  node.Set_pg_local_style(nullptr);
  EXPECT_EQ(node.GetStyleValue(true), u"");
}

TEST(SvgNodeGbase, CloneCopiesGraphicValuesButNotLockClipOrStyle) {
  CSvgNodeGbase source;
  source.Set_id(u"s");
  source.SetAttribute(u"stroke", u"rgb(9,8,7)");
  source.SetAttribute(u"transform", u"translate(1,2) rotate(3) scale(4,5)");
  source.SetAttribute(u"pg-xcenter", u"6");
  source.SetAttribute(u"stroke-linecap", u"round");
  source.SetAttribute(u"stroke-dasharray", u"1 2");
  source.SetAttribute(u"onclick", u"_onclick()");
  source.SetAttribute(u"pg-flip-horizontal", u"true");
  source.SetAttribute(u"visibility", u"hidden");
  source.Set_pg_xpos_scale(3);
  source.SetLock(true);
  // Stays owned by the test; the node keeps a plain pointer to it.
  CSvgNodeClipPath clip;
  source.Set_pg_clip_path(&clip);
  source.Set_clip_path(u"url(#c)", true);
  source.Set_pg_local_style(new CSvgNodeResource);

  CSvgNodeGbase target;
  // Taken before the clone, to show that the target keeps its own system ID while the ordinary id
  // "s" is copied.
  const int serial = target.GetSystemID();
  target.Clone(&source);
  EXPECT_EQ(target.GetSystemID(), serial);
  EXPECT_EQ(std::u16string(target.Get_id()), u"s");
  EXPECT_EQ(target.Get_stroke()[0], 9);
  EXPECT_TRUE(target.Get_b_stroke());
  VariableStruct var;
  target.GetAttribute(u"stroke", &var);
  // The stroke text has to be copied along with the bytes, as GetAttribute reports the text and
  // not the bytes.
  EXPECT_EQ(std::u16string(var.value), u"rgb(9,8,7)");
  EXPECT_FLOAT_EQ(target.Get_pg_yscale(), 5);
  EXPECT_TRUE(target.Get_b_pg_yscale());
  EXPECT_FLOAT_EQ(target.Get_pg_xcenter(), 6);
  EXPECT_EQ(target.Get_stroke_linecap(), 0);
  EXPECT_TRUE(target.Get_b_stroke_linecap());
  EXPECT_EQ(std::u16string(target.Get_stroke_dasharray()), u"1 2");
  EXPECT_EQ(std::u16string(target.Get_onclick()), u"_onclick()");
  EXPECT_TRUE(target.Get_pg_flip_horizontal());
  EXPECT_FALSE(target.Get_visibility());
  EXPECT_FLOAT_EQ(target.Get_pg_xpos_scale(), 3);
  EXPECT_FALSE(target.GetLock());
  EXPECT_EQ(target.Get_pg_clip_path(), nullptr);
  EXPECT_EQ(std::u16string(target.Get_clip_path()), u"");
  EXPECT_EQ(target.Get_pg_local_style(), nullptr);
  // clip was declared after source and so is destroyed first; clearing the pointer keeps source
  // from holding a dead address during its own destruction.
  source.Set_pg_clip_path(nullptr);
}

// A gradient with two stops at 0 and 100, linked as its children.
CSvgNodeGradient *MakeGradient(const char16_t *id) {
  auto *gradient = new CSvgNodeGradient;
  gradient->Set_id(id);
  CSvgNodeBase *prev = nullptr;
  // On the first pass prev is null, so the stop at 0 becomes the first child; on the second, the
  // stop at 100 is linked behind it in both directions.
  for (float offset : {0.0f, 100.0f}) {
    auto *stop = new CSvgNodeStop;
    stop->Set_offset(offset);
    stop->SetParent(gradient);
    stop->SetPrevSibling(prev);
    if (prev != nullptr)
      prev->SetNextSibling(stop);
    else
      gradient->SetFirstChild(stop);
    prev = stop;
  }
  // The count is kept apart from the sibling links and has to agree with the two stops added
  // above.
  gradient->SetGradientStopCount(2);
  return gradient;
}

TEST(SvgNodeGbase, OwnsGradientRenamesAndReachesIt) {
  CSvgNodeGbase node;
  EXPECT_EQ(node.GetGradientType(), 0);
  CSvgNodeGradient *gradient = MakeGradient(u"r1_GRAD");
  node.SetGradientNode(gradient);
  // Adopting the gradient already held must leave it alive, as the checks below go on using it.
  node.SetGradientNode(gradient);
  EXPECT_TRUE(node.IsGradientFill());
  EXPECT_EQ(node.GetGradientType(), 44);
  EXPECT_EQ(gradient->GetGraphicNode(), &node);
  // The owner is passed down to the stops as well, so a stop can reach the drawn node directly.
  EXPECT_EQ(static_cast<CSvgNodeStop *>(gradient->GetFirstChild())->GetGraphicNode(), &node);

  EXPECT_TRUE(node.SetAttribute(u"id", u"r2"));
  // Renaming the node renames its gradient: id "r2" gives "r2_GRAD", keeping the two ids in step.
  EXPECT_EQ(std::u16string(gradient->Get_id()), u"r2_GRAD");
  EXPECT_TRUE(node.SetAttribute(u"gradient.x2", u"40"));
  EXPECT_FLOAT_EQ(gradient->Get_x2(), 40);
  VariableStruct var;
  ASSERT_TRUE(node.GetAttribute(u"gradient.x2", &var));
  EXPECT_EQ(var.type, 1);
  ASSERT_NE(var.pValue, nullptr);
  *static_cast<float *>(var.pValue) = 33;
  EXPECT_FLOAT_EQ(gradient->Get_x2(), 33);
  // A linear gradient has no centre, so "gradient.cx" misses even though the prefix is valid.
  EXPECT_FALSE(node.GetAttribute(u"gradient.cx", &var));
  // The node's own attribute text doesn't contain the gradient or its id.
  EXPECT_EQ(SavedText(node).find(u"GRAD"), std::u16string::npos);

  // Destroys the owned gradient, so the local pointer must not be used after this line.
  EXPECT_TRUE(node.SetAttribute(u"gradient", u"false"));
  EXPECT_FALSE(node.IsGradientFill());
  EXPECT_FALSE(node.GetAttribute(u"gradient.x2", &var));
  EXPECT_EQ(var.type, -1);
  // Without a gradient, setting one of its attributes still returns true, whereas reading it two
  // lines earlier returned false.
  EXPECT_TRUE(node.SetAttribute(u"gradient.x2", u"1"));
}

// Cloning has to build a separate gradient with its own stops, since each node destroys the one it
// owns. Parent, sibling and graphic node links must all point into the copy and not back to the
// source.
TEST(SvgNodeGbase, CloneCopiesGradientWithStopsOrDropsOwn) {
  CSvgNodeGbase source;
  source.SetGradientNode(MakeGradient(u"s_GRAD"));
  source.SetAttribute(u"gradient.x1", u"12");
  CSvgNodeGbase target;
  target.Clone(&source);
  CSvgNodeGradient *copy = target.GetGradientNode();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source.GetGradientNode());
  EXPECT_EQ(std::u16string(copy->Get_id()), u"s_GRAD");
  EXPECT_FLOAT_EQ(copy->Get_x1(), 12);
  EXPECT_EQ(copy->GetGraphicNode(), &target);
  auto *first = static_cast<CSvgNodeStop *>(copy->GetFirstChild());
  ASSERT_NE(first, nullptr);
  auto *second = static_cast<CSvgNodeStop *>(first->GetNextSibling());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetPrevSibling(), first);
  EXPECT_EQ(second->GetParent(), copy);
  // The chain ends after two stops, so the source's count and order are kept.
  EXPECT_EQ(second->GetNextSibling(), nullptr);
  EXPECT_FLOAT_EQ(second->Get_offset(), 100);
  EXPECT_NE(first, source.GetGradientNode()->GetFirstChild());
  EXPECT_EQ(first->GetGraphicNode(), &target);

  CSvgNodeGbase plain;
  // A source without a gradient removes the target's own one, which leaves copy, first and second
  // invalid afterwards.
  target.Clone(&plain);
  EXPECT_FALSE(target.IsGradientFill());
}

} // namespace
