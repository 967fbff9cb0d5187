#pragma once
// The discrete distribution functions of the array library: binomial, binomial ranges, the
// inverse binomial, hypergeometric, negative binomial and Poisson, each mapping the elements
// of its first value (counts truncated toward zero) into a value of the same shape with a
// row label per element. Null for a value without element type.
#include "sdk/varix/VarixDistributions.h"

// The binomial CDF at k of n trials, with its own order of edge cases.
double BinomialCdf(int k, int n, double p);

std::unique_ptr<Varix> VarixBinomDist(const Varix &k, double n, double p, bool cumulative);
// CDF(end) - CDF(start - 1) per pair; pairs without 0 < start <= end <= n are reported and
// stay 0. Labels "%g-%g".
std::unique_ptr<Varix> VarixBinomDistRange(const Varix &start, const Varix &end, double n,
                                           double p);
// Int; elements outside [0, 1] are reported and stay 0.
std::unique_ptr<Varix> VarixBinomInv(const Varix &p, double n, double alpha);
// Nothing, with a report, when the population N is below the sample n or its successes K.
VarixScriptResult VarixHypGeomDist(const Varix &x, double n, double K, double N, bool cumulative);
std::unique_ptr<Varix> VarixNegBinomDist(const Varix &k, double r, double p, bool cumulative);
std::unique_ptr<Varix> VarixPoissonDist(const Varix &k, double lambda, bool cumulative);
