/*
 * Writes a script's character data as CDATA text, either the whole rebuilt script or, for the web
 * export, function by function, and ties the script to its surroundings. The parent element
 * decides the script language, while the page handler supplies variable lookup, the project and
 * the target for reports. A node without a page can still split and save its script, but its
 * variables stay unresolved and the web export is refused.
 */
#include "sdk/svg/SvgNodeCdata.h"

#include "platform/Ui.h"
#include "sdk/core/SharedText.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeType.h"

namespace {

// A "]]>" inside the text would end the section early; it is split across two sections.
CString CdataText(const char16_t *text) {
  CString safe(text);
  // "a]]>b" becomes "a]]]]><![CDATA[>b": the first section closes after "a]]" and the second opens
  // with ">b", so a reader that joins the two gets the original text back.
  safe.Replace(u"]]>", u"]]]]><![CDATA[>");
  return safe;
}

} // namespace

CSvgNodeCdata::CSvgNodeCdata() {
  Set_pg_type(DEF_NODE_CDATA);
  Set_pg_nodename(SharedText<u"#cdata-section">());
}

CSvgNodeCdata::~CSvgNodeCdata() = default;

void CSvgNodeCdata::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  if (auto *cdata = dynamic_cast<CSvgNodeCdata *>(source))
    CopyStoredText(*cdata);
}

void CSvgNodeCdata::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CString piece(prefix);
  piece += u"\n<![CDATA[";
  // GetScriptText rebuilds the text from the function list, so an older stored text is not what
  // gets saved.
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
  CPageProjectServices *project = page->GetProjectClass();
  const CString pageKey = page->GetPageName();
  const CString object = page->GetObjectName(this);
  // Holds references to the locals above, so it must not outlive this call. Without a project the
  // function text passes through untranslated.
  const auto write = [&](const CString &name, const char16_t *text) {
    const CString web = project != nullptr
                            ? project->TranslateFunctionForWeb(this, pageKey, object, name, text)
                            : CString(text);
    if (!web.IsEmpty())
      WriteText(file, CdataText(web.GetString()));
  };
  const bool taskView = ForEachWebFunction(write);
  WriteText(file, u"\n]]>");
  return taskView;
}

void CSvgNodeCdata::SetScriptText(const CString &scriptType, const CString &scriptText) {
  // A null project does not stop the split; it only leaves the parser without a place for its
  // reports.
  CPageProjectServices *project =
      GetSvgHandler() != nullptr ? GetSvgHandler()->GetProjectClass() : nullptr;
  if (!ParseScriptText(scriptType, scriptText, project))
    ReportToProject(GetSvgHandler(), u"Unknown Script Type");
}

ScriptLanguage CSvgNodeCdata::GetScriptLanguage() const {
  if (GetParent() == nullptr)
    return ScriptLanguage::None;
  // The comparison is exact, so a parent with another spelling or type counts as Lua.
  return CString(GetParent()->Get_type()) == u"text/javascript" ? ScriptLanguage::JavaScript
                                                                : ScriptLanguage::Lua;
}

void CSvgNodeCdata::ResolveScriptVariable(const CString &object, const CString &name,
                                          VariableStruct *var) {
  if (CSvgHandler *page = GetSvgHandler())
    page->GetVariablePointer(this, object, name, var, true);
}

CString CSvgNodeCdata::GetScriptVariablePath(const CString &object, const CString &name,
                                             VariableStruct *var) {
  CSvgHandler *page = GetSvgHandler();
  return page != nullptr ? page->GetVariablePath(this, object, name, var) : CString();
}

CString CSvgNodeCdata::ExtractFunctionScript(CString text) {
  const int brace = text.Find(u'{');
  return brace < 0 ? text : text.Mid(brace);
}
