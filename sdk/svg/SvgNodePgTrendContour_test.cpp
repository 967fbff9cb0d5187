/*
 * Exercises the trend contour node through its public calls: the saved text, the flat and
 * subscripted writes, the addresses handed out by GetAttribute, page reload, cloning, and grids
 * that are rebuilt, empty or too large. A refused write still returns like an accepted one, so the
 * tests judge it by the stored values and by the messages gathered in the project. The shape has
 * to be set before the values and labels, because a rebuild starts them again at 0 and empty. Held
 * addresses are written through on purpose, to check who owns the old arrays and when the node
 * notices a new shape.
 */
#include "sdk/svg/SvgNodePgTrendContour.h"

#include "platform/Ui.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/TrendTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Attributes that the saved text of an untouched node starts with, ahead of draw-shape. The whole
// text is compared, so their order and spacing count too.
const std::u16string kGraphicPieces =
    u" stroke=\"rgb(0,119,189)\" stroke-opacity=\"1\" stroke-width=\"1\""
    u" transform=\"translate(0,0) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\"";

// A contour on a page of a project whose reports the test reads.
class SvgNodePgTrendContourTest : public ::testing::Test {
protected:
  // Links node to page and page to project; the messages that the tests expect from the node are
  // read from that project.
  SvgNodePgTrendContourTest() {
    page.SetProjectClass(&project);
    contour.SetSvgHandler(&page);
  }

  // Copies the messages in the order they were raised. Nothing clears them during a test, so a
  // later check has to compare with an earlier count or look only at the last one.
  std::vector<std::u16string> Reports() const {
    std::vector<std::u16string> texts;
    for (const CQMRProject::Report &report : project.GetReports())
      texts.emplace_back(report.message.View());
    return texts;
  }

  // Destruction runs in reverse order of declaration, so the node goes first, then the page it
  // points to, then the project. Keep this order when adding members.
  CQMRProject project;
  CSvgHandler page;
  CSvgNodePgTrendContour contour;
};

// No label attribute is expected, because label-num is 0 by default. Adding or moving a saved
// attribute changes this text.
TEST_F(SvgNodePgTrendContourTest, FreshNodeSavesEveryAttribute) {
  EXPECT_EQ(contour.Get_pg_type(), DEF_NODE_PG_CONTOUR);
  EXPECT_EQ(std::u16string(contour.Get_pg_nodename()), u"pg-trend-contour");
  // The default 5 by 5 grid has 25 cells. Saving writes six decimals per value, while Get_data
  // gives the shorter "%g" form, where the same cell reads "0".
  std::u16string zeros;
  for (int i = 0; i < 25; ++i)
    zeros += i == 0 ? u"0.000000" : u",0.000000";
  EXPECT_EQ(
      SavedText(contour),
      kGraphicPieces +
          u" draw-shape=\"rect\" x=\"0.00\" y=\"0.00\" width=\"100.00\" height=\"100.00\""
          u" fill=\"rgb(200,200,200)\" fill-opacity=\"1.00\" grid-stroke=\"rgb(0,0,0)\""
          u" grid-stroke-width=\"1.00\" grid-stroke-opacity=\"1.00\" xaxis-font-family=\"arial\""
          u" xaxis-font-color=\"rgb(0,0,0)\" xaxis-font-size=\"10.00\""
          u" yaxis-font-family=\"arial\" yaxis-font-color=\"rgb(0,0,0)\""
          u" yaxis-font-size=\"10.00\" value-font-family=\"arial\""
          u" value-font-color=\"rgb(0,0,0)\" value-font-size=\"10.00\" value-format=\"number\""
          u" value-decimal-point=\"0\" subdivision=\"5,5\" label-num=\"0\""
          u" minElevation=\"0.000000\" maxElevation=\"100.000000\" colorElevation=\""
          u"rgb(10,50,120);rgb(15,75,165);rgb(30,110,200);rgb(60,160,240);rgb(80,180,250);"
          u"rgb(130,210,255);rgb(160,240,255);rgb(200,250,255);rgb(230,255,255);"
          u"rgb(255,250,220);rgb(255,232,120);rgb(255,192,60);rgb(255,160,0);rgb(255,96,0);"
          u"rgb(255,50,0);rgb(225,20,0);rgb(192,0,0);rgb(165,0,0)\" DrawType=\"contour\""
          u" solidType=\"rect\" grid_visible=\"visible\" outline_visible=\"visible\""
          u" xaxis_visible=\"visible\" yaxis_visible=\"visible\" value_visible=\"hidden\""
          u" data=\"" +
          zeros + u"\"");
}

// Fourteen values meet 3*4 = 12 cells: indexes 0 to 11 are stored, and 12 and 13 are each reported
// on their own. The surplus neither cancels the list nor makes SetAttribute return false.
TEST_F(SvgNodePgTrendContourTest, DataListBeyondTheGridIsReported) {
  EXPECT_TRUE(contour.SetAttribute(u"subdivision", u"3,4"));
  EXPECT_TRUE(contour.SetAttribute(u"data", u"1,2,3,4,5,6,7,8,9,10,11,12,13,14"));
  EXPECT_EQ(std::u16string(contour.Get_data()), u"1,2,3,4,5,6,7,8,9,10,11,12");
  EXPECT_EQ(Reports(),
            (std::vector<std::u16string>{u"error : data index(12) over the range (3,4)",
                                         u"error : data index(13) over the range (3,4)"}));
  // Empty pieces read 0, a trailing comma has no last piece, later cells keep their values.
  contour.SetAttribute(u"data", u" 7 ,,2.5,");
  EXPECT_EQ(std::u16string(contour.Get_data()), u"7,0,2.5,4,5,6,7,8,9,10,11,12");
  contour.Set_data(u"");
  EXPECT_EQ(std::u16string(contour.Get_data()), u"0,0,0,0,0,0,0,0,0,0,0,0");
}

// Also shows that a blank separates the two counts as well as a comma does.
TEST_F(SvgNodePgTrendContourTest, CellsAreAddressedRowMajor) {
  contour.SetAttribute(u"subdivision", u"3 4");
  struct Case {
    const char16_t *name;
    int index; // -1: refused
  };
  // The flat index is i*y + j with y = 4: [1][2] gives 1*4 + 2 = 6 and [2][3] gives 11, the last
  // cell. [3][0] gives 12, one past the end, and is refused. Subscripts that hold no number, or
  // are absent, count as 0, so "data[x]" writes cell 0.
  const Case cases[] = {{u"data[1][2]", 6},
                        {u"data[2][3]", 11},
                        {u"data[0][0]", 0},
                        {u"data[3][0]", -1},
                        {u"data[x]", 0}};
  // Grows by one per case, so each write carries a number of its own.
  double value = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.name));
    contour.Set_data(u"");
    CString text;
    text.Format(u"%g", value);
    EXPECT_TRUE(contour.SetAttribute(c.name, text));
    const double *cells = contour.GetDatas();
    // Looks at all 12 cells, so a value that lands in a wrong or additional cell is caught, and a
    // refused write must leave the whole grid at 0.
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(cells[i], i == c.index ? value : 0.0) << i;
    value += 1;
  }
  // Only the [3][0] case may report; the malformed "data[x]" is accepted silently.
  EXPECT_EQ(Reports(), std::vector<std::u16string>{u"error : data index(12) over the range (3,4)"});
}

// With 2 by 2 cells and 2 labels per cell there are 8 labels, at flat indexes 0 to 7.
TEST_F(SvgNodePgTrendContourTest, LabelsAreIndexedPerCell) {
  contour.SetAttribute(u"subdivision", u"2,2");
  EXPECT_EQ(std::u16string(contour.Get_label()), u"");
  contour.SetAttribute(u"label-num", u"2");
  ASSERT_EQ(contour.Get_label_num(), 2);
  // Label (i, j, k) has the flat index (i*y + j)*n + k.
  EXPECT_TRUE(contour.SetAttribute(u"label[1][0][1]", u" hot "));
  // (1*2 + 0)*2 + 1 = 5. A label written by subscripts keeps its outer blanks, unlike the pieces
  // of a list.
  EXPECT_EQ(contour.GetLabels()[5], CString(u" hot "));
  EXPECT_TRUE(contour.SetAttribute(u"label[2][0][0]", u"x"));
  // (2*2 + 0)*2 + 0 = 8 is one past the last label.
  EXPECT_EQ(Reports(), std::vector<std::u16string>{u"error : label index(8) over the range (2,2)"});

  // Clears " hot " from index 5 first, since a list shorter than the array leaves the later labels
  // as they were.
  contour.Set_label(u"");
  contour.SetAttribute(u"label", u",second");
  const CString text = contour.Get_label();
  EXPECT_EQ(text, CString(u",second"));
  // The second node needs the same shape before it takes the text: list pieces are placed by flat
  // index, and without a label count there is nowhere to put them.
  CSvgNodePgTrendContour other;
  other.Set_subdivision(2, 2);
  other.Set_label_num(2);
  other.Set_label(text);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(other.GetLabels()[i], contour.GetLabels()[i]) << i;
  // Pieces are trimmed, except the last one.
  contour.Set_label(u" a , b ,c ");
  EXPECT_EQ(contour.GetLabels()[0], CString(u"a"));
  EXPECT_EQ(contour.GetLabels()[1], CString(u"b"));
  EXPECT_EQ(contour.GetLabels()[2], CString(u"c "));
  // Eight labels give seven separators, so the five empty labels at the end are written too, and
  // the blank after "c" is kept.
  const std::u16string saved = SavedText(contour);
  EXPECT_NE(saved.find(u" label=\"a,b,c ,,,,,\""), std::u16string::npos);
}

TEST_F(SvgNodePgTrendContourTest, LabelCountOutsideZeroToFourIsRefused) {
  // Has to exist before the refused calls, as it records the message boxes they show.
  qm::ScriptedAnswerer answers;
  contour.Set_label_num(3);
  contour.SetAttribute(u"label-num", u"5");
  contour.Set_label_num(-1);
  EXPECT_EQ(contour.Get_label_num(), 3);
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 2u);
  // The first message says that at most 4 labels are allowed, the second that the count cannot be
  // negative. Each bound has its own text.
  EXPECT_EQ(messages[0].text, CString(u"라벨의 개수는 최대 4개입니다."));
  EXPECT_EQ(messages[1].text, CString(u"라벨의 개수는 음수가 될 수 없습니다."));
  VariableStruct labels;
  ASSERT_TRUE(contour.GetAttribute(u"label", &labels));
  // 5*5 cells with 3 labels each: the arrays, and not just the count, still have the shape from
  // before the refused calls.
  EXPECT_EQ(labels.count, 75);
}

// Index 11 is the last of 12 cells, and -1 and 12 lie just outside. The result is false for a
// stored value as well, so callers cannot use it to detect a failure.
TEST_F(SvgNodePgTrendContourTest, SetValueStoresOnlyInsideTheGrid) {
  contour.Set_subdivision(3, 4);
  EXPECT_FALSE(contour.SetValue(4.5, 11));
  EXPECT_EQ(contour.GetDatas()[11], 4.5);
  EXPECT_FALSE(contour.SetValue(1, -1));
  EXPECT_FALSE(contour.SetValue(1, 12));
  EXPECT_EQ(Reports(),
            (std::vector<std::u16string>{u"error : SetValue over index(CSvgNodePgTrendContour)",
                                         u"error : SetValue over index(CSvgNodePgTrendContour)"}));
}

TEST_F(SvgNodePgTrendContourTest, GetAttributeDescribesGridAndCells) {
  contour.Set_subdivision(3, 4);
  contour.SetValue(2.5, 0);
  // Neither the rebuild nor SetValue raises the flag; handing out an address does, since the node
  // cannot see what is later written through it.
  EXPECT_FALSE(contour.Get_Data_Update());
  VariableStruct cell;
  ASSERT_TRUE(contour.GetAttribute(u"data[0][0]", &cell));
  EXPECT_EQ(cell.type, 2);
  EXPECT_EQ(cell.count, 1);
  // A single cell has count 1 but carries the dimension of the whole grid.
  EXPECT_EQ(std::u16string(cell.dimension), u"[3][4]");
  EXPECT_EQ(std::u16string(cell.value), u"2.500000");
  EXPECT_EQ(cell.pValue, contour.GetDatas());
  EXPECT_TRUE(contour.Get_Data_Update());
  // Lowered again so that the next check proves that asking for "data" raises it by itself.
  contour.Set_Data_Update(false);

  VariableStruct grid;
  ASSERT_TRUE(contour.GetAttribute(u"data", &grid));
  EXPECT_EQ(grid.count, 12);
  EXPECT_TRUE(contour.Get_Data_Update());
  // Flat index 7 is cell [1][3]. The address leads into the live grid, not to a copy, so the write
  // shows at once.
  static_cast<double *>(grid.pValue)[7] = 9;
  EXPECT_EQ(contour.GetDatas()[7], 9.0);

  VariableStruct outside;
  // The name is recognised, hence true. A caller must look at the type or the address before using
  // the result.
  EXPECT_TRUE(contour.GetAttribute(u"data[3][0]", &outside));
  EXPECT_EQ(outside.type, -1);
  EXPECT_EQ(outside.pValue, nullptr);

  struct Case {
    const char16_t *name;
    int type;
    const char16_t *value;
  };
  // The type codes seen here are 0 for integers, 1 for float, 3 for switches and 4 for texts. A
  // colour such as fill has type 4 but an empty value text.
  const Case cases[] = {{u"subdivision", 0, u"3,4"},     {u"label_num", 0, u"0"},
                        {u"width", 1, u"100.000000"},    {u"grid_visible", 3, u"true"},
                        {u"value_visible", 3, u"false"}, {u"value_format", 4, u"number"},
                        {u"solid_type", 4, u"rect"},     {u"fill", 4, u""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.name));
    VariableStruct var;
    EXPECT_TRUE(contour.GetAttribute(c.name, &var));
    EXPECT_EQ(var.type, c.type);
    EXPECT_EQ(std::u16string(var.value), c.value);
  }
  VariableStruct unknown;
  // Reading and writing use different spellings for some attributes: solid_type is read and
  // solidType is written, and neither works the other way round.
  EXPECT_FALSE(contour.GetAttribute(u"solidType", &unknown));
  EXPECT_FALSE(contour.SetAttribute(u"solid_type", u"x"));
}

TEST_F(SvgNodePgTrendContourTest, ValueFormatsSurviveSaveReloadAndCopy) {
  for (const char16_t *format : {u"engineering unit", u"yyyy-mm-dd", u"number"}) {
    SCOPED_TRACE(qm::ToUtf8(format));
    TrendTestPage source;
    auto *node = static_cast<CSvgNodePgTrendContour *>(
        source.CreateSvgObjectType(DEF_NODE_PG_CONTOUR, nullptr));
    node->SetAttribute(u"value-format", format);
    // The code is derived from the format text, so text and code must both come through the
    // reload. Only the code is compared after the clone.
    const int code = node->Get_value_format();
    CSvgHandler loaded;
    auto *copy = dynamic_cast<CSvgNodePgTrendContour *>(ReloadThroughPage(source, node, loaded));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Get_value_format(), code);
    EXPECT_EQ(copy->Get_value_format_text(), CString(format));
    CSvgNodePgTrendContour clone;
    clone.Clone(copy);
    EXPECT_EQ(clone.Get_value_format(), code);
  }
}

TEST_F(SvgNodePgTrendContourTest, SwitchesAndTextsAreSavedFromTheirOwnMembers) {
  // Outline and grid get opposite states, so saving one from the other's member would show. For
  // value_visible, "on" does not count as visible. The three texts all differ from their defaults.
  contour.SetAttribute(u"outline_visible", u"hidden");
  contour.SetAttribute(u"grid_visible", u"visible");
  contour.SetAttribute(u"value_visible", u"on");
  contour.SetAttribute(u"solidType", u"circle");
  contour.SetAttribute(u"DrawType", u"solid");
  contour.SetAttribute(u"draw-shape", u"circle");
  const std::u16string saved = SavedText(contour);
  for (const char16_t *piece :
       {u" outline_visible=\"hidden\"", u" grid_visible=\"visible\"", u" value_visible=\"hidden\"",
        u" solidType=\"circle\"", u" DrawType=\"solid\"", u" draw-shape=\"circle\""})
    EXPECT_NE(saved.find(piece), std::u16string::npos) << qm::ToUtf8(piece);
  contour.SetAttribute(u"DrawType", u"contour");
  EXPECT_EQ(std::u16string(contour.Get_DrawType()), u"contour");
}

// Works because the saved text puts subdivision and label-num ahead of data; values read before
// the shape would be wiped by the rebuild.
TEST_F(SvgNodePgTrendContourTest, PageLoadRebuildsGridBeforeItsValues) {
  TrendTestPage source;
  auto *node = static_cast<CSvgNodePgTrendContour *>(
      source.CreateSvgObjectType(DEF_NODE_PG_CONTOUR, nullptr));
  node->Set_subdivision(2, 3);
  node->Set_label_num(1);
  node->Set_data(u"1.5,-2,3e3,4,5,6");
  node->Set_label(u"a,b,,d,e,f");
  node->Set_fill(1, 2, 3);
  CSvgHandler loaded;
  auto *copy = dynamic_cast<CSvgNodePgTrendContour *>(ReloadThroughPage(source, node, loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Get_subdivision()[0], 2);
  EXPECT_EQ(copy->Get_subdivision()[1], 3);
  // 3e3 comes back as 3000 through "%g", and the empty third label keeps its place, so later
  // labels do not move up.
  EXPECT_EQ(std::u16string(copy->Get_data()), u"1.5,-2,3000,4,5,6");
  EXPECT_EQ(std::u16string(copy->Get_label()), u"a,b,,d,e,f");
  EXPECT_EQ(copy->Get_fill()[2], 3);
  EXPECT_EQ(SavedText(*copy), SavedText(*node));
}

// Uses contents that a trip through text would spoil: six decimals would cut the number to
// 3.141593, and a list would split "a,b" into two labels, pushing "b" into index 3. The clone must
// therefore copy the arrays directly.
TEST_F(SvgNodePgTrendContourTest, CloneCopiesValuesAndLabelsExactly) {
  contour.Set_subdivision(2, 2);
  contour.Set_label_num(1);
  contour.SetValue(3.14159265358979, 1);
  contour.GetLabels()[2] = u"a,b";
  contour.Set_grid_stroke(4, 5, 6);
  CSvgNodePgTrendContour copy;
  copy.Clone(&contour);
  EXPECT_EQ(copy.GetDatas()[1], 3.14159265358979);
  EXPECT_EQ(copy.GetLabels()[2], CString(u"a,b"));
  EXPECT_EQ(copy.GetLabels()[3], CString(u""));
  EXPECT_EQ(copy.Get_grid_stroke()[1], 5);
  EXPECT_EQ(copy.Get_label_num(), 1);
}

// Addresses handed out into the grid stay valid memory when the grid is rebuilt.
TEST_F(SvgNodePgTrendContourTest, HeldAddressesOutliveARebuiltGrid) {
  // 1600 cells put the last value at index 1599, and label [39][39][1] at (39*40 + 39)*2 + 1 =
  // 3199, so the writes below reach the far end of the old arrays.
  contour.Set_subdivision(40, 40);
  contour.Set_label_num(2);
  VariableStruct grid, label;
  ASSERT_TRUE(contour.GetAttribute(u"data", &grid));
  ASSERT_TRUE(contour.GetAttribute(u"label[39][39][1]", &label));
  contour.Set_subdivision(2, 2);
  contour.Set_label_num(1);
  // Writes through the old addresses reach memory that is still owned, not the new grid.
  static_cast<double *>(grid.pValue)[1599] = 7;
  *static_cast<CString *>(label.pValue) = u"still valid";
  EXPECT_EQ(std::u16string(contour.Get_data()), u"0,0,0,0");
  EXPECT_EQ(contour.GetLabels()[3], CString(u""));
  ASSERT_FALSE(Reports().empty());
  // The first message comes from Set_subdivision, when the label count was still 2, hence (2,2,2).
  EXPECT_EQ(Reports().front(), u"warning : contour grid rebuilt as (2,2,2); bound values must be "
                               u"bound again");
  // A new label count alone keeps a held label address valid too.
  VariableStruct held;
  ASSERT_TRUE(contour.GetAttribute(u"label[1][1][0]", &held));
  const size_t before = Reports().size();
  contour.Set_label_num(4);
  *static_cast<CString *>(held.pValue) = u"old labels";
  // With 4 labels per cell, label [1][1][0] moves from index 3 to (1*2 + 1)*4 = 12. It stays empty
  // because the held address still leads to the old array.
  EXPECT_EQ(contour.GetLabels()[12], CString(u""));
  ASSERT_EQ(Reports().size(), before + 1);
  EXPECT_EQ(Reports().back(), u"warning : contour grid rebuilt as (2,2,4); bound values must be "
                              u"bound again");

  // Without a held address a rebuild frees the old grid and reports nothing.
  CQMRProject quiet;
  // A project of its own keeps the messages raised above out of this check.
  CSvgHandler quietPage;
  quietPage.SetProjectClass(&quiet);
  CSvgNodePgTrendContour plain;
  plain.SetSvgHandler(&quietPage);
  plain.Set_subdivision(3, 3);
  EXPECT_TRUE(quiet.GetReports().empty());
}

TEST_F(SvgNodePgTrendContourTest, ShapeWrittenInPlaceRebuildsTheGrid) {
  VariableStruct shape, count;
  ASSERT_TRUE(contour.GetAttribute(u"subdivision", &shape));
  ASSERT_TRUE(contour.GetAttribute(u"label_num", &count));
  // No setter runs for these writes. The node compares the shape with the one its arrays were
  // built for on a later call, here Get_data.
  static_cast<int *>(shape.pValue)[0] = 2;
  static_cast<int *>(shape.pValue)[1] = 1;
  *static_cast<int *>(count.pValue) = 9;
  // The arrays follow the new shape; a label count outside 0 to 4 is undone.
  EXPECT_EQ(std::u16string(contour.Get_data()), u"0,0");
  // Back to 0, the count the arrays were built with. The held address stays usable, as the next
  // write shows.
  EXPECT_EQ(contour.Get_label_num(), 0);
  *static_cast<int *>(count.pValue) = 3;
  EXPECT_EQ(contour.Get_label_num(), 3);
  VariableStruct labels;
  ASSERT_TRUE(contour.GetAttribute(u"label", &labels));
  // 2*1 cells with 3 labels each.
  EXPECT_EQ(labels.count, 6);
  EXPECT_EQ(std::u16string(labels.dimension), u"[2][1][3]");
  EXPECT_FALSE(contour.SetValue(1, 2));
}

TEST_F(SvgNodePgTrendContourTest, EmptyAndOversizedGrids) {
  contour.Set_subdivision(0, -3);
  EXPECT_EQ(contour.GetDatas(), nullptr);
  EXPECT_EQ(std::u16string(contour.Get_data()), u"");
  // An empty grid leaves the data attribute out altogether instead of saving an empty one.
  EXPECT_EQ(SavedText(contour).find(u" data="), std::u16string::npos);
  VariableStruct grid;
  EXPECT_TRUE(contour.GetAttribute(u"data", &grid));
  EXPECT_EQ(grid.pValue, nullptr);

  contour.Set_subdivision(4, 4);
  // The product is 10,000,000,000, which a 32-bit int cannot hold, so the comparison with
  // kMaxCells must not rely on a plain int multiplication. The refusal leaves the 4 by 4 grid in
  // place.
  contour.Set_subdivision(100000, 100000);
  EXPECT_EQ(contour.Get_subdivision()[0], 4);
  EXPECT_EQ(contour.Get_subdivision()[1], 4);
  ASSERT_NE(contour.GetDatas(), nullptr);
  // rfind with position 0 tests only how the message starts; the rest of its wording is free to
  // change.
  EXPECT_EQ(Reports().back().rfind(u"error : subdivision (100000,100000)", 0), 0u);
}

} // namespace
