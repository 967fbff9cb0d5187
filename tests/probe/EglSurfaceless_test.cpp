// EGL on Mesa's surfaceless platform: an off-screen compatibility-profile context drawing a
// triangle in immediate mode into a pbuffer, with GL calls going through the dispatch library
// that GLX shares.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;

TEST(EglSurfacelessProbe, RendersAFilledTriangleIntoAPbuffer) {
  // Extension functions are looked up at run time. This one yields the display, so it has to be
  // found before any other EGL step.
  const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  ASSERT_NE(getPlatformDisplay, nullptr);
  const EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  ASSERT_NE(display, EGL_NO_DISPLAY);
  ASSERT_TRUE(eglInitialize(display, nullptr, nullptr));
  // Both bits replace defaults that do not fit: EGL would otherwise look for window surfaces and
  // for OpenGL ES.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,   EGL_DEPTH_SIZE,  24,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // The call also succeeds when no configuration matches, so the count has to be checked
  // separately.
  ASSERT_TRUE(eglChooseConfig(display, configAttributes, &config, 1, &count));
  ASSERT_EQ(count, 1);
  // Must come before the context is created, as EGL otherwise creates an OpenGL ES context.
  ASSERT_TRUE(eglBindAPI(EGL_OPENGL_API));
  // glBegin and the matrix stack used below exist only in the compatibility profile.
  const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  ASSERT_NE(context, EGL_NO_CONTEXT);
  const EGLint bufferAttributes[] = {EGL_WIDTH, kSize, EGL_HEIGHT, kSize, EGL_NONE};
  const EGLSurface buffer = eglCreatePbufferSurface(display, config, bufferAttributes);
  ASSERT_NE(buffer, EGL_NO_SURFACE);
  ASSERT_TRUE(eglMakeCurrent(display, buffer, buffer, context));

  // glGetString returns null without a current context, so this has to follow eglMakeCurrent.
  const std::string renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
  EXPECT_FALSE(renderer.empty());

  glViewport(0, 0, kSize, kSize);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Maps -1..1 onto the 64 pixels, 32 to a unit: the corner at -0.8 lands at (-0.8 + 1) * 32 = 6.4
  // and the apex at 57.6.
  glOrtho(-1, 1, -1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_TRIANGLES);
  glVertex2f(-0.8f, -0.8f);
  glVertex2f(0.8f, -0.8f);
  glVertex2f(0.0f, 0.8f);
  glEnd();
  std::vector<std::uint8_t> pixels(kSize * kSize * 4, 0);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // The rows read start at the bottom, as GL counts.
  const auto pixel = [&pixels](int x, int y) {
    // Four bytes a pixel, row by row: (32, 32) starts at (32 * 64 + 32) * 4 = 8320. Alpha is left
    // out of the comparison.
    const std::uint8_t *p = &pixels[(y * kSize + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // Halfway up, the triangle still reaches 0.4 to each side, so the centre lies well inside it.
  EXPECT_EQ(pixel(kSize / 2, kSize / 2), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(1, 1), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(pixel(kSize - 2, kSize - 2), (std::vector<int>{0, 0, 255}));
  // Below the apex the triangle is narrow: the top-left corner region stays background.
  EXPECT_EQ(pixel(4, kSize - 4), (std::vector<int>{0, 0, 255}));
  // A context or surface that is still current is not really destroyed until it is released, so it
  // is released first.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroySurface(display, buffer);
  eglDestroyContext(display, context);
}

} // namespace
