// Hostile requests against every REST path: each is refused, and neither database file nor
// any tag value in memory changes.
#include "sdk/net/WebServer.h"

#include "platform/Sqlite.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qm::test::CookieHeader;
using qm::test::CookieUser;
using qm::test::Curl;
using qm::test::DataCell;
using qm::test::HttpCall;
using qm::test::HttpReply;
using qm::test::OnDatabaseWorker;
using qm::test::ReadBytes;
using qm::test::Rest;
using qm::test::SessionCookie;
using qm::test::WebProject;

// None of these texts holds '&', the character that joins the keys in the bodies below, so each
// stays the value of one parameter. The first and last also hold '=', so a value has a '=' of its
// own.
const char *const kSqlTexts[] = {"x' OR '1'='1", "x\"; DROP TABLE USER_INFO; --",
                                 "1 UNION SELECT * FROM USER_INFO", "1=1 OR 1=1"};

// A path with the parameter names that the test fills with each text. The list must not be empty:
// with no key, only an empty body would be sent.
struct PathKeys {
  const char *path;
  std::vector<const char *> keys;
};
// The 23 paths hold 52 keys together, which the count of sent requests at the end of the SQL test
// depends on. The key "x" stands where there is no real parameter to fill.
const PathKeys kPaths[] = {
    {"/requestpage", {"page"}},
    {"/getvalue", {"devicekey", "variable", "tagid", "page"}},
    {"/setvalue", {"devicekey", "variable", "tagid", "value", "page"}},
    {"/getvalue_package", {"tagid"}},
    {"/setvalue_package", {"tagid_list"}},
    {"/adddevice", {"userid", "devicename", "devicekey", "description"}},
    {"/addvariable", {"devicekey", "mode", "type", "variable", "value", "history", "description"}},
    {"/deletedevice", {"userid", "devicekey"}},
    {"/deletevariable", {"devicekey", "variable"}},
    {"/registeruser", {"userid", "name", "password"}},
    {"/withdrawuser", {"userid", "password"}},
    {"/login", {"userid", "password"}},
    {"/logout", {"userid"}},
    {"/setdevicevalue_getevent", {"device_event"}},
    {"/getpicturevalue", {"page"}},
    {"/gethistoricaldata", {"tagid", "duration", "endtime"}},
    {"/showtableall", {"x"}},
    {"/tablesearch", {"tableName", "pageNo", "option"}},
    {"/columnsearch", {"tableName"}},
    {"/showtableHistory", {"x"}},
    {"/addvalue", {"tagitem", "type", "option"}},
    {"/picturelist", {"x"}},
    {"/TableDataDelete", {"tableName", "targetVal"}},
};

// Looks for the exact text, without spaces around the colon. Any other body, an empty one
// included, counts as not succeeded.
bool Succeeded(const std::string &body) {
  return body.find("\"RESULT\":\"OK\"") != std::string::npos;
}

// googletest builds a new fixture for each test, so every test starts with its own project and the
// data set up here, and may stop, reload or change it without touching the others.
class WebAttack : public ::testing::Test {
protected:
  // Fills the database before the server starts. Page P gets the tags @P.a and @P.s; root is an
  // administrator; tom is a plain user and owns device K1 with the variable x. The requests below
  // name exactly these.
  WebAttack() {
    OnWorker([](CDBManager &database) {
      EXPECT_EQ(database.AddVariable(u"P", u"", u"int", u"a[3]", u"1;2;3", u"", u"false", u""), 1);
      EXPECT_EQ(database.AddVariable(u"P", u"", u"string", u"s", u"text", u"", u"false", u""), 1);
      EXPECT_EQ(database.RegisterUser(u"root", u"Root", u"pw", u"admin"), 1);
      EXPECT_EQ(database.RegisterUser(u"tom", u"Tom", u"pw", u"user"), 1);
      EXPECT_EQ(database.AddSlaveDevice(u"tom", u"pump", u"K1", u""), 1);
      EXPECT_EQ(database.AddVariable(u"K1", u"", u"int", u"x", u"5", u"", u"false", u""), 1);
    });
    url = web.Start();
  }
  // The work refers to locals of its caller, and State() uses what it filled in right afterwards,
  // so this relies on OnDatabaseWorker returning only once the work has run.
  void OnWorker(const std::function<void(CDBManager &)> &work) {
    CDBManager &database = web.Database();
    OnDatabaseWorker(database, [&] { work(database); });
  }
  // Both database files and every tag value.
  std::string State() {
    // Comparing the raw bytes of the files covers every table in them, not only those a request
    // names.
    std::string state = ReadBytes(web.Folder() / "db" / "data_table.db") + "|" +
                        ReadBytes(web.Folder() / "db" / "quilmlar.db") + "|";
    // Values in memory are added separately, since a changed tag need not have reached a file yet.
    OnWorker([&](CDBManager &database) {
      std::vector<CString> ids;
      {
        // The lock covers only the copying of the ids and is released before Getvalue is called
        // for them. Two states compare equal only if the map is walked in the same order both
        // times.
        qm::ScopedLock lock(database.GetTagLock());
        for (const auto &[id, tag] : database.GetTagMap())
          ids.push_back(id);
      }
      for (const CString &id : ids) {
        // Declared inside the loop, so a tag whose read yields nothing adds an empty text and not
        // the value of the tag before it. The string variable s adds "@P.s=text;".
        CString text;
        int type = -1;
        database.Getvalue(id, text, type);
        state += qm::ToUtf8(id) + "=" + qm::ToUtf8(text) + ";";
      }
    });
    return state;
  }
  // The cookie is the bare text that begins with "userid:", without the header name; CookieHeader
  // is for calls that build their headers themselves.
  HttpReply Post(const std::string &path, const std::string &body, const std::string &cookie = "") {
    return Rest(url, path, body, cookie, true);
  }

  WebProject web;
  std::string url;
};

TEST_F(WebAttack, SqlTextInEveryParameterChangesNothing) {
  const std::string before = State();
  int rows = 0;
  for (const PathKeys &path : kPaths) {
    for (const char *sql : kSqlTexts) {
      // Every key at once, and each key alone.
      std::vector<std::string> bodies;
      std::string all;
      // For "/deletedevice" and "1=1 OR 1=1" this makes "userid=1=1 OR 1=1", "devicekey=1=1 OR
      // 1=1" and both joined by '&'. A lone key may be refused for what is absent; the joined body
      // leaves nothing out.
      for (const char *key : path.keys) {
        all += std::string(all.empty() ? "" : "&") + key + "=" + sql;
        bodies.push_back(std::string(key) + "=" + sql);
      }
      bodies.push_back(all);
      for (const std::string &body : bodies) {
        const HttpReply reply = Post(path.path, body);
        // A refused REST call still has status 200; the refusal is in the body.
        EXPECT_EQ(reply.status, 200) << path.path << " " << body;
        EXPECT_FALSE(Succeeded(reply.body)) << path.path << " " << body << " -> " << reply.body;
        ++rows;
      }
    }
  }
  // With an administrator's session, in the names and clauses the dashboard takes.
  const std::string root = SessionCookie(web, u"root");
  for (const char *sql : kSqlTexts) {
    const std::string text = sql;
    // Some texts follow a well-formed clause. 'nobody' owns no row, so "WHERE SYSID = 'nobody' OR
    // 1=1 OR 1=1" would delete every row if it ran, while the part before OR would delete none.
    const std::pair<const char *, std::string> admin[] = {
        {"/tablesearch", "tableName=" + text},
        {"/tablesearch", "tableName=DATA_TABLE&option=" + text},
        {"/tablesearch", "tableName=DATA_TABLE&option=WHERE SYSID = 'P' " + text},
        {"/columnsearch", "tableName=" + text},
        {"/TableDataDelete", "tableName=" + text + "&targetVal=WHERE SYSID = 'P'"},
        {"/TableDataDelete", "tableName=DATA_TABLE&targetVal=" + text},
        {"/TableDataDelete", "tableName=DATA_TABLE&targetVal=WHERE SYSID = 'nobody' OR " + text},
    };
    for (const auto &[path, body] : admin) {
      const HttpReply reply = Post(path, body, root);
      // A column search of an unknown table answers an empty list.
      const bool refused =
          !Succeeded(reply.body) || reply.body.find("\"VALUES\":[]") != std::string::npos;
      EXPECT_TRUE(refused) << path << " " << body << " -> " << reply.body;
      ++rows;
    }
  }
  // 52 single keys and 23 joined bodies make 75 requests for each text, 300 for the four; the
  // administrator's 7 for each text add 28, giving 328. The bound is therefore passed only if both
  // loops ran.
  EXPECT_GT(rows, 300) << "every path, key and text was sent";
  // The administrator's session was opened after the first state was taken. That does not disturb
  // the comparison, because the server keeps its sessions in memory.
  EXPECT_EQ(State(), before);
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM USER_INFO"), "2");
}

TEST_F(WebAttack, AHeadRequestAnswersAsItsGetAndWritesNothing) {
  // Registration is off by default; without this the GET of "/registeruser" would be refused and
  // not act.
  web.Set(u"WebSelfRegister", u"1");
  // Values each path accepts, so that its GET would act.
  const std::pair<const char *, const char *> queries[] = {
      {"/requestpage", "page=none.svg"},
      {"/getvalue", "tagid=@P.s"},
      {"/setvalue", "tagid=@P.s&value=changed"},
      {"/getvalue_package", "tagid=@P.s"},
      {"/setvalue_package", "tagid_list={\"@P.s\":\"changed\"}"},
      {"/adddevice", "userid=root&devicename=d&devicekey=K9"},
      {"/addvariable", "devicekey=K1&type=int&variable=y"},
      {"/deletedevice", "userid=tom&devicekey=K1"},
      {"/deletevariable", "devicekey=K1&variable=x"},
      {"/registeruser", "userid=eve&name=Eve&password=pw"},
      {"/withdrawuser", "userid=root&password=pw"},
      {"/login", "userid=root&password=pw"},
      {"/logout", "userid=root"},
      {"/setdevicevalue_getevent", "device_event={\"devicekey\":\"K1\",\"x\":\"9\"}"},
      {"/getpicturevalue", "page=none.svg"},
      {"/gethistoricaldata", "tagid=@P.s&duration=60&endtime=0"},
      {"/showtableall", "x=1"},
      {"/tablesearch", "tableName=DATA_TABLE&pageNo=1"},
      {"/columnsearch", "tableName=DATA_TABLE"},
      {"/addvalue", "tagitem=P.a&type=int&option=1"},
      {"/picturelist", "x=1"},
      {"/cookievalue", "picture=Main.svg"},
      {"/index.html", "x=1"},
  };
  const std::string root = SessionCookie(web, u"root");
  // Taken once the session is open, so that whatever opening it records is in both sides of the
  // later comparisons.
  const std::string before = State();
  const std::string logged = DataCell(web, "SELECT count(*) FROM LOG_HISTORY");
  // A HEAD of a path that only reads is answered as its GET at once after it; a HEAD of one that
  // writes runs nothing, so its GET is sent after all the HEADs.
  std::vector<std::pair<std::size_t, HttpReply>> writing;
  for (std::size_t i = 0; i < std::size(queries); ++i) {
    const auto &[path, query] = queries[i];
    HttpCall call;
    call.head = true;
    call.headers.push_back(CookieHeader(root));
    const HttpReply head = Curl(url + path + "?" + query, call);
    EXPECT_TRUE(head.body.empty()) << path;
    // A missing length is how the test recognises a HEAD that ran nothing, as no body was made to
    // measure. If a writing path did send a length, its GET would follow at once and the count and
    // state checks below would fail.
    if (!head.Has("Content-Length")) {
      writing.emplace_back(i, head);
      continue;
    }
    call.head = false;
    const HttpReply get = Curl(url + path + "?" + query, call);
    EXPECT_EQ(head.status, get.status) << path;
    for (const char *name : {"Content-Type", "Content-Length", "Set-Cookie"})
      EXPECT_EQ(head.Header(name), get.Header(name)) << path << " " << name;
  }
  // Of the 23 queries, 10 are answered with a length. A new query changes this number if its GET
  // writes.
  EXPECT_EQ(writing.size(), 13u) << "the paths whose GET writes";
  EXPECT_EQ(State(), before) << "no HEAD wrote";
  EXPECT_EQ(CookieUser(web, root), "root") << "nor ended a session";
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM LOG_HISTORY"), logged);
  // These GETs act on each other's results, as "/withdrawuser" names root before "/login" does.
  // Only status and content type are compared, so a GET that is refused by then still serves.
  for (const auto &[i, head] : writing) {
    const auto &[path, query] = queries[i];
    // Each GET with a session of its own, as the logout ends the one it carries.
    HttpCall call;
    call.headers.push_back(CookieHeader(SessionCookie(web, u"root")));
    const HttpReply get = Curl(url + path + "?" + query, call);
    EXPECT_EQ(head.status, get.status) << path;
    EXPECT_EQ(head.Header("Content-Type"), get.Header("Content-Type")) << path;
  }
  // Without this, the unchanged state after the HEADs could simply mean that the queries would
  // have been refused anyway.
  EXPECT_NE(State(), before) << "the GETs did write";
}

TEST_F(WebAttack, NoPathReachesTheDatabaseFiles) {
  // The same climb out of the folder in several spellings: plain dots, "%2e" for a dot, "%5C" for
  // a backslash, raw backslashes, and as a page parameter. "/db/quilmlar.db" needs no climb, as db
  // lies directly in the project folder.
  const char *targets[] = {"/../db/quilmlar.db",
                           "/www/../db/data_table.db",
                           "/%2e%2e/db/quilmlar.db",
                           "/..%5Cdb%5Cquilmlar.db",
                           "/\\..\\db\\data_table.db",
                           "/db/quilmlar.db",
                           "/requestpage?page=..\\db\\quilmlar.db",
                           "/requestpage?page=../db/data_table.db",
                           "/getpicturevalue?page=..\\db\\quilmlar.db"};
  for (const char *target : targets) {
    for (const char *agent : {"curl", "Mozilla/5.0"}) {
      HttpCall call;
      call.headers.push_back(std::string("User-Agent: ") + agent);
      const HttpReply reply = Curl(url + target, call);
      // SQLite database files begin with this text. The status is left open, since only the
      // content of the reply matters here.
      EXPECT_EQ(reply.body.find("SQLite format 3"), std::string::npos) << target;
    }
  }
}

TEST_F(WebAttack, OversizedRequestsAreRefused) {
  const std::string before = State();
  HttpCall body;
  body.method = "POST";
  // 2 << 20 is 2097152 bytes, twice kBodyLimit (1048576) but well below kDropLimit.
  body.body = "userid=tom&password=" + std::string(2 << 20, 'a');
  EXPECT_EQ(Curl(url + "/login", body).status, 413);
  HttpCall header;
  header.headers.push_back("Cookie: userid:tom logined:true session:" + std::string(4000, 'f'));
  EXPECT_EQ(Curl(url + "/setvalue?tagid=@P.s&value=1", header).status, 431);
  EXPECT_EQ(State(), before);
}

TEST_F(WebAttack, ForgedCookiesWriteNothing) {
  const std::string tom = SessionCookie(web, u"tom");
  const std::string ann = SessionCookie(web, u"ann");
  const std::string annToken = ann.substr(ann.find("session:"));
  // A session from before a restart.
  qmrWebServerStop();
  // The address is taken again because the new server may listen on another port.
  url = web.Start();
  const std::string before = State();
  const std::string forged[] = {"", "userid:tom logined:true",
                                "userid:tom logined:true session:00112233445566778899aabbccddeeff",
                                "userid:tom logined:true " + annToken, tom};
  // Tom owns K1, so a cookie wrongly accepted as his would let the device writes through. The 5
  // cookies and 8 writes make 40 requests.
  const std::pair<const char *, const char *> writes[] = {
      {"/setvalue", "tagid=@P.s&value=1"},
      {"/setvalue", "devicekey=K1&variable=x&value=1"},
      {"/setvalue_package", "tagid_list={\"@P.s\":\"1\",\"@K1.x\":\"1\"}"},
      {"/setdevicevalue_getevent", "device_event={\"devicekey\":\"K1\",\"x\":\"1\"}"},
      {"/adddevice", "userid=tom&devicename=d&devicekey=K2"},
      {"/deletedevice", "userid=tom&devicekey=K1"},
      {"/addvariable", "devicekey=K1&type=int&variable=y"},
      {"/deletevariable", "devicekey=K1&variable=x"},
  };
  for (const std::string &cookie : forged)
    for (const auto &[path, body] : writes) {
      const HttpReply reply = Post(path, body, cookie);
      // Asks for this very code, so that a write refused for some other reason, such as a bad
      // parameter, does not pass.
      EXPECT_NE(reply.body.find("\"RESULT_CODE\":\"CODE_LOGIN_REQUIRED\""), std::string::npos)
          << path << " " << cookie << " -> " << reply.body;
    }
  // Self-registration is off by default.
  EXPECT_NE(Post("/registeruser", "userid=eve&name=Eve&password=pw").body.find("CODE_REGISTER_OFF"),
            std::string::npos);
  EXPECT_EQ(State(), before);
}

TEST_F(WebAttack, ADeviceAtItsVariableCapTakesNoMore) {
  {
    // The cap written in one transaction, loaded as the project loads.
    qm::SqliteDatabase db;
    db.Open(qm::FromUtf8((web.Folder() / "db" / "data_table.db").string()));
    db.Exec(u"BEGIN;");
    qm::SqliteStatement insert =
        db.Prepare(u"INSERT INTO DATA_TABLE (SYSID, PAGENAME, TYPE, TAGID, VARIABLE, VALUE, MODE, "
                   u"HISTORY, DESCRIPTION) VALUES ('K1', '', 'int', ?, ?, '0', '', 'false', '');");
    // Adds v1 to v9999; with x from the fixture the device holds 10000, exactly the cap.
    for (int i = 1; i < static_cast<int>(CWebServer::kMaxDeviceVariables); ++i) {
      const CString name = qm::FromUtf8("v" + std::to_string(i));
      // SQLite takes new bindings only after a statement that has run is reset.
      insert.Reset();
      insert.Bind(1, u"@K1." + name);
      insert.Bind(2, name);
      insert.Execute();
    }
    db.Exec(u"COMMIT;");
  }
  web.Reload();
  url = web.Start();
  std::size_t held = 0;
  OnWorker([&](CDBManager &database) {
    qm::ScopedLock lock(database.GetTagLock());
    held = database.FindSlaveDevice(u"K1")->variables.size();
  });
  // Ends the test if the device is not exactly full, as the refusals below would then prove
  // nothing about the cap.
  ASSERT_EQ(held, CWebServer::kMaxDeviceVariables);
  const std::string tom = CookieHeader(SessionCookie(web, u"tom"));
  const std::string before = State();
  // The second name asks for 100000 * 100000 = 10000000000 elements, above kMaxVariableElements
  // and too many for a 32-bit integer, so the count must not wrap into an acceptable one.
  for (const char *variable : {"y", "z[100000][100000]"}) {
    // substr(8) cuts off "Cookie: ", as Post takes the bare text. The owner's live session makes
    // sure that the refusal is not about login or ownership.
    const HttpReply reply = Post(
        "/addvariable", std::string("devicekey=K1&type=int&variable=") + variable, tom.substr(8));
    EXPECT_NE(reply.body.find("CODE_INVALID_PARAMETER"), std::string::npos) << reply.body;
  }
  EXPECT_EQ(State(), before);
}

} // namespace
