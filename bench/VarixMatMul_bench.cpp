// The array library as scripts reach it: varix.MatMul of n x n doubles (n = 50, 100, 300),
// varix.Sum and varix.Mean of 10^6 doubles and varix.Det of orders 6 to 10, each called from
// a real Lua state (handle checks, result kept and removed again), against a plain triple
// loop, a plain accumulation loop and the plain recursive cofactor expansion over the same
// numbers. The counter "ratio" is the script call's time over its anchor's.
#include "bench/AnchorRatio.h"
#include "bench/VarixAnchors.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/InterfaceLua.h"
#include "sdk/varix/VarixList.h"
#include "sdk/varix/VarixScriptCall.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A project with one Lua state whose globals a and b hold values of the given shapes.
class ScriptValues {
public:
  ScriptValues(const std::u16string &shapeA, const std::u16string &shapeB) {
    SetActiveProject(&m_project);
    m_lua.Initialize(&m_project);
    m_lua.RunChunk(
        (u"a = varix.new('double', '" + shapeA + u"') b = varix.new('double', '" + shapeB + u"')")
            .c_str(),
        u"setup");
    Fill(0, 0.37);
    Fill(1, 0.11);
  }
  ~ScriptValues() { SetActiveProject(nullptr); }

  double *Data(int index) { return static_cast<double *>(Value(index).GetData()); }
  int Count(int index) { return Value(index).GetCount(); }
  // Runs the chunk; it must leave no new value behind.
  void Run(const char16_t *chunk) { m_lua.RunChunk(chunk, u"bench"); }

private:
  Varix &Value(int index) { return *ActiveVarixList(false)->GetAt(index); }
  void Fill(int index, double scale) {
    for (int i = 0; i < Count(index); ++i)
      Data(index)[i] = std::sin(i * scale) + 0.01 * (i % 7);
  }

  CQMRProject m_project;
  CInterfaceLua m_lua;
};

std::u16string Square(int n) {
  const std::string side = "[" + std::to_string(n) + "]";
  return std::u16string(side.begin(), side.end()) + std::u16string(side.begin(), side.end());
}

void BM_ScriptMatMul(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  ScriptValues values(Square(n), Square(n));
  std::vector<double> out(std::size_t(n) * n);
  RunAgainstAnchor(
      state, "ratio", [&] { values.Run(u"varix.Remove(varix.MatMul(a, b))"); },
      [&] {
        benchmark::DoNotOptimize(PlainProduct(values.Data(0), values.Data(1), out.data(), n));
      });
}
BENCHMARK(BM_ScriptMatMul)->Arg(50)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void RunReduction(benchmark::State &state, const char16_t *chunk, bool mean) {
  constexpr int kCount = 1000000;
  ScriptValues values(u"[1000000]", u"[1]");
  RunAgainstAnchor(
      state, "ratio", [&] { values.Run(chunk); },
      [&] {
        const double sum = PlainSum(values.Data(0), kCount);
        benchmark::DoNotOptimize(mean ? sum / kCount : sum);
      });
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_ScriptSum(benchmark::State &state) {
  RunReduction(state, u"varix.Remove(varix.Sum(a))", false);
}
BENCHMARK(BM_ScriptSum)->Unit(benchmark::kMillisecond);

void BM_ScriptMean(benchmark::State &state) {
  RunReduction(state, u"varix.Remove(varix.Mean(a))", true);
}
BENCHMARK(BM_ScriptMean)->Unit(benchmark::kMillisecond);

void BM_ScriptDet(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  ScriptValues values(Square(n), u"[1]");
  const std::vector<double> copy(values.Data(0), values.Data(0) + values.Count(0));
  RunAgainstAnchor(
      state, "ratio", [&] { values.Run(u"varix.Remove(varix.Det(a))"); },
      [&] { benchmark::DoNotOptimize(RecursiveExpansion(copy, n)); });
}
BENCHMARK(BM_ScriptDet)->DenseRange(6, 10)->Unit(benchmark::kMillisecond);

} // namespace
