/*
 * Checks adding, changing, deleting, setting and looking up variables and pins on pages built in
 * memory. Each fixture builds a small node tree or a pair of global pages, and the tests then call
 * the handler and compare the tree, the name map, the modified flags and the raw value memory.
 * Message boxes and notices are collected by a scripted answerer, so refusals are checked by their
 * exact text. Many expectations depend on byte offsets into value memory, so the types and array
 * sizes used here must stay in step with them.
 */
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/TextConvert.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the direct children in sibling order, so a test can check positions by index.
std::vector<CSvgNodeBase *> Children(CSvgNodeBase *parent) {
  std::vector<CSvgNodeBase *> list;
  for (CSvgNodeBase *c = parent->GetFirstChild(); c; c = c->GetNextSibling())
    list.push_back(c);
  return list;
}

// A value stored through a path into a variable of a type, and the element's text afterwards
// (null: checked by the test itself).
struct ValueCase {
  const char16_t *type;
  // May carry a dimension, as in "f[2]" for two elements, whereas the subscript in path picks one
  // element, as in "f[1]" for the second.
  const char16_t *name;
  const char16_t *path;
  const char16_t *value;
  const char16_t *text;
  // The element whose text is read back; it matches the subscript in path and is not used when
  // text is null.
  int index;
};

// Registers the struct Pump { float speed; int count[2]; } (12 bytes) under file.
void RegisterPump(CQMRProject &project, const char16_t *file) {
  StructItem pump;
  pump.name = u"Pump";
  pump.file = file;
  StructMemberItem speed;
  // The type numbers go with the names: 1 for float here and 0 for int below. Tests compare
  // GetVariableType against the same numbers.
  speed.type = 1;
  speed.typeName = u"float";
  speed.name = u"speed";
  speed.size = speed.elementSize = 4;
  StructMemberItem count;
  count.type = 0;
  count.typeName = u"int";
  count.name = u"count";
  // Two elements of 4 bytes. The dimension is stored both as text and as a number, and the two
  // have to agree.
  count.size = 8;
  count.elementSize = 4;
  count.dimensionText = u"[2]";
  count.dimensions = {2};
  pump.members = {speed, count};
  // 4 bytes of speed followed by 8 of count. Speed lies at offset 0, which is why tests can read
  // it straight from the start of the structure's memory.
  pump.size = 12;
  project.GetStructRegistry().AddStruct(pump);
}

// Builds a picture page whose group g1 holds the int variable a followed by the rectangle r1.
// Tests rely on that order when they check where a new variable is placed.
class PageVariableTest : public ::testing::Test {
protected:
  PageVariableTest() {
    group = page.Add(nullptr, DEF_NODE_G, u"g1");
    first = page.Variable(group, u"int", u"a");
    shape = page.Add(group, DEF_NODE_RECT, u"r1");
    page.MapAll();
    // Building the tree may leave marks, so both flags are cleared afterwards; a flag seen set in
    // a test then comes from the call under test.
    page.SetModify(false);
    project.SetModifyProject(false);
    RegisterPump(project, u"global\\global.svg");
  }

  qm::ScriptedAnswerer answers;
  // Declared before page because page is constructed with its address; members are built in this
  // order and destroyed in reverse.
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
  CSvgNodeBase *group = nullptr;
  CSvgNodePgAttribute *first = nullptr;
  CSvgNodeBase *shape = nullptr;
};

TEST_F(PageVariableTest, AddPlacesAfterTheLastVariableAndMapsIt) {
  ASSERT_TRUE(page.AddPgAttribute(group, u"b[3]", u"double", u"{1.5,2.5,3.5}", u"level"));
  EXPECT_TRUE(page.GetModify());
  EXPECT_TRUE(project.GetModifyProject());
  const auto children = Children(group);
  ASSERT_EQ(children.size(), 3u);
  // Index 1 lies between a and r1: the new variable follows the last variable, not the last child.
  auto *added = static_cast<CSvgNodePgAttribute *>(children[1]);
  EXPECT_EQ(children[0], first);
  EXPECT_EQ(children[2], shape);
  // The subscript of "b[3]" is split off into the dimension, and the map knows the variable by its
  // bare name.
  EXPECT_EQ(CString(added->Get_variable()), u"b");
  EXPECT_EQ(added->GetArrayDimension(), u"[3]");
  EXPECT_EQ(CString(added->Get_desc()), u"level");
  EXPECT_EQ(page.GetVariableFromMapList(u"b"), added);
  double element = 0;
  // Offset 16 is two doubles of 8 bytes, so this reads the third element, 3.5.
  std::memcpy(&element, static_cast<char *>(added->GetValuePointer()) + 16, sizeof element);
  EXPECT_EQ(element, 3.5);

  // The rectangle has no children yet, so there is no last variable to insert after.
  ASSERT_TRUE(page.AddPgAttribute(shape, u"c", u"int", u"", u""));
  EXPECT_EQ(Children(shape).size(), 1u);
}

TEST_F(PageVariableTest, AddRefusesNamesThePageHolds) {
  struct Case {
    const char16_t *name;
    const char16_t *type;
    // The expected box text; null marks the one case that is accepted.
    const char16_t *box;
  };
  const Case cases[] = {
      {u"a", u"int", u"error : The same variable name exists.(a)"},
      {u"a[4]", u"int", u"error : The same variable name exists.(a[4])"},
      {u"pv.none", u"Pump", u"error : In a struct variable, Failed to retrieve variable.(pv.none)"},
      {u"r1", u"int", nullptr},
  };
  // The mapped structure lets "pv.none" pass the base name lookup; it then fails because Pump has
  // no member none. The rectangle's id r1, by contrast, does not block a variable of that name.
  page.AddMapList(page.Variable(group, u"Pump", u"pv"));
  for (const Case &c : cases) {
    const size_t before = answers.Messages().size();
    const bool added = page.AddPgAttribute(shape, c.name, c.type, u"", u"");
    SCOPED_TRACE(Utf8(c.name));
    if (c.box == nullptr) {
      EXPECT_TRUE(added);
      continue;
    }
    EXPECT_FALSE(added);
    // Comparing with the count taken before the call shows that this refusal opened exactly one
    // box.
    ASSERT_EQ(answers.Messages().size(), before + 1);
    EXPECT_EQ(answers.Messages().back().text, c.box);
  }
  page.Use(nullptr, u"u1");
  // Use has just put u1 at the end of the root, so the tail child is that instance. Its map entry
  // is no variable node, which leads a structure type to the second message.
  page.AddMapList(page.GetChildTailNode(page.GetRootObject()));
  EXPECT_FALSE(page.AddPgAttribute(shape, u"u1", u"Pump", u"", u""));
  EXPECT_EQ(answers.Messages().back().text,
            u"error : It is added to the variable map, not the variable node..(u1)");
}

TEST_F(PageVariableTest, ModifyChangesShapeAndMarksThePage) {
  page.Variable(group, u"int", u"other");
  // Old and new base names are both a, so the check for equal names is skipped and only the shape
  // changes.
  ASSERT_TRUE(page.ModifyPgAttribute(group, u"a", u"a[3]", u"int", u"{7,8,9}"));
  EXPECT_TRUE(page.GetModify());
  EXPECT_EQ(first->GetArrayDimension(), u"[3]");
  int last = 0;
  // Offset 8 is two ints of 4 bytes, the last of {7,8,9}.
  std::memcpy(&last, static_cast<char *>(first->GetValuePointer()) + 8, sizeof last);
  EXPECT_EQ(last, 9);
  EXPECT_EQ(page.GetVariableFromMapList(u"a"), first);

  // The old name may still carry its subscript; it is cut to a before the lookup. The same node is
  // then mapped under the new name only.
  ASSERT_TRUE(page.ModifyPgAttribute(group, u"a[3]", u"renamed", u"double", u"1.25"));
  EXPECT_EQ(page.GetVariableFromMapList(u"a"), nullptr);
  EXPECT_EQ(page.GetVariableFromMapList(u"renamed"), first);
  // Type number 2 is double.
  EXPECT_EQ(first->GetVariableType(), 2);

  // The name other belongs to a sibling in the group, so the rename is refused and renamed stays
  // as it is.
  EXPECT_FALSE(page.ModifyPgAttribute(group, u"renamed", u"other", u"int", u""));
  EXPECT_EQ(answers.Messages().back().text, u"other의 동일한 변수이름이 있습니다.");
  EXPECT_FALSE(page.ModifyPgAttribute(group, u"nothing", u"x", u"int", u""));
  EXPECT_EQ(answers.Messages().back().text, u"Could not find source variable object.");
}

TEST_F(PageVariableTest, DeleteAndGetByBaseName) {
  EXPECT_EQ(page.GetPgAttribute(group, u"a.m"), first);
  EXPECT_EQ(page.GetPgAttribute(group, u"a[1]"), first);
  EXPECT_EQ(page.GetPgAttribute(nullptr, u"a"), nullptr);
  EXPECT_FALSE(page.DeletePgAttribute(group, u"nothing"));
  EXPECT_EQ(answers.Messages().back().text, u"Failed to remove removal request variable (nothing)");
  // A member path removes the whole variable along with its map entry, leaving only the rectangle
  // in the group.
  ASSERT_TRUE(page.DeletePgAttribute(group, u"a.m"));
  EXPECT_EQ(Children(group), (std::vector<CSvgNodeBase *>{shape}));
  EXPECT_EQ(page.GetVariableFromMapList(u"a"), nullptr);
  EXPECT_TRUE(page.GetModify());
}

TEST_F(PageVariableTest, SetValuePerTypeAndRefusals) {
  // The float and double rows have no text because their values are compared as bytes after the
  // loop.
  const ValueCase cases[] = {
      {u"int", u"i", u"i", u"42", u"42", 0},
      {u"float", u"f[2]", u"f[1]", u"0.5", nullptr, 1},
      {u"double", u"d", u"d", u"2.25", nullptr, 0},
      {u"bool", u"b", u"b", u"true", u"TRUE", 0},
      {u"string", u"s[2]", u"s[1]", u"hello", u"hello", 1},
  };
  for (const ValueCase &c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    CSvgNodePgAttribute *variable = page.Variable(shape, c.type, c.name);
    // Cleared for each row, so the flag checked below was set by this row's value.
    page.SetModify(false);
    ASSERT_TRUE(page.SetValuePgAttribute(shape, c.path, c.value));
    EXPECT_TRUE(page.GetModify());
    if (c.text != nullptr) {
      EXPECT_EQ(CString(variable->GetValue(c.index)), c.text);
    }
  }
  float f = 0;
  // Offset 4 is the second float of f[2], the element set through "f[1]".
  std::memcpy(&f, static_cast<char *>(page.GetPgAttribute(shape, u"f")->GetValuePointer()) + 4,
              sizeof f);
  EXPECT_EQ(f, 0.5f);
  double d = 0;
  std::memcpy(&d, page.GetPgAttribute(shape, u"d")->GetValuePointer(), sizeof d);
  EXPECT_EQ(d, 2.25);

  // A subscript outside the array stores nothing and is not reported as stored.
  page.SetModify(false);
  // Valid subscripts of f[2] are 0 and 1, so this one lies just past the end.
  EXPECT_FALSE(page.SetValuePgAttribute(shape, u"f[2]", u"9"));
  EXPECT_FALSE(page.GetModify());
  EXPECT_FALSE(page.SetValuePgAttribute(shape, u"none", u"1"));
  EXPECT_EQ(answers.Messages().back().text, u"error. Could not find variable object.");

  CSvgNodePgAttribute *structure = page.Variable(shape, u"Pump", u"p");
  // The path reaches the structure's memory as "speed", with the variable's name removed, and
  // speed lies at offset 0.
  ASSERT_TRUE(page.SetValuePgAttribute(shape, u"p.speed", u"3.5"));
  float speed = 0;
  std::memcpy(&speed, structure->GetValuePointer(), sizeof speed);
  EXPECT_EQ(speed, 3.5f);
}

// Sets up two empty global pages in one collection. Tests add variables to either page and look
// them up from there or from a picture page.
class GlobalVariableTest : public ::testing::Test {
protected:
  GlobalVariableTest() {
    // Made active before the pages are loaded, so that work on them finds this fixture's project.
    SetActiveProject(&project);
    globals.AddGlobalFile(u"xlink:href", u"global\\first.svg");
    globals.AddGlobalFile(u"xlink:href", u"global\\second.svg");
    EXPECT_TRUE(LoadEmptyPage(First(), ProjectFileKind::Global));
    EXPECT_TRUE(LoadEmptyPage(Second(), ProjectFileKind::Global));
    RegisterPump(project, u"global\\first.svg");
  }
  // The files come back in the order they were added, which lets the two accessors use fixed
  // indexes.
  CSvgHandler &First() { return globals.GetFileList()[0]->svgHandler; }
  CSvgHandler &Second() { return globals.GetFileList()[1]->svgHandler; }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  CDataGlobalHandler globals{&project};
};

TEST_F(GlobalVariableTest, AddModifyDeleteAndList) {
  CSvgHandler &page = First();
  // The group gives the root a child that is no variable, so the child list and the variable list
  // differ while their last entries must still agree.
  CSvgNodeBase *group = page.CreateSvgObjectType(DEF_NODE_G, nullptr);
  page.InsertObjectTail(page.GetRootObject(), group);
  ASSERT_TRUE(page.AddGlobalVariable(u"int", u"level", u"3", u"tank level"));
  ASSERT_TRUE(page.AddGlobalVariable(u"double", u"rate[2]", u"{1,2}", u""));
  const auto *list = page.GetGlobalVariableList();
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(Children(page.GetRootObject()).back(), list->back());
  // A second call returns the same list object, which is refilled in place.
  EXPECT_EQ(page.GetGlobalVariableList(), list);

  page.SetModify(false);
  // Going from int to double empties the initial value, so the old "3" must not appear in the
  // check below.
  ASSERT_TRUE(page.ModifyGlobalVariable(u"level", u"double", u"height", u"new"));
  auto *height = static_cast<CSvgNodePgAttribute *>(page.GetVariableFromMapList(u"height"));
  ASSERT_NE(height, nullptr);
  EXPECT_EQ(page.GetVariableFromMapList(u"level"), nullptr);
  EXPECT_EQ(height->GetVariableType(), 2);
  EXPECT_EQ(CString(height->Get_desc()), u"new");
  EXPECT_EQ(CString(height->Get_initial()), u"");
  EXPECT_TRUE(page.GetModify());
  EXPECT_FALSE(page.ModifyGlobalVariable(u"level", u"int", u"x", u""));
  // Renamed with its type kept, a variable keeps its initial value.
  ASSERT_TRUE(page.ModifyGlobalVariable(u"rate", u"double", u"rate[2]", u"flow"));
  auto *rate = static_cast<CSvgNodePgAttribute *>(page.GetVariableFromMapList(u"rate"));
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(CString(rate->Get_desc()), u"flow");
  EXPECT_EQ(qm::ToUtf8(CString(rate->Get_initial())), "1,2");

  page.SetModify(false);
  EXPECT_FALSE(page.DeleteGlobalVariable(u"nothing"));
  // The failed deletion still marks the page, because the flag is set before the search.
  EXPECT_TRUE(page.GetModify());
  // The subscript is ignored and the whole array goes, leaving height as the only variable.
  ASSERT_TRUE(page.DeleteGlobalVariable(u"rate[1]"));
  EXPECT_EQ(page.GetGlobalVariableList()->size(), 1u);
  EXPECT_EQ(page.GetVariableFromMapList(u"rate"), nullptr);
}

TEST_F(GlobalVariableTest, SetValuesPerTypeElementsAndMembers) {
  CSvgHandler &page = First();
  const ValueCase cases[] = {
      {u"int", u"arr[3]", u"arr[2]", u"17", u"17", 2},
      {u"float", u"f", u"f", u"0.25", nullptr, 0},
      {u"double", u"d[2]", u"d[1]", u"-1.5", nullptr, 1},
      {u"bool", u"b", u"b", u"1", u"TRUE", 0},
      {u"string", u"name", u"name", u"pump A", u"pump A", 0},
  };
  for (const ValueCase &c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    ASSERT_TRUE(page.AddGlobalVariable(c.type, c.name, u"", u""));
    ASSERT_TRUE(page.SetGlobalValue(c.path, c.value));
    // The map holds bare names, so "arr[3]" has to be looked up as "arr".
    auto *variable = static_cast<CSvgNodePgAttribute *>(
        page.GetVariableFromMapList(GetVariableBaseName(c.name)));
    if (c.text != nullptr) {
      EXPECT_EQ(CString(variable->GetValue(c.index)), c.text);
    }
  }
  float f = 0;
  std::memcpy(
      &f, static_cast<CSvgNodePgAttribute *>(page.GetVariableFromMapList(u"f"))->GetValuePointer(),
      sizeof f);
  EXPECT_EQ(f, 0.25f);
  double d = 0;
  // Offset 8 is the second double of d[2], set through "d[1]".
  std::memcpy(
      &d,
      static_cast<char *>(static_cast<CSvgNodePgAttribute *>(page.GetVariableFromMapList(u"d"))
                              ->GetValuePointer()) +
          8,
      sizeof d);
  EXPECT_EQ(d, -1.5);

  ASSERT_TRUE(page.AddGlobalVariable(u"Pump", u"p", u"", u""));
  EXPECT_TRUE(page.SetGlobalValue(u"p.speed", u"4.5"));
  float speed = 0;
  std::memcpy(
      &speed,
      static_cast<CSvgNodePgAttribute *>(page.GetVariableFromMapList(u"p"))->GetValuePointer(),
      sizeof speed);
  EXPECT_EQ(speed, 4.5f);
  // Elements 0 to 2 exist, so subscript 3 is refused, as is a name that is not in the map.
  EXPECT_FALSE(page.SetGlobalValue(u"arr[3]", u"1"));
  EXPECT_FALSE(page.SetGlobalValue(u"missing", u"1"));

  auto *arr = static_cast<CSvgNodePgAttribute *>(page.GetVariableFromMapList(u"arr"));
  // The subscript only selects the variable: all three elements take the list, and element 0 reads
  // 4.
  EXPECT_TRUE(page.SetGlobalInitialValue(u"arr[0]", u"{4,5,6}"));
  EXPECT_EQ(CString(arr->GetValue(0)), u"4");
  EXPECT_FALSE(page.SetGlobalInitialValue(u"missing", u"1"));
}

TEST_F(GlobalVariableTest, LookupAcrossGlobalPages) {
  // Placed on the second page, so a search that ended after the first global page would miss it.
  ASSERT_TRUE(Second().AddGlobalVariable(u"int", u"shared", u"1", u""));
  TestPage picture(&project, ProjectFileKind::Picture, u"picture\\main.svg");
  picture.SetGlobalClass(&globals);
  picture.Variable(nullptr, u"int", u"own");
  EXPECT_NE(picture.GetGlobalPgAttribute(u"own", true), nullptr);
  // With the search limited to this page, the global pages are not asked and the name is unknown.
  EXPECT_EQ(picture.GetGlobalPgAttribute(u"shared", true), nullptr);
  EXPECT_EQ(picture.GetGlobalPgAttribute(u"shared", false),
            Second().GetGlobalPgAttribute(u"shared", true));
  EXPECT_EQ(picture.GetGlobalPgAttribute(u"nowhere", false), nullptr);
}

TEST_F(GlobalVariableTest, DottedPathsReachStructureMembers) {
  // A global structure carries its members as a pg-struct first child.
  TestPage global(&project, ProjectFileKind::Global, u"global\\g.svg");
  CSvgNodePgAttribute *station = global.Variable(nullptr, u"Pump", u"station");
  CSvgNodeBase *definition = global.Add(station, DEF_NODE_PG_STRUCT, u"");
  CSvgNodePgAttribute *speed = global.Variable(definition, u"float", u"speed");
  CSvgNodePgAttribute *plain = global.Variable(nullptr, u"int", u"plain", u"6");
  std::vector<CString> messages;
  // The callback captures nothing and reaches the messages through this static pointer, which is
  // set anew on each run because the vector is local.
  static std::vector<CString> *sink;
  sink = &messages;
  global.SetScriptMessageCallBack([](const char16_t *text) { sink->push_back(text); });

  EXPECT_EQ(global.GetGlobalVariable(u"station.speed", true), speed);
  EXPECT_EQ(global.GetGlobalVariable(u"plain", true), plain);
  // The trailing dot makes this a dotted path with a single piece, so no member is reached and the
  // script callback is told.
  EXPECT_EQ(global.GetGlobalVariable(u"station.", true), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], u"error : station. : Global Variable need append parameter.");
  // An int has no members, so the lookup ends before the point where the message is sent.
  EXPECT_EQ(global.GetGlobalVariable(u"plain.x", true), nullptr);

  VariableStruct var;
  ASSERT_TRUE(global.GetGlobalVariablePointer(u"station.speed", &var));
  // The result describes the member, float with number 1, and not the structure around it.
  EXPECT_EQ(var.type, 1);
  EXPECT_EQ(var.pValue, speed->GetValuePointer());
  VariableStruct none;
  EXPECT_FALSE(global.GetGlobalVariablePointer(u"station.nothing", &none));
}

class PinLookupTest : public ::testing::Test {
protected:
  // root: use u1 { pins a, b[3]; use u2 { pin c, script } }, group { use u3 { pin d } }
  PinLookupTest() {
    // Use creates the instance, and Instance gives the symbol below it, where its pins and nested
    // uses are placed.
    u1 = page.Use(nullptr, u"u1");
    a = page.Pin(TestPage::Instance(u1), u"int", u"a");
    b = page.Pin(TestPage::Instance(u1), u"double", u"b[3]");
    u2 = page.Use(TestPage::Instance(u1), u"u2");
    c = page.Pin(TestPage::Instance(u2), u"float", u"c");
    CSvgNodeBase *group = page.Add(nullptr, DEF_NODE_G, u"g1");
    u3 = page.Use(group, u"u3");
    d = page.Pin(TestPage::Instance(u3), u"int", u"d");
    script = page.Add(TestPage::Instance(u2), DEF_NODE_SCRIPT, u"");
    // The nearest symbol above this script text is that of u2, so names in it are resolved among
    // the pins of u2.
    cdata = static_cast<CSvgNodeCdata *>(page.Add(script, DEF_NODE_CDATA, u""));
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
  CSvgNodeUse *u1 = nullptr;
  CSvgNodeUse *u2 = nullptr;
  CSvgNodeUse *u3 = nullptr;
  CSvgNodePgPin *a = nullptr;
  CSvgNodePgPin *b = nullptr;
  CSvgNodePgPin *c = nullptr;
  CSvgNodePgPin *d = nullptr;
  CSvgNodeBase *script = nullptr;
  CSvgNodeCdata *cdata = nullptr;
};

TEST_F(PinLookupTest, SubPinsThroughNestedUses) {
  struct Case {
    const char16_t *path;
    const CSvgNodePgPin *pin;
  };
  // "g1.u3.d" fails because a group adds no name. "u1.c" and "u2.c" fail because c is reached only
  // through both uses, as "u1.u2.c".
  const Case cases[] = {{u"u1.a", a}, {u"u1.b", b},       {u"u1.u2.c", c},   {u"g1.u3.d", nullptr},
                        {u"u3.d", d}, {u"u1.c", nullptr}, {u"u2.c", nullptr}};
  for (const Case &k : cases) {
    SCOPED_TRACE(Utf8(k.path));
    VariableStruct var;
    const bool found = page.GetSubPinPointer(page.GetRootObject(), k.path, u"", &var);
    EXPECT_EQ(found, k.pin != nullptr);
    if (k.pin != nullptr) {
      EXPECT_EQ(var.pValue, const_cast<CSvgNodePgPin *>(k.pin)->GetValuePointer());
    }
  }
  VariableStruct fromScript;
  // From inside the script the pin is named without any use id.
  ASSERT_TRUE(page.GetPinVariablePointer(cdata, u"c", &fromScript));
  EXPECT_EQ(fromScript.pValue, c->GetValuePointer());
  VariableStruct element;
  ASSERT_TRUE(page.GetSubPinPointer(page.GetRootObject(), u"u1.b[2]", u"", &element));
  // Element 2 of the doubles in b starts 2 times 8 bytes into the pin's memory.
  EXPECT_EQ(element.pValue, static_cast<char *>(b->GetValuePointer()) + 16);
}

TEST_F(PinLookupTest, LocalPinsSkipTheDefsOfAPicturePage) {
  // A definition in the page's defs with the same use id is not an instance of the page.
  CSvgNodeBase *defs = page.CreateSvgObjectType(DEF_NODE_DEFS, nullptr);
  // Put at the head because only a defs node that comes first is skipped. Its pin has the same ids
  // as the real one, so the address compared below tells which of the two was found.
  page.InsertobjectHead(page.GetRootObject(), defs);
  CSvgNodeUse *hidden = page.Use(defs, u"u1");
  page.Pin(TestPage::Instance(hidden), u"int", u"a");
  VariableStruct var;
  ASSERT_TRUE(page.GetSymbolLocalPinPointer(page.GetRootObject(), u"u1", u"a", &var));
  EXPECT_EQ(var.pValue, a->GetValuePointer());
  VariableStruct nestedPin;
  // The use u3 sits in a group and u2 inside another instance's symbol; both are found by id
  // alone, without a path.
  ASSERT_TRUE(page.GetSymbolLocalPinPointer(page.GetRootObject(), u"u3", u"d", &nestedPin));
  EXPECT_EQ(nestedPin.pValue, d->GetValuePointer());
  VariableStruct deeper;
  ASSERT_TRUE(page.GetSymbolLocalPinPointer(page.GetRootObject(), u"u2", u"c", &deeper));
  EXPECT_EQ(deeper.pValue, c->GetValuePointer());
  // The first use of that id lacks the pin: the search ends there.
  VariableStruct missing;
  EXPECT_FALSE(page.GetSymbolLocalPinPointer(page.GetRootObject(), u"u1", u"c", &missing));

  // A use without a symbol below it; the search reports it to the project and ends without a
  // result.
  auto *bare = static_cast<CSvgNodeUse *>(page.Add(nullptr, DEF_NODE_USE, u"lonely"));
  (void)bare;
  VariableStruct none;
  EXPECT_FALSE(page.GetSymbolLocalPinPointer(page.GetRootObject(), u"lonely", u"a", &none));
  const auto reports = project.GetReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().message, u"error : (lonely)use node have not a child node");
  EXPECT_EQ(reports.back().object, u"#lonely");
}

TEST_F(PinLookupTest, SymbolPinsOnAnyLoadedPage) {
  VariableStruct var;
  // No page collection has been given to this page, so the lookup across pages fails at once.
  EXPECT_FALSE(page.GetSymbolPinPointer(nullptr, u"u1", u"a", &var));

  CDataPageHandler pages(&project);
  pages.AddPageFile(u"xlink:href", u"picture\\one.svg");
  pages.AddPageFile(u"xlink:href", u"picture\\two.svg");
  // The capitals differ from the name the file was added under, so this also shows that page names
  // are matched without regard to case.
  CSvgHandler *two = pages.GetPageClass(u"PICTURE\\two.svg");
  ASSERT_NE(two, nullptr);
  ASSERT_TRUE(LoadEmptyPage(*two, ProjectFileKind::Picture));
  ASSERT_TRUE(LoadEmptyPage(*pages.GetPageClass(u"picture\\one.svg"), ProjectFileKind::Picture));
  // The instance is assembled by hand on the second page: use, symbol, then pin, with the pin's
  // memory created after its type and name are set.
  CSvgNodeBase *use = two->CreateSvgObjectType(DEF_NODE_USE, nullptr);
  use->Set_id(u"far");
  two->InsertObjectTail(two->GetRootObject(), use);
  CSvgNodeBase *symbol = two->CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr);
  two->InsertObjectTail(use, symbol);
  auto *pin = static_cast<CSvgNodePgPin *>(two->CreateSvgObjectType(DEF_NODE_PG_PIN, nullptr));
  pin->Set_type(u"int");
  pin->Set_variable(u"out");
  pin->CreateVariable();
  two->InsertObjectTail(symbol, pin);
  // Only the use is entered in the map explicitly, once its symbol and pin are in place.
  two->AddMapList(use);

  CSvgHandler *one = pages.GetPageClass(u"picture\\one.svg");
  VariableStruct across;
  // Asked from the first page for an instance that exists only on the second.
  ASSERT_TRUE(one->GetSymbolPinPointer(nullptr, u"far", u"out", &across));
  EXPECT_EQ(across.pValue, pin->GetValuePointer());
  EXPECT_EQ(pages.GetPageVariableNode(u"far.out"), pin);
}

TEST_F(PinLookupTest, LocalStructureMembersInsideTheSymbol) {
  CSvgNodeSymbol *symbol = TestPage::Instance(u2);
  CSvgNodePgAttribute *tank = page.Variable(symbol, u"float", u"tank");
  // The search follows the nodes and not the type: tank is a float, yet its pg-struct child makes
  // "tank.level" reachable.
  CSvgNodeBase *definition = page.Add(tank, DEF_NODE_PG_STRUCT, u"");
  CSvgNodePgAttribute *level = page.Variable(definition, u"float", u"level");
  EXPECT_EQ(page.GetLocalVariable(symbol, u"tank", u""), tank);
  EXPECT_EQ(page.GetLocalVariable(symbol, u"tank.level", u""), level);
  EXPECT_EQ(page.GetLocalVariable(symbol, u"tank.none", u""), nullptr);
  VariableStruct var;
  // Starts at the script text, climbs to the symbol of u2 and resolves the path there.
  ASSERT_TRUE(page.GetLocalVariablePointer(cdata, u"tank.level", &var));
  EXPECT_EQ(var.pValue, level->GetValuePointer());

  // Added after tank as the symbol's last child. A name that matches nothing before it brings the
  // walk here, where the empty structure ends it with one notice.
  page.Add(symbol, DEF_NODE_PG_STRUCT, u"empty");
  const size_t boxes = answers.Messages().size();
  EXPECT_EQ(page.GetLocalVariable(symbol, u"zzz", u""), nullptr);
  ASSERT_EQ(answers.Messages().size(), boxes + 1);
  EXPECT_EQ(answers.Messages().back().text, u"구조체 하위에 Attribute 정보가 없습니다.");
}

} // namespace
