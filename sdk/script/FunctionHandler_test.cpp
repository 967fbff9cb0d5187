/*
 * Checks the registry on its own and then through a real Lua state. The first test pins the order,
 * uniqueness and binding of the built-in lists, the second the rules for adding and replacing
 * functions, and the third which record a script reaches when names collide. Functions returning
 * different numbers show which record answered a call. The third test registers its functions
 * before initialising the engine, since a state receives the records present at that moment.
 */
#include "sdk/script/FunctionHandler.h"

#include "sdk/project/QMRProject.h"
#include "sdk/script/FunctionLists.h"
#include "sdk/script/FunctionListsJS.h"
#include "sdk/script/InterfaceLua.h"

#include <lua5.3/lua.hpp>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Keeps list order and duplicates, so a comparison with the result also checks the sequence of
// registration.
std::vector<std::string> Names(const CFunctionHandler::FunctionList &list) {
  std::vector<std::string> out;
  for (const CFunctionHandler::FunctionRecord &record : list)
    out.push_back(qm::ToUtf8(record.name));
  return out;
}

int ReturnsSeven(lua_State *state) {
  lua_pushinteger(state, 7);
  return 1;
}

int ReturnsEight(lua_State *state) {
  lua_pushinteger(state, 8);
  return 1;
}

// The expressions passed here call only type and GetValue, the two names in the list; Twice is run
// through RunChunk and its result read back from a global.
std::string Eval(CInterfaceLua &lua, const char16_t *expression) {
  return qm::ToUtf8(lua.ExecuteLuaScript(expression, {{u"type", 1}, {u"GetValue", 1}}));
}

TEST(FunctionHandlerTest, BuiltInListsHoldEveryNameOnceInOrder) {
  CFunctionHandler handler;
  const std::vector<std::string> system = Names(handler.GetLuaSystemFunctions());
  const std::vector<std::string> varix = Names(handler.GetVarixFunctions());
  ASSERT_EQ(system.size(), 69u);
  ASSERT_EQ(varix.size(), 175u);
  EXPECT_TRUE(handler.GetLuaUserFunctions().empty());
  // Ends and a few fixed points of each order; every name set and none twice.
  EXPECT_EQ(system[0], "GetValue");
  EXPECT_EQ(system[4], "printf");
  EXPECT_EQ(system[44], "Create3DCone");
  EXPECT_EQ(system[55], "memcpy");
  EXPECT_EQ(system[68], "SendBackwardObject");
  EXPECT_EQ(varix[0], "new");
  EXPECT_EQ(varix[11], "GetValue");
  EXPECT_EQ(varix[89], "GammaLn");
  EXPECT_EQ(varix[174], "ZTest");
  for (const auto *names : {&system, &varix}) {
    // A set drops repeats, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(std::set<std::string>(names->begin(), names->end()).size(), names->size());
    for (const std::string &name : *names)
      EXPECT_FALSE(name.empty());
  }
  // Every record but an alias has a function of its own: a host comparing pointers tells
  // them apart.
  std::set<LuaNativeFunction> functions;
  for (const auto *list : {&handler.GetLuaSystemFunctions(), &handler.GetVarixFunctions()})
    for (const CFunctionHandler::FunctionRecord &record : *list) {
      ASSERT_NE(record.function, nullptr);
      functions.insert(record.function);
    }
  // With four aliases this is 69 - 4 + 175 = 240 different pointers. A new alias lowers the count
  // by itself, but two other names sharing a function would fail here.
  EXPECT_EQ(functions.size(), 69u - kLuaSystemAliases.size() + 175u);
  // Every system name of both engines has its function; JavaScript shares one function between
  // GetWindowSize and GetImageSize and one between the two ExecFunction names.
  std::size_t index = 0;
  // The index moves with the record, so each name is compared with the reporter of its own
  // position. An alias of an unbound name would pass at its own position, but its target would
  // fail.
  for (const CFunctionHandler::FunctionRecord &record : handler.GetLuaSystemFunctions())
    EXPECT_NE(record.function, UnavailableSystemFunction(index++)) << qm::ToUtf8(record.name);
  index = 0;
  std::map<std::string, JsNativeFunction> js;
  for (const CFunctionHandler::JsFunctionRecord &record : handler.GetJsSystemFunctions()) {
    EXPECT_NE(record.function, UnavailableJsFunction(index++)) << qm::ToUtf8(record.name);
    js[qm::ToUtf8(record.name)] = record.function;
  }
  // The map merges equal names, so the full count also proves that the JavaScript names are
  // unique.
  ASSERT_EQ(js.size(), kJsSystemFunctionCount);
  EXPECT_EQ(js["GetWindowSize"], js["GetImageSize"]);
  EXPECT_EQ(js["ExecFunctionSync"], js["ExecFunctionAsync"]);
  std::set<JsNativeFunction> distinct;
  for (const auto &[name, function] : js)
    distinct.insert(function);
  // Each of the two shared pairs costs one pointer: 64 - 2 = 62.
  EXPECT_EQ(distinct.size(), kJsSystemFunctionCount - 2);
}

TEST(FunctionHandlerTest, RegistrationRefusesAPointerTwiceAndOverlongNames) {
  CFunctionHandler handler;
  EXPECT_TRUE(handler.RegisterFunction(u"Seven", ReturnsSeven));
  EXPECT_FALSE(handler.RegisterFunction(u"Other", ReturnsSeven)) << "same pointer, new name";
  EXPECT_TRUE(handler.RegisterFunction(u"Seven", ReturnsEight)) << "same name, new pointer";
  // The pointer is new and the name is one character over the limit, so only the length can cause
  // the refusal.
  EXPECT_FALSE(handler.RegisterFunction(CString(std::u16string(1024, u'a').c_str()),
                                        [](lua_State *) { return 0; }));
  const CString longest(std::u16string(1023, u'b').c_str());
  EXPECT_TRUE(handler.RegisterFunction(longest, [](lua_State *) { return 1; }));
  // The refused calls left no record behind, and the name of 1023 characters comes back whole.
  EXPECT_EQ(Names(handler.GetLuaUserFunctions()),
            (std::vector<std::string>{"Seven", "Seven", qm::ToUtf8(longest)}));
  // A system function's pointer may serve a user name as well: only user records count.
  EXPECT_TRUE(
      handler.RegisterFunction(u"Read", handler.GetLuaSystemFunctions().front().function));
  EXPECT_TRUE(handler.BindVarixFunction(u"Sum", ReturnsSeven));
  EXPECT_FALSE(handler.BindVarixFunction(u"NoSuchName", ReturnsSeven));
}

TEST(FunctionHandlerTest, LuaStateSeesUserFunctionsOverSystemOnesButNotInVarix) {
  CQMRProject project;
  CFunctionHandler &handler = project.GetFunctionHandler();
  // GetValue is a system name too; the result 7 below shows that the user record hides it.
  ASSERT_TRUE(handler.RegisterFunction(u"GetValue", ReturnsSeven));
  ASSERT_TRUE(handler.RegisterFunction(u"Twice", ReturnsEight));
  ASSERT_TRUE(handler.RegisterFunction(u"Twice", [](lua_State *state) {
    lua_pushinteger(state, 9);
    return 1;
  }));
  CInterfaceLua lua;
  ASSERT_TRUE(lua.Initialize(&project));
  EXPECT_EQ(Eval(lua, u"GetValue()"), "7");
  ASSERT_TRUE(lua.RunChunk(u"twice = Twice()", u"test"));
  EXPECT_EQ(Eval(lua, u"twice"), "9") << "the later record of one name is the global";
  // The field in the varix table stays separate from the global GetValue. A reporter is a function
  // as well, so the type does not tell whether the name is bound.
  EXPECT_EQ(Eval(lua, u"type(varix.GetValue)"), "function");
  EXPECT_EQ(Eval(lua, u"type(FileFind)"), "function");
  // Names not bound yet say so through the project's messages; the reporter of a system name
  // serves under any name.
  ASSERT_TRUE(handler.RegisterFunction(u"Later", UnavailableSystemFunction(18)));
  // Later was added after the first initialisation, so the state has to be made again to see it.
  ASSERT_TRUE(lua.Initialize(&project));
  ASSERT_TRUE(lua.RunChunk(u"varix.GetValue() varix.GammaLn() Later()", u"test"));
  const auto &reports = project.GetReports();
  // Other messages may come first, so the three reports are counted from the end. The varix texts
  // hold only while no binder has supplied GetValue or GammaLn.
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(qm::ToUtf8(reports[reports.size() - 3].message),
            "error : varix.GetValue is not available.");
  EXPECT_EQ(qm::ToUtf8(reports[reports.size() - 2].message),
            "error : varix.GammaLn is not available.");
  EXPECT_EQ(qm::ToUtf8(reports.back().message), "error : ExecuteString is not available.");
}

} // namespace
