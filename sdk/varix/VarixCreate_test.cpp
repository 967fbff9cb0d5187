/*
 * Checks how array values come into being from brace literals, from a type name with shape and
 * range texts, by slicing and by reshaping, and which texts are made from them. The fixture's
 * lookup lambda plays the project's variable table and hands out addresses of fixture members, so
 * a reference such as #grid reads known numbers. Most tests run a table of inputs and compare
 * type, shape and flat values. Messages pile up in the report list during a test, so its contents
 * show both that good input stays silent and which texts a refusal gives, in order.
 */
#include "sdk/varix/VarixCreate.h"

#include "tests/support/VarixTestSupport.h"

#include <map>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

// Variables as the project would describe them: x an int scalar 7, level a double 2.5, curve a
// double [10] of 0..9, grid an int [3][4] of 0..11, flags a bool [2], name a string.
class VarixCreateTest : public VarixTest {
protected:
  VarixCreateTest() {
    for (int i = 0; i < 10; ++i)
      m_curve[i] = i;
    for (int i = 0; i < 12; ++i)
      m_grid[i] = i;
    // The lambda captures this and hands out addresses of members, so neither it nor a
    // VariableStruct it filled may outlive the fixture.
    m_lookup = [this](const CString &path, VariableStruct &var) {
      // Fills the four fields and answers true, so each branch below is a single return. The count
      // is passed by hand and has to equal the product of the dimension text: 12 for [3][4].
      auto describe = [&](int type, void *data, int count, const char16_t *dimension) {
        var.type = type;
        var.pValue = data;
        var.count = count;
        var.SetDimensionText(dimension);
        return true;
      };
      if (path == u"x")
        return describe(0, &m_x, 1, u"");
      if (path == u"level")
        return describe(2, &m_level, 1, u"");
      if (path == u"curve")
        return describe(2, m_curve, 10, u"[10]");
      if (path == u"grid")
        return describe(0, m_grid, 12, u"[3][4]");
      if (path == u"flags")
        return describe(3, m_flags, 2, u"[2]");
      // Type 4 is there to be refused with "Not support date type"; m_x only supplies an address.
      if (path == u"name")
        return describe(4, &m_x, 1, u"");
      // An unknown name has to answer false: that is what leads to the "Could not find variable"
      // report.
      return false;
    };
  }

  std::unique_ptr<Varix> New(const char16_t *literal) {
    return VarixNewFromLiteral(literal, m_lookup);
  }

  int m_x = 7;
  double m_level = 2.5;
  // This array and m_grid have no initialiser and are filled in the constructor. Each element
  // equals its flat index, so an expected value is also a position: grid[1][2] is 1 * 4 + 2 = 6.
  double m_curve[10];
  int m_grid[12];
  bool m_flags[2] = {true, false};
  VarixVariableLookup m_lookup;
};

TEST_F(VarixCreateTest, LiteralTable) {
  struct Case {
    const char16_t *literal;
    int type;
    Sizes shape;
    Doubles values;
  };
  // Bounds of a range are inclusive: grid[1:2][0:1] takes rows 1 and 2 and columns 0 and 1, flat
  // positions 4, 5, 8 and 9. A subscript next to a range keeps a dimension of length 1, so
  // grid[:][3] has the shape {3, 1}. Text after the closing brace, as in "{2.7,-2.7}x", is
  // ignored, and one value with a '.' makes the whole literal double.
  const Case cases[] = {
      {u"{1,2,3}", 0, {3}, {1, 2, 3}},
      {u"  {{1,2,3},{4,5,6}} ", 0, {2, 3}, {1, 2, 3, 4, 5, 6}},
      {u"{}", 0, {1}, {0}},
      {u"{0.5f, 1}", 1, {2}, {0.5, 1}},
      {u"{1e2}", 2, {1}, {100}},
      {u"{1.5,2}", 2, {2}, {1.5, 2}},
      {u"{true, false, true}", 3, {3}, {1, 0, 1}},
      {u"{TRUE, 2}", 2, {2}, {1, 2}},
      {u"{2.7,-2.7}x", 2, {2}, {2.7, -2.7}},
      // Groups of unequal length are not detected; the value beyond the count is dropped.
      {u"{{1,2},{3}}", 0, {2, 1}, {1, 2}},
      {u"{#x}", 0, {1}, {7}},
      {u"{#level, 1}", 2, {2}, {2.5, 1}},
      {u"{#grid[1][2]}", 0, {1}, {6}},
      {u"{#curve[2:4]}", 2, {3}, {2, 3, 4}},
      {u"{#grid[1:2][0:1]}", 0, {2, 2}, {4, 5, 8, 9}},
      {u"{#grid[:][3]}", 0, {3, 1}, {3, 7, 11}},
      // Without a colon a reference is one element: [][3] does not match [3][4] and reads 0.
      {u"{#grid[][3]}", 0, {1}, {0}},
      // The letter f of the name makes the value float.
      {u"{#flags[:]}", 1, {2}, {1, 0}},
  };
  for (const Case &c : cases) {
    const auto v = New(c.literal);
    // Has to be an ASSERT, since the lines after it dereference v.
    ASSERT_NE(v, nullptr) << qm::ToUtf8(c.literal);
    EXPECT_EQ(v->GetType(), c.type) << qm::ToUtf8(c.literal);
    EXPECT_EQ(v->GetShape(), c.shape) << qm::ToUtf8(c.literal);
    EXPECT_EQ(Values(*v), c.values) << qm::ToUtf8(c.literal);
    // The name stays the default even for a reference: "{#x}" does not become "x".
    EXPECT_EQ(v->GetName(), u"NoName");
  }
  // One check after the loop covers every row, because reports accumulate; it also shows that the
  // unmatched grid[][3] reads 0 without a message.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixCreateTest, LiteralBoolStoresTruncatedOne) {
  // {true, 1.5} is double by its '.', so the bool rule is seen through a bool literal only.
  const auto v = New(u"{true,false}");
  // The parentheses around Doubles{1, 0} keep the preprocessor from splitting the macro argument
  // at the comma.
  EXPECT_EQ(Values(*v), (Doubles{1, 0}));
}

TEST_F(VarixCreateTest, MalformedLiteralsAreRefused) {
  struct Case {
    const char16_t *literal;
    Strings reports;
  };
  const CString dimension = u"error : Dimension check error.";
  // A bad reference gives two messages, its own first and the dimension error after it. For curve,
  // [1:] lacks an end, [5:12] passes the last index 9 and [3:1] runs backwards; for grid, [0:1]
  // has one subscript for two dimensions and [2][9] passes the last column 3.
  const Case cases[] = {
      {u"1,2", {u"error : Unknown input param."}},
      {u"", {u"error : Unknown input param."}},
      {u"{1,2},{3}", {dimension}},
      {u"{1,2}}", {dimension}},
      {u"{{1,2}", {dimension}},
      {u"{{{1}", {dimension}},
      {u"{{1},{2},3}", {dimension}},
      {u"{#nothing}",
       {u"error : Varix create fail. Could not find variable. - nothing", dimension}},
      {u"{#name}", {u"error : Varix create fail. Not support date type", dimension}},
      {u"{#curve[1:]}",
       {u"error : Varix create fail. User array format missed. - curve[1:]", dimension}},
      {u"{#curve[5:12]}",
       {u"error : Varix create fail. User array format missed. - curve[5:12]", dimension}},
      {u"{#curve[3:1]}",
       {u"error : Varix create fail. User array format missed. - curve[3:1]", dimension}},
      {u"{#grid[0:1]}",
       {u"error : Varix create fail. User array format missed. - grid[0:1]", dimension}},
      {u"{#grid[2][9]}",
       {u"error : Varix create fail. User array format missed. - grid[2][9]", dimension}},
      {u"{#curve[0:2], 1}",
       {u"error : Varix create fail. It does not allow a mixture of vector and scalar. - "
        u"{#curve[0:2], 1}",
        dimension}},
  };
  for (const Case &c : cases) {
    // Reports accumulate over the cases, so only the entries from this position on belong to the
    // current literal.
    const std::size_t before = Reports().size();
    EXPECT_EQ(New(c.literal), nullptr) << qm::ToUtf8(c.literal);
    // One copy is taken so that both iterators below come from the same vector.
    const Strings all = Reports();
    EXPECT_EQ(Strings(all.begin() + before, all.end()), c.reports) << qm::ToUtf8(c.literal);
  }
}

// The type is derived from the text alone, with no lookup passed. That is why "{#flow}", a
// variable the fixture does not know, still gives float by its f, and why "{#level}" gives 2
// without its variable being consulted. The word false is recognised as bool although it contains
// an f.
TEST_F(VarixCreateTest, LiteralTypeFollowsLetters) {
  EXPECT_EQ(VarixLiteralType(u"{#x}"), 0);
  EXPECT_EQ(VarixLiteralType(u"{#level}"), 2);
  EXPECT_EQ(VarixLiteralType(u"{#flow}"), 1);
  EXPECT_EQ(VarixLiteralType(u"{false}"), 3);
}

TEST_F(VarixCreateTest, TypedRangeTable) {
  struct Case {
    const char16_t *type;
    const char16_t *shape;
    const char16_t *initial;
    Sizes sizes;
    Doubles values;
  };
  // One number fills all elements, a:b counts up by 1 and a:step:b uses the step. Elements past
  // the end of the range stay 0: "0:3:7" gives 0, 3, 6, and 9 would exceed 7. The shape limits a
  // longer range, so [1] with "2:9" holds only 2. For int, "0:1.5:9" yields 0, 1.5 and 3, stored
  // as 0, 1 and 3. An empty shape is a scalar, with no sizes but one element.
  const Case cases[] = {
      {u"double", u"[2][2]", u"1:4", {2, 2}, {1, 2, 3, 4}},
      {u"int", u"[3]", u"5", {3}, {5, 5, 5}},
      {u"float", u"[1]", u"2:9", {1}, {2}},
      {u" bool ", u" [2] ", nullptr, {2}, {0, 0}},
      {u"double", u"", nullptr, {}, {0}},
      {u"double", u"[5]", u"0:2:10", {5}, {0, 2, 4, 6, 8}},
      {u"double", u"[5]", u"0:3:7", {5}, {0, 3, 6, 0, 0}},
      {u"double", u"[4]", u"1:-1:-1", {4}, {1, 0, -1, 0}},
      {u"int", u"[3]", u"0:1.5:9", {3}, {0, 1, 3}},
      {u"bool", u"[3]", u"1", {3}, {1, 1, 1}},
      {u"double", u"[3]", u":", {3}, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    // A CString is built in either case, but null goes to the call for rows without a range, so
    // that the form without an initial text is tested rather than an empty text.
    const CString initial = c.initial ? c.initial : u"";
    const auto v = VarixNewTyped(c.type, c.shape, c.initial ? &initial : nullptr);
    ASSERT_NE(v, nullptr) << qm::ToUtf8(c.type) << qm::ToUtf8(c.shape);
    EXPECT_EQ(v->GetShape(), c.sizes);
    EXPECT_EQ(Values(*v), c.values) << qm::ToUtf8(initial);
  }
  EXPECT_TRUE(Reports().empty());
}

// Type names are case sensitive, a dimension of 0 is refused, and so is text before the first
// bracket. The product 65536 * 65536 is 2^32, more than an int count can hold. A range takes at
// most three parts.
TEST_F(VarixCreateTest, TypedFormRefusals) {
  const CString tooMany = u"1:2:3:4";
  EXPECT_EQ(VarixNewTyped(u"long", u"[2]", nullptr), nullptr);
  EXPECT_EQ(VarixNewTyped(u"Double", u"[2]", nullptr), nullptr);
  EXPECT_EQ(VarixNewTyped(u"int", u"[0][2]", nullptr), nullptr);
  EXPECT_EQ(VarixNewTyped(u"int", u"shape [2]", nullptr), nullptr);
  EXPECT_EQ(VarixNewTyped(u"int", u"[65536][65536]", nullptr), nullptr);
  EXPECT_EQ(VarixNewTyped(u"int", u"[2]", &tooMany), nullptr);
  EXPECT_EQ(Reports(), (Strings{u"error : Varix create fail. Unknown data type.",
                                u"error : Varix create fail. Unknown data type.",
                                u"error : Varix create fail. shape is ([0][2])",
                                u"error : Varix create fail. shape is (shape [2])",
                                u"error : Varix create fail. shape is ([65536][65536])",
                                u"error : Varix create fail. input parameter check."}));
}

TEST_F(VarixCreateTest, SliceTable) {
  const auto v = VarixNewTyped(u"int", u"[3][4]", nullptr);
  // Set_flat takes the value first and the index second; here both are i, so a slice's values name
  // the flat positions it came from.
  for (int i = 0; i < 12; ++i)
    v->Set_flat(i, i);
  struct Case {
    const char16_t *slice;
    Sizes shape;
    Doubles values;
  };
  // Both dimensions are kept, so [1][2] gives the shape {1, 1}. [] and [:] take a whole dimension,
  // whereas [:2] takes row 2 alone and not rows 0 to 2.
  const Case cases[] = {
      {u"[0:1][:]", {2, 4}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {u"[1][2]", {1, 1}, {6}},
      {u"[][3]", {3, 1}, {3, 7, 11}},
      {u"[:2][1:3]", {1, 3}, {9, 10, 11}},
  };
  for (const Case &c : cases) {
    const auto s = VarixGetSlice(*v, c.slice);
    ASSERT_NE(s, nullptr) << qm::ToUtf8(c.slice);
    EXPECT_EQ(s->GetType(), 0);
    EXPECT_EQ(s->GetShape(), c.shape);
    EXPECT_EQ(Values(*s), c.values);
  }
  EXPECT_TRUE(Reports().empty());
  // In order: an open end, too few subscripts, too many, row 3 of 0..2, a negative column, a
  // reversed range, column 4 of 0..3, and trailing text.
  for (const char16_t *refused : {u"[1:]", u"[0:1]", u"[0][0][0]", u"[3][0]", u"[0][-2]",
                                  u"[2:1][0]", u"[0][0:4]", u"[0][0]x"}) {
    EXPECT_EQ(VarixGetSlice(*v, refused), nullptr) << qm::ToUtf8(refused);
  }
  // Eight copies of one text, one per refused slice; the number has to follow the length of the
  // list above.
  EXPECT_EQ(Reports(), Strings(8, u"error : GetVarix failed. input parameter check."));
}

// Reshaping keeps the flat order and only regroups it. Row labels go along to the new value, the
// name falls back to the default, and the source keeps its own shape.
TEST_F(VarixCreateTest, ReshapeKeepsOrderAndTexts) {
  const auto v = VarixNewTyped(u"double", u"[2][3]", nullptr);
  for (int i = 0; i < 6; ++i)
    v->Set_flat(i + 1, i);
  v->SetName(u"Source");
  v->AddRowLabel(u"r");
  const auto r = VarixReshape(*v, u"[3][2]");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetShape(), (Sizes{3, 2}));
  EXPECT_EQ(Values(*r), (Doubles{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r->GetName(), u"NoName");
  EXPECT_EQ(r->GetRowLabels(), Strings{u"r"});
  EXPECT_EQ(v->GetShape(), (Sizes{2, 3}));
  // The two refusals differ: [0][6] is no valid shape at all, while [4][2] is valid but asks for 8
  // elements where the source has 6.
  EXPECT_EQ(VarixReshape(*v, u"[0][6]"), nullptr);
  EXPECT_EQ(VarixReshape(*v, u"[4][2]"), nullptr);
  const Strings reports = Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], u"error : Failed to perform Reshape of input value.");
  EXPECT_EQ(reports[1], u"error : The number of arrays of input values \u200B\u200Bdoes not match "
                        u"the number of Reshape input arrays.");
  // The text holds two invisible U+200B characters before "does". The search string carries them
  // too, so it fails if they get lost; 38 is the 8 characters of "error : " plus the 30 up to
  // "values".
  EXPECT_EQ(reports[1].Find(u"values \u200B\u200Bdoes"), 38);
}

// The index is the row-major sum without a test per dimension, so [1][5] gives 1 * 4 + 5 = 9.
// Results may lie outside 0..11, as 12 and -4 show. A wrong number of subscripts gives 0, and "[
// 2x][]" is read as 2 and 0, hence 8.
TEST_F(VarixCreateTest, SubscriptIndexIsTestedOnlyAsAWhole) {
  const auto v = VarixNewTyped(u"int", u"[3][4]", nullptr);
  EXPECT_EQ(VarixSubscriptIndex(*v, u"[1][2]"), 6);
  EXPECT_EQ(VarixSubscriptIndex(*v, u"[1]"), 0);
  EXPECT_EQ(VarixSubscriptIndex(*v, u"[1][5]"), 9);
  EXPECT_EQ(VarixSubscriptIndex(*v, u"[3][0]"), 12);
  EXPECT_EQ(VarixSubscriptIndex(*v, u"[ 2x][]"), 8);
  EXPECT_EQ(VarixSubscriptIndex(*v, u"[-1][0]"), -4);
}

TEST_F(VarixCreateTest, Texts) {
  const auto v = VarixNewTyped(u"double", u"[2][3]", nullptr);
  for (int i = 0; i < 6; ++i)
    v->Set_flat(i + 1, i);
  EXPECT_EQ(VarixShapeText(*v), u"[2][3]");
  EXPECT_EQ(VarixDebugString(*v), u"shape:[2][3], value:1, 2, 3, 4, 5, 6");
  EXPECT_EQ(VarixAnswer(*v), u"1, 2, 3, 4, 5, 6");
  // Twelve elements, of which the debug text shows only the first ten.
  const auto big = VarixNewTyped(u"bool", u"[12]", nullptr);
  EXPECT_EQ(VarixDebugString(*big), u"shape:[12], value:false, false, false, false, false, false, "
                                    u"false, false, false, false");
  EXPECT_EQ(VarixShapeText(*VarixNewTyped(u"int", u"", nullptr)), u"");
}

} // namespace
