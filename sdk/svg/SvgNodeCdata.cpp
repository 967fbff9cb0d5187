#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgEvent.h"

#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeType.h"

namespace {

// A "]]>" inside the text would end the section early; it is split across two sections.
CString CdataText(const char16_t *text) {
  CString safe(text);
  safe.Replace(u"]]>", u"]]]]><![CDATA[>");
  return safe;
}

} // namespace

CSvgNodeCdata::CSvgNodeCdata() {
  Set_pg_type(DEF_NODE_CDATA);
  Set_pg_nodename(u"#cdata-section");
}

CSvgNodeCdata::~CSvgNodeCdata() = default;

void CSvgNodeCdata::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  if (auto *cdata = dynamic_cast<CSvgNodeCdata *>(source))
    m_scriptText = cdata->m_scriptText;
}

void CSvgNodeCdata::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CString piece(prefix);
  piece += u"\n<![CDATA[";
  piece += CdataText(GetScriptText());
  piece += u"]]>";
  WriteText(file, piece);
}

bool CSvgNodeCdata::SaveAttributeWeb(qm::Writer *file, const char16_t *) {
  if (GetSvgHandler() == nullptr) {
    qm::MessageBox(u"핸들러 정보가 없습니다.", CString(), qm::MB_OK);
    return false;
  }
  if (GetParent() == nullptr || CString(GetParent()->Get_type()) == u"text/lua")
    return false;
  WriteText(file, u"<![CDATA[\n");
  // Each function as browser text: page variables through the objects that own them. A
  // function that does not translate is left out.
  CSvgHandler *page = GetSvgHandler();
  CQMRProject *project = page->GetProjectClass();
  const CString pageKey = page->GetPageName();
  const CString object = page->GetObjectName(this);
  const auto write = [&](const CString &name, const char16_t *text) {
    const CString web = project != nullptr
                            ? project->TranslateFunctionForWeb(this, pageKey, object, name, text)
                            : CString(text);
    if (!web.IsEmpty())
      WriteText(file, CdataText(web.GetString()));
  };
  // The web page's handlers in the order it expects; the task view follows the user functions.
  static constexpr SvgEventKind kWebEvents[] = {
      kOnClick,      kOnMouseOver, kOnMouseOut, kOnMouseDown, kOnMouseUp, kOnMouseMove,
      kOnMouseWheel, kOnFocusIn,   kOnFocusOut, kOnActivate,  kOnLoad};
  for (SvgEventKind kind : kWebEvents) {
    if (const char16_t *text = GetFunctionScript(EventFunction(kind)))
      write(EventFunction(kind), text);
  }
  for (const ScriptFunction &function : *GetUserFunctionList())
    write(function.name, function.text);
  const char16_t *taskView = GetFunctionScript(EventFunction(kOnTaskView));
  if (taskView != nullptr)
    write(EventFunction(kOnTaskView), taskView);
  WriteText(file, u"\n]]>");
  return taskView != nullptr;
}

void CSvgNodeCdata::SetScriptText(CString scriptType, CString scriptText) {
  CQMRProject *project = GetSvgHandler() != nullptr ? GetSvgHandler()->GetProjectClass() : nullptr;
  if (scriptType == u"text/lua") {
    m_functionList.ParseLuaScript(scriptText, project);
  } else if (scriptType == u"text/javascript") {
    m_functionList.ParseJavaScript(scriptText, project);
  } else {
    ReportToProject(GetSvgHandler(), u"Unknown Script Type");
  }
}

const char16_t *CSvgNodeCdata::GetScriptText() {
  m_scriptText = m_functionList.GetScriptText();
  return m_scriptText->GetString();
}

void CSvgNodeCdata::Set_text(const char16_t *text) {
  m_scriptText = CString(text);
}

const char16_t *CSvgNodeCdata::Get_text() const {
  return m_scriptText ? m_scriptText->GetString() : nullptr;
}

const char16_t *CSvgNodeCdata::GetFunctionScript(const char16_t *name) const {
  return m_functionList.GetFunctionScript(name);
}

bool CSvgNodeCdata::SetFunctionScript(const char16_t *name, const CString &text) {
  if (!m_functionList.SetFunctionScript(name, text))
    return false;
  GetScriptText();
  return true;
}

bool CSvgNodeCdata::IsExistFunction(const char16_t *name) const {
  return m_functionList.IsExistFunction(name);
}

CScriptFunctionList::FunctionList *CSvgNodeCdata::GetSystemFunctionList() {
  return m_functionList.GetSystemFunctionList();
}

CScriptFunctionList::FunctionList *CSvgNodeCdata::GetUserFunctionList() {
  return m_functionList.GetUserFunctionList();
}

CString CSvgNodeCdata::ExtractFunctionScript(CString text) {
  const int brace = text.Find(u'{');
  return brace < 0 ? text : text.Mid(brace);
}
