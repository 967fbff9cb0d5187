/*
 * Draws simple scenes into off-screen surfaces and checks the bytes that come back, then uses the
 * same surfaces to check the display lists made for fonts. The surface tests share one scene, red
 * above blue, so a single pixel from the top row and one from the bottom show both the row order
 * and the channel order. The font tests measure text by counting lit pixels or the vertices
 * reported in feedback mode. Each test needs its surface current on the thread that makes the GL
 * calls, and Create already leaves it so.
 */
#include "platform/gl/OffscreenSurface.h"

#include "platform/gl/FontLists.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>
#include <utility>

namespace qm::gl {
namespace {

struct Bgra {
  int b, g, r, a;
  bool operator==(const Bgra &) const = default;
};

// Rows are packed without padding, so the pixel at x 3, y 7 of a 16 wide image starts at byte (7 *
// 16 + 3) * 4 = 460. Neither coordinate is checked against the size of the vector.
Bgra At(const std::vector<std::uint8_t> &pixels, int width, int x, int y) {
  const std::uint8_t *p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Red over the upper half of the viewport (GL's y runs upwards).
void DrawUpperHalfRed() {
  // The blue background is what remains in the lower half; read back as BGRA it is 255, 0, 0, 255,
  // while the red quad is 0, 0, 255, 255.
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // With both matrices at identity the vertices are already clip coordinates from -1 to 1, so y
  // from 0 to 1 covers the upper half whatever the viewport's size.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex2f(-1, 0);
  glVertex2f(1, 0);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
}

TEST(OffscreenSurface, RefusesSidesThatAreNotPositive) {
  EXPECT_EQ(OffscreenSurface::Create(0, 10), nullptr);
  EXPECT_EQ(OffscreenSurface::Create(10, -1), nullptr);
  auto surface = OffscreenSurface::Create(8, 8);
  ASSERT_NE(surface, nullptr);
  // One bad side is enough for a refusal, and the width must still be the old 8 afterwards.
  EXPECT_FALSE(surface->Resize(0, 4));
  EXPECT_EQ(surface->GetWidth(), 8);
}

TEST(OffscreenSurface, ReadsBackTopRowFirstWithTheRequestedBuffers) {
  auto surface = OffscreenSurface::Create(16, 8);
  ASSERT_NE(surface, nullptr);
  // No MakeCurrent was called here: the GL queries below rely on Create having bound the context.
  ASSERT_TRUE(surface->IsCurrent());
  GLint depth = 0, stencil = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(stencil, 8);
  DrawUpperHalfRed();
  std::vector<std::uint8_t> pixels;
  surface->ReadTopDown(pixels);
  ASSERT_EQ(pixels.size(), 16u * 8u * 4u);
  // Row 0 is the top and must be red; row 7, the last of 8, must be blue. An image left in GL's
  // bottom-up order would swap the two.
  EXPECT_EQ(At(pixels, 16, 3, 0), (Bgra{0, 0, 255, 255}));
  EXPECT_EQ(At(pixels, 16, 3, 7), (Bgra{255, 0, 0, 255}));
}

TEST(OffscreenSurface, ResizeKeepsDrawingAtTheNewSize) {
  auto surface = OffscreenSurface::Create(4, 4);
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(surface->Resize(10, 6));
  // GL sets the viewport by itself only when a context is first made current, so the new size has
  // to be given before drawing.
  glViewport(0, 0, 10, 6);
  DrawUpperHalfRed();
  std::vector<std::uint8_t> pixels;
  surface->ReadTopDown(pixels);
  ASSERT_EQ(pixels.size(), 10u * 6u * 4u);
  // Column 9 and row 5 lie outside the old 4 by 4 area, so these pixels are right only if the
  // drawing covers the new size.
  EXPECT_EQ(At(pixels, 10, 9, 0), (Bgra{0, 0, 255, 255}));
  EXPECT_EQ(At(pixels, 10, 9, 5), (Bgra{255, 0, 0, 255}));
}

TEST(OffscreenSurface, TwoSurfacesTakeTurnsOnOneThreadAndDrawOnAnother) {
  auto first = OffscreenSurface::Create(4, 4);
  auto second = OffscreenSurface::Create(4, 4);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The surface created last has taken the thread over from the first one.
  EXPECT_TRUE(second->IsCurrent());
  EXPECT_FALSE(first->IsCurrent());
  // Binding the first surface also frees the second from this thread, which must happen before the
  // other thread can make it current.
  ASSERT_TRUE(first->MakeCurrent());
  EXPECT_FALSE(second->IsCurrent());
  std::vector<std::uint8_t> pixels;
  std::thread other([&] {
    // A failed ASSERT leaves only this lambda; the pixels then stay empty and the size check after
    // the join fails too.
    ASSERT_TRUE(second->MakeCurrent());
    DrawUpperHalfRed();
    second->ReadTopDown(pixels);
  });
  other.join();
  ASSERT_EQ(pixels.size(), 4u * 4u * 4u);
  EXPECT_EQ(At(pixels, 4, 0, 0), (Bgra{0, 0, 255, 255}));
}

// The upper-left and lower-left pixels of a fresh surface of that size, drawn on this thread.
std::pair<Bgra, Bgra> DrawFresh(std::unique_ptr<OffscreenSurface> &surface, int width, int height) {
  surface = OffscreenSurface::Create(width, height);
  // The empty pair has alpha 0 everywhere, so it can't equal the expected opaque colours and a
  // refused surface shows up as a failed comparison.
  if (surface == nullptr)
    return {};
  glViewport(0, 0, width, height);
  DrawUpperHalfRed();
  std::vector<std::uint8_t> pixels;
  surface->ReadTopDown(pixels);
  return {At(pixels, width, 0, 0), At(pixels, width, 0, height - 1)};
}

// A page view closed and opened again: the drawing thread's surface goes (on that thread, or on
// another while the drawing thread still has it current) and a new one of the same size or
// another is made and drawn on the drawing thread.
TEST(OffscreenSurface, ANewSurfaceDrawsAfterTheLastWasDestroyedHereOrElsewhere) {
  struct Case {
    const char *name;
    bool destroyElsewhere;
    int width, height;
  };
  const Case cases[] = {{"here, same size", false, 16, 8},
                        {"here, other size", false, 12, 6},
                        {"elsewhere, same size", true, 16, 8},
                        {"elsewhere, other size", true, 12, 6}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Both are owned outside the drawing thread, so that the main thread can destroy the first
    // surface while the other thread still has it current.
    std::unique_ptr<OffscreenSurface> surface, next;
    std::pair<Bgra, Bgra> first, second;
    // The two promises fix the order: the first drawing ends, the old surface is destroyed, and
    // only then is the next one created.
    std::promise<void> drawn, destroyed;
    std::thread drawing([&] {
      first = DrawFresh(surface, 16, 8);
      if (!c.destroyElsewhere)
        surface.reset();
      drawn.set_value();
      // The thread waits without releasing its context, which keeps the surface current here while
      // it is destroyed elsewhere.
      destroyed.get_future().wait();
      second = DrawFresh(next, c.width, c.height);
      // The second surface goes on the thread that drew with it, before that thread ends.
      next.reset();
    });
    // After this wait the drawing thread no longer touches the surface, so the reset below doesn't
    // race with it; where it was already destroyed there, the reset finds null and does nothing.
    drawn.get_future().wait();
    // In the cases that destroy elsewhere, the surface is still current on the drawing thread.
    surface.reset();
    destroyed.set_value();
    drawing.join();
    const std::pair<Bgra, Bgra> expected{{0, 0, 255, 255}, {255, 0, 0, 255}};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
  }
}

// Pixels of the red channel lit by drawing the text from the lists at (2, 4).
int LitPixels(unsigned base, const char *text) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel on the 64 by 32 surface, so the raster position is a pixel position
  // counted from the lower left.
  glOrtho(0, 64, 0, 32, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The colour must come before glRasterPos, which stores the current colour with the position;
  // bitmaps are drawn with that stored colour.
  glColor3f(1, 1, 1);
  glRasterPos2i(2, 4);
  // The base is added to each byte of the text, so 'X' (88) calls list base + 88.
  glListBase(base);
  glCallLists(GLsizei(std::strlen(text)), GL_UNSIGNED_BYTE, text);
  std::vector<std::uint8_t> pixels(64 * 32 * 4);
  glReadPixels(0, 0, 64, 32, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  int lit = 0;
  // Red is the third byte of a BGRA pixel, hence the start at 2 and the step of 4.
  for (std::size_t i = 2; i < pixels.size(); i += 4)
    lit += pixels[i] > 128 ? 1 : 0;
  return lit;
}

TEST(FontLists, BitmapGlyphsDrawAtTheRasterPositionAndSpacesDrawNothing) {
  auto surface = OffscreenSurface::Create(64, 32);
  ASSERT_NE(surface, nullptr);
  const unsigned base = BuildBitmapFontLists({"DejaVu Sans", true, false}, 20, 255);
  ASSERT_NE(base, 0u);
  EXPECT_TRUE(glIsList(base + 'X'));
  EXPECT_EQ(LitPixels(base, "   "), 0);
  const int one = LitPixels(base, "X");
  EXPECT_GT(one, 20);
  // Each glyph advances the raster position: two glyphs light twice the pixels.
  EXPECT_EQ(LitPixels(base, "XX"), 2 * one);
  // One list for each byte value, deleted while the context that holds them is still current.
  glDeleteLists(base, 256);
}

// Vertices that the lists of the text give in feedback mode.
int FeedbackVertices(unsigned base, const char *text) {
  std::vector<GLfloat> buffer(200000);
  // The buffer has to be given before feedback mode is entered, and stay alive until the mode is
  // left.
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Feedback reports primitives after clipping, so the volume has to hold the whole text or the
  // counts would change.
  glOrtho(-1, 4, -1, 2, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glListBase(base);
  glCallLists(GLsizei(std::strlen(text)), GL_UNSIGNED_BYTE, text);
  // Leaving feedback mode returns the number of values written, or a negative number if the buffer
  // overflowed; the loop then doesn't run and the result is 0.
  const GLint used = glRenderMode(GL_RENDER);
  int vertices = 0;
  for (GLint i = 0; i < used;) {
    // GL_3D writes three values for each vertex. A polygon is its token, its count and the
    // vertices, so a triangle takes 2 + 3 * 3 = 11 values; a line takes 1 + 2 * 3 = 7, and the
    // last branch steps over a token with one vertex.
    const int token = int(buffer[std::size_t(i)]);
    if (token == GL_POLYGON_TOKEN) {
      const int n = int(buffer[std::size_t(i) + 1]);
      vertices += n;
      i += 2 + n * 3;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      vertices += 2;
      i += 7;
    } else {
      i += 4;
    }
  }
  return vertices;
}

TEST(FontLists, OutlineGlyphsAreExtrudedFacesOrTheirContours) {
  auto surface = OffscreenSurface::Create(32, 32);
  ASSERT_NE(surface, nullptr);
  const unsigned solid = BuildOutlineFontLists({"DejaVu Sans", false, false}, 0.1f, true);
  const unsigned lines = BuildOutlineFontLists({"DejaVu Sans", false, false}, 0.1f, false);
  ASSERT_NE(solid, 0u);
  ASSERT_NE(lines, 0u);
  EXPECT_EQ(FeedbackVertices(solid, " "), 0);
  EXPECT_GT(FeedbackVertices(solid, "O"), 0);
  EXPECT_GT(FeedbackVertices(lines, "O"), 0);
  // Twice the vertices for two glyphs shows that the second is drawn in full and inside the
  // volume.
  EXPECT_EQ(FeedbackVertices(lines, "OO"), 2 * FeedbackVertices(lines, "O"));
  glDeleteLists(solid, 256);
  glDeleteLists(lines, 256);
}

} // namespace
} // namespace qm::gl
