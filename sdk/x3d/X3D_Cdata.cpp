/*
 * Writes a script element's text as a CDATA section, either as stored or translated for the
 * browser, and parses incoming text into functions. The language comes from the parent script
 * node, while the page handler supplies the project, the names and the variable lookups. A node
 * without a handler can still be parsed and saved in the plain form, but it has no browser form
 * and resolves no variables.
 */
#include "sdk/x3d/X3D_Cdata.h"

#include "platform/Ui.h"
#include "sdk/core/SharedText.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/page/ProjectReport.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Script.h"

namespace {

// A "]]>" inside the text would end the section early; it is split across two sections, which
// the page reader joins again.
CString CdataText(const char16_t *text) {
  CString safe(text != nullptr ? text : u"");
  // For example, "a]]>b" becomes "a]]]]><![CDATA[>b": the first section ends after "a]]" and the
  // second begins with ">b", so neither holds the end mark.
  safe.Replace(u"]]>", u"]]]]><![CDATA[>");
  return safe;
}

} // namespace

CX3D_Cdata::CX3D_Cdata() {
  Set_pg_type(DEF_X3D_CDATA);
  Set_pg_nodename(SharedText<u"cdata">());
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
  // This check and the Lua check below come before the opening mark is written, so a refused node
  // leaves no half-open section in the file.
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
  CPageProjectServices *project = page->GetProjectClass();
  const CString object = page->GetShapeName(this);
  // ForEachWebFunction calls this with each function it hands out. Without a project the function
  // text goes out untranslated.
  const auto write = [&](const CString &name, const char16_t *text) {
    const CString web =
        project != nullptr
            ? project->TranslateFunctionForWeb(this, page->GetPageName(), object, name, text)
            : CString(text);
    if (!web.IsEmpty())
      file->WriteText(CdataText(web.GetString()));
  };
  const bool taskView = ForEachWebFunction(write);
  file->WriteText(u"\n]]>\n");
  return taskView;
}

void CX3D_Cdata::SetScriptText(const CString &type, const CString &text) {
  // A node outside a document has no handler, so the active page's project is used for parsing
  // instead.
  CPageProjectServices *project =
      GetX3DHandler() != nullptr ? GetX3DHandler()->GetProjectClass() : GetActivePageProject();
  if (!ParseScriptText(type, text, project))
    ReportTo(project != nullptr ? project : GetActivePageProject(), u"Unknown Script Type");
}

ScriptLanguage CX3D_Cdata::GetScriptLanguage() const {
  const auto *script = dynamic_cast<const CX3D_Script *>(GetParent());
  if (script == nullptr)
    return ScriptLanguage::None;
  // Any type other than exactly "text/javascript" counts as Lua here, an empty one included; None
  // is returned only when the parent is not a script node.
  return CString(script->Get_type()) == u"text/javascript" ? ScriptLanguage::JavaScript
                                                           : ScriptLanguage::Lua;
}

void CX3D_Cdata::ResolveScriptVariable(const CString &object, const CString &name,
                                       VariableStruct *var) {
  // Without a page, var is left exactly as the caller passed it.
  if (CX3DHandler *page = GetX3DHandler())
    page->GetVariablePointer(this, object, name, var);
}

CString CX3D_Cdata::GetScriptVariablePath(const CString &object, const CString &name,
                                          VariableStruct *var) {
  CX3DHandler *page = GetX3DHandler();
  return page != nullptr ? page->GetVariablePath(this, object, name, var) : CString();
}
