/*
 * Drives the value, device event, history and dashboard requests through a running server and
 * compares whole JSON replies, then reads values or database rows back to see what was really
 * written. WebData sets up tags, a device and two sessions before each test, and WebDashboard adds
 * users of three levels on top. Database work goes through the database worker, while requests go
 * over HTTP with a session cookie. Many tests run a table of cases against one server, so a case
 * can depend on what the earlier ones wrote.
 */
#include "sdk/net/WebServer.h"

#include "platform/File.h"
#include "platform/Time.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using qm::test::CookieText;
using qm::test::DataCell;
using qm::test::HttpReply;
using qm::test::JsonText;
using qm::test::OnDatabaseWorker;
using qm::test::Rest;
using qm::test::RestReply;
using qm::test::SessionCookie;
using qm::test::WebProject;

// Each test gets its own project and server. The tags are entered before the server starts, and
// the sessions are made after it: tom owns device K1, ann owns nothing.
class WebData : public ::testing::Test {
protected:
  WebData() {
    OnWorker([](CDBManager &database) {
      // The "true" near the end switches on history for the tag: @P.a and @P.t get the tables
      // HISTORY_P_a and HISTORY_P_t, while @P.on and @K1.x have none.
      EXPECT_EQ(database.AddVariable(u"P", u"", u"int", u"a[3]", u"1;2;3", u"", u"true", u""), 1);
      EXPECT_EQ(database.AddVariable(u"P", u"", u"bool", u"on", u"true", u"", u"false", u""), 1);
      EXPECT_EQ(database.AddVariable(u"P", u"", u"double", u"t", u"1.5", u"", u"true", u""), 1);
      EXPECT_EQ(database.AddSlaveDevice(u"tom", u"pump", u"K1", u""), 1);
      EXPECT_EQ(database.AddVariable(u"K1", u"", u"int", u"x", u"5", u"", u"false", u""), 1);
    });
    url = web.Start();
    tom = SessionCookie(web, u"tom");
    ann = SessionCookie(web, u"ann");
  }
  // With the default arguments a call carries no session. With post set, the parameters travel in
  // the body, which suits text with blanks.
  HttpReply Call(const std::string &path, const std::string &parameters,
                 const std::string &cookie = "", bool post = false) {
    return Rest(url, path, parameters, cookie, post);
  }
  // The inner lambda holds references to work and to the local database, so the helper relies on
  // the work being finished when OnDatabaseWorker returns.
  void OnWorker(const std::function<void(CDBManager &)> &work) {
    CDBManager &database = web.Database();
    OnDatabaseWorker(database, [&] { work(database); });
  }
  // Reads a tag over REST without a cookie, so that writes are checked by the way a client sees
  // them.
  std::string Value(const std::string &tag) {
    const std::string body = Call("/getvalue", "tagid=" + tag).body;
    const auto at = body.find("\"VALUE\":\"");
    // The searched text, from the quote before VALUE to the quote that opens its value, is 9
    // characters long. For "VALUE":"5" the cut starts at the 5 and ends at the next quote. "?"
    // marks a reply without a value.
    return at == std::string::npos ? "?" : body.substr(at + 9, body.find('"', at + 9) - at - 9);
  }

  WebProject web;
  std::string url;
  std::string tom, ann;
};

// A reply with the three standard members and nothing else, as the parameter and write refusals
// give.
std::string Row(const char *result, const char *code, const char *message) {
  return RestReply(result, code, message);
}

TEST_F(WebData, ValuePackagesListKnownTagsOnly) {
  // The array was entered as "1;2;3" and reads back with a separator after the last element too.
  const std::string a = JsonText({{"VALUE", "1;2;3;"},
                                  {"TAGID", "@P.a"},
                                  {"VARTYPE", "INT"},
                                  {"ARRAYSIZE", "3"},
                                  {"DIMENSION", "[3]"}});
  // The text of a bool is taken from the server because two spellings are accepted; the last check
  // of this test limits it to those two.
  const std::string on = JsonText({{"VALUE", Value("@P.on")},
                                   {"TAGID", "@P.on"},
                                   {"VARTYPE", ""},
                                   {"ARRAYSIZE", "0"},
                                   {"DIMENSION", ""}});
  // The array flag matters: replies made after the database was asked hold VALUES as an array, and
  // the earlier refusals hold it as an empty string.
  const auto reply = [](const char *result, const char *code, const char *message,
                        const std::string &values, bool array) {
    return RestReply(result, code, message, {{"VALUES", values, array}});
  };
  struct Case {
    const char *query;
    std::string reply;
  };
  // The first query has blanks and empty items between its ids, which must not count as tags. In
  // the second, one unknown tag between two good ones fails the package and leaves the array
  // empty.
  const Case cases[] = {
      {"tagid=@P.a, ,,@P.on", reply("OK", "RESULT_OK", "GETVALUE COMPLETE", a + "," + on, true)},
      {"tagid=@P.a,@P.none,@P.on",
       reply("FAIL", "CODE_VARIABLE_NOT_FOUND", "VARIABLE NOT FOUND", "", true)},
      {"tagid=@P.a&tag=1", reply("FAIL", "CODE_INVALID_ID", "INVALID TAGID", "", false)},
      {"tagid=", reply("FAIL", "CODE_EMPTY_PARAMETER", "TAGLIST PARAM IS NECESSARY", "", false)},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Call("/getvalue_package", c.query, "", true).body, c.reply) << c.query;
  EXPECT_TRUE(Value("@P.on") == "TRUE" || Value("@P.on") == "1") << Value("@P.on");
}

TEST_F(WebData, AValuePackageListsAtMostItsLimitOfIds) {
  // The first id is fixed and the loop adds count - 1 more, with two kinds of separator in turn:
  // list(3) gives "@P.on , @P.on,@P.on". Blanks around a comma must not raise the count.
  const auto list = [](int count) {
    std::string text = "tagid=@P.on";
    for (int i = 1; i < count; ++i)
      text += i % 2 == 0 ? ",@P.on" : " , @P.on";
    return text;
  };
  // Exactly the limit must still be answered. The reply is long, so just its message is looked
  // for.
  const HttpReply full = Call("/getvalue_package", list(CWebServer::kPackageTagLimit), "", true);
  EXPECT_NE(full.body.find("\"MESSAGE\":\"GETVALUE COMPLETE\""), std::string::npos)
      << full.body.substr(0, 80);
  // Past the limit nothing is read, however short the ids: the reply stays small.
  for (const int count : {CWebServer::kPackageTagLimit + 1, 100000}) {
    const HttpReply over = Call("/getvalue_package", list(count), "", true);
    // VALUES is a quoted empty string here, which shows that the refusal came before the database
    // was asked.
    EXPECT_EQ(over.body, RestReply("FAIL", "CODE_INVALID_ID", "INVALID TAGID", {{"VALUES", ""}}))
        << count;
  }
}

TEST_F(WebData, ValuePackagesWriteEveryGoodPairAndReportAnyFailure) {
  struct Case {
    const char *set;
    // A pointer, so that a row can name one of the session strings, or none for a call without a
    // session.
    const std::string *cookie;
    std::string reply;
    const char *x;  // @K1.x afterwards
    const char *a1; // @P.a[1] afterwards
  };
  const std::string none;
  // The rows build on each other, so their order matters. @P.a[1] goes 2, 2, 7, 7, 8 and @K1.x
  // goes 5, 5, 5, 9, 10. Ann's package with @K1.x writes nothing, not even the pair that she may
  // write. Her next one has an unknown tag, yet its good pair is written. Tom's first package has
  // no braces and is read all the same.
  const Case cases[] = {
      {"{\"@P.a[1]\":\"7\"}", &none, Row("FAIL", "CODE_LOGIN_REQUIRED", "LOGIN REQUIRED"), "5",
       "2"},
      {"{\"@P.a[1]\":\"7\",\"@K1.x\":\"9\"}", &ann,
       Row("FAIL", "CODE_WRONG_DEVICE_OWNER", "DEVICE OWNER IS DIFFERENT"), "5", "2"},
      {"{\"@P.none\":\"1\",\"@P.a[1]\":\"7\"}", &ann,
       Row("FAIL", "CODE_UNKNOWN_ERROR", "COULD NOT FIND TAGID: @P.none\\n"), "5", "7"},
      {"\"@K1.x\":\"9\",\"@P.gone\":\"1\"", &tom,
       Row("FAIL", "CODE_UNKNOWN_ERROR", "COULD NOT FIND TAGID: @P.gone\\n"), "9", "7"},
      {"{\"@K1.x\":\"10\",\"@P.a[1]\":\"8\"}", &tom, Row("OK", "RESULT_OK", "GETVALUE COMPLETE"),
       "10", "8"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Call("/setvalue_package", std::string("tagid_list=") + c.set, *c.cookie, true).body,
              c.reply)
        << c.set;
    // Both values are read after every row, so a refused package that wrote one of its pairs would
    // show.
    EXPECT_EQ(Value("@K1.x"), c.x) << c.set;
    EXPECT_EQ(Value("@P.a[1]"), c.a1) << c.set;
  }
  EXPECT_EQ(Call("/setvalue_package", "tagid_list=", tom).body,
            Row("FAIL", "CODE_EMPTY_PARAMETER", "TAGLIST PARAM IS NECESSARY"));
  // The added y is enough to refuse the request, although tagid_list itself is there.
  EXPECT_EQ(Call("/setvalue_package", "tagid_list=x&y=1", tom).body,
            Row("FAIL", "CODE_INVALID_PARAMETER", "INVALID PARAMETER"));
}

TEST_F(WebData, DeviceEventsOfTheLastNineteenSecondsNewestFirst) {
  // The test moves this clock by hand, so the 19 and 20 seconds below are exact however slowly the
  // machine runs.
  qm::ManualClock clock(qm::FileTimeNow());
  const auto poll = [&](const std::string &set, const std::string &cookie) {
    return Call("/setdevicevalue_getevent", "device_event=" + set, cookie, true).body;
  };
  const auto events = [](const char *result, const char *code, const std::string &list) {
    return JsonText({{"RESULT", result}, {"RESULT_CODE", code}, {"EVENT", list, true}});
  };
  // Puts events 1 to count in the device's queue, the highest number last, so the newest one can
  // be told by its number.
  const auto queue = [&](int count) {
    OnWorker([&](CDBManager &database) {
      SlaveDeviceStruct *device = nullptr;
      {
        // The device is looked up under the tag lock, and the inner block releases that lock
        // before the samples are added.
        qm::ScopedLock lock(database.GetTagLock());
        device = database.FindSlaveDevice(u"K1");
      }
      for (int i = 1; i <= count; ++i) {
        CString text;
        text.Format(u"{ \"VARIABLE\":\"x\" , \"SETVALUE\":\"%d\" }", i);
        AddLinkValueSample(device, text);
      }
    });
  };
  // Must match the text made in queue down to the blanks, since events come back just as they were
  // queued.
  const auto event = [](int i) {
    return "{ \"VARIABLE\":\"x\" , \"SETVALUE\":\"" + std::to_string(i) + "\" }";
  };
  // Neither of these refused polls counts as a call of the device: the events queued next are
  // still not collected.
  EXPECT_EQ(poll("{\"devicekey\":\"K1\"}", ""),
            Row("FAIL", "CODE_LOGIN_REQUIRED", "LOGIN REQUIRED"));
  EXPECT_EQ(poll("{\"devicekey\":\"K1\"}", ann),
            Row("FAIL", "CODE_WRONG_DEVICE_OWNER", "DEVICE OWNER IS DIFFERENT"));
  queue(2);
  // The same request that asks for events also writes: x goes from 5 to 3. It is the device's
  // first accepted call, and the age of later events is measured from it.
  EXPECT_EQ(poll("{\"devicekey\":\"K1\",\"x\":\"3\"}", tom), events("OK", "RESULT_OK", ""))
      << "a device that never called collects nothing";
  EXPECT_EQ(Value("@K1.x"), "3");
  // At 19 s after the last call, events are still collected.
  clock.SetSystemNow(clock.SystemNow() + 19 * qm::kFileTimeUnitsPerSecond);
  queue(7);
  // Seven events were queued and five come back, 7 down to 3, so the two oldest are gone. The set
  // has neither braces nor quotes and is read all the same.
  EXPECT_EQ(poll("devicekey:K1", tom),
            events("OK", "RESULT_OK",
                   event(7) + "," + event(6) + "," + event(5) + "," + event(4) + "," + event(3)));
  // The poll before took the events out of the queue, so a second one at the same instant finds
  // none.
  EXPECT_EQ(poll("{\"devicekey\":\"K1\"}", tom), events("OK", "RESULT_OK", ""));
  queue(1);
  // The pair is named "name", so no device key is given and the database refuses without an error
  // text.
  EXPECT_EQ(poll("{\"name\":\"K1\"}", tom), events("FAIL", "CODE_UNKNOWN_ERROR", ""));
  // K1 has no variable y. The error text comes back quoted as the single element of EVENT, with
  // its line break escaped.
  EXPECT_EQ(poll("{\"devicekey\":\"K1\",\"y\":\"1\"}", tom),
            events("FAIL", "CODE_UNKNOWN_ERROR", "\"COULD NOT FIND DEVICE VARIABLE: K1, y\\n\""))
      << "the events stay queued";
  // The clock has stood still since the last accepted poll, so this is 20 s after it, one second
  // more than the span that still collected.
  clock.SetSystemNow(clock.SystemNow() + 20 * qm::kFileTimeUnitsPerSecond);
  queue(1);
  EXPECT_EQ(poll("{\"devicekey\":\"K1\"}", tom), events("OK", "RESULT_OK", ""))
      << "an event 20 s after the last call empties the queue";
  // No device has the key K9. Tom's session passes the write check, and the refusal comes from the
  // database with an empty EVENT.
  EXPECT_EQ(poll("{\"devicekey\":\"K9\"}", tom), events("FAIL", "CODE_UNKNOWN_ERROR", ""));
  EXPECT_EQ(Call("/setdevicevalue_getevent", "device_event=", tom).body,
            Row("FAIL", "CODE_EMPTY_PARAMETER", "DEVICE_VALUE PARAM IS NECESSARY"));
}

TEST_F(WebData, HistoryOfASpanNewestFirst) {
  constexpr std::uint64_t kSecond = qm::kFileTimeUnitsPerSecond;
  // The rows the test writes only: the worker's recorder would add @P.t's own value at the new
  // time when its period falls after the time is set (a loaded machine showed it).
  OnWorker([](CDBManager &database) { database.SetRecording(false); });
  // Elapsed time makes the replies say SIM and lets the test choose the present moment, which an
  // endtime of 0 stands for.
  web.Project().SetTimeMode(ProjectTimeMode::Elapsed);
  web.Project().SetProjectTimeCounter(100000); // 100 s
  OnWorker([&](CDBManager &database) {
    CDBConnector &connector = database.GetConnector();
    // The seconds lie close to the edges of the spans asked for below: with 60 s back from 100,
    // the row at 41 is inside and the one at 39 outside.
    for (const int second : {100, 70, 41, 39, 5, 0})
      connector.InsertHistoryValue(u"HISTORY_P_t", second * kSecond,
                                   qm::FromUtf8(std::to_string(second)));
    // One row of an array tag holds all its elements. Index 2 picks the third, so @P.a[2] must
    // read 6.
    connector.InsertHistoryRows(50 * kSecond, {{u"HISTORY_P_a", {u"4", u"5", u"6"}}});
  });
  // Row times count from the start of 1601, so a row stored at 100 s is shown as 00:01:40 on
  // 1601-01-01.
  const auto row = [](const char *time, const char *value) {
    return JsonText({{"TIME", time}, {"VALUE", value}});
  };
  const auto done = [](const char *tag, const std::string &rows) {
    return RestReply("OK", "RESULT_OK", "GETHISTORICAL DATA COMPLETE",
                     {{"TIME_FORMAT", "SIM"}, {"TAGID", tag}, {"VALUES", rows, true}});
  };
  // Refusals made after the parameters were read carry the tag and an empty array; the two last
  // cases below use Row because theirs carry neither.
  const auto failed = [](const char *code, const char *message, const char *tag) {
    return RestReply("FAIL", code, message, {{"TAGID", tag}, {"VALUES", "", true}});
  };
  const std::string r100 = row("1601-01-01 00:01:40.000", "100");
  const std::string r70 = row("1601-01-01 00:01:10.000", "70");
  const std::string r41 = row("1601-01-01 00:00:41.000", "41");
  struct Case {
    const char *query;
    std::string reply;
  };
  // A duration of 0 still finds the row at 70 s, so both ends of a span belong to it. A negative
  // duration gives an empty list and no error. From 5 s, 60 s back passes the start of time and
  // finds the rows at 5 and 0. The date may also be written with slashes and a comma. A tag
  // without history answers OK with no rows, while an unknown tag fails.
  const Case cases[] = {
      {"tagid=@P.t&duration=60&endtime=0", done("@P.t", r100 + "," + r70 + "," + r41)},
      {"tagid=@P.t&duration=0&endtime=1601-01-01 00:01:10.000", done("@P.t", r70)},
      {"tagid=@P.t&duration=-5&endtime=0", done("@P.t", "")},
      {"tagid=@P.t&duration=60&endtime=1601/01/01,00:00:05.000",
       done("@P.t",
            row("1601-01-01 00:00:05.000", "5") + "," + row("1601-01-01 00:00:00.000", "0"))},
      {"tagid=@P.a[2]&duration=100&endtime=0",
       done("@P.a[2]", row("1601-01-01 00:00:50.000", "6"))},
      {"tagid=@P.on&duration=100&endtime=0", done("@P.on", "")},
      {"tagid=@P.none&duration=100&endtime=0",
       failed("CODE_VARIABLE_NOUT_FOUND", "VARIABLE NOUT FOUND", "@P.none")},
      {"tagid=@P.t&duration=60&endtime=yesterday",
       failed("CODE_INVALID_PARAMETER", "INVALID PARAMETER", "@P.t")},
      {"tagid=@P.t&duration=60&endtime=2024-13-45 99:00:00.000",
       failed("CODE_INVALID_PARAMETER", "INVALID PARAMETER", "@P.t")},
      {"tagid=@P.t&duration=60",
       Row("FAIL", "CODE_EMPTY_PARAMETER", "TAGID, STARTTIME OR ENDTIME VALUE IS NECESSARY")},
      {"tagid=@P.t&starttime=0&duration=60&endtime=0",
       Row("FAIL", "CODE_INVALID_PARAMETER", "INVALID PARAMETER")},
  };
  for (const Case &c : cases) {
    // The parameters arrive undecoded: blanks go in the body.
    EXPECT_EQ(Call("/gethistoricaldata", c.query, "", true).body, c.reply) << c.query;
  }
}

// Adds one user of each level: root is admin, kim is user, and odd is guest, for whom no table is
// listed. Kim also owns device K2, so there are two devices with different owners.
class WebDashboard : public WebData {
protected:
  WebDashboard() {
    // The base class has already started the server, so these rows are entered through the worker
    // while it runs.
    OnWorker([](CDBManager &database) {
      EXPECT_EQ(database.RegisterUser(u"root", u"Root", u"pw", u"admin"), 1);
      EXPECT_EQ(database.RegisterUser(u"kim", u"Kim", u"pw", u"user"), 1);
      EXPECT_EQ(database.RegisterUser(u"odd", u"Odd", u"pw", u"guest"), 1);
      EXPECT_EQ(database.AddSlaveDevice(u"kim", u"fan", u"K2", u"d"), 1);
    });
    root = SessionCookie(web, u"root");
    kim = SessionCookie(web, u"kim");
    odd = SessionCookie(web, u"odd");
  }
  std::string root, kim, odd;
};

// Dashboard refusals use the word "Failed" instead of FAIL and name the user; login is "none" for
// a call without a session.
std::string Failed(const char *login) {
  return RestReply("Failed", "RESULT_Failed", "DASHBOARD ERROR",
                   {{"LOGIN", login}, {"VALUES", "", true}});
}

// The members must be given in the order in which the reply sends them, because whole bodies are
// compared as text.
std::string Done(std::vector<qm::test::JsonMember> members) {
  return RestReply("OK", "RESULT_OK", "DASHBOARD COMPLETE", std::move(members));
}

TEST_F(WebDashboard, EveryPathNeedsASession) {
  const char *paths[][2] = {
      {"/tablesearch", "tableName=DATA_TABLE"},
      {"/columnsearch", "tableName=DATA_TABLE"},
      {"/TableDataDelete", "tableName=DATA_TABLE&targetVal=WHERE SYSID = 'P'"},
      {"/showtableall", ""},
      {"/showtableHistory", ""},
      {"/addvalue", "tagitem=@P.t"},
      {"/picturelist", ""}};
  // Each path is called without a cookie and then with a text that just names a user and says
  // logined; both must get the same refusal.
  for (const auto &[path, parameters] : paths) {
    EXPECT_EQ(Call(path, parameters, "", true).body, Failed("none")) << path;
    EXPECT_EQ(Call(path, parameters, "userid:kim logined:true", true).body, Failed("none")) << path;
  }
  // The three rows are @P.a, @P.on and @P.t. The refused deletion named exactly these, so the
  // count shows that it did not run.
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM DATA_TABLE WHERE SYSID = 'P'"), "3");
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM FAVORITES"), "0");
}

TEST_F(WebDashboard, TablesByTheUsersLevel) {
  // The list that root sees. The name USER_INFO with its quotes and comma takes 12 characters, so
  // substr(12) below gives kim's list, which lacks just that table.
  const std::string all = R"("USER_INFO","SLAVE_DEVICE_LIST","DATA_TABLE","LOG_HISTORY")";
  struct Case {
    const char *path;
    const char *parameters;
    const std::string *cookie;
    std::string reply;
  };
  const std::string device = R"("DEVICE_NAME","DEVICE_KEY","OWNER","DESCRIPTION")";
  // Kim finds one device, her own, where root finds both. An option that forms no condition leaves
  // her result as it is, and pageNo=2 still gives root all rows. An unknown table has an empty
  // column list in a reply that is OK, while searching or deleting beyond the user's level fails.
  // So does a deletion without targetVal, even for root.
  const Case cases[] = {
      {"/showtableall", "x=1", &root,
       Done({{"DATABASE", all, true}, {"LOGIN", "root"}, {"PICTURE", "", true}})},
      {"/showtableall", "", &kim,
       Done({{"DATABASE", all.substr(12), true}, {"LOGIN", "kim"}, {"PICTURE", "", true}})},
      {"/showtableall", "", &odd,
       Done({{"DATABASE", "", true}, {"LOGIN", "odd"}, {"PICTURE", "", true}})},
      {"/showtableHistory", "", &kim, Done({{"VALUES", R"("HISTORY_P_a","HISTORY_P_t")", true}})},
      {"/tablesearch", "tableName=SLAVE_DEVICE_LIST&option=garbage' OR 1=1", &kim,
       Done({{"ROWCOUNT", "1"},
             {"LOGIN", "kim"},
             {"COLUMNCOUNT", "4"},
             {"COLUMNNAME", device, true},
             {"ROW1", R"("fan","K2","kim","d")", true}})},
      {"/tablesearch", "tableName=SLAVE_DEVICE_LIST&pageNo=2", &root,
       Done({{"ROWCOUNT", "2"},
             {"LOGIN", "root"},
             {"COLUMNCOUNT", "4"},
             {"COLUMNNAME", device, true},
             {"ROW1", R"("pump","K1","tom","")", true},
             {"ROW2", R"("fan","K2","kim","d")", true}})},
      {"/tablesearch", "tableName=SLAVE_DEVICE_LIST", &odd, Failed("odd")},
      {"/tablesearch", "tableName=USER_INFO", &kim, Failed("kim")},
      {"/tablesearch", "tableName=DATA_TABLE&option=WHERE VARIABLE = 'x' OR 1=1", &root,
       Failed("root")},
      {"/tablesearch", "pageNo=1", &kim, Row("FAIL", "CODE_EMPTY_PARAMETER", "TABLE NOT FOUND")},
      {"/tablesearch", "tableName=DATA_TABLE&page=1", &kim,
       Row("FAIL", "CODE_INVALID_PARAMETER", "TABLE NOT FOUND")},
      {"/columnsearch", "tableName=NO_SUCH", &kim, Done({{"VALUES", "", true}})},
      {"/columnsearch", "tableName=USER_INFO", &kim,
       Done({{"VALUES", R"("USERID","NAME","ADMIN")", true}})},
      {"/TableDataDelete", "tableName=NO_SUCH&targetVal=WHERE SYSID = 'P'", &root, Failed("root")},
      {"/TableDataDelete", "tableName=DATA_TABLE", &root, Failed("root")},
      {"/TableDataDelete", "tableName=DATA_TABLE&targetVal=WHERE SYSID = 'P'", &kim, Failed("kim")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Call(c.path, c.parameters, *c.cookie, true).body, c.reply)
        << c.path << " " << c.parameters;
  // Three tags of P and one of K1 make four rows, so none of the refused deletions above removed
  // any.
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM DATA_TABLE"), "4");
  // The same kind of request succeeds for root once it names a known table and a condition. It
  // removes the single row of K1 and leaves three.
  EXPECT_EQ(
      Call("/TableDataDelete", "tableName=DATA_TABLE&targetVal=WHERE SYSID = 'K1'", root, true)
          .body,
      Done({{"VALUES", "", true}}));
  EXPECT_EQ(DataCell(web, "SELECT count(*) FROM DATA_TABLE"), "3");
}

TEST_F(WebDashboard, FavouritesAreStoredOncePerName) {
  // The blanks around the tag are trimmed, and the extra color is ignored instead of being
  // refused.
  EXPECT_EQ(Call("/addvalue", "tagitem= @P.t &type=line&option=bar&color=red", kim, true).body,
            Done({{"VALUES", "", true}}));
  // Same user and tag with another type and chart: this must replace the first entry, not add a
  // second.
  EXPECT_EQ(Call("/addvalue", "tagitem=@P.t&type=area&option=pie", kim, true).body,
            Done({{"VALUES", "", true}}));
  // The four columns of one row run together: "@P.t", "area", "pie" and "kim". A second row would
  // show as more text behind a comma.
  EXPECT_EQ(DataCell(web, "SELECT group_concat(NAME || TYPE || CHART_TYPE || USERID) FROM "
                          "FAVORITES"),
            "@P.tareapiekim");
}

TEST_F(WebDashboard, ThePictureListHandsThePageOutOnce) {
  // The capital extension must be listed too, and c.txt must be left out.
  for (const char *name : {"b.SVG", "a.svg", "c.txt"})
    std::ofstream(web.Folder() / "web" / name) << "<svg/>";
  // Main.svg is not written by this test but belongs to the project's folder. The files are
  // created with b first, so the expected order is not that of their creation.
  const std::string pictures = R"("Main.svg","a.svg","b.SVG")";
  // This request puts the page's name into the cookie, and the reply's cookie is then sent in
  // place of kim's first one.
  HttpReply set = Call("/cookievalue", "picture=Main.svg", kim);
  const std::string withPage = CookieText(set);
  HttpReply first = Call("/picturelist", "", withPage, true);
  EXPECT_EQ(first.body,
            Done({{"GET_PICTURE", "Main.svg"}, {"LOGIN", "kim"}, {"PICTURE", pictures, true}}));
  // With the page taken out, the new cookie is the same text as before it was set, so the session
  // goes on.
  EXPECT_EQ(CookieText(first), kim);
  const HttpReply second = Call("/picturelist", "", CookieText(first), true);
  EXPECT_EQ(second.body,
            Done({{"GET_PICTURE", ""}, {"LOGIN", "kim"}, {"PICTURE", pictures, true}}));
  // The cookie holds no page any more, so there is nothing to take out and the reply sets no
  // cookie.
  EXPECT_EQ(CookieText(second), "");
}

} // namespace
