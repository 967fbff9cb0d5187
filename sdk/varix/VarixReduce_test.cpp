/*
 * Checks VarixReduce on small values whose results can be worked out by hand: the choice of
 * direction with its shapes and titles, the rounding of partial results, and the treatment of NaN
 * and empty input. The fixture's Make builds a value from type, shape and elements, Values reads
 * the elements back, and Reports gives the messages raised, which shows which refusals are silent.
 */
#include "sdk/varix/VarixReduce.h"

#include "tests/support/VarixTestSupport.h"

#include <cmath>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

TEST_F(VarixTest, ReductionDirections) {
  const auto a = Make(0, {2, 3}, {1, 2, 3, 4, 5, 6});
  const CString column = u"column";
  const CString row = u"row";
  const CString padded = u" Column ";
  const CString other = u"x";
  // One call on the 2 by 3 value and everything expected of its result; a null direction asks for
  // the whole form.
  struct Case {
    VarixReduction op;
    const CString *direction;
    int type;
    Sizes shape;
    Doubles values;
    const char16_t *title;
  };
  const Case cases[] = {
      {VarixReduction::Sum, nullptr, 0, {}, {21}, u"Sumation All"},
      {VarixReduction::Sum, &column, 0, {2}, {6, 15}, u"Sumation Column"},
      {VarixReduction::Sum, &row, 0, {1, 3}, {5, 7, 9}, u"Sumation Row"},
      {VarixReduction::Sum, &padded, 0, {2}, {6, 15}, u"Sumation Column"},
      {VarixReduction::Sum, &other, 0, {1, 3}, {5, 7, 9}, u"Sumation Row"},
      {VarixReduction::Mean, &column, 2, {2}, {2, 5}, u"Mean Column"},
      {VarixReduction::Mean, &row, 2, {1, 3}, {2.5, 3.5, 4.5}, u"Mean Row"},
      {VarixReduction::Mean, nullptr, 2, {}, {3.5}, u"Mean All"},
      {VarixReduction::Max, nullptr, 0, {}, {6}, u"Maximum All"},
      {VarixReduction::Min, &row, 0, {1, 3}, {1, 2, 3}, u"Minimum Row"},
      {VarixReduction::Product, nullptr, 0, {}, {720}, u"Product All"},
  };
  for (const Case &c : cases) {
    const auto r = VarixReduce(*a, c.op, c.direction);
    // A fatal check, since the lines below dereference r.
    ASSERT_NE(r, nullptr) << qm::ToUtf8(c.title);
    EXPECT_EQ(r->GetType(), c.type) << qm::ToUtf8(c.title);
    EXPECT_EQ(r->GetShape(), c.shape) << qm::ToUtf8(c.title);
    EXPECT_EQ(Values(*r), c.values) << qm::ToUtf8(c.title);
    EXPECT_EQ(r->GetName(), c.title);
    EXPECT_TRUE(r->GetRowLabels().empty());
  }
  // The second row is all negative, so a Max fold that started from 0 instead of the first element
  // would give 0, not -2.
  const auto m = Make(0, {2, 2}, {1, 9, -5, -2});
  EXPECT_EQ(Values(*VarixReduce(*m, VarixReduction::Max, &column)), (Doubles{9, -2}));
  EXPECT_EQ(Values(*VarixReduce(*m, VarixReduction::Max, &row)), (Doubles{1, 9}));
  EXPECT_EQ(Values(*VarixReduce(*m, VarixReduction::Min, &column)), (Doubles{1, -5}));
  // Rows give 2 * 3 and 4 * 5, columns 2 * 4 and 3 * 5.
  const auto p = Make(2, {2, 2}, {2, 3, 4, 5});
  EXPECT_EQ(Values(*VarixReduce(*p, VarixReduction::Product, &column)), (Doubles{6, 20}));
  EXPECT_EQ(Values(*VarixReduce(*p, VarixReduction::Product, &row)), (Doubles{8, 15}));
  EXPECT_EQ(Values(*VarixReduce(*p, VarixReduction::Product, nullptr)), (Doubles{120}));
  // A direction on a one-dimensional value is refused with null, and the check of Reports below
  // shows that no message goes with it.
  EXPECT_EQ(VarixReduce(*Make(2, {4}, {1, 2, 3, 4}), VarixReduction::Sum, &row), nullptr);
  Varix none;
  EXPECT_EQ(VarixReduce(none, VarixReduction::Sum, nullptr), nullptr);
  EXPECT_TRUE(Reports().empty());
}

// Each partial result is stored in the result's element type and read back.
TEST_F(VarixTest, ReductionPartialsTakeTheElementType) {
  // Three true elements go 1, 0, 1 and so end true; the four elements of even hold two true ones
  // and end at 0.
  const auto odd = Make(3, {3}, {1, 1, 1});
  const auto even = Make(3, {4}, {1, 0, 1, 0});
  EXPECT_EQ(Values(*VarixReduce(*odd, VarixReduction::Sum, nullptr)), (Doubles{1}));
  EXPECT_EQ(Values(*VarixReduce(*even, VarixReduction::Sum, nullptr)), (Doubles{0}));
  // Neighbouring floats near 1e8 are 8 apart, so each added 1 is lost and the float sum stays 1e8.
  // Mean adds in double and keeps both, giving 100000002 / 3.
  const auto floats = Make(1, {3}, {1e8, 1, 1});
  float single = 0;
  for (float x : {1e8f, 1.0f, 1.0f})
    single = single + x;
  EXPECT_EQ(Values(*VarixReduce(*floats, VarixReduction::Sum, nullptr)), (Doubles{single}));
  EXPECT_EQ(Values(*VarixReduce(*floats, VarixReduction::Mean, nullptr)), (Doubles{(1e8 + 2) / 3}));
  // 2147483647 + 1 is exact in double and wraps to -2147483648 when stored as a 32-bit integer.
  const auto ints = Make(0, {2}, {2147483647, 1});
  EXPECT_EQ(Values(*VarixReduce(*ints, VarixReduction::Sum, nullptr)), (Doubles{-2147483648.0}));
}

TEST_F(VarixTest, ReductionNaNAndEmpty) {
  const double nan = std::nan("");
  // NaN in first place survives because 1 > NaN is false; in the middle it loses, because NaN > 1
  // is false too.
  EXPECT_TRUE(
      std::isnan(Values(*VarixReduce(*Make(2, {2}, {nan, 1}), VarixReduction::Max, nullptr))[0]));
  EXPECT_EQ(Values(*VarixReduce(*Make(2, {3}, {1, nan, 3}), VarixReduction::Max, nullptr)),
            (Doubles{3}));
  Varix empty;
  empty.Create(0, {0});
  EXPECT_EQ(Values(*VarixReduce(empty, VarixReduction::Sum, nullptr)), (Doubles{0}));
  // Checked before the Max call, since that is the one expected to report: Sum of an empty value
  // is silent, and the single entry at the end shows that Mean is as well.
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(std::isnan(Values(*VarixReduce(empty, VarixReduction::Mean, nullptr))[0]));
  EXPECT_EQ(Values(*VarixReduce(empty, VarixReduction::Max, nullptr)), (Doubles{-1}));
  EXPECT_EQ(Reports(), Strings{u"error : Get_flat over index"});
}

} // namespace
