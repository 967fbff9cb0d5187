/*
 * Checks that pointers held across page boundaries are dropped or moved when the memory behind
 * them goes away. Arguments, trend series, texts, pins, links and symbol uses on one page are
 * first bound to a variable, struct or symbol of another, and the binding is asserted by pointer
 * before the source changes. The source is then deleted, retyped or destroyed, and the tests
 * expect null or the new address. Several tests end with another update pass or with the
 * borrower's teardown, which would read freed memory if a stale pointer were left; a sanitizer
 * build turns that into a failure.
 */
#include "sdk/svg/SvgHandler.h"

#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"
#include "sdk/svg/StructMemberDeclaration.h"
#include "sdk/svg/StructRegistry.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

namespace {

// Keeps the order in which ForEachPage visits the pages, and the tests compare whole vectors, so a
// change in that order fails them even when the set of pages is right.
std::vector<CSvgHandler *> OpenPages(CQMRProject &project) {
  std::vector<CSvgHandler *> pages;
  project.ForEachPage([&](CSvgHandler &page) { pages.push_back(&page); });
  return pages;
}

StructMemberDeclaration Member(const char16_t *type, const char16_t *name) {
  // The value initialisation matters: u16string_view::copy writes no terminator, so the zeros
  // already in the arrays end the text. Names longer than 63 characters are cut, and the arrays
  // must hold at least 64.
  StructMemberDeclaration member{};
  std::u16string_view(type).copy(member.typeName, 63);
  std::u16string_view(name).copy(member.name, 63);
  return member;
}

TEST(PageRegistry, PagesEnterAndLeaveTheirProject) {
  CQMRProject first;
  CQMRProject second;
  // This page lives on the heap so that the test can end its life while both projects still exist;
  // the second page stays in the first project throughout as the one that must not be disturbed.
  auto page = std::make_unique<TestPage>(&first, ProjectFileKind::Picture, u"a.svg");
  TestPage other(&first, ProjectFileKind::Picture, u"b.svg");
  EXPECT_EQ(OpenPages(first), (std::vector<CSvgHandler *>{page.get(), &other}));

  // Moving a page has to take it out of the old project as well as enter it in the new one,
  // otherwise the first project would still list a page that is destroyed a few lines later.
  page->SetProjectClass(&second);
  EXPECT_EQ(OpenPages(first), std::vector<CSvgHandler *>{&other});
  EXPECT_EQ(OpenPages(second), std::vector<CSvgHandler *>{page.get()});
  page.reset();
  EXPECT_TRUE(OpenPages(second).empty());
}

TEST(PageRegistry, APageOutlivingItsProjectForgetsIt) {
  auto project = std::make_unique<CQMRProject>();
  auto page = std::make_unique<TestPage>(project.get(), ProjectFileKind::Picture, u"a.svg");
  // The variable gives the page some content to tear down once its project is gone.
  page->Variable(nullptr, u"int", u"v");
  project.reset();
  EXPECT_EQ(page->GetProjectClass(), nullptr);
  // The page's destructor now runs with no project left, so it must not reach for the old one.
  page.reset();
}

// A picture page bound to the global variable "gspeed" of a global definitions page through an
// argument, a trend series and a text; the global page then deletes the variable, retypes it or
// is destroyed.
enum class GlobalChange { Delete, Retype, Destroy };

class GlobalBindingTest : public ::testing::TestWithParam<GlobalChange> {
protected:
  // Runs after the members below are built. EXPECT is used because the fatal ASSERT macros return
  // from the function and cannot be used in a constructor. The global page must be loaded before a
  // variable can be added to it, and the picture page is attached last, when the variable already
  // exists.
  GlobalBindingTest() {
    globals->AddGlobalFile(u"xlink:href", u"global\\global.svg");
    // Points into an entry of the handler's file list, so it must not be used after globals is
    // reset.
    global = &globals->GetFileList().front()->svgHandler;
    EXPECT_TRUE(LoadEmptyPage(*global, ProjectFileKind::Global));
    EXPECT_TRUE(global->AddGlobalVariable(u"int", u"gspeed", u"5", u""));
    page.SetGlobalClass(globals.get());
  }
  // Looks the variable up afresh on each call, because a retype may replace its memory. Gives null
  // when the variable is not found.
  void *GlobalMemory() {
    CSvgNodePgAttribute *variable = global->GetGlobalPgAttribute(u"gspeed", true);
    return variable != nullptr ? variable->GetValuePointer() : nullptr;
  }

  qm::ScriptedAnswerer answers;
  // Declaration order counts here: the handler and the page take the project's address, so the
  // project is built before them and destroyed after them. The page is declared last and therefore
  // goes before the handler, unless the test resets the handler itself.
  CQMRProject project;
  std::unique_ptr<CDataGlobalHandler> globals = std::make_unique<CDataGlobalHandler>(&project);
  CSvgHandler *global = nullptr;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
};

// Binds three kinds of node to one variable, applies the change under test, then compares all
// three against a single expected address.
TEST_P(GlobalBindingTest, PicturePageBindingsAreClearedOrRebound) {
  CSvgNodePgSetAttribute *argument = page.UseWithSpeedArgument(nullptr, u"u", u"#gspeed");
  auto *series =
      static_cast<CSvgNodePgTrendSeries *>(page.Add(nullptr, DEF_NODE_PG_TRENDSERIES, u"s"));
  auto *text = static_cast<CSvgNodeText *>(page.Add(nullptr, DEF_NODE_TEXT, u"t"));
  page.MapAll();
  ASSERT_TRUE(page.SetVariablePointerForPgSetAttribute(argument));
  series->Set_variable(u"gspeed", true);
  // The address before the change. The three bindings are asserted against it first, since a
  // binding that was never made would be null and would pass the delete and destroy cases for the
  // wrong reason.
  void *old = GlobalMemory();
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(argument->GetInterfaceStruct(0)->variable.pValue, old);
  ASSERT_EQ(series->GetVariableStruct()->pValue, old);
  text->Set_variable(u"#gspeed");
  // The text takes its binding in the update pass, not when the variable name is set, so this call
  // must come before the check.
  text->UpdateInterface();
  ASSERT_EQ(text->Get_variable_struct()->pValue, old);

  // Stays null for delete and destroy, where the bindings must be cleared; the retype case
  // replaces it with the address of the double.
  void *now = nullptr;
  switch (GetParam()) {
  case GlobalChange::Delete:
    EXPECT_TRUE(global->DeleteGlobalVariable(u"gspeed"));
    break;
  case GlobalChange::Retype:
    EXPECT_TRUE(global->ModifyGlobalVariable(u"gspeed", u"double", u"gspeed", u""));
    now = GlobalMemory();
    ASSERT_NE(now, nullptr);
    break;
  case GlobalChange::Destroy:
    // The handler is destroyed while the page still refers to it, which is the situation under
    // test; the page's own pointer is cleared only afterwards.
    globals.reset();
    page.SetGlobalClass(nullptr);
    break;
  }
  EXPECT_EQ(argument->GetInterfaceStruct(0)->variable.pValue, now);
  EXPECT_EQ(series->GetVariableStruct()->pValue, now);
  if (now != nullptr) {
    // The type must follow the pointer: reading the new double as the old int would give a wrong
    // value from a valid address.
    EXPECT_EQ(series->GetVariableStruct()->type, DEF_DOUBLE);
  }
  EXPECT_EQ(text->Get_variable_struct()->pValue, now);
  // The run-time passes read only what is there (the sanitizer build checks this).
  argument->UpdateInterface();
  series->UpdateInterface(1.0);
}

INSTANTIATE_TEST_SUITE_P(Changes, GlobalBindingTest,
                         ::testing::Values(GlobalChange::Delete, GlobalChange::Retype,
                                           GlobalChange::Destroy));

// A use of a picture page whose symbol comes from an HMI library page; the library then
// deletes the symbol or is destroyed.
class LibrarySymbolTest : public ::testing::TestWithParam<bool> {
protected:
  // Builds a library page with two symbols under one defs node. The second symbol shows, in the
  // delete case, that uses of other symbols keep their target.
  LibrarySymbolTest() {
    hmi->AddHmiFile(u"xlink:href", u"hmi\\valves.svg");
    library = &hmi->GetFileList().front()->svgHandler;
    EXPECT_TRUE(LoadEmptyPage(*library, ProjectFileKind::HmiLibrary));
    CSvgNodeBase *defs = library->CreateSvgObjectType(DEF_NODE_DEFS, nullptr);
    library->InsertObjectTail(library->GetRootObject(), defs);
    valve = Symbol(defs, u"valve");
    pump = Symbol(defs, u"pump");
    page.SetHmiClass(hmi.get());
  }
  CSvgNodeSymbol *Symbol(CSvgNodeBase *defs, const char16_t *id) {
    auto *symbol =
        static_cast<CSvgNodeSymbol *>(library->CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr));
    symbol->Set_id(id);
    library->InsertObjectTail(defs, symbol);
    return symbol;
  }
  // The href and the "hmi" type are set before CreateDynamicSymbol, which needs them to find the
  // symbol in the library.
  CSvgNodeUse *Place(const char16_t *id, const char16_t *href) {
    auto *use = static_cast<CSvgNodeUse *>(page.Add(nullptr, DEF_NODE_USE, id));
    use->Set_href(href);
    use->Set_type(u"hmi");
    EXPECT_TRUE(page.CreateDynamicSymbol(use, false, false));
    return use;
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  std::unique_ptr<CDataHmiHandler> hmi = std::make_unique<CDataHmiHandler>(&project);
  CSvgHandler *library = nullptr;
  CSvgNodeSymbol *valve = nullptr;
  CSvgNodeSymbol *pump = nullptr;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
};

TEST_P(LibrarySymbolTest, UsesLoseTheirTargetSymbol) {
  const bool destroyLibrary = GetParam();
  CSvgNodeUse *v1 = Place(u"v1", u"#valve");
  CSvgNodeUse *p1 = Place(u"p1", u"#pump");
  ASSERT_EQ(v1->GetTargetSymbol(), valve);
  ASSERT_EQ(p1->GetTargetSymbol(), pump);

  if (destroyLibrary) {
    // From here library, valve and pump dangle, so the checks for this case must not dereference
    // them.
    hmi.reset();
    page.SetHmiClass(nullptr);
  } else {
    EXPECT_TRUE(library->DeleteObjectWithChild(valve));
  }
  EXPECT_EQ(v1->GetTargetSymbol(), nullptr);
  // With true both targets are gone; with false only the valve was deleted and the pump use still
  // points at its symbol.
  EXPECT_EQ(p1->GetTargetSymbol(), destroyLibrary ? nullptr : pump);
  // The instances are the page's own copies and stay.
  EXPECT_NE(v1->GetSymbolChild(), nullptr);
}

// Bool() runs the test with false, which deletes one symbol, and with true, which destroys the
// library.
INSTANTIATE_TEST_SUITE_P(DeleteOrDestroy, LibrarySymbolTest, ::testing::Bool());

// The struct type "Pump" of a global page, used by pins and a link of a picture page and, by
// member name, by an argument of that page.
class StructRetypeTest : public ::testing::Test {
protected:
  StructRetypeTest() {
    globals.AddGlobalFile(u"xlink:href", u"global\\global.svg");
    global = &globals.GetFileList().front()->svgHandler;
    EXPECT_TRUE(LoadEmptyPage(*global, ProjectFileKind::Global));
    StructMemberDeclaration speed = Member(u"float", u"speed");
    EXPECT_TRUE(global->AddGlobalStruct(u"Pump", {&speed}));
    page.SetGlobalClass(&globals);
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  // The page is declared before the global handler here, so at the end of a test the handler is
  // destroyed first and the page outlives it.
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
  CDataGlobalHandler globals{&project};
  CSvgHandler *global = nullptr;
};

TEST_F(StructRetypeTest, RetypedStructLeavesPinsLinksAndArgumentsSound) {
  CSvgNodeUse *source = page.Use(nullptr, u"src");
  CSvgNodePgPin *out = page.Pin(TestPage::Instance(source), u"Pump", u"out");
  CSvgNodeUse *target = page.Use(nullptr, u"dst");
  CSvgNodePgPin *in = page.Pin(TestPage::Instance(target), u"Pump", u"in");
  ASSERT_NE(out->GetStructItem(), nullptr);
  ASSERT_NE(out->GetValuePointer(), nullptr);
  auto *link = static_cast<CSvgNodePgLink *>(page.Add(nullptr, DEF_NODE_PG_LINK, u"l1"));
  // The connection is recorded on both sides: the link knows its objects and pins, and each pin
  // knows the link.
  link->SetFromObject(source);
  link->SetFromPin(out);
  link->SetToObject(target);
  link->SetToPin(in);
  out->AddLinkObject(link);
  in->AddLinkObject(link);
  CSvgNodePgSetAttribute *argument = page.UseWithSpeedArgument(nullptr, u"u", u"#speed");
  page.MapAll();
  ASSERT_TRUE(link->UpdateLinkFrom());
  ASSERT_TRUE(page.SetVariablePointerForPgSetAttribute(argument));
  ASSERT_NE(argument->GetInterfaceStruct(0)->variable.pValue, nullptr);

  StructMemberDeclaration speed = Member(u"float", u"speed");
  StructMemberDeclaration flow = Member(u"double", u"flow");
  // The name stays "Pump" while the member list grows from speed to speed and flow, so the new
  // definition describes a larger value than the one the pins were laid out by.
  ASSERT_TRUE(global->ModifyGlobalStruct(u"Pump", u"Pump", {&speed, &flow}));
  page.NotifyDeleteStruct(u"Pump");

  // The argument read the old member node's memory; it now reads the new member node's.
  auto *renewed = dynamic_cast<CSvgNodePgAttribute *>(globals.GetGlobalVariableNode(u"speed"));
  ASSERT_NE(renewed, nullptr);
  EXPECT_EQ(argument->GetInterfaceStruct(0)->variable.pValue, renewed->GetValuePointer());
  argument->UpdateInterface();
  // The pins keep the definition their memory was laid out by, so the link copies soundly.
  link->UpdateInterface();
  EXPECT_FALSE(out->GetStructInitialValue().IsEmpty());
}

TEST_F(StructRetypeTest, RefusedRetypeLeavesArgumentsOnTheMembersInForce) {
  CSvgNodePgSetAttribute *argument = page.UseWithSpeedArgument(nullptr, u"u", u"#speed");
  page.MapAll();
  ASSERT_TRUE(page.SetVariablePointerForPgSetAttribute(argument));
  void *member = argument->GetInterfaceStruct(0)->variable.pValue;
  ASSERT_NE(member, nullptr);

  // A member type that does not exist makes the change fail. The old member nodes must then
  // survive, so the argument is expected to hold the very same address as before.
  StructMemberDeclaration unknown = Member(u"nosuchtype", u"speed");
  EXPECT_FALSE(global->ModifyGlobalStruct(u"Pump", u"Pump", {&unknown}));
  EXPECT_EQ(argument->GetInterfaceStruct(0)->variable.pValue, member);
  argument->UpdateInterface();
}

TEST_F(StructRetypeTest, DeletedStructMemberNodesLeaveNoArgumentBound) {
  CSvgNodePgSetAttribute *argument = page.UseWithSpeedArgument(nullptr, u"u", u"#speed");
  page.MapAll();
  ASSERT_TRUE(page.SetVariablePointerForPgSetAttribute(argument));
  ASSERT_NE(argument->GetInterfaceStruct(0)->variable.pValue, nullptr);

  // Deleting the struct takes its member nodes with it, so the argument bound to speed by name has
  // nothing left to read and must be null before its next update.
  EXPECT_TRUE(global->DeleteGlobalStruct(u"Pump"));
  EXPECT_EQ(argument->GetInterfaceStruct(0)->variable.pValue, nullptr);
  argument->UpdateInterface();
}

// An interface instance of one picture page borrows the value and pins of a task object placed
// on another page; that use is deleted, or its page destroyed.
class InterfaceSourceTest : public ::testing::TestWithParam<bool> {
protected:
  InterfaceSourceTest() {
    StructMemberDeclaration speed = Member(u"float", u"speed");
    EXPECT_TRUE(LoadEmptyPage(global, ProjectFileKind::Global));
    EXPECT_TRUE(global.AddGlobalStruct(u"Pump", {&speed}));
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage global{&project, ProjectFileKind::Global, u"global\\global.svg"};
  std::unique_ptr<TestPage> sourcePage =
      std::make_unique<TestPage>(&project, ProjectFileKind::Picture, u"a.svg");
  TestPage page{&project, ProjectFileKind::Picture, u"b.svg"};
};

// The source use carries a Pump value and an int pin; the borrower on the other page ends up with
// the same two addresses. After the source goes, the borrower must stay an interface but hold
// neither address.
TEST_P(InterfaceSourceTest, BorrowersLetGoOfTheSourceMemory) {
  const bool destroyPage = GetParam();
  CSvgNodeUse *source = sourcePage->Use(nullptr, u"src");
  TestPage::Instance(source)->Set_struct(u"Pump");
  CSvgNodePgPin *owned = sourcePage->Pin(TestPage::Instance(source), u"int", u"out1");
  sourcePage->MapAll();
  ASSERT_NE(TestPage::Instance(source)->GetStructPointer(), nullptr);
  // Mapping a use of a picture page makes it a task object.
  ASSERT_EQ(project.GetTaskManager().FindTaskObject(u"src"), source);

  CSvgNodeUse *borrower = page.Use(nullptr, u"dst");
  CSvgNodeSymbol *instance = TestPage::Instance(borrower);
  // Has the same name and type as the source's pin, and the check below expects it to share that
  // pin's memory.
  CSvgNodePgPin *borrowed = page.Pin(instance, u"int", u"out1");
  instance->UpdateInterface(true);
  page.MapAll();
  ASSERT_TRUE(instance->UpdateInterfaceObject(u"#src"));
  ASSERT_EQ(instance->GetStructPointer(), TestPage::Instance(source)->GetStructPointer());
  ASSERT_EQ(borrowed->GetValuePointer(), owned->GetValuePointer());

  if (destroyPage)
    sourcePage.reset();
  else
    EXPECT_TRUE(sourcePage->DeleteObjectWithChild(source));
  EXPECT_EQ(instance->GetStructPointer(), nullptr);
  EXPECT_TRUE(instance->GetInterface());
  EXPECT_EQ(borrowed->GetValuePointer(), nullptr);
  EXPECT_EQ(project.GetTaskManager().FindTaskObject(u"src"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(DeleteOrDestroy, InterfaceSourceTest, ::testing::Bool());

// Pages that go together (a project closing) are released in one walk each: the page that
// stays and the going borrower both let go of the going source, which is freed first.
TEST_F(InterfaceSourceTest, PagesGoingTogetherLetGoOfEachOtherAndOfThePagesThatStay) {
  CSvgNodeUse *source = sourcePage->Use(nullptr, u"src");
  TestPage::Instance(source)->Set_struct(u"Pump");
  CSvgNodePgPin *owned = sourcePage->Pin(TestPage::Instance(source), u"int", u"out1");
  sourcePage->MapAll();
  auto going = std::make_unique<TestPage>(&project, ProjectFileKind::Picture, u"c.svg");
  std::vector<std::pair<CSvgNodeSymbol *, CSvgNodePgPin *>> borrowers;
  // The staying page comes first, so borrowers.front() is its instance; the last line of the test
  // relies on that.
  for (TestPage *borrower : {&page, going.get()}) {
    CSvgNodeSymbol *instance = TestPage::Instance(borrower->Use(nullptr, u"dst"));
    CSvgNodePgPin *pin = borrower->Pin(instance, u"int", u"out1");
    instance->UpdateInterface(true);
    borrower->MapAll();
    ASSERT_TRUE(instance->UpdateInterfaceObject(u"#src"));
    ASSERT_EQ(pin->GetValuePointer(), owned->GetValuePointer());
    borrowers.emplace_back(instance, pin);
  }

  CSvgHandler::ReleaseReferencesBetween({sourcePage.get(), going.get()});
  // Both going pages have left the project at this point although neither object has been
  // destroyed yet.
  EXPECT_EQ(OpenPages(project), (std::vector<CSvgHandler *>{&global, &page}));
  for (const auto &[instance, pin] : borrowers) {
    EXPECT_EQ(instance->GetStructPointer(), nullptr);
    EXPECT_EQ(pin->GetValuePointer(), nullptr);
  }
  // The source goes first; the borrower's own teardown reads nothing of it (the sanitizer
  // build checks this), nor does the staying page's next pass.
  sourcePage.reset();
  going.reset();
  EXPECT_EQ(project.GetTaskManager().FindTaskObject(u"src"), nullptr);
  // Only the first instance may still be used, because the second was destroyed together with its
  // page.
  borrowers.front().first->UpdateInterface(true);
}

// Uses the parameterised fixture through TEST_F, so there is no parameter and GetParam must not be
// called here.
TEST_F(InterfaceSourceTest, DeletingABorrowerLeavesOtherBorrowersBound) {
  CSvgNodeUse *source = sourcePage->Use(nullptr, u"src");
  TestPage::Instance(source)->Set_struct(u"Pump");
  sourcePage->MapAll();
  ASSERT_EQ(project.GetTaskManager().FindTaskObject(u"src"), source);
  std::vector<CSvgNodeSymbol *> instances;
  for (const char16_t *id : {u"b1", u"b2"}) {
    CSvgNodeSymbol *instance = TestPage::Instance(page.Use(nullptr, id));
    instance->UpdateInterface(true);
    ASSERT_TRUE(instance->UpdateInterfaceObject(u"#src"));
    instances.push_back(instance);
  }
  page.MapAll();

  // The borrowed value belongs to the source, so it is not gone with the first borrower.
  EXPECT_TRUE(page.DeleteObjectWithChild(instances[0]->GetParent()));
  EXPECT_EQ(instances[1]->GetStructPointer(), TestPage::Instance(source)->GetStructPointer());
}

} // namespace
