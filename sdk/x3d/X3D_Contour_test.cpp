/*
 * Checks the contour node through its public calls: attribute text goes in, and the tests look at
 * the arrays, the answered addresses and the saved text. Most grid tests use counts 4,3,2, which
 * give 24 values, planes of 6 and cells 0 to 2, 0 to 1 and 0, so the expected flat indices can be
 * worked out by hand as (i*3 + j)*2 + k. The helpers reduce the flags to a list of indices and an
 * answer to its address.
 */
#include "sdk/x3d/X3D_Contour.h"

#include "sdk/x3d/X3D_Series.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// The flag array is held by a unique_ptr, so a copy could not share it; Clone is the way to
// duplicate a node.
static_assert(!std::is_copy_constructible_v<CX3D_Contour>);
static_assert(!std::is_copy_assignable_v<CX3D_Contour>);

using Row = X3DAttributeRow<CX3D_Contour>;

// Lists the flat indices of the set flags in rising order. A node without a grid also gives an
// empty list, so tests that must tell the two apart check the pointer as well.
std::vector<int> HiddenFlags(CX3D_Contour &contour) {
  std::vector<int> set;
  const bool *flags = contour.Get_HideIndices();
  for (size_t i = 0; flags != nullptr && i < contour.GetDataCount(); ++i)
    if (flags[i])
      set.push_back(static_cast<int>(i));
  return set;
}

// Null stands for a refused name, so a comparison with a real element fails if the name was not
// accepted.
void *AskGridAddress(CX3D_Contour &contour, const char16_t *name) {
  VariableStruct var;
  return contour.GetAttribute(name, &var) ? var.pValue : nullptr;
}

TEST(X3DContour, NewContourSavesAllButSymbolAndHiddenPoints) {
  CX3D_Contour contour;
  EXPECT_EQ(contour.Get_pg_type(), 41);
  EXPECT_EQ(std::u16string(contour.Get_pg_nodename()), u"Contour3D");
  EXPECT_EQ(contour.GetDatas(), nullptr);
  EXPECT_EQ(contour.Get_HideIndices(), nullptr);
  // The text is compared whole, which fixes the order of the attributes as well as their values. A
  // one-tab indent puts two tabs before each attribute.
  EXPECT_EQ(SavedX3DText(contour, u"\t"),
            u"\t\tsize=\"100.000000,100.000000\"\n\t\theight=\"100.000000\"\n"
            u"\t\tsubdivision=\"0.000000,0.000000,0.000000\"\n\t\tminElevation=\"0.000000\"\n"
            u"\t\tmaxElevation=\"100.000000\"\n\t\tcolorElevation=\"" +
                std::u16string(CX3D_Series::kDefaultColorElevation) +
                u"\"\n\t\tgrid_visible=\"visible\"\n\t\toutline_visible=\"visible\"\n"
                u"\t\txyaxis_visible=\"visible\"\n\t\tzaxis_visible=\"visible\"\n"
                u"\t\tvalue_visible=\"hidden\"\n");
}

TEST(X3DContour, AttributeTable) {
  // The "HIDDEN" row expects "true": the visibility words are matched by case, so the flag keeps
  // its default. In the subdivision_z row the other two counts stay 0.
  CheckX3DAttributeTable<CX3D_Contour>({
      Row{u"size", u"10 20", nullptr, nullptr, 1, u"10.000000,20.000000",
          u"size=\"10.000000,20.000000\"", true},
      Row{u"size_y", u"3", nullptr, nullptr, 1, u"3.000000", u"size=\"100.000000,3.000000\"", true},
      Row{u"height", u"50", nullptr, nullptr, 1, u"50.000000", u"height=\"50.000000\"", true},
      Row{u"subdivision", u"4,3,2", [](auto &n) { EXPECT_EQ(n.GetDataCount(), 24u); }, nullptr, 1,
          u"4.000000,3.000000,2.000000", u"subdivision=\"4.000000,3.000000,2.000000\"", true},
      Row{u"subdivision_z", u"2", nullptr, nullptr, 1, u"2.000000",
          u"subdivision=\"0.000000,0.000000,2.000000\"", true},
      Row{u"minElevation", u"1", nullptr, nullptr, 1, u"1.000000", u"minElevation=\"1.000000\"",
          true},
      Row{u"maxElevation", u"2", nullptr, nullptr, 1, u"2.000000", u"maxElevation=\"2.000000\"",
          true},
      Row{u"colorElevation", u"a;b", nullptr, nullptr, 4, u"a;b", u"colorElevation=\"a;b\"", true},
      Row{u"outline_visible", u"hidden", nullptr, nullptr, 3, u"false",
          u"outline_visible=\"hidden\"", true},
      Row{u"zaxis_visible", u"HIDDEN", nullptr, nullptr, 3, u"true", nullptr, true},
      Row{u"symbol", u"point", nullptr, nullptr, 4, u"point", u"symbol=\"point\"", true},
      Row{u"hidden_points", u"x,1,0", nullptr, nullptr, 4, u"x,1,0", u"hidden_points=\"x,1,0\"",
          true},
  });
  CX3D_Contour contour;
  // A contour's size has no third part, so the name must be refused both for setting and for
  // reading.
  EXPECT_FALSE(contour.SetAttribute(u"size_z", u"4"));
  VariableStruct var;
  EXPECT_FALSE(contour.GetAttribute(u"size_z", &var));
}

TEST(X3DContour, GridOfFourByThreeByTwoAddressesValuesAndFlags) {
  CX3D_Contour contour;
  ASSERT_TRUE(contour.SetAttribute(u"subdivision", u"4,3,2"));
  ASSERT_EQ(contour.GetDataCount(), 24u);
  VariableStruct var;
  ASSERT_TRUE(contour.GetAttribute(u"data[1][2][1]", &var));
  EXPECT_EQ(var.type, 2);
  // Element [1][2][1] lies at (1*3 + 2)*2 + 1 = 11, in the values and in the flags alike.
  EXPECT_EQ(var.pValue, contour.GetDatas() + 11);
  EXPECT_EQ(var.count, 1);
  EXPECT_EQ(std::u16string(var.dimension), u"[4][3][2]");
  ASSERT_TRUE(contour.GetAttribute(u"data_hide[1][2][1]", &var));
  EXPECT_EQ(var.type, 3);
  EXPECT_EQ(var.pValue, contour.Get_HideIndices() + 11);
  ASSERT_TRUE(contour.GetAttribute(u"data_hide", &var));
  EXPECT_EQ(var.pValue, contour.Get_HideIndices());
  // The bare name answers the whole array with its 24 elements, where an indexed name answers a
  // count of 1.
  EXPECT_EQ(var.count, 24);
  ASSERT_TRUE(contour.GetAttribute(u"data", &var));
  EXPECT_EQ(var.pValue, contour.GetDatas());
  EXPECT_EQ(var.count, 24);
  // The highest index on each axis reaches the last element: (3*3 + 2)*2 + 1 = 23.
  EXPECT_EQ(AskGridAddress(contour, u"data[3][2][1]"), contour.GetDatas() + 23);

  // Each name has an index at or past its own count. [0][3][0] would land on flat index 6, inside
  // the array, so a check of the flat index alone would let it through.
  for (const char16_t *name : {u"data[4][0][0]", u"data[0][3][0]", u"data[0][0][2]",
                               u"data_hide[4][2][1]", u"data_hide[1][2][9]"}) {
    SCOPED_TRACE(Utf8(name));
    // A new struct for each name, so that an address from an earlier answer cannot be mistaken for
    // this one.
    VariableStruct refused;
    EXPECT_FALSE(contour.GetAttribute(name, &refused));
    EXPECT_EQ(refused.pValue, nullptr);
  }
}

TEST(X3DContour, HiddenPointsSetTheFlagsOfTheNamedCells) {
  struct Case {
    const char16_t *text;
    std::vector<int> flags;
  };
  // "0:9" is cut to cells 0 to 2, while "3" is the last point of four and names no cell. In "1,1,0
  // 2,y,z" the first group gives (3 + 1)*2 = 8 and the second gives 12 and 14. Letters that are
  // not the axis letter read as 0, so "a,b,c" hides cell 0, and two tokens alone make no group.
  const Case cases[] = {
      {u"x,1,0", {2, 8, 14}},        {u"0:9,0,0", {0, 6, 12}}, {u"3,0,0", {}},  {u"1,1", {}},
      {u"1,1,0 2,y,z", {8, 12, 14}}, {u"-5:0,0::1,0", {0, 2}}, {u"a,b,c", {0}}, {u"", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    // A new node per case keeps the flags of one text out of the next.
    CX3D_Contour contour;
    contour.SetAttribute(u"subdivision", u"4,3,2");
    ASSERT_TRUE(contour.SetAttribute(u"hidden_points", c.text));
    EXPECT_EQ(HiddenFlags(contour), c.flags);
  }
}

TEST(X3DContour, SubdivisionShowsAllCellsUntilASingleCountChanges) {
  CX3D_Contour contour;
  contour.SetAttribute(u"subdivision", u"4,3,2");
  contour.SetAttribute(u"hidden_points", u"x,1,0");
  contour.GetDatas()[5] = 9.0;
  // The same counts again still remake the grid: the 9.0 is gone, and the flags are clear although
  // the hidden-points text is kept.
  contour.SetAttribute(u"subdivision", u"4,3,2");
  EXPECT_EQ(HiddenFlags(contour), std::vector<int>());
  EXPECT_EQ(contour.GetDatas()[5], 0.0);
  // The count does not change in value, yet this path applies the kept text, so cells 2, 8 and 14
  // are hidden again.
  contour.SetAttribute(u"subdivision_x", u"4");
  EXPECT_EQ(HiddenFlags(contour), (std::vector<int>{2, 8, 14}));
}

TEST(X3DContour, OddSubdivisionsMakeNoGridAndNeverFail) {
  qm::ScriptedAnswerer answerer;
  // The products fail in different ways: -4,3,2 gives -24, 0.9 truncates to 0, 2000 cubed is 8e9
  // and too large, and "4,3" has no third count. The attribute is still accepted each time.
  for (const char16_t *counts : {u"-4,3,2", u"4,0,2", u"0.9,5,5", u"2000,2000,2000", u"1e30,1,1",
                                 u"1e30,1e30,1e30", u"nan,2,2", u"4,3"}) {
    SCOPED_TRACE(Utf8(counts));
    CX3D_Contour contour;
    // Set before the grid, so there is text to apply if flags were made by mistake.
    contour.Set_hiddenPoint(u"x,y,z");
    EXPECT_TRUE(contour.SetAttribute(u"subdivision", counts));
    EXPECT_EQ(contour.GetDatas(), nullptr);
    EXPECT_EQ(contour.Get_HideIndices(), nullptr);
    EXPECT_TRUE(contour.SetAttribute(u"hidden_points", u"x,y,z"));
    EXPECT_EQ(contour.Get_HideIndices(), nullptr);
    VariableStruct var;
    EXPECT_FALSE(contour.GetAttribute(u"data_hide[0][0][0]", &var));
    EXPECT_FALSE(contour.GetAttribute(u"data[0][0][0]", &var));
  }
  CX3D_Contour negative;
  negative.Set_hiddenPoint(u"x,y,z");
  // Two negative counts multiply to +24, so arrays are made. The x and y ranges end at -4 and -5
  // and hide nothing, and no index lies within a negative count, so elements cannot be addressed.
  negative.Set_subdivision(-2, -3, 4);
  EXPECT_EQ(negative.GetDataCount(), 24u);
  EXPECT_EQ(HiddenFlags(negative), std::vector<int>());
  VariableStruct var;
  EXPECT_FALSE(negative.GetAttribute(u"data[0][0][0]", &var));
}

TEST(X3DContour, PointOfAFlatIndex) {
  const float counts[3] = {4, 3, 2};
  const POINT3 point = CX3D_Contour::GetPointfromIndex(counts, 11);
  EXPECT_EQ(point.x, 1);
  EXPECT_EQ(point.y, 2);
  EXPECT_EQ(point.z, 1);
  // A y count of 0 would make the plane size 0; the zero result shows that the division is not
  // reached.
  const float flat[3] = {4, 0, 2};
  const POINT3 none = CX3D_Contour::GetPointfromIndex(flat, 5);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.z, 0);
}

TEST(X3DContour, ReplacedHiddenIndicesAreTakenOver) {
  CX3D_Contour contour;
  contour.Set_subdivision(2, 2, 2);
  // The node owns this array from Set_HiddenIndices on, so the test must not delete it. The length
  // has to match the 2 x 2 x 2 values.
  bool *flags = new bool[8]();
  flags[3] = true;
  contour.Set_HiddenIndices(flags);
  EXPECT_EQ(contour.Get_HideIndices(), flags);
  // Index 3 is point (0,1,1), which is no cell; flags handed over this way are taken as they are,
  // without the limits put on the text.
  EXPECT_EQ(HiddenFlags(contour), std::vector<int>{3});
  // Frees the first array, so flags must not be used after this line.
  contour.Set_HiddenIndices(new bool[8]());
  EXPECT_EQ(HiddenFlags(contour), std::vector<int>());
}

TEST(X3DContour, CloneGivesZerosOfTheSourceShapeWithItsOwnHiddenText) {
  CX3D_Contour source;
  source.SetAttribute(u"subdivision", u"4,3,2");
  source.SetAttribute(u"hidden_points", u"x,1,0");
  source.GetDatas()[3] = 1.0;
  source.Set_outline_visible(false);
  CX3D_Contour clone;
  clone.Clone(&source);
  ASSERT_EQ(clone.GetDataCount(), 24u);
  // Separate storage of the same size: writing to the clone leaves the source alone.
  EXPECT_NE(clone.GetDatas(), source.GetDatas());
  EXPECT_EQ(clone.GetDatas()[3], 0.0);
  // The flags come from the clone's own text as it stood when the grid was made.
  EXPECT_EQ(HiddenFlags(clone), std::vector<int>());
  EXPECT_EQ(std::u16string(clone.Get_hiddenPoint()), u"x,1,0");
  // The saved texts agree although the flags differ, because saving writes the hidden-points text
  // and not the flags.
  EXPECT_EQ(SavedX3DText(clone), SavedX3DText(source));
}

} // namespace
