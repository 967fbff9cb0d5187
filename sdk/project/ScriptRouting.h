#pragma once
// How a script text node of either page kind reaches the project's engines: its script
// element's type chooses the language, the language the engine, and a posted call the request.
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"

class CSvgNodeCdata;
class CX3D_Cdata;

enum class ScriptLanguage { None, Lua, JavaScript };

// "text/javascript" exactly is JavaScript, any other type Lua; None for a node outside a
// script element (each page kind decides what its script element is).
ScriptLanguage LanguageOf(CSvgNodeCdata *cdata);
ScriptLanguage LanguageOf(CX3D_Cdata *cdata);

// The engine of the node's language: the JavaScript engine or the given Lua engine; null for a
// node without language.
template <class Cdata>
ScriptEngineFront *EngineOf(Cdata *cdata, CScriptParsing &lua, CScriptParsingJS &js) {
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
template <class Cdata>
void RemoveFrom(Cdata *cdata, CScriptParsing &lua, CScriptParsingJS &js, const CString &page,
                const CString &object, const CString &function) {
  const ScriptLanguage language = LanguageOf(cdata);
  if (language != ScriptLanguage::JavaScript)
    lua.RemoveScript(page, object, function);
  if (language != ScriptLanguage::Lua)
    js.RemoveScript(page, object, function);
}

// Posts the call of a node's function to the engine of its language (requests 87 and 88); a
// null node is reported and posts nothing. The answer is always the empty text.
template <class Cdata>
CString PostScriptCall(CQMRProject &project, Cdata *cdata, const CString &page,
                       const CString &object, const CString &function, const CString &arguments) {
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
