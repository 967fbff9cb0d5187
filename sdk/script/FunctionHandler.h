#pragma once
// The project's registry of the functions that scripts may call: the Lua system functions,
// the Lua user functions (hosts add to them), and the functions of the Lua table "varix". The
// Lua engines publish every record in each new state; records added later reach an engine at
// its next initialisation.
#include "platform/String.h"

#include <list>

struct lua_State;
using LuaNativeFunction = int (*)(lua_State *);
namespace v8 {
class Value;
template <typename T> class FunctionCallbackInfo;
} // namespace v8
using JsNativeFunction = void (*)(const v8::FunctionCallbackInfo<v8::Value> &);

class CFunctionHandler {
public:
  struct FunctionRecord {
    char16_t name[1024] = {};
    LuaNativeFunction function = nullptr;
  };
  using FunctionList = std::list<FunctionRecord>;

  // Fills the system list with the value functions (GetValue, SetValue, GetArrayValue,
  // SetArrayValue, memcpy).
  CFunctionHandler();

  // Appends to the user list; false when the pointer is registered already, the name is empty
  // or longer than 1023 characters.
  bool RegisterFunction(const CString &name, LuaNativeFunction function);
  // Appends to the system list or to the "varix" list, for the subsystems that provide them.
  void AddSystemFunction(const CString &name, LuaNativeFunction function);
  void AddArrayFunction(const CString &name, LuaNativeFunction function);

  const FunctionList &GetLuaSystemFunctions() const { return m_LuaSystemFunctions; }
  const FunctionList &GetLuaUserFunctions() const { return m_LuaUserFunctions; }
  const FunctionList &GetVarixFunctions() const { return m_VarixFunctions; }

  // The JavaScript functions: the system list and the user list that hosts add to. The
  // JavaScript engine publishes both in each new context.
  struct JsFunctionRecord {
    CString name;
    JsNativeFunction function = nullptr;
  };
  using JsFunctionList = std::list<JsFunctionRecord>;
  void AddJsSystemFunction(const CString &name, JsNativeFunction function) {
    m_JsSystemFunctions.push_back({name, function});
  }
  void AddJsUserFunction(const CString &name, JsNativeFunction function) {
    m_JsUserFunctions.push_back({name, function});
  }
  const JsFunctionList &GetJsSystemFunctions() const { return m_JsSystemFunctions; }
  const JsFunctionList &GetJsUserFunctions() const { return m_JsUserFunctions; }

private:
  static void Append(FunctionList &list, const CString &name, LuaNativeFunction function);
  bool IsRegistered(LuaNativeFunction function) const;

  FunctionList m_LuaSystemFunctions;
  FunctionList m_LuaUserFunctions;
  FunctionList m_VarixFunctions;
  JsFunctionList m_JsSystemFunctions;
  JsFunctionList m_JsUserFunctions;
};
