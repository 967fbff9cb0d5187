// The hand-over of a finished 1920x1080 page frame to the window: the drawing thread's publish
// into the front buffer and the paint's blit of it onto a paint surface, as a ratio to the
// anchor, one bare memcpy of the frame's pixels.
#include "AnchorRatio.h"

#include "platform/gfx/FrontBuffer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

void BM_FrameHandOver(benchmark::State &state) {
  qm::gfx::FrontBuffer buffer;
  const std::uint32_t stride = kWidth * 4;
  std::vector<std::uint8_t> frame(std::size_t(stride) * kHeight, 0x80);
  cairo_surface_t *paintSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  std::vector<std::uint8_t> copy(frame.size());
  const auto handOver = [&] {
    buffer.Publish(frame.data(), {kWidth, kHeight}, stride);
    cairo_t *cr = cairo_create(paintSurface);
    buffer.Paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(paintSurface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(paintSurface));
  };
  // The first blit pays for the pixel library's set-up and the surfaces' first touch.
  handOver();
  handOver();
  RunAgainstAnchor(state, "ratio_to_memcpy", handOver, [&] {
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(copy.data());
  });
  cairo_surface_destroy(paintSurface);
}
BENCHMARK(BM_FrameHandOver)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
