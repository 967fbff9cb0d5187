// The pane's struct declaration mode and the member rows of a struct value: one row per member,
// showing the owner's value or, without owner, the member's initial value; an edited row of the
// mode changes that initial value in the project's struct registry.
#include "app/PropertiesWnd.h"

#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/StructItem.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <wx/propgrid/propgrid.h>

#include <vector>

namespace {

// Member type codes as StructMemberItem::type holds them. A struct member opens a group and
// recurses into its nestedType; the two character codes let a whole array show and store as one
// text.
constexpr int kStructCode = 5;
constexpr int kCharCode = 8;
constexpr int kWideCharCode = 11;
// Kinds of the explorer's struct items: of a global header, of a task module's header.
constexpr int kGlobalHeaderStruct = 4;
constexpr int kTaskHeaderStruct = 5;

void Tell(const CString &text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// Tests the element type alone, so a single character passes too. Where the difference matters,
// callers also check that dimensions is not empty.
bool IsCharArray(const StructMemberItem &member) {
  return member.type == kCharCode || member.type == kWideCharCode;
}

// A member's element at a byte offset of the owner's value, as its kind reads it; whole text
// for a character array.
CString OwnerValue(CSvgNodeBase *owner, int offset, const StructMemberItem &member) {
  const bool text = IsCharArray(member) && !member.dimensions.empty();
  switch (owner->Get_pg_type()) {
  case DEF_NODE_PG_ATTRIBUTE:
  case DEF_NODE_PG_PIN:
    // The value interface is reached by a checked cast, and a node without it yields an empty
    // value. The symbol and link cases below rely on the pg type alone to name the concrete class.
    if (auto *value = dynamic_cast<CValueNodeData *>(owner))
      return text ? value->GetValueByOffsetFromChar(offset, member.type)
                  : value->GetValueByOffset(offset, member.type);
    return CString();
  case DEF_NODE_SYMBOL: {
    auto *symbol = static_cast<CSvgNodeSymbol *>(owner);
    return text ? symbol->GetValueByOffsetFromChar(offset, member.type)
                : symbol->GetValueByOffset(offset, member.type);
  }
  case DEF_NODE_PG_LINK: {
    auto *link = static_cast<CSvgNodePgLink *>(owner);
    return text ? link->GetValueByOffsetFromChar(offset, member.type)
                : link->GetValueByOffset(offset, member.type);
  }
  default:
    return CString();
  }
}

// "type prefix.name" below a prefix, else "type name"; suffix follows the name.
CString MemberLabel(const StructMemberItem &member, const CString &prefix, const CString &suffix) {
  // UpdateStructProperty takes this form apart again, so the blank before the path and the dots
  // within it must stay. Type "float", prefix "pos" and name "x" give "float pos.x".
  return member.typeName + u" " + (prefix.IsEmpty() ? CString() : prefix + u".") + member.name +
         suffix;
}

// The result points into the item's own member list, so a write through it changes the registry
// entry itself. A null item is accepted because a path may go on below a member that has no nested
// struct.
StructMemberItem *FindMember(StructItem *item, const CString &name) {
  if (item == nullptr)
    return nullptr;
  for (StructMemberItem &member : item->members)
    if (member.name == name)
      return &member;
  return nullptr;
}

} // namespace

// Counts only non-empty items, split at commas or semicolons: "1;;2" has "2" at index 1. An index
// past the last item gives an empty string.
CString CPropertiesWnd::GetInitialElement(const CString &text, int index) {
  // Tokenize passes over empty items.
  int pos = 0;
  for (CString item = text.Tokenize(u",;", pos); pos >= 0; item = text.Tokenize(u",;", pos))
    if (index-- == 0)
      return item;
  return CString();
}

// Rebuilds the whole list with semicolons, whichever separators it had. For "1,2", index 3 and
// value "9", the loop writes 1, 2, a zero for the gap and then 9, giving "1;2;0;9".
CString CPropertiesWnd::ReplaceInitialElement(const CString &text, int index,
                                              const CString &value) {
  if (index < 0)
    return text;
  CString result;
  for (int i = 0;; ++i) {
    const CString item = GetInitialElement(text, i);
    // An empty item ends the loop only beyond the index. Up to there it means the text is too
    // short and has to be extended.
    if (item.IsEmpty() && i > index)
      break;
    // Past the text's items the gap up to the index is filled with zeros.
    result += (i == index ? value : item.IsEmpty() ? CString(u"0") : item) + u";";
  }
  result.TrimRight(u';');
  return result;
}

// Adds one level of rows and calls itself for nested structs. base is the byte offset of this
// struct within the owner's value and prefix the member path leading to it; without an owner the
// offsets are still computed but no value is read by them.
void CPropertiesWnd::AddStructMemberItems(wxPGProperty *parent, StructItem *item,
                                          const CString &prefix, CSvgNodeBase *owner, int base,
                                          bool editable) {
  // Without a layout only this level is given up: the caller's loop goes on with its next member.
  if (item == nullptr) {
    CString text;
    if (owner != nullptr)
      text.Format(u"%s %s - There is no structure information for the variable.", owner->Get_type(),
                  prefix.GetString());
    else
      text.Format(u"%s - There is no structure information for the variable.", prefix.GetString());
    Tell(text);
    return;
  }
  int offset = base;
  for (const StructMemberItem &member : item->members) {
    // With base 8 and two members of 4 bytes each, the rows read at offsets 8 and 12.
    const int memberOffset = offset;
    // Hidden members still take their room.
    offset += member.size;
    if (!member.visible)
      continue;
    bool rowEditable = editable;
    // The empty prefix limits these read-only names to the outermost struct; members of the same
    // name in a nested struct keep the caller's setting.
    if (prefix.IsEmpty() && (member.name == u"*from" || member.name == u"*to" ||
                             (item->derived && (member.name == u"id" || member.name == u"type"))))
      rowEditable = false;
    const std::vector<int> dims(member.dimensions.begin(), member.dimensions.end());
    // The registry sized the member, so the product of its dimensions is bounded.
    int count = 1;
    for (int size : dims)
      count *= size;
    if (member.type == kStructCode) {
      // The path grows with each level, so a row deep inside can be found again from its label
      // alone.
      const CString subPrefix = prefix.IsEmpty() ? member.name : prefix + u"." + member.name;
      const CString typeAndName = member.typeName + u" " + member.name;
      if (member.dimensions.empty()) {
        wxPGProperty *group = AppendVariableRow(parent, typeAndName, {}, true);
        group->Enable(editable);
        AddStructMemberItems(group, member.nestedType, subPrefix, owner, memberOffset, editable);
        GetGrid()->Collapse(group);
        continue;
      }
      wxPGProperty *array = AppendVariableRow(parent, typeAndName + member.dimensionText, {}, true);
      array->Enable(editable);
      for (int k = 0; k < count; ++k) {
        const CString index = FlatIndexToSubscripts(dims, k);
        wxPGProperty *group = AppendVariableRow(array, typeAndName + index, {}, true);
        group->Enable(editable);
        // Each element is a struct of its own at a fixed stride: with memberOffset 8 and
        // elementSize 12, element 2 starts at 32. Its subscripts join the prefix, as in
        // "pos[2].x".
        AddStructMemberItems(group, member.nestedType, subPrefix + index, owner,
                             memberOffset + k * member.elementSize, editable);
        GetGrid()->Collapse(group);
      }
      GetGrid()->Collapse(array);
      continue;
    }
    // Scalars and character arrays take a single row; a character array shows its dimensions in
    // the label instead of one row per element.
    if (member.dimensions.empty() || IsCharArray(member)) {
      const CString value =
          owner != nullptr ? OwnerValue(owner, memberOffset, member) : member.initial;
      wxPGProperty *row = AppendVariableRow(
          parent, MemberLabel(member, prefix, IsCharArray(member) ? member.dimensionText : u""),
          value, false);
      row->Enable(rowEditable);
      continue;
    }
    wxPGProperty *array = AppendVariableRow(
        parent, member.typeName + u" " + member.name + member.dimensionText, {}, true);
    array->Enable(editable);
    for (int k = 0; k < count; ++k) {
      // Elements beyond the initial text show empty: "1,2" on a member of four elements fills the
      // first two rows only.
      const CString value = owner != nullptr
                                ? OwnerValue(owner, memberOffset + k * member.elementSize, member)
                                : GetInitialElement(member.initial, k);
      wxPGProperty *row = AppendVariableRow(
          array, MemberLabel(member, prefix, FlatIndexToSubscripts(dims, k)), value, false);
      row->Enable(rowEditable);
    }
    GetGrid()->Collapse(array);
  }
}

void CPropertiesWnd::ShowStructDeclaration(const CString &file, const CString &structName,
                                           int kind) {
  // The mode's file and item are what UpdateStructProperty later uses to look the struct up again.
  EnterMode(kModeStruct, file, structName);
  m_nModeKind = kind;
  CString caption;
  caption.Format(u"struct %s", structName.GetString());
  wxPGProperty *group = AppendGroup(caption);
  // Disabling a property also disables the children it already has, so this comes before any
  // member row is added and greys the caption alone.
  group->Enable(false);
  // Any other kind leaves just the caption, without a message.
  if (kind == kGlobalHeaderStruct || kind == kTaskHeaderStruct) {
    bool found = false;
    // The registry item is used only while the worker is parked. A failed lookup is merely noted
    // here and told once the call has returned.
    RunWhileWorkerParked([&] {
      StructItem *item = qmrGetStructItemByFile(file, structName);
      found = item != nullptr;
      if (found)
        AddStructMemberItems(group, item, CString(), nullptr, 0, true);
    });
    if (!found) {
      CString text;
      text.Format(u"Failed to retrieve structure information declared in the file.(%s, %s)",
                  file.GetString(), structName.GetString());
      Tell(text);
    }
  }
  m_pGrid->Refresh();
}

// Follows the label's path through the nested structs and writes to the member named last. A
// nested member belongs to its own struct's declaration, so editing "pos.x" while Tank is shown
// changes Pos itself.
void CPropertiesWnd::UpdateStructProperty(const EditedRow &row) {
  // The member path follows the type, which may itself hold blanks ("unsigned int n").
  CString path = row.name;
  if (const int blank = path.ReverseFind(u' '); blank > 0)
    path = path.Mid(blank + 1);
  bool unknown = false;
  RunWhileWorkerParked([&] {
    // A struct that can't be found ends the edit silently; only a path that doesn't resolve sets
    // unknown.
    StructItem *current = qmrGetStructItemByFile(m_strModeFile, m_strModeItem);
    if (current == nullptr)
      return;
    StructMemberItem *member = nullptr;
    int element = 0;
    int pos = 0;
    // For "pos.x" the first pass finds pos and moves current to its nested struct, and the second
    // finds x there.
    for (CString segment = path.Tokenize(u".", pos); pos >= 0; segment = path.Tokenize(u".", pos)) {
      CString subscripts;
      if (const int bracket = segment.Find(u'['); bracket > 0) {
        subscripts = segment.Mid(bracket);
        segment = segment.Left(bracket);
      }
      member = FindMember(current, segment);
      if (member == nullptr) {
        unknown = true;
        return;
      }
      // A character array is one text: its row stands for the whole array.
      element = 0;
      if (!subscripts.IsEmpty() && !IsCharArray(*member)) {
        // Row-major: the last subscript varies fastest.
        std::vector<int> indices;
        ParseArrayIndices(subscripts, indices);
        // Dimensions 2 and 3 with subscripts [1][2] give 0*2+1 = 1, then 1*3+2 = 5. The index
        // starts anew with each segment, so subscripts of an enclosing struct array don't affect
        // which initial value is replaced.
        for (std::size_t i = 0; i < indices.size() && i < member->dimensions.size(); ++i)
          element = element * member->dimensions[i] + indices[i];
      }
      current = member->nestedType;
    }
    // Reached with no member when the path held no segment at all.
    if (member == nullptr) {
      unknown = true;
      return;
    }
    // Character text is stored whole because it may contain commas or semicolons, which would
    // otherwise split it. A scalar goes through the list form as element 0.
    member->initial = IsCharArray(*member) && !member->dimensions.empty()
                          ? row.value
                          : ReplaceInitialElement(member->initial, element, row.value);
  });
  if (unknown) {
    CString text;
    text.Format(u"error : The structure information was not found. (%s)", path.GetString());
    Tell(text);
  }
}
