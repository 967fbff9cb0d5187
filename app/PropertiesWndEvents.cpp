// The event tab of a page node: its script language, one row per event handler and the node's
// user functions, and what an edit of them does.
#include "app/PropertiesWnd.h"

#include "app/ChoiceTextProperty.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/page/ScriptFunctionList.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeScript.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/propgrid/propgrid.h>

namespace {

// The node's own attribute text of each event row.
struct EventText {
  // Matched against a row's name in FindEvent, so it is spelled as the row is, without the
  // underscore that the script function's name carries.
  const char16_t *name;
  // Setter of the attribute named beside it. AddEventAddList calls it through this pointer on the
  // graphic node, so each pair must name the same event or a deletion would overwrite another
  // handler's text.
  void (CSvgNodeGbase::*clear)(const char16_t *text);
};

const EventText kEventTexts[] = {
    {u"onclick", &CSvgNodeGbase::Set_onclick},
    {u"onmouseover", &CSvgNodeGbase::Set_onmouseover},
    {u"onmouseout", &CSvgNodeGbase::Set_onmouseout},
    {u"onmousedown", &CSvgNodeGbase::Set_onmousedown},
    {u"onmouseup", &CSvgNodeGbase::Set_onmouseup},
    {u"onmousemove", &CSvgNodeGbase::Set_onmousemove},
    {u"onmousewheel", &CSvgNodeGbase::Set_onmousewheel},
    {u"onfocusin", &CSvgNodeGbase::Set_onfocusin},
    {u"onfocusout", &CSvgNodeGbase::Set_onfocusout},
    {u"onactivate", &CSvgNodeGbase::Set_onactivate},
    {u"onload", &CSvgNodeGbase::Set_onload},
    {u"ontaskview", &CSvgNodeGbase::Set_ontaskview},
    {u"ontask", &CSvgNodeGbase::Set_ontask},
};

// Linear search by whole name. Null means the name is not in the table, which AddEventAddList
// takes as the sign to rebuild the tab instead of changing one row.
const EventText *FindEvent(const CString &name) {
  for (const EventText &event : kEventTexts)
    if (name == event.name)
      return &event;
  return nullptr;
}

// The kinds whose own script the tab shows and edits.
bool HasOwnScript(int code) {
  switch (code) {
  case DEF_NODE_SVG:
  case DEF_NODE_SYMBOL:
  case DEF_NODE_G:
  case DEF_NODE_LINE:
  case DEF_NODE_POLYLINE:
  case DEF_NODE_POLYGON:
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
  case DEF_NODE_RECT:
  case DEF_NODE_TEXT:
  case DEF_NODE_IMAGE:
  case DEF_NODE_PG_EDITBOX:
  case DEF_NODE_PG_TREND:
  case DEF_NODE_PG_CONTOUR:
  case DEF_NODE_PG_CONTOUR2:
  case DEF_NODE_PATH:
    return true;
  default:
    // Both ends count, and so does each code between them: a new kind numbered inside this range
    // gets the event tab without being listed above.
    return code >= DEF_NODE_PG_TRENDTITLE && code <= DEF_NODE_PG_TRENDGRAPH;
  }
}

// The node whose script is shown: the node itself, or for a use node its placed symbol.
CSvgNodeBase *ScriptOwner(CSvgNodeBase *node) {
  // A use node without a child yields null, so callers must allow for it: AddEventTabGroups tests
  // the result and ScriptOf accepts a null owner.
  return node->Get_pg_type() == DEF_NODE_USE ? node->GetFirstChild() : node;
}

// Null covers three cases alike: no owner, an owner without a page, and a page that finds no
// script for the owner.
CSvgNodeScript *ScriptOf(CSvgNodeBase *owner) {
  CSvgHandler *page = owner != nullptr ? owner->GetSvgHandler() : nullptr;
  return page != nullptr ? page->GetScriptObjectInChild(owner) : nullptr;
}

// A script's type text as the language row shows it: lower case, stripped.
CString NormalisedType(CSvgNodeScript *script) {
  // Works on a local copy, so the script keeps its type text as stored. " Text/Lua " becomes
  // "text/lua", the form AddEventTabGroups compares with.
  CString type(script->Get_type());
  type.MakeLower();
  type.Trim();
  return type;
}

// Both the row's text and the comparison in UpdateEventScript come from here, so an unchanged
// choice compares equal even where the stored type is spelled differently.
CString ShownLanguage(CSvgNodeScript *script) {
  return CPropertiesWnd::ShownScriptLanguage(script->Get_type());
}

// Any answer but Yes counts as a refusal, so callers change nothing unless the user agreed.
bool Ask(const char16_t *question) {
  return qm::MessageBox(question, CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) == qm::IDYES;
}

} // namespace

// Builds the tab in order: the language group, the event rows, then the user functions. A use node
// shows its symbol's script with editing switched off; other kinds must pass HasOwnScript.
void CPropertiesWnd::AddEventTabGroups(CSvgNodeBase *node) {
  SetPropListFont();
  const bool isUse = node->Get_pg_type() == DEF_NODE_USE;
  if (!isUse && !HasOwnScript(node->Get_pg_type()))
    return;
  CSvgNodeBase *owner = ScriptOwner(node);
  if (owner == nullptr)
    return;
  const bool editable = !isUse;
  CSvgNodeScript *script = ScriptOf(owner);

  CString caption;
  // UpdateEventScript recognises the language row by the words "Script Type" in its group, so this
  // wording must change in both places or not at all.
  caption.Format(u"(%s) Script Type", CString(node->Get_id()));
  wxPGProperty *typeGroup = AppendGroup(caption);
  // Without a script the language last chosen in the row stands in. It is taken as it is, not
  // normalised, so it must equal "text/lua" exactly to count as Lua below.
  const CString language = script != nullptr ? NormalisedType(script) : m_strScriptType;
  ChoiceTextProperty *type = ScriptTypeRow(
      typeGroup->GetName(), script != nullptr ? ShownLanguage(script) : m_strScriptType);
  // The language of a use node is its symbol's: changing it here would delete that script.
  type->Enable(editable);
  GetGrid()->AppendIn(typeGroup, type);

  caption.Format(u"(%s) Event", CString(owner->Get_pg_nodename()));
  wxPGProperty *events = AppendGroup(caption);
  CSvgHandler *page = owner->GetSvgHandler();
  // Null when the owner has no page. It is handed on unchecked, as is the user function list
  // below, so both row builders have to cope with null.
  const std::list<ScriptFunction> *system =
      page != nullptr ? page->GetSystemFunctionList(owner) : nullptr;
  AddEventRows(events, system, language == u"text/lua", editable);
  AddUserFunctionGroup(page != nullptr ? page->GetUserFunctionList(owner) : nullptr, editable);
}

// Takes one edited row through three cases in turn: a language change, a "<Delete>" choice, and
// anything else, which opens the script editor. The first two return early, and the order matters
// because the language row must never be read as a function name.
void CPropertiesWnd::UpdateEventScript(CSvgNodeBase *node, const EditedRow &row) {
  if (!IsGraphicKind(node->Get_pg_type()))
    return;
  // All three tests are needed: a function that happens to be called "type" sits in another group
  // and must not reach the code that deletes the script.
  if (row.name == u"type" && row.level1 == u"type" && row.group.Find(u"Script Type") >= 0) {
    CSvgNodeScript *script = nullptr;
    // The result is written through the reference capture and read straight after, so the call
    // must finish the lambda before it returns. The question below is asked outside the parked
    // sections, so the worker is not held while the user decides.
    RunWhileWorkerParked([&] { script = ScriptOf(ScriptOwner(node)); });
    // Compared as the row shows it: choosing the shown language keeps the script.
    if (script == nullptr) {
      // Nothing to delete here, so no question is asked; the choice is kept and AddEventTabGroups
      // shows it as long as the node has no script.
      m_strScriptType = row.value;
    } else if (ShownLanguage(script) != row.value &&
               Ask(u"If script type changed object script deleted. \nContinue")) {
      RunWhileWorkerParked([&] {
        // Fetched before the deletion, because script must not be touched once it is deleted and
        // the page is still needed to mark the change.
        CSvgHandler *page = script->GetSvgHandler();
        page->DeleteObjectWithChild(script);
        page->SetModify(true);
      });
      m_strScriptType = row.value;
    }
    // Reached on each outcome. After a refusal it puts the script's real language back in the row,
    // which still shows the rejected choice.
    ShowSvgNodeEvents(GetCurrentNode());
    return;
  }
  CSvgHandler *page = node->GetSvgHandler();
  if (page == nullptr) {
    qm::MessageBox(u"Svg Handler를 취득하지 못하였습니다.", CString(), qm::MB_OK);
    ShowSvgNode(GetCurrentNode());
    return;
  }
  // Row "onclick" gives "_onclick"; if IsEventFunctionName accepts that, it is the function's
  // name. Otherwise the row is a user function and its name is used unchanged.
  const CString handler = u"_" + row.name;
  const CString function = IsEventFunctionName(handler) ? handler : row.name;
  // "<Delete>" is eight characters long, so a value with more text behind the keyword still
  // matches.
  if (row.value.Left(8) == u"<Delete>") {
    if (!Ask(u"Do you want delete script function?"))
      return;
    bool deleted = false;
    RunWhileWorkerParked([&] {
      deleted = page->DeleteEventScript(node, function, u"");
      page->SetModify(true);
    });
    if (!deleted)
      qm::MessageBox(u"Error Delete script.", CString(), qm::MB_OK);
    AddEventAddList(row, node);
    return;
  }
  // The row named New is recognised by its name, so its value is ignored and "<New>" is passed as
  // the command.
  const CString command = row.name == u"New" ? CString(u"<New>") : row.value;
  // The language row of the script type group, wherever the grid's order shows it.
  wxPGProperty *language = nullptr;
  for (wxPropertyGridIterator it = GetGrid()->GetIterator(wxPG_ITERATE_ALL);
       !it.AtEnd() && language == nullptr; ++it)
    if ((*it)->GetLabel() == "type" && ReadRow(*it).group.Find(u"Script Type") >= 0)
      language = *it;
  // The editor is given the language the grid shows, which also works for a node that has no
  // script yet. Without that row, or without a host, no editor opens and the grid is just shown
  // again.
  if (language != nullptr)
    if (IPropertiesHost *host = m_pHost)
      host->OpenScriptEditor(node, function, CString(node->Get_id()), command,
                             RowValueText(language));
  ShowSvgNode(GetCurrentNode());
}

// Brings the tab up to date after a deletion. An event row stays and loses its handler, while a
// user function's row has to go, which takes a rebuild.
void CPropertiesWnd::AddEventAddList(const EditedRow &row, CSvgNodeBase *node) {
  const EventText *event = FindEvent(row.name);
  if (event == nullptr) {
    ShowSvgNodeEvents(GetCurrentNode());
    return;
  }
  // If the node is not a graphic one or has no page, the attribute step is skipped but the row is
  // still updated.
  auto *graphic = dynamic_cast<CSvgNodeGbase *>(node);
  if (graphic != nullptr && graphic->GetSvgHandler() != nullptr)
    RunWhileWorkerParked([&] {
      (graphic->*event->clear)(u"");
      graphic->GetSvgHandler()->SetModify(true);
    });
  // The underscore matches the handler name UpdateEventScript builds, so "onclick" is reported as
  // "_onclick".
  ShowEventHandlerRemoved(row, u"_" + CString(event->name));
}
