/*
 * Lets the user view and change the numbers of a contour chart in a grid that can also be resized.
 * LoadContourData copies the chart's counts and numbers into m_nRows, m_nCols, m_values and the
 * grid. Later edits change the grid and m_values first and then the chart, either one cell through
 * SetCellValue or the whole table through SyncTableToContour. Values lie column after column, so a
 * cell's index is col * m_nRows + row and shifts whenever the row count changes. The chart's data
 * is accessed inside RunWhileWorkerParked.
 */
#include "app/DlgDataCtrl.h"

#include "app/ParkedWork.h"
#include "platform/WxText.h"

#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/svg/SvgNodePgTrendContour.h"

#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <sstream>

namespace {

constexpr const char16_t *kGrowQuestion =
    u"The cell is smaller than the number copied to the clipboard.\nDo you want to increase the "
    u"cell?";
constexpr int kCellWidth = 50;

// Shows up to six significant digits, so 0.1234567 appears as 0.123457 while m_values keeps the
// full number.
wxString ValueText(double value) {
  CString text;
  text.Format(u"%g", value);
  return ToWx(text);
}

double ReadValue(const wxString &text) {
  return qm::ReadDouble(FromWx(text));
}

} // namespace

DlgDataCtrl::DlgDataCtrl(wxWindow *parent, CSvgNodePgTrendContour *chart)
    : wxDialog(parent, 412, "Data Table", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      m_pContour(chart) {
  m_pValue = new wxTextCtrl(this, ID_VALUE);
  m_pRows = new wxTextCtrl(this, ID_ROWS, wxEmptyString, wxDefaultPosition, wxSize(60, -1),
                           wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_DIGITS));
  m_pRowSpin = new wxSpinButton(this, ID_ROWS_SPIN);
  m_pCols = new wxTextCtrl(this, ID_COLS, wxEmptyString, wxDefaultPosition, wxSize(60, -1),
                           wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_DIGITS));
  m_pColSpin = new wxSpinButton(this, ID_COLS_SPIN);
  for (wxSpinButton *spin : {m_pRowSpin, m_pColSpin})
    spin->SetRange(1, kMaxCount);
  m_pGrid = new wxGrid(this, ID_GRID);
  m_pGrid->CreateGrid(0, 0);
  m_pGrid->SetDefaultColSize(kCellWidth);
  m_pGrid->SetRowLabelSize(kCellWidth);
  m_pGrid->SetDefaultCellBackgroundColour(*wxWHITE);
  m_pGrid->SetSelectionMode(wxGrid::wxGridSelectCells);

  auto *controls = new wxBoxSizer(wxHORIZONTAL);
  controls->Add(new wxStaticText(this, wxID_ANY, "Value"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  controls->Add(m_pValue, 1, wxRIGHT, 8);
  controls->Add(new wxStaticText(this, wxID_ANY, "Rows"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  controls->Add(m_pRows);
  controls->Add(m_pRowSpin, 0, wxRIGHT, 8);
  controls->Add(new wxStaticText(this, wxID_ANY, "Cols"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  controls->Add(m_pCols);
  controls->Add(m_pColSpin);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(controls, 0, wxEXPAND | wxALL, 6);
  sizer->Add(m_pGrid, 1, wxEXPAND | wxALL, 6);
  SetSizer(sizer);
  SetMinSize(wxSize(480, 400));
  SetClientSize(ConvertDialogToPixels(wxSize(307, 237)));

  // Typed counts apply when complete (Enter or leaving the box); spin steps at once.
  m_pRows->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { ApplyRowsText(); });
  m_pCols->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { ApplyColsText(); });
  // Skip is needed so that the text box still does its own handling of losing the focus.
  m_pRows->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent &event) {
    ApplyRowsText();
    event.Skip();
  });
  m_pCols->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent &event) {
    ApplyColsText();
    event.Skip();
  });
  m_pRowSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent &event) {
    // ChangeValue sends no text event, so the box is filled quietly and the count is then applied
    // by the explicit call.
    m_pRows->ChangeValue(wxString::Format("%d", event.GetPosition()));
    ApplyRowsText();
  });
  m_pColSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent &event) {
    m_pCols->ChangeValue(wxString::Format("%d", event.GetPosition()));
    ApplyColsText();
  });
  // Runs on each keystroke, so the target cells follow the text while it is being typed.
  m_pValue->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { OnValueChanged(); });
  m_pGrid->Bind(wxEVT_GRID_CELL_CHANGED,
                [this](wxGridEvent &event) { OnCellEditEnd(event.GetRow(), event.GetCol()); });
  m_pGrid->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent &event) {
    // ChangeValue rather than SetValue: a text event here would run OnValueChanged and write to
    // cells just because another one was selected. The row and column come from the event, which
    // names the cell being selected.
    m_pValue->ChangeValue(m_pGrid->GetCellValue(event.GetRow(), event.GetCol()));
    event.Skip();
  });
  // Key events do not travel up to parent windows, so the handler is bound to the cell area as
  // well as to the grid itself.
  m_pGrid->GetGridWindow()->Bind(wxEVT_KEY_DOWN, &DlgDataCtrl::OnGridKey, this);
  m_pGrid->Bind(wxEVT_KEY_DOWN, &DlgDataCtrl::OnGridKey, this);
  Bind(wxEVT_CHAR_HOOK, &DlgDataCtrl::OnCharHook, this);
  // The dialog does not close itself: it queues a message to its parent with its own pointer as
  // payload and leaves the rest to the parent. Without Skip, the default close handling does not
  // run.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) {
    auto *event = new wxThreadEvent(wxEVT_THREAD, WM_VIEW_CLOSE_DATA_WINDOW);
    event->SetPayload<wxWindow *>(this);
    wxQueueEvent(GetParent(), event);
  });
  LoadContourData();
}

CString DlgDataCtrl::ColumnLetters(int n) {
  CString text;
  if (n < 26)
    text.Format(u"%c", static_cast<char16_t>(64 + n));
  else if (n < 676)
    text.Format(u"%c%c", static_cast<char16_t>(64 + n / 26), static_cast<char16_t>(65 + n % 26));
  else
    text.Format(u"%c%c%c", static_cast<char16_t>(64 + n / 676),
                static_cast<char16_t>(65 + (n / 26) % 26), static_cast<char16_t>(65 + n % 26));
  return text;
}

// Replaces the table with the chart's present state. Without a chart it returns and leaves the
// table untouched.
void DlgDataCtrl::LoadContourData() {
  if (m_pContour == nullptr)
    return;
  int cols = 0;
  int rows = 0;
  std::vector<double> values;
  RunWhileWorkerParked([&] {
    // The first count is the columns and the second the rows; negative counts are taken as 0.
    const int *sub = m_pContour->Get_subdivision();
    cols = std::max(sub[0], 0);
    rows = std::max(sub[1], 0);
    if (const double *data = m_pContour->GetDatas())
      values.assign(data, data + static_cast<std::ptrdiff_t>(cols) * rows);
  });
  // If the chart has no data, the copy is empty and this fills it with zeros, so its size matches
  // the counts in either case.
  values.resize(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0.0);
  m_values.clear();
  // With both counts at 0, ResizeTable treats each cell as new and carries over no old values.
  m_nRows = m_nCols = 0;
  m_pGrid->ClearGrid();
  ResizeTable(rows, cols);
  // ResizeTable has just filled m_values with zeros, so the loaded numbers go in only after it.
  m_values = values;
  // With 3 columns and 2 rows, the cell in row 1, column 2 comes from index 2 * 2 + 1 = 5.
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r)
      m_pGrid->SetCellValue(r, c, ValueText(m_values[static_cast<std::size_t>(c * rows + r)]));
  ShowCounts();
  m_pGrid->ForceRefresh();
}

// The table's rows and columns at the end, new cells "0" and their values 0.
void DlgDataCtrl::ResizeTable(int rows, int cols) {
  const int oldRows = m_pGrid->GetNumberRows();
  const int oldCols = m_pGrid->GetNumberCols();
  if (rows > oldRows)
    m_pGrid->AppendRows(rows - oldRows);
  else if (rows < oldRows)
    m_pGrid->DeleteRows(rows, oldRows - rows);
  if (cols > oldCols)
    m_pGrid->AppendCols(cols - oldCols);
  else if (cols < oldCols)
    m_pGrid->DeleteCols(cols, oldCols - cols);
  // The values are laid out anew because the row count is part of the index. Growing from 2 to 3
  // rows moves row 1, column 2 from index 5 to 2 * 3 + 1 = 7.
  std::vector<double> values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0.0);
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      if (c < m_nCols && r < m_nRows && c < oldCols && r < oldRows)
        values[static_cast<std::size_t>(c * rows + r)] =
            m_values[static_cast<std::size_t>(c * m_nRows + r)];
      else
        m_pGrid->SetCellValue(r, c, "0");
    }
  for (int c = 0; c < cols; ++c)
    m_pGrid->SetColLabelValue(c, ToWx(ColumnLetters(c + 1)));
  for (int r = 0; r < rows; ++r)
    m_pGrid->SetRowLabelValue(r, wxString::Format("%d", r + 1));
  // The members change only here, since the loop above still needs the old values and the old row
  // count.
  m_values = std::move(values);
  m_nRows = rows;
  m_nCols = cols;
}

// Brings the chart to the table's counts and values. With writeValues false, it does nothing to
// the chart if the counts already agree; if they differ, the values are written in both cases.
void DlgDataCtrl::SyncTableToContour(bool writeValues) {
  if (m_pContour == nullptr)
    return;
  RunWhileWorkerParked([&] {
    const int *sub = m_pContour->Get_subdivision();
    const bool same = sub[0] == m_nCols && sub[1] == m_nRows;
    if (same && !writeValues)
      return;
    if (!same)
      m_pContour->Set_subdivision(m_nCols, m_nRows);
    // The pointer is fetched after the counts are set, so the copy of m_nRows * m_nCols values
    // goes to data of the new size.
    if (double *data = m_pContour->GetDatas())
      std::copy(m_values.begin(), m_values.end(), data);
    m_pContour->Set_Data_Update(true);
  });
  ShowCounts();
}

// ChangeValue raises no text events, so showing the counts starts no further edit. The spin
// buttons have a range from 1, so a count of 0 is shown there as 1.
void DlgDataCtrl::ShowCounts() {
  m_pRows->ChangeValue(wxString::Format("%d", m_nRows));
  m_pCols->ChangeValue(wxString::Format("%d", m_nCols));
  m_pRowSpin->SetValue(std::max(m_nRows, 1));
  m_pColSpin->SetValue(std::max(m_nCols, 1));
}

void DlgDataCtrl::ApplyRowsText() {
  ApplyCount(m_pRows, true);
}

void DlgDataCtrl::ApplyColsText() {
  ApplyCount(m_pCols, false);
}

void DlgDataCtrl::ApplyCount(wxTextCtrl *box, bool rows) {
  const wxString text = box->GetValue();
  // An empty box or one that does not begin with a digit is ignored, and the table keeps its size.
  if (text.IsEmpty() || !wxIsdigit(text[0]))
    return;
  const int typed = qm::ReadInt(FromWx(text));
  // A typed 0 becomes 1, and a number above kMaxCount becomes kMaxCount. The box is then corrected
  // to show the count in use.
  const int count = std::clamp(typed, 1, kMaxCount);
  if (count != typed)
    box->ChangeValue(wxString::Format("%d", count));
  // Leaving the box after Enter applies the same text a second time; this check makes that second
  // call do nothing.
  if (count == (rows ? m_nRows : m_nCols))
    return;
  ResizeTable(rows ? count : m_nRows, rows ? m_nCols : count);
  SyncTableToContour(true);
}

// Writes one cell to the grid, to m_values and to the chart. It does not check the range, so row
// and col must lie within m_nRows and m_nCols.
void DlgDataCtrl::SetCellValue(int row, int col, double value, const wxString &text) {
  m_pGrid->SetCellValue(row, col, text);
  const std::size_t index = static_cast<std::size_t>(col * m_nRows + row);
  m_values[index] = value;
  if (m_pContour != nullptr)
    RunWhileWorkerParked([&] { m_pContour->SetValue(value, static_cast<int>(index)); });
}

void DlgDataCtrl::OnCellEditEnd(int row, int col) {
  if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
    return;
  const wxString text = m_pGrid->GetCellValue(row, col);
  const double value = ReadValue(text);
  // Text that reads as zero is replaced by "0"; other text stays as it was typed.
  SetCellValue(row, col, value, value == 0 ? wxString("0") : text);
}

// The selected cells, or the cursor cell without a selection.
std::vector<std::pair<int, int>> DlgDataCtrl::TargetCells() const {
  std::vector<std::pair<int, int>> cells;
  for (const wxGridBlockCoords &block : m_pGrid->GetSelectedBlocks())
    for (int r = block.GetTopRow(); r <= block.GetBottomRow(); ++r)
      for (int c = block.GetLeftCol(); c <= block.GetRightCol(); ++c)
        cells.emplace_back(r, c);
  // Before any cell is current the cursor is at -1, and the result is then empty.
  if (cells.empty() && m_pGrid->GetGridCursorRow() >= 0 && m_pGrid->GetGridCursorCol() >= 0)
    cells.emplace_back(m_pGrid->GetGridCursorRow(), m_pGrid->GetGridCursorCol());
  return cells;
}

void DlgDataCtrl::ClearSelection() {
  for (const auto &[row, col] : TargetCells())
    SetCellValue(row, col, 0.0, "0");
}

void DlgDataCtrl::OnValueChanged() {
  // The cells are collected first; with none there is nothing to write to.
  const auto cells = TargetCells();
  if (cells.empty())
    return;
  const wxString text = m_pValue->GetValue();
  const double value = ReadValue(text);
  for (const auto &[row, col] : cells) {
    // The text is shown as typed, even when it is unfinished. The chart is updated once after the
    // loop instead of parking the worker for each cell.
    m_pGrid->SetCellValue(row, col, text);
    m_values[static_cast<std::size_t>(col * m_nRows + row)] = value;
  }
  m_pGrid->ForceRefresh();
  SyncTableToContour(true);
}

// Pastes lines of tab-separated cells with the top left corner at the cursor. The text is first
// split completely, because its size decides whether the table has to grow.
void DlgDataCtrl::PasteText(const std::string &utf8) {
  std::vector<std::vector<std::string>> block;
  std::istringstream lines(utf8);
  std::string line;
  while (std::getline(lines, line)) {
    // Lines ending in CR LF keep the CR after getline, and it would otherwise end up in the last
    // cell.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // Empty lines take up no row, so the lines after them move up.
    if (line.empty())
      continue;
    std::vector<std::string> cells;
    std::istringstream parts(line);
    std::string cell;
    // Empty cells between tabs are kept, as in "1", tab, tab, "2", which gives three cells. A tab
    // at the end of a line adds none.
    while (std::getline(parts, cell, '\t'))
      cells.push_back(cell);
    block.push_back(std::move(cells));
  }
  if (block.empty())
    return;
  const int top = std::max(m_pGrid->GetGridCursorRow(), 0);
  const int left = std::max(m_pGrid->GetGridCursorCol(), 0);
  std::size_t width = 0;
  for (const auto &cells : block)
    width = std::max(width, cells.size());
  // A block of 3 lines and 2 columns pasted at row 2, column 1 needs 5 rows and 3 columns. The
  // limit also means that a table already at kMaxCount is not asked to grow further.
  const int needRows = std::min(top + static_cast<int>(block.size()), kMaxCount);
  const int needCols = std::min(left + static_cast<int>(width), kMaxCount);
  if ((needRows > m_nRows || needCols > m_nCols) &&
      qm::MessageBox(kGrowQuestion, CString(), qm::MB_YESNO) == qm::IDYES) {
    // Taking the larger count in each direction means that a paste never shrinks the table.
    ResizeTable(std::max(needRows, m_nRows), std::max(needCols, m_nCols));
    // The chart must get the new counts before the cells are written, because SetCellValue
    // computes its index from the new row count.
    SyncTableToContour(false);
  }
  for (std::size_t i = 0; i < block.size(); ++i)
    for (std::size_t j = 0; j < block[i].size(); ++j) {
      const int row = top + static_cast<int>(i);
      const int col = left + static_cast<int>(j);
      // If the user declines to grow the table, or the limit is reached, the cells outside are
      // dropped and the rest are still pasted.
      if (row >= m_nRows || col >= m_nCols)
        continue;
      m_pGrid->SetCellValue(row, col, wxString::FromUTF8(block[i][j]));
      // Setting a grid cell from code sends no change event, so the edit handler is called
      // directly to store the value.
      OnCellEditEnd(row, col);
    }
  m_pGrid->ForceRefresh();
}

// Ctrl+V pastes the clipboard's text, Delete empties the selection.
void DlgDataCtrl::OnGridKey(wxKeyEvent &event) {
  if (event.GetKeyCode() == 'V' && event.ControlDown()) {
    wxTextDataObject data;
    {
      // The inner scope closes the clipboard before PasteText runs, which may stop to ask a
      // question. If the clipboard cannot be opened or holds no text, nothing is pasted.
      wxClipboardLocker lock;
      if (!lock || !wxTheClipboard->GetData(data))
        return;
    }
    PasteText(data.GetText().utf8_string());
    return;
  }
  if (event.GetKeyCode() == WXK_DELETE) {
    ClearSelection();
    return;
  }
  event.Skip();
}

// Enter and Escape go to the focused control only: they neither close the window nor press a
// default button.
void DlgDataCtrl::OnCharHook(wxKeyEvent &event) {
  const int key = event.GetKeyCode();
  if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    // Lets the normal key events still be sent to the focused control although this hook counts as
    // handled, so Enter in the count boxes still applies the count.
    event.DoAllowNextEvent();
    return;
  }
  event.Skip();
}
