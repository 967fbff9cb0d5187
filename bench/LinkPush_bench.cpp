// One push pass of a link subscription of 2000 tags (mixed types, 40-byte names) into a
// loopback socket, beside its anchor: SendAll of the same bytes, built beforehand, into the same
// socket. The pass carries its ratio to the anchor (goal: at most 2) as a counter.
#include "bench/AnchorRatio.h"
#include "platform/Socket.h"
#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/net/LinkValues.h"
#include "tests/support/LinkTestSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

constexpr int kTags = 2000;

struct Loopback {
  qm::Socket sender;
  qm::Socket receiver;
  std::thread drain;
  std::atomic<bool> done{false};

  Loopback() {
    qm::Socket listener;
    listener.Listen("127.0.0.1", 0, 1);
    sender.Connect("127.0.0.1", listener.LocalPort(), 10000);
    listener.Accept(receiver, 10000);
    // The far side reads everything, as a station does.
    drain = std::thread([this] {
      char chunk[65536];
      while (receiver.Receive(chunk, sizeof chunk, -1).Ok()) {
      }
    });
  }
  ~Loopback() {
    sender.Shutdown();
    receiver.Shutdown();
    drain.join();
  }
};

struct Push {
  qm::test::LinkTagTable table;
  qm::link::LinkSubscription subscription;
  Loopback loopback;
  std::string prebuilt;

  Push() {
    static const int types[] = {DEF_INT, DEF_FLOAT, DEF_DOUBLE, DEF_BOOL, DEF_STRING};
    for (int k = 0; k < kTags; ++k) {
      std::u16string name = u"variable_" + qm::Utf8ToUtf16(std::to_string(k));
      name.resize(40, u'x');
      const int type = types[k % 5];
      table.Add(u"D", name.c_str(), type, type == DEF_STRING ? u"a text of some length" : u"1");
      subscription.tagIds.push_back(CString(u"@D.") + name.c_str());
    }
    qm::link::ValuePacketWriter writer(0, [this](const unsigned char *data, std::size_t size) {
      prebuilt.append(reinterpret_cast<const char *>(data), size);
      return true;
    });
    qm::link::PushSubscription(table.Database(), subscription, writer, [](const CString &) {});
  }
  void Run() {
    qm::link::ValuePacketWriter writer(0, [this](const unsigned char *data, std::size_t size) {
      return loopback.sender.SendAll(data, size, 10000).Ok();
    });
    qm::link::PushSubscription(table.Database(), subscription, writer, [](const CString &) {});
  }
  void Anchor() { loopback.sender.SendAll(prebuilt.data(), prebuilt.size(), 10000); }
};

void BM_LinkPushPass(benchmark::State &state) {
  Push push;
  RunAgainstAnchor(
      state, "ratio_to_sendall", [&] { push.Run(); }, [&] { push.Anchor(); });
  state.counters["bytes"] = static_cast<double>(push.prebuilt.size());
}
BENCHMARK(BM_LinkPushPass)->Unit(benchmark::kMillisecond);

void BM_LinkPushAnchorSendAll(benchmark::State &state) {
  Push push;
  for (auto _ : state)
    push.Anchor();
}
BENCHMARK(BM_LinkPushAnchorSendAll)->Unit(benchmark::kMillisecond);

} // namespace
