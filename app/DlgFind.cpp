/*
 * Runs text searches over one page or the whole project and turns each hit into a list row that
 * can be opened. The library reports hits through CollectHit, which finds its dialog in a global
 * pointer, so that pointer must be set before a search starts. AddHit reduces a node to texts, and
 * OpenRow later works from those texts alone, without keeping the node. A project search asked for
 * from outside also opens its first hit: one flag waits for the hit, and a second waits for the
 * search to return.
 */
#include "app/DlgFind.h"

#include "app/FindHost.h"
#include "app/PropertiesWnd.h"
#include "app/QuillmarView.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/page/ProjectFileKind.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <iterator>
#include <optional>

namespace {

// The dialog the running search fills: the library's callback carries no context of its own
// and is called on this thread before the search returns.
CDlgFind *g_pFindDialog = nullptr;

// Passes a hit to the dialog named by g_pFindDialog and drops it when there is none. Null strings
// become empty ones, so AddHit receives valid strings either way.
void CollectHit(void *node, int kind, const char16_t *file, const char16_t *symbol) {
  if (g_pFindDialog != nullptr)
    g_pFindDialog->AddHit(node, kind, CString(file != nullptr ? file : u""),
                          CString(symbol != nullptr ? symbol : u""));
}

// In the kinds' order.
constexpr const char *kKindTexts[] = {"Picture", "HMI Symbol", "Logic Symbol", "Resource",
                                      "Global"};
// AddHit indexes the table with the kind's number, so a kind added up to Global without a text
// must stop the build.
static_assert(std::size(kKindTexts) == static_cast<std::size_t>(ProjectFileKind::Global) + 1);
// OnSearch tells the scopes apart by these texts, not by position: Project Solution is entry 0
// without an open document and entry 1 with one.
constexpr const char16_t *kCurrentPicture = u"Current Picture";
constexpr const char16_t *kProjectSolution = u"Project Solution";

struct ColumnRow {
  const char *title;
  int width;
};
// The order must follow the Column enum, whose values are used as column numbers. The first "Type"
// is the kind of file, the second the type of node.
constexpr ColumnRow kColumns[] = {{"Type", 70},    {"File Name", 100},
                                  {"Type", 100},   {"ID/Variable/Name", 100},
                                  {"Symbol", 100}, {"Text", 100}};

bool HoldsDrive(const CString &path) {
  return path.GetLength() >= 2 && path[1] == u':';
}

// The project path of a hit's file: a bare name takes the kind's folder and extension, and a
// name the search reports with them already keeps it as it is.
CString KindFilePath(const CString &file, const char16_t *folder, const char16_t *extension) {
  CString path = file;
  // The lowered copy serves the comparisons alone, so the result keeps the letter case of the hit.
  // With the style folder, "Style" becomes "style\Style.qmrr", and "style\Style.qmrr" comes back
  // unchanged.
  CString lower = file;
  lower.MakeLower();
  const CString prefix(folder);
  const CString suffix(extension);
  if (!HoldsDrive(file) && lower.Left(prefix.GetLength()) != prefix)
    path = prefix + path;
  // Tested apart from the folder, so a path with a drive gets no folder but still gets a missing
  // extension.
  if (lower.Right(suffix.GetLength()) != suffix)
    path += suffix;
  return path;
}

} // namespace

CDlgFind::CDlgFind(wxWindow *parent, IFindHost *host)
    : wxDialog(parent, 355, "Find", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pHost(host) {
  m_pScope = new wxChoice(this, kIdScope);
  // Without wxTE_PROCESS_ENTER the box would not send the Enter event that starts a search below.
  m_pText = new wxComboBox(this, kIdSearchText, wxString(), wxDefaultPosition, wxSize(240, -1), 0,
                           nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
  m_pMatchCase = new wxCheckBox(this, kIdMatchCase, "Match case");
  m_pWholeWords = new wxCheckBox(this, kIdWholeWords, "Find whole words only");
  auto *search = new wxButton(this, kIdSearch, "Search");
  m_pResults = new wxListCtrl(this, kIdResults, wxDefaultPosition, wxSize(580, 220),
                              wxLC_REPORT | wxLC_SINGLE_SEL);
  for (int i = 0; i < int(std::size(kColumns)); ++i)
    m_pResults->InsertColumn(i, kColumns[i].title, wxLIST_FORMAT_LEFT, kColumns[i].width);

  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_pScope, 0, wxRIGHT, 4);
  row->Add(m_pText, 1, wxEXPAND | wxRIGHT, 4);
  row->Add(search);
  auto *checks = new wxBoxSizer(wxHORIZONTAL);
  checks->Add(m_pMatchCase, 0, wxRIGHT, 12);
  checks->Add(m_pWholeWords);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(row, 0, wxEXPAND | wxALL, 4);
  sizer->Add(checks, 0, wxALL, 4);
  sizer->Add(m_pResults, 1, wxEXPAND | wxALL, 4);
  SetSizerAndFit(sizer);

  g_pFindDialog = this;
  search->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnSearch(); });
  m_pText->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { OnSearch(); });
  m_pText->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent &event) {
    // The control still needs the focus event for its own handling, so it is passed on before the
    // list is refilled.
    event.Skip();
    OnSearchTextFocus();
  });
  m_pResults->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent &event) {
    // A row that is selected without having the focus is not opened.
    if (m_pResults->GetItemState(event.GetIndex(), wxLIST_STATE_FOCUSED) != 0)
      OpenRow(event.GetIndex());
  });
  // Closing only hides the dialog: the frame keeps it for its whole life.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { Hide(); });
  // Escape acts as the close box: the window has no Cancel button for the dialog's own Escape
  // handling to press.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
      Close();
    else
      event.Skip();
  });
  // Starts with Project Solution alone; the current picture is offered once FillScopeList is
  // called with true.
  FillScopeList(false);
}

// Clears the global pointer only if it still names this dialog, because a dialog made later or
// searching later may have taken it over.
CDlgFind::~CDlgFind() {
  if (g_pFindDialog == this)
    g_pFindDialog = nullptr;
}

void CDlgFind::FillScopeList(bool documentOpen) {
  m_pScope->Clear();
  if (documentOpen)
    m_pScope->Append(ToWx(kCurrentPicture));
  m_pScope->Append(ToWx(kProjectSolution));
  m_pScope->SetSelection(0);
}

void CDlgFind::OnSearch() {
  // Cleared before the checks, so a search for empty text leaves an empty list and an unchanged
  // history.
  m_pResults->DeleteAllItems();
  if (m_pScope->GetSelection() == wxNOT_FOUND)
    return;
  const CString scope = FromWx(m_pScope->GetStringSelection());
  const CString text = FromWx(m_pText->GetValue());
  if (text.IsEmpty())
    return;
  // The hits go to the dialog that searches, whichever was made last.
  g_pFindDialog = this;
  if (scope == kCurrentPicture) {
    // Each step may yield null: no host, no active view, or no page in it. The search then finds
    // nothing, but the text still enters the history.
    CQuillmarView *view = m_pHost != nullptr ? m_pHost->GetActiveEditorView() : nullptr;
    CQMRView *sdkView = view != nullptr ? view->GetSdkView() : nullptr;
    if (CSvgHandler *page = sdkView != nullptr ? qmrGetSvgHandler(sdkView) : nullptr)
      SearchPage(*page, text);
  } else if (scope == kProjectSolution) {
    // Both options are fixed to false here, so the two check boxes have no effect on a project
    // search.
    qmrSetFindObjectCallBack(CollectHit, text, false, false);
  }
  OpenFirstRowIfHit();
  // The text is compared with the newest entry alone, so repeating a search at once adds nothing.
  // A 21st entry pushes out the oldest.
  if (m_history.empty() || m_history.front() != text) {
    m_history.push_front(text);
    if (m_history.size() > kHistorySize)
      m_history.pop_back();
  }
}

void CDlgFind::SearchPage(CSvgHandler &page, const CString &text) {
  // The library takes the opposite of the box: a checked "Match case" means ignoreCase is false.
  const bool ignoreCase = !m_pMatchCase->GetValue();
  const bool wholeText = m_pWholeWords->GetValue();
  RunWhileWorkerParked(
      [&] { page.SetFindObjectCallBack(CollectHit, text, ignoreCase, wholeText); });
}

void CDlgFind::OnSearchTextFocus() {
  m_pText->Clear();
  // Empties the typed text without sending a text event.
  m_pText->ChangeValue(wxString());
  for (const CString &text : m_history)
    m_pText->Append(ToWx(text));
}

void CDlgFind::SearchProject(const CString &text) {
  m_pResults->DeleteAllItems();
  // The boxes and the scope are set to show what this search really does, since it compares with
  // both options off.
  m_pMatchCase->SetValue(false);
  m_pWholeWords->SetValue(false);
  m_pScope->SetStringSelection(ToWx(kProjectSolution));
  m_pText->ChangeValue(ToWx(text));
  // Set before the search because AddHit uses it up during the callback. If nothing is found it
  // stays set, and the first hit of a later search is opened instead.
  m_bAutoOpen = true;
  g_pFindDialog = this;
  qmrSetFindObjectCallBack(CollectHit, text, false, false);
  OpenFirstRowIfHit();
}

void CDlgFind::OpenFirstRowIfHit() {
  if (!m_bOpenFirstRow)
    return;
  // Reset before the row is opened, so a search that starts during the opening does not open a row
  // again.
  m_bOpenFirstRow = false;
  OpenRow(0);
}

void CDlgFind::AddHit(void *node, int kind, const CString &file, const CString &symbol) {
  // The number is checked before it serves as an index into kKindTexts; an unknown one shows a
  // message and adds no row.
  const std::optional<ProjectFileKind> fileKind = ProjectFileKindOf(kind);
  if (!fileKind) {
    qm::MessageBox(u"Missed file Type", CString(), qm::MB_OK);
    return;
  }
  // The cast checks nothing, so the callback must pass the address of a CSvgNodeBase. A null node
  // is allowed and gives a row with empty type, name and text.
  auto *base = static_cast<CSvgNodeBase *>(node);
  CString type;
  CString name;
  CString text;
  if (base != nullptr) {
    type = base->Get_pg_nodename();
    name = base->Get_id();
    // The general type and id stay unless a case replaces them. A variable "level" of type int
    // gives "int" and "level", a struct gives its type as the name, and a style item gives
    // "rect.hot".
    switch (base->Get_pg_type()) {
    case DEF_NODE_PG_ATTRIBUTE:
      if (auto *attribute = dynamic_cast<CSvgNodePgAttribute *>(base)) {
        type = attribute->Get_type();
        name = attribute->Get_variable();
      }
      break;
    case DEF_NODE_PG_STRUCT:
      name = base->Get_type();
      break;
    case DEF_NODE_STYLE_ITEM:
      if (auto *style = dynamic_cast<CSvgNodeResource *>(base))
        name.Format(u"%s.%s", style->GetResClass(), style->GetResName());
      break;
    case DEF_NODE_TEXT:
      if (auto *shown = dynamic_cast<CSvgNodeText *>(base))
        text = shown->Get_text();
      break;
    default:
      break;
    }
  }
  // Appending at the end keeps the order in which hits arrive, so row 0 is the first hit after the
  // list was cleared.
  const long row =
      m_pResults->InsertItem(m_pResults->GetItemCount(), kKindTexts[static_cast<int>(*fileKind)]);
  m_pResults->SetItem(row, kColFile, ToWx(file));
  m_pResults->SetItem(row, kColType, ToWx(type));
  m_pResults->SetItem(row, kColName, ToWx(name));
  m_pResults->SetItem(row, kColSymbol, ToWx(symbol));
  m_pResults->SetItem(row, kColText, ToWx(text));
  // Opened once the search has returned: the search holds the project's pages while it runs.
  if (m_bAutoOpen && row == 0) {
    // The request moves from the flag that waits for a hit to the one OpenFirstRowIfHit reads, so
    // later hits of the same search change nothing.
    m_bAutoOpen = false;
    m_bOpenFirstRow = true;
  }
}

void CDlgFind::OpenRow(long row) {
  if (m_pHost == nullptr || row < 0 || row >= m_pResults->GetItemCount())
    return;
  // The row's texts are the sole record of the hit, so a changed label in kKindTexts must be
  // changed in the comparisons below too.
  const CString kind = FromWx(m_pResults->GetItemText(row, kColKind));
  CString file = FromWx(m_pResults->GetItemText(row, kColFile));
  const CString type = FromWx(m_pResults->GetItemText(row, kColType));
  const CString name = FromWx(m_pResults->GetItemText(row, kColName));
  const CString symbol = FromWx(m_pResults->GetItemText(row, kColSymbol));
  if (kind.IsEmpty() || file.IsEmpty())
    return;
  if (kind == u"Picture") {
    // Goes on to the end of the method, where the object is selected by its name, whereas the
    // Global and Resource branches return first.
    m_pHost->OpenPageFile(file);
  } else if (kind == u"Logic Symbol" && !symbol.IsEmpty()) {
    m_pHost->OpenLogicSymbol(file, symbol);
  } else if (kind == u"HMI Symbol" && !symbol.IsEmpty()) {
    m_pHost->OpenHmiSymbol(file, symbol);
  } else if (kind == u"Global") {
    file = KindFilePath(file, u"global\\", u".svg");
    if (type == u"pg-struct") {
      m_pHost->ShowStructProperties(file, name, 4);
    } else {
      CString declaration;
      // Joins type and name into a declaration such as "int level".
      declaration.Format(u"%s %s", type.GetString(), name.GetString());
      m_pHost->ShowVariableProperties(file, declaration);
    }
    return;
  } else if (kind == u"Resource") {
    file = KindFilePath(file, u"style\\", u".qmrr");
    m_pHost->ShowResourceClassProperties(file, name);
    return;
  }
  if (name.IsEmpty())
    return;
  // Asked for after the opening above, which may have made another view the active one.
  CQuillmarView *view = m_pHost->GetActiveEditorView();
  if (CQMRView *sdkView = view != nullptr ? view->GetSdkView() : nullptr)
    qmrSetSelectObject(sdkView, name);
}
