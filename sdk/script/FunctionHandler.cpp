#include "sdk/script/FunctionHandler.h"

#include "sdk/script/LuaValueFunctions.h"

#include <algorithm>

CFunctionHandler::CFunctionHandler() {
  for (const auto &[name, function] : LuaValueFunctions())
    Append(m_LuaSystemFunctions, name, function);
}

bool CFunctionHandler::RegisterFunction(const CString &name, LuaNativeFunction function) {
  if (function == nullptr || name.IsEmpty() || name.GetLength() > 1023 || IsRegistered(function))
    return false;
  Append(m_LuaUserFunctions, name, function);
  return true;
}

void CFunctionHandler::AddSystemFunction(const CString &name, LuaNativeFunction function) {
  Append(m_LuaSystemFunctions, name, function);
}

void CFunctionHandler::AddArrayFunction(const CString &name, LuaNativeFunction function) {
  Append(m_VarixFunctions, name, function);
}

void CFunctionHandler::Append(FunctionList &list, const CString &name,
                              LuaNativeFunction function) {
  FunctionRecord &record = list.emplace_back();
  const int count = std::min(name.GetLength(), 1023);
  std::copy_n(name.GetString(), count, record.name);
  record.function = function;
}

bool CFunctionHandler::IsRegistered(LuaNativeFunction function) const {
  for (const FunctionList *list : {&m_LuaSystemFunctions, &m_LuaUserFunctions, &m_VarixFunctions})
    for (const FunctionRecord &record : *list)
      if (record.function == function)
        return true;
  return false;
}
