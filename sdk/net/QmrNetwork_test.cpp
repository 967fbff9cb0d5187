/*
 * Drives the web server through the C API and judges it from outside: by real TCP connections, the
 * stored configuration and the project's reports. The cases cover which setting values start the
 * server, what a repeated start or stop does, which address and port it listens on, and what
 * happens without a project or database. Table-driven cases build a new WebProject in every round,
 * so that settings and reports of one row do not leak into the next.
 */
#include "sdk/net/QmrNetwork.h"

#include "platform/Socket.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qm::test::WebProject;

// Must match the text reported by ApplyWebServerSetting letter for letter, since the tests look it
// up in the reports.
constexpr const char16_t *kForced = u"WebServerUse Set is not use. So set use true.";

// Proves only that something accepts a TCP connection there; no request is sent.
bool Connects(const char *address, std::uint16_t port) {
  qm::Socket socket;
  return socket.Connect(address, port, 10000).Ok();
}

TEST(QmrNetwork, EveryUseValueButTrueIsRewrittenAndTheServerStarts) {
  struct Case {
    const char16_t *use; // null: the key is absent
    bool forced;
  };
  // "True" and "1" count as wrong because the setting is compared exactly; only the last row must
  // pass without the report.
  for (const Case &c :
       {Case{u"True", true}, Case{u"1", true}, Case{nullptr, true}, Case{u"true", false}}) {
    WebProject web;
    if (c.use != nullptr)
      web.Set(u"WebServerUse", c.use);
    // Port 0 lets the system pick a free port, so the test does not depend on a fixed one being
    // unused.
    web.Set(u"WebServerPort", u"0");
    qmrWebServerStart();
    const char *label = c.use != nullptr ? "given" : "absent";
    EXPECT_TRUE(qmrIsWebServerStart()) << label;
    EXPECT_EQ(std::u16string(qmrGetConfiguration(u"WebServerUse")), u"true") << label;
    EXPECT_EQ(web.Reported(kForced), c.forced) << label;
    EXPECT_TRUE(web.Reported(u"****** Web Server Start : Demo ******"));
    EXPECT_TRUE(Connects("127.0.0.1", web.Port()));
  }
}

TEST(QmrNetwork, TheStartupSettingStartsTheServerAtALoad) {
  struct Case {
    const char16_t *startup;
    bool started;
  };
  // "True" does not start the server here: the startup value is compared exactly and, unlike
  // WebServerUse, never rewritten.
  for (const Case &c : {Case{u"true", true}, Case{u"false", false}, Case{u"True", false}}) {
    WebProject web;
    web.Set(u"WebServerPort", u"0");
    web.Set(u"WebServerStartup", c.startup);
    // Storing the setting alone starts nothing; it is read when the project is loaded.
    EXPECT_FALSE(qmrIsWebServerStart());
    web.Reload();
    EXPECT_EQ(qmrIsWebServerStart(), c.started) << qm::Utf16ToUtf8(c.startup);
    // A close stops it; a load starts it again from the setting.
    EXPECT_TRUE(qmrCloseProjectFile());
    EXPECT_FALSE(qmrIsWebServerStart());
  }
}

TEST(QmrNetwork, AStartedServerStaysAndAStoppedOneStopsOnce) {
  WebProject web;
  web.Start();
  const std::uint16_t port = web.Port();
  // This start finds the server running and returns early, so neither the port nor the number of
  // start reports changes.
  qmrWebServerStart();
  EXPECT_EQ(web.Port(), port);
  EXPECT_EQ(web.CountReports(u"****** Web Server Start : Demo ******"), 1);
  qmrWebServerStop();
  EXPECT_FALSE(qmrIsWebServerStart());
  // A stopped server gives port 0, which is why the old port was saved above for the connection
  // attempt.
  EXPECT_EQ(web.Port(), 0);
  EXPECT_FALSE(Connects("127.0.0.1", port));
  // The second stop must stay silent: the count below is still 1 after two calls.
  qmrWebServerStop();
  EXPECT_EQ(web.CountReports(u"------ Web Server Stop : Demo ------"), 1);
  qmrWebServerStart();
  EXPECT_TRUE(qmrIsWebServerStart()) << "starts again";
}

TEST(QmrNetwork, AnEmptyPortTakesAFreeOneAndABadPortOrAddressFails) {
  {
    WebProject web; // no "WebServerPort" row: its text is empty
    qmrWebServerStart();
    EXPECT_TRUE(qmrIsWebServerStart());
    EXPECT_NE(web.Port(), 0);
  }
  // 65536 is one above the highest TCP port, -1 is below the range, and the last text is too large
  // even for 64 bits.
  for (const char16_t *port : {u"65536", u"-1", u"99999999999999999999"}) {
    WebProject web;
    web.Set(u"WebServerPort", port);
    qmrWebServerStart();
    EXPECT_FALSE(qmrIsWebServerStart()) << qm::Utf16ToUtf8(port);
    EXPECT_TRUE(web.Reported(u"bind failed with error"));
  }
  WebProject web;
  web.Set(u"WebServerPort", u"0");
  // A valid port with a host name as address, so that the failure can only come from the name not
  // being resolved.
  web.Set(u"WebServerIP", u"localhost");
  qmrWebServerStart();
  EXPECT_FALSE(qmrIsWebServerStart()) << "addresses are numeric";
}

TEST(QmrNetwork, TheOutputNamesTheAddressListenedOnAndEachClientsAddressAndPort) {
  WebProject web; // no "WebServerPort" row: the system picks the port
  qmrWebServerStart();
  ASSERT_TRUE(qmrIsWebServerStart());
  ASSERT_NE(web.Port(), 0);
  const std::string address =
      "****** Web Server Address : http://127.0.0.1:" + std::to_string(web.Port()) + "/ ******";
  EXPECT_TRUE(web.Reported(qm::Utf8ToUtf16(address))) << address;

  // Two clients at once, so that their ports differ; each is named as it connected.
  qm::Socket first, second;
  ASSERT_TRUE(first.Connect("127.0.0.1", web.Port(), 10000).Ok());
  ASSERT_TRUE(second.Connect("127.0.0.1", web.Port(), 10000).Ok());
  for (qm::Socket *client : {&first, &second}) {
    // A REST reply comes from the database worker, which lists the connection before it.
    const std::string request = "GET /getvalue?tagid=none HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_TRUE(client->SendAll(request.data(), request.size(), 10000).Ok());
    char reply[512];
    ASSERT_TRUE(client->Receive(reply, sizeof reply, 60000).Ok());
    // The client's own local port is the peer port that the server sees, which ties the report to
    // this very socket.
    const std::string named =
        "### Web New client Socket Connected : (127.0.0.1:" + std::to_string(client->LocalPort()) +
        ") - total:";
    bool found = false;
    // Finding the text at position 0 is a prefix test; the total after "total:" is left out
    // because it depends on how many clients are connected.
    for (const auto &report : web.Project().GetReports())
      found = found || qm::Utf16ToUtf8(report.message.View()).rfind(named, 0) == 0;
    EXPECT_TRUE(found) << named;
  }
}

TEST(QmrNetwork, TheServerListensOnTheConfiguredAddressOnly) {
  struct Case {
    const char16_t *address; // null: absent
    bool second;             // 127.0.0.2 reaches it
  };
  for (const Case &c : {Case{nullptr, false}, Case{u"127.0.0.1", false}, Case{u"0.0.0.0", true}}) {
    WebProject web;
    if (c.address != nullptr)
      web.Set(u"WebServerIP", c.address);
    web.Start();
    EXPECT_TRUE(Connects("127.0.0.1", web.Port()));
    EXPECT_EQ(Connects("127.0.0.2", web.Port()), c.second);
  }
}

TEST(QmrNetwork, WithoutAProjectOrBeforeALoadNothingStarts) {
  // The test needs a process without an active project, so earlier tests must have destroyed
  // theirs.
  ASSERT_EQ(GetActiveProject(), nullptr);
  qmrWebServerStart();
  qmrWebServerStop();
  EXPECT_FALSE(qmrIsWebServerStart());

  CQMRProject *project = qmrCreateProject(nullptr);
  ASSERT_NE(project->GetNetwork(), nullptr);
  // Without a database manager this start returns silently; it is StartServersOnStartup below that
  // reports the missing handle.
  qmrWebServerStart();
  EXPECT_FALSE(qmrIsWebServerStart()) << "no database manager before the first load";
  project->GetNetwork()->StartServersOnStartup();
  bool reported = false;
  for (const auto &report : project->GetReports())
    reported = reported || report.message == u"Could not get DBManager handle.";
  EXPECT_TRUE(reported);
  qmrDestoryProject(project);
}

TEST(QmrNetwork, DestroyingTheProjectStopsItsServer) {
  // Declared outside the block because the port is needed after the project has been destroyed.
  std::uint16_t port = 0;
  {
    WebProject web;
    web.Start();
    port = web.Port();
    // Shows that the port was reachable first; otherwise the failed connection at the end would
    // prove nothing.
    ASSERT_TRUE(Connects("127.0.0.1", port));
  }
  EXPECT_FALSE(Connects("127.0.0.1", port));
}

} // namespace
