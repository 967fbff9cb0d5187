// What the table window of the array library lists for scalars, vectors, matrices and values of
// more dimensions, with and without labels, and the caps on rows and columns.
#include "sdk/dialogs/DlgMathTable.h"

#include "platform/Utf.h"
#include "tests/support/VarixTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kInt = 0;

// Each element holds its own flat index, so a cell's text tells which element was read. An empty
// shape makes a scalar with one element.
Varix Counting(std::vector<int> shape) {
  Varix v;
  EXPECT_TRUE(v.Create(kInt, std::move(shape)));
  for (int i = 0; i < v.GetCount(); ++i)
    EXPECT_TRUE(v.Set_flat(i, i));
  return v;
}

std::string Joined(const std::vector<CString> &texts) {
  std::string out;
  for (const CString &text : texts)
    out += (out.empty() ? "" : "|") + qm::ToUtf8(text);
  return out;
}

TEST(MathTableContentTest, RowsAndColumnsByShape) {
  // One label for three rows and one for three matrix columns: the rest must fall back to their
  // numbered names.
  Varix labelled = Counting({3});
  labelled.AddColumnLabel(u"Level");
  labelled.AddRowLabel(u"first");
  Varix scalar = Counting({});
  // Set_flat takes the value first, then the index; 42 differs from the 0 that Counting left
  // there.
  ASSERT_TRUE(scalar.Set_flat(42, 0));
  Varix matrixLabels = Counting({2, 3});
  matrixLabels.AddColumnLabel(u"A");
  matrixLabels.AddRowLabel(u"top");
  struct Case {
    const char *what;
    Varix value;
    std::string columns;   // texts joined by "|"
    std::size_t rows;      // row count
    std::string firstRow;  // cells of row 0
    std::string secondRow; // cells of row 1 ("" for none)
    std::string lastRow;   // cells of the last row
  };
  // The 1500 elements give 1000 rows and the "[...]" row, which has a single cell and so no bar.
  const Case cases[] = {
      {"scalar", scalar, "Index|Value", 1, "Value|42", "", "Value|42"},
      {"ten", Counting({10}), "Index|Value", 10, "[0]|0", "[1]|1", "[9]|9"},
      {"1500 elements", Counting({1500}), "Index|Value", 1001, "[0]|0", "[1]|1", "[...]"},
      {"labels of a vector", labelled, "Index|Level", 3, "first|0", "[1]|1", "[2]|2"},
      {"2 x 3", matrixLabels, "Index|A|Col[1]|Col[2]", 2, "top|0|1|2", "Row[1]|3|4|5",
       "Row[1]|3|4|5"},
      {"three dimensions", Counting({2, 2, 2}), "Index|Value", 8, "[0][0][0]|0", "[0][0][1]|1",
       "[1][1][1]|7"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const MathTableContent content = MathTableContent::Of({c.value});
    std::vector<CString> columns;
    for (const auto &column : content.columns)
      columns.push_back(column.text);
    EXPECT_EQ(Joined(columns), c.columns);
    // Stops the test on a wrong count, since front, back and rows[1] below need those rows to
    // exist.
    ASSERT_EQ(content.rows.size(), c.rows);
    EXPECT_EQ(Joined(content.rows.front()), c.firstRow);
    // The scalar has one row only, so there is no rows[1] to read.
    if (!c.secondRow.empty()) {
      EXPECT_EQ(Joined(content.rows[1]), c.secondRow);
    }
    EXPECT_EQ(Joined(content.rows.back()), c.lastRow);
    EXPECT_EQ(content.columns.front().width, 80);
    EXPECT_EQ(content.columns.back().width, 100);
  }
}

TEST(MathTableContentTest, AWideMatrixCapsItsColumnsAndRows) {
  const MathTableContent wide = MathTableContent::Of({Counting({2, 150})});
  // Index, 100 value columns and "[...]" make 102; with Index at 0, Col[99] is at position 100.
  ASSERT_EQ(wide.columns.size(), 102u);
  EXPECT_EQ(wide.columns[100].text, u"Col[99]");
  EXPECT_EQ(wide.columns.back().text, u"[...]");
  ASSERT_EQ(wide.rows.size(), 2u);
  EXPECT_EQ(wide.rows[1][0], u"Row[1]");
  // Row 1 starts at element 1 * 150 + 0, which holds 150; a stride of the 100 listed columns would
  // show 100 here.
  EXPECT_EQ(wide.rows[1][1], u"150");
  EXPECT_EQ(wide.rows[1].size(), 101u);

  const MathTableContent tall = MathTableContent::Of({Counting({150, 2})});
  // 100 listed rows and the one that stands for the other 50.
  ASSERT_EQ(tall.rows.size(), 101u);
  EXPECT_EQ(tall.rows.back(), std::vector<CString>{u"[...]"});
}

TEST(MathTableContentTest, OnlyOneValueIsListed) {
  EXPECT_TRUE(MathTableContent::Of({}).columns.empty());
  // Two values are not merged or cut to the first: nothing is listed.
  const MathTableContent two = MathTableContent::Of({Counting({2}), Counting({2})});
  EXPECT_TRUE(two.columns.empty());
  EXPECT_TRUE(two.rows.empty());
  // A value that was given no name still has a caption, which becomes the window title.
  EXPECT_EQ(MathTableContent::Of({Counting({2})}).caption, u"NoName");
}

} // namespace
