/*
 * Exercises the delete and change notifications of a page: trees are built by hand, one thing is
 * deleted or announced as gone, and the survivors are checked for cleared texts and pointers. The
 * fixture holds a project with recording script engines and one page, and its helpers build and
 * find the nodes the cases need. The earlier cases call the Notify walks directly and look at
 * argument values, project reports and logged script registrations. The later ones go through the
 * page's own delete and modify calls and compare raw value pointers, then run an update pass over
 * what remains.
 */
#include "sdk/svg/SvgHandler.h"

#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/StructMemberDeclaration.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A page of a project whose script engines record what they are handed.
class NotifyTest : public ::testing::Test {
protected:
  NotifyTest() : page(&project, ProjectFileKind::Picture, u"p.svg") {
    InstallRecordingEngines(project, log);
  }

  // A use whose instance has the int parameter "speed" and one argument with the value.
  CSvgNodeUse *UseWithArgument(CSvgNodeBase *parent, const char16_t *id, const char16_t *value) {
    // The page helper hands back the argument node, so the use is reached as its parent.
    return static_cast<CSvgNodeUse *>(page.UseWithSpeedArgument(parent, id, value)->GetParent());
  }
  // Gives the first set-attribute child, or null when there is none. Tests call it again after a
  // notification, since clearing may remove the node and a pointer kept from before could dangle.
  static CSvgNodePgSetAttribute *Argument(CSvgNodeUse *use) {
    for (CSvgNodeBase *child = use->GetFirstChild(); child; child = child->GetNextSibling())
      if (child->Get_pg_type() == DEF_NODE_PG_SET_ATTRIBUTE)
        return static_cast<CSvgNodePgSetAttribute *>(child);
    return nullptr;
  }
  // Builds a script node under the owner with a cdata child that carries the text. The cdata is
  // what the walks meet as DEF_NODE_CDATA and search for the key.
  CSvgNodeCdata *Script(CSvgNodeBase *owner, const char16_t *text) {
    CSvgNodeBase *script = page.Add(owner, DEF_NODE_SCRIPT, u"");
    script->Set_type(u"text/lua");
    auto *cdata = static_cast<CSvgNodeCdata *>(page.Add(script, DEF_NODE_CDATA, u""));
    cdata->SetScriptText(u"text/lua", text);
    return cdata;
  }
  // Compares whole texts, so an expected message has to match the format string character for
  // character, spacing and spelling included.
  bool Reported(const CString &text) const {
    const std::vector<CString> texts = ReportTexts(project);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  size_t Registered() const { return log.Only("register").size(); }

  // The order of these members matters: page is given the address of project, so project must be
  // built first, and destruction in reverse order lets page go before it.
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  EngineLog log;
  TestPage page;
};

// Pins the order in which a value is cut down: leading commas, then leading hashes, then trailing
// semicolons, then everything from the first dot. "###obj.member;;" becomes "obj.member;;", then
// "obj.member", then "obj". A dot at position 0 is not a cut, so "#.member" keeps ".member", and a
// semicolon in the middle stays, as in "obj;x".
TEST(SvgHandlerNotifyKey, ReferenceKeyRules) {
  struct Case {
    const char16_t *value;
    const char16_t *key;
  } const cases[] = {
      {u"#obj.member", u"obj"},
      {u"###obj.member;;", u"obj"},
      {u"obj", u"obj"},
      {u"#obj;;;", u"obj"},
      {u"#obj.a.b", u"obj"},
      {u"#objLonger.x", u"objLonger"},
      {u"#.member", u".member"},
      {u".member", u".member"},
      {u"obj;x", u"obj;x"},
      {u"#", u""},
      {u";;", u""},
      {u"", u""},
      {u"12", u"12"},
      {u"#obj[2].x", u"obj[2]"},
      {u",,#obj.x", u"obj"},
      {u",", u""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Utf8(CSvgHandler::GetReferenceKey(c.value)), Utf8(c.key)) << Utf8(CString(c.value));
}

// The whole key has to equal the id, case included. "#objLonger.x" yields "objLonger" and
// "#other.obj" yields "other", so neither is touched, while "###obj;;" yields "obj" and is
// cleared.
TEST_F(NotifyTest, ClearsOnlyArgumentsWhoseKeyIsTheDeletedId) {
  struct Case {
    const char16_t *value;
    bool cleared;
  } const cases[] = {
      {u"#obj.x", true},        {u"###obj;;", true},    {u"obj", true},     {u"#obj", true},
      {u"#objLonger.x", false}, {u"#other.obj", false}, {u"#Obj.x", false}, {u"5", false},
      {u"#xobj.x", false},
  };
  std::vector<CSvgNodeUse *> uses;
  for (size_t i = 0; i < std::size(cases); ++i) {
    CString id;
    // The ids run u0, u1 and so on in table order; the report checked at the end names u0, the
    // first case.
    id.Format(u"u%d", static_cast<int>(i));
    uses.push_back(UseWithArgument(nullptr, id, cases[i].value));
  }
  page.NotifyDeleteObject(page.GetRootObject(), u"obj");
  for (size_t i = 0; i < std::size(cases); ++i) {
    CSvgNodePgSetAttribute *argument = Argument(uses[i]);
    ASSERT_NE(argument, nullptr);
    EXPECT_EQ(argument->Get_value().IsEmpty(), cases[i].cleared) << Utf8(cases[i].value);
  }
  EXPECT_TRUE(Reported(u"warning : Object deleted or modified id (obj), So use object(u0) "
                       u"SetAttribute varialbe(#speed) object interface property set to null."));
}

// The key of "#obj.x,1,2" is "obj", because the text is cut at its first dot, so the match comes
// from the first element. Clearing then empties all three elements, the plain 1 and 2 as well, and
// applies the change under "#arr[0]", since "#arr[3]" would address one element past the end.
TEST_F(NotifyTest, ClearsEveryElementOfAnArrayArgument) {
  CSvgNodeUse *use = page.Use(nullptr, u"u");
  page.Variable(TestPage::Instance(use), u"int", u"arr[3]");
  auto *argument =
      static_cast<CSvgNodePgSetAttribute *>(page.Add(use, DEF_NODE_PG_SET_ATTRIBUTE, u""));
  argument->Set_variable(u"#arr[3]");
  argument->Set_value(u"#obj.x,1,2");
  page.NotifyDeleteObject(page.GetRootObject(), u"obj");
  // The checks below read through the pointer taken before the call, so the node must still be a
  // child of the use.
  ASSERT_EQ(Argument(use), argument);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(argument->Get_valueByIndex(i).IsEmpty()) << i;
  // Asks only that the id is gone from the joined value, not that the text is empty, as separators
  // may remain.
  EXPECT_EQ(Utf8(argument->Get_value()).find("obj"), std::string::npos);
}

// The walk handles a use's arguments and then moves on without descending, so a use inside
// another's instance keeps its text. Defs are passed over on a picture page but walked on a
// library page, which is why the same layout is built on both.
TEST_F(NotifyTest, WalksGroupsAndLibraryDefsButNotInstancesOrPictureDefs) {
  CSvgNodeBase *defs = page.Add(nullptr, DEF_NODE_DEFS, u"");
  CSvgNodeUse *inDefs = UseWithArgument(defs, u"inDefs", u"#obj.x");
  CSvgNodeBase *group = page.Add(nullptr, DEF_NODE_G, u"g1");
  CSvgNodeUse *inGroup = UseWithArgument(group, u"inGroup", u"#obj.x");
  CSvgNodeUse *outer = page.Use(nullptr, u"outer");
  CSvgNodeUse *inInstance = UseWithArgument(TestPage::Instance(outer), u"inner", u"#obj.x");
  page.NotifyDeleteObject(page.GetRootObject(), u"obj");
  EXPECT_TRUE(Argument(inGroup)->Get_value().IsEmpty());
  EXPECT_EQ(Utf8(Argument(inDefs)->Get_value()), "#obj.x");
  EXPECT_EQ(Utf8(Argument(inInstance)->Get_value()), "#obj.x");

  // On a library page the symbols under defs are the content being edited, so here the argument
  // inside defs must be cleared.
  TestPage library(&project, ProjectFileKind::HmiLibrary, u"lib.svg");
  CSvgNodeBase *libraryDefs = library.Add(nullptr, DEF_NODE_DEFS, u"");
  CSvgNodeUse *libraryUse = library.Use(libraryDefs, u"inLibrary");
  library.Variable(TestPage::Instance(libraryUse), u"int", u"speed");
  auto *argument = static_cast<CSvgNodePgSetAttribute *>(
      library.Add(libraryUse, DEF_NODE_PG_SET_ATTRIBUTE, u""));
  argument->Set_variable(u"#speed");
  argument->Set_value(u"#obj.x");
  library.NotifyDeleteObject(library.GetRootObject(), u"obj");
  EXPECT_TRUE(argument->Get_value().IsEmpty());
}

// Scripts are matched by plain substring, unlike arguments: "objLonger.x" contains "obj" and
// causes a recompile too. A needless recompile is accepted here.
TEST_F(NotifyTest, RecompilesScriptsThatMentionTheId) {
  struct Case {
    const char16_t *text;
    bool recompiled;
  } const cases[] = {
      {u"function _onload()\n obj.x = 1\nend\n", true},
      {u"function _onload()\n objLonger.x = 1\nend\n", true},
      {u"function _onload()\n other.x = 1\nend\n", false},
  };
  for (const Case &c : cases) {
    // Registrations are counted per case, so those of earlier rounds must be dropped first.
    log.calls.clear();
    CSvgNodeBase *owner = page.Add(nullptr, DEF_NODE_RECT, u"r1");
    Script(owner, c.text);
    // The walk looks at the children of the node it is given, so it starts from the parent to
    // reach the rectangle and its script.
    page.NotifyDeleteObject(owner->GetParent(), u"obj");
    EXPECT_EQ(Registered() > 0, c.recompiled) << Utf8(CString(c.text));
    // Left in place, this round's script would be found again in the next one, and the last case,
    // which expects no registration, would fail.
    page.DeleteObjectWithChild(owner);
  }
  EXPECT_TRUE(Reported(u"warning : Object  deleted (obj), Relative object(r1) recompiled."));
}

// The argument is empty on purpose: its reference key is also empty and would equal an empty id,
// so without the early return it would be cleared and reported. The empty report list shows that
// nothing matched.
TEST_F(NotifyTest, EmptyIdOrNullNodeChangesNothing) {
  CSvgNodeUse *use = UseWithArgument(nullptr, u"u", u"");
  page.NotifyDeleteObject(nullptr, u"obj");
  page.NotifyDeleteObject(page.GetRootObject(), u"");
  page.NotifyDeleteSlaveDevice(page.GetRootObject(), u"");
  EXPECT_NE(Argument(use), nullptr);
  EXPECT_TRUE(project.GetReports().empty());
}

// Covers the ways a page can name a device: a use's interface id, an argument value, and a pin
// bound to the device. Interface ids are compared in full after their leading hashes are dropped,
// so "##dev1" matches "dev1" and "#dev10" does not.
TEST_F(NotifyTest, DeletedDeviceReleasesInterfaceUsesPinsAndArguments) {
  SlaveDeviceStruct device;
  device.key = u"dev1";
  int deviceValue[2] = {7, 8};
  struct Case {
    const char16_t *id;
    const char16_t *interfaceId;
    bool cleared;
  } const cases[] = {{u"withHash", u"#dev1", true},
                     {u"withoutHash", u"dev1", true},
                     {u"twoHashes", u"##dev1", true},
                     {u"other", u"#dev10", false}};
  std::vector<CSvgNodePgPin *> pins;
  std::vector<CSvgNodeUse *> uses;
  for (const Case &c : cases) {
    CSvgNodeUse *use = page.Use(nullptr, c.id);
    use->SetAttribute(u"interface", u"true");
    use->SetAttribute(u"interface-id", c.interfaceId);
    CSvgNodePgPin *pin = page.Pin(TestPage::Instance(use), u"int", u"in1");
    // Only the pins expected to be released are given the device. The remaining one borrows the
    // same memory without a device key and has to keep its pointer.
    pin->SetInterface(DEF_INT, &deviceValue[0], sizeof(int), c.cleared ? &device : nullptr);
    pins.push_back(pin);
    uses.push_back(use);
  }
  CSvgNodeUse *argumentUse = UseWithArgument(nullptr, u"args", u"#dev1.x");
  // This pin lies outside any use, so the walk meets it directly; the pins in the instances are
  // reached only through their use, once its interface id has matched.
  CSvgNodePgPin *loosePin = page.Pin(nullptr, u"int", u"loose");
  loosePin->SetInterface(DEF_INT, &deviceValue[1], sizeof(int), &device);

  page.NotifyDeleteSlaveDevice(page.GetRootObject(), u"dev1");

  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(uses[i]->Get_interface_id().IsEmpty(), cases[i].cleared) << i;
    EXPECT_EQ(pins[i]->GetValuePointer() == nullptr, cases[i].cleared) << i;
  }
  EXPECT_TRUE(Argument(argumentUse)->Get_value().IsEmpty());
  EXPECT_EQ(loosePin->GetValuePointer(), nullptr);
  // The device is dropped along with the memory, so the pin no longer has a key by which it could
  // bind again.
  EXPECT_TRUE(loosePin->GetSlaveDeviceKey().IsEmpty());
  EXPECT_TRUE(Reported(
      u"warning : Device key deleted (dev1), So use(withHash) object interface id set to null."));
  EXPECT_TRUE(Reported(u"warning : Device key deleted (dev1), So use object(args) SetAttribute "
                       u"varialbe(#speed) object interface property set to null."));
  EXPECT_TRUE(Reported(u"warning : Device key deleted (dev1), So pin(loose) object interface "
                       u"property set to null."));
}

// Three kinds of reader hold the variable's address: an argument, a trend series and a text. Each
// is released because its pointer falls within the variable's value memory, whatever name it
// carries.
TEST_F(NotifyTest, DeletingAVariableLeavesNoPointerIntoIt) {
  CSvgNodePgAttribute *speed = page.Variable(nullptr, u"int", u"gspeed", u"5");
  CSvgNodeUse *use = UseWithArgument(nullptr, u"u", u"#gspeed");
  auto *series =
      static_cast<CSvgNodePgTrendSeries *>(page.Add(nullptr, DEF_NODE_PG_TRENDSERIES, u"s"));
  page.MapAll();
  CSvgNodePgSetAttribute *argument = Argument(use);
  ASSERT_TRUE(page.SetVariablePointerForPgSetAttribute(argument));
  // Without a real binding at this point, the null check after the delete would pass without
  // proving anything.
  ASSERT_EQ(argument->GetInterfaceStruct(0)->variable.pValue, speed->GetValuePointer());
  VariableStruct bound;
  bound.type = DEF_INT;
  bound.pValue = speed->GetValuePointer();
  series->SetVariableStruct(bound);
  auto *text = static_cast<CSvgNodeText *>(page.Add(nullptr, DEF_NODE_TEXT, u"t"));
  *text->Get_variable_struct() = bound;

  EXPECT_TRUE(page.DeleteGlobalVariable(u"gspeed"));
  EXPECT_EQ(argument->GetInterfaceStruct(0)->variable.pValue, nullptr);
  EXPECT_EQ(series->GetVariableStruct()->pValue, nullptr);
  EXPECT_EQ(text->Get_variable_struct()->pValue, nullptr);
  // The run-time passes read nothing that is gone (the sanitizer build checks this).
  argument->UpdateInterface();
  series->UpdateInterface(1.0);
}

// The attribute node stays while its type goes from int to double, so readers are compared with
// the pointer it holds afterwards, not with one saved earlier.
TEST_F(NotifyTest, RetypingAVariableRebindsItsReaders) {
  CSvgNodePgAttribute *speed = page.Variable(nullptr, u"int", u"gspeed", u"5");
  CSvgNodeUse *use = UseWithArgument(nullptr, u"u", u"#gspeed");
  page.MapAll();
  CSvgNodePgSetAttribute *argument = Argument(use);
  ASSERT_TRUE(page.SetVariablePointerForPgSetAttribute(argument));

  EXPECT_TRUE(page.ModifyGlobalVariable(u"gspeed", u"double", u"gspeed", u""));
  // Rules out the equality below being met by two null pointers.
  ASSERT_NE(speed->GetValuePointer(), nullptr);
  EXPECT_EQ(argument->GetInterfaceStruct(0)->variable.pValue, speed->GetValuePointer());
  EXPECT_EQ(argument->GetConnectChildAttribute(), page.GetChildAttributeBySetAttribute(argument));
  argument->UpdateInterface();
}

// Goes in two steps: the struct description is deleted first, then the variable that used it. A
// variable's memory range is taken from its own pointer and allocated size, so its readers can
// still be found once the description is gone.
TEST_F(NotifyTest, DeletingAStructThenItsVariableLeavesNoPointerIntoEither) {
  StructMemberDeclaration speed{};
  // The copy writes at most 63 characters and no terminator; the zeroed declaration supplies the
  // one that ends "float".
  std::u16string_view(u"float").copy(speed.typeName, 63);
  std::u16string_view(u"speed").copy(speed.name, 63);
  ASSERT_TRUE(page.AddGlobalStruct(u"Pump", {&speed}));
  CSvgNodePgAttribute *pump = page.Variable(nullptr, u"Pump", u"p1");
  ASSERT_NE(pump->GetValuePointer(), nullptr);
  CSvgNodeUse *use = UseWithArgument(nullptr, u"u", u"#p1");
  auto *series =
      static_cast<CSvgNodePgTrendSeries *>(page.Add(nullptr, DEF_NODE_PG_TRENDSERIES, u"s"));
  VariableStruct bound;
  bound.type = DEF_FLOAT;
  bound.pValue = pump->GetValuePointer();
  series->SetVariableStruct(bound);
  page.MapAll();

  EXPECT_TRUE(page.DeleteGlobalStruct(u"Pump"));
  EXPECT_EQ(pump->GetStructItem(), nullptr);
  // The variable itself still exists here, so the series must go on agreeing with it; only the
  // next delete may clear the pointer.
  EXPECT_EQ(series->GetVariableStruct()->pValue, pump->GetValuePointer());
  EXPECT_TRUE(page.DeleteGlobalVariable(u"p1"));
  EXPECT_EQ(series->GetVariableStruct()->pValue, nullptr);
  series->UpdateInterface(1.0);
  Argument(use)->UpdateInterface();
}

// A use refers to its symbol by node address, not by value memory, so a subtree with a symbol is
// searched for even when it owns no memory. The second use shows that only targets inside the
// deleted subtree are cleared.
TEST_F(NotifyTest, DeletingASymbolClearsUsesThatTargetIt) {
  CSvgNodeBase *defs = page.Add(nullptr, DEF_NODE_DEFS, u"");
  auto *symbol = static_cast<CSvgNodeSymbol *>(page.Add(defs, DEF_NODE_SYMBOL, u"valve"));
  CSvgNodeUse *use = page.Use(nullptr, u"v1");
  use->SetTargetSymbol(symbol);
  CSvgNodeUse *unrelated = page.Use(nullptr, u"v2");
  auto *other = static_cast<CSvgNodeSymbol *>(page.Add(defs, DEF_NODE_SYMBOL, u"pump"));
  unrelated->SetTargetSymbol(other);

  EXPECT_TRUE(page.DeleteObjectWithChild(symbol));
  EXPECT_EQ(use->GetTargetSymbol(), nullptr);
  EXPECT_EQ(unrelated->GetTargetSymbol(), other);
}

// The address travels two steps: the source's pin owns it, the borrower's pin works on it, and the
// link copies it from that pin. Deleting the source has to clear both later holders, although
// neither lies in the deleted subtree.
TEST_F(NotifyTest, DeletingAUseReleasesPinsAndLinksThatBorrowItsMemory) {
  CSvgNodeUse *source = page.Use(nullptr, u"src");
  CSvgNodePgPin *owned = page.Pin(TestPage::Instance(source), u"int", u"out1");
  CSvgNodeUse *borrower = page.Use(nullptr, u"dst");
  CSvgNodePgPin *borrowed = page.Pin(TestPage::Instance(borrower), u"int", u"out1");
  // With no device given, the pin counts as a plain borrower: it loses its pointer and is not
  // listed for binding again.
  borrowed->SetInterface(DEF_INT, owned->GetValuePointer(), owned->GetAllocSize(), nullptr);
  CSvgNodeUse *target = page.Use(nullptr, u"sink");
  CSvgNodePgPin *sink = page.Pin(TestPage::Instance(target), u"int", u"in1");
  auto *link = static_cast<CSvgNodePgLink *>(page.Add(nullptr, DEF_NODE_PG_LINK, u"l1"));
  link->SetFromObject(borrower);
  link->SetFromPin(borrowed);
  link->SetToObject(target);
  link->SetToPin(sink);
  // Releasing a pin goes through its link list to reset ends that copied its address, so the link
  // is entered with both pins, as well as the pins with the link.
  borrowed->AddLinkObject(link);
  sink->AddLinkObject(link);
  // This makes the link take the address from its pin; the check after it proves that the link
  // really holds the source's memory before the delete.
  ASSERT_TRUE(link->UpdateLinkFrom());
  ASSERT_EQ(link->GetFromAddress(), owned->GetValuePointer());

  EXPECT_TRUE(page.DeleteObjectWithChild(source));
  EXPECT_EQ(borrowed->GetValuePointer(), nullptr);
  EXPECT_EQ(link->GetFromAddress(), nullptr);
  link->UpdateInterface();
}

} // namespace
