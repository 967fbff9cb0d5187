#pragma once
// The project's JavaScript engine: one context per project load holding every JavaScript page
// function, the global script and the project's JavaScript functions.
#include "sdk/script/InterfaceJS.h"
#include "sdk/script/ScriptEngineFront.h"

class CScriptParsingJS : public ScriptEngineFront {
public:
  explicit CScriptParsingJS(CQMRProject *project) : ScriptEngineFront(project, true) {}

  // A fresh context for the project; the global script of an earlier load is forgotten.
  void Initialize(CQMRProject *project) override;
  bool RegisterScript(ScriptTextNode node, const CString &page, const CString &object,
                      const CString &function, const CString &text) override;
  void RemoveScript(const CString &page, const CString &object, const CString &function) override;
  // Runs the global script without its line comments once its braces pair up; false (and a
  // report) otherwise or when it fails in the engine.
  bool RegisterGlobalScript(const CString &text) override;
  CString ExecuteString(const CString &text) override { return m_JS.ExecuteJScript(text); }
  void Interrupt() override { m_JS.Interrupt(); }
  std::recursive_mutex *GetEngineLock() const override { return &CInterfaceJS::GetLock(); }

  CInterfaceJS &GetEngine() { return m_JS; }

protected:
  CString CallFunction(const CString &page, const CString &object, const CString &function,
                       const std::vector<ScriptValue> &values) override;

private:
  void Report(const CString &message) const;

  CInterfaceJS m_JS;
};
