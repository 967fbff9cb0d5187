/*
 * Fixes the behaviour of a single array value and of the list that owns such values. Make builds a
 * value from an element type, a shape and numbers, Values reads the numbers back, and Reports
 * returns the messages raised, in order. The expected results also tell the element types apart: 0
 * holds 32-bit integers, 1 single and 2 double precision, 3 booleans, and -1 none.
 */
#include "sdk/varix/Varix.h"

#include "sdk/varix/VarixList.h"
#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;

TEST_F(VarixTest, DefaultValueIsEmptyAndMarked) {
  Varix v;
  EXPECT_EQ(v.GetId(), kVarixIdMark);
  EXPECT_EQ(v.GetType(), -1);
  EXPECT_EQ(v.GetCount(), 0);
  EXPECT_EQ(v.GetData(), nullptr);
  EXPECT_EQ(v.GetName(), u"NoName");
  EXPECT_TRUE(v.GetShape().empty());
}

// The count is the product of the dimensions: none gives 1, while 2 * 0 * 3 gives 0 and no buffer.
TEST_F(VarixTest, CreateCountsElementsAndZeroFills) {
  Varix scalar;
  ASSERT_TRUE(scalar.Create(2, {}));
  EXPECT_EQ(scalar.GetCount(), 1);
  EXPECT_EQ(scalar.Get_flat(0), 0.0);
  Varix empty;
  ASSERT_TRUE(empty.Create(0, {2, 0, 3}));
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.GetData(), nullptr);
  // Type 7 has no storage, yet Create succeeds: reads give 0 and writes are refused, both without
  // a report.
  Varix none;
  ASSERT_TRUE(none.Create(7, {3}));
  EXPECT_EQ(none.GetData(), nullptr);
  EXPECT_EQ(none.Get_flat(1), 0.0);
  EXPECT_FALSE(none.Set_flat(1.0, 1));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, CreateRefusesNegativeAndHugeShapes) {
  Varix negative;
  // The product of -3 and -3 is a plausible 9, so a test of the product alone would let this shape
  // through.
  EXPECT_FALSE(negative.Create(2, {-3, -3}));
  EXPECT_EQ(negative.GetCount(), 0);
  Varix huge;
  // The product is 10000000000; cut to 32 bits it would be 1410065408, a positive count that hides
  // the overflow.
  EXPECT_FALSE(huge.Create(2, {100000, 100000}));
  EXPECT_EQ(huge.GetData(), nullptr);
}

// The element conversions of Set_flat, read back through Get_flat.
TEST_F(VarixTest, SetFlatConvertsByElementType) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int type;
    double in;
    double out;
  };
  // Integers truncate toward zero, and whatever does not fit, NaN included, becomes the lowest
  // integer. The fit is judged after truncation: 2147483647.9 still gives 2147483647. A boolean is
  // true for exactly 1.0, so 2.0 and 0.5 read back as 0.
  const Case cases[] = {
      {0, 2.7, 2},
      {0, -2.7, -2},
      {0, 1e10, -2147483648.0},
      {0, -1e10, -2147483648.0},
      {0, nan, -2147483648.0},
      {0, inf, -2147483648.0},
      {0, 2147483647.9, 2147483647},
      {0, -2147483648.5, -2147483648.0},
      {1, 0.1, double(0.1f)},
      {1, 1e300, inf},
      {2, 0.1, 0.1},
      {3, 1.0, 1},
      {3, 2.0, 0},
      {3, 0.5, 0},
      {3, -1.0, 0},
      {3, nan, 0},
      {3, 0.0, 0},
  };
  for (const Case &c : cases) {
    Varix v;
    ASSERT_TRUE(v.Create(c.type, {1}));
    EXPECT_TRUE(v.Set_flat(c.in, 0));
    EXPECT_EQ(v.Get_flat(0), c.out) << "type " << c.type << " value " << c.in;
  }
}

TEST_F(VarixTest, IndexesOutsideAreReportedAndNeverTouchMemory) {
  auto v = Make(0, {3}, {1, 2, 3});
  EXPECT_EQ(v->Get_flat(3), -1.0);
  EXPECT_EQ(v->Get_flat(-1), -1.0);
  EXPECT_FALSE(v->Set_flat(5, 3));
  EXPECT_FALSE(v->Set_flat(5, -1));
  EXPECT_EQ(v->GetValues(3), u"");
  EXPECT_EQ(Reports(), (Strings{u"error : Get_flat over index", u"error : Get_flat over index",
                                u"error : Set_flat over index", u"error : Set_flat over index",
                                u"error : GetValues over index"}));
}

TEST_F(VarixTest, ElementTexts) {
  EXPECT_EQ(Make(1, {1}, {0.1})->GetValues(0), u"0.1");
  EXPECT_EQ(Make(2, {1}, {1e7})->GetValues(0), u"1e+07");
  EXPECT_EQ(Make(2, {1}, {3.14159265})->GetValues(0), u"3.14159");
  EXPECT_EQ(Make(0, {1}, {-42})->GetValues(0), u"-42");
  EXPECT_EQ(Make(3, {2}, {1, 0})->GetValues(0), u"true");
  EXPECT_EQ(Make(3, {2}, {1, 0})->GetValues(1), u"false");
  Varix none;
  none.Create(-1, {1});
  EXPECT_EQ(none.GetValues(0), u"");
}

TEST_F(VarixTest, CopyKeepsNameAssignmentKeepsTargetName) {
  auto source = Make(2, {2}, {1, 2});
  source->SetName(u"Source");
  source->AddColumnLabel(u"c");
  source->AddRowLabel(u"r");
  Varix copy(*source);
  EXPECT_EQ(copy.GetName(), u"Source");
  EXPECT_EQ(copy.GetId(), kVarixIdMark);
  EXPECT_EQ(Values(copy), (std::vector<double>{1, 2}));
  EXPECT_NE(copy.GetData(), source->GetData());
  Varix assigned;
  assigned = *source;
  EXPECT_EQ(assigned.GetName(), u"NoName");
  EXPECT_EQ(assigned.GetColumnLabels(), Strings{u"c"});
  EXPECT_EQ(assigned.GetRowLabels(), Strings{u"r"});
  EXPECT_EQ(Values(assigned), (std::vector<double>{1, 2}));
  // Assigning a value to itself must not release the buffer before it is read.
  assigned = assigned;
  EXPECT_EQ(Values(assigned), (std::vector<double>{1, 2}));
}

TEST_F(VarixTest, SetShapeCountsZeroAsOne) {
  Varix v;
  v.Create(2, {6});
  // A zero dimension counts as one here, unlike in Create: 2 * 1 * 3 matches the 6 elements. 4 * 2
  // does not, and the old shape stays.
  EXPECT_TRUE(v.SetShape({2, 0, 3}));
  EXPECT_EQ(v.GetShape(), (std::vector<int>{2, 0, 3}));
  EXPECT_FALSE(v.SetShape({4, 2}));
  EXPECT_EQ(v.GetShape(), (std::vector<int>{2, 0, 3}));
  EXPECT_TRUE(v.SetShape({3, 2}));
  EXPECT_FALSE(v.SetShape({65536, 65536, 65536}));
}

TEST_F(VarixTest, LabelsAreReplacedOnlyInsideTheList) {
  Varix v;
  v.AddColumnLabel(u"a");
  v.SetColumnLabel(u"b", 0);
  v.SetColumnLabel(u"c", 1);
  v.SetColumnLabel(u"d", -1);
  v.SetRowLabel(u"x", 0);
  EXPECT_EQ(v.GetColumnLabels(), Strings{u"b"});
  EXPECT_TRUE(v.GetRowLabels().empty());
}

TEST_F(VarixTest, SameShapeAndCommonElementType) {
  auto a = Make(2, {1, 4}, {});
  auto b = Make(0, {4}, {});
  auto c = Make(2, {2, 2}, {});
  auto d = Make(2, {4, 1}, {});
  // The flat 4-element value matches 1 by 4 as well as 2 by 2, but 1 by 4 and 4 by 1 differ
  // despite equal counts.
  EXPECT_TRUE(SameShape(a.get(), b.get()));
  EXPECT_TRUE(SameShape(c.get(), b.get()));
  EXPECT_FALSE(SameShape(a.get(), d.get()));
  EXPECT_FALSE(SameShape(a.get(), nullptr));
  Varix none;
  auto boolean = Make(3, {1}, {});
  auto single = Make(1, {1}, {});
  const Varix *noneOnly[] = {&none, &none};
  const Varix *mixed[] = {&none, boolean.get(), b.get()};
  const Varix *wide[] = {single.get(), boolean.get()};
  EXPECT_EQ(CommonElementType(2, noneOnly), -1);
  // Values without a type are passed over, and boolean ranks lowest despite its code 3: together
  // with an integer the result is 0, not 3.
  EXPECT_EQ(CommonElementType(3, mixed), 0);
  EXPECT_EQ(CommonElementType(2, wide), 1);
}

TEST_F(VarixTest, ListOwnsValuesAndTellsLiveHandles) {
  CVarixList list;
  Varix *first = list.AppendVarix(std::make_unique<Varix>());
  Varix *second = list.AppendVarix(std::make_unique<Varix>());
  Varix *third = list.AppendVarix(std::make_unique<Varix>());
  EXPECT_TRUE(list.Contains(second));
  EXPECT_EQ(list.Find(second), second);
  list.RemoveVarix(second);
  EXPECT_FALSE(list.Contains(second));
  EXPECT_EQ(list.Find(second), nullptr);
  // A stale or forged handle is neither found nor freed.
  list.RemoveVarix(second);
  // The address of a plain int is no Varix at all, so the list has to compare handles by address
  // and not look inside them.
  int local = 0;
  list.RemoveVarix(&local);
  EXPECT_EQ(list.Find(&local), nullptr);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetAt(0), first);
  EXPECT_EQ(list.GetAt(1), third);
  list.ClearVarixList();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_FALSE(list.Contains(first));
}

TEST_F(VarixTest, ListReportsOnceWhenItGrowsLarge) {
  CVarixList list;
  // Six values more than kLargeCount are appended, so several appends run above the limit and a
  // repeated report would show.
  for (std::size_t i = 0; i <= CVarixList::kLargeCount + 5; ++i)
    list.AppendVarix(std::make_unique<Varix>());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].Find(u"warning : Varix list holds more than 100000 values."), 0);
}

} // namespace
