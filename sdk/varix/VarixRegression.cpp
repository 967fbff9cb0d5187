/*
 * Fits lines, polynomials and exponentials by least squares and returns either the labelled
 * coefficients or predictions at new x values. Most fits build a design matrix and pass it to
 * FitCoefficients, which also turns the solver's refusals into messages; exponential fits solve
 * for ln y and map the coefficients back through exp. Linest with new x values takes a separate
 * path through slope and intercept, with its own check that x varies. The public functions call
 * UsableFit first, and a refusal comes back as null.
 */
#include "sdk/varix/VarixRegression.h"

#include "sdk/varix/VarixCorrelation.h"
#include "sdk/varix/VarixLeastSquares.h"
#include "sdk/varix/VarixReport.h"
#include "sdk/varix/VarixResults.h"
#include "sdk/varix/VarixUnary.h"

#include "platform/StringNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kExpCode = 16;
constexpr int kLnCode = 17;

constexpr const char16_t *kLinestRankDeficientText =
    u"error : Linest could not calculate coefficients. Design matrix is rank deficient.";
constexpr const char16_t *kLogestRankDeficientText =
    u"error : Logest could not calculate coefficients. Design matrix is rank deficient.";
constexpr const char16_t *kTrendRankDeficientText =
    u"error : trend could not calculate coefficients. Design matrix is rank deficient.";
constexpr const char16_t *kGrowthRankDeficientText =
    u"error : Growth could not calculate coefficients. Design matrix is rank deficient.";

// Rows and columns of x as explanatory variables.
void ObservationShape(const Varix &x, int *rows, int *columns) {
  *columns = x.GetDimensions() >= 2 ? x.Shape().back() : 1;
  *rows = *columns > 0 ? x.GetCount() / *columns : 0;
}

// Applies one unary function to each element and keeps the shape. Row labels and name are not
// carried over, so callers set them afterwards.
std::unique_ptr<Varix> MapCode(const Varix &x, int code) {
  auto result = std::make_unique<Varix>();
  // The result is double whatever x holds, so the logarithms of integer y values keep their
  // fractions.
  result->Create(2, x.GetShape());
  for (int i = 0; i < x.GetCount(); ++i)
    result->Set_flat(VarixUnaryValue(code, x.Get_flat(i)), i);
  return result;
}

// Names the constant term b and the rest m0, m1, ...; in a polynomial fit m0 therefore belongs to
// x and m1 to x squared.
void LabelCoefficients(Varix *c) {
  for (int i = 0; i < c->GetCount(); ++i) {
    CString label = u"b";
    if (i > 0)
      label.Format(u"m%d", i - 1);
    c->AddRowLabel(label);
  }
}

// The tokens of a mode text, split at blanks, "=", tabs and line ends.
std::vector<CString> ModeTokens(const CString &mode) {
  std::vector<CString> tokens;
  CString token;
  // Runs one step past the end, where an artificial blank flushes the last token.
  for (int i = 0; i <= mode.GetLength(); ++i) {
    const char16_t ch = i < mode.GetLength() ? mode[i] : u' ';
    if (ch == u' ' || ch == u'=' || ch == u'\t' || ch == u'\r' || ch == u'\n') {
      // Runs of separators yield no empty tokens, so "Polynomial = 3" gives just "Polynomial" and
      // "3".
      if (!token.IsEmpty())
        tokens.push_back(token);
      token.Empty();
    } else {
      token += ch;
    }
  }
  return tokens;
}

// The text as a number the way the script reads numeric strings; false when it is none.
bool ReadNumber(const CString &text, double *value) {
  const std::string narrow = qm::ToUtf8(text);
  const char *begin = narrow.c_str();
  char *end = nullptr;
  *value = std::strtod(begin, &end);
  // No digits were read, as for an empty text.
  if (end == begin)
    return false;
  // Trailing blanks are allowed but nothing else: "12 " is a number, "12a" is not.
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
    ++end;
  return *end == '\0';
}

// A value without element type is refused silently, too few elements with the caller's message.
// The two counts are not compared with each other here; for design matrix fits FitCoefficients
// reports a mismatch.
bool UsableFit(const Varix &x, const Varix &y, const char16_t *tooFewText) {
  if (x.GetType() < 0 || y.GetType() < 0)
    return false;
  if (x.GetCount() < 2 || y.GetCount() < 2) {
    ReportVarixMessage(tooFewText);
    return false;
  }
  return true;
}

// False when x is constant to working precision, which leaves the line's slope undetermined:
// the part of x apart from its mean is then within the factorised fits' rank tolerance of x
// itself. Computed on x over its largest magnitude, so no square overflows; non-finite values
// pass, giving non-finite predictions.
bool VariesBeyondRounding(const Varix &x) {
  const int n = x.GetCount();
  double largest = 0.0;
  for (int i = 0; i < n; ++i)
    largest = std::max(largest, std::fabs(x.Get_flat(i)));
  // Dividing by an infinite magnitude would turn the scaled values into 0 or NaN, so this case is
  // settled first.
  if (!std::isfinite(largest))
    return true;
  // All zeros are constant, and the division below would be 0 / 0.
  if (largest == 0.0)
    return false;
  double mean = 0.0;
  for (int i = 0; i < n; ++i)
    mean += x.Get_flat(i) / largest;
  mean /= n;
  double deviations = 0.0, squares = 0.0;
  for (int i = 0; i < n; ++i) {
    const double v = x.Get_flat(i) / largest;
    deviations += (v - mean) * (v - mean);
    squares += v * v;
  }
  // For x = {3, 3} the scaled values are 1 and 1, the deviations 0, and the result is false. The
  // negated <= makes NaN sums count as varying; a plain > would refuse them.
  return !(std::sqrt(deviations) <= LeastSquaresRankTolerance(n, 2) * std::sqrt(squares));
}

// The least-squares coefficients of the design for y, or for ln y when logarithmic; null after
// the report of differing observation counts or of the rank refusal's text.
std::unique_ptr<Varix> FitCoefficients(const Varix &design, const Varix &y, bool logarithmic,
                                       const char16_t *rankDeficientText) {
  // The temporary with ln y lives until the end of this statement, so the solver can read it in
  // place.
  LeastSquaresSolution solution = SolveLeastSquares(design, logarithmic ? *MapCode(y, kLnCode) : y);
  if (solution.status == LeastSquaresStatus::Mismatch) {
    ReportVarixMessage(u"error : MatMul Varix1 col num and Varix2 row num must be same.");
    return nullptr;
  }
  if (solution.status == LeastSquaresStatus::RankDeficient) {
    ReportVarixMessage(rankDeficientText);
    return nullptr;
  }
  // The move must be explicit, because a member of a local variable is not moved implicitly on
  // return.
  return std::move(solution.coefficients);
}

// Fits y on x and evaluates the fit at each element of newX, which also becomes the row label. For
// growth the fit is ln y = ln b + x ln m: x = {0, 1, 2} with y = {1, 2, 4} gives coefficients 0
// and ln 2, exp turns them into 1 and 2, and newX = 3 predicts 1 * 2^3 = 8.
std::unique_ptr<Varix> Predict(const Varix &x, const Varix &y, const Varix &newX, bool growth) {
  auto c = FitCoefficients(*InterceptDesignMatrix(x), y, growth,
                           growth ? kGrowthRankDeficientText : kTrendRankDeficientText);
  if (!c)
    return nullptr;
  if (growth)
    c = MapCode(*c, kExpCode);
  const double c0 = c->Get_flat(0), c1 = c->Get_flat(1);
  auto result = std::make_unique<Varix>();
  result->Create(2, newX.GetShape());
  for (int i = 0; i < newX.GetCount(); ++i) {
    const double v = newX.Get_flat(i);
    result->Set_flat(growth ? c0 * std::pow(c1, v) : c0 + v * c1, i);
    result->AddRowLabel(qm::DoubleToText(v));
  }
  result->SetName(growth ? u"Growth(Exponential Trend)" : u"Trend");
  return result;
}

} // namespace

// Puts a column of ones before the columns of x, so coefficient 0 is the intercept. The vector {5,
// 7} becomes the rows {1, 5} and {1, 7}.
std::unique_ptr<Varix> InterceptDesignMatrix(const Varix &x) {
  int rows = 0, columns = 0;
  ObservationShape(x, &rows, &columns);
  auto design = std::make_unique<Varix>();
  design->Create(2, {rows, columns + 1});
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c <= columns; ++c)
      design->Set_flat(c == 0 ? 1.0 : x.Get_flat(r * columns + c - 1), r * (columns + 1) + c);
  return design;
}

// Each row holds the powers 0 to d of one element, so x = 3 with d = 2 gives 1, 3, 9. The power 0
// is 1 even for x = 0, which keeps the first column all ones.
std::unique_ptr<Varix> PolynomialDesignMatrix(const Varix &x, int degree) {
  // A degree below 2 becomes 2, including the 0 that ReadLinestMode gives when the text names no
  // degree.
  const int d = std::max(degree, 2);
  const int rows = x.GetCount();
  auto design = std::make_unique<Varix>();
  design->Create(2, {rows, d + 1});
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c <= d; ++c)
      design->Set_flat(std::pow(x.Get_flat(r), static_cast<double>(c)), r * (d + 1) + c);
  return design;
}

namespace {

enum class LinestForm { Unknown, Number, Linear, Polynomial };

// What the third argument of Linest names as text; number and degree are set for their forms.
LinestForm ReadLinestMode(const CString &mode, double *number, int *degree) {
  const std::vector<CString> tokens = ModeTokens(mode);
  CString first = tokens.empty() ? CString() : tokens[0];
  first.Trim();
  // Mode words are matched with their exact case.
  if (first == u"Polynomial") {
    *degree = tokens.size() > 1 ? std::atoi(qm::ToUtf8(tokens[1]).c_str()) : 0;
    return LinestForm::Polynomial;
  }
  if (first == u"Simple" || first == u"Multiple")
    return LinestForm::Linear;
  // The whole text must be one number, not just its first token: "3 4" is Unknown.
  return ReadNumber(mode, number) ? LinestForm::Number : LinestForm::Unknown;
}

} // namespace

// Uses the same reader as VarixLinest, so both accept the same texts.
bool IsLinestMode(const CString &mode) {
  double number = 0;
  int degree = 0;
  return ReadLinestMode(mode, &number, &degree) != LinestForm::Unknown;
}

std::unique_ptr<Varix> VarixLinest(const Varix &x, const Varix &y, const CString &mode) {
  double number = 0;
  int degree = 0;
  const LinestForm form = ReadLinestMode(mode, &number, &degree);
  if (form == LinestForm::Unknown) {
    ReportVarixMessage(u"error : Linest unknown argument 3 .");
    return nullptr;
  }
  // A number is a new x value, so this form returns a prediction and not coefficients.
  if (form == LinestForm::Number)
    return VarixLinest(x, y, *VarixNumberValue(number));
  const bool polynomial = form == LinestForm::Polynomial;
  if (!UsableFit(x, y, u"error : Linest Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  std::unique_ptr<Varix> design;
  if (polynomial) {
    // PolynomialDesignMatrix takes every element of x as one observation, so a table's columns
    // would be mixed together.
    if (x.GetDimensions() > 1 || y.GetDimensions() > 1) {
      ReportVarixMessage(u"error : Linest Polynomial type Varix1 and Varix2 must be vectors.");
      return nullptr;
    }
    design = PolynomialDesignMatrix(x, degree);
  } else {
    design = InterceptDesignMatrix(x);
  }
  auto c = FitCoefficients(*design, y, false, kLinestRankDeficientText);
  if (!c)
    return nullptr;
  LabelCoefficients(c.get());
  c->SetName(polynomial ? u"Linest Polynomial" : u"Linest Simple or Multiple");
  return c;
}

std::unique_ptr<Varix> VarixLinest(const Varix &x, const Varix &y, const Varix &newX) {
  if (!UsableFit(x, y, u"error : Linest Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  if (x.GetDimensions() > 1 || y.GetDimensions() > 1) {
    ReportVarixMessage(u"error : Linest Slope type Varix1 and Varix2 must be vectors.");
    return nullptr;
  }
  if (!UsableLinePoints(x, y, u"error : Linest Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  // With constant x the slope is undetermined. This path does not go through FitCoefficients, so
  // it reports the rank message itself.
  if (!VariesBeyondRounding(x)) {
    ReportVarixMessage(kLinestRankDeficientText);
    return nullptr;
  }
  // The slope comes first because the intercept is computed from it.
  const double slope = RegressionSlope(x, y);
  return PredictLine(newX, slope, RegressionIntercept(x, y, slope),
                     u"Linest Linear 1st equation expectation");
}

std::unique_ptr<Varix> VarixLogest(const Varix &x, const Varix &y, bool allOnesB) {
  if (!UsableFit(x, y, u"error : Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  if (x.GetDimensions() > 1 || y.GetDimensions() > 1) {
    ReportVarixMessage(u"error : Logest Varix1 and Varix2 must be vectors.");
    return nullptr;
  }
  if (allOnesB) {
    // y = m^x: ln m is the coefficient of x alone.
    Varix column = x;
    // As a single column without ones, x is the design matrix itself, which fixes ln b at 0. For x
    // = {1, 2} and y = {2, 4}, ln m = (ln 2 + 2 ln 4) / 5 = ln 2, so m = 2.
    column.SetShape({x.GetCount(), 1});
    const auto c = FitCoefficients(column, y, true, kLogestRankDeficientText);
    if (!c)
      return nullptr;
    auto result = std::make_unique<Varix>();
    result->Create(2, {});
    result->Set_flat(std::exp(c->Get_flat(0)), 0);
    result->AddRowLabel(u"m");
    result->SetName(u"Logest y=m^x");
    return result;
  }
  const auto c = FitCoefficients(*InterceptDesignMatrix(x), y, true, kLogestRankDeficientText);
  if (!c)
    return nullptr;
  // The fit gives ln b and ln m; exp turns both into the factors of y = b * m^x.
  auto result = MapCode(*c, kExpCode);
  result->AddRowLabel(u"b");
  result->AddRowLabel(u"m0");
  result->SetName(u"Logest y=b*m^x");
  return result;
}

std::unique_ptr<Varix> VarixTrend(const Varix &x, const Varix &y, const Varix &newX) {
  if (!UsableFit(x, y, u"error : Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  return Predict(x, y, newX, false);
}

// Differs from VarixTrend only in the flag, which makes Predict fit ln y and use the growth
// messages and title.
std::unique_ptr<Varix> VarixGrowth(const Varix &x, const Varix &y, const Varix &newX) {
  if (!UsableFit(x, y, u"error : Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  return Predict(x, y, newX, true);
}

// Wraps a number as a double value, the form in which VarixLinest's numeric mode passes its new x.
std::unique_ptr<Varix> VarixNumberValue(double v) {
  return MakeScalarVarix(2, v, nullptr);
}
