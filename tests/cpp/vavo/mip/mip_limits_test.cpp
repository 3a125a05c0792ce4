// Limits, warm starts and the MIP presolve on its own, through the solver object.
#include <chrono>
#include <functional>
#include <random>

#include "vavo/mip/mip_enumeration.hpp"
#include "vavo/mip/mip_generators.hpp"
#include "vavo/mip/mip_test_util.hpp"
#include "vavo/vavo_test_util.hpp"

namespace vavo_mip_mip_limits_test {

namespace {

using vavo::HgModelStatus;
using vavo::vavo_solver;

vavo::HgLp sharedModel(const std::string& rel) {
  std::string text;
  EXPECT_TRUE(test_files::read_text(vavo_test::data_dir() + "/" + rel, text));
  const std::string path = test_files::write_file(vavo_test::temp_dir() / std::filesystem::path(rel).stem(), text);
  vavo_solver s;
  mip_test::quiet(s);
  EXPECT_NE(s.readModel(path), vavo::HgStatus::Error);
  return s.getLp();
}

TEST(MipLimits, TimeLimitsEndInTimeWithACheckedIncumbentOrNone) {
  // stein45 takes far longer than any of the limits.
  const vavo::HgLp lp = sharedModel("mip/stein45.mps.gz");
  for (double limit : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    vavo_solver s;
    mip_test::quiet(s);
    s.setOptionValue("time_limit", limit);
    s.passModel(lp);
    const auto t0 = std::chrono::steady_clock::now();
    s.run();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(s.getModelStatus(), HgModelStatus::kTimeLimit);
    EXPECT_LE(secs, 1.1 * limit + 0.5);
    if (s.getSolution().value_valid) EXPECT_LE(mip_test::violation(lp, s.getSolution().col_value), 1e-6);
  }
}

TEST(MipLimits, CountLimitsAndTheObjectiveTarget) {
  std::mt19937 rng(4);
  const vavo::HgLp lp = mip_test::generate(mip_test::Family::kAssignment, rng, 40).toLp();
  // The count limits need a search of some nodes: a knapsack that cuts do not close at the root
  // (unlimited, it takes 12 nodes, 6 leaves and 4 improving solutions).
  std::mt19937 knapsackRng(4);
  const vavo::HgLp searched = mip_test::generate(mip_test::Family::kKnapsack, knapsackRng, 60).toLp();
  struct Case {
    const char* option;
    int value;
    std::function<int64_t(const vavo::HgMipSolver&)> count;
  };
  const std::vector<Case> cases = {
      {"mip_max_nodes", 3, [](const vavo::HgMipSolver& m) { return m.nodeCount; }},
      {"mip_max_leaves", 2, [](const vavo::HgMipSolver& m) { return m.mipData->leafCount; }},
      {"mip_max_improving_sols", 1,
       [](const vavo::HgMipSolver& m) { return int64_t{m.mipData->improvingSolutionCount}; }},
      {"none", 0, [](const vavo::HgMipSolver& m) { return m.nodeCount; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    vavo_solver s;
    mip_test::quiet(s);
    if (std::string(c.option) != "none") {
      ASSERT_EQ(s.setOptionValue(c.option, c.value), vavo::HgStatus::Ok);
    }
    // Heuristics and presolve off, so that the search itself meets the limit.
    s.setOptionValue("presolve", "false");
    s.setOptionValue("mip_heuristic_run_feasibility_jump", false);
    s.setOptionValue("mip_heuristic_run_rens", false);
    s.setOptionValue("mip_heuristic_run_root_reduced_cost", false);
    // The MIP solver on the options so set, for the counts the solver object does not report.
    vavo::HgCallback callback;
    vavo::HgSolution start;
    vavo::HgMipSolver mip(callback, s.getOptions(), searched, start);
    mip.run();
    if (mip.solutionObjective < vavo::kHgInf) {
      EXPECT_LE(mip_test::violation(searched, mip.solution), 1e-6);
    }
    if (std::string(c.option) == "none") {
      // Unlimited, the search goes past every limit below.
      EXPECT_EQ(mip.modelStatus, HgModelStatus::kOptimal);
      EXPECT_GT(mip.nodeCount, 3);
      EXPECT_GT(mip.mipData->leafCount, 2);
      EXPECT_GT(mip.mipData->improvingSolutionCount, 1);
      continue;
    }
    // The limit fires at its count: the node count includes the nodes a dive has not yet flushed.
    EXPECT_EQ(mip.modelStatus, HgModelStatus::kSolutionLimit);
    EXPECT_EQ(c.count(mip), c.value);
    // The solver object reports the same status and node count.
    s.passModel(searched);
    s.run();
    EXPECT_EQ(s.getModelStatus(), HgModelStatus::kSolutionLimit);
    EXPECT_EQ(s.getInfo().mip_node_count, mip.nodeCount);
    if (s.getSolution().value_valid) {
      EXPECT_LE(mip_test::violation(searched, s.getSolution().col_value), 1e-6);
    }
  }
  // A target above every feasible objective (minimising) is reached by the first point found.
  vavo_solver s;
  mip_test::quiet(s);
  s.setOptionValue("objective_target", 1e9);
  s.passModel(lp);
  s.run();
  EXPECT_EQ(s.getModelStatus(), HgModelStatus::kObjectiveTarget);
  ASSERT_TRUE(s.getSolution().value_valid);
  EXPECT_LE(mip_test::violation(lp, s.getSolution().col_value), 1e-6);
}

// A point is worth what its integers rounded, the point handed back, are worth: the start (1, 1 - 3e-9, 0)
// of max 1e9 x - 1e9 y + z over 1e9 x - 1e9 y + z <= 3 (x, y binary, z in [0, 2]) is integral within the
// tolerance and worth 3 as it stands, but 0 rounded; taken at 3 it outbid the optimum 2 of every point.
TEST(MipWarmStart, StartIntegralWithinToleranceIsWorthItsRoundedPoint) {
  mip_test::DenseMip p;
  p.a = {{1e9, -1e9, 1}};
  p.rowLower = {-vavo::kHgInf};
  p.rowUpper = {3};
  p.colLower = {0, 0, 0};
  p.colUpper = {1, 1, 2};
  p.cost = {1e9, -1e9, 1};
  p.maximise = true;
  p.type.assign(3, vavo::HgVarType::kInteger);
  const vavo::HgLp lp = p.toLp();
  const mip_test::Brute best = mip_test::bruteForce(p);
  ASSERT_EQ(best.verdict, mip_test::Verdict::kOptimal);
  ASSERT_EQ(best.objective, 2);
  vavo::HgCallback callback;
  vavo::HgOptions options;
  options.output_flag = false;
  options.presolve = "false";
  vavo::HgSolution start;
  start.value_valid = true;
  start.col_value = {1, 1 - 3e-9, 0};
  vavo::HgMipSolver mip(callback, options, lp, start);
  EXPECT_EQ(mip.solutionObjective, 0);  // 1e9 - 1e9 + 0 at the rounded point
  mip.run();
  EXPECT_EQ(mip.modelStatus, HgModelStatus::kOptimal) << vavo::utilModelStatusToString(mip.modelStatus);
  EXPECT_LE(mip_test::violation(lp, mip.solution), 1e-6);
  EXPECT_EQ(mip.solutionObjective, best.objective);
}

// The objective target counts only for a held point that passes the checks: an infeasible start
// (1, 1) of min -x - y, x + y <= 1 over binaries has objective -2, below the target -1.5, and
// taken as it stands would end the run at once "reaching the target" with that point.
TEST(MipLimits, ObjectiveTargetIsNotReachedByAnInfeasibleStart) {
  mip_test::DenseMip p;
  p.a = {{1, 1}};
  p.rowLower = {-vavo::kHgInf};
  p.rowUpper = {1};
  p.colLower = {0, 0};
  p.colUpper = {1, 1};
  p.cost = {-1, -1};
  p.type = {vavo::HgVarType::kInteger, vavo::HgVarType::kInteger};
  const vavo::HgLp lp = p.toLp();
  const mip_test::Brute best = mip_test::bruteForce(p);
  ASSERT_EQ(best.verdict, mip_test::Verdict::kOptimal);
  vavo::HgCallback callback;
  vavo::HgOptions options;
  options.output_flag = false;
  options.objective_target = -1.5;
  options.presolve = "false";
  vavo::HgSolution start;
  start.value_valid = true;
  start.col_value = {1, 1};
  vavo::HgMipSolver mip(callback, options, lp, start);
  ASSERT_LT(mip.solutionObjective, options.objective_target);
  ASSERT_GT(mip.rowViolation, options.mip_feasibility_tolerance);
  mip.run();
  EXPECT_EQ(mip.modelStatus, HgModelStatus::kOptimal) << vavo::utilModelStatusToString(mip.modelStatus);
  EXPECT_LE(mip_test::violation(lp, mip.solution), 1e-6);
  EXPECT_NEAR(mip.solutionObjective, best.objective, 1e-9);
}

TEST(MipWarmStart, FeasibleStartIsAnIncumbentAndAnInfeasibleOneNeverTheAnswer) {
  std::mt19937 rng(8);
  const mip_test::DenseMip p = mip_test::generate(mip_test::Family::kKnapsack, rng, 30);
  const vavo::HgLp lp = p.toLp();
  // Nothing packed is feasible: with no node allowed the answer is at least as good as it.
  std::vector<double> zero(lp.num_col_, 0.0);
  {
    vavo_solver s;
    mip_test::quiet(s);
    s.setOptionValue("mip_max_nodes", 0);
    s.setOptionValue("presolve", "false");
    s.passModel(lp);
    ASSERT_EQ(s.setSolution(vavo::HgSolution{true, false, zero, {}, {}, {}}), vavo::HgStatus::Ok);
    s.run();
    ASSERT_TRUE(s.getSolution().value_valid);
    EXPECT_LE(mip_test::violation(lp, s.getSolution().col_value), 1e-6);
    EXPECT_GE(s.getInfo().objective_function_value, 0.0);
  }
  {
    // Every column at its upper bound breaks the knapsack rows: the answer must be another point.
    std::vector<double> full = p.colUpper;
    vavo_solver s;
    mip_test::quiet(s);
    s.passModel(lp);
    ASSERT_EQ(s.setSolution(vavo::HgSolution{true, false, full, {}, {}, {}}), vavo::HgStatus::Ok);
    s.run();
    EXPECT_EQ(s.getModelStatus(), HgModelStatus::kOptimal);
    ASSERT_TRUE(s.getSolution().value_valid);
    EXPECT_LE(mip_test::violation(lp, s.getSolution().col_value), 1e-6);
  }
}

TEST(MipPresolve, PresolveAlonePostsolvesToAFeasiblePointOfEqualObjective) {
  std::mt19937 rng(12);
  for (mip_test::Family f : {mip_test::Family::kFacility, mip_test::Family::kAssignment, mip_test::Family::kKnapsack}) {
    SCOPED_TRACE(mip_test::familyName(f));
    const vavo::HgLp lp = mip_test::generate(f, rng, 20).toLp();
    vavo_solver direct;
    mip_test::quiet(direct);
    direct.passModel(lp);
    direct.run();
    ASSERT_EQ(direct.getModelStatus(), HgModelStatus::kOptimal);
    const double optimum = direct.getInfo().objective_function_value;
    vavo_solver s;
    mip_test::quiet(s);
    s.passModel(lp);
    ASSERT_NE(s.presolve(), vavo::HgStatus::Error);
    if (s.getModelPresolveStatus() == vavo::HgPresolveStatus::kReducedToEmpty) continue;
    vavo_solver reduced;
    mip_test::quiet(reduced);
    reduced.passModel(s.getPresolvedLp());
    reduced.run();
    ASSERT_EQ(reduced.getModelStatus(), HgModelStatus::kOptimal);
    ASSERT_NE(s.postsolve(reduced.getSolution()), vavo::HgStatus::Error);
    const std::vector<double>& x = s.getSolution().col_value;
    EXPECT_LE(mip_test::violation(lp, x), 1e-6);
    EXPECT_NEAR(mip_test::objective(lp, x), optimum, 1e-6 * std::max(1.0, std::fabs(optimum)));
  }
}

}  // namespace

}  // namespace vavo_mip_mip_limits_test
