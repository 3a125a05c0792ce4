#pragma once
// The primal simplex of the engine. Phase 1 minimises the sum of the infeasibilities of the basic
// variables with a ratio test over the breakpoints of that piecewise-linear function, keeping the
// phase-1 duals up to date as basic variables change feasibility; phase 2 minimises the objective
// with a two-pass Harris ratio test, bound flips of the entering variable and bound shifts for basic
// values that drift outside their bounds. Shifts and bound perturbations are removed at the end;
// remaining primal infeasibilities go to a dual simplex clean-up. Pricing by Dantzig, Devex or
// primal steepest-edge weights.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/util/HSet.hpp"
#include "vavo/util/HVector.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

class SimplexDataK;
class HgSimplexAnalysis;

class PrimalSimplexK {
 public:
  explicit PrimalSimplexK(SimplexDataK& simplex);
  ~PrimalSimplexK();
  void initialiseInstance();
  HgStatus solve(bool force_phase2 = false);

  // Developer spot check of the steepest-edge weights (debug level 2 and above).
  HgDebugStatus debugPrimalSteepestEdgeWeights(int alt_debug_level = -1);
  HgDebugStatus debugPrimalSteepestEdgeWeights(const std::string& message);
  const std::vector<double>& edgeWeights() const { return primal_edge_weight; }

  HSet free_col_set;
  HSet hyper_chuzc_candidate_set;

 private:
  void initialiseSolve();
  void solvePhase1();
  void solvePhase2();
  void rebuild();
  void iterate();
  void update();
  void cleanup();
  void savePrimalRay();
  bool phase1DualsProveInfeasibility();
  void iterationAnalysisData();
  void iterationAnalysis();
  void reportRebuild(int reason_for_rebuild);
  HgDebugStatus debugPrimalSimplex(const std::string& message, bool initialise = false);
  bool isBadBasisChange();
  void localReportIterHeader();
  void localReportIter(bool header = false);

  // Column choice and edge weights.
  void chuzc();
  void chooseColumn(bool hyper_sparse = false);
  bool useVariableIn();
  void hyperChooseColumnStart();
  void hyperChooseColumnClear();
  void initialiseDevexFramework();
  void updateDevex();
  void computePrimalSteepestEdgeWeights();
  double computePrimalSteepestEdgeWeight(int iVar, HVector& local_col_aq);
  void updatePrimalSteepestEdgeWeights();
  void updateBtranPSE(HVector& col_steepest_edge);
  void updateDualSteepestEdgeWeights();
  void updateFtranDSE(HVector& col_steepest_edge);

  // Ratio tests, updates, bound shifting and the phase-1 duals.
  void chooseRow();
  void phase1ChooseRow();
  void considerBoundSwap();
  void assessPivot();
  void updateVerify();
  void updateDual();
  void phase1UpdatePrimal();
  void basicFeasibilityChangeUpdateDual();
  void basicFeasibilityChangeBtran();
  void basicFeasibilityChangePrice();
  void phase2UpdatePrimal(bool initialise = false);
  bool correctPrimal(bool initialise = false);
  void shiftBound(bool lower, int iVar, double value, double random_value, double& bound, double& shift);
  void considerInfeasibleValueIn();
  void adjustPerturbedEquationOut();
  void getBasicPrimalInfeasibility();
  void phase1ComputeDual();
  double phase1Cost(double value, double lower, double upper, int random_position) const;
  double pivotTolerance() const;

  SimplexDataK& ekk_instance_;
  HgSimplexAnalysis* analysis = nullptr;
  int col_count = 0;
  int row_count = 0;
  int var_count = 0;
  int solve_phase = 0;
  int edge_weight_kind = 1;  // 0 Dantzig, 1 Devex, 2 primal steepest edge
  double primal_tolerance = 0;
  double dual_tolerance = 0;
  int rebuild_reason = 0;
  int entering_variable = -1;
  int entering_move = 0;
  int row_out = -1;  // -1 none (bound flip or unbounded), -2 not yet sought
  int leaving_variable = -1;
  int leaving_move = 0;
  double dual_step = 0;
  double primal_step = 0;
  double entering_value = 0;
  double alpha_col = 0;
  double alpha_row = 0;
  double pivot_discrepancy = 0;
  int flips_since_rebuild = 0;
  // The bounds flipped an odd number of times since the last pivot (a hash), the sets seen, and whether a
  // loop of flips has had its prices refreshed.
  uint64_t flipped_set = 0;
  std::unordered_set<uint64_t> flipped_sets_seen;
  bool flip_loop_refreshed = false;
  std::vector<std::pair<double, int>> phase1_relaxed_breaks;
  std::vector<std::pair<double, int>> phase1_tight_breaks;
  std::vector<double> primal_edge_weight;
  int devex_iteration_count = 0;
  int bad_devex_weight_count = 0;
  std::vector<int> devex_reference;
  int free_col_count = 0;
  HVector row_ep, row_ap, col_aq;
  HVector col_feasibility_change, row_feasibility_change;
  HVector col_steepest_edge;
  HgRandom weight_check_random;
  double max_correction_reported = 0;
  const int correction_strategy = 2;
  double max_weight_error_reported = 0;
  const int algorithm = 1;
  // Hyper-sparse column choice: switched off here, its tracking kept for the update sequence.
  bool use_hyper_chuzc = false;
  bool initialise_hyper_chuzc = false;
  bool done_next_chuzc = false;
  double max_changed_measure_value = 0;
  int max_changed_measure_column = -1;
  double max_hyper_chuzc_non_candidate_measure = -1;
};

}  // namespace vavo
