#include "sdk/script/FunctionsValue.h"

#include "sdk/script/FunctionsSupport.h"
#include "sdk/script/JsCallback.h"
#include "sdk/script/LuaValueFunctions.h"
#include "sdk/script/ScriptProjectServices.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DHandler.h"

#include <lua5.3/lua.hpp>

// Lua raises argument errors with longjmp, which skips C++ destructors: each Lua function
// reads all of its arguments as plain pointers before it builds any C++ object.

void PostSetAttribute(CScriptProjectServices &project, const CString &pageName,
                      const CString &address, const CString &value, bool x3d) {
  if (!x3d) {
    if (CSvgHandler *page = FindScriptPage(project, pageName))
      project.PostSetObjectAttribute(page, address, value);
  } else if (CX3DHandler *page = FindScriptX3DPage(project, pageName)) {
    project.PostSetObjectAttribute3D(page, address, value);
  }
}

bool IsExistGlobalVariable(CScriptProjectServices &project, const CString &name) {
  return project.GetGlobalVariableNode(name.GetString()) != nullptr;
}

bool CreateGlobalVariable(CScriptProjectServices &project, const CString &type, const CString &name,
                          const CString &initial) {
  if (IsExistGlobalVariable(project, name)) {
    CString message;
    message.Format(u"error : CreateGlobalVariable function. Already existed variable- %s",
                   name.GetString());
    project.ReportMessage(message, CString());
    return false;
  }
  return project.AddGlobalVariable(u"global\\global.svg", type.GetString(), name.GetString(),
                                   initial.GetString(), u"");
}

void SetReShapeArrayValue(CScriptProjectServices &project, const CString &pageName,
                          const CString &object, const CString &pin, const CString &type,
                          const CString &dimension, const CString &initial) {
  CSvgHandler *page = FindScriptPage(project, pageName);
  if (page == nullptr)
    return;
  CString name;
  name.Format(u"%s.%s", object.GetString(), pin.GetString());
  CSvgNodeBase *node = page->GetPageVariableNode(name.GetString());
  if (node != nullptr && node->Get_pg_type() == DEF_NODE_PG_PIN)
    static_cast<CSvgNodePgPin *>(node)->SetReShapeValue(type, dimension, initial);
}

namespace {

CString Text(const char *utf8) {
  return qm::FromUtf8(utf8);
}

// Where the page, object, address and value of a call of SetAttribute begin among count
// arguments: a script that names the page and object itself ("SetAttribute(page, object,
// 'id.attribute', value)") passes them after the calling page and object that the binding puts
// first.
int AttributeArguments(int count) {
  return count >= 6 ? 2 : 0;
}

// SetAttribute(page, object, "id.attribute", value) and SetAttribute3D likewise.
template <bool X3D> int LuaSetAttribute(lua_State *state) {
  const int first = AttributeArguments(lua_gettop(state)) + 1;
  const char *page = luaL_checkstring(state, first);
  luaL_checkstring(state, first + 1);
  const char *address = luaL_checkstring(state, first + 2);
  const char *value = luaL_checkstring(state, first + 3);
  if (CScriptProjectServices *project = GetLuaProject(state))
    PostSetAttribute(*project, Text(page), Text(address), Text(value), X3D);
  return 0;
}

// IsExistGlobalVariable(page, object, name)
int LuaIsExistGlobalVariable(lua_State *state) {
  luaL_checkstring(state, 1);
  luaL_checkstring(state, 2);
  const char *name = luaL_checkstring(state, 3);
  CScriptProjectServices *project = GetLuaProject(state);
  lua_pushboolean(state, project != nullptr && IsExistGlobalVariable(*project, Text(name)));
  return 1;
}

// CreateGlobalVariable(page, object, type, name, initial)
int LuaCreateGlobalVariable(lua_State *state) {
  luaL_checkstring(state, 1);
  luaL_checkstring(state, 2);
  const char *type = luaL_checkstring(state, 3);
  const char *name = luaL_checkstring(state, 4);
  const char *initial = luaL_checkstring(state, 5);
  CScriptProjectServices *project = GetLuaProject(state);
  lua_pushboolean(state, project != nullptr &&
                             CreateGlobalVariable(*project, Text(type), Text(name), Text(initial)));
  return 1;
}

// SetReShapeArrayValue(page, object, pin, type, dimensions, initial)
int LuaSetReShapeArrayValue(lua_State *state) {
  const char *texts[6];
  for (int i = 0; i < 6; ++i)
    texts[i] = luaL_checkstring(state, i + 1);
  if (CScriptProjectServices *project = GetLuaProject(state))
    SetReShapeArrayValue(*project, Text(texts[0]), Text(texts[1]), Text(texts[2]), Text(texts[3]),
                         Text(texts[4]), Text(texts[5]));
  return 0;
}

// SetAttribute(page, object, "id.attribute", value) in JavaScript: texts, "undefined" when
// missing.
void JsSetAttribute(const JsArgs &args) {
  const int first = AttributeArguments(args.Length());
  if (CScriptProjectServices *project = JsProject(args))
    PostSetAttribute(*project, JsArgText(args, first), JsArgText(args, first + 2),
                     JsArgText(args, first + 3), false);
}

} // namespace

std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaNamedValueFunctions() {
  return {{u"SetAttribute", LuaSetAttribute<false>},
          {u"SetAttribute3D", LuaSetAttribute<true>},
          {u"IsExistGlobalVariable", LuaIsExistGlobalVariable},
          {u"CreateGlobalVariable", LuaCreateGlobalVariable},
          {u"SetReShapeArrayValue", LuaSetReShapeArrayValue}};
}

std::vector<std::pair<const char16_t *, JsNativeFunction>> JsNamedValueFunctions() {
  return {{u"SetAttribute", JsSetAttribute}};
}
