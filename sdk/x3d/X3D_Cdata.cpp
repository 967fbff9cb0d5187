#include "sdk/x3d/X3D_Cdata.h"

#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Script.h"

namespace {

// A "]]>" inside the text would end the section early; it is split across two sections, which
// the page reader joins again.
CString CdataText(const char16_t *text) {
  CString safe(text != nullptr ? text : u"");
  safe.Replace(u"]]>", u"]]]]><![CDATA[>");
  return safe;
}

// The browser's handler order; "_ontaskview" follows the other functions.
constexpr const char16_t *kWebHandlers[] = {u"_onclick",      u"_onmouseover", u"_onmouseout",
                                            u"_onmousedown",  u"_onmouseup",   u"_onmousemove",
                                            u"_onmousewheel", u"_onfocusin",   u"_onfocusout",
                                            u"_onactivate",   u"_onload"};

} // namespace

CX3D_Cdata::CX3D_Cdata() {
  Set_pg_type(DEF_X3D_CDATA);
  Set_pg_nodename(u"cdata");
}

CX3D_Cdata::~CX3D_Cdata() = default;

void CX3D_Cdata::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CString line(indent != nullptr ? indent : u"");
  line += u"\t<![CDATA[";
  line += CdataText(GetScriptText());
  line += u"]]>\n";
  file->WriteText(line);
}

bool CX3D_Cdata::SaveAttributeWeb(qm::Writer *file, const CString &, bool) {
  if (GetX3DHandler() == nullptr) {
    qm::MessageBox(u"핸들러 정보가 없습니다.", CString(), qm::MB_OK);
    return false;
  }
  const auto *script = dynamic_cast<const CX3D_Script *>(GetParent());
  if (script != nullptr && CString(script->Get_type()) == u"text/lua")
    return false;
  file->WriteText(u"<![CDATA[\n");
  // Each function as browser text: page variables through the objects that own them. A
  // function that does not translate is left out.
  CX3DHandler *page = GetX3DHandler();
  CQMRProject *project = page->GetProjectClass();
  const CString object = page->GetShapeName(this);
  const auto write = [&](const CString &name, const char16_t *text) {
    const CString web =
        project != nullptr
            ? project->TranslateFunctionForWeb(this, page->GetPageName(), object, name, text)
            : CString(text);
    if (!web.IsEmpty())
      file->WriteText(CdataText(web.GetString()));
  };
  for (const char16_t *handler : kWebHandlers)
    if (const char16_t *text = GetFunctionScript(handler))
      write(handler, text);
  for (const ScriptFunction &function : *GetUserFunctionList())
    write(function.name, function.text);
  const char16_t *taskView = GetFunctionScript(u"_ontaskview");
  if (taskView != nullptr)
    write(u"_ontaskview", taskView);
  file->WriteText(u"\n]]>\n");
  return taskView != nullptr;
}

void CX3D_Cdata::Set_text(const char16_t *text) {
  m_text = CString(text != nullptr ? text : u"");
}

const char16_t *CX3D_Cdata::Get_text() const {
  return m_text ? m_text->GetString() : nullptr;
}

void CX3D_Cdata::SetScriptText(CString text, CString type) {
  CQMRProject *project =
      GetX3DHandler() != nullptr ? GetX3DHandler()->GetProjectClass() : GetActiveProject();
  if (type == u"text/lua") {
    m_functionList.ParseLuaScript(text, project);
  } else if (type == u"text/javascript") {
    m_functionList.ParseJavaScript(text, project);
  } else if (CQMRProject *active = project != nullptr ? project : GetActiveProject()) {
    active->ReportMessage(u"Unknown Script Type", CString());
  }
}

bool CX3D_Cdata::SetFunctionScript(const char16_t *name, const CString &text) {
  if (!m_functionList.SetFunctionScript(name, text))
    return false;
  GetScriptText();
  return true;
}

const char16_t *CX3D_Cdata::GetFunctionScript(const char16_t *name) const {
  return m_functionList.GetFunctionScript(name);
}

const char16_t *CX3D_Cdata::GetScriptText() {
  m_text = m_functionList.GetScriptText();
  return m_text->GetString();
}

bool CX3D_Cdata::IsExistFunction(const char16_t *name) const {
  return m_functionList.IsExistFunction(name);
}

CScriptFunctionList::FunctionList *CX3D_Cdata::GetSystemFunctionList() {
  return m_functionList.GetSystemFunctionList();
}

CScriptFunctionList::FunctionList *CX3D_Cdata::GetUserFunctionList() {
  return m_functionList.GetUserFunctionList();
}
