#pragma once
// The plot window of the array library (caption "Plot Chart"): a view of its own shows an
// external page of the project ("Plot_page" and a new object id) holding one chart of the
// plotted values. The view, page and chart are made, laid out and dropped while the project's
// worker is parked, since the worker draws them. The close box hands the window to the project
// (CQMRProject::ClosePlotThread), which destroys it after the handler has returned.
#include "platform/String.h"
#include "sdk/dialogs/PlotChart.h"

#include <wx/dialog.h>

class CPlotThread;
class CQMRProject;
class CQMRView;
class CSvgHandler;

class CDlgPlot : public wxDialog {
public:
  CDlgPlot(CPlotThread *thread, wxWindow *parent);

  // Makes the view and the page with the chart of the thread's values, and draws it. An
  // unknown kind shows "Not support chart type." and leaves the window empty.
  void OnInitDialog();
  // Drops the view and the page; the window no longer asks the thread anything.
  void OnDestroy();

  const CString &GetPageName() const { return m_szPageName; }
  CQMRView *GetView() const { return m_pView; }
  CSvgHandler *GetPage() const { return m_pPage; }
  const CPlotChart &GetChart() const { return m_chart; }

private:
  void OnClose(wxCloseEvent &event);
  void OnSize(wxSizeEvent &event);

  CPlotThread *m_pThread;
  CQMRProject *m_pProject;
  CString m_szPageName;
  CQMRView *m_pView = nullptr;
  CSvgHandler *m_pPage = nullptr;
  CPlotChart m_chart;
};
