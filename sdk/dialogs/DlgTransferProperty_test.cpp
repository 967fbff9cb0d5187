// The transfer setup as a real dialog over a page with two symbol instances of one structure
// type and links between them: the rows of both ends, the chosen rows, a click choosing a
// parameter, OK writing and binding, the refusals (a reference source, unlike reference types,
// an unbindable or overlong name) each leaving the link as it was, greyed trees without a
// choice, a pin end, and the factory's modal run.
#include "sdk/dialogs/DlgTransferProperty.h"

#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dataview.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// 64 characters without the terminator, which the assertion subtracts. Commit is expected to
// refuse this length at either end, although the name is a real int member of Tank and so has a
// row to click.
const char16_t kLongName[] = u"a_member_name_of_sixty_four_characters_which_no_link_field_holds";
static_assert(sizeof(kLongName) / sizeof(char16_t) - 1 == 64);

// Instances A and B come from the same TankSymbol, so both trees list the same rows and a test can
// name any row on either side. A test makes its link with Link, sets what it needs on it, then
// calls Open.
class TransferDialog : public ValueNodeTest {
protected:
  void SetUp() override {
    ValueNodeTest::SetUp();
    // Each member stands for one kind of row: plain values with a default, two references of
    // unlike type, an object pointer, an array and the overlong name. The expected rows of the
    // first test follow this order.
    Declare(u"Tank",
            {ValueMember(DEF_INT, u"int", u"level", u"", u"4"),
             ValueMember(DEF_FLOAT, u"float", u"rate", u"", u"1.5"),
             ValueMember(DEF_INT_PTR, u"int", u"&p"), ValueMember(DEF_FLOAT_PTR, u"float", u"&q"),
             ValueMember(DEF_VOID_PTR, u"void", u"*from"),
             ValueMember(DEF_INT, u"int", u"m", u"[2]"), ValueMember(DEF_INT, u"int", kLongName)});
    CSvgNodeBase *defs = page.Add(nullptr, DEF_NODE_DEFS, u"defs");
    CSvgNodeBase *tank = page.Add(defs, DEF_NODE_SYMBOL, u"TankSymbol");
    tank->SetAttribute(u"struct", u"Tank");
    page.Pin(tank, u"int", u"out");
    ASSERT_NE(page.CreateUse(nullptr, u"A", 0, 0, u"#TankSymbol", u"logic_svg", 0, 0, 0), nullptr);
    ASSERT_NE(page.CreateUse(nullptr, u"B", 0, 0, u"#TankSymbol", u"logic_svg", 0, 0, 0), nullptr);
  }
  // The link runs from A to B beneath a polyline of its own. Ids and parameters are set before
  // MapAll and UpdateLinkPointer, so the ends are looked up with the final values.
  CSvgNodePgLink *Link(const char16_t *id, const char16_t *from, const char16_t *to,
                       const char16_t *type = u"logic_svg") {
    CString lineId(u"line_");
    lineId += id;
    CSvgNodeBase *line = page.Add(nullptr, DEF_NODE_POLYLINE, lineId);
    auto *link = static_cast<CSvgNodePgLink *>(page.Add(line, DEF_NODE_PG_LINK, id));
    link->SetAttribute(u"type", type);
    link->Set_from_id(u"A");
    link->Set_param_from(from);
    link->Set_to_id(u"B");
    link->Set_param_to(to);
    page.MapAll();
    page.UpdateLinkPointer(link, nullptr);
    return link;
  }
  // Shown without a modal loop, so the test keeps control and calls Commit itself. Pending events
  // are pumped first, because a real click needs rows that are already laid out.
  std::unique_ptr<CDlgTransferProperty> Open(CSvgNodePgLink *link) {
    auto dialog = std::make_unique<CDlgTransferProperty>(nullptr, link);
    dialog->Show();
    qm::test::PumpPending();
    return dialog;
  }
  // The row of that name, depth first; invalid when none.
  static wxTreeListItem Row(CSymbolTableCtrl *tree, const char16_t *name) {
    for (wxTreeListItem row = tree->GetTree()->GetFirstItem(); row.IsOk();
         row = tree->GetTree()->GetNextItem(row))
      if (tree->GetItemText(row, 0) == name)
        return row;
    return {};
  }
  // Joins the first three columns with bars, as in "level|4|int"; an empty value leaves two bars
  // together, as in "m[2]||int".
  static std::vector<std::string> Rows(CSymbolTableCtrl *tree) {
    std::vector<std::string> rows;
    for (wxTreeListItem row = tree->GetTree()->GetFirstItem(); row.IsOk();
         row = tree->GetTree()->GetNextItem(row)) {
      std::string text = qm::ToUtf8(tree->GetItemText(row, 0));
      for (int column = 1; column < 3; ++column)
        text += "|" + qm::ToUtf8(tree->GetItemText(row, column));
      rows.push_back(text);
    }
    return rows;
  }
  static CSymbolTableCtrl::Colour Back(CSymbolTableCtrl *tree, const char16_t *name) {
    return tree->GetRecord(Row(tree, name))->backColor;
  }
  // A click on the row as the tree reports it.
  static void Choose(CDlgTransferProperty &dialog, CSymbolTableCtrl *tree, const char16_t *name) {
    // The event goes straight to the dialog's handler and is processed before Choose returns, so
    // the texts can be checked at once. A missing row ends only this helper, not the calling test.
    CSymbolTableEvent event(QM_EVT_SYMBOL_TABLE, kTableLeftDown, Row(tree, name), wxPoint(),
                            CString());
    event.SetEventObject(tree);
    ASSERT_TRUE(Row(tree, name).IsOk()) << qm::ToUtf8(name);
    dialog.GetEventHandler()->ProcessEvent(event);
  }

  TestPage page{&project, ProjectFileKind::Picture, u"page\\logic.svg"};
};

// The modal run answered with Cancel, once the dialog showed both ends.
class ExpectTransfer : public wxExpectModalBase<CDlgTransferProperty, ExpectTransfer> {
protected:
  // wxTEST_DIALOG calls this in place of waiting for a user, and the returned id becomes the
  // result of ShowModal.
  int OnInvoked(CDlgTransferProperty *dialog) const override {
    EXPECT_EQ(dialog->GetFromText(), u"level");
    EXPECT_EQ(dialog->GetToText(), u"rate");
    return wxID_CANCEL;
  }
};

// Amber if the low byte is red: red 255, green 192, blue 0. The grey has three equal bytes and
// reads the same in either order.
constexpr CSymbolTableCtrl::Colour kAmber = 0x00C0FF;
constexpr CSymbolTableCtrl::Colour kGrey = 0x808080;

TEST_F(TransferDialog, ShowsBothEndsWithTheChosenRowsAndHidesTheObjectPointers) {
  CSvgNodePgLink *link = Link(u"L", u"level", u"rate");
  auto dialog = Open(link);
  // One list serves both trees. The void pointer member has no row, while the array gives a head
  // row without a value and one row for each element.
  const std::vector<std::string> expected = {
      "Tank||",     "level|4|int", "rate|1.5|float",
      "&p||int",    "&q||float",   "m[2]||int",
      "m[0]|0|int", "m[1]|0|int",  qm::ToUtf8(kLongName) + "|0|int",
      "PIN||",      "out|0|int"};
  EXPECT_EQ(Rows(dialog->GetFromTree()), expected);
  EXPECT_EQ(Rows(dialog->GetToTree()), expected);
  // Each tree marks only its own end's parameter: level is amber on the from side, and rate, amber
  // on the to side, keeps no back colour here.
  EXPECT_EQ(Back(dialog->GetFromTree(), u"level"), kAmber);
  EXPECT_EQ(Back(dialog->GetFromTree(), u"rate"), CSymbolTableCtrl::kNoBack);
  EXPECT_EQ(Back(dialog->GetToTree(), u"rate"), kAmber);
  EXPECT_EQ(dialog->GetFromText(), u"level");
  EXPECT_TRUE(dialog->IsOkEnabled());
  EXPECT_EQ(ShownCount(), 0u);
}

TEST_F(TransferDialog, AClickedRowBecomesTheParameterAndOkBindsIt) {
  CSvgNodePgLink *link = Link(u"L", u"level", u"level");
  auto dialog = Open(link);
  CSymbolTableCtrl *to = dialog->GetToTree();
  // A real click on the row, then OK.
  wxDataViewCtrl *view = to->GetTree()->GetDataView();
  // The cell's rectangle is relative to the data view, but the click goes to the inner view
  // window, so the cell's centre is converted through screen coordinates.
  const wxRect cell = view->GetItemRect(wxDataViewItem(Row(to, u"&p").GetID()), view->GetColumn(0));
  qm::test::ClickAt(to->GetView(),
                    to->GetView()->ScreenToClient(view->ClientToScreen(
                        cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2))));
  // The click arrives through the event queue, so the test pumps until the choice shows up.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return dialog->GetToText() == u"&p"; }));
  EXPECT_TRUE(dialog->Commit());
  EXPECT_EQ(CString(link->Get_param_to()), u"p") << "the reference mark is not stored";
  EXPECT_NE(link->GetToAddress(), nullptr);
  EXPECT_EQ(ShownCount(), 0u);
}

TEST_F(TransferDialog, ARefusedOkNamesTheFaultAndLeavesTheLinkAsItWas) {
  // One refusal: whether the link is a reference interface, the row clicked on each side, and the
  // exact text expected in the message box.
  struct Case {
    const char *what;
    bool reference;
    const char16_t *from;
    const char16_t *to;
    const char16_t *message;
  };
  // Apart from the reference flag, each case has one bad end or one bad pairing. Tank and m[2] are
  // head rows: a click can choose them, but they bind to no single value. In the last case level
  // is int and &q is float. Texts are compared letter by letter, so a change of wording in the
  // dialog must be made here too.
  const Case cases[] = {
      {"a reference as source", false, u"&p", u"rate",
       u"error : From parameter could not set refercence variable."},
      {"a source that binds nothing", false, u"Tank", u"rate",
       u"The structure variable is invalid."},
      {"a target that binds nothing", false, u"rate", u"m[2]",
       u"The structure variable is invalid."},
      {"a source too long for the link", false, kLongName, u"rate",
       u"The structure variable is invalid."},
      {"a target too long for the link", false, u"rate", kLongName,
       u"The structure variable is invalid."},
      {"a reference of another type", true, u"level", u"&q",
       u"Reference variables can only be connected to the same type."},
  };
  int index = 0;
  for (const Case &test : cases) {
    SCOPED_TRACE(test.what);
    CString id;
    // The page is shared by all rounds, so each link gets its own id, L0 to L5.
    id.Format(u"L%d", index++);
    CSvgNodePgLink *link = Link(id, u"level", u"level");
    link->SetReferenceInterface(test.reference);
    // Both ends are bound to level before the dialog opens, so there are real addresses to compare
    // after the refusal.
    ASSERT_TRUE(link->UpdateLinkFrom());
    ASSERT_TRUE(link->UpdateLinkTo());
    void *from = link->GetFromAddress();
    void *to = link->GetToAddress();
    auto dialog = Open(link);
    Choose(*dialog, dialog->GetFromTree(), test.from);
    Choose(*dialog, dialog->GetToTree(), test.to);
    // Counted after the clicks, so the one extra message must come from Commit.
    const size_t before = ShownCount();
    EXPECT_FALSE(dialog->Commit());
    ASSERT_EQ(ShownCount(), before + 1);
    EXPECT_EQ(answerer.Messages().back().text, test.message);
    // A refusal must leave both the names and the bound addresses as they were, even when only one
    // end was at fault.
    EXPECT_EQ(CString(link->Get_param_from()), u"level");
    EXPECT_EQ(CString(link->Get_param_to()), u"level");
    EXPECT_EQ(link->GetFromAddress(), from);
    EXPECT_EQ(link->GetToAddress(), to);
  }
}

TEST_F(TransferDialog, AReferenceLinkTakesAPointerOfTheSourceType) {
  // The counterpart of the last refusal: level and &p are both int, so the reference link accepts
  // the pair and stores the name without its mark.
  CSvgNodePgLink *link = Link(u"L", u"level", u"level");
  link->SetReferenceInterface(true);
  auto dialog = Open(link);
  Choose(*dialog, dialog->GetToTree(), u"&p");
  EXPECT_TRUE(dialog->Commit());
  EXPECT_EQ(CString(link->Get_param_to()), u"p");
  EXPECT_EQ(ShownCount(), 0u);
}

TEST_F(TransferDialog, WithoutAChoiceBothTreesAreGreyAndOkIsOff) {
  // Two things differ from the usual link here, the type hmi and the empty parameters; the test
  // sets them together and does not tell which of them greys the trees.
  CSvgNodePgLink *link = Link(u"L", u"", u"", u"hmi");
  auto dialog = Open(link);
  for (CSymbolTableCtrl *tree : {dialog->GetFromTree(), dialog->GetToTree()})
    for (const char16_t *row : {u"Tank", u"level", u"m[0]", u"PIN", u"out"})
      EXPECT_EQ(Back(tree, row), kGrey) << qm::ToUtf8(row);
  EXPECT_FALSE(dialog->IsOkEnabled());
  Choose(*dialog, dialog->GetFromTree(), u"level");
  EXPECT_EQ(dialog->GetFromText(), u"") << "clicks do not count";
}

TEST_F(TransferDialog, APinSourceIsFixedAndItsRowAloneIsAmber) {
  CSvgNodePgLink *link = Link(u"L", u"", u"level", u"hmi");
  auto *use = static_cast<CSvgNodeUse *>(link->GetFromObject());
  CSvgNodePgPin *out = nullptr;
  // Searches the instance's own children first, then those of its symbol child. The second loop is
  // skipped when a pin was found and stops at its first hit.
  for (CSvgNodeBase *child = use->GetFirstChild(); child; child = child->GetNextSibling())
    if (auto *pin = NodeCast<CSvgNodePgPin>(child))
      out = pin;
  for (CSvgNodeBase *child = use->GetSymbolChild()->GetFirstChild(); child && !out;
       child = child->GetNextSibling())
    if (auto *pin = NodeCast<CSvgNodePgPin>(child))
      out = pin;
  ASSERT_NE(out, nullptr);
  // The pin is set before Open, and its name then stands as the source text although the link's
  // own from parameter is empty.
  link->SetFromPin(out);
  auto dialog = Open(link);
  EXPECT_EQ(dialog->GetFromText(), u"out");
  CSymbolTableCtrl *from = dialog->GetFromTree();
  // With a fixed end every other row is grey, the head rows Tank and PIN included, unlike a free
  // end, where rows not chosen keep no back colour.
  for (wxTreeListItem row = from->GetTree()->GetFirstItem(); row.IsOk();
       row = from->GetTree()->GetNextItem(row))
    EXPECT_EQ(from->GetRecord(row)->backColor, from->GetItemText(row, 0) == u"out" ? kAmber : kGrey)
        << qm::ToUtf8(from->GetItemText(row, 0));
  Choose(*dialog, from, u"level");
  EXPECT_EQ(dialog->GetFromText(), u"out") << "the fixed end ignores clicks";
}

TEST_F(TransferDialog, TheFactoryRunsItModallyAndCancelChangesNothing) {
  CSvgNodePgLink *link = Link(u"L", u"level", u"rate");
  CDialogWindowFactory factory;
  // Starts as true, so the false checked below must come from the factory.
  bool ok = true;
  wxTEST_DIALOG(ok = factory.ShowTransferPropertyDialog(link), ExpectTransfer());
  EXPECT_FALSE(ok);
  EXPECT_EQ(CString(link->Get_param_from()), u"level");
  EXPECT_EQ(CString(link->Get_param_to()), u"rate");
  // The from object is instance A, not a link, and the factory must answer false for it.
  EXPECT_FALSE(factory.ShowTransferPropertyDialog(link->GetFromObject()));
}

} // namespace
