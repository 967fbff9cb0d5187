/*
 * Keeps the reported lines in a deque and shows them through a virtual list that asks for each row
 * as it draws. The pane's AddLine turns null texts into empty ones and passes them to the list,
 * which stores the line at once but updates the row count later, in one SyncWithLines for a burst.
 * In between, the row count and m_lines can differ, so drawing, copying and clicking check the row
 * number against m_lines. A click on a line with a source hands that source to the host's find
 * dialog.
 */
#include "app/OutputWnd.h"
#include "app/CommandIds.h"

#include "platform/WxText.h"

#include "app/DlgFind.h"

#include <wx/clipbrd.h>
#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

const wxColour kBackground(80, 80, 80);
const wxColour kErrorColour(255, 192, 0);
const wxColour kWarningColour(0, 176, 240);
const wxColour kInfoColour(80, 220, 120);
constexpr char16_t kSourceMark = u'\u2749';

bool BeginsWith(const CString &text, const char16_t *prefix) {
  return text.Left(CString(prefix).GetLength()) == prefix;
}

} // namespace

COutputList::COutputList(wxWindow *parent, wxWindowID id, IOutputHost *host)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL),
      m_pHost(host) {
  SetBackgroundColour(kBackground);
  Bind(wxEVT_LEFT_DOWN, &COutputList::OnLeftDown, this);
  Bind(wxEVT_CONTEXT_MENU, &COutputList::OnContextMenu, this);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent &) { CopySelection(); }, ID_EDIT_COPY);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent &) { ClearLines(); }, ID_EDIT_CLEAR);
}

wxColour COutputList::ColourFor(const CString &message) {
  if (BeginsWith(message, u"error"))
    return kErrorColour;
  if (BeginsWith(message, u"warning"))
    return kWarningColour;
  return kInfoColour;
}

void COutputList::AddLine(const CString &message, const CString &source) {
  if (m_lines.size() > kLineLimit)
    m_lines.pop_front();
  // The colour is chosen from the bare message: once the mark stands in front, the text no longer
  // begins with "error" or "warning".
  OutputLine line{message, source, ColourFor(message)};
  if (!source.IsEmpty()) {
    const char16_t mark[] = {kSourceMark, 0};
    line.text = CString(mark) + message;
  }
  m_lines.push_back(std::move(line));
  // Bursts of reports update the window once: each count change re-measures every row.
  if (!m_syncPending) {
    m_syncPending = true;
    CallAfter(&COutputList::SyncWithLines);
  }
}

void COutputList::SyncWithLines() {
  // Cleared first, so that a line added from here on queues another update.
  m_syncPending = false;
  // The count must be set before the selection, which has to name an existing row. The newest line
  // becomes the selected one, replacing the user's selection.
  SetItemCount(m_lines.size());
  if (!m_lines.empty())
    SetSelection(static_cast<int>(m_lines.size()) - 1);
  Refresh();
}

void COutputList::ClearLines() {
  // An update still queued from AddLine takes the count from m_lines when it runs, so it shows
  // only lines added after the clearing.
  m_lines.clear();
  SetItemCount(0);
  Refresh();
}

void COutputList::CopySelection() {
  const int selected = GetSelection();
  if (selected == wxNOT_FOUND || static_cast<std::size_t>(selected) >= m_lines.size())
    return;
  // The locker opens the clipboard and closes it again on every return; it tests false when
  // opening failed.
  wxClipboardLocker lock;
  if (!lock)
    return;
  // The clipboard takes ownership of the data object, so it is not deleted here.
  wxTheClipboard->SetData(new wxTextDataObject(ToWx(m_lines[selected].text)));
}

void COutputList::OnDrawItem(wxDC &dc, const wxRect &rect, size_t n) const {
  if (n >= m_lines.size())
    return;
  const OutputLine &line = m_lines[n];
  // A selected row is filled with the info colour, in which an info line would vanish. Inverting
  // 80, 220, 120 gives 175, 35, 135, which stands out.
  const wxColour colour =
      IsSelected(n)
          ? wxColour(255 - line.colour.Red(), 255 - line.colour.Green(), 255 - line.colour.Blue())
          : line.colour;
  dc.SetTextForeground(colour);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const wxString text = ToWx(line.text);
  const wxCoord height = dc.GetCharHeight();
  dc.DrawText(text, rect.x + 2, rect.y + (rect.height - height) / 2);
}

void COutputList::OnDrawBackground(wxDC &dc, const wxRect &rect, size_t n) const {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(IsSelected(n) ? kInfoColour : kBackground));
  dc.DrawRectangle(rect);
}

wxCoord COutputList::OnMeasureItem(size_t) const {
  // Measuring asks GTK for the list's style and pango for its font, and a count change measures
  // every row: every row is one line of the same font, so it is measured once per font.
  if (m_rowHeight == 0)
    m_rowHeight =
        std::max(GetCharHeight() + 2, wxSystemSettings::GetMetric(wxSYS_SMALLICON_Y, this));
  return m_rowHeight;
}

bool COutputList::SetFont(const wxFont &font) {
  // Zero makes the next OnMeasureItem measure again; otherwise the rows would keep the height of
  // the old font.
  m_rowHeight = 0;
  return wxVListBox::SetFont(font);
}

void COutputList::OnLeftDown(wxMouseEvent &event) {
  // Skipping lets the list box's own handling of the press run as well.
  event.Skip();
  const int hit = VirtualHitTest(event.GetPosition().y);
  if (hit == wxNOT_FOUND || static_cast<std::size_t>(hit) >= m_lines.size())
    return;
  SetSelection(hit);
  // A copy, so the text stays valid even if the line leaves m_lines while the dialog works.
  CString source = m_lines[static_cast<std::size_t>(hit)].source;
  if (source.IsEmpty())
    return;
  // A source "#Lamp" is searched as "Lamp"; only one leading # is removed.
  if (source.Left(1) == u"#")
    source = source.Mid(1);
  if (m_pHost == nullptr)
    return;
  m_pHost->ShowFindDialog();
  m_pHost->GetFindDialog()->SearchProject(source);
}

void COutputList::OnContextMenu(wxContextMenuEvent &) {
  // The menu's commands come to this window as wxEVT_MENU and reach the handlers bound in the
  // constructor.
  wxMenu menu;
  menu.Append(ID_EDIT_COPY, wxString::FromUTF8("복사(&C)"));
  menu.Append(ID_EDIT_CLEAR, wxString::FromUTF8("지우기(&C)"));
  PopupMenu(&menu);
  SetFocus();
}

COutputWnd::COutputWnd(wxWindow *parent, wxWindowID id, IOutputHost *host) : wxPanel(parent, id) {
  SetBackgroundColour(kBackground);
  m_pList = new COutputList(this, 2, host);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pList, 1, wxEXPAND);
  SetSizer(sizer);
}

void COutputWnd::AddLine(const char16_t *message, const char16_t *source) {
  m_pList->AddLine(CString(message != nullptr ? message : u""),
                   CString(source != nullptr ? source : u""));
}

void COutputWnd::Clear() {
  m_pList->ClearLines();
}
