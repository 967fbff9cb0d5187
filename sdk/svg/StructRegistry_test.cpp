/*
 * Checks the struct registry through its public calls, with a project that collects its messages.
 * Member and Struct build types whose sizes are plain sums, and each test registers a few of them
 * under task header or page keys. The tests then cover lookup by name and file, type sizes, the
 * two list queries, and what removal leaves behind. Several tests keep a returned pointer across
 * later calls, relying on structs staying at their address.
 */
#include "sdk/svg/StructRegistry.h"

#include "sdk/core/DataType.h"
#include "sdk/project/QMRProject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Describes a single element: its size is that of the nested struct when one is linked, else the
// table's size for the code.
StructMemberItem Member(int code, const char16_t *typeName, const char16_t *name,
                        StructItem *nested = nullptr) {
  StructMemberItem member;
  member.type = code;
  member.typeName = typeName;
  member.name = name;
  member.nestedType = nested;
  member.elementSize = nested ? nested->size : GetDataTypeSize(code);
  member.size = member.elementSize;
  return member;
}

StructItem Struct(const char16_t *name, const char16_t *file,
                  std::vector<StructMemberItem> members) {
  StructItem item;
  item.name = name;
  item.file = file;
  item.members = std::move(members);
  // Adds the sizes without padding, so an int and a double make 12 bytes.
  for (const StructMemberItem &member : item.members)
    item.size += member.size;
  return item;
}

// Also checks that each report names no object, since the registry passes an empty one.
std::vector<CString> Messages(const CQMRProject &project) {
  std::vector<CString> messages;
  for (const CQMRProject::Report &report : project.GetReports()) {
    messages.push_back(report.message);
    EXPECT_EQ(report.object, u"");
  }
  return messages;
}

// The project is declared first, so it is built before the registry that points to it and
// destroyed after it.
class StructRegistryTest : public ::testing::Test {
protected:
  CQMRProject project;
  CStructRegistry registry{&project};
};

// Two files may each declare a Pump. File keys match in any case, while struct names must match
// exactly.
TEST_F(StructRegistryTest, KeepsOneNamePerFileAndLooksUpByFileInAnyCase) {
  ASSERT_TRUE(registry.AddStruct(
      Struct(u"Pump", u"Task\\Pump\\Pump.h", {Member(DEF_FLOAT, u"float", u"speed")})));
  ASSERT_TRUE(registry.AddStruct(
      Struct(u"Pump", u"global\\global.svg",
             {Member(DEF_INT, u"int", u"a"), Member(DEF_DOUBLE, u"double", u"b")})));

  StructItem *task = registry.GetStructItemByFile(u"TASK\\PUMP\\PUMP.H", u"Pump");
  StructItem *global = registry.GetStructItemByFile(u"global\\global.svg", u"Pump");
  ASSERT_NE(task, nullptr);
  ASSERT_NE(global, nullptr);
  EXPECT_NE(task, global);
  EXPECT_EQ(task->file, u"task\\pump\\pump.h");
  EXPECT_EQ(task->size, 4);
  EXPECT_EQ(global->size, 12);
  EXPECT_EQ(registry.FindStructItem(u"Pump"), task) << "first registered wins";
  EXPECT_EQ(registry.FindStructItem(u"pump"), nullptr) << "struct names keep their case";
  EXPECT_EQ(registry.GetStructItemByFile(u"task\\pump\\pump.h", u"PUMP"), nullptr);

  // A duplicate under the same key changes nothing and says so.
  EXPECT_FALSE(registry.AddStruct(Struct(u"Pump", u"task\\pump\\PUMP.h", {})));
  EXPECT_EQ(registry.GetStructItemByFile(u"task\\pump\\pump.h", u"Pump"), task);
  EXPECT_EQ(task->size, 4);
  // A single message shows that the second Pump, under another file, was accepted silently.
  EXPECT_EQ(Messages(project),
            std::vector<CString>{u"error : The same structure name exists.(Pump)"});
}

// Sizes are asked before and after structs are registered, to show which names the table answers
// and which fall through to the registry.
TEST_F(StructRegistryTest, TypeSizesComeFromTheTableThenFromStructs) {
  struct Case {
    const char16_t *type;
    int size;
  };
  // The last three names are unknown to the table and have no struct yet, so they give 0; INT
  // shows that case matters.
  const Case before[] = {
      {u"unsigned long long", 8}, {u"long", 4},  {u"wchar_t", 2}, {u"bool", 1},
      {u"longlong*", 8},          {u"char*", 0}, {u"Motor", 0},   {u"INT", 0},
  };
  for (const Case &c : before)
    EXPECT_EQ(registry.GetTypeSize(c.type), c.size) << qm::ToUtf8(c.type);

  ASSERT_TRUE(registry.AddStruct(Struct(u"char*", u"task\\a\\a.h", {Member(2, u"double", u"x")})));
  ASSERT_TRUE(registry.AddStruct(
      Struct(u"Motor", u"task\\a\\a.h",
             {Member(DEF_INT, u"int", u"rpm"), Member(DEF_BOOL, u"bool", u"on")})));
  // The name was 0 above and now takes the size of the struct registered under it.
  EXPECT_EQ(registry.GetTypeSize(u"char*"), 8);
  // An int of 4 bytes and a bool of 1, with no padding.
  EXPECT_EQ(registry.GetTypeSize(u"Motor"), 5);
  EXPECT_EQ(registry.GetStructSize(u"Motor"), 5);
  EXPECT_EQ(registry.GetStructSize(u"int"), 0) << "a table type is not a struct";
}

// A struct without a file is reachable only by asking for the empty key. Lookup, size and removal
// by name pass over it.
TEST_F(StructRegistryTest, StructsUnderAnEmptyKeyAreNotFoundByName) {
  ASSERT_TRUE(registry.AddStruct(Struct(u"Loose", u"", {Member(DEF_INT, u"int", u"a")})));
  EXPECT_EQ(registry.FindStructItem(u"Loose"), nullptr);
  EXPECT_EQ(registry.GetStructSize(u"Loose"), 0);
  EXPECT_NE(registry.GetStructItemByFile(u"", u"Loose"), nullptr);
  EXPECT_FALSE(registry.RemoveStruct(u"Loose"));
}

TEST_F(StructRegistryTest, ListsStructsOfOneFileAndHeadersOfOneFolder) {
  ASSERT_TRUE(registry.AddStruct(Struct(u"Pump", u"task\\pump\\pump.h", {})));
  ASSERT_TRUE(registry.AddStruct(Struct(u"Valve", u"task\\pump\\pump.h", {})));
  // An unnamed struct can be registered; it is left out of the list below.
  ASSERT_TRUE(registry.AddStruct(Struct(u"", u"task\\pump\\pump.h", {})));
  ASSERT_TRUE(registry.AddStruct(Struct(u"Common", u"task\\pump\\common.h", {})));
  ASSERT_TRUE(registry.AddStruct(Struct(u"Other", u"task\\mixer\\mixer.h", {})));
  ASSERT_TRUE(registry.AddStruct(Struct(u"G", u"global.svg", {})));

  const std::vector<StructItem *> &list = registry.GetStructListByFile(u"TASK\\pump\\pump.h");
  ASSERT_EQ(list.size(), 2u) << "unnamed structs are not listed";
  EXPECT_EQ(list[0]->name, u"Pump");
  EXPECT_EQ(list[1]->name, u"Valve");
  // This call empties the vector that list refers to, so the checks on list have to come before
  // it.
  EXPECT_TRUE(registry.GetStructListByFile(u"task\\none.h").empty());

  const auto &headers = registry.GetHeaderFileListByPath(u"Task\\Pump");
  // The headers come in the order they were registered, pump.h before common.h, not sorted by
  // name.
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0].first, u"pump.h");
  EXPECT_EQ(headers[0].second, u"task\\pump");
  EXPECT_EQ(headers[1].first, u"common.h");
  EXPECT_EQ(headers[1].second, u"task\\pump");
  EXPECT_TRUE(registry.GetHeaderFileListByPath(u"global.svg").empty());
  EXPECT_TRUE(registry.GetHeaderFileListByPath(u"").empty()) << "keys without a backslash";
  // Only the direct folder counts: the files in its subfolders are not listed for "task".
  EXPECT_TRUE(registry.GetHeaderFileListByPath(u"task").empty());
}

// Motor is registered first because the member in Pump needs its address for the link and its
// size.
TEST_F(StructRegistryTest, RemovingAStructClearsTheLinksOfItsUsers) {
  ASSERT_TRUE(registry.AddStruct(
      Struct(u"Motor", u"task\\pump\\pump.h", {Member(DEF_INT, u"int", u"rpm")})));
  StructItem *motor = registry.FindStructItem(u"Motor");
  ASSERT_TRUE(registry.AddStruct(
      Struct(u"Pump", u"task\\pump\\pump.h",
             {Member(DEF_FLOAT, u"float", u"speed"), Member(DEF_STRUCT, u"Motor", u"m", motor)})));
  ASSERT_TRUE(
      registry.AddStruct(Struct(u"Tank", u"global.svg", {Member(DEF_INT, u"int", u"level")})));

  EXPECT_TRUE(registry.RemoveStruct(u"Motor"));
  EXPECT_EQ(registry.FindStructItem(u"Motor"), nullptr);
  const StructItem *pump = registry.FindStructItem(u"Pump");
  ASSERT_NE(pump, nullptr);
  // Still 4 for the float and 4 for the former Motor member; removal does not lay out the struct
  // again.
  EXPECT_EQ(pump->size, 8);
  ASSERT_EQ(pump->members.size(), 2u);
  EXPECT_EQ(pump->members[1].nestedType, nullptr);
  EXPECT_EQ(pump->members[1].typeName, u"Motor");
  // Tank has no member of that type, so Pump alone is reported.
  EXPECT_EQ(Messages(project),
            std::vector<CString>{
                u"warning : There is a structure that references the removed structure.(Pump)"});

  // The removed struct is still in memory but no longer registered, so a second removal finds
  // nothing.
  EXPECT_FALSE(registry.RemoveStruct(u"Motor"));
  EXPECT_EQ(Messages(project).back(),
            u"error : The name of the structure you want to remove was not found..(Motor)");
}

TEST_F(StructRegistryTest, RemovalWithinOneFileKeepsTheOtherFilesTypeAndTheRemovedMemory) {
  ASSERT_TRUE(registry.AddStruct(
      Struct(u"Valve", u"task\\pump\\pump.h", {Member(DEF_INT, u"int", u"open")})));
  ASSERT_TRUE(registry.AddStruct(Struct(u"Valve", u"Global.svg",
                                        {Member(DEF_FLOAT, u"float", u"a"),
                                         Member(DEF_FLOAT, u"float", u"b")})));
  StructItem *pageValve = registry.GetStructItemByFile(u"global.svg", u"Valve");
  ASSERT_NE(pageValve, nullptr);

  // A file that holds no Valve gives false, although two other files do.
  EXPECT_FALSE(registry.RemoveStruct(u"Valve", u"other.svg"));
  // The file argument picks the page's struct; without it, the header's, registered first, would
  // go.
  EXPECT_TRUE(registry.RemoveStruct(u"Valve", u"GLOBAL.svg"));
  EXPECT_EQ(registry.GetStructItemByFile(u"global.svg", u"Valve"), nullptr);
  const StructItem *headerValve = registry.FindStructItem(u"Valve");
  ASSERT_NE(headerValve, nullptr) << "the task header's type of the same name stays";
  EXPECT_EQ(headerValve->size, 4);
  // Values laid out by the removed type may still walk it until everything is released.
  EXPECT_EQ(pageValve->size, 8);
  EXPECT_EQ(pageValve->members[1].name, u"b");
}

// After RemoveAll the same name and file can be registered again without counting as a duplicate.
TEST_F(StructRegistryTest, RemoveAllEmptiesEverything) {
  ASSERT_TRUE(registry.AddStruct(Struct(u"Pump", u"task\\pump\\pump.h", {})));
  ASSERT_EQ(registry.GetStructListByFile(u"task\\pump\\pump.h").size(), 1u);
  registry.RemoveAll();
  EXPECT_EQ(registry.FindStructItem(u"Pump"), nullptr);
  EXPECT_TRUE(registry.GetStructListByFile(u"task\\pump\\pump.h").empty());
  EXPECT_TRUE(registry.GetHeaderFileListByPath(u"task\\pump").empty());
  EXPECT_TRUE(registry.AddStruct(Struct(u"Pump", u"task\\pump\\pump.h", {})));
}

} // namespace
