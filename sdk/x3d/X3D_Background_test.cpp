/*
 * Exercises the background node through its public calls: a fresh node is saved as text, a table
 * of attributes is set and read back, and the description is pushed to its length limit. Attribute
 * answers carry a type code, a text form and a pointer into the node, so several tests check the
 * pointer as well as the text. The limit tests use a scripted answerer that records the message
 * box the node raises.
 */
#include "sdk/x3d/X3D_Background.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_Background>;

TEST(X3DBackground, NewBackgroundSavesBindDescriptionAndTransparency) {
  CX3D_Background background;
  EXPECT_EQ(background.Get_pg_type(), 20);
  EXPECT_EQ(std::u16string(background.Get_pg_nodename()), u"Background");
  EXPECT_EQ(CX3D_X3DBindableNode().Get_pg_type(), 18);
  EXPECT_EQ(CX3D_X3DBackgroundNode().Get_pg_type(), 19);
  // The sky colour is missing here although it has a value, so an untouched colour is not saved.
  // Each line starts with one tab more than the indent passed in.
  EXPECT_EQ(SavedX3DText(background, u"\t"),
            u"\t\tbind=\"false\"\n\t\tdescription=\"\"\n\t\ttransparency=\"0.000000\"\n");
}

TEST(X3DBackground, AttributeTable) {
  // The number in a row is the expected type code: 1 for floats, 3 for a bool, 4 for text. Setting
  // skyColor_g to 0.5 on a new node must save 0,0.5,0, which also shows that the other two
  // components start at zero.
  CheckX3DAttributeTable<CX3D_Background>({
      Row{u"bind", u"True", [](auto &n) { EXPECT_TRUE(n.Get_bind()); }, nullptr, 3, u"true",
          u"bind=\"true\"", true},
      Row{u"description", u"sky & \"sea\"", nullptr, nullptr, 4, u"sky & \"sea\"",
          u"description=\"sky &amp; &quot;sea&quot;\"", true},
      Row{u"skyColor", u"0.1 0.2 0.3", nullptr, nullptr, 1, u"0.100000,0.200000,0.300000",
          u"skyColor=\"0.100000,0.200000,0.300000\"", true},
      Row{u"skyColor", u"0,0,0", nullptr, nullptr, 1, u"0.000000,0.000000,0.000000", nullptr, true},
      Row{u"skyColor_g", u"0.5", [](auto &n) { EXPECT_FLOAT_EQ(n.Get_skyColor()[1], 0.5f); },
          nullptr, 1, u"0.500000", u"skyColor=\"0.000000,0.500000,0.000000\"", true},
      Row{u"skyColor_r", u"1", nullptr, nullptr, 1, u"1.000000",
          u"skyColor=\"1.000000,0.000000,0.000000\"", true},
      Row{u"skyColor_b", u"1", nullptr, u"skyColor", 1, u"0.000000,0.000000,1.000000",
          u"skyColor=\"0.000000,0.000000,1.000000\"", true},
      Row{u"transparency", u"0.5", nullptr, nullptr, 1, u"0.500000", u"transparency=\"0.500000\"",
          true},
  });
}

TEST(X3DBackground, SkyComponentAnswerAddressesItsComponent) {
  CX3D_Background background;
  background.Set_skyColor(0.1f, 0.2f, 0.3f);
  VariableStruct var;
  ASSERT_TRUE(background.GetAttribute(u"skyColor_g", &var));
  EXPECT_EQ(var.type, 1);
  // The answer must point at the green float inside the node's own array, not at a copy, so a
  // write through it changes the node.
  EXPECT_EQ(var.pValue, &background.Get_skyColor()[1]);
  EXPECT_EQ(std::u16string(var.value), u"0.200000");
}

TEST(X3DBackground, OverlongDescriptionShowsItsMessageAndKeepsTheOldText) {
  qm::ScriptedAnswerer answerer;
  CX3D_Background background;
  background.SetAttribute(u"description", u"old");
  // 2048 characters is one too many. The call still returns true because the name was recognised,
  // so the result does not tell whether the text was stored.
  EXPECT_TRUE(background.SetAttribute(u"description", CString(u'x', 2048)));
  EXPECT_EQ(std::u16string(background.Get_description()), u"old");
  const auto messages = answerer.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, u"x3d bindablenode description too long.");
  EXPECT_EQ(messages[0].flags, qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);

  // 2047 is the longest text accepted, and the message count staying at one shows that it raised
  // no second box.
  EXPECT_TRUE(background.SetAttribute(u"description", CString(u'y', 2047)));
  EXPECT_EQ(CString(background.Get_description()).GetLength(), 2047);
  EXPECT_EQ(answerer.Messages().size(), 1u);
}

TEST(X3DBackground, DescriptionSetterCutsAndAnswerIsTheTextObject) {
  CX3D_Background background;
  // The direct setter treats excess length differently from SetAttribute: it keeps the first 2047
  // of the 3000 characters instead of refusing the whole text.
  background.Set_description(CString(u'z', 3000));
  EXPECT_EQ(CString(background.Get_description()), CString(u'z', 2047));
  VariableStruct var;
  ASSERT_TRUE(background.GetAttribute(u"description", &var));
  // Type 4 means that pValue is the CString member itself, so the assignment below replaces the
  // node's description without passing through a setter.
  EXPECT_EQ(var.type, 4);
  *static_cast<CString *>(var.pValue) = u"new";
  EXPECT_EQ(std::u16string(background.Get_description()), u"new");
}

} // namespace
