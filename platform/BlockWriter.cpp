/*
 * Gathers writes in one heap block and hands them to the target in order. The first failed target
 * write sets m_failed, and from then on no more bytes are passed on.
 */
#include "platform/BlockWriter.h"

#include <cstring>

namespace qm {

BlockWriter::BlockWriter(Writer &target)
    : m_target(target), m_block(std::make_unique<unsigned char[]>(kBlockSize)) {}

bool BlockWriter::WriteBytes(const void *data, std::size_t size) {
  if (m_failed)
    return false;
  if (size == 0)
    return true;
  // Comparing with the room left avoids adding sizes that could overflow. With 65526 of 65536
  // bytes used, 10 more fit and 20 flush first.
  if (size > kBlockSize - m_used) {
    if (!Flush())
      return false;
    // A write as large as a block goes on whole rather than through the block.
    if (size >= kBlockSize)
      return Pass(data, size);
  }
  std::memcpy(m_block.get() + m_used, data, size);
  m_used += size;
  return true;
}

unsigned char *BlockWriter::RoomAfterFlush(std::size_t size) {
  if (size > kBlockSize || !Flush())
    return nullptr;
  return m_block.get();
}

bool BlockWriter::Flush() {
  if (m_failed)
    return false;
  const std::size_t used = m_used;
  m_used = 0;
  return used == 0 || Pass(m_block.get(), used);
}

bool BlockWriter::Close() {
  const bool flushed = Flush();
  const bool closed = m_target.Close();
  // The target is closed even after a failed flush, but the earlier failure's reason is kept.
  if (!closed && !m_failed) {
    m_failed = true;
    SetError(m_target.LastError());
  }
  return flushed && closed;
}

bool BlockWriter::Pass(const void *data, std::size_t size) {
  if (m_target.WriteBytes(data, size))
    return true;
  m_failed = true;
  SetError(m_target.LastError());
  return false;
}

} // namespace qm
