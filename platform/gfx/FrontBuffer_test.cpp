#include "platform/gfx/FrontBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using qm::gfx::FrontBuffer;
using qm::gfx::Result;
using qm::gfx::SizeU;

// A frame whose every byte is the value.
std::vector<std::uint8_t> Filled(SizeU size, std::uint8_t value) {
  return std::vector<std::uint8_t>(std::size_t(size.width) * 4 * size.height, value);
}

TEST(FrontBufferTest, NothingToCopyOrPaintBeforeTheFirstFrame) {
  FrontBuffer buffer;
  std::vector<std::uint8_t> pixels;
  SizeU size;
  std::uint32_t stride = 0;
  EXPECT_EQ(buffer.Copy(pixels, size, stride), Result::WrongState);
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t *cr = cairo_create(surface);
  EXPECT_EQ(buffer.Paint(cr), Result::WrongState);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  EXPECT_EQ(buffer.GetSize().width, 0u);
}

TEST(FrontBufferTest, PaintBlitsTheLastFrameAndTheListenerHearsEachOne) {
  FrontBuffer buffer;
  int heard = 0;
  buffer.SetListener([&] { ++heard; });
  const SizeU size{3, 2};
  std::vector<std::uint8_t> first = Filled(size, 10), second = Filled(size, 200);
  buffer.Publish(first, size, 12);
  EXPECT_TRUE(first.empty());
  buffer.Publish(second, size, 12);
  EXPECT_EQ(heard, 2);
  // The hand-over gives the previous front's pixels back to draw the next frame in.
  EXPECT_EQ(second, Filled(size, 10));
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 5);
  cairo_t *cr = cairo_create(surface);
  ASSERT_EQ(buffer.Paint(cr), Result::Ok);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char *data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  EXPECT_EQ(data[0], 200);
  EXPECT_EQ(data[stride + 2 * 4 + 3], 200); // (2, 1): inside
  EXPECT_EQ(data[3 * 4], 0);                // (3, 0): outside, untouched
  EXPECT_EQ(data[2 * stride], 0);           // (0, 2): outside
  cairo_surface_destroy(surface);
}

// A drawing thread publishes as fast as it can while the window copies and paints: every frame
// seen is whole (one value throughout), values only grow, and the last one is shown.
TEST(FrontBufferTest, StormOfFramesMeetsPaintsWithWholeFrames) {
  FrontBuffer buffer;
  std::atomic<int> heard{0};
  buffer.SetListener([&] { heard.fetch_add(1); });
  const SizeU size{64, 48};
  constexpr int kFrames = 250;
  // The drawer draws each frame in the pixels the last hand-over gave back, as a window
  // target does: a frame still being painted or copied must never come back.
  std::thread drawer([&] {
    std::vector<std::uint8_t> frame;
    for (int i = 1; i <= kFrames; ++i) {
      frame.resize(std::size_t(size.width) * 4 * size.height);
      for (std::uint8_t &v : frame)
        v = std::uint8_t(i);
      buffer.Publish(frame, size, size.width * 4);
    }
  });
  int last = 0;
  bool whole = true;
  cairo_surface_t *surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width), int(size.height));
  while (last < kFrames) {
    std::vector<std::uint8_t> pixels;
    SizeU copied;
    std::uint32_t stride = 0;
    if (buffer.Copy(pixels, copied, stride) == Result::Ok) {
      const std::uint8_t value = pixels.front();
      whole = whole && std::all_of(pixels.begin(), pixels.end(),
                                   [value](std::uint8_t v) { return v == value; });
      EXPECT_GE(value, last);
      last = value;
    }
    cairo_t *cr = cairo_create(surface);
    buffer.Paint(cr);
    cairo_destroy(cr);
  }
  drawer.join();
  EXPECT_TRUE(whole);
  EXPECT_EQ(heard.load(), kFrames);
  cairo_surface_destroy(surface);
}

TEST(FrontBufferTest, CopyToFillsRowsOfTheFrontFrameSizeOnly) {
  FrontBuffer buffer;
  const SizeU size{3, 2};
  std::vector<std::uint8_t> into(24, 0);
  EXPECT_EQ(buffer.CopyTo(into.data(), size, 12), Result::WrongState);
  std::vector<std::uint8_t> frame = Filled(size, 7);
  buffer.Publish(frame, size, 12);
  ASSERT_EQ(buffer.CopyTo(into.data(), size, 12), Result::Ok);
  EXPECT_EQ(into, Filled(size, 7));
  std::vector<std::uint8_t> other(64, 1);
  EXPECT_EQ(buffer.CopyTo(other.data(), {4, 2}, 16), Result::WrongState);
  EXPECT_EQ(buffer.CopyTo(other.data(), {3, 2}, 16), Result::WrongState);
  EXPECT_EQ(other, std::vector<std::uint8_t>(64, 1));
}

} // namespace
