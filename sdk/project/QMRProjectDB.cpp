// The project's side of its database: tag paths, the page variables that tags mirror, and the
// page work that the database hands to the project worker.
#include "sdk/project/QMRProject.h"

#include "sdk/db/DBDataStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <utility>

namespace {

// How often a database thread waiting for the project looks at its own queue.
constexpr std::uint32_t kDatabaseWaitSlice = 5;

// Yields null for an unknown name; callers decide whether that deserves a message.
CSvgNodeBase *FindVariable(CSvgHandler &page, const CString &variable) {
  const CSvgNodeMap *map = page.GetVariableMapList();
  auto found = map->find(variable);
  return found != map->end() ? found->second : nullptr;
}

void ReportFormatted(CQMRProject &project, const char16_t *format, const CString &first,
                     const CString &object = CString()) {
  CString message;
  message.Format(format, first);
  project.ReportMessage(message, object);
}

} // namespace

void CQMRProject::GetTagVariablePointer(const CString &name, VariableStruct *var) {
  // A name that already starts with "@" goes through unchanged; otherwise the prefix is added, so
  // "level" is looked up as "@level".
  m_dbManager->GetTagVariablePointer(name.Left(1) == u"@" ? name : u"@" + name, var);
}

// Resolves a tag to its node by page name prefix. Global pages are searched by variable name only,
// while picture pages also accept "id.member". Null covers every failure, but a page its handler
// does not return gives null without a message.
CSvgNodeBase *CQMRProject::FindTagNode(const DBDataStruct &tag) {
  const CString &variable = tag.variable;
  if (tag.pageName.Left(7) == u"global\\") {
    CSvgHandler *page = m_globalHandler->GetGlobalClass(tag.pageName);
    if (page == nullptr)
      return nullptr;
    CSvgNodeBase *node = FindVariable(*page, variable);
    if (node == nullptr)
      ReportFormatted(*this, u"warning : Could not get db connect node : %s", variable);
    return node;
  }
  if (tag.pageName.Left(8) != u"picture\\") {
    CString message;
    message.Format(u"error : unknown page name : %s, %s", tag.sysId, variable);
    ReportMessage(message, CString());
    return nullptr;
  }
  CSvgHandler *page = m_pageHandler->GetPageClass(tag.pageName);
  if (page == nullptr)
    return nullptr;
  // The full name is tried first, so a page variable whose own name contains a dot wins over the
  // "id.member" reading.
  if (CSvgNodeBase *node = FindVariable(*page, variable))
    return node;
  const int dot = variable.Find(u'.');
  // Rejects both a missing dot (-1) and a leading one (0), which would leave an empty id.
  if (dot <= 0)
    return nullptr;
  // The split is at the first dot: "pump.a.b" gives id "pump" and member "a.b".
  const CString id = variable.Left(dot);
  const CString member = variable.Mid(dot + 1);
  const CSvgNodeMap *objects = page->GetObjectMapList();
  auto found = objects->find(id);
  if (found == objects->end()) {
    ReportFormatted(*this, u"error : Could not get db connect node : %s", variable);
    return nullptr;
  }
  CSvgNodeBase *use = found->second;
  if (use->Get_pg_type() != DEF_NODE_USE) {
    ReportFormatted(*this, u"error : Could not find use node : %s", id);
    return nullptr;
  }
  CSvgNodeBase *child = use->GetFirstChild();
  if (child == nullptr) {
    ReportFormatted(*this, u"error : can not find symbol node : %s", id, u"#" + id);
    return nullptr;
  }
  // The type must be checked before the NodeAs cast to CSvgNodeSymbol below.
  if (child->Get_pg_type() != DEF_NODE_SYMBOL) {
    ReportFormatted(*this, u"error : use node child is not symbol node : %s", id, u"#" + id);
    return nullptr;
  }
  CSvgNodeBase *node = NodeAs<CSvgNodeSymbol>(child)->GetVariableFromMapList(member);
  if (node == nullptr) {
    CString message;
    message.Format(u"error : use node not find variable : %s, %s", id, member);
    ReportMessage(message, u"#" + id);
  }
  return node;
}

// Returns false for null or for a node that is neither attribute nor pin, and then leaves value
// untouched.
bool CQMRProject::GetTagNodeValue(CSvgNodeBase *node, TagNodeValue &value) {
  if (node == nullptr)
    return false;
  const CValueNodeData *data = nullptr;
  if (node->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE) {
    data = NodeAs<CSvgNodePgAttribute>(node);
    value.count = data->GetArraySize();
    value.pin = false;
  } else if (node->Get_pg_type() == DEF_NODE_PG_PIN) {
    data = NodeAs<CSvgNodePgPin>(node);
    value.count = 0;
    value.pin = true;
  } else {
    return false;
  }
  value.memory = data->GetValuePointer();
  value.type = data->GetVariableType();
  const int size = GetDataTypeSize(value.type);
  // Whole elements that fit the allocation: 8 bytes of a 4-byte type give 2. A type without a
  // positive size gives 0 and avoids dividing by zero.
  value.elements = size > 0 ? data->GetAllocSize() / size : 0;
  return true;
}

// Returns only once the work has finished, on the worker or on the calling thread. The request
// carries just code and first, so what the worker does for that code has to match work.
void CQMRProject::AwaitOnWorker(int code, const void *first, const std::function<void()> &work,
                                const std::function<void()> &whileWaiting) {
  // The worker waiting for its own queue would never wake, so it runs the work directly.
  if (!HasWorker() || IsWorkerThread()) {
    work();
    return;
  }
  auto completion = std::make_shared<RequestCompletion>();
  if (!PostRequest(code, first, nullptr, nullptr, nullptr, nullptr, completion)) {
    work();
    return;
  }
  // Each timed-out slice runs whileWaiting on the waiting thread, so that thread can keep serving
  // others during a long wait.
  while (completion->GetEvent().Wait(kDatabaseWaitSlice) == qm::WaitResult::TimedOut)
    whileWaiting();
  // Dropped unexecuted (the project closes): nothing runs on the worker any more.
  if (completion->GetState() != RequestState::Done)
    work();
}

void CQMRProject::NotifyDeleteSlaveDevice(const CString &key,
                                          const std::function<void()> &whileWaiting) {
  // The raw string pointer stays valid because key outlives this blocking call.
  AwaitOnWorker(
      kRequestDeleteSlaveDevice, key.GetString(),
      [&] { m_pageHandler->NotifyDeleteSlaveDevice(key); }, whileWaiting);
}

void CQMRProject::ServeDatabaseWaits() {
  // Only these two request codes are executed here; the filter leaves other queued requests out.
  if (HoldsWorker())
    ExecuteQueuedRequests({kRequestDeleteSlaveDevice, kRequestDatabaseWork});
}

// Wraps a change to tag memory in three steps: pages release their references into the given
// ranges, change runs, then pages rebind and are notified.
void CQMRProject::ChangeTagMemory(const CString &tagId, const std::vector<TagMemoryRange> &ranges,
                                  const std::function<void()> &change,
                                  const std::function<void()> &whileWaiting) {
  std::vector<std::pair<const void *, std::size_t>> bytes;
  for (const TagMemoryRange &range : ranges)
    bytes.emplace_back(range.begin, range.size);
  const std::function<void()> work = [&] {
    CSvgHandler::ReleasedReferences released;
    ForEachPage([&](CSvgHandler &page) {
      std::vector<CSvgNodeBase *> nodes = page.ReleaseReferencesIntoMemory(bytes);
      if (!nodes.empty())
        released.emplace_back(&page, std::move(nodes));
    });
    // Must follow the release on all pages, since change may invalidate the memory those nodes
    // referred to.
    change();
    ForEachPage([&](CSvgHandler &page) {
      // The stored page pointer is only compared, not dereferenced, so an entry whose page is no
      // longer visited is skipped. Rebinding comes before the notification, which also reaches
      // pages that released nothing.
      for (const auto &[held, nodes] : released)
        if (held == &page)
          page.RebindReferences(nodes);
      page.NotifyChangeTag(page.GetRootObject(), tagId);
    });
  };
  // Passing the address of a local is sound because AwaitOnWorker blocks until the work is done.
  AwaitOnWorker(kRequestDatabaseWork, &work, work, whileWaiting);
}
