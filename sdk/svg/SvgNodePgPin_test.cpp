/*
 * Checks a pin's naming, memory, texts, binding and saved form by driving it through its public
 * calls and reading the results back. A typical case sets type, variable and initial text first
 * and only then asks for memory, because the shape and the first value come from those texts.
 * Later fixtures put the same pins into a symbol tree, give them a declared structure type, or
 * save them in a page whose bytes are compared with stored fixtures. Error paths are checked
 * through the report texts that the base fixture collects, so the wording of those messages is
 * part of what is tested.
 */
#include "sdk/svg/SvgNodePgPin.h"
#include "tests/support/TreePaths.h"

#include "tests/support/TempFolder.h"

#include "platform/StringNumber.h"
#include "platform/Utf.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgStruct.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/PageFile.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

int ReadNumber(const CString &text) {
  return static_cast<int>(qm::ReadInt64(text));
}

// Base of the fixtures below, which add a symbol, a structure type or a page to the same two
// helpers.
class PgPin : public ValueNodeTest {
protected:
  // Builds a pin in the order a loaded one needs: CreateVariable comes last, since it allocates
  // for the type and dimension already set and then applies the initial text. A null initial
  // leaves that attribute unset. The caller owns the pin, which stands outside any tree, so "#"
  // names have nothing to bind to here.
  std::unique_ptr<CSvgNodePgPin> Make(const char16_t *type, const char16_t *variable,
                                      const char16_t *initial) {
    auto pin = std::make_unique<CSvgNodePgPin>();
    pin->SetAttribute(u"type", type);
    pin->SetAttribute(u"variable", variable);
    if (initial != nullptr)
      pin->SetAttribute(u"initial", initial);
    pin->CreateVariable();
    return pin;
  }
  // One element as text. An index past the last element gives an empty text rather than a failure,
  // which several tests rely on.
  static std::u16string Value(CSvgNodePgPin &pin, int index) {
    return std::u16string(pin.GetValue(index));
  }
};

// The number comes from a counter shared by the pins of the process, and tests that ran earlier
// may have advanced it. So the first name only sets the base: after STATIC_12 the other two must
// be STATIC_13 and STATIC_14.
TEST_F(PgPin, DefaultNamesCountUp) {
  CSvgNodePgPin first;
  CSvgNodePgPin second;
  CSvgNodePgPin third;
  const CString name(first.Get_variable());
  ASSERT_EQ(name.Left(7), u"STATIC_");
  const int number = ReadNumber(name.Mid(7));
  CString next;
  next.Format(u"STATIC_%d", number + 1);
  EXPECT_EQ(CString(second.Get_variable()), next);
  next.Format(u"STATIC_%d", number + 2);
  EXPECT_EQ(CString(third.Get_variable()), next);
  EXPECT_EQ(std::u16string(third.Get_pin_type()), u"input");
  EXPECT_EQ(third.GetVariableType(), DEF_INT);
  EXPECT_EQ(third.GetArraySize(), 1);
}

// Pages are loaded on the project worker and on the threads of hosts and tests at once: each
// pin still gets a name of its own.
TEST_F(PgPin, PinsMadeOnTwoThreadsAtOnceGetNamesOfTheirOwn) {
  constexpr int kPerThread = 500;
  // Each thread fills a list of its own, so the lists need no lock and the pin's own numbering is
  // the only thing the threads contend for.
  std::vector<CString> names[2];
  {
    std::thread threads[2];
    for (int t = 0; t < 2; ++t)
      threads[t] = std::thread([&names, t] {
        // The name is copied into the list before the temporary pin dies at the end of the
        // statement; keeping the returned pointer would leave it dangling. As the pins are already
        // gone, a number handed out again after destruction would show up as a duplicate too.
        for (int i = 0; i < kPerThread; ++i)
          names[t].push_back(CSvgNodePgPin().Get_variable());
      });
    for (std::thread &thread : threads)
      thread.join();
  }
  std::set<std::u16string> distinct;
  for (const auto &list : names)
    for (const CString &name : list)
      distinct.insert(std::u16string(name.GetString()));
  // The set drops repeats, so a single shared name would give 999 instead of 1000.
  EXPECT_EQ(distinct.size(), std::size_t{2 * kPerThread});
}

TEST_F(PgPin, OwnMemoryByShapeAndInitialText) {
  // The dimension is split from the name and multiplied out: 2 * 3 = 6 elements of 4 bytes, 24
  // bytes in all.
  auto level = Make(u"int", u"level[2][3]", nullptr);
  EXPECT_EQ(std::u16string(level->Get_variable()), u"level");
  EXPECT_EQ(level->GetArrayDimension(), u"[2][3]");
  EXPECT_EQ(level->GetArraySize(), 6);
  EXPECT_EQ(level->GetAllocSize(), 24);

  // A bracket in the first position has no name before it, so the whole text stays the name and
  // the pin holds one element.
  auto bracket = Make(u"int", u"[3]", nullptr);
  EXPECT_EQ(std::u16string(bracket->Get_variable()), u"[3]");
  EXPECT_EQ(bracket->GetArraySize(), 1);

  // Elements without a field keep zero, and in the next check the fourth field has no element and
  // is dropped.
  EXPECT_EQ(Make(u"int", u"a[3]", u"{1, 2}")->GetValues(), u"1,2,0");
  EXPECT_EQ(Make(u"int", u"a[3]", u"{4,5,6,7}")->GetValues(), u"4,5,6");
  // A single string takes the text whole, so the braces are part of the value and are not read as
  // a list.
  EXPECT_EQ(Value(*Make(u"string", u"s", u"{abc}"), 0), u"{abc}");
  EXPECT_EQ(Make(u"double", u"d[2]", u"{0.5,-1}")->GetAllocSize(), 16);
  EXPECT_EQ(Make(u"bool", u"b[4]", u"{1,0,true}")->GetValues(), u"TRUE,FALSE,TRUE,FALSE");

  auto pin = Make(u"int", u"a[3]", u"{1,2,3}");
  // For a pin that is not a structure only the index in the path counts; the name in front of the
  // bracket is not compared with the pin's.
  EXPECT_TRUE(pin->SetValueByName(u"anything[1]", u"5", false));
  EXPECT_EQ(pin->GetValues(), u"1,5,3");
  EXPECT_FALSE(pin->SetValueByName(u"anything[3]", u"9", false)) << "outside the elements";
  EXPECT_EQ(Value(*pin, 3), u"");
  VariableStruct var;
  EXPECT_FALSE(pin->GetVariablePointer(u"a[7]", &var));
  ASSERT_TRUE(pin->GetVariablePointer(u"a[2]", &var));
  // Element 2 of 4-byte integers starts at byte 8. Asking for the bare name further down describes
  // the whole array instead: 3 elements, 12 bytes.
  EXPECT_EQ(var.pValue, static_cast<char *>(pin->GetValuePointer()) + 8);
  EXPECT_EQ(var.size, 4);
  ASSERT_TRUE(pin->GetVariablePointer(u"a", &var));
  EXPECT_EQ(var.count, 3);
  EXPECT_EQ(var.size, 12);
}

TEST_F(PgPin, AttributesAndSaving) {
  CSvgNodePgPin pin;
  // The return value says only that the attribute name is known, not that the text changed
  // anything: "TRUE" is accepted here but leaves the flag false, whereas "auto" does take the
  // uppercase text.
  EXPECT_TRUE(pin.SetAttribute(u"readonly", u"TRUE"));
  EXPECT_FALSE(pin.Get_readonly());
  pin.SetAttribute(u"auto", u"TRUE");
  EXPECT_TRUE(pin.Get_auto());
  pin.SetAttribute(u"visibility", u"hidden");
  // An unknown text is accepted as well, and the pin stays hidden.
  EXPECT_TRUE(pin.SetAttribute(u"visibility", u"other"));
  EXPECT_FALSE(pin.Get_visibility());
  EXPECT_FALSE(pin.SetAttribute(u"value", u"1"));
  // "var-type", "name" and "default-value" are other spellings of type, variable and initial; the
  // saved text below shows them coming back under the main names.
  pin.SetAttribute(u"var-type", u"string");
  pin.SetAttribute(u"name", u"label");
  pin.SetAttribute(u"pin-type", u"output");
  pin.SetAttribute(u"desc", u"x\"y");
  pin.SetAttribute(u"auto-interface", u"a&b");
  pin.SetAttribute(u"auto-datatype", u"int");
  pin.SetAttribute(u"default-value", u"a&b");
  pin.CreateVariable();
  EXPECT_EQ(SavedText(pin),
            u" type=\"string\" variable=\"label\" visibility=\"false\" desc=\"x&quot;y\""
            u" pin-type=\"output\" initial=\"a&amp;b\" auto=\"true\" auto-interface=\"a&amp;b\""
            u" auto-datatype=\"int\"");
  // Saving turned the current value into the initial text, and did so unescaped: the escapes exist
  // only in the file.
  EXPECT_EQ(std::u16string(pin.Get_initial()), u"a&b");

  // Without the auto settings and with default visibility, those attributes are left out of the
  // saved text altogether.
  auto ints = Make(u"int", u"v[3]", u"{1,2,3}");
  EXPECT_EQ(SavedText(*ints),
            u" type=\"int\" variable=\"v[3]\" pin-type=\"input\" initial=\"{1,2,3}\"");
}

TEST_F(PgPin, AnUntypedPinReadsBackAsTheSamePin) {
  // Saved with type="" and its value; the empty type read back must not turn it into a
  // structure of no name that drops the value.
  CSvgNodePgPin untyped;
  // No type is set at all here, while the pin read back below gets an explicit empty one; both
  // must end as an int holding 7.
  untyped.SetAttribute(u"variable", u"open");
  untyped.SetAttribute(u"initial", u"7");
  untyped.CreateVariable();
  const std::u16string saved = SavedText(untyped);
  EXPECT_EQ(saved, u" type=\"\" variable=\"open\" pin-type=\"input\" initial=\"7\"");

  auto again = Make(u"", u"open", u"7");
  EXPECT_EQ(again->GetVariableType(), DEF_INT);
  EXPECT_EQ(Value(*again, 0), u"7");
  EXPECT_EQ(SavedText(*again), saved);
}

TEST_F(PgPin, BorrowedMemoryIsNeverFreedHere) {
  // The borrowed block lives on the stack and outlives the inner scope, so a pin that freed it
  // would corrupt the test, and its contents can be checked after the pin is gone.
  int shared[2] = {7, 8};
  SlaveDeviceStruct device;
  device.key = u"dev1";
  {
    auto pin = Make(u"int", u"p[2]", u"{1,2}");
    // From here the pin works on the two shared numbers, and the values 1 and 2 it had of its own
    // are no longer seen.
    pin->SetInterface(DEF_INT, shared, sizeof shared, &device);
    EXPECT_TRUE(pin->GetInterface());
    EXPECT_EQ(pin->GetValuePointer(), shared);
    EXPECT_EQ(pin->GetSlaveDeviceKey(), u"dev1");
    EXPECT_EQ(std::u16string(pin->Get_type()), u"int");
    EXPECT_EQ(pin->GetValues(), u"7,8");
    pin->SetValue(u"9", 1);
    pin->CreateVariable();
    EXPECT_EQ(pin->GetValuePointer(), nullptr) << "an interface pin makes no memory of its own";
    // No "initial" is written, since an interface pin's value belongs to someone else.
    EXPECT_EQ(SavedText(*pin), u" type=\"int\" variable=\"p[2]\" pin-type=\"input\"");
  }
  // The 9 was written straight into the borrowed memory, and neither CreateVariable nor the
  // destructor cleared it.
  EXPECT_EQ(shared[1], 9);
}

TEST_F(PgPin, WholeValueCopies) {
  auto ints = Make(u"int", u"a[3]", nullptr);
  const int values[3] = {4, 5, 6};
  ints->SetInitialValue(values, u"int", 3);
  EXPECT_EQ(ints->GetValues(), u"4,5,6");
  // Two ints are 8 bytes against the pin's 12, so the copy is refused instead of filling part of
  // the array.
  ints->SetInitialValue(values, u"int", 2);
  EXPECT_TRUE(Reported(u"error : The memory size of the pin is different. (int)"));
  // Three floats also take 12 bytes; the type is compared as well as the size, or the bits would
  // be read as integers.
  ints->SetInitialValue(values, u"float", 3);
  EXPECT_TRUE(Reported(
      u"error : The type of pin variable is different from the type of data to be initialized."));
  ints->SetValueByMemcpy(values, 8);
  EXPECT_TRUE(Reported(u"error : Value memory size is different."));

  auto strings = Make(u"string", u"s[2]", nullptr);
  // Strings arrive here as an array of text pointers, whereas SetValueByMemcpy below takes the
  // string slots themselves: two slots of 8 bytes, 16 in all.
  const char16_t *texts[2] = {u"one", u"two"};
  strings->SetInitialValue(texts, u"string", 2);
  EXPECT_EQ(strings->GetValues(), u"one,two");
  const CString slots[2] = {u"x", u"y"};
  strings->SetValueByMemcpy(slots, 16);
  EXPECT_EQ(strings->GetValues(), u"x,y");
}

TEST_F(PgPin, ReshapeOnlyForAutoPins) {
  auto fixed = Make(u"int", u"v", u"1");
  // A refused change must leave both type and memory as they were, which the next checks confirm.
  fixed->SetReShapeValue(u"float", u"[2]", u"{1,2}");
  EXPECT_TRUE(Reported(u"error : SetReShapeValue function. this function only auto flag true"));
  EXPECT_EQ(fixed->GetVariableType(), DEF_INT);
  EXPECT_EQ(fixed->GetAllocSize(), 4);
  fixed->SetReShapeValue(u"int", u"", u"{3}");
  EXPECT_EQ(Value(*fixed, 0), u"3") << "the same shape only takes the initial text";

  auto pin = Make(u"int", u"v", u"1");
  pin->Set_auto(true);
  pin->SetReShapeValue(u"double", u"[3]", u"{1.5,2,3}");
  EXPECT_EQ(pin->GetVariableType(), DEF_DOUBLE);
  EXPECT_EQ(pin->GetArraySize(), 3);
  EXPECT_EQ(pin->GetAllocSize(), 24);
  EXPECT_EQ(pin->GetValues(), u"1.5,2,3");

  // Four floats take 16 bytes where the three doubles took 24, so the memory is made anew and a
  // warning is reported. The second copy has the same shape and goes into the block already there.
  const float samples[4] = {1, 2, 3, 4};
  pin->SetReShapeValue(samples, u"float", 4, u"[4]");
  EXPECT_TRUE(Reported(u"warning : Pin array memory size changed."));
  EXPECT_EQ(pin->GetAllocSize(), 16);
  EXPECT_EQ(pin->GetValues(), u"1,2,3,4");
  const float again[4] = {9, 8, 7, 6};
  pin->SetReShapeValue(again, u"float", 4, u"[4]");
  EXPECT_EQ(pin->GetValues(), u"9,8,7,6") << "the same shape copies without reallocating";

  auto scalar = Make(u"int", u"x", nullptr);
  scalar->Set_auto(true);
  const int one = 12;
  scalar->SetReShapeValue(&one, u"int", 0, u"");
  EXPECT_EQ(Value(*scalar, 0), u"12") << "a count of 0 is one value";
}

// Builds a use "u1" holding a symbol with the variable speed[4], the place where a "#" pin looks
// for the memory it borrows.
class PgPinInSymbol : public PgPin {
protected:
  void SetUp() override {
    PgPin::SetUp();
    use = handler.CreateSvgObjectType(DEF_NODE_USE, nullptr);
    use->Set_id(u"u1");
    symbol = static_cast<CSvgNodeSymbol *>(handler.CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr));
    handler.InsertObjectTail(use, symbol);
    speed = static_cast<CSvgNodePgAttribute *>(
        handler.CreateSvgObjectType(DEF_NODE_PG_ATTRIBUTE, nullptr));
    speed->Set_type(u"int");
    speed->Set_variable(u"speed[4]");
    speed->Set_initial(u"{1,2,3,4}");
    speed->CreateVariable();
    handler.InsertObjectTail(symbol, speed);
    // The variable is entered under its bare name, without the dimension, as a pin refers to it by
    // "#speed".
    symbol->AddVariableToMapList(u"speed", speed);
  }
  void TearDown() override {
    // The children go first and the use itself is deleted separately. Both must happen while the
    // handler still exists.
    handler.DeleteObjectOnlyChild(use);
    delete use;
    PgPin::TearDown();
  }
  // The pin goes into the tree before it gets its name: setting a "#" name binds at once, and the
  // binding needs the symbol above the pin. The tree owns the returned pin.
  CSvgNodePgPin *AddPin(const char16_t *variable) {
    auto *pin = static_cast<CSvgNodePgPin *>(handler.CreateSvgObjectType(DEF_NODE_PG_PIN, nullptr));
    handler.InsertObjectTail(symbol, pin);
    pin->SetAttribute(u"variable", variable);
    return pin;
  }
  CSvgHandler handler;
  CSvgNodeBase *use = nullptr;
  CSvgNodeSymbol *symbol = nullptr;
  CSvgNodePgAttribute *speed = nullptr;
};

TEST_F(PgPinInSymbol, AReferencePinBorrowsWhatItNamesAndNoMore) {
  CSvgNodePgPin *whole = AddPin(u"#speed");
  EXPECT_TRUE(whole->GetInterface());
  EXPECT_EQ(whole->GetValuePointer(), speed->GetValuePointer());
  EXPECT_EQ(whole->GetAllocSize(), 16);

  CSvgNodePgPin *wide = AddPin(u"#speed[8]");
  EXPECT_EQ(wide->GetValuePointer(), speed->GetValuePointer());
  EXPECT_EQ(wide->GetAllocSize(), 16) << "eight elements of the pin do not stretch four";
  EXPECT_EQ(wide->GetArraySize(), 8);
  EXPECT_EQ(Value(*wide, 3), u"4");
  EXPECT_EQ(Value(*wide, 4), u"") << "past the variable it refers to";
  // Index 5 lies inside the pin's eight elements but outside the borrowed four, so the write is
  // dropped; index 0 goes through to the symbol's variable.
  wide->SetValue(u"99", 5);
  wide->SetValue(u"7", 0);
  EXPECT_EQ(speed->GetValues(), u"7,2,3,4");
  EXPECT_FALSE(wide->SetValueByName(u"x[6]", u"1", false));

  // The report names the use's id, u1, since that is what tells one instance of a symbol from
  // another.
  AddPin(u"#missing");
  EXPECT_TRUE(Reported(u"error : The pin reference variable(#missing) was not found in the "
                       u"symbol node(u1)."));
}

TEST_F(PgPinInSymbol, LoadingLeavesBindingToThePage) {
  auto *pin = static_cast<CSvgNodePgPin *>(handler.CreateSvgObjectType(DEF_NODE_PG_PIN, nullptr));
  handler.InsertObjectTail(symbol, pin);
  // Makes it an interface pin by hand, as the name "plain" has no "#" to do so; the update then
  // has to report the name instead of binding it.
  pin->SetInterface(DEF_INT, nullptr, 0, nullptr);
  pin->Set_variable(u"plain");
  pin->UpdatePinInterfaceVariable();
  EXPECT_TRUE(Reported(
      u"error : The reference variable must contain a # in the first character.(plain, u1)"));
  EXPECT_EQ(pin->GetUseId(), u"u1");
}

TEST_F(PgPinInSymbol, StructureMembersDeclaredAsPageVariables) {
  CSvgNodePgPin *pin = AddPin(u"global");
  auto *declaration =
      static_cast<CSvgNodePgStruct *>(handler.CreateSvgObjectType(DEF_NODE_PG_STRUCT, nullptr));
  // The declaration hangs under the pin and the member under the declaration; the path
  // "global.rate" is resolved down this tree to the member's own memory, not to a copy.
  handler.InsertObjectTail(pin, declaration);
  auto *member = static_cast<CSvgNodePgAttribute *>(
      handler.CreateSvgObjectType(DEF_NODE_PG_ATTRIBUTE, nullptr));
  member->Set_type(u"float");
  member->Set_variable(u"rate");
  member->CreateVariable();
  handler.InsertObjectTail(declaration, member);
  VariableStruct var;
  ASSERT_TRUE(pin->GetStructPointerAndType(u"global.rate", &var));
  EXPECT_EQ(var.pValue, member->GetValuePointer());
  EXPECT_EQ(var.type, DEF_FLOAT);
  // The pin's name alone picks no member, so the lookup fails and says that a parameter is needed.
  EXPECT_FALSE(pin->GetStructPointerAndType(u"global", &var));
  EXPECT_TRUE(Shown(u"error : global : Global Variable need append parameter."));
}

class PgPinStruct : public PgPin {
protected:
  void SetUp() override {
    PgPin::SetUp();
    // The type is declared before a test makes a pin, because the pin's size and first values come
    // from it. Member a starts at 1, so a fresh Pair reads as 1 and an empty text.
    item = Declare(u"Pair", {ValueMember(DEF_INT, u"int", u"a", u"", u"1"),
                             ValueMember(DEF_STRING, u"string", u"s")});
  }
  StructItem *item = nullptr;
};

TEST_F(PgPinStruct, StructurePinsKeepTheirSavedValue) {
  auto pin = Make(u"Pair", u"p[2]", nullptr);
  EXPECT_EQ(pin->GetAllocSize(), 2 * item->size);
  EXPECT_EQ(pin->GetStructInitialValue(), u"1,\"\",1,\"\"");
  // Commas and semicolons both end a field, while a comma inside quotes belongs to the text: the
  // four fields are 5, "x,y", 6 and z. Written back, the separators are all commas, and z needs no
  // quotes.
  pin->SetInitialValue(u"{5,\"x,y\";6,z}");
  EXPECT_EQ(pin->GetStructInitialValue(), u"5,\"x,y\",6,z");
  const std::u16string saved = SavedText(*pin);
  EXPECT_EQ(saved, u" type=\"Pair\" variable=\"p[2]\" pin-type=\"input\""
                   u" initial=\"5,&quot;x,y&quot;,6,z\"");
  // Works only after the save above, which stored the current value as the initial text. This is
  // the round trip of a page: saved value in, same structure out.
  auto loaded = Make(u"Pair", u"p[2]", pin->Get_initial());
  EXPECT_EQ(loaded->GetStructInitialValue(), u"5,\"x,y\",6,z");

  CSvgNodePgPin clone;
  clone.Clone(pin.get());
  EXPECT_EQ(clone.GetStructInitialValue(), u"5,\"x,y\",6,z");
  // The clone has equal values in memory of its own, so either pin can be destroyed without
  // touching the other.
  EXPECT_NE(clone.GetValuePointer(), pin->GetValuePointer());

  VariableStruct var;
  ASSERT_TRUE(pin->GetVariablePointer(u"p[1].a", &var));
  int a = 0;
  // Copied out by bytes, so the read does not depend on how the member is aligned inside the
  // structure.
  std::memcpy(&a, var.pValue, sizeof a);
  EXPECT_EQ(a, 6);
  EXPECT_TRUE(pin->SetValueByName(u"p[0].s", u"new", false));
  EXPECT_EQ(pin->GetStructInitialValue(), u"5,new,6,z");
}

TEST_F(PgPin, DestroyingAPinUnbindsItsLinks) {
  auto source = Make(u"int", u"out", u"3");
  auto target = Make(u"int", u"in", u"0");
  CSvgNodePgLink link;
  link.SetFromPin(source.get());
  link.SetToPin(target.get());
  // The tie is kept on both sides and set up by hand here: the link knows its pins, and each pin
  // lists the link. The pin's destructor finds the links to unbind through that list, so a link
  // missing from it would keep a dangling pointer. Adding the same link twice is refused.
  source->AddLinkObject(&link);
  target->AddLinkObject(&link);
  EXPECT_FALSE(source->AddLinkObject(&link));
  ASSERT_TRUE(link.UpdateInterface());
  EXPECT_EQ(Value(*target, 0), u"3");
  source.reset();
  EXPECT_EQ(link.GetFromPin(), nullptr);
  EXPECT_EQ(link.GetFromAddress(), nullptr);
  // With its source gone the link must fail quietly: no copy from freed memory and no message
  // shown.
  EXPECT_FALSE(link.UpdateInterface());
  EXPECT_EQ(ShownCount(), 0u);
}

} // namespace

// Pin values in a saved page: the lines its symbol instance writes and the side file's blocks.
class PgPinPage : public PgPin {
protected:
  // Opens the handler's root pointer to the fixture, so a page can be built in memory without
  // loading a file.
  class Page : public CSvgHandler {
  public:
    void SetRoot(CSvgNodeBase *root) { m_pRootObject = root; }
  };

  void SetUp() override {
    PgPin::SetUp();
    CSvgNodeBase *root = page.CreateSvgObjectType(DEF_NODE_SVG, nullptr);
    root->Set_id(u"page");
    page.SetRoot(root);
    CSvgNodeBase *use = page.CreateSvgObjectType(DEF_NODE_USE, nullptr);
    use->Set_id(u"u1");
    use->Set_type(u"logic");
    page.InsertObjectTail(root, use);
    symbol = page.CreateSvgObjectType(DEF_NODE_SYMBOL, nullptr);
    page.InsertObjectTail(use, symbol);
  }
  void TearDown() override { PgPin::TearDown(); }
  // Unlike the symbol fixture's helper, this one may create the memory before inserting the pin,
  // as its names are plain and need no symbol above them.
  CSvgNodePgPin *AddPin(const char16_t *type, const char16_t *variable) {
    auto *pin = static_cast<CSvgNodePgPin *>(page.CreateSvgObjectType(DEF_NODE_PG_PIN, nullptr));
    pin->Set_type(type);
    pin->Set_variable(variable);
    pin->CreateVariable();
    page.InsertObjectTail(symbol, pin);
    return pin;
  }
  // Saves the page and gives the page file's and the side file's bytes.
  void Save(std::vector<unsigned char> &pageBytes, std::vector<unsigned char> &sideBytes) {
    const std::filesystem::path path = folder / "pins.svg";
    ASSERT_TRUE(page.SaveSvgFile(qm::FromUtf8(path.string())));
    pageBytes = ReadBytes(path);
    sideBytes = ReadBytes(qm::test::SideFileOf(path));
  }
  // A file that cannot be opened reads as no bytes, so an empty result stands for a missing side
  // file. An existing but empty file would look the same, which is why one test also counts the
  // folder's entries.
  static std::vector<unsigned char> ReadBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::vector<unsigned char> Golden(const char *name) {
    return ReadBytes(std::filesystem::path(QM_FIXTURES_DIR) / "pages" / name);
  }
  // Skips the two bytes of the byte order mark and joins each pair with the low byte first: 3C 00
  // becomes "<". An odd last byte is ignored.
  static std::u16string TextOf(const std::vector<unsigned char> &bytes) {
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text;
  }

  // Must stay above the folder path, which is initialised from it; members are initialised in the
  // order they are declared.
  qm::test::TempFolder temp{"pin-page"};
  const std::filesystem::path folder = temp.Path();
  Page page;
  CSvgNodeBase *symbol = nullptr;
};

TEST_F(PgPinPage, GoldenInlineIntPin) {
  AddPin(u"int", u"count")->SetValue(u"42", 0);
  std::vector<unsigned char> pageBytes, sideBytes;
  Save(pageBytes, sideBytes);
  EXPECT_EQ(pageBytes, Golden("pin_inline_int.svg"));
  EXPECT_TRUE(sideBytes.empty()) << "a page without large pins keeps no side file";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(PgPinPage, GoldenBinaryIntPin) {
  CSvgNodePgPin *pin = AddPin(u"int", u"samples[101]");
  // The digits 0 to 9 repeat over 101 elements, one more than is still written inline, so the
  // values move to the side file: 101 * 4 = 404 bytes, identical to the pin's memory.
  for (int i = 0; i < 101; ++i)
    pin->SetValue(CString(std::u16string(1, char16_t(u'0' + i % 10))), i);
  std::vector<unsigned char> pageBytes, sideBytes;
  Save(pageBytes, sideBytes);
  EXPECT_EQ(pageBytes, Golden("pin_binary_int.svg"));
  ASSERT_EQ(sideBytes.size(), 404u);
  EXPECT_EQ(std::memcmp(sideBytes.data(), pin->GetValuePointer(), 404), 0);
}

TEST_F(PgPinPage, GoldenInlineStringPin) {
  CSvgNodePgPin *pin = AddPin(u"string", u"names[500]");
  // Elements 0, 100, 200, 300 and 400 contain a comma, so the inline text must keep them apart
  // from the separators. Strings stay inline even at 500 elements.
  for (int i = 0; i < 500; ++i)
    pin->SetValue(i % 100 == 0 ? u"a,b" : u"n", i);
  std::vector<unsigned char> pageBytes, sideBytes;
  Save(pageBytes, sideBytes);
  EXPECT_EQ(pageBytes, Golden("pin_inline_string.svg"));
  EXPECT_TRUE(sideBytes.empty());
}

TEST_F(PgPinPage, SideFileThresholdsAndPositions) {
  StructItem *pair = Declare(
      u"Pair", {ValueMember(DEF_INT, u"int", u"a"), ValueMember(DEF_DOUBLE, u"double", u"b")});
  // Pairs sit on both sides of each limit: 100 ints stay inline and 101 do not, 10 structures stay
  // inline and 11 do not. The last column is the block size each pin adds to the side file, 0 for
  // an inline one.
  const struct {
    const char16_t *type;
    const char16_t *variable;
    bool binary;
    size_t bytes;
  } pins[] = {
      {u"int", u"i100[100]", false, 0},     {u"int", u"i101[101]", true, 404},
      {u"Pair", u"s10[10]", false, 0},      {u"Pair", u"s11[11]", true, 11 * 12},
      {u"double", u"d101[101]", true, 808}, {u"bool", u"b101[101]", true, 101},
      {u"string", u"t101[101]", false, 0},
  };
  // The 11 * 12 in the table holds only if int and double are packed without padding, 4 + 8 bytes.
  ASSERT_EQ(pair->size, 12);
  for (const auto &p : pins)
    AddPin(p.type, p.variable);
  std::vector<unsigned char> pageBytes, sideBytes;
  Save(pageBytes, sideBytes);
  const std::u16string text = TextOf(pageBytes);
  size_t position = 0;
  for (const auto &p : pins) {
    SCOPED_TRACE(std::u16string(p.variable).size());
    const std::u16string variable =
        u"<pg-set-pin variable=\"#" + std::u16string(p.variable) + u"\"";
    const size_t at = text.find(variable);
    ASSERT_NE(at, std::u16string::npos);
    // Cuts out this one element up to its end, so an attribute of a following pin cannot satisfy
    // the checks.
    const std::u16string line = text.substr(at, text.find(u"/>", at) - at);
    if (!p.binary) {
      EXPECT_NE(line.find(u" value=\""), std::u16string::npos);
      continue;
    }
    CString pos;
    pos.Format(u"binary-pos=\"%d\"", static_cast<int>(position));
    EXPECT_NE(line.find(pos.View()), std::u16string::npos);
    // Only binary pins move the position, and their blocks follow one another without gaps in page
    // order: 0, 404, 404 + 132 = 536 and 536 + 808 = 1344, with the file ending at 1445.
    position += p.bytes;
  }
  EXPECT_EQ(sideBytes.size(), position);
}
