// Factorization updates against fresh solves, the settings matrix, and the non-optimal ends.
#include <random>

#include "ulmo_test_util.hpp"

namespace {

using zr::ulmo::csc_matrix;
using zr::ulmo::lp_problem;
using zr::ulmo::simplex_options;
using zr::ulmo::simplex_outcome;

// B x for the basis columns of a.
std::vector<double> basis_times(const csc_matrix& a, const std::vector<int32_t>& basis, const std::vector<double>& x) {
  // x is indexed by basis position and the result by matrix row: x[k] multiplies column basis[k],
  // whichever column that is.
  std::vector<double> out(a.rows, 0.0);
  for (size_t k = 0; k < basis.size(); ++k)
    for (int32_t e = a.start[basis[k]]; e < a.start[basis[k] + 1]; ++e) out[a.index[e]] += a.value[e] * x[k];
  return out;
}

// Starts from an identity basis and swaps in random columns one at a time, as a simplex run would.
// After each swap the updated factors must solve with B and with its transpose, and agree with
// factors built from scratch.
TEST(LuFactor, RandomUpdateSequencesMatchFreshFactorizations) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 40; ++trial) {
    // Rule and size change at different paces, so each size is tried with both rules: trials 6 and
    // 7 both have m = 5 + 3 * 3 = 14, the first with product form, the second with Forrest-Tomlin.
    const auto rule = trial % 2 == 0 ? zr::ulmo::lu_update::product_form : zr::ulmo::lu_update::forrest_tomlin;
    SCOPED_TRACE(testing::Message() << "trial " << trial << " rule " << int(rule));
    const int32_t m = 5 + (trial / 2) * 3;
    const int32_t n = 3 * m;
    csc_matrix a;
    a.rows = m;
    // Columns 0 to n-1 are random, columns n to n+m-1 form an identity block.
    a.cols = n + m;
    a.start.assign(1, 0);
    std::uniform_real_distribution<double> val(-2.0, 2.0);
    std::uniform_int_distribution<int32_t> row(0, m - 1);
    for (int32_t j = 0; j < n; ++j) {
      std::vector<int32_t> rs;
      for (int t = 0; t < 3; ++t) rs.push_back(row(rng));
      std::sort(rs.begin(), rs.end());
      // The same row may be drawn twice; merging the draws leaves one to three entries per column
      // with strictly rising row indices.
      rs.erase(std::unique(rs.begin(), rs.end()), rs.end());
      for (int32_t i : rs) { a.index.push_back(i); a.value.push_back(val(rng)); }
      a.start.push_back(static_cast<int32_t>(a.index.size()));
    }
    for (int32_t i = 0; i < m; ++i) { a.index.push_back(i); a.value.push_back(1.0); a.start.push_back(static_cast<int32_t>(a.index.size())); }
    std::vector<int32_t> basis(m);
    // The starting basis is the identity block, which cannot be singular, so the first
    // factorization has to succeed.
    for (int32_t i = 0; i < m; ++i) basis[i] = n + i;
    zr::ulmo::lu_factor lu;
    lu.rule = rule;
    ASSERT_TRUE(lu.factorize(a, basis));
    std::vector<char> in_basis(n + m, 0);
    for (int32_t j : basis) in_basis[j] = 1;
    int updates = 0;
    for (int step = 0; step < 60; ++step) {
      const int32_t q = std::uniform_int_distribution<int32_t>(0, n - 1)(rng);
      // A column that is already basic would appear twice and make the basis singular.
      if (in_basis[q]) continue;
      std::vector<double> d(m, 0.0);
      for (int32_t e = a.start[q]; e < a.start[q + 1]; ++e) d[a.index[e]] = a.value[e];
      // Turns column q into its coordinates in the current basis, so d is now indexed by basis
      // position. This must happen before basis[r] changes, because the update expects the column
      // as seen from the old basis.
      lu.ftran(d);
      int32_t r = -1;
      double best = 0.0;
      // The largest entry picks the leaving position r. Exchanging a column keeps the basis
      // nonsingular exactly when d[r] is not zero.
      for (int32_t i = 0; i < m; ++i) if (std::fabs(d[i]) > best) { best = std::fabs(d[i]); r = i; }
      // A tiny pivot would leave a nearly singular basis, and the residual bounds below could then
      // fail through conditioning alone.
      if (best < 1e-3) continue;
      in_basis[basis[r]] = 0;
      basis[r] = q;
      in_basis[q] = 1;
      // By now basis already holds q at position r, while d still belongs to the basis before the
      // swap.
      ASSERT_TRUE(lu.update(r, d, a, q));
      ++updates;
      // A refactorization after updates 17, 34 and 51 checks that the same object can drop its
      // accumulated updates and start again.
      if (updates % 17 == 0) ASSERT_TRUE(lu.factorize(a, basis));
      // ftran and btran residuals on random right-hand sides.
      std::vector<double> b(m), x;
      for (double& v : b) v = val(rng);
      x = b;
      lu.ftran(x);
      const auto bx = basis_times(a, basis, x);
      // Checks B x = b directly, so the test needs no known solution.
      for (int32_t i = 0; i < m; ++i) ASSERT_NEAR(bx[i], b[i], 1e-8 * (1 + std::fabs(b[i]))) << "ftran trial " << trial;
      std::vector<double> c(m), y;
      for (double& v : c) v = val(rng);
      y = c;
      lu.btran(y);
      // For btran the system is transposed: the dot product of basis column k with y must give
      // c[k]. Here y is indexed by row and c by basis position.
      for (int32_t k = 0; k < m; ++k) {
        double s = 0.0;
        for (int32_t e = a.start[basis[k]]; e < a.start[basis[k] + 1]; ++e) s += a.value[e] * y[a.index[e]];
        ASSERT_NEAR(s, c[k], 1e-8 * (1 + std::fabs(c[k]))) << "btran trial " << trial;
      }
      // A fresh factorization of the same basis gives the same solution.
      zr::ulmo::lu_factor fresh;
      // Shares no state with lu and keeps its default rule, so an error built up over the updates
      // cannot appear on both sides.
      ASSERT_TRUE(fresh.factorize(a, basis));
      std::vector<double> x2 = b;
      fresh.ftran(x2);
      for (int32_t k = 0; k < m; ++k) ASSERT_NEAR(x2[k], x[k], 1e-7 * (1 + std::fabs(x[k])));
    }
    // Steps may be skipped above; without this check a trial that skipped them all would pass
    // having tested nothing.
    EXPECT_GT(updates, 0);
  }
}

// Columns 0 and 1 are both (1, 2, 0) and column 2 is (0, 0, 3), so the rank is 2 of 3. The
// factorization must fail and report exactly one basis position and one row; which of the equal
// columns is reported is left open.
TEST(LuFactor, SingularBasisReportsItsDeficientPositions) {
  // Two equal columns: rank deficiency of one.
  csc_matrix a;
  a.rows = 3;
  a.cols = 3;
  a.start = {0, 2, 4, 5};
  a.index = {0, 1, 0, 1, 2};
  a.value = {1.0, 2.0, 1.0, 2.0, 3.0};
  zr::ulmo::lu_factor lu;
  EXPECT_FALSE(lu.factorize(a, {0, 1, 2}));
  EXPECT_FALSE(lu.valid());
  EXPECT_EQ(lu.singular_positions.size(), 1u);
  EXPECT_EQ(lu.singular_rows.size(), 1u);
}

// Builds a problem from a matrix written row by row, dense[i][j], and stores it by columns without
// the zeros. With rows = 0 the matrix is not read, so it may be empty.
lp_problem tiny(int32_t rows, int32_t cols, const std::vector<std::vector<double>>& dense, std::vector<double> cost,
                std::vector<double> clo, std::vector<double> cup, std::vector<double> rlo, std::vector<double> rup) {
  lp_problem p;
  p.rows = rows;
  p.cols = cols;
  p.a.rows = rows;
  p.a.cols = cols;
  // Starts with 0 and gains one end offset per column, giving cols + 1 entries; an empty column
  // repeats the previous offset.
  p.a.start.assign(1, 0);
  for (int32_t j = 0; j < cols; ++j) {
    for (int32_t i = 0; i < rows; ++i)
      if (dense[i][j] != 0.0) { p.a.index.push_back(i); p.a.value.push_back(dense[i][j]); }
    p.a.start.push_back(static_cast<int32_t>(p.a.index.size()));
  }
  p.cost = std::move(cost);
  p.col_lower = std::move(clo);
  p.col_upper = std::move(cup);
  p.row_lower = std::move(rlo);
  p.row_upper = std::move(rup);
  return p;
}

// Stands for a missing bound on a column or row.
constexpr double inf = std::numeric_limits<double>::infinity();

// Each case has a fixed true status, so it must come out the same with scaling off and on.
TEST(Simplex, NonOptimalEnds) {
  struct { const char* name; lp_problem p; simplex_outcome expected; } cases[] = {
      // x + y >= 3, x + y <= 1
      {"infeasible rows", tiny(2, 2, {{1, 1}, {1, 1}}, {1, 1}, {0, 0}, {inf, inf}, {3, -inf}, {inf, 1}),
       simplex_outcome::infeasible},
      // min -x - y with x - y <= 1, x, y >= 0
      {"unbounded ray", tiny(1, 2, {{1, -1}}, {-1, -1}, {0, 0}, {inf, inf}, {-inf}, {1}), simplex_outcome::unbounded},
      // free variable with a cost and no row holding it
      {"unbounded free", tiny(1, 2, {{1, 0}}, {0, 1}, {0, -inf}, {1, inf}, {0}, {1}), simplex_outcome::unbounded},
      // equality out of reach of boxed variables
      {"infeasible boxes", tiny(1, 2, {{1, 1}}, {1, 1}, {0, 0}, {1, 1}, {5}, {5}), simplex_outcome::infeasible},
  };
  for (auto& c : cases) {
    for (bool scaling : {false, true}) {
      simplex_options o;
      o.scaling = scaling;
      EXPECT_EQ(zr::ulmo::solve_lp(c.p, o).outcome, c.expected) << c.name;
    }
  }
}

// Covers a free column, a fixed column, a ranged row and an equality in one problem, then a
// problem without rows.
TEST(Simplex, SmallOptimaWithFreeRangedAndFixedParts) {
  // min x - 2y + z, -1 <= x - y <= 2 (ranged), x + y + z = 4, y free, z fixed at 1, x in [0, 10]
  lp_problem p = tiny(2, 3, {{1, -1, 0}, {1, 1, 1}}, {1, -2, 1}, {0, -inf, 1}, {10, inf, 1}, {-1, 4}, {2, 4});
  const auto r = zr::ulmo::solve_lp(p, {});
  ASSERT_EQ(r.outcome, simplex_outcome::optimal);
  EXPECT_TRUE(ulmo_test::certificate_ok(p, r));
  // y = x + 1 at the ranged row's lower end, x + y = 3 -> x = 1, y = 2: obj 1 - 4 + 1 = -2
  EXPECT_NEAR(r.objective, -2.0, 1e-9);
  // No rows at all: bound flips alone reach the optimum.
  lp_problem q = tiny(0, 2, {}, {-1, 2}, {0, -1}, {3, 4}, {}, {});
  // Each column goes to its cheaper bound: x to 3 at cost -1 and y to -1 at cost 2, giving -3 - 2
  // = -5.
  const auto rq = zr::ulmo::solve_lp(q, {});
  ASSERT_EQ(rq.outcome, simplex_outcome::optimal);
  EXPECT_NEAR(rq.objective, -5.0, 1e-12);
}

// The limit covers both phases together, so their sum is what must stay within 5. The model has to
// need more iterations than that, or the outcome would be optimal.
TEST(Simplex, IterationLimitEndsTheSolve) {
  auto storage = ulmo_test::load_shared("lp/share2b.mps.gz");
  ASSERT_TRUE(storage);
  zr::ulmo::storage_problem sp;
  std::string err;
  ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
  simplex_options o;
  o.iteration_limit = 5;
  const auto r = zr::ulmo::solve_lp(sp.problem, o);
  EXPECT_EQ(r.outcome, simplex_outcome::iteration_limit);
  EXPECT_LE(r.phase_one_iterations + r.phase_two_iterations, 5);
}

// Three pricing rules, scaling, perturbation and two refactor periods make 3 * 2 * 2 * 2 = 24
// solves per model. The settings may change the path but not the optimum.
TEST(Simplex, SettingsMatrixGivesOneOptimum) {
  for (const char* f : {"lp/sc50b.mps.gz", "lp/share2b.mps.gz", "lp/cplex-lp/blend.lp", "lp/cplex-lp/kb2.lp",
                        "lp/recipe.mps.gz"}) {
    auto storage = ulmo_test::load_shared(f);
    ASSERT_TRUE(storage) << f;
    zr::ulmo::storage_problem sp;
    std::string err;
    ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
    double expected = 0.0;
    ASSERT_TRUE(ulmo_test::known_answer(f, expected));
    for (auto rule : {zr::ulmo::pricing_rule::dantzig, zr::ulmo::pricing_rule::devex, zr::ulmo::pricing_rule::steepest})
      for (bool scaling : {false, true})
        for (bool perturb : {false, true})
          for (int32_t period : {1, 64}) {
            simplex_options o;
            o.pricing = rule;
            o.scaling = scaling;
            o.perturbation = perturb;
            o.refactor_period = period;
            const auto r = zr::ulmo::solve_lp(sp.problem, o);
            // Placed after the solve but before the checks, so a failure names the settings that
            // caused it.
            SCOPED_TRACE(testing::Message() << f << " rule " << int(rule) << " scaling " << scaling << " perturb "
                                            << perturb << " period " << period);
            // This stands in the test body itself, so the first non-optimal outcome ends the whole
            // matrix; the two checks after it only record a failure.
            ASSERT_EQ(r.outcome, simplex_outcome::optimal);
            EXPECT_NEAR(zr::ulmo::storage_objective(sp, r), expected, 1e-6 * std::max(1.0, std::fabs(expected)));
            EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, r));
          }
  }
}

}  // namespace
