#include "sdk/project/ProjectRequest.h"

#include "platform/Ui.h"
#include "sdk/script/CreationRecords.h"

#include <sanitizer/asan_interface.h>

#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace {

// How long a poster watches for its answer before it blocks: a worker that is awake answers
// well within it.
constexpr std::chrono::microseconds kWatchLimit{20};

// A free request record: the next one of its batch, and the next batch while it heads one.
struct FreeRecord {
  FreeRecord *next;
  FreeRecord *nextBatch;
};

// How many records a thread frees before it shares them as one batch, and how many the shared
// batches hold at most: beyond that, freed records go back to the heap.
constexpr int kBatch = 16;
constexpr int kSharedLimit = 4096;

// The batches that threads freed, taken all at once by a thread that runs out: taking them
// all, never one, keeps the list free of the ABA problem.
std::atomic<FreeRecord *> g_sharedBatches{nullptr};
std::atomic<int> g_sharedCount{0};

// Past the header, a free record is out of bounds for the address sanitizer.
void Poison(FreeRecord *record) {
  ASAN_POISON_MEMORY_REGION(record + 1, sizeof(ProjectRequest) - sizeof(FreeRecord));
}
void Unpoison(FreeRecord *record) {
  ASAN_UNPOISON_MEMORY_REGION(record, sizeof(ProjectRequest));
}

static_assert(sizeof(ProjectRequest) >= sizeof(FreeRecord));

// Returns how many records it freed.
int FreeList(FreeRecord *record) {
  int count = 0;
  while (record != nullptr) {
    FreeRecord *next = record->next;
    Unpoison(record);
    ::operator delete(record);
    record = next;
    ++count;
  }
  return count;
}

// One thread's records: those it may take (a batch under way and whole batches behind it)
// and those it freed since it last shared a batch.
class LocalRecords {
public:
  LocalRecords() = default;
  LocalRecords(const LocalRecords &) = delete;
  LocalRecords &operator=(const LocalRecords &) = delete;
  ~LocalRecords() {
    for (FreeRecord *batch = m_taking; batch != nullptr;) {
      FreeRecord *next = batch->nextBatch;
      g_sharedCount.fetch_sub(FreeList(batch), std::memory_order_relaxed);
      batch = next;
    }
    FreeList(m_freed);
    m_taking = m_freed = nullptr;
    m_freedCount = 0;
    m_closed = true;
  }

  // A record's storage, or null when none is free (always after the thread's records were
  // destroyed: shared batches taken then would never be given back).
  void *Take() {
    if (m_closed)
      return nullptr;
    if (m_freed != nullptr) {
      // Its own frees first: their lines are in this core's cache.
      FreeRecord *record = m_freed;
      m_freed = record->next;
      --m_freedCount;
      return Handed(record);
    }
    if (m_taking == nullptr)
      m_taking = g_sharedBatches.exchange(nullptr, std::memory_order_acquire);
    if (m_taking == nullptr)
      return nullptr;
    FreeRecord *record = m_taking;
    if (record->next != nullptr) {
      record->next->nextBatch = record->nextBatch;
      m_taking = record->next;
    } else {
      m_taking = record->nextBatch;
    }
    g_sharedCount.fetch_sub(1, std::memory_order_relaxed);
    return Handed(record);
  }

  void Give(void *storage) {
    auto *record = static_cast<FreeRecord *>(storage);
    if (m_closed) {
      ::operator delete(storage);
      return;
    }
    record->next = m_freed;
    record->nextBatch = nullptr;
    Poison(record);
    m_freed = record;
    if (++m_freedCount == kBatch)
      Share();
  }

private:
  static void *Handed(FreeRecord *record) {
    Unpoison(record);
    return record;
  }

  void Share() {
    FreeRecord *batch = std::exchange(m_freed, nullptr);
    m_freedCount = 0;
    if (g_sharedCount.fetch_add(kBatch, std::memory_order_relaxed) + kBatch > kSharedLimit) {
      g_sharedCount.fetch_sub(kBatch, std::memory_order_relaxed);
      FreeList(batch);
      return;
    }
    batch->nextBatch = g_sharedBatches.load(std::memory_order_relaxed);
    while (!g_sharedBatches.compare_exchange_weak(
        batch->nextBatch, batch, std::memory_order_release, std::memory_order_relaxed)) {
    }
  }

  FreeRecord *m_taking = nullptr;
  FreeRecord *m_freed = nullptr;
  int m_freedCount = 0;
  // Destroyed with its thread: a record freed after that goes to the heap.
  bool m_closed = false;
};

thread_local LocalRecords t_records;

} // namespace

void RequestCompletion::Complete(RequestState state, std::any result) {
  std::uint64_t round = 0;
  {
    std::lock_guard lock(m_mutex);
    round = m_round;
  }
  Complete(round, state, std::move(result));
}

void RequestCompletion::Complete(std::uint64_t round, RequestState state, std::any result) {
  bool inRounds = false;
  {
    std::lock_guard lock(m_mutex);
    if (round != m_round || m_state != RequestState::Pending)
      return;
    m_state = state;
    m_result = std::move(result);
    inRounds = m_inRounds;
  }
  // Both sequentially consistent, against the poster's store of m_blocking and its load here:
  // either it sees the round complete or this sees it blocking.
  m_completedRound.store(round);
  if (!inRounds || m_blocking.load())
    m_event.Set();
}

RequestState RequestCompletion::GetState() const {
  std::lock_guard lock(m_mutex);
  return m_state;
}

std::any RequestCompletion::GetResult() const {
  std::lock_guard lock(m_mutex);
  return m_result;
}

std::uint64_t RequestCompletion::BeginRound() {
  std::lock_guard lock(m_mutex);
  m_state = RequestState::Pending;
  m_result.reset();
  m_inRounds = true;
  m_blocking.store(false);
  m_event.Reset();
  return ++m_round;
}

bool RequestCompletion::WaitForRound(std::uint64_t round, std::uint32_t milliseconds) {
  const auto start = std::chrono::steady_clock::now();
  if (milliseconds != 0) {
    const auto until = start + kWatchLimit;
    for (unsigned i = 1; !IsRoundComplete(round); ++i) {
      if (i % 64 == 0 && std::chrono::steady_clock::now() >= until)
        break;
      qm::CpuRelax();
    }
  }
  const auto deadline = start + std::chrono::milliseconds(milliseconds);
  for (;;) {
    m_blocking.store(true);
    if (m_completedRound.load() == round)
      break;
    std::uint32_t slice = qm::INFINITE;
    if (milliseconds != qm::INFINITE) {
      const auto left = deadline - std::chrono::steady_clock::now();
      slice = left.count() > 0 ? static_cast<std::uint32_t>(
                                     std::chrono::ceil<std::chrono::milliseconds>(left).count())
                               : 0;
    }
    if (qm::PumpingWait(m_event, slice) == qm::WaitResult::TimedOut) {
      m_blocking.store(false);
      return IsRoundComplete(round);
    }
    // Set by this round, or late by an earlier one: the loop asks the round again.
    m_event.Reset();
  }
  m_blocking.store(false);
  return true;
}

RequestState RequestCompletion::TakeOutcome(std::any &result) {
  std::lock_guard lock(m_mutex);
  result = std::move(m_result);
  return m_state;
}

ProjectRequest::ProjectRequest(int code, const void *first, const void *second, const void *third,
                               const void *target, void *result,
                               std::shared_ptr<RequestCompletion> completion, std::uint64_t round)
    : nCode(code), pResult(result), completion(std::move(completion)), round(round) {
  const RequestCopies copies = GetRequestCopies(code);
  pFirst = Keep(m_copies[0], copies.first, first);
  pSecond = Keep(m_copies[1], copies.second, second);
  pThird = Keep(m_copies[2], copies.third, third);
  pTarget = Keep(m_copies[3], copies.target, target);
}

ProjectRequest::~ProjectRequest() {
  if (nCode == kRequestCreateAsync)
    FreeCreationRecord(static_cast<CSvgNodeBase *>(pFirst));
  if (nCode == kRequest3DCreateAsync)
    FreeCreationRecord(static_cast<CX3DNodeBase *>(pFirst));
  if (!m_completed)
    Complete(RequestState::Dropped);
}

void *ProjectRequest::operator new(std::size_t size) {
  // Free records are at least this class's size; a larger object never takes one (and one
  // freed joins the lists, which it outsizes).
  if (size == sizeof(ProjectRequest)) {
    if (void *storage = t_records.Take())
      return storage;
  }
  return ::operator new(size);
}

void ProjectRequest::operator delete(void *record) {
  if (record != nullptr)
    t_records.Give(record);
}

void ProjectRequest::Complete(RequestState state, std::any result) {
  m_completed = true;
  if (completion)
    completion->Complete(round, state, std::move(result));
}

void *ProjectRequest::Keep(Copy &copy, RequestCopy kind, const void *argument) {
  using enum RequestCopy;
  if (kind == None || argument == nullptr)
    return const_cast<void *>(argument);
  if (kind == Text) {
    const auto *text = static_cast<const char16_t *>(argument);
    if (!m_shortTextUsed) {
      const std::size_t length = std::char_traits<char16_t>::length(text);
      if (length < kShortText) {
        m_shortTextUsed = true;
        std::memcpy(m_shortText, text, (length + 1) * sizeof(char16_t));
        return m_shortText;
      }
    }
    copy.text = text;
    return const_cast<char16_t *>(copy.text.GetString());
  }
  const std::size_t size = kind == Value8 ? 8 : kind == Value4 ? 4 : kind == Value2 ? 2 : 1;
  std::memcpy(copy.value, argument, size);
  return copy.value;
}

bool HasRequiredSlots(const ProjectRequest &r) {
  const std::uint8_t needs = GetRequiredSlots(r.nCode);
  return !((needs & kSlotTarget) && r.pTarget == nullptr) &&
         !((needs & kSlotFirst) && r.pFirst == nullptr) &&
         !((needs & kSlotSecond) && r.pSecond == nullptr) &&
         !((needs & kSlotThird) && r.pThird == nullptr);
}
