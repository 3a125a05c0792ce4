// The two first-order LP solvers behind solveLp: every Optimal answer is re-measured here from the
// returned primal values, row duals and column duals (relative residuals and gap against the
// tolerance), maximisation copies, every row kind, generated infeasible and unbounded LPs, limits.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/memory_cap.hpp"
#include "vavo/pdlp/ZpdhWrapper.hpp"
#include "vavo/pdlp/linalg.hpp"
#include "vavo/pdlp/pdlp_check.hpp"
#include "vavo/vavo_test_util.hpp"

namespace vavo_pdlp_pdlp_test {

namespace {

using vavo::HgModelStatus;
constexpr double kInf = std::numeric_limits<double>::infinity();
const char* const kSolvers[] = {"pdlp", "davivu"};

struct Kkt {
  double primal = 0, dual = 0, gap = 0, primal_obj = 0, rhs_norm = 0, cost_norm = 0;
};

// KKT measures of (x, y, z) for lp in the simplex's sign convention (reduced cost z = c - A'y for
// either sense), taken in the minimisation form: 2-norms of the row and bound violations and of
// the dual residual, and the relative gap between c'x and the dual function at (y, z).
Kkt measure(const vavo::HgLp& lp, const vavo::HgSolution& sol) {
  Kkt k;
  const double s = lp.sense_ == vavo::ObjSense::kMaximize ? -1.0 : 1.0;
  const int n = lp.num_col_, m = lp.num_row_;
  std::vector<double> ax(m, 0.0), aty(n, 0.0);
  const auto& a = lp.a_matrix_;
  for (int j = 0; j < n; ++j)
    for (int e = a.start_[j]; e < a.start_[j + 1]; ++e) {
      ax[a.index_[e]] += a.value_[e] * sol.col_value[j];
      aty[j] += a.value_[e] * s * sol.row_dual[a.index_[e]];
    }
  double p2 = 0, d2 = 0, b2 = 0, c2 = 0, dual_obj = s * lp.offset_, primal_obj = s * lp.offset_;
  for (int i = 0; i < m; ++i) {
    const double lo = lp.row_lower_[i], up = lp.row_upper_[i], y = s * sol.row_dual[i];
    const double v = std::max({lo - ax[i], ax[i] - up, 0.0});
    p2 += v * v;
    const bool boxed = std::isfinite(lo) && std::isfinite(up) && lo != up;
    if (!boxed) {
      const double rhs = std::isfinite(lo) ? lo : std::isfinite(up) ? up : 0.0;
      b2 += rhs * rhs;
    }
    if (y > 0) std::isfinite(lo) ? dual_obj += lo * y : d2 += y * y;
    if (y < 0) std::isfinite(up) ? dual_obj += up * y : d2 += y * y;
  }
  for (int j = 0; j < n; ++j) {
    const double c = s * lp.col_cost_[j], z = s * sol.col_dual[j], x = sol.col_value[j];
    const double lo = lp.col_lower_[j], up = lp.col_upper_[j];
    const double bv = std::max({lo - x, x - up, 0.0});
    p2 += bv * bv;
    c2 += c * c;
    primal_obj += c * x;
    const double r = c - aty[j] - z;
    d2 += r * r;
    if (z > 0) std::isfinite(lo) ? dual_obj += lo * z : d2 += z * z;
    if (z < 0) std::isfinite(up) ? dual_obj += up * z : d2 += z * z;
  }
  k.primal = std::sqrt(p2);
  k.dual = std::sqrt(d2);
  k.rhs_norm = std::sqrt(b2);
  k.cost_norm = std::sqrt(c2);
  k.primal_obj = s * primal_obj;
  k.gap = std::fabs(primal_obj - dual_obj) / (1.0 + std::fabs(primal_obj) + std::fabs(dual_obj));
  return k;
}

// The largest violation of a row (its activity recomputed from the column values) or bound.
double largest_violation(const vavo::HgLp& lp, const std::vector<double>& x) {
  std::vector<double> ax(lp.num_row_, 0.0);
  const auto& a = lp.a_matrix_;
  double worst = 0;
  for (int j = 0; j < lp.num_col_; ++j) {
    for (int e = a.start_[j]; e < a.start_[j + 1]; ++e) ax[a.index_[e]] += a.value_[e] * x[j];
    worst = std::max({worst, lp.col_lower_[j] - x[j], x[j] - lp.col_upper_[j]});
  }
  for (int i = 0; i < lp.num_row_; ++i) worst = std::max({worst, lp.row_lower_[i] - ax[i], ax[i] - lp.row_upper_[i]});
  return worst;
}

// An Optimal answer at tolerance tol passes the relative tests that define it, recomputed here,
// and breaks no row or bound by more than tol.
void expect_within(const vavo::HgLp& lp, const vavo::HgSolution& sol, double tol) {
  ASSERT_TRUE(sol.value_valid && sol.dual_valid);
  ASSERT_EQ(sol.col_value.size(), static_cast<size_t>(lp.num_col_));
  ASSERT_EQ(sol.row_dual.size(), static_cast<size_t>(lp.num_row_));
  const Kkt k = measure(lp, sol);
  const double slack = 1.0 + 1e-6;  // rounding between the solver's and this sum
  EXPECT_LE(k.primal, slack * tol * (1.0 + k.rhs_norm));
  EXPECT_LE(k.dual, slack * tol * (1.0 + k.cost_norm));
  EXPECT_LE(k.gap, slack * tol);
  EXPECT_LE(largest_violation(lp, sol.col_value), slack * tol);
}

struct PdlpRun {
  vavo_test::lp_run run;
  PdlpRun(const char* solver, double tol, int iteration_limit = 2000000) {
    run.options.solver = solver;
    run.options.kkt_tolerance = tol;
    run.options.pdlp_iteration_limit = iteration_limit;
  }
};

vavo::HgLp load(const std::string& rel) {
  auto storage = vavo_test::load_shared(rel);
  vavo::HgLp lp;
  EXPECT_TRUE(storage && vavo_test::to_hglp(*storage, lp)) << rel;
  return lp;
}

// agg and israel mix rows of right-hand side 0 with rows in the hundreds of thousands: the relative
// 2-norm alone passes points that break one of the small rows far beyond the tolerance.
TEST(VavoPdlp, NetlibModelsMeetTheToleranceTheyClaim) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/sc50b.mps.gz", "lp/share2b.mps.gz", "lp/scagr7.mps.gz",
                          "lp/recipe.mps.gz", "lp/sc205.mps.gz", "lp/agg.mps.gz", "lp/israel.mps.gz"}) {
    double expected = 0;
    ASSERT_TRUE(vavo_test::known_answer(rel, expected));
    const vavo::HgLp original = load(rel);
    for (const char* solver : kSolvers)
      for (double tol : {1e-4, 1e-6}) {
        SCOPED_TRACE(std::string(rel) + " " + solver + " " + std::to_string(tol));
        PdlpRun r(solver, tol);
        vavo::HgLp lp = original;
        r.run.solve(lp);
        ASSERT_EQ(r.run.model_status, HgModelStatus::kOptimal);
        expect_within(original, r.run.solution, tol);
        EXPECT_NEAR(measure(original, r.run.solution).primal_obj, expected,
                    std::sqrt(tol) * (1.0 + std::fabs(expected)));
        EXPECT_GT(r.run.info.pdlp_iteration_count, 0);
        EXPECT_FALSE(r.run.basis.valid);
      }
  }
}

TEST(VavoPdlp, MaximisationCopiesAreMaximised) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/sc50b.mps.gz"}) {
    double expected = 0;
    ASSERT_TRUE(vavo_test::known_answer(rel, expected));
    vavo::HgLp original = load(rel);
    for (double& c : original.col_cost_) c = -c;
    original.offset_ = -original.offset_;
    original.sense_ = vavo::ObjSense::kMaximize;
    for (const char* solver : kSolvers) {
      SCOPED_TRACE(std::string(rel) + " " + solver);
      PdlpRun r(solver, 1e-6);
      vavo::HgLp lp = original;
      r.run.solve(lp);
      ASSERT_EQ(r.run.model_status, HgModelStatus::kOptimal);
      expect_within(original, r.run.solution, 1e-6);
      EXPECT_NEAR(measure(original, r.run.solution).primal_obj, -expected, 1e-3 * (1.0 + std::fabs(expected)));
    }
  }
}

// Every row kind (equality, <=, >=, two-sided, free) and column kind, in both senses; the solution is
// non-degenerate, so the duals must match the simplex's, signs included.
TEST(VavoPdlp, RowKindsGiveTheSimplexDuals) {
  vavo_test::DenseLp d;
  d.a = {{1, 1, 1, 0}, {1, -1, 0, 1}, {2, 0, 1, 1}, {0, 1, -1, 2}, {1, 2, 3, 4}};
  d.rowLower = {4, -kInf, 1, -3, -kInf};
  d.rowUpper = {4, 2, kInf, 3, kInf};
  d.colLower = {0, -kInf, -1, 0};
  d.colUpper = {3, kInf, 5, kInf};
  d.cost = {1, -1, 2, 3};
  for (bool maximize : {false, true}) {
    d.maximize = maximize;
    if (maximize) d.cost = {-1, 1, -2, -3};
    const vavo::HgLp original = d.toLp();
    vavo_test::lp_run simplex;
    vavo::HgLp slp = original;
    simplex.solve(slp);
    ASSERT_EQ(simplex.model_status, HgModelStatus::kOptimal);
    for (const char* solver : kSolvers) {
      SCOPED_TRACE(std::string(solver) + (maximize ? " max" : " min"));
      PdlpRun r(solver, 1e-8);
      vavo::HgLp lp = original;
      r.run.solve(lp);
      ASSERT_EQ(r.run.model_status, HgModelStatus::kOptimal);
      expect_within(original, r.run.solution, 1e-8);
      for (int i = 0; i < original.num_row_; ++i) {
        EXPECT_NEAR(r.run.solution.row_dual[i], simplex.solution.row_dual[i], 1e-5) << "row " << i;
        EXPECT_NEAR(r.run.solution.row_value[i], simplex.solution.row_value[i], 1e-5) << "row " << i;
      }
      for (int j = 0; j < original.num_col_; ++j) {
        EXPECT_NEAR(r.run.solution.col_value[j], simplex.solution.col_value[j], 1e-5) << "col " << j;
        EXPECT_NEAR(r.run.solution.col_dual[j], simplex.solution.col_dual[j], 1e-5) << "col " << j;
      }
    }
  }
}

// Generated LPs without an optimum (the simplex says so): contradicting rows, a min-cost flow whose
// supplies exceed the demands (A'1 = 0, the case that defeats a power method started from ones),
// and unbounded rays (cases 4 and 5, feasible at x = (1, 0, 1)). ZPDH-C certifies "infeasible or
// unbounded"; DaVIVU runs to its limit or ends undecided. Neither calls them optimal.
TEST(VavoPdlp, GeneratedLpsWithoutAnOptimumAreNeverCalledOptimal) {
  std::mt19937 rng(47);
  std::uniform_real_distribution<double> u(0.5, 2.0);
  std::vector<vavo::HgLp> cases;
  for (int t = 0; t < 3; ++t) {  // sum of x >= 2n and sum of x <= n, with random other rows
    const int n = 6 + 3 * t;
    vavo_test::DenseLp d;
    d.a.assign(4, std::vector<double>(n, 0.0));
    for (int j = 0; j < n; ++j) {
      d.a[0][j] = d.a[1][j] = 1.0;
      d.a[2][j] = u(rng);
      d.a[3][j] = u(rng) - 1.0;
      d.cost.push_back(u(rng));
      d.colLower.push_back(0);
      d.colUpper.push_back(t == 1 ? 10.0 : kInf);
    }
    d.rowLower = {2.0 * n, -kInf, 0, -5};
    d.rowUpper = {kInf, 1.0 * n, 100, 5};
    cases.push_back(d.toLp());
  }
  {  // flow conservation on a cycle of 6 nodes with supply 3 and demand 1
    const int nodes = 6;
    vavo_test::DenseLp d;
    d.a.assign(nodes, std::vector<double>(2 * nodes, 0.0));
    for (int k = 0; k < nodes; ++k) {
      const int next = (k + 1) % nodes;
      d.a[k][2 * k] = 1, d.a[next][2 * k] = -1;          // arc k -> next
      d.a[next][2 * k + 1] = 1, d.a[k][2 * k + 1] = -1;  // arc next -> k
      d.cost.push_back(u(rng));
      d.cost.push_back(u(rng));
      d.colLower.insert(d.colLower.end(), {0, 0});
      d.colUpper.insert(d.colUpper.end(), {5, 5});
      d.rowLower.push_back(k == 0 ? 3 : k == 3 ? -1 : 0);
      d.rowUpper.push_back(d.rowLower.back());
    }
    cases.push_back(d.toLp());
  }
  for (bool maximize : {false, true}) {  // unbounded: x0 - x1 >= 0 with a cost that rewards x0 + x1
    vavo_test::DenseLp d;
    d.a = {{1, -1, 0}, {0, 1, 1}};
    d.rowLower = {0, 1};
    d.rowUpper = {kInf, kInf};
    d.colLower = {0, 0, 0};
    d.colUpper = {kInf, kInf, 4};
    d.cost = maximize ? std::vector<double>{1, 1, 0} : std::vector<double>{-1, -1, 0};
    d.maximize = maximize;
    cases.push_back(d.toLp());
  }
  constexpr int kLimit = 4000;
  for (size_t c = 0; c < cases.size(); ++c) {
    vavo_test::lp_run simplex;
    vavo::HgLp slp = cases[c];
    simplex.solve(slp);
    ASSERT_TRUE(simplex.model_status == HgModelStatus::kInfeasible ||
                simplex.model_status == HgModelStatus::kUnbounded ||
                simplex.model_status == HgModelStatus::kUnboundedOrInfeasible)
        << "case " << c;
    for (const char* solver : kSolvers) {
      SCOPED_TRACE(std::string(solver) + " case " + std::to_string(c));
      PdlpRun r(solver, 1e-6, kLimit);
      vavo::HgLp lp = cases[c];
      EXPECT_EQ(r.run.solve(lp), vavo::HgStatus::Ok);
      if (std::string(solver) == "pdlp") {
        EXPECT_EQ(r.run.model_status, HgModelStatus::kUnboundedOrInfeasible);
        EXPECT_LT(r.run.info.pdlp_iteration_count, kLimit - 1);
      } else {
        EXPECT_TRUE(r.run.model_status == HgModelStatus::kIterationLimit ||
                    r.run.model_status == HgModelStatus::kUnknown)
            << static_cast<int>(r.run.model_status);
      }
    }
  }
}

// max 5 x with r1: 4 x >= r1Lower, r2: -6e7 x = 1.2e8 and x fixed at -2.
vavo::HgLp brokenRowLp(double r1Lower) {
  vavo_test::DenseLp d;
  d.a = {{4}, {-6e7}};
  d.rowLower = {r1Lower, 1.2e8};
  d.rowUpper = {kInf, 1.2e8};
  d.colLower = {-2};
  d.colUpper = {-2};
  d.cost = {5};
  d.maximize = true;
  return d.toLp();
}

// A model whose large right-hand side hides a broken row from the relative 2-norm: x is fixed at
// -2, where 4 x >= -3 fails by 5 while -6e7 x = 1.2e8 holds, so the LP is infeasible (the simplex
// says so). Neither solver may call it optimal; ZPDH-C certifies "infeasible or unbounded", DaVIVU
// runs to its limit.
TEST(VavoPdlp, ARowBrokenBesideALargeRightHandSideIsNoOptimum) {
  const vavo::HgLp original = brokenRowLp(-3);
  EXPECT_EQ(largest_violation(original, {-2.0}), 5.0);
  vavo_test::lp_run simplex;
  vavo::HgLp slp = original;
  simplex.solve(slp);
  EXPECT_EQ(simplex.model_status, HgModelStatus::kInfeasible);
  for (const char* solver : kSolvers) {
    SCOPED_TRACE(solver);
    PdlpRun r(solver, 1e-7, 4000);
    vavo::HgLp lp = original;
    EXPECT_EQ(r.run.solve(lp), vavo::HgStatus::Ok);
    EXPECT_EQ(r.run.model_status, std::string(solver) == "pdlp" ? HgModelStatus::kUnboundedOrInfeasible
                                                                : HgModelStatus::kIterationLimit);
  }
}

// A feasible model at tolerance 0, which no check passes, under DaVIVU's default iteration limit
// (the largest int, some minutes of steps on this model): once its checks stop improving the run
// ends undecided, long before the limit.
TEST(VavoPdlp, DaVivuEndsWhenItsChecksStopImproving) {
  PdlpRun r("davivu", 0.0, std::numeric_limits<int>::max());
  vavo::HgLp lp = brokenRowLp(-8);
  EXPECT_EQ(r.run.solve(lp), vavo::HgStatus::Ok);
  EXPECT_EQ(r.run.model_status, HgModelStatus::kUnknown);
  // Its earliest end is two doublings past 2^20 steps (5 * 2^20); INT_MAX is its limit.
  EXPECT_LT(r.run.info.pdlp_iteration_count, 1 << 23);
}

// The status rule itself, on the broken-row model with a point whose relative measures all pass
// (the duals make the gap and the dual residual zero; the violation 5 is 4e-8 of the right-hand
// side's norm): the point fails the check on the model as given, and Optimal becomes Unknown. The
// optimum of the same model with r1 relaxed to 4 x >= -8 keeps its Optimal.
TEST(VavoPdlp, OptimalStandsOnlyAtAPointThatMeetsEveryRow) {
  vavo::HgSolution sol;
  sol.value_valid = sol.dual_valid = true;
  sol.col_value = {-2};
  sol.col_dual = {5};
  sol.row_dual = {0, 0};
  sol.row_value = {-8, 1.2e8};
  vavo::HgOptions options;
  options.output_flag = false;
  for (double r1 : {-3.0, -8.0}) {
    SCOPED_TRACE(r1);
    const vavo::HgLp lp = brokenRowLp(r1);
    const Kkt k = measure(lp, sol);
    EXPECT_LE(k.primal, 1e-7 * (1.0 + k.rhs_norm));
    EXPECT_EQ(k.dual, 0.0);
    EXPECT_EQ(k.gap, 0.0);
    std::string failure;
    EXPECT_EQ(vavo::pdlpAnswerMeetsTolerance(lp, sol, options, failure), r1 == -8.0) << failure;
    HgModelStatus status = HgModelStatus::kOptimal;
    vavo::pdlpConfirmOptimal("test", lp, sol, options, status);
    EXPECT_EQ(status, r1 == -8.0 ? HgModelStatus::kOptimal : HgModelStatus::kUnknown);
    HgModelStatus limit = HgModelStatus::kIterationLimit;  // other statuses are left alone
    vavo::pdlpConfirmOptimal("test", lp, sol, options, limit);
    EXPECT_EQ(limit, HgModelStatus::kIterationLimit);
  }
}

// An LP of 8 rows with terms up to 3e10 whose exact optimum (133.5; found by presolve, checked in
// fractions) lies at (-3/2, -1/2, 0, 0, -3, 17/46, -157/23, 39/23). Rounded to double it misses row
// r1 (terms of 7.5e9) by 1.1e-7, within the rounding of those terms (2e-6): it is an optimum at
// tolerance 1e-7. Refused, the run was solved again without presolve from that point, where
// ZPDH-C stepped at the rounding's noise for ever, its checks never within 1e-7 of every row.
TEST(VavoPdlp, AnOptimumWithinTheRoundingOfHugeRowsStands) {
  const vavo::HgLp original = load("lp/no_limit/rows_of_1e10_optimum.mps");
  const std::vector<double> x = {-1.5, -0.5, 0.0, 0.0, -3.0, 17.0 / 46, -157.0 / 23, 39.0 / 23};
  long double r1 = 0;  // 64 bits of mantissa: exact to 1e-9 here
  for (int j = 0; j < original.num_col_; ++j)
    for (int e = original.a_matrix_.start_[j]; e < original.a_matrix_.start_[j + 1]; ++e)
      if (original.a_matrix_.index_[e] == 1) r1 += static_cast<long double>(original.a_matrix_.value_[e]) * x[j];
  EXPECT_GT(std::fabs(static_cast<double>(r1 - original.row_lower_[1])), 1e-7);
  vavo_test::lp_run simplex;  // the duals at that vertex
  vavo::HgLp slp = original;
  simplex.solve(slp);
  ASSERT_EQ(simplex.model_status, HgModelStatus::kOptimal);
  vavo::HgSolution sol = simplex.solution;
  sol.col_value = x;
  vavo::HgOptions options;
  options.output_flag = false;
  std::string failure;
  EXPECT_TRUE(vavo::pdlpAnswerMeetsTolerance(original, sol, options, failure)) << failure;
  // Started there, ZPDH-C ends at its first checks (its own point, moved by the steps, may miss r1
  // by more than the rounding: then it is no optimum).
  PdlpRun r("pdlp", 1e-7, 200000);
  r.run.solution = sol;
  vavo::HgLp lp = original;
  EXPECT_EQ(r.run.solve(lp), vavo::HgStatus::Ok);
  EXPECT_TRUE(r.run.model_status == HgModelStatus::kOptimal || r.run.model_status == HgModelStatus::kUnknown);
  EXPECT_LT(r.run.info.pdlp_iteration_count, 1000);
}

// The rows r0: -825e6 x4 >= 2475e6 and r3: 3e9 x4 <= -9e9 of the repro LP with x4 >= -3, at x4 three units
// in its last place above -3 (as presolve hands it back): in exact fractions r3 is missed by 17578125 / 2^42
// = 4.0e-6 and r0 by 38671875 / 2^45 = 1.1e-6, 2.1 and 2.3 units in the last place of their terms and
// sides. A row in double is known no closer than some units of each: the point meets them within the
// tolerance 1e-7 beyond three units of the side and three of the largest term (1.15e-5 for r3). Twelve
// units above -3 it misses r3 by 1.6e-5 and r0 by 4.4e-6, beyond them (2.96e-6 for r0).
TEST(VavoPdlp, APointWithinTheRoundingOfItsRowsMeetsThem) {
  const vavo::HgLp lp = load("repro/pdlp-point-within-the-rounding-of-its-rows-optimum.mps");
  ASSERT_EQ(lp.num_col_, 3);
  vavo::HgOptions options;
  options.output_flag = false;
  for (int units : {3, 12}) {
    SCOPED_TRACE(units);
    std::vector<double> x = {-1.0 / 6, -3.0, 0.0};
    for (int k = 0; k < units; ++k) x[1] = std::nextafter(x[1], 0.0);
    std::string failure;
    EXPECT_EQ(vavo::pdlpPointMeetsRows(lp, x, options, failure), units == 3) << failure;
  }
}

// max x0 - 7 x1 where -6 x0 = -24 fixes x0 = 4 and -2999999991 x0 + 6 x1 >= -11999999954 asks
// x1 >= 5/3: the optimum -23/3 with duals 7/6 and (1 - 2999999991 * 7/6) / 6 on those rows (in the
// minimisation's signs; checked in fractions). Rounded to the nearest doubles, the dual function's
// terms of 1.4e10 cancel to 23/3 only within their rounding: the gap comes out 1.1e-7, over the
// tolerance 1e-7 and under two ulp of the terms (2.3e-7 of the objectives). Presolve hands back these
// duals; refused, the run ended undecided. A point 1e-5 off the optimum is still no answer.
TEST(VavoPdlp, AGapWithinTheRoundingOfTheDualFunctionsTermsStands) {
  const vavo::HgLp lp = load("repro/L1-vavo-cancelling-row.lp");
  ASSERT_EQ(lp.num_row_, 9);
  const double y6 = 0x1.2aaaaaaaaaaabp+0, y8 = -0x1.1627ae9b55555p+29;  // nearest to 7/6, -3499999988.5/6
  vavo::HgSolution sol;
  sol.value_valid = sol.dual_valid = true;
  sol.col_dual = {0, 0};
  sol.row_dual.assign(9, 0.0);
  sol.row_dual[6] = -y6;  // the maximisation's signs
  sol.row_dual[8] = -y8;
  sol.row_value.assign(9, 0.0);
  vavo::HgOptions options;
  options.output_flag = false;
  for (double off : {0.0, 1e-5}) {
    SCOPED_TRACE(off);
    sol.col_value = {4, 5.0 / 3 + off};
    // The gap of the minimisation, in 64 bits of mantissa (within 1e-9 here).
    const long double primal = -4.0L + 7.0L * sol.col_value[1];
    const long double dual = -11999999954.0L * y6 - 24.0L * y8;
    EXPECT_GT(std::fabs(primal - dual) / (1 + std::fabs(primal) + std::fabs(dual)), 1e-7L);
    std::string failure;
    EXPECT_EQ(vavo::pdlpAnswerMeetsTolerance(lp, sol, options, failure), off == 0.0) << failure;
  }
}

// The flow network above with balanced supplies: feasible, and A'1 = 0 for the step sizes.
TEST(VavoPdlp, ConservationMatrixSolves) {
  const int nodes = 8;
  vavo_test::DenseLp d;
  d.a.assign(nodes, std::vector<double>(2 * nodes, 0.0));
  for (int k = 0; k < nodes; ++k) {
    const int next = (k + 1) % nodes;
    d.a[k][2 * k] = 1, d.a[next][2 * k] = -1;
    d.a[next][2 * k + 1] = 1, d.a[k][2 * k + 1] = -1;
    d.cost.insert(d.cost.end(), {1.0 + k, 2.0 + (k % 3)});
    d.colLower.insert(d.colLower.end(), {0, 0});
    d.colUpper.insert(d.colUpper.end(), {4, 4});
    d.rowLower.push_back(k == 0 ? 3 : k == 5 ? -3 : 0);
    d.rowUpper.push_back(d.rowLower.back());
  }
  const vavo::HgLp original = d.toLp();
  vavo_test::lp_run simplex;
  vavo::HgLp slp = original;
  simplex.solve(slp);
  ASSERT_EQ(simplex.model_status, HgModelStatus::kOptimal);
  for (const char* solver : kSolvers) {
    SCOPED_TRACE(solver);
    PdlpRun r(solver, 1e-7);
    vavo::HgLp lp = original;
    r.run.solve(lp);
    ASSERT_EQ(r.run.model_status, HgModelStatus::kOptimal);
    expect_within(original, r.run.solution, 1e-7);
    EXPECT_NEAR(measure(original, r.run.solution).primal_obj, simplex.info.objective_function_value, 1e-4);
  }
}

// Limits end with Iteration_limit or Time_limit and hand back the last iterate: finite, within the
// column bounds, not the zero start, and both vectors marked valid.
TEST(VavoPdlp, LimitsReturnTheLastIterate) {
  const vavo::HgLp original = load("lp/adlittle.mps.gz");
  for (const char* solver : kSolvers) {
    SCOPED_TRACE(solver);
    PdlpRun r(solver, 1e-8, 200);
    vavo::HgLp lp = original;
    EXPECT_EQ(r.run.solve(lp), vavo::HgStatus::Ok);
    EXPECT_EQ(r.run.model_status, HgModelStatus::kIterationLimit);
    // ZPDH-C's last iteration (199) is a check that ends the run; DaVIVU runs blocks of 40.
    EXPECT_EQ(r.run.info.pdlp_iteration_count, std::string(solver) == "pdlp" ? 199 : 200);
    const auto& s = r.run.solution;
    ASSERT_TRUE(s.value_valid && s.dual_valid);
    double size = 0;
    for (int j = 0; j < original.num_col_; ++j) {
      ASSERT_TRUE(std::isfinite(s.col_value[j]));
      EXPECT_GE(s.col_value[j], original.col_lower_[j] - 1e-9);
      EXPECT_LE(s.col_value[j], original.col_upper_[j] + 1e-9);
      size += std::fabs(s.col_value[j]);
    }
    EXPECT_GT(size, 0.0);
    double ysize = 0;
    for (double y : s.row_dual) ysize += std::fabs(y);
    EXPECT_GT(ysize, 0.0);
  }
}

// Time limits end the run with Time_limit and the last iterate, within a few ms of the limit: both
// solvers read a clock finer than the second (ZPDH-C's whole seconds ended a 0.05 s limit at the
// next second's tick, up to a second late), and ZPDH-C gets what the run's limit leaves. DaVIVU tests
// the limit before its first block, so a limit of 0 ends it there.
TEST(VavoPdlp, TimeLimitsEndTheRunOnTime) {
  const vavo::HgLp original = load("lp/25fv47.mps.gz");
  for (const char* solver : kSolvers)
    for (double limit : {0.0, 0.001, 0.05, 0.2}) {
      SCOPED_TRACE(std::string(solver) + " " + std::to_string(limit));
      PdlpRun r(solver, 1e-10);
      r.run.options.time_limit = limit;
      vavo::HgLp lp = original;
      EXPECT_EQ(r.run.solve(lp), vavo::HgStatus::Ok);
      EXPECT_EQ(r.run.model_status, HgModelStatus::kTimeLimit);
      EXPECT_LT(r.run.timer.read(r.run.timer.run_clock), limit + 0.1);
      if (limit == 0.0 && std::string(solver) == "davivu") {
        EXPECT_EQ(r.run.info.pdlp_iteration_count, 0);
      }
      const auto& s = r.run.solution;
      ASSERT_TRUE(s.value_valid && s.dual_valid);
      for (int j = 0; j < original.num_col_; ++j) {
        ASSERT_TRUE(std::isfinite(s.col_value[j]));
        EXPECT_GE(s.col_value[j], original.col_lower_[j] - 1e-9);
      }
    }
}

// The limit is the run's, read on its clock: 0.15 s spent before the solve (presolve spends 0.19 s
// on a 400 x 400 transport LP) leave 0.03 s of a 0.18 s limit. Given the whole limit again from
// its own start, ZPDH-C ended such runs past the limit by what was spent before.
TEST(VavoPdlp, TimeSpentBeforeTheSolveCountsAgainstTheLimit) {
  const vavo::HgLp original = load("lp/25fv47.mps.gz");
  const double limit = 0.18, spent = 0.15;
  for (const char* solver : kSolvers) {
    SCOPED_TRACE(solver);
    PdlpRun r(solver, 1e-10);
    r.run.options.time_limit = limit;
    vavo::HgLp lp = original;
    vavo::HgTimer& timer = r.run.timer;
    timer.start(timer.run_clock);
    std::this_thread::sleep_for(std::chrono::duration<double>(spent));
    vavo::HgLpSolverObject so(lp, r.run.basis, r.run.solution, r.run.info, r.run.ekk, r.run.callback,
                              r.run.options, timer, r.run.call_time);
    EXPECT_EQ(vavo::solveLp(so, "test"), vavo::HgStatus::Ok);
    EXPECT_EQ(so.model_status_, HgModelStatus::kTimeLimit);
    EXPECT_LT(timer.read(timer.run_clock), limit + 0.1);
  }
}

// A limit spent before the solve ends the set-up's passes over the matrix, not only the steps: the
// scaling's sweeps and the power method's products stop, and the start comes back at iteration 0. On
// a generated LP of 1.2 million entries (each column in 6 of 3,000 rows), a run without a time limit
// whose iteration limit 0 leaves only the set-up is the measure: without the stop the run at a spent
// limit did all of that set-up (0.96-1.06 of its processor time), now ZPDH-C 0.54-0.56 and DaVIVU 0.32-0.33.
// Processor time of this thread: the wall clock of a loaded machine says little about the work done.
TEST(VavoPdlp, ASpentLimitEndsTheSetUpOfTheFirstOrderMethods) {
  // the sanitizers' own work on the copies before the clock is read outweighs the set-up measured here
  // (a spent run took 0.36 s of processor time against 0.26 s for the whole set-up)
  if (memory_cap::sanitized) GTEST_SKIP() << "processor-time ratios under the sanitizers measure the sanitizers";
  const int m = 3000, n = 200000, per = 6;
  vavo::HgLp original;
  original.num_col_ = n;
  original.num_row_ = m;
  original.col_lower_.assign(n, 0.0);
  original.col_upper_.assign(n, 10.0);
  original.row_lower_.assign(m, 1.0);
  original.row_upper_.assign(m, kInf);
  original.a_matrix_.format_ = vavo::MatrixFormat::kColwise;
  original.a_matrix_.num_col_ = n;
  original.a_matrix_.num_row_ = m;
  std::mt19937 rng(7);
  for (int j = 0; j < n; ++j) {
    original.a_matrix_.start_.push_back(j * per);
    original.col_cost_.push_back(1.0 + static_cast<double>(rng() % 100));
    for (int k = 0; k < per; ++k) {
      original.a_matrix_.index_.push_back((j + k * (m / per)) % m);
      original.a_matrix_.value_.push_back(1.0 + static_cast<double>(rng() % 9));
    }
  }
  original.a_matrix_.start_.push_back(n * per);
  auto thread_seconds = []() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  };
  // Processor seconds of one run and its model status.
  auto timed = [&](const char* solver, double time_limit, int iteration_limit, HgModelStatus& status) {
    PdlpRun r(solver, 1e-8, iteration_limit);
    r.run.options.time_limit = time_limit;
    vavo::HgLp lp = original;
    vavo::HgTimer& timer = r.run.timer;
    vavo::HgLpSolverObject so(lp, r.run.basis, r.run.solution, r.run.info, r.run.ekk, r.run.callback,
                              r.run.options, timer, r.run.call_time);
    const double t0 = thread_seconds();
    timer.start(timer.run_clock);
    EXPECT_EQ(vavo::solveLp(so, "test"), vavo::HgStatus::Ok);
    status = so.model_status_;
    EXPECT_EQ(r.run.info.pdlp_iteration_count, 0);
    return thread_seconds() - t0;
  };
  for (const char* solver : kSolvers) {
    SCOPED_TRACE(solver);
    HgModelStatus set_up_status, spent_status;
    const double set_up = timed(solver, kInf, 0, set_up_status);
    const double spent = timed(solver, 1e-6, 2000000, spent_status);
    EXPECT_EQ(set_up_status, HgModelStatus::kIterationLimit);
    EXPECT_EQ(spent_status, HgModelStatus::kTimeLimit);
    EXPECT_LT(spent, 0.8 * set_up) << set_up;
  }
}

// The formulation keeps equality and two-sided rows first, negates <= rows and adds one slack per
// two-sided or free row.
TEST(VavoPdlp, FormulationOrdersRowsAndAddsSlacks) {
  vavo_test::DenseLp d;
  d.a = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
  d.rowLower = {-kInf, 1, 2, -1, -kInf};
  d.rowUpper = {5, kInf, 2, 1, kInf};
  d.colLower = {-1e21, 0};
  d.colUpper = {1, 1e21};
  d.cost = {1, 1};
  d.maximize = true;
  vavo::ZpdhFormulation f;
  vavo::formulateLP_hg(0, d.toLp(), f);
  EXPECT_EQ(f.nCols, 4);
  EXPECT_EQ(f.nEqs, 3);
  EXPECT_EQ(f.sense, -1.0);
  EXPECT_EQ(f.rowKind, (std::vector<int>{1, 2, 0, 3, 3}));
  EXPECT_EQ(f.rowNewIndex, (std::vector<int>{3, 4, 0, 1, 2}));
  EXPECT_EQ(f.rhs, (std::vector<double>{2, 0, 0, -5, 1}));
  EXPECT_EQ(f.cost, (std::vector<double>{-1, -1, 0, 0}));
  EXPECT_EQ(f.lower[0], -kInf);
  EXPECT_EQ(f.upper[1], kInf);
  EXPECT_EQ(f.lower[2], -1);
  EXPECT_EQ(f.upper[3], kInf);
  // column 0: rows 2, 3, 4 (equality block) first, then the negated <= row 0 and the >= row 1
  EXPECT_EQ(std::vector<int>(f.rowIndex.begin(), f.rowIndex.begin() + 5), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(std::vector<double>(f.value.begin(), f.value.begin() + 5), (std::vector<double>{5, 7, 9, -1, 3}));
  EXPECT_EQ(f.colStart, (std::vector<int>{0, 5, 10, 11, 12}));
  EXPECT_EQ(f.value[10], -1.0);
  EXPECT_EQ(f.rowIndex[11], 2);
}

// The formulation reads the matrix column by column. Given row-wise storage it would read the row
// starts as column starts and solve the transposed rows: min x0 + 2 x1 with x0 >= 1, x0 + x1 >= 3
// (optimum 3, the simplex's) would become x0 + x1 >= 1, x1 >= 3 (optimum 6). The bridge refuses it.
TEST(VavoPdlp, ARowWiseMatrixIsRefusedNotTransposed) {
  vavo_test::DenseLp d;
  d.a = {{1, 0}, {1, 1}};
  d.rowLower = {1, 3};
  d.rowUpper = {kInf, kInf};
  d.colLower = {0, 0};
  d.colUpper = {kInf, kInf};
  d.cost = {1, 2};
  vavo_test::lp_run simplex;
  vavo::HgLp slp = d.toLp();
  simplex.solve(slp);
  ASSERT_EQ(simplex.model_status, HgModelStatus::kOptimal);
  EXPECT_NEAR(simplex.info.objective_function_value, 3.0, 1e-9);
  PdlpRun r("pdlp", 1e-7);
  vavo::HgLp lp = d.toLp();
  lp.a_matrix_.ensureRowwise();
  ASSERT_TRUE(lp.a_matrix_.isRowwise());
  vavo_test::lp_run& run = r.run;
  EXPECT_EQ(vavo::solveLpZpdh(run.options, run.timer, lp, run.basis, run.solution, run.model_status, run.info,
                              run.callback),
            vavo::HgStatus::Error);
  EXPECT_EQ(run.model_status, HgModelStatus::kSolveError);
}

TEST(VavoPdlp, KernelsRefuseMismatchedSizes) {
  EXPECT_THROW(vavo::linalg::dot({1, 2}, {1}), std::invalid_argument);
  EXPECT_THROW(vavo::linalg::vectorSubtract({1}, {1, 2}), std::invalid_argument);
  EXPECT_EQ(vavo::linalg::projectBox(std::nan(""), -1, 1), -1);
}

}  // namespace

namespace {

// Costs near the largest double overflow the objectives, and every step of ZPDH-C's adaptive rule
// is rejected with a step size that grows to infinity: the search would only end at a time limit,
// of which there is none here, so it ends the run with Solve_error. DaVIVU ends by itself as well,
// under the largest iteration limit: Error. Neither reports a status it has not checked.
TEST(VavoPdlp, OverflowingCostsEndInAnError) {
  vavo_test::DenseLp d;
  d.a = {{1, 1}, {1, -1}};
  d.rowLower = {2, -1};
  d.rowUpper = {kInf, 1};
  d.colLower = {1, 1};
  d.colUpper = {kInf, kInf};
  d.cost = {1e308, 1e308};
  for (const char* solver : kSolvers) {
    SCOPED_TRACE(solver);
    PdlpRun r(solver, 1e-6, std::numeric_limits<int>::max());
    vavo::HgLp lp = d.toLp();
    EXPECT_EQ(r.run.solve(lp), vavo::HgStatus::Error);
    EXPECT_EQ(r.run.model_status,
              std::string(solver) == "pdlp" ? HgModelStatus::kSolveError : HgModelStatus::kNotset);
  }
}

// An LP without rows: min x0 - x1 over [1, 3] x [0, 2] has its optimum -1 at the box corner (1, 2),
// the cost's signs picking the bounds.
TEST(VavoPdlp, AnLpWithoutRowsEndsAtItsBoxCorner) {
  vavo_test::DenseLp d;
  d.colLower = {1, 0};
  d.colUpper = {3, 2};
  d.cost = {1, -1};
  for (const char* solver : kSolvers) {
    SCOPED_TRACE(solver);
    PdlpRun r(solver, 1e-8);
    vavo::HgLp lp = d.toLp();
    ASSERT_EQ(lp.num_row_, 0);
    EXPECT_EQ(r.run.solve(lp), vavo::HgStatus::Ok);
    ASSERT_EQ(r.run.model_status, HgModelStatus::kOptimal);
    ASSERT_EQ(r.run.solution.col_value.size(), 2u);
    EXPECT_NEAR(r.run.solution.col_value[0], 1.0, 1e-7);
    EXPECT_NEAR(r.run.solution.col_value[1], 2.0, 1e-7);
  }
}

// min a x0 - a x1 over x0 - x1 >= -1000, both columns free: the row's dual a meets A'y = c exactly and
// proves the optimum -1000 a, and no ray descends (c'd = a (d0 - d1) >= 0 on the cone). From costs of 1e8
// on, ZPDH-C's first iterates, which run down the costs and break the row by its own terms per unit, passed
// its certificate of a ray, whose residual it weighs against the descent in the costs' units.
TEST(VavoPdlp, ALineOfLargeCostsHasItsOptimumNotARay) {
  for (const double a : {1.0, 1e3, 1e6, 1e8, 1e9, 1e10}) {
    SCOPED_TRACE(a);
    vavo_test::DenseLp d;
    d.a = {{1, -1}};
    d.rowLower = {-1000};
    d.rowUpper = {kInf};
    d.colLower = {-kInf, -kInf};
    d.colUpper = {kInf, kInf};
    d.cost = {a, -a};
    PdlpRun r("pdlp", 1e-7);
    vavo::HgLp lp = d.toLp();
    EXPECT_EQ(r.run.solve(lp), vavo::HgStatus::Ok);
    ASSERT_EQ(r.run.model_status, HgModelStatus::kOptimal);
    expect_within(lp, r.run.solution, 1e-7);
    const auto& x = r.run.solution.col_value;
    EXPECT_NEAR(a * x[0] - a * x[1], -1000 * a, 1e-7 * 1000 * a);
    EXPECT_NEAR(r.run.solution.row_dual[0], a, 1e-7 * a);
  }
}

}  // namespace

}  // namespace vavo_pdlp_pdlp_test
