#include "sdk/core/LiveValueRanges.h"

#include "sdk/core/DataType.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Range {
  std::uintptr_t end = 0;
  int code = -1;
  const StructItem *item = nullptr;
  int count = 0;
  // Offsets of the string slots when code is a structure; code 4 blocks are all slots.
  std::vector<std::int64_t> slots;
};

// Keyed by start address; ranges do not overlap (each is a block of its own).
std::map<std::uintptr_t, Range> &Ranges() {
  static std::map<std::uintptr_t, Range> ranges;
  return ranges;
}

std::uintptr_t AddressOf(const void *p) {
  return reinterpret_cast<std::uintptr_t>(p);
}

using Entry = std::pair<const std::uintptr_t, Range>;

// Changes of the ranges, counted under the exclusive lock, so a reader under the shared lock
// reads the count of the map it sees.
std::atomic<std::uint64_t> g_changes{0};

// The range this thread found last and the count it was found at: a script reads and writes
// the same few variables again and again, and while the count stays the entry is the map's.
struct LastFound {
  std::uint64_t changes = 0;
  const Entry *entry = nullptr;
};
thread_local LastFound t_lastFound;

// The plain values (codes 0 to 4) this thread found live, each with the count it was found
// at: while the count stays, the ranges are those of the check and the answer holds. A block
// that leaves (freed, or freed and another entered at its address) changes the count, so the
// next check looks anew. Pointer codes are not remembered: a pointer's own bytes change with
// no change of the ranges.
class CheckedValues {
public:
  bool Holds(std::uint64_t changes, std::uintptr_t address, int code) const {
    const Checked &checked = m_checked[Index(address)];
    return checked.changes == changes && checked.address == address && checked.code == code;
  }
  void Remember(std::uint64_t changes, std::uintptr_t address, int code) {
    m_checked[Index(address)] = {changes, address, code};
  }

private:
  static std::size_t Index(std::uintptr_t address) { return (address >> 2) % kSize; }

  struct Checked {
    std::uint64_t changes = 0;
    std::uintptr_t address = 0;
    int code = -1; // no value has this code
  };
  static constexpr std::size_t kSize = 16;
  Checked m_checked[kSize];
};
thread_local CheckedValues t_checked;

bool HoldsWhole(const Entry &entry, std::uintptr_t at, std::int64_t bytes) {
  const std::uintptr_t end = at + static_cast<std::uintptr_t>(bytes);
  return at >= entry.first && end >= at && end <= entry.second.end;
}

// Under the lock: the range holding [at, at + bytes) whole, or null.
const Entry *Holding(std::uintptr_t at, std::int64_t bytes) {
  if (bytes <= 0 || at == 0)
    return nullptr;
  const std::uint64_t changes = g_changes.load(std::memory_order_relaxed);
  LastFound &last = t_lastFound;
  if (last.entry != nullptr && last.changes == changes && HoldsWhole(*last.entry, at, bytes))
    return last.entry;
  auto &ranges = Ranges();
  auto next = ranges.upper_bound(at);
  if (next == ranges.begin())
    return nullptr;
  const Entry &found = *std::prev(next);
  if (!HoldsWhole(found, at, bytes))
    return nullptr;
  last = {changes, &found};
  return &found;
}

constexpr std::int64_t kSlot = static_cast<std::int64_t>(sizeof(void *));

bool IsSlotStart(const Range &range, std::int64_t offset) {
  if (range.code == DEF_STRING)
    return offset % kSlot == 0;
  return std::binary_search(range.slots.begin(), range.slots.end(), offset);
}

bool OverlapsSlot(const Range &range, std::int64_t offset, std::int64_t bytes) {
  if (range.code == DEF_STRING)
    return true;
  auto first = std::lower_bound(range.slots.begin(), range.slots.end(), offset - kSlot + 1);
  return first != range.slots.end() && *first < offset + bytes;
}

// IsLiveValue without the values this thread remembers.
bool FindLiveValue(const void *address, int code) {
  if (code == DEF_STRING) {
    const auto *found = Holding(AddressOf(address), kSlot);
    return found != nullptr &&
           IsSlotStart(found->second, static_cast<std::int64_t>(AddressOf(address) - found->first));
  }
  const int size = GetDataTypeSize(code);
  if (size <= 0 || !LiveValueRanges::IsLivePlainBytes(address, size))
    return false;
  if (!IsPointerDataType(code))
    return true;
  // Only pointers to the four plain kinds are followed; any other pointer is no value here.
  if (code < DEF_INT_PTR || code > DEF_BOOL_PTR)
    return false;
  void *pointed = nullptr;
  std::memcpy(&pointed, address, sizeof(pointed));
  return LiveValueRanges::IsLiveValue(pointed, PointerTargetDataType(code));
}

// Readers and writers meet Dekker's way: a reader marks its own depth and then looks for a
// writer, a writer marks itself and then looks at every reader's depth (all sequentially
// consistent), so at least one of them sees the other. A reader that sees a writer steps back
// and waits.
//
// The fence of that mark is most of a check's cost, so one thread that reads often (a script
// engine's) is biased: it marks its depth with a plain store. A writer on any other thread
// first takes the bias away and makes every thread of the process fence (membarrier): a mark
// made before that fence is then seen, and a reader after it sees the bias gone and marks
// itself the fenced way. Taking the bias away costs the writer far more than a fence, so a
// thread earns it again only after many fenced reads.
struct RangeLock {
  // One writer at a time; also guards depths, biased and fencing.
  std::mutex writers;
  // The depth of every thread that has read.
  std::vector<const std::atomic<int> *> depths;
  // 1 while a writer holds or waits for the lock.
  std::atomic<int> writer{0};
  // Whether this process can make every thread fence: unknown (0), yes (1) or no (-1).
  int fencing = 0;
};

// The depth of the biased thread; null when none is. Guarded as the lock's members are, and
// apart from the lock so that a biased reader reaches it with no look-up of the lock.
constinit std::atomic<const std::atomic<int> *> g_biased{nullptr};

// Fenced reads a thread makes before it takes the bias when no thread holds it.
constexpr unsigned kFencedReadsBeforeBias = 1u << 14;

// Never destroyed: threads that end after the program's statics still leave through it.
RangeLock &TheLock() {
  static RangeLock *lock = new RangeLock;
  return *lock;
}

// Under lock.writers: true when every thread of the process can be made to fence. Thread
// Sanitizer cannot see that fence, so under it every reader fences its mark.
bool CanFenceEveryThread(RangeLock &lock) {
#if defined(__SANITIZE_THREAD__)
  lock.fencing = -1;
#else
  if (lock.fencing == 0)
    lock.fencing =
        syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0 ? 1 : -1;
#endif
  return lock.fencing > 0;
}

// Makes every running thread of the process execute a full fence before it returns.
void FenceEveryThread() {
  // Registered before any bias was given, the command cannot fail.
  if (syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) != 0)
    std::abort();
}

// This thread's depth, on a cache line of its own, listed with the lock from its first Reader
// until the thread ends.
struct ThreadDepth {
  alignas(64) std::atomic<int> depth{0};
  bool listed = false;
  // Fenced outer Reader sections since the thread last tried to take the bias.
  unsigned fencedReads = 0;
  ~ThreadDepth() {
    if (!listed)
      return;
    RangeLock &lock = TheLock();
    std::lock_guard guard(lock.writers);
    lock.depths.erase(std::find(lock.depths.begin(), lock.depths.end(), &depth));
    if (g_biased.load(std::memory_order_relaxed) == &depth)
      g_biased.store(nullptr, std::memory_order_relaxed);
  }
};
thread_local ThreadDepth t_depth;
// This thread's depth once listed: trivial, so a Reader finds it with no check of the
// thread's destructors.
thread_local constinit std::atomic<int> *t_listedDepth = nullptr;

[[gnu::noinline]] std::atomic<int> &ListThisThread() {
  ThreadDepth &own = t_depth;
  if (!own.listed) {
    RangeLock &lock = TheLock();
    std::lock_guard guard(lock.writers);
    lock.depths.push_back(&own.depth);
    own.listed = true;
  }
  t_listedDepth = &own.depth;
  return own.depth;
}

std::atomic<int> &ThisThreadDepth() {
  if (std::atomic<int> *depth = t_listedDepth)
    return *depth;
  return ListThisThread();
}

// Called outside any section: gives this thread the bias when no thread holds it. Under the
// writers' lock, so every writer after it sees the bias and takes it away first.
void TakeBias(ThreadDepth &own) {
  RangeLock &lock = TheLock();
  std::lock_guard guard(lock.writers);
  if (g_biased.load(std::memory_order_relaxed) == nullptr && CanFenceEveryThread(lock))
    g_biased.store(&own.depth, std::memory_order_relaxed);
}

// Holds the lock alone for a change of the ranges: no reader is inside and none enters.
class Writer {
public:
  Writer() : m_lock(TheLock()) {
    m_lock.writers.lock();
    m_lock.writer.store(1);
    const std::atomic<int> *biased = g_biased.load(std::memory_order_relaxed);
    // The biased thread's own changes happen between its sections, where its depth is 0.
    if (biased != nullptr && biased != &t_depth.depth) {
      g_biased.store(nullptr);
      FenceEveryThread();
    }
    for (const std::atomic<int> *depth : m_lock.depths)
      while (depth->load() != 0)
        std::this_thread::yield();
  }
  ~Writer() {
    m_lock.writer.store(0, std::memory_order_release);
    m_lock.writer.notify_all();
    m_lock.writers.unlock();
  }
  Writer(const Writer &) = delete;
  Writer &operator=(const Writer &) = delete;

private:
  RangeLock &m_lock;
};

// An outer section of a thread without the bias (or that just lost it): a writer holding its
// lock may be waiting for this thread's depth.
[[gnu::noinline]] void EnterFenced(std::atomic<int> &depth) {
  ThreadDepth &own = t_depth;
  if (++own.fencedReads == kFencedReadsBeforeBias) {
    own.fencedReads = 0;
    TakeBias(own);
  }
  RangeLock &lock = TheLock();
  for (;;) {
    depth.store(1);
    if (lock.writer.load() == 0)
      return;
    depth.store(0, std::memory_order_release);
    while (lock.writer.load(std::memory_order_acquire) != 0)
      lock.writer.wait(1, std::memory_order_acquire);
  }
}

} // namespace

LiveValueRanges::Reader::Reader() : m_depth(ThisThreadDepth()) {
  const int depth = m_depth.load(std::memory_order_relaxed);
  if (depth != 0) {
    // A writer waits for this thread's outer section, so none is inside now.
    m_depth.store(depth + 1, std::memory_order_relaxed);
    return;
  }
  if (g_biased.load(std::memory_order_relaxed) == &m_depth) {
    m_depth.store(1, std::memory_order_relaxed);
    // Only the compiler must keep the mark before the look: the writer's fence orders them.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (g_biased.load(std::memory_order_acquire) == &m_depth)
      return;
    m_depth.store(0, std::memory_order_relaxed);
  }
  EnterFenced(m_depth);
}

LiveValueRanges::Reader::~Reader() {
  m_depth.store(m_depth.load(std::memory_order_relaxed) - 1, std::memory_order_release);
}

void LiveValueRanges::Enter(const void *start, std::int64_t bytes, int code, const StructItem *item,
                            int count) {
  if (start == nullptr || bytes <= 0)
    return;
  Range range;
  range.end = AddressOf(start) + static_cast<std::uintptr_t>(bytes);
  range.code = code;
  range.item = item;
  range.count = count;
  if (code == DEF_STRUCT)
    VisitStringSlots(code, item, count, bytes,
                     [&range](std::int64_t at) { range.slots.push_back(at); });
  Writer writer;
  Ranges()[AddressOf(start)] = std::move(range);
  g_changes.fetch_add(1, std::memory_order_relaxed);
}

void LiveValueRanges::Leave(const void *start) {
  if (start == nullptr)
    return;
  Writer writer;
  if (Ranges().erase(AddressOf(start)) != 0)
    g_changes.fetch_add(1, std::memory_order_relaxed);
}

bool LiveValueRanges::IsLiveValue(const void *address, int code) {
  if (code < DEF_INT || code > DEF_STRING)
    return FindLiveValue(address, code);
  const std::uint64_t changes = g_changes.load(std::memory_order_relaxed);
  CheckedValues &checked = t_checked;
  if (checked.Holds(changes, AddressOf(address), code))
    return true;
  if (!FindLiveValue(address, code))
    return false;
  checked.Remember(changes, AddressOf(address), code);
  return true;
}

bool LiveValueRanges::IsLivePlainBytes(const void *address, std::int64_t bytes) {
  const auto *found = Holding(AddressOf(address), bytes);
  return found != nullptr &&
         !OverlapsSlot(found->second, static_cast<std::int64_t>(AddressOf(address) - found->first),
                       bytes);
}

std::optional<LiveValueRanges::Block> LiveValueRanges::BlockAt(const void *address) {
  auto &ranges = Ranges();
  const auto found = ranges.find(AddressOf(address));
  if (found == ranges.end())
    return std::nullopt;
  const Range &range = found->second;
  return Block{range.code, range.item, range.count,
               static_cast<std::int64_t>(range.end - found->first)};
}

LiveFieldSet::~LiveFieldSet() {
  LeaveAll();
}

void LiveFieldSet::LeaveAll() {
  for (const void *start : m_starts)
    LiveValueRanges::Leave(start);
  m_starts.clear();
}

void LiveFieldSet::Enter(const VariableStruct *var) {
  if (var == nullptr || var->pValue == nullptr)
    return;
  const int code = var->type;
  if (code != DEF_STRING && (IsPointerDataType(code) || code == DEF_STRUCT))
    return;
  const std::int64_t bytes =
      code == DEF_STRING ? std::int64_t(sizeof(CString)) : GetDataTypeSize(code);
  if (bytes <= 0)
    return;
  {
    LiveValueRanges::Reader reader;
    if (Holding(AddressOf(var->pValue), 1) != nullptr)
      return;
  }
  LiveValueRanges::Enter(var->pValue, bytes, code, nullptr, 1);
  m_starts.push_back(var->pValue);
}
