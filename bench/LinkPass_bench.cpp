// One run-time pass over 10 000 scalar links between int pins, beside its floor: a plain loop
// over the links as plain structs of the same value pointers, copying the same values,
// benchmarked on its own. The pass also carries its ratio to the floor and the goal (2) as
// counters. A second pass shows int to float links, whose floor converts each value.
#include "sdk/core/DataType.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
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

// A link as plain code sees it: the two value pointers the link copies between, and whether
// the target takes a float.
struct PlainLink {
  const void *from;
  void *to;
  bool toFloat;
};

std::vector<PlainLink> PlainLinks(const Pass &pass) {
  std::vector<PlainLink> plain;
  for (const auto &link : pass.links)
    plain.push_back({link->GetFromAddress(), link->GetToAddress(), link->GetToType() != DEF_INT});
  return plain;
}

void PlainPass(const std::vector<PlainLink> &links) {
  for (const PlainLink &link : links) {
    std::int32_t value;
    std::memcpy(&value, link.from, sizeof value);
    if (link.toFloat) {
      const float converted = static_cast<float>(value);
      std::memcpy(link.to, &converted, sizeof converted);
    } else {
      std::memcpy(link.to, &value, sizeof value);
    }
  }
}

// Nanoseconds of one plain pass, averaged over many.
double PlainPassNanoseconds(const std::vector<PlainLink> &links) {
  constexpr int kRounds = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < kRounds; ++r) {
    PlainPass(links);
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
  state.counters["ratio_to_plain_loop"] = perPass / PlainPassNanoseconds(PlainLinks(pass));
  state.counters["goal"] = 2;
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

// The floor: the plain loop over the int links.
void BM_LinkPassPlainLoop(benchmark::State &state) {
  Pass pass(u"int");
  const std::vector<PlainLink> links = PlainLinks(pass);
  for (auto _ : state) {
    PlainPass(links);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kLinks * std::int64_t(sizeof(int)));
}
BENCHMARK(BM_LinkPassPlainLoop);

} // namespace
