// The project's request queue, its executor frame, its rendezvous and the worker loop.
#include "sdk/project/QMRProject.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/TaskManager.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"
#include "sdk/svg/SvgHandler.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1000000;

// Codes whose rendezvous first empties the queue: closing the project and destroying the
// runtime view.
bool ClearsBeforeRendezvous(int code) {
  return code == 29 || code == 68;
}

const char16_t *TextOf(const void *slot) {
  return RequestText(slot);
}

template <typename T> T ValueOf(const void *slot) {
  return RequestValue<T>(slot);
}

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
  auto request = std::make_unique<ProjectRequest>(code, first, second, third, target, result,
                                                  std::move(completion));
  bool wakes = false;
  {
    std::lock_guard lock(m_requestMutex);
    if (m_requests.size() < kMaxQueuedRequests) {
      wakes = m_requests.empty();
      m_requests.push_back(std::move(request));
      request = nullptr;
    }
  }
  if (request != nullptr) {
    request->Complete(RequestState::Refused);
    CString message;
    message.Format(u"error : request %d refused, the request queue holds %d requests.", code,
                   static_cast<int>(kMaxQueuedRequests));
    ReportMessage(message, CString());
    return false;
  }
  // A queue that held requests already is being drained or has its wake set.
  if (wakes)
    m_wakeEvent.Set();
  return true;
}

std::unique_ptr<ProjectRequest> CQMRProject::PopRequest() {
  std::lock_guard lock(m_requestMutex);
  if (m_requests.empty())
    return nullptr;
  while (m_requests.size() > 1) {
    const ProjectRequest &head = *m_requests[0];
    const ProjectRequest &next = *m_requests[1];
    const RequestMerge merge = GetRequestMerge(head.nCode);
    const bool merges = head.nCode == next.nCode &&
                        (merge == RequestMerge::AnyTarget ||
                         (merge == RequestMerge::SameTarget && head.pTarget == next.pTarget));
    if (!merges)
      break;
    // Freed unexecuted; posters of these codes never wait.
    m_requests.pop_front();
  }
  std::unique_ptr<ProjectRequest> request = std::move(m_requests.front());
  m_requests.pop_front();
  return request;
}

void CQMRProject::ClearRequests() {
  std::deque<std::unique_ptr<ProjectRequest>> dropped;
  {
    std::lock_guard lock(m_requestMutex);
    dropped.swap(m_requests);
  }
  // Freed outside the lock: a released poster may post again at once.
  dropped.clear();
}

void CQMRProject::DropRequestsFor(const void *target) {
  if (target == nullptr)
    return;
  std::deque<std::unique_ptr<ProjectRequest>> dropped;
  {
    std::lock_guard lock(m_requestMutex);
    std::deque<std::unique_ptr<ProjectRequest>> kept;
    for (std::unique_ptr<ProjectRequest> &request : m_requests)
      (request->pTarget == target ? dropped : kept).push_back(std::move(request));
    m_requests.swap(kept);
  }
  dropped.clear();
}

std::size_t CQMRProject::GetQueuedRequestCount() const {
  std::lock_guard lock(m_requestMutex);
  return m_requests.size();
}

void CQMRProject::ExecuteRequest(std::unique_ptr<ProjectRequest> request) {
  if (request == nullptr)
    return;
  ProjectRequest &r = *request;
  const EditGuard guard = GetRequestGuard(r.nCode);
  BeginEditGuard(guard);
  switch (r.nCode) {
  case kRequestLuaCall:
    m_eventScript->ExecuteFunction(TextOf(r.pFirst), TextOf(r.pSecond), TextOf(r.pThird),
                                   TextOf(r.pTarget));
    r.Complete(RequestState::Done);
    break;
  case kRequestJavaScriptCall:
    m_javaScript->ExecuteFunction(TextOf(r.pFirst), TextOf(r.pSecond), TextOf(r.pThird),
                                  TextOf(r.pTarget));
    r.Complete(RequestState::Done);
    break;
  case 28:
    r.Complete(RequestState::Done, LoadProject(TextOf(r.pFirst)));
    break;
  case 65:
    r.Complete(RequestState::Done,
               LoadFileOfKind(ValueOf<std::int32_t>(r.pFirst), TextOf(r.pSecond)));
    break;
  case 66:
    r.Complete(RequestState::Done, SaveAsFileOfKind(ValueOf<std::int32_t>(r.pFirst),
                                                    TextOf(r.pSecond), TextOf(r.pThird)));
    break;
  case 105:
    r.Complete(RequestState::Done,
               GetHandlerOfKind(ValueOf<std::int32_t>(r.pFirst), TextOf(r.pSecond)));
    break;
  case 117:
    r.Complete(RequestState::Done, SaveProject(GetProjectFileName()));
    break;
  case 92:
    m_javaScript->RegisterGlobalScript(TextOf(r.pFirst));
    r.Complete(RequestState::Done);
    break;
  case 93:
    m_eventScript->RegisterGlobalScript(TextOf(r.pFirst));
    r.Complete(RequestState::Done);
    break;
  case 94:
  case 95: {
    const CString result =
        r.nCode == 94 ? ExecuteJavaScriptText(TextOf(r.pFirst)) : ExecuteLuaText(TextOf(r.pFirst));
    {
      std::lock_guard lock(m_mutex);
      m_lastScriptResult = m_scriptResult;
    }
    r.Complete(RequestState::Done, result);
    break;
  }
  case 101:
  case 102:
    r.Complete(RequestState::Done,
               RegisterScriptById(TextOf(r.pFirst), TextOf(r.pSecond), TextOf(r.pThird),
                                  TextOf(r.pTarget),
                                  r.nCode == 101 ? u"text/javascript" : u"text/lua"));
    break;
  case 103:
  case 104:
    r.Complete(RequestState::Done,
               RegisterScriptByNode(TextOf(r.pFirst), static_cast<CSvgNodeBase *>(r.pSecond),
                                    TextOf(r.pThird), TextOf(r.pTarget),
                                    r.nCode == 103 ? u"text/javascript" : u"text/lua"));
    break;
  case kRequestBarrier:
    r.Complete(RequestState::Done);
    break;
  case 118:
    if (r.pFirst != nullptr)
      static_cast<CSvgHandler *>(r.pFirst)->GetVariablePointer(
          nullptr, CString(), TextOf(r.pSecond), static_cast<VariableStruct *>(r.pThird), true);
    else
      GetVariablePointer(TextOf(r.pSecond), static_cast<VariableStruct *>(r.pThird));
    r.Complete(RequestState::Done);
    break;
  case 119:
    if (r.pFirst != nullptr)
      static_cast<CSvgHandler *>(r.pFirst)->GetVariablePointerByNode(
          static_cast<CSvgNodeBase *>(r.pTarget), TextOf(r.pSecond),
          static_cast<VariableStruct *>(r.pThird));
    else
      GetNodeVariablePointer(static_cast<CSvgNodeBase *>(r.pTarget), TextOf(r.pSecond),
                             static_cast<VariableStruct *>(r.pThird));
    r.Complete(RequestState::Done);
    break;
  case 120: {
    const auto *shape = static_cast<const ReShapeRecord *>(r.pSecond);
    SetReShapeArrayValue(TextOf(r.pFirst), shape->data, *shape->code, *shape->count);
    r.Complete(RequestState::Done);
    break;
  }
  case kRequestDeleteSlaveDevice:
    m_pageHandler->NotifyDeleteSlaveDevice(TextOf(r.pFirst));
    r.Complete(RequestState::Done);
    break;
  case kRequestDatabaseWork:
  case kRequestViewWork:
    (*static_cast<const std::function<void()> *>(r.pFirst))();
    r.Complete(RequestState::Done);
    break;
  case kRequestRuntimeTick:
    RuntimeTick();
    r.Complete(RequestState::Done);
    break;
  case kRequestTaskOperationMode:
    SetTaskOperationMode(ValueOf<std::int32_t>(r.pFirst), ValueOf<std::int32_t>(r.pSecond),
                         ValueOf<bool>(r.pThird));
    // A poster that does not wait hears only that the request was freed.
    if (ValueOf<bool>(r.pThird))
      r.Complete(RequestState::Done);
    break;
  default:
    if (!IsRendezvousRequest(r.nCode) && !HasRequiredSlots(r)) {
      r.Complete(RequestState::Done);
      break;
    }
    if (ExecuteViewRequest(r) || ExecutePageRequest(r) || ExecuteProjectRequest(r) ||
        Execute3DRequest(r))
      break;
    if (IsRendezvousRequest(r.nCode)) {
      if (ClearsBeforeRendezvous(r.nCode))
        ClearRequests();
      if (r.completion) {
        std::shared_ptr<RequestCompletion> rendezvous = r.completion;
        rendezvous->Complete(RequestState::Done);
        rendezvous->GetFinishEvent().Wait();
      }
    } else {
      r.Complete(RequestState::Unknown);
    }
    break;
  }
  EndEditGuard(guard);
}

int CQMRProject::ExecutePendingRequests() {
  int executed = 0;
  while (std::unique_ptr<ProjectRequest> request = PopRequest()) {
    ExecuteRequest(std::move(request));
    ++executed;
  }
  return executed;
}

CQMRProject::RequestOutcome CQMRProject::SendRequest(int code, const void *first,
                                                     const void *second, const void *third,
                                                     const void *target, std::uint32_t timeout,
                                                     void *result) {
  auto completion = std::make_shared<RequestCompletion>();
  if (IsWorkerThread()) {
    ExecuteRequest(
        std::make_unique<ProjectRequest>(code, first, second, third, target, result, completion));
  } else if (!PostRequest(code, first, second, third, target, result, completion)) {
    return {RequestState::Refused, {}};
  } else if (!HasWorker()) {
    // Up to its own request; when another thread took it meanwhile, wait for that one.
    while (completion->GetState() == RequestState::Pending) {
      if (std::unique_ptr<ProjectRequest> request = PopRequest())
        ExecuteRequest(std::move(request));
      else if (qm::PumpingWait(completion->GetEvent(), timeout) == qm::WaitResult::TimedOut)
        return {RequestState::TimedOut, {}};
    }
  } else if (qm::PumpingWait(completion->GetEvent(), timeout) == qm::WaitResult::TimedOut) {
    return {RequestState::TimedOut, {}};
  }
  return {completion->GetState(), completion->GetResult()};
}

bool CQMRProject::Rendezvous(int code, const std::function<void()> &part) {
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
  m_wakeEvent.WaitMicroseconds(GetWorkerWait(wait));
  // Reset before draining: a post that arrives meanwhile is drained now or wakes the next pass.
  m_wakeEvent.Reset();
  pass.executed = ExecutePendingRequests();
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
  return pass;
}

void CQMRProject::SetRuntimeFlag(bool on) {
  if (m_bRuntime.exchange(on) != on)
    m_wakeEvent.Set();
}

// The task threads that follow the task manager's mode come with the task runtime.
void CQMRProject::SetTaskOperationMode(int mode, int stepCount, bool wait) {
  if (mode >= 0 && mode <= 3) {
    m_dbManager->SetRecording(mode >= 2);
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
