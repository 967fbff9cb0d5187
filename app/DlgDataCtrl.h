#pragma once
// The modeless "Data Table" window: a contour chart's value grid as a spreadsheet, one row per
// y subdivision and one column per x subdivision. Every edit is written into the chart at
// once; a new row or column count resizes the chart's grid, keeping the values that stay.
#include "platform/String.h"

#include <wx/dialog.h>

#include <vector>

class CSvgNodePgTrendContour;
class wxGrid;
class wxGridEvent;
class wxKeyEvent;
class wxSpinButton;
class wxTextCtrl;

// The message the window sends its owning view when it is closed.
inline constexpr int WM_VIEW_CLOSE_DATA_WINDOW = 33212;

class DlgDataCtrl : public wxDialog {
public:
  enum {
    ID_VALUE = 1137,
    ID_ROWS = 1135,
    ID_ROWS_SPIN = 1133,
    ID_COLS = 1136,
    ID_COLS_SPIN = 1134,
    ID_GRID = 1132,
  };
  static constexpr int kMaxCount = 300;

  DlgDataCtrl(wxWindow *parent, CSvgNodePgTrendContour *chart);

  // The letters that head column n (from 1): A to Y, then AA, AB, ...
  static CString ColumnLetters(int n);

  // Points the window at the chart (null: none) and loads its values.
  void SetContour(CSvgNodePgTrendContour *chart) { m_pContour = chart; }
  void LoadContourData();

  // Applies the typed count of the box (rows or columns): a text that begins with no digit is
  // ignored, 0 becomes 1 and more than 300 becomes 300.
  void ApplyRowsText();
  void ApplyColsText();
  // Reads the cell (0-based data row and column) as a number into its chart value; 0 shows "0".
  void OnCellEditEnd(int row, int col);
  // Empties the selected cells (or the cursor cell): values 0, texts "0".
  void ClearSelection();
  // Pastes tab-separated lines at the cursor cell, asking to grow the table when they do not
  // fit.
  void PasteText(const std::string &utf8);
  // The value box's text into the selected cells (or the cursor cell).
  void OnValueChanged();

  wxGrid *GetGrid() const { return m_pGrid; }
  wxTextCtrl *GetRowsBox() const { return m_pRows; }
  wxTextCtrl *GetColsBox() const { return m_pCols; }
  wxTextCtrl *GetValueBox() const { return m_pValue; }
  wxSpinButton *GetRowsSpin() const { return m_pRowSpin; }
  wxSpinButton *GetColsSpin() const { return m_pColSpin; }

private:
  void ResizeTable(int rows, int cols);
  // Makes the chart's grid the table's size (keeping the values that stay) and, with
  // writeValues or after a resize, writes every value into it.
  void SyncTableToContour(bool writeValues);
  void ApplyCount(wxTextCtrl *box, bool rows);
  void SetCellValue(int row, int col, double value, const wxString &text);
  std::vector<std::pair<int, int>> TargetCells() const;
  void ShowCounts();
  void OnCharHook(wxKeyEvent &event);
  void OnGridKey(wxKeyEvent &event);

  wxSpinButton *m_pColSpin;
  wxSpinButton *m_pRowSpin;
  int m_nCols = 0;
  int m_nRows = 0;
  wxTextCtrl *m_pValue;
  wxTextCtrl *m_pRows;
  wxTextCtrl *m_pCols;
  wxGrid *m_pGrid;
  CSvgNodePgTrendContour *m_pContour;
  // The values of the cells, column by column (index col * rows + row), in full precision.
  std::vector<double> m_values;
};
