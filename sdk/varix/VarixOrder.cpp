/*
 * Builds sorted tables, ranks, order statistics and frequency counts on one ordering rule.
 * Elements are copied from a Varix into doubles, ordered by InsertionSorted or InsertionOrder,
 * which share ByNaNRuns, and written to a newly created result that is then labelled. Table sorts
 * go through SortTable, and Rank chains row numbering, a descending sort, tie handling and a sort
 * back to input order. The script functions check the type first, then dimensions and arguments,
 * because the code after the checks indexes without testing bounds again.
 */
#include "sdk/varix/VarixOrder.h"

#include "sdk/varix/VarixReport.h"
#include "sdk/varix/VarixResults.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

namespace {

// Marks a result that no element determines: the median of nothing, or an EXE or INC value that no
// branch assigns.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Copies the elements in flat order, so callers can reorder them without changing x.
std::vector<double> ValuesOf(const Varix &x) {
  std::vector<double> values(static_cast<std::size_t>(x.GetCount()));
  for (int i = 0; i < x.GetCount(); ++i)
    values[i] = x.Get_flat(i);
  return values;
}

// The loop is bounded by both the element count and the vector, so a mismatch reads nothing past
// the vector and writes nothing past the result.
std::unique_ptr<Varix> DoubleValue(std::vector<int> shape, const std::vector<double> &values) {
  auto result = std::make_unique<Varix>();
  result->Create(2, std::move(shape));
  for (int i = 0; i < result->GetCount() && i < static_cast<int>(values.size()); ++i)
    result->Set_flat(values[i], i);
  return result;
}

// Rows and columns of the table view, a one-dimensional value being one column; false for
// other dimensions.
bool TableShape(const Varix &x, int *rows, int *columns) {
  if (x.GetDimensions() == 1) {
    *rows = x.Shape()[0];
    *columns = 1;
    return true;
  }
  // The outputs stay unwritten on this path, so a caller must test the return value before it uses
  // them.
  if (x.GetDimensions() != 2)
    return false;
  *rows = x.Shape()[0];
  *columns = x.Shape()[1];
  return true;
}

// Sorts a run without NaN by the insertion rule: ascending, and equal values in the reverse
// of their input order, which only the signs of zeros can show.
template <typename It> void SortRun(It first, It last) {
  // The signs are saved in input order first, because -0.0 and 0.0 compare equal and std::sort may
  // leave them in any order.
  std::vector<bool> zeroSigns;
  for (auto it = first; it != last; ++it)
    if (*it == 0)
      zeroSigns.push_back(std::signbit(*it));
  std::sort(first, last);
  if (zeroSigns.empty())
    return;
  // After the sort the zeros are adjacent and start here. Writing the signs from last to first
  // gives the reversed tie order; for -0.0, 2, 0.0 the saved signs are minus, plus, and the run
  // becomes 0.0, -0.0, 2.
  auto zero = std::lower_bound(first, last, 0.0);
  for (auto sign = zeroSigns.rbegin(); sign != zeroSigns.rend(); ++sign, ++zero)
    *zero = *sign ? -0.0 : 0.0;
}

// The insertion rule with NaNs: a NaN goes to the front and every later value stops before
// it, so the result is the runs between NaNs, each sorted, last run first, each run after the
// first one followed by the NaN that opened it.
template <typename SortRange, typename Emit>
void ByNaNRuns(const std::vector<double> &keys, SortRange sortRange, Emit emit) {
  std::vector<int> nans;
  for (int i = 0; i < static_cast<int>(keys.size()); ++i)
    if (std::isnan(keys[i]))
      nans.push_back(i);
  // For 3, 1, NaN, 2, 0, NaN, 5 the NaNs are at 2 and 5, so the calls are sortRange(6, 7),
  // emit(5), sortRange(3, 5), emit(2), sortRange(0, 2). The callbacks append their output in that
  // order.
  int end = static_cast<int>(keys.size());
  for (int r = static_cast<int>(nans.size()); r >= 0; --r) {
    const int begin = r == 0 ? 0 : nans[r - 1] + 1;
    // The range is empty when two NaNs are adjacent or one stands at either end, so the callback
    // must accept begin equal to end.
    sortRange(begin, end);
    if (r > 0) {
      emit(nans[r - 1]);
      end = nans[r - 1];
    }
  }
}

// Turns row-major elements into one vector per column, so that a column can be sorted as a
// contiguous range. The vectors start as zeros and stay that way when the visitor receives a null
// pointer.
std::vector<std::vector<double>> Columns(const Varix &x, int rows, int columns) {
  std::vector<std::vector<double>> result(static_cast<std::size_t>(columns),
                                          std::vector<double>(static_cast<std::size_t>(rows)));
  VisitVarixElements(x, [&](const auto *data) {
    if (data == nullptr)
      return;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        result[c][r] = VarixElementValue(data, r * columns + c);
  });
  return result;
}

// One column sorted by the insertion rule straight in the result's own doubles.
std::unique_ptr<Varix> SortedColumn(const Varix &x, int rows, bool descending) {
  auto result = std::make_unique<Varix>();
  result->Create(2, {rows, 1});
  // Writing through this pointer relies on type 2 storing its elements as doubles.
  auto *values = static_cast<double *>(result->GetData());
  // NaNs and zeros are counted as the values are copied, so a run without them sorts at once.
  bool visited = false;
  bool hasNaN = false;
  int zeros = 0;
  VisitVarixElements(x, [&](const auto *data) {
    visited = true;
    // Null data is read as rows of 0.0, the same reading Columns gives it, and the zero count must
    // follow so that the right sort is chosen below.
    if (data == nullptr) {
      std::fill(values, values + rows, 0.0);
      zeros = rows;
      return;
    }
    for (int r = 0; r < rows; ++r) {
      const double v = VarixElementValue(data, r);
      values[r] = v;
      hasNaN |= std::isnan(v);
      zeros += v == 0;
    }
  });
  // When the visitor was not called, the sort works on what Create left in the buffer, so the NaN
  // flag and the zero count are taken from there.
  if (!visited) {
    hasNaN = std::any_of(values, values + rows, [](double v) { return std::isnan(v); });
    zeros = static_cast<int>(std::count(values, values + rows, 0.0));
  }
  // A NaN breaks the ordering std::sort requires, so that case goes through InsertionSorted, which
  // needs a vector and a copy back. The other two branches sort the buffer in place.
  if (hasNaN) {
    const std::vector<double> sorted = InsertionSorted(std::vector<double>(values, values + rows));
    std::copy(sorted.begin(), sorted.end(), values);
  } else if (zeros == 0) {
    std::sort(values, values + rows);
  } else {
    SortRun(values, values + rows);
  }
  // Reversing the finished order, instead of sorting by greater-than, also turns the ties round:
  // signed zeros are then back in input order.
  if (descending)
    std::reverse(values, values + rows);
  return result;
}

// A refused shape or ref still yields a non-null copy, so callers can dereference the result
// without a test. That copy keeps x's type, while a sorted result has type 2.
std::unique_ptr<Varix> SortTable(const Varix &x, int ref, bool descending) {
  int rows = 0, columns = 0;
  if (!TableShape(x, &rows, &columns)) {
    ReportVarixMessage(u"error : Moce Array dimension is less than or equal 2.");
    return std::make_unique<Varix>(x);
  }
  if (ref < 0 || ref > columns) {
    ReportVarixMessage(
        u"error : Sort Ref Column is greater than 0 and less than column number + 1.");
    return std::make_unique<Varix>(x);
  }
  // One column needs no transposition. An empty table takes the general path, where the loops over
  // rows do nothing.
  if (columns == 1 && ref == 0 && rows > 0)
    return SortedColumn(x, rows, descending);
  std::vector<std::vector<double>> sorted = Columns(x, rows, columns);
  if (ref == 0) {
    for (auto &column : sorted)
      column = InsertionSorted(std::move(column));
  } else {
    // The order is a finished list of indices before the loop rewrites the columns, so moving the
    // key column does not disturb those after it. Keys 5, 3, 5 give 1, 2, 0, and row 0 of the
    // result is then input row 1.
    const std::vector<int> order = InsertionOrder(sorted[ref - 1]);
    for (auto &column : sorted) {
      std::vector<double> moved(column.size());
      for (std::size_t r = 0; r < order.size(); ++r)
        moved[r] = column[order[r]];
      column = std::move(moved);
    }
  }
  auto result = std::make_unique<Varix>();
  result->Create(2, {rows, columns});
  // Descending reads the same order from its end, which puts the earlier of two equal keys first:
  // keys 5, 3, 5 come out as input rows 0, 2, 1.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      result->Set_flat(sorted[c][descending ? rows - 1 - r : r], r * columns + c);
  return result;
}

// Ranks are the row numbers of the descending table, shared among ties. A first numbering at index
// columns remembers the input order, and a second one at index columns + 1 becomes the rank.
std::unique_ptr<Varix> Rank(const Varix &x, const double *ref, bool average) {
  const char16_t *name = average ? u"RankAvg" : u"RankEq";
  CString text;
  if (x.GetType() < 0)
    return nullptr;
  if (x.GetCount() <= 1) {
    text.Format(u"error : %s data num must be lager than 1.", name);
    ReportVarixMessage(text);
    return nullptr;
  }
  if (x.GetDimensions() > 2) {
    text.Format(u"error : %s demension is less than or equal 2.", name);
    ReportVarixMessage(text);
    return nullptr;
  }
  const int rows = x.GetDimensions() == 2 ? x.Shape()[0] : x.GetCount();
  const int columns = x.GetDimensions() == 2 ? x.Shape()[1] : 1;
  // Without a ref the last column is the key. The key is 1-based, as SortRowsDescending expects,
  // so the tie test below reads index key - 1.
  const int key = ref ? VarixToInt32(*ref) : columns;
  if (key < 1 || key > columns) {
    text.Format(u"error : %s ref column number is greater than 1 and max ref column equal data "
                u"column number.",
                name);
    ReportVarixMessage(text);
    return nullptr;
  }
  // For 10, 20, 20, 5 the numbered rows are (10, 1), (20, 2), (20, 3), (5, 4). Sorting gives (20,
  // 2), (20, 3), (10, 1), (5, 4), and the second numbering appends 1 to 4 as provisional ranks.
  const auto numbered = InsertRowNumberColumn(x, columns);
  const auto ordered = SortRowsDescending(*numbered, key);
  auto ranked = InsertRowNumberColumn(*ordered, columns + 1);
  const int width = columns + 2;
  const auto at = [&](int r, int c) { return ranked->Get_flat(r * width + c); };
  // Only neighbours are compared, so a chain of tiny steps forms one group even when its ends lie
  // further apart than the tolerance. A NaN key makes the comparison false and so ties with
  // nothing. r must be at least 1.
  const auto ties = [&](int r) { return std::fabs(at(r, key - 1) - at(r - 1, key - 1)) < 1e-14; };
  const int rankColumn = columns + 1;
  for (int i = 1; i < rows; ++i) {
    if (!ties(i))
      continue;
    if (!average) {
      // The row above already holds its shared rank, so copying it carries the first rank through
      // a longer group: 1, 2, 3 becomes 1, 1, 1.
      ranked->Set_flat(at(i - 1, rankColumn), i * width + rankColumn);
      continue;
    }
    const int first = i - 1;
    int last = i;
    while (last + 1 < rows && ties(last + 1))
      ++last;
    const int g = last - first + 1;
    // The triangle numbers wrap as 32-bit integers do.
    const std::uint32_t f = static_cast<std::uint32_t>(VarixToInt32(at(first, rankColumn)));
    const std::uint32_t l = f + static_cast<std::uint32_t>(g) - 1;
    // The sum of the ranks f to l is the difference of two triangle numbers. Ranks 2 to 4 give 4 *
    // 5 / 2 - 2 * 1 / 2 = 9, and divided by g = 3 each row of the group gets 3.
    const std::int32_t span = static_cast<std::int32_t>(l * (l + 1) / 2 - f * (f - 1) / 2);
    for (int r = first; r <= last; ++r)
      ranked->Set_flat(static_cast<double>(span) / g, r * width + rankColumn);
    // The loop resumes after the group. Otherwise its next pair would count as a new tie and be
    // averaged from ranks already overwritten.
    i = last;
  }
  // The 1-based ref columns + 1 is the first numbering. Its values are distinct, so the sort
  // restores the input rows exactly; removing it moves the rank to index columns.
  const auto restored = SortRows(*ranked, columns + 1);
  auto result = RemoveColumn(*restored, columns);
  for (int c = 0; c <= columns; ++c)
    result->AddColumnLabel(u"Data");
  // The loop above also labelled the rank column, so this replaces an existing label.
  result->SetColumnLabel(name, columns);
  result->SetName(average ? u"Rank Average" : u"Rank Equal");
  return result;
}

// Small and TrimMean turn the script's own one-dimensional value into one column; other
// shapes than two dimensions are refused with a report.
bool ReshapeToTable(Varix &x) {
  // This changes the caller's object, and the new shape remains even if the caller then refuses
  // its other argument.
  if (x.GetDimensions() == 1)
    x.SetShape({x.GetCount(), 1});
  if (x.GetDimensions() == 2)
    return true;
  ReportVarixMessage(u"error : Data dimension is 1 or 2.");
  return false;
}

// The two row labels follow the order of the values, so exe must stay first in both places.
std::unique_ptr<Varix> ExeInc(double exe, double inc, const char16_t *title) {
  auto result = DoubleValue({2}, {exe, inc});
  result->AddRowLabel(u"EXE");
  result->AddRowLabel(u"INC");
  result->SetName(title);
  return result;
}

CString Ordinal(int k) {
  CString label;
  label.Format(u"%dth", k);
  return label;
}

} // namespace

std::vector<double> InsertionSorted(std::vector<double> values) {
  // Without a NaN the by-value parameter is sorted in place and returned. Otherwise it remains the
  // unchanged source while the runs are appended to a second vector.
  if (std::none_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
    SortRun(values.begin(), values.end());
    return values;
  }
  std::vector<double> result;
  result.reserve(values.size());
  ByNaNRuns(
      values,
      [&](int begin, int end) {
        // insert returns the start of the copied run, or the end for an empty one, so SortRun
        // touches only the run just appended.
        const auto first =
            result.insert(result.end(), values.begin() + begin, values.begin() + end);
        SortRun(first, result.end());
      },
      [&](int nan) { result.push_back(values[nan]); });
  return result;
}

std::vector<int> InsertionOrder(const std::vector<double> &keys) {
  std::vector<int> order;
  order.reserve(keys.size());
  std::vector<std::pair<double, int>> run;
  ByNaNRuns(
      keys,
      [&](int begin, int end) {
        run.clear();
        for (int i = begin; i < end; ++i)
          run.emplace_back(keys[i], i);
        // Equal keys: the later input first.
        std::sort(run.begin(), run.end(), [](const auto &a, const auto &b) {
          // This comparison needs keys without NaN, which ByNaNRuns guarantees within a run. The
          // index decides between equal keys, so no two entries are equivalent and the instability
          // of std::sort cannot show.
          return a.first < b.first || (!(b.first < a.first) && a.second > b.second);
        });
        for (const auto &entry : run)
          order.push_back(entry.second);
      },
      [&](int nan) { order.push_back(nan); });
  return order;
}

std::unique_ptr<Varix> SortRows(const Varix &x, int ref) {
  return SortTable(x, ref, false);
}

std::unique_ptr<Varix> SortRowsDescending(const Varix &x, int ref) {
  return SortTable(x, ref, true);
}

std::unique_ptr<Varix> SortedValues(const Varix &x) {
  const std::vector<double> sorted = InsertionSorted(ValuesOf(x));
  return DoubleValue({x.GetCount()}, sorted);
}

std::unique_ptr<Varix> InsertRowNumberColumn(const Varix &x, int c) {
  int rows = 0, columns = 0;
  if (!TableShape(x, &rows, &columns)) {
    // A value that is neither one- nor two-dimensional is read as a single column of all its
    // elements.
    rows = x.GetCount();
    columns = 1;
  }
  auto result = std::make_unique<Varix>();
  result->Create(2, {rows, columns + 1});
  for (int r = 0; r < rows; ++r)
    for (int j = 0; j <= columns; ++j) {
      // Source columns from c on move one place right. With two columns and c = 1, output columns
      // 0, 1, 2 hold source column 0, the row number and source column 1; c equal to the column
      // count appends, as Rank does.
      const double v = j == c ? r + 1.0 : x.Get_flat(r * columns + (j < c ? j : j - 1));
      result->Set_flat(v, r * (columns + 1) + j);
    }
  return result;
}

std::unique_ptr<Varix> RemoveColumn(const Varix &x, int c) {
  if (x.GetDimensions() < 2)
    return std::make_unique<Varix>(x);
  std::vector<int> shape = x.GetShape();
  // The last dimension counts as the columns, so with more than two dimensions r runs through all
  // the leading ones together.
  const int columns = shape.back();
  shape.back() = columns - 1;
  auto result = std::make_unique<Varix>();
  result->Create(2, shape);
  for (int i = 0; i < x.GetCount(); ++i) {
    const int j = i % columns, r = i / columns;
    // Element 5 of a [2, 3] value is row 1, column 2. With column 0 removed it goes to 1 * 2 + 1 =
    // 3.
    if (j != c)
      result->Set_flat(x.Get_flat(i), r * (columns - 1) + (j < c ? j : j - 1));
  }
  return result;
}

double MedianOfElements(const Varix &x) {
  const std::vector<double> s = InsertionSorted(ValuesOf(x));
  const std::size_t n = s.size();
  if (n == 0)
    return kNaN;
  if (n % 2 == 1)
    return s[n / 2];
  // For 1, 3, 2, 4 the middle pair is s[1] = 2 and s[2] = 3, giving 2.5.
  return (s[n / 2 - 1] + s[n / 2]) * 0.5;
}

std::unique_ptr<Varix> ModeTable(const Varix &x) {
  int rows = 0, columns = 0;
  if (!TableShape(x, &rows, &columns)) {
    ReportVarixMessage(u"error : Mode Array dimension is less than or equal 2.");
    return std::make_unique<Varix>();
  }
  if (rows < 2) {
    ReportVarixMessage(u"error : Mode Array row number must be greater than or equal 2.");
    return std::make_unique<Varix>();
  }
  auto result = std::make_unique<Varix>();
  result->Create(2, {columns, 4});
  const auto sorted = Columns(x, rows, columns);
  for (int c = 0; c < columns; ++c) {
    const std::vector<double> s = InsertionSorted(sorted[c]);
    double firstValue = 0, firstCount = 0, secondValue = 0, secondCount = 0;
    for (std::size_t start = 0; start < s.size();) {
      std::size_t end = start + 1;
      // Equal values are adjacent after the sort, so the length of a run is its frequency. A NaN
      // does not equal even itself, so each one is a run of length 1.
      while (end < s.size() && s[end] == s[start])
        ++end;
      const double count = static_cast<double>(end - start);
      // The strict comparisons let the value met earlier win a tie. For 1, 2, 2, 3, 3, 3 the
      // leader goes from 1 to 2 to 3, each time handing its place down, so second ends as 2 with
      // frequency 2. A single distinct value leaves second at 0, 0.
      if (count > firstCount) {
        secondValue = firstValue;
        secondCount = firstCount;
        firstValue = s[start];
        firstCount = count;
      } else if (count > secondCount) {
        secondValue = s[start];
        secondCount = count;
      }
      start = end;
    }
    const double row[4] = {firstValue, firstCount, secondValue, secondCount};
    for (int j = 0; j < 4; ++j)
      result->Set_flat(row[j], c * 4 + j);
    CString label;
    label.Format(u"%dth column", c + 1);
    result->AddRowLabel(label);
  }
  for (const char16_t *label :
       {u"Fitst Value", u"Fitst Frequency", u"Second Value", u"Second Frequency"})
    result->AddColumnLabel(label);
  return result;
}

std::unique_ptr<Varix> ColumnMeans(const Varix &x) {
  if (x.GetDimensions() != 2 || x.GetType() < 0)
    return std::make_unique<Varix>();
  const int rows = x.Shape()[0], columns = x.Shape()[1];
  auto result = std::make_unique<Varix>();
  result->Create(2, {columns});
  for (int c = 0; c < columns; ++c) {
    double s = 0.0;
    for (int r = 0; r < rows; ++r)
      s += x.Get_flat(r * columns + c);
    // With no rows this is 0.0 / 0 in doubles, a NaN, which VarixTrimMean passes on when it trims
    // everything away.
    result->Set_flat(s / rows, c);
  }
  return result;
}

std::unique_ptr<Varix> VarixSort(const Varix &x, const double *ref) {
  if (x.GetType() < 0)
    return nullptr;
  // Key 0 makes SortTable sort each column on its own. In that case the dimension check is also
  // left to SortTable, which reports and returns a copy.
  int key = 0;
  CString title = u"Sort All";
  if (ref) {
    if (x.GetDimensions() > 2) {
      ReportVarixMessage(u"error : Sort data dimensions must be less than or equal 2.");
      return nullptr;
    }
    key = VarixToInt32(*ref);
    const int columns = x.GetDimensions() == 2 ? x.Shape()[1] : 1;
    if (key < 1 || key > columns) {
      ReportVarixMessage(u"error : Sort ref column number is not data column.");
      return nullptr;
    }
    title.Format(u"Sort Ref. column %d", key);
  }
  auto result = SortRows(x, key);
  // Without a ref, a value of three or more dimensions arrives here as an unsorted copy; it gets
  // the title but no column labels.
  if (result->GetDimensions() == 2)
    for (int c = 1; c <= result->Shape()[1]; ++c) {
      CString label;
      label.Format(u"Data%d", c);
      result->AddColumnLabel(label);
    }
  result->SetName(title);
  return result;
}

std::unique_ptr<Varix> VarixRankEq(const Varix &x, const double *ref) {
  return Rank(x, ref, false);
}

std::unique_ptr<Varix> VarixRankAvg(const Varix &x, const double *ref) {
  return Rank(x, ref, true);
}

std::unique_ptr<Varix> VarixLarge(const Varix &x, double k) {
  if (x.GetType() < 0)
    return nullptr;
  const int position = VarixToInt32(k);
  const int n = x.GetCount();
  if (position < 1 || position > n) {
    ReportVarixMessage(u"error : Arg2 position must have from 1 to total elements.");
    return nullptr;
  }
  // The order is ascending, so the k-th largest is k places from the end: for 1, 3, 4, 7, 9
  // position 1 reads s[4] = 9 and position 5 reads s[0] = 1.
  auto result = MakeScalarVarix(2, InsertionSorted(ValuesOf(x))[n - position], u"Large");
  result->AddRowLabel(Ordinal(position));
  return result;
}

std::unique_ptr<Varix> VarixSmall(Varix &x, double k) {
  if (x.GetType() < 0)
    return nullptr;
  if (!ReshapeToTable(x))
    return nullptr;
  const int position = VarixToInt32(k);
  if (position > x.Shape()[0] || position < 1) {
    ReportVarixMessage(u"error : Position num is data row num.");
    return nullptr;
  }
  // The whole table is sorted as one list, although the position was checked against the rows
  // alone. The result has type 0, so a smallest value of 2.7 is returned as 2.
  auto result = MakeScalarVarix(0, InsertionSorted(ValuesOf(x))[position - 1], u"Small");
  result->AddRowLabel(Ordinal(position));
  return result;
}

std::unique_ptr<Varix> VarixMedian(const Varix &x) {
  if (x.GetType() < 0)
    return nullptr;
  return MakeScalarVarix(2, MedianOfElements(x), u"Median");
}

std::unique_ptr<Varix> VarixMode(const Varix &x) {
  if (x.GetType() < 0)
    return nullptr;
  // ModeTable answers a refusal with an empty value, not null, so the result can be named without
  // a test, and the script then receives an empty value titled Mode.
  auto result = ModeTable(x);
  result->SetName(u"Mode");
  return result;
}

std::unique_ptr<Varix> VarixPercentile(const Varix &x, double p) {
  if (x.GetType() < 0)
    return nullptr;
  if (x.GetCount() <= 1) {
    ReportVarixMessage(u"error : Percentile data num must be lager than 1.");
    return nullptr;
  }
  if (p < 0 || p > 1) {
    ReportVarixMessage(u"error : Percentile is lager than 0 and small than 1.");
    return nullptr;
  }
  const std::vector<double> s = InsertionSorted(ValuesOf(x));
  const int n = static_cast<int>(s.size());
  const double f = (n - 1) * p;
  int h = VarixToInt32(f);
  double exe = kNaN;
  // f is a zero-based position and h its whole part. Over 1 to 5, p = 0.3 gives f = 1.2 and s[1] =
  // 2, p = 0.9 gives f = 3.6, rounded up to s[4] = 5, and p = 0.5 gives exactly 2, the mean of
  // s[1] and s[2], 2.5.
  if (f - h > 0) {
    if (f - h >= 0.5)
      ++h;
    // This report does not end the call: EXE still becomes s[0]. Rounding up cannot pass the last
    // entry, since a fraction above 0 means h was below n - 1.
    if (h == 0)
      ReportVarixMessage(u"error : Percentile argument 2 (Percentile * (n-1)) is less than 0.5 .");
    exe = s[h];
  } else if (f - h == 0) {
    // p = 0 has no entry before the smallest.
    exe = h == 0 ? s[0] : (s[h - 1] + s[h]) * 0.5;
  }
  const double inc = (s[n - 1] - s[0]) * p + s[0];
  return ExeInc(exe, inc, u"Percentile");
}

std::unique_ptr<Varix> VarixPercentRank(const Varix &x, double v) {
  if (x.GetType() < 0)
    return nullptr;
  if (x.GetCount() <= 1) {
    ReportVarixMessage(u"error : PercentRank data num must be lager than 1.");
    return nullptr;
  }
  const std::vector<double> s = InsertionSorted(ValuesOf(x));
  const int n = static_cast<int>(s.size());
  if (v < s[0] || v > s[n - 1]) {
    ReportVarixMessage(u"error : PercentRank argument 2 (Eval Data is not between Min and Max.");
    return nullptr;
  }
  double exe = kNaN, inc = kNaN;
  for (int i = 0; i < n; ++i) {
    // The first equal entry decides. In 1, 2, 3, 4 the value 2 is found at i = 1, so EXE is 2 / 5
    // and INC is 1 / 3.
    if (s[i] == v) {
      exe = (i + 1.0) / (n + 1);
      inc = static_cast<double>(i) / (n - 1);
      break;
    }
    // The first larger entry closes the gap that holds v, and i > 0 ensures there is an entry
    // before it. For 2.5 in 1, 2, 3, 4, i is 2 and part 0.5, so EXE is 2.5 / 5 and INC 1.5 / 3,
    // both 0.5.
    if (s[i] > v && i > 0) {
      const double part = (v - s[i - 1]) / (s[i] - s[i - 1]);
      exe = (i + part) / (n + 1);
      inc = ((i - 1) + part) / (n - 1);
      break;
    }
  }
  return ExeInc(exe, inc, u"PercentRank");
}

std::unique_ptr<Varix> VarixQuartile(const Varix &x) {
  if (x.GetType() < 0)
    return nullptr;
  if (x.GetCount() <= 1) {
    ReportVarixMessage(u"error : Quartile data num must be lager than 1.");
    return nullptr;
  }
  const std::vector<double> s = InsertionSorted(ValuesOf(x));
  const int n = static_cast<int>(s.size());
  // Clamping is needed at the edges: with two values, the EXE position for Q3 is 1.25, which asks
  // for entry 2.
  const auto at = [&](int i) { return s[std::clamp(i, 0, n - 1)]; };
  const auto zeroBased = [&](double t) {
    const int b = VarixToInt32(t);
    return at(b) + (at(b + 1) - at(b)) * (t - b);
  };
  // Here the smallest value has position 1, so t = 2 reads s[1], and a fraction moves towards the
  // next entry.
  const auto oneBased = [&](double t) {
    const int b = VarixToInt32(t);
    return at(b - 1) + (at(b) - at(b - 1)) * (t - b);
  };
  // For 1 to 5, d is 2 and h is 3. The EXE positions 0.5, 2 and 3.5 give 1.5, 3 and 4.5, and the
  // INC positions 2, 3 and 4 give 2, 3 and 4. The list below is row by row, EXE before INC.
  const double d = (n - 1) * 0.5, h = (n + 1) * 0.5;
  const std::vector<double> values = {
      s[0],         s[0],        zeroBased((d - 1) * 0.5), oneBased((h + 1) * 0.5),
      zeroBased(d), oneBased(h), zeroBased((n + d) * 0.5), oneBased((n + h) * 0.5),
      s[n - 1],     s[n - 1]};
  auto result = DoubleValue({5, 2}, values);
  for (int q = 0; q <= 4; ++q) {
    CString label;
    label.Format(u"Q%d", q);
    result->AddRowLabel(label);
  }
  result->AddColumnLabel(u"EXE");
  result->AddColumnLabel(u"INC");
  result->SetName(u"Quartile");
  return result;
}

std::unique_ptr<Varix> VarixTrimMean(Varix &x, double percent) {
  if (x.GetType() < 0)
    return nullptr;
  if (!ReshapeToTable(x))
    return nullptr;
  const int rows = x.Shape()[0], columns = x.Shape()[1];
  // percent covers both ends together, so half of it is cut from each and a fraction of a row is
  // dropped: 3 rows at 0.7 give 1.05, so one row goes at each end.
  const int t = std::max(0, VarixToInt32(rows * percent * 0.5));
  // Five rows at percent 3 give t = 7, and the bound turns 5 - 14 into no rows instead of a
  // negative shape.
  const int kept = std::max(0, rows - 2 * t);
  // Ref 0 sorts the columns separately, so each column loses its own extremes and not whole rows.
  const auto sorted = SortRows(x, 0);
  Varix middle;
  middle.Create(2, {kept, columns});
  for (int r = 0; r < kept; ++r)
    for (int c = 0; c < columns; ++c)
      middle.Set_flat(sorted->Get_flat((r + t) * columns + c), r * columns + c);
  auto result = ColumnMeans(middle);
  result->SetName(u"Trim Mean");
  return result;
}

std::unique_ptr<Varix> VarixFrequency(const Varix &data, const Varix &bins) {
  if (data.GetType() < 0)
    return nullptr;
  std::vector<double> kept;
  std::set<double> seen;
  bool anyNaN = false;
  for (double b : ValuesOf(bins)) {
    // NaN limits stay out of the set, whose ordering they would break, and are kept each time they
    // occur. Other repeats are dropped: 4, 2, 4 leaves two limits.
    if (std::isnan(b)) {
      anyNaN = true;
      kept.push_back(b);
    } else if (seen.insert(b).second) {
      kept.push_back(b);
    }
  }
  const std::vector<double> limits = InsertionSorted(std::move(kept));
  const int m = static_cast<int>(limits.size());
  auto result = std::make_unique<Varix>();
  result->Create(0, {m + 1});
  std::vector<int> counts(static_cast<std::size_t>(m) + 1, 0);
  for (double v : ValuesOf(data)) {
    int interval = 0;
    if (!anyNaN) {
      // The number of limits below v is the interval, so a value equal to a limit belongs to the
      // interval ending there. With limits 2 and 4, the value 2 goes to 0, 4 to 1 and 5 to 2; a
      // NaN exceeds no limit and goes to 0.
      interval =
          static_cast<int>(std::lower_bound(limits.begin(), limits.end(), v) - limits.begin());
    } else {
      // Limits with a NaN are sorted only between the NaNs, so a binary search cannot be used. The
      // scan from the end finds the last limit v exceeds, and interval stays 0 if there is none.
      for (int k = m - 1; k >= 0; --k)
        if (v > limits[k]) {
          interval = k + 1;
          break;
        }
    }
    ++counts[interval];
  }
  for (int k = 0; k <= m; ++k)
    result->Set_flat(counts[k], k);
  CString label;
  if (m == 0) {
    result->AddRowLabel(u"~");
  } else {
    // Limits 2 and 4 give ~2, 2~4 and 4~, one label for each of the m + 1 counts. The case without
    // limits is separate because limits[0] does not exist there.
    label.Format(u"~%g", limits[0]);
    result->AddRowLabel(label);
    for (int k = 1; k < m; ++k) {
      label.Format(u"%g~%g", limits[k - 1], limits[k]);
      result->AddRowLabel(label);
    }
    label.Format(u"%g~", limits[m - 1]);
    result->AddRowLabel(label);
  }
  result->SetName(u"Frequency");
  return result;
}
