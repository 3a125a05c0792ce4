#pragma once
// The serial dual simplex. Phase 1 solves the problem with every variable boxed (a dual feasible
// start for the real bounds when its optimum is zero); phase 2 keeps the duals feasible, chooses
// the leaving row by edge-weighted infeasibility and the entering column by bound-flipping ratio test.
// Two parallel forms run on the task executor: SIP (strategy 2) overlaps the FTRANs of one
// iteration and prices the pivotal row by column slices; PAMI (strategy 3) chooses several leaving
// rows at once, pivots on them in minor iterations without FTRANs and does the deferred FTRANs and
// updates of all of them together in one major update.
#include <cstdint>
#include <vector>

#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/simplex/HEkkDualRHS.hpp"
#include "vavo/simplex/HEkkDualRow.hpp"
#include "vavo/util/HVector.hpp"
#include "vavo/util/HgSparseMatrix.hpp"

namespace vavo {

class SimplexDataK;

class HEkkDual {
 public:
  explicit HEkkDual(SimplexDataK& ekk);
  HgStatus solve(bool force_phase2 = false);

  int solve_phase = kSolvePhaseUnknownDual;
  static constexpr int kSolvePhaseUnknownDual = -1;
  static constexpr int kHgSlicedLimit = 8;
  static constexpr int kMaxMulti = 8;

 private:
  void initialiseInstance();
  void initialiseSolve(bool force_phase2);
  int countNonBoxedDualInfeasibilities();
  void solvePhase(int phase);
  void solvePhaseRun(int phase);
  void rebuild();
  void iterate();
  void iterateSteps();
  void chooseRow();
  void chooseColumn() { chooseColumn(row_ep); }
  void chooseColumn(const HVector& ep);
  // Packs the priced row, runs the ratio test and records the pivot (or the rebuild reason).
  void chooseColumnFinish(const HVector& ep);
  void recordDualRay(const HVector& ep);
  void assessPossiblyDualUnbounded();
  const HVector& improveChooseColumnRow(const HVector& ep);
  void countIteration();
  // Analysis: the iteration's data handed to the analysis record, its log line and record, and the
  // rebuild line.
  void iterationAnalysisData();
  void iterationAnalysis();
  void reportRebuild(int reason_for_rebuild);
  bool analyse_iterations_ = false;

  // Task-parallel iteration (SIP).
  void initialiseInstanceParallel();
  void initSlice(int n);
  void chooseColumnSlice(const HVector& ep);
  void iterateTasks();

  // Multiple-iteration parallel dual (PAMI).
  void iterateMulti();
  void majorChooseRow();
  void majorChooseRowBtran();
  void minorChooseRow();
  void minorUpdate();
  void minorUpdateDual();
  void minorUpdatePrimal();
  void minorUpdatePivots();
  void minorUpdateRows();
  void majorUpdate();
  void majorUpdateFtranPrepare();
  void majorUpdateFtranParallel();
  void majorUpdateFtranFinal();
  void majorUpdatePrimal();
  void majorUpdateFactor();
  void majorRollback();
  void clearMultiChoice();
  double computeDot(const HVector& v, int var) const;
  void updateFtran();
  void updateFtranBFRT();
  void updateFtranDSE();
  void updateVerify();
  void updateDual();
  void shiftCost(int variable, double amount);
  void shiftBack(int variable);
  void updatePrimal();
  void updatePivots();
  void correctDualInfeasibilities();
  void shiftFreeDualsIntoCosts();
  int dual_infeasibility_count = 0;  // dual infeasible free variables left by the correction
  HgStatus cleanup();
  bool exitOnBailout();
  int edgeWeightMode() const;

  SimplexDataK& ekk_instance_;
  HEkkDualRHS dualRHS;
  HEkkDualRow dualRow;
  HVector row_ep, row_ap, col_aq, col_BFRT, col_DSE;
  HVector row_ep_refined;  // refined copy of row_ep for a tiny pivot
  int num_row = 0;
  int num_col = 0;
  int num_tot = 0;
  int rebuild_reason = 0;
  int row_out = -1;
  int variable_out = -1;
  int variable_in = -1;
  int move_out = 0;
  double delta_primal = 0;
  double alpha_col = 0;
  double alpha_row = 0;
  double theta_dual = 0;
  double theta_primal = 0;
  double numerical_trouble = -1;
  double computed_edge_weight = 0;
  int edge_weight_mode = 2;
  bool force_phase2_ = false;
  int num_singular_rebuilds = 0;
  int simplex_strategy = 1;

  // Column slices of the constraint matrix, each with about the same number of entries.
  int slice_num = 0;
  int slice_PRICE = 0;
  int slice_start[kHgSlicedLimit + 1] = {};
  HgSparseMatrix slice_ar_matrix[kHgSlicedLimit];
  HVector slice_row_ap[kHgSlicedLimit];

  struct MChoice {
    int row_out = -1;
    double baseValue = 0, baseLower = 0, baseUpper = 0;
    double infeasValue = 0, infeasEdWt = 1, infeasLimit = 0;
    HVector row_ep, col_aq, col_BFRT;
  };
  struct MFinish {
    int8_t move_in = 0;
    double shiftOut = 0;
    std::vector<int> flipList;
    std::vector<double> flipChange;
    int row_out = -1, variable_out = -1, variable_in = -1;
    double alpha_row = 0, theta_primal = 0, basicBound = 0, basicValue = 0, EdWt = 1;
    uint64_t basis_hash = 0;
    HVector* row_ep = nullptr;
    HVector* col_aq = nullptr;
    HVector* col_BFRT = nullptr;
  };
  int multi_num = 0;
  int multi_nChoice = 0;
  int multi_iChoice = -1;
  int multi_nFinish = 0;
  int multi_iteration = 0;
  int multi_chooseAgain = 1;
  MChoice multi_choice[kMaxMulti];
  MFinish multi_finish[kMaxMulti];
};

}  // namespace vavo
