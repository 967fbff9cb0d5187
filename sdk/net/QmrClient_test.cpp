/*
 * Plays both ends of the device link over real loopback sockets. The LinkDevices tests add devices
 * and tags to one project, let its network connect, and answer as the device through a LinkPeer;
 * the TwoProjects test joins one project's link server to another project's client. Values and
 * messages arrive on other threads, so a test waits for a state to appear before it checks what
 * depends on it. ConnectDevices runs before Accept on the same thread, which works because a
 * listening socket completes connections on its own.
 */
#include "sdk/net/QmrClient.h"

#include "sdk/core/TypedMemory.h"
#include "sdk/db/DBDataStruct.h"
#include "sdk/net/QmrNetwork.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/HeardMessages.h"
#include "tests/support/LinkTestSupport.h"
#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

using namespace qm::link;
using qm::test::HeardMessages;
using qm::test::LinkInt32;
using qm::test::LinkPeer;
using qm::test::LinkValuePayload;
using qm::test::OnDatabaseWorker;
using qm::test::WebProject;

// Waits, with a bound only a hang reaches, until the state holds.
template <typename State> bool WaitFor(State state) {
  // The steady clock keeps the bound right even if the system time is changed during the run.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!state())
    if (std::chrono::steady_clock::now() > bound)
      return false;
    else
      std::this_thread::yield();
  return true;
}

// A device: a listening socket on a free loopback port that the test accepts from.
class Device {
public:
  // Port 0 lets the system pick a free port, which Port() then reads back. The backlog of 5 holds
  // a connection until the test calls Accept.
  Device() { EXPECT_TRUE(m_listener.Listen("127.0.0.1", 0, 5).Ok()); }
  std::u16string Port() const { return qm::Utf8ToUtf16(std::to_string(m_listener.LocalPort())); }
  std::unique_ptr<LinkPeer> Accept() {
    qm::Socket socket;
    EXPECT_TRUE(m_listener.Accept(socket, LinkPeer::kHangMs).Ok());
    return std::make_unique<LinkPeer>(std::move(socket));
  }

private:
  qm::Socket m_listener;
};

// A loopback port that nothing listens on.
std::u16string ClosedPort() {
  // Listening on port 0 finds a number that was free a moment ago; the socket ends with this
  // function, so a connect to that number is refused.
  qm::Socket socket;
  EXPECT_TRUE(socket.Listen("127.0.0.1", 0, 1).Ok());
  return qm::Utf8ToUtf16(std::to_string(socket.LocalPort()));
}

// One project whose debug messages go to HeardMessages. Tests add their devices and tags before
// ConnectDevices, since the requests sent on connecting name the tags.
class LinkDevices : public ::testing::Test {
protected:
  LinkDevices() {
    web.Project().SetCallBackDebugMessage(&HeardMessages::Hear);
    HeardMessages::Clear();
  }
  // This body runs before the member web is destroyed, so messages from the project's own teardown
  // no longer reach the hook.
  ~LinkDevices() override { web.Project().SetCallBackDebugMessage(nullptr); }
  QmrNetwork &Network() { return *static_cast<QmrNetwork *>(web.Project().GetNetwork()); }
  CDBManager &Database() { return web.Database(); }
  void AddDevice(const char16_t *sysId, const char16_t *type, const std::u16string &port) {
    Database().AddMasterDevice(sysId, type, u"127.0.0.1", port.c_str(), u"");
  }
  void AddTag(const char16_t *sysId, const char16_t *type, const char16_t *name,
              const char16_t *value) {
    CDBManager &database = Database();
    OnDatabaseWorker(database, [&] {
      EXPECT_EQ(database.AddVariable(sysId, u"", type, name, value, u"", u"false", u""), 1);
    });
  }
  bool Online(const char16_t *sysId) {
    qm::ScopedLock lock(Database().GetTagLock());
    // at() throws for an unknown id, so a device missing from the map fails the test instead of
    // passing for an offline one.
    return Database().GetMasterDeviceMap().at(sysId)->online;
  }
  std::vector<std::string> ClientNames() {
    std::vector<std::string> names;
    Network().VisitDevices([&](const auto &clients, bool) {
      for (const auto &client : clients)
        names.push_back(client->GetName());
    });
    return names;
  }

  WebProject web;
};

TEST_F(LinkDevices, AReachableDeviceIsSubscribedAndAnUnreachableOneListedOffline) {
  Device quillmar;
  AddDevice(u"Q1", u"quillmar", quillmar.Port());
  AddDevice(u"PLC1", u"plc", ClosedPort());
  AddTag(u"Q1", u"int", u"x", u"1");
  AddTag(u"Q1", u"string", u"y", u"s");
  AddTag(u"OTHER", u"int", u"z", u"1");
  Network().ConnectDevices(true);
  // The failed device keeps its client in the list. Q1 was added first but comes second, so the
  // list does not follow the order of adding.
  EXPECT_EQ(ClientNames(), (std::vector<std::string>{"PLC1", "Q1"}));
  EXPECT_TRUE(Online(u"Q1"));
  EXPECT_FALSE(Online(u"PLC1"));
  EXPECT_TRUE(HeardMessages::Await("(PLC1-client) : Connection failed to server"));
  EXPECT_TRUE(HeardMessages::Await("(Q1-client) : Connect to server"));
  auto peer = quillmar.Accept();
  LinkPacket packet;
  ASSERT_TRUE(peer->Read(packet));
  EXPECT_EQ(packet.command, kName);
  EXPECT_EQ(peer->Payload(packet), "Q1");
  ASSERT_TRUE(peer->Read(packet));
  EXPECT_EQ(packet.command, kRequ);
  // The request names the device's own tags, each followed by a blank. Tag z belongs to OTHER and
  // is left out.
  EXPECT_EQ(peer->Payload(packet), "page=0 period=100 x y ");

  Network().ConnectDevices(true);
  EXPECT_TRUE(HeardMessages::Await(
      "Already device connected evented, disconnect event after connect event."));
  EXPECT_EQ(ClientNames().size(), 2u) << "a second connect changes nothing";

  // The device pushes values: they land in the tags.
  ASSERT_TRUE(
      peer->Send(kRequ, LinkValuePayload(0, {{0, "x", 0, LinkInt32(41)}, {1, "y", 4, "pushed"}})));
  CString text;
  int type = 0;
  EXPECT_TRUE(WaitFor([&] {
    Database().Getvalue(u"@Q1.y", text, type);
    return text == u"pushed";
  }));
  // No wait is needed here: x stands before y in the same payload, and y has already arrived.
  Database().Getvalue(u"@Q1.x", text, type);
  EXPECT_EQ(text, u"41");

  HeardMessages::Clear();
  Network().ConnectDevices(false);
  EXPECT_TRUE(HeardMessages::Await("[Q1] Device Disconnected"));
  // Closing from this side also ends the pending receive, so even a wanted disconnect reports a
  // receive error.
  EXPECT_TRUE(HeardMessages::Await("[Error]:Receive Error"));
  EXPECT_TRUE(peer->ClosedByPeer());
  EXPECT_TRUE(ClientNames().empty());
}

TEST_F(LinkDevices, ADeviceWithoutTagsOfItsOwnAsksForNone) {
  Device quillmar;
  AddDevice(u"Q2", u"quillmar", quillmar.Port());
  AddTag(u"OTHER", u"int", u"z", u"1");
  Network().ConnectDevices(true);
  auto peer = quillmar.Accept();
  LinkPacket packet;
  ASSERT_TRUE(peer->Read(packet));
  // The first packet read was the client's name; this one replaces it with the request.
  ASSERT_TRUE(peer->Read(packet));
  EXPECT_EQ(packet.command, kRequ);
  // A request goes out even when there are no names to ask for, and then consists of the page and
  // period alone.
  EXPECT_EQ(peer->Payload(packet), "page=0 period=100 ");
}

TEST_F(LinkDevices, ARawDevicesBytesAreKeptAsTheLastChunk) {
  Device iot;
  AddDevice(u"I1", u"iot", iot.Port());
  AddTag(u"I1", u"int", u"x", u"1");
  Network().ConnectDevices(true);
  auto peer = iot.Accept();
  LinkPacket packet;
  // Connect sends the name whatever the device kind, so a raw device gets this one packet too.
  ASSERT_TRUE(peer->Read(packet));
  EXPECT_EQ(packet.command, kName) << "only its name is sent";
  ASSERT_TRUE(peer->SendBytes("raw bytes"));
  const auto chunk = [&] {
    std::string last;
    Network().VisitDevices([&](const auto &clients, bool) { last = clients[0]->GetLastChunk(); });
    return last;
  };
  // The chunk is stored on the connection's thread some time after the send, so it is polled for.
  EXPECT_TRUE(WaitFor([&] { return chunk() == "raw bytes"; }));
  // Free data to a device by its name.
  qmrSendNetData(u"I1", "hi", 2);
  ASSERT_TRUE(peer->Read(packet));
  EXPECT_EQ(packet.command, kExtr);
  EXPECT_EQ(peer->Payload(packet), "hi");
}

TEST_F(LinkDevices, ProjectCloseDisconnectsTheDevicesAndClearsTheMark) {
  Device quillmar;
  AddDevice(u"Q3", u"quillmar", quillmar.Port());
  Network().ConnectDevices(true);
  auto peer = quillmar.Accept();
  EXPECT_TRUE(qmrCloseProjectFile());
  // Starts as true so that the check below also fails if the visitor is never called.
  bool connected = true;
  Network().VisitDevices(
      [&](const auto &clients, bool mark) { connected = mark || !clients.empty(); });
  EXPECT_FALSE(connected);
  EXPECT_TRUE(peer->ClosedByPeer());
}

// Two projects over 127.0.0.1: the first serves its page variable, the second's device
// connection writes what it gets into its own tag and the page node bound to it.
class TwoProjects : public ::testing::Test {
protected:
  // The page starts at 1.5, as does the tag added in Prepare, so a later 42.25 can only have come
  // over the link.
  static constexpr const char *kPlant = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="plant" width="100" height="100">
	<pg-attribute type="double" variable="temp" initial="1.5"></pg-attribute>
</svg>
)";

  // Returns void because ASSERT_NE leaves the function with a plain return. A failure here ends
  // only Prepare, not the test that called it.
  static void Prepare(WebProject &web) {
    std::ofstream(web.Folder() / "picture" / "Plant.svg") << kPlant;
    // The page loader takes no project argument and works on the active one, so each project is
    // made active before its page is loaded.
    qmrSetActiveProject(&web.Project());
    ASSERT_NE(qmrLoadSvgPageFile(u"picture\\Plant.svg"), nullptr);
    CDBManager &database = web.Database();
    OnDatabaseWorker(database, [&database] {
      EXPECT_EQ(database.AddVariable(u"Demo", u"picture\\Plant.svg", u"double", u"temp", u"1.5",
                                     u"", u"false", u""),
                1);
      // Runs after AddVariable so that the new tag is already in the map when tags and page nodes
      // are joined.
      database.ConnectDBNodes(database.GetTagMap());
    });
  }
  // Reads the value in the page node's memory, not the tag's own. It gives -1 when the tag or its
  // node is missing, a value that no step of the test writes.
  static double NodeValue(WebProject &web) {
    CDBManager &database = web.Database();
    qm::ScopedLock lock(database.GetTagLock());
    TagNodeValue node;
    DBDataStruct *tag = database.FindTag(u"@Demo.temp");
    if (tag == nullptr || !web.Project().GetTagNodeValue(tag->pNode, node) || !node.memory)
      return -1;
    double value = 0;
    std::memcpy(&value, node.memory, sizeof value);
    return value;
  }
  // Reads the tag's own storage, under the tag lock because the connection's thread writes there.
  // A missing tag gives 0, which also differs from both 1.5 and 42.25.
  static double TagValue(WebProject &web) {
    CDBManager &database = web.Database();
    qm::ScopedLock lock(database.GetTagLock());
    DBDataStruct *tag = database.FindTag(u"@Demo.temp");
    double value = 0;
    if (tag != nullptr && tag->pValue != nullptr)
      std::memcpy(&value, tag->pValue, sizeof value);
    return value;
  }

  // Collects free data from both directions in one list. The functions and their data are static,
  // so the callbacks need no object; the mutex is there because the two sides call from different
  // threads.
  struct Heard {
    static void Server(const char16_t *sender, const unsigned char *data, int length) {
      Add(u"server", sender, data, length);
    }
    static void Client(const char16_t *sender, const unsigned char *data, int length) {
      Add(u"client", sender, data, length);
    }
    static void Add(const char16_t *side, const char16_t *sender, const unsigned char *data,
                    int length) {
      std::lock_guard lock(mutex);
      lines.push_back(qm::Utf16ToUtf8(side) + " from " + qm::Utf16ToUtf8(sender) + ": " +
                      std::string(data, data + length));
      changed.notify_all();
    }
    // After the time limit it returns whatever has come in, so a failed comparison shows which
    // line is absent.
    static std::vector<std::string> Await(std::size_t count) {
      std::unique_lock lock(mutex);
      changed.wait_for(lock, std::chrono::seconds(30), [&] { return lines.size() >= count; });
      return lines;
    }
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline std::vector<std::string> lines;
  };
};

TEST_F(TwoProjects, AServedValueReachesTheClientsTagAndBoundNodeAndFreeDataGoesBothWays) {
  WebProject server;
  WebProject client;
  Prepare(server);
  Prepare(client);
  // Preparing the client left that project active, and the server calls below act on the active
  // project.
  qmrSetActiveProject(&server.Project());
  server.Set(u"qmrServerUse", u"true");
  // Port 0 has the system choose, so the real number is read from the running server further down.
  server.Set(u"qmrServerPort", u"0");
  qmrLinkServerStart();
  ASSERT_TRUE(qmrIsQmrServerStart());
  QmrNetwork &served = *static_cast<QmrNetwork *>(server.Project().GetNetwork());
  QmrNetwork &connecting = *static_cast<QmrNetwork *>(client.Project().GetNetwork());
  served.SetNetDataCallback(&Heard::Server);
  connecting.SetNetDataCallback(&Heard::Client);
  const std::u16string port = qm::Utf8ToUtf16(std::to_string(served.GetLinkServer().GetPort()));
  // The device id is Demo, the same id the client's tag was added under, so the client asks this
  // device for temp.
  client.Database().AddMasterDevice(u"Demo", u"quillmar", u"127.0.0.1", port.c_str(), u"");
  connecting.ConnectDevices(true);
  // The client's connect can return before the server has accepted it, so the test waits for the
  // server to count it before changing the value.
  ASSERT_TRUE(WaitFor([&] { return served.GetLinkServer().GetClientCount() == 1; }));

  EXPECT_EQ(server.Project().GetDBManager().Setvalue(u"@Demo.temp", u"42.25"), 1);
  // 42.25 has an exact binary form, so comparing doubles with == is sound here.
  EXPECT_TRUE(WaitFor([&] { return TagValue(client) == 42.25; }));
  EXPECT_TRUE(WaitFor([&] { return NodeValue(client) == 42.25; })) << "the bound pg-attribute";

  served.SendNetData(u"", "down", 4);
  connecting.SendNetData(u"Demo", "up", 2);
  std::vector<std::string> lines = Heard::Await(2);
  // The two directions race, so the lines are sorted to give one expected order. Both senders read
  // Demo: the client reports its device's name, and the server sees the name that client sent.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"client from Demo: down", "server from Demo: up"}));
  connecting.ConnectDevices(false);
}

} // namespace

namespace {

// Disconnects while one thread keeps pushing values as the device and another keeps reading a tag,
// so that closing, writing and reading overlap.
TEST_F(LinkDevices, ADisconnectWhileTheDevicePushesAndOtherThreadsUseTheTags) {
  Device quillmar;
  AddDevice(u"Q4", u"quillmar", quillmar.Port());
  AddTag(u"Q4", u"string", u"s", u"s");
  AddTag(u"Q4", u"int", u"i", u"0");
  Network().ConnectDevices(true);
  auto peer = quillmar.Accept();
  LinkPacket packet;
  ASSERT_TRUE(peer->Read(packet));
  ASSERT_TRUE(peer->Read(packet));
  std::atomic<bool> done{false};
  // From here on the test uses only EXPECT. A failed ASSERT would return past the joins, and
  // destroying a thread that is still joinable terminates the program.
  std::thread pusher([&] {
    for (int k = 0; !done.load(); ++k) {
      // The text alternates between 1 and 11 characters, so the string tag's value changes length
      // with every push.
      const std::string text = k % 2 != 0 ? "pushed text" : "p";
      // The send fails once the client has closed its end, which also stops this loop.
      if (!peer->Send(kRequ, LinkValuePayload(0, {{0, "i", 0, LinkInt32(k)}, {1, "s", 4, text}})))
        break;
    }
  });
  CString text;
  int type = 0;
  // Makes sure pushes are landing before the disconnect. The push with k = 0 writes the tag's
  // initial 0 and cannot be told apart, so this waits for a later one.
  EXPECT_TRUE(WaitFor([&] {
    Database().Getvalue(u"@Q4.i", text, type);
    return text != u"0";
  }));
  std::thread user([&] {
    while (!done.load()) {
      CString value;
      int code = 0;
      Database().Getvalue(u"@Q4.s", value, code);
    }
  });
  Network().ConnectDevices(false);
  // Set only after ConnectDevices has returned, so the reading thread runs through the whole
  // disconnect.
  done.store(true);
  pusher.join();
  user.join();
  EXPECT_TRUE(ClientNames().empty());
}

} // namespace

namespace {

// Adds more names than one request can hold and checks how they are split, then pushes a value to
// a tag of the second page to show that page and position together find it.
TEST_F(LinkDevices, ManyTagsAreAskedForInSeveralRequestsOfTheirOwnPages) {
  Device quillmar;
  AddDevice(u"Q5", u"quillmar", quillmar.Port());
  constexpr int kTags = 180;
  std::vector<std::string> names;
  CDBManager &database = Database();
  OnDatabaseWorker(database, [&] {
    for (int k = 0; k < kTags; ++k) {
      // Counting from 1000 keeps four digits throughout, v1000 to v1179, so sorting by name and
      // the order of adding agree.
      std::string name = "v" + std::to_string(1000 + k);
      // Each name takes 61 bytes with its blank, so 180 of them need 10980 bytes.
      name.resize(60, 'n');
      names.push_back(name);
      EXPECT_EQ(
          database.AddVariable(u"Q5", u"", u"int", qm::FromUtf8(name), u"0", u"", u"false", u""),
          1);
    }
  });
  Network().ConnectDevices(true);
  auto peer = quillmar.Accept();
  LinkPacket packet;
  ASSERT_TRUE(peer->Read(packet));
  std::vector<std::string> asked;
  std::vector<std::string> heads;
  // Reads requests until as many names have come as there are tags; a request that never arrives
  // fails the read instead of looping.
  while (asked.size() < names.size()) {
    ASSERT_TRUE(peer->Read(packet));
    ASSERT_EQ(packet.command, kRequ);
    const std::string text = peer->Payload(packet);
    EXPECT_LE(text.size(), std::size_t(kMaxPayload));
    const SubscriptionRequest request = ParseSubscription(packet.payload.data(), packet.Size());
    heads.push_back(std::to_string(request.page) + "/" + std::to_string(request.period));
    asked.insert(asked.end(), request.names.begin(), request.names.end());
  }
  // The page number counts up from 0 with each request, while the period stays the same.
  EXPECT_EQ(heads, (std::vector<std::string>{"0/100", "1/100"}));
  // Equal lists mean that the split lost, repeated and reordered no name.
  EXPECT_EQ(asked, names);
  // Value data finds its subscription by its page.
  const std::string &second = asked[std::size_t(kTags) - 1];
  // The first request holds as many names and blanks as fit after its two words.
  const std::size_t firstPage = (std::size_t(kMaxPayload) - 18) / 61;
  // The position counts from the start of its page, not over all tags. The head "page=0 period=100
  // " takes 18 bytes and each name 61, which gives firstPage; if that were 120, the last tag,
  // number 179, would be at position 59 of page 1.
  ASSERT_TRUE(peer->Send(kRequ, LinkValuePayload(1, {{std::int32_t(kTags - 1 - firstPage), second,
                                                      0, LinkInt32(9)}})));
  CString text;
  int type = 0;
  EXPECT_TRUE(WaitFor([&] {
    Database().Getvalue(u"@Q5." + qm::FromUtf8(second), text, type);
    return text == u"9";
  }));
}

} // namespace
