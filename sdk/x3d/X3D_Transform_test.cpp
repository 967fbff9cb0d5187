/*
 * Checks how a transform node reads, answers and saves its vectors, whole and by component.
 * Expected texts are compared in full, so the order, the six decimals and the omission of default
 * vectors are all fixed here. The last test changes the process-wide locale and therefore has a
 * fixture that puts it back.
 */
#include "sdk/x3d/X3D_Transform.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using Row = X3DAttributeRow<CX3D_Transform>;

TEST(X3DTransform, NewTransformSavesOnlyScaleOrientation) {
  CX3D_Transform transform;
  EXPECT_EQ(transform.Get_pg_type(), 15);
  EXPECT_EQ(std::u16string(transform.Get_pg_nodename()), u"Transform");
  // Attributes are written one tab deeper than the indent passed in, so two tabs become three.
  EXPECT_EQ(SavedX3DText(transform, u"\t\t"),
            u"\t\t\tscaleOrientation=\"0.000000,0.000000,1.000000,0.000000\"\n");
  // Setting one component makes the whole vector differ from its default, so all three numbers are
  // saved.
  transform.SetAttribute(u"rotation_z", u"90");
  EXPECT_EQ(SavedX3DText(transform),
            u"\trotation=\"0.000000,0.000000,90.000000\"\n"
            u"\tscaleOrientation=\"0.000000,0.000000,1.000000,0.000000\"\n");
}

TEST(X3DTransform, AttributeTable) {
  // A null saved text goes with values equal to the default, such as scale "1,1,1". The text "abc"
  // reads as 0 and is accepted, so center_z ends at its default too.
  CheckX3DAttributeTable<CX3D_Transform>({
      Row{u"center", u"1 2 3", nullptr, nullptr, 1, u"1.000000,2.000000,3.000000",
          u"center=\"1.000000,2.000000,3.000000\"", true},
      Row{u"rotation", u"0,0,45", nullptr, nullptr, 1, u"0.000000,0.000000,45.000000",
          u"rotation=\"0.000000,0.000000,45.000000\"", true},
      // An axis-and-angle text gives its first three numbers; the fourth is ignored.
      Row{u"rotation", u"0 1 0 1.57", nullptr, nullptr, 1, u"0.000000,1.000000,0.000000",
          u"rotation=\"0.000000,1.000000,0.000000\"", true},
      Row{u"scale", u"1,1,1", nullptr, nullptr, 1, u"1.000000,1.000000,1.000000", nullptr, true},
      Row{u"scale", u"2,1,1", nullptr, nullptr, 1, u"2.000000,1.000000,1.000000",
          u"scale=\"2.000000,1.000000,1.000000\"", true},
      Row{u"scaleOrientation", u"1 0 0 0.5", nullptr, nullptr, 1,
          u"1.000000,0.000000,0.000000,0.500000",
          u"scaleOrientation=\"1.000000,0.000000,0.000000,0.500000\"", true},
      Row{u"translation", u"5 0 0", nullptr, nullptr, 1, u"5.000000,0.000000,0.000000",
          u"translation=\"5.000000,0.000000,0.000000\"", true},
      Row{u"translation_y", u"2.5", [](auto &n) { EXPECT_FLOAT_EQ(n.Get_translation()[1], 2.5f); },
          nullptr, 1, u"2.500000", u"translation=\"0.000000,2.500000,0.000000\"", true},
      Row{u"rotation_z", u"90", nullptr, nullptr, 1, u"90.000000",
          u"rotation=\"0.000000,0.000000,90.000000\"", true},
      Row{u"scale_y", u"3", nullptr, nullptr, 1, u"3.000000",
          u"scale=\"1.000000,3.000000,1.000000\"", true},
      Row{u"center_x", u"4", [](auto &n) { EXPECT_FLOAT_EQ(n.Get_center()[0], 4.0f); }, nullptr, 1,
          u"4.000000", u"center=\"4.000000,0.000000,0.000000\"", true},
      Row{u"center_z", u"abc", nullptr, nullptr, 1, u"0.000000", nullptr, true},
  });
}

TEST(X3DTransform, ScaleOrientationOfZerosIsSavedAndReadBack) {
  // The second text has only three numbers; the fourth is 0 on a new node, so both texts end as
  // four zeros.
  for (const char16_t *value : {u"0 0 0 0", u"0,0,0"}) {
    SCOPED_TRACE(Utf8(value));
    CX3D_Transform transform;
    ASSERT_TRUE(transform.SetAttribute(u"scaleOrientation", value));
    EXPECT_EQ(AskX3D(transform, u"scaleOrientation").text, u"0.000000,0.000000,0.000000,0.000000");
    EXPECT_EQ(SavedX3DText(transform),
              u"\tscaleOrientation=\"0.000000,0.000000,0.000000,0.000000\"\n");
    // The default has a 1 in third place, so a reader that got no attribute would restore 0,0,1,0
    // in place of the zeros. Writing it out is what makes the two saved texts equal.
    CX3D_Transform reread;
    ASSERT_TRUE(reread.SetAttribute(u"scaleOrientation", u"0.000000,0.000000,0.000000,0.000000"));
    EXPECT_EQ(SavedX3DText(reread), SavedX3DText(transform));
  }
}

TEST(X3DTransform, ComponentAnswersAddressTheirComponent) {
  CX3D_Transform transform;
  transform.Set_scale(1, 2, 3);
  VariableStruct var;
  ASSERT_TRUE(transform.GetAttribute(u"scale_y", &var));
  EXPECT_EQ(var.type, 1);
  EXPECT_EQ(std::u16string(var.value), u"2.000000");
  // The answer must point at the member, not at a copy, so that writing through it changes the
  // node.
  EXPECT_EQ(var.pValue, &transform.Get_scale()[1]);
  ASSERT_TRUE(transform.GetAttribute(u"translation", &var));
  EXPECT_EQ(var.pValue, transform.Get_translation());
  // These names fail on one rule each: a letter outside x to z, a missing letter, wrong case in
  // the base, one letter too many, and a capital axis letter. Reading and writing must refuse them
  // alike.
  for (const char16_t *name : {u"scale_w", u"scale_", u"Scale", u"scale_xy", u"translation_X"}) {
    SCOPED_TRACE(Utf8(name));
    EXPECT_FALSE(transform.GetAttribute(name, &var));
    EXPECT_FALSE(transform.SetAttribute(name, u"1"));
  }
}

class X3DTransformLocale : public ::testing::Test {
protected:
  // Runs after a skipped or failed test as well, so the German locale cannot reach later tests in
  // this process.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(X3DTransformLocale, NumbersAreReadAndWrittenWithPointsWhateverTheProcessLocale) {
  // This locale writes decimals with a comma, which the vector texts use as a separator. Systems
  // without it skip the test, since the check would prove nothing.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  CX3D_Transform transform;
  // A reader that followed the locale would stop at the point and take 1.5 as 1.
  ASSERT_TRUE(transform.SetAttribute(u"translation", u"1.5 0.25 -2"));
  EXPECT_FLOAT_EQ(transform.Get_translation()[1], 0.25f);
  EXPECT_EQ(AskX3D(transform, u"translation_x").text, u"1.500000");
  EXPECT_NE(SavedX3DText(transform).find(u"\ttranslation=\"1.500000,0.250000,-2.000000\"\n"),
            std::u16string::npos);
}

} // namespace
