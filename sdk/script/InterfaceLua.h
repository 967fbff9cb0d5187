#pragma once
// The Lua engine host: one Lua 5.3 state with the standard libraries, the project's script
// functions as globals and the table "varix", and a boot chunk of its own. Each registered
// page function lives as the member of a global table named after its page, object and
// function; page-less functions are plain globals. Calls push literal values and take their
// results back as one text, so no call text is ever built from names or arguments.
//
// One state is reached from the project worker, task threads and host threads: every entry
// takes the engine's recursive lock, so script functions may re-enter on their own thread.
#include "platform/String.h"
#include "sdk/script/ScriptArguments.h"
#include "sdk/script/ScriptFunctionRegistry.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CScriptProjectServices;
struct lua_State;

class CInterfaceLua {
public:
  CInterfaceLua() = default;
  CInterfaceLua(const CInterfaceLua &) = delete;
  CInterfaceLua &operator=(const CInterfaceLua &) = delete;
  virtual ~CInterfaceLua();

  // Builds a fresh state for the project (tearing an earlier one down first), publishes the
  // project's functions, runs the boot chunk and then the remembered global script; true when
  // the global script (or none) ran.
  bool Initialize(CScriptProjectServices *project);
  // Loads and runs a chunk named name; true on success or for an empty text. A failure sets
  // the last message to "%s \n" with Lua's text and reports it as a warning.
  bool RunChunk(const CString &text, const CString &name);
  // Records the function and, for kind "function", loads its text as the member of its table:
  // 0 loaded or skipped, 1 failure (the last message says why).
  int RegisterScriptFunction(const CString &page, const CString &object, const CString &function,
                             const CString &kind, const CString &text);
  // Records a page function whose text does not compile, without a report: its table is made
  // without the member, so a call finds nothing to run, as after a failed load.
  void RegisterUncompiledFunction(const CString &page, const CString &object,
                                  const CString &function, const CString &text);
  // Calls the member with the values and gives its n results joined by ",".
  CString ExecuteFunction(const CString &page, const CString &object, const CString &function,
                          const std::vector<ScriptValue> &values, int n);
  // The Lua names a call of a function looks up: the global table holding a page function
  // and its member, or the global of a page-less function (no table). Kept by callers that
  // call the same function again and again, so that a call builds and converts no names.
  struct CallNames {
    std::string table; // empty for a page-less function
    std::string member;
    // Where the state keeps both names as Lua strings, made at the first call: a call then
    // looks the function up raw, with no text to hash. Valid while keys is the state's
    // current key generation.
    int slot = 0;
    std::uint64_t keys = 0;
    // The script stamp at which the slot's reference was set to the function found: while
    // the state's stamp is the same, a call takes the function from the reference and looks
    // up no name.
    std::uint64_t found = 0;
  };
  static CallNames NamesOf(const CString &page, const CString &object, const CString &function);
  // As ExecuteFunction, with the names of NamesOf(page, object, function); fills in their keys
  // and, once the names found a function raw, keeps a reference to it: later calls take the
  // function from there, with no look-up, until script text is loaded, run or removed through
  // this host or the state is closed. A function that a called function itself stores in
  // their place (rather than a script text) is found once one of those has happened. The
  // names (null is empty) are read only for what a failure reports.
  CString ExecuteFunction(CallNames &names, const char16_t *page, const char16_t *object,
                          const char16_t *function, const std::vector<ScriptValue> &values, int n);
  // Forgets the keys of every CallNames (their holders have let them go), so their slots are
  // used again.
  void DropCallKeys();
  // Evaluates an expression (an assignment gives its targets); counts gives the number of
  // results of the functions that it may call.
  CString ExecuteLuaScript(const CString &expression, const std::map<CString, unsigned> &counts);

  void RemoveFunctions(const CString &page, const CString &object, const CString &function);
  void RemoveInternal(const CString &function);
  void RemoveAllInternal();
  void RemovePage(const CString &page);
  void RemoveAllPages();
  // 1 when the global table existed (and was emptied), else 0.
  int DeleteTable(const CString &name);

  // Stops the script that runs now, from any thread: its next instructions raise an error.
  void Interrupt();
  // Returns once no call runs in the state (its owner is about to go).
  void WaitIdle() const { std::lock_guard lock(m_Lock); }
  // The engine's recursive lock, for the front's own records.
  std::recursive_mutex &GetLock() const { return m_Lock; }

  void SetGlobalScript(const CString &text) { m_strGlobalScript = text; }
  CString GetLastMessage() const;
  void ClearLastMessage();
  bool IsLoaded() const { return m_pLuaState != nullptr; }
  const std::map<CString, script_pagevar> &GetPageTables() const { return m_PageTables; }

  // The global table that holds a page function; names go in unchanged.
  static CString TableName(const CString &page, const CString &object, const CString &function);

private:
  void RegisterFunctions();
  int LoadFunction(const CString &page, const CString &object, const CString &function,
                   const CString &text);
  script_funcvar &RecordFunction(const CString &page, const CString &object,
                                 const CString &function);
  // Pushes the global table of that name, made when missing; false with Lua's error pushed when
  // a script's metamethod failed the access.
  static bool PushFunctionTable(lua_State *state, const CString &table);
  void DeleteFunctionTable(const CString &path);
  void Report(const CString &message) const;
  void Close();
  // The n values on the top of the stack as text, popped.
  CString TakeResults(int n);
  // Pushes the function the names name when raw accesses find it (no metamethod could then
  // change the result); false with the stack as it was otherwise, or when the keys cannot be
  // made.
  bool PushNamedFunction(lua_State *state, CallNames &names);
  // Makes every kept function reference stale, so the next call of each looks its names up
  // again: every entry that loads, runs or removes script text (or the state) calls it.
  void InvalidateFunctionReferences() { m_nScriptStamp = NewKeyGeneration(); }

  std::atomic<lua_State *> m_pLuaState{nullptr};
  CString m_strLastMessage;
  CString m_strBootChunk;
  CString m_strGlobalScript;
  mutable std::recursive_mutex m_Lock;
  // Guards the state pointer between Interrupt, which may come from any thread while a
  // script runs under m_Lock, and closing the state.
  std::mutex m_stateMutex;
  CScriptProjectServices *m_pProject = nullptr;
  std::map<CString, script_pagevar> m_PageTables;
  std::map<CString, script_funcvar> m_InternalFunctions;
  // The registry index of the table of call keys (0 before the first call; a reference is
  // never 0), the slots it uses, and its generation, unique in the process: a new state or
  // dropped keys make every CallNames make its keys again, and names kept for another host
  // never match.
  int m_nKeyTable = 0;
  int m_nKeySlots = 0;
  std::uint64_t m_nKeyGeneration = NewKeyGeneration();
  // The registry reference of each slot, which holds the function its names found; the
  // stamp changes whenever script text is loaded, run or removed, so a reference set before
  // never calls a function that the names no longer give.
  std::vector<int> m_SlotFunctions;
  std::uint64_t m_nScriptStamp = NewKeyGeneration();
  static std::uint64_t NewKeyGeneration();
};
