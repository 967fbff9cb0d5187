/*
 * Keeps one process-wide atomic tally per kind; each count stands alone, so relaxed order suffices
 * and a reading is no single snapshot across kinds.
 */
#include "platform/gfx/Counters.h"

#include <atomic>

namespace qm::gfx {

namespace {

std::atomic<std::uint64_t> g_counts[int(CreatedKind::Count)];

} // namespace

CreationCounts GetCreationCounts() {
  CreationCounts c;
  for (int i = 0; i < int(CreatedKind::Count); ++i)
    c.counts[i] = g_counts[i].load(std::memory_order_relaxed);
  return c;
}

void NoteCreated(CreatedKind kind) {
  g_counts[int(kind)].fetch_add(1, std::memory_order_relaxed);
}

} // namespace qm::gfx
