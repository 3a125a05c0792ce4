#pragma once
// Checks of an LP answer on the model as given (after any scaling is removed), in long double:
// - an optimum by its point and row duals: the point within the bounds, the reduced costs of the
//   right signs and the objective equal to the bound those duals prove;
// - infeasibility by a Farkas vector of row multipliers that separates the bounds by more than
//   the feasibility tolerance could bridge;
// - unboundedness by a feasible point and a ray of descent that keeps every bound.
// A solve of a scaled model meets its tolerances in the scaled units only; these checks are what
// an answer has to pass before it is reported.
#include <string>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"

namespace vavo {

struct HgResultCheck {
  bool ok = false;
  double primal_violation = 0;  // worst bound or row violation over its allowance (at most 1)
  double dual_violation = 0;    // worst reduced cost of the wrong sign over its allowance (at most 1)
  double gap = 0;               // |objective - bound from the duals| / max(1, |objective|)
  double separation = 0;        // Farkas: how far the proof clears the tolerances (above 1)
  std::string failed;           // what failed, empty when ok
};

struct HgResultTolerances {
  double primal = 1e-7;
  double dual = 1e-7;
  double gap = 1e-7;
};

HgResultCheck checkLpOptimum(const HgLp& lp, const std::vector<double>& col_value, const std::vector<double>& row_dual,
                             const HgResultTolerances& tolerances);
// The ray counts with either sign.
HgResultCheck checkLpInfeasibility(const HgLp& lp, const std::vector<double>& row_ray, double primal_tolerance);
HgResultCheck checkLpUnboundedness(const HgLp& lp, const std::vector<double>& col_value,
                                   const std::vector<double>& col_ray, double primal_tolerance);
// The two halves of the last: a ray of descent that keeps every bound, and a feasible point.
HgResultCheck checkLpRay(const HgLp& lp, const std::vector<double>& col_ray);
HgResultCheck checkLpPoint(const HgLp& lp, const std::vector<double>& col_value, double primal_tolerance);
// A column or row whose lower bound exceeds its upper one by more than the tolerance.
bool hasContradictoryBounds(const HgLp& lp, double primal_tolerance);

}  // namespace vavo
