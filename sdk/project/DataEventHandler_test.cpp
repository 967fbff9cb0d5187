/*
 * Runs the page history against real pages and compares the order of the children, the attributes,
 * the messages and the project reports after each step. The first fixture has three rectangles
 * under the root, so most expectations are short id lists such as "a,b,c". A separate test uses a
 * page without a project, where errors appear in boxes. The last fixture joins logic instances by
 * link lines and checks that a restored instance is bound again, down to the values carried over
 * its links.
 */
#include "sdk/project/DataEventHandler.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/EditTargets.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/TaskModuleTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using NodeList = CDataEventHandler::NodeList;

// Global because the recorder is a plain function; the fixture's constructor clears it for each
// test.
std::vector<std::string> g_deleted;

// Stores "id:kind", so a node reported without a kind ends in a bare colon.
void RecordDeleted(CSvgHandler *, const char16_t *id, const char16_t *kind, void *) {
  g_deleted.push_back(qm::Utf16ToUtf8(id) + ":" + qm::Utf16ToUtf8(kind));
}

class UndoTest : public ::testing::Test {
protected:
  UndoTest() {
    a = page.Add(nullptr, DEF_NODE_RECT, u"a");
    b = page.Add(nullptr, DEF_NODE_RECT, u"b");
    c = page.Add(nullptr, DEF_NODE_RECT, u"c");
    page.MapAll();
    project.SetCallBackNotifyDeleteObject(RecordDeleted);
    g_deleted.clear();
  }
  // Runs before the members are destroyed, so the active project is cleared while the project
  // still exists.
  ~UndoTest() override { SetActiveProject(nullptr); }

  CDataEventHandler &History() { return *page.GetEventHandle(); }
  // The ids of the children of node (the root when null), in order.
  std::string Children(CSvgNodeBase *node = nullptr) const {
    std::string ids;
    for (CSvgNodeBase *child = (node ? node : page.GetRootObject())->GetFirstChild(); child;
         child = child->GetNextSibling())
      ids += (ids.empty() ? "" : ",") + Utf8(child->Get_id());
    return ids;
  }
  // Searches the tree at each call; tests need this after an undo or redo, when a node may be a
  // new object and the old pointer stale.
  CSvgNodeBase *ById(const char16_t *id) const {
    return page.GetObjectById(page.GetRootObject(), id, 0);
  }
  // Gives "none" for a missing node or one that is no rectangle, so a failed lookup shows as a
  // text mismatch rather than a crash.
  std::string X(const char16_t *id) const {
    auto *rect = dynamic_cast<CSvgNodeRect *>(ById(id));
    return rect != nullptr ? std::to_string(static_cast<int>(rect->Get_x())) : "none";
  }

  // The declaration order matters: the page is destroyed first, then the project it refers to, and
  // the answerer for message boxes last.
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\p.svg"};
  CSvgNodeBase *a, *b, *c;
};

// Both calls return at the can-undo and can-redo flags, ahead of any notice.
TEST_F(UndoTest, NothingRecordedUndoesNothingAndShowsNothing) {
  EXPECT_FALSE(History().GetCanUndo());
  History().Undo();
  History().Redo();
  EXPECT_EQ(Children(), "a,b,c");
  EXPECT_TRUE(answers.Messages().empty());
  EXPECT_TRUE(project.GetReports().empty());
}

TEST_F(UndoTest, CreateUndoneAndRedone) {
  CSvgNodeBase *d = page.Add(nullptr, DEF_NODE_RECT, u"d");
  const int systemId = d->GetSystemID();
  History().AddCreateEvent(d);
  // Cleared so that the modified state seen below can only come from the undo.
  page.SetModify(false);
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c");
  EXPECT_TRUE(page.GetModify());
  EXPECT_FALSE(History().GetCanUndo());
  EXPECT_TRUE(History().GetCanRedo());
  // A second undo does nothing.
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c");
  History().Redo();
  EXPECT_EQ(Children(), "a,b,c,d");
  ASSERT_EQ(History().GetTouchedList().size(), 1u);
  // The redo makes a new object, but it must carry the old system id, or later events could not
  // find it.
  EXPECT_EQ(History().GetTouchedList()[0]->GetSystemID(), systemId);
  EXPECT_EQ(page.GetObjectFromMapList(u"d"), History().GetTouchedList()[0]);
  EXPECT_FALSE(History().GetCanRedo());
}

TEST_F(UndoTest, DeleteRestoresEachNodeInItsPlaceAndNotifies) {
  CSvgNodeBase *use = page.Add(nullptr, DEF_NODE_USE, u"u");
  use->Set_type(u"hmi");
  // a and b are neighbours, so b can return to its place only after a has been restored; u is
  // anchored on c, which was never deleted.
  History().AddDeleteEvent({a, b, use});
  EXPECT_EQ(Children(), "c");
  EXPECT_EQ(g_deleted, (std::vector<std::string>{"a:", "b:", "u:hmi"}));
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c,u");
  EXPECT_EQ(History().GetTouchedList().size(), 3u);
  // A second round shows that the first undo did not use up the stored copies.
  History().Redo();
  EXPECT_EQ(Children(), "c");
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c,u");
}

TEST_F(UndoTest, DeletingAPinsChildDeletesThePinOnce) {
  CSvgNodeBase *pin = page.Add(nullptr, DEF_NODE_PG_PIN, u"pin");
  CSvgNodeBase *inside = page.Add(pin, DEF_NODE_RECT, u"inside");
  CSvgNodeBase *other = page.Add(pin, DEF_NODE_RECT, u"other");
  // The two children stand for their pin, which is also listed itself, so three entries come down
  // to one deletion.
  History().AddDeleteEvent({inside, other, pin});
  EXPECT_EQ(Children(), "a,b,c");
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c,pin");
  EXPECT_EQ(Children(ById(u"pin")), "inside,other");
}

TEST_F(UndoTest, ModifyThroughTheRecordingAttributeUpdate) {
  page.UpdateAttribute(b, u"x", u"50", true, false);
  EXPECT_EQ(X(u"b"), "50");
  // Changed outside the history, so the undo below must leave it at 7 and take back only the
  // change to b.
  page.UpdateAttribute(c, u"x", u"7", false, false); // not recorded
  History().Undo();
  EXPECT_EQ(X(u"b"), "0");
  EXPECT_EQ(X(u"c"), "7");
  History().Redo();
  EXPECT_EQ(X(u"b"), "50");
}

TEST_F(UndoTest, GroupAndUngroupUndoneAndRedone) {
  CSvgNodeBase *group = page.SetGroupEvent({a, b});
  ASSERT_NE(group, nullptr);
  const std::string groupId = Utf8(group->Get_id());
  // The new group stands behind c, although its members came before it.
  EXPECT_EQ(Children(), "c," + groupId);
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c");
  History().Redo();
  EXPECT_EQ(Children(), "c," + groupId);
  // The order inside shows that the regrouping adds the members one behind the other.
  EXPECT_EQ(Children(ById(CString(qm::Utf8ToUtf16(groupId)))), "a,b");

  NodeList released;
  // The group is looked up again because the redo replaced the object that the first pointer
  // named.
  page.SetUnGroupEvent({ById(CString(qm::Utf8ToUtf16(groupId)))}, &released);
  EXPECT_EQ(Children(), "c,a,b");
  History().Undo();
  EXPECT_EQ(Children(), "c," + groupId);
  EXPECT_EQ(Children(ById(CString(qm::Utf8ToUtf16(groupId)))), "a,b");
  History().Redo();
  EXPECT_EQ(Children(), "c,a,b");
  // Back through every step to the start.
  History().Undo();
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c");
  EXPECT_TRUE(project.GetReports().empty());
}

TEST_F(UndoTest, ZOrderUndoneAndRedone) {
  // The recorded previous sibling of a is none before the move and c after it, so undo sends a to
  // the front and redo puts it behind c.
  History().BeginZOrderEvent({a});
  page.MoveObjectByNext(a, c);
  History().EndZOrderEvent({a});
  EXPECT_EQ(Children(), "b,c,a");
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c");
  History().Redo();
  EXPECT_EQ(Children(), "b,c,a");
}

TEST_F(UndoTest, ANewEditClearsRedo) {
  History().AddCreateEvent(page.Add(nullptr, DEF_NODE_RECT, u"d"));
  History().AddCreateEvent(page.Add(nullptr, DEF_NODE_RECT, u"e"));
  History().Undo();
  EXPECT_TRUE(History().GetCanRedo());
  // The walker stands on the event of d, so recording f drops the undone event of e and leaves two
  // events, d and f. The redo further down then has nothing to do.
  History().AddCreateEvent(page.Add(nullptr, DEF_NODE_RECT, u"f"));
  EXPECT_FALSE(History().GetCanRedo());
  EXPECT_EQ(History().GetEventCount(), 2u);
  History().Redo();
  EXPECT_EQ(Children(), "a,b,c,d,f");
}

TEST_F(UndoTest, TheCapKeepsAHundredAndOneEvents) {
  // Begin calls alone are enough, as an event is counted from its start. The 102nd call finds 101
  // events, drops the oldest and appends its own.
  for (int i = 0; i < 102; ++i)
    History().BeginModifyEvent({a});
  EXPECT_EQ(History().GetEventCount(), 101u);
  History().BeginModifyEvent({a});
  EXPECT_EQ(History().GetEventCount(), 101u);

  // Everything but the oldest undone: the dropped event was the walker's own, so the walker
  // goes before the first and the undone rest goes too.
  for (int i = 0; i < 100; ++i)
    History().Undo();
  // Of 101 events 100 are undone, so the walker stands on the oldest, which can still be undone.
  EXPECT_TRUE(History().GetCanUndo());
  History().BeginModifyEvent({b});
  // The cap drops the walker's event, the other 100 are freed as undone, and only the new one
  // remains.
  EXPECT_EQ(History().GetEventCount(), 1u);
  EXPECT_TRUE(History().GetCanUndo());
  EXPECT_FALSE(History().GetCanRedo());
  History().Undo();
  EXPECT_FALSE(History().GetCanUndo());
  EXPECT_TRUE(answers.Messages().empty());
}

TEST_F(UndoTest, ErrorTexts) {
  // An end without its begin.
  History().AddCreateEvent(page.Add(nullptr, DEF_NODE_RECT, u"d"));
  // The last event is a create, so the first two calls fail on the kind. The third is refused
  // earlier, because its list does not hold exactly one group.
  History().EndModifyEvent({a});
  History().EndZOrderEvent({a});
  History().EndGroupEvent({a, b});
  EXPECT_EQ(BoxTexts(answers), (std::vector<CString>{u"Missed operation.", u"Missed operation.",
                                                     u"Missed operation."}));
  // A modify begun and never ended has no state to redo.
  History().BeginModifyEvent({b});
  // The undo succeeds, as the state before the change was stored at the begin; only the redo lacks
  // its copy.
  History().Undo();
  History().Redo();
  ASSERT_FALSE(project.GetReports().empty());
  CString expected;
  // The number in the text is the system id of the parent, here the root, not that of b.
  expected.Format(u"error - Redo Modify error (ID:b). Cannot found parent object  (SYSTEM ID:%d).",
                  page.GetRootObject()->GetSystemID());
  EXPECT_EQ(project.GetReports().back().message, expected);

  // A created node whose parent is gone cannot be recreated.
  CSvgNodeBase *holder = page.Add(nullptr, DEF_NODE_G, u"holder");
  CSvgNodeBase *inner = page.Add(holder, DEF_NODE_RECT, u"inner");
  const int holderId = holder->GetSystemID();
  History().AddCreateEvent(inner);
  History().Undo();
  // Deleted without a record, so the history still names the holder as the parent of inner and the
  // redo cannot find it.
  page.DeleteObjectWithChild(holder);
  History().Redo();
  expected.Format(u"error - Redo Recreate error (ID:inner). Cannot found parent object  "
                  u"(SYSTEM ID:%d).",
                  holderId);
  EXPECT_EQ(project.GetReports().back().message, expected);
}

TEST(UndoWithoutProjectTest, ErrorsGoToABox) {
  qm::ScriptedAnswerer answers;
  TestPage page{nullptr, ProjectFileKind::Picture, u"picture\\p.svg"};
  CSvgNodeBase *a = page.Add(nullptr, DEF_NODE_RECT, u"a");
  page.GetEventHandle()->AddCreateEvent(a);
  // Removed behind the history's back, so that undoing the create finds no node and has to report
  // it.
  page.DeleteObjectWithChild(a);
  page.GetEventHandle()->Undo();
  EXPECT_EQ(BoxTexts(answers), std::vector<CString>{u"Project Handle error.(SetEditUndo)"});
  CSvgNodeBase *b = page.Add(nullptr, DEF_NODE_RECT, u"b");
  // The deletion itself goes through; the box stands in for the notice that a project would have
  // received.
  page.GetEventHandle()->AddDeleteEvent({b});
  EXPECT_EQ(BoxTexts(answers).back(), u"Project Handle error.(DeleteObjectList)");
}

// Three logic instances joined Src -> Mid -> Dst as the link tool joins them; the middle one
// is deleted with the lines on its pins, as the page window deletes it, and the deletion undone.
class LinkedUndoTest : public qm::test::TaskProjectTest {
protected:
  struct Instance {
    CSvgNodeUse *use;
    CSvgNodePgPin *in, *out;
  };
  // An instance gets its symbol set and two pins, so that a line can start at its out pin and end
  // at its in pin.
  Instance Add(const char16_t *id) {
    CSvgNodeUse *use = page.Use(nullptr, id);
    use->Set_type(u"logic_svg");
    use->SetTargetSymbol(TestPage::Instance(use));
    return {use, page.Pin(TestPage::Instance(use), u"int", u"in"),
            page.Pin(TestPage::Instance(use), u"int", u"out")};
  }
  // Made in two steps, first from the source pin and then updated to end at the target pin.
  CSvgNodeBase *Line(const Instance &from, const Instance &to) {
    CSvgNodePoly *line =
        page.CreateLinkAndLine(nullptr, u"0,0 0,0", 0, 0, 0, from.use, from.out, u"logic_svg", u"");
    EXPECT_NE(line, nullptr);
    EXPECT_TRUE(page.UpdateLinkAndLine(line, to.use, to.in));
    return line;
  }
  CSvgNodePgLink *LinkById(const CString &id) {
    return dynamic_cast<CSvgNodePgLink *>(page.GetObjectById(page.GetRootObject(), id, 0));
  }
  CSvgNodeUse *UseById(const char16_t *id) {
    return dynamic_cast<CSvgNodeUse *>(page.GetObjectById(page.GetRootObject(), id, 0));
  }

  TestPage page{project.get(), ProjectFileKind::Picture, u"picture\\logic.svg"};
};

TEST_F(LinkedUndoTest, UndoingTheDeleteOfALinkedInstanceRestoresBothEndsOfEachLink) {
  ASSERT_TRUE(tasks().AddTask(u"logic_svg", u"", u"24", -1, u""));
  const Instance src = Add(u"Src"), mid = Add(u"Mid"), dst = Add(u"Dst");
  page.MapAll();
  // The link is the first child of its line. Only its id is kept, since the undo restores it as
  // another object.
  const CString first(Line(src, mid)->GetFirstChild()->Get_id());
  const CString second(Line(mid, dst)->GetFirstChild()->Get_id());
  // Compared at the end, so that reports made during the setup do not count.
  const std::size_t reports = project->GetReports().size();

  // The targets collected for the middle instance include the lines on its pins, so both links
  // must be gone after this call.
  page.GetEventHandle()->AddDeleteEvent(CollectEditTargets({mid.use}));
  ASSERT_EQ(UseById(u"Mid"), nullptr);
  ASSERT_EQ(LinkById(first), nullptr);
  ASSERT_EQ(LinkById(second), nullptr);
  page.GetEventHandle()->Undo();

  CSvgNodeUse *restored = UseById(u"Mid");
  ASSERT_NE(restored, nullptr);
  // The pins of the restored instance are new objects and are looked up again; those of Src and
  // Dst were never deleted, so the earlier pointers still hold.
  CSvgNodePgPin *in = page.GetPinObjectByName(restored, u"in");
  CSvgNodePgPin *out = page.GetPinObjectByName(restored, u"out");
  const struct {
    const CString &id;
    const char16_t *fromId, *toId;
    CSvgNodePgPin *fromPin, *toPin;
  } cases[] = {{first, u"Src", u"Mid", src.out, in}, {second, u"Mid", u"Dst", out, dst.in}};
  TaskStruct *task = tasks().GetTask(u"logic_svg");
  ASSERT_NE(task, nullptr);
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.id));
    CSvgNodePgLink *link = LinkById(c.id);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(CString(link->Get_from_id()), c.fromId);
    EXPECT_EQ(CString(link->Get_param_from()), u"out");
    EXPECT_EQ(CString(link->Get_to_id()), c.toId);
    EXPECT_EQ(CString(link->Get_param_to()), u"in");
    EXPECT_EQ(link->GetFromPin(), c.fromPin);
    EXPECT_EQ(link->GetToPin(), c.toPin);
    // The tick carries values along the links that its table holds: the restored ones.
    ASSERT_EQ(task->links.count(c.id), 1u);
    // Compared by address: an entry still naming the deleted link would have the right id and fail
    // here.
    EXPECT_EQ(task->links.at(c.id), link);
  }
  EXPECT_EQ(project->GetReports().size(), reports)
      << qm::ToUtf8(project->GetReports().back().message);

  src.out->SetValue(u"9", 0);
  // Two passes make the result independent of the order in which the table lists the links.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto &[id, link] : task->links)
      link->UpdateInterface();
  EXPECT_EQ(qm::ToUtf8(in->GetValue(0)), "9");
  // Nothing carries a value from the in pin of Mid to its out pin here, so the 9 stops at Mid and
  // Dst stays at 0.
  EXPECT_EQ(qm::ToUtf8(dst.in->GetValue(0)), "0");
  // Set by hand to test the second link on its own.
  out->SetValue(u"4", 0);
  for (const auto &[id, link] : task->links)
    link->UpdateInterface();
  EXPECT_EQ(qm::ToUtf8(dst.in->GetValue(0)), "4");
}

} // namespace
