#include "sdk/project/ProjectRequest.h"

#include "platform/Ui.h"
#include "sdk/project/CreationRecords.h"

#include <chrono>

#include <cstring>

namespace {

// How long a poster watches for its answer before it blocks: a worker that is awake answers
// well within it.
constexpr std::chrono::microseconds kWatchLimit{20};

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
    copy.text = static_cast<const char16_t *>(argument);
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
