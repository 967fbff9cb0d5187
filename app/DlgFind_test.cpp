// The find dialog over a copy of the fixture project with a host that records what it is asked
// to open: the search history, the result columns per node kind, the opening rules of each
// file kind, the automatic opening of a project search's first hit, and the scopes' options.
#include "app/DlgFind.h"

#include "tests/support/WindowTestSupport.h"

#include "app/DialogProject.h"
#include "app/FindHost.h"
#include "platform/WxText.h"

#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using qm::test::ExpectMessageBox;

// Stands in for the frame and writes each request to open something as one line: a word for the
// method, then its arguments. Tests can so compare whole calls, including their order, as plain
// strings.
class RecordingHost : public IFindHost {
public:
  // Without a view, OpenRow stops before selecting an object, so the tests see just the requests
  // to the host.
  CQuillmarView *GetActiveEditorView() const override { return nullptr; }
  bool OpenPageFile(CString fileName) override {
    Record("page " + qm::ToUtf8(fileName));
    return true;
  }
  bool OpenLogicSymbol(const CString &file, const CString &symbol) override {
    Record("logic " + qm::ToUtf8(file) + " " + qm::ToUtf8(symbol));
    return true;
  }
  bool OpenHmiSymbol(const CString &file, const CString &symbol) override {
    Record("hmi " + qm::ToUtf8(file) + " " + qm::ToUtf8(symbol));
    return true;
  }
  void ShowVariableProperties(const CString &file, const CString &declaration) override {
    Record("variable " + qm::ToUtf8(file) + " " + qm::ToUtf8(declaration));
  }
  void ShowStructProperties(const CString &file, const CString &name, int kind) override {
    Record("struct " + qm::ToUtf8(file) + " " + qm::ToUtf8(name) + " " + std::to_string(kind));
  }
  void ShowResourceClassProperties(const CString &file, const CString &selector) override {
    Record("style " + qm::ToUtf8(file) + " " + qm::ToUtf8(selector));
  }

  mutable std::vector<std::string> calls;

private:
  void Record(std::string call) const { calls.push_back(std::move(call)); }
};

// Opens the dialog without a parent on the project that DialogProject sets up. No document is
// announced to it, so its scope is Project Solution unless a test bypasses the scope list.
class FindDialog : public qm::test::DialogProject {
protected:
  void SetUp() override {
    DialogProject::SetUp();
    m_dialog.reset(new CDlgFind(nullptr, &m_host));
    m_dialog->Show();
  }
  void TearDown() override {
    // A wxWidgets window is to be ended with Destroy and not with delete, so the pointer is
    // released first. This comes before the base class takes down the project.
    m_dialog.release()->Destroy();
    DialogProject::TearDown();
  }
  // Calls the handler of the Search button directly, so the rows are there on return and no events
  // need pumping.
  void Search(const char *text) {
    m_dialog->GetSearchBox()->SetValue(text);
    m_dialog->OnSearch();
  }
  // Joins the six columns with bars in the order of the Column enum. A hit without symbol and text
  // therefore ends in two bars, as in "Picture|picture\Main.svg|rect|lamp||".
  std::string Row(long row) const {
    std::string text;
    for (int column = 0; column < 6; ++column)
      text += (column > 0 ? "|" : "") +
              m_dialog->GetResultList()->GetItemText(row, column).utf8_string();
    return text;
  }
  long Count() const { return m_dialog->GetResultList()->GetItemCount(); }

  RecordingHost m_host;
  std::unique_ptr<CDlgFind> m_dialog;
};

TEST_F(FindDialog, TheHistoryKeepsTheTwentyNewestDistinctSearches) {
  // Twenty-one texts, t0 to t20, are one more than the history holds, so t0 drops out and t1
  // becomes the oldest.
  for (int i = 0; i < 21; ++i)
    Search(("t" + std::to_string(i)).c_str());
  ASSERT_EQ(m_dialog->GetHistory().size(), CDlgFind::kHistorySize);
  EXPECT_EQ(m_dialog->GetHistory().front(), CString(u"t20"));
  EXPECT_EQ(m_dialog->GetHistory().back(), CString(u"t1"));
  // Equal to the newest entry, so nothing is added; t19 below differs from it and goes to the
  // front.
  Search("t20");
  EXPECT_EQ(m_dialog->GetHistory().size(), CDlgFind::kHistorySize);
  Search("t19");
  EXPECT_EQ(m_dialog->GetHistory().front(), CString(u"t19"));

  // Taking the focus empties the typed text as well as refilling the list.
  m_dialog->OnSearchTextFocus();
  EXPECT_EQ(m_dialog->GetSearchBox()->GetValue(), "");
  ASSERT_EQ(m_dialog->GetSearchBox()->GetCount(), CDlgFind::kHistorySize);
  EXPECT_EQ(m_dialog->GetSearchBox()->GetString(0), "t19");
}

TEST_F(FindDialog, AnEmptySearchClearsTheListAndNothingElse) {
  Search("lamp");
  ASSERT_GT(Count(), 0);
  Search("");
  // The list is cleared before the empty text ends the search, and the history still holds "lamp"
  // alone.
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(m_dialog->GetHistory().size(), 1u);
}

TEST_F(FindDialog, EachNodeKindFillsItsColumns) {
  Search("lamp");
  bool picture = false;
  // Looks for the expected row among the hits, so the test depends neither on their order nor on
  // their number.
  for (long row = 0; row < Count(); ++row)
    picture = picture || Row(row) == "Picture|picture\\Main.svg|rect|lamp||";
  EXPECT_TRUE(picture);
  // A variable's row shows its declared type and its variable name in place of the node name and
  // id.
  Search("level");
  bool attribute = false;
  for (long row = 0; row < Count(); ++row)
    attribute = attribute || Row(row) == "Global|global\\Global.svg|int|level||";
  EXPECT_TRUE(attribute);
  // For a struct the name column holds its type name, while the type column keeps the node name
  // that OpenRow later tests for.
  Search("Pump");
  bool structure = false;
  for (long row = 0; row < Count(); ++row)
    structure = structure || Row(row) == "Global|global\\Global.svg|pg-struct|Pump||";
  EXPECT_TRUE(structure);

  // Hits as the page's search reports them: a text node, a style item, an unknown kind.
  CSvgNodeText text;
  text.Set_id(u"t1");
  text.Set_text(u"Hello", true);
  // A node outside a page does not own its children: the text's content goes with the test.
  const std::unique_ptr<CSvgNodeBase> content(text.GetFirstChild());
  CSvgNodeResource style;
  style.Set_res_class(u"rect");
  style.Set_res_name(u"hot");
  // Makes the two hits below rows 0 and 1.
  m_dialog->GetResultList()->DeleteAllItems();
  m_dialog->AddHit(&text, 0, u"picture\\Main.svg", u"");
  m_dialog->AddHit(&style, 3, u"style\\Style.qmrr", u"");
  // The text is the last column, so it is what follows the last bar.
  EXPECT_EQ(Row(0).substr(Row(0).rfind('|') + 1), "Hello");
  EXPECT_EQ(m_dialog->GetResultList()->GetItemText(1, CDlgFind::kColName), "rect.hot");
  // Kinds run from 0 to 4, so 5 is refused with a message, and the count below stays at the two
  // earlier rows.
  wxTEST_DIALOG(m_dialog->AddHit(&text, 5, u"x", u""),
                ExpectMessageBox("Missed file Type", wxID_OK));
  EXPECT_EQ(Count(), 2);
}

TEST_F(FindDialog, EachKindOpensWhatHoldsTheHit) {
  CSvgNodeBase plain;
  CSvgNodeResource style;
  // With an empty class the name becomes ".hot", the class and the name still being joined by the
  // dot.
  style.Set_res_class(u"");
  style.Set_res_name(u"hot");
  m_dialog->AddHit(&plain, 0, u"picture\\Main.svg", u"");
  m_dialog->AddHit(&plain, 2, u"library\\logic\\Logic.svg", u"Adder");
  m_dialog->AddHit(&plain, 1, u"library\\hmi\\Hmi.svg", u"Lamp");
  // An HMI hit without a symbol makes no request, so six rows lead to five calls.
  m_dialog->AddHit(&plain, 1, u"library\\hmi\\Hmi.svg", u"");
  // The bare name and the full path in the next hit must lead to the same request: folder and
  // extension are added just where they are missing.
  m_dialog->AddHit(&style, 3, u"Style", u"");
  m_dialog->AddHit(&style, 3, u"style\\Style.qmrr", u"");
  for (long row = 0; row < Count(); ++row)
    m_dialog->OpenRow(row);
  const std::vector<std::string> expected = {
      "page picture\\Main.svg",         "logic library\\logic\\Logic.svg Adder",
      "hmi library\\hmi\\Hmi.svg Lamp", "style style\\Style.qmrr .hot",
      "style style\\Style.qmrr .hot",
  };
  EXPECT_EQ(m_host.calls, expected);
}

TEST_F(FindDialog, AGlobalHitShowsItsVariableOrStruct) {
  Search("level");
  Search("Pump");
  // Drops whatever was recorded so far, so the first call checked below comes from the rows opened
  // here.
  m_host.calls.clear();
  m_dialog->GetSearchBox()->SetValue("level");
  m_dialog->OnSearch();
  // Hits of other file kinds are passed over, because they would record other requests.
  for (long row = 0; row < Count(); ++row)
    if (m_dialog->GetResultList()->GetItemText(row, 0) == "Global")
      m_dialog->OpenRow(row);
  ASSERT_FALSE(m_host.calls.empty());
  EXPECT_EQ(m_host.calls.front(), "variable global\\Global.svg int level");
  m_host.calls.clear();
  Search("Pump");
  for (long row = 0; row < Count(); ++row)
    if (m_dialog->GetResultList()->GetItemText(row, CDlgFind::kColType) == "pg-struct")
      m_dialog->OpenRow(row);
  ASSERT_FALSE(m_host.calls.empty());
  // The 4 at the end is the number OpenRow passes along with the struct's name.
  EXPECT_EQ(m_host.calls.front(), "struct global\\Global.svg Pump 4");
}

TEST_F(FindDialog, AProjectSearchOpensItsFirstHitAndIgnoresTheBoxes) {
  // Both boxes start checked to show that SearchProject unchecks them.
  m_dialog->GetMatchCase()->SetValue(true);
  m_dialog->GetWholeWords()->SetValue(true);
  m_dialog->SearchProject(u"LAMP");
  // The project search compares case as it is: "LAMP" names nothing.
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(m_dialog->GetMatchCase()->GetValue());
  EXPECT_TRUE(m_host.calls.empty());
  // Still waiting for a first hit: the next search's first row opens.
  Search("lamp");
  ASSERT_GT(Count(), 0);
  // Exactly one call: just the first row is opened, however many hits there are.
  ASSERT_EQ(m_host.calls.size(), 1u);
  EXPECT_EQ(m_host.calls[0], "page picture\\Main.svg");
  m_host.calls.clear();
  // The waiting request was used up by the search before, so this one opens nothing by itself.
  Search("knob");
  EXPECT_TRUE(m_host.calls.empty());
  EXPECT_EQ(m_dialog->GetScopeList()->GetStringSelection(), "Project Solution");
}

// A "Current Picture" search reaches the page's own search with the boxes' options.
TEST_F(FindDialog, TheCurrentPictureSearchFollowsMatchCase) {
  // The page is taken from the library and given to SearchPage directly, since the recording host
  // has no view through which OnSearch could reach it.
  CSvgHandler *page = qmrGetSvgPageClass(u"picture\\Main.svg");
  ASSERT_NE(page, nullptr);
  struct Case {
    bool matchCase;
    const char *text;
    bool found;
  } const cases[] = {{true, "LAMP", false}, {false, "LAMP", true}, {true, "lamp", true}};
  for (const Case &c : cases) {
    // SearchPage adds to the list without clearing it, so rows left from one case would falsify
    // the next.
    m_dialog->GetResultList()->DeleteAllItems();
    m_dialog->GetMatchCase()->SetValue(c.matchCase);
    m_dialog->SearchPage(*page, qm::FromUtf8(c.text));
    EXPECT_EQ(Count() > 0, c.found) << c.text << " " << c.matchCase;
  }
}

TEST_F(FindDialog, EscapeInTheSearchBoxClosesTheDialogAsItsCloseBox) {
  // The keys go where the pointer is: no window manager hands the new window the focus.
  qm::test::MoveMouseTo(m_dialog->GetSearchBox(), wxPoint(5, 5));
  m_dialog->GetSearchBox()->SetFocus();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return m_dialog->GetSearchBox()->HasFocus(); }));
  // A real key press is sent to the focused box, so the test also covers the way from the box up
  // to the dialog's key hook.
  qm::test::PressKey(WXK_ESCAPE);
  // Closing hides the dialog and does not destroy it, so TearDown can still end it as usual.
  EXPECT_TRUE(qm::test::PumpUntil([&] { return !m_dialog->IsShown(); }));
}

} // namespace
