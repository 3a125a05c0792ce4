#pragma once
// The primal simplex: phase 1 minimises the sum of infeasibilities of the basic variables, phase 2
// the objective; Devex or Dantzig pricing, a two-pass Harris ratio test with bound flips of the
// entering variable, and optional bound perturbation removed before the end.
#include <vector>

#include "vavo/lp_data/HgStatus.hpp"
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
  void chooseColumn();
  void chooseRow();
  void updateValues(double theta);
  void updateDevex();
  void resetDevex();
  void recordPrimalRay();
  void recordFarkasRay();
  bool spotCheckSteepestEdge();

  SimplexDataK& ekk_instance_;
  HVector col_aq, row_ep, row_ap;
  std::vector<double> edge_weight_;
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
  double alpha_col = 0;
  bool bound_flip = false;
  int edge_weight_mode = 1;
  int num_devex_iterations = 0;
};

}  // namespace vavo
