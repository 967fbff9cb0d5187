#include "sdk/core/LiveValueRanges.h"

#include "sdk/core/DataType.h"
#include "sdk/core/LiveValueStamp.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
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

} // namespace

void LiveValueRanges::Lock::WaitForWriter() noexcept {
  for (;;) {
    UnlockShared();
    for (int state = m_state.load(std::memory_order_relaxed); state & kWriter;
         state = m_state.load(std::memory_order_relaxed))
      m_state.wait(state, std::memory_order_relaxed);
    if (!(m_state.fetch_add(1, std::memory_order_acquire) & kWriter))
      return;
  }
}

void LiveValueRanges::Lock::LockExclusive() {
  m_writers.lock();
  m_state.fetch_or(kWriter, std::memory_order_acquire);
  for (int state = m_state.load(std::memory_order_acquire); state != kWriter;
       state = m_state.load(std::memory_order_acquire))
    m_state.wait(state, std::memory_order_acquire);
}

void LiveValueRanges::Lock::UnlockExclusive() {
  m_state.fetch_and(~kWriter, std::memory_order_release);
  m_state.notify_all();
  m_writers.unlock();
}

LiveValueRanges::Lock &LiveValueRanges::RangeLock() {
  static Lock lock;
  return lock;
}

namespace {

// Holds the lock alone for a change of the ranges.
class Writer {
public:
  explicit Writer(LiveValueRanges::Lock &lock) : m_lock(lock) { m_lock.LockExclusive(); }
  ~Writer() { m_lock.UnlockExclusive(); }
  Writer(const Writer &) = delete;
  Writer &operator=(const Writer &) = delete;

private:
  LiveValueRanges::Lock &m_lock;
};

} // namespace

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
  Writer writer(RangeLock());
  Ranges()[AddressOf(start)] = std::move(range);
  g_changes.fetch_add(1, std::memory_order_relaxed);
}

void LiveValueRanges::Leave(const void *start) {
  if (start == nullptr)
    return;
  Writer writer(RangeLock());
  if (Ranges().erase(AddressOf(start)) != 0)
    g_changes.fetch_add(1, std::memory_order_relaxed);
}

bool LiveValueRanges::IsLiveValue(const void *address, int code) {
  if (code == DEF_STRING) {
    const auto *found = Holding(AddressOf(address), kSlot);
    return found != nullptr &&
           IsSlotStart(found->second, static_cast<std::int64_t>(AddressOf(address) - found->first));
  }
  const int size = GetDataTypeSize(code);
  if (size <= 0 || !IsLivePlainBytes(address, size))
    return false;
  if (!IsPointerDataType(code))
    return true;
  // Only pointers to the four plain kinds are followed; any other pointer is no value here.
  if (code < DEF_INT_PTR || code > DEF_BOOL_PTR)
    return false;
  void *pointed = nullptr;
  std::memcpy(&pointed, address, sizeof(pointed));
  return IsLiveValue(pointed, PointerTargetDataType(code));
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

std::uint64_t LiveValueRangesStamp() {
  return g_changes.load(std::memory_order_relaxed);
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
