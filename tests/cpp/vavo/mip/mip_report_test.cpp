// The MIP driver's numbers and its report: the gap rule with its offset-adjusted bounds, the new
// upper limit after an incumbent, the primal-dual integral on a clock the test sets, the gap text,
// the cleanup's bounds, status and solving report, and what a global restart keeps and marks.
#include <random>

#include "vavo/mip/HgSeparation.hpp"
#include "vavo/mip/mip_generators.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace vavo_mip_mip_report_test {

namespace {

using mip_test::DenseMip;
using vavo::HgModelStatus;
using vavo::HgVarType;

constexpr double kInf = vavo::kHgInf;

// Two integer columns in [0, 10] with integral costs: the setup finds the objective scale 1.
DenseMip small(bool maximise, double offset) {
  DenseMip p;
  p.colLower = {0, 0};
  p.colUpper = {10, 10};
  p.type = {HgVarType::kInteger, HgVarType::kInteger};
  p.cost = {1, 2};
  p.a = {{1, 1}};
  p.rowLower = {1};
  p.rowUpper = {kInf};
  p.maximise = maximise;
  p.offset = offset;
  return p;
}

struct Fixture : mip_test::SetUpMip {
  using SetUpMip::SetUpMip;
  vavo::HgMipSolverData& data() const { return *mip->mipData; }
  // The working model's offset, which the gap rule adds.
  void offset(double o) const { data().presolvedModel.offset_ = o; }
  // The run clock reads t (it is not running: the test does not start the run).
  void clock(double t) const { mip->timer.total_times[0] = t; }
};

TEST(MipGapRule, OffsetAdjustedBoundsAndGap) {
  Fixture f(small(false, 0).toLp());
  ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
  vavo::HgMipSolverData& d = f.data();
  struct Case {
    double offset, lb, ub, L, U, gap, largest;
  };
  // The gap against the largest primal bound seen (from 0.0001), with the lower bound at 0.
  const std::vector<Case> cases = {
      {5, -5, -5, 0, 0, 0, 0.0001},          // both adjusted bounds 0
      {0, 0, 10, 0, 10, 1, 10},              // 10 / 10
      {0, 2, 8, 2, 8, 0.75, 8},              // (U - L) / |U|
      {0, -1, 0, -1, 0, kInf, 0.0001},       // U = 0, L below it
      {0, 9, 8, 8, 8, 0, 8},                 // L is cut to U
      {0, 1e-10, 4, 0, 4, 1, 4},             // |L| within the small value tolerance counts as 0
      {3, 2, kInf, 5, kInf, kInf, 0.0001},   // no incumbent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("lb " + std::to_string(c.lb) + " ub " + std::to_string(c.ub) + " offset " + std::to_string(c.offset));
    f.offset(c.offset);
    d.largestPrimalBound = 0.0001;
    double L = 0, U = 0;
    EXPECT_EQ(d.limitsToGap(c.lb, c.ub, L, U), c.gap);
    EXPECT_EQ(L, c.L);
    EXPECT_EQ(U, c.U);
    EXPECT_EQ(d.largestPrimalBound, c.largest);
  }
  // A larger primal bound seen before divides the gap of a lower bound at 0.
  f.offset(0);
  d.largestPrimalBound = 20;
  double L = 0, U = 0;
  EXPECT_EQ(d.limitsToGap(0, 5, L, U), 0.25);
  // The bounds as reported: the primal bound capped by "objective_bound" after the gap is taken.
  d.largestPrimalBound = 0.0001;
  d.lowerBound = 2;
  d.upperBound = 8;
  f.options.objective_bound = 6;
  double dual = 0, primal = 0, gap = 0;
  d.limitsToBounds(dual, primal, gap);
  EXPECT_EQ(dual, 2);
  EXPECT_EQ(primal, 6);
  EXPECT_EQ(gap, 0.75);
  // A maximisation reports both with the sign of its own objective.
  Fixture g(small(true, 0).toLp());
  ASSERT_EQ(g.mip->modelStatus, HgModelStatus::kNotset);
  g.offset(0);
  g.data().lowerBound = 2;
  g.data().upperBound = 8;
  g.data().limitsToBounds(dual, primal, gap);
  EXPECT_EQ(dual, -2);
  EXPECT_EQ(primal, -8);
  EXPECT_EQ(gap, 0.75);
}

TEST(MipGapRule, NewUpperLimitAfterAnIncumbent) {
  Fixture f(small(false, 0).toLp());
  ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
  vavo::HgMipSolverData& d = f.data();
  const double feastol = d.feasibilityTolerance;
  struct Case {
    double scale, offset, ub, absGap, relGap, limit;
  };
  const std::vector<Case> cases = {
      // Integral objectives: the next better value, less the gaps in whole steps of the scale.
      {1, 0, 10, 0.5, 0, 9 + feastol},  // floor(9.5) = 9, k = ceil(0.5) = 1
      {1, 0, 10, 0, 0, 9 + feastol},
      {1, 0, 10, 0, 0.25, 7 + feastol},  // k = ceil(0.25 * 10) = 3
      {1, 6, 10, 0, 0.25, 6 + feastol},  // k = ceil(0.25 * |6 + 10|) = 4
      {2, 0, 10, 0, 0, 9.5 + feastol},   // floor(19.5) / 2
      // Otherwise: just below the value, less the gaps.
      {0, 0, 10, 0, 0, 10 - feastol},
      {0, 5, 10, 0, 0.1, 8.5},  // 10 - 0.1 * |5 + 10|
      {0, 0, 10, 2, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + " abs " + std::to_string(c.absGap) + " rel " +
                 std::to_string(c.relGap) + " offset " + std::to_string(c.offset));
    d.objectiveFunction.objectiveScale = c.scale;
    f.offset(c.offset);
    EXPECT_DOUBLE_EQ(d.computeNewUpperLimit(c.ub, c.absGap, c.relGap), c.limit);
  }
}

TEST(MipGapRule, PrimalDualIntegralIsTheTimeIntegralOfTheGap) {
  Fixture f(small(false, 0).toLp());
  ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
  vavo::HgMipSolverData& d = f.data();
  f.offset(0);
  d.largestPrimalBound = 0.0001;
  d.primalDualIntegralRecord.initialise();
  ASSERT_EQ(d.primalDualIntegralRecord.prevTime, 0);
  // The first update only starts the record: gap 10 / 10 = 1 from time 0 on.
  f.clock(1);
  d.updatePrimalDualIntegral(0, 0, 10, 10);
  EXPECT_EQ(d.primalDualIntegralRecord.value, 0);
  // Each later update adds the time since the last one times the gap that held.
  f.clock(3);
  d.updatePrimalDualIntegral(0, 5, 10, 10);  // 3 * 1; now (10 - 5) / 10
  EXPECT_EQ(d.primalDualIntegralRecord.value, 3);
  f.clock(4);
  d.updatePrimalDualIntegral(5, 5, 10, 8);  // 1 * 0.5; now 3 / 8
  EXPECT_EQ(d.primalDualIntegralRecord.value, 3.5);
  // An infinite gap adds nothing, neither while it holds nor when it ends.
  f.clock(6);
  d.updatePrimalDualIntegral(5, 5, 8, kInf);
  f.clock(7);
  d.updatePrimalDualIntegral(5, 5, kInf, 8);
  EXPECT_EQ(d.primalDualIntegralRecord.value, 3.5);
  f.clock(9);
  d.updatePrimalDualIntegral(5, 6, 8, 8);  // 2 * 3/8; now 2 / 8
  EXPECT_EQ(d.primalDualIntegralRecord.value, 4.25);
  // A lower bound that moves is an update; one that stays is none.
  d.lowerBound = 6;
  d.upperBound = 8;
  f.clock(10);
  d.updateLowerBound(6);
  EXPECT_EQ(d.primalDualIntegralRecord.value, 4.25);
  d.updateLowerBound(8);  // 1 * 2/8 from time 9
  EXPECT_EQ(d.primalDualIntegralRecord.value, 4.5);
  // The cleanup closes the integral at the current time and reports it.
  f.clock(12);
  d.lowerBound = 7;
  d.primalDualIntegralRecord.prevGap = 0.5;
  f.mip->cleanupSolve();
  EXPECT_EQ(f.mip->primalDualIntegral, 4.5 + 2 * 0.5);
}

TEST(MipReport, GapText) {
  vavo::HgOptions o;
  ASSERT_EQ(o.mip_rel_gap, 1e-4);
  ASSERT_EQ(o.mip_abs_gap, o.mip_feasibility_tolerance);
  EXPECT_STREQ(vavo::getGapString(kInf, 10, &o).data(), "inf");
  // The absolute gap equal to the feasibility tolerance is ignored: the relative one is shown.
  EXPECT_STREQ(vavo::getGapString(0.05, 100, &o).data(), "5 % (tolerance: 0.01 %)");
  EXPECT_STREQ(vavo::getGapString(0, 100, &o).data(), "0 % (tolerance: 0.01 %)");
  o.mip_abs_gap = 1;
  EXPECT_STREQ(vavo::getGapString(0.25, 50, &o).data(), "25 % (tolerance: 2 %)");  // 1 / 50
  EXPECT_STREQ(vavo::getGapString(0, 0, &o).data(), "0 % (tolerance: inf)");
  o.mip_abs_gap = o.mip_feasibility_tolerance;
  o.mip_rel_gap = 0;
  EXPECT_STREQ(vavo::getGapString(0.25, 50, &o).data(), "25 %");
  o.mip_rel_gap = kInf;
  EXPECT_STREQ(vavo::getGapString(0.25, 50, &o).data(), "25 % (tolerance: inf)");
}

// The cleanup of a set-up solver with bounds set by hand, and its report.
struct Report {
  double dual, primal, gap;
  HgModelStatus status;
  std::string log;
};

Report cleanup(Fixture& f, double lb, double ub) {
  mip_test::ConsoleLog console;
  f.options.output_flag = true;
  f.options.log_to_console = true;
  f.data().lowerBound = lb;
  f.data().upperBound = ub;
  Report r{};
  r.log = console.of([&] { f.mip->cleanupSolve(); });
  r.dual = f.mip->dualBound;
  r.primal = f.mip->primalBound;
  r.gap = f.mip->gap;
  r.status = f.mip->modelStatus;
  return r;
}

TEST(MipReport, CleanupSettlesTheBoundsAndReportsThem) {
  {
    // The integral objective rounds the lower bound 2.3 up to 3; the offset 3 is added to both.
    Fixture f(small(false, 3).toLp());
    ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
    ASSERT_EQ(f.data().objectiveFunction.integralScale(), 1);
    ASSERT_EQ(f.mip->model->offset_, 3);
    f.data().nodeCount = 17;
    f.data().lpIterations = 42;
    const Report r = cleanup(f, 2.3, 5);
    EXPECT_EQ(r.dual, 6);
    EXPECT_EQ(r.primal, 8);
    EXPECT_EQ(r.gap, 0.25);
    EXPECT_EQ(f.mip->nodeCount, 17);
    EXPECT_EQ(f.mip->totalLpIterations, 42);
    // No solution held: infeasible, no objective or violation lines, no model name.
    EXPECT_EQ(r.status, HgModelStatus::kInfeasible);
    EXPECT_TRUE(has(r.log, "************************************************** Solving report"));
    EXPECT_TRUE(has(r.log, "      Model status = Infeasible(8)\n"));
    EXPECT_TRUE(has(r.log, "      Primal bound = 8\n"));
    EXPECT_TRUE(has(r.log, "        Dual bound = 6;  Gap = 25 % (tolerance: 0.01 %)\n"));
    EXPECT_TRUE(has(r.log, "Prim-Dual integral = "));
    EXPECT_TRUE(has(r.log, "   Solution status = -\n"));
    EXPECT_FALSE(has(r.log, "Objective value"));
    EXPECT_FALSE(has(r.log, "Model name"));
    EXPECT_TRUE(has(r.log, "   Total node time = "));
    EXPECT_TRUE(has(r.log, " Max sub-MIP depth = 0; Nodes = 17; Repair LPs = 0 (0 feasible; 0 iterations); LP total "
                           "iter = 42; strong br. iter = 0; separation iter = 0; heuristics iter = 0\n"));
  }
  {
    // A feasible solution held: optimal, with its objective and violations; a primal bound below
    // the rounded dual bound (1.5 rounds to 2) caps it; a model name is shown; a timeless log has
    // no times.
    DenseMip p = small(false, 3);
    vavo::HgLp lp = p.toLp();
    lp.model_name_ = "tiny";
    Fixture f(lp);
    ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
    f.options.timeless_log = true;
    f.mip->solution = {1, 0};
    f.mip->solutionObjective = 4;
    const Report r = cleanup(f, 1.5, 1);
    EXPECT_EQ(r.status, HgModelStatus::kOptimal);
    EXPECT_EQ(r.primal, 4);
    EXPECT_EQ(r.dual, 4);
    EXPECT_EQ(r.gap, 0);
    EXPECT_TRUE(has(r.log, "        Model name = tiny\n"));
    EXPECT_TRUE(has(r.log, "      Model status = Optimal(7)\n"));
    EXPECT_TRUE(has(r.log, "   Solution status = feasible\n"));
    EXPECT_TRUE(has(r.log, "   Objective value = 4.000000000\n"));
    EXPECT_TRUE(has(r.log, "   Bound violation = 0;  integrality violation = 0;  row violation = 0\n"));
    EXPECT_FALSE(has(r.log, "Prim-Dual integral"));
    EXPECT_FALSE(has(r.log, "Total node time"));
  }
  {
    // A held point with a row violation of twice the tolerance is reported infeasible.
    Fixture f(small(false, 0).toLp());
    ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
    f.mip->solution = {1, 0};
    f.mip->solutionObjective = 1;
    f.mip->rowViolation = 2e-6;
    const Report r = cleanup(f, 1, 1);
    EXPECT_TRUE(has(r.log, "   Solution status = infeasible\n"));
    EXPECT_TRUE(has(r.log, "   Bound violation = 0;  integrality violation = 0;  row violation = 2e-06\n"));
  }
  {
    // Primal and dual bound 0 give the gap 0; primal 0 and dual -1 an infinite one.
    Fixture f(small(false, 3).toLp());
    ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
    EXPECT_EQ(cleanup(f, -3, -3).gap, 0);
    Fixture g(small(false, 3).toLp());
    const Report r = cleanup(g, -4, -3);
    EXPECT_EQ(r.dual, -1);
    EXPECT_EQ(r.gap, kInf);
    EXPECT_TRUE(has(r.log, "        Dual bound = -1;  Gap = inf\n"));
  }
  {
    // A maximisation reports its bounds with its own sign; without a solution the primal bound is
    // -infinity and the gap infinite.
    Fixture f(small(true, 3).toLp());
    ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
    const double offset = f.mip->model->offset_;
    Report r = cleanup(f, 2.3, 5);
    EXPECT_EQ(r.dual, -(3 + offset));
    EXPECT_EQ(r.primal, -(5 + offset));
    Fixture g(small(true, 3).toLp());
    r = cleanup(g, 2, kInf);
    EXPECT_EQ(r.primal, -kInf);
    EXPECT_EQ(r.gap, kInf);
  }
}

// A knapsack with an objective offset set up with presolve on, its root LP solved and separated once (the LP's rounding gives
// the incumbent), counters of a search and the first columns fixed at the incumbent's values as
// the root might fix them.
struct RestartFixture {
  vavo::HgCallback callback;
  vavo::HgOptions options;
  vavo::HgSolution start;
  vavo::HgLp lp;
  std::unique_ptr<vavo::HgMipSolver> mip;
  int fixed = 0;
  RestartFixture(int fixColumns, int reductionLimit) {
    std::mt19937 rng(4);
    mip_test::DenseMip p = mip_test::generate(mip_test::Family::kKnapsack, rng, 60);
    p.offset = 7;
    lp = p.toLp();
    options.output_flag = false;
    options.restart_presolve_reduction_limit = reductionLimit;
    mip = std::make_unique<vavo::HgMipSolver>(callback, options, lp, start);
    mip->runMipPresolve(-1);
    vavo::HgMipSolverData& d = *mip->mipData;
    d.runSetup();
    d.lpRelaxation.loadModel();
    d.domain.clearChangedCols();
    d.evaluateRootLp();
    vavo::HgSeparation sepa(*mip);
    sepa.setLpRelaxation(&d.lpRelaxation);
    int cuts = 0;
    vavo::HgLpRelaxation::Status status;
    d.rootSeparationRound(sepa, cuts, status);
    d.nodeCount = 5;
    d.leafCount = 3;
    d.lpIterations = 100;
    d.heuristicLpIterations = 10;
    d.separationLpIterations = 20;
    d.strongBranchLpIterations = 30;
    d.prunedTreeWeight = vavo::HgCDouble(0.25);
    const std::vector<double> x = d.incumbent;
    for (int j = 0; j < static_cast<int>(x.size()) && fixed < fixColumns; ++j) {
      if (d.domain.colLower[j] == d.domain.colUpper[j]) continue;
      if (d.domain.colLower[j] < x[j])
        d.domain.changeBound(vavo::HgBoundType::kLower, j, x[j], vavo::HgDomain::Reason::unspecified());
      if (d.domain.colUpper[j] > x[j])
        d.domain.changeBound(vavo::HgBoundType::kUpper, j, x[j], vavo::HgDomain::Reason::unspecified());
      ++fixed;
    }
    d.domain.propagate();
  }
};

TEST(MipRestart, KeepsTheOriginalSpaceAndMarksTheNewRun) {
  RestartFixture f(10, -1);
  vavo::HgMipSolverData& d = *f.mip->mipData;
  vavo::HgMipSolver& mip = *f.mip;
  ASSERT_EQ(mip.modelStatus, HgModelStatus::kNotset);
  ASSERT_EQ(f.fixed, 10);
  ASSERT_FALSE(d.domain.infeasible);
  ASSERT_GT(d.lpRelaxation.numRows(), mip.model->num_row_) << "no cut rows in the LP";
  const double upper = d.upperBound + mip.model->offset_, lower = d.lowerBound + mip.model->offset_;
  const int columns = mip.model->num_col_;
  d.performRestart();
  ASSERT_EQ(mip.modelStatus, HgModelStatus::kNotset);
  EXPECT_EQ(d.restartCount, 1);
  EXPECT_EQ(d.nodeCountBeforeRun, 5);
  EXPECT_EQ(d.leafCountBeforeRun, 3);
  EXPECT_EQ(d.lpIterationsBeforeRun, 100);
  EXPECT_EQ(d.heuristicLpIterationsBeforeRun, 10);
  EXPECT_EQ(d.separationLpIterationsBeforeRun, 20);
  EXPECT_EQ(d.strongBranchLpIterationsBeforeRun, 30);
  EXPECT_EQ(static_cast<double>(d.prunedTreeWeight), 0);
  EXPECT_EQ(d.nodeQueue.numNodes(), 0);
  EXPECT_EQ(d.stabilizerOrbits, nullptr);
  EXPECT_EQ(mip.rootBasis, nullptr);
  EXPECT_EQ(mip.pscostInit, nullptr);
  // The fixed columns are presolved away; the cut rows the restart gave the postsolve stack are
  // taken back.
  EXPECT_LT(mip.model->num_col_, columns);
  EXPECT_EQ(d.postsolveStack.getOrigNumRow(), f.lp.num_row_);
  EXPECT_EQ(d.postsolveStack.getOrigNumCol(), f.lp.num_col_);
  // The bounds mean the same objective values of the original model.
  EXPECT_NEAR(d.upperBound + mip.model->offset_, upper, 1e-9);
  EXPECT_NEAR(d.lowerBound + mip.model->offset_, lower, 1e-9);
  // The held solution is the incumbent of the new model.
  ASSERT_EQ(d.incumbent.size(), static_cast<size_t>(mip.model->num_col_));
  EXPECT_LE(mip_test::violation(*mip.model, d.incumbent), 1e-9);
  EXPECT_NEAR(mip_test::objective(*mip.model, d.incumbent), upper, 1e-9);
  EXPECT_LE(mip_test::violation(f.lp, mip.solution), 1e-9);
}

TEST(MipRestart, ReductionLimitAndAModelThePresolveSolves) {
  {
    // With "restart_presolve_reduction_limit" 0 the restart adds no reduction.
    RestartFixture f(10, 0);
    vavo::HgMipSolverData& d = *f.mip->mipData;
    ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
    const size_t reductions = d.postsolveStack.numReductions();
    const int columns = f.mip->model->num_col_;
    d.performRestart();
    ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
    EXPECT_EQ(d.postsolveStack.numReductions(), reductions);
    EXPECT_EQ(f.mip->model->num_col_, columns);
  }
  {
    // Every column fixed at the incumbent: the restart's presolve solves the model.
    RestartFixture f(1000, -1);
    vavo::HgMipSolverData& d = *f.mip->mipData;
    ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
    d.performRestart();
    EXPECT_EQ(f.mip->modelStatus, HgModelStatus::kOptimal);
    EXPECT_EQ(d.lowerBound, d.upperBound);
    EXPECT_EQ(f.mip->rootBasis, nullptr);
    EXPECT_EQ(f.mip->pscostInit, nullptr);
    EXPECT_LE(mip_test::violation(f.lp, f.mip->solution), 1e-9);
  }
}

}  // namespace

}  // namespace vavo_mip_mip_report_test
