// A steady frame of the render engine over a 10 000-shape page (lines with arrow heads, solid
// and gradient ellipses, in rotated groups) at 1920x1080, against its anchor: gfx drawing the
// same prebuilt geometries, brushes and transforms. A second benchmark sets the first frame
// of a fresh engine (every render object made) against the steady one.
#include "bench/AnchorRatio.h"
#include "platform/String.h"
#include "platform/Utf.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrEllipse.h"
#include "sdk/render2d/QmrLine.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kGroups = 100;
constexpr int kShapesPerGroup = 100;
constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

// The page as a file: groups turned about their centres, each with lines and ellipses.
std::string PageText() {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"1920\" height=\"1080\">\n";
  std::uint32_t seed = 2026;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return int(seed >> 16) % 1000;
  };
  for (int g = 0; g < kGroups; ++g) {
    const int gx = (g % 10) * 190 + 20, gy = (g / 10) * 105 + 10;
    s += "<g transform=\"translate(" + std::to_string(gx) + "," + std::to_string(gy) +
         ") rotate(" + std::to_string(g * 7 % 360) + ") scale(1,1)\" pg-xcenter=\"80\" pg-ycenter=\"45\">\n";
    for (int i = 0; i < kShapesPerGroup; ++i) {
      const int x = next() % 160, y = next() % 90;
      const std::string colour = "rgb(" + std::to_string(next() % 256) + "," +
                                 std::to_string(next() % 256) + "," + std::to_string(next() % 256) + ")";
      if (i % 2 == 0) {
        s += "<line x1=\"" + std::to_string(x) + "\" y1=\"" + std::to_string(y) + "\" x2=\"" +
             std::to_string(x + 20) + "\" y2=\"" + std::to_string(y + 8) + "\" stroke=\"" + colour +
             "\" pg-end-arrow-type=\"arrow\" pg-end-arrow-size=\"4\"/>\n";
      } else {
        s += "<ellipse cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) +
             "\" rx=\"8\" ry=\"5\" fill=\"" + colour + "\" stroke=\"rgb(0,0,0)\"" +
             (i % 4 == 1 ? " gradient=\"true\"" : "") + "/>\n";
      }
    }
    s += "</g>\n";
  }
  return s + "</svg>\n";
}

struct BenchPage {
  CSvgHandler page;
  BenchPage() {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qm_render_bench.svg";
    std::ofstream(file, std::ios::binary) << PageText();
    page.LoadSvgFile(qm::FromUtf8(file.string()), 0);
    std::filesystem::remove(file);
  }
};

// What the anchor draws: each object's resources as the engine's last frame left them.
struct Prebuilt {
  std::vector<const CQmrObject *> objects;
  void Collect(const CDirect2DHandler &engine, CSvgNodeBase *node) {
    for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (const CQmrObject *o = engine.FindRenderObject(child);
          o != nullptr && child->Get_pg_type() != DEF_NODE_G)
        objects.push_back(o);
      Collect(engine, child);
    }
  }
  void Draw(gfx::RenderTarget &rt, const gfx::Matrix3x2 &view, const gfx::Brush &page) const {
    rt.BeginDraw();
    rt.SetTransform(gfx::Matrix3x2());
    rt.Clear({0.25f, 0.25f, 0.25f, 1});
    rt.SetTransform(view);
    rt.FillRectangle({0, 0, float(kWidth), float(kHeight)}, page);
    for (const CQmrObject *o : objects) {
      rt.SetTransform(o->renderTransform);
      if (const auto *line = dynamic_cast<const CQmrLine *>(o)) {
        rt.DrawGeometry(*line->geometry, *line->strokeBrush, line->strokeWidth, line->strokeStyle.get());
        if (line->endArrowPath != nullptr) {
          rt.FillGeometry(*line->endArrowPath, *line->strokeBrush);
          rt.DrawGeometry(*line->endArrowPath, *line->strokeBrush, line->strokeWidth);
        }
      } else if (const auto *e = dynamic_cast<const CQmrEllipse *>(o)) {
        const gfx::Brush *fill = e->linearGradientBrush != nullptr
                                     ? static_cast<const gfx::Brush *>(e->linearGradientBrush.get())
                                     : e->fillBrush.get();
        rt.FillGeometry(*e->shapeGeometry, *fill);
        rt.DrawGeometry(*e->shapeGeometry, *e->strokeBrush, e->strokeWidth, e->strokeStyle.get());
      }
    }
    rt.SetTransform(gfx::Matrix3x2());
    rt.EndDraw();
  }
};

void BM_RenderEngineSteadyFrame(benchmark::State &state) {
  BenchPage f;
  CDirect2DHandler engine(kWidth, kHeight);
  engine.SetSvgHandler(&f.page);
  engine.Render();
  engine.Render();
  Prebuilt prebuilt;
  prebuilt.Collect(engine, f.page.GetRootObject());
  const gfx::Factory factory;
  std::unique_ptr<gfx::ImageRenderTarget> target;
  factory.CreateImageRenderTarget({kWidth, kHeight}, target);
  std::unique_ptr<gfx::SolidColorBrush> white;
  target->CreateSolidColorBrush({1, 1, 1, 1}, 1, white);
  state.counters["objects"] = double(prebuilt.objects.size());
  RunAgainstAnchor(
      state, "ratio_to_gfx", [&] { benchmark::DoNotOptimize(engine.Render()); },
      [&] { prebuilt.Draw(*target, engine.GetViewTransform(), *white); });
}

// How much of a steady frame is the drawing itself: the first frame of a fresh engine makes
// every render object, geometry and brush; the ratio is steady over first.
void BM_RenderEngineSteadyToFirstFrame(benchmark::State &state) {
  BenchPage f;
  CDirect2DHandler steady(kWidth, kHeight);
  steady.SetSvgHandler(&f.page);
  steady.Render();
  RunAgainstAnchor(
      state, "steady_to_first", [&] { benchmark::DoNotOptimize(steady.Render()); },
      [&] {
        CDirect2DHandler fresh(kWidth, kHeight);
        fresh.SetSvgHandler(&f.page);
        benchmark::DoNotOptimize(fresh.Render());
      });
}

} // namespace

BENCHMARK(BM_RenderEngineSteadyFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RenderEngineSteadyToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
