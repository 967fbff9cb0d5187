/*
 * Builds the tables that map script-visible names to native functions. The constructor walks fixed
 * name arrays, which set the order of the records, and looks up each name among the functions
 * gathered from the function families; a name without one gets a reporter. Later calls either
 * append a record or swap the function inside an existing one. The only state shared between
 * registries is the binder, which the constructor loads once.
 */
#include "sdk/script/FunctionHandler.h"

#include "sdk/script/FunctionLists.h"
#include "sdk/script/FunctionListsJS.h"
#include "sdk/script/FunctionsCreate.h"
#include "sdk/script/FunctionsMode.h"
#include "sdk/script/FunctionsOrder.h"
#include "sdk/script/FunctionsSound.h"
#include "sdk/script/FunctionsSystem.h"
#include "sdk/script/FunctionsTime.h"
#include "sdk/script/FunctionsValue.h"
#include "sdk/script/FunctionsWindow.h"
#include "sdk/script/JsValueFunctions.h"
#include "sdk/script/LuaValueFunctions.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <map>
#include <string_view>

namespace {

std::atomic<CFunctionHandler::VarixBinder> g_varixBinder{nullptr};

} // namespace

CFunctionHandler::VarixBinder CFunctionHandler::SetVarixBinder(VarixBinder binder) {
  return g_varixBinder.exchange(binder);
}

CFunctionHandler::CFunctionHandler() {
  std::map<std::u16string_view, LuaNativeFunction> bound;
  // emplace keeps the first entry of a name, so an earlier family wins over a later one. The keys
  // are views of the names' characters, which must outlive the families' temporary vectors.
  for (const auto &family :
       {LuaValueFunctions(), LuaNamedValueFunctions(), LuaTimeFunctions(), LuaModeFunctions(),
        LuaCreateFunctions(), LuaOrderFunctions(), LuaWindowFunctions(),
        LuaSystemFunctions(), LuaSoundFunctions()})
    for (const auto &[name, function] : family)
      bound.emplace(name, function);
  for (std::size_t index = 0; index < kLuaSystemFunctionNames.size(); ++index) {
    const char16_t *name = kLuaSystemFunctionNames[index];
    const auto found = bound.find(name);
    Append(m_LuaSystemFunctions, name,
           found != bound.end() ? found->second : UnavailableSystemFunction(index));
  }
  // Runs after the list is complete because both names must have records. An alias takes whatever
  // its target holds, so printf over an unbound PrintMessage would report "PrintMessage".
  for (const FunctionAlias &alias : kLuaSystemAliases)
    FindRecord(m_LuaSystemFunctions, alias.name).function =
        FindRecord(m_LuaSystemFunctions, alias.sharesWith).function;
  for (std::size_t index = 0; index < kVarixFunctionNames.size(); ++index)
    Append(m_VarixFunctions, kVarixFunctionNames[index], UnavailableVarixFunction(index));
  // The varix records must exist by now: BindVarixFunction replaces functions but adds no names.
  if (VarixBinder binder = g_varixBinder.load())
    binder(*this);
  // Seeded before the families, so emplace cannot replace these two.
  std::map<std::u16string_view, JsNativeFunction> boundJs{{u"ExecFunctionSync", JsDoNothing},
                                                          {u"ExecFunctionAsync", JsDoNothing}};
  for (const auto &family :
       {JsValueFunctions(), JsNamedValueFunctions(), JsTimeFunctions(), JsModeFunctions(),
        JsCreateFunctions(), JsOrderFunctions(), JsWindowFunctions(), JsSystemFunctions(),
        JsSoundFunctions()})
    for (const auto &[name, function] : family)
      boundJs.emplace(name, function);
  for (std::size_t index = 0; index < kJsSystemFunctionNames.size(); ++index) {
    const char16_t *name = kJsSystemFunctionNames[index];
    const auto found = boundJs.find(name);
    m_JsSystemFunctions.push_back(
        {name, found != boundJs.end() ? found->second : UnavailableJsFunction(index)});
  }
}

bool CFunctionHandler::RegisterFunction(const CString &name, LuaNativeFunction function) {
  if (function == nullptr || name.IsEmpty() || name.GetLength() > 1023)
    return false;
  // Only the pointer is compared, so one name may occur in several user records.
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

CFunctionHandler::FunctionRecord &CFunctionHandler::FindRecord(FunctionList &list,
                                                               std::u16string_view name) {
  const auto found = std::find_if(list.begin(), list.end(),
                                  [name](const FunctionRecord &r) { return name == r.name; });
  // The check is gone in builds with NDEBUG, so both names of each alias must be in the list.
  assert(found != list.end());
  return *found;
}

bool CFunctionHandler::BindLibraryFunction(const CString &path, LuaNativeFunction function) {
  // Exactly one dot with text on both sides passes: "math.random" has its dot at 4 of 11
  // characters, while "math", ".random", "math." and "a.b.c" are refused.
  const int dot = path.Find(u'.');
  if (function == nullptr || dot <= 0 || dot == path.GetLength() - 1 ||
      path.Find(u'.', dot + 1) >= 0 || path.GetLength() > 1023)
    return false;
  for (FunctionRecord &record : m_LuaLibraryFunctions) {
    if (path == record.name) {
      record.function = function;
      return true;
    }
  }
  Append(m_LuaLibraryFunctions, path, function);
  return true;
}

void CFunctionHandler::Append(FunctionList &list, const CString &name,
                              LuaNativeFunction function) {
  FunctionRecord &record = list.emplace_back();
  // The new record's name is all zeros, so copying at most 1023 of its 1024 units leaves a
  // terminator.
  const int count = std::min(name.GetLength(), 1023);
  std::copy_n(name.GetString(), count, record.name);
  record.function = function;
}
