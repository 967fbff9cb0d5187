// The pane's global variable mode as the frame opens it for the explorer and the find dialog:
// the variable's value rows under "[Variable Watch]" and an edited value written into it.
#include "app/ExplorerFixture.h"

#include "app/PaneTestSupport.h"
#include "app/PropertiesWnd.h"

#include "platform/Ui.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"

namespace qm::test {
namespace {

// Reaches the pane through the frame, as the application does. Dump turns the grid into text, used
// to explain a missing row and to prove that nothing is shown.
class GlobalVariableMode : public ExplorerFixture {
protected:
  CPropertiesWnd &Pane() { return *Frame().GetPropertiesWnd(); }
  std::string Dump() { return DumpGrid(*Pane().GetGrid()); }
};

TEST_F(GlobalVariableMode, TheFrameShowsTheVariableAndAnEditSetsIt) {
  Frame().ShowVariableProperties(u"global\\Global.svg", u"int level");
  EXPECT_EQ(Pane().GetMode(), CPropertiesWnd::kModeGlobal);
  EditedRow row;
  row.group = u"[Variable Watch]";
  row.name = u"int level";
  // A row directly under the group is its own first level, so level1 repeats the name.
  row.level1 = row.name;
  wxPGProperty *level = Pane().FindRow(row);
  ASSERT_NE(level, nullptr) << Dump();
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(level).value), "7");
  // Changes the value as an editor would, events included, so the pane's own write-back runs.
  Pane().GetGrid()->ChangePropertyValue(level, wxVariant("12"));
  CSvgHandler *global = qmrGetGlobalClass(u"global\\Global.svg");
  ASSERT_NE(global, nullptr);
  // Polls while events are pumped, so the test does not depend on the write being finished when
  // the grid call returns. If the variable is missing, value stays empty and the wait goes on.
  ASSERT_TRUE(PumpUntil([&] {
    CString value;
    RunWhileWorkerParked([&] {
      if (CSvgNodePgAttribute *variable = global->GetGlobalPgAttribute(u"level", false))
        value = variable->GetValue(0);
    });
    return value == CString(u"12");
  }));
}

// The declaration is split at its last blank, so "unsigned int big" must give type "unsigned int"
// and name "big", both for showing and for writing.
TEST_F(GlobalVariableMode, ATypeOfTwoWordsIsShownAndSet) {
  ASSERT_TRUE(qmrAddGlobalVariable(u"global\\Global.svg", u"big", u"unsigned int", u"4", u""));
  Frame().ShowVariableProperties(u"global\\Global.svg", u"unsigned int big");
  EditedRow row;
  row.group = u"[Variable Watch]";
  row.name = u"unsigned int big";
  row.level1 = row.name;
  wxPGProperty *big = Pane().FindRow(row);
  ASSERT_NE(big, nullptr) << Dump();
  EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(big).value), "4");
  // Created before the edit, so a message raised by a failed write is caught and makes the last
  // check fail.
  ScriptedAnswerer answers;
  Pane().GetGrid()->ChangePropertyValue(big, wxVariant("9"));
  CSvgHandler *global = qmrGetGlobalClass(u"global\\Global.svg");
  ASSERT_NE(global, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    CString value;
    RunWhileWorkerParked([&] {
      if (CSvgNodePgAttribute *variable = global->GetGlobalPgAttribute(u"big", false))
        value = variable->GetValue(0);
    });
    return value == CString(u"9");
  }));
  EXPECT_TRUE(answers.Messages().empty());
}

// The first declaration has no blank to split at, the second names a file without a handler, and
// the third names an unknown variable, which leaves the grid empty without a message.
TEST_F(GlobalVariableMode, WhatCannotBeShownIsToldOrLeftEmpty) {
  struct Case {
    const char16_t *file, *declaration;
    std::vector<std::string> told;
  } const cases[] = {
      {u"global\\Global.svg", u"level", {"Missed Variable"}},
      {u"global\\None.svg", u"int level", {"해당정보가 없습니다."}},
      {u"global\\Global.svg", u"int ghost", {}},
  };
  for (const Case &c : cases) {
    // A new answerer for each case keeps messages of one case out of the next.
    ScriptedAnswerer answers;
    Frame().ShowVariableProperties(c.file, c.declaration);
    EXPECT_EQ(Told(answers), c.told) << ToUtf8(CString(c.declaration));
    EXPECT_EQ(Dump(), "") << ToUtf8(CString(c.declaration));
  }
  // A value the variable refuses: the mode's file is gone from the project.
  Frame().ShowVariableProperties(u"global\\Global.svg", u"int level");
  ScriptedAnswerer answers;
  EditedRow row;
  row.name = u"int nothing";
  row.value = u"1";
  // Called directly because the grid has no row of this name. The declaration splits well, so the
  // message comes from the failed write of "nothing" and not from the split.
  Pane().UpdateGlobalVariable(row);
  EXPECT_EQ(Told(answers), std::vector<std::string>{"L해당정보가 없습니다."});
}

} // namespace
} // namespace qm::test
