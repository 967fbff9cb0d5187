// The symbol table's context menu and the commands behind it.
#include "sdk/dialogs/DlgSymbolTable.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/dialogs/DlgEquationEditor.h"
#include "sdk/dialogs/SymbolTableEditCtrl.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/script/LuaText.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace {

constexpr const char16_t *kSelectRows = u"Error : Select the list column";
constexpr const char16_t *kUseOnly = u"Error : Trend dialog supported only use symbol.";

constexpr unsigned kUrgent = qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND;

// The math script over a variable list and a function name, and the power script.
constexpr const char16_t *kMathTemplate =
    u"function MathEquation()\n\tlocal varix_obj = varix.new(\"{%s}\")\n \tlocal varix_cal = "
    u"varix.%s(varix_obj)\n\n \tvarix.DebugString(varix_cal)\n \tvarix.Plot(varix_cal)\n "
    u"\tvarix.Table(varix_cal)\n end";
constexpr const char16_t *kPowerTemplate =
    u"function MathEquation()\n\tlocal varix_obj = varix.new(\"{%s}\")\n \tlocal varix_cal = "
    u"varix.Pow(varix_obj, 2)\n\n \tvarix.DebugString(varix_cal)\n \tvarix.Plot(varix_cal)\n "
    u"\tvarix.Table(varix_cal)\n end";

// One entry serves the submenu, the dispatch in RunCommand and the script. The function is the
// varix call put into kMathTemplate; a null one selects kPowerTemplate, which has its call written
// out.
struct MathCommand {
  int id;
  const char16_t *function;
  const char *label;
};
constexpr MathCommand kMathCommands[] = {
    {CDlgSymbolTable::kMathMin, u"Min", "min"},
    {CDlgSymbolTable::kMathMax, u"Max", "max"},
    {CDlgSymbolTable::kMathMean, u"Mean", "mean"},
    {CDlgSymbolTable::kMathSum, u"Sum", "sum"},
    {CDlgSymbolTable::kMathAbs, u"Abs", "abs"},
    {CDlgSymbolTable::kMathCos, u"Cos", "cos"},
    {CDlgSymbolTable::kMathSin, u"Sin", "sin"},
    {CDlgSymbolTable::kMathTan, u"Tan", "tan"},
    {CDlgSymbolTable::kMathExp, u"Exp", "exp"},
    {CDlgSymbolTable::kMathLn, u"Ln", "ln"},
    {CDlgSymbolTable::kMathLog10, u"Log10", "log10"},
    {CDlgSymbolTable::kMathPow, nullptr, "pow"},
    {CDlgSymbolTable::kMathSquare, u"Square", "square"},
};

CString WithoutAmpersands(CString text) {
  text.Remove(u'&');
  return text;
}

// The text as the content of a double-quoted Lua string.
CString LuaStringContent(const CString &text) {
  // LuaQuoted returns the text with its quotes; the first and last character are cut off because
  // the script templates bring their own quotes around the whole list.
  const CString quoted = LuaQuoted(text);
  return quoted.Mid(1, quoted.GetLength() - 2);
}

void Grey(wxMenu &menu, std::initializer_list<int> ids) {
  for (int id : ids)
    menu.Enable(CDlgSymbolTable::MenuItemId(id), false);
}

void Add(wxMenu &menu, int command, const char *label) {
  menu.Append(CDlgSymbolTable::MenuItemId(command), label);
}

} // namespace

// Starts with an invalid item, which means "from the top", and goes on from each row found. The
// table looks at visible rows only, so a checked row inside a collapsed branch is not in the
// result.
std::vector<wxTreeListItem> CDlgSymbolTable::CheckedRows() const {
  std::vector<wxTreeListItem> rows;
  for (wxTreeListItem row = m_pTable->GetNextCheckedItem({}); row.IsOk();
       row = m_pTable->GetNextCheckedItem(row))
    rows.push_back(row);
  return rows;
}

// Builds the full menu first and then greys or relabels items in stages. The row given only has to
// be valid; which items stay usable depends on the checked rows. The loop over them also leaves
// m_commandRow set, and the single-row commands (textbox, CSV, hidden transfer) act on that row
// later, so the menu must be built before they run.
std::unique_ptr<wxMenu> CDlgSymbolTable::BuildContextMenu(wxTreeListItem row) {
  if (!row.IsOk())
    return nullptr;
  auto menu = std::make_unique<wxMenu>();
  Add(*menu, kAddMonitorParameter, "Add Monitor Parameter");
  Add(*menu, kShowFlowTrend, "Show Flow Trend");
  menu->AppendSeparator();
  Add(*menu, kDisplayValueOnTextbox, "Display Value On Textbox");
  Add(*menu, kSetValue, "Set Value");
  menu->AppendSeparator();
  Add(*menu, kSaveCsv, "Save CSV");
  menu->AppendSeparator();
  Add(*menu, kSetHiddenTransfer, "Set Hidden Transfer");
  Add(*menu, kRemoveHiddenTransfer, "Remove Hidden Transfer");
  menu->AppendSeparator();
  auto *math = new wxMenu;
  Add(*math, kEquationEditor, "Equation Editor");
  math->AppendSeparator();
  for (const MathCommand &command : kMathCommands)
    Add(*math, command.id, command.label);
  // The menu takes ownership of the submenu here. The doubled ampersand shows as a single one
  // instead of marking a shortcut letter.
  menu->AppendSubMenu(math, "Math && Statistics");

  // A hidden transfer can be changed only in edit mode, and only for a use or link node. Otherwise
  // its two items are greyed and the rules below, which depend on the checked rows, are not
  // applied.
  const bool editing = m_pOwnerView != nullptr && m_pOwnerView->GetEditMode() &&
                       (m_nNodeKind == DEF_NODE_USE || m_nNodeKind == DEF_NODE_PG_LINK);
  if (!editing) {
    Grey(*menu, {kSetHiddenTransfer, kRemoveHiddenTransfer});
    return menu;
  }
  const std::vector<wxTreeListItem> checked = CheckedRows();
  if (checked.empty())
    return menu;
  wxTreeListCtrl *tree = m_pTable->GetTree();
  // The first flag means that a top-level row is checked, the second that a checked row has
  // children. The first is the stronger one: it ends the loop and its greying replaces that of the
  // second.
  bool grey = false;
  bool disabled = false;
  for (wxTreeListItem item : checked) {
    // After the loop this is the last checked row, or the top-level row that stopped it. With two
    // leaves and then a group checked, it is the group.
    m_commandRow = item;
    if (tree->GetItemParent(item) == tree->GetRootItem()) {
      grey = true;
      break;
    }
    if (tree->GetFirstChild(item).IsOk())
      disabled = true;
  }
  if (grey) {
    Grey(*menu, {kAddMonitorParameter, kDisplayValueOnTextbox, kSetValue, kShowFlowTrend,
                 kSetHiddenTransfer, kRemoveHiddenTransfer, kEquationEditor});
    for (const MathCommand &command : kMathCommands)
      menu->Enable(MenuItemId(command.id), false);
  } else if (disabled) {
    Grey(*menu, {kDisplayValueOnTextbox, kSetValue, kSetHiddenTransfer, kRemoveHiddenTransfer});
  }
  // These two commands work on m_commandRow alone, so they are not offered for several rows.
  if (checked.size() > 1)
    Grey(*menu, {kDisplayValueOnTextbox, kSaveCsv});

  // The hidden-transfer items follow the pin of the row; attribute rows have none.
  const CString group = m_pTable->GetItemText(m_pTable->GetTopLevelItem(m_commandRow), 0);
  if (group != u"PIN") {
    Grey(*menu, {kSetHiddenTransfer, kRemoveHiddenTransfer});
    return menu;
  }
  // The position among the group's direct children is used as the index into m_pinList, so that
  // list must keep the order of the rows. The group row itself and rows deeper down, such as array
  // elements, give -1 and have no pin of their own.
  const int index = m_pTable->GetIndexUnderTopLevel(m_commandRow);
  if (index < 0) {
    Grey(*menu, {kSetHiddenTransfer, kRemoveHiddenTransfer});
  } else if (index < static_cast<int>(m_pinList.size())) {
    CSvgNodePgPin *pin = m_pinList[index];
    bool hidden = false;
    CString variables;
    // The pin is read on the project's worker. The locals are captured by reference and used right
    // below, which relies on RunOnWorker returning only after the lambda has run.
    qmr::RunOnWorker(m_pProject, [&] {
      hidden = pin->IsHiddenInterfaceVariable();
      if (hidden)
        variables = pin->GetHiddenInterfaceVariable();
    });
    // Only the labels change here: an item greyed by an earlier rule stays grey.
    if (hidden) {
      menu->SetLabel(MenuItemId(kSetHiddenTransfer), "Modify Hidden Transfer");
      CString label;
      label.Format(u"Remove Hidden Transfer(%s)", variables);
      menu->SetLabel(MenuItemId(kRemoveHiddenTransfer), wxString::FromUTF8(qm::ToUtf8(label)));
    } else {
      menu->Enable(MenuItemId(kRemoveHiddenTransfer), false);
    }
  }
  return menu;
}

void CDlgSymbolTable::OnTableContextMenu(CSymbolTableEvent &event) {
  // PopupMenu returns once the menu is closed, so the pointer held here keeps the menu alive for
  // as long as it is on screen.
  std::unique_ptr<wxMenu> menu = BuildContextMenu(event.GetItem());
  if (menu == nullptr)
    return;
  // The commands come back to this window as menu events.
  PopupMenu(menu.get(), ScreenToClient(event.GetScreenPosition()));
}

// Takes the plain command number, not the value MenuItemId makes of it. The math commands have no
// case of their own and are found through kMathCommands; an unknown number does nothing.
void CDlgSymbolTable::RunCommand(int id) {
  switch (id) {
  case kAddMonitorParameter:
    return OnAddMonitorParameter();
  case kShowFlowTrend:
    return OnShowFlowTrend();
  case kDisplayValueOnTextbox:
    return OnDisplayValueOnTextbox();
  case kSetValue:
    return OnSetValue();
  case kSaveCsv:
    return OnSaveCsv();
  case kSetHiddenTransfer:
    return OnSetHiddenTransfer();
  case kRemoveHiddenTransfer:
    return OnRemoveHiddenTransfer();
  case kEquationEditor:
    return OnEquationEditor();
  default:
    for (const MathCommand &command : kMathCommands)
      if (command.id == id)
        return RunMathCommand(id);
  }
}

void CDlgSymbolTable::OnAddMonitorParameter() {
  const std::vector<wxTreeListItem> rows = CheckedRows();
  if (rows.empty()) {
    qm::MessageBox(kSelectRows, CString(), kUrgent);
    return;
  }
  for (wxTreeListItem row : rows)
    if (m_pOwnerView != nullptr)
      m_pOwnerView->CallAddTableCallback(GetNode(),
                                         WithoutAmpersands(m_pTable->GetItemText(row, 0)));
}

// Appends the variables below a row to the list, separated by blanks. The first child decides: if
// it is a leaf, the children are taken as the elements and written as prefix.name; otherwise the
// children that have children are descended into. With prefix "T1" and leaves "a[0]" and "a[1]"
// the list becomes "T1.a[0] T1.a[1]".
void CDlgSymbolTable::CollectTrendVariables(wxTreeListItem row, const CString &prefix,
                                            CString &list) const {
  wxTreeListCtrl *tree = m_pTable->GetTree();
  const wxTreeListItem first = tree->GetFirstChild(row);
  if (first.IsOk() && !tree->GetFirstChild(first).IsOk()) {
    CString names;
    for (wxTreeListItem child = first; child.IsOk(); child = tree->GetNextSibling(child)) {
      if (!names.IsEmpty())
        names += u" ";
      names += prefix + u"." + m_pTable->GetItemText(child, 0);
    }
    list += names;
    return;
  }
  for (wxTreeListItem child = first; child.IsOk(); child = tree->GetNextSibling(child)) {
    // The blank goes in before the descent, because the nested call adds its names without a
    // leading separator.
    if (!list.IsEmpty())
      list += u" ";
    if (tree->GetFirstChild(child).IsOk())
      CollectTrendVariables(child, prefix, list);
  }
}

// Each checked row adds a blank and its variables, so the text begins with a blank: for id "P1"
// and the leaves "flow" and "temp" it is " P1.flow P1.temp". A row with children is replaced by
// the variables below it.
CString CDlgSymbolTable::FlowTrendText() const {
  const CString prefix = GetNode() != nullptr ? CString(GetNode()->Get_id()) : CString();
  CString text;
  for (wxTreeListItem row : CheckedRows()) {
    CString list;
    if (m_pTable->GetTree()->GetFirstChild(row).IsOk())
      CollectTrendVariables(row, prefix, list);
    else
      list = prefix + u"." + m_pTable->GetItemText(row, 0);
    text += u" " + list;
  }
  return WithoutAmpersands(text);
}

void CDlgSymbolTable::OnShowFlowTrend() {
  // The variables are addressed by the node's id, so a node without one is refused before the
  // selection is even looked at.
  if (GetNode() == nullptr || CString(GetNode()->Get_id()).IsEmpty()) {
    qm::MessageBox(kUseOnly);
    return;
  }
  if (CheckedRows().empty()) {
    qm::MessageBox(kSelectRows, CString(), kUrgent);
    return;
  }
  qmrCreatePopupTrend(1, FlowTrendText(), 0, 0, 0, 0);
}

// The printf-style pattern for a type code. Booleans are shown as strings, and an unlisted code
// gives an empty pattern, which leaves a textbox with the label part of its format only.
CString CDlgSymbolTable::FormatPatternForType(int code) {
  switch (code) {
  case DEF_INT:
  case DEF_CONST_INT:
  case DEF_UNSIGNED_INT:
    return u"%d";
  case DEF_FLOAT:
  case DEF_DOUBLE:
  case DEF_CONST_FLOAT:
  case DEF_CONST_DOUBLE:
    return u"%f";
  case DEF_BOOL:
  case DEF_STRING:
  case DEF_WCHAR_T:
  case DEF_CONST_WCHAR_T:
  case DEF_UNSIGNED_WCHAR_T:
    return u"%s";
  case DEF_CHAR:
  case DEF_CONST_CHAR:
  case DEF_UNSIGNED_CHAR:
    return u"%c";
  default:
    return CString();
  }
}

// Creates a text node bound to the variable of m_commandRow. A row with children has no single
// value, so it is passed over without a message, as is a missing row or node.
void CDlgSymbolTable::OnDisplayValueOnTextbox() {
  CSvgNodeBase *node = GetNode();
  if (!m_commandRow.IsOk() || node == nullptr ||
      m_pTable->GetTree()->GetFirstChild(m_commandRow).IsOk())
    return;
  const CString label = m_pTable->GetItemText(m_commandRow, 0);
  // For id "T1" and a floating-point row "level" the variable is "#T1.level" and the format "level
  // : %f".
  const CString variable = u"#" + CString(node->Get_id()) + u"." + WithoutAmpersands(label);
  CString format;
  format.Format(u"%s : ", label);
  format += FormatPatternForType(DataTypeNameToCode(m_pTable->GetItemText(m_commandRow, 2)));
  // The text goes just above the symbol, or above the line of a link.
  CSvgNodeGbase *placed = nullptr;
  if (m_nNodeKind == DEF_NODE_USE)
    placed = dynamic_cast<CSvgNodeGbase *>(node);
  else if (node->GetParent() != nullptr && node->GetParent()->Get_pg_type() == DEF_NODE_POLYLINE)
    placed = dynamic_cast<CSvgNodeGbase *>(node->GetParent());
  // A symbol's own translation counts, or that of the polyline a link belongs to; without either
  // the origin is used. At (100, 80) the text is created at (100, 55).
  const float x = placed != nullptr ? placed->Get_pg_xtranslate() : 0.0f;
  const float y = placed != nullptr ? placed->Get_pg_ytranslate() : 0.0f;
  auto *text = dynamic_cast<CSvgNodeText *>(
      qmrCreateText(node->GetSvgHandler(), u"", 0, 0, 0, 0, u"", x, y - 25));
  if (text == nullptr)
    return;
  // The node is changed on the worker, and UpdateInterface comes last so that it runs with the
  // variable and format in place.
  qmr::RunOnWorker(m_pProject, [&] {
    text->Set_interface(true);
    text->Set_variable(variable);
    text->Set_variable_format(format);
    text->UpdateInterface();
  });
}

void CDlgSymbolTable::OnSetValue() {
  // The small editor opens 30 pixels above the top left corner of this window's client area.
  const wxPoint origin = ClientToScreen(wxPoint(0, 0)) - wxPoint(0, 30);
  SymbolTableEditCtrl editor(nullptr, origin, CString());
  if (editor.ShowModal() != wxID_OK)
    return;
  const CString text = editor.GetValueText();
  wxTreeListCtrl *tree = m_pTable->GetTree();
  // The table reports a changed text to its parent only while it is in editing state. The flag
  // therefore has to enclose the writes; without it the cells would change and the parent would
  // not hear of it.
  m_pTable->SetEditing(true);
  m_pTable->SetCheckedItemsText(tree->GetFirstChild(tree->GetRootItem()), kValueColumn, text);
  m_pTable->Refresh();
  m_pTable->SetEditing(false);
}

// Writes the row and then its whole subtree, parents before children, whether or not the branches
// are expanded. Every cell is followed by a comma, the last one too, so each line ends in ",\n".
void CDlgSymbolTable::WriteCsvRows(wxTreeListItem row, std::vector<char> &out) const {
  for (int column = 0; column < m_pTable->GetColumnCount(); ++column) {
    CString text = m_pTable->GetItemText(row, column);
    // This is the DESCRIPTION column of the header. Its commas become full stops so that free text
    // does not spill into further columns: "in, out" is written as "in. out".
    if (column == 6)
      text.Replace(u",", u".");
    const std::string bytes = qm::ToUtf8(text);
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.push_back(',');
  }
  out.push_back('\n');
  wxTreeListCtrl *tree = m_pTable->GetTree();
  for (wxTreeListItem child = tree->GetFirstChild(row); child.IsOk();
       child = tree->GetNextSibling(child))
    WriteCsvRows(child, out);
}

// Gathers the whole file in memory and writes it in one go, replacing an existing file. Without a
// command row only the header line is written.
bool CDlgSymbolTable::WriteCsv(const CString &path) const {
  std::ofstream file(std::filesystem::path(std::u16string(path.View())),
                     std::ios::binary | std::ios::trunc);
  if (!file)
    return false;
  std::vector<char> out;
  const std::string head = "NAME,VALUE,TYPE,UNIT,MIN,MAX,DESCRIPTION\n";
  out.assign(head.begin(), head.end());
  if (m_commandRow.IsOk())
    WriteCsvRows(m_commandRow, out);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Flushing before the test brings out errors that buffering would hide, and a failed write above
  // also leaves the stream in a failed state.
  return static_cast<bool>(file.flush());
}

void CDlgSymbolTable::OnSaveCsv() {
  wxFileDialog dialog(this, wxString(), wxString(), "csv", "CSV(*.csv)|*.csv", wxFD_SAVE);
  if (dialog.ShowModal() != wxID_OK)
    return;
  // A name typed without extension takes the default one.
  wxFileName chosen(dialog.GetPath());
  if (!chosen.HasExt())
    chosen.SetExt("csv");
  const CString path = qm::FromUtf8(chosen.GetFullPath().utf8_string());
  if (!WriteCsv(path)) {
    qm::MessageBox(u"Error : The file can not be read because the current file is in use.",
                   CString(), kUrgent);
    return;
  }
  if (qm::MessageBox(u"Error : Save complete. Open saved csv file?", CString(),
                     qm::MB_YESNO | qm::MB_ICONQUESTION | qm::MB_TOPMOST | qm::MB_SETFOREGROUND) ==
      qm::IDYES)
    wxLaunchDefaultApplication(chosen.GetFullPath());
}

// The pin behind m_commandRow, found through the tree item's ID in m_rowMap. The result is null
// when the row is not in the map or its node is no pin, and the callers then do nothing.
CSvgNodePgPin *CDlgSymbolTable::CommandPin() const {
  if (!m_commandRow.IsOk())
    return nullptr;
  const auto found = m_rowMap.find(m_commandRow.GetID());
  return found != m_rowMap.end() ? NodeCast<CSvgNodePgPin>(found->second.node) : nullptr;
}

void CDlgSymbolTable::OnSetHiddenTransfer() {
  CSvgNodePgPin *pin = CommandPin();
  if (pin == nullptr)
    return;
  CString current;
  // Fetched before the dialog is made, so that it opens with the present text; cancelling leaves
  // the pin as it was.
  qmr::RunOnWorker(m_pProject, [&] { current = pin->GetHiddenInterfaceVariable(); });
  CDlgHiddenTransfer dialog(this, current);
  if (dialog.ShowModal() != wxID_OK)
    return;
  const CString text = dialog.GetText();
  // An empty text removes the transfer; any other must name variables ("#...").
  if (!text.IsEmpty() && text.GetAt(0) != u'#') {
    qm::MessageBox(u"Error : Hidden Trasfer value must first character #");
    return;
  }
  qmrSetHiddenTransfer(pin->GetSvgHandler(), pin, text);
}

void CDlgSymbolTable::OnRemoveHiddenTransfer() {
  CSvgNodePgPin *pin = CommandPin();
  if (pin == nullptr)
    return;
  bool hidden = false;
  // A pin without a hidden transfer is left alone, so no empty change is sent for it.
  qmr::RunOnWorker(m_pProject, [&] { hidden = pin->IsHiddenInterfaceVariable(); });
  if (hidden)
    qmrSetHiddenTransfer(pin->GetSvgHandler(), pin, u"");
}

void CDlgSymbolTable::OnEquationEditor() {
  if (m_pProject != nullptr)
    m_pProject->ShowEquationEditor();
}

// Turns array sizes into index ranges: "[3][4]" becomes "[0:2][0:3]". Each pass reads the number
// between one pair of brackets and goes on after the closing one. A size that is zero or not a
// number is left out, and a bracket that is never closed ends the scan.
CString CDlgSymbolTable::ConvertDimsToRanges(const CString &dimensions) {
  CString ranges;
  int position = 0;
  while ((position = dimensions.Find(u'[', position)) >= 0) {
    const int close = dimensions.Find(u']', position);
    if (close < 0)
      break;
    const int size =
        std::atoi(qm::ToUtf8(dimensions.Mid(position + 1, close - position - 1)).c_str());
    if (size > 0)
      ranges.AppendFormat(u"[0:%d]", size - 1);
    position = close + 1;
  }
  return ranges;
}

// The checked rows as a comma-separated list, ready to stand inside a Lua string. For id "T1", a
// leaf "a" and an array "b[3]" with element rows it is "#T1.a,#T1.b[0:2]". It is empty when
// nothing is checked.
CString CDlgSymbolTable::BuildVariableList() const {
  const CString prefix =
      u"#" + (GetNode() != nullptr ? CString(GetNode()->Get_id()) : CString()) + u".";
  CString list;
  for (wxTreeListItem row : CheckedRows()) {
    CString name = m_pTable->GetItemText(row, 0);
    const int bracket = name.Find(u'[', 1);
    // Only a row with children stands for a whole array and gets ranges; an element such as "b[1]"
    // keeps its index. The search starts at 1 so that some name is left before the bracket.
    if (m_pTable->GetTree()->GetFirstChild(row).IsOk() && bracket > 0) {
      const CString dimensions = name.Mid(bracket);
      name = name.Left(bracket);
      if (m_nNodeKind == DEF_NODE_USE) {
        name += ConvertDimsToRanges(dimensions);
      } else {
        // A link's table reads only the first dimension.
        const int size = std::atoi(qm::ToUtf8(dimensions.Mid(1)).c_str());
        // The number ends at the first closing bracket, so "[3][4]" gives 3 and the suffix
        // "[0:2]".
        name.AppendFormat(u"[0:%d]", size - 1);
      }
    }
    if (!list.IsEmpty())
      list += u",";
    list += LuaStringContent(prefix + name);
  }
  return list;
}

// Fills the template of the command. The arguments follow the order of the placeholders, list
// first and function second; the power template has a place for the list only. An id not in the
// table gives an empty script.
CString CDlgSymbolTable::MathScript(int id) const {
  const CString list = BuildVariableList();
  CString script;
  for (const MathCommand &command : kMathCommands)
    if (command.id == id) {
      if (command.function == nullptr)
        script.Format(kPowerTemplate, list);
      else
        script.Format(kMathTemplate, list, command.function);
    }
  return script;
}

void CDlgSymbolTable::RunMathCommand(int id) {
  if (BuildVariableList().IsEmpty())
    qm::MessageBox(kUseOnly);
  const CString script = MathScript(id);
  if (m_pProject == nullptr)
    return;
  // The script is only put into the editor as its text; nothing here runs it.
  if (auto *editor = dynamic_cast<CEquationEditorWindow *>(m_pProject->ShowEquationEditor()))
    editor->GetDialog()->SetEquationText(script);
}
