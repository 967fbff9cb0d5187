/*
 * Tests the chart data dialog against a real page loaded in a started program. The fixture writes
 * a small SVG file, loads it and opens the dialog on one of its trends; the tests then compare
 * table cells with the samples held by the series. Keyboard tests pump events until focus or
 * visibility has changed, since the dialog's Enter handling depends on which control has the
 * focus. The last test commits edits while another thread appends samples.
 */
#include "app/DlgChartEditData.h"

#include "app/AppTestSupport.h"
#include "platform/WxText.h"

#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/windowptr.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace qm::test {
namespace {

// T1 has series of 3, 5 and 1 samples, which gives cells to be left empty, and two of them share
// the id "a" to test lookup by id. T2 has no series at all.
constexpr const char *kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="page" width="600" height="400">
	<pg-trend id="T1" x="20" y="20" width="200" height="150" xview-min="0" xview-max="100" yview-min="0" yview-max="100">
		<pg-trendseries id="a" series-type="line" data="1,2 3,4 5,6"></pg-trendseries>
		<pg-trendseries id="b" series-type="line" data="10,20 30,40 50,60 70,80 90,95"></pg-trendseries>
		<pg-trendseries id="a" series-type="line" data="7,8"></pg-trendseries>
	</pg-trend>
	<pg-trend id="T2" x="300" y="20" width="200" height="150"></pg-trend>
</svg>
)";

class ChartDataTable : public testing::Test {
protected:
  // The program must be started first, because its folder receives the page file and its frame
  // becomes the dialog's parent.
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    const std::filesystem::path path = m_program.Folder() / "chart.svg";
    std::ofstream(path) << kPage;
    m_page = qmrLoadSvgPageFile(FromUtf8(path.string()));
    ASSERT_NE(m_page, nullptr);
  }
  // Gives null if the id is missing or belongs to another kind of node.
  CSvgNodePgTrend *Trend(const char16_t *id) {
    return dynamic_cast<CSvgNodePgTrend *>(qmrGetObjectById(m_page, id));
  }
  // The series children in order.
  std::vector<CSvgNodePgTrendSeries *> Series() {
    std::vector<CSvgNodePgTrendSeries *> series;
    for (CSvgNodeBase *child = qmrGetObjectFirstChild(Trend(u"T1")); child != nullptr;
         child = qmrGetObjectNext(child))
      if (auto *one = dynamic_cast<CSvgNodePgTrendSeries *>(child))
        series.push_back(one);
    return series;
  }
  // Waits until the dialog is really on screen, so that focus and key presses can reach it.
  CDlgChartEditData *Open(const char16_t *id) {
    m_dialog = new CDlgChartEditData(&m_program.Frame(), Trend(id));
    m_dialog->Show();
    EXPECT_TRUE(PumpUntil([&] { return m_dialog->IsShownOnScreen(); }));
    return m_dialog.get();
  }
  std::string Cell(long row, int column) {
    return m_dialog->GetTable()->GetItemText(row, column).utf8_string();
  }
  // Types into the editor over the cell and presses Enter there.
  void TypeInto(long row, int column, const char *text) {
    m_dialog->OnCellDoubleClicked(row, column);
    ASSERT_TRUE(m_dialog->GetCellEdit()->IsShown());
    // The dialog commits on Enter only while the editor has the focus, so a key sent earlier would
    // be swallowed without storing anything.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == m_dialog->GetCellEdit(); }));
    m_dialog->GetCellEdit()->ChangeValue(text);
    PressKey(WXK_RETURN);
    // Hiding the editor is the last step of a commit, so once it is hidden both the table and the
    // series have been handled.
    ASSERT_TRUE(PumpUntil([&] { return !m_dialog->GetCellEdit()->IsShown(); }));
  }

  StartedProgram m_program;
  CSvgHandler *m_page = nullptr;
  // Declared after m_program, so the dialog is released before the program whose frame is its
  // parent.
  wxWindowPtr<CDlgChartEditData> m_dialog;
};

TEST_F(ChartDataTable, ShowsEverySeriesSideBySideAsLongAsTheLongest) {
  CDlgChartEditData *dialog = Open(u"T1");
  wxListCtrl *table = dialog->GetTable();
  // One index column plus two for each of the three series: 1 + 2 * 3 = 7.
  ASSERT_EQ(table->GetColumnCount(), 7);
  const char *headers[] = {"Index", "a (X)", "a (Y)", "b (X)", "b (Y)", "a (X)", "a (Y)"};
  for (int c = 0; c < 7; ++c) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    table->GetColumn(c, item);
    EXPECT_EQ(item.GetText().utf8_string(), headers[c]);
  }
  EXPECT_EQ(table->GetColumnWidth(0), 30);
  EXPECT_EQ(table->GetColumnWidth(1), 80);
  // The row count comes from series "b", the longest with 5 samples.
  ASSERT_EQ(table->GetItemCount(), 5);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(4, 0), "5");
  EXPECT_EQ(Cell(2, 1), "5.0");
  EXPECT_EQ(Cell(2, 2), "6.0");
  // The first series ends after 3 samples, so its cells from row 3 on stay empty.
  EXPECT_EQ(Cell(3, 1), "");
  EXPECT_EQ(Cell(4, 2), "");
  EXPECT_EQ(Cell(4, 4), "95.0");
  EXPECT_EQ(Cell(0, 5), "7.0");

  // A trend without series still gets the index column, but no rows.
  wxWindowPtr<CDlgChartEditData> empty(new CDlgChartEditData(&m_program.Frame(), Trend(u"T2")));
  EXPECT_EQ(empty->GetTable()->GetColumnCount(), 1);
  EXPECT_EQ(empty->GetTable()->GetItemCount(), 0);
}

TEST_F(ChartDataTable, EnterWritesTheTypedNumberIntoTheFirstSeriesOfThatId) {
  Open(u"T1");
  const auto series = Series();
  TypeInto(1, 1, "12.345");
  // The typed text stays in full, although the table was filled with one decimal.
  EXPECT_EQ(Cell(1, 1), "12.345");
  EXPECT_DOUBLE_EQ((*series[0]->Get_vdData())[1].x, 12.345);
  // The second series named "a" edits the first of that name.
  TypeInto(0, 6, "-3.5");
  EXPECT_DOUBLE_EQ((*series[0]->Get_vdData())[0].y, -3.5);
  EXPECT_DOUBLE_EQ((*series[2]->Get_vdData())[0].y, 8.0);
  // Text that is not a number is stored as 0.
  TypeInto(0, 4, "abc");
  EXPECT_DOUBLE_EQ((*series[1]->Get_vdData())[0].y, 0.0);
  // Beyond the series' own samples, and the index column: only the table changes.
  TypeInto(4, 1, "9");
  EXPECT_EQ(Cell(4, 1), "9");
  // A row past the end must not make the series grow.
  EXPECT_EQ(series[0]->Get_vdData()->size(), 3u);
  TypeInto(0, 0, "7");
  EXPECT_EQ(Cell(0, 0), "7");
}

TEST_F(ChartDataTable, EnterAndEscapeCloseNothingAndAClickDropsTheEdit) {
  CDlgChartEditData *dialog = Open(u"T1");
  dialog->OnCellDoubleClicked(0, 3);
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dialog->GetCellEdit(); }));
  dialog->GetCellEdit()->ChangeValue("55");
  PressKey(WXK_ESCAPE);
  // Moving the focus to the table makes the next Enter arrive outside the editor, where it must
  // neither commit nor press OK.
  dialog->GetTable()->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() != dialog->GetCellEdit(); }));
  PressKey(WXK_RETURN);
  // The Escape left the editor open with its text; a click elsewhere hides it unstored.
  dialog->OnCellDoubleClicked(1, 3);
  EXPECT_TRUE(dialog->IsShown());
  dialog->OnCellClicked(2, 2);
  EXPECT_FALSE(dialog->GetCellEdit()->IsShown());
  // The typed 55 reached neither the table nor the sample.
  EXPECT_EQ(Cell(0, 3), "10.0");
  EXPECT_DOUBLE_EQ((*Series()[1]->Get_vdData())[0].x, 10.0);
  EXPECT_EQ(dialog->GetEditedRow(), 2);
  // Row -1 stands for a click outside the rows and clears the choice.
  dialog->OnCellClicked(-1, 0);
  EXPECT_EQ(dialog->GetEditedRow(), -1);
  EXPECT_TRUE(dialog->IsShown());
}

// The runtime's sampling thread appends to the same series while a cell is committed.
TEST_F(ChartDataTable, AnEditWhileTheRuntimeSamplesTheSeries) {
  CDlgChartEditData *dialog = Open(u"T1");
  CSvgNodePgTrendSeries *series = Series()[0];
  std::atomic<bool> stop{false};
  // Appends without pause until told to stop, so the commits below overlap with a growing series.
  std::thread sampler([&] {
    for (int i = 0; !stop.load(); ++i)
      series->FlowSeriesAddData(100.0 + i, 1.0);
  });
  for (int i = 0; i < 20; ++i) {
    dialog->OnCellDoubleClicked(0, 2);
    dialog->GetCellEdit()->ChangeValue(wxString::Format("%d", i));
    // Calls the commit directly, so this loop needs neither focus nor event pumping.
    dialog->CommitEditor();
  }
  stop.store(true);
  // The thread has to end before the samples are read below without parking.
  sampler.join();
  EXPECT_EQ(Cell(0, 2), "19");
  // The last of the 20 edits, i = 19, must survive in sample 0 in spite of the appends.
  EXPECT_DOUBLE_EQ((*series->Get_vdData())[0].y, 19.0);
}

} // namespace
} // namespace qm::test
