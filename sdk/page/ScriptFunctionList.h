#pragma once
// The function list of a script: the script's text split into its top-level functions, event
// handlers in one list and all other functions in another. The character-data nodes of both
// page kinds embed it; it calls no script engine, so it lives below them.
#include "platform/Export.h"
#include "platform/String.h"

#include <list>

class CPageProjectServices;

// One function of a script: its name and its own text, from the end of the function before it
// up to and including its closing "end" or "}".
struct ScriptFunction {
  char16_t name[1024] = {};
  CString text;
};

// True for the names of the event handlers that the page document calls by name.
QM_EXPORT bool IsEventFunctionName(const char16_t *name);

class CScriptFunctionList {
public:
  using FunctionList = std::list<ScriptFunction>;

  void RemoveAll();

  // Empty both lists, then refill them from the script text: Lua by its keyword blocks,
  // JavaScript by its braces. Tokens are cut as CString::Tokenize cuts them; errors go to the
  // project when one is given, and the functions found before an error stay.
  CScriptFunctionList &ParseLuaScript(const CString &script, CPageProjectServices *project);
  CScriptFunctionList &ParseJavaScript(const CString &script, CPageProjectServices *project);

  // The text of the function of exactly that name, event handlers first; null when none. The
  // pointer stays valid until that function is changed or removed.
  const char16_t *GetFunctionScript(const char16_t *name) const;
  // Replaces, appends or (with an empty text) removes the function of that name in the list the
  // name belongs to; a new function without a name takes the one its text defines. False only
  // when an empty text names no function.
  bool SetFunctionScript(const char16_t *name, const CString &text);
  bool IsExistFunction(const char16_t *name) const;
  // Every function text, event handlers first, joined by one line feed, each without its
  // trailing white space, the whole trimmed.
  CString GetScriptText() const;
  // The word after the first "function" of the text; empty when there is none.
  static CString GetFunctionName(const CString &text);

  FunctionList *GetSystemFunctionList() { return &m_systemFunctions; }
  FunctionList *GetUserFunctionList() { return &m_userFunctions; }

private:
  static void Report(CPageProjectServices *project, const CString &message);
  static void CopyName(char16_t (&target)[1024], const CString &name);

  FunctionList &ListOf(const char16_t *name) {
    return IsEventFunctionName(name) ? m_systemFunctions : m_userFunctions;
  }
  void Store(const CString &name, const CString &text);
  const ScriptFunction *Find(const char16_t *name) const;

  FunctionList m_systemFunctions;
  FunctionList m_userFunctions;
};
