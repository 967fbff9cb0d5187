#pragma once
// The plain loops that the array library's benchmarks measure their kernels against: a triple
// loop matrix product, an accumulation loop and the cofactor expansion as first written.
#include <cmath>
#include <cstddef>
#include <vector>

inline double PlainProduct(const double *a, const double *b, double *out, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double sum = 0.0;
      for (int k = 0; k < n; ++k)
        sum = sum + a[i * n + k] * b[k * n + j];
      out[i * n + j] = sum;
    }
  return out[0];
}

inline double PlainSum(const double *data, int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i)
    sum = sum + data[i];
  return sum;
}

// Every minor copied and expanded again (n! terms).
inline double RecursiveExpansion(const std::vector<double> &a, int n) {
  if (n == 1)
    return a[0];
  double sum = 0.0;
  std::vector<double> minor(std::size_t(n - 1) * (n - 1));
  for (int c = 0; c < n; ++c) {
    std::size_t at = 0;
    for (int i = 1; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (j != c)
          minor[at++] = a[std::size_t(i) * n + j];
    sum += RecursiveExpansion(minor, n - 1) * a[c] * std::pow(-1.0, c);
  }
  return sum;
}
