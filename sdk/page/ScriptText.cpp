/*
 * Keeps a script in two forms, as stored text and as a list of functions, and leaves function
 * look-ups to the list. ParseScriptText fills the list and Set_text the stored text, neither
 * touching the other, so the two can differ until GetScriptText or a successful SetFunctionScript
 * rebuilds the text from the list.
 */
#include "sdk/page/ScriptText.h"

#include "sdk/page/SvgEvent.h"

bool CScriptText::ParseScriptText(const CString &type, const CString &text,
                                  CPageProjectServices *project) {
  if (type == u"text/lua")
    m_functionList.ParseLuaScript(text, project);
  else if (type == u"text/javascript")
    m_functionList.ParseJavaScript(text, project);
  else
    return false;
  return true;
}

const char16_t *CScriptText::GetScriptText() {
  // Replacing the stored text also ends the pointers that Get_text or an earlier call gave out.
  m_text = m_functionList.GetScriptText();
  return m_text->GetString();
}

void CScriptText::Set_text(const char16_t *text) {
  m_text = CString(text != nullptr ? text : u"");
}

const char16_t *CScriptText::Get_text() const {
  return m_text ? m_text->GetString() : nullptr;
}

const char16_t *CScriptText::GetFunctionScript(const char16_t *name) const {
  return m_functionList.GetFunctionScript(name);
}

bool CScriptText::SetFunctionScript(const char16_t *name, const CString &text) {
  if (!m_functionList.SetFunctionScript(name, text))
    return false;
  // A text given to Set_text but not parsed is lost here, since the list knows nothing of it.
  GetScriptText();
  return true;
}

bool CScriptText::IsExistFunction(const char16_t *name) const {
  return m_functionList.IsExistFunction(name);
}

CScriptFunctionList::FunctionList *CScriptText::GetSystemFunctionList() {
  return m_functionList.GetSystemFunctionList();
}

CScriptFunctionList::FunctionList *CScriptText::GetUserFunctionList() {
  return m_functionList.GetUserFunctionList();
}

bool CScriptText::ForEachWebFunction(
    const std::function<void(const CString &, const char16_t *)> &write) {
  // The web page's handlers in the order it expects; the task view follows the user functions.
  static constexpr SvgEventKind kWebEvents[] = {
      kOnClick,      kOnMouseOver, kOnMouseOut, kOnMouseDown, kOnMouseUp, kOnMouseMove,
      kOnMouseWheel, kOnFocusIn,   kOnFocusOut, kOnActivate,  kOnLoad};
  // Looks up one function for each kind, the first of that name. "_ontask" is not in the table, so
  // one in the handler list is not written.
  for (SvgEventKind kind : kWebEvents)
    if (const char16_t *text = GetFunctionScript(EventFunction(kind)))
      write(EventFunction(kind), text);
  for (const ScriptFunction &function : *GetUserFunctionList())
    write(function.name, function.text);
  const char16_t *taskView = GetFunctionScript(EventFunction(kOnTaskView));
  if (taskView != nullptr)
    write(EventFunction(kOnTaskView), taskView);
  return taskView != nullptr;
}
