/*
 * Exercises the HTTP functions against servers on the loopback interface, so no outside network is
 * needed. Most tests use a fixture that starts a server for each test; Route picks the reply from
 * the path, and some paths produce deliberate faults such as a body cut short or a late answer.
 * Tests then compare the HttpResult with that reply and, where the outgoing request matters, look
 * at what the server recorded. Cases that need a dead port or a peer that speaks no TLS use raw
 * sockets instead.
 */
#include "platform/Http.h"

#include "platform/File.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using qm::HttpFailure;
using qm::HttpRequest;
using qm::HttpResult;
using qm::HttpStatus;
using qm::test::TestHttpReply;
using qm::test::TestHttpRequest;
using qm::test::TestHttpServer;

namespace fs = std::filesystem;

namespace {

// The length is given because the data contains zero bytes; without it the string would end at the
// first one. That also makes it a good probe for code that treats bodies as C strings.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Unknown paths fall through to the 404 reply, so tests can ask for any unused path when they want
// an error status.
TestHttpReply Route(const TestHttpRequest &request) {
  TestHttpReply reply;
  if (request.path == "/image.png") {
    reply.headers = {{"Content-Type", "image/png"}};
    reply.body = kPng;
  } else if (request.path == "/echo") {
    reply.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    reply.body = request.method + " " + request.version + " " + request.body;
  } else if (request.path == "/cut") {
    reply.body = kPng;
    // Announces 100 bytes more than are sent, so the client sees the connection end early.
    reply.contentLength = kPng.size() + 100;
  } else if (request.path == "/cut-header") {
    reply.body = kPng;
    // Ends the reply inside its header, before any body byte.
    reply.cutAfter = 10;
  } else if (request.path == "/big") {
    reply.body = std::string(5000, 'x');
  } else if (request.path == "/to-ftp") {
    reply.status = 302;
    reply.headers = {{"Location", "ftp://127.0.0.1/x"}};
  } else if (request.path == "/slow") {
    reply.body = kPng;
    // Must stay well above the time-out the test sets, 300 ms, for the time-out to come first.
    reply.delay = std::chrono::milliseconds(3000);
  } else {
    reply.status = 404;
    reply.body = "<html>missing</html>";
  }
  return reply;
}

class HttpTest : public ::testing::Test {
protected:
  // A failed assertion here keeps the test body from running, so no test talks to a server that
  // did not start.
  void SetUp() override { ASSERT_TRUE(m_server.Start()); }

  HttpRequest Get(const char *target) const {
    HttpRequest request;
    request.url = qm::FromUtf8(m_server.Url(target));
    return request;
  }

  TestHttpServer m_server{Route};
};

TEST_F(HttpTest, GetReadsBodyStatusAndContentType) {
  HttpRequest request = Get("/image.png");
  request.userAgent = u"QMRVEL WORLD";
  request.http10 = true;
  const HttpResult result = qm::HttpFetch(request);
  ASSERT_TRUE(result.Ok()) << qm::ToUtf8(result.error);
  EXPECT_EQ(result.statusCode, 200);
  EXPECT_EQ(result.contentType, u"image/png");
  EXPECT_EQ(result.body, kPng);
  EXPECT_EQ(result.bytes, kPng.size());
  const auto requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].version, "HTTP/1.0");
  EXPECT_EQ(requests[0].Header("User-Agent"), "QMRVEL WORLD");
}

TEST_F(HttpTest, PostSendsBodyAndHeaders) {
  HttpRequest request = Get("/echo");
  request.method = u"POST";
  request.body = "a=1&b=2";
  request.headers = {{u"Content-type", u"application/x-www-form-urlencoded"}};
  const HttpResult result = qm::HttpFetch(request);
  ASSERT_TRUE(result.Ok()) << qm::ToUtf8(result.error);
  // The echoed text shows method, version and body in one comparison; it also proves that HTTP/1.1
  // is used when http10 is left alone.
  EXPECT_EQ(result.body, "POST HTTP/1.1 a=1&b=2");
  ASSERT_EQ(m_server.Requests().size(), 1u);
  EXPECT_EQ(m_server.Requests()[0].Header("Content-type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpTest, ErrorStatusIsAReplyNotAFailure) {
  const HttpResult result = qm::HttpFetch(Get("/nothing"));
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.statusCode, 404);
  EXPECT_EQ(result.body, "<html>missing</html>");
}

TEST_F(HttpTest, FaultyTransfersFail) {
  struct Case {
    const char *name;
    HttpRequest request;
    HttpStatus status;
  };
  HttpRequest small = Get("/big");
  // One byte below the 5000 that "/big" sends, so the cap is tested right at its edge.
  small.maxBytes = 4999;
  HttpRequest slow = Get("/slow");
  slow.timeoutMs = 300;
  HttpRequest aborted = Get("/big");
  // Accepts the early calls with zero bytes and stops at the first call that reports data;
  // refusing at zero would abort before any reply arrived.
  aborted.progress = [](std::uint64_t received, std::uint64_t) { return received == 0; };
  HttpRequest badHeader = Get("/echo");
  badHeader.headers = {{u"X-Value", u"a\r\nInjected: yes"}};
  HttpRequest ftp;
  ftp.url = u"ftp://127.0.0.1/file";
  HttpRequest refused;
  {
    // Port 0 lets the system choose a free port. The socket goes away at the end of this block,
    // leaving an address where nothing listens.
    qm::Socket probe;
    ASSERT_TRUE(probe.Listen("127.0.0.1", 0, 1));
    refused.url = qm::FromUtf8("http://127.0.0.1:" + std::to_string(probe.LocalPort()) + "/x");
  }
  const Case cases[] = {
      {"body shorter than its Content-Length", Get("/cut"), HttpStatus::Incomplete},
      {"connection cut inside the header", Get("/cut-header"), HttpStatus::Incomplete},
      {"reply above the size cap", small, HttpStatus::TooLarge},
      {"reply slower than the time-out", slow, HttpStatus::TimedOut},
      {"progress callback stops", aborted, HttpStatus::Aborted},
      {"header value with a line break", badHeader, HttpStatus::InvalidRequest},
      {"scheme other than http and https", ftp, HttpStatus::InvalidRequest},
      {"nothing listens", refused, HttpStatus::ConnectFailed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const HttpResult result = qm::HttpFetch(c.request);
    EXPECT_EQ(result.status, c.status) << qm::ToUtf8(result.error);
    EXPECT_FALSE(result.error.IsEmpty());
  }
  // Looks at the server's side as well: the rejected header must not have reached it as a line of
  // its own.
  for (const TestHttpRequest &seen : m_server.Requests())
    EXPECT_EQ(seen.Header("Injected"), "");
}

TEST(HttpsTest, HttpsStaysHttps) {
  // A plain HTTP peer that answers at once with an image: a TLS client fails its handshake on
  // these bytes, while a request downgraded to http would get the image.
  qm::Socket listener;
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0, 1));
  // The time-outs bound every step, so the join below cannot hang if the client never connects.
  std::thread peer([&listener] {
    qm::Socket client;
    if (!listener.Accept(client, 5000))
      return;
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: image/png\r\n\r\n" + kPng;
    client.SendAll(reply.data(), reply.size(), 5000);
    char buffer[4096];
    // Takes in what the client has sent before closing, since closing with unread data can reset
    // the connection and lose the reply.
    client.Receive(buffer, sizeof buffer, 1000);
  });
  HttpRequest request;
  request.url =
      qm::FromUtf8("https://127.0.0.1:" + std::to_string(listener.LocalPort()) + "/a.png");
  request.connectTimeoutMs = 5000;
  const HttpResult result = qm::HttpFetch(request);
  // The thread refers to the local listener and must have ended before that goes out of scope.
  // Destroying a thread that was never joined would end the program.
  peer.join();
  EXPECT_EQ(result.status, HttpStatus::TlsFailed) << qm::ToUtf8(result.error);
  EXPECT_EQ(result.url.Left(8), u"https://");
  // No HTTP reply was accepted: a status of 200 here would mean the plain bytes had been read as
  // an answer.
  EXPECT_EQ(result.statusCode, 0);
  EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpTest, FetchToHandsTheBodyOverAndStopsWhenRefused) {
  std::string got;
  const HttpResult ok = qm::HttpFetchTo(Get("/big"), [&](const char *data, std::size_t size) {
    got.append(data, size);
    return true;
  });
  ASSERT_TRUE(ok.Ok()) << qm::ToUtf8(ok.error);
  EXPECT_EQ(got, std::string(5000, 'x'));
  EXPECT_EQ(ok.bytes, 5000u);
  // The bytes went to the sink alone; only HttpFetch fills the result's body.
  EXPECT_TRUE(ok.body.empty());
  const HttpResult refused =
      qm::HttpFetchTo(Get("/big"), [](const char *, std::size_t) { return false; });
  EXPECT_EQ(refused.status, HttpStatus::WriteFailed);
}

TEST_F(HttpTest, FailuresNameTheirCause) {
  qm::Socket closed;
  // Listening first reserves a port that is free, and closing it makes connections to that port
  // fail.
  ASSERT_TRUE(closed.Listen("127.0.0.1", 0, 1));
  const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(closed.LocalPort()) + "/x";
  closed.Close();
  struct Case {
    std::string url;
    HttpFailure failure;
  };
  // A 404 is still a complete reply, hence None. The "[" without its "]" makes the URL unparsable,
  // and the ".invalid" domain is reserved so that it never resolves. The cut body has no cause of
  // its own in HttpFailure and ends as Other.
  const Case cases[] = {
      {m_server.Url("/image.png"), HttpFailure::None},
      {m_server.Url("/missing"), HttpFailure::None},
      {m_server.Url("/to-ftp"), HttpFailure::RedirectRefused},
      {"ftp://127.0.0.1/x", HttpFailure::BadScheme},
      {"http://[::1", HttpFailure::BadUrl},
      {refusedUrl, HttpFailure::Refused},
      {"http://name.invalid/x", HttpFailure::Unresolved},
      {m_server.Url("/cut"), HttpFailure::Other},
  };
  for (const Case &c : cases) {
    HttpRequest request;
    request.url = qm::FromUtf8(c.url);
    EXPECT_EQ(qm::HttpFetch(request).failure, c.failure) << c.url;
  }
}

TEST_F(HttpTest, DownloadToFileWritesBodyAndRemovesFailures) {
  const qm::test::TempFolder folder("qm_http_download");
  const fs::path &dir = folder.Path();
  const CString good = qm::FromUtf8((dir / "good.png").string());
  const CString cut = qm::FromUtf8((dir / "cut.png").string());

  const HttpResult ok = qm::HttpDownloadToFile(Get("/image.png"), good);
  ASSERT_TRUE(ok.Ok()) << qm::ToUtf8(ok.error);
  // Binary mode and a comparison of the whole content show that zero bytes and line ends reach the
  // file unchanged.
  std::ifstream in(dir / "good.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kPng);

  // The file is created before the request starts, so its absence afterwards shows that it was
  // removed, not that it was never made.
  EXPECT_EQ(qm::HttpDownloadToFile(Get("/cut"), cut).status, HttpStatus::Incomplete);
  EXPECT_FALSE(fs::exists(dir / "cut.png"));
}

} // namespace
