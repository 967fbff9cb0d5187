#pragma once
// The plot and table windows of the array library with the work of their threads: each keeps
// copies of its values, opens its window on the user-interface thread and destroys it when the
// project lets it go. The project's lists own them (CQMRProject::CreatePlotThread).
#include "platform/String.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/varix/Varix.h"

#include <vector>

class CDlgMathTable;
class CDlgPlot;
class CQMRProject;

class CPlotThread : public IWindowThread {
public:
  CPlotThread(CQMRProject *project, std::vector<Varix> values, std::vector<CString> styles,
              int kind);
  ~CPlotThread() override;
  CPlotThread(const CPlotThread &) = delete;
  CPlotThread &operator=(const CPlotThread &) = delete;

  // Makes the window with the project's host window as parent and shows it.
  void Open() override;
  // The window lets go of its view and page and is destroyed; the values are freed.
  void DestroyWindow() override;

  CQMRProject *GetProject() const { return m_pProject; }
  const std::vector<Varix> &GetValues() const { return m_values; }
  const std::vector<CString> &GetStyles() const { return m_styles; }
  int GetKind() const { return m_nKind; }
  // Null before Open and after DestroyWindow.
  CDlgPlot *GetDialog() const { return m_pDialog; }

private:
  CQMRProject *m_pProject;
  std::vector<Varix> m_values;
  std::vector<CString> m_styles;
  int m_nKind;
  CDlgPlot *m_pDialog = nullptr;
};

class CMathTableThread : public IWindowThread {
public:
  CMathTableThread(CQMRProject *project, std::vector<Varix> values);
  ~CMathTableThread() override;
  CMathTableThread(const CMathTableThread &) = delete;
  CMathTableThread &operator=(const CMathTableThread &) = delete;

  void Open() override;
  void DestroyWindow() override;

  CQMRProject *GetProject() const { return m_pProject; }
  const std::vector<Varix> &GetValues() const { return m_values; }
  CDlgMathTable *GetDialog() const { return m_pDialog; }

private:
  CQMRProject *m_pProject;
  std::vector<Varix> m_values;
  CDlgMathTable *m_pDialog = nullptr;
};
