/*
 * Tests address splitting and URL building on their own, and downloads against a local test server
 * whose Route function picks the reply by path. The download cases check the return value together
 * with the target file: it has to exist with the right bytes after a success and be absent after a
 * failure. The last test replaces the server with a bare socket that speaks plain HTTP, to show
 * that an https address fails there instead of falling back.
 */
#include "sdk/core/HttpHandler.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using qm::test::TestHttpReply;
using qm::test::TestHttpRequest;
using qm::test::TestHttpServer;

namespace fs = std::filesystem;

namespace {

// The length is given because the bytes hold zeros: built from the literal alone, the string would
// end after 8 of its 16 bytes.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

std::string ReadAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HttpHandlerTest, SetServerAddressSplitsNameAndPort) {
  struct Case {
    const char16_t *address;
    const char16_t *name;
    int port;
    bool secure;
  };
  const Case cases[] = {
      {u"http://images.example:8080", u"images.example", 8080, false},
      {u"https://images.example", u"images.example", 0, true},
      {u"images.example:8080/pictures", u"images.example", 8080, false},
      {u"images.example", u"images.example", 0, false},
      {u"http://10.0.0.5", u"10.0.0.5", 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.address)));
    CHttpHandler handler;
    handler.SetServerAddress(c.address);
    EXPECT_EQ(handler.GetServerName(), c.name);
    EXPECT_EQ(handler.GetPort(), c.port);
    EXPECT_EQ(handler.IsSecure(), c.secure);
  }
}

TEST(HttpHandlerTest, UrlKeepsTheScheme) {
  CHttpHandler handler;
  handler.SetServerAddress(u"https://images.example:8443");
  EXPECT_EQ(handler.MakeUrl(u"/a/b.png"), u"https://images.example:8443/a/b.png");
  // This address has neither https nor a port, so both stored values must be reset: the URL below
  // has no :8443 left over.
  handler.SetServerAddress(u"http://images.example");
  EXPECT_EQ(handler.MakeUrl(u"b.png"), u"http://images.example/b.png");
}

class HttpHandlerDownloadTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_server.Start());
    m_handler.SetServerAddress(qm::FromUtf8(m_server.Url("")));
  }
  static TestHttpReply Route(const TestHttpRequest &request) {
    TestHttpReply reply;
    if (request.path == "/png") {
      reply.body = kPng;
    } else if (request.path == "/large") {
      reply.body = kPng + std::string(100000, '\x07');
    } else if (request.path == "/html") {
      reply.body = "<html><body>Not here</body></html>";
    } else if (request.path == "/del") {
      // The literal is split because a hex escape takes in all hex digits that follow, and d and a
      // are such digits. 0x7f is 127, the last value taken for text; the space that opens the
      // /blank reply is 32, just below the first.
      reply.body = "\x7f"
                   "data";
    } else if (request.path == "/blank") {
      reply.body = " data";
    } else if (request.path == "/empty") {
    } else if (request.path == "/cut") {
      reply.body = kPng;
      // More is announced than the 16 bytes sent, so the reply ends early.
      reply.contentLength = 5000;
    } else if (request.path == "/missing" || request.path == "/broken" ||
               request.path == "/moved" || request.path == "/partial") {
      // Replies other than 2xx, each carrying picture bytes.
      reply.status = request.path == "/missing"  ? 404
                     : request.path == "/broken" ? 500
                     : request.path == "/moved"  ? 302
                                                 : 206;
      reply.body = kPng;
    } else if (request.path == "/slow") {
      reply.body = kPng;
      reply.delay = std::chrono::milliseconds(3000);
    }
    return reply;
  }

  TestHttpServer m_server{Route};
  qm::test::TempFolder m_folder{"qm_http_handler"};
  // Initialised from m_folder, so it has to be declared after it.
  const fs::path &m_dir = m_folder.Path();
  CHttpHandler m_handler;
};

TEST_F(HttpHandlerDownloadTest, DownloadsOnlyCompleteBinaryReplies) {
  struct Case {
    const char *object;
    bool ok;
    std::string written;
  };
  const Case cases[] = {
      {"/png", true, kPng},      {"/large", true, kPng + std::string(100000, '\x07')},
      {"/html", false, ""},      {"/del", false, ""},
      {"/blank", true, " data"}, {"/empty", false, ""},
      {"/cut", false, ""},       {"/missing", false, ""},
      {"/broken", false, ""},    {"/moved", false, ""},
      {"/partial", true, kPng},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.object);
    // Each object gets its own file, so the exists check can't see one left by an earlier case;
    // the + 1 skips the slash.
    const fs::path target = m_dir / (std::string(c.object + 1) + ".bin");
    EXPECT_EQ(m_handler.DownloadFile(qm::FromUtf8(c.object), qm::FromUtf8(target.string())), c.ok);
    EXPECT_EQ(fs::exists(target), c.ok);
    if (c.ok)
      EXPECT_EQ(ReadAll(target), c.written);
    else
      EXPECT_FALSE(m_handler.GetLastResult().error.IsEmpty());
  }
  const auto requests = m_server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].version, "HTTP/1.0");
  EXPECT_EQ(requests[0].Header("User-Agent"), "QMRVEL WORLD");
}

TEST_F(HttpHandlerDownloadTest, TimesOut) {
  // The 300 ms limit is a tenth of the 3000 ms by which the server delays this reply.
  m_handler.SetTimeouts(1000, 300);
  const fs::path target = m_dir / "slow.png";
  EXPECT_FALSE(m_handler.DownloadFile(u"/slow", qm::FromUtf8(target.string())));
  EXPECT_EQ(m_handler.GetLastResult().status, qm::HttpStatus::TimedOut);
  EXPECT_FALSE(fs::exists(target));
}

TEST(HttpHandlerHttpsTest, HttpsIsNotDowngraded) {
  // A plain HTTP peer answering at once with an image: only a downgraded request would get it.
  qm::Socket listener;
  // Port 0 lets the system pick a free port, which LocalPort reports for the address below.
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0, 1));
  // The lambda uses listener by reference, so join has to come before listener goes out of scope.
  // The 5000 ms limit on Accept lets join return even if nobody connects.
  std::thread peer([&listener] {
    qm::Socket client;
    if (!listener.Accept(client, 5000))
      return;
    const std::string reply = "HTTP/1.0 200 OK\r\n\r\n" + kPng;
    client.SendAll(reply.data(), reply.size(), 5000);
    char buffer[4096];
    // Reading what the client sent before closing matters, since closing a socket with unread data
    // can reset the connection and discard the reply.
    client.Receive(buffer, sizeof buffer, 1000);
  });
  CHttpHandler handler;
  handler.SetServerAddress(
      qm::FromUtf8("https://127.0.0.1:" + std::to_string(listener.LocalPort())));
  const qm::test::TempFolder folder("qm_http_handler_tls");
  const fs::path target = folder.Path() / "a.png";
  EXPECT_FALSE(handler.DownloadFile(u"/a.png", qm::FromUtf8(target.string())));
  peer.join();
  EXPECT_EQ(handler.GetLastResult().status, qm::HttpStatus::TlsFailed);
  EXPECT_EQ(handler.GetLastResult().url.Left(8), u"https://");
  EXPECT_FALSE(fs::exists(target));
}

} // namespace
