#include "sdk/svg/ValueNodeSupport.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Page variables and pins read their initial text through one parser, so each case holds for
// both.
template <typename Node> class InitialText : public ::testing::Test {
protected:
  InitialText() { SetActiveProject(&project); }
  ~InitialText() override { SetActiveProject(nullptr); }

  std::unique_ptr<Node> Make(const char16_t *type, const char16_t *variable,
                             const char16_t *initial) {
    auto node = std::make_unique<Node>();
    node->SetAttribute(u"type", type);
    node->SetAttribute(u"variable", variable);
    node->SetAttribute(u"initial", initial);
    node->CreateVariable();
    return node;
  }

  CQMRProject project;
};

using ValueNodes = ::testing::Types<CSvgNodePgAttribute, CSvgNodePgPin>;
TYPED_TEST_SUITE(InitialText, ValueNodes);

TYPED_TEST(InitialText, BracesAreOptionalAndArraysTakeTheirFieldsInOrder) {
  struct Case {
    const char16_t *type;
    const char16_t *variable;
    const char16_t *initial;
    const char16_t *values;
    const char16_t *kept;
  };
  const Case cases[] = {
      {u"int", u"n", u"{5}", u"5", u"5"},
      {u"int", u"n", u"7", u"7", u"7"},
      {u"int", u"a[3]", u"{1,2,3}", u"1,2,3", u"1,2,3"},
      {u"int", u"a[3]", u"{4}", u"4,0,0", u"4"},
      {u"int", u"a[3]", u"{1,2,3,4}", u"1,2,3", u"1,2,3,4"},
      {u"int", u"a[2]", u"{}", u"0,0", u""},
      {u"string", u"s[2]", u"{x,y}", u"x,y", u"x,y"},
      // A string scalar keeps its whole text, braces included.
      {u"string", u"s", u"{abc}", u"{abc}", u"{abc}"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(&c - cases);
    auto node = this->Make(c.type, c.variable, c.initial);
    EXPECT_EQ(node->GetValues(), CString(c.values));
    EXPECT_EQ(CString(node->Get_initial()), CString(c.kept));
  }
  EXPECT_TRUE(this->project.GetReports().empty());
}

TYPED_TEST(InitialText, ACharacterArrayReadsBackTheTextItWasSavedWith) {
  // A character array is saved element by element, "{h,i,!}"; read back it holds its text.
  auto typed = this->Make(u"char", u"c[8]", u"hi!");
  auto saved = this->Make(u"char", u"c[8]", u"{h,i,!}");
  EXPECT_EQ(saved->GetValues(), typed->GetValues());
  EXPECT_EQ(this->Make(u"char", u"c[8]", typed->GetValues())->GetValues(), typed->GetValues());
}

// Every watch on a node goes stale at a change of its layout, whichever others came and went;
// a watch moved to another node follows that one only, and a destroyed node lets go of its
// watches, which are never current again.
TEST(ValueLayoutWatch, EveryWatchFollowsItsNodeUntilEitherGoes) {
  auto variable = std::make_unique<CSvgNodePgAttribute>();
  variable->Set_type(u"int");
  variable->Set_variable(u"level[3]");
  variable->CreateVariable();
  CSvgNodePgAttribute other;
  ValueLayoutWatch first;
  ValueLayoutWatch moved;
  auto gone = std::make_unique<ValueLayoutWatch>();
  ValueLayoutWatch last;
  for (ValueLayoutWatch *watch : {&first, &moved, gone.get(), &last}) {
    watch->Watch(variable.get());
    EXPECT_FALSE(watch->IsCurrent());
    watch->Renew();
  }
  gone.reset();
  moved.Watch(&other);
  moved.Renew();
  EXPECT_TRUE(first.IsCurrent());
  EXPECT_TRUE(last.IsCurrent());

  variable->SetArraySize(2);
  EXPECT_FALSE(first.IsCurrent());
  EXPECT_FALSE(last.IsCurrent());
  EXPECT_TRUE(moved.IsCurrent()) << "a change of the node it left";
  other.SetAllocSize(0);
  EXPECT_FALSE(moved.IsCurrent());

  first.Renew();
  variable.reset();
  EXPECT_EQ(first.Watched(), nullptr);
  EXPECT_EQ(last.Watched(), nullptr);
  EXPECT_FALSE(first.IsCurrent());
  last.Renew();
  EXPECT_FALSE(last.IsCurrent());
  EXPECT_EQ(moved.Watched(), &other);
}

} // namespace
