/*
 * Tests the link server over real loopback sockets. The fixture configures a project with a few
 * tags, starts the server through the public calls and connects peers that send and read raw
 * packets. Results are judged by the packets a peer reads and by the messages the project reports
 * through its debug callback. Those messages, like the free data heard from peers, sit in static
 * state filled from other threads, so the tests wait for an expected entry before checking what
 * depends on it, and clear the messages before counting them.
 */
#include "sdk/net/QmrConnect.h"

#include "sdk/net/QmrNetwork.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/HeardMessages.h"
#include "tests/support/LinkTestSupport.h"
#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace qm::link;
using qm::test::HeardMessages;
using qm::test::LinkPeer;
using qm::test::OnDatabaseWorker;
using qm::test::WebProject;

// The longest name a request word holds.
const std::string kLong(63, 'L');

// What the host's net-data callback heard: sender and bytes.
struct NetData {
  // Runs on a connection's receive thread. The bytes are copied because the payload belongs to a
  // packet that lives only for the call, and the explicit length keeps zero bytes inside the data.
  static void Hear(const char16_t *sender, const unsigned char *data, int length) {
    std::lock_guard lock(mutex);
    heard.emplace_back(qm::Utf16ToUtf8(sender), std::string(data, data + length));
    changed.notify_all();
  }
  // Waits until count deliveries were heard and takes them.
  static std::vector<std::pair<std::string, std::string>> Await(std::size_t count) {
    std::unique_lock lock(mutex);
    // After 30 seconds the wait gives up and returns what is there, so a missing delivery fails
    // the comparison instead of hanging the test.
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return heard.size() >= count; });
    // Leaves the list empty, so the next wait counts from zero.
    return std::exchange(heard, {});
  }
  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline std::vector<std::pair<std::string, std::string>> heard;
};

// The fixture project with a few tags and its link server on a free port of 127.0.0.1.
class LinkServer : public ::testing::Test {
protected:
  LinkServer() {
    web.Project().SetCallBackDebugMessage(&HeardMessages::Hear);
    HeardMessages::Clear();
    CDBManager &database = web.Database();
    OnDatabaseWorker(database, [&database] {
      database.AddVariable(u"Demo", u"", u"int", u"a", u"7", u"", u"false", u"");
      database.AddVariable(u"Demo", u"", u"double", u"b", u"2.5", u"", u"false", u"");
      database.AddVariable(u"Demo", u"", u"string", u"c", u"abc", u"", u"false", u"");
      // A tag with the longest name, used to fill value packets quickly.
      database.AddVariable(u"Demo", u"", u"int", qm::FromUtf8(kLong), u"1", u"", u"false", u"");
    });
    web.Set(u"qmrServerUse", u"true");
    // With port 0 the system picks a free port, so a test never depends on a fixed one; peers ask
    // the server for the number.
    web.Set(u"qmrServerPort", u"0");
  }
  // This body runs before the web member is destroyed, so messages from the project's teardown no
  // longer reach the callback.
  ~LinkServer() override { web.Project().SetCallBackDebugMessage(nullptr); }
  QmrConnect &Server() {
    return static_cast<QmrNetwork *>(web.Project().GetNetwork())->GetLinkServer();
  }
  // The ASSERT macros need a function that returns void, and a failure here leaves only this
  // helper, not the calling test.
  void Start() {
    qmrLinkServerStart();
    ASSERT_TRUE(qmrIsQmrServerStart());
    ASSERT_TRUE(HeardMessages::Await("Server Start(QMRLINK) : Demo"));
  }
  // A peer connected and named; its NAME report heard.
  std::unique_ptr<LinkPeer> Named(const std::string &name) {
    auto peer = std::make_unique<LinkPeer>();
    EXPECT_TRUE(peer->Connect("127.0.0.1", Server().GetPort()));
    EXPECT_TRUE(peer->Send(kName, name));
    // Waiting for the report makes sure the server knows the name before a test lists the clients
    // or sends to one by name.
    EXPECT_TRUE(HeardMessages::Await("Client Name.(" + name + ")"));
    return peer;
  }
  // The entries of a value packet (page first).
  static std::pair<std::int32_t, std::vector<ValueEntry>> Values(const LinkPacket &packet) {
    std::vector<ValueEntry> entries;
    EXPECT_EQ(packet.command, kRequ);
    EXPECT_GE(packet.Size(), 4u);
    // EXPECT does not stop the function, so this guard keeps the page from being read out of a
    // payload shorter than four bytes.
    if (packet.Size() < 4)
      return {-1, entries};
    EXPECT_EQ(ReadValueEntries(packet.payload.data(), packet.Size(), entries), ValueDataCheck::Ok);
    return {GetInt32(packet.payload.data()), entries};
  }
  // Counts messages that begin with the prefix: rfind with position 0 can match only at the start.
  static std::size_t Heard(const std::string &prefix) {
    std::size_t count = 0;
    for (const std::string &message : HeardMessages::Messages())
      count += message.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

  WebProject web;
};

TEST_F(LinkServer, ANamedClientIsListedButGetsNoValues) {
  Start();
  auto peer = Named("st1");
  EXPECT_EQ(Server().GetClientNames(), std::vector<std::string>{"st1"});
  // Free data sent now is the first thing it gets: no value packet came before it.
  qmrSendNetData(u"", "hi", 2);
  LinkPacket packet;
  ASSERT_TRUE(peer->Read(packet));
  EXPECT_EQ(packet.command, kExtr);
  EXPECT_EQ(peer->Payload(packet), "hi");
}

TEST_F(LinkServer, ASubscriptionGetsItsValuesAboutEveryHundredMilliseconds) {
  Start();
  auto peer = Named("st1");
  // Subscribe sets the pause to kPushPauseMs without looking at the period in the request.
  ASSERT_TRUE(peer->Send(kRequ, "page=3 period=250 a c "));
  std::vector<std::chrono::steady_clock::time_point> arrivals;
  for (int k = 0; k < 4; ++k) {
    LinkPacket packet;
    ASSERT_TRUE(peer->Read(packet));
    arrivals.push_back(std::chrono::steady_clock::now());
    const auto [page, entries] = Values(packet);
    EXPECT_EQ(page, 3);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[0].name, "a");
    // The int tag comes with type 0 and a binary 32-bit value; the string tag below comes with
    // type 4 and its plain text.
    EXPECT_EQ(entries[0].type, 0);
    EXPECT_EQ(GetInt32(reinterpret_cast<const unsigned char *>(entries[0].value.data())), 7);
    EXPECT_EQ(entries[1].index, 1);
    EXPECT_EQ(entries[1].type, 4);
    EXPECT_EQ(entries[1].value, "abc");
  }
  // Three pauses make 300 ms; the 50 ms of slack allow for a first packet that arrives late.
  EXPECT_GE(arrivals.back() - arrivals.front(), std::chrono::milliseconds(250))
      << "three pauses of 100 ms lie between four pushes";
}

// An entry's index is the place of its word in the request, counted after page and period. An
// unknown name sends no entry but still uses up its place, so "a nothing b" gives the indexes 0
// and 2.
TEST_F(LinkServer, RequestsWithoutPageOrWithUnknownNamesKeepTheirPlaces) {
  struct Case {
    const char *text;
    std::int32_t page;
    std::vector<std::int32_t> indexes;
    const char *report;
  };
  // One character longer than a request word holds. The indexes 0 and 2 show that the cut-off
  // character does not become a word of its own.
  const std::string word64(64, 'w');
  const std::string longWord = "page=1 period=100 a " + word64 + " b ";
  const Case cases[] = {
      {"pg=3 period=250 a ", 0, {0}, "error : recv data page."},
      {"page=0 period=100 a nothing b ", 0, {0, 2}, "nothing : Could not get DBObject pointer."},
      {longWord.c_str(), 1, {0, 2}, " : Could not get DBObject pointer."},
  };
  Start();
  for (const Case &c : cases) {
    // Cleared for each case, so that a report from an earlier one cannot satisfy this one.
    HeardMessages::Clear();
    auto peer = Named("st");
    ASSERT_TRUE(peer->Send(kRequ, c.text));
    LinkPacket packet;
    ASSERT_TRUE(peer->Read(packet)) << c.text;
    const auto [page, entries] = Values(packet);
    EXPECT_EQ(page, c.page) << c.text;
    std::vector<std::int32_t> indexes;
    for (const ValueEntry &entry : entries)
      indexes.push_back(entry.index);
    EXPECT_EQ(indexes, c.indexes) << c.text;
    // No wait is needed: the value packet already read was sent after the request had been
    // handled.
    bool reported = false;
    for (const std::string &message : HeardMessages::Messages())
      reported = reported || message.find(c.report) != std::string::npos;
    EXPECT_TRUE(reported) << c.text;
  }
  // The name is reported cut to 63 characters, and once only. The count covers just the last case,
  // since the messages were cleared before it.
  EXPECT_EQ(Heard(std::string(63, 'w') + " : Could not get DBObject pointer."), 1u);
}

TEST_F(LinkServer, ManyLongNamesSpreadOverPacketsOfOnePage) {
  Start();
  auto peer = Named("st1");
  std::string text = "page=0 period=100 ";
  constexpr int kNames = 150; // about as many as one request text holds
  // Each name takes 64 bytes with its blank, so the text is 18 + 150 * 64 = 9618 bytes long.
  for (int k = 0; k < kNames; ++k)
    text += kLong + " ";
  ASSERT_LE(text.size(), std::size_t(kMaxPayload));
  ASSERT_TRUE(peer->Send(kRequ, text));
  std::int32_t next = 0;
  int packets = 0;
  while (next < kNames) {
    LinkPacket packet;
    // An ASSERT, because a lost connection would otherwise keep this loop from ending.
    ASSERT_TRUE(peer->Read(packet));
    ++packets;
    EXPECT_LE(packet.Size() + kHeaderSize, kValuePacketSize);
    const auto [page, entries] = Values(packet);
    EXPECT_EQ(page, 0);
    for (const ValueEntry &entry : entries) {
      // The modulo covers a packet that reaches into the next pass, where the indexes start again
      // at 0.
      EXPECT_EQ(entry.index, next % kNames) << "indexes count on from packet to packet";
      ++next;
    }
  }
  EXPECT_GE(packets, 2);
}

// Everything is sent before anything is read, so the order and number of packets in each peer's
// stream show which calls went through.
TEST_F(LinkServer, FreeDataReachesEveryClientOrTheNamedOne) {
  Start();
  auto first = Named("st1");
  auto second = Named("st2");
  qmrRecvNetData(&NetData::Hear);
  qmrSendNetData(u"", "all", 3);
  qmrSendNetData(u"st2", "two", 3);
  // One byte over the limit. The whole call is refused with a report and no part of it is sent,
  // while the "end" after it still arrives.
  const std::string tooLong(kMaxPayload + 1, 'x');
  qmrSendNetData(u"", tooLong.data(), static_cast<int>(tooLong.size()));
  EXPECT_EQ(Heard("error : Packet data too long. Separate packet data"), 1u);
  qmrSendNetData(u"", "end", 3);
  // Null data with a length and a negative length are both dropped without a packet or a report.
  qmrSendNetData(u"", nullptr, 3);
  qmrSendNetData(u"", "neg", -1);
  // Length 0 does send a packet, and its empty payload tells the reader below where to stop.
  qmrSendNetData(u"", "", 0);
  const auto received = [](LinkPeer &peer) {
    std::vector<std::string> payloads;
    LinkPacket packet;
    // No peer should get five packets; the bound ends the loop if the empty one never comes.
    while (payloads.size() < 5 && peer.Read(packet)) {
      EXPECT_EQ(packet.command, kExtr);
      payloads.push_back(peer.Payload(packet));
      if (payloads.back().empty())
        break;
    }
    return payloads;
  };
  EXPECT_EQ(received(*first), (std::vector<std::string>{"all", "end", ""}));
  EXPECT_EQ(received(*second), (std::vector<std::string>{"all", "two", "end", ""}));
  // And back: each peer's free data reaches the callback with its name.
  ASSERT_TRUE(second->Send(kExtr, "up"));
  // The explicit length 3 keeps the zero byte, at which a plain literal would end.
  ASSERT_TRUE(first->Send(kExtr, std::string("a\0b", 3)));
  auto heard = NetData::Await(2);
  qmrRecvNetData(nullptr);
  // Two receive threads deliver these, so either may come first.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, std::string>>{
                       {"st1", std::string("a\0b", 3)}, {"st2", "up"}}));
}

// Each case uses a new connection. Broken framing must close it, while a packet that is merely
// unwanted must leave it open.
TEST_F(LinkServer, BadPacketsFromAPeer) {
  const std::string name = BuildPacket(kName, "p1", 2);
  struct Case {
    const char *label;
    std::vector<std::string> sends; // each a separate send
    bool closes;
    const char *report;
  };
  // Only the case of the eight marker letters differs. The length stays right, so the server can
  // step over this packet and read the p2 packet behind it.
  const std::string capital = "QUILLMAR" + name.substr(8);
  const Case cases[] = {
      {"header in three sends",
       {name.substr(0, 7), name.substr(7, 8), name.substr(15)},
       false,
       "Client Name.(p1)"},
      {"capital marker", {capital, BuildPacket(kName, "p2", 2)}, false, "Client Name.(p2)"},
      {"length 10221",
       {name.substr(0, 8) + qm::test::LinkInt32(kMaxPayload + 1) + name.substr(12, 8)},
       true,
       "[Error]:Receive Error"},
      {"length -1",
       {name.substr(0, 8) + qm::test::LinkInt32(-1) + name.substr(12, 8)},
       true,
       "[Error]:Receive Error"},
      {"peer gone mid-payload", {name.substr(0, 21)}, true, "[Error]:Receive Error"},
      {"unknown command",
       {BuildPacket(0x41424344, "x", 1)},
       false,
       "[ERROR] : Client Requested Unknown Command."},
  };
  Start();
  for (const Case &c : cases) {
    HeardMessages::Clear();
    LinkPeer peer;
    ASSERT_TRUE(peer.Connect("127.0.0.1", Server().GetPort()));
    for (const std::string &bytes : c.sends)
      ASSERT_TRUE(peer.SendBytes(bytes)) << c.label;
    // The 21 bytes end one short of the two-byte payload, and closing the socket makes the
    // server's read fail.
    if (std::string(c.label) == "peer gone mid-payload")
      peer.Raw().Close();
    ASSERT_TRUE(HeardMessages::Await(c.report)) << c.label;
    if (c.closes) {
      // The brackets are empty because no NAME packet was completed on this connection.
      ASSERT_TRUE(HeardMessages::Await("[] Client Socket disconnected")) << c.label;
      if (peer.Raw().IsOpen()) {
        EXPECT_TRUE(peer.ClosedByPeer()) << c.label;
      }
    } else {
      // The capital case sends two names but only p2 may be reported.
      EXPECT_EQ(Heard("Client Name."), std::string(c.label) == "unknown command" ? 0u : 1u)
          << c.label << ": the capital marker's packet is dropped silently";
      // Checked before the peer closes, since a peer that leaves causes a receive error itself.
      EXPECT_EQ(Heard("[Error]"), 0u) << c.label;
      // It leaves before the next case listens.
      const std::string name = std::string(c.label) == "header in three sends" ? "p1"
                               : std::string(c.label) == "capital marker"      ? "p2"
                                                                               : "";
      peer.Raw().Close();
      ASSERT_TRUE(HeardMessages::Await("[" + name + "] Client Socket disconnected")) << c.label;
    }
  }
}

TEST_F(LinkServer, StoppingClosesEveryConnectionFirst) {
  Start();
  auto first = Named("st1");
  auto second = Named("st2");
  // Drops the start and name messages, so that only those of the stop are counted.
  HeardMessages::Clear();
  // The call returns after every connection thread has been joined, so the checks below need no
  // waiting.
  qmrLinkServerStop();
  EXPECT_FALSE(qmrIsQmrServerStart());
  EXPECT_TRUE(first->ClosedByPeer());
  EXPECT_TRUE(second->ClosedByPeer());
  std::vector<std::string> order;
  for (const std::string &message : HeardMessages::Messages())
    if (message.find("Client Socket disconnected") != std::string::npos ||
        message.rfind("Server Stop", 0) == 0)
      order.push_back(message);
  // Connections are closed in list order, which is the order in which they were accepted, and the
  // server's own message comes last.
  EXPECT_EQ(order, (std::vector<std::string>{"[st1] Client Socket disconnected",
                                             "[st2] Client Socket disconnected",
                                             "Server Stop(QMRLINK) : Demo"}));
  // Closing a connection makes its pending read fail, which gives one error for each of the two
  // peers.
  EXPECT_EQ(Heard("[Error]:Receive Error"), 2u);
  LinkPeer late;
  EXPECT_FALSE(late.Connect("127.0.0.1", Server().GetPort() == 0 ? 1 : Server().GetPort()));
  qmrLinkServerStop();
  EXPECT_EQ(Heard("Server Stop"), 1u) << "a stopped server stops once";
}

TEST_F(LinkServer, AClientThatLeavesIsRemoved) {
  Start();
  {
    auto peer = Named("gone");
    ASSERT_EQ(Server().GetClientCount(), 1u);
  }
  // The record leaves the list before this message is sent, both under one lock, so the count
  // after it is already 0.
  ASSERT_TRUE(HeardMessages::Await("[gone] Client Socket disconnected"));
  EXPECT_EQ(Server().GetClientCount(), 0u);
  EXPECT_EQ(Heard("[Error]:Receive Error"), 1u);
}

// Loading the project starts the server only if both settings are "true"; a call needs only the
// use setting. The comparison is exact, so "True" does not count.
TEST_F(LinkServer, TheUseAndStartupSettingsDecide) {
  struct Case {
    const char16_t *use;
    const char16_t *startup;
    bool startedAtLoad;
    bool startedByCall;
  };
  for (const Case &c : {Case{u"true", u"true", true, true}, Case{u"true", u"false", false, true},
                        Case{u"True", u"true", false, false}}) {
    web.Set(u"qmrServerUse", c.use);
    web.Set(u"qmrServerStartup", c.startup);
    HeardMessages::Clear();
    web.Reload();
    EXPECT_EQ(qmrIsQmrServerStart(), c.startedAtLoad) << qm::Utf16ToUtf8(c.use);
    qmrLinkServerStart();
    EXPECT_EQ(qmrIsQmrServerStart(), c.startedByCall);
    // With "True" both the load and the call refuse, hence two messages.
    EXPECT_EQ(Heard("qmrServerUse Set is not use."), c.startedByCall ? 0u : 2u);
    EXPECT_EQ(std::u16string(qmrGetConfiguration(u"qmrServerUse")), c.use) << "left unchanged";
    qmrLinkServerStop();
  }
  web.Set(u"qmrServerUse", u"true");
  Start();
  EXPECT_TRUE(qmrCloseProjectFile());
  EXPECT_FALSE(qmrIsQmrServerStart()) << "a close stops it";
}

// The bound address decides whether a connection succeeds at all, the peer list whether it is
// kept. A refused peer does connect and is then closed.
TEST_F(LinkServer, TheServerListensOnTheConfiguredAddressAndAdmitsTheListedPeers) {
  struct Case {
    const char16_t *address; // null: absent
    const char16_t *peers;
    const char *connectTo;
    bool admitted;
  };
  const Case cases[] = {
      {nullptr, u"", "127.0.0.2", false},
      {u"127.0.0.1", u"", "127.0.0.2", false},
      {u"0.0.0.0", u"", "127.0.0.2", true},
      {u"127.0.0.1", u"10.1.2.3", "127.0.0.1", false},
      {u"127.0.0.1", u"10.1.2.3, 127.0.0.1", "127.0.0.1", true},
      {u"127.0.0.1", u"10.1.2.3 127.0.0.1", "127.0.0.1", true},
  };
  for (const Case &c : cases) {
    const std::string label = std::string(c.connectTo) + " " + qm::Utf16ToUtf8(c.peers);
    if (c.address != nullptr)
      web.Set(u"qmrServerIP", c.address);
    // A single blank parses to no entries at all, and an empty list admits any peer.
    web.Set(u"qmrAllowPeers", *c.peers != u'\0' ? c.peers : u" ");
    HeardMessages::Clear();
    Start();
    LinkPeer peer;
    const bool connected = peer.Connect(c.connectTo, Server().GetPort());
    if (std::u16string(c.peers).empty()) {
      EXPECT_EQ(connected, c.admitted) << label;
    } else {
      ASSERT_TRUE(connected) << label;
      ASSERT_TRUE(peer.Send(kName, "x"));
      if (c.admitted) {
        EXPECT_TRUE(HeardMessages::Await("Client Name.(x)")) << label;
      } else {
        EXPECT_TRUE(peer.ClosedByPeer()) << label;
        // The server reports the refusal before it shuts the socket down, so the message is there
        // once the peer sees the close.
        EXPECT_EQ(Heard("warning : QMRLINK peer (127.0.0.1) refused."), 1u) << label;
        EXPECT_EQ(Server().GetClientCount(), 0u);
      }
    }
    qmrLinkServerStop();
  }
}

TEST_F(LinkServer, ABadPortOrAddressLeavesItStopped) {
  // Each text is a kind and a value split at the blank. The two ports fail the range check, the
  // two addresses fail in Listen, and all give the same message.
  for (const char16_t *setting : {u"port 70000", u"port -1", u"ip localhost", u"ip 10.0.0.300"}) {
    const std::u16string text(setting);
    const bool port = text.rfind(u"port", 0) == 0;
    web.Set(port ? u"qmrServerPort" : u"qmrServerIP", text.substr(text.find(u' ') + 1).c_str());
    HeardMessages::Clear();
    qmrLinkServerStart();
    EXPECT_FALSE(qmrIsQmrServerStart()) << qm::Utf16ToUtf8(setting);
    EXPECT_EQ(Heard("bind failed with error"), 1u);
    // Both settings are put back, so that the next case has just one bad value.
    web.Set(u"qmrServerPort", u"0");
    web.Set(u"qmrServerIP", u"127.0.0.1");
  }
}

} // namespace

namespace {

TEST_F(LinkServer, ADeletedTagBecomesAnEmptyEntry) {
  Start();
  auto peer = Named("st1");
  ASSERT_TRUE(peer->Send(kRequ, "page=0 period=100 a c "));
  LinkPacket packet;
  ASSERT_TRUE(peer->Read(packet));
  EXPECT_EQ(Values(packet).second.size(), 2u);
  CDBManager &database = web.Database();
  OnDatabaseWorker(database, [&database] { EXPECT_EQ(database.DeleteVariable(u"Demo", u"c"), 1); });
  // Packets built before the delete may still be on their way; the later ones hold only a.
  bool without = false;
  // At about 100 ms a packet this gives the delete some five seconds to show.
  for (int k = 0; k < 50 && !without; ++k) {
    ASSERT_TRUE(peer->Read(packet));
    const auto entries = Values(packet).second;
    // The entry for c is gone while a keeps index 0.
    without = entries.size() == 1 && entries[0].index == 0;
  }
  EXPECT_TRUE(without);
}

// Checks that leaving peers and a stop work while pushes and another thread use the same tag.
TEST_F(LinkServer, DisconnectsAndAStopDuringPushesWhileOtherThreadsUseTheTags) {
  Start();
  CDBManager &database = web.Database();
  std::atomic<bool> done{false};
  std::thread user([&] {
    int k = 0;
    while (!done.load()) {
      CString text;
      int type = 0;
      database.Getvalue(u"@Demo.c", text, type);
      // Alternates a long and a short text, so the value changes its length while pushes read it.
      database.Setvalue(u"@Demo.c", (k++ % 2) != 0 ? u"a longer text than before" : u"x");
    }
  });
  std::vector<std::unique_ptr<LinkPeer>> peers;
  for (int k = 0; k < 4; ++k) {
    auto peer = Named("p" + std::to_string(k));
    ASSERT_TRUE(peer->Send(kRequ, "page=0 period=100 a b c "));
    LinkPacket packet;
    // One packet read proves that pushes to this peer have begun before anyone leaves.
    ASSERT_TRUE(peer->Read(packet));
    peers.push_back(std::move(peer));
  }
  // Two leave while they are pushed to, the server stops with the others subscribed.
  peers[0].reset();
  peers[2].reset();
  ASSERT_TRUE(HeardMessages::Await("[p0] Client Socket disconnected"));
  ASSERT_TRUE(HeardMessages::Await("[p2] Client Socket disconnected"));
  // Stops while the other thread is still reading and writing the tag; it ends only after the
  // checks below.
  qmrLinkServerStop();
  EXPECT_TRUE(peers[1]->ClosedByPeer());
  EXPECT_TRUE(peers[3]->ClosedByPeer());
  done.store(true);
  user.join();
  EXPECT_EQ(Server().GetClientCount(), 0u);
}

} // namespace

namespace {

TEST_F(LinkServer, SubscriptionsAndConnectionsAreBounded) {
  Start();
  {
    auto peer = Named("many");
    // A request without tag names still counts as a subscription.
    for (std::size_t k = 0; k < kMaxSubscriptions; ++k)
      ASSERT_TRUE(peer->Send(kRequ, "page=0 period=100 "));
    EXPECT_TRUE(peer->Send(kRequ, "page=0 period=100 "));
    EXPECT_TRUE(HeardMessages::Await("[many] Too many subscriptions; connection closed."));
    EXPECT_TRUE(peer->ClosedByPeer());
    // Waits until this connection is off the list, as it would otherwise take one of the places
    // filled below.
    ASSERT_TRUE(HeardMessages::Await("[many] Client Socket disconnected"));
  }
  std::vector<std::unique_ptr<LinkPeer>> peers;
  for (std::size_t k = 0; k < QmrConnect::kConnectionLimit; ++k)
    peers.push_back(Named("c" + std::to_string(k)));
  EXPECT_EQ(Server().GetClientCount(), QmrConnect::kConnectionLimit);
  LinkPeer extra;
  // Connecting succeeds even at the limit, because the server refuses only after accepting.
  ASSERT_TRUE(extra.Connect("127.0.0.1", Server().GetPort()));
  EXPECT_TRUE(extra.ClosedByPeer());
  EXPECT_EQ(Heard("warning : QMRLINK peer (127.0.0.1) refused."), 1u);
  peers.pop_back();
  // The place is free once this is heard. The peers are numbered from 0, so the last of 64 is c63.
  ASSERT_TRUE(HeardMessages::Await("[c63] Client Socket disconnected"));
  auto again = Named("again");
  EXPECT_EQ(Server().GetClientCount(), QmrConnect::kConnectionLimit);
}

} // namespace
