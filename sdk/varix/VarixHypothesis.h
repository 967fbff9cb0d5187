#pragma once
// Hypothesis tests: chi-squared of observed against expected counts, F of two variances,
// Student t of two means (paired, pooled or unequal variances) and z of a mean. Results are
// titled double values; null for an unusable argument, after the reports named below (silently
// for a first sample without element type). Zero variances or expected counts are not
// guarded: the statistics become infinite or NaN.
#include "sdk/varix/Varix.h"

#include <memory>

// [p, chi-squared, df] of two values of one shape, r and c their first two dimensions (a
// vector is one row of c).
std::unique_ptr<Varix> VarixChisqTest(const Varix &actual, const Varix &expected);
// [F, critical F at 0.975, two-tailed p] of the population variances, the larger on top.
std::unique_ptr<Varix> VarixFTest(const Varix &a, const Varix &b);
// The left-tail (tails 1) or two-tailed probability of the t statistic of type 1 (paired; b
// must have at least a's element count), 2 (pooled) or 3 (unequal variances); another type
// gives an untitled scalar 0.
std::unique_ptr<Varix> VarixTTest(const Varix &a, const Varix &b, double tails, double type);
// 1 - Phi((mean - x) / (s / sqrt(n))), s the sample deviation or sigma when given.
std::unique_ptr<Varix> VarixZTest(const Varix &sample, double x, const double *sigma);
