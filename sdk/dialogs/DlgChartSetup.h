#pragma once
// The chart setup window ("Chart Setup") of a trend chart: a list of its series, "Add" and
// "Remove", and a property grid of the selected series whose every edit is written to the
// series at once (Cancel keeps them too). The series are read and written on the project's
// worker, which draws them.
#include "platform/String.h"

#include <wx/dialog.h>

class CViewProjectServices;
class CSvgNodePgTrend;
class CSvgNodePgTrendSeries;
class wxListCtrl;
class wxListEvent;
class wxPropertyGrid;
class wxPropertyGridEvent;

class CDlgChartSetup : public wxDialog {
public:
  enum Id {
    kIdAdd = 1069,
    kIdRemove = 1070,
    kIdSpare1 = 1071,
    kIdSpare2 = 1072,
    kIdList = 1073,
  };

  CDlgChartSetup(CViewProjectServices *project, CSvgNodePgTrend *trend);

  // One row per series of the trend, in child order, with the series' id.
  void FillList();
  // Removes every property; with a selected series, adds its three groups.
  void BuildGrid();
  // "Add": a series "Series%d" (rows plus one) under the trend, when it is on a page.
  void OnAdd();
  // "Remove": the selected series, when there is one and the trend is on a page.
  void OnRemove();

  wxListCtrl *GetList() const { return m_pList; }
  wxPropertyGrid *GetGrid() const { return m_pGrid; }
  CSvgNodePgTrendSeries *GetSelected() const { return m_pSelected; }

private:
  void OnSelect(wxListEvent &event);
  void OnChanged(wxPropertyGridEvent &event);
  void OnSize(wxSizeEvent &event);

  CViewProjectServices *m_pProject;
  CSvgNodePgTrend *m_pTrend;
  CString m_szSelected;
  CSvgNodePgTrendSeries *m_pSelected = nullptr;
  wxListCtrl *m_pList = nullptr;
  wxPropertyGrid *m_pGrid = nullptr;
};
