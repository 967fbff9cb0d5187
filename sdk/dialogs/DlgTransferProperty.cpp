/*
 * Runs the modal window that sets the source and target variable of one link. The constructor
 * builds two symbol trees and fills them from the link's two end objects while the worker is
 * parked, and recursion over structure members yields one row per variable. A click in a tree
 * changes only the text the dialog keeps for that side. OK hands both texts to the worker, where
 * they are written to the link and bound, source first; a refusal puts the earlier state back and
 * keeps the window open. Filling also settles which sides are fixed by a pin, and the click
 * handling and the write both depend on those flags.
 */
#include "sdk/dialogs/DlgTransferProperty.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/StructValue.h"
#include "sdk/dialogs/NodeValueText.h"
#include "sdk/dialogs/WorkerPause.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/RequestTable.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <array>

namespace {

constexpr int kFromIdText = 1113;
constexpr int kToIdText = 1114;
constexpr int kFromTree = 1115;
constexpr int kToTree = 1116;
constexpr int kFromText = 1117;
constexpr int kToText = 1118;
// The most characters a link's parameter field holds.
constexpr int kParamLength = 63;

constexpr CSymbolTableCtrl::Colour kChosenBack = 0x00C0FF; // RGB(255, 192, 0)
constexpr CSymbolTableCtrl::Colour kGreyBack = 0x808080;

struct Column {
  const char16_t *title;
  int width;
};
// Column 0 is the row name, so the six cells given to AddRow start at column 1. A width of 0 marks
// a column that the constructor hides.
constexpr Column kColumns[] = {{u"Name", 200}, {u"Value", 70}, {u"Type", 70},        {u"Unit", 0},
                               {u"Min", 0},    {u"Max", 0},    {u"Description", 100}};

bool IsText(const CString &a, const char16_t *b) {
  return a.Compare(b) == 0;
}

// Drops one leading mark at most: "&speed" gives "speed", "**p" gives "*p". The empty test has to
// come first because GetAt(0) needs a character.
CString WithoutReferenceMark(const CString &name) {
  if (!name.IsEmpty() && (name.GetAt(0) == u'&' || name.GetAt(0) == u'*'))
    return name.Mid(1);
  return name;
}

// Builds the dotted path of a member, "pos" and "x" giving "pos.x". An empty prefix adds no dot,
// so top-level members keep their bare names.
CString Joined(const CString &prefix, const CString &name) {
  return prefix.IsEmpty() ? name : prefix + u"." + name;
}

// "[i][j]" of the element at a row-major index.
CString Subscript(const std::vector<std::int32_t> &dims, int index) {
  // Works from the last dimension, which varies fastest, to the first. With dimensions {2, 3} and
  // index 4, 4 % 3 gives 1 and leaves 1, then 1 % 2 gives 1, so the text is "[1][1]". An extent of
  // zero or less counts as 1, which avoids a division by zero.
  std::vector<int> parts(dims.size());
  for (size_t d = dims.size(); d-- > 0;) {
    const int extent = dims[d] > 0 ? dims[d] : 1;
    parts[d] = index % extent;
    index /= extent;
  }
  CString text;
  for (int part : parts)
    text.AppendFormat(u"[%d]", part);
  return text;
}

// Looks at the element type alone; the caller has already established that the member is an array.
// The range test needs the character codes to stay contiguous between these two constants.
bool IsCharArray(int code) {
  return code >= DEF_CHAR && code <= DEF_UNSIGNED_WCHAR_T;
}

// The structure type and the value of an end object: a symbol instance's, or a link's own.
const StructItem *StructOf(CSvgNodeBase *node) {
  // Null stands both for another kind of node and for an instance without a symbol copy, so
  // callers test the result before using it.
  if (auto *use = NodeCast<CSvgNodeUse>(node))
    return use->GetSymbolChild() ? use->GetSymbolChild()->GetStructItem() : nullptr;
  if (auto *link = NodeCast<CSvgNodePgLink>(node))
    return link->GetStructItem();
  return nullptr;
}

CString StructNameOf(CSvgNodeBase *node) {
  if (auto *use = NodeCast<CSvgNodeUse>(node))
    return use->GetSymbolStructName();
  if (auto *link = NodeCast<CSvgNodePgLink>(node))
    return link->Get_struct();
  return CString();
}

// A pointer type as the type it points to; any other type as it is.
int PointedType(int code) {
  // A negative target means the code is no pointer type. Mapping both sides this way lets a
  // pointer compare equal to a plain variable of the type it points to.
  const int target = PointerTargetDataType(code);
  return target < 0 ? code : target;
}

void Notice(const char16_t *text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

} // namespace

CDlgTransferProperty::CDlgTransferProperty(wxWindow *parent, CSvgNodePgLink *link)
    : wxDialog(parent, kDialogId, "Transfer Setup", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER),
      m_pLink(link) {
  auto *top = new wxBoxSizer(wxVERTICAL);
  auto *sides = new wxBoxSizer(wxHORIZONTAL);
  // The last three parameters are references to the member pointers, so each call both lays out a
  // column and sets that side's members. Filling writes to these controls and to the OK button, so
  // all of them must exist before it runs.
  const auto side = [&](const char *caption, int idText, int chosenText, int treeId,
                        wxStaticText *&id, wxStaticText *&chosen, CSymbolTableCtrl *&tree) {
    auto *column = new wxBoxSizer(wxVERTICAL);
    auto *head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALIGN_CENTER_VERTICAL);
    id = new wxStaticText(this, idText, wxString());
    id->SetForegroundColour(wxColour(0, 0, 255));
    head->Add(id, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(head, 0, wxEXPAND | wxALL, 4);
    chosen = new wxStaticText(this, chosenText, wxString());
    chosen->SetForegroundColour(wxColour(255, 0, 0));
    column->Add(chosen, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    tree = new CSymbolTableCtrl(this, treeId);
    tree->SetMinSize(FromDIP(wxSize(400, 300)));
    column->Add(tree, 1, wxEXPAND | wxALL, 4);
    sides->Add(column, 1, wxEXPAND);
  };
  side("From : ", kFromIdText, kFromText, kFromTree, m_pFromId, m_pFromLabel, m_pFromTree);
  side("To : ", kToIdText, kToText, kToTree, m_pToId, m_pToLabel, m_pToTree);
  top->Add(sides, 1, wxEXPAND);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  m_pOk = new wxButton(this, wxID_OK, "OK");
  m_pOk->SetDefault();
  buttons->Add(m_pOk, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALIGN_CENTER);
  SetSizerAndFit(top);

  // Hidden columns are still inserted, which keeps the fixed column numbers 1 to 6 used by AddRow
  // valid.
  for (CSymbolTableCtrl *tree : {m_pFromTree, m_pToTree}) {
    int index = 0;
    for (const Column &column : kColumns) {
      tree->InsertColumn(index, column.title, column.width);
      if (column.width == 0)
        tree->GetTree()->GetDataView()->GetColumn(index)->SetHidden(true);
      ++index;
    }
  }
  // One handler serves both trees, so the sender decides which side was clicked.
  Bind(
      QM_EVT_SYMBOL_TABLE,
      [this](CSymbolTableEvent &event) {
        if (event.GetEventObject() == m_pFromTree)
          OnFromClick(event);
        else if (event.GetEventObject() == m_pToTree)
          OnToClick(event);
      },
      kTableLeftDown);
  // The event is not skipped, so the default closing of the dialog does not happen; after a
  // refusal the user can choose again.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent &) {
        if (Commit())
          EndModal(wxID_OK);
      },
      wxID_OK);

  // The rows are read while the worker, which owns the page, rests.
  const auto fill = [this] {
    // The target held at opening is remembered for reference links only. WriteChoice compares it
    // with the new target to find out whether an old pointer member has to be released.
    FillTransferTrees();
    m_bReference = m_pLink->GetReferenceInterface();
    if (m_bReference)
      m_strOpeningTarget = m_pLink->Get_param_to();
  };
  if (CQMRProject *project = GetActiveProject())
    RunParked(*project, kRequestParkedWork, fill);
  else
    fill();
}

bool CDlgTransferProperty::IsOkEnabled() const {
  return m_pOk->IsEnabled();
}

void CDlgTransferProperty::ShowTexts() {
  m_pFromId->SetLabel(ToWx(m_strFromId));
  m_pToId->SetLabel(ToWx(m_strToId));
  m_pFromLabel->SetLabel(ToWx(m_strFrom));
  m_pToLabel->SetLabel(ToWx(m_strTo));
}

// Each side falls into one of three cases. With a pin, the pin's variable is the text and the side
// becomes fixed. With an object but no pin, the parameter stored in the link is the text. With
// neither, the text stays as it was and no rows are added.
void CDlgTransferProperty::FillTransferTrees() {
  m_bFromFixed = m_bToFixed = false;
  // The reference fields tie each entry to the dialog's own members, so the single loop below
  // fills both sides directly.
  struct End {
    CSvgNodeBase *object;
    CSvgNodePgPin *pin;
    CSymbolTableCtrl *tree;
    CString &id;
    CString &text;
    bool &fixed;
    const char16_t *missing;
    const char16_t *param;
  };
  End ends[] = {
      {m_pLink->GetFromObject(), m_pLink->GetFromPin(), m_pFromTree, m_strFromId, m_strFrom,
       m_bFromFixed, u"error : from pin, Could not find use node.", m_pLink->Get_param_from()},
      {m_pLink->GetToObject(), m_pLink->GetToPin(), m_pToTree, m_strToId, m_strTo, m_bToFixed,
       u"error : to pin, Could not find use node.", m_pLink->Get_param_to()},
  };
  for (End &end : ends) {
    if (end.pin) {
      if (end.object) {
        end.id = end.object->Get_id();
        // No chosen text is passed because MarkMatchingRows recolours the whole tree afterwards,
        // greying the rows that are not the pin's variable.
        AddNodeRows(end.object, end.tree, CString());
      } else {
        Notice(end.missing);
      }
      end.text = end.pin->Get_variable();
      MarkMatchingRows(end.tree, end.text, wxTreeListItem());
      end.fixed = true;
    } else if (end.object) {
      end.id = end.object->Get_id();
      end.text = end.param;
      AddNodeRows(end.object, end.tree, end.text);
    }
  }
  // This is decided once, at filling; later clicks do not change it. With both texts empty, an
  // ordinary link gets grey trees and a disabled OK button, while the two kinds of link excepted
  // here stay open for choosing.
  if (!m_strFrom.IsEmpty() || !m_strTo.IsEmpty()) {
    m_bNothingChosen = false;
  } else {
    m_bNothingChosen = true;
    if (!IsText(m_pLink->Get_type(), u"logic_svg") && !IsTransferStruct(m_pLink->GetStructItem())) {
      MarkMatchingRows(m_pFromTree, CString(), wxTreeListItem());
      MarkMatchingRows(m_pToTree, CString(), wxTreeListItem());
      m_pOk->Disable();
    }
  }
  ShowTexts();
}

// Highlights the row when its name, without a leading mark, equals the chosen text. Since
// WriteChoice strips '&' before storing a parameter, the row "&speed" is found again from the
// stored "speed". An empty chosen text highlights nothing.
wxTreeListItem CDlgTransferProperty::AddRow(CSymbolTableCtrl *tree, wxTreeListItem parent,
                                            const CString &name, CSymbolTableCtrl::Colour colour,
                                            const CString (&cells)[6], const CString &chosen) {
  const wxTreeListItem row = tree->InsertItem(name, parent, colour);
  for (int column = 1; column <= 6; ++column)
    tree->SetItemText(row, cells[column - 1], column, 0, CSymbolTableCtrl::kNoBack, 1);
  if (!chosen.IsEmpty() && WithoutReferenceMark(name) == chosen)
    tree->SetRowBackColor(row, kChosenBack);
  return row;
}

void CDlgTransferProperty::AddNodeRows(CSvgNodeBase *node, CSymbolTableCtrl *tree,
                                       const CString &chosen) {
  if (const StructItem *item = StructOf(node)) {
    // The sixth cell is the Description column, so the root row shows the structure's name
    // together with the node's id. The root is highlighted by that id, not by its name, which is
    // why AddRow gets an empty chosen text.
    const CString blank[6] = {CString(), CString(), CString(),
                              CString(), CString(), CString(node->Get_id())};
    const wxTreeListItem root = AddRow(tree, {}, item->name, 0, blank, CString());
    if (!chosen.IsEmpty() && chosen == CString(node->Get_id()))
      tree->SetRowBackColor(root, kChosenBack);
    AddMemberRows(item, node, tree, root, CString(), 0, true, chosen);
    tree->GetTree()->Expand(root);
  }
  // A symbol instance's pins are those of its symbol copy.
  CSvgNodeBase *holder = node;
  if (auto *use = NodeCast<CSvgNodeUse>(node); use && use->GetSymbolChild())
    holder = use->GetSymbolChild();
  // The heading is created on meeting the first pin, so a node without pins shows no empty PIN
  // group.
  wxTreeListItem pins;
  for (CSvgNodeBase *child = holder->GetFirstChild(); child; child = child->GetNextSibling()) {
    auto *pin = NodeCast<CSvgNodePgPin>(child);
    if (!pin)
      continue;
    if (!pins.IsOk()) {
      const CString none[6];
      pins = AddRow(tree, {}, u"PIN", 0, none, CString());
    }
    const CString name = CString(pin->Get_variable()) + pin->GetArrayDimension();
    const CString cells[6] = {CString(pin->GetValue(0)),
                              CString(pin->Get_type()),
                              CString(pin->Get_pin_type()),
                              CString(pin->Get_desc()),
                              CString(),
                              CString()};
    const wxTreeListItem row = AddRow(tree, pins, name, 0, cells, chosen);
    // A structured pin lists its members under its own name, as in "pin.member". The pin itself is
    // passed as the node and offsets restart at 0, since the values are read from the pin and not
    // from its holder.
    if (pin->GetStructItem()) {
      AddMemberRows(pin->GetStructItem(), pin, tree, row, name, 0, true, chosen);
      tree->GetTree()->Expand(row);
    }
  }
  if (pins.IsOk())
    tree->GetTree()->Expand(pins);
}

// Walks the members depth first, with offset as the running position inside the node's value.
// Nested structures continue from their own start, so one node serves the whole recursion.
void CDlgTransferProperty::AddMemberRows(const StructItem *item, CSvgNodeBase *node,
                                         CSymbolTableCtrl *tree, wxTreeListItem parentRow,
                                         const CString &prefix, int offset, bool shown,
                                         const CString &chosen) {
  // A member whose structure type is unknown keeps its row, but gets a message instead of
  // children.
  if (!item) {
    CString message;
    if (node)
      message.Format(u"%s %s - There is no structure information for the variable.",
                     CString(node->Get_type()), prefix);
    else
      message.Format(u"%s - There is no structure information for the variable.", prefix);
    qm::MessageBox(message, CString(), qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    return;
  }
  for (const StructMemberItem &member : item->members) {
    // The offset advances before a hidden member can be skipped, because hidden members still take
    // up room. With sizes 4, 8 and 4 the starts are 0, 4 and 12, even if the second is not shown.
    const int start = offset;
    offset += member.size;
    bool show = member.visible && shown;
    // These exclusions apply to the node's own top level only; members of the same names inside a
    // nested structure or a pin stay visible.
    if (prefix.IsEmpty()) {
      if (member.type != DEF_STRUCT &&
          (IsText(member.name, u"*from") || IsText(member.name, u"*to")))
        show = false;
      if (item->derived && (IsText(member.name, u"id") || IsText(member.name, u"type")))
        show = false;
    }
    if (!show)
      continue;
    // Red goes into the low byte: {255, 192, 0} packs to 0x00C0FF.
    const CSymbolTableCtrl::Colour colour =
        member.color[0] | (member.color[1] << 8) | (member.color[2] << 16);
    const CString name = Joined(prefix, member.name);
    const int count = member.GetElementCount();
    const bool array = !member.dimensions.empty();
    if (member.type == DEF_STRUCT) {
      const CString cells[6] = {CString(), member.typeName, CString(),
                                CString(), CString(),       member.desc};
      if (!array) {
        const wxTreeListItem row = AddRow(tree, parentRow, name, colour, cells, chosen);
        AddMemberRows(member.nestedType, node, tree, row, name, start, show, chosen);
        tree->GetTree()->Expand(row);
        continue;
      }
      // An array of structures gets a heading row, then one row per element with that element's
      // members below it.
      const wxTreeListItem arrayRow =
          AddRow(tree, parentRow, name + member.dimensionText, colour, cells, chosen);
      for (int i = 0; i < count; ++i) {
        const CString elementName = name + Subscript(member.dimensions, i);
        const wxTreeListItem row = AddRow(tree, arrayRow, elementName, colour, cells, chosen);
        // Each element starts elementSize after the one before: with start 16 and elementSize 8,
        // element 2 is read from 32.
        AddMemberRows(member.nestedType, node, tree, row, elementName,
                      start + i * member.elementSize, show, chosen);
        tree->GetTree()->Expand(row);
      }
      tree->GetTree()->Expand(arrayRow);
      continue;
    }
    const auto valueCells = [&](const CString &value) {
      return std::array<CString, 6>{value,      member.typeName, member.unit,
                                    member.min, member.max,      member.desc};
    };
    // AddRow takes a reference to a plain array of six, which a lambda cannot return, so the cells
    // travel as std::array and are copied here.
    const auto add = [&](wxTreeListItem parent, const CString &rowName, const CString &value) {
      const std::array<CString, 6> cells = valueCells(value);
      const CString plain[6] = {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]};
      return AddRow(tree, parent, rowName, colour, plain, chosen);
    };
    if (!array) {
      // A character array is shown as one row holding a single value. Other arrays get a heading
      // and a row for each element.
      add(parentRow, name, NodeValueText(node, start, member.type, false));
    } else if (IsCharArray(member.type)) {
      add(parentRow, name + member.dimensionText, NodeValueText(node, start, member.type, true));
    } else {
      // This heading receives no chosen text, so during filling only the element rows can be
      // highlighted.
      const CString cells[6] = {CString(), member.typeName, CString(),
                                CString(), CString(),       member.desc};
      const wxTreeListItem arrayRow =
          AddRow(tree, parentRow, name + member.dimensionText, colour, cells, CString());
      for (int i = 0; i < count; ++i)
        add(arrayRow, name + Subscript(member.dimensions, i),
            NodeValueText(node, start + i * member.elementSize, member.type, false));
      tree->GetTree()->Expand(arrayRow);
    }
  }
}

// Recolours everything below start, or the whole tree when start is not a valid item. The
// recursion passes valid rows and ends at those without children. Names are compared exactly,
// leading mark included, and an empty text turns every row grey.
void CDlgTransferProperty::MarkMatchingRows(CSymbolTableCtrl *tree, const CString &text,
                                            wxTreeListItem start) {
  wxTreeListCtrl *list = tree->GetTree();
  for (wxTreeListItem row = start.IsOk() ? list->GetFirstChild(start)
                                         : list->GetFirstChild(list->GetRootItem());
       row.IsOk(); row = list->GetNextSibling(row)) {
    const bool match = !text.IsEmpty() && tree->GetItemText(row, 0) == text;
    tree->SetRowBackColor(row, match ? kChosenBack : kGreyBack);
    MarkMatchingRows(tree, text, row);
  }
}

// Logic links and transfer structures accept clicks even on a side fixed by a pin. Other links
// need a free side and a variable that was already set on at least one side when the dialog was
// filled.
bool CDlgTransferProperty::ClicksCount(bool fixed) const {
  return IsText(m_pLink->Get_type(), u"logic_svg") || IsTransferStruct(m_pLink->GetStructItem()) ||
         (!fixed && !m_bNothingChosen);
}

void CDlgTransferProperty::OnFromClick(CSymbolTableEvent &event) {
  ChooseParameter(event, true);
}

void CDlgTransferProperty::OnToClick(CSymbolTableEvent &event) {
  ChooseParameter(event, false);
}

void CDlgTransferProperty::ChooseParameter(const CSymbolTableEvent &event, bool from) {
  if (!ClicksCount(from ? m_bFromFixed : m_bToFixed) || !event.GetItem().IsOk())
    return;
  // The row name is already the full path, for example "pos[1].x", so it can serve as the
  // parameter text unchanged. The link is not touched until OK is pressed.
  CSymbolTableCtrl *tree = from ? m_pFromTree : m_pToTree;
  (from ? m_strFrom : m_strTo) = tree->GetItemText(event.GetItem(), 0);
  ShowTexts();
}

bool CDlgTransferProperty::Commit() {
  // The link and its ends belong to the worker; the refusal is shown here.
  const char16_t *refusal = nullptr;
  // The result is captured by reference and read straight after the call, so the work must be
  // complete when RunOnWorker returns. The messages are literals, so the pointer stays valid
  // outside the worker.
  qmr::RunOnWorker(GetActiveProject(), [&] { refusal = WriteChoice(); });
  if (refusal != nullptr)
    Notice(refusal);
  return refusal == nullptr;
}

// Returns null on success, otherwise the message to show. The two refusals ahead of the saved
// state may return directly, since nothing in the link has changed by then.
const char16_t *CDlgTransferProperty::WriteChoice() {
  CSvgNodeBase *fromObject = m_pLink->GetFromObject();
  CSvgNodeBase *toObject = m_pLink->GetToObject();
  if (IsText(m_pLink->Get_type(), u"logic_svg") && m_strFrom.IsEmpty() && m_strTo.IsEmpty() &&
      StructNameOf(fromObject) != StructNameOf(toObject)) {
    return u"error : From use object can't interface to object.";
  }
  if (!m_strFrom.IsEmpty() && (m_strFrom.GetAt(0) == u'&' || m_strFrom.GetAt(0) == u'*')) {
    return u"error : From parameter could not set refercence variable.";
  }
  // Every step is checked before the link keeps anything: a failing one puts back the
  // parameters and bindings the link had.
  const CString oldFrom = m_pLink->Get_param_from();
  const CString oldTo = m_pLink->Get_param_to();
  // Records which ends were bound, so that a rollback rebinds those ends and does not bind one
  // that was unbound before.
  const bool fromWasBound = m_pLink->GetFromAddress() != nullptr;
  const bool toWasBound = m_pLink->GetToAddress() != nullptr;
  bool boundTo = false;
  // Undoes the steps in a set order: the reference target is restored first, while the link is
  // still bound to the refused target, and only then do the old parameters and bindings return. A
  // fixed side keeps its parameter, as this method never writes it; a fixed target is rebound only
  // if it had been bound here.
  const auto fail = [&](const char16_t *message) {
    if (boundTo && m_pLink->GetReferenceInterface())
      m_pLink->RestoreReferenceTarget();
    if (!m_bFromFixed) {
      m_pLink->Set_param_from(oldFrom);
      if (fromWasBound)
        m_pLink->UpdateLinkFrom();
    }
    if (!m_bToFixed || boundTo) {
      if (!m_bToFixed)
        m_pLink->Set_param_to(oldTo);
      if (toWasBound)
        m_pLink->UpdateLinkTo();
    }
    return message;
  };
  // Removes every '&', not just a leading one, but leaves '*' alone. A text of only "&" becomes
  // empty and is refused as not selected.
  const auto parameter = [](CString text) {
    text.Remove(u'&');
    return text;
  };
  if (!m_bFromFixed) {
    const CString from = parameter(m_strFrom);
    if (from.IsEmpty())
      return fail(u"error : from variable not selected.");
    // The length is tested before the setter runs, so an overlong text never reaches the link: 63
    // characters pass, 64 are refused.
    if (from.GetLength() > kParamLength || !m_pLink->Set_param_from(from))
      return fail(u"The structure variable is invalid.");
  }
  // Binding is done for fixed sides too; only the writing of the parameter depends on the flag.
  if (!m_pLink->UpdateLinkFrom())
    return fail(u"The structure variable is invalid.");
  if (!m_bToFixed) {
    const CString to = parameter(m_strTo);
    if (to.IsEmpty())
      return fail(u"error : to variable not selected.");
    if (to.GetLength() > kParamLength || !m_pLink->Set_param_to(to))
      return fail(u"The structure variable is invalid.");
  }
  if (!m_pLink->UpdateLinkTo())
    return fail(u"The structure variable is invalid.");
  // Set only after the target has been bound, because from here on a failure must also undo the
  // reference target.
  boundTo = true;
  // The binding tells whether the target is a reference.
  if (m_pLink->GetReferenceInterface() &&
      PointedType(m_pLink->GetFromType()) != PointedType(m_pLink->GetToType()))
    return fail(u"Reference variables can only be connected to the same type.");
  // When a reference link has moved to another target, the member it pointed at on opening is
  // bound to 0. This comes last because the rollback does not cover it, so no step that can fail
  // may follow.
  if (m_bReference && CString(m_pLink->Get_param_to()) != m_strOpeningTarget &&
      !m_strOpeningTarget.IsEmpty()) {
    void *base = nullptr;
    if (auto *use = NodeCast<CSvgNodeUse>(toObject))
      base = use->GetSymbolChild() ? use->GetSymbolStructValue() : nullptr;
    else if (auto *link = NodeCast<CSvgNodePgLink>(toObject))
      base = link->GetStructPointer();
    if (const StructItem *item = StructOf(toObject); base && item)
      BindPointerMemberByPath(base, m_strOpeningTarget, item, 0);
  }
  return nullptr;
}

// False means either that the node is not a link, in which case no window appears, or that the
// user cancelled. True means the choice was accepted and written.
bool ShowTransferPropertyDialog(wxWindow *parent, CSvgNodeBase *node) {
  auto *link = NodeCast<CSvgNodePgLink>(node);
  if (!link)
    return false;
  CDlgTransferProperty dialog(parent, link);
  return dialog.ShowModal() == wxID_OK;
}
