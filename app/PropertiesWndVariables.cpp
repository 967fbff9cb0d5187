// The variable tab of a page node: the page's or symbol's variables and pins with their values,
// and what an edit of them does. Values are read and written on the nodes directly.
#include "app/CommandIds.h"
#include "app/PropertiesWnd.h"

#include "app/ChoiceTextProperty.h"
#include "app/DlgPropertyVariable.h"
#include "app/DlgReshapVariable.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/StructValue.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>

#include <memory>
#include <vector>

namespace {

// The type code of a struct. A variable or member with this code is opened into nested rows
// instead of being shown as one value.
constexpr int kStructCode = 5;
const char16_t *const kValueHelp = u"Check the value of the variable.";

// The typed value of a page variable or a pin, as the rows show it.
struct ShownVariable {
  CString type;
  CString name;
  // The node itself seen as its value, not a copy, so it is valid no longer than the node.
  CValueNodeData *data;
};

// Fills shown from a page variable or a pin. For other nodes it returns false and leaves shown as
// it was.
bool ReadVariable(CSvgNodeBase *node, ShownVariable &shown) {
  if (auto *attribute = dynamic_cast<CSvgNodePgAttribute *>(node)) {
    shown = {attribute->Get_type(), attribute->Get_variable(), attribute};
    return true;
  }
  if (auto *pin = dynamic_cast<CSvgNodePgPin *>(node)) {
    shown = {pin->Get_type(), pin->Get_variable(), pin};
    return true;
  }
  return false;
}

// Arrays of these two character types are shown as one text row instead of one row per element.
constexpr int kCharCode = 8;
constexpr int kWideCharCode = 11;

// A member value at a byte offset of the owner's struct value; empty for an owner without one.
CString OwnerValue(CSvgNodeBase *owner, int offset, int code, bool wholeText) {
  // The three owner kinds are tried in turn, each through its own getters. wholeText selects the
  // getter that reads a character array as one text from the offset on.
  if (auto *data = dynamic_cast<CValueNodeData *>(owner))
    return wholeText ? data->GetValueByOffsetFromChar(offset, code)
                     : data->GetValueByOffset(offset, code);
  if (auto *symbol = dynamic_cast<CSvgNodeSymbol *>(owner))
    return wholeText ? symbol->GetValueByOffsetFromChar(offset, code)
                     : symbol->GetValueByOffset(offset, code);
  if (auto *link = dynamic_cast<CSvgNodePgLink *>(owner))
    return wholeText ? link->GetValueByOffsetFromChar(offset, code)
                     : link->GetValueByOffset(offset, code);
  return CString();
}

// The row name of a member (or of its element): "type prefix.name" under a prefix.
CString MemberLabel(const StructMemberItem &member, const CString &prefix, const CString &tail) {
  // A member id of type int under the prefix box[1] gives "int box[1].id". UpdateVariableProperty
  // splits the label at its last blank to get the path back, so no blank may follow the type.
  return member.typeName + u" " + (prefix.IsEmpty() ? CString() : prefix + u".") + member.name +
         tail;
}

// Members kept from editing at the top of a value: the link's ends, a QmrObject's identity.
bool IsLockedMember(const StructItem &item, const StructMemberItem &member) {
  // Called for members without a prefix, so a nested member that happens to have one of these
  // names stays editable.
  if (member.name == u"*from" || member.name == u"*to")
    return true;
  return item.derived && (member.name == u"id" || member.name == u"type");
}

void ShowNoStructInformation(const CString &type) {
  CString text;
  text.Format(u"variable type(%s) - There is no information for this structure.", type.GetString());
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// The first word of the topmost group's name is the node's id in brackets, the second the kind.
CString GroupKind(const CString &group, bool *missing) {
  // "(p1) Pin" gives Pin and "(u1) Set Attribute" gives Set. An empty name or one that starts with
  // a blank sets missing, while a name of a single word gives an empty kind with missing left
  // false.
  const int blank = group.Find(u' ');
  *missing = group.IsEmpty() || blank == 0;
  if (*missing || blank < 0)
    return CString();
  CString rest = group.Mid(blank + 1);
  const int end = rest.Find(u' ');
  return end < 0 ? rest : rest.Left(end);
}

} // namespace

// A character array is shown as one row labelled with its dimension, and that dimension is no
// valid subscript for writing. The brackets are therefore replaced by the subscripts of the first
// element: char with name[16] becomes name[0].
CString CPropertiesWnd::ApplyCharRule(const CString &type, const CString &path, bool lastBracket) {
  if (type != u"char" && type != u"wchar_t")
    return path;
  // The last bracket keeps the subscripts of enclosing elements, so a[2].name[16] becomes
  // a[2].name[0]. With the first bracket, everything from it on is replaced.
  const int bracket = lastBracket ? path.ReverseFind(u'[') : path.Find(u'[');
  if (bracket <= 0)
    return path;
  std::vector<int> sizes;
  ParseArrayIndices(path.Mid(bracket), sizes);
  return path.Left(bracket) + FlatIndexToSubscripts(sizes, 0);
}

// Adds a category or a value row under parent and returns it, so that callers can disable or
// collapse it. A category ignores value.
wxPGProperty *CPropertiesWnd::AppendVariableRow(wxPGProperty *parent, const CString &label,
                                                const CString &value, bool group) {
  // Labels repeat across groups (a pin and a variable of one name): wx names keep them apart.
  const wxString shown = ToWx(label);
  wxString name = parent->GetName() + "." + shown;
  // Takes the first free number: a second "int x" under one parent is named with "int x#2", a
  // third with "int x#3", while the label shown stays "int x".
  for (int copy = 2; GetGrid()->GetPropertyByName(name) != nullptr; ++copy)
    name = wxString::Format("%s.%s#%d", parent->GetName(), shown, copy);
  wxPGProperty *row = nullptr;
  if (group) {
    row = new wxPropertyCategory(shown, name);
  } else {
    // Converted once and shared by the value rows, as a large struct array can create very many of
    // them.
    static const wxString help = ToWx(CString(kValueHelp));
    row = new wxStringProperty(shown, name, ToWx(value));
    row->SetHelpString(help);
  }
  return GetGrid()->AppendIn(parent, row);
}

// Shows one variable in one of three shapes: a single value row, a struct group with member rows,
// or an array group with a row or struct group per element. Nodes that are neither variable nor
// pin are passed over.
void CPropertiesWnd::AddVariableValueItems(wxPGProperty *parent, CSvgNodeBase *node,
                                           const CString &) {
  ShownVariable shown{};
  if (!ReadVariable(node, shown))
    return;
  const bool isStruct = shown.data->GetVariableType() == kStructCode;
  const int count = shown.data->GetArraySize();
  // An array of one element counts as a scalar here and gets no subscript.
  if (count < 2) {
    if (isStruct) {
      // The group is added before the layout is checked, so a struct without one still appears by
      // name while the message tells why it is empty.
      wxPGProperty *group = AppendVariableRow(parent, shown.type + u" " + shown.name, {}, true);
      if (shown.data->GetStructItem() == nullptr)
        ShowNoStructInformation(shown.type);
      else
        AddStructMemberItems(group, shown.data->GetStructItem(), shown.name, node, 0, true);
      GetGrid()->Collapse(group);
      return;
    }
    AppendVariableRow(parent, shown.type + u" " + shown.name, shown.data->GetValue(0), false);
    return;
  }
  wxPGProperty *array = AppendVariableRow(
      parent, shown.type + u" " + shown.name + shown.data->GetArrayDimension(), {}, true);
  const std::vector<int> dims = shown.data->GetDimsVector();
  const StructItem *item = shown.data->GetStructItem();
  for (int i = 0; i < count; ++i) {
    const CString index = FlatIndexToSubscripts(dims, i);
    const CString label = shown.type + u" " + shown.name + index;
    if (isStruct) {
      wxPGProperty *element = AppendVariableRow(array, label, {}, true);
      // Each element's members lie one struct size after the previous element's.
      if (item != nullptr) {
        // With a struct size of 24, the members of element 2 start at byte 48. The prefix carries
        // the subscript, so their labels read name[2].member.
        AddStructMemberItems(element, item, shown.name + index, node, i * item->size, true);
        GetGrid()->Collapse(element);
      }
    } else
      AppendVariableRow(array, label, shown.data->GetValue(i), false);
  }
  GetGrid()->Collapse(array);
  // Told once after the loop, not once per element.
  if (isStruct && shown.data->GetStructItem() == nullptr)
    ShowNoStructInformation(shown.type);
}

// Adds the rows of one struct and calls itself for nested ones. base is the byte where this struct
// starts in the owner's value, and prefix is the path that leads to it. Without an owner the rows
// show the initial values from the struct's definition.
void CPropertiesWnd::AddStructMemberItems(wxPGProperty *parent, const StructItem *item,
                                          const CString &prefix, CSvgNodeBase *owner, int base,
                                          bool editable) {
  if (item == nullptr) {
    CString text;
    if (owner != nullptr)
      text.Format(u"%s %s - There is no structure information for the variable.",
                  CString(owner->Get_type()), prefix);
    else
      text.Format(u"%s - There is no structure information for the variable.", prefix);
    qm::MessageBox(text, CString(), qm::MB_OK);
    return;
  }
  int offset = base;
  for (const StructMemberItem &member : item->members) {
    const int at = offset;
    // Offsets advance over every member, hidden ones included.
    offset += member.size;
    if (!member.visible)
      continue;
    // Locking applies at the top of a link's or symbol's own struct, where the prefix is empty.
    // Variables and pins pass their name as prefix, so it does not touch them.
    const bool rowEditable = editable && !(prefix.IsEmpty() && IsLockedMember(*item, member));
    // The member's size is its element size times its element count.
    const int count = member.elementSize > 0 ? member.size / member.elementSize : 1;
    const bool isArray = !member.dimensions.empty();
    if (member.type == kStructCode) {
      // The path grows by one name per level and gets no leading point at the top.
      const CString nested = prefix.IsEmpty() ? member.name : prefix + u"." + member.name;
      if (!isArray) {
        wxPGProperty *group =
            AppendVariableRow(parent, member.typeName + u" " + member.name, {}, true);
        group->Enable(editable);
        // The nested struct starts at at. offset has already moved past this member.
        AddStructMemberItems(group, member.nestedType, nested, owner, at, editable);
        GetGrid()->Collapse(group);
        continue;
      }
      wxPGProperty *array = AppendVariableRow(
          parent, member.typeName + u" " + member.name + member.dimensionText, {}, true);
      array->Enable(editable);
      for (int k = 0; k < count; ++k) {
        const CString index = FlatIndexToSubscripts(member.dimensions, k);
        wxPGProperty *element =
            AppendVariableRow(array, member.typeName + u" " + member.name + index, {}, true);
        element->Enable(editable);
        // With at 16 and an element size of 8, element 3 starts at byte 40.
        AddStructMemberItems(element, member.nestedType, nested + index, owner,
                             at + k * member.elementSize, editable);
        GetGrid()->Collapse(element);
      }
      GetGrid()->Collapse(array);
      continue;
    }
    if (!isArray) {
      // A value is read from the owner's bytes at this offset, so the member sizes have to match
      // the layout of the value held there.
      const CString value =
          owner != nullptr ? OwnerValue(owner, at, member.type, false) : member.initial;
      AppendVariableRow(parent, MemberLabel(member, prefix, {}), value, false)->Enable(rowEditable);
      continue;
    }
    if (member.type == kCharCode || member.type == kWideCharCode) {
      const CString value =
          owner != nullptr ? OwnerValue(owner, at, member.type, true) : member.initial;
      // The label ends in the dimension, such as [16], not in a subscript. ApplyCharRule turns it
      // into the first element's subscript when the row of a use, pin or link is edited.
      AppendVariableRow(parent, MemberLabel(member, prefix, member.dimensionText), value, false)
          ->Enable(rowEditable);
      continue;
    }
    wxPGProperty *array = AppendVariableRow(
        parent, member.typeName + u" " + member.name + member.dimensionText, {}, true);
    array->Enable(editable);
    for (int k = 0; k < count; ++k) {
      const CString index = FlatIndexToSubscripts(member.dimensions, k);
      // Without an owner, element k shows field k of the member's initial text.
      const CString value = owner != nullptr
                                ? OwnerValue(owner, at + k * member.elementSize, member.type, false)
                                : GetInitialValueField(member.initial, k);
      AppendVariableRow(array, MemberLabel(member, prefix, index), value, false)
          ->Enable(rowEditable);
    }
    GetGrid()->Collapse(array);
  }
}

// Adds the pins of a symbol being edited. For a page it returns without adding a group.
void CPropertiesWnd::AddPinValueGroup(CSvgNodeBase *node) {
  if (node->Get_pg_type() != DEF_NODE_SYMBOL)
    return;
  wxPGProperty *group = AppendGroup(u"(" + CString(node->Get_id()) + u") Pin");
  for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_PIN)
      AddVariableValueItems(group, child, CString());
}

// Builds the tab of a use node: the symbol's struct and pins, its variables greyed out, then the
// values this use sets for them. The second word of each group name is what GroupKind reads, so
// UpdateVariableProperty depends on these names.
void CPropertiesWnd::AddUseVariableGroups(CSvgNodeBase *use) {
  const CString id = use->Get_id();
  CSvgNodeBase *first = use->GetFirstChild();
  wxPGProperty *pins = nullptr;
  if (first != nullptr && first->Get_pg_type() == DEF_NODE_SYMBOL) {
    auto *symbol = dynamic_cast<CSvgNodeSymbol *>(first);
    if (symbol != nullptr && symbol->GetStructItem() != nullptr) {
      wxPGProperty *group = AppendGroup(u"(" + id + u") struct");
      AddStructMemberItems(group, symbol->GetStructItem(), CString(), symbol, 0, true);
      GetGrid()->Expand(group);
    }
    pins = AppendGroup(u"(" + id + u") Pin");
  }
  // pins is set just when first is a symbol, so this condition also guards the access to first.
  for (CSvgNodeBase *child = pins != nullptr ? first->GetFirstChild() : nullptr; child != nullptr;
       child = child->GetNextSibling()) {
    auto *pin = dynamic_cast<CSvgNodePgPin *>(child);
    if (pin == nullptr)
      continue;
    if (!pin->Get_auto()) {
      AddVariableValueItems(pins, pin, CString());
      continue;
    }
    // A pin marked auto shows its auto interface in place of the type, and a command to reshape
    // it. UpdateVariableProperty compares the option text literally and opens the dialog.
    const CString label = CString(pin->Get_auto_interface()) + u" " + pin->Get_variable();
    auto *row = new ChoiceTextProperty(ToWx(label), pins->GetName() + "." + ToWx(label),
                                       ToWx(CString(pin->GetValue(0))));
    row->AddOption("<Modify Shape>");
    row->AllowEdit(false);
    GetGrid()->AppendIn(pins, row);
  }

  // The symbol's own variables, shown greyed: the use node sets them through its instance values.
  wxPGProperty *attributes = AppendGroup(u"(" + id + u") Attribute");
  // Unlike the struct and pin groups, which need the symbol as first child, the variables are
  // taken from the first symbol among the children.
  CSvgNodeBase *symbol = first;
  while (symbol != nullptr && symbol->Get_pg_type() != DEF_NODE_SYMBOL)
    symbol = symbol->GetNextSibling();
  std::vector<CSvgNodePgAttribute *> kept;
  for (CSvgNodeBase *child = symbol != nullptr ? symbol->GetFirstChild() : nullptr;
       child != nullptr; child = child->GetNextSibling())
    if (auto *attribute = dynamic_cast<CSvgNodePgAttribute *>(child)) {
      AddVariableValueItems(attributes, attribute, CString());
      // A single struct without a layout was already reported by AddVariableValueItems, so it gets
      // no row in the Set group below and no second message.
      const bool scalarWithoutItem = attribute->GetVariableType() == kStructCode &&
                                     attribute->GetArraySize() < 2 &&
                                     attribute->GetStructItem() == nullptr;
      if (!scalarWithoutItem)
        kept.push_back(attribute);
    }
  // Done after the rows are in, so that the group is disabled together with them.
  GetGrid()->EnableProperty(attributes, false);

  wxPGProperty *instance = AppendGroup(u"(" + id + u") Set Attribute");
  for (CSvgNodePgAttribute *attribute : kept) {
    const CString type = attribute->Get_type();
    const CString name = attribute->Get_variable();
    // The instance values are stored under the variable's name with # in front.
    const CString key = u"#" + name;
    const bool isStruct = attribute->GetVariableType() == kStructCode;
    if (isStruct && attribute->GetStructItem() == nullptr) {
      AppendVariableRow(instance, u"#" + type + u" " + name + attribute->GetArrayDimension(), {},
                        true);
      ShowNoStructInformation(type);
      continue;
    }
    std::vector<CSvgNodePgSetAttribute *> matches;
    for (CSvgNodeBase *child = use->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
      if (auto *set = dynamic_cast<CSvgNodePgSetAttribute *>(child)) {
        CString variable = set->Get_variable();
        // A set node for an array may carry subscripts: "#speed[4]" is cut to "#speed" so that it
        // matches the variable speed.
        if (const int bracket = variable.Find(u'['); bracket > 0)
          variable = variable.Left(bracket);
        if (variable == key)
          matches.push_back(set);
      }
    const int count = attribute->GetArraySize();
    const std::vector<int> dims = attribute->GetDimsVector();
    // Adds the rows for one set node, or for none. Without one, a scalar shows the symbol's own
    // value, while a struct and the elements of an array stay blank.
    auto addRows = [&](CSvgNodePgSetAttribute *set) {
      if (count < 2) {
        const CString shown = set != nullptr ? set->Get_value()
                              : isStruct     ? CString()
                                             : CString(attribute->GetValue(0));
        AppendVariableRow(instance, u"#" + type + u" " + name, shown, false);
        return;
      }
      wxPGProperty *array = AppendVariableRow(
          instance, u"#" + type + u" " + name + attribute->GetArrayDimension(), {}, true);
      for (int i = 0; i < count; ++i)
        AppendVariableRow(array, u"#" + type + u" " + name + FlatIndexToSubscripts(dims, i),
                          set != nullptr ? set->Get_valueByIndex(i) : CString(), false);
      GetGrid()->Collapse(array);
    };
    if (matches.empty())
      addRows(nullptr);
    // Several set nodes for one variable each get their own rows. AppendVariableRow keeps the
    // names of these equal labels apart.
    for (CSvgNodePgSetAttribute *set : matches)
      addRows(set);
  }
}

// Chooses the groups by node type: a use shows its symbol, a polyline the struct of its link, a
// page or symbol its own variables and the row that adds one. Other types get nothing.
void CPropertiesWnd::AddVariableTabGroups(CSvgNodeBase *node) {
  SetPropListFont();
  const int code = node->Get_pg_type();
  if (code == DEF_NODE_USE) {
    AddUseVariableGroups(node);
    return;
  }
  if (code == DEF_NODE_POLYLINE) {
    // The link is expected as the polyline's first child. A plain polyline, or a link without a
    // struct, leaves the tab without groups.
    auto *link = dynamic_cast<CSvgNodePgLink *>(node->GetFirstChild());
    if (link != nullptr && link->GetStructItem() != nullptr) {
      wxPGProperty *group = AppendGroup(u"(" + CString(link->Get_id()) + u") struct");
      AddStructMemberItems(group, link->GetStructItem(), CString(), link, 0, true);
      GetGrid()->Expand(group);
    }
    return;
  }
  if (code != DEF_NODE_SVG && code != DEF_NODE_SYMBOL)
    return;
  AddPinValueGroup(node);
  wxPGProperty *group = AppendGroup(u"(" + CString(node->Get_id()) + u") Attribute");
  for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE)
      AddVariableValueItems(group, child, CString());
  // UpdateVariableProperty and KeepContextRow recognise this row by its label, and the command by
  // its text, so the strings must change together.
  auto *add = new ChoiceTextProperty("*New", group->GetName() + ".*New", wxString());
  add->AddOption("<Add Variable>");
  add->AllowEdit(true);
  add->SetHelpString(ToWx(CString(u"use의 외부인터페이스 입니다.")));
  GetGrid()->AppendIn(group, add);
}

// Works out from the labels alone what was edited: the group name gives the kind, the row name the
// type and path. Values are written while the worker is parked, and dialogs, messages and
// rebuilding of the rows stay outside that.
void CPropertiesWnd::UpdateVariableProperty(CSvgNodeBase *node, const EditedRow &row) {
  bool missing = false;
  const CString kind = GroupKind(row.group, &missing);
  if (missing) {
    qm::MessageBox(u"Property Group Error", CString(), qm::MB_OK);
    return;
  }
  // A group name of one word is passed over without a message, unlike a missing one.
  if (kind.IsEmpty())
    return;
  // Splitting at the last blank keeps types of several words whole: "unsigned int box.id" gives
  // the type "unsigned int" and the path "box.id".
  const int blank = row.name.ReverseFind(u' ');
  const CString path = blank < 0 ? row.name : row.name.Mid(blank + 1);
  const CString type = blank < 0 ? CString() : row.name.Left(blank);
  CSvgHandler *handler = node->GetSvgHandler();
  if (kind == u"Attribute") {
    if (row.name == u"*New") {
      if (row.value == u"<Add Variable>")
        AddVariableByDialog(node, row);
      return;
    }
    if (handler == nullptr)
      return;
    if (row.value == u"<Modify>") {
      ModifyVariableByDialog(node, path);
      return;
    }
    bool rebuild = false;
    RunWhileWorkerParked([&] {
      // The current node may have changed before the worker was parked, so it is compared again
      // here. The edit is dropped if the pane's node is no longer current. The other parked steps
      // do the same.
      if (GetCurrentNode() != node)
        return;
      if (row.value == u"<Delete>") {
        handler->DeletePgAttribute(node, path.GetString());
        rebuild = true;
      } else {
        handler->SetValuePgAttribute(node, path.GetString(), row.value.GetString());
      }
    });
    // A deletion leaves rows without a variable, so they are built again. A plain value change
    // keeps the rows as they are.
    if (rebuild)
      ShowSvgNode(node);
    return;
  }
  if (kind == u"Pin") {
    const int code = node->Get_pg_type();
    if (row.value == u"<Modify Shape>") {
      if (code == DEF_NODE_USE && handler != nullptr)
        ReshapePinByDialog(node, path);
      // Also runs after a cancelled dialog, because the row's value is then the command text and
      // not the pin's value.
      ShowSvgNode(node);
      return;
    }
    if ((code != DEF_NODE_USE && code != DEF_NODE_SYMBOL) || handler == nullptr)
      return;
    RunWhileWorkerParked([&] {
      // The pin is looked up by the path as shown, before the character rule rewrites its
      // subscripts.
      if (GetCurrentNode() != node ||
          handler->GetSymbolPinAttribute(node, path.GetString()) == nullptr)
        return;
      const CString target = ApplyCharRule(type, path, true);
      handler->SetUsePinValue(node, target.GetString(), row.value.GetString());
    });
    return;
  }
  if (kind == u"Set") {
    auto *use = dynamic_cast<CSvgNodeUse *>(node);
    if (use == nullptr || handler == nullptr)
      return;
    RunWhileWorkerParked([&] {
      // The label "#int speed" gives the path speed, as its # stands before the type. It is put
      // back here because the instance value is stored as #speed.
      if (GetCurrentNode() == node)
        handler->SetUseInterface(use, (u"#" + path).GetString(), row.value.GetString());
    });
    ShowSvgNode(node);
    return;
  }
  if (kind != u"struct") {
    qm::MessageBox(u"Property Group Error", CString(), qm::MB_OK);
    return;
  }
  // applies tells that a setter was tried, set that it succeeded. The message needs both, so an
  // edit dropped because the node changed stays silent.
  bool applies = false;
  bool set = false;
  RunWhileWorkerParked([&] {
    if (GetCurrentNode() != node)
      return;
    // A use writes into the struct of its symbol. Otherwise the node must be a polyline whose
    // first child is a link, the same pairing AddVariableTabGroups uses for the struct group.
    if (auto *use = dynamic_cast<CSvgNodeUse *>(node); use != nullptr && handler != nullptr) {
      applies = true;
      set = handler->SetUseStructValue(use, ApplyCharRule(type, path, true).GetString(),
                                       row.value.GetString());
    } else if (auto *link = dynamic_cast<CSvgNodePgLink *>(node->GetFirstChild());
               link != nullptr && node->Get_pg_type() == DEF_NODE_POLYLINE) {
      applies = true;
      set = link->SetValueByName(ApplyCharRule(type, path, false), row.value);
    }
  });
  if (applies && !set) {
    CString message;
    message.Format(u"%s - Initial value could not be set.", row.name);
    qm::MessageBox(message, CString(), qm::MB_OK);
  }
}

// The dialog is given the node itself. After OK the rows are built again, and after a cancel just
// the *New row is put back.
void CPropertiesWnd::AddVariableByDialog(CSvgNodeBase *node, const EditedRow &row) {
  CDlgPropertyVariable dialog(this, node, false, CString(), CString());
  if (dialog.ShowModal() == wxID_OK) {
    ShowSvgNode(node);
    return;
  }
  // The row is looked up again after the dialog instead of being kept as a pointer. The cast gives
  // null both for a row that is gone and for one of another type.
  auto *add = dynamic_cast<ChoiceTextProperty *>(FindRow(row));
  if (add == nullptr)
    return;
  add->RemoveAllOptions();
  // After a cancel the row still holds the picked command as its value, so it is emptied and the
  // option offered anew.
  add->SetValue(wxString());
  add->AddOption("<Add Variable>");
  add->AllowEdit(false);
  GetGrid()->RefreshProperty(add);
}

// Copies the variable's texts while the worker is parked and opens the dialog after that. The
// dialog therefore holds no pointer to the variable, and the worker is not kept waiting while it
// is open.
void CPropertiesWnd::ModifyVariableByDialog(CSvgNodeBase *node, const CString &path) {
  CString type;
  CString name;
  CString initial;
  CString description;
  bool found = false;
  RunWhileWorkerParked([&] {
    CSvgHandler *handler = GetCurrentNode() == node ? node->GetSvgHandler() : nullptr;
    CSvgNodePgAttribute *variable =
        handler != nullptr ? handler->GetPgAttribute(node, path.GetString()) : nullptr;
    found = variable != nullptr;
    if (!found)
      return;
    type = variable->Get_type();
    name = variable->Get_variable();
    initial = variable->Get_initial();
    description = variable->Get_desc();
  });
  if (!found) {
    qm::MessageBox(u"No related property information was found.", CString(), qm::MB_OK);
    return;
  }
  CDlgPropertyVariable dialog(this, node, true, type, name, initial, description);
  dialog.ShowModal();
  // Runs whatever the dialog's result, since the row's value was replaced by the command that
  // opened it.
  ShowSvgNode(node);
}

// Works in three steps: find the pin and build the dialog with the worker parked, show it with the
// worker running, then park again to write the result. The pin's hidden transfer text is set last.
void CPropertiesWnd::ReshapePinByDialog(CSvgNodeBase *node, const CString &path) {
  CSvgNodePgPin *pin = nullptr;
  std::unique_ptr<CDlgReshapVariable> dialog;
  RunWhileWorkerParked([&] {
    CSvgHandler *handler = GetCurrentNode() == node ? node->GetSvgHandler() : nullptr;
    pin = handler != nullptr ? handler->GetSymbolPinAttribute(node, path.GetString()) : nullptr;
    if (pin != nullptr)
      dialog = std::make_unique<CDlgReshapVariable>(this, pin);
  });
  // No dialog was built if the node changed or the path names no pin.
  if (dialog == nullptr || dialog->ShowModal() != wxID_OK)
    return;
  CSvgHandler *handler = nullptr;
  RunWhileWorkerParked([&] {
    // The worker ran while the dialog was open: the pin counts only if it is still there.
    handler = GetCurrentNode() == node ? node->GetSvgHandler() : nullptr;
    // The old pointer is just compared, not followed, so a pin that has gone meanwhile is not
    // touched. A null handler tells the last step that nothing was written.
    if (handler == nullptr || handler->GetSymbolPinAttribute(node, path.GetString()) != pin) {
      handler = nullptr;
      return;
    }
    pin->SetReShapeValue(dialog->GetType(), dialog->GetDimension(), dialog->GetValues());
  });
  // Follows a written shape and nothing else. An unticked hidden transfer passes an empty text.
  if (handler != nullptr)
    qmrSetHiddenTransfer(handler, pin,
                         dialog->GetHiddenTransfer() ? dialog->GetHiddenTransferText() : CString());
}

// Remembers the row under the mouse if it belongs to a variable that can be deleted. A copy of the
// row's texts is kept, not the wx pointer, so it stays usable if the grid is rebuilt.
bool CPropertiesWnd::KeepContextRow(wxPGProperty *row) {
  // Cleared first, so that a refused row does not leave an earlier one as the target of the delete
  // command.
  m_bContextRow = false;
  CSvgNodeBase *node = GetCurrentNode();
  if (m_nTab != kTabVariables || row == nullptr || node == nullptr)
    return false;
  const EditedRow edited = ReadRow(row);
  bool missing = false;
  // The top group itself names no variable.
  const bool topGroup = DepthOf(row) == 0;
  // A missing group name needs no check of its own, as its kind is empty and so differs from
  // Attribute.
  if (GroupKind(edited.group, &missing) != u"Attribute" || edited.name == u"*New" || topGroup)
    return false;
  // A use node's Attribute rows show the symbol's variables, which the use node cannot delete.
  if (node->Get_pg_type() == DEF_NODE_USE)
    return false;
  m_contextRow = edited;
  m_bContextRow = true;
  return true;
}

// Returns 1 whether or not a menu was shown. The menu command carries no row, so KeepContextRow
// has to run before it.
int CPropertiesWnd::OnPropertyContextMenu(wxPGProperty *row) {
  if (!KeepContextRow(row))
    return 1;
  wxMenu menu;
  menu.Append(ID_DELETE_VARIABLE, "Delete Variable");
  PopupMenu(&menu);
  return 1;
}

// Deletes the variable remembered by KeepContextRow and does nothing without one.
void CPropertiesWnd::OnDeleteVariable() {
  if (!m_bContextRow)
    return;
  // Cleared before the work, so one remembered row leads to one deletion at most.
  m_bContextRow = false;
  const int blank = m_contextRow.name.ReverseFind(u' ');
  // "int box[1].id" is cut to "box[1].id" here, then to "box[1]" at the point and to "box" at the
  // bracket.
  CString name = blank < 0 ? m_contextRow.name : m_contextRow.name.Mid(blank + 1);
  // Any row of a variable (an element, a member) deletes the whole variable.
  for (const char16_t mark : {u'.', u'['})
    if (const int at = name.Find(mark); at >= 0)
      name = name.Left(at);
  CSvgNodeBase *node = GetCurrentNode();
  if (node == nullptr)
    return;
  // The node is compared again with the worker parked, so a page change in between cancels the
  // deletion.
  RunWhileWorkerParked([&] {
    if (GetCurrentNode() != node)
      return;
    if (CSvgHandler *handler = node->GetSvgHandler())
      handler->DeletePgAttribute(node, name.GetString());
  });
  ShowSvgNode(node);
}
