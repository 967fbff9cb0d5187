// One push pass of a link subscription of 2000 tags (mixed types, 40-byte names) into a
// loopback socket, as a connection's send thread runs it, beside its anchor: SendAll of the
// same bytes, built beforehand, into the same socket. Pushes come about every 100 ms, so each
// timed run, of the pass and of the anchor alike, starts when the far side has read everything
// sent before. The pass after the first is timed: a connection pushes the same subscription
// over and over. The pass carries its ratio to the anchor (goal: at most 2) as a counter.
#include "bench/AnchorRatio.h"
#include "platform/Socket.h"
#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/net/LinkValues.h"
#include "tests/support/LinkTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kTags = 2000;

struct Loopback {
  qm::Socket sender;
  qm::Socket receiver;
  std::thread drain;
  std::atomic<std::size_t> received{0};
  std::size_t sent = 0;

  Loopback() {
    qm::Socket listener;
    listener.Listen("127.0.0.1", 0, 1);
    sender.Connect("127.0.0.1", listener.LocalPort(), 10000);
    listener.Accept(receiver, 10000);
    // The far side reads everything, as a station does.
    drain = std::thread([this] {
      char chunk[65536];
      for (;;) {
        const qm::SocketResult result = receiver.Receive(chunk, sizeof chunk, -1);
        if (!result.Ok())
          return;
        received.fetch_add(result.bytes, std::memory_order_release);
      }
    });
  }
  bool Send(const void *data, std::size_t size) {
    const qm::SocketResult result = sender.SendAll(data, size, 10000);
    sent += result.bytes;
    return result.Ok();
  }
  // Until the far side has read everything sent; a hang limit only.
  void Settle() const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received.load(std::memory_order_acquire) < sent &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::yield();
  }
  ~Loopback() {
    sender.Shutdown();
    receiver.Shutdown();
    drain.join();
  }
};

struct Push {
  qm::test::LinkTagTable table;
  std::vector<qm::link::LinkSubscription> subscriptions{1};
  Loopback loopback;
  std::string prebuilt;

  Push() {
    static const int types[] = {DEF_INT, DEF_FLOAT, DEF_DOUBLE, DEF_BOOL, DEF_STRING};
    for (int k = 0; k < kTags; ++k) {
      std::u16string name = u"variable_" + qm::Utf8ToUtf16(std::to_string(k));
      name.resize(40, u'x');
      const int type = types[k % 5];
      table.Add(u"D", name.c_str(), type, type == DEF_STRING ? u"a text of some length" : u"1");
      subscriptions[0].tagIds.push_back(CString(u"@D.") + name.c_str());
    }
    qm::link::PushSubscription(
        table.Database(), subscriptions[0],
        [this](const unsigned char *data, std::size_t size) {
          prebuilt.append(reinterpret_cast<const char *>(data), size);
          return true;
        },
        [](const CString &) {});
  }
  void Run() {
    qm::link::PushSubscriptions(
        table.Database(), subscriptions,
        [this](const unsigned char *data, std::size_t size) { return loopback.Send(data, size); },
        [](const CString &) {});
  }
  void Anchor() { loopback.Send(prebuilt.data(), prebuilt.size()); }
};

// Wall-clock milliseconds of one run of work into the drained connection.
template <typename Work> double SettledRun(Push &push, Work &&work) {
  push.loopback.Settle();
  return Milliseconds(work);
}

void BM_LinkPushPass(benchmark::State &state) {
  Push push;
  std::vector<double> pass;
  std::vector<double> anchor;
  // Pass and anchor take turns, so a change in the machine's load meets both alike.
  for (auto _ : state) {
    pass.push_back(SettledRun(push, [&] { push.Run(); }));
    state.SetIterationTime(pass.back() / 1000);
    anchor.push_back(SettledRun(push, [&] { push.Anchor(); }));
  }
  state.counters["ms"] = Median(pass);
  state.counters["anchor_ms"] = Median(anchor);
  state.counters["ratio_to_sendall"] = Median(pass) / Median(anchor);
  state.counters["bytes"] = static_cast<double>(push.prebuilt.size());
}
BENCHMARK(BM_LinkPushPass)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LinkPushAnchorSendAll(benchmark::State &state) {
  Push push;
  for (auto _ : state)
    state.SetIterationTime(SettledRun(push, [&] { push.Anchor(); }) / 1000);
}
BENCHMARK(BM_LinkPushAnchorSendAll)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
