// The property pane: a grid with the Properties, Events and Variables tabs of the selected node,
// symbol or 3D node, and the write-back of edited rows to the node. What each node kind shows
// is in the other PropertiesWnd files.
#include "app/PropertiesWnd.h"

#include "app/CommandIds.h"
#include "app/PropertiesHost.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DNodeBase.h"

#include <wx/combo.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

// A written page or 3D node shows at once in the page's view.
void RedrawActiveView(IPropertiesHost *host) {
  if (host != nullptr)
    host->RefreshActiveView();
}

const char *const kTabNames[] = {"Properties Window", "Event Window", "Variable Window"};

// The pane's tab commands, one row each: the command and the tab it shows.
struct TabCommand {
  int command;
  int tab;
};
const TabCommand kTabCommands[] = {
    {ID_PROPERTIES_TAB, CPropertiesWnd::kTabProperties},
    {ID_EVENT_TAB, CPropertiesWnd::kTabEvents},
    {ID_VARIABLE_TAB, CPropertiesWnd::kTabVariables},
};

} // namespace

CPropertiesWnd::CPropertiesWnd(wxWindow *parent, wxWindowID id, IPropertiesHost *host)
    : wxPanel(parent, id), m_pHost(host), m_timer(this, ID_PROPERTIES_TIMER) {
  SetBackgroundColour(wxColour(80, 80, 80));
  m_pSelector = new wxChoice(this, ID_PROPERTIES_TAB_SELECTOR);
  for (const char *name : kTabNames)
    m_pSelector->Append(name);
  m_pSelector->SetSelection(0);
  m_pSelector->SetForegroundColour(wxColour(80, 220, 120));
  m_pSelector->SetBackgroundColour(wxColour(80, 80, 80));
  m_pGrid = new CUserMFCPropertyGridCtrl(this, ID_PROPERTIES_GRID);
  m_pGrid->SetOwnerPane(this);
  SetPropListFont();
  m_pToolBar = new CPropertiesToolBar(this, GetEventHandler());

  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pSelector, 0, wxEXPAND);
  sizer->Add(m_pToolBar, 0, wxEXPAND);
  sizer->Add(m_pGrid, 1, wxEXPAND);
  SetSizer(sizer);

  Bind(wxEVT_TOOL, &CPropertiesWnd::OnCommand, this);
  Bind(wxEVT_MENU, &CPropertiesWnd::OnCommand, this);
  m_pSelector->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { OnSelectTab(); });
  m_pGrid->Bind(wxEVT_PG_CHANGED, &CPropertiesWnd::OnGridChanged, this);
  // A row's list is a popup window of its own, which keeps the keyboard once it has closed on a
  // key: the page takes the keys back, so its shortcuts work again.
  m_pGrid->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent &event) {
    event.Skip();
    CallAfter([this] {
      if (m_pHost != nullptr)
        m_pHost->GiveKeysToActiveView();
    });
  });
  m_pGrid->Bind(wxEVT_PG_RIGHT_CLICK,
                [this](wxPropertyGridEvent &event) { OnPropertyContextMenu(event.GetProperty()); });
  Bind(
      wxEVT_TIMER, [this](wxTimerEvent &) { OnTimer(); }, ID_PROPERTIES_TIMER);
  m_pToolBar->Bind(
      wxEVT_UPDATE_UI,
      [this](wxUpdateUIEvent &event) {
        event.Check(m_pGrid->GetGrid()->HasFlag(wxPG_HIDE_CATEGORIES));
      },
      ID_SORTPROPERTIES);
  // A node shown that has gone since (its page closed with its window, a script deleted it)
  // takes its rows with it: an edit of them would reach nothing.
  Bind(wxEVT_IDLE, [this](wxIdleEvent &event) {
    event.Skip();
    if (m_pNode != nullptr && GetCurrentNode() == nullptr)
      ShowSvgNode(nullptr);
  });
  m_timer.Start(1000);
}

CPropertiesWnd::~CPropertiesWnd() {
  m_timer.Stop();
}

wxPropertyGrid *CPropertiesWnd::GetGrid() const {
  return m_pGrid->GetGrid();
}

void CPropertiesWnd::SetPropListFont() {
  // Setting the same font again lays the whole grid out anew at every rebuild.
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  if (m_pGrid->GetFont() != font)
    m_pGrid->SetFont(font);
  if (m_pSelector->GetFont() != font)
    m_pSelector->SetFont(font);
}

CSvgNodeBase *CPropertiesWnd::GetCurrentNode() const {
  // A node deleted since, or a new one at its address, is not the node shown. Only the
  // registry is asked: the worker may be writing the node (or a new one at its address).
  if (m_pNode == nullptr || CSvgNodeBase::LiveGeneration(m_pNode) != m_nNodeGeneration)
    return nullptr;
  return m_pNode;
}

void CPropertiesWnd::SetCurrentNode(CSvgNodeBase *node) {
  m_pNode = node;
  m_nNodeGeneration = node != nullptr ? CSvgNodeBase::LiveGeneration(node) : 0;
}

void CPropertiesWnd::ClearGrid() {
  ApplyPendingEdits();
  // Emptying the grid closes an open editor, which hands its text in as a change of its row.
  // The user never confirmed that text, and the rows are rebuilt because the values may have
  // changed since they were shown (scripts run): written now, it would put a stale value back.
  m_bClearing = true;
  m_pGrid->GetGrid()->Clear();
  m_bClearing = false;
  // The help of a row that is gone would stay below the new rows.
  m_pGrid->SetDescription(wxEmptyString, wxEmptyString);
}

void CPropertiesWnd::Reset() {
  SetCurrentNode(nullptr);
  SetCurrentX3DNode(nullptr);
  ClearGrid();
  m_pGrid->Refresh();
}

void CPropertiesWnd::OnPageClosed(CSvgHandler *page) {
  CSvgNodeBase *node = GetCurrentNode();
  if ((m_pNode != nullptr &&
       (page == nullptr || node == nullptr || node->GetSvgHandler() == page)) ||
      (page == nullptr && m_pX3DNode != nullptr))
    Reset();
}

void CPropertiesWnd::ShowSvgNode(CSvgNodeBase *node) {
  ClearGrid();
  if (node == nullptr) {
    SetCurrentNode(nullptr);
    m_pGrid->Refresh();
    return;
  }
  m_nTargetKind = kTargetPageNode;
  m_nMode = kModeNode;
  CSvgNodeBase *shown = node;
  // The chart's part that its renderer last found under the pointer, when there is one.
  if (auto *trend = dynamic_cast<CSvgNodePgTrend *>(node))
    if (CSvgNodeBase *part = trend->Get_TrendComponent_Node())
      shown = part;
  ShowTabOfNode(shown);
}

void CPropertiesWnd::ShowTabOfNode(CSvgNodeBase *node) {
  switch (m_nTab) {
  case kTabProperties:
    ShowSvgNodeProperties(node);
    break;
  case kTabEvents:
    ShowSvgNodeEvents(node);
    break;
  case kTabVariables:
    ShowSvgNodeVariables(node);
    break;
  default:
    qm::MessageBox(u"알수없는 이벤트 입니다.", CString(), qm::MB_OK);
    break;
  }
}

void CPropertiesWnd::ShowSymbol(const CString &library, const CString &symbol,
                                ProjectFileKind kind) {
  CSvgHandler *page = nullptr;
  if (kind == ProjectFileKind::HmiLibrary)
    page = qmrGetHmiClass(library);
  else if (kind == ProjectFileKind::LogicLibrary)
    page = qmrGetLogicClass(library);
  if (page == nullptr)
    return;
  CSvgNodeBase *node = nullptr;
  RunWhileWorkerParked([&] { node = page->GetDefsSymbolNodeBySymbolName(symbol); });
  ShowSvgNode(node);
}

void CPropertiesWnd::ShowX3DNode(CX3DNodeBase *node) {
  ClearGrid();
  if (node == nullptr) {
    SetCurrentX3DNode(nullptr);
    m_pGrid->Refresh();
    return;
  }
  m_nTargetKind = kTarget3DNode;
  m_nMode = kModeNode;
  SetCurrentX3DNode(node);
  if (m_nTab == kTabProperties)
    RunWhileWorkerParked([&] { AddX3DNodeGroups(node); });
  else if (m_nTab == kTabEvents)
    ShowX3DNodeEvents(node);
}

void CPropertiesWnd::ShowSvgNodeProperties(CSvgNodeBase *node) {
  ClearGrid();
  SetCurrentNode(node);
  if (node == nullptr)
    return;
  // Style files are looked up through the worker, so before it is parked.
  m_rowContext.styleFiles.clear();
  if (const QmrPtrList *files = qmrGetResourceList())
    for (int i = 0; i < files->count; ++i)
      if (CSvgHandler *file = qmrGetResourceClass(
              static_cast<const QmrSvgFileStruct *>(files->items[i])->szFileName))
        m_rowContext.styleFiles.push_back(file);
  // The rows are laid out and drawn once, when the last group is in.
  GetGrid()->Freeze();
  RunWhileWorkerParked([&] {
    if (GetCurrentNode() == node)
      AddNodePropertyGroups(node);
  });
  GetGrid()->Thaw();
}

void CPropertiesWnd::ShowNodeTab(CSvgNodeBase *node,
                                 void (CPropertiesWnd::*addGroups)(CSvgNodeBase *)) {
  ClearGrid();
  SetCurrentNode(node);
  if (node == nullptr)
    return;
  // Laid out and drawn once, when the last row is in.
  GetGrid()->Freeze();
  RunWhileWorkerParked([&] {
    if (GetCurrentNode() == node)
      (this->*addGroups)(node);
  });
  GetGrid()->Thaw();
}

void CPropertiesWnd::ShowSvgNodeEvents(CSvgNodeBase *node) {
  ShowNodeTab(node, &CPropertiesWnd::AddEventTabGroups);
}

void CPropertiesWnd::ShowSvgNodeVariables(CSvgNodeBase *node) {
  ShowNodeTab(node, &CPropertiesWnd::AddVariableTabGroups);
}

void CPropertiesWnd::ShowTab(int tab) {
  ClearGrid();
  if (m_nTargetKind == kTarget3DNode) {
    CX3DNodeBase *node = GetCurrentX3DNode();
    if (node == nullptr || tab == kTabVariables)
      return;
    m_pSelector->SetSelection(tab);
    m_nTab = tab;
    ShowX3DNode(node);
    return;
  }
  if (m_nMode != kModeNode) {
    // The other modes have one tab: it is shown again; the others show nothing.
    if (tab == kTabProperties) {
      ShowModeRows();
      m_pSelector->SetSelection(0);
      m_nTab = kTabProperties;
    }
    return;
  }
  CSvgNodeBase *node = GetCurrentNode();
  if (node == nullptr)
    return;
  m_pSelector->SetSelection(tab);
  m_nTab = tab;
  ShowTabOfNode(node);
}

void CPropertiesWnd::EnterMode(Mode mode, const CString &file, const CString &item) {
  ClearGrid();
  m_nMode = mode;
  m_nTargetKind = kTargetPageNode;
  m_strModeFile = file;
  m_strModeItem = item;
  SetCurrentNode(nullptr);
  SetPropListFont();
}

void CPropertiesWnd::ShowModeRows() {
  // The entry points take their texts by reference: from copies, as they set them anew.
  const CString file = m_strModeFile;
  const CString item = m_strModeItem;
  switch (m_nMode) {
  case kModeStruct:
    ShowStructDeclaration(file, item, m_nModeKind);
    break;
  case kModeGlobal:
    ShowGlobalVariable(file, item);
    break;
  case kModeResource:
    ShowResourceClass(file, item);
    break;
  case kModeTask:
    ShowTask(item);
    break;
  default:
    break;
  }
}

void CPropertiesWnd::OnShowPropertiesTab() {
  ShowTab(kTabProperties);
}

void CPropertiesWnd::OnShowEventTab() {
  ShowTab(kTabEvents);
}

void CPropertiesWnd::OnShowVariableTab() {
  ShowTab(kTabVariables);
}

void CPropertiesWnd::OnSelectTab() {
  if (m_pSelector->GetCount() == 0)
    return;
  const wxString text = m_pSelector->GetStringSelection();
  for (int tab = 0; tab < 3; ++tab)
    if (text == kTabNames[tab])
      ShowTab(tab);
}

void CPropertiesWnd::OnSortProperties() {
  wxPropertyGrid *grid = m_pGrid->GetGrid();
  if (grid->HasFlag(wxPG_HIDE_CATEGORIES))
    grid->EnableCategories(true);
  else
    grid->EnableCategories(false);
}

void CPropertiesWnd::OnCommand(wxCommandEvent &event) {
  if (event.GetId() == ID_SORTPROPERTIES) {
    OnSortProperties();
    return;
  }
  if (event.GetId() == ID_DELETE_VARIABLE) {
    OnDeleteVariable();
    return;
  }
  for (const TabCommand &command : kTabCommands)
    if (command.command == event.GetId()) {
      ShowTab(command.tab);
      return;
    }
  event.Skip();
}

void CPropertiesWnd::OnTimer() {
  const wxWindow *focus = wxWindow::FindFocus();
  for (const wxWindow *window = focus; window != nullptr; window = window->GetParent())
    if (window == m_pGrid)
      return;
  if (m_nTargetKind != kTargetPageNode || m_nMode != kModeNode || m_nTab != kTabVariables ||
      !qmrGetScriptOperationMode())
    return;
  // The rows are read with the worker parked (ShowNodeTab).
  if (CSvgNodeBase *node = GetCurrentNode())
    ShowSvgNodeVariables(node);
}

wxPGProperty *CPropertiesWnd::GroupedParent(const wxPGProperty *row) {
  wxPGProperty *parent = row->GetParent();
  if (parent == nullptr || !parent->IsRoot() || row->IsCategory())
    return parent;
  wxPropertyGrid *grid = row->GetGrid();
  if (grid == nullptr || !grid->HasFlag(wxPG_HIDE_CATEGORIES))
    return parent;
  // In alphabetic order a top row hangs from the grid's root, its group only holding it. Rows
  // are named after their group ("group.row"): the longest such prefix that names a group
  // holding the row is its group.
  const wxString name = row->GetName();
  for (size_t dot = name.rfind('.'); dot != wxString::npos && dot > 0;
       dot = name.rfind('.', dot - 1)) {
    wxPGProperty *group = grid->GetPropertyByName(name.Left(dot));
    if (group != nullptr && group->IsCategory() && group->Index(row) != wxNOT_FOUND)
      return group;
  }
  return parent;
}

int CPropertiesWnd::DepthOf(const wxPGProperty *row) {
  // wx does not count categories as levels; here a group has depth 0, its rows depth 1.
  int depth = 0;
  for (const wxPGProperty *at = GroupedParent(row); at != nullptr && !at->IsRoot();
       at = GroupedParent(at))
    ++depth;
  return depth;
}

EditedRow CPropertiesWnd::ReadRow(wxPGProperty *row) {
  EditedRow edited;
  edited.name = FromWx(row->GetLabel());
  edited.value = RowValueText(row);
  for (wxPGProperty *at = row; at != nullptr && !at->IsRoot(); at = GroupedParent(at)) {
    const CString name = FromWx(at->GetLabel());
    switch (DepthOf(at)) {
    case 0:
      edited.group = name;
      break;
    case 1:
      edited.level1 = name;
      break;
    case 2:
      edited.level2 = name;
      break;
    default:
      break;
    }
  }
  return edited;
}

wxPGProperty *CPropertiesWnd::FindRow(const EditedRow &row) const {
  // Rows are found by their labels, as the names the user sees; wx names only keep them apart.
  for (wxPropertyGridIterator it = GetGrid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
    wxPGProperty *candidate = *it;
    if (FromWx(candidate->GetLabel()) != row.name)
      continue;
    const EditedRow found = ReadRow(candidate);
    if (found.group == row.group && found.level1 == row.level1 && found.level2 == row.level2)
      return candidate;
  }
  return nullptr;
}

void CPropertiesWnd::OnGridChanged(wxPropertyGridEvent &event) {
  if (event.GetProperty() == nullptr || m_bClearing)
    return;
  // The updater runs after the grid's own handling: a rebuild or a dialog inside it must not
  // delete the row the grid is still using.
  m_pendingEdits.emplace_back(ReadRow(event.GetProperty()), WhatIsShown());
  CallAfter(&CPropertiesWnd::ApplyPendingEdits);
}

CPropertiesWnd::Shown CPropertiesWnd::WhatIsShown() const {
  const bool x3d = m_nTargetKind == kTarget3DNode;
  return {m_nTargetKind,
          m_nMode,
          m_nTab,
          x3d ? static_cast<const void *>(m_pX3DNode) : m_pNode,
          x3d ? m_dX3DSerial : double(m_nNodeGeneration),
          m_strModeFile,
          m_strModeItem};
}

void CPropertiesWnd::ApplyPendingEdits() {
  // An edit goes where the rows it was made in sent it, though a click on another tab or node
  // came before its turn: each rebuild applies the edits before it empties the grid. One sent
  // as the grid was emptied has no rows left to go by and is dropped.
  while (!m_pendingEdits.empty()) {
    const auto [row, shown] = m_pendingEdits.front();
    m_pendingEdits.erase(m_pendingEdits.begin());
    if (shown == WhatIsShown())
      OnPropertyChanged(row);
  }
}

void CPropertiesWnd::OnPropertyChanged(const EditedRow &row) {
  if (m_nMode == kModeStruct && m_nTargetKind == kTargetPageNode) {
    UpdateStructProperty(row);
    return;
  }
  if (m_nMode == kModeTask && m_nTargetKind == kTargetPageNode) {
    UpdateTaskProperty(row);
    return;
  }
  if (m_nMode == kModeGlobal && m_nTargetKind == kTargetPageNode) {
    UpdateGlobalVariable(row);
    return;
  }
  if (m_nMode == kModeResource && m_nTargetKind == kTargetPageNode) {
    if (CSvgNodeBase *style = GetCurrentNode())
      UpdateResourceStyle(style, row);
    return;
  }
  if (m_nMode != kModeNode)
    return;
  if (m_nTargetKind == kTarget3DNode) {
    CX3DNodeBase *node = GetCurrentX3DNode();
    if (node != nullptr && m_nTab == kTabProperties) {
      UpdateX3DNodeProperty(node, row);
      RedrawActiveView(m_pHost);
    } else if (node != nullptr && m_nTab == kTabEvents)
      UpdateX3DEventScript(node, row);
    return;
  }
  if (m_nTargetKind != kTargetPageNode)
    return;
  CSvgNodeBase *node = GetCurrentNode();
  if (node == nullptr)
    return;
  if (m_nTab == kTabProperties) {
    UpdateNodeProperty(node, row);
    RedrawActiveView(m_pHost);
  } else if (m_nTab == kTabEvents)
    UpdateEventScript(node, row);
  else if (m_nTab == kTabVariables)
    UpdateVariableProperty(node, row);
}

wxPGProperty *CPropertiesWnd::AppendGroup(const CString &caption) {
  const wxString label = ToWx(caption);
  wxString name = label;
  // Groups of one caption (two stops, two series) stay apart by their wx names.
  for (int copy = 2; GetGrid()->GetPropertyByName(name) != nullptr; ++copy)
    name = wxString::Format("%s#%d", label, copy);
  return GetGrid()->Append(new wxPropertyCategory(label, name));
}

void CPropertiesWnd::AddRows(wxPGProperty *parent, std::span<const PropertyRowSpec> rows,
                             CSvgNodeBase &node) {
  for (const PropertyRowSpec &spec : rows)
    if (spec.present == nullptr || spec.present(node)) {
      wxPGProperty *row =
          GetGrid()->AppendIn(parent, MakeRow(spec, node, m_rowContext, parent->GetName()));
      if (spec.kind == RowKind::Group)
        AddRows(row, spec.children, node);
    }
}
