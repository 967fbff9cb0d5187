/*
 * Checks the text of a value's first element for each type code, then the list of values built on
 * real page variables and pins. The fixture makes a project and a picture page; the tests add
 * nodes of that page as sources and compare descriptors and JSON, also after a source has made its
 * memory again or has been forgotten.
 */
#include "sdk/svg/SvgPictureValues.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(PictureValueText, FirstElementByType) {
  const int integer = -42;
  const float single = 1.5f;
  const double twice = -0.25;
  // The 2 is there to show that a bool byte other than 1 reads as false, not as true.
  const unsigned char on = 1, off = 0, other = 2;
  // The quotes are expected back unchanged: FirstElementText does no JSON escaping.
  const CString text(u"a \"b\"");
  struct Case {
    const void *address;
    int code;
    const char16_t *expected;
  };
  // The last two cases give an empty text for different reasons: a structure code has no text
  // form, and a null address is answered before the code is looked at.
  for (const Case &c : {Case{&integer, DEF_INT, u"-42"}, Case{&single, DEF_FLOAT, u"1.500000"},
                        Case{&twice, DEF_DOUBLE, u"-0.250000"}, Case{&on, DEF_BOOL, u"yes"},
                        Case{&off, DEF_BOOL, u"no"}, Case{&other, DEF_BOOL, u"no"},
                        Case{&text, DEF_STRING, u"a \"b\""}, Case{&integer, DEF_STRUCT, u""},
                        Case{nullptr, DEF_INT, u""}}) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.expected) + " " + std::to_string(c.code));
    EXPECT_EQ(CSvgPictureValues::FirstElementText(c.address, c.code, u"yes", u"no"), c.expected);
  }
}

// One value object in the layout of the JSON builder.
CString Object(const char16_t *name, const char16_t *value) {
  // The spaces must match the builder's output exactly, since the tests compare whole strings. It
  // escapes nothing, so names and values passed in must need no escaping.
  return CString(u"{  \"VARIABLE\":\"") + name + u"\" , \"VALUE\":\"" + value + u"\"  }";
}

class PictureValuesTest : public ::testing::Test {
protected:
  qm::ScriptedAnswerer answers;
  // Declared before page, which takes its address, so the project is built first and destroyed
  // last.
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
  CSvgPictureValues values;
};

TEST_F(PictureValuesTest, ValuesHoldTheirSourcesMemoryAndReadItAnew) {
  CSvgNodePgAttribute *count = page.Variable(nullptr, u"int", u"count", u"7");
  CSvgNodePgAttribute *flag = page.Variable(nullptr, u"bool", u"flag", u"1");
  VariableStruct &first = values.Add(count, u"count");
  EXPECT_EQ(first.type, DEF_INT);
  EXPECT_EQ(first.pValue, count->GetValuePointer());
  values.Add(flag, u"flag");
  const std::vector<const VariableStruct *> list = values.Descriptors();
  ASSERT_EQ(list.size(), 2u);
  // Compares addresses: the descriptor Add returned is still the same object after a second value
  // was appended.
  EXPECT_EQ(list[0], &first);
  EXPECT_EQ(list[1]->name, CString(u"flag"));
  EXPECT_EQ(list[1]->type, DEF_BOOL);
  EXPECT_EQ(values.CurrentJson(), Object(u"count", u"7") + u"," + Object(u"flag", u"TRUE"));

  // The variable makes its memory again: the text follows the source, not the old address.
  count->Set_initial(u"9");
  // The new initial value is set first, so that the memory made by CreateVariable starts from 9.
  // The address in the first descriptor may be stale from here on, and the test does not read
  // through it.
  count->DeleteVariable();
  count->CreateVariable();
  EXPECT_EQ(values.CurrentJson(), Object(u"count", u"9") + u"," + Object(u"flag", u"TRUE"));
  values.Clear();
  EXPECT_TRUE(values.Descriptors().empty());
  EXPECT_EQ(values.CurrentJson(), CString());
}

TEST_F(PictureValuesTest, ValuesAreForgottenBySourceOrByMemory) {
  CSvgNodePgAttribute *a = page.Variable(nullptr, u"int", u"a");
  CSvgNodePgAttribute *b = page.Variable(nullptr, u"int", u"b");
  CSvgNodePgPin *pin = page.Pin(nullptr, u"double", u"p");
  values.Add(a, u"a");
  values.Add(b, u"b");
  // A second entry for the same source: ForgetSource(a) must drop both, leaving two of the four.
  values.Add(a, u"a again");
  values.Add(pin, u"p");

  values.ForgetSource(a);
  std::vector<const VariableStruct *> list = values.Descriptors();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->name, CString(u"b"));
  EXPECT_EQ(list[1]->name, CString(u"p"));

  // The pin is not destroyed here; the predicate merely names its address as going. The entry for
  // b holds another address and so stays.
  const void *going = pin->GetValuePointer();
  values.ForgetMemory([going](const void *memory) { return memory == going; });
  list = values.Descriptors();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->name, CString(u"b"));
}

} // namespace
