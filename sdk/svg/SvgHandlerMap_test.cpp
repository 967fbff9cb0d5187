/*
 * Checks how a page's object and variable maps fill, empty and resolve values by name. Pages come
 * about in two ways: LoadedPage writes a text to disk and loads it, while the other fixtures build
 * a TestPage node by node and then map it. The tests share state through the project, which
 * collects the reports and owns the task manager, so it has to outlive the page that points to it.
 * Map contents are compared as key sets, and refusals are recognised by their exact report text.
 */
#include "sdk/svg/SvgHandler.h"

#include "tests/support/TempFolder.h"

#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"
#include "sdk/svg/StructRegistry.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A sorted set makes the comparison independent of the map's own order, and UTF-8 keys print
// readably when an expectation fails.
std::set<std::string> Keys(const CSvgNodeMap &map) {
  std::set<std::string> keys;
  for (const auto &[key, node] : map)
    keys.insert(Utf8(key));
  return keys;
}

// Matches a whole report text, not a part of it, and searches all reports gathered so far, so a
// message from an earlier step in the same test also counts.
bool Reported(const CQMRProject &project, const char16_t *text) {
  const std::vector<CString> texts = ReportTexts(project);
  return std::find(texts.begin(), texts.end(), CString(text)) != texts.end();
}

// A page file written to a temporary folder and read into a handler of the project.
class LoadedPage {
public:
  // The project is set before the load because reports and task nodes go through it while nodes
  // are being mapped. The load result is kept in a member because gtest's ASSERT macros cannot be
  // used in a constructor; each test asserts it first.
  LoadedPage(CQMRProject &project, const char *text,
             ProjectFileKind kind = ProjectFileKind::Picture)
      : m_file(m_folder.Path() / "page.svg") {
    SetActiveProject(&project);
    page.SetProjectClass(&project);
    Write(text);
    loaded = page.LoadSvgFile(Path(), kind);
  }
  // The destructor body runs before the members are destroyed, so the page is torn down while the
  // folder still exists. The project is held by the caller and must still be alive here.
  ~LoadedPage() { page.DestorySvgHandler(); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // follows. Opening it again truncates the file, which lets a test replace the page.
  void Write(const char *text) { std::ofstream(m_file) << text; }
  CString Path() const { return CString(std::u16string(m_file.u16string()).c_str()); }

  CSvgHandler page;
  bool loaded = false;

private:
  // Must stay declared before m_file: members are initialised in declaration order, and the path
  // of m_file is built from this folder.
  qm::test::TempFolder m_folder{"map-page"};
  fs::path m_file;
};

// The r1 in the group precedes the other one in document order, so it wins the id. The series
// names the variable "level" as well, yet the walk stops at the chart, so only the pg-attribute
// claims that key. The pin exists twice after loading: in the defs symbol and in the instance
// under the use.
constexpr char kMappedPage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="page">
  <defs id="defs1">
    <symbol id="sym">
      <rect id="body" x="0" y="0" width="10" height="10"></rect>
      <pg-pin variable="in" type="int" pin-type="input"></pg-pin>
    </symbol>
  </defs>
  <g id="group">
    <rect id="r1" x="1" y="1" width="2" height="2"></rect>
    <rect id="r2" x="1" y="1" width="2" height="2"></rect>
    <pg-attribute type="int" variable="level" initial="3"></pg-attribute>
  </g>
  <rect id="r1" x="5" y="5" width="2" height="2"></rect>
  <pg-trend id="trend1">
    <pg-trendseries id="s1" variable="level"></pg-trendseries>
  </pg-trend>
  <use id="u1" xlink:href="#sym" type="logic_svg"></use>
</svg>
)";

// The answerer is declared first, so it exists for the project's whole life, including its
// construction and destruction.
class MapLoadTest : public ::testing::Test {
protected:
  qm::ScriptedAnswerer answers;
  CQMRProject project;
};

TEST_F(MapLoadTest, LoadEntersIdsAndVariablesOfTheirOwners) {
  LoadedPage file(project, kMappedPage);
  ASSERT_TRUE(file.loaded);
  CSvgHandler &page = file.page;
  // Group members and the trend chart are mapped; the chart's series, the defs, the symbol,
  // what lies inside symbols and the variable nodes are not; the second "r1" was refused.
  EXPECT_EQ(Keys(*page.GetObjectMapList()),
            (std::set<std::string>{"group", "r1", "r2", "trend1", "u1"}));
  // "u1" is in both maps: a use is a mappable object and also a variable node, and both maps key
  // it by its id.
  EXPECT_EQ(Keys(*page.GetVariableMapList()), (std::set<std::string>{"level", "u1"}));
  EXPECT_TRUE(Reported(project, u"error : Exist Object Id ; r1"));
  // The first r1 keeps the id.
  CSvgNodeBase *group = page.GetObjectFromMapList(u"group");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(page.GetObjectFromMapList(u"r1"), group->GetFirstChild());
  EXPECT_EQ(page.GetVariableFromMapList(u"level")->Get_pg_type(), DEF_NODE_PG_ATTRIBUTE);
  EXPECT_EQ(page.GetVariableFromMapList(u"missing"), nullptr);
}

TEST_F(MapLoadTest, SymbolContentGoesToTheSymbolsMaps) {
  LoadedPage file(project, kMappedPage);
  ASSERT_TRUE(file.loaded);
  CSvgHandler &page = file.page;
  auto *use = page.GetObjectFromMapList(u"u1");
  ASSERT_NE(use, nullptr);
  // The use holds its own symbol instance as first child. That instance is the nearest owner above
  // the copied rect and pin, so their entries go into its maps and not the page's.
  auto *instance = dynamic_cast<CSvgNodeSymbol *>(use->GetFirstChild());
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(Keys(*instance->GetVariableMapList()), (std::set<std::string>{"in"}));
  EXPECT_EQ(Keys(*instance->GetObjectMapList()), (std::set<std::string>{"body"}));
  EXPECT_EQ(page.GetVariableFromMapList(u"in"), nullptr);
  // The defs symbol keeps its own pin too, apart from the instance's.
  auto *defsSymbol =
      static_cast<CSvgNodeSymbol *>(page.GetDefsNode(page.GetRootObject())->GetFirstChild());
  EXPECT_NE(defsSymbol->GetVariableFromMapList(u"in"), instance->GetVariableFromMapList(u"in"));
}

TEST_F(MapLoadTest, ReadingAgainForgetsTheNodesOfTheFirstRead) {
  LoadedPage file(project, kMappedPage);
  ASSERT_TRUE(file.loaded);
  // The new text shares no id with the first page and has no variable, so a key left over from the
  // first read would show up at once.
  file.Write(R"(<?xml version="1.0" encoding="UTF-8"?><svg><rect id="only"></rect></svg>)");
  ASSERT_TRUE(file.page.LoadSvgFile(file.Path(), ProjectFileKind::Picture));
  EXPECT_EQ(Keys(*file.page.GetObjectMapList()), (std::set<std::string>{"only"}));
  EXPECT_TRUE(file.page.GetVariableMapList()->empty());
}

TEST_F(MapLoadTest, TaskNodesOfAPicturePageFollowTheMaps) {
  // The task's name equals the type of the use in the page. It is added before the load because
  // mapping a use on a Picture page is what hands the node to AddTaskObject.
  project.GetTaskManager().AddTask(u"logic_svg", u"logic.so", u"10", -1, u"");
  LoadedPage file(project, kMappedPage);
  ASSERT_TRUE(file.loaded);
  CSvgNodeBase *use = file.page.GetObjectFromMapList(u"u1");
  EXPECT_EQ(project.GetTaskManager().FindTaskObject(u"u1"), use);
  EXPECT_TRUE(file.page.DeleteObjectWithChild(use));
  EXPECT_EQ(project.GetTaskManager().FindTaskObject(u"u1"), nullptr);
}

TEST_F(MapLoadTest, ClosingAPageTakesNestedTaskNodesBack) {
  project.GetTaskManager().AddTask(u"logic_svg", u"logic.so", u"10", -1, u"");
  {
    // The use sits inside a group, so closing the page has to reach below the top level. The inner
    // scope ends the page while the project lives on and can still be asked.
    LoadedPage file(project, R"(<?xml version="1.0" encoding="UTF-8"?>
<svg><defs><symbol id="sym"></symbol></defs>
<g id="outer"><use id="inner" xlink:href="#sym" type="logic_svg"></use></g></svg>)");
    ASSERT_TRUE(file.loaded);
    ASSERT_NE(project.GetTaskManager().FindTaskObject(u"inner"), nullptr);
  }
  EXPECT_EQ(project.GetTaskManager().FindTaskObject(u"inner"), nullptr);
}

// A page built node by node, with the maps filled by AddMapList.
class MapEditTest : public ::testing::Test {
protected:
  // The pin goes into the instance, so the use must be created first. MapAll comes last, when the
  // whole tree stands.
  MapEditTest() {
    group = page.Add(nullptr, DEF_NODE_G, u"g1");
    a = page.Add(group, DEF_NODE_RECT, u"a");
    b = page.Add(group, DEF_NODE_RECT, u"b");
    level = page.Variable(group, u"int", u"level");
    use = page.Use(nullptr, u"u1");
    pin = page.Pin(TestPage::Instance(use), u"int", u"in");
    page.MapAll();
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  // With the HmiLibrary kind the maps skip the task calls, which are made for Picture pages only,
  // so these tests see the maps alone. Declared after the project, the page is also destroyed
  // before it.
  TestPage page{&project, ProjectFileKind::HmiLibrary, u"hmi\\lib.svg"};
  CSvgNodeBase *group = nullptr;
  CSvgNodeBase *a = nullptr;
  CSvgNodeBase *b = nullptr;
  CSvgNodePgAttribute *level = nullptr;
  CSvgNodeUse *use = nullptr;
  CSvgNodePgPin *pin = nullptr;
};

TEST_F(MapEditTest, InsertedSubtreeEntersAndDeletedSubtreeLeaves) {
  EXPECT_EQ(Keys(*page.GetObjectMapList()), (std::set<std::string>{"a", "b", "g1", "u1"}));
  EXPECT_EQ(Keys(*page.GetVariableMapList()), (std::set<std::string>{"level", "u1"}));
  EXPECT_EQ(TestPage::Instance(use)->GetVariableFromMapList(u"in"), pin);

  CSvgNodeBase *c = page.Add(group, DEF_NODE_RECT, u"c");
  // Only the new node is passed. AddMapList walks the whole subtree it is given, so passing the
  // group again would report "g1", "a" and "b" as duplicates.
  page.AddMapList(c);
  EXPECT_EQ(page.GetObjectFromMapList(u"c"), c);

  // One call must clear both maps for the subtree: the objects g1, a, b and c, and the variable
  // "level". "u1" stays because the use is outside the group.
  EXPECT_TRUE(page.DeleteObjectWithChild(group));
  EXPECT_EQ(Keys(*page.GetObjectMapList()), (std::set<std::string>{"u1"}));
  EXPECT_EQ(Keys(*page.GetVariableMapList()), (std::set<std::string>{"u1"}));
  EXPECT_TRUE(page.DeleteObjectWithChild(use));
  EXPECT_TRUE(page.GetObjectMapList()->empty());
  EXPECT_TRUE(page.GetVariableMapList()->empty());
}

TEST_F(MapEditTest, DeletingARefusedDuplicateKeepsTheFirstNodesEntry) {
  // The twin sits under the root, outside the group, but has the same map owner as the first "a",
  // so the ids collide. Its entry is refused, and "a" still leads to the first node when the twin
  // is deleted.
  CSvgNodeBase *twin = page.Add(nullptr, DEF_NODE_RECT, u"a");
  page.AddMapList(twin);
  EXPECT_TRUE(Reported(project, u"error : Exist Object Id ; a"));
  EXPECT_TRUE(page.DeleteObjectWithChild(twin));
  EXPECT_EQ(page.GetObjectFromMapList(u"a"), a);
}

TEST_F(MapEditTest, NodesDeletedWithoutTheirMapsAreForgotten) {
  // Deleting children directly leaves the maps to the caller; no entry may outlive its node.
  page.DeleteObjectOnlyChild(group);
  EXPECT_EQ(page.GetObjectFromMapList(u"a"), nullptr);
  EXPECT_EQ(page.GetObjectFromMapList(u"b"), nullptr);
  EXPECT_EQ(page.GetVariableFromMapList(u"level"), nullptr);
  // The group itself was not deleted, only its children, so its own entry has to survive.
  EXPECT_EQ(page.GetObjectFromMapList(u"g1"), group);
  // The pin's entry is in the instance's map, not the page's, and must go while the instance
  // itself still stands.
  page.DeleteObjectOnlyChild(TestPage::Instance(use));
  EXPECT_EQ(TestPage::Instance(use)->GetVariableFromMapList(u"in"), nullptr);
  page.DeleteAllObject();
  EXPECT_TRUE(page.GetObjectMapList()->empty());
  EXPECT_TRUE(page.GetVariableMapList()->empty());
}

TEST_F(MapEditTest, DirectEntriesReportWhatTheyRefuse) {
  EXPECT_FALSE(page.DelObjectFromMapList(u"none"));
  EXPECT_TRUE(Reported(project, u"error : Not Del Variable : none"));
  // The report's object field carries the id as a "#" reference; the variable map functions leave
  // that field empty.
  EXPECT_EQ(project.GetReports().back().object, CString(u"#none"));
  // A rect is not a variable node, so the call is refused before the map is touched. The delete
  // below is refused by the same check, not because the key is missing.
  page.AddVariableToMapList(u"x", a);
  EXPECT_EQ(page.GetVariableFromMapList(u"x"), nullptr);
  EXPECT_TRUE(Reported(project, u"error : The AddVariableToMapList function has entered a node "
                                u"other than the variable node input.(x)"));
  EXPECT_FALSE(page.DelVariableFromMapList(u"x", a));
  // Adding the same node under its own key is still a duplicate: the map refuses on the key alone
  // and does not compare nodes.
  page.AddVariableToMapList(u"level", level);
  EXPECT_TRUE(Reported(project, u"error : Exist Map Varialbe Id : level"));
  EXPECT_TRUE(page.DelVariableFromMapList(u"level", level));
  EXPECT_FALSE(page.DelVariableFromMapList(u"level", level));
}

// The search starts at the parent, so a symbol is never its own owner: the instance leads to the
// page root, and the root, with nothing above it, gives null. A null argument stands for the root.
TEST_F(MapEditTest, MapOwnerIsTheNearestRootOrSymbolAboveTheParent) {
  EXPECT_EQ(page.GetMapObjectNode(nullptr), page.GetRootObject());
  EXPECT_EQ(page.GetMapObjectNode(a), page.GetRootObject());
  EXPECT_EQ(page.GetMapObjectNode(pin), TestPage::Instance(use));
  EXPECT_EQ(page.GetMapObjectNode(TestPage::Instance(use)), page.GetRootObject());
  EXPECT_EQ(page.GetMapObjectNode(page.GetRootObject()), nullptr);
}

TEST(MapTypes, OnlyContentDefsSymbolsTrendPartsAndVariableNodesStayOut) {
  CSvgHandler page;
  // Plain numbers instead of the DEF_NODE names, so that renumbering a type code fails here even
  // if the mask follows the names.
  const std::set<int> unmapped = {6, 7, 8, 9, 28, 29, 30, 31, 32, 33, 34, 35, 37, 39, 40, 41, 47};
  for (int code = 0; code <= 47; ++code) {
    CSvgNodeBase node;
    node.Set_pg_type(code);
    EXPECT_EQ(page.IsPossibleObjectToMap(&node), unmapped.count(code) == 0) << code;
  }
}

// Values by name: a page variable of each kind, pins of a symbol instance, a structure.
class ValueByNameTest : public ::testing::Test {
protected:
  ValueByNameTest() {
    i = page.Variable(nullptr, u"int", u"i");
    f = page.Variable(nullptr, u"float", u"f");
    d = page.Variable(nullptr, u"double", u"d");
    b = page.Variable(nullptr, u"bool", u"b");
    s = page.Variable(nullptr, u"string", u"s");
    arr = page.Variable(nullptr, u"int", u"arr[3]");
    // The initial 7 differs from both zero and the 1 that a test tries to store, so a refused
    // write can be told from a reset or a successful one.
    ro = page.Variable(nullptr, u"int", u"ro", u"7");
    ro->Set_readonly(true);
    use = page.Use(nullptr, u"u1");
    // A short has no case in SetVariableValueByMap, so this pin can be found and read but not
    // written by name.
    pin = page.Pin(TestPage::Instance(use), u"short", u"sp");
    page.MapAll();
  }

  // Copies the bytes out because the value pointer is untyped memory; for an array this yields the
  // first element.
  int Int(CSvgNodePgAttribute *variable) {
    int value;
    std::memcpy(&value, variable->GetValuePointer(), sizeof value);
    return value;
  }
  unsigned char Byte(CSvgNodePgAttribute *variable) {
    return *static_cast<unsigned char *>(variable->GetValuePointer());
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
  CSvgNodePgAttribute *i = nullptr, *f = nullptr, *d = nullptr, *b = nullptr, *s = nullptr;
  CSvgNodePgAttribute *arr = nullptr, *ro = nullptr;
  CSvgNodeUse *use = nullptr;
  CSvgNodePgPin *pin = nullptr;
};

TEST_F(ValueByNameTest, StoresEachKindByItsOwnRules) {
  struct Case {
    const char16_t *name;
    const char16_t *value;
    const char16_t *shown;
  };
  // Names are trimmed, but numbers and flags are read from the raw text: " -42x" stops at the x
  // and gives -42, "abc" gives 0, and " 1" is false because it does not equal "1" exactly. Strings
  // are trimmed and then lose their outer quotes, so "a"b" keeps the inner one.
  const Case cases[] = {
      {u" i ", u" -42x", u"-42"},   {u"i", u"abc", u"0"},  {u"f", u"0.5", u"0.500000"},
      {u"d", u" 1.5", u"1.500000"}, {u"b", u"TRUE", u"1"}, {u"b", u" 1", u"0"},
      {u"b", u"true", u"1"},        {u"b", u"yes", u"0"},  {u"s", u" \"hi\" ", u"hi"},
      {u"s", u"\"a\"b\"", u"a\"b"}, {u"arr", u"9", u"9"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(page.SetVariableValueByMap(c.name, c.value), 1) << Utf8(c.name);
    CString text;
    int type = -1;
    EXPECT_EQ(page.GetVariableValueByMap(c.name, &text, &type), 1);
    EXPECT_EQ(Utf8(text), Utf8(c.shown)) << Utf8(c.name) << "=" << Utf8(c.value);
  }
  // A bare array name reaches the start of the value memory, so the write lands in the first
  // element.
  EXPECT_EQ(Int(arr), 9);
}

TEST_F(ValueByNameTest, ReadsGiveTheTextAndTheCode) {
  page.SetVariableValueByMap(u"d", u"1.5");
  page.SetVariableValueByMap(u"b", u"1");
  CString text;
  int type = -1;
  EXPECT_EQ(page.GetVariableValueByMap(u"d", &text, &type), 1);
  EXPECT_EQ(text, CString(u"1.500000"));
  EXPECT_EQ(type, DEF_DOUBLE);
  EXPECT_EQ(page.GetVariableValueByMap(u"b", &text, &type), 1);
  EXPECT_EQ(text, CString(u"1"));
  EXPECT_EQ(type, DEF_BOOL);
  EXPECT_EQ(Byte(b), 1);
  // A pin inside an instance is reached by use id and name.
  EXPECT_EQ(page.GetVariableValueByMap(u"u1.sp", &text, &type), 1);
  // The call succeeds and reports the code even though a short yields an empty text, so a caller
  // cannot take empty text as "not found".
  EXPECT_EQ(type, DEF_SHORT);
  EXPECT_EQ(text, CString());

  // Marker values show that a failed lookup returns 14 before either output is written. The lookup
  // uses the trimmed name, while the report below keeps the spaces as given.
  text = u"kept";
  type = 99;
  EXPECT_EQ(page.GetVariableValueByMap(u" nothing ", &text, &type), 14);
  EXPECT_EQ(text, CString(u"kept"));
  EXPECT_EQ(type, 99);
  EXPECT_TRUE(Reported(project, u"error : GetVariableValueByMap - Could not find variable ( "
                                u"nothing )"));
}

TEST_F(ValueByNameTest, RefusesWhatItCannotStore) {
  // A name that is nowhere.
  EXPECT_EQ(page.SetVariableValueByMap(u"nowhere ", u" 1"), 14);
  // The report quotes the raw name and value: "nowhere " and " 1" joined by "=" give "nowhere =
  // 1".
  EXPECT_TRUE(Reported(project, u"error : SetVariableValueByMap - Could not find variable "
                                u"(nowhere = 1)"));
  // A read-only variable keeps its value.
  EXPECT_EQ(page.SetVariableValueByMap(u"ro", u"1"), 0);
  EXPECT_EQ(Int(ro), 7);
  EXPECT_TRUE(Reported(project, u"error : SetVariableValueByMap - Read-only variable (ro=1)"));
  // A pin of a kind without a value text stores nothing and says so.
  EXPECT_EQ(page.SetVariableValueByMap(u"u1.sp", u"5"), 0);
  EXPECT_TRUE(Reported(project, u"error : SetVariableValueByMap - Could not set a value of this "
                                u"data type (u1.sp=5)"));
}

TEST_F(ValueByNameTest, StructureTargetsAreNotStored) {
  CSvgNodePgAttribute *record = page.Variable(nullptr, u"NoSuchStruct", u"rec");
  page.AddMapList(record);
  ASSERT_EQ(record->GetVariableType(), DEF_STRUCT);
  // FindNamedValue leaves the memory null for a structure variable, so the result is 14, as for an
  // unknown name, and not the 0 of a refused type.
  EXPECT_EQ(page.SetVariableValueByMap(u"rec", u"1"), 14);
  EXPECT_EQ(page.SetVariableDefaultValueByMap(u"rec", u"{1}"), 0);
}

TEST_F(ValueByNameTest, StructurePinsAreFoundButNotStored) {
  StructItem item;
  item.name = u"Pair";
  item.file = u"task\\pair\\pair.h";
  // Two int members of 4 bytes each.
  item.size = 8;
  for (const char16_t *name : {u"a", u"b"}) {
    StructMemberItem member;
    member.type = DEF_INT;
    member.typeName = u"int";
    member.size = member.elementSize = 4;
    member.name = name;
    item.members.push_back(member);
  }
  // The structure has to be registered before a pin names it as its type.
  ASSERT_TRUE(project.GetStructRegistry().AddStruct(item));
  CSvgNodePgPin *pair = page.Pin(TestPage::Instance(use), u"Pair", u"pair");
  page.AddMapList(pair);
  // The memory must exist for the next call to get past the lookup. Unlike a structure variable, a
  // structure pin is found, so the write fails on its type with 0 instead of 14.
  ASSERT_NE(pair->GetValuePointer(), nullptr);
  EXPECT_EQ(page.SetVariableValueByMap(u"u1.pair", u"{1,2}"), 0);
  EXPECT_TRUE(Reported(project, u"error : SetVariableValueByMap - Could not set a value of this "
                                u"data type (u1.pair={1,2})"));
  CString text = u"kept";
  int type = -1;
  EXPECT_EQ(page.GetVariableValueByMap(u"u1.pair", &text, &type), 1);
  EXPECT_EQ(type, DEF_STRUCT);
  // The read counts as a success, so "kept" is replaced by an empty text.
  EXPECT_EQ(text, CString());
}

TEST_F(ValueByNameTest, DefaultValuesSetTheInitialText) {
  // The name is trimmed to "i[0]" and cut at the bracket, found at position 1, leaving "i". The
  // text " 12" is stored untrimmed as the initial text, and the live value becomes 12 as well.
  EXPECT_EQ(page.SetVariableDefaultValueByMap(u" i[0] ", u" 12"), 1);
  EXPECT_EQ(Int(i), 12);
  EXPECT_EQ(CString(i->Get_initial()), CString(u" 12"));
  // The pin is keyed "sp" in the instance's map, so "u1.sp" misses the page's variable map and is
  // resolved by GetPageVariableNode.
  EXPECT_EQ(page.SetVariableDefaultValueByMap(u"u1.sp", u"4"), 1);
  EXPECT_EQ(CString(pin->Get_initial()), CString(u"4"));
  EXPECT_EQ(page.SetVariableDefaultValueByMap(u"none", u"4"), 0);
}

TEST_F(ValueByNameTest, PathsReachElementsButNotGlobals) {
  // SetVariableValue resolves a path, so the index is honoured: [2] is the third and last element
  // of arr[3].
  page.SetVariableValue(u"arr[2]", u"8");
  int values[3];
  std::memcpy(values, arr->GetValuePointer(), sizeof values);
  EXPECT_EQ(values[2], 8);
  // The function returns nothing, so a path that leads nowhere shows only in the report.
  page.SetVariableValue(u"absent", u"1");
  EXPECT_TRUE(Reported(project, u"error : ExecuteString - Could not find variable (absent=1)"));
}

} // namespace
