// One run-time pass over 1 000 set-attribute nodes, each copying a referenced int into its
// symbol variable, beside its floor: a plain memcpy of the same 4 000 bytes. A second pass
// shows constants, which go through their text. The pass benchmarks carry the ratio to the
// floor as a counter.
#include "sdk/core/DataType.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kNodes = 1000;

struct Pass {
  std::vector<std::unique_ptr<CSvgNodePgAttribute>> targets;
  std::vector<std::unique_ptr<CSvgNodePgSetAttribute>> nodes;
  std::vector<int> sources = std::vector<int>(kNodes);

  explicit Pass(bool references) {
    for (int i = 0; i < kNodes; ++i) {
      auto target = std::make_unique<CSvgNodePgAttribute>();
      target->Set_type(u"int");
      target->Set_variable(u"level");
      target->CreateVariable();
      auto node = std::make_unique<CSvgNodePgSetAttribute>();
      node->Set_variable(u"#level");
      node->Set_value(references ? u"#source" : u"42");
      node->SetConnectChildAttribute(target.get());
      node->SetVariableType(target->GetVariableType());
      if (references) {
        node->GetInterfaceStruct(0)->variable.type = DEF_INT;
        node->GetInterfaceStruct(0)->variable.pValue = &sources[size_t(i)];
      }
      sources[size_t(i)] = i;
      targets.push_back(std::move(target));
      nodes.push_back(std::move(node));
    }
  }
  void Run() {
    for (auto &node : nodes)
      node->UpdateInterface();
  }
};

// Nanoseconds of one copy of the pass's bytes, averaged over many.
double MemcpyNanoseconds() {
  std::vector<int> from(kNodes, 1), to(kNodes);
  constexpr int kRounds = 20000;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < kRounds; ++r) {
    std::memcpy(to.data(), from.data(), sizeof(int) * kNodes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kRounds;
}

void RunPass(benchmark::State &state, bool references) {
  Pass pass(references);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    pass.Run();
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  const double perPass = elapsed.count() / double(state.iterations());
  state.counters["ratio_to_memcpy"] = perPass / MemcpyNanoseconds();
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kNodes * std::int64_t(sizeof(int)));
}

void BM_SetAttributePassReferences(benchmark::State &state) {
  RunPass(state, true);
}
BENCHMARK(BM_SetAttributePassReferences);

void BM_SetAttributePassConstants(benchmark::State &state) {
  RunPass(state, false);
}
BENCHMARK(BM_SetAttributePassConstants);

void BM_MemcpySameBytes(benchmark::State &state) {
  std::vector<int> from(kNodes, 1), to(kNodes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), sizeof(int) * kNodes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kNodes * std::int64_t(sizeof(int)));
}
BENCHMARK(BM_MemcpySameBytes);

} // namespace
