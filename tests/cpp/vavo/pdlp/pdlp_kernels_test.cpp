// The vector and norm kernels of the two first-order solvers against long-double sums and dense
// brute force on random vectors and matrices, with their edge behaviour (empty arrays, infinite
// bounds, NaN entries, mismatched sizes).
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "vavo/pdlp/linalg.hpp"
#include "vavo/pdlp/scaling1.hpp"
#include "vavo/pdlp/zpdh_linalg.hpp"
#include "vavo/vavo_test_util.hpp"

namespace vavo_pdlp_pdlp_kernels_test {

namespace {

using namespace vavo::zpdh;
namespace la = vavo::linalg;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::nan("");

// The numbers come from the caller's generator, so the order of the calls fixes the data: swapping
// two draws in a test changes both vectors. The tests seed their generators with constants, which
// makes a failure repeatable.
std::vector<double> randomVector(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> u(-10.0, 10.0);
  std::vector<double> v(n);
  for (double& e : v) e = u(rng);
  return v;
}

// |a - b| within a few roundings of a sum of n terms of total magnitude scale.
void expectNear(double got, long double want, long double scale, int n) {
  // The scale is the total magnitude of the terms, not the result: a cancelling dot product may be
  // far smaller than the rounding of its terms. With n = 1001 and scale 1 the bound is 4 * 1002 *
  // 2.2e-16 = 8.9e-13. The 1e-300 keeps it above zero when the scale is 0.
  const long double bound = 4.0L * (n + 1) * std::numeric_limits<double>::epsilon() * scale + 1e-300L;
  EXPECT_LE(std::fabs(static_cast<long double>(got) - want), bound) << got << " vs " << static_cast<double>(want);
}

// The references are summed once per length in long double, then both kernel families are held
// against them. Sums get a rounding bound; maxima, and pairs of functions that must add in the
// same order, are compared exactly.
TEST(VavoPdlpKernels, NormsAndProductsMatchLongDoubleSums) {
  std::mt19937 rng(7);
  // The odd lengths 17 and 1001 leave a remainder after blocks of 2, 4 or 8 elements, 256 leaves
  // none.
  for (int n : {1, 2, 3, 17, 256, 1001}) {
    SCOPED_TRACE(n);
    const std::vector<double> x = randomVector(rng, n), y = randomVector(rng, n);
    long double xx = 0, xy = 0, axy = 0, dd = 0, p3 = 0, mx = 0;
    int firstMax = 0;
    for (int i = 0; i < n; ++i) {
      xx += static_cast<long double>(x[i]) * x[i];
      xy += static_cast<long double>(x[i]) * y[i];
      // The magnitudes of the products, which serve as the scale for the bound on xy.
      axy += std::fabs(static_cast<long double>(x[i]) * y[i]);
      const long double d = static_cast<long double>(x[i]) - y[i];
      dd += d * d;
      p3 += std::pow(std::fabs(static_cast<long double>(x[i])), 3.0L);
      // The strict comparison keeps the first index among equal magnitudes, the one expected of
      // zpdh_infNormIndex below.
      if (std::fabs(x[i]) > mx) mx = std::fabs(x[i]), firstMax = i;
    }
    expectNear(nrm2(n, x.data(), 1), std::sqrt(xx), std::sqrt(xx), n);
    expectNear(twoNorm(x.data(), n), std::sqrt(xx), std::sqrt(xx), n);
    expectNear(twoNormSquared(x.data(), n), xx, xx, n);
    // A maximum involves no rounding and mx holds a double's value, so the cast back is exact and
    // equality is the right test.
    EXPECT_EQ(nrminf(n, x.data(), 1), static_cast<double>(mx));
    EXPECT_EQ(infNorm(x.data(), n), static_cast<double>(mx));
    EXPECT_EQ(GenNorm(x.data(), n, kInf), static_cast<double>(mx));
    EXPECT_EQ(GenNorm(x.data(), n, 2.0), twoNorm(x.data(), n));
    // Cubing each term and taking the root add roundings of their own, hence the bound for 4 * n
    // terms.
    expectNear(GenNorm(x.data(), n, 3.0), std::pow(p3, 1.0L / 3), std::pow(p3, 1.0L / 3), 4 * n);
    expectNear(dot(n, x.data(), 1, y.data(), 1), xy, axy, n);
    // Exact equality ties these products to the summation order of dot; a kernel that added in
    // another order could be just as accurate and still fail here.
    EXPECT_EQ(Dotprod(x.data(), y.data(), n), dot(n, x.data(), 1, y.data(), 1));
    EXPECT_EQ(Dotprod_Neumaier(x.data(), y.data(), n), Dotprod(x.data(), y.data(), n));
    double r = -1;
    int idx = -1;
    // The zpdh_ kernels return a status and write the result through the last pointer, so the
    // status is asserted before the result is read.
    ASSERT_EQ(zpdh_dot(nullptr, n, x.data(), y.data(), &r), 0);
    expectNear(r, xy, axy, n);
    ASSERT_EQ(zpdh_twoNorm(nullptr, n, x.data(), &r), 0);
    expectNear(r, std::sqrt(xx), std::sqrt(xx), n);
    ASSERT_EQ(zpdh_twoNormSquared(nullptr, n, x.data(), &r), 0);
    expectNear(r, xx, xx, n);
    ASSERT_EQ(zpdh_infNormIndex(nullptr, n, x.data(), &idx), 0);
    EXPECT_EQ(idx, firstMax);
    ASSERT_EQ(zpdh_diffTwoNormSquared(nullptr, x.data(), y.data(), n, &r), 0);
    // Each term carries the rounding of its subtraction as well as that of its square and sum,
    // hence 2 * n.
    expectNear(r, dd, dd, 2 * n);
    ASSERT_EQ(zpdh_diffTwoNorm(nullptr, x.data(), y.data(), n, &r), 0);
    expectNear(r, std::sqrt(dd), std::sqrt(dd), 2 * n);
    // The second pair is swapped, so the result is (x - y)'(y - x) = -dd: a kernel that lost the
    // sign or reused the first difference would return +dd.
    ASSERT_EQ(zpdh_diffDotDiff(nullptr, x.data(), y.data(), y.data(), x.data(), n, &r), 0);
    expectNear(r, -dd, dd, 2 * n);
    EXPECT_NEAR(la::diffTwoNorm(x, y), static_cast<double>(std::sqrt(dd)), 1e-12 * std::sqrt(dd));
    EXPECT_NEAR(la::vectorNormSquared(x), static_cast<double>(xx), 1e-13 * xx);
    EXPECT_EQ(la::norm2(x), la::vectorNorm(x, 2.0));
    // An exponent of minus infinity also gives the largest magnitude, not the smallest.
    EXPECT_EQ(la::vectorNorm(x, -kInf), static_cast<double>(mx));
  }
}

// Every sum is the plain left-to-right one: on a cancelling sum the "Neumaier" product gives what
// the plain product gives, not the exact value 0.5.
TEST(VavoPdlpKernels, DotProductsSumLeftToRight) {
  // Doubles near 1e16 are 2 apart, so 1e16 + 0.5 rounds back to 1e16 and adding -1e16 leaves 0. A
  // compensated sum would carry the 0.5 along and return it.
  const std::vector<double> x = {1e16, 0.5, -1e16}, ones = {1, 1, 1};
  EXPECT_EQ(Dotprod(x.data(), ones.data(), 3), 0.0);
  EXPECT_EQ(Dotprod_Neumaier(x.data(), ones.data(), 3), 0.0);
  const std::vector<double> y = {0.5, 1e16, -1e16};
  EXPECT_EQ(Dotprod_Neumaier(y.data(), ones.data(), 3), 0.0);  // 0.5 + 1e16 rounds to 1e16
  EXPECT_EQ(la::dot(y, ones), 0.0);
}

TEST(VavoPdlpKernels, ElementwiseKernelsAndProjections) {
  std::mt19937 rng(11);
  for (int n : {1, 5, 64}) {
    SCOPED_TRACE(n);
    const std::vector<double> x0 = randomVector(rng, n), y = randomVector(rng, n);
    // 0.37 has no exact double, so products with it are rounded. As the results are compared
    // exactly, a kernel has to do the same operations in the same order as its reference.
    const double w = 0.37;
    // One signature for all kernels: apply changes x in place, want gives the expected element
    // from the old x, y and w. Lambdas without captures convert to these plain function pointers,
    // so covering another kernel takes one more row in the table.
    struct Case {
      const char* name;
      void (*apply)(double* x, const double* y, int n, double w);
      double (*want)(double, double, double);
    };
    const Case cases[] = {
        {"AddToVector", [](double* x, const double* y, int n, double w) { AddToVector(x, y, n, w); },
         [](double x, double y, double w) { return x + w * y; }},
        {"zpdh_axpy", [](double* x, const double* y, int n, double w) { zpdh_axpy(nullptr, n, &w, y, x); },
         [](double x, double y, double w) { return x + w * y; }},
        {"ScaleVector", [](double* x, const double*, int n, double w) { ScaleVector(x, n, w); },
         [](double x, double, double w) { return x * w; }},
        {"zpdh_scaleVector", [](double* x, const double*, int n, double w) { zpdh_scaleVector(nullptr, w, x, n); },
         [](double x, double, double w) { return x * w; }},
        {"zpdh_edot", [](double* x, const double* y, int n, double) { zpdh_edot(x, y, n); },
         [](double x, double y, double) { return x * y; }},
        {"zpdh_ediv", [](double* x, const double* y, int n, double) { zpdh_ediv(x, y, n); },
         [](double x, double y, double) { return x / y; }},
        {"zpdh_projlb", [](double* x, const double* y, int n, double) { zpdh_projlb(x, y, n); },
         [](double x, double y, double) { return std::max(x, y); }},
        {"zpdh_projub", [](double* x, const double* y, int n, double) { zpdh_projub(x, y, n); },
         [](double x, double y, double) { return std::min(x, y); }},
        {"zpdh_projSamelb", [](double* x, const double*, int n, double w) { zpdh_projSamelb(x, n, w); },
         [](double x, double, double w) { return std::max(x, w); }},
        {"zpdh_projSameub", [](double* x, const double*, int n, double w) { zpdh_projSameub(x, n, w); },
         [](double x, double, double w) { return std::min(x, w); }},
        {"zpdh_projPos", [](double* x, const double*, int n, double) { zpdh_projPos(x, n); },
         [](double x, double, double) { return std::max(x, 0.0); }},
        {"zpdh_projNegative", [](double* x, const double*, int n, double) { zpdh_projNegative(x, n); },
         [](double x, double, double) { return std::min(x, 0.0); }},
        {"zpdh_initvec", [](double* x, const double*, int n, double w) { zpdh_initvec(x, n, w); },
         [](double, double, double w) { return w; }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<double> x = x0;
      c.apply(x.data(), y.data(), n, w);
      // The expectation uses x0, because x has been overwritten by now.
      for (int i = 0; i < n; ++i) EXPECT_EQ(x[i], c.want(x0[i], y[i], w)) << i;
      // A length of 0 or below leaves the array as it was.
      x = x0;
      c.apply(x.data(), y.data(), 0, w);
      // The negative length guards against a conversion to an unsigned count, which would run far
      // past the array.
      c.apply(x.data(), y.data(), -3, w);
      EXPECT_EQ(x, x0);
    }
  }
}

TEST(VavoPdlpKernels, EdgeCases) {
  // The norms of (3, -4) are easy to follow: 3 + 4 = 7, the root of 9 + 16 = 5, the cube root of
  // 27 + 64 = 91, and the maximum 4.
  const double v[] = {3, -4};
  EXPECT_EQ(GenNorm(v, 2, 2.0), 5.0);
  EXPECT_EQ(GenNorm(v, 2, kInf), 4.0);
  EXPECT_DOUBLE_EQ(GenNorm(v, 2, 3.0), std::cbrt(91.0));
  // -3 and 3 tie in magnitude, and the first of them, index 1, wins.
  const double t[] = {1, -3, 3};
  int idx = -1;
  zpdh_infNormIndex(nullptr, 3, t, &idx);
  EXPECT_EQ(idx, 1);
  const double zeros[] = {0, 0};
  // idx still holds 1 from the call before, so the 0 shows that an all-zero vector gets an index
  // written too.
  zpdh_infNormIndex(nullptr, 2, zeros, &idx);
  EXPECT_EQ(idx, 0);
  for (int n : {0, -1}) {
    // The start value -1 is no possible sum of squares: reading 0 afterwards proves that the
    // kernel writes its result for an empty array.
    double r = -1;
    EXPECT_EQ(nrm2(n, v, 1), 0.0);
    EXPECT_EQ(nrminf(n, v, 1), 0.0);
    EXPECT_EQ(dot(n, v, 1, v, 1), 0.0);
    zpdh_twoNormSquared(nullptr, n, v, &r);
    EXPECT_EQ(r, 0.0);
    zpdh_infNormIndex(nullptr, n, v, &idx);
    EXPECT_EQ(idx, 0);
  }
  const double lb[] = {-kInf, 2, -5}, ub[] = {kInf, 2, 7};
  double dst[3] = {9, 9, 9};
  // The filter copies the bounds strictly above the threshold and writes 0 for the others, so an
  // infinite bound contributes nothing to later sums. The 9s in dst show that the entries are
  // overwritten, not skipped.
  zpdh_filterlb(dst, lb, 3, -kInf);
  EXPECT_EQ(std::vector<double>(dst, dst + 3), (std::vector<double>{0, 2, -5}));
  // The mirror image for upper bounds: those strictly below the threshold stay, and the infinite
  // one becomes 0.
  zpdh_filterub(dst, ub, 3, kInf);
  EXPECT_EQ(std::vector<double>(dst, dst + 3), (std::vector<double>{0, 2, 7}));
  zpdh_filterlb(dst, lb, 3, 0.0);  // only the bounds above the threshold stay
  EXPECT_EQ(std::vector<double>(dst, dst + 3), (std::vector<double>{0, 2, 0}));
  // A projection replaces NaN by the bound. std::max(x, y), the reference in the table above,
  // returns its first argument when that is NaN, so it agrees with the kernel on ordinary numbers
  // but could not replace it.
  double x[] = {kNan, kNan, 1};
  zpdh_projlb(x, lb + 1, 1);
  EXPECT_EQ(x[0], 2.0);
  // Two entries against the bounds 2 and 7: the NaN becomes 2, and 1 stays as it lies below 7.
  zpdh_projub(x + 1, ub + 1, 2);
  EXPECT_EQ(x[1], 2.0);
  EXPECT_EQ(x[2], 1.0);
  double y[] = {kNan, kNan};
  zpdh_projPos(y, 1);
  zpdh_projNeg(y + 1, 1);
  EXPECT_EQ(y[0], 0.0);
  EXPECT_EQ(y[1], 0.0);
  // A vector with a norm as small as 1e-10 is left alone instead of being stretched to length 1.
  std::vector<double> small = {1e-10, 0};
  la::normalize(small);
  EXPECT_EQ(small, (std::vector<double>{1e-10, 0}));
  std::vector<double> big = {3, 4};
  la::normalize(big);
  // The expected values multiply by the reciprocal, as 3 * (1.0 / 5) is 0.6000000000000001 in
  // double while 3.0 / 5 is 0.6; the exact comparison tells them apart.
  EXPECT_EQ(big, (std::vector<double>{3 * (1.0 / 5), 4 * (1.0 / 5)}));
  EXPECT_EQ(la::vectorNorm(std::vector<double>{1, -2, 3}, 1.0), 6.0);
  // A null pointer is allowed with length 0, whichever exponent picks the branch.
  EXPECT_EQ(la::vectorNorm(nullptr, 0, kInf), 0.0);
  EXPECT_EQ(la::vectorNorm(nullptr, 0, 1.0), 0.0);
  EXPECT_EQ(la::vectorNorm(nullptr, 0, 3.0), 0.0);
  EXPECT_EQ(la::vectorNormSquared({}), 0.0);
  EXPECT_EQ(la::norm2({}), 0.0);
  const vavo::Scaling scaling;
  EXPECT_EQ(scaling.computeNorm(v, 2, 2.0), 5.0);
  EXPECT_EQ(scaling.computeNorm(v, 2, kInf), 4.0);
  EXPECT_EQ(scaling.computeNorm(v, 2, 1.0), 7.0);
  EXPECT_EQ(scaling.computeNorm(v, 0, kInf), 0.0);
  EXPECT_EQ(scaling.computeNorm(v, 0, 2.0), 0.0);
}

TEST(VavoPdlpKernels, SizeMismatchesThrowWithTheirMessage) {
  // The braces in the calls build temporary vectors, and the captureless lambdas discard any
  // result, as only the exception matters.
  struct Case {
    const char* message;
    void (*call)();
  };
  const Case cases[] = {
      {"Vectors must be of the same size for Dot product.", [] { la::dot({1, 2}, {1, 2, 3}); }},
      {"Vectors must have the same dimension.", [] { la::diffTwoNorm({1}, {1, 2}); }},
      {"Vectors must be of the same size for subtraction.", [] { la::vectorSubtract({1}, {}); }},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Reached only if the call returned. ADD_FAILURE does not leave the test, so the remaining
      // cases still run.
      ADD_FAILURE() << "no exception for: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Column and row norms of a random sparse matrix against its dense form, for q = 1, 2, 3 and inf,
// with an empty row and an empty column; the right-hand-side norm skips infinite entries.
TEST(VavoPdlpKernels, MatrixNormsMatchDenseBruteForce) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-5, 5);
  std::bernoulli_distribution keep(0.4);
  vavo_test::DenseLp d;
  const int m = 6, n = 8;
  d.a.assign(m, std::vector<double>(n, 0.0));
  // Both loops stop one short, which leaves the last row and the last column empty.
  for (int i = 0; i < m - 1; ++i)
    for (int j = 0; j < n - 1; ++j)
      if (keep(rng)) d.a[i][j] = u(rng);
  d.cost = randomVector(rng, n);
  d.colLower.assign(n, 0.0);
  d.colUpper.assign(n, kInf);
  d.rowLower = randomVector(rng, m);
  // One infinite side of each sign, as the right-hand-side norm has to skip both. The LP is never
  // solved, so a lower bound of plus infinity does no harm.
  d.rowLower[1] = -kInf;
  d.rowLower[4] = kInf;
  d.rowUpper.assign(m, kInf);
  const vavo::HgLp lp = d.toLp();
  for (double q : {1.0, 2.0, 3.0, kInf}) {
    SCOPED_TRACE(q);
    auto norm = [q](const std::vector<double>& v) {
      long double s = 0;
      for (double e : v) {
        // Only the infinities exceed the largest double in magnitude, so this skips them and keeps
        // all finite entries.
        if (std::fabs(e) > std::numeric_limits<double>::max()) continue;
        if (std::isinf(q)) s = std::max(s, std::fabs(static_cast<long double>(e)));
        else s += std::pow(std::fabs(static_cast<long double>(e)), static_cast<long double>(q));
      }
      return static_cast<double>(std::isinf(q) ? s : std::pow(s, 1.0L / q));
    };
    const std::vector<double> cols = la::computeColumnNorms(lp, q), rows = la::computeRowNorms(lp, q);
    ASSERT_EQ(cols.size(), static_cast<size_t>(n));
    ASSERT_EQ(rows.size(), static_cast<size_t>(m));
    for (int j = 0; j < n; ++j) {
      std::vector<double> col;
      for (int i = 0; i < m; ++i) col.push_back(d.a[i][j]);
      // The 1 added to the norm leaves the empty column, whose norm is 0, a tolerance above zero.
      EXPECT_NEAR(cols[j], norm(col), 1e-13 * (1 + norm(col))) << j;
    }
    for (int i = 0; i < m; ++i) EXPECT_NEAR(rows[i], norm(d.a[i]), 1e-13 * (1 + norm(d.a[i]))) << i;
    EXPECT_EQ(cols[n - 1], 0.0);
    EXPECT_EQ(rows[m - 1], 0.0);
    EXPECT_NEAR(la::computeCostNorm(lp, q), norm(d.cost), 1e-13 * norm(d.cost));
    EXPECT_NEAR(la::computeRhsNorm(lp, q), norm(d.rowLower), 1e-13 * norm(d.rowLower));
  }
  // With no finite side left in any row the norm is 0, not infinite or NaN.
  vavo::HgLp free = lp;
  free.row_lower_.assign(m, -kInf);
  EXPECT_EQ(la::computeRhsNorm(free, 2.0), 0.0);
}

}  // namespace

}  // namespace vavo_pdlp_pdlp_kernels_test
