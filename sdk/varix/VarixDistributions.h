#pragma once
// The continuous distribution and confidence functions of the array library: each maps every
// element of its first value through one kernel with scalar parameters into a double value of
// the same shape, titled, with the "%g" text of every input element as a row label. Counts
// (degrees of freedom, sample sizes) are truncated toward zero where they reach a kernel.
// Null for a value without element type.
#include "sdk/varix/Varix.h"

#include <memory>

// What a function hands the script: a value, the nil result (value null), or, where a
// function refuses its parameters that way, nothing at all (none true).
struct VarixScriptResult {
  std::unique_ptr<Varix> value;
  bool none = false;
};

// range null: the unit range; else {A, B}. A >= B gives the nil result with a report,
// alpha or beta <= 0 nothing. Elements outside [A, B] are reported and stay 0.
VarixScriptResult VarixBetaDist(const Varix &x, double alpha, double beta, bool cumulative,
                                const double *range);
VarixScriptResult VarixBetaInv(const Varix &p, double alpha, double beta, const double *range);
// k below 1 gives the nil result with a report.
std::unique_ptr<Varix> VarixChisqDist(const Varix &x, double k, bool cumulative);
std::unique_ptr<Varix> VarixChisqDistRt(const Varix &x, double k);
std::unique_ptr<Varix> VarixChisqInv(const Varix &p, double k);
std::unique_ptr<Varix> VarixChisqRtInv(const Varix &p, double k);
std::unique_ptr<Varix> VarixConfidenceNorm(const Varix &alpha, double sigma, double n);
std::unique_ptr<Varix> VarixConfidenceT(const Varix &alpha, double sigma, double n);
std::unique_ptr<Varix> VarixExponDist(const Varix &x, double lambda, bool cumulative);
std::unique_ptr<Varix> VarixFDist(const Varix &x, double d1, double d2, bool cumulative);
std::unique_ptr<Varix> VarixFDistRt(const Varix &x, double d1, double d2);
std::unique_ptr<Varix> VarixFInv(const Varix &p, double d1, double d2);
std::unique_ptr<Varix> VarixFRtInv(const Varix &p, double d1, double d2);
// A negative alpha or beta gives nothing. The short script forms pass beta 0 and, for
// GammaDist, a false flag.
VarixScriptResult VarixGammaDist(const Varix &x, double alpha, double beta, bool cumulative);
VarixScriptResult VarixGammaInv(const Varix &p, double alpha, double beta);
std::unique_ptr<Varix> VarixGauss(const Varix &z);
std::unique_ptr<Varix> VarixLogNormalDist(const Varix &x, double mu, double sigma, bool cumulative);
std::unique_ptr<Varix> VarixLogNormalInv(const Varix &p, double mu, double sigma);
std::unique_ptr<Varix> VarixNormalDist(const Varix &x, double mu, double sigma, bool cumulative);
std::unique_ptr<Varix> VarixNormalInv(const Varix &p, double mu, double sigma);
std::unique_ptr<Varix> VarixNormalSDist(const Varix &z, bool cumulative);
std::unique_ptr<Varix> VarixNormalSInv(const Varix &p);
std::unique_ptr<Varix> VarixPhi(const Varix &z);
std::unique_ptr<Varix> VarixTDist(const Varix &t, double n, bool cumulative);
std::unique_ptr<Varix> VarixTDist2T(const Varix &t, double n);
std::unique_ptr<Varix> VarixTDistRt(const Varix &t, double n);
std::unique_ptr<Varix> VarixTInv(const Varix &p, double n);
std::unique_ptr<Varix> VarixT2TInv(const Varix &p, double n);
// alpha or beta <= 0 gives nothing.
VarixScriptResult VarixWeibullDist(const Varix &x, double alpha, double beta, bool cumulative);
