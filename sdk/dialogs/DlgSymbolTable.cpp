// The table window: its rows, the refresh, value writes, the highlight frame and its closing.
// The context menu and its commands are in SymbolTableCommands.cpp.
#include "sdk/dialogs/DlgSymbolTable.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/StructItem.h"
#include "sdk/dialogs/NodeValueText.h"
#include "sdk/dialogs/WorkerPause.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/RequestTable.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <wx/dataview.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>

namespace {

constexpr int kTableId = 1112;
// The margin around the table that shows whether the view targets the node.
constexpr int kFrame = 3;
// The constructor paints the dialog with kHighlight, which agrees with m_bIsCurrent and
// m_bDrawnCurrent both starting true. UpdateHighlightFrame later swaps the two colours, and only
// the rim left around the table shows them.
const wxColour kHighlight(0, 174, 238);
const wxColour kNormal(200, 200, 200);
// The window's largest size, in dialog units.
const wxSize kTemplateSize(211, 337);

struct Column {
  const char16_t *title;
  int width;
};
// The order is relied on elsewhere: kValueColumn is 1, AddRow puts its six cells into columns 1 to
// 6, and OnItemTextChanged reads the name from column 0 and the type from column 2. Moving a
// column means changing those places too.
constexpr Column kColumns[] = {{u"Name", 200},       {u"Value", 101}, {u"Type", 100},
                               {u"Unit", 100},       {u"Min", 50},    {u"Max", 50},
                               {u"Description", 200}};

// Tests the element code alone; whether the member is an array at all is the caller's check, by
// its dimensions or its element count.
bool IsCharArray(int code) {
  return code == DEF_CHAR || code == DEF_WCHAR_T;
}

// Builds the dotted path that serves both as the row's label and as the name a value is written
// by: "inner" and "a" give "inner.a". With an empty prefix, as at the top level, the name stands
// alone without a leading dot.
CString Joined(const CString &prefix, const CString &name) {
  return prefix.IsEmpty() ? name : prefix + u"." + name;
}

// Turns a flat element index into subscripts, last dimension fastest: for dimensions 3 and 4,
// index 11 gives "[2][3]", since 11 = 2 * 4 + 3. The dimensions are copied because the helper
// takes a vector of int.
CString Subscripts(const std::vector<std::int32_t> &dims, int index) {
  return FlatIndexToSubscripts(std::vector<int>(dims.begin(), dims.end()), index);
}

// The project of the node's page; the active one for a node without page.
CQMRProject *ProjectOf(CSvgNodeBase *node) {
  // A handler whose project class is not a CQMRProject also falls through to the active project.
  // The result can still be null when no project is active, so the constructor tests it before
  // parking the worker.
  if (node != nullptr && node->GetSvgHandler() != nullptr)
    if (auto *project = dynamic_cast<CQMRProject *>(node->GetSvgHandler()->GetProjectClass()))
      return project;
  return GetActiveProject();
}

// Applied only to structures marked as derived, so a plain structure may show members with these
// names. The star is part of the stored pointer names, and a nested structure stays visible
// whatever it is called.
bool IsHiddenObjectMember(const StructMemberItem &member) {
  return member.type != DEF_STRUCT && (member.name == u"id" || member.name == u"type" ||
                                       member.name == u"*from" || member.name == u"*to");
}

} // namespace

CDlgSymbolTable::CDlgSymbolTable(wxWindow *parent, IDrawScrollView *owner, CSvgNodeBase *node,
                                 int kind)
    : wxDialog(parent, kDialogId, "Dialog", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER),
      m_pOwnerView(owner), m_nNodeKind(kind), m_pProject(ProjectOf(node)), m_timer(this) {
  // Only the pointer that matches the kind is set; the other stays null, and BuildTable and
  // SetVariableValue choose their branch by which one casts. With any other kind both stay null
  // and the table has no rows.
  if (kind == DEF_NODE_USE)
    m_pUseNode = node;
  else if (kind == DEF_NODE_PG_LINK)
    m_pLinkNode = node;
  m_pTable = new CSymbolTableCtrl(this, kTableId);
  SetBackgroundColour(kHighlight);

  // The title joins structure name and node id, for instance "Tank U" for a use or "Xfer L" for a
  // link.
  CString caption;
  if (auto *use = NodeCast<CSvgNodeUse>(m_pUseNode))
    caption = use->GetSymbolStructName() + u" " + CString(use->Get_id());
  else if (auto *link = NodeCast<CSvgNodePgLink>(m_pLinkNode))
    caption = CString(link->Get_struct()) + u" " + CString(link->Get_id());
  SetTitle(wxString::FromUTF8(qm::ToUtf8(caption)));

  // The nodes' value memory belongs to the worker, which rests while the rows are read.
  if (m_pProject != nullptr)
    RunParked(*m_pProject, kRequestParkedWork, [this] { BuildTable(); });
  else
    BuildTable();

  // The notification kind travels as the event id, so each Bind below picks out one kind of table
  // event: changed text, left press or right press.
  Bind(QM_EVT_SYMBOL_TABLE, &CDlgSymbolTable::OnItemTextChanged, this, kTableTextChanged);
  Bind(
      QM_EVT_SYMBOL_TABLE, [this](CSymbolTableEvent &) { OnTableClick(); }, kTableLeftDown);
  Bind(QM_EVT_SYMBOL_TABLE, &CDlgSymbolTable::OnTableContextMenu, this, kTableRightDown);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgSymbolTable::OnClose, this);
  Bind(wxEVT_SIZE, &CDlgSymbolTable::OnSize, this);
  Bind(wxEVT_CHAR_HOOK, &CDlgSymbolTable::OnCharHook, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent &) { OnTimerTick(); });
  // The range covers ids 801 to 825. Adding kMenuIdBase gives back the command, 801 becoming
  // 32801, so a new command must lie between kAddMonitorParameter and kSetValue or its menu item
  // will not arrive here.
  Bind(
      wxEVT_MENU, [this](wxCommandEvent &event) { RunCommand(event.GetId() + kMenuIdBase); },
      MenuItemId(kAddMonitorParameter), MenuItemId(kSetValue));
  // A press on the frame (the margin around the table) selects the node too.
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &event) {
    OnTableClick();
    // Skipping lets the default handling of the mouse press go on after the node has been
    // selected.
    event.Skip();
  });

  // Comes after BuildTable, because the height is worked out from the rows, and after OnSize is
  // bound, so that the resize also fits the table into the window.
  PlaceAtCursor();
  SetFocus();
  m_timer.Start(kRefreshMs);
}

CDlgSymbolTable::~CDlgSymbolTable() {
  m_timer.Stop();
}

// Returns null once ClearNode has run, so callers test the result before using the node.
CSvgNodeBase *CDlgSymbolTable::GetNode() const {
  return m_nNodeKind == DEF_NODE_USE ? m_pUseNode : m_pLinkNode;
}

// Lets go of a node that is about to disappear. The row map is emptied along with the two pointers
// because its entries hold raw node pointers too. The rows stay on screen with their last texts,
// but CollectValueRows no longer finds any of them mapped, and a later write is reported as
// failed.
void CDlgSymbolTable::ClearNode() {
  m_timer.Stop();
  m_pUseNode = nullptr;
  m_pLinkNode = nullptr;
  m_rowMap.clear();
}

// Gives the window the full template width and a height fitted to the rows, capped at the template
// height, then moves its top left corner to the mouse pointer.
void CDlgSymbolTable::PlaceAtCursor() {
  const wxSize limit = ConvertDialogToPixels(kTemplateSize);
  // Rows shown at first: the top-level rows and their direct children.
  wxTreeListCtrl *tree = m_pTable->GetTree();
  // Deeper rows are not counted, even when expanded: a link with only m[3][4] counts 2 rows, the
  // link and the array, and not the 12 elements below.
  int rows = 0;
  for (wxTreeListItem top = tree->GetFirstChild(tree->GetRootItem()); top.IsOk();
       top = tree->GetNextSibling(top)) {
    ++rows;
    rows += m_pTable->GetChildCount(top);
  }
  // The tree is not laid out yet: a row is taken as the font's height with the cell's padding.
  const int rowHeight = tree->GetDataView()->GetCharHeight() + FromDIP(8);
  // The column header is about one row high; the scroll bar's height is the system's.
  const int header = rowHeight + 4;
  const int scrollBar = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
  // SetSize takes the outer size, so the caption and borders, which are the difference between
  // window and client size, have to be added to the height of the contents.
  const wxSize frame = GetSize() - GetClientSize();
  const int height =
      std::min(limit.y, scrollBar + rows * rowHeight + frame.y + header + 12 + 2 * kFrame);
  SetSize(limit.x, height);
  int x = 0;
  int y = 0;
  qm::GetScreenPointer(x, y);
  Move(x, y);
}

// The label fills column 0 and cells[0] to cells[5] fill columns 1 to 6. The given colour reaches
// the label and the value cell, the other cells get 0. Cells start read-only; MapRow opens the
// value cell of rows that stand for a single value.
wxTreeListItem CDlgSymbolTable::AddRow(wxTreeListItem parent, const CString &label,
                                       CSymbolTableCtrl::Colour colour, const CString (&cells)[6]) {
  const wxTreeListItem row = m_pTable->InsertItem(label, parent, colour);
  for (int column = 1; column <= 6; ++column)
    m_pTable->SetItemText(row, cells[column - 1], column, column == kValueColumn ? colour : 0,
                          CSymbolTableCtrl::kNoBack, 1);
  return row;
}

// Records where the row's value lives, keyed by the tree item's id. The entry is what makes a row
// live: CollectValueRows passes over a leaf without one, so it is neither refreshed nor editable.
void CDlgSymbolTable::MapRow(wxTreeListItem row, CSvgNodeBase *node, int offset, int type,
                             int count) {
  m_rowMap[row.GetID()] = HTreeStruct{node, offset, type, count};
  // Only a value row's value cell takes typing.
  if (CSymbolTableCtrl::ItemRecord *record = m_pTable->GetRecord(row))
    record->cells[kValueColumn].readOnly = 0;
}

// Inserts the columns, then the rows of the use (STRUCT, PIN, ATTRIBUTE) or of the link. It
// appends columns, rows and list entries without clearing the old ones, so a second call would
// double them. It reads the nodes' values directly, so with a project it has to run while the
// worker is parked.
void CDlgSymbolTable::BuildTable() {
  m_pTable->SetMultiSelect(true);
  int index = 0;
  for (const Column &column : kColumns)
    m_pTable->InsertColumn(index++, column.title, column.width);
  wxTreeListCtrl *tree = m_pTable->GetTree();

  if (auto *use = NodeCast<CSvgNodeUse>(m_pUseNode)) {
    // The use's first child is its symbol instance, which carries the structure value and has the
    // pins and attributes as children. Pins and attributes are listed even if that child has no
    // structure.
    CSvgNodeBase *first = use->GetFirstChild();
    if (auto *symbol = NodeCast<CSvgNodeSymbol>(first); symbol && symbol->GetStructItem()) {
      const CString none[6];
      const wxTreeListItem row = AddRow({}, u"STRUCT " + symbol->GetStructItem()->name, 0, none);
      AddStructMembers(symbol->GetStructItem(), symbol, row, CString(), 0, true);
      tree->Expand(row);
    }
    // The children are sorted into two lists first, so each group keeps the order of the nodes and
    // a group without members gets no heading row.
    for (CSvgNodeBase *child = first ? first->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling()) {
      if (auto *pin = NodeCast<CSvgNodePgPin>(child))
        m_pinList.push_back(pin);
      else if (auto *attribute = NodeCast<CSvgNodePgAttribute>(child))
        m_attributeList.push_back(attribute);
    }
    const CString none[6];
    if (!m_pinList.empty()) {
      const wxTreeListItem group = AddRow({}, u"PIN", 0, none);
      for (CSvgNodePgPin *pin : m_pinList)
        AddValueNodeRows(pin, group, true);
      tree->Expand(group);
    }
    if (!m_attributeList.empty()) {
      const wxTreeListItem group = AddRow({}, u"ATTRIBUTE", 0, none);
      for (CSvgNodePgAttribute *attribute : m_attributeList)
        AddValueNodeRows(attribute, group, false);
      tree->Expand(group);
    }
  } else if (auto *link = NodeCast<CSvgNodePgLink>(m_pLinkNode); link && link->GetStructItem()) {
    // A link has a single top row named by structure and id, such as "Xfer L", with the members
    // below it. Without a structure the table stays empty.
    const CString none[6];
    const wxTreeListItem row =
        AddRow({}, link->GetStructItem()->name + u" " + CString(link->Get_id()), 0, none);
    AddStructMembers(link->GetStructItem(), link, row, CString(), 0, true);
    tree->Expand(row);
  }
}

// Adds the rows of one pin or attribute: one row for an automatic pin or a single value, a row
// with member rows for a structure, and a parent with one row per element for an array. The flag
// pin must agree with the node's real type, since asPin is dereferenced whenever it is set.
void CDlgSymbolTable::AddValueNodeRows(CSvgNodeBase *node, wxTreeListItem group, bool pin) {
  auto *asPin = NodeCast<CSvgNodePgPin>(node);
  // Casting a null pointer gives null again, so a node that is neither pin nor attribute ends in
  // the test below.
  CValueNodeData *data = asPin ? static_cast<CValueNodeData *>(asPin)
                               : static_cast<CValueNodeData *>(NodeCast<CSvgNodePgAttribute>(node));
  if (data == nullptr)
    return;
  const CString name = pin ? CString(asPin->Get_variable())
                           : CString(NodeCast<CSvgNodePgAttribute>(node)->Get_variable());
  const CString typeText = node->Get_type();
  const CString kind = pin ? CString(asPin->Get_pin_type()) : CString(u"member variable");
  const CString desc =
      pin ? CString(asPin->Get_desc()) : CString(NodeCast<CSvgNodePgAttribute>(node)->Get_desc());
  const int code = data->GetVariableType();
  const StructItem *item = data->GetStructItem();
  // These rows use the columns differently from structure members: the pin type or "member
  // variable" goes into the Unit column and the description into the Min column, as in
  // "x|0|int|input|the x".
  const auto valueCells = [&](const CString &value) {
    return std::array<CString, 6>{value, typeText, kind, desc, CString(), CString()};
  };
  const auto add = [&](wxTreeListItem parent, const CString &label,
                       const std::array<CString, 6> &cells) {
    const CString plain[6] = {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]};
    return AddRow(parent, label, 0, plain);
  };
  const std::array<CString, 6> typeOnly{CString(), typeText,  CString(),
                                        CString(), CString(), CString()};
  // An automatic pin shows its interface text in place of its type. The row is not mapped, so it
  // keeps the value read here and cannot be typed into.
  if (pin && asPin->Get_auto()) {
    add(group, name,
        {CString(data->GetValue(0)), CString(asPin->Get_auto_interface()), CString(), CString(),
         CString(), CString()});
    return;
  }
  const int count = data->GetArraySize();
  if (count <= 1) {
    // Only with a structure description can member rows be made. The next branch keeps a single
    // mapped row instead of calling AddStructMembers, which would answer a null item with a
    // message box.
    if (code == DEF_STRUCT && item != nullptr) {
      const wxTreeListItem row = add(group, name, typeOnly);
      AddStructMembers(item, node, row, name, 0, true);
      m_pTable->GetTree()->Expand(row);
    } else if (code == DEF_STRUCT) {
      MapRow(add(group, name, typeOnly), node, 0, DEF_STRUCT, 1);
    } else {
      MapRow(add(group, name, valueCells(CString(data->GetValue(0)))), node, 0, code, 1);
    }
    return;
  }
  const std::vector<int> dims = data->GetDimsVector();
  const std::array<CString, 6> parentCells = pin ? typeOnly : std::array<CString, 6>{};
  const wxTreeListItem parent = add(group, name + data->GetArrayDimension(), parentCells);
  // Bytes per element: a block of 12 bytes for 3 elements gives a step of 4 and offsets 0, 4 and
  // 8. The count is at least 2 here, so the division is sound.
  const int step = data->GetAllocSize() / count;
  for (int i = 0; i < count; ++i) {
    const CString label = name + FlatIndexToSubscripts(dims, i);
    if (code == DEF_STRUCT && item != nullptr) {
      const wxTreeListItem row = add(parent, label, typeOnly);
      // Structure elements are spaced by the structure's own size: with 8 bytes, element 2 starts
      // at offset 16 and its members are counted on from there. The label, for instance "s[2]",
      // becomes the prefix of their paths.
      AddStructMembers(item, node, row, label, i * item->size, true);
      m_pTable->GetTree()->Expand(row);
    } else if (code == DEF_STRUCT) {
      MapRow(add(parent, label, typeOnly), node, 0, DEF_STRUCT, 1);
    } else {
      MapRow(add(parent, label, valueCells(CString(data->GetValue(i)))), node, i * step, code, 1);
    }
  }
  m_pTable->GetTree()->Expand(parent);
}

// Walks the members in order, keeping a running byte offset into the node's value, and calls
// itself for nested structures with the longer path as prefix. The offset passed in is where this
// structure starts, so nested members are addressed from the start of the node's value, not of
// their own structure.
void CDlgSymbolTable::AddStructMembers(const StructItem *item, CSvgNodeBase *node,
                                       wxTreeListItem parent, const CString &prefix, int offset,
                                       bool visible) {
  if (item == nullptr) {
    CString message;
    if (node != nullptr)
      message.Format(u"Error : %s %s - There is no structure information for the variable.",
                     CString(node->Get_type()), prefix);
    else
      message.Format(u"Error : %s - There is no structure information for the variable.", prefix);
    qm::MessageBox(message);
    return;
  }
  wxTreeListCtrl *tree = m_pTable->GetTree();
  for (const StructMemberItem &member : item->members) {
    // The offset moves on before a hidden member is skipped, because the member still takes up its
    // bytes; skipping first would shift every value after it. No alignment is added, so the member
    // sizes alone must add up to the real layout.
    const int start = offset;
    offset += member.size;
    if (!member.visible || !visible || (item->derived && IsHiddenObjectMember(member)))
      continue;
    // Packs the three bytes with color[0] lowest: 10, 20, 30 become 0x1E140A.
    const CSymbolTableCtrl::Colour colour =
        member.color[0] | (member.color[1] << 8) | (member.color[2] << 16);
    const CString label = Joined(prefix, member.name);
    const CString described[6] = {CString(),  member.typeName, member.unit,
                                  member.min, member.max,      member.desc};
    // Adds a row with its current value and maps it. A count above 1 occurs only for character
    // arrays and makes NodeValueText read the elements together as one text.
    const auto valueRow = [&](wxTreeListItem under, const CString &rowLabel, int at, int count) {
      const CString cells[6] = {NodeValueText(node, at, member.type, count > 1),
                                member.typeName,
                                member.unit,
                                member.min,
                                member.max,
                                member.desc};
      MapRow(AddRow(under, rowLabel, colour, cells), node, at, member.type, count);
    };
    // The structure's own row has an empty value cell and is not mapped; its label is handed down
    // as the prefix, so its members read "inner.a" and "inner.b".
    const auto structRow = [&](wxTreeListItem under, const CString &rowLabel, int at) {
      const wxTreeListItem row = AddRow(under, rowLabel, colour, described);
      AddStructMembers(member.nestedType, node, row, rowLabel, at, visible);
      tree->Expand(row);
    };
    const int count = member.GetElementCount();
    // Three shapes follow: a member without dimensions is one row, a character array is one row
    // holding its whole text, and any other array is a parent row with one row per element.
    if (member.dimensions.empty()) {
      if (member.type == DEF_STRUCT)
        structRow(parent, label, start);
      else
        valueRow(parent, label, start, 1);
    } else if (IsCharArray(member.type)) {
      valueRow(parent, label + member.dimensionText, start, count);
    } else {
      const wxTreeListItem arrayRow =
          AddRow(parent, member.name + member.dimensionText, colour, described);
      for (int i = 0; i < count; ++i) {
        const CString elementLabel = label + Subscripts(member.dimensions, i);
        // The element's offset comes from its flat index: with 4-byte elements, m[2][3] of m[3][4]
        // has index 11 and lies 44 bytes after the array's start.
        const int at = start + i * member.elementSize;
        if (member.type == DEF_STRUCT)
          structRow(arrayRow, elementLabel, at);
        else
          valueRow(arrayRow, elementLabel, at, 1);
      }
      tree->Expand(arrayRow);
    }
  }
}

// Values are read again only while scripts run or the task mode is 2 or 3; otherwise the cells
// keep what was last read. The frame is checked on each tick regardless, since the view's target
// can change at any time.
void CDlgSymbolTable::OnTimerTick() {
  const int taskMode = qmrGetTaskOperationMode();
  if (GetNode() != nullptr && (qmrGetScriptOperationMode() || taskMode == 2 || taskMode == 3))
    RefreshItemValues();
  UpdateHighlightFrame();
}

// Collects depth first the rows without children that have an entry in the row map. A row with
// children is only walked through, and an unmapped leaf, such as an automatic pin, is left out.
void CDlgSymbolTable::CollectValueRows(wxTreeListItem row,
                                       std::vector<wxTreeListItem> &rows) const {
  wxTreeListCtrl *tree = m_pTable->GetTree();
  for (wxTreeListItem child = tree->GetFirstChild(row); child.IsOk();
       child = tree->GetNextSibling(child)) {
    if (tree->GetFirstChild(child).IsOk())
      CollectValueRows(child, rows);
    else if (m_rowMap.count(child.GetID()) != 0)
      rows.push_back(child);
  }
}

// Works in three steps: the rows are collected from the tree, their values are read on the worker
// into texts, and the cells are set back on the calling thread. The worker never touches the
// table, and texts[i] belongs to rows[i] throughout.
void CDlgSymbolTable::RefreshItemValues() {
  std::vector<wxTreeListItem> rows;
  CollectValueRows(m_pTable->GetTree()->GetRootItem(), rows);
  // Pointers into a std::map stay valid as long as their entries are not erased, and nothing
  // changes the map during the pass. The lookup by at() succeeds because CollectValueRows returned
  // only mapped rows.
  std::vector<const HTreeStruct *> entries;
  entries.reserve(rows.size());
  for (wxTreeListItem row : rows)
    entries.push_back(&m_rowMap.at(row.GetID()));
  std::vector<CString> texts(rows.size());
  // Tasks and scripts write these values on the worker: one pass there reads them all.
  qmr::RunOnWorker(m_pProject, [&] {
    for (size_t i = 0; i < entries.size(); ++i) {
      const HTreeStruct &entry = *entries[i];
      texts[i] = NodeValueText(entry.node, entry.offset, entry.type,
                               IsCharArray(entry.type) && entry.count > 1);
    }
  });
  for (size_t i = 0; i < rows.size(); ++i)
    m_pTable->SetValueText(rows[i], texts[i]);
}

// Only a change made while the value column is current is written to the node. Type and name are
// taken from the row's own cells, so the label has to be the variable's full path.
void CDlgSymbolTable::OnItemTextChanged(CSymbolTableEvent &event) {
  if (m_pTable->GetCurrentColumn() != kValueColumn || !event.GetItem().IsOk())
    return;
  SetVariableValue(m_pTable->GetItemText(event.GetItem(), 2),
                   m_pTable->GetItemText(event.GetItem(), 0), event.GetText());
}

// Writes on the worker, through the page's handler for a use and directly for a link. False covers
// both a refused write and a table whose node has been cleared.
bool CDlgSymbolTable::SetVariableValue(const CString &typeText, const CString &name,
                                       const CString &value) {
  CString path = name;
  // A character array is written from the first element of its last dimension.
  if ((typeText == u"wchar_t" || typeText == u"char") && path.Find(u'[', 1) > 0)
    path = path.Left(path.ReverseFind(u'[')) + u"[0]";
  // Set inside the worker's pass and read after it; the message box waits until then, so the
  // worker is not held up by it.
  bool written = false;
  qmr::RunOnWorker(m_pProject, [&] {
    if (auto *use = NodeCast<CSvgNodeUse>(m_pUseNode); use && use->GetSvgHandler())
      written = use->GetSvgHandler()->SetUseValue(use, path, value);
    else if (auto *link = NodeCast<CSvgNodePgLink>(m_pLinkNode))
      written = link->SetValueByName(path, value);
  });
  if (!written)
    qm::MessageBox(u"Error : Could not set variable value", CString(),
                   qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
  return written;
}

// Without an owner view the frame keeps the colour it was built with. The colour last drawn is
// remembered, so the window is repainted only on a change and not on every tick.
void CDlgSymbolTable::UpdateHighlightFrame() {
  if (m_pOwnerView == nullptr)
    return;
  m_bIsCurrent = GetNode() != nullptr && m_pOwnerView->GetTableTarget() == GetNode();
  if (m_bIsCurrent == m_bDrawnCurrent)
    return;
  m_bDrawnCurrent = m_bIsCurrent;
  SetBackgroundColour(m_bIsCurrent ? kHighlight : kNormal);
  Refresh();
}

// Makes the view select this table's node. If the view already targets the node nothing happens,
// so clicking about in the current table does not select it anew each time.
void CDlgSymbolTable::OnTableClick() {
  CSvgNodeBase *node = GetNode();
  if (m_pOwnerView == nullptr || node == nullptr || m_pOwnerView->GetTableTarget() == node)
    return;
  // A link is selected through its line.
  CSvgNodeBase *select = node;
  if (m_nNodeKind == DEF_NODE_PG_LINK && node->GetParent() != nullptr)
    select = node->GetParent();
  m_pOwnerView->SelectNode(select);
}

void CDlgSymbolTable::OnSize(wxSizeEvent &event) {
  // The table is inset by kFrame on every side, and the uncovered rim shows the dialog's
  // background colour: a client width of 200 leaves 194 for the table. The lower bound of 0 keeps
  // a very small window from asking for a negative size.
  const wxSize client = GetClientSize();
  m_pTable->SetSize(kFrame, kFrame, std::max(0, client.x - 2 * kFrame),
                    std::max(0, client.y - 2 * kFrame));
  event.Skip();
}

// A char hook that is not skipped ends the key's handling, so the dialog's standard response to
// Enter and Escape does not take place. All other keys are passed on.
void CDlgSymbolTable::OnCharHook(wxKeyEvent &event) {
  const int key = event.GetKeyCode();
  if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER && key != WXK_ESCAPE) {
    event.Skip();
    return;
  }
  // Neither key closes the window; the in-place editor still gets Enter (it takes Escape
  // itself before this window hears it).
  if (m_pTable->GetEditor() != nullptr && wxWindow::FindFocus() == m_pTable->GetEditor())
    event.Skip();
}

// With both pointers null, a later OnClose destroys the dialog itself, and UpdateHighlightFrame
// and OnTableClick return at once.
void CDlgSymbolTable::ReleaseHolder() {
  m_timer.Stop();
  m_pHolder = nullptr;
  m_pOwnerView = nullptr;
}

// Hides the window at once, then takes one of two ways out. With an owner and a record, the owner
// is asked to drop the record, whose destructor destroys this dialog; otherwise the dialog
// destroys itself. Doing both would destroy it twice.
void CDlgSymbolTable::OnClose(wxCloseEvent &) {
  m_timer.Stop();
  Hide();
  if (m_pOwnerView != nullptr && m_pHolder != nullptr &&
      (m_nNodeKind == DEF_NODE_USE || m_nNodeKind == DEF_NODE_PG_LINK)) {
    m_pOwnerView->PostTableWindowClosed(m_pHolder);
    return;
  }
  Destroy();
}

CSymbolTableWindow::CSymbolTableWindow(IDrawScrollView *owner, wxWindow *parent, CSvgNodeBase *node,
                                       int kind)
    : m_pDialog(new CDlgSymbolTable(parent, owner, node, kind)) {
  // The record is set before the window appears, so a close by the user already finds it.
  m_pDialog->SetHolder(this);
  m_pDialog->Show();
}

// The weak reference is null if wx has already destroyed the dialog, for example along with its
// parent. Otherwise the dialog is cut loose first, because Destroy may delete it only later, when
// owner and record could be gone.
CSymbolTableWindow::~CSymbolTableWindow() {
  if (m_pDialog == nullptr)
    return;
  m_pDialog->ReleaseHolder();
  m_pDialog->Destroy();
}

CSvgNodeBase *CSymbolTableWindow::GetNode() const {
  return m_pDialog != nullptr ? m_pDialog->GetNode() : nullptr;
}

void CSymbolTableWindow::ClearNode() {
  if (m_pDialog != nullptr)
    m_pDialog->ClearNode();
}

void CSymbolTableWindow::Activate() {
  if (m_pDialog == nullptr)
    return;
  // Shown before it is raised, since ShowWindows may have hidden it.
  m_pDialog->Show();
  m_pDialog->Raise();
}

void CSymbolTableWindow::ShowWindows(bool show) {
  if (m_pDialog != nullptr)
    m_pDialog->Show(show);
}
