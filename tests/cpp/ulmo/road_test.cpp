// The manager road: the real ULMO family solving a file or a storage and handing back its solution.
#include "factory/base_factory.hpp"
#include "framework/i_param_manager.hpp"
#include "ulmo/ulmo_algorithm.hpp"
#include "ulmo/ulmo_param.hpp"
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
  }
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
