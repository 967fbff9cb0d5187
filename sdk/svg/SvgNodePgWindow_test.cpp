/*
 * Checks window nodes through their public calls and through SavedText, which gives the saved
 * attributes as one string. The tests follow a value from SetAttribute or a setter into the
 * configured and shown rectangles, then into the saved text or a clone. Expected strings are
 * compared whole, so the order of the attributes counts as well as their values.
 */
#include "sdk/svg/SvgNodePgWindow.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SvgNodePgWindow, FreshNodeSavesItsDefaults) {
  CSvgNodePgWindow window;
  EXPECT_EQ(window.Get_pg_type(), DEF_NODE_PG_WINDOW);
  EXPECT_EQ(std::u16string(window.Get_pg_nodename()), u"use");
  // A fresh node has no id to write, and its empty page name still comes out as "#".
  EXPECT_EQ(SavedText(window), u" xlink:href=\"#\" x=\"0.00\" y=\"0.00\" width=\"0.00\""
                               u" height=\"0.00\" border=\"Dialog Frame\" style=\"child\"");
}

TEST(SvgNodePgWindow, SetAttributeFillsConfiguredAndShownRectangle) {
  CSvgNodePgWindow window;
  // The base class takes this name; the window's own comparisons are not reached.
  EXPECT_TRUE(window.SetAttribute(u"id", u"w1"));
  EXPECT_TRUE(window.SetAttribute(u"xlink:href", u"overview"));
  EXPECT_TRUE(window.SetAttribute(u"x", u"10.5"));
  // Text that is no number is still accepted and reads as 0, which is why y is saved as 0.00
  // below.
  EXPECT_TRUE(window.SetAttribute(u"y", u"y"));
  EXPECT_TRUE(window.SetAttribute(u"width", u"640"));
  EXPECT_TRUE(window.SetAttribute(u"height", u"480.126"));
  EXPECT_TRUE(window.SetAttribute(u"border", u"Resizing"));
  EXPECT_TRUE(window.SetAttribute(u"style", u"popup"));
  // Neither the base class nor the window knows this name, so the result is false and nothing is
  // stored.
  EXPECT_FALSE(window.SetAttribute(u"fill", u"red"));
  EXPECT_EQ(window.Get_width(), 640.0f);
  EXPECT_EQ(window.Get_vwidth(), 640.0f);
  EXPECT_EQ(window.Get_vx(), 10.5f);
  EXPECT_EQ(SavedText(window),
            u" id=\"w1\" xlink:href=\"#overview\" x=\"10.50\" y=\"0.00\" width=\"640.00\""
            u" height=\"480.13\" border=\"Resizing\" style=\"popup\"");
  // A reference that already begins with "#" is saved as it stands.
  window.Set_xlink_href(u"#page2");
  EXPECT_NE(SavedText(window).find(u" xlink:href=\"#page2\""), std::u16string::npos);
  // The window's own members are not answered by GetAttribute.
  VariableStruct var;
  EXPECT_FALSE(window.GetAttribute(u"width", &var));
}

TEST(SvgNodePgWindow, ShownRectangleMovesAlone) {
  CSvgNodePgWindow window;
  // 12.5 has an exact float form, so plain equality is enough here.
  window.Set_x(12.5, false);
  EXPECT_EQ(window.Get_x(), 12.5f);
  EXPECT_EQ(window.Get_vx(), 12.5f);
  window.Set_vx(3);
  EXPECT_EQ(window.Get_x(), 12.5f);
  EXPECT_EQ(window.Get_vx(), 3.0f);
}

TEST(SvgNodePgWindow, CloneTakesTheConfiguredRectangleForBoth) {
  CSvgNodePgWindow source;
  source.Set_id(u"w");
  source.Set_width(200, true);
  // Makes the shown width differ from the configured 200; a clone that took the shown value would
  // give 50.
  source.Set_vwidth(50);
  source.Set_style(u"3d view");
  source.Set_xlink_href(u"scene");
  CSvgNodePgWindow copy;
  copy.Clone(&source);
  EXPECT_EQ(copy.Get_width(), 200.0f);
  EXPECT_EQ(copy.Get_vwidth(), 200.0f);
  EXPECT_EQ(std::u16string(copy.Get_style()), u"3d view");
  EXPECT_EQ(std::u16string(copy.Get_xlink_href()), u"scene");
  EXPECT_EQ(std::u16string(copy.Get_id()), u"w");
}

TEST(SvgNodePgWindow, LongTextsAreCutToTheirArrays) {
  CSvgNodePgWindow window;
  // Longer than each of the three arrays. With one place kept for the terminator, 1024 leaves 1023
  // characters and 64 leaves 63.
  const std::u16string longText(5000, u'p');
  window.SetAttribute(u"xlink:href", longText.c_str());
  window.SetAttribute(u"border", longText.c_str());
  window.Set_style(longText.c_str());
  EXPECT_EQ(std::u16string(window.Get_xlink_href()).size(), CSvgNodePgWindow::kHrefSize - 1);
  EXPECT_EQ(std::u16string(window.Get_border()).size(), CSvgNodePgWindow::kBorderSize - 1);
  EXPECT_EQ(std::u16string(window.Get_style()).size(), CSvgNodePgWindow::kStyleSize - 1);
  // The border holds 63 characters at this point, so this shows that null clears old text instead
  // of leaving it.
  window.Set_border(nullptr);
  EXPECT_EQ(std::u16string(window.Get_border()), u"");
}

} // namespace
