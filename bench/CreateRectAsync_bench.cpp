// 10 000 rectangles posted with qmrCreateRectAsync and made by the project's worker (timed
// until the worker has drained them), against its anchor: 10 000 direct CSvgHandler::CreateRect
// calls on one thread with the values the worker passes. Each run starts on a new empty page;
// making and removing that page is not timed.
#include "AnchorRatio.h"

#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kRects = 10000;
constexpr const char16_t *kPageName = u"picture\\Bench.svg";

// Milliseconds that work takes on a new page.
template <typename Work> double TimedOnNewPage(Work &&work) {
  CSvgHandler *page = qmrNewSvgPageFile(kPageName);
  const auto start = std::chrono::steady_clock::now();
  work(page);
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  qmrDeleteSvgPageFile(kPageName);
  return elapsed.count();
}

void PostedToTheWorker(CSvgHandler *page) {
  for (int i = 0; i < kRects; ++i)
    qmrCreateRectAsync(page, nullptr, static_cast<float>(i % 100), static_cast<float>(i / 100), 10,
                       10, 0, 0);
  GetActiveProject()->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
}

void MadeDirectly(CSvgHandler *page) {
  for (int i = 0; i < kRects; ++i)
    benchmark::DoNotOptimize(page->CreateRect(nullptr, nullptr, static_cast<float>(i % 100),
                                              static_cast<float>(i / 100), 10, 10, 0, 0, 0, nullptr,
                                              1, nullptr, 1, 512, 8192, nullptr));
}

void BM_CreateRectAsync(benchmark::State &state) {
  CQMRProject *project = qmrCreateProject(nullptr);
  double total = 0;
  for (auto _ : state) {
    const double ms = TimedOnNewPage(PostedToTheWorker);
    state.SetIterationTime(ms / 1000);
    total += ms;
  }
  std::vector<double> anchor;
  for (int i = 0; i < 15; ++i)
    anchor.push_back(TimedOnNewPage(MadeDirectly));
  std::nth_element(anchor.begin(), anchor.begin() + anchor.size() / 2, anchor.end());
  const double ours = total / static_cast<double>(state.iterations());
  state.counters["ms"] = ours;
  state.counters["anchor_ms"] = anchor[anchor.size() / 2];
  state.counters["ratio_to_direct_create"] = ours / anchor[anchor.size() / 2];
  state.counters["goal"] = 1.5;
  qmrDestoryProject(project);
}
BENCHMARK(BM_CreateRectAsync)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
