#pragma once
// The modal "Chart Data" table: every series of a trend chart as an x and a y column of its
// samples, one row per sample. A cell typed over and committed with Enter is written into its
// series' sample; Enter and Escape never close the dialog.
#include "platform/String.h"

#include <wx/dialog.h>

class CSvgNodePgTrend;
class CSvgNodePgTrendSeries;
class wxKeyEvent;
class wxListCtrl;
class wxTextCtrl;

class CDlgChartEditData : public wxDialog {
public:
  enum {
    ID_TABLE = 1077,
    ID_CELL_EDIT = 1032,
  };

  CDlgChartEditData(wxWindow *parent, CSvgNodePgTrend *trend);

  // A click on a cell (row -1: outside the rows) chooses it and hides the editor.
  void OnCellClicked(long row, int column);
  // Chooses the cell and opens the editor over it.
  void OnCellDoubleClicked(long row, int column);
  // Opens the editor over the chosen cell; nothing without one.
  void OpenEditor();
  // Writes the editor's text into the chosen cell and its series' sample, then hides it.
  void CommitEditor();

  wxListCtrl *GetTable() const { return m_pTable; }
  wxTextCtrl *GetCellEdit() const { return m_pEdit; }
  long GetEditedRow() const { return m_nRow; }
  int GetEditedColumn() const { return m_nColumn; }

private:
  void FillTable();
  void OnCharHook(wxKeyEvent &event);
  CSvgNodePgTrendSeries *FindSeries(const CString &id) const;

  wxListCtrl *m_pTable;
  CSvgNodePgTrend *m_pTrend;
  long m_nRow = -1;
  int m_nColumn = -1;
  wxTextCtrl *m_pEdit;
};
