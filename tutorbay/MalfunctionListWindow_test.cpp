/*
 * Drives the category list window through its real buttons, rows and dialogs, then compares the
 * rows, the database tables and the engine's categories, which have to agree after each action.
 * Each test stores its categories and definitions first and calls Load afterwards, because the
 * window lists what is stored at that moment. Answers for message boxes are queued before the
 * click that raises them.
 */
#include "tutorbay/MalfunctionWindowTestSupport.h"

#include "tutorbay/MalfunctionEditors.h"

#include <gtest/gtest.h>

namespace tutorbay {
namespace {

using test::Boxes;
using test::Click;
using test::Column;
using test::Select;
using test::Stored;

// These repeat the ids that the window's own source keeps to itself, and have to be changed
// together with them.
constexpr int kShowList = 1052, kCreate = 1045, kModify = 1030, kDelete = 1044;

// Fills the create dialog's boxes and confirms them with its own OK button.
class FillCategory : public wxExpectModalBase<CDlgCreateCategory, FillCategory> {
public:
  FillCategory(std::string name, std::string description, int answer)
      : m_name(std::move(name)), m_description(std::move(description)), m_answer(answer) {}

protected:
  // The test hook calls this in place of running the modal loop, and the returned value is what
  // ShowModal reports to OnCreate. IsModal is therefore false here, and the OK click serves to
  // copy the boxes into the dialog's members without ending anything.
  int OnInvoked(CDlgCreateCategory *dialog) const override {
    EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), "Create");
    dialog->NameEdit()->SetValue(wxString::FromUTF8(m_name));
    dialog->DescriptionEdit()->SetValue(wxString::FromUTF8(m_description));
    if (m_answer == wxID_OK)
      Click(dialog, wxID_OK);
    return m_answer;
  }
  wxString GetDefaultDescription() const override { return "category dialog"; }

private:
  std::string m_name;
  std::string m_description;
  int m_answer;
};

// The modify dialog is a child of the list window, its owner. A destroyed one can remain among the
// children until it is deleted, so the search passes over those that are no longer alive.
CDlgCreateCategory *ModifyDialog(wxWindow *list) {
  for (wxWindow *child : list->GetChildren())
    if (auto *dialog = dynamic_cast<CDlgCreateCategory *>(child); dialog && test::Alive(dialog))
      return dialog;
  return nullptr;
}

using MalfunctionList = test::MalfunctionWindows;

// Three stored rows give two listed ones: valves keeps its first place and its first description,
// and the later duplicate adds nothing.
TEST_F(MalfunctionList, ACategoryStoredTwiceIsListedOnceInStoredOrder) {
  Category(u"valves", u"first");
  Category(u"pump", u"p");
  Category(u"valves", u"second");
  Load();
  EXPECT_EQ(Column(m_list->List(), 0), (std::vector<std::string>{"valves", "pump"}));
  EXPECT_EQ(Column(m_list->List(), 1), (std::vector<std::string>{"first", "p"}));
  EXPECT_EQ(m_list->Engine().Categories().size(), 2u);
}

TEST_F(MalfunctionList, CreateModifyAndDeleteChangeRowsTableAndCategories) {
  Category(u"pump");
  Define(u"m", u"analog", u"amount");
  Load();
  wxTEST_DIALOG(Click(m_list, kCreate), FillCategory("valves", "all valves", wxID_OK));
  wxTEST_DIALOG(Click(m_list, kCreate), FillCategory("ignored", "x", wxID_CANCEL));
  EXPECT_EQ(Column(m_list->List(), 0), (std::vector<std::string>{"pump", "valves"}));
  // The rows come back as cells joined by a bar, so pump, stored without a description, reads as
  // its name and an empty end. The cancelled dialog has left no row.
  EXPECT_EQ(Stored(u"SELECT name, description FROM malfunction_category ORDER BY name"),
            (std::vector<std::string>{"pump|", "valves|all valves"}));
  ASSERT_TRUE(m_list->Engine().Categories().count(u"valves"));

  // The new category was appended after pump, which makes it row 1.
  Select(m_list->List(), {1});
  Click(m_list, kModify);
  CDlgCreateCategory *dialog = ModifyDialog(m_list);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetTitle(), "Modify category - valves");
  EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), "Modify");
  EXPECT_FALSE(dialog->NameEdit()->IsEditable());
  EXPECT_EQ(dialog->NameEdit()->GetValue(), "valves");
  EXPECT_EQ(dialog->DescriptionEdit()->GetValue(), "all valves");
  dialog->DescriptionEdit()->SetValue("some valves");
  Click(dialog, wxID_OK);
  EXPECT_FALSE(test::Alive(dialog));
  EXPECT_EQ(test::Cell(m_list->List(), 1, 1), "some valves");
  EXPECT_EQ(Stored(u"SELECT description FROM malfunction_category WHERE name = 'valves'"),
            (std::vector<std::string>{"some valves"}));
  EXPECT_EQ(m_list->Engine().Categories().at(u"valves").description, CString(u"some valves"));

  // A refused question deletes nothing; a confirmed one deletes the first selected category
  // with its definitions.
  Select(m_list->List(), {0});
  m_answerer.Push(qm::IDCANCEL);
  Click(m_list, kDelete);
  EXPECT_EQ(m_list->List()->GetItemCount(), 2);
  m_answerer.Push(qm::IDOK);
  // Row 0 is still selected after the refused question, so the second click needs no new
  // selection.
  Click(m_list, kDelete);
  EXPECT_EQ(Column(m_list->List(), 0), (std::vector<std::string>{"valves"}));
  EXPECT_EQ(Stored(u"SELECT name FROM malfunction_category"), (std::vector<std::string>{"valves"}));
  EXPECT_TRUE(Stored(u"SELECT name FROM malfunction_function_list").empty());
  EXPECT_FALSE(m_list->Engine().Categories().count(u"pump"));
  EXPECT_EQ(Boxes(m_answerer).back(), "선택한 카테고리를 삭제하시겠습니까?\n(카테고리내의 "
                                      "Malfunction이 모두 지워집니다.)");
}

// Create is left out of the loop because it works without a selection.
TEST_F(MalfunctionList, EveryActionWithoutASelectedRowSaysSo) {
  Category(u"pump");
  Load();
  for (int button : {kShowList, kModify, kDelete}) {
    SCOPED_TRACE(button);
    const std::size_t before = m_answerer.Messages().size();
    // Delete asks its question before it looks at the selection, so it needs a confirming answer
    // to get as far as the message about the empty selection.
    m_answerer.Push(qm::IDOK);
    Click(m_list, button);
    const std::vector<std::string> boxes = Boxes(m_answerer);
    ASSERT_GT(boxes.size(), before);
    EXPECT_EQ(boxes.back(), "No items were selected");
  }
  EXPECT_EQ(m_list->CategoryWindowCount(), 0u);
  EXPECT_EQ(m_list->List()->GetItemCount(), 1);
  EXPECT_EQ(ModifyDialog(m_list), nullptr);
}

TEST_F(MalfunctionList, ShowListOpensTheClosedOnesAndLeavesAnOpenOneAsItIs) {
  Category(u"a");
  Category(u"b");
  Category(u"c");
  Load();
  Select(m_list->List(), {1});
  test::Activate(m_list->List(), 1);
  CDlgMalFunction *open = m_list->CategoryWindow(u"b");
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->IsShown());
  EXPECT_EQ(open->GetTitle(), "Malfunction - b");
  // The selection includes b, whose window is already open: the count has to reach 3 while b keeps
  // the same window pointer.
  Select(m_list->List(), {0, 1, 2});
  Click(m_list, kShowList);
  EXPECT_EQ(m_list->CategoryWindowCount(), 3u);
  EXPECT_EQ(m_list->CategoryWindow(u"b"), open);
  for (const char16_t *name : {u"a", u"c"})
    ASSERT_NE(m_list->CategoryWindow(name), nullptr);

  // A double click on an open category brings its window up again.
  open->Hide();
  // The selection is narrowed to b first, because the activation handler takes the first selected
  // row and would otherwise act on a.
  Select(m_list->List(), {1});
  test::Activate(m_list->List(), 1);
  EXPECT_EQ(m_list->CategoryWindow(u"b"), open);
  EXPECT_TRUE(open->IsShown());

  // Its Close command asks the list window to close it.
  test::Command(open, kMenuClose);
  EXPECT_EQ(m_list->CategoryWindow(u"b"), nullptr);
  EXPECT_FALSE(test::Alive(open));
}

TEST_F(MalfunctionList, DeletingACategoryClosesItsWindowAndEditorsFirst) {
  Category(u"pump");
  Define(u"m", u"analog", u"amount");
  Load();
  CDlgMalFunction *window = OpenPump();
  ASSERT_NE(window, nullptr);
  // Opens one editor of each kind, a blank definition editor through Add and an insert editor for
  // the analog definition, so that the deletion has both to close.
  test::Command(window, kMenuAdd);
  Select(window->List(), {0});
  test::Command(window, kMenuInsert);
  ASSERT_EQ(window->DefinitionEditors().size(), 1u);
  ASSERT_EQ(window->AnalogInserts().size(), 1u);
  wxWindow *editor = window->DefinitionEditors().begin()->second;
  wxWindow *insert = window->AnalogInserts().begin()->second;
  // The malfunction is activated so that the category is deleted while one of its definitions is
  // in use.
  m_list->Engine().ActivateMalfunction(*m_list->Engine().Definition(u"pump", u"m"));

  Select(m_list->List(), {0});
  m_answerer.Push(qm::IDOK);
  Click(m_list, kDelete);
  EXPECT_EQ(m_list->CategoryWindow(u"pump"), nullptr);
  for (wxWindow *gone : {static_cast<wxWindow *>(window), editor, insert})
    EXPECT_FALSE(test::Alive(gone));
  EXPECT_TRUE(m_list->Engine().Categories().empty());
  // Destroy on a top-level window defers the deletion, so events are pumped until the window has
  // really left the list of top-level windows.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return !wxTopLevelWindows.Find(window); }));
}

// The dialog is modeless and survives the deletion of its category. Confirming it afterwards has
// to leave the table, the rows and the engine as the deletion left them, with valves untouched.
TEST_F(MalfunctionList, AModifyDialogWhoseCategoryIsGoneChangesNothing) {
  Category(u"pump", u"old");
  Category(u"valves", u"v");
  Load();
  Select(m_list->List(), {0});
  Click(m_list, kModify);
  CDlgCreateCategory *dialog = ModifyDialog(m_list);
  ASSERT_NE(dialog, nullptr);
  m_answerer.Push(qm::IDOK);
  Click(m_list, kDelete);
  dialog->DescriptionEdit()->SetValue("new");
  Click(dialog, wxID_OK);
  EXPECT_EQ(Column(m_list->List(), 0), (std::vector<std::string>{"valves"}));
  EXPECT_EQ(Column(m_list->List(), 1), (std::vector<std::string>{"v"}));
  EXPECT_EQ(Stored(u"SELECT name, description FROM malfunction_category"),
            (std::vector<std::string>{"valves|v"}));
  EXPECT_EQ(m_list->Engine().Categories().size(), 1u);
}

// Closing hides the window and does not destroy it, so the rows are there again without another
// load.
TEST_F(MalfunctionList, CloseHidesTheWindowWithItsRows) {
  Category(u"pump");
  Load();
  Click(m_list, wxID_CANCEL);
  EXPECT_FALSE(m_list->IsShown());
  m_list->Show();
  EXPECT_EQ(Column(m_list->List(), 0), (std::vector<std::string>{"pump"}));
}

} // namespace
} // namespace tutorbay
