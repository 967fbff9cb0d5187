// Many clients at once: logins, device polls and package writes while the database worker
// records history and the project worker runs its tick.
#include "sdk/net/WebServer.h"

#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

using qm::test::CookieText;
using qm::test::DataCell;
using qm::test::HttpReply;
using qm::test::OnDatabaseWorker;
using qm::test::Rest;
using qm::test::WebProject;

constexpr int kClients = 8;

// Counts a reply that is not OK and keeps the first such for the failure message.
class Failures {
public:
  void Check(const char *path, const HttpReply &reply) {
    if (reply.body.find("\"RESULT\":\"OK\"") != std::string::npos)
      return;
    std::lock_guard lock(m_mutex);
    if (m_count++ == 0)
      m_first = std::string(path) + " answered " + std::to_string(reply.status) +
                (reply.ok ? "" : " (transfer failed)") + ": " + reply.body;
  }
  int Count() const {
    std::lock_guard lock(m_mutex);
    return m_count;
  }
  std::string First() const {
    std::lock_guard lock(m_mutex);
    return m_first;
  }

private:
  mutable std::mutex m_mutex;
  int m_count = 0;
  std::string m_first;
};

TEST(WebClients, EightClientsDuringTheHistoryPassAndTheTick) {
  WebProject web;
  CDBManager &database = web.Database();
  OnDatabaseWorker(database, [&database] {
    EXPECT_EQ(database.AddVariable(u"P", u"", u"int", u"h", u"0", u"", u"true", u""), 1);
    for (int i = 0; i < kClients; ++i) {
      const CString n = qm::FromUtf8(std::to_string(i));
      EXPECT_EQ(database.RegisterUser(u"u" + n, u"U", u"pw", u"user"), 1);
      EXPECT_EQ(database.AddSlaveDevice(u"u" + n, u"d", u"K" + n, u""), 1);
      EXPECT_EQ(database.AddVariable(u"K" + n, u"", u"int", u"x", u"0", u"", u"false", u""), 1);
    }
  });
  // Every history pass records at a new time.
  web.Project().SetTimeMode(ProjectTimeMode::System);
  const std::string url = web.Start();
  // Eight logins at once queue for the two password threads' argon2 checks; on a loaded machine
  // that passes the product's 10 s wait.
  web.Server().SetRestWaitLimit(120000);
  qmrSetScriptOperationMode(1);
  const std::uint64_t ticks = web.Project().GetTickCount();

  std::atomic<bool> enough{false};
  Failures failures;
  std::atomic<int> rounds{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i] {
      const std::string n = std::to_string(i);
      const HttpReply login = Rest(url, "/login", "userid=u" + n + "&password=pw");
      const std::string cookie = CookieText(login);
      failures.Check("/login", login);
      for (int round = 0; round < 5 || !enough.load(); ++round) {
        const std::string value = std::to_string(round);
        const HttpReply package =
            Rest(url, "/setvalue_package",
                 "tagid_list={\"@K" + n + ".x\":\"" + value + "\",\"@P.h\":\"" + value + "\"}",
                 cookie, true);
        const HttpReply poll = Rest(url, "/setdevicevalue_getevent",
                                    "device_event={\"devicekey\":\"K" + n + "\"}", cookie, true);
        const HttpReply history =
            Rest(url, "/gethistoricaldata", "tagid=@P.h&duration=60&endtime=0", cookie);
        failures.Check("/setvalue_package", package);
        failures.Check("/setdevicevalue_getevent", poll);
        failures.Check("/gethistoricaldata", history);
        ++rounds;
      }
      failures.Check("/logout", Rest(url, "/logout", "userid=u" + n, cookie));
    });
  // The clients go on until both workers have passed while they ran.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool passed = false;
  while (!passed && std::chrono::steady_clock::now() < bound) {
    passed = web.Project().GetTickCount() >= ticks + 3 &&
             std::stoi("0" + DataCell(web, "SELECT count(*) FROM HISTORY_P_h")) >= 2;
    if (!passed)
      std::this_thread::yield();
  }
  enough = true;
  for (std::thread &client : clients)
    client.join();
  qmrSetScriptOperationMode(0);
  EXPECT_TRUE(passed) << "history passes and ticks while the clients ran";
  EXPECT_EQ(failures.Count(), 0) << failures.First();
  EXPECT_GE(rounds.load(), 5 * kClients);
}

} // namespace
