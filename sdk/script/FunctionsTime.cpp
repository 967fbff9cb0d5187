/*
 * Binds the project clock to the Lua and JavaScript engines. The functions of both engines fetch
 * the project first and give the script no value without one. Date texts for both are made by
 * DateTimeStringOf, so the engines agree on format names and on when a new time is taken. The two
 * lists at the end pair the script names with these functions.
 */
#include "sdk/script/FunctionsTime.h"

#include "sdk/core/LabelFormat.h"
#include "sdk/script/JsCallback.h"
#include "sdk/script/LuaProtected.h"
#include "sdk/script/LuaValueFunctions.h"
#include "sdk/script/ScriptProjectServices.h"

#include <lua5.3/lua.hpp>

#include <array>
#include <string>

namespace {

// The format names in the order they are compared, with their label-format codes.
constexpr std::array<std::pair<const char16_t *, int>, 13> kFormats = {{
    {u"number", 2},
    {u"yyyy-mm-dd", 3},
    {u"yyyy-mm", 4},
    {u"yyyy", 5},
    {u"yy-mm-dd", 6},
    {u"yy-mm", 7},
    {u"yy", 8},
    {u"hh:mm:ss.ms", 9},
    {u"hh:mm:ss", 10},
    {u"yyyy-mm-dd hh:mm:ss.ms", 11},
    {u"yyyy-mm-dd hh:mm:ss", 12},
    {u"yy-mm-dd hh:mm:ss.ms", 13},
    {u"yy-mm-dd hh:mm:ss", 14},
}};

// Script dates cut "yy-mm-dd hh:mm:ss.ms" to 20 characters, down to the tens of the
// milliseconds; chart labels of the same code keep all three digits.
constexpr int kShortMillisecondsLength = 20;

int LuaGetTime(lua_State *state) {
  CScriptProjectServices *project = GetLuaProject(state);
  if (project == nullptr)
    return 0;
  lua_pushnumber(state, static_cast<double>(project->GetCurrentTime()));
  return 1;
}

int LuaGetDateTimeString(lua_State *state) {
  const int count = lua_gettop(state);
  // Lua turns a number into text here, so 5 arrives as "5", a name of no format. A table raises a
  // Lua error by longjmp, which is why no C++ object may exist yet.
  const char *format = count == 3 ? luaL_checkstring(state, 3) : "";
  CScriptProjectServices *project = GetLuaProject(state);
  if (project == nullptr)
    return 0;
  // The text is gone before an error is raised (see ProtectedPushString).
  const bool pushed = ProtectedPushString(
      state, qm::ToUtf8(DateTimeStringOf(*project, count, qm::FromUtf8(format))));
  return pushed ? 1 : lua_error(state);
}

void JsGetTime(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    args.GetReturnValue().Set(
        v8::Number::New(args.GetIsolate(), static_cast<double>(project->GetCurrentTime())));
}

void JsGetDateTimeString(const JsArgs &args) {
  CScriptProjectServices *project = JsProject(args);
  if (project == nullptr)
    return;
  const int count = args.Length();
  const CString format = count == 3 ? JsArgText(args, 2) : CString();
  args.GetReturnValue().Set(JsString(args.GetIsolate(), DateTimeStringOf(*project, count, format)));
}

} // namespace

CString DateTimeStringOf(CScriptProjectServices &project, int argumentCount,
                         const CString &format) {
  if (argumentCount != 3)
    return project.FormatCurrentTime();
  const double now = static_cast<double>(project.GetCurrentTime());
  for (const auto &[name, code] : kFormats) {
    if (format == name) {
      // Code 13 gives "26-12-14 03:58:01.123", 21 characters; the cut leaves ".12". It drops the
      // digit without rounding, so .987 becomes ".98".
      const CString text = FormatLabelValue(code, now, 0);
      return code == 13 ? text.Left(kShortMillisecondsLength) : text;
    }
  }
  // GetCurrentTime has already run above, so an unknown name shows the fresh time, unlike the
  // early return for other argument counts.
  return project.FormatCurrentTime();
}

std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaTimeFunctions() {
  return {{u"GetTime", LuaGetTime}, {u"GetDateTimeString", LuaGetDateTimeString}};
}

std::vector<std::pair<const char16_t *, JsNativeFunction>> JsTimeFunctions() {
  return {{u"GetTime", JsGetTime}, {u"GetDateTimeString", JsGetDateTimeString}};
}
