#pragma once
// Moments and dispersion: means, deviations, variances, skewness and kurtosis of all elements
// of a value, geometric and harmonic means (also per row or column), standardisation, the
// Fisher transformation and permutations, with the element kernels they are composed of.
// Every intermediate is a double, in the order the kernels compose, so results are fixed to
// the bit. Script functions return the titled result, or null for an unusable argument
// (silently unless stated).
#include "sdk/varix/Varix.h"

#include <memory>

// Element kernels. Sums run over the flat elements in order, from 0.
// The double sum of the elements divided by their count (NaN for no elements).
double MeanOfElements(const Varix &x);
// The running sum stored as an element of x's type after every addition.
double SumElements(const Varix &x);
// The first of the largest (smallest) elements, as an element of x's type; a value without
// elements reads its element 0 (reported, -1).
double MaxElement(const Varix &x);
double MinElement(const Varix &x);
// The sum of pow(x_i - mean, 2).
double DeviationSquareSum(const Varix &x);
double SampleVariance(const Varix &x);
double PopulationVariance(const Varix &x);
double SampleStdev(const Varix &x);
double PopulationStdev(const Varix &x);
double AverageDeviation(const Varix &x);
// sqrt(SSE / (n - 2)) of the points (a_i, b_i) over a's elements, SSE the sum of the squared
// residuals about the line of slope Sxy / Sxx through the means (the value of
// (Syy - Sxy * Sxy / Sxx), computed without its cancellation).
double RegressionStdError(const Varix &a, const Varix &b);
// (x - mean) / deviation, double, x's shape, untitled.
std::unique_ptr<Varix> StandardizeElements(const Varix &x, double mean, double deviation);
// n!/(n - k)! element by element into an int value of n's shape; elements with n - k <= 0
// stay 0 and take no label, the others take the row label "P%d,%d" with k and n.
std::unique_ptr<Varix> PermutationsOfElements(const Varix &n, const Varix &k);

// Double scalars titled "Average", "Average Deviation", "Deviation Square Sum"; null for a
// value without element type (Devsq takes any value: no elements give 0).
std::unique_ptr<Varix> VarixAverage(const Varix &x);
std::unique_ptr<Varix> VarixAveDev(const Varix &x);
std::unique_ptr<Varix> VarixDevsq(const Varix &x);
// Null with "error : <name> Varix1 Elements must be greater than 2." below 3 elements.
std::unique_ptr<Varix> VarixVarS(const Varix &x);
std::unique_ptr<Varix> VarixVarP(const Varix &x);
std::unique_ptr<Varix> VarixStdevS(const Varix &x);
std::unique_ptr<Varix> VarixStdevP(const Varix &x);
std::unique_ptr<Varix> VarixSkew(const Varix &x);
std::unique_ptr<Varix> VarixSkewP(const Varix &x);
// Null for a value without element type; with "error : Varix1 must have 4 elements above."
// below 4 elements.
std::unique_ptr<Varix> VarixKurt(const Varix &x);
// direction null: a scalar over all elements (NaN for a value without elements). Otherwise
// x must have two dimensions; the trimmed, lower-cased text "column" gives one mean per row,
// any other text one per column. GeoMean's grouped result keeps x's element type and stores
// every partial product in it; HarMean's is double.
std::unique_ptr<Varix> VarixGeoMean(const Varix &x, const CString *direction);
std::unique_ptr<Varix> VarixHarMean(const Varix &x, const CString *direction);
std::unique_ptr<Varix> VarixStandardize(const Varix &x, double mean, double deviation);
// 0.5 ln((v + 1)/(1 - v)), 0 outside [-1, 1]; a "%g" row label per element.
std::unique_ptr<Varix> VarixFisher(const Varix &x);
// n and k truncated; null with "error : Permut n - k > 0)." when n - k <= 0. An int scalar
// n!/(n - k)! labelled "P%d,%d" (k, n): 0 for a negative k, and -2147483648 (the int overflow)
// for n above the factorial table.
std::unique_ptr<Varix> VarixPermut(double n, double k);
std::unique_ptr<Varix> VarixPermut(const Varix &n, const Varix &k);
