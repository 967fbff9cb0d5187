#pragma once
// The table window of the array library (caption "Varix Table"): the elements of one value in
// a report list, at most 1000 rows (100 x 100 for a matrix) with "[...]" for the rest. It lives
// on the user-interface thread; its close box hands it to the project, which destroys it.
#include "platform/String.h"
#include "sdk/varix/Varix.h"

#include <wx/dialog.h>

#include <vector>

class CMathTableThread;
class wxListCtrl;

// What the list shows: columns with their widths, rows of cell texts, the window caption.
struct MathTableContent {
  struct Column {
    CString text;
    int width;
  };
  std::vector<Column> columns;
  std::vector<std::vector<CString>> rows;
  // Empty when the list stays empty (the caption is left).
  CString caption;

  // The content for the values: empty unless there is exactly one.
  static MathTableContent Of(const std::vector<Varix> &values);
};

class CDlgMathTable : public wxDialog {
public:
  static constexpr int kListId = 1105;

  CDlgMathTable(CMathTableThread *thread, wxWindow *parent);
  // The thread is going: the window no longer asks it anything.
  void ForgetThread() { m_pThread = nullptr; }
  wxListCtrl *GetList() const { return m_pList; }

private:
  void FillTable(const std::vector<Varix> &values);

  CMathTableThread *m_pThread;
  wxListCtrl *m_pList;
};
