/*
 * Runs a project's Lua scripts in one lua_State, made anew by each Initialize and closed with the
 * host. Registering stores a page function in a global table named after its page, object and
 * function, while a page-less function becomes a plain global; the record maps remember both so
 * that the Remove methods can undo them. Calls by name reuse keys and function references kept in
 * Lua's registry, valid only while the key generation and script stamp still match. m_Lock is held
 * for whole runs and re-entered by nested calls, so Interrupt takes only m_stateMutex to reach a
 * script that is running.
 */
#include "sdk/script/InterfaceLua.h"

#include "sdk/script/FunctionHandler.h"
#include "sdk/script/LuaProtected.h"
#include "sdk/script/LuaText.h"
#include "sdk/script/LuaValueFunctions.h"
#include "sdk/script/ScriptProjectServices.h"

#include <lua5.3/lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Helper functions put into each new state before the global script. _DeleteTable empties a table
// in place, so whatever refers to the table sees it empty; DeleteTable relies on it.
constexpr const char16_t *kBootChunk =
    u"function _tableAssign(table1,table2)\n for k,v in pairs(table2) do\n table1[k] = v\n "
    u"end\nend\nfunction _DeleteTable(t)\n for k,v in pairs(t) do\n   t[k] = nil\n end\n t=nil \n "
    u"collectgarbage() \nend\n";
// Doubles as the marker that LoadFunction gets in place of a function name when the function is
// page-less.
constexpr const char16_t *kInternalTable = u"internal_Function";

CString Underscored(CString name) {
  name.Replace(u'.', u'_');
  return name;
}

// Joins the parts that are not empty: P, R.S and foo give "P.R.S.foo", and P with no object gives
// "P.foo". Used as chunk name, it shows up in Lua's error texts.
CString Dotted(const CString &page, const CString &object, const CString &function) {
  CString path = page;
  for (const CString *part : {&object, &function}) {
    if (part->IsEmpty())
      continue;
    if (!path.IsEmpty())
      path += u'.';
    path += *part;
  }
  return path;
}

// Lua's error text on the top of the stack, popped.
CString PopError(lua_State *state) {
  size_t length = 0;
  const char *text = lua_tolstring(state, -1, &length);
  CString message = text != nullptr ? qm::FromUtf8(std::string_view(text, length))
                                    : CString(u"(error object is not a string)");
  // Popped only after the copy, since the bytes belong to Lua and may be collected once the value
  // is off the stack.
  lua_pop(state, 1);
  return message;
}

int Load(lua_State *state, const CString &text, const CString &name) {
  const std::string code = qm::ToUtf8(text);
  // The leading "=" makes Lua show the name as it is in messages, not wrapped as [string "..."].
  const std::string chunkName = "=" + qm::ToUtf8(name);
  return luaL_loadbuffer(state, code.data(), code.size(), chunkName.c_str());
}

// Stops a running script from another thread, as the stand-alone interpreter does on Ctrl-C:
// the hook fires at the next instruction and raises an error there.
void StopHook(lua_State *state, lua_Debug *) {
  // Taken off before raising, so that the hook fires once and later scripts on this state run
  // undisturbed.
  lua_sethook(state, nullptr, 0, 0);
  luaL_error(state, "interrupted: the project is closing");
}

} // namespace

CInterfaceLua::~CInterfaceLua() {
  std::lock_guard lock(m_Lock);
  // An interrupt that came while nothing ran must not stop the teardown's own chunks.
  if (lua_State *state = m_pLuaState)
    lua_sethook(state, nullptr, 0, 0);
  // The removals run Lua code and may report to the project, so they come before Close and need
  // the project still alive.
  if (m_pProject != nullptr) {
    RemoveAllPages();
    RemoveAllInternal();
  }
  Close();
}

// Rebuilds everything for a project: old functions go first, while the old state and project are
// still bound, then a new state gets its libraries, the native functions, the boot chunk and the
// global script. The result tells only whether the global script ran; an empty one counts as run.
bool CInterfaceLua::Initialize(CScriptProjectServices *project) {
  std::lock_guard lock(m_Lock);
  if (m_pProject != nullptr) {
    RemoveAllPages();
    RemoveAllInternal();
  }
  Close();
  m_pProject = project;
  lua_State *state = luaL_newstate();
  luaL_openlibs(state);
  SetLuaProject(state, project);
  // Published before the next calls, since RegisterFunctions and RunChunk take the state from the
  // member.
  m_pLuaState = state;
  RegisterFunctions();
  m_strBootChunk = kBootChunk;
  RunChunk(m_strBootChunk, u"boot");
  return RunChunk(m_strGlobalScript, u"LuaScript.lua");
}

// Installs the native functions in three ways: system and user functions as globals, one list as
// members of the varix table, and library functions as members of tables that already exist. It
// needs the standard libraries opened first, or their tables would not be found.
void CInterfaceLua::RegisterFunctions() {
  if (m_pProject == nullptr)
    return;
  lua_State *state = m_pLuaState;
  const CFunctionHandler &handler = m_pProject->GetFunctionHandler();
  for (const auto *list : {&handler.GetLuaSystemFunctions(), &handler.GetLuaUserFunctions()}) {
    for (const CFunctionHandler::FunctionRecord &record : *list) {
      lua_pushcclosure(state, record.function, 0);
      lua_setglobal(state, qm::ToUtf8(record.name).c_str());
    }
  }
  // The names are converted in a pass of their own because the entries keep pointers into these
  // strings; a vector still growing could move them and leave the pointers dangling.
  std::vector<std::string> names;
  for (const CFunctionHandler::FunctionRecord &record : handler.GetVarixFunctions())
    names.push_back(qm::ToUtf8(record.name));
  std::vector<luaL_Reg> entries;
  auto name = names.begin();
  for (const CFunctionHandler::FunctionRecord &record : handler.GetVarixFunctions())
    entries.push_back({(name++)->c_str(), record.function});
  // luaL_setfuncs reads up to an entry with a null name.
  entries.push_back({nullptr, nullptr});
  // A varix table made by something earlier is extended, not replaced.
  if (lua_getglobal(state, "varix") == LUA_TNIL) {
    lua_pop(state, 1);
    lua_newtable(state);
  }
  luaL_setfuncs(state, entries.data(), 0);
  lua_setglobal(state, "varix");
  for (const CFunctionHandler::FunctionRecord &record : handler.GetLibraryFunctions()) {
    const std::string path = qm::ToUtf8(record.name);
    const std::size_t dot = path.find('.');
    // "string.trim", for example, would set the field trim of the global string. If the first part
    // names no table, the function is left out.
    if (lua_getglobal(state, path.substr(0, dot).c_str()) == LUA_TTABLE) {
      lua_pushcfunction(state, record.function);
      lua_setfield(state, -2, path.substr(dot + 1).c_str());
    }
    lua_pop(state, 1);
  }
}

// Runs a text for its effects and drops its results. Empty text succeeds even without a state; a
// syntax or runtime error is kept as the last message, reported as a warning and answered with
// false.
bool CInterfaceLua::RunChunk(const CString &text, const CString &name) {
  std::lock_guard lock(m_Lock);
  if (text.IsEmpty())
    return true;
  lua_State *state = m_pLuaState;
  if (state == nullptr)
    return false;
  // The chunk may redefine any global, so functions found earlier have to be looked up again.
  InvalidateFunctionReferences();
  if (Load(state, text, name) == LUA_OK && lua_pcall(state, 0, 0, 0) == LUA_OK)
    return true;
  m_strLastMessage.Format(u"%s \n", PopError(state).GetString());
  Report(u"warning : " + m_strLastMessage);
  return false;
}

// Finds or makes the record for a function and any page and object records above it. Without a
// page the object is ignored and the record goes to the internal functions.
script_funcvar &CInterfaceLua::RecordFunction(const CString &page, const CString &object,
                                              const CString &function) {
  script_funcvar *record = nullptr;
  if (page.IsEmpty()) {
    record = &m_InternalFunctions[function];
  } else {
    script_pagevar &pageRecord = m_PageTables[page];
    pageRecord.name = page;
    if (object.IsEmpty()) {
      record = &pageRecord.functions[function];
    } else {
      script_objectvar &objectRecord = pageRecord.objects[object];
      objectRecord.name = object;
      // The map key keeps the dots and only this name loses them: R.S is found as "R.S" and has
      // the table name "R_S".
      objectRecord.tableName = Underscored(object);
      record = &objectRecord.functions[function];
    }
  }
  record->name = function;
  return *record;
}

int CInterfaceLua::RegisterScriptFunction(const CString &page, const CString &object,
                                          const CString &function, const CString &kind,
                                          const CString &text) {
  std::lock_guard lock(m_Lock);
  // The record is made before the kind is looked at, so a function of another kind is remembered
  // by name, without text, and answered with 1.
  script_funcvar *record = &RecordFunction(page, object, function);
  if (kind != u"function")
    return 1;
  record->text = text;
  if (page.IsEmpty() && object.IsEmpty())
    return LoadFunction(CString(), CString(), kInternalTable, record->text);
  return LoadFunction(page, object, function, record->text);
}

// Compiles a function text and installs it: 0 when installed or when the text does not start with
// the word function, 1 on a failure, with the reason as last message. The stack is put back to its
// height on each path that used it.
int CInterfaceLua::LoadFunction(const CString &page, const CString &object, const CString &function,
                                const CString &text) {
  lua_State *state = m_pLuaState;
  if (state == nullptr)
    return 1;
  InvalidateFunctionReferences();
  int pos = 0;
  CString word = text.Tokenize(u" ", pos);
  word.Trim();
  if (word.MakeLower() != u"function" || pos < 0)
    return 0;
  // A page-less text runs unchanged and defines its own global, so no name is cut out or compared.
  const bool internal = function == kInternalTable;
  int nameStart = pos;
  while (nameStart < text.GetLength() && text[nameStart] == u'(')
    ++nameStart;
  int paren = text.Find(u'(', nameStart);
  if (paren < 0)
    paren = text.GetLength();
  const CString namePart = text.Mid(nameStart, paren - nameStart);
  CString body = text;
  if (!internal) {
    // Cuts the name away to leave a function expression. For foo and "function foo(a) return a
    // end" the bracket is at 12 and 3 characters go, leaving "function (a) return a end". The cut
    // is limited so that it cannot start before the text.
    const int cut = std::min(function.GetLength(), paren);
    body = text.Left(paren - cut) + text.Mid(paren);
    // The cut went by the length of the registered name, so the body is usable only if the text
    // declares exactly that name.
    if (namePart != function) {
      m_strLastMessage.Format(u"function name %s is not mismatch with script function %s. \n",
                              function.GetString(), namePart.GetString());
      Report(u"warning : " + m_strLastMessage);
      return 1;
    }
  }
  const CString table =
      page.IsEmpty() ? CString(kInternalTable) : TableName(page, object, function);
  const int top = lua_gettop(state);
  // Expects an error value on top of the stack, so it may be called only right after a step that
  // failed and left one.
  const auto fail = [&] {
    m_strLastMessage.Format(u"%s \n", PopError(state).GetString());
    Report(u"warning : " + m_strLastMessage);
    lua_settop(state, top);
    return 1;
  };
  if (!PushFunctionTable(state, table))
    return fail();
  // A page function is loaded as a function expression and stored into its table through the
  // API, so neither the page nor the object name ever becomes code.
  const CString chunk = page.IsEmpty() ? body : u"return " + body;
  const CString chunkName = page.IsEmpty() ? namePart : Dotted(page, object, function);
  // The page chunk returns the function, to be stored below; a page-less one has done its work by
  // running.
  const int results = page.IsEmpty() ? 0 : 1;
  if (Load(state, chunk, chunkName) != LUA_OK || lua_pcall(state, 0, results, 0) != LUA_OK)
    return fail();
  // The function is on top and its table right below it, hence -2.
  if (!page.IsEmpty() && !ProtectedSetField(state, -2, qm::ToUtf8(function).c_str()))
    return fail();
  lua_settop(state, top);
  return 0;
}

// Leaves the named global table on the stack, making it when the global is missing or holds
// something else, which is then replaced. On false an error value is left for the caller.
bool CInterfaceLua::PushFunctionTable(lua_State *state, const CString &table) {
  const std::string tableName = qm::ToUtf8(table);
  if (!ProtectedGetGlobal(state, tableName.c_str()))
    return false;
  if (lua_type(state, -1) != LUA_TTABLE) {
    lua_pop(state, 1);
    lua_newtable(state);
    // Setting the global uses up one reference to the table; the copy stays for the caller.
    lua_pushvalue(state, -1);
    if (!ProtectedSetGlobal(state, tableName.c_str()))
      return false;
  }
  return true;
}

// Keeps the text and makes only the function's empty table, without loading the text. A call then
// finds the table but no function in it, as for a text that did not compile.
void CInterfaceLua::RegisterUncompiledFunction(const CString &page, const CString &object,
                                               const CString &function, const CString &text) {
  std::lock_guard lock(m_Lock);
  RecordFunction(page, object, function).text = text;
  lua_State *state = m_pLuaState;
  if (state == nullptr || page.IsEmpty())
    return;
  InvalidateFunctionReferences();
  const int top = lua_gettop(state);
  PushFunctionTable(state, TableName(page, object, function));
  // Drops the table or, if it could not be made, the error; nothing is reported here.
  lua_settop(state, top);
}

CString CInterfaceLua::ExecuteFunction(const CString &page, const CString &object,
                                       const CString &function,
                                       const std::vector<ScriptValue> &values, int n) {
  // These names last for this one call, so what the look-up stores in them is not there for the
  // next; the other overload serves callers that keep their names.
  CallNames names = NamesOf(page, object, function);
  return ExecuteFunction(names, page, object, function, values, n);
}

namespace {

struct KeyRequest {
  int *table; // the keys' table's registry index, 0 until it is made
  const CInterfaceLua::CallNames *names;
  int *reference; // the slot's function reference, LUA_NOREF until it is made
};

// Inside lua_pcall: stores the names as strings at their slot of the keys' table, made when
// missing, and makes the slot's function reference when missing (holding a placeholder, so
// that setting it later allocates nothing), so that running out of memory raises an error
// instead of ending the process.
int StoreCallKeysEntry(lua_State *state) {
  auto *request = static_cast<KeyRequest *>(lua_touserdata(state, 1));
  if (*request->table == 0) {
    lua_newtable(state);
    *request->table = luaL_ref(state, LUA_REGISTRYINDEX);
  }
  if (*request->reference == LUA_NOREF) {
    lua_pushboolean(state, 0);
    *request->reference = luaL_ref(state, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(state, LUA_REGISTRYINDEX, *request->table);
  const CInterfaceLua::CallNames &names = *request->names;
  lua_pushlstring(state, names.table.data(), names.table.size());
  // Each slot takes two neighbouring places, table name then member name: slot 1 uses 1 and 2,
  // slot 3 uses 5 and 6.
  lua_rawseti(state, -2, 2 * names.slot - 1);
  lua_pushlstring(state, names.member.data(), names.member.size());
  lua_rawseti(state, -2, 2 * names.slot);
  return 0;
}

} // namespace

// Pushes the function for the names and answers true, or leaves the stack as it was and answers
// false. There are three stages: the reference found before, if still valid; otherwise keys for
// the names, if they have none in this generation; then a raw look-up whose result is stored for
// next time.
bool CInterfaceLua::PushNamedFunction(lua_State *state, CallNames &names) {
  // No script text was loaded, run or removed since the names found their function.
  if (names.keys == m_nKeyGeneration && names.found == m_nScriptStamp) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, m_SlotFunctions[names.slot - 1]);
    return true;
  }
  if (names.keys != m_nKeyGeneration) {
    // Work goes on in a copy, so a failure leaves the caller's names unchanged.
    CallNames made = names;
    made.slot = m_nKeySlots + 1;
    // Grown before the request takes an address in it, as growing would move the elements. Slot
    // numbers start at 1, the vector at 0.
    if (m_SlotFunctions.size() < static_cast<std::size_t>(made.slot))
      m_SlotFunctions.resize(made.slot, LUA_NOREF);
    KeyRequest request{&m_nKeyTable, &made, &m_SlotFunctions[made.slot - 1]};
    lua_pushcfunction(state, StoreCallKeysEntry);
    lua_pushlightuserdata(state, &request);
    if (lua_pcall(state, 1, 0, 0) != LUA_OK) {
      lua_pop(state, 1);
      return false;
    }
    // Counted only once the entry is stored, so after a failure the next attempt uses the same
    // slot.
    m_nKeySlots = made.slot;
    names.slot = made.slot;
    names.keys = m_nKeyGeneration;
  }
  // The slot's reference holds what it found for these names only once the look-up below
  // succeeds.
  names.found = 0;
  // From here the keys' table is at top + 1, the globals at top + 2 and, for a page function, its
  // own table at top + 3.
  const int top = lua_gettop(state);
  lua_rawgeti(state, LUA_REGISTRYINDEX, m_nKeyTable);
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  if (!names.table.empty()) {
    lua_rawgeti(state, top + 1, 2 * names.slot - 1);
    // Raw access runs no metamethod, so it cannot raise an error outside a protected call.
    if (lua_rawget(state, top + 2) != LUA_TTABLE) {
      lua_settop(state, top);
      return false;
    }
  }
  lua_rawgeti(state, top + 1, 2 * names.slot);
  // The value below the key is the function's table, or the globals themselves for a page-less
  // function.
  if (lua_rawget(state, -2) != LUA_TFUNCTION) {
    lua_settop(state, top);
    return false;
  }
  // Moves the function down over the keys' table, so that cutting the stack leaves just the
  // function.
  lua_replace(state, top + 1);
  lua_settop(state, top + 1);
  // The registry takes one copy and the other stays as the function to call.
  lua_pushvalue(state, top + 1);
  lua_rawseti(state, LUA_REGISTRYINDEX, m_SlotFunctions[names.slot - 1]);
  names.found = m_nScriptStamp;
  return true;
}

void CInterfaceLua::DropCallKeys() {
  std::lock_guard lock(m_Lock);
  // The table stays: new keys overwrite the old from its start, so it never holds more than
  // the most names that were ever kept at once.
  m_nKeySlots = 0;
  // Names that still carry the old number no longer match and get a new slot at their next use.
  m_nKeyGeneration = NewKeyGeneration();
}

// One counter serves all hosts of the process, so names filled in for one host or an earlier state
// never match another by chance. It is atomic because hosts do not share a lock.
std::uint64_t CInterfaceLua::NewKeyGeneration() {
  static std::atomic<std::uint64_t> generations{0};
  return ++generations;
}

// A page-less function gets an empty table name, which PushNamedFunction takes as a look-up in the
// globals.
CInterfaceLua::CallNames CInterfaceLua::NamesOf(const CString &page, const CString &object,
                                                const CString &function) {
  if (page.IsEmpty())
    return {std::string(), qm::ToUtf8(function)};
  return {qm::ToUtf8(TableName(page, object, function)), qm::ToUtf8(function)};
}

// Calls a function with the values and gives its n results as one text. A missing table or
// function is a warning, a failing call an error; both give the empty text, so the last message is
// what tells them from an empty result.
CString CInterfaceLua::ExecuteFunction(CallNames &names, const char16_t *pageName,
                                       const char16_t *objectName, const char16_t *functionName,
                                       const std::vector<ScriptValue> &values, int n) {
  std::lock_guard lock(m_Lock);
  lua_State *state = m_pLuaState;
  if (state == nullptr)
    return CString();
  // Each way out returns to this height, whatever had been pushed by then.
  const int top = lua_gettop(state);
  // Made only for a report: a call that succeeds makes no string of its names.
  const auto page = [&] { return CString(pageName); };
  const auto object = [&] { return CString(objectName); };
  const auto function = [&] { return CString(functionName); };
  const auto fail = [&](const CString &error) {
    m_strLastMessage = error;
    lua_settop(state, top);
    CString message;
    message.Format(u"error : exec function (%s, %s, %s) - %s", page().GetString(),
                   object().GetString(), function().GetString(), m_strLastMessage.GetString());
    Report(message);
    return CString();
  };
  // A page-less function is a global of its own.
  const bool internal = pageName == nullptr || *pageName == u'\0';
  // Found raw, the function is what the protected accesses below would give; anything else
  // (a missing name, a metamethod's answer, an error) takes them.
  if (!PushNamedFunction(state, names)) {
    if (!internal && !ProtectedGetGlobal(state, names.table.c_str()))
      return fail(PopError(state));
    if (!internal && lua_type(state, -1) != LUA_TTABLE) {
      lua_settop(state, top);
      m_strLastMessage.Format(u"table %s does not exist\n",
                              TableName(page(), object(), function()).GetString());
      Report(u"warning : " + m_strLastMessage);
      return CString();
    }
    if (!(internal ? ProtectedGetGlobal(state, names.member.c_str())
                   : ProtectedGetField(state, -1, names.member.c_str())))
      return fail(PopError(state));
    // A function whose text did not compile has its table and nothing in it: the caller hears
    // that there is no such function, as for a missing table.
    if (lua_type(state, -1) != LUA_TFUNCTION) {
      lua_settop(state, top);
      m_strLastMessage.Format(u"function %s does not exist\n",
                              internal ? function().GetString()
                                       : TableName(page(), object(), function()).GetString());
      Report(u"warning : " + m_strLastMessage);
      return CString();
    }
  }
  for (const ScriptValue &value : values) {
    switch (value.kind) {
    case ScriptValue::Kind::Nil:
      lua_pushnil(state);
      break;
    case ScriptValue::Kind::Boolean:
      lua_pushboolean(state, value.boolean);
      break;
    case ScriptValue::Kind::Number:
      lua_pushnumber(state, value.number);
      break;
    case ScriptValue::Kind::String:
      // Out of memory here would otherwise end the process: no call protects the host.
      if (!ProtectedPushString(state, qm::ToUtf8(value.text)))
        return fail(PopError(state));
      break;
    }
  }
  // Takes the function and its arguments off and leaves exactly n values: missing results are
  // filled with nil, extra ones dropped.
  if (lua_pcall(state, static_cast<int>(values.size()), n, 0) != LUA_OK) {
    const CString error = PopError(state);
    std::printf("%s\n", qm::ToUtf8(error).c_str());
    std::fflush(stdout);
    return fail(error);
  }
  CString result = TakeResults(n);
  lua_settop(state, top);
  return result;
}

namespace {

// The parts of text between commas outside parentheses, trimmed; a run of commas is one
// separator, and the parts end at the first that holds only white space.
std::vector<CString> TopLevelItems(const CString &text) {
  // "f(1,2), x" gives "f(1,2)" and "x", and "a,,b" gives "a" and "b", but "a, ,b" gives only "a",
  // since the blank part ends the list.
  std::vector<CString> items;
  CString current;
  int depth = 0;
  bool ended = false;
  const auto finish = [&] {
    CString item = current;
    item.Trim();
    current.Empty();
    if (ended)
      return;
    if (item.IsEmpty())
      ended = true;
    else
      items.push_back(item);
  };
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t ch = text[i];
    if (ch == u',' && depth == 0) {
      if (!current.IsEmpty())
        finish();
      continue;
    }
    depth += ch == u'(' ? 1 : ch == u')' ? -1 : 0;
    current += ch;
  }
  if (!current.IsEmpty())
    finish();
  return items;
}

} // namespace

// Evaluates an expression or an assignment and gives the values as text. Lua must be told how many
// results to keep, so the number is worked out from the text first, with counts giving the results
// of each known function.
CString CInterfaceLua::ExecuteLuaScript(const CString &expression,
                                        const std::map<CString, unsigned> &counts) {
  std::lock_guard lock(m_Lock);
  lua_State *state = m_pLuaState;
  if (state == nullptr)
    return CString();
  InvalidateFunctionReferences();
  CString chunk;
  int n = 0;
  const int assignment = FindAssignment(expression);
  if (assignment >= 0) {
    const CString left = expression.Left(assignment);
    // An assignment yields no value, so its left side is read back after it: "a,b=1,2" becomes
    // that line and "return a,b", with two results.
    chunk.Format(u"%s\nreturn %s", expression.GetString(), left.GetString());
    n = static_cast<int>(TopLevelItems(left).size());
  } else {
    chunk.Format(u"return %s", expression.GetString());
    // With f counted as 2, "f(1,2),x" asks for 2 + 1 = 3 results.
    for (const CString &item : TopLevelItems(expression)) {
      const int open = item.Find(u'(');
      if (open < 0) {
        ++n;
      } else if (item.Find(u')', open) < 0) {
        Report(u"Function call is not pair ')'");
      } else {
        CString name = item.Left(open);
        name.Trim();
        const auto found = counts.find(name);
        // A function missing from the counts adds no result of its own.
        n += found != counts.end() ? static_cast<int>(found->second) : 0;
      }
    }
  }
  // The height is taken before loading, so it also clears the chunk or the error.
  const int top = lua_gettop(state);
  if (Load(state, chunk, u"expression") != LUA_OK || lua_pcall(state, 0, n, 0) != LUA_OK) {
    Report(u"error : ExecuteLuaScript : " + PopError(state));
    lua_settop(state, top);
    return CString();
  }
  CString result = TakeResults(n);
  lua_settop(state, top);
  return result;
}

// Turns the top n stack values into comma-separated text and pops them: true, 2.5, nil and "x"
// give "1,2.5,,x".
CString CInterfaceLua::TakeResults(int n) {
  if (n == 0)
    return CString();
  lua_State *state = m_pLuaState;
  CString result;
  const int top = lua_gettop(state);
  for (int k = 0; k < n; ++k) {
    // The first result lies deepest: with a height of 5 and n = 3 the values are at 3, 4 and 5.
    const int index = top - n + 1 + k;
    if (k > 0)
      result += u',';
    switch (lua_type(state, index)) {
    case LUA_TBOOLEAN:
      result.AppendFormat(u"%d", lua_toboolean(state, index) ? 1 : 0);
      break;
    case LUA_TNUMBER:
      // %g keeps six significant digits, so 1234567 comes out as 1.23457e+06.
      result.AppendFormat(u"%g", static_cast<double>(lua_tonumber(state, index)));
      break;
    case LUA_TSTRING: {
      size_t length = 0;
      const char *text = lua_tolstring(state, index, &length);
      result += qm::FromUtf8(std::string_view(text, length));
      break;
    }
    // Nil, tables and other kinds add nothing, but their comma stays, so positions still match the
    // results.
    default:
      break;
    }
  }
  lua_pop(state, n);
  return result;
}

// Empties a global table through the boot chunk's _DeleteTable. The global goes on naming the
// emptied table, which a later registration fills again.
int CInterfaceLua::DeleteTable(const CString &name) {
  std::lock_guard lock(m_Lock);
  lua_State *state = m_pLuaState;
  if (state == nullptr)
    return 0;
  InvalidateFunctionReferences();
  const int top = lua_gettop(state);
  const bool found = ProtectedGetGlobal(state, qm::ToUtf8(name).c_str());
  if (!found || lua_type(state, -1) != LUA_TTABLE) {
    lua_settop(state, top);
    m_strLastMessage.Format(u"error : %s : Table is not exist", name.GetString());
    Report(m_strLastMessage);
    return 0;
  }
  // The table goes below the function, which then takes it as its argument.
  bool deleted = ProtectedGetGlobal(state, "_DeleteTable");
  if (deleted) {
    // Swaps the two, because lua_pcall wants the function below its argument.
    lua_insert(state, -2);
    deleted = lua_pcall(state, 1, 0, 0) == LUA_OK;
  }
  if (!deleted) {
    lua_settop(state, top);
    m_strLastMessage.Format(u"error : %s : Delete table is Failed", name.GetString());
    Report(m_strLastMessage);
  }
  lua_settop(state, top);
  return 1;
}

void CInterfaceLua::DeleteFunctionTable(const CString &path) {
  // "P.R.S.foo" becomes "P_R_S_foo", the table that TableName gives for page P, object R.S and
  // function foo.
  DeleteTable(Underscored(path));
}

// What is left empty widens the removal: with an object, one function or the whole object; without
// one, one function of the page or all that belong to it directly. The page's objects stay in that
// last case, and so does the page's record.
void CInterfaceLua::RemoveFunctions(const CString &page, const CString &object,
                                    const CString &function) {
  std::lock_guard lock(m_Lock);
  const auto pageIt = m_PageTables.find(page);
  if (pageIt == m_PageTables.end())
    return;
  script_pagevar &pageRecord = pageIt->second;
  if (!object.IsEmpty()) {
    const auto objectIt = pageRecord.objects.find(object);
    if (objectIt == pageRecord.objects.end())
      return;
    auto &functions = objectIt->second.functions;
    if (!function.IsEmpty()) {
      // The record goes first, and only a function that was recorded has its table emptied.
      if (functions.erase(function) > 0)
        DeleteFunctionTable(page + u"." + object + u"." + function);
      return;
    }
    for (const auto &entry : functions)
      DeleteFunctionTable(page + u"." + object + u"." + entry.first);
    // Erased after the loop, which still reads the functions in this record.
    pageRecord.objects.erase(objectIt);
    return;
  }
  if (!function.IsEmpty()) {
    if (pageRecord.functions.erase(function) > 0)
      DeleteFunctionTable(page + u"." + function);
    return;
  }
  for (const auto &entry : pageRecord.functions)
    DeleteFunctionTable(page + u"." + entry.first);
  pageRecord.functions.clear();
}

void CInterfaceLua::RemovePage(const CString &page) {
  std::lock_guard lock(m_Lock);
  const auto pageIt = m_PageTables.find(page);
  if (pageIt == m_PageTables.end())
    return;
  for (const auto &[objectName, objectRecord] : pageIt->second.objects)
    for (const auto &entry : objectRecord.functions)
      DeleteFunctionTable(page + u"." + objectName + u"." + entry.first);
  for (const auto &entry : pageIt->second.functions)
    DeleteFunctionTable(page + u"." + entry.first);
  // The page name may be a reference to this record's own key, as RemoveAllPages passes it, so
  // nothing may use it after the erase.
  m_PageTables.erase(pageIt);
}

void CInterfaceLua::RemoveAllPages() {
  std::lock_guard lock(m_Lock);
  // RemovePage erases the record it is given, so each round shortens the map and the loop ends.
  while (!m_PageTables.empty())
    RemovePage(m_PageTables.begin()->first);
}

void CInterfaceLua::RemoveInternal(const CString &function) {
  std::lock_guard lock(m_Lock);
  // The name may be the record's own key (RemoveAllInternal): keep it past the erase.
  const CString name = function;
  if (m_InternalFunctions.erase(name) == 0)
    return;
  // A page-less function is a plain global: it goes with its record.
  if (lua_State *state = m_pLuaState) {
    // A stored reference would keep the function callable after its global is gone.
    InvalidateFunctionReferences();
    lua_pushnil(state);
    if (!ProtectedSetGlobal(state, qm::ToUtf8(name).c_str())) {
      m_strLastMessage.Format(u"%s \n", PopError(state).GetString());
      Report(u"warning : " + m_strLastMessage);
    }
  }
}

void CInterfaceLua::RemoveAllInternal() {
  std::lock_guard lock(m_Lock);
  while (!m_InternalFunctions.empty())
    RemoveInternal(m_InternalFunctions.begin()->first);
}

// Callable from any thread. Waiting for m_Lock would mean waiting for the very script to be
// stopped, so only the mutex shared with Close is taken; it keeps the state from being closed
// meanwhile. With no script running the hook stays set and stops the next one.
void CInterfaceLua::Interrupt() {
  std::lock_guard lock(m_stateMutex);
  if (lua_State *state = m_pLuaState)
    lua_sethook(state, StopHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE | LUA_MASKCOUNT, 1);
}

// Waits while a script runs on another thread, because m_Lock is held for the whole run.
CString CInterfaceLua::GetLastMessage() const {
  std::lock_guard lock(m_Lock);
  return m_strLastMessage;
}

void CInterfaceLua::ClearLastMessage() {
  std::lock_guard lock(m_Lock);
  m_strLastMessage.Empty();
}

// P, R.S and foo give "P_R_S_foo"; without an object the name is "P_foo".
CString CInterfaceLua::TableName(const CString &page, const CString &object,
                                 const CString &function) {
  if (object.IsEmpty())
    return page + u"_" + function;
  return page + u"_" + Underscored(object) + u"_" + function;
}

void CInterfaceLua::Report(const CString &message) const {
  if (m_pProject != nullptr)
    m_pProject->ReportMessage(message, CString());
}

// Closes the state, if there is one, and forgets everything that pointed into it. Holding
// m_stateMutex means Interrupt sees either an open state or none.
void CInterfaceLua::Close() {
  std::lock_guard lock(m_stateMutex);
  if (lua_State *state = m_pLuaState.exchange(nullptr))
    lua_close(state);
  // The keys and the references went with the state.
  m_nKeyTable = 0;
  m_nKeySlots = 0;
  // Names that callers still hold carry slots of the closed state; a new number makes them get new
  // ones.
  m_nKeyGeneration = NewKeyGeneration();
  m_SlotFunctions.clear();
  InvalidateFunctionReferences();
}
