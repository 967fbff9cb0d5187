/*
 * Checks how a set-attribute node splits its two texts into elements and how its run-time pass
 * copies those elements into a connected page variable. The element tests use a bare node and read
 * its texts back. The pass tests stand in for the page: they connect a target variable, put
 * reference types and addresses into the elements by hand, call UpdateInterface and read the
 * target. Between passes they change the source, the node or the target, because a pass that keeps
 * compiled copies must notice what moved. The last fixture goes through real files instead,
 * loading a page with a symbol instance and saving it again.
 */
#include "sdk/svg/SvgNodePgSetAttribute.h"

#include "tests/support/TempFolder.h"

#include "platform/StringNumber.h"
#include "sdk/core/DataType.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"

#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::u16string>;

// The loop ends at the first index that gives null, so the list length comes from the elements
// themselves and not from GetArraySize. Taking the node as const picks the const
// GetInterfaceStruct, which hands out nothing for writing.
Texts Names(const CSvgNodePgSetAttribute &node) {
  Texts names;
  for (int i = 0; const InterfaceVariable *element = node.GetInterfaceStruct(i); ++i)
    names.emplace_back(element->name.View());
  return names;
}

// Gives the element texts as the node stores them, already trimmed; an empty element stays in the
// list as an empty string, so positions can be compared.
Texts Values(const CSvgNodePgSetAttribute &node) {
  Texts values;
  for (int i = 0; const InterfaceVariable *element = node.GetInterfaceStruct(i); ++i)
    values.emplace_back(element->value.View());
  return values;
}

// The dimensions multiply into one flat index: "#m[2][3]" gives 2 * 3 = 6 elements, 0 to 5, and
// the "#" stays in the name. A name without brackets counts as one element, and so does a bare
// "[2]", whose text is then taken as the name itself. A dimension of 0 gives an empty list.
TEST(PgSetAttributeElements, OneElementPerElementOfTheShape) {
  const struct {
    const char16_t *variable;
    Texts names;
  } cases[] = {
      {u"#m[2][3]", {u"#m[0]", u"#m[1]", u"#m[2]", u"#m[3]", u"#m[4]", u"#m[5]"}},
      {u"speed", {u"speed[0]"}},
      {u"[2]", {u"[2][0]"}},
      {u"#v[0]", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.variable));
    CSvgNodePgSetAttribute node;
    node.Set_variable(c.variable);
    EXPECT_EQ(Names(node), c.names);
    EXPECT_EQ(node.GetArraySize(), int(c.names.size()));
  }
}

// Field k goes to element k, so an empty field holds its place. Fields beyond the shape are
// dropped ("1,2,3,4" into two elements keeps "1,2"), and elements beyond the fields stay empty.
// The joined text has one comma less than there are elements, while the saved text loses its
// trailing commas: "1" into three elements joins as "1,," and saves as "1".
TEST(PgSetAttributeElements, ConstantsAreCutAtEveryComma) {
  const struct {
    const char16_t *variable;
    const char16_t *value;
    Texts values;
    const char16_t *joined;
    const char16_t *saved;
  } cases[] = {
      {u"#a[3]", u"1,,3", {u"1", u"", u"3"}, u"1,,3", u"1,,3"},
      {u"#a[3]", u"1, ,3", {u"1", u"", u"3"}, u"1,,3", u"1,,3"},
      {u"#a[2]", u"1,2,3,4", {u"1", u"2"}, u"1,2", u"1,2"},
      {u"#a[2]", u", 2", {u"", u"2"}, u",2", u",2"},
      {u"#a[4]", u",,,9", {u"", u"", u"", u"9"}, u",,,9", u",,,9"},
      {u"#a[3]", u"1", {u"1", u"", u""}, u"1,,", u"1"},
      {u"#a[2]", u"", {u"", u""}, u",", u""},
      {u"#a", u" 7 ", {u"7"}, u"7", u"7"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.value));
    CSvgNodePgSetAttribute node;
    ASSERT_TRUE(node.SetAttribute(u"variable", c.variable));
    ASSERT_TRUE(node.SetAttribute(u"value", c.value));
    EXPECT_EQ(Values(node), c.values);
    EXPECT_EQ(node.Get_value(), c.joined);
    // The saved variable text is the one that was set, "#" and shape included; the value text is
    // built from the elements, so blanks around a field are gone from it.
    EXPECT_EQ(SavedText(node),
              u" variable=\"" + std::u16string(c.variable) + u"\" value=\"" + c.saved + u"\"");
  }
}

// Leading and inner commas carry the position of the values behind them and must survive saving;
// trailing ones can go, because missing fields load as empty elements. So ",2," is saved as ",2"
// and still puts 2 into element 1.
TEST(PgSetAttributeElements, JoiningKeepsEmptyElementsAndSavingDropsTrailingCommas) {
  CSvgNodePgSetAttribute node;
  node.Set_variable(u"#a[3]");
  node.Set_valueByIndex(0, u"1");
  node.Set_valueByIndex(2, u"3");
  EXPECT_EQ(node.Get_value(), u"1,,3");
  EXPECT_EQ(SavedText(node), u" variable=\"#a[3]\" value=\"1,,3\"");
  // Setting the joined text again keeps every value in its element.
  node.Set_value(node.Get_value());
  EXPECT_EQ(Values(node), (Texts{u"1", u"", u"3"}));
  node.Set_valueByIndex(0, u"");
  node.Set_valueByIndex(1, u"2");
  node.Set_valueByIndex(2, u"");
  EXPECT_EQ(node.Get_value(), u",2,");
  EXPECT_EQ(SavedText(node), u" variable=\"#a[3]\" value=\",2\"");
  // Three elements have the indexes 0 to 2, so 3 is the first one outside: writing is refused with
  // false and reading gives an empty text.
  EXPECT_FALSE(node.Set_valueByIndex(3, u"x"));
  EXPECT_EQ(node.Get_valueByIndex(3), u"");
}

// The value is written between double quotes, so a plain quote in it would end the attribute early
// and a "<" would break the markup.
TEST(PgSetAttributeElements, SavedTextsAreEscaped) {
  CSvgNodePgSetAttribute node;
  node.Set_variable(u"#label");
  node.Set_value(u"say \"hi\" <b>");
  EXPECT_EQ(SavedText(node), u" variable=\"#label\" value=\"say &quot;hi&quot; &lt;b&gt;\"");
}

// The source is given a connection and a type first, so that the copy's null and -1 show that
// Clone left them behind and not that there was nothing to take.
TEST(PgSetAttributeElements, CloneTakesTheTextsNotTheBindings) {
  CSvgNodePgSetAttribute source;
  source.Set_variable(u"#a[2]");
  source.Set_value(u"4,5");
  CSvgNodePgAttribute attribute;
  source.SetConnectChildAttribute(&attribute);
  source.SetVariableType(0);
  CSvgNodePgSetAttribute copy;
  copy.Clone(&source);
  EXPECT_EQ(copy.Get_variable(), u"#a[2]");
  EXPECT_EQ(Values(copy), (Texts{u"4", u"5"}));
  EXPECT_EQ(copy.GetConnectChildAttribute(), nullptr);
  EXPECT_EQ(copy.GetVariableType(), -1);
  VariableStruct var;
  EXPECT_TRUE(copy.GetAttribute(u"value", &var));
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(std::u16string(var.value), u"4,5");
}

// The target is a member of the fixture and so outlives the nodes that the tests make as locals.
class PgSetAttributePass : public ValueNodeTest {
protected:
  // An int page variable of three elements as the target.
  void SetUp() override {
    ValueNodeTest::SetUp();
    target.Set_type(u"int");
    target.Set_variable(u"level[3]");
    target.CreateVariable();
  }
  // Reads the element back through the text GetValue gives for it, not from the variable's memory.
  int Element(int i) { return qm::ReadInt(target.GetValue(i)); }
  // The node keeps the connection and the type code separately, so both have to be set; the code
  // is a snapshot and does not change when the target is given another type later.
  void Bind(CSvgNodePgSetAttribute &node) {
    node.SetConnectChildAttribute(&target);
    node.SetVariableType(target.GetVariableType());
  }
  CSvgNodePgAttribute target;
};

// Covers the three sources an element can have: a constant, a reference of the target's type and a
// reference of another type. The references are plain addresses of locals, which must stay alive
// for as long as passes run.
TEST_F(PgSetAttributePass, CopiesConstantsAndReferencesEveryPass) {
  CSvgNodePgSetAttribute node;
  node.Set_variable(u"#level[3]");
  node.Set_value(u"1,#src,#ratio");
  Bind(node);
  int source = 41;
  float ratio = 2.75f;
  node.GetInterfaceStruct(1)->variable.type = DEF_INT;
  node.GetInterfaceStruct(1)->variable.pValue = &source;
  node.GetInterfaceStruct(2)->variable.type = DEF_FLOAT;
  node.GetInterfaceStruct(2)->variable.pValue = &ratio;
  node.UpdateInterface();
  EXPECT_EQ(Element(0), 1);
  EXPECT_EQ(Element(1), 41);
  // A float goes through its text into the int element.
  EXPECT_EQ(Element(2), 2);
  // Only the source changes here and the node is not touched, so the second pass must read through
  // the stored address again and not reuse the value it copied before.
  source = 42;
  node.UpdateInterface();
  EXPECT_EQ(Element(1), 42);
  EXPECT_EQ(ShownCount(), 0u);
}

// Constants are read from their text again whenever the text or the variable's type changes,
// and a reference of another type is converted as its text would be.
TEST_F(PgSetAttributePass, ConstantsFollowTheirTextAndTheVariablesType) {
  CSvgNodePgSetAttribute node;
  node.Set_variable(u"#level[3]");
  node.Set_value(u"12,-3,#src");
  Bind(node);
  // 9000000000 is above the largest int, 2147483647, so the conversion has to settle on a value at
  // the end of the range.
  std::int64_t source = 9000000000;
  node.GetInterfaceStruct(2)->variable.type = DEF_LONG_LONG;
  node.GetInterfaceStruct(2)->variable.pValue = &source;
  node.UpdateInterface();
  EXPECT_EQ(Element(0), 12);
  EXPECT_EQ(Element(1), -3);
  // The text of a long long beyond the int range is read as the int's largest value.
  EXPECT_EQ(Element(2), INT32_MAX);
  ASSERT_TRUE(node.Set_valueByIndex(0, u"7"));
  // Writes the text through the handed-out pointer, without Set_valueByIndex; the next pass has to
  // notice it all the same. A text that is no number is read as 0.
  node.GetInterfaceStruct(1)->value = u"abc";
  source = -5;
  node.UpdateInterface();
  EXPECT_EQ(Element(0), 7);
  EXPECT_EQ(Element(1), 0);
  EXPECT_EQ(Element(2), -5);

  // This variable is declared after the node and is therefore destroyed first, while still
  // connected; the node's watch then tells it that the variable is gone.
  CSvgNodePgAttribute reals;
  reals.Set_type(u"double");
  reals.Set_variable(u"level[3]");
  reals.CreateVariable();
  node.SetConnectChildAttribute(&reals);
  node.SetVariableType(reals.GetVariableType());
  node.GetInterfaceStruct(0)->value = u"2.5";
  // 2^53 + 1 = 9007199254740993 needs 54 bits, one more than a double's significand holds, so the
  // stored value is the neighbour 9007199254740992.
  source = (std::int64_t(1) << 53) + 1;
  node.UpdateInterface();
  EXPECT_EQ(qm::ReadDouble(reals.GetValue(0)), 2.5);
  EXPECT_EQ(CString(reals.GetValue(1)), u"0");
  // Takes the third element straight from the memory, at byte 2 * 8 = 16, so the check does not
  // depend on how many digits GetValue writes for a double.
  double third = 0;
  std::memcpy(&third, static_cast<unsigned char *>(reals.GetValuePointer()) + 2 * sizeof third,
              sizeof third);
  EXPECT_EQ(third, 9007199254740992.0);
  EXPECT_EQ(ShownCount(), 0u);
}

// The connected variable made again, smaller, of another type or with its memory gone: each
// pass copies into the variable as it is then, never into memory it had before.
TEST_F(PgSetAttributePass, PassesFollowTheConnectedVariableAsItIsMadeAgain) {
  CSvgNodePgSetAttribute node;
  node.Set_variable(u"#level[3]");
  node.Set_value(u"4,#src,6");
  Bind(node);
  int source = 5;
  node.GetInterfaceStruct(1)->variable.type = DEF_INT;
  node.GetInterfaceStruct(1)->variable.pValue = &source;
  node.UpdateInterface();
  EXPECT_EQ(Element(2), 6);

  // The node still has three elements while the variable now has two, so the constant 6 has no
  // place left and must be dropped without a message box.
  target.Set_variable(u"level[2]");
  target.CreateVariable();
  ASSERT_EQ(target.GetArraySize(), 2);
  source = 15;
  node.UpdateInterface();
  EXPECT_EQ(Element(0), 4);
  EXPECT_EQ(Element(1), 15);
  EXPECT_EQ(CString(target.GetValue(2)), u"");

  // The node keeps the int code from Bind. The right result shows that the pass goes by the
  // connected variable's own type when it reads constants and chooses copies.
  target.Set_type(u"short");
  target.Set_variable(u"level[3]");
  target.CreateVariable();
  node.UpdateInterface();
  // A reference of another type goes through its text; constants are read for the new type.
  EXPECT_EQ(CString(target.GetValue(0)), u"4");
  EXPECT_EQ(CString(target.GetValue(1)), u"15");
  EXPECT_EQ(CString(target.GetValue(2)), u"6");
  EXPECT_EQ(ShownCount(), 0u);
}

// A pass compiled against the connected variable is compiled again when the variable changes
// between passes in any way that moves or bounds its elements: each pass stores only into
// what the variable holds then.
TEST_F(PgSetAttributePass, CompiledPassesFollowEveryChangeOfTheConnectedVariable) {
  // Each change runs after a pass has been compiled for three ints. The expected texts show what
  // still bounds the next pass: a count of 2 leaves two elements, a block of 8 bytes holds two
  // ints of 4 bytes and makes the third read as empty, and with the shape "[1]" the reference
  // still reaches element 1 while the constant 6 leaves element 2 at 0.
  const struct {
    const char *change;
    void (*apply)(CSvgNodePgAttribute &);
    const char16_t *values; // the variable's elements after the next pass
  } cases[] = {
      {"freed", [](CSvgNodePgAttribute &v) { v.DeleteVariable(); }, u""},
      {"freed and made again",
       [](CSvgNodePgAttribute &v) {
         // The new block may lie at the old address or at another one, so a pass cannot tell from
         // the address alone that its compiled targets are out of date.
         v.DeleteVariable();
         v.CreateVariable();
       },
       u"4,15,6"},
      {"made smaller",
       [](CSvgNodePgAttribute &v) {
         v.Set_variable(u"level[1]");
         v.CreateVariable();
       },
       u"4"},
      {"retyped",
       [](CSvgNodePgAttribute &v) {
         // The elements grow from 4 to 8 bytes, so both the offsets and the constant bytes
         // compiled for int would be wrong for the new memory.
         v.Set_type(u"double");
         v.CreateVariable();
       },
       u"4,15,6"},
      {"fewer elements counted", [](CSvgNodePgAttribute &v) { v.SetArraySize(2); }, u"4,15"},
      {"a smaller block", [](CSvgNodePgAttribute &v) { v.SetAllocSize(8); }, u"4,15,"},
      {"a smaller shape", [](CSvgNodePgAttribute &v) { v.SetArrayDimension(u"[1]"); }, u"4,15,0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    CSvgNodePgAttribute variable;
    variable.Set_type(u"int");
    variable.Set_variable(u"level[3]");
    variable.CreateVariable();
    CSvgNodePgSetAttribute node;
    node.Set_variable(u"#level[3]");
    node.Set_value(u"4,#src,6");
    node.SetConnectChildAttribute(&variable);
    node.SetVariableType(DEF_INT);
    int source = 5;
    node.GetInterfaceStruct(1)->variable.type = DEF_INT;
    node.GetInterfaceStruct(1)->variable.pValue = &source;
    node.UpdateInterface();
    // This first pass compiles the copies against the intact variable; without it the change below
    // would meet a node that has nothing compiled to go stale.
    ASSERT_EQ(variable.GetValues(), u"4,5,6");
    // Clears the first pass's results, so that an element the next pass does not store reads 0 and
    // not a left-over 4, 5 or 6.
    for (int i = 0; i < 3; ++i)
      variable.SetValue(u"0", i);
    c.apply(variable);
    source = 15;
    node.UpdateInterface();
    EXPECT_EQ(variable.GetValues(), c.values);
  }
  EXPECT_EQ(ShownCount(), 0u);
}

// Nodes that share one connected variable each follow its changes, also after another of them
// went; a node whose variable is destroyed is left unconnected and stores nothing.
TEST_F(PgSetAttributePass, NodesSharingAVariableFollowItUntilItGoes) {
  auto variable = std::make_unique<CSvgNodePgAttribute>();
  variable->Set_type(u"int");
  variable->Set_variable(u"level[2]");
  variable->CreateVariable();
  int source = 5;
  // Runs one pass per node, so that each has compiled against the shared variable before anything
  // changes. The second element refers to the common source local, which is captured by reference.
  auto make = [&](const char16_t *values) {
    auto node = std::make_unique<CSvgNodePgSetAttribute>();
    node->Set_variable(u"#level[2]");
    node->Set_value(values);
    node->SetConnectChildAttribute(variable.get());
    node->SetVariableType(DEF_INT);
    node->GetInterfaceStruct(1)->variable.type = DEF_INT;
    node->GetInterfaceStruct(1)->variable.pValue = &source;
    node->UpdateInterface();
    return node;
  };
  auto first = make(u"1,#src");
  auto gone = make(u"2,#src");
  auto last = make(u"3,#src");
  // Removes the node that was connected between the other two; the variable's later changes must
  // still reach both of its neighbours.
  gone.reset();

  variable->Set_type(u"double");
  variable->CreateVariable();
  source = 7;
  first->UpdateInterface();
  EXPECT_EQ(variable->GetValues(), u"1,7");
  // The last node has two elements and the variable one, so only its constant 3 is stored.
  variable->Set_variable(u"level[1]");
  variable->CreateVariable();
  last->UpdateInterface();
  EXPECT_EQ(variable->GetValues(), u"3");

  // The variable goes while two nodes are still connected to it. Their passes must then do
  // nothing, and without a report, since being unconnected is no fault.
  variable.reset();
  EXPECT_EQ(first->GetConnectChildAttribute(), nullptr);
  first->UpdateInterface();
  last->UpdateInterface();
  // The elements keep their own bindings across the loss of the variable, so connecting another
  // one is enough. The node has two elements and the target three, which leaves the last at 0.
  first->SetConnectChildAttribute(&target);
  first->UpdateInterface();
  EXPECT_EQ(target.GetValues(), u"1,7,0");
  EXPECT_EQ(ShownCount(), 0u);
  EXPECT_TRUE(project.GetReports().empty());
}

// What the page changes on the node between passes is read by the next one: a reference
// resolved anew, a variable no longer connected or connected to another.
TEST_F(PgSetAttributePass, CompiledPassesFollowTheNodesBindings) {
  CSvgNodePgSetAttribute node;
  node.Set_variable(u"#level[3]");
  node.Set_value(u"1,#src,3");
  Bind(node);
  int first = 10;
  int second = 20;
  node.GetInterfaceStruct(1)->variable.type = DEF_INT;
  node.GetInterfaceStruct(1)->variable.pValue = &first;
  node.UpdateInterface();
  EXPECT_EQ(Element(1), 10);
  // Asking for the element through the non-const accessor is what makes the next pass read it
  // again; a pointer kept from before the last pass would not do that.
  node.GetInterfaceStruct(1)->variable.pValue = &second;
  node.UpdateInterface();
  EXPECT_EQ(Element(1), 20);

  node.SetConnectChildAttribute(nullptr);
  // Clears the element after disconnecting, so that a store through the old connection would show
  // as 20.
  target.SetValue(u"0", 1);
  node.UpdateInterface();
  EXPECT_EQ(Element(1), 0) << "a variable no longer connected takes nothing";

  CSvgNodePgAttribute other;
  other.Set_type(u"int");
  other.Set_variable(u"level[3]");
  other.CreateVariable();
  // A new connection has to compile the whole list again: the constants 1 and 3 must arrive in the
  // other variable as well as the reference.
  node.SetConnectChildAttribute(&other);
  node.UpdateInterface();
  EXPECT_EQ(other.GetValues(), u"1,20,3");
  EXPECT_EQ(Element(1), 0);
}

// A node of one element stores it alone into the variable's first element, for every element
// size, as a constant and as a reference of the variable's type: the elements behind it keep
// their values, and each pass follows the referenced value, the constant's text and the
// variable's memory as they are then.
TEST_F(PgSetAttributePass, OneElementNodesStoreTheirElementAlone) {
  const struct {
    const char16_t *type;
    const char16_t *first;  // the element's text after the first pass
    const char16_t *second; // after the value or text changed
  } cases[] = {
      {u"int", u"12", u"-7"},          {u"float", u"2.5", u"-0.25"},
      {u"double", u"1e+100", u"-3.5"}, {u"long long", u"9000000000", u"-9000000000"},
      {u"short", u"-12", u"300"},      {u"bool", u"TRUE", u"FALSE"},
  };
  for (const auto &c : cases) {
    for (const bool reference : {false, true}) {
      SCOPED_TRACE(testing::Message() << qm::Utf16ToUtf8(c.type) << (reference ? " #" : ""));
      CSvgNodePgAttribute variable;
      variable.Set_type(c.type);
      variable.Set_variable(u"level[3]");
      variable.CreateVariable();
      CSvgNodePgAttribute source;
      source.Set_type(c.type);
      source.Set_variable(u"src");
      source.CreateVariable();
      source.SetValue(c.first, 0);
      CSvgNodePgSetAttribute node;
      node.Set_variable(u"#level");
      node.Set_value(reference ? u"#src" : c.first);
      node.SetConnectChildAttribute(&variable);
      node.SetVariableType(variable.GetVariableType());
      if (reference) {
        node.GetInterfaceStruct(0)->variable.type = source.GetVariableType();
        node.GetInterfaceStruct(0)->variable.pValue = source.GetValuePointer();
      }
      // Sets the two elements behind the first and returns their text as the variable writes it,
      // because "1" may read back differently for another type, such as bool.
      auto guard = [&variable] {
        variable.SetValue(u"1", 1);
        variable.SetValue(u"1", 2);
        return CString(variable.GetValue(1));
      };
      CString guarded = guard();
      // Captures the guard text by reference, so the value renewed after the variable is made
      // again is the one compared from then on. A copy wider than one element would change element
      // 1.
      auto expect = [&](const char16_t *text) {
        EXPECT_EQ(CString(variable.GetValue(0)), text);
        EXPECT_EQ(CString(variable.GetValue(1)), guarded);
        EXPECT_EQ(CString(variable.GetValue(2)), guarded);
      };
      node.UpdateInterface();
      expect(c.first);
      // A reference changes at its source, with the node left alone; a constant changes in the
      // node's text, which makes the next pass compile again.
      if (reference)
        source.SetValue(c.second, 0);
      else
        ASSERT_TRUE(node.Set_valueByIndex(0, c.second));
      // Two passes, so that the result is checked after the road kept by the first of them has
      // been used again by the second.
      node.UpdateInterface();
      node.UpdateInterface();
      expect(c.second);

      // One pass runs while the variable has no memory, and it must not store to the freed block;
      // the pass after CreateVariable has to find the new one.
      variable.DeleteVariable();
      node.UpdateInterface();
      variable.CreateVariable();
      guarded = guard();
      node.UpdateInterface();
      expect(c.second);
    }
  }
  EXPECT_EQ(ShownCount(), 0u);
  // Only the references meet the freed variable as a fault.
  EXPECT_EQ(ReportCount(u"error : data type information."), int(std::size(cases)));
  // One report for each of the six types, all from the reference runs; the total equals that
  // count, so the constant runs reported nothing.
  EXPECT_EQ(project.GetReports().size(), std::size(cases));
}

// Strings are assigned as objects and not copied as bytes, so pValue is the address of a CString,
// not of its characters. The constant element takes its text as it stands.
TEST_F(PgSetAttributePass, StringReferencesAreAssigned) {
  CSvgNodePgAttribute texts;
  texts.Set_type(u"string");
  texts.Set_variable(u"names[2]");
  texts.CreateVariable();
  CSvgNodePgSetAttribute node;
  node.Set_variable(u"#names[2]");
  node.Set_value(u"#who,fixed");
  node.SetConnectChildAttribute(&texts);
  node.SetVariableType(DEF_STRING);
  CString who(u"Kim");
  node.GetInterfaceStruct(0)->variable.type = DEF_STRING;
  node.GetInterfaceStruct(0)->variable.pValue = &who;
  node.UpdateInterface();
  EXPECT_EQ(CString(texts.GetValue(0)), u"Kim");
  EXPECT_EQ(CString(texts.GetValue(1)), u"fixed");
}

TEST_F(PgSetAttributePass, LastingFaultsAreReportedOnceAndNeverShownInABox) {
  const CString missing(u"error : Interface info struct error. ()");
  // A node whose variable text was never set has no element list, which counts as a fault; three
  // passes in a row must report it once.
  CSvgNodePgSetAttribute empty;
  for (int pass = 0; pass < 3; ++pass)
    empty.UpdateInterface();
  EXPECT_EQ(ReportCount(missing), 1);

  // A reference the page could not resolve is left out of the variable, reported once while
  // it stays unresolved and again when it comes back after being resolved.
  CSvgNodeUse use;
  // Reports name the object by the parent's id, which is why "#U1" is expected below; the node
  // itself is given none.
  use.Set_id(u"U1");
  CSvgNodePgSetAttribute node;
  node.SetParent(&use);
  node.Set_variable(u"#level[3]");
  node.Set_value(u"5,#nowhere,6");
  Bind(node);
  // A value that no element supplies: if it is still there after the passes, the unresolved
  // element was skipped and not cleared, while its neighbours got 5 and 6.
  target.SetValue(u"9", 1);
  const CString unresolved(u"error : nowhere - Could not find set attribute interface variable");
  for (int pass = 0; pass < 3; ++pass)
    node.UpdateInterface();
  EXPECT_EQ(ReportCount(unresolved), 1);
  EXPECT_EQ(project.GetReports().back().object, u"#U1");
  EXPECT_EQ(Element(0), 5);
  EXPECT_EQ(Element(1), 9);
  EXPECT_EQ(Element(2), 6);
  int value = 3;
  node.GetInterfaceStruct(1)->variable.type = DEF_INT;
  node.GetInterfaceStruct(1)->variable.pValue = &value;
  node.UpdateInterface();
  EXPECT_EQ(Element(1), 3);
  // The good pass just before has cleared the noted fault, so the same fault now counts as new.
  // Two further passes add one report, which brings the count to 2.
  node.GetInterfaceStruct(1)->variable.pValue = nullptr;
  node.UpdateInterface();
  node.UpdateInterface();
  EXPECT_EQ(ReportCount(unresolved), 2);

  // A reference with no known variable type: reported, not shown, element skipped.
  node.SetVariableType(-1);
  node.GetInterfaceStruct(1)->variable.pValue = &value;
  // The source moves to 8 while the target holds 3, so the 3 checked below shows that the element
  // was skipped although its reference is resolved.
  value = 8;
  for (int pass = 0; pass < 3; ++pass)
    node.UpdateInterface();
  EXPECT_EQ(ReportCount(u"error : Unknown variable type in set interface."), 1);
  EXPECT_EQ(Element(1), 3);
  EXPECT_EQ(ShownCount(), 0u);
  node.SetParent(nullptr);
}

// An instance of a symbol with a four-element page variable, read from a page file and saved
// again: an argument whose first elements are empty keeps every value in its element.
class PgSetAttributePage : public ValueNodeTest {
protected:
  // The library must be registered, loaded and initialised before a page is loaded, because the
  // page's "#Gauge" is looked up there. The stream is a temporary that ends with its statement, so
  // the file is closed before it is read.
  void SetUp() override {
    ValueNodeTest::SetUp();
    std::ofstream(m_folder / "gauges.svg") << R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="library">
	<defs>
		<symbol id="Gauge" type="node">
			<pg-attribute type="int" variable="arg[4]" initial="{0,0,0,0}"></pg-attribute>
		</symbol>
	</defs>
</svg>
)";
    hmi.AddHmiFile(u"xlink:href", u"library\\hmi\\gauges.svg");
    CSvgHandler *library = hmi.GetHmiClass(u"library\\hmi\\gauges.svg");
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->LoadSvgFile(Path("gauges.svg"), ProjectFileKind::HmiLibrary));
    library->InitSvgObject(library->GetRootObject(), library->GetRootObject());
  }
  CString Path(const char *name) const { return qm::FromUtf8((m_folder / name).string()); }
  std::unique_ptr<CSvgHandler> Load(const CString &path) {
    auto page = std::make_unique<CSvgHandler>();
    page->SetProjectClass(&project);
    page->SetHmiClass(&hmi);
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(page->LoadSvgFile(path, ProjectFileKind::Picture));
    page->InitSvgObject(page->GetRootObject(), page->GetRootObject());
    return page;
  }
  // The instance's own copy of the page variable and its argument node.
  static CSvgNodePgAttribute *Argument(CSvgHandler &page, CSvgNodePgSetAttribute **node) {
    // Returns null when the instance or its symbol copy is not there, and then leaves the out
    // parameter as the caller set it. The casts rely on the type code: the lookup asks for a use
    // node, and the children are compared by code first.
    auto *use =
        static_cast<CSvgNodeUse *>(page.GetObjectById(page.GetRootObject(), u"G1", DEF_NODE_USE));
    if (use == nullptr || use->GetSymbolChild() == nullptr)
      return nullptr;
    *node = nullptr;
    for (CSvgNodeBase *child = use->GetFirstChild(); child; child = child->GetNextSibling())
      if (child->Get_pg_type() == DEF_NODE_PG_SET_ATTRIBUTE)
        *node = static_cast<CSvgNodePgSetAttribute *>(child);
    return static_cast<CSvgNodePgAttribute *>(
        use->GetSymbolChild()->GetVariableFromMapList(u"arg"));
  }

  CDataHmiHandler hmi{&project};
  qm::test::TempFolder m_temp{"set-attribute-page"};
  // Must stay below m_temp, because members are initialised in the order of their declaration and
  // this one reads the folder's path.
  const std::filesystem::path m_folder = m_temp.Path();
};

// The first round reads the page written by hand, the second the file the first one saved, so a
// comma lost in saving would show in round 1 as a 9 in the wrong element.
TEST_F(PgSetAttributePage, LeadingEmptyElementsSurviveSaveAndLoad) {
  std::ofstream(m_folder / "picture.svg") << R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="picture">
	<use id="G1" type="hmi" xlink:href="#Gauge">
		<pg-set-attribute variable="#arg[4]" value=",,,9"/>
	</use>
</svg>
)";
  CString path = Path("picture.svg");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto page = Load(path);
    CSvgNodePgSetAttribute *node = nullptr;
    CSvgNodePgAttribute *argument = Argument(*page, &node);
    ASSERT_NE(argument, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(qm::Utf16ToUtf8(node->Get_valueByIndex(3).View()), "9");
    EXPECT_EQ(qm::Utf16ToUtf8(node->Get_value().View()), ",,,9");
    // The test calls no pass itself: loading and initialising the page has already copied the
    // node's values into the instance's variable. The empty elements leave the initial zeros in
    // place.
    EXPECT_EQ(qm::Utf16ToUtf8(argument->GetValues().View()), "0,0,0,9");
    path = Path("saved.svg");
    ASSERT_TRUE(page->SaveSvgFile(path));
  }
}

// Two quiet cases: a shape of 0 leaves no element for the value "1", and a node that was never
// connected has nowhere to store its sevens. Unlike a node without any variable text, neither is
// reported.
TEST_F(PgSetAttributePass, NoElementsAndNoAttributeDoNothing) {
  CSvgNodePgSetAttribute none;
  none.Set_variable(u"#level[0]");
  none.Set_value(u"1");
  Bind(none);
  none.UpdateInterface();
  CSvgNodePgSetAttribute unbound;
  unbound.Set_variable(u"#level[3]");
  unbound.Set_value(u"7,7,7");
  unbound.UpdateInterface();
  EXPECT_EQ(Element(0), 0);
  EXPECT_TRUE(project.GetReports().empty());
}

} // namespace
