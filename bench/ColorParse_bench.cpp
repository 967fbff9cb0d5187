// Colour texts read by ParseColorValue against a plain sscanf of the rgb form.
#include "sdk/core/ColorParser.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

void BM_ParseRgb(benchmark::State &state) {
  const CString text(u"rgb(255,128,0)");
  unsigned char color[4] = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseColorValue(text, color));
    benchmark::DoNotOptimize(color);
  }
}
BENCHMARK(BM_ParseRgb);

void BM_ParseHex(benchmark::State &state) {
  const CString text(u"#FF8000");
  unsigned char color[4] = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseColorValue(text, color));
    benchmark::DoNotOptimize(color);
  }
}
BENCHMARK(BM_ParseHex);

void BM_ParseName(benchmark::State &state) {
  const CString text(u"LightGoldenrodYellow");
  unsigned char color[4] = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseColorValue(text, color));
    benchmark::DoNotOptimize(color);
  }
}
BENCHMARK(BM_ParseName);

// Peer: the C library reading the same rgb text (narrow, as sscanf takes it).
void BM_SscanfRgb(benchmark::State &state) {
  const char *text = "rgb(255,128,0)";
  int r = 0;
  int g = 0;
  int b = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::sscanf(text, "rgb(%d,%d,%d)", &r, &g, &b));
    benchmark::DoNotOptimize(r + g + b);
  }
}
BENCHMARK(BM_SscanfRgb);

} // namespace
