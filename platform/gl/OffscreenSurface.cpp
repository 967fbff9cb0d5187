#include "platform/gl/OffscreenSurface.h"

#include <GL/osmesa.h>

#include <cstring>

namespace qm::gl {

struct OffscreenSurface::Context {
  OSMesaContext handle = nullptr;
  ~Context() {
    if (handle != nullptr)
      OSMesaDestroyContext(handle);
  }
};

std::unique_ptr<OffscreenSurface> OffscreenSurface::Create(int width, int height) {
  if (width <= 0 || height <= 0)
    return nullptr;
  const int attributes[] = {OSMESA_FORMAT,
                            OSMESA_BGRA,
                            OSMESA_DEPTH_BITS,
                            24,
                            OSMESA_STENCIL_BITS,
                            8,
                            OSMESA_ACCUM_BITS,
                            0,
                            OSMESA_PROFILE,
                            OSMESA_COMPAT_PROFILE,
                            0};
  std::unique_ptr<OffscreenSurface> surface(new OffscreenSurface);
  surface->m_context = std::make_unique<Context>();
  surface->m_context->handle = OSMesaCreateContextAttribs(attributes, nullptr);
  if (surface->m_context->handle == nullptr)
    return nullptr;
  surface->m_width = width;
  surface->m_height = height;
  surface->m_buffer.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  if (!surface->MakeCurrent())
    return nullptr;
  return surface;
}

OffscreenSurface::~OffscreenSurface() {
  // A context destroyed while current would leave the thread with a dangling binding.
  if (IsCurrent())
    OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
}

bool OffscreenSurface::MakeCurrent() {
  return OSMesaMakeCurrent(m_context->handle, m_buffer.data(), GL_UNSIGNED_BYTE, m_width,
                           m_height) == GL_TRUE;
}

bool OffscreenSurface::IsCurrent() const {
  return OSMesaGetCurrentContext() == m_context->handle;
}

bool OffscreenSurface::Resize(int width, int height) {
  if (width <= 0 || height <= 0)
    return false;
  m_width = width;
  m_height = height;
  m_buffer.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  return MakeCurrent();
}

void OffscreenSurface::ReadTopDown(std::vector<std::uint8_t> &pixels) {
  glFinish();
  const std::size_t stride = std::size_t(m_width) * 4;
  pixels.resize(stride * std::size_t(m_height));
  // OSMesa's rows run bottom-up, as GL's window coordinates do.
  for (int y = 0; y < m_height; ++y)
    std::memcpy(&pixels[std::size_t(y) * stride], &m_buffer[std::size_t(m_height - 1 - y) * stride],
                stride);
  for (std::size_t i = 3; i < pixels.size(); i += 4)
    pixels[i] = 255;
}

} // namespace qm::gl
