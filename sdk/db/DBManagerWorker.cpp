// The database worker thread and its request queue.
#include "sdk/db/DBManager.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "sdk/db/DBProjectServices.h"

#include <algorithm>

namespace {

// The longest the worker waits for a post before it looks at the history.
constexpr std::uint32_t kWorkerWait = 10;
// History is written once more than this many nanoseconds (1000 ms) have passed.
constexpr std::int64_t kHistoryPeriod = 1000000000;

// Relies on kWebRequest to kAddClient being consecutive values. A kind placed between them would
// count toward kMaxOutsideRequests.
bool IsOutsideKind(int kind) {
  return kind >= DBRequest::kWebRequest && kind <= DBRequest::kAddClient;
}

// The result is stored before the event is set, so a thread woken by done reads the final value.
// onDone runs last, on the thread that completes the request.
void Complete(DBRequest &request, bool executed) {
  if (request.completion) {
    request.completion->executed.store(executed);
    request.completion->done.Set();
    if (request.completion->onDone)
      request.completion->onDone(executed);
  }
}

} // namespace

// Shares ownership of data and completion with the request, so a poster may drop its references
// early. object stays a plain pointer and must live until the request has run or been discarded.
// False comes back only for a web or client kind at the limit; the other kinds queue without a
// bound.
bool CDBManager::PostRequest(int kind, int value, IDBWebServer *object, std::shared_ptr<void> data,
                             const CString &text, std::shared_ptr<DBRequestCompletion> completion) {
  auto request = std::make_unique<DBRequest>();
  request->kind = kind;
  request->value = value;
  request->object = object;
  request->data = std::move(data);
  request->text = text;
  request->completion = std::move(completion);
  {
    std::lock_guard lock(m_requestMutex);
    if (IsOutsideKind(kind)) {
      if (m_nOutsideRequests >= kMaxOutsideRequests) {
        Complete(*request, false);
        return false;
      }
      ++m_nOutsideRequests;
    }
    m_requests.push_back(std::move(request));
  }
  m_wakeEvent.Set();
  return true;
}

// The outside count drops when a request is taken, not when it has run, so a running request no
// longer occupies a place.
std::unique_ptr<DBRequest> CDBManager::PopRequest() {
  std::lock_guard lock(m_requestMutex);
  if (m_requests.empty())
    return nullptr;
  std::unique_ptr<DBRequest> request = std::move(m_requests.front());
  m_requests.pop_front();
  if (IsOutsideKind(request->kind))
    --m_nOutsideRequests;
  return request;
}

std::size_t CDBManager::GetQueuedRequestCount() const {
  std::lock_guard lock(m_requestMutex);
  return m_requests.size();
}

// Takes the whole queue under the lock and completes the requests after releasing it, so an onDone
// callback may use the queue.
void CDBManager::ClearRequests() {
  std::deque<std::unique_ptr<DBRequest>> discarded;
  {
    std::lock_guard lock(m_requestMutex);
    discarded.swap(m_requests);
    m_nOutsideRequests = 0;
  }
  for (std::unique_ptr<DBRequest> &request : discarded)
    Complete(*request, false);
}

void CDBManager::ExecuteRequest(DBRequest &request) {
  switch (request.kind) {
  case DBRequest::kWebRequest:
    if (request.object != nullptr)
      request.object->DispatchRequest(request.value, request.data.get(), request.text);
    break;
  case DBRequest::kCloseClient:
    if (request.object != nullptr)
      request.object->CloseClient(request.data.get());
    break;
  case DBRequest::kAddClient:
    if (request.object != nullptr)
      request.object->AddClient(request.data.get());
    break;
  case DBRequest::kGenerateDB:
    RegenerateTags();
    break;
  case DBRequest::kStopWebServer:
    if (request.object != nullptr)
      request.object->Stop();
    break;
  case DBRequest::kDeleteSlaveDevice:
    // The result is written before Complete signals, so the waiting DeleteSlaveDeviceSync reads
    // the final value.
    if (auto *data = static_cast<DeleteSlaveDeviceData *>(request.data.get()))
      data->result = DeleteSlaveDevice(data->owner, data->key);
    break;
  case DBRequest::kResetHistory:
    ClearHistoryTables();
    break;
  default:
    Complete(request, false);
    return;
  }
  Complete(request, true);
}

// Gives the microseconds until m_nElapsed exceeds kHistoryPeriod, at most longest milliseconds.
// With 995 ms elapsed, 5001 remain and not 5000, because RunWorkerCycle tests for strictly more.
std::int64_t CDBManager::GetWorkerWait(std::uint32_t longest) const {
  return qm::MicrosecondsUntilPassed(qm::MonotonicTicks() - m_nElapsed, kHistoryPeriod,
                                     std::int64_t(longest) * 1000);
}

CDBManager::WorkerCycle CDBManager::RunWorkerCycle(std::uint32_t wait) {
  const std::int64_t start = qm::MonotonicTicks();
  m_wakeEvent.WaitMicroseconds(GetWorkerWait(wait));
  // The reset comes before the queue is drained: a post during the drain sets the event again, and
  // the next wait notices it. Resetting afterwards could swallow that signal.
  m_wakeEvent.Reset();
  WorkerCycle cycle;
  while (cycle.executed < kRequestsPerCycle) {
    std::unique_ptr<DBRequest> request = PopRequest();
    if (!request)
      break;
    ExecuteRequest(*request);
    ++cycle.executed;
  }
  // Tests the time of earlier cycles only; this cycle's own time is added at the end. At 600 ms a
  // cycle, the third one sees 1200 ms and passes. Resetting to 0 drops the surplus of 200 ms, and
  // happens with recording off as well.
  if (m_nElapsed > kHistoryPeriod) {
    if (m_bRecording.load()) {
      WriteHistory(false);
      cycle.historyPassed = true;
    }
    m_nElapsed = 0;
  }
  m_nElapsed += qm::MonotonicTicks() - start;
  return cycle;
}

bool CDBManager::IsWorkerThread() const {
  return m_workerId.load() == std::this_thread::get_id();
}

void CDBManager::WorkerMain() {
  m_workerId.store(std::this_thread::get_id());
  WriteHistory(true);
  m_bRunning.store(true);
  while (!m_bStop.load())
    RunWorkerCycle(kWorkerWait);
  m_bRunning.store(false);
  m_workerExited.Set();
}

void CDBManager::StartWorker() {
  m_bRecording.store(true);
  if (!m_bThreaded || m_worker.joinable())
    return;
  m_bStop.store(false);
  m_nElapsed = 0;
  m_workerExited.Reset();
  // Set before the thread starts, so a SendRequest made right after this waits for the worker
  // instead of running the queue itself.
  m_bThreadLive.store(true);
  m_worker = qm::StartThread([this] { WorkerMain(); });
}

// Leaves the queue untouched: requests not yet run wait for the next worker or for ClearRequests.
void CDBManager::StopWorker() {
  if (!m_worker.joinable())
    return;
  m_bStop.store(true);
  m_wakeEvent.Set();
  // The worker may be inside a change that waits for the pages on the project worker: when
  // that is this thread, the change runs here, or the two would wait for each other.
  while (m_workerExited.Wait(kWorkerWait) == qm::WaitResult::TimedOut)
    m_project.ServeDatabaseWaits();
  m_worker.join();
  // Thread ids can be reused, so a stale one could make IsWorkerThread true for a later thread.
  m_workerId.store(std::thread::id());
  m_bThreadLive.store(false);
}

void CDBManager::SendRequest(int kind, std::shared_ptr<void> data) {
  auto completion = std::make_shared<DBRequestCompletion>();
  if (IsWorkerThread()) {
    // The worker must not wait for itself: it runs the request in place.
    DBRequest request;
    request.kind = kind;
    request.data = std::move(data);
    request.completion = completion;
    ExecuteRequest(request);
    return;
  }
  PostRequest(kind, -1, nullptr, std::move(data), CString(), completion);
  if (!m_bThreadLive.load()) {
    // Without a worker thread the caller runs the queue up to its own request.
    while (completion->done.Wait(0) == qm::WaitResult::TimedOut) {
      std::unique_ptr<DBRequest> request = PopRequest();
      if (!request)
        break;
      ExecuteRequest(*request);
    }
    return;
  }
  qm::PumpingWait(completion->done);
}

// Runs queued kResetHistory requests ahead of the rest, which keep their order. With a live
// worker, other threads leave them to it.
void CDBManager::RunQueuedHistoryResets() {
  if (m_bThreadLive.load() && !IsWorkerThread())
    return;
  for (;;) {
    std::unique_ptr<DBRequest> reset;
    {
      // The lock covers only the search, and each round searches afresh because the queue may
      // change while a request runs.
      std::lock_guard lock(m_requestMutex);
      auto found = std::find_if(m_requests.begin(), m_requests.end(), [](const auto &request) {
        return request->kind == DBRequest::kResetHistory;
      });
      if (found == m_requests.end())
        return;
      reset = std::move(*found);
      m_requests.erase(found);
    }
    ExecuteRequest(*reset);
  }
}

void CDBManager::GenerateDB() {
  SendRequest(DBRequest::kGenerateDB, nullptr);
}

int CDBManager::DeleteSlaveDeviceSync(const CString &key, const CString &owner) {
  auto data = std::make_shared<DeleteSlaveDeviceData>();
  data->key = key;
  data->owner = owner;
  SendRequest(DBRequest::kDeleteSlaveDevice, data);
  return data->result;
}

void CDBManager::ResetHistorySync() {
  SendRequest(DBRequest::kResetHistory, nullptr);
}
