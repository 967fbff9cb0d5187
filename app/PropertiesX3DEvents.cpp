// The event tab of a 3D shape, inline or root: its script language, one row per event handler
// and its user functions, and what an edit of them does. Scripts are read and changed while the
// project's worker is parked, so that a view drawing the scene never meets a half-deleted one.
#include "app/ChoiceTextProperty.h"
#include "app/PropertiesWnd.h"

#include "platform/Ui.h"
#include "sdk/page/ScriptFunctionList.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Script.h"

#include <wx/propgrid/propgrid.h>

namespace {

bool HasEventTab(CX3DNodeBase *node) {
  const int code = node->Get_pg_type();
  return (code == DEF_X3D_X3D || code == DEF_X3D_SHAPE || code == DEF_X3D_INLINE) &&
         node->GetX3DHandler() != nullptr;
}

CX3D_Script *ScriptOf(CX3DNodeBase *node) {
  return X3DNodeCast<CX3D_Script>(node->GetX3DHandler()->GetScriptObjectInChild(node));
}

CString ShownLanguage(const CX3D_Script &script) {
  return CPropertiesWnd::ShownScriptLanguage(script.Get_type());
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
  ChoiceTextProperty *type = ScriptTypeRow(
      typeGroup->GetName(), script != nullptr ? ShownLanguage(*script) : m_strScriptType);
  type->AllowEdit(true);
  GetGrid()->AppendIn(typeGroup, type);

  CString caption;
  caption.Format(u"(%s) Event", CString(node->Get_pg_nodename()));
  wxPGProperty *events = AppendGroup(caption);
  // "ontask" is offered on no 3D shape, but deleted like the other handlers.
  AddEventRows(events, page.GetSystemFunctionList(node), false, true);
  AddUserFunctionGroup(page.GetUserFunctionList(node), true);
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
  if (!IsEventRowName(name)) {
    ShowX3DNodeEvents(GetCurrentX3DNode());
    return;
  }
  ShowEventHandlerRemoved(row, u"_" + name);
}
