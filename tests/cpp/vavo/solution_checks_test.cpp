// Conversions into the solver's records, the engine given a basis and its factorization, the KKT
// measures and checks, the debug checks of solutions, and the bound-flipping ratio test on a long
// run of boxed candidates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "vavo/lp_data/HgSolutionDebug.hpp"
#include "vavo_test_util.hpp"

namespace vavo_solution_checks_test {

namespace {

constexpr double kInf = vavo::kHgInf;

vavo::HgLp tiny_lp(int num_col, const std::vector<std::vector<double>>& rows, std::vector<double> row_lower,
                   std::vector<double> row_upper) {
  vavo::HgLp lp;
  lp.num_col_ = num_col;
  lp.num_row_ = static_cast<int>(rows.size());
  lp.col_cost_.assign(num_col, 0);
  lp.col_lower_.assign(num_col, 0);
  lp.col_upper_.assign(num_col, kInf);
  lp.row_lower_ = std::move(row_lower);
  lp.row_upper_ = std::move(row_upper);
  vavo::HgSparseMatrix& a = lp.a_matrix_;
  a.num_col_ = num_col;
  a.num_row_ = lp.num_row_;
  a.start_.assign(1, 0);
  for (int j = 0; j < num_col; j++) {
    for (int i = 0; i < lp.num_row_; i++)
      if (rows[i][j] != 0) {
        a.index_.push_back(i);
        a.value_.push_back(rows[i][j]);
      }
    a.start_.push_back(static_cast<int>(a.index_.size()));
  }
  return lp;
}

// Rows: free, boxed, one-sided (>=), boxed, equality. The interior-point model keeps rows 1-4 and
// gives the two boxed rows the slack columns 2 and 3.
vavo::HgLp ipcx_lp() {
  return tiny_lp(2, {{1, 2}, {1, 1}, {1, -1}, {3, 1}, {1, 0}}, {-kInf, 1, 2, 0, 4}, {kInf, 3, kInf, 5, 4});
}

TEST(VavoConversions, InteriorPointSolutionsBecomeSolverRecords) {
  const std::vector<double> rhs{0, 2, 0, 4};
  const std::vector<char> type{'=', '>', '=', '='};
  const std::vector<double> x{4, 1, 2.5, 4.5}, slack{0, 1, 0, 0.5}, y{0, 0.25, 0, -0.75};
  const std::vector<double> zl{0.5, 0, 0.125, 0}, zu{0, 0.25, 0, 0.375};
  for (bool maximise : {false, true}) {
    SCOPED_TRACE(maximise);
    vavo::HgLp lp = ipcx_lp();
    if (maximise) lp.sense_ = vavo::ObjSense::kMaximize;
    const double s = maximise ? -1 : 1;
    vavo::HgOptions options;
    vavo::HgSolution solution;
    ASSERT_EQ(vavo::ipcxSolutionToHgSolution(options, lp, rhs, type, 4, 4, x, slack, y, zl, zu, solution),
              vavo::HgStatus::Ok);
    EXPECT_TRUE(solution.value_valid && solution.dual_valid);
    EXPECT_EQ(solution.col_value, (std::vector<double>{4, 1}));
    EXPECT_EQ(solution.col_dual, (std::vector<double>{s * 0.5, s * -0.25}));
    // Free row: the activity of the columns; boxed rows: their slack columns; others: rhs - slack.
    EXPECT_EQ(solution.row_value, (std::vector<double>{6, 2.5, 1, 4.5, 3.5}));
    EXPECT_EQ(solution.row_dual, (std::vector<double>{0, s * 0.125, s * 0.25, s * -0.375, s * -0.75}));
  }

  vavo::IpcxSolution ipcx;
  ipcx.ipcx_num_col = 4;
  ipcx.ipcx_num_row = 4;
  ipcx.ipcx_col_value = x;
  ipcx.ipcx_row_value = slack;
  ipcx.ipcx_col_dual = {0.5, 0, 0.125, -0.25};
  ipcx.ipcx_row_dual = y;
  ipcx.ipcx_col_status = {-1, 0, -1, -2};  // column 0 at lower, column 1 basic, slacks at lower and upper
  ipcx.ipcx_row_status = {1, 0, 1, 1};  // the one-sided row basic
  vavo::HgLp lp = ipcx_lp();
  vavo::HgOptions options;
  vavo::HgBasis basis;
  vavo::HgSolution solution;
  ASSERT_EQ(vavo::ipcxBasicSolutionToHgBasicSolution(options.log_options, lp, rhs, type, ipcx, basis, solution),
            vavo::HgStatus::Ok);
  using S = vavo::HgBasisStatus;
  EXPECT_EQ(basis.col_status, (std::vector<S>{S::kLower, S::kBasic}));
  // The equality row with a negative dual sits at its upper bound.
  EXPECT_EQ(basis.row_status, (std::vector<S>{S::kBasic, S::kLower, S::kBasic, S::kUpper, S::kUpper}));
  EXPECT_TRUE(basis.valid && basis.useful);
  EXPECT_EQ(solution.col_dual[1], 0);
  EXPECT_EQ(solution.row_dual, (std::vector<double>{0, 0.125, 0, -0.25, -0.75}));

  // Unknown status codes are errors and leave the records flagged invalid.
  for (int which : {0, 1, 2}) {
    SCOPED_TRACE(which);
    vavo::IpcxSolution bad = ipcx;
    std::vector<char> bad_type = type;
    if (which == 0) bad.ipcx_col_status[0] = 7;
    if (which == 1) bad.ipcx_col_status[2] = -3;  // boxed row's slack free at zero
    if (which == 2) bad_type[3] = '?';
    vavo::HgBasis b;
    vavo::HgSolution sol;
    EXPECT_EQ(vavo::ipcxBasicSolutionToHgBasicSolution(options.log_options, lp, rhs, bad_type, bad, b, sol),
              vavo::HgStatus::Error);
    EXPECT_FALSE(b.valid || sol.value_valid || sol.dual_valid);
  }
}

TEST(VavoConversions, EngineTakesTheBasisAndItsFactorization) {
  const std::string rel = "lp/adlittle.mps.gz";
  auto storage = vavo_test::load_shared(rel);
  ASSERT_TRUE(storage);
  vavo::HgLp lp;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
  vavo_test::lp_run solved;
  vavo::HgLp solved_lp = lp;
  solved.solve(solved_lp);
  ASSERT_EQ(solved.model_status, vavo::HgModelStatus::kOptimal);

  {  // A valid basis: the engine holds it factorized; the LP comes back unscaled.
    vavo_test::lp_run run;
    vavo::HgLp copy = lp;
    vavo::HgBasis basis = solved.basis;
    vavo::HgLpSolverObject so(copy, basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                              run.call_time);
    ASSERT_EQ(vavo::formSimplexLpBasisAndFactor(so, true), vavo::HgStatus::Ok);
    EXPECT_TRUE(run.ekk.status_.has_basis && run.ekk.status_.has_invert);
    EXPECT_FALSE(copy.is_moved_ || copy.is_scaled_);
    EXPECT_EQ(copy.col_cost_, lp.col_cost_);
  }
  {  // An alien basis is made square; the engine is not touched.
    vavo_test::lp_run run;
    vavo::HgLp copy = lp;
    vavo::HgBasis basis;
    basis.col_status.assign(copy.num_col_, vavo::HgBasisStatus::kBasic);
    basis.row_status.assign(copy.num_row_, vavo::HgBasisStatus::kBasic);
    basis.alien = true;
    vavo::HgLpSolverObject so(copy, basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                              run.call_time);
    ASSERT_EQ(vavo::formSimplexLpBasisAndFactor(so), vavo::HgStatus::Ok);
    EXPECT_FALSE(basis.alien);
    EXPECT_TRUE(vavo::isBasisConsistent(copy, basis));
    EXPECT_FALSE(run.ekk.status_.has_basis);
    EXPECT_FALSE(copy.is_moved_ || copy.is_scaled_);
  }
  {  // A basis of the wrong size is refused and the LP is handed back.
    vavo_test::lp_run run;
    vavo::HgLp copy = lp;
    vavo::HgBasis basis = solved.basis;
    basis.alien = false;
    basis.row_status.pop_back();
    vavo::HgLpSolverObject so(copy, basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                              run.call_time);
    EXPECT_EQ(vavo::formSimplexLpBasisAndFactor(so), vavo::HgStatus::Error);
    EXPECT_FALSE(copy.is_moved_);
    EXPECT_EQ(copy.num_row_, lp.num_row_);
    EXPECT_EQ(copy.row_lower_, lp.row_lower_);
  }
}

// The closing check of an LP solve, with debugging on, of a first-order optimum: the method leaves
// the information's measures unset, and compared with that empty record every such answer was an
// error (101), although adlittle's point meets every row and bound within the tolerances. Its
// point's own measures decide, as without debugging. (An optimum its measures contradict is refused:
// VavoDebug.SolutionChecksCompareWithTheReportedInfo.)
TEST(VavoDebug, SolveLpChecksAFirstOrderOptimumOnItsOwnMeasures) {
  auto storage = vavo_test::load_shared("lp/adlittle.mps.gz");
  ASSERT_TRUE(storage);
  vavo::HgLp lp;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
  for (int debug_level : {0, 1}) {
    SCOPED_TRACE(debug_level);
    vavo_test::lp_run run;
    run.options.solver = vavo::kPdlpString;
    run.options.pdlp_optimality_tolerance = 1e-2;
    run.options.debug_level = debug_level;
    run.options.output_flag = false;
    vavo::HgLp copy = lp;
    vavo::HgBasis basis;
    vavo::HgLpSolverObject so(copy, basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                              run.call_time);
    const vavo::HgStatus status = vavo::solveLp(so, "loose first-order solve");
    EXPECT_EQ(status, vavo::HgStatus::Ok);
    EXPECT_EQ(so.model_status_, vavo::HgModelStatus::kOptimal);
    // the point meets the model within the simplex's tolerances: nothing contradicts the optimum
    vavo::HgInfo measured;
    vavo::getKktFailures(run.options, false, copy, copy.col_cost_, run.solution, measured, true);
    EXPECT_EQ(measured.num_primal_infeasibilities, 0);
  }
}

TEST(VavoKkt, OptimalSolutionsMeasureCleanAndViolationsCount) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/sc50b.mps.gz"}) {
    SCOPED_TRACE(rel);
    auto storage = vavo_test::load_shared(rel);
    ASSERT_TRUE(storage);
    vavo::HgLp lp;
    ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
    vavo_test::lp_run run;
    run.solve(lp);
    ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
    vavo::HgInfo info;
    info.objective_function_value = lp.objectiveValue(run.solution.col_value);
    vavo::HgPrimalDualErrors errors;
    vavo::getLpKktFailures(run.options, lp, run.solution, run.basis, info, errors, true);
    EXPECT_EQ(info.num_primal_infeasibilities, 0);
    EXPECT_EQ(info.num_dual_infeasibilities, 0);
    EXPECT_EQ(info.num_primal_residual_errors, 0);
    EXPECT_EQ(info.num_dual_residual_errors, 0);
    EXPECT_EQ(info.num_complementarity_violations, 0);
    EXPECT_LT(info.primal_dual_objective_error, 1e-9);
    EXPECT_EQ(info.primal_solution_status, vavo::kSolutionStatusFeasible);
    EXPECT_EQ(info.dual_solution_status, vavo::kSolutionStatusFeasible);
    EXPECT_EQ(errors.num_nonzero_basic_duals, 0);
    EXPECT_LT(errors.max_off_bound_nonbasic, 1e-9);

    // The column with the largest value moved by 1: its rows no longer match their values.
    vavo::HgSolution moved = run.solution;
    const int j = static_cast<int>(std::max_element(moved.col_value.begin(), moved.col_value.end()) -
                                   moved.col_value.begin());
    moved.col_value[j] += 1;
    vavo::getLpKktFailures(run.options, lp, moved, run.basis, info, errors, true);
    EXPECT_GT(info.num_primal_residual_errors, 0);
    vavo::HgModelStatus status = vavo::HgModelStatus::kOptimal;
    vavo::lpNoBasisKktCheck(status, info, lp, moved, run.options, "moved");
    EXPECT_EQ(status, vavo::HgModelStatus::kUnknown);
  }
}

TEST(VavoKkt, ToleranceRulesAndStatusChanges) {
  // One column x in [0, 10], cost 1, no rows: the checks see only the column.
  vavo::HgLp lp = tiny_lp(1, {}, {}, {});
  lp.col_cost_ = {1};
  lp.col_upper_ = {10};
  vavo::HgBasis basis;
  basis.valid = true;
  basis.col_status = {vavo::HgBasisStatus::kLower};
  vavo::HgSolution solution;
  solution.value_valid = solution.dual_valid = true;
  solution.col_dual = {1};
  vavo::HgOptions options;
  vavo::HgInfo info;
  struct Case {
    double value, kkt_tolerance;
    vavo::HgModelStatus before, after;
    int primal_infeasibilities;
  };
  using M = vavo::HgModelStatus;
  const Case cases[] = {
      {0, 1e-7, M::kOptimal, M::kOptimal, 0},
      {-5e-7, 1e-7, M::kOptimal, M::kOptimal, 1},   // 5 tolerances off: still optimal
      {-5e-7, 1e-6, M::kOptimal, M::kOptimal, 0},   // a larger kkt_tolerance replaces the others
      {-0.99e-5, 1e-7, M::kOptimal, M::kOptimal, 1},  // 99 tolerances: within the factor 100
      {-1.005e-5, 1e-7, M::kOptimal, M::kUnknown, 1},
      {0, 1e-7, M::kUnknown, M::kOptimal, 0},
      {3, 1e-7, M::kUnboundedOrInfeasible, M::kUnbounded, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    options.kkt_tolerance = c.kkt_tolerance;
    solution.col_value = {c.value};
    vavo::HgModelStatus status = c.before;
    vavo::lpKktCheck(status, info, lp, solution, basis, options, "case");
    EXPECT_EQ(status, c.after);
    EXPECT_EQ(info.num_primal_infeasibilities, c.primal_infeasibilities);
  }

  // Without duals the dual measures and the objective gap are unmeasured (+infinity): nothing shows
  // the point optimal, with or without a basis, so neither status ends "Optimal", the report counts
  // the gap as a failure and the dual status stays unset.
  {
    vavo::HgSolution primal_only;
    primal_only.value_valid = true;
    primal_only.dual_valid = false;
    primal_only.col_value = {0};
    options.kkt_tolerance = 1e-7;
    for (bool basis_valid : {true, false})
      for (M before : {M::kUnknown, M::kOptimal}) {
        SCOPED_TRACE(std::string(basis_valid ? "basis " : "no basis ") + vavo::utilModelStatusToString(before));
        vavo::HgBasis b = basis;
        b.valid = basis_valid;
        vavo::HgModelStatus status = before;
        vavo::lpKktCheck(status, info, lp, primal_only, b, options, "primal only");
        EXPECT_EQ(status, M::kUnknown);
        EXPECT_EQ(info.primal_solution_status, vavo::kSolutionStatusFeasible);
        EXPECT_EQ(info.dual_solution_status, vavo::kSolutionStatusNone);
        EXPECT_EQ(info.primal_dual_objective_error, kInf);
        EXPECT_TRUE(vavo::reportKktFailures(lp, options, info, "primal only"));
      }
  }

  // One variable: at-bound indicator, side, and the sign rule of the dual.
  double p, d;
  int8_t at_bound, side;
  vavo::getVariableKktFailures(1e-7, 1e-7, 0, 10, -1e-5, 0, vavo::HgVarType::kContinuous, p, d, at_bound, side);
  EXPECT_DOUBLE_EQ(p, 1e-5);
  EXPECT_EQ(at_bound, -1);  // (1e-5)^2 is within the tolerance
  vavo::getVariableKktFailures(1e-7, 1e-7, 5, 10, 0, 0, vavo::HgVarType::kSemiContinuous, p, d, at_bound, side);
  EXPECT_EQ(p, 0);  // a semi-continuous column at zero
  vavo::getVariableKktFailures(1e-7, 1e-7, 2, 2, 2, 7, vavo::HgVarType::kContinuous, p, d, at_bound, side);
  EXPECT_EQ(d, 0);  // fixed: any dual
  vavo::getVariableKktFailures(1e-7, 1e-7, 0, 10, 0, -1, vavo::HgVarType::kContinuous, p, d, at_bound, side);
  EXPECT_EQ(d, 1);  // at lower with a negative (minimisation) dual
  EXPECT_EQ(side, -1);

  // Maximising: a column at its lower bound with a positive dual is dual infeasible.
  lp.sense_ = vavo::ObjSense::kMaximize;
  solution.col_value = {0};
  options.kkt_tolerance = 1e-7;
  vavo::getKktFailures(options, false, lp, lp.col_cost_, solution, info, false);
  EXPECT_EQ(info.num_dual_infeasibilities, 1);

  // A free column with dual 1e-3 violates complementarity by 1e-3.
  lp.col_lower_ = {-kInf};
  lp.col_upper_ = {kInf};
  solution.col_dual = {1e-3};
  int num;
  double max;
  ASSERT_TRUE(vavo::getComplementarityViolations(lp, solution, 1e-7, num, max));
  EXPECT_EQ(num, 1);
  EXPECT_DOUBLE_EQ(max, 1e-3);
  solution.dual_valid = false;
  EXPECT_FALSE(vavo::getComplementarityViolations(lp, solution, 1e-7, num, max));
  EXPECT_EQ(num, -1);

  // Records that claim more than they hold are measured as not holding it.
  solution.dual_valid = true;
  solution.col_dual.clear();
  vavo::getKktFailures(options, false, lp, lp.col_cost_, solution, info, true);
  EXPECT_EQ(info.num_primal_infeasibilities, 0);
  EXPECT_EQ(info.num_dual_infeasibilities, -1);
  solution.col_value.clear();
  vavo::getKktFailures(options, false, lp, lp.col_cost_, solution, info, true);
  EXPECT_EQ(info.num_primal_infeasibilities, -1);
  EXPECT_EQ(info.primal_solution_status, vavo::kSolutionStatusNone);
}

TEST(VavoDebug, SolutionChecksCompareWithTheReportedInfo) {
  const std::string rel = "lp/adlittle.mps.gz";
  auto storage = vavo_test::load_shared(rel);
  ASSERT_TRUE(storage);
  vavo::HgModel model;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, model.lp_));
  vavo_test::lp_run run;
  run.solve(model.lp_);
  ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
  vavo::HgOptions options;
  using D = vavo::HgDebugStatus;

  EXPECT_EQ(vavo::debugHgSolution("off", options, model, run.solution, run.basis), D::kNotChecked);
  EXPECT_EQ(vavo::debugHgBasisConsistent(options, model.lp_, run.basis), D::kNotChecked);
  options.debug_level = 1;
  EXPECT_EQ(vavo::debugHgBasisConsistent(options, model.lp_, run.basis), D::kOk);
  EXPECT_EQ(vavo::debugPrimalSolutionRightSize(options, model.lp_, run.solution), D::kOk);
  vavo::HgBasis broken = run.basis;
  broken.row_status[0] = broken.row_status[0] == vavo::HgBasisStatus::kBasic ? vavo::HgBasisStatus::kLower
                                                                             : vavo::HgBasisStatus::kBasic;
  EXPECT_EQ(vavo::debugHgBasisConsistent(options, model.lp_, broken), D::kLogicalError);
  broken.valid = false;
  EXPECT_EQ(vavo::debugHgBasisConsistent(options, model.lp_, broken), D::kOk);

  // Without comparison the recomputed measures give the status.
  EXPECT_EQ(vavo::debugHgSolution("fresh", options, model, run.solution, run.basis), D::kOk);

  // The info a solver would report, then compared after small changes.
  vavo::HgInfo reported;
  reported.objective_function_value = model.objectiveValue(run.solution.col_value);
  vavo::getKktFailures(options, false, model.lp_, model.lp_.col_cost_, run.solution, reported, true);
  const auto compare = [&](const vavo::HgInfo& info, vavo::HgModelStatus status) {
    return vavo::debugHgSolution("compare", options, model, run.solution, run.basis, status, info);
  };
  EXPECT_EQ(compare(reported, vavo::HgModelStatus::kOptimal), D::kOk);
  vavo::HgInfo changed = reported;
  changed.objective_function_value *= 1 + 3e-8;
  EXPECT_EQ(compare(changed, vavo::HgModelStatus::kOptimal), D::kWarning);
  changed.objective_function_value = reported.objective_function_value * (1 + 3e-5);
  EXPECT_EQ(compare(changed, vavo::HgModelStatus::kOptimal), D::kError);
  changed = reported;
  changed.num_primal_infeasibilities = 1;
  EXPECT_EQ(compare(changed, vavo::HgModelStatus::kOptimal), D::kLogicalError);

  // A primal point off its bound under an optimal status, and a solution shorter than the LP.
  vavo::HgSolution off = run.solution;
  off.col_value[0] = model.lp_.col_lower_[0] - 1;
  vavo::HgInfo off_info;
  off_info.objective_function_value = model.objectiveValue(off.col_value);
  vavo::getKktFailures(options, false, model.lp_, model.lp_.col_cost_, off, off_info, true);
  EXPECT_EQ(compare(off_info, vavo::HgModelStatus::kOptimal), D::kLogicalError);
  vavo::HgSolution short_solution = run.solution;
  short_solution.col_value.pop_back();
  EXPECT_EQ(vavo::debugHgSolution("short", options, model, short_solution, run.basis), D::kError);

  // A basic variable with a dual of 1e-14 is an error of the basis.
  vavo::HgPrimalDualErrors errors;
  vavo::HgSolution basic_dual = run.solution;
  for (int j = 0; j < model.lp_.num_col_; j++)
    if (run.basis.col_status[j] == vavo::HgBasisStatus::kBasic) {
      basic_dual.col_dual[j] = 1e-14;
      break;
    }
  vavo::getPrimalDualBasisErrors(options, model.lp_, basic_dual, run.basis, errors);
  EXPECT_EQ(errors.num_nonzero_basic_duals, 1);
  EXPECT_EQ(vavo::debugAnalysePrimalDualErrors(options, errors), D::kLogicalError);

  // A free column nonbasic at zero is where its status puts it (measured from its infinite bounds it
  // made every such basis an error); away from zero it is off by its value.
  vavo::HgLp free_lp;
  free_lp.num_col_ = 1;
  free_lp.col_cost_ = {0};
  free_lp.col_lower_ = {-kInf};
  free_lp.col_upper_ = {kInf};
  free_lp.a_matrix_.num_col_ = 1;
  free_lp.a_matrix_.start_ = {0, 0};
  vavo::HgBasis free_basis;
  free_basis.valid = true;
  free_basis.col_status = {vavo::HgBasisStatus::kZero};
  for (double x : {0.0, 0.5}) {
    SCOPED_TRACE(x);
    vavo::HgSolution at;
    at.value_valid = at.dual_valid = true;
    at.col_value = {x};
    at.col_dual = {0};
    vavo::getPrimalDualBasisErrors(options, free_lp, at, free_basis, errors);
    EXPECT_EQ(errors.num_off_bound_nonbasic, x == 0 ? 0 : 1);
    EXPECT_EQ(errors.max_off_bound_nonbasic, x);
    EXPECT_EQ(vavo::debugAnalysePrimalDualErrors(options, errors), x == 0 ? D::kOk : D::kLogicalError);
  }
}

// Fractional knapsack: max v.x, w.x <= C, 0 <= x <= 1. From the all-slack basis the first ratio test
// passes long runs of boxed candidates; the optimum is the greedy fill by value per weight.
TEST(VavoDualRow, LongBoundFlippingRunsReachTheGreedyOptimum) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> weight(1, 20), value(1, 50);
  for (int n : {40, 600}) {
    SCOPED_TRACE(n);
    std::vector<double> w(n), v(n);
    for (int j = 0; j < n; j++) {
      w[j] = weight(rng);
      v[j] = value(rng);
    }
    const double capacity = 0.3 * std::accumulate(w.begin(), w.end(), 0.0);
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return v[a] * w[b] > v[b] * w[a]; });
    double left = capacity, greedy = 0;
    for (int j : order) {
      const double take = std::min(1.0, left / w[j]);
      greedy += take * v[j];
      left -= take * w[j];
      if (left <= 0) break;
    }
    vavo::HgLp lp = tiny_lp(n, {w}, {-kInf}, {capacity});
    lp.sense_ = vavo::ObjSense::kMaximize;
    lp.col_cost_ = v;
    lp.col_upper_.assign(n, 1);
    for (int strategy : {vavo::kSimplexStrategyDual, vavo::kSimplexStrategyPrimal}) {
      vavo_test::lp_run run;
      run.options.simplex_strategy = strategy;
      vavo::HgLp copy = lp;
      run.solve(copy);
      ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
      EXPECT_NEAR(run.info.objective_function_value, greedy, 1e-9 * greedy);
    }
  }
}

// The basis kept at a nonsingular factorization comes back with its shifts and edge weights.
TEST(VavoBacktracking, SavedBasisIsRestored) {
  auto storage = vavo_test::load_shared("lp/adlittle.mps.gz");
  ASSERT_TRUE(storage);
  vavo_test::lp_run run;
  vavo::HgLp lp;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
  vavo::HgLpSolverObject so(lp, run.basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                            run.call_time);
  vavo::SimplexDataK& ekk = run.ekk;
  ekk.moveLp(so);
  ASSERT_EQ(ekk.initialiseSimplexLpBasisAndFactor(), vavo::HgStatus::Ok);
  ekk.allocateWorkAndBaseArrays();  // the basis and factor set-up leaves the work arrays to the solve's
  EXPECT_FALSE(ekk.getBacktrackingBasis());
  ekk.dual_edge_weight_.assign(ekk.lp_.num_row_, 1.0);
  ekk.dual_edge_weight_[0] = 3;
  ekk.info_.workShift_[5] = 0.25;
  ekk.info_.costs_shifted = true;
  ASSERT_TRUE(ekk.getNonsingularInverse(vavo::kSolvePhase2));
  const vavo::SimplexBasis saved = ekk.basis_;
  const int var0 = ekk.basis_.basicIndex_[0];
  // Change the basis and its data, then go back.
  std::swap(ekk.basis_.basicIndex_[0], ekk.basis_.basicIndex_[1]);
  ekk.basis_.nonbasicMove_[0] = -ekk.basis_.nonbasicMove_[0];
  ekk.info_.workShift_[5] = 0;
  ekk.info_.costs_shifted = false;
  ASSERT_TRUE(ekk.getBacktrackingBasis());
  EXPECT_EQ(ekk.basis_.basicIndex_, saved.basicIndex_);
  EXPECT_EQ(ekk.basis_.nonbasicFlag_, saved.nonbasicFlag_);
  EXPECT_EQ(ekk.basis_.nonbasicMove_, saved.nonbasicMove_);
  EXPECT_EQ(ekk.info_.workShift_[5], 0.25);
  EXPECT_TRUE(ekk.info_.costs_shifted);
  EXPECT_EQ(ekk.scattered_dual_edge_weight_[var0], 3);
  lp.moveBackLpAndUnapplyScaling(ekk.lp_);
}

}  // namespace

namespace {

// Product-form etas on top of the identity basis: after each change, FTRAN and BTRAN solve with the
// basis whose pivot columns were replaced.
TEST(VavoProductForm, SolvesWithTheUpdatedBasisAndRefusesBadUpdates) {
  const int n = 6;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<std::vector<double>> basis(n, std::vector<double>(n, 0));  // column-wise
  for (int i = 0; i < n; i++) basis[i][i] = 1;
  vavo::ProductFormUpdate pf;
  pf.setup(n, 0.5);
  auto load = [&](vavo::HVector& v, const std::vector<double>& dense) {
    v.clear();
    for (int i = 0; i < n; i++)
      if (dense[i] != 0) {
        v.array[i] = dense[i];
        v.index[v.count++] = i;
      }
  };
  for (int p : {2, 4, 0}) {
    std::vector<double> column(n);
    for (double& x : column) x = u(rng);
    column[p] += 2;  // a comfortable pivot
    vavo::HVector aq;
    aq.setup(n);
    load(aq, column);
    pf.ftran(aq);  // the entering column in terms of the current basis
    ASSERT_EQ(pf.update(&aq, &p), 0);
    basis[p] = column;
    std::vector<double> rhs(n);
    for (double& x : rhs) x = u(rng);
    vavo::HVector x;
    x.setup(n);
    load(x, rhs);
    pf.ftran(x);
    for (int i = 0; i < n; i++) {  // B x = rhs
      double s = 0;
      for (int j = 0; j < n; j++) s += basis[j][i] * x.array[j];
      EXPECT_NEAR(s, rhs[i], 1e-12);
    }
    vavo::HVector y;
    y.setup(n);
    load(y, rhs);
    pf.btran(y);
    for (int j = 0; j < n; j++) {  // B^T y = rhs
      double s = 0;
      for (int i = 0; i < n; i++) s += basis[j][i] * y.array[i];
      EXPECT_NEAR(s, rhs[j], 1e-12);
    }
  }
  EXPECT_EQ(pf.updateCount(), 3);
  vavo::HVector small;
  small.setup(n);
  small.array[1] = 5e-9;
  small.index[small.count++] = 1;
  int row = 1;
  EXPECT_EQ(pf.update(&small, &row), 7);
  small.array[1] = 1e-8;
  EXPECT_EQ(pf.update(&small, &row), 0);
  while (pf.updateCount() < vavo::ProductFormUpdate::kMaxUpdates) ASSERT_EQ(pf.update(&small, &row), 0);
  EXPECT_EQ(pf.update(&small, &row), 1);
  // Cleared, the record leaves vectors alone.
  pf.clear();
  vavo::HVector x;
  x.setup(n);
  x.array[3] = 2;
  x.index[x.count++] = 3;
  pf.ftran(x);
  pf.btran(x);
  EXPECT_EQ(x.count, 1);
  EXPECT_EQ(x.array[3], 2);
}

}  // namespace

}  // namespace vavo_solution_checks_test
