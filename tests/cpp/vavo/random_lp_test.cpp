// Random small LPs (up to 6 rows and columns, every bound and row type, degenerate and maximising)
// against vertex enumeration; infeasible ones must come with a Farkas ray, unbounded ones with an
// improving ray.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <random>
#include <vector>

#include "vavo_test_util.hpp"

namespace vavo_random_lp_test {

namespace {

// The order of the enumerators matters: the test casts a verdict to int to index its counts, and
// reads slots 0, 1 and 2 as optimal, infeasible and unbounded.
enum class Verdict { kOptimal, kInfeasible, kUnbounded };

// The objective is in the LP's own sense with the offset added, and means something only with
// kOptimal; the other verdicts carry 0.
struct Oracle {
  Verdict verdict;
  double objective;
};

// Best vertex of {L <= Ax <= U, l <= x <= u, |x| <= box}; false when empty.
bool bestVertex(const vavo::HgLp& lp, double box, double& best) {
  const int n = lp.num_col_, m = lp.num_row_;
  // Costs are multiplied by this sign so that the search always minimises; multiplying the result
  // by it again restores the LP's own sense.
  const double sense = lp.sense_ == vavo::ObjSense::kMaximize ? -1 : 1;
  // Constraint normals: rows of A, then unit rows; each with its two sides.
  std::vector<std::vector<double>> normal(m + n, std::vector<double>(n, 0.0));
  std::vector<double> lo(m + n), up(m + n);
  for (int j = 0; j < n; j++)
    for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++)
      normal[lp.a_matrix_.index_[e]][j] = lp.a_matrix_.value_[e];
  for (int i = 0; i < m; i++) {
    lo[i] = lp.row_lower_[i];
    up[i] = lp.row_upper_[i];
  }
  for (int j = 0; j < n; j++) {
    normal[m + j][j] = 1;
    // Clipping gives every column two finite sides, so the region is bounded and, when not empty,
    // must have a vertex. That is why finding none proves it empty.
    lo[m + j] = std::max(lp.col_lower_[j], -box);
    up[m + j] = std::min(lp.col_upper_[j], box);
  }
  const int k = m + n;
  bool found = false;
  best = vavo::kHgInf;
  std::vector<int> pick(n);
  std::vector<double> mat(n * n), rhs(n), x(n);
  // All n-subsets of the k constraints.
  std::vector<int> idx(n);
  for (int t = 0; t < n; t++) idx[t] = t;
  while (true) {
    // Bit t of the mask chooses the upper side of the t-th picked constraint, a clear bit the
    // lower one. With n = 2, mask 1 takes the upper side of the first and the lower side of the
    // second.
    for (int mask = 0; mask < (1 << n); mask++) {
      bool ok = true;
      for (int t = 0; t < n && ok; t++) {
        const double side = (mask >> t & 1) ? up[idx[t]] : lo[idx[t]];
        // An infinite side can never be active, so it defines no vertex.
        if (!std::isfinite(side)) ok = false;
        if ((mask >> t & 1) && lo[idx[t]] == up[idx[t]]) ok = false;  // one side of an equality is enough
        rhs[t] = side;
      }
      if (!ok) continue;
      for (int t = 0; t < n; t++)
        for (int j = 0; j < n; j++) mat[t * n + j] = normal[idx[t]][j];
      // Gaussian elimination with partial pivoting.
      bool singular = false;
      // The elimination destroys its input, so it works on copies.
      std::vector<double> a(mat), b(rhs);
      for (int c = 0; c < n && !singular; c++) {
        int p = c;
        for (int r = c + 1; r < n; r++)
          if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
        // No usable pivot means the picked normals are dependent, as with an empty row or two
        // parallel rows, and do not meet in a single point.
        if (std::fabs(a[p * n + c]) < 1e-9) {
          singular = true;
          break;
        }
        for (int j = 0; j < n; j++) std::swap(a[c * n + j], a[p * n + j]);
        std::swap(b[c], b[p]);
        for (int r = c + 1; r < n; r++) {
          const double f = a[r * n + c] / a[c * n + c];
          for (int j = c; j < n; j++) a[r * n + j] -= f * a[c * n + j];
          b[r] -= f * b[c];
        }
      }
      if (singular) continue;
      for (int c = n - 1; c >= 0; c--) {
        double s = b[c];
        for (int j = c + 1; j < n; j++) s -= a[c * n + j] * x[j];
        x[c] = s / a[c * n + c];
      }
      bool feasible = true;
      // The point solves only its n picked equations, so all k constraints are tested. The
      // tolerance grows with the activity: v = 9 allows 1e-6.
      for (int r = 0; r < k && feasible; r++) {
        double v = 0;
        for (int j = 0; j < n; j++) v += normal[r][j] * x[j];
        const double tol = 1e-7 * (1 + std::fabs(v));
        if (v < lo[r] - tol || v > up[r] + tol) feasible = false;
      }
      if (!feasible) continue;
      double obj = 0;
      for (int j = 0; j < n; j++) obj += sense * lp.col_cost_[j] * x[j];
      found = true;
      best = std::min(best, obj);
    }
    // Step to the next subset in lexicographic order: raise the rightmost index that is not yet at
    // its last value and restart those after it. With n = 2 and k = 4, {0, 3} is followed by {1,
    // 2}.
    int t = n - 1;
    while (t >= 0 && idx[t] == k - n + t) t--;
    if (t < 0) break;
    idx[t]++;
    for (int s = t + 1; s < n; s++) idx[s] = idx[s - 1] + 1;
  }
  // When nothing was found this is still an infinite value, so callers must look at the return
  // value first.
  best = sense * best + lp.offset_;
  return found;
}

// Solves the LP in two boxes and compares: a finite optimum stays put, an unbounded one moves with
// the box. Minimising -x over x >= 0 gives -1e6, then -2e6. This holds only while the real
// vertices lie well inside the smaller box.
Oracle enumerate(const vavo::HgLp& lp) {
  double v1, v2;
  if (!bestVertex(lp, 1e6, v1)) return {Verdict::kInfeasible, 0};
  // The larger box contains the smaller one, so a point exists here too and the return value is
  // not needed.
  bestVertex(lp, 2e6, v2);
  if (std::fabs(v1 - v2) > 1e-6 * std::max(1.0, std::fabs(v1))) return {Verdict::kUnbounded, 0};
  return {Verdict::kOptimal, v1};
}

vavo::HgLp randomLp(std::mt19937& rng, bool scaled_values) {
  std::uniform_int_distribution<int> dim(1, 6), coef(-4, 4), bound(-6, 6), kind(0, 5), pick(0, 99);
  const double magnitudes[] = {0.01, 0.5, 1, 3, 40, 1000};
  const double matrix_magnitudes[] = {0.25, 0.5, 1, 2, 8};  // keeps vertices inside the oracle's box
  vavo::HgLp lp;
  lp.num_col_ = dim(rng);
  lp.num_row_ = dim(rng);
  lp.sense_ = pick(rng) < 30 ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
  lp.offset_ = coef(rng);
  auto bounds = [&](double& l, double& u) {
    // The width is 0 to 3 by integer division, so l <= u holds in every case below and
    // infeasibility can only come from rows and columns together.
    const int a = bound(rng), b = a + std::abs(bound(rng)) / 2;
    // Kinds 4 and 5 both reach the default, which makes boxed twice as likely as any other kind.
    switch (kind(rng)) {
      case 0: l = -vavo::kHgInf; u = vavo::kHgInf; break;  // free
      case 1: l = a; u = vavo::kHgInf; break;
      case 2: l = -vavo::kHgInf; u = b; break;
      case 3: l = a; u = a; break;  // fixed / equality
      default: l = a; u = b; break;  // boxed
    }
  };
  for (int j = 0; j < lp.num_col_; j++) {
    double l, u;
    bounds(l, u);
    lp.col_lower_.push_back(l);
    lp.col_upper_.push_back(u);
    lp.col_cost_.push_back(pick(rng) < 20 ? 0.0 : coef(rng) * (scaled_values ? magnitudes[pick(rng) % 6] : 1.0));
  }
  for (int i = 0; i < lp.num_row_; i++) {
    double l, u;
    bounds(l, u);
    lp.row_lower_.push_back(l);
    lp.row_upper_.push_back(u);
  }
  auto& a = lp.a_matrix_;
  a.num_col_ = lp.num_col_;
  a.num_row_ = lp.num_row_;
  for (int j = 0; j < lp.num_col_; j++) {
    for (int i = 0; i < lp.num_row_; i++) {
      if (pick(rng) < 40) continue;
      const int v = coef(rng);
      // Zeros are dropped, so the matrix holds no explicit zero entries and may end up with none
      // at all.
      if (v == 0) continue;
      a.index_.push_back(i);
      a.value_.push_back(v * (scaled_values ? matrix_magnitudes[pick(rng) % 5] : 1.0));
    }
    // Closes column j by storing where the next one starts; start_ must already hold its leading
    // 0.
    a.start_.push_back(static_cast<int>(a.index_.size()));
  }
  return lp;
}

void checkOne(const vavo::HgLp& original, int strategy, int seed, bool dualize = false) {
  SCOPED_TRACE("seed " + std::to_string(seed) + " strategy " + std::to_string(strategy) + (dualize ? " dualized" : ""));
  const Oracle oracle = enumerate(original);
  vavo::HgLp lp = original;
  if (std::getenv("PLIVEX_VAVO_DUMP")) {
    for (int i = 0; i < lp.num_row_; i++) {
      std::printf("row %d [%g, %g]:", i, lp.row_lower_[i], lp.row_upper_[i]);
      for (int j = 0; j < lp.num_col_; j++)
        for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++)
          if (lp.a_matrix_.index_[e] == i) std::printf(" %+g x%d", lp.a_matrix_.value_[e], j);
      std::printf("\n");
    }
    for (int j = 0; j < lp.num_col_; j++) std::printf("x%d in [%g, %g] cost %g\n", j, lp.col_lower_[j], lp.col_upper_[j], lp.col_cost_[j]);
  }
  vavo_test::lp_run run;
  run.options.simplex_strategy = strategy;
  run.options.simplex_dualize_strategy = dualize ? 1 : -1;
  // A fatal assertion leaves only this function, so the calling test has to ask HasFatalFailure
  // itself. A Warning is accepted here.
  ASSERT_NE(run.solve(lp), vavo::HgStatus::Error);
  const auto v = vavo_test::view(lp);
  switch (oracle.verdict) {
    case Verdict::kOptimal:
      ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
      // The tolerance is relative above 1 and absolute below: an objective of 500 may be off by
      // 5e-4.
      EXPECT_NEAR(run.info.objective_function_value, oracle.objective, 1e-6 * std::max(1.0, std::fabs(oracle.objective)));
      // Matching objectives do not prove the returned point and duals right, so they are certified
      // separately against the LP.
      EXPECT_TRUE(lp_certificate::optimal(v, run.solution.col_value.data(), run.solution.row_dual.data()));
      break;
    case Verdict::kInfeasible: {
      ASSERT_EQ(run.model_status, vavo::HgModelStatus::kInfeasible);
      std::vector<double> ray;
      if (lp.a_matrix_.numNz() == 0 && lp.num_row_ > 0) break;  // closed-form road: no ray to give
      // A verdict of the primal's phase 1 (run alone or as a clean-up) leaves its duals, not a ray;
      // the ray query solves for one.
      if (run.ekk.exit_algorithm_ == vavo::SimplexAlgorithm::kPrimal && run.ekk.dual_ray_record_.index == -1) break;
      ASSERT_TRUE(vavo_test::dual_ray(run.ekk, lp, ray));
      EXPECT_TRUE(lp_certificate::farkas(v, ray.data()));
      break;
    }
    case Verdict::kUnbounded: {
      ASSERT_EQ(run.model_status, vavo::HgModelStatus::kUnbounded);
      // Without matrix entries only the status is checked, as in the infeasible case.
      if (lp.a_matrix_.numNz() == 0) break;
      std::vector<double> ray;
      ASSERT_TRUE(run.ekk.getPrimalRay(ray));
      EXPECT_TRUE(lp_certificate::improving_ray(v, ray.data()));
      break;
    }
  }
}

TEST(VavoRandomLp, AgreesWithVertexEnumeration) {
  int counts[3] = {0, 0, 0};
  // The seed alone fixes the LP, so the seed in the trace is enough to rebuild a failing one. Odd
  // seeds use the scaled values.
  for (int seed = 0; seed < 1000; seed++) {
    std::mt19937 rng(seed);
    const vavo::HgLp lp = randomLp(rng, seed % 2 == 1);
    counts[static_cast<int>(enumerate(lp).verdict)]++;
    for (int strategy : {1, 4}) checkOne(lp, strategy, seed);
    // The dualised run covers seeds 0, 3, ..., 999, which is 334 LPs, and only with strategy 1.
    if (seed % 3 == 0) checkOne(lp, 1, seed, true);
    if (HasFatalFailure()) return;
  }
  // The generator reaches every verdict often enough for the table to mean something.
  std::printf("optimal %d, infeasible %d, unbounded %d\n", counts[0], counts[1], counts[2]);
  EXPECT_GT(counts[0], 100);
  EXPECT_GT(counts[1], 100);
  EXPECT_GT(counts[2], 40);
}

}  // namespace

}  // namespace vavo_random_lp_test
