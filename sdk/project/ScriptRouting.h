#pragma once
// How a script text node of either page kind reaches the project's engines: its script
// element's type chooses the language, the language the engine, and a posted call the request.
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"

#include "sdk/page/ScriptText.h"

// The node's language; None for no node.
inline ScriptLanguage LanguageOf(const CScriptTextNode *cdata) {
  return cdata != nullptr ? cdata->GetScriptLanguage() : ScriptLanguage::None;
}

// The engine of the node's language: the JavaScript engine or the given Lua engine; null for a
// node without language.
inline ScriptEngineFront *EngineOf(CScriptTextNode *cdata, CScriptParsing &lua,
                                   CScriptParsingJS &js) {
  switch (LanguageOf(cdata)) {
  case ScriptLanguage::Lua:
    return &lua;
  case ScriptLanguage::JavaScript:
    return &js;
  case ScriptLanguage::None:
    break;
  }
  return nullptr;
}

// Removes from the engine of the node's language; from both for a node without language.
inline void RemoveFrom(CScriptTextNode *cdata, CScriptParsing &lua, CScriptParsingJS &js,
                       const CString &page, const CString &object, const CString &function) {
  const ScriptLanguage language = LanguageOf(cdata);
  if (language != ScriptLanguage::JavaScript)
    lua.RemoveScript(page, object, function);
  if (language != ScriptLanguage::Lua)
    js.RemoveScript(page, object, function);
}

// Posts the call of a node's function to the engine of its language (requests 87 and 88); a
// null node is reported and posts nothing. The answer is always the empty text.
inline CString PostScriptCall(CQMRProject &project, CScriptTextNode *cdata, const CString &page,
                              const CString &object, const CString &function,
                              const CString &arguments) {
  if (cdata == nullptr) {
    CString message;
    message.Format(u"error : pagename=%s, scriptname=%s, funcname=%s Could not find cdata object.",
                   page.GetString(), object.GetString(), function.GetString());
    project.ReportMessage(message, u"#" + object);
    return CString();
  }
  const ScriptLanguage language = LanguageOf(cdata);
  if (language == ScriptLanguage::None)
    return CString();
  const int request =
      language == ScriptLanguage::JavaScript ? kRequestJavaScriptCall : kRequestLuaCall;
  project.PostRequest(request, page.GetString(), object.GetString(), function.GetString(),
                      arguments.GetString());
  return CString();
}
