/*
 * Runs single transfer passes between hand-built ends and compares the target value, the reports
 * and the device events with what is expected. An end is a pin made from a type, a variable and an
 * initial text, or another link that carries a structure value. The first pass binds the ends and
 * transfers; many tests then change a value, a binding or a device and run another pass, where an
 * address or conversion wrongly kept would show. Links and ends hold plain pointers to one
 * another, so the lists and the order of destruction matter throughout.
 */
#include "sdk/svg/SvgNodePgLink.h"

#include "sdk/core/JsonBuilder.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Tests hold pins and links in separate owners because a link owns neither of its pins. A pin
// declared before the link outlives it; one declared after it goes first and must be able to reach
// the link through its list, or be detached by hand.
class PgLink : public ValueNodeTest {
protected:
  // The variable may carry an array size, as in a[3], and the initial text is then a list in
  // braces such as {1,2,3}. With an empty initial text an int pin reads 0.
  std::unique_ptr<CSvgNodePgPin> Pin(const char16_t *type, const char16_t *variable,
                                     const char16_t *initial) {
    auto pin = std::make_unique<CSvgNodePgPin>();
    pin->Set_type(type);
    pin->Set_variable(variable);
    pin->Set_initial(initial);
    // Comes last because the value is built from the type, the array size and the initial text set
    // above.
    pin->CreateVariable();
    return pin;
  }
  // A link between two pins, listed by both as the page's binding does it.
  std::unique_ptr<CSvgNodePgLink> Join(CSvgNodePgPin *from, CSvgNodePgPin *to) {
    auto link = std::make_unique<CSvgNodePgLink>();
    // The ids A and B name no real nodes. They serve the report texts, where a link from pin a to
    // pin b reads "A.a -> B.b".
    link->SetAttribute(u"id", u"L1");
    link->SetAttribute(u"from-id", u"A");
    link->SetAttribute(u"param-from", from->Get_variable());
    link->SetAttribute(u"to-id", u"B");
    link->SetAttribute(u"param-to", to->Get_variable());
    // The pins follow the parameters because setting a parameter unbinds its end. No address is
    // taken yet; the first pass resolves it from the pin.
    link->SetFromPin(from);
    link->SetToPin(to);
    // Through this list a pin reaches the link when its value moves to other memory or the pin is
    // deleted, so that the link does not go on using the old address.
    from->AddLinkObject(link.get());
    to->AddLinkObject(link.get());
    return link;
  }
  // Gives the elements separated by commas and without braces: a pin created from {1,2,3} reads
  // 1,2,3.
  static std::u16string Values(CSvgNodePgPin &pin) {
    return std::u16string(pin.GetValues().View());
  }
};

// The column "copied" is the target after the first pass, "zero" the target after element 0 of the
// source became 0. For the double array that is 1,2,3 and then 0,2,3. A float of 2.75 arrives in
// an int as 2, cut and not rounded, and a bool reads back in capitals whatever the case of its
// initial text.
TEST_F(PgLink, CopiesEqualTypesAndConvertsOthersThroughText) {
  const struct {
    const char16_t *fromType;
    const char16_t *from;
    const char16_t *toType;
    const char16_t *to;
    const char16_t *initial;
    std::u16string copied;
    std::u16string zero;
  } cases[] = {
      {u"int", u"a", u"int", u"b", u"7", u"7", u"0"},
      {u"int", u"a", u"float", u"b", u"7", u"7", u"0"},
      {u"float", u"a", u"int", u"b", u"2.75", u"2", u"0"},
      {u"double", u"a[3]", u"int", u"b[3]", u"{1,2,3}", u"1,2,3", u"0,2,3"},
      {u"short", u"a[3]", u"float", u"b[3]", u"{4,-5,6}", u"4,-5,6", u"0,-5,6"},
      {u"int", u"a", u"string", u"b", u"12", u"12", u"0"},
      {u"string", u"a[2]", u"string", u"b[2]", u"{x,y}", u"x,y", u"0,y"},
      {u"bool", u"a", u"bool", u"b", u"true", u"TRUE", u"FALSE"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    auto from = Pin(c.fromType, c.from, c.initial);
    auto to = Pin(c.toType, c.to, u"");
    auto link = Join(from.get(), to.get());
    EXPECT_TRUE(link->UpdateInterface());
    EXPECT_EQ(Values(*to), c.copied);
    // Writes one element, so in the array cases the others must arrive unchanged beside the new
    // one.
    from->SetValue(u"0", 0);
    EXPECT_TRUE(link->UpdateInterface()) << "every pass copies again";
    EXPECT_EQ(Values(*to), c.zero);
  }
  EXPECT_EQ(ShownCount(), 0u);
}

// The passes after the first repeat the transfer that the first found for the bound ends, a
// copy or a conversion of every element, and follow the source value by value; binding an end
// anew takes the new end from the next pass on and leaves the old one alone.
TEST_F(PgLink, RepeatedPassesFollowTheSourceAndEveryRebinding) {
  // The pairs are chosen by the way they travel: int to int is a copy of 4 bytes, double and long
  // long to themselves are copies of 8, and pairs of different types need a conversion. The int
  // array has equal types but 12 bytes, which neither fixed-size copy covers.
  const struct {
    const char16_t *fromType;
    const char16_t *toType;
    bool array;
  } cases[] = {
      {u"int", u"int", false},
      {u"double", u"double", false},
      {u"long long", u"long long", false},
      {u"int", u"float", false},
      {u"short", u"long long", false},
      {u"long long", u"double", false},
      {u"short", u"double", true},
      {u"int", u"float", true},
      {u"int", u"int", true},
      {u"float", u"int", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    const char16_t *shape = c.array ? u"v[3]" : u"v";
    auto values = [&c](const char16_t *scalar, const char16_t *array) {
      return std::u16string(c.array ? array : scalar);
    };
    // All four pins have the same shape, so the sizes fit after each rebinding and a wrong result
    // can only come from a stale binding.
    auto from = Pin(c.fromType, shape, c.array ? u"{1,2,3}" : u"7");
    auto to = Pin(c.toType, shape, u"");
    auto otherFrom = Pin(c.fromType, shape, c.array ? u"{4,5,6}" : u"4");
    // The new target is a double in every case, so moving to it usually changes the type as well
    // as the address. Four bytes copied from an int 8 would not read as 8 in a double.
    auto otherTo = Pin(u"double", shape, u"");
    auto link = Join(from.get(), to.get());
    EXPECT_TRUE(link->UpdateInterface());
    EXPECT_EQ(Values(*to), values(u"7", u"1,2,3"));
    for (int pass = 0; pass < 2; ++pass) {
      // The negative value shows whether a conversion keeps the sign, for instance when a short is
      // widened to a long long.
      from->SetValue(pass == 0 ? u"-9" : u"8", 0);
      EXPECT_TRUE(link->UpdateInterface());
      EXPECT_EQ(Values(*to), pass == 0 ? values(u"-9", u"-9,2,3") : values(u"8", u"8,2,3"));
    }

    // A link is moved in three steps: off the old pin's list, onto the new pin, into the new pin's
    // list. Without the first step the old pin would still count the link as its own.
    to->DeleteLinkObject(link.get());
    link->SetToPin(otherTo.get());
    otherTo->AddLinkObject(link.get());
    // Marks the old target. A pass that still wrote to its address would replace the 5 with the
    // source's 8.
    to->SetValue(u"5", 0);
    EXPECT_TRUE(link->UpdateInterface());
    EXPECT_EQ(Values(*otherTo), values(u"8", u"8,2,3"));
    EXPECT_EQ(std::u16string(to->GetValue(0)), u"5") << "the old target is left alone";

    from->DeleteLinkObject(link.get());
    link->SetFromPin(otherFrom.get());
    otherFrom->AddLinkObject(link.get());
    // Marks the old source in the same way: a 3 in the target would mean that the pass still reads
    // the pin it was taken from.
    from->SetValue(u"3", 0);
    EXPECT_TRUE(link->UpdateInterface());
    EXPECT_EQ(Values(*otherTo), values(u"4", u"4,5,6"));
    otherFrom->SetValue(u"-1", 0);
    EXPECT_TRUE(link->UpdateInterface());
    EXPECT_EQ(Values(*otherTo), values(u"-1", u"-1,5,6"));
  }
  EXPECT_EQ(ShownCount(), 0u);
  EXPECT_TRUE(project.GetReports().empty());
}

// Three ints are 12 bytes and four are 16, so nothing is copied, not even the elements that would
// fit. The target keeps its nines, and five failing passes leave one report.
TEST_F(PgLink, ASizeMismatchIsReportedOncePerCondition) {
  auto from = Pin(u"int", u"a[3]", u"{1,2,3}");
  auto to = Pin(u"int", u"b[4]", u"{9,9,9,9}");
  auto link = Join(from.get(), to.get());
  const CString report = u"error : A.a -> B.b Allocation size is not equal.";
  for (int pass = 0; pass < 5; ++pass)
    EXPECT_FALSE(link->UpdateInterface());
  EXPECT_EQ(ReportCount(report), 1);
  EXPECT_EQ(project.GetReports().back().object, u"L1");
  EXPECT_EQ(Values(*to), u"9,9,9,9");

  // A target of the right size changes the link's condition: the pass succeeds, and the same
  // mismatch afterwards counts as a new failure.
  auto fits = Pin(u"int", u"c[3]", u"");
  link->SetToPin(fits.get());
  EXPECT_TRUE(link->UpdateInterface());
  EXPECT_EQ(Values(*fits), u"1,2,3");
  link->SetToPin(to.get());
  EXPECT_FALSE(link->UpdateInterface());
  EXPECT_EQ(ReportCount(report), 2) << "reported again once the condition came back";
  EXPECT_EQ(ShownCount(), 0u) << "a run-time pass never waits on a message box";
  // Locals are destroyed in reverse order, so the pin "fits" goes before the link. The link is
  // therefore taken off both lists and left without a target while all of them still exist.
  to->DeleteLinkObject(link.get());
  fits->DeleteLinkObject(link.get());
  link->SetToPin(nullptr);
}

// Only one direction is refused: a string does not go into an int, while an int goes into a
// string, as the conversion cases above show. The refused pass leaves the 5 in place and is
// reported once for two tries.
TEST_F(PgLink, StringsAndStructuresDoNotMixWithOtherTypes) {
  auto text = Pin(u"string", u"s", u"abc");
  auto number = Pin(u"int", u"n", u"5");
  auto link = Join(text.get(), number.get());
  EXPECT_FALSE(link->UpdateInterface());
  EXPECT_FALSE(link->UpdateInterface());
  EXPECT_EQ(ReportCount(u"error : string A.s -> int B.n Types of different string can not assign "
                        u"values."),
            1);
  EXPECT_EQ(std::u16string(number->GetValue(0)), u"5");

  // Unlike three ints onto four, two strings onto three are no failure: the pass returns true,
  // writes no report and leaves x,y,z as it was.
  auto two = Pin(u"string", u"s[2]", u"{a,b}");
  auto three = Pin(u"string", u"t[3]", u"{x,y,z}");
  auto strings = Join(two.get(), three.get());
  // The refused pair above has already left a report, so the count is compared with this one and
  // not with zero.
  const size_t reports = project.GetReports().size();
  EXPECT_TRUE(strings->UpdateInterface());
  EXPECT_EQ(Values(*three), u"x,y,z");
  EXPECT_EQ(project.GetReports().size(), reports)
      << "different string counts copy nothing, quietly";
}

// A link without ends, and then one with a source but no target, returns false without a report,
// since a page may run passes before its links are bound.
TEST_F(PgLink, AnUnboundEndLeavesTheLinkIdle) {
  CSvgNodePgLink link;
  EXPECT_FALSE(link.UpdateInterface());
  EXPECT_FALSE(link.UpdateLinkFrom());
  auto pin = Pin(u"int", u"a", u"1");
  link.SetFromPin(pin.get());
  EXPECT_FALSE(link.UpdateInterface());
  // The pin is declared after the link and goes first, and it never listed the link, so it could
  // not unbind it. The link has to let go of it here.
  link.SetFromPin(nullptr);
  EXPECT_TRUE(project.GetReports().empty());
}

// A pin whose value moves to other memory (its own freed for a borrowed block) takes its links
// along: the next pass reads and writes the new value, never the freed one.
TEST_F(PgLink, AnEndPinsValueMovedToOtherMemoryIsFollowed) {
  for (const bool sourceMoves : {true, false}) {
    SCOPED_TRACE(sourceMoves ? "source pin moved" : "target pin moved");
    auto from = Pin(u"int", u"a", u"7");
    auto to = Pin(u"int", u"b", u"");
    auto link = Join(from.get(), to.get());
    ASSERT_TRUE(link->UpdateInterface());
    ASSERT_EQ(std::u16string(to->GetValue(0)), u"7");

    // Starts at a value the link would not produce: 9 must reach the target when the source moves,
    // and 0 must become 7 when the target does.
    int borrowed = sourceMoves ? 9 : 0;
    (sourceMoves ? from : to)->SetInterface(DEF_INT, &borrowed, sizeof borrowed, nullptr);
    ASSERT_TRUE(link->UpdateInterface());
    if (sourceMoves)
      EXPECT_EQ(std::u16string(to->GetValue(0)), u"9");
    else
      EXPECT_EQ(borrowed, 7);
  }
}

// The device receives the variable's name and its new value as text, while the pin's borrowed
// memory is written as for any other target.
TEST_F(PgLink, DeviceTargetsReceiveTheirValueAsJson) {
  SlaveDeviceStruct device;
  device.key = u"plc";
  // Contact times are seconds since the epoch. With a current time the device counts as present
  // and is sent events.
  device.lastContact = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  int tag = 0;
  auto from = Pin(u"int", u"a", u"42");
  auto to = Pin(u"int", u"speed", u"");
  to->SetInterface(DEF_INT, &tag, sizeof tag, &device);
  auto link = Join(from.get(), to.get());
  ASSERT_TRUE(link->UpdateInterface());
  EXPECT_EQ(tag, 42);
  CJsonBuilder expected;
  expected.AddValue(u"VARIABLE", u"speed");
  expected.AddValue(u"SETVALUE", u"42");
  EXPECT_EQ(device.events[0], expected.GetJson());
  EXPECT_EQ(device.nextEvent, 1);

  // A minute without contact makes the device silent. The pass still succeeds, but the event
  // queued before is cleared too and the next index goes from 1 back to 0.
  device.lastContact -= 60;
  ASSERT_TRUE(link->UpdateInterface());
  EXPECT_TRUE(device.events[0].IsEmpty()) << "a silent device takes no events";
  EXPECT_EQ(device.nextEvent, 0);
}

// The link keeps whether its target sends to a device: a target pin on borrowed memory that
// becomes a device's after the link was bound, or stops being one, and a link moved to
// another pin are followed.
TEST_F(PgLink, DeviceSendsFollowTheTargetPin) {
  SlaveDeviceStruct device;
  device.key = u"plc";
  device.lastContact = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  int tag = 0;
  auto from = Pin(u"int", u"a", u"42");
  auto to = Pin(u"int", u"speed", u"");
  to->SetInterface(DEF_INT, &tag, sizeof tag, nullptr);
  auto link = Join(from.get(), to.get());
  ASSERT_TRUE(link->UpdateInterface());
  EXPECT_EQ(tag, 42);
  EXPECT_EQ(device.nextEvent, 0);

  // Only the device differs from the earlier call; address, type and size stay the same. A pass
  // that simply repeated its 4-byte copy would still write the tag correctly but send nothing, so
  // the link must look at the pin again.
  to->SetInterface(DEF_INT, &tag, sizeof tag, &device);
  ASSERT_TRUE(link->UpdateInterface());
  EXPECT_EQ(device.nextEvent, 1) << "the pin became the device's after the link was bound";
  to->SetInterface(DEF_INT, &tag, sizeof tag, nullptr);
  ASSERT_TRUE(link->UpdateInterface());
  EXPECT_EQ(device.nextEvent, 1) << "a pin no longer a device's sends nothing";

  int other = 0;
  auto sending = Pin(u"int", u"level", u"");
  sending->SetInterface(DEF_INT, &other, sizeof other, &device);
  auto plain = Pin(u"int", u"plain", u"");
  // The event counts are running totals for the one device: moving to the sending pin raises 1 to
  // 2, the plain pin leaves it at 2, and the return to the sending pin makes 3.
  const struct {
    CSvgNodePgPin *pin;
    int events;
  } targets[] = {{sending.get(), 2}, {plain.get(), 2}, {sending.get(), 3}};
  // Remembers which pin lists the link, so that the link can be taken off that list before it
  // moves on.
  CSvgNodePgPin *current = to.get();
  for (const auto &t : targets) {
    SCOPED_TRACE(testing::Message() << "target " << (&t - targets));
    current->DeleteLinkObject(link.get());
    link->SetToPin(t.pin);
    t.pin->AddLinkObject(link.get());
    current = t.pin;
    ASSERT_TRUE(link->UpdateInterface());
    EXPECT_EQ(std::u16string(t.pin->GetValue(0)), u"42");
    EXPECT_EQ(device.nextEvent, t.events);
  }
}

TEST_F(PgLink, AttributesAndSaving) {
  CSvgNodePgLink link;
  EXPECT_EQ(link.Get_pg_type(), DEF_NODE_PG_LINK);
  // The attribute is recognised, hence true, but its value counts only in lower case: "TRUE"
  // leaves the link visible. An unknown name such as "from" returns false.
  EXPECT_TRUE(link.SetAttribute(u"hidden", u"TRUE"));
  EXPECT_FALSE(link.Get_hidden());
  EXPECT_FALSE(link.SetAttribute(u"from", u"x"));
  link.SetAttribute(u"id", u"L");
  link.SetAttribute(u"from-id", u"u1");
  link.SetAttribute(u"param-from", u"a&b");
  link.SetAttribute(u"to-id", u"u2");
  link.SetAttribute(u"param-to", u"in");
  // Hidden and the four positions are left out while they have their defaults, and the ampersand
  // is escaped as the file format requires.
  EXPECT_EQ(SavedText(link),
            u" id=\"L\" from-id=\"u1\" param-from=\"a&amp;b\" to-id=\"u2\" param-to=\"in\"");
  // The number is read up to the first character that does not belong to it, so 2.5x gives 2.5.
  // The next saved text holds all four positions, the zero ones included.
  link.SetAttribute(u"to-posy", u"2.5x");
  link.SetAttribute(u"hidden", u"true");
  EXPECT_EQ(SavedText(link),
            u" id=\"L\" from-id=\"u1\" param-from=\"a&amp;b\" to-id=\"u2\" param-to=\"in\""
            u" hidden=\"true\" from-posx=\"0.000000\" from-posy=\"0.000000\" to-posx=\"0.000000\""
            u" to-posy=\"2.500000\"");

  CSvgNodePgLink node;
  node.Set_id(u"u9");
  link.SetFromObject(&node);
  EXPECT_EQ(std::u16string(link.Get_from_id()), u"u9") << "refreshed from the bound node";
  // The node is declared after the link and so is destroyed before it; the link must not keep
  // pointing at it.
  link.SetFromObject(nullptr);
}

// An end id or parameter cut to its field would name another object once saved: a text that
// does not fit is refused and reported where it enters, and the field keeps what it held.
TEST_F(PgLink, EndTextsTooLongForTheirFieldsAreRefused) {
  CSvgNodePgLink link;
  link.SetAttribute(u"id", u"L");
  for (const char16_t *field : {u"from-id", u"param-from", u"to-id", u"param-to"}) {
    SCOPED_TRACE(qm::ToUtf8(field));
    EXPECT_TRUE(link.SetAttribute(field, u"kept"));
    // The longest text that fits: the fields hold 64 units, one of them for the terminator. One
    // more character makes a text that is refused.
    const CString fits(u'f', 63);
    EXPECT_TRUE(link.SetAttribute(field, fits));
    const CString tooLong = fits + u"g";
    link.SetAttribute(field, tooLong);
    CString report;
    report.Format(u"error : Link (L) - The %s is longer than 63 characters; it is refused.(%s)",
                  CString(field), tooLong);
    EXPECT_TRUE(Reported(report));
    // The quotes at both ends make this an exact match, so a cut or lengthened text would not be
    // found.
    EXPECT_NE(SavedText(link).find(u"=\"" + std::u16string(fits.View()) + u"\""),
              std::u16string::npos);
    EXPECT_EQ(SavedText(link).find(tooLong.View()), std::u16string::npos);
  }
  EXPECT_FALSE(link.Set_to_id(CString(u'x', 80)));
  EXPECT_EQ(std::u16string(link.Get_to_id()), std::u16string(63, u'f'));

  // A bound node whose id does not fit leaves the id as it was.
  CSvgNodePgLink node;
  // One character too long for the field. The getter tries to refresh from the bound node, finds
  // that its id does not fit, and returns the 63 characters kept from before.
  node.Set_id(CString(u'n', 64));
  link.SetToObject(&node);
  EXPECT_EQ(std::u16string(link.Get_to_id()), std::u16string(63, u'f'));
  link.SetToObject(nullptr);
}

// Structure types shared by the tests below. Members lie one after another without padding, so an
// 8-byte pointer behind an int starts at offset 4; the tests read the values through such fixed
// offsets.
class PgLinkStruct : public PgLink {
protected:
  void SetUp() override {
    PgLink::SetUp();
    // The initial text of the pointer names its sibling member, so by default p points at the
    // value 3 inside the same structure.
    holder = Declare(u"Holder", {ValueMember(DEF_INT, u"int", u"value", u"", u"3"),
                                 ValueMember(DEF_INT_PTR, u"int", u"*p", u"", u"value")});
    // Declared before the transfer type, which embeds it twice and needs its definition.
    param = Declare(u"Param", {ValueMember(DEF_INT, u"int", u"type"),
                               ValueMember(DEF_VOID_PTR, u"void", u"*param")});
    // Offsets follow from the member sizes: id takes bytes 0 to 7, type 8 to 31, the from pointer
    // starts at 32, the to pointer at 40 and param_from at 48.
    transfer =
        Declare(u"Transfer", {ValueMember(DEF_WCHAR_T, u"wchar_t", u"id", u"[4]"),
                              ValueMember(DEF_WCHAR_T, u"wchar_t", u"type", u"[12]"),
                              ValueMember(DEF_VOID_PTR, u"void", u"*from"),
                              ValueMember(DEF_VOID_PTR, u"void", u"*to"),
                              ValueMember(DEF_STRUCT, u"Param", u"param_from", u"", u"", param),
                              ValueMember(DEF_STRUCT, u"Param", u"param_to", u"", u"", param)});
    pair =
        Declare(u"Pair", {ValueMember(DEF_INT, u"int", u"a"), ValueMember(DEF_INT, u"int", u"b")});
  }
  // Copies the bytes because the member may lie at an offset, such as 4, that is not aligned for a
  // pointer. The result is used as an address even where the member is a void pointer.
  static int *PointerAt(void *value, int offset) {
    int *pointer = nullptr;
    std::memcpy(&pointer, static_cast<char *>(value) + offset, sizeof pointer);
    return pointer;
  }
  StructItem *holder = nullptr;
  StructItem *param = nullptr;
  StructItem *transfer = nullptr;
  StructItem *pair = nullptr;
};

// The pointer must never outlive what it points at, so both ways to end the connection are tried:
// first the link is deleted, then the source pin. Each time the pointer returns to the structure's
// own value, 3.
TEST_F(PgLinkStruct, APointerTargetPointsAtTheSourceUntilEitherGoes) {
  CSvgNodePgLink target;
  target.Set_struct(u"Holder");
  void *value = target.GetStructPointer();
  ASSERT_NE(value, nullptr);
  ASSERT_EQ(PointerAt(value, 4), static_cast<int *>(value)) << "declared default: its own value";

  auto source = Pin(u"int", u"out", u"42");
  {
    auto link = std::make_unique<CSvgNodePgLink>();
    link->SetFromPin(source.get());
    source->AddLinkObject(link.get());
    link->SetToObject(&target);
    // The parameter is written without the asterisk that the declared member name carries.
    link->Set_param_to(u"p");
    target.AddLinkObject(link.get());
    ASSERT_TRUE(link->UpdateInterface());
    EXPECT_TRUE(link->GetReferenceInterface());
    EXPECT_EQ(PointerAt(value, 4), source->GetValuePointer());
    EXPECT_EQ(*PointerAt(value, 4), 42);
    EXPECT_TRUE(link->UpdateInterface()) << "a reference link has nothing to copy";
  }
  EXPECT_EQ(PointerAt(value, 4), static_cast<int *>(value)) << "deleting the link points it back";

  auto link = std::make_unique<CSvgNodePgLink>();
  link->SetFromPin(source.get());
  source->AddLinkObject(link.get());
  link->SetToObject(&target);
  link->Set_param_to(u"p");
  target.AddLinkObject(link.get());
  ASSERT_TRUE(link->UpdateInterface());
  // The source reaches the link through its list and makes it point the target back. The link
  // itself lives on, no longer as a reference and without a source, so its next pass returns
  // false.
  source.reset();
  EXPECT_EQ(PointerAt(value, 4), static_cast<int *>(value)) << "deleting the source does too";
  EXPECT_EQ(*PointerAt(value, 4), 3);
  EXPECT_FALSE(link->GetReferenceInterface());
  EXPECT_FALSE(link->UpdateInterface());
}

// Naming a pointer member is not enough to redirect it: without a source there is no address to
// store, so the declared default stays.
TEST_F(PgLinkStruct, APointerTargetWaitsForABoundSource) {
  CSvgNodePgLink target;
  target.Set_struct(u"Holder");
  void *value = target.GetStructPointer();
  CSvgNodePgLink link;
  link.SetToObject(&target);
  link.Set_param_to(u"p");
  EXPECT_FALSE(link.UpdateInterface());
  EXPECT_EQ(PointerAt(value, 4), static_cast<int *>(value));
  target.DeleteLinkObject(&link);
}

TEST_F(PgLinkStruct, ATransferStructureDescribesBothEnds) {
  CSvgNodePgLink source;
  source.Set_struct(u"Holder");
  auto pin = Pin(u"int", u"in", u"");

  CSvgNodePgLink link;
  link.SetAttribute(u"id", u"LINK_LONG");
  link.SetAttribute(u"struct", u"Transfer");
  ASSERT_EQ(link.GetStructItem(), transfer);
  auto *value = static_cast<char *>(link.GetStructPointer());
  // The id member holds four units, so LINK_LONG fills it completely and leaves no terminator. The
  // length must be given when reading it; the type name below fits and ends normally.
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(value), 4), u"LINK") << "cut, unterminated";
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(value + 8)), u"Transfer");

  link.SetFromObject(&source);
  link.Set_param_from(u"value");
  source.AddLinkObject(&link);
  link.SetToPin(pin.get());
  pin->AddLinkObject(&link);
  ASSERT_TRUE(link.UpdateLinkFrom());
  // The sizes of the members before param_from: 8 for id, 24 for type and 16 for the two pointers,
  // together 48.
  const int paramFrom = 8 + 24 + 16;
  int code = -1;
  std::memcpy(&code, value + paramFrom, sizeof code);
  EXPECT_EQ(code, DEF_INT);
  // The source parameter is the first member of its structure, so its address equals that of the
  // whole value. The pointer lies 4 bytes into param_from, behind the type code.
  EXPECT_EQ(PointerAt(value, paramFrom + 4), source.GetStructPointer());
  EXPECT_TRUE(link.SetFromQmrObject(source.GetStructPointer()));
  EXPECT_EQ(PointerAt(value, 32), source.GetStructPointer());
  EXPECT_FALSE(source.SetFromQmrObject(nullptr)) << "Holder has no *from member";
  // The pass returns true although the pin stays at 0: the transfer structure only tells where the
  // ends are.
  EXPECT_TRUE(link.UpdateInterface()) << "a structure link moves nothing itself";
  EXPECT_EQ(std::u16string(pin->GetValue(0)), u"0");
  VariableStruct var;
  // An empty path names the whole structure value instead of one of its members.
  ASSERT_TRUE(link.GetVariablePointer(u"", &var));
  EXPECT_EQ(var.type, DEF_STRUCT);
  EXPECT_EQ(var.pValue, value);
}

TEST_F(PgLinkStruct, StructureValuesSaveInBracesAndCloneAcross) {
  CSvgNodePgLink link;
  link.SetAttribute(u"id", u"L2");
  link.SetAttribute(u"struct", u"Pair");
  link.SetAttribute(u"value", u"{1, 2}");
  // The value attribute alone is only text; this call puts it into the structure. Reading it back
  // gives {1,2}, without the space of the input.
  link.SetStructInitialValue();
  EXPECT_EQ(link.GetStructInitialValue(), u"{1,2}");
  // Changes the structure and not the stored text, yet the file receives {1,5}: saving takes the
  // current members. The second int lies at offset 4.
  EXPECT_TRUE(link.SetValueByName(u"b", u"5"));
  EXPECT_EQ(SavedText(link), u" id=\"L2\" from-id=\"\" param-from=\"\" to-id=\"\" param-to=\"\""
                             u" struct=\"Pair\" value=\"{1,5}\"");
  EXPECT_EQ(link.GetValueByOffset(4, DEF_INT), u"5");

  CSvgNodePgLink clone;
  clone.Clone(&link);
  EXPECT_EQ(clone.GetStructInitialValue(), u"{1,5}");
  // The clone must own its memory, since each link frees its structure value.
  EXPECT_NE(clone.GetStructPointer(), link.GetStructPointer());

  // An unknown type name is reported and leaves the link without a structure value, so reading
  // gives empty braces and setting a member fails.
  CSvgNodePgLink unknown;
  unknown.SetAttribute(u"struct", u"Nope");
  EXPECT_TRUE(Reported(u"error : No structure information declared. (Nope)"));
  EXPECT_EQ(unknown.GetStructPointer(), nullptr);
  EXPECT_EQ(unknown.GetStructInitialValue(), u"{}");
  EXPECT_FALSE(unknown.SetValueByName(u"a", u"1"));
}

TEST_F(PgLinkStruct, DeletingALinkUnbindsTheLinksThatLeadToIt) {
  auto middle = std::make_unique<CSvgNodePgLink>();
  middle->Set_struct(u"Pair");
  auto pin = Pin(u"int", u"in", u"");
  CSvgNodePgLink onward;
  onward.SetFromObject(middle.get());
  onward.Set_param_from(u"b");
  onward.SetToPin(pin.get());
  pin->AddLinkObject(&onward);
  // Lets the middle link find the onward link when it is deleted. Without this entry the onward
  // link would keep an address inside the freed structure value.
  middle->AddLinkObject(&onward);
  middle->SetValueByName(u"b", u"8");
  ASSERT_TRUE(onward.UpdateInterface());
  EXPECT_EQ(std::u16string(pin->GetValue(0)), u"8");
  middle.reset();
  EXPECT_EQ(onward.GetFromObject(), nullptr);
  EXPECT_EQ(onward.GetFromAddress(), nullptr);
  EXPECT_FALSE(onward.UpdateInterface());
}

} // namespace
