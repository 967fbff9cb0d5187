#pragma once
// The project's JavaScript preprocessor: one JavaScript engine host, a context per project load
// holding every JavaScript page function, the global script and the project's JavaScript
// functions, and around it the names that binding page scripts needs (the shared name lists):
// the registry's JavaScript function names, the reserved words of "ReservedWords.js", the
// paths of the page functions and the functions of the global script.
#include "sdk/script/InterfaceJS.h"
#include "sdk/script/ScriptEngineFront.h"
#include "sdk/script/ScriptNameLists.h"

#include <map>

class CScriptParsingJS : public ScriptEngineFront, public ScriptNameLists {
public:
  explicit CScriptParsingJS(CQMRProject *project) : ScriptEngineFront(project, true) {}
  ~CScriptParsingJS() override;

  // A fresh context for the project; the global script of an earlier load is forgotten, the
  // name lists are filled anew.
  void Initialize(CQMRProject *project) override;
  bool RegisterScript(ScriptTextNode node, const CString &page, const CString &object,
                      const CString &function, const CString &text) override;
  void RemoveScript(const CString &page, const CString &object, const CString &function) override;
  void UpdateFunctionList(const CString &page, const CString &object, const CString &function,
                          bool add) override;
  // Runs the global script without its line comments once its braces pair up and no function
  // is declared inside another; records its function names. False (and a report) otherwise or
  // when it fails in the engine.
  bool RegisterGlobalScript(const CString &text) override;
  CString ExecuteString(const CString &text) override { return m_JS.ExecuteJScript(text); }
  void Interrupt() override { m_JS.Interrupt(); }
  std::recursive_mutex *GetEngineLock() const override { return &CInterfaceJS::GetLock(); }

  void Clear();
  // The browser-style node calls of the text as node function calls; the empty text after
  // a reported error. The name plays no part.
  CString TranslateDomCalls(const CString &name, const CString &text) const;

  CInterfaceJS &GetEngine() { return m_JS; }
  const std::map<CString, int> &GetFunctionLevels() const { return m_FunctionLevels; }

protected:
  CString CallFunction(const CString &page, const CString &object, const CString &function,
                       const std::vector<ScriptValue> &values) override;

private:
  void Report(const CString &message) const;

  CInterfaceJS m_JS;
  CQMRProject *m_pProject = nullptr;
  std::map<CString, int> m_FunctionLevels;
};
