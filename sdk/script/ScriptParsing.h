#pragma once
// The project's Lua preprocessor: one Lua engine host and, around it, what the preprocessing
// of page scripts needs: the names of the functions that scripts may call, the reserved words,
// the number of values each function returns and an index of the function paths by page. The
// project has two, the event engine and the task engine (which holds only "_ontask"
// functions), so task functions can run on the task threads while event functions run on the
// project worker.
#include "sdk/script/InterfaceLua.h"
#include "sdk/script/ScriptEngineFront.h"
#include "sdk/script/ScriptNameLists.h"
#include "sdk/script/VariableAccessRewriting.h"

#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class CScriptParsing : public ScriptEngineFront, public ScriptNameLists {
public:
  explicit CScriptParsing(CScriptProjectServices *project) : ScriptEngineFront(project, false) {}
  ~CScriptParsing() override;

  // Rebuilds the Lua state for the project and refills the name lists and reserved words.
  void Initialize(CScriptProjectServices *project) override;
  bool RegisterScript(CScriptTextNode *node, const CString &page, const CString &object,
                      const CString &function, const CString &text) override;
  void RemoveScript(const CString &page, const CString &object, const CString &function) override;
  CString ExecuteFunction(const char16_t *page, const char16_t *object, const char16_t *function,
                          const CString &arguments) override;
  void UpdateFunctionList(const CString &page, const CString &object, const CString &function,
                          bool add) override;
  // Checks that the blocks of a whole Lua text pair up, records the return counts of its
  // functions and runs it, so its functions become globals of the state.
  bool RegisterGlobalScript(const CString &text) override;
  CString ExecuteString(const CString &text) override;
  // Stops the script running now (the project is closing).
  void Interrupt() override { m_Lua.Interrupt(); }
  std::recursive_mutex *GetEngineLock() const override { return &m_Lua.GetLock(); }

  void Clear();
  // Classifies the words of one function: parameters, locals, variables, assignment targets,
  // parameter members and calls; 1 when a called name resolves nowhere.
  int ScanFunction(const CString &page, const CString &object, const CString &name,
                   const CString &text);

  CInterfaceLua &GetInterface() { return m_Lua; }

protected:
  void Report(const CString &message) const;

private:
  // One function cut out of a registered text.
  struct ScriptDataStruct {
    CString page;
    CString object;
    CString name;
    CString text;
  };
  // Binds and loads one function: 0 bound, 1 loaded with errors, -1 refused. Its text starts
  // at line firstLine of userText, the registered text that reports quote.
  int BindFunction(const VariableResolver &resolve, const ScriptDataStruct &record,
                   const CString &function, const CString &userText, int firstLine);
  void ResolveCall(const CString &page, const CString &object, const CString &word);
  void ClearWorkingState();
  // Reports a binding message to the project with the object as its second text.
  void ReportBinding(const CString &message, const CString &object) const;

  // What a call of one function needs again at its next call: its return count and its Lua
  // names. Dropped whenever a registration, removal or list change may change either.
  struct BoundCall {
    int returns = 0;
    CInterfaceLua::CallNames names;
  };
  struct CallKey {
    std::u16string_view page, object, function;
    bool operator==(const CallKey &) const = default;
  };
  struct CallKeyHash {
    std::size_t operator()(const CallKey &key) const noexcept;
  };
  // Owns the texts its key's views point into.
  struct BoundCallEntry {
    CString page, object, function;
    BoundCall call;
  };
  // Under the engine lock: the call record of the function (null names are empty), made at its
  // first call.
  BoundCall &FindBoundCall(const char16_t *page, const char16_t *object, const char16_t *function);
  // Under the engine lock: forgets every call record and the Lua keys of their names.
  void ClearBoundCalls();

  CInterfaceLua m_Lua;
  std::unordered_map<CallKey, std::unique_ptr<BoundCallEntry>, CallKeyHash> m_BoundCalls;
  // The record found last: a function called again and again (a page's task handler) finds
  // it with three comparisons and no hash of its names.
  BoundCallEntry *m_pLastCall = nullptr;
  std::vector<CString> m_ArrayFunctionNames;

  // The working state of the function being bound; empty between registrations.
  std::vector<CString> m_Parameters;
  std::vector<CString> m_LocalNames;
  std::vector<CString> m_VariableNames;
  WrittenVariables m_WrittenVariables;
  std::vector<CString> m_ParameterMembers;
  std::vector<CString> m_CalledSystemFunctions;
  std::vector<CString> m_UnknownFunctions;
  std::map<CString, CString> m_CallRewrites;
  bool m_bReturnSeen = false;
};
