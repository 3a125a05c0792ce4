// The simplex driver: the check after every phase-two run and its re-optimizations, the end at
// the reoptimization limit, a dual phase one that leaves the dual infeasible, the margin of the
// dual's entering reduced cost, where a symmetric box starts, and a start exactly at the
// feasibility tolerance.
#include <chrono>
#include <cmath>
#include <limits>

#include "runtime/runtime_test_util.hpp"
#include "factory/base_factory.hpp"
#include "ulmo/simplex_engine.hpp"
#include "ulmo/ulmo_algorithm.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_driver_test {

namespace {

using zr::ulmo::lp_problem;
using zr::ulmo::simplex_options;
using zr::ulmo::simplex_outcome;

constexpr double inf = std::numeric_limits<double>::infinity();

// One row over two columns.
lp_problem one_row(double a0, double a1, std::vector<double> cost, std::vector<double> clo, std::vector<double> cup,
                   double rlo, double rup) {
  lp_problem p;
  p.rows = 1;
  p.cols = 2;
  p.a = {1, 2, {0, 1, 2}, {0, 0}, {a0, a1}};
  p.cost = std::move(cost);
  p.col_lower = std::move(clo);
  p.col_upper = std::move(cup);
  p.row_lower = {rlo};
  p.row_upper = {rup};
  return p;
}

// min -x - y with x - y = 1, -x + y = 1, x, y >= 0: the rows add up to 0 = 2, and the dual
// (y1 - y2 <= -1, -y1 + y2 <= -1) adds up to 0 <= -2.
lp_problem neither_feasible() {
  lp_problem p;
  p.rows = 2;
  p.cols = 2;
  p.a = {2, 2, {0, 2, 4}, {0, 1, 0, 1}, {1, -1, -1, 1}};
  p.cost = {-1, -1};
  p.col_lower = {0, 0};
  p.col_upper = {inf, inf};
  p.row_lower = p.row_upper = {1, 1};
  return p;
}

// scsd1 through the family's solver with the parameters given: with the dual's cost
// perturbation its first optimum fails the check once the perturbation is gone, so with one
// reoptimization allowed the run ends feasible (10); with the default limit it re-optimizes
// with the primal and ends at the known optimum.
TEST(UlmoDriver, ReoptimizationLimitEndsFeasible) {
  double expected = 0.0;
  // The cost perturbation of the dual turns the order of the two columns round: its optimum is
  // dual infeasible once the perturbation is removed.
  ASSERT_TRUE(ulmo_test::known_answer("lp/ties/perturbed_tie.lp", expected));
  for (const char* limit : {"1", "64"}) {
    SCOPED_TRACE(limit);
    zr::base_factory m;
    ASSERT_TRUE(m.init({{"c", "(no)"},
                        {"log_file_enable", "false"},
                        {"log_console_output_level", "info"},
                        {"ulmo.perturb_costs_in_dual", "true"},
                        {"ulmo.reoptimization_limit", limit}}));
    zr::ulmo::simplex_solver s;
    ASSERT_TRUE(s.init());
    auto storage = ulmo_test::load_shared("lp/ties/perturbed_tie.lp");
    ASSERT_TRUE(storage);
    ASSERT_TRUE(s.load_from_storage(storage));
    rt_test::stdout_capture cap;
    const zr::result_status st = s.solve();
    const auto lines = cap.lines();
    cap.restore();
    EXPECT_TRUE(rt_test::contains(lines, "Re-optimizing with primal simplex ..."));
    EXPECT_TRUE(rt_test::contains(lines, "Current status            = optimal (1)"));
    if (std::string(limit) == "1") {
      EXPECT_EQ(st, zr::result_status::sat);
      EXPECT_EQ(s.result.outcome, simplex_outcome::feasible);
    } else {
      EXPECT_EQ(st, zr::result_status::optimum);
      EXPECT_NEAR(zr::ulmo::storage_objective(s.problem, s.result), expected, 1e-6 * std::fabs(expected));
      EXPECT_TRUE(ulmo_test::certificate_ok(s.problem.problem, s.result));
    }
  }
}

// A dual phase one that cannot make the dual feasible says infeasible or unbounded, not which:
// answering infeasible would be wrong for the feasible unbounded model (and unproven for the
// infeasible one), so the primal decides, in the first settings tried: no answer fails its check.
TEST(UlmoDriver, DualPhaseOneLeftoverGoesToThePrimal) {
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_output_level", "info"}}));
  const struct {
    const char* name;
    lp_problem p;
    simplex_outcome expected;
  } cases[] = {
      // min -x - y with x - y <= 1, x, y >= 0: (0, 0) is feasible, (t, t) descends without end.
      {"unbounded", one_row(1, -1, {-1, -1}, {0, 0}, {inf, inf}, -inf, 1), simplex_outcome::unbounded},
      {"infeasible", neither_feasible(), simplex_outcome::infeasible},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    simplex_options o;
    o.dual = true;
    o.scaling = false;
    rt_test::stdout_capture cap;
    const auto r = zr::ulmo::solve_lp(c.p, o);
    const auto lines = cap.lines();
    cap.restore();
    EXPECT_TRUE(rt_test::contains(lines, "Infeasible after first phase."));
    EXPECT_FALSE(rt_test::contains(lines, "failed its check"));
    EXPECT_EQ(r.outcome, c.expected);
    EXPECT_EQ(r.attempts, 1);
  }
}

TEST(UlmoDriver, EnteringReducedCostShiftedToTheMargin) {
  // margin 0.01 x 1e-8
  double d = 0.0, cost = 3.0;
  EXPECT_TRUE(zr::ulmo::shift_if_needed(true, 1e-10, d, cost));
  EXPECT_EQ(d, -1e-10);
  EXPECT_DOUBLE_EQ(cost, 3.0 - 1e-10);
  d = -1.0;
  cost = 3.0;
  EXPECT_FALSE(zr::ulmo::shift_if_needed(true, 1e-10, d, cost));
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(cost, 3.0);
  // the other side: a wrong-signed reduced cost goes to +margin
  d = -2e-9;
  cost = 1.0;
  EXPECT_TRUE(zr::ulmo::shift_if_needed(false, 1e-10, d, cost));
  EXPECT_EQ(d, 1e-10);
  EXPECT_DOUBLE_EQ(cost, 1.0 + 2e-9 + 1e-10);
  d = 5.0;
  EXPECT_FALSE(zr::ulmo::shift_if_needed(false, 1e-10, d, cost));
}

// min y with x + y <= 100, y >= 0 and x without a cost: x never enters, so it ends where the
// primal starts it, at the bound of smaller magnitude, the upper one of a symmetric box.
TEST(UlmoDriver, SymmetricBoxStartsAtItsUpperBound) {
  for (double lower : {-5.0, -4.0}) {
    SCOPED_TRACE(lower);
    simplex_options o;
    o.dual = false;
    o.scaling = false;
    const auto r = zr::ulmo::solve_lp(one_row(1, 1, {0, 1}, {lower, 0}, {5, inf}, -inf, 100), o);
    ASSERT_EQ(r.outcome, simplex_outcome::optimal);
    EXPECT_EQ(r.x[0], lower == -5.0 ? 5.0 : -4.0);
    EXPECT_EQ(r.objective, 0.0);
  }
}

// min x with x - y >= t, 0 <= x, y <= 10, t the primal feasibility tolerance: the slack basis
// starts with the row exactly t short of its bound, within the tolerance, so the primal goes on
// to the optimum. Counting that shortfall as infeasible at the end of phase one would call this
// plainly feasible problem (x = 1, y = 0 meets the row) infeasible: no phase-one cost sees it.
TEST(UlmoDriver, ShortfallOfExactlyTheToleranceEndsPhaseOneFeasible) {
  simplex_options o;
  o.dual = false;
  o.scaling = false;
  const lp_problem p = one_row(1, -1, {1, 0}, {0, 0}, {10, 10}, o.primal_tolerance, inf);
  zr::ulmo::engine_internal::simplex_engine s(p, o, std::chrono::steady_clock::now());
  const auto r = s.run();
  ASSERT_EQ(r.outcome, simplex_outcome::optimal);
  EXPECT_NEAR(r.objective, 0.0, 2 * o.primal_tolerance);  // the optimum is x = t
  EXPECT_GE(r.x[0] - r.x[1], 0.0);
}

// The primal's double checks run on fresh factors and log a "check" line: at the optimum of
// share2b, and at a ray met after a pivot left the factors updated (min -2x - y with x - y <= 1,
// x, y >= 0 from the feasible start: x enters and stops at 1, then x = 1 + t, y = t descends
// without end). The ray is checked against the rows and the costs.
TEST(UlmoDriver, PrimalDoubleChecksRefactorize) {
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_output_level", "info"}}));
  auto storage = ulmo_test::load_shared("lp/share2b.mps.gz");
  ASSERT_TRUE(storage);
  zr::ulmo::storage_problem sp;
  std::string err;
  ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
  const struct {
    const char* name;
    lp_problem p;
    simplex_outcome expected;
    const char* announce;
  } cases[] = {
      {"optimum", sp.problem, simplex_outcome::optimal, "Primal optimal reached, double checking."},
      {"ray", one_row(1, -1, {-2, -1}, {0, 0}, {inf, inf}, -inf, 1), simplex_outcome::unbounded,
       "Infinite step length, double checking..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    simplex_options o;
    o.dual = false;
    o.scaling = false;
    o.display_frequency = 1;
    rt_test::stdout_capture cap;
    const auto r = zr::ulmo::solve_lp(c.p, o);
    const auto lines = cap.lines();
    cap.restore();
    ASSERT_EQ(r.outcome, c.expected);
    size_t at = lines.size();
    for (size_t i = 0; i < lines.size() && at == lines.size(); ++i)
      if (lines[i].find(c.announce) != std::string::npos) at = i;
    ASSERT_LT(at, lines.size());
    bool checked = false;
    for (size_t i = at + 1; i < lines.size() && !checked; ++i)
      checked = lines[i].find("prim-") != std::string::npos && lines[i].find("| check") != std::string::npos;
    EXPECT_TRUE(checked);
    if (c.expected == simplex_outcome::unbounded) {
      ASSERT_EQ(r.ray.size(), 2u);
      EXPECT_GE(r.ray[0], 0.0);
      EXPECT_GE(r.ray[1], 0.0);
      EXPECT_LE(r.ray[0] - r.ray[1], 1e-12);
      EXPECT_LT(-2 * r.ray[0] - r.ray[1], 0.0);
    }
  }
}

// Each primal call counts its own iterations: the polish after a dual solve of share2b starts its
// table at iteration 0, not at the dual's count.
TEST(UlmoDriver, PrimalCountsItsIterationsFromZero) {
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_output_level", "info"}}));
  auto storage = ulmo_test::load_shared("lp/share2b.mps.gz");
  ASSERT_TRUE(storage);
  zr::ulmo::storage_problem sp;
  std::string err;
  ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
  simplex_options o;
  o.dual = true;
  o.scaling = false;
  o.display_frequency = 1;
  zr::ulmo::engine_internal::simplex_engine s(sp.problem, o, std::chrono::steady_clock::now());
  rt_test::stdout_capture cap;
  const auto r = s.run();
  ASSERT_EQ(r.outcome, simplex_outcome::optimal);
  ASSERT_GT(r.dual_phase_one_iterations + r.dual_phase_two_iterations, 0);
  const auto polished = s.run_polish();
  const auto lines = cap.lines();
  cap.restore();
  EXPECT_EQ(polished.outcome, simplex_outcome::optimal);
  size_t at = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("Polishing the optimum with the primal simplex") != std::string::npos) at = i;
  ASSERT_LT(at, lines.size());
  std::string first;
  for (size_t i = at + 1; i < lines.size() && first.empty(); ++i)
    if (lines[i].find("prim-") != std::string::npos) first = lines[i];
  EXPECT_NE(first.find("|         0 "), std::string::npos) << first;
}

// The primal with scaling on the repro cancelling-equations-lp.mps: its phase-two pivots leave a
// basic value just outside its bound. Phase two does not go back to phase one for it (no primal
// table has a phase-one line after a phase-two line: such returns once repeated without end); the
// driver's check after the run finds the violation and re-optimizes with the dual, and the solve
// ends after a few iterations (the LP has three rows and columns) with an optimum, or a refusal.
// The optimum lies between the exact maximum of the file's doubles, -8.750007633099525, and the
// maximum with each row loosened by its allowance in the user's units (the tolerance and two units
// in the last place of its numbers, 3e-5 beside 1.2e11), -8.749298732546894 (vertex enumeration in
// fractions); tol * |side| allowed -8.0, 0.009 off r1.
TEST(UlmoDriver, PrimalPhaseTwoLeavesBoundViolationsToTheDriversCheck) {
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"},
                      {"log_file_enable", "false"},
                      {"log_console_output_level", "info"},
                      {"ulmo.use_dual_simplex", "false"},
                      {"ulmo.use_scaling", "true"},
                      {"ulmo.iter_display_frequency", "1"},
                      {"ulmo.iteration_limit", "1000000"}}));
  zr::ulmo::simplex_solver s;
  ASSERT_TRUE(s.init());
  auto storage = ulmo_test::load_shared("repro/cancelling-equations-lp.mps");
  ASSERT_TRUE(storage);
  ASSERT_TRUE(s.load_from_storage(storage));
  rt_test::stdout_capture cap;
  const zr::result_status st = s.solve();
  const auto lines = cap.lines();
  cap.restore();
  EXPECT_TRUE(rt_test::contains(lines, "Re-optimizing with dual simplex ..."));
  bool in_phase_two = false;
  for (const std::string& l : lines) {
    if (l.find("|=====") != std::string::npos) in_phase_two = false;
    if (l.find("prim-2 |") != std::string::npos) in_phase_two = true;
    EXPECT_FALSE(in_phase_two && l.find("prim-1 |") != std::string::npos) << l;
  }
  EXPECT_NE(s.result.outcome, simplex_outcome::iteration_limit);
  EXPECT_LT(s.result.phase_one_iterations + s.result.phase_two_iterations, 1000);
  if (st == zr::result_status::optimum) {
    const double objective = zr::ulmo::storage_objective(s.problem, s.result);
    EXPECT_GE(objective, -8.750007633099525 - 1e-6 * 8.75);
    EXPECT_LE(objective, -8.749298732546894);
  } else {
    EXPECT_EQ(st, zr::result_status::error);
  }
}

// scaled-twin-rows-unbounded-lp.mps: rows r0 and r2 are r3 and r1 times 1e9, sides too. The dual's
// phase one leaves dual infeasibilities, and the primal's phase one then pivots on an entry that only
// round-off made non-zero: the basis turns singular. The primal repairs it, prices with weights of the
// repaired basis, and the one run ends unbounded with a ray that keeps every row and bound and
// lowers the cost.
TEST(UlmoDriver, PrimalRepairsASingularBasis) {
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_output_level", "info"}}));
  auto storage = ulmo_test::load_shared("repro/scaled-twin-rows-unbounded-lp.mps");
  ASSERT_TRUE(storage);
  zr::ulmo::storage_problem sp;
  std::string err;
  ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
  const lp_problem& p = sp.problem;
  simplex_options o;
  o.scaling = false;
  zr::ulmo::engine_internal::simplex_engine s(p, o, std::chrono::steady_clock::now());
  rt_test::stdout_capture cap;
  const auto r = s.run();
  const auto lines = cap.lines();
  cap.restore();
  EXPECT_TRUE(rt_test::contains(lines, "Repaired singular basis"));
  ASSERT_EQ(r.outcome, simplex_outcome::unbounded);
  ASSERT_EQ(r.ray.size(), static_cast<size_t>(p.cols));
  double gain = 0.0;
  for (int32_t j = 0; j < p.cols; ++j) {
    gain += p.cost[j] * r.ray[j];
    if (std::isfinite(p.col_lower[j])) EXPECT_GE(r.ray[j], -1e-12) << j;
    if (std::isfinite(p.col_upper[j])) EXPECT_LE(r.ray[j], 1e-12) << j;
  }
  EXPECT_LT(gain, -1e-6);
  std::vector<double> move(p.rows, 0.0), size(p.rows, 0.0);
  for (int32_t j = 0; j < p.cols; ++j)
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
      move[p.a.index[e]] += p.a.value[e] * r.ray[j];
      size[p.a.index[e]] += std::fabs(p.a.value[e] * r.ray[j]);
    }
  for (int32_t i = 0; i < p.rows; ++i) {
    if (std::isfinite(p.row_lower[i])) EXPECT_GE(move[i], -1e-9 * size[i]) << i;
    if (std::isfinite(p.row_upper[i])) EXPECT_LE(move[i], 1e-9 * size[i]) << i;
  }
}

}  // namespace

}  // namespace ulmo_driver_test
