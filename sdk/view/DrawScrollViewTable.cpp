// The page window's table windows: the table target that clicks and the table tree choose,
// "Show Table" with its runtime menu, the table a double click offers, their closing and
// activation, and F1's task help.
#include "sdk/view/DrawScrollView.h"

#include "platform/Ui.h"
#include "sdk/project/ViewProjectServices.h"
#include "sdk/project/WorkerCalls.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <algorithm>
#include <utility>

namespace {

// Null gives false, so the caller needs no check of its own. A link whose type is "logic_svg" does
// not match, because the node itself must be a use node.
bool IsUseOfType(CSvgNodeBase *node, const char16_t *type) {
  return node != nullptr && node->Get_pg_type() == DEF_NODE_USE &&
         CString(node->Get_type()) == type;
}

// A polyline's first child: the pg-link that the line draws; null for other nodes.
CSvgNodeBase *LinkOf(CSvgNodeBase *node) {
  // The child's own type is not tested here; ShowSelectionTable and SelectNode check for a pg-link
  // themselves.
  return node != nullptr && node->Get_pg_type() == DEF_NODE_POLYLINE ? node->GetFirstChild()
                                                                     : nullptr;
}

} // namespace

// The list is copied on the worker, and RunOnWorker has to finish before the return because the
// lambda fills a local by reference. The result is a snapshot of pointers: it does not follow
// later selection changes or keep the nodes alive. Without an engine it is empty.
std::vector<CSvgNodeBase *> CDrawScrollView::ReadSelection() const {
  std::vector<CSvgNodeBase *> selection;
  if (m_pEngine)
    qmr::RunOnWorker(m_pProject, [&] { selection = m_pEngine->GetSelectList(); });
  return selection;
}

void CDrawScrollView::UpdateTableTarget() {
  if (!m_pEngine)
    return;
  const std::vector<CSvgNodeBase *> selection = ReadSelection();
  // Only a selection of exactly one node counts: with two instances selected, single is null and
  // the target is cleared at the end.
  CSvgNodeBase *single = selection.size() == 1 ? selection.front() : nullptr;
  if (single != nullptr && single->Get_pg_type() == DEF_NODE_USE) {
    // An HMI instance has no table: the target stays.
    if (CString(single->Get_type()) != u"hmi") {
      m_bTableRequest = true;
      m_pTableTarget = single;
    }
    return;
  }
  if (CSvgNodeBase *link = LinkOf(single)) {
    m_bTableRequest = true;
    m_pTableTarget = link;
    return;
  }
  // Reached for an empty or multiple selection and for a single node that yields neither an
  // instance nor a link. OnShowTable then brings the first open window forward instead of opening
  // one.
  m_pTableTarget = nullptr;
}

bool CDrawScrollView::WantsRuntimeMenu() const {
  // The cheap tests come first, so the worker is asked for the selection only in a runtime view.
  if (!m_bRuntimeView.load() || !m_pEngine)
    return false;
  const std::vector<CSvgNodeBase *> selection = ReadSelection();
  return selection.size() == 1 && IsUseOfType(selection.front(), u"logic_svg");
}

void CDrawScrollView::TrackRuntimeMenu(int screenX, int screenY) {
  if (m_pCanvas == nullptr)
    return;
  wxMenu menu;
  menu.Append(kShowTableMenuId, "Show Table");
  // PopupMenu expects client coordinates, hence the conversion. It returns once the menu is
  // dismissed, so the menu can live on the stack.
  m_pCanvas->PopupMenu(&menu, m_pCanvas->ScreenToClient(wxPoint(screenX, screenY)));
}

void CDrawScrollView::OnShowTable() {
  // The request counts as answered even if no window is opened below.
  m_bTableRequest = false;
  // A window holds a use node or a link node: without target the first window matches.
  for (const std::unique_ptr<ISymbolTable> &table : m_tables)
    if (table->GetNode() == m_pTableTarget || m_pTableTarget == nullptr) {
      table->Activate();
      return;
    }
  if (m_pTableTarget == nullptr)
    return;
  IViewWindowFactory *factory = GetViewWindowFactory();
  // The factory is told which of two kinds of table to build; in the tests an instance arrives as
  // 24 and a link as 35.
  const int kind = m_pTableTarget->Get_pg_type() == DEF_NODE_USE ? DEF_NODE_USE : DEF_NODE_PG_LINK;
  std::unique_ptr<ISymbolTable> table =
      factory != nullptr ? factory->CreateSymbolTable(this, m_pCanvas, m_pTableTarget, kind)
                         : nullptr;
  if (table == nullptr)
    return;
  // The lock is taken only now, so the factory builds the window without m_tableMutex held.
  std::lock_guard lock(m_tableMutex);
  m_tables.push_back(std::move(table));
}

void CDrawScrollView::ShowSelectionTable() {
  // Called by the engine on its worker: the selection and the view's kind are read at the
  // double click, the table window (or a link's transfer dialog) is opened on the UI thread.
  if (m_bRuntimeView.load())
    return;
  // The target is fixed from this snapshot and captured by value below, so a selection change
  // before the UI thread runs does not alter which table opens.
  const std::vector<CSvgNodeBase *> selection = ReadSelection();
  CSvgNodeBase *single = selection.size() == 1 ? selection.front() : nullptr;
  if (single == nullptr)
    return;
  CSvgNodeBase *target = nullptr;
  if (single->Get_pg_type() == DEF_NODE_USE) {
    // An HMI instance has no table.
    if (IsUseOfType(single, u"hmi"))
      return;
    target = single;
  } else if (CSvgNodeBase *link = LinkOf(single);
             link != nullptr && link->Get_pg_type() == DEF_NODE_PG_LINK) {
    // A logic link is edited in its transfer dialog instead of a table.
    if (CString(link->Get_type()) == u"logic_svg") {
      OnUiThread([link](CDrawScrollView &) {
        if (IViewWindowFactory *factory = GetViewWindowFactory())
          factory->ShowTransferPropertyDialog(link);
      });
      return;
    }
    target = link;
  }
  // Still null for a plain shape or for a polyline whose first child is not a pg-link.
  if (target == nullptr)
    return;
  // The target is not null here, so OnShowTable looks for this node's own window and does not fall
  // back to the first one.
  OnUiThread([target](CDrawScrollView &view) {
    view.m_bTableRequest = true;
    view.m_pTableTarget = target;
    view.OnShowTable();
  });
}

void CDrawScrollView::CallAddTableCallback(CSvgNodeBase *node, const CString &path) {
  if (m_pProject != nullptr)
    m_pProject->NotifyAddTable(node, path);
}

std::size_t CDrawScrollView::GetTableCount() const {
  std::lock_guard lock(m_tableMutex);
  return m_tables.size();
}

// Ownership of the first match passes to the caller, which can then run ClearNode and the
// destructor outside the lock. The predicate runs under the lock, so it must not call methods that
// take m_tableMutex.
std::unique_ptr<ISymbolTable>
CDrawScrollView::TakeTable(const std::function<bool(const ISymbolTable &)> &which) {
  std::lock_guard lock(m_tableMutex);
  const auto found =
      std::find_if(m_tables.begin(), m_tables.end(),
                   [&which](const std::unique_ptr<ISymbolTable> &t) { return which(*t); });
  if (found == m_tables.end())
    return nullptr;
  // Moved out before the erase; otherwise the erase would destroy the window while the lock is
  // held.
  std::unique_ptr<ISymbolTable> table = std::move(*found);
  m_tables.erase(found);
  return table;
}

bool CDrawScrollView::HasTableWindow(CSvgNodeBase *node) const {
  std::lock_guard lock(m_tableMutex);
  // A null node never matches, even if a table has already let its node go and returns null.
  return node != nullptr && std::any_of(m_tables.begin(), m_tables.end(),
                                        [node](const std::unique_ptr<ISymbolTable> &t) {
                                          return t->GetNode() == node;
                                        });
}

void CDrawScrollView::CloseTableWindow(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  // The table lets go of its node first and is destroyed when the if statement ends, so its
  // destructor no longer finds the node.
  if (std::unique_ptr<ISymbolTable> table =
          TakeTable([node](const ISymbolTable &t) { return t.GetNode() == node; }))
    table->ClearNode();
}

// The closing window's own handler may still be running, so it is only noted here and destroyed
// later by the posted call.
void CDrawScrollView::PostTableWindowClosed(ISymbolTable *table) {
  m_pClosingTable = table;
  PostToView([](CDrawScrollView &view) { view.OnTableWindowClosed(); });
}

void CDrawScrollView::OnTableWindowClosed() {
  ISymbolTable *closing = std::exchange(m_pClosingTable, nullptr);
  // The noted pointer is only compared, never dereferenced. If CloseAllTable has removed the
  // window in the meantime, nothing matches and nothing happens.
  if (std::unique_ptr<ISymbolTable> table =
          TakeTable([closing](const ISymbolTable &t) { return &t == closing; }))
    table->ClearNode();
}

void CDrawScrollView::CloseAllTable() {
  std::vector<std::unique_ptr<ISymbolTable>> tables;
  {
    std::lock_guard lock(m_tableMutex);
    // Swapping empties the member under the lock, so GetTableCount already gives 0 while the
    // windows are being cleared and destroyed.
    tables.swap(m_tables);
  }
  for (const std::unique_ptr<ISymbolTable> &table : tables)
    table->ClearNode();
}

void CDrawScrollView::RemoveAllTable() {
  // Declared before the lock on purpose: locals are destroyed in reverse order, so the mutex is
  // released before the windows go. Unlike CloseAllTable, this does not call ClearNode.
  std::vector<std::unique_ptr<ISymbolTable>> tables;
  std::lock_guard lock(m_tableMutex);
  tables.swap(m_tables);
}

// A null node only waits for the barrier and leaves selection and target alone. Unlike a click,
// this also makes an HMI instance the target; a node that is neither an instance nor a line with a
// pg-link keeps the old target.
void CDrawScrollView::SelectNode(CSvgNodeBase *node) {
  if (!m_pEngine || m_pProject == nullptr)
    return;
  // Every request posted before has run when the barrier answers.
  m_pProject->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
  if (node != nullptr)
    qmr::RunOnWorker(m_pProject, [&] { m_pEngine->SelectNodeList({node}); });
  if (node != nullptr && node->Get_pg_type() == DEF_NODE_USE)
    m_pTableTarget = node;
  else if (CSvgNodeBase *link = LinkOf(node);
           link != nullptr && link->Get_pg_type() == DEF_NODE_PG_LINK)
    m_pTableTarget = link;
}

// True only when help was requested. An instance of type "pump.speed" qualifies; HMI and logic
// instances and links do not.
bool CDrawScrollView::ShowTargetTaskHelp() {
  CSvgNodeBase *target = m_pTableTarget;
  if (target == nullptr || target->Get_pg_type() != DEF_NODE_USE || m_pProject == nullptr)
    return false;
  const CString type = target->Get_type();
  if (type == u"hmi" || type == u"logic_svg")
    return false;
  // The cast relies on the DEF_NODE_USE test above.
  m_pProject->ShowTaskHelp(type, static_cast<CSvgNodeUse *>(target)->Get_href());
  return true;
}
