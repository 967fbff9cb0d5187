// One run-time pass over 1 000 set-attribute nodes, each copying a referenced int into its
// symbol variable, beside its floor: a plain loop over the nodes as plain structs of the same
// value pointers, storing the same values. A second pass shows constants, which go through
// their text, against storing the constant. The pass benchmarks carry the ratio to the floor
// and the goal (2) as counters.
#include "sdk/core/DataType.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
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

// A node as plain code sees it: its source (null for the constant) and its target value.
struct PlainNode {
  const std::int32_t *source;
  void *target;
};

std::vector<PlainNode> PlainNodes(const Pass &pass, bool references) {
  std::vector<PlainNode> plain;
  for (std::size_t i = 0; i < pass.nodes.size(); ++i)
    plain.push_back({references ? &pass.sources[i] : nullptr, pass.targets[i]->GetValuePointer()});
  return plain;
}

void PlainPass(const std::vector<PlainNode> &nodes) {
  for (const PlainNode &node : nodes) {
    const std::int32_t value = node.source != nullptr ? *node.source : 42;
    std::memcpy(node.target, &value, sizeof value);
  }
}

// Nanoseconds of one plain pass, averaged over many.
double PlainPassNanoseconds(const std::vector<PlainNode> &nodes) {
  constexpr int kRounds = 20000;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < kRounds; ++r) {
    PlainPass(nodes);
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
  state.counters["ratio_to_plain_loop"] =
      perPass / PlainPassNanoseconds(PlainNodes(pass, references));
  state.counters["goal"] = 2;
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

// The floor of the references pass: the plain loop over the same pointers.
void BM_SetAttributePlainLoop(benchmark::State &state) {
  Pass pass(true);
  const std::vector<PlainNode> nodes = PlainNodes(pass, true);
  for (auto _ : state) {
    PlainPass(nodes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kNodes * std::int64_t(sizeof(int)));
}
BENCHMARK(BM_SetAttributePlainLoop);

} // namespace
