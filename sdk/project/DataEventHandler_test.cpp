#include "sdk/project/DataEventHandler.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using NodeList = CDataEventHandler::NodeList;

std::vector<std::string> g_deleted;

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
  CSvgNodeBase *ById(const char16_t *id) const {
    return page.GetObjectById(page.GetRootObject(), id, 0);
  }
  std::string X(const char16_t *id) const {
    auto *rect = dynamic_cast<CSvgNodeRect *>(ById(id));
    return rect != nullptr ? std::to_string(static_cast<int>(rect->Get_x())) : "none";
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\p.svg"};
  CSvgNodeBase *a, *b, *c;
};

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
  EXPECT_EQ(History().GetTouchedList()[0]->GetSystemID(), systemId);
  EXPECT_EQ(page.GetObjectFromMapList(u"d"), History().GetTouchedList()[0]);
  EXPECT_FALSE(History().GetCanRedo());
}

TEST_F(UndoTest, DeleteRestoresEachNodeInItsPlaceAndNotifies) {
  CSvgNodeBase *use = page.Add(nullptr, DEF_NODE_USE, u"u");
  use->Set_type(u"hmi");
  History().AddDeleteEvent({a, b, use});
  EXPECT_EQ(Children(), "c");
  EXPECT_EQ(g_deleted, (std::vector<std::string>{"a:", "b:", "u:hmi"}));
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c,u");
  EXPECT_EQ(History().GetTouchedList().size(), 3u);
  History().Redo();
  EXPECT_EQ(Children(), "c");
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c,u");
}

TEST_F(UndoTest, DeletingAPinsChildDeletesThePinOnce) {
  CSvgNodeBase *pin = page.Add(nullptr, DEF_NODE_PG_PIN, u"pin");
  CSvgNodeBase *inside = page.Add(pin, DEF_NODE_RECT, u"inside");
  CSvgNodeBase *other = page.Add(pin, DEF_NODE_RECT, u"other");
  History().AddDeleteEvent({inside, other, pin});
  EXPECT_EQ(Children(), "a,b,c");
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c,pin");
  EXPECT_EQ(Children(ById(u"pin")), "inside,other");
}

TEST_F(UndoTest, ModifyThroughTheRecordingAttributeUpdate) {
  page.UpdateAttribute(b, u"x", u"50", true, false);
  EXPECT_EQ(X(u"b"), "50");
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
  EXPECT_EQ(Children(), "c," + groupId);
  History().Undo();
  EXPECT_EQ(Children(), "a,b,c");
  History().Redo();
  EXPECT_EQ(Children(), "c," + groupId);
  EXPECT_EQ(Children(ById(CString(qm::Utf8ToUtf16(groupId)))), "a,b");

  NodeList released;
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
  History().AddCreateEvent(page.Add(nullptr, DEF_NODE_RECT, u"f"));
  EXPECT_FALSE(History().GetCanRedo());
  EXPECT_EQ(History().GetEventCount(), 2u);
  History().Redo();
  EXPECT_EQ(Children(), "a,b,c,d,f");
}

TEST_F(UndoTest, TheCapKeepsAHundredAndOneEvents) {
  for (int i = 0; i < 102; ++i)
    History().BeginModifyEvent({a});
  EXPECT_EQ(History().GetEventCount(), 101u);
  History().BeginModifyEvent({a});
  EXPECT_EQ(History().GetEventCount(), 101u);

  // Everything but the oldest undone: the dropped event was the walker's own, so the walker
  // goes before the first and the undone rest goes too.
  for (int i = 0; i < 100; ++i)
    History().Undo();
  EXPECT_TRUE(History().GetCanUndo());
  History().BeginModifyEvent({b});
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
  History().EndModifyEvent({a});
  History().EndZOrderEvent({a});
  History().EndGroupEvent({a, b});
  EXPECT_EQ(BoxTexts(answers), (std::vector<CString>{u"Missed operation.", u"Missed operation.",
                                                     u"Missed operation."}));
  // A modify begun and never ended has no state to redo.
  History().BeginModifyEvent({b});
  History().Undo();
  History().Redo();
  ASSERT_FALSE(project.GetReports().empty());
  CString expected;
  expected.Format(u"error - Redo Modify error (ID:b). Cannot found parent object  (SYSTEM ID:%d).",
                  page.GetRootObject()->GetSystemID());
  EXPECT_EQ(project.GetReports().back().message, expected);

  // A created node whose parent is gone cannot be recreated.
  CSvgNodeBase *holder = page.Add(nullptr, DEF_NODE_G, u"holder");
  CSvgNodeBase *inner = page.Add(holder, DEF_NODE_RECT, u"inner");
  const int holderId = holder->GetSystemID();
  History().AddCreateEvent(inner);
  History().Undo();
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
  page.DeleteObjectWithChild(a);
  page.GetEventHandle()->Undo();
  EXPECT_EQ(BoxTexts(answers), std::vector<CString>{u"Project Handle error.(SetEditUndo)"});
  CSvgNodeBase *b = page.Add(nullptr, DEF_NODE_RECT, u"b");
  page.GetEventHandle()->AddDeleteEvent({b});
  EXPECT_EQ(BoxTexts(answers).back(), u"Project Handle error.(DeleteObjectList)");
}

} // namespace
