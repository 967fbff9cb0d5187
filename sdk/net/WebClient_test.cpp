/*
 * Checks how the fields of a web request are taken from its method, target, protocol and header
 * lines, and how a reply is filled and reset. The request tests call ReadRequestFields directly
 * with made-up lines, so no socket or server is involved. They pin down the normalizing of values,
 * the reading of odd content lengths, and the exact line length at which a request is refused with
 * 431.
 */
#include "sdk/net/WebClient.h"

#include "platform/Utf.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

TEST(WebRequestFields, HeaderValuesAreKeptTrimmedLowerCasedAndCut) {
  WebRequestStruct request;
  // Header names are given in mixed case on purpose: they must be recognized whatever their case.
  // The host loses its blanks, capitals and port, while the method and protocol keep their
  // capitals.
  ASSERT_EQ(ReadRequestFields(request, "POST", "/app/web/login", "HTTP/1.1",
                              {{"Host", " Example.org:8080 "},
                               {"connection", "Keep-Alive"},
                               {"CONTENT-TYPE", "text/plain; Charset=UTF-8"},
                               {"Accept", "Text/HTML"},
                               {"Content-Length", "17abc"},
                               {"Cookie", "userid:tom logined:true"},
                               {"X-Other", "ignored"}}),
            0);
  EXPECT_EQ(Utf8(request.method), "POST");
  EXPECT_EQ(Utf8(request.target), "/app/web/login");
  EXPECT_EQ(Utf8(request.protocol), "HTTP/1.1");
  EXPECT_EQ(Utf8(request.host), "example.org");
  EXPECT_EQ(Utf8(request.connection), "keep-alive");
  EXPECT_EQ(Utf8(request.contentType), "text/plain; charset=utf-8");
  EXPECT_EQ(Utf8(request.charset), "utf-8");
  EXPECT_EQ(Utf8(request.accept), "text/html");
  EXPECT_EQ(request.contentLength, 17);
  EXPECT_EQ(Utf8(request.cookieLine), "Cookie: userid:tom logined:true");
}

TEST(WebRequestFields, ContentLengthsReadTheirLeadingNumberAndNeverGoNegative) {
  // Leading blanks are skipped and reading stops at the first non-digit. Negative numbers and
  // texts without a number give 0, and a number beyond 64 bits stops at the largest value instead
  // of wrapping.
  const std::pair<const char *, std::int64_t> cases[] = {
      {"17abc", 17}, {" \t42", 42},
      {"-2", 0},     {"\t-99999", 0},
      {"x", 0},      {"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto &[text, want] : cases) {
    WebRequestStruct request;
    ASSERT_EQ(ReadRequestFields(request, "POST", "/", "HTTP/1.1", {{"Content-Length", text}}), 0);
    EXPECT_EQ(request.contentLength, want) << text;
  }
}

TEST(WebRequestFields, MethodsAndTheBackslashEscapeOfBrowsers) {
  struct Case {
    const char *method;
    const char *target;
    const char *agent;
    const char *wantMethod;
    const char *wantTarget;
  };
  // The first two rows differ only in the user agent: a browser's target is rewritten, curl's
  // stays as sent. The agent is recognized in lower case too. Methods other than GET and POST
  // become "NONE".
  const Case cases[] = {
      {"GET", "/a/%5Cb", "Mozilla/5.0", "GET", "/b"},
      {"GET", "/a/%5Cb", "curl/8", "GET", "/a/%5Cb"},
      {"GET", "/%5C..", "Mozilla/5.0", "GET", "//.."},
      {"GET", "/x%5Cy%5Cz", "mozilla", "GET", "/x/y/z"},
      {"HEAD", "/", "", "NONE", "/"},
      {"PUT", "/", "", "NONE", "/"},
      {"POST", "/p", "", "POST", "/p"},
  };
  for (const Case &c : cases) {
    WebRequestStruct request;
    ASSERT_EQ(ReadRequestFields(request, c.method, c.target, "HTTP/1.1", {{"User-Agent", c.agent}}),
              0);
    EXPECT_EQ(Utf8(request.method), c.wantMethod) << c.method;
    EXPECT_EQ(Utf8(request.target), c.wantTarget) << c.target << " " << c.agent;
  }
}

TEST(WebRequestFields, LinesOfTheLimitOrLongerAreRefused) {
  const std::string line = "GET  HTTP/1.1"; // 13 bytes without the target
  struct Case {
    std::size_t target;
    std::size_t header;
    int result;
  };
  // A target of 1010 bytes makes a request line of 1023, which passes; 1011 makes 1024, which is
  // refused. For the header, "X", the colon and the blank take 3 bytes, so a value of 1020 passes
  // and one of 1021 does not.
  for (const Case &c : {Case{1024 - 13 - 1, 1, 0}, Case{1024 - 13, 1, 431},
                        Case{1, 1024 - 2 - 1 - 1, 0}, Case{1, 1024 - 2 - 1, 431}}) {
    WebRequestStruct request;
    // Set beforehand so that a refused request can be seen to leave the record untouched.
    request.host = u"kept";
    const int result = ReadRequestFields(request, "GET", std::string(c.target, 'a'), "HTTP/1.1",
                                         {{"X", std::string(c.header, 'b')}});
    EXPECT_EQ(result, c.result) << c.target << " " << c.header;
    if (result != 0) {
      EXPECT_EQ(Utf8(request.host), "kept") << "nothing is taken";
    }
  }
}

TEST(WebReply, TextBodiesAreUtf8AndAResetReturnsToTheDefaults) {
  WebReplyStruct reply;
  reply.SetText(u"가a", u"text/html");
  // The length counts UTF-8 bytes, not characters: 3 for the Hangul syllable and 1 for the "a".
  EXPECT_EQ(reply.bodyLength, 4);
  // The literal is split because a hex escape takes every hex digit that follows; joined, "\x80a"
  // would be read as one escape.
  EXPECT_EQ(std::string(reply.body.begin(), reply.body.end()), "\xEA\xB0\x80"
                                                               "a");
  // Moves more fields off their defaults, so that the checks below show Reset restoring them and
  // not merely finding them unchanged.
  reply.status = u"204";
  reply.cookie = u"c";
  reply.contentKind = 4;
  reply.Reset();
  EXPECT_EQ(reply.bodyLength, 0);
  EXPECT_TRUE(reply.body.empty());
  EXPECT_EQ(Utf8(reply.status), "200");
  EXPECT_EQ(Utf8(reply.reason), "OK");
  EXPECT_TRUE(reply.cookie.IsEmpty());
  EXPECT_TRUE(reply.contentType.IsEmpty());
  EXPECT_EQ(reply.contentKind, 0);
}

} // namespace
