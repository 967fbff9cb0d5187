#include "sdk/script/FunctionHandler.h"

#include "sdk/script/FunctionLists.h"
#include "sdk/script/FunctionsMode.h"
#include "sdk/script/FunctionsTime.h"
#include "sdk/script/LuaValueFunctions.h"

#include <algorithm>
#include <map>
#include <string_view>

CFunctionHandler::CFunctionHandler() {
  std::map<std::u16string_view, LuaNativeFunction> bound;
  for (const auto &family : {LuaValueFunctions(), LuaTimeFunctions(), LuaModeFunctions()})
    for (const auto &[name, function] : family)
      bound.emplace(name, function);
  for (std::size_t index = 0; index < kLuaSystemFunctionNames.size(); ++index) {
    const char16_t *name = kLuaSystemFunctionNames[index];
    const auto found = bound.find(name);
    Append(m_LuaSystemFunctions, name,
           found != bound.end() ? found->second : UnavailableSystemFunction(index));
  }
  for (std::size_t index = 0; index < kVarixFunctionNames.size(); ++index)
    Append(m_VarixFunctions, kVarixFunctionNames[index], UnavailableVarixFunction(index));
}

bool CFunctionHandler::RegisterFunction(const CString &name, LuaNativeFunction function) {
  if (function == nullptr || name.IsEmpty() || name.GetLength() > 1023)
    return false;
  for (const FunctionRecord &record : m_LuaUserFunctions)
    if (record.function == function)
      return false;
  Append(m_LuaUserFunctions, name, function);
  return true;
}

bool CFunctionHandler::BindVarixFunction(const CString &name, LuaNativeFunction function) {
  for (FunctionRecord &record : m_VarixFunctions) {
    if (name == record.name) {
      record.function = function;
      return true;
    }
  }
  return false;
}

void CFunctionHandler::Append(FunctionList &list, const CString &name,
                              LuaNativeFunction function) {
  FunctionRecord &record = list.emplace_back();
  const int count = std::min(name.GetLength(), 1023);
  std::copy_n(name.GetString(), count, record.name);
  record.function = function;
}
