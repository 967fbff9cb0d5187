#pragma once
// The numerical core of the distributions and tests: gamma and beta functions with their
// logarithms, the regularised incomplete beta and lower incomplete gamma functions, binomial
// coefficients, and a density, cumulative probability or quantile per distribution. Pure
// functions of doubles and 32-bit counts, without state or reports: poles and overflows give
// max-double, other values outside a domain whatever the floating-point operations give.
// Their constants and order of operations fix the library's results to the bit.

// The largest finite double, which stands for infinity at poles and overflows.
inline constexpr double kVarixMaxDouble = 1.7976931348623157e308;

// k! from the factorial table: 0 for k < 0, max-double for k > 170.
double Factorial(int k);
// ln k! for k = 0 to 171 from the log-factorial table; 0 outside.
double LogFactorial(int k);

double GammaLanczos(double x);
double GammaDuplication(double x);
double GammaFn(double x);
double LogGammaFn(double x);
// As LogGammaFn, with an unbounded gamma value clamped to +-max-double before the logarithm.
double LogGammaClamped(double x);
double LogFactorialStirling(int n);

double BetaFn(double a, double b);
double LogBetaFn(double a, double b);
// The incomplete beta integral by its continued fraction; NaN when the fraction does not
// settle within kIncompleteBetaPassLimit passes.
inline constexpr int kIncompleteBetaPassLimit = 1000000;
double IncompleteBetaCF(double x, double a, double b);
// B_x(a, b) and I_x(a, b). Shapes below 1 are raised by recursion; a NaN shape or one not
// above kBetaShapeFloor gives NaN.
inline constexpr double kBetaShapeFloor = -8.0;
double IncompleteBeta(double x, double a, double b);
double RegIncompleteBeta(double x, double a, double b);

double GammaPSeriesSmall(double x, double a);
double GammaPSeries(double x, double a);
double GammaPShifted(double x, double a);
double GammaP(double x, double a);

double BinomialCoefficient(int n, int k);

double StudentTCdf(double t, int n);
double StudentTTwoTail(double t, int n);
double StudentTRightTail(double t, int n);
double FDensity(double x, int d1, int d2);
double FCdf(double x, int d1, int d2);
double ChiSquaredDensity(double x, int k);
double ChiSquaredCdf(double x, int k);
double GammaDensity(double x, double k, double theta);
double WeibullDensity(double x, double k, double lambda);
double BinomialPmf(int n, int k, double p);
double NegBinomialPmf(int r, int k, double p);
double HypergeometricCdf(int K, int M, int n, int x);
double PoissonCdf(int k, double lambda);
double StdNormalCdf(double z);

// Quantiles by bisection of a fixed bracket to a fixed width; a quantile beyond the bracket
// gives a value near its end. A bracket that rounding can no longer halve ends the search.
double BetaQuantile(double p, double a, double b, double A = 0.0, double B = 1.0);
double ChiSquaredQuantile(double p, int k);
double GammaQuantile(double p, double k, double theta);
double FQuantile(double p, int d1, int d2);
double StudentTQuantile(double p, int n);
double StudentTTwoTailQuantile(double p, int n);
double StdNormalQuantile(double p);
double StdNormalUpperQuantile(double p);
double NormalQuantile(double p, double mu, double sigma);
double LogNormalQuantile(double p, double mu, double sigma);
// The smallest count in 1..n whose binomial CDF reaches alpha (0 only for p = 0).
int BinomialQuantile(int n, double alpha, double p);
