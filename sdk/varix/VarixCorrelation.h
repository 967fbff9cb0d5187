#pragma once
// Correlation, covariance and the straight-line regression of y on x. Series are the
// elements in flat order; with means mx and my, Sxy = sum (x_i - mx)(y_i - my) and Sxx over
// x's elements, Syy over y's. Results are double scalars (Forecast: new x's shape), titled;
// null for an unusable argument, with the reports named below. No zero denominator is
// guarded: constant series give NaN.
#include "sdk/varix/Varix.h"

#include <memory>

// Sxy / sqrt(Sxx * Syy), Sxy / n and Sxy / (n - 1).
double PearsonCorrelation(const Varix &x, const Varix &y);
double CovariancePopulation(const Varix &x, const Varix &y);
double CovarianceSample(const Varix &x, const Varix &y);
// Sxy / Sxx, and my - mx * slope.
double RegressionSlope(const Varix &x, const Varix &y);
double RegressionIntercept(const Varix &x, const Varix &y, double slope);

// Two series of identical shapes, else "error : Varix1 shape and Varix2 shape must be same.".
std::unique_ptr<Varix> VarixCorrel(const Varix &x, const Varix &y);
std::unique_ptr<Varix> VarixPearson(const Varix &x, const Varix &y);
std::unique_ptr<Varix> VarixRsq(const Varix &x, const Varix &y);
std::unique_ptr<Varix> VarixCovarianceP(const Varix &x, const Varix &y);
std::unique_ptr<Varix> VarixCovarianceS(const Varix &x, const Varix &y);
// x first; null without a message when x has no element type; each function's own report
// below 2 elements in x or y, and "error : Varix2 has fewer elements than Varix1." when y
// is shorter than x.
std::unique_ptr<Varix> VarixSlope(const Varix &x, const Varix &y);
std::unique_ptr<Varix> VarixIntercept(const Varix &x, const Varix &y);
std::unique_ptr<Varix> VarixSteyx(const Varix &x, const Varix &y);
// v * slope + intercept for every v of newX, with "%g" row labels of the v.
std::unique_ptr<Varix> VarixForecast(const Varix &newX, const Varix &knownX, const Varix &knownY);

// The checks of the straight-line functions: false, with the count report given or the
// shorter-y report, when x or y cannot be fitted.
bool UsableLinePoints(const Varix &x, const Varix &y, const char16_t *tooFewText);
// v * slope + intercept over newX, labelled, titled.
std::unique_ptr<Varix> PredictLine(const Varix &newX, double slope, double intercept,
                                   const char16_t *title);
