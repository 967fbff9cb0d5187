#include "sdk/script/ScriptEngineFront.h"

#include "sdk/project/QMRProject.h"

ScriptEngineFront::ScriptEngineFront(CQMRProject *project, bool javaScript)
    : m_pProject(project), m_bJavaScript(javaScript) {}

ScriptEngineFront::~ScriptEngineFront() = default;

bool ScriptEngineFront::RegisterScript(CScriptTextNode *, const CString &page,
                                       const CString &object, const CString &function,
                                       const CString &text) {
  if (function.IsEmpty() || text.IsEmpty())
    return false;
  const auto lock = LockEngine();
  m_registry.Register({page, object, function}, text);
  return true;
}

void ScriptEngineFront::RemoveScript(const CString &page, const CString &object,
                                     const CString &function) {
  const auto lock = LockEngine();
  m_registry.Remove({page, object, function});
}

CString ScriptEngineFront::ExecuteFunction(const CString &page, const CString &object,
                                           const CString &function, const CString &arguments) {
  const auto lock = LockEngine();
  if (m_registry.FindText({page, object, function}) == nullptr) {
    ReportCall(u"function not found.", page, object, function);
    return CString();
  }
  const auto values = ParseScriptArguments(arguments, m_bJavaScript);
  if (!values) {
    ReportCall(u"function arguments must be literal values.", page, object, function);
    return CString();
  }
  return CallFunction(page, object, function, *values);
}

void ScriptEngineFront::UpdateFunctionList(const CString &page, const CString &object,
                                           const CString &function, bool add) {
  const auto lock = LockEngine();
  m_registry.UpdateFunctionList({page, object, function}, add);
}

const CString *ScriptEngineFront::GetFunctionText(const CString &page, const CString &object,
                                                  const CString &function) const {
  return m_registry.FindText({page, object, function});
}

CString ScriptEngineFront::CallFunction(const CString &page, const CString &object,
                                        const CString &function, const std::vector<ScriptValue> &) {
  ReportCall(u"engine is not loaded.", page, object, function);
  return CString();
}

void ScriptEngineFront::ReportCall(const char16_t *reason, const CString &page,
                                   const CString &object, const CString &function) const {
  if (m_pProject == nullptr)
    return;
  CString message;
  message.Format(u"error : %s %s Page Name:%s, Object Name:%s, Function Name:%s",
                 m_bJavaScript ? u"JavaScript" : u"Lua", reason, page.GetString(),
                 object.GetString(), function.GetString());
  m_pProject->ReportMessage(message, object.IsEmpty() ? CString() : u"#" + object);
}
