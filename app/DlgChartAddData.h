#pragma once
// The modal "Series Setup" dialog: the series of a 2D trend chart or of a 3D scatter chart
// listed by id, and the selected one's attributes in a property grid. Every grid change is
// written into the series at once and marks its page or scene modified; OK and Cancel only
// close, so nothing is undone.
#include "platform/String.h"

#include <wx/dialog.h>

class CSvgNodePgTrend;
class CSvgNodePgTrendSeries;
class CX3D_ScatterChart;
class CX3D_Series;
class wxButton;
class wxListCtrl;
class wxPGProperty;
class wxPropertyGrid;
class wxStaticText;

class CDlgChartAddData : public wxDialog {
public:
  enum {
    ID_GRID = 2,
    ID_ADD = 1059,
    ID_REMOVE = 1062,
    ID_SERIES_LIST = 1060,
  };
  enum Kind { kNoChart = -1, kTrend = 0, kChart3D = 1 };

  explicit CDlgChartAddData(wxWindow *parent);

  // The caller's choice of chart before the dialog is shown; the nodes stay the page's.
  void SetTrend(CSvgNodePgTrend *trend);
  void SetChart3D(CX3D_ScatterChart *chart);

  // The list anew from the chart's series children, in child order.
  void FillSeriesList();
  // A row's state changed: its series (the first child of that id) becomes the current one.
  void OnSeriesItemChanged(long row);
  // A click on a row remembers its name without showing its series.
  void OnSeriesClicked(long row);
  void OnAddSeries();
  void OnRemoveSeries();
  // Writes the changed row's value into the current series.
  void OnPropertyChanged(wxPGProperty *row);

  int GetKind() const { return m_nKind; }
  const CString &GetSelectedName() const { return m_strSelectedName; }
  CSvgNodePgTrendSeries *GetCurrentTrendSeries() const { return m_pTrendSeries; }
  CX3D_Series *GetCurrent3DSeries() const { return m_p3DSeries; }
  wxPropertyGrid *GetGrid() const { return m_pGrid; }
  wxListCtrl *GetSeriesList() const { return m_pList; }
  // The window of the list that draws its rows and takes their clicks.
  wxWindow *GetListRowsWindow() const;

private:
  void BuildTrendSeriesGrid();
  void BuildChartSeriesGrid();
  void ApplyTrendSeriesProperty(const CString &name, const CString &text);
  void ApplyChartSeriesProperty(const CString &name, const CString &text);
  void MarkModified();
  void LayOut();

  int m_nKind = kNoChart;
  long m_nClickedItem = -1;
  CSvgNodePgTrend *m_pTrend = nullptr;
  CSvgNodePgTrendSeries *m_pTrendSeries = nullptr;
  CX3D_ScatterChart *m_pChart3D = nullptr;
  CX3D_Series *m_p3DSeries = nullptr;
  CString m_strSelectedName;
  // Set while the list is refilled, whose own selection changes pick nothing.
  bool m_bFilling = false;
  wxStaticText *m_pSeriesLabel;
  wxStaticText *m_pPropertiesLabel;
  wxPropertyGrid *m_pGrid;
  wxButton *m_pAdd;
  wxButton *m_pRemove;
  wxListCtrl *m_pList;
};
