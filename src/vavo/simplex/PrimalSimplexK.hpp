#pragma once
// The primal simplex: phase 1 minimises the sum of infeasibilities of the basic variables, phase 2
// the objective; Dantzig, Devex or steepest-edge pricing, a two-pass Harris ratio test with bound
// flips of the entering variable, and optional bound perturbation removed before the end.
#include <cstdint>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/util/HgHash.hpp"
#include "vavo/util/HSet.hpp"
#include "vavo/util/HVector.hpp"

namespace vavo {

class SimplexDataK;

class PrimalSimplexK {
 public:
  explicit PrimalSimplexK(SimplexDataK& ekk);
  void initialiseInstance();
  HgStatus solve(bool force_phase2 = false);

  HSet nonbasic_free_col_set;
  HSet hyper_chuzc_candidate_set;

 private:
  void rebuild();
  void setPhase1Costs(bool& changed);
  void iterate();
  void iterateSteps();
  void iterationAnalysisData();
  void iterationAnalysis();
  void reportRebuild(int reason_for_rebuild);
  void chooseColumn();
  void chooseRow();
  void updateValues(double theta);
  void initialiseEdgeWeights();
  void initialiseDevexFramework();
  void updateDevex();
  void computePrimalSteepestEdgeWeights();
  double computePrimalSteepestEdgeWeight(int variable, HVector& work);
  void updatePrimalSteepestEdgeWeights();
  void updateBtranPSE(HVector& vector);
  void recordPrimalRay();
  void recordFarkasRay();

 public:
  // Developer spot check of the steepest-edge weights (debug level 2 and above).
  HgDebugStatus debugPrimalSteepestEdgeWeights(int alt_debug_level = -1);
  const std::vector<double>& edgeWeights() const { return edge_weight_; }

 private:

  SimplexDataK& ekk_instance_;
  HVector col_aq, row_ep, row_ap, col_steepest_edge;
  std::vector<double> edge_weight_;
  std::vector<int8_t> devex_reference_;
  HgRandom weight_check_random_;
  double max_weight_error_reported_ = 0;
  int bad_devex_weight_count = 0;
  std::vector<double> phase1_cost_;
  int num_col = 0;
  int num_row = 0;
  int num_tot = 0;
  int solve_phase = 0;
  int rebuild_reason = 0;
  int variable_in = -1;
  int row_out = -1;
  int variable_out = -1;
  int move_in = 0;
  int move_out = 0;
  double theta_primal = 0;
  double theta_dual = 0;
  double alpha_col = 0;
  double alpha_row = 0;
  double numerical_trouble = -1;
  bool bound_flip = false;
  bool analyse_iterations_ = false;
  int edge_weight_mode = 1;
  int num_devex_iterations = 0;
};

}  // namespace vavo
