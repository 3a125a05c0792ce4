#pragma once
// Vector kernels of ZPDH-C on plain arrays with an explicit length: a length <= 0 is an empty array,
// on which every kernel does nothing and every norm or product is 0. Sums run left to right in plain
// double arithmetic, so a solve takes the same iterates whichever kernel computes a sum. The stride
// arguments are accepted and ignored (every array is contiguous).
namespace vavo::zpdh {

struct ZPDH_WORK;

double nrm2(int n, const double* x, int stride);
double nrminf(int n, const double* x, int stride);
double twoNorm(const double* x, int n);
// The square of the computed 2-norm (rounded through the square root).
double twoNormSquared(const double* x, int n);
double infNorm(const double* x, int n);
// p = 2 and p = +inf take the norms above; any other p gives (sum |x_i|^p)^(1/p).
double GenNorm(const double* x, int n, double p);
double dot(int n, const double* x, int strideX, const double* y, int strideY);
double Dotprod(const double* x, const double* y, int n);
// The same plain sum as Dotprod: every sum of this solver is uncompensated.
double Dotprod_Neumaier(const double* x, const double* y, int n);
void AddToVector(double* x, const double* y, int n, double weight);  // x += weight * y
void ScaleVector(double* x, int n, double weight);

void zpdh_cdot(double* x, const double* y, int n);  // x_i *= y_i
void zpdh_cdiv(double* x, const double* y, int n);  // x_i /= y_i, unguarded
// Projections; a NaN entry becomes the bound.
void zpdh_projLowerBound(double* x, const double* lb, int n);
void zpdh_projUpperBound(double* x, const double* ub, int n);
void zpdh_projSameLowerBound(double* x, int n, double lb);
void zpdh_projSameUpperBound(double* x, int n, double ub);
void zpdh_projPositive(double* x, int n);
void zpdh_projNegative(double* x, int n);
// dst_i = lb_i where lb_i > t, else 0 (with t = -inf: the lower bounds with the infinite ones zeroed).
void zpdh_filterlb(double* dst, const double* lb, int n, double t);
void zpdh_filterub(double* dst, const double* ub, int n, double t);
void zpdh_initvec(double* x, int n, double value);

inline void zpdh_edot(double* x, const double* y, int n) { zpdh_cdot(x, y, n); }
inline void zpdh_ediv(double* x, const double* y, int n) { zpdh_cdiv(x, y, n); }
inline void zpdh_projlb(double* x, const double* lb, int n) { zpdh_projLowerBound(x, lb, n); }
inline void zpdh_projub(double* x, const double* ub, int n) { zpdh_projUpperBound(x, ub, n); }
inline void zpdh_projSamelb(double* x, int n, double lb) { zpdh_projSameLowerBound(x, n, lb); }
inline void zpdh_projSameub(double* x, int n, double ub) { zpdh_projSameUpperBound(x, n, ub); }
inline void zpdh_projPos(double* x, int n) { zpdh_projSamelb(x, n, 0.0); }
inline void zpdh_projNeg(double* x, int n) { zpdh_projSameub(x, n, 0.0); }

// Kernels on the work record; those that produce a number write it through the last argument and
// return 0.
int zpdh_axpy(ZPDH_WORK* work, int n, const double* weight, const double* x, double* y);  // y += w x
int zpdh_dot(ZPDH_WORK* work, int n, const double* x, const double* y, double* result);
int zpdh_twoNorm(ZPDH_WORK* work, int n, const double* x, double* result);
// The sum of squares itself, not the square of the rounded norm.
int zpdh_twoNormSquared(ZPDH_WORK* work, int n, const double* x, double* result);
// Index of the first entry of largest magnitude; 0 when n <= 0 or every entry is 0.
int zpdh_infNormIndex(ZPDH_WORK* work, int n, const double* x, int* index);
int zpdh_scaleVector(ZPDH_WORK* work, double weight, double* x, int n);
// Norms and products of differences, taken in one pass without a temporary.
int zpdh_diffTwoNormSquared(ZPDH_WORK* work, const double* x, const double* y, int n, double* result);
int zpdh_diffTwoNorm(ZPDH_WORK* work, const double* x, const double* y, int n, double* result);
int zpdh_diffDotDiff(ZPDH_WORK* work, const double* x1, const double* x2, const double* y1, const double* y2, int n,
                     double* result);
// x capped at the problem's upper bounds, then raised to its lower bounds, over its nCols columns.
void PDHG_Project_Bounds(ZPDH_WORK* work, double* x);

}  // namespace vavo::zpdh
