/*
 * Checks how a page turns a variable path into a descriptor holding a type code and an address.
 * The fixture builds one picture page and one global page and keeps pointers to their nodes; the
 * tests then look up paths and compare the result with the address that the node itself gives.
 * What a path finds depends on three things: its text, the node the search starts from, and the
 * flag that lets it go beyond the page. Later tests cover relatives of that lookup: by node, by
 * set-attribute references, from scripts, and by holder name for the web.
 */
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A picture page with variables, shapes and a symbol instance, and a global page beside it:
//   page root: int v = 5, int arr[4], int ".x", rect r1, float in, use u1
//   u1's instance: pin "in" (double), rect inner, use u2 whose instance has pin "deep"
//   global page: double r1 = 2.5, int g = 9
class VariablePathTest : public ::testing::Test {
protected:
  VariablePathTest() {
    v = page.Variable(nullptr, u"int", u"v", u"5");
    arr = page.Variable(nullptr, u"int", u"arr[4]", u"{1,2,3,4}");
    dotX = page.Variable(nullptr, u"int", u".x");
    rect = page.Add(nullptr, DEF_NODE_RECT, u"r1");
    pageIn = page.Variable(nullptr, u"float", u"in");
    use = page.Use(nullptr, u"u1");
    pin = page.Pin(TestPage::Instance(use), u"double", u"in");
    inner = page.Add(TestPage::Instance(use), DEF_NODE_RECT, u"inner");
    nested = page.Use(TestPage::Instance(use), u"u2");
    deep = page.Pin(TestPage::Instance(nested), u"int", u"deep");
    // MapAll runs once, after the page's nodes exist. A test that adds a node later and wants it
    // found by name has to register it with AddMapList, as the "@dev" and "g" tests do.
    page.MapAll();

    globals.AddGlobalFile(u"xlink:href", u"global\\global.svg");
    CSvgHandler &global = globals.GetFileList().front()->svgHandler;
    EXPECT_TRUE(LoadEmptyPage(global, ProjectFileKind::Global));
    EXPECT_TRUE(global.AddGlobalVariable(u"double", u"r1", u"2.5", u""));
    EXPECT_TRUE(global.AddGlobalVariable(u"int", u"g", u"9", u""));
    // This global double has the same name as the page's rect r1, so the flag given to Resolve
    // decides which of the two a plain "r1" means.
    shadow = global.GetGlobalPgAttribute(u"r1", true);
    page.SetGlobalClass(&globals);
    // The task is added as T1, but the lookups find it as "dt.t1" and miss it as "dt.T1".
    project.GetTaskManager().AddTask(u"T1", u"t1.so", u"4", -1, u"THREAD_PRIORITY_NORMAL");
  }

  // Each call fills a fresh descriptor, so nothing left from an earlier lookup can pass for a
  // result. A null node stands for a search from the page and not from inside a shape or symbol.
  VariableStruct Resolve(const char16_t *path, bool global, CSvgNodeBase *node = nullptr) {
    VariableStruct var;
    page.GetVariablePointer(node, CString(), path, &var, global);
    return var;
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
  CDataGlobalHandler globals{&project};
  CSvgNodePgAttribute *v = nullptr;
  CSvgNodePgAttribute *arr = nullptr;
  CSvgNodePgAttribute *dotX = nullptr;
  CSvgNodePgAttribute *pageIn = nullptr;
  CSvgNodeBase *rect = nullptr;
  CSvgNodeUse *use = nullptr;
  CSvgNodePgPin *pin = nullptr;
  CSvgNodeBase *inner = nullptr;
  CSvgNodeUse *nested = nullptr;
  CSvgNodePgPin *deep = nullptr;
  CSvgNodePgAttribute *shadow = nullptr;
};

TEST_F(VariablePathTest, PathTable) {
  // The array holds four-byte ints, so the expected address of arr[2] is base + 2 * 4 = base + 8.
  auto *base = static_cast<char *>(arr->GetValuePointer());
  CSvgNodePgAttribute *g =
      globals.GetFileList().front()->svgHandler.GetGlobalPgAttribute(u"g", true);
  ASSERT_NE(g, nullptr);
  VariableStruct attribute;
  // The expected type and address of "r1.x" come from the rect itself, so the table does not have
  // to know how a shape stores its attributes.
  ASSERT_TRUE(rect->GetAttribute(u"x", &attribute));
  struct Case {
    const char16_t *path;
    bool global;
    int type;
    const void *address;
  };
  // In the type column 0 is int, 1 is float and 2 is double; a shape gives its node type, with the
  // node itself as the address. Indexes 4 and -1 lie outside arr[4] and must miss, not yield a
  // neighbouring address. "r1" changes meaning with the flag, while "r1.x" still reaches the rect
  // with the flag on. "in" is the page's float and not the pin of the same name inside u1.
  const Case cases[] = {
      {u"v", false, 0, v->GetValuePointer()},
      {u"arr", false, 0, base},
      {u"arr[2]", false, 0, base + 8},
      {u"arr[4]", false, -1, nullptr},
      {u"arr[-1]", false, -1, nullptr},
      {u"r1", false, DEF_NODE_RECT, rect},
      {u"r1", true, 2, shadow->GetValuePointer()},
      {u"r1.x", true, attribute.type, attribute.pValue},
      {u"u1.in", false, 2, pin->GetValuePointer()},
      {u"u1", false, DEF_NODE_USE, use},
      {u"u1", true, DEF_NODE_USE, use},
      {u"in", false, 1, pageIn->GetValuePointer()},
      {u".x", false, 0, dotX->GetValuePointer()},
      {u"g", false, -1, nullptr},
      {u"g", true, 0, g->GetValuePointer()},
      {u"nothing", true, -1, nullptr},
      {u"@dev.x", true, -1, nullptr},
  };
  for (const Case &c : cases) {
    const VariableStruct var = Resolve(c.path, c.global);
    SCOPED_TRACE(Utf8(c.path) + (c.global ? " (global)" : ""));
    EXPECT_EQ(var.type, c.type);
    EXPECT_EQ(var.pValue, c.address);
  }
  // Reads the memory behind arr[2] as well: with the initial text {1,2,3,4} the int at byte 8 is
  // 3, which shows that the offset picks the right element and not just a matching number.
  int value = 0;
  std::memcpy(&value, base + 8, sizeof value);
  EXPECT_EQ(value, 3);
}

TEST_F(VariablePathTest, DeviceVariablesNeverReachThePage) {
  page.Variable(nullptr, u"int", u"@dev");
  // The new variable was appended last under the root, so the tail child is the node to register.
  page.AddMapList(page.GetChildTailNode(page.GetRootObject()));
  // Makes sure the name is in the page's map list. Without this, the miss below could come from a
  // missing registration and would say nothing about the "@" prefix.
  ASSERT_NE(page.GetVariableFromMapList(u"@dev"), nullptr);
  const VariableStruct var = Resolve(u"@dev", true);
  EXPECT_EQ(var.pValue, nullptr);
  EXPECT_EQ(var.type, -1);
}

TEST_F(VariablePathTest, TaskStepsByExactLowerCaseId) {
  const VariableStruct found = Resolve(u"dt.t1", false);
  EXPECT_EQ(found.type, 2);
  ASSERT_NE(found.pValue, nullptr);
  EXPECT_EQ(*static_cast<double *>(found.pValue), 0.25);
  EXPECT_EQ(CString(found.value), u"0.250000");
  // An unknown task still answers with type 2 and the text of zero, so a caller has to test
  // pValue, not type, to tell whether the task exists.
  for (const char16_t *path : {u"dt.T1", u"dt.none"}) {
    const VariableStruct missing = Resolve(path, true);
    EXPECT_EQ(missing.type, 2);
    EXPECT_EQ(missing.pValue, nullptr);
    EXPECT_EQ(CString(missing.value), u"0.000000");
  }
}

TEST_F(VariablePathTest, PinSeenFromInsideItsSymbolAndNamesFromThePage) {
  // The start node picks the scope: from inner, "in" is the symbol's double pin; from rect, it is
  // the page's float.
  EXPECT_EQ(Resolve(u"in", false, inner).pValue, pin->GetValuePointer());
  EXPECT_EQ(Resolve(u"in", false, rect).pValue, pageIn->GetValuePointer());
  EXPECT_EQ(Resolve(u"inner", false, inner).pValue, inner);
  // The page's objects are not the instance's.
  EXPECT_EQ(Resolve(u"v", false, inner).pValue, nullptr);
}

TEST_F(VariablePathTest, UseWithoutChildrenStopsBeforeGlobals) {
  auto *bare = static_cast<CSvgNodeUse *>(page.Add(nullptr, DEF_NODE_USE, u"g"));
  // Registered so that "g.q" gets as far as this use, which has no symbol below it. The search has
  // to end there, although a global variable g exists and the flag is on.
  page.AddMapList(bare);
  const VariableStruct var = Resolve(u"g.q", true);
  EXPECT_EQ(var.type, -1);
  EXPECT_EQ(var.pValue, nullptr);
  // The plain name still finds the global variable that shadows the use.
  EXPECT_EQ(Resolve(u"g", true).type, 0);
}

TEST_F(VariablePathTest, TaskObjectsAnswerForTheirPins) {
  VariableStruct var;
  CTaskManager &tasks = project.GetTaskManager();
  // A picture page may have registered its use already when it mapped it.
  const bool added = tasks.FindTaskObject(u"u1") == nullptr;
  // Remembers whether this test made the entry, so that the end of the test removes just what it
  // added.
  if (added) {
    ASSERT_TRUE(tasks.AddTaskObject(u"t1", use));
  }
  // A second page without that use reaches the pin through the task object.
  TestPage other(&project, ProjectFileKind::Picture, u"picture\\other.svg");
  other.GetVariablePointer(nullptr, CString(), u"u1.in", &var, true);
  EXPECT_EQ(var.pValue, pin->GetValuePointer());
  VariableStruct local;
  // The same path with the flag off misses: the way through the project's task objects is open to
  // a lookup only when it may leave the page.
  other.GetVariablePointer(nullptr, CString(), u"u1.in", &local, false);
  EXPECT_EQ(local.pValue, nullptr);
  if (added)
    tasks.DeleteTaskObject(u"t1", use);
}

TEST_F(VariablePathTest, ByNodeAndPageVariableNode) {
  VariableStruct var;
  // From a use the path is relative to its instance, so it is "in" and not "u1.in". From a
  // variable node, below, the path repeats the variable's name, and index 1 moves the address by 4
  // bytes.
  page.GetVariablePointerByNode(use, u"in", &var);
  EXPECT_EQ(var.pValue, pin->GetValuePointer());
  VariableStruct element;
  page.GetVariablePointerByNode(arr, u"arr[1]", &element);
  EXPECT_EQ(element.pValue, static_cast<char *>(arr->GetValuePointer()) + 4);
  VariableStruct untouched;
  // The rect has an x attribute, yet this call does not look at shape attributes and leaves the
  // descriptor as it was constructed.
  page.GetVariablePointerByNode(rect, u"x", &untouched);
  EXPECT_EQ(untouched.type, -1);
  EXPECT_EQ(untouched.pValue, nullptr);

  EXPECT_EQ(page.GetPageVariableNode(u"v"), v);
  EXPECT_EQ(page.GetPageVariableNode(u"u1.in"), pin);
  // The path is valid, but it leads to an attribute of a shape, and there is no variable node to
  // return for that.
  EXPECT_EQ(page.GetPageVariableNode(u"r1.x"), nullptr);
  EXPECT_EQ(page.GetPageVariableNode(u"nothing"), nullptr);
}

TEST_F(VariablePathTest, NamedAttributeChildNeedsItsDimensionText) {
  CSvgNodeSymbol *symbol = TestPage::Instance(use);
  CSvgNodePgAttribute *scalar = page.Variable(symbol, u"int", u"level");
  CSvgNodePgAttribute *array = page.Variable(symbol, u"int", u"level[10]");
  EXPECT_EQ(page.GetPgAttributeObjectInChild(symbol, u"#level[10]"), array);
  EXPECT_EQ(page.GetPgAttributeObjectInChild(symbol, u"level"), scalar);
  // The bracket text is compared as part of the declared name and is not an index: level[9] would
  // be a valid element of level[10], but no child is declared that way.
  EXPECT_EQ(page.GetPgAttributeObjectInChild(symbol, u"level[9]"), nullptr);
  EXPECT_EQ(page.GetPgAttributeObjectInChild(nullptr, u"level"), nullptr);
  EXPECT_EQ(page.GetSymbolObjectInChild(use), symbol);
  EXPECT_EQ(page.GetSymbolObjectInChild(rect), nullptr);

  // The setter sits under the use, beside the symbol, and its target is searched for among the
  // symbol's children.
  auto *setter =
      static_cast<CSvgNodePgSetAttribute *>(page.Add(use, DEF_NODE_PG_SET_ATTRIBUTE, u""));
  setter->Set_variable(u"level[10]");
  EXPECT_EQ(page.GetChildAttributeBySetAttribute(setter), array);
}

TEST_F(VariablePathTest, SetAttributeReferencesBindAndReportEachMiss) {
  CSvgNodeSymbol *symbol = TestPage::Instance(use);
  page.Variable(symbol, u"int", u"target[3]");
  auto *setter =
      static_cast<CSvgNodePgSetAttribute *>(page.Add(use, DEF_NODE_PG_SET_ATTRIBUTE, u""));
  setter->Set_variable(u"target[3]");
  // Each comma-separated item gets a slot of its own, in order. The miss in slot 1 makes the call
  // return false but does not stop slot 2 from being bound, at 1 * 4 bytes into arr.
  setter->Set_value(u"#v,#missing,#arr[1]");
  const size_t boxes = answers.Messages().size();
  EXPECT_FALSE(page.SetVariablePointerForPgSetAttribute(setter));
  ASSERT_NE(setter->GetInterfaceStruct(2), nullptr);
  EXPECT_EQ(setter->GetInterfaceStruct(0)->variable.pValue, v->GetValuePointer());
  EXPECT_EQ(setter->GetInterfaceStruct(1)->variable.pValue, nullptr);
  EXPECT_EQ(setter->GetInterfaceStruct(2)->variable.pValue,
            static_cast<char *>(arr->GetValuePointer()) + 4);
  const auto texts = BoxTexts(answers);
  // One unresolved name gives exactly one more message, counted against the number taken before
  // the call.
  ASSERT_EQ(texts.size(), boxes + 1);
  EXPECT_EQ(texts.back(), u"error : missing - Could not find set attribute interface variable");
  const auto reports = project.GetReports();
  ASSERT_FALSE(reports.empty());
  // The setter was added with an empty id, so the report names the use above it.
  EXPECT_EQ(reports.back().object, u"u1");

  // A literal and an empty last item need no variable and are not misses. Slot 0 pointed to v
  // before and must be null now, so no binding survives from the old value text.
  setter->Set_value(u"1,#v,");
  EXPECT_TRUE(page.SetVariablePointerForPgSetAttribute(setter));
  EXPECT_EQ(setter->GetInterfaceStruct(0)->variable.pValue, nullptr);
}

TEST_F(VariablePathTest, ScriptsSeeTheirShapeAndTheUseAroundIt) {
  CSvgNodeBase *script = page.Add(rect, DEF_NODE_SCRIPT, u"");
  auto *cdata = static_cast<CSvgNodeCdata *>(page.Add(script, DEF_NODE_CDATA, u""));
  VariableStruct rectX;
  ASSERT_TRUE(rect->GetAttribute(u"x", &rectX));
  // Seen from the script text, "x" is the attribute of the rect that holds the script; a name the
  // rect does not have, such as "v", is then found on the page.
  EXPECT_EQ(Resolve(u"x", false, cdata).pValue, rectX.pValue);
  EXPECT_EQ(Resolve(u"v", false, cdata).pValue, v->GetValuePointer());

  // A script of the symbol instance itself sees the use's placement first.
  CSvgNodeBase *instanceScript = page.Add(TestPage::Instance(use), DEF_NODE_SCRIPT, u"");
  auto *instanceCdata = static_cast<CSvgNodeCdata *>(page.Add(instanceScript, DEF_NODE_CDATA, u""));
  VariableStruct useX;
  ASSERT_TRUE(use->GetAttribute(u"x", &useX));
  EXPECT_EQ(Resolve(u"x", false, instanceCdata).pValue, useX.pValue);
  EXPECT_EQ(Resolve(u"in", false, instanceCdata).pValue, pin->GetValuePointer());
}

TEST_F(VariablePathTest, WebPathsNameTheHolder) {
  CSvgNodeBase *script = page.Add(rect, DEF_NODE_SCRIPT, u"");
  auto *cdata = static_cast<CSvgNodeCdata *>(page.Add(script, DEF_NODE_CDATA, u""));
  VariableStruct own;
  // The return value names the object that holds the value, while the descriptor receives the
  // value itself. For an attribute of the script's own shape the holder is that shape; for a page
  // variable it is the variable.
  EXPECT_EQ(page.GetVariablePath(cdata, CString(), u"x", &own), page.GetObjectName(rect));
  EXPECT_NE(own.pValue, nullptr);

  VariableStruct variable;
  EXPECT_EQ(page.GetVariablePath(cdata, CString(), u"arr", &variable), page.GetObjectName(arr));
  EXPECT_EQ(variable.type, 0);
  EXPECT_EQ(variable.pValue, arr->GetValuePointer());
  EXPECT_EQ(variable.count, 4);
  EXPECT_EQ(CString(variable.dimension), u"[4]");

  VariableStruct member;
  EXPECT_EQ(page.GetVariablePath(nullptr, CString(), u"u1.in", &member),
            page.GetObjectName(use->GetParent()));
  EXPECT_EQ(member.pValue, pin->GetValuePointer());

  VariableStruct object;
  EXPECT_EQ(page.GetVariablePath(nullptr, CString(), u"r1", &object), page.GetObjectName(rect));
  EXPECT_EQ(object.pValue, rect);

  VariableStruct global;
  // An empty name does not by itself mean a miss: the global variable has no holder on this page
  // but does get an address, while the device path gets neither.
  EXPECT_EQ(page.GetVariablePath(nullptr, CString(), u"g", &global), CString());
  EXPECT_NE(global.pValue, nullptr);
  VariableStruct device;
  EXPECT_EQ(page.GetVariablePath(nullptr, CString(), u"@dev.x", &device), CString());
  EXPECT_EQ(device.pValue, nullptr);
}

} // namespace
