#pragma once
// What a script engine knows of the page functions given to it, apart from their compiled
// form: each function's text under its page, object and function names, and the functions
// listed for call resolution and editor completion with the dotted names they give.
#include "platform/String.h"

#include <map>
#include <set>
#include <vector>

// The records an engine host keeps of the functions it has loaded, so that it can call and
// delete their tables again: per page its page-level functions and its objects, per object
// its functions. Both hosts use them.
struct script_funcvar {
  CString name;
  CString text; // as last registered
};

struct script_objectvar {
  CString name;      // as registered; an object id may hold "."
  CString tableName; // the name with every "." turned into "_"
  std::map<CString, script_funcvar> functions;
};

struct script_pagevar {
  CString name;
  std::map<CString, script_funcvar> functions;
  std::map<CString, script_objectvar> objects;
};

class ScriptFunctionRegistry {
public:
  struct Key {
    CString page;
    CString object;
    CString function;
    // By text: a tuple comparison would compare the character pointers CString converts to.
    bool operator<(const Key &other) const {
      if (int order = page.Compare(other.page); order != 0)
        return order < 0;
      if (int order = object.Compare(other.object); order != 0)
        return order < 0;
      return function.Compare(other.function) < 0;
    }
  };

  // Keeps (or replaces) the text of one function.
  void Register(const Key &key, const CString &text);
  // Removes the functions of one scope, compiled and listed: an empty function name means
  // every function of the object, empty object and function names every function of the page.
  void Remove(const Key &scope);
  // Null when no function of exactly those names is registered.
  const CString *FindText(const Key &key) const;
  std::vector<Key> GetRegisteredFunctions() const;

  // Lists (add true) or unlists one function.
  void UpdateFunctionList(const Key &key, bool add);
  // The dotted names of the listed functions, each once: the page, page.object and
  // page.object.function, empty parts left out.
  std::set<CString> GetFunctionNames() const;

private:
  static bool InScope(const Key &key, const Key &scope);

  std::map<Key, CString> m_functions;
  std::set<Key> m_listed;
};
