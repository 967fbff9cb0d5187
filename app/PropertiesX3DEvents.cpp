// The event tab of a 3D shape, inline or root: its script language, one row per event handler
// and its user functions, and what an edit of them does. Scripts are read and changed while the
// project's worker is parked, so that a view drawing the scene never meets a half-deleted one.
#include "app/ChoiceTextProperty.h"
#include "app/PropertiesWnd.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/svg/ScriptFunctionList.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Script.h"

#include <wx/propgrid/propgrid.h>

namespace {

// The event rows in order; "ontask" is offered on none of them but is deleted like the others.
const char16_t *const kEventNames[] = {
    u"onclick",      u"onmouseover", u"onmouseout", u"onmousedown", u"onmouseup", u"onmousemove",
    u"onmousewheel", u"onfocusin",   u"onfocusout", u"onactivate",  u"onload",    u"ontaskview"};

bool IsEventRow(const CString &name) {
  for (const char16_t *event : kEventNames)
    if (name == event)
      return true;
  return name == u"ontask";
}

bool HasEventTab(CX3DNodeBase *node) {
  const int code = node->Get_pg_type();
  return (code == DEF_X3D_X3D || code == DEF_X3D_SHAPE || code == DEF_X3D_INLINE) &&
         node->GetX3DHandler() != nullptr;
}

CX3D_Script *ScriptOf(CX3DNodeBase *node) {
  return X3DNodeCast<CX3D_Script>(node->GetX3DHandler()->GetScriptObjectInChild(node));
}

// The script's language as the type row shows it: its type text lower-cased and stripped.
CString ShownLanguage(const CX3D_Script &script) {
  CString type(script.Get_type());
  type.MakeLower();
  type.Trim();
  return type == u"text/javascript" ? CString(u"text/javascript") : CString(u"text/lua");
}

bool IsListed(const CScriptFunctionList::FunctionList *functions, const CString &name) {
  if (functions != nullptr)
    for (const ScriptFunction &function : *functions)
      if (name == function.name)
        return true;
  return false;
}

ChoiceTextProperty *ListRow(const CString &name, const CString &value, const wxString &prefix,
                            const char16_t *description) {
  auto *row = new ChoiceTextProperty(ToWx(name), prefix + "." + ToWx(name), ToWx(value));
  row->AllowEdit(false);
  row->SetHelpString(ToWx(CString(description)));
  return row;
}

} // namespace

void CPropertiesWnd::ShowX3DNodeEvents(CX3DNodeBase *node) {
  ClearGrid();
  SetCurrentX3DNode(node);
  if (node != nullptr)
    RunWhileWorkerParked([&] { AddX3DEventTabGroups(node); });
}

void CPropertiesWnd::AddX3DEventTabGroups(CX3DNodeBase *node) {
  if (!HasEventTab(node))
    return;
  SetPropListFont();
  CX3DHandler &page = *node->GetX3DHandler();
  CX3D_Script *script = ScriptOf(node);

  wxPGProperty *typeGroup = AppendGroup(u"Script Type");
  ChoiceTextProperty *type =
      ListRow(u"type", script != nullptr ? ShownLanguage(*script) : m_strScriptType,
              typeGroup->GetName(), u"Select the script language lua or javascript.");
  type->AddOption("text/javascript");
  type->AddOption("text/lua");
  type->AllowEdit(true);
  GetGrid()->AppendIn(typeGroup, type);

  CString caption;
  caption.Format(u"(%s) Event", CString(node->Get_pg_nodename()));
  wxPGProperty *events = AppendGroup(caption);
  const CScriptFunctionList::FunctionList *system = page.GetSystemFunctionList(node);
  for (const char16_t *event : kEventNames) {
    const CString function = u"_" + CString(event);
    AddEventItems(event, function, IsListed(system, function), events, true);
  }

  wxPGProperty *user = AppendGroup(u"User Function");
  if (const CScriptFunctionList::FunctionList *functions = page.GetUserFunctionList(node))
    for (const ScriptFunction &function : *functions) {
      const CString name(function.name);
      ChoiceTextProperty *row = ListRow(name, name, user->GetName(), u"사용자 함수를 지정합니다.");
      CString remove;
      remove.Format(u"<Delete> %s", name);
      row->AddOption(ToWx(remove));
      row->AddOption("<Edit Code>");
      GetGrid()->AppendIn(user, row);
    }
  ChoiceTextProperty *row =
      ListRow(u"New", u"<New Function>", user->GetName(), u"사용자 함수를 지정합니다.");
  row->AddOption("<New>");
  GetGrid()->AppendIn(user, row);
}

void CPropertiesWnd::UpdateX3DEventScript(CX3DNodeBase *node, const EditedRow &row) {
  bool tab = false;
  RunWhileWorkerParked([&] { tab = HasEventTab(node); });
  if (!tab)
    return;
  if (row.name == u"type") {
    bool hasScript = false;
    bool differs = false;
    RunWhileWorkerParked([&] {
      CX3D_Script *script = ScriptOf(node);
      hasScript = script != nullptr;
      // Compared as the row shows it, so that choosing the shown language keeps the script.
      differs = hasScript && ShownLanguage(*script) != row.value;
    });
    if (!hasScript) {
      m_strScriptType = row.value;
    } else if (differs &&
               qm::MessageBox(u"If script type changed object script deleted. \nContinue",
                              CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) == qm::IDYES) {
      RunWhileWorkerParked([&] {
        if (CX3D_Script *script = ScriptOf(node)) {
          node->GetX3DHandler()->DeleteObjectWithChild(script);
          node->GetX3DHandler()->SetModify(true);
        }
      });
      m_strScriptType = row.value;
    }
    ShowX3DNodeEvents(GetCurrentX3DNode());
    return;
  }
  const CString handler = u"_" + row.name;
  const CString function = IsEventFunctionName(handler) ? handler : row.name;
  if (row.value.Left(8) == u"<Delete>") {
    bool deleted = false;
    RunWhileWorkerParked([&] {
      deleted = node->GetX3DHandler()->DeleteEventScript(node, function, u"");
      if (deleted)
        node->GetX3DHandler()->SetModify(true);
    });
    if (!deleted)
      qm::MessageBox(u"Error Delete script.", CString(), qm::MB_OK);
    AddX3DEventAddList(row, row.name);
    return;
  }
  const CString option = row.name == u"New" ? CString(u"<New>") : row.value;
  wxPGProperty *first = GetGrid()->GetFirstChild(GetGrid()->GetRoot());
  wxPGProperty *language =
      first != nullptr && first->GetChildCount() > 0 ? first->Item(0) : nullptr;
  if (language != nullptr && language->GetLabel() == "type")
    if (IPropertiesHost *host = m_pHost)
      host->OpenX3DScriptEditor(node, function, CString(node->Get_id()), option,
                                RowValueText(language));
  ShowX3DNode(GetCurrentX3DNode());
}

void CPropertiesWnd::AddX3DEventAddList(const EditedRow &row, const CString &name) {
  if (!IsEventRow(name)) {
    ShowX3DNodeEvents(GetCurrentX3DNode());
    return;
  }
  if (auto *shown = dynamic_cast<ChoiceTextProperty *>(FindRow(row))) {
    shown->RemoveAllOptions();
    shown->SetValue(wxString());
    shown->AddOption(ToWx(u"<Add> _" + name));
    shown->AllowEdit(false);
  }
}
