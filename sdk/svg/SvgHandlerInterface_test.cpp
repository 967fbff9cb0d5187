/*
 * Runs the interface setters and getters of CSvgHandler on a small page with one use and its
 * instance. The fixture builds the nodes, maps them by name and clears the modified flag; each
 * test then makes calls through the page and checks the return value, the nodes it changed, and
 * the messages shown or reported. Failure cases matter as much as successes here, since several
 * setters keep or restore state when they return false.
 */
#include "sdk/svg/SvgHandler.h"

#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A page with the use "u1" whose instance has the parameters speed (int), arr[10] (int) and
// cell (Cell, declared member k) and the pin "in" (int).
class UseInterfaces : public ValueNodeTest {
protected:
  void SetUp() override {
    ValueNodeTest::SetUp();
    // The type has to be declared before the parameter cell and the calls to Set_struct refer to
    // it by name.
    cellType = Declare(u"Cell", {ValueMember(DEF_INT, u"int", u"k", u"", u"3")});
    page = std::make_unique<TestPage>(&project, ProjectFileKind::Picture, u"page.svg");
    use = page->Use(nullptr, u"u1");
    instance = TestPage::Instance(use);
    speed = page->Variable(instance, u"int", u"speed", u"1");
    arr = page->Variable(instance, u"int", u"arr[10]");
    cell = page->Variable(instance, u"Cell", u"cell");
    // The declaration is added as the first child of cell, which is where SetSymbolAttribute looks
    // for the members.
    CSvgNodeBase *declaration = page->Add(cell, DEF_NODE_PG_STRUCT, u"");
    member = page->Variable(declaration, u"int", u"k", u"3");
    pin = page->Pin(instance, u"int", u"in");
    // Mapping comes after all nodes exist, because the getters find pins and parameters through
    // the instance's map.
    page->MapAll();
    // Building the page may set the flag; clearing it means a later true comes from the call under
    // test.
    page->SetModify(false);
  }
  // The page was given a pointer to project, so it goes before the base class tears its part down.
  void TearDown() override {
    page.reset();
    ValueNodeTest::TearDown();
  }

  // Collects the direct pg-set-attribute children in order. It reads the tree anew on each call,
  // so deleted arguments do not linger in the result.
  std::vector<CSvgNodePgSetAttribute *> Arguments() const {
    std::vector<CSvgNodePgSetAttribute *> found;
    for (CSvgNodeBase *child = use->GetFirstChild(); child; child = child->GetNextSibling())
      if (child->Get_pg_type() == DEF_NODE_PG_SET_ATTRIBUTE)
        found.push_back(static_cast<CSvgNodePgSetAttribute *>(child));
    return found;
  }
  static CString Value(CSvgNodePgAttribute *variable, int index) {
    return variable->GetValue(index);
  }

  StructItem *cellType = nullptr;
  std::unique_ptr<TestPage> page;
  // These pointers refer to nodes in the page's tree and must not be used after the page is reset.
  CSvgNodeUse *use = nullptr;
  CSvgNodeSymbol *instance = nullptr;
  CSvgNodePgAttribute *speed = nullptr;
  CSvgNodePgAttribute *arr = nullptr;
  CSvgNodePgAttribute *cell = nullptr;
  CSvgNodePgAttribute *member = nullptr;
  CSvgNodePgPin *pin = nullptr;
};

TEST_F(UseInterfaces, InterfaceFlagSwitchesInstanceToInterfaceAndBack) {
  // Gives the instance a structure so that the switch has a visible effect: the pointer disappears
  // in interface mode and returns afterwards.
  instance->Set_struct(u"Cell");
  ASSERT_NE(instance->GetStructPointer(), nullptr);

  // Upper case checks that the text is compared without regard to case.
  EXPECT_TRUE(page->SetUseInterface(use, u"TRUE"));
  EXPECT_TRUE(use->Get_interface());
  EXPECT_TRUE(instance->GetInterface());
  EXPECT_EQ(instance->GetStructPointer(), nullptr);
  EXPECT_EQ(use->Get_interface_id(), u"#");
  EXPECT_TRUE(page->GetModify());

  page->SetModify(false);
  // Any text other than "true" switches the mode off.
  EXPECT_TRUE(page->SetUseInterface(use, u"no"));
  EXPECT_FALSE(use->Get_interface());
  EXPECT_FALSE(instance->GetInterface());
  EXPECT_NE(instance->GetStructPointer(), nullptr);
  EXPECT_TRUE(page->GetModify());

  // The instance is a symbol, not a use, and is refused.
  EXPECT_FALSE(page->SetUseInterface(instance, u"true"));
}

TEST_F(UseInterfaces, InterfaceIdFailuresReturnFalseAndKeepTheOldId) {
  struct Case {
    bool interfaceMode;
    const char16_t *text;
    const char16_t *report; // expected report, null for a message box
  };
  // The first two fail the "#" check before anything changes. The third has a proper id but the
  // use is not in interface mode, and the fourth is in interface mode but names no existing
  // source.
  const Case cases[] = {
      {true, u"dev", nullptr},
      {true, u"", nullptr},
      {false, u"#dev", u"error : u1 - It is not an interface object."},
      {true, u"#nosuch", u"error : nosuch - The interface source object does not exist."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    page->SetUseInterface(use, c.interfaceMode ? u"true" : u"false");
    // Cleared after the mode switch, which sets the flag itself.
    page->SetModify(false);
    const CString before = use->Get_interface_id();
    EXPECT_FALSE(page->SetUseInterfaceObject(use, c.text));
    EXPECT_EQ(use->Get_interface_id(), before);
    EXPECT_FALSE(page->GetModify());
    if (c.report == nullptr)
      EXPECT_TRUE(Shown(u"Interface first char must # character."));
    else
      EXPECT_TRUE(Reported(c.report));
  }
  EXPECT_FALSE(page->SetUseInterfaceObject(instance, u"#dev"));
}

TEST_F(UseInterfaces, InterfaceIdBindsToATaskObjectOfTheSameSymbol) {
  // A second instance of the same symbol, handed to a task, lends its memory.
  CSvgNodeUse *source = page->Use(nullptr, u"src");
  CSvgNodeSymbol *lender = TestPage::Instance(source);
  // Gives the lender children of the same kinds in the same order. The pin was added to the
  // instance last, so the lender's tail node is its pin.
  for (CSvgNodeBase *child = instance->GetFirstChild(); child; child = child->GetNextSibling())
    page->Add(lender, child->Get_pg_type(), u"");
  auto *lent = static_cast<CSvgNodePgPin *>(page->GetChildTailNode(lender));
  lent->Set_type(u"int");
  lent->Set_variable(u"in");
  // The variable is created before the value is set, so that there is storage to hold 77.
  lent->CreateVariable();
  lent->SetValue(u"77", 0);
  source->Set_type(u"logic_svg");
  // The task has to exist before the object can be added to it.
  ASSERT_TRUE(project.GetTaskManager().AddTask(u"t1", u"", u"100", 0, u"normal"));
  ASSERT_TRUE(project.GetTaskManager().AddTaskObject(u"t1", source));

  // Binding succeeds only in interface mode, so this has to come first.
  ASSERT_TRUE(page->SetUseInterface(use, u"true"));
  page->SetModify(false);
  EXPECT_TRUE(page->SetUseInterfaceObject(use, u"#src"));
  EXPECT_EQ(use->Get_interface_id(), u"#src");
  // The pin of the use reads 77, a value that was written only to the lender's pin.
  EXPECT_EQ(CString(pin->GetValue(0)), u"77");
  EXPECT_TRUE(page->GetModify());
}

TEST_F(UseInterfaces, ArgumentIsAddedOnceAndAppliedToTheParameter) {
  EXPECT_TRUE(page->SetUseInterface(use, u"#speed", u"5"));
  ASSERT_EQ(Arguments().size(), 1u);
  // The instance is the first child and the new argument is added at the tail, so it comes second.
  EXPECT_EQ(use->GetFirstChild()->GetNextSibling(), Arguments()[0]);
  EXPECT_EQ(Arguments()[0]->Get_variable(), u"#speed");
  EXPECT_EQ(Value(speed, 0), u"5");
  EXPECT_TRUE(page->GetModify());

  // Later values, with or without the "#", go to the same argument.
  EXPECT_TRUE(page->SetUseInterface(use, u"#speed", u"6"));
  EXPECT_TRUE(page->SetUseInterface(use, u"speed", u"7"));
  ASSERT_EQ(Arguments().size(), 1u);
  EXPECT_EQ(Arguments()[0]->Get_value(), u"7");
  EXPECT_EQ(Value(speed, 0), u"7");
}

TEST_F(UseInterfaces, SubscriptChangesOnlyThatElementOfAnArrayArgument) {
  EXPECT_TRUE(page->SetUseInterface(use, u"#arr[3]", u"9"));
  ASSERT_EQ(Arguments().size(), 1u);
  CSvgNodePgSetAttribute *argument = Arguments()[0];
  // The argument carries the declared dimensions, not the subscript of the call.
  EXPECT_EQ(argument->Get_variable(), u"#arr[10]");
  EXPECT_EQ(argument->Get_valueByIndex(3), u"9");
  EXPECT_EQ(Value(arr, 3), u"9");

  // This call finds the argument made by the first one, so it takes the update path; element 3
  // must survive it.
  EXPECT_TRUE(page->SetUseInterface(use, u"#arr[5]", u"4"));
  EXPECT_EQ(argument->Get_valueByIndex(3), u"9");
  EXPECT_EQ(argument->Get_valueByIndex(5), u"4");
  EXPECT_EQ(Value(arr, 5), u"4");
}

TEST_F(UseInterfaces, ArgumentWithoutParameterIsRemoved) {
  // An argument that no parameter matches, so the call has to delete it.
  auto *stale =
      static_cast<CSvgNodePgSetAttribute *>(page->Add(use, DEF_NODE_PG_SET_ATTRIBUTE, u""));
  stale->Set_variable(u"#gone");
  EXPECT_FALSE(page->SetUseInterface(use, u"#gone", u"1"));
  EXPECT_TRUE(Arguments().empty());
  EXPECT_TRUE(Reported(u"warning : pg-set-attribute - (#gone) The removal is performed because "
                       u"there is no associated Attribute."));

  // Here neither argument nor parameter exists: the report reads the same, but no node is created
  // or removed.
  EXPECT_FALSE(page->SetUseInterface(use, u"#nothing", u"1"));
  EXPECT_TRUE(Arguments().empty());
  EXPECT_TRUE(Reported(u"warning : pg-set-attribute - (#nothing) The removal is performed "
                       u"because there is no associated Attribute."));
}

TEST_F(UseInterfaces, UnresolvedReferenceIsAFailure) {
  // A value starting with "#" is taken as a reference. The lookup fails only after the argument
  // was created and filled, so the argument stays with the unresolved text.
  EXPECT_FALSE(page->SetUseInterface(use, u"#speed", u"#nosuch"));
  EXPECT_TRUE(Shown(u"Could not retrieve the object's pointer information."));
  ASSERT_EQ(Arguments().size(), 1u);
  EXPECT_EQ(Arguments()[0]->Get_value(), u"#nosuch");

  // A page variable referenced by "#" feeds the parameter.
  page->Variable(nullptr, u"int", u"source", u"21");
  // The variable was added after the fixture's mapping, so it is mapped separately to be found by
  // name.
  page->AddMapList(page->GetChildTailNode(page->GetRootObject()));
  EXPECT_TRUE(page->SetUseInterface(use, u"#speed", u"#source"));
  EXPECT_EQ(Value(speed, 0), u"21");
}

TEST_F(UseInterfaces, UsePathFindsTheUseByIdAlsoInsideGroups) {
  CSvgNodeBase *group = page->Add(nullptr, DEF_NODE_G, u"g1");
  CSvgNodeUse *inner = page->Use(group, u"u2");
  CSvgNodePgAttribute *innerSpeed = page->Variable(TestPage::Instance(inner), u"int", u"speed");
  // Maps the group's late additions, including the second speed parameter.
  page->AddMapList(group);

  EXPECT_TRUE(page->SetUseInterface(u"u1.#speed", u"3"));
  EXPECT_EQ(Value(speed, 0), u"3");
  EXPECT_TRUE(page->SetUseInterface(u"u2.#speed", u"8"));
  EXPECT_EQ(Value(innerSpeed, 0), u"8");
  // "u1" has no dot and so names nothing within the use; "zz" is not the id of a use.
  for (const char16_t *path : {u"u1", u"zz.#speed"}) {
    SCOPED_TRACE(Utf8(path));
    EXPECT_FALSE(page->SetUseInterface(path, u"1"));
    EXPECT_FALSE(page->SetSymbolAttribute(path, u"1"));
    EXPECT_FALSE(page->SetUseInitialInterface(path, u"1"));
  }
}

TEST_F(UseInterfaces, InitialInterfaceReappliesAStoredArgument) {
  // Creates the argument first, since SetUseInitialInterface only changes existing ones.
  ASSERT_TRUE(page->SetUseInterface(use, u"#speed", u"5"));
  EXPECT_TRUE(page->SetUseInitialInterface(u"u1.#speed", u"2"));
  EXPECT_EQ(Value(speed, 0), u"2");
  // The parameter arr exists, but no argument for it was stored, so the call fails.
  EXPECT_FALSE(page->SetUseInitialInterface(u"u1.#arr", u"2"));

  // Argument and parameter both exist here; it is the reference in the value that cannot be
  // resolved.
  EXPECT_FALSE(page->SetUseInitialInterface(u"u1.#speed", u"#nosuch"));
  EXPECT_TRUE(Reported(u"error : Could not get variable pointer."));
}

TEST_F(UseInterfaces, SymbolAttributesByNameAndMemberPath) {
  EXPECT_EQ(page->GetSymbolAttribute(use, u"speed"), speed);
  // The instance can be passed directly, and the subscript is ignored in the lookup.
  EXPECT_EQ(page->GetSymbolAttribute(instance, u"arr[2]"), arr);
  EXPECT_EQ(page->GetSymbolAttribute(use, u"in"), nullptr);
  EXPECT_EQ(page->GetSymbolPinAttribute(use, u"in"), pin);
  EXPECT_EQ(page->GetSymbolPinAttribute(use, u"speed"), nullptr);
  // A parameter is not a symbol and has none as its first child, so there is no instance to
  // search.
  EXPECT_EQ(page->GetSymbolPinAttribute(speed, u"in"), nullptr);

  struct Case {
    const char16_t *name;
    bool result;
  };
  // "cell" succeeds without writing anything, because it names a whole structure. "cell.zz" lacks
  // the member, "speed.x" asks an int for one, and "none" matches no parameter.
  const Case cases[] = {
      {u"speed", true},    {u"cell", true},     {u"cell.k", true},
      {u"cell.zz", false}, {u"speed.x", false}, {u"none", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    EXPECT_EQ(page->SetSymbolAttribute(use, c.name, u"4"), c.result);
  }
  EXPECT_EQ(Value(speed, 0), u"4");
  EXPECT_EQ(Value(member, 0), u"4");
  EXPECT_TRUE(page->SetSymbolAttribute(u"u1.speed", u"6"));
  EXPECT_EQ(Value(speed, 0), u"6");
}

TEST_F(UseInterfaces, PinStructAndUseValues) {
  EXPECT_TRUE(page->SetUsePinValue(use, u"in", u"12"));
  EXPECT_EQ(CString(pin->GetValue(0)), u"12");
  EXPECT_TRUE(page->GetModify());
  EXPECT_FALSE(page->SetUsePinValue(use, u"out", u"1"));

  EXPECT_TRUE(page->SetUseValue(use, u"in", u"13"));
  EXPECT_EQ(CString(pin->GetValue(0)), u"13");
  // The instance has no structure yet and no pin is called speed, so the value reaches the
  // parameter.
  EXPECT_TRUE(page->SetUseValue(use, u"speed", u"14"));
  EXPECT_EQ(Value(speed, 0), u"14");
  EXPECT_FALSE(page->SetUseValue(use, u"none", u"1"));

  // An auto pin refuses both setters, and the value 13 from before must remain.
  pin->Set_auto(true);
  EXPECT_FALSE(page->SetUsePinValue(use, u"in", u"1"));
  EXPECT_FALSE(page->SetUseValue(use, u"in", u"1"));
  EXPECT_TRUE(Shown(u"error : auto property could not set pin value by SetUsePinValue function."));
  EXPECT_EQ(CString(pin->GetValue(0)), u"13");

  // Fails until the instance is given a structure on the next line.
  EXPECT_FALSE(page->SetUseStructValue(use, u"k", u"9"));
  instance->Set_struct(u"Cell");
  EXPECT_TRUE(page->SetUseStructValue(use, u"k", u"9"));
  // k is the only member of Cell, so it lies at offset 0.
  EXPECT_EQ(instance->GetValueByOffset(0, DEF_INT), u"9");
  // With a structure present, SetUseValue tries it before pins and parameters.
  EXPECT_TRUE(page->SetUseValue(use, u"k", u"10"));
  EXPECT_EQ(instance->GetValueByOffset(0, DEF_INT), u"10");
}

} // namespace
