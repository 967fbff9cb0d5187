#pragma once
// An OpenGL drawing surface off screen: an EGL context of the compatibility profile (fixed
// function, display lists, selection mode) on Mesa's surfaceless platform, drawing into a
// pbuffer with a 24-bit depth and an 8-bit stencil buffer, read back as top-down BGRA rows.
//
// GL calls reach the context through the GL dispatch library that also serves GLX, so the
// surface draws whatever other GL users the process links; no second GL implementation may be
// linked beside it.
//
// A context is current on one thread at a time; the owner makes it current on the thread that
// draws before every GL call (several surfaces may share one thread). A surface may be
// destroyed while current on another thread: the library frees it once that thread lets go.
#include <cstdint>
#include <memory>
#include <vector>

namespace qm::gl {

class OffscreenSurface {
public:
  // The surface of that size in pixels; null when the library refused the context or a side
  // is not positive.
  static std::unique_ptr<OffscreenSurface> Create(int width, int height);
  ~OffscreenSurface();
  OffscreenSurface(const OffscreenSurface &) = delete;
  OffscreenSurface &operator=(const OffscreenSurface &) = delete;

  // Binds the context and its buffer to the calling thread; false on failure.
  bool MakeCurrent();
  // Whether this surface's context is the calling thread's current one.
  bool IsCurrent() const;
  // Leaves the calling thread with no current context, so that GL calls made on it reach none.
  static void ReleaseCurrent();
  // Gives the surface a new size (the old pixels are lost) and makes it current; false for a
  // side that is not positive or a buffer the library refused, with the size kept.
  bool Resize(int width, int height);
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Finishes the GL work and copies the pixels, top row first, as BGRA bytes of stride
  // width * 4, every alpha 255 (a window frame is opaque).
  void ReadTopDown(std::vector<std::uint8_t> &pixels);

private:
  OffscreenSurface() = default;

  struct Context;
  std::unique_ptr<Context> m_context;
  std::vector<std::uint8_t> m_rows;
  int m_width = 0;
  int m_height = 0;
};

} // namespace qm::gl
