/*
 * Keeps the text of page functions under page, object and function names and takes calls and
 * bindings as far as the language engine. A call locks, looks the function up, reads the arguments
 * as literals and hands the values to the virtual CallFunction, which in this class only reports
 * that no engine is loaded. A binding keeps the text first and then hands back a resolver for the
 * names in it. Changes to the registry are made under LockEngine.
 */
#include "sdk/script/ScriptEngineFront.h"

#include "platform/Ui.h"
#include "sdk/page/ScriptText.h"
#include "sdk/script/ScriptProjectServices.h"

namespace {

void ShowBox(const char16_t *text) {
  qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
}

} // namespace

ScriptEngineFront::ScriptEngineFront(CScriptProjectServices *project, bool javaScript)
    : m_pProject(project), m_bJavaScript(javaScript) {}

ScriptEngineFront::~ScriptEngineFront() = default;

void ScriptEngineFront::SetLoadedProject(CScriptProjectServices *project) {
  // Null clears only the flag: the old project pointer stays, so failed calls can still be
  // reported to it.
  m_bProjectLoaded = project != nullptr;
  if (project != nullptr)
    m_pProject = project;
}

bool ScriptEngineFront::RegisterScript(CScriptTextNode *, const CString &page,
                                       const CString &object, const CString &function,
                                       const CString &text) {
  if (function.IsEmpty() || text.IsEmpty())
    return false;
  const auto lock = LockEngine();
  m_registry.Register({page, object, function}, text);
  return true;
}

bool ScriptEngineFront::StartBinding(CScriptTextNode *node, const CString &page,
                                     const CString &object, const CString &function,
                                     const CString &text, bool engineLoaded,
                                     VariableResolver &resolve) {
  // The class name turns virtual dispatch off; a plain call would run an engine's own override
  // instead of just keeping the text. Locking again inside works because the mutexes are
  // recursive.
  if (!ScriptEngineFront::RegisterScript(node, page, object, function, text))
    return false;
  // Before the first load the text is only kept; the load's registration binds it.
  if (!engineLoaded)
    return true;
  // A false from here on does not take the kept text back.
  if (GetLoadedProject() == nullptr) {
    ShowBox(u"Could not get project handle.");
    return false;
  }
  // Names resolve through the document of the node's page kind.
  if (node == nullptr || !node->HasScriptDocument()) {
    ShowBox(u"Could not get svg handle.");
    return false;
  }
  // The resolver holds the bare node pointer, so it must not outlive the node; the object name is
  // copied. var is emptied first so that a failed lookup cannot pass with a value from an earlier
  // one.
  resolve = [node, object](const CString &name, VariableStruct &var) {
    var = VariableStruct();
    node->ResolveScriptVariable(object, name, &var);
    return var.pValue != nullptr;
  };
  return true;
}

void ScriptEngineFront::RemoveScript(const CString &page, const CString &object,
                                     const CString &function) {
  const auto lock = LockEngine();
  m_registry.Remove({page, object, function});
}

CString ScriptEngineFront::ExecuteFunction(const char16_t *pageName, const char16_t *objectName,
                                           const char16_t *functionName, const CString &arguments) {
  const CString page(pageName), object(objectName), function(functionName);
  // The lock is held until CallFunction returns, not just for the lookup.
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
  // The pointer leads into the registry: removing the function ends it, registering it again
  // changes the text behind it.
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
  // The second argument names the object with a # in front, #tank1 for tank1, and is empty for a
  // function of the page itself.
  m_pProject->ReportMessage(message, object.IsEmpty() ? CString() : u"#" + object);
}
