#include "sdk/net/WebServer.h"

#include "platform/Sync.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

namespace {

using qm::test::Curl;
using qm::test::HttpCall;
using qm::test::HttpReply;
using qm::test::OnDatabaseWorker;
using qm::test::RawConnection;
using qm::test::StatusLine;
using qm::test::WaitForQueued;
using qm::test::WebProject;
using qm::test::WorkerCall;

// Holds the database worker inside a request until released.
class HeldWorker {
public:
  // With wait the worker is held when the constructor returns; else it is held once it gets
  // to this request.
  explicit HeldWorker(CDBManager &database, bool wait = true)
      : m_call([this] {
          m_held.Set();
          m_release.Wait();
        }) {
    EXPECT_TRUE(
        database.PostRequest(DBRequest::kWebRequest, 0, &m_call, nullptr, CString(), m_done));
    if (wait)
      m_held.Wait();
  }
  void WaitHeld() { m_held.Wait(); }
  ~HeldWorker() { Release(); }
  void Release() {
    m_release.Set();
    m_done->done.Wait();
  }

private:
  qm::Event m_held{true};
  qm::Event m_release{true};
  WorkerCall m_call;
  std::shared_ptr<DBRequestCompletion> m_done = std::make_shared<DBRequestCompletion>();
};

TEST(WebLifetime, ALateHandlerGets408ItsReplyIsNeverSentAndItsRecordIsFreed) {
  WebProject web;
  qm::Event entered{true};
  qm::Event release{true};
  std::weak_ptr<WebClientStruct> record;
  web.Server().SetRestWaitLimit(200);
  web.Server().SetDispatchHook([&](int, WebClientStruct &client) {
    if (client.restPath != u"/hold")
      return;
    record = client.shared_from_this();
    entered.Set();
    release.Wait();
    client.reply.SetText(u"late", u"text/plain");
  });
  web.Start();
  {
    RawConnection raw(web.Port());
    ASSERT_TRUE(raw.Send("GET /hold?x HTTP/1.1\r\nHost: a\r\nConnection: keep-alive\r\n\r\n"));
    entered.Wait();
    const auto [header, body] = raw.ReadReply();
    EXPECT_EQ(StatusLine(header), "HTTP/1.1 408 Request Timeout");
    EXPECT_TRUE(body.empty());
    EXPECT_TRUE(raw.ClosedByPeer());
    EXPECT_TRUE(web.Reported(u"timeout : Web Resfulapi function\n"));
    release.Set();
    EXPECT_TRUE(raw.Leftover().empty()) << raw.Leftover();
  }
  // The close of the connection runs on the worker after the late handler.
  CDBManager &database = web.Database();
  for (int i = 0; i < 100000 && !record.expired(); ++i)
    OnDatabaseWorker(database, [] {});
  EXPECT_TRUE(record.expired());
  // The server goes on serving.
  EXPECT_EQ(Curl(web.Url() + "/www/index.html").status, 200);
}

TEST(WebLifetime, TheStopClosesAKeptAliveAndASuspendedConnection) {
  WebProject web;
  web.Start();
  CDBManager &database = web.Database();
  RawConnection idle(web.Port());
  ASSERT_TRUE(idle.Send("GET /www/index.html HTTP/1.1\r\nHost: a\r\n\r\n"));
  EXPECT_EQ(StatusLine(idle.ReadReply().first), "HTTP/1.1 200 OK");
  OnDatabaseWorker(database, [] {});
  HeldWorker held(database);
  auto stopped = std::make_shared<DBRequestCompletion>();
  ASSERT_TRUE(database.PostRequest(DBRequest::kStopWebServer, -1, &web.Server(), nullptr, CString(),
                                   stopped));
  RawConnection waiting(web.Port());
  ASSERT_TRUE(waiting.Send("GET /getvalue?tagid=a HTTP/1.1\r\nHost: a\r\n\r\n"));
  // The stop, the new connection's listing and its request.
  ASSERT_TRUE(WaitForQueued(database, 3));
  held.Release();
  stopped->done.Wait();
  EXPECT_FALSE(web.Server().IsStarted());
  EXPECT_TRUE(waiting.ClosedByPeer());
  EXPECT_TRUE(waiting.Leftover().empty()) << "no reply after the stop";
  EXPECT_TRUE(idle.ClosedByPeer());
  EXPECT_TRUE(web.Reported(u"------ Web Server Stop : Demo ------"));
}

TEST(WebLifetime, AStopAmongBusyClientsEndsEachOfThemAndTheProcessGoesOn) {
  WebProject web;
  constexpr int kClients = 6;
  for (int round = 0; round < 4; ++round) {
    web.Start();
    const std::uint16_t port = web.Port();
    std::latch busy(kClients);
    std::atomic<int> wrongReplies{0};
    std::atomic<int> closed{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
      clients.emplace_back([&, port] {
        RawConnection raw(port);
        bool first = true;
        for (;;) {
          raw.Send("GET /getvalue?tagid=a HTTP/1.1\r\nHost: a\r\n\r\n");
          const std::string header = raw.ReadReply().first;
          if (header.empty())
            break;
          if (StatusLine(header) != "HTTP/1.1 200 OK")
            ++wrongReplies;
          if (first)
            busy.count_down();
          first = false;
        }
        closed += raw.ClosedByPeer() ? 1 : 0;
      });
    // Every client has requests in flight when the stop comes.
    busy.wait();
    qmrWebServerStop();
    for (std::thread &client : clients)
      client.join();
    EXPECT_FALSE(web.Server().IsStarted());
    EXPECT_EQ(closed.load(), kClients) << "round " << round;
    EXPECT_EQ(wrongReplies.load(), 0) << "round " << round;
  }
}

TEST(WebLifetime, OneAddressHoldsItsShareOfConnectionsAndAHeadHasItsOwnTime) {
  WebProject web;
  CWebServer::ConnectionLimits limits;
  limits.perAddress = 3;
  limits.headSeconds = 1;
  web.Server().SetConnectionLimits(limits);
  web.Start();
  CDBManager &database = web.Database();
  OnDatabaseWorker(database, [] {});
  {
    // Three connections with their requests waiting for the worker fill this address's share.
    HeldWorker held(database);
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < 3; ++i) {
      waiting.push_back(std::make_unique<RawConnection>(web.Port()));
      ASSERT_TRUE(waiting.back()->Send("GET /getvalue?tagid=a HTTP/1.1\r\nHost: a\r\n\r\n"));
    }
    // Three listings and three requests.
    ASSERT_TRUE(WaitForQueued(database, 6));
    RawConnection fourth(web.Port());
    fourth.Send("GET /www/index.html HTTP/1.1\r\nHost: a\r\n\r\n");
    EXPECT_TRUE(fourth.ClosedByPeer());
    EXPECT_TRUE(fourth.Leftover().empty()) << fourth.Leftover();
    held.Release();
    for (auto &raw : waiting)
      EXPECT_EQ(StatusLine(raw->ReadReply().first), "HTTP/1.1 200 OK");
  }
  // The share is free again once the server has closed them.
  std::size_t listed = 1;
  for (int i = 0; i < 100000 && listed > 0; ++i)
    OnDatabaseWorker(database, [&] { listed = web.Server().GetClientCount(); });
  ASSERT_EQ(listed, 0u);
  // A head sent in part ends its connection after the head's idle time, while a request whose
  // head is in waits for its body as long as before.
  RawConnection body(web.Port());
  ASSERT_TRUE(body.Send("POST /nothing HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nab"));
  RawConnection head(web.Port());
  ASSERT_TRUE(head.Send("GET /www/index.html HT"));
  EXPECT_TRUE(head.ClosedByPeer());
  EXPECT_TRUE(head.Leftover().empty());
  ASSERT_TRUE(body.Send("cd"));
  EXPECT_EQ(StatusLine(body.ReadReply().first), "HTTP/1.1 200 OK");
  // Between requests the next head is awaited for the shorter time.
  EXPECT_TRUE(body.ClosedByPeer());
  EXPECT_TRUE(body.Leftover().empty());
  // A head that trickles in a byte at a time, each well within the idle time, ends at the
  // head's time all the same.
  RawConnection trickle(web.Port());
  ASSERT_TRUE(trickle.Send("GET /www/index.html HTTP/1.1\r\nHost: a\r\nX-Slow: "));
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    trickle.Send("a");
    ended = trickle.ClosedWithin(100);
  }
  EXPECT_TRUE(ended) << "a byte every tenth of a second held the connection for 30 s";
  EXPECT_TRUE(trickle.Leftover().empty()) << trickle.Leftover();
  EXPECT_EQ(Curl(web.Url() + "/www/index.html").status, 200);
}

TEST(WebLifetime, ARequestTheFullQueueRefusesGets503) {
  WebProject web;
  web.Start();
  CDBManager &database = web.Database();
  RawConnection raw(web.Port());
  ASSERT_TRUE(raw.Send("GET /www/index.html HTTP/1.1\r\nHost: a\r\n\r\n"));
  ASSERT_FALSE(raw.ReadReply().first.empty());
  OnDatabaseWorker(database, [] {});
  // The queued requests name nothing, so it outlives the worker's run through them below.
  WorkerCall nothing([] {});
  HeldWorker held(database);
  while (database.PostRequest(DBRequest::kAddClient, 0, &nothing, nullptr, CString(), nullptr)) {
  }
  ASSERT_TRUE(raw.Send("GET /getvalue?tagid=a HTTP/1.1\r\nHost: a\r\n\r\n"));
  EXPECT_EQ(StatusLine(raw.ReadReply().first), "HTTP/1.1 503 Service Unavailable");
  EXPECT_TRUE(raw.ClosedByPeer());
  held.Release();
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (database.GetQueuedRequestCount() > 0 && std::chrono::steady_clock::now() < bound)
    std::this_thread::yield();
  OnDatabaseWorker(database, [] {}); // runs after the last request that names nothing
}

TEST(WebLifetime, UnknownPathsReachTheExtensionModule) {
  WebProject web;
  const std::string url = web.Start();
  EXPECT_TRUE(web.Reported(u"loaded : Web extension moudle loaded:webextension.so"));
  HttpReply reply = Curl(url + "/echo?a=1&b=%41");
  EXPECT_EQ(reply.status, 202);
  EXPECT_EQ(reply.body, "e:a=1&b=%41");
  EXPECT_EQ(reply.Header("Content-Type"), "text/plain");
  HttpCall post;
  post.method = "POST";
  post.body = "zz";
  reply = Curl(url + "/app/echo", post);
  EXPECT_EQ(reply.body, "e:zz");
  reply = Curl(url + "/other?x");
  EXPECT_EQ(reply.status, 200);
  EXPECT_TRUE(reply.body.empty());
}

TEST(WebLifetime, TheExtensionStaysUntilTheStopRuns) {
  WebProject web;
  web.Server().SetRestWaitLimit(120000);
  // The stop is held behind the request until it gives up: a short limit is that wait.
  web.Server().SetStopWaitLimit(200);
  web.Start();
  CDBManager &database = web.Database();
  OnDatabaseWorker(database, [] {});
  std::pair<std::string, std::string> reply;
  {
    HeldWorker held(database);
    RawConnection raw(web.Port());
    ASSERT_TRUE(raw.Send("GET /echo?late HTTP/1.1\r\nHost: a\r\n\r\n"));
    ASSERT_TRUE(WaitForQueued(database, 2));
    // Between the request and the stop, so that the reply goes out before the stop runs.
    HeldWorker between(database, false);
    // The stop waits its time behind the request and gives up; the request still finds the
    // module when the worker gets to it.
    qmrWebServerStop();
    EXPECT_TRUE(web.Reported(u"CloseWebServer function timeout."));
    held.Release();
    between.WaitHeld();
    reply = raw.ReadReply();
  }
  EXPECT_EQ(reply.second, "e:late");
  OnDatabaseWorker(database, [] {});
  EXPECT_FALSE(qmrIsWebServerStart());
}

TEST(WebLifetime, EveryHundredthRequestReportsTheAverage) {
  WebProject web;
  web.Start();
  RawConnection raw(web.Port());
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(raw.Send("GET /www/index.html HTTP/1.1\r\nHost: a\r\n\r\n"));
    ASSERT_FALSE(raw.ReadReply().first.empty());
  }
  OnDatabaseWorker(web.Database(), [] {});
  int lines = 0;
  for (const auto &report : web.Project().GetReports())
    lines += report.message.Find(u"--- 서버 평균 처리(평균처리 시간:") == 0 ? 1 : 0;
  EXPECT_EQ(lines, 1) << "one of any hundred requests in a row";
}

} // namespace

namespace {

// Run under LeakSanitizer too (the asan build): what a cycle allocates is freed or held in the
// bounded places, the project's last reports among them.
TEST(WebLifetime, LoginLogoutCyclesKeepNoSessionClientOrFailure) {
  WebProject web;
  const std::string url = web.Start();
  OnDatabaseWorker(web.Database(), [&] {
    EXPECT_EQ(web.Database().RegisterUser(u"kim", u"Kim", u"pw", u"user"), 1);
  });
  std::vector<std::string> cookies;
  for (int i = 0; i < 20; ++i) {
    HttpCall login;
    login.method = "POST";
    login.body = i % 4 == 2 ? "userid=kim&password=wrong" : "userid=kim&password=pw";
    const HttpReply in = Curl(url + "/login", login);
    std::string cookie = in.Header("Set-Cookie");
    cookie = cookie.substr(0, cookie.find(';'));
    HttpCall out;
    out.headers.push_back("Cookie: " + cookie);
    EXPECT_EQ(Curl(url + "/logout?userid=kim", out).status, 200);
    if (i % 4 != 2)
      cookies.push_back(cookie);
  }
  // Every session ended with its logout, every connection is gone, and the wrong passwords in
  // between were forgotten at the next good login: a wrong one now is the first again.
  for (const std::string &cookie : cookies)
    EXPECT_EQ(qm::test::CookieUser(web, cookie), "none");
  std::size_t listed = 1;
  for (int i = 0; i < 100000 && listed > 0; ++i)
    OnDatabaseWorker(web.Database(), [&] { listed = web.Server().GetClientCount(); });
  EXPECT_EQ(listed, 0u);
  EXPECT_LE(web.Project().GetReports().size(), MessageReports::kKept);
  for (int i = 0; i < CWebServer::kLoginFreeFailures; ++i)
    EXPECT_NE(qm::test::Rest(url, "/login", "userid=kim&password=wrong", "", true)
                  .body.find("CODE_WRONG_PASSWORD"),
              std::string::npos);
  EXPECT_NE(
      qm::test::Rest(url, "/login", "userid=kim&password=pw", "", true).body.find("RESULT_OK"),
      std::string::npos);
}

} // namespace
