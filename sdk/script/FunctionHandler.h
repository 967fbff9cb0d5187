#pragma once
// The project's registry of the functions that scripts may call: the Lua system functions,
// the Lua user functions (hosts add to them), and the functions of the Lua table "varix". The
// Lua engines publish every record in each new state; records added later reach an engine at
// its next initialisation. The built-in lists hold every script-visible name from the start;
// a name whose function is not bound yet reports that it is not available.
#include "platform/String.h"

#include <list>
#include <string_view>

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

  // Fills the system list (69 names), the "varix" list (175 names) and the JavaScript list
  // (64 names) in their fixed orders.
  CFunctionHandler();

  // Appends to the user list; false when a user record holds the pointer already (whatever
  // its name), or the name is empty or longer than 1023 characters.
  bool RegisterFunction(const CString &name, LuaNativeFunction function);
  // Puts the array library's function behind one name of the "varix" list; false when the
  // list has no such name.
  bool BindVarixFunction(const CString &name, LuaNativeFunction function);
  // The array library sits above this layer: it registers a binder, which every registry made
  // afterwards calls once its lists are filled (null: the varix names stay unavailable).
  // Returns the previous binder.
  using VarixBinder = void (*)(CFunctionHandler &handler);
  static VarixBinder SetVarixBinder(VarixBinder binder);
  // Replaces a member of one of Lua's standard tables ("math.random") in every state the
  // engines make; false for a path that is not "table.member".
  bool BindLibraryFunction(const CString &path, LuaNativeFunction function);
  const FunctionList &GetLibraryFunctions() const { return m_LuaLibraryFunctions; }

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
  // The record of a built-in name, which the list must hold.
  static FunctionRecord &FindRecord(FunctionList &list, std::u16string_view name);

  FunctionList m_LuaSystemFunctions;
  FunctionList m_LuaUserFunctions;
  FunctionList m_VarixFunctions;
  FunctionList m_LuaLibraryFunctions;
  JsFunctionList m_JsSystemFunctions;
  JsFunctionList m_JsUserFunctions;
};
