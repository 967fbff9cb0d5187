#pragma once
// Order statistics and ranking: sorting of values, columns and rows, ranks, the k-th largest
// and smallest element, median, modes, percentiles, percent ranks, quartiles, trimmed means
// and frequency tables. Every order is the one of an insertion into a growing array at the
// position after the leading elements that the new value exceeds (so an equal value goes in
// front of its equals, and a NaN, which exceeds nothing, goes to the front and stops every
// later scan); it is computed in O(n log n). Script functions return the titled result, or
// null for an unusable argument (silently unless they report a text).
#include "sdk/varix/Varix.h"

#include <memory>
#include <vector>

// The values in the order of the insertion rule.
std::vector<double> InsertionSorted(std::vector<double> values);
// The input indices of the keys in the order of the insertion rule.
std::vector<int> InsertionOrder(const std::vector<double> &keys);

// Kernels. A one-dimensional value counts as one column [n, 1].
// Columns sorted ascending on their own (ref 0), or whole rows ordered by column ref
// (1-based); a value of other dimensions (reported "error : Moce Array dimension is less than
// or equal 2.") or a ref outside 0 to C (reported "error : Sort Ref Column is greater than 0
// and less than column number + 1.") comes back as an unchanged copy.
std::unique_ptr<Varix> SortRows(const Varix &x, int ref);
// The same order read from the end.
std::unique_ptr<Varix> SortRowsDescending(const Varix &x, int ref);
// Every element, ascending, as a double [n].
std::unique_ptr<Varix> SortedValues(const Varix &x);
// [R, C+1] with the row numbers 1 to R as a new column at index c.
std::unique_ptr<Varix> InsertRowNumberColumn(const Varix &x, int c);
// x without column c (a one-dimensional x comes back unchanged).
std::unique_ptr<Varix> RemoveColumn(const Varix &x, int c);
// The median of all elements (NaN for no elements).
double MedianOfElements(const Varix &x);
// Per column: first value and frequency, second value and frequency, as [C, 4]; an empty
// value with a report for other dimensions or fewer than two rows.
std::unique_ptr<Varix> ModeTable(const Varix &x);
// The mean of every column of a two-dimensional x; an empty value otherwise.
std::unique_ptr<Varix> ColumnMeans(const Varix &x);

// ref null: every column on its own ("Sort All"); else whole rows by column ref.
std::unique_ptr<Varix> VarixSort(const Varix &x, const double *ref);
// Ranks of column ref (default the last), 1 the largest; ties within 1e-14 of their neighbour
// share the best (RankEq) or the average (RankAvg) rank.
std::unique_ptr<Varix> VarixRankEq(const Varix &x, const double *ref);
std::unique_ptr<Varix> VarixRankAvg(const Varix &x, const double *ref);
std::unique_ptr<Varix> VarixLarge(const Varix &x, double k);
// Reshapes a one-dimensional x to [n, 1] in place first; k is bounded by the row count. A
// value without dimensions is refused like one of more than two.
std::unique_ptr<Varix> VarixSmall(Varix &x, double k);
std::unique_ptr<Varix> VarixMedian(const Varix &x);
std::unique_ptr<Varix> VarixMode(const Varix &x);
// [EXE, INC]. The INC value is the linear position between the smallest and the largest
// value; p = 0 gives the smallest value for both, a NaN p gives NaN for EXE.
std::unique_ptr<Varix> VarixPercentile(const Varix &x, double p);
// [EXE, INC]; NaN for a NaN v.
std::unique_ptr<Varix> VarixPercentRank(const Varix &x, double v);
// [5, 2] of Q0 to Q4 by EXE and INC; an entry beyond the last reads as the last.
std::unique_ptr<Varix> VarixQuartile(const Varix &x);
// Reshapes a one-dimensional x to [n, 1] in place first. A negative trim drops nothing; one
// that leaves no rows gives NaN means.
std::unique_ptr<Varix> VarixTrimMean(Varix &x, double percent);
// Counts of the data in the intervals of the distinct bin limits; without limits one
// interval "~" holds every value.
std::unique_ptr<Varix> VarixFrequency(const Varix &data, const Varix &bins);
