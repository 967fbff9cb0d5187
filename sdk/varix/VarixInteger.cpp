/*
 * Elementwise integer functions, two reductions and a few generators over Varix values. Each
 * elementwise function hands a lambda to MapElements, which creates the result, walks the elements
 * in flat order and sets the labels and the title, so the lambda only turns one number into
 * another. Doubles become integers through VarixToInt32 before any range test or integer
 * arithmetic. The factorial tables are computed once from exact products, and the two reductions
 * wrap their int in MakeScalar.
 */
#include "sdk/varix/VarixInteger.h"

#include "platform/StringNumber.h"
#include "sdk/core/Dimension.h"
#include "sdk/varix/VarixRandom.h"
#include "sdk/varix/VarixReport.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

// An exact product kept in base 10^9 digits, least significant first, read into the nearest
// double through its decimal text.
class ExactProduct {
public:
  // Schoolbook multiplication with a carry. A digit times a 32-bit factor plus the carry fits 64
  // bits. The digit 999999999 times 20 is 19999999980, which leaves 999999980 in place and carries
  // 19 into a new digit.
  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t &digit : m_digits) {
      const std::uint64_t value = std::uint64_t(digit) * factor + carry;
      digit = static_cast<std::uint32_t>(value % kBase);
      carry = value / kBase;
    }
    while (carry != 0) {
      m_digits.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }
  // The top digit is printed as it is and each lower one padded to nine places: digits {5, 1} read
  // "1000000005". Without the padding the zeros inside the number would be lost. Rounding happens
  // once, in from_chars, not at every multiplication.
  double Nearest() const {
    std::string text = std::to_string(m_digits.back());
    for (std::size_t i = m_digits.size() - 1; i-- > 0;) {
      const std::string part = std::to_string(m_digits[i]);
      text.append(9 - part.size(), '0').append(part);
    }
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }

private:
  static constexpr std::uint64_t kBase = 1000000000;
  // Starts at 1, so an empty product is 1 and back() always has a digit to read.
  std::vector<std::uint32_t> m_digits{1};
};

// Step 1 gives n!, step 2 gives n!!: for n = 7 the factors are 7, 5 and 3, hence 105. Stopping
// below 2 keeps the unsigned k from wrapping under zero and leaves 1 for n = 0 and n = 1.
template <std::size_t N> std::array<double, N> MakeFactorials(int step) {
  std::array<double, N> table{};
  for (std::size_t n = 0; n < N; ++n) {
    ExactProduct product;
    for (std::size_t k = n; k >= 2; k -= step)
      product.MultiplyBy(static_cast<std::uint32_t>(k));
    table[n] = product.Nearest();
  }
  return table;
}

// A result of a's shape and type, element i set from f(a_i, i); labels "%g" of every input
// element when every is true, of one-dimensional inputs otherwise when oneDimension is true.
enum class Labels { None, Every, OneDimension };

// Returns null for an input without element type or a failed Create. f sees the elements in flat
// order, so messages it reports come in that order too.
template <typename F>
std::unique_ptr<Varix> MapElements(const Varix &a, int type, const char16_t *title, Labels labels,
                                   F f) {
  if (a.GetType() < 0)
    return nullptr;
  auto result = std::make_unique<Varix>();
  if (!result->Create(type, a.GetShape()))
    return nullptr;
  const bool label =
      labels == Labels::Every || (labels == Labels::OneDimension && a.GetDimensions() == 1);
  for (int i = 0; i < a.GetCount(); ++i) {
    const double x = a.Get_flat(i);
    result->Set_flat(f(x), i);
    if (label)
      result->AddRowLabel(qm::DoubleToText(x));
  }
  result->SetName(title);
  return result;
}

void ReportValue(const char16_t *pattern, double x) {
  CString text;
  text.Format(pattern, x);
  ReportVarixMessage(text);
}

// An empty shape still holds one element, at flat index 0.
std::unique_ptr<Varix> MakeScalar(int type, double value, const char16_t *title) {
  auto result = std::make_unique<Varix>();
  result->Create(type, {});
  result->Set_flat(value, 0);
  result->SetName(title);
  return result;
}

} // namespace

// The table is filled on the first call and only indexed afterwards. 170 is the last n whose
// factorial fits a double.
double VarixFactorial(int n) {
  static const std::array<double, 171> table = MakeFactorials<171>(1);
  return n >= 0 && n <= 170 ? table[n] : 0.0;
}

// 300!! is about 8.15e307, and 301!! no longer fits a double.
double VarixDoubleFactorial(int n) {
  static const std::array<double, 301> table = MakeFactorials<301>(2);
  return n >= 0 && n <= 300 ? table[n] : 0.0;
}

std::unique_ptr<Varix> VarixFact(const Varix &a) {
  return MapElements(a, 2, u"Factorial", Labels::Every, [](double x) {
    const int n = VarixToInt32(x);
    // The range is tested after truncation, so -0.5 counts as 0 and gives 1, and 170.9 gives 170!.
    // The message shows the element before truncation.
    if (n < 0 || n > 170) {
      ReportValue(u"error : Factoral[%g] can not be supported.", x);
      return 0.0;
    }
    return VarixFactorial(n);
  });
}

std::unique_ptr<Varix> VarixFactDouble(const Varix &a) {
  return MapElements(a, 2, u"Factorial Double", Labels::Every, [](double x) {
    const int n = VarixToInt32(x);
    if (n < 0 || n > 300) {
      ReportValue(u"error : FactoralDouble[%g] can not be supported.", x);
      return 0.0;
    }
    return VarixDoubleFactorial(n);
  });
}

std::unique_ptr<Varix> VarixFloor(const Varix &a, const double *significance) {
  if (!significance)
    return MapElements(a, 0, u"Floor", Labels::Every,
                       [](double x) { return double(VarixToInt32(x)); });
  const double s = *significance;
  return MapElements(a, 2, u"Floor", Labels::Every, [s](double x) {
    if (s == 0.0) {
      ReportVarixMessage(u"error : Floor significance must be not zero.");
      return 0.0;
    }
    const double q = x / s;
    // Written as a negation so that a NaN quotient is refused as well. A zero element passes with
    // a significance of either sign.
    if (!(q >= 0.0)) {
      CString text;
      text.Format(u"error : Floor value(%g) and significance(%g) must be same signs.", x, s);
      ReportVarixMessage(text);
      return 0.0;
    }
    // Whole steps times the step: 1.234 / 0.1 truncates to 12 and gives 1.2000000000000002, while
    // -2.5 with -1 truncates to 2 and gives -2.
    return VarixToInt32(q) * s;
  });
}

std::unique_ptr<Varix> VarixCeiling(const Varix &a, const double *significance) {
  if (!significance)
    return MapElements(a, 0, u"Ceiling", Labels::None, [](double x) {
      const double t = VarixToInt32(x);
      const double fraction = x - t;
      // A remainder moves the result away from zero: 2.5 becomes 3 and -2.5 becomes -3.
      return fraction > 0 ? t + 1 : fraction < 0 ? t - 1 : t;
    });
  const double s = *significance;
  return MapElements(a, 2, u"Ceiling", Labels::None, [s](double x) {
    if (s == 0.0)
      return 0.0;
    const double q = x / s;
    const double t = VarixToInt32(q);
    // Only a positive remainder of the quotient adds a step. With significance 1, -2.5 has the
    // remainder -0.5 and stays at -2; with -1 the quotient is 2.5 and the result -3.
    return q - t > 0 ? t * s + s : t * s;
  });
}

std::unique_ptr<Varix> VarixEven(const Varix &a) {
  return MapElements(a, 0, u"Even", Labels::Every, [](double x) {
    // The step takes the sign of x, so the quotient is not negative and adding a step moves away
    // from zero: 2.5 truncates to 2 and goes on to 4. A remainder below 1e-31 counts as none.
    const double c = x < 0 ? -2.0 : 2.0;
    const double r = VarixToInt32(x / c) * c;
    return std::fabs(x - r) >= 1e-31 ? r + c : r;
  });
}

std::unique_ptr<Varix> VarixOdd(const Varix &a) {
  return MapElements(a, 0, u"Odd", Labels::Every, [](double x) {
    const std::int64_t c = x < 0 ? -2 : 2;
    const std::int64_t whole = VarixToInt32(x);
    if (whole == 0)
      return double(c / 2);
    const std::int64_t t = whole - c / 2;
    // The odd number at or next to whole on the side of zero. For x = 2, t is 1 and r is 1, and
    // the remainder raises it to 3; for x = -3.5, t is -2 and r is -3, then -5.
    const double r = double(t - t % c + c / 2);
    return std::fabs(x - r) >= 1e-31 ? r + double(c) : r;
  });
}

std::unique_ptr<Varix> VarixInt(const Varix &a) {
  return MapElements(a, 0, u"Integer", Labels::None, [](double x) {
    const double r = VarixToInt32(x);
    // Rounds halves away from zero: 2.5 gives 3, -2.5 gives -3 and 2.4 stays 2.
    if (std::fabs(x - r) >= 0.5)
      return x < 0 ? r - 1 : r + 1;
    return r;
  });
}

std::unique_ptr<Varix> VarixRound(const Varix &a, double decimals) {
  // Decimals are truncated first, so 0.01 means 0 and a step of 1. Negative decimals round to
  // larger units: -2 gives a step of 100, and 1234.5 becomes 1200.
  const double step = 1.0 / std::pow(10.0, VarixToInt32(decimals));
  return MapElements(a, 2, u"Round", Labels::None, [step](double x) {
    const double g = x < 0 ? -step : step;
    const double r = VarixToInt32(x / g) * g;
    return std::fabs(x - r) >= step * 0.5 ? r + g : r;
  });
}

std::unique_ptr<Varix> VarixSign(const Varix &a) {
  return MapElements(a, 0, u"Sign", Labels::OneDimension, [](double x) {
    // NaN fails both comparisons and gives 0.
    return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
  });
}

// Equality is tested first, so (0, 0) gives 0, which VarixLcm relies on to detect two zeros, and
// (-4, -4) gives -4.
int GcdOfTwo(int p, int q) {
  if (p == q)
    return p;
  if (std::min(p, q) < 2)
    return 1;
  return std::gcd(p, q);
}

std::unique_ptr<Varix> VarixGcd(const Varix &a) {
  if (a.GetType() < 0)
    return nullptr;
  int smallest = INT32_MAX;
  for (int i = 0; i < a.GetCount(); ++i)
    smallest = std::min(smallest, VarixToInt32(a.Get_flat(i)));
  // Every value is at least 2 here, so Euclid's divisor is the largest common one.
  int divisor = smallest >= 2 && a.GetCount() > 0 ? 0 : 1;
  // A start of 0 takes over the first element, as gcd(0, v) is v: 12, 18, 30 run 12, 6, 6. A
  // divisor of 1 cannot shrink further and ends the loop.
  for (int i = 0; divisor != 1 && i < a.GetCount(); ++i)
    divisor = std::gcd(divisor, VarixToInt32(a.Get_flat(i)));
  return MakeScalar(0, divisor, u"Greatest Common Divisor");
}

std::unique_ptr<Varix> VarixLcm(const Varix &a) {
  if (a.GetType() < 0)
    return nullptr;
  int d = VarixToInt32(a.Get_flat(0));
  for (int i = 1; i < a.GetCount(); ++i) {
    const double x = a.Get_flat(i);
    const int g = GcdOfTwo(d, VarixToInt32(x));
    // The element enters the product untruncated, and the product is formed in double, where it
    // cannot overflow an int. For 12, 18, 30.7, d goes from 12 to 36, then 30.7 * 36 / 6 = 184.2
    // gives 184.
    d = g == 0 ? 0 : VarixToInt32((x * d) / g);
  }
  return MakeScalar(0, d, u"Least Common Multiple");
}

std::unique_ptr<Varix> VarixUnit(double order) {
  const int n = VarixToInt32(order);
  auto result = std::make_unique<Varix>();
  if (n < 1 || !result->Create(2, {n, n}))
    return nullptr;
  // Only the diagonal is written; the tests expect the other elements to be 0 after Create.
  for (int i = 0; i < n; ++i)
    result->Set_flat(1.0, i * n + i);
  result->SetName(u"Unit Matrix");
  return result;
}

std::unique_ptr<Varix> VarixRand(const CString &shapeText, int form, double first, double second) {
  std::vector<int> shape;
  auto result = std::make_unique<Varix>();
  if (ParseArrayDimensions(shapeText, shape) < 0 || !result->Create(2, shape)) {
    ReportVarixMessage(u"error : Matrix dimension is not defined.");
    return nullptr;
  }
  // The elements are written as raw doubles, which holds only because the value was created with
  // type 2.
  auto *out = static_cast<double *>(result->GetData());
  for (int i = 0; i < result->GetCount(); ++i) {
    // One draw per element in flat order, whatever the form, so a seed and a shape fix the values.
    // A draw of 0 gives the lower end and 32767 the upper one.
    const double r = VarixRandomDraw();
    out[i] = form == 1   ? r / 32767.0
             : form == 2 ? (r * first) / 32767
                         : (r * (second - first)) / 32767 + first;
  }
  result->SetName(form == 1   ? u"Randomize Unit"
                  : form == 2 ? u"Randomize Scale"
                              : u"Randomize Range");
  return result;
}

namespace {

// Copies into a new value of type 2, whatever the type of a. For {1, 2, 3, 4, 5, 6} of shape 2 by
// 3, rows gives 4, 5, 6, 1, 2, 3 and columns 3, 2, 1, 6, 5, 4.
std::unique_ptr<Varix> Reverse(const Varix &a, bool rows, const char16_t *title) {
  if (a.GetType() < 0 || a.GetDimensions() != 2)
    return nullptr;
  auto result = std::make_unique<Varix>();
  result->Create(2, a.GetShape());
  const int r = a.Shape()[0];
  const int c = a.Shape()[1];
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j)
      result->Set_flat(rows ? a.Get_flat((r - 1 - i) * c + j) : a.Get_flat(i * c + (c - 1 - j)),
                       i * c + j);
  result->SetName(title);
  return result;
}

} // namespace

std::unique_ptr<Varix> VarixInvertRows(const Varix &a) {
  return Reverse(a, true, u"Invert Row");
}

std::unique_ptr<Varix> VarixInvertColumns(const Varix &a) {
  return Reverse(a, false, u"Invert Column");
}
