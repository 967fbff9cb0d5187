// The pane's global variable mode: one variable of a global file under "[Variable Watch]",
// whose edited values are written into the variable.
#include "app/PropertiesWnd.h"

#include "platform/Ui.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"

namespace {

void Tell(const char16_t *text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// The type and the name (or the value row's path): the text before and after the last blank,
// as a type may itself hold blanks ("unsigned int n").
bool SplitDeclaration(const CString &text, CString &type, CString &name) {
  CString trimmed = text;
  trimmed.Trim();
  const int blank = trimmed.ReverseFind(u' ');
  type = blank > 0 ? trimmed.Left(blank).TrimRight() : CString();
  name = blank > 0 ? trimmed.Mid(blank + 1) : CString();
  return !type.IsEmpty() && !name.IsEmpty();
}

} // namespace

void CPropertiesWnd::ShowGlobalVariable(const CString &file, const CString &declaration) {
  EnterMode(kModeGlobal, file, declaration);
  CString type;
  CString name;
  if (!SplitDeclaration(declaration, type, name)) {
    Tell(u"Missed Variable");
    return;
  }
  CSvgHandler *handler = qmrGetGlobalClass(file);
  if (handler == nullptr) {
    Tell(u"해당정보가 없습니다.");
    return;
  }
  // An array is looked up by its name without the dimensions.
  if (const int bracket = name.Find(u'['); bracket > 0)
    name = name.Left(bracket);
  RunWhileWorkerParked([&] {
    CSvgNodePgAttribute *variable = handler->GetGlobalPgAttribute(name, false);
    if (variable == nullptr)
      return;
    wxPGProperty *group = AppendGroup(u"[Variable Watch]");
    AddVariableValueItems(group, variable, CString());
  });
  m_pGrid->Refresh();
}

void CPropertiesWnd::UpdateGlobalVariable(const EditedRow &row) {
  CString type;
  CString path;
  SplitDeclaration(row.name, type, path);
  if (type.IsEmpty()) {
    Tell(u"Missed Variable");
    return;
  }
  CSvgHandler *handler = qmrGetGlobalClass(m_strModeFile);
  bool set = false;
  if (handler != nullptr)
    RunWhileWorkerParked([&] { set = handler->SetGlobalValue(path, row.value); });
  if (!set)
    Tell(u"L해당정보가 없습니다.");
}
