#pragma once
// Least-squares fits: Linest (a straight-line prediction, a multiple linear fit or a polynomial
// fit), Logest (an exponential fit), Trend and Growth (linear and exponential predictions).
// The fits factorise the design itself (VarixLeastSquares), the exponential ones on ln y, and
// refuse a design that is rank deficient at working precision with "error : <function> could
// not calculate coefficients. Design matrix is rank deficient." (Linest, Logest, trend,
// Growth); Linest's straight-line prediction uses the deviation sums, refusing a constant x the
// same way. Functions return the titled result, or null after a report (silently for a value
// without element type).
#include "sdk/varix/Varix.h"

#include <memory>

// [n, k+1]: a column of ones, then the k columns of x (the last dimension; a vector is one
// column, leading dimensions count as rows).
std::unique_ptr<Varix> InterceptDesignMatrix(const Varix &x);
// [n, degree+1] of x_r^c, the degree raised to at least 2.
std::unique_ptr<Varix> PolynomialDesignMatrix(const Varix &x, int degree);

// The third argument of Linest as text: "Simple" or "Multiple" fit b, m0, ... of the columns
// of x; "Polynomial = d" fits b, m0, ..., m(d-1) of the powers of a vector x (d at least 2); a
// text that reads as a number predicts at that value along the straight line. Anything else
// reports "error : Linest unknown argument 3 .". Observation counts of x and y that differ
// report "error : MatMul Varix1 col num and Varix2 row num must be same." as the product Xt y
// would.
std::unique_ptr<Varix> VarixLinest(const Varix &x, const Varix &y, const CString &mode);
// True when the text is one of the modes above or reads as a number.
bool IsLinestMode(const CString &mode);
// The straight-line prediction at every element of newX (vectors x and y).
std::unique_ptr<Varix> VarixLinest(const Varix &x, const Varix &y, const Varix &newX);
// allOnesB (a script truth value): the scalar m of y = m^x; otherwise [b, m0] of y = b m0^x.
std::unique_ptr<Varix> VarixLogest(const Varix &x, const Varix &y, bool allOnesB);
// c0 + v c1 and e0 e1^v at every v of newX.
std::unique_ptr<Varix> VarixTrend(const Varix &x, const Varix &y, const Varix &newX);
std::unique_ptr<Varix> VarixGrowth(const Varix &x, const Varix &y, const Varix &newX);
// A number as the one-element new x of Linest, Trend and Growth.
std::unique_ptr<Varix> VarixNumberValue(double v);
