/*
 * Shows variables as rows of a tree table, refreshes the top rows on a timer and writes edited
 * values back into the variables' memory. A name is resolved through the C API into a descriptor,
 * which m_records keeps under its key, and BuildRows makes the rows from it. Refreshing, editing
 * and deleting find that descriptor again by the text of the row. Value rows also leave their
 * address and type in m_targets, for edits that no descriptor covers. One watcher at a time is
 * current in the shared registry, which its background colour shows.
 */
#include "tutorbay/WatcherWindow.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"
#include "sdk/quillmar/QmrApi.h"
#include "tutorbay/DialogControls.h"
#include "tutorbay/EngineThread.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/ValueText.h"
#include "tutorbay/WatchValues.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace tutorbay {

namespace {

constexpr int kTableId = 10021;
constexpr int kRefreshTimer = 1;
constexpr int kMenuInset = 8;
// The numbers are column positions, so they must keep the order of the header list in the
// constructor.
enum Column { kName = 0, kValue = 1, kType = 2, kUnit = 3, kDescription = 4 };

const wxColour kAmber(255, 191, 40);
const wxColour kGrey(200, 200, 200);
const wxColour kBlack(0, 0, 0);

wxColour MemberColour(const StructMemberItem &member) {
  return wxColour(member.color[0], member.color[1], member.color[2]);
}

// Arrays of these two kinds are shown as one row of text; arrays of the other character kinds get
// a row for each element.
bool IsCharKind(int code) {
  return code == 8 || code == 11;
}

// Includes 27, whose stored pointer is shown as a number and not followed.
bool IsPointerKind(int code) {
  return code >= 27 && code <= 34;
}

// "a.b[2]" gives "a.b"; a key without a bracket gives an empty text, not the key itself.
CString BaseOf(const CString &key) {
  const int bracket = key.Find(u'[');
  return bracket < 0 ? CString() : key.Left(bracket);
}

// Members of the object base that a derived structure never shows.
bool IsHiddenObjectMember(const CString &name) {
  return name == u"id" || name == u"type" || name == u"*from" || name == u"*to";
}

// Starts from the empty descriptor, so a name that is not found keeps type -1, which the callers
// test. Like ResolveVariable it makes the blocking API call, so it must not run while an engine's
// lock is held.
VariableStruct LookupByName(const CString &name) {
  VariableStruct variable = EmptyVariable();
  qmrGetVariablePointer(nullptr, name, &variable);
  return variable;
}

VariableStruct LookupByNode(void *node, const CString &name) {
  VariableStruct variable = EmptyVariable();
  qmrGetVariablePointerByNode(nullptr, static_cast<CSvgNodeBase *>(node), name, &variable);
  return variable;
}

// The id is read as the attribute's value text; when the call fills nothing in, that text is
// "N/A".
CString NodeId(void *node) {
  VariableStruct attribute = EmptyVariable();
  qmrGetAttributeByNode(nullptr, static_cast<CSvgNodeBase *>(node), u"id", &attribute);
  return CString(attribute.value);
}

// Without a member description there are no dimensions, and an edit of a character kind then
// stores one character.
std::vector<std::int32_t> DimensionsOf(const VariableStruct &record) {
  if (const auto *member = static_cast<const StructMemberItem *>(record.pMemberItem))
    return member->dimensions;
  return {};
}

} // namespace

CDlgWatcher::CDlgWatcher(wxWindow *parent, const CString &name)
    : wxDialog(parent, 10012, ToWx(name), wxDefaultPosition, wxSize(680, 360),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_name(name), m_timer(this, kRefreshTimer) {
  StackOverProgram(this);
  SetBackgroundColour(kGrey);
  m_table = new CSymbolTableCtrl(this, kTableId);
  m_table->SetMultiSelect(true);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_table, 1, wxEXPAND | wxALL, 3);
  SetSizer(sizer);
  // Listed in the order of Column, as the index below simply counts up.
  const std::pair<const char16_t *, int> columns[] = {
      {u"Name", 200}, {u"Value", 100}, {u"Type", 80}, {u"Unit", 70}, {u"Description", 200}};
  int index = 0;
  for (const auto &[header, width] : columns)
    m_table->InsertColumn(index++, ToWx(header), width);
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const wxSize client = GetClientSize();
  // Centres the window on the first display by its client size: a screen 1920 wide and a client
  // area 660 wide give 960 - 330 = 630 as the left edge.
  PlaceAt(this, wxPoint(static_cast<int>(std::lround(screen.width * 0.5 - client.x * 0.5)),
                        static_cast<int>(std::lround(screen.height * 0.5 - client.y * 0.5))));

  Bind(wxEVT_MENU, &CDlgWatcher::OnShowTrend, this, kMenuShowTrendItem);
  Bind(wxEVT_MENU, &CDlgWatcher::OnAddVariable, this, kMenuAddVariable);
  Bind(wxEVT_MENU, &CDlgWatcher::OnSaveWatcher, this, kMenuSaveWatcher);
  Bind(wxEVT_MENU, &CDlgWatcher::OnDeleteVariable, this, kMenuDeleteVariable);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent &) { OnCloseWatcher(); }, kMenuCloseWatcher);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { OnCloseWatcher(); });
  Bind(wxEVT_CONTEXT_MENU, &CDlgWatcher::OnContextMenu, this);
  // The tree table answers a right click on its rows, its empty part and its header with
  // events of its own instead of the window's context menu, and keeps the Menu key.
  m_table->Tree()->Bind(wxEVT_TREELIST_ITEM_CONTEXT_MENU,
                        [this](wxTreeListEvent &) { ShowMenu(wxGetMousePosition()); });
  m_table->Tree()->GetDataView()->Bind(
      wxEVT_DATAVIEW_COLUMN_HEADER_RIGHT_CLICK,
      [this](wxDataViewEvent &) { ShowMenu(wxGetMousePosition()); });
  // The dialog sees keys here before the focused control does. While a cell is being edited every
  // key is passed on, so Escape and the Menu key belong to the editor and do not close the window
  // or open the menu.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
    const bool editing = m_table->Editor() != nullptr && m_table->Editor()->HasFocus();
    if (!editing && (event.GetKeyCode() == WXK_MENU ||
                     (event.GetKeyCode() == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT)))
      ShowMenu(wxDefaultPosition);
    else if (!editing && event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
      Close(); // as the close box: the window has no Cancel button for Escape to press
    else
      event.Skip();
  });
  Bind(wxEVT_TIMER, &CDlgWatcher::OnTimer, this, kRefreshTimer);
  Bind(wxEVT_ACTIVATE, &CDlgWatcher::OnActivate, this);
  Bind(wxEVT_MOVE, &CDlgWatcher::OnMove, this);
  Bind(EVT_INSTRUCTOR_MESSAGE, &CDlgWatcher::OnValueEdited, this);
  m_table->Tree()->Bind(wxEVT_TREELIST_SELECTION_CHANGED, [this](wxTreeListEvent &event) {
    wxTreeListItems selected;
    m_table->Tree()->GetSelections(selected);
    // An emptied selection clears m_selected, so that Delete Variable then does nothing.
    m_selected = selected.empty() ? wxTreeListItem() : event.GetItem();
    event.Skip();
  });
  // Milliseconds: the values are read twice a second.
  m_timer.Start(500);
  m_initialised = true;
}

CDlgWatcher::~CDlgWatcher() {
  m_timer.Stop();
  // An activation may arrive between a window's Destroy and its deletion.
  if (Registry().current == this)
    Registry().current = nullptr;
}

void CDlgWatcher::SetWatcherName(const CString &name) {
  m_name = name;
  SetTitle(ToWx(name));
}

// Decides between a whole array and one element. The name before the bracket is looked up first;
// if the rest equals the array's own dimension text, the whole array is meant, otherwise the full
// text is looked up as an element. For an array declared [2][3], "a[2][3]" adds all six elements
// and "a[1][2]" just one. The two cannot be confused, since a subscript equal to the size is out
// of range.
bool CDlgWatcher::AddVariableByNode(void *node, const CString &text) {
  const int bracket = text.Find(u'[');
  VariableStruct record;
  bool whole = false;
  if (bracket >= 0) {
    record = LookupByNode(node, text.Left(bracket));
    whole = text.Mid(bracket) == CString(record.dimension);
    if (!whole)
      record = LookupByNode(node, text);
  } else {
    record = LookupByNode(node, text);
  }
  CString key;
  // The node's id in front keeps variables of the same name in different nodes apart in m_records.
  key.Format(u"%s.%s", NodeId(node), text);
  return AddRecord(key, record, whole);
}

// Makes the same choice between array and element as AddVariableByNode, but by project-wide lookup
// and with the given name as the key.
bool CDlgWatcher::AddVariableByName(const CString &name) {
  const int bracket = name.Find(u'[');
  VariableStruct record;
  bool whole = false;
  if (bracket >= 0) {
    record = LookupByName(name.Left(bracket));
    whole = name.Mid(bracket) == CString(record.dimension);
    if (!whole)
      record = LookupByName(name);
  } else {
    record = LookupByName(name);
  }
  return AddRecord(name, record, whole);
}

// Returns true only when the key is new and its variable was found. A duplicate is refused
// silently, before the type test, while an unknown variable brings up a message.
bool CDlgWatcher::AddRecord(const CString &key, const VariableStruct &record, bool wholeArray) {
  if (m_records.count(key))
    return false;
  if (record.type == -1) {
    qm::MessageBox(kVariableNotFound);
    return false;
  }
  if (key.IsEmpty())
    return false;
  // The descriptor is kept with its value address, so refreshing the top row reads memory directly
  // and needs no new lookup.
  m_records.emplace(key, record);
  BuildRows(key, record, wholeArray);
  // Runs over the whole tree, not just the new rows, so adding a variable also opens rows that the
  // user had collapsed.
  for (wxTreeListItem row = m_table->Tree()->GetFirstItem(); row.IsOk();
       row = m_table->Tree()->GetNextItem(row))
    if (m_table->Tree()->GetFirstChild(row).IsOk())
      m_table->Tree()->Expand(row);
  return true;
}

// An invalid parent means a top-level row. InsertItem takes the colour itself, while a child row
// needs its label and colour recorded in a second step.
wxTreeListItem CDlgWatcher::AddRow(wxTreeListItem parent, const CString &label,
                                   const wxColour &colour) {
  if (!parent.IsOk())
    return m_table->InsertItem(label, colour);
  const wxTreeListItem row = m_table->InsertChild(parent, label);
  m_table->SetItemRecord(row, label, colour);
  return row;
}

void CDlgWatcher::SetCell(wxTreeListItem row, int column, const CString &text,
                          const wxColour &colour) {
  m_table->SetItemText(row, text, column, colour, *wxWHITE, 1);
}

// Fills the value cell and remembers where the value lives. The entry is assigned, not inserted,
// so a row ID met before takes the new address, type and dimensions.
void CDlgWatcher::SetValue(wxTreeListItem row, const CString &text, void *address, int type,
                           std::vector<std::int32_t> dimensions) {
  SetCell(row, kValue, text);
  m_table->SetCellFlag(row, kValue, 0);
  m_targets[row.GetID()] = RowTarget{address, type, std::move(dimensions)};
}

// The first test that fits decides the form of the rows: a structure, a member without dimensions,
// a character array, another member array, and last a variable without a member description. That
// last form takes its type name from the code and its element count from the descriptor. The
// wholeArray flag matters only to the last two, where it chooses between one row per element and a
// single value.
void CDlgWatcher::BuildRows(const CString &key, const VariableStruct &record, bool wholeArray) {
  const auto *member = static_cast<const StructMemberItem *>(record.pMemberItem);
  const auto *structure = static_cast<const StructItem *>(record.pStructItem);
  void *address = record.pValue;
  const int type = record.type;
  const CString base = BaseOf(key);
  if (type == 7)
    return;
  if (type == 5) {
    // The description may come with the descriptor or through the member's own type; with neither,
    // no row is made.
    if (!structure && member)
      structure = member->nestedType;
    if (!structure)
      return;
    const wxTreeListItem row = AddRow(wxTreeListItem(), key, kBlack);
    SetCell(row, kType, structure->name);
    // The empty prefix makes the direct members show their bare names, and offsets count from the
    // start of this structure.
    AddStructMemberRows(structure, row, address, CString(), 0, true);
    return;
  }
  if (member && member->dimensions.empty()) {
    const wxTreeListItem row = AddRow(wxTreeListItem(), key, MemberColour(*member));
    SetValue(row, FormatValueAtOffset(address, 0, type), address, type);
    SetCell(row, kType, member->typeName);
    SetCell(row, kUnit, member->unit);
    SetCell(row, kDescription, member->desc);
    return;
  }
  if (member && IsCharKind(member->type)) {
    const wxTreeListItem row =
        AddRow(wxTreeListItem(), base + member->dimensionText, MemberColour(*member));
    // The member's size in bytes bounds the read, and the dimensions go along so that an edit is
    // cut to the array.
    SetValue(row, CharArrayText(address, 0, type, static_cast<std::size_t>(member->size)), address,
             type, member->dimensions);
    SetCell(row, kType, member->typeName);
    SetCell(row, kUnit, member->unit);
    SetCell(row, kDescription, member->desc);
    return;
  }
  if (member) {
    const wxTreeListItem row = AddRow(wxTreeListItem(), key, kBlack);
    SetCell(row, kType, DataTypeCodeToName(type));
    // The descriptor of a single element is taken to address that element already, so its value is
    // read at offset 0.
    if (!wholeArray) {
      SetValue(row, FormatValueAtOffset(address, 0, type), address, type);
      SetCell(row, kUnit, member->unit);
      SetCell(row, kDescription, member->desc);
      return;
    }
    const int count =
        ElementCount(std::vector<int>(member->dimensions.begin(), member->dimensions.end()));
    for (int i = 0; i < count; ++i) {
      // The label and the address come from the same flat index: with 4-byte elements in a [2][3]
      // array, i = 4 gives offset 16 and the label "[1][1]".
      const std::size_t offset = static_cast<std::size_t>(i) * member->elementSize;
      const wxTreeListItem child = AddRow(
          row,
          base + SubscriptsOf(
                     std::vector<int>(member->dimensions.begin(), member->dimensions.end()), i),
          MemberColour(*member));
      SetValue(child, FormatValueAtOffset(address, offset, type),
               static_cast<unsigned char *>(address) + offset, type);
      SetCell(child, kType, member->typeName);
      SetCell(child, kUnit, member->unit);
      SetCell(child, kDescription, member->desc);
    }
    return;
  }
  const wxTreeListItem row = AddRow(wxTreeListItem(), key, kBlack);
  SetCell(row, kType, DataTypeCodeToName(type));
  const CString dimensionText(record.dimension);
  if (dimensionText.IsEmpty() || !wholeArray) {
    SetValue(row, FormatValueAtOffset(address, 0, type), address, type);
    if (!dimensionText.IsEmpty() && !wholeArray)
      SetCell(row, kType, DataTypeCodeToName(type));
    return;
  }
  const std::vector<int> dimensions = ParseDimensions(dimensionText);
  // A negative size would become a huge offset once converted to size_t. Held at 0, it makes every
  // element row read the first element instead.
  const int size = std::max(0, GetDataTypeSize(type));
  for (int i = 0; i < record.count; ++i) {
    const std::size_t offset = static_cast<std::size_t>(i) * size;
    // The descriptor's count sets the number of rows and the dimension text only labels them; if
    // that text does not parse, every row carries just the base name.
    const wxTreeListItem child = AddRow(row, base + SubscriptsOf(dimensions, i), kBlack);
    SetValue(child, FormatValueAtOffset(address, offset, type),
             static_cast<unsigned char *>(address) + offset, type);
    SetCell(child, kType, DataTypeCodeToName(type));
  }
}

// Walks the members in memory order and calls itself for nested structures. The data pointer stays
// that of the outermost structure throughout, while offset says where the current structure begins
// in it. The prefix carries the path of names, and shown is false below a hidden member. False
// means the walk was stopped after a message; the callers pass it up at once, and rows already
// added stay.
bool CDlgWatcher::AddStructMemberRows(const StructItem *structure, wxTreeListItem parent,
                                      void *data, const CString &prefix, std::size_t offset,
                                      bool shown) {
  if (!structure) {
    CString message;
    message.Format(u"%s - There is no structure information for the variable.", prefix);
    qm::MessageBox(message);
    return false;
  }
  auto *bytes = static_cast<unsigned char *>(data);
  // Inside a nested structure the row shows the path: prefix "m" and name "rpm" give "m.rpm".
  auto labelled = [&](const CString &name) {
    if (prefix.IsEmpty())
      return name;
    CString label;
    label.Format(u"%s.%s", prefix, name);
    return label;
  };
  for (const StructMemberItem &member : structure->members) {
    // A hidden structure hides everything beneath it, because its visibility is passed down as
    // shown.
    bool visible = member.visible && shown;
    if (structure->derived && member.type != 5 && IsHiddenObjectMember(member.name))
      visible = false;
    const wxColour colour = MemberColour(member);
    const std::vector<int> dimensions(member.dimensions.begin(), member.dimensions.end());
    // A row naming the member without a value; hidden members add none and their rows go
    // under the parent's.
    auto header = [&](wxTreeListItem under, const CString &label) {
      if (!visible)
        return under;
      const wxTreeListItem row = AddRow(under, label, colour);
      SetCell(row, kType, member.typeName);
      SetCell(row, kDescription, member.desc);
      return row;
    };
    if (member.type == 5 && dimensions.empty()) {
      const CString label = labelled(member.name);
      const wxTreeListItem row = header(parent, label);
      // A nested structure lies inside its owner, so it gets the same data pointer and the offset
      // reached so far.
      if (!AddStructMemberRows(member.nestedType, row, data, label, offset, visible))
        return false;
    } else if (member.type == 5) {
      const wxTreeListItem arrayRow = header(parent, member.name + member.dimensionText);
      // Elements are stepped with a separate counter, because offset must still be the start of
      // the member when its full size is added at the end of the loop.
      std::size_t element = offset;
      for (int i = 0; i < ElementCount(dimensions); ++i) {
        const CString label = labelled(member.name + SubscriptsOf(dimensions, i));
        const wxTreeListItem row = header(arrayRow, label);
        if (!AddStructMemberRows(member.nestedType, row, data, label, element, visible))
          return false;
        element += static_cast<std::size_t>(member.elementSize);
      }
    } else if (dimensions.empty() || IsCharKind(member.type)) {
      // Tested before visibility, so a null value ends the walk even at a hidden member.
      if (!bytes) {
        qm::MessageBox(u"No nodes were created.");
        return false;
      }
      if (visible) {
        const bool text = !dimensions.empty();
        const wxTreeListItem row = AddRow(
            parent, labelled(text ? member.name + member.dimensionText : member.name), colour);
        // CharArrayText counts its limit from the start of the data, not from the member: an
        // offset of 8 and a size of 16 give the limit 24, which leaves 16 bytes to read.
        SetValue(row,
                 text ? CharArrayText(bytes, offset, member.type,
                                      offset + static_cast<std::size_t>(member.size))
                      : FormatValueAtOffset(bytes, offset, member.type),
                 bytes + offset, member.type, member.dimensions);
        SetCell(row, kType, member.typeName);
        SetCell(row, kUnit, member.unit);
        SetCell(row, kDescription, member.desc);
      }
    } else {
      wxTreeListItem arrayRow = parent;
      if (visible) {
        arrayRow = AddRow(parent, member.name + member.dimensionText, colour);
        SetCell(arrayRow, kType, member.typeName, colour);
        SetCell(arrayRow, kDescription, member.desc, colour);
      }
      std::size_t element = offset;
      for (int i = 0; i < ElementCount(dimensions); ++i) {
        if (!bytes) {
          qm::MessageBox(u"No nodes were created.");
          return false;
        }
        if (visible) {
          const wxTreeListItem row =
              AddRow(arrayRow, labelled(member.name + SubscriptsOf(dimensions, i)), colour);
          SetValue(row, FormatValueAtOffset(bytes, element, member.type), bytes + element,
                   member.type);
          SetCell(row, kType, member.typeName);
          SetCell(row, kUnit, member.unit);
          SetCell(row, kDescription, member.desc);
        }
        element += static_cast<std::size_t>(member.elementSize);
      }
    }
    // Added for hidden members too, or every later address would be wrong. Sizes of 4, 8 and 2 put
    // the members at 0, 4 and 12, so a size must cover all array elements and any padding.
    offset += static_cast<std::size_t>(member.size);
  }
  return true;
}

void CDlgWatcher::SelectRow(wxTreeListItem row) {
  m_table->MarkRows({row});
  m_selected = row;
}

// Compares top-level rows only, so a member row with the same text is not taken for a variable.
// Gives an invalid item when nothing matches.
wxTreeListItem CDlgWatcher::TopRow(const CString &label) const {
  wxTreeListCtrl *tree = m_table->Tree();
  const wxString text = ToWx(label);
  for (wxTreeListItem row = tree->GetFirstChild(tree->GetRootItem()); row.IsOk();
       row = tree->GetNextSibling(row))
    if (tree->GetItemText(row) == text)
      return row;
  return wxTreeListItem();
}

// Reads memory straight from the kept addresses, so it may run only while the runtime does, which
// OnTimer checks. Rows whose text is not a key in m_records are passed over.
void CDlgWatcher::RefreshValues() {
  wxTreeListCtrl *tree = m_table->Tree();
  for (wxTreeListItem row = tree->GetFirstChild(tree->GetRootItem()); row.IsOk();
       row = tree->GetNextSibling(row)) {
    const auto found = m_records.find(FromWx(tree->GetItemText(row)));
    if (found == m_records.end())
      continue;
    const VariableStruct &record = found->second;
    CString text;
    // Character kinds are read as text up to the variable's size; when the descriptor gives no
    // size, that of a single item of the kind is the limit.
    if (record.type >= 8 && record.type <= 13)
      text =
          CharArrayText(record.pValue, 0, record.type,
                        record.size > 0 ? static_cast<std::size_t>(record.size)
                                        : static_cast<std::size_t>(GetDataTypeSize(record.type)));
    else if (IsPointerKind(record.type))
      text = FormatValueAtOffset(record.pValue, 0, record.type);
    else
      text = FormatElementValue(record.pValue, record.type);
    SetCell(row, kValue, text);
    if (CSymbolTableCtrl::ItemRecord *item = m_table->Record(row))
      item->rowFlag = 0;
  }
}

// Takes the first of three routes that fits: the descriptor kept under the row's text, a fresh
// lookup for a member directly below a structure row, or the address remembered when the row was
// built. Only the first two can bring up a message.
void CDlgWatcher::WriteEditedValue(wxTreeListItem row, const CString &text) {
  if (!row.IsOk())
    return;
  wxTreeListCtrl *tree = m_table->Tree();
  const CString label = FromWx(tree->GetItemText(row));
  if (const auto found = m_records.find(label); found != m_records.end()) {
    const VariableStruct &record = found->second;
    if (record.type == -1)
      return;
    if (record.type == 5 || record.type == 7) {
      SetStructMemberByPath(static_cast<const StructItem *>(record.pStructItem), label, text,
                            record.pValue, static_cast<std::size_t>(record.size));
    } else if (IsPointerKind(record.type)) {
      if (const CString error = WriteVariable(record, text); !error.IsEmpty())
        qm::MessageBox(error);
    } else {
      ParseElementValue(record.pValue, record.type, text, DimensionsOf(record));
    }
    return;
  }
  const wxTreeListItem parent = tree->GetItemParent(row);
  // True when the row's grandparent is the hidden root, which means its parent is a top-level row
  // and may have a descriptor.
  const bool firstLevel = parent.IsOk() && tree->GetItemParent(parent) == tree->GetRootItem();
  const auto parentRecord =
      firstLevel ? m_records.find(FromWx(tree->GetItemText(parent))) : m_records.end();
  if (parentRecord != m_records.end() && parentRecord->second.type == 5) {
    // A member directly under a structure row: named through its structure's variable.
    CString path;
    // A row "rpm" below "pump" is looked up as "pump.rpm".
    path.Format(u"%s.%s", FromWx(tree->GetItemText(parent)), label);
    const VariableStruct variable = LookupByName(path);
    if (variable.type == -1) {
      qm::MessageBox(u"해당하는 변수를 찾을 수 없습니다.", CString(), qm::MB_OK | qm::MB_ICONERROR);
      return;
    }
    if (variable.type == 5 || variable.type == 7)
      SetStructMemberByPath(static_cast<const StructItem *>(variable.pStructItem), label, text,
                            variable.pValue, static_cast<std::size_t>(variable.size));
    else
      ParseElementValue(variable.pValue, variable.type, text, DimensionsOf(variable));
    return;
  }
  // Elements and deeper members: the address and type the row was built with.
  if (const auto target = m_targets.find(row.GetID()); target != m_targets.end())
    ParseElementValue(target->second.address, target->second.type, text, target->second.dimensions);
}

// Each label is preceded by a space, so rows "a" and "b" give " a b". Passing an invalid item
// starts the search from the first checked row.
CString CDlgWatcher::MarkedLabels() const {
  CString list;
  for (wxTreeListItem row = m_table->GetNextCheckedItem(wxTreeListItem()); row.IsOk();
       row = m_table->GetNextCheckedItem(row)) {
    list += u" ";
    list += FromWx(m_table->Tree()->GetItemText(row));
  }
  return list;
}

void CDlgWatcher::OnShowTrend(wxCommandEvent &) {
  if (m_table->GetCheckedCount() == 0) {
    qm::MessageBox(u"Error : Select the list column");
    return;
  }
  qmrCreatePopupTrend(1, MarkedLabels(), 0, 0, 0, 0);
}

void CDlgWatcher::OnAddVariable(wxCommandEvent &) {
  DlgAddWindow prompt(this, u"Add variable");
  // A cancelled prompt adds nothing; an unknown name is reported by AddRecord.
  if (prompt.ShowModal() == wxID_OK)
    AddVariableByName(prompt.EnteredName());
}

void CDlgWatcher::OnDeleteVariable(wxCommandEvent &) {
  if (!m_selected.IsOk())
    return;
  // The label is read before the row goes, as it is the key of the descriptor. m_selected is
  // cleared last because it would otherwise name a deleted row.
  m_records.erase(FromWx(m_table->Tree()->GetItemText(m_selected)));
  m_table->DeleteRow(m_selected);
  m_selected = wxTreeListItem();
}

// Hides the window and tells the host, but does not destroy it. The close event ends here without
// Skip, so wx's own close handling does not run either.
void CDlgWatcher::OnCloseWatcher() {
  Hide();
  SendInstructorMessage(Registry().host, kWatcherClosed, this);
}

// Moves the current mark from the previous watcher to this one. The other window's flag is cleared
// before it is recoloured, since ShowCurrentColours picks the colour from that flag.
void CDlgWatcher::MakeCurrent() {
  InstructorRegistry &registry = Registry();
  if (registry.current && registry.current != this) {
    registry.current->m_current = false;
    registry.current->ShowCurrentColours();
  }
  registry.current = this;
  m_current = true;
  ShowCurrentColours();
}

void CDlgWatcher::ShowCurrentColours() {
  SetBackgroundColour(m_current ? kAmber : kGrey);
  Refresh();
}

void CDlgWatcher::OnContextMenu(wxContextMenuEvent &event) {
  ShowMenu(event.GetPosition());
}

// The ids must be those bound in the constructor, as the menu is popped up on this window and its
// commands arrive there.
std::unique_ptr<wxMenu> CDlgWatcher::NewMenu() {
  auto menu = std::make_unique<wxMenu>();
  menu->Append(kMenuShowTrendItem, "Show Trend");
  menu->Append(kMenuAddVariable, "Add Variable");
  menu->Append(kMenuSaveWatcher, "Save Watcher");
  menu->Append(kMenuDeleteVariable, "Delete Variable");
  menu->Append(kMenuCloseWatcher, "Close Watcher");
  return menu;
}

// Opening the menu also makes this watcher the current one, even if no activation came first.
void CDlgWatcher::ShowMenu(const wxPoint &screen) {
  MakeCurrent();
  const std::unique_ptr<wxMenu> menu = NewMenu();
  // From the keyboard the menu opens at the table's top left corner.
  const wxPoint at = screen == wxDefaultPosition
                         ? m_table->GetPosition() + wxPoint(kMenuInset, kMenuInset)
                         : ScreenToClient(screen);
  // PopupMenu takes client coordinates and returns once the menu is closed, so the menu may be
  // freed at the end of this method.
  PopupMenu(menu.get(), at);
}

void CDlgWatcher::OnTimer(wxTimerEvent &) {
  // While the runtime is stopped the variables' memory is not read, and the last values stay on
  // show.
  if (RuntimeRunning()) {
    RefreshValues();
    m_table->Refresh();
  }
  Refresh();
}

void CDlgWatcher::OnActivate(wxActivateEvent &event) {
  // A window already waiting for deletion must not put itself back into the registry as the
  // current one.
  if (event.GetActive() && !IsBeingDeleted() && !wxPendingDelete.Member(this))
    MakeCurrent();
  event.Skip();
}

void CDlgWatcher::OnMove(wxMoveEvent &event) {
  event.Skip();
  const wxRect rect = GetScreenRect();
  // wxRect's right and bottom are the last pixels inside, so 1 is added to store the edges just
  // past them: left 100 and width 680 give 779, stored as 780.
  m_rect = WatchRect{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
}

void CDlgWatcher::OnValueEdited(wxCommandEvent &event) {
  if (event.GetId() != kTableValueEdited) {
    event.Skip();
    return;
  }
  // The event carries the row's model node as client data, and wrapping it in an item gives back
  // the edited row.
  WriteEditedValue(wxTreeListItem(static_cast<wxTreeListModelNode *>(event.GetClientData())),
                   FromWx(event.GetString()));
}

// Asks for one name. The text is copied into m_name only on OK, before the modal loop ends, so the
// caller can read it once ShowModal returns; Cancel leaves it unchanged.
DlgAddWindow::DlgAddWindow(wxWindow *parent, const CString &title)
    : wxDialog(parent, 10013, ToWx(title)) {
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Name :"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  m_edit = new wxTextCtrl(this, 10022, wxString(), wxDefaultPosition, wxSize(220, -1));
  row->Add(m_edit, 1, wxEXPAND | wxALL, 4);
  sizer->Add(row, 1, wxEXPAND | wxALL, 4);
  sizer->Add(OkCancelRow(this, wxString::FromUTF8("확인"), wxString::FromUTF8("취소")), 0,
             wxALIGN_RIGHT);
  SetSizerAndFit(sizer);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent &) {
        m_name = FromWx(m_edit->GetValue());
        // EndModal is valid only in a modal dialog, so otherwise just the name is taken.
        if (IsModal())
          EndModal(wxID_OK);
      },
      wxID_OK);
}

} // namespace tutorbay
