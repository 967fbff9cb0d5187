#pragma once
// A request that a thread hands to the project worker: its code and argument slots, the copies
// of the caller's arguments that the queue owns, and the completion record that the poster and
// the request share.
#include "platform/String.h"
#include "platform/Sync.h"
#include "sdk/project/RequestTable.h"

#include <any>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

// What became of a request, as its poster learns it.
enum class RequestState {
  Pending,  // queued or executing
  Done,     // executed
  Dropped,  // freed unexecuted: the queue was cleared or the project destroyed
  Refused,  // never queued: the queue was full
  Unknown,  // executed without effect: the code has no operation
  TimedOut, // the poster stopped waiting; the request may still run later
};

// What a poster that waited learns: the state and, once done, the request's result.
struct RequestOutcome {
  RequestState state;
  std::any result;
};

// Shared by a poster and its request, so that whichever lets go last frees it: a poster that
// stops waiting leaves the worker a valid place to write its result. The first completion
// counts; later ones are ignored.
class RequestCompletion {
public:
  // Stores the state and the result, then sets the event.
  void Complete(RequestState state, std::any result = {});
  RequestState GetState() const;
  std::any GetResult() const;
  // Set on completion. For a rendezvous it is the start event: the worker is parked.
  qm::Event &GetEvent() { return m_event; }
  // Rendezvous only: set by the poster once its part is done, which releases the worker.
  qm::Event &GetFinishEvent() { return m_finish; }

  // A record that one poster reuses for one request after another: each request carries the
  // round it was posted in, and only a completion of the present round counts, so a request
  // that timed out never answers a later one. Pending again once a round begins; from then on
  // the poster waits through WaitForRound, and the event is set only while it blocks there.
  std::uint64_t BeginRound();
  void Complete(std::uint64_t round, RequestState state, std::any result = {});
  bool IsRoundComplete(std::uint64_t round) const {
    return m_completedRound.load(std::memory_order_acquire) == round;
  }
  // Watches for the round's completion, then blocks in a pumping wait; false when the time-out
  // (milliseconds, or INFINITE) passed first.
  bool WaitForRound(std::uint64_t round, std::uint32_t milliseconds);
  // The state, and the result moved out.
  RequestState TakeOutcome(std::any &result);

private:
  mutable std::mutex m_mutex;
  RequestState m_state = RequestState::Pending;
  std::any m_result;
  std::uint64_t m_round = 0;
  bool m_inRounds = false;
  // The last round completed (~0 before the first); read by the watching poster without the lock.
  std::atomic<std::uint64_t> m_completedRound{~std::uint64_t(0)};
  // Whether the poster blocks on the event; the completion then sets it.
  std::atomic<bool> m_blocking{false};
  qm::Event m_event{true};
  qm::Event m_finish{true};
};

// One posted request. Slots that the code copies point into the record's own copies, so the
// caller may change or free its arguments once posting returns. Destroying the record frees
// the copies and what the code owns (the creation records of the two asynchronous creations), and
// completes a pending poster as dropped.
class ProjectRequest {
public:
  ProjectRequest(int code, const void *first, const void *second, const void *third,
                 const void *target, void *result, std::shared_ptr<RequestCompletion> completion,
                 std::uint64_t round = 0);
  ProjectRequest(const ProjectRequest &) = delete;
  ProjectRequest &operator=(const ProjectRequest &) = delete;
  ~ProjectRequest();
  // Records come from free lists that the threads which free them refill: a record that a
  // poster makes and the worker frees then never goes back through another thread's heap.
  static void *operator new(std::size_t size);
  static void operator delete(void *record);

  int nCode;
  void *pTarget;
  void *pFirst;
  void *pSecond;
  void *pThird;
  // Where an indirect result goes: the poster's pointer to its own record (codes whose
  // posters wait without limit).
  void *pResult;
  // Null for a poster that does not wait.
  std::shared_ptr<RequestCompletion> completion;
  // The completion's round this request answers.
  std::uint64_t round;

  // Completes the poster, when there is one.
  void Complete(RequestState state, std::any result = {});
  // Completes as done with the result, stored first at the result slot when the poster gave
  // one (a T it owns).
  template <typename T> void CompleteWith(T value) {
    if (pResult != nullptr)
      *static_cast<T *>(pResult) = value;
    Complete(RequestState::Done, value);
  }

private:
  struct Copy {
    CString text;
    alignas(8) unsigned char value[8] = {};
  };
  void *Keep(Copy &copy, RequestCopy kind, const void *argument);

  std::array<Copy, 4> m_copies;
  // The first text that fits is copied here instead of into a string of its own: a request
  // for a file name then allocates nothing.
  static constexpr std::size_t kShortText = 40;
  char16_t m_shortText[kShortText];
  bool m_shortTextUsed = false;
  // Once completed the destructor leaves the completion alone: its poster may be reading it.
  bool m_completed = false;
};

// False when a slot that the request's code needs is null.
bool HasRequiredSlots(const ProjectRequest &r);

// What a slot holds: a text (empty for a null slot) or a value of the type (zero for null).
inline const char16_t *RequestText(const void *slot) {
  return slot != nullptr ? static_cast<const char16_t *>(slot) : u"";
}
template <typename T> T RequestValue(const void *slot) {
  T value{};
  if (slot != nullptr)
    std::memcpy(&value, slot, sizeof value);
  return value;
}

// The first slot of the synchronous attribute writes (17 on a page, 217 on a 3D page): the
// document, the node, the two flags of UpdateAttribute and where its answer goes.
struct AttributeSyncRecord {
  void *document = nullptr;
  void *node = nullptr;
  bool recordUndo = false;
  bool updateScripts = false;
  bool *result = nullptr;
};
