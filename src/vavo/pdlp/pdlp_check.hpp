#pragma once
// The measures by which a first-order answer is optimal: relative 2-norms of the primal residual
// (row and bound violations) and of the dual residual (c - A'y - z, and multipliers on infinite
// bounds), and the relative gap between c'x and the dual function at (y, z); duals in the simplex's
// signs, either sense. Used to check an answer on the model as given.
#include <string>

#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

struct PdlpKktMeasures {
  double primal = 0, dual = 0, gap = 0, rhs_norm = 0, cost_norm = 0;
};

PdlpKktMeasures measurePdlpAnswer(const HgLp& lp, const HgSolution& solution);
// True when the measures lie within the tolerances the first-order solvers stop at (kkt_tolerance
// when set, else the primal, dual and optimality tolerances); failure says what failed.
bool pdlpAnswerMeetsTolerance(const HgLp& lp, const HgSolution& solution, const HgOptions& options,
                              std::string& failure);

}  // namespace vavo
