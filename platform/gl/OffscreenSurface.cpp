/*
 * Creates OpenGL compatibility contexts that draw into EGL pbuffers, with no window system needed,
 * and reads their pixels back. One display and configuration, set up at first use, serve all
 * surfaces; each surface owns its context and buffer. Create leaves the new surface current on the
 * calling thread, and a successful Resize does so as well. ReadTopDown reads from whatever context
 * is current, so the surface must be current before it.
 */
#include "platform/gl/OffscreenSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstring>

namespace qm::gl {

namespace {

// The process's one display on the surfaceless platform and the configuration every surface
// uses; initialised at the first surface and kept for the life of the process (terminating it
// would take contexts still current on other threads with it).
struct Display {
  // Set last, once a configuration has been found, so a valid handle implies a valid config and
  // one check is enough.
  EGLDisplay handle = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;

  Display() {
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
      return;
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
      return;
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 24,
                                 EGL_STENCIL_SIZE,
                                 8,
                                 EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, hence the count test.
    if (eglChooseConfig(display, attributes, &config, 1, &count) != EGL_TRUE || count < 1)
      return;
    handle = display;
  }
};

const Display &TheDisplay() {
  // Initialised once, even with several threads arriving together; a failed setup is kept too and
  // not retried.
  static const Display display;
  return display;
}

} // namespace

struct OffscreenSurface::Context {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  EGLContext handle = EGL_NO_CONTEXT;
  EGLSurface buffer = EGL_NO_SURFACE;

  // Also runs for a context that Create gave up on halfway, so each handle is tested first.
  ~Context() {
    if (display == EGL_NO_DISPLAY)
      return;
    // Current on this thread: let go first, so that nothing is left bound to freed objects. A
    // thread that still has it current keeps it until it lets go.
    if (handle != EGL_NO_CONTEXT && eglGetCurrentContext() == handle)
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (buffer != EGL_NO_SURFACE)
      eglDestroySurface(display, buffer);
    if (handle != EGL_NO_CONTEXT)
      eglDestroyContext(display, handle);
  }

  EGLSurface MakeBuffer(int width, int height) const {
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    return eglCreatePbufferSurface(display, config, attributes);
  }
};

std::unique_ptr<OffscreenSurface> OffscreenSurface::Create(int width, int height) {
  if (width <= 0 || height <= 0)
    return nullptr;
  const Display &display = TheDisplay();
  // The bound API is a per-thread setting that eglCreateContext depends on, so it is set for each
  // surface and not once with the display.
  if (display.handle == EGL_NO_DISPLAY || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
    return nullptr;
  std::unique_ptr<OffscreenSurface> surface(new OffscreenSurface);
  surface->m_context = std::make_unique<Context>();
  Context &context = *surface->m_context;
  context.display = display.handle;
  context.config = display.config;
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  context.handle = eglCreateContext(display.handle, display.config, EGL_NO_CONTEXT, attributes);
  if (context.handle == EGL_NO_CONTEXT)
    return nullptr;
  context.buffer = context.MakeBuffer(width, height);
  if (context.buffer == EGL_NO_SURFACE)
    return nullptr;
  surface->m_width = width;
  surface->m_height = height;
  if (!surface->MakeCurrent())
    return nullptr;
  return surface;
}

OffscreenSurface::~OffscreenSurface() = default;

bool OffscreenSurface::MakeCurrent() {
  return eglMakeCurrent(m_context->display, m_context->buffer, m_context->buffer,
                        m_context->handle) == EGL_TRUE;
}

bool OffscreenSurface::IsCurrent() const {
  return eglGetCurrentContext() == m_context->handle;
}

void OffscreenSurface::ReleaseCurrent() {
  // Works on whatever context is current on this thread, which need not be this surface's; a
  // thread with none is left alone.
  if (eglGetCurrentContext() != EGL_NO_CONTEXT)
    eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool OffscreenSurface::Resize(int width, int height) {
  if (width <= 0 || height <= 0)
    return false;
  // The new buffer is made first, so a failure here leaves the old buffer and size in use. The
  // context and its GL objects outlive the change.
  const EGLSurface buffer = m_context->MakeBuffer(width, height);
  if (buffer == EGL_NO_SURFACE)
    return false;
  // The old buffer, if current here, goes once the new one is bound.
  const EGLSurface old = m_context->buffer;
  m_context->buffer = buffer;
  m_width = width;
  m_height = height;
  const bool current = MakeCurrent();
  eglDestroySurface(m_context->display, old);
  return current;
}

void OffscreenSurface::ReadTopDown(std::vector<std::uint8_t> &pixels) {
  glFinish();
  const std::size_t stride = std::size_t(m_width) * 4;
  m_rows.resize(stride * std::size_t(m_height));
  // A row is width * 4 bytes, already a multiple of 4, so GL adds no padding and rows lie exactly
  // stride apart.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_BYTE, m_rows.data());
  // Rows are then copied in reverse: with height 3, row 0 comes from row 2 of m_rows.
  pixels.resize(m_rows.size());
  // GL's rows run bottom-up, as its window coordinates do.
  for (int y = 0; y < m_height; ++y)
    std::memcpy(&pixels[std::size_t(y) * stride], &m_rows[std::size_t(m_height - 1 - y) * stride],
                stride);
  // The configuration asks for no alpha bits, so the alpha bytes are overwritten to make the image
  // opaque.
  for (std::size_t i = 3; i < pixels.size(); i += 4)
    pixels[i] = 255;
}

} // namespace qm::gl
