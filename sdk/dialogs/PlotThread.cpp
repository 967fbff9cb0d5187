/*
 * Opens and closes the plot and table windows over values that each thread object holds itself.
 * Open does nothing while a window exists. DestroyWindow first has the dialog detach itself, then
 * destroys it and nulls the pointer, so the destructors can call it again without harm.
 */
#include "sdk/dialogs/PlotThread.h"

#include "sdk/dialogs/DlgMathTable.h"
#include "sdk/dialogs/DlgPlot.h"
#include "sdk/dialogs/HostWindow.h"
#include "sdk/project/QMRProject.h"

CPlotThread::CPlotThread(CQMRProject *project, std::vector<Varix> values,
                         std::vector<CString> styles, int kind)
    : m_pProject(project), m_values(std::move(values)), m_styles(std::move(styles)), m_nKind(kind) {
}

CPlotThread::~CPlotThread() {
  DestroyWindow();
}

void CPlotThread::Open() {
  if (m_pDialog != nullptr)
    return;
  m_pDialog = new CDlgPlot(this, LiveWindow(m_pProject->GetHostWindow()));
  m_pDialog->Show();
  // The chart is made from the event loop: this call may run inside a wait on the worker,
  // where no other rendezvous can start.
  m_pDialog->CallAfter(&CDlgPlot::OnInitDialog);
}

void CPlotThread::DestroyWindow() {
  if (m_pDialog != nullptr) {
    m_pDialog->OnDestroy();
    m_pDialog->Destroy();
    m_pDialog = nullptr;
  }
  // This runs even if no window was ever opened. Styles and kind stay, but the values are gone, so
  // an Open after this would make a window over an empty list.
  m_values.clear();
}

CMathTableThread::CMathTableThread(CQMRProject *project, std::vector<Varix> values)
    : m_pProject(project), m_values(std::move(values)) {}

CMathTableThread::~CMathTableThread() {
  DestroyWindow();
}

void CMathTableThread::Open() {
  if (m_pDialog != nullptr)
    return;
  m_pDialog = new CDlgMathTable(this, LiveWindow(m_pProject->GetHostWindow()));
  m_pDialog->Show();
}

void CMathTableThread::DestroyWindow() {
  if (m_pDialog != nullptr) {
    m_pDialog->ForgetThread();
    m_pDialog->Destroy();
    m_pDialog = nullptr;
  }
  m_values.clear();
}
