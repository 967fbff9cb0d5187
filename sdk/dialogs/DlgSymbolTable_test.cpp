// The symbol table as a real window over a page with a symbol instance U (a structure derived
// from the object base with a nested structure, an int array and a wchar_t[4][8] text; pins
// x, s, arr[3] and an automatic pin; an attribute) and a link L whose structure holds
// m[3][4]: the rows, an edit typed into the value cell, the refresh rules, the write path of
// character arrays, the failed write, the height limit, the highlight frame and the commands
// of the context menu (greying, trend text, value text, bulk set, CSV, hidden transfer, math).
#include "sdk/dialogs/DlgSymbolTable.h"

#include "platform/Utf.h"
#include "sdk/dialogs/NodeValueText.h"
#include "sdk/dialogs/SymbolTableEditCtrl.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/RequestTable.h"
#include "sdk/project/TaskManager.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeText.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ValueNodeTestSupport.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The page window as the table sees it.
class OwnerView : public IDrawScrollView {
public:
  void SetProject(CViewProjectServices *) override {}
  IDirect2DHandler *CreateRenderEngine() override { return nullptr; }
  void DetachPage(CSvgHandler *) override {}
  // The context menu's hidden-transfer items depend on this mode; tests switch it through the
  // editMode field.
  bool GetEditMode() const override { return editMode; }
  CSvgNodeBase *GetTableTarget() const override { return target; }
  // Selecting a line makes its first child, the link, the table target, while any other node
  // becomes the target itself. That lets a click in a link's table end with the table being
  // current.
  void SelectNode(CSvgNodeBase *node) override {
    selected = node;
    target =
        node != nullptr && node->Get_pg_type() == DEF_NODE_POLYLINE ? node->GetFirstChild() : node;
  }
  // Keeps each call as "id:name", for instance "U:x", so a test can compare the whole sequence.
  void CallAddTableCallback(CSvgNodeBase *node, const CString &name) override {
    added.push_back(qm::ToUtf8(CString(node->Get_id()) + u":" + name));
  }
  // Only notes the request and does not remove the table, so a test can still look at the dialog
  // after closing it.
  void PostTableWindowClosed(ISymbolTable *table) override { closed = table; }

  bool editMode = true;
  CSvgNodeBase *target = nullptr;
  CSvgNodeBase *selected = nullptr;
  ISymbolTable *closed = nullptr;
  std::vector<std::string> added;
};

// Takes the member by value and returns the changed copy, so it can wrap a ValueMember call inside
// an initializer list.
StructMemberItem Described(StructMemberItem member, const char16_t *unit, const char16_t *min,
                           const char16_t *max, const char16_t *desc) {
  member.unit = unit;
  member.min = min;
  member.max = max;
  member.desc = desc;
  return member;
}

class SymbolTableDialog : public ValueNodeTest {
protected:
  // Builds the page from the ground up: structures first, then the symbol that names one of them,
  // then the use made from that symbol, and the link last. Pair comes before Tank because Tank's
  // member inner holds a pointer to it.
  void SetUp() override {
    ValueNodeTest::SetUp();
    StructItem *pair = Declare(u"Pair", {ValueMember(DEF_INT, u"int", u"a", u"", u"1"),
                                         ValueMember(DEF_FLOAT, u"float", u"b", u"", u"2.5")});
    // An invisible member must not appear in the rows, although it counts towards the structure's
    // size.
    StructMemberItem hidden = ValueMember(DEF_INT, u"int", u"secret");
    hidden.visible = false;
    StructItem tank;
    tank.name = u"Tank";
    tank.file = u"task\\test\\tank.h";
    // Being derived hides id, type and *from. They still take up bytes ahead of inner, so reading
    // 1 for inner.a also shows that skipped members advance the offset.
    tank.derived = true;
    for (const StructMemberItem &member :
         {ValueMember(DEF_INT, u"int", u"id"), ValueMember(DEF_INT, u"int", u"type"),
          ValueMember(DEF_VOID_PTR, u"void", u"*from"),
          ValueMember(DEF_STRUCT, u"Pair", u"inner", u"", u"", pair),
          ValueMember(DEF_INT, u"int", u"v", u"[10]"),
          ValueMember(DEF_WCHAR_T, u"wchar_t", u"name", u"[4][8]"),
          Described(ValueMember(DEF_FLOAT, u"float", u"level", u"", u"1.5"), u"m", u"0", u"9",
                    u"a,b"),
          ValueMember(DEF_INT, u"int", u"q\"uo\nte"), hidden}) {
      // The size is the plain sum of the member sizes, the same way AddStructMembers counts its
      // offsets.
      tank.members.push_back(member);
      tank.size += member.size;
    }
    ASSERT_TRUE(project.GetStructRegistry().AddStruct(tank));
    // A two-dimensional array of 12 elements, for the subscripts of the link's table.
    Declare(u"Xfer", {ValueMember(DEF_INT, u"int", u"m", u"[3][4]")});

    CSvgNodeBase *defs = page.Add(nullptr, DEF_NODE_DEFS, u"defs");
    CSvgNodeBase *symbol = page.Add(defs, DEF_NODE_SYMBOL, u"TankSymbol");
    symbol->SetAttribute(u"struct", u"Tank");
    // The four pins cover the branches of AddValueNodeRows: a plain value with type and
    // description, a structure, an array and an automatic pin.
    CSvgNodePgPin *x = page.Pin(symbol, u"int", u"x");
    x->Set_pin_type(u"input");
    x->Set_desc(u"the x");
    page.Pin(symbol, u"Pair", u"s");
    page.Pin(symbol, u"int", u"arr[3]");
    CSvgNodePgPin *automatic = page.Pin(symbol, u"int", u"ap");
    automatic->Set_auto(true);
    automatic->Set_auto_interface(u"#W.q");
    page.Variable(symbol, u"float", u"gain", u"0.5");
    // The position 10, 40 comes back in the value text test, which expects the text 25 above it.
    use = page.CreateUse(nullptr, u"U", 0, 0, u"#TankSymbol", u"logic_svg", 10, 40, 0);
    ASSERT_NE(use, nullptr);

    // The link sits below a polyline because a click in its table selects the parent line and not
    // the link.
    CSvgNodeBase *line = page.Add(nullptr, DEF_NODE_POLYLINE, u"line_L");
    link = static_cast<CSvgNodePgLink *>(page.Add(line, DEF_NODE_PG_LINK, u"L"));
    link->Set_struct(u"Xfer");
    page.MapAll();
  }
  // The table goes first: its dialog holds raw pointers to the project and the nodes, which must
  // outlive it.
  void TearDown() override {
    table.reset();
    ValueNodeTest::TearDown();
  }

  // Opens the table the way a page window keeps it and lets the waiting events run, so that the
  // window has its size. The new window is built before the assignment drops an old one; a test
  // that opens a second table resets the first beforehand.
  CDlgSymbolTable &Open(CSvgNodeBase *node, int kind) {
    table = std::make_unique<CSymbolTableWindow>(&owner, nullptr, node, kind);
    qm::test::PumpPending();
    return *table->GetDialog();
  }
  CSymbolTableCtrl *Tree() const { return table->GetDialog()->GetTable(); }
  // Searches the whole tree depth first for an exact label; the first match wins. A missing row is
  // recorded as a failure and gives an invalid item, so the cause is named in the output.
  wxTreeListItem Row(const char16_t *label) const {
    wxTreeListCtrl *tree = Tree()->GetTree();
    for (wxTreeListItem row = tree->GetFirstItem(); row.IsOk(); row = tree->GetNextItem(row))
      if (Tree()->GetItemText(row, 0) == label)
        return row;
    ADD_FAILURE() << "no row " << qm::ToUtf8(label);
    return {};
  }
  // Writes each row as one line: two spaces for every ancestor row, the label, then the six other
  // columns after bars. The member a of pin s becomes "    s.a|1|int||||".
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    wxTreeListCtrl *tree = Tree()->GetTree();
    for (wxTreeListItem row = tree->GetFirstItem(); row.IsOk(); row = tree->GetNextItem(row)) {
      std::string text;
      for (wxTreeListItem up = tree->GetItemParent(row); up != tree->GetRootItem();
           up = tree->GetItemParent(up))
        text += "  ";
      text += qm::ToUtf8(Tree()->GetItemText(row, 0));
      for (int column = 1; column < 7; ++column)
        text += "|" + qm::ToUtf8(Tree()->GetItemText(row, column));
      rows.push_back(text);
    }
    return rows;
  }
  // Leaves exactly the given rows checked, whatever was checked before; an empty list clears them
  // all.
  void Check(std::initializer_list<const char16_t *> labels) {
    for (wxTreeListItem row = Tree()->GetTree()->GetFirstItem(); row.IsOk();
         row = Tree()->GetTree()->GetNextItem(row))
      Tree()->SetChecked(row, false);
    for (const char16_t *label : labels)
      Tree()->SetChecked(Row(label), true);
  }
  // The centre of a row's cell in the view's client pixels.
  wxPoint CellCentre(wxTreeListItem row, int column) const {
    wxDataViewCtrl *view = Tree()->GetTree()->GetDataView();
    // The row is scrolled into view and the events are run first, because a row outside the
    // visible part has no usable rectangle.
    view->EnsureVisible(wxDataViewItem(row.GetID()));
    qm::test::PumpPending();
    const wxRect cell = view->GetItemRect(wxDataViewItem(row.GetID()), view->GetColumn(column));
    const wxPoint centre = cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
    // The rectangle is relative to the data view control, while the clicks go to the window inside
    // it, so the point is converted by way of screen coordinates.
    return Tree()->GetView()->ScreenToClient(view->ClientToScreen(centre));
  }
  // Goes through the command numbers in rising order and skips those without a menu item, so the
  // result is sorted. Expected lists have to be sorted before they are compared with it.
  std::vector<int> Disabled(wxMenu &menu) const {
    std::vector<int> ids;
    for (int id = CDlgSymbolTable::kAddMonitorParameter; id <= CDlgSymbolTable::kSetValue; ++id)
      if (menu.FindItem(CDlgSymbolTable::MenuItemId(id)) != nullptr &&
          !menu.IsEnabled(CDlgSymbolTable::MenuItemId(id)))
        ids.push_back(id);
    return ids;
  }
  // Looks below the use's first child, the instance, and not below the symbol in the definitions,
  // whose pins are different nodes.
  CSvgNodePgPin *InstancePin(const char16_t *name) const {
    for (CSvgNodeBase *child = use->GetFirstChild()->GetFirstChild(); child;
         child = child->GetNextSibling())
      if (auto *pin = dynamic_cast<CSvgNodePgPin *>(child);
          pin && CString(pin->Get_variable()) == name)
        return pin;
    return nullptr;
  }
  // The value in the node's memory behind a value row.
  std::string MemberValue(const char16_t *label) const {
    // Reads the node's memory through the row map and not the cell's text, so a test can tell a
    // value that was written from one that is merely displayed. The lookup throws for a row that
    // is not mapped.
    const CDlgSymbolTable::HTreeStruct &entry =
        table->GetDialog()->GetRowMap().at(Row(label).GetID());
    return qm::ToUtf8(NodeValueText(entry.node, entry.offset, entry.type, entry.count > 1));
  }

  TestPage page{&project, ProjectFileKind::Picture, u"page\\logic.svg"};
  CSvgNodeUse *use = nullptr;
  CSvgNodePgLink *link = nullptr;
  OwnerView owner;
  // Declared last and therefore destroyed first, before the owner and the page that the dialog
  // points to.
  std::unique_ptr<CSymbolTableWindow> table;
};

TEST_F(SymbolTableDialog, ListsTheStructurePinsAndAttributesOfAUse) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  EXPECT_EQ(dialog.GetTitle(), "Tank U");
  // The members id, type, *from and secret are missing here on purpose. The array v gets a parent
  // row and its ten elements, while name[4][8] is a single row because its characters are shown as
  // one text.
  std::vector<std::string> expected = {
      "STRUCT Tank||||||",         "  inner||Pair||||", "    inner.a|1|int||||",
      "    inner.b|2.5|float||||", "  v[10]||int||||",
  };
  for (int i = 0; i < 10; ++i)
    expected.push_back("    v[" + std::to_string(i) + "]|0|int||||");
  expected.insert(expected.end(),
                  {"  name[4][8]||wchar_t||||", "  level|1.5|float|m|0|9|a,b",
                   "  q\"uo\nte|0|int||||", "PIN||||||", "  x|0|int|input|the x||", "  s||Pair||||",
                   "    s.a|1|int||||", "    s.b|2.5|float||||", "  arr[3]||int||||",
                   "    arr[0]|0|int|input|||", "    arr[1]|0|int|input|||",
                   "    arr[2]|0|int|input|||", "  ap|0|#W.q||||", "ATTRIBUTE||||||",
                   "  gain|0.5|float|member variable|||"});
  EXPECT_EQ(Rows(), expected);
  // Value rows are mapped and editable; group, parent and automatic rows are neither.
  EXPECT_EQ(dialog.GetRowMap().size(), 2u + 10u + 1u + 1u + 1u + 1u + 2u + 3u + 1u);
  // The sum above, 22, counts inner's two members, v's ten elements, name, level, the quoted name,
  // x, the two members of s, the three elements of arr, and gain. The automatic pin is displayed
  // but has no entry.
  EXPECT_EQ(dialog.GetRowMap().count(Row(u"ap").GetID()), 0u);
  EXPECT_EQ(dialog.GetRowMap().count(Row(u"v[10]").GetID()), 0u);
  EXPECT_EQ(Tree()->GetRecord(Row(u"level"))->cells[1].readOnly, 0);
  EXPECT_EQ(Tree()->GetRecord(Row(u"STRUCT Tank"))->cells[1].readOnly, 1);
}

TEST_F(SymbolTableDialog, ALinkShowsItsStructureUnderNameAndId) {
  CDlgSymbolTable &dialog = Open(link, DEF_NODE_PG_LINK);
  EXPECT_EQ(dialog.GetTitle(), "Xfer L");
  const std::vector<std::string> rows = Rows();
  // The link's own row, the array's parent row and 3 * 4 elements. Element i is at rows[2 + i], so
  // the last one, index 11, is rows[13] with the subscripts [2][3].
  ASSERT_EQ(rows.size(), 2u + 12u);
  EXPECT_EQ(rows[0], "Xfer L||||||");
  EXPECT_EQ(rows[1], "  m[3][4]||int||||");
  EXPECT_EQ(rows[2], "    m[0][0]|0|int||||");
  EXPECT_EQ(rows[13], "    m[2][3]|0|int||||");
}

TEST_F(SymbolTableDialog, AValueTypedIntoTheCellIsWrittenAndTheRefreshFollowsTheRuntime) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  dialog.Raise();
  // The cell's position is valid only once the window has reached its size, so the test waits for
  // that before it clicks.
  ASSERT_TRUE(qm::test::WaitForClientSize(&dialog, dialog.GetClientSize()));
  qm::test::DoubleClickAt(Tree()->GetView(), CellCentre(Row(u"level"), 1));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return Tree()->GetEditor() != nullptr; }));
  // Keys typed before the editor has the focus would go elsewhere; each step therefore waits for
  // the effect of the one before.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return Tree()->GetEditor()->HasFocus(); }));
  // Selects the old 1.5 so that the typed 7 replaces it and is not added to it.
  Tree()->GetEditor()->SelectAll();
  qm::test::TypeText("7");
  ASSERT_TRUE(qm::test::PumpUntil([&] { return Tree()->GetEditor()->GetValue() == "7"; }));
  qm::test::PressKey(WXK_RETURN);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return Tree()->GetEditor() == nullptr; }));
  // The memory is checked rather than the cell, which shows that the edit went through
  // OnItemTextChanged and SetVariableValue to the node.
  EXPECT_EQ(MemberValue(u"level"), "7");
  EXPECT_TRUE(dialog.IsShown()) << "Enter closed the table";

  // In edit mode the table keeps what it read; while scripts run it follows the values.
  auto *symbol = static_cast<CSvgNodeSymbol *>(use->GetFirstChild());
  // Changes the value behind the table's back, so only a refresh can bring 42 into the cell.
  ASSERT_TRUE(symbol->SetValueByName(u"inner.a", u"42", false));
  dialog.OnTimerTick();
  EXPECT_EQ(Tree()->GetItemText(Row(u"inner.a"), 1), u"1");
  // The flag is up for a single tick. The tick before it left the cell at 1, so the new text can
  // only come from this one.
  project.SetRuntimeFlag(true);
  dialog.OnTimerTick();
  project.SetRuntimeFlag(false);
  EXPECT_EQ(Tree()->GetItemText(Row(u"inner.a"), 1), u"42");
}

TEST_F(SymbolTableDialog, TheRefreshFollowsTheValuesWhileTasksRunOrStepAndNotWhenFrozen) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  auto *symbol = static_cast<CSvgNodeSymbol *>(use->GetFirstChild());
  CTaskManager &tasks = project.GetTaskManager();
  tasks.StartScheduler();
  // One stage of the sequence: the value written in that mode, and the text the cell must show
  // after a tick.
  struct Step {
    QmrTaskMode mode; // the task mode reached
    const char16_t *value;
    const char16_t *shown;
  };
  // A step of a million ticks stays in step mode for the test.
  for (const Step &step : {Step{QMR_MODE_RUN, u"11", u"11"}, Step{QMR_MODE_FREEZE, u"12", u"11"},
                           Step{QMR_MODE_STEP, u"13", u"13"}}) {
    tasks.SetMode(step.mode, 1000000, true);
    // Makes sure the mode has really been reached; otherwise a cell that was not refreshed would
    // prove nothing about the mode.
    ASSERT_EQ(tasks.GetMode(), step.mode);
    // Each stage writes a new number, so an old text cannot pass for a refreshed one: running
    // shows 11, freezing leaves 11 although 12 is stored, and stepping shows 13.
    ASSERT_TRUE(symbol->SetValueByName(u"inner.a", step.value, false));
    dialog.OnTimerTick();
    EXPECT_EQ(Tree()->GetItemText(Row(u"inner.a"), 1), step.shown) << "mode " << step.mode;
  }
  // Goes back to edit mode so that no stepping is left over for the teardown.
  tasks.SetMode(QMR_MODE_EDIT, 0, true);
}

TEST_F(SymbolTableDialog, CharacterArraysAreWrittenFromTheirFirstElementAndRefusalsAreShown) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  // "name[4][8]" names one past the rows; its write goes through "name[4][0]" and fails, the
  // same text through the first row succeeds.
  EXPECT_FALSE(dialog.SetVariableValue(u"wchar_t", u"name[4][8]", u"hi"));
  EXPECT_TRUE(Shown(u"Error : Could not set variable value"));
  EXPECT_TRUE(dialog.SetVariableValue(u"wchar_t", u"name[0][8]", u"hi"));
  // The row name[4][8] reads from the start of the array, the same place that name[0][0] was
  // written to.
  EXPECT_EQ(MemberValue(u"name[4][8]"), "hi");
  // Still one message: the successful write added none.
  EXPECT_EQ(ShownCount(), 1u);
  // A name that is not in the structure is refused as well, and brings the second message.
  EXPECT_FALSE(dialog.SetVariableValue(u"int", u"nothing", u"1"));
  EXPECT_EQ(ShownCount(), 2u);
}

TEST_F(SymbolTableDialog, TheWindowNeverOutgrowsItsTemplate) {
  StructItem *big = Declare(u"Big", {ValueMember(DEF_INT, u"int", u"w", u"[300]")});
  ASSERT_NE(big, nullptr);
  // Replaces the structure given in SetUp before the table is opened, because the rows are made in
  // the dialog's constructor.
  link->Set_struct(u"Big");
  CDlgSymbolTable &dialog = Open(link, DEF_NODE_PG_LINK);
  // The limit is converted by the dialog itself, since dialog units depend on its font. The
  // comparison uses the outer height, which is what PlaceAtCursor caps.
  EXPECT_LE(dialog.GetSize().y, dialog.ConvertDialogToPixels(wxSize(211, 337)).y);
  EXPECT_GT(dialog.GetSize().y, 0);
}

TEST_F(SymbolTableDialog, TheFrameShowsWhetherTheViewTargetsTheNodeAndAClickSelectsIt) {
  CDlgSymbolTable &dialog = Open(link, DEF_NODE_PG_LINK);
  // The window starts out highlighted. The owner has no target yet, so the first tick has to turn
  // the frame grey.
  dialog.OnTimerTick();
  EXPECT_FALSE(dialog.IsCurrent());
  EXPECT_EQ(dialog.GetBackgroundColour(), wxColour(200, 200, 200));
  // A made-up event takes the place of a mouse press; its id, kTableLeftDown, leads it to
  // OnTableClick. That handler ignores the item, so an invalid one will do.
  CSymbolTableEvent click(QM_EVT_SYMBOL_TABLE, kTableLeftDown, wxTreeListItem(), wxPoint(),
                          CString());
  dialog.GetEventHandler()->ProcessEvent(click);
  // A link is selected through its line.
  EXPECT_EQ(owner.selected, link->GetParent());
  // Selecting the line made the link the owner's target, which the next tick picks up.
  dialog.OnTimerTick();
  EXPECT_TRUE(dialog.IsCurrent());
  EXPECT_EQ(dialog.GetBackgroundColour(), wxColour(0, 174, 238));
}

TEST_F(SymbolTableDialog, ClosingAsksTheOwnerToRemoveTheTable) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  dialog.Close();
  // The record handed back is the one that CSymbolTableWindow passed to SetHolder. The owner here
  // merely notes it, so the dialog is hidden but can still be asked in the next line.
  EXPECT_EQ(owner.closed, table.get());
  EXPECT_FALSE(dialog.IsShown());
}

TEST_F(SymbolTableDialog, TheMenuGreysWhatTheCheckedRowsCannotTake) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  using D = CDlgSymbolTable;
  // Group rows stand for no variable, so saving as CSV is the only command left to them.
  const std::vector<int> allButCsv = {D::kAddMonitorParameter,
                                      D::kShowFlowTrend,
                                      D::kSetHiddenTransfer,
                                      D::kRemoveHiddenTransfer,
                                      D::kDisplayValueOnTextbox,
                                      D::kMathMin,
                                      D::kMathMax,
                                      D::kMathMean,
                                      D::kEquationEditor,
                                      D::kMathSum,
                                      D::kMathAbs,
                                      D::kMathCos,
                                      D::kMathSin,
                                      D::kMathTan,
                                      D::kMathExp,
                                      D::kMathLn,
                                      D::kMathLog10,
                                      D::kMathPow,
                                      D::kMathSquare,
                                      D::kSetValue};
  // The first label in checked is also the row on which the menu is opened.
  struct Case {
    std::initializer_list<const char16_t *> checked;
    std::vector<int> disabled;
  };
  const Case cases[] = {
      {{u"STRUCT Tank"}, allButCsv},
      {{u"PIN"}, allButCsv},
      {{u"s"},
       {D::kSetHiddenTransfer, D::kRemoveHiddenTransfer, D::kDisplayValueOnTextbox, D::kSetValue}},
      // The last checked row (x, below level) names the group.
      {{u"x", u"level"}, {D::kRemoveHiddenTransfer, D::kDisplayValueOnTextbox, D::kSaveCsv}},
      // A pin without hidden variables: only its remove item is grey.
      {{u"x"}, {D::kRemoveHiddenTransfer}},
      // Attribute rows take no hidden transfer.
      {{u"gain"}, {D::kSetHiddenTransfer, D::kRemoveHiddenTransfer}},
      // A pin's member row is no direct child of the group.
      {{u"s.a"}, {D::kSetHiddenTransfer, D::kRemoveHiddenTransfer}},
  };
  for (const Case &c : cases) {
    Check(c.checked);
    std::unique_ptr<wxMenu> menu = dialog.BuildContextMenu(Row(*c.checked.begin()));
    ASSERT_NE(menu, nullptr);
    std::vector<int> expected = c.disabled;
    // Disabled returns the ids in rising order, so the expected ones are sorted to match.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Disabled(*menu), expected) << qm::ToUtf8(*c.checked.begin());
  }
  // An invalid row gives no menu at all.
  EXPECT_EQ(dialog.BuildContextMenu(wxTreeListItem()), nullptr);

  // A pin with hidden variables offers to modify and names them in the remove item.
  CSvgNodeBase *line = page.Add(nullptr, DEF_NODE_POLYLINE, u"line_h");
  // A hidden link from W with the parameter q is what the remove item spells as "#W.q".
  auto *hidden = static_cast<CSvgNodePgLink *>(page.Add(line, DEF_NODE_PG_LINK, u"h"));
  hidden->Set_hidden(true);
  hidden->Set_from_id(u"W");
  hidden->Set_param_from(u"q");
  // The link is attached to the instance's pin, the one that the row x stands for.
  ASSERT_TRUE(InstancePin(u"x")->AddLinkObject(hidden));
  Check({u"x"});
  std::unique_ptr<wxMenu> menu = dialog.BuildContextMenu(Row(u"x"));
  EXPECT_EQ(menu->GetLabel(D::MenuItemId(D::kSetHiddenTransfer)), "Modify Hidden Transfer");
  EXPECT_EQ(menu->GetLabel(D::MenuItemId(D::kRemoveHiddenTransfer)),
            "Remove Hidden Transfer(#W.q)");
  EXPECT_TRUE(Disabled(*menu).empty());
  // Building the menu also sets the command row, which later commands such as saving CSV start
  // from.
  EXPECT_EQ(dialog.GetCommandRow(), Row(u"x"));

  // Outside editing only the hidden-transfer items are grey, and the command row stays.
  owner.editMode = false;
  Check({u"level"});
  menu = dialog.BuildContextMenu(Row(u"level"));
  EXPECT_EQ(Disabled(*menu), (std::vector<int>{D::kSetHiddenTransfer, D::kRemoveHiddenTransfer}));
  EXPECT_EQ(dialog.GetCommandRow(), Row(u"x"));
}

TEST_F(SymbolTableDialog, MonitorAndTrendCommandsNameTheCheckedVariables) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  // With no row checked the command shows its error box and adds nothing.
  Check({});
  dialog.RunCommand(CDlgSymbolTable::kAddMonitorParameter);
  EXPECT_TRUE(Shown(u"Error : Select the list column"));
  Check({u"x", u"s"});
  // For the trend a structure is broken down into its members, so s becomes U.s.a and U.s.b. Each
  // name is preceded by a space, the first one too.
  EXPECT_EQ(dialog.FlowTrendText(), u" U.x U.s.a U.s.b");
  dialog.RunCommand(CDlgSymbolTable::kAddMonitorParameter);
  // The monitor is given the checked rows as they are, so s stays one name here.
  EXPECT_EQ(owner.added, (std::vector<std::string>{"U:x", "U:s"}));
  Check({u"inner"});
  EXPECT_EQ(dialog.FlowTrendText(), u" U.inner.a U.inner.b");
  // The menu's own event reaches the command.
  wxCommandEvent chosen(wxEVT_MENU,
                        CDlgSymbolTable::MenuItemId(CDlgSymbolTable::kAddMonitorParameter));
  // The event carries the id 801; the handler adds kMenuIdBase and runs command 32801. This covers
  // the binding, which the direct calls to RunCommand pass by.
  dialog.GetEventHandler()->ProcessEvent(chosen);
  EXPECT_EQ(owner.added.back(), "U:inner");
}

TEST_F(SymbolTableDialog, TheValueTextSitsAboveTheSymbolAndShowsTheVariable) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  Check({u"level"});
  // Called for its side effect: it makes level the command row before the command runs.
  dialog.BuildContextMenu(Row(u"level"));
  dialog.RunCommand(CDlgSymbolTable::kDisplayValueOnTextbox);
  CSvgNodeText *text = nullptr;
  // The command adds the text to the page itself, so it is found among the root's children.
  for (CSvgNodeBase *child = page.GetRootObject()->GetFirstChild(); child;
       child = child->GetNextSibling())
    if (auto *made = dynamic_cast<CSvgNodeText *>(child))
      text = made;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Get_pg_xtranslate(), 10.0f);
  // The use lies at y = 40 and the text 25 higher, at 15, with the same x.
  EXPECT_EQ(text->Get_pg_ytranslate(), 40.0f - 25.0f);
  EXPECT_TRUE(text->Get_interface());
  EXPECT_EQ(CString(text->Get_variable()), u"#U.level");
  // The variable's name followed by the pattern for its type, here %f for a float.
  EXPECT_EQ(CString(text->Get_variable_format()), u"level : %f");

  // Pairs a type code with the pattern expected for it. Structures, short and int pointers have no
  // pattern and give an empty text.
  struct Pattern {
    int code;
    const char16_t *pattern;
  };
  for (const Pattern &p : {Pattern{DEF_INT, u"%d"},
                           {DEF_CONST_INT, u"%d"},
                           {DEF_UNSIGNED_INT, u"%d"},
                           {DEF_FLOAT, u"%f"},
                           {DEF_DOUBLE, u"%f"},
                           {DEF_CONST_FLOAT, u"%f"},
                           {DEF_CONST_DOUBLE, u"%f"},
                           {DEF_BOOL, u"%s"},
                           {DEF_STRING, u"%s"},
                           {DEF_WCHAR_T, u"%s"},
                           {DEF_CONST_WCHAR_T, u"%s"},
                           {DEF_UNSIGNED_WCHAR_T, u"%s"},
                           {DEF_CHAR, u"%c"},
                           {DEF_CONST_CHAR, u"%c"},
                           {DEF_UNSIGNED_CHAR, u"%c"},
                           {DEF_STRUCT, u""},
                           {DEF_SHORT, u""},
                           {DEF_INT_PTR, u""}})
    EXPECT_EQ(CDlgSymbolTable::FormatPatternForType(p.code), p.pattern) << p.code;
}

// The value strip answered with a text and OK.
class ExpectValue : public wxExpectModalBase<SymbolTableEditCtrl, ExpectValue> {
public:
  explicit ExpectValue(const char *text) : m_text(text) {}

protected:
  // Runs in place of the modal dialog: it fills in the text and answers OK, so the test does not
  // block waiting for input.
  int OnInvoked(SymbolTableEditCtrl *dialog) const override {
    dialog->GetEdit()->SetValue(m_text);
    return wxID_OK;
  }

private:
  // Only the pointer is kept, so the text must outlive the object; the tests pass string literals.
  const char *m_text;
};

TEST_F(SymbolTableDialog, SetValueWritesEveryCheckedRowOnlyFromTheValueColumn) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  dialog.Raise();
  ASSERT_TRUE(qm::test::WaitForClientSize(&dialog, dialog.GetClientSize()));
  // A click on the value cell of level makes column 1 current.
  qm::test::ClickAt(Tree()->GetView(), CellCentre(Row(u"level"), 1));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return Tree()->GetCurrentColumn() == 1; }));
  // Two structure members and a pin, so one command has to reach different nodes.
  Check({u"level", u"inner.a", u"x"});
  wxTEST_DIALOG(dialog.RunCommand(CDlgSymbolTable::kSetValue), ExpectValue("3"));
  EXPECT_EQ(MemberValue(u"level"), "3");
  EXPECT_EQ(MemberValue(u"inner.a"), "3");
  // The pin is asked directly, without going through the row map.
  EXPECT_EQ(CString(InstancePin(u"x")->GetValue(0)), u"3");
  EXPECT_FALSE(Tree()->IsEditing());

  // From the name column the cells change but nothing is written.
  qm::test::ClickAt(Tree()->GetView(), CellCentre(Row(u"level"), 0));
  // OnItemTextChanged writes only while the value column is current, so the rest of the test
  // depends on column 0 having become current.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return Tree()->GetCurrentColumn() == 0; }));
  Check({u"level"});
  wxTEST_DIALOG(dialog.RunCommand(CDlgSymbolTable::kSetValue), ExpectValue("5"));
  EXPECT_EQ(Tree()->GetItemText(Row(u"level"), 1), u"5");
  // The cell shows 5 while the memory keeps the 3 written before.
  EXPECT_EQ(MemberValue(u"level"), "3");
  // No write was tried from the name column, so no refusal was reported either.
  EXPECT_EQ(ShownCount(), 0u);
}

TEST_F(SymbolTableDialog, SaveCsvWritesTheCommandRowAndItsRowsDepthFirst) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  Check({u"PIN"});
  // The file starts at the command row, which this call sets to the group PIN.
  dialog.BuildContextMenu(Row(u"PIN"));
  const qm::test::TempFolder folder("symbol_csv");
  const std::filesystem::path file = folder.Path() / "pins.csv";
  ASSERT_TRUE(dialog.WriteCsv(CString(file.u16string().c_str())));
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Every data line has a comma after each of its seven cells, the last included, so PIN alone
  // gives seven commas. The heading line has none at its end. Rows below are written without
  // indentation, each under its full path.
  EXPECT_EQ(bytes, "NAME,VALUE,TYPE,UNIT,MIN,MAX,DESCRIPTION\n"
                   "PIN,,,,,,,\n"
                   "x,0,int,input,the x,,,\n"
                   "s,,Pair,,,,,\n"
                   "s.a,1,int,,,,,\n"
                   "s.b,2.5,float,,,,,\n"
                   "arr[3],,int,,,,,\n"
                   "arr[0],0,int,input,,,,\n"
                   "arr[1],0,int,input,,,,\n"
                   "arr[2],0,int,input,,,,\n"
                   "ap,0,#W.q,,,,,\n");
  // A description's commas become full stops.
  Check({u"level"});
  dialog.BuildContextMenu(Row(u"level"));
  // Writes to the same path again; the comparison below also shows that nothing of the longer
  // first file is left.
  ASSERT_TRUE(dialog.WriteCsv(CString(file.u16string().c_str())));
  std::ifstream again(file, std::ios::binary);
  const std::string level((std::istreambuf_iterator<char>(again)),
                          std::istreambuf_iterator<char>());
  EXPECT_EQ(level, "NAME,VALUE,TYPE,UNIT,MIN,MAX,DESCRIPTION\nlevel,1.5,float,m,0,9,a.b,\n");
  // A folder cannot be written.
  EXPECT_FALSE(dialog.WriteCsv(CString(folder.Path().u16string().c_str())));

  // Through the file chooser: a name without extension gets ".csv", then the question.
  answerer.Push(qm::IDNO);
  // Chosen without an extension, so the command has to add ".csv" itself.
  const std::filesystem::path chosen = folder.Path() / "chosen";
  wxTEST_DIALOG(dialog.RunCommand(CDlgSymbolTable::kSaveCsv),
                qm::test::ExpectFileChoice(chosen.string()));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "chosen.csv"));
  EXPECT_TRUE(Shown(u"Error : Save complete. Open saved csv file?"));
}

// The hidden-transfer dialog answered with a text and OK.
class ExpectHidden : public wxExpectModalBase<CDlgHiddenTransfer, ExpectHidden> {
public:
  explicit ExpectHidden(const char *text) : m_text(text) {}

protected:
  int OnInvoked(CDlgHiddenTransfer *dialog) const override {
    // The pin has no hidden variables, so the box must open empty.
    EXPECT_EQ(dialog->GetEdit()->GetValue(), "");
    dialog->GetEdit()->SetValue(m_text);
    // Pressing OK would normally copy the text out of the edit field. The dialog is answered
    // without a press, so the copying is done here.
    dialog->TransferDataFromWindow();
    return wxID_OK;
  }

private:
  const char *m_text;
};

TEST_F(SymbolTableDialog, AHiddenTransferMustNameVariablesAndAnEmptyTextRemovesIt) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  Check({u"x"});
  dialog.BuildContextMenu(Row(u"x"));
  // A text for the box, the number of requests it should post, and whether it should be refused
  // with a message.
  struct Case {
    const char *text;
    int posted;
    bool refused;
  };
  // Clears requests left over from the setup, so that the counts below belong to the cases alone.
  project.ExecutePendingRequests();
  // A name with # posts one request, and so does an empty text, which asks for removal. A text
  // without # brings the error box and posts nothing.
  for (const Case &c : {Case{"#W.q", 1, false}, Case{"", 1, false}, Case{"x", 0, true}}) {
    // Compared with the count afterwards, so messages from earlier cases do not matter.
    const size_t shown = ShownCount();
    wxTEST_DIALOG(dialog.RunCommand(CDlgSymbolTable::kSetHiddenTransfer), ExpectHidden(c.text));
    EXPECT_EQ(ShownCount() > shown, c.refused) << c.text;
    EXPECT_EQ(project.ExecutePendingRequests(), c.posted) << c.text;
  }
  EXPECT_TRUE(Shown(u"Error : Hidden Trasfer value must first character #"));
  // Without hidden variables the remove command posts nothing.
  dialog.RunCommand(CDlgSymbolTable::kRemoveHiddenTransfer);
  EXPECT_EQ(project.ExecutePendingRequests(), 0);
}

TEST_F(SymbolTableDialog, MathCommandsFillTheTemplateWithRangesAndEscapedNames) {
  CDlgSymbolTable &dialog = Open(use, DEF_NODE_USE);
  Check({u"v[10]"});
  // An array is named by an inclusive range: v[10] has the indices 0 to 9.
  EXPECT_EQ(dialog.BuildVariableList(), u"#U.v[0:9]");
  EXPECT_EQ(dialog.MathScript(CDlgSymbolTable::kMathMean),
            u"function MathEquation()\n\tlocal varix_obj = varix.new(\"{#U.v[0:9]}\")\n \tlocal "
            u"varix_cal = varix.Mean(varix_obj)\n\n \tvarix.DebugString(varix_cal)\n "
            u"\tvarix.Plot(varix_cal)\n \tvarix.Table(varix_cal)\n end");
  // The power command gets an extra argument, with 2 as the exponent in the template.
  EXPECT_EQ(dialog.MathScript(CDlgSymbolTable::kMathPow),
            u"function MathEquation()\n\tlocal varix_obj = varix.new(\"{#U.v[0:9]}\")\n \tlocal "
            u"varix_cal = varix.Pow(varix_obj, 2)\n\n \tvarix.DebugString(varix_cal)\n "
            u"\tvarix.Plot(varix_cal)\n \tvarix.Table(varix_cal)\n end");
  Check({u"v[0]", u"q\"uo\nte"});
  // Names are joined by commas. The quotation mark and the line break come out as backslash
  // sequences, because the list ends up inside a quoted string of the script.
  EXPECT_EQ(dialog.BuildVariableList(), u"#U.v[0],#U.q\\\"uo\\nte");

  // A size n becomes the range 0 to n - 1. An empty or zero size adds no range, so "[2][0]" keeps
  // only "[0:1]".
  struct Ranges {
    const char16_t *dims;
    const char16_t *ranges;
  };
  for (const Ranges &r : {Ranges{u"[10]", u"[0:9]"},
                          {u"[3][4]", u"[0:2][0:3]"},
                          {u"[0]", u""},
                          {u"[]", u""},
                          {u"[2][0]", u"[0:1]"}})
    EXPECT_EQ(CDlgSymbolTable::ConvertDimsToRanges(r.dims), r.ranges) << qm::ToUtf8(r.dims);

  // The first table is closed before the second opens, so the two windows are not alive together.
  table.reset();
  CDlgSymbolTable &linkTable = Open(link, DEF_NODE_PG_LINK);
  Check({u"m[3][4]"});
  EXPECT_EQ(linkTable.BuildVariableList(), u"#L.m[0:2]");
  Check({});
  // With nothing checked the list is empty, without a stray comma or #.
  EXPECT_EQ(linkTable.BuildVariableList(), u"");
}

} // namespace
