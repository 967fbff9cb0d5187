/*
 * Holds PrintedNumber to the output of the C library's snprintf, so no expected text is written
 * out by hand. Both tests go through ExpectAsPrintf, one with chosen edge values and one with
 * random numbers.
 */
#include "platform/PrintedNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using qm::PrintedNumber;

// What the C library prints for the same pattern, as UTF-16.
std::u16string Printf(double value, PrintedNumber::Style style, int precision, int width) {
  // The longest text here is a sign, 309 digits, a point and 64 decimals, 375 characters in all,
  // so nothing is cut off.
  char text[1024];
  // Each star takes an int argument, the width first and then the precision.
  std::snprintf(text, sizeof text, style == PrintedNumber::Style::Fixed ? "%*.*f" : "%*.*g", width,
                precision, value);
  return std::u16string(text, text + std::strlen(text));
}

void ExpectAsPrintf(double value, PrintedNumber::Style style, int precision, int width) {
  // The view points into the temporary PrintedNumber, so it is copied into a string within the
  // same expression.
  EXPECT_EQ(std::u16string(PrintedNumber(value, style, precision, width).View()),
            Printf(value, style, precision, width))
      << value << (style == PrintedNumber::Style::Fixed ? " f " : " g ") << precision << " "
      << width;
}

TEST(PrintedNumber, PrintsAsPrintfDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  // Values such as 2.5 and 0.125 are exact in binary and fall on ties: 2.5 without decimals prints
  // 2, and 0.125 with two decimals prints 0.12. Others lie on both sides of 1e9, where
  // PrintExactly gives up and std::to_chars takes over.
  const double values[] = {0.0,
                           -0.0,
                           0.1,
                           -0.1,
                           1e-7,
                           -1e-7,
                           0.5,
                           1.5,
                           2.5,
                           0.125,
                           0.375,
                           0.045,
                           0.0000005,
                           0.0000015,
                           1.0000005,
                           1,
                           -1,
                           40,
                           1920,
                           999999,
                           1000000,
                           999999.5,
                           123456789,
                           999999999,
                           1e9,
                           4294967296.0,
                           9007199254740992.0,
                           1e20,
                           3.4028234663852886e38,
                           1.7976931348623157e308,
                           5e-324,
                           2.2250738585072014e-308,
                           static_cast<double>(0.1f),
                           static_cast<double>(0.2f),
                           static_cast<double>(1.0f / 3.0f),
                           inf,
                           -inf,
                           std::nan(""),
                           -std::nan("")};
  // Precisions 9 and 10 lie on either side of the integer path's limit, and 64 is the largest
  // allowed.
  for (const double value : values)
    for (const PrintedNumber::Style style :
         {PrintedNumber::Style::Fixed, PrintedNumber::Style::General})
      for (const int precision : {0, 1, 2, 6, 9, 10, 17, 64})
        for (const int width : {0, 4, 12})
          ExpectAsPrintf(value, style, precision, width);
}

// Floats as pages hold them, and decimals and halves near the rounding points.
TEST(PrintedNumber, PrintsRandomFloatsAsPrintfDoes) {
  // The fixed seed gives the same numbers in each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    // Any bit pattern may come up, so NaN, infinities and subnormal floats are covered too.
    const auto bits = static_cast<std::uint32_t>(random());
    float any = 0;
    std::memcpy(&any, &bits, sizeof any);
    // Gives steps of 0.001 from -10000 to 9999.999. The cast to a signed type comes before the
    // subtraction, which would otherwise wrap for small remainders.
    const double decimal =
        static_cast<double>(static_cast<std::int64_t>(random() % 20000000) - 10000000) / 1000.0;
    // Dividing by a power of two is exact here, so ties do occur: 5 / 2 is 2.5.
    const double half = static_cast<double>(random() % 100000) /
                        static_cast<double>(std::uint64_t{1} << (random() % 30));
    const int precision = static_cast<int>(random() % 10);
    for (const double value : {static_cast<double>(any), decimal, half}) {
      ExpectAsPrintf(value, PrintedNumber::Style::Fixed, precision, 0);
      ExpectAsPrintf(value, PrintedNumber::Style::General, precision, 0);
    }
  }
}

} // namespace
