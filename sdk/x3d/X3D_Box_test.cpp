/*
 * Checks a box's defaults, its attribute forms, and how it treats incomplete sizes and wrongly
 * cased names. The size can be set as a whole or by component, and the rows read it back both ways
 * to show that they share storage.
 */
#include "sdk/x3d/X3D_Box.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_Box>;

TEST(X3DBox, NewBoxSavesOnlyItsSize) {
  CX3D_Box box;
  EXPECT_EQ(box.Get_pg_type(), 21);
  EXPECT_EQ(std::u16string(box.Get_pg_nodename()), u"Box");
  EXPECT_EQ(SavedX3DText(box, u"\t"), u"\t\tsize=\"2.000000,2.000000,2.000000\"\n");
}

TEST(X3DBox, AttributeTable) {
  // Only the word true, in any case, is expected to turn the flag on, so "1" reads as false.
  // Setting size_z to -4 and reading size gives 2,2,-4: the other defaults stay and a negative
  // length is not clamped.
  CheckX3DAttributeTable<CX3D_Box>({
      Row{u"hasHelperColors", u"TRUE", nullptr, nullptr, 3, u"true", u"hasHelperColors=\"true\"",
          true},
      Row{u"hasHelperColors", u"1", nullptr, nullptr, 3, u"false", nullptr, true},
      Row{u"size", u"1 2 3", nullptr, nullptr, 1, u"1.000000,2.000000,3.000000",
          u"size=\"1.000000,2.000000,3.000000\"", true},
      Row{u"size_x", u"1.5", [](auto &n) { EXPECT_FLOAT_EQ(n.Get_size()[0], 1.5f); }, nullptr, 1,
          u"1.500000", u"size=\"1.500000,2.000000,2.000000\"", true},
      Row{u"size_z", u"-4", nullptr, u"size", 1, u"2.000000,2.000000,-4.000000",
          u"size=\"2.000000,2.000000,-4.000000\"", true},
      Row{u"solid", u"false", nullptr, nullptr, 3, u"false", u"solid=\"false\"", true},
  });
}

TEST(X3DBox, ShortSizeKeepsZAndRecordsTheMessage) {
  qm::ScriptedAnswerer answerer;
  CX3D_Box box;
  // Two numbers for three components still return true. X and y become 3 and 4, z keeps its
  // default 2, and the shortfall is reported only through the message.
  ASSERT_TRUE(box.SetAttribute(u"size", u"3,4"));
  EXPECT_FLOAT_EQ(box.Get_size()[0], 3.0f);
  EXPECT_FLOAT_EQ(box.Get_size()[1], 4.0f);
  EXPECT_FLOAT_EQ(box.Get_size()[2], 2.0f);
  const auto messages = answerer.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, u"error : missed vector data.");
}

TEST(X3DBox, NamesAreCaseSensitive) {
  CX3D_Box box;
  EXPECT_FALSE(box.SetAttribute(u"Size", u"1 1 1"));
  EXPECT_FALSE(box.SetAttribute(u"ID", u"b"));
  // The unchanged default size shows that the refused names altered nothing.
  EXPECT_EQ(SavedX3DText(box), u"\tsize=\"2.000000,2.000000,2.000000\"\n");
}

} // namespace
