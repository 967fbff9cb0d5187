/*
 * Checks the contour chart's data table against a chart on a page loaded in the started program.
 * The fixture writes a small SVG page, loads it through the library and opens the dialog on its
 * chart. The tests of values then compare two sides: the text a cell shows, through Cell, and the
 * number the chart holds, through Value. Both helpers take the row first, although the chart
 * stores its numbers column by column. Counts entered through TypeCount are awaited with
 * PumpUntil, while direct calls to the dialog's methods are checked at once.
 */
#include "app/DlgDataCtrl.h"

#include "app/AppTestSupport.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodePgTrendContour.h"

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/windowptr.h>

#include <fstream>

namespace qm::test {
namespace {

// A single Z is left out, so 25 is Y and 26 is already AA. From 26 to 675 the first letter counts
// whole groups of 26 and the second the rest: 300 - 26 = 274 = 10 * 26 + 14, which gives K and O.
TEST(ContourColumnLetters, SkipZAlone) {
  const struct {
    int n;
    const char *letters;
  } cases[] = {{1, "A"},   {10, "J"},   {25, "Y"},   {26, "AA"},  {51, "AZ"},
               {52, "BA"}, {300, "KO"}, {675, "YZ"}, {676, "AAA"}};
  for (const auto &c : cases)
    EXPECT_EQ(ToUtf8(DlgDataCtrl::ColumnLetters(c.n)), c.letters) << c.n;
}

// A 10 x 10 contour chart whose value number i is i, except value 99, which has more digits
// than a cell shows.
class ContourDataTable : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    std::string data;
    // Each value equals its own index, so a wrong row or column shows up as a wrong number: column
    // 1, row 2 must hold 1 * 10 + 2 = 12.
    for (int i = 0; i < 99; ++i)
      data += std::to_string(i) + ",";
    data += "1.23456789";
    const std::filesystem::path path = m_program.Folder() / "contour.svg";
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        << "<svg id=\"page\" width=\"600\" height=\"400\">\n"
                        << "<pg-trend-contour id=\"C1\" x=\"20\" y=\"20\" width=\"200\" "
                           "height=\"150\" subdivision_x=\"10\" subdivision_y=\"10\" data=\""
                        << data << "\"></pg-trend-contour>\n</svg>\n";
    m_page = qmrLoadSvgPageFile(FromUtf8(path.string()));
    ASSERT_NE(m_page, nullptr);
    m_chart = dynamic_cast<CSvgNodePgTrendContour *>(qmrGetObjectById(m_page, u"C1"));
    ASSERT_NE(m_chart, nullptr);
    // The index arithmetic of the tests needs the subdivisions to have been read from the page, so
    // a failed parse stops here.
    ASSERT_EQ(m_chart->Get_subdivision()[0], 10);
    m_dialog = new DlgDataCtrl(&m_program.Frame(), m_chart);
    m_dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsShownOnScreen(); }));
  }
  std::string Cell(int row, int col) {
    return m_dialog->GetGrid()->GetCellValue(row, col).utf8_string();
  }
  // The chart's value at x index col, y index row.
  double Value(int row, int col) {
    // The row count is read from the chart on each call, so the index stays right after a resize:
    // row 9, column 9 is element 99 with ten rows and element 117 with twelve.
    return m_chart->GetDatas()[col * m_chart->Get_subdivision()[1] + row];
  }
  std::pair<int, int> ChartSize() {
    return {m_chart->Get_subdivision()[0], m_chart->Get_subdivision()[1]};
  }
  // Puts the count into the box and presses Enter there, as the box reports it.
  void TypeCount(wxTextCtrl *box, const char *text) {
    // ChangeValue sends no text event, so the Enter event made below is the sole trigger.
    box->ChangeValue(text);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
    enter.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(enter);
  }

  StartedProgram m_program;
  CSvgHandler *m_page = nullptr;
  CSvgNodePgTrendContour *m_chart = nullptr;
  // Declared last and so destroyed first, while the program that owns the parent frame still
  // exists.
  wxWindowPtr<DlgDataCtrl> m_dialog;
};

TEST_F(ContourDataTable, ShowsTheValuesColumnByColumnUnderLetters) {
  wxGrid *grid = m_dialog->GetGrid();
  ASSERT_EQ(grid->GetNumberRows(), 10);
  ASSERT_EQ(grid->GetNumberCols(), 10);
  EXPECT_EQ(grid->GetColLabelValue(0), "A");
  EXPECT_EQ(grid->GetColLabelValue(9), "J");
  EXPECT_EQ(grid->GetRowLabelValue(9), "10");
  EXPECT_EQ(Cell(2, 1), "12");
  // The cell rounds to six significant digits, while the chart keeps 1.23456789.
  EXPECT_EQ(Cell(9, 9), "1.23457");
  EXPECT_EQ(m_dialog->GetRowsBox()->GetValue(), "10");
  EXPECT_EQ(m_dialog->GetColsBox()->GetValue(), "10");
}

TEST_F(ContourDataTable, CountsResizeTheChartKeepingTheValuesThatStay) {
  TypeCount(m_dialog->GetRowsBox(), "12");
  ASSERT_TRUE(PumpUntil([&] { return ChartSize() == std::pair{10, 12}; }));
  EXPECT_EQ(m_dialog->GetGrid()->GetRowLabelValue(11), "12");
  EXPECT_EQ(Cell(11, 3), "0");
  EXPECT_DOUBLE_EQ(Value(2, 1), 12.0);
  EXPECT_DOUBLE_EQ(Value(9, 9), 1.23456789) << "a full write-back keeps what the cell hides";
  EXPECT_DOUBLE_EQ(Value(11, 9), 0.0);

  TypeCount(m_dialog->GetColsBox(), "8");
  ASSERT_TRUE(PumpUntil([&] { return ChartSize() == std::pair{8, 12}; }));
  EXPECT_EQ(m_dialog->GetGrid()->GetNumberCols(), 8);
  EXPECT_DOUBLE_EQ(Value(2, 1), 12.0);

  // "12" typed in Cols goes straight from 8 to 12: column H keeps its values.
  TypeCount(m_dialog->GetColsBox(), "12");
  ASSERT_TRUE(PumpUntil([&] { return ChartSize() == std::pair{12, 12}; }));
  // Column H has index 7, the last one kept at eight columns. Had the count passed through 1 on
  // its way to 12, its 75 (7 * 10 + 5) would have been lost.
  EXPECT_DOUBLE_EQ(Value(5, 7), 75.0);

  // The second case starts from the single column the first one leaves, so the order takes the
  // table from its smallest to its largest width.
  const struct {
    const char *typed;
    const char *shown;
    int cols;
  } bounds[] = {{"0", "1", 1}, {"500", "300", 300}};
  for (const auto &c : bounds) {
    m_dialog->GetColsBox()->ChangeValue(c.typed);
    m_dialog->ApplyColsText();
    EXPECT_EQ(m_dialog->GetColsBox()->GetValue(), c.shown);
    EXPECT_EQ(ChartSize().first, c.cols);
  }
}

TEST_F(ContourDataTable, EditsPasteAndClearWriteSingleValues) {
  wxGrid *grid = m_dialog->GetGrid();
  // Setting a cell from code raises no edit event, hence the explicit OnCellEditEnd. Text that is
  // no number counts as 0, in the cell and in the chart.
  grid->SetCellValue(0, 0, "abc");
  m_dialog->OnCellEditEnd(0, 0);
  EXPECT_EQ(Cell(0, 0), "0");
  EXPECT_DOUBLE_EQ(Value(0, 0), 0.0);
  grid->SetCellValue(1, 0, "2.5");
  m_dialog->OnCellEditEnd(1, 0);
  EXPECT_DOUBLE_EQ(Value(1, 0), 2.5);

  // A 3 x 3 block at (9, 9) grows the table to 11 x 11 once the user agrees.
  grid->SetGridCursor(8, 8);
  ScriptedAnswerer answers;
  answers.Push(IDYES);
  // The cursor is at index 8, so three lines and three fields need 8 + 3 = 11 rows and columns.
  // The line break at the end must not count as a fourth line.
  m_dialog->PasteText("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9\r\n");
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text),
            "The cell is smaller than the number copied to the clipboard.\nDo you want to "
            "increase the cell?");
  EXPECT_EQ(ChartSize(), (std::pair{11, 11}));
  EXPECT_DOUBLE_EQ(Value(8, 8), 1.0);
  EXPECT_DOUBLE_EQ(Value(10, 10), 9.0);
  EXPECT_DOUBLE_EQ(Value(2, 1), 12.0);

  // With no selection left, clearing falls back to the cursor cell.
  grid->ClearSelection();
  grid->SetGridCursor(2, 1);
  m_dialog->ClearSelection();
  EXPECT_EQ(Cell(2, 1), "0");
  EXPECT_DOUBLE_EQ(Value(2, 1), 0.0);

  // The value box writes every selected cell.
  grid->SelectBlock(0, 2, 1, 3);
  // SetValue sends a text event, unlike ChangeValue, and that event makes the dialog write the
  // four selected cells.
  m_dialog->GetValueBox()->SetValue("7.5");
  EXPECT_EQ(Cell(1, 3), "7.5");
  EXPECT_DOUBLE_EQ(Value(0, 2), 7.5);
  EXPECT_DOUBLE_EQ(Value(1, 3), 7.5);
}

// The keys reach the dialog's key hook first: neither closes the window.
TEST_F(ContourDataTable, EnterAndEscapeCloseNothing) {
  int closes = 0;
  wxWindow *closed = nullptr;
  const auto count = [&](wxThreadEvent &event) {
    ++closes;
    closed = event.GetPayload<wxWindow *>();
  };
  m_program.Frame().Bind(wxEVT_THREAD, count, WM_VIEW_CLOSE_DATA_WINDOW);
  for (int key : {WXK_ESCAPE, WXK_RETURN}) {
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = key;
    press.SetEventObject(m_dialog.get());
    m_dialog->GetEventHandler()->ProcessEvent(press);
    // Lets a close message that was merely queued arrive before the checks.
    PumpPending();
    EXPECT_TRUE(m_dialog->IsShown()) << key;
  }
  EXPECT_EQ(closes, 0);
  // Its close box asks the view to destroy it.
  m_dialog->Close();
  ASSERT_TRUE(PumpUntil([&] { return closes == 1; }));
  EXPECT_EQ(closed, m_dialog.get());
  // The handler refers to locals of this test, so it must be unbound before they go out of scope.
  m_program.Frame().Unbind(wxEVT_THREAD, count, WM_VIEW_CLOSE_DATA_WINDOW);
}

} // namespace
} // namespace qm::test
