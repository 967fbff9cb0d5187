// The page written as an image: SaveImageToFile of the 10 000-shape page at 1920x1080 and the
// window frame after it, against its anchor in the same program: two steady window frames and
// one gfx BMP write of a bitmap of the same size.
#include "bench/AnchorRatio.h"
#include "bench/RenderBenchPage.h"
#include "platform/String.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Factory.h"
#include "platform/gfx/RenderTarget.h"
#include "sdk/render2d/Direct2DHandler.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

using qm::bench::BenchPage;
using qm::bench::kHeight;
using qm::bench::kWidth;

void BM_ImageExportWithNextFrame(benchmark::State &state) {
  BenchPage f;
  CDirect2DHandler engine(kWidth, kHeight);
  engine.SetSvgHandler(&f.page);
  engine.Render();
  engine.Render();
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::filesystem::path exported = folder / "qm_export_bench.png";
  const std::filesystem::path written = folder / "qm_export_bench_anchor.bmp";
  // The anchor's bitmap: a steady frame drawn off screen, of the same size.
  const gfx::Factory factory;
  std::unique_ptr<gfx::ImageRenderTarget> target;
  factory.CreateImageRenderTarget({kWidth, kHeight}, target);
  target->BeginDraw();
  target->Clear({0.25f, 0.25f, 0.25f, 1});
  target->EndDraw();
  std::unique_ptr<gfx::Bitmap> bitmap;
  target->GetBitmap(bitmap);
  RunAgainstAnchor(
      state, "ratio_to_frames_and_bmp",
      [&] {
        benchmark::DoNotOptimize(
            engine.SaveImageToFile(qm::FromUtf8(exported.string()), CString()));
        benchmark::DoNotOptimize(engine.Render());
      },
      [&] {
        benchmark::DoNotOptimize(engine.Render());
        benchmark::DoNotOptimize(engine.Render());
        benchmark::DoNotOptimize(bitmap->SaveAsBmp(written.string()));
      });
  std::filesystem::remove(exported);
  std::filesystem::remove(written);
}

} // namespace

BENCHMARK(BM_ImageExportWithNextFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
