/*
 * Checks the terrain node's settings and the life of its value grid. The grid is observed in two
 * ways that must agree: directly through GetDatas() and GetDataCount(), and through the answers
 * for "data" that AskGrid() collects. The tests cover whole and single-value addressing,
 * fractional and unusable counts, and the loss of values on a count change. Cloning is checked to
 * carry over the shape and settings but not the values.
 */
#include "sdk/x3d/X3D_Terrain.h"

#include "sdk/x3d/X3D_Series.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// The node cannot be copied by construction or assignment, which would raise the question of who
// owns the grid. Clone() is the way to duplicate one.
static_assert(!std::is_copy_constructible_v<CX3D_Terrain>);
static_assert(!std::is_copy_assignable_v<CX3D_Terrain>);

using Row = X3DAttributeRow<CX3D_Terrain>;

// One answer for a grid name. The address still points into the node's grid, so it is valid only
// as long as that grid is.
struct GridAnswer {
  bool answered;
  int type;
  void *address;
  int count;
  std::u16string dimension;
};

GridAnswer AskGrid(CX3DNodeBase &node, const char16_t *name) {
  VariableStruct var;
  const bool answered = node.GetAttribute(name, &var);
  // The dimension text is copied into a string, because var ends with this function.
  return {answered, var.type, var.pValue, var.count, var.dimension};
}

TEST(X3DTerrain, NewTerrainHasNoGridAndSavesItsSettings) {
  CX3D_Terrain terrain;
  EXPECT_EQ(terrain.Get_pg_type(), 36);
  EXPECT_EQ(std::u16string(terrain.Get_pg_nodename()), u"Terrain");
  EXPECT_EQ(terrain.GetDatas(), nullptr);
  const GridAnswer data = AskGrid(terrain, u"data");
  // The whole grid is answered even when there is none, with a null address and a count of 0. A
  // single value is refused, since no subscript lies within counts of 0.
  EXPECT_TRUE(data.answered);
  EXPECT_EQ(data.type, 2);
  EXPECT_EQ(data.address, nullptr);
  EXPECT_EQ(data.count, 0);
  EXPECT_FALSE(AskGrid(terrain, u"data[0][0]").answered);
  EXPECT_EQ(SavedX3DText(terrain, u"\t"),
            u"\t\tsize=\"100.000000,100.000000\"\n\t\tsubdivision=\"0.000000,0.000000\"\n"
            u"\t\theight=\"100.000000\"\n\t\tminElevation=\"0.000000\"\n"
            u"\t\tmaxElevation=\"100.000000\"\n\t\televationType=\"color+height\"\n"
            u"\t\tcolorElevation=\"" +
                std::u16string(CX3D_Series::kDefaultColorElevation) +
                u"\"\n\t\tterrainType=\"contour\"\n\t\tgrid_visible=\"visible\"\n"
                u"\t\toutline_visible=\"visible\"\n\t\txyaxis_visible=\"visible\"\n"
                u"\t\tzaxis_visible=\"visible\"\n\t\tvalue_visible=\"hidden\"\n");
}

TEST(X3DTerrain, AttributeTable) {
  // The expected texts show that each row starts from a new node: size_x "5" leaves the other size
  // at 100, although the row before set it to 30. The "Hidden" row is accepted but leaves the flag
  // true, as the match is exact to the letter case.
  CheckX3DAttributeTable<CX3D_Terrain>({
      Row{u"size", u"20 30", nullptr, nullptr, 1, u"20.000000,30.000000",
          u"size=\"20.000000,30.000000\"", true},
      Row{u"size_x", u"5", nullptr, nullptr, 1, u"5.000000", u"size=\"5.000000,100.000000\"", true},
      Row{u"subdivision", u"10,20", [](auto &n) { EXPECT_EQ(n.GetDataCount(), 200u); }, nullptr, 1,
          u"10.000000,20.000000", u"subdivision=\"10.000000,20.000000\"", true},
      Row{u"subdivision_y", u"4", nullptr, nullptr, 1, u"4.000000",
          u"subdivision=\"0.000000,4.000000\"", true},
      Row{u"height", u"7", nullptr, nullptr, 1, u"7.000000", u"height=\"7.000000\"", true},
      Row{u"minElevation", u"-1", nullptr, nullptr, 1, u"-1.000000", u"minElevation=\"-1.000000\"",
          true},
      Row{u"maxElevation", u"9", nullptr, nullptr, 1, u"9.000000", u"maxElevation=\"9.000000\"",
          true},
      Row{u"elevationType", u"color", nullptr, nullptr, 4, u"color", u"elevationType=\"color\"",
          true},
      Row{u"colorElevation", u"red;blue", nullptr, nullptr, 4, u"red;blue",
          u"colorElevation=\"red;blue\"", true},
      Row{u"terrainType", u"contour bar", nullptr, nullptr, 4, u"contour bar",
          u"terrainType=\"contour bar\"", true},
      Row{u"grid_visible", u"hidden", nullptr, nullptr, 3, u"false", u"grid_visible=\"hidden\"",
          true},
      Row{u"grid_visible", u"Hidden", [](auto &n) { EXPECT_TRUE(n.Get_grid_visible()); }, nullptr,
          3, u"true", nullptr, true},
      Row{u"value_visible", u"visible", nullptr, nullptr, 3, u"true", u"value_visible=\"visible\"",
          true},
      Row{u"symbol", u"point", nullptr, nullptr, 4, u"point", u"symbol=\"point\"", true},
  });
}

TEST(X3DTerrain, GridOfTenByTwentyAddressesItsValues) {
  CX3D_Terrain terrain;
  ASSERT_TRUE(terrain.SetAttribute(u"subdivision", u"10,20"));
  ASSERT_EQ(terrain.GetDataCount(), 200u);
  double *grid = terrain.GetDatas();
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(grid[i], 0.0);

  const GridAnswer whole = AskGrid(terrain, u"data");
  EXPECT_EQ(whole.address, grid);
  EXPECT_EQ(whole.count, 200);
  EXPECT_EQ(whole.dimension, u"[10][20]");

  const GridAnswer one = AskGrid(terrain, u"data[2][3]");
  EXPECT_TRUE(one.answered);
  EXPECT_EQ(one.type, 2);
  // Rows are 20 values long, so data[2][3] is value 2 * 20 + 3 = 43. The dimension text still
  // describes the whole grid, though the count is 1.
  EXPECT_EQ(one.address, grid + 43);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.dimension, u"[10][20]");
  // The last value: 9 * 20 + 19 = 199.
  EXPECT_EQ(AskGrid(terrain, u"data[9][19]").address, grid + 199);
  // A negative subscript or a wrong number of them selects the first value.
  EXPECT_EQ(AskGrid(terrain, u"data[-1][3]").address, grid);
  EXPECT_EQ(AskGrid(terrain, u"data[5]").address, grid);

  // One subscript at or past its count is enough to refuse the name. data[0][20] would otherwise
  // land on value 20, which is really data[1][0].
  for (const char16_t *name : {u"data[10][20]", u"data[10][0]", u"data[0][20]", u"data[3][99]"}) {
    SCOPED_TRACE(Utf8(name));
    const GridAnswer refused = AskGrid(terrain, name);
    EXPECT_FALSE(refused.answered);
    EXPECT_EQ(refused.address, nullptr);
  }

  EXPECT_NE(SavedX3DText(terrain).find(u"\tsubdivision=\"10.000000,20.000000\"\n"),
            std::u16string::npos);
  // The values are run-time state, so not even the name may reach the saved text.
  EXPECT_EQ(SavedX3DText(terrain).find(u"data"), std::u16string::npos);
}

TEST(X3DTerrain, FractionalCountsTruncateTheProductAndEachDimension) {
  CX3D_Terrain terrain;
  terrain.SetAttribute(u"subdivision", u"2.5,2.5");
  // Memory follows the truncated product, 2.5 * 2.5 = 6.25, giving 6 values. The answers truncate
  // each count first, giving 2 * 2 = 4, so two of the values cannot be reached by subscript.
  EXPECT_EQ(terrain.GetDataCount(), 6u);
  const GridAnswer whole = AskGrid(terrain, u"data");
  EXPECT_EQ(whole.count, 4);
  EXPECT_EQ(whole.dimension, u"[2][2]");
  // The row length is the truncated count as well: 1 * 2 + 1 = 3.
  EXPECT_EQ(AskGrid(terrain, u"data[1][1]").address, terrain.GetDatas() + 3);
  EXPECT_FALSE(AskGrid(terrain, u"data[2][2]").answered);
}

TEST(X3DTerrain, OddSubdivisionsMakeNoGridAndNeverFail) {
  qm::ScriptedAnswerer answerer;
  // The cases fail for different reasons: a product below 1 (0.5 * 1.5 = 0.75), a product past the
  // memory bound (100000 * 100000), and counts that are not finite numbers. All are still accepted
  // as settings.
  for (const char16_t *counts :
       {u"-2,3", u"0,5", u"0.5,1.5", u"100000,100000", u"1e30,1e30", u"nan,1", u"inf,2"}) {
    SCOPED_TRACE(Utf8(counts));
    CX3D_Terrain terrain;
    // Starting with a real 2 by 2 grid makes the null pointer below prove that the old values were
    // released.
    terrain.Set_subdivision(2, 2);
    EXPECT_TRUE(terrain.SetAttribute(u"subdivision", counts));
    EXPECT_EQ(terrain.GetDatas(), nullptr);
    EXPECT_EQ(terrain.GetDataCount(), 0u);
    EXPECT_EQ(AskGrid(terrain, u"data").address, nullptr);
    EXPECT_FALSE(AskGrid(terrain, u"data[0][0]").answered);
  }
  // Two negative counts give a positive product, but no subscript lies within them.
  CX3D_Terrain negative;
  negative.Set_subdivision(-2, -3);
  EXPECT_EQ(negative.GetDataCount(), 6u);
  EXPECT_FALSE(AskGrid(negative, u"data[0][0]").answered);
  EXPECT_EQ(AskGrid(negative, u"data").count, 0);
}

TEST(X3DTerrain, ChangingACountDiscardsTheValues) {
  qm::ScriptedAnswerer answerer;
  CX3D_Terrain terrain;
  terrain.Set_subdivision(3, 3);
  // Value 4 of a 3 by 3 grid is its centre, (1, 1).
  terrain.GetDatas()[4] = 5.0;
  // The count is set to what it already was, which must clear the grid all the same.
  ASSERT_TRUE(terrain.SetAttribute(u"subdivision_x", u"3"));
  ASSERT_EQ(terrain.GetDataCount(), 9u);
  EXPECT_EQ(terrain.GetDatas()[4], 0.0);
  // A missing count keeps its value.
  ASSERT_TRUE(terrain.SetAttribute(u"subdivision", u"4"));
  // The x count becomes 4 and the y count stays 3, so 4 * 3 = 12.
  EXPECT_EQ(terrain.GetDataCount(), 12u);
  terrain.RemoveDataPointer();
  EXPECT_EQ(terrain.GetDatas(), nullptr);
}

TEST(X3DTerrain, CloneGivesZerosOfTheSourceShape) {
  CX3D_Terrain source;
  source.Set_subdivision(4, 5);
  source.GetDatas()[7] = 3.0;
  source.Set_symbol(u"point");
  source.Set_zaxis_visible(false);
  CX3D_Terrain clone;
  clone.Clone(&source);
  ASSERT_EQ(clone.GetDataCount(), 20u);
  // Each node must own its grid; a shared one would be released twice.
  EXPECT_NE(clone.GetDatas(), source.GetDatas());
  EXPECT_EQ(clone.GetDatas()[7], 0.0);
  // Equal saved texts cover the settings in one comparison, symbol and the hidden z axis included.
  EXPECT_EQ(SavedX3DText(clone), SavedX3DText(source));
}

} // namespace
