#pragma once
// The serial dual simplex. Phase 1 solves the problem with every variable boxed (a dual feasible
// start for the real bounds when its optimum is zero); phase 2 keeps the duals feasible, chooses
// the leaving row by edge-weighted infeasibility and the entering column by bound-flipping ratio test.
#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/simplex/HEkkDualRHS.hpp"
#include "vavo/simplex/HEkkDualRow.hpp"
#include "vavo/util/HVector.hpp"

namespace vavo {

class SimplexDataK;

class HEkkDual {
 public:
  explicit HEkkDual(SimplexDataK& ekk);
  HgStatus solve(bool force_phase2 = false);

  int solve_phase = kSolvePhaseUnknownDual;
  static constexpr int kSolvePhaseUnknownDual = -1;

 private:
  void initialiseInstance();
  void initialiseSolve(bool force_phase2);
  int countNonBoxedDualInfeasibilities();
  void solvePhase(int phase);
  void rebuild();
  void iterate();
  void chooseRow();
  void chooseColumn();
  void updateFtran();
  void updateFtranBFRT();
  void updateFtranDSE();
  void updateVerify();
  void updateDual();
  void updatePrimal();
  void updatePivots();
  void correctDualInfeasibilities();
  void recordDualRay();
  HgStatus cleanup();
  bool exitOnBailout();
  int edgeWeightMode() const;

  SimplexDataK& ekk_instance_;
  HEkkDualRHS dualRHS;
  HEkkDualRow dualRow;
  HVector row_ep, row_ap, col_aq, col_BFRT, col_DSE;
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
  double computed_edge_weight = 0;
  int edge_weight_mode = 2;
  bool force_phase2_ = false;
  int num_singular_rebuilds = 0;
};

}  // namespace vavo
