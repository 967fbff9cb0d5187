/*
 * Holds a project's JavaScript in one engine host and keeps the name lists that binding looks
 * words up in. Initialize empties the lists, hands the project to the host and refills them;
 * RegisterGlobalScript refuses to run until that has set a project. The functions a global script
 * declares are recorded by name, so that calls to them from page functions resolve later. Removing
 * a function takes its list entries away as well as its compiled form. Loading, list updates,
 * removal and registration hold the engine lock, because they change the lists and the host
 * together.
 */
#include "sdk/script/ScriptParsingJS.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/script/FunctionHandler.h"
#include "sdk/script/JsDomCalls.h"
#include "sdk/script/JsText.h"
#include "sdk/script/ScriptProjectServices.h"

#include <algorithm>

namespace {

// Serves the case of no loaded project, in which Report has nowhere to send a message and stays
// silent.
void ShowBox(const char16_t *text) {
  qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
}

} // namespace

CScriptParsingJS::~CScriptParsingJS() {
  // A call that still runs (stopped by the project's close) ends before the lists go.
  const auto lock = LockEngine();
  if (GetLoadedProject() != nullptr)
    Clear();
}

// A null project is accepted: the lists are left cleared and no registry names are added. The
// host's global script is emptied before the host is initialised, so no text of an earlier load is
// there when it starts.
void CScriptParsingJS::Initialize(CScriptProjectServices *project) {
  const auto lock = LockEngine();
  Clear();
  SetLoadedProject(project);
  m_JS.SetGlobalScript(CString());
  m_JS.Initialize(project);
  LoadReservedWordsFile(project, u"ReservedWords.js", u"warning : Can not find v8 init file(%s) .");
  if (project == nullptr)
    return;
  const CFunctionHandler &handler = project->GetFunctionHandler();
  // System and user functions go into one list, so ResolveCall treats both alike.
  for (const auto *list : {&handler.GetJsSystemFunctions(), &handler.GetJsUserFunctions()})
    for (const CFunctionHandler::JsFunctionRecord &record : *list)
      m_SystemFunctionNames.push_back(record.name);
}

// Takes no lock itself; the destructor and Initialize call it with the engine lock held.
void CScriptParsingJS::Clear() {
  ClearWorkingState();
  ClearNameLists();
  m_GlobalReturnCounts.clear();
  m_FunctionLevels.clear();
}

void CScriptParsingJS::UpdateFunctionList(const CString &page, const CString &object,
                                          const CString &function, bool add) {
  const auto lock = LockEngine();
  ScriptEngineFront::UpdateFunctionList(page, object, function, add);
  CString key = function;
  // Page P, object O and function F give "P.O.F", without the object "P.F", and without a page
  // just "F". RegisterScript files function levels under the same forms.
  if (!page.IsEmpty())
    key = object.IsEmpty() ? page + u"." + function : page + u"." + object + u"." + function;
  if (add) {
    AddFunctionName(page, object, function, key);
  } else if (!page.IsEmpty()) {
    // One key can give several paths; each loses its level so that the two lists stay in step.
    for (const CString &path : RemoveFunctionPaths(key))
      m_FunctionLevels.erase(path);
  } else {
    std::erase(m_InternalFunctionNames, function);
    m_FunctionLevels.erase(function);
    m_ObjectReturnCounts.erase(function);
  }
}

void CScriptParsingJS::RemoveScript(const CString &page, const CString &object,
                                    const CString &function) {
  const auto lock = LockEngine();
  ScriptEngineFront::RemoveScript(page, object, function);
  // The qualified name bypasses virtual dispatch, so this class's own list handling runs even for
  // a derived object.
  CScriptParsingJS::UpdateFunctionList(page, object, function, false);
  // Without a page, an empty function name stands for all internal functions.
  if (!page.IsEmpty())
    m_JS.RemoveFunctions(page, object, function);
  else if (!function.IsEmpty())
    m_JS.RemoveInternalFunction(function);
  else
    m_JS.RemoveAllInternalFunctions();
}

bool CScriptParsingJS::RegisterGlobalScript(const CString &source) {
  const auto lock = LockEngine();
  if (GetLoadedProject() == nullptr) {
    ShowBox(u"Could not get project handle.");
    return false;
  }
  CString text = source + u"\n";
  text.TrimLeft();
  text = RemoveJsLineComments(text);
  CString work = text;
  // Tokenize below does not separate at braces, so blanks around them make each brace a word of
  // its own. Only this copy is padded; the engine gets the unpadded text.
  work.Replace(u"{", u" { ");
  work.Replace(u"}", u" } ");
  const std::u16string_view view = work.View();
  const CString mismatch = u"error : script {} is not matched in pairs with code blocks\n";
  if (std::count(view.begin(), view.end(), u'{') != std::count(view.begin(), view.end(), u'}')) {
    Report(mismatch);
    return false;
  }
  // The function names: "function name(" and "name = function(" at the outermost level.
  int depth = 0;
  // Set while a function's braces are counted; braces of other top-level blocks leave the depth
  // alone.
  bool inFunction = false;
  CString name, previous;
  int pos = 0;
  for (CString w = work.Tokenize(u" <>=+-;(),:*/^%#!&|[]\n\t", pos); pos >= 0;
       w = work.Tokenize(u" <>=+-;(),:*/^%#!&|[]\n\t", pos)) {
    w.Trim();
    if (w == u"function") {
      if (depth > 0) {
        Report(u"error :JScript.js end is not matched in pairs with code blocks");
        return false;
      }
      // Tokenize leaves pos one past the separator that ended the word, so pos - 1 is that
      // separator. In "f = function (a)" it is a blank, the loop moves on to "(", and the word
      // before, "f", becomes the name.
      int next = pos - 1;
      while (next < work.GetLength() && (work[next] == u' ' || work[next] == u'\t'))
        ++next;
      if (next < work.GetLength() && work[next] == u'(') {
        name = previous;
        inFunction = true;
      } else {
        name.Empty();
      }
    }
    if (inFunction && w == u"{")
      ++depth;
    else if (inFunction && w == u"}")
      --depth;
    if (previous == u"function" && name.IsEmpty()) {
      name = w;
      inFunction = true;
    }
    // The name is recorded at the closing brace. ResolveCall asks just whether it is present, not
    // for the count.
    if (depth == 0 && w == u"}" && !name.IsEmpty() && m_ReservedWords.count(name) == 0) {
      m_GlobalReturnCounts[name] = 0;
      inFunction = false;
    }
    previous = w;
  }
  // Equal brace counts can still pair wrongly: "} function f() {" passes the count above but ends
  // with depth 1.
  if (depth != 0) {
    Report(mismatch);
    return false;
  }
  text = TranslateDomCalls(CString(), text);
  // A source of blanks alone also ends here, with false and no report.
  if (text.IsEmpty())
    return false;
  m_JS.SetGlobalScript(text);
  m_JS.ExecuteText(text);
  // The host's message text tells success from failure.
  if (m_JS.GetMessageText().IsEmpty())
    return true;
  CString message;
  message.Format(u"error : JScript.js compiIe %s", m_JS.GetMessageText().GetString());
  Report(message);
  return false;
}

CString CScriptParsingJS::TranslateDomCalls(const CString &, const CString &text) const {
  CString failed;
  const CString translated = TranslateDomCallText(text, &failed);
  // An empty result for non-empty text is the sign of failure; empty text is passed back without a
  // report.
  if (translated.IsEmpty() && !text.IsEmpty()) {
    CString message;
    message.Format(u"error : %s : breace pair \")\"\n", failed.GetString());
    Report(message);
  }
  return translated;
}

CString CScriptParsingJS::CallFunction(const CString &page, const CString &object,
                                       const CString &function,
                                       const std::vector<ScriptValue> &values) {
  // Until the host has a project, the call is left to the base class.
  if (m_JS.GetProject() == nullptr)
    return ScriptEngineFront::CallFunction(page, object, function, values);
  return m_JS.ExecuteFunction(page, object, function, values);
}

void CScriptParsingJS::Report(const CString &message) const {
  if (CScriptProjectServices *project = GetLoadedProject())
    project->ReportMessage(message, CString());
}
