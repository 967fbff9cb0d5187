// The project's side of its request queue (RequestQueue): posting and sending, the executor frame,
// the rendezvous and the worker loop.
#include "sdk/project/QMRProject.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/TaskManager.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"
#include "sdk/svg/SvgHandler.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1000000;

// Codes whose rendezvous first empties the queue: closing the project and destroying the
// runtime view.
bool ClearsBeforeRendezvous(int code) {
  return code == kRequestCloseProject || code == kRequestDestroyRuntimeView;
}

const char16_t *TextOf(const void *slot) {
  return RequestText(slot);
}

template <typename T> T ValueOf(const void *slot) {
  return RequestValue<T>(slot);
}

// Whether the last worker pass that the calling thread ran answered a poster that waited for
// its request: such a poster is likely to post again as soon as it has the answer.
thread_local bool t_passAnswered = false;

// How long a worker that answered a waiting poster watches the queue before it blocks.
constexpr std::chrono::microseconds kPostWatch{20};

// The completion record of the calling thread's synchronous requests, reused round by round
// (see RequestCompletion::BeginRound). A request sent from a pumping wait of another one takes
// a record of its own.
thread_local std::shared_ptr<RequestCompletion> t_freeCompletion;

class ThreadCompletion {
public:
  ThreadCompletion()
      : m_record(t_freeCompletion != nullptr ? std::move(t_freeCompletion)
                                             : std::make_shared<RequestCompletion>()) {}
  ThreadCompletion(const ThreadCompletion &) = delete;
  ThreadCompletion &operator=(const ThreadCompletion &) = delete;
  ~ThreadCompletion() { t_freeCompletion = std::move(m_record); }
  RequestCompletion &Record() const { return *m_record; }
  const std::shared_ptr<RequestCompletion> &Shared() const { return m_record; }

private:
  std::shared_ptr<RequestCompletion> m_record;
};

} // namespace

bool CQMRProject::IsWorkerThread() const {
  return m_bHasWorker && m_workerId.load() == std::this_thread::get_id();
}

bool CQMRProject::HoldsWorker() const {
  return IsWorkerThread() ||
         (m_bHasWorker && m_rendezvousHolder.load() == std::this_thread::get_id());
}

bool CQMRProject::PostRequest(int code, const void *first, const void *second, const void *third,
                              const void *target, void *result,
                              std::shared_ptr<RequestCompletion> completion) {
  return QueueRequest(std::make_unique<ProjectRequest>(code, first, second, third, target, result,
                                                       std::move(completion)));
}

bool CQMRProject::QueueRequest(std::unique_ptr<ProjectRequest> request) {
  if (m_requestQueue.Push(request))
    return true;
  const int code = request->nCode;
  request->Complete(RequestState::Refused);
  CString message;
  message.Format(u"error : request %d refused, the request queue holds %d requests.", code,
                 static_cast<int>(kMaxQueuedRequests));
  ReportMessage(message, CString());
  return false;
}

std::unique_ptr<ProjectRequest> CQMRProject::PopRequest() {
  return m_requestQueue.Pop();
}

void CQMRProject::ClearRequests() {
  m_requestQueue.Clear();
}

void CQMRProject::DropRequestsFor(const void *target) {
  m_requestQueue.DropFor(target);
}

std::size_t CQMRProject::GetQueuedRequestCount() const {
  return m_requestQueue.GetCount();
}

void CQMRProject::ExecuteRequest(std::unique_ptr<ProjectRequest> request) {
  if (request == nullptr)
    return;
  ProjectRequest &r = *request;
  const RequestRow *row = FindRequestRow(r.nCode);
  const EditGuard guard = row != nullptr ? row->guard : EditGuard::None;
  BeginEditGuard(guard);
  // The view's commands and input; the page writes of the host's own panes are not watched
  // (the pane that wrote knows what it wrote, and rebuilt it would drop the field being edited).
  const bool watched =
      row != nullptr &&
      (row->family == RequestFamily::Pointer || row->family == RequestFamily::Key ||
       row->family == RequestFamily::ViewCommand || row->family == RequestFamily::Selection ||
       row->family == RequestFamily::Worker);
  const std::vector<PageChanges> before = watched ? TakePageChanges() : std::vector<PageChanges>();
  if (row == nullptr)
    r.Complete(RequestState::Unknown);
  else if (!HasRequiredSlots(r))
    r.Complete(RequestState::Done);
  else
    ExecuteFamily(row->family, r);
  if (watched)
    NotifyChangedSelections(before);
  EndEditGuard(guard);
}

namespace {

// The page a 2D view with engine shows; only compared with the listed pages, as it may be gone.
const CSvgHandler *ShownPage(const CQMRView &view) {
  const IDrawScrollView *window = view.GetDrawScrollView();
  return window != nullptr && window->GetRenderEngine() != nullptr ? window->GetPage() : nullptr;
}

} // namespace

std::vector<CQMRProject::PageChanges> CQMRProject::TakePageChanges() {
  std::scoped_lock lock(m_pageMutex, m_viewMutex);
  return ListedPageChanges();
}

std::vector<CQMRProject::PageChanges> CQMRProject::ListedPageChanges() const {
  std::vector<PageChanges> changes;
  for (const auto &view : m_views) {
    const CSvgHandler *page = ShownPage(*view);
    // A view may still name a page that was destroyed: only a listed page is read.
    if (page == nullptr || std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end() ||
        page->GetEventHandle() == nullptr)
      continue;
    if (std::none_of(changes.begin(), changes.end(),
                     [page](const PageChanges &c) { return c.page == page; }))
      // A text typed in place changes between the history's steps.
      changes.push_back(
          {page, page->GetEventHandle()->GetChangeCount() + page->GetTypedTextCount()});
  }
  return changes;
}

void CQMRProject::NotifyChangedSelections(const std::vector<PageChanges> &before) {
  if (before.empty())
    return;
  // A command changes the selected shapes (a fill, an undo, an alignment) or the selection
  // itself (an ungroup, a paste) without the pointer event that tells the host of a click: the
  // host's properties would show what is no longer so.
  // The page list's lock stays held from the counts until the host has heard the selections:
  // the host reads the selected nodes, which go only with their page, after it has left the
  // list.
  std::unique_lock pages(m_pageMutex, std::defer_lock);
  std::unique_lock views(m_viewMutex, std::defer_lock);
  std::lock(pages, views);
  std::vector<const CSvgHandler *> changed;
  for (const PageChanges &now : ListedPageChanges()) {
    const auto was = std::find_if(before.begin(), before.end(),
                                  [&](const PageChanges &c) { return c.page == now.page; });
    if (was != before.end() && was->changes != now.changes)
      changed.push_back(now.page);
  }
  if (changed.empty())
    return;
  std::vector<std::vector<CSvgNodeBase *>> selections;
  for (const auto &view : m_views)
    if (std::find(changed.begin(), changed.end(), ShownPage(*view)) != changed.end())
      selections.push_back(view->GetSelectList());
  views.unlock();
  for (const std::vector<CSvgNodeBase *> &selection : selections)
    NotifySelectEvent(&selection, nullptr);
}

void CQMRProject::ExecuteFamily(RequestFamily family, ProjectRequest &r) {
  switch (family) {
  case RequestFamily::Pointer:
    return ExecutePointer(r);
  case RequestFamily::Key:
    return ExecuteKey(r);
  case RequestFamily::ViewCommand:
    return ExecuteViewCommand(r);
  case RequestFamily::Selection:
    return ExecuteSelection(r);
  case RequestFamily::Page:
    return ExecutePage(r);
  case RequestFamily::Document:
    return ExecuteDocument(r);
  case RequestFamily::ProjectFile:
    return ExecuteProjectFile(r);
  case RequestFamily::ProjectView:
    return ExecuteProjectView(r);
  case RequestFamily::Runtime:
    return ExecuteRuntime(r);
  case RequestFamily::Renderer3D:
    return ExecuteRenderer3D(r);
  case RequestFamily::Page3D:
    return ExecutePage3D(r);
  case RequestFamily::Document3D:
    return ExecuteDocument3D(r);
  case RequestFamily::Script:
    return ExecuteScript(r);
  case RequestFamily::File:
    return ExecuteFile(r);
  case RequestFamily::Variable:
    return ExecuteVariable(r);
  case RequestFamily::Worker:
    return ExecuteWorker(r);
  case RequestFamily::Rendezvous:
    return ExecuteRendezvous(r);
  }
}

void CQMRProject::ExecuteScript(ProjectRequest &r) {
  const char16_t *first = TextOf(r.pFirst);
  switch (r.nCode) {
  case kRequestLuaCall:
    m_eventScript->ExecuteFunction(first, TextOf(r.pSecond), TextOf(r.pThird), TextOf(r.pTarget));
    break;
  case kRequestJavaScriptCall:
    m_javaScript->ExecuteFunction(first, TextOf(r.pSecond), TextOf(r.pThird), TextOf(r.pTarget));
    break;
  case kRequestRegisterGlobalJavaScript:
    m_javaScript->RegisterGlobalScript(first);
    break;
  case kRequestRegisterGlobalLua:
    m_eventScript->RegisterGlobalScript(first);
    break;
  case kRequestExecuteJavaScriptText:
  case kRequestExecuteLuaText: {
    const CString result = r.nCode == kRequestExecuteJavaScriptText ? ExecuteJavaScriptText(first)
                                                                    : ExecuteLuaText(first);
    {
      std::lock_guard lock(m_mutex);
      m_lastScriptResult = m_scriptResult;
    }
    r.Complete(RequestState::Done, result);
    return;
  }
  case kRequestRegisterJavaScriptById:
  case kRequestRegisterLuaById:
    r.Complete(RequestState::Done,
               RegisterScriptById(first, TextOf(r.pSecond), TextOf(r.pThird), TextOf(r.pTarget),
                                  r.nCode == kRequestRegisterJavaScriptById ? u"text/javascript"
                                                                            : u"text/lua"));
    return;
  case kRequestRegisterJavaScriptByNode:
  case kRequestRegisterLuaByNode:
    r.Complete(RequestState::Done,
               RegisterScriptByNode(first, static_cast<CSvgNodeBase *>(r.pSecond), TextOf(r.pThird),
                                    TextOf(r.pTarget),
                                    r.nCode == kRequestRegisterJavaScriptByNode ? u"text/javascript"
                                                                                : u"text/lua"));
    return;
  default:
    break;
  }
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecuteFile(ProjectRequest &r) {
  // The kind comes as its number; a number of no kind loads, saves and finds nothing.
  const auto kind = [&r] { return ProjectFileKindOf(ValueOf<std::int32_t>(r.pFirst)); };
  switch (r.nCode) {
  case kRequestLoadProject:
    r.Complete(RequestState::Done, LoadProject(TextOf(r.pFirst)));
    break;
  case kRequestLoadFile: {
    const auto fileKind = kind();
    r.Complete(RequestState::Done,
               fileKind ? LoadFileOfKind(*fileKind, TextOf(r.pSecond)) : nullptr);
    break;
  }
  case kRequestSaveAsFile: {
    const auto fileKind = kind();
    r.Complete(RequestState::Done,
               fileKind && SaveAsFileOfKind(*fileKind, TextOf(r.pSecond), TextOf(r.pThird)));
    break;
  }
  case kRequestGetHandler: {
    const auto fileKind = kind();
    r.Complete(RequestState::Done,
               fileKind ? GetHandlerOfKind(*fileKind, TextOf(r.pSecond)) : nullptr);
    break;
  }
  case kRequestSaveProject:
    r.Complete(RequestState::Done, SaveProject(GetProjectFileName()));
    break;
  default:
    r.Complete(RequestState::Done);
    break;
  }
}

// A null first slot asks the project's own lookups instead of a page's.
void CQMRProject::ExecuteVariable(ProjectRequest &r) {
  auto *page = static_cast<CSvgHandler *>(r.pFirst);
  auto *var = static_cast<VariableStruct *>(r.pThird);
  switch (r.nCode) {
  case kRequestGetVariablePointer:
    if (page != nullptr)
      page->GetVariablePointer(nullptr, CString(), TextOf(r.pSecond), var, true);
    else
      GetVariablePointer(TextOf(r.pSecond), var);
    break;
  case kRequestGetNodeVariablePointer:
    if (page != nullptr)
      page->GetVariablePointerByNode(static_cast<CSvgNodeBase *>(r.pTarget), TextOf(r.pSecond),
                                     var);
    else
      GetNodeVariablePointer(static_cast<CSvgNodeBase *>(r.pTarget), TextOf(r.pSecond), var);
    break;
  case kRequestSetReShapeArray: {
    const auto *shape = static_cast<const ReShapeRecord *>(r.pSecond);
    SetReShapeArrayValue(TextOf(r.pFirst), shape->data, *shape->code, *shape->count);
    break;
  }
  default:
    break;
  }
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecuteWorker(ProjectRequest &r) {
  switch (r.nCode) {
  case kRequestDeleteSlaveDevice:
    m_pageHandler->NotifyDeleteSlaveDevice(TextOf(r.pFirst));
    break;
  case kRequestDatabaseWork:
  case kRequestViewWork:
    (*static_cast<const std::function<void()> *>(r.pFirst))();
    break;
  case kRequestRuntimeTick:
    RuntimeTick();
    break;
  case kRequestTaskOperationMode:
    SetTaskOperationMode(static_cast<QmrTaskMode>(ValueOf<std::int32_t>(r.pFirst)),
                         ValueOf<std::int32_t>(r.pSecond), ValueOf<bool>(r.pThird));
    // A poster that does not wait hears only that the request was freed.
    if (!ValueOf<bool>(r.pThird))
      return;
    break;
  default:
    break;
  }
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecuteRendezvous(ProjectRequest &r) {
  if (ClearsBeforeRendezvous(r.nCode))
    ClearRequests();
  if (r.completion) {
    std::shared_ptr<RequestCompletion> rendezvous = r.completion;
    rendezvous->Complete(RequestState::Done);
    rendezvous->GetFinishEvent().Wait();
  }
}

int CQMRProject::ExecutePendingRequests() {
  WorkerPass pass;
  DrainRequests(pass);
  return pass.executed;
}

void CQMRProject::DrainRequests(WorkerPass &pass) {
  while (std::unique_ptr<ProjectRequest> request = PopRequest()) {
    if (request->completion != nullptr)
      ++pass.answered;
    ExecuteRequest(std::move(request));
    ++pass.executed;
  }
}

CQMRProject::RequestOutcome CQMRProject::SendRequest(int code, const void *first,
                                                     const void *second, const void *third,
                                                     const void *target, std::uint32_t timeout,
                                                     void *result) {
  const ThreadCompletion completion;
  RequestCompletion &record = completion.Record();
  const std::uint64_t round = record.BeginRound();
  auto request = std::make_unique<ProjectRequest>(code, first, second, third, target, result,
                                                  completion.Shared(), round);
  // The thread that holds the parked worker executes in place too: the worker waits for it.
  if (HoldsWorker()) {
    ExecuteRequest(std::move(request));
  } else if (!QueueRequest(std::move(request))) {
    return {RequestState::Refused, {}};
  } else if (!HasWorker()) {
    // Up to its own request; when another thread took it meanwhile, wait for that one.
    while (!record.IsRoundComplete(round)) {
      if (std::unique_ptr<ProjectRequest> queued = PopRequest())
        ExecuteRequest(std::move(queued));
      else if (!record.WaitForRound(round, timeout))
        return {RequestState::TimedOut, {}};
    }
  } else if (!record.WaitForRound(round, timeout)) {
    return {RequestState::TimedOut, {}};
  }
  RequestOutcome outcome;
  outcome.state = record.TakeOutcome(outcome.result);
  return outcome;
}

bool CQMRProject::Rendezvous(int code, const std::function<void()> &part) {
  // The thread that holds the parked worker already runs nested work in place: asking the
  // worker again would wait for the worker that waits for this thread.
  if (HasWorker() && !IsWorkerThread() && m_rendezvousHolder.load() == std::this_thread::get_id()) {
    part();
    return true;
  }
  if (!HasWorker() || IsWorkerThread()) {
    // Nothing to park: what the worker would have executed before runs here first.
    if (ClearsBeforeRendezvous(code))
      ClearRequests();
    else if (!IsWorkerThread())
      ExecutePendingRequests();
    part();
    return true;
  }
  auto completion = std::make_shared<RequestCompletion>();
  if (!PostRequest(code, nullptr, nullptr, nullptr, nullptr, nullptr, completion))
    return false;
  qm::PumpingWait(completion->GetEvent());
  if (completion->GetState() != RequestState::Done)
    return false;
  m_rendezvousHolder.store(std::this_thread::get_id());
  part();
  m_rendezvousHolder.store(std::thread::id());
  completion->GetFinishEvent().Set();
  return true;
}

void CQMRProject::InvokeOnUiThreadHoldingWorker(const std::function<void()> &call) {
  if (!IsWorkerThread()) {
    qm::InvokeOnUiThread(call);
    return;
  }
  // The worker waits here until the call is over: no rendezvous can start meanwhile.
  qm::InvokeOnUiThread([&] {
    const std::thread::id previous = m_rendezvousHolder.exchange(std::this_thread::get_id());
    call();
    m_rendezvousHolder.store(previous);
  });
}

std::int64_t CQMRProject::GetWorkerWait(std::uint32_t longest) const {
  std::int64_t wait = std::int64_t(longest) * 1000;
  if (m_bRuntime.load())
    wait = qm::MicrosecondsUntilPassed(m_nLastTick,
                                       m_nUpdatePeriod.load() * kNanosecondsPerMillisecond, wait);
  if (m_bAutoSaveMode.load())
    wait = qm::MicrosecondsUntilPassed(m_nLastAutoSave,
                                       kAutoSavePeriod * kNanosecondsPerMillisecond, wait);
  return wait;
}

CQMRProject::WorkerPass CQMRProject::RunWorkerPass(std::uint32_t wait) {
  WorkerPass pass;
  if (m_requestQueue.IsEmpty() && !WatchForPost(wait))
    m_requestQueue.WaitForPost(GetWorkerWait(wait));
  DrainRequests(pass);
  // Measured from the last tick and the last autosave, so short passes add up.
  const std::int64_t now = qm::MonotonicTicks();
  if (m_bRuntime.load() &&
      now - m_nLastTick > m_nUpdatePeriod.load() * kNanosecondsPerMillisecond) {
    m_nLastTick = now;
    RuntimeTick();
    m_nTickCount.fetch_add(1);
    pass.ticked = true;
  }
  if (m_bAutoSaveMode.load() &&
      now - m_nLastAutoSave > kAutoSavePeriod * kNanosecondsPerMillisecond) {
    m_nLastAutoSave = now;
    AutoSave();
    m_nAutoSaveCount.fetch_add(1);
    pass.autosaved = true;
  }
  t_passAnswered = pass.answered > 0;
  return pass;
}

bool CQMRProject::WatchForPost(std::uint32_t wait) const {
  // After a pass that answered a waiting poster, so that a poster that waits for each answer
  // meets a worker still awake; not when the tick or the autosave is due within the watch.
  if (!t_passAnswered || GetWorkerWait(wait) < kPostWatch.count())
    return false;
  return m_requestQueue.WatchForPost(kPostWatch);
}

void CQMRProject::SetRuntimeFlag(bool on) {
  if (on)
    m_bRunValuesHeld.store(true);
  if (m_bRuntime.exchange(on) != on)
    m_requestQueue.Wake();
}

// The task threads that follow the task manager's mode come with the task runtime.
void CQMRProject::SetTaskOperationMode(QmrTaskMode mode, int stepCount, bool wait) {
  if (mode >= 0 && mode <= 3) {
    m_dbManager->SetRecording(mode >= 2);
    if (mode >= 2)
      m_bRunValuesHeld.store(true);
    SetRuntimeFlag(mode == 3);
  }
  m_taskManager->SetMode(mode, stepCount, wait);
}

CQMRView *CQMRProject::CreateView(void *window, int type) {
  auto view = std::make_unique<CQMRView>(window, type);
  view->Attach(this);
  std::lock_guard lock(m_viewMutex);
  m_views.push_back(std::move(view));
  return m_views.back().get();
}

void CQMRProject::RemoveView(CQMRView *view) {
  if (view == nullptr)
    return;
  CQMRView *active = view;
  m_pActiveView.compare_exchange_strong(active, nullptr);
  std::unique_ptr<CQMRView> owned;
  {
    std::lock_guard lock(m_viewMutex);
    const auto found = std::find_if(m_views.begin(), m_views.end(),
                                    [view](const auto &listed) { return listed.get() == view; });
    if (found != m_views.end()) {
      owned = std::move(*found);
      m_views.erase(found);
    } else {
      owned.reset(view);
    }
  }
}

std::vector<CQMRView *> CQMRProject::GetViews() const {
  std::lock_guard lock(m_viewMutex);
  std::vector<CQMRView *> views;
  for (const auto &view : m_views)
    views.push_back(view.get());
  return views;
}

void CQMRProject::SetRuntimeView(std::unique_ptr<IRuntimView> view) {
  std::unique_ptr<IRuntimView> previous;
  {
    std::lock_guard lock(m_viewMutex);
    previous = std::exchange(m_pRuntimeView, std::move(view));
  }
  // Destroyed outside the lock: its child views may reach back into the project.
}

IRuntimView *CQMRProject::GetRuntimeView() const {
  std::lock_guard lock(m_viewMutex);
  return m_pRuntimeView.get();
}

void CQMRProject::DetachPageFromViews(CSvgHandler *page) {
  std::lock_guard lock(m_viewMutex);
  for (const auto &view : m_views)
    if (IDrawScrollView *window = view->GetDrawScrollView())
      window->DetachPage(page);
  if (m_pRuntimeView)
    m_pRuntimeView->DetachPage(page);
}
