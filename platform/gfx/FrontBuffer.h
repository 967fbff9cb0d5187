#pragma once
// The last finished frame of a window target, handed from the drawing thread to the window
// that shows it. The drawing thread draws into a buffer of its own and swaps it in under the
// lock, getting the previous front buffer back to draw the next frame in, so a hand-over
// copies no pixels, a window painting or copying the frame holds the lock only for its own
// blit, and neither waits for a frame being drawn. The listener hears of each frame.
#include "platform/gfx/Types.h"

#include <cairo.h>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace qm::gfx {

class FrontBuffer {
public:
  FrontBuffer() = default;
  FrontBuffer(const FrontBuffer &) = delete;
  FrontBuffer &operator=(const FrontBuffer &) = delete;

  // Makes `frame`, rows of `stride` bytes of premultiplied BGRA, the front frame and hands
  // the previous front's storage back in `frame` (empty before, any size, old pixels), then
  // calls the listener (on the calling thread, outside the lock).
  void Publish(std::vector<std::uint8_t> &frame, SizeU size, std::uint32_t stride);
  // Copies the front frame; WrongState before the first frame.
  Result Copy(std::vector<std::uint8_t> &pixels, SizeU &size, std::uint32_t &stride) const;
  // Copies the front frame into rows of `stride` bytes at `data` when it has that size and
  // stride; WrongState when there is none or it differs.
  Result CopyTo(std::uint8_t *data, SizeU size, std::uint32_t stride) const;
  // Paints the front frame with its top-left at the origin of cr, each frame pixel `scale`
  // units of cr wide (1 / the window's scale factor); WrongState before the first frame.
  Result Paint(cairo_t *cr, double scale = 1.0) const;
  // The size of the front frame; zero before the first.
  SizeU GetSize() const;
  // Called after every published frame, from the publishing thread; empty for none.
  void SetListener(std::function<void()> listener);

private:
  mutable std::mutex m_lock;
  std::vector<std::uint8_t> m_front;
  SizeU m_size;
  std::uint32_t m_stride = 0;
  std::function<void()> m_listener;
};

} // namespace qm::gfx
