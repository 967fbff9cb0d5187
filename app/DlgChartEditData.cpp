/*
 * Shows the samples of a trend's series in a table and writes single typed cells back to them. The
 * constructor fills the table once from copies; after that, clicks and F2 work on the chosen cell
 * held in m_nRow and m_nColumn, where -1 means no cell. One text box is laid over that cell, and
 * Enter sends its text to the table and to the series found through the column header. The series
 * are reached inside RunWhileWorkerParked, because a sampling thread can append to them meanwhile.
 */
#include "app/DlgChartEditData.h"

#include "app/ParkedWork.h"
#include "platform/WxText.h"

#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kIndexWidth = 30;
constexpr int kValueWidth = 80;
constexpr int kSuffixLength = 4; // " (X)" or " (Y)"

// The series children of the trend in child order.
std::vector<CSvgNodePgTrendSeries *> SeriesOf(CSvgNodePgTrend *trend) {
  std::vector<CSvgNodePgTrendSeries *> series;
  for (CSvgNodeBase *child = qmrGetObjectFirstChild(trend); child != nullptr;
       child = qmrGetObjectNext(child))
    if (child->Get_pg_type() == DEF_NODE_PG_TRENDSERIES)
      if (auto *one = dynamic_cast<CSvgNodePgTrendSeries *>(child))
        series.push_back(one);
  return series;
}

// Uses a decimal point whatever the locale: 5 becomes "5.0" and 12.345 becomes "12.3".
wxString OneDecimal(double value) {
  return wxString::FromCDouble(value, 1);
}

} // namespace

CDlgChartEditData::CDlgChartEditData(wxWindow *parent, CSvgNodePgTrend *trend)
    : wxDialog(parent, 348, "Chart Data"), m_pTrend(trend) {
  m_pTable = new wxListCtrl(this, ID_TABLE, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
  // The editor stays out of the sizer, because OpenEditor places it by hand over a cell.
  m_pEdit = new wxTextCtrl(this, ID_CELL_EDIT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_PROCESS_ENTER);
  m_pEdit->Hide();
  auto *ok = new wxButton(this, wxID_OK, wxString::FromUTF8("확인"));
  ok->SetDefault();
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pTable, 1, wxEXPAND | wxALL, 6);
  sizer->Add(ok, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(sizer);
  SetClientSize(ConvertDialogToPixels(wxSize(397, 239)));
  FillTable();

  // Turns a mouse position into a row and column. A miss is reported as row -1, which both click
  // methods test for.
  auto cellAt = [this](const wxPoint &point, long &row, int &column) {
    int flags = 0;
    long sub = -1;
    row = m_pTable->HitTest(point, flags, &sub);
    column = static_cast<int>(sub);
    if (row == wxNOT_FOUND)
      row = -1;
  };
  m_pTable->Bind(wxEVT_LEFT_DOWN, [this, cellAt](wxMouseEvent &event) {
    long row;
    int column;
    cellAt(event.GetPosition(), row, column);
    OnCellClicked(row, column);
    // Skipping lets the list go on with its own handling of the click, such as selecting the row.
    event.Skip();
  });
  m_pTable->Bind(wxEVT_LEFT_DCLICK, [this, cellAt](wxMouseEvent &event) {
    long row;
    int column;
    cellAt(event.GetPosition(), row, column);
    OnCellDoubleClicked(row, column);
  });
  m_pTable->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent &event) {
    if (event.GetKeyCode() == WXK_F2)
      OpenEditor();
  });
  Bind(wxEVT_CHAR_HOOK, &CDlgChartEditData::OnCharHook, this);
}

// Columns "Index", then "<id> (X)" and "<id> (Y)" per series; one row per sample of the
// longest series, a shorter series' cells left empty.
void CDlgChartEditData::FillTable() {
  m_pTable->AppendColumn("Index", wxLIST_FORMAT_LEFT, kIndexWidth);
  std::vector<std::vector<POINTD>> samples;
  std::vector<CString> ids;
  // Ids and samples are copied here, so the slower work of building the table runs on the copies
  // after the worker is released.
  RunWhileWorkerParked([&] {
    for (CSvgNodePgTrendSeries *series : SeriesOf(m_pTrend)) {
      ids.emplace_back(series->Get_id());
      samples.push_back(*series->Get_vdData());
    }
  });
  std::size_t rows = 0;
  for (std::size_t s = 0; s < ids.size(); ++s) {
    m_pTable->AppendColumn(ToWx(ids[s] + u" (X)"), wxLIST_FORMAT_LEFT, kValueWidth);
    m_pTable->AppendColumn(ToWx(ids[s] + u" (Y)"), wxLIST_FORMAT_LEFT, kValueWidth);
    rows = std::max(rows, samples[s].size());
  }
  for (std::size_t row = 0; row < rows; ++row) {
    const long item = m_pTable->InsertItem(static_cast<long>(row),
                                           wxString::Format("%d", static_cast<int>(row + 1)));
    for (std::size_t s = 0; s < samples.size(); ++s) {
      if (row >= samples[s].size())
        continue;
      // Series s owns columns 1 + 2s and 2 + 2s, so the second series (s = 1) fills columns 3 and
      // 4. CommitEditor relies on x being in the odd column.
      const int column = static_cast<int>(1 + 2 * s);
      m_pTable->SetItem(item, column, OneDecimal(samples[s][row].x));
      m_pTable->SetItem(item, column + 1, OneDecimal(samples[s][row].y));
    }
  }
}

void CDlgChartEditData::OnCellClicked(long row, int column) {
  // The choice is cleared first, so a click outside the rows leaves no cell chosen. Text still in
  // the editor is dropped, not committed.
  m_nRow = -1;
  m_nColumn = -1;
  m_pEdit->Hide();
  if (row >= 0) {
    m_nRow = row;
    m_nColumn = column;
  }
}

void CDlgChartEditData::OnCellDoubleClicked(long row, int column) {
  if (row < 0)
    return;
  m_nRow = row;
  m_nColumn = column;
  OpenEditor();
}

void CDlgChartEditData::OpenEditor() {
  if (m_nRow < 0 || m_nColumn < 0)
    return;
  wxRect rect;
  if (m_nColumn != 0) {
    m_pTable->GetSubItemRect(m_nRow, m_nColumn, rect);
  } else {
    // GetItemRect covers the whole row, so the width is cut down to that of the index column.
    m_pTable->GetItemRect(m_nRow, rect);
    rect.width = m_pTable->GetColumnWidth(0);
  }
  // The rectangle is relative to the list, but the editor is a child of the dialog, so the
  // position is converted by way of screen coordinates.
  rect.SetPosition(ScreenToClient(m_pTable->ClientToScreen(rect.GetPosition())));
  m_pEdit->ChangeValue(m_pTable->GetItemText(m_nRow, m_nColumn));
  m_pEdit->SetSize(rect);
  m_pEdit->Show();
  m_pEdit->Raise();
  m_pEdit->SetFocus();
}

// Returns the first series with this id in child order, so with duplicate ids the later ones are
// not reached. Call it with the worker parked, as it walks the live children.
CSvgNodePgTrendSeries *CDlgChartEditData::FindSeries(const CString &id) const {
  for (CSvgNodePgTrendSeries *series : SeriesOf(m_pTrend))
    if (CString(series->Get_id()) == id)
      return series;
  return nullptr;
}

void CDlgChartEditData::CommitEditor() {
  if (m_nRow < 0 || m_nColumn < 0)
    return;
  const wxString text = m_pEdit->GetValue();
  // The table keeps the text just as typed, without rounding it to one decimal.
  m_pTable->SetItem(m_nRow, m_nColumn, text);
  wxListItem header;
  header.SetMask(wxLIST_MASK_TEXT);
  m_pTable->GetColumn(m_nColumn, header);
  CString id = FromWx(header.GetText().Left(256));
  // Cuts the axis suffix off the header to get the id back: "a (X)" has 5 characters, so 1 is kept
  // and the id is "a". The lower bound of 0 covers headers shorter than the suffix.
  id = id.Left(std::max(id.GetLength() - kSuffixLength, 0));
  const CString value = FromWx(text);
  const int row = static_cast<int>(m_nRow);
  // Odd columns hold x and give mode 1; even ones hold y and give mode 0.
  const int mode = m_nColumn % 2 == 1 ? 1 : 0;
  RunWhileWorkerParked([&] {
    if (CSvgNodePgTrendSeries *series = FindSeries(id))
      series->SeriesDataChange(row, mode, value);
  });
  m_pEdit->Hide();
}

// Enter in the cell editor commits it; Enter elsewhere and Escape do nothing.
void CDlgChartEditData::OnCharHook(wxKeyEvent &event) {
  const int key = event.GetKeyCode();
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    if (FindFocus() == m_pEdit)
      CommitEditor();
    // Returning without Skip keeps Enter from reaching the default OK button, which would close
    // the dialog.
    return;
  }
  if (key == WXK_ESCAPE)
    return;
  event.Skip();
}
