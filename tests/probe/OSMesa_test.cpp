// OSMesa: an off-screen GL context drawing a triangle in immediate mode.
#include <GL/osmesa.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kSize = 64;

struct ContextFree {
  void operator()(OSMesaContext context) const { OSMesaDestroyContext(context); }
};

TEST(OSMesaProbe, RendersAFilledTriangleIntoABuffer) {
  // Name and value pairs ended by a 0. The compatibility profile is what allows glBegin and the
  // matrix calls.
  const int attributes[] = {
      OSMESA_FORMAT, OSMESA_RGBA, OSMESA_DEPTH_BITS, 24, OSMESA_PROFILE, OSMESA_COMPAT_PROFILE, 0};
  // OSMesaContext is itself a pointer type, so the pointer is stripped for unique_ptr to hold
  // exactly that type.
  const std::unique_ptr<std::remove_pointer_t<OSMesaContext>, ContextFree> context(
      OSMesaCreateContextAttribs(attributes, nullptr));
  ASSERT_NE(context, nullptr);
  // OSMesa renders straight into this memory, 64 * 64 * 4 = 16384 bytes, so it must stay in place
  // and keep its size while the context is current.
  std::vector<std::uint8_t> pixels(kSize * kSize * 4, 0);
  ASSERT_TRUE(OSMesaMakeCurrent(context.get(), pixels.data(), GL_UNSIGNED_BYTE, kSize, kSize));

  const std::string renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
  EXPECT_FALSE(renderer.empty());

  glViewport(0, 0, kSize, kSize);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_TRIANGLES);
  glVertex2f(-0.8f, -0.8f);
  glVertex2f(0.8f, -0.8f);
  glVertex2f(0.0f, 0.8f);
  glEnd();
  // The pixels are read from memory without a GL read call, so drawing has to be complete first.
  glFinish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // OSMesa's buffer starts at the bottom row, as GL counts.
  const auto pixel = [&pixels](int x, int y) {
    const std::uint8_t *p = &pixels[(y * kSize + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  // Alpha is 255 as well, since glColor3f implies an alpha of 1 and the clear colour sets it.
  EXPECT_EQ(pixel(kSize / 2, kSize / 2), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(1, 1), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(pixel(kSize - 2, kSize - 2), (std::vector<int>{0, 0, 255, 255}));
  // Below the apex the triangle is narrow: the top-left corner region stays background.
  EXPECT_EQ(pixel(4, kSize - 4), (std::vector<int>{0, 0, 255, 255}));
  // Detaches the buffer before the vector is freed, which happens ahead of the context because
  // locals go in reverse order.
  OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
}

} // namespace
