// Heap kept per 1000 login and logout cycles over the web, each request on a connection of its
// own as a browser tab's first visit makes it, against the anchor of the same cycles of two
// plain value reads (ratio_to_plain_requests, goal near 1): what a login and a logout keep
// beyond what any two requests keep. Every connection reports itself, and the project keeps its
// last MessageReports::kKept reports: the soak runs once that store is full, so what it shows is
// what stays beyond that bound (goal near 0).
#include "AnchorRatio.h"

#include "sdk/project/QMRProject.h"
#include "tests/support/WebTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using qm::test::Curl;
using qm::test::HttpCall;
using qm::test::HttpReply;

bool LoginCycle(const std::string &url) {
  HttpCall login;
  login.method = "POST";
  login.body = "userid=kim&password=pw";
  const HttpReply in = Curl(url + "/login", login);
  std::string cookie = in.Header("Set-Cookie");
  cookie = cookie.substr(0, cookie.find(';'));
  HttpCall out;
  out.headers.push_back("Cookie: " + cookie);
  const HttpReply reply = Curl(url + "/logout?userid=kim", out);
  return reply.body.find("LOGOUT COMPLETE") != std::string::npos;
}

bool PlainCycle(const std::string &url) {
  return Curl(url + "/getvalue?tagid=none").status == 200 &&
         Curl(url + "/getvalue?tagid=none").status == 200;
}

// Heap bytes kept per cycle, once the warm-up has filled what fills once.
template <typename Cycle> double BytesKeptPerCycle(int warmUp, int cycles, Cycle &&cycle) {
  for (int i = 0; i < warmUp; ++i)
    cycle();
  const double before = static_cast<double>(HeapBytesInUse());
  for (int i = 0; i < cycles; ++i)
    cycle();
  return (static_cast<double>(HeapBytesInUse()) - before) / cycles;
}

void BM_WebLoginLogoutSoak(benchmark::State &state) {
  qm::test::WebProject web;
  const std::string url = web.Start();
  qm::test::OnDatabaseWorker(web.Database(),
                             [&] { web.Database().RegisterUser(u"kim", u"Kim", u"pw", u"user"); });
  if (!LoginCycle(url) || !PlainCycle(url)) {
    state.SkipWithError("the server does not answer as expected");
    return;
  }
  // The project's store of recent reports, filled with lines as long as a connection's.
  for (std::size_t i = 0; i < MessageReports::kKept; ++i)
    web.Project().ReportMessage(
        u"### Web New client Socket Connected : (127.0.0.1:50000) - total:1", CString());
  const int cycles = static_cast<int>(state.range(0));
  double kept = 0;
  for (auto _ : state)
    kept = BytesKeptPerCycle(50, cycles, [&] { LoginCycle(url); });
  const double anchor = BytesKeptPerCycle(50, cycles, [&] { PlainCycle(url); });
  state.counters["kB_per_1000_cycles"] = kept;
  state.counters["anchor_kB_per_1000_cycles"] = anchor;
  state.counters["ratio_to_plain_requests"] = anchor > 0 ? kept / anchor : 0;
}
BENCHMARK(BM_WebLoginLogoutSoak)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
