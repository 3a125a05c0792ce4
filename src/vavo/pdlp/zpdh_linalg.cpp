/*
 * Plain loops over dense arrays: norms, dot products, scaling, projections and bound filters. The
 * short forms forward to nrm2, nrminf and dot, while the variants taking a ZPDH_WORK pointer write
 * their result through an argument and return 0. Apart from PDHG_Project_Bounds, none of them
 * reads the work object. Updates happen in place, and callers must supply arrays of at least n
 * entries.
 */
#include "vavo/pdlp/zpdh_linalg.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vavo/pdlp/zpdh_solver.hpp"

namespace vavo::zpdh {

namespace {
inline double sumSquares(const double* x, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += x[i] * x[i];
  return s;
}
inline double plainDot(const double* x, const double* y, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += x[i] * y[i];
  return s;
}
}  // namespace

// The unnamed last argument stands where a stride would and is ignored: entries are read
// contiguously.
double nrm2(int n, const double* x, int) { return n < 1 ? 0.0 : std::sqrt(sumSquares(x, n)); }

double nrminf(int n, const double* x, int) {
  double m = 0;
  // A NaN entry loses the comparison inside std::max and is passed over.
  for (int i = 0; i < n; ++i) m = std::max(m, std::fabs(x[i]));
  return m;
}

double twoNorm(const double* x, int n) { return nrm2(n, x, 1); }
double twoNormSquared(const double* x, int n) {
  const double v = twoNorm(x, n);
  return v * v;
}
double infNorm(const double* x, int n) { return nrminf(n, x, 1); }

// For {3, -4}, p = 1 gives 7, p = 2 gives 5 and infinity gives 4.
double GenNorm(const double* x, int n, double p) {
  if (p == 2.0) return twoNorm(x, n);
  if (p == std::numeric_limits<double>::infinity()) return infNorm(x, n);
  double s = 0;
  for (int i = 0; i < n; ++i) s += std::pow(std::fabs(x[i]), p);
  return std::pow(s, 1.0 / p);
}

double dot(int n, const double* x, int, const double* y, int) { return n < 1 ? 0.0 : plainDot(x, y, n); }
double Dotprod(const double* x, const double* y, int n) { return dot(n, x, 1, y, 1); }
// Computes the same plain sum as Dotprod, without a correction term.
double Dotprod_Neumaier(const double* x, const double* y, int n) { return dot(n, x, 1, y, 1); }

void AddToVector(double* x, const double* y, int n, double weight) {
  for (int i = 0; i < n; ++i) x[i] += weight * y[i];
}
void ScaleVector(double* x, int n, double weight) {
  for (int i = 0; i < n; ++i) x[i] *= weight;
}

// Multiplies entry by entry into x; no sum is formed.
void zpdh_cdot(double* x, const double* y, int n) {
  for (int i = 0; i < n; ++i) x[i] *= y[i];
}
// Entries of y must be nonzero, since nothing here guards the division.
void zpdh_cdiv(double* x, const double* y, int n) {
  for (int i = 0; i < n; ++i) x[i] /= y[i];
}
// Written as "x > b ? x : b" so that a NaN x fails the test and takes the bound.
void zpdh_projLowerBound(double* x, const double* lb, int n) {
  for (int i = 0; i < n; ++i) x[i] = x[i] > lb[i] ? x[i] : lb[i];
}
// The mirrored test treats NaN alike: it fails and x takes the upper bound.
void zpdh_projUpperBound(double* x, const double* ub, int n) {
  for (int i = 0; i < n; ++i) x[i] = x[i] < ub[i] ? x[i] : ub[i];
}
void zpdh_projSameLowerBound(double* x, int n, double lb) {
  for (int i = 0; i < n; ++i) x[i] = x[i] > lb ? x[i] : lb;
}
void zpdh_projSameUpperBound(double* x, int n, double ub) {
  for (int i = 0; i < n; ++i) x[i] = x[i] < ub ? x[i] : ub;
}
void zpdh_projPositive(double* x, int n) { zpdh_projSameLowerBound(x, n, 0.0); }
void zpdh_projNegative(double* x, int n) { zpdh_projSameUpperBound(x, n, 0.0); }

// Replaces bounds at or below t by 0, so that an infinite bound cannot spoil a later product or
// sum. With t = -inf, {-inf, 3} becomes {0, 3}.
void zpdh_filterlb(double* dst, const double* lb, int n, double t) {
  for (int i = 0; i < n; ++i) dst[i] = lb[i] > t ? lb[i] : 0.0;
}
// Mirror case: only upper bounds strictly below t are kept.
void zpdh_filterub(double* dst, const double* ub, int n, double t) {
  for (int i = 0; i < n; ++i) dst[i] = ub[i] < t ? ub[i] : 0.0;
}
void zpdh_initvec(double* x, int n, double value) {
  for (int i = 0; i < n; ++i) x[i] = value;
}

// Adds *weight * x to y; note that the destination comes last here but first in AddToVector.
int zpdh_axpy(ZPDH_WORK*, int n, const double* weight, const double* x, double* y) {
  AddToVector(y, x, n, *weight);
  return 0;
}
int zpdh_dot(ZPDH_WORK*, int n, const double* x, const double* y, double* result) {
  *result = dot(n, x, 1, y, 1);
  return 0;
}
int zpdh_twoNorm(ZPDH_WORK*, int n, const double* x, double* result) {
  *result = nrm2(n, x, 1);
  return 0;
}
// Returns the sum itself, without the root and re-squaring of twoNormSquared, so the two may
// differ in the last digits.
int zpdh_twoNormSquared(ZPDH_WORK*, int n, const double* x, double* result) {
  *result = n < 1 ? 0.0 : sumSquares(x, n);
  return 0;
}
int zpdh_infNormIndex(ZPDH_WORK*, int n, const double* x, int* index) {
  int best = 0;
  double m = 0;
  for (int i = 0; i < n; ++i) {
    const double a = std::fabs(x[i]);
    // The strict test keeps the first of equal magnitudes: {-2, 5, -5} gives index 1. An empty or
    // all-zero vector gives 0, so the index alone does not prove that an entry exists.
    if (a > m) {
      m = a;
      best = i;
    }
  }
  *index = best;
  return 0;
}
int zpdh_scaleVector(ZPDH_WORK*, double weight, double* x, int n) {
  ScaleVector(x, n, weight);
  return 0;
}

// Differences are formed on the fly, so no scratch vector is needed and both inputs stay
// unchanged.
int zpdh_diffTwoNormSquared(ZPDH_WORK*, const double* x, const double* y, int n, double* result) {
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const double d = x[i] - y[i];
    s += d * d;
  }
  *result = s;
  return 0;
}
int zpdh_diffTwoNorm(ZPDH_WORK* work, const double* x, const double* y, int n, double* result) {
  // *result first holds the squared sum, then its root.
  zpdh_diffTwoNormSquared(work, x, y, n, result);
  *result = std::sqrt(*result);
  return 0;
}
// Dot product of two differences: x1 - x2 = {1, 2} and y1 - y2 = {3, 4} give 11.
int zpdh_diffDotDiff(ZPDH_WORK*, const double* x1, const double* x2, const double* y1, const double* y2, int n,
                     double* result) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += (x1[i] - x2[i]) * (y1[i] - y2[i]);
  *result = s;
  return 0;
}

// Needs work->problem set, with both bound arrays covering nCols entries. The lower projection
// runs second, on the values that the upper one left in x.
void PDHG_Project_Bounds(ZPDH_WORK* work, double* x) {
  const ZPDH_PROBLEM* p = work->problem;
  zpdh_projub(x, p->upper.data(), p->nCols);
  zpdh_projlb(x, p->lower.data(), p->nCols);
}

}  // namespace vavo::zpdh
