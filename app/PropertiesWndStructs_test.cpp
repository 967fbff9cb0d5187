// The pane's struct declaration mode as the frame opens it for the find dialog and the
// explorer: a row per member with its initial value, an edited row stored into the registry,
// and the tab commands of the modes without tabs.
#include "app/ExplorerFixture.h"

#include "app/PaneTestSupport.h"
#include "app/PropertiesWnd.h"

#include "platform/Ui.h"
#include "sdk/core/StructItem.h"
#include "sdk/svg/StructMemberDeclaration.h"

#include <cstring>

namespace qm::test {
namespace {

// The tests register their structs under this file and look them up by the same string.
constexpr const char16_t *kGlobal = u"global\\Global.svg";

// The cases cover both separators, a gap filled with zero, an empty text and skipped empty items.
// The negative index returns the text untouched, so its comma survives where the other results use
// semicolons.
TEST(InitialElement, ReplacesOneItemAndExtendsAShorterText) {
  const struct {
    const char16_t *text;
    int index;
    const char16_t *value, *result;
  } cases[] = {
      {u"1,2,3", 1, u"9", u"1;9;3"}, {u"5", 0, u"7", u"7"},       {u"1,2", 3, u"9", u"1;2;0;9"},
      {u"", 0, u"4", u"4"},          {u"1;;2,", 1, u"x", u"1;x"}, {u"1,2", -1, u"9", u"1,2"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ToUtf8(CPropertiesWnd::ReplaceInitialElement(c.text, c.index, c.value)),
              ToUtf8(CString(c.result)))
        << ToUtf8(CString(c.text)) << " " << c.index;
  // The empty item isn't counted, so "2" sits at index 1 and index 2 is already past the end.
  EXPECT_EQ(ToUtf8(CPropertiesWnd::GetInitialElement(u"1;;2", 1)), "2");
  EXPECT_EQ(ToUtf8(CPropertiesWnd::GetInitialElement(u"1;;2", 2)), "");
}

StructMemberDeclaration Member(const char16_t *type, const char16_t *name,
                               const char16_t *initial) {
  // The zeroed struct supplies the terminators, since copy() writes none. The counts cap how much
  // of each text is taken.
  StructMemberDeclaration member{};
  std::u16string(type).copy(member.typeName, 63);
  std::u16string(name).copy(member.name, 63);
  std::u16string(initial).copy(member.initial, 2047);
  return member;
}

// The list holds pointers to the caller's declarations and to the local items array, so both have
// to outlive the registration call.
bool AddStruct(const char16_t *name, std::vector<StructMemberDeclaration> &members) {
  std::vector<void *> items;
  for (StructMemberDeclaration &member : members)
    items.push_back(&member);
  const QmrPtrList list{static_cast<int>(items.size()), items.data()};
  return qmrAddGlobalStruct(kGlobal, name, &list);
}

class StructMode : public ExplorerFixture {
protected:
  // Pos is registered first because Tank has a member of that type. The empty initial of y and the
  // two values for the four elements of a provide the cases where a row has nothing to show.
  void SetUp() override {
    ExplorerFixture::SetUp();
    std::vector<StructMemberDeclaration> pos = {Member(u"float", u"x", u"1.5"),
                                                Member(u"float", u"y", u"")};
    ASSERT_TRUE(AddStruct(u"Pos", pos));
    std::vector<StructMemberDeclaration> tank = {
        Member(u"Pos", u"pos", u""), Member(u"int", u"a[4]", u"1,2"),
        Member(u"unsigned int", u"n", u"3"), Member(u"char", u"label[8]", u"ab")};
    ASSERT_TRUE(AddStruct(u"Tank", tank));
  }
  CPropertiesWnd &Pane() { return *Frame().GetPropertiesWnd(); }
  std::string Dump() { return DumpGrid(*Pane().GetGrid()); }
  // A member's initial text in the registry, as the worker leaves it.
  std::string Initial(const char16_t *structName, const char16_t *member) {
    // Stays in place when the struct or the member is missing, which keeps that apart from an
    // empty initial value.
    std::string text = "<none>";
    RunWhileWorkerParked([&] {
      if (StructItem *item = qmrGetStructItemByFile(kGlobal, structName))
        for (const StructMemberItem &entry : item->members)
          if (entry.name == member)
            text = ToUtf8(entry.initial);
    });
    return text;
  }
  // Compares the full label, type and path included. Iterating over all properties also reaches
  // rows inside collapsed groups.
  wxPGProperty *Row(const char16_t *name) {
    for (wxPropertyGridIterator it = Pane().GetGrid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd();
         ++it)
      if ((*it)->GetLabel() == ToWx(CString(name)))
        return *it;
    return nullptr;
  }
};

TEST_F(StructMode, TheFrameShowsEachMemberWithItsInitialValue) {
  Frame().ShowStructProperties(kGlobal, u"Tank", 4);
  EXPECT_EQ(Pane().GetMode(), CPropertiesWnd::kModeStruct);
  // The caption alone is greyed; the members are edited.
  EXPECT_EQ(Dump(), "0|struct Tank|||d|\n"
                    "1|Pos pos||||\n"
                    "2|float pos.x|1.5|||Check the value of the variable.\n"
                    "2|float pos.y||||Check the value of the variable.\n"
                    "1|int a[4]||||\n"
                    "2|int a[0]|1|||Check the value of the variable.\n"
                    "2|int a[1]|2|||Check the value of the variable.\n"
                    "2|int a[2]||||Check the value of the variable.\n"
                    "2|int a[3]||||Check the value of the variable.\n"
                    "1|unsigned int n|3|||Check the value of the variable.\n"
                    "1|char label[8]|ab|||Check the value of the variable.\n");
}

TEST_F(StructMode, AnEditedMemberStoresItsInitialValueInTheRegistry) {
  Frame().ShowStructProperties(kGlobal, u"Tank", 4);
  // The cases build on each other: the second expects the 9 stored by the first. The third edits a
  // nested row and checks Pos, not Tank, for the result.
  const struct {
    const char16_t *row, *value, *structName, *member;
    const char *initial;
  } cases[] = {
      {u"int a[3]", u"9", u"Tank", u"a", "1;2;0;9"},
      {u"int a[0]", u"5", u"Tank", u"a", "5;2;0;9"},
      {u"float pos.x", u"7", u"Pos", u"x", "7"},
      {u"unsigned int n", u"12", u"Tank", u"n", "12"},
      {u"char label[8]", u"hello", u"Tank", u"label", "hello"},
  };
  for (const auto &c : cases) {
    wxPGProperty *row = Row(c.row);
    ASSERT_NE(row, nullptr) << Dump();
    Pane().GetGrid()->ChangePropertyValue(row, wxVariant(ToWx(CString(c.value))));
    // The stored value is awaited by pumping events rather than read straight after the change.
    EXPECT_TRUE(PumpUntil([&] { return Initial(c.structName, c.member) == c.initial; }))
        << ToUtf8(CString(c.row)) << ": " << Initial(c.structName, c.member);
  }
}

TEST_F(StructMode, WhatCannotBeShownOrFoundIsTold) {
  {
    ScriptedAnswerer answers;
    // Kind 3 is neither of the header kinds, so the struct isn't looked up although it exists, and
    // nothing is told.
    Frame().ShowStructProperties(kGlobal, u"Tank", 3);
    EXPECT_EQ(Dump(), "0|struct Tank|||d|\n");
    EXPECT_TRUE(Told(answers).empty());
  }
  {
    ScriptedAnswerer answers;
    // Kind 5 does lead to a lookup. It fails, the caption remains and the message names file and
    // struct.
    Frame().ShowStructProperties(kGlobal, u"Ghost", 5);
    EXPECT_EQ(Dump(), "0|struct Ghost|||d|\n");
    EXPECT_EQ(Told(answers),
              std::vector<std::string>{"Failed to retrieve structure information declared in "
                                       "the file.(global\\Global.svg, Ghost)"});
  }
  Frame().ShowStructProperties(kGlobal, u"Tank", 4);
  // Three ways for a path to fail: an unknown member of the struct itself, an unknown member of a
  // nested struct, and a segment below a plain int.
  for (const char16_t *name : {u"int ghost", u"Pos pos.z", u"int n.x"}) {
    ScriptedAnswerer answers;
    EditedRow row;
    row.name = name;
    row.value = u"1";
    Pane().UpdateStructProperty(row);
    // Cuts at the last blank as the pane does, so "Pos pos.z" is reported as "pos.z".
    const CString path = CString(name).Mid(CString(name).ReverseFind(u' ') + 1);
    EXPECT_EQ(Told(answers),
              std::vector<std::string>{"error : The structure information was not found. (" +
                                       ToUtf8(path) + ")"});
  }
  // The path "n.x" does find n before it fails, yet n keeps its value because nothing is written
  // until the whole path resolves.
  EXPECT_EQ(Initial(u"Tank", u"n"), "3");
}

// Modes 1 to 3 have one tab: the properties command shows the mode's rows again, the others
// empty the grid.
TEST_F(StructMode, TheTabCommandsOfTheModesShowTheirRowsOrNothing) {
  // One opener for each of the three modes, all run through the same tab sequence.
  const std::function<void()> shows[] = {
      [&] { Frame().ShowStructProperties(kGlobal, u"Tank", 4); },
      [&] { Frame().ShowVariableProperties(kGlobal, u"int level"); },
      [&] { Frame().ShowResourceClassProperties(u"style\\Style.qmrr", u"button.red"); },
  };
  for (const auto &show : shows) {
    show();
    const std::string rows = Dump();
    // Rows have to exist first, or the empty grids expected below would prove nothing.
    ASSERT_NE(rows, "");
    Pane().OnShowEventTab();
    EXPECT_EQ(Dump(), "");
    Pane().OnShowVariableTab();
    EXPECT_EQ(Dump(), "");
    // Comes after the two commands that empty the grid, so the rows must be built again rather
    // than merely left standing.
    Pane().OnShowPropertiesTab();
    EXPECT_EQ(Dump(), rows);
    EXPECT_EQ(Pane().GetTabSelector()->GetSelection(), 0);
    EXPECT_EQ(Pane().GetTab(), CPropertiesWnd::kTabProperties);
  }
}

} // namespace
} // namespace qm::test
