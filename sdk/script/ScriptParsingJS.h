#pragma once
// The project's JavaScript preprocessor: one JavaScript engine host, a context per project load
// holding every JavaScript page function, the global script and the project's JavaScript
// functions, and around it the names that binding page scripts needs (the shared name lists):
// the registry's JavaScript function names, the reserved words of "ReservedWords.js", the
// paths of the page functions and the functions of the global script.
#include "sdk/script/InterfaceJS.h"
#include "sdk/script/ScriptEngineFront.h"
#include "sdk/script/ScriptNameLists.h"
#include "sdk/script/VariableAccessRewriting.h"

#include <map>

class CScriptParsingJS : public ScriptEngineFront, public ScriptNameLists {
public:
  explicit CScriptParsingJS(CScriptProjectServices *project) : ScriptEngineFront(project, true) {}
  ~CScriptParsingJS() override;

  // A fresh context for the project; the global script of an earlier load is forgotten, the
  // name lists are filled anew.
  void Initialize(CScriptProjectServices *project) override;
  // Binds the page and object variables that one function names to their memory and
  // compiles it into its holder; false (reported) when a name resolves nowhere, the text does
  // not pair up or the engine refuses it.
  bool RegisterScript(CScriptTextNode *node, const CString &page, const CString &object,
                      const CString &function, const CString &text) override;
  void RemoveScript(const CString &page, const CString &object, const CString &function) override;
  void UpdateFunctionList(const CString &page, const CString &object, const CString &function,
                          bool add) override;
  // Runs the global script without its line comments once its braces pair up and no function
  // is declared inside another; records its function names. False (and a report) otherwise or
  // when it fails in the engine.
  bool RegisterGlobalScript(const CString &text) override;
  CString ExecuteString(const CString &text) override {
    const auto lock = LockEngine();
    return m_JS.ExecuteJScript(text);
  }
  void Interrupt() override { m_JS.Interrupt(); }
  std::recursive_mutex *GetEngineLock() const override { return &CInterfaceJS::GetLock(); }

  void Clear();
  // Classifies the words of one function: parameters, locals, variables, assignment targets
  // and calls; 1 when a string of the text is not closed.
  int ScanFunction(const CString &page, const CString &object, const CString &function,
                   const CString &text);
  // The function as browser JavaScript for a page's web export: page variables as owner.name,
  // "@" globals quoted (assignments to them commented out), calls of other objects' functions
  // in their holder form. The empty text after a reported error.
  CString TranslateFunctionForWeb(CScriptTextNode *node, const CString &page, const CString &object,
                                  const CString &function, const CString &text);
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
  // A binding message to the project with the object as its second text.
  void ReportBinding(const CString &message, const CString &object) const;
  // True when the call of word resolves to a function; false when word (or its part before a
  // reserved ending, into variable) names a variable.
  bool ResolveCall(const CString &page, const CString &object, const CString &word,
                   bool &addressFlag, CString &variable);
  void ClearWorkingState();
  // The function's parameter names, from the first parenthesis of its text.
  void CollectParameters(const CString &working);
  // Each variable the function names, resolved: a read gets its expression in reads, a write
  // keeps its record; false, each reported, when one cannot be found.
  bool ResolveVariables(const CString &object, const CString &function,
                        const VariableResolver &resolve, std::map<CString, CString> &reads);
  void ScanFunctionForWeb(const CString &page, const CString &object, const CString &function,
                          const CString &text);

  CInterfaceJS m_JS;
  std::map<CString, int> m_FunctionLevels;

  // The working state of the function being bound; empty between registrations.
  std::vector<CString> m_VariableNames;
  std::vector<CString> m_Parameters;
  std::vector<CString> m_LocalNames;
  std::vector<CString> m_CalledSystemFunctions;
  std::map<CString, CString> m_CallRewrites;
  WrittenVariables m_WrittenVariables;
  std::map<CString, bool> m_ReadVariables;
  bool m_bReturnSeen = false;
};
