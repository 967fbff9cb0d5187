#pragma once
// A writer that gathers many small writes into large blocks for another writer.
#include "platform/File.h"

#include <cassert>
#include <cstddef>
#include <memory>

namespace qm {

// Passes the bytes written to it on to target in blocks of kBlockSize, each in one write, so
// that a small write costs a copy instead of a call into the target. Flush passes on what is
// gathered; Close flushes and closes the target. The target must outlive this writer.
class BlockWriter : public Writer {
public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  explicit BlockWriter(Writer &target);
  BlockWriter(const BlockWriter &) = delete;
  BlockWriter &operator=(const BlockWriter &) = delete;

  bool WriteBytes(const void *data, std::size_t size) override;
  // Room for size bytes after those gathered, passing those on first when they do not fit, so
  // that a caller can put its bytes in place; null once a write failed or for more than a
  // block. The bytes put there are written by Commit(count), count at most size.
  unsigned char *Room(std::size_t size) {
    return !m_failed && size <= kBlockSize - m_used ? m_block.get() + m_used : RoomAfterFlush(size);
  }
  void Commit(std::size_t count) {
    assert(count <= kBlockSize - m_used);
    m_used += count;
  }
  // False once a write to the target failed; LastError() then gives the target's reason.
  bool Flush();
  bool Close() override;

private:
  unsigned char *RoomAfterFlush(std::size_t size);
  bool Pass(const void *data, std::size_t size);

  Writer &m_target;
  std::unique_ptr<unsigned char[]> m_block;
  std::size_t m_used = 0;
  bool m_failed = false;
};

} // namespace qm
