// libcurl against the loopback test server.
#include "tests/support/TestHttpServer.h"

#include <curl/curl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// code tells how the transfer went and status what the server answered: a 404 still has CURLE_OK,
// and status stays 0 when no response line arrived.
struct Fetched {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
};

// curl may deliver one body in many calls, so the bytes are appended. They have no terminating
// zero, hence the explicit length. Returning any other count than the one received would make curl
// abort the transfer.
std::size_t Append(char *data, std::size_t size, std::size_t count, void *target) {
  static_cast<std::string *>(target)->append(data, size * count);
  return size * count;
}

// A GET, or a POST of postBody when it is given.
Fetched Fetch(const std::string &url, long timeoutMs = 10000,
              const std::string *postBody = nullptr) {
  struct Cleanup {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
  };
  const std::unique_ptr<CURL, Cleanup> curl(curl_easy_init());
  Fetched fetched;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &fetched.body);
  // The star turns proxies off for every host, so a proxy set in the environment cannot divert the
  // loopback requests.
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
  if (postBody) {
    // Setting the fields turns the request into a POST. curl keeps the pointer without copying, so
    // postBody must live until the perform call returns; the explicit size spares curl from
    // looking for a terminating zero.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, postBody->data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
  }
  // Keeps curl from using signals for its timeouts, which matters in a process with other threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  fetched.code = curl_easy_perform(curl.get());
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &fetched.status);
  return fetched;
}

// The global setup runs once, before the first easy handle of the suite, and is undone after the
// last test.
class CurlProbe : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK); }
  static void TearDownTestSuite() { curl_global_cleanup(); }
};

TEST_F(CurlProbe, GetReturnsTheBytesTheServerSent) {
  std::string binary;
  // As 7 and 256 share no factor, the pattern runs through all 256 byte values, zero included,
  // before it repeats. A body treated as text would be cut at the first byte.
  for (int i = 0; i < 300000; ++i)
    binary += static_cast<char>(i * 7 % 256);
  qm::test::TestHttpServer server([&binary](const qm::test::TestHttpRequest &request) {
    qm::test::TestHttpReply reply;
    if (request.path == "/data.bin") {
      reply.headers = {{"Content-Type", "application/octet-stream"}};
      reply.body = binary;
    } else if (request.path == "/short") {
      // Four bytes are sent where 100 are announced, so curl sees the connection end early and
      // reports a partial file.
      reply.body = "half";
      reply.contentLength = 100;
    } else if (request.path == "/cut") {
      // The fetch of this path expects an empty body, so the cut after ten bytes has to fall
      // before the body begins.
      reply.body = std::string(1000, 'x');
      reply.cutAfter = 10;
    } else {
      reply.status = 404;
      reply.body = "missing";
    }
    return reply;
  });
  ASSERT_TRUE(server.Start());

  const Fetched data = Fetch(server.Url("/data.bin?x=1"));
  EXPECT_EQ(data.code, CURLE_OK) << curl_easy_strerror(data.code);
  EXPECT_EQ(data.status, 200);
  // Compared inside EXPECT_TRUE so that a failure prints the size and not 300000 bytes of binary.
  EXPECT_TRUE(data.body == binary) << data.body.size() << " bytes";

  const Fetched missing = Fetch(server.Url("/nothing"));
  EXPECT_EQ(missing.code, CURLE_OK);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "missing");

  const Fetched shortBody = Fetch(server.Url("/short"));
  EXPECT_EQ(shortBody.code, CURLE_PARTIAL_FILE) << curl_easy_strerror(shortBody.code);
  EXPECT_EQ(shortBody.body, "half");

  const Fetched cut = Fetch(server.Url("/cut"));
  EXPECT_NE(cut.code, CURLE_OK);
  EXPECT_TRUE(cut.body.empty());

  // All four fetches reached the server, the failed ones too, and are listed in the order they
  // were made. The query is split from the path at the question mark.
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/data.bin");
  EXPECT_EQ(requests[0].query, "x=1");
  EXPECT_EQ(requests[0].Header("host"), "127.0.0.1:" + std::to_string(server.Port()));
}

TEST_F(CurlProbe, PostsABodyAndTimesOutOnASlowReply) {
  qm::test::TestHttpServer server([](const qm::test::TestHttpRequest &request) {
    qm::test::TestHttpReply reply;
    if (request.path == "/slow")
      reply.delay = std::chrono::milliseconds(3000);
    reply.body = request.method + " " + std::to_string(request.body.size());
    return reply;
  });
  ASSERT_TRUE(server.Start());

  // Large enough for curl to ask "Expect: 100-continue" first.
  const std::string body(3 << 20, 'p');
  // The body is 3 * 1048576 = 3145728 bytes, so the expected answer is "POST 3145728".
  const Fetched posted = Fetch(server.Url("/upload"), 10000, &body);
  EXPECT_EQ(posted.code, CURLE_OK) << curl_easy_strerror(posted.code);
  EXPECT_EQ(posted.body, "POST " + std::to_string(body.size()));

  // The limit of 200 ms runs out well before the 3000 ms delay. The request itself has been
  // received by then, which is why two requests are counted below.
  const Fetched slow = Fetch(server.Url("/slow"), 200);
  EXPECT_EQ(slow.code, CURLE_OPERATION_TIMEDOUT) << curl_easy_strerror(slow.code);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].body == body);
}

TEST_F(CurlProbe, FailsAgainstAStoppedServer) {
  qm::test::TestHttpServer server(
      [](const qm::test::TestHttpRequest &) { return qm::test::TestHttpReply{}; });
  ASSERT_TRUE(server.Start());
  // The address is taken while the server still runs; once it has stopped nothing listens on that
  // port and the connection is refused.
  const std::string url = server.Url("/");
  server.Stop();
  EXPECT_EQ(Fetch(url).code, CURLE_COULDNT_CONNECT);
}

} // namespace
