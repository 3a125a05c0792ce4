// Presolve and postsolve: the working matrix primitives, the postsolve stack and its undo rules,
// the driver's verdicts and limits, and presolve + solve + postsolve against a direct solve and a
// brute-force vertex enumeration on small planted LPs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "vavo/presolve/HPresolve.hpp"
#include "vavo/presolve/HgPostsolveStack.hpp"
#include "vavo/presolve/PresolveComponent.hpp"
#include "vavo/util/HgDataStack.hpp"
#include "vavo_test_util.hpp"

namespace vavo_presolve_test {

namespace {

using vavo::HgBasis;
using vavo::HgBasisStatus;
using vavo::HgLp;
using vavo::HgModelStatus;
using vavo::HgOptions;
using vavo::HgPresolveStatus;
using vavo::HgSolution;
using vavo::kHgInf;
using vavo::presolve::HgPostsolveStack;
using vavo::presolve::HPresolve;
using Nonzero = HgPostsolveStack::Nonzero;

constexpr double kInf = kHgInf;

// Dense description of a small LP; converted column-wise.
struct DenseLp {
  std::vector<std::vector<double>> a;  // rows
  std::vector<double> rowLower, rowUpper, colLower, colUpper, cost;
  bool maximize = false;
  double offset = 0;
};

HgLp toLp(const DenseLp& d) {
  HgLp lp;
  const int m = static_cast<int>(d.a.size()), n = static_cast<int>(d.cost.size());
  lp.num_row_ = m;
  lp.num_col_ = n;
  lp.col_cost_ = d.cost;
  lp.col_lower_ = d.colLower;
  lp.col_upper_ = d.colUpper;
  lp.row_lower_ = d.rowLower;
  lp.row_upper_ = d.rowUpper;
  lp.offset_ = d.offset;
  lp.sense_ = d.maximize ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
  vavo_test::set_dense_rows(lp.a_matrix_, d.a, n);
  return lp;
}

// Brute-force optimum over the vertices: every choice of n tight constraints among the finite row
// sides and column bounds. The test models are bounded and pointed, so no vertex = infeasible.
struct BruteForce {
  bool feasible = false;
  double objective = 0;
};

BruteForce enumerateVertices(const DenseLp& d) {
  const int m = static_cast<int>(d.a.size()), n = static_cast<int>(d.cost.size());
  std::vector<std::vector<double>> rows;
  std::vector<double> rhs;
  for (int i = 0; i < m; ++i) {
    if (d.rowLower[i] > -kInf) rows.push_back(d.a[i]), rhs.push_back(d.rowLower[i]);
    if (d.rowUpper[i] < kInf && d.rowUpper[i] != d.rowLower[i]) rows.push_back(d.a[i]), rhs.push_back(d.rowUpper[i]);
  }
  for (int j = 0; j < n; ++j) {
    std::vector<double> e(n, 0.0);
    e[j] = 1;
    if (d.colLower[j] > -kInf) rows.push_back(e), rhs.push_back(d.colLower[j]);
    if (d.colUpper[j] < kInf && d.colUpper[j] != d.colLower[j]) rows.push_back(e), rhs.push_back(d.colUpper[j]);
  }
  const int k = static_cast<int>(rows.size());
  BruteForce best;
  const double sign = d.maximize ? -1 : 1;
  std::vector<int> pick(n);
  std::function<void(int, int)> rec = [&](int depth, int from) {
    if (depth == n) {
      std::vector<std::vector<double>> mtx(n, std::vector<double>(n + 1));
      for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) mtx[r][c] = rows[pick[r]][c];
        mtx[r][n] = rhs[pick[r]];
      }
      for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
          if (std::fabs(mtx[r][c]) > std::fabs(mtx[p][c])) p = r;
        if (std::fabs(mtx[p][c]) < 1e-9) return;
        std::swap(mtx[p], mtx[c]);
        for (int r = 0; r < n; ++r) {
          if (r == c) continue;
          const double f = mtx[r][c] / mtx[c][c];
          for (int cc = c; cc <= n; ++cc) mtx[r][cc] -= f * mtx[c][cc];
        }
      }
      std::vector<double> x(n);
      for (int c = 0; c < n; ++c) x[c] = mtx[c][n] / mtx[c][c];
      for (int j = 0; j < n; ++j)
        if (x[j] < d.colLower[j] - 1e-7 || x[j] > d.colUpper[j] + 1e-7) return;
      for (int i = 0; i < m; ++i) {
        double act = 0;
        for (int j = 0; j < n; ++j) act += d.a[i][j] * x[j];
        if (act < d.rowLower[i] - 1e-7 || act > d.rowUpper[i] + 1e-7) return;
      }
      double obj = d.offset;
      for (int j = 0; j < n; ++j) obj += d.cost[j] * x[j];
      if (!best.feasible || sign * obj < sign * best.objective) best.objective = obj;
      best.feasible = true;
      return;
    }
    for (int t = from; t < k; ++t) {
      pick[depth] = t;
      rec(depth + 1, t + 1);
    }
  };
  rec(0, 0);
  return best;
}

struct PipelineOutcome {
  HgModelStatus status = HgModelStatus::kNotset;
  double objective = 0;
  HgPresolveStatus presolveStatus = HgPresolveStatus::kNotPresolved;
  size_t reductions = 0;
};

// Presolve, solve the reduced LP, postsolve, and check the point, basis and certificate against
// the original model.
PipelineOutcome presolveSolvePostsolve(const HgLp& lp, const HgOptions& options, int limit) {
  PipelineOutcome out;
  auto pre = vavo::presolve::presolveLp(lp, options, nullptr, limit);
  out.presolveStatus = pre.presolveStatus;
  out.reductions = pre.postsolveStack.reductionCount();
  HgSolution reducedSolution;
  HgBasis reducedBasis;
  if (pre.modelStatus == HgModelStatus::kInfeasible || pre.modelStatus == HgModelStatus::kUnboundedOrInfeasible) {
    out.status = pre.modelStatus;
    return out;
  }
  if (pre.modelStatus == HgModelStatus::kOptimal) {
    EXPECT_EQ(pre.reducedLp.num_col_, 0);
    reducedSolution.value_valid = true;
    reducedSolution.dual_valid = true;
    reducedSolution.col_value.clear();
    reducedSolution.row_value.assign(pre.reducedLp.num_row_, 0.0);
    reducedSolution.col_dual.clear();
    reducedSolution.row_dual.assign(pre.reducedLp.num_row_, 0.0);
    reducedBasis.valid = true;
    reducedBasis.row_status.assign(pre.reducedLp.num_row_, HgBasisStatus::kBasic);
  } else {
    vavo_test::lp_run run;
    run.options = options;
    run.options.output_flag = false;
    HgLp reduced = pre.reducedLp;
    run.solve(reduced);
    if (run.model_status != HgModelStatus::kOptimal) {
      out.status = run.model_status;
      return out;
    }
    reducedSolution = run.solution;
    reducedBasis = run.basis;
  }
  HgSolution solution;
  HgBasis basis;
  EXPECT_TRUE(vavo::presolve::postsolveLp(lp, pre.postsolveStack, options, reducedSolution, reducedBasis, solution,
                                          basis));
  out.status = HgModelStatus::kOptimal;
  out.objective = lp.objectiveValue(solution.col_value);
  const auto view = vavo_test::view(lp);
  EXPECT_TRUE(lp_certificate::feasible(view, solution.col_value.data(), 1e-6));
  if (solution.dual_valid) {
    EXPECT_TRUE(lp_certificate::optimal(view, solution.col_value.data(), solution.row_dual.data(), 1e-6));
  }
  if (basis.valid) {
    const int basic = static_cast<int>(std::count(basis.col_status.begin(), basis.col_status.end(), HgBasisStatus::kBasic) +
                                       std::count(basis.row_status.begin(), basis.row_status.end(), HgBasisStatus::kBasic));
    EXPECT_EQ(basic, lp.num_row_);
  }
  return out;
}

PipelineOutcome directSolve(const HgLp& lp) {
  vavo_test::lp_run run;
  HgLp copy = lp;
  run.solve(copy);
  PipelineOutcome out;
  out.status = run.model_status;
  if (out.status == HgModelStatus::kOptimal) out.objective = lp.objectiveValue(run.solution.col_value);
  return out;
}

// Small LPs with the structures presolve looks for.
struct PlantedCase {
  const char* name;
  DenseLp lp;
};

std::vector<PlantedCase> plantedCases() {
  std::vector<PlantedCase> cases;
  // x0 + x1 + x2 <= 4; singleton row 2 x1 >= 1; x0 - x2 >= -1
  cases.push_back({"singleton rows",
                   {{{1, 1, 1}, {0, 2, 0}, {1, 0, -1}},
                    {-kInf, 1, -1},
                    {4, kInf, kInf},
                    {0, 0, 0},
                    {3, 3, 3},
                    {-1, 2, -3}}});
  // doubleton equation x0 - 2 x1 = 1, x1 + x2 + x3 <= 3, x0 + x3 >= 1
  cases.push_back({"doubleton equation",
                   {{{1, -2, 0, 0}, {0, 1, 1, 1}, {1, 0, 0, 1}},
                    {1, -kInf, 1},
                    {1, 3, kInf},
                    {0, 0, 0, 0},
                    {5, 4, 4, 4},
                    {1, -1, -2, 1}}});
  // forcing row: x0 + x1 <= 0 with x >= 0 forces both to 0
  cases.push_back({"forcing row",
                   {{{1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
                    {-kInf, -kInf, 1},
                    {0, 5, 3},
                    {0, 0, 0},
                    {2, 2, 2},
                    {-1, -1, -1}}});
  // parallel rows and columns: row 1 = 2 * row 0; column 1 = 3 * column 0 with cost in proportion
  cases.push_back({"parallel rows and columns",
                   {{{1, 3, 1}, {2, 6, 2}, {0, 0, 1}},
                    {-kInf, 1, 0.5},
                    {6, 10, 2},
                    {0, 0, 0},
                    {2, 1, 3},
                    {-1, -3, 1}}});
  // dominated column: x2 has a worse cost than x1 with the same column
  cases.push_back({"dominated column",
                   {{{1, 1, 1}, {1, 2, 2}},
                    {1, -kInf},
                    {kInf, 6},
                    {0, 0, 0},
                    {4, 4, 4},
                    {1, 2, 3}}});
  // free column substituted through an equation: x2 free, x0 + x1 + x2 = 2
  cases.push_back({"free column",
                   {{{1, 1, 1}, {1, -1, 0}, {0, 0, 1}},
                    {2, -1, -3},
                    {2, 1, 3},
                    {0, 0, -kInf},
                    {3, 3, kInf},
                    {1, 1, -1}}});
  // ranged rows and a fixed column
  cases.push_back({"ranged rows",
                   {{{1, 2, 1}, {3, -1, 1}, {1, 1, 1}},
                    {1, -2, 0.5},
                    {4, 3, 2.5},
                    {0, 1, -1},
                    {3, 1, 2},
                    {-2, 1, -1}}});
  // maximisation with an objective offset
  DenseLp maxLp{{{1, 1, 0}, {1, 0, 1}, {0, 1, 1}}, {-kInf, -kInf, 1}, {3, 4, 5}, {0, 0, 0}, {2, 3, 3}, {2, 1, 1}};
  maxLp.maximize = true;
  maxLp.offset = 7;
  cases.push_back({"maximisation", maxLp});
  // an empty row and an empty column
  cases.push_back({"empty row and column",
                   {{{0, 0, 0}, {1, 0, 1}},
                    {-1, 1},
                    {1, 3},
                    {0, -2, 0},
                    {2, 2, 2},
                    {1, -1, 2}}});
  // infeasible: x0 + x1 >= 5 with x in [0, 2]
  cases.push_back({"infeasible", {{{1, 1}, {1, -1}}, {5, -1}, {kInf, 1}, {0, 0}, {2, 2}, {1, 1}}});
  return cases;
}

TEST(VavoPresolve, PresolveSolvePostsolveMatchesEnumerationAndDirectSolve) {
  // Each rule that can be switched off, in turn; 0 switches nothing off.
  std::vector<int> ruleOff = {0};
  for (int rule = vavo::kPresolveRuleFirstAllowOff; rule <= vavo::kPresolveRuleLastAllowOff; ++rule)
    ruleOff.push_back(1 << rule);
  for (const PlantedCase& c : plantedCases()) {
    SCOPED_TRACE(c.name);
    const HgLp lp = toLp(c.lp);
    const BruteForce brute = enumerateVertices(c.lp);
    const PipelineOutcome direct = directSolve(lp);
    ASSERT_EQ(direct.status, brute.feasible ? HgModelStatus::kOptimal : HgModelStatus::kInfeasible);
    if (brute.feasible) {
      ASSERT_NEAR(direct.objective, brute.objective, 1e-6);
    }

    // Count the reductions of a full presolve, then limit it to 0, 1 and that count.
    HgOptions options;
    options.output_flag = false;
    const PipelineOutcome full = presolveSolvePostsolve(lp, options, -1);
    std::vector<int> limits = {-1, 0, 1, static_cast<int>(full.reductions)};
    for (int off : ruleOff)
      for (int limit : limits) {
        SCOPED_TRACE("rule_off " + std::to_string(off) + " limit " + std::to_string(limit));
        HgOptions o;
        o.output_flag = false;
        o.presolve_rule_off = off;
        const PipelineOutcome got = presolveSolvePostsolve(lp, o, limit);
        if (!brute.feasible) {
          EXPECT_TRUE(got.status == HgModelStatus::kInfeasible || got.status == HgModelStatus::kUnboundedOrInfeasible);
          continue;
        }
        ASSERT_EQ(got.status, HgModelStatus::kOptimal);
        EXPECT_NEAR(got.objective, brute.objective, 1e-6);
        // A limit stops presolve right after the reduction that reaches it; one reduction may push
        // several records (a forcing row with its fixings), so the count may pass the limit.
      }
  }
}

// Presolve on and off reach the known optimum; the postsolved point and basis are checked against
// the original model inside the pipeline.
TEST(VavoPresolve, NetlibModelsPresolvedAndPostsolvedReachTheirOptima) {
  size_t totalReductions = 0;
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/sc50b.mps.gz", "lp/sc205.mps.gz", "lp/share2b.mps.gz",
                          "lp/recipe.mps.gz", "lp/scagr7.mps.gz", "lp/boeing1.mps.gz", "lp/bore3d.mps.gz",
                          "lp/lotfi.mps.gz", "lp/israel.mps.gz", "lp/e226.mps.gz", "lp/agg.mps.gz",
                          // models that presolve shrinks the most
                          "lp/seba.mps.gz", "lp/scorpion.mps.gz", "lp/beaconfd.mps.gz", "lp/vtpbase.mps.gz",
                          "lp/standata.mps.gz", "lp/maros.mps.gz", "lp/woodw.mps.gz", "lp/stocfor2.mps.gz"}) {
    SCOPED_TRACE(rel);
    auto storage = vavo_test::load_shared(rel);
    ASSERT_TRUE(storage);
    HgLp lp;
    ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
    double expected = 0.0;
    ASSERT_TRUE(vavo_test::known_answer(rel, expected));
    HgOptions options;
    options.output_flag = false;
    const PipelineOutcome got = presolveSolvePostsolve(lp, options, -1);
    ASSERT_EQ(got.status, HgModelStatus::kOptimal);
    EXPECT_NEAR(got.objective, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
    totalReductions += got.reductions;
    // Stopped part way: the partly reduced model and its stack must still give the optimum.
    for (int limit : {1, 37}) {
      SCOPED_TRACE(limit);
      const PipelineOutcome part = presolveSolvePostsolve(lp, options, limit);
      ASSERT_EQ(part.status, HgModelStatus::kOptimal);
      EXPECT_NEAR(part.objective, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
    }
  }
  EXPECT_GT(totalReductions, 0u);
}

TEST(VavoPresolve, ReductionLimitZeroLeavesTheModelUnchanged) {
  const HgLp lp = toLp(plantedCases()[0].lp);
  HgOptions options;
  options.output_flag = false;
  auto pre = vavo::presolve::presolveLp(lp, options, nullptr, 0);
  EXPECT_EQ(pre.postsolveStack.reductionCount(), 0u);
  EXPECT_EQ(pre.presolveStatus, HgPresolveStatus::kNotReduced);
  EXPECT_EQ(pre.reducedLp.num_col_, lp.num_col_);
  EXPECT_EQ(pre.reducedLp.num_row_, lp.num_row_);
  EXPECT_EQ(pre.reducedLp.col_cost_, lp.col_cost_);
  EXPECT_EQ(pre.reducedLp.a_matrix_.value_, lp.a_matrix_.value_);
}

// A pass over every row looks at the run's clock, not only at its reductions: after one reduction (an
// empty row) the limit is tested at every 1024th reduction only, and the rows of a transport LP make
// none. On 4,202 of them a spent limit stops the first pass long before the last row (redundant, so
// removed when the pass reaches it). Without the clock test the passes ran to their end (a transport
// LP of 60,000 columns 0.05 s past a 0.05 s limit).
TEST(VavoPresolve, ASpentTimeLimitStopsAPassThatReducesNothing) {
  const int sources = 2, sinks = 4200, n = sources * sinks, m = 1 + sources + sinks + 1;
  HgLp lp;
  lp.num_col_ = n;
  lp.num_row_ = m;
  lp.col_lower_.assign(n, 0.0);
  lp.col_upper_.assign(n, kInf);
  lp.row_lower_.assign(m, 1.0);  // each sink takes at least 1
  lp.row_upper_.assign(m, kInf);
  lp.row_lower_[0] = 0.0;  // row 0 is empty: removed first
  lp.row_upper_[0] = 1.0;
  for (int i = 1; i <= sources; ++i) {  // each source gives at most 3000
    lp.row_lower_[i] = -kInf;
    lp.row_upper_[i] = 3000.0;
  }
  lp.row_lower_[m - 1] = -1.0;  // the last row, x0 + x1 >= -1, holds at every point
  lp.a_matrix_.format_ = vavo::MatrixFormat::kColwise;
  lp.a_matrix_.num_col_ = n;
  lp.a_matrix_.num_row_ = m;
  for (int j = 0; j < sinks; ++j)
    for (int i = 0; i < sources; ++i) {
      lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
      lp.col_cost_.push_back(1.0 + (7 * i + 13 * j) % 97);
      std::vector<int> rows = {1 + i, 1 + sources + j};
      if (j == 0) rows.push_back(m - 1);
      for (int row : rows) {
        lp.a_matrix_.index_.push_back(row);
        lp.a_matrix_.value_.push_back(1.0);
      }
    }
  lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
  for (const double time_limit : {kInf, 1e-9}) {
    SCOPED_TRACE(time_limit);
    HgOptions options;
    options.output_flag = false;
    options.time_limit = time_limit;
    vavo::HgTimer timer;
    timer.start(timer.run_clock);
    auto pre = vavo::presolve::presolveLp(lp, options, &timer, -1);
    if (time_limit == kInf) {
      EXPECT_LT(pre.reducedLp.num_row_, m - 1);  // the redundant row went too
    } else {
      EXPECT_EQ(pre.presolveStatus, HgPresolveStatus::kReduced);  // by the empty row alone
      EXPECT_EQ(pre.postsolveStack.reductionCount(), 1u);
      EXPECT_EQ(pre.reducedLp.num_row_, m - 1);
    }
  }
}

// Fixes every column of a one-row LP by hand under a reduction limit equal to their number, then
// lets the driver finish: a violated leftover row means infeasible, a satisfied one optimal.
TEST(VavoPresolve, AllColumnsRemovedUnderTheLimitChecksTheRows) {
  struct Case {
    double rowLower;
    HgModelStatus status;
    HgPresolveStatus presolveStatus;
    int limit;
  };
  const std::vector<Case> cases = {
      {3, HgModelStatus::kInfeasible, HgPresolveStatus::kInfeasible, 2},
      {-1, HgModelStatus::kOptimal, HgPresolveStatus::kReducedToEmpty, 2},
      // Without a limit the row presolve removes the leftover empty row.
      {-1, HgModelStatus::kOptimal, HgPresolveStatus::kReducedToEmpty, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rowLower);
    HgLp lp = toLp({{{1, 1}}, {c.rowLower}, {kInf}, {0, 0}, {1, 1}, {1, 1}});
    HgOptions options;
    options.output_flag = false;
    vavo::HgTimer timer;
    HgPostsolveStack stack;
    stack.initializeIndexMaps(lp.num_row_, lp.num_col_);
    HPresolve p;
    ASSERT_TRUE(p.okSetInput(lp, options, c.limit, &timer));
    for (int col = 0; col < 2; ++col) {
      stack.removedFixedCol(col, 0.0, lp.col_cost_[col], p.getColumnVector(col));
      p.removeFixedCol(col, 0.0);
    }
    // With the limit reached the driver stops at its first check; without one it removes the row.
    p.shrinkProblemEnabled = true;
    const HgModelStatus status = p.run(stack);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(p.getPresolveStatus(), c.presolveStatus);
  }
}

// ---------------------------------------------------------------------------
// Working matrix

struct MatrixFixture {
  HgLp lp;
  HgOptions options;
  vavo::HgTimer timer;
  HPresolve p;
  explicit MatrixFixture(const DenseLp& d) : lp(toLp(d)) {
    options.output_flag = false;
    EXPECT_TRUE(p.okSetInput(lp, options, -1, &timer));
  }
};

// 3 x 3: row 0 = [1 2 0], row 1 = [0 3 4] (equation), row 2 = [5 0 6]
DenseLp threeByThree() {
  return {{{1, 2, 0}, {0, 3, 4}, {5, 0, 6}}, {-kInf, 2, 0}, {10, 2, kInf}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}};
}

TEST(VavoPresolveMatrix, CancellingAnEntryFreesItsSlotForTheNextEntry) {
  MatrixFixture f(threeByThree());
  HPresolve& p = f.p;
  const int pos = p.findNonzero(0, 1);
  ASSERT_NE(pos, -1);
  EXPECT_EQ(p.rowTreeRoot[0], pos);
  p.addToMatrix(0, 1, -2.0 + 1e-12);  // within small_matrix_value of zero
  EXPECT_EQ(p.findNonzero(0, 1), -1);
  EXPECT_EQ(p.rowsize[0], 1);
  EXPECT_EQ(p.colsize[1], 1);
  ASSERT_FALSE(p.freeSlotStack.empty());
  EXPECT_EQ(p.freeSlotStack.back(), pos);
  // Both dropped to one entry: listed as singletons.
  EXPECT_NE(std::find(p.singletonRows.begin(), p.singletonRows.end(), 0), p.singletonRows.end());
  EXPECT_NE(std::find(p.singletonColumns.begin(), p.singletonColumns.end(), 1), p.singletonColumns.end());
  // A tiny value on a missing entry is stored, in the slot freed last.
  p.addToMatrix(2, 1, 1e-13);
  EXPECT_EQ(p.findNonzero(2, 1), pos);
  EXPECT_EQ(p.rowsize[2], 3);
  // An exact zero on a missing entry makes none: the write-back takes a slot of value 0 for a freed
  // one, so a live zero slot would leave a hole in the written column.
  p.addToMatrix(0, 2, 0.0);
  EXPECT_EQ(p.findNonzero(0, 2), -1);
  std::vector<double> val;
  std::vector<int> idx, start;
  p.toCSC(val, idx, start);
  EXPECT_EQ(start[3], 6);
  for (double v : val) EXPECT_NE(v, 0.0);
}

TEST(VavoPresolveMatrix, RowsWalkInColumnOrderAndWriteBackAfterEdits) {
  MatrixFixture f(threeByThree());
  HPresolve& p = f.p;
  p.addToMatrix(1, 0, 7.0);
  p.addToMatrix(2, 2, 1.0);  // 6 -> 7
  std::vector<int> pos;
  p.getRowPositions(1, pos);
  ASSERT_EQ(pos.size(), 3u);
  for (size_t k = 0; k < pos.size(); ++k) EXPECT_EQ(p.slotCol[pos[k]], static_cast<int>(k));
  int preOrderCount = 0;
  double sum = 0;
  for (const auto& nz : p.getRowVector(1)) ++preOrderCount, sum += nz.value();
  EXPECT_EQ(preOrderCount, 3);
  EXPECT_DOUBLE_EQ(sum, 14.0);
  // The equation moved up in size.
  ASSERT_NE(p.eqiters[1], p.equations.end());
  p.reinsertEquation(1);
  EXPECT_EQ(p.eqiters[1]->first, 3);
  std::vector<double> val;
  std::vector<int> idx, start;
  p.toCSC(val, idx, start);
  // dense check of the written matrix
  const std::vector<std::vector<double>> expect = {{1, 2, 0}, {7, 3, 4}, {5, 0, 7}};
  std::vector<std::vector<double>> got(3, std::vector<double>(3, 0));
  for (int j = 0; j < 3; ++j)
    for (int k = start[j]; k < start[j + 1]; ++k) got[idx[k]][j] = val[k];
  EXPECT_EQ(got, expect);
  EXPECT_EQ(std::count(p.colsize.begin(), p.colsize.end(), 0), 3);
}

TEST(VavoPresolveMatrix, NegativeRowScaleSwapsSidesDualBoundsAndActivities) {
  MatrixFixture f(threeByThree());
  HPresolve& p = f.p;
  // row 2: [5 0 6] in [0, inf): dual bounds [0, inf)
  EXPECT_EQ(p.rowDualLower[2], 0.0);
  EXPECT_EQ(p.rowDualUpper[2], kInf);
  const double minAct = p.rowActivityBounds.getSumLowerOrig(2), maxAct = p.rowActivityBounds.getSumUpperOrig(2);
  p.scaleRow(2, -2.0);
  EXPECT_EQ(f.lp.row_lower_[2], -kInf);
  EXPECT_EQ(f.lp.row_upper_[2], -0.0);
  EXPECT_EQ(p.rowDualLower[2], -kInf);
  EXPECT_EQ(p.rowDualUpper[2], 0.0);
  EXPECT_DOUBLE_EQ(p.rowActivityBounds.getSumLowerOrig(2), -2.0 * maxAct);
  EXPECT_DOUBLE_EQ(p.rowActivityBounds.getSumUpperOrig(2), -2.0 * minAct);
  EXPECT_DOUBLE_EQ(p.slotValue[p.findNonzero(2, 0)], -10.0);
}

TEST(VavoPresolveMatrix, IntegerBoundsRoundAndCrossingBoundsAreInfeasible) {
  DenseLp d = threeByThree();
  d.colUpper = {5, 5, 5};
  MatrixFixture f(d);
  HPresolve& p = f.p;
  f.lp.integrality_[0] = vavo::HgVarType::kInteger;
  p.primalFeastol = 1e-6;
  EXPECT_EQ(p.changeColLower(0, 2.0000001), HPresolve::Result::kOk);
  EXPECT_EQ(f.lp.col_lower_[0], 2.0);
  EXPECT_EQ(p.changeColBounds(1, 5.5, 6), HPresolve::Result::kOk);  // upper first: no crossing on the way
  EXPECT_EQ(f.lp.col_lower_[1], 5.5);
  EXPECT_EQ(p.changeColLower(2, 7), HPresolve::Result::kPrimalInfeasible);
}

// ---------------------------------------------------------------------------
// Postsolve stack

TEST(VavoPostsolve, DataStackReplaysRecordsAndVectorsBackwards) {
  vavo::HgDataStack s;
  std::vector<Nonzero> v = {{1, 2.5}, {3, -1.0}}, empty, out = {{9, 9}};
  s.push(42);
  s.push(v);
  s.push(empty);
  for (int round = 0; round < 2; ++round) {
    s.resetPosition();
    int x = 0;
    s.pop(out);
    EXPECT_TRUE(out.empty());
    s.pop(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].index, 3);
    s.pop(x);
    EXPECT_EQ(x, 42);
  }
}

TEST(VavoPostsolve, IndexMapsCompressAndExpandTheSolution) {
  HgPostsolveStack stack;
  stack.initializeIndexMaps(2, 3);
  stack.compressIndexMaps({0, 1}, {-1, 0, 1});
  EXPECT_EQ(stack.originalColIndex, (std::vector<int>{1, 2}));
  HgSolution sol;
  sol.col_value = {5, 7};
  sol.row_value = {1, 2};
  HgBasis basis;
  HgOptions options;
  stack.undo(options, sol, basis);
  EXPECT_EQ(sol.col_value, (std::vector<double>{5, 5, 7}));  // position 0 keeps a stale copy
  stack.compressIndexMaps({-1, -1}, {-1, -1});
  EXPECT_TRUE(stack.originalRowIndex.empty());
  EXPECT_TRUE(stack.originalColIndex.empty());
}

// Hand-made reduction sequence on min x0 + 2 x1 + x2, r0: x0 + x1 + x2 = 4, r1: x0 - x1 >= 0,
// with x2 fixed at 1 and r1 redundant. The replay must give back a feasible, optimal point.
TEST(VavoPostsolve, ReplayRestoresValuesDualsAndBasis) {
  const HgLp lp = toLp({{{1, 1, 1}, {1, -1, 0}}, {4, 0}, {4, kInf}, {0, 0, 1}, {10, 10, 1}, {1, 2, 1}});
  HgOptions options;
  options.output_flag = false;
  vavo::HgTimer timer;
  HgLp work = lp;
  HgPostsolveStack stack;
  stack.initializeIndexMaps(2, 3);
  HPresolve p;
  ASSERT_TRUE(p.okSetInput(work, options, -1, &timer));
  stack.removedFixedCol(2, 1.0, work.col_cost_[2], p.getColumnVector(2));
  p.removeFixedCol(2, 1.0);
  stack.recordRedundantRow(1);
  p.removeRow(1);
  p.shrinkProblem(stack);
  p.toCSC(work.a_matrix_.value_, work.a_matrix_.index_, work.a_matrix_.start_);
  ASSERT_EQ(work.num_col_, 2);
  ASSERT_EQ(work.num_row_, 1);
  EXPECT_EQ(work.row_lower_[0], 3.0);
  EXPECT_EQ(work.offset_, 1.0);

  vavo_test::lp_run run;
  run.solve(work);
  ASSERT_EQ(run.model_status, HgModelStatus::kOptimal);
  HgSolution sol;
  HgBasis basis;
  ASSERT_TRUE(vavo::presolve::postsolveLp(lp, stack, options, run.solution, run.basis, sol, basis));
  const auto view = vavo_test::view(lp);
  EXPECT_TRUE(lp_certificate::feasible(view, sol.col_value.data()));
  EXPECT_TRUE(lp_certificate::optimal(view, sol.col_value.data(), sol.row_dual.data()));
  EXPECT_NEAR(lp.objectiveValue(sol.col_value), 4.0, 1e-9);
  EXPECT_EQ(basis.col_status[2], HgBasisStatus::kLower);
  EXPECT_EQ(basis.row_status[1], HgBasisStatus::kBasic);
  // Replaying again, and on copies, gives the same answer and leaves the stack's cursor alone.
  HgSolution again;
  HgBasis againBasis;
  ASSERT_TRUE(vavo::presolve::postsolveLp(lp, stack, options, run.solution, run.basis, again, againBasis));
  EXPECT_EQ(again.col_value, sol.col_value);
  const size_t cursor = stack.data.position;
  HgSolution copySol = run.solution;
  HgBasis copyBasis = run.basis;
  stack.undo(options, copySol, copyBasis, -1, true);
  EXPECT_EQ(stack.data.position, cursor);
  EXPECT_EQ(copySol.col_value, sol.col_value);
}

// Adding the equation x0 + x1 = 2 to the row -x0 + x2 <= 1 cancels x0 there; the replay hands the
// target row's dual back to the equation, so the original certificate holds.
TEST(VavoPostsolve, EqualityRowAdditionKeepsTheDualCertificate) {
  const HgLp lp = toLp({{{1, 1, 0}, {-1, 0, 1}}, {2, -kInf}, {2, 1}, {0, 0, 0}, {3, 3, 3}, {1, 2, -3}});
  HgOptions options;
  options.output_flag = false;
  vavo::HgTimer timer;
  HgLp work = lp;
  HgPostsolveStack stack;
  stack.initializeIndexMaps(2, 3);
  HPresolve p;
  ASSERT_TRUE(p.okSetInput(work, options, -1, &timer));
  p.storeRow(0);
  ASSERT_EQ(p.equalityRowAddition(stack, 0, 1, 1.0, p.getStoredRow()), HPresolve::Result::kOk);
  EXPECT_EQ(p.findNonzero(1, 0), -1);
  EXPECT_EQ(p.rowsize[1], 2);
  EXPECT_EQ(work.row_upper_[1], 3.0);
  p.shrinkProblem(stack);
  p.toCSC(work.a_matrix_.value_, work.a_matrix_.index_, work.a_matrix_.start_);
  vavo_test::lp_run run;
  run.solve(work);
  ASSERT_EQ(run.model_status, HgModelStatus::kOptimal);
  HgSolution sol;
  HgBasis basis;
  ASSERT_TRUE(vavo::presolve::postsolveLp(lp, stack, options, run.solution, run.basis, sol, basis));
  const auto view = vavo_test::view(lp);
  EXPECT_TRUE(lp_certificate::feasible(view, sol.col_value.data()));
  EXPECT_TRUE(lp_certificate::optimal(view, sol.col_value.data(), sol.row_dual.data()));
  EXPECT_NEAR(lp.objectiveValue(sol.col_value), directSolve(lp).objective, 1e-9);
}

HgPostsolveStack::DuplicateColumn dup(double scale, double xl, double xu, double yl, double yu, bool xi, bool yi) {
  return {scale, xl, xu, yl, yu, 0, 1, xi, yi};
}

TEST(VavoPostsolve, DuplicateColumnMergeRulesAndSplits) {
  // okMerge table
  EXPECT_TRUE(dup(2, 0, 3, 0, 5, true, true).okMerge(1e-9));
  EXPECT_FALSE(dup(5, 0, 3, 0, 5, true, true).okMerge(1e-9));
  EXPECT_FALSE(dup(2.5, 0, 3, 0, 5, true, true).okMerge(1e-9));
  EXPECT_TRUE(dup(2, 0, 3, 0, 0.5, true, false).okMerge(1e-9));
  EXPECT_FALSE(dup(1, 0, 3, 0, 0.5, true, false).okMerge(1e-9));
  EXPECT_FALSE(dup(0, 0, 3, 0, 5, false, false).okMerge(1e-9));
  EXPECT_TRUE(dup(-7, 0, 3, 0, 5, false, false).okMerge(1e-9));

  HgOptions options;
  struct Split {
    HgPostsolveStack::DuplicateColumn d;
    double merged, x, y;
  };
  const std::vector<Split> splits = {
      {dup(1, 0, 10, 0, 1, false, false), 5, 4, 1},
      {dup(1, 0, 10, 0, 10, false, true), 4.5, 0.5, 4},
      {dup(1, 0, 10, 0, 1, true, false), 2.5, 2, 0.5},
  };
  for (const Split& s : splits) {
    HgSolution sol;
    sol.col_value = {s.merged, 0};
    HgBasis basis;
    s.d.undo(options, sol, basis);
    EXPECT_NEAR(sol.col_value[0], s.x, 1e-12);
    EXPECT_NEAR(sol.col_value[1], s.y, 1e-12);
  }
}

TEST(VavoPostsolve, DuplicateColumnSearchIsCappedOnHugeRanges) {
  // An integer column over a huge range whose partner never fits: the search gives up, leaving the
  // solution as it was, instead of walking the whole range.
  HgOptions options;
  const auto d = dup(1, 0, 1e15, 0.25, 0.75, true, true);
  HgSolution sol;
  sol.col_value = {0.1, 0.2};
  d.undoFix(options, sol, 10.5);
  EXPECT_EQ(sol.col_value, (std::vector<double>{0.1, 0.2}));
  // Over the same range a partner that fits is found: x + scale * y gives the merged value back,
  // both within their bounds and integral where they must be.
  struct Fit {
    HgPostsolveStack::DuplicateColumn d;
    double merged;
  };
  const std::vector<Fit> fits = {
      {dup(1, 0, 1e15, 0, 3, true, true), 10},
      {dup(1, 0, 1e15, 0.25, 0.75, true, false), 10.5},
      {dup(2, 0, 1e15, 1, 4, true, true), 7},
      {dup(-1, 0, 1e15, 2, 5, true, true), 5},
  };
  for (const Fit& f : fits) {
    sol.col_value = {0.1, 0.2};
    f.d.undoFix(options, sol, f.merged);
    const double x = sol.col_value[0], y = sol.col_value[1];
    SCOPED_TRACE(::testing::Message() << "merged " << f.merged << ": x " << x << " y " << y);
    EXPECT_NEAR(x + f.d.scale * y, f.merged, 1e-9);
    EXPECT_TRUE(x >= f.d.colLower && x <= f.d.colUpper && x == std::round(x));
    EXPECT_TRUE(y >= f.d.dupLower && y <= f.d.dupUpper);
    if (f.d.dupIntegral) EXPECT_EQ(y, std::round(y));
  }
}

TEST(VavoPostsolve, UndoRulesOnRowsBeyondTheSolutionLeaveRowDataAlone) {
  HgOptions options;
  HgSolution sol;
  sol.col_value = {1, 2};
  sol.row_value = {3};
  sol.col_dual = {0, 0};
  sol.row_dual = {4};
  sol.dual_valid = true;
  HgBasis basis;
  HgPostsolveStack::RedundantRow{5}.undo(options, sol, basis);
  HgPostsolveStack::ForcingColumnRemovedRow{1.0, 7}.undo(options, {{0, 1.0}}, sol, basis);
  EXPECT_EQ(sol.row_value, (std::vector<double>{3}));
  EXPECT_EQ(sol.row_dual, (std::vector<double>{4}));
  // FixedCol at nonbasic with a zero reduced cost goes to its lower bound.
  basis.valid = true;
  basis.col_status = {HgBasisStatus::kBasic, HgBasisStatus::kBasic};
  basis.row_status = {HgBasisStatus::kBasic};
  HgPostsolveStack::FixedCol{1.5, 0.0, 1, HgBasisStatus::kNonbasic}.undo(options, {}, sol, basis);
  EXPECT_EQ(sol.col_value[1], 1.5);
  EXPECT_EQ(basis.col_status[1], HgBasisStatus::kLower);
}

// ---------------------------------------------------------------------------
// Rule switches, rule log and the presolve component

TEST(VavoPresolveAnalysis, RuleSwitchesAndNestedLogWindows) {
  const HgLp lp = toLp(threeByThree());
  struct Case {
    int off;
    std::vector<int> forbidden;
  };
  const std::vector<Case> cases = {{0, {}}, {63, {}}, {32768, {15}}, {(1 << 6) | (1 << 13), {6, 13}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.off);
    HgOptions options;
    options.output_flag = false;
    options.presolve_rule_off = c.off;
    vavo::HPresolveAnalysis analysis;
    int rows = 0, cols = 0;
    analysis.setup(&lp, &options, rows, cols, true);
    for (int rule = 0; rule < vavo::kPresolveRuleCount; ++rule)
      EXPECT_EQ(analysis.allowed(rule),
                std::find(c.forbidden.begin(), c.forbidden.end(), rule) == c.forbidden.end())
          << rule;
  }
  HgOptions options;
  options.output_flag = false;
  options.presolve_rule_logging = true;
  vavo::HPresolveAnalysis analysis;
  int rows = 0, cols = 0;
  analysis.setup(&lp, &options, rows, cols, true);
  ASSERT_TRUE(analysis.rule_logging_active_);
  // An outer forcing row whose window holds a nested fixed column: everything goes to the outer rule.
  analysis.startPresolveRuleLog(vavo::kPresolveRuleForcingRow);
  const bool nestedActive = analysis.rule_logging_active_;
  EXPECT_FALSE(nestedActive);
  rows += 1;
  cols += 2;
  analysis.stopPresolveRuleLog(vavo::kPresolveRuleForcingRow);
  analysis.rule_logging_active_ = true;
  const auto& log = analysis.rule_log_.rules;
  EXPECT_EQ(log[vavo::kPresolveRuleForcingRow].calls, 1);
  EXPECT_EQ(log[vavo::kPresolveRuleForcingRow].rows_removed, 1);
  EXPECT_EQ(log[vavo::kPresolveRuleForcingRow].cols_removed, 2);
  EXPECT_EQ(log[vavo::kPresolveRuleFixedCol].calls, 0);
  EXPECT_TRUE(analysis.analysePresolveRuleLog(false));
  rows += 1;  // removed outside any window
  EXPECT_FALSE(analysis.analysePresolveRuleLog(false));
}

TEST(VavoPresolveComponent, RunKeepsItsStatusThroughClear) {
  const HgLp lp = toLp(plantedCases()[2].lp);
  HgOptions options;
  options.output_flag = false;
  vavo::HgTimer timer;
  vavo::PresolveComponent component;
  component.options = &options;
  EXPECT_EQ(component.presolveStatus, HgPresolveStatus::kNotPresolved);
  EXPECT_EQ(component.init(lp, timer), 0);
  const HgPresolveStatus status = component.run();
  EXPECT_EQ(component.presolveStatus, status);
  EXPECT_NE(status, HgPresolveStatus::kNotPresolved);
  EXPECT_EQ(component.data.postsolveStack.getOrigNumCol(), lp.num_col_);
  component.clear();
  EXPECT_EQ(component.presolveStatus, status);
  EXPECT_EQ(component.data.postsolveStack.reductionCount(), 0u);
  EXPECT_EQ(component.data.postsolveStack.getOrigNumCol(), -1);
  EXPECT_EQ(component.data.reducedLp.num_col_, 0);
}

}  // namespace

}  // namespace vavo_presolve_test
