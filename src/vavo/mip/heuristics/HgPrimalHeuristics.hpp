#pragma once
// The primal heuristics of one MIP solve and the state they share: effort counters flushed into the
// MIP totals, sub-MIP outcome observations that steer the RENS and RINS fixing rate, the random
// generator and the heuristic order of the integer columns.
#include <cstdint>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/mip/HgRandom.hpp"

namespace vavo {

class HgMipSolver;
class HgDomain;
struct HgDomainChange;

class HgPrimalHeuristics {
 public:
  explicit HgPrimalHeuristics(HgMipSolver& mipsolver);

  void setupIntCols();
  double determineTargetFixingRate();
  void flushStatistics();

  // Rounding heuristics.
  void ziRound(const std::vector<double>& point);
  bool tryRoundedPoint(const std::vector<double>& point, int source);
  bool linesearchRounding(const std::vector<double>& point1, const std::vector<double>& point2, int source);
  void centralRounding();
  void randomizedRounding(const std::vector<double>& point);
  // Shifting, feasibility pump and the large-neighbourhood heuristics.
  void shifting(const std::vector<double>& point);
  void feasibilityPump();
  bool solveSubMip(const HgLp& lp, const HgBasis& basis, double fixing_rate, std::vector<double> col_lower,
                   std::vector<double> col_upper, int max_leaves, int max_nodes, int stall_nodes);
  void RENS(const std::vector<double>& point);
  void RINS(const std::vector<double>& relaxationPoint);
  void rootReducedCost();
  static void sortLurkingBounds(std::vector<std::pair<double, HgDomainChange>>& lurking);

  HgMipSolver& mipsolver;
  uint64_t repair_lp_count = 0;
  uint64_t feasible_repair_lp_count = 0;
  uint64_t repair_lp_iterations = 0;
  uint64_t heuristic_lp_iterations = 0;
  double success_rate_sum = 0;
  int success_count = 0;
  double infeasible_rate_sum = 0;
  int infeasible_count = 0;
  mip::HgRandom random;
  std::vector<int> int_cols;

 private:
  // Fixes column col at v clamped into the local bounds (lower bound first, with propagation).
  bool fixColumn(HgDomain& localdom, int col, double v);
  // The LP over the local bounds with the integer columns as the domain left them; an infeasible
  // one leaves a conflict cut from its dual proof. Returns the LP status.
  int repairLp(HgDomain& localdom, const char* origin, std::vector<double>& solution, double& objective);
  void neighbourhoodSearch(const std::vector<double>* relaxationPoint, bool rins);
};

}  // namespace vavo
