/*
 * Drives a page handler through adding, modifying, deleting and loading struct definitions, and
 * compares what each call leaves in the page's defs, the project's struct registry and the
 * project's report list. The fixture ties one global page to one project, and its helpers look a
 * struct up on either side, so that a test can show both agree. Host records come from a small
 * builder that must outlive the call they are passed to. The last tests leave the fixture for
 * definitions read from page nodes or from a file.
 */
#include "sdk/svg/SvgHandler.h"

#include "tests/support/TempFolder.h"

#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/StructMemberDeclaration.h"
#include "sdk/svg/StructRegistry.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Host records of struct members, kept alive for the call.
class Members {
public:
  // Returns the builder itself so that members can be chained in declaration order.
  Members &Add(const char16_t *type, const char16_t *name, const char16_t *initial = u"") {
    auto record = std::make_unique<StructMemberDeclaration>();
    *record = {};
    // copy() writes no terminator. The limits stay one below the 64 and 2048 units the handler
    // reads, so longer text is cut and the zero set by the clearing above still ends it.
    std::u16string_view(type).copy(record->typeName, 63);
    std::u16string_view(name).copy(record->name, 63);
    std::u16string_view(initial).copy(record->initial, 2047);
    m_pointers.push_back(record.get());
    m_records.push_back(std::move(record));
    return *this;
  }
  // Each record has its own heap allocation, so these pointers stay valid while the vectors grow,
  // but only as long as this object lives.
  const std::vector<StructMemberDeclaration *> &List() const { return m_pointers; }

private:
  std::vector<std::unique_ptr<StructMemberDeclaration>> m_records;
  std::vector<StructMemberDeclaration *> m_pointers;
};

// Names in child order. The cast is unchecked, so pass only a struct node whose children are all
// pg-attribute nodes.
std::vector<CString> MemberNames(CSvgNodeBase *structNode) {
  std::vector<CString> names;
  for (CSvgNodeBase *c = structNode->GetFirstChild(); c; c = c->GetNextSibling())
    names.push_back(static_cast<CSvgNodePgAttribute *>(c)->Get_variable());
  return names;
}

// Matches a whole report text, not a part of it.
bool HasReport(const CQMRProject &project, const CString &text) {
  const auto reports = ReportTexts(project);
  return std::find(reports.begin(), reports.end(), text) != reports.end();
}

class GlobalStructTest : public ::testing::Test {
protected:
  CStructRegistry &Registry() { return project.GetStructRegistry(); }
  // The lookup key is in lower case although the page is named Global.svg; null when the struct is
  // not registered. The item belongs to the registry.
  StructItem *Registered(const char16_t *name) {
    return Registry().GetStructItemByFile(u"global\\global.svg", name);
  }
  // Looks only at direct children of defs, and gives null when the page has no defs yet.
  CSvgNodeBase *StructNode(const char16_t *name) {
    return page.GetPgStructNodeInDefs(page.GetDefsNode(page.GetRootObject()), name);
  }

  qm::ScriptedAnswerer answers;
  // Declared before the page, which holds its address, so it is built first and destroyed last of
  // the two.
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Global, u"global\\Global.svg"};
};

// Sizes add up without padding: float 4, int[4] 4*4 = 16, double[3][2] 8*3*2 = 48, in all 68. The
// variable placed beforehand proves that a new defs goes to the head of the root, not to its tail.
TEST_F(GlobalStructTest, AddCreatesDefsFirstAndRegistersPackedMembers) {
  page.Variable(nullptr, u"int", u"before");
  Members members;
  members.Add(u"float", u"speed", u"1.5").Add(u"int", u"count[4]").Add(u"double", u"level[3][2]");
  // Both flags are cleared after the setup so that the later checks see only what the addition
  // sets.
  page.SetModify(false);
  project.SetModifyProject(false);
  ASSERT_TRUE(page.AddGlobalStruct(u"Pump", members.List()));

  EXPECT_TRUE(page.GetModify());
  EXPECT_TRUE(project.GetModifyProject());
  CSvgNodeBase *defs = page.GetRootObject()->GetFirstChild();
  ASSERT_NE(defs, nullptr);
  EXPECT_EQ(defs->Get_pg_type(), DEF_NODE_DEFS);
  CSvgNodeBase *structNode = StructNode(u"Pump");
  ASSERT_NE(structNode, nullptr);
  EXPECT_EQ(structNode->GetParent(), defs);
  EXPECT_EQ(MemberNames(structNode), (std::vector<CString>{u"speed", u"count", u"level"}));
  // Third child, the member declared as level[3][2]; the node splits the name from its dimensions
  // just as the registered member does.
  auto *level = static_cast<CSvgNodePgAttribute *>(
      structNode->GetFirstChild()->GetNextSibling()->GetNextSibling());
  EXPECT_EQ(level->GetArrayDimension(), u"[3][2]");

  StructItem *item = Registered(u"Pump");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->file, u"global\\global.svg");
  EXPECT_EQ(item->size, 4 + 16 + 48);
  ASSERT_EQ(item->members.size(), 3u);
  EXPECT_EQ(item->members[0].initial, u"1.5");
  EXPECT_EQ(item->members[1].size, 16);
  EXPECT_EQ(item->members[2].name, u"level");
  EXPECT_EQ(item->members[2].dimensionText, u"[3][2]");
  EXPECT_EQ(item->members[2].dimensions, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(item->members[2].size, 48);
}

// A valid member precedes the wrong one, so a node is already built when the refusal comes. It
// must vanish with the local list, before any struct node is made. The cases are an unknown type,
// a dimension below 1 and an empty name, whose int type alone would be accepted.
TEST_F(GlobalStructTest, RefusedAdditionLeavesNothingBehind) {
  struct Case {
    const char16_t *type;
    const char16_t *name;
  };
  const Case cases[] = {{u"Nowhere", u"x"}, {u"int", u"x[0]"}, {u"int", u""}};
  for (const Case &c : cases) {
    Members members;
    members.Add(u"int", u"ok").Add(c.type, c.name);
    EXPECT_FALSE(page.AddGlobalStruct(u"Bad", members.List())) << Utf8(c.type);
    EXPECT_EQ(Registered(u"Bad"), nullptr);
    EXPECT_EQ(StructNode(u"Bad"), nullptr);
  }
  CString expected;
  expected.Format(u"error : The type information of the variable is not found or the size of "
                  u"the variable is zero (%s %s)",
                  CString(u"Nowhere"), CString(u"x"));
  EXPECT_TRUE(HasReport(project, expected));
}

// The taken name is found before the page is touched, so the second call adds no node; the
// registry is still called, because it writes the report. The differing members tell which
// definition survived.
TEST_F(GlobalStructTest, DuplicateNameIsRefusedAndTheFirstStays) {
  Members first;
  first.Add(u"int", u"a");
  Members second;
  second.Add(u"double", u"b");
  ASSERT_TRUE(page.AddGlobalStruct(u"Pump", first.List()));
  EXPECT_FALSE(page.AddGlobalStruct(u"Pump", second.List()));
  EXPECT_TRUE(HasReport(project, u"error : The same structure name exists.(Pump)"));
  EXPECT_EQ(Registered(u"Pump")->members[0].name, u"a");
  int definitions = 0;
  for (CSvgNodeBase *c = page.GetDefsNode(page.GetRootObject())->GetFirstChild(); c;
       c = c->GetNextSibling())
    definitions += c->Get_pg_type() == DEF_NODE_PG_STRUCT;
  EXPECT_EQ(definitions, 1);
}

// The struct node itself is kept and only its type and children are replaced, hence the same
// pointer under the new name. The variable p1 still names the old type, so it ends without a
// struct item instead of following the rename.
TEST_F(GlobalStructTest, ModifyRenamesInPlaceAndWarnsUsers) {
  Members members;
  members.Add(u"float", u"speed").Add(u"int", u"count[4]");
  ASSERT_TRUE(page.AddGlobalStruct(u"Pump", members.List()));
  // A struct with a member of type Pump, which can be sized only because Pump is registered first.
  Members holder;
  holder.Add(u"Pump", u"inner");
  ASSERT_TRUE(page.AddGlobalStruct(u"Station", holder.List()));
  CSvgNodePgAttribute *user = page.Variable(nullptr, u"Pump", u"p1");
  // The notice walks the page's maps, so a variable missing from them would not be reached.
  page.AddMapList(user);
  ASSERT_NE(user->GetStructItem(), nullptr);
  CSvgNodeBase *node = StructNode(u"Pump");

  ASSERT_TRUE(page.ModifyGlobalStruct(u"Pump", u"PumpV2", members.List()));
  EXPECT_EQ(StructNode(u"PumpV2"), node);
  EXPECT_EQ(MemberNames(node), (std::vector<CString>{u"speed", u"count"}));
  EXPECT_EQ(Registered(u"Pump"), nullptr);
  ASSERT_NE(Registered(u"PumpV2"), nullptr);
  EXPECT_EQ(Registered(u"PumpV2")->size, 20);
  EXPECT_EQ(user->GetStructItem(), nullptr);
  EXPECT_TRUE(HasReport(project, u"warning : Referenced variable found. (global\\Global.svg-p1 "
                                 u"Pump)."));
  EXPECT_TRUE(HasReport(project, u"warning : There is a structure that references the removed "
                                 u"structure.(Station)"));
  // The link to the removed item must be cleared, or Station would point at a struct that is gone.
  EXPECT_EQ(Registered(u"Station")->members[0].nestedType, nullptr);
}

// Three ways to refuse: an unknown member type, a new name already used in the same file, and an
// old name not found in defs. The first two fail after references were released, so the rebinding
// has to restore them; the last returns before that.
TEST_F(GlobalStructTest, RefusedModificationKeepsTheStructAsItWas) {
  Members members;
  members.Add(u"float", u"speed").Add(u"int", u"count[4]");
  ASSERT_TRUE(page.AddGlobalStruct(u"Pump", members.List()));
  Members other;
  other.Add(u"int", u"z");
  ASSERT_TRUE(page.AddGlobalStruct(u"Taken", other.List()));
  CSvgNodePgAttribute *user = page.Variable(nullptr, u"Pump", u"p1");
  page.AddMapList(user);
  StructItem *before = Registered(u"Pump");
  // Taken after the setup, so the loop at the end inspects only reports written by the refused
  // calls. Errors are expected among them, but no notice of a lost struct.
  const size_t reports = project.GetReports().size();

  Members bad;
  bad.Add(u"float", u"speed").Add(u"Unknown", u"x");
  EXPECT_FALSE(page.ModifyGlobalStruct(u"Pump", u"PumpV2", bad.List()));
  EXPECT_FALSE(page.ModifyGlobalStruct(u"Pump", u"Taken", members.List()));
  EXPECT_FALSE(page.ModifyGlobalStruct(u"Missing", u"Other", members.List()));

  EXPECT_EQ(Registered(u"Pump"), before);
  EXPECT_EQ(Registered(u"PumpV2"), nullptr);
  ASSERT_NE(StructNode(u"Pump"), nullptr);
  EXPECT_EQ(MemberNames(StructNode(u"Pump")), (std::vector<CString>{u"speed", u"count"}));
  EXPECT_EQ(user->GetStructItem(), before);
  for (size_t i = reports; i < project.GetReports().size(); ++i)
    EXPECT_EQ(project.GetReports()[i].message.Find(u"warning : Referenced"), -1);
}

// An unknown name returns before the notice and adds no report. The real deletion adds exactly
// one, since a single variable uses the struct and no other struct contains it.
TEST_F(GlobalStructTest, DeleteRemovesDefinitionAndWarnsUsers) {
  Members members;
  members.Add(u"int", u"a");
  ASSERT_TRUE(page.AddGlobalStruct(u"Pump", members.List()));
  CSvgNodePgAttribute *user = page.Variable(nullptr, u"Pump", u"p1");
  page.AddMapList(user);
  const size_t reports = project.GetReports().size();
  EXPECT_FALSE(page.DeleteGlobalStruct(u"Missing"));
  EXPECT_EQ(project.GetReports().size(), reports);

  ASSERT_TRUE(page.DeleteGlobalStruct(u"Pump"));
  EXPECT_EQ(StructNode(u"Pump"), nullptr);
  EXPECT_EQ(Registered(u"Pump"), nullptr);
  EXPECT_EQ(user->GetStructItem(), nullptr);
  const auto all = project.GetReports();
  ASSERT_EQ(all.size(), reports + 1);
  EXPECT_EQ(all.back().message,
            u"warning : Referenced variable found. (global\\Global.svg-p1 Pump).");
  EXPECT_EQ(all.back().object, CString(user->Get_id()));
}

// A variable inside a symbol instance is reached through its use node, whose first child, the
// symbol, passes the notice on. The call is made directly, without deleting the struct, and a
// different name must leave the binding alone.
TEST_F(GlobalStructTest, NotifyReachesVariablesOfSymbolInstances) {
  Members members;
  members.Add(u"int", u"a");
  ASSERT_TRUE(page.AddGlobalStruct(u"Pump", members.List()));
  CSvgNodeUse *use = page.Use(nullptr, u"u1");
  CSvgNodePgAttribute *inner = page.Variable(TestPage::Instance(use), u"Pump", u"q");
  page.MapAll();
  ASSERT_NE(inner->GetStructItem(), nullptr);
  page.NotifyDeleteStruct(u"Other");
  EXPECT_NE(inner->GetStructItem(), nullptr);
  page.NotifyDeleteStruct(u"Pump");
  EXPECT_EQ(inner->GetStructItem(), nullptr);
}

// Here the definition comes from page nodes instead of host records: float 4 plus int[4] 16 gives
// 20. Registering also gives the member nodes their value memory.
TEST(StructDefinitionTest, DefinitionInDefsRegistersUnderThePageKey) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page(&project, ProjectFileKind::Picture, u"picture\\Main.svg");
  CSvgNodeBase *defs = page.Add(nullptr, DEF_NODE_DEFS, u"");
  CSvgNodeBase *pump = page.Add(defs, DEF_NODE_PG_STRUCT, u"s1");
  pump->Set_type(u"Pump");
  page.Variable(pump, u"float", u"speed");
  CSvgNodePgAttribute *count = page.Variable(pump, u"int", u"count[4]");
  page.AddDefineStruct(pump);
  StructItem *item = project.GetStructRegistry().GetStructItemByFile(u"picture\\main.svg", u"Pump");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->size, 20);
  ASSERT_EQ(item->members.size(), 2u);
  EXPECT_EQ(item->members[1].dimensionText, u"[4]");
  EXPECT_NE(count->GetValuePointer(), nullptr);

  // The int member is accepted first, then the rect ends the walk before anything is registered.
  // The report carries the id of the stray child, not that of the struct.
  CSvgNodeBase *broken = page.Add(defs, DEF_NODE_PG_STRUCT, u"s2");
  broken->Set_type(u"Broken");
  page.Variable(broken, u"int", u"a");
  page.Add(broken, DEF_NODE_RECT, u"stray");
  page.AddDefineStruct(broken);
  EXPECT_EQ(project.GetStructRegistry().FindStructItem(u"Broken"), nullptr);
  EXPECT_TRUE(
      HasReport(project, u"error : There is no attribute node in the struct child node.(stray)"));
}

TEST(StructDefinitionTest, PageLoadRegistersOnlyDefinitionsInDefs) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  const qm::test::TempFolder folder("vars_struct");
  const std::filesystem::path file = folder.Path() / "page.svg";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // page is loaded.
  std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<svg>
  <defs>
    <pg-struct type="Pump">
      <pg-attribute type="float" variable="speed"/>
      <pg-attribute type="int" variable="count[4]"/>
    </pg-struct>
  </defs>
  <g id="g1">
    <pg-struct type="Loose">
      <pg-attribute type="int" variable="a"/>
    </pg-struct>
  </g>
</svg>
)";
  {
    // The project and the relative name are set before loading, because a definition is skipped
    // without a project and is registered under that name. The page is gone after this block, yet
    // its struct must still be found.
    CSvgHandler page;
    page.SetProjectClass(&project);
    page.SetRelativeFileName(u"picture\\page.svg");
    ASSERT_TRUE(page.LoadSvgFile(CString(std::u16string(file.u16string()).c_str()),
                                 ProjectFileKind::Picture));
  }
  StructItem *pump = project.GetStructRegistry().GetStructItemByFile(u"picture\\page.svg", u"Pump");
  ASSERT_NE(pump, nullptr);
  EXPECT_EQ(pump->size, 20);
  EXPECT_EQ(project.GetStructRegistry().FindStructItem(u"Loose"), nullptr);
}

// The list starts with a stale entry to show that it is cleared first, even for a null node. The
// variable inside the group is a grandchild of the root and must not appear.
TEST(StructDefinitionTest, SubNodeListHoldsDirectChildrenOfThatName) {
  CQMRProject project;
  TestPage page(&project, ProjectFileKind::Global, u"global\\g.svg");
  CSvgNodePgAttribute *a = page.Variable(nullptr, u"int", u"a");
  CSvgNodeBase *group = page.Add(nullptr, DEF_NODE_G, u"g1");
  page.Variable(group, u"int", u"nested");
  CSvgNodePgAttribute *b = page.Variable(nullptr, u"double", u"b");
  std::vector<CSvgNodeBase *> list{group};
  page.GetSubNodeListByNodeName(page.GetRootObject(), u"pg-attribute", list);
  EXPECT_EQ(list, (std::vector<CSvgNodeBase *>{a, b}));
  page.GetSubNodeListByNodeName(nullptr, u"pg-attribute", list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(*page.GetGlobalVariableList(), (std::vector<CSvgNodeBase *>{a, b}));
}

} // namespace
