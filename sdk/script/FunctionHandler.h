#pragma once
// The project's registry of the functions that scripts may call: the Lua system functions,
// the Lua user functions (hosts add to them), and the functions of the Lua table "varix". The
// Lua engines publish every record in each new state; records added later reach an engine at
// its next initialisation.
#include "platform/String.h"

#include <list>

struct lua_State;
using LuaNativeFunction = int (*)(lua_State *);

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

private:
  static void Append(FunctionList &list, const CString &name, LuaNativeFunction function);
  bool IsRegistered(LuaNativeFunction function) const;

  FunctionList m_LuaSystemFunctions;
  FunctionList m_LuaUserFunctions;
  FunctionList m_VarixFunctions;
};
