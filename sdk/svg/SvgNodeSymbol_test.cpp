/*
 * Tests a symbol node against GoogleTest fixtures: the structure value it holds as raw bytes, the
 * text form of that value, and its attributes, maps, link lists, cloning and interface mode. A
 * typical value test declares a structure, names it with Set_struct, builds the value with
 * CreateStruct and then reads members at fixed byte offsets, so a change in member order or
 * packing shows up as a wrong read. Instance supplies the use above the symbol, which is where the
 * symbol finds its instance id. Nodes are joined by raw pointers, so a test must detach children
 * and links before the nodes they point to go away.
 */
#include "sdk/svg/SvgNodeSymbol.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"

#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A use with its symbol copy, linked the way a page links them (the use owns nothing here).
struct Instance {
  explicit Instance(const char16_t *id) : symbol(std::make_unique<CSvgNodeSymbol>()) {
    use.Set_id(id);
    // Both directions are needed: through its parent the symbol reaches the id set on the use, and
    // through its first child the use passes UpdateQmrObjectIdAndType on to the symbol.
    symbol->SetParent(&use);
    use.SetFirstChild(symbol.get());
  }
  // The symbol copy goes first, as the page deletes children before their parent.
  ~Instance() { Destroy(); }
  // Runs twice when a test calls it before the destructor does. The second run finds the pointer
  // already empty and only clears the child link again.
  void Destroy() {
    symbol.reset();
    // Without this the use would keep the address of a deleted symbol as its first child until its
    // own destruction.
    use.SetFirstChild(nullptr);
  }
  CSvgNodeUse use;
  std::unique_ptr<CSvgNodeSymbol> symbol;
};

// The offset is in bytes and the count in 16-bit units, hence the factor 2. The result always has
// count units, with zeros kept, so a caller can check the padding after a short text as well as
// the text itself.
std::u16string WideAt(const void *base, int offset, int count) {
  std::u16string text(size_t(count), u'\0');
  std::memcpy(text.data(), static_cast<const char *>(base) + offset, size_t(count) * 2);
  return text;
}

// Copies the bytes instead of casting, because pointer members may sit at offsets that are no
// multiple of 8, such as 36 in the Tank structure.
void *PointerAt(const void *base, int offset) {
  void *pointer = nullptr;
  std::memcpy(&pointer, static_cast<const char *>(base) + offset, sizeof pointer);
  return pointer;
}

// Fixture for all tests here; the structures a test declares and the reports it checks go through
// the inherited helpers.
class SymbolNode : public ValueNodeTest {
protected:
  // id[8] and type[8] as wide-character arrays, an int, and the two join pointers.
  StructItem *DeclareTank() {
    // Members are packed without padding: id takes bytes 0 to 15, type 16 to 31, level 32 to 35,
    // from 36 to 43 and to 44 to 51. The offsets 16, 32, 36 and 44 in the tests rest on this order
    // and on 8-byte pointers.
    return Declare(u"Tank", {ValueMember(DEF_WCHAR_T, u"wchar_t", u"id", u"[8]"),
                             ValueMember(DEF_WCHAR_T, u"wchar_t", u"type", u"[8]"),
                             ValueMember(DEF_INT, u"int", u"level", u"", u"7"),
                             ValueMember(DEF_VOID_PTR, u"void", u"*from"),
                             ValueMember(DEF_VOID_PTR, u"void", u"*to")});
  }
};

TEST_F(SymbolNode, StructureValueCarriesIdTypeAndJoinPointers) {
  DeclareTank();
  Instance instance(u"T1");
  instance.symbol->Set_struct(u"Tank");
  instance.symbol->CreateStruct();
  const void *value = instance.symbol->GetStructPointer();
  ASSERT_NE(value, nullptr);
  // The id comes from the use and the type from the structure's name. Comparing all 8 units also
  // proves the unused ones are zero.
  EXPECT_EQ(WideAt(value, 0, 8), std::u16string(u"T1\0\0\0\0\0\0", 8));
  EXPECT_EQ(WideAt(value, 16, 8), std::u16string(u"Tank\0\0\0\0", 8));
  int level = 0;
  std::memcpy(&level, static_cast<const char *>(value) + 32, 4);
  EXPECT_EQ(level, 7);

  // An id longer than the member is cut to it and left without terminator.
  instance.symbol->UpdateQmrObjectIdAndType(u"ABCDEFGHIJ");
  EXPECT_EQ(WideAt(value, 0, 8), u"ABCDEFGH");
  // A shorter one leaves the rest of the member zero.
  instance.use.UpdateQmrObjectIdAndType();
  EXPECT_EQ(WideAt(value, 0, 8), std::u16string(u"T1\0\0\0\0\0\0", 8));

  // The two ints only lend distinct addresses; their values are not looked at.
  int from = 1, to = 2;
  EXPECT_TRUE(instance.symbol->SetFromQmrObject(&from));
  EXPECT_TRUE(instance.symbol->SetToQmrObject(&to));
  EXPECT_EQ(PointerAt(value, 36), &from);
  EXPECT_EQ(PointerAt(value, 44), &to);
  // The first 15 characters end right after the level. What follows would be the text of the two
  // pointers, whose addresses differ from run to run.
  EXPECT_EQ(instance.symbol->GetStructInitialValue().Left(15), u"{\"T1\",\"Tank\",7,");
}

TEST_F(SymbolNode, IdAndTypeGoOnlyIntoWideCharacterArrays) {
  // "id" as an int and "type" as a char array keep their values; a wide "type" of 2 gets "Pu".
  Declare(u"Pump", {ValueMember(DEF_INT, u"int", u"id", u"", u"5"),
                    ValueMember(DEF_CHAR, u"char", u"type", u"[4]", u"ab"),
                    ValueMember(DEF_WCHAR_T, u"wchar_t", u"type", u"[2]")});
  // The instance name differs from the structure name, so the "Pu" found below can only have come
  // from a type text that starts like "Pump", cut to two units; the instance name starts with the
  // same letters, but is the id.
  Instance instance(u"PumpInstance");
  instance.symbol->Set_struct(u"Pump");
  instance.symbol->CreateStruct();
  const char *value = static_cast<const char *>(instance.symbol->GetStructPointer());
  ASSERT_NE(value, nullptr);
  int id = 0;
  std::memcpy(&id, value, 4);
  EXPECT_EQ(id, 5);
  // The char array starts after the 4-byte id and takes 4 bytes, which puts the wide type at
  // offset 8.
  EXPECT_EQ(std::string(value + 4, 2), "ab");
  EXPECT_EQ(WideAt(value, 8, 2), u"Pu");
  // A structure without such members gets nothing written and nothing beyond.
  Declare(u"Plain", {ValueMember(DEF_INT, u"int", u"a", u"", u"3")});
  Instance plain(u"P");
  plain.symbol->Set_struct(u"Plain");
  plain.symbol->CreateStruct();
  EXPECT_EQ(plain.symbol->GetStructInitialValue(), u"{3}");
  // The structure has no "from" member, so the call has nowhere to write and returns false.
  EXPECT_FALSE(plain.symbol->SetFromQmrObject(&id));
}

TEST_F(SymbolNode, UnknownStructureGivesOneReportAndNoValue) {
  CSvgNodeSymbol symbol;
  symbol.Set_struct(u"Missing");
  symbol.CreateStruct();
  // The count matters as much as the text: a second identical report from CreateStruct would fail
  // here.
  EXPECT_EQ(ReportCount(u"error : No structure information declared. (Missing)"), 1);
  EXPECT_EQ(symbol.GetStructPointer(), nullptr);
  VariableStruct var;
  // With no value built, lookups and writes by name must fail cleanly, and the value text is an
  // empty pair of braces instead of a null.
  EXPECT_FALSE(symbol.GetVariablePointer(u"", &var));
  EXPECT_FALSE(symbol.SetValueByName(u"a", u"1", false));
  EXPECT_TRUE(Reported(u"error : No structure information is assigned.()"));
  EXPECT_EQ(symbol.GetStructInitialValue(), u"{}");
  EXPECT_TRUE(Shown(u"error : There is no definition of the structure in the structure "
                    u"Attribute node. - Missing"));
}

TEST_F(SymbolNode, ValueTextPiecesFollowTheSeparatorRules) {
  // The int members default to 9, so a 9 in a result marks a member that no piece reached. Packed,
  // a is at byte 0, p at 4, b at 12 and c at 16.
  Declare(u"Three",
          {ValueMember(DEF_INT, u"int", u"a", u"", u"9"), ValueMember(DEF_VOID_PTR, u"void", u"p"),
           ValueMember(DEF_INT, u"int", u"b", u"", u"9"),
           ValueMember(DEF_INT, u"int", u"c", u"", u"9")});
  // In "{1;2, 3, 4}" both separators split, a takes 1, p uses up 2, and b and c take 3 and 4. In
  // "{1,,2,5}" the empty piece does not count, so p uses up 2, b takes 5 and c keeps 9. If the
  // blank piece in "{1, ,2}" counted for p, b would become 2. Doubled braces are accepted, and the
  // surplus 5 and 6 are ignored.
  const struct {
    const char16_t *text;
    const char16_t *expected;
  } cases[] = {
      // The void* member takes the second piece without being written.
      {u"{1;2, 3, 4}", u"1,3,4"}, {u"{1,,2,5}", u"1,5,9"},        {u"{1, ,2}", u"1,9,9"},
      {u"{}", u"9,9,9"},          {u"{{1,2,3,4,5,6}}", u"1,3,4"},
  };
  for (const auto &c : cases) {
    // Names the input text in a failure message, since all cases share the same checks.
    SCOPED_TRACE(qm::Utf16ToUtf8(c.text));
    CSvgNodeSymbol symbol;
    symbol.Set_struct(u"Three");
    symbol.CreateStruct();
    symbol.SetStructInitialValue(c.text);
    const int *value = static_cast<const int *>(symbol.GetStructPointer());
    ASSERT_NE(value, nullptr);
    CString text;
    int a = 0, b = 0, cc = 0;
    std::memcpy(&a, value, 4);
    // The cast back to char makes 12 a byte offset; on the int pointer it would count ints.
    std::memcpy(&b, reinterpret_cast<const char *>(value) + 12, 4);
    std::memcpy(&cc, reinterpret_cast<const char *>(value) + 16, 4);
    text.Format(u"%d,%d,%d", a, b, cc);
    EXPECT_EQ(text, c.expected);
  }
}

TEST_F(SymbolNode, CharArraysAndStringsReadBackQuoted) {
  Declare(u"Texts", {ValueMember(DEF_WCHAR_T, u"wchar_t", u"label", u"[6]"),
                     ValueMember(DEF_STRING, u"string", u"names", u"[2]")});
  CSvgNodeSymbol symbol;
  symbol.Set_struct(u"Texts");
  symbol.CreateStruct();
  // The comma and the semicolon stand inside quotes, so they belong to the text and must not split
  // it. The two quoted pieces after the label fill the two elements of names.
  symbol.SetStructInitialValue(u"{\"a,b\",\"x\",\"y;z\"}");
  EXPECT_EQ(symbol.GetStructInitialValue(), u"{\"a,b\",\"x\",\"y;z\"}");
}

TEST_F(SymbolNode, AttributesAndSave) {
  CSvgNodeSymbol symbol;
  // The unit after the number is dropped on reading. Names are matched by exact case, which is why
  // "Width" is refused and leaves the width at 12.5.
  EXPECT_TRUE(symbol.SetAttribute(u"width", u"12.5px"));
  EXPECT_TRUE(symbol.SetAttribute(u"struct", u"Tank"));
  EXPECT_FALSE(symbol.SetAttribute(u"Width", u"3"));
  EXPECT_EQ(symbol.Get_width(), 12.5f);
  EXPECT_TRUE(symbol.Get_b_width());
  EXPECT_FALSE(symbol.Get_b_height());
  // Without a page the name is only stored.
  EXPECT_EQ(symbol.GetStructItem(), nullptr);
  VariableStruct var;
  EXPECT_TRUE(symbol.GetAttribute(u"width", &var));
  // Type 1 marks a float, and pValue points at a float that can be read directly.
  EXPECT_EQ(var.type, 1);
  ASSERT_NE(var.pValue, nullptr);
  EXPECT_EQ(*static_cast<float *>(var.pValue), 12.5f);
  EXPECT_TRUE(symbol.GetAttribute(u"device_connection", &var));
  EXPECT_EQ(std::u16string(var.value), u"false");
  // The struct name can be set but not read through GetAttribute; the type -1 tells the caller
  // that nothing was found.
  EXPECT_FALSE(symbol.GetAttribute(u"struct", &var));
  EXPECT_EQ(var.type, -1);
  const std::u16string saved = SavedText(symbol);
  EXPECT_NE(saved.find(u" width=\"12.50\""), std::u16string::npos);
  // Height was never given, so it is left out of the saved text; width is written with two
  // decimals.
  EXPECT_EQ(saved.find(u" height="), std::u16string::npos);
  EXPECT_NE(saved.find(u" struct=\"Tank\""), std::u16string::npos);
}

TEST_F(SymbolNode, MapsReportDuplicatesAndWrongKinds) {
  Instance instance(u"U1");
  instance.symbol->Set_id(u"Tank");
  CSvgNodePgPin pin;
  CSvgNodeBase plain;
  EXPECT_TRUE(instance.symbol->AddObjectToMapList(u"p1", &pin));
  // A taken key refuses even a different object, and the first entry stays in place.
  EXPECT_FALSE(instance.symbol->AddObjectToMapList(u"p1", &plain));
  EXPECT_EQ(instance.symbol->GetObjectFromMapList(u"p1"), &pin);
  EXPECT_TRUE(Reported(u"error : (Symbol) Exist Object Id ; p1"));
  // The report names the use's id, not the symbol's own id "Tank", so it points at the instance
  // concerned.
  EXPECT_EQ(project.GetReports().back().object, u"#U1");

  // The variable map accepts the pin but turns away a plain node, even under a free key.
  EXPECT_FALSE(instance.symbol->AddVariableToMapList(u"x", &plain));
  EXPECT_TRUE(instance.symbol->AddVariableToMapList(u"in", &pin));
  EXPECT_FALSE(instance.symbol->AddVariableToMapList(u"in", &pin));
  EXPECT_TRUE(Reported(u"error : (Symbol) Exist Map Varialbe Id : in"));
  EXPECT_TRUE(instance.symbol->DelVariableFromMapList(u"in", &pin));
  EXPECT_FALSE(instance.symbol->DelVariableFromMapList(u"in", &pin));
  EXPECT_FALSE(instance.symbol->DelObjectFromMapList(u"none"));
  EXPECT_TRUE(Reported(u"error : (Symbol) Not Del Variable : none"));
}

TEST_F(SymbolNode, PageVariableNodeFollowsInstancePaths) {
  CSvgNodeSymbol outer;
  Instance inner(u"inst");
  CSvgNodePgAttribute x;
  x.Set_pg_type(DEF_NODE_PG_ATTRIBUTE);
  inner.symbol->AddVariableToMapList(u"x", &x);
  outer.AddObjectToMapList(u"inst", &inner.use);
  CSvgNodeBase rect;
  outer.AddObjectToMapList(u"rect", &rect);
  // The part before the dot is looked up among the outer symbol's objects, and the rest among the
  // variables of the symbol below that use. An empty first part finds nothing, and neither does
  // one naming a node that is not a use. Without a dot the symbol's own variables are searched, as
  // the last check shows.
  EXPECT_EQ(outer.GetPageVariableNode(u"inst.x"), &x);
  EXPECT_EQ(outer.GetPageVariableNode(u".x"), nullptr);
  EXPECT_EQ(outer.GetPageVariableNode(u"rect.x"), nullptr);
  EXPECT_EQ(inner.symbol->GetPageVariableNode(u"x"), &x);
}

TEST_F(SymbolNode, LinkAndGlueListsHoldEachEntryOnce) {
  CSvgNodeSymbol symbol;
  CSvgNodePgLink link, other;
  EXPECT_TRUE(symbol.AddLinkObject(&link));
  EXPECT_FALSE(symbol.AddLinkObject(&link));
  EXPECT_EQ(symbol.GetLinkList()->size(), 1u);
  // Modifying succeeds only for an entry that is in the list; the glue list below gives false once
  // its entry is deleted.
  EXPECT_TRUE(symbol.ModifyLinkObject(&link, u"", u""));
  EXPECT_FALSE(symbol.DeleteLinkObject(&other));
  EXPECT_TRUE(symbol.DeleteLinkObject(&link));
  CSvgNodeUse use;
  EXPECT_TRUE(symbol.AddGlueObject(&use));
  EXPECT_FALSE(symbol.AddGlueObject(&use));
  EXPECT_TRUE(symbol.DeleteGlueObject(&use));
  EXPECT_FALSE(symbol.ModifyGlueObject(&use, u"", u""));
}

TEST_F(SymbolNode, DestroyingAnInstanceClearsBothEndsOfItsLinksAndItsGlue) {
  DeclareTank();
  auto instance = std::make_unique<Instance>(u"T1");
  instance->symbol->Set_struct(u"Tank");
  instance->symbol->CreateStruct();
  CSvgNodePgLink loop;
  // Both ends lie on the same use, so clearing just one end per link would leave the other set.
  loop.SetFromObject(&instance->use);
  loop.SetToObject(&instance->use);
  instance->symbol->AddLinkObject(&loop);
  Instance glued(u"G1");
  glued.symbol->Set_struct(u"Tank");
  glued.symbol->CreateStruct();
  glued.use.SetToUse(&instance->use);
  // The glued value now holds the address of the first instance's value, which is freed together
  // with its symbol.
  glued.symbol->SetToQmrObject(instance->symbol->GetStructPointer());
  instance->symbol->AddGlueObject(&glued.use);

  instance->Destroy();
  EXPECT_EQ(loop.GetFromObject(), nullptr);
  EXPECT_EQ(loop.GetToObject(), nullptr);
  // Removing the links and the glue must not bring up any notice.
  EXPECT_EQ(ShownCount(), 0u);
  EXPECT_EQ(glued.use.GetToUse(), nullptr);
  // Offset 44 is the "to" member. Left as it was, it would point into freed memory.
  EXPECT_EQ(PointerAt(glued.symbol->GetStructPointer(), 44), nullptr);
}

TEST_F(SymbolNode, CloneCarriesTheCurrentValueAndRenewsPointers) {
  DeclareTank();
  Instance source(u"S");
  source.symbol->Set_struct(u"Tank");
  source.symbol->CreateStruct();
  // The level moves from its declared 7 to 42, so finding 42 in the copy proves that the current
  // value was carried over and not the default.
  ASSERT_TRUE(source.symbol->SetValueByName(u"level", u"42", true));
  source.symbol->Set_width(3, true);
  Instance copy(u"C");
  CSvgNodePgLink link;
  link.SetToObject(&copy.use);
  copy.symbol->AddLinkObject(&link);
  copy.symbol->Clone(source.symbol.get());
  EXPECT_TRUE(copy.symbol->Get_b_width());
  const void *value = copy.symbol->GetStructPointer();
  ASSERT_NE(value, nullptr);
  // The copy must own a separate value; sharing the block would tie it to the life of the source.
  EXPECT_NE(value, source.symbol->GetStructPointer());
  int level = 0;
  std::memcpy(&level, static_cast<const char *>(value) + 32, 4);
  EXPECT_EQ(level, 42);
  // The link is declared after the copy and so is destroyed first. Taking it off the list keeps
  // the copy's symbol from reaching a dead link when it is destroyed in turn.
  copy.symbol->DeleteLinkObject(&link);
}

TEST_F(SymbolNode, InterfaceModeBorrowsAndReturnsToAnOwnValue) {
  DeclareTank();
  Instance source(u"Src");
  source.symbol->Set_struct(u"Tank");
  source.symbol->CreateStruct();
  auto *pin = new CSvgNodePgPin;
  pin->Set_type(u"int");
  pin->Set_variable(u"in");
  pin->CreateVariable();
  source.symbol->SetFirstChild(pin);
  pin->SetParent(source.symbol.get());

  Instance view(u"View");
  view.symbol->Set_struct(u"Tank");
  auto *mine = new CSvgNodePgPin;
  mine->Set_type(u"int");
  mine->Set_variable(u"in");
  mine->CreateVariable();
  view.symbol->SetFirstChild(mine);
  mine->SetParent(view.symbol.get());

  // Binding is refused and reported until interface mode is switched on.
  EXPECT_FALSE(view.symbol->UpdateInterfaceObject(u"#Src"));
  EXPECT_TRUE(Reported(u"error : Interfaces variable is false."));
  view.symbol->UpdateInterface(true);
  EXPECT_TRUE(view.symbol->GetInterface());
  EXPECT_EQ(view.symbol->GetStructPointer(), nullptr);
  EXPECT_TRUE(view.symbol->UpdateInterfaceSubObject(view.symbol.get(), source.symbol.get()));
  // The pin now points at the source pin's value itself, so both see the same variable and nothing
  // is copied.
  EXPECT_EQ(mine->GetValuePointer(), pin->GetValuePointer());
  EXPECT_FALSE(view.symbol->UpdateInterfaceObject(u"#Nobody"));
  EXPECT_TRUE(Reported(u"error : Nobody - The interface source object does not exist."));

  view.symbol->UpdateInterface(false);
  EXPECT_FALSE(view.symbol->GetInterface());
  // CreateStruct was never called on this symbol; leaving interface mode is what builds its own
  // value.
  EXPECT_NE(view.symbol->GetStructPointer(), nullptr);

  // The pins are detached before they are deleted, so neither symbol is left with a freed child
  // when it is destroyed.
  source.symbol->SetFirstChild(nullptr);
  view.symbol->SetFirstChild(nullptr);
  delete mine;
  delete pin;
}

TEST_F(SymbolNode, SubObjectBindingStopsAtADifferentTree) {
  CSvgNodeSymbol mine, theirs;
  mine.Set_id(u"S");
  CSvgNodePgPin a;
  CSvgNodeBase b;
  mine.SetFirstChild(&a);
  theirs.SetFirstChild(&b);
  // The first children are a pin and a plain node, and that difference in kind is enough to stop.
  // The report starts with the id of the symbol being bound.
  EXPECT_FALSE(mine.UpdateInterfaceSubObject(&mine, &theirs));
  EXPECT_TRUE(Reported(u"error : S - Symbol node tree is different."));
  // Fewer children in the source: true, the rest stays as it was.
  theirs.SetFirstChild(nullptr);
  EXPECT_TRUE(mine.UpdateInterfaceSubObject(&mine, &theirs));
  // The pin is declared after the symbol and dies before it, so the child link must be cleared
  // first.
  mine.SetFirstChild(nullptr);
}

} // namespace
