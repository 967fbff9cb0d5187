/*
 * Drives a Lua script host through its public calls only and checks both the text it gives back
 * and the messages it leaves with the project. Each test starts with a freshly built state,
 * registers functions or runs chunks in it, then calls them by page, object and function or
 * evaluates expressions. The later tests cover what outlives a single call: tables left by
 * removal, a script stopped from another thread, metatables that throw inside the host's own
 * accesses, and call names reused while the state changes under them. Within a test the steps
 * build on each other, since globals, tables and reports stay in place from one step to the next.
 */
#include "sdk/script/InterfaceLua.h"

#include "sdk/project/QMRProject.h"
#include "tests/support/FinishWithin.h"
#include "tests/support/HeardMessages.h"
#include "tests/support/ReportMessages.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// GoogleTest makes a new fixture object for each test, so no global, table or report is carried
// from one test to the next.
class InterfaceLuaTest : public ::testing::Test {
protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests may take a loaded state
  // for granted.
  void SetUp() override { ASSERT_TRUE(lua.Initialize(&project)); }
  // The library functions the expressions call, with their result counts.
  std::string
  Eval(const char16_t *expression,
       std::map<CString, unsigned> counts = {
           {u"type", 1}, {u"bit32.band", 1}, {u"math.floor", 1}, {u"string.upper", 1}}) {
    // A function missing from counts contributes no results, so a test that calls anything outside
    // the default list has to pass its own map.
    return Utf8(lua.ExecuteLuaScript(expression, counts));
  }

  // Declared before the host because members are destroyed in reverse order: the host was given a
  // pointer to this project and must go first.
  CQMRProject project;
  CInterfaceLua lua;
};

TEST_F(InterfaceLuaTest, PageFunctionsLiveInTablesNamedAfterTheirPlace) {
  // The parts are joined by "_" and the dot of "btn.1" becomes "_" too. The double underscore is
  // the joining one followed by the one that "_onclick" itself starts with.
  EXPECT_EQ(Utf8(CInterfaceLua::TableName(u"main", u"btn.1", u"_onclick")), "main_btn_1__onclick");
  // An empty object drops out together with its separator, giving "main_f" and not "main__f".
  EXPECT_EQ(Utf8(CInterfaceLua::TableName(u"main", u"", u"f")), "main_f");
  ASSERT_EQ(lua.RegisterScriptFunction(u"main", u"btn.1", u"_onclick", u"function",
                                       u"function _onclick(a)\n  return 'btn.1', a\nend"),
            0);
  EXPECT_EQ(Eval(u"type(main_btn_1__onclick._onclick)"), "function");
  // The function returns two values, but one is asked for, so only the first comes back.
  EXPECT_EQ(Utf8(lua.ExecuteFunction(u"main", u"btn.1", u"_onclick", {}, 1)), "btn.1");
  ASSERT_EQ(lua.RegisterScriptFunction(u"main", u"", u"f", u"function", u"function f() end"), 0);
  EXPECT_EQ(Eval(u"type(main_f.f)"), "function");
  // The streamed front() is evaluated only when the check fails, that is when the list has an
  // element.
  EXPECT_TRUE(ReportMessages(project).empty()) << ReportMessages(project).front();
}

TEST_F(InterfaceLuaTest, ResultsAreJoinedAsText) {
  ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"three", u"function",
                                       u"function three() return true, 2.5, 'ok' end"),
            0);
  ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"seven", u"function",
                                       u"function seven() return 7 end"),
            0);
  ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"big", u"function",
                                       u"function big(x) return x * 1234567 end"),
            0);
  // A true value becomes "1", and a number keeps its fraction.
  EXPECT_EQ(Utf8(lua.ExecuteFunction(u"p", u"o", u"three", {}, 3)), "1,2.5,ok");
  // One value is returned where two are asked for. The missing one becomes empty text but keeps
  // its comma, so the number of fields always matches the n passed here.
  EXPECT_EQ(Utf8(lua.ExecuteFunction(u"p", u"o", u"seven", {}, 2)), "7,");
  ScriptValue one;
  one.kind = ScriptValue::Kind::Number;
  one.number = 1;
  // 1 * 1234567 comes back with six significant digits, 1.23457e+06, which is shorter than Lua's
  // own number conversion would give. Scripts' callers see rounded text for large results.
  EXPECT_EQ(Utf8(lua.ExecuteFunction(u"p", u"o", u"big", {one}, 1)), "1.23457e+06");
  // With no results asked for, the 7 is dropped.
  EXPECT_EQ(Utf8(lua.ExecuteFunction(u"p", u"o", u"seven", {}, 0)), "");
}

TEST_F(InterfaceLuaTest, ArgumentsArePushedAsValuesNeverAsCode) {
  ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"", u"echo", u"function",
                                       u"function echo(a, b) return type(a), b end"),
            0);
  ScriptValue text;
  text.kind = ScriptValue::Kind::String;
  // Pasted into a call text, this would close the call and begin another one. It has to come back
  // unchanged as the second result, with type(a) being "string".
  text.text = u"1); os.exit(";
  EXPECT_EQ(Utf8(lua.ExecuteFunction(u"p", u"", u"echo", {text, text}, 2)), "string,1); os.exit(");
}

TEST_F(InterfaceLuaTest, RegistrationFailures) {
  // Two blanks, a blank before "(", and a name that is not the registered one.
  for (const char16_t *text : {u"function  f() end", u"function f () end", u"function g() end"}) {
    // The text has to begin its function with one blank, the registered name and "(" directly
    // after it; each variant breaks one of these and gives 1.
    EXPECT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"f", u"function", text), 1);
    EXPECT_NE(Utf8(lua.GetLastMessage()).find("is not mismatch with script function"),
              std::string::npos);
  }
  // The failures above leave their message behind. It is cleared so that the empty message checked
  // below can only mean that the next registration set none.
  lua.ClearLastMessage();
  // A text that defines no function is skipped, which counts as success.
  EXPECT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"f", u"function", u"local x = 1"), 0);
  EXPECT_TRUE(lua.GetLastMessage().IsEmpty());
  EXPECT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"f", u"function", u"function f( end"), 1);
  EXPECT_NE(Utf8(lua.GetLastMessage()).find("p.o.f:1:"), std::string::npos)
      << "chunks are named after what they hold: " << Utf8(lua.GetLastMessage());
  // The text would load, but the kind is not "function", and that alone gives 1.
  EXPECT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"f", u"event", u"function f() end"), 1);
}

TEST_F(InterfaceLuaTest, CallFailuresAreReported) {
  // Nothing was registered for this page, so the call gives empty text and the warning names the
  // table it looked for.
  EXPECT_EQ(Utf8(lua.ExecuteFunction(u"none", u"", u"f", {}, 1)), "");
  EXPECT_EQ(ReportMessages(project).back(), "warning : table none_f does not exist\n");
  ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"bad", u"function",
                                       u"function bad()\n\n  error('boom')\nend"),
            0);
  EXPECT_EQ(Utf8(lua.ExecuteFunction(u"p", u"o", u"bad", {}, 1)), "");
  EXPECT_EQ(ReportMessages(project).back(), "error : exec function (p, o, bad) - p.o.bad:3: boom");
  // A page-less call reaches any global function, also one of the libraries.
  ScriptValue x;
  x.kind = ScriptValue::Kind::Number;
  x.number = 2.25;
  EXPECT_EQ(Utf8(lua.ExecuteFunction(u"", u"", u"tostring", {x}, 1)), "2.25");
}

TEST_F(InterfaceLuaTest, ExpressionsCountTheirResults) {
  // An assignment gives the new value of its target. It also stores x in the state, and the x
  // expressions below rely on that 5.
  EXPECT_EQ(Eval(u"x = 5"), "5");
  EXPECT_EQ(Eval(u"x + 1"), "6");
  EXPECT_EQ(Eval(u"a, b = 1, 2"), "1,2");
  ASSERT_TRUE(lua.RunChunk(u"function f(a, b) return a + b, a * b end", u"test"));
  // With two results registered for f, both are taken: 3 + 4 = 7 and 3 * 4 = 12.
  EXPECT_EQ(Eval(u"f(3, 4)", {{u"f", 2}}), "7,12");
  EXPECT_EQ(Eval(u"f(3, 4)", {}), "") << "no count registered";
  EXPECT_EQ(Eval(u"x == 5"), "1") << "a comparison is no assignment";
  // With x at 5 the comparisons are false, false and true. Each operator contains "=", which must
  // not be taken for the sign of an assignment.
  EXPECT_EQ(Eval(u"x ~= 5, x <= 4, x >= 5"), "0,0,1");
  const size_t before = ReportMessages(project).size();
  EXPECT_EQ(Eval(u"f(1"), "");
  const auto messages = ReportMessages(project);
  // The unclosed call is reported twice, first by the check of its parentheses and then by the
  // failed evaluation, so a caller sees both messages in this order.
  ASSERT_EQ(messages.size(), before + 2);
  EXPECT_EQ(messages[before], "Function call is not pair ')'");
  // rfind with position 0 gives 0 only when the message starts with this text; what follows it is
  // left open.
  EXPECT_EQ(messages[before + 1].rfind("error : ExecuteLuaScript : ", 0), 0u);
}

TEST_F(InterfaceLuaTest, StateHasTheLibrariesAndTheBootChunk) {
  // 12 is 1100 and 10 is 1010 in binary, so their common bit is 8. Lua 5.3 has bit32 only when
  // built with its 5.2 compatibility, so changing the Lua build can break this line.
  EXPECT_EQ(Eval(u"bit32.band(12, 10)"), "8");
  EXPECT_EQ(Eval(u"math.floor(2.5), string.upper('a')"), "2,A");
  // _tableAssign is no Lua library function; the state has to bring it. It copies the fields of
  // the second table into the first, hence 1 + 2 = 3 below.
  ASSERT_TRUE(lua.RunChunk(u"t = {} _tableAssign(t, {a = 1, b = 2})", u"test"));
  EXPECT_EQ(Eval(u"t.a + t.b"), "3");
  EXPECT_EQ(Eval(u"type(GetValue), type(memcpy), type(varix)"), "function,function,table");
}

TEST_F(InterfaceLuaTest, RemovalDeletesOneTablePerFunction) {
  for (const char16_t *function : {u"f1", u"f2"})
    ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"o.1", function, u"function",
                                         CString(u"function ") + function + u"() end"),
              0);
  ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"", u"g", u"function", u"function g() end"), 0);
  // Replaces the global _DeleteTable by a counting wrapper. The local d keeps the original, so
  // tables are still emptied, and the count shows that removal goes through the global.
  ASSERT_TRUE(lua.RunChunk(u"deleted = 0 local d = _DeleteTable "
                           u"_DeleteTable = function(t) deleted = deleted + 1 d(t) end",
                           u"test"));
  lua.RemoveFunctions(u"p", u"o.1", u"f1");
  // Indexing p_o_1_f1 still works because the removed function's table stays as an empty one. Were
  // the global itself nil, the whole expression would fail instead of giving an empty second
  // field.
  EXPECT_EQ(Eval(u"deleted, p_o_1_f1.f1, type(p_o_1_f2.f2)"), "1,,function");
  // An empty function name removes what is left of the object. Only f2 remains, so the count goes
  // from 1 to 2; f1 is not deleted a second time.
  lua.RemoveFunctions(u"p", u"o.1", u"");
  EXPECT_EQ(Eval(u"deleted"), "2");
  lua.RemovePage(u"p");
  // Removing the page also reaches g, which has no object, and brings the count to 3.
  EXPECT_EQ(Eval(u"deleted, p_g.g"), "3,");
  EXPECT_TRUE(lua.GetPageTables().empty());
  EXPECT_EQ(lua.DeleteTable(u"missing"), 0);
  EXPECT_EQ(ReportMessages(project).back(), "error : missing : Table is not exist");
}

TEST_F(InterfaceLuaTest, ReinitialisingDeletesEveryTableOfTheOldState) {
  for (const char16_t *function : {u"f1", u"f2", u"f3"})
    ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"o", function, u"function",
                                         CString(u"function ") + function + u"() end"),
              0);
  ASSERT_TRUE(lua.RunChunk(u"local d = _DeleteTable _DeleteTable = function(t) "
                           u"print('deleted') d(t) end",
                           u"test"));
  // The old state is torn down inside Initialize, so the capture has to begin before that call to
  // hear what its scripts print.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(lua.Initialize(&project));
  const std::string out = testing::internal::GetCapturedStdout();
  size_t count = 0;
  for (size_t at = out.find("deleted"); at != std::string::npos; at = out.find("deleted", at + 1))
    ++count;
  // One line for each of the three registered functions: the teardown runs the wrapper the script
  // stored, once per table.
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(Eval(u"p_o_f1"), "") << "the new state holds none of the old tables";
}

TEST_F(InterfaceLuaTest, PageLessFunctionsAreGlobals) {
  ASSERT_EQ(lua.RegisterScriptFunction(u"", u"", u"helper", u"function",
                                       u"function helper() return 42 end"),
            0);
  EXPECT_EQ(Utf8(lua.ExecuteFunction(u"", u"", u"helper", {}, 1)), "42");
  lua.RemoveInternal(u"helper");
  EXPECT_EQ(Eval(u"helper"), "");
}

TEST_F(InterfaceLuaTest, InterruptStopsARunningScript) {
  // The message tells the test that the script is running; the loop after it never ends by itself.
  ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"", u"spin", u"function",
                                       u"function spin() PrintMessage('p', 'o', 'spinning') "
                                       u"while true do end end"),
            0);
  // Cleared before the thread starts, so that a message heard earlier cannot end the wait below
  // too soon.
  qm::test::HeardMessages::Clear();
  project.SetCallBackDebugMessage(qm::test::HeardMessages::Hear);
  std::thread runner([&] { lua.ExecuteFunction(u"p", u"", u"spin", {}, 0); });
  // An interrupt that comes before the script runs has nothing to stop.
  EXPECT_TRUE(qm::test::HeardMessages::Await("spinning"));
  qm::test::FinishWithin(std::chrono::seconds(60), "the interrupted call", [&] {
    // The running call holds the engine's lock for as long as the script loops, so Interrupt has
    // to work without taking it; otherwise both threads would wait on each other.
    lua.Interrupt();
    runner.join();
  });
  // Read after the join, when the call has returned and its report is in place.
  EXPECT_NE(ReportMessages(project).back().find("interrupted"), std::string::npos);
}

// A script that gives _G (or a table) a throwing metatable: each host access that runs it is
// reported instead of ending the process, and the stack is left as it was.
TEST_F(InterfaceLuaTest, ThrowingMetatablesAreReportedAtEveryHostAccess) {
  // Lua asks __index only for keys that are absent, so this throws when the host reads a global
  // that does not exist, while existing ones are still found.
  constexpr const char *kIndex = "setmetatable(_G, {__index = function() error('x') end})";
  // __newindex likewise runs only when an absent key is stored. That is why the last case first
  // takes h out with rawset: setting an h that still existed would not reach the metamethod.
  constexpr const char *kNewIndex = "setmetatable(_G, {__newindex = function() error('x') end})";
  const struct {
    const char *site;
    std::string setup; // run after f of page p, object o and the page-less h are registered
    std::function<void()> access;
    const char *report; // the beginning of the last report
  } cases[] = {
      {"a page table", kIndex, [&] { lua.ExecuteFunction(u"q", u"", u"g", {}, 1); },
       "error : exec function (q, , g) - "},
      {"the page-less functions", std::string("internal_Function = nil ") + kIndex,
       [&] { lua.ExecuteFunction(u"", u"", u"nothing", {}, 1); },
       "error : exec function (, , nothing) - "},
      {"a function of its table",
       "p_o_f.f = nil setmetatable(p_o_f, {__index = function() error('x') end})",
       [&] { lua.ExecuteFunction(u"p", u"o", u"f", {}, 1); }, "error : exec function (p, o, f) - "},
      {"a new page table", kIndex,
       [&] {
         EXPECT_EQ(lua.RegisterScriptFunction(u"n", u"", u"f", u"function", u"function f() end"),
                   1);
       },
       "warning : "},
      {"storing a new page table", kNewIndex,
       [&] {
         // Here reading the missing n_f quietly gives nil, and the error comes one step later,
         // when the new table is stored as a global.
         EXPECT_EQ(lua.RegisterScriptFunction(u"n", u"", u"f", u"function", u"function f() end"),
                   1);
       },
       "warning : "},
      {"storing a function into its table",
       "n_f = setmetatable({}, {__newindex = function() error('x') end})",
       [&] {
         // The setup has already made n_f, so that table is found and used, and the error comes
         // from storing f in it.
         EXPECT_EQ(lua.RegisterScriptFunction(u"n", u"", u"f", u"function", u"function f() end"),
                   1);
       },
       "warning : "},
      {"a table to delete", kIndex, [&] { EXPECT_EQ(lua.DeleteTable(u"absent"), 0); },
       "error : absent : Table is not exist"},
      {"removing a page-less function", std::string("rawset(_G, 'h', nil) ") + kNewIndex,
       [&] { lua.RemoveInternal(u"h"); }, "warning : "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.site);
    // Each case needs a new state, since the metatable of the case before would break its
    // registrations. This also checks that a state whose _G still throws can be torn down.
    ASSERT_TRUE(lua.Initialize(&project));
    ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"f", u"function", u"function f() end"), 0);
    ASSERT_EQ(lua.RegisterScriptFunction(u"", u"", u"h", u"function", u"function h() end"), 0);
    // The setup comes after the registrations, which read and store globals themselves and would
    // fail under the metatable.
    ASSERT_TRUE(lua.RunChunk(qm::FromUtf8(c.setup), u"meta"));
    const std::size_t before = project.GetReports().size();
    c.access();
    const std::vector<std::string> messages = ReportMessages(project);
    ASSERT_GT(messages.size(), before);
    EXPECT_EQ(messages.back().rfind(c.report, 0), 0u) << messages.back();
    // A literal reads no global, so it can be evaluated although the throwing metatable is still
    // in place.
    EXPECT_EQ(Eval(u"1"), "1") << "the state goes on";
  }
}

// Names kept from call to call find what the state holds at each call, never the function a
// call before them found: a function a script or an expression stored in their place, one
// registered again, one a metamethod gives, a table put in place of the page table, nothing
// once removed, and the functions of a new state; keys dropped meanwhile are made again, never
// mistaken for the keys of other names.
TEST_F(InterfaceLuaTest, KeptCallNamesFollowTheState) {
  ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"f", u"function",
                                       u"function f() return 'registered' end"),
            0);
  ASSERT_EQ(lua.RegisterScriptFunction(u"", u"", u"h", u"function",
                                       u"function h() return 'page-less' end"),
            0);
  // Only the texts are built here; the slot and key generation stay 0 until the first call fills
  // them in.
  CInterfaceLua::CallNames page = CInterfaceLua::NamesOf(u"p", u"o", u"f");
  CInterfaceLua::CallNames pageLess = CInterfaceLua::NamesOf(u"", u"", u"h");
  // The page, object and function passed here serve only the report of a failure. What is called
  // is decided by names, whose empty table marks the page-less function.
  const auto call = [&](CInterfaceLua::CallNames &names) {
    return Utf8(names.table.empty() ? lua.ExecuteFunction(names, u"", u"", u"h", {}, 1)
                                    : lua.ExecuteFunction(names, u"p", u"o", u"f", {}, 1));
  };
  // These first calls make the keys and keep references to the functions found. Without them the
  // first case would be an ordinary first look-up and prove nothing about stale references.
  ASSERT_EQ(call(page), "registered");
  ASSERT_EQ(call(pageLess), "page-less");
  // The order matters: each case changes the state that the one before it left, and its expected
  // texts depend on that.
  const struct {
    const char *change;
    std::function<void()> make; // changes the state between two calls
    std::string page, pageLess;
  } cases[] = {
      {"a script stores other functions",
       [&] {
         ASSERT_TRUE(lua.RunChunk(u"p_o_f.f = function() return 'stored' end "
                                  u"function h() return 'redefined' end",
                                  u"test"));
       },
       "stored", "redefined"},
      {"they are registered again",
       [&] {
         // Loading the text again replaces the member in the existing table, so a call through the
         // old reference would still answer "assigned" or "stored" style results from before the
         // change.
         ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"f", u"function",
                                              u"function f() return 'edited' end"),
                   0);
         ASSERT_EQ(lua.RegisterScriptFunction(u"", u"", u"h", u"function",
                                              u"function h() return 'edited' end"),
                   0);
       },
       "edited", "edited"},
      {"an expression stores other functions",
       [&] {
         // The result is ignored; what counts is that an expression can store functions as well,
         // and so must make kept references stale just as a chunk does.
         lua.ExecuteLuaScript(u"p_o_f.f, h = function() return 'assigned' end, "
                              u"function() return 'assigned' end",
                              {});
       },
       "assigned", "assigned"},
      {"a metamethod gives them",
       [&] {
         // The functions are set to nil first because __index is asked only for absent keys. Raw
         // look-ups then find nothing, and the call has to fall back to accesses that run
         // metamethods.
         ASSERT_TRUE(lua.RunChunk(u"p_o_f.f = nil h = nil "
                                  u"setmetatable(p_o_f, {__index = function() "
                                  u"return function() return 'indexed' end end}) "
                                  u"setmetatable(_G, {__index = function(t, k) if k == 'h' then "
                                  u"return function() return 'global index' end end end})",
                                  u"test"));
       },
       "indexed", "global index"},
      {"the page table is replaced and the function removed",
       [&] {
         // The metatable of _G is taken off first; with it, h would still be answered by "global
         // index" after its removal. The new p_o_f shows that the table is looked up by name and
         // not kept.
         ASSERT_TRUE(lua.RunChunk(u"setmetatable(_G, nil) "
                                  u"p_o_f = {f = function() return 'new table' end}",
                                  u"test"));
         lua.RemoveInternal(u"h");
       },
       "new table", ""},
      {"the keys are dropped while other names take their slots",
       [&] {
         // The call of other comes first after the drop and may take a slot that page or pageLess
         // had. Their older key generation must keep them from reading its function, so the
         // expected texts stay as they were.
         lua.DropCallKeys();
         CInterfaceLua::CallNames other = CInterfaceLua::NamesOf(u"q", u"", u"g");
         ASSERT_EQ(lua.RegisterScriptFunction(u"q", u"", u"g", u"function",
                                              u"function g() return 'other' end"),
                   0);
         ASSERT_EQ(Utf8(lua.ExecuteFunction(other, u"q", u"", u"g", {}, 1)), "other");
       },
       "new table", ""},
      {"they are removed",
       [&] {
         lua.RemoveFunctions(u"p", u"o", u"f");
         lua.RemoveInternal(u"h");
       },
       "", ""},
      {"a new state registers them again",
       [&] {
         // Kept references belong to the registry of the closed state and mean nothing in the new
         // one, so both names have to be looked up afresh.
         ASSERT_TRUE(lua.Initialize(&project));
         ASSERT_EQ(lua.RegisterScriptFunction(u"p", u"o", u"f", u"function",
                                              u"function f() return 'new state' end"),
                   0);
         ASSERT_EQ(lua.RegisterScriptFunction(u"", u"", u"h", u"function",
                                              u"function h() return 'new state' end"),
                   0);
       },
       "new state", "new state"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    // A failed ASSERT inside make leaves only that lambda, so the loop still goes on to the calls
    // and the later cases.
    c.make();
    // Besides checking the change, these calls renew the kept references, so the next case again
    // starts with something that can go stale.
    EXPECT_EQ(call(page), c.page);
    EXPECT_EQ(call(pageLess), c.pageLess);
  }
  // Names kept for one host find their function in another as well.
  CInterfaceLua other;
  ASSERT_TRUE(other.Initialize(&project));
  ASSERT_EQ(other.RegisterScriptFunction(u"p", u"o", u"f", u"function",
                                         u"function f() return 'other host' end"),
            0);
  // page still carries the first host's key generation. Generations are unique in the process, so
  // this host sees no match and makes keys of its own.
  EXPECT_EQ(Utf8(other.ExecuteFunction(page, u"p", u"o", u"f", {}, 1)), "other host");
  // The names now carry the other host's keys, so going back must make them again; a mix-up would
  // give "other host" here.
  EXPECT_EQ(call(page), "new state");
}

} // namespace
