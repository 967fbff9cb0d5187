#pragma once
// The value memory that is alive right now, process-wide. Scripts and other callers that
// reach values by a raw address (an address written into script text, a pointer stored in a
// value) check it here first, so a stale or made-up address is refused instead of read.
// Value blocks enter in AllocateValueMemory and leave in FreeValueMemory; other storage that
// is handed out by address enters and leaves with its owner (LiveValueRange).
//
// Checks run under a LiveValueRanges::Reader and hold it while the bytes are read or written;
// Enter and Leave wait until no reader is inside, so memory never goes away under a reader.
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

struct StructItem;

class LiveValueRanges {
public:
  // Holds the ranges still for the checks and the access that follows them. Each thread reads
  // through a slot of its own: a reader that meets no writer costs one atomic exchange on its
  // own cache line and no shared write. Readers nest on one thread.
  class Reader {
  public:
    Reader();
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

  private:
    // How deep this thread is inside Reader sections.
    std::atomic<int> &m_depth;
  };

  // Records bytes at start as live; code, item and count tell where its string slots are
  // (code 4 elements, string members of structures of code 5). Bytes of 0 or less, or a null
  // start, record nothing. A range entered again at the same start replaces the first.
  static void Enter(const void *start, std::int64_t bytes, int code, const StructItem *item,
                    int count);
  // Forgets the range that begins at start, waiting for every reader to finish.
  static void Leave(const void *start);

  // Under a Reader: true when bytes bytes at address lie whole in one live range and hold a
  // value of code there. A string (code 4) must be exactly one string slot; any other code
  // must not overlap a string slot. A pointer code (28 to 31) must also point at live memory
  // of its target code. A thread remembers the plain values it found live until the ranges
  // change next.
  static bool IsLiveValue(const void *address, int code);
  // Under a Reader: true when bytes bytes at address lie whole in one live range and overlap
  // none of its string slots (a raw byte copy is safe there).
  static bool IsLivePlainBytes(const void *address, std::int64_t bytes);
  // A whole live block: what it was entered with.
  struct Block {
    int code = -1;
    const StructItem *item = nullptr;
    int count = 0;
    std::int64_t bytes = 0;
  };
  // Under a Reader: the live range that begins exactly at address.
  static std::optional<Block> BlockAt(const void *address);
};

// Storage that an owner hands out by address: live from construction to destruction.
class LiveValueRange {
public:
  LiveValueRange(const void *start, std::int64_t bytes, int code, const StructItem *item = nullptr,
                 int count = 1)
      : m_start(start) {
    LiveValueRanges::Enter(start, bytes, code, item, count);
  }
  ~LiveValueRange() { LiveValueRanges::Leave(m_start); }
  LiveValueRange(const LiveValueRange &) = delete;
  LiveValueRange &operator=(const LiveValueRange &) = delete;

private:
  const void *m_start;
};

struct VariableStruct;

// The fields an owner (a node) has handed out by address through a descriptor: each enters the
// registry the first time it is handed out and all leave when the set goes, so a field is live
// exactly while its owner is. Construction costs nothing; owners that never hand out a field
// never touch the registry.
class LiveFieldSet {
public:
  LiveFieldSet() = default;
  ~LiveFieldSet();
  // A copied owner has fields of its own, none handed out yet.
  LiveFieldSet(const LiveFieldSet &) {}
  LiveFieldSet &operator=(const LiveFieldSet &) { return *this; }

  // Enters the value var points at (type and pValue) unless it already lies in a live range
  // (a value block, or a field entered before), which keeps its own owner.
  void Enter(const VariableStruct *var);
  // Every field leaves now, waiting for the readers inside: an owner calls it before any of
  // its parts is destroyed.
  void LeaveAll();

private:
  std::vector<const void *> m_starts;
};
