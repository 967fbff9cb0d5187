/*
 * Checks how link ends, glued uses and trend series get their pointers on an in-memory page, and
 * that deleting nodes leaves no pointer or list entry behind. The fixture declares a structure and
 * two symbols; tests place uses of them, name the ends by id and parameter, run one of the binding
 * entries and then compare pointers, link and glue lists and the reports held by the project.
 * UpdateLinkPointer and UpdateUsePointer search a subtree, while UpdateLinkObject and
 * UpdateSymbolAndPinObject can be given a list of pasted nodes instead. The later tests reach the
 * same code through copy and paste. Reports stay in the project for the whole test, so checks
 * either match an exact text or compare the count before and after.
 */
#include "sdk/svg/SvgHandler.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgCopyBuffer.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using NodeList = CSvgHandler::NodeList;

// A picture page whose defs hold the symbol Tank (pins out, out2 and level, a nested use of
// Valve, then the pin after) and Valve (pin deep), with uses placed from them.
class LinkTest : public ValueNodeTest {
protected:
  void SetUp() override {
    ValueNodeTest::SetUp();
    // ToMember depends on this layout: the int n takes bytes 0 to 3 and the pointer *to starts at
    // byte 4.
    Declare(u"Clip",
            {ValueMember(DEF_INT, u"int", u"n"), ValueMember(DEF_VOID_PTR, u"void", u"*to")});
    defs = page.Add(nullptr, DEF_NODE_DEFS, u"defs");
    CSvgNodeBase *valve = page.Add(defs, DEF_NODE_SYMBOL, u"Valve");
    page.Pin(valve, u"int", u"deep");
    CSvgNodeBase *tank = page.Add(defs, DEF_NODE_SYMBOL, u"Tank");
    // Gives instances of Tank a Clip value, so that GetSymbolStructValue has a "*to" member for
    // GlueTo to fill.
    tank->SetAttribute(u"struct", u"Clip");
    for (const char16_t *name : {u"out", u"out2", u"level"})
      page.Pin(tank, u"int", name);
    // The nested use stands between the pins on purpose: the pin search must step over it without
    // entering it, and still go on to the pins declared behind it.
    ASSERT_NE(page.CreateUse(tank, u"inner", 0, 0, u"#Valve", u"logic_svg", 0, 0, 0), nullptr);
    page.Pin(tank, u"int", u"after");
    page.Pin(tank, u"int", u"in");
  }

  CSvgNodeUse *Place(CSvgNodeBase *parent, const char16_t *id, const char16_t *href = u"#Tank") {
    return page.CreateUse(parent, id, 0, 0, href, u"logic_svg", 0, 0, 0);
  }
  // A link line under parent (the root when null) from from.paramFrom to to.paramTo.
  CSvgNodePgLink *Line(CSvgNodeBase *parent, const char16_t *id, const char16_t *from,
                       const char16_t *paramFrom, const char16_t *to, const char16_t *paramTo) {
    CString lineId(u"line_");
    lineId += id;
    CSvgNodeBase *line = page.Add(parent, DEF_NODE_POLYLINE, lineId);
    // The link is a child of its polyline. UpdateLinkPointer takes the link itself, while
    // UpdateLinkObject takes the line, which tests reach as link->GetParent().
    auto *link = static_cast<CSvgNodePgLink *>(page.Add(line, DEF_NODE_PG_LINK, id));
    link->Set_from_id(from);
    link->Set_param_from(paramFrom);
    link->Set_to_id(to);
    link->Set_param_to(paramTo);
    return link;
  }
  // Uses A and B and a link line between their pins A.out and B.in, bound.
  CSvgNodePgLink *LinkedPair() {
    Place(nullptr, u"A");
    Place(nullptr, u"B");
    CSvgNodePgLink *link = Line(nullptr, u"link1", u"A", u"out", u"B", u"in");
    page.MapAll();
    // With a null scope the ends are searched from the root, so A and B are found wherever they
    // stand on the page.
    page.UpdateLinkPointer(link, nullptr);
    return link;
  }
  static CSvgNodeUse *FromUse(CSvgNodePgLink *link) {
    // The cast holds only while the from end is bound to a use; an end may also be bound to
    // another link.
    return static_cast<CSvgNodeUse *>(link->GetFromObject());
  }
  static CSvgNodePgLink *LinkOf(CSvgNodeBase *line) {
    return static_cast<CSvgNodePgLink *>(line->GetFirstChild());
  }
  // The reference of the first report of that text; "?" when there is none.
  CString ReportObject(const CString &text) const {
    for (const CQMRProject::Report &report : project.GetReports())
      if (report.message == text)
        return report.object;
    // Not an empty text, because a report can be made with an empty reference, as the one about
    // the interface id is.
    return u"?";
  }
  static void *ToMember(CSvgNodeUse *use) {
    void *to = nullptr;
    // Copied bytewise because the pointer lies at offset 4, which is not aligned for an 8-byte
    // pointer.
    std::memcpy(&to, static_cast<char *>(use->GetSymbolStructValue()) + 4, sizeof to);
    return to;
  }

  // The page kind matters to SetUpdateLinkPointer: on a picture it steps over a defs node that
  // comes first, so links inside symbol definitions are not bound.
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\links.svg"};
  CSvgNodeBase *defs = nullptr;
};

TEST_F(LinkTest, PinsAreFoundByExactNameOutsideNestedUses) {
  CSvgNodeUse *t1 = Place(nullptr, u"T1");
  ASSERT_NE(t1, nullptr);
  struct Case {
    const char16_t *param;
    const char16_t *pin; // null: no pin of the instance, reported
  };
  // The name is compared whole, so out does not match out2. An index is cut off first: in level[3]
  // the bracket is at position 5, which leaves level. The pin deep exists only inside the nested
  // use of Valve, so it counts as missing.
  const Case cases[] = {{u"out", u"out"},     {u"out2", u"out2"}, {u"level[3]", u"level"},
                        {u"after", u"after"}, {u"deep", nullptr}, {u"missing", nullptr}};
  Place(nullptr, u"T2");
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.param));
    CSvgNodePgLink *link = Line(nullptr, u"link1", u"T1", c.param, u"T2", u"in");
    page.MapAll();
    EXPECT_TRUE(page.UpdateLinkPointer(link, nullptr));
    CString report;
    // The report quotes the parameter as the link holds it, not the name cut at the bracket.
    report.Format(u"error Link (link1) - Could not found link From object(T1.%s).",
                  CString(c.param));
    if (c.pin != nullptr) {
      ASSERT_NE(link->GetFromPin(), nullptr);
      EXPECT_EQ(CString(link->GetFromPin()->Get_variable()), c.pin);
      EXPECT_EQ(link->GetFromPin()->GetParent(), t1->GetSymbolChild());
      // Setting the pin clears the address of the end, so BindEnd must set the address after the
      // pin, and the closing UpdateLinkFrom must not lose it.
      EXPECT_EQ(link->GetFromAddress(), link->GetFromPin()->GetValuePointer());
      EXPECT_FALSE(Reported(report));
    } else {
      EXPECT_EQ(link->GetFromPin(), nullptr);
      EXPECT_TRUE(Reported(report));
    }
    EXPECT_EQ(link->GetFromObject(), c.pin != nullptr ? t1 : nullptr);
    // The two ends are bound independently: the to end gets its pin even in the cases where the
    // from end is refused.
    EXPECT_EQ(CString(link->GetToPin()->Get_variable()), u"in");
    // Removes the line together with its link, so that the next case can use the id link1 again
    // and the pin in of T2 does not collect links.
    page.DeleteObjectWithChild(link->GetParent());
  }
  EXPECT_EQ(ShownCount(), 0u);
}

// An end whose parameter names nothing in its use (a renamed pin) is not bound at all: the
// link must keep no pointer to a use whose lists do not hold it, or deleting the use first
// leaves the link reading freed memory.
TEST_F(LinkTest, AnEndWhoseParameterNamesNothingIsNotBound) {
  // Both orders of deletion are run, since either side could be the one left holding a pointer to
  // a freed node.
  for (const bool useFirst : {true, false}) {
    SCOPED_TRACE(useFirst ? "use deleted first" : "link deleted first");
    CSvgNodeUse *a = Place(nullptr, u"A");
    CSvgNodeUse *b = Place(nullptr, u"B");
    CSvgNodePgLink *link = Line(nullptr, u"link1", u"A", u"renamed", u"B", u"in");
    page.MapAll();
    page.UpdateLinkPointer(link, nullptr);
    // BindEnd sets the use first, because the variable path is resolved through it, and takes it
    // back when neither a pin nor a path matches.
    EXPECT_EQ(link->GetFromObject(), nullptr);
    EXPECT_EQ(link->GetFromPin(), nullptr);
    EXPECT_EQ(link->GetToObject(), b);
    EXPECT_TRUE(Reported(u"error Link (link1) - Could not found link From object(A.renamed)."));
    // The same through the paste path.
    page.UpdateLinkObject(link->GetParent(), nullptr);
    // Both end nodes exist here, so UpdateLinkObject gets as far as BindEnd and refuses the end by
    // its parameter; it does not clear the id.
    EXPECT_EQ(link->GetFromObject(), nullptr);
    if (useFirst) {
      page.DeleteObjectWithChild(a);
      page.DeleteObjectWithChild(link->GetParent());
    } else {
      page.DeleteObjectWithChild(link->GetParent());
      page.DeleteObjectWithChild(a);
    }
    page.DeleteObjectWithChild(b);
  }
}

// The link stands at the root while its uses lie one and two groups deep, so the search has to go
// through the whole subtree of the scope.
TEST_F(LinkTest, EndsInsideGroupsAndMissingOrForeignEnds) {
  CSvgNodeBase *g1 = page.Add(nullptr, DEF_NODE_G, u"g1");
  CSvgNodeBase *g2 = page.Add(g1, DEF_NODE_G, u"g2");
  CSvgNodeUse *a = Place(g1, u"A");
  CSvgNodeUse *b = Place(g2, u"B");
  page.Add(nullptr, DEF_NODE_RECT, u"box");
  CSvgNodePgLink *grouped = Line(nullptr, u"grouped", u"A", u"out", u"B", u"in");
  // The two ends fail differently: ghost names no node at all, while box is found but is a
  // rectangle, which is neither a use nor a link. Hence one report speaks of a symbol and the
  // other of an object.
  CSvgNodePgLink *foreign = Line(nullptr, u"foreign", u"ghost", u"out", u"box", u"in");
  page.MapAll();
  page.SetUpdateLinkPointer(page.GetRootObject());
  EXPECT_EQ(grouped->GetFromObject(), a);
  EXPECT_EQ(grouped->GetToObject(), b);
  EXPECT_EQ(grouped->GetToPin(), page.GetPinObjectByName(b, u"in"));
  EXPECT_EQ(foreign->GetFromObject(), nullptr);
  EXPECT_EQ(foreign->GetToObject(), nullptr);
  EXPECT_TRUE(Reported(u"error Link (foreign) - Could not found link From Symbol(ghost)."));
  EXPECT_TRUE(Reported(u"error Link (foreign) - Could not found link To object(box.in)."));
  // The reference is the id of the end node with # in front, not the id of the link.
  EXPECT_EQ(ReportObject(u"error Link (foreign) - Could not found link To object(box.in)."),
            u"#box");
}

TEST_F(LinkTest, AUseWithoutItsSymbolGivesNoEndObject) {
  // The use itself is created although its href names no symbol; it just has no instance below it,
  // and so no pins to find.
  CSvgNodeUse *lost = Place(nullptr, u"Lost", u"#Nowhere");
  ASSERT_NE(lost, nullptr);
  ASSERT_EQ(lost->GetSymbolChild(), nullptr);
  Place(nullptr, u"T2");
  CSvgNodePgLink *link = Line(nullptr, u"link1", u"Lost", u"out", u"T2", u"in");
  page.MapAll();
  page.UpdateLinkPointer(link, nullptr);
  // The id does find the use, but BindEnd stores a use as the end only when it has a target
  // symbol.
  EXPECT_EQ(link->GetFromObject(), nullptr);
  EXPECT_EQ(link->GetFromPin(), nullptr);
  EXPECT_TRUE(Reported(u"error Link (link1) - Could not found link From object(Lost.out)."));
  EXPECT_NE(link->GetToPin(), nullptr);
}

// Many nodes have no id; an empty end id must not join the first of them.
TEST_F(LinkTest, AnEmptyEndIdNamesNothing) {
  CSvgNodeUse *nameless = Place(nullptr, u"N");
  nameless->Set_id(u"");
  Place(nullptr, u"T2");
  // The parameter is empty too, which would join a whole object. If the empty id matched the
  // nameless use, the end would bind to it without a report.
  CSvgNodePgLink *link = Line(nullptr, u"link1", u"", u"", u"T2", u"in");
  page.UpdateLinkPointer(link, nullptr);
  EXPECT_EQ(link->GetFromObject(), nullptr);
  EXPECT_TRUE(nameless->GetSymbolChild()->GetLinkList()->empty());
  EXPECT_TRUE(Reported(u"error Link (link1) - Could not found link From Symbol()."));
  EXPECT_EQ(link->GetToObject(), page.GetObjectById(page.GetRootObject(), u"T2", 0));
}

// A link leaves only the lists of the ends it has when it is deleted, so it must stand in no
// other list: neither in the instance of a use whose symbol is gone nor in a former end's.
TEST_F(LinkTest, DeletingLinksAndUsesLeavesNoStaleEntries) {
  CSvgNodeUse *a = Place(nullptr, u"A");
  CSvgNodeUse *b = Place(nullptr, u"B");
  CSvgNodeUse *c = Place(nullptr, u"C");
  CSvgNodePgLink *whole = Line(nullptr, u"whole", u"A", u"", u"B", u"in");
  CSvgNodePgLink *moved = Line(nullptr, u"moved", u"A", u"out", u"B", u"in");
  page.MapAll();
  // Only the pointer to the symbol is dropped. From here on BindEnd no longer treats the use as
  // one an end may name.
  a->SetTargetSymbol(nullptr);
  page.UpdateLinkPointer(whole, nullptr);
  // An empty parameter still counts as bound and is not reported, but the use is not stored and
  // the link is not put in its instance's list.
  EXPECT_EQ(whole->GetFromObject(), nullptr);
  page.UpdateLinkPointer(moved, nullptr);
  ASSERT_EQ(moved->GetToObject(), b);
  // The to end moves from the pin in to the pin level of B.
  CSvgNodePgPin *in = page.GetPinObjectByName(b, u"in");
  // Both whole and moved end at B.in, so the pin lists two links before the move.
  ASSERT_EQ(in->GetLinkList()->size(), 2u);
  moved->Set_param_to(u"level");
  page.UpdateLinkPointer(moved, nullptr);
  EXPECT_EQ(moved->GetToPin(), page.GetPinObjectByName(b, u"level"));
  // Binding again first detaches the end, which takes moved off the list of its former pin.
  // Without that step the pin would keep a link that no longer ends there.
  ASSERT_EQ(in->GetLinkList()->size(), 1u);
  EXPECT_EQ(in->GetLinkList()->front(), whole);
  page.DeleteObjectWithChild(whole->GetParent());
  page.DeleteObjectWithChild(moved->GetParent());
  page.DeleteObjectWithChild(a);
  page.DeleteObjectWithChild(b);
  page.DeleteObjectWithChild(c);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list in a passing run.
  EXPECT_EQ(ShownCount(), 0u) << Utf8(BoxTexts(answerer).front());
}

// An end that names a pin is listed at the pin and not at the instance, so deleting the use has to
// reach the link through the lists of its pins.
TEST_F(LinkTest, DeletingAUseUnbindsItsPinLinksWithoutComplaint) {
  CSvgNodePgLink *link = LinkedPair();
  ASSERT_NE(link->GetFromPin(), nullptr);
  page.DeleteObjectWithChild(FromUse(link));
  EXPECT_EQ(link->GetFromObject(), nullptr);
  EXPECT_EQ(link->GetFromPin(), nullptr);
  EXPECT_EQ(ShownCount(), 0u);
}

TEST_F(LinkTest, UpdateLinkObjectHandlesOnlyLinkLines) {
  CSvgNodeBase *plain = page.Add(nullptr, DEF_NODE_POLYLINE, u"plain");
  page.Add(plain, DEF_NODE_RECT, u"inside");
  CSvgNodeBase *empty = page.Add(nullptr, DEF_NODE_POLYLINE, u"empty");
  CSvgNodeBase *rect = page.Add(nullptr, DEF_NODE_RECT, u"r");
  page.MapAll();
  // UpdateLinkObject returns false on all its paths, even after binding a link, so the unchanged
  // report count and the untouched children are what show that nothing was done.
  const size_t reports = project.GetReports().size();
  for (CSvgNodeBase *node : {plain, empty, rect, static_cast<CSvgNodeBase *>(nullptr)})
    EXPECT_FALSE(page.UpdateLinkObject(node, nullptr));
  EXPECT_EQ(project.GetReports().size(), reports);
  EXPECT_EQ(CString(plain->GetFirstChild()->Get_id()), u"inside");
  EXPECT_EQ(plain->GetFirstChild()->GetNextSibling(), nullptr);
}

TEST_F(LinkTest, UpdateLinkObjectLooksInTheListOrInTheLinesParent) {
  CSvgNodeBase *group = page.Add(nullptr, DEF_NODE_G, u"g");
  CSvgNodeUse *a = Place(group, u"A");
  CSvgNodeUse *b = Place(group, u"B");
  CSvgNodeUse *outside = Place(nullptr, u"C");
  // One end names a pin and the other, with an empty parameter, joins the whole use, so the two
  // are listed in different places.
  CSvgNodePgLink *link = Line(group, u"link1", u"A", u"out", u"B", u"");
  page.MapAll();
  EXPECT_FALSE(page.UpdateLinkObject(link->GetParent(), nullptr));
  EXPECT_EQ(link->GetFromObject(), a);
  EXPECT_EQ(link->GetFromPin(), page.GetPinObjectByName(a, u"out"));
  EXPECT_EQ(link->GetToObject(), b);
  EXPECT_EQ(link->GetToPin(), nullptr);
  // A join to the whole use is listed in the symbol instance, not at one of its pins.
  ASSERT_EQ(b->GetSymbolChild()->GetLinkList()->size(), 1u);

  // With a list the ends are looked up there: C stands outside the line's group.
  CSvgNodePgLink *second = Line(group, u"link2", u"A", u"", u"C", u"");
  page.MapAll();
  // With a list given, the group around the line plays no part in the search: C is found although
  // it stands outside, and A only because it is listed too.
  const NodeList list = {outside, a};
  page.UpdateLinkObject(second->GetParent(), &list);
  EXPECT_EQ(second->GetFromObject(), a);
  EXPECT_EQ(second->GetToObject(), outside);
  // Without the list the search covers only the group again. C is not found, so the to end is
  // unbound and its id and parameter are emptied.
  page.UpdateLinkObject(second->GetParent(), nullptr);
  EXPECT_EQ(second->GetToObject(), nullptr);
  // The text is built after the missing end is cleared, which is why the output is empty here and
  // does not read C.
  EXPECT_TRUE(Reported(u"error : There is no input(A) or output() node for the link."));
}

TEST_F(LinkTest, GlueBindsUsesAndLinksOnly) {
  CSvgNodeUse *target = Place(nullptr, u"T");
  // This link is only a target for glue; its own ends are never bound in this test.
  CSvgNodePgLink *link = Line(nullptr, u"link1", u"T", u"", u"T", u"");
  page.Add(nullptr, DEF_NODE_RECT, u"box");
  struct Case {
    const char16_t *toId;
    CSvgNodeBase *use;
    CSvgNodeBase *link;
    const char16_t *report;
  };
  // One row for each outcome: glued to a use, glued to a link, a target of another kind, and no
  // target. Null pointers mean the use must stay unglued on that side.
  const Case cases[] = {
      {u"T", target, nullptr, nullptr},
      {u"link1", nullptr, link, nullptr},
      {u"box", nullptr, nullptr,
       u"error : A glue use object(G) can only associate a use object with a link object.(box)"},
      {u"ghost", nullptr, nullptr, u"error : Could not find glue object(G) from object(F)."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.toId));
    CSvgNodeUse *glued = Place(nullptr, u"G");
    // The from-id is used only in the text of the report about a missing target.
    glued->SetFromId(u"F");
    glued->SetToId(c.toId);
    page.MapAll();
    // The result is true whether or not the target was found, so the outcome is read from the
    // members and lists below.
    EXPECT_TRUE(page.UpdateUsePointer(glued, nullptr));
    EXPECT_EQ(glued->GetToUse(), c.use);
    EXPECT_EQ(glued->GetToLink(), c.link);
    EXPECT_EQ(target->GetSymbolChild()->GetGlueList()->size(), c.use != nullptr ? 1u : 0u);
    // For a link target GlueTo calls only SetToLink and adds nothing to the list itself, so this
    // count depends on that setter listing the use.
    EXPECT_EQ(link->GetGlueList()->size(), c.link != nullptr ? 1u : 0u);
    // Null is expected for the glue to link1 as well: GlueTo stores the link's structure pointer,
    // and this link was given no structure.
    EXPECT_EQ(ToMember(glued), c.use != nullptr ? target->GetSymbolStructValue() : nullptr);
    if (c.report != nullptr) {
      // The id of the target, with # in front, is the reference of both kinds of report, also
      // where the text does not name it.
      EXPECT_EQ(ReportObject(c.report), CString(u"#") + c.toId);
    }
    // The id G is used again by the next row, and the counts of 0 or 1 above hold only if the
    // deleted use has left the lists.
    page.DeleteObjectWithChild(glued);
    EXPECT_TRUE(target->GetSymbolChild()->GetGlueList()->empty());
    EXPECT_TRUE(link->GetGlueList()->empty());
  }
}

TEST_F(LinkTest, GlueAgainListsTheUseOnce) {
  CSvgNodeUse *first = Place(nullptr, u"T1");
  CSvgNodeUse *second = Place(nullptr, u"T2");
  CSvgNodeUse *glued = Place(nullptr, u"G");
  glued->SetToId(u"T1");
  CSvgNodeUse *unlisted = Place(nullptr, u"H");
  unlisted->SetToId(u"T2");
  page.MapAll();
  page.UpdateUsePointer(glued, nullptr);
  // The second entry runs GlueTo on the same pair again; the target must not list the use twice.
  page.UpdateGlueObject(glued);
  EXPECT_EQ(glued->GetToUse(), first);
  EXPECT_EQ(first->GetSymbolChild()->GetGlueList()->size(), 1u);
  // A target that did not list the use yet: deleting it afterwards leaves the use unglued.
  page.UpdateGlueObject(unlisted);
  EXPECT_EQ(unlisted->GetToUse(), second);
  page.DeleteObjectWithChild(second);
  // The target clears the pointers of the uses it lists, so this works only because gluing also
  // entered H in the list of T2.
  EXPECT_EQ(unlisted->GetToUse(), nullptr);
  // No target: no report from this entry.
  CSvgNodeUse *lonely = Place(nullptr, u"K");
  lonely->SetToId(u"ghost");
  // The count is taken first, because UpdateUsePointer would report a missing target whereas
  // UpdateGlueObject passes over it silently.
  const size_t reports = project.GetReports().size();
  page.UpdateGlueObject(lonely);
  EXPECT_EQ(project.GetReports().size(), reports);
  EXPECT_EQ(lonely->GetToUse(), nullptr);
}

TEST_F(LinkTest, InsertedUseGluesFromTheListAndChecksItsInterfaceId) {
  CSvgNodeUse *target = Place(nullptr, u"T");
  CSvgNodeUse *glued = Place(nullptr, u"G");
  glued->SetToId(u"T");
  glued->Set_interface(true);
  glued->SetAttribute(u"interface-id", u"dev1");
  page.MapAll();
  // An empty list is not the same as no list: the search stays within it and does not fall back to
  // the page, so T is not found although it exists.
  const NodeList others;
  page.UpdateSymbolAndPinObject(glued, &others);
  EXPECT_EQ(glued->GetToUse(), nullptr);
  // The id dev1 lacks the leading #, so it is reported and not set. The report carries an empty
  // reference, which differs from the "?" for no report.
  EXPECT_EQ(ReportObject(u"Interface first char must # character."), CString());
  const NodeList list = {target};
  page.UpdateSymbolAndPinObject(glued, &list);
  EXPECT_EQ(glued->GetToUse(), target);
  EXPECT_EQ(target->GetSymbolChild()->GetGlueList()->size(), 1u);
}

TEST_F(LinkTest, TrendSeriesBindAgain) {
  CSvgNodePgAttribute *speed = page.Variable(nullptr, u"int", u"speed", u"3");
  const unsigned char colour[3] = {0, 0, 0};
  CSvgNodePgTrend *trend = page.CreateTrend(nullptr, u"trend1", 0, 0, 100, 100, 0, 0, 0, colour, 1,
                                            colour, 1, 0, 0, u"");
  ASSERT_NE(trend, nullptr);
  CSvgNodePgTrendSeries *series = page.AddTrendSeries(trend, u"s1");
  page.MapAll();
  VariableStruct unbound;
  unbound.SetNameText(u"speed");
  series->SetVariableStruct(unbound);
  // The new structure holds only a name, so the series is now named but unbound, the state the
  // update has to repair.
  ASSERT_EQ(series->GetVariableStruct()->pValue, nullptr);
  // The entry works on the trend and goes through its series itself; given a series directly it
  // does nothing.
  EXPECT_FALSE(page.UpdateTrendObject(series));
  EXPECT_TRUE(page.UpdateTrendObject(trend));
  // Setting the same variable name again looks the variable up afresh, which restores the address.
  EXPECT_EQ(series->GetVariableStruct()->pValue, speed->GetValuePointer());

  // A pasted chart's series read the page's variable.
  const NodeList pasted = page.SetPasteObject(nullptr, *page.SetCopyObject({trend}), 15);
  ASSERT_EQ(pasted.size(), 1u);
  CSvgNodeBase *copy = pasted[0]->GetFirstChild();
  // The chart may have children other than series, so the first child is not taken for granted.
  while (copy != nullptr && copy->Get_pg_type() != DEF_NODE_PG_TRENDSERIES)
    copy = copy->GetNextSibling();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, series);
  // Same address as for the source chart: speed was not copied, so both charts read one variable.
  EXPECT_EQ(static_cast<CSvgNodePgTrendSeries *>(copy)->GetVariableStruct()->pValue,
            speed->GetValuePointer());
}

// Two uses and the link between them, pasted twice as the view does it.
TEST_F(LinkTest, PastedLinksJoinThePastedUses) {
  CSvgNodePgLink *link = LinkedPair();
  CSvgNodeUse *a = FromUse(link);
  auto *b = static_cast<CSvgNodeUse *>(link->GetToObject());
  CSvgNodeUse *glued = Place(nullptr, u"G");
  glued->SetToId(u"B");
  page.UpdateUsePointer(glued, nullptr);
  // The order matters below: the pasted nodes are indexed in the order in which they were copied,
  // with the line third and the glued use last.
  const auto buffer = page.SetCopyObject({a, b, link->GetParent(), glued});
  ASSERT_EQ(buffer->GetNodes().size(), 4u);
  std::vector<NodeList> pastes;
  // Both pastes come from one buffer, so the first must leave it usable, and the second must join
  // its own uses and not those of the first.
  for (const float offset : {15.f, 30.f})
    pastes.push_back(page.SetPasteObject(nullptr, *buffer, offset));
  for (const NodeList &pasted : pastes) {
    ASSERT_EQ(pasted.size(), 4u);
    auto *from = static_cast<CSvgNodeUse *>(pasted[0]);
    auto *to = static_cast<CSvgNodeUse *>(pasted[1]);
    CSvgNodePgLink *copy = LinkOf(pasted[2]);
    auto *copyGlued = static_cast<CSvgNodeUse *>(pasted[3]);
    EXPECT_NE(from, a);
    EXPECT_EQ(copy->GetFromObject(), from);
    EXPECT_EQ(copy->GetToObject(), to);
    EXPECT_EQ(copy->GetFromPin(), page.GetPinObjectByName(from, u"out"));
    EXPECT_EQ(copy->GetToPin(), page.GetPinObjectByName(to, u"in"));
    EXPECT_EQ(copy->GetToAddress(), copy->GetToPin()->GetValuePointer());
    // The renamed ends are what the link names now.
    EXPECT_EQ(CString(copy->Get_from_id()), CString(from->Get_id()));
    // The pasted use gets a new id, and the end id of the link has to follow it; otherwise it
    // would still name the source use.
    EXPECT_NE(CString(copy->Get_from_id()), u"A");
    EXPECT_EQ(copyGlued->GetToUse(), to);
    EXPECT_EQ(ToMember(copyGlued), to->GetSymbolStructValue());
  }
  EXPECT_EQ(link->GetFromObject(), a);
  // The source use still lists only G: the pasted glued uses went to their own targets.
  EXPECT_EQ(b->GetSymbolChild()->GetGlueList()->size(), 1u);
  // No pasted link has entered the list of the source pin.
  EXPECT_EQ(page.GetPinObjectByName(a, u"out")->GetLinkList()->size(), 1u);
  EXPECT_EQ(ShownCount(), 0u);
}

TEST_F(LinkTest, APastedLinkWithoutOneEndIsClearedAndReported) {
  CSvgNodePgLink *link = LinkedPair();
  CSvgNodeUse *a = FromUse(link);
  // A shared copy list that holds the line with only one of its ends.
  CSvgCopyBuffer buffer;
  // The buffer is filled by hand so that it holds A and the line but not B.
  buffer.Add(page.CopyGroupObject(a, nullptr, false, true, false));
  buffer.Add(page.CopyGroupObject(link->GetParent(), nullptr, false, true, false));
  const NodeList pasted = page.SetPasteObject(nullptr, buffer, 15);
  ASSERT_EQ(pasted.size(), 2u);
  CSvgNodePgLink *copy = LinkOf(pasted[1]);
  EXPECT_EQ(CString(copy->Get_to_id()), u"");
  EXPECT_EQ(CString(copy->Get_param_to()), u"");
  EXPECT_EQ(copy->GetToObject(), nullptr);
  EXPECT_EQ(copy->GetToAddress(), nullptr);
  // The other end stays as it was read: named, but not bound.
  EXPECT_EQ(CString(copy->Get_param_from()), u"out");
  // UpdateLinkObject returns before binding either end when one is missing, so the from end has no
  // pointer although its use was pasted.
  EXPECT_EQ(copy->GetFromObject(), nullptr);
  // The reference here is the plain id of the link, without the # that end references carry.
  EXPECT_EQ(ReportObject(u"error : There is no input(A) or output() node for the link."), u"link1");
}

TEST_F(LinkTest, PastedArgumentsApplyAgain) {
  CSvgNodeBase *lamp = page.Add(defs, DEF_NODE_SYMBOL, u"Lamp");
  // The values tell the sources apart: 1 is the symbol's default, 5 the argument of the use and 9
  // the later change in the instance.
  page.Variable(lamp, u"int", u"gain", u"1");
  CSvgNodeUse *use = Place(nullptr, u"L1", u"#Lamp");
  ASSERT_NE(use, nullptr);
  page.MapAll();
  ASSERT_TRUE(page.SetUseInterface(use, u"#gain", u"5"));
  CSvgNodePgAttribute *gain = page.GetSymbolAttribute(use, u"gain");
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(gain->GetValues(), u"5");
  // The source instance drifts from its argument; the pasted one takes the argument again.
  gain->SetValue(u"9", 0);
  const NodeList pasted = page.SetPasteObject(nullptr, *page.SetCopyObject({use}), 15);
  ASSERT_EQ(pasted.size(), 1u);
  auto *copy = static_cast<CSvgNodeUse *>(pasted[0]);
  // A result of 9 would mean that the instance's value was copied, and 1 that the argument was
  // lost.
  EXPECT_EQ(page.GetSymbolAttribute(copy, u"gain")->GetValues(), u"5");
  EXPECT_EQ(gain->GetValues(), u"9");
}

// A symbol with its own link line between two inner uses: every pasted instance binds the
// line within itself, though all instances share the inner ids.
TEST_F(LinkTest, LinksInsidePastedInstancesStayInTheirInstance) {
  CSvgNodeBase *pump = page.Add(defs, DEF_NODE_SYMBOL, u"Pump");
  Place(pump, u"p1");
  Place(pump, u"p2");
  Line(pump, u"inner", u"p1", u"out", u"p2", u"in");
  CSvgNodeUse *first = Place(nullptr, u"P", u"#Pump");
  CSvgNodeUse *second = Place(nullptr, u"Q", u"#Pump");
  page.MapAll();
  // Two instances are pasted together, so the list holds two nodes named p1 in different instances
  // and a search by id through the list could return the wrong one.
  const NodeList pasted = page.SetPasteObject(nullptr, *page.SetCopyObject({first, second}), 15);
  ASSERT_EQ(pasted.size(), 2u);
  for (CSvgNodeBase *node : pasted) {
    CSvgNodeSymbol *instance = static_cast<CSvgNodeUse *>(node)->GetSymbolChild();
    ASSERT_NE(instance, nullptr);
    // The line keeps its inner id in each instance, so it is looked up below the instance and not
    // from the root.
    CSvgNodeBase *line = page.GetObjectById(instance, u"line_inner", DEF_NODE_POLYLINE);
    ASSERT_NE(line, nullptr);
    CSvgNodeBase *from = LinkOf(line)->GetFromObject();
    ASSERT_NE(from, nullptr);
    // For a line inside an instance FindLinkedObject ignores the list and searches the line's
    // parent, so the end must be a direct child of the same instance.
    EXPECT_EQ(from->GetParent(), instance);
    EXPECT_EQ(LinkOf(line)->GetToObject()->GetParent(), instance);
  }
}

} // namespace
