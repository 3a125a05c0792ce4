// The MIP driver's run as a whole: every way out of a run ends with one cleanup whose results agree
// with the solve state, the display frequency of the report level, the first-LP timing lines, a
// restart whose presolve finds the model infeasible, and a sub-MIP started without time left.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "../../framework/test_support.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "vavo/mip/mip_enumeration.hpp"
#include "vavo/mip/mip_generators.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace vavo_mip_mip_driver_test {

namespace {

using mip_test::DenseMip;
using vavo::HgModelStatus;
using vavo::HgVarType;

class MipRun : public testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<zr::global_root>(nullptr);
    ASSERT_TRUE(root->init());
    root->log_manager()->set_console_output_level(zr::logs::level_type::info);
  }
  void TearDown() override { root.reset(); }
  std::unique_ptr<zr::global_root> root;
};

// One run of the MIP solver on a model, logging to the console, with a user callback of kind 6
// (the limit check) that asks to stop once `stopWhen` holds.
struct MipSolve {
  vavo::HgCallback callback;
  vavo::HgOptions options;
  vavo::HgSolution start;
  vavo::HgLp lp;
  std::unique_ptr<vavo::HgMipSolver> mip;
  std::string log;
  explicit MipSolve(const vavo::HgLp& model) : lp(model) {
    options.output_flag = true;
    options.log_to_console = true;
  }
  void stopWhen(std::function<bool(const vavo::HgMipSolver&)> condition) {
    callback.user_callback = [this, condition](int type, const std::string&, const vavo::HgCallbackOutput*,
                                               vavo::HgCallbackInput* input, void*) {
      if (type == vavo::kCallbackMipInterrupt && condition(*mip)) input->interrupt_requested = true;
    };
    callback.active[vavo::kCallbackMipInterrupt] = true;
  }
  void go() {
    log_capture capture;
    mip = std::make_unique<vavo::HgMipSolver>(callback, options, lp, start);
    mip->solverName = "driver-test";
    mip->run();
    log = capture.take();
  }
};

vavo::HgLp knapsack(int seed, int size) {
  std::mt19937 rng(seed);
  return mip_test::generate(mip_test::Family::kKnapsack, rng, size).toLp();
}

TEST_F(MipRun, EveryWayOutEndsWithOneCleanupWhoseResultsAgreeWithTheSolve) {
  DenseMip none;  // x + y >= 4 and x + y <= 3 over integers: presolve finds it infeasible
  none.a = {{1, 1}, {1, 1}};
  none.rowLower = {4, -vavo::kHgInf};
  none.rowUpper = {vavo::kHgInf, 3};
  none.colLower = {0, 0};
  none.colUpper = {5, 5};
  none.cost = {1, 1};
  none.type = {HgVarType::kInteger, HgVarType::kInteger};
  struct Case {
    const char* name;
    vavo::HgLp lp;
    std::function<void(MipSolve&)> set;
    HgModelStatus status;
  };
  auto searchOnly = [](MipSolve& r) {
    r.options.presolve = "false";
    r.options.mip_heuristic_run_rens = false;
    r.options.mip_heuristic_run_rins = false;
    r.options.mip_heuristic_run_root_reduced_cost = false;
  };
  const std::vector<Case> cases = {
      {"infeasible at presolve", none.toLp(), [](MipSolve&) {}, HgModelStatus::kInfeasible},
      {"stop inside the feasibility jump", knapsack(3, 30),
       [](MipSolve& r) { r.stopWhen([](const vavo::HgMipSolver& m) { return m.feasibilityJumpCallCount == 1; }); },
       HgModelStatus::kInterrupt},
      {"stop at the root", knapsack(3, 30),
       [](MipSolve& r) { r.stopWhen([](const vavo::HgMipSolver& m) { return !m.mipData->firstLpSolution.empty(); }); },
       HgModelStatus::kInterrupt},
      {"node limit in the tree", knapsack(4, 60),
       [searchOnly](MipSolve& r) {
         searchOnly(r);
         r.options.mip_max_nodes = 3;
       },
       HgModelStatus::kSolutionLimit},
      {"stop in the tree", knapsack(4, 60),
       [searchOnly](MipSolve& r) {
         searchOnly(r);
         r.stopWhen([](const vavo::HgMipSolver& m) { return m.mipData->nodeCount >= 2; });
       },
       HgModelStatus::kInterrupt},
      {"optimal", knapsack(5, 12), [](MipSolve&) {}, HgModelStatus::kOptimal},
  };
  const std::string file = (std::filesystem::temp_directory_path() / "mip_driver_improving.txt").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MipSolve r(c.lp);
    r.options.mip_improving_solution_file = file;
    c.set(r);
    r.go();
    const vavo::HgMipSolver& m = *r.mip;
    EXPECT_EQ(m.modelStatus, c.status) << vavo::utilModelStatusToString(m.modelStatus);
    EXPECT_EQ(count_of(r.log, "Solving report"), 1);
    EXPECT_FALSE(m.timer.running(0));
    EXPECT_EQ(m.improvingSolutionFile, nullptr);
    // The results are this run's: bounds in the model's sense, the gap of the two, the node count.
    const double sense = c.lp.sense_ == vavo::ObjSense::kMaximize ? -1 : 1;
    const bool held = m.solutionObjective < vavo::kHgInf;
    if (held)
      EXPECT_NEAR(m.primalBound, m.solutionObjective, 1e-9 * std::max(1.0, std::fabs(m.solutionObjective)));
    else
      EXPECT_EQ(m.primalBound, sense * vavo::kHgInf);
    EXPECT_LE(sense * m.dualBound, sense * m.primalBound + 1e-9);
    if (std::isfinite(m.primalBound) && m.primalBound != 0)
      EXPECT_NEAR(m.gap, std::fabs(m.primalBound - m.dualBound) / std::fabs(m.primalBound), 1e-12);
    else if (!std::isfinite(m.primalBound))
      EXPECT_EQ(m.gap, vavo::kHgInf);
    EXPECT_EQ(m.nodeCount, m.mipData->nodeCount);
    EXPECT_TRUE(std::isfinite(m.primalDualIntegral) && m.primalDualIntegral >= 0) << m.primalDualIntegral;
  }
  std::filesystem::remove(file);
}

TEST(MipRunSetup, ReportLevelSetsTheDisplayFrequency) {
  const vavo::HgLp lp = knapsack(5, 12);
  for (const auto& [level, frequency] : {std::pair<int, int>{0, 0}, {1, 2000}, {2, 100}}) {
    vavo::HgCallback callback;
    vavo::HgOptions options;
    options.output_flag = false;
    options.mip_report_level = level;
    vavo::HgSolution start;
    vavo::HgMipSolver mip(callback, options, lp, start);
    mip.runMipPresolve(-1);
    EXPECT_EQ(mip.mipData->displayFrequency, frequency) << "level " << level;
  }
}

// The stop records of concurrent instances: one Not_set entry per instance; a negative count is the
// vector's own length error.
TEST(MipRunSetup, TerminatorRecordHasOneNotSetEntryPerInstance) {
  const vavo::HgLp lp = knapsack(5, 12);
  vavo::HgCallback callback;
  vavo::HgOptions options;
  options.output_flag = false;
  vavo::HgSolution start;
  vavo::HgMipSolver mip(callback, options, lp, start);
  for (int n : {0, 1, 3}) {
    const auto record = mip.initialiseTerminatorRecord(n);
    ASSERT_EQ(record.size(), static_cast<size_t>(n));
    for (auto status : record) EXPECT_EQ(status, vavo::HgModelStatus::kNotset);
  }
  try {
    (void)mip.initialiseTerminatorRecord(-1);
    ADD_FAILURE() << "a negative count gave a record";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "cannot create std::vector larger than max_size()");
  }
}

TEST_F(MipRun, FirstLpSolveIsTimedOnceWhenMipTimingIsOn) {
  for (bool timing : {false, true}) {
    SCOPED_TRACE(timing ? "timing on" : "timing off");
    vavo::HgCallback callback;
    vavo::HgOptions options;
    options.output_flag = true;
    options.log_to_console = true;
    options.log_dev_level = 1;
    options.presolve = "false";
    vavo::HgSolution start;
    const vavo::HgLp lp = knapsack(5, 12);
    vavo::HgMipSolver mip(callback, options, lp, start);
    mip.runMipPresolve(-1);
    mip.mipData->runSetup();
    mip.analysis.timingOn = timing;
    vavo::HgLpRelaxation& relaxation = mip.mipData->lpRelaxation;
    relaxation.loadModel();
    log_capture capture;
    relaxation.run();
    relaxation.run();
    const std::string log = capture.take();
    EXPECT_EQ(count_of(log, "MIP-Timing:"), timing ? 2 : 0);
    EXPECT_EQ(count_of(log, "start first LP solve (without basis)"), timing ? 1 : 0);
    EXPECT_EQ(count_of(log, "finish first LP solve"), timing ? 1 : 0);
  }
}

// A restart whose presolve finds the model infeasible while the solver holds a point that fails the
// checks (an infeasible start point): the run stays infeasible. Taking the held point's finite
// objective alone as the sign of a solution would end the run "optimal" with that point.
TEST(MipRestart, InfeasibleVerdictStaysWithAHeldPointThatFailsTheChecks) {
  DenseMip none;  // x + y = 1 and x - y = 0 over integers: presolve finds it infeasible, propagation not
  none.a = {{1, 1}, {1, -1}};
  none.rowLower = {1, 0};
  none.rowUpper = {1, 0};
  none.colLower = {0, 0};
  none.colUpper = {5, 5};
  none.cost = {1, 1};
  none.type = {HgVarType::kInteger, HgVarType::kInteger};
  const vavo::HgLp lp = none.toLp();
  vavo::HgCallback callback;
  vavo::HgOptions options;
  options.output_flag = false;
  options.presolve = "false";  // the first presolve leaves the model to the restart's
  vavo::HgSolution start;
  start.value_valid = true;
  start.col_value = {1, 1};
  vavo::HgMipSolver mip(callback, options, lp, start);
  ASSERT_LT(mip.solutionObjective, vavo::kHgInf);
  ASSERT_GT(mip.rowViolation, options.mip_feasibility_tolerance);
  mip.runMipPresolve(-1);
  ASSERT_EQ(mip.modelStatus, HgModelStatus::kNotset);
  mip.mipData->runSetup();
  ASSERT_EQ(mip.modelStatus, HgModelStatus::kNotset);
  mip.mipData->lpRelaxation.loadModel();
  options.presolve = "true";
  mip.mipData->performRestart();
  EXPECT_EQ(mip.modelStatus, HgModelStatus::kInfeasible);
  mip.cleanupSolve();
  EXPECT_EQ(mip.modelStatus, HgModelStatus::kInfeasible);
}

// A start solution that has not one value per column is left out: read as it stands, a short one
// is evaluated past its end, and a long one is handed back as the answer with its extra value.
TEST_F(MipRun, StartSolutionOfAnotherLengthIsLeftOut) {
  std::mt19937 rng(6);
  const DenseMip p = mip_test::generate(mip_test::Family::kKnapsack, rng, 8);
  const vavo::HgLp lp = p.toLp();
  const mip_test::Brute best = mip_test::bruteForce(p);
  ASSERT_EQ(best.verdict, mip_test::Verdict::kOptimal);
  for (const int size : {lp.num_col_ - 1, lp.num_col_ + 1}) {
    SCOPED_TRACE("start of " + std::to_string(size) + " values");
    MipSolve r(lp);
    r.start.value_valid = true;
    r.start.col_value.assign(size, 0.0);
    r.go();
    EXPECT_EQ(count_of(r.log, "MIP start solution has " + std::to_string(size) + " values for " +
                                  std::to_string(lp.num_col_) + " columns: it is ignored"),
              1);
    EXPECT_EQ(r.mip->modelStatus, HgModelStatus::kOptimal);
    ASSERT_EQ(r.mip->solution.size(), static_cast<size_t>(lp.num_col_));
    EXPECT_NEAR(mip_test::objective(lp, r.mip->solution), best.objective, 1e-6);
  }
}

// A user solution offered through the callback is weighed in the search's own objective space: a
// maximising model, and a minimising one with an offset, whose user point beats the start. Taken in
// the model's units (objective 9 against the start's -0, or 101 against 3) it would count as no
// improvement and the run, stopped right after the offer, would end with the start.
TEST_F(MipRun, UserSolutionIsWeighedInTheSearchSpace) {
  struct Case {
    const char* name;
    DenseMip p;
    std::vector<double> start, user;
  };
  DenseMip knap;  // max 5 x0 + 4 x1 + 3 x2, 2 x0 + 3 x1 + x2 <= 5 over binaries
  knap.maximise = true;
  knap.a = {{2, 3, 1}};
  knap.rowLower = {-vavo::kHgInf};
  knap.rowUpper = {5};
  knap.colLower = {0, 0, 0};
  knap.colUpper = {1, 1, 1};
  knap.cost = {5, 4, 3};
  knap.type.assign(3, HgVarType::kInteger);
  DenseMip cover = knap;  // min x0 + x1 + x2 + 100, x0 + x1 + x2 >= 1
  cover.maximise = false;
  cover.offset = 100;
  cover.a = {{1, 1, 1}};
  cover.rowLower = {1};
  cover.rowUpper = {vavo::kHgInf};
  cover.cost = {1, 1, 1};
  const std::vector<Case> cases = {{"maximising", knap, {0, 0, 0}, {1, 1, 0}},
                                   {"minimising with an offset", cover, {1, 1, 1}, {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vavo::HgLp lp = c.p.toLp();
    MipSolve r(lp);
    r.options.presolve = "false";
    r.start.value_valid = true;
    r.start.col_value = c.start;
    bool offered = false;
    r.callback.user_callback = [&](int type, const std::string&, const vavo::HgCallbackOutput*,
                                   vavo::HgCallbackInput* input, void*) {
      if (type == vavo::kCallbackMipUserSolution && !offered) {
        input->has_user_solution = true;
        input->user_solution = c.user;
        offered = true;
      }
      if (type == vavo::kCallbackMipInterrupt && offered) input->interrupt_requested = true;
    };
    r.callback.active[vavo::kCallbackMipUserSolution] = true;
    r.callback.active[vavo::kCallbackMipInterrupt] = true;
    r.go();
    ASSERT_TRUE(offered);
    EXPECT_EQ(r.mip->modelStatus, HgModelStatus::kInterrupt);
    ASSERT_EQ(r.mip->solution.size(), c.user.size());
    EXPECT_EQ(r.mip->solution, c.user);
    EXPECT_DOUBLE_EQ(r.mip->solutionObjective, mip_test::objective(lp, c.user));
  }
}

// A parent whose time is used up still runs its sub-MIP, with a time limit of 0 or less: the
// sub-MIP is counted and the depth below the parent recorded.
TEST(MipSubMip, RunsWithoutTimeLeftAndIsCounted) {
  const vavo::HgLp lp = knapsack(5, 12);
  mip_test::SetUpMip parent(lp);
  parent.options.time_limit = 0;
  parent.mip->subSolverCallTime.initialise();
  vavo::HgMipSolverData& d = *parent.mip->mipData;
  const vavo::HgLp& model = *parent.mip->model;
  const int before = parent.mip->subSolverCallTime.call_counts[vavo::kSubSolverSubMip];
  d.heuristics.solveSubMip(model, vavo::HgBasis(), 0.5, model.col_lower_, model.col_upper_, 500, 200, 12);
  EXPECT_EQ(parent.mip->subSolverCallTime.call_counts[vavo::kSubSolverSubMip], before + 1);
  EXPECT_EQ(parent.mip->maxSubmipLevel, 1);
}

}  // namespace

}  // namespace vavo_mip_mip_driver_test
