/*
 * Computes means, spread, skewness, kurtosis, standardised values, the Fisher transformation and
 * permutation counts over the elements of a value. Most scalar results follow one path: take the
 * mean, form the deviations from it, and add up a function of them. The script functions wrap
 * these kernels, first testing the element type or count, then running the kernel and titling its
 * result. The kernels themselves test nothing, so a direct caller gets NaN or infinity where a
 * script function would return null. No state is kept between calls, but the order of additions is
 * part of the result, since reordering them changes the last bits.
 */
#include "sdk/varix/VarixMoments.h"

#include "sdk/varix/VarixInteger.h"
#include "sdk/varix/VarixReport.h"
#include "sdk/varix/VarixResults.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The count is a double so that the quotients built on it are floating-point: no elements give 0 /
// 0 = NaN instead of an integer division by zero.
double Count(const Varix &x) {
  return static_cast<double>(x.GetCount());
}

// x_i - c over the flat elements.
std::vector<double> Deviations(const Varix &x, double c) {
  std::vector<double> d(static_cast<std::size_t>(x.GetCount()));
  for (int i = 0; i < x.GetCount(); ++i)
    d[i] = x.Get_flat(i) - c;
  return d;
}

// The running sum of f(v) over the values, in order, from 0.
template <typename F> double SumOf(const std::vector<double> &values, F f) {
  double s = 0.0;
  for (double v : values)
    s = f(v) + s;
  return s;
}

double Square(double v) {
  return std::pow(v, 2.0);
}

// T of the skewness: the sum of the cubes of (x - mean) / s.
double CubedStandardSum(const Varix &x, double s) {
  const std::vector<double> d = Deviations(x, MeanOfElements(x));
  // If all elements are equal, s is 0 and each term is 0 / 0, so the sum is NaN rather than an
  // error.
  return SumOf(d, [&](double v) { return std::pow(v / s, 3.0); });
}

// Shared guard of the variance, deviation and skewness functions; name goes into the message and
// title onto the result. The kernel is a plain function pointer, so a lambda passed here must not
// capture anything.
std::unique_ptr<Varix> WithAtLeastThree(const Varix &x, const char16_t *name, const char16_t *title,
                                        double (*kernel)(const Varix &)) {
  if (x.GetCount() < 3) {
    CString text;
    text.Format(u"error : %s Varix1 Elements must be greater than 2.", name);
    ReportVarixMessage(text);
    return nullptr;
  }
  return MakeScalarVarix(2, kernel(x), title);
}

// 0 for no grouping, 1 for one group per row ("column"), 2 for one per column.
int GroupForm(const CString *direction) {
  if (!direction)
    return 0;
  // Trims and lower-cases a copy: " Column " selects form 1, while any other text, an empty one
  // included, selects form 2.
  CString text = *direction;
  text.Trim();
  text.MakeLower();
  return text == u"column" ? 1 : 2;
}

// Calls visit(group, value) for every element of a two-dimensional x, row by row, the group
// being the row (form 1) or the column (form 2).
template <typename Visit> void VisitGroups(const Varix &x, int form, Visit visit) {
  // Reads two shape entries without a check, so the caller must have made sure that x is
  // two-dimensional.
  const int rows = x.Shape()[0], columns = x.Shape()[1];
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      visit(form == 1 ? r : c, x.Get_flat(r * columns + c));
}

// Uses the result itself as the accumulator: one pass gathers a product or a sum of reciprocals
// per group, and a second turns each into its mean. Unusable arguments give null without a
// message.
std::unique_ptr<Varix> GroupedMean(const Varix &x, int form, bool geometric) {
  if (x.GetDimensions() != 2 || x.GetType() < 0)
    return nullptr;
  const int rows = x.Shape()[0], columns = x.Shape()[1];
  const int groups = form == 1 ? rows : columns;
  // A group's size is the length of the other dimension. It is a double because 1 / size is used
  // as an exponent.
  const double size = form == 1 ? columns : rows;
  // With an int operand the root is stored as an int as well: the row {2, 3} has the product 6 and
  // the root 2.449..., kept as 2.
  const int type = geometric ? x.GetType() : 2;
  auto result = std::make_unique<Varix>();
  if (!result->Create(type, {groups}))
    return nullptr;
  // Marks the groups that already hold a first factor. The harmonic sum can start from the 0 of a
  // new element, but a product started there would stay 0.
  std::vector<bool> started(static_cast<std::size_t>(groups), false);
  VisitGroups(x, form, [&](int g, double v) {
    if (!geometric)
      result->Set_flat(result->Get_flat(g) + 1 / v, g);
    else if (!started[g])
      result->Set_flat(v, g);
    else
      result->Set_flat(v * result->Get_flat(g), g);
    started[g] = true;
  });
  for (int g = 0; g < groups; ++g)
    result->Set_flat(
        geometric ? std::pow(result->Get_flat(g), 1 / size) : 1 / (result->Get_flat(g) / size), g);
  result->SetName(geometric ? u"Geometric Mean" : u"Harmonic Mean");
  return result;
}

// n!/(n - k)! by the factorial table, for n - k > 0; see VarixPermut.
double Permutations(int n, int k) {
  // Has to come before the table is used: with a negative k, n - k is larger than n and could pass
  // the 170 limit even when n does not.
  if (k < 0)
    return 0.0;
  // 170! is the largest factorial that a double can hold.
  if (n > 170)
    return std::numeric_limits<double>::infinity();
  return VarixFactorial(n) / VarixFactorial(n - k);
}

CString PermutationLabel(int n, int k) {
  CString label;
  label.Format(u"P%d,%d", k, n);
  return label;
}

} // namespace

double MeanOfElements(const Varix &x) {
  double s = 0.0;
  for (int i = 0; i < x.GetCount(); ++i)
    s += x.Get_flat(i);
  return s / Count(x);
}

double SumElements(const Varix &x) {
  double s = 0.0;
  // Storing after each addition can change the running sum. Three true elements of a bool value go
  // 1, then 2 stored as 0, then 1, so the result is 1, while two of them give 0.
  for (int i = 0; i < x.GetCount(); ++i)
    s = VarixStoredValue(x.GetType(), x.Get_flat(i) + s);
  return s;
}

double MaxElement(const Varix &x) {
  // Only a strictly larger element replaces m. Comparisons with NaN are false, so a NaN in first
  // place stays the result while a later one is passed over.
  double m = x.Get_flat(0);
  for (int i = 1; i < x.GetCount(); ++i)
    if (x.Get_flat(i) > m)
      m = x.Get_flat(i);
  return VarixStoredValue(x.GetType(), m);
}

double MinElement(const Varix &x) {
  double m = x.Get_flat(0);
  for (int i = 1; i < x.GetCount(); ++i)
    if (x.Get_flat(i) < m)
      m = x.Get_flat(i);
  return VarixStoredValue(x.GetType(), m);
}

double DeviationSquareSum(const Varix &x) {
  return SumOf(Deviations(x, MeanOfElements(x)), Square);
}

// A single element gives 0 / 0 = NaN here; the script functions refuse such small counts
// beforehand.
double SampleVariance(const Varix &x) {
  return DeviationSquareSum(x) / (Count(x) - 1);
}
double PopulationVariance(const Varix &x) {
  return DeviationSquareSum(x) / Count(x);
}
double SampleStdev(const Varix &x) {
  return std::sqrt(SampleVariance(x));
}
double PopulationStdev(const Varix &x) {
  return std::sqrt(PopulationVariance(x));
}

double AverageDeviation(const Varix &x) {
  return SumOf(Deviations(x, MeanOfElements(x)), [](double v) { return std::fabs(v); }) / Count(x);
}

// b is read at a's indices, so it needs at least as many elements as a.
double RegressionStdError(const Varix &a, const Varix &b) {
  const double sxx = DeviationSquareSum(a);
  const std::vector<double> da = Deviations(a, MeanOfElements(a));
  const double mb = MeanOfElements(b);
  double sxy = 0.0;
  for (int i = 0; i < a.GetCount(); ++i)
    sxy = da[i] * (b.Get_flat(i) - mb) + sxy;
  // The residuals' own squares: Syy - Sxy^2 / Sxx equals their sum but subtracts two nearly
  // equal numbers whenever the fit is close, losing the digits that matter.
  const double slope = sxy / sxx;
  double residualSquares = 0.0;
  for (int i = 0; i < a.GetCount(); ++i) {
    // For a = 1..5 and b = {2.1, 3.9, 6.2, 7.8, 10.1} the mean of b is 6.02 and the slope 19.9 /
    // 10 = 1.99, so the first residual is -3.92 - 1.99 * -2 = 0.06.
    const double residual = (b.Get_flat(i) - mb) - slope * da[i];
    residualSquares = residual * residual + residualSquares;
  }
  // The fitted slope and intercept use up two degrees of freedom, so two points give 0 / 0.
  return std::sqrt(residualSquares / (Count(a) - 2));
}

std::unique_ptr<Varix> StandardizeElements(const Varix &x, double mean, double deviation) {
  auto result = std::make_unique<Varix>();
  if (!result->Create(2, x.GetShape()))
    return nullptr;
  for (int i = 0; i < x.GetCount(); ++i)
    result->Set_flat((x.Get_flat(i) - mean) / deviation, i);
  return result;
}

std::unique_ptr<Varix> PermutationsOfElements(const Varix &n, const Varix &k) {
  auto result = std::make_unique<Varix>();
  if (!result->Create(0, n.GetShape()))
    return nullptr;
  for (int i = 0; i < n.GetCount(); ++i) {
    const int ni = VarixToInt32(n.Get_flat(i));
    const int ki = VarixToInt32(k.Get_flat(i));
    // The difference is taken in long long because ni - ki can leave the int range, for example
    // with a large n and a negative k. Skipped elements get no label either, so label positions
    // need not match element positions.
    if (static_cast<long long>(ni) - ki <= 0)
      continue;
    result->Set_flat(Permutations(ni, ki), i);
    result->AddRowLabel(PermutationLabel(ni, ki));
  }
  return result;
}

std::unique_ptr<Varix> VarixAverage(const Varix &x) {
  if (x.GetType() < 0)
    return nullptr;
  return MakeScalarVarix(2, MeanOfElements(x), u"Average");
}

std::unique_ptr<Varix> VarixAveDev(const Varix &x) {
  if (x.GetType() < 0)
    return nullptr;
  return MakeScalarVarix(2, AverageDeviation(x), u"Average Deviation");
}

std::unique_ptr<Varix> VarixDevsq(const Varix &x) {
  return MakeScalarVarix(2, DeviationSquareSum(x), u"Deviation Square Sum");
}

std::unique_ptr<Varix> VarixVarS(const Varix &x) {
  return WithAtLeastThree(x, u"VarS", u"Variance Sample", SampleVariance);
}

std::unique_ptr<Varix> VarixVarP(const Varix &x) {
  return WithAtLeastThree(x, u"VarP", u"Variance Population", PopulationVariance);
}

std::unique_ptr<Varix> VarixStdevS(const Varix &x) {
  return WithAtLeastThree(x, u"StdevS", u"Standar Deviation Sample", SampleStdev);
}

std::unique_ptr<Varix> VarixStdevP(const Varix &x) {
  return WithAtLeastThree(x, u"StdevP", u"Standar Deviation Population", PopulationStdev);
}

std::unique_ptr<Varix> VarixSkew(const Varix &x) {
  // For {1, 2, 3, 10} the deviations -3, -2, -1, 6 have squares adding to 50 and cubes adding to
  // 180. With s = sqrt(50 / 3) the cube sum becomes 2.6455, and times 4 / 3 / 2 gives 1.7636. The
  // count guard keeps n - 2 above 0.
  return WithAtLeastThree(x, u"Skew", u"Skew", [](const Varix &v) {
    const double n = Count(v);
    return CubedStandardSum(v, SampleStdev(v)) * n / (n - 1) / (n - 2);
  });
}

std::unique_ptr<Varix> VarixSkewP(const Varix &x) {
  return WithAtLeastThree(x, u"SkewP", u"Skew Population", [](const Varix &v) {
    return CubedStandardSum(v, PopulationStdev(v)) / Count(v);
  });
}

std::unique_ptr<Varix> VarixKurt(const Varix &x) {
  if (x.GetType() < 0)
    return nullptr;
  if (x.GetCount() < 4) {
    ReportVarixMessage(u"error : Varix1 must have 4 elements above.");
    return nullptr;
  }
  const double n = Count(x);
  const std::vector<double> d = Deviations(x, MeanOfElements(x));
  const double s = std::sqrt(SumOf(d, Square) / (n - 1));
  const double f = SumOf(d, [&](double v) { return Square(Square(v / s)); });
  // Sample excess kurtosis; n - 3 is a divisor, hence the minimum of four elements. For {1, 2, 3,
  // 4}: f = 10.25 / (5 / 3)^2 = 3.69, the factor is 20 / 6, and 12.3 - 13.5 = -1.2.
  const double kurt =
      f * ((n + 1) * n / (n - 1) / (n - 2) / (n - 3)) - (n - 1) * 3 * (n - 1) / (n - 2) / (n - 3);
  return MakeScalarVarix(2, kurt, u"Kurt");
}

std::unique_ptr<Varix> VarixGeoMean(const Varix &x, const CString *direction) {
  if (const int form = GroupForm(direction))
    return GroupedMean(x, form, true);
  if (x.GetType() < 0)
    return nullptr;
  // A value without elements has no first factor.
  double p = x.GetCount() > 0 ? x.Get_flat(0) : std::numeric_limits<double>::quiet_NaN();
  // The whole product is formed before the root is taken, so many large factors overflow to
  // infinity even when their mean would fit. A negative product under a fractional exponent gives
  // NaN.
  for (int i = 1; i < x.GetCount(); ++i)
    p = x.Get_flat(i) * p;
  return MakeScalarVarix(2, std::pow(p, 1 / Count(x)), u"Geometric Mean");
}

std::unique_ptr<Varix> VarixHarMean(const Varix &x, const CString *direction) {
  if (const int form = GroupForm(direction))
    return GroupedMean(x, form, false);
  if (x.GetType() < 0)
    return nullptr;
  double s = 0.0;
  // A single zero element makes the sum infinite and the mean 0. For {1, 2, 4} the sum is 1.75 and
  // the result 3 / 1.75 = 12 / 7.
  for (int i = 0; i < x.GetCount(); ++i)
    s = s + 1 / x.Get_flat(i);
  const double mean = s / Count(x);
  return MakeScalarVarix(2, 1 / mean, u"Harmonic Mean");
}

std::unique_ptr<Varix> VarixStandardize(const Varix &x, double mean, double deviation) {
  if (x.GetType() < 0)
    return nullptr;
  auto result = StandardizeElements(x, mean, deviation);
  if (result)
    result->SetName(u"Standardize");
  return result;
}

std::unique_ptr<Varix> VarixFisher(const Varix &x) {
  // The ends are let through on purpose of the range test: 1 gives +infinity and -1 gives
  // -infinity. A NaN fails both comparisons, so it reaches the logarithm and stays NaN.
  return MapLabelledElements(x, u"Fisher", [](double v) {
    return v < -1 || v > 1 ? 0.0 : 0.5 * std::log((v + 1) / (1 - v));
  });
}

std::unique_ptr<Varix> VarixPermut(double n, double k) {
  const int ni = VarixToInt32(n), ki = VarixToInt32(k);
  if (static_cast<long long>(ni) - ki <= 0) {
    ReportVarixMessage(u"error : Permut n - k > 0).");
    return nullptr;
  }
  auto result = MakeScalarVarix(0, Permutations(ni, ki), u"Permutation");
  result->AddRowLabel(PermutationLabel(ni, ki));
  return result;
}

std::unique_ptr<Varix> VarixPermut(const Varix &n, const Varix &k) {
  // Unlike the scalar form, a pair with n - k <= 0 is neither reported nor refused; its element
  // just stays 0.
  auto result = PermutationsOfElements(n, k);
  if (result)
    result->SetName(u"Permutation");
  return result;
}
