// The optional paths of the dual simplex (clean-up levels, less-infeasible DSE, cost scaling, the
// switch from steepest edge to Devex) and the primal simplex's phase-1 ratio test and bound shifting,
// each on a table of LPs and each answer checked by its certificate.
#include <algorithm>
#include <functional>
#include <random>

#include "vavo_test_util.hpp"

namespace vavo_simplex_paths_test {

namespace {

using vavo::HgModelStatus;

void expectCertifiedOptimum(const vavo_test::lp_run& run, const vavo::HgLp& lp, const std::string& rel) {
  ASSERT_EQ(run.model_status, HgModelStatus::kOptimal);
  double expected = 0;
  if (vavo_test::known_answer(rel, expected)) {
    EXPECT_NEAR(run.info.objective_function_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  }
  EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), run.solution.col_value.data(),
                                      run.solution.row_dual.data()));
}

bool loadLp(const std::string& rel, vavo::HgLp& lp) {
  auto storage = vavo_test::load_shared(rel);
  return storage && vavo_test::to_hglp(*storage, lp);
}

// A min-cost flow on a random graph: every entry is +-1 and every column has two, the kind of LP
// for which the dual simplex chooses rows by absolute rather than squared infeasibilities. The
// supplies come from a flow within the capacities, so the LP is feasible and bounded.
vavo::HgLp flowLp(int nodes, int arcs, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> node(0, nodes - 1), cap(5, 40), cost(1, 30);
  vavo::HgLp lp;
  lp.num_row_ = nodes;
  std::vector<double> supply(nodes, 0.0);
  auto& a = lp.a_matrix_;
  a.num_row_ = nodes;
  a.start_.assign(1, 0);
  auto arc = [&](int from, int to) {
    const double upper = cap(rng);
    const double flow = std::uniform_int_distribution<int>(0, static_cast<int>(upper))(rng);
    supply[from] += flow;
    supply[to] -= flow;
    lp.col_cost_.push_back(cost(rng));
    lp.col_lower_.push_back(0);
    lp.col_upper_.push_back(upper);
    a.index_.push_back(std::min(from, to));
    a.value_.push_back(from < to ? 1 : -1);
    a.index_.push_back(std::max(from, to));
    a.value_.push_back(from < to ? -1 : 1);
    a.start_.push_back(static_cast<int>(a.index_.size()));
  };
  for (int v = 1; v < nodes; v++) arc(node(rng) % v, v);  // a spanning tree
  for (int k = nodes - 1; k < arcs; k++) {
    const int from = node(rng), to = node(rng);
    if (from != to) arc(from, to);
  }
  lp.num_col_ = static_cast<int>(lp.col_cost_.size());
  a.num_col_ = lp.num_col_;
  lp.row_lower_ = supply;
  lp.row_upper_ = supply;
  return lp;
}

struct PathSetting {
  const char* name;
  std::function<void(vavo::HgOptions&)> apply;
};

const std::vector<PathSetting>& dualPaths() {
  static const std::vector<PathSetting> table = {
      {"clean-up level 0", [](vavo::HgOptions& o) { o.max_dual_simplex_cleanup_level = 0; }},
      {"clean-up level 2", [](vavo::HgOptions& o) { o.max_dual_simplex_cleanup_level = 2; }},
      {"phase-1 clean-up level 0", [](vavo::HgOptions& o) { o.max_dual_simplex_phase1_cleanup_level = 0; }},
      {"phase-1 clean-up level 1", [](vavo::HgOptions& o) { o.max_dual_simplex_phase1_cleanup_level = 1; }},
      {"less-infeasible DSE off", [](vavo::HgOptions& o) { o.less_infeasible_DSE_check = false; }},
      {"less-infeasible DSE check only", [](vavo::HgOptions& o) { o.less_infeasible_DSE_choose_row = false; }},
  };
  return table;
}

// What a setting did on one LP, so that the table can show each path was taken somewhere.
struct PathUse {
  bool cleaned_up = false;
};

PathUse solveWithSetting(const vavo::HgLp& original, const std::string& rel, const PathSetting& s) {
  SCOPED_TRACE(rel + ": " + s.name);
  vavo::HgLp lp = original;
  vavo_test::lp_run run;
  run.options.simplex_strategy = vavo::kSimplexStrategyDual;
  s.apply(run.options);
  run.solve(lp);
  expectCertifiedOptimum(run, lp, rel);
  return {run.ekk.dual_simplex_cleanup_level_ > 0};
}

// Every LP of the test data (the long ones with PLIVEX_VAVO_ALL_LPS=1) under each dual path.
TEST(VavoSimplexPaths, DualPathsReachTheOptimumOfEveryLp) {
  std::vector<PathUse> uses(dualPaths().size());
  int lps = 0;
  for (const std::string& rel : vavo_test::test_lps()) {
    vavo::HgLp lp;
    ASSERT_TRUE(loadLp(rel, lp)) << rel;
    lps++;
    for (size_t k = 0; k < dualPaths().size(); k++) {
      const PathUse use = solveWithSetting(lp, rel, dualPaths()[k]);
      uses[k].cleaned_up |= use.cleaned_up;
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  ASSERT_GT(lps, 30);
  // The perturbed optimum needed a clean-up on some LP.
  EXPECT_TRUE(uses[0].cleaned_up && uses[1].cleaned_up);
}

// Flow LPs are candidates for less-infeasible DSE: rows are chosen by absolute infeasibilities
// when the option allows it, by squared ones otherwise; both reach the optimum.
TEST(VavoSimplexPaths, LessInfeasibleDseOnFlowLps) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const vavo::HgLp original = flowLp(60, 240, seed);
    for (bool choose_row : {true, false}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (choose_row ? " absolute" : " squared"));
      vavo::HgLp lp = original;
      vavo_test::lp_run run;
      run.options.simplex_strategy = vavo::kSimplexStrategyDual;
      run.options.less_infeasible_DSE_choose_row = choose_row;
      run.solve(lp);
      expectCertifiedOptimum(run, lp, "");
      EXPECT_GT(run.info.simplex_iteration_count, 10);
      EXPECT_EQ(run.ekk.info_.store_squared_primal_infeasibility, !choose_row);
    }
  }
}

// New row bounds, feasible for a point near the optimum x: the optimal basis stays dual feasible but
// its values break their bounds, so the dual simplex goes on from it with its kept weights.
void moveRowBounds(vavo::HgLp& lp, const std::vector<double>& x, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> y = x;
  for (int j = 0; j < lp.num_col_; j++) {
    const double room = std::min(1.0, lp.col_upper_[j] - x[j]);
    if (room > 0 && u(rng) < 0.3) y[j] += u(rng) * room;
  }
  const vavo::HgSparseMatrix& a = lp.a_matrix_;
  for (int j = 0; j < lp.num_col_; j++)
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
      const int i = a.index_[e];
      const double change = a.value_[e] * (y[j] - x[j]);
      if (lp.row_lower_[i] > -vavo::kHgInf) lp.row_lower_[i] += change;
      if (lp.row_upper_[i] < vavo::kHgInf) lp.row_upper_[i] += change;
    }
}

// A dual solve to the optimum, then a warm one after moveRowBounds, with the kept steepest-edge
// weights multiplied by plant (1 keeps them): whether the warm solve switched to Devex.
bool warmSolveSwitchesToDevex(const std::string& rel, double plant) {
  SCOPED_TRACE(rel + " weights times " + std::to_string(plant));
  vavo::HgLp lp;
  EXPECT_TRUE(loadLp(rel, lp));
  vavo_test::lp_run run;
  run.options.simplex_strategy = vavo::kSimplexStrategyDual;
  // Steepest edge that may switch to Devex (the default choice).
  run.options.simplex_dual_edge_weight_strategy = vavo::kSimplexEdgeWeightStrategyChoose;
  run.solve(lp);
  expectCertifiedOptimum(run, lp, rel);
  EXPECT_TRUE(run.ekk.status_.has_dual_steepest_edge_weights);
  // A switch sets up the Devex framework, which marks the basic variables 1: a switch of this solve
  // (dense DSE) is not the one looked for.
  std::vector<int>& devex_index = run.ekk.info_.devex_index_;
  std::fill(devex_index.begin(), devex_index.end(), 0);
  const int iterations = run.info.simplex_iteration_count;
  moveRowBounds(lp, run.solution.col_value, 7);
  for (double& w : run.ekk.dual_edge_weight_) w *= plant;
  run.solve(lp);
  EXPECT_EQ(run.model_status, HgModelStatus::kOptimal);
  EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), run.solution.col_value.data(),
                                      run.solution.row_dual.data()));
  EXPECT_GE(run.info.simplex_iteration_count, iterations);
  return std::count(devex_index.begin(), devex_index.end(), 1) > 0;
}

// Steepest-edge weights planted far from the true ones (1e20 times) before a warm dual solve: on
// many LPs the weight errors seen at CHUZR make the solve switch to Devex, and every LP still reaches
// its optimum. On a few where it switches, the same warm solve with the kept weights does not.
TEST(VavoSimplexPaths, BadSteepestEdgeWeightsSwitchToDevex) {
  int switched = 0, lps = 0;
  for (const std::string& rel : vavo_test::test_lps()) {
    switched += warmSolveSwitchesToDevex(rel, 1e20);
    lps++;
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_GT(switched, lps / 3);
  for (const char* rel : {"lp/25fv47.mps.gz", "lp/e226.mps.gz", "lp/sctap2.mps.gz", "lp/ship08l.mps.gz"}) {
    EXPECT_TRUE(warmSolveSwitchesToDevex(rel, 1e20)) << rel;
    EXPECT_FALSE(warmSolveSwitchesToDevex(rel, 1)) << rel;
  }
}

// Starts far from feasible: the phase-1 ratio test that walks over the breakpoints of the sum of
// infeasibilities needs fewer iterations than the test of the phase-1 costs alone, which stops at
// the first breakpoint. Counted over the table: on a single LP the count follows the random draws
// of tie-breaking and perturbation too, and with other seeds a different LP of the table is the one
// where stopping at the first breakpoint happens to be shorter.
TEST(VavoSimplexPaths, PrimalPhaseOneBreakpointsSaveIterations) {
  int breakpoint_total = 0, first_total = 0;
  for (const char* rel : {"lp/beaconfd.mps.gz", "lp/boeing1.mps.gz", "lp/bore3d.mps.gz", "lp/forplan.mps.gz",
                          "lp/lotfi.mps.gz", "lp/e226.mps.gz", "lp/scsd1.mps.gz", "lp/sctap2.mps.gz",
                          "lp/stocfor2.mps.gz", "lp/maros.mps.gz", "lp/scfxm2.mps.gz"}) {
    vavo::HgLp original;
    ASSERT_TRUE(loadLp(rel, original));
    int iterations[2];
    for (bool first_only : {false, true}) {
      SCOPED_TRACE(std::string(rel) + (first_only ? " first breakpoint" : " breakpoints"));
      vavo::HgLp lp = original;
      vavo_test::lp_run run;
      run.options.simplex_strategy = vavo::kSimplexStrategyPrimal;
      run.ekk.primal_phase1_first_breakpoint_only_ = first_only;
      run.solve(lp);
      expectCertifiedOptimum(run, lp, rel);
      iterations[first_only] = run.ekk.info_.primal_phase1_iteration_count;
      ASSERT_GT(iterations[first_only], 0);
    }
    breakpoint_total += iterations[0];
    first_total += iterations[1];
  }
  EXPECT_LT(breakpoint_total, 0.7 * first_total);
}

// The synthetic clock: once the solves since a factorization have cost as much as it did (and 50
// updates are done), the serial dual and the primal refactorize before the update limit. Both
// reach the certified optimum of scfxm2.
TEST(VavoSimplexPaths, SyntheticClockRefactorizesTheDualAndThePrimal) {
  for (int strategy : {vavo::kSimplexStrategyDual, vavo::kSimplexStrategyPrimal}) {
    SCOPED_TRACE(strategy);
    vavo::HgLp lp;
    ASSERT_TRUE(loadLp("lp/scfxm2.mps.gz", lp));
    vavo_test::lp_run run;
    run.options.simplex_strategy = strategy;
    run.options.analysis_level = 2;
    run.solve(lp);
    expectCertifiedOptimum(run, lp, "lp/scfxm2.mps.gz");
    EXPECT_GT(run.ekk.analysis_.num_invert_by_reason[vavo::kRebuildReasonSyntheticClockSaysInvert], 0);
  }
}

// Without bound perturbation the primal simplex still shifts bounds that basic values overstep;
// the clean-up at the optimum removes every shift and the answer is optimal for the LP's own bounds.
// grow22 with random seed 2 ends after 50 updates at basic values near 1e6: a refactorization skipped
// on the sampled solve error alone left them 1.8e-6 off a row.
TEST(VavoSimplexPaths, PrimalBoundShiftsAreRemoved) {
  struct Case {
    const char* rel;
    int seed;
  };
  int shifted = 0;
  for (const Case& c : std::vector<Case>{{"lp/scfxm2.mps.gz", 0}, {"lp/ship04l.mps.gz", 0}, {"lp/bnl1.mps.gz", 0},
                                         {"lp/grow22.mps.gz", 0}, {"lp/grow22.mps.gz", 2}, {"lp/capri.mps.gz", 0},
                                         {"lp/e226.mps.gz", 0}, {"lp/25fv47.mps.gz", 0}, {"lp/pilot.mps.gz", 0}}) {
    const char* rel = c.rel;
    for (double perturbation : {0.0, 1.0}) {
      SCOPED_TRACE(std::string(rel) + " seed " + std::to_string(c.seed) + " perturbation " +
                   std::to_string(perturbation));
      vavo::HgLp lp;
      ASSERT_TRUE(loadLp(rel, lp));
      vavo_test::lp_run run;
      run.options.simplex_strategy = vavo::kSimplexStrategyPrimal;
      run.options.random_seed = c.seed;
      run.options.primal_simplex_bound_perturbation_multiplier = perturbation;
      run.solve(lp);
      expectCertifiedOptimum(run, lp, rel);
      shifted += run.ekk.num_primal_bound_shift_ > 0;
      const vavo::HgSimplexInfo& info = run.ekk.info_;
      EXPECT_FALSE(info.bounds_shifted || info.bounds_perturbed);
      for (double s : info.workLowerShift_) ASSERT_EQ(s, 0.0);
      for (double s : info.workUpperShift_) ASSERT_EQ(s, 0.0);
    }
  }
  EXPECT_GT(shifted, 2);
}


// The badly scaled fixtures are feasible by construction (an integer point meets every row), so an
// Infeasible answer is wrong whatever the method. Solved without scaling, round-off on values near
// 1e10 can leave the primal's phase 1 at a tiny infeasibility that nothing separates: that ends
// open, never Infeasible.
TEST(VavoSimplexPaths, FeasibleBadlyScaledLpsAreNeverInfeasible) {
  for (const char* rel : {"lp/scaled/rand004.mps", "lp/scaled/rand030.mps", "lp/scaled/rand111.mps",
                          "lp/scaled/rand124.mps", "lp/scaled/rand151.mps", "lp/scaled/rand230.mps",
                          "lp/scaled/rand240.mps", "lp/scaled/rand249.mps", "lp/scaled/rand299.mps"}) {
    vavo::HgLp original;
    ASSERT_TRUE(loadLp(rel, original)) << rel;
    for (int strategy : {vavo::kSimplexStrategyDual, vavo::kSimplexStrategyPrimal})
      for (int scale : {0, 2}) {
        SCOPED_TRACE(std::string(rel) + " strategy " + std::to_string(strategy) + " scale " + std::to_string(scale));
        vavo::HgLp lp = original;
        vavo_test::lp_run run;
        run.options.simplex_strategy = strategy;
        run.options.simplex_scale_strategy = scale;
        run.solve(lp);
        EXPECT_NE(run.model_status, HgModelStatus::kInfeasible);
      }
  }
}

// A primal solve that ends Infeasible keeps its work duals, one per column and row, in the engine's
// record of phase-1 duals; a solve that ends optimal writes none. x1 + 2 x2 >= 20 with both in [0, 4]
// reaches 12 at most.
TEST(VavoSimplexPaths, PrimalInfeasibleKeepsItsPhaseOneDuals) {
  for (double side : {20.0, 10.0}) {
    SCOPED_TRACE(side);
    vavo::HgLp lp = vavo_test::one_row_lp(side);
    vavo_test::lp_run run;
    run.options.simplex_strategy = vavo::kSimplexStrategyPrimal;
    run.solve(lp);
    if (side > 12) {
      ASSERT_EQ(run.model_status, HgModelStatus::kInfeasible);
      ASSERT_EQ(run.ekk.phase1_dual_.size(), 3u);
      // Both columns sit at the bound that comes closest to the side, each with a phase-1 dual.
      EXPECT_NE(run.ekk.phase1_dual_[0], 0.0);
      EXPECT_NE(run.ekk.phase1_dual_[1], 0.0);
    } else {
      ASSERT_EQ(run.model_status, HgModelStatus::kOptimal);
      EXPECT_TRUE(run.ekk.phase1_dual_.empty());
    }
  }
}

}  // namespace

}  // namespace vavo_simplex_paths_test
