// The manager road: the real ULMO family solving a file or a storage and handing back its solution.
#include <chrono>

#include "factory/base_factory.hpp"
#include "framework/i_param_manager.hpp"
#include "ulmo/ulmo_algorithm.hpp"
#include "ulmo/ulmo_param.hpp"
#include "ulmo/storage_problem.hpp"
#include "model/lp_solution.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_road_test {

namespace {

using zr::algorithm_type;

const std::map<std::string, std::string> quiet = {{"c", "(no)"}, {"log_file_enable", "false"}};

std::string unpacked(const std::string& rel) {
  auto s = ulmo_test::load_shared(rel);  // unpacks into the temporary folder
  return (ulmo_test::temp_dir() / std::filesystem::path(rel).stem()).string();
}

// The manager started on a file of tests/data/repro with the given method and scaling.
void start_on_repro(zr::base_factory& m, const std::string& file, const char* dual, const char* scaling = "false") {
  auto params = quiet;
  params["ulmo.algorithm_enable"] = "true";
  params["ulmo.use_dual_simplex"] = dual;
  params["ulmo.use_scaling"] = scaling;
  params["input_lp_file"] = ulmo_test::data_dir() + "/repro/" + file;
  ASSERT_TRUE(m.init(params));
}

TEST(UlmoRoad, FileThroughManagerGivesAValidOptimum) {
  zr::base_factory m;
  auto params = quiet;
  params["ulmo.algorithm_enable"] = "true";
  params["input_lp_file"] = unpacked("lp/adlittle.mps.gz");
  ASSERT_TRUE(m.init(params));
  EXPECT_EQ(m.run(), 30);
  auto sol = m.get_lp_solution(algorithm_type::ulmo);
  ASSERT_TRUE(sol);
  EXPECT_TRUE(sol->is_valid());
  EXPECT_NEAR(sol->get_objective_value(), 225494.9632, 1e-6 * 225494.9632);
  auto* pm = m.get_root()->param_manager();
  EXPECT_EQ(pm->get_inverse_param("ulmo.statistics_dir"), 355u);
  EXPECT_EQ(pm->get_string(zr::ulmo::pid::feasibility_rule), "steepest_edge");
}

zr::lp::lp_storage small_storage(double rhs_low, double cost) {
  // min cost*x + y  s.t. x + y >= rhs_low, x - y <= 1, x, y >= 0
  zr::lp::lp_storage s;
  s.add_var("x");
  s.add_var("y");
  s.set_var_as_positive(0);
  s.set_var_as_positive(1);
  s.add_row("r1", zr::lp::ineq_type::greater_equal, rhs_low, zr::lp::c_infinity);
  s.add_row("r2", zr::lp::ineq_type::less_equal, -zr::lp::c_infinity, 1.0);
  s.add_cell(0, 0, 1.0);
  s.add_cell(0, 1, 1.0);
  s.add_cell(1, 0, 1.0);
  s.add_cell(1, 1, -1.0);
  if (cost != 0.0) {
    s.update_objective_size(2);
    s.add_objective_item(0, cost);
    s.add_objective_item(1, 1.0);
  }
  return s;
}

TEST(UlmoRoad, StorageStatusesAndValidity) {
  struct { const char* name; double rhs, cost; int status; bool valid; double obj; } cases[] = {
      {"optimum", 2.0, 2.0, 30, true, 2.0},  // x = 0, y = 2
      // A storage without an objective list is not used, and no LP file is named.
      {"feasibility (empty objective)", 2.0, 0.0, 101, false, 0.0},
      {"unbounded", 2.0, -3.0, 22, false, 0.0},
  };
  // The algorithm and pricing parameters select the method; every pair must agree.
  for (const auto& c : cases)
  for (const char* dual : {"true", "false"})
  for (const char* rule : {"steepest_edge", "devex", "Dantzig"}) {
    SCOPED_TRACE(testing::Message() << c.name << " dual " << dual << " rule " << rule);
    zr::base_factory m;
    auto params = quiet;
    params["ulmo.algorithm_enable"] = "true";
    params["ulmo.use_dual_simplex"] = dual;
    params["ulmo.optimization_rule"] = rule;
    params["ulmo.feasibility_rule"] = rule;
    ASSERT_TRUE(m.init(params));
    auto storage = std::make_shared<zr::lp::lp_storage>(small_storage(c.rhs, c.cost));
    m.set_input_lp_storage(storage);
    EXPECT_EQ(m.run(), c.status);
    auto sol = m.get_lp_solution(algorithm_type::ulmo);
    if (c.status == 101) {
      EXPECT_FALSE(sol);
      continue;
    }
    ASSERT_TRUE(sol);
    EXPECT_EQ(sol->is_valid(), c.valid);
    if (c.valid && c.cost != 0.0) {
      EXPECT_NEAR(sol->get_objective_value(), c.obj, 1e-9);
    }
    if (c.valid) {
      const double x = sol->get_x(0), y = sol->get_x(1);
      EXPECT_GE(x + y, c.rhs - 1e-9);
      EXPECT_LE(x - y, 1.0 + 1e-9);
    }
  }
}

// x + y >= 3 with x, y in [0, 1]: no point. The primal's phase one ends infeasible and the
// dual's phase two finds the row it cannot repair; the driver's lines on the way must not
// withdraw the answer (an error line would).
TEST(UlmoRoad, InfeasibleModelAnswersInfeasibleByEitherMethod) {
  for (const char* dual : {"true", "false"}) {
    SCOPED_TRACE(dual);
    zr::base_factory m;
    auto params = quiet;
    params["ulmo.algorithm_enable"] = "true";
    params["ulmo.use_dual_simplex"] = dual;
    ASSERT_TRUE(m.init(params));
    auto storage = std::make_shared<zr::lp::lp_storage>();
    storage->add_var("x");
    storage->add_var("y");
    storage->set_var_bound_info(0, 0.0, 1.0);
    storage->set_var_bound_info(1, 0.0, 1.0);
    storage->add_row("r1", zr::lp::ineq_type::greater_equal, 3.0, zr::lp::c_infinity);
    storage->add_cell(0, 0, 1.0);
    storage->add_cell(0, 1, 1.0);
    storage->update_objective_size(2);
    storage->add_objective_item(0, 1.0);
    storage->add_objective_item(1, 1.0);
    m.set_input_lp_storage(storage);
    EXPECT_EQ(m.run(), 20);
  }
}

// Infeasible models that miss a row by little beside a free column with a cost:
// - F8: max x0 (free, in no row) with 3e9 x1 >= 7500000005.5 and x1 fixed at 2.5: the row misses its
//   side by 5.5, far within any relative tolerance of its terms, yet no point meets it;
// - fixed columns at 1 and 2.5 with terms of 5e6 to 3e9 whose sides carry their parts (to 7.5e9), the
//   rest of the rows infeasible by a margin of units (glpsol --exact on the model with the fixed
//   columns moved into the sides: infeasible);
// - 1e9 x1 >= 1 and x1 <= 0 (free x1): a gap of 1e-9, which a point within the tolerances bridges,
//   beside free columns whose costs give rays.
// Every method and scaling answers infeasible, never unbounded by the ray the free columns offer.
TEST(UlmoRoad, InfeasibleByLittleBesideAFreeRay) {
  for (const char* file : {"F8_infeasible_with_free_ray.mps", "fixed-columns-carry-the-sides.mps",
                           "row-gap-of-1e-9-beside-a-ray.mps"})
    for (const char* dual : {"true", "false"})
      for (const char* scaling : {"false", "true"}) {
        SCOPED_TRACE(testing::Message() << file << " dual " << dual << " scaling " << scaling);
        zr::base_factory m;
        start_on_repro(m, file, dual, scaling);
        EXPECT_EQ(m.run(), 20);
      }
}

// A badly scaled model (cells 1 to 9e8; glpsol --exact: unbounded) on which the dual simplex without
// scaling cycles in phase one, seven pivots round and round: the run ends, unbounded or refused, and
// never with another verdict.
TEST(UlmoRoad, DualPhaseOneThatCyclesEnds) {
  zr::base_factory m;
  start_on_repro(m, "dual-phase-one-cycle.mps", "true");
  const int status = m.run();
  EXPECT_TRUE(status == 22 || status == 101) << status;
}

// x = 0 or 2 <= x <= 5 (semi-continuous), y <= 1, x + y <= 1.5, min -x - y: the continuous relaxation
// x in [0, 5] has its optimum -1.5 on the row (a box [2, 5] would leave no point).
TEST(UlmoRoad, SemiContinuousColumnSpansZeroInTheRelaxation) {
  for (const char* dual : {"true", "false"}) {
    SCOPED_TRACE(dual);
    zr::base_factory m;
    start_on_repro(m, "F1_ulmo_semicont.mps", dual);
    EXPECT_EQ(m.run(), 30);
    auto sol = m.get_lp_solution(algorithm_type::ulmo);
    ASSERT_TRUE(sol);
    const double x = sol->get_x(0), y = sol->get_x(1);
    EXPECT_EQ(sol->get_objective_value(), -1.5);
    EXPECT_GE(x, 0.0);
    EXPECT_LE(x, 5.0);
    EXPECT_GE(y, 0.0);
    EXPECT_LE(y, 1.0);
    EXPECT_EQ(x + y, 1.5);
  }
  // The bounds of a semi-continuous column in the relaxation: from min(0, l) to max(0, u); crossed
  // bounds leave the column only 0.
  const struct { double lo, up, relaxed_lo, relaxed_up; } boxes[] = {
      {2, 5, 0, 5}, {-3, -1, -3, 0}, {-2, 4, -2, 4}, {0, 7, 0, 7}, {10, 3, 0, 0}, {-1, -5, 0, 0}};
  for (const auto& b : boxes) for (const bool integer : {false, true}) {
    zr::lp::lp_storage s;
    s.add_var("x");
    s.set_var_bound_info(0, b.lo, b.up);
    if (integer)
      s.set_var_as_semi_int(0);
    else
      s.set_var_as_semi(0);
    s.add_row("r", zr::lp::ineq_type::less_equal, -zr::lp::c_infinity, 1.0);
    s.add_cell(0, 0, 1.0);
    zr::ulmo::storage_problem sp;
    std::string err;
    ASSERT_TRUE(zr::ulmo::build_problem(s, sp, err)) << err;
    EXPECT_EQ(sp.problem.col_lower[0], b.relaxed_lo) << b.lo;
    EXPECT_EQ(sp.problem.col_upper[0], b.relaxed_up) << b.up;
    EXPECT_TRUE(sp.has_integers);
  }
}

TEST(UlmoRoad, IterationLimitEndsWithTimeoutAndNoValidSolution) {
  for (const char* dual : {"true", "false"}) {
  SCOPED_TRACE(dual);
  zr::base_factory m;
  auto params = quiet;
  params["ulmo.algorithm_enable"] = "true";
  params["ulmo.use_dual_simplex"] = dual;
  params["ulmo.iteration_limit"] = "3";
  params["input_lp_file"] = unpacked("lp/share2b.mps.gz");
  ASSERT_TRUE(m.init(params));
  EXPECT_EQ(m.run(), 102);
  auto sol = m.get_lp_solution(algorithm_type::ulmo);
  ASSERT_TRUE(sol);
  EXPECT_FALSE(sol->is_valid());
  // The point the limit stops at breaks the model's rows: marked valid, its values would be
  // handed back as a solution.
  auto storage = ulmo_test::load_shared("lp/share2b.mps.gz");
  ASSERT_TRUE(storage);
  zr::ulmo::storage_problem sp;
  std::string err;
  ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
  const auto& p = sp.problem;
  std::vector<double> act(p.rows, 0.0);
  for (int32_t j = 0; j < p.cols; ++j)
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) act[p.a.index[e]] += p.a.value[e] * sol->get_x(j);
  double miss = 0.0;
  for (int32_t i = 0; i < p.rows; ++i) miss = std::max({miss, p.row_lower[i] - act[i], act[i] - p.row_upper[i]});
  EXPECT_GT(miss, 1e-3);
  }
}

TEST(UlmoRoad, IterationLimitEndsARunThatARestartedMethodWouldNeverEnd) {
  // A limit that only stopped each run of a method, the same method starting again where it
  // stopped, never ends nesm at 3: the dual's phase two steps between two bases, each run's
  // pivots undone by the next (the solve takes 0.2 s without a limit). The time limit only
  // keeps that fault from hanging the test.
  zr::base_factory m;
  auto params = quiet;
  params["ulmo.algorithm_enable"] = "true";
  params["ulmo.iteration_limit"] = "3";
  params["ulmo.time_limit"] = "8";
  params["input_lp_file"] = unpacked("lp/nesm.mps.gz");
  ASSERT_TRUE(m.init(params));
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(m.run(), 102);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 4.0);
}

TEST(UlmoRoad, FactorizationScalingAndCrashWordsReachTheSolver) {
  struct {
    const char* update;
    const char* crash;
    const char* scaling;
    zr::ulmo::lu_update rule;
    bool crash_on;
    int status;
  } cases[] = {
      {"FORREST_TOMLIN", "triang", "true", zr::ulmo::lu_update::forrest_tomlin, true, 30},
      {"ft", "Triangular", "false", zr::ulmo::lu_update::forrest_tomlin, true, 30},
      {"product_form", "none", "true", zr::ulmo::lu_update::product_form, false, 30},
      {"PF", "maros", "false", zr::ulmo::lu_update::product_form, false, 30},
      {"mpf", "bixby", "true", zr::ulmo::lu_update::middle_product_form, false, 30},
      {"Middle_Product_Form", "none", "false", zr::ulmo::lu_update::middle_product_form, false, 30},
      {"lu", "none", "false", zr::ulmo::lu_update::product_form, false, 30},  // any other word
      // Not built: its first update fails the solve.
      {"apf", "none", "true", zr::ulmo::lu_update::alternative_product_form, false, 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.update);
    zr::base_factory m;
    auto params = quiet;
    params["ulmo.algorithm_enable"] = "true";
    params["ulmo.update_basis_rule"] = c.update;
    params["ulmo.initial_basis_rule"] = c.crash;
    params["ulmo.use_scaling"] = c.scaling;
    params["input_lp_file"] = unpacked("lp/adlittle.mps.gz");
    ASSERT_TRUE(m.init(params));
    zr::ulmo::simplex_solver probe;
    ASSERT_TRUE(probe.init());
    EXPECT_EQ(probe.options.update_rule, c.rule);
    EXPECT_EQ(probe.options.initial_rule == zr::ulmo::initial_basis::triangular, c.crash_on);
    EXPECT_EQ(probe.options.scaling, std::string(c.scaling) == "true");
    EXPECT_EQ(probe.options.scale_method, zr::ulmo::scaling_method::curtis_reid);
    EXPECT_EQ(m.run(), c.status);
    if (c.status != 30) continue;
    auto sol = m.get_lp_solution(algorithm_type::ulmo);
    ASSERT_TRUE(sol);
    EXPECT_TRUE(sol->is_valid());
    EXPECT_NEAR(sol->get_objective_value(), 225494.9632, 1e-6 * 225494.9632);
  }
}

}  // namespace

}  // namespace ulmo_road_test
