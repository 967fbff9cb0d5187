// One run-time pass over 10 000 scalar links between int pins, beside its floor: a plain
// memcpy of the same 40 000 bytes, benchmarked on its own. The pass also carries its ratio to
// the floor as a counter. A second pass shows int to float links, which go through text.
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kLinks = 10000;

struct Pass {
  std::vector<std::unique_ptr<CSvgNodePgPin>> pins;
  std::vector<std::unique_ptr<CSvgNodePgLink>> links;

  explicit Pass(const char16_t *targetType) {
    for (int i = 0; i < kLinks; ++i) {
      auto from = MakePin(u"int");
      auto to = MakePin(targetType);
      auto link = std::make_unique<CSvgNodePgLink>();
      link->SetFromPin(from.get());
      link->SetToPin(to.get());
      from->AddLinkObject(link.get());
      to->AddLinkObject(link.get());
      pins.push_back(std::move(from));
      pins.push_back(std::move(to));
      links.push_back(std::move(link));
    }
    // The first pass binds the ends; the measured ones only move values.
    Run();
  }
  ~Pass() {
    // Links go first, as the page deletes them with their connection lines.
    links.clear();
  }
  static std::unique_ptr<CSvgNodePgPin> MakePin(const char16_t *type) {
    auto pin = std::make_unique<CSvgNodePgPin>();
    pin->Set_type(type);
    pin->Set_variable(u"v");
    pin->Set_initial(u"7");
    pin->CreateVariable();
    return pin;
  }
  void Run() {
    for (auto &link : links)
      link->UpdateInterface();
  }
};

// Nanoseconds of one plain copy of the pass's bytes, averaged over many.
double MemcpyNanoseconds() {
  std::vector<int> from(kLinks, 1), to(kLinks);
  constexpr int kRounds = 5000;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < kRounds; ++r) {
    std::memcpy(to.data(), from.data(), sizeof(int) * kLinks);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kRounds;
}

void RunPass(benchmark::State &state, const char16_t *targetType) {
  Pass pass(targetType);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    pass.Run();
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  const double perPass = elapsed.count() / double(state.iterations());
  state.counters["ratio_to_memcpy"] = perPass / MemcpyNanoseconds();
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kLinks * std::int64_t(sizeof(int)));
}

void BM_LinkPassIntToInt(benchmark::State &state) {
  RunPass(state, u"int");
}
BENCHMARK(BM_LinkPassIntToInt);

void BM_LinkPassIntToFloat(benchmark::State &state) {
  RunPass(state, u"float");
}
BENCHMARK(BM_LinkPassIntToFloat);

// The floor: the same 40 000 bytes copied with one memcpy.
void BM_LinkPassMemcpy(benchmark::State &state) {
  std::vector<int> from(kLinks, 1), to(kLinks);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), sizeof(int) * kLinks);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kLinks * std::int64_t(sizeof(int)));
}
BENCHMARK(BM_LinkPassMemcpy);

} // namespace
