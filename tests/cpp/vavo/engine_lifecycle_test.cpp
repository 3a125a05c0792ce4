// The simplex engine's lifecycle: what each reported LP change invalidates, and warm re-solves
// after bound and cost changes (the factor, basis and edge weights kept) against fresh solves of
// the changed LP, judged by the optimality certificate or a Farkas ray.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "vavo/solver/vavo_main.hpp"
#include "vavo_test_util.hpp"

namespace vavo_engine_lifecycle_test {

namespace {

using vavo::HgModelStatus;
using vavo::HgStatus;
using vavo::SimplexDataK;
using vavo::SimplexStatusFlags;
using vavo::vavo_solver;

// The thirteen flags as a string of 0/1, in declaration order.
std::string flags(const SimplexStatusFlags& s) {
  std::string out;
  for (bool b : {s.lp_initialised, s.lp_dualized, s.lp_permuted, s.solve_initialised, s.has_basis, s.has_ar_matrix,
                 s.has_nla, s.has_dual_steepest_edge_weights, s.has_invert, s.has_fresh_invert, s.has_fresh_rebuild,
                 s.has_dual_objective, s.has_primal_objective})
    out += b ? '1' : '0';
  return out;
}

void setAll(SimplexDataK& ekk) {
  SimplexStatusFlags& s = ekk.status_;
  for (bool* b : {&s.lp_initialised, &s.lp_dualized, &s.lp_permuted, &s.solve_initialised, &s.has_basis,
                  &s.has_ar_matrix, &s.has_nla, &s.has_dual_steepest_edge_weights, &s.has_invert, &s.has_fresh_invert,
                  &s.has_fresh_rebuild, &s.has_dual_objective, &s.has_primal_objective})
    *b = true;
  ekk.dual_ray_record_.index = 3;
  ekk.dual_ray_record_.sign = 1;
  ekk.dual_ray_record_.value = {1, 2};
  ekk.primal_ray_record_.index = 1;
}

TEST(VavoEngineLifecycle, EachActionInvalidatesWhatItMakesStale) {
  struct Case {
    vavo::LpAction action;
    const char* after;  // flags 1 to 13 after the action, from all set
    bool rays_kept;
  };
  // clear() keeps only the dualized and permuted flags.
  const char* cleared = "0110000000000";
  const std::vector<Case> table = {
      {0, "1111000000000", false},
      {vavo::kLpActionNewCosts, "1111111111000", true},
      {vavo::kLpActionNewBounds, "1111111111000", true},
      {vavo::kLpActionNewBasis, "1111001000000", false},
      {4, cleared, false},
      {vavo::kLpActionNewCoefficient, cleared, false},
      {6, cleared, false},
      {7, cleared, false},
      {8, cleared, false},
      {9, "1111111111111", true},
      {vavo::kLpActionScaledCol, "1111000000000", false},
      {vavo::kLpActionScaledRow, "1111000000000", false},
      {12, "1111101111000", true},
      {13, "1111111111111", true},
      {-1, "1111111111111", true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE("action " + std::to_string(c.action));
    SimplexDataK ekk;
    vavo::HgOptions options;
    vavo::HgTimer timer;
    vavo::HgCallback callback;
    ekk.setPointers(&options, &timer, &callback);
    setAll(ekk);
    ekk.updateStatus(c.action);
    EXPECT_EQ(flags(ekk.status_), c.after);
    EXPECT_EQ(ekk.dual_ray_record_.index, c.rays_kept ? 3 : -1);
    if (std::string(c.after) == cleared) {
      EXPECT_EQ(ekk.options_, nullptr);
      EXPECT_EQ(ekk.lp_.num_row_, 0);
    } else {
      EXPECT_EQ(ekk.options_, &options);
    }
  }
}

TEST(VavoEngineLifecycle, ClearInvalidateAndRecords) {
  SimplexDataK ekk;
  setAll(ekk);
  ekk.invalidate();
  EXPECT_EQ(flags(ekk.status_), "0110000000000");
  EXPECT_FALSE(ekk.simplex_stats_.valid);
  // Edits of dimension keep nothing.
  setAll(ekk);
  ekk.lp_.num_row_ = 4;
  ekk.addRows(ekk.lp_, vavo::HgSparseMatrix());
  EXPECT_EQ(flags(ekk.status_), "0110000000000");
  EXPECT_EQ(ekk.lp_.num_row_, 0);
  EXPECT_EQ(ekk.timer_, nullptr);
  // A ray record is copied whole and cleared whole.
  vavo::HgRayRecord a;
  a.index = 2;
  a.sign = -1;
  a.value = {0.5, -1};
  vavo::HgRayRecord b;
  b.setRayRecord(a.getRayRecord());
  EXPECT_EQ(b.index, 2);
  EXPECT_EQ(b.sign, -1);
  EXPECT_EQ(b.value, a.value);
  b.clear();
  EXPECT_EQ(b.index, -1);
  EXPECT_EQ(b.sign, 0);
  EXPECT_TRUE(b.value.empty());
  vavo::HgSimplexStats stats;
  stats.initialise(250);
  EXPECT_EQ(stats.iteration_count, -250);
  EXPECT_FALSE(stats.valid);
}

// Dual infeasibilities below the tolerance enter the maximum and the sum but not the count; the
// strategy choice takes the primal simplex unless the start is known to be primal infeasible.
TEST(VavoEngineLifecycle, DualInfeasibilityMeasuresAndStrategyChoice) {
  vavo::HgOptions options;
  options.output_flag = false;
  SimplexDataK ekk;
  ekk.setPointers(&options, nullptr, nullptr);
  ekk.lp_.num_col_ = 3;
  ekk.lp_.num_row_ = 0;
  ekk.basis_.nonbasicFlag_ = {1, 1, 1};
  ekk.basis_.nonbasicMove_ = {0, 1, -1};
  // free with dual -1e-9 (below 1e-7), at lower with dual -2e-7, at upper with dual -1
  ekk.info_.workDual_ = {-1e-9, -2e-7, -1};
  ekk.info_.workLower_ = {-vavo::kHgInf, 0, 0};
  ekk.info_.workUpper_ = {vavo::kHgInf, 1, 1};
  ekk.computeSimplexDualInfeasible();
  EXPECT_EQ(ekk.info_.num_dual_infeasibilities, 1);
  EXPECT_DOUBLE_EQ(ekk.info_.max_dual_infeasibility, 2e-7);
  EXPECT_DOUBLE_EQ(ekk.info_.sum_dual_infeasibilities, 1e-9 + 2e-7);

  options.simplex_strategy = vavo::kSimplexStrategyChoose;
  for (int infeasibilities : {-1, 0, 3}) {
    ekk.info_.num_primal_infeasibilities = infeasibilities;
    ekk.chooseSimplexStrategyThreads();
    EXPECT_EQ(ekk.info_.simplex_strategy,
              infeasibilities > 0 ? vavo::kSimplexStrategyDual : vavo::kSimplexStrategyPrimal)
        << infeasibilities;
  }
}

// Update limit, synthetic clock, a possibly singular basis, a column choice failure and the
// perturbation clean-up always refactorize (given updates); the other reasons only when the factor's
// solve error is above a positive tolerance.
TEST(VavoEngineLifecycle, RebuildRefactorsByItsReason) {
  SimplexDataK ekk;
  vavo::HgOptions options;
  options.no_unnecessary_rebuild_refactor = true;
  options.rebuild_refactor_solution_error_tolerance = 0;
  ekk.options_ = &options;
  ekk.info_.update_count = 7;
  for (int reason : {vavo::kRebuildReasonUpdateLimitReached, vavo::kRebuildReasonSyntheticClockSaysInvert,
                     vavo::kRebuildReasonPossiblySingularBasis, vavo::kRebuildReasonChooseColumnFail,
                     vavo::kRebuildReasonCleanup})
    EXPECT_TRUE(ekk.rebuildRefactor(reason)) << reason;
  for (double tolerance : {0.0, -1.0}) {
    options.rebuild_refactor_solution_error_tolerance = tolerance;
    for (int reason : {vavo::kRebuildReasonNo, vavo::kRebuildReasonPossiblyOptimal,
                       vavo::kRebuildReasonPossiblyPhase1Feasible, vavo::kRebuildReasonPossiblyPrimalUnbounded,
                       vavo::kRebuildReasonPossiblyDualUnbounded, vavo::kRebuildReasonPrimalInfeasibleInPrimalSimplex})
      EXPECT_FALSE(ekk.rebuildRefactor(reason)) << reason << " tolerance " << tolerance;
  }
  options.no_unnecessary_rebuild_refactor = false;
  EXPECT_TRUE(ekk.rebuildRefactor(vavo::kRebuildReasonPossiblyOptimal));
  ekk.info_.update_count = 0;
  EXPECT_FALSE(ekk.rebuildRefactor(vavo::kRebuildReasonUpdateLimitReached));
}

// A basis that turns singular after 40 updates goes back to the saved one, which is factorized
// Rows in [0, 10] over the matrix a, columns in [0, 5], every cost 1.
vavo_test::DenseLp two_rows_three_boxed_columns(std::vector<std::vector<double>> a) {
  vavo_test::DenseLp d;
  d.a = std::move(a);
  d.rowLower = {0, 0};
  d.rowUpper = {10, 10};
  d.colLower = {0, 0, 0};
  d.colUpper = {5, 5, 5};
  d.cost = {1, 1, 1};
  return d;
}

// afresh (not taken for the factor of the deficient basis), and the update limit halves.
TEST(VavoEngineLifecycle, BacktrackingFactorizesTheRestoredBasis) {
  const vavo_test::DenseLp d = two_rows_three_boxed_columns({{1, 1, 0}, {1, 1, 1}});  // columns 0 and 1 equal
  vavo::HgLp lp = d.toLp();
  vavo_test::lp_run run;
  vavo::HgLpSolverObject so(lp, run.basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                            run.call_time);
  SimplexDataK& ekk = run.ekk;
  ekk.moveLp(so);
  ASSERT_EQ(ekk.initialiseSimplexLpBasisAndFactor(), vavo::HgStatus::Ok);
  ASSERT_TRUE(ekk.getNonsingularInverse(vavo::kSolvePhase2));  // saves the logical basis for backtracking
  const std::vector<int> logical = ekk.basis_.basicIndex_;
  // Columns 0 and 1 basic, as 40 updates might have left it.
  ekk.basis_.basicIndex_ = {0, 1};
  ekk.basis_.nonbasicFlag_ = {0, 0, 1, 1, 1};
  ekk.basis_.nonbasicMove_ = {0, 0, 1, 1, 1};
  ekk.info_.update_count = 40;
  ekk.info_.update_limit = 100;
  ekk.status_.has_fresh_invert = false;
  ASSERT_TRUE(ekk.getNonsingularInverse(vavo::kSolvePhase2));
  EXPECT_EQ(ekk.basis_.basicIndex_, logical);
  EXPECT_EQ(ekk.info_.update_limit, 20);
  // The factor is that of the logical basis (the identity): B^-1 a_j is the column of j.
  for (int j = 0; j < 3; j++) {
    vavo::HVector col;
    col.setup(2);
    ekk.pivotColumnFtran(j, col);
    for (int i = 0; i < 2; i++) EXPECT_NEAR(col.array[i], d.a[i][j], 1e-12) << "column " << j << " row " << i;
  }
  // After a single update the deficiency is not cured by going back, though the saved basis factorizes.
  ekk.basis_.basicIndex_ = {0, 1};
  ekk.basis_.nonbasicFlag_ = {0, 0, 1, 1, 1};
  ekk.basis_.nonbasicMove_ = {0, 0, 1, 1, 1};
  ekk.info_.update_count = 1;
  ekk.status_.has_fresh_invert = false;
  EXPECT_FALSE(ekk.getNonsingularInverse(vavo::kSolvePhase2));
  lp.moveBackLpAndUnapplyScaling(ekk.lp_);
}

// The factor is of the scaled basis R B S: built while the LP is held scaled, it survives the LP
// moving back unscaled and in again, and then serves the unscaled LP through the scale factors
// (B x = a_j and y^T B = e_r, checked against the unscaled matrix itself).
TEST(VavoEngineLifecycle, TheScaledFactorServesTheLpMovedInUnscaled) {
  const vavo_test::DenseLp d = two_rows_three_boxed_columns({{2, 1, 0}, {1, 3, 1}});
  vavo::HgLp lp = d.toLp();
  lp.scale_.has_scaling = true;
  lp.scale_.num_col = 3;
  lp.scale_.num_row = 2;
  lp.scale_.col = {2, 0.5, 4};
  lp.scale_.row = {0.25, 8};
  lp.applyScale();
  vavo_test::lp_run run;
  run.basis.valid = true;
  run.basis.col_status = {vavo::HgBasisStatus::kBasic, vavo::HgBasisStatus::kBasic, vavo::HgBasisStatus::kLower};
  run.basis.row_status = {vavo::HgBasisStatus::kLower, vavo::HgBasisStatus::kLower};
  vavo::HgLpSolverObject so(lp, run.basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                            run.call_time);
  SimplexDataK& ekk = run.ekk;
  ekk.moveLp(so);
  ASSERT_EQ(ekk.setBasis(run.basis), HgStatus::Ok);
  ASSERT_EQ(ekk.initialiseSimplexLpBasisAndFactor(), HgStatus::Ok);
  const int builds = ekk.simplex_stats_.num_invert;
  lp.moveBackLpAndUnapplyScaling(ekk.lp_);
  ASSERT_FALSE(lp.is_scaled_);
  ekk.moveLp(so);
  EXPECT_TRUE(ekk.status_.has_invert);
  ASSERT_EQ(ekk.initialiseSimplexLpBasisAndFactor(), HgStatus::Ok);
  EXPECT_EQ(ekk.simplex_stats_.num_invert, builds);
  EXPECT_EQ(ekk.simplex_nla_.debugCheckData("unscaled"), vavo::HgDebugStatus::kOk);
  const std::vector<int> basic = ekk.basis_.basicIndex_;
  auto entry = [&](int row, int var) { return var < 3 ? d.a[row][var] : (var - 3 == row ? 1.0 : 0.0); };
  for (int j = 0; j < 3; j++) {
    vavo::HVector col;
    col.setup(2);
    ekk.pivotColumnFtran(j, col);
    for (int i = 0; i < 2; i++) {
      double bx = 0;
      for (int k = 0; k < 2; k++) bx += entry(i, basic[k]) * col.array[k];
      EXPECT_NEAR(bx, d.a[i][j], 1e-12) << "column " << j << " row " << i;
    }
  }
  for (int r = 0; r < 2; r++) {
    vavo::HVector row_ep;
    row_ep.setup(2);
    ekk.unitBtran(r, row_ep);
    for (int k = 0; k < 2; k++) {
      double yb = 0;
      for (int i = 0; i < 2; i++) yb += row_ep.array[i] * entry(i, basic[k]);
      EXPECT_NEAR(yb, k == r ? 1.0 : 0.0, 1e-12) << "row " << r << " position " << k;
    }
  }
  lp.moveBackLpAndUnapplyScaling(ekk.lp_);
}

// A dual basis in which a boxed variable's dual logical and its extra dual column are both basic
// maps to one primal basic variable too many; the primal solve must still end at the optimum.
TEST(VavoEngineLifecycle, UndualizeWithTooManyBasicVariablesSolvesThePrimal) {
  vavo_test::DenseLp d;
  d.a = {{1, 1}};
  d.rowLower = {1};
  d.rowUpper = {5};  // ranged row: one extra dual column
  d.colLower = {0, 0};
  d.colUpper = {4, vavo::kHgInf};  // x0 boxed: one extra dual column
  d.cost = {1, 2};
  vavo::HgLp lp = d.toLp();
  vavo_test::lp_run run;
  vavo::HgLpSolverObject so(lp, run.basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                            run.call_time);
  SimplexDataK& ekk = run.ekk;
  ekk.moveLp(so);
  ASSERT_EQ(ekk.dualize(), HgStatus::Ok);
  ASSERT_EQ(ekk.lp_.num_col_, 3);  // row 0, extra of x0, extra of row 0
  ASSERT_EQ(ekk.lp_.num_row_, 2);
  // Dual variables 0..2 are columns, 3 and 4 the logicals of dual rows 0 and 1: logical 3 (of x0)
  // and x0's extra column 1 basic.
  ekk.basis_.nonbasicFlag_ = {1, 0, 1, 0, 1};
  ekk.basis_.nonbasicMove_ = {0, 0, 0, 0, 0};
  ekk.basis_.basicIndex_ = {1, 3};
  ekk.status_.has_basis = true;
  ASSERT_EQ(ekk.undualize(), HgStatus::Ok);
  EXPECT_FALSE(ekk.status_.lp_dualized);
  EXPECT_EQ(ekk.model_status_, HgModelStatus::kOptimal);
  // x0 = 1, x1 = 0: the cheaper column covers the row's lower bound.
  EXPECT_NEAR(ekk.info_.primal_objective_value, 1, 1e-9);
  EXPECT_EQ(static_cast<int>(ekk.basis_.basicIndex_.size()), 1);
  lp.moveBackLpAndUnapplyScaling(ekk.lp_);
}

// The all-logical basis puts a boxed column at the bound of smaller magnitude, the upper one on a
// tie; zero costs and a feasible start make that start optimal, so no iteration is needed (the
// iteration limit of 0 is never met).
TEST(VavoEngineLifecycle, AnOptimalStartEndsTheSolveAtItsBounds) {
  vavo_test::DenseLp d;
  d.a = {{1, 1}};
  d.rowLower = {-vavo::kHgInf};
  d.rowUpper = {10};
  d.colLower = {-2, -3};
  d.colUpper = {2, 1};
  d.cost = {0, 0};
  vavo::HgLp lp = d.toLp();
  vavo_test::lp_run run;
  run.options.simplex_iteration_limit = 0;
  run.options.simplex_scale_strategy = 0;
  run.solve(lp);
  EXPECT_EQ(run.status, HgStatus::Ok);
  EXPECT_EQ(run.model_status, HgModelStatus::kOptimal);
  EXPECT_EQ(run.info.simplex_iteration_count, 0);
  ASSERT_EQ(run.solution.col_value.size(), 2u);
  EXPECT_EQ(run.solution.col_value[0], 2);
  EXPECT_EQ(run.solution.col_value[1], 1);
}

// Columns appended to a basis go nonbasic, the logicals after them moving up; rows appended go basic.
TEST(VavoEngineLifecycle, AppendedColumnsAndRowsExtendABasis) {
  vavo::HgLp lp;
  lp.num_col_ = 3;
  lp.num_row_ = 2;
  // The bounds of the two new columns are already there: [-5, 5] and [-inf, inf].
  lp.col_lower_ = {0, 0, 0, -5, -vavo::kHgInf};
  lp.col_upper_ = {1, 1, 1, 5, vavo::kHgInf};
  vavo::SimplexBasis basis;
  basis.basicIndex_ = {0, 4};
  basis.nonbasicFlag_ = {0, 1, 1, 1, 0};
  basis.nonbasicMove_ = {0, 1, -1, -1, 0};
  ASSERT_TRUE(vavo::isBasisRightSize(lp, basis));
  vavo::appendNonbasicColsToBasis(lp, basis, 2);
  EXPECT_EQ(basis.basicIndex_, (std::vector<int>{0, 6}));
  EXPECT_EQ(basis.nonbasicFlag_, (std::vector<int8_t>{0, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(basis.nonbasicMove_, (std::vector<int8_t>{0, 1, -1, -1, 0, -1, 0}));
  lp.num_col_ = 5;
  EXPECT_TRUE(vavo::isBasisRightSize(lp, basis));
  vavo::appendBasicRowsToBasis(lp, basis, 1);
  EXPECT_EQ(basis.basicIndex_, (std::vector<int>{0, 6, 7}));
  EXPECT_EQ(basis.nonbasicFlag_.back(), 0);
  lp.num_row_ = 3;
  EXPECT_TRUE(vavo::isBasisRightSize(lp, basis));
  vavo::appendBasicRowsToBasis(lp, basis, 0);
  EXPECT_TRUE(vavo::isBasisRightSize(lp, basis));
  // The solver's basis: a lower bound gives lower, only an upper bound upper, neither zero.
  vavo::HgLp small;
  small.num_col_ = 1;
  small.num_row_ = 1;
  small.col_lower_ = {0, 2, -vavo::kHgInf, -vavo::kHgInf};
  small.col_upper_ = {1, vavo::kHgInf, 3, vavo::kHgInf};
  vavo::HgBasis hg;
  hg.valid = true;
  hg.col_status = {vavo::HgBasisStatus::kBasic};
  hg.row_status = {vavo::HgBasisStatus::kLower};
  vavo::appendNonbasicColsToBasis(small, hg, 3);
  EXPECT_EQ(hg.col_status, (std::vector<vavo::HgBasisStatus>{vavo::HgBasisStatus::kBasic, vavo::HgBasisStatus::kLower,
                                                            vavo::HgBasisStatus::kUpper, vavo::HgBasisStatus::kZero}));
  vavo::appendBasicRowsToBasis(small, hg, 2);
  EXPECT_EQ(hg.row_status, (std::vector<vavo::HgBasisStatus>{vavo::HgBasisStatus::kLower, vavo::HgBasisStatus::kBasic,
                                                            vavo::HgBasisStatus::kBasic}));
}

bool loadLp(const std::string& rel, vavo::HgLp& lp) {
  auto storage = vavo_test::load_shared(rel);
  return storage && vavo_test::to_hglp(*storage, lp);
}

void quiet(vavo_solver& s) { s.setOptionValue("output_flag", false); }

// The LP the solver holds now, solved from scratch; the warm solver's verdict must agree, and its
// optimum or ray must be a certificate for that LP.
void expectAgreesWithFresh(const vavo_solver& warm, const std::string& trace) {
  SCOPED_TRACE(trace);
  vavo::HgLp lp = warm.getLp();
  lp.a_matrix_.ensureColwise();
  vavo_solver fresh;
  quiet(fresh);
  ASSERT_EQ(fresh.passModel(lp), HgStatus::Ok);
  fresh.run();
  const HgModelStatus status = warm.getModelStatus();
  ASSERT_EQ(status, fresh.getModelStatus());
  if (status == HgModelStatus::kOptimal) {
    const double f = fresh.getInfo().objective_function_value;
    EXPECT_NEAR(warm.getInfo().objective_function_value, f, 1e-7 * std::max(1.0, std::fabs(f)));
    EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), warm.getSolution().col_value.data(),
                                        warm.getSolution().row_dual.data()));
  } else if (status == HgModelStatus::kInfeasible) {
    bool has = false;
    std::vector<double> y(lp.num_row_);
    vavo_solver& w = const_cast<vavo_solver&>(warm);
    ASSERT_EQ(w.getDualRay(has, y.data()), HgStatus::Ok);
    ASSERT_TRUE(has);
    EXPECT_TRUE(lp_certificate::farkas(vavo_test::view(lp), y.data()));
  }
}

// Branching-style changes: a column at a fractional value gets its upper bound cut to the floor or
// its lower bound raised to the ceiling; now and then all bounds return to the original ones (a
// backtrack). Every re-solve is warm: the change keeps the engine's factor.
TEST(VavoEngineLifecycle, BoundChangeSequencesResolveWarmAsFresh) {
  struct Model {
    const char* rel;
    int strategy;
  };
  const std::vector<Model> models = {{"lp/sc205.mps.gz", 1},   {"lp/scagr7.mps.gz", 1}, {"lp/share2b.mps.gz", 1},
                                     {"lp/adlittle.mps.gz", 4}, {"lp/israel.mps.gz", 2}, {"lp/sc50b.mps.gz", 3}};
  for (const Model& m : models) {
    SCOPED_TRACE(std::string(m.rel) + " strategy " + std::to_string(m.strategy));
    vavo::HgLp lp;
    ASSERT_TRUE(loadLp(m.rel, lp));
    vavo_solver s;
    quiet(s);
    s.setOptionValue("simplex_strategy", m.strategy);
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    ASSERT_EQ(s.run(), HgStatus::Ok);
    ASSERT_EQ(s.getModelStatus(), HgModelStatus::kOptimal);
    std::mt19937 rng(7);
    int num_warm = 0;
    for (int step = 0; step < 12; step++) {
      const std::string trace = "step " + std::to_string(step);
      if (step % 5 == 4) {
        ASSERT_EQ(s.changeColsBounds(0, lp.num_col_ - 1, lp.col_lower_.data(), lp.col_upper_.data()), HgStatus::Ok);
      } else {
        const vavo::HgLp& now = s.getLp();
        const std::vector<double>& x = s.getModelStatus() == HgModelStatus::kOptimal ? s.getSolution().col_value
                                                                                      : std::vector<double>();
        std::vector<int> candidates;
        for (int j = 0; j < now.num_col_ && !x.empty(); j++)
          if (x[j] > now.col_lower_[j] + 1e-6 && x[j] < now.col_upper_[j] - 1e-6) candidates.push_back(j);
        if (candidates.empty()) continue;
        const int j = candidates[rng() % candidates.size()];
        // Between the value and a bound: the vertex is cut off, the LP stays bounded.
        if (rng() % 2)
          ASSERT_EQ(s.changeColBounds(j, now.col_lower_[j], 0.5 * (x[j] + now.col_lower_[j])), HgStatus::Ok);
        else
          ASSERT_EQ(s.changeColBounds(j, std::min(std::ceil(x[j] + 1e-3), now.col_upper_[j]), now.col_upper_[j]),
                    HgStatus::Ok);
      }
      const bool kept = s.hasInvert();
      ASSERT_NE(s.run(), HgStatus::Error);
      // A kept factor that served the whole re-solve: no factorization in it.
      num_warm += kept && s.simplex_engine_.simplex_stats_.num_invert == 0 ? 1 : 0;
      expectAgreesWithFresh(s, trace);
    }
    EXPECT_GT(num_warm, 0);
  }
}

TEST(VavoEngineLifecycle, CostChangesResolveWarmAsFresh) {
  vavo::HgLp lp;
  ASSERT_TRUE(loadLp("lp/scsd1.mps.gz", lp));
  vavo_solver s;
  quiet(s);
  ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
  ASSERT_EQ(s.run(), HgStatus::Ok);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0.5, 1.5);
  for (int step = 0; step < 6; step++) {
    std::vector<double> cost(lp.col_cost_);
    for (double& c : cost) c *= u(rng);
    ASSERT_EQ(s.changeColsCost(0, lp.num_col_ - 1, cost.data()), HgStatus::Ok);
    EXPECT_TRUE(s.hasInvert());
    ASSERT_EQ(s.run(), HgStatus::Ok);
    expectAgreesWithFresh(s, "step " + std::to_string(step));
  }
}

// An LP without rows handed to the engine itself (the LP driver refuses it before): a start at the
// bounds with feasible duals is its optimum, found without an algorithm; otherwise the algorithm
// refuses the LP with an error. Neither road may touch a factor row that is not there.
TEST(VavoEngineLifecycle, AnLpWithoutRowsEndsOptimalAtItsStartOrInAnError) {
  struct Case {
    const char* name;
    std::vector<double> cost;
    HgStatus status;
    HgModelStatus model_status;
  };
  const std::vector<Case> cases = {
      {"costs that keep the start", {1, 2}, HgStatus::Ok, HgModelStatus::kOptimal},
      {"a cost that leaves it", {1, -1}, HgStatus::Error, HgModelStatus::kNotset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vavo_test::DenseLp d;
    d.colLower = {0, 0};
    d.colUpper = {1, 2};
    d.cost = c.cost;
    vavo::HgLp lp = d.toLp();
    vavo_test::lp_run run;
    vavo::HgLpSolverObject so(lp, run.basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                              run.call_time);
    SimplexDataK& ekk = run.ekk;
    ekk.moveLp(so);
    EXPECT_EQ(ekk.solve(false), c.status);
    if (c.status == HgStatus::Ok) {
      EXPECT_EQ(ekk.model_status_, c.model_status);
      const vavo::HgSolution sol = ekk.getSolution();
      EXPECT_EQ(sol.col_value, std::vector<double>({0, 0}));
      EXPECT_EQ(sol.col_dual, c.cost);
    }
    lp.moveBackLpAndUnapplyScaling(ekk.lp_);
  }
}

}  // namespace

}  // namespace vavo_engine_lifecycle_test
