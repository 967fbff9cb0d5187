/*
 * Checks how the web server reads REST parameters, how it keeps login sessions, and which header
 * lines a reply carries. The parameter tests call the readers directly with text. The session
 * tests open tokens on a CWebServer, put them into cookie lines and ask GetCookieUserId who is
 * logged in, moving a clock of their own instead of waiting. The last tests start a project's
 * server with a dispatch hook that fills the reply, then send raw requests over a socket, because
 * the exact header bytes matter.
 */
#include "sdk/net/WebServer.h"

#include "platform/Utf.h"
#include "sdk/net/WebRest.h"
#include "tests/support/Utf8Text.h"
#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using qm::test::OnDatabaseWorker;
using qm::test::RawConnection;
using qm::test::StatusLine;
using qm::test::WebProject;

// An item is matched by prefix first and its value is read afterwards. In
// "page=p1&variable=v&pageNo=3" the item "pageNo=3" begins with "page", so it replaces "p1", but
// its own key is not "page" and the value ends up empty. Splitting at "&" and trimming come before
// decoding, and decoding runs once: "%2541" gives "%41", and "a%26b%3Dc" stays one value.
// Incomplete escapes such as "%4" stay as written.
TEST(RestParameters, ItemsGoToTheFirstKeyTheyBeginWithAndTheLastCounts) {
  struct Case {
    const char16_t *text;
    // When true, the first item that fits no key ends the reading: "tagid=a&other=1&value=2"
    // leaves value empty. When false, that item is passed over and value becomes "2".
    bool refuse;
    std::vector<std::string> values; // devicekey, variable, tagid, value, page
    // Expected only where refuse is true and an item fitted no key, which includes a key in the
    // wrong case and an item of blanks.
    bool unknown;
  };
  const Case cases[] = {
      {u"", true, {"", "", "", "", ""}, false},
      {u"&&tagid=a&&", true, {"", "", "a", "", ""}, false},
      {u"  tagid = a  ", true, {"", "", "", "", ""}, false},
      {u"tagid=  a b  ", true, {"", "", "a b", "", ""}, false},
      {u"tagid=a&   &value=1", true, {"", "", "a", "", ""}, true},
      {u"tagid=a&tagid=", true, {"", "", "", "", ""}, false},
      {u"value=a=b", true, {"", "", "", "a=b", ""}, false},
      {u"TAGID=a", true, {"", "", "", "", ""}, true},
      {u"value=%41+b", true, {"", "", "", "A+b", ""}, false},
      {u"tagid=pump%20on", true, {"", "", "pump on", "", ""}, false},
      {u"tagid=%ED%83%B1%ED%81%AC", true, {"", "", "\xED\x83\xB1\xED\x81\xAC", "", ""}, false},
      {u"value=a%26b%3Dc&tagid=%2541", true, {"", "", "%41", "a&b=c", ""}, false},
      {u"value=100%&tagid=%4", true, {"", "", "%4", "100%", ""}, false},
      {u"value=%zz%4g%%41", true, {"", "", "", "%zz%4g%A", ""}, false},
      {u"value= %20a%20 ", true, {"", "", "", " a ", ""}, false},
      {u"page=p1&variable=v&pageNo=3", true, {"", "v", "", "", ""}, false},
      {u"tagid=a&other=1&value=2", true, {"", "", "a", "", ""}, true},
      {u"tagid=a&other=1&value=2", false, {"", "", "a", "2", ""}, false},
  };
  for (const Case &c : cases) {
    const RestParameters read = ReadRestParameters(
        c.text, {u"devicekey", u"variable", u"tagid", u"value", u"page"}, c.refuse);
    std::vector<std::string> values;
    for (const CString &value : read.values)
      values.push_back(Utf8(value));
    EXPECT_EQ(values, c.values) << qm::Utf16ToUtf8(c.text);
    EXPECT_EQ(read.unknown, c.unknown) << qm::Utf16ToUtf8(c.text);
  }
}

// The key must match up to the first "=" exactly, so "page = a" gives nothing because of the blank
// after the key. Later "=" signs belong to the value, which is trimmed: "page= a =b " gives "a
// =b".
TEST(RestParameters, AValueIsTakenOnlyForItsOwnKey) {
  struct Case {
    const char16_t *key;
    const char16_t *item;
    const char *value;
  };
  for (const Case &c :
       {Case{u"page", u"page=a", "a"}, Case{u"page", u"pageNo=3", ""}, Case{u"page", u"page", ""},
        Case{u"page", u"=page", ""}, Case{u"page", u"page = a", ""},
        Case{u"page", u"page= a =b ", "a =b"}, Case{u"page", u"", ""}})
    EXPECT_EQ(Utf8(CWebServer::GetParameterValue(c.key, c.item)), c.value)
        << qm::Utf16ToUtf8(c.item);
}

// A user may hold several live tokens at once, and each counts only together with the user it was
// opened for: tom's name with ann's token gives "none".
TEST(RestSessions, TheCookieNamesAUserOnlyWithThatUsersLiveToken) {
  CWebServer server;
  const CString tom = server.OpenSession(u"tom");
  const CString ann = server.OpenSession(u"ann");
  const CString tom2 = server.OpenSession(u"tom");
  EXPECT_EQ(tom.GetLength(), 32) << "128 bits in hex";
  EXPECT_NE(tom, tom2);
  // Builds the line in the form the server reads back, such as "Cookie: userid:tom logined:true
  // session:" followed by the token.
  const auto line = [](const char *user, const CString &token) {
    return CString(
               qm::Utf8ToUtf16(std::string("Cookie: userid:") + user + " logined:true session:")) +
           token;
  };
  struct Case {
    CString cookie;
    const char *user;
  };
  const Case cases[] = {
      {u"", "none"},
      {u"Cookie: theme:dark", "none"},
      {u"Cookie: userid:none logined:false", "none"},
      {u"Cookie: userid:tom logined:true", "none"},
      {line("tom", u"0123456789abcdef0123456789abcdef"), "none"},
      {line("tom", ann), "none"},
      {line("tom", tom), "tom"},
      {line("tom", tom2), "tom"},
      {line("ann", ann), "ann"},
      {line("ann", ann) + u"; other=1", "ann"},
      {u"Cookie: xsession:" + tom + u" userid:tom logined:true", "none"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Utf8(server.GetCookieUserId(c.cookie)), c.user) << Utf8(c.cookie);
  // Logging out with one cookie ends that token alone; tom's second session goes on until
  // CloseUserSessions ends whatever he has left, without touching ann's.
  server.CloseSession(line("tom", tom));
  EXPECT_EQ(Utf8(server.GetCookieUserId(line("tom", tom))), "none");
  EXPECT_EQ(Utf8(server.GetCookieUserId(line("tom", tom2))), "tom");
  server.CloseUserSessions(u"tom");
  EXPECT_EQ(Utf8(server.GetCookieUserId(line("tom", tom2))), "none");
  EXPECT_EQ(Utf8(server.GetCookieUserId(line("ann", ann))), "ann");
  server.CloseAllSessions();
  EXPECT_EQ(Utf8(server.GetCookieUserId(line("ann", ann))), "none");
}

// Shared by the two tests below; the token comes last, directly after "session:".
CString SessionLine(const char *user, const CString &token) {
  return CString(
             qm::Utf8ToUtf16(std::string("Cookie: userid:") + user + " logined:true session:")) +
         token;
}

// Covers two separate limits: the idle time, which a successful lookup renews, and the number of
// sessions per user, which OpenSession keeps by dropping one.
TEST(RestSessions, AnIdleSessionExpiresAndAUserHoldsABoundedNumber) {
  using std::chrono::hours;
  using std::chrono::minutes;
  CWebServer server;
  auto now = std::chrono::steady_clock::time_point() + hours(1000);
  // The clock refers to the local variable, so every change to now below is the time the server
  // reads next.
  server.SetSessionClock([&now] { return now; });
  const CString tom = server.OpenSession(u"tom");
  const CString idle = server.OpenSession(u"tom");
  // Each use starts the idle time again.
  for (int i = 0; i < 3; ++i) {
    // One minute short of the limit each time. Three rounds add up to far more than the limit, so
    // tom's token lives only because it is looked up in each round, while the idle one runs out.
    now += hours(CWebServer::kSessionHours) - minutes(1);
    EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("tom", tom))), "tom") << i;
  }
  EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("tom", idle))), "none");
  now += hours(CWebServer::kSessionHours) + minutes(1);
  EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("tom", tom))), "none");
  // Turning the clock back makes the token's age less than the limit again. It must still be
  // refused, which shows that expiry removed the session and did not merely compare times.
  now -= hours(1);
  EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("tom", tom))), "none") << "closed for good";

  // The user's session used longest ago gives way to a new one; other users keep theirs.
  const CString bob = server.OpenSession(u"bob");
  std::vector<CString> ann;
  // Fills ann's allowance with sessions one minute apart, so that their order of last use is
  // certain and ann[0] is the oldest.
  for (std::size_t i = 0; i < CWebServer::kUserSessionLimit; ++i) {
    now += minutes(1);
    ann.push_back(server.OpenSession(u"ann"));
  }
  now += minutes(1);
  // This lookup renews ann[0] and leaves ann[1] as the one used longest ago, so opening one more
  // session must end ann[1] and no other.
  EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("ann", ann[0]))), "ann");
  const CString extra = server.OpenSession(u"ann");
  EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("ann", ann[0]))), "ann");
  EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("ann", ann[1]))), "none");
  for (std::size_t i = 2; i < ann.size(); ++i)
    EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("ann", ann[i]))), "ann") << i;
  EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("ann", extra))), "ann");
  EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("bob", bob))), "bob");
}

TEST(RestSessions, TheIdleTimeComesFromTheSetting) {
  using std::chrono::hours;
  using std::chrono::minutes;
  struct Case {
    const char16_t *setting;
    int hours; // the idle time a session outlives by less than a minute
  };
  // An empty setting, zero and text that is not wholly a number fall back to the default; "2h" is
  // not read as 2.
  const Case cases[] = {{u"1", 1},
                        {u"30", 30},
                        {u"", CWebServer::kSessionHours},
                        {u"0", CWebServer::kSessionHours},
                        {u"2h", CWebServer::kSessionHours}};
  WebProject web;
  web.Start();
  CDBManager &database = web.Database();
  for (const Case &c : cases) {
    web.Set(u"WebSessionHours", c.setting);
    OnDatabaseWorker(database, [&] {
      CWebServer &server = web.Server();
      auto now = std::chrono::steady_clock::time_point() + hours(1000);
      server.SetSessionClock([&now] { return now; });
      const CString token = server.OpenSession(u"tom");
      // With the setting "1" this is 59 minutes, still inside the limit. The lookup renews the
      // session, so the next step has to pass the whole limit by itself: 61 minutes.
      now += hours(c.hours) - minutes(1);
      EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("tom", token))), "tom") << Utf8(c.setting);
      now += hours(c.hours) + minutes(1);
      EXPECT_EQ(Utf8(server.GetCookieUserId(SessionLine("tom", token))), "none") << Utf8(c.setting);
      // The clock set above refers to now, which ends with this block. The server outlives it and
      // goes on to the next case, so it needs a clock that holds no reference.
      server.SetSessionClock([] { return std::chrono::steady_clock::now(); });
    });
  }
}

// A server whose unknown paths answer what the test sets.
class WebReplies : public ::testing::Test {
protected:
  // The hook has to be in place before the server starts to take requests.
  void StartWith(CWebServer::DispatchHook hook) {
    web.Server().SetDispatchHook(std::move(hook));
    web.Start();
  }
  WebProject web;
};

TEST_F(WebReplies, TheHeaderOfAJsonReply) {
  StartWith([](int kind, WebClientStruct &client) {
    if (kind == kRestExtension)
      // { "RESULT":"OK" , "RESULT_CODE":"RESULT_OK" } is 57 bytes with its blanks... built here
      // so that the test does not depend on the builder's spacing.
      client.reply.SetText(CString(u'x', 57), kJsonType);
  });
  RawConnection raw(web.Port());
  ASSERT_TRUE(raw.Send("GET /ext?a=1 HTTP/1.1\r\nHost: a\r\n\r\n"));
  const auto [header, body] = raw.ReadReply();
  EXPECT_EQ(body.size(), 57u);
  EXPECT_EQ(StatusLine(header), "HTTP/1.1 200 OK");
  for (const char *line :
       {"\r\nContent-Length: 57\r\n", "\r\nContent-Type: application/json; charset=UTF-8\r\n",
        "\r\nServer: Quillmar Server\r\n", "\r\nX-Content-Type-Options: nosniff\r\n", " GMT\r\n"})
    EXPECT_NE(header.find(line), std::string::npos) << line << header;
  EXPECT_NE(header.find("\r\nDate: "), std::string::npos);
  EXPECT_EQ(header.find("\n\n"), std::string::npos) << "every line ends with CR LF";
}

// The hook's cookie holds a line break and a ";" on purpose. The expected line shows CR, LF and
// ";" taken out, so the text stays within one Set-Cookie line and adds no attribute of its own.
TEST_F(WebReplies, OnlyAFirstReplyToABrowserWithoutCookieSaysLoggedOut) {
  StartWith([](int kind, WebClientStruct &client) {
    if (kind == kRestExtension && client.restPath == u"/setcookie")
      client.reply.cookie = u"userid:tom logined:true\r\nX-Evil: 1; Max-Age=0";
  });
  const std::string loggedOut =
      "Set-Cookie: userid:none logined : false; Path=/; HttpOnly; SameSite=Strict\r\n";
  struct Case {
    const char *first;
    const char *second;
    // Whether the first reply must carry the logged-out cookie; a request that brings a Cookie
    // line must not get it.
    bool firstOut;
    const char *secondCookie; // expected Set-Cookie line of the second reply, or null
  };
  const Case cases[] = {
      {"GET /www/index.html HTTP/1.1\r\nHost: a\r\n\r\n",
       "GET /www/index.html HTTP/1.1\r\nHost: a\r\n\r\n", true, nullptr},
      {"GET /www/index.html HTTP/1.1\r\nHost: a\r\nCookie: userid:tom logined:true "
       "session:1\r\n\r\n",
       "GET /www/index.html HTTP/1.1\r\nHost: a\r\n\r\n", false, nullptr},
      {"GET /x?y HTTP/1.1\r\nHost: a\r\n\r\n", "GET /setcookie?y HTTP/1.1\r\nHost: a\r\n\r\n", true,
       "Set-Cookie: userid:tom logined:trueX-Evil: 1 Max-Age=0; Path=/; HttpOnly; "
       "SameSite=Strict\r\n"},
  };
  for (const Case &c : cases) {
    // Both requests use one connection, since what is tested is the difference between its first
    // reply and a later one.
    RawConnection raw(web.Port());
    ASSERT_TRUE(raw.Send(c.first));
    const std::string first = raw.ReadReply().first;
    EXPECT_EQ(first.find(loggedOut) != std::string::npos, c.firstOut) << c.first;
    ASSERT_TRUE(raw.Send(c.second));
    const std::string second = raw.ReadReply().first;
    if (c.secondCookie == nullptr)
      EXPECT_EQ(second.find("Set-Cookie"), std::string::npos) << c.second;
    else
      EXPECT_NE(second.find(c.secondCookie), std::string::npos) << second;
  }
}

} // namespace
