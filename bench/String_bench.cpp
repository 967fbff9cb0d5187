// CString against its peers: number formatting against snprintf (widened into a
// std::u16string, as text is UTF-16 here), copies against std::u16string.
#include "platform/String.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Each char becomes one UTF-16 unit, which is right for the ASCII text produced here. The length n
// comes from snprintf, which leaves out the terminating null and reports the untruncated length,
// so the buffer must be large enough for the whole text.
std::u16string Widen(const char *s, int n) {
  return std::u16string(s, s + n);
}

void BM_FormatInt_CString(benchmark::State &state) {
  int i = 0;
  // The same CString is formatted anew in every round, whereas the snprintf peer constructs a
  // fresh std::u16string each time.
  CString s;
  for (auto _ : state) {
    s.Format(u"%d", i++ * 7919);
    // Handing the result to DoNotOptimize keeps the compiler from dropping the formatting as
    // unused work.
    benchmark::DoNotOptimize(s.GetString());
  }
}
BENCHMARK(BM_FormatInt_CString);

void BM_FormatInt_Snprintf(benchmark::State &state) {
  int i = 0;
  char buf[32];
  for (auto _ : state) {
    const int n = std::snprintf(buf, sizeof buf, "%d", i++ * 7919);
    std::u16string s = Widen(buf, n);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FormatInt_Snprintf);

void BM_FormatDouble_CString(benchmark::State &state) {
  double v = 0.5;
  CString s;
  for (auto _ : state) {
    s.Format(u"%.3f", v);
    // The values run 0.5, 1.75, 3.0 and so on. They are multiples of a quarter, so three decimals
    // show them without rounding: 0.500, 1.750, 3.000.
    v += 1.25;
    benchmark::DoNotOptimize(s.GetString());
  }
}
BENCHMARK(BM_FormatDouble_CString);

void BM_FormatDouble_Snprintf(benchmark::State &state) {
  double v = 0.5;
  char buf[64];
  for (auto _ : state) {
    const int n = std::snprintf(buf, sizeof buf, "%.3f", v);
    v += 1.25;
    std::u16string s = Widen(buf, n);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FormatDouble_Snprintf);

// Layout flags take the C library path under the "C" locale object.
void BM_FormatPadded_CString(benchmark::State &state) {
  double v = 0.5;
  CString s;
  for (auto _ : state) {
    // For 0.5 this gives "00000.50|  +42": zeros fill the first field to eight characters, and the
    // sign counts towards the five of the second.
    s.Format(u"%08.2f|%+5d", v, 42);
    v += 1.25;
    benchmark::DoNotOptimize(s.GetString());
  }
}
BENCHMARK(BM_FormatPadded_CString);

void BM_FormatPadded_Snprintf(benchmark::State &state) {
  double v = 0.5;
  char buf[64];
  for (auto _ : state) {
    const int n = std::snprintf(buf, sizeof buf, "%08.2f|%+5d", v, 42);
    v += 1.25;
    std::u16string s = Widen(buf, n);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FormatPadded_Snprintf);

void BM_FormatMixed_CString(benchmark::State &state) {
  const CString name(u"Temperature");
  CString s;
  for (auto _ : state) {
    // The result is "Temperature = 42 (3.14 %)", 25 characters, with the doubled percent sign
    // printing one. The text argument is a CString here and a narrow literal in the peer, which
    // widens the whole line afterwards.
    s.Format(u"%s = %d (%.2f %%)", name, 42, 3.14159);
    benchmark::DoNotOptimize(s.GetString());
  }
}
BENCHMARK(BM_FormatMixed_CString);

void BM_FormatMixed_Snprintf(benchmark::State &state) {
  char buf[128];
  for (auto _ : state) {
    const int n = std::snprintf(buf, sizeof buf, "%s = %d (%.2f %%)", "Temperature", 42, 3.14159);
    std::u16string s = Widen(buf, n);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FormatMixed_Snprintf);

void BM_Copy_CString(benchmark::State &state) {
  // CString takes the character first and the length second, the reverse of std::u16string. Both
  // arguments are integral, so a swap could compile and give the wrong text.
  const CString source(u'x', static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CString copy(source);
    benchmark::DoNotOptimize(copy.GetString());
  }
}
BENCHMARK(BM_Copy_CString)->Arg(8)->Arg(64)->Arg(4096);

void BM_Copy_U16String(benchmark::State &state) {
  const std::u16string source(static_cast<std::size_t>(state.range(0)), u'x');
  for (auto _ : state) {
    std::u16string copy(source);
    benchmark::DoNotOptimize(copy.data());
  }
}
// The lengths match the CString runs, so results pair up by argument. In libstdc++ a
// std::u16string stores at most 7 units inline, so even length 8 allocates.
BENCHMARK(BM_Copy_U16String)->Arg(8)->Arg(64)->Arg(4096);

// A copy that is then written pays for the deferred copy once.
void BM_CopyThenWrite_CString(benchmark::State &state) {
  const CString source(u'x', static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CString copy(source);
    // Index 0 exists because the shortest length is 8. The source must keep its first x, since
    // later rounds copy it again.
    copy.SetAt(0, u'y');
    benchmark::DoNotOptimize(copy.GetString());
  }
}
BENCHMARK(BM_CopyThenWrite_CString)->Arg(8)->Arg(64)->Arg(4096);

void BM_CopyThenWrite_U16String(benchmark::State &state) {
  const std::u16string source(static_cast<std::size_t>(state.range(0)), u'x');
  for (auto _ : state) {
    std::u16string copy(source);
    // The characters were already duplicated by the constructor, so this adds a single store.
    copy[0] = u'y';
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyThenWrite_U16String)->Arg(8)->Arg(64)->Arg(4096);

void BM_Append_CString(benchmark::State &state) {
  for (auto _ : state) {
    // The string starts empty in every round and nothing is reserved, so the growth over 256
    // appends is part of the time.
    CString s;
    for (int i = 0; i < 256; ++i)
      s += u'a';
    benchmark::DoNotOptimize(s.GetString());
  }
}
BENCHMARK(BM_Append_CString);

void BM_Append_U16String(benchmark::State &state) {
  for (auto _ : state) {
    std::u16string s;
    for (int i = 0; i < 256; ++i)
      s += u'a';
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_Append_U16String);

} // namespace
