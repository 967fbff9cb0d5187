/*
 * Checks typed variables from declaration to file and back. Make follows the order a page file
 * gives: type, variable, initial text, then the memory. The plain tests cover scalars, arrays,
 * index limits and the saved text; a second fixture declares a structure named Motor for member
 * access and cloning. The last fixture writes variables into a real page file and loads them into
 * another page. Expected texts double as the description of the initial text format, with its
 * quotes, commas and braces.
 */
#include "sdk/svg/SvgNodePgAttribute.h"

#include "tests/support/TempFolder.h"

#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgStruct.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class PgAttribute : public ValueNodeTest {
protected:
  // A variable read as a page file gives it: attributes in order, then its memory.
  std::unique_ptr<CSvgNodePgAttribute> Make(const char16_t *type, const char16_t *variable,
                                            const char16_t *initial) {
    auto node = std::make_unique<CSvgNodePgAttribute>();
    node->SetAttribute(u"type", type);
    node->SetAttribute(u"variable", variable);
    // A null initial leaves the constructor's "0" in place, which is not the same as setting an
    // empty text.
    if (initial != nullptr)
      node->SetAttribute(u"initial", initial);
    node->CreateVariable();
    return node;
  }
  std::u16string Value(CSvgNodePgAttribute &node, int index) {
    return std::u16string(node.GetValue(index));
  }
};

TEST_F(PgAttribute, NameAndDimensions) {
  CSvgNodePgAttribute node;
  EXPECT_EQ(node.Get_pg_type(), DEF_NODE_PG_ATTRIBUTE);
  EXPECT_EQ(std::u16string(node.Get_initial()), u"0");
  EXPECT_EQ(node.GetVariableType(), -1);
  // The blanks around the text are trimmed before it is split, and 2 times 3 gives the size 6.
  ASSERT_TRUE(node.SetAttribute(u"variable", u"  speed[2][3] "));
  EXPECT_EQ(std::u16string(node.Get_variable()), u"speed");
  EXPECT_EQ(node.GetArrayDimension(), u"[2][3]");
  EXPECT_EQ(node.GetArraySize(), 6);
  EXPECT_EQ(node.GetDimsVector(), (std::vector<int>{2, 3}));
  // A text that begins with a bracket has no name in front of it, so the whole text becomes the
  // name. The sizes 2 and 3 from the call before must be gone as well.
  node.Set_variable(u"[3]");
  EXPECT_EQ(std::u16string(node.Get_variable()), u"[3]");
  EXPECT_EQ(node.GetArraySize(), 0);
  EXPECT_TRUE(node.GetDimsVector().empty());
}

TEST_F(PgAttribute, TypedValuesOfEachType) {
  const struct {
    const char16_t *type;
    const char16_t *initial;
    int code;
    // The size of one element in memory. For a string these are the 8 bytes of the string object,
    // however long its text is.
    int bytes;
    const char16_t *text;
  } cases[] = {
      {u"int", u"42", DEF_INT, 4, u"42"},
      {u"float", u"1.5", DEF_FLOAT, 4, u"1.5"},
      {u"double", u"-2.25", DEF_DOUBLE, 8, u"-2.25"},
      {u"bool", u"true", DEF_BOOL, 1, u"TRUE"},
      {u"string", u"hello", DEF_STRING, 8, u"hello"},
      {u"short", u"-7", DEF_SHORT, 2, u"-7"},
      {u"long long", u"1234567890123", DEF_LONG_LONG, 8, u"1234567890123"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::u16string(c.type).size());
    auto node = Make(c.type, u"v", c.initial);
    EXPECT_EQ(node->GetVariableType(), c.code);
    // The name "v" has no dimension, so the size was 0 until CreateVariable raised it to 1.
    EXPECT_EQ(node->GetArraySize(), 1);
    EXPECT_EQ(node->GetAllocSize(), c.bytes);
    EXPECT_EQ(Value(*node, 0), c.text);
    VariableStruct var;
    ASSERT_TRUE(node->GetAttribute(u"value", &var));
    EXPECT_EQ(var.type, c.code);
    // The descriptor gives the node's own memory, not a copy.
    EXPECT_EQ(var.pValue, node->GetValuePointer());
    EXPECT_EQ(std::u16string(var.value), c.text);
  }
}

TEST_F(PgAttribute, ArraysTakeTheirInitialFieldsInOrder) {
  // Four fields meet three elements of 4 bytes: the memory is 12 bytes and the field 4 is dropped.
  auto ints = Make(u"int", u"a[3]", u"{1,2,3,4}");
  EXPECT_EQ(ints->GetAllocSize(), 12);
  EXPECT_EQ(ints->GetValues(), u"1,2,3");
  EXPECT_EQ(SavedText(*ints), u" type=\"int\" variable=\"a[3]\" initial=\"{1,2,3}\"");
  // Saving has replaced the text "{1,2,3,4}" with the values really held.
  EXPECT_EQ(std::u16string(ints->Get_initial()), u"{1,2,3}");

  auto strings = Make(u"string", u"s", u"{a}");
  EXPECT_EQ(Value(*strings, 0), u"{a}") << "a single string keeps its braces";

  // The blank in front of b is not part of the value.
  auto list = Make(u"string", u"s[3]", u"{x, b,c}");
  list->SetValue(u"", 0);
  EXPECT_EQ(list->GetValues(), u"b,c") << "the leading empty text vanishes";

  // A character array takes the field as one text, and it is read back as text from byte offset 0.
  auto chars = Make(u"char", u"name[8]", u"{pump}");
  EXPECT_EQ(chars->GetValueByOffsetFromChar(0, DEF_CHAR), u"pump");
}

// The separator inside "a,b" would make two fields of it, so such an element is written in quotes.
// The empty element is quoted too, which keeps its place, while c stays bare. The &quot; in the
// file is just the escaped form of that quote.
TEST_F(PgAttribute, AStringArrayElementWithACommaSurvivesASaveAndLoad) {
  auto node = Make(u"string", u"s[3]", nullptr);
  node->SetValue(u"a,b", 0);
  node->SetValue(u"", 1);
  node->SetValue(u"c", 2);
  const std::u16string saved = SavedText(*node);
  EXPECT_EQ(saved,
            u" type=\"string\" variable=\"s[3]\" initial=\"{&quot;a,b&quot;,&quot;&quot;,c}\"");
  // The initial text holds the saved values because SavedText ran before; without that call the
  // copy would start from the default "0".
  auto copy = Make(u"string", u"s[3]", node->Get_initial());
  EXPECT_EQ(Value(*copy, 0), u"a,b");
  EXPECT_EQ(Value(*copy, 1), u"");
  EXPECT_EQ(Value(*copy, 2), u"c");
}

TEST_F(PgAttribute, IndexesOutsideTheElementsAreRefused) {
  auto scalar = Make(u"int", u"x", u"1");
  EXPECT_TRUE(scalar->SetValueByName(u"x[5]", u"9", false))
      << "a subscript on a scalar is element 0";
  EXPECT_EQ(Value(*scalar, 0), u"9");

  auto array = Make(u"int", u"x[3]", u"{1,2,3}");
  EXPECT_FALSE(array->SetValueByName(u"x[5]", u"9", false));
  EXPECT_FALSE(array->SetValueByName(u"x[-1]", u"9", false));
  EXPECT_TRUE(array->SetValueByName(u"x[2]", u"8", false));
  EXPECT_EQ(array->GetValues(), u"1,2,8");
  EXPECT_EQ(Value(*array, 3), u"") << "no stale text for an element that does not exist";
  // Neither call gives a result to check, so the unchanged values below are the proof that indexes
  // 3 and 7 were refused.
  array->SetValue(u"5", 3);
  array->SetValueByMemcpy(&array, 7);
  EXPECT_EQ(array->GetValues(), u"1,2,8");

  auto grid = Make(u"int", u"g[2][3]", nullptr);
  VariableStruct var;
  // Counted flat, [0][5] would be element 5 of six and so inside the memory, but 5 is beyond the
  // second size 3.
  EXPECT_FALSE(grid->GetVariablePointer(u"g[0][5]", &var)) << "each subscript within its size";
  ASSERT_TRUE(grid->GetVariablePointer(u"g[1][2]", &var));
  // Rows lie one after another: 1 * 3 + 2 is element 5, and 5 * 4 bytes is offset 20.
  EXPECT_EQ(var.pValue, static_cast<char *>(grid->GetValuePointer()) + 20);
  EXPECT_EQ(var.count, 1);
  EXPECT_EQ(var.size, 4) << "one element lies behind an element's address";
  // The name without a subscript describes the whole array: 6 elements, 24 bytes.
  ASSERT_TRUE(grid->GetVariablePointer(u"g", &var));
  EXPECT_EQ(var.count, 6);
  EXPECT_EQ(var.size, 24);
  EXPECT_EQ(std::u16string(var.dimension), u"[2][3]");
}

TEST_F(PgAttribute, RawCopiesAssignStringsAndCheckTheType) {
  auto strings = Make(u"string", u"s[2]", nullptr);
  const CString source(u"copied");
  // For a string array the source must be the address of a string object, and the element gets its
  // text.
  strings->SetValueByMemcpy(&source, 1);
  EXPECT_EQ(Value(*strings, 1), u"copied");
  strings->SetValueToString(u"direct", 0);
  EXPECT_EQ(Value(*strings, 0), u"direct");

  // A node that never got a type has no element size, so the copy ends in a report.
  CSvgNodePgAttribute none;
  int value = 3;
  none.SetValueByMemcpy(&value, 0);
  EXPECT_TRUE(Reported(u"error : data type information."));
}

TEST_F(PgAttribute, AttributesAndSaving) {
  CSvgNodePgAttribute node;
  node.SetAttribute(u"type", u"string");
  node.SetAttribute(u"variable", u"label");
  // The base takes the id, but it does not appear in the saved text below.
  node.SetAttribute(u"id", u"ignored");
  // "yes" is accepted yet does not count as true, whereas "1" does.
  EXPECT_TRUE(node.SetAttribute(u"readonly", u"yes"));
  EXPECT_FALSE(node.Get_readonly());
  node.SetAttribute(u"readonly", u"1");
  EXPECT_TRUE(node.Get_readonly());
  node.SetAttribute(u"visibility", u"hidden");
  // A word that is neither shown nor hidden leaves the earlier setting, so the variable stays
  // hidden.
  EXPECT_TRUE(node.SetAttribute(u"visibility", u"maybe"));
  EXPECT_FALSE(node.Get_visibility());
  node.SetAttribute(u"color", u"rgb(1,2,3)");
  node.SetAttribute(u"min", u"0");
  node.SetAttribute(u"unit", u"m");
  node.SetAttribute(u"desc", u"a <label>");
  // The value cannot be set as an attribute; it goes through SetValue or the initial text.
  EXPECT_FALSE(node.SetAttribute(u"value", u"x"));
  node.CreateVariable();
  node.SetValue(u"say \"a&b\"", 0);
  // The order is fixed and does not follow the calls: desc was set before the value but is written
  // last, after initial.
  EXPECT_EQ(SavedText(node),
            u" type=\"string\" variable=\"label\" readonly=\"true\" visibility=\"false\""
            u" color=\"rgb(1,2,3)\" min=\"0\" unit=\"m\""
            u" initial=\"say &quot;a&amp;b&quot;\" desc=\"a &lt;label&gt;\"");
  // Escapes belong to the file alone; the kept text has the plain quotes and the plain ampersand.
  EXPECT_EQ(std::u16string(node.Get_initial()), u"say \"a&b\"");

  CSvgNodePgAttribute plain;
  plain.Set_type(u"int");
  plain.Set_variable(u"n");
  plain.CreateVariable();
  EXPECT_EQ(SavedText(plain), u" type=\"int\" variable=\"n\" initial=\"0\"");

  VariableStruct var;
  ASSERT_TRUE(plain.GetAttribute(u"variable", &var));
  EXPECT_EQ(var.type, DEF_STRING);
  EXPECT_EQ(var.pValue != nullptr, true);
  // Display properties such as unit can be set by name but not queried here, and the refusal
  // clears the descriptor type to -1.
  EXPECT_FALSE(plain.GetAttribute(u"unit", &var));
  EXPECT_EQ(var.type, -1);
}

class PgAttributeStruct : public PgAttribute {
protected:
  void SetUp() override {
    PgAttribute::SetUp();
    // Four members cover the cases that differ in the text form: a number with a declared initial
    // value, a number without one, a character array and a string.
    motor = Declare(u"Motor", {ValueMember(DEF_INT, u"int", u"speed", u"", u"5"),
                               ValueMember(DEF_FLOAT, u"float", u"load"),
                               ValueMember(DEF_WCHAR_T, u"wchar_t", u"name", u"[8]"),
                               ValueMember(DEF_STRING, u"string", u"note")});
  }
  StructItem *motor = nullptr;
};

TEST_F(PgAttributeStruct, StructureValuesInitialAndSave) {
  auto node = Make(u"Motor", u"m", nullptr);
  EXPECT_EQ(node->GetVariableType(), DEF_STRUCT);
  EXPECT_EQ(node->GetStructItem(), motor);
  EXPECT_EQ(node->GetAllocSize(), motor->size);
  // Only speed declares a value, 5. The default initial text "0" must not overwrite it.
  EXPECT_EQ(node->GetStructInitialValue(), u"5,0,\"\",\"\"") << "declared initial values";

  // The quoted "a,b" stays one field, while the bare x;y ends at the semicolon and leaves x.
  node->SetInitialValue(u"{7, 1.5, \"a,b\", x;y}");
  EXPECT_EQ(node->GetStructInitialValue(), u"7,1.5,\"a,b\",x");
  // A value with a semicolon is written in quotes from now on, since it would be cut there when
  // read back.
  EXPECT_TRUE(node->SetValueByName(u"note", u"n;1", true));
  EXPECT_EQ(SavedText(*node),
            u" type=\"Motor\" variable=\"m\" initial=\"7,1.5,&quot;a,b&quot;,&quot;n;1&quot;\"");

  auto copy = Make(u"Motor", u"m", node->Get_initial());
  EXPECT_EQ(copy->GetStructInitialValue(), node->GetStructInitialValue());

  VariableStruct var;
  ASSERT_TRUE(copy->GetVariablePointer(u"m.speed", &var));
  EXPECT_EQ(var.type, DEF_INT);
  int speed = 0;
  // The bytes are copied out, so the read does not depend on how the member is aligned in the
  // structure.
  std::memcpy(&speed, var.pValue, sizeof speed);
  EXPECT_EQ(speed, 7);
}

TEST_F(PgAttributeStruct, ArraysOfStructuresAndTheDeclarationParent) {
  // Eight fields fill two elements of four members: the first takes 1 to p, the second 3 to q.
  auto node = Make(u"Motor", u"m[2]", u"{1,2,\"x\",p,3,4,\"y\",q}");
  EXPECT_EQ(node->GetAllocSize(), 2 * motor->size);
  EXPECT_EQ(node->GetStructInitialValue(), u"1,2,\"x\",p,3,4,\"y\",q");

  CSvgNodePgStruct declaration;
  // Under a structure declaration the same variable is saved without its initial attribute.
  node->SetParent(&declaration);
  EXPECT_EQ(SavedText(*node), u" type=\"Motor\" variable=\"m[2]\"");
  // The declaration is destroyed before the node, because it was created later, so the node must
  // let go of it first.
  node->SetParent(nullptr);
}

TEST_F(PgAttributeStruct, UnknownStructureAndCloning) {
  // A type text that names no known data type is taken as a structure name. With no declaration
  // for it there is one report, no memory, and each access by path fails.
  auto missing = Make(u"Nope", u"n", nullptr);
  EXPECT_EQ(ReportCount(u"error : No structure information declared. (Nope)"), 1);
  EXPECT_EQ(missing->GetAllocSize(), 0);
  EXPECT_EQ(missing->GetValuePointer(), nullptr);
  VariableStruct var;
  EXPECT_FALSE(missing->GetVariablePointer(u"n.a", &var));
  EXPECT_FALSE(missing->SetValueByName(u"a", u"1", false));

  auto source = Make(u"Motor", u"m", u"{9,2,\"n\",t}");
  CSvgNodePgAttribute clone;
  clone.Clone(source.get());
  EXPECT_EQ(clone.GetStructInitialValue(), u"9,2,\"n\",t");
  // The values are equal but the memory is separate; a shared block would be freed twice.
  EXPECT_NE(clone.GetValuePointer(), source->GetValuePointer());

  auto ints = Make(u"int", u"i[2]", u"{4,5}");
  // Changes the current value but not the initial text, so the clone must show 4 and not 6.
  ints->SetValue(u"6", 0);
  CSvgNodePgAttribute intClone;
  intClone.Clone(ints.get());
  EXPECT_EQ(intClone.GetValues(), u"4,5") << "plain variables start from their initial text";

  CSvgNodePgAttribute scalar;
  scalar.Set_type(u"int");
  EXPECT_EQ(scalar.GetStructInitialValue(), u"{}");
  // Asking a plain scalar for structure text gives "{}" and shows one notice, the only one in this
  // test.
  EXPECT_EQ(ShownCount(), 1u);
}

TEST_F(PgAttribute, TypeChangeFreesByTheOldType) {
  auto node = Make(u"string", u"s[4]", u"{a,b,c,d}");
  // Frees the four strings while the type is still string, so they are released as strings and not
  // as doubles.
  node->DeleteVariable();
  node->Set_type(u"double");
  node->Set_variable(u"s[2]");
  node->CreateVariable();
  EXPECT_EQ(node->GetAllocSize(), 16);
  node->SetValue(u"2.5", 1);
  // The old initial text {a,b,c,d} was applied again, and a reads as 0 for a double. The second
  // element was then set to 2.5.
  EXPECT_EQ(node->GetValues(), u"0,2.5");
}

} // namespace

// Page variables written into a page file and read back by the page.
class PgAttributePage : public PgAttributeStruct {
protected:
  class Page : public CSvgHandler {
  public:
    // Opens the protected root pointer, so that a page can be built by hand instead of loaded.
    void SetRoot(CSvgNodeBase *root) { m_pRootObject = root; }
  };
  CSvgNodePgAttribute *Add(Page &page, CSvgNodeBase *parent, const char16_t *type,
                           const char16_t *variable) {
    auto *node = static_cast<CSvgNodePgAttribute *>(
        page.CreateSvgObjectType(DEF_NODE_PG_ATTRIBUTE, nullptr));
    node->Set_type(type);
    node->Set_variable(variable);
    // Makes the memory at once, so callers can set a value directly on the result.
    node->CreateVariable();
    page.InsertObjectTail(parent, node);
    return node;
  }
  // Looks at direct children and does not descend, which lets the test below tell a page variable
  // from a member of a declaration.
  static CSvgNodePgAttribute *Find(CSvgNodeBase *parent, const char16_t *name) {
    for (CSvgNodeBase *child = parent->GetFirstChild(); child; child = child->GetNextSibling())
      if (auto *node = dynamic_cast<CSvgNodePgAttribute *>(child))
        if (std::u16string(node->Get_variable()) == name)
          return node;
    return nullptr;
  }
  // Must be declared before folder, which takes its path from it.
  qm::test::TempFolder temp{"attribute-page"};
  const std::filesystem::path folder = temp.Path();
};

TEST_F(PgAttributePage, ValuesSurviveASaveAndALoad) {
  const CString path = qm::FromUtf8((folder / "vars.svg").string());
  {
    // The writing page is gone before the loading one is made, so what is found later can come
    // only from the file.
    Page page;
    CSvgNodeBase *root = page.CreateSvgObjectType(DEF_NODE_SVG, nullptr);
    page.SetRoot(root);
    Add(page, root, u"int", u"count")->SetValue(u"42", 0);
    CSvgNodePgAttribute *rates = Add(page, root, u"float", u"rates[3]");
    // Element 1 is left unset and must come back as 0 between its neighbours.
    rates->SetValue(u"0.5", 0);
    rates->SetValue(u"-2", 2);
    CSvgNodePgAttribute *labels = Add(page, root, u"string", u"labels[2]");
    labels->SetValue(u"a,b", 0);
    labels->SetValue(u"<c>", 1);
    Add(page, root, u"bool", u"on")->SetValue(u"true", 0);
    Add(page, root, u"Motor", u"motor")->SetInitialValue(u"{8,2.5,\"m;1\",note}");
    auto *declaration =
        static_cast<CSvgNodePgStruct *>(page.CreateSvgObjectType(DEF_NODE_PG_STRUCT, nullptr));
    declaration->Set_type(u"Local");
    page.InsertObjectTail(root, declaration);
    // The member is a plain int, so its value 3 is saved even inside the declaration; the omission
    // concerns structure variables.
    Add(page, declaration, u"int", u"member")->SetValue(u"3", 0);
    ASSERT_TRUE(page.SaveSvgFile(path));
  }
  Page loaded;
  ASSERT_TRUE(loaded.LoadSvgFile(path, ProjectFileKind::Picture));
  CSvgNodeBase *root = loaded.GetRootObject();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(Find(root, u"count"), nullptr);
  EXPECT_EQ(Value(*Find(root, u"count"), 0), u"42");
  EXPECT_EQ(Find(root, u"rates")->GetValues(), u"0.5,0,-2");
  EXPECT_EQ(Value(*Find(root, u"labels"), 0), u"a,b");
  EXPECT_EQ(Value(*Find(root, u"labels"), 1), u"<c>");
  EXPECT_EQ(Value(*Find(root, u"on"), 0), u"TRUE");
  EXPECT_EQ(Find(root, u"motor")->GetStructInitialValue(), u"8,2.5,\"m;1\",note")
      << "a structure variable reads back its saved value";
  EXPECT_EQ(Find(root, u"member"), nullptr) << "a member stays inside its declaration";
  CSvgNodeBase *declaration = nullptr;
  // A declaration is not a variable and so is found by its node type, not through Find.
  for (CSvgNodeBase *child = root->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_STRUCT)
      declaration = child;
  ASSERT_NE(declaration, nullptr);
  EXPECT_EQ(std::u16string(declaration->Get_type()), u"Local");
  ASSERT_NE(Find(declaration, u"member"), nullptr);
  EXPECT_EQ(Value(*Find(declaration, u"member"), 0), u"3");
}
