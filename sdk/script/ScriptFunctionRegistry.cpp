/*
 * Stores function texts and listed functions in two separate containers with the same three-part
 * key; only removal touches both. A function can therefore be registered without being listed, or
 * listed without a text. Dotted names are built anew from the listed keys at each request.
 */
#include "sdk/script/ScriptFunctionRegistry.h"

#include <iterator>

namespace {

void AppendPart(CString &name, const CString &part) {
  if (part.IsEmpty())
    return;
  if (!name.IsEmpty())
    name += u'.';
  name += part;
}

// erase gives the next position, as the erased iterator is no longer usable.
template <typename Container, typename Predicate> void EraseIf(Container &items, Predicate in) {
  for (auto it = items.begin(); it != items.end();)
    it = in(*it) ? items.erase(it) : std::next(it);
}

} // namespace

void ScriptFunctionRegistry::Register(const Key &key, const CString &text) {
  m_functions[key] = text;
}

void ScriptFunctionRegistry::Remove(const Key &scope) {
  EraseIf(m_functions, [&](const auto &entry) { return InScope(entry.first, scope); });
  EraseIf(m_listed, [&](const Key &key) { return InScope(key, scope); });
}

const CString *ScriptFunctionRegistry::FindText(const Key &key) const {
  const auto found = m_functions.find(key);
  return found != m_functions.end() ? &found->second : nullptr;
}

std::vector<ScriptFunctionRegistry::Key> ScriptFunctionRegistry::GetRegisteredFunctions() const {
  std::vector<Key> keys;
  for (const auto &entry : m_functions)
    keys.push_back(entry.first);
  return keys;
}

void ScriptFunctionRegistry::UpdateFunctionList(const Key &key, bool add) {
  if (add)
    m_listed.insert(key);
  else
    m_listed.erase(key);
}

std::set<CString> ScriptFunctionRegistry::GetFunctionNames() const {
  std::set<CString> names;
  for (const Key &key : m_listed) {
    CString name;
    // The name so far is added after each part: main, tank1, _onclick gives main, main.tank1 and
    // main.tank1._onclick. With an empty object the second pass adds main again, which the set
    // drops.
    for (const CString *part : {&key.page, &key.object, &key.function}) {
      AppendPart(name, *part);
      if (!name.IsEmpty())
        names.insert(name);
    }
  }
  return names;
}

bool ScriptFunctionRegistry::InScope(const Key &key, const Key &scope) {
  if (key.page != scope.page)
    return false;
  if (scope.object.IsEmpty() && scope.function.IsEmpty())
    return true;
  // A scope with a function but no object gets here with an empty object name, so it matches
  // page-level functions only.
  if (key.object != scope.object)
    return false;
  return scope.function.IsEmpty() || key.function == scope.function;
}
