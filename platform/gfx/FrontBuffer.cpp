/*
 * Holds one finished frame behind a mutex. Publish swaps pixels, size and stride in together, and
 * the readers use the three under the same lock, so they match. An empty pixel vector marks that
 * no frame exists yet.
 */
#include "platform/gfx/FrontBuffer.h"

#include <cstring>
#include <utility>

namespace qm::gfx {

void FrontBuffer::Publish(std::vector<std::uint8_t> &frame, SizeU size, std::uint32_t stride) {
  std::function<void()> listener;
  {
    std::lock_guard lock(m_lock);
    m_front.swap(frame);
    m_size = size;
    m_stride = stride;
    // Copied so that it can run after the lock is released: std::mutex is not recursive, and a
    // listener calling Copy or Paint would otherwise block on it.
    listener = m_listener;
  }
  if (listener)
    listener();
}

Result FrontBuffer::Copy(std::vector<std::uint8_t> &pixels, SizeU &size,
                         std::uint32_t &stride) const {
  std::lock_guard lock(m_lock);
  if (m_front.empty())
    return Result::WrongState;
  pixels = m_front;
  size = m_size;
  stride = m_stride;
  return Result::Ok;
}

Result FrontBuffer::CopyTo(std::uint8_t *data, SizeU size, std::uint32_t stride) const {
  std::lock_guard lock(m_lock);
  // Widened before multiplying, so a large frame does not overflow 32 bits.
  const std::size_t bytes = std::size_t(stride) * size.height;
  // Strides must be equal because all rows go over in one memcpy, padding included.
  if (m_front.empty() || m_size.width != size.width || m_size.height != size.height ||
      m_stride != stride || m_front.size() < bytes)
    return Result::WrongState;
  std::memcpy(data, m_front.data(), bytes);
  return Result::Ok;
}

Result FrontBuffer::Paint(cairo_t *cr, double scale) const {
  std::lock_guard lock(m_lock);
  if (m_front.empty())
    return Result::WrongState;
  // The surface borrows the front pixels for the blit only, under the lock.
  cairo_surface_t *surface = cairo_image_surface_create_for_data(
      const_cast<unsigned char *>(m_front.data()), CAIRO_FORMAT_ARGB32, int(m_size.width),
      int(m_size.height), int(m_stride));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return Result::Failed;
  }
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  // SOURCE replaces what is there, alpha included, instead of blending over it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, m_size.width, m_size.height);
  cairo_fill(cr);
  // Restoring the old source drops the context's reference to the borrowed surface before the lock
  // ends.
  cairo_restore(cr);
  cairo_surface_destroy(surface);
  return Result::Ok;
}

SizeU FrontBuffer::GetSize() const {
  std::lock_guard lock(m_lock);
  return m_size;
}

void FrontBuffer::SetListener(std::function<void()> listener) {
  std::lock_guard lock(m_lock);
  m_listener = std::move(listener);
}

} // namespace qm::gfx
