/*
 * Runs the web server against a small project and compares its HTTP replies, as exact JSON or page
 * text, with what reads and writes of values, web pages and picture values should give. The
 * fixture loads a page, fills the project database and starts the server; the tests then send
 * requests through curl or a raw socket and often read back what a write left. Two workers matter:
 * requests that name a page wait for the project worker, while the fixture uses the database
 * worker to add variables and set the dispatch hook. Later tests block one worker to see which
 * requests still get answers, and what a deadline or a stop does to a waiting one.
 */
#include "sdk/net/WebServer.h"

#include "platform/Sync.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <future>

namespace {

using qm::test::Curl;
using qm::test::HttpCall;
using qm::test::HttpReply;
using qm::test::OnDatabaseWorker;
using qm::test::RawConnection;
using qm::test::StatusLine;
using qm::test::WebProject;
using qm::test::WorkerCall;

// The initial values come back in another form: 1.5 reads as "1.500000", and true reads as "1"
// from /getvalue but as "TRUE" from /getpicturevalue.
constexpr const char *kPlant = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="plant" width="100" height="100">
	<pg-attribute type="double" variable="temp" initial="1.5"></pg-attribute>
	<pg-attribute type="bool" variable="on" initial="true"></pg-attribute>
	<pg-attribute type="string" variable="label" initial="tank"></pg-attribute>
</svg>
)";

// The reply text as the JSON builder writes it.
std::string J(std::initializer_list<std::pair<const char *, std::string>> members,
              const char *arrayName = nullptr, const std::string &array = "") {
  std::vector<qm::test::JsonMember> all;
  for (const auto &[name, value] : members)
    all.push_back({name, value});
  // The array goes after the plain members. Replies are compared as whole strings, so the order of
  // members counts.
  if (arrayName != nullptr)
    all.push_back({arrayName, array, true});
  return qm::test::JsonText(all);
}

// Holds the project worker inside a request until released.
class HeldProjectWorker {
public:
  // Returns only when the worker is inside m_work, so a page step posted later has to queue behind
  // it. The request gets the address of m_work, so this object must outlive the request.
  explicit HeldProjectWorker(CQMRProject &project) {
    EXPECT_TRUE(project.PostRequest(kRequestDatabaseWork, &m_work, nullptr, nullptr, nullptr,
                                    nullptr, m_done));
    m_held.Wait();
  }
  ~HeldProjectWorker() { Release(); }
  // Runs twice when a test releases early, because the destructor calls it again; the second wait
  // relies on the completion's event staying set.
  void Release() {
    m_release.Set();
    m_done->GetEvent().Wait();
  }

private:
  qm::Event m_held{true};
  qm::Event m_release{true};
  // Uses the two events declared above it. The request is posted in the constructor's body, when
  // all members, m_done included, are already initialised.
  std::function<void()> m_work = [this] {
    m_held.Set();
    m_release.Wait();
  };
  // Signalled when the request has finished, which is later than the moment m_release is set.
  // Waiting for it keeps m_work and the events alive until the worker has left them.
  std::shared_ptr<RequestCompletion> m_done = std::make_shared<RequestCompletion>();
};

// Runs nothing on the project worker, behind every request posted to it before.
void ProjectWorkerBarrier(CQMRProject &project) {
  // May live on the stack although its address is posted, as the wait below ends before the
  // function returns. A failed ASSERT_TRUE leaves only this helper, not the calling test.
  const std::function<void()> nothing = [] {};
  auto done = std::make_shared<RequestCompletion>();
  ASSERT_TRUE(project.PostRequest(kRequestDatabaseWork, &nothing, nullptr, nullptr, nullptr,
                                  nullptr, done));
  done->GetEvent().Wait();
}

// GoogleTest builds a new fixture for each test, so the setup in the constructor runs again before
// each one.
class WebValues : public ::testing::Test {
protected:
  WebValues() {
    // The temporary stream is closed at the end of this statement, so the whole page is on disk
    // before the next line loads it.
    std::ofstream(web.Folder() / "picture" / "Plant.svg") << kPlant;
    EXPECT_NE(qmrLoadSvgPageFile(u"picture\\Plant.svg"), nullptr);
    CDBManager &database = web.Database();
    // The array counts from zero: "1;2;3" makes arr[1] equal to 2 and arr[2] equal to 3, and the
    // whole array reads as "1;2;3;".
    OnDatabaseWorker(database, [&database] {
      EXPECT_EQ(database.AddVariable(u"P", u"", u"int", u"arr[3]", u"1;2;3", u"", u"false", u""),
                1);
      EXPECT_EQ(database.AddVariable(u"P", u"", u"string", u"s", u"가나", u"", u"false", u""), 1);
      // The device K1 belongs to tom, which the session tests rely on. Its variable x can be named
      // by device key and variable or by the tag @K1.x.
      EXPECT_EQ(database.AddSlaveDevice(u"tom", u"pump", u"K1", u""), 1);
      EXPECT_EQ(database.AddVariable(u"K1", u"", u"int", u"x", u"5", u"", u"false", u""), 1);
    });
    url = web.Start();
  }
  HttpReply Get(const std::string &path, const std::vector<std::string> &headers = {}) {
    HttpCall call;
    call.headers = headers;
    return Curl(url + path, call);
  }
  // Gives a complete header line that goes into a call's headers as it is, beside lines such as
  // "Origin: ...".
  std::string Session(const char16_t *user) {
    return qm::test::CookieHeader(qm::test::SessionCookie(web, user));
  }
  // Sets the hook on the worker that calls it: the server runs already.
  void OnDispatch(CWebServer::DispatchHook hook) {
    // The lambda refers to the parameter, so it has to have run before OnDispatch returns.
    OnDatabaseWorker(web.Database(), [&] { web.Server().SetDispatchHook(std::move(hook)); });
  }

  WebProject web;
  // The server's address, put before paths that start with "/". A test that restarts the server
  // assigns it again.
  std::string url;
};

// Holds the same eight members on success and on failure. Targets the request did not name are
// empty strings, not left out, and the failure cases below expect TYPE and VALUE empty too.
std::string GetReply(const char *result, const char *code, const char *message,
                     const std::string &device, const std::string &variable, const std::string &tag,
                     const std::string &type, const std::string &value) {
  return J({{"RESULT", result},
            {"RESULT_CODE", code},
            {"MESSAGE", message},
            {"DEVICE_KEY", device},
            {"VARIABLE", variable},
            {"TAGID", tag},
            {"TYPE", type},
            {"VALUE", value}});
}

// Differs from GetReply by having no TYPE, and its VALUE repeats the text sent, not the stored
// form: writing 4.25 to a double answers "4.25", while a later read gives "4.250000".
std::string SetReply(const char *result, const char *code, const char *message,
                     const std::string &device, const std::string &variable, const std::string &tag,
                     const std::string &value) {
  return J({{"RESULT", result},
            {"RESULT_CODE", code},
            {"MESSAGE", message},
            {"DEVICE_KEY", device},
            {"VARIABLE", variable},
            {"TAGID", tag},
            {"VALUE", value}});
}

// The targets have a precedence: with a device key, a variable and a tagid all given, the device's
// variable is read, so the reply holds 5 from K1 and not the array, yet it still repeats the
// tagid.
TEST_F(WebValues, GetValueRepliesByTarget) {
  const char *ok = "GETVALUE COMPLETE";
  struct Case {
    const char *query;
    std::string reply;
  };
  // Page names match in either case, as plant.SVG shows. A missing variable on a loaded page and a
  // missing page give different codes. The TAGID added to one query spoils all of it, though the
  // reply still repeats the first tagid.
  const Case cases[] = {
      {"", GetReply("FAIL", "CODE_EMPTY_PARAMETER",
                    "DEVICE KEY, VARIABLE OR TAGID VALUE IS NECESSARY", "", "", "", "", "")},
      {"tagid=@P.arr", GetReply("OK", "RESULT_OK", ok, "", "", "@P.arr", "int", "1;2;3;")},
      {"tagid=@P.arr[1]", GetReply("OK", "RESULT_OK", ok, "", "", "@P.arr[1]", "int", "2")},
      {"tagid=@P.s", GetReply("OK", "RESULT_OK", ok, "", "", "@P.s", "string", "가나")},
      {"tagid=@P.none", GetReply("FAIL", "CODE_VARIABLE_NOUT_FOUND", "VARIABLE NOUT FOUND", "", "",
                                 "@P.none", "", "")},
      {"devicekey=K1&variable=x&tagid=@P.arr",
       GetReply("OK", "RESULT_OK", ok, "K1", "x", "@P.arr", "int", "5")},
      {"tagid=@P.arr&TAGID=b",
       GetReply("FAIL", "CODE_INVALID_PARAMETER", "INVALID PARAMETER", "", "", "@P.arr", "", "")},
      {"page=Plant.svg&variable=temp",
       GetReply("OK", "RESULT_OK", ok, "", "temp", "", "double", "1.500000")},
      {"page=plant.SVG&variable=on", GetReply("OK", "RESULT_OK", ok, "", "on", "", "bool", "1")},
      // A global variable is one of the page's values.
      {"page=Plant.svg&variable=level",
       GetReply("OK", "RESULT_OK", ok, "", "level", "", "int", "7")},
      {"page=Plant.svg&variable=speed", GetReply("FAIL", "CODE_VARIABLE_NOUT_FOUND",
                                                 "VARIABLE NOUT FOUND", "", "speed", "", "", "")},
      {"page=Gone.svg&variable=temp",
       GetReply("FAIL", "CODE_UNKNOWN_ERROR", "UNKNOWN ERROR", "", "temp", "", "", "")},
  };
  for (const Case &c : cases) {
    const HttpReply reply = Get(std::string("/getvalue?") + c.query);
    EXPECT_EQ(reply.body, c.reply) << c.query;
    EXPECT_EQ(reply.Header("Content-Type"), "application/json; charset=UTF-8");
  }
  // The path matches in capitals as well.
  EXPECT_EQ(Get("/GETVALUE?tagid=@P.arr[2]").body,
            GetReply("OK", "RESULT_OK", ok, "", "", "@P.arr[2]", "int", "3"));
}

// Any valid session may write a plain variable, but a device's variable needs the session of the
// device's owner, whether it is named by device key or by tag.
TEST_F(WebValues, SetValueNeedsASessionAndADevicesOwner) {
  const char *login = "LOGIN REQUIRED";
  const std::string tom = Session(u"tom");
  const std::string ann = Session(u"ann");
  struct Case {
    const char *query;
    std::string cookie;
    bool written;
  };
  // The second cookie names tom and claims a login but carries a session value of its own making,
  // so it is refused like no cookie. The refused writes come first, and ann fails on K1 but
  // succeeds on @P.arr[2].
  const Case cases[] = {
      {"tagid=@P.arr[2]&value=7", "", false},
      {"tagid=@P.arr[2]&value=7", "Cookie: userid:tom logined:true session:feed", false},
      {"devicekey=K1&variable=x&value=8", ann, false},
      {"tagid=@K1.x&value=8", ann, false},
      {"devicekey=K1&variable=x&value=8", tom, true},
      {"tagid=@P.arr[2]&value=7", ann, true},
  };
  for (const Case &c : cases) {
    std::vector<std::string> headers;
    if (!c.cookie.empty())
      headers.push_back(c.cookie);
    const HttpReply reply = Get(std::string("/setvalue?") + c.query, headers);
    // Compares two truth values: the login message has to be absent exactly when the write is
    // expected to succeed.
    EXPECT_EQ(reply.body.find(login) == std::string::npos, c.written) << c.query << c.cookie;
    EXPECT_EQ(reply.body.find("SETVALUE COMPLETE") != std::string::npos, c.written) << c.query;
  }
  EXPECT_EQ(Get("/setvalue?tagid=@P.s&value=1").body,
            SetReply("FAIL", "CODE_LOGIN_REQUIRED", login, "", "", "@P.s", "1"));
  EXPECT_NE(Get("/getvalue?tagid=@P.s").body.find("가나"), std::string::npos) << "nothing written";
  // Only the third element changed, from 1;2;3; to 1;2;7;.
  EXPECT_NE(Get("/getvalue?tagid=@P.arr").body.find("1;2;7;"), std::string::npos);
  EXPECT_NE(Get("/getvalue?tagid=@K1.x").body.find("\"VALUE\":\"8\""), std::string::npos);
}

TEST_F(WebValues, AWriteWithASessionFromAnotherOriginIsRefused) {
  const std::string tom = Session(u"tom");
  const std::string own = "http://127.0.0.1:" + std::to_string(web.Port());
  // The same host with the next port number already counts as another origin.
  const std::string other = "http://127.0.0.1:" + std::to_string(web.Port() + 1);
  struct Case {
    std::string path;
    std::vector<std::string> headers;
    long status;
  };
  const std::string write = "/setvalue?tagid=@K1.x&value=";
  // Refused writes carry 6 and accepted ones carry 7, 8 and 9 in turn, so the value left at the
  // end shows which write came last.
  const Case cases[] = {
      {write + "6", {tom, "Origin: " + other}, 403},
      {write + "6", {tom, "Origin: null"}, 403},
      {write + "6", {tom, "Referer: " + other + "/www/page.html"}, 403},
      {write + "6", {tom, "Referer: " + other}, 403},
      // The Origin counts before the Referer.
      {write + "6", {tom, "Origin: " + other, "Referer: " + own + "/x"}, 403},
      {"/adddevice?userid=tom&devicename=d&devicekey=K9", {tom, "Origin: " + other}, 403},
      {"/logout?userid=tom", {tom, "Origin: " + other}, 403},
      // Reads, and writes from the server's own pages or from no page at all, go on.
      {"/getvalue?tagid=@K1.x", {tom, "Origin: " + other}, 200},
      {write + "7", {tom, "Origin: " + own}, 200},
      {write + "8", {tom, "Referer: " + own + "/www/index.html"}, 200},
      {write + "9", {tom}, 200},
  };
  for (const Case &c : cases) {
    const HttpReply reply = Get(c.path, c.headers);
    // The last header is the one that decides the case, so it names the case in a failure. Each
    // row needs at least one header for back() to be valid.
    EXPECT_EQ(reply.status, c.status) << c.path << " " << c.headers.back();
    if (c.status == 403) {
      EXPECT_TRUE(reply.body.empty());
    }
  }
  EXPECT_NE(Get("/getvalue?tagid=@K1.x").body.find("\"VALUE\":\"9\""), std::string::npos);
  // The same rule for a write whose parameters travel in a POST body: the value must stay 9 and
  // not become 1.
  HttpCall post;
  post.method = "POST";
  post.body = "tagid=@K1.x&value=1";
  post.headers = {tom, "Origin: " + other};
  EXPECT_EQ(Curl(url + "/setvalue", post).status, 403);
  EXPECT_NE(Get("/getvalue?tagid=@K1.x").body.find("\"VALUE\":\"9\""), std::string::npos);
}

TEST_F(WebValues, SetValueWritesTheFirstTargetThatApplies) {
  // With this setting at "0" writes need no session, so the cases below send no cookie. It takes
  // effect on the server already running.
  web.Set(u"WebWriteLogin", u"0");
  const char *ok = "SETVALUE COMPLETE";
  struct Case {
    const char *query;
    std::string reply;
    const char *check;    // a read after it
    const char *contains; // in the read's reply
  };
  // The rows run in order on the same data: the check that @P.s still holds its first text must
  // come before the rows that write it. In "100%25%" the escape %25 becomes "%" and the lone "%"
  // at the end stays, giving "100%%". The variable level is global, so a write through Plant.svg
  // is seen through Second.svg.
  const Case cases[] = {
      {"",
       SetReply("FAIL", "CODE_EMPTY_PARAMETER", "DEVICE KEY, VARIABLE AND VALUE IS NECESSARY", "",
                "", "", ""),
       nullptr, nullptr},
      {"tagid=&value=1",
       SetReply("FAIL", "CODE_EMPTY_PARAMETER", "DEVICE KEY, VARIABLE AND VALUE IS NECESSARY", "",
                "", "", "1"),
       nullptr, nullptr},
      {"tagid=@P.s&x=1&value=3",
       SetReply("FAIL", "CODE_INVALID_PARAMETER", "INVALID PARAMETER", "", "", "@P.s", ""),
       "tagid=@P.s", "가나"},
      {"devicekey=K1&variable=x&tagid=@P.arr&value=9",
       SetReply("OK", "RESULT_OK", ok, "K1", "x", "@P.arr", "9"), "tagid=@P.arr", "1;2;3;"},
      // Browsers percent-encode what they send; "+" is no escape.
      {"tagid=@P.s&value=%41+b", SetReply("OK", "RESULT_OK", ok, "", "", "@P.s", "A+b"),
       "tagid=@P.s", "\"A+b\""},
      {"tagid=%40P.s&value=pump%20on", SetReply("OK", "RESULT_OK", ok, "", "", "@P.s", "pump on"),
       "tagid=@P.s", "\"pump on\""},
      {"tagid=@P.s&value=%ED%83%B1%ED%81%AC",
       SetReply("OK", "RESULT_OK", ok, "", "", "@P.s", "\xED\x83\xB1\xED\x81\xAC"), "tagid=%40P.s",
       "\"\xED\x83\xB1\xED\x81\xAC\""},
      {"tagid=@P.s&value=100%25%", SetReply("OK", "RESULT_OK", ok, "", "", "@P.s", "100%%"),
       "tagid=@P.s", "\"100%%\""},
      {"tagid=@P.none&value=1",
       SetReply("FAIL", "CODE_VARIABLE_NOUT_FOUND", "VARIABLE NOUT FOUND", "", "", "@P.none", "1"),
       nullptr, nullptr},
      {"page=Plant.svg&variable=temp&value=4.25",
       SetReply("OK", "RESULT_OK", ok, "", "temp", "", "4.25"), "page=Plant.svg&variable=temp",
       "4.250000"},
      {"page=Gone.svg&variable=temp&value=1",
       SetReply("FAIL", "CODE_UNKNOWN_ERROR", "UNKNOWN ERROR", "", "temp", "", "1"), nullptr,
       nullptr},
      {"page=Plant.svg&variable=level&value=5000",
       SetReply("OK", "RESULT_OK", ok, "", "level", "", "5000"), "page=Second.svg&variable=level",
       "\"VALUE\":\"5000\""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Get(std::string("/setvalue?") + c.query).body, c.reply) << c.query;
    // A null check marks a row with nothing to read back; contains is null there too and must not
    // reach find().
    if (c.check != nullptr) {
      EXPECT_NE(Get(std::string("/getvalue?") + c.check).body.find(c.contains), std::string::npos)
          << c.query;
    }
  }
  // This 9 comes from the row that named both K1's x and @P.arr; the device's variable took it and
  // the array stayed as it was.
  EXPECT_NE(Get("/getvalue?tagid=@K1.x").body.find("\"VALUE\":\"9\""), std::string::npos);
}

TEST_F(WebValues, PagesOfTheWebFolderAsUtf8) {
  // A web export: UTF-16 with its byte-order mark.
  const std::u16string text = u"<svg>가나</svg>";
  {
    // The enclosing block closes the file, and so flushes it, before the server is asked for it.
    std::ofstream out(web.Folder() / "web" / "Export.svg", std::ios::binary);
    out << '\xFF' << '\xFE';
    // The low byte goes first, to agree with the mark FF FE: 가 is U+AC00, written as 00 AC, and
    // the server has to return it as the UTF-8 bytes EA B0 80.
    for (const char16_t c : text)
      out << static_cast<char>(c & 0xFF) << static_cast<char>(c >> 8);
  }
  std::ofstream(web.Folder() / "web" / "Page.html") << "<p>page</p>";
  const std::string invalid = J({{"RESULT", "FAIL"},
                                 {"RESULT_CODE", "CODE_INVALID_PARAMETER"},
                                 {"MESSAGE", "Invalid requestpage parameter"}});
  struct Case {
    const char *query;
    std::string body;
    const char *type;
  };
  // Blanks around the page's name are dropped, but a blank between "page" and "=" makes the
  // parameter invalid. Escapes are decoded, so Page%2Ehtml finds Page.html, while paths leading
  // out of the web folder get the not-found text in plain and in escaped form. A body without a
  // parameter name or without "=" gets neither text nor content type.
  const Case cases[] = {
      {"page=Export.svg", "<svg>\xEA\xB0\x80\xEB\x82\x98</svg>", "image/svg+xml; charset=UTF-8"},
      {"page= Page.html ", "<p>page</p>", "text/html; charset=UTF-8"},
      {"page=Page.html&x=1", "Coult not find page.", "text/html; charset=UTF-8"},
      {"page=../db/data_table.db", "Coult not find page.", "text/html; charset=UTF-8"},
      {"page=%2e%2e/Demo.qmrp", "Coult not find page.", "text/html; charset=UTF-8"},
      {"page=%2E%2E%2FDemo.qmrp", "Coult not find page.", "text/html; charset=UTF-8"},
      {"page=Page%2Ehtml", "<p>page</p>", "text/html; charset=UTF-8"},
      {"page=/etc/passwd", "Coult not find page.", "text/html; charset=UTF-8"},
      {"page=", "Coult not find page.", "text/html; charset=UTF-8"},
      {"page =Page.html", invalid, "application/json; charset=UTF-8"},
      {"pageNo=Page.html", invalid, "application/json; charset=UTF-8"},
      {"Page.html", "", ""},
      {"=Page.html", "", ""},
  };
  for (const Case &c : cases) {
    // A POST carries blanks that a request line cannot.
    HttpCall post;
    post.method = "POST";
    post.body = c.query;
    const HttpReply reply = Curl(url + "/requestpage", post);
    EXPECT_EQ(reply.body, c.body) << c.query;
    EXPECT_EQ(reply.Header("Content-Type"), c.type) << c.query;
  }
  EXPECT_EQ(Get("/requestpage?page=Page.html").body, "<p>page</p>");
}

TEST_F(WebValues, PictureValuesWithTheProjectTime) {
  // The counter is in milliseconds and shown as a date counted from the start of 1601, so 5500
  // appears as 00:00:05.500 on the first of January.
  web.Project().SetProjectTimeCounter(5500);
  // In the order of the page's list of values.
  const std::string values = J({{"VARIABLE", "label"}, {"VALUE", "tank"}}) + "," +
                             J({{"VARIABLE", "on"}, {"VALUE", "TRUE"}}) + "," +
                             J({{"VARIABLE", "temp"}, {"VALUE", "1.500000"}}) + "," +
                             J({{"VARIABLE", "level"}, {"VALUE", "7"}});
  struct Case {
    const char *query;
    std::string body;
  };
  // The parameter name must be in small letters here, and a further parameter makes the page
  // invalid. A bare "page" without "=" is answered with an empty body.
  const Case cases[] = {
      {"page=Plant.svg", J({{"RESULT", "OK"},
                            {"RESULT_CODE", "RESULT_OK"},
                            {"MESSAGE", "GETPICTURE VALUE COMPLETE"},
                            {"TIME_FORMAT", "SIM"},
                            {"TIME", "1601-01-01 00:00:05.500"}},
                           "VALUES", values)},
      {"page=Plant.svg&x=1",
       J({{"RESULT", "FAIL"}, {"RESULT_CODE", "CODE_INVALID_PAGE"}, {"MESSAGE", "Invalid page"}})},
      {"Page=Plant.svg", J({{"RESULT", "FAIL"},
                            {"RESULT_CODE", "CODE_INVALID_PARAMETER"},
                            {"MESSAGE", "Invalid requestpage parameter"}})},
      {"page", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Get(std::string("/getpicturevalue?") + c.query).body, c.body) << c.query;
}

// The page names flow three times, once as "@flow", and level exists both here and as a global, so
// listing each mention would give more than the two values expected.
TEST_F(WebValues, PictureValuesNameEachValueOnce) {
  // A trend of a page variable and of a global, and a page variable of a global's name.
  std::ofstream(web.Folder() / "picture" / "Trend.svg") << R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="trendPage" width="100" height="100">
	<pg-attribute type="float" variable="flow" initial="2"></pg-attribute>
	<pg-attribute type="double" variable="level" initial="0.5"></pg-attribute>
	<pg-trend id="chart" x="0" y="0" width="50" height="50">
		<pg-trendseries id="s1" variable="flow"></pg-trendseries>
		<pg-trendseries id="s2" variable="level"></pg-trendseries>
		<pg-trendseries id="s3" variable="@flow"></pg-trendseries>
	</pg-trend>
</svg>
)";
  ASSERT_NE(qmrLoadSvgPageFile(u"picture\\Trend.svg"), nullptr);
  const std::string body = Get("/getpicturevalue?page=Trend.svg").body;
  // In the order of the page's variable map; the global "level" gives way to the page's.
  const auto count = [&body](const std::string &text) {
    std::size_t n = 0;
    // Moves on by one character after each hit and ends when find() returns npos.
    for (std::size_t at = body.find(text); at != std::string::npos; at = body.find(text, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("\"VARIABLE\":"), 2u) << body;
  EXPECT_EQ(count(J({{"VARIABLE", "flow"}, {"VALUE", "2.000000"}})), 1u) << body;
  // 0.500000 is the page's own initial value; the global of that name holds 7.
  EXPECT_EQ(count(J({{"VARIABLE", "level"}, {"VALUE", "0.500000"}})), 1u) << body;
}

// The status is 200 with an empty body, not 404.
TEST_F(WebValues, AnUnknownPathWithoutExtensionAnswersEmpty) {
  HttpCall post;
  post.method = "POST";
  post.body = "a=1";
  const HttpReply reply = Curl(url + "/app/nothing", post);
  EXPECT_EQ(reply.status, 200);
  EXPECT_TRUE(reply.body.empty());
  EXPECT_EQ(Get("/index.html?x=1").body, "") << "a GET with a query is REST, not a file";
}

TEST_F(WebValues, APageReadWaitingForTheProjectWorkerHoldsUpNoOtherRequest) {
  qm::Event dispatched{true};
  OnDispatch([&](int, WebClientStruct &client) {
    // The hook sees all requests, so it looks for "page=" to leave the tag read below out.
    if (client.request.target.Find(u"page=") >= 0)
      dispatched.Set();
  });
  const char *ok = "GETVALUE COMPLETE";
  // Declared outside the block because the future of std::async waits in its destructor, and the
  // read can finish only after the held worker is released.
  std::future<HttpReply> page;
  {
    HeldProjectWorker held(web.Project());
    page = std::async(std::launch::async,
                      [this] { return Get("/getvalue?page=Plant.svg&variable=temp"); });
    // Without this wait the tag read could be answered before the page read had reached the
    // server, and the test would prove nothing.
    dispatched.Wait();
    EXPECT_EQ(Get("/getvalue?tagid=@P.arr[1]").body,
              GetReply("OK", "RESULT_OK", ok, "", "", "@P.arr[1]", "int", "2"));
    // A wait of zero seconds only asks for the state: timeout means the page read has no answer
    // yet.
    EXPECT_EQ(page.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the page read waits for the project worker";
  }
  // Must stay after the block: get() waits for the reply, which cannot come while the project
  // worker is held.
  const HttpReply reply = page.get();
  EXPECT_EQ(reply.body, GetReply("OK", "RESULT_OK", ok, "", "temp", "", "double", "1.500000"));
  EXPECT_EQ(reply.Header("Content-Type"), "application/json; charset=UTF-8");
  // A write waits for the project worker alike, and has written when it answers.
  web.Set(u"WebWriteLogin", u"0");
  // The event is still set from the read above; left so, the next wait would return before the
  // write was dispatched.
  dispatched.Reset();
  {
    HeldProjectWorker held(web.Project());
    page = std::async(std::launch::async,
                      [this] { return Get("/setvalue?page=Plant.svg&variable=temp&value=2.5"); });
    dispatched.Wait();
    EXPECT_NE(Get("/getvalue?tagid=@P.s").body.find("가나"), std::string::npos);
  }
  EXPECT_EQ(page.get().body,
            SetReply("OK", "RESULT_OK", "SETVALUE COMPLETE", "", "temp", "", "2.5"));
  // Read without any barrier, as the write's reply already promises the new value: 2.5 reads as
  // 2.500000.
  EXPECT_EQ(Get("/getvalue?page=Plant.svg&variable=temp").body,
            GetReply("OK", "RESULT_OK", ok, "", "temp", "", "double", "2.500000"));
}

TEST_F(WebValues, PageReadsAreAnsweredWhileTheDatabaseWorkerIsBusy) {
  // A flood of database requests (logins, history) must not hold up what the pages poll.
  qm::Event held{true};
  qm::Event release{true};
  WorkerCall call([&] {
    held.Set();
    release.Wait();
  });
  auto done = std::make_shared<DBRequestCompletion>();
  // Posted without waiting for the end, so the database worker stays inside the call while this
  // thread sends page requests.
  ASSERT_TRUE(web.Project().GetDBManager().PostRequest(DBRequest::kWebRequest, 0, &call, nullptr,
                                                       CString(), done));
  // The worker has to be inside the call before the reads start, or they might be answered while
  // it is still free.
  held.Wait();
  EXPECT_EQ(Get("/getvalue?page=Plant.svg&variable=temp").body,
            GetReply("OK", "RESULT_OK", "GETVALUE COMPLETE", "", "temp", "", "double", "1.500000"));
  EXPECT_NE(Get("/getpicturevalue?page=Plant.svg").body.find("GETPICTURE VALUE COMPLETE"),
            std::string::npos);
  release.Set();
  // The worker uses call, held and release from this stack frame, so the test must not return
  // before the request is finished.
  done->done.Wait();
}

TEST_F(WebValues, APageStepPastTheDeadlineGets408AndItsLateReplyIsNeverSent) {
  // A short limit lets the held page step miss its deadline quickly; the default is put back
  // further down.
  web.Server().SetRestWaitLimit(200);
  // A weak pointer does not keep the record alive, so its expiry shows that the server has let go
  // of it.
  std::weak_ptr<WebClientStruct> record;
  OnDispatch([&](int, WebClientStruct &client) { record = client.shared_from_this(); });
  {
    HeldProjectWorker held(web.Project());
    RawConnection raw(web.Port());
    ASSERT_TRUE(raw.Send("GET /getpicturevalue?page=Plant.svg HTTP/1.1\r\nHost: a\r\n"
                         "Connection: keep-alive\r\n\r\n"));
    const auto [header, body] = raw.ReadReply();
    EXPECT_EQ(StatusLine(header), "HTTP/1.1 408 Request Timeout");
    EXPECT_TRUE(body.empty());
    // The request asked for keep-alive, but the connection is closed after the 408 all the same.
    EXPECT_TRUE(raw.ClosedByPeer());
    EXPECT_TRUE(web.Reported(u"timeout : Web Resfulapi function\n"));
    EXPECT_TRUE(web.Reported(u"timeout : qmrGetSvgPageClass function"));
    // Only now can the late page step run. The barrier waits until it has passed, so any bytes it
    // sent would show up as leftover.
    held.Release();
    ProjectWorkerBarrier(web.Project());
    EXPECT_TRUE(raw.Leftover().empty()) << raw.Leftover();
  }
  // The page step and the connection's close on the database worker let go of the record.
  CDBManager &database = web.Database();
  // Each pass runs an empty step on the database worker, giving it turns to finish its own work.
  // The bound makes a record that is never released fail the check below instead of hanging the
  // test.
  for (int i = 0; i < 100000 && !record.expired(); ++i)
    OnDatabaseWorker(database, [] {});
  EXPECT_TRUE(record.expired());
  web.Server().SetRestWaitLimit(CWebServer::kRestWaitLimit);
  EXPECT_NE(Get("/getpicturevalue?page=Plant.svg").body.find("GETPICTURE VALUE COMPLETE"),
            std::string::npos);
}

TEST_F(WebValues, TheStopClosesARequestWaitingForItsPageStep) {
  qm::Event dispatched{true};
  std::weak_ptr<WebClientStruct> record;
  OnDispatch([&](int, WebClientStruct &client) {
    record = client.shared_from_this();
    dispatched.Set();
  });
  {
    HeldProjectWorker held(web.Project());
    RawConnection raw(web.Port());
    ASSERT_TRUE(raw.Send("GET /getvalue?page=Plant.svg&variable=temp HTTP/1.1\r\nHost: a\r\n\r\n"));
    // The stop has to meet a request that was dispatched and is waiting for its page step, not one
    // still on its way.
    dispatched.Wait();
    // Returns while the project worker is still held, so the stop does not wait for the page step.
    qmrWebServerStop();
    EXPECT_FALSE(qmrIsWebServerStart());
    EXPECT_TRUE(raw.ClosedByPeer());
    held.Release();
    ProjectWorkerBarrier(web.Project());
    EXPECT_TRUE(raw.Leftover().empty()) << "no reply after the stop";
  }
  CDBManager &database = web.Database();
  for (int i = 0; i < 100000 && !record.expired(); ++i)
    OnDatabaseWorker(database, [] {});
  EXPECT_TRUE(record.expired());
  // The server can start again after a stop, and page reads must then work as before.
  url = web.Start();
  EXPECT_EQ(Get("/getvalue?page=Plant.svg&variable=temp").body,
            GetReply("OK", "RESULT_OK", "GETVALUE COMPLETE", "", "temp", "", "double", "1.500000"));
}

} // namespace
