/*
 * Checks how a list text given to SetHiddenTransfer turns into hidden links on a small page. The
 * fixture builds the page anew for each test, and the tests then compare two views of it: the
 * hidden links that end at a pin and the polylines under the root. Checking both catches a line
 * left behind after its link is gone. Other cases cover the reports for unusable entries, the
 * nodes that are refused, and a pin that is both source and target.
 */
#include "sdk/svg/SvgHandler.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Uses "a" and "b" with an output pin "out" each, a use "t" with the input pin "in" and a
// rectangle "r1".
class HiddenTransfer : public ValueNodeTest {
protected:
  // The base fixture comes first because the page is built on its project. MapAll comes last, once
  // all nodes are added, so that the entries' names can be looked up.
  void SetUp() override {
    ValueNodeTest::SetUp();
    page = std::make_unique<TestPage>(&project, ProjectFileKind::Picture, u"page.svg");
    aOut = page->Pin(TestPage::Instance(page->Use(nullptr, u"a")), u"int", u"out");
    bOut = page->Pin(TestPage::Instance(page->Use(nullptr, u"b")), u"int", u"out");
    target = page->Pin(TestPage::Instance(page->Use(nullptr, u"t")), u"int", u"in");
    page->Add(nullptr, DEF_NODE_RECT, u"r1");
    page->MapAll();
  }
  // The page was given a pointer to the project, so it goes before the base fixture is torn down.
  void TearDown() override {
    page.reset();
    ValueNodeTest::TearDown();
  }

  // A pin's list also holds links that leave it, so the end pin is compared as well as the hidden
  // flag.
  static std::vector<CSvgNodePgLink *> HiddenLinksTo(CSvgNodePgPin *pin) {
    std::vector<CSvgNodePgLink *> links;
    for (CSvgNodePgLink *link : *pin->GetLinkList())
      if (link->Get_hidden() && link->GetToPin() == pin)
        links.push_back(link);
    return links;
  }
  // Counts polylines directly under the root, whether visible or not.
  int PageLines() const {
    int count = 0;
    for (CSvgNodeBase *child = page->GetRootObject()->GetFirstChild(); child;
         child = child->GetNextSibling())
      count += child->Get_pg_type() == DEF_NODE_POLYLINE ? 1 : 0;
    return count;
  }

  // The page owns the nodes; the pins are plain pointers into it and end with it.
  std::unique_ptr<TestPage> page;
  CSvgNodePgPin *aOut = nullptr;
  CSvgNodePgPin *bOut = nullptr;
  CSvgNodePgPin *target = nullptr;
};

// The second round must replace the links of the first, not add to them. The stray blanks and the
// trailing semicolon check trimming, and the text read back is the tidy form joined with ';'.
TEST_F(HiddenTransfer, SettingTwoEntriesTwiceLeavesTwoHiddenLinks) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_TRUE(page->SetHiddenTransfer(target, u" #a.out , #b.out; "));
    EXPECT_EQ(HiddenLinksTo(target).size(), 2u);
    EXPECT_EQ(PageLines(), 2);
    EXPECT_EQ(target->GetHiddenInterfaceVariable(), u"#a.out;#b.out");
  }
  CSvgNodePgLink *link = HiddenLinksTo(target)[0];
  auto *line = static_cast<CSvgNodePoly *>(link->GetParent());
  // Lines are appended in entry order, so with two of them the line from "a" is the last but one
  // child of the root.
  EXPECT_EQ(line, page->GetChildTailNode(page->GetRootObject())->GetPrevSibling());
  EXPECT_FALSE(line->Get_visibility());
  EXPECT_EQ(line->Get_pg_begin_arrow_type(), 5);
  EXPECT_EQ(line->Get_pg_begin_arrow_span(), 5);
  EXPECT_EQ(line->Get_pg_end_arrow_type(), 3);
  EXPECT_EQ(line->Get_pg_end_arrow_span(), 2);
  EXPECT_FLOAT_EQ(line->Get_pg_end_arrow_size(), 5.0f);
  EXPECT_TRUE(line->Get_b_pg_end_arrow_type());
  EXPECT_EQ(link->GetFromPin(), aOut);
  EXPECT_EQ(CString(link->Get_param_from()), u"out");

  // The value moves along the link like on a drawn one.
  aOut->SetValue(u"42", 0);
  // Carries the 42 from the source pin to the target.
  EXPECT_TRUE(link->UpdateInterface());
  EXPECT_EQ(CString(target->GetValue(0)), u"42");
}

// Two blanks trim to an empty text, so the call stops after the removal. The source pin's list
// must be empty too, which shows that the link left both of its ends.
TEST_F(HiddenTransfer, BlankListRemovesTheHiddenLinks) {
  ASSERT_TRUE(page->SetHiddenTransfer(target, u"#a.out,#b.out"));
  EXPECT_TRUE(page->SetHiddenTransfer(target, u"  "));
  EXPECT_TRUE(HiddenLinksTo(target).empty());
  EXPECT_EQ(PageLines(), 0);
  EXPECT_TRUE(aOut->GetLinkList()->empty());
  EXPECT_EQ(target->GetHiddenInterfaceVariable(), u"");
}

TEST_F(HiddenTransfer, BadEntriesAreReportedAndSkipped) {
  struct Case {
    const char16_t *list;
    const char16_t *report;
    const char16_t *reference;
  };
  // One case for each report, in the order the checks run; the last two also name the object
  // concerned.
  const Case cases[] = {
      {u"a.out", u"error : Set hidden transfer - pin interface using # character. (a.out)", u""},
      {u"#a", u"error : Set hidden transfer - pin interface object and variable. (#a)", u""},
      {u"#zz.out", u"error : Set hidden transfer - pin interface object not found. (#zz.out)", u""},
      {u"#r1.x", u"error : Set hidden transfer - pin interface not support object type. (#r1.x)",
       u"#r1"},
      {u"#a.nope", u"error : Set hidden transfer - pin interface variable not found. (#a.nope)",
       u"#a"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.list));
    EXPECT_TRUE(page->SetHiddenTransfer(target, c.list));
    EXPECT_TRUE(HiddenLinksTo(target).empty());
    EXPECT_EQ(PageLines(), 0);
    // Reports pile up over the cases, so the newest one is compared.
    const std::vector<CQMRProject::Report> reports = project.GetReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().message, c.report);
    EXPECT_EQ(reports.back().object, c.reference);
  }
  // Good entries of the same list still get their links.
  EXPECT_TRUE(page->SetHiddenTransfer(target, u"#zz.out;#b.out"));
  ASSERT_EQ(HiddenLinksTo(target).size(), 1u);
  EXPECT_EQ(HiddenLinksTo(target)[0]->GetFromPin(), bOut);
}

TEST_F(HiddenTransfer, OnlyPinsAcceptAList) {
  // The root is a node of another type, and null is no node at all; both are refused before any
  // line is made.
  EXPECT_FALSE(page->SetHiddenTransfer(page->GetRootObject(), u"#a.out"));
  EXPECT_FALSE(page->SetHiddenTransfer(nullptr, u"#a.out"));
  EXPECT_EQ(PageLines(), 0);
}

TEST_F(HiddenTransfer, ListOfASourcePinLeavesTheLinksItFeeds) {
  ASSERT_TRUE(page->SetHiddenTransfer(target, u"#a.out"));
  // Now aOut feeds target and is itself fed by bOut, so its list holds a link of each direction.
  EXPECT_TRUE(page->SetHiddenTransfer(aOut, u"#b.out"));
  EXPECT_EQ(HiddenLinksTo(target).size(), 1u);
  EXPECT_EQ(HiddenLinksTo(aOut).size(), 1u);
  EXPECT_TRUE(page->SetHiddenTransfer(aOut, u""));
  EXPECT_EQ(HiddenLinksTo(target).size(), 1u);
  EXPECT_TRUE(HiddenLinksTo(aOut).empty());
  // The line left is the one from aOut to target.
  EXPECT_EQ(PageLines(), 1);
}

} // namespace
