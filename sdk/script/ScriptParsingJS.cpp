#include "sdk/script/ScriptParsingJS.h"

#include "sdk/project/QMRProject.h"
#include "sdk/script/JsText.h"

#include <algorithm>

void CScriptParsingJS::Initialize(CQMRProject *project) {
  m_JS.SetGlobalScript(CString());
  m_JS.Initialize(project);
}

bool CScriptParsingJS::RegisterScript(ScriptTextNode node, const CString &page,
                                      const CString &object, const CString &function,
                                      const CString &text) {
  if (!ScriptEngineFront::RegisterScript(node, page, object, function, text))
    return false;
  // Before the first load the text is only kept; the load's registration compiles it.
  if (m_JS.GetProject() == nullptr)
    return true;
  if (m_JS.RegisterFunction(page, object, function, u"function", text) == 0)
    return true;
  Report(u"error : " + m_JS.GetMessageText());
  return false;
}

void CScriptParsingJS::RemoveScript(const CString &page, const CString &object,
                                    const CString &function) {
  ScriptEngineFront::RemoveScript(page, object, function);
  if (!page.IsEmpty())
    m_JS.RemoveFunctions(page, object, function);
  else if (!function.IsEmpty())
    m_JS.RemoveInternalFunction(function);
  else
    m_JS.RemoveAllInternalFunctions();
}

bool CScriptParsingJS::RegisterGlobalScript(const CString &text) {
  if (GetProject() == nullptr)
    return false;
  CString script = text + u"\n";
  script.TrimLeft();
  script = RemoveJsLineComments(script);
  const std::u16string_view view(script.GetString(), script.GetLength());
  if (std::count(view.begin(), view.end(), u'{') != std::count(view.begin(), view.end(), u'}')) {
    Report(u"error : script {} is not matched in pairs with code blocks\n");
    return false;
  }
  m_JS.SetGlobalScript(script);
  m_JS.ExecuteText(script);
  if (m_JS.GetMessageText().IsEmpty())
    return true;
  CString message;
  message.Format(u"error : JScript.js compiIe %s", m_JS.GetMessageText().GetString());
  Report(message);
  return false;
}

CString CScriptParsingJS::CallFunction(const CString &page, const CString &object,
                                       const CString &function,
                                       const std::vector<ScriptValue> &values) {
  if (m_JS.GetProject() == nullptr)
    return ScriptEngineFront::CallFunction(page, object, function, values);
  return m_JS.ExecuteFunction(page, object, function, values);
}

void CScriptParsingJS::Report(const CString &message) const {
  if (GetProject() != nullptr)
    GetProject()->ReportMessage(message, CString());
}
