// The pointer work of the page editor on a 10 000-shape page at 1920x1080. HitTestSelectable:
// the selection hit test at a set of points, against its anchor, a plain scan of the same
// nodes in document order that looks each one's render object up and tests its view bounding
// box (goal: at most twice the anchor). DragSelection: one move step of a drag of 1000
// selected shapes (after the first step), against writing their translations directly
// (goal: at most four times the anchor).
#include "bench/AnchorRatio.h"
#include "platform/String.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeGbase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 125, kRows = 80; // 10 000 shapes
constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

// Rectangles and ellipses on a grid, every third turned, each in its own cell.
std::string PageText() {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"1920\" height=\"1080\">\n";
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const int x = c * 15 + 2, y = r * 13 + 2;
      const std::string turn = (r + c) % 3 == 0 ? " rotate=\"20\"" : "";
      if ((r + c) % 2 == 0)
        s += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
             "\" width=\"11\" height=\"9\" fill=\"rgb(0,128,255)\"" + turn + "/>\n";
      else
        s += "<ellipse cx=\"" + std::to_string(x + 5) + "\" cy=\"" + std::to_string(y + 4) +
             "\" rx=\"5\" ry=\"4\" fill=\"rgb(255,128,0)\"" + turn + "/>\n";
    }
  return s + "</svg>\n";
}

struct BenchPage {
  CSvgHandler page;
  CDirect2DHandler engine{kWidth, kHeight};
  std::vector<gfx::Point2F> points;
  BenchPage() {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "qm_edit_pointer_bench.svg";
    std::ofstream(file, std::ios::binary) << PageText();
    page.LoadSvgFile(qm::FromUtf8(file.string()), ProjectFileKind::Picture);
    std::filesystem::remove(file);
    engine.SetSvgHandler(&page);
    engine.Render();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(0, float(kColumns * 15)), y(0, float(kRows * 13));
    for (int i = 0; i < 32; ++i)
      points.push_back({x(random), y(random)});
  }
};

// The last node in document order whose render object's view box holds the point.
CSvgNodeBase *ScanViewBounds(const CDirect2DHandler &engine, CSvgNodeBase *node, gfx::Point2F p,
                             CSvgNodeBase *found) {
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (const CQmrObject *o = engine.FindRenderObject(child)) {
      const gfx::RectF &b = o->viewBounds;
      if (p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom)
        found = child;
    }
    found = ScanViewBounds(engine, child, p, found);
  }
  return found;
}

void BM_HitTestSelectable(benchmark::State &state) {
  BenchPage f;
  CSvgNodeBase *root = f.page.GetRootObject();
  int hits = 0;
  RunAgainstAnchor(
      state, "ratio",
      [&] {
        for (const gfx::Point2F &p : f.points)
          hits += f.engine.HitTestSelectable(p, root) != nullptr;
        benchmark::DoNotOptimize(hits);
      },
      [&] {
        int found = 0;
        for (const gfx::Point2F &p : f.points)
          found += ScanViewBounds(f.engine, root, p, nullptr) != nullptr;
        benchmark::DoNotOptimize(found);
      });
  state.counters["goal"] = 2;
  state.counters["shapes"] = double(f.engine.GetRenderObjectCount());
  state.counters["points"] = double(f.points.size());
}

void BM_DragSelection(benchmark::State &state) {
  BenchPage f;
  std::vector<CSvgNodeBase *> selected;
  for (CSvgNodeBase *n = f.page.GetRootObject()->GetFirstChild(); n && selected.size() < 1000;
       n = n->GetNextSibling())
    selected.push_back(n);
  f.engine.SelectNodeList(selected);
  // At zoom 4 the middle of a shape lies clear of its handles, so a press there starts a move
  // of the whole selection, not a resize; its first step opens the change.
  f.engine.SetZoomScale(4);
  f.engine.Render();
  f.engine.OnLButtonDown(30, 26);
  f.engine.DragSelection({31, 26}, false);
  if (f.engine.GetHitHandle() != -1 || f.engine.GetSelectList().size() != selected.size()) {
    state.SkipWithError("the press did not start a move of the selection");
    return;
  }
  float step = 0;
  RunAgainstAnchor(
      state, "ratio",
      [&] {
        step += 1;
        f.engine.DragSelection({31 + step, 26}, false);
      },
      [&] {
        step += 1;
        for (CSvgNodeBase *n : selected) {
          auto *g = static_cast<CSvgNodeGbase *>(n);
          g->Set_pg_xtranslate(step, false);
          g->Set_pg_ytranslate(0, false);
        }
      });
  state.counters["goal"] = 4;
  state.counters["selected"] = double(f.engine.GetSelectList().size());
}

} // namespace

BENCHMARK(BM_DragSelection)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_HitTestSelectable)->Unit(benchmark::kMillisecond)->Iterations(20);
