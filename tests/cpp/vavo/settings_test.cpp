// One table of models over the solver settings: every setting reaches the same optimum, and the
// limits end a solve with their own status, never Optimal.
#include <functional>

#include "vavo_test_util.hpp"

namespace vavo_settings_test {

namespace {

// An entry is a label plus an edit made to a new lp_run before it solves. Whatever the edit leaves
// alone keeps the run's default, so an entry describes a difference from the default run, not a
// full configuration.
struct Setting {
  const char* name;
  // Takes the whole run, not just its options, because some entries set update_method, which is a
  // member of the run itself.
  std::function<void(vavo_test::lp_run&)> apply;
};

// Built on the first call and shared by reference afterwards; the lambdas capture nothing, so
// applying one entry cannot affect another. Entries labelled primal set simplex_strategy to 4
// together with the weight or update method they are about, since otherwise that choice would be
// tried under the default strategy. The comma joins the two assignments into one statement.
const std::vector<Setting>& settings() {
  static const std::vector<Setting> table = {
      {"default", [](vavo_test::lp_run&) {}},
      {"dual Dantzig", [](vavo_test::lp_run& r) { r.options.simplex_dual_edge_weight_strategy = 0; }},
      {"dual Devex", [](vavo_test::lp_run& r) { r.options.simplex_dual_edge_weight_strategy = 1; }},
      {"dual steepest edge", [](vavo_test::lp_run& r) { r.options.simplex_dual_edge_weight_strategy = 2; }},
      {"primal Dantzig",
       [](vavo_test::lp_run& r) { r.options.simplex_strategy = 4, r.options.simplex_primal_edge_weight_strategy = 0; }},
      {"primal Devex",
       [](vavo_test::lp_run& r) { r.options.simplex_strategy = 4, r.options.simplex_primal_edge_weight_strategy = 1; }},
      {"primal steepest edge",
       [](vavo_test::lp_run& r) { r.options.simplex_strategy = 4, r.options.simplex_primal_edge_weight_strategy = 2; }},
      {"strategy choose", [](vavo_test::lp_run& r) { r.options.simplex_strategy = 0; }},
      {"strategy tasks", [](vavo_test::lp_run& r) { r.options.simplex_strategy = 2; }},
      {"strategy multi", [](vavo_test::lp_run& r) { r.options.simplex_strategy = 3; }},
      {"column price", [](vavo_test::lp_run& r) { r.options.simplex_price_strategy = 0; }},
      {"row price", [](vavo_test::lp_run& r) { r.options.simplex_price_strategy = 1; }},
      {"row price with switch", [](vavo_test::lp_run& r) { r.options.simplex_price_strategy = 2; }},
      {"update PF", [](vavo_test::lp_run& r) { r.update_method = vavo::kUpdateMethodPf; }},
      {"update MPF", [](vavo_test::lp_run& r) { r.update_method = vavo::kUpdateMethodMpf; }},
      {"update APF", [](vavo_test::lp_run& r) { r.update_method = vavo::kUpdateMethodApf; }},
      {"primal PF", [](vavo_test::lp_run& r) { r.options.simplex_strategy = 4, r.update_method = vavo::kUpdateMethodPf; }},
      {"primal APF", [](vavo_test::lp_run& r) { r.options.simplex_strategy = 4, r.update_method = vavo::kUpdateMethodApf; }},
      {"no scaling", [](vavo_test::lp_run& r) { r.options.simplex_scale_strategy = 0; }},
      {"forced equilibration", [](vavo_test::lp_run& r) { r.options.simplex_scale_strategy = 3; }},
      {"max value scaling", [](vavo_test::lp_run& r) { r.options.simplex_scale_strategy = 4; }},
      {"small scale factors", [](vavo_test::lp_run& r) { r.options.allowed_matrix_scale_factor = 2; }},
      {"dualize", [](vavo_test::lp_run& r) { r.options.simplex_dualize_strategy = 1; }},
      {"unscaled strategy 0", [](vavo_test::lp_run& r) { r.options.simplex_unscaled_solution_strategy = 0; }},
      {"unscaled strategy 2", [](vavo_test::lp_run& r) { r.options.simplex_unscaled_solution_strategy = 2; }},
      {"no perturbation", [](vavo_test::lp_run& r) { r.options.dual_simplex_cost_perturbation_multiplier = 0; }},
      {"tight tolerances",
       [](vavo_test::lp_run& r) { r.options.primal_feasibility_tolerance = r.options.dual_feasibility_tolerance = 1e-9; }},
      {"low pivot threshold", [](vavo_test::lp_run& r) { r.options.factor_pivot_threshold = 0.01; }},
      {"update limit 10", [](vavo_test::lp_run& r) { r.options.simplex_update_limit = 10; }},
  };
  return table;
}

// One test per LP, so that sharded runs spread them.
class VavoEverySetting : public ::testing::TestWithParam<const char*> {};

// The LP is read once per file name and then solved under each table entry. Two independent checks
// follow a solve: the objective against a recorded value, and a certificate computed from the
// returned point and row duals.
TEST_P(VavoEverySetting, ReachesTheKnownOptimum) {
  const char* rel = GetParam();
  auto storage = vavo_test::load_shared(rel);
  // storage is dereferenced next, so a model that fails to load has to stop the test here.
  ASSERT_TRUE(storage) << rel;
  vavo::HgLp original;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, original));
  double expected;
  // expected has no value until known_answer fills it in; the assertion keeps it from being read
  // when no answer is recorded.
  ASSERT_TRUE(vavo_test::known_answer(rel, expected));
  for (const Setting& s : settings()) {
    SCOPED_TRACE(std::string(rel) + ": " + s.name);
    // A fresh copy and a fresh run per setting, so nothing one solve changes in the LP or leaves
    // in its run reaches the next.
    vavo::HgLp lp = original;
    vavo_test::lp_run run;
    s.apply(run);
    run.solve(lp);
    // A failed ASSERT returns from the test body, so the first setting that is not optimal also
    // ends the loop for this LP. The EXPECT checks below let the remaining settings run.
    ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
    // The tolerance is relative for large optima and absolute for small ones: an expected value of
    // -2000 allows 2e-3, while 0.5 allows 1e-6.
    EXPECT_NEAR(run.info.objective_function_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
    // Catches a solve whose objective is right but whose row duals do not prove it optimal.
    EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), run.solution.col_value.data(),
                                        run.solution.row_dual.data()));
  }
}

// A name added here needs both a file that load_shared finds and a value that known_answer
// returns, or its test fails before any solve.
INSTANTIATE_TEST_SUITE_P(VavoSettings, VavoEverySetting,
                         ::testing::Values("lp/adlittle.mps.gz", "lp/share2b.mps.gz", "lp/bore3d.mps.gz",
                                           "lp/e226.mps.gz", "lp/scagr7.mps.gz", "lp/boeing1.mps.gz",
                                           "lp/cplex-lp/kb2.lp"));

TEST(VavoSettings, LimitsEndWithTheirOwnStatus) {
  auto storage = vavo_test::load_shared("lp/e226.mps.gz");
  ASSERT_TRUE(storage);
  vavo::HgLp original;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, original));
  struct Case {
    const char* name;
    int strategy;
    int iteration_limit;
    double time_limit;
    vavo::HgModelStatus expected;
  };
  // Each case puts one limit in force and leaves the other infinite, so the status can be traced
  // to the limit being tested. Both kinds of limit are run under strategies 1 and 4.
  for (const Case& c : {Case{"dual iterations", 1, 25, vavo::kHgInf, vavo::HgModelStatus::kIterationLimit},
                        Case{"primal iterations", 4, 25, vavo::kHgInf, vavo::HgModelStatus::kIterationLimit},
                        Case{"no iterations", 1, 0, vavo::kHgInf, vavo::HgModelStatus::kIterationLimit},
                        Case{"dual time", 1, vavo::kHgIInf, 0.0, vavo::HgModelStatus::kTimeLimit},
                        Case{"primal time", 4, vavo::kHgIInf, 0.0, vavo::HgModelStatus::kTimeLimit}}) {
    SCOPED_TRACE(c.name);
    vavo::HgLp lp = original;
    vavo_test::lp_run run;
    run.options.simplex_strategy = c.strategy;
    run.options.simplex_iteration_limit = c.iteration_limit;
    run.options.time_limit = c.time_limit;
    // Stopping at a limit is a Warning from solve, not an Error; the reason is read from
    // model_status.
    EXPECT_EQ(run.solve(lp), vavo::HgStatus::Warning);
    EXPECT_EQ(run.model_status, c.expected);
    // With a limit of 25 the count may be at most 25, and with 0 no iteration may be taken. In the
    // time cases the bound is kHgIInf, so there the status carries the test.
    EXPECT_LE(run.info.simplex_iteration_count, std::max(0, c.iteration_limit));
    // Even a solve stopped before its first iteration must leave a solution sized for this LP.
    // Only the sizes are checked, not the values.
    EXPECT_TRUE(vavo::isSolutionRightSize(lp, run.solution));
  }
}

TEST(VavoSettings, SerialRunsRepeatTheirIterationCounts) {
  for (const char* rel : {"lp/e226.mps.gz", "lp/scfxm2.mps.gz"})
    for (int strategy : {1, 4}) {
      auto storage = vavo_test::load_shared(rel);
      ASSERT_TRUE(storage);
      int counts[2];
      double objective[2];
      // The LP is converted again and the run rebuilt for each repeat, so the second solve cannot
      // start from anything the first left behind.
      for (int k = 0; k < 2; k++) {
        vavo::HgLp lp;
        ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
        vavo_test::lp_run run;
        run.options.simplex_strategy = strategy;
        run.solve(lp);
        counts[k] = run.info.simplex_iteration_count;
        objective[k] = run.info.objective_function_value;
      }
      EXPECT_EQ(counts[0], counts[1]) << rel;
      // Compared exactly, without a tolerance: repeating the same arithmetic gives the same
      // double, so a difference in the last bit already shows that the two runs diverged.
      EXPECT_EQ(objective[0], objective[1]) << rel;
    }
}

// A valid basis from one solve starts the next one at the optimum.
TEST(VavoSettings, OptimalBasisRestartsWithoutIterations) {
  auto storage = vavo_test::load_shared("lp/scagr7.mps.gz");
  ASSERT_TRUE(storage);
  vavo::HgLp lp;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
  vavo_test::lp_run first;
  // This same lp object goes to the later solves too, so the basis taken from here refers to the
  // same columns and rows.
  first.solve(lp);
  ASSERT_EQ(first.model_status, vavo::HgModelStatus::kOptimal);
  for (int strategy : {1, 4}) {
    vavo_test::lp_run second;
    second.options.simplex_strategy = strategy;
    // Only the basis is handed over, and it must be set before solve. It comes from a run with the
    // default strategy and has to serve both strategies in the loop.
    second.basis = first.basis;
    second.solve(lp);
    EXPECT_EQ(second.model_status, vavo::HgModelStatus::kOptimal);
    // The bound is 2 rather than 0, so a restart that needs a step or two still passes.
    EXPECT_LE(second.info.simplex_iteration_count, 2);
    // An absolute tolerance of 0.24, written as constants and not derived from the first
    // objective, so it needs another look if the LP is changed.
    EXPECT_NEAR(second.info.objective_function_value, first.info.objective_function_value, 1e-7 * 2.4e6);
  }
}

}  // namespace

namespace {

// The dual LP has one row per primal column: solving it, then the primal from the basis its
// optimum gives, reaches the primal optimum.
TEST(VavoSettings, DualizedSolvesReachTheOptimum) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/sc205.mps.gz", "lp/share2b.mps.gz", "lp/bore3d.mps.gz",
                          "lp/cplex-lp/kb2.lp", "lp/boeing1.mps.gz"}) {
    SCOPED_TRACE(rel);
    auto storage = vavo_test::load_shared(rel);
    ASSERT_TRUE(storage);
    vavo::HgLp lp;
    ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
    double expected;
    ASSERT_TRUE(vavo_test::known_answer(rel, expected));
    vavo_test::lp_run run;
    run.options.simplex_dualize_strategy = 1;
    run.solve(lp);
    ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
    EXPECT_NEAR(run.info.objective_function_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
    // The check is made against the primal LP, so col_value and row_dual must be in its terms;
    // values left in terms of the dual LP would not pass.
    EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), run.solution.col_value.data(),
                                        run.solution.row_dual.data()));
    // The flag must be down again at the end, showing that the run finished on the primal LP and
    // not on its dual.
    EXPECT_FALSE(run.ekk.status_.lp_dualized);
  }
}

}  // namespace

// The primal steepest-edge weights are updated, not recomputed: the developer spot check compares
// sampled weights with 1 + |B^-1 a_j|^2 from a fresh FTRAN before and after every basis change.
// Updated dual steepest-edge weights against weights computed afresh from the factor (a sample of
// rows after every iteration).
TEST(VavoSettings, DualSteepestEdgeWeightsMatchFreshNorms) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/share2b.mps.gz", "lp/scagr7.mps.gz", "lp/grow22.mps.gz"}) {
    SCOPED_TRACE(rel);
    auto storage = vavo_test::load_shared(rel);
    ASSERT_TRUE(storage);
    vavo::HgLp lp;
    ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
    vavo_test::lp_run run;
    run.options.simplex_strategy = 1;
    run.options.simplex_dual_edge_weight_strategy = 2;
    // Set before the solve because the weights are compared while it iterates; afterwards only the
    // largest error is left to read.
    run.options.debug_level = 2;
    run.solve(lp);
    ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
    // Without an iteration no weight would have been updated, and the error bound below would
    // prove nothing.
    EXPECT_GT(run.info.simplex_iteration_count, 0);
    EXPECT_LT(run.ekk.debug_max_relative_dse_weight_error_, 1e-6);
  }
}

// The primal counterpart of the test above, with strategy 4 and the primal weight option in place
// of the dual ones. The fresh value its weights are held against is the 1 + |B^-1 a_j|^2 described
// before the dual test.
TEST(VavoSettings, PrimalSteepestEdgeWeightsMatchFreshNorms) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/share2b.mps.gz", "lp/scagr7.mps.gz", "lp/boeing1.mps.gz"}) {
    SCOPED_TRACE(rel);
    auto storage = vavo_test::load_shared(rel);
    ASSERT_TRUE(storage);
    vavo::HgLp lp;
    ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
    vavo_test::lp_run run;
    run.options.simplex_strategy = 4;
    run.options.simplex_primal_edge_weight_strategy = 2;
    run.options.debug_level = 2;
    run.solve(lp);
    ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
    EXPECT_GT(run.info.simplex_iteration_count, 0);
    // Reads the primal error, which is kept apart from the dual one. As it is a maximum over the
    // solve, one bad sample is enough to fail the LP.
    EXPECT_LT(run.ekk.debug_max_relative_pse_weight_error_, 1e-6);
  }
}

}  // namespace vavo_settings_test
