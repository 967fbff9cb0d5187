/*
 * Keeps the records by which one Lua engine host calls script functions, fills and empties the
 * name lists around that host, and checks and runs the project's global script. A call turns its
 * page, object and function names into a cached record holding the return count and the Lua names,
 * then hands both to the engine. Changes to the function list drop these records, because a record
 * copies its count from the lists. Work on the lists and the engine is done under the engine lock,
 * which is recursive, so one locked method may call another.
 */
#include "sdk/script/ScriptParsing.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/script/FunctionHandler.h"
#include "sdk/script/LuaText.h"
#include "sdk/script/ScriptProjectServices.h"

#include <algorithm>
#include <string>

namespace {

// Joins the parts that are not empty with dots: "Main", "Btn" and "click" give "Main.Btn.click",
// and a function without page or object gives "click". ScanFunction builds its keys of
// m_ObjectReturnCounts the same way, so the two must change together.
CString FunctionKey(const CString &page, const CString &object, const CString &function) {
  CString key;
  if (!page.IsEmpty())
    key += page + u".";
  if (!object.IsEmpty())
    key += object + u".";
  return key + function;
}

// Whether a caller's name (null is empty) is the text of a record, in one pass over both: the
// name's length is not known before its terminator, and a record's text holds no NUL, so a
// shorter name differs at its terminator and nothing beyond it is read.
bool IsRecordedName(const CString &recorded, const char16_t *name) {
  if (name == nullptr)
    return recorded.IsEmpty();
  const char16_t *text = recorded.GetString();
  const int length = recorded.GetLength();
  for (int i = 0; i < length; ++i)
    if (text[i] != name[i])
      return false;
  return name[length] == u'\0';
}

// A name as a caller gives it: null is the empty name.
std::u16string_view NameView(const char16_t *name) {
  return name != nullptr ? std::u16string_view(name) : std::u16string_view();
}

// Calls of more distinct names than this since the last script change (names that name no
// function, from a host) start the records afresh.
constexpr std::size_t kMaxBoundCalls = 4096;

} // namespace

// Hashes the characters, not the addresses, so views of a caller's texts find a key whose views
// point into an entry. Each step mixes in the hash so far, which makes the order of the parts
// count.
std::size_t CScriptParsing::CallKeyHash::operator()(const CallKey &key) const noexcept {
  const std::hash<std::u16string_view> hash;
  std::size_t h = hash(key.page);
  for (const std::u16string_view part : {key.object, key.function})
    h ^= hash(part) + 0x9e3779b97f4a7c15 + (h << 6) + (h >> 2);
  return h;
}

CScriptParsing::BoundCall &CScriptParsing::FindBoundCall(const char16_t *page,
                                                         const char16_t *object,
                                                         const char16_t *function) {
  if (m_pLastCall != nullptr && IsRecordedName(m_pLastCall->function, function) &&
      IsRecordedName(m_pLastCall->object, object) && IsRecordedName(m_pLastCall->page, page))
    return m_pLastCall->call;
  // This key only views the caller's texts, so it serves the search and must not be stored.
  const CallKey names{NameView(page), NameView(object), NameView(function)};
  if (const auto found = m_BoundCalls.find(names); found != m_BoundCalls.end()) {
    m_pLastCall = found->second.get();
    return m_pLastCall->call;
  }
  // Emptying the map destroys its entries, so a reference returned earlier by this method ends
  // here too.
  if (m_BoundCalls.size() >= kMaxBoundCalls)
    ClearBoundCalls();
  auto entry = std::make_unique<BoundCallEntry>();
  entry->page = CString(names.page);
  entry->object = CString(names.object);
  entry->function = CString(names.function);
  const auto count =
      m_ObjectReturnCounts.find(FunctionKey(entry->page, entry->object, entry->function));
  // A function with no recorded count is called with 0 returns.
  entry->call.returns = count != m_ObjectReturnCounts.end() ? static_cast<int>(count->second) : 0;
  entry->call.names = CInterfaceLua::NamesOf(entry->page, entry->object, entry->function);
  // The stored key views the entry's own strings. The entry lives on the heap, so neither moving
  // its pointer nor a rehash of the map moves those strings or the target of m_pLastCall.
  const CallKey key{entry->page.View(), entry->object.View(), entry->function.View()};
  m_pLastCall = m_BoundCalls.emplace(key, std::move(entry)).first->second.get();
  return m_pLastCall->call;
}

CScriptParsing::~CScriptParsing() {
  // A call that still runs reads the lists below; they go only after it has ended.
  m_Lua.WaitIdle();
  if (GetLoadedProject() != nullptr)
    Clear();
}

// Without a loaded project the message is dropped.
void CScriptParsing::Report(const CString &message) const {
  if (CScriptProjectServices *project = GetLoadedProject())
    project->ReportMessage(message, CString());
}

// The old lists go before the new project is set. With a null project the reserved words are still
// loaded, but the function names stay empty.
void CScriptParsing::Initialize(CScriptProjectServices *project) {
  const auto lock = LockEngine();
  Clear();
  SetLoadedProject(project);
  m_Lua.SetGlobalScript(CString());
  m_Lua.Initialize(project);
  LoadReservedWordsFile(project, u"ReservedWords.lua",
                        u"warning : Can not find luascript init file(%s) .");
  if (project == nullptr)
    return;
  const CFunctionHandler &handler = project->GetFunctionHandler();
  // System and user functions share one list, so ResolveCall treats them alike. The varix names
  // stay apart because they are accepted only behind the prefix "varix.".
  for (const auto *list : {&handler.GetLuaSystemFunctions(), &handler.GetLuaUserFunctions()})
    for (const CFunctionHandler::FunctionRecord &record : *list)
      m_SystemFunctionNames.emplace_back(record.name);
  for (const CFunctionHandler::FunctionRecord &record : handler.GetVarixFunctions())
    m_ArrayFunctionNames.emplace_back(record.name);
}

void CScriptParsing::ClearBoundCalls() {
  // The pointer refers into an entry of the map and would dangle after the clear.
  m_pLastCall = nullptr;
  m_BoundCalls.clear();
  m_Lua.DropCallKeys();
}

void CScriptParsing::Clear() {
  ClearBoundCalls();
  ClearWorkingState();
  ClearNameLists();
  m_ArrayFunctionNames.clear();
}

// An empty function name stands for a whole object or page: removing page "Main" and object "Btn"
// gives the key "Main.Btn", which takes every path below it as well. Without a page the key is the
// bare function name.
void CScriptParsing::UpdateFunctionList(const CString &page, const CString &object,
                                        const CString &function, bool add) {
  const auto lock = LockEngine();
  ClearBoundCalls();
  ScriptEngineFront::UpdateFunctionList(page, object, function, add);
  CString key;
  if (page.IsEmpty())
    key = function;
  else if (object.IsEmpty())
    key = function.IsEmpty() ? page : page + u"." + function;
  else
    key = function.IsEmpty() ? page + u"." + object : page + u"." + object + u"." + function;
  if (add) {
    AddFunctionName(page, object, function, key);
  } else if (!page.IsEmpty()) {
    RemoveFunctionPaths(key);
  } else {
    std::erase(m_InternalFunctionNames, function);
    m_ObjectReturnCounts.erase(function);
  }
}

void CScriptParsing::RemoveScript(const CString &page, const CString &object,
                                  const CString &function) {
  const auto lock = LockEngine();
  ScriptEngineFront::RemoveScript(page, object, function);
  // The qualified name runs this class's version whatever a derived class overrides. It takes the
  // lock a second time, which the recursive mutex allows.
  CScriptParsing::UpdateFunctionList(page, object, function, false);
  if (!page.IsEmpty())
    m_Lua.RemoveFunctions(page, object, function);
  else if (!function.IsEmpty())
    m_Lua.RemoveInternal(function);
  else
    m_Lua.RemoveAllInternal();
}

CString CScriptParsing::ExecuteFunction(const char16_t *page, const char16_t *object,
                                        const char16_t *function, const CString &arguments) {
  if (!m_Lua.IsLoaded())
    return ScriptEngineFront::ExecuteFunction(page, object, function, arguments);
  // Parsing needs no engine state, so it is done before the lock is taken. Arguments that are not
  // literals end the call with an empty result, and the function does not run.
  const auto values = ParseScriptArguments(arguments, false);
  if (!values) {
    ReportCall(u"function arguments must be literal values.", page, object, function);
    return CString();
  }
  const auto lock = LockEngine();
  // The names are read before the function runs, which may register scripts and so drop the
  // record.
  BoundCall &call = FindBoundCall(page, object, function);
  return m_Lua.ExecuteFunction(call.names, page, object, function, *values, call.returns);
}

CString CScriptParsing::ExecuteString(const CString &text) {
  const auto lock = LockEngine();
  return m_Lua.ExecuteLuaScript(text, m_GlobalReturnCounts);
}

// Walks the words once, following block depth and braces, and files each function's return count
// when its closing "end" comes. For "function add(a, b) return a + b end", f becomes "add",
// "return" sets n to 1 and "end" brings d back to 0, so "add" is stored with 1.
bool CScriptParsing::RegisterGlobalScript(const CString &source) {
  const auto lock = LockEngine();
  if (GetLoadedProject() == nullptr) {
    qm::MessageBox(u"Could not get project handle.", CString(),
                   qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    return false;
  }
  CString text = source + u"\n";
  text.TrimLeft();
  text = RemoveLuaComments(text);
  CString work = text;
  // A brace is not a delimiter, so the spaces make it a word of its own. Positions from here on
  // refer to work, not to text.
  work.Replace(u"{", u" { ");
  work.Replace(u"}", u" } ");
  const char16_t *delimiters = u" <>=+-;(),:*/^%#!&|[]\n";
  const CString mismatch = u"error : LuaScript.lua end is not matched in pairs with code blocks";
  // d counts the open blocks and e those opened inside a table, while b tells that a brace is
  // open. t is the table's name, v the previous word, f and g the names of a plain and a table
  // function, r whether a return was seen and n its count.
  int d = 0;
  bool b = false;
  int e = 0;
  CString t, v, f, g;
  bool r = false;
  unsigned n = 0;
  int pos = 0;
  for (CString w = work.Tokenize(delimiters, pos); pos >= 0; w = work.Tokenize(delimiters, pos)) {
    w.Trim();
    if (w == u"function") {
      if (d > 0 && e > 0) {
        Report(mismatch);
        return false;
      }
      // Tokenize leaves pos just past the delimiter that ended the word, so pos - 1 is that
      // delimiter, perhaps the "(" itself.
      int next = pos - 1;
      while (next < work.GetLength() && (work[next] == u' ' || work[next] == u'\t'))
        ++next;
      // A "(" right after "function" means the name came before it. As "=" is a delimiter, v holds
      // that name: "T = { add = function(a)" gives g the value "T.add".
      if (next < work.GetLength() && work[next] == u'(') {
        if (b)
          g = t + u"." + v;
        else
          f = v;
      } else {
        f.Empty();
      }
    } else {
      if (w.Find(u'{') >= 0) {
        t = v;
        w.Remove(u'{');
        b = true;
      }
      if (w.Find(u'}') >= 0) {
        t.Empty();
        w.Remove(u'}');
        b = false;
      }
    }
    // "while" and "for" are counted through their "do", and "repeat" is closed by "until", so none
    // of them is listed here.
    if (w == u"if" || w == u"do" || w == u"function") {
      ++d;
      if (b)
        ++e;
    } else if (w == u"end") {
      --d;
      if (b)
        --e;
    }
    if (v == u"function" && f.IsEmpty())
      f = w;
    bool recorded = false;
    if (w == u"end") {
      // Inside a table, d or e may return to 0 at the same "end"; the table name is tested first
      // so that the count is filed under g, not f.
      if (b && e == 0 && !g.IsEmpty()) {
        m_GlobalReturnCounts[g] = n;
        recorded = true;
      } else if (d == 0) {
        m_GlobalReturnCounts[f] = n;
        recorded = true;
      }
      if (recorded) {
        r = false;
        n = 0;
      }
    }
    // Set after the tests above, which need the word before w.
    v = w;
    // The count is the number of values the first return gives, read from its own text.
    if (!recorded && !r && CString(w).MakeLower() == u"return") {
      r = true;
      n = static_cast<unsigned>(CountReturnValues(work, pos - 1));
    }
  }
  // A missing "end" leaves d above 0 and a surplus one leaves it below.
  if (d != 0) {
    Report(mismatch);
    return false;
  }
  if (b) {
    Report(u"error : LuaScript.lua '{' is not matched in pairs with '}'");
    return false;
  }
  // The engine gets text, whose braces are unspaced, so string literals run as written. It is
  // stored before it runs and stays stored if the run fails.
  m_Lua.SetGlobalScript(text);
  if (m_Lua.RunChunk(text, u"LuaScript.lua"))
    return true;
  CString message;
  message.Format(u"error : LuaScript.lua cmpile %s", m_Lua.GetLastMessage().GetString());
  Report(message);
  return false;
}
