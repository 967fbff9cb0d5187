/*
 * Turns one array value into column headings and rows of cell text, then shows them in a report
 * list. MathTableContent::Of does the shaping without touching a control, and FillTable copies its
 * result into the list. The constructor runs on the thread's values once the list exists. Closing
 * goes through the project while the thread pointer is set, and falls to the default handling
 * after ForgetThread.
 */
#include "sdk/dialogs/DlgMathTable.h"

#include "platform/WxText.h"
#include "sdk/core/Dimension.h"
#include "sdk/dialogs/PlotThread.h"
#include "sdk/project/QMRProject.h"

#include <wx/listctrl.h>

#include <algorithm>

namespace {

constexpr int kWidthDialogUnits = 309;
constexpr int kHeightDialogUnits = 176;
constexpr int kMaxRows = 1000;
constexpr int kMaxMatrix = 100;
constexpr int kIndexWidth = 80;
constexpr int kValueWidth = 100;
constexpr int kMargin = 15;
constexpr const char16_t *kMore = u"[...]";

// Labels may be fewer than the elements: with the one row label "first", a vector of three is
// listed as first, [1], [2].
CString LabelOr(const std::vector<CString> &labels, std::size_t i, const CString &fallback) {
  return i < labels.size() ? labels[i] : fallback;
}

CString Indexed(const char16_t *pattern, int i) {
  CString text;
  text.Format(pattern, i);
  return text;
}

} // namespace

MathTableContent MathTableContent::Of(const std::vector<Varix> &values) {
  MathTableContent content;
  // Empty columns are the sign by which FillTable leaves the list and the title alone.
  if (values.size() != 1)
    return content;
  const Varix &value = values.front();
  content.caption = value.GetName();
  const std::vector<int> shape = value.GetShape();
  const std::vector<CString> columns = value.GetColumnLabels();
  const std::vector<CString> rows = value.GetRowLabels();
  const int n = value.GetCount();
  // Column label 0 names the value column; the index column keeps its own heading.
  const auto twoColumns = [&] {
    content.columns = {{u"Index", kIndexWidth}, {LabelOr(columns, 0, u"Value"), kValueWidth}};
  };
  if (shape.empty()) {
    twoColumns();
    content.rows.push_back({LabelOr(rows, 0, u"Value"), value.GetValues(0)});
  } else if (shape.size() == 2) {
    const int r = shape[0], c = shape[1];
    content.columns.push_back({u"Index", kIndexWidth});
    for (int j = 0; j < std::min(c, kMaxMatrix); ++j)
      content.columns.push_back({LabelOr(columns, j, Indexed(u"Col[%d]", j)), kValueWidth});
    // The extra heading has no cells below it: 150 columns give 102 headings but 101 cells a row.
    if (c > kMaxMatrix)
      content.columns.push_back({kMore, kValueWidth});
    for (int i = 0; i < std::min(r, kMaxMatrix); ++i) {
      std::vector<CString> row = {LabelOr(rows, i, Indexed(u"Row[%d]", i))};
      // Elements lie row by row, so the stride is the full c even when fewer columns are listed:
      // with 150 columns, row 1 starts at element 150.
      for (int j = 0; j < std::min(c, kMaxMatrix); ++j)
        row.push_back(value.GetValues(i * c + j));
      content.rows.push_back(std::move(row));
    }
    if (r > kMaxMatrix)
      content.rows.push_back({kMore});
  } else {
    twoColumns();
    for (int i = 0; i < std::min(n, kMaxRows); ++i) {
      // Row labels apply to vectors only; with more dimensions the flat index becomes subscripts,
      // so element 1 of a 2 x 2 x 2 value is [0][0][1].
      const CString index = shape.size() == 1 ? LabelOr(rows, i, Indexed(u"[%d]", i))
                                              : FlatIndexToSubscripts(shape, i);
      content.rows.push_back({index, value.GetValues(i)});
    }
    if (n > kMaxRows)
      content.rows.push_back({kMore});
  }
  return content;
}

CDlgMathTable::CDlgMathTable(CMathTableThread *thread, wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Varix Table", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                   wxCLOSE_BOX),
      m_pThread(thread) {
  SetSize(ConvertDialogToPixels(wxSize(kWidthDialogUnits, kHeightDialogUnits)));
  m_pList = new wxListCtrl(this, kListId, ConvertDialogToPixels(wxPoint(7, 7)),
                           ConvertDialogToPixels(wxSize(295, 162)),
                           wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  // Bound only after m_pList is set, since the handler uses it at every resize.
  Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
    event.Skip();
    const wxSize client = GetClientSize();
    m_pList->SetSize(kMargin, kMargin, client.x - 2 * kMargin, client.y - 2 * kMargin);
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
    if (m_pThread == nullptr) {
      event.Skip();
      return;
    }
    // The event is not skipped here, so the default close handling does not run as well.
    m_pThread->GetProject()->CloseTableThread(m_pThread);
  });
  // Escape acts as the close box. The window has no Cancel button for the dialog's own
  // Escape handling to press, so the key is taken before it.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
      Close();
    else
      event.Skip();
  });
  FillTable(thread->GetValues());
}

void CDlgMathTable::FillTable(const std::vector<Varix> &values) {
  m_pList->ClearAll();
  const MathTableContent content = MathTableContent::Of(values);
  if (content.columns.empty())
    return;
  SetTitle(ToWx(content.caption));
  for (const MathTableContent::Column &column : content.columns)
    m_pList->AppendColumn(ToWx(column.text), wxLIST_FORMAT_LEFT, column.width);
  for (const std::vector<CString> &row : content.rows) {
    // InsertItem fills the first cell and SetItem the others, so each row needs at least one text;
    // the "[...]" row has just that one.
    const long item = m_pList->InsertItem(m_pList->GetItemCount(), ToWx(row.front()));
    for (std::size_t j = 1; j < row.size(); ++j)
      m_pList->SetItem(item, long(j), ToWx(row[j]));
  }
}
