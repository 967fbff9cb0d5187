/*
 * Exercises the parsing of the two JSON replies, the error texts, the loopback check and the HTTP
 * client. The parser cases feed literal strings, while the HttpClient fixture starts a test server
 * whose handler picks a reply by path. The server's record of requests then shows what the client
 * put on the wire, headers and HTTP version included. For https a TLS front with a chosen
 * certificate stands before the same server.
 */
#include "addinhall/PluginCatalog.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestTls.h"

#include <gtest/gtest.h>

#include <atomic>

namespace qm::addin {
namespace {

// The bit "none" leaves the member out altogether, whereas "" writes an empty one, so the two
// cases stay distinct. name goes into the JSON unescaped and must not hold quotes or backslashes.
std::string Element(const std::string &name, const std::string &bit) {
  return R"({"server_name":"s","plugin_name":")" + name + R"(","address":"http://a/)" + name +
         R"(","version":"1.0")" + (bit == "none" ? std::string() : R"(,"bit":")" + bit + "\"") +
         "}";
}

TEST(PluginList, KeepsOnlyElementsBuiltForTheHost) {
  // For a 64-bit host a and f match, for a 32-bit one only b; c, d and e carry an unknown, an
  // empty and no bit, and drop out for both.
  const std::string reply = R"({"quorvelts":[)" + Element("a", "64") + "," + Element("b", "32") +
                            "," + Element("c", "x") + "," + Element("d", "") + "," +
                            Element("e", "none") + "," + Element("f", "64") + "]}";
  std::vector<PluginListEntry> entries;
  ASSERT_TRUE(ParsePluginList(reply, true, entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].pluginName, u"a");
  EXPECT_EQ(entries[0].serverName, u"s");
  EXPECT_EQ(entries[0].address, u"http://a/a");
  EXPECT_EQ(entries[0].version, u"1.0");
  EXPECT_EQ(entries[1].pluginName, u"f");
  // The vector goes in again with its two old entries; a size of 1 shows that the parser replaces
  // the contents instead of appending.
  ASSERT_TRUE(ParsePluginList(reply, false, entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].pluginName, u"b");
}

TEST(PluginList, ReadsKoreanNamesWhole) {
  std::vector<PluginListEntry> entries;
  // Four syllables of three UTF-8 bytes each must come out as four UTF-16 units, so a byte-wise
  // conversion would fail here.
  ASSERT_TRUE(
      ParsePluginList(R"({"quorvelts":[)" + Element("밸브제어", "64") + "]}", true, entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].pluginName, u"밸브제어");
}

TEST(PluginList, ReadsRepliesAsTheirShapeSays) {
  struct Case {
    const char *reply;
    bool parses;
    std::size_t entries;
  };
  // Three outcomes are told apart: a missing or non-array "quorvelts" parses as an empty list, a
  // wrongly typed element or member fails the parse, and an element that merely lacks members
  // still counts as an entry.
  const Case cases[] = {
      {R"({"other":[]})", true, 0},
      {R"({"quorvelts":{"a":1}})", true, 0},
      {R"({"quorvelts":[]})", true, 0},
      {"plain text, not JSON", false, 0},
      {"", false, 0},
      {R"({"quorvelts":[1]})", false, 0},
      {R"({"quorvelts":[{"plugin_name":7,"bit":"64"}]})", false, 0},
      {R"({"quorvelts":[{"plugin_name":"a","bit":64}]})", false, 0},
      {R"({"quorvelts":[{"plugin_name":"a","bit":"64"}]})", true, 1},
  };
  for (const Case &c : cases) {
    std::vector<PluginListEntry> entries;
    EXPECT_EQ(ParsePluginList(c.reply, true, entries), c.parses) << c.reply;
    EXPECT_EQ(entries.size(), c.entries) << c.reply;
  }
}

TEST(ReleaseInfo, ReadsTextsAndAssets) {
  ReleaseInfo release;
  // 5000000000 does not fit 32 bits, so a size narrowed on the way would show. The second asset
  // covers a size of 0 and an absent digest, both of which are accepted.
  ASSERT_TRUE(ParseReleaseInfo(
      R"({"name":"Valve","tag_name":"v1.2","html_url":"https://h/r","body":"notes",
          "assets":[{"browser_download_url":"http://h/a.so","name":"a.so","size":5000000000,
                     "digest":"sha256:00"},
                    {"browser_download_url":"http://h/b.txt","name":"b.txt","size":0}]})",
      release));
  EXPECT_EQ(release.name, u"Valve");
  EXPECT_EQ(release.tag, u"v1.2");
  EXPECT_EQ(release.pageUrl, u"https://h/r");
  EXPECT_EQ(release.notes, u"notes");
  ASSERT_EQ(release.assets.size(), 2u);
  EXPECT_EQ(release.assets[0].url, u"http://h/a.so");
  EXPECT_EQ(release.assets[0].name, u"a.so");
  EXPECT_EQ(release.assets[0].size, 5000000000);
  EXPECT_EQ(release.assets[0].digest, u"sha256:00");
  EXPECT_EQ(release.assets[1].size, 0);
  EXPECT_TRUE(release.assets[1].digest.IsEmpty());
}

TEST(ReleaseInfo, RefusesWrongTypesAndSizes) {
  // 18446744073709551615 is 2^64 - 1: an integer and not negative, yet too large for the signed
  // 64-bit size, where a plain cast would turn it into -1.
  const char *const replies[] = {
      "not json",
      "[1,2]",
      R"({"name":3})",
      R"({"assets":{}})",
      R"({"assets":[7]})",
      R"({"assets":[{"name":"a"}]})",
      R"({"assets":[{"name":"a","size":-1}]})",
      R"({"assets":[{"name":"a","size":1.5}]})",
      R"({"assets":[{"name":"a","size":"12"}]})",
      R"({"assets":[{"name":"a","size":18446744073709551615}]})",
      R"({"assets":[{"name":4,"size":1}]})",
  };
  for (const char *reply : replies) {
    ReleaseInfo release;
    // A failed parse must also clear the caller's object, or the name of an earlier release could
    // be taken for the new one.
    release.name = u"stale";
    EXPECT_FALSE(ParseReleaseInfo(reply, release)) << reply;
    EXPECT_TRUE(release.name.IsEmpty()) << reply;
    EXPECT_TRUE(release.assets.empty()) << reply;
  }
}

TEST(InternetError, NamesKnownCodesAndOnlyThose) {
  struct Case {
    std::uint32_t code;
    const char16_t *text;
  };
  // 12154 and 12003 have no constant in the header: the first still has a text, the second gets
  // the default, and so does the success code 0.
  const Case cases[] = {
      {12029, u"(Cannot connect)"},
      {12154, u"(Invalid Query Request)"},
      {12003, u"UnKnown"},
      {12045, u"(Invalid CA Cert)"},
      {12006, u"(Unrecognized Scheme : Please check the URL name in 'Kelvore.ini'.)"},
      {0, u"UnKnown"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FormatInternetError(c.code), CString(c.text)) << c.code;
}

TEST(LoopbackUrl, KnowsTheLoopbackHosts) {
  struct Case {
    const char16_t *url;
    bool loopback;
  };
  const Case cases[] = {
      {u"http://127.0.0.1:8080", true},      {u"https://localhost/x", true},
      {u"http://[::1]:80/", true},           {u"http://127.evil.example", false},
      {u"http://example.com:80", false},     {u"http://u@127.0.0.1", true},
      {u"http://127.0.0.1.example/", false}, {u"127.0.0.1", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsLoopbackUrl(c.url), c.loopback) << ToUtf8(c.url);
}

class HttpClient : public ::testing::Test {
protected:
  test::TestHttpServer server{[this](const test::TestHttpRequest &request) {
    test::TestHttpReply reply;
    if (request.path == "/list.json") {
      // Echoing the target lets a test compare path and query exactly as they arrived.
      reply.body = "{\"q\":\"" + request.target + "\"}";
    } else if (request.path == "/korean") {
      // Split inside a character, sent in pieces.
      const std::string text = "{\"quorvelts\":[" + Element("가나다", "64") + "]}";
      // The stream is read after the handler has returned, so the position cannot be a local
      // captured by reference; the shared pointer also lets the non-mutable lambda advance it.
      auto at = std::make_shared<std::size_t>(0);
      reply.stream = [text, at](std::string &piece) {
        if (*at >= text.size())
          return false;
        piece = text.substr(*at, 1);
        ++*at;
        return true;
      };
    } else if (request.path == "/endless") {
      // The stream does not report an end, so the client has to stop reading by itself.
      reply.stream = [](std::string &piece) {
        piece.assign(64 * 1024, ' ');
        return true;
      };
    } else if (request.path == "/to-ftp") {
      reply.status = 302;
      reply.headers = {{"Location", "ftp://127.0.0.1/x"}};
    } else {
      reply.status = 404;
    }
    return reply;
  }};
  void SetUp() override { ASSERT_TRUE(server.Start()); }
  CString Url(const std::string &target) const { return FromUtf8(server.Url(target)); }
};

TEST_F(HttpClient, AsksForThePathAndQueryOnTheGivenPort) {
  std::string reply;
  ASSERT_EQ(HttpRequestText(Url("/list.json?a=1&b=2"), u"GET", {}, reply), 0u);
  EXPECT_EQ(reply, R"({"q":"/list.json?a=1&b=2"})");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "GET");
  EXPECT_EQ(server.Requests()[0].version, "HTTP/1.1");
  // The header values are compared as they stand, odd spelling included, so a change to what the
  // client sends shows here.
  EXPECT_EQ(server.Requests()[0].Header("Accept"), "text*/*");
  EXPECT_EQ(server.Requests()[0].Header("User-Agent"),
            "Mozilla/4.0 (compatible; MSIE 5.0;* Windows NT)");
  EXPECT_EQ(server.Requests()[0].Header("Content-type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpClient, MapsFailuresToTheirCodes) {
  // Started only to obtain a port and then stopped, so that a connection to its URL is refused.
  test::TestHttpServer closed([](const test::TestHttpRequest &) { return test::TestHttpReply(); });
  ASSERT_TRUE(closed.Start());
  const CString refused = FromUtf8(closed.Url("/x"));
  closed.Stop();
  struct Case {
    CString url;
    std::uint32_t code;
  };
  // The top-level domain .invalid is reserved and does not resolve, so that case needs no real
  // host name.
  const Case cases[] = {
      {u"ftp://127.0.0.1/x", kErrorUnrecognizedScheme},
      {u"no url at all", kErrorInvalidUrl},
      {refused, kErrorCannotConnect},
      {Url("/to-ftp"), kErrorRedirectFailed},
      {u"http://name.invalid/x", kErrorNameNotResolved},
  };
  for (const Case &c : cases) {
    // The old text must be gone after a failure, or a caller could mistake it for a reply.
    std::string reply = "stale";
    EXPECT_EQ(HttpRequestText(c.url, u"GET", {}, reply), c.code) << ToUtf8(c.url);
    EXPECT_TRUE(reply.empty());
  }
  // Only the redirecting request reached the server: ftp sent nothing.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpClient, ListPostReadsSlowPiecesWholeAndCutsAnEndlessReply) {
  std::vector<PluginListEntry> entries;
  ASSERT_TRUE(ParsePluginList(PluginListHttpPost(Url(""), u"/korean"), true, entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].pluginName, u"가나다");
  // Taken before the posts below add requests of their own, so the count of 1 belongs to the first
  // post.
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].version, "HTTP/1.0");
  EXPECT_EQ(requests[0].Header("User-Agent"), "QMRVEL WORLD");

  EXPECT_TRUE(PluginListHttpPost(Url(""), u"/endless").empty());
  EXPECT_TRUE(PluginListHttpPost(Url(""), u"/missing").empty());
  EXPECT_TRUE(PluginListHttpPost(u"", u"/korean").empty());
}

TEST_F(HttpClient, HttpsChecksTheServersCertificate) {
  test::TempFolder folder("qm_addin_tls");
  const test::TestCertificates certificates(folder.Path());
  const CString ca = FromUtf8(certificates.CaFile());
  struct Case {
    const char *what;
    // Only a reference: certificates owns the identities and has to outlive the table.
    const test::TestServerIdentity &identity;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"good", certificates.Good(), 0},
      {"unknown authority", certificates.Unknown(), kErrorCertAuthority},
      {"wrong name", certificates.WrongName(), kErrorCertName},
      {"expired", certificates.Expired(), kErrorCertDate},
  };
  for (const Case &c : cases) {
    test::TestTlsFront front(server.Port(), c.identity);
    ASSERT_TRUE(front.Start());
    std::string reply;
    EXPECT_EQ(HttpRequestText(FromUtf8(front.Url("/list.json?s=1")), u"GET", {}, reply, ca), c.code)
        << c.what;
    // A refused certificate must end the request before a reply is read, so reply is empty for
    // each code but 0.
    EXPECT_EQ(reply, c.code == 0 ? R"({"q":"/list.json?s=1"})" : "") << c.what;
  }
  EXPECT_EQ(FormatInternetError(kErrorCertName), u"(Sec Cert CN Invalid)");
  EXPECT_EQ(FormatInternetError(kErrorCertDate), u"(Sec Cert Date Invalid)");
  // Without the test's authority even the good certificate is refused.
  test::TestTlsFront front(server.Port(), certificates.Good());
  ASSERT_TRUE(front.Start());
  std::string reply;
  EXPECT_EQ(HttpRequestText(FromUtf8(front.Url("/list.json")), u"GET", {}, reply),
            kErrorCertAuthority);
}

} // namespace
} // namespace qm::addin
