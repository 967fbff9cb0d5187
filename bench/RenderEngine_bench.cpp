// A steady frame of the render engine over a 10 000-shape page (lines with arrow heads, solid
// and gradient ellipses, in rotated groups) at 1920x1080, against its anchor: gfx drawing the
// same prebuilt geometries, brushes and transforms. A second benchmark sets the first frame
// of a fresh engine (every render object made) against the steady one.
#include "bench/AnchorRatio.h"
#include "bench/RenderBenchPage.h"
#include "platform/String.h"
#include "platform/Utf.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrEllipse.h"
#include "sdk/render2d/QmrLine.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using qm::bench::BenchPage;
using qm::bench::kHeight;
using qm::bench::kWidth;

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
