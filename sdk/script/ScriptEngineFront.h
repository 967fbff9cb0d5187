#pragma once
// What the Lua and JavaScript engines of the project share towards the pages: page functions
// are compiled under their page, object and function names, listed by dotted name for call
// resolution and completion, removed by page, object or function, and called with literal
// argument values.
#include "platform/String.h"
#include "sdk/script/ScriptArguments.h"
#include "sdk/script/ScriptFunctionRegistry.h"
#include "sdk/script/VariableAccessRewriting.h"

#include <cstddef>
#include <mutex>
#include <set>
#include <vector>

class CScriptProjectServices;
class CScriptTextNode;

class ScriptEngineFront {
public:
  ScriptEngineFront(const ScriptEngineFront &) = delete;
  ScriptEngineFront &operator=(const ScriptEngineFront &) = delete;
  virtual ~ScriptEngineFront();

  // Compiles one function under the three names, replacing one of the same names; false when
  // the function name or the text is empty. The node is the script text node the text comes
  // from, of either page kind (null for host texts).
  virtual bool RegisterScript(CScriptTextNode *node, const CString &page, const CString &object,
                              const CString &function, const CString &text);
  // Removes one function, every function of the object (empty function name) or of the page
  // (empty object and function names), with their listed names.
  virtual void RemoveScript(const CString &page, const CString &object, const CString &function);
  // Calls a compiled function with the argument text read as literal values and returns its
  // result as text. An unknown function, an argument text that is not a list of values or a
  // missing engine is reported to the project and gives the empty text. The names are plain
  // texts (null is empty): a caller that keeps them in a request or a literal makes no string
  // for a call.
  virtual CString ExecuteFunction(const char16_t *page, const char16_t *object,
                                  const char16_t *function, const CString &arguments);
  // Lists (add true) or unlists the function's dotted names.
  virtual void UpdateFunctionList(const CString &page, const CString &object,
                                  const CString &function, bool add);
  // At every project load: a fresh engine state for the project. Without an engine of its
  // own a front only keeps the texts.
  virtual void Initialize(CScriptProjectServices *) {}
  // Runs a whole global script in the engine; false without an engine.
  virtual bool RegisterGlobalScript(const CString &) { return false; }
  // Evaluates an expression and gives its values as text; empty without an engine.
  virtual CString ExecuteString(const CString &) { return CString(); }
  // Stops a script that runs now, from any thread (the project is closing).
  virtual void Interrupt() {}
  // The lock that every entry takes before the engine's: the project's page list lock, which a
  // page holds as it registers its scripts and which a running script takes again as it looks
  // a page or a variable up. Null (the default) when there is none; it must outlive its use.
  void SetOuterLock(std::recursive_mutex *lock) { m_pOuterLock = lock; }

  // The dotted names listed for call resolution and completion.
  std::set<CString> GetFunctionNames() const {
    const auto lock = LockEngine();
    return m_registry.GetFunctionNames();
  }
  // The text of a registered function; null when none.
  const CString *GetFunctionText(const CString &page, const CString &object,
                                 const CString &function) const;

protected:
  // javaScript selects the literal forms of the arguments and the language named in reports.
  ScriptEngineFront(CScriptProjectServices *project, bool javaScript);
  // The engine's call of a compiled function; the values come from the argument text. Without
  // a loaded engine this reports that none is loaded and gives the empty text.
  virtual CString CallFunction(const CString &page, const CString &object, const CString &function,
                               const std::vector<ScriptValue> &values);
  CScriptProjectServices *GetProject() const { return m_pProject; }
  // The project once a load has initialised the engine for it; null before.
  CScriptProjectServices *GetLoadedProject() const {
    return m_bProjectLoaded ? m_pProject : nullptr;
  }
  // At a load: the project the engine now serves; null leaves the front unloaded.
  void SetLoadedProject(CScriptProjectServices *project);
  // The lock of the engine behind the front, which also guards the front's records: pages on
  // several threads register and remove functions while scripts run. Null without an engine.
  virtual std::recursive_mutex *GetEngineLock() const { return nullptr; }
  // The outer lock, then the engine's: held in that order by every entry, the two can never
  // wait on each other.
  struct EngineLock {
    std::unique_lock<std::recursive_mutex> outer;
    std::unique_lock<std::recursive_mutex> engine;
  };
  EngineLock LockEngine() const {
    std::recursive_mutex *engine = GetEngineLock();
    return {m_pOuterLock ? std::unique_lock(*m_pOuterLock)
                         : std::unique_lock<std::recursive_mutex>(),
            engine ? std::unique_lock(*engine) : std::unique_lock<std::recursive_mutex>()};
  }
  // The start of binding a page function that both engines share, under the engine lock the
  // caller holds: the text is kept (RegisterScript of this class); then, for a loaded engine,
  // resolve is set to the lookup of the function's names through the document of the node's
  // page kind. False when the text is refused, or, after a box saying why, without the loaded
  // project or a document; true with resolve left empty when the text is only kept.
  bool StartBinding(CScriptTextNode *node, const CString &page, const CString &object,
                    const CString &function, const CString &text, bool engineLoaded,
                    VariableResolver &resolve);
  // Reports that a call could not be made, naming the language before the reason.
  void ReportCall(const char16_t *reason, const CString &page, const CString &object,
                  const CString &function) const;

private:
  CScriptProjectServices *m_pProject;
  bool m_bProjectLoaded = false;
  bool m_bJavaScript;
  std::recursive_mutex *m_pOuterLock = nullptr;
  ScriptFunctionRegistry m_registry;
};
