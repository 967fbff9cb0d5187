/*
 * Checks the bounding box and render attributes by table, then two cases a table row does not
 * cover. The table pairs each text set with the value answered and the line saved. The other tests
 * look at a vector with too few numbers and at the order of the saved lines.
 */
#include "sdk/x3d/X3D_X3DBoundedObject.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_X3DBoundedObject>;

// A null in place of the saved line means the value equals the default and nothing is written, as
// for "0 0 0" and "TRUE". The rows also show that spaces separate numbers as well as commas do,
// and that "no" reads as false, like any text other than "true".
TEST(X3DBoundedObject, AttributeTable) {
  CheckX3DAttributeTable<CX3D_X3DBoundedObject>({
      Row{u"bboxCenter", u"0,1,0", [](auto &n) { EXPECT_FLOAT_EQ(n.Get_bboxCenter()[1], 1.0f); },
          nullptr, 1, u"0.000000,1.000000,0.000000", u"bboxCenter=\"0.000000,1.000000,0.000000\"",
          true},
      Row{u"bboxCenter", u"0 0 0", nullptr, nullptr, 1, u"0.000000,0.000000,0.000000", nullptr,
          true},
      Row{u"bboxSize", u"2,-1,-1", [](auto &n) { EXPECT_FLOAT_EQ(n.Get_bboxsize()[0], 2.0f); },
          nullptr, 1, u"2.000000,-1.000000,-1.000000", u"bboxSize=\"2.000000,-1.000000,-1.000000\"",
          true},
      Row{u"bboxSize", u"-1 -1 -1", nullptr, nullptr, 1, u"-1.000000,-1.000000,-1.000000", nullptr,
          true},
      Row{u"render", u"TRUE", [](auto &n) { EXPECT_TRUE(n.Get_render()); }, nullptr, 3, u"true",
          nullptr, true},
      Row{u"render", u"false", [](auto &n) { EXPECT_FALSE(n.Get_render()); }, nullptr, 3, u"false",
          u"render=\"false\"", true},
      Row{u"render", u"no", [](auto &n) { EXPECT_FALSE(n.Get_render()); }, nullptr, 3, u"false",
          u"render=\"false\"", true},
  });
}

TEST(X3DBoundedObject, ShortVectorKeepsTheMissingComponentsAndShowsTheMessage) {
  // Created before the node is used, so that the message raised by the short vector lands in its
  // list.
  qm::ScriptedAnswerer answerer;
  CX3D_X3DBoundedObject node;
  node.Set_bboxCenter(7, 8, 9);
  EXPECT_TRUE(node.SetAttribute(u"bboxCenter", u"3,4"));
  EXPECT_FLOAT_EQ(node.Get_bboxCenter()[0], 3.0f);
  EXPECT_FLOAT_EQ(node.Get_bboxCenter()[1], 4.0f);
  EXPECT_FLOAT_EQ(node.Get_bboxCenter()[2], 9.0f);
  const auto messages = answerer.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, u"error : missed vector data.");
}

// The setters run in the reverse of the expected order, so the text proves that the order comes
// from SaveAttribute and not from the calls. The indent passed in is one tab and each line adds
// another, hence two.
TEST(X3DBoundedObject, BareObjectSavesNothingAndLinesComeInOrder) {
  CX3D_X3DBoundedObject node;
  EXPECT_EQ(node.Get_pg_type(), 3);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"X3DBoundedObject");
  EXPECT_EQ(SavedX3DText(node, u"\t"), u"");
  node.Set_render(false);
  node.Set_bboxsize(1, 2, 3);
  node.Set_bboxCenter(4, 5, 6);
  node.Set_id(u"b");
  EXPECT_EQ(SavedX3DText(node, u"\t"), u"\t\tid=\"b\"\n"
                                       u"\t\tbboxCenter=\"4.000000,5.000000,6.000000\"\n"
                                       u"\t\tbboxSize=\"1.000000,2.000000,3.000000\"\n"
                                       u"\t\trender=\"false\"\n");
}

} // namespace
