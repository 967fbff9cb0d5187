#include "sdk/dialogs/DlgDBList.h"

#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "platform/WindowStacking.h"
#include "platform/WxText.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/JsonBuilder.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBDataStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/db/TagValueText.h"
#include "sdk/dialogs/HostWindow.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/listctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <mutex>

namespace {

constexpr int kWidthDialogUnits = 229;
constexpr int kHeightDialogUnits = 264;
constexpr int kMargin = 5;

// The sizes of a dimension text split at its brackets; false for a size below 1 or more sizes
// than the window takes.
bool ReadDimensions(const CString &suffix, std::vector<int> &sizes) {
  int pos = 0;
  for (CString piece = suffix.Tokenize(u"[]", pos); pos >= 0; piece = suffix.Tokenize(u"[]", pos)) {
    piece.Trim();
    const int size = int(qm::ReadLong(piece.GetString()));
    if (size < 1 || sizes.size() == CDlgDBList::kMaxDimensions)
      return false;
    sizes.push_back(size);
  }
  return true;
}

// A scalar's live value text by its type (a bool in lower case, unlike array elements); empty
// for other types.
CString ScalarText(const DBDataStruct &tag) {
  switch (tag.type) {
  case DEF_BOOL:
    return *static_cast<const std::uint8_t *>(tag.pValue) == 1 ? u"true" : u"false";
  case DEF_INT:
  case DEF_FLOAT:
  case DEF_DOUBLE:
  case DEF_STRING:
    return FormatTagValueElement(&tag, 0);
  default:
    return CString();
  }
}

// True when the project's time is its elapsed run time rather than the system's date and time.
bool OnRunTime() {
  const CQMRProject *project = qmrGetActiveProject();
  return project != nullptr && project->GetTimeMode() != ProjectTimeMode::System;
}

// A run time in 100 ns units as the simulation time is shown: hours, minutes, seconds and
// milliseconds. The stored text of a run time is a date of the year 1601.
CString RunTimeText(std::uint64_t time) {
  const std::uint64_t milliseconds = time / 10000;
  CString text;
  text.Format(u"%02d:%02d:%02d.%03d", int(milliseconds / 3600000), int(milliseconds / 60000 % 60),
              int(milliseconds / 1000 % 60), int(milliseconds % 1000));
  return text;
}

} // namespace

CDlgDBList::CDlgDBList(CDBManager &manager, const CString &tagId)
    : wxDialog(nullptr, wxID_ANY, "History Table", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                   wxCLOSE_BOX),
      m_manager(manager), m_tagId(tagId) {
  SetBackgroundColour(wxColour(80, 80, 80));
  // Owned by the main window, as the windows it owns: it stays in front of the frame, and they
  // come in front of each other as they are activated.
  qm::StackOver(this, MainWindow());
  SetSize(ConvertDialogToPixels(wxSize(kWidthDialogUnits, kHeightDialogUnits)));
  m_pList = new wxListCtrl(this, wxID_ANY, wxPoint(kMargin, kMargin), wxDefaultSize,
                           wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
    event.Skip();
    if (IsIconized())
      return;
    const wxSize client = GetClientSize();
    m_pList->SetSize(kMargin, kMargin, client.x - 2 * kMargin, client.y - 2 * kMargin);
  });
  // A closed window goes; Escape acts as the close box and Enter does nothing.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { Destroy(); });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
      Close(true);
      return;
    }
    if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER)
      event.Skip();
  });
  const wxEventTypeTag<wxScrollWinEvent> scrolls[] = {
      wxEVT_SCROLLWIN_THUMBRELEASE, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_LINEUP,
      wxEVT_SCROLLWIN_PAGEDOWN,     wxEVT_SCROLLWIN_PAGEUP,   wxEVT_SCROLLWIN_TOP,
      wxEVT_SCROLLWIN_BOTTOM};
  // The end of a scroll decides whether new rows are followed.
  for (const auto &type : scrolls)
    m_pList->Bind(type, [this](wxScrollWinEvent &event) {
      event.Skip();
      CallAfter([this] { UpdateFollow(); });
    });
  AddColumns();
  m_pTimer = new wxTimer(this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent &) { Tick(); });
  m_pTimer->Start(kRefreshMilliseconds);
}

CDlgDBList::~CDlgDBList() {
  m_pTimer->Stop();
  delete m_pTimer;
}

void CDlgDBList::AddColumns() {
  if (m_tagId.IsEmpty())
    return;
  CString history;
  CString caption;
  std::vector<int> sizes;
  bool badDimension = false;
  {
    std::lock_guard lock(m_manager.GetTagLock());
    const DBDataStruct *tag = m_manager.FindTag(m_tagId);
    if (tag == nullptr)
      return;
    m_found = true;
    m_array = tag->count >= 2;
    caption.Format(u"%s%s", tag->tagId.GetString(), tag->dimension.GetString());
    if (m_array)
      badDimension = !ReadDimensions(tag->dimension, sizes);
  }
  m_pList->AppendColumn("Time", wxLIST_FORMAT_LEFT, 170);
  if (!m_array) {
    m_pList->AppendColumn("Value", wxLIST_FORMAT_LEFT, 200);
    history = m_manager.GetHistoryData(m_tagId);
    if (!history.IsEmpty()) {
      CJsonBuilder pairs;
      pairs.Parse(history);
      // The newest stored pair is left out.
      const bool runTime = OnRunTime();
      for (std::size_t i = 1; i < pairs.GetPairs().size(); ++i) {
        const CString &stored = pairs.GetPairs()[i].name;
        AppendRow(runTime ? RunTimeText(std::uint64_t(ParseHistoryTime(stored))) : stored,
                  {pairs.GetPairs()[i].value});
      }
    }
  } else if (badDimension) {
    CString notice;
    notice.Format(u"Array Information Wrong value - %s", m_tagId.GetString());
    qm::MessageBox(notice, CString(), qm::MB_OK);
  } else {
    m_columns = std::min(MultiplyDimensions(sizes), kMaxElementColumns);
    for (int j = 0; j < m_columns; ++j)
      m_pList->AppendColumn(ToWx(m_tagId + FlatIndexToSubscripts(sizes, j)), wxLIST_FORMAT_LEFT,
                            150);
  }
  SetTitle(ToWx(caption));
}

void CDlgDBList::AppendRow(const CString &time, const std::vector<CString> &values) {
  const long row = m_pList->InsertItem(m_pList->GetItemCount(), ToWx(time));
  for (std::size_t column = 0; column < values.size(); ++column)
    m_pList->SetItem(row, long(column) + 1, ToWx(values[column]));
}

void CDlgDBList::Tick() {
  CQMRProject *project = qmrGetActiveProject();
  if (!m_found || project == nullptr || !qmrGetScriptOperationMode())
    return;
  const std::uint64_t now = project->GetCurrentTime();
  if (now == m_lastTime)
    return;
  m_lastTime = now;
  const CString time = OnRunTime() ? RunTimeText(now) : FormatDBTime(now);
  std::vector<CString> values;
  {
    // The database worker and the tasks change the value buffers meanwhile.
    std::lock_guard lock(m_manager.GetTagLock());
    const DBDataStruct *tag = m_manager.FindTag(m_tagId);
    if (tag == nullptr || tag->pValue == nullptr)
      return;
    if (!m_array) {
      const CString text = ScalarText(*tag);
      if (text.IsEmpty())
        return;
      values.push_back(text);
    } else {
      for (int j = 0; j < m_columns; ++j)
        values.push_back(FormatTagValueElement(tag, j));
    }
  }
  AppendRow(time, values);
  if (m_follow && m_pList->GetItemCount() >= 2)
    m_pList->EnsureVisible(m_pList->GetItemCount() - 2);
}

void CDlgDBList::UpdateFollow() {
  const int position = m_pList->GetScrollPos(wxVERTICAL);
  const int maximum = m_pList->GetScrollRange(wxVERTICAL);
  const int page = m_pList->GetScrollThumb(wxVERTICAL);
  m_follow = position >= maximum - page - 1;
}
