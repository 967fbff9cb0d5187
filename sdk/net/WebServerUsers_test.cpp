/*
 * Drives the user, session, device and variable paths of the web server through real requests and
 * checks reply text, cookies and database rows together. A fixture starts a server on its own
 * project; a second one built on it adds a device with a variable and two sessions. Most tests
 * walk a table of requests in order, refusals first, so that the success at the end also shows
 * that the refusals changed nothing. The password tests hold the checks with a hook or replace the
 * clock, so they depend on signals and set times, not on real delays.
 */
#include "sdk/net/WebServer.h"

#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

namespace {

using qm::test::CookieText;
using qm::test::CookieUser;
using qm::test::DataCell;
using qm::test::HttpReply;
using qm::test::OnDatabaseWorker;
using qm::test::Rest;
using qm::test::RestReply;
using qm::test::SessionCookie;
using qm::test::WebProject;

// The text a logout sends. It has no spaces around its last colon, unlike the text of a first
// reply in KeepsLogin, and that difference tells the two apart.
constexpr const char *kLoggedOut = "userid:none logined:false";

// Whether a reply leaves the login state alone: no cookie, or the logged-out state that a
// connection's first reply tells a browser that sent none.
bool KeepsLogin(const HttpReply &reply) {
  // The comparison is exact, so a login cookie or kLoggedOut makes this false.
  const std::string text = CookieText(reply);
  return text.empty() || text == "userid:none logined : false";
}

// GoogleTest builds a new fixture object for each test, so each one has its own server and project
// and cannot see the users or sessions of another.
class WebUsers : public ::testing::Test {
protected:
  WebUsers() { url = web.Start(); }
  // Without further arguments this is a request with no cookie and not by POST, that is, a client
  // without a session.
  HttpReply Call(const std::string &path, const std::string &parameters,
                 const std::string &cookie = "", bool post = false) {
    return Rest(url, path, parameters, cookie, post);
  }
  // The inner closure holds work and the database by reference, so both are needed until
  // OnDatabaseWorker is done with it. The tests send their requests right after this call and
  // count on the rows being there.
  void OnWorker(const std::function<void(CDBManager &)> &work) {
    CDBManager &database = web.Database();
    OnDatabaseWorker(database, [&] { work(database); });
  }

  WebProject web;
  std::string url;
};

// The shape shared by registration and failed logins, with an empty image. A successful login has
// INDEX_PICTURE as well and is therefore built by hand in its test.
std::string UserReply(const char *result, const char *code, const char *message,
                      const std::string &name, const std::string &id) {
  return RestReply(result, code, message, {{"NAME", name}, {"ID", id}, {"PROFILE_IMG", ""}});
}

// Used with regex_match, which needs the whole text to fit: a page part or anything else behind
// the 32 hex digits would fail it.
const std::regex kLoginCookie("userid:kim logined:true session:[0-9a-f]{32}");

// Shows the switched-off state before the setting is made, then the answers once it is "1", and
// last what was stored.
TEST_F(WebUsers, RegistrationIsOffUnlessTheSettingOpensIt) {
  // Long enough that no salted hash holds it by chance.
  const char *query = "userid=kim&name=Kim&password=plaintextpw";
  // The request is complete and valid, so the setting alone can be what refuses it. The same query
  // succeeds further down.
  EXPECT_EQ(Call("/registeruser", query).body,
            UserReply("FAIL", "CODE_REGISTER_OFF", "USER REGISTRATION IS OFF", "Kim", "kim"));
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM USER_INFO WHERE USERID = 'kim'"), "0");
  web.Set(u"WebSelfRegister", u"1");
  struct Case {
    const char *query;
    std::string reply;
  };
  // The order matters: the third request registers kim, which the fourth then runs into. In the
  // second, "names" is not reported as unknown but leaves the name empty, so the check for empty
  // values answers.
  const Case cases[] = {
      {"userid=kim&nick=K&password=pw",
       UserReply("FAIL", "CODE_INVALID_PARAMETER", "INVALID PARAMETER", " ", "")},
      {"userid=kim&names=Kim&password=pw",
       UserReply("FAIL", "CODE_EMPTY_PARAMETER", "USER ID OR PASSWORD OR NAME IS EMPTY", " ", "")},
      {query, UserReply("OK", "RESULT_OK", "REGISTER USER COMPLETE", "Kim", "kim")},
      {"userid=kim&name=Other&password=x",
       UserReply("FAIL", "CODE_EXIST_USER", "NOT REGISTERED USER", "Other", "kim")},
  };
  for (const Case &c : cases) {
    const HttpReply reply = Call("/registeruser", c.query);
    EXPECT_EQ(reply.body, c.reply) << c.query;
    // What the cookie should be is derived from the expected reply: a login cookie with RESULT_OK
    // and none of that form with a refusal.
    const bool added = c.reply.find("RESULT_OK") != std::string::npos;
    EXPECT_EQ(std::regex_match(CookieText(reply), kLoginCookie), added) << CookieText(reply);
    if (added) {
      EXPECT_EQ(CookieUser(web, CookieText(reply)), "kim") << "the registration's session";
    }
  }
  // The name "Kim" joined to the role "user". It also shows that the refused second registration
  // did not replace the name with "Other".
  EXPECT_EQ(DataCell(web, "SELECT NAME || ADMIN FROM USER_INFO WHERE USERID = 'kim'"), "Kimuser");
  // SQLite's instr gives 0 when the text does not occur in the column.
  EXPECT_EQ(
      DataCell(web, "SELECT instr(PASSWORD, 'plaintextpw') FROM USER_INFO WHERE USERID = 'kim'"),
      "0")
      << "no password in the clear";
}

// Follows several sessions at once, two of kim and some of ann, to show which one a logout ends
// and which name the log gets.
TEST_F(WebUsers, LoginOpensOneSessionEachAndLogoutClosesItsOwn) {
  OnWorker([](CDBManager &database) {
    // 1 is the result for success, here and in the other set-up calls.
    EXPECT_EQ(database.RegisterUser(u"kim", u"김", u"pw", u"user"), 1);
    EXPECT_EQ(database.RegisterUser(u"ann", u"Ann", u"pa", u"user"), 1);
  });
  struct Case {
    const char *query;
    std::string reply;
  };
  // The shown name is " " when the text itself is refused and empty once the user has been looked
  // up. "PW" against the stored "pw" shows that the case of a password counts.
  const Case failures[] = {
      {"userid=kim&pass=pw",
       UserReply("FAIL", "CODE_INVALID_PARAMETER", "INVALID PARAMETER", " ", "")},
      {"userid=kim&password=",
       UserReply("FAIL", "CODE_EMPTY_PARAMETER", "USER ID OR PASSWORD IS EMPTY", " ", "")},
      {"userid=lee&password=pw",
       UserReply("FAIL", "CODE_USER_NOT_FOUND", "NOT REGISTERED USER", "", "lee")},
      {"userid=kim&password=PW",
       UserReply("FAIL", "CODE_WRONG_PASSWORD", "WRONG PASSWORD", "", "kim")},
  };
  for (const Case &c : failures) {
    const HttpReply reply = Call("/login", c.query);
    EXPECT_EQ(reply.body, c.reply) << c.query;
    EXPECT_TRUE(KeepsLogin(reply)) << "a failed login sets no cookie";
  }
  // The pages appear without their folder, and the list goes into the expected reply as ready
  // JSON, marked with true as in the server.
  const std::string pages = R"("Main.svg","Second.svg","Scene.x3d")";
  const std::string ok = RestReply(
      "OK", "RESULT_OK", "LOGIN COMPLETE",
      {{"NAME", "김"}, {"ID", "kim"}, {"PROFILE_IMG", ""}, {"INDEX_PICTURE", pages, true}});
  const HttpReply first = Call("/login", "userid=kim&password=pw");
  // The same login by POST has to give the same body as the one before.
  const HttpReply second = Call("/login", "userid=kim&password=pw", "", true);
  EXPECT_EQ(first.body, ok);
  EXPECT_EQ(second.body, ok);
  const std::string one = CookieText(first);
  const std::string two = CookieText(second);
  EXPECT_TRUE(std::regex_match(one, kLoginCookie)) << one;
  // Each login gets its own token, so the two cookies of the same user differ.
  EXPECT_NE(one, two);
  EXPECT_EQ(CookieUser(web, one), "kim");
  EXPECT_EQ(CookieUser(web, two), "kim") << "a second login keeps the first";

  const auto logout = [](const char *result, const char *code, const char *message,
                         const char *name) {
    return RestReply(result, code, message, {{"NAME", name}, {"ID", ""}});
  };
  // Stays open during the loop below, which opens and ends further sessions of the same user; it
  // can then show that those logouts left it alone.
  const std::string ann = SessionCookie(web, u"ann");
  // Another user's id, or one nobody has, with ann's cookie: ann's own session ends, the reply
  // says so and the log names ann; no other user's session or log line is touched.
  for (const char *text : {"userid=kim", "userid=nobody"}) {
    const std::string cookie = SessionCookie(web, u"ann");
    const HttpReply reply = Call("/logout", text, cookie);
    // The reply is a success although the text names somebody else or nobody: it is enough that
    // the id is not empty and the cookie has a session.
    EXPECT_EQ(reply.body, logout("OK", "RESULT_OK", "LOGOUT COMPLETE", "")) << text;
    EXPECT_EQ(CookieText(reply), kLoggedOut);
    EXPECT_EQ(CookieUser(web, cookie), "none");
  }
  EXPECT_EQ(CookieUser(web, ann), "ann") << "only the cookie's own session ends";
  EXPECT_EQ(CookieUser(web, one), "kim");
  // One line for each round of the loop, both with ann's name and none with kim's.
  EXPECT_EQ(DataCell(web, "SELECT group_concat(MESSAGE, '|') FROM LOG_HISTORY WHERE MESSAGE "
                          "LIKE 'LOGOUT%'"),
            "LOGOUT : USER(ann)|LOGOUT : USER(ann)");
  // Without a session nothing ends and no logout is logged.
  HttpReply reply = Call("/logout", "userid=kim");
  // The logged-out cookie is sent even though this request had no session to end.
  EXPECT_EQ(reply.body, logout("FAIL", "CODE_LOGIN_REQUIRED", "LOGIN REQUIRED", ""));
  EXPECT_EQ(CookieText(reply), kLoggedOut);
  EXPECT_EQ(CookieUser(web, one), "kim");
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM LOG_HISTORY WHERE MESSAGE LIKE 'LOGOUT%'"), "2");
  // An empty text still logs the client out.
  reply = Call("/logout", "", one);
  // The shown name tells the two refusals apart as well: " " here, empty for the missing session
  // above.
  EXPECT_EQ(reply.body, logout("FAIL", "CODE_USER_NOT_FOUND", "USER ID IS EMPTY", " "));
  EXPECT_EQ(CookieText(reply), kLoggedOut);
  EXPECT_EQ(CookieUser(web, one), "none");
  // Closing the first session by its cookie has left the second one of the same user open.
  EXPECT_EQ(CookieUser(web, two), "kim");
  reply = Call("/logout", "userid=kim", two);
  EXPECT_EQ(reply.body, logout("OK", "RESULT_OK", "LOGOUT COMPLETE", ""));
  EXPECT_EQ(CookieUser(web, two), "none");
  // Two sessions of kim have ended but one line is logged: the logout with the empty text returned
  // before it reached the database.
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM LOG_HISTORY WHERE MESSAGE = 'LOGOUT : USER(kim)'"),
            "1");
}

// Holds the checks of three logins in a hook and sends another request meanwhile. If the checks
// ran on the database worker, that request could not be answered until they were let go.
TEST_F(WebUsers, APasswordCheckLeavesTheDatabaseWorkerToTheOtherRequests) {
  OnWorker([](CDBManager &database) {
    EXPECT_EQ(database.RegisterUser(u"kim", u"Kim", u"pw", u"user"), 1);
  });
  // Each check waits on the test until it lets the checks go.
  std::mutex mutex;
  std::condition_variable changed;
  int entered = 0;
  bool go = false;
  // The hook holds the test's locals by reference. The logins are therefore joined, and the hook
  // taken out, before those go out of scope.
  web.Server().SetPasswordCheckHook([&] {
    std::unique_lock lock(mutex);
    ++entered;
    changed.notify_all();
    changed.wait(lock, [&] { return go; });
  });
  struct Case {
    const char *query;
    const char *code;
  } cases[] = {{"userid=kim&password=pw", "RESULT_OK"},
               {"userid=kim&password=PW", "CODE_WRONG_PASSWORD"},
               {"userid=lee&password=pw", "CODE_USER_NOT_FOUND"}};
  // Sized before the threads start: each one writes to its own element, which needs no lock as
  // long as the vector does not grow.
  std::vector<HttpReply> replies(std::size(cases));
  std::vector<std::thread> logins;
  // The index is captured by value, since the loop changes it while the threads already run.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    logins.emplace_back([&, i] { replies[i] = Call("/login", cases[i].query); });
  bool held = false;
  {
    // The wait gives up the mutex, which lets the hooks come in and count. The limit of a minute
    // keeps a failure from hanging the test.
    std::unique_lock lock(mutex);
    // Two password threads: two checks are held at once, the third waits for a thread.
    held = changed.wait_for(lock, std::chrono::seconds(60), [&] { return entered == 2; });
  }
  // An EXPECT and not an ASSERT: leaving the test here would destroy threads that are not joined,
  // which ends the whole program, and the checks would stay held.
  EXPECT_TRUE(held) << "the checks did not reach the password threads";
  // The worker answers meanwhile.
  const HttpReply value = Call("/getvalue", "tagid=none");
  // No such tag exists, so the result is FAIL; what counts is that a reply comes at all while both
  // password threads are held.
  EXPECT_EQ(value.status, 200);
  EXPECT_NE(value.body.find("\"RESULT\":\"FAIL\""), std::string::npos) << value.body;
  {
    // Set under the mutex, so a hook cannot miss the change between testing go and starting to
    // wait.
    std::lock_guard lock(mutex);
    go = true;
  }
  changed.notify_all();
  for (std::thread &login : logins)
    login.join();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(replies[i].status, 200) << cases[i].query;
    EXPECT_NE(replies[i].body.find(std::string("\"RESULT_CODE\":\"") + cases[i].code + "\""),
              std::string::npos)
        << cases[i].query << ": " << replies[i].body;
  }
  // The right password still opens a session although its reply was completed after the wait.
  EXPECT_TRUE(std::regex_match(CookieText(replies[0]), kLoginCookie)) << CookieText(replies[0]);
  web.Server().SetPasswordCheckHook(nullptr);
}

// Fills the password threads and their queue with right logins held by a hook, so that the one
// left over is refused for lack of room and not for its password.
TEST_F(WebUsers, ALoginBeyondThePasswordThreadsQueueIsAnswered503) {
  OnWorker([](CDBManager &database) {
    EXPECT_EQ(database.RegisterUser(u"kim", u"Kim", u"pw", u"user"), 1);
  });
  // Raised so that the held logins are not ended by the waiting limit before the hook lets them
  // go.
  web.Server().SetRestWaitLimit(120000);
  std::mutex mutex;
  std::condition_variable changed;
  bool go = false;
  int busy = 0;
  web.Server().SetPasswordCheckHook([&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return go; });
  });
  // The threads' checks and the queue are full; one login more finds no room.
  const std::size_t logins = PasswordChecks::kThreads + PasswordChecks::kQueueLimit + 1;
  // One element for each client, written by that client's thread alone.
  std::vector<HttpReply> replies(logins);
  std::vector<std::thread> clients;
  for (std::size_t i = 0; i < logins; ++i)
    clients.emplace_back([&, i] {
      // Called before the lock is taken, so that the requests are under way at the same time; the
      // mutex guards just the count that the test waits for.
      replies[i] = Call("/login", "userid=kim&password=pw");
      std::lock_guard lock(mutex);
      busy += replies[i].status == 503 ? 1 : 0;
      changed.notify_all();
    });
  bool refused = false;
  {
    std::unique_lock lock(mutex);
    // Waits for the first refusal, then lets the checks go within the same lock. go is set after a
    // timeout too, as the clients could not be joined otherwise.
    refused = changed.wait_for(lock, std::chrono::seconds(120), [&] { return busy > 0; });
    go = true;
  }
  changed.notify_all();
  for (std::thread &client : clients)
    client.join();
  web.Server().SetPasswordCheckHook(nullptr);
  // Looked at after the joins, so a failure leaves no thread behind.
  EXPECT_TRUE(refused);
  int ok = 0;
  for (const HttpReply &reply : replies) {
    if (reply.status == 503)
      EXPECT_NE(reply.body.find("\"RESULT_CODE\":\"CODE_SYSTEM_ERROR\""), std::string::npos);
    else
      ok += reply.body.find("\"RESULT\":\"OK\"") != std::string::npos ? 1 : 0;
  }
  // The threads and the queue together have room for all logins but one, and those all end with
  // success.
  EXPECT_EQ(busy, 1);
  EXPECT_EQ(ok, static_cast<int>(logins) - 1);
}

// Steps through the waits with a clock of its own. The test's logins come from the same address,
// so the counts of the address and of each user run side by side and reach their waits at
// different times.
TEST_F(WebUsers, FailedLoginsInARowMakeTheAddressAndTheUserWaitLongerEachTime) {
  OnWorker([](CDBManager &database) {
    EXPECT_EQ(database.RegisterUser(u"kim", u"Kim", u"pw", u"user"), 1);
    EXPECT_EQ(database.RegisterUser(u"ann", u"Ann", u"pa", u"user"), 1);
  });
  web.Set(u"WebLoginDelay", u"2");
  // Shared with the clock's closure, because the server belongs to the fixture and outlives the
  // locals of this test.
  auto seconds = std::make_shared<std::atomic<int>>(0);
  // The clock is replaced on the worker, the thread that asks it during logins.
  OnWorker([&](CDBManager &) {
    web.Server().SetSessionClock([seconds] {
      // A fixed start plus the seconds of the test: time moves when the test adds to it and not
      // otherwise. The large offset keeps it well past the zero time point.
      return std::chrono::steady_clock::time_point() + std::chrono::hours(1000) +
             std::chrono::seconds(seconds->load());
    });
  });
  const std::string wrong = UserReply("FAIL", "CODE_WRONG_PASSWORD", "WRONG PASSWORD", "", "kim");
  const auto login = [&](const char *query, long status, const std::string &body) {
    const HttpReply reply = Call("/login", query);
    EXPECT_EQ(reply.status, status) << query << " at " << seconds->load();
    // An empty body means that the status alone is compared.
    if (!body.empty()) {
      EXPECT_EQ(reply.body, body) << query << " at " << seconds->load();
    }
    return reply;
  };
  // Unknown ids count as failures of the address too.
  for (int i = 0; i < CWebServer::kLoginFreeFailures - 1; ++i)
    login("userid=kim&password=x", 200, wrong);
  // The address has now used all its free failures, while kim is still one short of that and lee
  // has just one.
  login("userid=lee&password=x", 200, "");
  // The next failure starts the wait: 2 s, then 4 s; the right password waits as well.
  login("userid=kim&password=x", 200, wrong);
  // The failure before took the address one past its free ones, so it waits 2 seconds. Kim's own
  // count has no wait yet: it is the address that refuses here.
  login("userid=kim&password=pw", 429, wrong);
  // Another user with the right password is held up as well, as she comes from the same address.
  login("userid=ann&password=pa", 429, "");
  *seconds += 2;
  // At second 2 the wait is just over and the login is checked again. This failure makes the
  // address wait 4 seconds, until 6, and kim 2 seconds, until 4. The refused logins in between
  // were not counted.
  login("userid=kim&password=x", 200, wrong);
  *seconds += 3;
  // At second 5 kim's own wait has ended but that of the address has not.
  login("userid=kim&password=pw", 429, wrong);
  *seconds += 1;
  // Second 6 is the exact end of the wait and already lets the login through.
  const HttpReply in = login("userid=kim&password=pw", 200, "");
  EXPECT_NE(in.body.find("LOGIN COMPLETE"), std::string::npos);
  // A login forgets the failures of its address and user.
  login("userid=kim&password=x", 200, wrong);
  // The failure just before would have set a new wait had the old count still stood; ann gets in
  // at once.
  login("userid=ann&password=pa", 200, "");
  // "0" turns the wait off.
  web.Set(u"WebLoginDelay", u"0");
  // Goes well past the free failures, and still each answer is a checked wrong password and not a
  // refusal.
  for (int i = 0; i < CWebServer::kLoginFreeFailures + 3; ++i)
    login("userid=kim&password=x", 200, wrong);
  login("userid=kim&password=pw", 200, "");
}

// Opens two sessions of kim and withdraws with neither of them, to show that they are ended
// through the user and not through the cookie.
TEST_F(WebUsers, WithdrawalEndsEverySessionOfTheUser) {
  OnWorker([](CDBManager &database) {
    EXPECT_EQ(database.RegisterUser(u"kim", u"Kim", u"pw", u"user"), 1);
    EXPECT_EQ(database.AddSlaveDevice(u"kim", u"pump", u"K1", u""), 1);
  });
  const std::string one = SessionCookie(web, u"kim");
  const std::string two = SessionCookie(web, u"kim");
  const auto reply = [](const char *result, const char *code, const char *message, const char *name,
                        const char *id) {
    return RestReply(result, code, message, {{"NAME", name}, {"ID", id}});
  };
  struct Case {
    const char *query;
    std::string reply;
  };
  // A refusal for an unknown parameter still shows the id, one for an empty value does not.
  const Case cases[] = {
      {"userid=kim&pw=1", reply("FAIL", "CODE_INVALID_PARAMETER", "INVALID PARAMETER", " ", "kim")},
      {"password=pw",
       reply("FAIL", "CODE_EMPTY_PARAMETER", "USER ID OR PASSWORD IS EMPTY", " ", "")},
      {"userid=lee&password=pw",
       reply("FAIL", "CODE_USER_NOT_FOUND", "NOT REGISTERED USER", "", "lee")},
      {"userid=kim&password=no", reply("FAIL", "CODE_WRONG_PASSWORD", "WRONG PASSWORD", "", "kim")},
  };
  for (const Case &c : cases) {
    const HttpReply got = Call("/withdrawuser", c.query, one);
    EXPECT_EQ(got.body, c.reply) << c.query;
    // Compared with nothing at all, since these requests send a cookie with a live session and a
    // refusal has nothing to change about it.
    EXPECT_EQ(CookieText(got), "");
  }
  EXPECT_EQ(CookieUser(web, one), "kim");
  // Sent without a cookie: the password alone is enough.
  const HttpReply done = Call("/withdrawuser", "userid=kim&password=pw");
  EXPECT_EQ(done.body, reply("OK", "RESULT_OK", "REGISTER USER COMPLETE", "", "kim"));
  EXPECT_EQ(CookieText(done), kLoggedOut);
  EXPECT_EQ(CookieUser(web, one), "none");
  EXPECT_EQ(CookieUser(web, two), "none");
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM USER_INFO"), "0");
  // The device's row keeps the id of the withdrawn user as its owner.
  EXPECT_EQ(DataCell(web, "SELECT OWNER FROM SLAVE_DEVICE_LIST"), "kim") << "the device stays";
}

// Checks the exact cookie text for a client with no cookie, with a session, and with a page
// already set, since the session has to survive the change of page.
TEST_F(WebUsers, TheCookieValueReplacesOnlyThePage) {
  const std::string kim = SessionCookie(web, u"kim");
  // From "session:" to the end of the text, so that the expected cookies can be put together part
  // by part.
  const std::string token = kim.substr(kim.find("session:"));
  struct Case {
    std::string cookie;
    const char *query;
    bool post;
    std::string set;
  };
  // With no cookie the page stands alone, without the space that joins it to other parts. The
  // third case adds a page to the session text, the fourth replaces the old one.
  const Case cases[] = {
      {"", "picture=Main.svg", false, "picture:Main.svg"},
      {"", "other=1&picture=A", false, "picture:A"},
      {kim, "picture=Main.svg", false, kim + " picture:Main.svg"},
      {kim + " picture:Old.svg", "picture=New.svg", false,
       "userid:kim logined:true " + token + " picture:New.svg"},
      // The user id starts the rebuilt text again: a page before it is lost.
      {"picture:Old.svg userid:kim logined:true " + token, "picture=B", false,
       "userid:kim logined:true " + token},
      // CR, LF, controls and ";" never reach the header.
      {kim,
       "picture=a\r\nX-Evil: 1;\x01"
       "b",
       true, kim + " picture:aX-Evil: 1b"},
  };
  for (const Case &c : cases) {
    const HttpReply reply = Call("/cookievalue", c.query, c.cookie, c.post);
    EXPECT_EQ(reply.body, RestReply("OK", "RESULT_OK", "Cookie Add COMPLETE"));
    EXPECT_EQ(CookieText(reply), c.set) << c.query;
    EXPECT_FALSE(reply.Has("X-Evil"));
    // Counts the headers by name, as a second Set-Cookie could otherwise go unnoticed beside the
    // expected one.
    int cookies = 0;
    for (const auto &[name, value] : reply.headers)
      cookies += name == "Set-Cookie" ? 1 : 0;
    EXPECT_EQ(cookies, 1);
  }
  EXPECT_EQ(CookieUser(web, kim + " picture:New.svg"), "kim") << "the session survives the rebuild";
}

// Devices and variables: refusal first, then what the database answers.
class WebDevices : public WebUsers {
protected:
  // The base class has started the server by now, so the device can be added at once. Tom owns K1
  // with one variable x; ann has a session but no device, which makes her the wrong owner in the
  // tests.
  WebDevices() {
    OnWorker([](CDBManager &database) {
      EXPECT_EQ(database.AddSlaveDevice(u"tom", u"pump", u"K1", u""), 1);
      EXPECT_EQ(database.AddVariable(u"K1", u"", u"int", u"x", u"5", u"", u"false", u""), 1);
    });
    tom = SessionCookie(web, u"tom");
    ann = SessionCookie(web, u"ann");
  }
  std::string tom, ann;
};

// Adding answers with the key USERID, while the reply to a removal says USER_ID; the two shapes
// cannot share a helper.
std::string DeviceReply(const char *result, const char *code, const char *message,
                        const std::string &user, const std::string &name, const std::string &key,
                        const std::string &description) {
  return RestReply(
      result, code, message,
      {{"USERID", user}, {"DEVICE_NAME", name}, {"DEVICE_KEY", key}, {"DESCRIPTION", description}});
}

// The key K2 is refused several times before the last case adds it, so its success also shows that
// no refusal left a device behind.
TEST_F(WebDevices, AddingADeviceNeedsItsOwnersSession) {
  struct Case {
    const char *query;
    const std::string *cookie;
    std::string reply;
  };
  const std::string none;
  // K1 is taken by tom's device and Demo is the project's own name; both get the same answer.
  const Case cases[] = {
      {"userid=ann&devicename=fan&devicekey=K2", &none,
       DeviceReply("FAIL", "CODE_LOGIN_REQUIRED", "LOGIN REQUIRED", "ann", "fan", "K2", "")},
      {"userid=ann&devicename=fan&devicekey=K2", &tom,
       DeviceReply("FAIL", "CODE_LOGIN_REQUIRED", "LOGIN REQUIRED", "ann", "fan", "K2", "")},
      {"userid=ann&devicename=fan&key=K2", &ann,
       DeviceReply("FAIL", "CODE_INVALID_PARAMETER", "INVALID PARAMETER", "ann", "fan", "", "")},
      {"userid=ann&devicekey=K2", &ann,
       DeviceReply("FAIL", "CODE_EMPTY_PARAMETER", "USER ID OR DEVICE NAME OR KEY IS EMPTY", "ann",
                   "", "K2", "")},
      {"userid=ann&devicename=fan&devicekey=K1", &ann,
       DeviceReply("FAIL", "CODE_EXIST_DEVICEKEY", "EXIST DEVICEKEY", "ann", "fan", "K1", "")},
      {"userid=ann&devicename=fan&devicekey=Demo", &ann,
       DeviceReply("FAIL", "CODE_EXIST_DEVICEKEY", "EXIST DEVICEKEY", "ann", "fan", "Demo", "")},
      {"userid=ann&devicename=팬&devicekey=K2", &ann,
       DeviceReply("OK", "RESULT_OK", "REGISTER DEVICE COMPLETE", "ann", "팬", "K2", "")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Call("/adddevice", c.query, *c.cookie).body, c.reply) << c.query;
  // Key and owner joined: the fixture's device and the one added, nothing else.
  EXPECT_EQ(DataCell(web, "SELECT group_concat(DEVICE_KEY || OWNER) FROM SLAVE_DEVICE_LIST"),
            "K1tom,K2ann");
}

// Tries the refusals first and then removes the device, checking its variable's row before and
// after.
TEST_F(WebDevices, RemovingADeviceRemovesItsVariablesAndLogsOut) {
  const auto reply = [](const char *result, const char *code, const char *message, const char *user,
                        const char *key) {
    return RestReply(result, code, message, {{"USER_ID", user}, {"DEVICE_KEY", key}});
  };
  struct Case {
    const char *query;
    const std::string *cookie;
    std::string reply;
  };
  const std::string none;
  // Ann's request names herself and has her session, so it passes the web server's check and is
  // refused by the owner check of the database. K9 does not exist at all.
  const Case cases[] = {
      {"userid=tom&devicekey=K1", &none,
       reply("FAIL", "CODE_LOGIN_REQUIRED", "LOGIN REQUIRED", "tom", "K1")},
      {"userid=tom&devicename=pump", &tom,
       reply("FAIL", "CODE_INVALID_PARAMETER", "INVALID PARAMETER", "tom", "")},
      {"userid=tom", &tom,
       reply("FAIL", "CODE_EMPTY_PARAMETER", "USER ID OR DEVICEKEY IS EMPTY", "tom", "")},
      {"userid=ann&devicekey=K1", &ann,
       reply("FAIL", "CODE_WRONG_DEVICE_OWNER", "DEVICE OWNER IS DIFFERENT", "ann", "K1")},
      {"userid=tom&devicekey=K9", &tom,
       reply("FAIL", "CODE_DEVICE_NOT_FOUND", "DEVICE NOT FOUND", "tom", "K9")},
  };
  for (const Case &c : cases) {
    const HttpReply got = Call("/deletedevice", c.query, *c.cookie);
    EXPECT_EQ(got.body, c.reply) << c.query;
    EXPECT_TRUE(KeepsLogin(got)) << c.query;
  }
  // The fixture's variable x is still there after all refusals, which gives the 0 below its
  // meaning.
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM DATA_TABLE WHERE SYSID = 'K1'"), "1");
  const HttpReply done = Call("/deletedevice", "userid=tom&devicekey=K1", tom);
  EXPECT_EQ(done.body, reply("OK", "RESULT_OK", "DELETE DEVICE COMPLETE", "tom", "K1"));
  EXPECT_EQ(CookieText(done), kLoggedOut);
  EXPECT_EQ(CookieUser(web, tom), "none");
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM DATA_TABLE WHERE SYSID = 'K1'"), "0");
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM SLAVE_DEVICE_LIST"), "0");
  // The variable has to be gone for readers too, not just from the table.
  EXPECT_NE(Call("/getvalue", "tagid=@K1.x").body.find("CODE_VARIABLE_NOUT_FOUND"),
            std::string::npos);
}

// All seven values are echoed, also those that were not sent, which come back empty. History is
// the exception: past the check for empty values it is "true" or "false".
std::string VariableReply(const char *result, const char *code, const char *message,
                          const char *key, const char *mode, const char *type, const char *variable,
                          const char *value, const char *history, const char *description) {
  return RestReply(result, code, message,
                   {{"DEVICE_KEY", key},
                    {"MODE", mode},
                    {"TYPE", type},
                    {"VARIABLE", variable},
                    {"VALUE", value},
                    {"HISTORY", history},
                    {"DESCRIPTION", description}});
}

// The table goes from missing parameters over access to names and sizes, in the order in which the
// server checks them, and ends with what it accepts.
TEST_F(WebDevices, AddingVariablesOfTheOwnersDeviceWithinItsLimits) {
  const char *ok = "ADD VARIABLE COMPLETE";
  const char *invalid = "INVALID PARAMETER";
  struct Case {
    const char *query;
    const std::string *cookie;
    std::string reply;
  };
  const std::string none;
  // The first case keeps "TRUE" because it is refused before history is normalised; its extra
  // userid is ignored. 256 times 257 is 65792 elements, and the two larger sizes fail while they
  // are read. "yes" counts as false. The last case finds the v that an earlier one added.
  const Case cases[] = {
      {"devicekey=K1&variable=v&history=TRUE&userid=tom", &tom,
       VariableReply("FAIL", "CODE_EMPTY_PARAMETER",
                     "DEVICEKEY, TYPE AND VAIRABLE PARAMETER NECESSARY", "K1", "", "", "v", "",
                     "TRUE", "")},
      {"devicekey=K1&type=int&variable=v", &none,
       VariableReply("FAIL", "CODE_LOGIN_REQUIRED", "LOGIN REQUIRED", "K1", "", "int", "v", "",
                     "false", "")},
      {"devicekey=K1&type=int&variable=v", &ann,
       VariableReply("FAIL", "CODE_WRONG_DEVICE_OWNER", "DEVICE OWNER IS DIFFERENT", "K1", "",
                     "int", "v", "", "false", "")},
      {"devicekey=Demo&type=int&variable=v", &tom,
       VariableReply("FAIL", "CODE_DEVICE_NOT_FOUND", "DEVICE NOT FOUND", "Demo", "", "int", "v",
                     "", "false", "")},
      {"devicekey=K7&type=int&variable=v", &tom,
       VariableReply("FAIL", "CODE_DEVICE_NOT_FOUND", "DEVICE NOT FOUND", "K7", "", "int", "v", "",
                     "false", "")},
      {"devicekey=K1&type=int&variable=1v", &tom,
       VariableReply("FAIL", "CODE_INVALID_PARAMETER", invalid, "K1", "", "int", "1v", "", "false",
                     "")},
      {"devicekey=K1&type=int&variable=v')--", &tom,
       VariableReply("FAIL", "CODE_INVALID_PARAMETER", invalid, "K1", "", "int", "v')--", "",
                     "false", "")},
      {"devicekey=K1&type=int&variable=v[0]", &tom,
       VariableReply("FAIL", "CODE_INVALID_PARAMETER", invalid, "K1", "", "int", "v[0]", "",
                     "false", "")},
      {"devicekey=K1&type=int&variable=v[256][257]", &tom,
       VariableReply("FAIL", "CODE_INVALID_PARAMETER", invalid, "K1", "", "int", "v[256][257]", "",
                     "false", "")},
      {"devicekey=K1&type=int&variable=v[100000][100000]", &tom,
       VariableReply("FAIL", "CODE_INVALID_PARAMETER", invalid, "K1", "", "int",
                     "v[100000][100000]", "", "false", "")},
      {"devicekey=K1&type=int&variable=v[99999999999999999999]", &tom,
       VariableReply("FAIL", "CODE_INVALID_PARAMETER", invalid, "K1", "", "int",
                     "v[99999999999999999999]", "", "false", "")},
      {"devicekey=K1&mode=R&type=int&variable=v&value=3&history=TRUE&description=d", &tom,
       VariableReply("OK", "RESULT_OK", ok, "K1", "R", "int", "v", "3", "true", "d")},
      {"devicekey=K1&type=double&variable=m[3][4]&history=true", &tom,
       VariableReply("OK", "RESULT_OK", ok, "K1", "", "double", "m[3][4]", "", "true", "")},
      {"devicekey=K1&type=bool&variable=b&history=yes", &tom,
       VariableReply("OK", "RESULT_OK", ok, "K1", "", "bool", "b", "", "false", "")},
      {"devicekey=K1&type=int&variable=v", &tom,
       VariableReply("FAIL", "CODE_EXIST_VARIABLE", "EXIST VARIABLE", "K1", "", "int", "v", "",
                     "false", "")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Call("/addvariable", c.query, *c.cookie).body, c.reply) << c.query;
  // The fixture's x and the three variables accepted, each followed by its history flag; the
  // refused names are missing.
  EXPECT_EQ(DataCell(web, "SELECT group_concat(VARIABLE || HISTORY) FROM DATA_TABLE WHERE "
                          "SYSID = 'K1'"),
            "xfalse,vtrue,m[3][4]true,bfalse");
  // A 3 by 4 variable has one value column for each element in its history table.
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM pragma_table_info('HISTORY_K1_m') WHERE name "
                          "LIKE 'VALUE_%'"),
            "12");
  // From here on writes need neither a session nor ownership.
  web.Set(u"WebWriteLogin", u"0");
  EXPECT_NE(Call("/addvariable", "devicekey=K1&type=int&variable=w").body.find(ok),
            std::string::npos)
      << "an open server writes without a session";
  // Demo is not a slave device, and the device has to exist even on an open server.
  EXPECT_NE(
      Call("/addvariable", "devicekey=Demo&type=int&variable=w").body.find("DEVICE NOT FOUND"),
      std::string::npos)
      << "but never into the project's own tags";
}

// Removes an array by its full name after a row of refusals, then looks at what is left of the
// variables and of the session.
TEST_F(WebDevices, RemovingAVariableByItsNameWithOrWithoutDimensions) {
  OnWorker([](CDBManager &database) {
    EXPECT_EQ(database.AddVariable(u"K1", u"", u"int", u"a[2]", u"", u"", u"false", u""), 1);
  });
  const auto reply = [](const char *result, const char *code, const char *message, const char *key,
                        const char *variable) {
    return RestReply(result, code, message, {{"DEVICE_KEY", key}, {"VARIABLE", variable}});
  };
  struct Case {
    const char *query;
    const std::string *cookie;
    std::string reply;
    // An empty text here means that the reply has to leave the login alone, not that a cookie with
    // an empty value is expected.
    const char *cookieSet;
  };
  const std::string none;
  // The successful removal has to stand last: it closes tom's session, and any later case with his
  // cookie would be refused for the missing login.
  const Case cases[] = {
      {"devicekey=K1&variable=x&userid=tom", &tom,
       reply("FAIL", "CODE_INVALID_PARAMETER", "INVALID PARAMETER", "K1", "x"), ""},
      {"devicekey=K1", &tom,
       reply("FAIL", "CODE_EMPTY_PARAMETER", "DEVICEKEY AND VARIABLE IS NECESSARY", "K1", ""), ""},
      {"devicekey=K1&variable=x", &none,
       reply("FAIL", "CODE_LOGIN_REQUIRED", "LOGIN REQUIRED", "K1", "x"), ""},
      {"devicekey=K1&variable=x", &ann,
       reply("FAIL", "CODE_WRONG_DEVICE_OWNER", "DEVICE OWNER IS DIFFERENT", "K1", "x"), ""},
      {"devicekey=Demo&variable=x", &tom,
       reply("FAIL", "CODE_DEVICE_NOT_FOUND", "DEVICE NOT FOUND", "Demo", "x"), ""},
      {"devicekey=K1&variable=y", &tom,
       reply("FAIL", "CODE_VARIABLE_NOUT_FOUND", "VARIABLE NOT FOUND", "K1", "y"), ""},
      {"devicekey=K1&variable=a[2]", &tom,
       reply("OK", "RESULT_OK", "DELETE DEVICE COMPLETE", "K1", "a[2]"), kLoggedOut},
  };
  for (const Case &c : cases) {
    const HttpReply got = Call("/deletevariable", c.query, *c.cookie);
    EXPECT_EQ(got.body, c.reply) << c.query;
    if (*c.cookieSet != 0) {
      EXPECT_EQ(CookieText(got), c.cookieSet) << c.query;
    } else {
      EXPECT_TRUE(KeepsLogin(got)) << c.query;
    }
  }
  // x was named by several refused requests and is still there; a[2] is gone.
  EXPECT_EQ(DataCell(web, "SELECT group_concat(VARIABLE) FROM DATA_TABLE WHERE SYSID = 'K1'"), "x");
  EXPECT_EQ(CookieUser(web, tom), "none") << "the removal logged its client out";
}

} // namespace
