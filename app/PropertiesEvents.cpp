// What the event tabs of 2D nodes and 3D shapes share: the language row, the event rows, the
// user functions' group and the row of a deleted handler.
#include "app/PropertiesWnd.h"

#include "app/ChoiceTextProperty.h"
#include "platform/WxText.h"
#include "sdk/page/ScriptFunctionList.h"

#include <wx/propgrid/propgrid.h>

namespace {

// The event rows in order; "ontask" last, as a tab offers it only for some scripts.
const char16_t *const kEventRowNames[] = {
    u"onclick",     u"onmouseover",  u"onmouseout", u"onmousedown", u"onmouseup",
    u"onmousemove", u"onmousewheel", u"onfocusin",  u"onfocusout",  u"onactivate",
    u"onload",      u"ontaskview",   u"ontask"};

// A null list counts as one without functions. Names must match exactly, case included.
bool IsListed(const std::list<ScriptFunction> *functions, const CString &name) {
  if (functions != nullptr)
    for (const ScriptFunction &function : *functions)
      if (name == function.name)
        return true;
  return false;
}

// The grid finds a property by its internal name, so the group's name goes in front: the same
// event under two prefixes stays apart. Typing is off, so a value can only be picked from the
// options. The new row belongs to the caller until it is appended to the grid.
ChoiceTextProperty *ListRow(const CString &name, const CString &value, const wxString &prefix,
                            const char16_t *description) {
  auto *row = new ChoiceTextProperty(ToWx(name), prefix + "." + ToWx(name), ToWx(value));
  row->AllowEdit(false);
  row->SetHelpString(ToWx(CString(description)));
  return row;
}

} // namespace

// The row is returned without being appended; the caller has to put it into a group.
ChoiceTextProperty *CPropertiesWnd::ScriptTypeRow(const wxString &prefix, const CString &shown) {
  ChoiceTextProperty *type =
      ListRow(u"type", shown, prefix, u"Select the script language lua or javascript.");
  type->AddOption("text/javascript");
  type->AddOption("text/lua");
  return type;
}

// Case and outer blanks do not count: " Text/JavaScript " shows as "text/javascript". Any other
// type, an empty one included, shows as "text/lua", so the result is one of the two options of
// ScriptTypeRow.
CString CPropertiesWnd::ShownScriptLanguage(const CString &type) {
  CString normalised(type);
  normalised.MakeLower();
  normalised.Trim();
  return normalised == u"text/javascript" ? CString(u"text/javascript") : CString(u"text/lua");
}

bool CPropertiesWnd::IsEventRowName(const CString &name) {
  for (const char16_t *event : kEventRowNames)
    if (name == event)
      return true;
  return false;
}

// A handler's name is the event's with an underscore in front, so onclick is defined when the
// system list holds "_onclick".
void CPropertiesWnd::AddEventRows(wxPGProperty *group, const std::list<ScriptFunction> *system,
                                  bool withTask, bool editable) {
  for (const char16_t *event : kEventRowNames) {
    if (!withTask && CString(event) == u"ontask")
      continue;
    const CString function = u"_" + CString(event);
    AddEventItems(event, function, IsListed(system, function), group, editable);
  }
}

// The row's value is the handler's name, or empty when there is none. An editable script offers
// delete and edit for a defined handler and add for a missing one; a script that is only shown
// offers a look at a defined handler.
void CPropertiesWnd::AddEventItems(const CString &name, const CString &function, bool defined,
                                   wxPGProperty *group, bool editable) {
  ChoiceTextProperty *row =
      ListRow(name, defined ? function : CString(), group->GetName(), u"이벤트를 지정합니다.");
  if (editable && defined) {
    row->AddOption(ToWx(u"<Delete> " + function));
    row->AddOption("<Edit Code>");
  } else if (editable) {
    row->AddOption(ToWx(u"<Add> " + function));
  } else if (defined) {
    row->AddOption("<Show Script>");
  } else {
    // Nothing to show and nothing to add, so the row is greyed out but keeps its place in the
    // list.
    row->Enable(false);
  }
  // From here on the grid owns the row.
  GetGrid()->AppendIn(group, row);
}

// Lists the functions in the order of the list, each as a row whose name and value are the
// function's name. A null list leaves the group without them, but an editable script still gets
// the row for a new one.
void CPropertiesWnd::AddUserFunctionGroup(const std::list<ScriptFunction> *functions,
                                          bool editable) {
  wxPGProperty *user = AppendGroup(u"User Function");
  if (functions != nullptr)
    for (const ScriptFunction &function : *functions) {
      const CString name(function.name);
      ChoiceTextProperty *row = ListRow(name, name, user->GetName(), u"사용자 함수를 지정합니다.");
      if (editable) {
        CString remove;
        remove.Format(u"<Delete> %s", name);
        row->AddOption(ToWx(remove));
        row->AddOption("<Edit Code>");
      } else {
        row->AddOption("<Show Script>");
      }
      GetGrid()->AppendIn(user, row);
    }
  if (editable) {
    ChoiceTextProperty *row =
        ListRow(u"New", u"<New Function>", user->GetName(), u"사용자 함수를 지정합니다.");
    row->AddOption("<New>");
    GetGrid()->AppendIn(user, row);
  }
}

// Brings the row in place to the state that AddEventItems gives an editable event without a
// handler, so the tab need not be rebuilt. If the row is not found or is of another kind, nothing
// happens.
void CPropertiesWnd::ShowEventHandlerRemoved(const EditedRow &row, const CString &function) {
  if (auto *shown = dynamic_cast<ChoiceTextProperty *>(FindRow(row))) {
    // The old options go first, or delete and edit would stay on offer for a function that is
    // gone.
    shown->RemoveAllOptions();
    shown->SetValue(wxString());
    shown->AddOption(ToWx(u"<Add> " + function));
    shown->AllowEdit(false);
  }
}
