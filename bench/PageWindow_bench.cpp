// The page window at 1920x1080, under a display:
// - the hand-over of a finished frame to the window: the drawing thread's publish into the
//   front buffer and the paint's blit of it onto a paint surface, as a ratio to the anchor, one
//   bare memcpy of the frame's pixels;
// - the latency of a middle-button move handed to a real window, with its worker and the
//   10 000-shape page, until the panned frame is painted in the window, beside the time the
//   worker takes to render one frame of the page.
#include "AnchorRatio.h"
#include "WxBenchMain.h"
#include "RenderBenchPage.h"

#include "platform/Ui.h"
#include "platform/WxUiHost.h"
#include "platform/gfx/FrontBuffer.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/view/DrawScrollView.h"
#include "sdk/view/ViewWindowFactory.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

void BM_FrameHandOver(benchmark::State &state) {
  qm::gfx::FrontBuffer buffer;
  const std::uint32_t stride = kWidth * 4;
  // The worker's finished frame, in the pixels the previous hand-over gave back (drawing
  // into them is the render's, not the hand-over's).
  std::vector<std::uint8_t> frame(std::size_t(stride) * kHeight, 0x80);
  const std::vector<std::uint8_t> source = frame;
  cairo_surface_t *paintSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  std::vector<std::uint8_t> copy(frame.size());
  const auto handOver = [&] {
    buffer.Publish(frame, {kWidth, kHeight}, stride);
    frame.resize(source.size()); // the first hand-over gets nothing back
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
    std::memcpy(copy.data(), source.data(), source.size());
    benchmark::DoNotOptimize(copy.data());
  });
  cairo_surface_destroy(paintSurface);
}
BENCHMARK(BM_FrameHandOver)->Unit(benchmark::kMillisecond)->UseRealTime();


// The bench page in a page window of a 1920x1080 frame, shown by a project with a worker.
struct PageWindow {
  CViewWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "PageWindow_bench");
  qm::bench::BenchPage bench;
  std::unique_ptr<CQMRProject> project;
  CQMRView *view = nullptr;
  CDrawScrollView *window = nullptr;

  PageWindow() {
    frame->SetClientSize(int(qm::bench::kWidth), int(qm::bench::kHeight));
    frame->Show();
    project = std::make_unique<CQMRProject>(frame, true);
    bench.page.SetProjectClass(project.get());
    project->Rendezvous(kRequestCreateView, [&] { view = project->CreateView(frame, 0); });
    window = dynamic_cast<CDrawScrollView *>(view->GetDrawScrollView());
    window->PlaceWindow(0, 0, int(qm::bench::kWidth), int(qm::bench::kHeight));
    qmr::RunOnWorker(project.get(), [&] { view->SetSvgPageHandler(&bench.page); });
    // Only the moves draw: the render timer stays out.
    window->DeActivateView();
  }
  ~PageWindow() {
    project->Rendezvous(kRequestDestroyView, [&] { project->RemoveView(view); });
    project.reset();
    bench.page.SetProjectClass(nullptr);
    frame->Destroy();
    SetViewWindowFactory(previous);
  }
  // Every frame finished so far is on the screen, at the full size.
  bool Shown() const {
    const qm::gfx::SizeU size = window->GetFrontBuffer()->GetSize();
    return window->GetFinishedFrames() > 0 &&
           window->GetPaintedFrame() == window->GetFinishedFrames() &&
           size.width == qm::bench::kWidth && size.height == qm::bench::kHeight;
  }
  void Mouse(wxEventType type, int x, int y) {
    wxWindow *canvas = window->GetWindow();
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.SetPosition(wxPoint(x, y));
    event.m_middleDown = type != wxEVT_MIDDLE_UP;
    canvas->GetEventHandler()->ProcessEvent(event);
  }
};

void BM_PanLatency(benchmark::State &state) {
  PageWindow f;
  if (!PumpUntil([&] { return f.window->GetWindow()->IsShownOnScreen(); })) {
    state.SkipWithError("the window was not shown");
    return;
  }
  f.window->RequestRender();
  if (!PumpUntil([&] { return f.Shown(); })) {
    state.SkipWithError("the first frame was not painted");
    return;
  }
  f.Mouse(wxEVT_MIDDLE_DOWN, 400, 400);
  int x = 400;
  std::vector<double> latencies;
  for (auto _ : state) {
    // Alternate points: a move to the point already reached is dropped by the window.
    x = x == 400 ? 410 : 400;
    const std::uint64_t painted = f.window->GetPaintedFrame();
    const double ms = Milliseconds([&] {
      f.Mouse(wxEVT_MOTION, x, 400);
      PumpUntil([&] { return f.window->GetPaintedFrame() > painted && f.Shown(); });
    });
    state.SetIterationTime(ms / 1000.0);
    latencies.push_back(ms);
  }
  f.Mouse(wxEVT_MIDDLE_UP, x, 400);
  // The worker's render of one frame of the page, without the window around it.
  IDirect2DHandler *engine = f.window->GetRenderEngine();
  const double render = MedianMilliseconds(9, [&] {
    qmr::RunOnWorker(f.project.get(), [engine] { engine->Render(); });
  });
  state.counters["latency_ms"] = Median(latencies);
  state.counters["render_ms"] = render;
  state.counters["latency_to_render"] = Median(latencies) / render;
}
BENCHMARK(BM_PanLatency)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace

int main(int argc, char **argv) {
  ::setenv("GDK_BACKEND", "x11", 1);
  return RunWindowBenchmarks(argc, argv, [] { qm::WxUiHost::InstallIfNone(); });
}
