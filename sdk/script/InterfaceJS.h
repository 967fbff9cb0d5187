#pragma once
// The JavaScript engine host: V8 with one isolate per process, started at the first project
// load and disposed when the program unloads, and a context of its own per host, made anew at
// every project load from a global template with the shell functions and the project's
// JavaScript functions. A page function lives as the member of a global holder object named
// after its page, object and function; page-less functions are plain globals.
//
// Every entry, from the project worker, task threads or host threads, takes the engine's
// recursive lock and then V8's locker, so native functions may re-enter on their own thread.
#include <mutex>
#include "platform/String.h"
#include "sdk/script/ScriptArguments.h"
#include "sdk/script/ScriptFunctionRegistry.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class CScriptProjectServices;

class CInterfaceJS {
public:
  CInterfaceJS();
  CInterfaceJS(const CInterfaceJS &) = delete;
  CInterfaceJS &operator=(const CInterfaceJS &) = delete;
  virtual ~CInterfaceJS();

  // At every project load: binds the project, makes a new context (dropping everything the
  // previous one defined) and runs the global script text in it.
  void Initialize(CScriptProjectServices *project);
  // Compiles and runs text as "(shell)": its value as text, "OK" for undefined, the empty text
  // after a reported exception, "error : v8 is not initialized" before any start.
  CString ExecuteText(const CString &text);
  // Runs a host's call text; an empty result is reported as "error : ExecuteJScript : %s".
  CString ExecuteJScript(const CString &text);
  // Records the function and, for kind "function", installs it: 0 installed (or a text that
  // is no function declaration), 1 not installed (the message text says why).
  int RegisterFunction(const CString &page, const CString &object, const CString &function,
                       const CString &kind, const CString &text);
  // Calls the holder member (the global for an empty page) with the values; nothing is
  // compiled. The result as ExecuteText gives it.
  CString ExecuteFunction(const CString &page, const CString &object, const CString &function,
                          const std::vector<ScriptValue> &values);

  void RemoveFunctions(const CString &page, const CString &object, const CString &function);
  void RemoveInternalFunction(const CString &function);
  void RemoveAllInternalFunctions();
  void RemovePage(const CString &page);
  void RemoveAllPages();

  // Ends the script this host runs now, from any thread (the project is closing).
  void Interrupt();

  void SetGlobalScript(const CString &text) { m_strGlobalScript = text; }
  CString GetMessageText() const;
  void ClearMessageText();
  CScriptProjectServices *GetProject() const { return m_pProject; }
  const std::map<CString, script_pagevar> &GetPages() const { return m_Pages; }

  // The global object that holds a page function: page, "_", object with "." turned into
  // "_", "_", function (the object part left out when empty).
  // The engine's recursive lock (one for the process), for the front's own records.
  static std::recursive_mutex &GetLock();
  static CString HolderName(const CString &page, const CString &object, const CString &function);

  // For the native functions: the report text and the report target of this host.
  void AppendMessage(const CString &text);
  void SetMessage(const CString &text);
  void ReportMessageText();

  struct Context; // the V8 context of this host, kept out of the header

private:
  void BeginRun();
  int CompileFunction(const CString &page, const CString &object, const CString &function,
                      const CString &text);

  CString m_strMessage;
  CString m_strGlobalScript;
  CScriptProjectServices *m_pProject = nullptr;
  std::map<CString, script_pagevar> m_Pages;
  std::map<CString, script_funcvar> m_InternalFunctions;
  std::unique_ptr<Context> m_pContext;
  std::atomic<int> m_nRunning{0};
};
