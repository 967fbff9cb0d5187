/*
 * Checks the digest parser with good and damaged texts, and runs whole downloads against a local
 * HTTP server. The table test gives each case its own folder holding an old file, so it shows both
 * what lands and what a refusal leaves alone. The last test cancels a running download from
 * another thread; a mutex, a condition variable and two flags keep the server's reply open until
 * the download has ended.
 */
#include "platform/VerifiedDownload.h"

#include "platform/DownloadCallback.h"

#include "tests/support/DownloadTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(VerifiedDownload, ReadsOnlyWholeSha256Digests) {
  const std::string good = test::Sha256Digest("x");
  EXPECT_TRUE(ParseSha256Digest(FromUtf8(good)));
  std::string upper = good;
  // Only the six letters of the prefix change; the colon and the hex digits stay as they were.
  upper.replace(0, 6, "SHA256");
  EXPECT_EQ(ParseSha256Digest(FromUtf8(upper)), ParseSha256Digest(FromUtf8(good)));
  // The bad texts are one digit short, one digit long, wrongly prefixed or padded, or hold "zz" in
  // place of two characters after the prefix, which keeps the length right and leaves only the hex
  // decoding to refuse them.
  for (const std::string &bad :
       {std::string(), std::string("sha256:"), good.substr(0, good.size() - 1), good + "0",
        good + "\n", "md5:" + good.substr(7), " " + good,
        good.substr(0, 10) + "zz" + good.substr(12)})
    EXPECT_FALSE(ParseSha256Digest(FromUtf8(bad))) << bad;
}

// The handler sends the same 5000 bytes for each path. "/missing" changes only the status, and
// "/short" announces 5010 bytes, so that the reply ends 10 bytes early.
TEST(VerifiedDownload, LandsOnlyAWholeReplyOfTheExpectedDigestAndSize) {
  const std::string body(5000, 'b');
  test::TestHttpServer server([&](const test::TestHttpRequest &request) {
    test::TestHttpReply reply;
    reply.body = body;
    if (request.path == "/missing")
      reply.status = 404;
    else if (request.path == "/short")
      reply.contentLength = body.size() + 10;
    return reply;
  });
  ASSERT_TRUE(server.Start().Ok());
  const auto digest = ParseSha256Digest(FromUtf8(test::Sha256Digest(body)));
  const auto other = ParseSha256Digest(FromUtf8(test::Sha256Digest("other")));
  struct Case {
    const char *path;
    std::optional<Sha256Hash> sha256;
    std::optional<std::uint64_t> size;
    const char *name;
    bool lands;
  };
  // The sizes around 5000 (4999 and 5001) come with the right digest, so the size alone decides
  // those cases. "/missing" and "/short" carry no check at all and must fail on the reply itself.
  const Case cases[] = {
      {"/file", digest, std::nullopt, "setup.bin", true},
      {"/file", digest, body.size(), "setup.bin", true},
      {"/file", std::nullopt, std::nullopt, "setup.bin", true},
      {"/file", other, std::nullopt, "setup.bin", false},
      {"/file", digest, body.size() - 1, "setup.bin", false},
      {"/file", digest, body.size() + 1, "setup.bin", false},
      {"/missing", std::nullopt, std::nullopt, "setup.bin", false},
      {"/short", std::nullopt, std::nullopt, "setup.bin", false},
      {"/file", digest, std::nullopt, "../setup.bin", false},
      {"/file", digest, std::nullopt, "..", false},
  };
  for (const Case &c : cases) {
    const test::TempFolder folder("qm_checked_download");
    const fs::path target = folder.Path() / "setup.bin";
    // The old content makes a refused download visible: the target must still read "old"
    // afterwards.
    std::ofstream(target) << "old";
    HttpRequest request;
    request.url = FromUtf8(server.Url(c.path));
    EXPECT_EQ(DownloadCheckedFile(request, folder.Path(), c.name, DownloadCheck{c.sha256, c.size}),
              c.lands)
        << c.path << " " << c.name;
    EXPECT_EQ(test::ReadBytes(target), c.lands ? body : "old") << c.path << " " << c.name;
    // Nothing but the target is left in the folder, nor beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
    // This is where "../setup.bin" would land if the name were joined to the folder unchecked.
    EXPECT_FALSE(fs::exists(folder.Path().parent_path() / "setup.bin"));
  }
}

TEST(VerifiedDownload, ACancelFromAnotherThreadStopsItAndLandsNothing) {
  // The server's callbacks hold references to these, so they are declared before it and destroyed
  // after it.
  std::mutex mutex;
  std::condition_variable changed;
  bool streaming = false, released = false;
  test::TestHttpServer server([&](const test::TestHttpRequest &) {
    test::TestHttpReply reply;
    // The announced length is 100000 and the first part of the body is 1000 bytes, which is 1
    // percent, the value awaited below.
    reply.headers = {{"Content-Length", "100000"}};
    reply.body = std::string(1000, 'b');
    reply.stream = [&](std::string &piece) {
      std::unique_lock lock(mutex);
      streaming = true;
      changed.notify_all();
      // Each further byte takes about 20 ms, so the remaining 99000 would need over half an hour:
      // the reply cannot finish by itself during the test.
      changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return released; });
      piece = "b";
      return !released;
    };
    return reply;
  });
  ASSERT_TRUE(server.Start().Ok());
  const test::TempFolder folder("qm_cancelled_download");
  std::atomic<int> percent{-1};
  std::atomic<bool> cancel{false};
  CDownloadCallback callback;
  callback.percent = &percent;
  callback.cancel = &cancel;
  HttpRequest request;
  request.url = FromUtf8(server.Url("/setup"));
  callback.Attach(request);
  // Starts as true, so that the false expected at the end can only come from the download.
  bool landed = true;
  std::thread download(
      [&] { landed = DownloadCheckedFile(request, folder.Path(), "setup.bin", DownloadCheck{}); });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return streaming; }));
  }
  // The first bytes have been counted on the download's thread.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (percent.load() < 1 && std::chrono::steady_clock::now() < limit)
    std::this_thread::yield();
  EXPECT_GE(percent.load(), 1);
  cancel = true;
  // The join comes before the release: the download has to end through the cancel flag while the
  // server is still sending.
  download.join();
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  EXPECT_FALSE(landed);
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

} // namespace
} // namespace qm
