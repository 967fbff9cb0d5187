// One walk of a scenario of 1000 analog set-value ramps on the benchmark's own float values,
// beside its anchor: the same value texts formatted and written by the same setter directly.
// The walk carries its ratio to the anchor (goal: at most 1.5) and its share of the runner's
// one-second cycle as counters.
#include "bench/AnchorRatio.h"
#include "tutorbay/ScenarioRunner.h"
#include "tutorbay/ValueText.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kRamps = 1000;

struct Walk {
  std::vector<float> values = std::vector<float>(kRamps, 0.0f);
  std::vector<VariableStruct> records;
  std::shared_ptr<tutorbay::Scenario> scenario = std::make_shared<tutorbay::Scenario>();
  tutorbay::ScenarioSchedule schedule;
  int anchorStep = 0;

  Walk() {
    tutorbay::SetDecimalSeparator('.');
    for (int k = 0; k < kRamps; ++k) {
      VariableStruct record = tutorbay::EmptyVariable();
      record.type = 1;
      record.pValue = &values[k];
      records.push_back(record);
      tutorbay::ScenarioCommand command;
      command.orderNumber = k + 1;
      command.variableRecord = record;
      // Ramps that outlast any run of the benchmark: every walk writes each of them.
      command.duration = INT_MAX / 2;
      command.initial = k;
      command.finalValue = u"1e9";
      scenario->Append(command);
    }
    schedule.Run(scenario);
  }
  void Run() { schedule.Walk(); }
  void Anchor() {
    ++anchorStep;
    for (int k = 0; k < kRamps; ++k) {
      const double step = (1e9 - k) / (INT_MAX / 2);
      tutorbay::WriteVariable(records[k], tutorbay::FormatNumber("%f", anchorStep * step + k));
    }
  }
};

void BM_ScenarioWalk(benchmark::State &state) {
  Walk walk;
  RunAgainstAnchor(
      state, "ratio_to_direct_writes", [&] { walk.Run(); }, [&] { walk.Anchor(); });
  state.counters["share_of_1s_cycle"] = state.counters["ms"] / 1000.0;
}
BENCHMARK(BM_ScenarioWalk)->Unit(benchmark::kMillisecond);

void BM_ScenarioWalkAnchorDirectWrites(benchmark::State &state) {
  Walk walk;
  for (auto _ : state)
    walk.Anchor();
}
BENCHMARK(BM_ScenarioWalkAnchorDirectWrites)->Unit(benchmark::kMillisecond);

} // namespace
