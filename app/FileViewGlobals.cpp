// The explorer's global file commands that go through the variable and struct dialogs: the
// dialog collects the declaration, the library changes the file, and the branch is refilled.
#include "app/FileView.h"

#include "app/DlgNewStruct.h"
#include "app/DlgNewVariable.h"
#include "app/PagePaths.h"
#include "app/ViewTree.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeScript.h"

namespace {

void Tell(const CString &text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// The first two blank-separated words of a variable item ("type name[dims]").
void SplitVariableText(const CString &text, CString &type, CString &name) {
  int pos = 0;
  // "float rate[2]" gives the type float and the name rate[2], so the dimensions stay part of the
  // name.
  type = text.Tokenize(u" ", pos);
  // A single word such as "broken" leaves the name empty, which OnModifyVariable takes as invalid.
  name = pos >= 0 ? text.Tokenize(u" ", pos) : CString();
}

// The language of a global file's functions: its script's, Lua when it has none.
CString FunctionLanguage(CSvgHandler &document, CSvgNodeBase *root) {
  if (CSvgNodeScript *script = document.GetScriptObjectInChild(root)) {
    CString type(script->Get_type());
    type.Trim();
    // MakeLower changes type itself, so " Text/JavaScript " is returned as text/javascript. Only
    // that exact type counts: a plain "javascript" falls through to Lua.
    if (type.MakeLower() == CString(u"text/javascript"))
      return type;
  }
  return u"text/lua";
}

} // namespace

void CFileView::BindGlobalDialogCommands() {
  Bind(wxEVT_MENU, &CFileView::OnNewStruct, this, ID_NEW_STRUCT);
  Bind(wxEVT_MENU, &CFileView::OnAddGlobalVariable, this, ID_ADD_GLOBAL_VARIABLE);
  Bind(wxEVT_MENU, &CFileView::OnModifyVariable, this, ID_MODIFY_VARIABLE);
  Bind(wxEVT_MENU, &CFileView::OnModifyStruct, this, ID_MODIFY_STRUCT);
  Bind(wxEVT_MENU, &CFileView::OnAddGlobalFunction, this, ID_ADD_GLOBAL_FUNCTION);
}

void CFileView::OnNewStruct(wxCommandEvent &) {
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk())
    return;
  // The selected item is the file here, so its own text gives the path: Global.svg becomes
  // global\Global.svg.
  const CString path = WithFolder(u"global\\", TextOf(item));
  CDlgNewStruct dialog(this, CDlgNewStruct::kItemHeaderFile, path);
  if (dialog.ShowModal() != wxID_OK)
    return;
  if (!qmrAddGlobalStruct(path, dialog.GetStructName(), dialog.GetMemberList())) {
    CString message;
    message.Format(u"%s - Failed to add structure definition.", dialog.GetStructName());
    Tell(message);
    return;
  }
  // The refill replaces the branch's items, so item must not be used after it. A cancel or a
  // refusal returns earlier and leaves the tree as it was.
  FillGlobalBranch(qmrGetActiveProject());
}

void CFileView::OnAddGlobalVariable(wxCommandEvent &) {
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk())
    return;
  const CString path = WithFolder(u"global\\", TextOf(item));
  CDlgNewVariable dialog(this, CDlgNewVariable::kItemHeaderFile, path);
  if (dialog.ShowModal() != wxID_OK)
    return;
  // The library gets the name with any dimensions still attached, as in rate[2].
  if (!qmrAddGlobalVariable(path, dialog.GetVariableName(), dialog.GetType(),
                            dialog.GetInitialValue(), dialog.GetDescription())) {
    Tell(u"Could not create global variable.");
    return;
  }
  FillGlobalBranch(qmrGetActiveProject());
}

void CFileView::OnModifyVariable(wxCommandEvent &) {
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk())
    return;
  CString type;
  CString name;
  // The item's text is the only record of the variable, so type and name are read back from it;
  // without a name there is nothing to look up and no dialog opens.
  SplitVariableText(TextOf(item), type, name);
  if (name.IsEmpty()) {
    Tell(u"Invalid variable type.");
    return;
  }
  // The selected item is the variable, so the file is one level up.
  const CString path = WithFolder(u"global\\", ParentText(item, 1));
  CDlgNewVariable dialog(this, CDlgNewVariable::kItemHeaderFile, path);
  // The dialog starts from the old type and name. The old name is still needed afterwards, as it
  // tells the library which variable to change when the dialog returns a new one.
  dialog.SetModifyMode(type, name);
  if (dialog.ShowModal() != wxID_OK)
    return;
  // The initial value is the library's to keep or reset, by whether the type changed.
  if (!qmrModifyGlobalVariable(path, name, dialog.GetType(), dialog.GetVariableName(),
                               dialog.GetDescription())) {
    Tell(u"Could not modify the global variable.");
    return;
  }
  FillGlobalBranch(qmrGetActiveProject());
}

void CFileView::OnModifyStruct(wxCommandEvent &) {
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk())
    return;
  const CString path = WithFolder(u"global\\", ParentText(item, 1));
  // Kept apart from the dialog's name because the library finds the struct by the old one:
  // renaming Pump to Blower passes both.
  const CString previous = TextOf(item);
  CDlgNewStruct dialog(this, CDlgNewStruct::kItemHeaderFile, path);
  dialog.SetModifyMode(previous);
  if (dialog.ShowModal() != wxID_OK)
    return;
  if (!qmrModifyGlobalStruct(path, previous, dialog.GetStructName(), dialog.GetMemberList())) {
    Tell(u"Failed to modify structure declaration information.");
    return;
  }
  FillGlobalBranch(qmrGetActiveProject());
}

void CFileView::OnAddGlobalFunction(wxCommandEvent &) {
  const wxTreeItemId item = m_pTree->GetSelection();
  IExplorerHost *host = m_pHost;
  if (!item.IsOk() || host == nullptr)
    return;
  // A file the library has not loaded gives null, and the root is asked for only when there is a
  // document; without a root the command ends silently.
  CSvgHandler *document = qmrGetGlobalClass(WithFolder(u"global\\", TextOf(item)));
  CSvgNodeBase *root = document != nullptr ? qmrGetObjectRoot(document) : nullptr;
  if (root == nullptr)
    return;
  // Only an editor is opened, on the file's root node. The file is not changed here, so the branch
  // needs no refill.
  host->OpenScriptEditor(root, u"UserFunction", CString(root->Get_id()), u"<New>",
                         FunctionLanguage(*document, root));
}
